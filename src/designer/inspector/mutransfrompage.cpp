#include "inspector/mutransfrompage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mubrowserwarningsman.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MULayoutPage;

namespace {

const QString kDegree = QString(QChar(0x00B0));
const int kAxisLabelWidth = 28;

double modelValue(MUElement *pElement, MU::ElementProperty eProperty)
{
    switch (eProperty) {
    case MU::PropOriginX: return pElement->getOriginRatioX();
    case MU::PropOriginY: return pElement->getOriginRatioY();
    case MU::PropOriginZ: return pElement->getOriginZ();
    case MU::PropTranslateX: return pElement->getTranslateX();
    case MU::PropTranslateY: return pElement->getTranslateY();
    case MU::PropTranslateZ: return pElement->getTranslateZ();
    case MU::PropRotateX: return pElement->getRotationX();
    case MU::PropRotateY: return pElement->getRotationY();
    case MU::PropRotateZ: return pElement->getRotationZ();
    case MU::PropScaleX: return pElement->getScaleX();
    case MU::PropScaleY: return pElement->getScaleY();
    case MU::PropScaleZ: return pElement->getScaleZ();
    case MU::PropSkewX: return pElement->getSkewX();
    case MU::PropSkewY: return pElement->getSkewY();
    default: return 0;
    }
}

} // namespace

