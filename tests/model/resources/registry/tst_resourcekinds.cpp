/*
 * Behaviour of the resource classes themselves: type names, extensions and dialog filters, hashed
 * and export file names, media formats, cloning, usage counts and the text of code files. Most
 * tests set up a resource by hand and check what its getters derive from type, name and file name.
 * The code text tests also need an MUResourceManager, because the folder for reading and writing
 * comes from it: the folder path is set, then the resource is added, and only then does its
 * content reach the disk. Those tests work in a temporary directory of their own.
 */
#include "testregistry.h"

#include "model/resources/mediaresource.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The tests share no state. Resources created with new are handed to a manager by addResource and
// never deleted here, while clones, which are not added, are held by unique_ptr.
class TestResourceKinds : public QObject
{
    Q_OBJECT
private slots:
    void typeNames_data();
    void typeNames();
    void extensions();
    void filters();
    void mediaFormat_data();
    void mediaFormat();
    void hashedNames();
    void exportName_data();
    void exportName();
    void mediaFiles();
    void mediaSize();
    void clones();
    void includeFlag();
    void codeText();
    void codeTextWriteResult();
    void readOnlyCodeFileIsRead();
    void dragAndKinds();
};

// The rows -1 and 9 lie just outside the named range 0 to 8 and must give an empty name, not read
// past the end of it.
void TestResourceKinds::typeNames_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strName");
    QTest::newRow("none") << -1 << QString();
    QTest::newRow("image") << 0 << "image";
    QTest::newRow("symbol") << 3 << "symbol";
    QTest::newRow("font") << 4 << "font";
    QTest::newRow("misc") << 8 << "misc";
    QTest::newRow("beyond") << 9 << QString();
}

void TestResourceKinds::typeNames()
{
    QFETCH(int, nType);
    QFETCH(QString, strName);
    MUResource resource;
    resource.setType(MUResource::ResourceType(nType));
    QCOMPARE(resource.getTypeName(), strName);
}

void TestResourceKinds::extensions()
{
    QVERIFY(MUResource::getSupportedExtensions(MUResource::ResourceMisc).isEmpty());
    // ResourceNone stands for "every type" here and returns one combined list. Its order is fixed,
    // from the first image extension to the symbol extension.
    const QStringList lsAll = MUResource::getSupportedExtensions(MUResource::ResourceNone);
    QCOMPARE(lsAll.size(), 20);
    QCOMPARE(lsAll.first(), QStringLiteral("png"));
    QCOMPARE(lsAll.last(), QStringLiteral("murelsym"));
    // Extensions known only from fonts stay out of the combined list. "svg" is not among them, as
    // it belongs to both fonts and images.
    for (const char *pFontOnly : {"ttf", "otf", "woff", "woff2", "eot"})
        QVERIFY2(!lsAll.contains(QLatin1String(pFontOnly)), pFontOnly);
    QVERIFY(MUResource::getSupportedExtensions(MUResource::ResourceFont).contains("svg"));
    QVERIFY(MUResource::getSupportedExtensions(MUResource::ResourceImage).contains("svg"));
    QCOMPARE(MUResource::getSupportedExtensions(MUResource::ResourceVideo),
             (QStringList{"mp4", "m4v", "webm", "ogv"}));
}

void TestResourceKinds::filters()
{
    // Fonts do have extensions, as extensions() shows, but no dialog filter. An empty string here
    // is intended and does not mean an unknown type.
    QVERIFY(MUResource::getExtensionFilterString(MUResource::ResourceFont).isEmpty());
    QVERIFY(MUResource::getExtensionFilterString(MUResource::ResourceMisc).isEmpty());
    const QString strAll = MUResource::getExtensionFilterString(MUResource::ResourceNone);
    // ";;" is the separator Qt file dialogs expect between filters. The general string opens with
    // *.*, whereas the code editor and HTML widget versions below open with just the extensions
    // they accept.
    QVERIFY(strAll.startsWith("All Files (*.*);;Image Files (*.png *.jpg *.jpeg *.bmp *.gif *.svg);;Audio Files"));
    QVERIFY(strAll.endsWith(";;Hypertext Markup Language Files (*.html);;Symbol Files (*.murelsym)"));
    QCOMPARE(MUResource::getExtensionFilterString4CodeEditor(MUResource::ResourceNone),
             QStringLiteral("All Files (*.js *.css *.html);;JavaScript Files (*.js);;"
                            "Cascade Style Sheets Files (*.css);;Hypertext Markup Language Files (*.html)"));
    QVERIFY(MUResource::getExtensionFilterString4CodeEditor(MUResource::ResourceImage).isEmpty());
    QCOMPARE(MUResource::getExtensionFilterString4HtmlWidget(MUResource::ResourceNone),
             QStringLiteral("All Files (*.svg *.html);;Image Files (*.svg);;"
                            "Hypertext Markup Language Files (*.html)"));
    // The same type gives a narrower filter than in the general dialog: of the six image
    // extensions only svg is left.
    QCOMPARE(MUResource::getExtensionFilterString4HtmlWidget(MUResource::ResourceImage),
             QStringLiteral("Image Files (*.svg)"));
    QVERIFY(MUResource::getExtensionFilterString4HtmlWidget(MUResource::ResourceJs).isEmpty());
}

