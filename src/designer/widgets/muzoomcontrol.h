#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>

class IEditor;
class MUEditor;
class MUSlider;
class MUZoomControlPopup;
class QButtonGroup;
class QHBoxLayout;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

// A compact zoom widget: zoom out, slider, zoom in, the percentage (which
// opens a popup of preset zooms) and a fit-to-viewport toggle. It holds a
// factor (1.0 = 100 %), reports the author's changes by signal and is told
// the current factor from outside without signalling.
class MUZoomControl : public QWidget
{
    Q_OBJECT
public:
    explicit MUZoomControl(QWidget *parent = nullptr);

    double getZoomFactor() const { return m_dFactor; }
    bool isFitToViewport() const;
    // Stores the factor and signals it, leaving the widgets alone.
    void zoomTo(double dFactor);
    // Refreshes the widgets from the factor; the slider only with bSlider.
    virtual void updateStates(bool bSlider, bool bOther);

    MUSlider *slider() const { return m_pSlider; }
    QToolButton *zoomInButton() const { return m_pZoomIn; }
    QToolButton *zoomOutButton() const { return m_pZoomOut; }
    QToolButton *percentageButton() const { return m_pPercentage; }
    QToolButton *fitButton() const { return m_pFit; }
    MUZoomControlPopup *popup() const { return m_pPopup; }

signals:
    void zoomChanged(double dFactor);
    void fitToViewportChanged(bool bFit);

public slots:
    void setZoomFactor(double dZoomFactor);
    void setFitToViewport(bool bFit);
    void zoomIn();
    void zoomOut();

private slots:
    void onSliderChanged(int nValue);
    void showPopup();
    void onPopupChangedZoom(double dZoomFactor);
    void cancelFitToViewport();

protected:
    QHBoxLayout *rowLayout() const { return m_pLayout; }

private:
    double m_dMaxFactor = 4.0;
    double m_dMinFactor = 0.1;
    double m_dFactor = 1.0;
    double m_dMiddleFactor = 1.0;
    double m_dStep = 0.1;
    MUSlider *m_pSlider = nullptr;
    QToolButton *m_pZoomIn = nullptr;
    QToolButton *m_pZoomOut = nullptr;
    QToolButton *m_pPercentage = nullptr;
    QHBoxLayout *m_pLayout = nullptr;
    QToolButton *m_pFit = nullptr;
    MUZoomControlPopup *m_pPopup = nullptr;
    QMetaObject::Connection m_connSlider;
};

// The "Zoom to" popup: a typed percentage or one of six presets.
class MUZoomControlPopup : public QWidget
{
    Q_OBJECT
public:
    explicit MUZoomControlPopup(QWidget *parent = nullptr);

    QSpinBox *percentageBox() const { return m_pPercentage; }
    QButtonGroup *buttonGroup() const { return m_pGroup; }

signals:
    void zoomChanged(double dZoomFactor);

public slots:
    void setZoomFactor(double dZoomFactor);

private slots:
    void buttonClicked(int nId);
    void percentageChanged(int nValue);

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    int titleBarHeight() const;

    QMap<int, int> m_mapPercentages;
    QButtonGroup *m_pGroup = nullptr;
    QSpinBox *m_pPercentage = nullptr;
    QVBoxLayout *m_pLayout = nullptr;
};

// The status bar's zoom control: follows the canvas of the active editor
// window and sends the author's changes to it.
class MUCanvasZoomControl : public MUZoomControl
{
    Q_OBJECT
public:
    explicit MUCanvasZoomControl(QWidget *parent = nullptr);

    MUEditor *followedEditor() const;

private slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void onCanvasZoomInfoChanged(double dZoomFactor, bool bFitToViewport);
    void onFitToViewportChanged(bool bChecked);
    void onZoomChanged(double dZoom);

private:
    void disconnectEditor();

    QPointer<MUEditor> m_pEditor;
    QList<QMetaObject::Connection> m_lsConnections;
    QMetaObject::Connection m_connCanvas;
};
