/*
 * Runs the package writer and reader against real files: a test builds a package, acts on it, then
 * compares the result, the message boxes a responder recorded and what lies in the folder.
 * Archives come from two sources: makeSample goes through MUPackageWriter, while the zip helpers
 * make what that writer would not, such as odd names, false sizes or changed bytes. init supplies
 * a fresh temporary folder before every data row. Some tests set static hooks on the long work to
 * cancel, damage or hold it at a chosen share, and must clear them before the locals they capture
 * are gone.
 */
#include "testregistry.h"
#include "waits.h"
#include "filefixtures.h"

#include "core/hostseams.h"
#include "model/services/mupromptservice.h"
#include "model/io/mupackage.h"
#include "model/io/muzip.h"

#include "filesizelimit.h"
#include "zipfixtures.h"

#include <zlib.h>

#include <QProcess>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Repeatable content: the same size and seed give the same bytes, so a test can rebuild what it
// expects instead of keeping it. The offset (i * 7) % 91 runs 0, 7, 14 ... 84 and starts over
// after 13 bytes, which makes the data compress well; tests that need data that hardly packs use
// randomBytes instead.
QByteArray makeBytes(int nSize, char cSeed)
{
    // Left uninitialized because the loop below sets all nSize bytes.
    QByteArray ba(nSize, Qt::Uninitialized);
    for (int i = 0; i < nSize; ++i)
        ba[i] = char(cSeed + (i * 7) % 91);
    return ba;
}

using MurelTest::DeflatedZeros;
using MurelTest::HandEntry;
using MurelTest::deflatedZeroMebibytes;
using MurelTest::listTree;
using MurelTest::readFile;
using MurelTest::writeFile;

