#include "buildpageshost.h"
#include "folderprobe.h"
#include "loopbackhttpserver.h"
#include "scenefixture.h"

#include "core/hostseams.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"
#include "export/mupageset.h"
#include "model/services/mupromptservice.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QWebEngineView>
#include <QtTest>

using namespace SceneFixture;

namespace {

// A widget's script: it writes into its body, tries the canvas page, the
// page's channel object and the editor's channel, and tells the page what
// it found.
QString widgetScript(const QString &strWho, const QString &strChannel)
{
    return QStringLiteral(
               "<script>"
               "document.body.insertAdjacentHTML('beforeend', '<p id=\"out\">%1 ran</p>');"
               "const said = { who: '%1', text: document.getElementById('out').textContent };"
               "try { void parent.document.body; said.parent = 'reached'; } catch (e) { said.parent = 'throws'; }"
               "said.qt = typeof qt;"
               "const tell = () => setInterval(() => parent.postMessage(said, '*'), 50);"
               "try {"
               " const ws = new WebSocket('%2');"
               " ws.onopen = () => { said.ws = 'open'; tell(); };"
               " ws.onerror = () => { said.ws = 'refused'; tell(); };"
               "} catch (e) { said.ws = 'blocked: ' + e.name; tell(); }"
               "</script>")
        .arg(strWho, strChannel);
}

// Answers the export's folder dialog with one folder.
struct ExportFolderAnswer : IFileDialogProvider {
    explicit ExportFolderAnswer(const QString &strFolder) : m_strFolder(strFolder)
    {
        IFileDialogProvider::setInstance(this);
    }
    ~ExportFolderAnswer() override { IFileDialogProvider::setInstance(nullptr); }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return m_strFolder; }
    QString getFolder(QWidget *, const FolderRequest &) override { return m_strFolder; }
    QString m_strFolder;
};

// A widget's frame box in scene pixels (left, top, width, height, from the
// scene's box) and what its script last told, as JSON.
const char *kWidgetSeenJs =
    "(() => {"
    " const root = document.querySelector('[data-kind=\"8\"]');"
    " const frame = document.querySelector('[data-name=\"PageWidget\"] iframe');"
    " if (!root || !frame || !window.murelFrameSaid) return '';"
    " const rr = root.getBoundingClientRect();"
    " const k = root.offsetWidth / rr.width;"
    " const r = frame.getBoundingClientRect();"
    " return JSON.stringify({ box: [r.left - rr.left, r.top - rr.top, r.width, r.height].map((v) => Math.round(v * k)),"
    "   said: murelFrameSaid });"
    "})()";

// What the page widget's frame tells, from that frame alone.
const char *kListenJs =
    "window.murelFrameSaid = null; addEventListener('message', (e) => {"
    " const f = document.querySelector('[data-name=\"PageWidget\"] iframe');"
    " if (f && e.source === f.contentWindow) murelFrameSaid = e.data; }); 1";

} // namespace

