/*
 * Shows the general attributes of the selected elements (name, class, title, tab index, display,
 * overflow, opacity, cursor, autoplay) and turns each change of a field into a command on the
 * document. updateCurrentValue reads the selection into the widgets with their signals cut, so
 * that filling them does not count as editing. The slots go the other way: most fill a
 * PropertyEdit whose fnAction builds one action for an element and a layout, and hand it to
 * editProperty. Name and autoplay bypass this and build their command directly, as they carry no
 * layout. removeOverride serves the row labels and gives a property back to inheritance.
 */
#include "inspector/mugeneralelementpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "inspector/muinspector.h"
#include "inspector/mulayoutpagehelpers.h"
#include "inspector/muoverflowscrolls.h"
#include "model/document/mudocument.h"
#include "model/document/munamerule.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "ui/mudesignerconstants.h"
#include "ui/imessagebox.h"
#include "widgets/mucursorpicker.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"
#include "widgets/muslider.h"

#include <QCheckBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegExpValidator>
#include <QToolButton>

using namespace MULayoutPage;

namespace {

using Id = MUElementCommandAction;

// The element types for which a scrolling overflow also forces top alignment. Callers test this
// beside the cast to MUText, so an MUText of another type keeps its alignment.
bool isTextBox(const MUElement *pElement)
{
    const int nType = pElement->getType();
    return nType == MU::ElementText || nType == MU::ElementShape || nType == MU::ElementDiv;
}

// An action of the element, one value, its inherit map and its layout.
MUElementCommandAction *layoutAction(int nId, MUDocument *pDocument, MUElement *pElement, const QVariant &vValue,
                                     const QMap<int, bool> &mapInherits, const LayoutKey &layout)
{
    // The parameters are read by position, so their order is part of the contract: element, value,
    // inherit map, then the two halves of the layout key. A new parameter in the middle shifts the
    // ones after it.
    auto *pAction = new MUElementCommandAction(static_cast<Id::ElementActionId>(nId), pDocument, 1, false);
    pAction->m_lsParams << new MUCmdParam(pElement, false);
    // The type held by the variant picks the parameter's type, so callers must pass the right one:
    // 0.35 goes as a double, a tab index of 3 as an int. Anything else goes as text, and an
    // invalid variant becomes an empty string.
    switch (vValue.type()) {
    case QVariant::Double:
        pAction->m_lsParams << new MUCmdParam(vValue.toDouble());
        break;
    case QVariant::Int:
        pAction->m_lsParams << new MUCmdParam(vValue.toInt());
        break;
    default:
        pAction->m_lsParams << new MUCmdParam(vValue.toString());
        break;
    }
    // Overflow alone carries the element type after its value, which moves the inherit map from
    // position 2 to 3 and the layout key to positions 4 and 5.
    if (nId == Id::ChangeOverflow)
        pAction->m_lsParams << new MUCmdParam(int(pElement->getType()));
    pAction->m_lsParams << new MUCmdParam(mapInherits) << new MUCmdParam(layout.first)
                        << new MUCmdParam(layout.second);
    return pAction;
}

// Top alignment for a text box in its current layout.
MUElementCommandAction *topAlignment(MUDocument *pDocument, MUElement *pElement, const QMap<int, bool> &mapInherits,
                                     const LayoutKey &layout)
{
    auto *pAction = new MUElementCommandAction(Id::ChangeText, pDocument, 1, false);
    // Fills the list with the text parameters of the element; only the four entries overwritten
    // below differ from that.
    pAction->prepareChangeTextPrams(pElement);
    // Position 18 is the last one written below, so the list needs at least 19 entries. With
    // fewer, the action is dropped and null returned, which callers must check before adding it to
    // a command.
    if (pAction->m_lsParams.size() < 19) {
        delete pAction;
        return nullptr;
    }
    pAction->m_lsParams.at(15)->setValue(int(Qt::AlignTop));
    pAction->m_lsParams.at(16)->setValue(mapInherits);
    pAction->m_lsParams.at(17)->setValue(layout.first);
    pAction->m_lsParams.at(18)->setValue(layout.second);
    return pAction;
}

// Reads the property's present value for removeOverride, which passes it on to layoutAction. The
// variant's type matters there, hence the cast of the overflow type to int. A property without a
// case gives an invalid variant.
QVariant layoutValue(MUElement *pElement, MU::ElementProperty eProperty)
{
    switch (eProperty) {
    case MU::PropTitle:
        return pElement->getTitle();
    case MU::PropTabIndex:
        return pElement->getTabIndex();
    case MU::PropDisplay:
        return pElement->getDisplay();
    case MU::PropOverflow:
        return int(pElement->getOverFlowType());
    case MU::PropOpacity:
        return pElement->getOpacity();
    case MU::PropCursor:
        return pElement->getValueCursor();
    case MU::PropClassName:
        return pElement->getClassName();
    default:
        return QVariant();
    }
}

} // namespace

