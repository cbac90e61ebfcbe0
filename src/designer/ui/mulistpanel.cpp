/*
 * Gives item-list panels their common edit actions and list handling. Registration and its undoing
 * are a pair: both need the same panel and context name, and the same MUPanelActions object, which
 * holds the actions in between.
 */
#include "ui/mulistpanel.h"

#include "core/contextmanager.h"
#include "ui/mupanelactions.h"

#include <QListWidget>
#include <QMenu>

namespace MUListPanel {

void registerEditActions(MUPanelActions &actions, QWidget *pPanel, const QString &strContext, QAction *pDelete,
                         QAction *pSelectAll, QAction *pRename)
{
    ContextManager::registerContext(pPanel, strContext, strContext);
    actions.add(pDelete, QStringLiteral("Edit.Delete"));
    actions.add(pSelectAll, QStringLiteral("Edit.Select_All"));
    actions.add(pRename, QStringLiteral("Edit.Rename"));
    MUPanelActions::takeSharedKeys(pPanel, {"Edit.Rename", "Edit.Delete"});
}

void unregisterEditActions(MUPanelActions &actions, QWidget *pPanel, const QString &strContext)
{
    actions.unregisterAll();
    ContextManager::unregisterContext(pPanel, strContext);
}

void addRenameAndDelete(QMenu *pMenu, QAction *pRename, QAction *pDelete)
{
    pMenu->addAction(MUPanelActions::menuAction("Edit.Rename", pRename));
    pMenu->addAction(MUPanelActions::menuAction("Edit.Delete", pDelete));
}

void takeAllItems(QListWidget *pList)
{
    {
        const QSignalBlocker blocker(pList);
        // Runs from the last row down, so taking one does not shift the rows still to come.
        for (int i = pList->count() - 1; i >= 0; --i)
            pList->takeItem(i);
    }
    // Sent by hand once the blocker's scope has ended, as a blocked list would emit nothing; an
    // empty list sends it too.
    emit pList->itemSelectionChanged();
}

void renameCurrentItem(QListWidget *pList)
{
    if (QListWidgetItem *pItem = pList->currentItem())
        pList->editItem(pItem);
}

} // namespace MUListPanel
