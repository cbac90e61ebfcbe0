// The canvas's clipboard commands, paste and drop: the window side of what
// MUCanvasPaste builds (clipboard access, messages, progress, drag events).
#include "canvas/mucanvas.h"

#include "commands/canvas/mucanvasinsertion.h"
#include "commands/canvas/mucanvaspaste.h"
#include "commands/mucommand.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/io/mufilefailure.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"
#include "ui/mucopyprogressdialog.h"

#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

// May return null. canAcceptMimeData() and pasteMimeData() both check for that, so callers pass
// the result straight on.
const QMimeData *clipboardData()
{
    QClipboard *pClipboard = QGuiApplication::clipboard();
    return pClipboard ? pClipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

void inform(QWidget *pParent, const QString &strText)
{
    IMessageBox::information(pParent, QStringLiteral("Murel"), strText, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace

// A copy of the view's values at this moment, so the paste code can work out positions without
// reaching into the widget. Take a new one for each paste, since scrolling, zooming and resizing
// make it stale.
MUCanvasViewport MUCanvas::canvasViewport() const
{
    MUCanvasViewport viewport;
    viewport.ptSceneOffset = m_ptSceneOffset;
    viewport.ptScroll = m_ptScrollValue;
    viewport.dZoom = m_dZoomFactor;
    viewport.nWidth = width();
    viewport.nHeight = height();
    return viewport;
}

void MUCanvas::onCopy()
{
    if (m_bEditingText) {
        if (hooks().textCopy)
            hooks().textCopy(this);
        return;
    }
    MUClipBoard::getInstance()->copyElements(m_pDocument);
    // Set directly, without asking the clipboard again; the next updateActions() makes the full
    // check.
    m_pPasteAction->setEnabled(true);
    m_pPasteHereAction->setEnabled(m_pPasteAction->isEnabled());
    m_pPasteWithAnimationAction->setEnabled(m_pPasteAction->isEnabled());
    update();
}

void MUCanvas::copyEditedText(const QString &strHtml, const QString &strText)
{
    // Only while a text is edited, and only words: the page copies nothing
    // else.
    if (!m_bEditingText || strText.isEmpty())
        return;
    // The clipboard takes ownership of the data, so it is not deleted here. Both forms are set, so
    // that a target that takes no HTML still gets the words.
    auto *pData = new QMimeData;
    pData->setHtml(strHtml);
    pData->setText(strText);
    QGuiApplication::clipboard()->setMimeData(pData);
}

// The copy has to come first, since it reads the selection that the removal takes away. onCopy()
// picks text or elements by the same flag as the branch below.
void MUCanvas::onCut()
{
    onCopy();
    if (m_bEditingText) {
        if (hooks().textDelete)
            hooks().textDelete(this);
    } else {
        removeSelectedItems();
    }
}

void MUCanvas::onPaste()
{
    if (m_bEditingText) {
        if (hooks().textPaste)
            hooks().textPaste(this);
        return;
    }
    pasteMimeData(clipboardData(), false, false, QPoint());
}

// Uses the point where the menu was opened, as the cursor has since moved to the entry. The point
// is kept in global coordinates and turned into canvas ones here.
void MUCanvas::onPasteAtCursor()
{
    pasteMimeData(clipboardData(), false, true, mapFromGlobal(m_ptContextMenuPos));
}

void MUCanvas::onPasteWithAnimation()
{
    pasteMimeData(clipboardData(), true, false, QPoint());
}

void MUCanvas::onDelete()
{
    if (m_bEditingText) {
        if (hooks().textDelete)
            hooks().textDelete(this);
        return;
    }
    removeSelectedItems();
}

bool MUCanvas::canPaste() const
{
    return canAcceptMimeData(clipboardData());
}

void MUCanvas::pasteAnimations(const QJsonObject &joElement, MUElement *pElement, MUDocument *pDoc,
                               MUCommand *pCmd, bool bWithAnimation)
{
    MUCanvasPaste::pasteAnimations(joElement, pElement, pDoc, MUClipBoard::getInstance()->getClipboardSourceDocument(),
                                   pCmd, bWithAnimation);
}

// The common way in for the paste commands and the drop. Elements are tried first, then files,
// text and resource ids, and the first form found is the only one used. bWithAnimation matters for
// elements alone; the placement serves all forms.
void MUCanvas::pasteMimeData(const QMimeData *pData, bool bWithAnimation, bool bAtCursor, const QPoint &ptAt)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pData || !pScenes || !pScenes->getCurrentScene())
        return;
    MUCanvasPaste::Placement placement;
    placement.viewport = canvasViewport();
    placement.bAtCursor = bAtCursor;
    placement.ptCursor = ptAt;

    if (pData->hasFormat(QString::fromLatin1(MUClipBoard::kElementMimeType))) {
        MUClipBoard::ElementClip clip;
        if (!MUClipBoard::getInstance()->readElementPaste(pData, clip))
            return;
        // Handed to pasteElements() to wrap a copy of resources: the progress window lives just as
        // long as fnProcess() runs.
        const auto fnCopy = [this](qint64 nTotal, const std::function<void()> &fnProcess) {
            // The copy always runs to its end: neither Abort nor a close button.
            MUCopyProgress progress;
            progress.open(tr("Importing resources..."), QString(), this, nTotal, 0, false);
            fnProcess();
        };
        MUCanvasPaste::ElementPaste paste =
            MUCanvasPaste::pasteElements(m_pDocument, clip.jaEntries, clip.pSourceDocument, clip.pSourceScene,
                                         bWithAnimation, placement, fnCopy);
        // One message for each refused element, so three refusals show three boxes, before
        // anything is submitted.
        for (int i = 0; i < paste.nRefused; ++i)
            inform(this, MUCanvasPaste::refusedElementMessage());
        if (!paste.pCommand)
            return;
        // A command without actions is still owned here and is deleted, which keeps an empty step
        // out of the history.
        if (paste.pCommand->getActions().isEmpty()) {
            delete paste.pCommand;
            return;
        }
        MUCanvasPaste::submit(m_pDocument, paste);
        // Resources that failed do not hold back the paste: the elements are already in the
        // document when the message appears.
        if (paste.nFailedResources > 0)
            inform(this, MUCanvasPaste::failedResourcesMessage(paste.nFailedResources));
        return;
    }

    // Pasted elements bring their own deselection in their step.
    if (getCurrentScene())
        deselectAll();
    const QPointF ptDrop = MUCanvasPaste::dropPoint(placement);
    MUCommand *pCommand = nullptr;
    if (pData->hasUrls()) {
        QStringList lsPaths;
        // A URL that is not a local file adds an empty path instead of being left out, so the list
        // is empty only when there are no URLs at all.
        for (const QUrl &url : pData->urls())
            lsPaths << url.toLocalFile();
        if (lsPaths.isEmpty())
            return;
        MUCopyProgress progress;
        // Shown whatever the size, as long as any file qualifies.
        if (MUCanvasPaste::hasImportable(lsPaths))
            progress.open(tr("Importing resources..."), tr("Abort"), this, MUCanvasPaste::importSize(lsPaths),
                          lsPaths.size());
        // The last argument lets the import ask between its steps whether Abort was pressed. It
        // holds progress by reference, which is fine because progress outlives this call.
        const MUCanvasPaste::FilePaste paste = MUCanvasPaste::pasteFiles(
            m_pDocument, getCurrentScene(), lsPaths, ptDrop, [&progress] { return progress.cancelled(); });
        // Closed before the failures are reported, so the message does not appear alongside the
        // progress window.
        progress.close();
        // Files that failed are reported, yet the command for the others is still submitted below.
        if (paste.nFailed > 0)
            MUFileFailure::reportAll(MUCanvasPaste::failedFilesMessage(paste.nFailed), paste.lsFailures);
        pCommand = paste.pCommand;
    } else if (pData->hasText()) {
        pCommand = MUCanvasPaste::pasteText(m_pDocument, pData->text(), ptDrop);
    } else if (pData->hasFormat(QString::fromLatin1(MUClipBoard::kResourceMimeType))) {
        QList<int> lsIds;
        if (!MUClipBoard::readResourceIds(pData, lsIds))
            return;
        const MUCanvasPaste::ResourcePaste paste = MUCanvasPaste::pasteResourceIds(m_pDocument, lsIds, ptDrop);
        for (int i = 0; i < paste.nRefusedSymbols; ++i)
            inform(this, MUCanvasPaste::refusedSymbolMessage());
        pCommand = paste.pCommand;
    }
    // Files, text and resources all end here. A null command means nothing came of the data, and
    // the document stays as it was.
    if (pCommand)
        m_pDocument->submitCommand(pCommand, false);
}

// The decision for the whole drag: if the event is not accepted here, Qt sends this widget neither
// the moves nor the drop.
void MUCanvas::dragEnterEvent(QDragEnterEvent *pEvent)
{
    if (canAcceptMimeData(pEvent->mimeData()))
        pEvent->acceptProposedAction();
}

void MUCanvas::dragMoveEvent(QDragMoveEvent *pEvent)
{
    // The page never sees the drag; the canvas decides on entering.
    QWidget::dragMoveEvent(pEvent);
}

void MUCanvas::dragLeaveEvent(QDragLeaveEvent *pEvent)
{
    QWidget::dragLeaveEvent(pEvent);
}

// Pastes at the cursor's present position, without animations. The canvas then takes the focus,
// even if nothing was inserted, so that the keys go to it and not to where the drag began.
void MUCanvas::dropEvent(QDropEvent *pEvent)
{
    pasteMimeData(pEvent->mimeData(), false, true, mapFromGlobal(QCursor::pos()));
    setFocus(Qt::OtherFocusReason);
}
