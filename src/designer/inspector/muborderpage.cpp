/*
 * Shows the border and arrow-head settings of the selected elements and turns edits of them into
 * commands on the document. updateCurrentValue carries data from the model to the widgets, with
 * the change signals disconnected while it writes. In the other direction a widget signal reaches
 * a slot, which builds one MUCommand, adds actions per element and layout, and passes it to
 * processCommand. Border edits fill numbered parameters of a prepared action, while arrow edits
 * clone the arrow style and put the changed clone into the action. The slots find out what was
 * edited from sender(), so they depend on being called through a signal.
 */
#include "inspector/muborderpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/muborder.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "ui/iui.h"
#include "widgets/muargbcolorpicker.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QListView>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MULayoutPage;

namespace {

// Arrow-head ids: start type, start size, end type, end size.
const int kStartType = MU::PropLineStartArrow;
// updateCurrentValue reaches the four ids as kStartType + n, so their enum values must stay
// consecutive in the order type, size, type, size.
const int kStartSize = MU::PropLineStartArrowSize;
const int kEndType = MU::PropLineEndArrow;
const int kEndSize = MU::PropLineEndArrowSize;
const QString kAutoshapeDir = QStringLiteral(":/designer/images/autoshape");

// Gives null for a null element, for an element of another type and for a failed cast, so callers
// can use the result as a test as well as a pointer.
MUFreeFormShape *shapeOf(MUElement *pElement)
{
    return pElement && pElement->getType() == MU::ElementFreeForm ? dynamic_cast<MUFreeFormShape *>(pElement)
                                                                   : nullptr;
}

// The default branch stands for kEndSize. An id outside the four would also read the end size, so
// callers must pass an arrow id.
int arrowField(const MUFreeFormArrowStyle &style, int nId)
{
    switch (nId) {
    case kStartType: return style.m_nStartArrowType;
    case kStartSize: return style.m_nStartArrowSize;
    case kEndType: return style.m_nEndArrowType;
    default: return style.m_nEndArrowSize;
    }
}

// Counterpart of arrowField with the same id mapping; the two switches have to change together.
void setArrowField(MUFreeFormArrowStyle &style, int nId, int nValue)
{
    switch (nId) {
    case kStartType: style.m_nStartArrowType = nValue; break;
    case kStartSize: style.m_nStartArrowSize = nValue; break;
    case kEndType: style.m_nEndArrowType = nValue; break;
    default: style.m_nEndArrowSize = nValue; break;
    }
}

// The callers in this page fill the parameters by position: 1 is the width, 2 the style, 3 the
// colour as an int, 4 the map of inherit flags. A slot they leave alone keeps what the preparation
// put there. The result can be null, and the callers check for it.
MUElementCommandAction *borderAction(MUElement *pElement)
{
    return preparedAction(pElement, MUElementCommandAction::ChangeBorder, 7,
                          &MUElementCommandAction::prepareChangeBorderParams);
}

} // namespace

