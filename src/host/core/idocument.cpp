/*
 * Keeps a document's undo stack and works out whether the document is modified from the stack,
 * changes outside it and an edit in progress. The setters compare isModified() before and after,
 * so that modifyChanged follows a real turn of the answer. Closing first finishes edits, then asks
 * about saving. Opening, saving and reverting have only minimal defaults here.
 */
#include "idocument.h"

#include "hostseams.h"

#include <QFileInfo>
#include <QUndoStack>

#include <utility>

IDocument::IDocument(QObject *parent) : QObject(parent), m_pUndoStack(new QUndoStack(this))
{
    // Undoing back to the clean state still reports modified while either of the other two reasons
    // holds.
    connect(m_pUndoStack, &QUndoStack::cleanChanged, this,
            [this](bool bClean) { emit modifyChanged(!bClean || m_bModifiedOutsideHistory || m_bEditInProgress); });
    connect(m_pUndoStack, &QUndoStack::indexChanged, this, &IDocument::undoStackChanged);
}

IDocument::~IDocument() = default;

void IDocument::setFileName(const QString &strFileName)
{
    m_strFileName = strFileName;
}

void IDocument::requestClosing(bool bCloseAll)
{
    // Set before the signal, so its handlers already see isClosing() as true.
    m_bClosing = true;
    emit closingRequested(bCloseAll);
}

bool IDocument::isModified() const
{
    return !m_pUndoStack->isClean() || m_bModifiedOutsideHistory || m_bEditInProgress;
}

void IDocument::setEditInProgress(bool bInProgress)
{
    if (bInProgress == m_bEditInProgress)
        return;
    const bool bWasModified = isModified();
    m_bEditInProgress = bInProgress;
    // Beginning an edit on a clean document emits true; on one with unsaved commands it emits
    // nothing.
    if (isModified() != bWasModified)
        emit modifyChanged(!bWasModified);
}

namespace {

IDocument::GroupFinisher &groupFinisher()
{
    static IDocument::GroupFinisher s_finisher;
    return s_finisher;
}

} // namespace

bool IDocument::finishEditingOf(const QList<IDocument *> &lsDocuments, Finish eHow)
{
    // Each document once, however often it is named (a project and its
    // preloader, which may be the same).
    QList<IDocument *> lsOnce;
    for (IDocument *pDocument : lsDocuments) {
        if (pDocument && !lsOnce.contains(pDocument))
            lsOnce << pDocument;
    }
    // With nothing but nulls in the list, the finisher is not called.
    if (lsOnce.isEmpty())
        return true;
    for (IDocument *pDocument : qAsConst(lsOnce))
        pDocument->stopForAct();
    const GroupFinisher &fnFinish = groupFinisher();
    return !fnFinish || fnFinish(lsOnce, eHow);
}

void IDocument::setGroupFinisher(GroupFinisher fnFinisher)
{
    groupFinisher() = std::move(fnFinisher);
}

void IDocument::stopForAct() {}

void IDocument::markModifiedOutsideHistory()
{
    const bool bWasModified = isModified();
    m_bModifiedOutsideHistory = true;
    if (!bWasModified)
        emit modifyChanged(true);
}

void IDocument::markSaved()
{
    const bool bWasModified = isModified();
    // Cleared before setClean(), because the cleanChanged handler reads this flag and would
    // otherwise still report the document as modified.
    m_bModifiedOutsideHistory = false;
    // A stack that turns clean reports it itself.
    const bool bStackClean = m_pUndoStack->isClean();
    m_pUndoStack->setClean();
    if (bWasModified && bStackClean && !isModified())
        emit modifyChanged(false);
}

void IDocument::submitCommand(QUndoCommand *pCommand)
{
    // The stack takes ownership of the command and runs its redo() at once.
    if (pCommand)
        m_pUndoStack->push(pCommand);
}

bool IDocument::openTempDocument(int, int, int, bool)
{
    m_bTempDocument = true;
    return true;
}

bool IDocument::open()
{
    return QFileInfo(m_strFileName).isFile();
}

bool IDocument::close()
{
    return finishEditingOf({this}) && closeFinished();
}

bool IDocument::closeFinished()
{
    return askToSaveBeforeClosing();
}

bool IDocument::askToSaveBeforeClosing()
{
    // A temporary document is asked about even when unmodified, so that answering No can reach
    // cleanTempDir().
    if (!isModified() && !isTempDocument())
        return true;
    {
        // Drops only the last suffix: "site.v2.abc" is shown as "site.v2".
        const QString strName = m_strFileName.isEmpty() ? tr("Untitled") : QFileInfo(m_strFileName).completeBaseName();
        const MUHostPrompt::Answer eAnswer =
            MUHostPrompt::ask(tr("Save changes made to \"%1\"?").arg(strName), MUHostPrompt::YesNoCancel);
        if (eAnswer == MUHostPrompt::Cancel)
            return false;
        if (eAnswer == MUHostPrompt::Yes) {
            // A temporary document may have no place of its own yet.
            const bool bSaved = needsPlace() ? saveAs() : save();
            // A failed or abandoned save stops the closing, so the changes stay in the open
            // document.
            if (!bSaved)
                return false;
        } else if (isTempDocument()) {
            cleanTempDir();
        }
    }
    return true;
}

bool IDocument::save()
{
    // With this default, answering Yes in askToSaveBeforeClosing() counts as a failed save and
    // keeps the document open.
    return false;
}

bool IDocument::save(const QString &)
{
    return false;
}

bool IDocument::saveAs()
{
    return false;
}

bool IDocument::revert()
{
    return true;
}

void IDocument::cleanTempDir() {}

bool IDocument::saveBackup()
{
    return false;
}
