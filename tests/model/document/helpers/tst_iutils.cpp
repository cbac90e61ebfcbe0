/*
 * Exercises small string, time, font and three-state helpers, then the path helpers that decide
 * whether a name stays within a folder. Most tests are table-driven: a method ending in _data
 * fills the rows, and Qt Test runs the method of the same name once for each row. The path tests
 * share one folder tree with links into and out of it, built once before they run. Their
 * expectations name entries of that tree, so a change to the setup has to be matched in the rows.
 */
#include "filefixtures.h"
#include "testregistry.h"
#include "model/util/iutils.h"
#include "model/document/mutristate.h"

#include <QtTest>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Creates or truncates the file and succeeds only if every byte was accepted. The QFile closes on
// return, so the content is on disk before the caller goes on. The one-byte default serves where
// only the file's existence matters.
bool writeFile(const QString& strPath, const QByteArray& baData = QByteArray("x"))
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(baData) == baData.size();
}

} // namespace

class TestUtils : public QObject
{
    Q_OBJECT
private slots:
    void randomStringAlphabetAndLength_data();
    void randomStringAlphabetAndLength();
    void randomStringsDiffer();
    void containerIdFirstLetterRange();
    void time2String_data();
    void time2String();
    void convert2ValidResourceName_data();
    void convert2ValidResourceName();
    void fontFamilyQuoting_data();
    void fontFamilyQuoting();
    void fontWeight_data();
    void fontWeight();
    void triState();
};

void TestUtils::randomStringAlphabetAndLength_data()
{
    QTest::addColumn<int>("nLength");
    QTest::newRow("six") << 6;
    QTest::newRow("one") << 1;
    QTest::newRow("long") << 500;
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -3;
}

void TestUtils::randomStringAlphabetAndLength()
{
    QFETCH(int, nLength);
    const QString strValue = IUtils::genRandomString(nLength);
    // Zero and negative lengths both expect an empty string: -3 gives qMax(0, -3) = 0, while 500
    // stays 500.
    QCOMPARE(strValue.size(), qMax(0, nLength));
    // The star, not a plus, lets the empty strings of the "zero" and "negative" rows match. Being
    // static, the expression is built once and reused by later rows.
    static const QRegularExpression s_re(QStringLiteral("^[A-Za-z0-9]*$"));
    QVERIFY2(s_re.match(strValue).hasMatch(), qPrintable(strValue));
}

void TestUtils::randomStringsDiffer()
{
    // 2000 draws over 62 symbols reach nearly all of them; a fixed or
    // badly seeded generator would not.
    QSet<QChar> setSeen;
    for (int i = 0; i < 200; ++i) {
        const QString strValue = IUtils::genRandomString(10);
        for (QChar c : strValue)
            setSeen.insert(c);
    }
    // The limit leaves room for up to six of the 62 symbols to be missing, so chance cannot
    // realistically fail the test.
    QVERIFY(setSeen.size() > 55);
    // Two equal 16-character draws have odds of 1 in 62^16, so equality here means the generator
    // repeats itself.
    QVERIFY(IUtils::genRandomString(16) != IUtils::genRandomString(16));
}

