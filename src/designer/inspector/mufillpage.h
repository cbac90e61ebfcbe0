#pragma once

#include "inspector/muabstractinspectorpage.h"
#include "model/elements/mubackground.h"

#include <QGradientStops>

class MUARGBColorPicker;
class MUComboBox;
class MUElementCommandAction;
class MUGradientEditor;
class MUImageFillPanel;
class MUOverrideLabel;
class MUResource;
class MUSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The form of the fill page, built in code with the object names the page
// and its tests look widgets up by.
class Ui_FillPageUI
{
public:
    QVBoxLayout *verticalLayout;
    QWidget *m_pTypePane;
    QVBoxLayout *typePaneLayout;
    QHBoxLayout *typeButtonsLayout;
    QToolButton *m_pRadioNoFill;
    QToolButton *m_pRadioSolid;
    QToolButton *m_pRadioGradient;
    QToolButton *m_pRadioImageFill;
    QWidget *m_pOverrideWidget;
    QHBoxLayout *overrideLayout;
    MUOverrideLabel *m_pOverrideNoFill;
    MUOverrideLabel *m_pOverrideSolid;
    MUOverrideLabel *m_pOverrideGradient;
    MUOverrideLabel *m_pOverrideImageFill;
    QFrame *line;
    QWidget *m_pFillPane;
    QVBoxLayout *fillPaneLayout;
    QWidget *m_pGradientPane;
    QVBoxLayout *gradientPaneLayout;
    QHBoxLayout *gradientTypeLayout;
    QLabel *m_pLabelGradientType;
    MUComboBox *m_pComboGradientType;
    MUGradientEditor *m_pGradientEditor;
    QGridLayout *gradientGrid;
    QLabel *m_pLabelAngle;
    QToolButton *m_pBtAddKeyframeAngle;
    MUSpinBox *m_pSpinAngle;
    QLabel *m_pLabelRadialShape;
    MUComboBox *m_pComboRadialShape;
    QLabel *m_pLabelSizeParam;
    MUComboBox *m_pComboSizeParam;
    QLabel *m_pLabelOriginX;
    QToolButton *m_pBtAddKeyframeX;
    MUSpinBox *m_pSpinX;
    QLabel *m_pLabelOriginY;
    QToolButton *m_pBtAddKeyframeY;
    MUSpinBox *m_pSpinY;
    MUARGBColorPicker *m_pColorPickerSolid;
    MUImageFillPanel *m_pImageFillPane;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the fill of the selection, or of the selected scenes without one:
// none, solid, linear or radial gradient, image; per layout and as
// keyframes of colour, angle and origin.
class MUFillPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUFillPage(QWidget *pParent = nullptr);

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    void updateUiByFillStyle();
    QList<MUElement *> getEditingElements() const;
    // Equal lengths, positions equal in whole percent (halves up), equal colours.
    static bool isSameGradientStops(const QVector<QPair<double, QColor>> &a, const QVector<QPair<double, QColor>> &b);
    // Drops the keyframes of the properties the new fill no longer uses.
    void removeOldBackgroundStyleKeyframes(MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                           MUBackground::FillStyle eStyle, MUBackground::GradientType eType,
                                           bool bInherit);
    void valueChange(QWidget *pSource, MU::ElementProperty eProperty, QVariant vValue);
    void removeOverride();

    int fillStyle() const { return m_eFillStyle; }
    int gradientType() const { return m_eGradientType; }

    Ui_FillPageUI ui;

public slots:
    void onFillStyleChanged(bool bChecked);
    void onGradientTypeChanged(int nIndex);
    void onSolidColorChanged(QColor color);
    void onLinearGradientAngleChanged(int nAngle);
    void onRadialGradientOriginXChanged(int nValue);
    void onRadialGradientOriginYChanged(int nValue);
    void onRadialGradientSizeParamChanged(int nIndex);
    void onRadialGradientShapeChanged(int nIndex);
    void onGradientStopsChanged(QGradientStops gradientStops);
    void onImageResourceChanged(MUResource *pResource);
    void onImageResourceAdd(QString strFileName);
    void onImageFillTypeChanged(MUBackground::ImageFillType eFillType);

private:
    // The layout rule of fill edits: values (bValues) or style switches.
    static LayoutRule fillRule(bool bValues);
    // A background action over the element's fill in its shown layout, or
    // null when the element has no fill there.
    MUElementCommandAction *backgroundAction(MUElement *pElement) const;
    // Adds to pCommand an action per accepted layout; fnSet overwrites the
    // edited field of each action. Without a symbol it adds nothing.
    void editValue(MUCommand *pCommand, const std::function<void(MUElementCommandAction *)> &fnSet);
    // One command strText of editValue, submitted from pSource (null: an
    // undo step of its own).
    void submitValue(const QString &strText, const std::function<void(MUElementCommandAction *)> &fnSet,
                     QWidget *pSource = nullptr);
    void styleOrTypeSwitch(const QString &strText, int nParam, int nValue, bool bImageStep);

    int m_eFillStyle = -1;
    int m_eGradientType = -1;
};