// What the acts' private folders left beside strPackage: nothing once
// they ended.
QStringList leftIn(const QString& strFolder)
{
    // Takes the folder itself and counts "*.part" files too, unlike leftBeside. The Hidden filter
    // is needed because names that begin with a dot are otherwise left out on Unix, and the list
    // would look empty whatever was there.
    return QDir(strFolder).entryList({QStringLiteral(".murel-*"), QStringLiteral("*.part")},
                                     QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Takes the path of a package and looks in the folder that holds it. The package itself does not
// match the pattern, so an empty list means that no private folder remains next to it.
QStringList leftBeside(const QString& strPackage)
{
    return QDir(QFileInfo(strPackage).absolutePath())
        .entryList({QStringLiteral(".murel-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// One entry for writeRawZip: the name goes into the archive exactly as given, including names such
// as "../evil.txt" that a test wants refused.
struct RawEntry
{
    QString m_strName;
    QByteArray m_baData;
};

// An entry of nMiB mebibytes of zero bytes; nDeclaredSize, when not -1, is
// the uncompressed size the archive claims instead of the true one.
struct ZeroEntry
{
    // Name in the archive, written as given.
    QString m_strName;
    // True size of the inflated data, in units of 1,048,576 bytes.
    int m_nMiB = 0;
    // With -1 the archive tells the truth. {"murel_res/zeros.bin", 64, 4096} claims 4096 bytes for
    // data that inflates to 67,108,864.
    qint64 m_nDeclaredSize = -1;
};

} // namespace

// QTest columns of QList<RawEntry> and the like need their element types known to the meta-type
// system. The macro has to stand at global scope, which is why the unnamed namespace closes before
// it and opens again after it.
Q_DECLARE_METATYPE(RawEntry)
Q_DECLARE_METATYPE(ZeroEntry)
Q_DECLARE_METATYPE(MurelTest::HandEntry)

namespace {

// A zip made by hand, entries stored uncompressed (so tests can find and
// damage their bytes).
bool writeRawZip(const QString& strPath, const QList<RawEntry>& lsEntries)
{
    // Declared before the writer that points to it, so it is destroyed after it. The file is not
    // opened here; that is left to zip.open().
    QFile file(strPath);
    MUZipWriter zip(&file);
    if (!zip.open())
        return false;
    // Method 0 is "stored" in the zip format: the bytes of an entry appear unchanged in the file,
    // so indexOf can find them.
    MUZipWriter::EntryOptions stored;
    stored.nMethod = 0;
    stored.nLevel = 0;
    for (const RawEntry& e : lsEntries) {
        // The three calls belong together in this order for one entry; the first that fails ends
        // the work and the test sees false.
        if (!zip.beginEntry(e.m_strName, stored) || !zip.writeEntry(e.m_baData) || !zip.endEntry())
            return false;
    }
    // Closing can fail as well, so its result decides and not just that of the entries.
    return zip.close();
}

// A package with a small project entry and the zero entries, written
// without compressing them (their deflate data is made up front).
bool writeZeroBombPackage(const QString& strPath, const QList<ZeroEntry>& lsEntries)
{
    // Returns false at the first step that fails, possibly with part of an archive at strPath;
    // callers wrap it in QVERIFY and stop there.
    QFile file(strPath);
    MUZipWriter zip(&file);
    if (!zip.open())
        return false;
    // The project entry holds 2 bytes, a number stopsAnEntryAtItsDeclaredSize counts on.
    if (!zip.beginEntry(QStringLiteral("murel.murel")) || !zip.writeEntry(QByteArrayLiteral("{}")) || !zip.endEntry())
        return false;
    // Deflated data by size, so that forty entries of 64 MiB deflate their zeros once and not
    // forty times.
    QMap<int, DeflatedZeros> mapByMiB;
    for (const ZeroEntry& e : lsEntries) {
        if (!mapByMiB.contains(e.m_nMiB))
            mapByMiB.insert(e.m_nMiB, deflatedZeroMebibytes(e.m_nMiB));
        // The reference stays good through this round of the loop, since the map is not added to
        // before the next one.
        const DeflatedZeros& zeros = mapByMiB[e.m_nMiB];
        MUZipWriter::EntryOptions raw;
        raw.nLevel = Z_BEST_COMPRESSION;
        // A raw entry takes bytes that are deflated already. The writer cannot know their inflated
        // size or checksum, so endRawEntry is told both; this is also where a false size gets in.
        raw.bRaw = true;
        // The cast to qint64 comes before the shift because 2048 << 20 is 2,147,483,648, one more
        // than an int holds. An entry of 64 MiB without a declared size gives 67,108,864.
        const quint64 nDeclared = quint64(e.m_nDeclaredSize >= 0 ? e.m_nDeclaredSize : qint64(e.m_nMiB) << 20);
        if (!zip.beginEntry(e.m_strName, raw) || !zip.writeEntry(zeros.m_baData)
            || !zip.endRawEntry(nDeclared, zeros.m_nCrc))
            return false;
    }
    return zip.close();
}

// Makes the central directory claim nCompressed packed bytes for every entry
// whose name starts with strPrefix.
bool claimCompressedSize(const QString& strPath, const QByteArray& baPrefix, quint32 nCompressed)
{
    // Works on the whole file in memory: it finds the directory records by their signature,
    // changes the four size bytes in place and writes the file back. The length does not change,
    // so the offsets stored in the archive still hold. The local headers in front of the data are
    // left as they were.
    QByteArray baZip = readFile(strPath);
    int nPatched = 0;
    // A directory record has 46 fixed bytes before its name, so a match too near the end of the
    // file cannot be one and ends the loop.
    for (int nAt = baZip.indexOf("PK\x01\x02"); nAt >= 0 && nAt + 46 <= baZip.size();
         nAt = baZip.indexOf("PK\x01\x02", nAt + 4)) {
        // The name's length is at offset 28, low byte first. The uchar casts matter where char is
        // signed: a length byte of 0x80 or more would otherwise turn negative.
        const int nNameSize = uchar(baZip[nAt + 28]) | (uchar(baZip[nAt + 29]) << 8);
        if (!baZip.mid(nAt + 46, nNameSize).startsWith(baPrefix))
            continue;
        // The compressed size is at offset 20, also low byte first. The 2 GiB claim, 0x80000000,
        // is written as 00 00 00 80.
        for (int i = 0; i < 4; ++i)
            baZip[nAt + 20 + i] = char((nCompressed >> (8 * i)) & 0xff);
        ++nPatched;
    }
    // False when no name matched, so that a test does not go on with an archive it believes was
    // changed.
    return nPatched > 0 && writeFile(strPath, baZip);
}

// The texts in the order the boxes were shown. Comparing the list with a list of one text checks
// both the wording and that no second box came up.
QStringList messages(const MUMessageBoxResponder& responder)
{
    QStringList ls;
    for (const MUMessageBoxRequest& r : responder.requests())
        ls << r.m_strText;
    return ls;
}

// The one box shown is a warning whose details name strPath and say why.
void verifyFailureDetails(const MUMessageBoxResponder& responder, const QString& strPath, const QString& strReason)
{
    // A QCOMPARE that fails in a helper returns from the helper and marks the test as failed, but
    // the calling test goes on. Here it also keeps first() from being called on an empty list.
    QCOMPARE(responder.count(), 1);
    const MUMessageBoxRequest request = responder.requests().first();
    QCOMPARE(request.m_eKind, MUMessageBoxRequest::Warning);
    // The details are the package's path in the platform's notation, a line break and the reason,
    // and have to match exactly.
    QCOMPARE(request.m_strDetailedText, QDir::toNativeSeparators(strPath) + QStringLiteral("\n") + strReason);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and takes the rows for a slot from
// the one with the same name plus _data. As the class is defined in a .cpp file, its .moc has to
// be included at the end, or the Q_OBJECT parts would not link.
class TestPackage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void writeOrderAndUnzipTest();
    void writeWithoutResources();
    void writeFailures_data();
    void writeFailures();
    void writeCancelKeepsOldPackage();
    void extractRenamesLayout();
    void extractPreloaderWithoutManifest();
    void hostilePackages_data();
    void hostilePackages();
    void extractCancelLeavesNothing();
    void extractOverwritesSameNames();
    void entryNames_data();
    void entryNames();
    void refusesPackagesBeyondAnyProject_data();
    void refusesPackagesBeyondAnyProject();
    void refusesAnUnpackedTotalAboveTheLimit();
    void stopsAnEntryAtItsDeclaredSize();
    void keepsAFreeSpaceMargin();
    void refusesCollidingNames_data();
    void refusesCollidingNames();
    void extractsCodePage437Names();
    void keepsNoPackageItsReaderRefuses_data();
    void keepsNoPackageItsReaderRefuses();
    void stopsAtTheFirstEntryItsReaderRefuses();
    void checkReadsEveryEntry_data();
    void checkReadsEveryEntry();
    void keepsNoPackageThatReadsBackDamaged();
    void longWorkRunsOffTheMainThread_data();
    void longWorkRunsOffTheMainThread();
    void smallFilesMoveTheCounterAsTheyUnpack();
    void aLinkPutInPlaceOfTheStagingFolderLeadsNowhere();
    void aKilledEditorsFolderGoesWhenItsFolderIsNextUsed_data();
    void aKilledEditorsFolderGoesWhenItsFolderIsNextUsed();

private:
    // Returns strPackage when the package was written and an empty string when it was not, so
    // callers can check the result alone.
    QString makeSample(const QString& strPackage, bool bPreloader);
    // The other editor of aKilledEditorsFolderGoesWhenItsFolderIsNextUsed,
    // in its own process.
    void actAsTheOtherEditor(const QString& strAct);

    // The current row's folder. It is removed with its content when init replaces it or when the
    // test object goes.
    QScopedPointer<QTemporaryDir> m_pDir;
};

// Qt Test calls this before each data row, not just once per test function, so rows cannot see one
// another's files.
void TestPackage::init()
{
    // The new folder is made before reset deletes the old one, so for a moment both exist; Qt
    // replaces the XXXXXX to keep their names apart.
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/pkg-XXXXXX")));
    QVERIFY(m_pDir->isValid());
}

// Leaves the source files under src in the test's folder, where longWorkRunsOffTheMainThread and
// the other editor's test use them again. Without the preloader the package holds three entries,
// with it five.
QString TestPackage::makeSample(const QString& strPackage, bool bPreloader)
{
    const QString strSrc = m_pDir->path() + QStringLiteral("/src");
    writeFile(strSrc + QStringLiteral("/photo.png"), makeBytes(3000, 'a'));
    writeFile(strSrc + QStringLiteral("/Grüße.mp3"), makeBytes(2500000, 'b'));
    writeFile(strSrc + QStringLiteral("/pre/spin.gif"), makeBytes(100, 'c'));
    MUPackageWriter writer;
    // Without this the writer would put up its success box and spoil the tests that expect the
    // responder to have counted none.
    writer.setShowSuccessMessage(false);
    // 15 bytes. With the preloader's manifest of 9, spin.gif of 100, photo.png of 3000 and the
    // sound of 2,500,000 the sample unpacks to 2,503,124 bytes. Change one of them and the limits
    // in refusesAnUnpackedTotalAboveTheLimit and keepsAFreeSpaceMargin have to follow.
    writer.setProjectData(QByteArrayLiteral("{\"document\":{}}"));
    if (bPreloader)
        writer.setPreloader(QByteArrayLiteral("{\"pre\":1}"), {strSrc + QStringLiteral("/pre/spin.gif")});
    writer.setResourceFiles({strSrc + QStringLiteral("/photo.png"), strSrc + QStringLiteral("/Grüße.mp3")});
    return writer.write(strPackage) ? strPackage : QString();
}

// Also fixes the order of the entries: the project first, then the preloader's manifest and
// resources, then the other resources as setResourceFiles was given them.
void TestPackage::writeOrderAndUnzipTest()
{
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/demo.murelpack");
    QCOMPARE(makeSample(strPackage, true), strPackage);
    QCOMPARE(leftBeside(strPackage), QStringList());

    // A tool that is not ours accepts the archive and lists the entries in
    // the order they were written.
    QProcess test;
    // With -t unzip reads the entries and compares their checksums, with -q it keeps quiet. It has
    // to be installed where the tests run: if it cannot start, waitForFinished returns false and
    // the test fails there.
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), strPackage});
    QVERIFY(test.waitForFinished(kHangGuardMs));
    QCOMPARE(test.exitCode(), 0);

    QFile file(strPackage);
    MUZipReader zip(&file);
    QVERIFY(zip.open());
    QCOMPARE(zip.entryNames(),
             QStringList({"murel.murel", "murel_res/preloader/preloader.murel",
                          "murel_res/preloader/preloader_res/spin.gif", "murel_res/photo.png",
                          QStringLiteral("murel_res/Grüße.mp3")}));
    QVERIFY(zip.goToEntry(QStringLiteral("murel_res/Grüße.mp3")));
    MUZipEntryInfo info;
    // The sound is the entry to look at because its name is not plain ASCII, so the flag for UTF-8
    // names matters for it.
    QVERIFY(zip.currentEntryInfo(&info));
    QCOMPARE(info.nMethod, int(Z_DEFLATED));
    // The names are marked as UTF-8, so that every tool reads them alike.
    QVERIFY(info.nFlags & 0x800u);
}

// The smallest package, with the project alone, there and back.
void TestPackage::writeWithoutResources()
{
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/empty.murelpack");
    MUPackageWriter writer;
    writer.setProjectData(QByteArrayLiteral("{}"));
    QVERIFY(writer.write(strPackage));
    // This writer was not told to keep quiet, so its success box is the one message expected.
    QCOMPARE(messages(responder), QStringList{"Save to package successfully."});
    QFile file(strPackage);
    MUZipReader zip(&file);
    QVERIFY(zip.open());
    QCOMPARE(zip.entryNames(), QStringList{"murel.murel"});
    zip.close();

    const QString strTarget = m_pDir->path() + QStringLiteral("/Intro");
    MUPackageReader reader;
    QVERIFY(reader.extract(strPackage, strTarget));
    // The project takes the name of the target folder: murel.murel becomes Intro.murel because the
    // package is unpacked into Intro.
    QCOMPARE(listTree(strTarget), QStringList{"Intro.murel"});
    // The resource folder is made even though no entry fills it. listTree does not show it above,
    // hence the check of its own.
    QVERIFY(QFileInfo(strTarget + QStringLiteral("/Intro_res")).isDir());
}

// nCase chooses the setup in writeFailures. Cases 0, 1 and 3 share a message because the trouble
// lies with the project's resources; a missing preloader file is reported in other words.
void TestPackage::writeFailures_data()
{
    QTest::addColumn<int>("nCase");
    QTest::addColumn<QString>("strMessage");
    QTest::newRow("missing resource") << 0 << "Cannot save resource files.";
    QTest::newRow("empty symbol path") << 1 << "Cannot save resource files.";
    QTest::newRow("missing preloader resource") << 2 << "Cannot read preloader resources.";
    QTest::newRow("disk full") << 3 << "Cannot save resource files.";
}

void TestPackage::writeFailures()
{
    QFETCH(int, nCase);
    QFETCH(QString, strMessage);
    MUMessageBoxResponder responder;
    QString strFolder = m_pDir->path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(strFolder));
    const QString strPackage = strFolder + QStringLiteral("/p.murelpack");
    // An earlier package has to be there first, since the point of the test is that a failed save
    // leaves it as it was.
    const QByteArray baOld("an older package");
    QVERIFY(writeFile(strPackage, baOld));

    MUPackageWriter writer;
    writer.setProjectData(QByteArrayLiteral("{}"));
    if (nCase == 0)
        writer.setResourceFiles({m_pDir->path() + QStringLiteral("/nothing.png")});
    else if (nCase == 1)
        writer.setResourceFiles({QString()});
    else if (nCase == 2)
        writer.setPreloader("{}", {m_pDir->path() + QStringLiteral("/nothing.png")});
    else {
        // Random bytes hardly compress, so 300,000 of them cannot fit under the limit of 100,000
        // bytes set below. Data from makeBytes would pack small enough to be written after all.
        QVERIFY(writeFile(m_pDir->path() + QStringLiteral("/noise.bin"), randomBytes(300000)));
        writer.setResourceFiles({m_pDir->path() + QStringLiteral("/noise.bin")});
    }
    bool bResult = true;
    {
        // Stands in for a full disk by limiting how large a file this process may write. The limit
        // lives in a block of its own so that it covers the write and nothing after it; the other
        // cases run with no limit.
        MUFileSizeLimit limit(nCase == 3 ? 100000 : RLIM_INFINITY);
        QVERIFY(limit.isActive());
        bResult = writer.write(strPackage);
    }
    QVERIFY(!bResult);
    QCOMPARE(messages(responder), QStringList{strMessage});
    // The earlier package is untouched and no partial file remains.
    QCOMPARE(readFile(strPackage), baOld);
    // Looks for private folders, which the comparison of the old package cannot show.
    QCOMPARE(leftBeside(strPackage), QStringList());
}

// A cancelled save differs from a failed one: write returns false and wasCancelled tells why, but
// no box is shown.
void TestPackage::writeCancelKeepsOldPackage()
{
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/c.murelpack");
    QVERIFY(writeFile(strPackage, "old"));
    const QString strBig = m_pDir->path() + QStringLiteral("/big.bin");
    // 3,145,738 bytes. The file has to be large enough to be copied in more than two pieces, or
    // the cancel on the second would find nothing left to stop.
    QVERIFY(writeFile(strBig, makeBytes(3 * 1048576 + 10, 'x')));
    MUPackageWriter writer;
    writer.setProjectData("{}");
    writer.setResourceFiles({strBig});
    int nPieces = 0;
    // Connected without a context object, the lambda is called directly in the thread that emits
    // the signal. So the cancel is in place before the copying goes on.
    connect(&writer, &MUPackageWriter::bytesCopied, [&](qint64) {
        if (++nPieces == 2)
            writer.cancel();
    });
    QVERIFY(!writer.write(strPackage));
    QVERIFY(writer.wasCancelled());
    // Still 2 after the end: no further piece was copied once cancel had been called.
    QCOMPARE(nPieces, 2);
    QCOMPARE(responder.count(), 0);
    QCOMPARE(readFile(strPackage), QByteArray("old"));
    QCOMPARE(leftBeside(strPackage), QStringList());
}

void TestPackage::extractRenamesLayout()
{
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), true);
    QVERIFY(!strPackage.isEmpty());
    // Neither name is that of demo.murelpack: Intro differs altogether and Demo in its case. The
    // files must take the target folder's name and not the package's.
    for (const QString& strName : {QStringLiteral("Intro"), QStringLiteral("Demo")}) {
        const QString strTarget = m_pDir->path() + QLatin1Char('/') + strName;
        MUPackageReader reader;
        QVERIFY(reader.extract(strPackage, strTarget));
        // The project file and the resource folder are renamed, while preloader.murel and
        // preloader_res keep their names below it.
        QCOMPARE(listTree(strTarget),
                 QStringList({strName + ".murel", strName + QStringLiteral("_res/Grüße.mp3"),
                              strName + "_res/photo.png", strName + "_res/preloader/preloader.murel",
                              strName + "_res/preloader/preloader_res/spin.gif"}));
        QCOMPARE(readFile(strTarget + "/" + strName + ".murel"), QByteArray("{\"document\":{}}"));
        QCOMPARE(readFile(strTarget + "/" + strName + QStringLiteral("_res/Grüße.mp3")), makeBytes(2500000, 'b'));
        QCOMPARE(readFile(strTarget + "/" + strName + "_res/preloader/preloader.murel"), QByteArray("{\"pre\":1}"));
    }
    QCOMPARE(responder.count(), 0);
}

