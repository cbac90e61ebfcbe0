#pragma once

#include <QGraphicsItem>

class MUTimelineViewGraphicsScene;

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
