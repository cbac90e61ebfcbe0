/*
 * Drives an inline rename in the Elements tree of a started plugin host and checks that Return
 * commits it. For each data row the test saves a small document holding an element named Box,
 * opens it through the host window, optionally shows a second dock, then types Crate over the
 * name. A message handler is installed just around the Return press and collects Qt's output in a
 * file-level list, so the test can look for a refused edit as well as the new name.
 */
#include "pluginfixture.h"
#include "testregistry.h"
#include "waits.h"

#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

QStringList g_lsElementsDockLog;
QtMessageHandler g_previousElementsDockHandler = nullptr;

// Passes each message on after recording it, so the normal test output stays complete. The pointer
// is still null on the first run until qInstallMessageHandler has returned, hence the check.
void keepElementsDockMessage(QtMsgType type, const QMessageLogContext &context, const QString &strMessage)
{
    g_lsElementsDockLog << strMessage;
    if (g_previousElementsDockHandler)
        g_previousElementsDockHandler(type, context, strMessage);
}

QTreeWidgetItem *elementsDockRow(QTreeWidget *pTree, const QString &strName)
{
    // The recursive flag also finds rows nested under other elements. With no match, value(0)
    // gives a null pointer, which lets callers poll until the row appears.
    const QList<QTreeWidgetItem *> lsRows = pTree->findItems(strName, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return lsRows.value(0);
}

} // namespace

// The Elements dock in the real host.
class TestElementsDock : public QObject
{
    Q_OBJECT
private slots:
    // A name typed into the tree and confirmed with Return is the element's
    // name, whichever docks are shown beside it: Rename is Return too, and
    // a dock that offers it (Resources, Functions) must not take the key
    // from the name being typed.
    void returnFinishesARenameBesideEveryDock_data()
    {
        // An empty string means that no second dock is shown.
        QTest::addColumn<QString>("strBeside");
        QTest::newRow("alone") << QString();
        QTest::newRow("Resources shown") << QStringLiteral("spResourcesWidget");
        QTest::newRow("Functions shown") << QStringLiteral("spFunctionsWidget");
    }
    void returnFinishesARenameBesideEveryDock()
    {
        QFETCH(QString, strBeside);
        PluginHost host;
        QVERIFY(host.start());
        host.window()->resize(1200, 800);
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        const QString strFile = host.path(QStringLiteral("projects/Names/Names.murel"));
        QVERIFY(QDir().mkpath(QFileInfo(strFile).path()));
        {
            // The inner scope destroys this document before the host opens the same file.
            MUDocument made;
            made.setFileName(strFile);
            QVERIFY(made.openTempDocument(320, 240, 1, false));
            MUElement *pMade = MUElementFactory::createElement(MU::ElementDiv);
            pMade->initDefault();
            pMade->setName(QStringLiteral("Box"));
            made.getSceneManager()->getScenes().first()->addElement(pMade, -1, nullptr);
            QVERIFY(made.save());
        }
        QVERIFY(host.window()->openDocument(strFile));
        auto *pDoc = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pDoc);
        MUElement *pBox = nullptr;
        for (MUElement *pChild : pDoc->getSceneManager()->getCurrentScene()->getChildren())
            if (pChild->getName() == QLatin1String("Box"))
                pBox = pChild;
        QVERIFY(pBox);

        QDockWidget *pElements = host.plugin()->dock(QStringLiteral("spElementsWidget"));
        QVERIFY(pElements);
        pElements->show();
        pElements->raise();
        if (!strBeside.isEmpty()) {
            // Docked on the other side, so that both are shown at once.
            QDockWidget *pBeside = host.plugin()->dock(strBeside);
            QVERIFY(pBeside);
            host.window()->addDockWidget(Qt::LeftDockWidgetArea, pBeside);
            pBeside->show();
            MU_TRY_VERIFY(pBeside->isVisible() && pElements->isVisible());
        }
        auto *pTree = pElements->findChild<QTreeWidget *>(QStringLiteral("m_pElementTree"));
        QVERIFY(pTree);
        QTreeWidgetItem *pRow = nullptr;
        MU_TRY_VERIFY((pRow = elementsDockRow(pTree, QStringLiteral("Box"))));
        pTree->setCurrentItem(pRow);
        pTree->editItem(pRow, 0);
        QLineEdit *pEditor = nullptr;
        // The assignment comes first, so hasFocus() is not reached while the editor is still null.
        MU_TRY_VERIFY((pEditor = pTree->findChild<QLineEdit *>(QStringLiteral("m_pNameEditor"))) && pEditor->hasFocus());
        // Typing replaces the selection, so the result is Crate with nothing left of Box.
        pEditor->selectAll();
        QTest::keyClicks(pEditor, QStringLiteral("Crate"));

        // The list is global and outlives a data row, so entries from an earlier run must go
        // first.
        g_lsElementsDockLog.clear();
        g_previousElementsDockHandler = qInstallMessageHandler(keepElementsDockMessage);
        QTest::keyClick(pEditor, Qt::Key_Return);
        // Restored before the checks, because a failing QVERIFY2 returns at once and would leave
        // the handler installed.
        qInstallMessageHandler(g_previousElementsDockHandler);
        // Item views print this warning when asked to edit an item that cannot be edited at that
        // moment, such as one already being edited. contains() compares whole messages, not parts
        // of them.
        QVERIFY2(!g_lsElementsDockLog.contains(QStringLiteral("edit: editing failed")), qPrintable(g_lsElementsDockLog.join(QLatin1Char('\n'))));
        // Return commits at once, inside the key's handling.
        QCOMPARE(pBox->getName(), QStringLiteral("Crate"));
        // Polled, since the editor widget may outlive the key press until the event loop deletes
        // it.
        MU_TRY_VERIFY(!pTree->findChild<QLineEdit *>(QStringLiteral("m_pNameEditor")));
        QVERIFY(elementsDockRow(pTree, QStringLiteral("Crate")));
    }
};

MUREL_TEST(TestElementsDock)
#include "tst_elementsdock.moc"