// Lays the rows out in a grid of three columns: label in 0, keyframe button in 1, editor in 2.
// Only display and opacity fill column 1, yet the other rows still put their editor in column 2 so
// that the editors line up. The texts are set at the very end, when the widgets exist.
void Ui_DODAElementGeneraUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("DODAElementGeneraUI"));
    pForm->resize(355, 222);
    auto *pColumn = new QVBoxLayout(pForm);
    gridLayout = new QGridLayout();
    gridLayout->setContentsMargins(0, 0, 0, 0);
    pColumn->addLayout(gridLayout);
    auto overrideLabel = [&](const char *pszName) {
        auto *pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(QLatin1String(pszName));
        return pLabel;
    };
    auto keyButton = [&](const char *pszName) {
        return createStyledKeyframeButton(pForm, QLatin1String(pszName));
    };
    auto lineEdit = [&](const char *pszName) {
        auto *pEdit = new QLineEdit(pForm);
        pEdit->setObjectName(QLatin1String(pszName));
        return pEdit;
    };

    label = new QLabel(pForm);
    label->setObjectName(QStringLiteral("label"));
    m_pNameLineEdit = lineEdit("m_pNameLineEdit");
    gridLayout->addWidget(label, 0, 0);
    gridLayout->addWidget(m_pNameLineEdit, 0, 2);

    m_pLabelClassName = overrideLabel("m_pLabelClassName");
    m_pClassNameLineEdit = lineEdit("m_pClassNameLineEdit");
    gridLayout->addWidget(m_pLabelClassName, 1, 0);
    gridLayout->addWidget(m_pClassNameLineEdit, 1, 2);

    m_pLabelTitle = overrideLabel("m_pLabelTitle");
    m_pTitleLineEdit = lineEdit("m_pTitleLineEdit");
    gridLayout->addWidget(m_pLabelTitle, 2, 0);
    gridLayout->addWidget(m_pTitleLineEdit, 2, 2);

    m_pLabelTabIndex = overrideLabel("m_pLabelTabIndex");
    m_pTabIndexSpinBox = new MUSpinBox(pForm);
    m_pTabIndexSpinBox->setObjectName(QStringLiteral("m_pTabIndexSpinBox"));
    // The lower bound of -2 stands for no tab index at all, which leaves -1 and 0 free as real
    // values. updateCurrentValue and onTabIndexRemoved rely on the same number, and a higher
    // minimum would clamp it.
    m_pTabIndexSpinBox->setRange(-2, 10000);
    m_pTabIndexSpinBox->setValue(0);
    // Without this, typing 120 would report 1, 12 and 120 and start an edit for each. Now the
    // value is reported once, when the entry is confirmed or the field loses focus.
    m_pTabIndexSpinBox->setKeyboardTracking(false);
    m_pTabIndexSpinBox->setMinimumWidth(50);
    m_pRemoveTabIndexButton = new QToolButton(pForm);
    m_pRemoveTabIndexButton->setObjectName(QStringLiteral("m_pRemoveTabIndexButton"));
    QIcon removeIcon(QStringLiteral(":/designer/images/stylesheet/close-hover.png"));
    // The second image is shown while the button is disabled, which is how updateCurrentValue
    // leaves it when the selection has no tab index.
    removeIcon.addFile(QStringLiteral(":/designer/images/stylesheet/close-pressed.png"), QSize(), QIcon::Disabled);
    m_pRemoveTabIndexButton->setIcon(removeIcon);
    auto *pTabRow = new QHBoxLayout();
    // The expanding spacer takes the spare width and pushes the spin box and its button to the
    // right edge.
    pTabRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pTabRow->addWidget(m_pTabIndexSpinBox);
    pTabRow->addWidget(m_pRemoveTabIndexButton);
    gridLayout->addWidget(m_pLabelTabIndex, 3, 0);
    gridLayout->addLayout(pTabRow, 3, 2);

    m_pLabelDisplay = overrideLabel("m_pLabelDisplay");
    m_pAddKeyFrameDisplay = keyButton("m_pAddKeyFrameDisplay");
    m_pDisplayCombobox = new MUComboBox(pForm);
    m_pDisplayCombobox->setObjectName(QStringLiteral("m_pDisplayCombobox"));
    m_pDisplayCombobox->setFocusPolicy(Qt::StrongFocus);
    m_pLabelOverflow = overrideLabel("m_pLabelOverflow");
    m_pOverFlowCombobox = new MUComboBox(pForm);
    m_pOverFlowCombobox->setObjectName(QStringLiteral("m_pOverFlowCombobox"));
    m_pOverFlowCombobox->setFocusPolicy(Qt::StrongFocus);
    // Its longest item would set the page's narrowest width; the column is
    // wider than this wherever the dock leaves room.
    m_pOverFlowCombobox->setMinimumWidth(60);
    // Overflow has a row of its own: beside Display it made the page wider
    // than the dock as it first opens.
    gridLayout->addWidget(m_pLabelDisplay, 4, 0);
    gridLayout->addWidget(m_pAddKeyFrameDisplay, 4, 1);
    gridLayout->addWidget(m_pDisplayCombobox, 4, 2);
    gridLayout->addWidget(m_pLabelOverflow, 5, 0);
    gridLayout->addWidget(m_pOverFlowCombobox, 5, 2);

    m_pLabelOpacity = overrideLabel("m_pLabelOpacity");
    m_pAddKeyFrameOpacity = keyButton("m_pAddKeyFrameOpacity");
    m_pOpacitySlider = new MUSlider(Qt::Horizontal, pForm);
    m_pOpacitySlider->setObjectName(QStringLiteral("m_pOpacitySlider"));
    m_pOpacitySlider->setRange(0, 100);
    // The slider reports each step while it is dragged, so onOpacityChanged runs many times in one
    // drag; sliderReleased marks its end.
    m_pOpacitySlider->setTracking(true);
    m_pOpacitySlider->setTickPosition(QSlider::NoTicks);
    m_pOpacitySlider->setFocusPolicy(Qt::StrongFocus);
    m_pOpacitySpinBox = new MUSpinBox(pForm);
    m_pOpacitySpinBox->setObjectName(QStringLiteral("m_pOpacitySpinBox"));
    m_pOpacitySpinBox->setRange(0, 100);
    m_pOpacitySpinBox->setSuffix(QStringLiteral("%"));
    m_pOpacitySpinBox->setKeyboardTracking(false);
    // Room for "100%" and no more: the slider beside it takes the rest.
    m_pOpacitySpinBox->setMinimumWidth(m_pOpacitySpinBox->minimumSizeHint().width());
    auto *pOpacityRow = new QHBoxLayout();
    pOpacityRow->addWidget(m_pOpacitySlider);
    pOpacityRow->addWidget(m_pOpacitySpinBox);
    gridLayout->addWidget(m_pLabelOpacity, 6, 0);
    gridLayout->addWidget(m_pAddKeyFrameOpacity, 6, 1);
    gridLayout->addLayout(pOpacityRow, 6, 2);

    m_pLabelCursor = overrideLabel("m_pLabelCursor");
    m_pCursorLineEdit = lineEdit("m_pCursorLineEdit");
    m_pCursorToolButton = new MUCursorToolButton(pForm);
    m_pCursorToolButton->setObjectName(QStringLiteral("m_pCursorToolButton"));
    m_pCursorToolButton->setIconSize(QSize(28, 16));
    m_pCursorToolButton->setFocusPolicy(Qt::NoFocus);
    auto *pCursorRow = new QHBoxLayout();
    pCursorRow->addWidget(m_pCursorLineEdit);
    pCursorRow->addWidget(m_pCursorToolButton);
    gridLayout->addWidget(m_pLabelCursor, 7, 0);
    gridLayout->addLayout(pCursorRow, 7, 2);

    m_pAutoplayCBox = new QCheckBox(pForm);
    m_pAutoplayCBox->setObjectName(QStringLiteral("m_pAutoplayCBox"));
    m_pAutoplayCBox->setFocusPolicy(Qt::NoFocus);
    m_pOpenElemActionsTool = new QToolButton(pForm);
    m_pOpenElemActionsTool->setObjectName(QStringLiteral("m_pOpenElemActionsTool"));
    m_pOpenElemActionsTool->setIcon(QIcon(QStringLiteral(":/designer/images/open_actions_16.png")));
    m_pOpenElemActionsTool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pOpenElemActionsTool->setFocusPolicy(Qt::NoFocus);
    auto *pBottomRow = new QHBoxLayout();
    pBottomRow->addWidget(m_pAutoplayCBox);
    pBottomRow->addItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pBottomRow->addWidget(m_pOpenElemActionsTool);
    pColumn->addLayout(pBottomRow);

    // Each call puts its second widget right after its first, so the calls form a chain and must
    // stay in this order. A new field needs the link on both sides of it changed.
    QWidget::setTabOrder(m_pNameLineEdit, m_pTitleLineEdit);
    QWidget::setTabOrder(m_pTitleLineEdit, m_pTabIndexSpinBox);
    QWidget::setTabOrder(m_pTabIndexSpinBox, m_pDisplayCombobox);
    QWidget::setTabOrder(m_pDisplayCombobox, m_pOverFlowCombobox);
    QWidget::setTabOrder(m_pOverFlowCombobox, m_pOpacitySlider);
    QWidget::setTabOrder(m_pOpacitySlider, m_pOpacitySpinBox);
    QWidget::setTabOrder(m_pOpacitySpinBox, m_pCursorLineEdit);
    retranslateUi(pForm);
}