// nFormat holds MediaResource::MediaFormat values, with -1 for a name without a known media
// extension. The path row makes sure that only the suffix counts.
void TestResourceKinds::mediaFormat_data()
{
    QTest::addColumn<QString>("strFile");
    QTest::addColumn<int>("nFormat");
    QTest::newRow("capitals") << "Clip.MP4" << 0;
    QTest::newRow("path") << "/a/b/sound.oga" << 9;
    QTest::newRow("wav") << "x.wav" << 7;
    QTest::newRow("no dot") << "clip" << -1;
    QTest::newRow("other") << "x.png" << -1;
}

void TestResourceKinds::mediaFormat()
{
    QFETCH(QString, strFile);
    QFETCH(int, nFormat);
    QCOMPARE(int(MediaResource::getMediaFormat(strFile)), nFormat);
    // Goes the way back from number to extension. "Clip.MP4" gives 0, and 0 gives "mp4", so the
    // suffix has to be lowered before the comparison.
    if (nFormat >= 0)
        QCOMPARE(MediaResource::getExtensionOfFormat(MediaResource::MediaFormat(nFormat)),
                 QFileInfo(strFile).suffix().toLower());
    // 10 is the first number after the last format, 9 for oga.
    QVERIFY(MediaResource::getExtensionOfFormat(MediaResource::MediaFormat(10)).isEmpty());
}

void TestResourceKinds::hashedNames()
{
    MUResource symbol;
    symbol.setType(MUResource::ResourceSymbol);
    symbol.setFileName("card.murelsym");
    // The hashed name is the MD5 of the full file name as 32 hex digits, then the extension, then
    // an underscore for symbols.
    QVERIFY(QRegularExpression("^[0-9a-f]{32}\\.murelsym_$").match(symbol.getHashedFileName()).hasMatch());
    QCOMPARE(symbol.getHashedFileName(), MUResource::md5Hex("card.murelsym") + ".murelsym_");

    MUResource image;
    image.setType(MUResource::ResourceImage);
    image.setFileName("card.murelsym");
    // Both resources use the same file name, so the sole difference is the type. The underscore
    // follows from the type and not from the .murelsym extension.
    QCOMPARE(image.getHashedFileName() + "_", symbol.getHashedFileName());

    // Media hashed names never carry the underscore, also per format.
    MediaResource media;
    media.setType(MUResource::ResourceVideo);
    media.setFileName("a.webm");
    QCOMPARE(media.getHashedFileName(MediaResource::FormatWebm), MUResource::md5Hex("a.webm") + ".webm");
}

void TestResourceKinds::exportName_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strFile");
    QTest::addColumn<QString>("strExport");
    QTest::newRow("suffix added") << "logo" << "logo_1.png" << "logo.png";
    QTest::newRow("same suffix keeps colon") << "a:b.png" << "x.png" << "a:b.png";
    QTest::newRow("cleaned") << "a:b" << "x.png" << "a_b.png";
    // Seven punctuation marks and a line break make eight characters, hence eight underscores
    // before the z.
    QTest::newRow("all eight") << "<>:\"|?*\nz" << "x.js" << "________z.js";
    // Display names come from project files: never a path in the output.
    QTest::newRow("slash same suffix") << "../../evil.png" << "x.png" << ".._.._evil.png";
    QTest::newRow("backslash") << "..\\up" << "x.png" << ".._up.png";
    // With no suffix to add, the name would stay ".." or empty, and neither can name a file. An
    // underscore in front solves both.
    QTest::newRow("dot dot") << ".." << "noext" << "_..";
    QTest::newRow("empty") << "" << "noext" << "_";
}

