#include "testregistry.h"
#include "waits.h"
#include "filefixtures.h"
#include "filesizelimit.h"
#include "zipfixtures.h"

#include "model/io/muzip.h"

#include <QtTest>

#include <zlib.h>

#include <sys/stat.h>

// The zip layer against tools that are not ours: Python's zipfile, unzip and
// zipinfo read what it writes, and it reads what other tools write.
namespace {

using MurelTest::handMadeZip;
using MurelTest::HandEntry;
using MurelTest::readFile;
using MurelTest::writeFile;

constexpr qint64 kMiB = qint64(1) << 20;

struct ToolRun
{
    int m_nExitCode = -1;
    QByteArray m_baOut;
    QByteArray m_baErr;
};

ToolRun runTool(const QString& strProgram, const QStringList& lsArgs)
{
    ToolRun run;
    QProcess process;
    process.start(strProgram, lsArgs);
    if (!process.waitForFinished(kHangGuardMs))
        return run;
    run.m_nExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.m_baOut = process.readAllStandardOutput();
    run.m_baErr = process.readAllStandardError();
    return run;
}

// What Python's zipfile sees of each entry: its name, size, the system it
// was made on and its Unix mode; it reads up to a mebibyte of each entry
// and tells whether that was all zeros, and gives the whole content of a
// small entry.
const char kPythonLister[] = R"(
import base64, json, sys, zipfile
out = []
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        with z.open(i) as f:
            head = f.read(1 << 20)
        out.append({'name': i.filename, 'size': i.file_size, 'system': i.create_system,
                    'mode': i.external_attr >> 16, 'read': len(head), 'zeros': head.count(0) == len(head),
                    'data': base64.b64encode(head).decode() if i.file_size <= 4096 else ''})
print(json.dumps(out))
)";

QJsonArray pythonEntries(const QString& strArchive)
{
    const ToolRun run = runTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPythonLister), strArchive});
    if (run.m_nExitCode != 0)
        qWarning().noquote() << "python3:" << run.m_baErr;
    return QJsonDocument::fromJson(run.m_baOut).array();
}

// A file whose first nHole bytes are a hole that the archive is written
// after: every entry then lies past that offset, without the disk holding
// those bytes (other tools read such an archive, its offsets being from the
// file's start).
class HoleFirstFile : public QFile
{
public:
    HoleFirstFile(const QString& strPath, qint64 nHole) : QFile(strPath), m_nHole(nHole) {}
    bool open(OpenMode mode) override
    {
        if (!QFile::open(mode))
            return false;
        return m_nHole == 0 || !(mode & WriteOnly) || (resize(m_nHole) && seek(m_nHole));
    }

private:
    qint64 m_nHole;
};

// A buffer that takes no byte beyond nCapacity, as a full disk.
class FullBuffer : public QBuffer
{
public:
    explicit FullBuffer(qint64 nCapacity) : m_nCapacity(nCapacity) {}

protected:
    qint64 writeData(const char* pData, qint64 nSize) override
    {
        return pos() + nSize > m_nCapacity ? -1 : QBuffer::writeData(pData, nSize);
    }

private:
    qint64 m_nCapacity;
};

const QByteArray kText = QByteArrayLiteral("A text that anyone may read.\n");

enum FailedWrite { FullInEntry, FullInDirectory, LongName, NameWithNul, TooManyEntries, RawEndedPlainly };

// Writes the case's archive into pDevice: the results of the first failing
// step (or of close) and of close.
struct CaseResult
{
    bool m_bBegun = true;
    bool m_bClosed = true;
};