// Stacks three blocks from top to bottom: the style and width grid, the colour picker and the
// arrow rows. The texts come last, because retranslateUi writes to labels that must exist by then.
void Ui_BorderPageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("BorderPageUI"));
    pForm->resize(449, 213);
    pForm->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    verticalLayout = new QVBoxLayout(pForm);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout->addLayout(verticalLayout_2);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalLayout_2->addLayout(gridLayout);
    m_pStyleLabel = new MUOverrideLabel(pForm);
    m_pStyleLabel->setObjectName(QStringLiteral("m_pStyleLabel"));
    // Style above Width: side by side they do not fit the Properties dock.
    gridLayout->addWidget(m_pStyleLabel, 0, 0);
    m_pStyleComboBox = new MUComboBox(pForm);
    m_pStyleComboBox->setObjectName(QStringLiteral("m_pStyleComboBox"));
    // Tab reaches the combo box, but a mouse click does not give it the keyboard focus.
    m_pStyleComboBox->setFocusPolicy(Qt::TabFocus);
    m_pStyleComboBox->setIconSize(QSize(100, 20));
    // Spans columns 1 and 2, which the row below divides between the key button and the spin box.
    gridLayout->addWidget(m_pStyleComboBox, 0, 1, 1, 2);
    // No widget sits in column 3, so it takes up the spare width and keeps the controls together
    // on the left.
    gridLayout->setColumnStretch(3, 1);
    m_pWidthLabel = new MUOverrideLabel(pForm);
    m_pWidthLabel->setObjectName(QStringLiteral("m_pWidthLabel"));
    gridLayout->addWidget(m_pWidthLabel, 1, 0);
    m_pWidthAddKeyFrameToolButton =
        createStyledKeyframeButton(pForm, QStringLiteral("m_pWidthAddKeyFrameToolButton"));
    gridLayout->addWidget(m_pWidthAddKeyFrameToolButton, 1, 1);
    m_pWidthSpinBox = new MUSpinBox(pForm);
    m_pWidthSpinBox->setObjectName(QStringLiteral("m_pWidthSpinBox"));
    m_pWidthSpinBox->setMinimumWidth(60);
    // Without tracking, valueChanged waits until typing is finished. Entering 120 then gives one
    // change to 120 instead of three, for 1, 12 and 120.
    m_pWidthSpinBox->setKeyboardTracking(false);
    m_pWidthSpinBox->setRange(0, 10000);
    m_pWidthSpinBox->setSuffix(QStringLiteral("px"));
    gridLayout->addWidget(m_pWidthSpinBox, 1, 2);
    m_pARGBColorPicker = new MUARGBColorPicker(pForm);
    m_pARGBColorPicker->setObjectName(QStringLiteral("m_pARGBColorPicker"));
    verticalLayout->addWidget(m_pARGBColorPicker);
    // The arrow rows share a parent widget of their own, so that updateCurrentValue can hide or
    // disable them together.
    m_pLineArrowWidget = new QWidget(pForm);
    m_pLineArrowWidget->setObjectName(QStringLiteral("m_pLineArrowWidget"));
    gridLayout_2 = new QGridLayout(m_pLineArrowWidget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    // Builds one row: label in column 0, an expanding spacer in column 2 that pushes the button in
    // column 3 to the right edge. The two pointers are passed by reference because the lambda
    // fills the form's members.
    auto arrowRow = [&](int nRow, const char *pszLabel, const char *pszButton, MUOverrideLabel *&pLabel,
                        QToolButton *&pButton) {
        pLabel = new MUOverrideLabel(m_pLineArrowWidget);
        pLabel->setObjectName(QLatin1String(pszLabel));
        gridLayout_2->addWidget(pLabel, nRow, 0);
        gridLayout_2->addItem(new QSpacerItem(259, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), nRow, 2);
        pButton = new QToolButton(m_pLineArrowWidget);
        pButton->setObjectName(QLatin1String(pszButton));
        // A click on the button leaves the keyboard focus where it was.
        pButton->setFocusPolicy(Qt::NoFocus);
        gridLayout_2->addWidget(pButton, nRow, 3);
    };
    arrowRow(0, "m_pLabelBeginArrType", "m_pBtnBeginArrowType", m_pLabelBeginArrType, m_pBtnBeginArrowType);
    arrowRow(1, "m_pLabelBeginArrSize", "m_pBtnBeginArrowSize", m_pLabelBeginArrSize, m_pBtnBeginArrowSize);
    arrowRow(2, "m_pLabelEndArrType", "m_pBtnEndArrowType", m_pLabelEndArrType, m_pBtnEndArrowType);
    arrowRow(3, "m_pLabelEndArrSize", "m_pBtnEndArrowSize", m_pLabelEndArrSize, m_pBtnEndArrowSize);
    verticalLayout->addWidget(m_pLineArrowWidget);
    retranslateUi(pForm);
}

// The context string here is separate from that of MUBorderPage, whose tr() supplies the style
// entries and menu texts, so translations of the two sets are looked up under different contexts.
void Ui_BorderPageUI::retranslateUi(QWidget *pForm)
{
    auto tr = [](const char *psz) { return QCoreApplication::translate("BorderPageUI", psz); };
    pForm->setWindowTitle(tr("Form"));
    m_pStyleLabel->setText(tr("Style"));
    m_pWidthLabel->setText(tr("Width"));
    m_pLabelBeginArrType->setText(tr("Begin Arrow Type"));
    m_pLabelBeginArrSize->setText(tr("Begin Arrow Size"));
    m_pLabelEndArrType->setText(tr("End Arrow Type"));
    m_pLabelEndArrSize->setText(tr("End Arrow Size"));
}