void Ui_ElementTransformUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("ElementTransformUI"));
    pForm->resize(696, 414);
    pForm->setStyleSheet(keyframeButtonStyle());
    verticalLayout = new QVBoxLayout(pForm);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Narrow side margins: "Auto-Orient Motion Path" is as wide as the
    // Properties dock as it first opens.
    verticalLayout->setContentsMargins(4, 9, 4, 9);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout->addLayout(verticalLayout_2);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2->addLayout(gridLayout);
    // One value a row, its property's caption beside the first: three
    // values side by side do not fit the Properties dock.
    auto caption = [&](const char *pszName, int nRow) {
        auto *pLabel = new QLabel(pForm);
        pLabel->setObjectName(QLatin1String(pszName));
        gridLayout->addWidget(pLabel, nRow, 0);
        return pLabel;
    };
    auto value = [&](const QString &strName, const char *pszAxis, int nRow, int nMin, int nMax,
                     const QString &strSuffix, MUOverrideLabel *&pLabel, MUSpinBox *&pSpin, QToolButton **ppButton) {
        pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(QStringLiteral("m_p%1%2Label").arg(strName, QLatin1String(pszAxis)));
        pLabel->setFocusPolicy(Qt::NoFocus);
        pLabel->setText(QLatin1String(pszAxis));
        // A letter: the button's usual minimum would widen the page.
        pLabel->setMinimumWidth(kAxisLabelWidth);
        gridLayout->addWidget(pLabel, nRow, 1);
        if (ppButton) {
            *ppButton = createKeyframeButton(
                pForm, QStringLiteral("m_p%1%2AddKeyFrameToolButton").arg(strName, QLatin1String(pszAxis)));
            gridLayout->addWidget(*ppButton, nRow, 2);
        }
        pSpin = new MUSpinBox(pForm);
        pSpin->setObjectName(QStringLiteral("m_p%1%2SpinBox").arg(strName, QLatin1String(pszAxis)));
        pSpin->setMinimumWidth(60);
        pSpin->setKeyboardTracking(false);
        pSpin->setRange(nMin, nMax);
        pSpin->setSuffix(strSuffix);
        gridLayout->addWidget(pSpin, nRow, 3);
    };
    label = caption("label", 0);
    value("Origin", "X", 0, -10000, 10000, "%", m_pOriginXLabel, m_pOriginXSpinBox, &m_pOriginXAddKeyFrameToolButton);
    value("Origin", "Y", 1, -10000, 10000, "%", m_pOriginYLabel, m_pOriginYSpinBox, &m_pOriginYAddKeyFrameToolButton);
    value("Origin", "Z", 2, -10000, 10000, "px", m_pOriginZLabel, m_pOriginZSpinBox, &m_pOriginZAddKeyFrameToolButton);
    m_pOriginXSpinBox->setValue(50);
    m_pOriginYSpinBox->setValue(50);
    label_2 = caption("label_2", 3);
    value("Translate", "X", 3, -10000, 10000, "px", m_pTranslateXLabel, m_pTranslateXSpinBox, nullptr);
    value("Translate", "Y", 4, -10000, 10000, "px", m_pTranslateYLabel, m_pTranslateYSpinBox, nullptr);
    value("Translate", "Z", 5, -10000, 10000, "px", m_pTranslateZLabel, m_pTranslateZSpinBox,
          &m_pTranslateZAddKeyFrameToolButton);
    // X and Y move along the motion path: one key button for the pair.
    m_pMotionPathAddKeyFrameToolButton =
        createKeyframeButton(pForm, QStringLiteral("m_pMotionPathAddKeyFrameToolButton"));
    gridLayout->addWidget(m_pMotionPathAddKeyFrameToolButton, 3, 2, 2, 1, Qt::AlignVCenter);
    label_3 = caption("label_3", 6);
    value("Rotate", "X", 6, -36000, 36000, kDegree, m_pRotateXLabel, m_pRotateXSpinBox, &m_pRotateXAddKeyFrameToolButton);
    value("Rotate", "Y", 7, -36000, 36000, kDegree, m_pRotateYLabel, m_pRotateYSpinBox, &m_pRotateYAddKeyFrameToolButton);
    value("Rotate", "Z", 8, -36000, 36000, kDegree, m_pRotateZLabel, m_pRotateZSpinBox, &m_pRotateZAddKeyFrameToolButton);
    label_4 = caption("label_4", 9);
    value("Scale", "X", 9, -10000, 10000, "%", m_pScaleXLabel, m_pScaleXSpinBox, &m_pScaleXAddKeyFrameToolButton);
    value("Scale", "Y", 10, -10000, 10000, "%", m_pScaleYLabel, m_pScaleYSpinBox, &m_pScaleYAddKeyFrameToolButton);
    value("Scale", "Z", 11, -10000, 10000, "%", m_pScaleZLabel, m_pScaleZSpinBox, &m_pScaleZAddKeyFrameToolButton);
    label_5 = caption("label_5", 12);
    value("Skew", "X", 12, -60, 60, kDegree, m_pSkewXLabel, m_pSkewXSpinBox, &m_pSkewXAddKeyFrameToolButton);
    value("Skew", "Y", 13, -60, 60, kDegree, m_pSkewYLabel, m_pSkewYSpinBox, &m_pSkewYAddKeyFrameToolButton);
    gridLayout->setColumnStretch(4, 1);
    m_pAutoOrientCheckBox = new QCheckBox(pForm);
    m_pAutoOrientCheckBox->setObjectName(QStringLiteral("m_pAutoOrientCheckBox"));
    m_pAutoOrientCheckBox->setFocusPolicy(Qt::StrongFocus);
    m_pAutoOrientCheckBox->setAutoExclusive(false);
    gridLayout->addWidget(m_pAutoOrientCheckBox, 14, 0, 1, 5);
    QWidget *order[] = {m_pOriginXSpinBox, m_pOriginYSpinBox, m_pOriginZSpinBox, m_pTranslateXSpinBox,
                        m_pTranslateYSpinBox, m_pTranslateZSpinBox, m_pRotateXSpinBox, m_pRotateYSpinBox,
                        m_pRotateZSpinBox, m_pScaleXSpinBox, m_pScaleYSpinBox, m_pScaleZSpinBox, m_pSkewXSpinBox,
                        m_pSkewYSpinBox};
    for (size_t n = 1; n < sizeof(order) / sizeof(order[0]); ++n)
        QWidget::setTabOrder(order[n - 1], order[n]);
    retranslateUi(pForm);
}

