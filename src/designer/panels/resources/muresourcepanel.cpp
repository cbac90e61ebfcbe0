/*
 * Lists the active document's resources as rows, filtered by type, and keeps them in step with the
 * commands that restore, delete, rename or change resources. The items are kept per document in
 * m_items and the list widget only borrows them, so a rebuild takes the rows off and adds back
 * those that pass the filter. Activating an editor connects the signals and fills the list;
 * deactivating it disconnects them and empties it. A timer fills in icons and tooltips, one item
 * per tick, from m_lsPendingItems. Before an item's text, icon or tooltip is set, the panel's
 * connections are dropped, as itemChanged would otherwise reach onResourceNameChanged.
 */
#include "panels/resources/muresourcepanel.h"

#include "commands/canvas/musymbolchecks.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/editormanager.h"
#include "model/document/mudocument.h"
#include "model/resources/mediaresource.h"
#include "model/resources/mumediametadatamanager.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/resources/muiconcombobox.h"
#include "panels/resources/muresourceofitem.h"
#include "panels/media/mumediagrouppanel.h"
#include "panels/media/mumediainfogetter.h"
#include "ui/mupanelicons.h"
#include "panels/resources/muresourceoptionspanel.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"
#include "ui/mudesignerimages.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPixmapCache>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {

// QPixmapCache counts its limit in kilobytes, so this is 200 MB (200 x 1024).
constexpr int kMinPixmapCacheKb = 204800;
// Equals the icon width of the Medium view mode, the largest one; updateResourceIcon scales wider
// pictures down to it.
constexpr int kMaxIconWidth = 120;

// HTML counts as code here. Places that mean only scripts and style sheets, such as the options
// panel and the ordering action, test for JS and CSS themselves.
bool isCode(const MUResource *pResource)
{
    const MUResource::ResourceType e = pResource->getType();
    return e == MUResource::ResourceJs || e == MUResource::ResourceCss || e == MUResource::ResourceHtml;
}

// False for null and for a resource that is no MUOtherResource, since the cast then gives null.
bool isUrlCode(MUResource *pResource)
{
    auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
    return pOther && MUOtherResource::isUrlKind(pOther->getResourceType());
}

// The first stored format of a sound or video; FormatNone when it has none.
MediaResource::MediaFormat firstFormat(MediaResource *pMedia)
{
    const QList<int> lsFormats = pMedia ? pMedia->getExistedFormat() : QList<int>();
    return lsFormats.isEmpty() ? MediaResource::FormatNone : MediaResource::MediaFormat(lsFormats.first());
}

// An image resource's picture from the pixmap cache, loaded into it on a miss.
QPixmap cachedImage(MUResource *pResource, MUDocument *pDocument)
{
    // The cache may drop an entry at any time, so a miss is normal and the picture is loaded
    // again. Without a document a miss gives a null pixmap.
    const QString strKey = pResource->getUuid().toString();
    QPixmap pixmap;
    if (QPixmapCache::find(strKey, &pixmap))
        return pixmap;
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return QPixmap();
    pixmap = pManager->loadResouceAsPixmap(pResource);
    // A failed load is not cached, so the next call tries again instead of finding a null picture.
    if (!pixmap.isNull())
        QPixmapCache::insert(strKey, pixmap);
    return pixmap;
}

// Handed to m_items.itemFor as the maker of items.
MUResourceListItem *makeResourceItem(MUResource *pResource)
{
    return new MUResourceListItem(pResource);
}

// Picks the largest unit that gives at least 1: 1536 bytes become 1.50KB and 1048576 become
// 1.00MB. The unit is chosen before rounding, so 1048575 bytes read 1024.00KB. Plain bytes stay
// below 1024, short enough for the 'g' format to write them without an exponent.
QString dataSizeText(qint64 nBytes)
{
    const double dMb = double(nBytes) / 1048576.0;
    const double dKb = double(nBytes) / 1024.0;
    if (dMb >= 1)
        return MUResourcePanel::tr("Data size: %1MB").arg(QString::number(dMb, 'f', 2));
    if (dKb >= 1)
        return MUResourcePanel::tr("Data size: %1KB").arg(QString::number(dKb, 'f', 2));
    return MUResourcePanel::tr("Data size: %1B").arg(QString::number(double(nBytes), 'g'));
}

} // namespace

