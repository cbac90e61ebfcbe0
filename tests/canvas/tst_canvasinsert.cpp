/*
 * Runs the canvas's insert operations in a live host, with the file dialog and the message boxes
 * answered by objects the test sets up, and checks the undo stack, the recorded page signals, the
 * dialogs' start folders and the messages. One host serves the whole class, and each test opens a
 * project of its own on it. The answering objects must exist before an insert is called, because
 * the insert has run its dialog by the time it returns. Files to insert are written into a
 * temporary folder first.
 */
#include "canvasfixture.h"
#include "insertanswers.h"

#include "core/hostseams.h"
#include "model/elements/muelement.h"
#include "ui/imessagebox.h"
#include "ui/mucopyprogressdialog.h"

#include <QImage>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// Gives back the path only when the image was written, else a null string. The format is named in
// the call to save, so it does not hang on the file's suffix.
QString writeImage(const QString &strPath, const QSize &size)
{
    // The folder is made first, since QImage::save creates no missing folders.
    QDir().mkpath(QFileInfo(strPath).path());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image.save(strPath, "PNG") ? strPath : QString();
}

// Makes a file of an exact length by resizing an empty one, so no real content is needed. Such a
// file counts with its full size but cannot be read as an image, whatever its suffix says. Any
// failure gives a null string.
QString writeSized(const QString &strPath, qint64 nBytes)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(nBytes))
        return QString();
    return strPath;
}

} // namespace

// The canvas's Insert operations as the window runs them: what the page is
// told, the dialogs, the messages and the folders remembered.
class TestCanvasInsert : public QObject
{
    Q_OBJECT
private:
    // Released in cleanupTestCase, so the host is gone before the test object itself is destroyed.
    std::unique_ptr<PluginHost> m_pHost;
    // Counted up before use, so the projects are called Insert1, Insert2 and so on, and no two on
    // the shared host have the same name.
    int m_nProject = 0;

    // Null when the project did not open or has no editor; callers check it before going on.
    MUCanvas *openCanvas()
    {
        MUDocument *pDocument = m_pHost->openNewProject(QStringLiteral("Insert%1").arg(++m_nProject), QSize(640, 480));
        MUEditor *pEditor = pDocument ? editorOfDocument(pDocument) : nullptr;
        return pEditor ? pEditor->getCanvas() : nullptr;
    }
    static QUndoStack *stack(MUCanvas *pCanvas) { return pCanvas->getDocument()->getUndoStack(); }

