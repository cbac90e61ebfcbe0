// The resources panel's edits: delete, select unused, rename, preview,
// item clicks and the refresh from the source files.
#include "panels/resources/muresourcepanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/editsymbolevent.h"
#include "model/document/mudocument.h"
#include "model/document/munamerule.h"
#include "model/io/mufilefailure.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/resources/muaddresourcesurldialog.h"
#include "panels/resources/mueditingscriptdialog.h"
#include "panels/resources/muorderresourcesuidialog.h"
#include "panels/resources/muimageviewer.h"
#include "panels/media/mumediagrouppanel.h"
#include "panels/resources/muresourcelistwidget.h"
#include "panels/resources/muresourceofitem.h"
#include "panels/resources/muresourceoptionspanel.h"
#include "panels/resources/muvideoviewdialog.h"
#include "ui/imessagebox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmapCache>
#include <QUrl>

#include <cerrno>

namespace {

// Characters a file system or the page markup would trip over.
QString cleanResourceName(QString strName)
{
    // The exchange is one for one, so the length stays: logo:v2? becomes logo_v2_. Two different
    // inputs can end up equal, so a check for a taken name has to look at the cleaned name, as
    // onResourceNameChanged does.
    for (const QChar c : {QChar('<'), QChar('>'), QChar(':'), QChar('"'), QChar('|'), QChar('?'), QChar('*'),
                          QChar('\n')})
        strName.replace(c, QLatin1Char('_'));
    return strName;
}

} // namespace

// Walks the item map rather than the list widget, because the map can also hold items that are not
// in the list now. In the list, unused resources become selected and used ones deselected; fonts
// and deleted resources are passed over and keep the state they had.
void MUResourcePanel::selectUnusedResources()
{
    const auto *pItems = m_items.current();
    if (!pItems)
        return;
    for (auto it = pItems->cbegin(); it != pItems->cend(); ++it) {
        MUResource *pResource = it.key();
        MUResourceListItem *pItem = it.value();
        if (!pResource || !pItem || pResource->isDeleted() || pResource->getType() == MUResource::ResourceFont)
            continue;
        if (m_nResourceType != -1 && pResource->getType() != m_nResourceType)
            continue;
        if (pItem->listWidget() == m_pListViewResource)
            pItem->setSelected(pResource->getUsageCount() < 1);
    }
}

// Marks the whole selection as deleted first, then reads the usage counts, since a selected symbol
// counts as a user of the resources inside it. With an image used only by symbol S, and S used
// nowhere, both counts are 0 after marking and both are removed. If a scene still uses S, S is
// restored and takes its use of the image back, so the image stays too and the message is shown.
void MUResourcePanel::onDelete()
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return;
    pDocument->pause();
    const QList<MUResource *> lsSelected = selectedResources();
    for (MUResource *pResource : lsSelected)
        pResource->setDeleted(true);
    // What is still used after every selected symbol let go of its uses.
    for (MUResource *pResource : lsSelected) {
        if (pResource->getUsageCount() > 0)
            pResource->setDeleted(false);
    }
    auto *pAction = new MUCommandAction(MUCommandAction::DeleteResources, pDocument, 1, true);
    bool bInUse = false;
    // The loop above visits the selection in order, so an image tested before its symbol was
    // restored passed with a count of 0; the counts are read again here.
    for (MUResource *pResource : lsSelected) {
        if (pResource->getUsageCount() != 0) {
            bInUse = true;
            // A symbol restored above may have taken this use back.
            if (pResource->isDeleted())
                pResource->setDeleted(false);
        } else {
            pAction->m_lsParams << new MUCmdParam(pResource, false);
        }
    }
    if (pAction->m_lsParams.isEmpty()) {
        delete pAction;
    } else {
        auto *pCommand = new MUCommand(pDocument, tr("Remove Resources"), nullptr, nullptr);
        pCommand->addAction(pAction);
        pDocument->submitCommand(pCommand, false);
    }
    // Shown even when part of the selection was removed: the unused resources go, the used ones
    // stay.
    if (bInUse)
        IMessageBox::information(this, tr("Murel"), tr("Cannot remove resources that are in use."), QMessageBox::Ok,
                                 QMessageBox::Ok);
}

// Returns the text to show the author, or an empty string when the name is free. initNameRows and
// onResourceNameChanged both go through here, so the list rows and the final check follow the same
// rule.
QString MUResourcePanel::resourceNameTaken(const MUResource *pResource, const QString &strName) const
{
    MUDocument *pDocument = document();
    MUNameRule::Place place;
    place.pResources = pDocument ? pDocument->getResourceManager() : nullptr;
    place.pResource = pResource;
    return MUNameRule::taken(MUNameRule::Resource, place, strName);
}

