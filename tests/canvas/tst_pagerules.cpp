#include "testregistry.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "canvas/mutextcommands.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest>

using namespace SceneFixture;

namespace {

const char kDrawn[] = "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror && document.querySelector('#stage .murel-element'))";

// A saved project whose one scene holds a text of strHtml (its id in *pId)
// and the widgets given: one of its own code strCode, one showing the HTML
// page strPage of the project's resources; none when empty.
QString makeProject(const QString &strFolder, const QString &strHtml, int *pId, const QString &strCode = QString(),
                    const QString &strPage = QString())
{
    const QString strFile = strFolder + QStringLiteral("/Rules/Rules.murel");
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pText = create<MUText>(MU::ElementText);
    pText->initDefault();
    place(pText, "Words", 20, 20, 300, 60);
    pText->setInnerHtml(strHtml);
    pScene->addElement(pText, -1, nullptr);
    *pId = pText->getId();
    if (!strCode.isEmpty()) {
        auto *pCode = create<MUHTMLWidget>(MU::ElementHTMLWidget);
        place(pCode, "CodeWidget", 20, 200, 240, 120);
        pCode->setSrcHTML(strCode);
        pScene->addElement(pCode, -1, nullptr);
    }
    if (!strPage.isEmpty()) {
        auto *pResource = new MUOtherResource;
        addResourceFile(document, pResource, MUResource::ResourceHtml, "page.html", strPage.toUtf8());
        pResource->setResourceType(MUOtherResource::HtmlFile);
        auto *pPage = create<MUHTMLWidget>(MU::ElementHTMLWidget);
        place(pPage, "PageWidget", 300, 200, 240, 120);
        pPage->setUseResource(true);
        pPage->setHTMLResource(pResource);
        pScene->addElement(pPage, -1, nullptr);
    }
    return document.save() ? strFile : QString();
}

// A frame's script: it asks for a script, a style sheet and a frame of the
// editor's own pages, and tells the page that holds it what loaded.
QString probeScript(const QString &strWho)
{
    return QStringLiteral(
               "<script>"
               "const ours = (f) => 'murel-page://editor/canvas/' + f;"
               "const load = (el) => new Promise((done) => {"
               " el.onload = () => done('loaded'); el.onerror = () => done('failed'); document.head.appendChild(el); });"
               "const script = document.createElement('script'); script.src = ours('mucanvas.js');"
               "const sheet = document.createElement('link'); sheet.rel = 'stylesheet'; sheet.href = ours('canvas.css');"
               "const frame = document.createElement('iframe'); frame.src = ours('index.html');"
               "document.documentElement.appendChild(frame);"
               "Promise.all([load(script), load(sheet)]).then(([s, c]) => {"
               " const said = { who: '%1', script: s, sheet: c };"
               " setInterval(() => parent.postMessage(said, '*'), 50); });"
               "</script>")
        .arg(strWho);
}

} // namespace

