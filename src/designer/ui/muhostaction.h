#pragma once

#include "core/actionmanager.h"
#include "core/contextaction.h"

#include <QAction>
#include <QLatin1String>

// The host's action registered under the id; null when there is none.
inline QAction *hostAction(const char *pszId)
{
    ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
    return pAction ? pAction->getAction() : nullptr;
}
