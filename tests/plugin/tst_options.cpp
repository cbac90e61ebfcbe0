/*
 * Runs the options dialog inside a started plugin host and checks it from three sides: who
 * supplies it, what its shortcut tree contains, and where an applied change ends up. Each test
 * builds its own PluginHost, so projects and dialogs do not carry over between tests. The last
 * test replaces a hook that MUCanvas hands out statically, so it has to put the old one back.
 */
#include "pluginfixture.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "dialogs/muoptionsdlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// The host's preferences come from the plugin and reach its open canvases.
class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void hostGetsThePluginsPreferences()
    {
        PluginHost host;
        QVERIFY(host.start());
        IOptionsDlg *pDialog = host.window()->getOptionsDialog();
        auto *pOptions = qobject_cast<MUOptionsDlg *>(pDialog);
        QVERIFY(pOptions);
        QCOMPARE(pOptions->parentWidget(), static_cast<QWidget *>(host.window()));
        // Kept: the window asks once.
        QCOMPARE(host.window()->getOptionsDialog(), pDialog);
    }

    // Every command row of the Shortcuts page says what its command does.
    void everyShortcutRowHasADescription()
    {
        PluginHost host;
        QVERIFY(host.start());
        auto *pOptions = qobject_cast<MUOptionsDlg *>(host.window()->getOptionsDialog());
        QVERIFY(pOptions);
        pOptions->setCurrentPage(MUOptionsDlg::Shortcuts);
        pOptions->updateFromConfig();
        auto *pTree = pOptions->page(MUOptionsDlg::Shortcuts)->findChild<QTreeWidget *>(QStringLiteral("m_pTree"));
        QVERIFY(pTree);
        QStringList lsBlank;
        int nRows = 0;
        for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
            // Rows with children are group headings; only the leaves are counted and checked.
            if ((*it)->childCount() > 0)
                continue;
            ++nRows;
            // Trimming makes a description of spaces count as blank. The row's user data goes into
            // the list so that a failure can name it.
            if ((*it)->text(1).trimmed().isEmpty())
                lsBlank << (*it)->data(0, Qt::UserRole).toString();
        }
        // An empty or barely filled tree would have no blank rows either, so the count has to be
        // checked first.
        QVERIFY(nRows > 100);
        QVERIFY2(lsBlank.isEmpty(), qPrintable(QStringLiteral("%1 blank, first %2")
                                                   .arg(lsBlank.size())
                                                   .arg(lsBlank.mid(0, 5).join(QLatin1String(", ")))));
    }

    void savingShortcutsReachesEveryCanvasPage()
    {
        PluginHost host;
        QVERIFY(host.start());
        MUDocument *pFirst = host.openNewProject(QStringLiteral("First"));
        MUDocument *pSecond = host.openNewProject(QStringLiteral("Second"));
        QVERIFY(pFirst && pSecond);
        MUEditor *pEditorA = PluginFixture::editorOf(pFirst);
        MUEditor *pEditorB = PluginFixture::editorOf(pSecond);
        QVERIFY(pEditorA && pEditorA->getCanvas() && pEditorB && pEditorB->getCanvas());

        auto fnOld = MUCanvas::hooks().shortcutsData;
        MUCanvas::hooks().shortcutsData = [](MUCanvas *) { return QStringLiteral("[\"table\"]"); };
        // A spy records only what is emitted after its construction, so both must exist before
        // Apply is clicked.
        QSignalSpy spyA(pEditorA->getCanvas()->getExposingCanvas(), &MUHTMLExposingCanvas::textEditShortcutsChanged);
        QSignalSpy spyB(pEditorB->getCanvas()->getExposingCanvas(), &MUHTMLExposingCanvas::textEditShortcutsChanged);

        auto *pOptions = qobject_cast<MUOptionsDlg *>(host.window()->getOptionsDialog());
        QVERIFY(pOptions);
        pOptions->setCurrentPage(MUOptionsDlg::Shortcuts);
        pOptions->updateFromConfig();
        // The page's change notice is called by name, which stands in for a user's edit;
        // invokeMethod returns false if no such method can be invoked.
        QVERIFY(QMetaObject::invokeMethod(pOptions->page(MUOptionsDlg::Shortcuts), "dataChanged"));
        QPushButton *pApply = pOptions->m_pDialogButtonBox->button(QDialogButtonBox::Apply);
        // click() does nothing on a disabled button, so this tells a missed change notice from a
        // failed save.
        QVERIFY(pApply->isEnabled());
        pApply->click();
        MUCanvas::hooks().shortcutsData = fnOld;
        // No event loop is run by the test after the click, so each canvas must have signalled by
        // the time click() returns, and exactly once.
        QCOMPARE(spyA.count(), 1);
        QCOMPARE(spyB.count(), 1);
        QCOMPARE(spyA.at(0).at(0).toString(), QStringLiteral("[\"table\"]"));
    }
};

MUREL_TEST(TestOptions)
#include "tst_options.moc"