void TestPackage::extractPreloaderWithoutManifest()
{
    // A missing preloader manifest is reported but does not end the extraction: extract returns
    // true and the preloader's resource is unpacked all the same.
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/nm.murelpack");
    // The last two entries have names that may be unpacked but no place in a project's layout.
    // They are passed over without a message, as the tree compared at the end shows.
    QVERIFY(writeRawZip(strPackage, {{"murel.murel", "{}"}, {"murel_res/preloader/preloader_res/a.png", "A"},
                                     {"murel_res/sub/ignored.png", "I"}, {"readme.txt", "R"}}));
    const QString strTarget = m_pDir->path() + QStringLiteral("/P");
    MUPackageReader reader;
    QVERIFY(reader.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{"No preloader manifest."});
    QCOMPARE(listTree(strTarget), QStringList({"P.murel", "P_res/preloader/preloader_res/a.png"}));
}

void TestPackage::hostilePackages_data()
{
    QTest::addColumn<QList<RawEntry>>("lsEntries");
    // 0 or more asks for damage, -1 for none. hostilePackages looks at no more than that: the byte
    // itself is found by the text MARKER- in the entry's data.
    QTest::addColumn<int>("nDamageEntry");
    QTest::addColumn<QString>("strMessage");
    // What the box's details say after the package's path.
    QTest::addColumn<QString>("strReason");
    // Shared by the rows whose second entry has a name that could lead out of the target or has no
    // plain meaning as a path. Their details repeat the name as the archive has it.
    const QString strBad = QStringLiteral("The package holds an invalid file name and cannot be opened.");
    QTest::newRow("parent at top") << QList<RawEntry>{{"murel.murel", "{}"}, {"../evil.txt", "E"}} << -1 << strBad
                                   << "../evil.txt";
    QTest::newRow("parent in resources")
        << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/../../evil.txt", "E"}} << -1 << strBad
        << "murel_res/../../evil.txt";
    QTest::newRow("absolute") << QList<RawEntry>{{"murel.murel", "{}"}, {"/tmp/evil.txt", "E"}} << -1 << strBad
                              << "/tmp/evil.txt";
    QTest::newRow("backslash")
        << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/..\\..\\evil.txt", "E"}} << -1 << strBad
        << "murel_res/..\\..\\evil.txt";
    QTest::newRow("dot part") << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/./x.png", "E"}} << -1 << strBad
                              << "murel_res/./x.png";
    QTest::newRow("empty part") << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res//x.png", "E"}} << -1 << strBad
                                << "murel_res//x.png";
    // The one row without murel.murel: a resource alone does not make a package.
    QTest::newRow("no project") << QList<RawEntry>{{"murel_res/a.png", "A"}} << -1 << "Cannot read project data."
                                << "The package holds no murel.murel.";
    QTest::newRow("damaged resource")
        << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/a.png", "MARKER-0123456789"}} << 1
        << "The package file is damaged and cannot be opened." << "The data of the entry murel_res/a.png is damaged.";
    QTest::newRow("damaged project") << QList<RawEntry>{{"murel.murel", "{\"MARKER-0123456789\":1}"}} << 0
                                     << "The package file is damaged and cannot be opened."
                                     << "The data of the entry murel.murel is damaged.";
}

