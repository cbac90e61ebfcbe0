#include "inspector/mucornerpage.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "inspector/mulayoutpagehelpers.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace MULayoutPage;

namespace {

// One corner as data: its property, its undo texts and its place in the
// corner action's parameters (radius 1-4, unit 5-8).
struct CornerRow {
    MU::ElementProperty eProperty;
    const char *pszValueText;
    const char *pszUnitText;
    double (MUCorner::*pfnRadius)() const;
    MU::MeasureUnit (MUCorner::*pfnUnit)() const;
};
const CornerRow kCorners[4] = {
    {MU::PropTopLeftRadius, QT_TRANSLATE_NOOP("MUCornerPage", "Change Top Left Corner"),
     QT_TRANSLATE_NOOP("MUCornerPage", "Change Top-Left Corner Unit"), &MUCorner::getTopLeft,
     &MUCorner::getUnitTopLeft},
    {MU::PropTopRightRadius, QT_TRANSLATE_NOOP("MUCornerPage", "Change Top Right Corner"),
     QT_TRANSLATE_NOOP("MUCornerPage", "Change Top-Right Corner Unit"), &MUCorner::getTopRight,
     &MUCorner::getUnitTopRight},
    {MU::PropBottomLeftRadius, QT_TRANSLATE_NOOP("MUCornerPage", "Change Bottom Left Corner"),
     QT_TRANSLATE_NOOP("MUCornerPage", "Change Bottom-Left Corner Unit"), &MUCorner::getBottomLeft,
     &MUCorner::getUnitBottomLeft},
    {MU::PropBottomRightRadius, QT_TRANSLATE_NOOP("MUCornerPage", "Change Bottom Right Corner"),
     QT_TRANSLATE_NOOP("MUCornerPage", "Change Bottom-Right Corner Unit"), &MUCorner::getBottomRight,
     &MUCorner::getUnitBottomRight},
};

int cornerIndex(MU::ElementProperty eProperty)
{
    for (int n = 0; n < 4; ++n) {
        if (kCorners[n].eProperty == eProperty)
            return n;
    }
    return -1;
}

MUCorner *cornerOf(MUElement *pElement, const LayoutKey &layout = LayoutKey(-1, -1))
{
    auto *pDiv = qobject_cast<MUDiv *>(pElement);
    if (!pDiv)
        return nullptr;
    return layout == LayoutKey(-1, -1) ? pDiv->getCorner() : pDiv->getCorner(layout);
}

// The corner action for the element in its current layout, or null.
MUElementCommandAction *cornerAction(MUElement *pElement)
{
    return preparedAction(pElement, MUElementCommandAction::ChangeCorner, 12,
                          &MUElementCommandAction::prepareChangeCornerParams);
}

} // namespace

