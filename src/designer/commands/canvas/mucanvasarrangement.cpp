// Alignment, distribution, same size, display order and original size of
// the canvas's selection.
#include "commands/canvas/mucanvasarrangement.h"

#include "commands/canvas/mucanvasedits.h"
#include "commands/canvas/mucanvastranslation.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/munewaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Picks the axis an operation works on. What is not listed here, such as top, bottom and vertical
// spacing, works on y and height.
bool isHorizontal(MU::Alignment e)
{
    return e == MU::AlignLeft || e == MU::AlignRight || e == MU::AlignHCenter || e == MU::DistLeftEdge
           || e == MU::DistHorzCenter || e == MU::DistRightEdge || e == MU::DistHorzSpace;
}

// Tells whether x counts from the parent's left edge. For the other corners it counts from the
// right edge, so a move to the right makes the stored x smaller.
bool isLeftAnchored(MU::CoordinateType e)
{
    return e == MU::TopLeft || e == MU::BottomLeft;
}

// The same question for y: false means that y counts from the bottom edge and shrinks as the
// element moves down.
bool isTopAnchored(MU::CoordinateType e)
{
    return e == MU::TopLeft || e == MU::TopRight;
}

// One axis of a rectangle: its start and length.
struct Span {
    // Start and length are in the unit of the rectangle they were taken from, which is pixels for
    // the callers here.
    double dStart;
    double dLength;
    double end() const { return dStart + dLength; }
    double centre() const { return dStart + dLength * 0.5; }
};

Span spanOf(const QRectF &rc, bool bHorizontal)
{
    // Lets the arrangement code be written once for both axes: x and width, or y and height.
    return bHorizontal ? Span{rc.x(), rc.width()} : Span{rc.y(), rc.height()};
}

// A value that may be absent (std::optional trips GCC's uninitialised-use
// warning here).
template <typename T>
struct Maybe {
    // While this is false the content of value means nothing; reset() clears the flag and leaves
    // the old value behind.
    bool bSet = false;
    T value = T();
    // Takes a plain value and marks it as set. Assigning one Maybe to another goes through the
    // implicit copy instead, so an unset source leaves the target unset.
    Maybe &operator=(T v)
    {
        bSet = true;
        value = v;
        return *this;
    }
    // Tests whether a value is present, not whether it differs from zero: a position of 0.0 still
    // counts as a change to write.
    explicit operator bool() const { return bSet; }
    T operator*() const { return value; }
    void reset() { bSet = false; }
};

// What an arrangement writes for one element in one layout.
struct Changes {
    // Positions and translations. A position is in the unit the element will have after the
    // change, a fraction when that is percent; translations are pixels.
    Maybe<double> x, y, tx, ty;
    // Enum values held as int, the form in which the geometry action receives them.
    Maybe<int> unitX, unitY, corner;
};

// Gives the coordinate by which a distribution orders the elements. Spacing sorts by centre, like
// centre distribution. The default branch serves the bottom edge, as alignments do not sort.
double sortKey(MUElement *pElement, MU::Alignment e)
{
    const QRectF rc = pElement->getBoundaryRect();
    switch (e) {
    case MU::DistLeftEdge:
        return rc.x();
    case MU::DistHorzCenter:
    case MU::DistHorzSpace:
        return rc.x() + rc.width() * 0.5;
    case MU::DistRightEdge:
        return rc.x() + rc.width();
    case MU::DistTopEdge:
        return rc.y();
    case MU::DistVertCenter:
    case MU::DistVertSpace:
        return rc.y() + rc.height() * 0.5;
    default:
        return rc.y() + rc.height();
    }
}

// What the keyframe carry-over of one element needs to know.
struct AxisKeyframes {
    // The pointers are borrowed; the helpers add actions to the command but delete none of these
    // objects.
    MUDocument *pDocument;
    MUCommand *pCommand;
    MUScene *pScene;
    MUElement *pElement;
    // The layout whose keyframes are handled, which differs from the symbol's current one while
    // the arrangement walks through the breakpoints.
    LayoutKey layout;
    LayoutKey current;
    bool bResponsive;
    // The time of the current timeline when the arrangement started.
    int nTime;
};

