/*
 * Mirrors the corner that an element's position is measured from, names the keyframe property that
 * goes with a corner, and finds the position values that leave the element where it is. Corners
 * are numbered clockwise from the top left, 0 to 3, and the pair tests and mirrors rest on that
 * numbering. One private helper finds the parent or stage size for both the public size getters
 * and the position conversion. The remaining functions stand apart from this: the bounds of a
 * selection, the keyframe an edit touches in one layout, and a fresh layout request to symbol
 * instances.
 */
#include "model/geometry/mugeometryhelpers.h"

#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/musymbolelement.h"

#include <cmath>
#include <cstdarg>

// Two equal corners fail this test and the two below; two different corners from 0 to 3 pass
// exactly one of the three.
bool isDifferentOnlyX(MU::CoordinateType eA, MU::CoordinateType eB)
{
    const int a = eA;
    const int b = eB;
    return (a == 0 && b == 1) || (a == 1 && b == 0) || (a == 2 && b == 3) || (a == 3 && b == 2);
}

bool isDifferentOnlyY(MU::CoordinateType eA, MU::CoordinateType eB)
{
    const int a = eA;
    const int b = eB;
    return (a == 0 && b == 3) || (a == 3 && b == 0) || (a == 1 && b == 2) || (a == 2 && b == 1);
}

bool isDifferentBothXY(MU::CoordinateType eA, MU::CoordinateType eB)
{
    const int a = eA;
    const int b = eB;
    return (a == 0 && b == 2) || (a == 2 && b == 0) || (a == 1 && b == 3) || (a == 3 && b == 1);
}

MU::CoordinateType changeCoordinateX(MU::CoordinateType eType)
{
    switch (int(eType)) {
    case MU::TopLeft:
        return MU::TopRight;
    case MU::TopRight:
        return MU::TopLeft;
    case MU::BottomRight:
        return MU::BottomLeft;
    case MU::BottomLeft:
        return MU::BottomRight;
    default:
        return MU::TopLeft;
    }
}

MU::CoordinateType changeCoordinateY(MU::CoordinateType eType)
{
    const int n = eType;
    if (n < 0 || n > 3)
        return MU::TopLeft;
    // Top and bottom partners add up to 3, so 0 becomes 3 and 1 becomes 2; renumbering the corners
    // would break this.
    return static_cast<MU::CoordinateType>(3 - n);
}

MU::ElementProperty getXKeyframeType(MU::CoordinateType eType)
{
    const int n = eType;
    return (n == MU::TopLeft || n == MU::BottomLeft) ? MU::PropLeft : MU::PropRight;
}

MU::ElementProperty getYKeyframeType(MU::CoordinateType eType)
{
    const int n = eType;
    return (n == MU::TopLeft || n == MU::TopRight) ? MU::PropTop : MU::PropBottom;
}

// nCount counts single values, not pairs: 4 reads two pairs. With an odd count the last value is
// not read.
QMap<int, bool> muGetMapInherits(int nCount, ...)
{
    QMap<int, bool> mapInherits;
    va_list args;
    va_start(args, nCount);
    // bool arguments are promoted to int when passed through "...".
    for (int i = 0; i + 1 < nCount; i += 2) {
        const int nProperty = va_arg(args, int);
        const bool bFlag = va_arg(args, int) != 0;
        mapInherits.insert(nProperty, bFlag);
    }
    va_end(args);
    return mapInherits;
}

QRectF getElementsBoundingBox(const QList<MUElement *> &lsElements)
{
    QRectF rcResult(0, 0, 0, 0);
    if (lsElements.isEmpty() || !lsElements.first())
        return rcResult;
    // The first element decides the parent, so elements elsewhere in the tree are skipped: their
    // rectangles would be relative to another origin.
    MUElement *pParent = lsElements.first()->getParent();
    for (MUElement *pElement : lsElements) {
        if (!pElement || pElement->getParent() != pParent)
            continue;
        const QRectF rcElement = pElement->getBoundaryRect();
        // The empty start rectangle is replaced, not united, so that the point (0, 0) does not
        // stretch the result.
        if (rcResult.width() <= 0 || rcResult.height() <= 0)
            rcResult = rcElement;
        else
            rcResult = rcResult.united(rcElement);
    }
    if (pParent) {
        // With an offset of 5, a union at (20, 30) is returned at (15, 25); its size stays the
        // same.
        const double dOffset = pParent->getContentBoxOffset(pParent->getCurrentLayoutID());
        if (dOffset != 0.0)
            rcResult.translate(-dOffset, -dOffset);
    }
    return rcResult;
}

bool isNeedChangePropAnim(MUSymbol *pSymbol, LayoutKey layout, MUAnimation *pAnimation, MU::ElementProperty prop)
{
    // Responsive mode decides by layout alone and does not look at pAnimation, which may be null
    // here and below.
    if (pSymbol && pSymbol->isResponsiveMode())
        return layout == pSymbol->getCurrentLayoutId(false);
    if (layout == LayoutKey(0, 0))
        return true;
    return pAnimation && pAnimation->isPropInherit(prop);
}

