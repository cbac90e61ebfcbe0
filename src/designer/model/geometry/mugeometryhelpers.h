#pragma once

#include "model/document/mutypes.h"

#include <QList>
#include <QMap>
#include <QRectF>

class MUAnimation;
class MUElement;
class MUKeyframe;
class MUSymbol;
class MUTimeline;

// Coordinate-anchor arithmetic and selection geometry shared by the canvas,
// the inspector, the timeline and the group commands.

// True for two corners that differ only left to right: (0,1), (1,0), (2,3), (3,2).
bool isDifferentOnlyX(MU::CoordinateType eA, MU::CoordinateType eB);
// True for two corners that differ only top to bottom: (0,3), (3,0), (1,2), (2,1).
bool isDifferentOnlyY(MU::CoordinateType eA, MU::CoordinateType eB);
// True for opposite corners: (0,2), (2,0), (1,3), (3,1).
bool isDifferentBothXY(MU::CoordinateType eA, MU::CoordinateType eB);

// The corner mirrored left to right (0 for values outside 0 to 3).
MU::CoordinateType changeCoordinateX(MU::CoordinateType eType);
// The corner mirrored top to bottom (0 for values outside 0 to 3).
MU::CoordinateType changeCoordinateY(MU::CoordinateType eType);

// The property that the horizontal position animates for a corner: Left for
// corners 0 and 3, Right otherwise.
MU::ElementProperty getXKeyframeType(MU::CoordinateType eType);
// The property that the vertical position animates: Top for corners 0 and 1,
// Bottom otherwise.
MU::ElementProperty getYKeyframeType(MU::CoordinateType eType);

// Builds an inherit map from nCount variadic values, read as pairs
// (property id as int, flag as bool); a later pair overwrites an earlier one.
QMap<int, bool> muGetMapInherits(int nCount, ...);

// The union of the boundary rectangles of the elements that share the first
// element's parent, shifted by that parent's content-box offset.
QRectF getElementsBoundingBox(const QList<MUElement *> &lsElements);

// Whether a change of prop's animation made while editing applies to the
// animation of layout: in responsive mode only the symbol's current layout;
// otherwise the base layout always and another layout only while pAnimation
// inherits prop from the base layout.
bool isNeedChangePropAnim(MUSymbol *pSymbol, LayoutKey layout, MUAnimation *pAnimation, MU::ElementProperty prop);
// The element's keyframe of eProp in one layout, when an edit of the
// property changes that layout (isNeedChangePropAnim); null when it does not
// or the layout's animation has no such keyframe. *ppAnimation gets the
// layout's animation.
MUKeyframe *changedKeyframe(MUTimeline *pTimeline, MUSymbol *pSymbol, MUElement *pElement, const LayoutKey &layout,
                            MU::ElementProperty eProp, MUAnimation **ppAnimation);

// The computed width (height) of the element's parent in layout, or the
// symbol's stage width (height) for an element without parent or at the top
// level of a scene; 0 when neither is known.
double getParentWidth(MUElement *pElement, MUSymbol *pSymbol, const LayoutKey &layout);
double getParentHeight(MUElement *pElement, MUSymbol *pSymbol, const LayoutKey &layout);

// The position values in layout that keep the element in place when its
// position is measured from the opposite corner: x for the mirrored
// horizontal anchor, y for the mirrored vertical one. An axis whose unit is
// neither px nor % or whose parent size is unknown is left as it is.
void updatePositionWhenChangeCoordinate(MUElement *pElement, MUSymbol *pSymbol, LayoutKey layout, double &dX,
                                        double &dY);

// Every symbol instance at the top level of the symbol's scenes asks again
// for the inner layout that fits it (MUSymbolElement::askSymbolLayout).
void askChildrenSymbolLayouts(MUSymbol *pSymbol);
// The same for the direct children of one element.
void askChildrenSymbolLayouts(MUElement *pElement);
