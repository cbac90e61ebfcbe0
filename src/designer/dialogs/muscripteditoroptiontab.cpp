/*
 * Lets the user set the options and colors of the code editor and shows the colors in a read-only
 * sample. An edit goes straight to the shared MUEditingFunctionDialog instance, which holds the
 * working values; the page itself remembers only which color row is being edited. Saving makes
 * that instance store its values, and discarding makes it read the stored ones back, after which
 * initValues() refreshes the widgets. Check boxes and color buttons are tied to their option or
 * component through two maps filled in the constructor.
 */
#include "dialogs/muscripteditoroptiontab.h"

#include "editors/mufunctioncontentedit.h"
#include "panels/functions/mueditingfunctiondialog.h"
#include "widgets/mucolorpicker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Indexed by the MUCodeEdit::ColorComponent value, so the order must follow that enum: a swapped
// pair would put a label beside another component's color. The macro only marks the texts for
// translation; the constructor translates them with tr(), which finds them because the context is
// this class's name.
const char *const kColorLabels[16] = {
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Background"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Text(normal)"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Comment"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Number"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "String"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Operator"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Identifier"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Keyword"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "BuiltIn"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Sidebar"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Line Number"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Cursor"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Marker"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Bracket Matching"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Bracket Error"),
    QT_TRANSLATE_NOOP("MUScriptEditorOptionTab", "Fold Indicator"),
};

// Holds a comment, a string, numbers, keywords and nested brackets, so that many of the color
// choices show in the preview.
const char *const kSampleFunction =
    "function untitledFunction(no_parameter){\n\tvar string = 'this is string';\n\tvar number = 15;\n"
    "\tif(number == 15) {\n\t\t// this is a comment\t\n\t\tnumber += 20;\n\t}\n\n}";

MUEditingFunctionDialog *functionEditor()
{
    return MUEditingFunctionDialog::getInstance();
}
} // namespace

