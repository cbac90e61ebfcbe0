/*
 * Binds a panel's actions to shared command ids and takes the bindings back later. Each binding is
 * recorded as it is made, so that teardown can hand back the same pairs of action and id. The
 * static helpers keep no state: they look up shared actions for menus and keys, and prepare lists
 * and tool bars.
 */
#include "ui/mupanelactions.h"

#include "core/contextmanager.h"
#include "ui/muhostaction.h"
#include "ui/mupanelicons.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>

void MUPanelActions::add(QAction *pAction, const QString &strId)
{
    ActionManager::registerAction(pAction, strId, m_pScope, false);
    m_lsRegistered << qMakePair(pAction, strId);
}

// Call it once between two runs of unregisterAll(): a single context name is remembered, and a
// second call would overwrite it.
void MUPanelActions::addListActions(const QString &strContext, QAction *pDelete, QAction *pSelectAll,
                                    QAction *pRename)
{
    m_strContext = strContext;
    ContextManager::registerContext(m_pScope, strContext, strContext);
    add(pDelete, QStringLiteral("Edit.Delete"));
    add(pSelectAll, QStringLiteral("Edit.Select_All"));
    add(pRename, QStringLiteral("Edit.Rename"));
    takeSharedKeys(m_pScope, {"Edit.Rename", "Edit.Delete"});
}

void MUPanelActions::unregisterAll()
{
    for (const auto &row : qAsConst(m_lsRegistered))
        ActionManager::unregisterAction(row.first, row.second);
    // Emptying the list and the context name makes a repeated run do nothing, as when the
    // destructor follows the panel's own call.
    m_lsRegistered.clear();
    if (!m_strContext.isEmpty())
        ContextManager::unregisterContext(m_pScope, m_strContext);
    m_strContext.clear();
}

void MUPanelActions::takeSharedKeys(QWidget *pWidget, std::initializer_list<const char *> lsIds)
{
    // An id with no shared action is skipped.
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

void MUPanelActions::addRenameAndDelete(QMenu *pMenu, QAction *pRename, QAction *pDelete)
{
    pMenu->addAction(menuAction("Edit.Rename", pRename));
    pMenu->addAction(menuAction("Edit.Delete", pDelete));
}

void MUPanelActions::takeAllItems(QListWidget *pList)
{
    {
        // Silent while rows go, so that no listener sees a half-emptied list. The blocker's scope
        // must close before the emit below, which it would swallow.
        const QSignalBlocker blocker(pList);
        // From the end, so that the rows still to be taken keep their numbers.
        for (int i = pList->count() - 1; i >= 0; --i)
            pList->takeItem(i);
    }
    emit pList->itemSelectionChanged();
}

void MUPanelActions::renameCurrentItem(QListWidget *pList)
{
    if (QListWidgetItem *pItem = pList->currentItem())
        pList->editItem(pItem);
}

QToolBar *MUPanelActions::newToolBar(QWidget *pParent)
{
    auto *pToolBar = new QToolBar(pParent);
    pToolBar->setObjectName(QStringLiteral("m_pToolBar"));
    pToolBar->setIconSize(QSize(16, 16));
    return pToolBar;
}

QToolBar *MUPanelActions::newListToolBar(QWidget *pPanel, QAction *pImport, QAction *pRemove, QAction *pExport)
{
    pImport->setIcon(formIcon(QStringLiteral("add"), IUi::ImageSize16, false));
    pRemove->setIcon(formIcon(QStringLiteral("delete"), IUi::ImageSize16, true));
    pExport->setIcon(formIcon(QStringLiteral("export_resource"), IUi::ImageSize16, true));
    QToolBar *pToolBar = newToolBar(pPanel);
    pToolBar->addAction(pImport);
    pToolBar->addAction(pRemove);
    pToolBar->addAction(pExport);
    return pToolBar;
}
