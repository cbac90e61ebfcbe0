/*
 * Exports the entry page and the style sheet through MUPageSet and compares the result with
 * expected text. Templates, either written by the test or the shipped ones, hold placeholders such
 * as {$title}, and the tests follow how document values are escaped and put in, which tags
 * included files get, and what happens when a template or target cannot be used. One test opens
 * the page in headless Chromium with a small player of its own that reports what the browser made
 * of it. A message box responder, renewed for each run, records what the export told the user.
 */
#include "pagesetfixture.h"
#include "waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using MurelTest::readFile;

namespace {

// The order matters: everyPlaceholderAtEveryPlace() pairs this list by position with its twelve
// expected values, so a new entry needs its value at the same place there.
const QStringList kPlaceholders{"{$title}",       "{$description}", "{$keywords}",           "{$author}",
                                "{$playerURL}",   "{$cssFiles}",    "{$jsFiles}",            "{$loadDocumentScript}",
                                "{$containerID}", "{$viewportWidth}", "{$viewportHeight}", "{$googleFonts}"};

// Stands in for the runtime: once the page has loaded (inline scripts run,
// images failed), reports what its head says and what markup it holds, as
// percent-encoded JSON so that the dumped DOM needs no unescaping.
const char kMetadataReportingPlayer[] = R"JS(
var OrvikMurel = { openDoc: function () {} };
var murelMetadataErrors = [];
window.addEventListener('error', function (e) { murelMetadataErrors.push(String(e.message)); });
window.addEventListener('load', function () {
  function content(name) {
    var el = document.querySelector('meta[name="' + name + '"]');
    return el ? el.getAttribute('content') : null;
  }
  var report = {
    title: document.title, description: content('description'), keywords: content('keywords'),
    author: content('author'), ran: document.documentElement.getAttribute('data-ran'),
    metas: document.getElementsByTagName('meta').length, scripts: document.scripts.length,
    images: document.images.length, errors: murelMetadataErrors
  };
  var el = document.createElement('pre');
  el.id = 'murel-metadata';
  el.textContent = encodeURIComponent(JSON.stringify(report));
  document.body.appendChild(el);
});
)JS";

// Runs a page in headless Chromium and returns the report of
// kMetadataReportingPlayer, or an empty object when there is none.
QJsonObject metadataReportOfPage(const QString &strChromium, const QString &strPage, const QString &strProfile)
{
    QProcess process;
    // The browser dumps the document after its scripts have run. The virtual time budget bounds
    // the page's own clock, and a separate profile folder keeps the run apart from other browser
    // sessions.
    process.start(strChromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                                "--disable-component-update", "--disable-sync", "--no-first-run",
                                "--user-data-dir=" + strProfile, "--virtual-time-budget=5000", "--dump-dom",
                                QUrl::fromLocalFile(strPage).toString()});
    // This is false both when the browser does not start and when it runs too long. In the second
    // case the QProcess destructor ends it on return.
    if (!process.waitForFinished(kSessionHangGuardMs))
        return {};
    const QString strDom = QString::fromUtf8(process.readAllStandardOutput());
    // encodeURIComponent() turns "<" into %3C, so the report cannot contain that character and the
    // pattern ends exactly at the closing tag.
    const QRegularExpressionMatch m = QRegularExpression("<pre id=\"murel-metadata\">([^<]*)</pre>").match(strDom);
    if (!m.hasMatch())
        return {};
    // The encoded text is pure ASCII, so toLatin1() loses nothing. For example %7B%22 decodes to
    // the opening brace and quote of the JSON object.
    return QJsonDocument::fromJson(QByteArray::fromPercentEncoding(m.captured(1).toLatin1())).object();
}

} // namespace

