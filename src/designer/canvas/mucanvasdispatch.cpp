// The scene packet and the dispatch of the document's view updates to the
// canvas page.
#include "canvas/mucanvas.h"

#include "canvas/muhtmlexposingcanvas.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "export/mupageset.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/io/mujsonwriter.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mueditor.h"
#include "ui/muviewinfoparam.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUndoStack>

using CA = MUCommandAction;
using EA = MUElementCommandAction;

namespace {

// A message without a parameter list counts as having none, so a test for exactly 3 or 4
// parameters just fails on it.
int paramCount(const MUUpdateViewInfo *pInfo)
{
    return pInfo->params ? pInfo->params->size() : 0;
}

// Null stands both for an absent parameter and for one that gives no element, so callers need a
// single test, as elementInScene() does.
MUElement *elementAt(const MUUpdateViewInfo *pInfo, int nIndex)
{
    MUCmdParam *pParam = paramAt(pInfo, nIndex);
    return pParam ? pParam->getAsElement() : nullptr;
}

// An absent parameter reads as 0, which can't be told from a real 0. Where the difference matters,
// as in the layout test that ends shouldNotifyActionToJS(), the caller checks paramAt() as well.
int intAt(const MUUpdateViewInfo *pInfo, int nIndex)
{
    MUCmdParam *pParam = paramAt(pInfo, nIndex);
    return pParam ? pParam->getAsInt() : 0;
}

MUTimeline *timelineAt(const MUUpdateViewInfo *pInfo, int nIndex)
{
    MUCmdParam *pParam = paramAt(pInfo, nIndex);
    return pParam ? pParam->getAsTimeline() : nullptr;
}

// An absent parameter reads as (0, 0), the same pair packetView() uses when there is no scene.
QPair<int, int> pairAt(const MUUpdateViewInfo *pInfo, int nIndex)
{
    MUCmdParam *pParam = paramAt(pInfo, nIndex);
    return pParam ? pParam->getAsIntPair() : QPair<int, int>(0, 0);
}

// Expects a scene that is not null: an element without a scene would otherwise match a null
// pScene. shouldNotifyActionToJS() returns before any call when no scene is shown.
bool elementInScene(MUElement *pElement, MUScene *pScene)
{
    return pElement && pElement->getScene() == pScene;
}

// Climbs from the keyframe to its animation and on to that animation's QObject parent. The cast
// gives null when that parent is not a timeline, so callers test their own timeline for null
// before comparing, or two nulls would match.
MUTimeline *timelineOfKeyframe(MUKeyframe *pKeyframe)
{
    MUAnimation *pAnimation = pKeyframe ? pKeyframe->getParent() : nullptr;
    return pAnimation ? qobject_cast<MUTimeline *>(pAnimation->parent()) : nullptr;
}

// Positions of the layout key of the element actions bound to one layout.
bool layoutPositions(int nId, int &nH, int &nV)
{
    // nH and nV are left untouched when false is returned. For example, ChangeBorder has its
    // layout in parameters 5 and 6, so with layout (2, 0) shown the message concerns the page if
    // parameter 5 is 2 and parameter 6 is 0.
    switch (nId) {
    case EA::ChangeGeometry: nH = 1; nV = 2; return true;
    case EA::ChangeBorder: nH = 5; nV = 6; return true;
    case EA::ChangeBackground: nH = 14; nV = 15; return true;
    case EA::ChangeOpacity:
    case EA::ChangeShapeAdjustments:
    case EA::ChangeClassName:
    case EA::ChangeDisplay:
    case EA::ChangeCursor: nH = 3; nV = 4; return true;
    case EA::ChangeText:
    case EA::ChangeClip: nH = 17; nV = 18; return true;
    case EA::ChangeOverflow: nH = 4; nV = 5; return true;
    case EA::ChangeBgImage:
    case EA::ChangeCorner:
    case EA::ChangeFilter: nH = 10; nV = 11; return true;
    case EA::ChangeShadow: nH = 7; nV = 8; return true;
    default: return false;
    }
}

} // namespace

