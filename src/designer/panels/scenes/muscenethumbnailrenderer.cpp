// The Scenes dock's pictures: requests to the hidden thumbnail page, its
// answers, and the grabs into the cache.
#include "panels/scenes/muscenethumbnailview.h"

#include "canvas/mubrowserfonts.h"
#include "canvas/mucanvas.h"
#include "canvas/muwebengineview.h"
#include "core/actionmanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"
#include "export/mupageset.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mubackground.h"
#include "model/elements/muimage.h"
#include "model/elements/musymbolelement.h"
#include "model/io/mujsonwriter.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/scenes/muhtmlexposingthumbnail.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "ui/mueditor.h"
#include "ui/mueditorpage.h"
#include "ui/mupagerequest.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

// The page that draws the pictures, below the resource folder's "resources".
const char kRendererPage[] = "canvas/muthumbnail.html";

// Grabs after a picture, one per page paint.
constexpr int kMaxRepaintGrabs = 10;
// How long the first picture waits for the canvas's frame to be painted in
// the window before it is made anyway (a canvas that shows nothing new
// paints nothing).
constexpr int kCanvasFrameWaitMs = 250;

// Runs fn once, after the next paint of pWidget or, failing one, after
// kCanvasFrameWaitMs; owned by pContext until then.
class AfterNextPaint : public QObject
{
public:
    AfterNextPaint(QWidget *pWidget, QObject *pContext, std::function<void()> fn)
        : QObject(pContext), m_fn(std::move(fn))
    {
        pWidget->installEventFilter(this);
        QTimer::singleShot(kCanvasFrameWaitMs, this, &AfterNextPaint::run);
    }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        // After the paint, not within it.
        if (pEvent->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &AfterNextPaint::run);
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    void run()
    {
        if (!m_fn)
            return;
        const std::function<void()> fn = std::move(m_fn);
        m_fn = nullptr;
        deleteLater();
        fn();
    }

    std::function<void()> m_fn;
};

} // namespace

// Off unless asked for ("murel.thumbnails.debug=true"): scripts that drive
// the program wait for a picture by it.
Q_LOGGING_CATEGORY(lcSceneThumbnailRenderer, "murel.thumbnails", QtInfoMsg)

void getUsingImageResources(MUElement *pElement, MUResourceManager *pResourceManager, QSet<MUResource *> &setImages)
{
    if (!pElement)
        return;
    for (MUElement *pChild : pElement->getChildren())
        getUsingImageResources(pChild, pResourceManager, setImages);
    if (MUBackground *pBackground = pElement->getBackground()) {
        if (MUResource *pImage = pBackground->getImageResource())
            setImages.insert(pImage);
    }
    switch (pElement->getType()) {
    case MU::ElementImage:
        if (MUResource *pImage = static_cast<MUImage *>(pElement)->getImageResource())
            setImages.insert(pImage);
        break;
    case MU::ElementSymbol: {
        MUResource *pSymbolResource = static_cast<MUSymbolElement *>(pElement)->getSymbolResource();
        MUSymbol *pSymbol =
            pSymbolResource && pResourceManager ? pResourceManager->getSymbolForResource(pSymbolResource) : nullptr;
        if (pSymbol && pSymbol->getSceneManager()) {
            for (MUScene *pScene : pSymbol->getSceneManager()->getScenes())
                getUsingImageResources(pScene, pResourceManager, setImages);
        }
        break;
    }
    default:
        break;
    }
}

// ---- the renderer ----

void MUSceneThumbnailView::buildRenderer()
{
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, [this]() {
        if (m_nPagePaints == m_nPagePaintsAtAsk) {
            qCDebug(lcSceneThumbnailRenderer) << "Scene thumbnail: no page paint after the answer";
            // What the view shows may be an older drawing, another
            // project's too: the scene keeps the picture it had (or none)
            // and is asked for again later.
            if (m_pAwaitingPaintScene && m_nPaintGrabCount == 0)
                restScene(m_pAwaitingPaintScene);
            m_pAwaitingPaintScene = nullptr;
        }
        releaseHold();
        requestRenderingIfNeeded();
    });
    m_clock.start();
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this]() {
        requestRenderingIfNeeded();
        scheduleRetry();
    });

    m_editPauseTimer.setSingleShot(true);
    connect(&m_editPauseTimer, &QTimer::timeout, this, &MUSceneThumbnailView::requestRenderingIfNeeded);

    m_pBridge = new MUHTMLExposingThumbnail(this);
    m_lsRendererConnections
        << connect(this, &MUSceneThumbnailView::emitSceneDataToJS, m_pBridge,
                   &MUHTMLExposingThumbnail::requestRendering)
        << connect(m_pBridge, &MUHTMLExposingThumbnail::clientConnected, this,
                   &MUSceneThumbnailView::onReadyToSendRequest);
}

