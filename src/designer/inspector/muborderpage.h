/*
 * Pairs a plain form class, which creates and names the widgets, with the inspector page that
 * holds it by value and gives the widgets their behaviour. The page fills the form from the
 * selection in updateCurrentValue, and its slots turn user edits into commands.
 */
#pragma once

#include "inspector/muabstractinspectorpage.h"

class MUARGBColorPicker;
class MUComboBox;
class MUOverrideLabel;
class MUSpinBox;
class QGridLayout;
class QMenu;
class QToolButton;
class QVBoxLayout;

// The form of the border page, built in code.
class Ui_BorderPageUI
{
public:
    QVBoxLayout *verticalLayout;
    QVBoxLayout *verticalLayout_2;
    QGridLayout *gridLayout;
    MUOverrideLabel *m_pStyleLabel;
    MUComboBox *m_pStyleComboBox;
    MUOverrideLabel *m_pWidthLabel;
    QToolButton *m_pWidthAddKeyFrameToolButton;
    MUSpinBox *m_pWidthSpinBox;
    MUARGBColorPicker *m_pARGBColorPicker;
    QWidget *m_pLineArrowWidget;
    QGridLayout *gridLayout_2;
    MUOverrideLabel *m_pLabelBeginArrType, *m_pLabelBeginArrSize, *m_pLabelEndArrType, *m_pLabelEndArrSize;
    QToolButton *m_pBtnBeginArrowType, *m_pBtnBeginArrowSize, *m_pBtnEndArrowType, *m_pBtnEndArrowSize;

    // Creates the widgets and must run before a member is used, since the pointers have no initial
    // values.
    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Edits the border of the selection (style, width, colour) and the arrow
// heads of free-form shapes, per layout and as keyframes.
class MUBorderPage : public MUAbstractInspectorPage
{
    Q_OBJECT
public:
    explicit MUBorderPage(QWidget *pParent = nullptr);

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    // Handles eProperty as width or colour: what is not PropBorderWidth is written as a colour.
    // Style and arrows have their own paths.
    void valueChange(QWidget *pSource, MU::ElementProperty eProperty, QVariant vValue);
    QMenu *createMenuForArrowButton(QToolButton *pButton);
    QMenu *createChangeArrowTypeMenu(QToolButton *pButton);
    QMenu *createChangeArrowSizeMenu(QToolButton *pButton);
    static void checkedMenuActionByData(QMenu *pMenu, bool bMixed, int nValue);
    void removeOverride();

    Ui_BorderPageUI ui;
    // The buttons own these menus. changeArrow compares the pointers to learn which field was
    // picked, so each must be set to the menu of its own button.
    QMenu *m_pBeginTypeMenu = nullptr;
    QMenu *m_pBeginSizeMenu = nullptr;
    QMenu *m_pEndTypeMenu = nullptr;
    QMenu *m_pEndSizeMenu = nullptr;

private slots:
    void onBorderWidthChanged(int nValue);
    void onBorderColorChanged(QColor color);
    void onBorderStyleChanged(int nValue);
    void onChangeArrowType();
    void onChangeArrowSize();
    void onButtonArrowClicked();

private:
    // Reads sender(), so it has to be called from within a slot that a menu action triggered.
    void changeArrow(bool bType);
};
