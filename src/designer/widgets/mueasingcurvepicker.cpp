/*
 * Shows an easing curve on a button and opens a popup where the hovered curve is played beside a
 * list of curves. A change of the list's current row passes through the picker's signal to the
 * button's signal, and the popup hides. The list's current row is the one stored choice.
 * drawGraph() paints the row icons and the preview's background alike; the path it leaves in
 * m_path supplies the key positions in startAnimation(), so the background must be drawn before
 * the animation starts. Hiding the popup stops the animation and puts the current row's curve
 * back.
 */
#include "widgets/mueasingcurvepicker.h"

#include "model/animation/mutimeline.h"
#include "ui/iuiutils.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QListWidget>
#include <QMetaEnum>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The four elastic types are neighbours in QEasingCurve::Type, so one range test finds them.
// startAnimation() gives them 10000 ms and the other curves 2000 ms.
bool isElastic(int nType)
{
    return nType >= QEasingCurve::InElastic && nType <= QEasingCurve::OutInElastic;
}

// The height of the title bar that paintEvent draws over the popup's top.
int easingTitleHeight(const QWidget* pPicker)
{
    // The style may measure by the widget's font and state, so the option is filled from the
    // picker. The result becomes the top margin, which paintEvent() reads back as the bar's
    // height.
    QStyleOptionTitleBar titleBar;
    titleBar.initFrom(pPicker);
    return pPicker->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, pPicker);
}