// Moves the canvas over to the editor's current document: old connections are cut, the shown scene
// is looked up, and a scene is marked as owed to the page. Without a document it returns before
// touching anything, so the previous state stays.
void MUCanvas::handleDocumentLoaded()
{
    auto *pDocument = m_pEditor ? qobject_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
    if (!pDocument)
        return;
    // The handles are kept so that the old connections can be cut one by one. Left in place, they
    // would run each slot twice when the same document is loaded again, and a former document
    // could still drop the new one's packet.
    for (const QMetaObject::Connection &c : qAsConst(m_lsDocumentConnections))
        disconnect(c);
    m_lsDocumentConnections.clear();
    m_pDocument = pDocument;
    // A null symbol or scene manager leaves the scene null. buildScenePacket() then returns
    // nothing and sendSceneDataToJS() tells the page that there is no scene.
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    m_pCurrentScene = pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
    dropKeptPacket();
    // keepScenePacket() makes a packet just while this flag is set, so it has to be set before the
    // timer below is started.
    m_bScenePending = true;
    updateActions();
    // The auto keyframe mode is connected twice: once to tell the page, once to drop the kept
    // packet, which holds the mode as autoAddKeyframe. A change of location drops the packet
    // before sending, because the location is not part of PacketView and the comparison there
    // would not notice it.
    m_lsDocumentConnections << connect(pDocument, &MUDocument::changeAutoKeyframeMode, m_pExposingCanvas,
                                       &MUHTMLExposingCanvas::autoKeyframeModeChanged)
                            << connect(pDocument, &MUDocument::locationChanged, this,
                                       [this] {
                                           dropKeptPacket();
                                           sendSceneDataToJS();
                                       })
                            << connect(pDocument, &MUDocument::changeAutoKeyframeMode, this, &MUCanvas::dropKeptPacket)
                            << connect(pDocument, &IDocument::modifyChanged, this, &MUCanvas::dropKeptPacket)
                            << connect(pDocument, &IDocument::undoStackChanged, this, &MUCanvas::dropKeptPacket);
    // Each move of the undo index means the model may have changed, so the kept packet goes. The
    // handle joins the same list and is cut with the others at the next load.
    if (QUndoStack *pStack = pDocument->getUndoStack())
        m_lsDocumentConnections << connect(pStack, &QUndoStack::indexChanged, this, &MUCanvas::dropKeptPacket);
    if (hooks().reloadFontList)
        hooks().reloadFontList(this, pDocument);
    sendSceneAhead();
    // A page still loading asks for its scene once it has loaded: the
    // packet is made meanwhile, once the open has returned.
    if (m_baKeptPacket.isEmpty())
        QTimer::singleShot(0, this, &MUCanvas::keepScenePacket);
}

// Clearing the flag also disarms a keepScenePacket() call that the zero timer may still have
// queued: it finds no scene pending and returns.
void MUCanvas::handleDocumentClosing()
{
    dropKeptPacket();
    m_bScenePending = false;
}

// Takes a snapshot of the view state that a packet depends on. keepScenePacket() stores it beside
// the packet, and the senders compare it with a fresh one. If the zoom went from 1.0 to 1.5 in
// between, the two differ and the packet is built anew. A canvas setting added to
// buildScenePacket() belongs here too, unless changing it drops the kept packet.
MUCanvas::PacketView MUCanvas::packetView() const
{
    MUScene *pScene = getCurrentScene();
    MUTimeline *pTimeline =
        pScene && pScene->getTimelineManager() ? pScene->getTimelineManager()->getCurrentTimeline() : nullptr;
    return PacketView(pScene, m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr, pTimeline,
                      pTimeline ? pTimeline->getCurrentTime() : 0,
                      pScene ? pScene->getCurrentLayoutID() : QPair<int, int>(0, 0), m_dZoomFactor, m_bFitToViewport,
                      m_bShowRuler, m_bSnapEnabled, m_bShowContainerHandler,
                      m_pDocument && m_pDocument->isAutoKeyframeMode(), m_nTransformTools);
}

// Makes the packet before the page asks for it.
void MUCanvas::keepScenePacket()
{
    // The timer can fire after the page has already been served, after the document was closed or
    // when a packet is already kept. In each case there is nothing to make ahead.
    if (!m_bScenePending || !m_baKeptPacket.isEmpty() || !m_pDocument)
        return;
    // Made ahead only when making it asks the author nothing: a player
    // style sheet that cannot be read is told when the page asks, as ever.
    if (m_pDocument->getCssDoc().isEmpty() && !MUPageSet::hasPlayerTemplate(QStringLiteral("muplayer.css")))
        return;
    // Packet and view are taken in the same call, so they describe the same state. Without a scene
    // the packet is empty, and an empty kept packet counts as none.
    m_baKeptPacket = buildScenePacket();
    m_keptView = packetView();
}

