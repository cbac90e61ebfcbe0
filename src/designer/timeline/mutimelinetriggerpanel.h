#pragma once

#include <QGraphicsItem>
#include <QList>

class MUEventListenerList;
class MUTriggerGraphicsItem;
class MUTimelineViewGraphicsScene;

// The strip under the label lane: the current timeline's triggers (lists of
// actions run when playback passes their time) as red diamonds.
class MUTimelineTriggerPanel : public QGraphicsItem
{
public:
    explicit MUTimelineTriggerPanel(MUTimelineViewGraphicsScene *pScene);

    QRectF boundingRect() const override;
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    QList<MUTriggerGraphicsItem *> getTriggerItems() const { return m_lsTriggerItems; }
    MUTriggerGraphicsItem *getTriggerItem(MUEventListenerList *pTrigger) const;
    MUTimelineViewGraphicsScene *timelineScene() const { return m_pScene; }

    // Items follow the model's triggers (view updates).
    MUTriggerGraphicsItem *createTriggerItem(MUEventListenerList *pTrigger);
    void removeTriggerItem(MUEventListenerList *pTrigger);
    void updateTriggerItemPos();
    // The lane spans the view: its width follows scrolls and resizes.
    void announceGeometryChange() { prepareGeometryChange(); }
    bool canChangGeoTriggerItems() const;
    void deselectAllTriggerItems();
    void selectAllTriggerItems();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent) override;

private:
    MUTimelineViewGraphicsScene *m_pScene = nullptr;
    QList<MUTriggerGraphicsItem *> m_lsTriggerItems;
};

class MUTriggerGraphicsItem : public QGraphicsItem
{
public:
    MUTriggerGraphicsItem(MUTimelineTriggerPanel *pLane, MUEventListenerList *pTrigger, int nTime);

    QRectF boundingRect() const override { return QRectF(0, 0, 9, 9); }
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUTimelineTriggerPanel *getLane() const { return m_pLane; }
    MUEventListenerList *getEventActions() const { return m_pTrigger; }
    int getActionTime() const { return m_nTime; }
    void setActionTime(int nMs) { m_nTime = nMs; }

    void doGeometryChange(double dx);
    void completeGeometryChange();
    void announceGeometryChange() { prepareGeometryChange(); }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent) override;

private:
    MUTimelineTriggerPanel *m_pLane = nullptr;
    MUEventListenerList *m_pTrigger = nullptr;
    int m_nTime = 0;
};