// Draws the graph of a curve in the palette's colours; leaves its path in
// pPath. The second look is the icon's disabled one (the easing button
// without a segment to ease).
QPixmap drawGraph(QEasingCurve::Type eType, const QSize& size, bool bSelected, const QPalette& pal,
                  QPainterPath* pPath)
{
    const int nW = size.width();
    const int nH = size.height();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QEasingCurve curve = MUTimeline::createEasingCurve(eType);

    // The graphs sit on the list's and the preview's base colour, light or
    // dark by the style.
    const QColor line = bSelected ? pal.color(QPalette::Disabled, QPalette::Text) : pal.color(QPalette::Text);
    // In the disabled look the grid, axes and curve share one colour; the alpha of 128 still keeps
    // the grid fainter.
    QColor grid = bSelected ? line : pal.color(QPalette::Mid);
    grid.setAlpha(128);
    QPen axisPen(bSelected ? line : pal.color(QPalette::Dark));
    axisPen.setCosmetic(true);
    painter.setPen(axisPen);
    painter.drawLine(QPoint(int(nW / 24.0), int(nH * 5 / 6.0)), QPoint(int(nW - nW / 12.0), int(nH * 5 / 6.0)));
    painter.drawLine(QPoint(nW / 6, int(nH / 12.0)), QPoint(nW / 6, int(nH / 24.0 + nH - nH / 12.0)));

    QPainterPath& path = *pPath;
    path = QPainterPath();
    path.setFillRule(Qt::WindingFill);
    // Value 0 lies at two thirds of the height and value 1 half a height above it. In the 200 x
    // 200 preview dS is 100, dX0 is 66 and dBase is 133.3, so a curve rises from (66, 133) towards
    // (166, 33). The space above and below is for curves that leave the range 0 to 1.
    const double dS = double(nH / 2);
    const double dX0 = double(nW / 3);
    const double dBase = nH * 2 / 3.0;
    path.moveTo(dX0, int(dBase - curve.valueForProgress(0) * dS));
    // A height below 2 makes dS zero, which gives no usable step; the path then keeps just its
    // starting point.
    if (dS > 0) {
        // One sample per pixel of width: steps of 0.01 in the preview, of 0.125 in a 16 x 16 icon.
        // The steps add up in floating point, so the sum can pass 1 without meeting it;
        // startAnimation() sets its end positions separately.
        for (double t = 0; t <= 1; t += 1 / dS)
            path.lineTo(int(t * dS + dX0), int(dBase - curve.valueForProgress(t) * dS));
    }

    QPen gridPen(grid);
    gridPen.setCosmetic(true);
    painter.setPen(gridPen);
    // At 200 x 200 the horizontal lines fall on y = 33, 66, 100, 133 and 166: the first marks
    // value 1, the fourth value 0, and the fifth lies on the axis. The curve comes after the grid
    // so that it stays on top.
    for (int i = 1; i <= 5; ++i) {
        painter.drawLine(QPoint(nW / 4, int(i * nH / 6.0)), QPoint(int(nW - nW / 12.0), int(i * nH / 6.0)));
        painter.drawLine(QPoint((nW / 6) * i, int(nH / 12.0)), QPoint((nW / 6) * i, int(nH * 3 / 4.0)));
    }

    painter.setPen(QPen(line, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    return pixmap;
}

// A row's icon whose two graphs are drawn when it is first measured past
// its size or drawn: the pickers are made with the window, and their
// lists are seldom opened. Once drawn it answers as the icon of the two
// pixmaps does.
class EasingGraphIconEngine : public QIconEngine
{
public:
    // The key must differ whenever the type, size or a colour used by drawGraph() differs, because
    // engines share cached pixmaps under it.
    EasingGraphIconEngine(QEasingCurve::Type eType, const QSize& size, const QPalette& pal, const QString& strKey)
        : m_eType(eType), m_size(size), m_palette(pal), m_strKey(strKey)
    {
    }

    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode eMode, QIcon::State eState) override
    {
        icon().paint(pPainter, rect, Qt::AlignCenter, eMode, eState);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode eMode, QIcon::State eState) override
    {
        return icon().pixmap(size, eMode, eState);
    }
    // Both graphs have the one size; never larger than asked.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Worked out from m_size without calling icon(), so this question draws nothing. A 16 x 16
        // graph stays 16 x 16 when 32 x 32 is asked for and shrinks to 8 x 8 when 8 x 8 is.
        if (m_size.width() > size.width() || m_size.height() > size.height())
            return m_size.scaled(size, Qt::KeepAspectRatio);
        return m_size;
    }
    QList<QSize> availableSizes(QIcon::Mode eMode, QIcon::State eState) const override
    {
        return icon().availableSizes(eMode, eState);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode eMode, QIcon::State eState) override
    {
        // icon() draws the two graphs before the new pixmap joins them. Added to a still null
        // m_icon, the pixmap would make it non-null and the graphs would not be drawn any more.
        icon().addPixmap(pixmap, eMode, eState);
    }
    QString key() const override { return QStringLiteral("EasingGraphIconEngine"); }
    // The copy takes m_icon along, so a clone of a drawn engine does not draw again.
    QIconEngine* clone() const override { return new EasingGraphIconEngine(*this); }

private:
    // Const because availableSizes() is const and needs the icon too; hence the mutable m_icon.
    QIcon& icon() const
    {
        if (m_icon.isNull()) {
            // Every picker of one palette shows the same graphs: each is
            // drawn once for all, under the row's key.
            const auto graph = [this](bool bSelected) {
                const QString strGraphKey = m_strKey + (bSelected ? QStringLiteral("/on") : QStringLiteral("/off"));
                QPixmap pixmap;
                // The cache may drop a pixmap at any time, so a miss just draws it again. The path
                // is discarded here, since the moving dot follows the picker's own m_path.
                if (!QPixmapCache::find(strGraphKey, &pixmap)) {
                    QPainterPath path;
                    pixmap = drawGraph(m_eType, m_size, bSelected, m_palette, &path);
                    QPixmapCache::insert(strGraphKey, pixmap);
                }
                return pixmap;
            };
            m_icon.addPixmap(graph(false), QIcon::Normal, QIcon::Off);
            m_icon.addPixmap(graph(true), QIcon::Disabled, QIcon::Off);
        }
        return m_icon;
    }

    QEasingCurve::Type m_eType;
    QSize m_size;
    QPalette m_palette;
    QString m_strKey;
    mutable QIcon m_icon;
};

} // namespace

// The QObject side has no parent: the scene owns the item once it is added, and a second owner
// would delete it twice.
MUGraphicsPixmapItem::MUGraphicsPixmapItem(const QPixmap& pixmap)
    : QObject(nullptr)
    , QGraphicsPixmapItem(pixmap)
{
}

