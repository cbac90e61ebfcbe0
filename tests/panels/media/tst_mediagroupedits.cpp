/*
 * Drives the media group panel as a user would, adding, removing, exporting and previewing the
 * formats of one resource, and checks the resource, the undo stack and the message boxes
 * afterwards. File dialogs are answered by GroupDialogs, which has to hold its answer before an
 * action is triggered, because the dialog is asked for within that call. GroupFixture brings the
 * panel to the state where one video with a single MP4 file is shown. Previews open modal dialogs
 * that block the test, so a timer reads and closes them from inside.
 */
#include "panels/resources/resourcepanelfixture.h"
#include "mediaprobedrop.h"

#include "panels/media/mumediagrouppanel.h"
#include "panels/resources/muvideoviewdialog.h"
#include "ui/mucopyprogressdialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

#include "panels/media/mumediainfogetter.h"

namespace {

// Answers the open and save dialogs of the media group panel.
struct GroupDialogs : IFileDialogProvider {
    // Read before the constructor body installs this object, so the destructor can put back the
    // provider that was active before.
    IFileDialogProvider *pPrevious = IFileDialogProvider::instance();
    GroupDialogs() { IFileDialogProvider::setInstance(this); }
    ~GroupDialogs() override { IFileDialogProvider::setInstance(pPrevious); }
    QString getOpenFileName(QWidget *, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        // Kept in the order caption, folder, filter; the tests pick entries by these positions.
        lsAsked << QStringList{strCaption, strDir, strFilter};
        return strOpen;
    }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        lsAsked << QStringList{strCaption, strDir, strFilter};
        return strSave;
    }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QList<QStringList> lsAsked;
    QString strOpen, strSave;
};

// The members are destroyed before the ResourcePanelFixture base, so the earlier dialog provider
// is back before the base takes down its panel.
struct GroupFixture : ResourcePanelFixture {
    GroupDialogs files;
    MediaResource *pVideo = nullptr;
    MUMediaGroupPanel *pGroup = nullptr;

    GroupFixture()
    {
        pVideo = static_cast<MediaResource *>(
            add(new MediaResource, MUResource::ResourceVideo, writeBytes("clip.mp4", 64)));
        activate();
        pPanel->show(); // a change of the group reloads only a visible panel
        select({pVideo});
        // No real mouse click happens, so the signal is sent by hand; the group panel is fetched
        // only after it.
        emit list()->itemClicked(pPanel->itemOf(pVideo));
        pGroup = pPanel->mediaGroupPanel();
    }
    QListWidget *formats() const { return pGroup->listWidget(); }
    void setCurrent(int nFormat) { formats()->setCurrentItem(pGroup->formatItem(nFormat)); }
    // The answer is set before the trigger, which asks for the file and finishes the import before
    // it returns. Callers can check the result on the next line.
    void addFile(const QString &strPath)
    {
        files.strOpen = strPath;
        pGroup->addAction()->trigger();
    }
};

} // namespace

class TestMediaGroupEdits : public QObject
{
    Q_OBJECT
private slots:
    // Runs when the test function has returned, so its local fixture and panel are already gone
    // when the probe page is dropped.
    void cleanup() { dropMediaProbe(); }

    void removeNeedsTwoFormatsAndUndoes()
    {
        GroupFixture fx;
        QVERIFY(fx.pVideo);
        QCOMPARE(fx.formats()->count(), 1);
        fx.setCurrent(MediaResource::FormatMp4);
        // With one format left, removal is disabled, so a group cannot be emptied from here.
        QVERIFY(!fx.pGroup->removeAction()->isEnabled());
        QVERIFY(fx.pGroup->previewAction()->isEnabled());
        QVERIFY(fx.pGroup->addAction()->isEnabled());

        fx.addFile(fx.writeBytes("clip.webm", 64));
        QCOMPARE(fx.formats()->count(), 2);
        fx.setCurrent(MediaResource::FormatWebm);
        QVERIFY(fx.pGroup->removeAction()->isEnabled());
        const QUuid uuid = fx.pVideo->getUuid();
        // Drops the step made by adding the file; the count of 1 below then belongs to the removal
        // alone.
        fx.undo()->clear();
        fx.pGroup->removeAction()->trigger();
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Modify Media Group"));
        QVERIFY(!fx.pVideo->hasFormat(MediaResource::FormatWebm));
        // A changed set of files gets a new uuid, and undo must bring back the very same old one,
        // not just another new one.
        QVERIFY(fx.pVideo->getUuid() != uuid);
        QCOMPARE(fx.formats()->count(), 1);
        fx.undo()->undo();
        QVERIFY(fx.pVideo->hasFormat(MediaResource::FormatWebm));
        QCOMPARE(fx.pVideo->getUuid(), uuid);
        QCOMPARE(fx.formats()->count(), 2);
    }

