#pragma once

#include "timeline/mutimelinesceneitem.h"

#include <QVariant>

class MUKeyframeGraphicsItem;
class MUKeyValue;

// The diamond of one key value on its property lane; split in two colours
// when the key jumps (arrives at another value than it holds). The lane
// makes one only while its key is shown and keeps what outlives it (the
// key's selection, its time during a drag); the drag protocol below hands
// the key to the lane, which also moves the keys that have no item.
class MUKeyValueGraphicsItem : public MUTimelineSceneItem
{
public:
    MUKeyValueGraphicsItem(MUKeyframeGraphicsItem *pLane, MUKeyValue *pKeyValue);
    ~MUKeyValueGraphicsItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUKeyValue *getKeyValue() const { return m_pKeyValue; }
    MUKeyframeGraphicsItem *getParent() const { return m_pLane; }
    // The key's time field (MUKeyframeGraphicsItem::keyTime).
    int getTime() const;
    void setTime(int nMs);
    QVariant getValue() const;
    // The lane lets go of the item: it no longer reports to it.
    void detach() { m_pLane = nullptr; }

    // Moves the item by the drag's total horizontal offset.
    void doGeometryChange(double dx);
    // Pulls the item (and the rest of the dragged selection) onto a target.
    void checkSnapping();
    // Queues the move (or merge) of the key value in every concerned layout.
    void completeGeometryChange();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    MUKeyframeGraphicsItem *m_pLane = nullptr;
    MUKeyValue *m_pKeyValue = nullptr;
};