// The element's position keyframe of one axis leaves the right (bottom)
// corner for the left (top) one: the old keyframe goes, a new one takes
// its key values mirrored across the parent and shifted onto the new
// position. Values come out in the axis's new unit.
void moveKeyframesToNearCorner(const AxisKeyframes &k, bool bHorizontal, MU::CoordinateType eOldCorner,
                               double dNewPos, bool bUnitToPercent, double dParentSize)
{
    MUElement *pElement = k.pElement;
    // The corner decides which property holds the old keyframe; the new one is left or top in
    // either case.
    const MU::ElementProperty eOld = bHorizontal ? getXKeyframeType(eOldCorner) : getYKeyframeType(eOldCorner);
    const MU::ElementProperty eNew = bHorizontal ? MU::PropLeft : MU::PropTop;
    // The old unit is read from the element, as the geometry action that changes it has been
    // recorded but not run.
    const bool bOldPercent =
        (bHorizontal ? pElement->getUnitX(k.layout) : pElement->getUnitY(k.layout)) == MU::UnitPercent;
    const bool bNewPercent = bOldPercent || bUnitToPercent;
    const double dTotal =
        bHorizontal ? pElement->getComputedTotalW(k.layout) : pElement->getComputedTotalH(k.layout);
    // A parent of no size gives no fractions; the values then stay pixels.
    if (bNewPercent && !bOldPercent && dParentSize == 0)
        return;
    // Turns a distance from the far edge into one from the near edge. With a parent of 1000 and a
    // total size of 200, a right offset of 100 becomes 700. In percent 0.1 becomes 0.9 - 0.2 =
    // 0.7, and on a change of unit the 700 pixels become 0.7.
    const auto mirrored = [&](double dValue) {
        if (bOldPercent)
            return dParentSize != 0 ? (1 - dValue) - dTotal / dParentSize : 1 - dValue;
        const double dPixels = (dParentSize - dValue) - dTotal;
        return bNewPercent ? dPixels / dParentSize : dPixels;
    };
    const double dCurrent = bHorizontal ? pElement->getPositionX(k.layout) : pElement->getPositionY(k.layout);
    // The offset between the mirrored present position and the new one, applied to the other keys
    // so that the motion keeps its shape. If 100 mirrors to 700 and the new position is 650, the
    // shift is -50.
    const double dShift = dNewPos - mirrored(dCurrent);
    MUTimelineManager *pManager = k.pScene->getTimelineManager();
    MUTimeline *pCurrentTimeline = pManager->getCurrentTimeline();
    // The scene's other timelines may animate the same element in this layout, so their keyframes
    // are converted as well.
    for (MUTimeline *pTimeline : pManager->getTimelines()) {
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, k.layout);
        MUKeyframe *pOld = pAnimation ? pAnimation->getKeyframe(eOld) : nullptr;
        if (!pOld)
            continue;
        // Read before the swap, because the flag of the old property is handed on to the new one.
        bool bInherit = pAnimation->isPropInherit(eOld);
        // Removing the keyframe writes this value to the element after the
        // geometry action ran: the old position would undo the move.
        const QVariant vValue(dNewPos);
        k.pCommand->addAction(newAction(MUCommandAction::RemoveKeyframe, k.pDocument, false,
                                        {new MUCmdParam(pOld, false), new MUCmdParam(pElement, false),
                                         new MUCmdParam(pTimeline, false), new MUCmdParam(k.layout),
                                         new MUCmdParam(vValue)}));
        MUKeyframe *pNew = MUKeyframe::createKeyframe(eNew, pElement, k.layout);
        if (bUnitToPercent)
            pNew->setUnitSign(QStringLiteral("%"));
        // The new keyframe joins the animation right below, so this action is marked as already
        // done. Its key values are added when the command runs.
        k.pCommand->addAction(newAction(MUCommandAction::AddKeyframe, k.pDocument, true,
                                        {new MUCmdParam(pNew, false), new MUCmdParam(pElement, false),
                                         new MUCmdParam(pTimeline, false), new MUCmdParam(k.layout)}));
        pAnimation->addKeyframe(pNew);
        const QEasingCurve::Type eEasing = pTimeline->getCurrentEasingCurve().type();
        for (MUKeyValue *pKey : pOld->getKeyValues()) {
            // The key at the arrangement's time gets the new position exactly, with no rounding
            // from the mirroring. In the example above, keys at 100 (that time) and 300 become 650
            // and 500 - 50 = 450.
            const double dValue =
                pKey->getTime() == k.nTime ? dNewPos : mirrored(pKey->getValue().toDouble()) + dShift;
            // The key value is made for this action alone, so its parameter gets true where the
            // parameters for model objects get false.
            k.pCommand->addAction(newAction(MUCommandAction::AddKeyValue, k.pDocument, false,
                                            {new MUCmdParam(pNew, false),
                                             new MUCmdParam(new MUKeyValue(pKey->getTime(), dValue), true),
                                             new MUCmdParam(int(eEasing)), new MUCmdParam(true)}));
            // In a layout that is not in view, a key lying at the current time also fixes the
            // element's saved value there, so that value is recorded with the key.
            if (k.layout != k.current && pCurrentTimeline && pKey->getTime() == pCurrentTimeline->getCurrentTime()) {
                auto *pSaved =
                    new MUElementCommandAction(MUElementCommandAction::ChangeSavedValue, k.pDocument, 4, false);
                pSaved->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(int(eNew))
                                   << new MUCmdParam(k.layout) << new MUCmdParam(QVariant(dValue));
                k.pCommand->addAction(pSaved);
            }
        }
        // The condition comes down to a responsive symbol whose current breakpoint, not the base,
        // is the one being written. That breakpoint now has a keyframe of its own and stops
        // inheriting.
        if (k.bResponsive && !(k.layout != k.current || k.current == kBaseLayout))
            bInherit = false;
        // The 4 counts the arguments after it: new property and flag, old property and flag. Both
        // properties get the same flag.
        const QMap<int, bool> mapInherits = muGetMapInherits(4, int(eNew), bInherit, int(eOld), bInherit);
        k.pCommand->addAction(newAction(MUCommandAction::ChangeAnimationInherits, k.pDocument, false,
                                        {new MUCmdParam(pAnimation, false), new MUCmdParam(mapInherits)}));
    }
}

// The element's position keyframe of one axis keeps its corner but its
// values turn into fractions of the parent, shifted onto the new position.
void convertKeyframesToPercent(const AxisKeyframes &k, bool bHorizontal, MU::CoordinateType eCorner, double dNewPos,
                               double dParentSize)
{
    MUElement *pElement = k.pElement;
    const MU::ElementProperty eType = bHorizontal ? getXKeyframeType(eCorner) : getYKeyframeType(eCorner);
    // The keyframe animates the stored position, so the shift is taken
    // from it (the same as the computed one for a left or top corner).
    const double dCurrent = bHorizontal ? pElement->getPositionX(k.layout) : pElement->getPositionY(k.layout);
    // For a parent of 1000, a position of 200 and a new position of 0.25 the shift is 0.25 - 0.2 =
    // 0.05, so a key of 400 becomes 0.4 + 0.05 = 0.45.
    const double dShift = dNewPos - (dParentSize != 0 ? dCurrent / dParentSize : 0);
    const auto converted = [&](const QVariant &v) {
        // With a parent of no size the first term and the one in the shift are both 0, so the keys
        // all take the new position.
        return QVariant((dParentSize != 0 ? v.toDouble() / dParentSize : 0) + dShift);
    };
    for (MUTimeline *pTimeline : k.pScene->getTimelineManager()->getTimelines()) {
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, k.layout);
        MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(eType) : nullptr;
        if (!pKeyframe)
            continue;
        // Null when no key lies at that time; the comparison below then matches none and the keys
        // are all converted by the shift.
        MUKeyValue *pAtTime = pKeyframe->getKeyValue(k.nTime);
        for (MUKeyValue *pKey : pKeyframe->getKeyValues()) {
            if (pKey == pAtTime) {
                // The key at the arrangement's time takes the new position as it is and needs no
                // arrival value.
                k.pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, k.pDocument, false,
                                                {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                                 new MUCmdParam(QVariant(dNewPos))}));
            } else {
                // A key may hold a separate value for arriving at it. Where it has none, its
                // normal value stands in, so that both sides convert to the same number.
                const QVariant vArrival = pKey->getValueMinus().isValid() ? pKey->getValueMinus() : pKey->getValue();
                k.pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, k.pDocument, false,
                                                {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                                 new MUCmdParam(converted(pKey->getValue())),
                                                 new MUCmdParam(converted(vArrival))}));
            }
        }
        // The keyframe's unit changes together with its values; without this the fractions would
        // be read as pixels.
        k.pCommand->addAction(newAction(MUCommandAction::ChangeKeyframeUnit, k.pDocument, false,
                                        {new MUCmdParam(pKeyframe, false), new MUCmdParam(QStringLiteral("%"))}));
        // A breakpoint edited in responsive mode stops inheriting this property, or the base
        // layout's animation would stand in place of the converted one.
        if (k.bResponsive && k.layout == k.current && k.current != kBaseLayout)
            k.pCommand->addAction(newAction(MUCommandAction::ChangeAnimationInherits, k.pDocument, false,
                                            {new MUCmdParam(pAnimation, false),
                                             new MUCmdParam(muGetMapInherits(2, int(eType), false))}));
    }
}

} // namespace

