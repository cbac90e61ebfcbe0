/*
 * Builds the form for the selected scenes and turns a change in a widget into a command on their
 * document. updateCurrentValue gathers the values of the selected scenes and shows those they
 * agree on, with the change signals cut meanwhile so that filling the form isn't taken for an
 * edit. Width, height, unit and overflow edits go through the shared layout helpers; the slots
 * give them callbacks that read a scene and add the matching action. A size in percent is stored
 * as a fraction, so 50 % is 0.5 in the scene and 50 in the form.
 */
#include "inspector/muscenepage.h"

#include "commands/muactiontable.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/animation/mukeyframe.h"
#include "model/document/mudocument.h"
#include "model/document/munamerule.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelementproperty.h"
#include "model/geometry/mugeometryhelpers.h"
#include "ui/mudesignerconstants.h"
#include "ui/imessagebox.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace MULayoutPage;
using Id = MUElementCommandAction;

namespace {

// prepareChangeGeometryParams has to run before the action is handed out: callers then write
// through setChangeGeometryProperty and into parameter 3, the inherit map, and both need the
// parameter list filled.
MUElementCommandAction *geometryAction(MUElement *pElement)
{
    auto *pAction = new MUElementCommandAction(Id::ChangeGeometry, nullptr, 1, false);
    pAction->prepareChangeGeometryParams(pElement);
    return pAction;
}

// The order of the parameters is fixed: scene, overflow value, element type, inherit map, then the
// two halves of the layout key. They must stay six, the number given to the constructor. Since the
// layout travels in the action, an edit over several layouts needs one action for each.
MUElementCommandAction *overflowAction(MUDocument *pDocument, MUElement *pScene, int nValue,
                                       const QMap<int, bool> &mapInherits, const LayoutKey &layout)
{
    auto *pAction = new MUElementCommandAction(Id::ChangeOverflow, pDocument, 6, false);
    pAction->m_lsParams << new MUCmdParam(pScene, false) << new MUCmdParam(nValue)
                        << new MUCmdParam(int(pScene->getType())) << new MUCmdParam(mapInherits)
                        << new MUCmdParam(layout.first) << new MUCmdParam(layout.second);
    return pAction;
}

// For actions that take a scene and a single value. The value keeps its type on the way into the
// parameter: a bool for the lock and auto-advance, a QString for the name.
template <typename T>
MUElementCommandAction *sceneAction(Id::ElementActionId eId, MUDocument *pDocument, MUScene *pScene, const T &value)
{
    auto *pAction = new MUElementCommandAction(eId, pDocument, 2, false);
    // Some of these runs read the scene as a scene, others as an element.
    pAction->m_lsParams << MUActionTable::sceneParam(eId, 0, pScene) << new MUCmdParam(value);
    return pAction;
}

// Narrows the shared check box style to one box: a rule for QCheckBox becomes one for
// QCheckBox#m_pUnitW. Left as it is, the style would also reach the constrain and auto-advance
// boxes of this form.
QString unitStyle(const char *pszName)
{
    return unitCheckBoxStyle().replace(QStringLiteral("QCheckBox"),
                                       QStringLiteral("QCheckBox#%1").arg(QLatin1String(pszName)));
}

} // namespace

