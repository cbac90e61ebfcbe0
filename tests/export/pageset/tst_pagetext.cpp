/*
 * Checks the helpers that turn names, addresses, code and templates into page text, each by one
 * input and its exact output. Most tests are tables: a slot ending in _data lists the rows, and
 * the slot of the same name runs once for each row. The template tests are about order and kind,
 * that is, which row's value may be filled in inside another row's value. The last test looks at
 * the player folder instead; it changes static settings and therefore sets them back to empty
 * strings at its end.
 */
#include "testregistry.h"

#include "export/muengine.h"
#include "export/mupagetext.h"
#include "core/icore.h"

#include <QtTest>

using namespace MUPageText;

class TestPageText : public QObject
{
    Q_OBJECT
private slots:
    void jsStringsReadBackAsTheirText_data()
    {
        QTest::addColumn<QString>("strText");
        QTest::addColumn<QString>("strBody");
        QTest::newRow("plain") << "show.js" << "show.js";
        QTest::newRow("apostrophe") << "it's.js" << "it\\'s.js";
        QTest::newRow("backslash") << "a\\b" << "a\\\\b";
        QTest::newRow("double quote") << "x\"y" << "x\\\"y";
        QTest::newRow("line breaks") << "a\nb\rc" << "a\\nb\\rc";
        QTest::newRow("separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029)
                                    << "a\\u2028b\\u2029";
    }
    void jsStringsReadBackAsTheirText()
    {
        QFETCH(QString, strText);
        QFETCH(QString, strBody);
        QCOMPARE(jsStringBody(strText), strBody);
    }

    void inlineScriptsCannotBeClosedFromInside_data()
    {
        QTest::addColumn<QString>("strScript");
        QTest::addColumn<QString>("strSafe");
        QTest::newRow("close tag") << "'</script><script>'" << "'<\\/script><script>'";
        QTest::newRow("any case") << "</ScRiPt >" << "<\\/ScRiPt >";
        QTest::newRow("comment open") << "'<!--'" << "'<\\!--'";
        // A lone less-than sign or another closing tag cannot end a script element, so such text
        // has to pass unchanged.
        QTest::newRow("harmless") << "a < b </div>" << "a < b </div>";
    }
    void inlineScriptsCannotBeClosedFromInside()
    {
        QFETCH(QString, strScript);
        QFETCH(QString, strSafe);
        QCOMPARE(inlineScriptSafe(strScript), strSafe);
    }

    void attributesAndAddressesAreEscaped_data()
    {
        QTest::addColumn<QString>("strPath");
        QTest::addColumn<QString>("strAttribute");
        QTest::newRow("plain names unchanged") << "resources/theme.css" << "resources/theme.css";
        // The path is percent-encoded first, which turns the quote into %22 and leaves
        // htmlAttribute() nothing to escape. In the other order the address would contain the text
        // of an entity.
        QTest::newRow("quote") << "x/a\".css" << "x/a%22.css";
        // The é becomes its two UTF-8 bytes, C3 A9, while the slash stays a separator.
        QTest::newRow("blank and non-ASCII") << "my res/é.js" << "my%20res/%C3%A9.js";
        QTest::newRow("up folder stays a segment") << "../a b.css" << "../a%20b.css";
    }
    void attributesAndAddressesAreEscaped()
    {
        QFETCH(QString, strPath);
        QFETCH(QString, strAttribute);
        QCOMPARE(htmlAttribute(percentEncodePath(strPath)), strAttribute);
    }

    void attributeEscapesMarkup()
    {
        // The ampersands that the escaping itself adds must not be escaped again: the quote gives
        // &quot;, and only the ampersand from the input gives &amp;.
        QCOMPARE(htmlAttribute("x\"y'<a>&"), QStringLiteral("x&quot;y&#39;&lt;a&gt;&amp;"));
        QCOMPARE(htmlAttribute("abcdefgh"), QStringLiteral("abcdefgh"));
    }

    void commentsAreStripped_data()
    {
        QTest::addColumn<QString>("strScript");
        QTest::addColumn<QString>("strStripped");
        QTest::newRow("line comment takes its line feed") << "var A=1; // c\nvar B=2;" << "var A=1; var B=2;";
        QTest::newRow("star between slashes") << "a/*/b" << "ab";
        QTest::newRow("final slash stays") << "a/" << "a/";
        // Without a closing mark everything up to the end is dropped, line feed included.
        QTest::newRow("open block runs to the end") << "a/* b\nc" << "a";
        QTest::newRow("open line comment at the end") << "x//y" << "x";
        QTest::newRow("block") << "a/* x */b/**/c" << "abc";
        // The two slashes of the quoted address start a comment, which takes the rest of the line
        // and its line feed, so t follows directly after the colon.
        QTest::newRow("strings are not known") << "s = 'http://x';\nt" << "s = 'http:t";
    }
    void commentsAreStripped()
    {
        QFETCH(QString, strScript);
        QFETCH(QString, strStripped);
        QCOMPARE(stripJsComments(strScript), strStripped);
    }

    void declaredNamesAreFound()
    {
        const QStringList lsNames = declaredNames(
            "var A = 1, B = f(1, c);\nlet C;\nconst D=2;\nfunction E(x) {}\nclass G {}\nobj.var = 3;");
        // Every form of declaration has to be found, including B, which follows A in the same
        // statement.
        for (const char *pszName : {"A", "B", "C", "D", "E", "G"})
            QVERIFY2(lsNames.contains(QLatin1String(pszName)), pszName);
        // c also follows a comma, but inside the brackets of a call, so it is an argument and not
        // a declaration.
        QVERIFY(!lsNames.contains("c"));
        QVERIFY(!lsNames.contains("f"));
    }

    void laterRowsSeeEarlierValuesButNotGeneratedOnes()
    {
        const QVector<Placeholder> vecRows{
            {"{$title}", "By {$author}", ValueKind::Plain},
            {"{$author}", "Ann", ValueKind::Plain},
            {"{$jsFiles}", "<script src=\"{$googleFonts}\"></script>", ValueKind::Generated},
            {"{$googleFonts}", "<link>", ValueKind::Plain},
        };
        // The title's value names the author, whose row comes later, so it becomes By Ann. The
        // generated script tag names a later row as well but keeps that name as text, while the
        // same name in the template itself becomes the link tag.
        QCOMPARE(fillTemplate("{$title}|{$title}|{$jsFiles}|{$googleFonts}", vecRows),
                 QStringLiteral("By Ann|By Ann|<script src=\"{$googleFonts}\"></script>|<link>"));
        // A value that completes a name with the text beside it cascades, as
        // plain replacement does.
        QCOMPARE(fillTemplate("{$title}author}",
                              {{"{$title}", "{$", ValueKind::Plain}, {"{$author}", "Ann", ValueKind::Plain}}),
                 QStringLiteral("Ann"));
        QCOMPARE(fillTemplate("no placeholders", vecRows), QStringLiteral("no placeholders"));
    }

    // Escaped text takes the values of later text rows, and nothing else:
    // markup of another row would land unescaped inside it.
    void textValuesTakeOnlyText_data()
    {
        QTest::addColumn<QString>("strTemplate");
        QTest::addColumn<QString>("strTitle");
        QTest::addColumn<QString>("strPage");
        QTest::newRow("text row inside text") << "<title>{$title}</title>" << "By {$author}"
                                             << "<title>By A&amp;B</title>";
        QTest::newRow("markup rows inside text") << "<title>{$title}</title>" << "{$jsFiles}{$googleFonts}"
                                                 << "<title>{$jsFiles}{$googleFonts}</title>";
        QTest::newRow("markup rows in the template")
            << "{$jsFiles}<title>{$title}</title>{$googleFonts}" << "x" << "<script></script><title>x</title><link>";
        QTest::newRow("text completing a name beside it") << "<title>{$title}jsFiles}</title>" << "{$"
                                                          << "<title>{$jsFiles}</title>";
        // Taking out the empty title pushes the two halves together into the name of the jsFiles
        // row, which then has to stay as it is.
        QTest::newRow("empty text between two halves") << "{${$title}jsFiles}" << "" << "{$jsFiles}";
    }
    void textValuesTakeOnlyText()
    {
        QFETCH(QString, strTemplate);
        QFETCH(QString, strTitle);
        QFETCH(QString, strPage);
        // The author's value is escaped already and must arrive as A&amp;B, so filling a template
        // adds no escaping of its own.
        const QVector<Placeholder> vecRows{
            {"{$title}", strTitle, ValueKind::Text},
            {"{$author}", "A&amp;B", ValueKind::Text},
            {"{$jsFiles}", "<script></script>", ValueKind::Generated},
            {"{$googleFonts}", "<link>", ValueKind::Plain},
        };
        QCOMPARE(fillTemplate(strTemplate, vecRows), strPage);
    }

    void runtimeFolderIsUnderTheResourcePath()
    {
        QTemporaryDir dir;
        ICore::setResourcePath(dir.path() + "/");
        QCOMPARE(MUEngine::defaultPath(), dir.path() + "/resources/canvas/player");
        QCOMPARE(MUEngine::path(), MUEngine::defaultPath());
        // The temporary folder holds no player, so a default path can be well formed and still not
        // valid.
        QVERIFY(!MUEngine::isValid());
        QVERIFY(!MUEngine::isValidPath(QString()));
        MUEngine::setPath(dir.path());
        // Asking clears the flag, so the first call after setPath() reports the change and the
        // second does not.
        QVERIFY(MUEngine::pathChanged());
        QVERIFY(!MUEngine::pathChanged());
        QCOMPARE(MUEngine::path(), dir.path());
        // These settings are static and would otherwise reach the tests that run later in the same
        // process.
        MUEngine::setPath(QString());
        ICore::setResourcePath(QString());
    }
};

MUREL_TEST(TestPageText)
#include "tst_pagetext.moc"