class TestEntryPage : public QObject
{
    Q_OBJECT
private slots:
    // A data-driven test gets a new responder for each row as well, so the counts below start at
    // zero.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void everyPlaceholderAtEveryPlace()
    {
        PageSetFixture fx;
        QString strTemplate;
        // Each name stands twice on its line, so replacing only the first occurrence would fail:
        // {$title}|{$title} has to become T|T.
        for (const QString &strName : kPlaceholders)
            strTemplate += strName + "|" + strName + "\n";
        fx.doc()->setHtmlOutput(strTemplate);
        fx.doc()->setTitle("T");
        fx.doc()->setDescription("D");
        fx.doc()->setKeywords("K");
        fx.doc()->setAuthor("A");
        fx.doc()->setViewportWidth(360);
        // A height of -1 is written as device-height, whereas the width of 360 above is written as
        // a number.
        fx.doc()->setViewportHeight(-1);
        fx.addCode(MUOtherResource::CssFile, "theme.css", "theme.css");
        fx.addCode(MUOtherResource::JsFile, "app.js", "app.js");
        QVERIFY(fx.pageSet()->exportHtmlFile(fx.path("show.html"), false));
        // The load script is taken from the page set and not spelled out, so this test checks
        // where it is placed and not what it says.
        const QString strScript = fx.pageSet()->createLoadScript(false);
        // Same order as kPlaceholders. Both viewport parts end in a comma and a space so that a
        // template can add more settings after them. The last value is empty because the document
        // uses no Google fonts.
        const QStringList lsValues{"T", "D", "K", "A", "muplayer.js",
                                   "<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/theme.css\">",
                                   "<script type=\"text/javascript\" src=\"resources/app.js\"></script>", strScript,
                                   "abcdefgh", "width=360, ", "height=device-height, ", ""};
        QString strExpected;
        for (const QString &strValue : lsValues)
            strExpected += strValue + "|" + strValue + "\n";
        // Comparing the whole page also catches placeholders left behind and text added between
        // the lines.
        QCOMPARE(QString::fromUtf8(readFile(fx.path("show.html"))), strExpected);
        QCOMPARE(m_pBoxes->count(), 0);
    }

    void valuesCascadeExceptGeneratedCode()
    {
        PageSetFixture fx;
        fx.doc()->setHtmlOutput("<title>{$title}</title><meta content=\"{$description}\">"
                                "<script>{$loadDocumentScript}</script>{$jsFiles}");
        fx.addCode(MUOtherResource::JsFile, "app.js", "app.js");
        // Names of other fields are filled in, escaped like their field;
        // names of generated markup stay text.
        fx.doc()->setTitle("<b>{$author}</b> {$jsFiles}");
        fx.doc()->setDescription("{$loadDocumentScript}{$googleFonts}{$cssFiles}");
        // The name reaches the page through the title, and must be escaped just once on the way: &
        // becomes &amp; and not &amp;amp;.
        fx.doc()->setAuthor("Ann & \"Bob\"");
        fx.doc()->setContainerID("{$googleFonts}");
        QVERIFY(fx.pageSet()->exportHtmlFile(fx.path("show.html"), false));
        const QString strPage = QString::fromUtf8(readFile(fx.path("show.html")));
        QVERIFY2(strPage.startsWith("<title>&lt;b&gt;Ann &amp; &quot;Bob&quot;&lt;/b&gt; {$jsFiles}</title>"
                                    "<meta content=\"{$loadDocumentScript}{$googleFonts}{$cssFiles}\">"),
                 qPrintable(strPage));
        // The container id is the name of generated markup too, and it has to come through the
        // load script unchanged.
        QVERIFY(strPage.contains("Murel.openDoc('show.js', '{$googleFonts}', {"));
        // The template's own {$jsFiles} is replaced although the same name inside the title stayed
        // text, so the two must be told apart by where they come from.
        QVERIFY(strPage.endsWith("</script><script type=\"text/javascript\" src=\"resources/app.js\"></script>"));
    }