void TestPackage::hostilePackages()
{
    QFETCH(QList<RawEntry>, lsEntries);
    QFETCH(int, nDamageEntry);
    QFETCH(QString, strMessage);
    QFETCH(QString, strReason);
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/bad.murelpack");
    QVERIFY(writeRawZip(strPackage, lsEntries));
    if (nDamageEntry >= 0) {
        QByteArray baZip = readFile(strPackage);
        // The entries are stored, so the marker can be found as plain text. It cannot be at 0
        // because the entry's header comes before its data.
        const int nAt = baZip.indexOf("MARKER-");
        QVERIFY(nAt > 0);
        // MARKER- takes places 0 to 6, so place 8 is the digit 1: MARKER-0123456789 turns into
        // MARKER-0Z23456789. The length stays the same and the recorded checksum no longer fits
        // the data.
        baZip[nAt + 8] = 'Z';
        QVERIFY(writeFile(strPackage, baZip));
    }
    // Two folders deep, so that a name with ".." which did get through would land inside the
    // test's folder, where the comparison of the two trees would show it.
    const QString strTarget = m_pDir->path() + QStringLiteral("/inner/Target");
    QVERIFY(QDir().mkpath(strTarget));
    const QStringList lsBefore = listTree(m_pDir->path());

    MUPackageReader reader;
    QVERIFY(!reader.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{strMessage});
    verifyFailureDetails(responder, strPackage, strReason);
    // Nothing was created, in the target or anywhere around it.
    QCOMPARE(listTree(m_pDir->path()), lsBefore);
    // Asks for folders and hidden entries too, which catches an empty folder that the list of
    // files would not show.
    QCOMPARE(QDir(strTarget).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // Looks one level above the test's folder as well, outside the tree compared before.
    QVERIFY(!QFile::exists(MurelTest::tempRoot() + QStringLiteral("/evil.txt")));
}

// Three ways to end without a file in the target: a cancel, too little disk space and a missing
// package. The cancel shows no box, so the message after it must be the first.
void TestPackage::extractCancelLeavesNothing()
{
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), false);
    QVERIFY(!strPackage.isEmpty());
    const QString strTarget = m_pDir->path() + QStringLiteral("/Cancelled");
    MUPackageReader reader;
    int nPieces = 0;
    connect(&reader, &MUPackageReader::bytesCopied, [&](qint64) {
        if (++nPieces == 3)
            reader.cancel();
    });
    QVERIFY(!reader.extract(strPackage, strTarget));
    QVERIFY(reader.wasCancelled());
    QCOMPARE(responder.count(), 0);
    QCOMPARE(listTree(strTarget), QStringList());

    // Too little free disk for the unpacked size is refused before writing.
    MUPackageReader small;
    // Puts 1000 bytes in place of the real free space. The sample needs 2,503,015 and a margin on
    // top.
    small.setAvailableBytesOverride(1000);
    QVERIFY(!small.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{"There is not enough free disk space to extract the package."});
    QCOMPARE(listTree(strTarget), QStringList());

    // A missing package.
    responder.clear();
    // The same reader still believes in 1000 free bytes, yet the message is about the missing
    // file. The responder has to be cleared first because it keeps the earlier request.
    QVERIFY(!small.extract(m_pDir->path() + QStringLiteral("/none.murelpack"), strTarget));
    QCOMPARE(messages(responder), QStringList{"The package file doesn't exist."});
}

void TestPackage::extractOverwritesSameNames()
{
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), false);
    const QString strTarget = m_pDir->path() + QStringLiteral("/Demo");
    QVERIFY(writeFile(strTarget + QStringLiteral("/Demo.murel"), "old project"));
    QVERIFY(writeFile(strTarget + QStringLiteral("/Demo_res/photo.png"), "old photo"));
    QVERIFY(writeFile(strTarget + QStringLiteral("/Demo_res/keep.txt"), "kept"));
    // A link in the target that points outside is replaced, never written through.
    const QString strOutside = m_pDir->path() + QStringLiteral("/outside.bin");
    QVERIFY(writeFile(strOutside, "outside"));
    // The link has the name of one of the package's entries. Written through, the 2,500,000 bytes
    // of sound would end up in outside.bin.
    QVERIFY(QFile::link(strOutside, strTarget + QStringLiteral("/Demo_res/Grüße.mp3")));

    MUPackageReader reader;
    QVERIFY(reader.extract(strPackage, strTarget));
    QCOMPARE(readFile(strTarget + QStringLiteral("/Demo.murel")), QByteArray("{\"document\":{}}"));
    QCOMPARE(readFile(strTarget + QStringLiteral("/Demo_res/photo.png")), makeBytes(3000, 'a'));
    QCOMPARE(readFile(strTarget + QStringLiteral("/Demo_res/keep.txt")), QByteArray("kept"));
    QCOMPARE(readFile(strOutside), QByteArray("outside"));
    QVERIFY(!QFileInfo(strTarget + QStringLiteral("/Demo_res/Grüße.mp3")).isSymLink());
    // The project, the photo and the sound. The list counts what was unpacked, so keep.txt is not
    // among them.
    QCOMPARE(reader.extractedFiles().size(), 3);
}

// Single names for isSafeEntryName, without an archive around them. Spaces and letters beyond
// ASCII are allowed; the refused ones are empty, hold a dot part, a backslash, a nul or a drive,
// or begin with a slash.
void TestPackage::entryNames_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<bool>("bSafe");
    QTest::newRow("plain") << "murel_res/a b.png" << true;
    QTest::newRow("utf8") << QStringLiteral("murel_res/Grüße.png") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << "murel_res/.." << false;
    // Joined from QStrings because a plain string literal would be cut off at the nul and the row
    // would test "murel_res/a", a harmless name.
    QTest::newRow("nul") << QStringLiteral("murel_res/a") + QChar(0) + QStringLiteral(".png") << false;
    QTest::newRow("backslash") << "murel_res\\a.png" << false;
    QTest::newRow("drive") << "C:evil.png" << false;
    QTest::newRow("leading slash") << "/murel.murel" << false;
}

void TestPackage::entryNames()
{
    QFETCH(QString, strName);
    QFETCH(bool, bSafe);
    QCOMPARE(MUPackageReader::isSafeEntryName(strName), bSafe);
}

void TestPackage::refusesPackagesBeyondAnyProject_data()
{
    QTest::addColumn<QList<ZeroEntry>>("lsEntries");
    // The packed size to put in the directory, or -1 to leave the true one.
    QTest::addColumn<qint64>("nClaimedCompressed");
    QTest::newRow("one entry of 2 GiB zeros") << QList<ZeroEntry>{{"murel_res/zeros.bin", 2048}} << qint64(-1);
    QList<ZeroEntry> lsMany;
    // No entry is large by itself, but 40 times 64 MiB comes to 2560 MiB.
    for (int i = 0; i < 40; ++i)
        lsMany.append({QStringLiteral("murel_res/zeros%1.bin").arg(i), 64});
    QTest::newRow("forty entries of 64 MiB zeros") << lsMany << qint64(-1);
    // The archive claims as many packed bytes as unpacked ones: far more
    // than the whole package file holds.
    QTest::newRow("packed size claimed as large as the data")
        << QList<ZeroEntry>{{"murel_res/zeros.bin", 2048}} << qint64(2048) * 1048576;
    QTest::newRow("preloader resource of 2 GiB zeros")
        << QList<ZeroEntry>{{"murel_res/preloader/preloader_res/zeros.bin", 2048}} << qint64(-1);
    // Its size is in the entry's zip64 field.
    QTest::newRow("an entry declared 17 GiB")
        << QList<ZeroEntry>{{"murel_res/zeros.bin", 2, qint64(17) << 30}} << qint64(-1);
}

