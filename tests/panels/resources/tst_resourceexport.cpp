/*
 * Exports selected resources from the panel and compares the written files, the questions asked
 * and the remembered folder with what is expected. Answers for the file dialogs are set in
 * fx.dialogs and those for message boxes are queued in fx.boxes, both before the export action is
 * triggered, because it asks while it runs. A resource with a single file goes through a save
 * dialog; several files go to a chosen folder and end in a summary with a count. ProgressWatch,
 * where used, tells whether the progress dialog appeared and can cancel it.
 */
#include "resourcepanelfixture.h"
#include "progresswatch.h"

#include "model/document/mulocationmanager.h"
#include "ui/mucopyprogressdialog.h"

#include <QApplication>
#include <QtTest>

namespace {

// The numbers count files, not resources: one audio resource with two formats also gives 2/2.
const QString kSummary2of2 = QStringLiteral("Exported 2/2 successfully.\nDo you want to open the containing folder?");

} // namespace

class TestResourceExport : public QObject
{
    Q_OBJECT
private slots:
    // Follows one export from end to end: the dialog starts in the remembered folder, the file is
    // copied byte for byte, and the folder of the chosen path becomes the remembered one.
    void onePngThroughTheSaveDialog()
    {
        ResourcePanelFixture fx;
        MUResource *pLogo = fx.addImage("logo");
        fx.activate();
        MULocationManager *pLocations = MULocationManager::getInstance();
        // A folder other than the target, so the test can tell where the dialog started from where
        // the export went.
        pLocations->setHistoryLocation(fx.pDocument.get(), MULocationManager::ExportImageLocation, fx.path("last"));
        fx.select({pLogo});
        QVERIFY(fx.pPanel->m_pActExport->isEnabled());
        QDir().mkpath(fx.path("out"));
        fx.dialogs.strSaveAnswer = fx.path("out/copy.png");
        fx.boxes.answerNext(MUPrompt::Yes);
        fx.pPanel->m_pActExport->trigger();
        // An entry lists the kind of dialog, its title, the starting path and the file filter;
        // other tests pick single fields by index.
        QCOMPARE(fx.dialogs.lsAsked.value(0),
                 (QStringList{"save", "Export Resource", fx.path("last"), "Image File(*.png)"}));
        QCOMPARE(MurelTest::readFile(fx.path("out/copy.png")),
                 MurelTest::readFile(fx.manager()->getAbsTempFilename(pLogo, false)));
        QCOMPARE(fx.boxes.requests().value(0).m_strText,
                 QStringLiteral("Exported successfully.\nDo you want to open the containing folder?"));
        // Answering Yes opens the folder that holds the file, not the file itself.
        QCOMPARE(fx.lsOpened, QList<QUrl>{QUrl::fromLocalFile(fx.path("out"))});
        QCOMPARE(pLocations->getHistoryLocation(fx.pDocument.get(), MULocationManager::ExportImageLocation),
                 fx.path("out"));
    }