// Gathers the small members in a JSON object and lets the writer add the scene as text. An empty
// result means that there is no scene or no document. It reads the canvas without changing it, so
// it can run ahead of time as well as on demand.
QByteArray MUCanvas::buildScenePacket() const
{
    MUScene *pScene = getCurrentScene();
    MUDocument *pDocument = m_pDocument.data();
    if (!pScene || !pDocument)
        return QByteArray();
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    QJsonObject joPacket;
    QJsonArray jaResources;
    if (MUResourceManager *pResources = pDocument->getResourceManager())
        pResources->serializeToExport(jaResources, true, true);
    joPacket.insert(QStringLiteral("resources"), jaResources);
    if (m_pEditor)
        joPacket.insert(QStringLiteral("outputCss"), m_pEditor->pageSet()->getCSSContent(true));
    MUResource *pSymbolResource = nullptr;
    // The document is itself a symbol, so the cast makes both sides pointers to the symbol part.
    // When the document itself is edited no resource is looked up and symbolResourceId becomes -1,
    // as it does when the symbol has no resource.
    if (pSymbol && pSymbol != static_cast<MUSymbol *>(pDocument) && pDocument->getResourceManager())
        pSymbolResource = pDocument->getResourceManager()->getResourceForSymbol(pSymbol);
    joPacket.insert(QStringLiteral("symbolResourceId"), pSymbolResource ? pSymbolResource->getId() : -1);
    joPacket.insert(QStringLiteral("containerW"), pSymbol ? pSymbol->getWidth() : 0);
    joPacket.insert(QStringLiteral("containerH"), pSymbol ? pSymbol->getHeight() : 0);
    joPacket.insert(QStringLiteral("docAlign"), pSymbol ? pSymbol->getAlignment() : 0);
    joPacket.insert(QStringLiteral("autoAddKeyframe"), pDocument->isAutoKeyframeMode());
    joPacket.insert(QStringLiteral("showContainerHandler"), m_bShowContainerHandler);
    joPacket.insert(QStringLiteral("transformTools"), m_nTransformTools);
    // A reloaded page gets its view back from the packet.
    joPacket.insert(QStringLiteral("zoomFactor"), m_dZoomFactor);
    joPacket.insert(QStringLiteral("fitToViewport"), m_bFitToViewport);
    joPacket.insert(QStringLiteral("showRuler"), m_bShowRuler);
    joPacket.insert(QStringLiteral("snapEnabled"), m_bSnapEnabled);
    MUBreakpointManager *pBreakpoints = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    // The breakpoints key is left out, not sent empty, when there are neither horizontal nor
    // vertical breakpoints or when they serialize to nothing.
    if (pBreakpoints && (!pBreakpoints->getHBreakpoints().isEmpty() || !pBreakpoints->getVBreakpoints().isEmpty())) {
        QJsonObject joBreakpoints;
        pSymbol->getBreakpointManager()->serialize(joBreakpoints);
        if (!joBreakpoints.isEmpty())
            joPacket.insert(QStringLiteral("breakpoints"), joBreakpoints);
    }
    auto *pPreloader = qobject_cast<MUPreloader *>(pDocument);
    // The loader data goes along just when the preloader document itself is edited, not a symbol
    // inside it, and its loading indicator is both switched on and present.
    if (pPreloader && pDocument->isPreloader() && pSymbol == static_cast<MUSymbol *>(pDocument)
        && pPreloader->isUseLoadingIndicator() && pPreloader->getLoadingIndicatorProps()) {
        QJsonObject joLoader;
        pPreloader->getLoadingIndicatorProps()->serializeToExport(joLoader);
        joPacket.insert(QStringLiteral("canvasLoaderData"), joLoader);
    }
    // The scene is most of the packet: written straight to text, never built
    // as a tree.
    QByteArray baPacket;
    MUJsonWriter writer(baPacket);
    // The function paired with the scene key writes the key as well as the value, so both names
    // must agree. It captures by reference and therefore has to run before this method returns.
    writer.writeObject(joPacket, {{QStringLiteral("scene"), [&]() {
                                       writer.key(QStringLiteral("scene"));
                                       pScene->writeCanvasExportJson(writer, true, true);
                                   }}});
    return baPacket;
}

