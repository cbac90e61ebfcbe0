#include "timeline/mutimelinetriggerpanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "events/mueventactiondialog.h"
#include "model/animation/mutimeline.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistenerlist.h"
#include "timeline/mutimelinelanes.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

// Shows a timeline's triggers as draggable diamonds, one item per trigger list. The lane creates,
// finds, stacks and deletes the items; each item keeps its own copy of the time, which a drag
// changes ahead of the model. doGeometryChange() runs for each drag step, and
// completeGeometryChange() then turns the final time into a command for the scene to push.
// Positions come from the items' times through updateTriggerItemPos(), so it has to run after a
// time or the zoom changes.
MUTimelineTriggerPanel::MUTimelineTriggerPanel(MUTimelineViewGraphicsScene *pScene) : MUTimelineFlagLane(pScene)
{
}

// Reaches from the scene's origin to the right edge of the view. With a view 800 px wide and its
// start at -120, the width is 920. Without a view the lane has no width but keeps its height of
// 18.
QRectF MUTimelineTriggerPanel::extentNow() const
{
    MUTimelineView *pView = m_pScene ? m_pScene->getView() : nullptr;
    if (!pView)
        return QRectF(0, 0, 0, 18);
    return QRectF(0, 0, pView->width() - pView->getViewStart().x(), 18);
}

void MUTimelineTriggerPanel::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    pPainter->fillRect(boundingRect(), QColor(36, 36, 36));
}

MUTriggerGraphicsItem *MUTimelineTriggerPanel::getTriggerItem(MUEventListenerList *pTrigger) const
{
    for (MUTriggerGraphicsItem *pItem : m_lsTriggerItems) {
        if (pItem->getEventActions() == pTrigger)
            return pItem;
    }
    return nullptr;
}

// Asking twice for the same trigger returns the item already there, and the selection is then left
// alone. Only a new item clears the selection of the others.
MUTriggerGraphicsItem *MUTimelineTriggerPanel::createTriggerItem(MUEventListenerList *pTrigger)
{
    if (MUTriggerGraphicsItem *pExisting = getTriggerItem(pTrigger))
        return pExisting;
    deselectAllTriggerItems();
    auto *pItem = new MUTriggerGraphicsItem(this, pTrigger, MUTimeline::getTriggerTime(pTrigger));
    m_lsTriggerItems.append(pItem);
    if (m_pScene)
        m_pScene->addItem(pItem);
    return pItem;
}

void MUTimelineTriggerPanel::removeTriggerItem(MUEventListenerList *pTrigger)
{
    // A trigger stands while one of its actions is left.
    MUTriggerGraphicsItem *pItem = getTriggerItem(pTrigger);
    if (!pItem || !pTrigger->getEventListeners().isEmpty())
        return;
    // Taken off the list before it is deleted, so that no lookup can meet a dangling pointer.
    // Deleting a QGraphicsItem also takes it out of its scene.
    m_lsTriggerItems.removeOne(pItem);
    delete pItem;
}

// Places the items and returns the highest z in use, never less than zTop, so a caller can stack
// further items above it. With zTop = 10, selected items get 11 and 11 is returned.
qreal MUTimelineTriggerPanel::updateTriggerItemPos(qreal zTop)
{
    qreal zAfter = zTop;
    for (MUTriggerGraphicsItem *pItem : qAsConst(m_lsTriggerItems)) {
        pItem->announceGeometryChange();
        // The time is the item's own, so an item in mid-drag stays where it was dragged. An item 9
        // px wide sits 4.5 px below the lane's top.
        pItem->setPos(m_pScene ? m_pScene->time2Pixel(pItem->getActionTime()) : 0,
                      y() + (18 - pItem->boundingRect().width()) / 2);
        pItem->setZValue(pItem->isSelected() ? zTop + 1 : zValue() + 1);
        zAfter = qMax(zAfter, pItem->zValue());
    }
    return zAfter;
}

bool MUTimelineTriggerPanel::canChangGeoTriggerItems() const
{
    return MUTimelineLanes::hasFocusedSelection(m_lsTriggerItems);
}

void MUTimelineTriggerPanel::deselectAllTriggerItems()
{
    MUTimelineLanes::setAllSelected(m_lsTriggerItems, false);
}

void MUTimelineTriggerPanel::selectAllTriggerItems()
{
    MUTimelineLanes::setAllSelected(m_lsTriggerItems, true);
}

// ---- trigger item -----------------------------------------------------------

MUTriggerGraphicsItem::MUTriggerGraphicsItem(MUTimelineTriggerPanel *pLane, MUEventListenerList *pTrigger, int nTime)
    : MUTimelineFlag(pLane), m_pTrigger(pTrigger), m_nTime(nTime)
{
}

void MUTriggerGraphicsItem::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    pPainter->setPen(QPen(QColor(24, 24, 24), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    pPainter->setBrush(isSelected() ? QColor(255, 242, 0) : QColor(Qt::red));
    pPainter->translate(1, 0);
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF diamond[4] = {QPointF(5, 0), QPointF(10, 5), QPointF(5, 10), QPointF(0, 5)};
    pPainter->drawPolygon(diamond, 4);
}

// dx counts from the start of the drag, not from the last step, because x0 comes from the model's
// time, which the drag leaves alone. With x0 = 100, steps of 30 and then 45 give 130 and 145.
void MUTriggerGraphicsItem::doGeometryChange(double dx)
{
    MUTimelineViewGraphicsScene *pScene = m_pLane->timelineScene();
    const int x0 = pScene->time2Pixel(MUTimeline::getTriggerTime(m_pTrigger));
    prepareGeometryChange();
    setX(x0 + dx);
    // The time stops at 0 even when the item is pulled further left.
    m_nTime = qMax(0, pScene->pixel2Time(static_cast<int>(x0 + dx)));
}

// Until now only m_nTime has changed. If it equals the model's time again, no command is made, so
// a click without a real move pushes nothing.
void MUTriggerGraphicsItem::completeGeometryChange()
{
    MUTimelineViewGraphicsScene *pScene = m_pLane->timelineScene();
    MUTimeline *pTimeline = pScene ? pScene->getTimeline() : nullptr;
    MUDocument *pDocument = pScene && pScene->getView() ? pScene->getView()->getDocument() : nullptr;
    if (!pTimeline || !pDocument || m_nTime == MUTimeline::getTriggerTime(m_pTrigger))
        return;
    auto *pAction = new MUCommandAction(MUCommandAction::MoveTrigger, pDocument, 3, false);
    pAction->m_lsParams << new MUCmdParam(pTimeline, false) << new MUCmdParam(m_pTrigger, false)
                        << new MUCmdParam(m_nTime);
    pScene->pushPendingCmdAction(pAction, true);
}

void MUTriggerGraphicsItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    MUEventActionDialog::getInstance()->showEventActions(m_pTrigger, MUEventActionDialog::EventActionDlgTrigger);
}
