#include "exportfixture.h"
#include "filesizelimit.h"
#include "heldact.h"
#include "smalldisk.h"

#include <QPushButton>
#include <QtTest>

#include <cerrno>

using MurelTest::listTree;
using MurelTest::readFile;

namespace {

enum class Disk { Full, FileSizeLimit };

// The project's resource written into the page set's "media" folder.
const QString kResource = QStringLiteral("big.png");
constexpr int kResourceBytes = 3 << 20;

} // namespace

Q_DECLARE_METATYPE(Disk)

// An export that cannot finish says where and why, and leaves no page set
// that looks whole: what it added goes again, and what it wrote over is
// named as incomplete.
class TestExportFailures : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void anExportOnAFullDiskNamesWhereAndWhyAndTakesBackItsFiles_data()
    {
        QTest::addColumn<Disk>("eDisk");
        QTest::addColumn<int>("nErrno");
        QTest::newRow("full disk") << Disk::Full << ENOSPC;
        // Where no small disk can be mounted: a write past the limit fails
        // as on a full one.
        QTest::newRow("file size limit") << Disk::FileSizeLimit << EFBIG;
    }
    void anExportOnAFullDiskNamesWhereAndWhyAndTakesBackItsFiles()
    {
        QFETCH(Disk, eDisk);
        QFETCH(int, nErrno);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        // Room for the pages, not for the resource.
        MUSmallDisk disk(fx.path(QStringLiteral("disk")), 1 << 20);
        if (eDisk == Disk::Full && !disk.isMounted())
            QSKIP("no small disk can be mounted here; the file size limit stands in for it");
        const QString strSite = eDisk == Disk::Full ? disk.path(QStringLiteral("site")) : fx.path("site");
        MurelTest::writeFile(strSite + "/notes.txt", "the author's");
        fx.doc()->setResFolderHTML5Output(QStringLiteral("media"));
        fx.addFile(MUResource::ResourceImage, kResource, kResource, randomBytes(kResourceBytes));
        // What the folder holds while the author reads the failure: an
        // editor ended then leaves it so.
        QStringList lsAtTheBox;
        const MUPromptService::Responder fnRecord = MUPromptService::responder();
        MUPromptService::setResponder([&](const MUMessageBoxRequest &request) {
            lsAtTheBox = listTree(strSite);
            return fnRecord(request);
        });
        bool bExported = true;
        {
            std::unique_ptr<MUFileSizeLimit> pLimit;
            if (eDisk == Disk::FileSizeLimit) {
                pLimit.reset(new MUFileSizeLimit(1 << 20));
                QVERIFY(pLimit->isActive());
            }
            DialogAnswers dialogs;
            dialogs.m_strFolderAnswer = strSite;
            bExported = fx.pageSet()->exportToHtml();
        }
        MUPromptService::setResponder(fnRecord);
        QVERIFY(!bExported);
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{"Error while exporting resource files."});
        QCOMPARE(lsAtTheBox, QStringList{"notes.txt"});
        const MUMessageBoxRequest request = m_pBoxes->requests().first();
        QCOMPARE(request.m_eKind, MUMessageBoxRequest::Warning);
        QCOMPARE(request.m_strDetailedText, strSite + "/media/" + kResource + "\n" + qt_error_string(nErrno));
        // No page, no player, no folder of the export: the folder is as the
        // author left it, already when the box showed.
        QCOMPARE(listTree(strSite), QStringList{"notes.txt"});
        QCOMPARE(QDir(strSite).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(readFile(strSite + "/notes.txt"), QByteArray("the author's"));
    }

    // Over an earlier export, the files written over cannot come back: the
    // box says so and names them; the files it added go.
    void anExportThatFailsOverAnEarlierOneSaysTheFolderIsIncomplete()
    {
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        const QString strSite = fx.path("site");
        fx.doc()->setResFolderHTML5Output(QStringLiteral("media"));
        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, strSite));
        const QStringList lsEarlier = listTree(strSite);
        QVERIFY(lsEarlier.contains("show.html"));
        m_pBoxes->clear();
        fx.addFile(MUResource::ResourceImage, kResource, kResource, randomBytes(kResourceBytes));
        bool bExported = true;
        {
            MUFileSizeLimit limit(1 << 20);
            QVERIFY(limit.isActive());
            DialogAnswers dialogs;
            dialogs.m_strFolderAnswer = strSite;
            bExported = fx.pageSet()->exportToHtml();
        }
        QVERIFY(!bExported);
        QCOMPARE(m_pBoxes->count(), 1);
        const MUMessageBoxRequest request = m_pBoxes->requests().first();
        QVERIFY2(request.m_strText.startsWith("Error while exporting resource files.\n\nThe export folder is incomplete"),
                 qPrintable(request.m_strText));
        // Where and why, then what was written over: the player and the
        // data script were written anew before the resource failed; the
        // entry page and style sheet were not.
        QCOMPARE(request.m_strDetailedText,
                 strSite + "/media/" + kResource + "\n" + qt_error_string(EFBIG) + "\n\nFiles written over:\n"
                     + strSite + "/muplayer.js\n" + strSite + "/show.js");
        QCOMPARE(listTree(strSite), lsEarlier);
    }

    // The author's Abort (its button, or Escape) over an earlier export:
    // the player and data script already written over stay, so the box
    // says, as a failure's does, that the folder now mixes the two.
    void anAbortedExportOverAnEarlierOneSaysTheFolderIsIncomplete_data()
    {
        QTest::addColumn<bool>("bEscape");
        QTest::newRow("abort button") << false;
        QTest::newRow("escape") << true;
    }
    void anAbortedExportOverAnEarlierOneSaysTheFolderIsIncomplete()
    {
        QFETCH(bool, bEscape);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        const QString strSite = fx.path("site");
        fx.doc()->setResFolderHTML5Output(QStringLiteral("media"));
        QVERIFY(exportInto(fx.pageSet(), *m_pBoxes, strSite));
        const QStringList lsEarlier = listTree(strSite);
        const QByteArray baEarlierPage = readFile(strSite + "/show.html");
        m_pBoxes->clear();
        // Large enough for the progress to show.
        fx.addFile(MUResource::ResourceImage, kResource, kResource, QByteArray(22 << 20, 'b'));
        HeldAct hold([bEscape] {
            MUCopyProgressDialog *pDialog = shownProgress();
            if (!pDialog)
                return false;
            if (bEscape)
                QTest::keyClick(pDialog, Qt::Key_Escape);
            else
                pDialog->findChild<QPushButton *>()->click();
            return true;
        });
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = strSite;
        QVERIFY(!fx.pageSet()->exportToHtml());
        QVERIFY(hold.held());
        QCOMPARE(m_pBoxes->count(), 1);
        const MUMessageBoxRequest request = m_pBoxes->requests().first();
        QCOMPARE(request.m_eKind, MUMessageBoxRequest::Warning);
        QCOMPARE(request.m_strText, QStringLiteral("The export was aborted.\n\nThe export folder is incomplete: the "
                                                   "export wrote over files of an earlier export there and could "
                                                   "not finish."));
        QCOMPARE(request.m_strDetailedText,
                 "Files written over:\n" + strSite + "/muplayer.js\n" + strSite + "/show.js");
        // What it added went; the earlier entry page is still the earlier one.
        QCOMPARE(listTree(strSite), lsEarlier);
        QCOMPARE(readFile(strSite + "/show.html"), baEarlierPage);
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestExportFailures)
#include "tst_exportfailures.moc"
