/*
 * Shows the files of one media resource as a row of icons, one per format, with the buttons and
 * menu that act on them. The constructor makes one list item per format number and m_mapItems
 * keeps them for the panel's whole life. reload() moves the items of the formats present into the
 * list, and updateInfo() fills an item from the stored metadata. Where metadata or a thumbnail is
 * lacking, requestProbe() queues the file with the media info getter, and the item stays without a
 * picture until updateInfo() runs with the data at hand. Probing needs both m_pDocument and
 * m_pResource.
 */
#include "panels/media/mumediagrouppanel.h"

#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/contextmanager.h"
#include "model/resources/mumediametadatamanager.h"
#include "panels/resources/muresourcelistwidget.h"
#include "panels/media/mumediainfogetter.h"
#include "ui/iui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QPixmap>
#include <QPixmapCache>
#include <QVBoxLayout>

namespace {
// Format numbers run from 0 to 9 and serve as keys of m_mapItems. A format numbered beyond that
// would get no item, so this has to grow with MediaFormat.
const int kFormatCount = 10;
const QSize kIconSize(80, 60);
} // namespace

MUMediaGroupPanel::MUMediaGroupPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MediaGroupUI"));
    resize(333, 147);
    setMaximumHeight(147);
    m_pGroupBox = new QGroupBox(tr("Media Files"), this);
    m_pGroupBox->setObjectName(QStringLiteral("m_pGroupBox"));
    m_pListView = new QListWidget(m_pGroupBox);
    m_pListView->setObjectName(QStringLiteral("m_pListView"));
    m_pListView->setViewMode(QListView::IconMode);
    m_pListView->setFlow(QListView::LeftToRight);
    m_pListView->setResizeMode(QListView::Adjust);
    m_pListView->setIconSize(kIconSize);
    m_pListView->setUniformItemSizes(true);
    m_pListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pListView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_pListView->setAcceptDrops(false);
    m_pListView->setMovement(QListView::Static);
    m_pListView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The view does not take ownership of its delegate, so the list is made its parent to have it
    // deleted.
    m_pListView->setItemDelegate(new MUResourceViewItemDelegate(m_pListView));
    MUResourceViewItemDelegate::darkenList(m_pListView);

    const QString strImages = QStringLiteral(":/designer/images/");
    const auto makeAction = [this, &strImages](const char *pszName, const QString &strText, const QString &strTip,
                                               const char *pszIcon, const char *pszOff) {
        auto *pAction = new QAction(strText, this);
        pAction->setObjectName(QLatin1String(pszName));
        pAction->setToolTip(strTip);
        QIcon icon(strImages + QLatin1String(pszIcon));
        // Without a picture of its own, the disabled state would be drawn by Qt from the normal
        // icon.
        if (pszOff)
            icon.addFile(strImages + QLatin1String(pszOff), QSize(), QIcon::Disabled);
        pAction->setIcon(icon);
        return pAction;
    };
    m_pActAdd = makeAction("m_pActAdd", tr("Add"), tr("Add media file into group"), "add_16.png", "add_16_d.png");
    m_pActRemove = makeAction("m_pActRemove", tr("Remove"), tr("Remove media file from group"), "delete_16.png",
                              "delete_16_d.png");
    m_pActPreview = makeAction("m_pActPreview", tr("Preview"), tr("Preview selected media file"),
                               "play_preview_16.png", "play_preview_16_d.png");
    // The image set has no media save icon; the resource export one stands in.
    m_pActExport = makeAction("m_pActExport", tr("Export"), tr("Export selected media file"),
                              "export_resource_16.png", "export_resource_16_d.png");
    auto *pButtons = new QVBoxLayout;
    // The pairs hold the addresses of the button members, so the loop can fill them. A button
    // takes its icon, tooltip and enabled state from its default action, which is why
    // updateAction() deals with the actions alone. The order here is the order from top to bottom.
    for (auto pair : {qMakePair(&m_pBtAdd, m_pActAdd), qMakePair(&m_pBtRemove, m_pActRemove),
                      qMakePair(&m_pBtExport, m_pActExport), qMakePair(&m_pBtPreview, m_pActPreview)}) {
        auto *pButton = new QToolButton(m_pGroupBox);
        pButton->setDefaultAction(pair.second);
        pButton->setAutoRaise(true);
        pButtons->addWidget(pButton);
        *pair.first = pButton;
    }
    pButtons->addStretch(1);

    auto *pRow = new QHBoxLayout(m_pGroupBox);
    pRow->addWidget(m_pListView);
    pRow->addLayout(pButtons);
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pGroupBox);

    // Items are made without a list, so none is shown until reload() or onAdd() adds it. The
    // number under Qt::UserRole is how the edits get from a row back to its format.
    for (int nFormat = 0; nFormat < kFormatCount; ++nFormat) {
        auto *pItem = new QListWidgetItem;
        pItem->setData(Qt::UserRole, nFormat);
        m_mapItems.insert(nFormat, pItem);
    }

    ContextManager::registerContext(this, QStringLiteral("MediaGroup"), QStringLiteral("Media Group"));
    ActionManager::registerAction(m_pActRemove, QStringLiteral("Edit.Delete"), this, false);
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->addAction(m_pActPreview);
    m_pContextMenu->addAction(m_pActAdd);
    // The menu prefers the shared Edit.Delete action, under which Remove has just been registered,
    // and falls back to the panel's own action if there is none.
    ContextAction *pDelete = ActionManager::getAction(QStringLiteral("Edit.Delete"));
    m_pContextMenu->addAction(pDelete ? pDelete->getAction() : m_pActRemove);
    m_pContextMenu->addAction(m_pActExport);

    connect(m_pActRemove, &QAction::triggered, this, &MUMediaGroupPanel::onRemove);
    connect(m_pActAdd, &QAction::triggered, this, &MUMediaGroupPanel::onAdd);
    connect(m_pActPreview, &QAction::triggered, this, &MUMediaGroupPanel::onPreviewCurrentItem);
    connect(m_pActExport, &QAction::triggered, this, &MUMediaGroupPanel::onExportCurrentMedia);
    connect(m_pListView, &QListWidget::currentItemChanged, this, &MUMediaGroupPanel::updateAction);
    connect(m_pListView, &QListWidget::itemDoubleClicked, this, &MUMediaGroupPanel::previewItem);
    // No signal has fired yet, so the first state is set by hand: with an empty list, Add alone is
    // enabled.
    updateAction();
}