// The order matters: the form comes first, the combo box is filled before its signal is connected,
// and the arrow buttons get their icons before createMenuForArrowButton copies them.
MUBorderPage::MUBorderPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    // QT_TR_NOOP only marks the texts for extraction; the translation happens in the tr() call of
    // the loop.
    const char *styles[] = {QT_TR_NOOP("None"), QT_TR_NOOP("Solid"), QT_TR_NOOP("Dotted"), QT_TR_NOOP("Dashed")};
    // The item data is the style number that is written to the border and looked up again with
    // findData, so the order of the texts must match the style values of MUBorder.
    for (int n = 0; n < 4; ++n)
        ui.m_pStyleComboBox->addItem(QIcon(), tr(styles[n]), n);
    ui.m_pStyleComboBox->setView(new QListView(ui.m_pStyleComboBox));
    // Adding the first entry to an empty combo box makes it current and emits currentIndexChanged.
    // Connecting after the loop keeps that from reaching onBorderStyleChanged.
    connectValueChangedSignals();
    connectAddKeyframe(ui.m_pWidthAddKeyFrameToolButton, &QToolButton::clicked, MU::PropBorderWidth);
    // The colour row's key button looks like the width's.
    ui.m_pARGBColorPicker->getAddKeyframeButton()->setStyleSheet(keyframeButtonStyle());
    IUi *pUi = IUi::getInstance();
    ui.m_pBtnBeginArrowType->setIcon(pUi->getIcon(QStringLiteral("arrow_type"), IUi::ImageSize32, kAutoshapeDir));
    ui.m_pBtnEndArrowType->setIcon(pUi->getIcon(QStringLiteral("arrow_type"), IUi::ImageSize32, kAutoshapeDir));
    ui.m_pBtnBeginArrowSize->setIcon(pUi->getIcon(QStringLiteral("arrow_size"), IUi::ImageSize32, kAutoshapeDir));
    ui.m_pBtnEndArrowSize->setIcon(pUi->getIcon(QStringLiteral("arrow_size"), IUi::ImageSize32, kAutoshapeDir));
    m_pBeginTypeMenu = createMenuForArrowButton(ui.m_pBtnBeginArrowType);
    m_pBeginSizeMenu = createMenuForArrowButton(ui.m_pBtnBeginArrowSize);
    m_pEndTypeMenu = createMenuForArrowButton(ui.m_pBtnEndArrowType);
    m_pEndSizeMenu = createMenuForArrowButton(ui.m_pBtnEndArrowSize);
}

// Gives the button a default action for clicks on its face and a menu for its arrow part. Which
// menu it gets is decided by comparing the button with the form's members.
QMenu *MUBorderPage::createMenuForArrowButton(QToolButton *pButton)
{
    // The button is the parent of the action, which is how onButtonArrowClicked gets from the
    // sender back to the button. The icon is passed on because the button takes its look from its
    // default action.
    auto *pDefault = new QAction(pButton->icon(), QString(), pButton);
    pButton->setDefaultAction(pDefault);
    connect(pDefault, &QAction::triggered, this, &MUBorderPage::onButtonArrowClicked);
    const bool bType = pButton == ui.m_pBtnBeginArrowType || pButton == ui.m_pBtnEndArrowType;
    return bType ? createChangeArrowTypeMenu(pButton) : createChangeArrowSizeMenu(pButton);
}

