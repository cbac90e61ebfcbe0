#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUEasingCurveButton;
class MUSpinBox;
class QComboBox;
class QGridLayout;
class QLabel;

// The form of the Transition page, built in code.
class Ui_TransitionSceneUI
{
public:
    QGridLayout *gridLayout;
    QLabel *label;
    QComboBox *m_pTypeCombobox;
    QLabel *m_pDurationLabel;
    MUSpinBox *m_pDurationSpinbox;
    QLabel *m_pEasingLabel;
    MUEasingCurveButton *m_pEasingCurveButton;
    QGridLayout *gridLayout2;
    QLabel *m_pDirectionLabel;
    QComboBox *m_pDirectionCombobox;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// How the player passes into each selected scene: type, duration, easing
// and the side a push comes from. Values of the scene, not of a layout.
class MUSceneTransitionPage : public MUAbstractInspectorPage, public Ui_TransitionSceneUI
{
    Q_OBJECT
public:
    explicit MUSceneTransitionPage(QWidget *pParent = nullptr);
    ~MUSceneTransitionPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();

public slots:
    void onTransitionTypeChanged(int nValue);
    void onDurationChanged(int nValue);
    void onEasingChanged(int nValue);
    void onDirectionChanged(int nValue);

private:
    void changeScenes(int nActionId, const QString &strText, int nValue);

};