// Measures the element as if it had no rotation, scale or skew. The translation is left in, so the
// result differs from the boundary rectangle only by what those transforms do to the box. A null
// element gives an empty rectangle.
QRectF getUntransformBoundaryRect(MUElement *pElement)
{
    if (!pElement)
        return QRectF();
    const double dRotate = pElement->getRotationZ();
    const double dScaleX = pElement->getScaleX();
    const double dScaleY = pElement->getScaleY();
    const double dSkewX = pElement->getSkewX();
    const double dSkewY = pElement->getSkewY();
    // The neutral values are written to the element itself for the length of one measurement, so
    // the old ones must be saved before this and put back before returning.
    pElement->setRotationZ(0);
    pElement->setScaleX(1);
    pElement->setScaleY(1);
    pElement->setSkewX(0);
    pElement->setSkewY(0);
    const QRectF rc = pElement->getBoundaryRect();
    pElement->setRotationZ(dRotate);
    pElement->setScaleX(dScaleX);
    pElement->setScaleY(dScaleY);
    pElement->setSkewX(dSkewX);
    pElement->setSkewY(dSkewY);
    return rc;
}

// True when any transform differs from its neutral value, translation included. Alignment uses it
// to decide whether to move an element by translation or by position. Null counts as
// untransformed.
bool hasTransform(MUElement *pElement)
{
    return pElement
           && (pElement->getRotationZ() != 0 || pElement->getTranslateX() != 0 || pElement->getScaleX() != 1
               || pElement->getSkewX() != 0 || pElement->getTranslateY() != 0 || pElement->getScaleY() != 1
               || pElement->getSkewY() != 0);
}