MUResourcePanel::MUResourcePanel(QWidget *pParent, bool bPicker) : QWidget(pParent), m_bPicker(bPicker)
{
    // The pixmap cache is shared by the whole application, so its limit is only ever raised here;
    // a larger one set elsewhere stays.
    if (QPixmapCache::cacheLimit() < kMinPixmapCacheKb)
        QPixmapCache::setCacheLimit(kMinPixmapCacheKb);
    setupUi(this);

    m_pMediaGroupPanel = new MUMediaGroupPanel(this);
    m_pOptionsPanel = new MUResourceOptionsPanel(this);
    m_pVLayout->addWidget(m_pMediaGroupPanel);
    m_pVLayout->addWidget(m_pOptionsPanel);
    m_pMediaGroupPanel->hide();
    m_pOptionsPanel->hide();

    m_pListViewResource->setItemDelegate(new MUResourceViewItemDelegate(m_pListViewResource));
    initNameRows();
    MUResourceViewItemDelegate::darkenList(m_pListViewResource);

    m_pCbResourceType = new QComboBox(this);
    m_pCbResourceType->setObjectName(QStringLiteral("m_pCbResourceType"));
    m_pCbResourceType->setView(new QListView(m_pCbResourceType));
    // Narrow enough that the view-mode box still fits a 320-pixel picker.
    m_pCbResourceType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pCbResourceType->setMinimumContentsLength(5);
    // Filled while the box is not yet connected, so clearing it and adding entries starts no
    // rebuild of the list.
    MUResourcePanel::updateResourceType();
    if (m_bPicker) {
        // The user of a picker cannot change the type, but setCurrentResourceType still can, as it
        // works on a disabled box too.
        m_pCbResourceType->setEnabled(false);
        m_pListViewResource->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pListViewResource->setDragEnabled(false);
        m_pListViewResource->setDragDropMode(QAbstractItemView::NoDragDrop);
    }

    m_pCbViewMode = new MUIconComboBox(this);
    m_pCbViewMode->setObjectName(QStringLiteral("m_pCbViewMode"));
    auto *pModeView = new QListView(m_pCbViewMode);
    pModeView->setTextElideMode(Qt::ElideNone);
    m_pCbViewMode->setView(pModeView);
    IUi *pUi = IUi::getInstance();
    m_pCbViewMode->addItem(pUi->getIcon(QStringLiteral("view_list"), IUi::ImageSize16, kDesignerImages), tr("List"), 0);
    m_pCbViewMode->addItem(pUi->getIcon(QStringLiteral("view_small_icon"), IUi::ImageSize16, kDesignerImages),
                           tr("Small"), 1);
    m_pCbViewMode->addItem(pUi->getIcon(QStringLiteral("view_medium_icon"), IUi::ImageSize16, kDesignerImages),
                           tr("Medium"), 2);
    m_pCbViewMode->setCurrentIndex(1);

    // Actions, toolbar, import menu.
    m_pActSelectUnused->setIcon(formIcon(QStringLiteral("select_unused"), IUi::ImageSize16, true));
    m_pActPreview->setIcon(formIcon(QStringLiteral("play_preview"), IUi::ImageSize24, false));
    m_pActOrderResources->setIcon(formIcon(QStringLiteral("order_resources"), IUi::ImageSize16, true));
    m_pActPreview->setEnabled(false);

    m_pToolBar = MUPanelActions::newListToolBar(this, m_pActImport, m_pActRemove, m_pActExport);
    m_pToolBar->addAction(m_pActOrderResources);
    if (!m_bPicker)
        m_pToolBar->addAction(m_pActSelectUnused);
    m_pToolBar->addSeparator();
    m_pToolBar->addWidget(m_pCbResourceType);
    m_pToolBar->addSeparator();
    m_pToolBar->addWidget(m_pCbViewMode);
    verticalLayout_2->insertWidget(0, m_pToolBar);

    m_pContextMenu = new QMenu(this);
    m_pImportMenu = new QMenu(tr("Import Resources"), this);
    m_pActFromFile = m_pImportMenu->addAction(tr("From File"));
    m_pActFromFile->setData(0);
    m_pActFromUrl = m_pImportMenu->addAction(tr("From URL"));
    m_pActFromUrl->setData(4);

    m_actions.addListActions(QStringLiteral("Resource"), m_pActRemove, m_pActSelectAll, m_pActRename);
    m_actions.add(m_pActOrderResources, QStringLiteral("Order.Resources"));
    m_pActOrderResources->setEnabled(true);

    m_pLoadTimer = new QTimer(this);
    // One item per tick gives at most 20 items a second, so 100 new resources take about five
    // seconds while the window keeps responding in between.
    m_pLoadTimer->setInterval(50);
    m_pmAudio = pUi->getPixmap(QStringLiteral("audio"), IUi::ImageStateNormal, IUi::ImageSize32, kDesignerImages);
    m_pmSymbol = pUi->getPixmap(QStringLiteral("symbol"), IUi::ImageStateNormal, IUi::ImageSize32, kDesignerImages);
    m_pmJs = pUi->getPixmap(QStringLiteral("js"), IUi::ImageStateNormal, IUi::ImageSize32, kDesignerImages);
    m_pmCss = pUi->getPixmap(QStringLiteral("css"), IUi::ImageStateNormal, IUi::ImageSize32, kDesignerImages);
    m_pmHtml = pUi->getPixmap(QStringLiteral("html"), IUi::ImageStateNormal, IUi::ImageSize32, kDesignerImages);
    m_pmFont = pUi->getPixmap(QStringLiteral("font_preview"), IUi::ImageStateNormal, IUi::ImageSize32, kDesignerImages);
    m_pmMisc = pUi->getPixmap(QStringLiteral("misc"), IUi::ImageStateNormal, IUi::ImageSize32, kDesignerImages);

    // The view-mode box is not connected yet, so its setCurrentIndex above reached no slot and the
    // first mode has to be applied by hand.
    onViewModeChanged(m_pCbViewMode->currentIndex());

    EditorManager *pEditors = EditorManager::getInstance();
    // These two connections stay out of m_lsConnections on purpose: disconnectSignals runs at each
    // deactivation, and without them the panel would never hear of the next editor.
    connect(pEditors, &EditorManager::editorActivated, this, &MUResourcePanel::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUResourcePanel::updateEditorDeactivated);
}

MUResourcePanel::~MUResourcePanel()
{
    // Disconnected first, so that emptying the list below does not call back into
    // updateActionState.
    disconnectSignals();
    m_pLoadTimer->stop();
    // A QListWidget deletes the items it still holds when it is destroyed. These belong to
    // m_items, so they must come off before that.
    clearResourceList();
    m_actions.unregisterAll();
}

QWidget *MUResourcePanel::createPanel(QDockWidget *pDock)
{
    return new MUResourcePanel(pDock, false);
}

QDockWidget *MUResourcePanel::dock() const
{
    // Relies on createPanel passing the dock as parent. A picker answers null even inside a dock,
    // so it neither saves nor restores a dock's state.
    return m_bPicker ? nullptr : qobject_cast<QDockWidget *>(parentWidget());
}

QMenu *MUResourcePanel::buildContextMenu()
{
    // One menu object serves every opening; without the clearing the entries would pile up.
    m_pContextMenu->clear();
    m_pContextMenu->addAction(m_pActPreview);
    m_pContextMenu->addAction(m_pActImport);
    m_pContextMenu->addAction(m_pActExport);
    m_pContextMenu->addSeparator();
    m_pContextMenu->addAction(m_pActUpdateOriginalFiles);
    m_pContextMenu->addSeparator();
    m_pContextMenu->addAction(m_pActInsertToScene);
    m_pContextMenu->addSeparator();
    // A picker's list allows a single selected row, so the entries that select many are left out.
    if (!m_bPicker) {
        m_pContextMenu->addAction(m_pActSelectUnused);
        m_pContextMenu->addAction(MUPanelActions::menuAction("Edit.Select_All", m_pActSelectAll));
        m_pContextMenu->addSeparator();
    }
    MUPanelActions::addRenameAndDelete(m_pContextMenu, m_pActRename, m_pActRemove);
    return m_pContextMenu;
}

