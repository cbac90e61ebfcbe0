/*
 * Draws the playback lane of a timeline row and its markers, and turns mouse work on them into
 * document commands. The lane keeps its markers in a list sorted by time, and the widths it draws
 * come from one walk over that list, so a marker whose time changes has to be put back in order
 * first. A marker holds a working time of its own, which a drag changes freely, while the time
 * stored in the action serves as the reference until a command is made. New actions and finished
 * drags are applied per layout, because each layout can have its own animation for the element.
 */
#include "timeline/mutimelineplaybackpanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muplayback.h"
#include "model/animation/muplaybackwalk.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mutimelinelanes.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QJsonObject>
#include <QPainter>

#include <cmath>

namespace {

// An action without a speed entry yields 0. The pause actions built by createPlaybackAction are of
// that kind, so callers must expect 0 as well as positive and negative speeds.
int speedOf(MUEventListener *pAction)
{
    return pAction->getActionData().value("speed").toInt(0);
}

// The kind is used directly as an index, so the strings must stay in the order of EvtType, and a
// new kind needs its own entry here.
QString commandName(MUTimelinePlaybackPanel::EvtType eKind)
{
    static const char *const kNames[] = {"Add Playback Start", "Add Playback Play", "Add Playback Play From",
                                         "Add Playback Pause", "Add Playback Pause At"};
    return QCoreApplication::translate("MUTimelinePlaybackPanel", kNames[eKind]);
}

} // namespace

// Builds the chevron tile once, so that paint only has to repeat it as a brush. The tile is 20
// pixels high like the lane, which leaves one row of chevrons when it is tiled.
MUTimelinePlaybackPanel::MUTimelinePlaybackPanel(MUElementGraphicsItem *pRow, MUPlaybackAnimation *pAnimation)
    : m_pRow(pRow), m_pAnimation(pAnimation), m_forward(16, 20)
{
    m_forward.fill(QColor(63, 63, 63));
    QPainter painter(&m_forward);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(36, 36, 36));
    // The outline runs clockwise with its tip at (16, 10) and its notch at (8, 10), so the shape
    // points right. paint turns the same tile by 180 degrees for backward play.
    const QPointF chevron[6] = {QPointF(0, 0), QPointF(8, 0),  QPointF(16, 10),
                                QPointF(8, 20), QPointF(0, 20), QPointF(8, 10)};
    painter.drawPolygon(chevron, 6);
    // The painter is ended explicitly so that the pixmap is no longer being painted on when it is
    // used later.
    painter.end();
    if (pRow)
        setEnabled(pRow->isEnabled());
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable |
             QGraphicsItem::ItemSendsGeometryChanges);
}

MUTimelinePlaybackPanel::~MUTimelinePlaybackPanel() = default;

// Returns null while the lane is in no scene or in a scene of another type, so callers test the
// result.
MUTimelineViewGraphicsScene *MUTimelinePlaybackPanel::timelineScene() const
{
    return qobject_cast<MUTimelineViewGraphicsScene *>(scene());
}

