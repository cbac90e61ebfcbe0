#pragma once

#include <QKeySequence>
#include <QMap>
#include <QPlainTextEdit>
#include <QVector>

#include <functional>

class MUCodeEdit;
class QAction;
class QMenu;

// The edit and editor-option actions the function editor and the resource
// editors both carry. Both number them alike, so one table serves both;
// an editor adds its own rows with ids outside these.
namespace MUCodeEditActions {

enum Id {
    Undo,
    Redo,
    Copy,
    Cut,
    Paste,
    Delete,
    SelectAll,
    LineNumber = 9,
    BracketMatching,
    CodeFolding,
    LineWrap,
    CodeSuggestion
};

struct Row {
    int nId;
    const char* pszText; // translated in the editor's own context
    const char* pszIcon;
    QKeySequence::StandardKey eKey;
    bool bCheckable;
};

// The shared actions, owned by pEdit, plus one per extra row. A shortcut
// shows in the tool tip.
QMap<int, QAction*> create(MUCodeEdit* pEdit, const char* pszContext, QVector<Row> const& extraRows = {});

// Wires every shared action but Cut, which each editor does its own way.
void connectShared(MUCodeEdit* pEdit, QMap<int, QAction*> const& actions);

// Checks the option actions as the editor's settings stand.
void updateSettings(MUCodeEdit const* pEdit, QMap<int, QAction*> const& actions);

// Appends the "Editor" options submenu, the clipboard actions and Select
// All, separated, to pMenu.
void addSharedMenuTail(QMenu* pMenu, const char* pszContext, QMap<int, QAction*> const& actions);

// Enables the edit actions as the document, the selection and the clipboard
// stand. bCanRemove: the selection may go (Cut, Delete); fnCanPaste judges
// the clipboard's text.
void updateEditState(MUCodeEdit* pEdit, QMap<int, QAction*> const& actions, bool bCanRemove,
                     std::function<bool(QString const&)> const& fnCanPaste);

// Runs the editor's slot whenever what the edit actions depend on changes.
template <class Edit>
void followEditState(Edit* pEdit, void (Edit::*slot)())
{
    QObject::connect(pEdit, &QPlainTextEdit::cursorPositionChanged, pEdit, slot);
    QObject::connect(pEdit, &QPlainTextEdit::copyAvailable, pEdit, slot);
    QObject::connect(pEdit, &QPlainTextEdit::modificationChanged, pEdit, slot);
    QObject::connect(pEdit, &QPlainTextEdit::undoAvailable, pEdit, slot);
    QObject::connect(pEdit, &QPlainTextEdit::redoAvailable, pEdit, slot);
    QObject::connect(pEdit, &QPlainTextEdit::textChanged, pEdit, slot);
}

} // namespace MUCodeEditActions
