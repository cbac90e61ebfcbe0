#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

class MUSpriteSheetGenerator;

// The sprite-sheet dialog's drawing area: the sheet over a checkerboard with
// the frames outlined in red, mouse moving and resizing of the current
// custom frame, and during a preview only the previewed frame's picture.
// The sheet sits centred horizontally, 10 px from the top.
class MUSpriteSheetsCanvas : public QWidget
{
    Q_OBJECT

public:
    // Where a point lies against the current frame.
    enum HitCode {
        HitNone = 0,
        HitBody = 1,
        HitTopLeft = 2,
        HitTop = 3,
        HitTopRight = 4,
        HitRight = 5,
        HitBottomRight = 6,
        HitBottom = 7,
        HitBottomLeft = 8,
        HitLeft = 9
    };

    explicit MUSpriteSheetsCanvas(MUSpriteSheetGenerator *pDialog);
    ~MUSpriteSheetsCanvas() override;

    // The hit code of a point in sheet coordinates (HitNone without a
    // current frame).
    int getCPSpriteFrame(const QPointF &ptSheet) const;
    void setCursor4SpriteFrame(const QPointF &ptSheet);
    // Applies a dragged x, y, width and height to the current frame, kept
    // inside the sheet with the opposite edges in place.
    void calcFrameGeoChange(int nX, int nY, int nWidth, int nHeight);

    // The sheet's top-left corner in canvas coordinates.
    QPoint sheetOrigin() const;
    static Qt::CursorShape cursorForHitCode(int nCode);

protected:
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;

private:
    bool isGridMode() const;

    MUSpriteSheetGenerator *m_pDialog = nullptr;
    bool m_bDragging = false;
    QPoint m_ptPress;
    QRect m_rcAtPress;
    int m_nPressCode = HitNone;
};
