#pragma once

// Small helpers the label, trigger and playback lanes share.
#include "core/actionmanager.h"

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QStringList>

#include <memory>

namespace MUTimelineLanes {

// The z value of the scene's topmost item.
inline qreal topZValue(QGraphicsScene *pScene)
{
    qreal z = 0;
    if (!pScene)
        return z;
    const QList<QGraphicsItem *> lsItems = pScene->items();
    bool bFirst = true;
    for (QGraphicsItem *pItem : lsItems) {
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

} // namespace MUTimelineLanes