// Sets the visible texts apart from building the widgets. The context string given to translate()
// is part of the lookup key, so changing it would lose the existing translations.
void Ui_DODAElementGeneraUI::retranslateUi(QWidget *pForm)
{
    pForm->setWindowTitle(QCoreApplication::translate("DODAElementGeneraUI", "General"));
    label->setText(QCoreApplication::translate("DODAElementGeneraUI", "Name"));
    m_pLabelClassName->setText(QCoreApplication::translate("DODAElementGeneraUI", "Class Name"));
    m_pLabelTitle->setText(QCoreApplication::translate("DODAElementGeneraUI", "Title"));
    m_pLabelTabIndex->setText(QCoreApplication::translate("DODAElementGeneraUI", "Tab Index"));
    m_pRemoveTabIndexButton->setText(QStringLiteral("..."));
    m_pLabelDisplay->setText(QCoreApplication::translate("DODAElementGeneraUI", "Display"));
    m_pLabelOverflow->setText(QCoreApplication::translate("DODAElementGeneraUI", "Overflow"));
    m_pLabelOpacity->setText(QCoreApplication::translate("DODAElementGeneraUI", "Opacity"));
    m_pLabelCursor->setText(QCoreApplication::translate("DODAElementGeneraUI", "Cursor"));
    m_pAutoplayCBox->setText(QCoreApplication::translate("DODAElementGeneraUI", "Autoplay"));
    m_pOpenElemActionsTool->setText(QCoreApplication::translate("DODAElementGeneraUI", "Event Handlers"));
}

