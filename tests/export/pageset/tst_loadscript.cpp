/*
 * Compares the start script that MUPageSet::createLoadScript() produces with its expected text, in
 * several tests character by character. The tests with a document build a fresh project fixture,
 * set options such as autoplay, alignment, loader type or container ID, and then read the script
 * back. They cover the built-in loading indicator, a document that is itself a preloader, a custom
 * preloader embedded in the page, one that cannot be created, and names or code that contain
 * quotes and closing tags. A custom preloader is owned by the test, while the document is only
 * given a bare pointer to it.
 */
#include "pagesetfixture.h"

#include "model/document/mupreloader.h"

#include <QtTest>

namespace {

// A custom preloader of the fixture's project, set up by the test.
std::unique_ptr<MUPreloader> attachPreloader(PageSetFixture &fx)
{
    std::unique_ptr<MUPreloader> pPreloader(new MUPreloader);
    QDir().mkpath(fx.path("project/show_res/preloader"));
    pPreloader->setFileName(fx.path("project/show_res/preloader/preloader.murel"));
    // A failed open returns null before the document is touched, so callers check the pointer
    // before they use it.
    if (!pPreloader->openTempDocument(100, 50, 1, false))
        return nullptr;
    fx.doc()->setLoaderType(MU::PreloaderDocument);
    fx.doc()->setPreloaderDoc(pPreloader.get());
    return pPreloader;
}

} // namespace

