/*
 * Checks that installed TrueType fonts are found by family and style and turned into WOFF data.
 * The encoder gets a real DejaVu font, small fonts built here byte by byte, and broken input. Good
 * output is examined twice: header and directory fields are read directly, then a Python process
 * with fontTools rebuilds the font and compares it with the source. That second reader needs real
 * files, so the data goes through a temporary folder that vanishes with the test. Without
 * fontTools a test ends as skipped after its direct checks, but the DejaVu fonts themselves must
 * be installed.
 */
#include "testregistry.h"
#include "waits.h"

#include "model/resources/mufontutils.h"
#include "model/resources/woffencode.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Reads a WOFF file and its source font with fontTools, checking every
// checksum, and prints OK when both hold the same tables with the same
// data (head apart from its checksum adjustment).
const char* kCompareScript =
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "woff = TTFont(sys.argv[1], checkChecksums=2, lazy=True)\n"
    "src = TTFont(sys.argv[2], lazy=True)\n"
    "if woff.flavor != 'woff':\n"
    "    sys.exit('flavor is %r' % woff.flavor)\n"
    "wt = sorted(woff.reader.keys())\n"
    "st = sorted(src.reader.keys())\n"
    "if wt != st:\n"
    "    sys.exit('tables differ: %r vs %r' % (wt, st))\n"
    "for tag in st:\n"
    "    a = woff.reader[tag]\n"
    "    b = src.reader[tag]\n"
    "    if tag == 'head':\n"
    "        a = a[:8] + a[12:]\n"
    "        b = b[:8] + b[12:]\n"
    "    if a != b:\n"
    "        sys.exit('table %s differs' % tag)\n"
    "# The font a reader rebuilds (tables in tag order, 4-byte aligned) must\n"
    "# have the size the header announces and a whole-font checksum of\n"
    "# 0xB1B0AFBA, as the head table's adjustment promises.\n"
    "import struct\n"
    "raw = open(sys.argv[1], 'rb').read()\n"
    "flavor, n, total = struct.unpack('>4xIxxxxHxxI', raw[:20])\n"
    "es = max(i for i in range(16) if (1 << i) <= n)\n"
    "sr = (1 << es) * 16\n"
    "head = struct.pack('>IHHHH', flavor, n, sr, es, n * 16 - sr)\n"
    "body = b''\n"
    "for i in range(n):\n"
    "    tag, off, clen, olen, csum = struct.unpack('>4sIIII', raw[44 + 20 * i:64 + 20 * i])\n"
    "    data = woff.reader[tag.decode('latin-1')]\n"
    "    head += struct.pack('>4sIII', tag, csum, 12 + 16 * n + len(body), olen)\n"
    "    body += data + b'\\0' * (-len(data) % 4)\n"
    "font = head + body\n"
    "if len(font) != total:\n"
    "    sys.exit('totalSfntSize %d, rebuilt %d' % (total, len(font)))\n"
    "if 'head' in st and sum(struct.unpack('>%dI' % (len(font) // 4), font)) & 0xffffffff != 0xB1B0AFBA:\n"
    "    sys.exit('checksum adjustment is wrong')\n"
    "print('OK', len(st))\n";