MUGeneralElementPage::MUGeneralElementPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    setupUi(this);
    // Each item carries its overflow value as data, and both reading and writing go through that
    // data. The order of the items can therefore change without touching the slots.
    const QList<QPair<const char *, int>> lsOverflow = {{QT_TR_NOOP("Visible"), MU::OverflowVisible},
                                                        {QT_TR_NOOP("Hidden"), MU::OverflowHidden},
                                                        {QT_TR_NOOP("Scroll"), MU::OverflowScroll},
                                                        {QT_TR_NOOP("Auto"), MU::OverflowAuto}};
    // The combo boxes are filled before any signal is connected: adding the first item moves the
    // current index from -1 to 0, which would otherwise count as an edit.
    for (const auto &item : lsOverflow)
        m_pOverFlowCombobox->addItem(tr(item.first), item.second);
    m_pDisplayCombobox->addItem(tr("Off"), 0);
    m_pDisplayCombobox->addItem(tr("On"), 1);
    m_pOverFlowCombobox->setView(new QListView(m_pOverFlowCombobox));
    m_pDisplayCombobox->setView(new QListView(m_pDisplayCombobox));
    // With a default action the button takes its text, icon and enabled state from that action. If
    // none is registered, it keeps what setupUi gave it.
    if (ContextAction *pShared = ActionManager::getAction(QLatin1String(Designer::Constants::MU_OPEN_EVENT_ACTIONS)))
        m_pOpenElemActionsTool->setDefaultAction(pShared->getAction());
    for (int nRow = 0; nRow < MUCursorViewWidget::kRows; ++nRow) {
        for (int nColumn = 0; nColumn < MUCursorViewWidget::kColumns; ++nColumn)
            m_lsCursorNames << MUCursorViewWidget::getPixmapinTable(nRow, nColumn).second;
    }
    // The completer works on the list as it is at this moment, so the names have to be gathered
    // first.
    m_pCursorLineEdit->setCompleter(new QCompleter(m_lsCursorNames, m_pCursorLineEdit));
    // Spaces are allowed so that several classes fit in one field, as in "box big_1". The star
    // also accepts an empty text, so the class name can be cleared. A dot or a hash sign cannot be
    // typed.
    m_pClassNameLineEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[_a-zA-Z0-9- ]*"), Qt::CaseSensitive), m_pClassNameLineEdit));
    connectValueChangedSignals();
    // What an act or a switch has the page take: the same calls as the
    // fields' own confirmation, without a question.
    takeTypedBy(m_pNameLineEdit, [this] { return takeName(false); });
    takeTypedBy(m_pClassNameLineEdit, this, &MUGeneralElementPage::onClassNameChanged);
    takeTypedBy(m_pTitleLineEdit, this, &MUGeneralElementPage::onTitleChanged);
    takeTypedBy(m_pCursorLineEdit, this, &MUGeneralElementPage::onTextCursorChanged);
}

MUGeneralElementPage::~MUGeneralElementPage()
{
    // The child widgets are deleted later, by the QWidget destructor. Cutting the connections here
    // keeps a late editingFinished from reaching slots of a page whose own part is already gone.
    disconnectValueChangedSignals();
}