CaseResult writeCase(QIODevice* pDevice, FailedWrite eCase)
{
    CaseResult result;
    MUZipWriter zip(pDevice);
    if (!zip.open()) {
        result.m_bBegun = result.m_bClosed = false;
        return result;
    }
    MUZipWriter::EntryOptions stored;
    stored.nMethod = 0;
    stored.nLevel = 0;
    switch (eCase) {
    case FullInEntry:
    case FullInDirectory:
        result.m_bBegun = zip.beginEntry(QStringLiteral("noise.bin"), stored) && zip.writeEntry(randomBytes(100000))
            && zip.endEntry();
        break;
    case LongName:
        result.m_bBegun = zip.beginEntry(QString(0x10000, QLatin1Char('n')), stored);
        break;
    case NameWithNul:
        result.m_bBegun = zip.beginEntry(QStringLiteral("a") + QChar(0) + QStringLiteral(".png"), stored);
        break;
    case TooManyEntries:
        for (int i = 0; i < 0xffff && result.m_bBegun; ++i)
            result.m_bBegun = zip.beginEntry(QString::number(i), stored) && zip.endEntry();
        break;
    case RawEndedPlainly: {
        // Packed data of its own, ended as if the writer had packed it.
        MUZipWriter::EntryOptions raw;
        raw.bRaw = true;
        const MurelTest::DeflatedZeros zeros = MurelTest::deflatedZeroMebibytes(1);
        result.m_bBegun = zip.beginEntry(QStringLiteral("zeros.bin"), raw) && zip.writeEntry(zeros.m_baData)
            && zip.endEntry();
        break;
    }
    }
    result.m_bClosed = zip.close();
    return result;
}

} // namespace

Q_DECLARE_METATYPE(FailedWrite)

class TestZip : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void toolsReadWhatWeWrite_data();
    void toolsReadWhatWeWrite();
    void failedWritesFail_data();
    void failedWritesFail();
    void namesFromOtherTools_data();
    void namesFromOtherTools();
    void readsZip64OfOtherTools_data();
    void readsZip64OfOtherTools();
    void readsAnArchiveBehindAStub();

private:
    QScopedPointer<QTemporaryDir> m_pDir;
};

void TestZip::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/zip-XXXXXX")));
    QVERIFY(m_pDir->isValid());
}

void TestZip::toolsReadWhatWeWrite_data()
{
    QTest::addColumn<int>("nZeroMiB");
    QTest::addColumn<qint64>("nHole");
    QTest::newRow("small entries") << 1 << qint64(0);
    // Declared from a few MB of deflate data: no tool needs it inflated
    // whole to read the archive.
    QTest::newRow("an entry just under 4 GiB") << 4095 << qint64(0);
    QTest::newRow("an entry of 5 GiB") << 5 * 1024 << qint64(0);
    // Written after a hole of 4 GiB, which the disk does not hold.
    QTest::newRow("entries past 4 GiB") << 1 << (qint64(4) << 30);
}