void TestUtils::containerIdFirstLetterRange()
{
    // The 26 lower-case letters plus A to P make 26 + 16 = 42 allowed first letters. The later
    // positions may use all 52.
    static const QString s_strFirst = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP");
    QSet<QChar> setFirst;
    QSet<QChar> setOther;
    // 3000 ids give 3000 first letters and 3000 * 7 = 21000 later ones, enough for the exact set
    // sizes checked below to be reached reliably.
    for (int i = 0; i < 3000; ++i) {
        const QString strId = IUtils::genContainerId();
        // The length has to be checked first: QCOMPARE leaves the test on a mismatch, so the at()
        // calls below never index past a shorter id.
        QCOMPARE(strId.size(), 8);
        QVERIFY2(s_strFirst.contains(strId.at(0)), qPrintable(strId));
        for (int k = 0; k < 8; ++k) {
            const QChar c = strId.at(k);
            QVERIFY((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
            if (k > 0)
                setOther.insert(c);
        }
        setFirst.insert(strId.at(0));
    }
    // All 42 first letters and all 52 later letters turn up.
    QCOMPARE(setFirst.size(), 42);
    QCOMPARE(setOther.size(), 52);
}

void TestUtils::time2String_data()
{
    QTest::addColumn<qlonglong>("nMs");
    QTest::addColumn<QString>("strExpected");
    QTest::newRow("zero") << 0LL << "00:00:00.000";
    QTest::newRow("under a minute") << 59999LL << "00:00:59.999";
    // 3723004 = 1 * 3600000 + 2 * 60000 + 3 * 1000 + 4, which gives 1 hour, 2 minutes, 3 seconds
    // and 4 milliseconds.
    QTest::newRow("worked example") << 3723004LL << "01:02:03.004";
    QTest::newRow("one minute") << 60000LL << "00:01:00.000";
    // 360000000 / 3600000 = 100 hours: the hour field is padded to two digits but grows beyond
    // them and does not wrap into days.
    QTest::newRow("hundred hours") << 360000000LL << "100:00:00.000";
    QTest::newRow("just below an hour") << 3599999LL << "00:59:59.999";
}

void TestUtils::time2String()
{
    QFETCH(qlonglong, nMs);
    QFETCH(QString, strExpected);
    QCOMPARE(IUtils::time2String(long(nMs)), strExpected);
}

void TestUtils::convert2ValidResourceName_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strExpected");
    // Each of the nine separators becomes one underscore, so the result is as long as the input.
    // The doubled backslash and the escaped quote are single characters in the name.
    QTest::newRow("all unsafe") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << "a_b_c_d_e_f_g_h_i_j";
    QTest::newRow("clean") << "photo 1 (copy).png" << "photo 1 (copy).png";
    // Only the slash is replaced. The dots stay, but without the slash the result is a single file
    // name and no longer a step to the parent folder.
    QTest::newRow("traversal") << "../x" << ".._x";
}

void TestUtils::convert2ValidResourceName()
{
    QFETCH(QString, strName);
    QFETCH(QString, strExpected);
    QCOMPARE(IUtils::convert2ValidResourceName(strName), strExpected);
}

void TestUtils::fontFamilyQuoting_data()
{
    QTest::addColumn<QString>("strFamily");
    QTest::addColumn<QString>("strExpected");
    QTest::newRow("plain") << "Arial" << "'Arial'";
    // A family list comes back unchanged. Quotes around the whole text would turn it into one
    // family name containing a comma.
    QTest::newRow("list") << "Georgia, serif" << "Georgia, serif";
    // Double quotes are exchanged for single ones, not wrapped in a second pair. The next row
    // shows that text already in single quotes stays as it is.
    QTest::newRow("double quoted") << "\"Open Sans\"" << "'Open Sans'";
    QTest::newRow("single quoted") << "'Open Sans'" << "'Open Sans'";
}

void TestUtils::fontFamilyQuoting()
{
    QFETCH(QString, strFamily);
    QFETCH(QString, strExpected);
    QCOMPARE(IUtils::addBracketStringFontFamily(strFamily), strExpected);
}

// The rows sit on both sides of each step: 100 to 349 gives 25, up to 549 gives 50, up to 649
// gives 63, up to 749 gives 75, and 750 gives 87. Values below 100 do not fall into the lightest
// band but give the normal weight, 50. The results are on the 0 to 99 scale of Qt 5's QFont, not
// the CSS scale.
void TestUtils::fontWeight_data()
{
    QTest::addColumn<int>("nCss");
    QTest::addColumn<int>("nExpected");
    QTest::newRow("0") << 0 << 50;
    QTest::newRow("99") << 99 << 50;
    QTest::newRow("100") << 100 << 25;
    QTest::newRow("349") << 349 << 25;
    QTest::newRow("350") << 350 << 50;
    QTest::newRow("549") << 549 << 50;
    QTest::newRow("550") << 550 << 63;
    QTest::newRow("649") << 649 << 63;
    QTest::newRow("650") << 650 << 75;
    QTest::newRow("749") << 749 << 75;
    QTest::newRow("750") << 750 << 87;
    QTest::newRow("900") << 900 << 87;
}

void TestUtils::fontWeight()
{
    QFETCH(int, nCss);
    QFETCH(int, nExpected);
    QCOMPARE(toQFontWeight(nCss), nExpected);
}

// Null converts to false and negates to true just as a stored false does, yet it equals neither
// value. Code that must tell "not set" from "false" therefore has to ask isNull().
void TestUtils::triState()
{
    const MUTriState null;
    const MUTriState yes(true);
    const MUTriState no(false);
    QVERIFY(null.isNull());
    QVERIFY(!static_cast<bool>(null));
    QVERIFY(!null);
    QVERIFY(!(null == yes));
    QVERIFY(!(null == no));
    QVERIFY(static_cast<bool>(yes));
    QVERIFY(!(!yes));
    QVERIFY(!yes.isNull());
    QVERIFY(!static_cast<bool>(no));
    QVERIFY(!no);
    QVERIFY(!no.isNull());
    QVERIFY(yes == MUTriState(true));
    QVERIFY(!(yes == no));
}

MUREL_TEST(TestUtils)

// ---- Path containment ----------------------------------------------------

class TestPathContainment : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other tests. If a check in it fails, Qt Test skips the rest of the
    // class, so no row is judged against a half-built tree.
    void initTestCase();
    void safeFileName_data();
    void safeFileName();
    void childPath_data();
    void childPath();
    void relativePath_data();
    void relativePath();
    void insideResolvesDotDotThroughLinks();

private:
    QTemporaryDir m_tmp;
    // A separate temporary folder, so links pointing here really leave m_strFolder. Both folders
    // are deleted when the test object is destroyed.
    QTemporaryDir m_outside;
    // Lies one level below m_tmp, which leaves room for siblings such as "res-other" and "reslink"
    // beside it.
    QString m_strFolder;
};

