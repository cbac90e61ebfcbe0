#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUFilterEffect;
class MUGalleryMenu;
class MUOverrideLabel;
class MUSlider;
class QAbstractSpinBox;
class QPushButton;
class QToolButton;

// The form of the filter page, built in code with the object names the page
// and its tests look widgets up by.
class Ui_FilterPageUI
{
public:
    // One filter row; the spin box is an MUDoubleSpinBox for the percent
    // rows and an MUSpinBox for hue and blur.
    struct FilterRow {
        MUOverrideLabel *pLabel = nullptr;
        QToolButton *pAddKeyframe = nullptr;
        MUSlider *pSlider = nullptr;
        QAbstractSpinBox *pSpin = nullptr;
    };
    QToolButton *m_pButtonPreset;
    QPushButton *m_pButtonRestoreDefault;
    // 75 invert, 76 hue, 77 contrast, 78 brightness, 79 saturate, 80 sepia,
    // 81 grayscale, 82 blur.
    FilterRow rows[8];

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the CSS filter group of elements per layout, with presets and a
// reset to the defaults.
class MUFilterPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUFilterPage(QWidget *pParent = nullptr);
    ~MUFilterPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    void changeValue(int nProperty, int nValue, bool bPercent);
    void changeValue(const MUFilterEffect &group, const QString &strText, bool bPreset);
    MUGalleryMenu *getPresetGallery() const { return m_pGallery; }

    Ui_FilterPageUI ui;

public slots:
    void onShowPresetPopup();
    void onPresetSelected(int nId);
    void onRestoreDefault();
    void removeOverride();

private:
    MUGalleryMenu *m_pGallery = nullptr;
};