void TestResourceKinds::exportName()
{
    QFETCH(QString, strName);
    QFETCH(QString, strFile);
    QFETCH(QString, strExport);
    MUResource resource;
    resource.setType(MUResource::ResourceImage);
    resource.setName(strName);
    resource.setFileName(strFile);
    QCOMPARE(resource.getFileName4Export(), strExport);
}

void TestResourceKinds::mediaFiles()
{
    MediaResource media;
    media.setType(MUResource::ResourceVideo);
    media.setName("clip");
    media.setFileName("clip.webm");
    media.setFileName("clip.mp4");
    // Without an argument the name of the first format present is returned. That is mp4, format 0,
    // although webm, format 2, was set earlier.
    QCOMPARE(media.getFileName(), QStringLiteral("clip.mp4"));
    QCOMPARE(media.getFileNames(), (QStringList{"clip.mp4", "clip.webm"}));
    QCOMPARE(media.getExistedFormat(), (QList<int>{0, 2}));
    QCOMPARE(media.getHashedFileNames().size(), 2);
    // The display name "clip" has no suffix and takes it from the file name that getFileName()
    // returns.
    QCOMPARE(media.getFileName4Export(), QStringLiteral("clip.mp4"));

    media.setFileName("other.mp4"); // replaces the first mp4
    QCOMPARE(media.getFileName(MediaResource::FormatMp4), QStringLiteral("other.mp4"));

    // Removing a format must clear its plain and its hashed name together; a leftover in either
    // would still point to the old file.
    media.removeFormat(MediaResource::FormatMp4);
    QVERIFY(!media.hasFormat(MediaResource::FormatMp4));
    QVERIFY(media.getFileName(MediaResource::FormatMp4).isEmpty());
    QVERIFY(media.getHashedFileName(MediaResource::FormatMp4).isEmpty());
    QCOMPARE(media.getFileNames(), (QStringList{"clip.webm"}));
    QCOMPARE(media.getExistedFormat(), (QList<int>{2}));
}

// Both sides must be at least 1. This is stricter than QSize::isValid(), which accepts (0, 0).
void TestResourceKinds::mediaSize()
{
    MediaResource media;
    QVERIFY(!media.hasValidSize()); // (0, 0)
    media.setSize(QSize(-1, -1));
    QVERIFY(!media.hasValidSize());
    media.setSize(QSize(1, 0));
    QVERIFY(!media.hasValidSize());
    media.setSize(QSize(1, 1));
    QVERIFY(media.hasValidSize());
}