void TestPathContainment::initTestCase()
{
    QVERIFY(m_tmp.isValid() && m_outside.isValid());
    m_strFolder = m_tmp.filePath("res");
    QVERIFY(QDir().mkpath(m_strFolder + "/sub"));
    QVERIFY(writeFile(m_strFolder + "/plain.png"));
    QVERIFY(writeFile(m_outside.filePath("target.txt")));
    // QFile::link takes the target first and the path of the new link second.
    QVERIFY(QFile::link(m_outside.path(), m_strFolder + "/escape"));
    QVERIFY(QFile::link(m_outside.filePath("target.txt"), m_strFolder + "/filelink"));
    // The target is never created. A check that looks only at existing targets would take this
    // link for a new, unused name.
    QVERIFY(QFile::link(m_outside.filePath("not-yet"), m_strFolder + "/dangling"));
    // This link's target stays within the folder, so the tests can show that the target decides,
    // not the mere fact of being a link.
    QVERIFY(QFile::link(m_strFolder + "/sub", m_strFolder + "/innerlink"));
}

void TestPathContainment::safeFileName_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<bool>("bSafe");
    QTest::newRow("plain") << "image.png" << true;
    QTest::newRow("leading dot") << ".hidden" << true;
    // Two dots are refused only as the whole name. Inside a longer name they are ordinary
    // characters.
    QTest::newRow("dots inside") << "a..b" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("slash") << "/" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("traversal") << "../x" << false;
    QTest::newRow("two levels") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // The NUL is added as a QChar because a plain literal would end at it when converted to
    // QString.
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    QTest::newRow("drive") << "C:evil" << false;
}

void TestPathContainment::safeFileName()
{
    QFETCH(QString, strName);
    QFETCH(bool, bSafe);
    QCOMPARE(IUtils::isSafeFileName(strName), bSafe);
}