// Probes each candidate by really importing fontTools, because an interpreter that exists may
// still lack the module. The system path comes first, so a python3 found earlier on PATH without
// fontTools does not hide it. Returns an empty string when no candidate passes.
QString pythonWithFontTools()
{
    for (const QString& strCandidate : {QString("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (strCandidate.isEmpty() || !QFileInfo::exists(strCandidate))
            continue;
        QProcess process;
        process.start(strCandidate, {"-c", "import fontTools.ttLib"});
        // waitForFinished is also false when the process could not start, and the exit code means
        // something only after a normal exit, so the three conditions are tested in this order.
        if (process.waitForFinished(kHangGuardMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return strCandidate;
    }
    return QString();
}

// Returns "OK" on a match and otherwise a text that tells what differed, so a failing QCOMPARE
// shows the reason. The text for a missing fontTools is compared literally by the callers, which
// then skip; change it in all places together.
QString compareWithFontTools(const QString& strWoff, const QString& strSource)
{
    const QString strPython = pythonWithFontTools();
    if (strPython.isEmpty())
        return "no python3 with fontTools";
    QProcess process;
    process.start(strPython, {"-c", kCompareScript, strWoff, strSource});
    if (!process.waitForFinished(kHangGuardMs))
        return "fontTools did not finish";
    // The script leaves through sys.exit with a message, which Python prints to standard error
    // with exit code 1, so both streams are joined.
    const QString strOut = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
    // On success the script prints the table count too: "OK 3" is cut to "OK".
    return process.exitCode() == 0 ? strOut.section(' ', 0, 0) : strOut;
}

// An unreadable file and an empty one both give an empty array, so callers have to check for that
// where it matters.
QByteArray readFile(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function returns, so the data is flushed before another process
// opens it.
bool writeFile(const QString& strPath, const QByteArray& baData)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
}

// Reads four big-endian bytes, the byte order of both sfnt and WOFF. There is no range check: nPos
// + 4 must not exceed the size of the array.
quint32 u32(const QByteArray& ba, int nPos)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(ba.constData() + nPos));
}

void putU32(QByteArray& ba, quint32 n)
{
    uchar buf[4];
    qToBigEndian(n, buf);
    ba.append(reinterpret_cast<const char*>(buf), 4);
}

void putU16(QByteArray& ba, quint16 n)
{
    uchar buf[2];
    qToBigEndian(n, buf);
    ba.append(reinterpret_cast<const char*>(buf), 2);
}

// A minimal sfnt with the given tables (tag, data), laid out in the order
// given, each 4-byte aligned.
QByteArray makeSfnt(const QList<QPair<QByteArray, QByteArray>>& lsTables, quint32 nFlavor = 0x00010000)
{
    QByteArray ba;
    putU32(ba, nFlavor);
    putU16(ba, quint16(lsTables.size()));
    // The three search fields keep the values that suit one table, whatever the number of tables.
    // The comparing script works out its own for the rebuilt font.
    putU16(ba, 16);
    putU16(ba, 0);
    putU16(ba, 0);
    // Offsets count from the start of the file, past the 12-byte header and 16 bytes for each
    // table. With three tables of 1000, 301 and 3 bytes the data starts at 60, 1060 and 1364.
    quint32 nOffset = 12 + 16 * quint32(lsTables.size());
    QByteArray baData;
    for (const auto& table : lsTables) {
        // The tag goes in as given, so it must be exactly four bytes long or every later field
        // shifts.
        ba.append(table.first);
        // The checksum stays 0. The script makes fontTools verify the checksums in the WOFF file,
        // so copying this zero instead of computing the sum would fail there.
        putU32(ba, 0);
        putU32(ba, nOffset + quint32(baData.size()));
        putU32(ba, quint32(table.second.size()));
        baData.append(table.second);
        // Only the data is padded; the length written above remains the true one, such as 301 for
        // a table that takes up 304 bytes.
        while (baData.size() % 4)
            baData.append('\0');
    }
    return ba + baData;
}

} // namespace

class TestWoffEncode : public QObject
{
    Q_OBJECT
private slots:
    void encodesInstalledFontReadableByFontTools();
    void storesIncompressibleTablesAndPadsOddLengths();
    void rejectsBadInput_data();
    void rejectsBadInput();
    void findsInstalledFontFiles_data();
    void findsInstalledFontFiles();
    void convertWritesWoffOfMatchingFile();
    void convertFailsWithoutWritingFile();
    void fontAvailableNanumRule_data();
    void fontAvailableNanumRule();
};

void TestWoffEncode::encodesInstalledFontReadableByFontTools()
{
    const QString strSource = muFindInstalledFontFile("DejaVu Sans", false, false);
    // A missing DejaVu font fails here at once, before an empty path can cause a less clear error.
    QCOMPARE(QFileInfo(strSource).fileName(), QString("DejaVuSans.ttf"));
    const QByteArray baSfnt = readFile(strSource);
    QVERIFY(!baSfnt.isEmpty());

    QString strError;
    const QByteArray baWoff = woffEncode(baSfnt, 1, 0, &strError);
    QVERIFY2(!baWoff.isEmpty(), qPrintable(strError));
    QCOMPARE(baWoff.left(4), QByteArray("wOFF"));
    // Bytes 8 to 11 of the WOFF header hold the length of the whole file.
    QCOMPARE(u32(baWoff, 8), quint32(baWoff.size()));
    QCOMPARE(baWoff.size() % 4, 0);
    QVERIFY(baWoff.size() < baSfnt.size());
    // The table count sits at byte 12 in a WOFF header but at byte 4 in an sfnt header.
    const int nTables = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(baWoff.constData() + 12));
    QCOMPARE(nTables, int(qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(baSfnt.constData() + 4))));
    for (int i = 0; i < nTables; ++i) {
        // The WOFF directory follows a 44-byte header in 20-byte entries: tag, offset, stored
        // length, original length and checksum, four bytes each. So entry 2 starts at 84.
        const int nEntry = 44 + 20 * i;
        QCOMPARE(u32(baWoff, nEntry + 4) % 4, 0u);
        // Tags read as big-endian numbers compare like their bytes, and the strict comparison also
        // rules out the same tag twice.
        if (i > 0)
            QVERIFY(u32(baWoff, nEntry) > u32(baWoff, nEntry - 20)); // sorted by tag
    }

    QTemporaryDir dir;
    const QString strWoff = dir.filePath("DejaVuSans.woff");
    QVERIFY(writeFile(strWoff, baWoff));
    const QString strResult = compareWithFontTools(strWoff, strSource);
    if (strResult == "no python3 with fontTools")
        QSKIP("python3-fonttools is not installed");
    QCOMPARE(strResult, QString("OK"));
}

