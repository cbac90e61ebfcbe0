#include "panels/resources/muresourcelistwidget.h"

#include "model/document/mufunction.h"
#include "model/resources/muresource.h"
#include "panels/resources/muresourceofitem.h"
#include "ui/iui.h"
#include "widgets/munamelineedit.h"

#include <QDrag>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

const QSize kDragIconSize(80, 60);

QLineEdit *makeEditor(QWidget *pParent, const char *pszPattern)
{
    auto *pEditor = new MUNameLineEdit(pParent);
    pEditor->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(pszPattern)), pEditor));
    return pEditor;
}

} // namespace

MUResourceListWidget::MUResourceListWidget(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemPressed, this, &MUResourceListWidget::onItemPressed);
}

void MUResourceListWidget::onItemPressed(QListWidgetItem *pItem)
{
    m_bPressedOnItem = pItem != nullptr;
}

void MUResourceListWidget::mousePressEvent(QMouseEvent *pEvent)
{
    m_bPressedOnItem = false;
    QListWidget::mousePressEvent(pEvent);
    if (!m_bPressedOnItem) {
        for (QListWidgetItem *pItem : selectedItems())
            pItem->setSelected(false);
    }
    m_bPressedOnItem = false;
}

QMimeData *MUResourceListWidget::mimeData(const QList<QListWidgetItem *> lsItems) const
{
    QJsonArray jaIds;
    for (QListWidgetItem *pItem : lsItems) {
        MUResource *pResource = resourceOf(pItem);
        if (pResource && pResource->acceptDrag())
            jaIds.append(pItem->data(Qt::UserRole).toInt());
    }
    if (jaIds.isEmpty())
        return nullptr;
    auto *pData = new QMimeData();
    pData->setData(QLatin1String(kResourceDragFormat), QJsonDocument(jaIds).toJson(QJsonDocument::Compact));
    return pData;
}

QPixmap MUResourceListWidget::createDragPixmap(const QList<QListWidgetItem *> &lsItems) const
{
    const int n = lsItems.size();
    QPixmap pixmap(16 * n + 64, 16 * n + 44);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int i = 0; i < n; ++i) {
        QListWidgetItem *pItem = lsItems.at(i);
        MUResource *pResource = resourceOf(pItem);
        if (!pResource || !pResource->acceptDrag())
            continue;
        const QIcon icon = pItem->icon();
        if (icon.isNull())
            continue;
        painter.drawPixmap(16 * i, 16 * i, icon.pixmap(kDragIconSize, QIcon::Normal, QIcon::Off));
    }
    return pixmap;
}

void MUResourceListWidget::startDrag(Qt::DropActions supportedActions)
{
    const QList<QListWidgetItem *> lsItems = selectedItems();
    QMimeData *pData = mimeData(lsItems);
    if (!pData)
        return;
    const QPixmap pixmap = createDragPixmap(lsItems);
    auto *pDrag = new QDrag(this);
    pDrag->setMimeData(pData);
    pDrag->setPixmap(pixmap);
    pDrag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    pDrag->exec(supportedActions);
}

MUListWidgetItem::MUListWidgetItem(int nType) : QListWidgetItem(nullptr, nType) {}

bool MUListWidgetItem::operator<(const QListWidgetItem &other) const
{
    return data(Qt::UserRole).toInt() < other.data(Qt::UserRole).toInt();
}

MUResourceListItem::MUResourceListItem(MUResource *pResource) : MUListWidgetItem(kType), m_pResource(pResource)
{
    setFlags(flags() | Qt::ItemIsEditable);
    setData(Qt::UserRole + 1, QStringLiteral("doda-resource"));
    if (pResource) {
        setData(Qt::DisplayRole, pResource->getName());
        setData(Qt::UserRole, pResource->getId());
    }
}

MUFunctionListItem::MUFunctionListItem(MUFunction *pFunction) : MUListWidgetItem(kType), m_pFunction(pFunction)
{
    setFlags(flags() | Qt::ItemIsEditable);
    setData(Qt::UserRole + 1, QStringLiteral("doda-js-function"));
    if (pFunction) {
        setData(Qt::DisplayRole, pFunction->getName());
        setData(Qt::UserRole, pFunction->getId());
    }
}

