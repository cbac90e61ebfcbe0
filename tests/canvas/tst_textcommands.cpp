/*
 * Checks the pure conversions between the host's values and the text the canvas page works with:
 * colours, sizes, links, font families and shortcut patterns on the way out, and the JSON format
 * report on the way in. No host or canvas is needed, as each test calls a function and compares
 * its result with a literal.
 */
#include "canvas/mutextcommands.h"
#include "testregistry.h"

#include <QtTest>

using namespace MUTextCommands;

// The values the host sends with text commands and the report it reads.
class TestTextCommands : public QObject
{
    Q_OBJECT
private slots:
    void values()
    {
        QCOMPARE(colorValue(QColor(255, 0, 0)), QStringLiteral("rgba(255, 0, 0, 1)"));
        // The alpha goes out as a fraction with six significant digits: 128 / 255 gives 0.501961.
        QCOMPARE(colorValue(QColor(255, 0, 0, 128)), QStringLiteral("rgba(255, 0, 0, 0.501961)"));
        QCOMPARE(colorValue(QColor(0, 0, 0, 0)), QStringLiteral("rgba(0, 0, 0, 0)"));
        QCOMPARE(pxValue(14), QStringLiteral("14px"));
        // The line height comes in as a percentage and goes out as a plain factor, 120 as 1.2.
        QCOMPARE(lineHeightValue(120), QStringLiteral("1.2"));
        QCOMPARE(lineHeightValue(150), QStringLiteral("1.5"));
        QCOMPARE(characterValue(8364), QStringLiteral("&#8364;"));
        // Address and text are both escaped, so quotes and angle brackets in them cannot end the
        // attribute or open a tag.
        QCOMPARE(linkValue("https://a.b/?x=1&y=\"2\"", "<me>"), QStringLiteral("<a href=\"https://a.b/?x=1&amp;y=&quot;2&quot;\">&lt;me&gt;</a>"));
    }

    void families_data()
    {
        QTest::addColumn<QString>("strFamily");
        QTest::addColumn<QString>("strSent");
        QTest::newRow("plain") << "Open Sans" << "'Open Sans'";
        QTest::newRow("double quoted") << "\"Open Sans\"" << "'Open Sans'";
        QTest::newRow("single quoted") << "'My Font'" << "'My Font'";
        // A list with a comma stays unquoted, since quotes around the whole would make it one
        // family name.
        QTest::newRow("list") << "Arial, Helvetica" << "Arial, Helvetica";
    }
    void families()
    {
        QFETCH(QString, strFamily);
        QFETCH(QString, strSent);
        QCOMPARE(fontFamilyValue(strFamily), strSent);
    }

    void shortcutPatterns_data()
    {
        QTest::addColumn<QString>("strSequence");
        QTest::addColumn<QString>("strPattern");
        QTest::newRow("one key") << "Ctrl+B" << "meta+b";
        QTest::newRow("shift") << "Ctrl+Shift+L" << "meta+shift+l";
        // The modifier of the second stroke is dropped: Ctrl+K, Ctrl+B becomes meta+k+b, with one
        // meta for both.
        QTest::newRow("two keys") << "Ctrl+K, Ctrl+B" << "meta+k+b";
        QTest::newRow("none") << "" << "";
    }
    void shortcutPatterns()
    {
        QFETCH(QString, strSequence);
        QFETCH(QString, strPattern);
        QCOMPARE(normalizeShortcutPattern(strSequence), strPattern);
    }

    void report()
    {
        const QJsonObject jo{{"foreground", QJsonObject{{"r", 255}, {"g", 0}, {"b", 0}, {"a", 128}}}, {"fontname", "\"Open Sans\""},
                             {"fontsize", 14}, {"bold", true}, {"alignment", 4}, {"lineheight", 1.5}, {"cancopy", true}, {"letterspace", 2}};
        const MUTextFormatReport r = MUTextFormatReport::fromJson(jo);
        QCOMPARE(r.foreground, QColor(255, 0, 0, 128));
        // The report holds no background, which reads as fully transparent black and not as an
        // invalid colour.
        QCOMPARE(r.background, QColor(0, 0, 0, 0));
        QCOMPARE(r.fontName, QStringLiteral("Open Sans"));
        QCOMPARE(r.fontSize, 14);
        QVERIFY(r.bold);
        QVERIFY(!r.italic);
        QCOMPARE(r.alignment, 4);
        QCOMPARE(r.lineHeight, 1.5);
        QCOMPARE(r.letterSpace, 2);
        QVERIFY(r.canCopy);
        const MUTextFormatReport empty = MUTextFormatReport::fromJson(QJsonObject());
        QCOMPARE(empty.fontSize, 0);
        QVERIFY(!empty.canCopy);
    }
};

MUREL_TEST(TestTextCommands)
#include "tst_textcommands.moc"
