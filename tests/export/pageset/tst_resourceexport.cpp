/*
 * Runs the export of resources and fonts against small projects built on disk, then compares the
 * files that arrive, the return value and the message boxes with what is expected. Each test
 * except namesOfAFace builds its own ExportFixture, fills its document, calls the page set or
 * resource manager and reads the result back under fx.path. Both classes hold a message box
 * responder that is renewed around every test function and data row, so box counts start at zero.
 * Wherever fonts are embedded, the order is setEmbedSystemFonts, addText, exportDataFile, then
 * exportFonts; the rules are read from getSystemFonts only after that.
 */
#include "exportfixture.h"
#include "heldact.h"
#include "waits.h"

#include "export/muexportfiles.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mutext.h"
#include "model/resources/muotherresource.h"
#include "ui/mucopyprogressdialog.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using MurelTest::listTree;
using MurelTest::readFile;

namespace {

// Puts a text element with the given face into the first scene, which gives the document a font to
// export. The document must already have a scene, as first() on an empty list is not allowed. The
// factory result is cast and used without a check, so the type passed must really produce an
// MUText.
MUText *addText(MUDocument *pDocument, const QString &strFamily, bool bBold, bool bItalic)
{
    auto *pText = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
    pText->setFontFamily(strFamily);
    pText->setBold(bBold);
    pText->setItalic(bItalic);
    pDocument->getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
    return pText;
}

} // namespace

