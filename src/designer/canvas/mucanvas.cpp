#include "canvas/mucanvas.h"

#include "canvas/mubrowserfonts.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "commands/mucommand.h"
#include "core/actionmanager.h"
#include "core/editormanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/editsymbolevent.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "ui/mueditor.h"
#include "ui/mueditorpage.h"
#include "ui/mupagerequest.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <algorithm>
#include <cmath>
#include <utility>

int MUCanvas::s_nCurrentCanvasId = -1;

namespace {

const char kCanvasIdScriptName[] = "murel-canvas-id";
// The query item of a load's address that names the secret of its object.
const char kScopeItem[] = "canvasScope";

bool isFinite(double d)
{
    return std::isfinite(d);
}

// The canvas page: the editor's page type (it never leaves itself, opens no
// window and reads no local file) with the browser's font defaults, and
// whether its script has run.
class MUCanvasPage : public MUEditorPage
{
public:
    explicit MUCanvasPage(QObject *parent) : MUEditorPage(QLatin1String(MUCanvas::kPagePath), parent)
    {
        useBrowserFontDefaults(settings());
        connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { m_bProcessEnded = true; });
        // A load after the process ended runs in a new one.
        connect(this, &QWebEnginePage::loadStarted, this, [this] {
            m_bLoaded = false;
            m_bProcessEnded = false;
        });
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool bOk) { m_bLoaded = bOk; });
    }
    bool hasProcessEnded() const { return m_bProcessEnded; }
    // The page's script has run: it takes what the host hands it.
    bool hasLoaded() const { return m_bLoaded && !m_bProcessEnded; }

private:
    bool m_bProcessEnded = false;
    bool m_bLoaded = false;
};

// The page made ahead for the next canvas.
QPointer<MUCanvasPage> s_pPreparedPage;

} // namespace

MUCanvasHooks &MUCanvas::hooks()
{
    static MUCanvasHooks s_hooks;
    return s_hooks;
}

MUCanvas::MUCanvas(MUEditor *pEditor, QWidget *pContext, QWidget *pParent)
    : QWebEngineView(pParent),
      m_pEditor(pEditor),
      m_pContext(pContext),
      m_ptSceneOffset(200.0, 150.0)
{
    m_nCanvasId = ++s_nCurrentCanvasId;
    setPage(new MUCanvasPage(this));
    m_pExposingCanvas = new MUHTMLExposingCanvas(this);

    initActions();
    updateActions();
    if (hooks().createTextEditor)
        hooks().createTextEditor(this);

    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    installLinkScript();

    connect(this, &QWebEngineView::renderProcessTerminated, this, &MUCanvas::reloadOnCrashed);
    if (pEditor) {
        connect(pEditor, &IEditor::aboutToActivate, this, [this] {
            updatePasteShortcut();
            if (m_bEditingText) {
                if (hooks().showFloatToolbar)
                    hooks().showFloatToolbar(this, true);
                emit m_pExposingCanvas->requestSendCurrentTextFormat();
            }
        });
        connect(EditorManager::getInstance(), &EditorManager::editorDeactivated, this, [this](IEditor *pEditor) {
            if (pEditor != m_pEditor)
                return;
            pauseTimeline();
            if (m_bEditingText && hooks().showFloatToolbar)
                hooks().showFloatToolbar(this, false);
        });
    }
    connect(this, &QWebEngineView::loadFinished, this, &MUCanvas::onLoadFinished);
}

MUCanvas::~MUCanvas()
{
    for (const QMetaObject::Connection &c : qAsConst(m_lsDocumentConnections))
        disconnect(c);
    delete m_pContextMenu;
    delete m_pBreakpointMenu;
}

MUDocument *MUCanvas::getDocument() const
{
    return m_pDocument.data();
}

void MUCanvas::setDocument(MUDocument *pDocument)
{
    m_pDocument = pDocument;
}

MUEditor *MUCanvas::getEditor() const
{
    return m_pEditor.data();
}

MUScene *MUCanvas::getCurrentScene() const
{
    return m_pCurrentScene.data();
}

// ---- view state ----