// Produces one span per marker, in the order of the list, including spans of zero width. The walk
// carries its state from one action to the next, which is why the list has to be in time order.
QList<MUTimelinePlaybackPanel::Span> MUTimelinePlaybackPanel::spans(int *pEnd) const
{
    QList<Span> lsSpans;
    // Set before the early return, so a caller that passes pEnd reads 0 and not an old value when
    // there is nothing to draw.
    if (pEnd)
        *pEnd = 0;
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    const int nLength = m_pAnimation ? m_pAnimation->getPlaybackDuration() : 0;
    if (!pScene || nLength == 0)
        return lsSpans;
    MUTimeline *pTimeline = pScene->getTimeline();
    // Without a timeline the scale falls back to 50 pixels per second, the same value
    // doGeometryChange uses.
    const double p = pTimeline ? pTimeline->getPixelPerSec() : 50.0;
    MUPlaybackWalk walk;
    for (int i = 0; i < m_lsItems.size(); ++i) {
        MUPlaybackGraphicsItem *pItem = m_lsItems.at(i);
        MUEventListener *pAction = pItem->getEventAction();
        // The time comes from the marker and not from the stored action, so the spans follow a
        // marker while it is being dragged.
        const int t = pItem->getActionTime();
        const int s = speedOf(pAction);
        // Read before step, because step may move the walk on. It is the start of the span when
        // step reports false.
        const int nPrev = walk.nPrevTime;
        const bool bPlayback = walk.step(MUPlaybackAnimation::getActionCode(pAction->getActionType()), t, s,
                                         m_pAnimation->getActionPosition(pAction), nLength);
        const int nFrom = bPlayback ? t : nPrev;
        int nSpanEnd = walk.nEnd;
        // A next action at 0 limits nothing: two actions at 0 both play.
        if (i + 1 < m_lsItems.size() && m_lsItems.at(i + 1)->getActionTime() > 0)
            nSpanEnd = qMin(nSpanEnd, m_lsItems.at(i + 1)->getActionTime());
        // The width is rounded to the nearest pixel. With 50 pixels per second, a start at 1000
        // ms, a walk end of 5000 ms and a next action at 3000 ms, the end is cut to 3000 and the
        // width is 2000 * 50 / 1000 = 100 pixels. An end before the start gives 0, not a negative
        // width.
        Span span;
        span.nX = pScene->time2Pixel(nFrom);
        span.nWidth = qMax(0, static_cast<int>(std::floor((static_cast<double>(nSpanEnd) - nFrom) * p / 1000.0 + 0.5)));
        span.bForward = s > 0;
        lsSpans << span;
    }
    // This is the end held by the walk after the last action, and it is not shortened by the cut
    // made for a following marker.
    if (pEnd)
        *pEnd = walk.nEnd;
    return lsSpans;
}

// Runs the whole walk just for its end time. The width is 0 when there is no scene or nothing
// plays, while the height stays 20.
QRectF MUTimelinePlaybackPanel::extentNow() const
{
    int nEnd = 0;
    spans(&nEnd);
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    return QRectF(0, 0, pScene && nEnd > 0 ? pScene->time2Pixel(nEnd) : 0, 20);
}

void MUTimelinePlaybackPanel::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    pPainter->setPen(QColor(42, 42, 42));
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QList<Span> lsSpans = spans();
    if (lsSpans.isEmpty())
        return;
    // A half turn keeps the 16 by 20 size, so both directions tile alike. It is made after the
    // empty test to spare the work when no span is drawn.
    const QPixmap backward = m_forward.transformed(QTransform().rotate(180), Qt::FastTransformation);
    for (const Span &span : lsSpans) {
        pPainter->setBrush(QBrush(span.bForward ? m_forward : backward));
        // Starting at 1 with a height of 18 keeps the outline inside the 20 pixel lane.
        pPainter->drawRect(QRect(span.nX, 1, span.nWidth, 18));
    }
}

// The markers are separate scene items and not children of the lane, so Qt does not hide them
// along with it. QGraphicsItem::setVisible is not virtual, so a call through a QGraphicsItem
// pointer would change the lane alone.
void MUTimelinePlaybackPanel::setVisible(bool bVisible)
{
    for (MUPlaybackGraphicsItem *pItem : qAsConst(m_lsItems))
        pItem->setVisible(bVisible);
    QGraphicsObject::setVisible(bVisible);
}

