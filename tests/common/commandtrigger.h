#pragma once

#include "core/actionmanager.h"
#include "core/contextaction.h"

#include <QAction>

// The editor's command under an id, as its menus and tool bars hold it.
inline QAction *commandAction(const char *pszId)
{
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    return pCommand ? pCommand->getAction() : nullptr;
}

// A menu or tool bar entry chosen as the author chooses it: only when it is
// there and enabled; false otherwise, and nothing runs.
inline bool trigger(const char *pszId)
{
    QAction *pAction = commandAction(pszId);
    if (!pAction || !pAction->isEnabled())
        return false;
    pAction->trigger();
    return true;
}
