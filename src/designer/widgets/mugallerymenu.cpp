/*
 * Builds two popups whose buttons turn a click into an integer. The icon gallery records its
 * buttons and labels in one list; its slot looks the clicked button up there by sender, emits the
 * id and hides the popup. The shape menu stacks one pane per shape group. In a pane a signal
 * mapper translates the button into its shape type, which is then relayed signal to signal through
 * pane and menu. The gallery's grid position carries over from one add call to the next, so the
 * order of those calls decides the layout.
 */
#include "widgets/mugallerymenu.h"

#include "model/elements/muautoshapemanager.h"
#include "ui/iuiutils.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalMapper>
#include <QStyleOption>
#include <QVBoxLayout>

#include <memory>

// ---- MUGalleryMenu ----

MUGalleryMenu::MUGalleryMenu(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Popup);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(2, 2, 2, 2);
    m_pLayout->setSpacing(0);
}

MUGalleryMenu::~MUGalleryMenu()
{
    // A button destroyed with the children must not reach a half-gone menu.
    for (const MUGalleryItem& item : qAsConst(m_lsItems)) {
        if (item.nKind == MUGalleryItem::Button && item.pWidget)
            disconnect(item.pWidget, nullptr, this, nullptr);
    }
}

void MUGalleryMenu::setColumns(int n)
{
    m_nColumns = n;
}

void MUGalleryMenu::addItem(const QIcon& icon, const QString& text, int id)
{
    // The first size the icon offers sets the button's size: a first size of 16 x 16 gives an 18 x
    // 18 button.
    const QList<QSize> lsSizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    const QSize size = lsSizes.isEmpty() ? QSize() : icon.actualSize(lsSizes.first(), QIcon::Normal, QIcon::Off);

    auto* pButton = new QPushButton(icon, QString(), this);
    pButton->setToolTip(text);
    pButton->setFixedSize(size + QSize(2, 2));
    pButton->setIconSize(size);

    // Reached only by a button added before any label, since addLabel leaves a fresh grid behind.
    if (!m_pGridLayout) {
        m_pGridLayout = new QGridLayout();
        m_pGridLayout->setSpacing(1);
        m_pLayout->addLayout(m_pGridLayout);
    }
    // m_nCol is the column filled last, -1 in a fresh grid. With three columns the buttons go to
    // (0, 0), (0, 1), (0, 2) and then (1, 0), given as row and column.
    if (m_nCol != m_nColumns - 1) {
        ++m_nCol;
    } else {
        m_nCol = 0;
        ++m_nRow;
    }
    m_pGridLayout->addWidget(pButton, m_nRow, m_nCol);

    MUGalleryItem item;
    item.nKind = MUGalleryItem::Button;
    item.pWidget = pButton;
    item.nId = id;
    m_lsItems.append(item);
    connect(pButton, &QPushButton::clicked, this, &MUGalleryMenu::onItemSelected);
}

void MUGalleryMenu::addLabel(const QString& text)
{
    auto* pLabel = new QLabel(text, this);
    m_pLayout->addWidget(pLabel);
    m_pGridLayout = new QGridLayout();
    m_pGridLayout->setSpacing(1);
    m_pLayout->addLayout(m_pGridLayout);
    // Only the column restarts. m_nRow runs on, so the new grid may begin below row 0; QGridLayout
    // gives the empty rows above no height.
    m_nCol = -1;

    MUGalleryItem item;
    item.nKind = MUGalleryItem::Label;
    item.pWidget = pLabel;
    m_lsItems.append(item);
}

void MUGalleryMenu::position(const QPoint& pos, const QSize& size)
{
    IUtils::popupPosition(this, pos, size);
}

void MUGalleryMenu::onItemSelected()
{
    // Relies on being run by a button's signal; in a direct call sender() is null and no id goes
    // out.
    QObject* pSender = sender();
    for (const MUGalleryItem& item : qAsConst(m_lsItems)) {
        if (item.pWidget == pSender) {
            emit itemSelected(item.nId);
            break;
        }
    }
    // Comes after the signal, so directly connected receivers run while the popup is still shown
    // and must not delete it outright.
    hide();
}

