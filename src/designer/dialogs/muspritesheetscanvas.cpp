/*
 * Lets the user move and resize the dialog's current frame with the mouse, and draws the sheet,
 * the frame outlines or the previewed picture. Frames and pixmap stay with the dialog; the canvas
 * itself keeps just the state of a drag. A press hit-tests the current frame and records where the
 * drag began, moves turn the distance from there into a wanted rectangle, and calcFrameGeoChange
 * fits that into the frame's bounds. Hit tests work in sheet coordinates, got by subtracting
 * sheetOrigin, and painting adds the same origin back.
 */
#include "dialogs/muspritesheetscanvas.h"

#include "dialogs/muspritesheetframe.h"
#include "dialogs/muspritesheetgenerator.h"
#include "ui/iui.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kTopMargin = 10;
// The comparison is strict, so an edge at 50 is grabbed from above 45 to below 55.
constexpr double kHandleReach = 5.0;

} // namespace

MUSpriteSheetsCanvas::MUSpriteSheetsCanvas(MUSpriteSheetGenerator *pDialog)
    : QWidget(pDialog)
    , m_pDialog(pDialog)
{
    setObjectName(QStringLiteral("MUSpriteSheetsCanvas"));
    // Without tracking, Qt sends moves only while a button is held, and the cursor shape could not
    // follow a mere hover over the handles.
    setMouseTracking(true);
}

MUSpriteSheetsCanvas::~MUSpriteSheetsCanvas() = default;

bool MUSpriteSheetsCanvas::isGridMode() const
{
    return m_pDialog->getSpriteMode() == MUSpriteSheetGenerator::ModeGrid;
}

// A 500 px wide canvas with a 200 px sheet gives x = 250 - 100 = 150. The value depends on the
// present width, so it is worked out for each use instead of being stored.
QPoint MUSpriteSheetsCanvas::sheetOrigin() const
{
    return QPoint(width() / 2 - m_pDialog->getPixmap().width() / 2, kTopMargin);
}

