/*
 * Draws a scene's cell and carries its selection from the graphics item to the panel. Painting
 * pulls everything from the view: sizes, font, number and the cached picture, so a cell keeps no
 * drawing state and only needs an update() when a new picture arrives. Selection goes the other
 * way: itemChange compares the item with the scene model and calls the view only when they differ,
 * which keeps a change that came from the model from being sent back to it.
 */
#include "panels/scenes/muscenethumbnailitem.h"

#include "model/document/muscene.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/iui.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

MUSceneThumbnailItem::MUSceneThumbnailItem(MUScene *scene, MUThumbnailGraphicsView *view)
    : MUThumbnailGraphicsItem(view), m_pScene(scene)
{
    // Selectable but not movable: the view positions the cells itself during a drag.
    setFlags(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
}

MUSceneThumbnailItem::~MUSceneThumbnailItem()
{
    m_pScene = nullptr;
    m_pView = nullptr;
}

QRectF MUSceneThumbnailItem::boundingRect() const
{
    if (!m_pView)
        return QRectF();
    const QSizeF size = m_pView->getOverallSize();
    return QRectF(0, 0, int(size.width()), int(size.height()));
}

void MUSceneThumbnailItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    auto *pView = qobject_cast<MUSceneThumbnailView *>(m_pView);
    if (!pView || !m_pScene)
        return;
    const QRect r = boundingRect().toRect();
    const bool bSelected = option->state & QStyle::State_Selected;
    const QSizeF thumb = pView->getThumbnailSize();
    // A margin of 6 pixels on each side: a thumbnail of 150 x 100 leaves 138 x 88. At 12 pixels or
    // less the rectangle is invalid, and both checkerboard and picture are skipped.
    const QRect rcThumb(r.left() + 6, r.top() + 6, int(thumb.width()) - 12, int(thumb.height()) - 12);

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(r, bSelected ? QColor(QStringLiteral("#757575")) : QColor(Qt::transparent));
    if (rcThumb.isValid())
        painter->drawTiledPixmap(rcThumb, IUi::getInstance()->getTilePixmap());
    // The unselected colour has an alpha of 0, so only selected cells show a border.
    painter->setPen(QPen(bSelected ? QColor(QStringLiteral("#f7941d")) : QColor(192, 192, 192, 0), 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // Half a pixel puts the antialiased line on pixel centres instead of blurring it over two
    // rows.
    painter->drawRect(QRectF(r).translated(0.5, 0.5));

    painter->setPen(Qt::white);
    painter->setFont(pView->font());
    const QFontMetrics fm(pView->font());
    const QString strNumber = QString::number(pView->getItemIndex(this) + 1);
    const int nNumberWidth = fm.horizontalAdvance(strNumber);
    // QRect::bottom() is the last row inside, hence the + 1: with a cell 120 high and text 16
    // high, the band covers rows 104 to 119.
    const int nBandTop = r.bottom() - fm.height() + 1;
    // The name gives way to the number at the right.
    const int nNameRoom = qMax(0, r.width() - 12 - nNumberWidth - 6);
    const QString strName = fm.elidedText(m_pScene->getName(), Qt::ElideRight, nNameRoom);
    painter->drawText(QRect(r.left() + 6, nBandTop, fm.horizontalAdvance(strName), fm.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, strName);
    painter->drawText(QRect(r.right() - 5 - nNumberWidth, nBandTop, nNumberWidth, fm.height()),
                      Qt::AlignRight | Qt::AlignVCenter, strNumber);

    // A null picture leaves the checkerboard visible until one has been taken.
    const QPixmap picture = pView->getThumbnail(m_pScene);
    if (!picture.isNull() && rcThumb.isValid()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawPixmap(rcThumb, picture);
    }
}

QVariant MUSceneThumbnailItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    auto *pView = qobject_cast<MUSceneThumbnailView *>(m_pView);
    // A retired cell (see reloadItems) sits in a scene of its own: what
    // befalls it there is no act of the author's.
    if (change == ItemSelectedHasChanged && pView && scene() == pView->scene() && m_pScene) {
        if (value.toBool()) {
            if (!m_pScene->isSelected())
                pView->sceneThumbnailSelected(m_pScene);
            // While messages are synchronised, the panel decides the scroll.
            if (!pView->m_bHandlingMessage)
                pView->ensureVisible(this, 50, 50);
        } else if (m_pScene->isSelected()) {
            pView->sceneThumbnailDeselected(m_pScene);
        }
    }
    return MUThumbnailGraphicsItem::itemChange(change, value);
}