void MUResourcePanel::contextMenuEvent(QContextMenuEvent *pEvent)
{
    buildContextMenu()->exec(pEvent->globalPos());
}

void MUResourcePanel::dragEnterEvent(QDragEnterEvent *pEvent)
{
    // Accepts whatever is dragged in; dropEvent looks at the contents and ignores data without
    // URLs.
    pEvent->acceptProposedAction();
}

void MUResourcePanel::dragMoveEvent(QDragMoveEvent *pEvent)
{
    pEvent->accept();
}

void MUResourcePanel::dropEvent(QDropEvent *pEvent)
{
    const QMimeData *pData = pEvent->mimeData();
    if (!pData || !pData->hasUrls())
        return;
    QStringList lsFiles;
    for (const QUrl &url : pData->urls())
        lsFiles << url.toLocalFile();
    importResourcesFromFiles(lsFiles);
}

// Each entry's data is the type number that m_nResourceType is compared with, and -1 stands for
// all types. The entries are not in number order: Audio has the number 1 but sits at index 3. A
// type must therefore be looked up by its data, never used as an index. Miscellaneous resources
// have no entry of their own and show under All.
void MUResourcePanel::updateResourceType()
{
    IUi *pUi = IUi::getInstance();
    const auto icon = [pUi](const char *pszName) {
        return pszName ? pUi->getIcon(QLatin1String(pszName), IUi::ImageSize16, kDesignerImages) : QIcon();
    };
    m_pCbResourceType->clear();
    m_pCbResourceType->addItem(tr("All"), -1);
    m_pCbResourceType->addItem(icon("insert_image"), tr("Image"), 0);
    m_pCbResourceType->addItem(icon("video"), tr("Video"), 2);
    m_pCbResourceType->addItem(icon("audio"), tr("Audio"), 1);
    m_pCbResourceType->addItem(icon("symbol"), tr("Symbol"), 3);
    m_pCbResourceType->addItem(icon("js"), tr("JavaScript"), 5);
    m_pCbResourceType->addItem(icon("css"), tr("CSS"), 6);
    m_pCbResourceType->addItem(icon("html"), tr("HTML"), 7);
    m_pCbResourceType->addItem(icon("font"), tr("Font"), 4);
}

// A type without an entry leaves the filter alone. A combo box emits no change signal when its
// index stays the same, so the slot is called directly in that case and the list is rebuilt all
// the same.
void MUResourcePanel::setCurrentResourceType(int nType)
{
    const int nIndex = m_pCbResourceType->findData(nType);
    if (nIndex < 0)
        return;
    if (nIndex == m_pCbResourceType->currentIndex())
        onResourceTypeChanged(nIndex);
    else
        m_pCbResourceType->setCurrentIndex(nIndex);
    // While disconnected the box does not reach the slot.
    if (m_nResourceType != nType)
        onResourceTypeChanged(nIndex);
}

// Null without an editor and also when the editor's document is no MUDocument, so callers have to
// test the result.
MUDocument *MUResourcePanel::document() const
{
    return m_pEditor ? dynamic_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
}

void MUResourcePanel::pauseDocument()
{
    if (MUDocument *pDocument = document())
        pDocument->pause();
}

void MUResourcePanel::connectSignals()
{
    // Makes a repeated call harmless to the count of connections: they are dropped and made once
    // more. Doubled ones would run onDelete or onAdd twice for one click.
    disconnectSignals();
    m_editorConnections.follow(m_pEditor, this, &MUResourcePanel::handleDocumentLoaded,
                               &MUResourcePanel::handleDocumentChanged, &MUResourcePanel::handleDocumentClosing);
    // Slots run in the order they were connected, so updateActionState has brought the actions up
    // to date before selectionChanged passes the news on. The loader's timeout is in this list as
    // well: while disconnected, the timer may tick but loads nothing.
    m_lsConnections << connect(m_pActImport, &QAction::triggered, this, &MUResourcePanel::onAdd)
                    << connect(m_pActSelectAll, &QAction::triggered, m_pListViewResource, &QListWidget::selectAll)
                    << connect(m_pActExport, &QAction::triggered, this, &MUResourcePanel::onExport)
                    << connect(m_pActFromFile, &QAction::triggered, this, &MUResourcePanel::onAddFromFile)
                    << connect(m_pActFromUrl, &QAction::triggered, this, &MUResourcePanel::onAddFromURL)
                    << connect(m_pActOrderResources, &QAction::triggered, this, &MUResourcePanel::onOrderResources)
                    << connect(m_pCbViewMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &MUResourcePanel::onViewModeChanged)
                    << connect(m_pCbResourceType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &MUResourcePanel::onResourceTypeChanged)
                    << connect(m_pListViewResource, &QListWidget::itemSelectionChanged, this,
                               &MUResourcePanel::updateActionState)
                    << connect(m_pListViewResource, &QListWidget::itemSelectionChanged, this,
                               &MUResourcePanel::selectionChanged)
                    << connect(m_pActInsertToScene, &QAction::triggered, this, &MUResourcePanel::insertResourceToScene)
                    << connect(m_pListViewResource, &QListWidget::itemDoubleClicked, this,
                               &MUResourcePanel::onItemDoubleClicked)
                    << connect(m_pListViewResource, &QListWidget::itemClicked, this, &MUResourcePanel::onItemClicked)
                    << connect(m_pListViewResource, &QListWidget::itemChanged, this,
                               &MUResourcePanel::onResourceNameChanged)
                    << connect(m_pActRemove, &QAction::triggered, this, &MUResourcePanel::onDelete)
                    << connect(m_pActSelectUnused, &QAction::triggered, this, &MUResourcePanel::selectUnusedResources)
                    << connect(m_pActRename, &QAction::triggered, this, &MUResourcePanel::onRename)
                    << connect(m_pActPreview, &QAction::triggered, this, &MUResourcePanel::onPreview)
                    << connect(m_pActUpdateOriginalFiles, &QAction::triggered, this,
                               &MUResourcePanel::onUpdateOriginalFiles)
                    << connect(m_pLoadTimer, &QTimer::timeout, this, &MUResourcePanel::loadPendingItem);
}