// Fills the menu with six types whose action data, 0 to 5, is the value later stored in the arrow
// style. The row order is therefore part of the data and not just of the display.
QMenu *MUBorderPage::createChangeArrowTypeMenu(QToolButton *pButton)
{
    const QString strPrefix = pButton == ui.m_pBtnBeginArrowType ? QStringLiteral("begin_") : QStringLiteral("end_");
    struct TypeRow {
        const char *pszText;
        const char *pszIcon;
    };
    const TypeRow typeRows[] = {{QT_TR_NOOP("None"), "no_arrow"}, {QT_TR_NOOP("Arrow"), "arrow"},
                                {QT_TR_NOOP("Open"), "open_arrow"}, {QT_TR_NOOP("Stealth"), "stealth_arrow"},
                                {QT_TR_NOOP("Diamond"), "diamond_arrow"}, {QT_TR_NOOP("Oval"), "oval_arrow"}};
    // Actions made by addAction on this menu have it as their parent; changeArrow relies on that
    // to tell which of the four menus was used.
    auto *pMenu = new QMenu(pButton);
    for (int n = 0; n < 6; ++n) {
        // "None" has one icon for both ends, the others one per end: row 1 gives "begin_arrow" for
        // the begin button and "end_arrow" for the end button.
        const QString strIcon = n == 0 ? QLatin1String(typeRows[n].pszIcon) : strPrefix + QLatin1String(typeRows[n].pszIcon);
        QAction *pAction =
            pMenu->addAction(IUi::getInstance()->getIcon(strIcon, IUi::ImageSize32, kAutoshapeDir), tr(typeRows[n].pszText));
        pAction->setCheckable(true);
        pAction->setData(n);
        connect(pAction, &QAction::triggered, this, &MUBorderPage::onChangeArrowType);
    }
    // In this mode the arrow part opens the menu by itself, while the face triggers the default
    // action, and onButtonArrowClicked then opens the same menu.
    pButton->setPopupMode(QToolButton::MenuButtonPopup);
    pButton->setMenu(pMenu);
    return pMenu;
}

// Stored sizes run from 0 to 8, while texts and icon names count from 1. The data value 4 of the
// begin menu shows as "Size 5" with the icon "begin_size_5".
QMenu *MUBorderPage::createChangeArrowSizeMenu(QToolButton *pButton)
{
    const QString strPrefix =
        pButton == ui.m_pBtnBeginArrowSize ? QStringLiteral("begin_size_") : QStringLiteral("end_size_");
    auto *pMenu = new QMenu(pButton);
    for (int n = 0; n < 9; ++n) {
        QAction *pAction = pMenu->addAction(
            IUi::getInstance()->getIcon(strPrefix + QString::number(n + 1), IUi::ImageSize32, kAutoshapeDir),
            tr("Size %1").arg(n + 1));
        pAction->setCheckable(true);
        pAction->setData(n);
        connect(pAction, &QAction::triggered, this, &MUBorderPage::onChangeArrowSize);
    }
    pButton->setPopupMode(QToolButton::MenuButtonPopup);
    pButton->setMenu(pMenu);
    return pMenu;
}

// Goes from the default action to its parent button; showMenu returns once the menu has been
// closed.
void MUBorderPage::onButtonArrowClicked()
{
    auto *pAction = qobject_cast<QAction *>(sender());
    auto *pButton = pAction ? qobject_cast<QToolButton *>(pAction->parent()) : nullptr;
    if (pButton && pButton->menu())
        pButton->showMenu();
}

// The actions are not in an exclusive group, so old ticks have to be cleared here one by one. With
// bMixed no entry ends up ticked. setChecked does not emit triggered, so this starts no arrow
// change.
void MUBorderPage::checkedMenuActionByData(QMenu *pMenu, bool bMixed, int nValue)
{
    for (QAction *pAction : pMenu->actions())
        pAction->setChecked(!bMixed && pAction->data().toInt() == nValue);
}

// Disconnects first, so that a repeated call does not leave a signal connected twice and run a
// slot two times per edit. The connections go into m_lsConnections; a new one for a widget that
// updateCurrentValue writes to belongs there too.
void MUBorderPage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    m_lsConnections << connect(ui.m_pWidthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUBorderPage::onBorderWidthChanged)
                    << connect(ui.m_pWidthSpinBox, &QSpinBox::editingFinished, this,
                               &MUAbstractInspectorPage::onResetWidgetCmdSrc)
                    << connect(ui.m_pStyleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &MUBorderPage::onBorderStyleChanged)
                    << connect(ui.m_pARGBColorPicker, &MUARGBColorPicker::colorChanged, this,
                               &MUBorderPage::onBorderColorChanged)
                    << connect(ui.m_pARGBColorPicker, &MUARGBColorPicker::editFinish, this,
                               &MUAbstractInspectorPage::onResetWidgetCmdSrc)
                    << connectAddKeyframe(ui.m_pARGBColorPicker, &MUARGBColorPicker::colorKeyframeAdded,
                                          MU::PropBorderColor)
                    << connect(ui.m_pARGBColorPicker, &MUARGBColorPicker::removeOverride, this,
                               &MUBorderPage::removeOverride);
    for (MUOverrideLabel *pLabel : {ui.m_pStyleLabel, ui.m_pWidthLabel, ui.m_pLabelBeginArrType,
                                    ui.m_pLabelBeginArrSize, ui.m_pLabelEndArrType, ui.m_pLabelEndArrSize})
        m_lsConnections << connect(pLabel, &MUOverrideLabel::removeOverride, this, &MUBorderPage::removeOverride);
}

