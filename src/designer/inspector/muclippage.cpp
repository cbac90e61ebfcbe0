#include "inspector/muclippage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mubrowserwarningsman.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/muclip.h"
#include "model/elements/muelement.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace MULayoutPage;

namespace {

constexpr int kFirstLength = MU::PropClipRectTop;
constexpr int kClipParamStyle = 1;
constexpr int kClipParamInherits = 16;
// Value and unit parameters of the clip action per length (63 to 69).
constexpr int kValueParam[7] = {2, 3, 4, 5, 10, 11, 14};
constexpr int kUnitParam[7] = {6, 7, 8, 9, 12, 13, 15};

bool isLength(int nProperty)
{
    return nProperty >= MU::PropClipRectTop && nProperty <= MU::PropClipCircleRadius;
}

// The lengths a style draws with.
QVector<int> lengthsOf(int nStyle)
{
    switch (nStyle) {
    case MUClip::ClipRectangle:
        return {63, 64, 65, 66};
    case MUClip::ClipOval:
        return {67, 68};
    case MUClip::ClipCircle:
        return {69};
    default:
        return {};
    }
}

MUElementCommandAction *clipAction(MUElement *pElement)
{
    return preparedAction(pElement, MUElementCommandAction::ChangeClip, 19,
                          &MUElementCommandAction::prepareChangeClipParams);
}

} // namespace

void Ui_ClipPageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("ClipPageUI"));
    pForm->resize(488, 340);
    pForm->setWindowTitle(QCoreApplication::translate("ClipPageUI", "Form"));
    pForm->setStyleSheet(keyframeButtonStyle() + unitCheckBoxStyle());
    auto *pLayout = new QVBoxLayout(pForm);
    auto *pStyleRow = new QHBoxLayout();
    m_pLabelClippingStyle = new MUOverrideLabel(pForm);
    m_pLabelClippingStyle->setObjectName(QStringLiteral("m_pLabelClippingStyle"));
    m_pCbClippingStyle = new MUComboBox(pForm);
    m_pCbClippingStyle->setObjectName(QStringLiteral("m_pCbClippingStyle"));
    m_pCbClippingStyle->setMinimumWidth(78);
    for (int n = 0; n < 4; ++n)
        m_pCbClippingStyle->addItem(QString());
    pStyleRow->addWidget(m_pLabelClippingStyle);
    pStyleRow->addWidget(m_pCbClippingStyle);
    pStyleRow->addStretch(1);
    pLayout->addLayout(pStyleRow);
    const char *pszNames[7] = {"RcTop", "RcRight", "RcBottom", "RcLeft", "ElVertex", "ElCoVertex", "CircleRadius"};
    const char *pszSpins[7] = {"m_pSpinRcTop", "m_pSpinRcRight", "m_pSpinRcBottom", "m_pSpinRcLeft",
                               "m_pSpinElVertex", "m_pSpinElCoVertex", "m_pSpinCirlceRadius"};
    const char *pszUnits[7] = {"m_pCbRcUnitTop", "m_pCbRcUnitRight", "m_pCbRcUnitBottom", "m_pCbRcUnitLeft",
                               "m_pCbElUnitVertex", "m_pCbElUnitCoVertex", "m_pCbCircleUnitRadius"};
    auto makeContainer = [&](const char *pszName) {
        auto *pWidget = new QWidget(pForm);
        pWidget->setObjectName(QLatin1String(pszName));
        auto *pGrid = new QGridLayout(pWidget);
        pGrid->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(pWidget);
        return pWidget;
    };
    m_pRectContainer = makeContainer("m_pRectContainer");
    m_pEllipseContainer = makeContainer("m_pEllipseContainer");
    m_pCircleContainer = makeContainer("m_pCircleContainer");
    for (int n = 0; n < 7; ++n) {
        QWidget *pContainer = n < 4 ? m_pRectContainer : n < 6 ? m_pEllipseContainer : m_pCircleContainer;
        auto *pGrid = static_cast<QGridLayout *>(pContainer->layout());
        const int nPlace = n < 4 ? n : n - 4;
        const int nRow = n < 4 ? nPlace / 2 : 0;
        const int nColumn = nPlace % 2 ? 5 : 0;
        LengthRow &row = rows[n];
        row.pLabel = new MUOverrideLabel(pContainer);
        row.pLabel->setObjectName(QStringLiteral("m_pLabel%1").arg(QLatin1String(pszNames[n])));
        row.pAddKeyframe =
            createKeyframeButton(pContainer, QStringLiteral("m_pAddKeyframe%1").arg(QLatin1String(pszNames[n])));
        row.pSpin = new MUDoubleSpinBox(pContainer);
        row.pSpin->setObjectName(QLatin1String(pszSpins[n]));
        row.pSpin->setDecimals(0);
        row.pSpin->setRange(0, 10000);
        row.pSpin->setKeyboardTracking(false);
        row.pSpin->setMinimumWidth(60);
        row.pUnit = new QCheckBox(pContainer);
        row.pUnit->setObjectName(QLatin1String(pszUnits[n]));
        row.pUnit->setTristate(true);
        row.pUnit->setFocusPolicy(Qt::NoFocus);
        pGrid->addWidget(row.pLabel, nRow, nColumn);
        pGrid->addWidget(row.pAddKeyframe, nRow, nColumn + 1);
        pGrid->addWidget(row.pSpin, nRow, nColumn + 2);
        pGrid->addWidget(row.pUnit, nRow, nColumn + 3);
        if (nColumn == 0)
            pGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), nRow, 4);
    }
    pLayout->addStretch(1);
    retranslateUi(pForm);
}

