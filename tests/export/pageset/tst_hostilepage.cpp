/*
 * Exports small projects whose names, ids, texts and folders hold characters that mean something
 * to HTML, JavaScript or paths, then opens the page in headless Chromium to see whether each value
 * arrives unchanged. A recording player is put into the export folder as muplayer.js. It writes
 * the options it was given, what the data script pushed and any script errors as JSON into one pre
 * element. The test reads that element back from the dumped DOM, so both the export and the
 * browser's own parsing are covered.
 */
#include "pagesetfixture.h"
#include "waits.h"

#include "model/document/mupreloader.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mutext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Stands in for the runtime: records what the load script passes and loads
// the data script the way the runtime must (the name is a file name, not an
// address), then records what that script pushed.
const char kRecordingPlayer[] = R"JS(
var murelErrors = [];
window.addEventListener('error', function (e) { murelErrors.push(String(e.message)); report(); });
function report() {
  var el = document.getElementById('murel-record') || document.createElement('pre');
  el.id = 'murel-record';
  el.textContent = JSON.stringify(window.murelRecord || {}) + '\n' + JSON.stringify(murelErrors);
  document.body.appendChild(el);
}
var OrvikMurel = {
  loadedDocs: [],
  openDoc: function (file, id, options) {
    var pre = options.preloaderDoc;
    window.murelRecord = {
      file: file, id: id, options: Object.keys(options).sort(), container: !!document.getElementById(id),
      preloaderTexts: pre ? JSON.stringify(pre.scenes) : '', preloaderFunctions: pre && pre.f ? pre.f.map(function (x) { return x[1]; }) : []
    };
    report();
    var s = document.createElement('script');
    s.src = encodeURIComponent(file);
    s.onload = function () {
      var doc = OrvikMurel.loadedDocs[0];
      window.murelRecord.loaded = { resourceFolder: doc.resourceFolder, cssUrl: doc.cssUrl, functions: doc.f.map(function (x) { return x[1]; }) };
      report();
    };
    s.onerror = function () { murelErrors.push('data script not loaded'); report(); };
    document.body.appendChild(s);
  }
};
)JS";

// Looks in /usr/bin alone, since findExecutable leaves PATH aside once it is given folders. An
// empty result makes the test skip.
QString chromium()
{
    return QStandardPaths::findExecutable(QStringLiteral("chromium"), {QStringLiteral("/usr/bin")});
}

// The ampersand has to come last: the text "&lt;" is dumped as "&amp;lt;", and decoding the
// ampersand first would turn it into "<".
QString unescapeText(QString str)
{
    return str.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

} // namespace

