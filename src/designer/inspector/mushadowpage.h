#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUARGBColorPicker;
class MUComboBox;
class MUGalleryMenu;
class MUOverrideLabel;
class MUSpinBox;
class QLabel;
class QToolButton;

// The form of the shadow page, built in code with the object names the page
// and its tests look widgets up by.
class Ui_ShadowPageUI
{
public:
    MUOverrideLabel *m_pLabelStyle;
    MUComboBox *m_pComboBoxStyle;
    QWidget *m_pDropShadowContainer;
    QLabel *m_pLabelPreset;
    QToolButton *m_pButtonPresetShadow;
    MUOverrideLabel *m_pLabelBlurRadius;
    QToolButton *m_pBlurRadiusAddKeyFrame;
    MUSpinBox *m_pSpinBlurRadius;
    MUOverrideLabel *m_pLabelDistance;
    QToolButton *m_pDistanceAddKeyFrame;
    MUSpinBox *m_pSpinDistance;
    MUOverrideLabel *m_pLabelAngle;
    QToolButton *m_pAngleAddKeyFrame;
    MUSpinBox *m_pSpinAngle;
    MUARGBColorPicker *m_pARGBColorPicker;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the drop shadow of elements per layout: style, blur, angle,
// distance and colour, with eight presets by direction.
class MUShadowPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUShadowPage(QWidget *pParent = nullptr);
    ~MUShadowPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    void changeValue(int nProperty, int nValue);
    MUGalleryMenu *getPresetGallery() const { return m_pGallery; }

    Ui_ShadowPageUI ui;

public slots:
    void onShadowStyleChanged(int nIndex);
    void onBlurRadiusChanged(int nValue);
    void onAngleChanged(int nValue);
    void onDistanceChanged(int nValue);
    void onColorChanged(const QColor &color);
    void onShowPresetPopup();
    void onPresetSelected(int nId);
    void removeOverride();

private:
    MUGalleryMenu *m_pGallery = nullptr;
};
