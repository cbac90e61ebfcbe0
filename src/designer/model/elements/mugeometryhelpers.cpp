/*
 * Small helpers for the corner an element's position is measured from, for building inherit maps
 * and for the common box of several elements. The corner tests work on the numeric enum values and
 * depend on the corners being numbered 0 to 3 in order around the box. Two different corners in
 * that range satisfy exactly one of the three isDifferent functions, and equal corners satisfy
 * none.
 */
#include "model/elements/mugeometryhelpers.h"

#include "model/elements/muelement.h"

#include <cstdarg>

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
    // Subtracting from 3 swaps 0 with 3 and 1 with 2, the same pairs that isDifferentOnlyY()
    // accepts.
    return static_cast<MU::CoordinateType>(3 - n);
}

MU::ElementProperty getXKeyframeType(MU::CoordinateType eType)
{
    const int n = eType;
    // Any value other than the two left corners gives the right edge, even one outside the enum.
    return (n == MU::TopLeft || n == MU::BottomLeft) ? MU::PropLeft : MU::PropRight;
}

MU::ElementProperty getYKeyframeType(MU::CoordinateType eType)
{
    const int n = eType;
    return (n == MU::TopLeft || n == MU::TopRight) ? MU::PropTop : MU::PropBottom;
}

// nCount is the number of arguments that follow, not of pairs: a count of 4 with two ids and two
// flags gives two entries. It must not exceed what is passed, as va_arg cannot detect the end. An
// odd last argument is ignored, and a repeated id keeps its last flag.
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
    // The first element decides the parent, and elements with another parent are skipped because
    // their boxes are not combined with these. A null first entry has already ended the call with
    // an empty box.
    MUElement *pParent = lsElements.first()->getParent();
    for (MUElement *pElement : lsElements) {
        if (!pElement || pElement->getParent() != pParent)
            continue;
        const QRectF rcElement = pElement->getBoundaryRect();
        // A result without width or height, as at the start, is replaced; otherwise the boxes are
        // joined. Boxes of 10 by 10 at (0, 0) and (20, 5) give one of 30 by 15 at (0, 0).
        if (rcResult.width() <= 0 || rcResult.height() <= 0)
            rcResult = rcElement;
        else
            rcResult = rcResult.united(rcElement);
    }
    if (pParent) {
        // The parent's offset for its current layout is taken off both axes, which moves the box
        // but keeps its size. With an offset of 5, a box at (20, 5) ends up at (15, 0).
        const double dOffset = pParent->getContentBoxOffset(pParent->getCurrentLayoutID());
        if (dOffset != 0.0)
            rcResult.translate(-dOffset, -dOffset);
    }
    return rcResult;
}