void TestWoffEncode::storesIncompressibleTablesAndPadsOddLengths()
{
    // A fixed seed gives the same noise on every run. The top byte is taken because the low bits
    // of such a generator repeat after few steps. 301 bytes is an odd length, so three bytes of
    // padding are needed.
    QByteArray baNoise;
    quint32 nState = 12345;
    for (int i = 0; i < 301; ++i) {
        nState = nState * 1103515245u + 12345u;
        baNoise.append(char(nState >> 24));
    }
    // Tables in reverse tag order, one of odd length, one that compresses.
    const QByteArray baSfnt = makeSfnt({{"zzzz", QByteArray(1000, 'a')}, {"noiz", baNoise}, {"abcd", "xyz"}});
    QString strError;
    const QByteArray baWoff = woffEncode(baSfnt, 1, 0, &strError);
    QVERIFY2(!baWoff.isEmpty(), qPrintable(strError));
    QCOMPARE(u32(baWoff, 8), quint32(baWoff.size()));
    // totalSfntSize: header, three entries, 1000 + 304 + 4 bytes of tables.
    QCOMPARE(u32(baWoff, 16), quint32(12 + 48 + 1000 + 304 + 4));
    // The entries start at 44, 64 and 84, so abcd, noiz and zzzz must have been sorted out of
    // their reversed source order.
    QCOMPARE(baWoff.mid(44, 4), QByteArray("abcd"));
    QCOMPARE(baWoff.mid(64, 4), QByteArray("noiz"));
    QCOMPARE(u32(baWoff, 64 + 8), 301u); // stored as is: compLength == origLength
    QCOMPARE(u32(baWoff, 64 + 12), 301u);
    QVERIFY(u32(baWoff, 84 + 8) < 1000u); // zzzz compressed
    // Follows the offset in the entry to the data itself, which must be the raw noise, not a
    // compressed form of it.
    QCOMPARE(baWoff.mid(int(u32(baWoff, 64 + 4)), 301), baNoise);

    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.woff"), baWoff));
    QVERIFY(writeFile(dir.filePath("a.ttf"), baSfnt));
    const QString strResult = compareWithFontTools(dir.filePath("a.woff"), dir.filePath("a.ttf"));
    if (strResult == "no python3 with fontTools")
        QSKIP("python3-fonttools is not installed");
    QCOMPARE(strResult, QString("OK"));
}

// Each row breaks one thing, and rejectsBadInput runs once for every row.
void TestWoffEncode::rejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QByteArray baOutside = makeSfnt({{"abcd", "1234"}});
    // The directory entry starts at 12, its length field 12 bytes later, and +3 is the lowest byte
    // of that field. The length goes from 4 to 200 while the file has only 32 bytes and the table
    // starts at 28.
    baOutside[12 + 12 + 3] = char(200); // table length past the end
    // Two entries need 12 + 32 = 44 bytes, so a cut at 30 ends two bytes into the second one.
    QByteArray baTruncated = makeSfnt({{"abcd", "1234"}, {"efgh", "5678"}}).left(30);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a font") << QByteArray("<html>not a font at all</html>");
    QTest::newRow("collection") << makeSfnt({{"abcd", "1234"}}, 0x74746366);
    QTest::newRow("no tables") << makeSfnt({});
    QTest::newRow("table outside file") << baOutside;
    QTest::newRow("truncated directory") << baTruncated;
    QTest::newRow("duplicate tag") << makeSfnt({{"abcd", "1234"}, {"abcd", "5678"}});
}