void Ui_CornerPageUI::setupUi(QWidget *pForm)
{
    pForm->setObjectName(QStringLiteral("CornerPageUI"));
    pForm->resize(466, 290);
    pForm->setStyleSheet(keyframeButtonStyle() + unitCheckBoxStyle());
    verticalLayout = new QVBoxLayout(pForm);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalLayout->addLayout(gridLayout);
    auto makeCorner = [&](const char *pszName, int nRow, int nColumn, MUOverrideLabel *&pLabel,
                          QToolButton *&pButton, MUDoubleSpinBox *&pSpin, QCheckBox *&pUnit, const char *pszUnit) {
        pLabel = new MUOverrideLabel(pForm);
        pLabel->setObjectName(QStringLiteral("m_p%1Label").arg(QLatin1String(pszName)));
        pLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        pButton = createKeyframeButton(pForm, QStringLiteral("m_p%1AddKeyframe").arg(QLatin1String(pszName)));
        pSpin = new MUDoubleSpinBox(pForm);
        pSpin->setObjectName(QStringLiteral("m_p%1Spinbox").arg(QLatin1String(pszName)));
        pSpin->setKeyboardTracking(false);
        pSpin->setDecimals(0);
        pSpin->setRange(0, 10000);
        pSpin->setSingleStep(1);
        pSpin->setMinimumWidth(60);
        pUnit = new QCheckBox(pForm);
        pUnit->setObjectName(QLatin1String(pszUnit));
        pUnit->setTristate(true);
        pUnit->setFocusPolicy(Qt::NoFocus);
        gridLayout->addWidget(pLabel, 2 * nRow, nColumn, 1, 3, Qt::AlignLeft);
        gridLayout->addWidget(pButton, 2 * nRow + 1, nColumn);
        gridLayout->addWidget(pSpin, 2 * nRow + 1, nColumn + 1);
        gridLayout->addWidget(pUnit, 2 * nRow + 1, nColumn + 2);
    };
    // One corner after the other, each caption above its value: side by
    // side they do not fit the Properties dock.
    makeCorner("TopLeft", 0, 0, m_pTopLeftLabel, m_pTopLeftAddKeyframe, m_pTopLeftSpinbox, m_pUnitTLCheckbox,
               "m_pUnitTLCheckbox");
    makeCorner("TopRight", 1, 0, m_pTopRightLabel, m_pTopRightAddKeyframe, m_pTopRightSpinbox, m_pUnitTRCheckbox,
               "m_pUnitTRCheckbox");
    makeCorner("BottomLeft", 2, 0, m_pBottomLeftLabel, m_pBottomLeftAddKeyframe, m_pBottomLeftSpinbox,
               m_pUnitBLCheckbox, "m_pUnitBLCheckbox");
    makeCorner("BottomRight", 3, 0, m_pBottomRightLabel, m_pBottomRightAddKeyframe, m_pBottomRightSpinbox,
               m_pUnitBRCheckbox, "m_pUnitBRCheckbox");
    gridLayout->setColumnStretch(3, 1);
    QWidget::setTabOrder(m_pTopLeftSpinbox, m_pTopRightSpinbox);
    QWidget::setTabOrder(m_pTopRightSpinbox, m_pBottomLeftSpinbox);
    QWidget::setTabOrder(m_pBottomLeftSpinbox, m_pBottomRightSpinbox);
    retranslateUi(pForm);
}

void Ui_CornerPageUI::retranslateUi(QWidget *)
{
    m_pTopLeftLabel->setText(QCoreApplication::translate("CornerPageUI", "Top Left"));
    m_pTopRightLabel->setText(QCoreApplication::translate("CornerPageUI", "Top Right"));
    m_pBottomLeftLabel->setText(QCoreApplication::translate("CornerPageUI", "Bottom Left"));
    m_pBottomRightLabel->setText(QCoreApplication::translate("CornerPageUI", "Bottom Right"));
}

MUCornerPage::MUCornerPage(QWidget *pParent) : MUAbstractInspectorPage(pParent)
{
    ui.setupUi(this);
    connectValueChangedSignals();
}

MUCornerPage::CornerWidgets MUCornerPage::corner(int nIndex) const
{
    switch (nIndex) {
    case 0:
        return {ui.m_pTopLeftLabel, ui.m_pTopLeftAddKeyframe, ui.m_pTopLeftSpinbox, ui.m_pUnitTLCheckbox};
    case 1:
        return {ui.m_pTopRightLabel, ui.m_pTopRightAddKeyframe, ui.m_pTopRightSpinbox, ui.m_pUnitTRCheckbox};
    case 2:
        return {ui.m_pBottomLeftLabel, ui.m_pBottomLeftAddKeyframe, ui.m_pBottomLeftSpinbox, ui.m_pUnitBLCheckbox};
    default:
        return {ui.m_pBottomRightLabel, ui.m_pBottomRightAddKeyframe, ui.m_pBottomRightSpinbox,
                ui.m_pUnitBRCheckbox};
    }
}

