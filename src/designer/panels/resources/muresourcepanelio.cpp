// Importing files into the project and exporting resources to files.
#include "panels/resources/muresourcepanel.h"

#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muresourcetransfer.h"
#include "commands/muwebfontactions.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/document/musymbolexport.h"
#include "model/resources/mediaresource.h"
#include "model/io/mufilefailure.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mulongtask.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "panels/resources/muresourceimportrow.h"
#include "ui/imessagebox.h"
#include "ui/mucopyprogressdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

using Loc = MULocationManager;

// Looked up by the value of nType in onAddFromFile, so the order of the rows is free, unlike
// kExportRows. The row with -1 serves the panel when no single type is filtered. Fonts and misc
// files have no row, and for them onAddFromFile opens no dialog.
const MUResourceImportRow kImportRows[] = {
    {-1, Loc::ImportFileLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import Resource")},
    {MUResource::ResourceImage, Loc::ImportImageLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import Image")},
    {MUResource::ResourceAudio, Loc::ImportAudioLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import Audio")},
    {MUResource::ResourceVideo, Loc::ImportVideoLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import Video")},
    {MUResource::ResourceSymbol, Loc::ImportSymbolLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import Symbol")},
    {MUResource::ResourceJs, Loc::ImportScriptLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import JS")},
    {MUResource::ResourceCss, Loc::ImportStyleSheetLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import CSS")},
    {MUResource::ResourceHtml, Loc::ImportHtmlLocation, QT_TRANSLATE_NOOP("MUResourcePanel", "Import HTML")},
};

// The texts are untranslated source strings marked for the MUResourcePanel context; they go
// through tr() where they are shown, so a language set later than static initialization still
// applies.
struct ExportRow {
    const char *pszFileType;
    // Key under which the location manager remembers the last export folder for this type, per
    // document.
    Loc::DocumentLocationId eLocation;
    const char *pszFolderTitle; // null: no folder dialog of its own
};

// Indexed by resource type.
const ExportRow kExportRows[] = {
    {QT_TRANSLATE_NOOP("MUResourcePanel", "Image File"), Loc::ExportImageLocation,
     QT_TRANSLATE_NOOP("MUResourcePanel", "Export Image")},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "Audio File"), Loc::ExportAudioLocation,
     QT_TRANSLATE_NOOP("MUResourcePanel", "Export Audio")},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "Video File"), Loc::ExportVideoLocation,
     QT_TRANSLATE_NOOP("MUResourcePanel", "Export Video")},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "Symbol File"), Loc::ExportSymbolLocation,
     QT_TRANSLATE_NOOP("MUResourcePanel", "Export Symbol")},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "Font File"), Loc::ExportFontLocation,
     QT_TRANSLATE_NOOP("MUResourcePanel", "Export Font")},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "JavaScript File"), Loc::ExportScriptLocation, nullptr},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "CSS File"), Loc::ExportStyleSheetLocation, nullptr},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "HTML File"), Loc::ExportHtmlLocation, nullptr},
    {QT_TRANSLATE_NOOP("MUResourcePanel", "Misc File"), Loc::ExportOtherLocation, nullptr},
};

// The range check guards the array index: null counts as type -1 and gives null, as does a type
// past ResourceMisc. A new resource type needs its row at the matching position in kExportRows, or
// later types pick up their neighbour's texts and folder.
const ExportRow *exportRow(MUResource *pResource)
{
    const int nType = pResource ? int(pResource->getType()) : -1;
    return nType >= 0 && nType <= MUResource::ResourceMisc ? &kExportRows[nType] : nullptr;
}

// Dereferences its argument, so callers pass a resource they know is not null. These two types
// take their files from MediaResource::getFileNames, which can list more than one.
bool isMedia(MUResource *pResource)
{
    return pResource->getType() == MUResource::ResourceAudio || pResource->getType() == MUResource::ResourceVideo;
}

} // namespace