    // Title, description, keywords and author are plain text: whatever they
    // hold shows as written, in the export and in the preview, and nothing
    // in them becomes markup or runs.
    void metadataShowsAsTextAndRunsNothing_data()
    {
        QTest::addColumn<QString>("strText");
        QTest::addColumn<bool>("bPreview");
        // If the browser ever runs this, it leaves a data-ran attribute on the root element, which
        // the player reports.
        const QString strRun("document.documentElement.setAttribute('data-ran', 'yes')");
        const QString strClosing = "Tom & 'Jerry' say \"hi\" </title><script>" + strRun + "</script><p>";
        // The text tries to close the content attribute and then adds a script, an image with an
        // error handler and a meta element. The counts in the report would show any of them that
        // became real.
        const QString strAttribute = "a\" b='c' > \"><script>" + strRun + "</script><img src=\"none\" onerror=\""
                                     + strRun + "\"><meta name=\"x";
        // This text already looks escaped. It has to be escaped again, &lt; into &amp;lt;, or the
        // browser would show "<" in place of what was typed.
        const QString strReferences("&lt;b&gt; &amp; &#39; &quot; &amp;amp; <!-- -->");
        // Three texts in two forms give six rows, with the form named in the row's title.
        for (const bool bPreview : {false, true}) {
            const char *pszForm = bPreview ? "preview" : "export";
            QTest::addRow("closing tags, %s", pszForm) << strClosing << bPreview;
            QTest::addRow("leaving the attribute, %s", pszForm) << strAttribute << bPreview;
            QTest::addRow("character references, %s", pszForm) << strReferences << bPreview;
        }
    }
    void metadataShowsAsTextAndRunsNothing()
    {
        QFETCH(QString, strText);
        QFETCH(bool, bPreview);
        // With a path list given, findExecutable() looks only there and ignores PATH. A machine
        // without the browser skips the test instead of failing it.
        const QString strChromium =
            QStandardPaths::findExecutable(QStringLiteral("chromium"), {QStringLiteral("/usr/bin")});
        if (strChromium.isEmpty())
            QSKIP("chromium is not installed");
        PageSetFixture fx;
        QVERIFY(fx.useShippedTemplates());
        fx.doc()->setTitle(strText);
        fx.doc()->setDescription(strText);
        fx.doc()->setKeywords(strText);
        fx.doc()->setAuthor(strText);
        const QString strFolder = fx.path("site");
        // The page loads its player from its own folder, so the reporting one has to lie there
        // under that name before the browser opens the page.
        QVERIFY(MurelTest::writeFile(strFolder + "/muplayer.js", kMetadataReportingPlayer));
        QVERIFY(fx.pageSet()->exportHtmlFile(strFolder + "/show.html", bPreview));
        QCOMPARE(m_pBoxes->count(), 0);

        QTemporaryDir profile(fx.path("profile-XXXXXX"));
        const QJsonObject joReport = metadataReportOfPage(strChromium, strFolder + "/show.html", profile.path());
        // An empty report means the browser or the player did not get through. The page is printed
        // then, as it is the best clue to the cause.
        QVERIFY2(!joReport.isEmpty(), qPrintable(QString::fromUtf8(readFile(strFolder + "/show.html"))));
        // The title element gives its text with white space collapsed.
        QCOMPARE(joReport.value("title").toString(), strText.simplified());
        QCOMPARE(joReport.value("description").toString(), strText);
        QCOMPARE(joReport.value("keywords").toString(), strText);
        QCOMPARE(joReport.value("author").toString(), strText);
        // getAttribute() gives null for a missing attribute. The check on the type also fails if
        // the report has no "ran" member, since its value would then be undefined and not null.
        QCOMPARE(joReport.value("ran").type(), QJsonValue::Null);
        // charset, viewport, description, keywords, author; the player and the load script.
        QCOMPARE(joReport.value("metas").toInt(), 5);
        QCOMPARE(joReport.value("scripts").toInt(), 2);
        QCOMPARE(joReport.value("images").toInt(), 0);
        QCOMPARE(joReport.value("errors").toArray(), QJsonArray());
    }

    // A project without a title gives its page the project's name; a title
    // the author set stays, escaped.
    void pageTitle_data()
    {
        QTest::addColumn<QString>("strProject");
        QTest::addColumn<QString>("strTitle");
        QTest::addColumn<bool>("bPreview");
        QTest::addColumn<QString>("strElement");
        QTest::newRow("untitled") << "show" << "" << false << "<title>show</title>";
        QTest::newRow("untitled, preview") << "show" << "" << true << "<title>show</title>";
        // White space alone counts as no title, but the last row shows that spaces around a real
        // title are kept.
        QTest::newRow("blank title") << "show" << " \t" << false << "<title>show</title>";
        QTest::newRow("name with markup") << "Tom & <Jerry>" << "" << false << "<title>Tom &amp; &lt;Jerry&gt;</title>";
        QTest::newRow("the author's title") << "show" << " Tom & \"Jerry\" " << false
                                            << "<title> Tom &amp; &quot;Jerry&quot; </title>";
    }
    void pageTitle()
    {
        QFETCH(QString, strProject);
        QFETCH(QString, strTitle);
        QFETCH(bool, bPreview);
        QFETCH(QString, strElement);
        PageSetFixture fx(strProject);
        QVERIFY(fx.useShippedTemplates());
        fx.doc()->setTitle(strTitle);
        QVERIFY(fx.pageSet()->exportHtmlFile(fx.path("page.html"), bPreview));
        const QString strPage = QString::fromUtf8(readFile(fx.path("page.html")));
        // The tab and the line break fix the title element as a line of its own in the shipped
        // template.
        QVERIFY2(strPage.contains("\t" + strElement + "\n"), qPrintable(strPage));
        // The project's name is only put into the page. It must not be stored in the document as
        // its title.
        QCOMPARE(fx.doc()->getTitle(), strTitle);
    }

