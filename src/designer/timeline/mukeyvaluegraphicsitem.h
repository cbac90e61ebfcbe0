#pragma once

#include "timeline/mutimelinesceneitem.h"

#include <QVariant>

class MUKeyframeGraphicsItem;
class MUKeyValue;

// The diamond of one key value on its property lane; split in two colours
// when the key jumps (arrives at another value than it holds). While the
// scene drags it, its time runs ahead of the model; the drop queues the
// move, merging it into a neighbour it lands on.
class MUKeyValueGraphicsItem : public MUTimelineSceneItem
{
public:
    MUKeyValueGraphicsItem(MUKeyframeGraphicsItem *pLane, MUKeyValue *pKeyValue);
    ~MUKeyValueGraphicsItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *pPainter, const QStyleOptionGraphicsItem *pOption, QWidget *pWidget) override;

    MUKeyValue *getKeyValue() const { return m_pKeyValue; }
    MUKeyframeGraphicsItem *getParent() const { return m_pLane; }
    int getTime() const { return m_nTime; }
    void setTime(int nMs) { m_nTime = nMs; }
    QVariant getValue() const;

    // Moves the item by the drag's total horizontal offset.
    void doGeometryChange(double dx);
    // Pulls the item (and the rest of the dragged selection) onto a target.
    void checkSnapping();
    // Queues the move (or merge) of the key value in every concerned layout.
    void completeGeometryChange();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;

private:
    MUKeyframeGraphicsItem *m_pLane = nullptr;
    MUKeyValue *m_pKeyValue = nullptr;
    int m_nTime = 0;
};
