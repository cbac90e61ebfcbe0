#pragma once

#include <QString>

class MUPanelActions;
class QAction;
class QListWidget;
class QMenu;
class QWidget;

// What the item-list panels (functions, resources) do alike with their
// list: the edit actions they register, the close of their context menu,
// taking the items off the list and renaming in place.
namespace MUListPanel {

// Registers the panel's context strContext and the list's Delete, Select
// All and Rename under the shared command ids; the rename and delete keys
// work inside the panel too.
void registerEditActions(MUPanelActions &actions, QWidget *pPanel, const QString &strContext, QAction *pDelete,
                         QAction *pSelectAll, QAction *pRename);
// Takes back what registerEditActions registered, with any further actions.
void unregisterEditActions(MUPanelActions &actions, QWidget *pPanel, const QString &strContext);
// Ends a context menu with Rename and Delete as the main menu lists them.
void addRenameAndDelete(QMenu *pMenu, QAction *pRename, QAction *pDelete);
// Takes every item off the list without deleting it (the document maps
// own the items); the selection's listeners hear of it once.
void takeAllItems(QListWidget *pList);
// Opens the current item's name for editing in place.
void renameCurrentItem(QListWidget *pList);

} // namespace MUListPanel