MUScriptEditorOptionTab::MUScriptEditorOptionTab(QWidget *parent)
    : IOptionPage(parent)
{
    setObjectName(QStringLiteral("OptionsScriptEditorUI"));
    setMinimumWidth(320);
    auto *pLayout = new QVBoxLayout(this);

    m_pGroupboxGeneral = new QGroupBox(tr("Feature"), this);
    m_pGroupboxGeneral->setObjectName(QStringLiteral("m_pGroupboxGeneral"));
    auto *pFeatures = new QGridLayout(m_pGroupboxGeneral);
    // Takes the member pointer by reference so that it can both create the box and assign the
    // member. The map entry is what initValues() and onToggleOptions() work from; a box left out
    // of it would be neither loaded nor stored.
    auto addBox = [this, pFeatures](QCheckBox *&pBox, const char *pszName, const QString &strText, int nRow,
                                    int nColumn, MUEditingFunctionDialog::Option eOption) {
        pBox = new QCheckBox(strText, m_pGroupboxGeneral);
        pBox->setObjectName(QLatin1String(pszName));
        pFeatures->addWidget(pBox, nRow, nColumn);
        m_mapOptions.insert(pBox, eOption);
    };
    addBox(m_pCheckboxSuggestion, "m_pCheckboxSuggestion", tr("Code Suggestion"), 0, 0,
           MUEditingFunctionDialog::CodeSuggestion);
    addBox(m_pCheckboxLineNumber, "m_pCheckboxLineNumber", tr("Line Number"), 0, 1, MUEditingFunctionDialog::LineNumber);
    addBox(m_pCheckboxBracketMatch, "m_pCheckboxBracketMatch", tr("Bracket Matching"), 1, 0,
           MUEditingFunctionDialog::BracketMatching);
    addBox(m_pCheckboxLineWrap, "m_pCheckboxLineWrap", tr("Line Wrap"), 1, 1, MUEditingFunctionDialog::LineWrap);
    addBox(m_pCheckboxFolding, "m_pCheckboxFolding", tr("Code Folding"), 2, 0, MUEditingFunctionDialog::CodeFolding);
    addBox(m_pCheckboxPrebuiltFunction, "m_pCheckboxPrebuiltFunction", tr("Show API"), 2, 1,
           MUEditingFunctionDialog::ShowPrebuiltFunctions);
    pLayout->addWidget(m_pGroupboxGeneral);

    auto *pColorGroup = new QGroupBox(tr("Color"), this);
    auto *pColorLayout = new QHBoxLayout(pColorGroup);
    m_pScrollArea = new QScrollArea(pColorGroup);
    m_pScrollArea->setObjectName(QStringLiteral("m_pScrollArea"));
    m_pScrollArea->setMinimumWidth(160);
    m_pScrollArea->setWidgetResizable(true);
    pColorLayout->addWidget(m_pScrollArea);
    m_pPreviewEditor = new MUFunctionContentEdit(pColorGroup);
    m_pPreviewEditor->setObjectName(QStringLiteral("m_pPreviewEditor"));
    m_pPreviewEditor->setPlainText(QString::fromLatin1(kSampleFunction));
    m_pPreviewEditor->setReadOnly(true);
    pColorLayout->addWidget(m_pPreviewEditor, 1);
    pLayout->addWidget(pColorGroup, 1);

    auto *pResetRow = new QHBoxLayout;
    m_pBtResetDefault = new QPushButton(tr("Restore Defaults"), this);
    m_pBtResetDefault->setObjectName(QStringLiteral("m_pBtResetDefault"));
    pResetRow->addWidget(m_pBtResetDefault);
    pResetRow->addStretch(1);
    pLayout->addLayout(pResetRow);

    m_pPreviewEditor->setLineNumbersVisible(true);
    m_pPreviewEditor->setCodeFoldingEnabled(true);

    auto *pRows = new QWidget(m_pScrollArea);
    auto *pGrid = new QGridLayout(pRows);
    for (int nComponent = 0; nComponent < 16; ++nComponent) {
        pGrid->addWidget(new QLabel(tr(kColorLabels[nComponent]), pRows), nComponent, 0);
        auto *pButton = new QToolButton(pRows);
        pButton->setMaximumSize(16, 16);
        pGrid->addWidget(pButton, nComponent, 1);
        // The key is the component number, also the grid row. onSelectColor() looks the map up
        // backwards, from button to component.
        m_mapColorButtons.insert(nComponent, pButton);
        connect(pButton, &QToolButton::clicked, this, &MUScriptEditorOptionTab::onSelectColor);
    }
    // The components fill rows 0 to 15. The empty row 16 takes the spare height, which keeps the
    // others packed at the top.
    pGrid->setRowStretch(16, 1);
    m_pScrollArea->setWidget(pRows);
    // The rows scroll up and down only; the list is as wide as its labels.
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar off, anything wider than the view would be cut off, so room is kept
    // for the rows, the vertical bar and both frame edges. Rows of 180, a bar of 17 and a frame of
    // 1 give 180 + 17 + 2 = 199; a sum below 160 gives 160.
    m_pScrollArea->setMinimumWidth(qMax(160, pRows->sizeHint().width()
                                                 + m_pScrollArea->verticalScrollBar()->sizeHint().width()
                                                 + 2 * m_pScrollArea->frameWidth()));

    m_pColorSelector = new MUColorSelector(this);
    m_pColorSelector->setHasAlpha(false);
    m_pColorSelector->hide();
    connect(m_pBtResetDefault, &QPushButton::clicked, this, &MUScriptEditorOptionTab::resetDefault);
    connect(m_pColorSelector, &MUColorSelector::colorChanged, this, &MUScriptEditorOptionTab::onColorChanged);
    // Uses clicked, which only the user's action emits, and not toggled: the setChecked() calls in
    // initValues() would otherwise count as edits and enable Apply.
    for (auto it = m_mapOptions.cbegin(); it != m_mapOptions.cend(); ++it)
        connect(it.key(), &QCheckBox::clicked, this, &MUScriptEditorOptionTab::onToggleOptions);
}