// A clone keeps uuid, name, type, file, size, deleted flag and manager, but starts with id -1 and
// no uses. Code that adds a clone therefore cannot rely on the uuid to tell it from its source.
void TestResourceKinds::clones()
{
    MUResourceManager manager(nullptr);
    auto *pImage = new MUResource();
    pImage->setType(MUResource::ResourceSymbol);
    pImage->setName("card");
    pImage->setFileName("card.murelsym");
    pImage->setDataSize(77);
    pImage->setDeleted(true);
    manager.addResource(pImage);
    // Raised before cloning so that the copy's count of 0 shows a reset and not merely an unused
    // source.
    pImage->increaseUsageCount();
    // The copy knows the manager but was not added to it, so the unique_ptr is its owner.
    std::unique_ptr<MUResource> pCopy(pImage->clone());
    QCOMPARE(pCopy->getUuid(), pImage->getUuid());
    QCOMPARE(pCopy->getName(), QStringLiteral("card"));
    QCOMPARE(pCopy->getType(), MUResource::ResourceSymbol);
    QCOMPARE(pCopy->getHashedFileName(), pImage->getHashedFileName());
    QCOMPARE(pCopy->getDataSize(), qint64(77));
    QVERIFY(pCopy->isDeleted());
    QCOMPARE(pCopy->getResourceManager(), &manager);
    QCOMPARE(pCopy->getId(), -1);
    QCOMPARE(pCopy->getUsageCount(), 0);

    MediaResource video;
    video.setType(MUResource::ResourceVideo);
    video.setFileName("a.webm");
    video.setSize(QSize(640, 480));
    std::unique_ptr<MUResource> pVideoCopy(video.clone());
    auto *pMediaCopy = dynamic_cast<MediaResource *>(pVideoCopy.get());
    QVERIFY(pMediaCopy);
    QVERIFY(!pMediaCopy->hasValidSize());
    // The size is the one media value that is not carried over: 640 x 480 comes back as (-1, -1),
    // while the file names per format are kept. Whoever needs the size must set it on the copy.
    QCOMPARE(pMediaCopy->getSize(), QSize(-1, -1));
    QCOMPARE(pMediaCopy->getFileName(MediaResource::FormatWebm), QStringLiteral("a.webm"));

    MUOtherResource css;
    css.setType(MUResource::ResourceCss);
    css.setResourceType(MUOtherResource::CssUrl);
    css.setIncludeResource(false);
    std::unique_ptr<MUResource> pCssCopy(css.clone());
    auto *pOtherCopy = dynamic_cast<MUOtherResource *>(pCssCopy.get());
    QVERIFY(pOtherCopy);
    QCOMPARE(pOtherCopy->getResourceType(), MUOtherResource::CssUrl);
    QVERIFY(!pOtherCopy->isIncludeResource());
    QCOMPARE(pOtherCopy->getOriginalChecksum(), css.getOriginalChecksum());

    // Destroyed through the base type: the record goes with the copy.
    MUFontResource font;
    font.setType(MUResource::ResourceFont);
    font.m_pGoogleFontInfo = new MUGoogleFontInfo();
    font.m_pGoogleFontInfo->setFamily("Lobster");
    std::unique_ptr<MUResource> pFontCopy(font.clone());
    auto *pFontResCopy = dynamic_cast<MUFontResource *>(pFontCopy.get());
    QVERIFY(pFontResCopy && pFontResCopy->m_pGoogleFontInfo);
    // Two fonts holding the same record would both delete it, so the clone needs its own. Changing
    // the source afterwards proves that the contents are separate too.
    QVERIFY(pFontResCopy->m_pGoogleFontInfo != font.m_pGoogleFontInfo);
    font.m_pGoogleFontInfo->setFamily("Changed");
    QCOMPARE(pFontResCopy->m_pGoogleFontInfo->getFamily(), QStringLiteral("Lobster"));
    MUFontResource plainFont;
    std::unique_ptr<MUResource> pPlainCopy(plainFont.clone());
    QVERIFY(!static_cast<MUFontResource *>(pPlainCopy.get())->m_pGoogleFontInfo);
}

// For scripts and style sheets, being included counts as one use on top of the ordinary ones. HTML
// resources take no part in this: clearing their flag has no effect and adds no use.
void TestResourceKinds::includeFlag()
{
    MUOtherResource html;
    html.setType(MUResource::ResourceHtml);
    html.setResourceType(MUOtherResource::HtmlFile);
    html.setIncludeResource(false);
    QVERIFY(html.isIncludeResource());
    QCOMPARE(html.getUsageCount(), 0);

    MUOtherResource js;
    js.setType(MUResource::ResourceJs);
    // Setting the type alone does not count the inclusion yet; that happens in setIncludeResource
    // or setResourceType.
    QCOMPARE(js.getUsageCount(), 0);
    js.setIncludeResource(true);
    QCOMPARE(js.getUsageCount(), 1);
    js.increaseUsageCount();
    js.increaseUsageCount();
    QCOMPARE(js.getUsageCount(), 3);
    js.setIncludeResource(false);
    // Clearing the flag drops the count from 3 straight to 0, not to 2, so ordinary uses are
    // forgotten as well.
    QCOMPARE(js.getUsageCount(), 0);
    QVERIFY(!js.isIncludeResource());

    // With the flag clear, setResourceType lowers only a count of exactly 1.
    js.increaseUsageCount();
    js.increaseUsageCount();
    // The count is 2 and stays so. One decrease brings it to 1, and the next setResourceType then
    // lowers it to 0.
    js.setResourceType(MUOtherResource::JsUrl);
    QCOMPARE(js.getUsageCount(), 2);
    js.decreaseUsageCount();
    js.setResourceType(MUOtherResource::JsFile);
    QCOMPARE(js.getUsageCount(), 0);

    MUOtherResource css;
    css.setType(MUResource::ResourceCss);
    css.setResourceType(MUOtherResource::CssFile); // included at construction
    QCOMPARE(css.getUsageCount(), 1);
}

