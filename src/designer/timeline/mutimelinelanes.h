#pragma once

// Small helpers the label, trigger and playback lanes share.
#include "core/actionmanager.h"
#include "timeline/mutimelinesceneitem.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QStringList>

#include <algorithm>
#include <memory>

class MUTimelineViewGraphicsScene;
class QGraphicsSceneMouseEvent;

namespace MUTimelineLanes {

// Every item of the scene in the index's own order: the scene's index
// skips its stacking sort for an order of -1. Scans that need no order use
// it, for at 1,000 rows that sort of some 20,000 items is the costly part.
inline QList<QGraphicsItem *> unsortedItems(const QGraphicsScene *pScene)
{
    return pScene ? pScene->items(Qt::SortOrder(-1)) : QList<QGraphicsItem *>();
}

// The z value of the scene's topmost item.
inline qreal topZValue(QGraphicsScene *pScene)
{
    qreal z = 0;
    bool bFirst = true;
    for (QGraphicsItem *pItem : unsortedItems(pScene)) {
        if (bFirst || pItem->zValue() > z)
            z = pItem->zValue();
        bFirst = false;
    }
    return z;
}

// A menu of host actions by id (missing ones left out); the caller owns it.
inline QMenu *createHostMenu(const QStringList &lsIds)
{
    auto *pMenu = new QMenu;
    for (const QString &strId : lsIds) {
        ContextAction *pAction = ActionManager::getAction(strId);
        if (pAction && pAction->getAction())
            pMenu->addAction(pAction->getAction());
    }
    return pMenu;
}

inline void execHostMenu(const QStringList &lsIds, const QPoint &ptScreen)
{
    std::unique_ptr<QMenu> pMenu(createHostMenu(lsIds));
    pMenu->exec(ptScreen);
}

inline QStringList itemMenuIds()
{
    return {QStringLiteral("Edit.Cut"), QStringLiteral("Edit.Copy"), QStringLiteral("Edit.Delete")};
}

template <class Item>
bool anySelected(const QList<Item *> &lsItems)
{
    return std::any_of(lsItems.cbegin(), lsItems.cend(), [](const Item *pItem) { return pItem->isSelected(); });
}

// Whether one of the flags is being dragged by the keyboard or mouse: the
// selected one that holds the focus.
template <class Item>
bool hasFocusedSelection(const QList<Item *> &lsItems)
{
    return std::any_of(lsItems.cbegin(), lsItems.cend(),
                       [](const Item *pItem) { return pItem->isSelected() && pItem->hasFocus(); });
}

template <class Item>
void setAllSelected(const QList<Item *> &lsItems, bool bSelected)
{
    for (Item *pItem : lsItems)
        pItem->setSelected(bSelected);
}

// A press on the bare lane clears the scene's selection.
void pressBareLane(MUTimelineViewGraphicsScene *pScene, QGraphicsSceneMouseEvent *pEvent);

// Clicks on a label or trigger flag: a plain or right click picks it alone,
// Ctrl+click toggles it; the press raises it for a drag, and a release
// without a drag leaves it the only pick.
void pressFlag(QGraphicsItem *pFlag, MUTimelineViewGraphicsScene *pScene, QGraphicsSceneMouseEvent *pEvent);
void releaseFlag(QGraphicsItem *pFlag, MUTimelineViewGraphicsScene *pScene, QGraphicsSceneMouseEvent *pEvent);

} // namespace MUTimelineLanes

// A lane of flags (the label and the trigger lane): a press on the bare lane
// clears the scene's selection and a right click offers Paste. Item is
// QGraphicsItem or QGraphicsObject. The lane spans the view: its extent
// follows scrolls and resizes.
template <class Item>
class MUTimelineFlagLane : public MUTimelineExtentItem<Item>
{
public:
    MUTimelineViewGraphicsScene *timelineScene() const { return m_pScene; }

protected:
    explicit MUTimelineFlagLane(MUTimelineViewGraphicsScene *pScene) : m_pScene(pScene)
    {
        this->setCursor(Qt::ArrowCursor);
        this->setFlag(QGraphicsItem::ItemIsFocusable);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override
    {
        MUTimelineLanes::pressBareLane(m_pScene, pEvent);
    }
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent) override
    {
        MUTimelineLanes::execHostMenu({QStringLiteral("Edit.Paste")}, pEvent->screenPos());
    }

    MUTimelineViewGraphicsScene *m_pScene = nullptr;
};

// A flag on such a lane: clicks pick it and drag it (pressFlag, releaseFlag)
// and a right click opens the item menu. Item is QGraphicsItem or
// QGraphicsObject; Lane is the lane it stands on.
template <class Item, class Lane>
class MUTimelineFlag : public Item
{
public:
    Lane *getLane() const { return m_pLane; }
    // For the scene, which moves the flag in a drag.
    void announceGeometryChange() { this->prepareGeometryChange(); }

protected:
    explicit MUTimelineFlag(Lane *pLane) : m_pLane(pLane)
    {
        this->setCursor(Qt::PointingHandCursor);
        this->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable |
                       QGraphicsItem::ItemSendsGeometryChanges);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override
    {
        MUTimelineLanes::pressFlag(this, m_pLane->timelineScene(), pEvent);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override
    {
        MUTimelineLanes::releaseFlag(this, m_pLane->timelineScene(), pEvent);
    }
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *pEvent) override
    {
        MUTimelineLanes::execHostMenu(MUTimelineLanes::itemMenuIds(), pEvent->screenPos());
    }

    Lane *m_pLane = nullptr;
};
