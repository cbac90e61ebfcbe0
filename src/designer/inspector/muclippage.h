#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUComboBox;
class MUDoubleSpinBox;
class MUOverrideLabel;
class QCheckBox;
class QToolButton;

// The form of the clip page, built in code with the object names the page
// and its tests look widgets up by.
class Ui_ClipPageUI
{
public:
    // One length row: override label, add-keyframe button, value, unit.
    struct LengthRow {
        MUOverrideLabel *pLabel = nullptr;
        QToolButton *pAddKeyframe = nullptr;
        MUDoubleSpinBox *pSpin = nullptr;
        QCheckBox *pUnit = nullptr;
    };
    MUOverrideLabel *m_pLabelClippingStyle;
    MUComboBox *m_pCbClippingStyle;
    QWidget *m_pRectContainer;
    QWidget *m_pEllipseContainer;
    QWidget *m_pCircleContainer;
    // 63 top, 64 right, 65 bottom, 66 left, 67 x radius, 68 y radius, 69 radius.
    LengthRow rows[7];

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the clip path of elements: a style and the lengths it uses, each in
// px or % of the element, per layout and as keyframes.
class MUClipPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUClipPage(QWidget *pParent = nullptr);
    ~MUClipPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();

    void changeClip(double dValue, int nProperty);
    void changeUnit(int nProperty, int nState);
    static int getUnit(MUElement *pElement, int nProperty, const LayoutKey &layout);
    static double getValue(MUElement *pElement, int nProperty, const LayoutKey &layout);
    // The length 100 % of the property stands for in the layout; 0 for ids
    // that are no clip length.
    static double getComputedSize(MUElement *pElement, int nProperty, const LayoutKey &layout);

    Ui_ClipPageUI ui;

public slots:
    void onClippingStyleChanged(int nIndex);
    void removeOverride();

private:
};