void Ui_ClipPageUI::retranslateUi(QWidget *)
{
    m_pLabelClippingStyle->setText(QCoreApplication::translate("ClipPageUI", "Style"));
    const char *pszStyles[4] = {QT_TRANSLATE_NOOP("ClipPageUI", "None"), QT_TRANSLATE_NOOP("ClipPageUI", "Rectangle"),
                                QT_TRANSLATE_NOOP("ClipPageUI", "Circle"), QT_TRANSLATE_NOOP("ClipPageUI", "Oval")};
    for (int n = 0; n < 4; ++n)
        m_pCbClippingStyle->setItemText(n, QCoreApplication::translate("ClipPageUI", pszStyles[n]));
    const char *pszLabels[7] = {QT_TRANSLATE_NOOP("ClipPageUI", "Top"),      QT_TRANSLATE_NOOP("ClipPageUI", "Right"),
                                QT_TRANSLATE_NOOP("ClipPageUI", "Bottom"),   QT_TRANSLATE_NOOP("ClipPageUI", "Left"),
                                QT_TRANSLATE_NOOP("ClipPageUI", "X Radius"), QT_TRANSLATE_NOOP("ClipPageUI", "Y Radius"),
                                QT_TRANSLATE_NOOP("ClipPageUI", "Radius")};
    for (int n = 0; n < 7; ++n)
        rows[n].pLabel->setText(QCoreApplication::translate("ClipPageUI", pszLabels[n]));
}

MUClipPage::MUClipPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    ui.m_pCbClippingStyle->setView(new QListView(ui.m_pCbClippingStyle));
    for (int n = 0; n < 7; ++n) {
        const auto eProperty = MU::ElementProperty(kFirstLength + n);
        connectAddKeyframe(ui.rows[n].pAddKeyframe, &QToolButton::clicked, eProperty);
        connect(ui.rows[n].pSpin, &QDoubleSpinBox::editingFinished, this,
                &MUAbstractInspectorPage::onResetWidgetCmdSrc);
    }
    connectValueChangedSignals();
}

MUClipPage::~MUClipPage()
{
    disconnectValueChangedSignals();
}

