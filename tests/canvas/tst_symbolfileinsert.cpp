/*
 * Runs Insert Symbol on a canvas with two picked files that add up to exactly 20 MiB or to one
 * byte more, and checks that the copy progress appears in the second case alone. Neither file is a
 * package, so the same run checks the failing path too: undo stack and project folders stay as
 * they were, and a message comes. One PluginHost serves the whole class, and each data row opens
 * its own project in it. The helpers for files, message boxes and progress are made before
 * addSymbol(), since they answer or record what happens during that call.
 */
#include "canvasfixture.h"
#include "insertanswers.h"

#include "core/hostseams.h"
#include "ui/imessagebox.h"
#include "ui/mucopyprogressdialog.h"

#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// A file of the given size that is no package.
QString writeSymbolFileOfSize(const QString &strPath, qint64 nBytes)
{
    // resize() gives the file its length without a buffer of that many bytes; the file closes when
    // it goes out of scope on return.
    QFile file(strPath);
    // The empty string marks a failure; the test looks for it in the answer list before it inserts
    // anything.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(nBytes))
        return QString();
    return strPath;
}

} // namespace

// Insert Symbol from the canvas as the window runs it: when the copy
// progress shows.
class TestSymbolFileInsert : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;
    int m_nProject = 0;

    MUCanvas *openSymbolCanvas()
    {
        // The counter keeps the names apart (SymbolInsert1, SymbolInsert2), because the rows share
        // one host.
        MUDocument *pDocument =
            m_pHost->openNewProject(QStringLiteral("SymbolInsert%1").arg(++m_nProject), QSize(640, 480));
        MUEditor *pEditor = pDocument ? editorOfDocument(pDocument) : nullptr;
        return pEditor ? pEditor->getCanvas() : nullptr;
    }

private slots:
    void initTestCase()
    {
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase() { m_pHost.reset(); }

    void progressShowsOnlyAboveTwentyMebibytes_data()
    {
        QTest::addColumn<qint64>("nBytes");
        QTest::addColumn<bool>("bShown");
        // 20971520 is 20 * 1024 * 1024, split into two files of 10485760 bytes. For 20971521 the
        // division rounds down, so the second file takes the odd byte.
        QTest::newRow("exactly 20 MiB") << qint64(20971520) << false;
        QTest::newRow("one byte more") << qint64(20971521) << true;
    }
    void progressShowsOnlyAboveTwentyMebibytes()
    {
        QFETCH(qint64, nBytes);
        QFETCH(bool, bShown);
        MUCanvas *pCanvas = openSymbolCanvas();
        QVERIFY(pCanvas);
        QTemporaryDir dir;
        FileAnswers files;
        // Two files making up the size between them: the total counts.
        files.m_lsAnswer << writeSymbolFileOfSize(dir.filePath("a.murelsym"), nBytes / 2)
                         << writeSymbolFileOfSize(dir.filePath("b.murelsym"), nBytes - nBytes / 2);
        QVERIFY(!files.m_lsAnswer.contains(QString()));
        MUMessageBoxResponder boxes;
        CopyProgressSeen seen;
        QUndoStack *pStack = pCanvas->getDocument()->getUndoStack();
        const int nSteps = pStack->count();
        const QStringList lsFolders =
            QDir(pCanvas->getDocument()->getLocation()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        pCanvas->addSymbol();
        QCOMPARE(files.m_lsCaptions, QStringList{"Insert Symbol"});
        if (bShown)
            QCOMPARE(seen.m_lsShown, (QList<QStringList>{{"Importing resources...", "Abort"}}));
        else
            QVERIFY(seen.m_lsShown.isEmpty());
        // Neither is a package: no step, no folder left, the one message
        // after the unpacking's own.
        QCOMPARE(pStack->count(), nSteps);
        QCOMPARE(QDir(pCanvas->getDocument()->getLocation()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 lsFolders);
        QVERIFY(boxes.count() >= 1);
        QCOMPARE(boxes.requests().last().m_strText, QStringLiteral("Could not import some symbol files."));
        // A dialog that is hidden but not yet deleted is accepted; just a visible one fails the
        // test.
        for (QWidget *pWidget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<MUCopyProgressDialog *>(pWidget) || !pWidget->isVisible());
    }
};

MUREL_TEST(TestSymbolFileInsert)
#include "tst_symbolfileinsert.moc"