// Builds the widgets in code. The object names set here are also the selectors of the style sheet,
// so renaming the constrain box or a unit box in one place would lose its images.
void Ui_SceneUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("SceneUI"));
    pForm->resize(463, 316);
    pForm->setWindowTitle(QCoreApplication::translate("SceneUI", "Scene"));
    const QString strIcons = QStringLiteral(":/designer/images/stylesheet/");
    // arg belongs to the last literal alone and fills its four %1 places in one call; a percent
    // sign in the shared styles before it isn't touched.
    pForm->setStyleSheet(
        keyButtonsOnlyStyle() + unitStyle("m_pUnitW") + unitStyle("m_pUnitH")
        + QStringLiteral("QCheckBox#m_pConstrainCheckbox::indicator { width: 12px; height: 32px; }"
                         "QCheckBox#m_pConstrainCheckbox::indicator:checked { image: url(%1link_width_height_12.png); }"
                         "QCheckBox#m_pConstrainCheckbox::indicator:checked:hover,"
                         "QCheckBox#m_pConstrainCheckbox::indicator:checked:focus"
                         " { image: url(%1link_width_height_hover_12.png); }"
                         "QCheckBox#m_pConstrainCheckbox::indicator:unchecked"
                         " { image: url(%1unlink_width_height_12.png); }"
                         "QCheckBox#m_pConstrainCheckbox::indicator:unchecked:hover,"
                         "QCheckBox#m_pConstrainCheckbox::indicator:unchecked:focus"
                         " { image: url(%1unlink_width_height_hover_12.png); }")
              .arg(strIcons));
    auto *pLayout = new QVBoxLayout(pForm);
    auto *pNameRow = new QHBoxLayout();
    label_3 = new QLabel(pForm);
    label_3->setObjectName(QStringLiteral("label_3"));
    m_pSceneNameLineEdit = new QLineEdit(pForm);
    m_pSceneNameLineEdit->setObjectName(QStringLiteral("m_pSceneNameLineEdit"));
    pNameRow->addWidget(label_3);
    pNameRow->addWidget(m_pSceneNameLineEdit);
    pLayout->addLayout(pNameRow);

    auto *pSizeRow = new QHBoxLayout();
    // The link sits close to the values it links: the row fits the
    // Properties dock as it first opens.
    pSizeRow->setSpacing(2);
    m_pConstrainCheckbox = new QCheckBox(pForm);
    m_pConstrainCheckbox->setObjectName(QStringLiteral("m_pConstrainCheckbox"));
    // Without a focus policy a click leaves the keyboard focus where it was, for example in a size
    // field being typed in, and Tab passes over the box.
    m_pConstrainCheckbox->setFocusPolicy(Qt::NoFocus);
    m_pConstrainCheckbox->setLayoutDirection(Qt::RightToLeft);
    pSizeRow->addWidget(m_pConstrainCheckbox);
    auto *pGrid = new QGridLayout();
    pSizeRow->addLayout(pGrid);
    pSizeRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pLayout->addLayout(pSizeRow);
    // Builds one row for width and one for height. The widget pointers come in by reference, so
    // the lambda sets the form's own members. Capturing by reference is fine because it runs just
    // within this method.
    auto makeRow = [&](int nRow, const char *pszLabel, const char *pszButton, const char *pszSpin,
                       const char *pszUnit, MUOverrideLabel *&pLabel, QToolButton *&pButton, MUDoubleSpinBox *&pSpin,
                       QCheckBox *&pUnit) {
        pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(QLatin1String(pszLabel));
        pButton = createKeyframeButton(pForm, QLatin1String(pszButton));
        pSpin = new MUDoubleSpinBox(pForm);
        pSpin->setObjectName(QLatin1String(pszSpin));
        pSpin->setDecimals(0);
        // One range serves both units: up to 10000 pixels, or 10000 %, which is stored as 100. The
        // decimals and step set here suit pixels; updateCurrentValue changes them for percent.
        pSpin->setRange(0, 10000);
        pSpin->setSingleStep(1);
        // Without this, typing 250 would report 2, 25 and 250 and run a command for each. Now the
        // value is reported once the typing is done.
        pSpin->setKeyboardTracking(false);
        pSpin->setMinimumWidth(60);
        pUnit = new QCheckBox(pForm);
        pUnit->setObjectName(QLatin1String(pszUnit));
        // The third state is for selected scenes whose units differ.
        pUnit->setTristate(true);
        pUnit->setFocusPolicy(Qt::NoFocus);
        pGrid->addWidget(pLabel, nRow, 1);
        pGrid->addWidget(pButton, nRow, 3);
        pGrid->addWidget(pSpin, nRow, 4);
        pGrid->addWidget(pUnit, nRow, 5);
    };
    makeRow(0, "m_pLabelWidth", "m_pAddWKeyframeToolButton", "m_pWidthSpinbox", "m_pUnitW", m_pLabelWidth,
            m_pAddWKeyframeToolButton, m_pWidthSpinbox, m_pUnitW);
    makeRow(1, "m_pLabelHeight", "m_pAddHKeyframeToolButton", "m_pHeightSpinbox", "m_pUnitH", m_pLabelHeight,
            m_pAddHKeyframeToolButton, m_pHeightSpinbox, m_pUnitH);

    auto *pBottom = new QGridLayout();
    pBottom->setContentsMargins(0, 0, 6, 0);
    m_pLabelOverflow = new MUOverrideLabel(pForm);
    m_pLabelOverflow->setObjectName(QStringLiteral("m_pLabelOverflow"));
    m_pOverflowCombobox = new MUComboBox(pForm);
    m_pOverflowCombobox->setObjectName(QStringLiteral("m_pOverflowCombobox"));
    m_pAutoAdvanceCheckbox = new QCheckBox(pForm);
    m_pAutoAdvanceCheckbox->setObjectName(QStringLiteral("m_pAutoAdvanceCheckbox"));
    m_pOpenSceneActionsTool = new QToolButton(pForm);
    m_pOpenSceneActionsTool->setObjectName(QStringLiteral("m_pOpenSceneActionsTool"));
    m_pOpenSceneActionsTool->setIcon(QIcon(QStringLiteral(":/designer/images/open_actions_16.png")));
    m_pOpenSceneActionsTool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pBottom->addWidget(m_pLabelOverflow, 0, 0);
    pBottom->addWidget(m_pOverflowCombobox, 0, 1);
    // Auto-Advance and Event Handlers each on a row of their own: side by
    // side they do not fit the Properties dock.
    pBottom->addWidget(m_pAutoAdvanceCheckbox, 1, 0, 1, 2);
    pBottom->addWidget(m_pOpenSceneActionsTool, 2, 0, 1, 2);
    // The empty column 2 takes the spare width, which keeps the controls together on the left.
    pBottom->setColumnStretch(2, 1);
    pLayout->addLayout(pBottom);
    pLayout->addStretch(1);

    // The pairs form a chain, so a new field has to be put between the two calls around its place.
    // The unit boxes are part of it, yet they take no focus and Tab skips them.
    QWidget::setTabOrder(m_pAddWKeyframeToolButton, m_pWidthSpinbox);
    QWidget::setTabOrder(m_pWidthSpinbox, m_pUnitW);
    QWidget::setTabOrder(m_pUnitW, m_pAddHKeyframeToolButton);
    QWidget::setTabOrder(m_pAddHKeyframeToolButton, m_pHeightSpinbox);
    QWidget::setTabOrder(m_pHeightSpinbox, m_pUnitH);
    QWidget::setTabOrder(m_pUnitH, m_pOverflowCombobox);
    QWidget::setTabOrder(m_pOverflowCombobox, m_pAutoAdvanceCheckbox);
    retranslateUi(pForm);
}