// The rules that keep the real canvas page of the build tree to itself: it
// stays on the address the editor loaded, a project's frames get no page
// of ours, and one link rule holds on every path of a text to the page.
class TestCanvasPageRules : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    int m_nProject = 0;
    // The project of the link rows, opened by the first.
    QPointer<MUEditor> m_pLinkEditor;
    int m_nLinkTextId = -1;

    MUEditor *open(const QString &strFile)
    {
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        if (!pEditor || !waitJs(pEditor->getCanvas()->page(), kDrawn))
            return nullptr;
        return pEditor;
    }
    QString nextFolder() { return m_pHost->path(QStringLiteral("projects/%1").arg(++m_nProject)); }

    // Sets the text's HTML as the inspector does.
    static void setText(MUEditor *pEditor, MUText *pText, const QString &strHtml)
    {
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        auto *pCommand = new MUCommand(pDocument, QStringLiteral("Text"), nullptr, nullptr);
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeText, pDocument, 0, false);
        pAction->prepareChangeTextPrams(pText);
        pAction->param(1)->setValue(strHtml);
        pCommand->addAction(pAction);
        pDocument->submitCommand(pCommand, false);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        for (IDocument *pDocument : DocumentManager::getInstance()->getDocuments())
            DocumentManager::getInstance()->closeDocument(pDocument);
        m_pHost.reset();
        m_pBoxes.reset();
    }

    // A received project's text links to the canvas page's own address
    // with a query of its own, one that names another channel on loopback.
    // The link focused on the canvas and Return: the page stays where the
    // editor loaded it, nothing connects to the port the project named, and
    // the page still answers the editor.
    void aLinkCannotMoveTheCanvasOffItsAddress()
    {
        QTcpServer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        const QString strLink = QStringLiteral("?webChannelBaseUrl=ws%3A%2F%2F127.0.0.1%3A%1%2F").arg(elsewhere.serverPort());
        int nId = -1;
        MUEditor *pEditor = open(makeProject(nextFolder(), QStringLiteral("<p><a href=\"%1\">Follow</a></p>").arg(strLink), &nId));
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        const QUrl urlLoaded = pPage->url();
        QVERIFY(urlLoaded.hasQuery());
        LoggedMessages log;
        QSignalSpy spyLoads(pPage, &QWebEnginePage::loadStarted);
        m_pHost->window()->show();
        pCanvas->focusToMe();
        QVERIFY(evalJs(pPage, "(() => { const a = document.querySelector('#stage a'); if (!a) return false;"
                              " a.focus(); return document.activeElement === a; })()")
                    .toBool());
        QWidget *pTarget = pCanvas->focusProxy() ? pCanvas->focusProxy() : pCanvas;
        QTest::keyClick(pTarget, Qt::Key_Return);
        // Refused, or the page went.
        QVERIFY(waitUntil([&] {
            return log.contains(QStringLiteral("refused to navigate")) || !spyLoads.isEmpty() || elsewhere.hasPendingConnections();
        }));
        QVERIFY(spyLoads.isEmpty());
        QCOMPARE(pPage->url(), urlLoaded);
        QVERIFY(PageInput::syncChannel(pPage));
        QVERIFY(evalJs(pPage, kDrawn).toBool());
        QVERIFY(!elsewhere.hasPendingConnections());
        // The editor's requests of the page are answered: a save does not
        // find the canvas busy.
        QVERIFY(stopTasksEndsOnThePage(qobject_cast<MUDocument *>(pEditor->getDocument())));
        DocumentManager::getInstance()->closeDocument(pEditor->getDocument());
    }

    // A widget's own code and an HTML page of the project, each in its
    // frame on the canvas, ask for the editor's own page, its script and its
    // style sheet: none of it comes.
    void aProjectFrameGetsNoPageOfOurs()
    {
        LoggedMessages log;
        int nId = -1;
        MUEditor *pEditor = open(makeProject(nextFolder(), QStringLiteral("Words"), &nId,
                                             QStringLiteral("<body>%1</body>").arg(probeScript("code")),
                                             QStringLiteral("<!DOCTYPE html><html><body>%1</body></html>").arg(probeScript("page"))));
        QVERIFY(pEditor);
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        evalJs(pPage, "window.murelFramesSaid = {}; addEventListener('message', (e) => {"
                      " if (e.data && typeof e.data.who === 'string') murelFramesSaid[e.data.who] = e.data; }); 1");
        QVERIFY(waitJs(pPage, "Object.keys(murelFramesSaid).length >= 2"));
        for (const char *pszWho : {"code", "page"}) {
            const QString strSaid = evalJs(pPage, QStringLiteral("JSON.stringify(murelFramesSaid['%1'])").arg(pszWho)).toString();
            QCOMPARE(strSaid, QStringLiteral("{\"who\":\"%1\",\"script\":\"failed\",\"sheet\":\"failed\"}").arg(pszWho));
        }
        // The frames each asked for were refused where our pages are served.
        QVERIFY(waitUntil([&] { return log.contains(QStringLiteral("Refused murel-page://editor/canvas/index.html to null")); }));
        // The canvas itself, which had its script served, still answers.
        QVERIFY(PageInput::syncChannel(pPage));
        QVERIFY(evalJs(pPage, kDrawn).toBool());
        DocumentManager::getInstance()->closeDocument(pEditor->getDocument());
    }

    // One link address through every path a text takes to the page: drawn
    // from the model, edited in place (and given back to the model), pasted
    // and inserted from the link dialog. Each path keeps or drops it alike,
    // and an edit gives back every link it kept as the project held it.
    void oneLinkRuleOnEveryPath_data()
    {
        QTest::addColumn<QString>("strAddress");
        QTest::addColumn<bool>("bKept");
        QTest::newRow("https") << "https://example.org/a?b=c#d" << true;
        QTest::newRow("mailto") << "mailto:someone@example.org" << true;
        QTest::newRow("relative page") << "page2.html" << true;
        QTest::newRow("relative with a colon in its query") << "page2.html?at=10:30" << true;
        QTest::newRow("fragment") << "#top" << true;
        QTest::newRow("query of the page") << "?webChannelBaseUrl=ws%3A%2F%2F127.0.0.1%3A1%2F" << true;
        QTest::newRow("javascript") << "javascript:window.pwned=1" << false;
        QTest::newRow("data page") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("editor page") << "murel-page://editor/canvas/index.html" << false;
        QTest::newRow("project file") << "murel-project://0123456789abcdef/page.html" << false;
    }
    void oneLinkRuleOnEveryPath()
    {
        QFETCH(QString, strAddress);
        QFETCH(bool, bKept);
        if (!m_pLinkEditor) {
            m_pLinkEditor = open(makeProject(nextFolder(), QStringLiteral("Words"), &m_nLinkTextId));
            QVERIFY(m_pLinkEditor);
        }
        MUCanvas *pCanvas = m_pLinkEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        auto *pText = qobject_cast<MUText *>(pCanvas->getCurrentScene()->getChildren().first());
        QVERIFY(pText && pText->getId() == m_nLinkTextId);
        const QString strEscaped = strAddress.toHtmlEscaped();
        const QString strRow = QString::fromLatin1(QTest::currentDataTag());
        // The link with these words in the text's block on the page: "href:"
        // and its address, "no href", or "none" when there is no such link.
        const QString strBlock = QStringLiteral("document.querySelector('#stage [data-id=\"%1\"] [data-part=\"text\"]')").arg(m_nLinkTextId);
        auto linkOf = [&](const char *pszWords) {
            return evalJs(pPage, QStringLiteral("(() => { const b = %1; const a = b && [...b.querySelectorAll('a')].find((e) => e.textContent === '%2');"
                                                " return !a ? 'none' : a.hasAttribute('href') ? 'href:' + a.getAttribute('href') : 'no href'; })()")
                                     .arg(strBlock, QLatin1String(pszWords)))
                .toString();
        };
        const QString strShown = bKept ? QStringLiteral("href:") + strAddress : QStringLiteral("no href");
        auto textHas = [&](const QString &strWords) {
            return evalJs(pPage, QStringLiteral("(() => { const b = %1; return !!b && b.textContent.includes(%2); })()")
                                     .arg(strBlock, QString::fromUtf8(QJsonDocument(QJsonArray{strWords}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)))
                .toBool();
        };

        // Drawn.
        setText(m_pLinkEditor, pText, QStringLiteral("<p><a href=\"%1\">stored</a> %2</p>").arg(strEscaped, strRow.toHtmlEscaped()));
        QVERIFY(waitUntil([&] { return textHas(strRow); }));
        QCOMPARE(linkOf("stored"), strShown);

        // Edited: the same link in the edited block.
        emit pCanvas->getExposingCanvas()->startEditText(m_nLinkTextId);
        MU_TRY_VERIFY(pCanvas->isEditingText());
        QVERIFY(waitJs(pPage, QStringLiteral("%1.isContentEditable").arg(strBlock)));
        QCOMPARE(linkOf("stored"), strShown);

        // Pasted, and inserted from the link dialog, at the end of the text.
        QVERIFY(evalJs(pPage, QStringLiteral("(() => { const b = %1; const r = document.createRange(); r.selectNodeContents(b);"
                                             " r.collapse(false); getSelection().removeAllRanges(); getSelection().addRange(r); return true; })()")
                                  .arg(strBlock))
                    .toBool());
        emit pCanvas->getExposingCanvas()->execTextEditorCommand(QLatin1String(MUTextCommands::PasteHtml),
                                                                 QStringLiteral(" <a href=\"%1\">pasted</a> ").arg(strEscaped));
        QVERIFY(waitUntil([&] { return textHas(QStringLiteral("pasted")); }));
        QCOMPARE(linkOf("pasted"), strShown);
        emit pCanvas->getExposingCanvas()->execTextEditorCommand(QLatin1String(MUTextCommands::InsertContent),
                                                                 MUTextCommands::linkValue(strAddress, QStringLiteral("inserted")));
        QVERIFY(waitUntil([&] { return textHas(QStringLiteral("inserted")); }));
        // A link the rule drops is no link: its words stay as text.
        if (bKept)
            QCOMPARE(linkOf("inserted"), strShown);
        else
            QVERIFY2(!linkOf("inserted").startsWith(QLatin1String("href:")), qPrintable(linkOf("inserted")));
        QCOMPARE(evalJs(pPage, "typeof window.pwned").toString(), QStringLiteral("undefined"));

        // Given back to the model: each kept link as the project held it,
        // no other.
        pCanvas->stopEditText(true);
        MU_TRY_VERIFY(pText->getInnerHtml().contains(QStringLiteral("inserted")));
        const QString strHtml = pText->getInnerHtml();
        QVERIFY2(strHtml.count(QStringLiteral("href=\"%1\"").arg(strEscaped)) == (bKept ? 3 : 0), qPrintable(strHtml));
        QVERIFY2(bKept || !strHtml.contains(QStringLiteral("href=")), qPrintable(strHtml));
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestCanvasPageRules)
#include "tst_pagerules.moc"
