/*
 * Supplies the edit and option actions that several code editors share, and keeps them in step
 * with the editor. A subclass constructor calls createActions first, since the other helpers look
 * the actions up in m_mapActions, and it must set m_pContextMenu before addSharedMenuTail. After
 * followEditState, changes of cursor, selection, text or undo history reach the subclass's
 * updateActions, where updateEditState can do the common part. The option actions work in both
 * directions: triggering one calls a setter, and updateSettingActions copies the settings back
 * into the check marks.
 */
#include "editors/mucodeeditactions.h"

#include "ui/iui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace {

using Edit = MUActionCodeEdit;

// Actions are looked up by id later, so the order here does not set the menu order. A null icon or
// UnknownKey means the action gets none. QT_TRANSLATE_NOOP only marks the text for extraction; the
// lookup happens in createActions under the same context name, and the two must match for a
// translation to be found.
const Edit::ActionRow kSharedRows[] = {
    {Edit::Undo, QT_TRANSLATE_NOOP("MUCodeEditActions", "Undo"), "undo", QKeySequence::Undo, false},
    {Edit::Redo, QT_TRANSLATE_NOOP("MUCodeEditActions", "Redo"), "redo", QKeySequence::Redo, false},
    {Edit::Copy, QT_TRANSLATE_NOOP("MUCodeEditActions", "Copy"), "copy", QKeySequence::Copy, false},
    {Edit::Cut, QT_TRANSLATE_NOOP("MUCodeEditActions", "Cut"), "cut", QKeySequence::Cut, false},
    {Edit::Delete, QT_TRANSLATE_NOOP("MUCodeEditActions", "Delete"), "delete", QKeySequence::UnknownKey, false},
    {Edit::Paste, QT_TRANSLATE_NOOP("MUCodeEditActions", "Paste"), "paste", QKeySequence::Paste, false},
    {Edit::SelectAll, QT_TRANSLATE_NOOP("MUCodeEditActions", "Select All"), nullptr, QKeySequence::SelectAll, false},
    {Edit::LineNumber, QT_TRANSLATE_NOOP("MUCodeEditActions", "Line Number"), nullptr, QKeySequence::UnknownKey, true},
    {Edit::BracketMatching, QT_TRANSLATE_NOOP("MUCodeEditActions", "Bracket Matching"), nullptr,
     QKeySequence::UnknownKey, true},
    {Edit::CodeFolding, QT_TRANSLATE_NOOP("MUCodeEditActions", "Code Folding"), nullptr, QKeySequence::UnknownKey,
     true},
    {Edit::LineWrap, QT_TRANSLATE_NOOP("MUCodeEditActions", "Line Wrap"), nullptr, QKeySequence::UnknownKey, true},
    {Edit::CodeSuggestion, QT_TRANSLATE_NOOP("MUCodeEditActions", "Code Suggestion"), nullptr,
     QKeySequence::UnknownKey, true},
};

} // namespace

MUActionCodeEdit::MUActionCodeEdit(QWidget* parent)
    : MUCodeEdit(parent)
{
}

MUActionCodeEdit::~MUActionCodeEdit()
{
    // The base deletes the highlighter, which edits the document once more;
    // the action slots must not hear of it after the actions are gone.
    disconnect(this, nullptr, this, nullptr);
}

QAction* MUActionCodeEdit::getAction(ActionId eId) const
{
    // value() leaves the map untouched for a missing id. An inserted null entry would matter,
    // because updateSettingActions takes a non-empty map as the sign that the actions exist.
    return m_mapActions.value(eId, nullptr);
}

QAction* MUActionCodeEdit::createAction(QString const& strText, ActionRow const& row)
{
    auto* pAction = new QAction(strText, this);
    if (row.pszIcon)
        pAction->setIcon(IUi::getInstance()->getIcon(QString::fromLatin1(row.pszIcon), IUi::ImageSize16,
                                                     QStringLiteral(":/designer/images/")));
    if (row.eKey != QKeySequence::UnknownKey) {
        // A standard key can stand for several sequences on a platform; all of them are assigned,
        // but the tool tip names just the first, which is what shortcut() returns.
        pAction->setShortcuts(row.eKey);
        pAction->setToolTip(
            QStringLiteral("%1\t%2").arg(pAction->text(), pAction->shortcut().toString(QKeySequence::NativeText)));
    }
    pAction->setCheckable(row.bCheckable);
    return pAction;
}