void Ui_ElementTransformUI::retranslateUi(QWidget *)
{
    auto tr = [](const char *psz) { return QCoreApplication::translate("ElementTransformUI", psz); };
    label->setText(tr("Origin"));
    label_2->setText(tr("Translate"));
    label_3->setText(tr("Rotate"));
    label_4->setText(tr("Scale"));
    label_5->setText(tr("Skew"));
    m_pAutoOrientCheckBox->setText(tr("Auto-Orient Motion Path"));
    m_pOriginXSpinBox->setToolTip(tr("Origin X"));
    m_pOriginYSpinBox->setToolTip(tr("Origin Y"));
    m_pOriginZSpinBox->setToolTip(tr("Origin Z"));
    m_pTranslateXSpinBox->setToolTip(tr("Translate X"));
    m_pTranslateYSpinBox->setToolTip(tr("Translate Y"));
    m_pTranslateZSpinBox->setToolTip(tr("Translate Z"));
    m_pRotateXSpinBox->setToolTip(tr("Rotate X"));
    m_pRotateYSpinBox->setToolTip(tr("Rotate Y"));
    m_pRotateZSpinBox->setToolTip(tr("Rotate Z"));
    m_pScaleXSpinBox->setToolTip(tr("Scale X"));
    m_pScaleYSpinBox->setToolTip(tr("Scale Y"));
    m_pScaleZSpinBox->setToolTip(tr("Scale Z"));
    m_pSkewXSpinBox->setToolTip(tr("Skew X"));
    m_pSkewYSpinBox->setToolTip(tr("Skew Y"));
    m_pMotionPathAddKeyFrameToolButton->setToolTip(tr("Add Location Keyframe"));
}

MUTransfromPage::MUTransfromPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    connectValueChangedSignals();
    for (const Row &row : rows()) {
        if (!row.pButton)
            continue;
        connectAddKeyframe(row.pButton, &QToolButton::clicked, row.eProperty);
    }
    connectAddKeyframe(ui.m_pMotionPathAddKeyFrameToolButton, &QToolButton::clicked, MU::PropLocation);
}

MUTransfromPage::~MUTransfromPage()
{
    disconnectValueChangedSignals();
}

// In the refresh's reading order.
QVector<MUTransfromPage::Row> MUTransfromPage::rows() const
{
    return {
        {ui.m_pTranslateXSpinBox, ui.m_pTranslateXLabel, nullptr, MU::PropTranslateX, 1},
        {ui.m_pTranslateYSpinBox, ui.m_pTranslateYLabel, nullptr, MU::PropTranslateY, 1},
        {ui.m_pTranslateZSpinBox, ui.m_pTranslateZLabel, ui.m_pTranslateZAddKeyFrameToolButton, MU::PropTranslateZ, 1},
        {ui.m_pScaleXSpinBox, ui.m_pScaleXLabel, ui.m_pScaleXAddKeyFrameToolButton, MU::PropScaleX, 100},
        {ui.m_pScaleYSpinBox, ui.m_pScaleYLabel, ui.m_pScaleYAddKeyFrameToolButton, MU::PropScaleY, 100},
        {ui.m_pScaleZSpinBox, ui.m_pScaleZLabel, ui.m_pScaleZAddKeyFrameToolButton, MU::PropScaleZ, 100},
        {ui.m_pSkewXSpinBox, ui.m_pSkewXLabel, ui.m_pSkewXAddKeyFrameToolButton, MU::PropSkewX, 1},
        {ui.m_pSkewYSpinBox, ui.m_pSkewYLabel, ui.m_pSkewYAddKeyFrameToolButton, MU::PropSkewY, 1},
        {ui.m_pOriginXSpinBox, ui.m_pOriginXLabel, ui.m_pOriginXAddKeyFrameToolButton, MU::PropOriginX, 100},
        {ui.m_pOriginYSpinBox, ui.m_pOriginYLabel, ui.m_pOriginYAddKeyFrameToolButton, MU::PropOriginY, 100},
        {ui.m_pOriginZSpinBox, ui.m_pOriginZLabel, ui.m_pOriginZAddKeyFrameToolButton, MU::PropOriginZ, 1},
        {ui.m_pRotateXSpinBox, ui.m_pRotateXLabel, ui.m_pRotateXAddKeyFrameToolButton, MU::PropRotateX, 1},
        {ui.m_pRotateYSpinBox, ui.m_pRotateYLabel, ui.m_pRotateYAddKeyFrameToolButton, MU::PropRotateY, 1},
        {ui.m_pRotateZSpinBox, ui.m_pRotateZLabel, ui.m_pRotateZAddKeyFrameToolButton, MU::PropRotateZ, 1},
    };
}