void MUCornerPage::connectValueChangedSignals()
{
    using ValueSlot = void (MUCornerPage::*)(double);
    using UnitSlot = void (MUCornerPage::*)(int);
    const ValueSlot valueSlots[4] = {&MUCornerPage::onTopLeftChanged, &MUCornerPage::onTopRightChanged,
                                     &MUCornerPage::onBottomLeftChanged, &MUCornerPage::onBottomRightChanged};
    const UnitSlot unitSlots[4] = {&MUCornerPage::onUnitTopLeftChanged, &MUCornerPage::onUnitTopRightChanged,
                                   &MUCornerPage::onUnitBottomLeftChanged, &MUCornerPage::onUnitBottomRightChanged};
    const MU::ElementProperty keyProperties[4] = {MU::PropTopLeftRadius, MU::PropTopRightRadius,
                                                  MU::PropBottomLeftRadius, MU::PropBottomRightRadius};
    disconnectValueChangedSignals();
    for (int n = 0; n < 4; ++n) {
        const CornerWidgets w = corner(n);
        m_lsConnections << connect(w.pSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                                   valueSlots[n])
                        << connect(w.pUnit, &QCheckBox::stateChanged, this, unitSlots[n])
                        << connectAddKeyframe(w.pAddKeyframe, &QToolButton::clicked, keyProperties[n])
                        << connect(w.pSpinBox, &QDoubleSpinBox::editingFinished, this,
                                   &MUAbstractInspectorPage::onResetWidgetCmdSrc)
                        << connect(w.pLabel, &MUOverrideLabel::removeOverride, this, &MUCornerPage::removeOverride);
    }
}

void MUCornerPage::updateCurrentValue()
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    const QList<MUElement *> lsElements = getSelectedElements();
    if (!pSymbol || lsElements.isEmpty())
        return;
    MUAgreement<double> radii[4];
    MUAgreement<int> units[4];
    QVector<MUAgreement<bool>> inherits;
    for (MUElement *pElement : lsElements) {
        MUCorner *pCorner = cornerOf(pElement);
        if (!pCorner)
            continue;
        for (int n = 0; n < 4; ++n) {
            const double dRadius = (pCorner->*kCorners[n].pfnRadius)();
            const MU::MeasureUnit eUnit = (pCorner->*kCorners[n].pfnUnit)();
            radii[n].add(eUnit != MU::UnitPx ? dRadius * 100 : dRadius);
            units[n].add(eUnit);
        }
        gatherInherits(pElement, pSymbol,
                       {MU::PropTopLeftRadius, MU::PropTopRightRadius, MU::PropBottomLeftRadius,
                        MU::PropBottomRightRadius},
                       inherits);
    }
    disconnectValueChangedSignals();
    for (int n = 0; n < 4; ++n) {
        const CornerWidgets w = corner(n);
        if (units[n].agreed()) {
            w.pSpinBox->setEnabled(true);
            setCheckState(w.pUnit, units[n].value == MU::UnitPx ? Qt::Checked : Qt::Unchecked);
            if (radii[n].agreed())
                w.pSpinBox->setValue(radii[n].value);
            else
                w.pSpinBox->setUnSpecifiedValue();
        } else {
            setCheckState(w.pUnit, Qt::PartiallyChecked);
            w.pSpinBox->setUnSpecifiedValue();
            w.pSpinBox->setEnabled(false);
        }
        setOverrideFromFlag(w.pLabel, n < inherits.size() ? inherits.at(n) : MUAgreement<bool>());
    }
    connectValueChangedSignals();
}

void MUCornerPage::onTopLeftChanged(double nValue)
{
    changeValue(qobject_cast<QWidget *>(sender()), MU::PropTopLeftRadius, nValue);
}

void MUCornerPage::onTopRightChanged(double nValue)
{
    changeValue(qobject_cast<QWidget *>(sender()), MU::PropTopRightRadius, nValue);
}

void MUCornerPage::onBottomLeftChanged(double nValue)
{
    changeValue(qobject_cast<QWidget *>(sender()), MU::PropBottomLeftRadius, nValue);
}

void MUCornerPage::onBottomRightChanged(double nValue)
{
    changeValue(qobject_cast<QWidget *>(sender()), MU::PropBottomRightRadius, nValue);
}

