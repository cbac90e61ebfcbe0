#include "inspector/musceneperspectivepage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/animation/mukeyframe.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QToolButton>

using namespace MULayoutPage;

namespace {

double perspectiveOf(MUElement *pElement, int nProperty, const LayoutKey &layout = LayoutKey(-1, -1))
{
    auto *pScene = qobject_cast<MUScene *>(pElement);
    if (!pScene)
        return 0;
    const bool bCurrent = layout == LayoutKey(-1, -1);
    switch (nProperty) {
    case MU::PropPerspectiveOriginX:
        return bCurrent ? pScene->getPerspectiveX() : pScene->getPerspectiveX(layout);
    case MU::PropPerspectiveOriginY:
        return bCurrent ? pScene->getPerspectiveY() : pScene->getPerspectiveY(layout);
    default:
        return bCurrent ? pScene->getPerspectiveZ() : pScene->getPerspectiveZ(layout);
    }
}

// The perspective action for a layout; with a property it also sets its value.
MUElementCommandAction *perspectiveAction(MUDocument *pDocument, MUElement *pScene, const QMap<int, bool> &mapInherits,
                                          const LayoutKey &layout, int nProperty, double dValue)
{
    auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangePerspectiveOrigin, pDocument, 6, false);
    // The perspective action reads its target as a scene.
    pAction->m_lsParams << new MUCmdParam(qobject_cast<MUScene *>(pScene), false) << new MUCmdParam(mapInherits)
                        << new MUCmdParam(layout.first) << new MUCmdParam(layout.second);
    if (nProperty >= 0)
        pAction->m_lsParams << new MUCmdParam(nProperty) << new MUCmdParam(dValue);
    return pAction;
}

} // namespace

void Ui_ScenePerspectiveUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("ScenePerspectiveUI"));
    pForm->resize(566, 51);
    pForm->setStyleSheet(keyframeButtonStyle());
    auto *pGrid = new QGridLayout(pForm);
    pGrid->setContentsMargins(0, 0, 0, 0);
    // One axis a row: three side by side do not fit the Properties dock.
    auto makeRow = [&](const char *pszAxis, const char *pszText, int nRow, MUOverrideLabel *&pLabel,
                          QToolButton *&pButton, MUSpinBox *&pSpin) {
        pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(QStringLiteral("m_pOrigin%1Label").arg(QLatin1String(pszAxis)));
        pLabel->setText(QCoreApplication::translate("ScenePerspectiveUI", pszText));
        pLabel->setFocusPolicy(Qt::NoFocus);
        pButton =
            createKeyframeButton(pForm, QStringLiteral("m_pOrigin%1AddKeyFrameToolButton").arg(QLatin1String(pszAxis)));
        pSpin = new MUSpinBox(pForm);
        pSpin->setObjectName(QStringLiteral("m_pOrigin%1SpinBox").arg(QLatin1String(pszAxis)));
        pSpin->setMinimumWidth(60);
        pSpin->setKeyboardTracking(false);
        pGrid->addWidget(pLabel, nRow, 0);
        pGrid->addWidget(pButton, nRow, 1);
        pGrid->addWidget(pSpin, nRow, 2);
    };
    makeRow("X", QT_TRANSLATE_NOOP("ScenePerspectiveUI", "X"), 0, m_pOriginXLabel, m_pOriginXAddKeyFrameToolButton,
            m_pOriginXSpinBox);
    makeRow("Y", QT_TRANSLATE_NOOP("ScenePerspectiveUI", "Y"), 1, m_pOriginYLabel, m_pOriginYAddKeyFrameToolButton,
            m_pOriginYSpinBox);
    makeRow("Z", QT_TRANSLATE_NOOP("ScenePerspectiveUI", "Z"), 2, m_pOriginZLabel, m_pOriginZAddKeyFrameToolButton,
            m_pOriginZSpinBox);
    pGrid->setColumnStretch(3, 1);
    for (MUSpinBox *pSpin : {m_pOriginXSpinBox, m_pOriginYSpinBox}) {
        pSpin->setSuffix(QStringLiteral("%"));
        pSpin->setRange(-10000, 10000);
        pSpin->setValue(50);
    }
    m_pOriginZSpinBox->setSuffix(QStringLiteral("px"));
    m_pOriginZSpinBox->setRange(1, 10000);
    m_pOriginZSpinBox->setValue(1200);
    QWidget::setTabOrder(m_pOriginXSpinBox, m_pOriginYSpinBox);
    QWidget::setTabOrder(m_pOriginYSpinBox, m_pOriginZSpinBox);
}

MUScenePerspectivePage::MUScenePerspectivePage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    connectAddKeyframe(ui.m_pOriginXAddKeyFrameToolButton, &QToolButton::clicked, MU::PropPerspectiveOriginX);
    connectAddKeyframe(ui.m_pOriginYAddKeyFrameToolButton, &QToolButton::clicked, MU::PropPerspectiveOriginY);
    connectAddKeyframe(ui.m_pOriginZAddKeyFrameToolButton, &QToolButton::clicked, MU::PropPerspectiveOriginZ);
    for (MUSpinBox *pSpin : {ui.m_pOriginXSpinBox, ui.m_pOriginYSpinBox, ui.m_pOriginZSpinBox})
        connect(pSpin, &QSpinBox::editingFinished, this, &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    connectValueChangedSignals();
}