// ---- MUShapeMenuGroupPane ----

MUShapeMenuGroupPane::MUShapeMenuGroupPane(QWidget* parent, MUAutoShape::AutoShapeGroup group)
    : QWidget(parent)
    , m_strGroupName(MUAutoShape::getAutoShapeGroupName(group))
{
    // The pane takes over the returned map and frees it when the constructor ends; the shapes it
    // points to are left alone. QMap iterates in ascending key order, which fixes the order of the
    // buttons.
    const std::unique_ptr<QMap<int, MUAutoShape*>> pShapes(MUAutoShapeManager::getInstance()->getAutoShapes(group));
    auto* pMapper = new QSignalMapper(this);
    connect(pMapper, &QSignalMapper::mappedInt, this, &MUShapeMenuGroupPane::onShapeButtonClicked);
    if (pShapes) {
        for (MUAutoShape* pShape : qAsConst(*pShapes)) {
            const int nType = pShape->getAutoShapeType();
            auto* pButton = new QPushButton(this);
            pButton->setIcon(QIcon(pShape->getShapePixmap(static_cast<MUAutoShape::AutoShapeType>(nType))));
            pButton->setFocusPolicy(Qt::NoFocus);
            pButton->setToolTip(pShape->getAutoShapeName());
            pButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            pButton->setFixedSize(32, 32);
            m_lsButtons.append(pButton);
            pMapper->setMapping(pButton, nType);
            connect(pButton, &QPushButton::clicked, pMapper, qOverload<>(&QSignalMapper::map));
        }
    }
    // Must follow the loop, because createLayout places just the buttons already in m_lsButtons.
    createLayout();
    // Keeps the grid below the title band that paintEvent draws. With the grid's own left margin
    // the first button lands at (5, 25).
    setContentsMargins(0, kBandHeight, 0, 0);
}

void MUShapeMenuGroupPane::createLayout()
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(5, 0, 0, 0);
    // Button 7, for example, goes to row 1, column 1.
    for (int i = 0; i < m_lsButtons.size(); ++i)
        pGrid->addWidget(m_lsButtons.at(i), i / kColumns, i % kColumns);
    // The expanding spacer right of the buttons takes the spare width, so they stay together on
    // the left.
    pGrid->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, kColumns + 1);
}

void MUShapeMenuGroupPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), kBandHeight), QColor(QStringLiteral("#5c5c5c")));
    painter.save();
    QFont bold = painter.font();
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    painter.setPen(QColor(QStringLiteral("#d8d8d8")));
    painter.drawText(QRect(6, 0, width(), kBandHeight), Qt::AlignLeft | Qt::AlignVCenter, m_strGroupName);
    painter.restore();
    QStyleOption option;
    option.initFrom(this);
    // The style paints only below the band, otherwise a background from a style sheet could cover
    // the title.
    option.rect = QRect(QPoint(0, kBandHeight), rect().bottomRight());
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---- MUShapeMenu ----

MUShapeMenu::MUShapeMenu(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Popup);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    // The groups are walked as integers, so the enumerators between these two must stay
    // consecutive.
    for (int nGroup = MUAutoShape::GroupBasicShapes; nGroup <= MUAutoShape::GroupStars; ++nGroup) {
        // Created without a parent; addWidget makes the menu its parent and owner.
        auto* pPane = new MUShapeMenuGroupPane(nullptr, static_cast<MUAutoShape::AutoShapeGroup>(nGroup));
        pLayout->addWidget(pPane);
        connect(pPane, &MUShapeMenuGroupPane::onShapeButtonClicked, this, &MUShapeMenu::insertShape);
    }
}

void MUShapeMenu::position(const QPoint& pos, const QSize& size)
{
    IUtils::popupPosition(this, pos, size);
}

QList<MUShapeMenuGroupPane*> MUShapeMenu::panes() const
{
    return findChildren<MUShapeMenuGroupPane*>(QString(), Qt::FindDirectChildrenOnly);
}
