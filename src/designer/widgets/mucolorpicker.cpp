/*
 * Implements a swatch button and the popup in which its colour is chosen. A click opens the popup,
 * which turns the pointer's position into a place code on mouse moves; press and release then
 * decide by that stored code. A press on a cell or the alpha bar changes the popup's colour, and
 * the release announces it through colorChanged, which the button feeds back through setColor()
 * before passing it on. Picking from the screen hides the popup but holds mouse and keyboard until
 * a release, Escape or the application's deactivation ends it.
 */
#include "widgets/mucolorpicker.h"

#include "ui/iui.h"
#include "ui/iuiutils.h"

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// Ten columns of 18 from x 10 end at x 189. The standard rows take y 40 to 75, the theme rows 86
// to 193 and the recent row 264 to 281.
constexpr int kCell = 18;
constexpr int kGridLeft = 10;
constexpr int kGridRight = 189;
constexpr int kStandardTop = 40;
constexpr int kThemeTop = 86;
// Tops of the clickable bands, 20 high. paintEvent() draws these two rows 4 higher and 28 high
// with its own 200 and 230, so both places must move together.
constexpr int kMoreColorsTop = 204;
constexpr int kEyedropperTop = 234;
constexpr int kRecentTop = 264;
constexpr int kAlphaTop = 40;
constexpr int kAlphaLength = 154;
constexpr int kWidthWithAlpha = 220;
constexpr int kWidthWithoutAlpha = 200;
constexpr int kHeight = 292;
constexpr int kRecentMax = 10;

const QColor kPickerText(0xd8, 0xd8, 0xd8);
// Matches no place: nothing is drawn hovered while the alpha handle moves.
constexpr int kNoHover = -2;

QColor screenPixel(const QPoint& globalPos)
{
    QScreen* pScreen = QGuiApplication::screenAt(globalPos);
    if (!pScreen)
        return QColor();
    // grabWindow() counts from the screen's own corner: on a screen that starts at x 1920, global
    // x 2000 is local 80.
    const QPoint local = globalPos - pScreen->geometry().topLeft();
    const QImage image = pScreen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// One reader shared by all selectors; while it is empty, picking falls back to screenPixel().
MUColorSelector::PixelReader& pixelReader()
{
    static MUColorSelector::PixelReader reader;
    return reader;
}

// Besides dropping alpha this rebuilds the colour as plain RGB, which the == tests need: QColor
// values held in different colour models compare unequal.
QColor opaque(const QColor& color)
{
    return QColor(color.red(), color.green(), color.blue());
}

} // namespace

// Order is layout here and in the theme table: entry i is drawn in column i % 10 and row i / 10,
// and the hit test computes the same index back.
const QColor MUColorSelector::s_arrStandardColors[20] = {
    QColor(QRgb(0x000000)), QColor(QRgb(0x434343)), QColor(QRgb(0x666666)), QColor(QRgb(0x999999)), QColor(QRgb(0xB7B7B7)),
    QColor(QRgb(0xCCCCCC)), QColor(QRgb(0xD9D9D9)), QColor(QRgb(0xEFEFEF)), QColor(QRgb(0xF3F3F3)), QColor(QRgb(0xFFFFFF)),
    QColor(QRgb(0x980000)), QColor(QRgb(0xFF0000)), QColor(QRgb(0xFF9900)), QColor(QRgb(0xFFFF00)), QColor(QRgb(0x00FF00)),
    QColor(QRgb(0x00FFFF)), QColor(QRgb(0x4A86E8)), QColor(QRgb(0x0000FF)), QColor(QRgb(0x9900FF)), QColor(QRgb(0xFF00FF))};