// Runs from the constructor and again at the end of each updateCurrentValue, so it must be paired
// with disconnectValueChangedSignals; two runs in a row would handle each change twice. A new
// editing signal belongs in this list, or filling its widget from the selection would start an
// edit.
void MUGeneralElementPage::connectValueChangedSignals()
{
    auto &c = m_lsConnections;
    c << connect(m_pNameLineEdit, &QLineEdit::editingFinished, this, &MUGeneralElementPage::onNameChanged)
      << connect(m_pClassNameLineEdit, &QLineEdit::editingFinished, this, &MUGeneralElementPage::onClassNameChanged)
      << connect(m_pTitleLineEdit, &QLineEdit::editingFinished, this, &MUGeneralElementPage::onTitleChanged)
      << connect(m_pTabIndexSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                 &MUGeneralElementPage::onTabIndexChanged)
      << connect(m_pRemoveTabIndexButton, &QToolButton::clicked, this, &MUGeneralElementPage::onTabIndexRemoved)
      << connect(m_pDisplayCombobox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                 &MUGeneralElementPage::onDisplayChanged)
      << connect(m_pOverFlowCombobox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                 &MUGeneralElementPage::onOverflowTypeChanged)
      << connect(m_pOpacitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                 &MUGeneralElementPage::onOpacityChanged)
      << connect(m_pOpacitySlider, &QSlider::valueChanged, this, &MUGeneralElementPage::onOpacityChanged)
      << connect(m_pCursorLineEdit, &QLineEdit::editingFinished, this, &MUGeneralElementPage::onTextCursorChanged)
      << connect(m_pCursorToolButton, &QToolButton::clicked, this, &MUGeneralElementPage::onCursorChanged)
      << connect(m_pAutoplayCBox, &QCheckBox::toggled, this, &MUGeneralElementPage::onAutoplayChanged)
      << connectAddKeyframe(m_pAddKeyFrameDisplay, &QToolButton::clicked, MU::PropDisplay)
      << connectAddKeyframe(m_pAddKeyFrameOpacity, &QToolButton::clicked, MU::PropOpacity)
      << connect(m_pOpacitySpinBox, &QSpinBox::editingFinished, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc)
      << connect(m_pTabIndexSpinBox, &QSpinBox::editingFinished, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc)
      << connect(m_pOpacitySlider, &QSlider::sliderReleased, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    // The seven labels share one slot, which tells them apart by sender(). A label added here also
    // needs a row in removeOverride.
    for (MUOverrideLabel *pLabel : {m_pLabelTitle, m_pLabelTabIndex, m_pLabelDisplay, m_pLabelOverflow,
                                    m_pLabelOpacity, m_pLabelCursor, m_pLabelClassName})
        c << connect(pLabel, &MUOverrideLabel::removeOverride, this, &MUGeneralElementPage::removeOverride);
}

// Works in two passes: first it gathers the values of the whole selection, then it writes the
// widgets. Where the elements disagree, a field shows an empty or unspecified state instead of one
// element's value. Without a document or a selection it returns early and the widgets keep what
// they showed.
void MUGeneralElementPage::updateCurrentValue()
{
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    if (!pDocument || lsElements.isEmpty())
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUAgreement<QString> name, cursor, title, className;
    MUAgreement<double> opacity;
    MUAgreement<int> overflow, display, tabIndex;
    MUAgreement<bool> autoplay;
    bool bHtmlWidget = false;
    bool bAllSymbols = true;
    // The order of these properties must match lsLabels further down, because the inherit flags
    // are matched to the labels by index alone.
    const QVector<int> lsIds = {MU::PropTitle,   MU::PropTabIndex, MU::PropDisplay,  MU::PropOverflow,
                                MU::PropOpacity, MU::PropCursor,   MU::PropClassName};
    QVector<MUAgreement<bool>> lsInherits;
    for (MUElement *pElement : lsElements) {
        name.add(pElement->getName());
        opacity.add(pElement->getOpacity());
        overflow.add(pElement->getOverFlowType());
        display.add(pElement->getDisplay());
        cursor.add(pElement->getValueCursor());
        title.add(pElement->getTitle());
        tabIndex.add(pElement->getTabIndex());
        className.add(pElement->getClassName());
        // One HTML widget in the selection is enough to hide the rows that do not apply to it,
        // while one element that is no symbol is enough to hide the autoplay box.
        if (pElement->getType() == MU::ElementHTMLWidget)
            bHtmlWidget = true;
        // The type is checked before the cast, and only symbol instances add to the autoplay
        // agreement, so other elements cannot make it look mixed.
        if (auto *pInstance = pElement->getType() == MU::ElementSymbol ? dynamic_cast<MUSymbolElement *>(pElement)
                                                                       : nullptr)
            autoplay.add(pInstance->isAutoplay());
        else
            bAllSymbols = false;
        gatherInherits(pElement, pSymbol, lsIds, lsInherits);
    }

    // From here to the reconnect at the end, the setters below change values, indexes and check
    // marks. With the slots still connected, merely selecting an element would send commands to
    // the document.
    disconnectValueChangedSignals();
    m_pNameLineEdit->setText(name.agreed() ? name.value : QString());
    // With differing names the field is empty and locked, as a name can only be given to a single
    // element; takeName checks the count again.
    m_pNameLineEdit->setEnabled(name.agreed());
    if (opacity.agreed()) {
        // Rounding is needed because the product can fall just short: 0.29 * 100 gives
        // 28.999999999999996, which a plain cast would show as 28 instead of 29.
        const int nPercent = int(roundHalfUp(opacity.value * 100));
        m_pOpacitySlider->setValue(nPercent);
        m_pOpacitySpinBox->setValue(nPercent);
    } else {
        // The slider is simply put at 0 when the opacities differ; the spin box is what tells the
        // user that they do.
        m_pOpacitySlider->setValue(0);
        m_pOpacitySpinBox->setUnSpecifiedValue();
    }
    // Index -1 leaves the combo box without a choice. findData also gives -1 for a value that has
    // no item. Both slots ignore a negative index, so clearing the choice can never become an
    // edit.
    m_pOverFlowCombobox->setCurrentIndex(overflow.agreed() ? m_pOverFlowCombobox->findData(overflow.value) : -1);
    m_pDisplayCombobox->setCurrentIndex(display.agreed() ? m_pDisplayCombobox->findData(display.value) : -1);
    m_pCursorToolButton->setValue(cursor.agreed() ? cursor.value : QString());
    m_pCursorLineEdit->setText(cursor.agreed() ? cursor.value : QString());
    m_pAutoplayCBox->setVisible(bAllSymbols);
    m_pAutoplayCBox->setChecked(bAllSymbols && autoplay.agreed() && autoplay.value);
    // The loop sets the visibility both ways, so these rows come back when the next selection has
    // no HTML widget. Class name and tab index are not in the list and stay visible.
    for (QWidget *pWidget : std::initializer_list<QWidget *>{m_pLabelCursor, m_pCursorLineEdit, m_pCursorToolButton,
                                                             m_pLabelTitle, m_pTitleLineEdit, m_pOpenElemActionsTool})
        pWidget->setVisible(!bHtmlWidget);
    m_pTitleLineEdit->setEnabled(!bHtmlWidget);
    // Any agreed value above -2 is a real tab index, -1 included, and can be removed.
    if (tabIndex.agreed() && tabIndex.value > -2) {
        m_pTabIndexSpinBox->setValue(tabIndex.value);
        m_pRemoveTabIndexButton->setEnabled(true);
    } else if (tabIndex.agreed()) {
        // The agreed value here is -2, meaning no tab index. The spin box is marked unspecified
        // after it takes the number, so the mark is the last thing applied, and there is nothing
        // for the button to remove.
        m_pTabIndexSpinBox->setValue(tabIndex.value);
        m_pTabIndexSpinBox->setUnSpecifiedValue();
        m_pRemoveTabIndexButton->setEnabled(false);
    } else {
        m_pTabIndexSpinBox->setUnSpecifiedValue();
    }
    // setText also clears the field's modified flag, for the title and the class name alike. Their
    // slots depend on that to tell typed text from text filled in here.
    m_pTitleLineEdit->setText(title.agreed() ? title.value : QString());
    m_pClassNameLineEdit->setText(className.agreed() ? className.value : QString());
    // Same order as lsIds above; a property added to one list must be added to the other at the
    // same place.
    const QList<MUOverrideLabel *> lsLabels = {m_pLabelTitle,   m_pLabelTabIndex, m_pLabelDisplay, m_pLabelOverflow,
                                               m_pLabelOpacity, m_pLabelCursor,   m_pLabelClassName};
    for (int n = 0; n < lsLabels.size(); ++n)
        setOverrideFromFlag(lsLabels.at(n), lsInherits.value(n));
    // Comes last, after every widget is written. No return may be added between the disconnect and
    // this call, or the page would stop reacting to the user.
    connectValueChangedSignals();
}

// The returned text is not needed here, because with true the refusal is shown to the user by
// takeName itself.
void MUGeneralElementPage::onNameChanged()
{
    takeName(true);
}

// Returns the reason when the name is refused and bAsk is false, and an empty string in every
// other case: renamed, nothing to do, or refused with the warning already shown.
QString MUGeneralElementPage::takeName(bool bAsk)
{
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    if (lsElements.size() != 1 || !pDocument)
        return QString();
    MUElement *pElement = lsElements.first();
    // Trims the ends and folds inner runs of white space into one space, so "  My   box " is
    // checked and stored as "My box".
    const QString strName = m_pNameLineEdit->text().simplified();
    // An empty or unchanged name makes no command. The field is set back to the stored name, which
    // also removes any extra spaces typed around it.
    if (strName.isEmpty() || strName == pElement->getName()) {
        m_pNameLineEdit->setText(pElement->getName());
        return QString();
    }
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUNameRule::Place place;
    // The scene is where the name has to be unique. It stays null when there is no current symbol
    // or no scene manager, and the rule is still asked.
    place.pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    const QString strTaken = MUNameRule::taken(MUNameRule::Element, place, strName);
    if (!strTaken.isEmpty()) {
        // Taken by an act or a switch, the field keeps the name for the
        // author.
        if (!bAsk)
            return strTaken;
        // The warning takes the focus from the field, which would emit editingFinished, enter this
        // method again and warn a second time. The earlier blocking state is put back afterwards
        // rather than simply switched off.
        const bool bBlocked = m_pNameLineEdit->blockSignals(true);
        IMessageBox::warning(this, tr("Murel"), strTaken, QMessageBox::Ok, QMessageBox::Ok);
        m_pNameLineEdit->setText(pElement->getName());
        m_pNameLineEdit->blockSignals(bBlocked);
        unmarkRefused(m_pNameLineEdit);
        return QString();
    }
    auto *pCommand = new MUCommand(pDocument, tr("Change Element Name"), this, nullptr);
    auto *pAction = new MUElementCommandAction(Id::ChangeName, pDocument, 1, false);
    // A rename takes just the element and the new name, with no inherit map or layout key, unlike
    // the actions from layoutAction.
    pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(strName);
    pCommand->addAction(pAction);
    processCommand(pCommand);
    return QString();
}

// Common path of class name, title and tab index, none of which can be keyframed. The type inside
// vValue is kept up to layoutAction, so text must arrive as a string and the tab index as an int.
void MUGeneralElementPage::editLayoutValue(int nActionId, MU::ElementProperty eProperty, const QString &strText,
                                           const QVariant &vValue, QWidget *pSource, bool bDirect)
{
    PropertyEdit edit;
    edit.eProperty = eProperty;
    edit.strText = strText;
    edit.bAnimatable = false;
    edit.bSubmitDirectly = bDirect;
    edit.fnAction = [this, nActionId, vValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                              const QMap<int, bool> &mapInherits, bool) {
        pCommand->addAction(layoutAction(nActionId, getDocument(), pElement, vValue, mapInherits, layout));
    };
    editProperty(edit, pSource);
}

void MUGeneralElementPage::onClassNameChanged()
{
    // editingFinished also fires when the field merely loses focus. With a mixed selection the
    // field is empty, so without this test just leaving it would clear the class name of every
    // selected element.
    if (!m_pClassNameLineEdit->isModified())
        return;
    // Cleared before the edit, so that pressing Return and then leaving the field does not submit
    // the same text twice.
    m_pClassNameLineEdit->setModified(false);
    editLayoutValue(Id::ChangeClassName, MU::PropClassName, tr("Change Element Class Name"),
                    m_pClassNameLineEdit->text(), nullptr, true);
}

void MUGeneralElementPage::onTitleChanged()
{
    // Same guard as for the class name: only text the user has typed is taken, never the text or
    // the blank put there by updateCurrentValue.
    if (!m_pTitleLineEdit->isModified())
        return;
    m_pTitleLineEdit->setModified(false);
    editLayoutValue(Id::ChangeTitle, MU::PropTitle, tr("Change Element Title"), m_pTitleLineEdit->text(), nullptr,
                    true);
}

void MUGeneralElementPage::onTabIndexChanged(int nValue)
{
    // The spin box can change many times in a row, so the edit names it as its source and is not
    // submitted directly. Its editingFinished is connected to onResetWidgetCmdSrc, which closes
    // the run.
    editLayoutValue(Id::ChangeTabIndex, MU::PropTabIndex, tr("Change Tab Index"), nValue, m_pTabIndexSpinBox, false);
}

void MUGeneralElementPage::onTabIndexRemoved()
{
    // Removing means writing -2, the number updateCurrentValue reads as no tab index. A click is
    // complete in itself, so there is no source widget and the edit is submitted at once.
    editLayoutValue(Id::ChangeTabIndex, MU::PropTabIndex, tr("Remove Tab Index"), -2, nullptr, true);
}

void MUGeneralElementPage::onDisplayChanged(int nIndex)
{
    const int nValue = m_pDisplayCombobox->itemData(nIndex).toInt();
    // An index of -1 means that no item is chosen. Its data would read as 0, the same as Off, so
    // it must not go any further.
    if (nIndex < 0)
        return;
    PropertyEdit edit;
    edit.eProperty = MU::PropDisplay;
    edit.strText = tr("Change Display");
    edit.bSubmitDirectly = true;
    // Display and opacity leave bAnimatable at its default and supply fnValue; the edits that
    // switch bAnimatable off supply none.
    edit.fnValue = [nValue](MUElement *, const LayoutKey &) { return QVariant(nValue); };
    // An element already showing the value is left alone in every layout.
    const QList<MUElement *> lsSame =
        getSelectedElementsWhere([nValue](MUElement *pElement) { return pElement->getDisplay() == nValue; });
    edit.fnSkip = [lsSame](MUElement *pElement, const LayoutKey &) { return lsSame.contains(pElement); };
    edit.fnAction = [this, nValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                   const QMap<int, bool> &mapInherits, bool) {
        pCommand->addAction(layoutAction(Id::ChangeDisplay, getDocument(), pElement, nValue, mapInherits, layout));
    };
    editProperty(edit, nullptr);
}

void MUGeneralElementPage::onOverflowTypeChanged(int nIndex)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument || nIndex < 0)
        return;
    const int nValue = m_pOverFlowCombobox->itemData(nIndex).toInt();
    PropertyEdit edit;
    edit.eProperty = MU::PropOverflow;
    edit.strText = tr("Change Overflow");
    edit.bAnimatable = false;
    edit.bSubmitDirectly = true;
    edit.fnAction = [this, pDocument, nValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                              const QMap<int, bool> &mapStatic, bool) {
        // The map handed in is constant, and the alignment may need an entry of its own. The copy
        // then goes to both actions, so they agree on what the element inherits.
        QMap<int, bool> mapInherits = mapStatic;
        auto *pText = qobject_cast<MUText *>(pElement);
        // Scroll bars of a text box need the text at the top.
        if (pText && isTextBox(pElement) && scrolls(nValue) && pText->getVAlignment() != Qt::AlignTop) {
            // The alignment stays inherited only if the element inherits it now and the edit is
            // not for the layout's own values; an own-layout edit always makes it the element's
            // own.
            MUElementProperty::updateInherit(mapInherits, MU::PropTextAlignV,
                                             !isOwnLayoutEdit(layout) && pElement->isInherit(MU::PropTextAlignV));
            // The alignment goes into the same command, ahead of the overflow. If it cannot be
            // built, the overflow is still changed.
            if (MUElementCommandAction *pTop = topAlignment(pDocument, pElement, mapInherits, layout))
                pCommand->addAction(pTop);
        }
        pCommand->addAction(layoutAction(Id::ChangeOverflow, pDocument, pElement, nValue, mapInherits, layout));
    };
    editProperty(edit, nullptr);
}