bool MUSceneThumbnailView::waitForCanvas()
{
    MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr;
    MainWindow *pWindow = ICore::getMainWindow();
    // A canvas without a channel never asks for its scene.
    if (!pCanvas || pCanvas->hasDrawnScene() || !pWindow || !pWindow->getServer())
        return false;
    // The render process and the request of the first picture (a second
    // copy of the scene) would take their share of the machine, and the
    // render process its memory, while the canvas page draws the scene the
    // author waits for; the picture follows the drawn canvas once the window
    // has painted its frame, which the main thread's time goes to first.
    // Made again each time: the active editor, and so the canvas, may have
    // changed.
    disconnect(m_connCanvasScene);
    m_connCanvasScene = connect(pCanvas, &MUCanvas::sceneDrawn, this, [this, pCanvas]() {
        disconnect(m_connCanvasScene);
        QWidget *pFrame = pCanvas->isVisible() ? pCanvas->focusProxy() : nullptr;
        if (!pFrame) {
            QTimer::singleShot(0, this, &MUSceneThumbnailView::requestRenderingIfNeeded);
            return;
        }
        new AfterNextPaint(pFrame, this, [this] { requestRenderingIfNeeded(); });
    });
    return true;
}

bool MUSceneThumbnailView::waitForCanvasChanges()
{
    if (m_bCanvasFrameWait)
        return true;
    MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr;
    if (!pCanvas || !pCanvas->isDrawingChanges())
        return false;
    // Made again each time: the active editor, and so the canvas, may have
    // changed.
    disconnect(m_connCanvasChanges);
    m_connCanvasChanges = connect(pCanvas, &MUCanvas::changesDrawn, this, [this, pCanvas]() {
        disconnect(m_connCanvasChanges);
        QWidget *pFrame = pCanvas->isVisible() ? pCanvas->focusProxy() : nullptr;
        if (!pFrame) {
            QTimer::singleShot(0, this, &MUSceneThumbnailView::requestRenderingIfNeeded);
            return;
        }
        m_bCanvasFrameWait = true;
        new AfterNextPaint(pFrame, this, [this, nWait = ++m_nCanvasFrameWait] {
            if (nWait == m_nCanvasFrameWait)
                m_bCanvasFrameWait = false;
            requestRenderingIfNeeded();
        });
    });
    return true;
}

bool MUSceneThumbnailView::holdWhileEditing()
{
    // A frame's time; the pause asked is a few times the request's own
    // cost, within bounds.
    constexpr qint64 kFrameMs = 16;
    constexpr qint64 kMinPauseMs = 200;
    constexpr qint64 kMaxPauseMs = 2000;
    if (m_nLastRequestMs <= kFrameMs || !m_sinceEdit.isValid())
        return false;
    const qint64 nLeft = std::clamp(4 * m_nLastRequestMs, kMinPauseMs, kMaxPauseMs) - m_sinceEdit.elapsed();
    if (nLeft <= 0)
        return false;
    m_editPauseTimer.start(int(nLeft));
    return true;
}