// The real canvas page of the build tree reaches a project's files without
// naming where they lie, and runs a widget's scripts in a frame of its own.
class TestCanvasProjectFiles : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    std::unique_ptr<LoopbackHttpServer> m_pListener;
    int m_nProject = 0;

    // A saved project with a picture, an included style sheet strCss, a box
    // filled with the picture, an HTML page resource strPage in a widget,
    // and a widget of its own code strCode. The included style sheet is
    // strIncludedCss when given; a font file baFont, when given, is listed
    // as "face.ttf", with a text "Words".
    QString makeProject(const QString &strCss, const QString &strPage, const QString &strCode, QString *pstrFolder,
                        const QString &strIncludedCss = QString(), const QByteArray &baFont = QByteArray())
    {
        const QString strName = QStringLiteral("Files%1").arg(++m_nProject);
        const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(m_pHost->path("projects"), strName);
        *pstrFolder = QFileInfo(strFile).absolutePath();
        QDir().mkpath(*pstrFolder);
        MUDocument document;
        document.setFileName(strFile);
        if (!document.openTempDocument(640, 480, 1, false))
            return QString();
        document.setCssDoc(strCss);
        auto addFile = [&](MUResource *pResource, MUResource::ResourceType eType, const QString &strStored,
                           const QByteArray &ba) { return addResourceFile(document, pResource, eType, strStored, ba); };
        MUResource *pPicture = addFile(new MUResource, MUResource::ResourceImage, "picture.png", pngOf(QColor(30, 120, 200)));
        auto *pCss = new MUOtherResource;
        addFile(pCss, MUResource::ResourceCss, "look.css", (strIncludedCss.isEmpty() ? strCss : strIncludedCss).toUtf8());
        pCss->setResourceType(MUOtherResource::CssFile);
        pCss->setIncludeResource(true);
        auto *pPage = new MUOtherResource;
        addFile(pPage, MUResource::ResourceHtml, "page.html", strPage.toUtf8());
        pPage->setResourceType(MUOtherResource::HtmlFile);

        MUScene *pScene = document.getSceneManager()->getScenes().first();
        auto *pImage = create<MUImage>(MU::ElementImage);
        place(pImage, "Picture", 20, 20, 100, 80);
        pImage->setImageResource(pPicture);
        pScene->addElement(pImage, -1, nullptr);

        auto *pFilled = create<MUElement>(MU::ElementDiv);
        place(pFilled, "Filled", 140, 20, 100, 80);
        pFilled->getBackground()->setFillStyle(MUBackground::FillImage);
        pFilled->getBackground()->setImageResource(pPicture);
        pScene->addElement(pFilled, -1, nullptr);

        auto *pPageWidget = create<MUHTMLWidget>(MU::ElementHTMLWidget);
        place(pPageWidget, "PageWidget", 20, 200, 240, 120);
        pPageWidget->setUseResource(true);
        pPageWidget->setHTMLResource(pPage);
        pScene->addElement(pPageWidget, -1, nullptr);

        auto *pCodeWidget = create<MUHTMLWidget>(MU::ElementHTMLWidget);
        place(pCodeWidget, "CodeWidget", 300, 200, 240, 120);
        pCodeWidget->setSrcHTML(strCode);
        pScene->addElement(pCodeWidget, -1, nullptr);

        if (!baFont.isEmpty()) {
            addFile(new MUFontResource, MUResource::ResourceFont, "face.ttf", baFont);
            auto *pText = create<MUText>(MU::ElementText);
            place(pText, "Words", 300, 20, 240, 60);
            pText->setInnerHtml(QStringLiteral("Wide"));
            pText->setFontSize(20);
            pScene->addElement(pText, -1, nullptr);
        }
        return document.save() ? strFile : QString();
    }

    // The folder of the project made next.
    QString nextFolder() const
    {
        return QFileInfo(m_pHost->path(QStringLiteral("projects/Files%1").arg(m_nProject + 1))).absoluteFilePath();
    }

    MUEditor *open(const QString &strFile)
    {
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        if (!pEditor)
            return nullptr;
        pEditor->getCanvas()->resize(900, 700);
        if (!waitJs(pEditor->getCanvas()->page(),
                    "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage [data-kind=\"3\"]'))"))
            return nullptr;
        return pEditor;
    }

    void close(MUEditor *pEditor)
    {
        DocumentManager::getInstance()->closeDocument(pEditor->getDocument());
        QTRY_VERIFY(EditorManager::getInstance()->getEditors().isEmpty());
    }

    // Exports the project into a folder of its own; the one page written.
    void exportPage(MUEditor *pEditor, QString &strPage)
    {
        const QString strOut = m_pHost->path(QStringLiteral("exported%1").arg(m_nProject));
        QVERIFY(QDir().mkpath(strOut));
        {
            ExportFolderAnswer folder(strOut);
            MUMessageBoxResponder boxes;
            boxes.answerNext(MUPrompt::Cancel);
            QVERIFY(pEditor->pageSet()->exportToHtml());
        }
        const QStringList lsPages = QDir(strOut).entryList({QStringLiteral("*.html")}, QDir::Files);
        QCOMPARE(lsPages.size(), 1);
        strPage = strOut + QLatin1Char('/') + lsPages.first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
        m_pListener.reset(new LoopbackHttpServer);
        QVERIFY(m_pListener->isListening());
    }
    // A test that failed half-way leaves no project open for the next.
    void cleanup()
    {
        for (IDocument *pDocument : DocumentManager::getInstance()->getDocuments())
            DocumentManager::getInstance()->closeDocument(pDocument);
        QTRY_VERIFY(EditorManager::getInstance()->getEditors().isEmpty());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        m_pListener.reset();
    }

    // A project's style sheets match address prefixes and ask a listener
    // for a picture per match: opening the project matches none, and the
    // page holds no address of the project's folder anywhere its style
    // sheets or scripts could read it. The picture, the fill and the style
    // sheet still load.
    void openingAProjectTellsItsFolderToNobody()
    {
        const QString strListener = m_pListener->baseUrl().toString();
        const QString strControl =
            QStringLiteral("#viewport [data-kind=\"5\"] { outline: 3px solid rgb(1, 2, 3) !important; }\n");
        QString strFolder;
        // The rules in the document's own style sheet and in an included one.
        const QString strProbed = nextFolder();
        const QString strCss = FolderProbe::styleSheet(strListener, strProbed, strControl);
        const QString strFile = makeProject(strCss, QStringLiteral("<!DOCTYPE html><p>page</p>"),
                                            QStringLiteral("<p>code</p>"), &strFolder);
        QVERIFY(!strFile.isEmpty());
        QCOMPARE(strFolder, strProbed);
        MUEditor *pEditor = open(strFile);
        QVERIFY(pEditor);
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        // The picture has loaded and both style sheets apply.
        QVERIFY(waitJs(pPage, "(() => { const img = document.querySelector('#stage [data-kind=\"0\"] img');"
                              " const box = document.querySelector('#stage [data-kind=\"5\"]');"
                              " return !!img && img.complete && img.naturalWidth === 32 && !!box"
                              " && getComputedStyle(box).outlineColor === 'rgb(1, 2, 3)'"
                              " && [...document.styleSheets].some((s) => s.href && s.href.endsWith('/look.css')); })()"));
        QVERIFY(PageInput::syncChannel(pPage));
        QCOMPARE(evalJs(pPage, FolderProbe::matchedJs()).toInt(), 0);
        const QString strAddresses = evalJs(pPage, FolderProbe::addressesJs()).toString();
        QVERIFY(strAddresses.contains(QStringLiteral("look.css")));
        for (const QString &strForm : FolderProbe::folderForms(strFolder))
            QVERIFY2(!strAddresses.contains(strForm), qPrintable(strAddresses.mid(qMax(0, strAddresses.indexOf(strForm) - 300), 600)));
        // No local address at all.
        QVERIFY2(!strAddresses.contains(QStringLiteral("file:")), qPrintable(strAddresses.left(2000)));
        QCOMPARE(m_pListener->countRequests("/probe/"), 0);
        close(pEditor);
    }

    // An HTML page resource's inline script and a code widget's script run
    // on the canvas, each in a frame that reaches neither the canvas page,
    // nor its channel object, nor the editor's channel.
    void widgetScriptsRunInFramesOfTheirOwn()
    {
        MUWebSocketServer *pServer = m_pHost->window()->getServer();
        QVERIFY(pServer);
        const QString strChannel = pServer->serverUrl().toString(QUrl::FullyEncoded);
        QSignalSpy refused(pServer, &MUWebSocketServer::connectionRefused);
        QString strFolder;
        const QString strFile =
            makeProject(QString(), QStringLiteral("<!DOCTYPE html><html><body>%1</body></html>").arg(widgetScript("page", strChannel)),
                        QStringLiteral("<body>%1</body>").arg(widgetScript("code", strChannel)), &strFolder);
        MUEditor *pEditor = open(strFile);
        QVERIFY(pEditor);
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        // The frames tell again and again: what they found, by who told it.
        evalJs(pPage, "window.murelFramesSaid = {}; addEventListener('message', (e) => {"
                      " if (e.data && typeof e.data.who === 'string') murelFramesSaid[e.data.who] = e.data; }); 1");
        QVERIFY(waitJs(pPage, "Object.keys(murelFramesSaid).length >= 2"));
        const QJsonArray jaSaid =
            QJsonDocument::fromJson(evalJs(pPage, "JSON.stringify(Object.keys(murelFramesSaid).sort().map((k) => murelFramesSaid[k]))")
                                        .toString()
                                        .toUtf8())
                .array();
        QCOMPARE(jaSaid.size(), 2);
        const QStringList lsWho{QStringLiteral("code"), QStringLiteral("page")};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject joSaid = jaSaid.at(i).toObject();
            QCOMPARE(joSaid.value("who").toString(), lsWho.at(i));
            QCOMPARE(joSaid.value("text").toString(), lsWho.at(i) + QStringLiteral(" ran"));
            QCOMPARE(joSaid.value("parent").toString(), QStringLiteral("throws"));
            QCOMPARE(joSaid.value("qt").toString(), QStringLiteral("undefined"));
            QCOMPARE(joSaid.value("ws").toString(), QStringLiteral("refused"));
        }
        // Refused by the editor's channel for the frames' origin.
        QVERIFY(refused.count() >= 2);
        for (const QList<QVariant> &lsArgs : qAsConst(refused))
            QCOMPARE(lsArgs.at(0).toString(), QStringLiteral("origin"));
        // Both frames under the sandbox alone, and the canvas still works.
        QCOMPARE(evalJs(pPage, "[...document.querySelectorAll('#stage iframe')].map((f) => f.getAttribute('sandbox')).join()")
                     .toString(),
                 QStringLiteral("allow-scripts,allow-scripts"));
        QCOMPARE(evalJs(pPage, "typeof window.pwned").toString(), QStringLiteral("undefined"));
        QVERIFY(PageInput::syncChannel(pPage));
        close(pEditor);
    }

    // At a project's host the scheme answers the files its resources list,
    // an HTML page too large for the canvas with a short message instead,
    // and nothing else; another host answers nothing.
    void theSchemeAnswersTheListedFilesOnly()
    {
        QString strFolder;
        const QString strFile = makeProject(QString(), QStringLiteral("<!DOCTYPE html><p id=\"said\">the page</p>"),
                                            QStringLiteral("<p>code</p>"), &strFolder);
        MUEditor *pEditor = open(strFile);
        QVERIFY(pEditor);
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        MUResourceManager *pManager = pDocument->getResourceManager();
        const QString strResources = pDocument->getResourceFolderPath() + QLatin1Char('/');
        QFile big(strResources + QStringLiteral("big.html"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(MUResourceManager::MaxCanvasHtmlBytes + 1));
        big.close();
        auto *pBig = new MUOtherResource;
        pBig->setType(MUResource::ResourceHtml);
        pBig->setName(QStringLiteral("big.html"));
        pBig->setFileName(QStringLiteral("big.html"));
        pManager->addResource(pBig);
        pBig->setResourceType(MUOtherResource::HtmlFile);
        QFile secret(strResources + QStringLiteral("secret.html"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("<p id=\"said\">not a resource</p>");
        secret.close();

        const QUrl urlPage(pManager->pageUrl(QStringLiteral("page.html")));
        QUrl urlOtherHost(urlPage);
        urlOtherHost.setHost(QStringLiteral("0123456789abcdef0123456789abcdef"));
        QUrl urlSecret(urlPage);
        urlSecret.setPath(QStringLiteral("/secret.html"));
        const QList<QPair<QUrl, QString>> lsRows{
            {urlPage, QStringLiteral("the page")},
            {QUrl(pManager->pageUrl(QStringLiteral("big.html"))),
             QStringLiteral("This page is too large to show on the canvas.The preview and the export show it.")},
            {urlSecret, QString()},
            {urlOtherHost, QString()},
        };
        for (const auto &row : lsRows) {
            QWebEnginePage page;
            QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
            page.load(row.first);
            QVERIFY(waitUntil([&] { return !loaded.isEmpty(); }));
            const QString strShown = evalJs(&page, "document.body ? document.body.innerText.replace(/\\n+/g, '') : ''").toString();
            if (row.second.isEmpty()) {
                QVERIFY2(!loaded.first().at(0).toBool(), qPrintable(row.first.toString()));
                QVERIFY2(!strShown.contains(QStringLiteral("not a resource")), qPrintable(strShown));
            } else {
                QVERIFY2(loaded.first().at(0).toBool(), qPrintable(row.first.toString()));
                QCOMPARE(strShown, row.second);
            }
        }
        close(pEditor);
    }

    // A project's included style sheet names a font file and a picture of
    // the project by relative addresses: the text set in that face shows in
    // it, and the picture fills the text's box.
    void aProjectsStyleSheetLoadsItsFontAndPicture()
    {
        QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QVERIFY(font.open(QIODevice::ReadOnly));
        const QString strLook = QStringLiteral(
            "@font-face { font-family: ProjectFace; src: url(face.ttf); }\n"
            "[data-name=\"Words\"], [data-name=\"Words\"] * { font-family: ProjectFace, monospace !important; }\n"
            "[data-name=\"Words\"] { background-image: url(picture.png) !important; }\n");
        QString strFolder;
        const QString strFile = makeProject(QString(), QStringLiteral("<p>page</p>"), QStringLiteral("<p>code</p>"),
                                            &strFolder, strLook, font.readAll());
        MUEditor *pEditor = open(strFile);
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        // The face is asked for by the text alone; once it is no longer
        // loading, it has loaded.
        const char *kFacesJs = "JSON.stringify([...document.fonts].filter((f) => f.family.replace(/[\"']/g, '') === 'ProjectFace')"
                               ".map((f) => f.status))";
        QString strFaces;
        QVERIFY2(waitUntil([&] {
                     strFaces = evalJs(pPage, kFacesJs).toString();
                     return strFaces.contains(QStringLiteral("\"loaded\"")) || strFaces.contains(QStringLiteral("\"error\""));
                 }),
                 qPrintable(strFaces + evalJs(pPage, "(() => { const w = document.querySelector('#stage [data-name=\"Words\"]');"
                                                     " return w ? w.outerHTML + ' ' + getComputedStyle(w.querySelector('*') || w).fontFamily"
                                                     " + ' ' + [...document.styleSheets].map((s) => s.href).join() : 'none'; })()")
                                           .toString()));
        QCOMPARE(strFaces, QStringLiteral("[\"loaded\"]"));
        QVERIFY(evalJs(pPage, "document.fonts.check('20px ProjectFace')").toBool());

        // Only a shown view paints: the picture shows beside the word.
        m_pHost->window()->resize(2000, 1200);
        m_pHost->window()->show();
        for (QWidget *p = pCanvas; p; p = p->parentWidget())
            if (auto *pSub = qobject_cast<QMdiSubWindow *>(p))
                pSub->showMaximized();
        QVERIFY(PageInput::waitPageFitsView(pCanvas));
        const QVariantList lsBox = evalJs(pPage, "(() => { MurelCanvas.layout();"
                                                 " const r = document.querySelector('#stage [data-name=\"Words\"]').getBoundingClientRect();"
                                                 " return [r.right, r.bottom]; })()")
                                       .toList();
        QCOMPARE(lsBox.size(), 2);
        const QPoint pt(int(lsBox.at(0).toDouble()) - 6, int(lsBox.at(1).toDouble()) - 6);
        const QColor colorPicture(30, 120, 200);
        QImage image;
        QVERIFY2(waitUntil([&] {
                     image = pCanvas->grab().toImage();
                     const QRgb rgb = image.rect().contains(pt) ? image.pixel(pt) : 0;
                     return qAbs(qRed(rgb) - colorPicture.red()) <= 12 && qAbs(qGreen(rgb) - colorPicture.green()) <= 12
                            && qAbs(qBlue(rgb) - colorPicture.blue()) <= 12;
                 }),
                 qPrintable(QColor(image.rect().contains(pt) ? image.pixel(pt) : 0).name()));
        close(pEditor);
    }

    // A widget showing an HTML page resource has the same box on the canvas
    // as on the exported page, and its script tells the same on both.
    void aWidgetShowsWhatTheExportedPageShows()
    {
        const QString strPage = QStringLiteral(
            "<!DOCTYPE html><html><body style=\"margin:0\"><script>"
            "document.body.insertAdjacentHTML('beforeend', '<p id=\"out\">counted ' + [1, 2, 3].reduce((a, b) => a + b) + '</p>');"
            "const said = { text: document.getElementById('out').textContent, w: innerWidth, h: innerHeight, qt: typeof qt };"
            "try { void parent.document.body; said.parent = 'reached'; } catch (e) { said.parent = 'throws'; }"
            "setInterval(() => parent.postMessage(said, '*'), 50);"
            "</script></body></html>");
        QString strFolder;
        const QString strFile = makeProject(QString(), strPage, QStringLiteral("<p>code</p>"), &strFolder);
        MUEditor *pEditor = open(strFile);
        QVERIFY(pEditor);
        QWebEnginePage *pCanvasPage = pEditor->getCanvas()->page();
        evalJs(pCanvasPage, kListenJs);
        QString strCanvas;
        QVERIFY(waitUntil([&] { return !(strCanvas = evalJs(pCanvasPage, kWidgetSeenJs).toString()).isEmpty(); }));

        QString strExportedPage;
        exportPage(pEditor, strExportedPage);
        if (QTest::currentTestFailed())
            return;
        QWebEngineView exported;
        exported.resize(900, 700);
        exported.load(QUrl::fromLocalFile(strExportedPage));
        exported.show();
        QVERIFY(waitJs(exported.page(), "!!document.querySelector('[data-name=\"PageWidget\"] iframe')"));
        evalJs(exported.page(), kListenJs);
        QString strExported;
        QVERIFY(waitUntil([&] { return !(strExported = evalJs(exported.page(), kWidgetSeenJs).toString()).isEmpty(); }));

        const QJsonObject joCanvas = QJsonDocument::fromJson(strCanvas.toUtf8()).object();
        const QJsonObject joExported = QJsonDocument::fromJson(strExported.toUtf8()).object();
        QCOMPARE(joCanvas.value("said").toObject().value("text").toString(), QStringLiteral("counted 6"));
        QCOMPARE(joCanvas.value("said").toObject().value("parent").toString(), QStringLiteral("throws"));
        // The widget is placed at (20, 200), 240 × 120; its frame lies inside its border.
        const QJsonArray jaBox = joCanvas.value("box").toArray();
        QVERIFY2(jaBox.size() == 4 && qAbs(jaBox.at(0).toInt() - 20) <= 4 && qAbs(jaBox.at(1).toInt() - 200) <= 4
                     && qAbs(jaBox.at(2).toInt() - 240) <= 8 && qAbs(jaBox.at(3).toInt() - 120) <= 8,
                 qPrintable(strCanvas));
        QCOMPARE(joCanvas, joExported);
        close(pEditor);
    }

    // A widget's own code of any size and any text the author typed shows
    // in its frame as on the exported page, and the rest of the scene is
    // drawn.
    void aWidgetsOwnCodeShowsWhateverItHolds_data()
    {
        QTest::addColumn<QString>("strWords");
        QTest::addColumn<QString>("strFill");
        QTest::addColumn<bool>("bAsExported");
        // Three megabytes of text, about nine as an escaped address.
        QTest::newRow("3 MB of code") << QStringLiteral("big") << QString(1000 * 1000, QChar(0x20AC)) << true;
        // The exported data script writes the lone surrogate as three bytes
        // that are no UTF-8, which the browser reads as three marks.
        QTest::newRow("an unpaired surrogate") << QStringLiteral("lone %1 here").arg(QChar(0xD800)) << QString() << false;
    }
    void aWidgetsOwnCodeShowsWhateverItHolds()
    {
        QFETCH(QString, strWords);
        QFETCH(QString, strFill);
        QFETCH(bool, bAsExported);
        const QString strCode = QStringLiteral("<body><p id=\"out\">%1</p><!--%2--><script>"
                                               "const said = { who: 'code', text: document.getElementById('out').textContent,"
                                               " size: document.documentElement.outerHTML.length };"
                                               "setInterval(() => parent.postMessage(said, '*'), 50);"
                                               "</script></body>")
                                    .arg(strWords, strFill);
        QString strFolder;
        const QString strFile = makeProject(QString(), QStringLiteral("<!DOCTYPE html><p>page</p>"), strCode, &strFolder);
        QVERIFY(!strFile.isEmpty());
        MUEditor *pEditor = open(strFile);
        QVERIFY(pEditor);
        QWebEnginePage *pCanvasPage = pEditor->getCanvas()->page();
        // The rest of the scene: the picture, the filled box, the other widget.
        QVERIFY(waitJs(pCanvasPage, "(() => { const img = document.querySelector('#stage [data-kind=\"0\"] img');"
                                    " return !!img && img.complete && img.naturalWidth === 32"
                                    " && !!document.querySelector('#stage [data-name=\"Filled\"]')"
                                    " && !!document.querySelector('#stage [data-name=\"PageWidget\"] iframe'); })()"));
        const char *pszSaidJs = "window.murelCodeSaid ? JSON.stringify(murelCodeSaid) : ''";
        const char *pszListenJs = "window.murelCodeSaid = null; addEventListener('message', (e) => {"
                                  " if (e.data && e.data.who === 'code') murelCodeSaid = e.data; }); 1";
        evalJs(pCanvasPage, pszListenJs);
        QString strCanvas;
        QVERIFY(waitUntil([&] { return !(strCanvas = evalJs(pCanvasPage, pszSaidJs).toString()).isEmpty(); }));
        const QJsonObject joCanvas = QJsonDocument::fromJson(strCanvas.toUtf8()).object();
        const QString strShown = joCanvas.value("text").toString();
        // The surrogate alone is not text: it shows as the replacement mark.
        QCOMPARE(strShown, QString(strWords).replace(QChar(0xD800), QChar(0xFFFD)));
        QVERIFY2(joCanvas.value("size").toInt() > strFill.size(), qPrintable(strCanvas.left(200)));
        if (!bAsExported) {
            close(pEditor);
            return;
        }

        QString strExportedPage;
        exportPage(pEditor, strExportedPage);
        if (QTest::currentTestFailed())
            return;
        QWebEngineView exported;
        exported.resize(900, 700);
        exported.load(QUrl::fromLocalFile(strExportedPage));
        exported.show();
        QVERIFY(waitJs(exported.page(), "!!document.querySelector('[data-name=\"CodeWidget\"] iframe')"));
        evalJs(exported.page(), pszListenJs);
        QString strExported;
        QVERIFY(waitUntil([&] { return !(strExported = evalJs(exported.page(), pszSaidJs).toString()).isEmpty(); }));
        QVERIFY2(joCanvas == QJsonDocument::fromJson(strExported.toUtf8()).object(),
                 qPrintable(strCanvas + QStringLiteral(" on the canvas, exported: ") + strExported));
        close(pEditor);
    }

    // A received project's widget, merely opened, tries to write and read
    // the clipboard by every route a script has: the author's clipboard
    // stays as it was, and the widget learns nothing of it.
    void aWidgetsScriptCannotTouchTheClipboard()
    {
        const QString strAuthors = QStringLiteral("the author's own words");
        QGuiApplication::clipboard()->setText(strAuthors);
        const QString strCode = QStringLiteral(
            "<body><p id=\"w\">taken over</p><textarea id=\"t\"></textarea><script>"
            "const said = { who: 'code' };"
            "const r = document.createRange(); r.selectNodeContents(document.getElementById('w'));"
            "getSelection().removeAllRanges(); getSelection().addRange(r);"
            "try { said.copied = document.execCommand('copy'); } catch (e) { said.copied = e.name; }"
            "const t = document.getElementById('t'); t.focus();"
            "try { said.pasted = document.execCommand('paste'); } catch (e) { said.pasted = e.name; }"
            "said.read = t.value;"
            "const tries = [];"
            "if (navigator.clipboard) {"
            " tries.push(navigator.clipboard.writeText('taken over').then(() => 'written', (e) => e.name).then((v) => { said.write = v; }));"
            " tries.push(navigator.clipboard.readText().then((v) => v, (e) => e.name).then((v) => { said.readText = v; }));"
            "}"
            "Promise.all(tries).then(() => setInterval(() => parent.postMessage(said, '*'), 50));"
            "</script></body>");
        QString strFolder;
        const QString strFile = makeProject(QString(), QStringLiteral("<!DOCTYPE html><p>page</p>"), strCode, &strFolder);
        QVERIFY(!strFile.isEmpty());
        MUEditor *pEditor = open(strFile);
        QVERIFY(pEditor);
        QWebEnginePage *pCanvasPage = pEditor->getCanvas()->page();
        evalJs(pCanvasPage, "window.murelCodeSaid = null; addEventListener('message', (e) => {"
                            " if (e.data && e.data.who === 'code') murelCodeSaid = e.data; }); 1");
        QString strSaid;
        QVERIFY(waitUntil([&] {
            return !(strSaid = evalJs(pCanvasPage, "window.murelCodeSaid ? JSON.stringify(murelCodeSaid) : ''").toString())
                        .isEmpty();
        }));
        // The script ran all its tries; none reached the clipboard.
        QVERIFY2(!strSaid.contains(strAuthors), qPrintable(strSaid));
        QCOMPARE(QGuiApplication::clipboard()->text(), strAuthors);
        qInfo().noquote() << "the widget found:" << strSaid;
        close(pEditor);
    }
};

MUREL_TEST(TestCanvasProjectFiles)
#include "tst_canvasprojectfiles.moc"
