#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUComboBox;
class MUDoubleSpinBox;
class MUOverrideLabel;
class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace Ui {
// The form of the position and size page, built in code.
class ElementGeometryUI
{
public:
    QVBoxLayout *verticalLayout;
    QHBoxLayout *horizontalLayout_2;
    QLabel *label;
    QWidget *m_pRelativeWidget;
    QRadioButton *m_pTopLeftRadio, *m_pTopRightRadio, *m_pBottomLeftRadio, *m_pBottomRightRadio;
    MUOverrideLabel *m_pOverrideCoordinateLabel;
    QFrame *line;
    QGridLayout *gridLayout_15;
    MUOverrideLabel *m_pXLabel, *m_pYLabel, *m_pWLabel_4, *m_pHLabel_4;
    QToolButton *m_pXAddKeyFrameToolButton, *m_pYAddKeyFrameToolButton, *m_pWAddKeyFrameToolButton,
        *m_pHAddKeyFrameToolButton;
    MUDoubleSpinBox *m_pXDoubleSpinBox, *m_pYDoubleSpinBox, *m_pWDoubleSpinBox, *m_pHDoubleSpinBox;
    QCheckBox *m_pUnitX, *m_pUnitY;
    MUComboBox *m_pUnitW, *m_pUnitH;
    QCheckBox *m_pLinkWHCheckBox;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};
} // namespace Ui

// Edits position, size, units, anchor corner and aspect-ratio lock of the
// selection, per layout and as keyframes, keeping elements in place when a
// unit or the corner changes.
class MUGeometryPage : public MUAbstractInspectorPage, public Ui::ElementGeometryUI
{
    Q_OBJECT
public:
    explicit MUGeometryPage(QWidget *pParent = nullptr);

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    // "Left"/"Right" (axis 0) or "Top"/"Bottom", or "X"/"Y" for a mix.
    static QString getCommandText(const QList<MUElement *> &lsElements, MUTimeline *pTimeline, int nAxis);
    void changeCoordinate(MU::CoordinateType eType, bool bChecked);
    void changeAnimationCoordinate(MUElement *pElement, MU::CoordinateType eType, MUCommand *pCommand,
                                   QPair<int, int> layout, bool bSkipCurrent);
    void removeOverride();

private slots:
    void xChanged(double nValue);
    void yChanged(double nValue);
    void wChanged(double nValue);
    void hChanged(double nValue);
    void onLockAspectRatioChanged(bool bChecked);
    void onUnitXChanged(int nState);
    void onUnitYChanged(int nState);
    void onUnitWChanged(int nUnitType);
    void onUnitHChanged(int nUnitType);
    void onCoordinateTopLeft(bool bChecked);
    void onCoordinateTopRight(bool bChecked);
    void onCoordinateBottomLeft(bool bChecked);
    void onCoordinateBottomRight(bool bChecked);

private:
    void positionChanged(int nAxis, double dValue);
    void sizeChanged(bool bWidth, double dValue);
    void unitPositionChanged(int nAxis, int nState);
    void unitSizeChanged(bool bWidth, int nUnit);
};
