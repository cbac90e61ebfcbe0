/*
 * Checks how application fonts are registered with Qt, and who may remove them. UserFontsManager
 * is a single instance that records the ids it hands out, while MUApplicationFonts ties ids to an
 * owning QObject and drops them on request, on registering again or when the owner dies. The tests
 * load the installed DejaVu Sans from its file or as bytes, then ask QFontDatabase which ids are
 * still live. Registered fonts belong to the whole process, so the tests compare with earlier
 * counts or look at particular ids.
 */
#include "testregistry.h"

#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/userfontsmanager.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString dejaVuFile()
{
    return muFindInstalledFontFile("DejaVu Sans", false, false);
}

// The font file at strPath, read below its own folder.
MUApplicationFontFile fontAt(const QString& strPath, MUGoogleFontInfo* pInfo = nullptr)
{
    return {strPath, pInfo, QFileInfo(strPath).absolutePath()};
}

// Gives empty bytes if the file can't be opened; the tests then stop at their check for an id of
// at least 0.
QByteArray dejaVuBytes()
{
    QFile file(dejaVuFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Qt returns an empty family list for an id that is not loaded, which serves here as the test for
// a live id.
bool isRegistered(int nId)
{
    return !QFontDatabase::applicationFontFamilies(nId).isEmpty();
}

// Qt hands freed ids out again, so count the live application fonts.
int registeredCount()
{
    int nCount = 0;
    // Looks at ids 0 to 499; a font with a higher id would not be counted.
    for (int nId = 0; nId < 500; ++nId)
        nCount += isRegistered(nId) ? 1 : 0;
    return nCount;
}

} // namespace

class TestApplicationFonts : public QObject
{
    Q_OBJECT
private slots:
    void singleInstance();
    void registerFontRecordsIds();
    void ownersRemoveOnlyTheirFonts();
    void registerOwnerFontsReportsStatus();
    void registerOwnerFontsWithoutFiles();
};

void TestApplicationFonts::singleInstance()
{
    UserFontsManager* pFirst = UserFontsManager::getInstance();
    QVERIFY(pFirst);
    QCOMPARE(UserFontsManager::getInstance(), pFirst);
}

void TestApplicationFonts::registerFontRecordsIds()
{
    UserFontsManager* pMan = UserFontsManager::getInstance();
    const int nBefore = UserFontsManager::getfontIds().size();
    QTemporaryDir dir;
    QFile notFont(dir.filePath("notes.txt"));
    QVERIFY(notFont.open(QIODevice::WriteOnly));
    notFont.write("just some text");
    notFont.close();
    QCOMPARE(pMan->registerFont(notFont.fileName()), -1);
    const int nId = pMan->registerFont(dejaVuBytes());
    QVERIFY(nId >= 0);
    const int nPathId = pMan->registerFont(dejaVuFile());
    QVERIFY(nPathId >= 0);
    // The id list outlives a single test, so only the part added since nBefore is compared. The
    // failed text file is recorded too, as -1.
    QCOMPARE(UserFontsManager::getfontIds().mid(nBefore), QList<int>({-1, nId, nPathId}));
    QVERIFY(QFontDatabase::applicationFontFamilies(nId).contains("DejaVu Sans"));
}

void TestApplicationFonts::ownersRemoveOnlyTheirFonts()
{
    const QByteArray baFont = dejaVuBytes();
    const int nUserId = UserFontsManager::getInstance()->registerFont(baFont);
    QVERIFY(nUserId >= 0);
    QObject ownerA;
    // Held by pointer so that this owner can be destroyed in the middle of the test.
    auto pOwnerB = std::make_unique<QObject>();
    const int nA = MUApplicationFonts::addFont(&ownerA, baFont);
    const int nB = MUApplicationFonts::addFont(pOwnerB.get(), baFont);
    // The same bytes added twice must give two ids, or removing one owner's font would take away
    // the other's.
    QVERIFY(nA >= 0 && nB >= 0 && nA != nB);
    // Unlike the manager's list, an owner's list gets no entry for a font that failed to load.
    QCOMPARE(MUApplicationFonts::addFont(&ownerA, "not a font"), -1);
    QCOMPARE(MUApplicationFonts::fontIds(&ownerA), QList<int>({nA}));

    MUApplicationFonts::removeFonts(&ownerA);
    QVERIFY(!isRegistered(nA));
    QVERIFY(isRegistered(nB));
    QVERIFY(isRegistered(nUserId));
    QVERIFY(MUApplicationFonts::fontIds(&ownerA).isEmpty());

    // A destroyed owner takes its fonts with it.
    pOwnerB.reset();
    QVERIFY(!isRegistered(nB));
    QVERIFY(isRegistered(nUserId));
}

void TestApplicationFonts::registerOwnerFontsReportsStatus()
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.ttf"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a font");
    bad.close();

    QObject otherDocument;
    const int nOther = MUApplicationFonts::addFont(&otherDocument, dejaVuBytes());
    QVERIFY(nOther >= 0);

    QObject document;
    MUGoogleFontInfo webFont;
    // Differs from the name inside the font file, so the local family name checked below must come
    // from the loaded font.
    webFont.m_strFamily = "DejaVu Web";
    QStringList lsStatus;
    auto fnStatus = [&lsStatus](const QString& strText) { lsStatus.append(strText); };
    const QList<MUApplicationFontFile> lsFiles{fontAt(dejaVuFile(), &webFont), fontAt(bad.fileName()),
                                               fontAt(dejaVuFile())};
    QCOMPARE(MUApplicationFonts::registerOwnerFonts(&document, lsFiles, fnStatus), 2);
    // The bad second file sends no message but uses up its number, so the third file reports 3/3.
    // The empty text at the end clears the status.
    QCOMPARE(lsStatus, QStringList({"Adding Google fonts 1/3", "Adding Google fonts 3/3", ""}));
    QCOMPARE(webFont.m_strLocalFamilyName, QString("DejaVu Sans"));
    QCOMPARE(MUApplicationFonts::fontIds(&document).size(), 2);
    const int nLive = registeredCount();

    // Registering again replaces the document's fonts; a missing file is
    // skipped without counting.
    lsStatus.clear();
    const QList<MUApplicationFontFile> lsAgain{
        fontAt(dejaVuFile()), fontAt(dir.filePath("missing.ttf")), fontAt(dejaVuFile())};
    QCOMPARE(MUApplicationFonts::registerOwnerFonts(&document, lsAgain, fnStatus), 2);
    QCOMPARE(lsStatus, QStringList({"Adding Google fonts 1/3", "Adding Google fonts 2/3", ""}));
    // Two fonts went and two came, so an unchanged total shows that the earlier pair was really
    // unloaded.
    QCOMPARE(registeredCount(), nLive);
    QCOMPARE(MUApplicationFonts::fontIds(&document).size(), 2);
    QVERIFY(isRegistered(nOther));
}

// An empty file list still removes the fonts the owner had and still sends the closing empty
// status.
void TestApplicationFonts::registerOwnerFontsWithoutFiles()
{
    QObject document;
    QVERIFY(MUApplicationFonts::addFont(&document, dejaVuBytes()) >= 0);
    QStringList lsStatus;
    QCOMPARE(MUApplicationFonts::registerOwnerFonts(&document, {}, [&lsStatus](const QString& s) { lsStatus << s; }), 0);
    QCOMPARE(lsStatus, QStringList({""}));
    QVERIFY(MUApplicationFonts::fontIds(&document).isEmpty());
}

MUREL_TEST(TestApplicationFonts)
#include "tst_applicationfonts.moc"
