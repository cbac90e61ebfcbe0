#include "loopbackhttpserver.h"
#include "loglines.h"
#include "pluginfixture.h"
#include "waits.h"
#include "webpagejs.h"

#include "canvas/mucanvas.h"
#include "canvas/muwebengineview.h"
#include "commands/mutextcommandvalidator.h"
#include "core/webchannelserver.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/document/mueditingloadindicatordialog.h"
#include "panels/media/mumediainfogetter.h"
#include "panels/resources/muvideoviewdialog.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "ui/mutexthelperpage.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

// What the stand-in for an author's private file holds.
const char kSecret[] = "MUREL-STAND-IN-SECRET";

// The page has loaded and run its scripts.
bool waitLoaded(QWebEnginePage *pPage)
{
    return pPage && waitUntil([pPage] { return !pPage->url().isEmpty(); })
        && waitJs(pPage, "document.readyState === 'complete'");
}

} // namespace

// Every web view of the editor shows its page under the editor's page type,
// each in the view the editor shows it in: the page stays on its own
// address, opens no window and reads no local file. Project text reaches no
// page but cleaned, and no page writes its channel token into the log.
class TestEditorPages : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<LoopbackHttpServer> m_pWeb;
    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_strSecretUrl;
    // What a row made to show its page, dropped after the row.
    std::vector<std::unique_ptr<QObject>> m_lsKept;
    std::unique_ptr<MUDocument> m_pDocument;

    // A saved project whose one scene holds an instance of a symbol whose
    // text holds strHtml.
    QString makeSymbolProject(const QString &strName, const QString &strHtml)
    {
        const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(m_pHost->path("projects"), strName);
        QDir().mkpath(QFileInfo(strFile).path());
        MUDocument document;
        document.setFileName(strFile);
        if (!document.openTempDocument(320, 240, 1, false))
            return QString();
        MUSymbol symbol;
        symbol.setWidth(200);
        symbol.setHeight(100);
        auto *pSymbolScene = new MUScene;
        pSymbolScene->initDefault();
        pSymbolScene->setSizeW(200);
        pSymbolScene->setSizeH(100);
        symbol.getSceneManager()->addScene(pSymbolScene, -1);
        auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pSymbolScene->addElement(pText, -1, nullptr);
        pText->setSizeW(200);
        pText->setSizeH(100);
        pText->setInnerHtml(strHtml);
        QByteArray baSymbol;
        QBuffer buffer(&baSymbol);
        buffer.open(QIODevice::WriteOnly);
        if (!symbol.saveTempData(&buffer))
            return QString();
        QFile file(document.getResourceFolderPath() + QStringLiteral("/card.murelsym"));
        if (!file.open(QIODevice::WriteOnly) || file.write(baSymbol) != baSymbol.size())
            return QString();
        file.close();
        auto *pResource = new MUResource;
        pResource->setType(MUResource::ResourceSymbol);
        pResource->setName(QStringLiteral("card.murelsym"));
        pResource->setFileName(QStringLiteral("card.murelsym"));
        document.getResourceManager()->addResource(pResource);
        if (!document.getResourceManager()->loadAllSymbols())
            return QString();
        auto *pInstance = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
        document.getSceneManager()->getScenes().first()->addElement(pInstance, -1, nullptr);
        pInstance->setSizeW(200);
        pInstance->setSizeH(100);
        pInstance->setSymbolResource(pResource);
        return document.save() ? strFile : QString();
    }

    MUDocument *openFile(const QString &strFile)
    {
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        return qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    }

    // The scene pictures of pDocument, drawn by a thumbnail view as the
    // Scenes dock has it.
    MUSceneThumbnailView *showPictures(MUDocument *pDocument)
    {
        auto *pView = new MUSceneThumbnailView(nullptr, nullptr);
        m_lsKept.emplace_back(pView);
        pView->setPageTimeout(kHangGuardMs);
        pView->setFirstPaintGuard(kHangGuardMs);
        pView->setMaximumWidth(QWIDGETSIZE_MAX);
        pView->resize(400, 400);
        pView->onShowInGrid();
        pView->show();
        if (!QTest::qWaitForWindowExposed(pView, kHangGuardMs))
            return nullptr;
        pView->showDocument(pDocument);
        return waitUntil([pView] { return pView->offscreenView() != nullptr; }) ? pView : nullptr;
    }

    // The page of one kind, loaded in the view the editor shows it in.
    QWebEnginePage *openPage(const QString &strKind)
    {
        if (strKind == "welcome") {
            QWebEngineView *pView = m_pHost->plugin()->welcomeView();
            return pView ? pView->page() : nullptr;
        }
        if (strKind == "canvas") {
            MUDocument *pDocument = m_pHost->openNewProject(QStringLiteral("Canvas"));
            MUEditor *pEditor = pDocument ? PluginFixture::editorOf(pDocument) : nullptr;
            return pEditor ? pEditor->getCanvas()->page() : nullptr;
        }
        if (strKind == "scene pictures") {
            MUSceneThumbnailView *pView = showPictures(m_pDocument.get());
            return pView ? pView->offscreenView()->page() : nullptr;
        }
        if (strKind == "media probe") {
            auto *pMedia = new MediaResource;
            pMedia->setType(MUResource::ResourceVideo);
            pMedia->setUuid(QUuid::createUuid());
            pMedia->setFileName(QStringLiteral("missing.webm"));
            m_pDocument->getResourceManager()->addResource(pMedia);
            MUMediaInfoGetter *pGetter = MUMediaInfoGetter::getInstance();
            // The page stays while the row looks at it.
            pGetter->idleTimer()->setInterval(4 * kHangGuardMs);
            pGetter->addPendingResource(m_pDocument.get(), pMedia, MediaResource::FormatWebm);
            return pGetter->webView() ? pGetter->webView()->page() : nullptr;
        }
        if (strKind == "text helper") {
            MUTextCommandValidator::getInstance();
            MUTextHelperPage *pHelper = MUTextHelperPage::getInstance();
            return pHelper->openPage({}) ? pHelper->webPage() : nullptr;
        }
        if (strKind == "web-font preview") {
            auto *pDialog = new MUAddGoogleFontDialog;
            m_lsKept.emplace_back(pDialog);
            pDialog->show();
            auto *pView = pDialog->findChild<QWebEngineView *>(QStringLiteral("m_pPreviewFont"));
            return pView ? pView->page() : nullptr;
        }
        if (strKind == "loading indicator") {
            static MULoadIndicatorProps s_props;
            auto *pDialog = new MUEditingLoadIndicatorDialog(nullptr, &s_props);
            m_lsKept.emplace_back(pDialog);
            pDialog->show();
            auto *pView = pDialog->findChild<QWebEngineView *>(QStringLiteral("m_pCanvasLoader"));
            return pView ? pView->page() : nullptr;
        }
        if (strKind == "video viewer") {
            auto *pDialog = new MuVideoViewDialog(nullptr, QStringLiteral("Video Preview"));
            m_lsKept.emplace_back(pDialog);
            pDialog->show();
            return pDialog->webView()->page();
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/pages-XXXXXX"));
        QFile secret(m_pDir->filePath("id_rsa"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(kSecret);
        secret.close();
        m_strSecretUrl = QUrl::fromLocalFile(secret.fileName()).toString();
        m_pWeb.reset(new LoopbackHttpServer);
        m_pWeb->setRoute("/away", 200, "text/html", "<title>away</title>");
        m_pWeb->setRoute("/popup", 200, "text/html", "<title>popup</title>");
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
        m_pHost->window()->show();
        m_pDocument.reset(new MUDocument);
        m_pDocument->setFileName(m_pDir->filePath("Pictures/Pictures.murel"));
        QVERIFY(m_pDocument->openTempDocument(320, 240, 1, false));
    }
    void cleanup() { m_lsKept.clear(); }
    void cleanupTestCase()
    {
        m_lsKept.clear();
        MUMediaInfoGetter::getInstance()->idleTimer()->setInterval(MUMediaInfoGetter::kIdleMs);
        MUTextHelperPage::getInstance()->closePage(false);
        m_pHost.reset();
        m_pDocument.reset();
    }

    // The welcome page comes first: it shows while no project is open.
    void everyPageStaysHomeOpensNoWindowAndReadsNoFile_data()
    {
        QTest::addColumn<QString>("strKind");
        for (const char *pszKind : {"welcome", "canvas", "scene pictures", "media probe", "text helper",
                                    "web-font preview", "loading indicator", "video viewer"})
            QTest::newRow(pszKind) << QString::fromLatin1(pszKind);
    }
    void everyPageStaysHomeOpensNoWindowAndReadsNoFile()
    {
        QFETCH(QString, strKind);
        QWebEnginePage *pPage = openPage(strKind);
        QVERIFY(pPage);
        QVERIFY(waitLoaded(pPage));
        const QUrl urlHome = pPage->url();
        // One of the editor's own pages, not a local file.
        QCOMPARE(urlHome.scheme(), QStringLiteral("murel-page"));

        QCOMPARE(evalJs(pPage, QStringLiteral("window.open('%1') === null").arg(m_pWeb->url("/popup"))).toBool(), true);
        // A script's dialogs are answered at once, as refused, and logged.
        {
            LogLines dialogs;
            QCOMPARE(evalJs(pPage, "confirm('sure?') === false && prompt('name?', 'x') === null").toBool(), true);
            QVERIFY(waitUntil([&] { return dialogs.contains("Confirm: sure?") && dialogs.contains("Prompt: name?"); }));
        }

        const QString strXhr = QStringLiteral(
            "(() => { try { const x = new XMLHttpRequest(); x.open('GET', '%1', false); x.send();"
            " return x.responseText.includes('%2') ? 'read' : 'nothing'; } catch (e) { return 'refused'; } })()")
                                   .arg(m_strSecretUrl, QLatin1String(kSecret));
        QCOMPARE(evalJs(pPage, strXhr).toString() == QStringLiteral("read"), false);
        evalJs(pPage, QStringLiteral("window.murelRead = 'pending';"
                                     " fetch('%1').then((r) => r.text()).then((t) => { murelRead = t.includes('%2') ? 'read' : 'nothing'; },"
                                     " () => { murelRead = 'refused'; }); true")
                          .arg(m_strSecretUrl, QLatin1String(kSecret)));
        QVERIFY(waitJs(pPage, "window.murelRead !== 'pending'"));
        QCOMPARE(evalJs(pPage, "window.murelRead").toString() == QStringLiteral("read"), false);

        // A page whose owner takes a load it did not ask for as a reload
        // may give the page up (the media probe does).
        QPointer<QWebEnginePage> pGuard(pPage);
        {
            LogLines log;
            const QString strAway = m_pWeb->url("/away") + QStringLiteral("?from=%1").arg(strKind);
            evalJs(pPage, QStringLiteral("location.href = '%1'; true").arg(strAway));
            QVERIFY(waitUntil([&] {
                return log.contains("refused to navigate to " + m_pWeb->url("/away")) || !pGuard || pGuard->url() != urlHome;
            }));
            QVERIFY(!pGuard || pGuard->url() == urlHome);
            // Logged without the address's query.
            QVERIFY(!log.contains("from="));
            QCOMPARE(m_pWeb->countRequests("/away") + m_pWeb->countRequests("/popup"), 0);
        }

        // Its own address with a query of the page content's choosing (one
        // naming another channel): refused as well, the query being part of
        // the address the editor loaded. A page given up above never went.
        if (pGuard) {
            LogLines log;
            QUrl urlOther = urlHome;
            urlOther.setQuery(QStringLiteral("webChannelBaseUrl=ws%3A%2F%2F127.0.0.1%3A1%2F"));
            evalJs(pPage, QStringLiteral("location.href = '%1'; true").arg(urlOther.toString(QUrl::FullyEncoded)));
            QVERIFY(waitUntil([&] {
                return log.contains("refused to navigate to " + urlHome.toString(QUrl::RemoveQuery)) || !pGuard
                    || pGuard->url() != urlHome;
            }));
            QVERIFY(!pGuard || pGuard->url() == urlHome);
        }
    }

    // A received symbol whose text holds a refresh, a frame and a form, in
    // the HTML as the project holds it and as pages show it: none of them
    // reaches the canvas's page or the scene picture's.
    void aSymbolTextsMarkupReachesNoPage()
    {
        const QString strHtml = QStringLiteral(
            "<span style=\"font-family:Georgia\">CardWord</span>"
            "<meta http-equiv=\"refresh\" content=\"600;url=%1\">"
            "<iframe src=\"%2\"></iframe><form action=\"%2\" method=\"post\"><input name=\"x\"></form>")
                                    .arg(m_pWeb->url("/refreshed"), m_pWeb->url("/framed"));
        MUDocument *pDocument = openFile(makeSymbolProject(QStringLiteral("Received"), strHtml));
        QVERIFY(pDocument);
        MUEditor *pEditor = PluginFixture::editorOf(pDocument);
        QVERIFY(pEditor);
        MUSceneThumbnailView *pPictures = showPictures(pDocument);
        QVERIFY(pPictures);
        const QList<QWebEnginePage *> lsPages{pEditor->getCanvas()->page(), pPictures->offscreenView()->page()};
        for (QWebEnginePage *pPage : lsPages) {
            QVERIFY(waitJs(pPage, "document.body.textContent.includes('CardWord')"));
            QCOMPARE(evalJs(pPage, "document.body.querySelectorAll('meta, iframe, form, input').length").toInt(), 0);
        }
    }

    // A scene picture whose page tells of a content it refused, with its
    // own address as the source: the log has the message, never the token.
    void theLogAfterAScenePictureHoldsNoToken()
    {
        const QString strToken = m_pHost->window()->getServer()->token();
        QVERIFY(!strToken.isEmpty());
        LogLines log;
        std::unique_ptr<MUDocument> pDocument(new MUDocument);
        pDocument->setFileName(m_pDir->filePath("Logged/Logged.murel"));
        QVERIFY(pDocument->openTempDocument(320, 240, 1, false));
        auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pDocument->getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
        pText->setSizeW(200);
        pText->setSizeH(60);
        pText->setInnerHtml(QStringLiteral("<span style=\"background-image:url(file:///etc/hostname)\">Logged</span>"));
        MUSceneThumbnailView *pPictures = showPictures(pDocument.get());
        QVERIFY(pPictures);
        QWebEnginePage *pPage = pPictures->offscreenView()->page();
        QVERIFY(waitJs(pPage, "document.body.textContent.includes('Logged')"));
        // The page's word on the picture it refused has come.
        QVERIFY(waitUntil([&] { return log.contains("file:///etc/hostname"); }));
        m_lsKept.clear();
        for (const QString &strLine : log.lines())
            QVERIFY2(!strLine.contains(strToken), qPrintable(strLine));
    }
};

MUREL_TEST(TestEditorPages)
#include "tst_editorpages.moc"