    // The page signals in the order they were sent.
    static QStringList *recordPageCalls(MUCanvas *pCanvas, QObject *pContext)
    {
        // Both signals write to one list, since two lists would lose the order between them. The
        // list lives on the heap because it is used after this function returns, and it is gone
        // once pContext is destroyed.
        auto *pCalls = new QStringList;
        connect(pContext, &QObject::destroyed, [pCalls] { delete pCalls; });
        MUHTMLExposingCanvas *pPage = pCanvas->getExposingCanvas();
        // With pContext as the context object the recording ends together with it. The canvas
        // stays open after the test, and a later signal would otherwise write to the deleted list.
        connect(pPage, &MUHTMLExposingCanvas::cancelBuildingItem, pContext,
                [pCalls] { *pCalls << QStringLiteral("cancelBuildingItem"); });
        connect(pPage, &MUHTMLExposingCanvas::changeStageView, pContext,
                [pCalls](int n) { *pCalls << QStringLiteral("changeStageView(%1)").arg(n); });
        return pCalls;
    }

private slots:
    void initTestCase()
    {
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase() { m_pHost.reset(); }

    void insertsTellThePageFirst_data()
    {
        QTest::addColumn<QString>("strSlot");
        QTest::addColumn<QStringList>("lsCalls");
        const QString strCancel = QStringLiteral("cancelBuildingItem");
        const QString strReset = QStringLiteral("changeStageView(3)");
        QTest::newRow("text") << "addText" << QStringList{strCancel, strReset};
        QTest::newRow("image") << "addImage" << QStringList{strCancel, strReset};
        QTest::newRow("audio") << "addAudio" << QStringList{strCancel, strReset};
        QTest::newRow("video") << "addVideo" << QStringList{strCancel, strReset};
        // A symbol import pauses first, then resets the view.
        QTest::newRow("symbol") << "addSymbol" << QStringList{strReset, strCancel};
    }
    // The row's slot runs on a new canvas, and the recorded list must match in order and in
    // number, so an extra signal fails too.
    void insertsTellThePageFirst()
    {
        QFETCH(QString, strSlot);
        QFETCH(QStringList, lsCalls);
        MUCanvas *pCanvas = openCanvas();
        QVERIFY(pCanvas);
        FileAnswers files; // cancelled dialog
        MUMessageBoxResponder boxes;
        QObject context;
        QStringList *pCalls = recordPageCalls(pCanvas, &context);
        const int nSteps = stack(pCanvas)->count();
        using Insert = void (MUCanvas::*)();
        // The row's name is looked up here. A name that is not in the map gives a null member
        // pointer, which must not be called, so a new row needs an entry here as well.
        const QMap<QString, Insert> mapInserts{{"addText", &MUCanvas::addText},   {"addImage", &MUCanvas::addImage},
                                               {"addAudio", &MUCanvas::addAudio}, {"addVideo", &MUCanvas::addVideo},
                                               {"addSymbol", &MUCanvas::addSymbol}};
        (pCanvas->*mapInserts.value(strSlot))();
        QCOMPARE(*pCalls, lsCalls);
        if (strSlot == QLatin1String("addText")) {
            // Text needs no file: it makes its step at once, and no dialog is asked.
            QCOMPARE(stack(pCanvas)->count(), nSteps + 1);
            QCOMPARE(stack(pCanvas)->undoText(), QStringLiteral("Insert Text"));
            QVERIFY(files.m_lsStarts.isEmpty());
        } else {
            // The file dialog was asked and, cancelled, left no step and no message.
            QCOMPARE(files.m_lsStarts.size(), 1);
            QCOMPARE(stack(pCanvas)->count(), nSteps);
            QCOMPARE(boxes.count(), 0);
        }
    }

    void progressShowsOnlyAboveTwentyMebibytes_data()
    {
        QTest::addColumn<qint64>("nBytes");
        QTest::addColumn<bool>("bShown");
        // 20 * 1024 * 1024 is 20971520. The limit itself does not yet count as above it; 20971521
        // is the first size that does.
        QTest::newRow("exactly 20 MiB") << qint64(20971520) << false;
        QTest::newRow("one byte more") << qint64(20971521) << true;
    }
    void progressShowsOnlyAboveTwentyMebibytes()
    {
        QFETCH(qint64, nBytes);
        QFETCH(bool, bShown);
        MUCanvas *pCanvas = openCanvas();
        QVERIFY(pCanvas);
        QTemporaryDir dir;
        FileAnswers files;
        // Two files making up the size between them: the total counts.
        files.m_lsAnswer << writeSized(dir.filePath("a.png"), nBytes / 2)
                         << writeSized(dir.filePath("b.png"), nBytes - nBytes / 2);
        // A file that could not be written stops the test here, and is not taken for a failed
        // import further down.
        QVERIFY(!files.m_lsAnswer.contains(QString()));
        MUMessageBoxResponder boxes;
        // Must be watching before addImage is called, since the dialog has come and gone when that
        // call returns.
        CopyProgressSeen watch;
        const int nSteps = stack(pCanvas)->count();
        pCanvas->addImage();
        if (bShown) {
            QCOMPARE(watch.m_lsShown.size(), 1);
            QCOMPARE(watch.m_lsShown.first(), (QStringList{QStringLiteral("Importing resources..."), QStringLiteral("Abort")}));
        } else {
            QVERIFY(watch.m_lsShown.isEmpty());
        }
        // Neither is an image: no step, one message.
        QCOMPARE(stack(pCanvas)->count(), nSteps);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(boxes.requests().first().m_strText, QStringLiteral("Could not import some image files."));
        // The dialog is gone when the import is over.
        for (QWidget *pWidget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<MUCopyProgressDialog *>(pWidget) || !pWidget->isVisible());
    }

    // Three image inserts are answered from the first folder, from the second and not at all; each
    // dialog must start where the answer before it came from.
    void filesFromANewFolderAreTheNextStartOfThatKind()
    {
        MUCanvas *pCanvas = openCanvas();
        QVERIFY(pCanvas);
        QTemporaryDir dir;
        FileAnswers files;
        MUMessageBoxResponder boxes;
        // The start folders are compared as strings, so both paths are made absolute first.
        const QString strFirst = QFileInfo(dir.filePath("first")).absoluteFilePath();
        const QString strSecond = QFileInfo(dir.filePath("second")).absoluteFilePath();

        files.m_lsAnswer = QStringList{writeImage(strFirst + "/a.png", QSize(30, 20))};
        pCanvas->addImage();
        QCOMPARE(files.m_lsCaptions.last(), QStringLiteral("Insert Image"));
        QCOMPARE(stack(pCanvas)->undoText(), QStringLiteral("Insert Image"));
        // Where the dialog starts with nothing remembered. Were it already the first folder, the
        // next comparison would prove nothing.
        const QString strDefault = files.m_lsStarts.first();
        QVERIFY(strDefault != strFirst);

        files.m_lsAnswer = QStringList{writeImage(strSecond + "/b.png", QSize(10, 10))};
        pCanvas->addImage();
        QCOMPARE(files.m_lsStarts.last(), strFirst);
        // An empty answer cancels the dialog, but its start folder is still recorded. The video
        // insert below is cancelled the same way.
        files.m_lsAnswer.clear();
        pCanvas->addImage();
        QCOMPARE(files.m_lsStarts.last(), strSecond);

        // Another kind keeps its own start folder.
        pCanvas->addVideo();
        QCOMPARE(files.m_lsCaptions.last(), QStringLiteral("Insert Video"));
        QVERIFY(files.m_lsStarts.last() != strSecond);
        QVERIFY(files.m_lsStarts.last() != strFirst);
        QCOMPARE(boxes.count(), 0);
        // The two images that were answered; the cancelled inserts added nothing.
        QCOMPARE(pCanvas->getCurrentScene()->getChildren().size(), 2);
    }
};

MUREL_TEST(TestCanvasInsert)
#include "tst_canvasinsert.moc"
