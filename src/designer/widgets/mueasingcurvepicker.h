#pragma once

#include <QEasingCurve>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QObject>
#include <QPainterPath>
#include <QToolButton>
#include <QWidget>

class MUEasingCurveButton;
class QGraphicsView;
class QListWidget;
class QListWidgetItem;
class QParallelAnimationGroup;
class QPropertyAnimation;

// A pixmap item whose position a QPropertyAnimation can drive ("pos").
class MUGraphicsPixmapItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
public:
    explicit MUGraphicsPixmapItem(const QPixmap& pixmap);
};

// The popup of the easing button: the 41 standard curves with their
// graphs, and a preview in which a dot runs along the hovered curve while
// a square beside it rises and falls with it. Row and curve type are the
// same number.
class MUEasingCurvePicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCurveCount = 41;

    explicit MUEasingCurvePicker(QWidget* parent = nullptr);
    ~MUEasingCurvePicker() override;

    QListWidget* listWidget() const { return m_pListWidget; }
    QParallelAnimationGroup* animationGroup() const { return m_pAnimationGroup; }
    QPropertyAnimation* dotAnimation() const { return m_pDotAnimation; }
    QPropertyAnimation* squareAnimation() const { return m_pSquareAnimation; }

signals:
    void onEasingCurveChanged(int nRow);

public slots:
    void onCurveChanged(int nIndex);
    void onHoverChanged(QListWidgetItem* pItem);
    void onCancel();
    void onOk();
    // Places focus (the picker itself) by the button and shows it as popup.
    void showWidget(QWidget* focus, MUEasingCurveButton* pEasingButton);
    // Sizes the picker to its contents, places it by the popup rule next to
    // the anchor whose global top-left is ptAnchor, and shows it.
    void showAt(const QPoint& ptAnchor, const QSize& anchorSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createCurveIcons();
    // The two looks of a row's graph, in the palette's colours.
    QIcon curveIcon(int nRow);
    void paintMarkers();
    // Draws the graph of a curve; leaves its path in m_path for the dot.
    QPixmap createBGPixmap(QEasingCurve::Type eType, const QSize& size, bool bSelected);
    void startAnimation();
    void preview(int nRow);
    QSize previewSize() const;

    QSize m_iconSize = QSize(32, 32);
    QListWidget* m_pListWidget;
    QGraphicsView* m_pEasingGraphicsView;
    QGraphicsScene m_scene;
    MUGraphicsPixmapItem* m_pDotItem = nullptr;
    MUGraphicsPixmapItem* m_pSquareItem = nullptr;
    QPropertyAnimation* m_pDotAnimation = nullptr;
    QPropertyAnimation* m_pSquareAnimation = nullptr;
    QParallelAnimationGroup* m_pAnimationGroup = nullptr;
    QPainterPath m_path;
    MUEasingCurveButton* m_pEasingButton = nullptr;
    QList<QMetaObject::Connection> m_lsConnections;
};

// A tool button showing an easing curve's graph; a click opens the picker.
// It reports a chosen row and waits for its owner to show the new type.
class MUEasingCurveButton : public QToolButton
{
    Q_OBJECT
public:
    explicit MUEasingCurveButton(QWidget* parent = nullptr);
    ~MUEasingCurveButton() override;

    // Selects the row like a choice would; owners that only show a value
    // block getListWidget()'s signals around the call.
    void setEasingCurveType(QEasingCurve::Type eType);
    QEasingCurve::Type getEasingCurveType() const;
    void setUnspecifiedValue();
    QListWidget* getListWidget() const;
    MUEasingCurvePicker* getEasingCurvePicker() const { return m_pEasingCurvePicker; }

signals:
    void emitEasingCurveChanged(int nRow);

private slots:
    void onPopup();

private:
    MUEasingCurvePicker* m_pEasingCurvePicker;
    QList<QMetaObject::Connection> m_lsConnections;
};
