#include "commands/elementedits/muelementedits.h"

#include "commands/elementedits/mulayoutedit.h"
#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/elements/musymbolelement.h"

#include <QSet>
#include <QtMath>

namespace {

enum class ValueKind { Unknown, Double, Int };

ValueKind kindOf(int nProperty)
{
    switch (nProperty) {
    case MU::PropLeft:
    case MU::PropTop:
    case MU::PropWidth:
    case MU::PropHeight:
    case MU::PropScaleX:
    case MU::PropScaleY:
    case MU::PropSkewX:
    case MU::PropSkewY:
    case MU::PropRotateZ:
    case MU::PropOriginX:
    case MU::PropOriginY:
    case 83: // origin z
    case 84: // translate x
    case 85: // translate y
    case 86: // translate z
    case 87: // rotation about x
    case 88: // rotation about y
    case 89: // scale z
        return ValueKind::Double;
    case MU::PropCoordinateAndUnits: // coordinate type
    case 90:                          // unit of x
    case 91:                          // unit of y
    case 92:                          // unit of width
    case 93:                          // unit of height
        return ValueKind::Int;
    default:
        return ValueKind::Unknown;
    }
}

} // namespace

double MUElementEdits::readGeometryValue(const MUElement *pElement, int nProperty)
{
    switch (nProperty) {
    case MU::PropLeft: return pElement->getPositionX();
    case MU::PropTop: return pElement->getPositionY();
    case MU::PropWidth: return pElement->getSizeW();
    case MU::PropHeight: return pElement->getSizeH();
    case MU::PropScaleX: return pElement->getScaleX();
    case MU::PropScaleY: return pElement->getScaleY();
    case MU::PropSkewX: return pElement->getSkewX();
    case MU::PropSkewY: return pElement->getSkewY();
    case MU::PropRotateZ: return pElement->getRotationZ();
    case MU::PropOriginX: return pElement->getOriginRatioX();
    case MU::PropOriginY: return pElement->getOriginRatioY();
    case 83: return pElement->getOriginZ();
    case 84: return pElement->getTranslateX();
    case 85: return pElement->getTranslateY();
    case 86: return pElement->getTranslateZ();
    case 87: return pElement->getRotationX();
    case 88: return pElement->getRotationY();
    case 89: return pElement->getScaleZ();
    default: return 0.0;
    }
}

namespace {

void writeDouble(MUElement *pElement, int nProperty, double dValue)
{
    switch (nProperty) {
    case MU::PropLeft: pElement->setPositionX(dValue); break;
    case MU::PropTop: pElement->setPositionY(dValue); break;
    case MU::PropWidth: pElement->setSizeW(dValue); break;
    case MU::PropHeight: pElement->setSizeH(dValue); break;
    case MU::PropScaleX: pElement->setScaleX(dValue); break;
    case MU::PropScaleY: pElement->setScaleY(dValue); break;
    case MU::PropSkewX: pElement->setSkewX(dValue); break;
    case MU::PropSkewY: pElement->setSkewY(dValue); break;
    case MU::PropRotateZ: pElement->setRotationZ(dValue); break;
    case MU::PropOriginX: pElement->setOriginRatioX(dValue); break;
    case MU::PropOriginY: pElement->setOriginRatioY(dValue); break;
    case 83: pElement->setOriginZ(dValue); break;
    case 84: pElement->setTranslateX(dValue); break;
    case 85: pElement->setTranslateY(dValue); break;
    case 86: pElement->setTranslateZ(dValue); break;
    case 87: pElement->setRotationX(dValue); break;
    case 88: pElement->setRotationY(dValue); break;
    case 89: pElement->setScaleZ(dValue); break;
    default: break;
    }
}

int readInt(const MUElement *pElement, int nProperty)
{
    switch (nProperty) {
    case MU::PropCoordinateAndUnits: return static_cast<int>(pElement->getCoordinateType());
    case 90: return static_cast<int>(pElement->getUnitX());
    case 91: return static_cast<int>(pElement->getUnitY());
    case 92: return static_cast<int>(pElement->getUnitW());
    case 93: return static_cast<int>(pElement->getUnitH());
    default: return 0;
    }
}

void writeInt(MUElement *pElement, int nProperty, int nValue)
{
    switch (nProperty) {
    case MU::PropCoordinateAndUnits: pElement->setCoordinateType(static_cast<MU::CoordinateType>(nValue)); break;
    case 90: pElement->setUnitX(static_cast<MU::MeasureUnit>(nValue)); break;
    case 91: pElement->setUnitY(static_cast<MU::MeasureUnit>(nValue)); break;
    case 92: pElement->setUnitW(static_cast<MU::MeasureUnit>(nValue)); break;
    case 93: pElement->setUnitH(static_cast<MU::MeasureUnit>(nValue)); break;
    default: break;
    }
}

} // namespace

namespace MUElementEdits {

void runGeometryEdit(MUElementCommandAction &action)
{
    if (action.m_nActionId != MUElementCommandAction::ChangeGeometry || !action.hasAtLeastParams(5))
        return;
    const QList<int> lsIds = action.param(4)->getAsIntList();
    if (!action.hasParamCount(5 + lsIds.size()))
        return;
    MUElement *pElement = action.param(0)->getAsElement();
    if (!pElement)
        return;

    // A property listed twice would be put back to its second value, not
    // its first, by the next run: such a list is refused.
    if (QSet<int>(lsIds.cbegin(), lsIds.cend()).size() != lsIds.size())
        return;
    // Nothing is applied when one value cannot be stored: a value that is not
    // a finite number would end up in the saved project.
    for (int i = 0; i < lsIds.size(); ++i) {
        const MUCmdParam *pValue = action.param(5 + i);
        if (kindOf(lsIds.at(i)) == ValueKind::Double && !qIsFinite(pValue->getAsDouble()))
            return;
    }

    runLayoutEdit(action, pElement, {1, 2, 3}, [&](MUElement *pCurrent) {
        for (int i = 0; i < lsIds.size(); ++i) {
            const int nProperty = lsIds.at(i);
            MUCmdParam *pValue = action.param(5 + i);
            switch (kindOf(nProperty)) {
            case ValueKind::Double: {
                const double dOld = readGeometryValue(pCurrent, nProperty);
                writeDouble(pCurrent, nProperty, pValue->getAsDouble());
                pValue->setValue(dOld);
                break;
            }
            case ValueKind::Int: {
                const int nOld = readInt(pCurrent, nProperty);
                writeInt(pCurrent, nProperty, pValue->getAsInt());
                pValue->setValue(nOld);
                break;
            }
            case ValueKind::Unknown:
                break;
            }
        }
        return true;
    });

    // Instances pick their inner layout from their size, which may just have
    // changed.
    if (pElement->getType() == MU::ElementSymbol)
        static_cast<MUSymbolElement *>(pElement)->updateSymbolLayoutId();
    else
        updateChildrenSymbolLayoutId(pElement);
}

} // namespace MUElementEdits