// Unregistering comes first, while the action still exists; as a child of the panel it is deleted
// later, by the base class destructor.
MUMediaGroupPanel::~MUMediaGroupPanel()
{
    ActionManager::unregisterAction(m_pActRemove, QStringLiteral("Edit.Delete"));
    ContextManager::unregisterContext(this, QStringLiteral("MediaGroup"));
    // Items out of the list are ours; those in it too, once taken out.
    while (m_pListView->count() > 0)
        m_pListView->takeItem(0);
    qDeleteAll(m_mapItems);
}

// Returns at once with no result, so callers go on with what they have. Without a document or a
// resource it does nothing.
void MUMediaGroupPanel::requestProbe(MediaResource::MediaFormat nFormat)
{
    if (m_pDocument && m_pResource)
        MUMediaInfoGetter::getInstance()->addPendingResource(m_pDocument, m_pResource, nFormat);
}

void MUMediaGroupPanel::reload()
{
    // Items are taken out one by one because clear() would delete them and leave dangling pointers
    // in m_mapItems.
    while (m_pListView->count() > 0) {
        QListWidgetItem *pItem = m_pListView->takeItem(0);
        pItem->setSelected(false);
    }
    if (!m_pResource)
        return;
    // Going by format number fixes the order of the rows, whatever order the files were added in.
    for (int nFormat = 0; nFormat < kFormatCount; ++nFormat) {
        const auto eFormat = MediaResource::MediaFormat(nFormat);
        if (!m_pResource->hasFormat(eFormat))
            continue;
        QListWidgetItem *pItem = m_mapItems.value(nFormat);
        m_pListView->addItem(pItem);
        if (MUMediaMetadataManager::getMetadata(m_pResource, eFormat).isEmpty()) {
            // The item may still carry the picture of the resource shown before, so it is blanked
            // until the probe has delivered.
            pItem->setIcon(QIcon(QPixmap()));
            requestProbe(eFormat);
        } else {
            updateInfo(eFormat);
        }
    }
    // Adding rows need not change the current item, yet Remove depends on their number.
    updateAction();
}

// Gives two lines for audio and four for video. Keys missing from the metadata count as 0, so a
// video without a width reads "Width: 0 pixels". As arg() runs on one template at a time, a file
// name that contains "%1" is left as it is.
QString MUMediaGroupPanel::tooltipText(const QString &strFileName, const QJsonObject &joMetadata, bool bVideo)
{
    QString strText = tr("File name: %1").arg(strFileName);
    strText += tr("\nDuration: %1")
                   .arg(MUMediaMetadataManager::durationText(joMetadata.value(QStringLiteral("duration")).toDouble()));
    if (bVideo) {
        strText += tr("\nWidth: %1 pixels").arg(joMetadata.value(QStringLiteral("width")).toInt());
        strText += tr("\nHeight: %1 pixels").arg(joMetadata.value(QStringLiteral("height")).toInt());
    }
    return strText;
}

// Works on the item in m_mapItems, whether or not it is in the list at the moment.
void MUMediaGroupPanel::updateInfo(MediaResource::MediaFormat nFormat)
{
    QListWidgetItem *pItem = m_mapItems.value(int(nFormat));
    if (!pItem || !m_pResource)
        return;
    const QJsonObject joMetadata = MUMediaMetadataManager::getMetadata(m_pResource, nFormat);
    const bool bVideo = m_pResource->getType() == MUResource::ResourceVideo;
    if (bVideo) {
        QPixmap pixmap;
        const QString strKey = joMetadata.value(QStringLiteral("thumbnail_uuid")).toString();
        // The metadata holds just the key of the thumbnail; the picture lives in QPixmapCache,
        // which drops entries when it is full. Metadata can therefore be there without its
        // picture, and the file is then probed again while the icon stays blank.
        if (strKey.isEmpty() || !QPixmapCache::find(strKey, &pixmap)) {
            pixmap = QPixmap();
            requestProbe(nFormat);
        }
        pItem->setIcon(QIcon(pixmap));
    } else {
        // Audio has no thumbnail, so these files share one icon and need no probe here.
        pItem->setIcon(IUi::getInstance()->getIcon(QStringLiteral("audio"), IUi::ImageSize32,
                                                   QStringLiteral(":/designer/images/")));
    }
    pItem->setData(Qt::ToolTipRole, tooltipText(m_pResource->getFileName(nFormat), joMetadata, bVideo));
    // The row shows the format, such as "MP3"; the file name is in the tooltip.
    pItem->setText(MediaResource::getExtensionOfFormat(nFormat).toUpper());
}
