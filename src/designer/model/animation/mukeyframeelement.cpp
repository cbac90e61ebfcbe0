/*
 * Builds a keyframe for an element's property in one layout by resolving the object it writes to
 * and the unit of its values. The constructor calls two static lookups, getPropUnitSign and
 * getAnimTargetObject, and stores their results once. The target is held in a QPointer, which
 * turns null if that object is destroyed.
 */
#include "model/animation/mukeyframe.h"

#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mupropertycatalogue.h"
#include "model/elements/mushadow.h"

// The part of the property catalogue that depends on an element and a
// layout: the object an animation writes and the unit of its values.

MUKeyframe::MUKeyframe(MU::ElementProperty const& prop, MUElement* pElement, QPair<int, int> layout)
    : QSequentialAnimationGroup(nullptr)
    , m_nType(prop)
    , m_strUnitSign(getPropUnitSign(pElement, prop, layout))
    , m_pTargetObject(getAnimTargetObject(pElement, prop, layout))
{
}

// Location needs the motion path subclass, and only this factory picks it; calling the constructor
// directly with that id gives a plain MUKeyframe.
MUKeyframe* MUKeyframe::createKeyframe(MU::ElementProperty const& prop, MUElement* pElement, QPair<int, int> layout)
{
    if (prop == MU::PropLocation)
        return new MUMotionPathKeyframe(pElement, layout);
    return new MUKeyframe(prop, pElement, layout);
}

bool MUKeyframe::canAnimate(MUElement* pElement, MU::ElementProperty prop)
{
    if (!pElement)
        return false;
    return canAnimateType(pElement->getType(), prop);
}

QObject* MUKeyframe::getAnimTargetObject(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    // A null result means there is nothing to animate; the keyframe can still be constructed with
    // it.
    if (!pElement || !pRow)
        return nullptr;
    switch (pRow->eTarget) {
    case MUPropertyRow::Target::None:
        return nullptr;
    case MUPropertyRow::Target::Element:
        // The element itself serves every layout, whereas the cases below pick an object belonging
        // to the given layout.
        return pElement;
    case MUPropertyRow::Target::Border:
        return pElement->getBorder(layout);
    case MUPropertyRow::Target::Background:
        return pElement->getBackground(layout);
    case MUPropertyRow::Target::Clip:
        return pElement->getClip(layout);
    case MUPropertyRow::Target::Shadow:
        return pElement->getShadow(layout);
    case MUPropertyRow::Target::Filter:
        return pElement->getFilter(layout);
    case MUPropertyRow::Target::Corner: {
        // Corners belong to div records only.
        auto* pDiv = qobject_cast<MUDiv*>(pElement);
        // For an element that is not a div the cast gives null, and so does this lookup.
        return pDiv ? pDiv->getCorner(layout) : nullptr;
    }
    }
    return nullptr;
}

QString MUKeyframe::getPropUnitSign(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout)
{
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(prop);
    // The constructor keeps this sign, so a later unit change on the element does not alter it
    // until it is set again.
    return pRow ? pRow->unitSign(pElement, layout) : QString();
}
