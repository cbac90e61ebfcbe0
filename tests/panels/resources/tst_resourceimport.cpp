/*
 * Exercises bringing files into a project through the resources panel: by a direct call, by a
 * drop, and through the import action and its menu. Each test that needs a panel builds its own
 * fixture, so the tests do not share a document; it puts files on disk, activates the fixture and
 * then starts the import. Results are read back from the resource map, the undo stack, the
 * recorded message boxes and file dialogs, and the folders on disk. An import that brings
 * something in is expected to be one undo step, and one that brings in nothing leaves no step.
 */
#include "resourcepanelfixture.h"
#include "filesizelimit.h"
#include "progresswatch.h"

#include "commands/muresourcetransfer.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/mulocationmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbolexport.h"
#include "model/elements/muimage.h"
#include "ui/mucopyprogressdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QTimer>
#include <QtTest>

#include <cerrno>

namespace {

// Takes the immediate subfolders only, without files, in the sorted order QDir uses by default, so
// lists taken before and after an import can be compared directly.
QStringList folders(const QString &strPath)
{
    return QDir(strPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TestResourceImport : public QObject
{
    Q_OBJECT
private slots:
    void typesFromSuffixes_data()
    {
        // The type travels as a plain int, which QTest can store and print without the enum being
        // registered as a metatype.
        QTest::addColumn<QString>("strFile");
        QTest::addColumn<int>("nType");
        // The suffix has to match whatever its case: "PNG" counts as "png".
        QTest::newRow("upper-case image") << "photo.PNG" << int(MUResource::ResourceImage);
        QTest::newRow("no suffix") << "notes" << int(MUResource::ResourceMisc);
        // A font file on disk becomes a misc resource, although there is a font type of its own;
        // that type is reached through a dialog, as fontCancelSubmitsNothing shows.
        QTest::newRow("font") << "font.ttf" << int(MUResource::ResourceMisc);
        QTest::newRow("audio") << "a.oga" << int(MUResource::ResourceAudio);
        QTest::newRow("video") << "v.m4v" << int(MUResource::ResourceVideo);
        QTest::newRow("symbol") << "s.murelsym" << int(MUResource::ResourceSymbol);
        QTest::newRow("html") << "p.html" << int(MUResource::ResourceHtml);
    }
    void typesFromSuffixes()
    {
        QFETCH(QString, strFile);
        QFETCH(int, nType);
        // None of these files is created, so the type has to come from the name alone.
        QCOMPARE(int(MUResourceTransfer::importType(strFile)), nType);
    }

    // An import of many files lists them with one rebuild of the list, not
    // one per file; the rows and the selection are those a rebuild gives.
    void manyFilesAreListedWithOneRebuild()
    {
        ResourcePanelFixture fx;
        // Three rows exist beforehand, so the removal count below has something to measure.
        for (const char *pszName : {"m", "c", "x"})
            QVERIFY(fx.addImage(QString::fromLatin1(pszName)));
        fx.activate();
        QCOMPARE(fx.listed().size(), 3);
        QStringList lsFiles;
        // Two-digit padding gives frame00.png to frame11.png, so that sorting by name and by
        // number agree.
        for (int i = 0; i < 12; ++i)
            lsFiles << fx.writeImage(QStringLiteral("frame%1.png").arg(i, 2, 10, QLatin1Char('0')));
        // The spies are set up after the first three rows are listed, so they count only what the
        // import does.
        QSignalSpy inserted(fx.list()->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(fx.list()->model(), &QAbstractItemModel::rowsRemoved);
        fx.pPanel->importResourcesFromFiles(lsFiles);
        QCOMPARE(fx.undo()->count(), 1);
        // One rebuild takes out the 3 old rows and puts in 3 + 12 = 15, at most one signal per
        // row. A rebuild after each file would insert 4 + 5 + ... + 15 = 114 rows.
        QVERIFY2(inserted.count() <= 15, qPrintable(QString::number(inserted.count())));
        QVERIFY2(removed.count() <= 3, qPrintable(QString::number(removed.count())));
        const QList<MUResource *> lsListed = fx.listed();
        QCOMPARE(lsListed.size(), 15);
        QStringList lsSelected;
        for (MUResource *pResource : lsListed) {
            if (fx.pPanel->itemOf(pResource)->isSelected())
                lsSelected << pResource->getName();
        }
        // Only the 12 new resources are selected; m, c and x are not.
        QCOMPARE(lsSelected.size(), 12);
        QVERIFY(lsSelected.first().startsWith(QLatin1String("frame")));
        // The rows a rebuild from the filter gives, in the same order.
        auto *pFilter = fx.pPanel->findChild<QComboBox *>(QStringLiteral("m_pCbResourceType"));
        // The test needs a second entry to switch to: setting the index the box already has emits
        // no change, and nothing would be rebuilt.
        QVERIFY(pFilter && pFilter->currentIndex() == 0 && pFilter->count() > 1);
        pFilter->setCurrentIndex(1);
        pFilter->setCurrentIndex(0);
        QCOMPARE(fx.listed(), lsListed);
        fx.undo()->undo();
        QCOMPARE(fx.listed().size(), 3);
        fx.undo()->redo();
        // The lists hold pointers, so this also requires redo to bring back the same resource
        // objects and not copies.
        QCOMPARE(fx.listed(), lsListed);
    }

    void filesComeInInPathOrderAsOneStep()
    {
        ResourcePanelFixture fx;
        fx.activate();
        const QString strB = fx.writeImage("b.png");
        const QString strA = fx.writeBytes("a.mp3", 300);
        const QString strC = fx.writeBytes("c.js", 30, 'v');
        const QString strJq = fx.writeBytes("jquery.min.js", 30, 'q');
        // The paths are given out of order and b.png twice. Sorted and without the repeat they are
        // a.mp3, b.png, c.js and jquery.min.js.
        fx.pPanel->importResourcesFromFiles({strB, strA, strC, strJq, strB});
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Import Resources"));
        QList<MUResource *> lsAll = fx.manager()->getIdResourceMap().values();
        QStringList lsNames;
        for (MUResource *pResource : lsAll)
            lsNames << pResource->getName();
        // Only the last suffix is dropped from a name, so jquery.min.js becomes "jquery.min". Four
        // names for five paths show that the repeated file came in once.
        QCOMPARE(lsNames, (QStringList{"a", "b", "c", "jquery.min"}));
        QCOMPARE(lsAll.at(0)->getType(), MUResource::ResourceAudio);
        QCOMPARE(lsAll.at(1)->getType(), MUResource::ResourceImage);
        auto *pJq = dynamic_cast<MUOtherResource *>(lsAll.at(3));
        QVERIFY(pJq);
        QCOMPARE(pJq->getResourceType(), MUOtherResource::JsFile);
        // The imported library script is marked for inclusion without the user asking for it.
        QVERIFY(pJq->isIncludeResource());
        QCOMPARE(pJq->getOriginalResource(), strJq);
        // The repeated path is skipped silently and does not count as a file that failed.
        QCOMPARE(fx.boxes.count(), 0);
        fx.undo()->undo();
        // Undo flags the resources as deleted and keeps the objects alive; the pointers collected
        // before it are still read here.
        for (MUResource *pResource : lsAll)
            QVERIFY(pResource->isDeleted());
    }

    void droppedFilesAreImported()
    {
        ResourcePanelFixture fx;
        fx.activate();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(fx.writeImage("dropped.png")), QUrl("https://example.com/x.png")});
        // The drop event keeps only a pointer to the mime data, so the data has to outlive the
        // call that handles the event.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the panel: the application delivers drops only inside a drag.
        static_cast<QObject *>(fx.pPanel.get())->event(&drop);
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.manager()->getIdResourceMap().first()->getName(), QStringLiteral("dropped"));
        // The address that is no local file counts as not imported.
        QCOMPARE(fx.boxes.requests().value(0).m_strText,
                 QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
    }

    void brokenImageIsReported()
    {
        ResourcePanelFixture fx;
        fx.activate();
        // Forty filler bytes under a .png name are no readable image. The broken file comes first,
        // so the good one is reached only if the import goes on after a failure.
        fx.pPanel->importResourcesFromFiles({fx.writeBytes("broken.png", 40, 't'), fx.writeImage("good.png")});
        QCOMPARE(fx.manager()->getIdResourceMap().size(), 1);
        QCOMPARE(fx.boxes.count(), 1);
        QCOMPARE(fx.boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(fx.boxes.requests().first().m_strText,
                 QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
        // Nothing that came in: no undo step.
        fx.pPanel->importResourcesFromFiles({fx.writeBytes("broken2.png", 40, 't')});
        QCOMPARE(fx.undo()->count(), 1);
    }

    void sameBaseNameMediaStaySeparate()
    {
        ResourcePanelFixture fx;
        fx.activate();
        // The same base name with two video suffixes could be taken for two encodings of one clip;
        // each file must become a resource of its own.
        fx.pPanel->importResourcesFromFiles({fx.writeBytes("clip.mp4", 100), fx.writeBytes("clip.webm", 100)});
        const QList<MUResource *> lsAll = fx.manager()->getIdResourceMap().values();
        QCOMPARE(lsAll.size(), 2);
        for (MUResource *pResource : lsAll) {
            QCOMPARE(pResource->getType(), MUResource::ResourceVideo);
            // The type check above returns from the test when it fails, so the cast is reached
            // only for video resources.
            QCOMPARE(static_cast<MediaResource *>(pResource)->getFileNames().size(), 1);
        }
        QVERIFY(lsAll.at(0)->getName() != lsAll.at(1)->getName());
    }

    void progressFromTwentyMebibytes_data()
    {
        QTest::addColumn<qint64>("nBytes");
        QTest::addColumn<bool>("bShown");
        // The two rows enclose the limit: 19922944 bytes show no progress dialog, 20971520 bytes
        // do, so the limit itself is included.
        QTest::newRow("19 MiB") << qint64(19) * 1048576 << false;
        QTest::newRow("20 MiB") << qint64(20) * 1048576 << true;
    }
    void progressFromTwentyMebibytes()
    {
        QFETCH(qint64, nBytes);
        QFETCH(bool, bShown);
        ResourcePanelFixture fx;
        fx.activate();
        // The watch has to exist before the import starts, because its result is read as soon as
        // the call returns.
        ProgressWatch watch;
        fx.pPanel->importResourcesFromFiles({fx.writeBytes("big.bin", nBytes)});
        QCOMPARE(watch.bSeen, bShown);
        QCOMPARE(fx.manager()->getIdResourceMap().size(), 1);
    }

    void abortStopsTheImport()
    {
        ResourcePanelFixture fx;
        fx.activate();
        ProgressWatch watch;
        watch.bCancel = true;
        // Neither file reaches 20 MiB alone, but together they are 22 MiB, so the dialog appears
        // only if the sizes are added up.
        fx.pPanel->importResourcesFromFiles({fx.writeBytes("one.bin", 11 * 1048576), fx.writeBytes("two.bin", 11 * 1048576)});
        QVERIFY(watch.bSeen);
        QCOMPARE(fx.manager()->getIdResourceMap().size(), 0);
        QCOMPARE(fx.undo()->count(), 0);
        // The count is 1 and not 2: the file being copied at the abort is reported, the one not
        // yet begun is not.
        QCOMPARE(fx.boxes.requests().value(0).m_strText,
                 QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
        // The partly written copy has to be removed too, not just left out of the resource map.
        QCOMPARE(MurelTest::listTree(fx.pDocument->getResourceFolderPath()), QStringList());
    }

    // A file the disk has no room for is named with the system's reason,
    // not taken for a format the editor does not read.
    void aCopyThatFailsNamesThePathAndTheReason()
    {
        ResourcePanelFixture fx;
        fx.activate();
        // The source of 2097152 bytes is written before the limit of 1048576 applies; otherwise
        // this write would fail instead of the import's copy.
        const QString strSource = fx.writeBytes("big.bin", 2 << 20);
        {
            MUFileSizeLimit limit(1 << 20);
            QVERIFY(limit.isActive());
            fx.pPanel->importResourcesFromFiles({strSource});
        }
        QCOMPARE(fx.manager()->getIdResourceMap().size(), 0);
        QCOMPARE(fx.boxes.count(), 1);
        // The path named is the destination in the resource folder, since writing there is what
        // failed, followed by the system's text for a file that is too large.
        QCOMPARE(fx.boxes.requests().first().m_strDetailedText,
                 fx.pDocument->getResourceFolderPath() + "/big.bin\n" + qt_error_string(EFBIG));
        QCOMPARE(MurelTest::listTree(fx.pDocument->getResourceFolderPath()), QStringList());
    }

    void fromFileUsesTheTypeAndRemembersTheFolder()
    {
        ResourcePanelFixture fx;
        fx.activate();
        fx.pPanel->setCurrentResourceType(MUResource::ResourceImage);
        // No answer has been prepared, so this first dialog counts as cancelled and only its
        // arguments matter: title at 1, folder at 2, filter at 3.
        fx.pPanel->m_pActImport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.size(), 1);
        QCOMPARE(fx.dialogs.lsAsked.first().value(1), QStringLiteral("Import Image"));
        QCOMPARE(fx.dialogs.lsAsked.first().value(3),
                 QStringLiteral("Image Files (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"));
        // Nothing imported from anywhere yet: the dialog opens where the
        // project lies.
        QCOMPARE(QDir(fx.dialogs.lsAsked.first().value(2)).canonicalPath(), QDir(fx.path("Show")).canonicalPath());
        MULocationManager *pLocations = MULocationManager::getInstance();
        // A cancelled dialog must not leave a remembered folder behind.
        QVERIFY(!pLocations->hasHistoryLocation(fx.pDocument.get(), MULocationManager::ImportImageLocation));

        fx.dialogs.lsOpenAnswer = QStringList{fx.writeImage("pics/x.png")};
        fx.pPanel->m_pActImport->trigger();
        // What is remembered is the folder of the chosen file, not the file's own path.
        QCOMPARE(pLocations->getHistoryLocation(fx.pDocument.get(), MULocationManager::ImportImageLocation),
                 fx.path("src/pics"));
        QCOMPARE(fx.manager()->getIdResourceMap().size(), 1);
        // With the answer emptied again the third dialog is cancelled. It opens in the remembered
        // folder and the undo count stays at 1.
        fx.dialogs.lsOpenAnswer.clear();
        fx.pPanel->m_pActImport->trigger();
        QCOMPARE(fx.dialogs.lsAsked.last().value(2), fx.path("src/pics"));
        QCOMPARE(fx.undo()->count(), 1);
    }

    void allTypeOpensTheImportMenu()
    {
        ResourcePanelFixture fx;
        fx.activate();
        fx.pPanel->show();
        // With no type chosen the action cannot know which dialog is wanted, so it opens the menu
        // and asks for no file yet.
        fx.pPanel->m_pActImport->trigger();
        QVERIFY(fx.pPanel->importMenu()->isVisible());
        QVERIFY(fx.dialogs.lsAsked.isEmpty());
        fx.pPanel->importMenu()->hide();
        const QString strAll = QStringLiteral("All Files (*.*);;Image Files (*.png *.jpg *.jpeg *.bmp *.gif *.svg)");
        fx.pPanel->fromFileAction()->trigger();
        // Only the start of the filter is fixed: all files first, then images; other groups may
        // follow.
        QVERIFY(fx.dialogs.lsAsked.value(0).value(3).startsWith(strAll));
        QCOMPARE(fx.dialogs.lsAsked.value(0).value(1), QStringLiteral("Import Resource"));
    }

    void fontCancelSubmitsNothing()
    {
        ResourcePanelFixture fx;
        fx.activate();
        fx.pPanel->setCurrentResourceType(MUResource::ResourceFont);
        bool bShown = false;
        // The timer is queued before the trigger because the font dialog blocks there. Its own
        // event loop runs the lambda, and the reject lets the trigger return; if no dialog opens,
        // bShown stays false.
        QTimer::singleShot(0, [&bShown]() {
            if (auto *pDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                bShown = pDialog->inherits("MUAddGoogleFontDialog");
                pDialog->reject();
            }
        });
        fx.pPanel->m_pActImport->trigger();
        QVERIFY(bShown);
        QCOMPARE(fx.undo()->count(), 0);
        QVERIFY(fx.dialogs.lsAsked.isEmpty());
    }

    void symbolFileIsOneStep()
    {
        ResourcePanelFixture fx;
        const QString strSymbol = makeSymbolFile(fx);
        QVERIFY(!strSymbol.isEmpty());
        fx.activate();
        const QString strLocation = fx.pDocument->getLocation();
        // A folder unrelated to the import has to survive the cleanup of the temporary one.
        QVERIFY(QDir().mkpath(strLocation + "/keepme"));
        const QStringList lsFolders = folders(strLocation);
        fx.boxes.clear();
        fx.pPanel->importResourcesFromFiles({strSymbol});
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.pDocument->getFunctionManager()->getFunctions().size(), 2);
        QList<MUResource *> lsLive;
        for (MUResource *pResource : fx.manager()->getIdResourceMap()) {
            // Undone resources stay in the map with their deleted flag, so only the live ones are
            // counted.
            if (!pResource->isDeleted())
                lsLive << pResource;
        }
        // The symbol comes last, after the three resources it brings along, and is named after the
        // import's package.
        QCOMPARE(lsLive.size(), 4);
        QCOMPARE(lsLive.last()->getType(), MUResource::ResourceSymbol);
        QCOMPARE(lsLive.last()->getName(), QStringLiteral("widget"));
        // Only its own scratch folder came and went.
        QCOMPARE(folders(strLocation), lsFolders);
        fx.undo()->undo();
        for (MUResource *pResource : qAsConst(lsLive))
            QVERIFY(pResource->isDeleted());
        // The two functions came in with the same step, so one undo removes them together with the
        // resources.
        QCOMPARE(fx.pDocument->getFunctionManager()->getFunctions().size(), 0);

        // A symbol file that is no package fails and leaves the folders alone.
        fx.pPanel->importResourcesFromFiles({fx.writeBytes("bad.murelsym", 20)});
        QCOMPARE(folders(strLocation), lsFolders);
        QCOMPARE(fx.boxes.requests().last().m_strText,
                 QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
    }

};

MUREL_TEST(TestResourceImport)
#include "tst_resourceimport.moc"
