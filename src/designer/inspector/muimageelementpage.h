#pragma once

#include "inspector/muabstractinspectorpage.h"

#include "dialogs/muspritesheetgenerator.h"

#include <QPointer>

struct MUFileFailure;
class MUDoubleSpinBox;
class MUImage;
class MUOverrideLabel;
class MUResource;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The form of the image page, built in code with the object names the page
// and its tests look widgets up by.
class Ui_DODAImageUI
{
public:
    QLabel *label_7;
    QLineEdit *m_pImageLineEdit;
    QLabel *m_pAltLabel;
    QLineEdit *m_pAltLineEdit;
    QPushButton *m_pFromLibaryToolBtn;
    QPushButton *m_pFromFileToolBtn;
    QFrame *line;
    QLabel *label;
    MUOverrideLabel *m_pLabelX;
    QToolButton *m_pXBgImgAddKfButton;
    MUDoubleSpinBox *m_pXBgImgSpinBox;
    QCheckBox *m_pBgImgUnitX;
    MUOverrideLabel *m_pLabelY;
    QToolButton *m_pYBgImgAddKfButton;
    MUDoubleSpinBox *m_pYBgImgSpinBox;
    QCheckBox *m_pBgImgUnitY;
    QCheckBox *m_pLinkBgImgWHCheckBox;
    MUOverrideLabel *m_pLabelWidth;
    QToolButton *m_pWBgImgAddKfButton;
    MUDoubleSpinBox *m_pWBgImgSpinBox;
    QCheckBox *m_pBgImgUnitW;
    MUOverrideLabel *m_pLabelHeight;
    QToolButton *m_pHBgImgAddKfButton;
    MUDoubleSpinBox *m_pHBgImgSpinBox;
    QCheckBox *m_pBgImgUnitH;
    QPushButton *m_pCreateSpriteSheetsBtn;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the picture of image elements and where it sits inside them: X, Y,
// width and height, each in px or %, per layout and as keyframes.
class MUImageElementPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUImageElementPage(QWidget *pParent = nullptr);
    ~MUImageElementPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();

    MUResource *getCommonResource() const { return m_pCommonResource; }
    MUSpriteSheetGenerator *getSpriteSheetDialog() const { return m_pSpriteSheetDialog; }

    Ui_DODAImageUI ui;

public slots:
    void onImgFromLibraryChanged();
    void onImgFromFileChanged();
    void onBgImgXChanged(double dBgImgX);
    void onBgImgYChanged(double dBgImgY);
    void onBgImgWChanged(double dBgImgW);
    void onBgImgHChanged(double dBgImgH);
    void onBgImgXUnitChanged(int nState);
    void onBgImgYUnitChanged(int nState);
    void onBgImgWUnitChanged(int nState);
    void onBgImgHUnitChanged(int nState);
    void removeOverride();
    void showSpriteSheetsGenerator();

private:
    // 0 X, 1 Y, 2 width, 3 height.
    struct Field {
        MUOverrideLabel *pLabel;
        MUDoubleSpinBox *pSpinBox;
        QCheckBox *pUnit;
    };
    Field field(int nIndex) const;
    void changeValue(int nIndex, double dValue, QWidget *pSource);
    void changeUnit(int nIndex, int nState);
    void setImageResource(MUResource *pResource, MUCommand *pCommand);
    // The chosen file is no picture, or could not be taken in: said with
    // where and why.
    void refuseImage(const MUFileFailure &failure);

    MUResource *m_pCommonResource = nullptr;
    QPointer<MUSpriteSheetGenerator> m_pSpriteSheetDialog;
};