const QColor MUColorSelector::s_arrThemesColors[60] = {
    QColor(QRgb(0xE6B8AF)), QColor(QRgb(0xF4CCCC)), QColor(QRgb(0xFCE5CD)), QColor(QRgb(0xFFF2CC)), QColor(QRgb(0xD9EAD3)),
    QColor(QRgb(0xD0E0E3)), QColor(QRgb(0xC9DAF8)), QColor(QRgb(0xCFE2F3)), QColor(QRgb(0xD9D2E9)), QColor(QRgb(0xEAD1DC)),
    QColor(QRgb(0xDD7E6B)), QColor(QRgb(0xEA9999)), QColor(QRgb(0xF9CB9C)), QColor(QRgb(0xFFE599)), QColor(QRgb(0xB6D7A8)),
    QColor(QRgb(0xA2C4C9)), QColor(QRgb(0xA4C2F4)), QColor(QRgb(0x9FC5E8)), QColor(QRgb(0xB4A7D6)), QColor(QRgb(0xD5A6BD)),
    QColor(QRgb(0xCC4125)), QColor(QRgb(0xE06666)), QColor(QRgb(0xF6B26B)), QColor(QRgb(0xFFD966)), QColor(QRgb(0x93C47D)),
    QColor(QRgb(0x76A5AF)), QColor(QRgb(0x6D9EEB)), QColor(QRgb(0x6FA8DC)), QColor(QRgb(0x8E7CC3)), QColor(QRgb(0xC27BA0)),
    QColor(QRgb(0xA61C00)), QColor(QRgb(0xCC0000)), QColor(QRgb(0xE69138)), QColor(QRgb(0xF1C232)), QColor(QRgb(0x6AA84F)),
    QColor(QRgb(0x45818E)), QColor(QRgb(0x3C78D8)), QColor(QRgb(0x3D85C6)), QColor(QRgb(0x674EA7)), QColor(QRgb(0xA64D79)),
    QColor(QRgb(0x85200C)), QColor(QRgb(0x990000)), QColor(QRgb(0xB45F06)), QColor(QRgb(0xBF9000)), QColor(QRgb(0x38761D)),
    QColor(QRgb(0x134F5C)), QColor(QRgb(0x1155CC)), QColor(QRgb(0x0B5394)), QColor(QRgb(0x351C75)), QColor(QRgb(0x741B47)),
    QColor(QRgb(0x5B0F00)), QColor(QRgb(0x660000)), QColor(QRgb(0x783F04)), QColor(QRgb(0x7F6000)), QColor(QRgb(0x274E13)),
    QColor(QRgb(0x0C343D)), QColor(QRgb(0x1C4587)), QColor(QRgb(0x073763)), QColor(QRgb(0x20124D)), QColor(QRgb(0x4C1130))};

// ---------------------------------------------------------------- picker

MUColorPicker::MUColorPicker(QWidget* parent)
    : QPushButton(parent)
    , m_pSelector(new MUColorSelector(this))
{
    m_pSelector->setObjectName(QStringLiteral("m_pColorSelector"));
    connect(m_pSelector, &MUColorSelector::colorChanged, this, &MUColorPicker::onColorChanged);
    connect(this, &QPushButton::clicked, this, &MUColorPicker::onPopup);
    setFixedSize(46, 23);
}

QSize MUColorPicker::sizeHint() const
{
    return QSize(46, 24);
}

QSize MUColorPicker::minimumSizeHint() const
{
    return QSize(46, 24);
}

// Sends no signal, so onColorChanged() can call it without a loop. The selector is told as well,
// so that it opens with this colour marked.
void MUColorPicker::setColor(const QColor& color)
{
    m_color = color;
    m_bUnspecified = false;
    m_pSelector->setColor(color);
    updateIcon();
}

// m_color keeps its old value; the button shows a lone chevron until the next setColor().
void MUColorPicker::setUnspecifiedValue()
{
    m_bUnspecified = true;
    updateIcon();
}

void MUColorPicker::setHasAlpha(bool bHasAlpha)
{
    m_pSelector->setHasAlpha(bHasAlpha);
}