// Hands the page the whole current scene, reusing the kept packet if it still fits the view.
void MUCanvas::sendSceneDataToJS()
{
    // Queued packets describe changes to the scene the page has now. Sent after the new scene,
    // they would be applied to one that already contains them.
    flushPacketsToJS();
    if (!getCurrentScene() || !m_pDocument) {
        emit m_pExposingCanvas->currentSceneChanged(false, QString());
        return;
    }
    m_bSceneSent = true;
    // From here on a queued keepScenePacket() does nothing, as the page has its scene.
    m_bScenePending = false;
    QByteArray baPacket;
    // The local copy keeps the bytes alive when dropKeptPacket() runs next. If nothing was kept or
    // the view differs, it stays empty and the packet is built from the model.
    if (!m_baKeptPacket.isEmpty() && m_keptView == packetView())
        baPacket = m_baKeptPacket;
    dropKeptPacket();
    if (baPacket.isEmpty())
        baPacket = buildScenePacket();
    emit m_pExposingCanvas->currentSceneChanged(true, QString::fromUtf8(baPacket));
}

// Serves a page that may already hold the scene under a token. If token, kept packet and view all
// still match, the page is sent the token alone and not the scene's text.
void MUCanvas::sendSceneDataToJSHolding(const QString &strAheadToken)
{
    // Whatever came between the scene handed ahead and this ask dropped the
    // kept packet or changed the view: the page then gets the scene anew.
    if (strAheadToken.isEmpty() || strAheadToken != m_strAheadToken || m_baKeptPacket.isEmpty()
        || !getCurrentScene() || !m_pDocument || m_keptView != packetView()) {
        sendSceneDataToJS();
        return;
    }
    flushPacketsToJS();
    m_bSceneSent = true;
    m_bScenePending = false;
    // The match can be used once: a second ask with the same token finds no kept packet and gets
    // the whole scene.
    dropKeptPacket();
    emit m_pExposingCanvas->currentSceneKept(strAheadToken);
}