void MUGeneralElementPage::onOpacityChanged(int nValue)
{
    // Turns percent into the stored fraction, so 35 becomes 0.35. The divisor must stay a
    // floating-point number: whole-number division would make everything below 100 a zero.
    const double dValue = nValue / 100.0;
    PropertyEdit edit;
    edit.eProperty = MU::PropOpacity;
    edit.strText = tr("Change Opacity");
    edit.fnValue = [dValue](MUElement *, const LayoutKey &) { return QVariant(dValue); };
    edit.fnAction = [this, dValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                   const QMap<int, bool> &mapInherits, bool) {
        pCommand->addAction(layoutAction(Id::ChangeOpacity, getDocument(), pElement, dValue, mapInherits, layout));
    };
    // Slider and spin box share this slot, and sender() tells which of them is the source of the
    // edit. Called directly instead of by a signal, it would pass a null source.
    editProperty(edit, qobject_cast<QWidget *>(sender()));
}

void MUGeneralElementPage::onTextCursorChanged()
{
    const QString strCursor = m_pCursorLineEdit->text();
    PropertyEdit edit;
    edit.eProperty = MU::PropCursor;
    edit.strText = tr("Change Cursor");
    edit.bWithoutSender = true;
    edit.bAnimatable = false;
    edit.bSubmitDirectly = true;
    // There is no test of the modified flag here. Instead, elements that already have this cursor
    // are skipped, so leaving the field with the shared value still in it changes nothing.
    edit.fnSkip = [strCursor](MUElement *pElement, const LayoutKey &) {
        return pElement->getValueCursor() == strCursor;
    };
    edit.fnAction = [this, strCursor](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                      const QMap<int, bool> &mapInherits, bool) {
        pCommand->addAction(layoutAction(Id::ChangeCursor, getDocument(), pElement, strCursor, mapInherits, layout));
    };
    editProperty(edit, nullptr);
}

