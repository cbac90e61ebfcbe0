/*
 * Checks how a resource manager hands out ids, finds resources, keeps the include order of scripts
 * and style sheets, turns names into addresses and paths, and registers fonts. Two helpers fill a
 * resource and then hand it to a manager that belongs to the running test, so no resources carry
 * over from one test to the next. Deleted resources are flagged rather than removed, and much of
 * the checking is about which queries still see them. File paths depend on the resource folder,
 * which has to be set before a path is asked for.
 */
#include "testregistry.h"

#include "model/document/musymbol.h"
#include "model/util/iutils.h"
#include "model/resources/mediaresource.h"
#include "model/resources/mufontresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Fills in type, name, file name and deleted flag before addResource, so the manager is handed a
// finished resource. The callers use the returned pointer to compare and change the resource and
// do not delete it.
MUResource *addPlain(MUResourceManager &manager, MUResource::ResourceType nType, const QString &strName,
                     const QString &strFile, bool bDeleted = false)
{
    auto *pResource = new MUResource();
    pResource->setType(nType);
    pResource->setName(strName);
    pResource->setFileName(strFile);
    pResource->setDeleted(bDeleted);
    manager.addResource(pResource);
    return pResource;
}

// A code resource carries two types that have to agree: the general one and the script or style
// kind. Anything but ResourceJs is treated as a style sheet here, so pass ResourceJs or
// ResourceCss. The file name follows from the name: "a" as ResourceJs becomes "a.js", "style" as
// ResourceCss becomes "style.css".
MUOtherResource *addCode(MUResourceManager &manager, MUResource::ResourceType nType, const QString &strName,
                         bool bDeleted = false)
{
    auto *pResource = new MUOtherResource();
    pResource->setType(nType);
    pResource->setResourceType(nType == MUResource::ResourceJs ? MUOtherResource::JsFile : MUOtherResource::CssFile);
    pResource->setName(strName);
    pResource->setFileName(strName + (nType == MUResource::ResourceJs ? ".js" : ".css"));
    pResource->setDeleted(bDeleted);
    manager.addResource(pResource);
    return pResource;
}

} // namespace

// QtTest runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// with the same name before the suffix.
class TestResourceManager : public QObject
{
    Q_OBJECT
private slots:
    void ids();
    void duplicateIds();
    void lookups();
    void validNames_data();
    void validNames();
    void validNameBySuffix();
    void byType();
    void symbolsFoundFromTheirResources();
    void includeOrder();
    void addresses();
    void usageCounts();
    void path4Export_data();
    void path4Export();
    void containedPaths();
    void applicationFonts();
};

// A resource without an id gets one more than the largest id in use, and gaps are not filled: with
// 1, 7 and 3 registered the next id is 8, not 2.
void TestResourceManager::ids()
{
    MUResourceManager manager(nullptr);
    MUResource *pFirst = addPlain(manager, MUResource::ResourceImage, "a", "a.png");
    QCOMPARE(pFirst->getId(), 1);
    QCOMPARE(pFirst->getResourceManager(), &manager);
    // An id set before registration is kept as it is, even when it jumps ahead of the ids given
    // out so far.
    auto *pRead = new MUResource();
    pRead->setId(7);
    manager.addResource(pRead);
    auto *pOld = new MUResource();
    // 3 arrives after 7 and must not pull the next id down to 4, which would run into 7 later on.
    pOld->setId(3);
    manager.addResource(pOld);
    MUResource *pNew = addPlain(manager, MUResource::ResourceImage, "b", "b.png");
    QCOMPARE(pNew->getId(), 8);
    // The keys come in ascending order although 7 was registered before 3.
    QCOMPARE(manager.getIdResourceMap().keys(), (QList<int>{1, 3, 7, 8}));

    // Registering a resource again changes nothing.
    manager.addResource(pNew);
    QCOMPARE(manager.getIdResourceMap().size(), 4);
    QCOMPARE(pNew->getId(), 8);

    // A clone carries the manager pointer but is a resource of its own.
    MUResource *pCopy = pNew->clone();
    // The manager pointer alone cannot serve as the sign that a resource is already registered:
    // the clone has it too, yet must be entered and get 9, the id after 8.
    manager.addResource(pCopy);
    QCOMPARE(pCopy->getId(), 9);
    QCOMPARE(manager.findResourceById(9), pCopy);
}