void MUTransfromPage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    for (const Row &row : rows()) {
        MUSpinBox *pSpin = row.pSpin;
        const MU::ElementProperty eProperty = row.eProperty;
        const double dScale = row.dScale;
        m_lsConnections << connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                   [this, pSpin, eProperty, dScale](int nValue) {
                                       valueChanged(pSpin, eProperty, nValue / dScale);
                                   })
                        << connect(pSpin, &QSpinBox::editingFinished, this,
                                   &MUAbstractInspectorPage::onResetWidgetCmdSrc)
                        << connect(row.pLabel, &MUOverrideLabel::removeOverride, this,
                                   &MUTransfromPage::removeOverride);
    }
    m_lsConnections << connect(ui.m_pAutoOrientCheckBox, &QCheckBox::toggled, this,
                               &MUTransfromPage::autoOrientMotionPathChecked);
}

void MUTransfromPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUTimeline *pTimeline = getCurrentTimeline();
    if (!m_pPageInfo || !pTimeline || !pSymbol)
        return;
    const LayoutKey motionLayout = pSymbol->getCurrentLayoutId(true);
    const QVector<Row> lsRows = rows();
    QVector<MUAgreement<int>> shown(lsRows.size());
    QVector<MUAgreement<bool>> inherits;
    QVector<int> lsIds;
    for (const Row &row : lsRows)
        lsIds << row.eProperty;
    MUAgreement<bool> usesPath;
    MUAgreement<bool> autoOrient;
    QList<MUWarningInfo *> lsWarnings;
    MUBrowserWarningsMan *pWarnings = MUBrowserWarningsMan::getInstance();
    for (MUElement *pElement : getSelectedElements()) {
        for (int n = 0; n < lsRows.size(); ++n) {
            const double dValue = modelValue(pElement, lsRows.at(n).eProperty);
            shown[n].add(static_cast<int>(roundHalfUp(dValue * lsRows.at(n).dScale)));
            if (pWarnings)
                pWarnings->getWarningInfo(lsWarnings, lsRows.at(n).eProperty, dValue);
        }
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, motionLayout);
        usesPath.add(pAnimation && pAnimation->isUsingMotionPath());
        autoOrient.add(pAnimation && pAnimation->isAutoOrient());
        gatherInherits(pElement, pSymbol, lsIds, inherits);
    }
    disconnectValueChangedSignals();
    for (int n = 0; n < lsRows.size(); ++n) {
        if (shown.at(n).agreed())
            lsRows.at(n).pSpin->setValue(shown.at(n).value);
        else
            lsRows.at(n).pSpin->setUnSpecifiedValue();
        setOverrideFromFlag(lsRows.at(n).pLabel, n < inherits.size() ? inherits.at(n) : MUAgreement<bool>());
    }
    const bool bAllOnPath = usesPath.agreed() && usesPath.value;
    ui.m_pAutoOrientCheckBox->setEnabled(bAllOnPath);
    // Disabled too, the box shows the selection's flag, not the last one shown.
    ui.m_pAutoOrientCheckBox->setChecked(autoOrient.agreed() && autoOrient.value);
    displayWarnings(lsWarnings);
    connectValueChangedSignals();
}