// Sets texts and nothing else, so it can run again at will; the constructor relies on that after
// giving the event button its default action.
void Ui_SceneUI::retranslateUi(QWidget *)
{
    label_3->setText(QCoreApplication::translate("SceneUI", "Name"));
    m_pLabelWidth->setText(QCoreApplication::translate("SceneUI", "Width"));
    m_pLabelHeight->setText(QCoreApplication::translate("SceneUI", "Height"));
    m_pLabelOverflow->setText(QCoreApplication::translate("SceneUI", "Overflow"));
    m_pAutoAdvanceCheckbox->setText(QCoreApplication::translate("SceneUI", "Auto-Advance"));
    m_pOpenSceneActionsTool->setText(QCoreApplication::translate("SceneUI", "Event Handlers"));
}

// Keyframe buttons and the editingFinished signals of the size fields are connected here for the
// life of the page. The value signals go through connectValueChangedSignals instead, because they
// are cut whenever the form is filled.
MUScenePage::MUScenePage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    // An entry's position becomes its item data and is later used as the overflow type, so the
    // order has to match the numbers of the overflow kinds: "Scroll", for instance, is handed over
    // as 2.
    const char *pszOverflow[] = {QT_TRANSLATE_NOOP("MUScenePage", "Visible"), QT_TRANSLATE_NOOP("MUScenePage", "Hidden"),
                                 QT_TRANSLATE_NOOP("MUScenePage", "Scroll"), QT_TRANSLATE_NOOP("MUScenePage", "Auto")};
    for (int n = 0; n < 4; ++n)
        ui.m_pOverflowCombobox->addItem(tr(pszOverflow[n]), n);
    ui.m_pOverflowCombobox->setView(new QListView(ui.m_pOverflowCombobox));
    // The first item added becomes current by itself. Nothing should be chosen until a scene's
    // value is read.
    ui.m_pOverflowCombobox->setCurrentIndex(-1);
    // If no such action is registered, the button stays without one.
    if (ContextAction *pAction = ActionManager::getAction(QLatin1String(Designer::Constants::MU_OPEN_EVENT_ACTIONS)))
        ui.m_pOpenSceneActionsTool->setDefaultAction(pAction->getAction());
    // The default action brings its own text and icon; the button keeps its own.
    ui.retranslateUi(this);
    ui.m_pOpenSceneActionsTool->setIcon(QIcon(QStringLiteral(":/designer/images/open_actions_16.png")));
    connectAddKeyframe(ui.m_pAddWKeyframeToolButton, &QToolButton::clicked, MU::PropWidth);
    connectAddKeyframe(ui.m_pAddHKeyframeToolButton, &QToolButton::clicked, MU::PropHeight);
    connect(ui.m_pWidthSpinbox, &QDoubleSpinBox::editingFinished, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    connect(ui.m_pHeightSpinbox, &QDoubleSpinBox::editingFinished, this,
            &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    connectValueChangedSignals();
    // What an act or a switch has the page take, without a question.
    takeTypedBy(ui.m_pSceneNameLineEdit, [this] { return takeName(false); });
}

// The signals are cut before the child widgets are destroyed, so nothing they send on the way out
// starts an edit.
MUScenePage::~MUScenePage()
{
    disconnectValueChangedSignals();
}

// Begins by disconnecting, so calling it twice doesn't run a command twice per change. The lock
// uses clicked and the overflow list activated, which come from the user alone. The size, unit and
// auto-advance signals also fire when code sets a value, which is why the connections are kept in
// a list that can be dropped.
void MUScenePage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    m_lsConnections
        << connect(ui.m_pSceneNameLineEdit, &QLineEdit::editingFinished, this, &MUScenePage::onNameChanged)
        << connect(ui.m_pWidthSpinbox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   &MUScenePage::onWidthChanged)
        << connect(ui.m_pHeightSpinbox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   &MUScenePage::onHeightChanged)
        << connect(ui.m_pUnitW, &QCheckBox::stateChanged, this, &MUScenePage::onUnitWChanged)
        << connect(ui.m_pUnitH, &QCheckBox::stateChanged, this, &MUScenePage::onUnitHChanged)
        << connect(ui.m_pConstrainCheckbox, &QCheckBox::clicked, this, &MUScenePage::onLockAspectRatioChanged)
        << connect(ui.m_pOverflowCombobox, QOverload<int>::of(&QComboBox::activated), this,
                   &MUScenePage::onOverflowChanged)
        << connect(ui.m_pAutoAdvanceCheckbox, &QCheckBox::toggled, this, &MUScenePage::onAutoAdvanceChanged);
    for (MUOverrideLabel *pLabel : {ui.m_pLabelWidth, ui.m_pLabelHeight, ui.m_pLabelOverflow})
        m_lsConnections << connect(pLabel, &MUOverrideLabel::removeOverride, this, &MUScenePage::removeOverride);
}