void MUSceneThumbnailView::ensureRendererView()
{
    if (m_pOffscreenView)
        return;
    // Made on the first picture asked for: a panel that is never shown, or
    // shows no document, starts no render process.
    MainWindow *pWindow = ICore::getMainWindow();
    m_pOffscreenView = new MUWebEngineView(pWindow);
    m_pOffscreenView->setObjectName(QStringLiteral("sceneThumbnailRenderer"));
    m_pOffscreenView->setWaitingRepaint(true);
    auto *pPage = new MUEditorPage(QLatin1String(kRendererPage), m_pOffscreenView);
    pPage->setAudioMuted(true);
    m_pOffscreenView->setPage(pPage);
    m_pBridge->setView(m_pOffscreenView);
    useBrowserFontDefaults(pPage->settings());
    // A child of the main window placed far outside it is not painted (its
    // grab stays white, seen on the offscreen platform), so the view is a
    // top-level window that is laid out and painted but never shown.
    m_pOffscreenView->setParent(nullptr);
    m_pOffscreenView->setAttribute(Qt::WA_DontShowOnScreen, true);
    // A shown top-level window would keep the application running after
    // the author closed the main window.
    m_pOffscreenView->setAttribute(Qt::WA_QuitOnClose, false);
    m_pOffscreenView->setGeometry(-32000, -32000, 400, 300);
    m_pOffscreenView->show();

    m_lsViewConnections
        << connect(m_pOffscreenView, &MUWebEngineView::webContentRendered, this,
                   &MUSceneThumbnailView::onRendererPaintEvent)
        << connect(m_pOffscreenView, &MUWebEngineView::requestCreateThumbnail, this,
                   [this]() {
                       if (m_bGrabbing)
                           ++m_nOwnPaints;
                       else
                           ++m_nPagePaints;
                   })
        << connect(m_pOffscreenView, &QWebEngineView::renderProcessTerminated, this,
                   &MUSceneThumbnailView::reloadRendererOnCrashed)
        // A new web-font service: the pictures are drawn again with its fonts.
        << connect(MUNetworkAccessManager::getInstance(), &MUNetworkAccessManager::serviceConfigChanged, this,
                   [this]() {
                       if (!loadRendererPage() || !m_pBridge)
                           return;
                       // Every picture again, drawn by the new page once it
                       // is connected: the old one may still answer before.
                       auto pOnce = std::make_shared<QMetaObject::Connection>();
                       *pOnce = connect(m_pBridge, &MUHTMLExposingThumbnail::clientConnected, this, [this, pOnce]() {
                           disconnect(*pOnce);
                           markAllItemsOutdated();
                           requestRenderingIfNeeded();
                       });
                   });
    loadRendererPage();
}

QUrl MUSceneThumbnailView::rendererPageUrl() const
{
    QUrl url = MUEditorPage::addressOf(QLatin1String(kRendererPage));
    QUrlQuery query;
    // Encoded whole, so that the server's own query (its token) survives.
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"), m_pBridge->channelAddress().toString(QUrl::FullyEncoded));
    // This load's own object on the channel.
    query.addQueryItem(QStringLiteral("thumbnailServer"), m_pBridge->channelName());
    // The project's web fonts come from the service the canvas uses, so
    // that a thumbnail shows the texts as the canvas does.
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    const QString strFonts = pSettings ? pSettings->value(QStringLiteral("WebFonts/styleSheetUrl")).toString() : QString();
    query.addQueryItem(QStringLiteral("webFontBaseUrl"), QString::fromLatin1(QUrl::toPercentEncoding(strFonts)));
    url.setQuery(query);
    return url;
}

bool MUSceneThumbnailView::loadRendererPage()
{
    if (m_pOffscreenView->page() && m_pOffscreenView->page()->requestedUrl() == rendererPageUrl())
        return false;
    // The new load has an object name of its own, which the old one does
    // not reach.
    m_pBridge->renewChannel();
    const QUrl url = rendererPageUrl();
    // The query holds the channel token: never logged.
    qDebug().noquote() << "Thumbnail WebView URL:" << url.toString(QUrl::RemoveQuery);
    // A new load answers none of the old one's requests, and holds no scene.
    endWaits();
    m_setPageDocuments.clear();
    m_pOffscreenView->load(url);
    return true;
}

void MUSceneThumbnailView::onPageSilent(MUScene *pScene)
{
    // Not even the page's own time-out answered: its thread is held, by a
    // widget's script that never yields, say (a widget's frame runs in the
    // page's process). The scene rests; the page goes with its process, so
    // that every other picture, of this project or another, is drawn by a
    // new one.
    qCDebug(lcSceneThumbnailRenderer) << "Scene thumbnail: the page did not answer; it is made again";
    m_nRequestTicket = 0;
    if (m_pPendingScene == pScene)
        m_pPendingScene = nullptr;
    restScene(pScene);
    dropRendererView();
    requestRenderingIfNeeded();
}

void MUSceneThumbnailView::dropRendererView()
{
    if (!m_pOffscreenView)
        return;
    endWaits();
    for (const QMetaObject::Connection &connection : qAsConst(m_lsViewConnections))
        disconnect(connection);
    m_lsViewConnections.clear();
    // Its page reaches the bridge no more.
    m_pBridge->setView(nullptr);
    m_pBridge->renewChannel();
    MUWebEngineView *pView = std::exchange(m_pOffscreenView, nullptr);
    m_setPageDocuments.clear();
    pView->hide();
    pView->deleteLater();
}