MUEasingCurvePicker::MUEasingCurvePicker(QWidget* parent)
    : QWidget(parent)
    , m_pListWidget(new QListWidget(this))
    , m_pEasingGraphicsView(new QGraphicsView(this))
{
    setWindowTitle(tr("Easing Animation"));
    m_pListWidget->setObjectName(QStringLiteral("m_pListWidget"));
    m_pEasingGraphicsView->setObjectName(QStringLiteral("m_pEasingGraphicsView"));

    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pLayout->addLayout(pRow);
    pRow->addWidget(m_pListWidget);
    pRow->addWidget(m_pEasingGraphicsView);

    m_pListWidget->setIconSize(m_iconSize);
    createCurveIcons();
    // Row 0 is Linear, the curve the animations and the background start with below. The list is
    // not connected yet, so this selection is not reported as a choice.
    m_pListWidget->setCurrentRow(0);
    m_pListWidget->setLayoutMode(QListView::SinglePass);
    m_pListWidget->setViewMode(QListView::ListMode);
    m_pListWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_pListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pListWidget->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_pListWidget->setAutoScroll(true);
    m_pListWidget->setTextElideMode(Qt::ElideRight);
    m_pListWidget->setResizeMode(QListView::Fixed);
    // Measured from the rows' contents, so the rows must exist by now.
    m_pListWidget->setFixedWidth(m_pListWidget->sizeHintForColumn(0) + 50);
    m_pListWidget->setFocusPolicy(Qt::NoFocus);
    // itemEntered needs mouse tracking; without it, moving over the rows with no button pressed
    // would start no preview.
    m_pListWidget->setAttribute(Qt::WA_MouseTracking, true);

    m_pEasingGraphicsView->setFixedSize(200, 200);
    m_pEasingGraphicsView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A fixed rectangle keeps the view still while the markers move, and previewSize() and
    // startAnimation() take their measures from it.
    m_pEasingGraphicsView->setSceneRect(-1, -1, 200, 200);
    m_pEasingGraphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pEasingGraphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pEasingGraphicsView->setScene(&m_scene);

    // Both items start empty and get their pixmaps from paintMarkers(), which changeEvent() uses
    // again for new colours. m_scene owns them after addItem().
    m_pDotItem = new MUGraphicsPixmapItem(QPixmap());
    m_pSquareItem = new MUGraphicsPixmapItem(QPixmap());
    paintMarkers();
    m_scene.addItem(m_pDotItem);
    m_scene.addItem(m_pSquareItem);

    m_pDotAnimation = new QPropertyAnimation(m_pDotItem, "pos");
    m_pSquareAnimation = new QPropertyAnimation(m_pSquareItem, "pos");
    m_pDotAnimation->setEasingCurve(QEasingCurve::Linear);
    m_pSquareAnimation->setEasingCurve(QEasingCurve::Linear);
    // The group has no parent, so the destructor has to delete it.
    m_pAnimationGroup = new QParallelAnimationGroup;
    m_pAnimationGroup->addAnimation(m_pDotAnimation);
    m_pAnimationGroup->addAnimation(m_pSquareAnimation);

    // This call also fills m_path for the first time.
    m_pEasingGraphicsView->setBackgroundBrush(createBGPixmap(QEasingCurve::Linear, previewSize(), false));

    setWindowFlags(Qt::Popup);
    // Room for the title bar that paintEvent draws, from the start, so
    // that the popup keeps the size it was placed with.
    setContentsMargins(0, easingTitleHeight(this), 0, 0);
    m_lsConnections << connect(m_pListWidget, &QListWidget::currentRowChanged, this,
                               &MUEasingCurvePicker::onCurveChanged)
                    << connect(m_pListWidget, &QListWidget::itemEntered, this,
                               &MUEasingCurvePicker::onHoverChanged);
}

MUEasingCurvePicker::~MUEasingCurvePicker()
{
    // The slots are cut off first, so nothing the list emits during the teardown can reach the
    // animations deleted below.
    for (const QMetaObject::Connection& connection : qAsConst(m_lsConnections))
        disconnect(connection);
    // The group owns the animations once they are added; take them out so
    // that each is deleted exactly once.
    m_pAnimationGroup->stop();
    m_pAnimationGroup->removeAnimation(m_pDotAnimation);
    m_pAnimationGroup->removeAnimation(m_pSquareAnimation);
    delete m_pDotAnimation;
    delete m_pSquareAnimation;
    delete m_pAnimationGroup;
}