// Goes through the layouts and, in each, through the selection: it measures an element, works out
// its new position, translation, unit and corner on one axis, drops what the layout must not
// receive, and records a geometry action followed by the keyframe changes that go with it. The
// elements are switched to the layout being measured and set to the symbol's current layout at the
// end. The checks come before the command is created, so an early return leaves nothing behind.
MUCommand *MUCanvasArrangement::alignment(MU::Alignment eAlign) const
{
    MUScene *pScene = m_context.pScene;
    // The range test, like the one for bAlign below, relies on the enum's order: alignments first,
    // from left to vertical centre, then distributions up to vertical spacing.
    if (!pScene || eAlign < MU::AlignLeft || eAlign > MU::DistVertSpace)
        return nullptr;
    QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    if (lsSelected.isEmpty())
        return nullptr;
    const bool bAlign = eAlign <= MU::AlignVCenter;
    const bool bToParent = m_context.bAlignToParent;
    // A lone element can be aligned to its parent and nothing else. This also means that a
    // distribution has at least two elements, so the divisions by s below are never by zero.
    if (lsSelected.size() == 1 && (!bAlign || !bToParent))
        return nullptr;
    MUTimelineManager *pTimelines = pScene->getTimelineManager();
    if (!pTimelines || !pTimelines->getCurrentTimeline())
        return nullptr;
    // Taken once here, so that the keyframe helpers treat the same moment as the arrangement's
    // time in all layouts.
    const int nTime = pTimelines->getCurrentTimeline()->getCurrentTime();
    MUDocument *pDocument = m_context.pDocument;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return nullptr;
    MUElement *pFocused = pScene->findElementById(m_context.nFocusedId);
    if (!pFocused)
        return nullptr;
    // The parent of the first selected element supplies the parent size for the whole selection.
    MUElement *pParent = lsSelected.first()->getParent();
    if (!pParent)
        return nullptr;

    // Flexible means that results are written as a percent of the parent plus a pixel translation,
    // so they still hold when the parent is resized. It applies only when arranging against the
    // parent.
    const bool bFlexible = bToParent && m_context.bFluidLayout;
    const bool bHorizontal = isHorizontal(eAlign);
    const QVector<LayoutKey> lsLayouts = MUCanvasEdits::getBreakpointIds(pSymbol);
    const bool bResponsive = pSymbol->isResponsiveMode();
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    MUCanvasEdits edits(pDocument);
    auto *pCommand = new MUCommand(pDocument, canvasTr("Set Alignment"), nullptr, nullptr);

    for (const LayoutKey &layout : lsLayouts) {
        // The whole selection is switched before anything is measured, because getters without a
        // layout argument read the element's current layout and each element is compared with
        // others.
        for (MUElement *pElement : qAsConst(lsSelected))
            pElement->setCurrentLayoutID(layout);
        // The order can differ from one breakpoint to the next, so it is worked out again for each
        // layout.
        if (!bAlign)
            std::sort(lsSelected.begin(), lsSelected.end(), [eAlign](MUElement *pA, MUElement *pB) {
                return sortKey(pA, eAlign) < sortKey(pB, eAlign);
            });
        const double dParentSize = bHorizontal ? pParent->getComputedW(layout) : pParent->getComputedH(layout);

        // Distribution ends.
        const int nCount = lsSelected.size();
        // The index of the last element and also the number of gaps between neighbours.
        const int s = nCount - 1;
        MUElement *pFirst = lsSelected.first();
        MUElement *pLast = lsSelected.last();
        const Span first = spanOf(pFirst->getBoundaryRect(), bHorizontal);
        const Span last = spanOf(pLast->getBoundaryRect(), bHorizontal);
        double dStart = 0;
        double dEnd = 0;
        double dStep = 0;
        double dGap = 0;
        double dSumLengths = 0;
        // Sets the two ends and the even step between them. Without a parent the ends come from
        // the first and last element in sorted order, measured at the edge or centre being
        // distributed.
        if (!bAlign && s > 0) {
            if (bToParent) {
                // The range is the whole parent, from 0 to its length; the step is corrected
                // further down for the room the end elements take.
                dEnd = spanOf(pParent->getBoundaryRect(), bHorizontal).dLength;
            } else if (eAlign == MU::DistLeftEdge || eAlign == MU::DistTopEdge) {
                dStart = first.dStart;
                dEnd = last.dStart;
            } else if (eAlign == MU::DistHorzCenter || eAlign == MU::DistVertCenter) {
                dStart = first.centre();
                dEnd = last.centre();
            } else if (eAlign == MU::DistRightEdge || eAlign == MU::DistBottomEdge) {
                dStart = first.end();
                dEnd = last.end();
            } else {
                // Spacing runs from the outer edge of the first element to the outer edge of the
                // last.
                dStart = first.dStart;
                dEnd = last.end();
            }
            // For left edges at 0, 30 and 200 the step is (200 - 0) / 2 = 100, which puts the
            // middle one at 100.
            dStep = (dEnd - dStart) / s;
            for (MUElement *pElement : qAsConst(lsSelected))
                dSumLengths += spanOf(pElement->getBoundaryRect(), bHorizontal).dLength;
            // The free room shared among the gaps: a range of 400 holding lengths 100, 50 and 100
            // leaves 150, or 75 for each of the two gaps. It goes negative when the elements are
            // longer than the range.
            dGap = ((dEnd - dStart) - dSumLengths) / s;
            if (bToParent) {
                if (eAlign == MU::DistLeftEdge || eAlign == MU::DistTopEdge) {
                    // The last element must end at the parent's end, so its length comes off. In a
                    // parent of 1000 with a last length of 200, three left edges go to 0, 400 and
                    // 800.
                    dStep = (dEnd - last.dLength - dStart) / s;
                } else if (eAlign == MU::DistHorzCenter || eAlign == MU::DistVertCenter) {
                    // The first centre lies half a length inside the parent, and so does the last.
                    // With lengths 100 and 200 at the ends of 1000, the step is 850 / 2 = 425 and
                    // the centres are 50, 475 and 900.
                    dStart = first.dLength * 0.5;
                    dStep = (dEnd - last.dLength * 0.5 - first.dLength * 0.5) / s;
                } else if (eAlign == MU::DistRightEdge || eAlign == MU::DistBottomEdge) {
                    // The first right edge is one length in from the parent's start. With a first
                    // length of 100 in 1000 the right edges go to 100, 550 and 1000.
                    dStart = first.dLength + dStart;
                    dStep = (dEnd - dStart) / s;
                }
            }
        }
        // Covers the distributions of edges and of centres, in which the first and last element
        // define the range.
        const bool bEdgeDistribution = !bAlign && eAlign != MU::DistHorzSpace && eAlign != MU::DistVertSpace;

        double dLengthsBefore = 0;
        // Flexible spacing sums lengths in two parts: percent of P, pixels.
        double dPctBefore = 0;
        double dPxBefore = 0;
        for (int i = 0; i < nCount; ++i) {
            MUElement *pElement = lsSelected.at(i);
            const QRectF rcE = pElement->getBoundaryRect();
            const Span e = spanOf(rcE, bHorizontal);
            const double dLengthHere = e.dLength;
            // Called on the paths that skip an element as well, since the place of a later element
            // depends on the lengths of those before it.
            const auto advance = [&]() {
                dLengthsBefore += dLengthHere;
            };
            // The focused element is what the others align to, so it stays where it is.
            if (bAlign && !bToParent && pElement == pFocused) {
                advance();
                continue;
            }
            // Without a parent the two end elements define the range and must not move.
            if (bEdgeDistribution && !bToParent && (i == 0 || i == s)) {
                advance();
                continue;
            }
            // e is the box as it appears, u the box without rotation, scale and skew. Targets are
            // set for e while positions act on u, so the difference between them has to be made
            // up.
            const QRectF rcU = getUntransformBoundaryRect(pElement);
            const Span u = spanOf(rcU, bHorizontal);
            const MU::CoordinateType eCorner = pElement->getCoordinateType();
            const bool bNearAnchor = bHorizontal ? isLeftAnchored(eCorner) : isTopAnchored(eCorner);
            const double dPosition = bHorizontal ? pElement->getPositionX() : pElement->getPositionY();
            const double dTranslate = bHorizontal ? pElement->getTranslateX() : pElement->getTranslateY();
            const MU::MeasureUnit ePosUnit = bHorizontal ? pElement->getUnitX() : pElement->getUnitY();
            const MU::MeasureUnit eSizeUnit = bHorizontal ? pElement->getUnitW() : pElement->getUnitH();
            // Unset means leave alone. otherPos is the position on the axis not being arranged,
            // needed when a change of corner affects that axis too.
            Maybe<double> newPos, newTranslate;
            Maybe<int> newUnit, newCorner;
            Maybe<double> otherPos;

            if (bAlign && !bFlexible) {
                // Boundary rectangles are relative to the parent, so the parent's own rectangle
                // starts at 0, 0 here instead of at its place in the scene.
                const QRectF rcR = bToParent ? QRectF(0, 0, pParent->getComputedW(layout), pParent->getComputedH(layout))
                                             : pFocused->getBoundaryRect();
                const Span r = spanOf(rcR, bHorizontal);
                // The distance the visible box has to travel. Aligning a box at 300 to 500 with
                // the right edge of a 1000 wide parent gives 1000 - 500 = 500.
                double d = 0;
                if (eAlign == MU::AlignLeft || eAlign == MU::AlignTop)
                    d = r.dStart - e.dStart;
                else if (eAlign == MU::AlignRight || eAlign == MU::AlignBottom)
                    d = r.end() - e.end();
                else
                    d = r.centre() - e.centre();
                if (d != 0) {
                    // A transformed element is moved by its translation, which leaves its stored
                    // position and thus its position keyframes out of it.
                    if (hasTransform(pElement)) {
                        newTranslate = dTranslate + d;
                    } else if (ePosUnit != MU::UnitPercent || dParentSize != 0) {
                        // A percent move against a parent of no size stays put.
                        if (ePosUnit == MU::UnitPercent)
                            d /= dParentSize;
                        // From a right or bottom corner the offset shrinks as the element moves
                        // on: a right offset of 500 with d = 500 becomes 0. For a percent position
                        // d was turned into a fraction above.
                        newPos = bNearAnchor ? dPosition + d : dPosition - d;
                    }
                }
            } else if (!bAlign && !bFlexible) {
                // Distribution in pixels changes the translation alone: the present one plus the
                // distance from the present edge to the wanted one.
                double dNew = 0;
                // The last element is set by its end against the parent's end, whichever edge is
                // being distributed.
                if (bToParent && bEdgeDistribution && i == s) {
                    dNew = dTranslate + dEnd - e.end();
                } else if (eAlign == MU::DistHorzSpace || eAlign == MU::DistVertSpace) {
                    // The target is the start, plus the gaps so far, plus the lengths so far. With
                    // a gap of 75 and lengths 100, 50 and 100 the starts are 0, 175 and 300, and
                    // the last one ends at 400.
                    dNew = dTranslate + (dStart + dGap * i + dLengthsBefore) - e.dStart;
                } else {
                    const double t = dStart + dStep * i;
                    if (eAlign == MU::DistLeftEdge || eAlign == MU::DistTopEdge)
                        dNew = dTranslate + t - e.dStart;
                    else if (eAlign == MU::DistHorzCenter || eAlign == MU::DistVertCenter)
                        dNew = dTranslate + t - e.centre();
                    else
                        dNew = dTranslate + t - e.end();
                }
                newTranslate = dNew;
            } else if (bAlign) {
                // Flexible alignment: percent of P in the position, pixels in
                // the translation.
                double o = 0;
                double dAnchor = 0;
                // o is the distance from the edge being aligned back to the edge that the position
                // controls. Placing the controlling edge at the anchor plus o therefore brings the
                // aligned edge onto the anchor itself.
                const double dBase = bNearAnchor ? u.dStart : u.end();
                if (eAlign == MU::AlignLeft || eAlign == MU::AlignTop) {
                    o = dBase - e.dStart;
                    // Fractions count from the element's own corner, so the parent's left edge is
                    // 0 for a left corner and 1 for a right one.
                    dAnchor = bNearAnchor ? 0.0 : 1.0;
                } else if (eAlign == MU::AlignHCenter || eAlign == MU::AlignVCenter) {
                    o = dBase - e.centre();
                    dAnchor = 0.5;
                } else {
                    o = dBase - e.end();
                    dAnchor = bNearAnchor ? 1.0 : 0.0;
                }
                bool bWrite = true;
                // The offset of an element sized in pixels does not change with the parent, so it
                // stays in pixels as the translation. Centring a 200 wide box gives a position of
                // 0.5 and a translation of -100.
                if (eSizeUnit == MU::UnitPx) {
                    newPos = dAnchor;
                    newTranslate = o;
                } else if (dParentSize != 0) {
                    // The box of an element sized by the parent scales with it, so the offset
                    // becomes a fraction and joins the position. Centring a width of 20 percent,
                    // 200 of 1000, gives 0.5 - 0.1 = 0.4 from a left corner. From a right corner
                    // the sign turns round.
                    newTranslate = 0.0;
                    newPos = bNearAnchor ? dAnchor + o / dParentSize : dAnchor - o / dParentSize;
                } else {
                    // Neither a position nor a unit is written here, as a new unit without a
                    // matching position would move the element.
                    bWrite = false;
                }
                // Recorded only when the unit changes, because a set unit also makes the
                // carry-over further down convert the keyframes.
                if (bWrite && ePosUnit != MU::UnitPercent)
                    newUnit = int(MU::UnitPercent);
            } else if (dParentSize != 0) {
                // Flexible distribution over the whole of P: lengths of a
                // percent-sized element go into the percent part.
                const auto part = [&](MUElement *pOwner, double dLength) {
                    const MU::MeasureUnit eUnit = bHorizontal ? pOwner->getUnitW() : pOwner->getUnitH();
                    return eUnit == MU::UnitPercent ? QPointF(dLength / dParentSize, 0) : QPointF(0, dLength);
                };
                // How far along the row the element is, from 0 for the first to 1 for the last.
                const double f = double(i) / s;
                const QPointF firstLen = part(pFirst, first.dLength);
                const QPointF lastLen = part(pLast, last.dLength);
                const QPointF eLen = part(pElement, e.dLength);
                const QPointF offset = part(pElement, e.dStart - u.dStart);
                // The first element sits at the parent's start; the translation makes up for what
                // rotation, scale or skew push past the untransformed box.
                if (i == 0) {
                    newPos = 0.0;
                    newTranslate = u.dStart - e.dStart;
                } else if (i == s) {
                    if (eSizeUnit == MU::UnitPercent) {
                        // A width of 0.2 puts the last element at 0.8, so its end meets the
                        // parent's end at any parent size.
                        newPos = 1.0 - (bHorizontal ? pElement->getSizeW() : pElement->getSizeH());
                        newTranslate = u.end() - e.end();
                    } else {
                        // Position 1.0 puts the element's start at the parent's end and the
                        // translation pulls it back by its visible length, -200 for a plain box of
                        // 200.
                        newPos = 1.0;
                        newTranslate = u.dStart - e.end();
                    }
                } else {
                    QPointF aim;
                    if (eAlign == MU::DistLeftEdge || eAlign == MU::DistTopEdge) {
                        // With three elements and a last length of 200 pixels the middle one aims
                        // at 0.5 * ((1, 0) - (0, 200)) = (0.5, -100), which is 400 in a parent of
                        // 1000, as in the pixel case.
                        aim = f * (QPointF(1, 0) - lastLen);
                    } else if (eAlign == MU::DistHorzCenter || eAlign == MU::DistVertCenter) {
                        // End lengths of 100 and 200 pixels give the middle centre (0.5, -25),
                        // which is 475 in a parent of 1000. Half the element's own length is then
                        // taken off to reach its start.
                        const QPointF centre = firstLen * 0.5 + f * (QPointF(1, 0) - firstLen * 0.5 - lastLen * 0.5);
                        aim = centre - eLen * 0.5;
                    } else if (eAlign == MU::DistRightEdge || eAlign == MU::DistBottomEdge) {
                        // A first length of 100 pixels gives the middle right edge (0.5, 50),
                        // which is 550 in a parent of 1000. The element's length is taken off to
                        // reach its start.
                        const QPointF right = firstLen + f * (QPointF(1, 0) - firstLen);
                        aim = right - eLen;
                    } else {
                        // The element gets its share of the free room plus the lengths before it.
                        // For 100, 50 and 100 pixels the middle one aims at 0.5 * (1, -250) + (0,
                        // 100) = (0.5, -25), which is 475 in a parent of 1000 with gaps of 375.
                        QPointF sum;
                        for (MUElement *pOther : qAsConst(lsSelected))
                            sum += part(pOther, spanOf(pOther->getBoundaryRect(), bHorizontal).dLength);
                        aim = f * (QPointF(1, 0) - sum) + QPointF(dPctBefore, dPxBefore);
                    }
                    // The aim is for the visible box; subtracting its offset from the
                    // untransformed box gives what the position and translation must produce.
                    newPos = aim.x() - offset.x();
                    newTranslate = aim.y() - offset.y();
                }
                if (ePosUnit != MU::UnitPercent)
                    newUnit = int(MU::UnitPercent);
                // The positions above count from the left or top edge, so an element with another
                // corner is moved to the top-left one.
                if (eCorner != MU::TopLeft) {
                    newCorner = int(MU::TopLeft);
                    // The corner covers both axes. An element anchored bottom-right and
                    // distributed horizontally would also have its old bottom offset read as a top
                    // offset, so y needs converting too.
                    const bool bOtherAnchorChanges = bHorizontal ? !isTopAnchored(eCorner) : !isLeftAnchored(eCorner);
                    if (bOtherAnchorChanges) {
                        double dX = pElement->getPositionX();
                        double dY = pElement->getPositionY();
                        updatePositionWhenChangeCoordinate(pElement, pSymbol, layout, dX, dY);
                        // Only the other axis is taken from the converted pair; the distributed
                        // axis already has its value in newPos.
                        otherPos = bHorizontal ? dY : dX;
                    }
                }
            }
            {
                // The element's length, split into fraction and pixels like the lengths above, for
                // the spacing of those that follow. Other operations add nothing. A parent of no
                // size divides by 1 to avoid a division by zero.
                const QPointF here = eAlign == MU::DistHorzSpace || eAlign == MU::DistVertSpace
                                         ? QPointF((bHorizontal ? pElement->getUnitW() : pElement->getUnitH())
                                                           == MU::UnitPercent
                                                       ? e.dLength / (dParentSize != 0 ? dParentSize : 1)
                                                       : 0,
                                                   (bHorizontal ? pElement->getUnitW() : pElement->getUnitH())
                                                           == MU::UnitPercent
                                                       ? 0
                                                       : e.dLength)
                                         : QPointF();
                dPctBefore += here.x();
                dPxBefore += here.y();
            }
            // Must stand before the test that skips elements without changes, or their lengths
            // would be missing for the next ones.
            advance();

            Changes changes;
            // Up to here the values are for the arranged axis and the other one; from here on they
            // are named x and y. Values that were not set stay unset through the copy.
            if (bHorizontal) {
                changes.x = newPos;
                changes.tx = newTranslate;
                changes.unitX = newUnit;
                changes.y = otherPos;
            } else {
                changes.y = newPos;
                changes.ty = newTranslate;
                changes.unitY = newUnit;
                changes.x = otherPos;
            }
            changes.corner = newCorner;

            // Which changes survive in this layout, and the inherit entries.
            QMap<int, bool> mapInherits;
            if (bResponsive && layout != kBaseLayout) {
                // In a breakpoint of a responsive symbol a changed property stops inheriting, or
                // the base value would win. This is left out where a keyframe drives the property,
                // and in auto keyframe mode unless the arrangement is flexible.
                if (!pDocument->isAutoKeyframeMode() || bFlexible) {
                    const auto keyed = [&](MU::ElementProperty eA, MU::ElementProperty eB) {
                        return edits.hasKeyframe(pElement, eA, layout, pScene)
                               || edits.hasKeyframe(pElement, eB, layout, pScene);
                    };
                    // The left entry stands for the x position whichever corner is in use, so a
                    // keyframe on either left or right counts.
                    if ((changes.x || changes.unitX) && !keyed(MU::PropLeft, MU::PropRight))
                        mapInherits[MU::PropLeft] = false;
                    if ((changes.y || changes.unitY) && !keyed(MU::PropTop, MU::PropBottom))
                        mapInherits[MU::PropTop] = false;
                    if (changes.tx && !keyed(MU::PropLocation, MU::PropLocation))
                        mapInherits[MU::PropTranslateX] = false;
                    if (changes.ty && !keyed(MU::PropLocation, MU::PropLocation))
                        mapInherits[MU::PropTranslateY] = false;
                }
            } else if (current == kBaseLayout && layout != kBaseLayout) {
                // An edit of the base layout outside responsive mode reaches a breakpoint only for
                // what it still inherits. A property with a value of its own there keeps it, which
                // is why each one is tested separately.
                if (!pElement->isInherit(MU::PropLeft)) {
                    changes.x.reset();
                    changes.unitX.reset();
                }
                if (!pElement->isInherit(MU::PropTop)) {
                    changes.y.reset();
                    changes.unitY.reset();
                }
                if (!pElement->isInherit(MU::PropTranslateX))
                    changes.tx.reset();
                if (!pElement->isInherit(MU::PropTranslateY))
                    changes.ty.reset();
                if (!pElement->isInherit(MU::PropCoordinateAndUnits))
                    changes.corner.reset();
            }
            // An element already in place, or with nothing left after the filter, gets no action.
            // An inherit entry on its own is enough to record one.
            if (!changes.x && !changes.unitX && !changes.y && !changes.unitY && !changes.tx && !changes.ty
                && !changes.corner && mapInherits.isEmpty())
                continue;

            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 0, false);
            // Has to come first, since the setters and param(3) below work on the parameters laid
            // out here.
            pAction->prepareChangeGeometryParams(pElement);
            if (changes.x)
                pAction->setChangeGeometryProperty(MU::PropLeft, *changes.x);
            if (changes.unitX)
                pAction->setChangeGeometryProperty(MU::PropUnitX, *changes.unitX);
            if (changes.y)
                pAction->setChangeGeometryProperty(MU::PropTop, *changes.y);
            if (changes.unitY)
                pAction->setChangeGeometryProperty(MU::PropUnitY, *changes.unitY);
            if (changes.tx)
                pAction->setChangeGeometryProperty(MU::PropTranslateX, *changes.tx);
            if (changes.ty)
                pAction->setChangeGeometryProperty(MU::PropTranslateY, *changes.ty);
            if (changes.corner)
                pAction->setChangeGeometryProperty(MU::PropCoordinateAndUnits, *changes.corner);
            // The fourth parameter holds the inherit flags; an empty map changes none.
            pAction->param(3)->setValue(mapInherits);
            pCommand->addAction(pAction);

            // A flexible result must not set off automatic keyframes, so the mode is turned off
            // while this element's keyframes are handled and put back after the carry-over.
            const bool bAuto = pDocument->isAutoKeyframeMode();
            if (bFlexible)
                pDocument->setAutoKeyframeMode(false);
            // The general keyframe update is for the layout in view. In the other layouts the
            // keyframes change only through the carry-over below.
            if (layout == current)
                edits.updateGeometryKeyframes(pAction, pCommand, true, pScene);
            const AxisKeyframes keyframes{pDocument, pCommand, pScene, pElement, layout, current, bResponsive, nTime};
            // Picks the conversion for one axis: mirror the keys when the anchor edge moves,
            // rescale them when only the unit changes, and otherwise leave them alone.
            const auto carryOver = [&](bool bAxisX) {
                const Maybe<double> &pos = bAxisX ? changes.x : changes.y;
                const bool bToPercent = bool(bAxisX ? changes.unitX : changes.unitY);
                const double dSize = bAxisX ? pParent->getComputedW(layout) : pParent->getComputedH(layout);
                // The corner can change without touching this axis: from bottom-left to top-left x
                // still counts from the left, so only the y keys need mirroring.
                const bool bAnchorMoves =
                    changes.corner && (bAxisX ? !isLeftAnchored(eCorner) : !isTopAnchored(eCorner));
                if (pos && bAnchorMoves)
                    moveKeyframesToNearCorner(keyframes, bAxisX, eCorner, *pos, bToPercent, dSize);
                else if (pos && bToPercent)
                    convertKeyframesToPercent(keyframes, bAxisX, eCorner, *pos, dSize);
            };
            // Both axes are handled although one was arranged, because a change of corner can move
            // the anchor of the other one as well.
            carryOver(true);
            carryOver(false);
            pDocument->setAutoKeyframeMode(bAuto);
        }
    }
    // The layout loop leaves the elements on the last breakpoint; this puts them back on the one
    // in view.
    for (MUElement *pElement : qAsConst(lsSelected))
        pElement->setCurrentLayoutID(current);
    return MUCommand::unlessEmpty(pCommand);
}