class TestHostilePage : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each data row, so the box count checked in the test starts at zero
    // for every row.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void hostileProjectsGiveWorkingPages_data()
    {
        QTest::addColumn<QString>("strProject");
        QTest::addColumn<QString>("strContainer");
        QTest::addColumn<QString>("strPreloaderText");
        QTest::addColumn<QString>("strResource");
        QTest::addColumn<QString>("strFolder");
        // The ordinary values, against which the next five rows change one each. An empty
        // preloader text means that no preloader is built.
        QTest::newRow("plain") << "show" << "abcdefgh" << "" << "theme.css" << "resources";
        QTest::newRow("project name") << "a\\b'c" << "abcdefgh" << "" << "theme.css" << "resources";
        // The quote would end an HTML attribute early, so the container would get the id x and not
        // be found under x"y.
        QTest::newRow("container id") << "show" << "x\"y" << "" << "theme.css" << "resources";
        // An HTML parser ends a script element at "</script>" even inside a JavaScript string, so
        // this text would cut an inline script in two.
        QTest::newRow("preloader text") << "show" << "abcdefgh" << "</script><script>" << "theme.css" << "resources";
        QTest::newRow("resource") << "show" << "abcdefgh" << "" << "a\".css" << "resources";
        QTest::newRow("output folder") << "show" << "abcdefgh" << "" << "theme.css" << "../x";
        QTest::newRow("all at once") << "a\\b'c" << "x\"y" << "</script><script>" << "a\".css" << "../x";
    }
    void hostileProjectsGiveWorkingPages()
    {
        QFETCH(QString, strProject);
        QFETCH(QString, strContainer);
        QFETCH(QString, strPreloaderText);
        QFETCH(QString, strResource);
        QFETCH(QString, strFolder);
        const QString strChromium = chromium();
        if (strChromium.isEmpty())
            QSKIP("chromium is not installed");

        PageSetFixture fx(strProject);
        QVERIFY(fx.m_bOpen);
        QVERIFY(fx.useShippedTemplates());
        fx.doc()->setContainerID(strContainer);
        fx.doc()->setResFolderHTML5Output(strFolder);
        fx.addCode(MUOtherResource::CssFile, strResource, strResource);
        fx.addFunction("go", {"a"}, "return '</script>' + a;");
        // Stays null for rows without a preloader text; later checks use that to choose which
        // option and functions to expect.
        std::unique_ptr<MUPreloader> pPreloader;
        if (!strPreloaderText.isEmpty()) {
            pPreloader.reset(new MUPreloader);
            QDir().mkpath(fx.path("preloader"));
            pPreloader->setFileName(fx.path("preloader/preloader.murel"));
            QVERIFY(pPreloader->openTempDocument(100, 50, 1, false));
            auto *pText = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
            pText->setInnerHtml(strPreloaderText);
            pPreloader->getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
            // Added to the preloader's document, not the project's. The "<!--" is there because it
            // changes how an HTML parser looks for the end of a script element.
            fx.addFunction("spin", {}, "return '" + strPreloaderText + "<!--';", pPreloader.get());
            fx.doc()->setLoaderType(MU::PreloaderDocument);
            fx.doc()->setPreloaderDoc(pPreloader.get());
        }

        // The export folder sits alone in a folder of its own, so that
        // anything written beside it shows.
        const QString strOuter = fx.path("outer");
        const QString strExport = strOuter + "/export";
        QVERIFY(QDir().mkpath(strExport));
        QVERIFY(MurelTest::writeFile(strExport + "/muplayer.js", kRecordingPlayer));
        // What the resource export would put there.
        const QString strResFolder = MUDocument::getPath4Export(strFolder);
        // The name is written raw here, while the page must refer to it percent-encoded.
        QVERIFY(MurelTest::writeFile(strExport + "/" + strResFolder + "/" + strResource, "body{}"));
        QVERIFY(fx.pageSet()->exportHtmlFile(strExport + "/" + fx.doc()->getHTML5EntryFileName(), false));
        QVERIFY(fx.pageSet()->exportDataFile(strExport + "/" + fx.doc()->getHTML5DataFileName(), false, false));
        QVERIFY(fx.pageSet()->exportCSSFile(strExport + "/" + fx.doc()->getHTML5CSSFileName(), false));
        QCOMPARE(m_pBoxes->count(), 0);
        // An output folder taken literally as "../x" would land at outer/x and appear here as a
        // second entry.
        QCOMPARE(QDir(strOuter).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"export"});

        // A new profile for each row keeps browser state from carrying over. Being declared before
        // the process, it outlives it, so the folder is removed only after the browser has ended.
        QTemporaryDir profile(fx.path("profile-XXXXXX"));
        QProcess process;
        // The DOM is printed after scripts have had up to 5000 ms of virtual time, which leaves
        // room for the data script to load and be recorded. Console messages go to stderr, where
        // the log check finds them.
        process.start(strChromium,
                      {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--no-first-run",
                       "--user-data-dir=" + profile.path(), "--enable-logging=stderr", "--v=0",
                       "--virtual-time-budget=5000", "--dump-dom",
                       QUrl::fromLocalFile(strExport + "/" + fx.doc()->getHTML5EntryFileName()).toString()});
        QVERIFY(process.waitForFinished(kSessionHangGuardMs));
        const QString strDom = QString::fromUtf8(process.readAllStandardOutput());
        const QString strLog = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(!strLog.contains("CONSOLE"), qPrintable(strLog));

        // The dot does not match a newline, so the first group is the record's line and the second
        // the error list. Newlines within the values are escaped by JSON.stringify and cannot
        // shift the split.
        const QRegularExpressionMatch m =
            QRegularExpression("<pre id=\"murel-record\">(.*)\n(.*)</pre>").match(strDom);
        QVERIFY2(m.hasMatch(), qPrintable(strDom));
        QCOMPARE(unescapeText(m.captured(2)), QStringLiteral("[]"));
        const QJsonObject joRecord = QJsonDocument::fromJson(unescapeText(m.captured(1)).toUtf8()).object();
        QCOMPARE(joRecord.value("file").toString(), fx.doc()->getHTML5DataFileName());
        QCOMPARE(joRecord.value("id").toString(), strContainer);
        QVERIFY(joRecord.value("container").toBool());
        const QString strOption = pPreloader ? "preloaderDoc" : "preloaderOptions";
        // The player sorts the option names, so the whole list can be compared and an extra or
        // missing option fails.
        QCOMPARE(joRecord.value("options").toArray(), (QJsonArray{"center", "paused", strOption}));
        if (pPreloader) {
            // JSON.stringify leaves "<", ">" and "/" as they are, so the text can be searched for
            // unchanged.
            QVERIFY(joRecord.value("preloaderTexts").toString().contains(strPreloaderText));
            QCOMPARE(joRecord.value("preloaderFunctions").toArray(), QJsonArray{"spin"});
        }
        // Filled in only once the data script has loaded; otherwise the object is empty and the
        // comparisons below fail.
        const QJsonObject joLoaded = joRecord.value("loaded").toObject();
        QCOMPARE(joLoaded.value("cssUrl").toString(), fx.doc()->getHTML5CSSFileName());
        QCOMPARE(joLoaded.value("resourceFolder").toString(), MUDocument::getPath4Export(strFolder));
        QCOMPARE(joLoaded.value("functions").toArray(), QJsonArray{"go"});

        // Every address of the page stays inside the export folder.
        const QUrl urlPage = QUrl::fromLocalFile(strExport + "/page.html");
        QRegularExpressionMatchIterator it = QRegularExpression("(?:href|src)=\"([^\"]*)\"").globalMatch(strDom);
        int nAddresses = 0;
        // Resolving folds "..", so "../x/theme.css" would become outer/x/theme.css and fail. A web
        // address fails too, as toLocalFile gives an empty string for it.
        while (it.hasNext()) {
            const QUrl url = urlPage.resolved(QUrl(unescapeText(it.next().captured(1))));
            QVERIFY2(url.toLocalFile().startsWith(strExport + "/"), qPrintable(url.toString()));
            ++nAddresses;
        }
        // Keeps the loop from passing merely because the pattern matched nothing.
        QVERIFY(nAddresses >= 3);
        // For a".css the DOM must hold /a%22.css followed by the closing quote.
        QVERIFY(strDom.contains(QStringLiteral("/%1\"").arg(QString(QUrl::toPercentEncoding(strResource)))));
        // The preloader was declared after the fixture and is destroyed first, so the document
        // lets go of it here.
        fx.doc()->setPreloaderDoc(nullptr);
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestHostilePage)
#include "tst_hostilepage.moc"