MUResourceViewItemDelegate::MUResourceViewItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void MUResourceViewItemDelegate::paint(QPainter *pPainter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QRect rc = option.rect;
    const QSize deco = option.decorationSize;
    const QRect rcIcon(rc.x() + 4, rc.y() + 4, deco.width() - 4, deco.height() - 4);
    const bool bSelected = option.state & QStyle::State_Selected;
    pPainter->save();
    pPainter->setFont(option.font);
    if (option.state & QStyle::State_MouseOver)
        pPainter->fillRect(rc, QColor(0x4d, 0x4d, 0x4d));
    const QString strText = index.data(Qt::DisplayRole).toString();
    if (option.decorationPosition == QStyleOptionViewItem::Left) {
        if (bSelected)
            pPainter->fillRect(rc, QColor(0x75, 0x75, 0x75));
        const QPen pen = pPainter->pen();
        pPainter->setPen(QColor(0x30, 0x30, 0x30));
        pPainter->drawLine(rc.x(), rc.bottom(), rc.x() + rc.width(), rc.bottom());
        pPainter->setPen(pen);
        pPainter->drawText(QPoint(rc.x() + deco.width() + 3, rc.y() + rc.height() / 2 + 5), strText);
    } else if (option.decorationPosition == QStyleOptionViewItem::Top) {
        if (bSelected) {
            pPainter->setPen(QColor(0xf7, 0x94, 0x1e));
            pPainter->setBrush(QColor(0x75, 0x75, 0x75));
            pPainter->drawRect(QRect(QPoint(rc.x() + 1, rc.y() + 1), QPoint(rc.x() + rc.width() - 2, rc.y() + rc.height() - 2)));
        }
        const QString strElided = option.fontMetrics.elidedText(strText, option.textElideMode, rcIcon.width());
        pPainter->setPen(QColor(0xd8, 0xd8, 0xd8));
        pPainter->drawText(QPoint(rc.x() + 4, rc.y() + rc.height() - 6), strElided);
    }
    pPainter->drawTiledPixmap(rcIcon, IUi::getInstance()->getTilePixmap(), QPoint(rcIcon.x(), rcIcon.y()));
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    if (!icon.isNull())
        icon.paint(pPainter, rcIcon, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    pPainter->restore();
}

QSize MUResourceViewItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QSize deco = option.decorationSize;
    if (option.decorationPosition == QStyleOptionViewItem::Left)
        return QSize(-1, deco.height() + 4);
    if (option.decorationPosition == QStyleOptionViewItem::Top)
        return QSize(deco.width() + 4, deco.height() + 20);
    return QSize(0, 0);
}

QWidget *MUResourceViewItemDelegate::createEditor(QWidget *pParent, const QStyleOptionViewItem &,
                                                  const QModelIndex &) const
{
    return makeEditor(pParent, nameRegExp());
}

void MUResourceViewItemDelegate::updateEditorGeometry(QWidget *pEditor, const QStyleOptionViewItem &option,
                                                      const QModelIndex &) const
{
    const QRect rc = option.rect;
    const QSize deco = option.decorationSize;
    if (option.decorationPosition == QStyleOptionViewItem::Left)
        pEditor->setGeometry(QRect(QPoint(rc.x() + deco.width() + 2, rc.y() + 3),
                                   QPoint(rc.x() + rc.width() - 3, rc.y() + deco.height())));
    else
        pEditor->setGeometry(QRect(QPoint(rc.x() + 3, rc.y() + deco.height() + 2),
                                   QPoint(rc.x() + deco.width(), rc.y() + rc.height() - 3)));
}

MUFunctionViewItemDelegate::MUFunctionViewItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *MUFunctionViewItemDelegate::createEditor(QWidget *pParent, const QStyleOptionViewItem &,
                                                  const QModelIndex &) const
{
    return makeEditor(pParent, nameRegExp());
}
