#pragma once

#include "ui_gradienteditui.h"

#include <QGradientStops>
#include <QWidget>

// The stop bar of the gradient editor: the gradient over a checkerboard
// with one marker per stop. The list keeps the order in which stops came;
// only painting sorts a copy.
class MUGradientFillPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MUGradientFillPreviewWidget(QWidget* parent = nullptr);

    // Shows a list without reporting it; keeps a still valid selection.
    void setGradientStops(const QGradientStops& stops);
    QGradientStops gradientStops() const { return m_stops; }
    int getCurrentIndex() const { return m_nCurrentIndex; }
    double getCurrentIndexFactor() const;
    QColor getCurrentIndexColor() const;
    void setUnspecifiedValue(bool bUnspecified);
    bool isUnspecified() const { return m_bUnspecified; }
    void addStopColorAt(double dPosition, const QColor& color);

    // Sorted by position, equal positions nudged apart by 1e-06, so that
    // QGradient accepts the list and two equal stops make a hard edge.
    static QGradientStops validatedGradient(const QGradientStops& stops);
    void paintStopColor(QPainter& painter, const QPair<double, QColor>& stop, const QRectF& area,
                        bool bSelected);

public slots:
    void onAdd();
    void onRemove();
    void setCurrentIndexFactor(int nPercentage);
    void setCurrentIndexColor(QColor color);

signals:
    void currentIndexChanged(int nIndex);
    void currentFactorChanged(double dFactor);
    void gradientStopsChanged(QGradientStops gradientStops);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double positionAt(int nX) const;

    int m_nCurrentIndex = -1;
    QGradientStops m_stops;
    bool m_bButtonDown = false;
    bool m_bMoved = false;
    bool m_bPressedInArea = false;
    bool m_bUnspecified = false;
};

// Edits a list of gradient stops: the stop bar, add and remove buttons,
// the selected stop's position in percent and its colour. Every change by
// the author leaves as gradientStopsChanged with the whole list.
class MUGradientEditor : public QWidget, public Ui::GradientEditUI
{
    Q_OBJECT
public:
    explicit MUGradientEditor(QWidget* parent = nullptr);
    ~MUGradientEditor() override;

    void setGradientStops(const QGradientStops& stops);
    void setUnspecifiedValue(bool bUnspecified);
    MUGradientFillPreviewWidget* previewWidget() const { return m_pPreview; }

signals:
    void gradientStopsChanged(QGradientStops gradientStops);
    void editingFinished();

private slots:
    void onCurrentIndexChanged(int nIndex);
    void onCurrentFactorChanged(double dFactor);
    void updateRemoveButton();

private:
    MUGradientFillPreviewWidget* m_pPreview;
};