// Reads the selected scenes first and touches the widgets afterwards. A value the scenes don't
// share is shown as empty, unspecified or off, depending on the widget.
void MUScenePage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUAgreement<double> width, height;
    MUAgreement<int> unitW, unitH, overflow;
    MUAgreement<bool> autoAdvance, locked;
    MUAgreement<QString> name;
    QVector<MUAgreement<bool>> inherits;
    for (MUScene *pScene : getSelectedScenes()) {
        unitW.add(pScene->getUnitW());
        unitH.add(pScene->getUnitH());
        // 0.5 in percent is added as 50. A scene 50 pixels wide adds 50 as well, so the numbers
        // can agree while the units don't; showSize therefore looks at the units first.
        width.add(pScene->getUnitW() == MU::UnitPercent ? pScene->getSizeW() * 100 : pScene->getSizeW());
        height.add(pScene->getUnitH() == MU::UnitPercent ? pScene->getSizeH() * 100 : pScene->getSizeH());
        overflow.add(pScene->getOverFlowType());
        autoAdvance.add(pScene->getAutoAdvance());
        name.add(pScene->getName());
        locked.add(pScene->isAspectRatioLocked());
        // The order of this list fixes the positions read at the end: 0 is width, 1 height, 2
        // overflow.
        gatherInherits(pScene, pSymbol, {MU::PropWidth, MU::PropHeight, MU::PropOverflow}, inherits);
    }
    // From here to the reconnecting at the end there must be no early return, or the form would
    // stop reacting to the user.
    disconnectValueChangedSignals();
    ui.m_pSceneNameLineEdit->setText(name.agreed() ? name.value : QString());
    // Differing names leave the field empty and disabled: takeName renames one scene, the current
    // one, and couldn't serve a mixed selection.
    ui.m_pSceneNameLineEdit->setEnabled(name.agreed());
    ui.m_pConstrainCheckbox->setChecked(locked.agreed() && locked.value);
    // Decimals and step are set before the value, because a spin box rounds to its current
    // decimals: 33.3 % put into a field still set to whole pixels would become 33.
    auto showSize = [](MUDoubleSpinBox *pSpin, QCheckBox *pUnit, const MUAgreement<int> &unit,
                       const MUAgreement<double> &value) {
        if (unit.agreed()) {
            pSpin->setEnabled(true);
            if (unit.value == MU::UnitPx) {
                setCheckState(pUnit, Qt::Checked);
                pSpin->setDecimals(0);
                pSpin->setSingleStep(1);
            } else if (unit.value == MU::UnitPercent) {
                setCheckState(pUnit, Qt::Unchecked);
                pSpin->setDecimals(1);
                pSpin->setSingleStep(0.1);
            }
            if (value.agreed())
                pSpin->setValue(value.value);
            else
                pSpin->setUnSpecifiedValue();
        } else {
            // With pixels and percent mixed, one typed number would mean different things to
            // different scenes, so the field is disabled until the units are made equal.
            pSpin->setEnabled(false);
            pSpin->setUnSpecifiedValue();
            setCheckState(pUnit, Qt::PartiallyChecked);
        }
    };
    showSize(ui.m_pWidthSpinbox, ui.m_pUnitW, unitW, width);
    showSize(ui.m_pHeightSpinbox, ui.m_pUnitH, unitH, height);
    // Looks the value up by item data. Scenes that disagree, or a value without an entry, give -1,
    // which shows no choice.
    ui.m_pOverflowCombobox->setCurrentIndex(overflow.agreed() ? ui.m_pOverflowCombobox->findData(overflow.value)
                                                              : -1);
    // Scenes that disagree are shown as off, so the first click turns auto-advance on for the
    // whole selection.
    ui.m_pAutoAdvanceCheckbox->setChecked(autoAdvance.agreed() && autoAdvance.value);
    // value() instead of an index: with no scene selected nothing was gathered, and it then
    // returns a default entry instead of reading past the end.
    setOverrideFromFlag(ui.m_pLabelWidth, inherits.value(0));
    setOverrideFromFlag(ui.m_pLabelHeight, inherits.value(1));
    setOverrideFromFlag(ui.m_pLabelOverflow, inherits.value(2));
    connectValueChangedSignals();
}

