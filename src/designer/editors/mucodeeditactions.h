#pragma once

#include "editors/mucodeedit.h"

#include <QKeySequence>
#include <QMap>
#include <QVector>

#include <functional>

class QAction;
class QMenu;

// A code editor with edit and editor-option actions and a context menu of
// its own: the base of the function editor and the resource editors, which
// number their actions alike so that one table serves both. A subclass
// makes the actions and the menu in its constructor with the helpers below
// and enables the edit actions in updateActions.
class MUActionCodeEdit : public MUCodeEdit
{
    Q_OBJECT
public:
    // EditName and ClearContent are the function editor's own; the
    // resource editors have no action for them.
    enum ActionId {
        Undo,
        Redo,
        Copy,
        Cut,
        Paste,
        Delete,
        SelectAll,
        EditName,
        ClearContent,
        LineNumber,
        BracketMatching,
        CodeFolding,
        LineWrap,
        CodeSuggestion
    };
    Q_ENUM(ActionId)

    // An action of an editor's own, beside the shared ones.
    struct ActionRow {
        ActionId eId;
        const char* pszText; // translated in the editor's own context
        const char* pszIcon;
        QKeySequence::StandardKey eKey;
        bool bCheckable;
    };

    explicit MUActionCodeEdit(QWidget* parent = nullptr);
    ~MUActionCodeEdit() override;

    // Null for an id the editor has no action for.
    QAction* getAction(ActionId eId) const;
    QMenu* getContextMenu() const { return m_pContextMenu; }

protected:
    // Makes the shared actions and one per extra row, owned by the editor,
    // and wires every shared one but Cut, which each editor does its own
    // way. A shortcut shows in the tool tip.
    void createActions(const char* pszContext, QVector<ActionRow> const& extraRows = {});
    // Appends the "Editor" options submenu, the clipboard actions and Select
    // All, separated, to the context menu.
    void addSharedMenuTail(const char* pszContext);
    // Runs updateActions whenever what the edit actions depend on changes;
    // called once the actions are made.
    void followEditState();
    // Enables the edit actions as the document, the selection and the
    // clipboard stand. bCanRemove: the selection may go (Cut, Delete);
    // fnCanPaste judges the clipboard's text.
    void updateEditState(bool bCanRemove, std::function<bool(QString const&)> const& fnCanPaste);

    virtual void updateActions() = 0;
    // Checks the option actions as the editor's settings stand.
    void updateSettingActions() override;
    // Shows the editor's own menu, its actions brought up to date first; a
    // read-only editor shows the plain one.
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    // A dragged piece of text is copied, never moved out of its place.
    void dropEvent(QDropEvent* pEvent) override;

    QMap<int, QAction*> m_mapActions;
    QMenu* m_pContextMenu = nullptr;

private:
    QAction* createAction(QString const& strText, ActionRow const& row);
};