void MUResourcePanel::disconnectSignals()
{
    m_editorConnections.drop();
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
    // Emptied so that the next call does not go through handles already disconnected, and so that
    // connectSignals starts from an empty list.
    m_lsConnections.clear();
}

void MUResourcePanel::updateEditorActivated(IEditor *pEditor)
{
    // Activating the editor that is already shown keeps the rows, the selection and the pending
    // queue as they are.
    if (pEditor == m_pEditor)
        return;
    // Set before anything else, because connectSignals follows m_pEditor and document() reads from
    // it.
    m_pEditor = pEditor;
    if (!pEditor)
        return;
    connectSignals();
    if (QDockWidget *pDock = dock())
        IUtils::restoreState(pDock);
    setCurrentDocument(document());
}

void MUResourcePanel::updateEditorDeactivated(IEditor *pEditor)
{
    // Counts only for the editor being shown. If another editor was activated first, the late
    // notice of the old one must not empty the new list.
    if (!pEditor || pEditor != m_pEditor)
        return;
    // The connections go before the rows, so the emptying is not taken for a change of selection
    // by the user.
    disconnectSignals();
    clearResourceList();
    if (QDockWidget *pDock = dock())
        IUtils::saveState(pDock);
    m_pEditor = nullptr;
}

void MUResourcePanel::clearResourceList()
{
    // Items belong to the document maps; the list only shows them.
    MUPanelActions::takeAllItems(m_pListViewResource);
}

// loadPendingItem marks an item as loaded. One whose turn had not come before a switch of
// documents is therefore queued again when its document comes back.
void MUResourcePanel::queuePending(MUResourceListItem *pItem)
{
    if (pItem && !pItem->isLoaded())
        m_lsPendingItems.append(pItem);
}

void MUResourcePanel::startLoader()
{
    // A running timer is left alone: starting it again would reset its interval, and frequent
    // calls could keep putting off the next tick.
    if (!m_lsPendingItems.isEmpty() && !m_pLoadTimer->isActive())
        m_pLoadTimer->start();
}

// Applies the same tests as the filter in updateResourcesList. A change to one belongs in the
// other too, or the rows would differ between the first fill and the next rebuild.
bool MUResourcePanel::isListed(MUResource *pResource) const
{
    if (!pResource || pResource->isDeleted())
        return false;
    if (m_nResourceType != -1 && pResource->getType() != m_nResourceType)
        return false;
    // Symbols depend on what is being edited: one that cannot be inserted into the current symbol
    // is not offered. Without a document this test is skipped.
    if (pResource->getType() == MUResource::ResourceSymbol) {
        MUDocument *pDocument = document();
        if (pDocument
            && !canInsertSymbolResourceToSymbol(pResource, pDocument->getCurrentSymbol(),
                                                pDocument->getResourceManager()))
            return false;
    }
    return true;
}

void MUResourcePanel::setCurrentDocument(MUDocument *pDocument)
{
    // Another document's resources are not listed here.
    m_lsArriving.clear();
    // Deactivating an editor cuts the timer's connection but does not stop the timer, so it may
    // still be running with the former document's queue.
    if (m_pLoadTimer->isActive()) {
        m_pLoadTimer->stop();
        m_lsPendingItems.clear();
    }
    updateResourcesList();
    // The host announces a loaded document before it activates its editor,
    // so a document seen the first time is loaded here.
    if (m_items.select(pDocument))
        makeItems(pDocument);
    if (!pDocument)
        return;
    const auto *pItems = m_items.current();
    for (auto it = pItems->cbegin(); it != pItems->cend(); ++it) {
        queuePending(it.value());
        if (isListed(it.key()))
            m_pListViewResource->addItem(it.value());
    }
    startLoader();
    // The loop above adds rows in the order of the map; this rebuild puts them in order of type
    // and refreshes the actions.
    updateResourcesList();
}

void MUResourcePanel::handleDocumentLoaded()
{
    loadCurrentDocumentData();
}

void MUResourcePanel::loadCurrentDocumentData()
{
    MUDocument *pDocument = document();
    if (!pDocument || !pDocument->getResourceManager())
        return;
    // A document that is already current skips the switch, but its items are still completed and
    // the list rebuilt below.
    if (!m_items.isCurrent(pDocument))
        setCurrentDocument(pDocument);
    makeItems(pDocument);
    updateResourcesList();
    startLoader();
    updateActionState();
}

void MUResourcePanel::makeItems(MUDocument *pDocument)
{
    // As addResource for each, with one rebuild of the list at the end
    // instead of one per resource.
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager || !m_items.current())
        return;
    // Deleted resources get no item here. If one is restored later, listArriving has its item made
    // then.
    for (MUResource *pResource : pManager->getIdResourceMap()) {
        if (!pResource->isDeleted())
            queuePending(m_items.itemFor(pResource, makeResourceItem));
    }
}

// Null for a null resource and also when no document's items are current, as addResources then
// returns an empty list.
MUResourceListItem *MUResourcePanel::addResource(MUResource *pResource)
{
    return pResource ? addResources({pResource}).value(0, nullptr) : nullptr;
}

// Returns the items in the order of lsResources, including those the filter keeps off the list, so
// a caller must check listWidget() before asking for a row. The resources must not be null, as
// their type is read.
QList<MUResourceListItem *> MUResourcePanel::addResources(const QList<MUResource *> &lsResources)
{
    QList<MUResourceListItem *> lsItems;
    if (!m_items.current())
        return lsItems;
    QList<MUResourceListItem *> lsShown;
    for (MUResource *pResource : lsResources) {
        MUResourceListItem *pItem = m_items.itemFor(pResource, makeResourceItem);
        queuePending(pItem);
        lsItems << pItem;
        if (m_nResourceType == -1 || pResource->getType() == m_nResourceType)
            lsShown << pItem;
    }
    // One rebuild for all of them: a rebuild lists every resource.
    if (!lsShown.isEmpty() && !updateResourcesList()) {
        // Reached when rebuildList refused, for instance for lack of a resource manager. The new
        // items are then added at the end, without the usual order by type.
        for (MUResourceListItem *pItem : qAsConst(lsShown)) {
            updateResourceIcon(pItem);
            m_pListViewResource->addItem(pItem);
        }
    }
    return lsItems;
}

