#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

class QAction;
class QListWidget;
class QMenu;
class QToolBar;
class QWidget;

// A panel's own actions registered under the application's command ids
// ("Edit.Delete", …), so that the shared menu entries and keys reach the
// panel while it holds the focus; and what the item-list panels
// (functions, resources) do alike with their list.
class MUPanelActions
{
public:
    // pScope is the widget whose focus selects the registrations.
    explicit MUPanelActions(QWidget *pScope) : m_pScope(pScope) {}
    MUPanelActions(const MUPanelActions &) = delete;
    MUPanelActions &operator=(const MUPanelActions &) = delete;
    ~MUPanelActions() { unregisterAll(); }

    void add(QAction *pAction, const QString &strId);
    // Registers the list panel's context strContext and its Delete, Select
    // All and Rename; the rename and delete keys work inside the panel too.
    void addListActions(const QString &strContext, QAction *pDelete, QAction *pSelectAll, QAction *pRename);
    // Takes back every registration and the context (the panel calls it
    // where its teardown needs it; the destructor calls it otherwise).
    void unregisterAll();

    // The command's keys work inside pWidget too, as the main window's.
    static void takeSharedKeys(QWidget *pWidget, std::initializer_list<const char *> lsIds);
    // The command of pszId as a menu lists it; pOwn when there is no such command.
    static QAction *menuAction(const char *pszId, QAction *pOwn);
    // Ends a list's context menu with Rename and Delete as the main menu
    // lists them.
    static void addRenameAndDelete(QMenu *pMenu, QAction *pRename, QAction *pDelete);
    // Takes every item off the list without deleting it (the document maps
    // own the items); the selection's listeners hear of it once.
    static void takeAllItems(QListWidget *pList);
    // Opens the current item's name for editing in place.
    static void renameCurrentItem(QListWidget *pList);
    // A tool bar of small icons, named as the forms name theirs.
    static QToolBar *newToolBar(QWidget *pParent);
    // A list panel's tool bar, opened by its import, remove and export
    // actions, which get their icons here.
    static QToolBar *newListToolBar(QWidget *pPanel, QAction *pImport, QAction *pRemove, QAction *pExport);

private:
    QWidget *m_pScope = nullptr;
    QString m_strContext;
    QList<QPair<QAction *, QString>> m_lsRegistered;
};
