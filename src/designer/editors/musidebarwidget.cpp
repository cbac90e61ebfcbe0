/*
 * Paints the strip from the list of BlockInfo entries and turns a click in the fold column into a
 * fold or unfold call on the editor. Painting and hit testing both read lineNumbers, so a click
 * acts on the lines as last listed. The arrow pixmaps are drawn during painting and kept until the
 * indicator colour or the column width changes.
 */
#include "editors/musidebarwidget.h"

#include "editors/mucodeedit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SidebarWidget::SidebarWidget(MUCodeEdit* pEditor)
    : QWidget(pEditor)
    , backgroundColor(QColor(0xE3, 0xE4, 0xE5))
    , lineNumberColor(Qt::black)
    , foldBackgroundColor(Qt::white)
    , indicatorColor(Qt::lightGray)
{
}

void SidebarWidget::setFoldIndicatorColor(QColor const& color)
{
    indicatorColor = color;
    // The pixmaps have the old colour painted in; the flag makes the next paint with a fold column
    // redraw them.
    iconsDirty = true;
}

void SidebarWidget::drawIcons()
{
    const qreal w = foldIndicatorWidth;
    auto draw = [&](QPolygonF const& triangle) {
        QPixmap pixmap(foldIndicatorWidth, foldIndicatorWidth);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(indicatorColor);
        painter.drawPolygon(triangle, Qt::OddEvenFill);
        return pixmap;
    };
    // Corners are fractions of the column width: at width 20 the right arrow has its corners at
    // (8, 5), (8, 15) and (16, 10).
    rightArrowIcon = draw(QPolygonF({{0.4 * w, 0.25 * w}, {0.4 * w, 0.75 * w}, {0.8 * w, 0.5 * w}}));
    downArrowIcon = draw(QPolygonF({{0.25 * w, 0.4 * w}, {0.75 * w, 0.4 * w}, {0.5 * w, 0.8 * w}}));
}

void SidebarWidget::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    painter.fillRect(pEvent->rect(), backgroundColor);
    painter.setPen(lineNumberColor);
    painter.setFont(font);
    const int nFontHeight = QFontMetrics(font).height();
    // Numbers end 4 pixels left of the fold column: a strip 50 wide with a column of 14 leaves
    // them 32.
    for (BlockInfo const& info : lineNumbers)
        painter.drawText(0, info.position, width() - foldIndicatorWidth - 4, nFontHeight,
                         Qt::AlignRight, QString::number(info.number));
    if (foldIndicatorWidth < 1)
        return;
    const int nFoldLeft = width() - foldIndicatorWidth;
    painter.fillRect(nFoldLeft, 0, foldIndicatorWidth, height(), foldBackgroundColor);
    if (rightArrowIcon.width() != foldIndicatorWidth || iconsDirty) {
        iconsDirty = false;
        drawIcons();
    }
    for (BlockInfo const& info : lineNumbers) {
        if (info.foldable)
            painter.drawPixmap(nFoldLeft, info.position, info.folded ? rightArrowIcon : downArrowIcon);
    }
}

void SidebarWidget::mousePressEvent(QMouseEvent* pEvent)
{
    if (foldIndicatorWidth == 0)
        return;
    const QPoint at = pEvent->localPos().toPoint();
    if (at.x() <= width() - foldIndicatorWidth)
        return;
    auto* pEditor = qobject_cast<MUCodeEdit*>(parentWidget());
    if (!pEditor)
        return;
    const int nLineSpacing = QFontMetrics(pEditor->font()).lineSpacing();
    for (BlockInfo const& info : lineNumbers) {
        // Both bounds are exclusive: a line with its top at 30 and a spacing of 15 takes clicks
        // from y 31 to 44.
        if (info.position < at.y() && info.position + nLineSpacing > at.y()) {
            if (!info.foldable)
                return;
            if (info.folded)
                pEditor->unfold(info.number);
            else
                pEditor->fold(info.number);
            return;
        }
    }
}

ScriptDocLayout::ScriptDocLayout(QTextDocument* pDocument)
    : QPlainTextDocumentLayout(pDocument)
{
}

void ScriptDocLayout::forceUpdate()
{
    emit documentSizeChanged(documentSize());
}