// Takes each message of a running command. A message either makes the whole scene go out again, is
// passed on at once as a signal, or is queued as a packet. CommandFinished then sends the queue
// with the redraw requests collected on the way.
void MUCanvas::handleDocumentChanged(QObject *pUpdateInfo)
{
    // Whatever the message, a packet made before it may no longer be the
    // model's.
    dropKeptPacket();
    // An object of another type gives null here. It is treated like a command's end: the actions
    // are updated and the queue is sent.
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pUpdateInfo);
    // Every run of a command ends with CommandFinished, so the action states
    // follow the model once per command instead of once per message, and the
    // page gets what the command tells it in one call.
    if (!pInfo || pInfo->cmd == CA::CommandFinished)
        updateActions();
    // A change the canvas itself sent is not reported back to the page. If the message ends a
    // command, packets queued earlier still have to leave.
    if (!pInfo || pInfo->sender == this || !pInfo->params) {
        if (!pInfo || pInfo->cmd == CA::CommandFinished)
            flushPacketsToJS();
        return;
    }
    const int nId = pInfo->cmd;
    const bool bNotify = shouldNotifyActionToJS(pInfo);
    // The two flags add up over a command. Once a message has set one, later messages that don't
    // need it leave it set, so the page redraws once at the end and not once per message.
    if (nId != CA::CommandFinished && bNotify) {
        if (!m_bNeedRepaint)
            m_bNeedRepaint = shouldRepaintWhenFinishedCommand(pInfo);
        if (!m_bNeedUpdateScenePos)
            m_bNeedUpdateScenePos = shouldUpdateScenePosWhenFinishedCommand(pInfo);
    }
    // This is the scene shown until now. The scene cases below compare it with the one the
    // document names after the change.
    MUScene *pScene = getCurrentScene();
    MUTimeline *pTimeline =
        pScene && pScene->getTimelineManager() ? pScene->getTimelineManager()->getCurrentTimeline() : nullptr;
    // A scene sent whole already covers what the flags ask for, so they are cleared. Otherwise
    // CommandFinished would request the same redraw again.
    auto resendScene = [this] {
        sendSceneDataToJS();
        m_bNeedRepaint = false;
        m_bNeedUpdateScenePos = false;
    };

    switch (nId) {
    case CA::AddScene:
    case CA::RemoveScene:
    case CA::SelectScene:
    case CA::EditedSymbolStackChanged: {
        m_nFocusedItemId = -1;
        MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
        MUScene *pNow =
            pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
        // Adding or removing a scene that is not shown leaves the current one in place, so the
        // page needs nothing.
        if (pNow == pScene) {
            m_bNeedRepaint = false;
            m_bNeedUpdateScenePos = false;
            return;
        }
        m_pCurrentScene = pNow;
        sendSceneDataToJS();
        return;
    }
    // These changes go out as a whole scene and return before the packet step, whatever bNotify
    // says. Packets queued earlier in the command leave first, through the flush in
    // sendSceneDataToJS().
    case CA::ChangeStageWidth:
    case CA::ChangeStageHeight:
    case CA::AddLayoutRecord:
    case CA::RemoveLayoutRecord:
    case CA::ReplaceLayoutRecord:
    case CA::AddLayoutAnimations:
    case CA::RemoveLayoutAnimations:
    case CA::ChangeCurrentLayout:
    case CA::ChangePageCss:
    case EA::ChangeEditPoint:
        resendScene();
        return;
    case CA::SetCurrentTimeline:
        // The elements' own values change with the timeline shown.
        if (bNotify) {
            // bNotify holds here when the timeline belongs to the shown scene. For another scene's
            // timeline nothing is sent.
            resendScene();
            return;
        }
        break;
    // A size change of a scene or symbol, or of an element with a symbol among its direct
    // children, sends the whole scene. A group that holds just a plain shape goes on to the packet
    // step.
    case EA::ChangeGeometry: {
        MUElement *pElement = elementAt(pInfo, 0);
        bool bWhole = pElement
                      && (pElement->getType() == MU::ElementScene || pElement->getType() == MU::ElementSymbol);
        if (pElement && !bWhole) {
            for (MUElement *pChild : pElement->getChildren()) {
                if (pChild && pChild->getType() == MU::ElementSymbol) {
                    bWhole = true;
                    break;
                }
            }
        }
        if (bWhole) {
            resendScene();
            return;
        }
        break;
    }
    case CA::RestoreResources:
    case CA::DeleteResources:
        // Remembered until CommandFinished, so a command that deletes many resources reloads the
        // font list once.
        m_bFontListChanged = true;
        break;
    case CA::TextEditorCommand: {
        MUCmdParam *pName = paramAt(pInfo, 0);
        MUCmdParam *pValue = paramAt(pInfo, 1);
        // The page has to have the queued edits before it runs a text command, or the command
        // would work on older content.
        flushPacketsToJS();
        execTextCommand(pName ? pName->getAsString() : QString(), pValue ? pValue->getAsString() : QString());
        break;
    }
    case CA::Play:
        if (pTimeline) {
            // Play and Pause are signals that bypass the queue. Flushing first makes the page act
            // on the edited state.
            flushPacketsToJS();
            emit m_pExposingCanvas->play(intAt(pInfo, 1));
        }
        return;
    case CA::Pause:
        if (pTimeline) {
            flushPacketsToJS();
            emit m_pExposingCanvas->pause(intAt(pInfo, 1));
        }
        return;
    case CA::CurrentTime:
        if (pTimeline) {
            // With an empty queue the time goes out directly; otherwise it joins the queue so that
            // it can't overtake the edits before it. Time 500 while seeking, outside an undo,
            // gives
            // {"cmd":76,"isUndoCmd":false,"params":[{"type":1,"value":500},{"type":4,"value":true}]}.
            MUCmdParam *pSeeking = paramAt(pInfo, 1);
            const bool bSeeking = pSeeking && pSeeking->getAsBool();
            // After an edit's packets the time travels with them.
            if (m_pendingPackets.isEmpty())
                emit m_pExposingCanvas->setCurrentTime(intAt(pInfo, 0), bSeeking);
            else
                appendPacketToJS(QByteArrayLiteral("{\"cmd\":76,\"isUndoCmd\":")
                                 + (pInfo->isUndoCmd ? "true" : "false") + ",\"params\":[{\"type\":1,\"value\":"
                                 + QByteArray::number(intAt(pInfo, 0)) + "},{\"type\":4,\"value\":"
                                 + (bSeeking ? "true" : "false") + "}]}");
        }
        return;
    case CA::StopAllTasks:
        // The document waits for this answer.
        if (m_pDocument)
            m_pDocument->expectPageAnswer(requestPageFinish(MUDocument::stopTasksTimeout()));
        break;
    default:
        break;
    }

    if (bNotify) {
        MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
        // The packet waits in the queue until the command ends or until something that must come
        // after it forces a flush. Without a current symbol it is made with a null resource
        // manager.
        appendPacketToJS(pInfo->toJson(m_pDocument, pSymbol ? pSymbol->getResourceManager() : nullptr));
        return;
    }
    if (nId != CA::CommandFinished)
        return;
    if (!m_pendingPackets.isEmpty()) {
        // The command's end closes its batch: what the page recomputes and
        // redraws once the packets are in, and the ticket to answer with
        // once it is drawn: the canvas shows busy meanwhile for a result
        // that takes the page more than a moment, and what follows the
        // canvas waits for it. A page that never drew a scene is not asked.
        quint64 nDrawnTicket = 0;
        // The size of the batch decides how the page is asked: if the limit were 50, a batch of 50
        // packets would pass true and one of 49 false. A ticket of 0 means that no answer is
        // awaited.
        if (m_pendingPackets.count() >= m_nBusyDrawingPackets)
            nDrawnTicket = askChangesDrawn(true);
        else if (m_bSceneDrawn)
            nDrawnTicket = askChangesDrawn(false);
        // The closing packet carries the scene position flag, the repaint flag and, if there is
        // one, the ticket. With just the position flag set and ticket 7 the parameters read
        // [{"type":4,"value":true},{"type":4,"value":false},{"type":1,"value":7}]; with ticket 0
        // the third entry is left out.
        if (m_bNeedUpdateScenePos || m_bNeedRepaint || nDrawnTicket)
            appendPacketToJS(QByteArrayLiteral("{\"cmd\":41,\"isUndoCmd\":") + (pInfo->isUndoCmd ? "true" : "false")
                             + ",\"params\":[{\"type\":4,\"value\":" + (m_bNeedUpdateScenePos ? "true" : "false")
                             + "},{\"type\":4,\"value\":" + (m_bNeedRepaint ? "true" : "false")
                             + (nDrawnTicket ? "},{\"type\":1,\"value\":" + QByteArray::number(nDrawnTicket) + "}]}"
                                             : QByteArray("}]}")));
        // The closing packet has taken over both requests. Left set, the flags would make the
        // signals below ask for them a second time.
        m_bNeedUpdateScenePos = false;
        m_bNeedRepaint = false;
        flushPacketsToJS();
    }
    // Still set here means that the queue was empty at the command's end, for instance because
    // Play had flushed it. The request then goes out as a signal of its own.
    if (m_bNeedUpdateScenePos) {
        m_bNeedUpdateScenePos = false;
        emit m_pExposingCanvas->needUpdateScenePos();
    }
    if (m_bNeedRepaint) {
        m_bNeedRepaint = false;
        emit m_pExposingCanvas->needRepaint();
    }
    if (m_bFontListChanged) {
        m_bFontListChanged = false;
        if (hooks().reloadFontList && m_pDocument)
            hooks().reloadFontList(this, m_pDocument);
    }
}