QPixmap MUColorPicker::createColorPixmap(const QColor& color, const QSize& size, bool bEnabled) const
{
    const int nW = size.width();
    const int nH = size.height();
    // Ten pixels smaller than the button each way, and null once either side is 10 or less. At 46
    // x 23 the image is 36 x 13, with the swatch in columns 0 to 23 and the chevron in columns 28
    // to 34, rows 5 to 8.
    QImage image(qMax(0, nW - 10), qMax(0, nH - 10), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (image.isNull())
        return QPixmap();
    auto put = [&image](int nX, int nY, QRgb rgb) {
        if (image.valid(nX, nY))
            image.setPixel(nX, nY, rgb);
    };
    if (!m_bUnspecified && nW > 22) {
        const int nRight = nW - 23;
        const int nBottom = nH - 11;
        const QRgb frame = QColor(Qt::gray).rgba();
        for (int nY = 0; nY <= nBottom; ++nY) {
            for (int nX = 0; nX <= nRight; ++nX) {
                const bool bEdge = nX == 0 || nX == nRight || nY == 0 || nY == nBottom;
                put(nX, nY, bEdge ? frame : color.rgba());
            }
        }
    }
    if (nW > 17) {
        const QRgb chevron = bEnabled ? qRgb(0xa8, 0xa8, 0xa8) : qRgb(0x7c, 0x7c, 0x7c);
        const int nY0 = (nH - 12) / 2;
        put(nW - 18, nY0, chevron);
        put(nW - 12, nY0, chevron);
        put(nW - 17, nY0 + 1, chevron);
        put(nW - 13, nY0 + 1, chevron);
        put(nW - 16, nY0 + 2, chevron);
        put(nW - 14, nY0 + 2, chevron);
        put(nW - 15, nY0 + 3, chevron);
    }
    return QPixmap::fromImage(image);
}

void MUColorPicker::updateIcon()
{
    setIcon(QIcon(createColorPixmap(m_color, size(), isEnabled())));
    setIconSize(size());
}

void MUColorPicker::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    updateIcon();
}

void MUColorPicker::onPopup()
{
    m_pSelector->showWidget(m_pSelector, this);
}

void MUColorPicker::onColorChanged(QColor color)
{
    // Handing the colour back makes the selector recompute its codes: a screen pick that equals a
    // theme colour ends up marked in the theme grid, not in the recent row.
    setColor(color);
    emit colorChanged(color);
}

// -------------------------------------------------------------- selector

void MUColorSelector::setPixelReader(PixelReader reader)
{
    pixelReader() = std::move(reader);
}

MUColorSelector::MUColorSelector(QWidget* parent)
    : QWidget(parent, Qt::Popup)
{
    // Without tracking, moves arrive only while a button is down, and m_nHoverCode, on which
    // presses rely, would not be set before a click.
    setMouseTracking(true);
    resize(kWidthWithAlpha, kHeight);
    const QString strDir = QStringLiteral(":/designer/images/");
    m_moreColorsIcon = IUi::getInstance()->getPixmap(QStringLiteral("more_color"), IUi::ImageStateNormal,
                                                    IUi::ImageSize16, strDir);
    m_eyedropperIcon = IUi::getInstance()->getPixmap(QStringLiteral("eye_dropper"), IUi::ImageStateNormal,
                                                    IUi::ImageSize16, strDir);
    // A lost release would leave the whole application grabbed: leaving
    // the application ends picking.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState eState) {
        if (eState != Qt::ApplicationActive)
            cancelPicking();
    });
}

MUColorSelector::~MUColorSelector()
{
    endPickingGrab();
    delete m_pColorDialog;
}

QColorDialog* MUColorSelector::colorDialog()
{
    // Made when first asked for: every colour picker of the panels has a
    // selector, and few of them ever show the dialog.
    if (!m_pColorDialog) {
        m_pColorDialog = new QColorDialog(this);
        m_pColorDialog->setObjectName(QStringLiteral("m_pColorDialog"));
    }
    return m_pColorDialog;
}

void MUColorSelector::setColor(const QColor& color)
{
    m_color = color;
    // Alpha 128 gives 0.502 and a handle offset of 77 out of 154. Without an alpha bar m_dAlpha is
    // 1, though m_color keeps the alpha it came with.
    m_dAlpha = m_bHasAlpha ? color.alpha() / 255.0 : 1.0;
    m_nAlphaOffset = m_bHasAlpha ? static_cast<int>(m_dAlpha * kAlphaLength) : 0;
    const QColor rgb = opaque(color);
    // The first match wins, in the order theme, standard, recent, and alpha is ignored, so a
    // colour present in several places is marked in one.
    int nCode = NoHit;
    for (int i = 0; i < 60 && nCode == NoHit; ++i) {
        if (s_arrThemesColors[i] == rgb)
            nCode = i;
    }
    for (int i = 0; i < 20 && nCode == NoHit; ++i) {
        if (s_arrStandardColors[i] == rgb)
            nCode = FirstStandardCode + i;
    }
    for (int i = 0; i < m_lsRecentColors.size() && nCode == NoHit; ++i) {
        if (opaque(m_lsRecentColors.at(i)) == rgb)
            nCode = FirstRecentCode + i;
    }
    if (nCode == NoHit) {
        // With m_nCurrentCode at NoHit, the next click on a filled cell is sent and not taken for
        // a repeat.
        m_nSelectedCode = MoreColorsCode;
        m_nCurrentCode = NoHit;
    } else {
        m_nSelectedCode = nCode;
        m_nCurrentCode = nCode;
    }
}