// Rows come out by type, in the order of the enum from image to miscellaneous, and within a type
// in the order the manager gives.
bool MUResourcePanel::updateResourcesList()
{
    return rebuildList([this](MUResourceManager *pManager) {
        QList<MUResource *> lsListed;
        // document() is not null here: rebuildList has checked it before it calls this function.
        MUSymbol *pCurrent = document()->getCurrentSymbol();
        for (int nType = MUResource::ResourceImage; nType <= MUResource::ResourceMisc; ++nType) {
            if (m_nResourceType != -1 && nType != m_nResourceType)
                continue;
            for (MUResource *pResource : pManager->getResourcesByType(MUResource::ResourceType(nType), false)) {
                if (nType == MUResource::ResourceSymbol
                    && !canInsertSymbolResourceToSymbol(pResource, pCurrent, pManager))
                    continue;
                if ((m_nResourceType != -1 && pResource->getType() != m_nResourceType) || pResource->isDeleted())
                    continue;
                lsListed << pResource;
            }
        }
        return lsListed;
    });
}

// Replaces the rows with those of the resources fnResources returns, in that order, and carries
// over the selection and an open name editor. A resource without an item is passed over. False
// means that nothing was touched, because there is no document, no manager or no item;
// addResources relies on that to add its rows itself.
bool MUResourcePanel::rebuildList(const std::function<QList<MUResource *>(MUResourceManager *)> &fnResources)
{
    MUDocument *pDocument = document();
    if (!m_items.current() || m_items.current()->isEmpty() || !pDocument)
        return false;
    MUResourceManager *pManager = pDocument->getResourceManager();
    if (!pManager)
        return false;
    if (!m_bQuietRebuild)
        pDocument->pause();
    // Taking items off the list drops their selection; a rebuild keeps it.
    const QList<QListWidgetItem *> lsSelected = m_pListViewResource->selectedItems();
    // A name being typed in a row goes with the rows: it is opened again
    // on its resource as it was, not taken and not lost.
    struct OpenName {
        MUResource *pResource = nullptr;
        QString strText;
        bool bTyped = false;
        bool bFocused = false;
        QString strRefused;
    } open;
    // Stops at the first row with an open editor; just one name is carried over.
    for (int i = 0; i < m_pListViewResource->count() && !open.pResource; ++i) {
        auto *pEditor = qobject_cast<QLineEdit *>(m_pListViewResource->indexWidget(m_pListViewResource->model()->index(i, 0)));
        if (!pEditor)
            continue;
        // For a refused name the editor's tooltip holds the reason, so it is kept to mark the new
        // editor the same way.
        open = {resourceOf(m_pListViewResource->item(i)), pEditor->text(), pEditor->isModified(), pEditor->hasFocus(),
                isMarkedRefused(pEditor) ? pEditor->toolTip() : QString()};
        // Closed quietly: neither taken nor asked about as it goes.
        pEditor->setModified(false);
    }
    clearResourceList();
    for (MUResource *pResource : fnResources(pManager)) {
        if (MUResourceListItem *pItem = m_items.itemOf(pResource))
            m_pListViewResource->addItem(pItem);
    }
    // The pointers still hold, because the rows were taken off and not deleted. An item the filter
    // no longer lets through has no list widget now and is not selected again.
    for (QListWidgetItem *pItem : lsSelected) {
        if (pItem->listWidget() == m_pListViewResource)
            pItem->setSelected(true);
    }
    if (MUResourceListItem *pItem = open.pResource ? m_items.itemOf(open.pResource) : nullptr) {
        // A resource that has dropped out of the list gives row -1 and so no editor; the name
        // being typed ends there.
        const int nRow = pItem->listWidget() == m_pListViewResource ? m_pListViewResource->row(pItem) : -1;
        auto *pEditor = nRow < 0 ? nullptr
                                 : qobject_cast<QLineEdit *>(editRow(m_pListViewResource, m_pListViewResource->model()->index(nRow, 0)));
        if (pEditor) {
            // The text goes in first because QLineEdit::setText resets the modified flag. In the
            // other order a half-typed name would look untouched.
            pEditor->setText(open.strText);
            pEditor->setModified(open.bTyped);
            if (!open.strRefused.isEmpty())
                markRefused(pEditor, open.strRefused);
            if (open.bFocused)
                pEditor->setFocus(Qt::OtherFocusReason);
        }
    }
    updateActionState();
    return true;
}

void MUResourcePanel::handleDocumentClosing()
{
    // The order matters: the loader's queue and the list both point to items, so both are emptied
    // before dropCurrent gives the items up.
    m_pLoadTimer->stop();
    m_lsPendingItems.clear();
    m_lsArriving.clear();
    updateResourcesList();
    clearResourceList();
    m_items.dropCurrent();
}

MUResourceListItem *MUResourcePanel::itemOf(MUResource *pResource) const
{
    return m_items.itemOf(pResource);
}

QList<MUResource *> MUResourcePanel::selectedResources() const
{
    QList<MUResource *> ls;
    for (QListWidgetItem *pItem : m_pListViewResource->selectedItems()) {
        // The cast is valid only for items of kType; others carry no resource and are left out.
        if (pItem->type() == MUResourceListItem::kType)
            ls << static_cast<MUResourceListItem *>(pItem)->getResourcePointer();
    }
    return ls;
}

void MUResourcePanel::setSelectedResource(MUResource *pResource)
{
    MUResourceListItem *pItem = itemOf(pResource);
    // Tested before the selection is cleared, so a resource that the filter hides leaves the
    // present selection as it was.
    if (!pItem || pItem->listWidget() != m_pListViewResource)
        return;
    m_pListViewResource->clearSelection();
    pItem->setSelected(true);
    m_pListViewResource->setCurrentItem(pItem);
}

