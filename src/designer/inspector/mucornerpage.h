#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUDoubleSpinBox;
class MUOverrideLabel;
class QCheckBox;
class QGridLayout;
class QToolButton;
class QVBoxLayout;

// The form of the corner page, built in code with the object names the
// page and its tests look widgets up by.
class Ui_CornerPageUI
{
public:
    QVBoxLayout *verticalLayout;
    QGridLayout *gridLayout;
    MUOverrideLabel *m_pTopLeftLabel;
    QToolButton *m_pTopLeftAddKeyframe;
    MUDoubleSpinBox *m_pTopLeftSpinbox;
    QCheckBox *m_pUnitTLCheckbox;
    MUOverrideLabel *m_pTopRightLabel;
    QToolButton *m_pTopRightAddKeyframe;
    MUDoubleSpinBox *m_pTopRightSpinbox;
    QCheckBox *m_pUnitTRCheckbox;
    MUOverrideLabel *m_pBottomLeftLabel;
    QToolButton *m_pBottomLeftAddKeyframe;
    MUDoubleSpinBox *m_pBottomLeftSpinbox;
    QCheckBox *m_pUnitBLCheckbox;
    MUOverrideLabel *m_pBottomRightLabel;
    QToolButton *m_pBottomRightAddKeyframe;
    MUDoubleSpinBox *m_pBottomRightSpinbox;
    QCheckBox *m_pUnitBRCheckbox;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the four corner radii of divs, each in px or %, per layout and as
// keyframes.
class MUCornerPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUCornerPage(QWidget *pParent = nullptr);

    void updateCurrentValue() override;

    void changeValue(QWidget *pSource, MU::ElementProperty eProperty, double dValue);
    void connectValueChangedSignals();
    void removeOverride();

    Ui_CornerPageUI ui;

private slots:
    void onTopLeftChanged(double nValue);
    void onTopRightChanged(double nValue);
    void onBottomLeftChanged(double nValue);
    void onBottomRightChanged(double nValue);
    void onUnitTopLeftChanged(int nState);
    void onUnitTopRightChanged(int nState);
    void onUnitBottomLeftChanged(int nState);
    void onUnitBottomRightChanged(int nState);

private:
    // One corner's widgets.
    struct CornerWidgets {
        MUOverrideLabel *pLabel;
        QToolButton *pAddKeyframe;
        MUDoubleSpinBox *pSpinBox;
        QCheckBox *pUnit;
    };
    CornerWidgets corner(int nIndex) const;
    void changeUnit(int nIndex, int nState);
};