void MUColorSelector::setHasAlpha(bool bHasAlpha)
{
    m_bHasAlpha = bHasAlpha;
    // With the bar gone, later cell clicks must come out opaque, since they take their alpha from
    // m_dAlpha.
    if (!bHasAlpha)
        m_dAlpha = 1.0;
    m_nAlphaOffset = bHasAlpha ? static_cast<int>(m_dAlpha * kAlphaLength) : 0;
    // The bar needs the wider popup; the cells end at x 189 either way.
    setFixedWidth(bHasAlpha ? kWidthWithAlpha : kWidthWithoutAlpha);
}

void MUColorSelector::showWidget(QWidget* popup, MUColorPicker* picker)
{
    m_pPicker = picker;
    if (!popup)
        return;
    // setWindowFlags() hides a visible widget, so it is called only when the flags differ, and
    // ahead of show().
    if (popup->windowFlags() != Qt::Popup)
        popup->setWindowFlags(Qt::Popup);
    if (picker)
        IUtils::popupPosition(popup, picker->mapToGlobal(QPoint(0, 0)), picker->size());
    popup->show();
}

void MUColorSelector::addColorToRecentUsed(const QColor& color)
{
    // The comparison includes alpha, so one RGB at two alphas takes two slots. A repeat keeps its
    // place; a new colour goes in front and, at ten, pushes out the last.
    for (const QColor& recent : qAsConst(m_lsRecentColors)) {
        if (recent.rgba() == color.rgba())
            return;
    }
    if (m_lsRecentColors.size() >= kRecentMax)
        m_lsRecentColors.removeLast();
    m_lsRecentColors.prepend(color);
}

void MUColorSelector::setColorInternal(const QColor& color)
{
    m_color = color;
    addColorToRecentUsed(color);
    m_nSelectedCode = FirstRecentCode;
    emit colorChanged(color);
}

int MUColorSelector::getHitCodeFromPoint(const QPoint& point) const
{
    const int nX = point.x();
    const int nY = point.y();
    const int nW = width();
    // With the bar the limit is 220 - 30 = 190, which agrees with kGridRight. Stopping at 189
    // keeps the column at (189 - 10) / 18 = 9 at most.
    const bool bInGrid = nX > kGridLeft && nX <= kGridRight && (m_bHasAlpha ? nX < nW - 30 : nX < nW);
    if (bInGrid) {
        // Point (50, 60) gives column 2 and, in the standard rows, row (60 - 40) / 18 = 1, hence
        // entry 12.
        const int nColumn = (nX - kGridLeft) / kCell;
        if (nY > kStandardTop && nY < kStandardTop + 2 * kCell)
            return FirstStandardCode + nColumn + 10 * ((nY - kStandardTop) / kCell);
        if (nY > kThemeTop && nY < kThemeTop + 6 * kCell)
            return nColumn + 10 * ((nY - kThemeTop) / kCell);
        if (nY > kMoreColorsTop && nY < kMoreColorsTop + 20)
            return MoreColorsCode;
        if (nY > kEyedropperTop && nY < kEyedropperTop + 20)
            return EyedropperCode;
        if (nY > kRecentTop && nY < kRecentTop + kCell)
            return FirstRecentCode + nColumn;
    }
    // The target leaves a margin of 5 around the drawn bar, y 35 to 198 against 40 to 193, so both
    // ends are easy to reach.
    if (m_bHasAlpha && QRect(nW - 25, 35, 20, 164).contains(point))
        return AlphaBarCode;
    return NoHit;
}

