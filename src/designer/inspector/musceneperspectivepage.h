#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUOverrideLabel;
class MUSpinBox;
class QToolButton;

// The form of the perspective page, built in code with the object names
// the page and its tests look widgets up by.
class Ui_ScenePerspectiveUI
{
public:
    MUOverrideLabel *m_pOriginXLabel;
    QToolButton *m_pOriginXAddKeyFrameToolButton;
    MUSpinBox *m_pOriginXSpinBox;
    MUOverrideLabel *m_pOriginYLabel;
    QToolButton *m_pOriginYAddKeyFrameToolButton;
    MUSpinBox *m_pOriginYSpinBox;
    MUOverrideLabel *m_pOriginZLabel;
    QToolButton *m_pOriginZAddKeyFrameToolButton;
    MUSpinBox *m_pOriginZSpinBox;

    void setupUi(QWidget *pForm);
};

// Edits the perspective origin of the selected scenes: X and Y in % of the
// scene, Z in px, per layout and as keyframes.
class MUScenePerspectivePage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUScenePerspectivePage(QWidget *pParent = nullptr);
    ~MUScenePerspectivePage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    void valueChanged(QWidget *pSource, MU::ElementProperty eProperty, double dValue);

    Ui_ScenePerspectiveUI ui;

public slots:
    void originXChanged(int nValue);
    void originYChanged(int nValue);
    void originZChanged(int nValue);
    void removeOverride();

private:
};