Qt::CursorShape MUSpriteSheetsCanvas::cursorForHitCode(int nCode)
{
    switch (nCode) {
    case HitBody:
        return Qt::SizeAllCursor;
    case HitTopLeft:
    case HitBottomRight:
        return Qt::SizeFDiagCursor;
    case HitTop:
    case HitBottom:
        return Qt::SizeVerCursor;
    case HitTopRight:
    case HitBottomLeft:
        return Qt::SizeBDiagCursor;
    case HitRight:
    case HitLeft:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

int MUSpriteSheetsCanvas::getCPSpriteFrame(const QPointF &ptSheet) const
{
    const MUSpriteSheetFrame *pFrame = m_pDialog->getCurrentFrame();
    if (!pFrame)
        return HitNone;
    const double dLeft = pFrame->getLeft();
    const double dTop = pFrame->getTop();
    const double dRight = pFrame->getLeft() + pFrame->getWidth() - 1;
    const double dBottom = pFrame->getTop() + pFrame->getHeight() - 1;
    const double x = ptSheet.x();
    const double y = ptSheet.y();
    const bool bNearLeft = std::abs(x - dLeft) < kHandleReach;
    const bool bNearRight = std::abs(x - dRight) < kHandleReach;
    const bool bNearTop = std::abs(y - dTop) < kHandleReach;
    const bool bNearBottom = std::abs(y - dBottom) < kHandleReach;
    const bool bInX = x > dLeft && x < dRight;
    const bool bInY = y > dTop && y < dBottom;

    // The first match wins, so the order settles the overlaps. For a frame covering 0 to 99 both
    // ways, (2, 2) is the top-left corner, (97, 2) still lies inside the x range and counts as the
    // top edge, and (100, 0) is the top-right corner.
    if (bNearLeft && bNearTop)
        return HitTopLeft;
    if (bInX && bNearTop)
        return HitTop;
    if (bNearRight && bNearTop)
        return HitTopRight;
    if (bInY && bNearRight)
        return HitRight;
    if (!bInY && bNearRight && bNearBottom)
        return HitBottomRight;
    if (bInX && bNearBottom)
        return HitBottom;
    if (bNearLeft && bNearBottom)
        return HitBottomLeft;
    if (bInY && bNearLeft)
        return HitLeft;
    return pFrame->getRect().contains(ptSheet.toPoint()) ? HitBody : HitNone;
}

void MUSpriteSheetsCanvas::setCursor4SpriteFrame(const QPointF &ptSheet)
{
    setCursor(cursorForHitCode(getCPSpriteFrame(ptSheet)));
}

void MUSpriteSheetsCanvas::calcFrameGeoChange(int nX, int nY, int nWidth, int nHeight)
{
    MUSpriteSheetFrame *pFrame = m_pDialog->getCurrentFrame();
    if (!pFrame)
        return;
    const QRect rcBound = pFrame->getBoundingRect();
    const bool bLeftSide = m_nPressCode == HitTopLeft || m_nPressCode == HitBottomLeft || m_nPressCode == HitLeft;
    const bool bTopSide = m_nPressCode == HitTopLeft || m_nPressCode == HitTop || m_nPressCode == HitTopRight;

    // A body drag keeps its size at the border. In a resize the width is replaced as well, because
    // the dragged one still counts the part beyond the border.
    if (nX < rcBound.left()) {
        nX = rcBound.left();
        if (m_nPressCode != HitBody)
            nWidth = pFrame->getRight();
    }
    if (nY < rcBound.top()) {
        nY = rcBound.top();
        if (m_nPressCode != HitBody)
            nHeight = pFrame->getBottom();
    }
    // A left or top edge pushed past the opposite one stops at the minimum
    // size with the opposite edge in place.
    if (nWidth < MUSpriteSheetFrame::kMinSize && bLeftSide)
        nX = nX + nWidth - MUSpriteSheetFrame::kMinSize;
    // With y 60 and height -10 the bottom edge is at 50, so y becomes 50 less the minimum size;
    // nHeight goes on to the setter as it is.
    if (nHeight < MUSpriteSheetFrame::kMinSize && bTopSide)
        nY = nY + nHeight - MUSpriteSheetFrame::kMinSize;
    // Shrink first, so that moving the left or top edge is not limited by
    // the old size.
    if (bLeftSide && pFrame->getWidth() + nX > rcBound.width()) {
        nWidth = rcBound.width() - nX;
        pFrame->setWidth(nWidth);
    }
    if (bTopSide && pFrame->getHeight() + nY > rcBound.height()) {
        nHeight = rcBound.height() - nY;
        pFrame->setHeight(nHeight);
    }
    pFrame->setLeft(nX);
    pFrame->setTop(nY);
    pFrame->setWidth(nWidth);
    pFrame->setHeight(nHeight);
}

void MUSpriteSheetsCanvas::mousePressEvent(QMouseEvent *pEvent)
{
    if (isGridMode())
        return;
    m_ptPress = pEvent->localPos().toPoint();
    const QPoint ptSheet = m_ptPress - sheetOrigin();
    const int nCode = getCPSpriteFrame(ptSheet);
    MUSpriteSheetFrame *pFrame = m_pDialog->getCurrentFrame();
    if (nCode != HitNone) {
        m_bDragging = true;
        // Moves work from this rectangle and the press point, so a drag that was stopped at a
        // border picks up again without drift when the mouse comes back.
        m_rcAtPress = pFrame->getRect();
        m_nPressCode = nCode;
    } else if (pFrame && pFrame->getBoundingRect().contains(ptSheet)) {
        // A press on the sheet away from the frame centres the frame on that point: at x 100 a 40
        // px wide frame is given left 80. No drag starts from it.
        pFrame->setLeft(ptSheet.x() - pFrame->getWidth() / 2);
        pFrame->setTop(ptSheet.y() - pFrame->getHeight() / 2);
    }
}

void MUSpriteSheetsCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_bDragging = false;
}

void MUSpriteSheetsCanvas::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (isGridMode())
        return;
    const QPoint ptCanvas = pEvent->localPos().toPoint();
    if (!m_bDragging) {
        setCursor4SpriteFrame(ptCanvas - sheetOrigin());
        return;
    }
    MUSpriteSheetFrame *pFrame = m_pDialog->getCurrentFrame();
    // A drag is started by any button, but only the left one moves the frame.
    if (!(pEvent->buttons() & Qt::LeftButton) || !pFrame)
        return;
    const int dx = ptCanvas.x() - m_ptPress.x();
    const int dy = ptCanvas.y() - m_ptPress.y();
    const QRect &r = m_rcAtPress;
    int x = pFrame->getLeft();
    int y = pFrame->getTop();
    int w = pFrame->getWidth();
    int h = pFrame->getHeight();
    switch (m_nPressCode) {
    case HitBody:
        x = r.x() + dx;
        y = r.y() + dy;
        break;
    case HitTopLeft:
        x = r.x() + dx;
        y = r.y() + dy;
        w = r.width() - dx;
        h = r.height() - dy;
        break;
    case HitTop:
        y = r.y() + dy;
        h = r.height() - dy;
        break;
    case HitTopRight:
        y = r.y() + dy;
        w = r.width() + dx;
        h = r.height() - dy;
        break;
    case HitRight:
        w = r.width() + dx;
        break;
    case HitBottomRight:
        w = r.width() + dx;
        h = r.height() + dy;
        break;
    case HitBottom:
        h = r.height() + dy;
        break;
    case HitBottomLeft:
        x = r.x() + dx;
        w = r.width() - dx;
        h = r.height() + dy;
        break;
    case HitLeft:
        x = r.x() + dx;
        w = r.width() - dx;
        break;
    default:
        return;
    }
    calcFrameGeoChange(x, y, w, h);
}

void MUSpriteSheetsCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), IUi::getInstance()->getTilePixmap());
    const QPixmap &sheet = m_pDialog->getPixmap();
    if (sheet.isNull())
        return;
    const MUSpriteSheetFrame *pPreviewing = m_pDialog->getPreviewingFrame();
    if (pPreviewing) {
        const QPixmap picture = sheet.copy(pPreviewing->getRect());
        // The minimum size is set from within painting, and only when it differs, so that a
        // repaint does not ask for a new layout each time. The 20 px leave 10 on every side.
        const QSize minimum = picture.size() + QSize(20, 20);
        if (minimumSize() != minimum)
            setMinimumSize(minimum);
        painter.drawPixmap(width() / 2 - picture.width() / 2, kTopMargin, picture);
        return;
    }
    const QSize minimum = sheet.size() + QSize(20, 20);
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    const QPoint ptOrigin = sheetOrigin();
    painter.drawPixmap(ptOrigin, sheet);
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel pen puts the right and bottom lines of a rectangle just past its width and
    // height, so those two sides of the border lie outside the sheet's picture.
    painter.drawRect(QRect(ptOrigin, sheet.size()));
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    if (isGridMode()) {
        for (const MUSpriteSheetFrame *pFrame : m_pDialog->getDefaultSpriteFrames())
            painter.drawRect(QRect(ptOrigin + pFrame->getPosition(), pFrame->getSize()));
    } else if (const MUSpriteSheetFrame *pFrame = m_pDialog->getCurrentFrame()) {
        painter.drawRect(QRect(ptOrigin + pFrame->getPosition(), pFrame->getSize()));
    }
}
