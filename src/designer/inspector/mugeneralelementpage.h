#pragma once

#include "inspector/muabstractinspectorpage.h"

#include <QStringList>

class MUComboBox;
class MUCursorToolButton;
class MUOverrideLabel;
class MUSlider;
class MUSpinBox;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// The form of the General page, built in code with the object names the
// page and its tests look widgets up by.
class Ui_DODAElementGeneraUI
{
public:
    QGridLayout *gridLayout;
    QLabel *label;
    QLineEdit *m_pNameLineEdit;
    MUOverrideLabel *m_pLabelClassName;
    QLineEdit *m_pClassNameLineEdit;
    MUOverrideLabel *m_pLabelTitle;
    QLineEdit *m_pTitleLineEdit;
    MUOverrideLabel *m_pLabelTabIndex;
    MUSpinBox *m_pTabIndexSpinBox;
    QToolButton *m_pRemoveTabIndexButton;
    MUOverrideLabel *m_pLabelDisplay;
    QToolButton *m_pAddKeyFrameDisplay;
    MUComboBox *m_pDisplayCombobox;
    MUOverrideLabel *m_pLabelOverflow;
    MUComboBox *m_pOverFlowCombobox;
    MUOverrideLabel *m_pLabelOpacity;
    QToolButton *m_pAddKeyFrameOpacity;
    MUSlider *m_pOpacitySlider;
    MUSpinBox *m_pOpacitySpinBox;
    MUOverrideLabel *m_pLabelCursor;
    QLineEdit *m_pCursorLineEdit;
    MUCursorToolButton *m_pCursorToolButton;
    QCheckBox *m_pAutoplayCBox;
    QToolButton *m_pOpenElemActionsTool;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};

// Name, class name, title, tab index, display, overflow, opacity, cursor
// and symbol autoplay of the selected elements.
class MUGeneralElementPage : public MUAbstractInspectorPage, public Ui_DODAElementGeneraUI
{
    Q_OBJECT
public:
    explicit MUGeneralElementPage(QWidget *pParent = nullptr);
    ~MUGeneralElementPage() override;

    void updateCurrentValue() override;

    void connectValueChangedSignals();
    const QStringList &cursorNames() const { return m_lsCursorNames; }

public slots:
    void onNameChanged();
    // Names the element as the name field says; a taken name is refused
    // with a question when bAsk, else the text refusing it is returned.
    QString takeName(bool bAsk);
    void onClassNameChanged();
    void onTitleChanged();
    void onTabIndexChanged(int nValue);
    void onTabIndexRemoved();
    void onDisplayChanged(int nIndex);
    void onOverflowTypeChanged(int nIndex);
    void onOpacityChanged(int nValue);
    void onTextCursorChanged();
    void onCursorChanged();
    void onAutoplayChanged(bool bChecked);
    void removeOverride();

private:
    // The static edit of a layout value carried by a five-parameter action.
    void editLayoutValue(int nActionId, MU::ElementProperty eProperty, const QString &strText,
                         const QVariant &vValue, QWidget *pSource, bool bDirect);

    QStringList m_lsCursorNames;
};
