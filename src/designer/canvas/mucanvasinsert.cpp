// The canvas's Insert operations: the dialogs and the page calls around the
// commands that MUCanvasInsertion builds.
#include "canvas/mucanvas.h"

#include "canvas/muhtmlexposingcanvas.h"
#include "commands/canvas/mucanvasarrangement.h"
#include "commands/canvas/mucanvasinsertion.h"
#include "commands/mucommand.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "canvas/muaddiframedialog.h"
#include "model/io/mufilefailure.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/document/muscene.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"
#include "ui/mucopyprogressdialog.h"

#include <QFileInfo>

// Runs the canvas's insert, import, remove and arrange operations around commands built elsewhere.
// An insertion checks that the scene has a symbol, readies the page, asks the user where a dialog
// is needed, builds one command and submits it to the document. The four media and symbol entries
// share importFiles, and the arrange operations share arrangementOf, which gathers the canvas
// state they work from. A builder that returns null has nothing to submit, so each submission is
// guarded by that test.
void MUCanvas::readyPageForInsertion(bool bPauseFirst)
{
    // Both branches take the same three steps in opposite order. Only a symbol import pauses the
    // timeline first; text, widgets and media pause it last.
    if (bPauseFirst) {
        pauseTimeline();
        emit m_pExposingCanvas->changeStageView(MU::StageReset);
        emit m_pExposingCanvas->cancelBuildingItem();
    } else {
        emit m_pExposingCanvas->cancelBuildingItem();
        emit m_pExposingCanvas->changeStageView(MU::StageReset);
        pauseTimeline();
    }
}

void MUCanvas::addText()
{
    MUScene *pScene = getCurrentScene();
    // Tested before the page is touched, so a refused insertion leaves the view, the timeline and
    // the selection as they were.
    if (!MUCanvasInsertion::sceneSymbol(pScene))
        return;
    readyPageForInsertion(false);
    deselectAll();
    if (MUCommand *pCommand = MUCanvasInsertion::insertText(m_pDocument, pScene))
        m_pDocument->submitCommand(pCommand, false);
}

