// The media group panel's edits: add or replace a format's file, remove a
// format, preview and export one.
#include "panels/media/mumediagrouppanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/hostseams.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/io/mufilefailure.h"
#include "model/resources/muresourcemanager.h"
#include "panels/media/mumediainfogetter.h"
#include "panels/resources/muvideoviewdialog.h"
#include "ui/imessagebox.h"
#include "ui/mucopyprogressdialog.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QUrl>
#include <QUuid>

namespace {

// Relies on the enumerators from FormatMp4 to FormatOgv, and from FormatMp3 to FormatOga, being
// unbroken runs of one kind each. A value outside both runs fits neither kind, and a new format
// placed outside its run would be refused by onAdd().
bool formatFitsKind(int nFormat, bool bVideo)
{
    return bVideo ? (nFormat >= MediaResource::FormatMp4 && nFormat <= MediaResource::FormatOgv)
                  : (nFormat >= MediaResource::FormatMp3 && nFormat <= MediaResource::FormatOga);
}

} // namespace

void MUMediaGroupPanel::contextMenuEvent(QContextMenuEvent *pEvent)
{
    m_pContextMenu->exec(pEvent->globalPos());
}

// Remove needs at least two rows, so the last file of a group cannot be removed from here: with
// one row it is off, with two it is on as soon as one is current. The edits call this themselves,
// because the row count can change while the current item stays the same.
void MUMediaGroupPanel::updateAction()
{
    const bool bCurrent = m_pListView->currentItem() != nullptr;
    m_pActRemove->setEnabled(bCurrent && m_pListView->count() >= 2);
    m_pActPreview->setEnabled(bCurrent);
    m_pActExport->setEnabled(bCurrent);
    m_pActAdd->setEnabled(true);
}

// The parameters go in by position: resource, format, file name, uuid. The two strings describe
// the state the resource is not in at the time of the call. onAdd() has already made its change,
// so it passes the previous name and uuid and skips the first redo; onRemove() has not, so it
// passes the new state and lets the first redo apply it.
void MUMediaGroupPanel::submitChange(int nFormat, const QString &strFile, const QString &strUuid,
                                     bool bSkipFirstRedo)
{
    auto *pCommand = new MUCommand(m_pDocument, tr("Modify Media Group"), this, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeMediaFile, m_pDocument, 1, bSkipFirstRedo);
    pAction->m_lsParams << new MUCmdParam(static_cast<MUResource *>(m_pResource), false) << new MUCmdParam(nFormat)
                        << new MUCmdParam(strFile) << new MUCmdParam(strUuid);
    pCommand->addAction(pAction);
    m_pDocument->submitCommand(pCommand, false);
}