void MUEasingCurvePicker::paintMarkers()
{
    // The moving dot and square in the preview, in the colour the graphs
    // highlight with, so that they read on the light and the dark look.
    const QColor marker = palette().color(QPalette::Highlight);
    QPixmap square(12, 12);
    square.fill(marker);
    QPixmap dot(8, 8);
    dot.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the item.
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(marker);
        painter.drawEllipse(QRect(0, 0, 8, 8));
    }
    m_pDotItem->setPixmap(dot);
    m_pSquareItem->setPixmap(square);
}

QSize MUEasingCurvePicker::previewSize() const
{
    const QRectF rect = m_pEasingGraphicsView->sceneRect();
    return QSize(qRound(rect.width()), qRound(rect.height()));
}

void MUEasingCurvePicker::createCurveIcons()
{
    const QMetaEnum types = QEasingCurve::staticMetaObject.enumerator(
        QEasingCurve::staticMetaObject.indexOfEnumerator("Type"));
    // The enumerator's index, its value and the row agree for these 41 types: row 0 is Linear and
    // row 1 is InQuad. Reordering or sorting the rows would break every conversion between row and
    // type.
    for (int nRow = 0; nRow < kCurveCount; ++nRow) {
        const QString strName = QString::fromLatin1(types.key(nRow));
        auto* pItem = new QListWidgetItem;
        pItem->setData(Qt::DecorationRole, curveIcon(nRow));
        pItem->setText(strName);
        pItem->setToolTip(strName);
        m_pListWidget->insertItem(m_pListWidget->count(), pItem);
    }
}

QIcon MUEasingCurvePicker::curveIcon(int nRow)
{
    // Keyed by its row, size and the palette's colours it is drawn in.
    const QPalette& pal = palette();
    // The four colours are those drawGraph() reads, written as hexadecimal ARGB, so opaque black
    // becomes ff000000. A new colour there needs a place in this key, or icons of an older palette
    // would be reused.
    const QString strKey = QStringLiteral("mu-easing/%1/%2x%3/%4/%5/%6/%7")
                               .arg(nRow)
                               .arg(m_iconSize.width())
                               .arg(m_iconSize.height())
                               .arg(pal.color(QPalette::Text).rgba(), 0, 16)
                               .arg(pal.color(QPalette::Disabled, QPalette::Text).rgba(), 0, 16)
                               .arg(pal.color(QPalette::Mid).rgba(), 0, 16)
                               .arg(pal.color(QPalette::Dark).rgba(), 0, 16);
    const QEasingCurve::Type eType = MUTimeline::createEasingCurve(QEasingCurve::Type(nRow)).type();
    // The graph is drawn at half the list's icon size, 16 x 16 for 32 x 32.
    return QIcon(new EasingGraphIconEngine(eType, m_iconSize / 2, pal, strKey));
}

void MUEasingCurvePicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // An event can arrive while the constructor is still running; a null m_pDotItem tells that the
    // markers and animations do not exist yet.
    if ((event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) || !m_pDotItem)
        return;
    // The graphs are drawn in the palette's colours: draw them again.
    for (int nRow = 0; nRow < m_pListWidget->count(); ++nRow)
        m_pListWidget->item(nRow)->setData(Qt::DecorationRole, curveIcon(nRow));
    paintMarkers();
    // Without a current row, -1 becomes 0 and the Linear graph is shown.
    const int nRow = qMax(0, m_pListWidget->currentRow());
    m_pEasingGraphicsView->setBackgroundBrush(createBGPixmap(QEasingCurve::Type(nRow), previewSize(), false));
}

QPixmap MUEasingCurvePicker::createBGPixmap(QEasingCurve::Type eType, const QSize& size, bool bSelected)
{
    return drawGraph(eType, size, bSelected, palette(), &m_path);
}

void MUEasingCurvePicker::preview(int nRow)
{
    const QEasingCurve curve = MUTimeline::createEasingCurve(QEasingCurve::Type(nRow));
    m_pDotAnimation->setEasingCurve(curve);
    m_pSquareAnimation->setEasingCurve(curve);
    // Redrawing the background replaces m_path, so it has to come before startAnimation(), which
    // would otherwise send the dot along the previous curve.
    m_pEasingGraphicsView->setBackgroundBrush(createBGPixmap(QEasingCurve::Type(nRow), previewSize(), false));
    startAnimation();
}