void MUActionCodeEdit::createActions(const char* pszContext, QVector<ActionRow> const& extraRows)
{
    for (const ActionRow& row : kSharedRows)
        m_mapActions.insert(row.eId, createAction(QCoreApplication::translate("MUCodeEditActions", row.pszText), row));
    // An extra row that reuses a shared id replaces the map entry, and the connections below then
    // go to the replacement.
    for (const ActionRow& row : extraRows)
        m_mapActions.insert(row.eId, createAction(QCoreApplication::translate(pszContext, row.pszText), row));

    connect(m_mapActions[Undo], &QAction::triggered, this, &QPlainTextEdit::undo);
    connect(m_mapActions[Redo], &QAction::triggered, this, &QPlainTextEdit::redo);
    connect(m_mapActions[Copy], &QAction::triggered, this, &QPlainTextEdit::copy);
    connect(m_mapActions[Paste], &QAction::triggered, this, &QPlainTextEdit::paste);
    connect(m_mapActions[Delete], &QAction::triggered, this, [this] { removeSelectedText(); });
    connect(m_mapActions[SelectAll], &QAction::triggered, this, &QPlainTextEdit::selectAll);
    // triggered carries the new checked state, which becomes the setter's argument. setChecked
    // does not emit it, so updateSettingActions can set the marks without calling the setters
    // again.
    connect(m_mapActions[LineNumber], &QAction::triggered, this, &MUCodeEdit::setLineNumbersVisible);
    connect(m_mapActions[BracketMatching], &QAction::triggered, this, &MUCodeEdit::setBracketsMatchingEnabled);
    connect(m_mapActions[CodeFolding], &QAction::triggered, this, &MUCodeEdit::setCodeFoldingEnabled);
    connect(m_mapActions[LineWrap], &QAction::triggered, this, &MUCodeEdit::setTextWrapEnabled);
    connect(m_mapActions[CodeSuggestion], &QAction::triggered, this, &MUPlainTextEdit::setSuggestionEnabled);
}

void MUActionCodeEdit::addSharedMenuTail(const char* pszContext)
{
    // Undo and Redo are not part of this tail; a subclass that wants them in the menu adds them
    // itself, before this call if they are to come first.
    QMenu* pEditor = m_pContextMenu->addMenu(QCoreApplication::translate(pszContext, "Editor"));
    for (ActionId eId : {CodeSuggestion, LineNumber, CodeFolding, BracketMatching, LineWrap})
        pEditor->addAction(m_mapActions[eId]);
    m_pContextMenu->addSeparator();
    for (ActionId eId : {Cut, Copy, Paste, Delete})
        m_pContextMenu->addAction(m_mapActions[eId]);
    m_pContextMenu->addSeparator();
    m_pContextMenu->addAction(m_mapActions[SelectAll]);
}

void MUActionCodeEdit::followEditState()
{
    // One edit can emit several of these signals, so updateActions may run more than once per
    // change and should depend on the current state alone.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MUActionCodeEdit::updateActions);
    connect(this, &QPlainTextEdit::copyAvailable, this, &MUActionCodeEdit::updateActions);
    connect(this, &QPlainTextEdit::modificationChanged, this, &MUActionCodeEdit::updateActions);
    connect(this, &QPlainTextEdit::undoAvailable, this, &MUActionCodeEdit::updateActions);
    connect(this, &QPlainTextEdit::redoAvailable, this, &MUActionCodeEdit::updateActions);
    connect(this, &QPlainTextEdit::textChanged, this, &MUActionCodeEdit::updateActions);
}

void MUActionCodeEdit::updateEditState(bool bCanRemove, std::function<bool(QString const&)> const& fnCanPaste)
{
    m_mapActions[Undo]->setEnabled(document()->isUndoAvailable());
    m_mapActions[Redo]->setEnabled(document()->isRedoAvailable());
    const bool bSelection = textCursor().hasSelection();
    m_mapActions[Copy]->setEnabled(bSelection);
    // With text selected and bCanRemove false, Copy is enabled while Cut and Delete are not.
    m_mapActions[Cut]->setEnabled(bSelection && bCanRemove);
    m_mapActions[Delete]->setEnabled(bSelection && bCanRemove);
    const QMimeData* pClipboard = QApplication::clipboard()->mimeData();
    // fnCanPaste comes last so that it is asked only when the editor accepts pasting and the
    // clipboard holds text. It must hold a callable, as invoking an empty std::function throws.
    m_mapActions[Paste]->setEnabled(canPaste() && pClipboard && pClipboard->hasText()
                                    && fnCanPaste(pClipboard->text()));
}

void MUActionCodeEdit::updateSettingActions()
{
    // Before createActions has run, the lookups below would insert null pointers and dereference
    // them.
    if (m_mapActions.isEmpty())
        return;
    m_mapActions[LineNumber]->setChecked(isLineNumbersVisible());
    m_mapActions[BracketMatching]->setChecked(isBracketsMatchingEnabled());
    m_mapActions[CodeFolding]->setChecked(isCodeFoldingEnabled());
    m_mapActions[LineWrap]->setChecked(isTextWrapEnabled());
    m_mapActions[CodeSuggestion]->setChecked(isSuggestionEnabled());
}

void MUActionCodeEdit::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (isReadOnly()) {
        MUCodeEdit::contextMenuEvent(pEvent);
        return;
    }
    // Nothing in followEditState listens to the clipboard, so this call is what gives Paste its
    // current state as the menu opens.
    updateActions();
    m_pContextMenu->exec(pEvent->globalPos());
    pEvent->accept();
}

void MUActionCodeEdit::dropEvent(QDropEvent* pEvent)
{
    // Changed before the base handles the drop, because a drop that ends as a move makes the
    // drag's source text disappear.
    if (pEvent->dropAction() == Qt::MoveAction)
        pEvent->setDropAction(Qt::CopyAction);
    MUCodeEdit::dropEvent(pEvent);
}