QRect MUColorSelector::getAlphaRect() const
{
    return m_bHasAlpha ? QRect(width() - 25, kAlphaTop, 20, kAlphaLength) : QRect();
}

// An invalid result means that the code is no colour cell, or a recent slot not yet filled; the
// press and release handlers depend on that difference.
QColor MUColorSelector::cellColor(int nCode) const
{
    if (nCode >= 0 && nCode < 60)
        return s_arrThemesColors[nCode];
    if (nCode >= FirstStandardCode && nCode < FirstStandardCode + 20)
        return s_arrStandardColors[nCode - FirstStandardCode];
    if (isRecentSlot(nCode) && nCode - FirstRecentCode < m_lsRecentColors.size())
        return m_lsRecentColors.at(nCode - FirstRecentCode);
    return QColor();
}

QString MUColorSelector::readOutText() const
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(m_color.red())
        .arg(m_color.green())
        .arg(m_color.blue())
        .arg(m_color.alpha());
}

void MUColorSelector::paintColorCell(QPainter& painter, QRect& rect, const QColor& color, bool bHovered,
                                     bool bSelected)
{
    if (bSelected || bHovered) {
        QPen pen(bSelected ? QColor(204, 204, 204) : QColor(0xb0, 0xb0, 0xb0), 2, Qt::SolidLine, Qt::SquareCap,
                 Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    // Transparent black stands for an empty slot and gets an outline only; a stored recent colour
    // of that value looks the same.
    if (color == QColor(Qt::transparent)) {
        painter.setPen(QColor(0x4A, 0x49, 0x49));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner);
    } else {
        painter.fillRect(inner, color);
    }
}

void MUColorSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int nW = width();
    painter.setPen(QColor(0x4a, 0x49, 0x49));
    painter.setBrush(QColor(0x35, 0x35, 0x35));
    painter.drawRect(0, 0, nW - 1, height() - 1);

    QFont font = QApplication::font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(kPickerText);
    painter.drawText(QPoint(12, 25), readOutText());

    if (m_bHasAlpha) {
        const QRect bar(nW - 20, kAlphaTop, 10, kAlphaLength);
        painter.drawTiledPixmap(bar, IUi::getInstance()->getTilePixmap());
        // Runs from opaque at the bottom to clear at the top, in step with followAlpha(), where a
        // greater y means a greater alpha.
        QLinearGradient gradient(bar.bottomRight(), bar.topLeft());
        gradient.setColorAt(0.0, opaque(m_color));
        gradient.setColorAt(1.0, Qt::transparent);
        painter.fillRect(bar, gradient);
        painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // The handle starts 2 above the level it marks: offset 77 puts its top at 115 for the
        // level 40 + 77 = 117.
        painter.drawRect(nW - 22, 38 + m_nAlphaOffset, 14, 5);
    }

    const int nHover = m_bAlphaDragging ? kNoHover : m_nHoverCode;
    for (int i = 0; i < 20; ++i) {
        const int nCode = FirstStandardCode + i;
        QRect cell(kGridLeft + kCell * (i % 10), kStandardTop + kCell * (i / 10), kCell, kCell);
        paintColorCell(painter, cell, s_arrStandardColors[i], nHover == nCode, m_nSelectedCode == nCode);
    }
    for (int i = 0; i < 60; ++i) {
        QRect cell(kGridLeft + kCell * (i % 10), kThemeTop + kCell * (i / 10), kCell, kCell);
        paintColorCell(painter, cell, s_arrThemesColors[i], nHover == i, m_nSelectedCode == i);
    }

    const struct {
        int nCode;
        int nTop;
        const QPixmap* pIcon;
        QString strText;
    } rows[] = {{MoreColorsCode, 200, &m_moreColorsIcon, tr("More Colors")},
                {EyedropperCode, 230, &m_eyedropperIcon, tr("Eyedropper")}};
    for (const auto& row : rows) {
        if (nHover == row.nCode)
            painter.fillRect(QRect(10, row.nTop, nW - 20, 28), QColor(64, 64, 64));
        painter.drawPixmap(QRect(10, row.nTop + 6, 16, 16), *row.pIcon);
        painter.setPen(kPickerText);
        painter.drawText(QPoint(31, row.nTop + 19), row.strText);
    }

    for (int i = 0; i < kRecentMax; ++i) {
        QRect cell(kGridLeft + kCell * i, kRecentTop, kCell, kCell);
        paintColorCell(painter, cell, Qt::transparent, false, false);
    }
    for (int i = 0; i < m_lsRecentColors.size(); ++i) {
        const int nCode = FirstRecentCode + i;
        QRect cell(kGridLeft + kCell * i, kRecentTop, kCell, kCell);
        paintColorCell(painter, cell, m_lsRecentColors.at(i), nHover == nCode, m_nSelectedCode == nCode);
    }
}

