// The static value of one animatable property in a named layout, and the
// whole inherit map of a layout's record.
#include "commands/elementedits/muelementedits.h"

#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/mukeyframe.h"
#include "model/elements/muelement.h"

#include <QMetaProperty>
#include <QPointF>
#include <QVariant>
#include <QtGlobal>

#include <cmath>

namespace MUElementEdits {

namespace {

using Id = MUElementCommandAction::ElementActionId;

// Makes a value fit for the Qt property it goes to: a number is brought into
// the catalogue's range (a percentage is kept as a fraction, so its bounds
// are divided by 100), and a value that holds no finite number where one is
// needed is refused (false).
bool fitSavedValue(MUElement *pElement, MU::ElementProperty eProperty, LayoutKey layout, const QObject *pTarget,
                   const QByteArray &baName, QVariant &vValue)
{
    const QMetaObject *pMeta = pTarget->metaObject();
    const int nIndex = pMeta->indexOfProperty(baName.constData());
    if (nIndex < 0)
        return false;
    const int nType = pMeta->property(nIndex).userType();
    if (nType == QMetaType::QPointF) {
        const QPointF pt = vValue.toPointF();
        return !vValue.isValid() || (std::isfinite(pt.x()) && std::isfinite(pt.y()));
    }
    if (nType != QMetaType::Double && nType != QMetaType::Int)
        return true;
    if (!vValue.isValid())
        return true;
    bool bNumber = false;
    double dValue = vValue.toDouble(&bNumber);
    if (!bNumber || !std::isfinite(dValue))
        return false;
    const QPair<int, int> range = MUKeyframe::getMinMaxKeyValue(eProperty);
    if (range.first <= range.second) {
        const double dScale = MUKeyframe::getPropUnitSign(pElement, eProperty, layout) == QLatin1String("%") ? 100.0 : 1.0;
        dValue = qBound(range.first / dScale, dValue, range.second / dScale);
    }
    if (nType == QMetaType::Int)
        vValue = QVariant(static_cast<int>(std::lround(dValue)));
    else
        vValue = QVariant(dValue);
    return true;
}

// 1040. The element's own properties write the record of the layout it
// shows, so the element shows the action's layout while the value is swapped.
void swapSavedValue(MUElementCommandAction &action)
{
    MUElement *pElement = action.param(0)->getAsElement();
    if (!pElement)
        return;
    const int nProperty = action.param(1)->getAsInt();
    if (nProperty < 0 || nProperty > MU::PropLast)
        return;
    const auto eProperty = static_cast<MU::ElementProperty>(nProperty);
    // (-1, -1) names the layout the element shows; it is never made current.
    LayoutKey layout = action.param(2)->getAsIntPair();
    if (layout == LayoutKey(-1, -1))
        layout = pElement->getCurrentLayoutID();
    MUCmdParam *pValue = action.param(3);
    QObject *pTarget = MUKeyframe::getAnimTargetObject(pElement, eProperty, layout);
    const QByteArray baName = MUKeyframe::getPropertyNameByType(eProperty);
    if (!pTarget || baName.isEmpty())
        return;
    QVariant vNew = pValue->getAsVariant();
    if (!fitSavedValue(pElement, eProperty, layout, pTarget, baName, vNew))
        return;
    const LayoutKey shown = pElement->getCurrentLayoutID();
    pElement->setCurrentLayoutID(layout);
    const QVariant vOld = pTarget->property(baName.constData());
    pTarget->setProperty(baName.constData(), vNew);
    pValue->setValue(vOld);
    pElement->setCurrentLayoutID(shown);
}

// 1041: every entry of the record's map; the shown layout does not change.
void swapInheritMap(MUElementCommandAction &action)
{
    MUElement *pElement = action.param(0)->getAsElement();
    if (!pElement)
        return;
    const LayoutKey layout = action.param(1)->getAsIntPair();
    MUCmdParam *pMap = action.param(2);
    const QMap<int, bool> mapOld = pElement->getInherits(layout);
    pElement->setInherits(pMap->getAsMapInherits(), layout);
    pMap->setValue(mapOld);
}

} // namespace

void runSavedValueEdit(MUElementCommandAction &action)
{
    switch (action.m_nActionId) {
    case Id::ChangeSavedValue:
        swapSavedValue(action);
        break;
    case Id::ChangeInheritMap:
        swapInheritMap(action);
        break;
    default:
        break;
    }
}

} // namespace MUElementEdits