// Nothing reaches the page here. A queue that is not empty also changes how CurrentTime is sent
// and makes CommandFinished close the batch.
void MUCanvas::appendPacketToJS(const QByteArray &baPacket)
{
    m_pendingPackets.append(baPacket);
}

// Sends the whole queue in one signal. An empty queue sends nothing, so callers can flush before
// anything that depends on order without testing first.
void MUCanvas::flushPacketsToJS()
{
    if (m_pendingPackets.isEmpty())
        return;
    emit m_pExposingCanvas->dataChangedToJS(m_pendingPackets.take());
}

// Decides whether a message concerns what the page shows: the current scene and, depending on the
// command, its current timeline and layout. A command that has neither a case here nor an entry in
// layoutPositions() is refused, so a new one needs either to reach the page as a packet.
bool MUCanvas::shouldNotifyActionToJS(MUUpdateViewInfo *pInfo) const
{
    MUScene *pScene = getCurrentScene();
    if (!pInfo || pInfo->sender == this || !pScene || !pInfo->params)
        return false;
    MUTimeline *pTimeline = pScene->getTimelineManager() ? pScene->getTimelineManager()->getCurrentTimeline() : nullptr;
    const QPair<int, int> layout = pScene->getCurrentLayoutID();
    const int nId = pInfo->cmd;
    switch (nId) {
    case CA::RestoreResources:
    case CA::DeleteResources:
    case CA::ChangeMediaFile:
    case CA::IncludeResource:
    case CA::ChangePreloaderLoader:
    case CA::UseLoadingIndicator:
    case CA::ChangePageCss:
    case EA::ChangeFreeFormPath:
    case EA::ChangeEditPoint:
    case EA::ChangeArrowStyle:
        return true;
    case CA::AddElement:
    case CA::RemoveElement:
        // The message comes in two forms: with four parameters the last is an element whose scene
        // is compared, with three the last is the scene itself. Any other count is refused.
        if (paramCount(pInfo) == 4)
            return elementInScene(elementAt(pInfo, 3), pScene);
        if (paramCount(pInfo) == 3) {
            MUCmdParam *pParam = paramAt(pInfo, 2);
            return pParam && pParam->getAsScene() == pScene;
        }
        return false;
    case CA::MoveElementToParent:
    case CA::ChangeElementOrder:
    case CA::SelectElement:
        return elementInScene(elementAt(pInfo, 0), pScene);
    case CA::SetCurrentTimeline: {
        // Compared with the scene and not with the current timeline, since the message is about
        // which timeline is current.
        MUTimeline *p = timelineAt(pInfo, 1);
        return p && p->getScene() == pScene;
    }
    case CA::AddLabel:
    case CA::RemoveLabel:
    case CA::RenameLabel:
    case CA::MoveLabel:
        // timelineAt() gives null for an absent parameter, so without the test of pTimeline two
        // nulls would count as a match.
        return pTimeline && timelineAt(pInfo, 0) == pTimeline;
    case CA::AddAnimation:
    case CA::RemoveAnimation:
        // The layout has to match too: with (1, 0) shown, an animation added for (1, 2) is not
        // sent.
        return pTimeline && timelineAt(pInfo, 1) == pTimeline && pairAt(pInfo, 2) == layout;
    case CA::AddKeyframe:
    case CA::RemoveKeyframe:
        return pTimeline && timelineAt(pInfo, 2) == pTimeline && pairAt(pInfo, 3) == layout;
    case CA::ShiftKeyValues:
    case CA::ChangeSegmentEasing:
    case CA::SetSegmentTransition:
    case CA::InvertKeyValues:
    case CA::AddKeyValue:
    case CA::RemoveKeyValue:
    case CA::ChangeKeyValue:
    case CA::MoveKeyValue:
    case CA::OffsetKeyValues:
    case CA::ChangeKeyframeUnit: {
        MUCmdParam *pParam = paramAt(pInfo, 0);
        // These messages name just the keyframe, so its timeline is found through its parents.
        return pTimeline && pParam && timelineOfKeyframe(pParam->getAsKeyframeAnimation()) == pTimeline;
    }
    case CA::AddAnchorPoint:
    case CA::RemoveAnchorPoint:
    case CA::ChangeAnchorKeyTime:
    case CA::ChangeAnchorPoint:
    case CA::InvertAnchorPoints: {
        MUCmdParam *pParam = paramAt(pInfo, 0);
        MUMotionPath *pPath = pParam ? pParam->getAsMotionPath() : nullptr;
        // A motion path whose parent is not a keyframe gives null here and is not reported.
        auto *pKeyframe = pPath ? qobject_cast<MUKeyframe *>(pPath->getParent()) : nullptr;
        return pTimeline && pKeyframe && timelineOfKeyframe(pKeyframe) == pTimeline;
    }
    case CA::ChangeIncludeOrder:
    case CA::ChangeResourceFile:
    case CA::ResourceFilesChanged: {
        MUCmdParam *pParam = paramAt(pInfo, 0);
        MUResource *pResource = pParam ? pParam->getAsResource() : nullptr;
        // A change to a resource with a usage count of 0 is not sent.
        return pResource && pResource->getUsageCount() > 0;
    }
    case CA::AddPlaybackEvent:
    case CA::RemovePlaybackEvent:
    case CA::ChangePlaybackEvent: {
        MUCmdParam *pParam = paramAt(pInfo, 0);
        MUAnimation *pAnimation = pParam ? pParam->getAsAnimation() : nullptr;
        return pTimeline && pAnimation && pAnimation->parent() == pTimeline;
    }
    case CA::ChangeStageWidth:
    case CA::ChangeStageHeight:
    case CA::ChangeStageAlignment:
    case CA::AddBreakpoint:
    case CA::RemoveBreakpoint:
    case CA::ChangeBreakpointSize:
    case CA::ChangeCurrentLayout: {
        MUCmdParam *pParam = paramAt(pInfo, 0);
        return m_pDocument && pParam && pParam->getAsSymbol() == m_pDocument->getCurrentSymbol();
    }
    case CA::ChangeAutoOrient: {
        MUCmdParam *pParam = paramAt(pInfo, 0);
        MUAnimation *pAnimation = pParam ? pParam->getAsAnimation() : nullptr;
        if (!pTimeline || !pAnimation || pAnimation->parent() != pTimeline)
            return false;
        MUKeyframe *pLocation = pAnimation->getKeyframe(MU::PropLocation);
        // Auto orient matters to the page once the animation has a location keyframe with at least
        // one key value.
        return pLocation && !pLocation->getKeyValues().isEmpty();
    }
    case EA::ChangeLocked:
    case EA::ChangeVisible:
    case EA::ChangeImageResource:
    case EA::ChangeMediaVolume:
    case EA::ChangeMediaLoop:
    case EA::ChangeMediaControls:
    case EA::ChangeMediaResource:
    case EA::ChangeHtmlWidgetSource:
    case EA::ChangeHtmlWidgetHtml:
    case EA::RefreshHtmlWidget:
    case EA::ChangeAspectRatioLock:
        return elementInScene(elementAt(pInfo, 0), pScene);
    case EA::ChangeSavedValue:
        return elementInScene(elementAt(pInfo, 0), pScene) && pairAt(pInfo, 2) == layout;
    case EA::ChangePerspectiveOrigin: {
        MUCmdParam *pParam = paramAt(pInfo, 0);
        // The parameter may hold a scene or an element. It passes just when it is the shown scene
        // itself, in the shown layout.
        MUElement *pTarget = pParam ? (pParam->getAsScene() ? pParam->getAsScene() : pParam->getAsElement()) : nullptr;
        return pTarget == pScene && intAt(pInfo, 2) == layout.first && intAt(pInfo, 3) == layout.second;
    }
    default:
        break;
    }
    int nH = 0;
    int nV = 0;
    // Both parameters are checked for presence because intAt() reads an absent one as 0, which
    // would match a layout of (0, 0).
    if (layoutPositions(nId, nH, nV))
        return elementInScene(elementAt(pInfo, 0), pScene) && paramAt(pInfo, nH) && paramAt(pInfo, nV)
               && intAt(pInfo, nH) == layout.first && intAt(pInfo, nV) == layout.second;
    return false;
}