// A refusal has two parts: an empty result and an error text for the user of the function.
void TestWoffEncode::rejectsBadInput()
{
    QFETCH(QByteArray, input);
    QString strError;
    QVERIFY(woffEncode(input, 1, 0, &strError).isEmpty());
    QVERIFY(!strError.isEmpty());
}

void TestWoffEncode::findsInstalledFontFiles_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("regular") << "DejaVu Sans" << false << false << "DejaVuSans.ttf";
    QTest::newRow("bold") << "DejaVu Sans" << true << false << "DejaVuSans-Bold.ttf";
    QTest::newRow("oblique") << "DejaVu Sans" << false << true << "DejaVuSans-Oblique.ttf";
    QTest::newRow("bold oblique") << "DejaVu Sans" << true << true << "DejaVuSans-BoldOblique.ttf";
    QTest::newRow("other case") << "dejavu serif" << true << false << "DejaVuSerif-Bold.ttf";
    // The style may also come from the name: both flags are false, yet the bold file is expected.
    QTest::newRow("full name") << "DejaVu Sans Bold" << false << false << "DejaVuSans-Bold.ttf";
    QTest::newRow("not installed") << "No Such Family Zq" << false << false << "";
    // A generic name must give no file, although a font system would usually put some real font in
    // its place.
    QTest::newRow("generic alias") << "sans-serif" << false << false << "";
}

void TestWoffEncode::findsInstalledFontFiles()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, fileName);
    const QString strFile = muFindInstalledFontFile(family, bold, italic);
    // Only the file name is compared, since the folder of the fonts differs between systems. An
    // empty path has an empty file name, which covers the rows with no match.
    QCOMPARE(QFileInfo(strFile).fileName(), fileName);
}

void TestWoffEncode::convertWritesWoffOfMatchingFile()
{
    QTemporaryDir dir;
    const QString strOut = dir.filePath("out.woff");
    // The old content shows that the target is overwritten, as the first bytes must be the WOFF
    // signature afterwards.
    QVERIFY(writeFile(strOut, "old content that must be replaced"));
    QVERIFY(muConvertToWoffFont("DejaVu Sans", strOut, true, true));
    QCOMPARE(readFile(strOut).left(4), QByteArray("wOFF"));
    // Looks up the source with the same two style flags, so a conversion that ignored them would
    // differ from the bold oblique font.
    const QString strSource = muFindInstalledFontFile("DejaVu Sans", true, true);
    const QString strResult = compareWithFontTools(strOut, strSource);
    if (strResult == "no python3 with fontTools")
        QSKIP("python3-fonttools is not installed");
    QCOMPARE(strResult, QString("OK"));
}

void TestWoffEncode::convertFailsWithoutWritingFile()
{
    QTemporaryDir dir;
    const QString strOut = dir.filePath("none.woff");
    QVERIFY(!muConvertToWoffFont("No Such Family Zq", strOut, false, false));
    QVERIFY(!QFileInfo::exists(strOut));
    // Here the font is found, but the folder of the target does not exist, so the failure has to
    // come from the writing step.
    QVERIFY(!muConvertToWoffFont("DejaVu Sans", dir.filePath("missing/folder/x.woff"), false, false));
}

// Availability is not the same as being installed: an unknown family still counts as available,
// while a name with "nanum" in any letter case does not unless it is installed. The rows expect a
// machine without these fonts.
void TestWoffEncode::fontAvailableNanumRule_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("available");
    QTest::newRow("installed") << "DejaVu Sans" << true;
    QTest::newRow("other family not installed") << "No Such Family Zq" << true;
    QTest::newRow("nanum not installed") << "NanumGothic" << false;
    QTest::newRow("nanum any case") << "my nAnUm font" << false;
}

void TestWoffEncode::fontAvailableNanumRule()
{
    QFETCH(QString, family);
    QFETCH(bool, available);
    // The second argument must not change the answer for these families, so each row is tried with
    // both values.
    QCOMPARE(muFontAvailable(family, false), available);
    QCOMPARE(muFontAvailable(family, true), available);
    QVERIFY(muInstalledFontFamilies().contains("DejaVu Sans"));
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included below
// it, where the class is known.
MUREL_TEST(TestWoffEncode)
#include "tst_woffencode.moc"
