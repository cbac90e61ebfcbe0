/*
 * Edits script, style-sheet and HTML texts in the tabs of a dialog. The base class loads a
 * resource, writes it back to its file and announces the change to the views; the subclasses for
 * the three kinds add a highlighter, an export filter and the restore panel. HTML saving builds on
 * the base save and then updates widgets, while the widget editor bypasses resources and submits
 * an undoable command on the element instead. The document's modified flag ties loading, editing
 * and saving together.
 */
#include "editors/muresourceeditor.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "editors/mucsshighlighter.h"
#include "editors/muhtmlsyntaxhighlighter.h"
#include "editors/muscripthighlighter.h"
#include "model/document/mudocument.h"
#include "model/elements/muhtmlwidget.h"
#include "model/io/mufilefailure.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>

#include <memory>

namespace {

bool isCodeResourceType(int nType)
{
    return nType == MUResource::ResourceJs || nType == MUResource::ResourceCss || nType == MUResource::ResourceHtml;
}

} // namespace

MUResourceEditor::MUResourceEditor(QWidget* parent)
    : MUActionCodeEdit(parent)
{
    createActions("MUResourceEditor");
    connect(m_mapActions[Cut], &QAction::triggered, this, &QPlainTextEdit::cut);
    updateSettingActions();

    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setObjectName(QStringLiteral("resourceContextMenu"));
    m_pContextMenu->addAction(m_mapActions[Undo]);
    m_pContextMenu->addAction(m_mapActions[Redo]);
    m_pContextMenu->addSeparator();
    addSharedMenuTail("MUResourceEditor");

    followEditState();
}

void MUResourceEditor::editResource(MUResource*& pResource)
{
    // A refused resource changes nothing: the earlier text and the earlier resource stay in place.
    if (!pResource || !isCodeResourceType(pResource->getType()))
        return;
    auto* pCode = dynamic_cast<MUOtherResource*>(pResource);
    if (!pCode)
        return;
    setPlainText(pCode->getContent());
    m_pResource = pResource;
}

bool MUResourceEditor::isContentChange()
{
    // The flag follows the undo history, so undoing back to the last saved state counts as
    // unchanged.
    return document()->isModified();
}

bool MUResourceEditor::saveChanges()
{
    // The cast also yields null when no resource has been set, so one test covers both cases.
    auto* pCode = dynamic_cast<MUOtherResource*>(m_pResource);
    if (!pCode)
        return false;
    // The text as its UTF-8 form stores it: up to the first NUL.
    QString strText = toPlainText();
    const int nNul = strText.indexOf(QChar(0));
    // For example, "ab", a NUL and "cd" are saved as "ab"; the editor itself keeps showing the
    // full text.
    if (nNul >= 0)
        strText.truncate(nNul);
    MUFileFailure failure;
    if (!pCode->setContent(strText, &failure)) {
        // The edits stay in the editor, marked as unsaved.
        failure.told(tr("Could not save the resource file.")).report();
        return false;
    }
    // Reached only once setContent has succeeded, so the flag never hides a failed write.
    document()->setModified(false);

    MUResourceManager* pManager = pCode->getResourceManager();
    MUDocument* pDocument = pManager ? pManager->getDocument() : nullptr;
    // A resource in use nowhere needs no announcement; the save still counts as done.
    if (pDocument && pCode->getUsageCount() > 0) {
        // Announced once, outside the undo history, so views reload it.
        MUCommand command(pDocument, QString(), nullptr, nullptr);
        auto* pAction = new MUCommandAction(MUCommandAction::ResourceFilesChanged, pDocument, 1, false);
        pAction->m_lsParams.append(new MUCmdParam(m_pResource, false));
        command.addAction(pAction);
        MUCommand::runOutsideHistory(command);
    }
    return true;
}

QString MUResourceEditor::getTitle()
{
    return m_pResource ? m_pResource->getName() : tr("Edit Resource");
}

QString MUResourceEditor::getName4Export()
{
    return m_pResource ? m_pResource->getFileName4Export() : QStringLiteral("untitled");
}

QString MUResourceEditor::getExtension4Export()
{
    return QString();
}

bool MUResourceEditor::showRestoreDefaultPanel()
{
    return false;
}

void MUResourceEditor::onRestoreDefault()
{
    if (!m_pResource || !isCodeResourceType(m_pResource->getType()))
        return;
    auto* pCode = dynamic_cast<MUOtherResource*>(m_pResource);
    if (!pCode)
        return;
    // A source that cannot be read in full must not stand in for the text.
    QString strText;
    MUFileFailure failure;
    // The text is read into a local first, so a failed read leaves the editor's text and history
    // untouched.
    if (!pCode->readOriginalContent(&strText, &failure)) {
        failure.told(tr("Could not read the original file.")).report();
        return;
    }
    replaceAllText(strText);
}

void MUResourceEditor::closeEditor(bool bSave)
{
    // The call is virtual, so a subclass's own way of saving runs here.
    if (bSave)
        saveChanges();
}

// Inserting over a full selection keeps the undo history, which setPlainText would throw away, and
// marks the document as modified so that the change can be saved.
void MUResourceEditor::replaceAllText(QString const& strText)
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::Document);
    cursor.insertText(strText);
    setTextCursor(cursor);
}