void MUCanvas::setZoomFactor(double dFactor, bool bNotifyJS, bool bNotifyZoomCtrl)
{
    if (!isFinite(dFactor))
        return;
    pauseTimeline();
    if (dFactor > 4.0)
        dFactor = 4.0;
    if (!(dFactor > 0.1))
        dFactor = 0.1;
    m_dZoomFactor = dFactor;
    if (bNotifyJS)
        emit m_pExposingCanvas->zoomFactorChanged(m_dZoomFactor);
    if (bNotifyZoomCtrl)
        emit zoomInfoChanged(m_dZoomFactor, m_bFitToViewport);
}

void MUCanvas::setFitToViewport(bool bFit, bool bNotifyJS, bool bNotifyZoomCtrl)
{
    pauseTimeline();
    m_bFitToViewport = bFit;
    if (bNotifyJS)
        emit m_pExposingCanvas->fitToViewportChanged(bFit);
    if (bNotifyZoomCtrl)
        emit zoomInfoChanged(m_dZoomFactor, bFit);
}

void MUCanvas::showRuler(bool bShow)
{
    if (bShow == m_bShowRuler)
        return;
    m_bShowRuler = bShow;
    emit m_pExposingCanvas->rulerVisibilityChanged(bShow);
}

void MUCanvas::setSnapEnabled(bool bEnabled)
{
    m_bSnapEnabled = bEnabled;
    emit m_pExposingCanvas->snapEnabledChanged(bEnabled);
}

void MUCanvas::showContainerHandler(bool bShow)
{
    if (bShow == m_bShowContainerHandler)
        return;
    m_bShowContainerHandler = bShow;
    emit m_pExposingCanvas->containerHandlerVisibilityChanged(bShow);
}

void MUCanvas::toggleTransformTools(int nTools)
{
    int nSet = m_nTransformTools ^ nTools;
    if (nSet & 8) {
        // Rotating the view excludes every other tool.
        if (nTools & 8) {
            nSet = 8;
            m_nTransformTools = nSet;
            deselectAll();
        } else {
            nSet &= ~8;
        }
    }
    m_nTransformTools = nSet;
    emit m_pExposingCanvas->transformToolChanged(nSet);
}

void MUCanvas::setTransformTools(int nTools)
{
    if (nTools == m_nTransformTools)
        return;
    m_nTransformTools = nTools;
    if (nTools & 8)
        deselectAll();
    emit m_pExposingCanvas->transformToolChanged(nTools);
}

void MUCanvas::setSceneOffset(double dX, double dY)
{
    if (isFinite(dX) && isFinite(dY))
        m_ptSceneOffset = QPointF(dX, dY);
}

void MUCanvas::setScrollValue(double dX, double dY)
{
    if (isFinite(dX) && isFinite(dY))
        m_ptScrollValue = QPointF(dX, dY);
}

QPointF MUCanvas::mapToCurrentScene(const QPointF &pt) const
{
    return (pt - m_ptSceneOffset + m_ptScrollValue) / m_dZoomFactor;
}

QPointF MUCanvas::mapFromCurrentScene(const QPointF &pt) const
{
    return pt * m_dZoomFactor + m_ptSceneOffset - m_ptScrollValue;
}

void MUCanvas::changeStageView(MU::StageView eView)
{
    emit m_pExposingCanvas->changeStageView(int(eView));
}

void MUCanvas::changeCursor(Qt::CursorShape eShape)
{
    setCursor(eShape);
}

void MUCanvas::pauseTimeline()
{
    if (m_pDocument)
        m_pDocument->pause();
}