void TestPathContainment::childPath_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<bool>("bOk");
    QTest::newRow("existing file") << "plain.png" << true;
    // The child need not exist yet, so the helper can also be asked about a file that is about to
    // be written.
    QTest::newRow("new file") << "new.png" << true;
    QTest::newRow("subfolder") << "sub" << true;
    QTest::newRow("link inside") << "innerlink" << true;
    QTest::newRow("traversal") << "../x" << false;
    QTest::newRow("absolute") << "/abs" << false;
    QTest::newRow("nested") << "a/b" << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("folder link out") << "escape" << false;
    QTest::newRow("file link out") << "filelink" << false;
    QTest::newRow("dangling link out") << "dangling" << false;
}

// The output starts with a marker text, so a refused name is also shown to leave the caller's
// string alone. An accepted name yields folder, slash and name as given: "innerlink" comes back as
// that path, not as the "sub" it points to.
void TestPathContainment::childPath()
{
    QFETCH(QString, strName);
    QFETCH(bool, bOk);
    QString strOut = QStringLiteral("untouched");
    QCOMPARE(IUtils::safeChildPath(m_strFolder, strName, &strOut), bOk);
    if (bOk)
        QCOMPARE(strOut, m_strFolder + "/" + strName);
    else
        QCOMPARE(strOut, QStringLiteral("untouched"));
}

void TestPathContainment::relativePath_data()
{
    QTest::addColumn<QString>("strRelative");
    QTest::addColumn<bool>("bOk");
    QTest::newRow("nested new") << "a/b/c.png" << true;
    QTest::newRow("through sub") << "sub/x" << true;
    // Refused although it would end up inside the folder. isPathInside accepts the same shape of
    // path below, so the two helpers are not interchangeable.
    QTest::newRow("dotdot inside") << "sub/../x" << false;
    QTest::newRow("escape link") << "escape/target.txt" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty part") << "a//b" << false;
    QTest::newRow("backslash") << "a\\..\\b" << false;
}

void TestPathContainment::relativePath()
{
    QFETCH(QString, strRelative);
    QFETCH(bool, bOk);
    QCOMPARE(IUtils::safeRelativePath(m_strFolder, strRelative), bOk);
}

void TestPathContainment::insideResolvesDotDotThroughLinks()
{
    // "escape/.." is the outside folder's parent, not the resource folder.
    QVERIFY(!IUtils::isPathInside(m_strFolder, m_strFolder + "/escape/../x"));
    // "sub" is a real folder, so its parent is m_strFolder and x counts as inside.
    QVERIFY(IUtils::isPathInside(m_strFolder, m_strFolder + "/sub/../x"));
    // A folder is not inside itself, and the trailing slash in the next check does not change
    // that.
    QVERIFY(!IUtils::isPathInside(m_strFolder, m_strFolder));
    QVERIFY(!IUtils::isPathInside(m_strFolder, m_strFolder + "/"));
    QVERIFY(!IUtils::isPathInside(m_strFolder, m_tmp.filePath("res-other/x"))); // prefix is not containment
    // An empty folder name contains nothing, rather than standing for the root or the current
    // folder.
    QVERIFY(!IUtils::isPathInside(QString(), m_strFolder));
    // Containment holds also when the folder itself is reached through a link.
    const QString strLinkToFolder = m_tmp.filePath("reslink");
    QVERIFY(QFile::link(m_strFolder, strLinkToFolder));
    // The folder is named through the link and the file by its real path, so both sides must be
    // resolved before they are compared.
    QVERIFY(IUtils::isPathInside(strLinkToFolder, m_strFolder + "/plain.png"));
    // A loop of links resolves to nothing and is never inside.
    QVERIFY(QFile::link(m_strFolder + "/loop2", m_strFolder + "/loop1"));
    QVERIFY(QFile::link(m_strFolder + "/loop1", m_strFolder + "/loop2"));
    QVERIFY(!IUtils::safeChildPath(m_strFolder, "loop1"));
}

MUREL_TEST(TestPathContainment)
#include "tst_iutils.moc"
