#include "editors/mucodeeditactions.h"

#include "editors/mucodeedit.h"
#include "ui/iui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>
#include <QVector>

namespace MUCodeEditActions {

namespace {

const Row kSharedRows[] = {
    {Undo, QT_TRANSLATE_NOOP("MUCodeEditActions", "Undo"), "undo", QKeySequence::Undo, false},
    {Redo, QT_TRANSLATE_NOOP("MUCodeEditActions", "Redo"), "redo", QKeySequence::Redo, false},
    {Copy, QT_TRANSLATE_NOOP("MUCodeEditActions", "Copy"), "copy", QKeySequence::Copy, false},
    {Cut, QT_TRANSLATE_NOOP("MUCodeEditActions", "Cut"), "cut", QKeySequence::Cut, false},
    {Delete, QT_TRANSLATE_NOOP("MUCodeEditActions", "Delete"), "delete", QKeySequence::UnknownKey, false},
    {Paste, QT_TRANSLATE_NOOP("MUCodeEditActions", "Paste"), "paste", QKeySequence::Paste, false},
    {SelectAll, QT_TRANSLATE_NOOP("MUCodeEditActions", "Select All"), nullptr, QKeySequence::SelectAll, false},
    {LineNumber, QT_TRANSLATE_NOOP("MUCodeEditActions", "Line Number"), nullptr, QKeySequence::UnknownKey, true},
    {BracketMatching, QT_TRANSLATE_NOOP("MUCodeEditActions", "Bracket Matching"), nullptr, QKeySequence::UnknownKey,
     true},
    {CodeFolding, QT_TRANSLATE_NOOP("MUCodeEditActions", "Code Folding"), nullptr, QKeySequence::UnknownKey, true},
    {LineWrap, QT_TRANSLATE_NOOP("MUCodeEditActions", "Line Wrap"), nullptr, QKeySequence::UnknownKey, true},
    {CodeSuggestion, QT_TRANSLATE_NOOP("MUCodeEditActions", "Code Suggestion"), nullptr, QKeySequence::UnknownKey,
     true},
};

QAction* createAction(MUCodeEdit* pEdit, QString const& strText, Row const& row)
{
    auto* pAction = new QAction(strText, pEdit);
    if (row.pszIcon)
        pAction->setIcon(IUi::getInstance()->getIcon(QString::fromLatin1(row.pszIcon), IUi::ImageSize16,
                                                     QStringLiteral(":/designer/images/")));
    if (row.eKey != QKeySequence::UnknownKey) {
        pAction->setShortcuts(row.eKey);
        pAction->setToolTip(
            QStringLiteral("%1\t%2").arg(pAction->text(), pAction->shortcut().toString(QKeySequence::NativeText)));
    }
    pAction->setCheckable(row.bCheckable);
    return pAction;
}

} // namespace

QMap<int, QAction*> create(MUCodeEdit* pEdit, const char* pszContext, QVector<Row> const& extraRows)
{
    QMap<int, QAction*> actions;
    for (const Row& row : kSharedRows)
        actions.insert(row.nId, createAction(pEdit, QCoreApplication::translate("MUCodeEditActions", row.pszText), row));
    for (const Row& row : extraRows)
        actions.insert(row.nId, createAction(pEdit, QCoreApplication::translate(pszContext, row.pszText), row));
    return actions;
}

void connectShared(MUCodeEdit* pEdit, QMap<int, QAction*> const& actions)
{
    QObject::connect(actions[Undo], &QAction::triggered, pEdit, &QPlainTextEdit::undo);
    QObject::connect(actions[Redo], &QAction::triggered, pEdit, &QPlainTextEdit::redo);
    QObject::connect(actions[Copy], &QAction::triggered, pEdit, &QPlainTextEdit::copy);
    QObject::connect(actions[Paste], &QAction::triggered, pEdit, &QPlainTextEdit::paste);
    QObject::connect(actions[Delete], &QAction::triggered, pEdit, [pEdit] { pEdit->removeSelectedText(); });
    QObject::connect(actions[SelectAll], &QAction::triggered, pEdit, &QPlainTextEdit::selectAll);
    QObject::connect(actions[LineNumber], &QAction::triggered, pEdit, &MUCodeEdit::setLineNumbersVisible);
    QObject::connect(actions[BracketMatching], &QAction::triggered, pEdit, &MUCodeEdit::setBracketsMatchingEnabled);
    QObject::connect(actions[CodeFolding], &QAction::triggered, pEdit, &MUCodeEdit::setCodeFoldingEnabled);
    QObject::connect(actions[LineWrap], &QAction::triggered, pEdit, &MUCodeEdit::setTextWrapEnabled);
    QObject::connect(actions[CodeSuggestion], &QAction::triggered, pEdit, &MUPlainTextEdit::setSuggestionEnabled);
}

void updateSettings(MUCodeEdit const* pEdit, QMap<int, QAction*> const& actions)
{
    if (actions.isEmpty())
        return;
    actions[LineNumber]->setChecked(pEdit->isLineNumbersVisible());
    actions[BracketMatching]->setChecked(pEdit->isBracketsMatchingEnabled());
    actions[CodeFolding]->setChecked(pEdit->isCodeFoldingEnabled());
    actions[LineWrap]->setChecked(pEdit->isTextWrapEnabled());
    actions[CodeSuggestion]->setChecked(pEdit->isSuggestionEnabled());
}

void addSharedMenuTail(QMenu* pMenu, const char* pszContext, QMap<int, QAction*> const& actions)
{
    QMenu* pEditor = pMenu->addMenu(QCoreApplication::translate(pszContext, "Editor"));
    for (Id eId : {CodeSuggestion, LineNumber, CodeFolding, BracketMatching, LineWrap})
        pEditor->addAction(actions[eId]);
    pMenu->addSeparator();
    for (Id eId : {Cut, Copy, Paste, Delete})
        pMenu->addAction(actions[eId]);
    pMenu->addSeparator();
    pMenu->addAction(actions[SelectAll]);
}

void updateEditState(MUCodeEdit* pEdit, QMap<int, QAction*> const& actions, bool bCanRemove,
                     std::function<bool(QString const&)> const& fnCanPaste)
{
    actions[Undo]->setEnabled(pEdit->document()->isUndoAvailable());
    actions[Redo]->setEnabled(pEdit->document()->isRedoAvailable());
    const bool bSelection = pEdit->textCursor().hasSelection();
    actions[Copy]->setEnabled(bSelection);
    actions[Cut]->setEnabled(bSelection && bCanRemove);
    actions[Delete]->setEnabled(bSelection && bCanRemove);
    const QMimeData* pClipboard = QApplication::clipboard()->mimeData();
    actions[Paste]->setEnabled(pEdit->canPaste() && pClipboard && pClipboard->hasText()
                               && fnCanPaste(pClipboard->text()));
}

} // namespace MUCodeEditActions