void TestPackage::refusesPackagesBeyondAnyProject()
{
    QFETCH(QList<ZeroEntry>, lsEntries);
    QFETCH(qint64, nClaimedCompressed);
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/bomb.murelpack");
    QVERIFY(writeZeroBombPackage(strPackage, lsEntries));
    if (nClaimedCompressed >= 0)
        QVERIFY(claimCompressedSize(strPackage, "murel_res/", quint32(nClaimedCompressed)));
    // Shows that the archive itself is small. Deflate packs zeros by about 1000 to 1, so 2 GiB
    // take roughly 2 MiB, and the size of the file gives no hint of what it unpacks to.
    QVERIFY(QFileInfo(strPackage).size() < 4 * 1048576);
    const QString strTarget = m_pDir->path() + QStringLiteral("/inner/Target");
    QVERIFY(QDir().mkpath(strTarget));
    const QStringList lsBefore = listTree(m_pDir->path());

    MUPackageReader reader;
    // Adds up what the reader reports as copied. It must still be 0 at the end: a refusal that
    // came after some inflating would show here even if the files had been removed again.
    qint64 nCopied = 0;
    connect(&reader, &MUPackageReader::bytesCopied, [&](qint64 nBytes) { nCopied += nBytes; });
    QVERIFY(!reader.extract(strPackage, strTarget));
    QCOMPARE(messages(responder),
             QStringList{"The package unpacks to far more data than a project holds and cannot be opened."});
    // Refused from the archive's directory, before inflating anything.
    QCOMPARE(nCopied, qint64(0));
    QCOMPARE(listTree(m_pDir->path()), lsBefore);
    QCOMPARE(QDir(strTarget).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Tries the limit from both sides: one byte below the sample's size is refused and the exact size
// passes, so the limit is the largest total allowed.
void TestPackage::refusesAnUnpackedTotalAboveTheLimit()
{
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), true);
    QVERIFY(!strPackage.isEmpty());
    const QString strTarget = m_pDir->path() + QStringLiteral("/Demo");
    // The sample unpacks to 2,503,124 bytes.
    MUPackageReader small;
    small.setMaxUnpackedBytes(2503123);
    QVERIFY(!small.extract(strPackage, strTarget));
    QCOMPARE(messages(responder),
             QStringList{"The package unpacks to far more data than a project holds and cannot be opened."});
    QCOMPARE(listTree(strTarget), QStringList());

    responder.clear();
    MUPackageReader enough;
    enough.setMaxUnpackedBytes(2503124);
    QVERIFY(enough.extract(strPackage, strTarget));
    QCOMPARE(responder.count(), 0);
    // The project, the preloader's manifest and picture, the photo and the sound.
    QCOMPARE(listTree(strTarget).size(), 5);
}

void TestPackage::stopsAnEntryAtItsDeclaredSize()
{
    // The archive says 4096 bytes; the data inflates to 64 MiB.
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/liar.murelpack");
    // The directory claims a modest 4096 bytes, so the check made before unpacking has no reason
    // to refuse. The false size comes out while the data is inflated.
    QVERIFY(writeZeroBombPackage(strPackage, {{"murel_res/zeros.bin", 64, 4096}}));
    const QString strTarget = m_pDir->path() + QStringLiteral("/Liar");
    QVERIFY(QDir().mkpath(strTarget));
    MUPackageReader reader;
    qint64 nCopied = 0;
    connect(&reader, &MUPackageReader::bytesCopied, [&](qint64 nBytes) { nCopied += nBytes; });
    QVERIFY(!reader.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{"The package file is damaged and cannot be opened."});
    // The project entry and at most the declared size of the liar.
    QVERIFY2(nCopied <= 2 + 4096, qPrintable(QString::number(nCopied)));
    QCOMPARE(QDir(strTarget).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestPackage::keepsAFreeSpaceMargin()
{
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), false);
    QVERIFY(!strPackage.isEmpty());
    const QString strTarget = m_pDir->path() + QStringLiteral("/Demo");
    // The sample without its preloader: project, photo and sound, 2,503,015 bytes.
    const qint64 nUnpacked = 15 + 3000 + 2500000;
    MUPackageReader tight;
    // One byte short of the data plus the margin is refused; exactly that much, further down, is
    // enough.
    tight.setAvailableBytesOverride(nUnpacked + MUPackageReader::kFreeSpaceMarginBytes - 1);
    QVERIFY(!tight.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{"There is not enough free disk space to extract the package."});
    QCOMPARE(listTree(strTarget), QStringList());

    responder.clear();
    MUPackageReader roomy;
    roomy.setAvailableBytesOverride(nUnpacked + MUPackageReader::kFreeSpaceMarginBytes);
    QVERIFY(roomy.extract(strPackage, strTarget));
    QCOMPARE(responder.count(), 0);
}

void TestPackage::refusesCollidingNames_data()
{
    QTest::addColumn<QList<HandEntry>>("lsEntries");
    QTest::addColumn<QString>("strMessage");
    // The file both entries unpack to, as the details name it.
    QTest::addColumn<QString>("strFile");
    const QString strResources = QStringLiteral("Cannot read project resources.");
    // A HandEntry gives the name as raw bytes, the zip flags and the data. Flag 0x800 says that
    // the name is UTF-8; without it the reader takes the bytes as code page 437.
    const HandEntry project {"murel.murel", 0x800, "{}"};
    QTest::newRow("one resource twice")
        << QList<HandEntry>{project, {"murel_res/a.png", 0x800, "A"}, {"murel_res/a.png", 0x800, "B"}} << strResources
        << "Target_res/a.png";
    // é in code page 437 without the UTF-8 flag, and in UTF-8 with it.
    QTest::newRow("code page 437 and UTF-8")
        << QList<HandEntry>{project, {"murel_res/caf\x82.png", 0, "A"}, {"murel_res/caf\xc3\xa9.png", 0x800, "B"}}
        << strResources << QStringLiteral("Target_res/caf\u00e9.png");
    // The same word with é as one character and as e followed by a combining accent. The bytes
    // differ, but the reader counts both as one file; the details give the spelling of the second
    // entry.
    QTest::newRow("two Unicode forms")
        << QList<HandEntry>{project, {QStringLiteral("murel_res/caf\u00e9.png").toUtf8(), 0x800, "A"},
                            {QStringLiteral("murel_res/cafe\u0301.png").toUtf8(), 0x800, "B"}}
        << strResources << QStringLiteral("Target_res/cafe\u0301.png");
    QTest::newRow("one preloader resource twice")
        << QList<HandEntry>{project, {"murel_res/preloader/preloader.murel", 0x800, "{}"},
                            {"murel_res/preloader/preloader_res/s.gif", 0x800, "A"},
                            {"murel_res/preloader/preloader_res/s.gif", 0x800, "B"}}
        << strResources << "Target_res/preloader/preloader_res/s.gif";
    // A second project has its own message, as it is not a resource, and the file is named after
    // the target folder: Target.murel.
    QTest::newRow("the project twice")
        << QList<HandEntry>{project, {"murel.murel", 0x800, "{\"other\":1}"}} << "Cannot read project data."
        << "Target.murel";
}

