/*
 * Answers static questions about a property id: its names, group, limits and whether an element
 * type can animate it. Most methods fetch the id's row from MUPropertyCatalogue and read one fact
 * from it, keeping no state here. An id without a row gives an empty result, except in
 * canAnimateType, which then allows the property.
 */
#include "model/animation/mukeyframe.h"

#include "model/elements/mupropertycatalogue.h"

// The keyframe's view of the property catalogue: each answer is a fact of
// the id's row.

QByteArray MUKeyframe::getPropertyNameByType(MU::ElementProperty prop)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    return pRow ? QByteArray(pRow->pszQtProperty) : QByteArray();
}

QString MUKeyframe::getNameByType(MU::ElementProperty prop)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    return pRow ? pRow->name() : QString();
}

QString MUKeyframe::getNameByType_NoTR(MU::ElementProperty prop)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    return pRow ? QString::fromLatin1(pRow->pszNameNoTr) : QString();
}

QString MUKeyframe::getExportedPropertyNameByType(MU::ElementProperty prop)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    return pRow ? QString::fromLatin1(pRow->pszExportKey) : QString();
}

QString MUKeyframe::getGroupNameByPropType(MU::ElementProperty prop, bool bTranslate)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    return pRow ? pRow->groupName(bTranslate) : QString();
}

QVector<MU::ElementProperty> MUKeyframe::getAnimatedProps()
{
    return MUPropertyCatalogue::animatedProps();
}

bool MUKeyframe::isAnimatedProp(MU::ElementProperty prop)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    return pRow && pRow->isAnimated();
}

bool MUKeyframe::canAnimateType(int nElementType, MU::ElementProperty prop)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    // An id without a row passes for every element type, while isAnimatedProp answers false for
    // the same id, so the two checks are not interchangeable.
    if (!pRow)
        return true;
    switch (pRow->eKinds) {
    case MUPropertyRow::Kinds::All:
        return true;
    case MUPropertyRow::Kinds::TextKinds:
        return nElementType == MU::ElementText || nElementType == MU::ElementDiv || nElementType == MU::ElementShape
               || nElementType == MU::ElementFreeForm;
    case MUPropertyRow::Kinds::NotMedia:
        return nElementType != MU::ElementAudio && nElementType != MU::ElementVideo;
    case MUPropertyRow::Kinds::Never:
        return false;
    }
    // Reached only by a kind that has no case above; it counts as allowed.
    return true;
}

bool MUKeyframe::canHaveTransition(MU::ElementProperty prop)
{
    // Compares the id alone and needs no row, so an id unknown to the catalogue still answers
    // true.
    return prop != MU::PropDisplay;
}

QPair<int, int> MUKeyframe::getMinMaxKeyValue(MU::ElementProperty prop)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    // The fallback is an empty range, its maximum below its minimum: 0 passes 0 <= 0 but fails 0
    // <= -1, so no value lies inside it.
    return pRow ? qMakePair(pRow->nMin, pRow->nMax) : qMakePair(0, -1);
}

QString MUKeyframe::getUnitSignOfCode(int nUnit)
{
    return MUPropertyCatalogue::unitSignOfCode(nUnit);
}
