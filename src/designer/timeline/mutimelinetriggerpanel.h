/*
 * Declares the lane that shows a timeline's triggers and the item that stands for one of them. The
 * lane finds its items by trigger pointer, and each item points back to its lane to reach the
 * scene for time and pixel conversion. An item's time may differ from its trigger's while it is
 * being dragged.
 */
#pragma once

#include "timeline/mutimelinelanes.h"

#include <QGraphicsItem>
#include <QList>

class MUEventListenerList;
class MUTriggerGraphicsItem;
class MUTimelineViewGraphicsScene;

// The strip under the label lane: the current timeline's triggers (lists of
// actions run when playback passes their time) as red diamonds.
class MUTimelineTriggerPanel : public MUTimelineFlagLane<QGraphicsItem>
{
public:
    explicit MUTimelineTriggerPanel(MUTimelineViewGraphicsScene *pScene);

    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    // Returns a copy of the list, so a caller's loop survives items being added or removed, but
    // the pointers in it are still the lane's.
    QList<MUTriggerGraphicsItem *> getTriggerItems() const { return m_lsTriggerItems; }
    MUTriggerGraphicsItem *getTriggerItem(MUEventListenerList *pTrigger) const;

    // Items follow the model's triggers (view updates).
    MUTriggerGraphicsItem *createTriggerItem(MUEventListenerList *pTrigger);
    void removeTriggerItem(MUEventListenerList *pTrigger);
    // As MUTimelineLabelPanel::updateLabelItemPos.
    qreal updateTriggerItemPos(qreal zTop);
    bool canChangGeoTriggerItems() const;
    void deselectAllTriggerItems();
    void selectAllTriggerItems();

protected:
    // Across the view.
    QRectF extentNow() const override;

private:
    // Holds at most one item per trigger, as createTriggerItem() looks for an existing one first.
    // removeTriggerItem() deletes what it takes out.
    QList<MUTriggerGraphicsItem *> m_lsTriggerItems;
};

class MUTriggerGraphicsItem : public MUTimelineFlag<QGraphicsItem, MUTimelineTriggerPanel>
{
public:
    MUTriggerGraphicsItem(MUTimelineTriggerPanel *pLane, MUEventListenerList *pTrigger, int nTime);

    // The lane uses this width to centre the item vertically.
    QRectF boundingRect() const override { return QRectF(0, 0, 9, 9); }
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUEventListenerList *getEventActions() const { return m_pTrigger; }
    int getActionTime() const { return m_nTime; }
    void setActionTime(int nMs) { m_nTime = nMs; }

    void doGeometryChange(double dx);
    void completeGeometryChange();

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *pEvent) override;

private:
    // Refers to the model's list and serves as the key for lookups; the item does not delete it.
    MUEventListenerList *m_pTrigger = nullptr;
    // Milliseconds, clamped to 0 or more by a drag, but stored unchecked by setActionTime().
    int m_nTime = 0;
};