// Disabled items get no mouse events from Qt, which stops clicks and drags on the markers. The
// cursor is changed too, so that it does not promise a click.
void MUTimelinePlaybackPanel::lockPlaybackItems(bool bLock)
{
    for (MUPlaybackGraphicsItem *pItem : qAsConst(m_lsItems)) {
        pItem->setEnabled(!bLock);
        pItem->setCursor(bLock ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
}

// Puts the markers where their times say, after a change of scale, time or lane position. They
// have no parent item, so the lane's y has to be added by hand and their z value raised above the
// lane's.
void MUTimelinePlaybackPanel::updatePlaybackItemPos()
{
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    for (MUPlaybackGraphicsItem *pItem : qAsConst(m_lsItems)) {
        pItem->announceGeometryChange();
        pItem->setPos(pScene ? pScene->time2Pixel(pItem->getActionTime()) : 0, y() + 6);
        pItem->setZValue(zValue() + 1);
    }
    syncExtent();
}

bool MUTimelinePlaybackPanel::canChangGeoPlaybackItems() const
{
    return MUTimelineLanes::hasFocusedSelection(m_lsItems);
}

// Compares pointers in a linear search, so an equal action in another object is not a match.
MUPlaybackGraphicsItem *MUTimelinePlaybackPanel::getPlaybackItem(MUEventListener *pAction) const
{
    for (MUPlaybackGraphicsItem *pItem : m_lsItems) {
        if (pItem->getEventAction() == pAction)
            return pItem;
    }
    return nullptr;
}

// Calling this twice for one action gives back the first marker, so there are no duplicates. The
// new marker is not placed here; its position is set by updatePlaybackItemPos.
MUPlaybackGraphicsItem *MUTimelinePlaybackPanel::createPlaybackItem(MUEventListener *pAction)
{
    if (!pAction || getPlaybackItem(pAction))
        return getPlaybackItem(pAction);
    auto *pItem = new MUPlaybackGraphicsItem(this, pAction, pAction->getEventData().value("action_time").toInt(0));
    // Appended first because resort ignores a marker that is not in the list.
    m_lsItems.append(pItem);
    resort(pItem);
    if (scene())
        scene()->addItem(pItem);
    syncExtent();
    return pItem;
}

void MUTimelinePlaybackPanel::removePlaybackItem(MUEventListener *pAction)
{
    MUPlaybackGraphicsItem *pItem = getPlaybackItem(pAction);
    if (!pItem)
        return;
    // Taken out of the list before it is deleted, so that the extent computed afterwards does not
    // touch a dead marker. The QGraphicsItem destructor takes it out of its scene.
    m_lsItems.removeOne(pItem);
    delete pItem;
    syncExtent();
}

// Changes the order of the list and the lane's extent, but does not move the marker on screen;
// that is left to updatePlaybackItemPos.
void MUTimelinePlaybackPanel::changePlaybackTime(MUEventListener *pAction, int nTime)
{
    if (MUPlaybackGraphicsItem *pItem = getPlaybackItem(pAction)) {
        pItem->setActionTime(nTime);
        syncExtent();
    }
}

// The lane's destructor does not delete the markers, so this has to be called while the lane still
// exists. Markers keep a plain pointer to their lane.
void MUTimelinePlaybackPanel::clearPlaybackItems()
{
    qDeleteAll(m_lsItems);
    m_lsItems.clear();
}

// Takes the marker out and inserts it behind those with the same or an earlier time. With others
// at 0, 500 and 900, a marker set to 500 lands at index 2. It changes the list, so it must not be
// called from inside a loop over that list.
void MUTimelinePlaybackPanel::resort(MUPlaybackGraphicsItem *pItem)
{
    if (!m_lsItems.removeOne(pItem))
        return;
    int i = 0;
    while (i < m_lsItems.size() && m_lsItems.at(i)->getActionTime() <= pItem->getActionTime())
        ++i;
    m_lsItems.insert(i, pItem);
}

void MUTimelinePlaybackPanel::selectAllPlaybackItems()
{
    MUTimelineLanes::setAllSelected(m_lsItems, true);
    // An empty lane is not selected, since it would then count as picked without any marker to act
    // on.
    setSelected(!m_lsItems.isEmpty());
}

void MUTimelinePlaybackPanel::deselectAllPlaybackItems()
{
    MUTimelineLanes::setAllSelected(m_lsItems, false);
    setSelected(false);
}

// Returns true for a lane without markers, so a caller that needs at least one has to ask
// isSelectedPlaybackItem as well.
bool MUTimelinePlaybackPanel::isSelectedAllPlaybackItems() const
{
    for (MUPlaybackGraphicsItem *pItem : m_lsItems) {
        if (!pItem->isSelected())
            return false;
    }
    return true;
}

bool MUTimelinePlaybackPanel::isSelectedPlaybackItem() const
{
    return MUTimelineLanes::anySelected(m_lsItems);
}

// Clears the selection and does not call the base class, so Qt's own click selection of the lane
// does not take place.
void MUTimelinePlaybackPanel::mousePressEvent(QGraphicsSceneMouseEvent *pEvent)
{
    if (MUTimelineViewGraphicsScene *pScene = timelineScene())
        pScene->deselectAllItems();
    pEvent->accept();
}

void MUTimelinePlaybackPanel::mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent)
{
    pEvent->ignore();
}

// Returns a new listener on each call, so the actions of different layouts can be edited apart.
// The caller takes charge of it.
MUEventListener *MUTimelinePlaybackPanel::createPlaybackAction(EvtType eKind, bool bSymbol, int nTime)
{
    auto *pAction = new MUEventListener;
    pAction->setEventType(MUEventListener::EventPlayback);
    pAction->setEventData(QJsonObject{{"action_time", nTime}});
    // Media and symbol actions have separate ranges of types, and the kind is added to the start
    // of the range. This works only while both ranges list their five types in the order of
    // EvtType; PauseAt, for example, is the start plus 4.
    const int nBase = bSymbol ? MUEventListener::ActionStartSymbol : MUEventListener::ActionStartMedia;
    pAction->setActionType(static_cast<MUEventListener::ActionType>(nBase + eKind));
    switch (eKind) {
    case Start:
    case Play:
        pAction->setActionData(QJsonObject{{"speed", 100}});
        break;
    case PlayFrom:
        pAction->setActionData(QJsonObject{{"speed", 100}, {"time", 0}});
        break;
    case PauseAt:
        pAction->setActionData(QJsonObject{{"time", 0}});
        break;
    case Pause:
        // A new listener's own action data stays.
        break;
    }
    return pAction;
}

// Adds one action at the playhead to the animation of each layout that needs the change, all
// within a single command. Nothing happens if the lane's own animation already has an action at
// that time.
void MUTimelinePlaybackPanel::addEvtPlayback(EvtType eKind)
{
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    MUTimelineView *pView = pScene ? pScene->getView() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    MUDocument *pDocument = pView && pView->getEditor() ? pView->getDocument() : nullptr;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUElement *pElement = m_pAnimation ? m_pAnimation->getElement() : nullptr;
    if (!pTimeline || !pSymbol || !pElement)
        return;
    const int nNow = pTimeline->getCurrentTime();
    if (m_pAnimation->getEventlistener(nNow))
        return;
    auto *pCommand = new MUCommand(pDocument, QString(), nullptr, nullptr);
    // Without a breakpoint manager there is just the base layout (0, 0).
    QVector<LayoutKey> vLayouts{LayoutKey(0, 0)};
    if (pSymbol->getBreakpointManager())
        vLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    const bool bSymbol = pElement->getType() == MU::ElementSymbol;
    MUEventListener *pLast = nullptr;
    for (const LayoutKey &layout : qAsConst(vLayouts)) {
        auto *pAnimation = qobject_cast<MUPlaybackAnimation *>(pTimeline->getAnimation(pElement, layout));
        if (!pAnimation || !isNeedChangePropAnim(pSymbol, layout, pAnimation, MU::PropPlayback))
            continue;
        pCommand->setName(commandName(eKind));
        auto *pAdd = new MUCommandAction(MUCommandAction::AddPlaybackEvent, pDocument, 2, false);
        pLast = createPlaybackAction(eKind, bSymbol, pTimeline->getCurrentTime());
        pAdd->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pLast, true);
        pCommand->addAction(pAdd);
        // Only the current layout, and only when it is not the base one, also gets actions that
        // change its inheritance for playback.
        if (pSymbol->isResponsiveMode() && layout == current && layout != LayoutKey(0, 0))
            pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, MU::PropPlayback, false);
    }
    // No layout took the action, so the command is deleted here instead of being submitted empty.
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    pDocument->submitCommand(pCommand, false);
    // The editor opens at the playhead on this lane, whether or not the
    // command has run yet.
    const QPoint origin = pView->mapFromScene(QPointF(0, 0));
    // The lane's position is in scene coordinates. Adding the view position of the scene origin
    // turns it into viewport coordinates, which mapToGlobal needs.
    const QPoint anchor(int(pScene->time2Pixel(nNow)) + origin.x(), int(y() + 5) + origin.y());
    pScene->openPlaybackEditor(m_pAnimation, pLast, pView->viewport()->mapToGlobal(anchor), QSize(12, 12));
}