bool MUCanvas::shouldRepaintWhenFinishedCommand(MUUpdateViewInfo *pInfo)
{
    if (!pInfo)
        return false;
    const int nId = pInfo->cmd;
    // These ranges include both ends and rest on the order of the values in MUCommandAction. A
    // value inserted between two bounds is taken in, and moving a bound changes which commands
    // repaint.
    if ((nId >= CA::AddKeyframe && nId <= CA::AddAnchorPoint) || (nId >= CA::AddPlaybackEvent && nId <= CA::ChangeStageAlignment)
        || (nId >= CA::AddBreakpoint && nId <= CA::ChangeCurrentLayout))
        return true;
    switch (nId) {
    case CA::AddElement:
    case CA::RemoveElement:
    case CA::MoveElementToParent:
    case CA::SetCurrentTimeline:
    case CA::AddAnimation:
    case CA::RemoveAnimation:
    case CA::RemoveAnchorPoint:
    case CA::ChangeAnchorPoint:
    case CA::SelectElement:
    case CA::ChangeAutoOrient:
    case CA::Pause:
    case CA::CurrentTime:
    case CA::OffsetKeyValues:
    case CA::InvertAnchorPoints:
    case EA::ChangeGeometry:
    case EA::ChangeBorder:
    case EA::ChangeLocked:
    case EA::ChangeVisible:
    case EA::ChangeShapeAdjustments:
    case EA::ChangeFreeFormPath:
    case EA::ChangeEditPoint:
    case EA::ChangeArrowStyle:
        return true;
    default:
        return false;
    }
}

// Kept apart from the repaint test because a change may need one without the other: ChangeBorder
// asks for a repaint but leaves the scene position alone, while ChangeGeometry asks for both.
bool MUCanvas::shouldUpdateScenePosWhenFinishedCommand(MUUpdateViewInfo *pInfo)
{
    if (!pInfo)
        return false;
    switch (pInfo->cmd) {
    case CA::AddElement:
    case CA::RemoveElement:
    case CA::SetCurrentTimeline:
    case CA::AddAnimation:
    case CA::RemoveAnimation:
    case CA::AddKeyframe:
    case CA::RemoveKeyframe:
    case CA::SetSegmentTransition:
    case CA::InvertKeyValues:
    case CA::AddKeyValue:
    case CA::RemoveKeyValue:
    case CA::AddAnchorPoint:
    case CA::RemoveAnchorPoint:
    case CA::ChangeAnchorPoint:
    case CA::ChangeStageWidth:
    case CA::ChangeStageHeight:
    case CA::ChangeStageAlignment:
    case CA::InvertAnchorPoints:
    case EA::ChangeGeometry:
    case EA::ChangeFreeFormPath:
    case EA::ChangeEditPoint:
    case EA::ChangeArrowStyle:
        return true;
    default:
        return false;
    }
}