void MUScenePage::onWidthChanged(double dValue)
{
    sizeChanged(true, dValue);
}

void MUScenePage::onHeightChanged(double dValue)
{
    sizeChanged(false, dValue);
}

// Shared by both size slots. It describes the edit to editProperty through two callbacks: fnValue
// gives the number to store for a scene, fnAction adds the actions for one scene and layout.
// dValue is in the unit shown in the form.
void MUScenePage::sizeChanged(bool bWidth, double dValue)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    const QList<MUScene *> lsScenes = getSelectedScenes();
    if (!pSymbol || lsScenes.isEmpty())
        return;
    const MU::ElementProperty eSide = bWidth ? MU::PropWidth : MU::PropHeight;
    const MU::ElementProperty eOther = bWidth ? MU::PropHeight : MU::PropWidth;
    QCheckBox *pUnitBox = bWidth ? ui.m_pUnitW : ui.m_pUnitH;
    MUSceneManager *pScenes = pSymbol->getSceneManager();
    // Resizing every scene resizes the stage as well.
    const bool bStage = pUnitBox->checkState() == Qt::Checked && pScenes
                        && lsScenes.size() == pScenes->getScenes().size();
    // fnAction holds copies of what it captures and can run many times, so the flag sits behind a
    // shared pointer. The first run adds the stage action and sets it. If the stage isn't to
    // change, the flag starts as true and that part is skipped from the outset.
    auto pStageAdded = std::make_shared<bool>(!bStage);
    auto side = [bWidth](MUElement *pScene) { return bWidth ? pScene->getSizeW() : pScene->getSizeH(); };
    auto other = [bWidth](MUElement *pScene) { return bWidth ? pScene->getSizeH() : pScene->getSizeW(); };
    auto sideUnit = [bWidth](MUElement *pScene) { return bWidth ? pScene->getUnitW() : pScene->getUnitH(); };
    auto otherUnit = [bWidth](MUElement *pScene) { return bWidth ? pScene->getUnitH() : pScene->getUnitW(); };
    // Converts per scene: a typed 50 becomes 0.5 for a scene in percent and stays 50 for one in
    // pixels.
    auto stored = [dValue, sideUnit](MUElement *pScene) {
        return sideUnit(pScene) == MU::UnitPercent ? dValue / 100 : dValue;
    };
    PropertyEdit edit;
    edit.eProperty = eSide;
    edit.strText = bWidth ? tr("Change Width") : tr("Change Height");
    edit.bSceneTargets = true;
    edit.fnValue = [stored](MUElement *pScene, const LayoutKey &) { return QVariant(stored(pScene)); };
    edit.fnAction = [=](MUCommand *pCommand, MUElement *pScene, const LayoutKey &layout,
                        const QMap<int, bool> &mapInherits, bool bKeyframe) {
        if (!*pStageAdded) {
            auto *pAction = new MUCommandAction(bWidth ? MUCommandAction::ChangeStageWidth
                                                       : MUCommandAction::ChangeStageHeight,
                                                pDocument, 2, false);
            // The stage is part of the edit just when the unit box stands on pixels, so dValue is
            // a pixel count here and is cut to a whole number.
            pAction->m_lsParams << new MUCmdParam(pSymbol, false) << new MUCmdParam(int(dValue));
            pCommand->addAction(pAction);
            *pStageAdded = true;
        }
        // The sizes are read before any action is run, so side() and other() below still give the
        // old values the ratio is taken from.
        const double dNew = stored(pScene);
        const bool bLocked = pScene->isAspectRatioLocked();
        // A side of 0 gives no ratio: the other side stays.
        double dOther = other(pScene);
        if (bLocked && side(pScene) != 0) {
            // A locked scene of 400 by 301 set to width 600 gets 301 * 600 / 400 = 451.5, rounded
            // to 452. Rounding applies to pixels alone: a fraction such as 0.75 would become 1.
            dOther = other(pScene) * dNew / side(pScene);
            if (otherUnit(pScene) == MU::UnitPx)
                dOther = std::floor(dOther + 0.5);
        }
        MUElementCommandAction *pAction = geometryAction(pScene);
        pAction->setChangeGeometryProperty(eSide, dNew);
        if (!bKeyframe) {
            // A copy, because the map is handed in as const and a locked scene has a second side
            // to record.
            QMap<int, bool> mapCarried = mapInherits;
            if (bLocked) {
                // The linked side gets a value too, so its inherit flag must be settled with it:
                // cleared when the edit is for the layout's own values, otherwise left as the
                // scene has it.
                MUElementProperty::updateInherit(mapCarried, eOther,
                                                 !isOwnLayoutEdit(layout) && pScene->isInherit(eOther));
                pAction->setChangeGeometryProperty(eOther, dOther);
            }
            // Parameter 3 is the inherit map. It is written after the linked side's flag is in, as
            // a change to mapCarried after this would have no effect on the action.
            pAction->m_lsParams.at(3)->setValue(mapCarried);
        } else if (bLocked) {
            // In a keyframe edit the linked side's value is set as well, but the inherit map stays
            // as geometryAction prepared it.
            pAction->setChangeGeometryProperty(eOther, dOther);
        }
        pCommand->addAction(pAction);
        // The linked side needs a key of its own, or the ratio would hold for one side of the
        // animation only. The current layout is then set back to the one being edited, since size
        // getters called without a layout depend on it.
        if (bKeyframe && bLocked) {
            MUAbstractInspectorPage::addKeyframe(pScene, eOther, pCommand, layout, dOther, true);
            pScene->setCurrentLayoutID(layout);
        }
    };
    editProperty(edit, bWidth ? static_cast<QWidget *>(ui.m_pWidthSpinbox) : ui.m_pHeightSpinbox);
}