class TestLoadScript : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so the number of message boxes starts from
    // zero every time.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void defaultIndicatorForm()
    {
        PageSetFixture fx;
        fx.doc()->setAutoplay(true);
        // 132 is 128 + 4, Qt's vertical and horizontal centre flags together, and comes out as
        // center: 'both'.
        fx.doc()->setAlignment(132);
        fx.doc()->setAutoFit(true);
        QCOMPARE(fx.pageSet()->createLoadScript(false),
                 QStringLiteral("(function(Murel) {\n\tvar li = {\"color\":\"#2090e6\",\"density\":9,\"diameter\":60,"
                                "\"range\":1,\"shape\":\"oval\",\"speed\":1};\n\tMurel.openDoc('show.js', 'abcdefgh', "
                                "{paused:false, preloaderOptions: li, center: 'both', autofit: true});})(OrvikMurel);"));
        // paused is the opposite of autoplay and is always written, whereas autofit disappears
        // from the options when it is off instead of being written as false.
        fx.doc()->setAutoplay(false);
        fx.doc()->setAutoFit(false);
        QVERIFY(fx.pageSet()->createLoadScript(true).endsWith(
            "Murel.openDoc('show.js', 'abcdefgh', {paused:true, preloaderOptions: li, center: 'both'});})(OrvikMurel);"));
    }

    void alignments_data()
    {
        QTest::addColumn<int>("nAlign");
        QTest::addColumn<QString>("strWord");
        QTest::newRow("0") << 0 << "none";
        QTest::newRow("1 left") << 1 << "none";
        QTest::newRow("4 horizontal") << 4 << "horizontal";
        // 36 is 32 + 4, so the horizontal bit is set and the word is still none: a further flag
        // beside the centre bit is enough to lose the match.
        QTest::newRow("36") << 36 << "none";
        QTest::newRow("128 vertical") << 128 << "vertical";
        QTest::newRow("132 both") << 132 << "both";
    }
    void alignments()
    {
        QFETCH(int, nAlign);
        QFETCH(QString, strWord);
        QCOMPARE(MUPageSet::convertAlignToString(nAlign), strWord);
        PageSetFixture fx;
        fx.doc()->setAlignment(nAlign);
        QVERIFY(fx.pageSet()->createLoadScript(false).contains(QStringLiteral("center: '%1'").arg(strWord)));
    }

    void editingThePreloaderItself()
    {
        PageSetFixture fx;
        MUPreloader preloader;
        preloader.setFileName(fx.path("pre/preloader.murel"));
        QDir().mkpath(fx.path("pre"));
        QVERIFY(preloader.openTempDocument(100, 50, 1, false));
        preloader.setContainerID("prelo");
        preloader.setAlignment(4);
        preloader.setAutoplay(false);
        // The page set works on the preloader directly, so the script carries neither indicator
        // options nor a preloader of its own. Alignment 4 gives 'horizontal', and preloader.murel
        // gives preloader.js.
        MUPageSet pageSet(&preloader);
        QCOMPARE(pageSet.createLoadScript(false),
                 QStringLiteral("(function(Murel) {\n\tMurel.openDoc('preloader.js', 'prelo', "
                                "{paused:true, center:'horizontal'});\n})(OrvikMurel);"));
    }

    void customPreloaderIsEmbedded()
    {
        PageSetFixture fx;
        QVERIFY(fx.writeScope("var A=1;\nvar B=2;"));
        std::unique_ptr<MUPreloader> pPreloader = attachPreloader(fx);
        QVERIFY(pPreloader);
        pPreloader->setUseLoadingIndicator(false);
        fx.doc()->setAlignment(0);
        fx.addFunction("spin", {"n"}, "return n;", pPreloader.get());
        // The data part is generated by the same class and spliced into the expected text, so the
        // comparison below pins what surrounds it: the scope code, the function table, the
        // indicator setting and the final call.
        const QString strJson = fx.pageSet()->createDocDataScript(pPreloader.get(), true, false, true);
        QCOMPARE(fx.pageSet()->createLoadScript(true),
                 QStringLiteral("(function(Murel) {\n\tpreloaderDocData = ") + strJson
                     + QStringLiteral(";\n\tvar A=1;\n\tvar B=2;\n\tvar f = [];\n\tvar spin = function spin(n) {"
                                      "\n\treturn n;\n\t};\n\tf.push([1, \"spin\", spin]);\n\tpreloaderDocData.f = f;"
                                      "\n\tpreloaderDocData.li = false;\n\tMurel.openDoc('show.js', 'abcdefgh', "
                                      "{paused:false, preloaderDoc: preloaderDocData, center: 'none'});})(OrvikMurel);"));
        QVERIFY(strJson.contains("\"resourceFolder\":\"preloader_resources\""));

        pPreloader->setUseLoadingIndicator(true);
        QVERIFY(fx.pageSet()->createLoadScript(false).contains(
            "\n\tpreloaderDocData.li = {\"color\":\"#2090e6\",\"density\":9,\"diameter\":60,\"range\":1,"
            "\"shape\":\"oval\",\"speed\":1};\n\tMurel.openDoc("));
        // pPreloader is declared after fx and therefore destroyed first; without this the document
        // would be left pointing at a deleted preloader.
        fx.doc()->setPreloaderDoc(nullptr);
    }

    void preloaderThatCannotBeSetUp()
    {
        PageSetFixture fx;
        fx.doc()->setLoaderType(MU::PreloaderDocument);
        fx.doc()->setAlignment(0);
        // A file where the preloader's folder should go.
        QVERIFY(MurelTest::writeFile(fx.doc()->getResourceFolderPath() + "/preloader", "x"));
        // The failure does not stop the script: an empty object takes the place of the preloader's
        // data, and the document is opened all the same.
        QCOMPARE(fx.pageSet()->createLoadScript(false),
                 QStringLiteral("(function(Murel) {\n\tpreloaderDocData = {};\n\tMurel.openDoc('show.js', 'abcdefgh', "
                                "{paused:false, preloaderDoc: preloaderDocData, center: 'none'});})(OrvikMurel);"));
    }

    void hostileNamesStayInsideTheirStrings()
    {
        PageSetFixture fx("it's");
        fx.doc()->setContainerID("x\"y'</script>");
        const QString strScript = fx.pageSet()->createLoadScript(false);
        // Both quote marks and the slash of the closing tag gain one backslash in the script; the
        // C++ literal doubles each of them.
        QVERIFY(strScript.contains("Murel.openDoc('it\\'s.js', 'x\\\"y\\'<\\/script>', {"));
    }

    void preloaderContentCannotEndTheInlineScript()
    {
        PageSetFixture fx;
        std::unique_ptr<MUPreloader> pPreloader = attachPreloader(fx);
        QVERIFY(pPreloader);
        pPreloader->setTitle("unused");
        fx.addFunction("say", {}, "return '</SCRIPT><script>alert(1)</script><!--';", pPreloader.get());
        const QString strScript = fx.pageSet()->createLoadScript(false);
        // HTML matches tag names in any case, so the search has to ignore case as well.
        QVERIFY(!strScript.contains("</script", Qt::CaseInsensitive));
        QVERIFY(!strScript.contains("<!--"));
        // Inside a JavaScript string \/ and \! read as / and !, so the function still returns its
        // original text.
        QVERIFY(strScript.contains("return '<\\/SCRIPT><script>alert(1)<\\/script><\\!--';"));
        fx.doc()->setPreloaderDoc(nullptr);
    }

    void noDocumentNoScript()
    {
        MUPageSet pageSet(nullptr);
        QCOMPARE(pageSet.createLoadScript(false), QString());
        QCOMPARE(pageSet.getCSSContent(true), QString());
        QVERIFY(!pageSet.exportHtmlFile(MurelTest::tempRoot() + "/none.html", false));
        // A missing document is answered with empty results and false alone, without a message
        // box.
        QCOMPARE(m_pBoxes->count(), 0);
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestLoadScript)
#include "tst_loadscript.moc"