void TestZip::toolsReadWhatWeWrite()
{
    QFETCH(int, nZeroMiB);
    QFETCH(qint64, nHole);
    const QString strArchive = m_pDir->path() + QStringLiteral("/a.zip");
    const qint64 nZeroBytes = qint64(nZeroMiB) * kMiB;
    {
        HoleFirstFile file(strArchive, nHole);
        MUZipWriter zip(&file);
        QVERIFY(zip.open());
        QVERIFY(zip.beginEntry(QStringLiteral("folder/")));
        QVERIFY(zip.endEntry());
        QVERIFY(zip.beginEntry(QStringLiteral("folder/text.txt")));
        QVERIFY(zip.writeEntry(kText));
        QVERIFY(zip.endEntry());
        const MurelTest::DeflatedZeros zeros = MurelTest::deflatedZeroMebibytes(nZeroMiB);
        MUZipWriter::EntryOptions raw;
        raw.nLevel = Z_BEST_COMPRESSION;
        raw.bRaw = true;
        QVERIFY(zip.beginEntry(QStringLiteral("zeros.bin"), raw));
        QVERIFY(zip.writeEntry(zeros.m_baData));
        QVERIFY(zip.endRawEntry(quint64(nZeroBytes), zeros.m_nCrc));
        QVERIFY(zip.close());
    }
    // Sparse: the disk holds the deflate data, not the hole or the zeros.
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(strArchive).constData(), &status), 0);
    QVERIFY2(qint64(status.st_blocks) * 512 < 64 * kMiB, qPrintable(QString::number(qint64(status.st_blocks) * 512)));

    // Python's zipfile: names, sizes, made on Unix with modes anyone can
    // read, and the data.
    const QJsonArray entries = pythonEntries(strArchive);
    QCOMPARE(entries.size(), 3);
    const struct
    {
        const char* pszName;
        qint64 nSize;
        int nMode;
    } kExpected[] = {{"folder/", 0, 040755}, {"folder/text.txt", kText.size(), 0100644}, {"zeros.bin", nZeroBytes, 0100644}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject entry = entries[i].toObject();
        QCOMPARE(entry[QStringLiteral("name")].toString(), QString::fromLatin1(kExpected[i].pszName));
        QCOMPARE(qint64(entry[QStringLiteral("size")].toDouble()), kExpected[i].nSize);
        QCOMPARE(entry[QStringLiteral("system")].toInt(), 3);
        QCOMPARE(QString::number(entry[QStringLiteral("mode")].toInt(), 8), QString::number(kExpected[i].nMode, 8));
    }
    QCOMPARE(QByteArray::fromBase64(entries[1].toObject()[QStringLiteral("data")].toString().toLatin1()), kText);
    QCOMPARE(entries[2].toObject()[QStringLiteral("read")].toInt(), int(kMiB));
    QVERIFY(entries[2].toObject()[QStringLiteral("zeros")].toBool());

    // zipinfo lists the modes as made on Unix and the full size.
    const ToolRun info = runTool(QStringLiteral("zipinfo"), {strArchive});
    QCOMPARE(info.m_nExitCode, 0);
    const QStringList lsLines = QString::fromUtf8(info.m_baOut).split(QLatin1Char('\n'));
    const QStringList lsExpected = {
        QStringLiteral("^drwxr-xr-x .* unx +0 .* folder/$"),
        QStringLiteral("^-rw-r--r-- .* unx +%1 .* folder/text.txt$").arg(kText.size()),
        QStringLiteral("^-rw-r--r-- .* unx +%1 .* zeros.bin$").arg(nZeroBytes)};
    for (const QString& strPattern : lsExpected) {
        QVERIFY2(!lsLines.filter(QRegularExpression(strPattern)).isEmpty(),
                 qPrintable(strPattern + QStringLiteral(" in\n") + lsLines.join(QLatin1Char('\n'))));
    }

    // unzip tests the small entries in full and unpacks the start of the
    // large one.
    const ToolRun test = runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), strArchive, QStringLiteral("folder/*")});
    QVERIFY2(test.m_nExitCode == 0, test.m_baOut + test.m_baErr);
    const ToolRun head = runTool(QStringLiteral("bash"),
                                 {QStringLiteral("-c"), QStringLiteral("unzip -p \"$0\" zeros.bin | head -c 1048576 | wc -c"),
                                  strArchive});
    QCOMPARE(head.m_baOut.trimmed(), QByteArray::number(kMiB));

    // Unpacked by unzip, the files are readable by any user.
    const QString strOut = m_pDir->path() + QStringLiteral("/out");
    const ToolRun unpack = runTool(QStringLiteral("unzip"),
                                   {QStringLiteral("-q"), strArchive, QStringLiteral("folder/*"), QStringLiteral("-d"), strOut});
    QVERIFY2(unpack.m_nExitCode == 0, unpack.m_baOut + unpack.m_baErr);
    QCOMPARE(readFile(strOut + QStringLiteral("/folder/text.txt")), kText);
    const QFileDevice::Permissions fileMode = QFile::permissions(strOut + QStringLiteral("/folder/text.txt"));
    QVERIFY(fileMode.testFlag(QFileDevice::ReadOther));
    QVERIFY(!fileMode.testFlag(QFileDevice::WriteOther));
    QVERIFY(QFile::permissions(strOut + QStringLiteral("/folder")).testFlag(QFileDevice::ExeOther));

    // And our reader: the sizes, and the data from where the headers say,
    // the small entries checked against their checksums.
    QFile file(strArchive);
    MUZipReader reader(&file);
    QVERIFY(reader.open());
    QCOMPARE(reader.entryNames(), QStringList({"folder/", "folder/text.txt", "zeros.bin"}));
    bool bOk = false;
    QCOMPARE(reader.readEntry(QStringLiteral("folder/text.txt"), &bOk), kText);
    QVERIFY(bOk);
    QVERIFY(reader.goToEntry(QStringLiteral("zeros.bin")));
    MUZipEntryInfo zerosInfo;
    QVERIFY(reader.currentEntryInfo(&zerosInfo));
    QCOMPARE(zerosInfo.nUncompressedSize, quint64(nZeroBytes));
    QIODevice* pZeros = reader.openEntry();
    QVERIFY(pZeros);
    QCOMPARE(pZeros->read(kMiB), QByteArray(int(kMiB), '\0'));
    QVERIFY(reader.closeEntry());
    if (nZeroMiB == 1) {
        QCOMPARE(reader.readEntry(QStringLiteral("zeros.bin"), &bOk), QByteArray(int(kMiB), '\0'));
        QVERIFY(bOk);
    }
}