void MUCanvas::focusToMe()
{
    if (MainWindow *pWindow = ICore::getMainWindow())
        pWindow->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void MUCanvas::deselectAll()
{
    MUScene *pScene = getCurrentScene();
    if (!pScene)
        return;
    auto *pCommand = new MUCommand(m_pDocument, QStringLiteral("deselect all"), nullptr, nullptr);
    pCommand->createActionsForDeselectAll(pScene->getSelectedElements(true), nullptr);
    MUCommand::runOutsideHistory(pCommand);
}

void MUCanvas::setFocusedItemId(int nId)
{
    m_nFocusedItemId = nId;
    if (hooks().targetSelectionChanged)
        hooks().targetSelectionChanged();
}

MUElement *MUCanvas::getFocusedElement() const
{
    MUScene *pScene = getCurrentScene();
    if (!pScene || m_nFocusedItemId < 0)
        return nullptr;
    return pScene->findElementById(m_nFocusedItemId);
}

void MUCanvas::addRectangle()
{
    pauseTimeline();
    emit m_pExposingCanvas->insertRectangle();
}

void MUCanvas::addRoundedRect()
{
    pauseTimeline();
    emit m_pExposingCanvas->insertRoundedRect();
}

void MUCanvas::addEllipse()
{
    pauseTimeline();
    emit m_pExposingCanvas->insertEllipse();
}

void MUCanvas::addShape(int nId)
{
    // The page lets the author draw the shape and sends it back as a command.
    emit m_pExposingCanvas->insertShape(nId);
    pauseTimeline();
}

// ---- page bridge ----

QString MUCanvas::linkScript() const
{
    // The secret first: the id is what the page waits for.
    return QStringLiteral("window.canvasScope = \"%1\"; window.canvasId = %2;")
        .arg(m_pExposingCanvas->channelScope())
        .arg(m_nCanvasId);
}

void MUCanvas::installLinkScript()
{
    // Runs before any script of the page, in every load: the page knows its
    // id and its object's secret from its first line on. The secret is the
    // one each load the canvas begins names in its address, so that the
    // text stays the same for every load: a script changed while the
    // page's process is gone does not reach the next one. Only a page made
    // ahead, whose address names none, is given the secret of its load
    // here, once it is taken.
    QWebEngineScriptCollection &scripts = page()->scripts();
    for (const QWebEngineScript &script : scripts.findScripts(QLatin1String(kCanvasIdScriptName)))
        scripts.remove(script);
    QWebEngineScript script;
    script.setName(QLatin1String(kCanvasIdScriptName));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("window.canvasScope = new URLSearchParams(location.search).get(\"%1\") || \"%2\";"
                                        " window.canvasId = %3;")
                             .arg(QLatin1String(kScopeItem), m_pExposingCanvas->channelScope())
                             .arg(m_nCanvasId));
    scripts.insert(script);
}

void MUCanvas::preparePage(const QUrl &url, QObject *pOwner)
{
    MUCanvasPage *pPage = s_pPreparedPage.data();
    if (pPage && pPage->requestedUrl() == url && !pPage->hasProcessEnded())
        return;
    delete pPage;
    pPage = new MUCanvasPage(pOwner);
    pPage->load(url);
    s_pPreparedPage = pPage;
}

QWebEnginePage *MUCanvas::preparedPage()
{
    return s_pPreparedPage.data();
}

bool MUCanvas::isPreparedPageLoaded()
{
    return s_pPreparedPage && s_pPreparedPage->hasLoaded();
}

void MUCanvas::openPage(const QUrl &url)
{
    MUCanvasPage *pPrepared = s_pPreparedPage.data();
    s_pPreparedPage.clear();
    // Taken only into a window on screen, where the view will show it soon.
    if (!pPrepared || pPrepared->requestedUrl() != url || pPrepared->hasProcessEnded() || !window()->isVisible()) {
        delete pPrepared;
        loadPage(url);
        return;
    }
    // Its load becomes this canvas's first: the object is named for it,
    // and the page told the name once it is shown.
    m_urlPage = url;
    m_pExposingCanvas->publish();
    pPrepared->setParent(this);
    m_pOpenedPage = pPrepared;
    m_bIdWaitsForView = true;
    QTimer::singleShot(0, this, &MUCanvas::takeOpenedPage);
}

void MUCanvas::takeOpenedPage()
{
    QWebEnginePage *pPrepared = m_pOpenedPage.data();
    if (!pPrepared)
        return;
    m_pOpenedPage.clear();
    QWebEnginePage *pOwn = page();
    setPage(pPrepared);
    delete pOwn;
    // The page was loaded before this canvas had an id: it learns it once
    // the view shows it, and again in every later load.
    installLinkScript();
    m_bIdWaitsForView = true;
    tellIdWhenShown();
}

