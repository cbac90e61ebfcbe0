/*
 * Checks the helpers behind the web-font catalogue with plain values: style names from variant
 * codes, the script text that sets an element's style, keys for the script list, and the filter
 * that picks families. No window or network is needed; each test passes values in and compares
 * what comes back. Qt Test calls a slot ending in _data first, then runs the slot of the same name
 * once for each row added there.
 */
#include "testregistry.h"

#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muwebfontcatalogue.h"

#include <QtTest>

class TestWebFontCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void styleNames_data();
    void styleNames();
    void ordinaryScriptIsUnchanged();
    void valuesStayInsideTheirStrings_data();
    void valuesStayInsideTheirStrings();
    void scriptKeys_data();
    void scriptKeys();
    void filters_data();
    void filters();
};

void TestWebFontCatalogue::styleNames_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("name");
    QTest::newRow("regular") << "regular" << "Regular";
    QTest::newRow("italic") << "italic" << "Italic";
    // A weight becomes a word plus a space, ready for Italic to follow, so 700 alone keeps the
    // trailing space while 700italic gives "Bold Italic".
    QTest::newRow("700") << "700" << "Bold ";
    QTest::newRow("700italic") << "700italic" << "Bold Italic";
    QTest::newRow("400") << "400" << "Regular ";
    QTest::newRow("100italic") << "100italic" << "Thin Italic";
    QTest::newRow("900") << "900" << "Black ";
    QTest::newRow("unknown") << "wide" << "wide";
}

void TestWebFontCatalogue::styleNames()
{
    QFETCH(QString, variant);
    QFETCH(QString, name);
    QCOMPARE(styleNameFromVariant(variant), name);
}

void TestWebFontCatalogue::ordinaryScriptIsUnchanged()
{
    QCOMPARE(generateStringScript("fontFamily", "Sample Sans:700"),
             QString("setElementStyle('fontFamily', 'Sample Sans:700')"));
    QCOMPARE(generateStringScript("fontSize", "24px"), QString("setElementStyle('fontSize', '24px')"));
}

void TestWebFontCatalogue::valuesStayInsideTheirStrings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");
    // An unescaped quote would close the JavaScript string and let the rest of the value run as
    // code.
    QTest::newRow("quote") << "a');alert(1);('" << "a\\');alert(1);(\\'";
    QTest::newRow("backslash") << "a\\" << "a\\\\";
    // Backslashes have to be doubled before quotes are escaped. The other order would turn this
    // pair into four backslashes and a bare quote, which ends the string.
    QTest::newRow("backslash quote") << "\\'" << "\\\\\\'";
    QTest::newRow("newline") << "a\nb\rc" << "a\\nb\\rc";
    QTest::newRow("line separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029)
                                     << "a\\u2028b\\u2029";
    // Guards against filling the script with chained arg() calls, where a place marker inside the
    // first value would be replaced by the second.
    QTest::newRow("percent") << "%1 %2" << "%1 %2";
}

void TestWebFontCatalogue::valuesStayInsideTheirStrings()
{
    QFETCH(QString, value);
    QFETCH(QString, escaped);
    QCOMPARE(generateStringScript("fontFamily", value), QString("setElementStyle('fontFamily', '%1')").arg(escaped));
    QCOMPARE(generateStringScript(value, "x"), QString("setElementStyle('%1', 'x')").arg(escaped));
}

void TestWebFontCatalogue::scriptKeys_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("all") << 0 << "All" << "";
    QTest::newRow("cyrillic") << 3 << "Cyrillic" << "cyrillic";
    // The word "extended" is shortened to "-ext", the form used in a family's subset list, because
    // filters compare the key with that list exactly.
    QTest::newRow("cyrillic extended") << 4 << "Cyrillic extended" << "cyrillic-ext";
    QTest::newRow("latin extended") << 12 << "Latin extended" << "latin-ext";
    QTest::newRow("greek") << 7 << "Greek" << "greek";
}

void TestWebFontCatalogue::scriptKeys()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(MUWebFontCatalogue::scriptKey(index, text), key);
}

void TestWebFontCatalogue::filters_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("subsets");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("categoryIndex");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("passes");
    const QStringList latin{"latin"};
    QTest::newRow("no filter") << "display" << latin << "" << 0 << "" << true;
    // The category is searched for as part of the text, so the serif key also finds "sans-serif",
    // while the sans-serif key in the next row does not find "serif".
    QTest::newRow("serif finds sans-serif") << "sans-serif" << latin << "" << 1 << "" << true;
    QTest::newRow("sans serif skips serif") << "serif" << latin << "" << 2 << "" << false;
    QTest::newRow("search ignores case") << "serif" << latin << "SAMPLE" << 0 << "" << true;
    QTest::newRow("search misses") << "serif" << latin << "zz" << 0 << "" << false;
    QTest::newRow("script exact") << "serif" << QStringList{"latin", "latin-ext"} << "" << 0 << "latin-ext" << true;
    QTest::newRow("script no prefix match") << "serif" << latin << "" << 0 << "latin-ext" << false;
    // A record without subsets or without a category is rejected even when no filter is set.
    QTest::newRow("no subsets never") << "serif" << QStringList() << "" << 0 << "" << false;
    QTest::newRow("no category never") << "" << latin << "" << 0 << "" << false;
}

void TestWebFontCatalogue::filters()
{
    QFETCH(QString, category);
    QFETCH(QStringList, subsets);
    QFETCH(QString, search);
    QFETCH(int, categoryIndex);
    QFETCH(QString, script);
    QFETCH(bool, passes);
    MUGoogleFontInfo info;
    info.m_strFamily = "Sample Sans";
    info.m_strCategory = category;
    info.m_lsSubsets = subsets;
    QCOMPARE(MUWebFontCatalogue::matches(&info, search, MUWebFontCatalogue::categoryKey(categoryIndex), script), passes);
}

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included here, after the
// class.
MUREL_TEST(TestWebFontCatalogue)
#include "tst_webfontcatalogue.moc"