void MUScenePage::onUnitWChanged(int nState)
{
    unitChanged(true, nState);
}

void MUScenePage::onUnitHChanged(int nState)
{
    unitChanged(false, nState);
}

// Shared by both unit slots. It hands switchUnit the callbacks to read a scene's unit, its stored
// size and the parent side that percentages refer to, and lets it work out the new value.
void MUScenePage::unitChanged(bool bWidth, int nState)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || getSelectedScenes().isEmpty())
        return;
    UnitSwitch change;
    change.eProperty = bWidth ? MU::PropWidth : MU::PropHeight;
    change.strText = bWidth ? tr("Change Width Unit") : tr("Change Height Unit");
    // A three-state box steps from unchecked through partly checked to checked. Both of the latter
    // count as pixels, so one click on a box showing percent is enough to switch.
    change.nUnit = nState == Qt::Unchecked ? MU::UnitPercent : MU::UnitPx;
    change.bSceneTargets = true;
    change.fnUnit = [bWidth](MUElement *pScene) { return int(bWidth ? pScene->getUnitW() : pScene->getUnitH()); };
    change.fnValue = [bWidth](MUElement *pScene) { return bWidth ? pScene->getSizeW() : pScene->getSizeH(); };
    change.fnReference = [bWidth, pSymbol](MUElement *pScene) {
        // The layout is read when the callback runs, not when it is made, because the scene's
        // current layout can differ from one call to the next.
        const LayoutKey layout = pScene->getCurrentLayoutID();
        return bWidth ? getParentWidth(pScene, pSymbol, layout) : getParentHeight(pScene, pSymbol, layout);
    };
    change.fnAction = [bWidth](MUCommand *pCommand, MUElement *pScene, const LayoutKey &,
                               const QMap<int, bool> &mapInherits, double dValue, int nUnit) {
        MUElementCommandAction *pAction = geometryAction(pScene);
        // Value and unit go into the same action, so they are applied and undone together. Apart,
        // a width of 0.5 could for a moment be taken as half a pixel.
        pAction->setChangeGeometryProperty(bWidth ? MU::PropWidth : MU::PropHeight, dValue);
        pAction->setChangeGeometryProperty(bWidth ? MU::PropUnitW : MU::PropUnitH, nUnit);
        pAction->m_lsParams.at(3)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    switchUnit(change);
}