void MUEasingCurvePicker::startAnimation()
{
    const QRectF sceneRect = m_pEasingGraphicsView->sceneRect();
    const double dW = sceneRect.width();
    const double dH = sceneRect.height();
    const QRectF dot = m_pDotItem->boundingRect();
    const QRectF square = m_pSquareItem->boundingRect();
    const double dS = dH * 0.5;
    const double dBase = dH * 2 / 3;
    const double dX0 = dW / 3;
    const double dEnd = m_pDotAnimation->easingCurve().valueForProgress(1.0);
    const int nSx = int(dW - square.width() - 5);

    // Keys of the previous curve are removed, since one at a time not set again below would bend
    // the new movement.
    m_pDotAnimation->setKeyValues({});
    m_pSquareAnimation->setKeyValues({});
    for (double t = 0; t <= 1; t += 1 / dS) {
        // pointAtPercent() measures by length along the path, not by x. The keys thus describe the
        // route, while the easing curve set on the animation decides how fast the dot passes along
        // it. The square takes the dot's y and keeps its x at nSx, 200 - 12 - 5 = 183.
        const QPointF p = m_path.pointAtPercent(t);
        const QPointF dotKey(int(std::round(p.x()) - dot.width() / 2), int(std::round(p.y()) - dot.height() / 2));
        m_pDotAnimation->setKeyValueAt(t, dotKey);
        m_pSquareAnimation->setKeyValueAt(t, QPointF(nSx, dotKey.y()));
    }
    // The end is computed from the curve's final value. With a value of 1 in the 200 x 200 preview
    // the 8 pixel dot ends at (162, 29), its top left corner for a centre near (166, 33).
    m_pDotAnimation->setEndValue(
        QPointF(int(dX0 + dS - dot.width() / 2), int(dBase - dS * dEnd - dot.height() / 2)));
    m_pSquareAnimation->setEndValue(QPointF(nSx, int(dBase - dEnd * dS - square.height() / 2)));

    const int nDuration = isElastic(m_pDotAnimation->easingCurve().type()) ? 10000 : 2000;
    m_pDotAnimation->setDuration(nDuration);
    m_pSquareAnimation->setDuration(nDuration);
    m_pDotAnimation->setLoopCount(1);
    m_pSquareAnimation->setLoopCount(1);
    // The group is started again for each preview, so it must not delete itself when it stops.
    // start() does nothing on a running group, which is why onHoverChanged() stops it first.
    m_pAnimationGroup->start(QAbstractAnimation::KeepWhenStopped);
}

void MUEasingCurvePicker::onCurveChanged(int nIndex)
{
    // The button is unknown until showWidget() has been called, and showAt() alone does not set
    // it.
    if (m_pEasingButton)
        m_pEasingButton->clearFocus();
    if (m_pAnimationGroup->state() == QAbstractAnimation::Running)
        m_pAnimationGroup->stop();
    // Receivers run while the popup is still visible; hide() then leads to hideEvent().
    emit onEasingCurveChanged(nIndex);
    hide();
}

void MUEasingCurvePicker::onHoverChanged(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    m_pAnimationGroup->stop();
    preview(m_pListWidget->row(pItem));
}

void MUEasingCurvePicker::onCancel()
{
    hide();
}

void MUEasingCurvePicker::onOk()
{
    // Reports the current row even if it has not changed, unlike the list's own signal.
    emit onEasingCurveChanged(m_pListWidget->currentRow());
    hide();
}

void MUEasingCurvePicker::showWidget(QWidget* focus, MUEasingCurveButton* pEasingButton)
{
    m_pEasingButton = pEasingButton;
    if (!focus)
        return;
    // The button passes the picker itself and takes this branch, which also refreshes the title
    // bar's margin. Another widget is sized, placed and shown by the lines below.
    if (focus == this && pEasingButton) {
        showAt(pEasingButton->mapToGlobal(QPoint(0, 0)), pEasingButton->size());
        return;
    }
    focus->adjustSize();
    if (pEasingButton)
        IUtils::popupPosition(focus, pEasingButton->mapToGlobal(QPoint(0, 0)), pEasingButton->size());
    // Changing the window flags hides a widget, so show() has to follow.
    if (focus->windowFlags() != Qt::Popup)
        focus->setWindowFlags(Qt::Popup);
    focus->show();
}