void MUColorSelector::followAlpha(int nY)
{
    // Clamping lets a drag run past either end. y 117 gives 77 / 154 = 0.5, offset 77 and alpha
    // 127, as the cast cuts 127.5.
    m_dAlpha = qBound(0.0, (nY - kAlphaTop) / double(kAlphaLength), 1.0);
    m_nAlphaOffset = static_cast<int>(m_dAlpha * kAlphaLength);
    m_color.setAlpha(static_cast<int>(m_dAlpha * 255));
}

void MUColorSelector::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->pos();
    const int nCode = getHitCodeFromPoint(point);
    // During a drag the pointer may leave the bar and still set the alpha from its y; nothing is
    // sent until the release. The hover code is kept current all the same, because the release
    // branches on it.
    if (m_bHasAlpha && m_bAlphaDragging) {
        m_nHoverCode = nCode;
        if (m_bButtonDown)
            followAlpha(point.y());
        updateToolTip();
        update();
    }
    if (nCode != m_nHoverCode && !m_bAlphaDragging) {
        m_nHoverCode = nCode;
        updateToolTip();
        update();
    }
}

void MUColorSelector::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_bButtonDown = true;
    // The place comes from the last move, so a press with no move since the popup was shown hits
    // nothing.
    const int nCode = m_nHoverCode;
    const QColor cell = cellColor(nCode);
    if (cell.isValid()) {
        m_nSelectedCode = nCode;
        m_color = cell;
        // A cell contributes only its RGB; the alpha is the bar's, even for a recent colour stored
        // with its own.
        m_color.setAlpha(static_cast<int>(m_dAlpha * 255));
        m_bAlphaDragging = false;
    } else if (nCode == AlphaBarCode) {
        m_bAlphaDragging = true;
        followAlpha(event->pos().y());
    } else if (nCode == EyedropperCode) {
        m_bAlphaDragging = false;
        startPicking();
    } else if (nCode == MoreColorsCode) {
        m_bAlphaDragging = false;
        QColorDialog* pDialog = colorDialog();
        pDialog->setCurrentColor(m_color);
        // exec() runs its own event loop, and hideEvent() holds back selectionCanceled while the
        // dialog is visible, so the outcome is reported here.
        if (pDialog->exec() == QDialog::Accepted) {
            m_color = pDialog->selectedColor();
            addColorToRecentUsed(m_color);
            m_color.setAlpha(static_cast<int>(m_dAlpha * 255));
            m_nSelectedCode = FirstRecentCode;
            emit colorChanged(m_color);
        } else {
            emit selectionCanceled();
        }
    }
    update();
    QWidget::mousePressEvent(event);
}

void MUColorSelector::mouseReleaseEvent(QMouseEvent* event)
{
    const int nCode = m_nHoverCode;
    // A drag may end off the bar and outside every target, and its alpha must still be sent; a
    // plain click there sends nothing.
    if (nCode == NoHit) {
        if (m_bAlphaDragging)
            emit colorChanged(m_color);
    } else if (nCode == AlphaBarCode) {
        emit colorChanged(m_color);
    } else if (nCode == m_nCurrentCode) {
        // Already sent.
    } else if (isRecentSlot(nCode) && !cellColor(nCode).isValid()) {
        // An empty slot.
    } else {
        m_nCurrentCode = nCode;
        emit colorChanged(m_color);
    }

    // The release that ends the click on the eyedropper row still carries that row's code and is
    // no pick. Once the pointer has moved off the row, the next release takes the pixel under it.
    if (m_bPicking && m_nHoverCode != EyedropperCode) {
        const PixelReader& reader = pixelReader();
        const QColor pixel = reader ? reader(event->globalPos()) : screenPixel(event->globalPos());
        endPickingGrab();
        if (pixel.isValid()) {
            m_color = opaque(pixel);
            addColorToRecentUsed(m_color);
            m_nSelectedCode = FirstRecentCode;
            emit colorChanged(m_color);
        }
    }
    m_bButtonDown = false;
    m_bAlphaDragging = false;
}