void TestZip::failedWritesFail_data()
{
    QTest::addColumn<FailedWrite>("eCase");
    QTest::addColumn<bool>("bBegun");
    QTest::newRow("disk full in an entry") << FullInEntry << false;
    QTest::newRow("disk full in the directory") << FullInDirectory << true;
    QTest::newRow("name longer than 65535 bytes") << LongName << false;
    QTest::newRow("name holding NUL") << NameWithNul << false;
    // This minizip writes no zip64 end record for the count alone.
    QTest::newRow("more entries than the end record counts") << TooManyEntries << false;
    // Its size and checksum are the caller's to give: without them it would
    // read as an empty entry of checksum 0.
    QTest::newRow("a raw entry ended without its size and checksum") << RawEndedPlainly << false;
}

void TestZip::failedWritesFail()
{
    QFETCH(FailedWrite, eCase);
    QFETCH(bool, bBegun);
    // The archive as it is with room for everything tells where the disk
    // fills up.
    QBuffer roomy;
    const CaseResult whole = writeCase(&roomy, FullInEntry);
    QVERIFY(whole.m_bBegun && whole.m_bClosed);
    const qint64 nCapacity = eCase == FullInEntry ? 50000
        : eCase == FullInDirectory                ? roomy.data().size() - 10
                                                  : std::numeric_limits<qint64>::max();

    FullBuffer buffer(nCapacity);
    const CaseResult result = writeCase(&buffer, eCase);
    QCOMPARE(result.m_bBegun, bBegun);
    // Never an archive reported written that is not whole.
    QVERIFY(!result.m_bClosed);
}

void TestZip::namesFromOtherTools_data()
{
    QTest::addColumn<QByteArray>("baName");
    QTest::addColumn<int>("nFlags");
    QTest::addColumn<QString>("strName");
    QTest::addColumn<bool>("bAsPython");
    QTest::newRow("ascii") << QByteArray("murel_res/a b.png") << 0 << QStringLiteral("murel_res/a b.png") << true;
    // É, é, à, ¢ and ß in code page 437, without the UTF-8 flag, as older
    // Windows tools write names.
    QTest::newRow("code page 437") << QByteArray("murel_res/\x90t\x82 \x85 \x9b\xe1.png") << 0
                                   << QStringLiteral("murel_res/Été à ¢ß.png") << true;
    QTest::newRow("utf-8 flagged") << QStringLiteral("murel_res/Grüße.png").toUtf8() << 0x800
                                   << QStringLiteral("murel_res/Grüße.png") << true;
    // Info-ZIP's zip on Linux stores UTF-8 without the flag (Python reads
    // such a name as code page 437).
    QTest::newRow("utf-8 unflagged") << QStringLiteral("murel_res/Grüße.png").toUtf8() << 0
                                     << QStringLiteral("murel_res/Grüße.png") << false;
}

void TestZip::namesFromOtherTools()
{
    QFETCH(QByteArray, baName);
    QFETCH(int, nFlags);
    QFETCH(QString, strName);
    QFETCH(bool, bAsPython);
    const QString strArchive = m_pDir->path() + QStringLiteral("/names.zip");
    QVERIFY(writeFile(strArchive, handMadeZip({{baName, quint16(nFlags), kText}})));
    QCOMPARE(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), strArchive}).m_nExitCode, 0);

    QFile file(strArchive);
    MUZipReader reader(&file);
    QVERIFY(reader.open());
    QCOMPARE(reader.entryNames(), QStringList{strName});
    bool bOk = false;
    QCOMPARE(reader.readEntry(strName, &bOk), kText);
    QVERIFY(bOk);
    reader.close();

    if (bAsPython) {
        const QJsonArray entries = pythonEntries(strArchive);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].toObject()[QStringLiteral("name")].toString(), strName);
    }
}

