#include "ui/mupanelactions.h"

#include "ui/muhostaction.h"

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
        if (QAction *pShared = hostAction(pszId))
            pWidget->addAction(pShared);
    }
}

QAction *MUPanelActions::menuAction(const char *pszId, QAction *pOwn)
{
    QAction *pShared = hostAction(pszId);
    return pShared ? pShared : pOwn;
}