void MUTransfromPage::valueChanged(QWidget *pSource, MU::ElementProperty eProperty, double dValue)
{
    const bool bLocation = eProperty == MU::PropTranslateX || eProperty == MU::PropTranslateY;
    PropertyEdit edit;
    // Translation animates as the element's location on its motion path.
    edit.eProperty = bLocation ? MU::PropLocation : eProperty;
    edit.nStaticProperty = eProperty;
    edit.strText = QCoreApplication::translate("MUTransfromPage", "Change %1").arg(MUKeyframe::getNameByType(eProperty));
    edit.fnValue = [eProperty, dValue](MUElement *pElement, const LayoutKey &) {
        if (eProperty == MU::PropTranslateX)
            return QVariant(QPointF(dValue, pElement->getTranslateY()));
        if (eProperty == MU::PropTranslateY)
            return QVariant(QPointF(pElement->getTranslateX(), dValue));
        return QVariant(dValue);
    };
    edit.fnAction = [this, eProperty, dValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                                              const QMap<int, bool> &mapInherits, bool bKeyframe) {
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, getDocument(), 1, false);
        pAction->prepareChangeGeometryParams(pElement);
        pAction->setChangeGeometryProperty(eProperty, dValue);
        Q_UNUSED(bKeyframe)
        pAction->m_lsParams.at(3)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    editProperty(edit, pSource);
}

void MUTransfromPage::autoOrientMotionPathChecked(bool bAutoOrient)
{
    MUDocument *pDocument = getDocument();
    MUTimeline *pTimeline = getCurrentTimeline();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!m_pPageInfo || !pTimeline || !pSymbol || !pSymbol->getBreakpointManager())
        return;
    auto *pCommand = new MUCommand(pDocument, QStringLiteral("Change Auto-Orient"), nullptr, nullptr);
    const QVector<QPair<int, int>> lsLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
    for (MUElement *pElement : getSelectedElements()) {
        for (const QPair<int, int> &key : lsLayouts) {
            MUAnimation *pAnimation = pTimeline->getAnimation(pElement, key);
            if (!pAnimation || !pAnimation->isUsingMotionPath() || pAnimation->isAutoOrient() == bAutoOrient)
                continue;
            auto *pAction = new MUCommandAction(MUCommandAction::ChangeAutoOrient, pDocument, 2, false);
            pAction->m_lsParams << new MUCmdParam(pAnimation, false) << new MUCmdParam(bAutoOrient);
            pCommand->addAction(pAction);
        }
    }
    processCommand(pCommand);
}

void MUTransfromPage::removeOverride()
{
    const Row *pRow = nullptr;
    const QVector<Row> lsRows = rows();
    for (const Row &row : lsRows) {
        if (sender() == row.pLabel)
            pRow = &row;
    }
    if (!pRow || !m_pPageInfo || !getCurrentTimeline())
        return;
    const MU::ElementProperty eProperty = pRow->eProperty;
    const bool bLocation = eProperty == MU::PropTranslateX || eProperty == MU::PropTranslateY;
    MUDocument *pDocument = getDocument();
    removeOverrideInLayouts(getSelectedElements(), eProperty, [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 1, false);
        pAction->prepareChangeGeometryParams(pElement);
        const bool bAnimated =
            hasKeyframe(pElement, eProperty, key) || (bLocation && hasKeyframe(pElement, MU::PropLocation, key));
        if (!bAnimated) {
            pElement->setCurrentLayoutID(kBaseLayout);
            pAction->setChangeGeometryProperty(eProperty, modelValue(pElement, eProperty));
            pElement->setCurrentLayoutID(key);
        }
        QMap<int, bool> mapInherits;
        mapInherits.insert(eProperty, true);
        pAction->m_lsParams.at(3)->setValue(mapInherits);
        pCommand->addAction(pAction);
    });
}