// ---- playback marker --------------------------------------------------------

MUPlaybackGraphicsItem::MUPlaybackGraphicsItem(MUTimelinePlaybackPanel *pLane, MUEventListener *pAction, int nTime)
    : m_pLane(pLane), m_pAction(pAction), m_nTime(nTime)
{
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable |
             QGraphicsItem::ItemSendsGeometryChanges);
    setEnabled(pLane ? pLane->isEnabled() : true);
    setCursor(Qt::PointingHandCursor);
}

MUPlaybackGraphicsItem::~MUPlaybackGraphicsItem() = default;

// Reads the time from the action itself. During a drag it differs from getActionTime, and that
// difference is what completeGeometryChange turns into commands.
int MUPlaybackGraphicsItem::storedActionTime() const
{
    return m_pAction ? m_pAction->getEventData().value("action_time").toInt(0) : 0;
}

// Changes the marker's working time only and leaves the action alone. The lane is sorted again at
// once because spans relies on the order.
void MUPlaybackGraphicsItem::setActionTime(int nMs)
{
    m_nTime = nMs;
    if (m_pLane)
        m_pLane->resort(this);
}

void MUPlaybackGraphicsItem::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    pPainter->setPen(Qt::NoPen);
    QColor brush = isEnabled() ? QColor(Qt::white) : QColor(85, 85, 85);
    // Tested after the enabled state, so a selected marker is yellow even when it is disabled.
    if (isSelected())
        brush = QColor(255, 242, 0);
    pPainter->setBrush(brush);
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform);
    const int nType = m_pAction ? m_pAction->getActionType() : 0;
    // These types are drawn as squares whatever their speed, so they are tested before the
    // triangles.
    if (nType == 23 || nType == 24 || nType == 43 || nType == 44) {
        pPainter->drawRect(QRectF(0, 0, 10, 10));
        return;
    }
    if (m_pAction && speedOf(m_pAction) < 0) {
        const QPointF left[3] = {QPointF(0, 5), QPointF(10, 0), QPointF(10, 10)};
        pPainter->drawPolygon(left, 3);
        return;
    }
    pPainter->translate(3, 0);
    const QPointF right[3] = {QPointF(0, 0), QPointF(10, 5), QPointF(0, 10)};
    pPainter->drawPolygon(right, 3);
}

