#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUOverrideLabel;
class MUSpinBox;
class QCheckBox;
class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The form of the transform page, built in code.
class Ui_ElementTransformUI
{
public:
    QVBoxLayout *verticalLayout;
    QVBoxLayout *verticalLayout_2;
    QGridLayout *gridLayout;
    QLabel *label, *label_2, *label_3, *label_4, *label_5;
    MUSpinBox *m_pOriginXSpinBox, *m_pOriginYSpinBox, *m_pOriginZSpinBox;
    MUSpinBox *m_pTranslateXSpinBox, *m_pTranslateYSpinBox, *m_pTranslateZSpinBox;
    MUSpinBox *m_pRotateXSpinBox, *m_pRotateYSpinBox, *m_pRotateZSpinBox;
    MUSpinBox *m_pScaleXSpinBox, *m_pScaleYSpinBox, *m_pScaleZSpinBox;
    MUSpinBox *m_pSkewXSpinBox, *m_pSkewYSpinBox;
    MUOverrideLabel *m_pOriginXLabel, *m_pOriginYLabel, *m_pOriginZLabel;
    MUOverrideLabel *m_pTranslateXLabel, *m_pTranslateYLabel, *m_pTranslateZLabel;
    MUOverrideLabel *m_pRotateXLabel, *m_pRotateYLabel, *m_pRotateZLabel;
    MUOverrideLabel *m_pScaleXLabel, *m_pScaleYLabel, *m_pScaleZLabel;
    MUOverrideLabel *m_pSkewXLabel, *m_pSkewYLabel;
    QToolButton *m_pOriginXAddKeyFrameToolButton, *m_pOriginYAddKeyFrameToolButton,
        *m_pOriginZAddKeyFrameToolButton;
    QToolButton *m_pTranslateZAddKeyFrameToolButton, *m_pMotionPathAddKeyFrameToolButton;
    QToolButton *m_pRotateXAddKeyFrameToolButton, *m_pRotateYAddKeyFrameToolButton,
        *m_pRotateZAddKeyFrameToolButton;
    QToolButton *m_pScaleXAddKeyFrameToolButton, *m_pScaleYAddKeyFrameToolButton, *m_pScaleZAddKeyFrameToolButton;
    QToolButton *m_pSkewXAddKeyFrameToolButton, *m_pSkewYAddKeyFrameToolButton;
    QCheckBox *m_pAutoOrientCheckBox;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the 3D transform of the selection: origin, translation, rotation,
// scale and skew, per layout and as keyframes, and the auto-orientation
// along a motion path.
class MUTransfromPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUTransfromPage(QWidget *pParent = nullptr);
    ~MUTransfromPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    // One edit of property eProperty to the model value dValue from pSource.
    void valueChanged(QWidget *pSource, MU::ElementProperty eProperty, double dValue);
    void autoOrientMotionPathChecked(bool bAutoOrient);
    void removeOverride();

    Ui_ElementTransformUI ui;

private:
    // One of the fourteen values as data (see the table in the source).
    struct Row {
        MUSpinBox *pSpin;
        MUOverrideLabel *pLabel;
        QToolButton *pButton;
        MU::ElementProperty eProperty;
        double dScale; // model value = spin value / dScale
    };
    QVector<Row> rows() const;
};
