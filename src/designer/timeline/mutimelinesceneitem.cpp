/*
 * Resolves an item's timeline scene by a checked cast, giving null in no scene or a foreign one,
 * and adds press and menu handling; the menu is a static call without scene lookup.
 */
#include "timeline/mutimelinesceneitem.h"

#include "timeline/mutimelineviewgraphicsscene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>

MUTimelineViewGraphicsScene *MUTimelineSceneItem::timelineScene() const
{
    return qobject_cast<MUTimelineViewGraphicsScene *>(scene());
}

MUTimelineViewGraphicsScene *MUTimelineSceneItem::grabOnPress(QGraphicsSceneMouseEvent *pEvent)
{
    if (pEvent->buttons() & Qt::LeftButton)
        setCursor(Qt::ClosedHandCursor);
    return timelineScene();
}

void MUTimelineSceneItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent)
{
    MUTimelineViewGraphicsScene::execItemMenu(pEvent->screenPos());
}