void MUResourcePanel::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pUpdateInfo);
    // Messages that name this panel as sender are skipped, so a change the panel sends out itself
    // is not applied to it a second time.
    if (!pInfo || pInfo->sender == this || !pInfo->params)
        return;
    const int nCmd = pInfo->cmd;
    // The handled commands must lie between these two enum values. A case added to the switch for
    // a command outside them would never be reached until this range is widened.
    if (nCmd < MUCommandAction::RestoreResources || nCmd > MUCommandAction::ChangeCurrentSymbol)
        return;
    const QList<MUCmdParam *> &lsParams = *pInfo->params;
    // Gives null for a missing or null parameter, so a short message ends in the null checks below
    // and not in an access past the end.
    const auto resourceAt = [&lsParams](int i) -> MUResource * {
        return i < lsParams.size() && lsParams.at(i) ? lsParams.at(i)->getAsResource() : nullptr;
    };
    // One walk over the list for all of them, not a search of it for each.
    const auto takeOff = [this](const QList<MUResource *> &lsResources) {
        QSet<QListWidgetItem *> setTaken;
        for (MUResource *pResource : lsResources) {
            MUResourceListItem *pItem = itemOf(pResource);
            if (pItem && pItem->listWidget() == m_pListViewResource)
                setTaken.insert(pItem);
        }
        // Runs from the last row up, because takeItem shifts the rows below it. It ends as soon as
        // the last wanted item is found.
        for (int i = m_pListViewResource->count() - 1; i >= 0 && !setTaken.isEmpty(); --i) {
            if (setTaken.remove(m_pListViewResource->item(i)))
                m_pListViewResource->takeItem(i);
        }
    };
    // Resources still waiting get their items before any other command is handled; a rename right
    // after a restore would otherwise find no item.
    if (nCmd != MUCommandAction::RestoreResources && nCmd != MUCommandAction::DeleteResources)
        listArriving();
    switch (nCmd) {
    case MUCommandAction::RestoreResources:
    case MUCommandAction::DeleteResources: {
        // Undo turns the meaning round. A restore adds and its undo removes; a delete removes
        // (false != false is false) and its undo adds (false != true).
        const bool bAdd = (nCmd == MUCommandAction::RestoreResources) != pInfo->isUndoCmd;
        QList<MUResource *> lsResources;
        for (int i = 0; i < lsParams.size(); ++i) {
            if (MUResource *pResource = resourceAt(i))
                lsResources << pResource;
        }
        if (bAdd) {
            // A fallback for messages of no command, which has no end.
            if (m_lsArriving.isEmpty())
                QTimer::singleShot(0, this, &MUResourcePanel::listArriving);
            // Arrivals are only collected here, so several messages cost one rebuild. If another
            // message lists them first, the timer's call finds nothing and returns.
            m_lsArriving += lsResources;
            break;
        }
        // Waiting arrivals are listed first, so additions and removals take effect in the order
        // their messages came.
        listArriving();
        takeOff(lsResources);
        updateActionState();
        break;
    }
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::ChangeCurrentSymbol:
        // The current symbol decides which symbol resources may be listed, so the whole list is
        // filled anew and not patched.
        clearResourceList();
        setCurrentDocument(document());
        break;
    case MUCommandAction::ChangeMediaFile: {
        MUResource *pResource = resourceAt(0);
        if (MUResourceListItem *pItem = itemOf(pResource)) {
            updateResourceTooltip(pItem);
            updateResourceIcon(pItem);
        }
        if (pResource && m_pMediaGroupPanel->isVisible()
            && m_pMediaGroupPanel->getMediaResource() == dynamic_cast<MediaResource *>(pResource))
            m_pMediaGroupPanel->reload();
        break;
    }
    case MUCommandAction::RenameResource: {
        MUResourceListItem *pItem = itemOf(resourceAt(0));
        if (!pItem)
            break;
        // setText emits itemChanged, which would hand this rename, already done in the document,
        // to onResourceNameChanged as if the user had typed it.
        disconnectSignals();
        pItem->setText(pItem->getResourcePointer()->getName());
        connectSignals();
        updateResourceTooltip(pItem);
        break;
    }
    case MUCommandAction::IncludeResource: {
        // Undo, redo and other views change the flag behind the box.
        auto *pCode = dynamic_cast<MUOtherResource *>(resourceAt(0));
        if (pCode && m_pOptionsPanel->getResource() == pCode)
            m_pOptionsPanel->setResource(pCode);
        break;
    }
    case MUCommandAction::MediaInfoArrived: {
        auto *pMedia = dynamic_cast<MediaResource *>(resourceAt(0));
        // Parameter 0 is the medium and parameter 1 the format the information is about; without
        // both there is nothing to update.
        if (!pMedia || lsParams.size() < 2 || !lsParams.at(1))
            break;
        const auto nFormat = MediaResource::MediaFormat(lsParams.at(1)->getAsInt());
        if (m_pMediaGroupPanel->getMediaResource() == pMedia)
            m_pMediaGroupPanel->updateInfo(nFormat);
        MUResourceListItem *pItem = itemOf(pMedia);
        // The row's icon comes from the first stored format, so news of another format matters
        // only to the group panel.
        if (pItem && nFormat == firstFormat(pMedia)) {
            updateResourceTooltip(pItem);
            updateResourceIcon(pItem);
        }
        break;
    }
    default:
        break;
    }
}

void MUResourcePanel::listArriving()
{
    if (m_lsArriving.isEmpty())
        return;
    // Copied and emptied before the work starts, so a call that comes in meanwhile returns at once
    // and lists nothing twice.
    const QList<MUResource *> lsResources = m_lsArriving;
    m_lsArriving.clear();
    // Selected as runs of rows in one step: an item at a time, the
    // selection merges each into all it holds.
    QVector<int> lsRows;
    for (MUResourceListItem *pItem : addResources(lsResources)) {
        if (pItem->listWidget() == m_pListViewResource)
            lsRows << m_pListViewResource->row(pItem);
    }
    // addResources answers in order of arrival while the rows are ordered by type, and the run
    // search below needs ascending rows.
    std::sort(lsRows.begin(), lsRows.end());
    QItemSelection selection;
    QAbstractItemModel *pModel = m_pListViewResource->model();
    // Rows 2, 3, 4, 7 give two runs, 2 to 4 and 7 to 7. The comparison with <= also lets equal
    // rows pass, so a resource that arrived twice (3, 3, 4) does not break its run.
    for (int i = 0; i < lsRows.size();) {
        int j = i;
        while (j + 1 < lsRows.size() && lsRows.at(j + 1) <= lsRows.at(j) + 1)
            ++j;
        selection.select(pModel->index(lsRows.at(i), 0), pModel->index(lsRows.at(j), 0));
        i = j + 1;
    }
    // Select adds to what is already selected; the user's earlier selection stays.
    if (!selection.isEmpty())
        m_pListViewResource->selectionModel()->select(selection, QItemSelectionModel::Select);
    startLoader();
    // Called in any case, since no selection signal comes when the filter hides all the arrivals.
    updateActionState();
}