// The offset counts from the stored time and not from the last position, so repeated calls during
// a drag do not add up rounding errors. With 50 pixels per second, a marker starting at pixel 100
// and moved by 25.6 is cut to pixel 125 and gets 2500 ms. Times below 0 become 0.
void MUPlaybackGraphicsItem::doGeometryChange(double dx)
{
    MUTimelineViewGraphicsScene *pScene = m_pLane ? m_pLane->timelineScene() : nullptr;
    if (!pScene)
        return;
    MUTimeline *pTimeline = pScene->getTimeline();
    const double p = pTimeline ? pTimeline->getPixelPerSec() : 50.0;
    const double x0 = pScene->time2Pixel(storedActionTime());
    prepareGeometryChange();
    setX(x0 + dx);
    const int nPixels = static_cast<int>(x0 + dx);
    setActionTime(qMax(0, static_cast<int>(std::floor(nPixels / p * 1000.0 + 0.5))));
    m_pLane->syncExtent();
}

// Queues the commands for a finished drag with the scene and does not write to the action itself.
// A marker back at its stored time queues nothing.
void MUPlaybackGraphicsItem::completeGeometryChange()
{
    const int nOld = storedActionTime();
    MUTimelineViewGraphicsScene *pScene = m_pLane ? m_pLane->timelineScene() : nullptr;
    MUPlaybackAnimation *pLaneAnimation = m_pLane ? m_pLane->getPlaybackAnimation() : nullptr;
    MUElement *pElement = pLaneAnimation ? pLaneAnimation->getElement() : nullptr;
    MUTimelineView *pView = pScene ? pScene->getView() : nullptr;
    MUDocument *pDocument = pView && pView->getEditor() ? pView->getDocument() : nullptr;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    if (m_nTime == nOld || !pElement || !pSymbol || !pTimeline)
        return;
    // Starts from a copy of the event data, so entries other than the time are kept.
    QJsonObject joEvent = m_pAction->getEventData();
    joEvent.insert("action_time", m_nTime);
    QVector<LayoutKey> vLayouts{LayoutKey(0, 0)};
    if (pSymbol->getBreakpointManager())
        vLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    for (const LayoutKey &layout : qAsConst(vLayouts)) {
        auto *pAnimation = qobject_cast<MUPlaybackAnimation *>(pTimeline->getAnimation(pElement, layout));
        if (!pAnimation || !isNeedChangePropAnim(pSymbol, layout, pAnimation, MU::PropPlayback))
            continue;
        // Other layouts hold their own action objects, so the counterpart is found by the old
        // time. A layout without an action at that time is skipped.
        MUEventListener *pAction = pAnimation->getEventlistener(nOld);
        if (!pAction)
            continue;
        auto *pChange = new MUCommandAction(MUCommandAction::ChangePlaybackEvent, pDocument, 5, false);
        // The event data is the same for all layouts, while the type and action data come from
        // each layout's own action, so a move does not overwrite their settings.
        pChange->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(pAction, false)
                            << new MUCmdParam(static_cast<int>(pAction->getActionType())) << new MUCmdParam(joEvent)
                            << new MUCmdParam(pAction->getActionData());
        pScene->pushPendingCmdAction(pChange, true);
        if (pSymbol->isResponsiveMode() && layout == current && layout != LayoutKey(0, 0)) {
            auto *pInherit = new MUCommandAction(MUCommandAction::ChangeAnimationInherits, pDocument, 2, false);
            pInherit->m_lsParams << new MUCmdParam(pAnimation, false);
            pInherit->addParam(muGetMapInherits(2, static_cast<int>(MU::PropPlayback), false));
            pScene->pushPendingCmdAction(pInherit, true);
        }
    }
}

