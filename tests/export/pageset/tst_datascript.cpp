/*
 * Checks the JavaScript data file written for an exported page and the document JSON inside it.
 * Byte-level tests take the JSON from createDocDataScript, wrap it with dataFile and compare the
 * result with what exportDataFile wrote; the others parse the JSON and look at single keys. The
 * scope script is held statically by MUPageSet, so it has to be written before it is first asked
 * for. A message box responder made anew for each test shows whether an export complained.
 */
#include "pagesetfixture.h"

#include "model/document/mubreakpointmanager.h"
#include "model/document/mupreloader.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"

#include <cerrno>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using MurelTest::readFile;

namespace {

// Text that is not a JSON object gives an empty object and no error, so a check that a key is
// absent says little unless another key is checked as present.
QJsonObject parse(const QString &strJson)
{
    return QJsonDocument::fromJson(strJson.toUtf8()).object();
}

// Builds the file expected around the JSON, with strMiddle as the function and scope part. The
// pieces are joined with + and not arg(), so a percent sign in the JSON stays as it is. The space
// after the last semicolon belongs to the expected bytes.
QByteArray dataFile(const QString &strJson, const QString &strMiddle)
{
    return (QStringLiteral("(function(Murel) {\n\tvar docData = ") + strJson + QStringLiteral(";\n\t") + strMiddle
            + QStringLiteral("\n\tMurel.loadedDocs.push(docData);\n}(OrvikMurel)); "))
        .toUtf8();
}

// Adds a text whose family and weight are set first, so the scene receives it ready for the font
// collection.
MUText *addText(MUScene *pScene, const QString &strFamily, bool bBold)
{
    auto *pText = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
    pText->setFontFamily(strFamily);
    pText->setBold(bBold);
    pScene->addElement(pText, -1, nullptr);
    return pText;
}

} // namespace