    // One audio resource may have a file for each format, and then a folder is asked for although
    // a single resource is selected.
    void audioOfTwoFormatsGoesToAFolder()
    {
        ResourcePanelFixture fx;
        auto *pAudio = new MediaResource;
        // The two files differ in length and fill byte (100 times m, 80 times o), so a mix-up or a
        // double copy of one would show.
        fx.add(pAudio, MUResource::ResourceAudio, fx.writeBytes("logo.mp3", 100, 'm'), "logo");
        const QString strOgg = fx.writeBytes("logo.ogg", 80, 'o');
        // The second format must lie in the document's resource folder under its own name before
        // setFileName() names it.
        QFile::copy(strOgg, fx.pDocument->getResourceFolderPath() + "/logo.ogg");
        pAudio->setFileName("logo.ogg");
        fx.activate();
        fx.select({pAudio});
        QDir().mkpath(fx.path("out"));
        fx.dialogs.strFolderAnswer = fx.path("out");
        fx.boxes.answerNext(MUPrompt::No);
        fx.pPanel->m_pActExport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.value(0).value(1), QStringLiteral("Export Audio"));
        QCOMPARE(MurelTest::readFile(fx.path("out/logo.mp3")), QByteArray(100, 'm'));
        QCOMPARE(MurelTest::readFile(fx.path("out/logo.ogg")), QByteArray(80, 'o'));
        QCOMPARE(fx.boxes.requests().value(0).m_strTitle, QStringLiteral("Export Resource"));
        QCOMPARE(fx.boxes.requests().value(0).m_strText, kSummary2of2);
        QVERIFY(fx.lsOpened.isEmpty());
    }

    void mixedAndCodeSelectionsUseTheSharedFolder_data()
    {
        QTest::addColumn<bool>("bCode");
        QTest::newRow("image and video") << false;
        QTest::newRow("script and style sheet") << true;
    }
    // A selection of several resources that are not all images starts in the folder remembered
    // under ExportResourcesLocation, apart from the one for image exports.
    void mixedAndCodeSelectionsUseTheSharedFolder()
    {
        QFETCH(bool, bCode);
        ResourcePanelFixture fx;
        QList<MUResource *> ls;
        if (bCode) {
            ls << fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js")
               << fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "b.js");
        } else {
            ls << fx.addImage("pic") << fx.add(new MediaResource, MUResource::ResourceVideo, fx.writeBytes("v.mp4", 50));
        }
        fx.activate();
        // Set before the export, so the expected starting folder does not depend on earlier tests.
        MULocationManager::getInstance()->setHistoryLocation(fx.pDocument.get(),
                                                             MULocationManager::ExportResourcesLocation,
                                                             fx.path("mixed"));
        fx.select(ls);
        QDir().mkpath(fx.path("out"));
        fx.dialogs.strFolderAnswer = fx.path("out");
        fx.pPanel->m_pActExport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.value(0), (QStringList{"folder", "Export Resources", fx.path("mixed")}));
        QCOMPARE(fx.boxes.requests().value(0).m_strText, kSummary2of2);
        QCOMPARE(QDir(fx.path("out")).entryList(QDir::Files).size(), 2);
    }

    void existingFiles_data()
    {
        QTest::addColumn<QList<int>>("lsAnswers");
        QTest::addColumn<int>("nAsked");
        QTest::addColumn<int>("nWritten");
        // The first No keeps a.png, then b.png and c.png are each confirmed: three questions, two
        // files written. The "to All" rows below settle everything with the first question, so
        // they ask once and write none or all three.
        QTest::newRow("No, then Yes") << QList<int>{MUPrompt::No, MUPrompt::Yes, MUPrompt::Yes} << 3 << 2;
        QTest::newRow("No to All") << QList<int>{MUPrompt::NoToAll} << 1 << 0;
        QTest::newRow("Yes to All") << QList<int>{MUPrompt::YesToAll} << 1 << 3;
    }
    void existingFiles()
    {
        QFETCH(QList<int>, lsAnswers);
        QFETCH(int, nAsked);
        QFETCH(int, nWritten);
        ResourcePanelFixture fx;
        QList<MUResource *> ls{fx.addImage("a"), fx.addImage("b"), fx.addImage("c")};
        fx.activate();
        fx.select(ls);
        // A PNG never equals the text "old", so content that changed means that the file was
        // overwritten.
        for (const char *pszName : {"a.png", "b.png", "c.png"})
            QVERIFY(MurelTest::writeFile(fx.path(QStringLiteral("out/") + pszName), "old"));
        fx.dialogs.strFolderAnswer = fx.path("out");
        for (int nAnswer : lsAnswers)
            fx.boxes.answerNext(MUPrompt::Button(nAnswer));
        // Answers the closing summary. It must be queued last, as answers are used in order, and
        // it is the extra box in nAsked + 1.
        fx.boxes.answerNext(MUPrompt::No);
        fx.pPanel->m_pActExport->trigger();
        QCOMPARE(fx.boxes.count(), nAsked + 1);
        QCOMPARE(fx.boxes.requests().first().m_strText,
                 QStringLiteral("The file [%1] already exists. Do you want to overwrite?").arg(fx.path("out/a.png")));
        // Counts overwritten files on disk, so the number in the summary is checked against what
        // really happened.
        int nNew = 0;
        for (const char *pszName : {"a.png", "b.png", "c.png"})
            nNew += MurelTest::readFile(fx.path(QStringLiteral("out/") + pszName)) != "old";
        QCOMPARE(nNew, nWritten);
        // The summary comes even if nothing was written, then with 0/3.
        QCOMPARE(fx.boxes.requests().last().m_strText,
                 QStringLiteral("Exported %1/3 successfully.\nDo you want to open the containing folder?").arg(nWritten));
    }

    // The export must take the edited text and not the file the script was added from.
    void editedScriptExportsItsText()
    {
        ResourcePanelFixture fx;
        MUOtherResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "app.js");
        QVERIFY(pJs->setContent("let edited = 1;"));
        fx.activate();
        fx.select({pJs});
        fx.dialogs.strSaveAnswer = fx.path("app-out.js");
        fx.pPanel->m_pActExport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.value(0).value(3), QStringLiteral("JavaScript File(*.js)"));
        QCOMPARE(MurelTest::readFile(fx.path("app-out.js")), QByteArray("let edited = 1;"));
    }

    // A symbol selected alone goes through the save dialog as one package file with its own
    // suffix.
    void symbolAloneIsAPackage()
    {
        ResourcePanelFixture fx;
        const QString strSymbol = makeSymbolFile(fx);
        QVERIFY(!strSymbol.isEmpty());
        fx.activate();
        fx.pPanel->importResourcesFromFiles({strSymbol});
        MUResource *pSymbol = fx.manager()->getResourcesByType(MUResource::ResourceSymbol, true).value(0);
        QVERIFY(pSymbol);
        fx.select({pSymbol});
        // Drops boxes from the import, so that those read below belong to the export.
        fx.boxes.clear();
        fx.dialogs.strSaveAnswer = fx.path("again.murelsym");
        ProgressWatch watch;
        fx.pPanel->m_pActExport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.value(0).value(3), QStringLiteral("Symbol File(*.murelsym)"));
        QVERIFY(QFileInfo(fx.path("again.murelsym")).size() > 0);
        QVERIFY(!watch.bSeen);
        QCOMPARE(fx.boxes.requests().last().m_strText,
                 QStringLiteral("Exported successfully.\nDo you want to open the containing folder?"));
    }

    void progressAboveTwentyMebibytes_data()
    {
        QTest::addColumn<qint64>("nBytes");
        QTest::addColumn<bool>("bShown");
        // 20 * 1048576 = 20971520 bytes. The limit itself still counts as small, and one byte more
        // brings up the progress dialog.
        QTest::newRow("20 MiB") << qint64(20971520) << false;
        QTest::newRow("one byte more") << qint64(20971521) << true;
    }
    void progressAboveTwentyMebibytes()
    {
        QFETCH(qint64, nBytes);
        QFETCH(bool, bShown);
        ResourcePanelFixture fx;
        MUResource *pImage = fx.add(new MUResource, MUResource::ResourceImage, fx.writeBytes("big.png", nBytes));
        fx.activate();
        fx.select({pImage});
        fx.dialogs.strSaveAnswer = fx.path("big-out.png");
        ProgressWatch watch;
        fx.pPanel->m_pActExport->trigger();
        QCOMPARE(watch.bSeen, bShown);
        // The whole file must arrive with and without the progress dialog.
        QCOMPARE(QFileInfo(fx.path("big-out.png")).size(), nBytes);
    }

    // A resource name that would lead out of the chosen folder is skipped and counted as failed,
    // while the rest is still exported.
    void namesThatLeaveTheFolderAreNotWritten()
    {
        ResourcePanelFixture fx;
        MUResource *pGood = fx.addImage("good");
        MUResource *pBad = fx.addImage("bad");
        // Set on the resource itself, without the cleaning that a rename in the list does.
        pBad->setName("../escaped");
        fx.activate();
        fx.select({pGood, pBad});
        // With a nested target, "../escaped" would end up in out/, still inside the fixture's
        // folder, where the test can look for it.
        QDir().mkpath(fx.path("out/inner"));
        fx.dialogs.strFolderAnswer = fx.path("out/inner");
        fx.pPanel->m_pActExport->trigger();
        QVERIFY(QFileInfo::exists(fx.path("out/inner/good.png")));
        QVERIFY(!QFileInfo::exists(fx.path("out/escaped.png")));
        QCOMPARE(fx.boxes.requests().last().m_strText,
                 QStringLiteral("Exported 1/2 successfully.\nDo you want to open the containing folder?"));
    }

    // Cancelling halfway must leave the file that was there before untouched, so it may not be
    // opened for writing until the copy is complete.
    void abortedOverwriteKeepsTheFile()
    {
        ResourcePanelFixture fx;
        // 22 MiB is above the 20 MiB limit, so the progress dialog appears and there is something
        // to cancel.
        MUResource *pImage = fx.add(new MUResource, MUResource::ResourceImage, fx.writeBytes("huge.png", 22 * 1048576));
        fx.activate();
        fx.select({pImage});
        QVERIFY(MurelTest::writeFile(fx.path("keep.png"), "author's file"));
        fx.dialogs.strSaveAnswer = fx.path("keep.png");
        ProgressWatch watch;
        // Set before trigger(), as the copy starts and ends within that call.
        watch.bCancel = true;
        fx.pPanel->m_pActExport->trigger();
        QVERIFY(watch.bSeen);
        QCOMPARE(MurelTest::readFile(fx.path("keep.png")), QByteArray("author's file"));
        // No box at all: neither a question about the existing file nor a summary after the
        // cancel.
        QCOMPARE(fx.boxes.count(), 0);
        // The pattern would also match a partial file named after the target, so nothing of the
        // cancelled copy may remain beside it.
        QCOMPARE(QDir(fx.dir.path()).entryList({"keep.png*"}, QDir::Files), QStringList{"keep.png"});
    }

    // With no answer set, the dialogs count as cancelled. One resource tries the save dialog and
    // two try the folder dialog.
    void cancelledDialogsWriteNothing()
    {
        ResourcePanelFixture fx;
        MUResource *pA = fx.addImage("a");
        MUResource *pB = fx.addImage("b");
        fx.activate();
        MULocationManager *pLocations = MULocationManager::getInstance();
        // Read before the exports, as a cancelled dialog must not change the remembered folder.
        const QString strBefore =
            pLocations->getHistoryLocation(fx.pDocument.get(), MULocationManager::ExportImageLocation);
        fx.select({pA});
        fx.pPanel->m_pActExport->trigger();
        fx.select({pA, pB});
        fx.pPanel->m_pActExport->trigger();
        // Both dialogs were really asked, so the unchanged state is due to the cancel and not to
        // an action that did nothing.
        QCOMPARE(fx.dialogs.lsAsked.size(), 2);
        QCOMPARE(fx.boxes.count(), 0);
        QCOMPARE(pLocations->getHistoryLocation(fx.pDocument.get(), MULocationManager::ExportImageLocation),
                 strBefore);
    }
};

MUREL_TEST(TestResourceExport)
#include "tst_resourceexport.moc"