void TestPackage::refusesCollidingNames()
{
    QFETCH(QList<HandEntry>, lsEntries);
    QFETCH(QString, strMessage);
    QFETCH(QString, strFile);
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/twice.murelpack");
    // The archive is put together byte by byte, which lets a test choose the flags and leave a
    // name in code page 437.
    QVERIFY(writeFile(strPackage, MurelTest::handMadeZip(lsEntries)));
    const QString strTarget = m_pDir->path() + QStringLiteral("/inner/Target");
    QVERIFY(QDir().mkpath(strTarget));

    MUPackageReader reader;
    QVERIFY(!reader.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{strMessage});
    verifyFailureDetails(responder, strPackage, QStringLiteral("Two entries of the package unpack to %1.").arg(strFile));
    QCOMPARE(QDir(strTarget).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The byte 0x82 is é in code page 437. With flags of 0 it must come out as U+00E9 on disk, and
// without a message.
void TestPackage::extractsCodePage437Names()
{
    // A package zipped again by a tool that writes names in code page 437.
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/dos.murelpack");
    QVERIFY(writeFile(strPackage, MurelTest::handMadeZip({{"murel.murel", 0, "{}"}, {"murel_res/caf\x82.png", 0, "C"}})));
    const QString strTarget = m_pDir->path() + QStringLiteral("/Dos");
    MUPackageReader reader;
    QVERIFY(reader.extract(strPackage, strTarget));
    QCOMPARE(responder.count(), 0);
    QCOMPARE(listTree(strTarget), QStringList({"Dos.murel", QStringLiteral("Dos_res/caf\u00e9.png")}));
}

// Each row is something the writer could pack but the reader would not open again, and the reason
// expected is the text the reader itself would give.
void TestPackage::keepsNoPackageItsReaderRefuses_data()
{
    QTest::addColumn<QStringList>("lsNames");
    QTest::addColumn<qint64>("nHoleBytes");
    QTest::addColumn<QString>("strReason");
    // Two files on this disk, one file for the reader.
    QTest::newRow("two Unicode forms of one name")
        << QStringList{QStringLiteral("caf\u00e9.png"), QStringLiteral("cafe\u0301.png")} << qint64(0)
        << QStringLiteral("Cannot read project resources.");
    QStringList lsMany;
    // kMaxEntries resources and the project entry make one entry more than the reader takes.
    for (int i = 0; i < MUPackageReader::kMaxEntries; ++i)
        lsMany << QStringLiteral("f%1.txt").arg(i);
    QTest::newRow("more files than a package holds")
        << lsMany << qint64(0) << QStringLiteral("The package holds far more files than a project has and cannot be opened.");
    // Zero bytes the disk does not hold: known to pack far tighter than the
    // reader lets through, before a byte of them is read.
    QTest::newRow("a file of zeros larger than any ratio passes")
        << QStringList{QStringLiteral("silence.wav")} << MUPackageReader::kAnyRatioBytes + 1
        << QStringLiteral("The package unpacks to far more data than a project holds and cannot be opened.");
}

void TestPackage::keepsNoPackageItsReaderRefuses()
{
    QFETCH(QStringList, lsNames);
    QFETCH(qint64, nHoleBytes);
    QFETCH(QString, strReason);
    MUMessageBoxResponder responder;
    const QString strSrc = m_pDir->path() + QStringLiteral("/src/");
    QStringList lsFiles;
    for (const QString& strName : qAsConst(lsNames)) {
        // Writes the file's own name as content, so the two Unicode forms are different files with
        // different data, and the file exists before resize is called.
        QVERIFY(writeFile(strSrc + strName, strName.toUtf8()));
        // Growing a file by resize adds zeros without writing them; on file systems with sparse
        // files they take no room on the disk.
        if (nHoleBytes > 0)
            QVERIFY(QFile::resize(strSrc + strName, nHoleBytes));
        lsFiles << strSrc + strName;
    }
    const QString strPackage = m_pDir->path() + QStringLiteral("/refused.murelpack");
    MUPackageWriter writer;
    writer.setProjectData(QByteArrayLiteral("{}"));
    writer.setResourceFiles(lsFiles);
    qint64 nCopied = 0;
    // The connection is made direct on purpose. With a receiver in the main thread, a signal sent
    // from another thread would otherwise wait for the event loop, and nCopied could still be 0
    // when it is compared, whatever had been copied.
    connect(&writer, &MUPackageWriter::bytesCopied, &writer, [&](qint64 nBytes) { nCopied += nBytes; },
            Qt::DirectConnection);
    QVERIFY(!writer.write(strPackage));
    QCOMPARE(messages(responder), QStringList{"Cannot create package file."});
    QCOMPARE(responder.requests().first().m_strDetailedText, strPackage + QStringLiteral("\n") + strReason);
    // Refused from the names and sizes, before anything was written.
    QCOMPARE(nCopied, qint64(0));
    QVERIFY(!QFile::exists(strPackage));
    QCOMPARE(leftBeside(strPackage), QStringList());
}

// The counterpart to the file with a hole: these zeros are really written to the disk, so the
// refusal comes during the writing and not before it.
void TestPackage::stopsAtTheFirstEntryItsReaderRefuses()
{
    // Zero bytes the disk holds pack far tighter than the reader lets
    // through: the writing stops once that entry is written, not after the
    // whole package.
    MUMessageBoxResponder responder;
    const QString strZeros = m_pDir->path() + QStringLiteral("/zeros.wav");
    {
        QFile file(strZeros);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray baMiB(1 << 20, '\0');
        // Because of the "<=" the file ends up larger than kAnyRatioBytes, by at most 1 MiB. The
        // block around it closes the file, so its data is complete before the writer reads it.
        for (qint64 n = 0; n <= MUPackageReader::kAnyRatioBytes; n += baMiB.size())
            QVERIFY(file.write(baMiB) == baMiB.size());
    }
    const QString strAfter = m_pDir->path() + QStringLiteral("/after.png");
    QVERIFY(writeFile(strAfter, makeBytes(4096, 'a')));
    const QString strPackage = m_pDir->path() + QStringLiteral("/zeros.murelpack");
    MUPackageWriter writer;
    writer.setProjectData(QByteArrayLiteral("{}"));
    writer.setResourceFiles({strZeros, strAfter});
    qint64 nCopied = 0;
    connect(&writer, &MUPackageWriter::bytesCopied, &writer, [&](qint64 nBytes) { nCopied += nBytes; },
            Qt::DirectConnection);
    QVERIFY(!writer.write(strPackage));
    QCOMPARE(messages(responder), QStringList{"Cannot create package file."});
    // Exactly the zeros were copied: after.png, the second resource, was not begun.
    QCOMPARE(nCopied, QFileInfo(strZeros).size());
    QVERIFY(!QFile::exists(strPackage));
    // The archive so far goes off the main thread.
    QTRY_COMPARE_WITH_TIMEOUT(leftBeside(strPackage), QStringList(), kHangGuardMs);
}

void TestPackage::checkReadsEveryEntry_data()
{
    // Here the number is an index into the entries of checkReadsEveryEntry: 0 is the project, 2 is
    // b.png, the last one. Damage in the last entry shows that the check does not stop early.
    QTest::addColumn<int>("nDamagedEntry");
    QTest::addColumn<QString>("strRefusal");
    QTest::newRow("whole") << -1 << QString();
    QTest::newRow("the project's data damaged") << 0 << QStringLiteral("The data of the entry murel.murel is damaged.");
    QTest::newRow("a resource's data damaged") << 2
                                               << QStringLiteral("The data of the entry murel_res/b.png is damaged.");
}

// Sets two checks side by side: refusal judges the list of entries and the size of the file, check
// reads the data. On a damaged package the first finds nothing and the second names the entry.
void TestPackage::checkReadsEveryEntry()
{
    QFETCH(int, nDamagedEntry);
    QFETCH(QString, strRefusal);
    // Stored, so that a byte of an entry's data can be found and changed;
    // the directory still says what the data was.
    const QList<RawEntry> lsEntries{{QStringLiteral("murel.murel"), QByteArrayLiteral("{\"document\":{}}")},
                                    {QStringLiteral("murel_res/a.png"), makeBytes(5000, 'a')},
                                    {QStringLiteral("murel_res/b.png"), makeBytes(7000, 'b')}};
    const QString strPackage = m_pDir->path() + QStringLiteral("/stored.murelpack");
    QVERIFY(writeRawZip(strPackage, lsEntries));
    if (nDamagedEntry >= 0) {
        QByteArray baZip = readFile(strPackage);
        const QByteArray baData = lsEntries.at(nDamagedEntry).m_baData;
        const int nAt = baZip.indexOf(baData);
        QVERIFY(nAt > 0);
        // Changing a byte by XOR with 0x55 cannot leave it as it was. For b.png it is the byte at
        // 3500 of 7000, well inside the data, so headers and directory stay whole.
        baZip[nAt + baData.size() / 2] = char(baZip[nAt + baData.size() / 2] ^ 0x55);
        QVERIFY(writeFile(strPackage, baZip));
    }
    MUPackageReader reader;
    QFile file(strPackage);
    MUZipReader zip(&file);
    QVERIFY(zip.open());
    QList<MUZipEntryInfo> lsInfos;
    // Gathers the entries' details in the order of the archive, the list that refusal is given
    // below.
    for (bool bMore = zip.goToFirstEntry(); bMore; bMore = zip.goToNextEntry()) {
        MUZipEntryInfo info;
        QVERIFY(zip.currentEntryInfo(&info));
        lsInfos << info;
    }
    zip.close();
    // Its directory alone says nothing of its data.
    QCOMPARE(reader.refusal(lsInfos, QFileInfo(strPackage).size()), QString());
    QCOMPARE(reader.check(strPackage), strRefusal);
}

// An earlier package lies at the same path, so the test also shows that the new archive is read
// back before it takes that place.
void TestPackage::keepsNoPackageThatReadsBackDamaged()
{
    // A byte of the written archive changes before it is read back, as a
    // disk or a bug might change it: the package is not kept.
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/d.murelpack");
    QVERIFY(writeFile(strPackage, "an earlier package"));
    const QString strNoise = m_pDir->path() + QStringLiteral("/noise.bin");
    QVERIFY(writeFile(strNoise, randomBytes(300000)));
    MUPackageWriter writer;
    writer.setProjectData(QByteArrayLiteral("{}"));
    writer.setResourceFiles({strNoise});
    bool bDamaged = false;
    // Half the work is the writing, the other half the reading back.
    MULongWorkSteps::setHook([&](qint64 nDone, qint64 nTotal, const std::function<bool()>&) {
        // Acts once, at the exact half. Earlier the archive is not complete, later some of it has
        // been read back.
        if (bDamaged || nDone * 2 != nTotal)
            return;
        // The archive as written, in the act's private folder.
        const QStringList lsFolders = leftBeside(strPackage);
        // value(0) gives an empty string when no folder was found, and the test of the size on the
        // next line then returns before the file is touched.
        QFile part(m_pDir->path() + QLatin1Char('/') + lsFolders.value(0) + QStringLiteral("/d.murelpack"));
        if (lsFolders.size() != 1 || !part.open(QIODevice::ReadWrite) || !part.seek(part.size() / 2))
            return;
        // peek leaves the position where it is, so the write that follows replaces the very byte
        // just looked at. The middle of the archive falls into the 300,000 random bytes and not
        // into a header. The file closes as the hook returns, which brings the change to disk.
        const QByteArray baByte = part.peek(1);
        bDamaged = baByte.size() == 1 && part.write(QByteArray(1, char(baByte.at(0) ^ 0x55))) == 1;
    });
    const bool bWritten = writer.write(strPackage);
    MULongWorkSteps::setHook({});
    // Without this check the test could fail or pass for the wrong reason when the hook did not
    // find the archive.
    QVERIFY(bDamaged);
    QVERIFY(!bWritten);
    QCOMPARE(messages(responder), QStringList{"Cannot create package file."});
    QCOMPARE(responder.requests().first().m_strDetailedText,
             strPackage + QStringLiteral("\nThe data of the entry murel_res/noise.bin is damaged."));
    QCOMPARE(readFile(strPackage), QByteArray("an earlier package"));
    QCOMPARE(leftBeside(strPackage), QStringList());
}

void TestPackage::longWorkRunsOffTheMainThread_data()
{
    QTest::addColumn<bool>("bExtract");
    QTest::addColumn<int>("nCancelAtPercent");
    // Two acts with four ways to end make eight rows. A percentage of -1 lets the act run to its
    // end.
    for (const bool bExtract : {false, true}) {
        const char* pszAct = bExtract ? "extract" : "write";
        QTest::addRow("%s to its end", pszAct) << bExtract << -1;
        QTest::addRow("%s cancelled at its start", pszAct) << bExtract << 0;
        QTest::addRow("%s cancelled halfway", pszAct) << bExtract << 50;
        QTest::addRow("%s cancelled at its end", pszAct) << bExtract << 100;
    }
}

void TestPackage::longWorkRunsOffTheMainThread()
{
    QFETCH(bool, bExtract);
    QFETCH(int, nCancelAtPercent);
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), true);
    QVERIFY(!strPackage.isEmpty());
    const QByteArray baPackage = readFile(strPackage);
    const QString strTarget = m_pDir->path() + QStringLiteral("/Demo");
    const QStringList lsBefore = listTree(m_pDir->path());

    MUPackageWriter writer;
    MUPackageReader reader;
    writer.setProgressThreshold(0);
    writer.setShowSuccessMessage(false);
    // A project other than the sample's and no preloader: if a cancelled save did replace
    // demo.murelpack, its bytes would differ from baPackage.
    writer.setProjectData(QByteArrayLiteral("{}"));
    writer.setResourceFiles({m_pDir->path() + QStringLiteral("/src/photo.png"),
                             m_pDir->path() + QStringLiteral("/src/Grüße.mp3")});
    reader.setProgressThreshold(0);
    // Where the work runs, the author's Abort comes once the share is done.
    QVector<qint64> vecDone;
    qint64 nTotal = 0;
    // Once false it stays false, so a single step on the main thread fails the test.
    bool bOffMain = true;
    MULongWorkSteps::setHook([&](qint64 nDone, qint64 nAll, const std::function<bool()>&) {
        bOffMain = bOffMain && QThread::currentThread() != qApp->thread();
        vecDone << nDone;
        nTotal = nAll;
        // Multiplied out to avoid rounding. At 0 the first call already cancels, at 50 the first
        // with half or more done, at 100 the one where the count is full. Both objects are
        // cancelled, so the hook need not know which act is running.
        if (nCancelAtPercent >= 0 && nDone * 100 >= nAll * nCancelAtPercent) {
            writer.cancel();
            reader.cancel();
        }
    });
    struct Unhook {
        ~Unhook() { MULongWorkSteps::setHook({}); }
    } unhook;
    const bool bDone = bExtract ? reader.extract(strPackage, strTarget) : writer.write(strPackage);
    // Cleared before the checks, which read what the hook wrote.
    MULongWorkSteps::setHook({});

    QVERIFY(bOffMain);
    // Also proves that the hook was called, so vecDone.last() further down has an element to
    // return.
    QVERIFY(nTotal > 0);
    // The counter may stand still but must not go back.
    QVERIFY(std::is_sorted(vecDone.cbegin(), vecDone.cend()));
    QCOMPARE(responder.count(), 0);
    if (nCancelAtPercent < 0) {
        QVERIFY(bDone);
        // The counter ends where the total said it would.
        QCOMPARE(vecDone.last(), nTotal);
        return;
    }
    // This holds for the row at 100 percent too: a cancel that comes with the counter full still
    // counts, and nothing is put in place.
    QVERIFY(!bDone);
    QVERIFY(bExtract ? reader.wasCancelled() : writer.wasCancelled());
    // Whatever the point, what was there before is as it was, once what
    // was unpacked has been taken away off the main thread.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(strTarget), kHangGuardMs);
    QTRY_COMPARE_WITH_TIMEOUT(leftBeside(strPackage), QStringList(), kHangGuardMs);
    QCOMPARE(listTree(m_pDir->path()), lsBefore);
    QCOMPARE(readFile(strPackage), baPackage);
}

