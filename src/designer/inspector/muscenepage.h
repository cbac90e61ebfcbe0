#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUComboBox;
class MUDoubleSpinBox;
class MUOverrideLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The form of the scene page, built in code with the object names the page
// and its tests look widgets up by.
class Ui_SceneUI
{
public:
    QLabel *label_3;
    QLineEdit *m_pSceneNameLineEdit;
    QCheckBox *m_pConstrainCheckbox;
    MUOverrideLabel *m_pLabelWidth;
    QToolButton *m_pAddWKeyframeToolButton;
    MUDoubleSpinBox *m_pWidthSpinbox;
    QCheckBox *m_pUnitW;
    MUOverrideLabel *m_pLabelHeight;
    QToolButton *m_pAddHKeyframeToolButton;
    MUDoubleSpinBox *m_pHeightSpinbox;
    QCheckBox *m_pUnitH;
    MUOverrideLabel *m_pLabelOverflow;
    MUComboBox *m_pOverflowCombobox;
    QCheckBox *m_pAutoAdvanceCheckbox;
    QToolButton *m_pOpenSceneActionsTool;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the selected scenes: name, size in px or % of the stage (the stage
// follows when every scene is resized), aspect lock, overflow and
// auto-advance.
class MUScenePage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUScenePage(QWidget *pParent = nullptr);
    ~MUScenePage() override;

    void updateCurrentValue() override;
    void addKeyframe(const MU::ElementProperty &eProperty, MUCommand *pCommand, QVariant vValue) override;

    void connectValueChangedSignals();

    Ui_SceneUI ui;

public slots:
    void onNameChanged();
    // Names the scene as the name field says; a taken name is refused with
    // a question when bAsk, else the text refusing it is returned.
    QString takeName(bool bAsk);
    void onWidthChanged(double dValue);
    void onHeightChanged(double dValue);
    void onUnitWChanged(int nState);
    void onUnitHChanged(int nState);
    void onLockAspectRatioChanged(bool bChecked);
    void onOverflowChanged(int nIndex);
    void onAutoAdvanceChanged(bool bAutoplay);
    void removeOverride();

private:
    void sizeChanged(bool bWidth, double dValue);
    void unitChanged(bool bWidth, int nState);
};
