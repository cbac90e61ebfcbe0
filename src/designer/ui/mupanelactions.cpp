#include "ui/mupanelactions.h"

#include "core/actionmanager.h"
#include "core/contextaction.h"

#include <QAction>
#include <QWidget>

void MUPanelActions::add(QAction *pAction, const QString &strId)
{
    ActionManager::registerAction(pAction, strId, m_pScope, false);
    m_lsRegistered << qMakePair(pAction, strId);
}

void MUPanelActions::unregisterAll()
{
    for (const auto &row : qAsConst(m_lsRegistered))
        ActionManager::unregisterAction(row.first, row.second);
    m_lsRegistered.clear();
}

void MUPanelActions::takeSharedKeys(QWidget *pWidget, std::initializer_list<const char *> lsIds)
{
    for (const char *pszId : lsIds) {
        if (ContextAction *pShared = ActionManager::getAction(QLatin1String(pszId)))
            pWidget->addAction(pShared->getAction());
    }
}

QAction *MUPanelActions::menuAction(const char *pszId, QAction *pOwn)
{
    ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
    return pAction ? pAction->getAction() : pOwn;
}