void TestResourceManager::duplicateIds()
{
    // A project file that repeats an id must not lose the first resource.
    MUResourceManager manager(nullptr);
    auto *pFirst = new MUResource();
    pFirst->setId(4);
    manager.addResource(pFirst);
    auto *pSecond = new MUResource();
    pSecond->setId(4);
    // The id 4 is taken, so the newcomer is renumbered to 5 and the resource registered first
    // stays reachable under 4.
    manager.addResource(pSecond);
    QCOMPARE(manager.findResourceById(4), pFirst);
    QCOMPARE(pSecond->getId(), 5);
    QCOMPARE(manager.findResourceById(5), pSecond);
    // The largest id leaves no room for a next one.
    auto *pHuge = new MUResource();
    // Keeping INT_MAX would make "largest id plus one" overflow at the next registration, so the
    // id is replaced by the next regular one, 6 after 4 and 5.
    pHuge->setId(INT_MAX);
    manager.addResource(pHuge);
    QCOMPARE(pHuge->getId(), 6);
    QCOMPARE(manager.getIdResourceMap().size(), 3);
}

// Lookups by name and file name pass over deleted resources, while those by id and uuid still
// return them, so a deleted resource can be reached again through its identity.
void TestResourceManager::lookups()
{
    MUResourceManager manager(nullptr);
    // The deleted resource is registered first and shares name and file name with the live one, so
    // a search that ignored the flag would stop at the wrong resource.
    MUResource *pDead = addPlain(manager, MUResource::ResourceImage, "logo", "logo.png", true);
    MUResource *pLive = addPlain(manager, MUResource::ResourceImage, "logo", "logo.png");
    QCOMPARE(manager.findResourceByName("logo"), pLive);
    QCOMPARE(manager.findResourceByFileName("logo.png"), pLive);
    QCOMPARE(manager.findResourceById(pDead->getId()), pDead);
    QCOMPARE(manager.findResourceByUuid(pDead->getUuid()), pDead);
    // Names are compared with case: "LOGO" does not find "logo".
    QVERIFY(!manager.findResourceByName("LOGO"));
    QVERIFY(!manager.findResourceByUuid(QUuid::createUuid()));
    QVERIFY(!manager.findResourceById(99));
    // With both resources deleted, the name and the file name lead nowhere.
    pLive->setDeleted(true);
    QVERIFY(!manager.findResourceByName("logo"));
    QVERIFY(!manager.findResourceByFileName("logo.png"));
    // A uuid shared by a copy: the first in id order.
    MUResource *pCopy = pDead->clone();
    // pDead has id 1, pLive 2 and the copy 3. The uuid search therefore has to return the resource
    // with id 1, deleted or not.
    manager.addResource(pCopy);
    QCOMPARE(manager.findResourceByUuid(pDead->getUuid()), pDead);
}

// nTaken says how many names are occupied before the question is asked: the cleaned name itself,
// then the numbered ones from _1 upwards.
void TestResourceManager::validNames_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<int>("nTaken");
    QTest::addColumn<QString>("strValid");
    QTest::newRow("cleaned") << "a/b:c" << 0 << "a_b_c";
    // Nine characters that cannot stand in a name give nine underscores; they are replaced one for
    // one, not merged or dropped.
    QTest::newRow("all nine") << "/\\:*?\"<>|" << 0 << "_________";
    QTest::newRow("taken once") << "a/b:c" << 1 << "a_b_c_1";
    QTest::newRow("taken twice") << "a/b:c" << 2 << "a_b_c_2";
    // "a" and "a_1" to "a_11" are taken, so the counter has to go on past one digit.
    QTest::newRow("taken twelve times") << "a" << 12 << "a_12";
}