void MUSceneThumbnailView::dropPageOf(QObject *pDocument)
{
    if (!pDocument || !m_setPageDocuments.contains(pDocument))
        return;
    qCDebug(lcSceneThumbnailRenderer) << "Scene thumbnail: the page goes with the closed project";
    dropRendererView();
}

void MUSceneThumbnailView::resetRendererState()
{
    disconnect(m_connCanvasChanges);
    m_bCanvasFrameWait = false;
    ++m_nCanvasFrameWait;
    m_bResourcesMade = false;
    m_jaResources = QJsonArray();
    releaseHold();
    m_nOwnPaints = 0;
    dropRequest();
    m_pAwaitingPaintScene = nullptr;
    m_nPaintGrabCount = 0;
    m_hashResting.clear();
    m_retryTimer.stop();
}

void MUSceneThumbnailView::endWaits()
{
    if (m_pPendingScene)
        m_setOutdated.insert(m_pPendingScene);
    dropRequest();
    m_pAwaitingPaintScene = nullptr;
    m_nPaintGrabCount = 0;
    releaseHold();
}

void MUSceneThumbnailView::dropRequest()
{
    MUPageRequest::drop(m_nRequestTicket);
    m_nRequestTicket = 0;
    m_pPendingScene = nullptr;
}

bool MUSceneThumbnailView::isResting(MUScene *pScene) const
{
    const auto it = m_hashResting.constFind(pScene);
    return it != m_hashResting.constEnd() && it->nUntilMs > m_clock.elapsed();
}

void MUSceneThumbnailView::restScene(MUScene *pScene)
{
    if (!pScene)
        return;
    m_setOutdated.insert(pScene);
    Rest &rest = m_hashResting[pScene];
    rest.nFailures = std::min(rest.nFailures + 1, 5);
    rest.nUntilMs = m_clock.elapsed() + qint64(m_nRetryDelayMs) * (qint64(1) << (rest.nFailures - 1));
    scheduleRetry();
}

void MUSceneThumbnailView::scheduleRetry()
{
    // One timer for all resting scenes: the earliest one due.
    qint64 nNext = -1;
    const qint64 nNow = m_clock.elapsed();
    for (const Rest &rest : qAsConst(m_hashResting)) {
        if (rest.nUntilMs > nNow && (nNext < 0 || rest.nUntilMs < nNext))
            nNext = rest.nUntilMs;
    }
    if (nNext < 0) {
        m_retryTimer.stop();
        return;
    }
    m_retryTimer.start(int(std::min<qint64>(nNext - nNow, std::numeric_limits<int>::max())));
}

bool MUSceneThumbnailView::hasPictureFor(MUScene *pScene) const
{
    // Kept by scene address: a picture taken for another document (whose
    // scene once had the address) is not this scene's.
    return m_cache.contains(pScene) && m_mapRenderedScenes.value(m_pDocument).contains(pScene);
}

bool MUSceneThumbnailView::needsPicture(MUScene *pScene) const
{
    return m_setOutdated.contains(pScene) || !hasPictureFor(pScene);
}

bool MUSceneThumbnailView::isItemVisible(MUThumbnailGraphicsItem *pItem) const
{
    const QRectF area = mapToScene(viewport()->rect()).boundingRect();
    return pItem && pItem->sceneBoundingRect().intersects(area);
}

void MUSceneThumbnailView::paintEvent(QPaintEvent *event)
{
    requestRenderingIfNeeded();
    MUThumbnailGraphicsView::paintEvent(event);
}

MUScene *MUSceneThumbnailView::firstVisibleSceneToDraw() const
{
    const QRectF area = mapToScene(viewport()->rect()).boundingRect();
    // The scene's index finds the items in view; panel order is reading
    // order, in the column and in the grid.
    QList<MUSceneThumbnailItem *> lsShown;
    for (QGraphicsItem *pGraphicsItem : scene()->items(area, Qt::IntersectsItemBoundingRect)) {
        auto *pItem = dynamic_cast<MUSceneThumbnailItem *>(pGraphicsItem);
        if (pItem && pItem->getScene() && isItemVisible(pItem))
            lsShown << pItem;
    }
    std::sort(lsShown.begin(), lsShown.end(), [](const MUSceneThumbnailItem *a, const MUSceneThumbnailItem *b) {
        const QPointF pa = a->pos();
        const QPointF pb = b->pos();
        return pa.y() < pb.y() || (qFuzzyCompare(pa.y(), pb.y()) && pa.x() < pb.x());
    });
    for (MUSceneThumbnailItem *pItem : qAsConst(lsShown)) {
        if (needsPicture(pItem->getScene()) && !isResting(pItem->getScene()))
            return pItem->getScene();
    }
    return nullptr;
}