// Collects values and inherit flags over the selection first, then writes the widgets. A value on
// which the elements differ is shown as unspecified. The early return lies before the disconnect,
// so the signals stay connected on that path.
void MUBorderPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    const QList<MUElement *> lsElements = getSelectedElements();
    MUAgreement<int> width, style;
    MUAgreement<QRgb> colour;
    MUAgreement<int> arrows[4];
    QVector<MUAgreement<bool>> inherits;
    bool bShape = false;
    bool bArrowsEditable = false;
    for (MUElement *pElement : lsElements) {
        // Elements without a border add no value, so they have no influence on whether the others
        // agree.
        if (MUBorder *pBorder = pElement->getBorder()) {
            width.add(pBorder->getWidth());
            style.add(pBorder->getStyle());
            colour.add(pBorder->getColor().rgba());
        }
        if (MUFreeFormShape *pShape = shapeOf(pElement)) {
            if (!bShape) {
                MUBorder *pFirst = lsElements.first()->getBorder();
                bArrowsEditable = pFirst && pFirst->getStyle() != MUBorder::BorderNone && pFirst->getWidth() > 0;
            }
            bShape = true;
            if (MUFreeFormArrowStyle *pArrows = pShape->getArrowStyle()) {
                // The index n follows the order of the arrow ids: n = 2 reads kEndType into
                // arrows[2].
                for (int n = 0; n < 4; ++n)
                    arrows[n].add(arrowField(*pArrows, kStartType + n));
            }
        }
        // The order of this list fixes the indices used below: 0 style, 1 width, 2 colour, and 3
        // to 6 the arrow fields.
        gatherInherits(pElement, pSymbol,
                       {MU::PropBorderStyle, MU::PropBorderWidth, MU::PropBorderColor, kStartType, kStartSize,
                        kEndType, kEndSize},
                       inherits);
    }
    // With an empty selection the loop adds no entries. The resize guarantees seven, so that the
    // at() calls below stay in range.
    inherits.resize(7);
    // From here to the reconnect at the end the widgets are written by code. Left connected,
    // setValue and setCurrentIndex would come back as edits and create commands.
    disconnectValueChangedSignals();
    ui.m_pLineArrowWidget->setVisible(bShape);
    ui.m_pLineArrowWidget->setEnabled(bShape && bArrowsEditable);
    if (width.agreed())
        ui.m_pWidthSpinBox->setValue(width.value);
    else
        ui.m_pWidthSpinBox->setUnSpecifiedValue();
    if (colour.agreed())
        ui.m_pARGBColorPicker->setColor(QColor::fromRgba(colour.value));
    else
        ui.m_pARGBColorPicker->getColorPicker()->setUnspecifiedValue();
    MUOverrideLabel *arrowLabels[4] = {ui.m_pLabelBeginArrType, ui.m_pLabelBeginArrSize, ui.m_pLabelEndArrType,
                                       ui.m_pLabelEndArrSize};
    if (style.agreed()) {
        // Looks the entry up by its data, since the model stores the style number and not a combo
        // box index.
        ui.m_pStyleComboBox->setCurrentIndex(ui.m_pStyleComboBox->findData(style.value));
        setOverrideFromFlag(ui.m_pStyleLabel, inherits.at(0));
        const bool bBorder = style.value != MUBorder::BorderNone;
        for (QWidget *pWidget : {static_cast<QWidget *>(ui.m_pWidthSpinBox), static_cast<QWidget *>(ui.m_pWidthLabel),
                                 static_cast<QWidget *>(ui.m_pWidthAddKeyFrameToolButton),
                                 static_cast<QWidget *>(ui.m_pARGBColorPicker)})
            pWidget->setEnabled(bBorder);
        if (bBorder) {
            setOverrideFromFlag(ui.m_pWidthLabel, inherits.at(1));
            // Marked as overridden unless the selection agrees on inheriting: all inherit gives
            // false, all with own values gives true, and a mixture gives true as well.
            ui.m_pARGBColorPicker->setOverride(!(inherits.at(2).agreed() && inherits.at(2).value));
            for (int n = 0; n < 4; ++n)
                setOverrideFromFlag(arrowLabels[n], inherits.at(3 + n));
        } else {
            // Without a border, width and colour have no meaning to show, so the values set
            // further up are blanked again and the override marks are cleared.
            ui.m_pWidthSpinBox->setUnSpecifiedValue();
            ui.m_pARGBColorPicker->getColorPicker()->setUnspecifiedValue();
            ui.m_pWidthLabel->setOverride(false);
            ui.m_pARGBColorPicker->setOverride(false);
            for (MUOverrideLabel *pLabel : arrowLabels)
                pLabel->setOverride(false);
        }
    } else {
        // Index -1 shows no entry for a mixed style. When styles differ, at most one of them is
        // None, so width and colour stay open for editing.
        ui.m_pStyleComboBox->setCurrentIndex(-1);
        ui.m_pWidthSpinBox->setEnabled(true);
        ui.m_pWidthAddKeyFrameToolButton->setEnabled(true);
        ui.m_pARGBColorPicker->setEnabled(true);
        for (MUOverrideLabel *pLabel : {ui.m_pStyleLabel, ui.m_pWidthLabel})
            pLabel->setOverride(false);
        ui.m_pARGBColorPicker->setOverride(false);
        for (MUOverrideLabel *pLabel : arrowLabels)
            pLabel->setOverride(false);
    }
    if (bShape && bArrowsEditable) {
        QMenu *menus[4] = {m_pBeginTypeMenu, m_pBeginSizeMenu, m_pEndTypeMenu, m_pEndSizeMenu};
        // A mixed field passes -1, which matches no entry because the menu data starts at 0.
        for (int n = 0; n < 4; ++n)
            checkedMenuActionByData(menus[n], !arrows[n].agreed(), arrows[n].agreed() ? arrows[n].value : -1);
    }
    connectValueChangedSignals();
}