void MUScriptEditorOptionTab::initValues()
{
    // No row is being edited after a reload, so onColorChanged() ignores the selector until a
    // color button is clicked again.
    m_nCurrentComponent = -1;
    MUEditingFunctionDialog *pEditor = functionEditor();
    for (auto it = m_mapOptions.cbegin(); it != m_mapOptions.cend(); ++it)
        it.key()->setChecked(pEditor->getOptionState(static_cast<MUEditingFunctionDialog::Option>(it.value())));
    for (int nComponent = 0; nComponent < 16; ++nComponent) {
        const auto eComponent = static_cast<MUCodeEdit::ColorComponent>(nComponent);
        const QColor color = pEditor->getColor(eComponent);
        m_pPreviewEditor->setColor(eComponent, color);
        updateBtColor(m_mapColorButtons.value(nComponent), color);
    }
}

void MUScriptEditorOptionTab::saveChanges()
{
    IOptionPage::saveChanges();
    // The editor already holds the edited values, since the slots below pass them on at once; this
    // only makes it store them.
    functionEditor()->saveSettings();
}

void MUScriptEditorOptionTab::discardChanges()
{
    IOptionPage::saveChanges();
    // Must come before initValues(), which reads the editor's working values and not the stored
    // ones; in the other order the page would go on showing the dropped edits.
    functionEditor()->readFromSettings();
    initValues();
}

void MUScriptEditorOptionTab::updateBtColor(QToolButton *pButton, const QColor &color)
{
    // QColor::name() gives the #rrggbb form that the style sheet accepts, so red 255, green 128
    // and blue 0 become #ff8000.
    if (pButton)
        pButton->setStyleSheet(QStringLiteral("QToolButton{background-color: %1;}").arg(color.name()));
}

void MUScriptEditorOptionTab::resetDefault()
{
    // The editor is reset first because initValues() copies from it. Setting the widgets from code
    // emits no clicked signal, so dataChanged has to be emitted here for Apply to become
    // available.
    functionEditor()->resetSettings();
    initValues();
    emit dataChanged();
}

void MUScriptEditorOptionTab::onColorChanged(QColor color)
{
    if (m_nCurrentComponent < 0)
        return;
    const auto eComponent = static_cast<MUCodeEdit::ColorComponent>(m_nCurrentComponent);
    // The color goes to three places: the preview, the shared editor and the button of the row.
    // The preview is a separate widget and does not follow the editor by itself.
    m_pPreviewEditor->setColor(eComponent, color);
    functionEditor()->setColor(eComponent, color);
    updateBtColor(m_mapColorButtons.value(m_nCurrentComponent), color);
    emit dataChanged();
}

void MUScriptEditorOptionTab::onToggleOptions(bool bChecked)
{
    // The option is found from the box that sent the signal, so a direct call, which has no
    // sender, changes nothing.
    auto *pBox = qobject_cast<QCheckBox *>(sender());
    if (!pBox || !m_mapOptions.contains(pBox))
        return;
    functionEditor()->setOption(static_cast<MUEditingFunctionDialog::Option>(m_mapOptions.value(pBox)), bChecked);
    emit dataChanged();
}

void MUScriptEditorOptionTab::onSelectColor()
{
    auto *pButton = qobject_cast<QToolButton *>(sender());
    // Set before the selector is given its color, so that a change it signals is applied to this
    // row and not to the one edited before. An unknown sender gives -1, which ends the edit.
    m_nCurrentComponent = pButton ? m_mapColorButtons.key(pButton, -1) : -1;
    if (m_nCurrentComponent < 0)
        return;
    m_pColorSelector->setColor(functionEditor()->getColor(static_cast<MUCodeEdit::ColorComponent>(m_nCurrentComponent)));
    const QPoint ptCorner = pButton->mapToGlobal(QPoint(pButton->width(), pButton->height()));
    // As a popup the selector is a top-level window, so move() takes the global coordinates
    // computed above. Changing the flags also hides the widget, which is why show() comes last.
    m_pColorSelector->setWindowFlags(Qt::Popup);
    // Lines up the selector's right edge with the button's and puts it just below: a corner at x
    // 500 and a width of 200 place its left edge at 300.
    m_pColorSelector->move(ptCorner.x() - m_pColorSelector->width(), ptCorner.y());
    m_pColorSelector->show();
}