void MUSceneThumbnailView::requestRenderingIfNeeded()
{
    if (!isVisible() || !m_pDocument || m_bHoldForRepaint)
        return;
    MUScene *pCurrent = currentScene();
    if (m_pPendingScene && !m_setOutdated.contains(m_pPendingScene)) {
        // The current scene is worth its wait wherever it is.
        MUSceneThumbnailItem *pItem = getItemFromScene(m_pPendingScene);
        if (pItem && (m_pPendingScene == pCurrent || isItemVisible(pItem)))
            return;
    }
    // The current scene first, seen or not: its picture is drawn again when
    // the cache dropped it, and the panel stays where the author scrolled.
    MUScene *pChosen = nullptr;
    if (pCurrent && getItemFromScene(pCurrent) && needsPicture(pCurrent) && !isResting(pCurrent))
        pChosen = pCurrent;
    if (!pChosen)
        pChosen = firstVisibleSceneToDraw();
    if (!pChosen)
        return;
    if ((!m_pOffscreenView && waitForCanvas()) || waitForCanvasChanges() || holdWhileEditing())
        return;
    if (m_pPendingScene)
        m_setOutdated.insert(m_pPendingScene);
    ensureRendererView();
    sendSceneDataToJS(pChosen);
}

const QJsonArray &MUSceneThumbnailView::resourceArray()
{
    MUResourceManager *pResources = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    const QString strFolder = pResources ? pResources->getTempPath() : QString();
    if (!m_bResourcesMade || m_pResourcesOf != pResources || m_strResourcesFolder != strFolder) {
        m_jaResources = QJsonArray();
        if (pResources)
            pResources->serializeToExport(m_jaResources, true, true);
        m_bResourcesMade = true;
        m_pResourcesOf = pResources;
        m_strResourcesFolder = strFolder;
    }
    return m_jaResources;
}

QJsonObject MUSceneThumbnailView::buildRequest(MUScene *pScene, quint64 nTicket)
{
    return QJsonDocument::fromJson(buildRequestText(pScene, nTicket)).object();
}

QByteArray MUSceneThumbnailView::buildRequestText(MUScene *pScene, quint64 nTicket, QSize *pViewSize)
{
    if (pViewSize)
        *pViewSize = QSize(0, 0);
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pScene)
        return QByteArrayLiteral("{}");
    const int nSymW = std::max(1, pSymbol->getWidth());
    const int nSymH = std::max(1, pSymbol->getHeight());
    const double dSceneW = pScene->getComputedW();
    const double dSceneH = pScene->getComputedH();
    double dContainerW = 0;
    double dContainerH = 0;
    if (dSceneW * nSymH > dSceneH * nSymW) {
        dContainerW = dSceneW;
        dContainerH = dSceneW * nSymH / nSymW;
    } else {
        dContainerW = dSceneH * nSymW / nSymH;
        dContainerH = dSceneH;
    }
    const QSizeF thumb = getThumbnailSize();
    double dZoom = 0;
    if (dContainerW > 0 && dContainerH > 0)
        dZoom = std::min(thumb.width() / dContainerW, thumb.height() / dContainerH);
    if (pViewSize)
        *pViewSize = QSize(int(dContainerW * dZoom), int(dContainerH * dZoom));

    const QJsonArray jaResources = resourceArray();
    QSet<MUResource *> setImages;
    getUsingImageResources(pScene, m_pDocument->getResourceManager(), setImages);
    QJsonArray jaImages;
    for (MUResource *pImage : qAsConst(setImages))
        jaImages.append(pImage->getId());

    QJsonObject joRequest;
    joRequest.insert(QStringLiteral("requestId"), qint64(nTicket));
    joRequest.insert(QStringLiteral("resources"), jaResources);
    joRequest.insert(QStringLiteral("imageResources"), jaImages);
    if (m_pEditor)
        joRequest.insert(QStringLiteral("outputCss"), m_pEditor->pageSet()->getCSSContent(true));
    joRequest.insert(QStringLiteral("docAlign"), pSymbol->getAlignment());
    joRequest.insert(QStringLiteral("containerW"), dContainerW);
    joRequest.insert(QStringLiteral("containerH"), dContainerH);
    joRequest.insert(QStringLiteral("zoomFactor"), dZoom);
    joRequest.insert(QStringLiteral("timeout"), m_nPageTimeoutMs);

    // The page lays the scene out in pixels; the model keeps its own unit
    // and stored fraction, restored exactly afterwards.
    const MU::MeasureUnit eUnitW = pScene->getUnitW();
    const MU::MeasureUnit eUnitH = pScene->getUnitH();
    const double dStoredW = pScene->getSizeW();
    const double dStoredH = pScene->getSizeH();
    if (eUnitW == MU::UnitPercent) {
        pScene->setUnitW(MU::UnitPx);
        pScene->setSizeW(dSceneW);
    }
    if (eUnitH == MU::UnitPercent) {
        pScene->setUnitH(MU::UnitPx);
        pScene->setSizeH(dSceneH);
    }
    // The scene is most of the request, and the page waits for it while the
    // canvas has only just drawn: written straight to text, as the canvas's
    // own scene packet is, never built as a tree.
    QByteArray baRequest;
    MUJsonWriter writer(baRequest);
    writer.writeObject(joRequest, {{QStringLiteral("scene"), [&]() {
                                        writer.key(QStringLiteral("scene"));
                                        pScene->writeCanvasExportJson(writer, true, true);
                                    }}});
    if (eUnitW == MU::UnitPercent) {
        pScene->setUnitW(eUnitW);
        pScene->setSizeW(dStoredW);
    }
    if (eUnitH == MU::UnitPercent) {
        pScene->setUnitH(eUnitH);
        pScene->setSizeH(dStoredH);
    }
    return baRequest;
}