void MUCornerPage::changeValue(QWidget *pSource, MU::ElementProperty eProperty, double dValue)
{
    const int nIndex = cornerIndex(eProperty);
    if (nIndex < 0)
        return;
    const CornerRow &row = kCorners[nIndex];
    PropertyEdit edit;
    edit.eProperty = eProperty;
    edit.strText = QCoreApplication::translate("MUCornerPage", row.pszValueText);
    edit.fnValue = [&row, dValue](MUElement *pElement, const LayoutKey &) {
        MUCorner *pCorner = cornerOf(pElement);
        return QVariant(pCorner && (pCorner->*row.pfnUnit)() == MU::UnitPercent ? dValue / 100 : dValue);
    };
    edit.fnAction = [&row, nIndex, dValue](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                                           const QMap<int, bool> &mapInherits, bool) {
        MUElementCommandAction *pAction = cornerAction(pElement);
        if (!pAction)
            return;
        MUCorner *pCorner = cornerOf(pElement);
        pAction->m_lsParams.at(1 + nIndex)->setValue((pCorner->*row.pfnUnit)() == MU::UnitPercent ? dValue / 100
                                                                                                    : dValue);
        pAction->m_lsParams.at(9)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    editProperty(edit, pSource);
}

void MUCornerPage::onUnitTopLeftChanged(int nState)
{
    changeUnit(0, nState);
}

void MUCornerPage::onUnitTopRightChanged(int nState)
{
    changeUnit(1, nState);
}

void MUCornerPage::onUnitBottomLeftChanged(int nState)
{
    changeUnit(2, nState);
}

void MUCornerPage::onUnitBottomRightChanged(int nState)
{
    changeUnit(3, nState);
}

void MUCornerPage::changeUnit(int nIndex, int nState)
{
    const CornerRow &row = kCorners[nIndex];
    UnitSwitch change;
    change.eProperty = row.eProperty;
    change.strText = QCoreApplication::translate("MUCornerPage", row.pszUnitText);
    change.nUnit = nState == Qt::Unchecked ? MU::UnitPercent : MU::UnitPx;
    change.bWithoutSender = true;
    change.fnUnit = [&row](MUElement *pElement) {
        MUCorner *pCorner = cornerOf(pElement);
        return pCorner ? int((pCorner->*row.pfnUnit)()) : -1;
    };
    change.fnValue = [&row](MUElement *pElement) {
        MUCorner *pCorner = cornerOf(pElement);
        return pCorner ? (pCorner->*row.pfnRadius)() : 0.0;
    };
    change.fnReference = [](MUElement *pElement) {
        return std::min(pElement->getComputedW(), pElement->getComputedH());
    };
    change.fnAction = [nIndex](MUCommand *pCommand, MUElement *pElement, const LayoutKey &,
                               const QMap<int, bool> &mapInherits, double dValue, int nUnit) {
        MUElementCommandAction *pAction = cornerAction(pElement);
        if (!pAction)
            return;
        pAction->m_lsParams.at(1 + nIndex)->setValue(dValue);
        pAction->m_lsParams.at(5 + nIndex)->setValue(nUnit);
        pAction->m_lsParams.at(9)->setValue(mapInherits);
        pCommand->addAction(pAction);
    };
    switchUnit(change);
}

void MUCornerPage::removeOverride()
{
    int nIndex = -1;
    for (int n = 0; n < 4; ++n) {
        if (sender() == corner(n).pLabel)
            nIndex = n;
    }
    if (nIndex < 0)
        return;
    const CornerRow &row = kCorners[nIndex];
    const QList<MUElement *> lsWithBase =
        getSelectedElementsWhere([](MUElement *pElement) { return cornerOf(pElement, kBaseLayout) != nullptr; });
    removeOverrideInLayouts(lsWithBase, row.eProperty, [&](MUCommand *pCommand, MUElement *pElement, const LayoutKey &key) {
        MUCorner *pBase = cornerOf(pElement, kBaseLayout);
        MUCorner *pCorner = cornerOf(pElement);
        MUElementCommandAction *pAction = cornerAction(pElement);
        if (!pCorner || !pAction)
            return;
        const MU::MeasureUnit eBaseUnit = (pBase->*row.pfnUnit)();
        const MU::MeasureUnit eOwnUnit = (pCorner->*row.pfnUnit)();
        pAction->m_lsParams.at(5 + nIndex)->setValue(static_cast<int>(eBaseUnit));
        if (!hasKeyframe(pElement, row.eProperty, key))
            pAction->m_lsParams.at(1 + nIndex)->setValue((pBase->*row.pfnRadius)());
        QMap<int, bool> mapInherits;
        mapInherits.insert(row.eProperty, true);
        pAction->m_lsParams.at(9)->setValue(mapInherits);
        pCommand->addAction(pAction);
        if (eOwnUnit != eBaseUnit)
            changeAnimationUnit(pElement, row.eProperty, eBaseUnit,
                                std::min(pElement->getComputedW(), pElement->getComputedH()), key, pCommand, false);
        pElement->setCurrentLayoutID(key);
    });
}