void MUCanvas::addHtmlWidget()
{
    MUScene *pScene = getCurrentScene();
    if (!MUCanvasInsertion::sceneSymbol(pScene))
        return;
    readyPageForInsertion(false);
    // The page has been readied by now, so cancelling the dialog leaves that in effect; the
    // selection is kept, as it is cleared only after the dialog is accepted.
    MUAddIframeDialog dialog(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog.setResourceManager(m_pDocument ? m_pDocument->getResourceManager() : nullptr);
    if (dialog.run() != QDialog::Accepted)
        return;
    MUCommand *pCommand =
        MUCanvasInsertion::insertHtmlWidget(m_pDocument, pScene, dialog.getWidth(), dialog.getHeight(),
                                            dialog.isResourceUrl(), dialog.getResource(), dialog.getUrl());
    // Follows the building of the command here, whereas addText clears the selection before
    // building.
    deselectAll();
    if (pCommand)
        m_pDocument->submitCommand(pCommand, false);
}

void MUCanvas::addImage()
{
    importFiles(MU::ElementImage);
}

void MUCanvas::addAudio()
{
    importFiles(MU::ElementAudio);
}

void MUCanvas::addVideo()
{
    importFiles(MU::ElementVideo);
}

void MUCanvas::addSymbol()
{
    importFiles(MU::ElementSymbol);
}

// The type arrives as an int and is cast back to MU::ElementType; it chooses the dialog's title
// and filter, the remembered folder and the importer. All chosen files go into a single command,
// so they are submitted together.
void MUCanvas::importFiles(int nType)
{
    const auto eType = static_cast<MU::ElementType>(nType);
    const bool bSymbol = eType == MU::ElementSymbol;
    MUScene *pScene = getCurrentScene();
    if (!MUCanvasInsertion::sceneSymbol(pScene) || !m_pDocument)
        return;
    readyPageForInsertion(bSymbol);

    MULocationManager *pLocations = MULocationManager::getInstance();
    const auto eLocation = static_cast<MULocationManager::DocumentLocationId>(MUCanvasInsertion::locationId(eType));
    const QString strStart = pLocations->getImportFolder(m_pDocument, eLocation);
    const QStringList lsFiles = IFileDialogProvider::instance()->getOpenFileNames(
        this, MUCanvasInsertion::title(eType), strStart,
        MUCanvasInsertion::fileFilter(eType));
    // An empty list means that no file was chosen; the remembered folder and the selection stay
    // unchanged.
    if (lsFiles.isEmpty())
        return;
    // The first file stands for the whole choice. Its folder is stored only when it differs from
    // the one the dialog opened in.
    const QString strFolder = QFileInfo(lsFiles.first()).absolutePath();
    if (strFolder != strStart)
        pLocations->setHistoryLocation(m_pDocument, eLocation, strFolder);

    MUCopyProgress progress;
    const qint64 nTotal = MUCanvasInsertion::totalSize(lsFiles);
    progress.open(tr("Importing resources..."), tr("Abort"), this, nTotal, lsFiles.size());
    deselectAll();
    // Holds a reference to progress, as does the byte callback below, so neither may be used once
    // this function has returned.
    const auto fnCancelled = [&progress]() { return progress.cancelled(); };
    // Only the symbol importer is given a callback for copied bytes, so it alone moves the
    // progress bar as it works. Both importers can ask whether the user has cancelled.
    const MUCanvasInsertion::Result result =
        bSymbol ? MUCanvasInsertion::importSymbolFiles(m_pDocument, pScene, lsFiles, fnCancelled,
                                                       [&progress](qint64 nBytes) { progress.addCopied(nBytes); })
                : MUCanvasInsertion::importMediaFiles(m_pDocument, pScene, eType, lsFiles, fnCancelled);
    MUCopyProgressDialog *pDialog = progress.dialog();
    // The media importer reports no bytes, so its bar is filled in one step here. The dialog
    // pointer may be null.
    if (pDialog && !bSymbol)
        pDialog->setValue(pDialog->maximum());
    // Closed before the command is submitted and failures are shown, so the progress window does
    // not stand beside the message.
    progress.close();
    // Does not depend on bCancelled: a command that comes back from a cancelled import is still
    // submitted.
    if (result.pCommand)
        m_pDocument->submitCommand(result.pCommand, false);
    // Five files chosen and four inserted gives 4 < 5, so the failures are reported. After a
    // cancel the shortfall is expected and nothing is shown.
    if (!result.bCancelled && result.nInserted < lsFiles.size())
        MUFileFailure::reportAll(MUCanvasInsertion::failureMessage(eType), result.lsFailures);
}

void MUCanvas::removeSelectedItems()
{
    if (MUCommand *pCommand = MUCanvasInsertion::removeSelected(m_pDocument))
        m_pDocument->submitCommand(pCommand, false);
}

// ---- arrangement ----

namespace {

// Reads the canvas afresh for each operation, so the focused item, the scene and the alignment and
// layout modes are those of the moment of the call. The context must be filled before
// MUCanvasArrangement is constructed from it.
MUCanvasArrangement arrangementOf(const MUCanvas *pCanvas)
{
    MUCanvasArrangement::Context context;
    context.pDocument = pCanvas->getDocument();
    context.pScene = pCanvas->getCurrentScene();
    context.nFocusedId = pCanvas->getFocusedItemId();
    context.bAlignToParent = pCanvas->IsAlignToContainer();
    context.bFluidLayout = pCanvas->IsFluidLayout();
    return MUCanvasArrangement(context);
}

} // namespace

void MUCanvas::setSelectedItemAlignment(int eAlign)
{
    if (MUCommand *pCommand = arrangementOf(this).alignment(static_cast<MU::Alignment>(eAlign)))
        m_pDocument->submitCommand(pCommand, false);
}

void MUCanvas::setSameSize(int eDim)
{
    if (MUCommand *pCommand = arrangementOf(this).sameSize(static_cast<MU::Dimension>(eDim)))
        m_pDocument->submitCommand(pCommand, false);
}

void MUCanvas::arrangeDisplayOrder(int eId)
{
    // Tested first because the command built below is submitted through the document.
    if (!m_pDocument)
        return;
    if (MUCommand *pCommand = arrangementOf(this).displayOrder(static_cast<MU::ReoderActionId>(eId)))
        m_pDocument->submitCommand(pCommand, false);
}

void MUCanvas::restoreOriginalSize()
{
    if (MUCommand *pCommand = arrangementOf(this).originalSize())
        m_pDocument->submitCommand(pCommand, false);
}