    void addIsOneStepWithANewUuid()
    {
        GroupFixture fx;
        const QUuid uuid = fx.pVideo->getUuid();
        fx.addFile(fx.writeBytes("other.webm", 64));
        QCOMPARE(fx.files.lsAsked.value(0).value(0), QStringLiteral("Import Video"));
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Modify Media Group"));
        QVERIFY(fx.pVideo->hasFormat(MediaResource::FormatWebm));
        QVERIFY(fx.pVideo->getUuid() != uuid);
        // The resource naming a WebM file is not enough: the file itself must have reached the
        // manager's folder.
        QVERIFY(QFile::exists(fx.manager()->getAbsTempFilename(fx.pVideo, MediaResource::FormatWebm)));
        fx.undo()->undo();
        QVERIFY(!fx.pVideo->hasFormat(MediaResource::FormatWebm));
        QCOMPARE(fx.pVideo->getUuid(), uuid);
        fx.undo()->redo();
        QVERIFY(fx.pVideo->hasFormat(MediaResource::FormatWebm));
    }

    void overwriteAsksFirst()
    {
        GroupFixture fx;
        fx.addFile(fx.writeBytes("a.webm", 64));
        const QString strFirst = fx.pVideo->getFileName(MediaResource::FormatWebm);
        fx.undo()->clear();
        fx.boxes.clear();
        // The answer is queued first, because the question comes up inside addFile().
        fx.boxes.answerNext(MUPrompt::No);
        fx.addFile(fx.writeBytes("b.webm", 64));
        QCOMPARE(fx.boxes.requests().last().m_strText,
                 QStringLiteral("The media group has already had a file of type \"webm\".\nDo you want to overwrite it?"));
        // After No, the first file's name stays and no undo step appears, not even an empty one.
        QCOMPARE(fx.pVideo->getFileName(MediaResource::FormatWebm), strFirst);
        QCOMPARE(fx.undo()->count(), 0);

        fx.boxes.answerNext(MUPrompt::Yes);
        fx.addFile(fx.writeBytes("b.webm", 64));
        // After Yes the name differs from the first one, and a single undo returns to it.
        QVERIFY(fx.pVideo->getFileName(MediaResource::FormatWebm) != strFirst);
        fx.undo()->undo();
        QCOMPARE(fx.pVideo->getFileName(MediaResource::FormatWebm), strFirst);
    }