// Gives the other selected elements the focused one's width, height or both, by adding the missing
// difference to their stored size in each layout. It needs at least two selected elements and a
// focused one.
MUCommand *MUCanvasArrangement::sameSize(MU::Dimension eDim) const
{
    MUScene *pScene = m_context.pScene;
    if (!pScene)
        return nullptr;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    MUDocument *pDocument = m_context.pDocument;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUTimelineManager *pTimelines = pScene->getTimelineManager();
    MUElement *pFocused = pScene->findElementById(m_context.nFocusedId);
    if (lsSelected.size() < 2 || !pSymbol || !pTimelines || !pTimelines->getCurrentTimeline() || !pFocused)
        return nullptr;
    // The reference is measured once, before any layout is switched, so the size now in view is
    // what all breakpoints receive.
    const double dRefW = pFocused->getComputedW();
    const double dRefH = pFocused->getComputedH();
    const bool bWidth = eDim == MU::SameWidth || eDim == MU::SameWidthAndHeight;
    const bool bHeight = eDim == MU::SameHeight || eDim == MU::SameWidthAndHeight;
    auto *pCommand = new MUCommand(pDocument, canvasTr("Set Same Size"), nullptr, nullptr);
    const QVector<LayoutKey> lsLayouts = MUCanvasEdits::getBreakpointIds(pSymbol);
    const bool bResponsive = pSymbol->isResponsiveMode();
    MUCanvasEdits edits(pDocument);
    for (MUElement *pElement : lsSelected) {
        if (pElement == pFocused)
            continue;
        // Remembered for each element, because the inner loop switches its layout and the keyframe
        // update is meant for this one alone.
        const LayoutKey own = pElement->getCurrentLayoutID();
        for (const LayoutKey &layout : lsLayouts) {
            pElement->setCurrentLayoutID(layout);
            // A percent or auto size against a parent of no size stays as it is.
            const auto difference = [&](double dRef, double dComputed, MU::MeasureUnit eUnit, double dParent) {
                // The difference is converted to the unit of the stored size. A reference of 300
                // against a computed 200 in a parent of 1000 gives 0.1, so a stored 0.2 becomes
                // 0.3.
                double d = dRef - dComputed;
                if (d != 0 && eUnit != MU::UnitPx)
                    d = dParent != 0 ? d / dParent : 0;
                return d;
            };
            const double dW = bWidth ? difference(dRefW, pElement->getComputedW(), pElement->getUnitW(),
                                                  pElement->getParentComputedW(layout))
                                     : 0;
            const double dH = bHeight ? difference(dRefH, pElement->getComputedH(), pElement->getUnitH(),
                                                   pElement->getParentComputedH(layout))
                                      : 0;
            // A layout that already has the size records nothing. The element's own layout is put
            // back after the loop, so leaving early here does no harm to it.
            if (dW == 0 && dH == 0)
                continue;
            // The flags start as they are and are cleared only for a dimension that changes in a
            // breakpoint of a responsive symbol, without a keyframe and outside auto keyframe
            // mode.
            bool bInheritW = pElement->isInherit(MU::PropWidth);
            bool bInheritH = pElement->isInherit(MU::PropHeight);
            if (bResponsive && layout != kBaseLayout && !pDocument->isAutoKeyframeMode()) {
                if (dW != 0 && !edits.hasKeyframe(pElement, MU::PropWidth, layout, pScene))
                    bInheritW = false;
                if (dH != 0 && !edits.hasKeyframe(pElement, MU::PropHeight, layout, pScene))
                    bInheritH = false;
            }
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 0, false);
            pAction->prepareChangeGeometryParams(pElement);
            // Both dimensions are written even when one is unchanged; its difference is 0, so it
            // gets its old value back.
            pAction->setChangeGeometryProperty(MU::PropWidth, pElement->getSizeW() + dW);
            pAction->setChangeGeometryProperty(MU::PropHeight, pElement->getSizeH() + dH);
            pAction->param(3)->setValue(QMap<int, bool>{{MU::PropWidth, bInheritW}, {MU::PropHeight, bInheritH}});
            pCommand->addAction(pAction);
            if (layout == own)
                edits.updateGeometryKeyframes(pAction, pCommand, false, pScene);
        }
        pElement->setCurrentLayoutID(own);
    }
    return pCommand;
}