    void includeTags_data()
    {
        QTest::addColumn<QString>("strFolder");
        QTest::addColumn<QString>("strCss");
        QTest::addColumn<QString>("strJs");
        const QString strLink("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">\n\t"
                              "<link rel=\"stylesheet\" type=\"text/css\" href=\"https://cdn.example/x.css?a=1&amp;b=2\">");
        const QString strScripts("<script type=\"text/javascript\" src=\"%1\"></script>\n\t"
                                 "<script type=\"text/javascript\" src=\"%2\"></script>");
        QTest::newRow("export names in the output folder") << "resources" << strLink.arg("resources/theme.css")
                                                           << strScripts.arg("resources/one.js", "resources/two%20b.js");
        QTest::newRow("empty output folder") << "" << strLink.arg("theme.css") << strScripts.arg("one.js", "two%20b.js");
        // The leading ../ is dropped, so the tags point to x below the export folder and not to a
        // folder beside it.
        QTest::newRow("folder leaving the export folder") << "../x" << strLink.arg("x/theme.css")
                                                          << strScripts.arg("x/one.js", "x/two%20b.js");
    }
    void includeTags()
    {
        QFETCH(QString, strFolder);
        QFETCH(QString, strCss);
        QFETCH(QString, strJs);
        PageSetFixture fx;
        fx.doc()->setResFolderHTML5Output(strFolder);
        // The second argument is the name that appears in the tags. For files the third differs
        // and must not show: theme_1.css is linked as resources/theme.css. For addresses the third
        // is the link itself.
        fx.addCode(MUOtherResource::CssFile, "theme.css", "theme_1.css");
        fx.addCode(MUOtherResource::CssUrl, "cdn", "https://cdn.example/x.css?a=1&b=2");
        fx.addCode(MUOtherResource::JsFile, "one.js", "one_1.js");
        // The excluded and the deleted script must leave no tag and no empty line between the two
        // that remain, which keep the order in which they were added.
        fx.addCode(MUOtherResource::JsFile, "excluded.js", "excluded.js", false);
        fx.addCode(MUOtherResource::JsFile, "deleted.js", "deleted.js")->setDeleted(true);
        fx.addCode(MUOtherResource::JsFile, "two b.js", "two_1.js");
        QCOMPARE(fx.pageSet()->loadIncludeFiles(MUResource::ResourceCss), strCss);
        QCOMPARE(fx.pageSet()->loadIncludeFiles(MUResource::ResourceJs), strJs);
        // Only style sheets and scripts have include tags, so another resource type gives an empty
        // string.
        QCOMPARE(fx.pageSet()->loadIncludeFiles(MUResource::ResourceImage), QString());
    }