void TestResourceManager::validNames()
{
    QFETCH(QString, strName);
    QFETCH(int, nTaken);
    QFETCH(QString, strValid);
    MUResourceManager manager(nullptr);
    // addPlain stores a name unchanged, so the occupied names have to be in cleaned form. With
    // "a/b:c" stored as it is, "a_b_c" would still be free and there would be no clash to resolve.
    const QString strBase = IUtils::convert2ValidResourceName(strName);
    // For nTaken = 2 the loop occupies "a_b_c" and "a_b_c_1", which leaves "a_b_c_2" as the first
    // free name.
    for (int n = 0; n < nTaken; ++n)
        addPlain(manager, MUResource::ResourceImage, n == 0 ? strBase : QString("%1_%2").arg(strBase).arg(n),
                 QString("f%1.png").arg(n));
    // Without a resource there is no file suffix to tell the names apart, so a clash is settled by
    // a number.
    QCOMPARE(manager.getValidResourceName(strName, nullptr), strValid);
}

// Given a resource, the manager can settle a clash with the suffix of its file before it turns to
// numbers. The names are expected in that order of preference.
void TestResourceManager::validNameBySuffix()
{
    MUResourceManager manager(nullptr);
    addPlain(manager, MUResource::ResourceImage, "logo", "logo.svg");

    // This resource is not registered; it just supplies the type and file name for the question,
    // so it occupies no name itself.
    MUResource png;
    png.setType(MUResource::ResourceImage);
    png.setFileName("logo.png");
    // "logo" belongs to an svg file, so the png can be told apart by its suffix and becomes
    // "logo.png".
    QCOMPARE(manager.getValidResourceName("logo", &png), QStringLiteral("logo.png"));

    MUResource svg;
    svg.setType(MUResource::ResourceImage);
    svg.setFileName("logo_1.svg");
    // Both files end in svg here, so the suffix would not tell them apart and the result is the
    // numbered "logo_1".
    QCOMPARE(manager.getValidResourceName("logo", &svg), QStringLiteral("logo_1"));

    // When the name with the suffix is taken as well, a number is used.
    MUResource *pTaken = addPlain(manager, MUResource::ResourceImage, "logo.png", "other.png");
    QCOMPARE(manager.getValidResourceName("logo", &png), QStringLiteral("logo_1"));
    pTaken->setDeleted(true);

    // A resource does not clash with its own name.
    MUResource *pOwn = manager.findResourceByName("logo");
    QCOMPARE(manager.getValidResourceName("logo", pOwn), QStringLiteral("logo"));

    // Deleted resources do not hold on to their names.
    pOwn->setDeleted(true);
    QCOMPARE(manager.getValidResourceName("logo", &svg), QStringLiteral("logo"));
}

// The link between a resource and its symbol has to work in both directions, and a symbol that was
// not registered must give null.
void TestResourceManager::symbolsFoundFromTheirResources()
{
    MUResourceManager manager(nullptr);
    QList<QPair<MUResource *, MUSymbol *>> lsPairs;
    // Five pairs are registered before the first lookup, so an answer that is simply the first or
    // the last pair would fail.
    for (int i = 0; i < 5; ++i) {
        auto *pResource = new MUResource;
        pResource->setType(MUResource::ResourceSymbol);
        pResource->setFileName(QStringLiteral("s%1.murelsym").arg(i));
        auto *pSymbol = new MUSymbol;
        QVERIFY(manager.addResource(pResource, pSymbol));
        lsPairs.append({pResource, pSymbol});
    }
    for (const auto &pair : qAsConst(lsPairs)) {
        QCOMPARE(manager.getSymbolForResource(pair.first), pair.second);
        QCOMPARE(manager.getResourceForSymbol(pair.second), pair.first);
    }
    // This symbol exists but was not handed to the manager, which is a different case from the
    // null pointer below.
    MUSymbol other;
    QVERIFY(!manager.getResourceForSymbol(&other));
    QVERIFY(!manager.getResourceForSymbol(nullptr));
}