// Takes the selection parent by parent, since order is a place among siblings, and records a move
// from the old to the new index for each candidate. The indexes come from the child lists as they
// stand now, so the result depends on the order in which the moves later run.
MUCommand *MUCanvasArrangement::displayOrder(MU::ReoderActionId eId) const
{
    MUScene *pScene = m_context.pScene;
    if (!pScene)
        return nullptr;
    QList<MUElement *> lsParents;
    for (MUElement *pElement : pScene->getSelectedElements(false)) {
        MUElement *pParent = pElement->getParent();
        if (pParent && !lsParents.contains(pParent))
            lsParents.append(pParent);
    }
    const bool bUpwards = eId == MU::BringToFront || eId == MU::BringForward;
    QList<MUCommandAction *> lsActions;
    for (MUElement *pParent : qAsConst(lsParents)) {
        const QList<MUElement *> &lsChildren = pParent->getChildren();
        const int nLast = lsChildren.size() - 1;
        QList<MUElement *> lsCandidates;
        // Candidates are gathered in child order, not in the order they were selected, so their
        // order relative to each other can be kept.
        for (MUElement *pChild : lsChildren) {
            if (pChild->isSelected())
                lsCandidates.append(pChild);
        }
        // Moves to the back start with the topmost. With B and C of A B C D selected, C goes to 0
        // and then B goes to 0, giving B C A D with B still below C.
        if (!bUpwards)
            std::reverse(lsCandidates.begin(), lsCandidates.end());
        // From a candidate that cannot move on, this parent's actions go to
        // the front of the list.
        bool bToFront = false;
        int nFrontAt = 0;
        for (MUElement *pCandidate : qAsConst(lsCandidates)) {
            // A selected element that holds selected elements itself is passed over; those inside
            // it are handled under their own parent.
            if (!pCandidate->getSelectedElements(false).isEmpty())
                continue;
            const int nPos = lsChildren.indexOf(pCandidate);
            int nNew = nPos;
            switch (eId) {
            case MU::BringToFront:
                nNew = nLast;
                break;
            case MU::SendToBack:
                nNew = 0;
                break;
            case MU::BringForward:
                // The last child has nowhere to go and keeps its index, as does the first one when
                // sending backward.
                nNew = nPos == nLast ? nPos : nPos + 1;
                break;
            case MU::SendBackward:
                nNew = nPos == 0 ? 0 : nPos - 1;
                break;
            }
            // Once set, this stays set for the parent's remaining candidates. With C and D of A B
            // C D selected, D's move from 3 to 3 goes ahead of C's in the list. The reversed redo
            // then runs C to 3 and D to 3, and the order comes out unchanged.
            if ((eId == MU::BringForward && nPos == nLast) || (eId == MU::SendBackward && nPos == 0))
                bToFront = true;
            auto *pAction = new MUCommandAction(MUCommandAction::ChangeElementOrder, m_context.pDocument, 3, false);
            pAction->m_lsParams << new MUCmdParam(pCandidate, false) << new MUCmdParam(nPos) << new MUCmdParam(nNew);
            // Counting the insert position up keeps the moves put at the front in the order in
            // which they were found.
            if (bToFront)
                lsActions.insert(nFrontAt++, pAction);
            else
                lsActions.append(pAction);
        }
    }
    auto *pCommand = new MUCommand(m_context.pDocument, canvasTr("Change Display Order"), nullptr, nullptr);
    pCommand->setActions(lsActions);
    // The moves affect each other's indexes, so undo has to take them back from last to first.
    pCommand->setReverseUndoOrder(true);
    // Single steps must run from the far end. With B and C of A B C D moving forward, C to 3 and
    // then B to 2 gives A D B C. B first would be pushed back to 1 by C's move.
    if (eId == MU::BringForward || eId == MU::SendBackward)
        pCommand->setReverseRedoOrder(true);
    return pCommand;
}