// Routes by the current type filter: no filter, JS and CSS offer the import menu, fonts open the
// font dialog, and the other types go straight to the file dialog.
void MUResourcePanel::onAdd()
{
    pauseDocument();
    switch (m_nResourceType) {
    case -1:
    case MUResource::ResourceJs:
    case MUResource::ResourceCss: {
        // A button's pos() is relative to the toolbar, so it is the toolbar that maps it to the
        // screen. Adding the button's height makes the menu drop from its lower left corner;
        // without a button widget the position stays (0, 0).
        QPoint pos;
        if (QWidget *pButton = m_pToolBar->widgetForAction(m_pActImport))
            pos = m_pToolBar->mapToGlobal(pButton->pos() + QPoint(0, pButton->height()));
        m_pImportMenu->popup(pos);
        break;
    }
    case MUResource::ResourceFont: {
        MUDocument *pDocument = document();
        if (!pDocument)
            break;
        MUAddGoogleFontDialog dialog(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
        dialog.setDocument(pDocument);
        if (dialog.exec() != QDialog::Accepted)
            break;
        // Built only after the dialog was accepted, so a cancelled dialog leaves no command
        // behind. All the font actions go into this one command and are therefore undone together,
        // and submitUnlessEmpty keeps a choice that changes nothing from being submitted.
        auto *pCommand = new MUCommand(pDocument, tr("Change Font Resources"), nullptr, nullptr);
        for (MUCommandAction *pAction : MUWebFontActions::addDownloadedFonts(pDocument))
            pCommand->addAction(pAction);
        MUCommand::submitUnlessEmpty(pDocument, pCommand);
        break;
    }
    default:
        onAddFromFile();
        break;
    }
}

// Pauses the document itself because it is also a slot of its own; coming through onAdd, the pause
// is simply asked for twice.
void MUResourcePanel::onAddFromFile()
{
    pauseDocument();
    MUDocument *pDocument = document();
    const MUResourceImportRow *pRow = nullptr;
    for (const MUResourceImportRow &row : kImportRows) {
        if (row.nType == m_nResourceType)
            pRow = &row;
    }
    QStringList lsFiles;
    if (pRow) {
        QString strFilter;
        // Without a type filter the dialog offers "All Files" first, which makes it the
        // preselected entry, followed by one filter for each importable type. With a type set,
        // only that type's filter is offered.
        if (pRow->nType == -1) {
            QStringList lsFilters;
            for (MUResource::ResourceType eType :
                 {MUResource::ResourceImage, MUResource::ResourceAudio, MUResource::ResourceVideo,
                  MUResource::ResourceJs, MUResource::ResourceCss, MUResource::ResourceHtml,
                  MUResource::ResourceSymbol})
                lsFilters << MUResource::getExtensionFilterString(eType);
            strFilter = QStringLiteral("All Files (*.*);;") + lsFilters.join(QStringLiteral(";;"));
        } else {
            strFilter = MUResource::getExtensionFilterString(MUResource::ResourceType(pRow->nType));
        }
        MULocationManager *pLocations = MULocationManager::getInstance();
        // Until the author imported from somewhere for this project, the
        // dialog opens where the project lies, not in a general folder.
        const QString strStart = pLocations->getImportFolder(pDocument, pRow->eLocation);
        lsFiles = IFileDialogProvider::instance()->getOpenFileNames(this, tr(pRow->pszTitle), strStart, strFilter);
        if (!lsFiles.isEmpty()) {
            // A file dialog picks from one folder, so the first file stands for all. The folder is
            // stored only when it differs from the suggested one: accepting the suggestion records
            // nothing, and the default can still follow the project.
            const QString strFolder = QFileInfo(lsFiles.first()).absolutePath();
            if (strFolder != strStart)
                pLocations->setHistoryLocation(pDocument, pRow->eLocation, strFolder);
        }
    }
    // A cancelled dialog or a type without a row arrives here as an empty list, which the import
    // ignores.
    importResourcesFromFiles(lsFiles);
}

void MUResourcePanel::importResourcesFromFiles(const QStringList &lsFiles)
{
    MUDocument *pDocument = document();
    if (!pDocument || lsFiles.isEmpty())
        return;
    // Preparing the batch comes first, since the progress dialog needs the total bytes and the
    // number of resources when it opens.
    MUResourceTransfer::ImportBatch batch;
    MUResourceTransfer::prepareImport(lsFiles, batch);

    MUCopyProgress progress;
    progress.open(tr("Importing resources..."), tr("Abort"), this, batch.nTotalBytes, batch.mapResources.size(), true,
                  MUCopyProgress::ShowFrom::Minimum);
    // Both callbacks hold progress by reference and are meant for the duration of this call only.
    // The first lets the user's abort reach the import, the second moves the bar by the bytes
    // copied.
    MUCommand *pCommand = MUResourceTransfer::runImport(
        pDocument, batch, [&progress]() { return progress.cancelled(); },
        [&progress](qint64 nBytes) { progress.addCopied(nBytes); });
    // Closed before the command is submitted and before failures are reported, so the progress
    // dialog does not stand over the message box.
    progress.close();

    // A null command means there is nothing to add to the document. Otherwise the old selection is
    // dropped before the submit, so that the arriving resources, which the panel selects, do not
    // join it.
    if (pCommand) {
        m_pListViewResource->clearSelection();
        pDocument->submitCommand(pCommand, false);
    }
    // Independent of the command: when some files of a batch fail, the others are still submitted
    // and the failed ones are listed here.
    if (!batch.lsFailed.isEmpty())
        MUFileFailure::reportAll(
            tr("Could not import %1 file(s).\nFile format may not be supported.").arg(batch.lsFailed.size()),
            batch.lsFailed);
}

// Accepts a null symbol, so callers can pass the result of getSymbolForResource unchecked; they
// get false and treat it as a failed export.
bool MUResourcePanel::exportSymbolToFile(MUSymbol *pSymbol, const QString &strPath)
{
    MUDocument *pDocument = document();
    if (!pDocument || !pSymbol)
        return false;
    return exportSymbolToPackage(pSymbol, pDocument, strPath);
}

void MUResourcePanel::onExport()
{
    pauseDocument();
    const QList<MUResource *> lsSelected = selectedResources();
    if (lsSelected.size() == 1) {
        MUResource *pResource = lsSelected.first();
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        // One output file gets a save dialog where it can be named; several need a folder. An
        // image, or audio with one file, goes to exportResource, while audio with both an mp3 and
        // an ogg goes to exportResources.
        if (!isMedia(pResource) || (pMedia && pMedia->getFileNames().size() == 1))
            exportResource();
        else
            exportResources();
        return;
    }
    exportResources();
}

// Works on the first selected resource and asks for a full file path. An empty selection, no
// document or a type without an export row ends it silently.
void MUResourcePanel::exportResource()
{
    const QList<MUResource *> lsSelected = selectedResources();
    MUDocument *pDocument = document();
    if (lsSelected.isEmpty() || !pDocument)
        return;
    MUResource *pResource = lsSelected.first();
    const ExportRow *pRow = exportRow(pResource);
    if (!pRow)
        return;
    MUResourceManager *pManager = pDocument->getResourceManager();
    QString strSuffix;
    // Media take the suffix from their first file name, other resources from their own file name.
    // In lower case it forms the dialog's filter: "Song.MP3" gives "Audio File(*.mp3)".
    if (auto *pMedia = dynamic_cast<MediaResource *>(pResource); pMedia && isMedia(pResource)) {
        const QStringList lsFiles = pMedia->getFileNames();
        strSuffix = lsFiles.isEmpty() ? QString() : QFileInfo(lsFiles.first()).suffix();
    } else {
        strSuffix = QFileInfo(pResource->getFileName()).suffix();
    }
    strSuffix = strSuffix.toLower();
    const QString strFilter = tr(pRow->pszFileType) + QStringLiteral("(*.%1)").arg(strSuffix);
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strStart = pLocations->getHistoryLocation(pDocument, pRow->eLocation);
    const QString strPath =
        IFileDialogProvider::instance()->getSaveFileName(this, tr("Export Resource"), strStart, strFilter);
    if (strPath.isEmpty())
        return;
    pLocations->setHistoryLocation(pDocument, pRow->eLocation, QFileInfo(strPath).absolutePath());

    bool bOk = false;
    // Set only in the branch with a progress dialog, and read before that dialog closes. A
    // cancelled export then ends without a message, whereas a failed symbol export is reported.
    bool bCancelled = false;
    // A symbol's package tells its own reason.
    MUFileFailure failure{QString(), strPath, QString()};
    if (pResource->getType() == MUResource::ResourceSymbol) {
        bOk = exportSymbolToFile(pManager->getSymbolForResource(pResource), strPath);
    } else {
        const qint64 nSize = pManager->getDataSize(pResource, false);
        MUCopyProgress progress;
        progress.open(tr("Exporting resource..."), tr("Abort"), ICore::getMainWindow(), nSize, 1, false);
        bOk = pManager->saveResourceAsFile(pResource, strPath, QString(), &failure);
        bCancelled = progress.cancelled();
        progress.close();
    }
    if (bOk) {
        const QMessageBox::StandardButton eAnswer = IMessageBox::question(
            this, tr("Export Resource"), tr("Exported successfully.\nDo you want to open the containing folder?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (eAnswer == QMessageBox::Yes)
            MUDesktop::openUrl(QUrl::fromLocalFile(QFileInfo(strPath).absolutePath()));
    } else if (!bCancelled) {
        failure.told(tr("Error while exporting resource file.")).report();
    }
}

// Exports the selection into one folder, which the user picks once; the file names come from the
// export pairs.
void MUResourcePanel::exportResources()
{
    MUDocument *pDocument = document();
    const QList<MUResource *> lsSelected = selectedResources();
    if (!pDocument || lsSelected.isEmpty())
        return;
    MUResourceManager *pManager = pDocument->getResourceManager();
    qint64 nTotal = 0;
    bool bMixed = false;
    const MUResource::ResourceType eFirst = lsSelected.first()->getType();
    for (MUResource *pResource : lsSelected) {
        nTotal += pManager->getDataSize(pResource, true);
        bMixed = bMixed || pResource->getType() != eFirst;
    }
    const QList<MUResourceTransfer::ExportPair> lsPairs = MUResourceTransfer::exportPairs(lsSelected);

    // Scripts, style sheets, pages and other files have no folder dialog of
    // their own: they share the one of mixed exports.
    const ExportRow *pRow = exportRow(lsSelected.first());
    // Two images use the "Export Image" title and the image folder. An image with an audio file,
    // or two style sheets, whose row has no folder title, use the common title and folder.
    const bool bOwnDialog = !bMixed && pRow && pRow->pszFolderTitle;
    const Loc::DocumentLocationId eLocation = bOwnDialog ? pRow->eLocation : Loc::ExportResourcesLocation;
    const QString strTitle = bOwnDialog ? tr(pRow->pszFolderTitle) : tr("Export Resources");
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strStart = pLocations->getHistoryLocation(pDocument, eLocation);
    const QString strFolder = IFileDialogProvider::instance()->getExistingDirectory(this, strTitle, strStart);
    if (strFolder.isEmpty())
        return;
    pLocations->setHistoryLocation(pDocument, eLocation, strFolder);

    MUCopyProgress progress;
    // The count is that of the pairs, not of the selected resources, because the loop below writes
    // one file per pair.
    progress.open(tr("Exporting resources..."), tr("Abort"), ICore::getMainWindow(), nTotal, lsPairs.size());
    int nDone = 0;
    QList<MUFileFailure> lsFailures;
    bool bYesToAll = false, bNoToAll = false;
    for (const MUResourceTransfer::ExportPair &pair : lsPairs) {
        // Checked before each file, so an abort takes effect between files. Files already written
        // stay in the folder, and no closing question follows.
        if (progress.cancelled())
            return;
        // A name that would leave the folder is not written.
        const QString strTarget = MUResourceTransfer::exportTarget(strFolder, pair.strName);
        // Skipped without entering the failures; it only shows as a gap between the two numbers of
        // the final message.
        if (strTarget.isEmpty())
            continue;
        if (QFileInfo::exists(strTarget)) {
            if (bNoToAll)
                continue;
            if (!bYesToAll) {
                const QMessageBox::StandardButton eAnswer = IMessageBox::question(
                    this, tr("Murel"), tr("The file [%1] already exists. Do you want to overwrite?").arg(strTarget),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
                    QMessageBox::Yes);
                // The "to all" answers are kept for the remaining files, and they also decide this
                // one: YesToAll falls through to the writing, NoToAll skips it like a plain No.
                if (eAnswer == QMessageBox::YesToAll)
                    bYesToAll = true;
                else if (eAnswer == QMessageBox::NoToAll)
                    bNoToAll = true;
                if (eAnswer == QMessageBox::No || eAnswer == QMessageBox::NoToAll)
                    continue;
            }
        }
        MUFileFailure failure{QString(), strTarget, QString()};
        if (pair.pResource->getType() == MUResource::ResourceSymbol) {
            if (exportSymbolToFile(pManager->getSymbolForResource(pair.pResource), strTarget)) {
                ++nDone;
                // A package's size is known only once it is written, so the bar is advanced
                // afterwards by the size of the finished file.
                progress.addCopied(MULongTask::units(QFileInfo(strTarget).size(), 1));
            } else {
                lsFailures << failure;
            }
        } else if (pManager->saveResourceAsFile(pair.pResource, strTarget, QString(), &failure)) {
            ++nDone;
        } else {
            lsFailures << failure;
        }
    }
    const bool bCancelled = progress.cancelled();
    progress.close();
    if (bCancelled)
        return;
    // The total includes skipped and failed files: of 5 pairs with one kept by No and one failed,
    // it says 3/5. Only the failed one appears in the details.
    const QMessageBox::StandardButton eAnswer = IMessageBox::question(
        this, tr("Export Resource"),
        tr("Exported %1/%2 successfully.\nDo you want to open the containing folder?").arg(nDone).arg(lsPairs.size()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, MUFileFailure::detailsOf(lsFailures));
    if (eAnswer == QMessageBox::Yes)
        MUDesktop::openUrl(QUrl::fromLocalFile(QDir(strFolder).absolutePath()));
}
