#include "widgets/muimagefillpanel.h"

#include "core/hostseams.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/resources/muresourcemanager.h"
#include "ui/iui.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace {

MUImageFillPanel::ResourcePicker& resourcePicker()
{
    static MUImageFillPanel::ResourcePicker picker;
    return picker;
}

} // namespace

MUImageFillPreviewWidget::MUImageFillPreviewWidget(QWidget* parent)
    : QWidget(parent)
{
}

void MUImageFillPreviewWidget::setPreviewPixmap(const QPixmap& pixmap)
{
    m_icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
    update();
}

void MUImageFillPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.drawTiledPixmap(QRect(2, 2, width() - 4, height() - 4), IUi::getInstance()->getTilePixmap());
    if (m_icon.isNull())
        return;
    const QRect area(6, 6, width() - 12, height() - 12);
    // QIcon::paint keeps the aspect ratio and never enlarges.
    m_icon.paint(&painter, area, Qt::AlignCenter, QIcon::Normal);
}

void MUImageFillPanel::setResourcePicker(ResourcePicker picker)
{
    resourcePicker() = std::move(picker);
}

bool MUImageFillPanel::hasResourcePicker()
{
    return static_cast<bool>(resourcePicker());
}

MUImageFillPanel::MUImageFillPanel(QWidget* parent)
    : QWidget(parent)
    , m_pPreview(new MUImageFillPreviewWidget(this))
{
    setupUi(this);
    m_pPreview->setObjectName(QStringLiteral("m_pPreviewPane"));
    m_pPreview->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pPreview->setFixedSize(120, 90);
    horizontalLayout_2->insertWidget(0, m_pPreview);

    const struct {
        const char* pszText;
        MUBackground::ImageFillType eType;
    } rows[] = {{QT_TR_NOOP("Stretch"), MUBackground::ImageStretch},
                {QT_TR_NOOP("Center"), MUBackground::ImageCenter},
                {QT_TR_NOOP("Fit"), MUBackground::ImageFit},
                {QT_TR_NOOP("Tile"), MUBackground::ImageTile},
                {QT_TR_NOOP("Fill"), MUBackground::ImageFill}};
    for (const auto& row : rows)
        m_pTypeComboBox->addItem(tr(row.pszText), static_cast<int>(row.eType));
    m_pTypeComboBox->setItemDelegate(new MUComboBoxItemDelegate(m_pTypeComboBox));
    m_pBtFromLibrary->setEnabled(hasResourcePicker());
}

MUImageFillPanel::~MUImageFillPanel()
{
    disconnectValueChangedSignals();
}

void MUImageFillPanel::setCurrentResource(MUResource* pResource)
{
    m_pCurrentResource = pResource;
    if (!pResource) {
        m_pPreview->setPreviewPixmap(QPixmap());
        return;
    }
    const QString strKey = pResource->getUuid().toString();
    QPixmap pixmap;
    if (!QPixmapCache::find(strKey, &pixmap)) {
        MUResourceManager* pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
        if (pManager)
            pixmap = pManager->loadResouceAsPixmap(pResource);
        if (!pixmap.isNull())
            QPixmapCache::insert(strKey, pixmap);
    }
    m_pPreview->setPreviewPixmap(pixmap);
}

void MUImageFillPanel::setImageFillType(MUBackground::ImageFillType eFillType)
{
    disconnectValueChangedSignals();
    const int nType = static_cast<int>(eFillType);
    if (nType == -1) {
        m_pTypeComboBox->setCurrentIndex(-1);
    } else {
        const int nIndex = m_pTypeComboBox->findData(nType);
        if (nIndex >= 0)
            m_pTypeComboBox->setCurrentIndex(nIndex);
    }
    m_nFillType = nType;
    connectValueChangedSignals();
}

void MUImageFillPanel::connectValueChangedSignals()
{
    if (!m_lsConnections.isEmpty())
        return;
    m_pBtFromLibrary->setEnabled(hasResourcePicker());
    m_lsConnections << connect(m_pBtFromFile, &QPushButton::clicked, this, &MUImageFillPanel::onSelectImageFromFile)
                    << connect(m_pBtFromLibrary, &QPushButton::clicked, this,
                               &MUImageFillPanel::onSelectImageFromLibrary)
                    << connect(m_pTypeComboBox, QOverload<int>::of(&QComboBox::activated), this,
                               &MUImageFillPanel::onImageFillTypeChanged);
}

void MUImageFillPanel::disconnectValueChangedSignals()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_lsConnections))
        disconnect(connection);
    m_lsConnections.clear();
}

void MUImageFillPanel::onSelectImageFromFile()
{
    if (m_pDocument)
        m_pDocument->pause();
    MULocationManager* pLocations = MULocationManager::getInstance();
    const QString strFolder = pLocations->getImportFolder(m_pDocument, MULocationManager::ImportImageLocation);
    const QString strFile = IFileDialogProvider::instance()->getOpenFileName(
        this, tr("Select Image"), strFolder, MUResource::getExtensionFilterString(MUResource::ResourceImage));
    if (strFile.isEmpty())
        return;
    const QString strNewFolder = QFileInfo(strFile).absolutePath();
    if (m_pDocument && strNewFolder != strFolder)
        pLocations->setHistoryLocation(m_pDocument, MULocationManager::ImportImageLocation, strNewFolder);
    emit imageAdded(strFile);
}

void MUImageFillPanel::onSelectImageFromLibrary()
{
    const ResourcePicker& picker = resourcePicker();
    if (!picker)
        return;
    if (m_pDocument)
        m_pDocument->pause();
    MUResource* pChosen = picker(MUResource::ResourceImage, m_pCurrentResource);
    // A cancelled picker hands the current resource back; reporting it
    // again would make an undo step that changes nothing.
    if (pChosen && pChosen != m_pCurrentResource)
        emit resourceChanged(pChosen);
}

void MUImageFillPanel::onImageFillTypeChanged(int nIndex)
{
    if (nIndex == m_nFillType)
        return;
    m_nFillType = nIndex;
    emit imageFillTypeChanged(static_cast<MUBackground::ImageFillType>(nIndex));
}
