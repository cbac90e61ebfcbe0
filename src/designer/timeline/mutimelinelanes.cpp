/*
 * Turns mouse presses and releases on lanes and flags into selection changes, as free functions
 * that item classes of different bases can share.
 */
#include "timeline/mutimelinelanes.h"

#include "timeline/mutimelineviewgraphicsscene.h"

#include <QGraphicsSceneMouseEvent>

namespace MUTimelineLanes {

void pressBareLane(MUTimelineViewGraphicsScene *pScene, QGraphicsSceneMouseEvent *pEvent)
{
    if (pScene)
        pScene->deselectAllItems();
    pEvent->accept();
}

void pressFlag(QGraphicsItem *pFlag, MUTimelineViewGraphicsScene *pScene, QGraphicsSceneMouseEvent *pEvent)
{
    const bool bLeft = pEvent->buttons() & Qt::LeftButton;
    const bool bCtrl = pEvent->modifiers() == Qt::ControlModifier;
    if (bLeft)
        pFlag->setCursor(Qt::ClosedHandCursor);
    // A right press on a flag that is already selected matches neither branch, so a selection of
    // several survives it.
    if (((bLeft && !bCtrl) || (pEvent->buttons() & Qt::RightButton)) && !pFlag->isSelected()) {
        if (pScene)
            pScene->deselectAllItems();
        pFlag->setSelected(true);
    } else if (bLeft && bCtrl) {
        pFlag->setSelected(!pFlag->isSelected());
    }
    // The scan counts this flag too: pressing the top one at z 7 lifts it to 8.
    pFlag->setZValue(topZValue(pScene) + 1);
    pFlag->setFocus(Qt::MouseFocusReason);
    pEvent->accept();
}

void releaseFlag(QGraphicsItem *pFlag, MUTimelineViewGraphicsScene *pScene, QGraphicsSceneMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    pFlag->setCursor(Qt::PointingHandCursor);
    // Ctrl is left out, or the release would undo the toggle that the press made.
    if (pScene && !pScene->isMoved() && pEvent->modifiers() != Qt::ControlModifier) {
        pScene->deselectAllItems();
        pFlag->setSelected(true);
    }
}

} // namespace MUTimelineLanes