MUScenePerspectivePage::~MUScenePerspectivePage()
{
    disconnectValueChangedSignals();
}

void MUScenePerspectivePage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    m_lsConnections << connect(ui.m_pOriginXSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUScenePerspectivePage::originXChanged)
                    << connect(ui.m_pOriginYSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUScenePerspectivePage::originYChanged)
                    << connect(ui.m_pOriginZSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                               &MUScenePerspectivePage::originZChanged);
    for (MUOverrideLabel *pLabel : {ui.m_pOriginXLabel, ui.m_pOriginYLabel, ui.m_pOriginZLabel})
        m_lsConnections << connect(pLabel, &MUOverrideLabel::removeOverride, this,
                                   &MUScenePerspectivePage::removeOverride);
}

void MUScenePerspectivePage::updateCurrentValue()
{
    if (!m_pPageInfo || !getCurrentTimeline())
        return;
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUAgreement<int> x, y, z;
    QVector<MUAgreement<bool>> inherits;
    for (MUScene *pScene : getSelectedScenes()) {
        x.add(int(roundHalfUp(pScene->getPerspectiveX() * 100)));
        y.add(int(roundHalfUp(pScene->getPerspectiveY() * 100)));
        z.add(int(roundHalfUp(pScene->getPerspectiveZ())));
        gatherInherits(pScene, pSymbol, {94, 95, 96}, inherits);
    }
    disconnectValueChangedSignals();
    auto show = [](MUSpinBox *pSpin, const MUAgreement<int> &value) {
        if (value.agreed())
            pSpin->setValue(value.value);
        else
            pSpin->setUnSpecifiedValue();
    };
    show(ui.m_pOriginXSpinBox, x);
    show(ui.m_pOriginYSpinBox, y);
    show(ui.m_pOriginZSpinBox, z);
    setOverrideFromFlag(ui.m_pOriginXLabel, inherits.value(0));
    setOverrideFromFlag(ui.m_pOriginYLabel, inherits.value(1));
    setOverrideFromFlag(ui.m_pOriginZLabel, inherits.value(2));
    connectValueChangedSignals();
}

void MUScenePerspectivePage::originXChanged(int nValue)
{
    valueChanged(ui.m_pOriginXSpinBox, MU::PropPerspectiveOriginX, nValue / 100.0);
}

void MUScenePerspectivePage::originYChanged(int nValue)
{
    valueChanged(ui.m_pOriginYSpinBox, MU::PropPerspectiveOriginY, nValue / 100.0);
}

void MUScenePerspectivePage::originZChanged(int nValue)
{
    valueChanged(ui.m_pOriginZSpinBox, MU::PropPerspectiveOriginZ, nValue);
}

void MUScenePerspectivePage::valueChanged(QWidget *pSource, MU::ElementProperty eProperty, double dValue)
{
    MUDocument *pDocument = getDocument();
    PropertyEdit edit;
    edit.eProperty = eProperty;
    edit.strText = QCoreApplication::translate("MUScenePerspectivePage", "Change %1")
                       .arg(MUKeyframe::getNameByType(eProperty));
    edit.bSceneTargets = true;
    edit.fnValue = [dValue](MUElement *, const LayoutKey &) { return QVariant(dValue); };
    edit.fnAction = [pDocument, eProperty, dValue](MUCommand *pCommand, MUElement *pScene, const LayoutKey &layout,
                                                   const QMap<int, bool> &mapInherits, bool) {
        pCommand->addAction(perspectiveAction(pDocument, pScene, mapInherits, layout, eProperty, dValue));
    };
    editProperty(edit, pSource);
}

void MUScenePerspectivePage::removeOverride()
{
    int nProperty = -1;
    if (sender() == ui.m_pOriginXLabel)
        nProperty = MU::PropPerspectiveOriginX;
    else if (sender() == ui.m_pOriginYLabel)
        nProperty = MU::PropPerspectiveOriginY;
    else if (sender() == ui.m_pOriginZLabel)
        nProperty = MU::PropPerspectiveOriginZ;
    MUDocument *pDocument = getDocument();
    if (nProperty < 0 || !pDocument)
        return;
    OverrideRemoval removal;
    removal.eProperty = MU::ElementProperty(nProperty);
    removal.bSceneTargets = true;
    removal.fnValue = [nProperty](MUElement *pScene) { return QVariant(perspectiveOf(pScene, nProperty)); };
    removal.fnAction = [this, pDocument, nProperty](MUCommand *pCommand, MUElement *pScene, const LayoutKey &layout,
                                                    const QMap<int, bool> &mapInherits, const QVariant &vValue) {
        // A keyed layout keeps its value: only the override goes.
        const bool bKeyed = hasKeyframe(pScene, MU::ElementProperty(nProperty), layout);
        pCommand->addAction(perspectiveAction(pDocument, pScene, mapInherits, layout, bKeyed ? -1 : nProperty,
                                              vValue.toDouble()));
    };
    removePropertyOverride(removal);
}