void MUEasingCurvePicker::showAt(const QPoint& ptAnchor, const QSize& anchorSize)
{
    if (windowFlags() != Qt::Popup)
        setWindowFlags(Qt::Popup);
    // Placement reads the popup's size: give it its laid-out size first,
    // with the title bar's room as the style gives it now, not the default
    // size of a widget never shown.
    ensurePolished();
    setContentsMargins(0, easingTitleHeight(this), 0, 0);
    adjustSize();
    IUtils::popupPosition(this, ptAnchor, anchorSize);
    show();
}

void MUEasingCurvePicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The last preview may have been of a merely hovered row; each opening starts again from the
    // current one.
    const int nRow = m_pListWidget->currentRow();
    if (nRow >= 0)
        preview(nRow);
}

void MUEasingCurvePicker::hideEvent(QHideEvent* event)
{
    // A hovered curve must not outlast the popup as if it had been chosen, so both animations
    // return to the current row's curve.
    const QEasingCurve curve =
        MUTimeline::createEasingCurve(QEasingCurve::Type(qMax(0, m_pListWidget->currentRow())));
    m_pDotAnimation->setEasingCurve(curve);
    m_pSquareAnimation->setEasingCurve(curve);
    m_pAnimationGroup->stop();
    QWidget::hideEvent(event);
}

void MUEasingCurvePicker::paintEvent(QPaintEvent*)
{
    // A popup has no title bar of its own.
    QPainter painter(this);
    QStyleOptionTitleBar titleBar;
    titleBar.initFrom(this);
    // The margin, not a fresh measurement, sets the bar's height, so the bar ends exactly where
    // the layout begins.
    const int nTitle = contentsMargins().top();
    titleBar.rect = QRect(0, 0, width(), nTitle);
    titleBar.titleBarState = int(windowState());
    titleBar.text = titleBar.fontMetrics.elidedText(windowTitle(), Qt::ElideRight, titleBar.rect.width());
    style()->drawComplexControl(QStyle::CC_TitleBar, &titleBar, &painter, this);
    style()->drawItemText(&painter, titleBar.rect, Qt::AlignCenter, titleBar.palette, true, titleBar.text,
                          QPalette::Text);
    QStyleOption option;
    option.initFrom(this);
    // The widget's background starts below the bar and so does not paint over it.
    option.rect = QRect(QPoint(0, nTitle), rect().bottomRight());
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

MUEasingCurveButton::MUEasingCurveButton(QWidget* parent)
    : QToolButton(parent)
    , m_pEasingCurvePicker(new MUEasingCurvePicker(this))
{
    m_pEasingCurvePicker->setObjectName(QStringLiteral("m_pEasingCurvePicker"));
    // The picker has selected row 0 by now, so a new button shows the Linear graph.
    if (QListWidgetItem* pItem = getListWidget()->currentItem())
        setIcon(pItem->icon());
    m_lsConnections << connect(this, &QToolButton::clicked, this, &MUEasingCurveButton::onPopup)
                    << connect(m_pEasingCurvePicker, &MUEasingCurvePicker::onEasingCurveChanged, this,
                               &MUEasingCurveButton::emitEasingCurveChanged);
}

MUEasingCurveButton::~MUEasingCurveButton()
{
    // The picker is a child and outlives this destructor's body; disconnected, it can no longer
    // signal a button that is partly destroyed.
    for (const QMetaObject::Connection& connection : qAsConst(m_lsConnections))
        disconnect(connection);
}

void MUEasingCurveButton::onPopup()
{
    m_pEasingCurvePicker->showWidget(m_pEasingCurvePicker, this);
}

void MUEasingCurveButton::setEasingCurveType(QEasingCurve::Type eType)
{
    QListWidget* pList = getListWidget();
    // If the row changes and signals are not blocked, the picker reports it and hides before the
    // icon and tooltip below are updated.
    pList->setCurrentRow(int(eType));
    if (QListWidgetItem* pItem = pList->currentItem()) {
        setIcon(pItem->icon());
        setToolTip(tr("Easing: %1").arg(pItem->text()));
    }
}

QEasingCurve::Type MUEasingCurveButton::getEasingCurveType() const
{
    return QEasingCurve::Type(getListWidget()->currentRow());
}

void MUEasingCurveButton::setUnspecifiedValue()
{
    // Just the icon is cleared: the list keeps its row, and getEasingCurveType() still returns it.
    setIcon(QIcon());
}

QListWidget* MUEasingCurveButton::getListWidget() const
{
    return m_pEasingCurvePicker->listWidget();
}