void MUCanvas::sendSceneAhead()
{
    QWebEnginePage *pPage = m_pOpenedPage ? m_pOpenedPage.data() : (m_bIdWaitsForView ? page() : nullptr);
    auto *pCanvasPage = dynamic_cast<MUCanvasPage *>(pPage);
    if (!pCanvasPage || !pCanvasPage->hasLoaded())
        return;
    QByteArray baPacket = buildScenePacket();
    if (baPacket.isEmpty())
        return;
    // The page asks for the same scene once its channel is open, naming the
    // one it holds: each hand-over has its own token.
    static quint64 s_nAheadTokens = 0;
    m_strAheadToken = QString::number(++s_nAheadTokens);
    // In pieces of about a mebibyte, each its own script: the engine reads
    // one long string literal in a time that grows faster than its length.
    constexpr int kPieceBytes = 1 << 20;
    const char *pData = baPacket.constData();
    for (int nStart = 0; nStart < baPacket.size();) {
        int nEnd = std::min(nStart + kPieceBytes, baPacket.size());
        // Never inside a character: continuation bytes are 10xxxxxx.
        while (nEnd < baPacket.size() && (static_cast<unsigned char>(pData[nEnd]) & 0xC0) == 0x80)
            ++nEnd;
        QByteArray baScript = QByteArrayLiteral("window.MurelCanvas?.addSceneAheadPiece?.(");
        baScript += scriptStringLiteral(QByteArray::fromRawData(pData + nStart, nEnd - nStart));
        baScript += ");";
        pCanvasPage->runJavaScript(QString::fromUtf8(baScript));
        nStart = nEnd;
    }
    pCanvasPage->runJavaScript(QStringLiteral("window.MurelCanvas?.showSceneAheadPieces?.(\"%1\");").arg(m_strAheadToken));
    m_baKeptPacket = std::move(baPacket);
    m_keptView = packetView();
}

QByteArray MUCanvas::scriptStringLiteral(const QByteArray &baUtf8)
{
    // Two tight passes over the UTF-8 text, the first to size the result:
    // a packet has a quote or two in every few bytes.
    const auto *pBegin = reinterpret_cast<const unsigned char *>(baUtf8.constData());
    const auto *pEnd = pBegin + baUtf8.size();
    // Line and paragraph separators (E2 80 A8, E2 80 A9), which older
    // engines take as the end of a line inside a literal.
    auto isSeparator = [pEnd](const unsigned char *p) {
        return p[0] == 0xE2 && pEnd - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9);
    };
    qsizetype nSize = 2;
    for (const unsigned char *p = pBegin; p < pEnd; ++p) {
        const unsigned char c = *p;
        if (c == '"' || c == '\\')
            nSize += 2;
        else if (c < 0x20)
            nSize += 6;
        else if (isSeparator(p)) {
            nSize += 6;
            p += 2;
        } else
            ++nSize;
    }
    static const char s_aHex[] = "0123456789abcdef";
    QByteArray baOut(int(nSize), Qt::Uninitialized);
    char *pOut = baOut.data();
    *pOut++ = '"';
    for (const unsigned char *p = pBegin; p < pEnd; ++p) {
        const unsigned char c = *p;
        if (c == '"' || c == '\\') {
            *pOut++ = '\\';
            *pOut++ = char(c);
        } else if (c < 0x20 || isSeparator(p)) {
            const unsigned nCode = c < 0x20 ? c : (p[2] == 0xA8 ? 0x2028u : 0x2029u);
            if (c >= 0x20)
                p += 2;
            *pOut++ = '\\';
            *pOut++ = 'u';
            *pOut++ = s_aHex[(nCode >> 12) & 15];
            *pOut++ = s_aHex[(nCode >> 8) & 15];
            *pOut++ = s_aHex[(nCode >> 4) & 15];
            *pOut++ = s_aHex[nCode & 15];
        } else {
            *pOut++ = char(c);
        }
    }
    *pOut++ = '"';
    return baOut;
}

void MUCanvas::tellIdWhenShown()
{
    if (!m_bIdWaitsForView || m_pOpenedPage || !isVisible() || size().isEmpty())
        return;
    m_bIdWaitsForView = false;
    // After the events of the moment, which hand the page its new size.
    QTimer::singleShot(0, this, &MUCanvas::onPageLoaded);
}

void MUCanvas::showEvent(QShowEvent *pEvent)
{
    QWebEngineView::showEvent(pEvent);
    tellIdWhenShown();
}

void MUCanvas::resizeEvent(QResizeEvent *pEvent)
{
    QWebEngineView::resizeEvent(pEvent);
    tellIdWhenShown();
}

void MUCanvas::onPageLoaded()
{
    if (m_bIdWaitsForView)
        return;
    page()->runJavaScript(linkScript());
}

void MUCanvas::onLoadFinished(bool bOk)
{
    if (bOk)
        m_nCrashesWithoutLoad = 0;
    onPageLoaded();
}

