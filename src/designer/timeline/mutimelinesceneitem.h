#pragma once

#include <QGraphicsItem>
#include <QRectF>

class MUTimelineViewGraphicsScene;

// A timeline item whose extent follows the model: a row's bar, a property
// lane, a playback lane, the label and trigger lanes. The model changes
// before the view hears of it, and the scene's index must only ever see an
// extent it was told of beforehand, or it keeps the item filed under its
// old extent and reaches it there after the item is gone. So the item keeps
// the extent it last told the scene, and takes a new one only through
// syncExtent, which tells the scene first.
template <class Item>
class MUTimelineExtentItem : public Item
{
public:
    QRectF boundingRect() const final { return m_rectExtent; }
    // Takes the extent afresh from what the item stands for now.
    void syncExtent()
    {
        const QRectF rect = extentNow();
        if (rect == m_rectExtent)
            return;
        this->prepareGeometryChange();
        m_rectExtent = rect;
    }

protected:
    using Item::Item;
    // The extent by the model and the view as they are now.
    virtual QRectF extentNow() const = 0;

private:
    QRectF m_rectExtent;
};

// An item of the timeline's graphics scene that the author picks and drags:
// an element's bar, a property lane or a key value. A right click opens the
// scene's item menu.
class MUTimelineSceneItem : public QGraphicsItem
{
protected:
    // Null while the item is in no timeline scene.
    MUTimelineViewGraphicsScene *timelineScene() const;
    // The start of a press: a left press shows the closed hand. Returns the
    // item's timeline scene, null when there is none.
    MUTimelineViewGraphicsScene *grabOnPress(QGraphicsSceneMouseEvent *pEvent);

    void contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent) override;
};

// How far the last key value of an element's bar or a property lane stands
// from its first, in scene pixels; 0 without key values.
template <class Bar>
double keyValueSpan(const Bar *pBar)
{
    const auto dMax = pBar->maxKeyX();
    const auto dMin = pBar->minKeyX();
    return dMax && dMin ? *dMax - *dMin : 0;
}
