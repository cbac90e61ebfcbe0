#include "widgets/muthumbnailgraphicsview.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

MUThumbnailGraphicsView::MUThumbnailGraphicsView(QWidget* parent)
    : QGraphicsView(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->hide();
    calculateOverallThumbnailSize();
    auto* pScene = new QGraphicsScene();
    pScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(pScene);
}

MUThumbnailGraphicsView::~MUThumbnailGraphicsView()
{
    // The scene has no parent object; the cells still in it go with it.
    QGraphicsScene* pScene = scene();
    setScene(nullptr);
    delete pScene;
}

void MUThumbnailGraphicsView::append(MUThumbnailGraphicsItem* item)
{
    if (!item)
        return;
    scene()->addItem(item);
    m_lsItems.append(item);
}

void MUThumbnailGraphicsView::insert(int index, MUThumbnailGraphicsItem* item)
{
    if (!item)
        return;
    scene()->addItem(item);
    if (index >= 0 && index < getCount())
        m_lsItems.insert(index, item);
    else
        m_lsItems.append(item);
    resizeSceneRect();
    updateItemsPos();
}

void MUThumbnailGraphicsView::deleteItem(int index)
{
    if (index < 0 || index >= getCount())
        return;
    MUThumbnailGraphicsItem* pItem = m_lsItems.takeAt(index);
    if (pItem->scene() == scene())
        scene()->removeItem(pItem);
    updateItemsPos();
    resizeSceneRect();
}

int MUThumbnailGraphicsView::getCount() const
{
    return m_lsItems.size();
}

MUThumbnailGraphicsItem* MUThumbnailGraphicsView::getItem(int index) const
{
    return m_lsItems.at(index);
}

int MUThumbnailGraphicsView::getItemIndex(MUThumbnailGraphicsItem* item) const
{
    return m_lsItems.indexOf(item);
}

int MUThumbnailGraphicsView::getSelectedIndex() const
{
    for (int i = 0; i < m_lsItems.size(); ++i) {
        if (m_lsItems.at(i)->isSelected())
            return i;
    }
    return -1;
}

void MUThumbnailGraphicsView::setThumbnailSize(QSize size)
{
    m_thumbnailSize = QSizeF(size);
    calculateOverallThumbnailSize();
}

void MUThumbnailGraphicsView::calculateOverallThumbnailSize()
{
    QFont captionFont = font();
    captionFont.setWeight(QFont::ExtraLight);
    m_nCaptionHeight = QFontMetrics(captionFont).height();
    const double dBand = (m_nFlags & kCaptionFlags) == kCaptionFlags ? m_nCaptionHeight : m_dSpacing;
    m_overallSize = QSizeF(m_thumbnailSize.width(), m_thumbnailSize.height() + dBand);
}

int MUThumbnailGraphicsView::columnsFor(double dWidth) const
{
    const double dStep = m_overallSize.width() + m_dSpacing;
    if (dStep <= 0)
        return 1;
    return std::max(1, int(dWidth / dStep));
}

void MUThumbnailGraphicsView::resizeSceneRect()
{
    const int nCount = getCount();
    const int nCols = columnsFor(sceneRect().width());
    const int nRows = nCount > 0 ? (nCount - 1) / nCols : 0;
    const QRect viewportRect = viewport()->rect();
    setSceneRect(viewportRect.x(), viewportRect.y(), viewportRect.width(),
                 (m_overallSize.height() + m_dSpacing) * (nRows + 1) + m_dSpacing);
}

void MUThumbnailGraphicsView::updateItemsPos()
{
    const int nCols = columnsFor(sceneRect().width());
    const double dStepX = m_overallSize.width() + m_dSpacing;
    const double dStepY = m_overallSize.height() + m_dSpacing;
    for (int i = 0; i < m_lsItems.size(); ++i)
        m_lsItems.at(i)->setPos(int(dStepX * (i % nCols) + m_dSpacing), int(dStepY * (i / nCols) + m_dSpacing));
}

bool MUThumbnailGraphicsView::getRowCol(int index, const QSizeF& size, int& row, int& col) const
{
    if (index >= getCount() || index < 0)
        return false;
    const int nCols = columnsFor(size.width());
    row = index / nCols;
    col = index % nCols;
    return true;
}