MUKeyframe *changedKeyframe(MUTimeline *pTimeline, MUSymbol *pSymbol, MUElement *pElement, const LayoutKey &layout,
                            MU::ElementProperty eProp, MUAnimation **ppAnimation)
{
    // Handed out before the checks, so the caller gets the layout's animation even when the result
    // is null.
    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
    *ppAnimation = pAnimation;
    if (!pAnimation || !isNeedChangePropAnim(pSymbol, layout, pAnimation, eProp))
        return nullptr;
    return pAnimation->getKeyframe(eProp);
}

namespace {

// The parent's computed size, or the stage size without a parent; false
// when neither can be told.
bool parentSize(MUElement *pElement, MUSymbol *pSymbol, const LayoutKey &layout, bool bWidth, double &dSize)
{
    // Set before any return, because the public getters ignore the result and rely on 0 for an
    // unknown size.
    dSize = 0.0;
    if (!pElement)
        return false;
    MUElement *pParent = pElement->getParent();
    // The top level of a scene is laid out on the stage.
    const bool bOnStage = !pParent || pParent->getType() == MU::ElementScene;
    if (bOnStage && pSymbol) {
        dSize = bWidth ? pSymbol->getWidth() : pSymbol->getHeight();
        return true;
    }
    if (!pParent)
        return false;
    dSize = bWidth ? pParent->getComputedW(layout) : pParent->getComputedH(layout);
    return true;
}

// The mirrored position of one axis; false when it stays as it is.
bool mirroredPosition(MU::MeasureUnit eUnit, double dPosition, double dSize, bool bParentKnown, double dParentSize,
                      double &dResult)
{
    if (!bParentKnown)
        return false;
    if (eUnit == MU::UnitPx) {
        // In px, a parent of 400, a position of 50 and a size of 100 give 250 from the opposite
        // edge.
        dResult = (dParentSize - dPosition) - dSize;
        return true;
    }
    // A percentage of a parent without extent has no value.
    if (eUnit == MU::UnitPercent && dParentSize != 0.0 && std::isfinite(dParentSize)) {
        // Percent positions are fractions of 1 while dSize is in px, hence the division: position
        // 0.1 and size 100 in a parent of 400 give 1 - 0.1 - 0.25 = 0.65.
        dResult = (1.0 - dPosition) - dSize / dParentSize;
        return true;
    }
    return false;
}

} // namespace

double getParentWidth(MUElement *pElement, MUSymbol *pSymbol, const LayoutKey &layout)
{
    double dSize = 0.0;
    parentSize(pElement, pSymbol, layout, true, dSize);
    return dSize;
}

double getParentHeight(MUElement *pElement, MUSymbol *pSymbol, const LayoutKey &layout)
{
    double dSize = 0.0;
    parentSize(pElement, pSymbol, layout, false, dSize);
    return dSize;
}

void updatePositionWhenChangeCoordinate(MUElement *pElement, MUSymbol *pSymbol, LayoutKey layout, double &dX,
                                        double &dY)
{
    if (!pElement)
        return;
    const LayoutKey oldLayout = pElement->getCurrentLayoutID();
    // The element is switched to layout for the queries and put back at the end; an early return
    // added in between would leave it switched.
    pElement->setCurrentLayoutID(layout);

    double dParentW = 0.0;
    double dParentH = 0.0;
    const bool bKnownW = parentSize(pElement, pSymbol, layout, true, dParentW);
    const bool bKnownH = parentSize(pElement, pSymbol, layout, false, dParentH);
    // Shared by both axes; it is copied out only on success, so a failed axis keeps the caller's
    // value.
    double dResult = 0.0;
    if (mirroredPosition(pElement->getUnitX(layout), pElement->getPositionX(layout),
                         pElement->getComputedTotalW(layout), bKnownW, dParentW, dResult))
        dX = dResult;
    if (mirroredPosition(pElement->getUnitY(layout), pElement->getPositionY(layout),
                         pElement->getComputedTotalH(layout), bKnownH, dParentH, dResult))
        dY = dResult;

    pElement->setCurrentLayoutID(oldLayout);
}

void askChildrenSymbolLayouts(MUSymbol *pSymbol)
{
    if (!pSymbol || !pSymbol->getSceneManager())
        return;
    // The cast picks the element overload, which also skips a null scene.
    for (MUScene *pScene : pSymbol->getSceneManager()->getScenes())
        askChildrenSymbolLayouts(static_cast<MUElement *>(pScene));
}

void askChildrenSymbolLayouts(MUElement *pElement)
{
    if (!pElement)
        return;
    // Does not descend further: symbol instances nested deeper in a group are not asked.
    for (MUElement *pChild : pElement->getChildren()) {
        if (pChild && pChild->getType() == MU::ElementSymbol)
            static_cast<MUSymbolElement *>(pChild)->askSymbolLayout();
    }
}