// The second argument asks for deleted resources to be left out. That holds for images, but
// scripts come from the ordered include list, which keeps deleted entries in their places.
void TestResourceManager::byType()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addPlain(manager, MUResource::ResourceImage, "i1", "i1.png");
    MUResource *pDeadImage = addPlain(manager, MUResource::ResourceImage, "i2", "i2.png", true);
    MUOtherResource *pJsA = addCode(manager, MUResource::ResourceJs, "a");
    MUOtherResource *pJsDead = addCode(manager, MUResource::ResourceJs, "dead", true);
    MUOtherResource *pCss = addCode(manager, MUResource::ResourceCss, "style");
    // A resource of a type that is not queried below; it would show up if the filter by type let
    // others through.
    addPlain(manager, MUResource::ResourceMisc, "m", "m.bin");

    QCOMPARE(manager.getResourcesByType(MUResource::ResourceImage, true), (QList<MUResource *>{pImage}));
    QCOMPARE(manager.getResourcesByType(MUResource::ResourceImage, false),
             (QList<MUResource *>{pImage, pDeadImage}));
    // The deleted script is listed although the flag is true. Code that must not use deleted
    // scripts has to check the flag on the resource itself.
    QCOMPARE(manager.getResourcesByType(MUResource::ResourceJs, true), (QList<MUResource *>{pJsA, pJsDead}));
    QCOMPARE(manager.getResourcesByType(MUResource::ResourceCss, true), (QList<MUResource *>{pCss}));
    // A type without resources gives an empty list.
    QVERIFY(manager.getResourcesByType(MUResource::ResourceAudio, false).isEmpty());
    QCOMPARE(manager.getOrderedJsResources(), (QList<MUResource *>{pJsA, pJsDead}));
    // The returned list is a copy: changing it leaves the order alone.
    QList<MUResource *> lsCopy = manager.getResourcesByType(MUResource::ResourceJs, false);
    lsCopy.clear();
    QCOMPARE(manager.getOrderedJsResources().size(), 2);
}

// Scripts and style sheets have separate orders, each counted from 0. Moving a resource changes
// its index within its own list and shifts the neighbours.
void TestResourceManager::includeOrder()
{
    MUResourceManager manager(nullptr);
    MUOtherResource *pA = addCode(manager, MUResource::ResourceJs, "a");
    MUOtherResource *pB = addCode(manager, MUResource::ResourceJs, "b");
    MUOtherResource *pC = addCode(manager, MUResource::ResourceJs, "c");
    MUOtherResource *pS = addCode(manager, MUResource::ResourceCss, "s");
    MUResource *pImage = addPlain(manager, MUResource::ResourceImage, "i", "i.png");
    QCOMPARE(manager.getJsCssResourceOrder(pC), 2);
    // The style sheet was added fourth but is the first of its kind, so its index is 0. Resources
    // of other types and null have no place and give -1.
    QCOMPARE(manager.getJsCssResourceOrder(pS), 0);
    QCOMPARE(manager.getJsCssResourceOrder(pImage), -1);
    QCOMPARE(manager.getJsCssResourceOrder(nullptr), -1);

    // The index is the place the resource has after the move. From a, b, c, moving c to 0 gives c,
    // a, b; moving it to 2 then gives a, b, c again.
    QVERIFY(manager.setJsCssResourceOrder(pC, 0));
    QCOMPARE(manager.getOrderedJsResources(), (QList<MUResource *>{pC, pA, pB}));
    QVERIFY(manager.setJsCssResourceOrder(pC, 2));
    QCOMPARE(manager.getOrderedJsResources(), (QList<MUResource *>{pA, pB, pC}));
    QVERIFY(manager.setJsCssResourceOrder(pB, 1)); // its own place
    QCOMPARE(manager.getOrderedJsResources(), (QList<MUResource *>{pA, pB, pC}));
    // With three scripts the valid places are 0 to 2. The list size itself, 3, is refused and not
    // taken as "append".
    QVERIFY(!manager.setJsCssResourceOrder(pA, 3));
    QVERIFY(!manager.setJsCssResourceOrder(pA, -1));
    QVERIFY(!manager.setJsCssResourceOrder(pImage, 0));
    QVERIFY(!manager.setJsCssResourceOrder(nullptr, 0));
    MUOtherResource stranger;
    // The right type is not enough: a script that is not in the order list cannot be moved.
    stranger.setType(MUResource::ResourceJs);
    QVERIFY(!manager.setJsCssResourceOrder(&stranger, 0));
    // Five refused calls must have left the order as it was.
    QCOMPARE(manager.getOrderedJsResources(), (QList<MUResource *>{pA, pB, pC}));

    // Deleting keeps the id and the place, so that undo restores both.
    pB->setDeleted(true);
    QCOMPARE(manager.getJsCssResourceOrder(pB), 1);
    QCOMPARE(manager.findResourceById(pB->getId()), pB);
    pB->setDeleted(false);
    QCOMPARE(manager.getOrderedJsResources(), (QList<MUResource *>{pA, pB, pC}));
}