void MUPlaybackGraphicsItem::selectOnlyOnRow(MUTimelineViewGraphicsScene *pScene, MUElementGraphicsItem *pRow,
                                             bool bKeepFlags)
{
    if (!bKeepFlags && pScene)
        pScene->deselectLabelAndTriggerItems();
    m_pLane->deselectAllPlaybackItems();
    if (pRow)
        pRow->deselectAllKeyframeItems();
    // Comes last because deselecting the lane above also clears this marker.
    setSelected(true);
}

// Chooses the selection from the button, Ctrl and the state before the click. A plain press on a
// selected marker changes nothing, so a group can be dragged; mouseReleaseEvent reduces it to one
// marker if no drag followed. Ctrl with the left button toggles, and Ctrl with the right button
// picks an unselected marker alone but keeps the flags.
void MUPlaybackGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent *pEvent)
{
    const bool bWasSelected = isSelected();
    if (pEvent->buttons() & Qt::LeftButton)
        setCursor(Qt::ClosedHandCursor);
    MUTimelineViewGraphicsScene *pScene = m_pLane->timelineScene();
    MUElementGraphicsItem *pRow = m_pLane->getElementItem();
    MUElement *pElement = pRow ? pRow->getElement() : nullptr;
    MUCommand *pCommand = pScene ? pScene->createSelectionCommand() : nullptr;
    // An exact comparison: Ctrl together with Shift counts as a plain press.
    const bool bCtrl = pEvent->modifiers() == Qt::ControlModifier;
    auto selectAlone = [&](bool bKeepFlags) {
        if (pElement && !pElement->isSelected() && pCommand)
            pScene->createElemSelectionAct(pElement, true, pCommand);
        selectOnlyOnRow(pScene, pRow, bKeepFlags);
        if (pScene && pCommand)
            pScene->deselectOtherElements(pElement, pCommand);
    };
    if (!bCtrl) {
        if (!bWasSelected)
            selectAlone(false);
    } else if (pEvent->button() == Qt::RightButton && !bWasSelected) {
        selectAlone(true);
    } else if (pEvent->button() == Qt::LeftButton && bWasSelected) {
        setSelected(false);
        if (pRow && pRow->isSelected())
            pRow->setSelected(false);
    } else if (pEvent->button() == Qt::LeftButton) {
        setSelected(true);
        // A command exists only if there is a scene, so testing pCommand covers pScene too.
        if (pElement && !pElement->isSelected() && pCommand)
            pScene->createElemSelectionAct(pElement, true, pCommand);
    }
    // The lane counts as selected as long as one of its markers is, so this has to follow the
    // changes above.
    m_pLane->setSelected(m_pLane->isSelectedPlaybackItem());
    if (pCommand)
        MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    setFocus(Qt::MouseFocusReason);
    update();
    pEvent->accept();
}

void MUPlaybackGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        setCursor(Qt::PointingHandCursor);
    MUTimelineViewGraphicsScene *pScene = m_pLane->timelineScene();
    // After a move the selection stays, so a dragged group remains picked. Ctrl clicks were
    // settled on press and must not be reduced here.
    if (pEvent->button() != Qt::LeftButton || pEvent->modifiers() == Qt::ControlModifier || !isSelected() || !pScene ||
        pScene->isMoved())
        return;
    MUElementGraphicsItem *pRow = m_pLane->getElementItem();
    if (pRow && pRow->isSelected())
        pRow->setSelected(false);
    selectOnlyOnRow(pScene, pRow, false);
    m_pLane->setSelected(true);
    MUCommand *pCommand = pScene->createSelectionCommand();
    if (pCommand) {
        pScene->deselectOtherElements(pRow ? pRow->getElement() : nullptr, pCommand);
        MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    }
}

void MUPlaybackGraphicsItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    MUTimelineViewGraphicsScene *pScene = m_pLane ? m_pLane->timelineScene() : nullptr;
    MUTimelineView *pView = pScene ? pScene->getView() : nullptr;
    if (!pView || !m_pAction)
        return;
    const QPointF ptScene = scenePos();
    const QPoint origin = pView->mapFromScene(QPointF(0, 0));
    // The scene position is rounded to whole pixels before the view offset is added, so the editor
    // opens at the marker's corner.
    const QPoint anchor(int(std::floor(ptScene.x() + 0.5)) + origin.x(),
                        int(std::floor(ptScene.y() + 0.5)) + origin.y());
    pScene->openPlaybackEditor(m_pLane->getPlaybackAnimation(), m_pAction, pView->viewport()->mapToGlobal(anchor),
                               QSize(10, 10));
}

void MUPlaybackGraphicsItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent)
{
    MUTimelineLanes::execHostMenu(MUTimelineLanes::itemMenuIds(), pEvent->screenPos());
}
