#include "commands/elementedits/muelementedits.h"

#include "commands/elementedits/mulayoutedit.h"
#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mulayoutkeys.h"
#include "model/elements/muelement.h"
#include "model/elements/mupropertycatalogue.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/elements/musymbolelement.h"

#include <QSet>
#include <QtMath>

namespace {

// The row of a property the geometry edit sets; null for any other id,
// which the edit leaves alone.
const MUPropertyRow *geometryRow(int nProperty)
{
    const MUPropertyRow *pRow = MUPropertyCatalogue::row(nProperty);
    return pRow && pRow->bGeometry ? pRow : nullptr;
}

bool isDoubleRow(const MUPropertyRow *pRow)
{
    return pRow && pRow->eKind == MUPropertyRow::ValueKind::Double;
}

} // namespace

double MUElementEdits::readGeometryValue(const MUElement *pElement, int nProperty)
{
    const MUPropertyRow *pRow = geometryRow(nProperty);
    return isDoubleRow(pRow) ? pRow->value(pElement, kCurrentLayout).toDouble() : 0.0;
}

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
        if (isDoubleRow(geometryRow(lsIds.at(i))) && !qIsFinite(pValue->getAsDouble()))
            return;
    }

    runLayoutEdit(action, pElement, {1, 2, 3}, [&](MUElement *pCurrent) {
        for (int i = 0; i < lsIds.size(); ++i) {
            const int nProperty = lsIds.at(i);
            MUCmdParam *pValue = action.param(5 + i);
            // Doubles for values, ints for the coordinate type and units.
            const MUPropertyRow *pRow = geometryRow(nProperty);
            if (!pRow)
                continue;
            const QVariant vOld = pRow->value(pCurrent, kCurrentLayout);
            if (isDoubleRow(pRow)) {
                pRow->setValue(pCurrent, kCurrentLayout, pValue->getAsDouble());
                pValue->setValue(vOld.toDouble());
            } else {
                pRow->setValue(pCurrent, kCurrentLayout, pValue->getAsInt());
                pValue->setValue(vOld.toInt());
            }
        }
        return true;
    });

    // Instances ask for the inner layout that fits their size, which may
    // just have changed.
    if (pElement->getType() == MU::ElementSymbol)
        static_cast<MUSymbolElement *>(pElement)->askSymbolLayout();
    else
        askChildrenSymbolLayouts(pElement);
}

} // namespace MUElementEdits