void MUGeneralElementPage::onCursorChanged()
{
    if (MUDocument *pDocument = getDocument()) {
        // The button is given the current document on each click, before the popup opens. Without
        // a document the click does nothing.
        m_pCursorToolButton->setDocument(pDocument);
        m_pCursorToolButton->onPopup();
    }
}

void MUGeneralElementPage::onAutoplayChanged(bool bChecked)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    auto *pCommand = new MUCommand(pDocument, tr("Change Autoplay"), this, nullptr);
    for (MUElement *pElement : getSelectedElements()) {
        auto *pInstance = pElement->getType() == MU::ElementSymbol ? dynamic_cast<MUSymbolElement *>(pElement) : nullptr;
        // Skips elements that are no symbol instance and those already in the wanted state, so the
        // command holds actions only for real changes.
        if (!pInstance || pInstance->isAutoplay() == bChecked)
            continue;
        auto *pAction = new MUElementCommandAction(Id::ChangeSymbolAutoplay, pDocument, 1, false);
        pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(bChecked);
        pCommand->addAction(pAction);
    }
    processCommand(pCommand);
}

void MUGeneralElementPage::removeOverride()
{
    struct Row {
        MUOverrideLabel *pLabel;
        MU::ElementProperty eProperty;
        int nAction;
    };
    // Ties each label to its property and to the action that writes it. The three must belong
    // together, since the value is read by the property and written by the action.
    const Row rows[] = {{m_pLabelTitle, MU::PropTitle, Id::ChangeTitle},
                        {m_pLabelTabIndex, MU::PropTabIndex, Id::ChangeTabIndex},
                        {m_pLabelDisplay, MU::PropDisplay, Id::ChangeDisplay},
                        {m_pLabelOverflow, MU::PropOverflow, Id::ChangeOverflow},
                        {m_pLabelOpacity, MU::PropOpacity, Id::ChangeOpacity},
                        {m_pLabelCursor, MU::PropCursor, Id::ChangeCursor},
                        {m_pLabelClassName, MU::PropClassName, Id::ChangeClassName}};
    const Row *pRow = nullptr;
    for (const Row &row : rows) {
        // sender() is null when the method is called directly; then no row matches and nothing is
        // done.
        if (row.pLabel == sender())
            pRow = &row;
    }
    MUDocument *pDocument = getDocument();
    if (!pRow || !pDocument)
        return;
    OverrideRemoval removal;
    removal.eProperty = pRow->eProperty;
    removal.bAnimatable = pRow->eProperty == MU::PropOpacity || pRow->eProperty == MU::PropDisplay;
    // pRow points into the local table, so this callback may run only while removeOverride has not
    // returned. The action id below is copied instead.
    removal.fnValue = [pRow](MUElement *pElement) { return layoutValue(pElement, pRow->eProperty); };
    const int nAction = pRow->nAction;
    removal.fnAction = [pDocument, nAction](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                            const QMap<int, bool> &mapInherits, const QVariant &vValue) {
        pCommand->addAction(layoutAction(nAction, pDocument, pElement, vValue, mapInherits, layout));
        auto *pText = qobject_cast<MUText *>(pElement);
        // Only giving back the overflow can call for a second action: the value that now applies
        // must scroll, and the element must be a text box that is not yet aligned to the top.
        if (nAction != Id::ChangeOverflow || !pText || !isTextBox(pElement) || !scrolls(vValue.toInt())
            || pText->getVAlignment() == Qt::AlignTop)
            return;
        // A separate map for the alignment: true leaves the overflow inherited, as was just asked
        // for, while false makes the top alignment the element's own in this layout.
        QMap<int, bool> mapTop;
        mapTop.insert(MU::PropOverflow, true);
        mapTop.insert(MU::PropTextAlignV, false);
        if (MUElementCommandAction *pTop = topAlignment(pDocument, pElement, mapTop, layout))
            pCommand->addAction(pTop);
    };
    removePropertyOverride(removal);
}