bool MUThumbnailGraphicsView::getItemRect(int index, QRectF& rect) const
{
    if (index >= getCount() || index < 0)
        return false;
    const int nCols = columnsFor(sceneRect().width());
    const int nRow = index / nCols;
    const int nCol = index % nCols;
    rect = QRectF(int(nCol * (m_overallSize.width() + m_dSpacing) + m_dSpacing),
                  int((m_dSpacing + m_overallSize.height()) * nRow + m_dSpacing), m_overallSize.width(),
                  m_overallSize.height());
    return true;
}

void MUThumbnailGraphicsView::onKeyNagivate(int key)
{
    const int nCount = getCount();
    if (nCount == 0)
        return;
    const QRect viewportRect = viewport()->rect();
    const int nCols = columnsFor(viewportRect.width());
    const double dStepY = m_overallSize.height() + m_dSpacing;
    const int nRows = dStepY > 0 ? std::max(1, int(viewportRect.height() / dStepY)) : 1;

    int i = getSelectedIndex();
    if (i < 0) {
        i = 0;
        m_lsItems.at(0)->setSelected(true);
    }
    int nTarget = -1;
    switch (key) {
    case Qt::Key_Home:
        nTarget = 0;
        break;
    case Qt::Key_End:
        nTarget = nCount - 1;
        break;
    case Qt::Key_Left:
        nTarget = i < 1 ? -1 : i - 1;
        break;
    case Qt::Key_Right:
        nTarget = i + 1 < nCount ? i + 1 : -1;
        break;
    case Qt::Key_Up:
        nTarget = i - nCols >= 0 ? i - nCols : -1;
        break;
    case Qt::Key_Down:
        nTarget = i + nCols < nCount ? i + nCols : -1;
        break;
    case Qt::Key_PageUp:
        nTarget = std::max(0, i - nRows * nCols);
        break;
    case Qt::Key_PageDown:
        nTarget = std::min(nCount - 1, i + nRows * nCols);
        break;
    default:
        break;
    }
    if (nTarget < 0)
        return;
    m_lsItems.at(i)->setSelected(false);
    MUThumbnailGraphicsItem* pTarget = m_lsItems.at(nTarget);
    pTarget->setSelected(true);
    ensureVisible(pTarget, 50, 50);
}

void MUThumbnailGraphicsView::keyPressEvent(QKeyEvent* event)
{
    // The grid keys only; the standard view must not scroll or type.
    const int nKey = event->key();
    if (nKey >= Qt::Key_Home && nKey <= Qt::Key_PageDown)
        onKeyNagivate(nKey);
}

void MUThumbnailGraphicsView::tag(int id, bool on)
{
    if (on) {
        if (!m_lsTags.contains(id))
            m_lsTags.append(id);
    } else {
        m_lsTags.removeAll(id);
    }
}

bool MUThumbnailGraphicsView::isTagged(int id) const
{
    return m_lsTags.contains(id);
}

void MUThumbnailGraphicsView::clearTags()
{
    m_lsTags.clear();
}

MUThumbnailGraphicsItem::MUThumbnailGraphicsItem(MUThumbnailGraphicsView* view)
    : m_pView(view)
{
}

QRectF MUThumbnailGraphicsItem::boundingRect() const
{
    return QRectF(0, 0, 160, 120);
}

void MUThumbnailGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const bool bSelected = option->state & QStyle::State_Selected;
    const bool bHover = option->state & QStyle::State_MouseOver;
    const QColor color = bSelected ? QColor(QStringLiteral("#f7941d")) : QColor(192, 192, 192, 0);
    painter->setPen(QPen(color, bSelected || bHover ? 2 : 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    const QSizeF size = m_pView ? m_pView->getThumbnailSize() : QSizeF();
    painter->drawRect(QRect(0, 0, int(size.width()), int(size.height())));
}

QVariant MUThumbnailGraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    return QGraphicsItem::itemChange(change, value);
}

void MUThumbnailGraphicsItem::contextMenuEvent(QGraphicsSceneContextMenuEvent*)
{
}