void MUClipPage::connectValueChangedSignals()
{
    disconnectValueChangedSignals();
    m_lsConnections << connect(ui.m_pCbClippingStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &MUClipPage::onClippingStyleChanged)
                    << connect(ui.m_pLabelClippingStyle, &MUOverrideLabel::removeOverride, this,
                               &MUClipPage::removeOverride);
    for (int n = 0; n < 7; ++n) {
        const int nProperty = kFirstLength + n;
        m_lsConnections << connect(ui.rows[n].pSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                                   [this, nProperty](double dValue) { changeClip(dValue, nProperty); })
                        << connect(ui.rows[n].pUnit, &QCheckBox::stateChanged, this,
                                   [this, nProperty](int nState) { changeUnit(nProperty, nState); })
                        << connect(ui.rows[n].pLabel, &MUOverrideLabel::removeOverride, this,
                                   &MUClipPage::removeOverride);
    }
}

int MUClipPage::getUnit(MUElement *pElement, int nProperty, const LayoutKey &layout)
{
    MUClip *pClip = pElement ? pElement->getClip(layout) : nullptr;
    if (!pClip || !isLength(nProperty))
        return 0;
    switch (nProperty) {
    case MU::PropClipRectTop:
        return pClip->getUnitRectTop();
    case MU::PropClipRectRight:
        return pClip->getUnitRectRight();
    case MU::PropClipRectBottom:
        return pClip->getUnitRectBottom();
    case MU::PropClipRectLeft:
        return pClip->getUnitRectLeft();
    case MU::PropClipOvalVertex:
        return pClip->getUnitOvalVertex();
    case MU::PropClipOvalCoVertex:
        return pClip->getUnitOvalCoVertex();
    default:
        return pClip->getUnitCircleRadius();
    }
}

double MUClipPage::getValue(MUElement *pElement, int nProperty, const LayoutKey &layout)
{
    MUClip *pClip = pElement ? pElement->getClip(layout) : nullptr;
    if (!pClip || !isLength(nProperty))
        return 0;
    switch (nProperty) {
    case MU::PropClipRectTop:
        return pClip->getRectTop();
    case MU::PropClipRectRight:
        return pClip->getRectRight();
    case MU::PropClipRectBottom:
        return pClip->getRectBottom();
    case MU::PropClipRectLeft:
        return pClip->getRectLeft();
    case MU::PropClipOvalVertex:
        return pClip->getOvalVertex();
    case MU::PropClipOvalCoVertex:
        return pClip->getOvalCoVertex();
    default:
        return pClip->getCircleRadius();
    }
}

double MUClipPage::getComputedSize(MUElement *pElement, int nProperty, const LayoutKey &layout)
{
    if (!pElement)
        return 0;
    switch (nProperty) {
    case MU::PropClipRectTop:
    case MU::PropClipRectBottom:
    case MU::PropClipOvalCoVertex:
        return pElement->getComputedH(layout);
    case MU::PropClipRectRight:
    case MU::PropClipRectLeft:
    case MU::PropClipOvalVertex:
        return pElement->getComputedW(layout);
    case MU::PropClipCircleRadius: {
        const double dW = pElement->getComputedW(layout);
        const double dH = pElement->getComputedH(layout);
        return std::sqrt(2 * (dW * dW + dH * dH)) / 2;
    }
    default:
        return 0;
    }
}

void MUClipPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    const QList<MUElement *> lsElements = getSelectedElements();
    if (!pDocument || lsElements.isEmpty())
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUAgreement<int> style;
    MUAgreement<double> values[7];
    MUAgreement<int> units[7];
    QVector<MUAgreement<bool>> inherits;
    QList<MUWarningInfo *> lsWarnings;
    MUBrowserWarningsMan *pWarnings = MUBrowserWarningsMan::getInstance();
    for (MUElement *pElement : lsElements) {
        const LayoutKey layout = pElement->getCurrentLayoutID();
        MUClip *pClip = pElement->getClip();
        if (!pClip)
            continue;
        style.add(pClip->getStyle());
        for (int n = 0; n < 7; ++n) {
            const int nUnit = getUnit(pElement, kFirstLength + n, layout);
            const double dValue = getValue(pElement, kFirstLength + n, layout);
            values[n].add(nUnit == MU::UnitPercent ? dValue * 100 : dValue);
            units[n].add(nUnit);
        }
        gatherInherits(pElement, pSymbol, {62, 63, 64, 65, 66, 67, 68, 69}, inherits);
        if (pWarnings)
            pWarnings->getWarningInfo(lsWarnings, MU::PropClipStyle, int(pClip->getStyle()));
    }
    disconnectValueChangedSignals();
    setOverrideFromFlag(ui.m_pLabelClippingStyle, inherits.value(0));
    const int nStyle = style.agreed() ? style.value : -1;
    ui.m_pCbClippingStyle->setCurrentIndex(nStyle);
    ui.m_pRectContainer->setVisible(nStyle == MUClip::ClipRectangle);
    ui.m_pEllipseContainer->setVisible(nStyle == MUClip::ClipOval);
    ui.m_pCircleContainer->setVisible(nStyle == MUClip::ClipCircle);
    for (int nProperty : lengthsOf(nStyle)) {
        const int n = nProperty - kFirstLength;
        const Ui_ClipPageUI::LengthRow &row = ui.rows[n];
        if (units[n].agreed()) {
            row.pSpin->setEnabled(true);
            setCheckState(row.pUnit, units[n].value == MU::UnitPx ? Qt::Checked : Qt::Unchecked);
            if (values[n].agreed())
                row.pSpin->setValue(values[n].value);
            else
                row.pSpin->setUnSpecifiedValue();
        } else {
            setCheckState(row.pUnit, Qt::PartiallyChecked);
            row.pSpin->setUnSpecifiedValue();
            row.pSpin->setEnabled(false);
        }
        setOverrideFromFlag(row.pLabel, inherits.value(n + 1));
    }
    displayWarnings(lsWarnings);
    connectValueChangedSignals();
}