void TestResourceManager::addresses()
{
    MUResourceManager manager(nullptr);
    // Null gives the bare scheme, so the result is not an empty string even when there is no
    // resource.
    QCOMPARE(MUResourceManager::getUrlResource(nullptr), QStringLiteral("resource://"));
    MUResource *pLogo = addPlain(manager, MUResource::ResourceImage, "logo", "logo_1.png");
    const QString strUrl = MUResourceManager::getUrlResource(pLogo);
    QCOMPARE(strUrl, QStringLiteral("resource://logo.png"));
    QCOMPARE(manager.getResourceFromUrl(strUrl), pLogo);
    QVERIFY(MUResourceManager::isUrlResource("RESOURCE://logo.png"));
    // Recognising the scheme ignores case, but the lookup does not. A true from isUrlResource is
    // therefore no promise that getResourceFromUrl returns a resource.
    QVERIFY(!manager.getResourceFromUrl("RESOURCE://logo.png"));
    QVERIFY(!MUResourceManager::isUrlResource("logo_1.png"));
    QVERIFY(!manager.getResourceFromUrl("logo_1.png"));
    // The stored file name is no substitute for the name, even behind the right scheme.
    QVERIFY(!manager.getResourceFromUrl("resource://logo_1.png"));

    // Still found after a rename; a deleted resource is not.
    pLogo->setName("brand");
    // The address is built afresh from the new name, so building and resolving have to follow the
    // same rule for the round trip to succeed.
    QCOMPARE(manager.getResourceFromUrl(MUResourceManager::getUrlResource(pLogo)), pLogo);
    pLogo->setDeleted(true);
    QVERIFY(!manager.getResourceFromUrl(MUResourceManager::getUrlResource(pLogo)));
}

// The usage count is a plain signed counter: two increases and a decrease give 1, two more
// decreases give -1. Keeping the calls paired is up to the callers.
void TestResourceManager::usageCounts()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addPlain(manager, MUResource::ResourceImage, "i", "i.png");
    pImage->increaseUsageCount();
    pImage->increaseUsageCount();
    pImage->decreaseUsageCount();
    QCOMPARE(pImage->getUsageCount(), 1);
    pImage->decreaseUsageCount();
    pImage->decreaseUsageCount(); // no bounds
    QCOMPARE(pImage->getUsageCount(), -1);
    // Deleting does not touch the count.
    pImage->setDeleted(true);
    QCOMPARE(pImage->getUsageCount(), -1);
}