// Covers which resource files are copied, under what names and into which folder, and how
// progress, cancelling and failures behave. The same exportResources call also handles the
// resources of the preloader document, so several tests look at that part alone.
class TestResourceExport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function and each data row, so a
    // box raised in one row is never counted in the next.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void copiesUnderExportNames()
    {
        // The fixture takes the resource's name first and its stored file name second. The two
        // differ here for several resources, so that a copy made under the stored name would show:
        // clip_1.mp4 has to arrive as clip.mp4.
        ExportFixture fx;
        MUResource *pClip = fx.addFile(MUResource::ResourceVideo, "clip.mp4", "clip_1.mp4", "MP4");
        // A further format is exported under the resource's full name plus its own suffix:
        // clip.mp4 and webm give clip.mp4.webm. Replacing the suffix instead would give clip.webm
        // and fail the comparison below.
        fx.addFormat(pClip, "clip_1.webm", "WEBM");
        fx.addFile(MUResource::ResourceAudio, "Song.MP3", "song.mp3", "MP3");
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic_7.png", "PNG");
        fx.addFile(MUResource::ResourceFont, "font.ttf", "font.ttf", "TTF");
        // A script that is only an address has no file to copy, so it must add nothing to the
        // exported tree.
        auto *pUrl = new MUOtherResource;
        pUrl->setType(MUResource::ResourceJs);
        pUrl->setResourceType(MUOtherResource::JsUrl);
        pUrl->setName("lib");
        pUrl->setFileName("https://cdn.example/lib.js");
        fx.doc()->getResourceManager()->addResource(pUrl);
        auto *pScript = new MUOtherResource;
        pScript->setType(MUResource::ResourceJs);
        pScript->setResourceType(MUOtherResource::JsFile);
        pScript->setName("app.js");
        pScript->setFileName("app_2.js");
        // The script resource is built by hand and not through addFile, so its stored file has to
        // be written here before the export can copy it.
        MurelTest::writeFile(fx.resourceFolder() + "/app_2.js", "JS");
        fx.doc()->getResourceManager()->addResource(pScript);
        // The file exists on disk, so only the deleted flag can keep it out of the export.
        MUResource *pDeleted = fx.addFile(MUResource::ResourceImage, "old.png", "old.png", "OLD");
        pDeleted->setDeleted(true);

        QVERIFY(fx.pageSet()->exportResources(QDir(fx.path("out"))));
        // The comparison is exact and ordered, capital S before small letters. It therefore also
        // proves what is absent: font.ttf, the script address and the deleted old.png.
        QCOMPARE(listTree(fx.path("out")), QStringList({"resources/Song.MP3", "resources/app.js",
                                                         "resources/clip.mp4", "resources/clip.mp4.webm",
                                                         "resources/pic.png"}));
        QCOMPARE(readFile(fx.path("out/resources/clip.mp4.webm")), QByteArray("WEBM"));
        QCOMPARE(readFile(fx.path("out/resources/clip.mp4")), QByteArray("MP4"));
        QCOMPARE(m_pBoxes->count(), 0);
        // The page looks for the files under the names they were copied as.
        const QString strData = fx.pageSet()->createDocDataScript(fx.doc(), false, false, false);
        // The data script lists both formats of the clip. If the naming here and the naming of the
        // copies drifted apart, the page would ask for files that are not there.
        QVERIFY(strData.contains("[\"clip.mp4\",\"clip.mp4.webm\"]"));
    }

    // Each row gives the output folder name set on the document and the files expected below the
    // export folder. The lists leave out the export/ prefix, which the test adds.
    void folderRules_data()
    {
        QTest::addColumn<QString>("strFolder");
        QTest::addColumn<bool>("bSymbolsOnly");
        QTest::addColumn<QStringList>("lsTree");
        QTest::newRow("symbols only: no folder") << "resources" << true << QStringList();
        QTest::newRow("empty name: the export folder") << "" << false << QStringList{"pic.png"};
        QTest::newRow("nested") << "a/b" << false << QStringList{"a/b/pic.png"};
        // The step up is dropped and the rest of the name kept, so "../out" ends as out inside the
        // export folder.
        QTest::newRow("leading up") << "../out" << false << QStringList{"out/pic.png"};
    }
    void folderRules()
    {
        QFETCH(QString, strFolder);
        QFETCH(bool, bSymbolsOnly);
        QFETCH(QStringList, lsTree);
        ExportFixture fx;
        fx.doc()->setResFolderHTML5Output(strFolder);
        // A symbol is not exported as a file, so with nothing else in the document not even an
        // empty resource folder may be made.
        if (bSymbolsOnly)
            fx.addFile(MUResource::ResourceSymbol, "Sym", "sym.murelsym", QByteArray());
        else
            fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PNG");
        // The export folder lies one level below outer, and it is outer that gets listed. A file
        // that climbed out through "../out" would thus appear as out/pic.png instead of
        // export/out/pic.png.
        QDir().mkpath(fx.path("outer/export"));
        QVERIFY(fx.pageSet()->exportResources(QDir(fx.path("outer/export"))));
        // Replacing the start of each string puts the prefix in front: a/b/pic.png becomes
        // export/a/b/pic.png. An empty list stays empty, which is what the symbols row expects.
        QCOMPARE(listTree(fx.path("outer")), QStringList(lsTree.replaceInStrings(QRegularExpression("^"), "export/")));
        // The tree lists files only, so an empty resources folder would go unnoticed there. This
        // looks for the folder itself, and expects it only in a row that uses that name and has a
        // file to copy.
        QCOMPARE(QFileInfo::exists(fx.path("outer/export/resources")), !bSymbolsOnly && strFolder == "resources");
    }

    // The limit is exclusive: 20 * 1048576 = 20971520 bytes show no dialog, 20971521 bytes do. The
    // rows with a page and with other data repeat the larger size for types whose size might be
    // found in another way.
    void progressShowsAboveTwentyMebibytes_data()
    {
        QTest::addColumn<int>("nExtra");
        QTest::addColumn<int>("nType");
        QTest::addColumn<QString>("strFile");
        QTest::addColumn<bool>("bShown");
        QTest::newRow("exactly 20 MiB") << 0 << int(MUResource::ResourceImage) << "big.png" << false;
        QTest::newRow("one byte more") << 1 << int(MUResource::ResourceImage) << "big.png" << true;
        // Counted from the file, whatever the resource recorded of it.
        QTest::newRow("a page one byte more") << 1 << int(MUResource::ResourceHtml) << "big.html" << true;
        QTest::newRow("other data one byte more") << 1 << int(MUResource::ResourceMisc) << "big.bin" << true;
    }
    void progressShowsAboveTwentyMebibytes()
    {
        QFETCH(int, nExtra);
        QFETCH(int, nType);
        QFETCH(QString, strFile);
        QFETCH(bool, bShown);
        ExportFixture fx;
        // One file carries the whole size, so the total of the export is exactly 20971520 +
        // nExtra.
        fx.addFile(MUResource::ResourceType(nType), strFile, strFile, QByteArray(20971520 + nExtra, 'x'));
        QString strLabel;
        bool bSeen = false;
        // The dialog exists only while the copy runs, so it has to be looked for from inside the
        // export. The label is copied at that moment because the dialog is gone once
        // exportResources returns.
        connect(fx.doc()->getResourceManager(), &MUResourceManager::bytesWritten, this, [&] {
            if (MUCopyProgressDialog *pDialog = shownProgress()) {
                bSeen = true;
                strLabel = pDialog->labelText();
            }
        });
        QVERIFY(fx.pageSet()->exportResources(QDir(fx.path("out"))));
        QCOMPARE(bSeen, bShown);
        if (bShown)
            QCOMPARE(strLabel, QStringLiteral("Exporting to HTML5..."));
        // The dialog must be closed by the time the export returns, in the rows that showed it as
        // well.
        QVERIFY(!shownProgress());
        // The copy has to be complete to the byte, whether or not progress was shown.
        QCOMPARE(QFileInfo(fx.path("out/resources/") + strFile).size(), qint64(20971520 + nExtra));
    }

    // Cancels in the middle of the first file and checks that the export stops at once, removes
    // what it had begun and does not start on the second file.
    void cancelAfterABlockLeavesNoPartialFile()
    {
        ExportFixture fx;
        // 22 * 1048576 = 23068672 bytes lie above the 20971520 limit, so the dialog with its
        // button is sure to appear, and the file needs more than one block.
        fx.addFile(MUResource::ResourceImage, "a.png", "a.png", QByteArray(22 * 1048576, 'a'));
        fx.addFile(MUResource::ResourceImage, "b.png", "b.png", "B");
        int nBlocks = 0;
        connect(fx.doc()->getResourceManager(), &MUResourceManager::bytesWritten, this, [&] { ++nBlocks; });
        // Abort pressed once the first block is written, the copy held there.
        HeldAct hold([] {
            MUCopyProgressDialog *pDialog = shownProgress();
            if (!pDialog)
                return false;
            // findChild returns the first push button it meets, so this relies on the abort button
            // being the one found in the dialog.
            pDialog->findChild<QPushButton *>()->click();
            return true;
        });
        // A cancelled export returns false just as a failed one does. What sets it apart is that
        // no message box appears, which is checked below.
        QVERIFY(!fx.pageSet()->exportResources(QDir(fx.path("out"))));
        QVERIFY(hold.held());
        QVERIFY2(!hold.onMainThread(), "the copy ran off the main thread");
        // Exactly one block shows that the request is honoured between blocks. Were it looked at
        // only between files, the rest of a.png would be written first and the count would be
        // higher.
        QCOMPARE(nBlocks, 1);
        QCOMPARE(m_pBoxes->count(), 0);
        // Neither the begun a.png nor the untouched b.png may remain in the export folder.
        QCOMPARE(listTree(fx.path("out")), QStringList());
    }

    // The failing resource stands between two good ones, so c.png arrives only if the export goes
    // on after the failure.
    void anUnreadableResourceDoesNotStopTheOthers()
    {
        ExportFixture fx;
        fx.addFile(MUResource::ResourceImage, "a.png", "a.png", "A");
        // Empty content is how these tests set up a resource whose file cannot be copied; the
        // failing preloader row does the same.
        fx.addFile(MUResource::ResourceImage, "gone.png", "gone.png", QByteArray());
        fx.addFile(MUResource::ResourceImage, "c.png", "c.png", "C");
        QVERIFY(!fx.pageSet()->exportResources(QDir(fx.path("out"))));
        QCOMPARE(listTree(fx.path("out")), QStringList({"resources/a.png", "resources/c.png"}));
        // The failure is reported once for the whole export, with a general text and not with the
        // name of the file.
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{"Error while exporting resource files."});
    }

    // The loader type is passed as a number and cast in the test: 0 is the default indicator, 1 a
    // custom preloader document. Only the custom one has its resources copied, into
    // preloader_resources and not into the resource folder.
    void preloaderResources_data()
    {
        QTest::addColumn<int>("nLoaderType");
        QTest::addColumn<bool>("bMissingFile");
        QTest::addColumn<bool>("bResult");
        QTest::addColumn<QStringList>("lsTree");
        QTest::addColumn<QStringList>("lsBoxes");
        QTest::newRow("default indicator: none copied") << 0 << false << true << QStringList() << QStringList();
        QTest::newRow("custom") << 1 << false << true
                                << QStringList({"preloader_resources/spin.png"}) << QStringList();
        QTest::newRow("custom, failing") << 1 << true << false << QStringList()
                                         << QStringList{"Error when exporting preloader's resources"};
    }
    void preloaderResources()
    {
        QFETCH(int, nLoaderType);
        QFETCH(bool, bMissingFile);
        QFETCH(bool, bResult);
        QFETCH(QStringList, lsTree);
        QFETCH(QStringList, lsBoxes);
        ExportFixture fx;
        fx.doc()->setLoaderType(MU::PreloaderType(nLoaderType));
        // The preloader document must exist before resources can be added to it; a new document
        // has none, as the next test shows.
        QVERIFY(fx.doc()->initPreloaderDocument());
        MUDocument *pPreloader = fx.doc()->getPreloaderDoc();
        // The last argument sends the resource to the preloader document instead of the main one.
        // The main document stays empty here, so each file in the tree comes from the preloader.
        fx.addFile(MUResource::ResourceImage, "spin.png", "spin.png", bMissingFile ? QByteArray() : "SPIN", pPreloader);
        // The font appears in no expected tree: fonts are left out of the preloader's files as
        // they are out of the document's own.
        fx.addFile(MUResource::ResourceFont, "f.ttf", "f.ttf", "TTF", pPreloader);
        QCOMPARE(fx.pageSet()->exportResources(QDir(fx.path("out"))), bResult);
        QCOMPARE(listTree(fx.path("out")), lsTree);
        QCOMPARE(boxTexts(*m_pBoxes), lsBoxes);
    }

    // With the default indicator the export creates the preloader document by itself. The getter
    // is checked before and after, so the change can only come from exportResources, and creating
    // it must write no file.
    void aPreloaderDocumentIsMadeForTheDefaultIndicator()
    {
        ExportFixture fx;
        QVERIFY(!fx.doc()->getPreloaderDoc());
        QVERIFY(fx.pageSet()->exportResources(QDir(fx.path("out"))));
        QVERIFY(fx.doc()->getPreloaderDoc());
        QCOMPARE(listTree(fx.path("out")), QStringList());
    }

    void aCustomPreloaderThatCannotBeMadeStops()
    {
        ExportFixture fx;
        fx.doc()->setLoaderType(MU::PreloaderDocument);
        // A plain file takes the name that the preloader's folder needs, so creating the preloader
        // document fails.
        QVERIFY(MurelTest::writeFile(fx.resourceFolder() + "/preloader", "in the way"));
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PNG");
        QVERIFY(!fx.pageSet()->exportResources(QDir(fx.path("out"))));
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{"Cannot prepare the preloader document."});
        // The picture could be copied without trouble. Its absence shows that the preloader is
        // prepared first and that a failure there ends the export before any resource is written.
        QCOMPARE(listTree(fx.path("out")), QStringList());
    }

    // Nothing lands outside the export folder, no project file is lost, no
    // file of the author is deleted.
    void hostileNames()
    {
        ExportFixture fx;
        // Slashes in a resource name become underscores while the dots stay: ../../evil.mp4 turns
        // into .._.._evil.mp4, a single file name that cannot lead to another folder.
        fx.addFile(MUResource::ResourceVideo, "../../evil.mp4", "evil.mp4", "EVIL");
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PIC");
        fx.doc()->setResFolderHTML5Output("../out");
        const QString strExport = fx.path("outer/export");
        // A font file already present in the output folder belongs to the author. Exporting fonts
        // into that folder must neither delete nor change it.
        QVERIFY(MurelTest::writeFile(strExport + "/out/mine.woff", "MINE"));
        fx.doc()->setEmbedSystemFonts(true);
        addText(fx.doc(), "../x", false, false);
        QVERIFY(fx.pageSet()->exportDataFile(fx.path("data.js"), false, false));
        QVERIFY(fx.pageSet()->exportResources(QDir(strExport)));
        // The result is not checked, because this test is about where files land and not about
        // whether such a family can be embedded.
        fx.pageSet()->exportFonts(QDir(strExport));
        const QStringList lsTree = listTree(fx.path("outer"));
        QVERIFY(lsTree.contains("export/out/.._.._evil.mp4"));
        QVERIFY(lsTree.contains("export/out/mine.woff"));
        // The prefix ends in a slash and includes the output folder, so a file lying directly in
        // the export folder fails as well as one outside it.
        for (const QString &strFile : lsTree)
            QVERIFY2(strFile.startsWith("export/out/"), qPrintable(strFile));
        QCOMPARE(readFile(strExport + "/out/mine.woff"), QByteArray("MINE"));
        // The page's data must use the same cleaned name as the copy, or the video would not be
        // found.
        QVERIFY(readFile(fx.path("data.js")).contains("\".._.._evil.mp4\""));
        QCOMPARE(MUExportFiles::fontFileName({"../x", false, false}), QStringLiteral(".._x.woff"));
    }

    void refusesToExportIntoTheResourceFolder()
    {
        ExportFixture fx;
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PIC");
        // Exporting into project with the output folder show_res would make the target the very
        // folder the resources are read from.
        fx.doc()->setResFolderHTML5Output("show_res");
        QVERIFY(!fx.pageSet()->exportResources(QDir(fx.path("project"))));
        QCOMPARE(m_pBoxes->count(), 1);
        QVERIFY(m_pBoxes->requests().first().m_strText.startsWith("Cannot export into the project's resource folder"));
        // The source file has to survive the refusal with its content unchanged.
        QCOMPARE(readFile(fx.resourceFolder() + "/pic.png"), QByteArray("PIC"));

        // The same through the export driver: nothing is written at all.
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.resourceFolder();
        // The box from the direct call is dropped, so that the count below covers the driver's
        // refusal alone.
        m_pBoxes->clear();
        // The listing is taken before the call and compared afterwards, which also catches stray
        // pages or folders with files, not just a damaged picture.
        const QStringList lsBefore = listTree(fx.resourceFolder());
        QVERIFY(!fx.pageSet()->exportToHtml());
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(listTree(fx.resourceFolder()), lsBefore);
    }

    void aResourceIsNeverCopiedOntoItself()
    {
        ExportFixture fx;
        MUResource *pPicture = fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PIC");
        // Source and target are the same file here. Opening the target for writing could empty the
        // source before it is read, so the call has to fail and leave the bytes alone.
        QVERIFY(!fx.doc()->getResourceManager()->saveResourceAsFile(pPicture, fx.resourceFolder() + "/pic.png"));
        QCOMPARE(readFile(fx.resourceFolder() + "/pic.png"), QByteArray("PIC"));
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

// Covers the names and rules made for a font face, the WOFF files written for installed fonts, and
// the case where embedding is off. Several tests depend on fonts and Python tools installed on the
// machine.
class TestFontExport : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    // The file name is the family in small letters with _bold and then _italic added; the local
    // name keeps the capitals and uses spaces. Georgia in bold italic gives
    // georgia_bold_italic.woff and "Georgia Bold Italic".
    void namesOfAFace_data()
    {
        QTest::addColumn<bool>("bBold");
        QTest::addColumn<bool>("bItalic");
        QTest::addColumn<QString>("strFile");
        QTest::addColumn<QString>("strLocal");
        QTest::newRow("regular") << false << false << "georgia.woff" << "Georgia";
        QTest::newRow("bold") << true << false << "georgia_bold.woff" << "Georgia Bold";
        QTest::newRow("italic") << false << true << "georgia_italic.woff" << "Georgia Italic";
        QTest::newRow("bold italic") << true << true << "georgia_bold_italic.woff" << "Georgia Bold Italic";
    }
    void namesOfAFace()
    {
        QFETCH(bool, bBold);
        QFETCH(bool, bItalic);
        QFETCH(QString, strFile);
        QFETCH(QString, strLocal);
        const MUExportedFontInfo face("Georgia", bBold, bItalic);
        QCOMPARE(MUExportFiles::fontFileName(face), strFile);
        QCOMPARE(MUExportFiles::fontLocalName(face), strLocal);
        const QString strRule = MUExportFiles::fontFaceRule(face, "r/" + strFile);
        QVERIFY(strRule.contains(QStringLiteral("font-style: %1;\n").arg(bItalic ? "italic" : "normal")));
        QVERIFY(strRule.contains(QStringLiteral("font-weight: %1;\n").arg(bBold ? "700" : "400")));
        // The family of an element may be a CSS list. Only its first entry is kept, without the
        // quotes: "Georgia", serif gives Georgia.
        QCOMPARE(MUExportFiles::fontConverterFamily("\"Georgia\", serif"), QStringLiteral("Georgia"));
    }

    void embedsAnInstalledFaceAsWoff_data()
    {
        QTest::addColumn<QString>("strFolder");
        QTest::addColumn<QString>("strUrl");
        // An address, encoded as every address of the page is.
        QTest::newRow("resources") << "resources" << "resources/dejavu%20sans_bold.woff";
        QTest::newRow("empty folder name") << "" << "dejavu%20sans_bold.woff";
        // The address stands between single quotes in url('...'), so a bare quote in the folder
        // name would end it early. It is written as %27, and the space in the font name as %20.
        QTest::newRow("folder with a quote") << "it's" << "it%27s/dejavu%20sans_bold.woff";
    }
    void embedsAnInstalledFaceAsWoff()
    {
        QFETCH(QString, strFolder);
        QFETCH(QString, strUrl);
        ExportFixture fx;
        fx.doc()->setEmbedSystemFonts(true);
        fx.doc()->setResFolderHTML5Output(strFolder);
        addText(fx.doc(), "DejaVu Sans", true, false);
        QVERIFY(QDir().mkpath(fx.path("out")));
        QVERIFY(fx.pageSet()->exportDataFile(fx.path("out/show.js"), false, false));
        if (!QFileInfo::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"))
            QSKIP("fonts-dejavu-core is missing");
        QVERIFY(fx.pageSet()->exportFonts(QDir(fx.path("out"))));
        // The whole rule is compared, spacing included. The local source stands before the file,
        // so a browser that has the face installed can use it without a download.
        QCOMPARE(fx.pageSet()->getSystemFonts(),
                 QStringLiteral("@font-face{\n    font-family: 'DejaVu Sans';\n    font-style: normal;\n"
                                "    font-weight: 700;\n    src: local('DejaVu Sans Bold'),\n"
                                "         url('%1');\n}\n").arg(strUrl));
        // The style sheet carries the rules that exportFonts built, so it is written after the
        // fonts.
        QVERIFY(fx.pageSet()->exportCSSFile(fx.path("out/show.css"), false));
        QVERIFY(readFile(fx.path("out/show.css")).contains(fx.pageSet()->getSystemFonts().toUtf8()));
        // Debian's python, which python3-fonttools serves.
        const QString strPython = QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                                         : QStandardPaths::findExecutable("python3");
        if (strPython.isEmpty())
            QSKIP("python3 is missing");
        QProcess fonttools;
        // Prints the container flavour, name record 1, which is the family, and the weight class.
        // The address is decoded back to a path first: it%27s/dejavu%20sans_bold.woff becomes
        // it's/dejavu sans_bold.woff.
        fonttools.start(strPython, {"-c", "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                                          "print(f.flavor, f['name'].getDebugName(1), f['OS/2'].usWeightClass)",
                                    fx.path("out/" + QUrl::fromPercentEncoding(strUrl.toUtf8()))});
        QVERIFY(fonttools.waitForFinished(kHangGuardMs));
        QCOMPARE(fonttools.readAllStandardOutput().trimmed(), QByteArray("woff DejaVu Sans 700"));
    }

    // A family whose best match is a Type 1 file (engines read none) is
    // embedded from the OpenType file of the same family and style.
    void embedsAFileAPageCanUse_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("source");
        QTest::newRow("regular") << "Nimbus Sans Narrow" << false << false << "NimbusSansNarrow-Regular.otf";
        QTest::newRow("bold") << "Nimbus Sans Narrow" << true << false << "NimbusSansNarrow-Bold.otf";
        QTest::newRow("oblique") << "Nimbus Sans Narrow" << false << true << "NimbusSansNarrow-Oblique.otf";
        QTest::newRow("bold oblique") << "Nimbus Sans Narrow" << true << true << "NimbusSansNarrow-BoldOblique.otf";
        QTest::newRow("fixed pitch") << "Nimbus Mono PS" << false << false << "NimbusMonoPS-Regular.otf";
    }
    void embedsAFileAPageCanUse()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, source);
        const QString strSource = "/usr/share/fonts/opentype/urw-base35/" + source;
        // A missing font package fails the test here, whereas the DejaVu test above skips.
        QVERIFY2(QFileInfo::exists(strSource), "fonts-urw-base35 is missing (scripts/install-deps.sh)");
        ExportFixture fx;
        fx.doc()->setEmbedSystemFonts(true);
        addText(fx.doc(), family, bold, italic);
        QVERIFY(QDir().mkpath(fx.path("out")));
        QVERIFY(fx.pageSet()->exportDataFile(fx.path("out/show.js"), false, false));
        QVERIFY(fx.pageSet()->exportFonts(QDir(fx.path("out"))));
        QCOMPARE(fx.pageSet()->fontsNotEmbedded(), QStringList());
        // The output folder is not set in this test, so the file is expected in the default
        // resources folder, under the name fontFileName gives.
        const QString strWoff = fx.path("out/resources/" + MUExportFiles::fontFileName({family, bold, italic}));
        // The embedded face is the OpenType file's own: its tables, read by
        // fontTools from the WOFF and from the file, are the same.
        QProcess fonttools;
        // The script prints True only when both files hold the same set of tables and each table
        // has the same bytes. A face taken from another file or converted on the way would differ
        // in at least one of them.
        fonttools.start("/usr/bin/python3",
                        {"-c", "import sys; from fontTools.ttLib import TTFont; a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2]); "
                               "print(a.flavor, sorted(a.keys()) == sorted(b.keys()) and all(a.reader[t] == b.reader[t] "
                               "for t in b.reader.keys()))",
                         strWoff, strSource});
        QVERIFY(fonttools.waitForFinished(kHangGuardMs));
        QCOMPARE(fonttools.readAllStandardOutput().trimmed(), QByteArray("woff True"));
        QCOMPARE(m_pBoxes->count(), 0);
    }

    // The texts are added as bold, regular, then Mono, but the rules must come as regular, bold,
    // Mono. The order thus follows the set of faces and not the order of the elements, which keeps
    // repeated exports alike.
    void rulesFollowTheSetOrder()
    {
        ExportFixture fx;
        fx.doc()->setEmbedSystemFonts(true);
        addText(fx.doc(), "DejaVu Sans", true, false);
        addText(fx.doc(), "DejaVu Sans", false, false);
        addText(fx.doc(), "DejaVu Sans Mono", false, false);
        QVERIFY(QDir().mkpath(fx.path("out")));
        QVERIFY(fx.pageSet()->exportDataFile(fx.path("out/show.js"), false, false));
        fx.pageSet()->exportFonts(QDir(fx.path("out")));
        const QString strRules = fx.pageSet()->getSystemFonts();
        // The closing quote and bracket belong to the search text; without them the regular name
        // would also match inside the bold and Mono rules.
        const int nRegular = strRules.indexOf("local('DejaVu Sans')");
        const int nBold = strRules.indexOf("local('DejaVu Sans Bold')");
        const int nMono = strRules.indexOf("local('DejaVu Sans Mono')");
        // indexOf gives -1 for a missing rule. With the first position at least 0 and each next
        // one larger, the check proves that all three exist as well as their order.
        QVERIFY(nRegular >= 0 && nBold > nRegular && nMono > nBold);
        QCOMPARE(m_pBoxes->count(), 0);
    }

    // Embedding stays off here. The export still succeeds and clears rules left from an earlier
    // run, so a later style sheet cannot pick up "stale", but it leaves an old font file where it
    // is.
    void withoutEmbeddingNothingIsTouched()
    {
        ExportFixture fx;
        QVERIFY(MurelTest::writeFile(fx.path("out/resources/old.woff"), "OLD"));
        fx.pageSet()->setSystemFonts("stale");
        QVERIFY(fx.pageSet()->exportFonts(QDir(fx.path("out"))));
        QCOMPARE(fx.pageSet()->getSystemFonts(), QString());
        QCOMPARE(listTree(fx.path("out")), QStringList{"resources/old.woff"});
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestResourceExport)
MUREL_TEST(TestFontExport)
#include "tst_resourceexport.moc"
