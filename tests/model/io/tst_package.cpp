#include "testregistry.h"
#include "waits.h"
#include "filefixtures.h"

#include "model/services/mupromptservice.h"
#include "model/io/mupackage.h"

#include "filesizelimit.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QtTest>

namespace {

QByteArray makeBytes(int nSize, char cSeed)
{
    QByteArray ba(nSize, Qt::Uninitialized);
    for (int i = 0; i < nSize; ++i)
        ba[i] = char(cSeed + (i * 7) % 91);
    return ba;
}

using MurelTest::listTree;
using MurelTest::readFile;
using MurelTest::writeFile;

struct RawEntry
{
    QString m_strName;
    QByteArray m_baData;
};

} // namespace

Q_DECLARE_METATYPE(RawEntry)

namespace {

// A zip made by hand, entries stored uncompressed (so tests can find and
// damage their bytes).
bool writeRawZip(const QString& strPath, const QList<RawEntry>& lsEntries)
{
    QuaZip zip(strPath);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const RawEntry& e : lsEntries) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.m_strName), nullptr, 0, 0, 0))
            return false;
        f.write(e.m_baData);
        f.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

QStringList messages(const MUMessageBoxResponder& responder)
{
    QStringList ls;
    for (const MUMessageBoxRequest& r : responder.requests())
        ls << r.m_strText;
    return ls;
}

} // namespace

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

private:
    QString makeSample(const QString& strPackage, bool bPreloader);

    QScopedPointer<QTemporaryDir> m_pDir;
};

void TestPackage::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/pkg-XXXXXX")));
    QVERIFY(m_pDir->isValid());
}

QString TestPackage::makeSample(const QString& strPackage, bool bPreloader)
{
    const QString strSrc = m_pDir->path() + QStringLiteral("/src");
    writeFile(strSrc + QStringLiteral("/photo.png"), makeBytes(3000, 'a'));
    writeFile(strSrc + QStringLiteral("/Grüße.mp3"), makeBytes(2500000, 'b'));
    writeFile(strSrc + QStringLiteral("/pre/spin.gif"), makeBytes(100, 'c'));
    MUPackageWriter writer;
    writer.setShowSuccessMessage(false);
    writer.setProjectData(QByteArrayLiteral("{\"document\":{}}"));
    if (bPreloader)
        writer.setPreloader(QByteArrayLiteral("{\"pre\":1}"), {strSrc + QStringLiteral("/pre/spin.gif")});
    writer.setResourceFiles({strSrc + QStringLiteral("/photo.png"), strSrc + QStringLiteral("/Grüße.mp3")});
    return writer.write(strPackage) ? strPackage : QString();
}

void TestPackage::writeOrderAndUnzipTest()
{
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/demo.murelpack");
    QCOMPARE(makeSample(strPackage, true), strPackage);
    QVERIFY(!QFile::exists(strPackage + QStringLiteral(".part")));

    // A tool that is not ours accepts the archive and lists the entries in
    // the order they were written.
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), strPackage});
    QVERIFY(test.waitForFinished(kHangGuardMs));
    QCOMPARE(test.exitCode(), 0);

    QuaZip zip(strPackage);
    zip.setFileNameCodec("UTF-8");
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QCOMPARE(zip.getFileNameList(),
             QStringList({"murel.murel", "murel_res/preloader/preloader.murel",
                          "murel_res/preloader/preloader_res/spin.gif", "murel_res/photo.png",
                          QStringLiteral("murel_res/Grüße.mp3")}));
    QVERIFY(zip.setCurrentFile(QStringLiteral("murel_res/Grüße.mp3"), QuaZip::csSensitive));
    QuaZipFile entry(&zip);
    int nMethod = -1;
    int nLevel = -1;
    QVERIFY(entry.open(QIODevice::ReadOnly, &nMethod, &nLevel, true));
    QCOMPARE(nMethod, int(Z_DEFLATED));
    entry.close();
}

void TestPackage::writeWithoutResources()
{
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/empty.murelpack");
    MUPackageWriter writer;
    writer.setProjectData(QByteArrayLiteral("{}"));
    QVERIFY(writer.write(strPackage));
    QCOMPARE(messages(responder), QStringList{"Save to package successfully."});
    QuaZip zip(strPackage);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QCOMPARE(zip.getFileNameList(), QStringList{"murel.murel"});
    zip.close();

    const QString strTarget = m_pDir->path() + QStringLiteral("/Intro");
    MUPackageReader reader;
    QVERIFY(reader.extract(strPackage, strTarget));
    QCOMPARE(listTree(strTarget), QStringList{"Intro.murel"});
    QVERIFY(QFileInfo(strTarget + QStringLiteral("/Intro_res")).isDir());
}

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
        QVERIFY(writeFile(m_pDir->path() + QStringLiteral("/noise.bin"), randomBytes(300000)));
        writer.setResourceFiles({m_pDir->path() + QStringLiteral("/noise.bin")});
    }
    bool bResult = true;
    {
        MUFileSizeLimit limit(nCase == 3 ? 100000 : RLIM_INFINITY);
        QVERIFY(limit.isActive());
        bResult = writer.write(strPackage);
    }
    QVERIFY(!bResult);
    QCOMPARE(messages(responder), QStringList{strMessage});
    // The earlier package is untouched and no partial file remains.
    QCOMPARE(readFile(strPackage), baOld);
    QVERIFY(!QFile::exists(strPackage + QStringLiteral(".part")));
}

