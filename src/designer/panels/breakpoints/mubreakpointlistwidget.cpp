/*
 * Turns breakpoint sizes into list rows and paints them. reloadContent gives each item two texts,
 * its own size and the following one, and sets no display text, so what the author reads comes
 * from the delegate that the constructor installs. The delegate fetches both texts by role and
 * draws them left and right of a connector pixmap. It knows the remove row by its translated text
 * alone.
 */
#include "panels/breakpoints/mubreakpointlistwidget.h"

#include "ui/iui.h"

#include <QPainter>

MUBreakpointListWidget::MUBreakpointListWidget(QWidget *pParent, int nOrientation)
    : QListWidget(pParent), m_nOrientation(nOrientation)
{
    // A view does not own its delegate; the parent passed here does, so the two are destroyed
    // together.
    setItemDelegate(new MUBreakpointItemDelegate(this));
    // The rows are painted in white.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor(50, 50, 50));
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
}

void MUBreakpointListWidget::reloadContent(const QVector<QPair<int, int>> &lsBreakpoints,
                                           const QPair<int, int> &current)
{
    clear();
    for (int i = 0; i < lsBreakpoints.size(); ++i) {
        auto *pItem = new QListWidgetItem();
        pItem->setData(SizeRole, QString::number(lsBreakpoints.at(i).second));
        // Sizes 320 and 768 give the rows 320/768 and 768/..., as the last size has no successor.
        pItem->setData(NextSizeRole, i + 1 < lsBreakpoints.size() ? QString::number(lsBreakpoints.at(i + 1).second)
                                                                  : QStringLiteral("..."));
        pItem->setFlags(pItem->flags() | Qt::ItemIsSelectable);
        addItem(pItem);
        const int nId = lsBreakpoints.at(i).first;
        const bool bCurrent = (m_nOrientation == 0 && nId == current.first)
            || (m_nOrientation == 1 && nId == current.second);
        if (bCurrent) {
            // Selection goes through the view, so the item has to be in the list before this call.
            pItem->setSelected(true);
            scrollToItem(pItem, QAbstractItemView::EnsureVisible);
        }
    }
    if (m_bRemoveItem) {
        auto *pItem = new QListWidgetItem();
        // The delegate compares this text with its own translation of the same word; string and
        // context must stay the same in both places.
        pItem->setData(SizeRole, tr("Remove"));
        pItem->setFlags(pItem->flags() | Qt::ItemIsSelectable);
        addItem(pItem);
    }
}

MUBreakpointItemDelegate::MUBreakpointItemDelegate(QObject *pParent) : QStyledItemDelegate(pParent)
{
    m_pixConnector = IUi::getInstance()->getPixmap(QStringLiteral("responsive_connector"), IUi::ImageStateNormal,
                                                   IUi::ImageSizeNone, QStringLiteral(":/designer/images/"));
}

void MUBreakpointItemDelegate::paint(QPainter *pPainter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // Background and selection come first from the base class, then the texts go on top.
    QStyledItemDelegate::paint(pPainter, option, index);
    const QString strSize = index.data(MUBreakpointListWidget::SizeRole).toString();
    pPainter->save();
    pPainter->setPen(QColor(QStringLiteral("#ffffff")));
    const QRect rc = option.rect;
    if (strSize == MUBreakpointListWidget::tr("Remove")) {
        pPainter->drawText(rc, Qt::AlignCenter | Qt::TextWordWrap, strSize);
        pPainter->restore();
        return;
    }
    const QString strNext = index.data(MUBreakpointListWidget::NextSizeRole).toString();
    const int nWidth = rc.right() - rc.left() + 1;
    const int nHeight = rc.bottom() - rc.top() + 1;
    // A width of 200 gives a middle of 66 and two sides of 67; a width of 100 gives three parts of
    // 33 and leaves one pixel over.
    const int nMiddle = static_cast<int>(nWidth / 3.0);
    const int nSide = static_cast<int>((nWidth - nMiddle) * 0.5);
    pPainter->drawText(QRect(rc.left(), rc.top(), nSide, nHeight),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, strSize);
    pPainter->drawPixmap(static_cast<int>(rc.left() + nSide + (nMiddle - m_pixConnector.width()) * 0.5),
                         static_cast<int>(rc.top() + (nHeight - m_pixConnector.height()) * 0.5), m_pixConnector);
    pPainter->drawText(QRect(rc.left() + nSide + nMiddle, rc.top(), nSide, nHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, strNext);
    pPainter->restore();
}

QSize MUBreakpointItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // MUBreakpointsPanel computes its list heights from the same 24, so the two numbers must
    // change together.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 24);
}