class TestDataScript : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void withoutFunctionsOrScopeScript()
    {
        PageSetFixture fx;
        QVERIFY(fx.m_bOpen);
        const QString strPath = fx.path("out/show.js");
        // exportDataFile does not create folders, which unwritableDataFile relies on, so the
        // folder is made here.
        QDir().mkpath(fx.path("out"));
        QVERIFY(fx.pageSet()->exportDataFile(strPath, false, false));
        const QString strJson = fx.pageSet()->createDocDataScript(fx.doc(), false, false, false);
        const QByteArray ba = readFile(strPath);
        // Even without functions the array f is declared and attached to docData.
        QCOMPARE(ba, dataFile(strJson, "var f = [];\n\tdocData.f = f;"));
        // The file must not begin with a UTF-8 byte order mark.
        QVERIFY(!ba.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(fx.pageSet()->createFunctionDataScript(fx.doc(), false), QStringLiteral("var f = [];"));
        QCOMPARE(m_pBoxes->count(), 0);
    }

    void functionsAreDefinedAndPushed()
    {
        PageSetFixture fx;
        // Uses up the ids 1 to 3 and then detaches those functions. The next one gets id 4
        // although it is alone in the list, which shows that the file carries the id and not the
        // position.
        for (int i = 1; i < 4; ++i)
            fx.addFunction(QStringLiteral("spare%1").arg(i), {}, "");
        for (int i = 1; i < 4; ++i)
            fx.doc()->getFunctionManager()->detachFunction(fx.doc()->getFunctionManager()->getFunctions().first());
        MUFunction *pGo = fx.addFunction("go", {"a"}, "var b = a;\nreturn b;");
        QCOMPARE(pGo->getId(), 4);
        QDir().mkpath(fx.path("out"));
        QVERIFY(fx.pageSet()->exportDataFile(fx.path("out/show.js"), false, false));
        const QString strJson = fx.pageSet()->createDocDataScript(fx.doc(), false, false, false);
        // Each line of the body is indented by one tab, and the function is pushed as id, name and
        // function object after its definition.
        QCOMPARE(readFile(fx.path("out/show.js")),
                 dataFile(strJson, "var f = [];\n\tvar go = function go(a) {\n\tvar b = a;\n\treturn b;\n\t};"
                                   "\n\tf.push([4, \"go\", go]);\n\tdocData.f = f;"));
    }

    void scopeScriptComesWithoutComments()
    {
        PageSetFixture fx;
        // Covers a line comment on its own line, one after code, and a block comment. What remains
        // is joined by single spaces into one line.
        QVERIFY(fx.writeScope("\n// helpers\nvar A=1; // c\nvar B=2;\n/* end */\n"));
        QCOMPARE(MUPageSet::getScopeInjectionScript(), QStringLiteral("var A=1; var B=2;"));
        QDir().mkpath(fx.path("out"));
        QVERIFY(fx.pageSet()->exportDataFile(fx.path("out/show.js"), true, false));
        const QByteArray ba = readFile(fx.path("out/show.js"));
        // With the second argument true, the scope script stands directly before the function
        // array, without a line break between them.
        QVERIFY(ba.contains(";\n\tvar A=1; var B=2;var f = [];\n\tdocData.f = f;\n\tMurel.loadedDocs"));
    }

    void missingScopeScriptIsNotLookedUpAgain()
    {
        PageSetFixture fx;
        // This first lookup finds no script, and that empty result is remembered. The script
        // written next stays unseen until the reset, so code that changes the script must reset it
        // too.
        QCOMPARE(MUPageSet::getScopeInjectionScript(), QString());
        QVERIFY(fx.writeScope("var A=1;"));
        QCOMPARE(MUPageSet::getScopeInjectionScript(), QString());
        MUPageSet::resetScopeInjectionScriptForTest();
        QCOMPARE(MUPageSet::getScopeInjectionScript(), QStringLiteral("var A=1;"));
    }

    void documentObjectKeys()
    {
        PageSetFixture fx;
        QJsonObject jo = parse(fx.pageSet()->createDocDataScript(fx.doc(), false, false, false));
        QCOMPARE(jo.value("v"), QJsonValue(3));
        QCOMPARE(jo.value("mpv"), QJsonValue(2));
        QCOMPARE(jo.value("w"), QJsonValue(320));
        QCOMPARE(jo.value("h"), QJsonValue(240));
        QCOMPARE(jo.value("cssUrl"), QJsonValue("show.css"));
        QCOMPARE(jo.value("scenes").toArray().size(), 1);
        QVERIFY(jo.value("resources").isArray());
        // Breakpoints and preloader events appear only when there is something to say: "b" turns
        // up below once a breakpoint exists.
        QVERIFY(!jo.contains("b"));
        QVERIFY(!jo.contains("pe"));

        fx.doc()->getBreakpointManager()->addHorizontal(600, 0);
        jo = parse(fx.pageSet()->createDocDataScript(fx.doc(), false, false, false));
        QVERIFY(jo.value("b").toObject().contains("h"));
        QVERIFY(!jo.value("b").toObject().contains("responsiveMode"));
    }

    void resourceFolderByForm_data()
    {
        QTest::addColumn<bool>("bPreloader");
        QTest::addColumn<bool>("bPreview");
        QTest::addColumn<QString>("strFolder");
        // The preview's page names its files as the export's does.
        QTest::newRow("export") << false << false << "my res/img";
        QTest::newRow("preview") << false << true << "my res/img";
        QTest::newRow("preloader export") << true << false << "pre";
        QTest::newRow("preloader preview") << true << true << "pre";
    }
    void resourceFolderByForm()
    {
        QFETCH(bool, bPreloader);
        QFETCH(bool, bPreview);
        QFETCH(QString, strFolder);
        PageSetFixture fx;
        // The backslash becomes a slash while the space stays, giving "my res/img". The leading
        // "../" of the preloader folder is dropped, giving "pre".
        fx.doc()->setResFolderHTML5Output("my res\\img");
        fx.doc()->setPreloaderResFolderHTML5Output("../pre");
        // The flags are, in order, preview, current scene only, and preloader. The folder depends
        // on the last one alone: both preview rows expect the same as their export rows.
        const QJsonObject jo = parse(fx.pageSet()->createDocDataScript(fx.doc(), bPreview, false, bPreloader));
        QCOMPARE(jo.value("resourceFolder").toString(), strFolder);
    }

    void preloaderEventsMoveUnderPe()
    {
        PageSetFixture fx;
        // Makes sure the document has an events object, so the null below cannot be put down to
        // its absence.
        QVERIFY(fx.doc()->getDocEvents());
        const QJsonObject jo = parse(fx.pageSet()->createDocDataScript(fx.doc(), false, false, true));
        QVERIFY(jo.contains("pe"));
        // value() gives undefined for a missing key, which isNull does not accept, so the key must
        // be there with an explicit null.
        QVERIFY(jo.value("pe").isNull());
        QVERIFY(!jo.contains("e"));
    }

    void previewOfTheCurrentSceneOnly()
    {
        PageSetFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getCurrentScene();
        QVERIFY(pScene);
        QCOMPARE(parse(fx.pageSet()->createDocDataScript(fx.doc(), true, true, false)).value("scenes").toArray().size(),
                 1);
        // Deselecting the only scene leaves no current scene. The result must then be an empty
        // array under "scenes", as a missing key would compare unequal.
        pScene->setSelected(false);
        QVERIFY(!fx.doc()->getSceneManager()->getCurrentScene());
        const QJsonObject jo = parse(fx.pageSet()->createDocDataScript(fx.doc(), true, true, false));
        QCOMPARE(jo.value("scenes"), QJsonValue(QJsonArray()));
    }

    void previewInsideASymbolShowsItsStage()
    {
        PageSetFixture fx;
        MUSymbol symbol;
        symbol.setWidth(50);
        symbol.setHeight(70);
        // The document now points to a symbol on this function's stack.
        fx.doc()->setCurrentSymbol(&symbol);
        QJsonObject jo = parse(fx.pageSet()->createDocDataScript(fx.doc(), true, false, false));
        QCOMPARE(jo.value("w"), QJsonValue(50));
        QCOMPARE(jo.value("h"), QJsonValue(70));
        QCOMPARE(jo.value("cssUrl"), QJsonValue("show.css"));
        // An export keeps the document's own 320 px width although the symbol is still the current
        // one.
        jo = parse(fx.pageSet()->createDocDataScript(fx.doc(), false, false, false));
        QCOMPARE(jo.value("w"), QJsonValue(320));
        // Put back before the function ends: symbol is declared after fx and so destroyed first,
        // which would leave the document with a dangling pointer.
        fx.doc()->setCurrentSymbol(fx.doc());
    }

    void embeddedFacesLeaveWebFontsOut()
    {
        PageSetFixture fx;
        MUSceneManager *pScenes = fx.doc()->getSceneManager();
        auto *pSecond = new MUScene;
        pScenes->addScene(pSecond, -1);
        MUScene *pFirst = pScenes->getScenes().first();
        addText(pFirst, "Alpha", true);
        addText(pSecond, "Alpha", true);
        // Two spellings that differ only in case. The font resource below is named "Web", and only
        // that exact spelling is left out of the faces; "web" stays in.
        addText(pFirst, "Web", false);
        addText(pSecond, "web", false);
        auto *pFont = new MUFontResource;
        pFont->setType(MUResource::ResourceFont);
        pFont->setName("Web");
        pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
        pFont->m_pGoogleFontInfo->setFamily("Web");
        fx.doc()->getResourceManager()->addResource(pFont);

        // Without embedding, an export empties the set.
        fx.pageSet()->createDocDataScript(fx.doc(), false, false, false);
        // The set belongs to the page set and outlives each call, so an export has to clear what
        // an earlier one collected.
        QVERIFY(fx.pageSet()->getExportedFonts().empty());

        fx.doc()->setEmbedSystemFonts(true);
        fx.pageSet()->createDocDataScript(fx.doc(), false, false, false);
        const std::set<MUExportedFontInfo> setFaces = fx.pageSet()->getExportedFonts();
        QVERIFY(setFaces.count(MUExportedFontInfo("Alpha", true, false)) == 1);
        QVERIFY(setFaces.count(MUExportedFontInfo("web", false, false)) == 1);
        QVERIFY(setFaces.count(MUExportedFontInfo("Web", false, false)) == 0);
        // The face used in both scenes is stored once.
        QCOMPARE(int(setFaces.size()), 2);

        // Previews leave the set alone.
        fx.doc()->setEmbedSystemFonts(false);
        // Embedding is off, so an export would empty the set here. The preview must return with
        // both faces still in it.
        fx.pageSet()->createDocDataScript(fx.doc(), true, false, false);
        QCOMPARE(fx.pageSet()->getExportedFonts(), setFaces);
    }

    void fontFacesAreOrdered()
    {
        // The order is family, then bold, then italic, with false before true. All three must take
        // part in the comparison, because std::set drops an entry that is neither less nor greater
        // than one it holds.
        std::set<MUExportedFontInfo> set{{"B", false, false}, {"A", true, true}, {"A", false, true},
                                         {"A", true, false}, {"A", false, false}};
        QStringList ls;
        for (const MUExportedFontInfo &face : set)
            ls << QStringLiteral("%1%2%3").arg(face.m_strFamily).arg(face.m_bBold).arg(face.m_bItalic);
        QCOMPARE(ls, (QStringList{"A00", "A01", "A10", "A11", "B00"}));
    }

    void reservedFunctionNamesAreRefused_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::newRow("f") << "f";
        QTest::newRow("docData") << "docData";
        QTest::newRow("Murel") << "Murel";
        QTest::newRow("OrvikMurel") << "OrvikMurel";
        // Not reserved as such: the name clashes only because the test's scope script declares a
        // function helper.
        QTest::newRow("declared by the scope script") << "helper";
    }
    void reservedFunctionNamesAreRefused()
    {
        QFETCH(QString, strName);
        PageSetFixture fx;
        QVERIFY(fx.writeScope("var A = 1;\nfunction helper() {}\n"));
        // A valid function comes first, so the check has to go on past it to the clashing one.
        fx.addFunction("fine", {}, "return 1;");
        fx.addFunction(strName, {}, "return 2;");
        const QString strPath = fx.path("out/show.js");
        // Old content makes it visible that a refused export leaves an existing file untouched
        // instead of emptying it.
        QVERIFY(MurelTest::writeFile(strPath, "old"));
        QVERIFY(!fx.pageSet()->exportDataFile(strPath, false, false));
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strTitle, QStringLiteral("Murel"));
        QVERIFY(m_pBoxes->requests().first().m_strText.contains(QStringLiteral("\"%1\"").arg(strName)));
        QCOMPARE(readFile(strPath), QByteArray("old"));
    }

    void otherNamesPass()
    {
        PageSetFixture fx;
        fx.addFunction("li", {}, "");
        // Starts with the reserved "f" but is allowed, so names are compared whole and not by
        // prefix.
        fx.addFunction("ff", {}, "");
        QVERIFY(fx.pageSet()->exportDataFile(fx.path("show.js"), false, false));
        QCOMPARE(m_pBoxes->count(), 0);
    }

    void unwritableDataFile()
    {
        PageSetFixture fx;
        // Neither folder exists, so opening the file fails with ENOENT, whose system text is
        // expected in the details below.
        QVERIFY(!fx.pageSet()->exportDataFile(fx.path("missing/folder/show.js"), false, false));
        QCOMPARE(m_pBoxes->count(), 1);
        const MUMessageBoxRequest &request = m_pBoxes->requests().first();
        QCOMPARE(request.m_eKind, MUMessageBoxRequest::Warning);
        QCOMPARE(request.m_strText, QStringLiteral("Cannot write data file."));
        // Where and why, under the box's details.
        QCOMPARE(request.m_strDetailedText, fx.path("missing/folder") + "\n" + qt_error_string(ENOENT));
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestDataScript)
#include "tst_datascript.moc"