    void refusedOrFailedImportLeavesTheGroup_data()
    {
        QTest::addColumn<QString>("strFile");
        QTest::addColumn<bool>("bMessage");
        QTest::newRow("audio in video") << "tune.mp3" << true;
        QTest::newRow("no format") << "notes.txt" << true;
        // Said with where and why.
        QTest::newRow("unreadable") << "folder.webm" << true;
    }
    void refusedOrFailedImportLeavesTheGroup()
    {
        QFETCH(QString, strFile);
        QFETCH(bool, bMessage);
        GroupFixture fx;
        const QStringList lsBefore = fx.pVideo->getFileNames();
        const QUuid uuid = fx.pVideo->getUuid();
        QString strPath = fx.path("src/" + strFile);
        // A folder named like a WebM file passes as a known format by its extension but cannot be
        // read as a file, which reaches the failure in the copy itself.
        if (strFile.startsWith("folder"))
            QVERIFY(QDir().mkpath(strPath));
        else
            strPath = fx.writeBytes(strFile, 16);
        fx.boxes.clear();
        fx.addFile(strPath);
        // A refused import must leave no trace: same file names, same uuid, no undo step and still
        // one item in the list.
        QCOMPARE(fx.pVideo->getFileNames(), lsBefore);
        QCOMPARE(fx.pVideo->getUuid(), uuid);
        QCOMPARE(fx.undo()->count(), 0);
        QCOMPARE(fx.formats()->count(), 1);
        QCOMPARE(fx.boxes.count(), bMessage ? 1 : 0);
        if (bMessage)
            QCOMPARE(fx.boxes.requests().last().m_strText,
                     QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
        // For the unreadable case the details start with the path on a line of its own, followed
        // by the reason.
        if (strFile.startsWith("folder"))
            QVERIFY2(fx.boxes.requests().last().m_strDetailedText.startsWith(strPath + "\n"),
                     qPrintable(fx.boxes.requests().last().m_strDetailedText));
    }

    void progressOnlyAboveTheLimit_data()
    {
        QTest::addColumn<qint64>("nSize");
        QTest::addColumn<bool>("bShown");
        // 20971520 is 20 * 1024 * 1024. A file of exactly that size shows no progress dialog, and
        // one byte more does.
        QTest::newRow("limit") << qint64(20971520) << false;
        QTest::newRow("one more") << qint64(20971521) << true;
    }
    void progressOnlyAboveTheLimit()
    {
        QFETCH(qint64, nSize);
        QFETCH(bool, bShown);
        GroupFixture fx;
        bool bSeen = false;
        // The import is over when addFile() returns, so the dialog is looked for while bytes are
        // being written. bSeen stays true once a visible one was found.
        const QMetaObject::Connection connection =
            QObject::connect(fx.manager(), &MUResourceManager::bytesWritten, fx.pGroup, [&] {
                for (auto *pDialog : fx.pGroup->findChildren<MUCopyProgressDialog *>())
                    bSeen = bSeen || pDialog->isVisible();
            });
        fx.addFile(fx.writeBytes("big.webm", nSize));
        // The lambda refers to the local bSeen, which is destroyed before fx, so the connection
        // must not outlive this point.
        QObject::disconnect(connection);
        QCOMPARE(bSeen, bShown);
        QVERIFY(fx.pVideo->hasFormat(MediaResource::FormatWebm));
    }

    void exportFilterAndPreview()
    {
        GroupFixture fx;
        fx.setCurrent(MediaResource::FormatMp4);
        fx.files.strSave = fx.path("out/clip.mp4");
        QDir().mkpath(fx.path("out"));
        // Exporting brings up a box titled "Export Resource"; its answer has to be waiting before
        // the action runs.
        fx.boxes.answerNext(MUPrompt::No);
        fx.pGroup->exportAction()->trigger();
        QCOMPARE(fx.files.lsAsked.last().value(0), QStringLiteral("Export Media File"));
        QCOMPARE(fx.files.lsAsked.last().value(2), QStringLiteral("MP4 File (*.mp4)"));
        QVERIFY(QFile::exists(fx.path("out/clip.mp4")));
        QCOMPARE(fx.boxes.requests().last().m_strTitle, QStringLiteral("Export Resource"));

        QString strTitle;
        // The preview blocks trigger() in the dialog's own event loop. This timer keeps firing
        // there every 10 ms, so it can read the title and close the dialog; checks placed after
        // trigger() would come too late to do so.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Null while no modal window is open or another kind is, in which case this tick does
            // nothing and the next one tries again.
            auto *pVideo = qobject_cast<MuVideoViewDialog *>(QApplication::activeModalWidget());
            // A web view torn down before its page loaded crashes at exit.
            if (auto *pDialog = pVideo; pDialog && pVideo->isPageLoaded()) {
                strTitle = pDialog->windowTitle();
                timer.stop();
                pDialog->reject();
            }
        });
        timer.start();
        fx.pGroup->previewAction()->trigger();
        QCOMPARE(strTitle, QStringLiteral("Video Preview"));
    }

    // Uses the plain fixture, as GroupFixture would bring its own video, and opens the preview by
    // a double click on the format instead of by the action.
    void audioPreviewSize()
    {
        ResourcePanelFixture fx;
        auto *pAudio = static_cast<MediaResource *>(
            fx.add(new MediaResource, MUResource::ResourceAudio, fx.writeBytes("tune.mp3", 64)));
        fx.activate();
        fx.select({pAudio});
        emit fx.list()->itemClicked(fx.pPanel->itemOf(pAudio));
        MUMediaGroupPanel *pGroup = fx.pPanel->mediaGroupPanel();
        QSize size;
        QString strTitle;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *pVideo = qobject_cast<MuVideoViewDialog *>(QApplication::activeModalWidget());
            // A web view torn down before its page loaded crashes at exit.
            if (auto *pDialog = pVideo; pDialog && pVideo->isPageLoaded()) {
                strTitle = pDialog->windowTitle();
                // Taken while the dialog is still open, since it is out of reach once the emit
                // below returns.
                size = pDialog->size();
                timer.stop();
                pDialog->reject();
            }
        });
        timer.start();
        // Blocks until the timer has rejected the dialog, so the timer must already be running.
        emit pGroup->listWidget()->itemDoubleClicked(pGroup->formatItem(MediaResource::FormatMp3));
        QCOMPARE(strTitle, QStringLiteral("Audio Preview"));
        QCOMPARE(size, QSize(400, 50));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
MUREL_TEST(TestMediaGroupEdits)
#include "tst_mediagroupedits.moc"