void MUColorSelector::keyPressEvent(QKeyEvent* event)
{
    if (m_bPicking && event->key() == Qt::Key_Escape) {
        cancelPicking();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MUColorSelector::startPicking()
{
    // In Qt only a visible widget can grab the mouse, so the grab comes before hide(). Hiding
    // keeps the popup out of the pixel read, and makes hideEvent() send editFinish before a colour
    // is picked.
    grabMouse(Qt::CrossCursor);
    // Keys reach the hidden popup only through a grab; Escape must.
    grabKeyboard();
    m_bPicking = true;
    hide();
}

void MUColorSelector::cancelPicking()
{
    if (!m_bPicking)
        return;
    // The colour stays as it was, no signal is sent and the popup stays hidden. The flags are
    // cleared here because the release that normally clears them may not arrive.
    endPickingGrab();
    m_bButtonDown = false;
    m_bAlphaDragging = false;
}

void MUColorSelector::endPickingGrab()
{
    if (!m_bPicking)
        return;
    m_bPicking = false;
    releaseKeyboard();
    releaseMouse();
}

void MUColorSelector::updateToolTip()
{
    const int nCode = m_nHoverCode;
    if (nCode == EyedropperCode) {
        setToolTip(tr("Eye Dropper"));
    } else if (nCode == MoreColorsCode) {
        setToolTip(tr("More colors"));
    } else if (nCode == NoHit) {
        setToolTip(QString());
    } else if (nCode == AlphaBarCode) {
        setToolTip(QStringLiteral("%1").arg(m_color.alpha()));
    } else if (isRecentSlot(nCode)) {
        const QColor color = cellColor(nCode);
        if (color.isValid()) {
            setToolTip(QStringLiteral("rgba(%1, %2, %3, %4)")
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue())
                           .arg(color.alpha()));
        }
    } else {
        const QColor color = cellColor(nCode);
        setToolTip(QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()));
    }
}

void MUColorSelector::showEvent(QShowEvent* event)
{
    // The last release may have gone elsewhere, and an old hover code would let a press act on a
    // place the pointer is not over.
    m_bButtonDown = false;
    m_nHoverCode = NoHit;
    QWidget::showEvent(event);
}

void MUColorSelector::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Each hide sends editFinish; selectionCanceled goes with it unless the colour dialog is on
    // screen, whose outcome mousePressEvent() reports.
    emit editFinish();
    if (!m_pColorDialog || !m_pColorDialog->isVisible())
        emit selectionCanceled();
}

void MUColorSelector::serialize(QJsonObject& joObject) const
{
    QJsonArray jaColors;
    // Stored as signed 32 bits because parse() reads with toInt(), which gives its default for
    // larger values: opaque black, 0xFF000000, is written as -16777216 and cast back.
    for (const QColor& color : m_lsRecentColors)
        jaColors.append(static_cast<int>(static_cast<qint32>(color.rgba())));
    joObject.insert(QStringLiteral("customize_color"), jaColors);
}

void MUColorSelector::parse(const QJsonObject& joObject)
{
    // Stored colours go behind those already in the list, in stored order. A missing key or a
    // value that is no array changes nothing.
    const QJsonValue jvColors = joObject.value(QStringLiteral("customize_color"));
    if (!jvColors.isArray())
        return;
    // The row has ten slots; a longer stored list is cut, not grown.
    for (const QJsonValue& jvColor : jvColors.toArray()) {
        if (m_lsRecentColors.size() >= kRecentMax)
            break;
        m_lsRecentColors.append(QColor::fromRgba(static_cast<QRgb>(jvColor.toInt(0))));
    }
}