// The result is a relative path with forward slashes. Empty parts and parts made up of one, two or
// three dots are dropped, and an absolute path gives an empty string.
void TestResourceManager::path4Export_data()
{
    QTest::addColumn<QString>("strPath");
    QTest::addColumn<QString>("strResult");
    QTest::newRow("three dots") << "..." << "";
    QTest::newRow("dots between") << "a/.../b" << "a/b";
    QTest::newRow("separators") << "a//b/" << "a/b";
    QTest::newRow("backslashes") << "a\\b\\c" << "a/b/c";
    // The ".." parts are removed, not resolved, so the rest stays below the export folder:
    // "../../etc" becomes "etc".
    QTest::newRow("dot dot") << "../../etc" << "etc";
    QTest::newRow("dot") << "./res/./img" << "res/img";
    // A part is dropped when it is nothing but dots; "v1.2" and "..a" contain other characters and
    // stay.
    QTest::newRow("dotted names stay") << "v1.2/..a" << "v1.2/..a";
    // An absolute path is refused as a whole and not shortened to "etc/passwd". The next two rows
    // expect the same for a backslash start and a drive letter.
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("absolute backslash") << "\\\\server\\share" << "";
    QTest::newRow("drive") << "C:\\out" << "";
    QTest::newRow("plain") << "resources" << "resources";
}

void TestResourceManager::path4Export()
{
    QFETCH(QString, strPath);
    QFETCH(QString, strResult);
    QCOMPARE(MUResourceManager::getPath4Export(strPath), strResult);
}

// File paths are given out just for plain names inside the resource folder. An empty string means
// "no path", so callers have to check for it before they open or write a file.
void TestResourceManager::containedPaths()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MUResourceManager manager(nullptr);
    // Before a folder is set there is no base, so both the folder path and the file path are
    // empty.
    QVERIFY(manager.getTempPath().isEmpty());
    MUResource *pImage = addPlain(manager, MUResource::ResourceImage, "i", "i.png");
    QVERIFY(manager.getAbsTempFilename(pImage, false).isEmpty());

    const QString strFolder = dir.filePath("p_res");
    manager.setResourceFolderPath(strFolder);
    // The folder was passed without a trailing slash and comes back with one, so file names can be
    // appended directly. Setting the path has also created the folder, as the next check shows.
    QCOMPARE(manager.getTempPath(), strFolder + "/");
    QVERIFY(QFileInfo(strFolder).isDir());
    QCOMPARE(manager.getAbsTempFilename(pImage, false), strFolder + "/i.png");

    // A path that climbs out, an absolute one, a bare "..", an empty name, a backslash and a
    // subfolder are refused alike; "sub/x.png" would stay inside the folder but is no plain file
    // name.
    for (const QString &strBad : {QString("../x.png"), QString("/etc/passwd"), QString(".."), QString(""),
                                  QString("a\\b.png"), QString("sub/x.png")}) {
        pImage->setFileName(strBad);
        QVERIFY2(manager.getAbsTempFilename(pImage, false).isEmpty(), qPrintable(strBad));
    }
    // A link in the folder that points outside it does not lead out.
    QVERIFY(QFile::link(dir.path(), strFolder + "/up"));
    // "up" is a harmless name by its spelling, so a check of the text alone would accept it. The
    // link target has to be resolved to see that it leads to the parent folder.
    pImage->setFileName("up");
    QVERIFY(manager.getAbsTempFilename(pImage, false).isEmpty());

    auto *pVideo = new MediaResource();
    pVideo->setType(MUResource::ResourceVideo);
    pVideo->setFileName("v.webm");
    // For a media resource a second file name with another suffix adds a format and does not
    // replace the first, so both v.webm and v.mp4 are known afterwards.
    pVideo->setFileName("v.mp4");
    manager.addResource(pVideo);
    // Without a requested format the mp4 comes first, although the webm was set before it. The
    // list of file names below has the same order.
    QCOMPARE(manager.getAbsTempFilename(pVideo, false), strFolder + "/v.mp4");
    QCOMPARE(manager.getAbsTempFilename(pVideo, MediaResource::FormatWebm), strFolder + "/v.webm");
    QCOMPARE(manager.getAbsTempFilenames(pVideo), (QStringList{strFolder + "/v.mp4", strFolder + "/v.webm"}));
    pVideo->removeFormat(MediaResource::FormatMp4);
    // With the mp4 format gone, the default falls back to the one that remains.
    QCOMPARE(manager.getAbsTempFilename(pVideo, false), strFolder + "/v.webm");
}

