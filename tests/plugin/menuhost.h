#pragma once

#include "pluginfixture.h"

#include "core/actionmanager.h"

// What a menu or toolbar shows, one token per entry: a command's id, "-"
// for a separator, "menu:" and the container id for a sub-menu.
inline QString entryToken(QAction *pAction)
{
    if (pAction->isSeparator())
        return QStringLiteral("-");
    const QString strName = pAction->objectName();
    if (!strName.isEmpty()) {
        ContextAction *pCommand = ActionManager::getAction(strName);
        if (pCommand && pCommand->getAction() == pAction)
            return strName;
    }
    if (pAction->menu())
        return QStringLiteral("menu:") + pAction->menu()->objectName();
    return QStringLiteral("?") + pAction->text();
}

inline QStringList entryTokens(const QList<QAction *> &lsActions)
{
    QStringList lsTokens;
    for (QAction *pAction : lsActions)
        lsTokens << entryToken(pAction);
    return lsTokens;
}