// Scenes already in the wanted state get no action. With three scenes of which one is locked, the
// box shows unchecked, and a click locks the other two.
void MUScenePage::onLockAspectRatioChanged(bool bChecked)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    auto *pCommand = new MUCommand(pDocument, tr("Change Lock Aspect Ratio"), this, nullptr);
    for (MUScene *pScene : getSelectedScenes()) {
        if (pScene->isAspectRatioLocked() != bChecked)
            pCommand->addAction(sceneAction(Id::ChangeAspectRatioLock, pDocument, pScene, bChecked));
    }
    // The lock stays out of the undo history, yet it is a change to save.
    MUCommand::runOutsideHistory(pCommand);
}

// Writes the chosen overflow to the selected scenes, in the layouts that forEachLayoutOfEdit picks
// under the rule below.
void MUScenePage::onOverflowChanged(int nIndex)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    // The value comes from the item's data, as it does when updateCurrentValue looks an entry up,
    // so the two stay in step.
    const int nValue = ui.m_pOverflowCombobox->itemData(nIndex).toInt();
    auto *pCommand = new MUCommand(pDocument, tr("Change Overflow"), this, nullptr);
    LayoutRule rule;
    rule.nFlagProperty = MU::PropOverflow;
    rule.bBaseAlwaysTakes = true;
    // The callback runs once per scene and layout. The inherit flag worked out for that layout
    // goes into the action's map, with overflow as the one property in it.
    forEachLayoutOfEdit(getTargets(true), rule, [&](MUElement *pScene, const LayoutKey &key, const LayoutOfEdit &layout) {
        pCommand->addAction(overflowAction(pDocument, pScene, nValue, {{MU::PropOverflow, layout.bInherit}}, key));
    });
    processCommand(pCommand);
}

// The signal behind this is toggled, which setChecked sends too; it doesn't run while the form is
// filled because updateCurrentValue has cut the connections. Scenes that already have the value
// get an action as well.
void MUScenePage::onAutoAdvanceChanged(bool bAutoplay)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    auto *pCommand = new MUCommand(pDocument, tr("Change Auto-Advance"), this, nullptr);
    for (MUScene *pScene : getSelectedScenes())
        pCommand->addAction(sceneAction(Id::ChangeSceneAutoAdvance, pDocument, pScene, bAutoplay));
    processCommand(pCommand);
}

// The result can be ignored: when asked to warn, takeName has shown the refusal itself and returns
// an empty text.
void MUScenePage::onNameChanged()
{
    takeName(true);
}

// Renames the current scene from the field. The result is the reason for a refusal and isn't empty
// in one case alone: the name is taken and bAsk is false. With bAsk the user gets a message box
// and the old name comes back. No scene, an unchanged name and a finished rename all return an
// empty text.
QString MUScenePage::takeName(bool bAsk)
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    if (!pScene)
        return QString();
    // Trims the ends and turns inner runs of white space into one blank: "  Intro   two " is taken
    // as "Intro two".
    const QString strName = ui.m_pSceneNameLineEdit->text().simplified();
    // An empty or unchanged name makes no command. The scene's name is written back so that stray
    // blanks don't stay in the field.
    if (strName.isEmpty() || strName == pScene->getName()) {
        ui.m_pSceneNameLineEdit->setText(pScene->getName());
        return QString();
    }
    MUNameRule::Place place;
    place.pScenes = pScenes;
    place.pScene = pScene;
    const QString strTaken = MUNameRule::taken(MUNameRule::Scene, place, strName);
    if (!strTaken.isEmpty()) {
        // Taken by an act or a switch, the field keeps the name for the
        // author.
        if (!bAsk)
            return strTaken;
        // The message box takes the focus from the field, which would send editingFinished again
        // and open a second box for the same name. The signals stay blocked until the old name is
        // back, and then return to the state they had before.
        const bool bBlocked = ui.m_pSceneNameLineEdit->blockSignals(true);
        IMessageBox::warning(this, QStringLiteral("Murel"), strTaken, QMessageBox::Ok, QMessageBox::Ok);
        ui.m_pSceneNameLineEdit->setText(pScene->getName());
        ui.m_pSceneNameLineEdit->blockSignals(bBlocked);
        unmarkRefused(ui.m_pSceneNameLineEdit);
        return QString();
    }
    auto *pCommand = new MUCommand(pDocument, tr("Change Name"), this, nullptr);
    pCommand->addAction(sceneAction(Id::ChangeName, pDocument, pScene, strName));
    processCommand(pCommand);
    return QString();
}