// The spin box that sent the signal is handed on, so that processCommand knows the source of the
// edit.
void MUBorderPage::onBorderWidthChanged(int nValue)
{
    valueChange(qobject_cast<QWidget *>(sender()), MU::PropBorderWidth, nValue);
}

void MUBorderPage::onBorderColorChanged(QColor color)
{
    valueChange(qobject_cast<QWidget *>(sender()), MU::PropBorderColor, color);
}

// Shared path for width and colour. One command takes the actions for the affected elements and
// layouts, and the keyframes are added to it afterwards. Nothing happens without a selection or a
// current symbol.
void MUBorderPage::valueChange(QWidget *pSource, MU::ElementProperty eProperty, QVariant vValue)
{
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (lsElements.isEmpty() || !pSymbol)
        return;
    auto *pCommand = new MUCommand(pDocument,
                                   eProperty == MU::PropBorderWidth ? tr("Change Border Width") : tr("Change Border Color"),
                                   this, nullptr);
    LayoutRule rule;
    // Width and colour can be keyed and also carry an inherit flag, so the same id serves for
    // both. The style rule in onBorderStyleChanged sets the flag property alone.
    rule.nKeyProperty = eProperty;
    rule.nFlagProperty = eProperty;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &, const LayoutOfEdit &layout) {
        // Keyed layouts keep their flags; the keys follow after the layouts.
        QMap<int, bool> mapInherits;
        // For other kinds of write the map stays empty, and the action then carries no flag change
        // for this property.
        if (layout.eWrite == LayoutWrite::Value)
            mapInherits.insert(eProperty, layout.bInherit);
        MUElementCommandAction *pAction = borderAction(pElement);
        if (!pAction)
            return;
        // The colour travels as an int with the same 32 bits as its QRgb: opaque red, 0xffff0000,
        // is stored as -65536 and gives the same colour when converted back.
        if (eProperty == MU::PropBorderWidth)
            pAction->m_lsParams.at(1)->setValue(vValue.toInt());
        else
            pAction->m_lsParams.at(3)->setValue(static_cast<int>(vValue.value<QColor>().rgba()));
        pAction->m_lsParams.at(4)->setValue(mapInherits);
        pCommand->addAction(pAction);
    });
    addKeyframe(eProperty, pCommand, vValue);
    if (pCommand->holdsOnlyBuildSteps())
        pCommand->revertBuildSteps();
    processCommand(pCommand, pSource);
}