void TestZip::readsZip64OfOtherTools_data()
{
    QTest::addColumn<qint64>("nHole");
    QTest::addColumn<QString>("strWriter");
    // Python's zipfile appends its archive after a 4 GiB hole, so that
    // every offset needs its zip64 field; one entry is zip64 throughout.
    QTest::newRow("python, past 4 GiB") << (qint64(4) << 30) << QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'a') as z:
    z.writestr('murel_res/deflated.txt', sys.argv[2], zipfile.ZIP_DEFLATED)
    with z.open(zipfile.ZipInfo('murel_res/stored.txt'), 'w', force_zip64=True) as f:
        f.write(sys.argv[2].encode())
)");
    // Every size, offset and count in zip64 fields, as some tools write
    // them for any entry.
    QTest::newRow("every field in zip64") << qint64(0) << QStringLiteral(R"(
import struct, sys, zlib
out = b''; cd = b''
for name, method in [(b'murel_res/deflated.txt', 8), (b'murel_res/stored.txt', 0)]:
    data = sys.argv[2].encode(); crc = zlib.crc32(data); n = len(data)
    if method:
        packer = zlib.compressobj(9, zlib.DEFLATED, -15); data = packer.compress(data) + packer.flush()
    cen = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 0x32d, 45, 0x800, method, 0, 0x21, crc, 0xffffffff, 0xffffffff,
                      len(name), 28, 0, 0, 0, 0o100644 << 16, 0xffffffff) + name + struct.pack('<HHQQQ', 1, 24, n, len(data), len(out))
    out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0x800, method, 0, 0x21, crc, 0xffffffff, 0xffffffff, len(name), 20) \
        + name + struct.pack('<HHQQ', 1, 16, n, len(data)) + data
    cd += cen
at = len(out); out += cd; end64 = len(out)
out += struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 0x32d, 45, 0, 0, 2, 2, len(cd), at)
out += struct.pack('<IIQI', 0x07064b50, 0, end64, 1)
out += struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 0xffff, 0xffff, 0xffffffff, 0xffffffff, 0)
open(sys.argv[1], 'ab').write(out)
)");
}

void TestZip::readsZip64OfOtherTools()
{
    QFETCH(qint64, nHole);
    QFETCH(QString, strWriter);
    const QString strArchive = m_pDir->path() + QStringLiteral("/other.zip");
    QFile hole(strArchive);
    QVERIFY(hole.open(QIODevice::WriteOnly) && hole.resize(nHole));
    hole.close();
    const ToolRun run =
        runTool(QStringLiteral("python3"), {QStringLiteral("-c"), strWriter, strArchive, QString::fromLatin1(kText)});
    QVERIFY2(run.m_nExitCode == 0, run.m_baErr);
    const ToolRun test = runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), strArchive});
    QVERIFY2(test.m_nExitCode == 0, test.m_baOut + test.m_baErr);

    QFile file(strArchive);
    MUZipReader reader(&file);
    QVERIFY(reader.open());
    QCOMPARE(reader.entryNames(), QStringList({"murel_res/deflated.txt", "murel_res/stored.txt"}));
    for (const QString& strName : reader.entryNames()) {
        bool bOk = false;
        QCOMPARE(reader.readEntry(strName, &bOk), kText);
        QVERIFY2(bOk, qPrintable(strName));
    }
}

// Self-extracting archives put a program in front of the archive, whose
// offsets then miss by its length.
void TestZip::readsAnArchiveBehindAStub()
{
    const QString strArchive = m_pDir->path() + QStringLiteral("/stub.zip");
    QVERIFY(writeFile(strArchive, QByteArray(1000, 'x') + handMadeZip({{"a.txt", 0x800, kText}, {"b.txt", 0x800, "B"}})));
    QFile file(strArchive);
    MUZipReader reader(&file);
    QVERIFY(reader.open());
    bool bOk = false;
    QCOMPARE(reader.readEntry(QStringLiteral("b.txt"), &bOk), QByteArray("B"));
    QVERIFY(bOk);
    QCOMPARE(reader.readEntry(QStringLiteral("a.txt"), &bOk), kText);
    QVERIFY(bOk);
}

MUREL_TEST(TestZip)
#include "tst_zip.moc"