// Follows the text of a code file through its life: no manager, registered but no file yet, copied
// from an original, changed, and read back. After that come two resources whose file name must not
// lead to any file access.
void TestResourceKinds::codeText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MUResourceManager manager(nullptr);
    // Only sets the path. The folder does not exist yet and is created when
    // updateOriginalResource() writes the first file.
    manager.setResourceFolderPath(dir.filePath("proj_res"));

    auto *pJs = new MUOtherResource();
    pJs->setType(MUResource::ResourceJs);
    pJs->setResourceType(MUOtherResource::JsFile);
    pJs->setFileName("main.js");
    // Without a manager the text is neither read nor written.
    pJs->setContent("lost");
    QVERIFY(pJs->getContent().isEmpty());
    manager.addResource(pJs);
    QVERIFY(!QFile::exists(dir.filePath("proj_res/main.js")));

    const QString strSource = dir.filePath("source.js");
    {
        QFile file(strSource);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("var a = 1;\nvar b = \"\xc3\xa9\";\n");
    }
    pJs->setOriginalResource(strSource);
    QCOMPARE(pJs->getOriginalResource(), strSource);
    QCOMPARE(pJs->getOriginalContent(), QString::fromUtf8("var a = 1;\nvar b = \"\xc3\xa9\";\n"));
    // Reading a missing file creates nothing; its empty text differs.
    QVERIFY(pJs->isModified());
    QVERIFY(!QFile::exists(dir.filePath("proj_res/main.js")));
    QVERIFY(pJs->updateOriginalResource());
    QVERIFY(QFile::exists(dir.filePath("proj_res/main.js")));
    QCOMPARE(pJs->getContent(), pJs->getOriginalContent());
    QVERIFY(!pJs->isModified());
    pJs->setContent("changed\n");
    QVERIFY(pJs->isModified());

    // A line is read up to a NUL byte.
    {
        QFile file(dir.filePath("proj_res/main.js"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length 11 is given because QByteArray would otherwise stop at the NUL. From the
        // first line "ab" is kept, and "cd" is lost along with its line break, which is why the
        // result is "abnext" and not two lines.
        file.write(QByteArray("ab\0cd\nnext\n", 11));
    }
    QCOMPARE(pJs->getContent(), QStringLiteral("abnext\n"));

    // A web address never reads a file of that name.
    auto *pUrl = new MUOtherResource();
    pUrl->setType(MUResource::ResourceJs);
    pUrl->setResourceType(MUOtherResource::JsUrl);
    // Deliberately the same name as pJs. If the address were treated as a file, setContent below
    // would overwrite main.js, and the last check on pJs would notice.
    pUrl->setFileName("main.js");
    manager.addResource(pUrl);
    QVERIFY(pUrl->getContent().isEmpty());
    pUrl->setContent("nothing");
    QCOMPARE(pJs->getContent(), QStringLiteral("abnext\n"));

    // A file name that leads out of the folder is neither read nor written.
    auto *pEvil = new MUOtherResource();
    pEvil->setType(MUResource::ResourceCss);
    pEvil->setResourceType(MUOtherResource::CssFile);
    // Seen from proj_res this is a file directly in the temporary directory. Its absence is
    // checked after the write and again after the read, since either could create it.
    pEvil->setFileName("../escape.css");
    manager.addResource(pEvil);
    pEvil->setContent("body{}");
    QVERIFY(!QFile::exists(dir.filePath("escape.css")));
    QVERIFY(pEvil->getContent().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("escape.css")));
}

// setContent returns true only if the text reached the file. Without a manager, with a failed
// commit or for a web address it returns false.
void TestResourceKinds::codeTextWriteResult()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.filePath("proj_res"));
    auto *pCss = new MUOtherResource();
    pCss->setType(MUResource::ResourceCss);
    pCss->setResourceType(MUOtherResource::CssFile);
    pCss->setFileName("site.css");
    QVERIFY(!pCss->setContent("a{}")); // no manager yet
    manager.addResource(pCss);
    QVERIFY(pCss->setContent("a{}"));
    QCOMPARE(pCss->getContent(), QStringLiteral("a{}"));

    // A write that cannot be committed reports it.
    QVERIFY(QFile::remove(dir.filePath("proj_res/site.css")));
    // A directory now has the name of the file, so the finished text cannot be put in its place.
    // The file has to be removed first, as mkpath cannot create a directory over it.
    QVERIFY(QDir().mkpath(dir.filePath("proj_res/site.css")));
    QVERIFY(!pCss->setContent("b{}"));

    auto *pUrl = new MUOtherResource();
    pUrl->setType(MUResource::ResourceCss);
    pUrl->setResourceType(MUOtherResource::CssUrl);
    pUrl->setFileName("https://cdn.example/x.css");
    manager.addResource(pUrl);
    QVERIFY(!pUrl->setContent("c{}"));
}

