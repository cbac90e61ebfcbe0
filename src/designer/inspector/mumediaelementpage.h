#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUResource;
class MUSlider;
class MUSpinBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The form of the media page, built in code with the object names the page
// and its tests look widgets up by.
class Ui_DODAMediaUI
{
public:
    QLineEdit *m_pNameLineEdit;
    QPushButton *m_pFromResourceBtn;
    QPushButton *m_pFromFileBtn;
    QLabel *m_pDurationLabel;
    QToolButton *m_pAddKeyFrameVolume;
    MUSlider *m_pVolumeSlider;
    MUSpinBox *m_pVolumeSpinBox;
    QCheckBox *m_pAutoplayCBox;
    QCheckBox *m_pLoopCBox;
    QCheckBox *m_pControlsCBox;
    QCheckBox *m_pPreloadCBox;

    void setupUi(QWidget *pForm);
};

// Edits audio and video elements: their media, volume (animatable) and the
// autoplay, loop, controls and preload flags; shows the duration.
class MUMediaElementPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUMediaElementPage(QWidget *pParent = nullptr);
    ~MUMediaElementPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();

    // "hh:mm:ss.zzz" of a duration in milliseconds.
    static QString durationText(int nMilliseconds);
    int getMediaKind() const { return m_nKind; }
    MUResource *getCommonResource() const { return m_pCommonResource; }

    Ui_DODAMediaUI ui;

public slots:
    void onSourceFromResourceBtnClicked();
    void onSourceFromFileBtnClicked();
    void onVolumeChanged(int nVolume);
    void onSelectAutoplay(bool bChecked);
    void onSelectLoop(bool bChecked);
    void onSelectControls(bool bChecked);
    void onSelectPreload(bool bChecked);

private:
    void changeFlag(int nActionId, const QString &strText, bool bChecked);
    void setMediaResource(MUResource *pResource, MUCommand *pCommand);

    MUResource *m_pCommonResource = nullptr;
    int m_nKind = -1;
};