void TestPackage::writeCancelKeepsOldPackage()
{
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/c.murelpack");
    QVERIFY(writeFile(strPackage, "old"));
    const QString strBig = m_pDir->path() + QStringLiteral("/big.bin");
    QVERIFY(writeFile(strBig, makeBytes(3 * 1048576 + 10, 'x')));
    MUPackageWriter writer;
    writer.setProjectData("{}");
    writer.setResourceFiles({strBig});
    int nPieces = 0;
    connect(&writer, &MUPackageWriter::bytesCopied, [&](qint64) {
        if (++nPieces == 2)
            writer.cancel();
    });
    QVERIFY(!writer.write(strPackage));
    QVERIFY(writer.wasCancelled());
    QCOMPARE(nPieces, 2);
    QCOMPARE(responder.count(), 0);
    QCOMPARE(readFile(strPackage), QByteArray("old"));
    QVERIFY(!QFile::exists(strPackage + QStringLiteral(".part")));
}

void TestPackage::extractRenamesLayout()
{
    MUMessageBoxResponder responder;
    const QString strPackage = makeSample(m_pDir->path() + QStringLiteral("/demo.murelpack"), true);
    QVERIFY(!strPackage.isEmpty());
    for (const QString& strName : {QStringLiteral("Intro"), QStringLiteral("Demo")}) {
        const QString strTarget = m_pDir->path() + QLatin1Char('/') + strName;
        MUPackageReader reader;
        QVERIFY(reader.extract(strPackage, strTarget));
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
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/nm.murelpack");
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
    QTest::addColumn<int>("nDamageEntry");
    QTest::addColumn<QString>("strMessage");
    const QString strBad = QStringLiteral("The package holds an invalid file name and cannot be opened.");
    QTest::newRow("parent at top") << QList<RawEntry>{{"murel.murel", "{}"}, {"../evil.txt", "E"}} << -1 << strBad;
    QTest::newRow("parent in resources")
        << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/../../evil.txt", "E"}} << -1 << strBad;
    QTest::newRow("absolute") << QList<RawEntry>{{"murel.murel", "{}"}, {"/tmp/evil.txt", "E"}} << -1 << strBad;
    QTest::newRow("backslash")
        << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/..\\..\\evil.txt", "E"}} << -1 << strBad;
    QTest::newRow("dot part") << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/./x.png", "E"}} << -1 << strBad;
    QTest::newRow("empty part") << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res//x.png", "E"}} << -1 << strBad;
    QTest::newRow("no project") << QList<RawEntry>{{"murel_res/a.png", "A"}} << -1 << "Cannot read project data.";
    QTest::newRow("damaged resource")
        << QList<RawEntry>{{"murel.murel", "{}"}, {"murel_res/a.png", "MARKER-0123456789"}} << 1
        << "The package file is damaged and cannot be opened.";
    QTest::newRow("damaged project") << QList<RawEntry>{{"murel.murel", "{\"MARKER-0123456789\":1}"}} << 0
                                     << "The package file is damaged and cannot be opened.";
}

void TestPackage::hostilePackages()
{
    QFETCH(QList<RawEntry>, lsEntries);
    QFETCH(int, nDamageEntry);
    QFETCH(QString, strMessage);
    MUMessageBoxResponder responder;
    const QString strPackage = m_pDir->path() + QStringLiteral("/bad.murelpack");
    QVERIFY(writeRawZip(strPackage, lsEntries));
    if (nDamageEntry >= 0) {
        QByteArray baZip = readFile(strPackage);
        const int nAt = baZip.indexOf("MARKER-");
        QVERIFY(nAt > 0);
        baZip[nAt + 8] = 'Z';
        QVERIFY(writeFile(strPackage, baZip));
    }
    const QString strTarget = m_pDir->path() + QStringLiteral("/inner/Target");
    QVERIFY(QDir().mkpath(strTarget));
    const QStringList lsBefore = listTree(m_pDir->path());

    MUPackageReader reader;
    QVERIFY(!reader.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{strMessage});
    // Nothing was created, in the target or anywhere around it.
    QCOMPARE(listTree(m_pDir->path()), lsBefore);
    QCOMPARE(QDir(strTarget).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFile::exists(MurelTest::tempRoot() + QStringLiteral("/evil.txt")));
}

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
    small.setAvailableBytesOverride(1000);
    QVERIFY(!small.extract(strPackage, strTarget));
    QCOMPARE(messages(responder), QStringList{"There is not enough free disk space to extract the package."});
    QCOMPARE(listTree(strTarget), QStringList());

    // A missing package.
    responder.clear();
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
    QVERIFY(QFile::link(strOutside, strTarget + QStringLiteral("/Demo_res/Grüße.mp3")));

    MUPackageReader reader;
    QVERIFY(reader.extract(strPackage, strTarget));
    QCOMPARE(readFile(strTarget + QStringLiteral("/Demo.murel")), QByteArray("{\"document\":{}}"));
    QCOMPARE(readFile(strTarget + QStringLiteral("/Demo_res/photo.png")), makeBytes(3000, 'a'));
    QCOMPARE(readFile(strTarget + QStringLiteral("/Demo_res/keep.txt")), QByteArray("kept"));
    QCOMPARE(readFile(strOutside), QByteArray("outside"));
    QVERIFY(!QFileInfo(strTarget + QStringLiteral("/Demo_res/Grüße.mp3")).isSymLink());
    QCOMPARE(reader.extractedFiles().size(), 3);
}

void TestPackage::entryNames_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<bool>("bSafe");
    QTest::newRow("plain") << "murel_res/a b.png" << true;
    QTest::newRow("utf8") << QStringLiteral("murel_res/Grüße.png") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << "murel_res/.." << false;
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

MUREL_TEST(TestPackage)
#include "tst_package.moc"