void MUCanvas::reloadOnCrashed(QWebEnginePage::RenderProcessTerminationStatus eStatus, int nExitCode)
{
    if (eStatus == QWebEnginePage::NormalTerminationStatus)
        return;
    // The page that edited a text is gone: without this the view would keep
    // swallowing all input. What it held cannot be asked for any more; the
    // author hears of it once the page is on its way back.
    const bool bTextLost = m_bEditingText;
    if (m_bEditingText)
        setEditingText(false);
    if (bTextLost && m_pEditor)
        QTimer::singleShot(0, m_pEditor, &MUEditor::tellTextLost);
    ++m_nCrashesWithoutLoad;
    if (m_nCrashesWithoutLoad >= kMaxCrashReloads) {
        qWarning().noquote() << QStringLiteral("Canvas %1: the page crashed %2 times in a row (exit code %3); "
                                               "not reloading it again until asked")
                                    .arg(m_nCanvasId)
                                    .arg(m_nCrashesWithoutLoad)
                                    .arg(nExitCode);
        return;
    }
    QTimer::singleShot(0, this, [this] { loadPage(QUrl()); });
}

bool MUCanvas::finishBeforeLoad()
{
    // An act already waits: the load ends its request to this page, and
    // the act tells the author what did not arrive.
    if (MUPageRequest::isWaiting() || !m_pDocument)
        return true;
    QPointer<MUCanvas> self(this);
    const bool bFinished = IDocument::finishEditingOf({m_pDocument});
    return self && bFinished;
}

void MUCanvas::reloadCanvas()
{
    QPointer<MUCanvas> self(this);
    if (!finishBeforeLoad() || !self)
        return;
    if (m_bEditingText)
        setEditingText(false);
    // The edit may have ended on the page already; its menu goes with it.
    closeTextMenu();
    m_nCrashesWithoutLoad = 0;
    loadPage(std::exchange(m_urlPutOff, QUrl()));
}

void MUCanvas::loadPage(const QUrl &url)
{
    if (url.isValid())
        m_urlPage = url;
    // No page of an earlier load, nor anything that learnt its name,
    // reaches the object any more. The load's secret rides in its address.
    m_pExposingCanvas->publish();
    QString strQuery = m_urlPage.query(QUrl::FullyEncoded);
    if (!strQuery.isEmpty())
        strQuery += QLatin1Char('&');
    strQuery += QLatin1String(kScopeItem) + QLatin1Char('=')
        + QString::fromLatin1(QUrl::toPercentEncoding(m_pExposingCanvas->channelScope()));
    QUrl urlLoad = m_urlPage;
    urlLoad.setQuery(strQuery, QUrl::TolerantMode);
    load(urlLoad);
}

void MUCanvas::reopenPageAt(const QUrl &url)
{
    // The page made ahead is the one the view is about to show.
    takeOpenedPage();
    if (url == m_urlPage)
        return;
    QPointer<MUCanvas> self(this);
    const bool bFinished = finishBeforeLoad();
    if (!self)
        return;
    // The author kept the page for its edit: the address waits for the
    // next reload.
    if (!bFinished) {
        m_urlPutOff = url;
        return;
    }
    m_urlPutOff.clear();
    if (m_bEditingText)
        setEditingText(false);
    // The edit may have ended on the page already; its menu goes with it.
    closeTextMenu();
    m_nCrashesWithoutLoad = 0;
    loadPage(url);
}

void MUCanvas::editSymbol(int nId)
{
    MUScene *pScene = getCurrentScene();
    if (!pScene || !m_pDocument)
        return;
    MUElement *pElement = pScene->findElementById(nId);
    if (!pElement || pElement->getType() != MU::ElementSymbol)
        return;
    MUResource *pResource = static_cast<MUSymbolElement *>(pElement)->getSymbolResource();
    if (!pResource)
        return;
    QCoreApplication::postEvent(m_pDocument, new EditSymbolEvent(pResource->getId()));
}

void MUCanvas::endEditSymbol()
{
    if (m_pDocument)
        m_pDocument->endEditingSymbol();
}

void MUCanvas::onSceneDrawn()
{
    m_bSceneDrawn = true;
    // A scene drawn anew holds every result sent before it.
    const bool bWereDrawing = isDrawingChanges();
    for (quint64 nTicket : qAsConst(m_drawnTickets))
        MUPageRequest::drop(nTicket);
    m_drawnTickets.clear();
    endBusyDrawing();
    emit sceneDrawn();
    if (bWereDrawing)
        emit changesDrawn();
}