void MUResourcePanel::onViewModeChanged(int nIndex)
{
    pauseDocument();
    // The mode is the entry's data: 0 is the list, 1 small icons of 80 x 60 and 2 medium ones of
    // 120 x 90.
    const int nMode = m_pCbViewMode->itemData(nIndex).toInt();
    if (nMode == 0) {
        m_pListViewResource->setViewMode(QListView::ListMode);
        m_pListViewResource->setIconSize(QSize(24, 18));
        m_pListViewResource->setSpacing(0);
        m_pListViewResource->setWrapping(false);
    } else {
        m_pListViewResource->setViewMode(QListView::IconMode);
        m_pListViewResource->setIconSize(nMode == 2 ? QSize(120, 90) : QSize(80, 60));
        m_pListViewResource->setSpacing(6);
        m_pListViewResource->setWrapping(true);
    }
    // Static movement switches dragging off, so it goes first; the icon
    // mode would otherwise move items inside the list.
    m_pListViewResource->setMovement(QListView::Static);
    m_pListViewResource->setDragEnabled(!m_bPicker);
    m_pListViewResource->setDragDropMode(m_bPicker ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragOnly);
    // Lets the view measure one item and use that size for all, which keeps the layout of long
    // lists quick.
    m_pListViewResource->setUniformItemSizes(true);
}

void MUResourcePanel::onResourceTypeChanged(int nIndex)
{
    pauseDocument();
    m_nResourceType = m_pCbResourceType->itemData(nIndex).toInt();
    // Emptied before the rebuild, so rebuildList finds nothing selected and the selection is not
    // carried over to the other type.
    clearResourceList();
    updateResourcesList();
    // Needed as well as the call in rebuildList, which does not get that far when it refuses, as
    // with a document that has no items.
    updateActionState();
}

void MUResourcePanel::loadPendingItem()
{
    if (!m_lsPendingItems.isEmpty()) {
        MUResourceListItem *pItem = m_lsPendingItems.takeFirst();
        // For an image the tooltip needs the size and so loads the picture into the cache, where
        // the icon on the next line normally finds it.
        updateResourceTooltip(pItem);
        updateResourceIcon(pItem);
        pItem->setLoaded(true);
    }
    // Checked after the item is done, so the timer stops in the same tick that handles the last
    // one, and also if it ticks with an empty queue.
    if (m_lsPendingItems.isEmpty())
        stopLoadPendingItems();
}

void MUResourcePanel::stopLoadPendingItems()
{
    if (m_pLoadTimer->isActive()) {
        m_pLoadTimer->stop();
        m_lsPendingItems.clear();
    }
    // This last rebuild comes from the loader and not from the user, so rebuildList is told not to
    // pause the document. The flag must go back at once, or later rebuilds would not pause it
    // either.
    m_bQuietRebuild = true;
    updateResourcesList();
    m_bQuietRebuild = false;
}

void MUResourcePanel::updateActionState()
{
    // Without an editor the actions and the lower panels keep the state they had.
    if (!m_pEditor)
        return;
    const QList<MUResource *> lsSelected = selectedResources();
    const int nSelected = lsSelected.size();
    // True when the filter is set to fonts or a single font is among the selected. It bars
    // renaming, preview, insertion, updating originals and ordering, but neither export nor
    // removal.
    bool bFont = m_nResourceType == MUResource::ResourceFont;
    bool bAnyCode = false, bAnyNoScene = false;
    for (MUResource *pResource : lsSelected) {
        const MUResource::ResourceType e = pResource->getType();
        bFont = bFont || e == MUResource::ResourceFont;
        bAnyCode = bAnyCode || isCode(pResource);
        bAnyNoScene = bAnyNoScene || e == MUResource::ResourceJs || e == MUResource::ResourceCss
                      || e == MUResource::ResourceMisc;
    }
    // Null unless exactly one resource is selected, in which case eOne is its type; with several
    // selected eOne is ResourceNone and the tests on it fail.
    MUResource *pOne = nSelected == 1 ? lsSelected.first() : nullptr;
    const MUResource::ResourceType eOne = pOne ? pOne->getType() : MUResource::ResourceNone;
    const bool bOneMedia = eOne == MUResource::ResourceImage || eOne == MUResource::ResourceAudio
                           || eOne == MUResource::ResourceVideo;

    const bool bListEmpty = m_pListViewResource->count() == 0;
    m_pActSelectAll->setEnabled(!bListEmpty);
    m_pActSelectUnused->setEnabled(!bListEmpty);
    m_pActRemove->setEnabled(nSelected > 0);
    // A single script or style sheet of a URL kind cannot be exported. In a selection of several,
    // URL kinds do not block the action.
    m_pActExport->setEnabled(nSelected > 0
                             && !(pOne && (eOne == MUResource::ResourceJs || eOne == MUResource::ResourceCss)
                                  && isUrlCode(pOne)));
    m_pActRename->setEnabled(nSelected == 1 && !bFont);
    // One image, sound or video can be previewed, or several resources without code among them. So
    // two symbols enable the action and one symbol does not.
    m_pActPreview->setEnabled(!bFont && ((pOne && bOneMedia) || (nSelected >= 2 && !bAnyCode)));
    // Differs from preview in how it treats HTML: an image and an HTML resource together can be
    // inserted, as only JS, CSS and miscellaneous ones forbid it, but not previewed, as HTML
    // counts as code.
    m_pActInsertToScene->setEnabled(
        nSelected > 0 && !bFont
        && ((pOne && (bOneMedia || eOne == MUResource::ResourceSymbol || eOne == MUResource::ResourceHtml))
            || (nSelected >= 2 && !bAnyNoScene)));
    // Stays true only if every selected resource is code with unsaved modification marks; the
    // first that is not ends the loop. It starts as false for an empty selection.
    bool bAllModified = nSelected > 0 && !bFont;
    for (MUResource *pResource : lsSelected) {
        auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
        if (!bAllModified || !isCode(pResource) || !pOther || !pOther->isModified()) {
            bAllModified = false;
            break;
        }
    }
    m_pActUpdateOriginalFiles->setEnabled(bAllModified);
    // Ordering depends on what the list shows, not on what is selected: one script or style sheet
    // among the rows is enough.
    bool bListsCode = false;
    for (int i = 0; i < m_pListViewResource->count() && !bListsCode; ++i) {
        QListWidgetItem *pItem = m_pListViewResource->item(i);
        if (pItem->type() != MUResourceListItem::kType)
            continue;
        const MUResource::ResourceType e = static_cast<MUResourceListItem *>(pItem)->getResourcePointer()->getType();
        bListsCode = e == MUResource::ResourceJs || e == MUResource::ResourceCss;
    }
    m_pActOrderResources->setEnabled(bListsCode && !bFont);

    if (pOne && (eOne == MUResource::ResourceJs || eOne == MUResource::ResourceCss)
        && dynamic_cast<MUOtherResource *>(pOne)) {
        // The resource is set again on each refresh, so the box also follows a flag that changed
        // while the same row stayed selected.
        m_pOptionsPanel->setResource(static_cast<MUOtherResource *>(pOne));
        m_pOptionsPanel->setDocument(document());
        m_pOptionsPanel->show();
    } else {
        m_pOptionsPanel->hide();
    }
    if (nSelected == 0)
        m_pMediaGroupPanel->hide();
}

