#pragma once

#include "core/ioptionpage.h"

#include <QMap>

class MUColorSelector;
class MUFunctionContentEdit;
class QCheckBox;
class QColor;
class QGroupBox;
class QPushButton;
class QScrollArea;
class QToolButton;

// The Code Editor preferences. The page keeps nothing of its own: each click
// goes straight to the function editing dialog's live state, saving makes
// that dialog store it and dropping makes it read the stored state back.
class MUScriptEditorOptionTab : public IOptionPage
{
    Q_OBJECT
public:
    explicit MUScriptEditorOptionTab(QWidget *parent = nullptr);

    void initValues() override;
    void saveChanges() override;
    void discardChanges() override;
    static void updateBtColor(QToolButton *pButton, const QColor &color);

    QToolButton *colorButton(int nComponent) const { return m_mapColorButtons.value(nComponent); }
    MUColorSelector *colorSelector() const { return m_pColorSelector; }
    int editingComponent() const { return m_nCurrentComponent; }

    QGroupBox *m_pGroupboxGeneral = nullptr;
    QCheckBox *m_pCheckboxSuggestion = nullptr;
    QCheckBox *m_pCheckboxLineNumber = nullptr;
    QCheckBox *m_pCheckboxBracketMatch = nullptr;
    QCheckBox *m_pCheckboxLineWrap = nullptr;
    QCheckBox *m_pCheckboxFolding = nullptr;
    QCheckBox *m_pCheckboxPrebuiltFunction = nullptr;
    QScrollArea *m_pScrollArea = nullptr;
    MUFunctionContentEdit *m_pPreviewEditor = nullptr;
    QPushButton *m_pBtResetDefault = nullptr;

private slots:
    void resetDefault();
    void onColorChanged(QColor color);
    void onToggleOptions(bool bChecked);
    void onSelectColor();

private:
    MUColorSelector *m_pColorSelector = nullptr;
    QMap<int, QToolButton *> m_mapColorButtons;
    int m_nCurrentComponent = -1;
    QMap<QCheckBox *, int> m_mapOptions;
};
