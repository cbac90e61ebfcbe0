#pragma once

#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/geometry/mugeometryhelpers.h"

// The element's keyframe of eProp in one layout, when an edit of the
// property changes that layout (isNeedChangePropAnim); null when it does not
// or the layout's animation has no such keyframe. *ppAnimation gets the
// layout's animation.
inline MUKeyframe *changedKeyframe(MUTimeline *pTimeline, MUSymbol *pSymbol, MUElement *pElement,
                                   const LayoutKey &layout, MU::ElementProperty eProp, MUAnimation **ppAnimation)
{
    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
    *ppAnimation = pAnimation;
    if (!pAnimation || !isNeedChangePropAnim(pSymbol, layout, pAnimation, eProp))
        return nullptr;
    return pAnimation->getKeyframe(eProp);
}