// Reads the pixel size of the image or video behind each selected element, converts it to the
// units the element stores, and records it for the layouts that should follow. Elements of other
// kinds or without a parent are passed over.
MUCommand *MUCanvasArrangement::originalSize() const
{
    MUDocument *pDocument = m_context.pDocument;
    MUScene *pScene = m_context.pScene;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUResourceManager *pManager = pSymbol ? pSymbol->getResourceManager() : nullptr;
    if (!pScene || !pManager)
        return nullptr;
    auto *pCommand = new MUCommand(pDocument, canvasTr("Restore Original Size"), nullptr, nullptr);
    const QVector<LayoutKey> lsLayouts = MUCanvasEdits::getBreakpointIds(pSymbol);
    MUCanvasEdits edits(pDocument);
    for (MUElement *pElement : pScene->getSelectedElements(false)) {
        MUElement *pParent = pElement->getParent();
        if (!pParent || (pElement->getType() != MU::ElementImage && pElement->getType() != MU::ElementVideo))
            continue;
        QSize size;
        if (pElement->getType() == MU::ElementImage) {
            MUResource *pResource = static_cast<MUImage *>(pElement)->getImageResource();
            if (pResource)
                size = pManager->imageSize(pResource);
        } else if (auto *pMedia = dynamic_cast<MediaResource *>(static_cast<MUMedia *>(pElement)->getMediaResource())) {
            size = pMedia->getSize();
        }
        // A default QSize is -1 by -1, so an element without a resource ends up as 0 by 0 and is
        // skipped by the next test.
        const double w = qMax(0, size.width());
        const double h = qMax(0, size.height());
        if (w == 0 && h == 0)
            continue;
        const double dParentW = pParent->getComputedW();
        const double dParentH = pParent->getComputedH();
        // Percent turns 400 pixels in a parent of 1000 into 0.4 and keeps the present value when
        // the parent has no size. Auto stores the ratio of width to height, 2 for 400 x 200, or 0
        // when the height is 0.
        const auto stored = [&](MU::MeasureUnit eUnit, double dPixels, double dParent, double dCurrent) {
            if (eUnit == MU::UnitPercent)
                return dParent != 0 ? dPixels / dParent : dCurrent;
            if (eUnit == MU::UnitAuto)
                return h != 0 ? w / h : 0.0;
            return dPixels;
        };
        // Worked out once, before the layouts are switched, so the layouts recorded below all
        // receive the same stored values.
        const double dW = stored(pElement->getUnitW(), w, dParentW, pElement->getSizeW());
        const double dH = stored(pElement->getUnitH(), h, dParentH, pElement->getSizeH());
        const LayoutKey own = pElement->getCurrentLayoutID();
        for (const LayoutKey &layout : lsLayouts) {
            pElement->setCurrentLayoutID(layout);
            // The comparison allows for rounding, as a fraction computed again seldom matches to
            // the last digit. The own layout is put back before moving on.
            if (isNearlyEqual(pElement->getSizeW(), dW) && isNearlyEqual(pElement->getSizeH(), dH)) {
                pElement->setCurrentLayoutID(own);
                continue;
            }
            bool bInheritW = pElement->isInherit(MU::PropWidth);
            bool bInheritH = pElement->isInherit(MU::PropHeight);
            bool bRecord = false;
            // An edit in the base layout is written there and in the breakpoints that inherit the
            // width or the height. An edit in a breakpoint is written to that breakpoint alone.
            if (own == kBaseLayout) {
                bRecord = layout == kBaseLayout || bInheritW || bInheritH;
            } else if (layout == own) {
                bRecord = true;
                // The breakpoint takes a size of its own, so a dimension goes on inheriting only
                // if it did before and a keyframe drives it here.
                bInheritW = bInheritW && edits.hasKeyframe(pElement, MU::PropWidth, layout, pScene);
                bInheritH = bInheritH && edits.hasKeyframe(pElement, MU::PropHeight, layout, pScene);
            }
            if (bRecord) {
                auto *pAction =
                    new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 0, false);
                pAction->prepareChangeGeometryParams(pElement);
                pAction->setChangeGeometryProperty(MU::PropWidth, dW);
                pAction->setChangeGeometryProperty(MU::PropHeight, dH);
                pAction->param(3)->setValue(
                    QMap<int, bool>{{MU::PropWidth, bInheritW}, {MU::PropHeight, bInheritH}});
                pCommand->addAction(pAction);
                // Keyframes follow only in the layout the element was in when the edit began.
                if (layout == own)
                    edits.updateGeometryKeyframes(pAction, pCommand, true, pScene);
            }
            pElement->setCurrentLayoutID(own);
        }
    }
    return MUCommand::unlessEmpty(pCommand);
}