void MUResourcePanel::updateResourceTooltip(MUResourceListItem *pItem)
{
    MUResource *pResource = pItem ? pItem->getResourcePointer() : nullptr;
    if (!pResource)
        return;
    QStringList lsLines{pResource->getName()};
    const MUResource::ResourceType eType = pResource->getType();
    if (eType == MUResource::ResourceAudio || eType == MUResource::ResourceVideo) {
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        // A sound or video may be stored in several formats, so its tooltip counts files where
        // other types show format, size and ID.
        lsLines << tr("Number of files: %1").arg(pMedia ? pMedia->getFileNames().size() : 0);
    } else {
        // The format is the file name's suffix, except for URL kinds, whose names need not end in
        // one; those get js or css from their kind.
        QString strFormat = QFileInfo(pResource->getFileName()).suffix();
        if (auto *pOther = dynamic_cast<MUOtherResource *>(pResource)) {
            if (pOther->getResourceType() == MUOtherResource::JsUrl)
                strFormat = QStringLiteral("js");
            else if (pOther->getResourceType() == MUOtherResource::CssUrl)
                strFormat = QStringLiteral("css");
        }
        lsLines << tr("Format: %1").arg(strFormat);
        if (eType == MUResource::ResourceImage) {
            // A picture that cannot be loaded gives a null pixmap, and the tooltip then reads 0 x
            // 0.
            const QPixmap pixmap = cachedImage(pResource, document());
            lsLines << tr("Image size: %1 x %2").arg(pixmap.width()).arg(pixmap.height());
        }
        lsLines << dataSizeText(pResource->getDataSize());
        lsLines << tr("ID: %1").arg(pResource->getId());
    }
    // setToolTip emits itemChanged too, so the connections are cut around it. They are made again
    // only with an editor, as there is nothing to follow without one.
    disconnectSignals();
    pItem->setToolTip(lsLines.join(QLatin1Char('\n')));
    if (m_pEditor)
        connectSignals();
}

void MUResourcePanel::updateResourceIcon(MUResourceListItem *pItem)
{
    MUResource *pResource = pItem ? pItem->getResourcePointer() : nullptr;
    if (!pResource)
        return;
    QPixmap pixmap;
    switch (pResource->getType()) {
    case MUResource::ResourceImage:
        pixmap = cachedImage(pResource, document());
        break;
    case MUResource::ResourceAudio:
        pixmap = m_pmAudio;
        break;
    case MUResource::ResourceVideo: {
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        const MediaResource::MediaFormat nFormat = firstFormat(pMedia);
        // Leaves the pixmap null, so the item keeps the icon it has.
        if (nFormat == MediaResource::FormatNone)
            break;
        const QJsonObject joMeta = MUMediaMetadataManager::getMetadata(pMedia, nFormat);
        const QString strKey = joMeta.value(QStringLiteral("thumbnail_uuid")).toString();
        // The thumbnail is found by the UUID in the metadata, in the same pixmap cache as the
        // images. If it is lacking, the medium is queued with MUMediaInfoGetter, and a
        // MediaInfoArrived message for this format leads back here to try again. A picker does not
        // queue anything.
        if (joMeta.isEmpty() || strKey.isEmpty() || !QPixmapCache::find(strKey, &pixmap)) {
            pixmap = QPixmap();
            if (!m_bPicker && document())
                MUMediaInfoGetter::getInstance()->addPendingResource(document(), pMedia, nFormat);
        }
        break;
    }
    case MUResource::ResourceSymbol:
        pixmap = m_pmSymbol;
        break;
    case MUResource::ResourceFont:
        pixmap = m_pmFont;
        break;
    case MUResource::ResourceJs:
    case MUResource::ResourceCss: {
        auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
        // Style sheets are told by their kind; everything else in these two cases, including a
        // failed cast, gets the script picture.
        const bool bCss = pOther && (pOther->getResourceType() == MUOtherResource::CssFile
                                     || pOther->getResourceType() == MUOtherResource::CssUrl);
        pixmap = bCss ? m_pmCss : m_pmJs;
        break;
    }
    case MUResource::ResourceHtml:
        pixmap = m_pmHtml;
        break;
    default:
        pixmap = m_pmMisc;
        break;
    }
    if (pixmap.isNull())
        return;
    // Only ever shrinks, keeping the proportions: 600 x 400 becomes 120 x 80, while a picture 100
    // wide stays as it is. The fast method trades smoothness for speed.
    if (pixmap.width() > kMaxIconWidth)
        pixmap = pixmap.scaledToWidth(kMaxIconWidth, Qt::FastTransformation);
    // The same guard as for the tooltip, as setIcon also emits itemChanged.
    disconnectSignals();
    pItem->setIcon(QIcon(pixmap));
    if (m_pEditor)
        connectSignals();
}