// Qt keeps application fonts in one database for the whole process. Two managers live side by side
// here to show that registering, registering again and closing touch a manager's own fonts alone.
void TestResourceManager::applicationFonts()
{
    const QString strFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(strFontFile))
        QSKIP("fonts-dejavu-core is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Builds a manager with one usable font. The folder has to be set first because the copy goes
    // to getTempPath, and the caller takes over the returned manager.
    auto makeManager = [&](const QString &strName) {
        auto *pManager = new MUResourceManager(nullptr);
        pManager->setResourceFolderPath(dir.filePath(strName));
        QFile::copy(strFontFile, pManager->getTempPath() + "font.ttf");
        auto *pFont = new MUFontResource();
        pFont->setType(MUResource::ResourceFont);
        pFont->setFileName("font.ttf");
        pManager->addResource(pFont);
        return pManager;
    };
    std::unique_ptr<MUResourceManager> pFirst(makeManager("a_res"));
    std::unique_ptr<MUResourceManager> pSecond(makeManager("b_res"));
    // A deleted font and one whose file lies outside are not registered.
    auto *pDeleted = new MUFontResource();
    pDeleted->setType(MUResource::ResourceFont);
    pDeleted->setFileName("font.ttf");
    pDeleted->setDeleted(true);
    pFirst->addResource(pDeleted);
    auto *pOutside = new MUFontResource();
    pOutside->setType(MUResource::ResourceFont);
    // This path leads to a real font, the copy in the second manager's folder. It is left out
    // because of where it lies, not because the file is missing.
    pOutside->setFileName("../b_res/font.ttf");
    pFirst->addResource(pOutside);

    QStringList lsStatus;
    QCOMPARE(pFirst->regApplicationFonts([&](const QString &strText) { lsStatus << strText; }), 1);
    // The total of 2 counts the usable font and the one outside the folder, but not the deleted
    // one. The outside font gets no message of its own, and the closing empty text clears the
    // status.
    QCOMPARE(lsStatus, (QStringList{"Adding Google fonts 1/2", QString()}));
    // The status callback is optional.
    QCOMPARE(pSecond->regApplicationFonts(), 1);
    const QList<int> lsFirstIds = pFirst->getApplicationFontIds();
    const QList<int> lsSecondIds = pSecond->getApplicationFontIds();
    QCOMPARE(lsFirstIds.size(), 1);
    QCOMPARE(lsSecondIds.size(), 1);

    // Registering again replaces only this document's fonts (Qt may hand
    // the freed id out again).
    QCOMPARE(pFirst->regApplicationFonts(), 1);
    QCOMPARE(pFirst->getApplicationFontIds().size(), 1);
    QCOMPARE(pSecond->getApplicationFontIds(), lsSecondIds);
    QVERIFY(!QFontDatabase::applicationFontFamilies(lsSecondIds.first()).isEmpty());
    // The id is read again because the second registration may have given a new one; the value
    // from lsFirstIds can be stale.
    const int nFirstNow = pFirst->getApplicationFontIds().value(0, -1);
    QVERIFY(!QFontDatabase::applicationFontFamilies(nFirstNow).isEmpty());

    // Closing one document drops its fonts, not the other's.
    pFirst.reset();
    QVERIFY(QFontDatabase::applicationFontFamilies(nFirstNow).isEmpty());
    QVERIFY(!QFontDatabase::applicationFontFamilies(lsSecondIds.first()).isEmpty());
}

MUREL_TEST(TestResourceManager)
#include "tst_resourcemanager.moc"