    void addressesCannotBreakTheirTags()
    {
        PageSetFixture fx;
        // A quote in a file name is percent-encoded as %22. In the full address below it is kept
        // and escaped for HTML as &quot; instead, so the address itself does not change.
        fx.addCode(MUOtherResource::CssFile, "a\".css", "a\".css");
        fx.addCode(MUOtherResource::JsUrl, "u", "https://x.example/a.js?q=\"><script>");
        QCOMPARE(fx.pageSet()->loadIncludeFiles(MUResource::ResourceCss),
                 QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"resources/a%22.css\">"));
        QCOMPARE(fx.pageSet()->loadIncludeFiles(MUResource::ResourceJs),
                 QStringLiteral("<script type=\"text/javascript\" src=\"https://x.example/a.js?q=&quot;&gt;&lt;script&gt;"
                                "\"></script>"));
    }

    void shippedTemplateViewport_data()
    {
        QTest::addColumn<int>("nWidth");
        QTest::addColumn<QString>("strContent");
        // Three negative widths have a meaning of their own: -1 gives the device height, -2 the
        // device width, and -3 leaves the setting out. Other rows pass the number through.
        QTest::newRow("-1") << -1 << "width=device-height, initial-scale=1";
        QTest::newRow("-2") << -2 << "width=device-width, initial-scale=1";
        QTest::newRow("-3") << -3 << "initial-scale=1";
        QTest::newRow("360") << 360 << "width=360, initial-scale=1";
    }
    void shippedTemplateViewport()
    {
        QFETCH(int, nWidth);
        QFETCH(QString, strContent);
        PageSetFixture fx;
        QVERIFY(fx.useShippedTemplates());
        fx.doc()->setViewportWidth(nWidth);
        // With the height left out, the content is the width part followed by the template's own
        // setting: "width=360, " and "initial-scale=1".
        fx.doc()->setViewportHeight(-3);
        QVERIFY(fx.pageSet()->exportHtmlFile(fx.path("show.html"), false));
        const QString strPage = QString::fromUtf8(readFile(fx.path("show.html")));
        QVERIFY2(strPage.contains(QStringLiteral("<meta name=\"viewport\" content=\"%1\">").arg(strContent)),
                 qPrintable(strPage));
    }

    void shippedTemplateHasItsParts()
    {
        PageSetFixture fx;
        QVERIFY(fx.useShippedTemplates());
        const QString strTemplate = MUPageSet::getDefaultHtmlContent();
        QVERIFY(strTemplate.contains("<meta charset=\"utf-8\">"));
        // Style sheets come in through {$cssFiles}, so the template must not link one by a fixed
        // name.
        QVERIFY(!strTemplate.contains(".css\""));
        int nAt = 0;
        for (const char *pszPart : {"{$viewportWidth}{$viewportHeight}", "<title>{$title}</title>",
                                    "name=\"description\" content=\"{$description}\"",
                                    "name=\"keywords\" content=\"{$keywords}\"", "name=\"author\" content=\"{$author}\"",
                                    "{$googleFonts}", "{$cssFiles}", "src=\"{$playerURL}\"", "{$jsFiles}",
                                    "<div id=\"{$containerID}\"", "<script", "{$loadDocumentScript}"}) {
            // The search starts at the previous hit, so the parts must also come in this order. A
            // missing part gives -1, which is below nAt and fails. The player has to precede the
            // load script that calls it.
            const int nNext = strTemplate.indexOf(QLatin1String(pszPart), nAt);
            QVERIFY2(nNext >= nAt, pszPart);
            nAt = nNext;
        }
        const QString strCss = MUPageSet::getDefaultCSSContent();
        // The raw style sheet still has the placeholder, while getCSSContent() must have resolved
        // it.
        QVERIFY(strCss.contains("{$systemFonts}"));
        QCOMPARE(fx.pageSet()->getCSSContent(true).contains("{$systemFonts}"), false);
        QCOMPARE(m_pBoxes->count(), 0);
    }

    void systemFontRules_data()
    {
        QTest::addColumn<bool>("bPreview");
        QTest::addColumn<bool>("bEmbed");
        QTest::addColumn<QString>("strCss");
        // The font rules appear only in an export with embedding switched on. In the first row
        // embedding is on as well, but the preview still goes without them.
        QTest::newRow("preview and canvas") << true << true << "a{}\n";
        QTest::newRow("export embedding") << false << true << "a{}@font-face{}\n";
        QTest::newRow("export without embedding") << false << false << "a{}\n";
    }
    void systemFontRules()
    {
        QFETCH(bool, bPreview);
        QFETCH(bool, bEmbed);
        QFETCH(QString, strCss);
        PageSetFixture fx;
        QVERIFY(fx.writeTemplate("muplayer.css", "a{}{$systemFonts}\n"));
        fx.doc()->setEmbedSystemFonts(bEmbed);
        fx.pageSet()->setSystemFonts("@font-face{}");
        QCOMPARE(fx.pageSet()->getCSSContent(bPreview), strCss);
        // The file has to hold the same text that getCSSContent() returns.
        QVERIFY(fx.pageSet()->exportCSSFile(fx.path("show.css"), bPreview));
        QCOMPARE(QString::fromUtf8(readFile(fx.path("show.css"))), strCss);
        fx.doc()->setCssDoc("custom {$systemFonts}");
        // The custom sheet replaces the template and has no line break at its end, so
        // "a{}@font-face{}\n" turns into "custom @font-face{}". Both calls change strCss in place,
        // which is why this comparison comes last.
        QCOMPARE(fx.pageSet()->getCSSContent(bPreview), strCss.replace("a{}", "custom ").remove('\n'));
    }

    void missingTemplateWritesNothing()
    {
        PageSetFixture fx;
        // No template has been written for this fixture. The old page must survive the failed
        // export, so the template has to be found missing before the target is opened for writing.
        QVERIFY(MurelTest::writeFile(fx.path("show.html"), "old"));
        QVERIFY(!fx.pageSet()->exportHtmlFile(fx.path("show.html"), false));
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(m_pBoxes->requests().first().m_strText, QStringLiteral("Player file is undefined or inaccessible."));
        QCOMPARE(readFile(fx.path("show.html")), QByteArray("old"));

        // Cleared so that the count below belongs to the style sheet alone.
        m_pBoxes->clear();
        QVERIFY(!fx.pageSet()->exportCSSFile(fx.path("show.css"), false));
        QCOMPARE(m_pBoxes->count(), 1);
        QVERIFY(!QFile::exists(fx.path("show.css")));
        // Asking for the content without a template gives an empty string rather than a text with
        // open placeholders.
        QCOMPARE(fx.pageSet()->getCSSContent(true), QString());

        // Custom HTML that is only a line break is a template of its own.
        m_pBoxes->clear();
        fx.doc()->setHtmlOutput("\n");
        // This succeeds although the template file is still missing, since the document's own HTML
        // makes it unnecessary.
        QVERIFY(fx.pageSet()->exportHtmlFile(fx.path("show.html"), false));
        QCOMPARE(readFile(fx.path("show.html")), QByteArray("\n"));
        QCOMPARE(m_pBoxes->count(), 0);
    }

    void unreadableTemplate()
    {
        PageSetFixture fx;
        // A folder under the template's name cannot be opened as a file.
        QVERIFY(QDir().mkpath(fx.playerPath("muplayer.html")));
        QCOMPARE(MUPageSet::getDefaultHtmlContent(), QString());
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strText, QStringLiteral("Cannot open player file."));
    }

    void templateIsReadUpToAZeroByte()
    {
        PageSetFixture fx;
        // The length is given because the constructor would otherwise stop at the zero byte
        // itself. The accented letter takes two bytes and the placeholder eight, so the zero is at
        // index 10, and nothing behind it may reach the page.
        QVERIFY(fx.writeTemplate("muplayer.html", QByteArray("é{$title}\0tail", 14)));
        fx.doc()->setTitle("ü");
        QVERIFY(fx.pageSet()->exportHtmlFile(fx.path("show.html"), true));
        QCOMPARE(readFile(fx.path("show.html")), QByteArray("é" "ü"));
    }

    void unwritableTarget()
    {
        PageSetFixture fx;
        // Custom HTML and CSS make the template files unnecessary, so the two errors can only come
        // from writing into a folder that does not exist.
        fx.doc()->setHtmlOutput("x");
        fx.doc()->setCssDoc("y");
        QVERIFY(!fx.pageSet()->exportHtmlFile(fx.path("no/such/folder/show.html"), false));
        QVERIFY(!fx.pageSet()->exportCSSFile(fx.path("no/such/folder/show.css"), false));
        // The page and the style sheet report one error each, with the same text.
        QCOMPARE(m_pBoxes->count(), 2);
        for (const MUMessageBoxRequest &request : m_pBoxes->requests())
            QCOMPARE(request.m_strText,
                     QStringLiteral("Error when writing player file.\nThe file is open in another process or inaccessible."));
    }

    void preloaderFunctionWithAReservedName()
    {
        PageSetFixture fx;
        fx.doc()->setHtmlOutput("{$loadDocumentScript}");
        fx.doc()->setLoaderType(MU::PreloaderDocument);
        QVERIFY(fx.doc()->initPreloaderDocument());
        // The function belongs to the preloader document and takes a name that the load script
        // reserves for itself.
        fx.addFunction("preloaderDocData", {}, "", fx.doc()->getPreloaderDoc());
        QVERIFY(!fx.pageSet()->exportHtmlFile(fx.path("show.html"), false));
        // The message has to name the function so that the author can find it, and the check below
        // makes sure that no half-made page is left behind.
        QVERIFY(m_pBoxes->requests().last().m_strText.contains("\"preloaderDocData\""));
        QVERIFY(!QFile::exists(fx.path("show.html")));
        delete fx.doc()->getPreloaderDoc();
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestEntryPage)
#include "tst_entrypage.moc"