void MUResourceEditor::updateActions()
{
    updateEditState(true, [](QString const& strText) { return !strText.isEmpty(); });
}

// Decides for each position during the drag whether a drop is possible. In a text of three lines
// only the middle one accepts; with one or two lines each line is first or last, so nothing can be
// dropped at all.
void MUResourceEditor::dragMoveEvent(QDragMoveEvent* pEvent)
{
    const QMimeData* pData = pEvent->mimeData();
    if (!pData || !pData->hasText()) {
        pEvent->ignore();
        return;
    }
    const QTextCursor cursor = cursorForPosition(pEvent->posF().toPoint());
    if (cursor.isNull() || cursor.block() == document()->firstBlock() || cursor.block() == document()->lastBlock()) {
        pEvent->ignore();
        return;
    }
    MUCodeEdit::dragMoveEvent(pEvent);
}

// Kinds

MUJSEditor::MUJSEditor(QWidget* parent)
    : MUResourceEditor(parent)
{
    setHighlighter(new MUScriptHighlighter(document()));
}

QString MUJSEditor::getExtension4Export()
{
    return QStringLiteral("(*.js)");
}

bool MUJSEditor::showRestoreDefaultPanel()
{
    return true;
}

MUCSSEditor::MUCSSEditor(QWidget* parent)
    : MUResourceEditor(parent)
{
    setHighlighter(new MUCSSHighlighter(document()));
}

QString MUCSSEditor::getExtension4Export()
{
    return QStringLiteral("(*.css)");
}

bool MUCSSEditor::showRestoreDefaultPanel()
{
    return true;
}

MUHTMLEditor::MUHTMLEditor(QWidget* parent)
    : MUResourceEditor(parent)
{
    setHighlighter(new MUHtmlSyntaxHighlighter(document()));
}

QString MUHTMLEditor::getExtension4Export()
{
    return QStringLiteral("(*.html)");
}

bool MUHTMLEditor::showRestoreDefaultPanel()
{
    return true;
}

// The file is written first, because the widgets are then updated from the resource.
bool MUHTMLEditor::saveChanges()
{
    if (!MUResourceEditor::saveChanges())
        return false;
    // Not null here: the base save succeeds only with a resource set.
    MUResource* pResource = getCurrentResource();
    MUResourceManager* pManager = pResource->getResourceManager();
    // Without users or a manager there are no widgets to update, and the written file is all that
    // was asked for.
    if (pResource->getUsageCount() < 1 || !pManager)
        return true;
    MUDocument* pDocument = pManager->getDocument();
    MUSymbol* pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return false;
    MUCommand command(pDocument, QString(), nullptr, nullptr);
    // Actions are created for the current symbol only, so widgets in other symbols are not part of
    // this command.
    command.createActionsToUpdateHtmlWidgetFromResource(pSymbol, pResource);
    MUCommand::runOutsideHistory(command);
    return true;
}

MUHTMLWidgetEditor::MUHTMLWidgetEditor(MUDocument* pDocument, QWidget* parent)
    : MUHTMLEditor(parent)
    , m_pDocument(pDocument)
{
}

void MUHTMLWidgetEditor::setHtmlWidget(MUHTMLWidget* pWidget)
{
    // Null is ignored, and the widget set before stays the target of the next save.
    if (!pWidget)
        return;
    m_pWidget = pWidget;
    setPlainText(pWidget->getSrcHTML());
}

// Replaces the resource save of the base classes entirely. It compares texts instead of asking the
// modified flag, so typing a character and deleting it again submits no command.
bool MUHTMLWidgetEditor::saveChanges()
{
    if (!m_pWidget)
        return false;
    const QString strText = toPlainText();
    if (strText == m_pWidget->getSrcHTML())
        return false;
    // Without a document the edit has nowhere to go: it stays unsaved.
    if (!m_pDocument)
        return false;
    auto* pCommand = new MUCommand(m_pDocument, tr("Change HTML Widget Source"), nullptr, nullptr);
    auto* pAction = new MUElementCommandAction(MUElementCommandAction::ChangeHtmlWidgetHtml, m_pDocument, 2, false);
    pAction->m_lsParams.append(new MUCmdParam(static_cast<MUElement*>(m_pWidget), false));
    pAction->m_lsParams.append(new MUCmdParam(strText));
    pCommand->addAction(pAction);
    // Submitted to the document, unlike the resource saves above, which run outside the undo
    // history.
    m_pDocument->submitCommand(pCommand, false);
    document()->setModified(false);
    return true;
}

QString MUHTMLWidgetEditor::getTitle()
{
    return m_pWidget ? m_pWidget->getName() : tr("HTML Widget");
}

QString MUHTMLWidgetEditor::getName4Export()
{
    return m_pWidget ? m_pWidget->getName() + QStringLiteral(".html") : QStringLiteral("untitled");
}

bool MUHTMLWidgetEditor::showRestoreDefaultPanel()
{
    // The inherited restore reads a resource's original file, and setHtmlWidget sets no resource.
    return false;
}