// Works in two ways. Given a command, it adds the keyframes to it and leaves running it to the
// caller; given null, it makes a command of its own and runs it.
void MUScenePage::addKeyframe(const MU::ElementProperty &eProperty, MUCommand *pCommand, QVariant vValue)
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    // Noted before pCommand is filled in, as afterwards the two cases can't be told apart. It also
    // decides at the end whether the command is run here.
    const bool bSupplied = pCommand != nullptr;
    if (!bSupplied)
        pCommand = new MUCommand(pDocument,
                                 QCoreApplication::translate("", "Add Keyframe: %1")
                                     .arg(MUKeyframe::getNameByType(eProperty)),
                                 this, nullptr);
    for (MUScene *pScene : getSelectedScenes())
        MUAbstractInspectorPage::addKeyframe(pScene, eProperty, pCommand, LayoutKey(-1, -1), vValue, bSupplied);
    if (!bSupplied)
        processCommand(pCommand);
}

// One slot for three labels, told apart by sender(). It therefore has to be reached through a
// signal: called directly there is no sender, and it returns without doing anything.
void MUScenePage::removeOverride()
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    if (sender() == ui.m_pLabelOverflow) {
        // Overflow has no bAnimatable set, unlike width and height below, and its action needs no
        // unit.
        OverrideRemoval removal;
        removal.eProperty = MU::PropOverflow;
        removal.bSceneTargets = true;
        removal.fnValue = [](MUElement *pScene) { return QVariant(int(pScene->getOverFlowType())); };
        removal.fnAction = [pDocument](MUCommand *pCommand, MUElement *pScene, const LayoutKey &layout,
                                       const QMap<int, bool> &mapInherits, const QVariant &vValue) {
            pCommand->addAction(overflowAction(pDocument, pScene, vValue.toInt(), mapInherits, layout));
        };
        removePropertyOverride(removal);
        return;
    }
    bool bWidth = true;
    if (sender() == ui.m_pLabelHeight)
        bWidth = false;
    else if (sender() != ui.m_pLabelWidth)
        return;
    // Width and height are marked animatable, and their removal has to bring the unit back along
    // with the size.
    OverrideRemoval removal;
    removal.eProperty = bWidth ? MU::PropWidth : MU::PropHeight;
    removal.bAnimatable = true;
    removal.bSceneTargets = true;
    removal.fnValue = [bWidth](MUElement *pScene) { return QVariant(bWidth ? pScene->getSizeW() : pScene->getSizeH()); };
    removal.fnAction = [this, bWidth, pSymbol](MUCommand *pCommand, MUElement *pScene, const LayoutKey &layout,
                                               const QMap<int, bool> &mapInherits, const QVariant &vValue) {
        // Both units are read before any action is added, so nOwn is what the layout has now and
        // nBase what it goes back to.
        const int nOwn = int(bWidth ? pScene->getUnitW() : pScene->getUnitH());
        const int nBase = int(bWidth ? pScene->getUnitW(kBaseLayout) : pScene->getUnitH(kBaseLayout));
        MUElementCommandAction *pAction = geometryAction(pScene);
        pAction->setChangeGeometryProperty(bWidth ? MU::PropWidth : MU::PropHeight, vValue.toDouble());
        // The unit goes back to the base layout's together with the value. A base width of 0.5 in
        // percent combined with a layout's own pixels would make the scene half a pixel wide.
        pAction->setChangeGeometryProperty(bWidth ? MU::PropUnitW : MU::PropUnitH, nBase);
        pAction->m_lsParams.at(3)->setValue(mapInherits);
        pCommand->addAction(pAction);
        // When the units differ, the keyframes have to follow. A key of 400 made in pixels would
        // otherwise be read as 400 times the parent's side. The parent's size in this layout is
        // passed along for the conversion.
        if (nOwn != nBase) {
            const double dParent = bWidth ? getParentWidth(pScene, pSymbol, layout)
                                          : getParentHeight(pScene, pSymbol, layout);
            changeAnimationUnit(pScene, bWidth ? MU::PropWidth : MU::PropHeight, nBase, dParent, layout, pCommand,
                                false);
            // Sets the current layout again after the keyframe work, so that later reads without a
            // layout see the one being handled.
            pScene->setCurrentLayoutID(layout);
        }
    };
    removePropertyOverride(removal);
}