// Receives a combo box index, which is -1 when no entry is current; the style itself comes from
// the item data.
void MUBorderPage::onBorderStyleChanged(int nValue)
{
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (lsElements.isEmpty() || !pSymbol || nValue < 0)
        return;
    const int nStyle = ui.m_pStyleComboBox->itemData(nValue).toInt();
    auto *pCommand = new MUCommand(pDocument, tr("Change Border Style"), this, nullptr);
    LayoutRule rule;
    rule.nFlagProperty = MU::PropBorderStyle;
    forEachLayoutOfEdit(lsElements, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        // A border that is switched off has no use for width and colour keys, so they are removed
        // for this layout within the same command.
        if (nStyle == MUBorder::BorderNone) {
            removeKeyFrame(pCommand, pElement, key, MU::PropBorderWidth);
            removeKeyFrame(pCommand, pElement, key, MU::PropBorderColor);
            // borderAction receives the element but no layout key, so the element must stand on
            // this layout before the action is prepared.
            pElement->setCurrentLayoutID(key);
        }
        MUElementCommandAction *pAction = borderAction(pElement);
        if (!pAction)
            return;
        // Style and its flag are the two things replaced here; width and colour keep their
        // prepared values.
        pAction->m_lsParams.at(2)->setValue(nStyle);
        QMap<int, bool> mapInherits;
        mapInherits.insert(MU::PropBorderStyle, layout.bInherit);
        pAction->m_lsParams.at(4)->setValue(mapInherits);
        pCommand->addAction(pAction);
    });
    // A pick of the style every layout has already changes nothing: no undo step.
    processCommand(pCommand);
}

void MUBorderPage::onChangeArrowType()
{
    changeArrow(true);
}

void MUBorderPage::onChangeArrowSize()
{
    changeArrow(false);
}

// Handles both kinds of arrow menu. bType chooses just the title of the command; the field to
// change follows from the menu that owns the triggered action.
void MUBorderPage::changeArrow(bool bType)
{
    auto *pTrigger = qobject_cast<QAction *>(sender());
    auto *pMenu = pTrigger ? qobject_cast<QMenu *>(pTrigger->parent()) : nullptr;
    const QList<MUElement *> lsElements = getSelectedElements();
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pMenu || lsElements.isEmpty() || !pSymbol)
        return;
    int nId = -1;
    if (pMenu == m_pBeginTypeMenu)
        nId = kStartType;
    else if (pMenu == m_pEndTypeMenu)
        nId = kEndType;
    else if (pMenu == m_pBeginSizeMenu)
        nId = kStartSize;
    else if (pMenu == m_pEndSizeMenu)
        nId = kEndSize;
    if (nId < 0)
        return;
    const int nValue = pTrigger->data().toInt();
    auto *pCommand = new MUCommand(pDocument, bType ? tr("Change Arrow Type") : tr("Change Arrow Size"), this, nullptr);
    LayoutRule rule;
    rule.nFlagProperty = nId;
    rule.bBaseAlwaysTakes = true;
    // Restricts the edit to free-form shapes, which is why the lambda below can use the result of
    // shapeOf without a check.
    const QList<MUElement *> lsShapes = getSelectedElementsWhere([](MUElement *pElement) { return shapeOf(pElement); });
    forEachLayoutOfEdit(lsShapes, rule, [&](MUElement *pElement, const LayoutKey &key, const LayoutOfEdit &layout) {
        MUFreeFormArrowStyle *pOld = shapeOf(pElement)->getArrowStyle();
        // The change is made on a clone, so the element's own style stays as it is until the
        // command acts. A shape without a style starts from a default one.
        auto *pCopy = pOld ? pOld->clone() : new MUFreeFormArrowStyle;
        setArrowField(*pCopy, nId, nValue);
        // Picking the value a layout has already yields an equal clone. No action has received it
        // yet, so it must be deleted here.
        if (MUFreeFormArrowStyle::isEqual(pCopy, pOld)) {
            delete pCopy;
            return;
        }
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeArrowStyle, pDocument, 5, false);
        QMap<int, bool> mapInherits;
        mapInherits.insert(nId, layout.bInherit);
        // The parameters go by position: element, new style, inherit flags, then the two halves of
        // the layout key. removeOverride builds the same sequence, so both places must change
        // together.
        pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(pCopy, true)
                            << new MUCmdParam(mapInherits) << new MUCmdParam(key.first)
                            << new MUCmdParam(key.second);
        pCommand->addAction(pAction);
    });
    // The click has already toggled the tick of the checkable entry. Since no command follows, the
    // refresh is needed to bring the ticks back in line with the model.
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        updateCurrentValue();
        return;
    }
    processCommand(pCommand, pMenu);
}