void MUClipPage::changeClip(double dValue, int nProperty)
{
    if (!isLength(nProperty))
        return;
    const int n = nProperty - kFirstLength;
    auto stored = [dValue, nProperty](MUElement *pElement, const LayoutKey &layout) {
        return getUnit(pElement, nProperty, layout) == MU::UnitPercent ? dValue / 100 : dValue;
    };
    PropertyEdit edit;
    edit.eProperty = MU::ElementProperty(nProperty);
    edit.strText = tr("Update Clipping");
    edit.fnValue = [stored](MUElement *pElement, const LayoutKey &layout) {
        return QVariant(stored(pElement, layout));
    };
    edit.fnAction = [n, stored](MUCommand *pCommand, MUElement *pElement, const LayoutKey &layout,
                                const QMap<int, bool> &mapInherits, bool) {
        MUElementCommandAction *pAction = clipAction(pElement);
        if (!pAction)
            return;
        pAction->m_lsParams.at(kValueParam[n])->setValue(stored(pElement, layout));
        pAction->m_lsParams.at(kClipParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    editProperty(edit, qobject_cast<QWidget *>(sender()));
}

void MUClipPage::changeUnit(int nProperty, int nState)
{
    if (!isLength(nProperty))
        return;
    const int n = nProperty - kFirstLength;
    UnitSwitch change;
    change.eProperty = MU::ElementProperty(nProperty);
    change.strText = tr("Change Clip Unit");
    change.nUnit = nState == Qt::Unchecked ? MU::UnitPercent : MU::UnitPx;
    change.bWithoutSender = true;
    change.fnUnit = [nProperty](MUElement *pElement) {
        return getUnit(pElement, nProperty, pElement->getCurrentLayoutID());
    };
    change.fnValue = [nProperty](MUElement *pElement) {
        return getValue(pElement, nProperty, pElement->getCurrentLayoutID());
    };
    change.fnReference = [nProperty](MUElement *pElement) {
        return getComputedSize(pElement, nProperty, pElement->getCurrentLayoutID());
    };
    change.fnAction = [n](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                          const QMap<int, bool> &mapInherits, double dValue, int nUnit) {
        MUElementCommandAction *pAction = clipAction(pElement);
        if (!pAction)
            return;
        pAction->m_lsParams.at(kValueParam[n])->setValue(dValue);
        pAction->m_lsParams.at(kUnitParam[n])->setValue(nUnit);
        pAction->m_lsParams.at(kClipParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    switchUnit(change);
}

void MUClipPage::onClippingStyleChanged(int nIndex)
{
    PartStyleSwitch change;
    change.strText = tr("Change Clipping Style");
    change.eStyleProperty = MU::PropClipStyle;
    change.nStyle = nIndex;
    // The lengths the new style does not draw with lose their keys.
    const QVector<int> lsKept = lengthsOf(nIndex);
    for (int nProperty = MU::PropClipRectTop; nProperty <= MU::PropClipCircleRadius; ++nProperty) {
        if (!lsKept.contains(nProperty))
            change.lsDroppedKeys << nProperty;
    }
    change.fnStyle = [](MUElement *pElement) {
        const MUClip *pClip = pElement->getClip();
        return pClip ? int(pClip->getStyle()) : -1;
    };
    change.fnAction = clipAction;
    change.nStyleParam = kClipParamStyle;
    change.nInheritsParam = kClipParamInherits;
    switchPartStyle(change);
}

void MUClipPage::removeOverride()
{
    int nProperty = -1;
    if (sender() == ui.m_pLabelClippingStyle)
        nProperty = MU::PropClipStyle;
    for (int n = 0; n < 7; ++n) {
        if (sender() == ui.rows[n].pLabel)
            nProperty = kFirstLength + n;
    }
    QMap<int, bool> mapInherits;
    mapInherits.insert(nProperty, true);
    const QList<MUElement *> lsWithBase =
        getSelectedElementsWhere([](MUElement *pElement) { return pElement->getClip(kBaseLayout) != nullptr; });
    removeOverrideInLayouts(lsWithBase, nProperty, [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        MUClip *pBase = pElement->getClip(kBaseLayout);
        MUClip *pClip = pElement->getClip();
        MUElementCommandAction *pAction = pClip ? clipAction(pElement) : nullptr;
        if (!pAction)
            return;
        if (nProperty == MU::PropClipStyle) {
            if (pClip->getStyle() != pBase->getStyle()) {
                removeKeyFrames(pCommand, pElement, key, lengthsOf(pClip->getStyle()));
                pAction->m_lsParams.at(kClipParamStyle)->setValue(int(pBase->getStyle()));
            }
            pAction->m_lsParams.at(kClipParamInherits)->setValue(mapInherits);
            pCommand->addAction(pAction);
            return;
        }
        const int n = nProperty - kFirstLength;
        const int nOwnUnit = getUnit(pElement, nProperty, key);
        const int nBaseUnit = getUnit(pElement, nProperty, kBaseLayout);
        if (!hasKeyframe(pElement, MU::ElementProperty(nProperty), key))
            pAction->m_lsParams.at(kValueParam[n])->setValue(getValue(pElement, nProperty, kBaseLayout));
        pAction->m_lsParams.at(kUnitParam[n])->setValue(nBaseUnit);
        pAction->m_lsParams.at(kClipParamInherits)->setValue(mapInherits);
        pCommand->addAction(pAction);
        if (nOwnUnit != nBaseUnit) {
            changeAnimationUnit(pElement, MU::ElementProperty(nProperty), nBaseUnit,
                                getComputedSize(pElement, nProperty, key), key, pCommand, false);
            pElement->setCurrentLayoutID(key);
        }
    });
}