// getContent must open the file for reading only. Asking for write access as well would fail on a
// protected file and give an empty text.
void TestResourceKinds::readOnlyCodeFileIsRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.filePath("proj_res"));
    auto *pJs = new MUOtherResource();
    pJs->setType(MUResource::ResourceJs);
    pJs->setResourceType(MUOtherResource::JsFile);
    pJs->setFileName("lib.js");
    manager.addResource(pJs);
    QVERIFY(pJs->setContent("var x;\n"));
    const QString strPath = dir.filePath("proj_res/lib.js");
    QVERIFY(QFile::setPermissions(strPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Permissions do not stop the superuser; the immutable flag does.
    bool bImmutable = false;
    // If the file can still be opened for writing, the test runs with rights that ignore
    // permissions, so chattr is tried. execute() returns a negative value when the program is
    // missing, which leaves bImmutable false.
    if (QFile(strPath).open(QIODevice::ReadWrite))
        bImmutable = QProcess::execute("chattr", {"+i", strPath}) == 0;
    // Tests the real state instead of trusting the steps above; the outcome decides below between
    // checking and skipping.
    const bool bWritable = QFile(strPath).open(QIODevice::ReadWrite);
    // The text is fetched while the file is protected but compared only at the end. A failing
    // QCOMPARE returns at once and would leave the immutable flag set, so the temporary directory
    // could not be removed.
    const QString strText = pJs->getContent();
    if (bImmutable)
        QProcess::execute("chattr", {"-i", strPath});
    QFile::setPermissions(strPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (bWritable)
        QSKIP("cannot make a file read-only here");
    QCOMPARE(strText, QStringLiteral("var x;\n"));
}

void TestResourceKinds::dragAndKinds()
{
    MUResource misc;
    misc.setType(MUResource::ResourceMisc);
    QVERIFY(!misc.acceptDrag());
    MUResource image;
    image.setType(MUResource::ResourceImage);
    QVERIFY(image.acceptDrag());
    MUFontResource font;
    font.setType(MUResource::ResourceFont);
    QVERIFY(!font.acceptDrag());
    MUOtherResource other;
    other.setType(MUResource::ResourceHtml);
    // The HTML type alone is not enough; the resource accepts dragging only once its kind is
    // HtmlFile.
    QVERIFY(!other.acceptDrag());
    other.setResourceType(MUOtherResource::HtmlFile);
    QVERIFY(other.acceptDrag());
    // Web addresses are exported as they are.
    other.setType(MUResource::ResourceJs);
    other.setResourceType(MUOtherResource::JsUrl);
    other.setName("lib");
    other.setFileName("https://cdn.example.org/lib.js?v=1");
    // Neither the name "lib" nor the cleaning of characters applies: the colon, slashes and
    // question mark must survive, or the address would no longer work.
    QCOMPARE(other.getFileName4Export(), QStringLiteral("https://cdn.example.org/lib.js?v=1"));

    QCOMPARE(MUOtherResource::getFileType("A.JS"), MUOtherResource::JsFile);
    QCOMPARE(MUOtherResource::getFileType("a.css"), MUOtherResource::CssFile);
    // This lookup knows only js and css, in either case of letters. HTML has no entry in either
    // direction: "a.html" gives OtherNone, and HtmlFile gives no extension.
    QCOMPARE(MUOtherResource::getFileType("a.html"), MUOtherResource::OtherNone);
    QCOMPARE(MUOtherResource::getExtensionOfType(MUOtherResource::JsFile), QStringLiteral("js"));
    QCOMPARE(MUOtherResource::getExtensionOfType(MUOtherResource::CssFile), QStringLiteral("css"));
    QVERIFY(MUOtherResource::getExtensionOfType(MUOtherResource::HtmlFile).isEmpty());
    QVERIFY(MUOtherResource::getExtensionOfType(MUOtherResource::JsUrl).isEmpty());
}

MUREL_TEST(TestResourceKinds)
#include "tst_resourcekinds.moc"