namespace {

// Drops the tickets whose requests have ended; true when none is left.
bool forgetEndedTickets(QSet<quint64> &tickets)
{
    for (auto it = tickets.begin(); it != tickets.end();) {
        if (MUPageRequest::isOpen(*it))
            ++it;
        else
            it = tickets.erase(it);
    }
    return tickets.isEmpty();
}

} // namespace

// The page draws in its own process, so the editor answers meanwhile: the
// canvas alone shows busy. The page's view sets its own cursor whenever the
// page changes it, which a page at work does not. Busy until each batch
// asked of the page's load now is drawn, or that load ends.
quint64 MUCanvas::askChangesDrawn(bool bShowBusy)
{
    // A page that never tells holds what follows the canvas for a while
    // only, and shows busy for longer, but not for good.
    constexpr int kChangesDrawnBoundMs = 10000;
    constexpr int kBusyBoundMs = 60000;
    const quint64 nTicket = m_requests.ask(page(), bShowBusy ? kBusyBoundMs : kChangesDrawnBoundMs,
                                           [this](MUPageRequestEnd, const QVariant &) { onDrawnRequestEnded(); });
    if (!nTicket)
        return 0;
    m_drawnTickets.insert(nTicket);
    if (!bShowBusy)
        return nTicket;
    const bool bWasBusy = isDrawingBusy();
    m_busyTickets.insert(nTicket);
    if (bWasBusy)
        return nTicket;
    m_pBusyCursorWidget = focusProxy() ? focusProxy() : this;
    m_cursorBeforeBusy = m_pBusyCursorWidget->cursor();
    m_pBusyCursorWidget->setCursor(Qt::BusyCursor);
    emit drawingBusyChanged(true);
    return nTicket;
}

void MUCanvas::onDrawnRequestEnded()
{
    endBusyDrawing();
    if (!m_drawnTickets.isEmpty() && forgetEndedTickets(m_drawnTickets))
        emit changesDrawn();
}

void MUCanvas::endBusyDrawing()
{
    if (m_busyTickets.isEmpty() || !forgetEndedTickets(m_busyTickets))
        return;
    if (m_pBusyCursorWidget && m_pBusyCursorWidget->cursor().shape() == Qt::BusyCursor)
        m_pBusyCursorWidget->setCursor(m_cursorBeforeBusy);
    m_pBusyCursorWidget.clear();
    emit drawingBusyChanged(false);
}

quint64 MUCanvas::requestPageFinish(int nTimeoutMs, std::function<void(bool bAnswered)> fnDone)
{
    // Edits sent before the request reach the page before it.
    flushPacketsToJS();
    const quint64 nTicket =
        m_requests.ask(page(), nTimeoutMs, [fnDone = std::move(fnDone)](MUPageRequestEnd eEnd, const QVariant &) {
            if (fnDone)
                fnDone(eEnd == MUPageRequestEnd::Answered);
        });
    if (nTicket)
        emit m_pExposingCanvas->finishAllTask(nTicket);
    return nTicket;
}

bool MUCanvas::pageMayHoldEdits() const
{
    auto *pPage = dynamic_cast<MUCanvasPage *>(page());
    return m_bSceneDrawn && pPage && pPage->hasLoaded();
}

void MUCanvas::askPageToFinish()
{
    // What the page sends back arrives as its edits do; the answer itself
    // tells nothing more. A page that never answers keeps no request open.
    constexpr int kForgetAfterMs = 60000;
    if (pageMayHoldEdits())
        requestPageFinish(kForgetAfterMs);
}

// ---- events ----