// Returns one property to the base layout: the sender decides which, the value is taken from the
// base, and the inherit flag is set to true.
void MUBorderPage::removeOverride()
{
    QObject *pSender = sender();
    int nId = -1;
    if (pSender == ui.m_pStyleLabel)
        nId = MU::PropBorderStyle;
    else if (pSender == ui.m_pWidthLabel)
        nId = MU::PropBorderWidth;
    else if (pSender == ui.m_pARGBColorPicker)
        nId = MU::PropBorderColor;
    else if (pSender == ui.m_pLabelBeginArrType)
        nId = kStartType;
    else if (pSender == ui.m_pLabelBeginArrSize)
        nId = kStartSize;
    else if (pSender == ui.m_pLabelEndArrType)
        nId = kEndType;
    else if (pSender == ui.m_pLabelEndArrSize)
        nId = kEndSize;
    MUDocument *pDocument = getDocument();
    // Depends on the enum order: the style, width and colour ids must be lower than kStartType, or
    // they would be handled as arrow fields.
    const bool bArrow = nId >= kStartType;
    // Arrow properties exist on free-form shapes alone, so other elements are filtered out and
    // shapeOf gives a shape in the arrow branch below.
    const QList<MUElement *> lsEdited =
        getSelectedElementsWhere([bArrow](MUElement *pElement) { return !bArrow || shapeOf(pElement); });
    removeOverrideInLayouts(lsEdited, nId, [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        QMap<int, bool> mapInherits;
        mapInherits.insert(nId, true);
        if (bArrow) {
            MUFreeFormShape *pShape = shapeOf(pElement);
            MUFreeFormArrowStyle *pOwn = pShape->getArrowStyle();
            auto *pCopy = pOwn ? pOwn->clone() : new MUFreeFormArrowStyle;
            MUFreeFormArrowStyle *pBase = pShape->getArrowStyle(kBaseLayout);
            // One field comes from the base and the other three stay. With own type 3 and size 4
            // and a base type of 1, resetting the start type gives type 1 and size 4. Without a
            // base style the default values are used.
            setArrowField(*pCopy, nId, arrowField(pBase ? *pBase : MUFreeFormArrowStyle(), nId));
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeArrowStyle, pDocument, 5, false);
            pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(pCopy, true)
                                << new MUCmdParam(mapInherits) << new MUCmdParam(key.first)
                                << new MUCmdParam(key.second);
            pCommand->addAction(pAction);
            return;
        }
        MUElementCommandAction *pAction = borderAction(pElement);
        MUBorder *pBase = pElement->getBorder(kBaseLayout);
        if (!pAction || !pBase) {
            // Either pointer may be the missing one. Deleting a null action does nothing, and a
            // prepared one would otherwise leak because no command owns it.
            delete pAction;
            return;
        }
        // A width with a keyframe in this layout keeps its prepared value, and just the flag
        // changes. The colour below follows the same rule.
        if (nId == MU::PropBorderWidth && !hasKeyframe(pElement, MU::PropBorderWidth, key))
            pAction->m_lsParams.at(1)->setValue(pBase->getWidth());
        if (nId == MU::PropBorderColor && !hasKeyframe(pElement, MU::PropBorderColor, key))
            pAction->m_lsParams.at(3)->setValue(static_cast<int>(pBase->getColor().rgba()));
        if (nId == MU::PropBorderStyle) {
            // Inheriting "None" has the same effect as choosing it, so the keys go as in
            // onBorderStyleChanged, and the layout is set again before the style is written.
            if (pBase->getStyle() == MUBorder::BorderNone) {
                removeKeyFrame(pCommand, pElement, key, MU::PropBorderWidth);
                removeKeyFrame(pCommand, pElement, key, MU::PropBorderColor);
                pElement->setCurrentLayoutID(key);
            }
            pAction->m_lsParams.at(2)->setValue(static_cast<int>(pBase->getStyle()));
        }
        pAction->m_lsParams.at(4)->setValue(mapInherits);
        pCommand->addAction(pAction);
    });
}