void MUResourcePanel::initNameRows()
{
    // The rows get three functions: item to resource, the check for a taken name, and the cleaning
    // of a name. The lambda keeps this, so the rows must not outlive the panel.
    setNamedRows<MUResource>(
        m_pListViewResource, resourceOf,
        [this](const MUResource *pResource, const QString &strName) { return resourceNameTaken(pResource, strName); },
        cleanResourceName);
}

void MUResourcePanel::onRename()
{
    pauseDocument();
    // Only starts the edit in the list; the command is made in onResourceNameChanged once the item
    // has its new text.
    MUPanelActions::renameCurrentItem(m_pListViewResource);
}

// Turns an edited item text into a rename command. The item already shows the typed text when this
// runs, so the exits after the comparison with the stored name, whether refused, empty or
// submitted, go through restore.
void MUResourcePanel::onResourceNameChanged(QListWidgetItem *pItem)
{
    MUResource *pResource = resourceOf(pItem);
    MUDocument *pDocument = document();
    if (!pResource || !pDocument)
        return;
    const QString strName = cleanResourceName(pItem->data(Qt::DisplayRole).toString());
    if (strName == pResource->getName())
        return;
    // setData would report another item change and call back in here; the signals are off while
    // the stored name is written.
    const auto restore = [this, pItem, pResource] {
        disconnectSignals();
        pItem->setData(Qt::DisplayRole, pResource->getName());
        connectSignals();
    };
    const QString strTaken = resourceNameTaken(pResource, strName);
    if (!strTaken.isEmpty()) {
        IMessageBox::information(ICore::getMainWindow(), tr("Murel"), strTaken, QMessageBox::Ok, QMessageBox::Ok);
        restore();
        return;
    }
    if (strName.isEmpty()) {
        restore();
        return;
    }
    auto *pCommand = new MUCommand(pDocument, QStringLiteral("Change Resource Name"), this, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::RenameResource, pDocument, 1, false);
    pAction->m_lsParams << new MUCmdParam(pResource, false) << new MUCmdParam(strName);
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
    // The panel sent the command, so it does not hear the rename; the item
    // shows the stored name rather than the typed one.
    restore();
    updateResourceTooltip(itemOf(pResource));
}

void MUResourcePanel::onPreview()
{
    const QList<QListWidgetItem *> lsSelected = m_pListViewResource->selectedItems();
    if (!lsSelected.isEmpty())
        previewResource(resourceOf(lsSelected.first()));
}