void MUSceneThumbnailView::sendSceneDataToJS(MUScene *pScene)
{
    // A request replaced: its answer is dropped.
    dropRequest();
    m_pPendingScene = pScene;
    m_pAwaitingPaintScene = nullptr;
    m_nPaintGrabCount = 0;
    // The request ends by the page's answer, or by the page's next load or
    // the end of its process, which answer nothing: the scene is then asked
    // for again by the next load. A page silent past its own time-out is
    // given up.
    m_nRequestTicket = m_requests.ask(m_pOffscreenView->page(), m_nPageTimeoutMs + kAnswerMarginMs,
                                      [this, pScene](MUPageRequestEnd eEnd, const QVariant &timedOut) {
                                          if (eEnd == MUPageRequestEnd::Answered) {
                                              onReadyToRender(pScene, timedOut.toBool());
                                          } else if (eEnd == MUPageRequestEnd::TimedOut) {
                                              onPageSilent(pScene);
                                          } else if (m_pPendingScene == pScene) {
                                              m_setOutdated.insert(pScene);
                                              m_pPendingScene = nullptr;
                                          }
                                      });
    m_setOutdated.remove(pScene);
    // The page runs the scene's widgets from now on: it ends with the
    // project, shown or not by then.
    m_setPageDocuments.insert(m_pDocument);
    if (m_pDocument)
        connect(m_pDocument, &QObject::destroyed, this, &MUSceneThumbnailView::dropPageOf, Qt::UniqueConnection);
    QElapsedTimer cost;
    cost.start();
    QSize viewSize;
    const QByteArray baRequest = buildRequestText(pScene, m_nRequestTicket, &viewSize);
    m_pOffscreenView->setFixedSize(viewSize);
    emit emitSceneDataToJS(QString::fromUtf8(baRequest));
    m_nLastRequestMs = cost.elapsed();
}

void MUSceneThumbnailView::onReadyToRender(MUScene *pScene, bool bTimeout)
{
    // The request out now, which a switch of document or a later request
    // would have given up.
    if (m_pPendingScene == pScene) {
        // The page shows this document's scene now, and no other.
        m_setPageDocuments = {m_pDocument};
        m_pAwaitingPaintScene = m_pPendingScene;
        m_nPaintGrabCount = 0;
        if (!bTimeout) {
            m_pPendingScene = nullptr;
            // The page's answer comes on its own path, before or after its
            // frame reached the view, and on a busy machine long before: the
            // view may still show the last scene drawn, another document's
            // too. The frame asked for now is drawn after the answer and
            // frames reach the view in order, so its paint shows the
            // drawing: the picture is taken then, again until the paints
            // settle, and the next scene waits for it. The guard only keeps
            // a hung page from holding.
            m_bHoldForRepaint = true;
            m_holdTimer.start(m_nFirstPaintGuardMs);
            m_nPagePaintsAtAsk = m_nPagePaints;
            emit m_pBridge->requestFrame();
        } else {
            // Nothing to grab (an image failed or did not come in time):
            // the scene keeps what it has and rests while the others go.
            m_pAwaitingPaintScene = nullptr;
            m_pPendingScene = nullptr;
            restScene(pScene);
        }
    }
    requestRenderingIfNeeded();
}