bool MUCanvas::event(QEvent *pEvent)
{
    switch (pEvent->type()) {
    case QEvent::FocusIn:
        focusInEvent(static_cast<QFocusEvent *>(pEvent));
        return true;
    case QEvent::FocusOut:
        focusOutEvent(static_cast<QFocusEvent *>(pEvent));
        return true;
    case QEvent::ShortcutOverride:
        if (keyBelongsToEditor(static_cast<QKeyEvent *>(pEvent))) {
            pEvent->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    if (m_bEditingText) {
        if (pEvent->type() == QEvent::ContextMenu) {
            showContextMenu(QCursor::pos());
            return true;
        }
        // The page owns the input while it edits a text; the view's own
        // handling (shortcuts, drops) would act on the canvas instead.
        // Geometry, paint and life-cycle events still reach the view.
        if (dynamic_cast<QInputEvent *>(pEvent) || pEvent->type() == QEvent::ShortcutOverride
            || pEvent->type() == QEvent::DragEnter || pEvent->type() == QEvent::DragMove
            || pEvent->type() == QEvent::Drop) {
            pEvent->accept();
            return true;
        }
    }
    return QWebEngineView::event(pEvent);
}

void MUCanvas::focusInEvent(QFocusEvent *pEvent)
{
    QWidget::focusInEvent(pEvent);
    handleFocusIn();
}

void MUCanvas::handleFocusIn()
{
    if (!m_pDocument)
        return;
    auto *pCommand = new MUCommand(m_pDocument, QString(), this, nullptr);
    pCommand->createActionForDeselectAllSceneButCurrent();
    MUCommand::runOutsideHistory(pCommand);
}

void MUCanvas::focusOutEvent(QFocusEvent *pEvent)
{
    // The page keeps its focus state: its editing tools stay active while a
    // panel or a menu has the keyboard.
    pEvent->accept();
}

void MUCanvas::childEvent(QChildEvent *pEvent)
{
    if (pEvent->added() && pEvent->child())
        pEvent->child()->installEventFilter(this);
    QWebEngineView::childEvent(pEvent);
}

bool MUCanvas::typeAsCommittedText(QObject *pInput, const QKeyEvent *pKey)
{
    // The web engine hands a key's text to the page one UTF-16 unit wide:
    // a character beyond U+FFFF (an emoji, U+1D400) arrives cut to its low
    // 16 bits. Committed as an input method does, the text arrives whole.
    const QString strText = pKey->text();
    if (strText.isEmpty() || strText.toUcs4().size() == strText.size()
        || (pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QInputMethodEvent commit;
    commit.setCommitString(strText);
    QCoreApplication::sendEvent(pInput, &commit);
    return true;
}

bool MUCanvas::keyBelongsToEditor(const QKeyEvent *pKey) const
{
    const int nKey = pKey->key();
    const Qt::KeyboardModifiers modifiers =
        pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    // Typing, arrows and Escape are the page's: it moves, draws and edits
    // with them.
    const bool bFunctionKey = nKey >= Qt::Key_F1 && nKey <= Qt::Key_F35;
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !bFunctionKey)
        return false;
    if (nKey == Qt::Key_unknown || nKey == Qt::Key_Control || nKey == Qt::Key_Alt || nKey == Qt::Key_Meta
        || nKey == Qt::Key_Shift)
        return false;
    // A text being edited keeps its own editing keys.
    if (m_bEditingText
        && (pKey->matches(QKeySequence::Copy) || pKey->matches(QKeySequence::Cut)
            || pKey->matches(QKeySequence::Paste) || pKey->matches(QKeySequence::Undo)
            || pKey->matches(QKeySequence::Redo) || pKey->matches(QKeySequence::SelectAll)))
        return false;
    const QKeySequence key(nKey | int(modifiers));
    for (ContextAction *pCommand : ActionManager::getActions()) {
        if (pCommand->isSeparator() || !pCommand->getAction()->shortcuts().contains(key))
            continue;
        // While a text is edited the canvas's own commands (delete, arrange,
        // ...) would act on its elements: the page keeps their keys.
        if (m_bEditingText && m_pContext && pCommand->getActiveWidget() == m_pContext)
            continue;
        return true;
    }
    return false;
}

bool MUCanvas::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The editor's own keys reach it whatever the page is doing: given to
    // the page first, they would wait until a busy page is free.
    if (pEvent->type() == QEvent::ShortcutOverride && pWatched != this
        && keyBelongsToEditor(static_cast<QKeyEvent *>(pEvent))) {
        pEvent->ignore();
        return true;
    }
    if (pEvent->type() == QEvent::KeyPress && pWatched != this
        && typeAsCommittedText(pWatched, static_cast<QKeyEvent *>(pEvent)))
        return true;
    if (pEvent->type() == QEvent::FocusIn && pWatched != this) {
        handleFocusIn();
        return true;
    }
    if (pEvent->type() == QEvent::FocusOut && pWatched != this && pWatched != m_pContextMenu) {
        pEvent->ignore();
        return true;
    }
    return QWebEngineView::eventFilter(pWatched, pEvent);
}

void MUCanvas::contextMenuEvent(QContextMenuEvent *pEvent)
{
    showContextMenu(pEvent->globalPos());
    pEvent->accept();
}