// The file is brought into the resource first and the undoable command is submitted after that, so
// a cancelled or failed import leaves no entry on the undo stack.
void MUMediaGroupPanel::onAdd()
{
    MUResourceManager *pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    if (!m_pResource || !pManager)
        return;
    const bool bVideo = m_pResource->getType() == MUResource::ResourceVideo;
    const MULocationManager::DocumentLocationId nLocation = bVideo ? MULocationManager::ImportVideoLocation : MULocationManager::ImportAudioLocation;
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strStart = pLocations->getImportFolder(m_pDocument, nLocation);
    const QString strPath = IFileDialogProvider::instance()->getOpenFileName(
        this, bVideo ? tr("Import Video") : tr("Import Audio"), strStart,
        MUResource::getExtensionFilterString(bVideo ? MUResource::ResourceVideo : MUResource::ResourceAudio));
    if (strPath.isEmpty())
        return;
    const QFileInfo info(strPath);
    // Remembered before the format is checked, so the next dialog starts in this folder even if
    // the file is refused. Videos and audio files have separate locations.
    if (info.absolutePath() != strStart)
        pLocations->setHistoryLocation(m_pDocument, nLocation, info.absolutePath());

    // A typed name may name no format, or one of the other kind.
    const int nFormat = MediaResource::getMediaFormat(strPath);
    // A file that yields FormatMp4, for instance, is refused in an audio group, as it lies outside
    // the audio run.
    if (!formatFitsKind(nFormat, bVideo)) {
        IMessageBox::information(this, tr("Murel"),
                                 tr("Could not import 1 file(s).\nFile format may not be supported."),
                                 QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    const auto eFormat = MediaResource::MediaFormat(nFormat);
    // Asked while nothing has been changed yet, so answering No can simply return. A format the
    // group lacks skips the question.
    if (m_pResource->hasFormat(eFormat)
        && IMessageBox::question(this, tr("Murel"),
                                 tr("The media group has already had a file of type \"%1\".\nDo you want to "
                                    "overwrite it?")
                                     .arg(MediaResource::getExtensionOfFormat(eFormat)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::No)
        return;

    // Must be read before setFileName() replaces it. An empty name is taken below to mean that the
    // group had no file of this format.
    const QString strPrevious = m_pResource->getFileName(eFormat);
    m_pResource->setFileName(info.fileName());
    bool bOk = false;
    MUFileFailure failure;
    {
        // The inner block destroys the progress object as soon as the copy has ended, before a
        // failure is reported or the command is submitted.
        MUCopyProgress progress;
        progress.open(tr("Importing resources..."), tr("Abort"), this, info.size(), 1);
        bOk = pManager->addResource(m_pResource, strPath, &failure);
    }
    // Undoes the setFileName() above. If a.mp3 was to be replaced by b.mp3, the name goes back to
    // a.mp3; if there was no mp3 before, the format is taken out again.
    if (!bOk) {
        if (strPrevious.isEmpty())
            m_pResource->removeFormat(eFormat);
        else
            m_pResource->setFileName(strPrevious);
        // Nothing to tell after an abort.
        if (failure.hasPlace())
            failure.told(tr("Could not import 1 file(s).\nFile format may not be supported.")).report();
        return;
    }
    // The old uuid has to be saved before the new one is set, as undo needs it. Replacing song.mp3
    // by another song.mp3 leaves the name as it was, so the uuid is what shows that the group has
    // changed.
    const QString strOldUuid = m_pResource->getUuid().toString();
    m_pResource->setUuid(QUuid::createUuid());
    submitChange(nFormat, strPrevious, strOldUuid, true);

    // When a file was replaced, its item is already in the list and must not be added twice;
    // listWidget() tells the two cases apart. A new row goes to the end here, while reload() puts
    // rows in order of format number.
    QListWidgetItem *pItem = m_mapItems.value(nFormat);
    if (pItem && pItem->listWidget() != m_pListView)
        m_pListView->addItem(pItem);
    requestProbe(eFormat);
    updateAction();
}

// Does not count the files itself: the rule that one must remain is kept by updateAction(), which
// disables the action.
void MUMediaGroupPanel::onRemove()
{
    QListWidgetItem *pItem = m_pListView->currentItem();
    if (!pItem || !m_pResource || !m_pDocument)
        return;
    const int nFormat = pItem->data(Qt::UserRole).toInt();
    // takeItem() hands the item back without deleting it. It stays in m_mapItems, ready to be
    // shown again if the format returns.
    m_pListView->takeItem(m_pListView->row(pItem));
    // The empty file name stands for "no file of this format". The resource has not been touched
    // up to here, so the first redo must run.
    submitChange(nFormat, QString(), QUuid::createUuid().toString(), false);
    updateAction();
}

// Serves both the double click and the Preview action, so it checks for a null item itself.
void MUMediaGroupPanel::previewItem(QListWidgetItem *pItem)
{
    MUResourceManager *pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    if (!pItem || !m_pResource || !pManager)
        return;
    const auto eFormat = MediaResource::MediaFormat(pItem->data(Qt::UserRole).toInt());
    const bool bVideo = m_pResource->getType() == MUResource::ResourceVideo;
    MuVideoViewDialog dialog(this, bVideo ? tr("Video Preview") : tr("Audio Preview"));
    // Audio has no picture to show, so a low strip is enough.
    if (!bVideo)
        dialog.resize(400, 50);
    // Must come before exec(), which does not return until the dialog is closed.
    dialog.loadMediaFile(pManager->pageUrl(m_pResource->getFileName(eFormat)));
    dialog.exec();
}

void MUMediaGroupPanel::onPreviewCurrentItem()
{
    if (QListWidgetItem *pItem = m_pListView->currentItem())
        previewItem(pItem);
}

void MUMediaGroupPanel::onExportCurrentMedia()
{
    QListWidgetItem *pItem = m_pListView->currentItem();
    MUResourceManager *pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    if (!pItem || !m_pResource || !pManager)
        return;
    const auto eFormat = MediaResource::MediaFormat(pItem->data(Qt::UserRole).toInt());
    const bool bVideo = m_pResource->getType() == MUResource::ResourceVideo;
    // Export has its own location ids, so its folder is remembered apart from the import one,
    // though getImportFolder() looks up both.
    const MULocationManager::DocumentLocationId nLocation = bVideo ? MULocationManager::ExportVideoLocation : MULocationManager::ExportAudioLocation;
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strStart = pLocations->getImportFolder(m_pDocument, nLocation);
    const QString strExtension = MediaResource::getExtensionOfFormat(eFormat);
    // An extension of "mp3" gives the filter "MP3 File (*.mp3)".
    const QString strFilter = tr("%1 File (*.%2)").arg(strExtension.toUpper(), strExtension.toLower());
    const QString strPath =
        IFileDialogProvider::instance()->getSaveFileName(this, tr("Export Media File"), strStart, strFilter);
    if (strPath.isEmpty())
        return;
    const QString strFolder = QFileInfo(strPath).absolutePath();
    if (strFolder != strStart)
        pLocations->setHistoryLocation(m_pDocument, nLocation, strFolder);
    bool bOk = false;
    MUFileFailure failure;
    {
        // The stored file's size is the total for the progress display, since the target does not
        // exist yet or holds something else.
        const qint64 nSize = QFileInfo(pManager->getAbsTempFilename(m_pResource, eFormat)).size();
        MUCopyProgress progress;
        progress.open(tr("Exporting resource..."), tr("Abort"), this, nSize, 1);
        bOk = pManager->saveResourceAsFile(m_pResource, strPath, QString(), &failure);
    }
    if (bOk) {
        // Offers the folder and not the file, so a Yes does not start a player.
        if (IMessageBox::question(this, tr("Export Resource"),
                                  tr("Exported successfully.\nDo you want to open the containing folder?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes)
            MUDesktop::openUrl(QUrl::fromLocalFile(strFolder));
    } else {
        failure.told(tr("No resource file is exported.")).report();
    }
}