// The 200 files hold 2000 bytes in all. If bytes alone were counted, the counter would barely move
// while the files are made, so the test notes how far it stood when the first one appeared in the
// target.
void TestPackage::smallFilesMoveTheCounterAsTheyUnpack()
{
    // Many small files: unpacking them is half the work before any is in
    // place, not the few bytes they hold.
    MUMessageBoxResponder responder;
    const QString strSrc = m_pDir->path() + QStringLiteral("/small");
    QStringList lsFiles;
    for (int i = 0; i < 200; ++i) {
        lsFiles << strSrc + QStringLiteral("/f%1.txt").arg(i);
        QVERIFY(writeFile(lsFiles.last(), makeBytes(10, 'a')));
    }
    const QString strPackage = m_pDir->path() + QStringLiteral("/small.murelpack");
    MUPackageWriter writer;
    writer.setShowSuccessMessage(false);
    writer.setProjectData(QByteArrayLiteral("{}"));
    writer.setResourceFiles(lsFiles);
    QVERIFY(writer.write(strPackage));

    const QString strTarget = m_pDir->path() + QStringLiteral("/Small");
    const QString strFirstPlaced = strTarget + QStringLiteral("/Small_res/f0.txt");
    // -1 until f0.txt has been seen in place; the check for more than 0 thereby fails if it was
    // not seen at all.
    qint64 nDoneAtFirstPlaced = -1;
    qint64 nTotal = 0;
    MULongWorkSteps::setHook([&](qint64 nDone, qint64 nAll, const std::function<bool()>&) {
        nTotal = nAll;
        if (nDoneAtFirstPlaced < 0 && QFileInfo::exists(strFirstPlaced))
            nDoneAtFirstPlaced = nDone;
    });
    // A failed QVERIFY returns from the test at once. The destructor then still takes the hook
    // away, and as this object is declared after the variables the hook refers to, it is destroyed
    // before them.
    struct Unhook {
        ~Unhook() { MULongWorkSteps::setHook({}); }
    } unhook;
    MUPackageReader reader;
    reader.setProgressThreshold(0);
    QVERIFY(reader.extract(strPackage, strTarget));
    QVERIFY(nDoneAtFirstPlaced > 0);
    // Doubled rather than halved to stay exact with an odd total. The message shows both numbers
    // when it fails.
    QVERIFY2(nDoneAtFirstPlaced * 2 >= nTotal, qPrintable(QStringLiteral("%1 of %2").arg(nDoneAtFirstPlaced).arg(nTotal)));
}