void MUSceneThumbnailView::onReadyToSendRequest()
{
    resetRendererState();
    requestRenderingIfNeeded();
}

void MUSceneThumbnailView::onRendererPaintEvent()
{
    // The grab paints the view too; only the page's own paints count.
    if (m_nOwnPaints > 0) {
        --m_nOwnPaints;
        return;
    }
    if (!m_pAwaitingPaintScene || m_nPaintGrabCount >= kMaxRepaintGrabs)
        return;
    // Announced after the ask, painted before it: may show an older frame.
    if (m_bHoldForRepaint && m_nPagePaints == m_nPagePaintsAtAsk)
        return;
    ++m_nPaintGrabCount;
    takePicture(m_pAwaitingPaintScene);
    if (!m_bHoldForRepaint)
        return;
    if (m_nPaintGrabCount < kMaxRepaintGrabs) {
        // Still painting (a resized view paints a blank frame first): wait
        // until the paints settle.
        m_holdTimer.start(kRepaintHoldMs);
        return;
    }
    releaseHold();
    // Not from inside the view's paint notice.
    QTimer::singleShot(0, this, &MUSceneThumbnailView::requestRenderingIfNeeded);
}

void MUSceneThumbnailView::takePicture(MUScene *pScene)
{
    if (m_nPaintGrabCount <= 1)
        qCDebug(lcSceneThumbnailRenderer) << "Scene thumbnail drawn:" << pScene->getId();
    doRenderScene(pScene);
}

void MUSceneThumbnailView::releaseHold()
{
    m_bHoldForRepaint = false;
    m_holdTimer.stop();
}

void MUSceneThumbnailView::reloadRendererOnCrashed(QWebEnginePage::RenderProcessTerminationStatus terminationStatus,
                                                   int)
{
    if (terminationStatus == QWebEnginePage::NormalTerminationStatus)
        return;
    // A page that dies again right after its reload waits a second, so a
    // page that always crashes does not keep the machine busy.
    const int nDelay = m_crashReload.isValid() && m_crashReload.elapsed() < 1000 ? 1000 : 0;
    m_crashReload.start();
    // The page that would answer is gone.
    endWaits();
    QPointer<MUWebEngineView> pView = m_pOffscreenView;
    QTimer::singleShot(nDelay, this, [this, pView]() {
        if (!pView)
            return;
        endWaits();
        pView->reload();
    });
}

void MUSceneThumbnailView::doRenderScene(MUScene *pScene)
{
    if (!m_pOffscreenView)
        return;
    const QSize size = m_pOffscreenView->size();
    if (size.width() < 1 || size.height() < 1 || !pScene)
        return;
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    m_bGrabbing = true;
    m_pOffscreenView->render(&pixmap, QPoint(), QRegion(),
                             QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_bGrabbing = false;
    m_cache.insert(pScene, pixmap);
    m_hashResting.remove(pScene);
    if (m_pDocument) {
        m_mapRenderedScenes[m_pDocument].insert(pScene);
        connect(m_pDocument, &QObject::destroyed, this, &MUSceneThumbnailView::dropPicturesOf, Qt::UniqueConnection);
    }
    if (MUSceneThumbnailItem *pItem = getItemFromScene(pScene))
        pItem->update();
    emit thumbnailGrabbed(pScene);
}

void MUSceneThumbnailView::dropPicturesOf(QObject *pDocument)
{
    // Only compared: the document is being taken apart.
    for (auto it = m_mapRenderedScenes.begin(); it != m_mapRenderedScenes.end(); ++it) {
        if (static_cast<QObject *>(it.key()) != pDocument)
            continue;
        for (MUScene *pScene : qAsConst(it.value()))
            m_cache.remove(pScene);
        m_mapRenderedScenes.erase(it);
        return;
    }
}
