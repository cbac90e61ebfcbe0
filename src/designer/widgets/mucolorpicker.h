#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <functional>

class MUColorSelector;
class QColorDialog;
class QJsonObject;

// The small swatch button that shows a colour and opens its selector
// popup. It sends colorChanged only for a colour the author picked.
class MUColorPicker : public QPushButton
{
    Q_OBJECT
public:
    explicit MUColorPicker(QWidget* parent = nullptr);

    QColor getColor() const { return m_color; }
    // Shows no swatch, only the chevron; the colour is kept.
    void setUnspecifiedValue();
    bool isUnspecified() const { return m_bUnspecified; }
    void setHasAlpha(bool bHasAlpha);
    MUColorSelector* getColorSelector() const { return m_pSelector; }

    // The button image for a colour at an icon size: a framed swatch
    // (from width 23) and a chevron (from width 18), inset by 10 pixels.
    QPixmap createColorPixmap(const QColor& color, const QSize& size, bool bEnabled) const;

    void setColorPixmapRect(const QRect& rect) { m_colorPixmapRect = rect; }
    QRect getColorPixmapRect() const { return m_colorPixmapRect; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Shows the colour without sending anything.
    void setColor(const QColor& color);

signals:
    void colorChanged(QColor color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onPopup();
    void onColorChanged(QColor color);

private:
    void updateIcon();

    MUColorSelector* m_pSelector;
    QColor m_color;
    QRect m_colorPixmapRect;
    bool m_bUnspecified = false;
};

// The colour popup: a read-out, 20 standard and 60 theme colours, "More
// Colors" (the platform colour dialog), "Eyedropper" (one screen pixel),
// up to ten recent colours and an optional alpha bar. Places on it are
// named by hit codes: 0-59 theme cells, 60 More Colors, 61-70 recent
// slots (61 newest), 71-90 standard cells, 1000 Eyedropper, 1001 the alpha
// bar, -1 nothing.
class MUColorSelector : public QWidget
{
    Q_OBJECT
public:
    enum HitCode {
        NoHit = -1,
        MoreColorsCode = 60,
        FirstRecentCode = 61,
        FirstStandardCode = 71,
        EyedropperCode = 1000,
        AlphaBarCode = 1001
    };
    static const QColor s_arrStandardColors[20];
    static const QColor s_arrThemesColors[60];

    // Reads the screen pixel at a global position for the eyedropper;
    // tests install their own, an empty reader restores the screen grab.
    using PixelReader = std::function<QColor(const QPoint& globalPos)>;
    static void setPixelReader(PixelReader reader);

    explicit MUColorSelector(QWidget* parent = nullptr);
    ~MUColorSelector() override;

    // Adopts a colour and selects its cell, sending nothing.
    void setColor(const QColor& color);
    QColor getColor() const { return m_color; }
    void setHasAlpha(bool bHasAlpha);
    bool hasAlpha() const { return m_bHasAlpha; }
    // Places popup (the selector itself, for a picker) below the picker
    // and shows it as a popup.
    void showWidget(QWidget* popup, MUColorPicker* picker);

    void addColorToRecentUsed(const QColor& color);
    void setColorInternal(const QColor& color);
    int getHitCodeFromPoint(const QPoint& point) const;
    QRect getAlphaRect() const;
    void paintColorCell(QPainter& painter, QRect& rect, const QColor& color, bool bHovered, bool bSelected);
    void updateToolTip();

    void serialize(QJsonObject& joObject) const;
    void parse(const QJsonObject& joObject);

    QList<QColor> recentColors() const { return m_lsRecentColors; }
    int selectedCode() const { return m_nSelectedCode; }
    int currentCode() const { return m_nCurrentCode; }
    int hoverCode() const { return m_nHoverCode; }
    int alphaHandleOffset() const { return m_nAlphaOffset; }
    double alphaFraction() const { return m_dAlpha; }
    bool isPicking() const { return m_bPicking; }
    QString readOutText() const;
    // The "more colours" dialog, made on first use.
    QColorDialog* colorDialog();
    MUColorPicker* anchorPicker() const { return m_pPicker; }

signals:
    void colorChanged(QColor color);
    void selectionCanceled();
    void editFinish();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The colour of a cell or of a recent slot that holds one; invalid else.
    QColor cellColor(int nCode) const;
    bool isRecentSlot(int nCode) const { return nCode >= FirstRecentCode && nCode < FirstRecentCode + 10; }
    void followAlpha(int nY);
    void startPicking();
    // Ends picking without sampling: the grab goes, nothing is sent.
    void cancelPicking();
    void endPickingGrab();

    int m_nHoverCode = NoHit;
    int m_nCurrentCode = NoHit;
    int m_nSelectedCode = NoHit;
    QPixmap m_moreColorsIcon;
    QPixmap m_eyedropperIcon;
    QColorDialog* m_pColorDialog = nullptr;
    QList<QColor> m_lsRecentColors;
    QColor m_color;
    MUColorPicker* m_pPicker = nullptr;
    bool m_bButtonDown = false;
    bool m_bAlphaDragging = false;
    bool m_bHasAlpha = true;
    double m_dAlpha = 1.0;
    int m_nAlphaOffset = 154;
    bool m_bPicking = false;
};
