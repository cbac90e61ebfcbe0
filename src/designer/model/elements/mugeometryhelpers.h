#pragma once

#include "model/document/mutypes.h"

#include <QList>
#include <QMap>
#include <QRectF>

class MUElement;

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