void MUResourcePanel::previewResource(MUResource *pResource)
{
    MUDocument *pDocument = document();
    if (!pResource || !pDocument)
        return;
    pDocument->pause();
    MUResourceManager *pManager = pDocument->getResourceManager();
    switch (pResource->getType()) {
    case MUResource::ResourceImage: {
        // The cache key is the resource's UUID, so a second preview can skip the load. A failed
        // load returns before the insert and is therefore tried again next time.
        const QString strKey = pResource->getUuid().toString();
        QPixmap pixmap;
        if (!QPixmapCache::find(strKey, &pixmap)) {
            pixmap = pManager->loadResouceAsPixmap(pResource);
            if (pixmap.isNull()) {
                IMessageBox::critical(this, tr("Murel"), tr("Could not preview the selected resource."),
                                      QMessageBox::Ok, QMessageBox::Ok);
                return;
            }
            QPixmapCache::insert(strKey, pixmap);
        }
        MUImageViewDialog dialog(this, tr("Image Preview"),
                                 Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        dialog.setPixmap(pixmap);
        dialog.exec();
        break;
    }
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo: {
        MuVideoViewDialog dialog(this, tr("Video Preview"));
        if (pResource->getType() == MUResource::ResourceAudio) {
            dialog.setWindowTitle(tr("Audio Preview"));
            dialog.resize(400, 50);
        }
        // The file the resource plays first, at its address in the project
        // scheme.
        dialog.loadMediaFile(pManager->pageUrl(QFileInfo(pManager->getAbsTempFilename(pResource, false)).fileName()));
        dialog.exec();
        break;
    }
    case MUResource::ResourceJs:
    case MUResource::ResourceCss:
    case MUResource::ResourceHtml: {
        auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
        if (!pOther)
            break;
        const int nKind = pOther->getResourceType();
        // A script or style sheet given by address has its address edited here instead of its
        // text; getFileName holds that address.
        if (nKind == MUOtherResource::JsUrl || nKind == MUOtherResource::CssUrl) {
            MUAddResourcesURLDialog dialog(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
            dialog.setURL(pResource->getFileName());
            dialog.setJSType(nKind == MUOtherResource::JsUrl);
            dialog.disableSelectType(true);
            // Cancel and an unchanged address both leave without a command, so the history gets no
            // empty step.
            if (dialog.exec() != QDialog::Accepted || dialog.getURL() == pResource->getFileName())
                break;
            auto *pCommand = new MUCommand(pDocument, tr("Change Resource URL"), this, nullptr);
            auto *pAction = new MUCommandAction(MUCommandAction::ChangeResourceFile, pDocument, 1, false);
            pAction->m_lsParams << new MUCmdParam(pResource, false) << new MUCmdParam(dialog.getURL());
            pCommand->addAction(pAction);
            pDocument->submitCommand(pCommand, false);
            if (MUResourceListItem *pItem = itemOf(pResource))
                updateResourceTooltip(pItem);
            break;
        }
        if (!MUEditingScriptDialog::hasInstance()) {
            // The shared instance is made with the main window as parent.
            MUEditingScriptDialog::getInstance();
        }
        MUEditingScriptDialog *pDialog = MUEditingScriptDialog::getInstance();
        pDialog->setResourceContent(pResource);
        pDialog->exec();
        updateActionState();
        break;
    }
    default:
        break;
    }
}

// Decides which side panel accompanies the clicked item: the media group panel for audio and
// video, the options panel for scripts and style sheets. Without a resource, and for the remaining
// types, both are hidden.
void MUResourcePanel::onItemClicked(QListWidgetItem *pItem)
{
    MUResource *pResource = resourceOf(pItem);
    if (!pResource) {
        m_pMediaGroupPanel->hide();
        m_pOptionsPanel->hide();
        return;
    }
    switch (pResource->getType()) {
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo: {
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        // isSelected is asked because a Ctrl+click can deselect the very item it hits; the media
        // panel is shown only for exactly one selected resource.
        if (pMedia && m_pListViewResource->selectedItems().size() < 2 && pItem->isSelected()) {
            m_pMediaGroupPanel->setMediaResource(pMedia);
            m_pMediaGroupPanel->setDocument(document());
            m_pMediaGroupPanel->reload();
            m_pMediaGroupPanel->show();
        } else {
            m_pMediaGroupPanel->hide();
        }
        break;
    }
    case MUResource::ResourceJs:
    case MUResource::ResourceCss:
        if (auto *pOther = dynamic_cast<MUOtherResource *>(pResource)) {
            m_pOptionsPanel->setResource(pOther);
            m_pOptionsPanel->setDocument(document());
            m_pOptionsPanel->show();
        }
        m_pMediaGroupPanel->hide();
        break;
    default:
        m_pMediaGroupPanel->hide();
        m_pOptionsPanel->hide();
        break;
    }
}

void MUResourcePanel::onItemDoubleClicked(QListWidgetItem *pItem)
{
    MUResource *pResource = resourceOf(pItem);
    if (!pResource)
        return;
    // The enclosing picker dialog accepts on this signal, so a double click chooses the resource
    // instead of opening it.
    if (m_bPicker) {
        emit selectionSubmited();
        return;
    }
    switch (pResource->getType()) {
    case MUResource::ResourceImage:
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo:
    case MUResource::ResourceJs:
    case MUResource::ResourceCss:
    case MUResource::ResourceHtml:
        previewResource(pResource);
        break;
    case MUResource::ResourceSymbol:
        // postEvent takes over the event and delivers it from the event loop, after this handler
        // has returned. The event is given the id, not the pointer.
        if (MUDocument *pDocument = document())
            QCoreApplication::postEvent(pDocument, new EditSymbolEvent(pResource->getId()));
        break;
    default:
        break;
    }
}

// True when the panel is filtered to fonts, even with nothing selected, or when a font is among
// the selected items; one font in a mixed selection is enough.
bool MUResourcePanel::shouldDisableActionsWhenSelectFontResources() const
{
    if (m_nResourceType == MUResource::ResourceFont)
        return true;
    for (QListWidgetItem *pItem : m_pListViewResource->selectedItems()) {
        MUResource *pResource = resourceOf(pItem);
        if (pResource && pResource->getType() == MUResource::ResourceFont)
            return true;
    }
    return false;
}

void MUResourcePanel::onUpdateOriginalFiles()
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return;
    pDocument->pause();
    QWidget *pMain = ICore::getMainWindow();
    if (IMessageBox::question(pMain, tr("Murel"), tr("Are you sure you want to discard all changes?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    // Files are handled one by one: a missing source or a failed update is reported and the loop
    // goes on with the next resource, so one failure does not stop the rest.
    for (MUResource *pResource : selectedResources()) {
        const MUResource::ResourceType eType = pResource->getType();
        auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
        if (!pOther
            || (eType != MUResource::ResourceJs && eType != MUResource::ResourceCss
                && eType != MUResource::ResourceHtml))
            continue;
        const QString strSource = pOther->getOriginalResource();
        if (!QFile::exists(strSource)) {
            MUFileFailure::ofErrno(strSource, ENOENT).told(tr("Could not find the original file.")).report();
            continue;
        }
        MUFileFailure failure;
        if (!pOther->updateOriginalResource(&failure)) {
            failure.told(tr("Could not update from the original file.")).report();
            continue;
        }
        // The resource itself is up to date by now; the part below only tells its users, and an
        // unused one has none.
        if (pResource->getUsageCount() < 1)
            continue;
        // A notice run once: the views reload what uses the resource.
        MUCommand command(pDocument, QString(), nullptr, nullptr);
        if (eType == MUResource::ResourceHtml) {
            if (MUSymbol *pSymbol = pDocument->getCurrentSymbol())
                command.createActionsToUpdateHtmlWidgetFromResource(pSymbol, pResource);
        } else {
            auto *pAction = new MUCommandAction(MUCommandAction::ResourceFilesChanged, pDocument, 1, false);
            pAction->m_lsParams << new MUCmdParam(pResource, false);
            command.addAction(pAction);
        }
        MUCommand::runOutsideHistory(command);
    }
    updateActionState();
}

void MUResourcePanel::onAddFromURL()
{
    pauseDocument();
    MUAddResourcesURLDialog dialog(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
    // A panel filtered to scripts or style sheets fixes the type; with any other filter the author
    // picks it in the dialog.
    if (m_nResourceType == MUResource::ResourceJs || m_nResourceType == MUResource::ResourceCss) {
        dialog.setJSType(m_nResourceType == MUResource::ResourceJs);
        dialog.disableSelectType(true);
    }
    MUDocument *pDocument = nullptr;
    // The document is asked for after exec, because the modal loop lets other events run and the
    // one from before could be gone.
    if (dialog.exec() != QDialog::Accepted || !(pDocument = document()))
        return;
    const bool bJs = dialog.isJSType();
    const QString strURL = dialog.getURL();
    auto *pResource = new MUOtherResource;
    pResource->setResourceType(bJs ? MUOtherResource::JsUrl : MUOtherResource::CssUrl);
    const QUrl url(strURL, QUrl::TolerantMode);
    // The default name is the last path part without its final suffix. For lib/app.min.js the file
    // is app.min.js, the last dot is at 7 and the name is app.min. A path ending in a slash has no
    // file name, and .js alone leaves nothing before the dot; both fall back to the whole address.
    const QString strFile = url.fileName(QUrl::FullyDecoded);
    const int nDot = strFile.lastIndexOf(QLatin1Char('.'));
    QString strName = nDot >= 0 ? strFile.left(nDot) : strFile;
    if (strName.isEmpty())
        strName = strURL;
    pResource->setName(strName);
    // The address itself is stored as the file name; previewResource reads it back from there to
    // edit it.
    pResource->setFileName(strURL);
    pResource->setDataSize(0);
    // Registered as deleted, so code that skips deleted resources, such as selectUnusedResources,
    // passes over it until the mark is cleared.
    pResource->setDeleted(true);
    pResource->setType(bJs ? MUResource::ResourceJs : MUResource::ResourceCss);
    auto *pCommand = new MUCommand(pDocument, tr("Import Resources"), nullptr, nullptr);
    pDocument->getResourceManager()->addResource(pResource);
    pCommand->createActionsForAddResource(pResource, false);
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    m_pListViewResource->clearSelection();
    pDocument->submitCommand(pCommand, false);
}

void MUResourcePanel::onOrderResources()
{
    MUOrderResourcesUIDialog dialog(ICore::getMainWindow(), Qt::Dialog | Qt::WindowCloseButtonHint);
    // setDocument fills both tables, then setResourceType picks the visible one: a filter of -1 or
    // scripts shows the script table, any other filter the style-sheet table. Cancelling skips the
    // refresh of the list.
    dialog.setDocument(document());
    dialog.setResourceType(m_nResourceType);
    if (dialog.exec() == QDialog::Accepted)
        updateResourcesList();
}