void TestPackage::aLinkPutInPlaceOfTheStagingFolderLeadsNowhere()
{
    // An extraction aborted halfway leaves its staging folder to go after
    // the act. Before that runs, the folder is moved away and a link to a
    // folder of the author's takes its name.
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), true);
    QVERIFY(!strPackage.isEmpty());
    const QString strAuthors = m_pDir->path() + QStringLiteral("/authors");
    // One file at the top and one in a subfolder, so a removal that followed the link would be
    // noticed at either depth.
    QVERIFY(writeFile(strAuthors + QStringLiteral("/a.txt"), "A"));
    QVERIFY(writeFile(strAuthors + QStringLiteral("/sub/b.txt"), "B"));
    const QString strMovedAway = m_pDir->path() + QStringLiteral("/moved-away");

    MUPackageReader reader;
    reader.setProgressThreshold(0);
    MULongWorkSteps::setHook([&reader](qint64 nDone, qint64 nTotal, const std::function<bool()>&) {
        if (nDone * 2 >= nTotal)
            reader.cancel();
    });
    // Atomic because the removal hook sets it away from the main thread while the test waits for
    // it here.
    std::atomic<bool> bSwapped{false};
    // Receives the folder about to be removed. The exchange is made once, for the extraction's
    // staging folder, and counts as done when both the renaming and the new link have worked.
    MULongWorkSteps::setRemovalHook([&](const QString& strFolder) {
        if (!bSwapped && QFileInfo(strFolder).fileName().startsWith(QStringLiteral(".murel-extract-")))
            bSwapped = QFile::rename(strFolder, strMovedAway) && QFile::link(strAuthors, strFolder);
    });
    struct Unhook {
        ~Unhook()
        {
            MULongWorkSteps::setHook({});
            MULongWorkSteps::setRemovalHook({});
        }
    } unhook;
    QVERIFY(!reader.extract(strPackage, m_pDir->path() + QStringLiteral("/Demo")));
    QVERIFY(reader.wasCancelled());
    // The staging folder is emptied where it went; the author's folder keeps
    // what it holds. (Waited for until either is emptied.)
    const QStringList lsAuthors{"a.txt", "sub/b.txt"};
    // Waits for the first of two outcomes, so a wrong removal ends the wait as well and the
    // comparisons below say which of them it was.
    QTRY_VERIFY_WITH_TIMEOUT(bSwapped && (listTree(strMovedAway).isEmpty() || listTree(strAuthors) != lsAuthors),
                             kHangGuardMs);
    QCOMPARE(listTree(strAuthors), lsAuthors);
    QVERIFY(listTree(strMovedAway).isEmpty());
    QCOMPARE(readFile(strAuthors + QStringLiteral("/sub/b.txt")), QByteArray("B"));
}

void TestPackage::aKilledEditorsFolderGoesWhenItsFolderIsNextUsed_data()
{
    QTest::addColumn<bool>("bExtract");
    QTest::newRow("opening a package") << true;
    QTest::newRow("saving as a package") << false;
}

// Plays both parts. Started by the test runner it is the editor under test; started by itself,
// with MUREL_TEST_OTHER_EDITOR set, it becomes the editor that gets killed.
void TestPackage::aKilledEditorsFolderGoesWhenItsFolderIsNextUsed()
{
    // Another editor (this program again) is stopped halfway through an act
    // in a folder: killed, it leaves what it had made there.
    const QString strOther = qEnvironmentVariable("MUREL_TEST_OTHER_EDITOR");
    if (!strOther.isEmpty()) {
        actAsTheOtherEditor(strOther);
        return;
    }
    QFETCH(bool, bExtract);
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), true);
    QVERIFY(!strPackage.isEmpty());
    // An extraction keeps its private files in the target folder itself, a save in the folder of
    // the package. So the folder to watch is used/Demo in one row and used in the other.
    const QString strFolder = m_pDir->path() + (bExtract ? QStringLiteral("/used/Demo") : QStringLiteral("/used"));
    QVERIFY(QDir().mkpath(strFolder));
    // Does the same kind of act as the other editor in the same folder. When saving, it writes
    // Mine.murelpack while the other writes Other.murelpack, so the clearing up must go by the
    // folder and not by the package's name.
    auto useTheFolder = [&]() {
        if (bExtract)
            return MUPackageReader().extract(strPackage, strFolder);
        MUPackageWriter writer;
        writer.setShowSuccessMessage(false);
        writer.setProjectData(QByteArrayLiteral("{}"));
        return writer.write(strFolder + QStringLiteral("/Mine.murelpack"));
    };

    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MUREL_TEST_OTHER_EDITOR"), bExtract ? QStringLiteral("extract") : QStringLiteral("write"));
    environment.insert(QStringLiteral("MUREL_TEST_OTHER_PACKAGE"),
                       bExtract ? strPackage : strFolder + QStringLiteral("/Other.murelpack"));
    environment.insert(QStringLiteral("MUREL_TEST_OTHER_FOLDER"), strFolder);
    environment.insert(QStringLiteral("MUREL_TEST_OTHER_SOURCE"), m_pDir->path() + QStringLiteral("/src/Grüße.mp3"));
    other.setProcessEnvironment(environment);
    // Runs this very program with this class, this function and the current row. The environment
    // carries the paths, since the other process makes a temporary folder of its own in init.
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-class"), QStringLiteral("TestPackage"),
                 QStringLiteral("aKilledEditorsFolderGoesWhenItsFolderIsNextUsed:")
                     + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(other.waitForStarted(kHangGuardMs));
    // Ends the other process on whatever way out of the test. Without it a failed check would
    // leave that process waiting for input.
    struct Stop {
        QProcess& process;
        ~Stop()
        {
            process.kill();
            process.waitForFinished(kHangGuardMs);
        }
    } stop{other};
    QByteArray baSaid;
    // The output is added up because it may arrive in pieces and has Qt Test's own lines around
    // it. The wait also ends when the process does, so an early end does not cost the whole
    // timeout.
    QTRY_VERIFY_WITH_TIMEOUT((baSaid += other.readAllStandardOutput()).contains("held\n")
                                 || other.state() != QProcess::Running,
                             kHangGuardMs);
    QCOMPARE(other.state(), QProcess::Running);
    const QStringList lsLeft = leftIn(strFolder);
    // There has to be something left in the folder, or the comparisons that follow would say
    // nothing.
    QVERIFY(!lsLeft.isEmpty());

    // While the other editor runs, what it made is its own.
    QVERIFY(useTheFolder());
    // Equal lists show two things: what the running editor made was not taken away, and this act
    // left nothing of its own.
    QCOMPARE(leftIn(strFolder), lsLeft);

    // On Unix this is SIGKILL, which gives the process no chance to clear up after itself.
    other.kill();
    QVERIFY(other.waitForFinished(kHangGuardMs));
    // Killed, what it left goes the next time the folder is used.
    QVERIFY(useTheFolder());
    QTRY_COMPARE_WITH_TIMEOUT(leftIn(strFolder), QStringList(), kHangGuardMs);
}

// Runs an act that is not meant to finish: the hook holds it halfway, with its private files on
// disk, until the process is killed.
void TestPackage::actAsTheOtherEditor(const QString& strAct)
{
    // Halfway, it says so and stays until it is killed (or the test that
    // started it closes its input).
    MULongWorkSteps::setHook([](qint64 nDone, qint64 nTotal, const std::function<bool()>&) {
        if (nDone * 2 < nTotal)
            return;
        std::fputs("held\n", stdout);
        // Standard output is buffered when it goes to a pipe. Without the flush the word would
        // stay in this process and the waiting test would run into its timeout.
        std::fflush(stdout);
        // Blocks the act inside the hook. The loop ends when the test that started this process
        // closes the pipe or is gone, so no process stays behind.
        while (std::getchar() != EOF) {
        }
        // Leaves without running destructors or exit handlers, which could remove the files this
        // process is meant to leave.
        std::_Exit(1);
    });
    const QString strPackage = qEnvironmentVariable("MUREL_TEST_OTHER_PACKAGE");
    if (strAct == QLatin1String("extract")) {
        MUPackageReader reader;
        reader.setProgressThreshold(0);
        reader.extract(strPackage, qEnvironmentVariable("MUREL_TEST_OTHER_FOLDER"));
    } else {
        MUPackageWriter writer;
        writer.setProgressThreshold(0);
        writer.setShowSuccessMessage(false);
        writer.setProjectData(QByteArrayLiteral("{}"));
        writer.setResourceFiles({qEnvironmentVariable("MUREL_TEST_OTHER_SOURCE")});
        writer.write(strPackage);
    }
    MULongWorkSteps::setHook({});
    // Reached when the act was not held at half its work. The process then ends, and the waiting
    // test sees that it is no longer running.
    QFAIL("the act ended before it was held");
}

MUREL_TEST(TestPackage)
#include "tst_package.moc"
