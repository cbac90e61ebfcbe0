#pragma once

#include "model/document/mutypes.h"

#include <QPair>

class MUCommand;
class MUDocument;
class MUElement;
class MUTimeline;

// Gives a layout's overridden animation of an element back to the base
// layout: the layout's own keyframes and playback events go, copies of the
// base layout's take their place, the property inherits again, and the
// static values the base keyframes rely on (styles, anchor, units) follow
// the base layout. All in one "Remove Animation Override" command.
class MUOverrideRemoval
{
public:
    // nProperty is a property id (0 to 96) or kAllProperties. The layouts
    // treated: every breakpoint layout when the timeline shows the base
    // layout, else the timeline's layout. Null when nothing applies (no
    // element of that id, no base animation, no action collected).
    static MUCommand *build(MUDocument *pDocument, MUTimeline *pTimeline, int nElementId, int nElementType,
                            int nProperty);
    static constexpr int kAllProperties = 97;

    // What one layout needs for one group of properties; each appends to
    // pCommand and does nothing for a property outside its group.
    static void removeOverrideUnitAndCoordinate(MUElement *pElement, MU::ElementProperty eProperty,
                                                MUTimeline *pTimeline, MUDocument *pDocument, MUCommand *pCommand,
                                                const QPair<int, int> &layout);
    static void removeOverrideFillStyle(MUElement *pElement, MU::ElementProperty eProperty, MUTimeline *pTimeline,
                                        MUDocument *pDocument, MUCommand *pCommand, const QPair<int, int> &layout);
    static void removeOverrideBorderStyle(MUElement *pElement, MU::ElementProperty eProperty, MUTimeline *pTimeline,
                                          MUDocument *pDocument, MUCommand *pCommand, const QPair<int, int> &layout);
    static void removeOverrideClippingStyle(MUElement *pElement, MU::ElementProperty eProperty, MUTimeline *pTimeline,
                                            MUDocument *pDocument, MUCommand *pCommand,
                                            const QPair<int, int> &layout);
    static void removeOverrideShadowStyle(MUElement *pElement, MU::ElementProperty eProperty, MUTimeline *pTimeline,
                                          MUDocument *pDocument, MUCommand *pCommand, const QPair<int, int> &layout);
};
