// The layout of an element that changes parent (grouping, ungrouping, drag
// to re-parent): its position, size and transform, and the key values and
// motion path that hold values in its parent's frame, are rewritten per
// responsive layout so that it keeps its place on screen.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/munewaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QVariant>
#include <QtMath>

namespace {

// The properties of the geometry action that hold an int (coordinate type
// and units); every other one holds a double.
bool isIntGeometryProperty(int nId)
{
    // Both ends of the range count, so 90 and 93 are int properties too. The layout loop rounds a
    // value for these ids before handing it to the geometry action.
    return nId == MU::PropCoordinateAndUnits || (nId >= 90 && nId <= 93);
}

// A fraction of a parent dimension; a parent of size 0 cannot express
// one, and 0 keeps the stored value finite.
double fractionOf(double dValue, double dWhole)
{
    // Only an exact 0 is caught here. A tiny parent size still divides, and a quotient that
    // overflows or is not a number is turned into 0 by the finite check below. For example, 50 in
    // a parent of 200 gives 0.25.
    if (dWhole == 0.0)
        return 0.0;
    const double dFraction = dValue / dWhole;
    return qIsFinite(dFraction) ? dFraction : 0.0;
}

// How one value is stored and how the key values of its animated property
// move with it.
struct StoredValue {
    // The property whose keyframes have to move. It can differ from the id being laid out: a left
    // value of a right-anchored element is animated as PropRight, and both translate values as
    // PropLocation.
    MU::ElementProperty eAnimated = MU::PropLeft;
    // The value in the form the element keeps it: a fraction when bPercent is set, otherwise a
    // length, ratio, angle or factor as it is.
    double dStored = 0.0;
    bool bPercent = false;
    // The parent's dimension after and before the move. Both are read only when bPercent is set,
    // to turn fractions into lengths and back.
    double dNewScale = 1.0;
    double dOldScale = 1.0;
};

// Moves one key value by the shift worked out for the element's own value, so that the animation
// keeps its distance from it. ptShift counts for the location only, dShift for everything else.
QVariant shiftedValue(const QVariant &vValue, const StoredValue &stored, double dShift, const QPointF &ptShift)
{
    // A missing value stays missing rather than becoming the shift.
    if (!vValue.isValid())
        return vValue;
    // The location is a point, so it is handled before the scalar cases. It is never stored as a
    // percentage here.
    if (stored.eAnimated == MU::PropLocation)
        return QVariant(vValue.toPointF() + ptShift);
    // For a percentage, dShift is a length, so the fraction is first resolved against the old
    // parent. A key of 0.5 in a parent of 200 is 100; shifted by 20 it is 120, which is stored as
    // 0.3 in a new parent of 400.
    if (stored.bPercent)
        return QVariant(fractionOf(vValue.toDouble() * stored.dOldScale + dShift, stored.dNewScale));
    return QVariant(vValue.toDouble() + dShift);
}

} // namespace

// Works out which values change under the new parent and hands them, still as plain lengths, to
// the overload below, which converts and queues them. A null pShift, pNewSize or pTransform means
// that this part was not changed by the caller. The element is read in its current layout, so the
// caller must switch to the wanted layout first.
void MUCommand::createActionsToLayoutElementWhenGrouping(MUElement *pElement, QMap<int, double> &mapBaseValues,
                                                         const QSizeF &sizeOldParent, const QSizeF &sizeNewParent,
                                                         QPointF *pShift, QSizeF *pNewSize, MUMatrix4x4 *pTransform)
{
    if (!pElement)
        return;
    QMap<int, double> mapValues;
    const bool bSameW = isNearlyEqual(sizeOldParent.width(), sizeNewParent.width());
    const bool bSameH = isNearlyEqual(sizeOldParent.height(), sizeNewParent.height());
    const MU::CoordinateType eAnchor = pElement->getCoordinateType();
    const bool bRight = eAnchor == MU::TopRight || eAnchor == MU::BottomRight;
    const bool bBottom = eAnchor == MU::BottomRight || eAnchor == MU::BottomLeft;

    if (pShift) {
        // A right or bottom offset, or a share of the parent, changes with
        // the parent's size even when the left edge stays.
        if (!isNearlyEqual(pShift->x(), 0.0) || (!bSameW && (bRight || pElement->getUnitX() == MU::UnitPercent)))
            mapValues.insert(MU::PropLeft, pElement->getComputedLeft() + pShift->x());
        // The same rule as for the left value, with the bottom anchors and the vertical unit
        // deciding.
        if (!isNearlyEqual(pShift->y(), 0.0) || (!bSameH && (bBottom || pElement->getUnitY() == MU::UnitPercent)))
            mapValues.insert(MU::PropTop, pElement->getComputedTop() + pShift->y());
    }

    const double dWidth = pElement->getComputedW();
    // A different new width is always written. An unchanged one is written only for a percentage,
    // whose fraction depends on the parent: 100 wide is 0.5 of a parent of 200 but 0.25 of one of
    // 400.
    if (pNewSize && !isNearlyEqual(pNewSize->width(), dWidth))
        mapValues.insert(MU::PropWidth, pNewSize->width());
    else if (!bSameW && pElement->getUnitW() == MU::UnitPercent)
        mapValues.insert(MU::PropWidth, pNewSize ? pNewSize->width() : dWidth);
    const double dHeight = pElement->getComputedH();
    if (pNewSize && !isNearlyEqual(pNewSize->height(), dHeight))
        mapValues.insert(MU::PropHeight, pNewSize->height());
    else if (!bSameH && pElement->getUnitH() == MU::UnitPercent)
        mapValues.insert(MU::PropHeight, pNewSize ? pNewSize->height() : dHeight);

    MUMatrix4x4Component parts;
    // A matrix that cannot be decomposed leaves translation, rotation and scale as they are;
    // position and size are still rewritten.
    if (pTransform && pTransform->decompose(parts)) {
        // Only components that really differ enter the map, because each entry also shifts key
        // values and may become a value of its own in a responsive layout.
        auto putChanged = [&mapValues](MU::ElementProperty eId, float fValue, double dCurrent) {
            if (!isNearlyEqual(double(fValue), dCurrent))
                mapValues.insert(eId, double(fValue));
        };
        putChanged(MU::PropTranslateX, parts.m_fTranslateX, pElement->getTranslateX());
        putChanged(MU::PropTranslateY, parts.m_fTranslateY, pElement->getTranslateY());
        putChanged(MU::PropTranslateZ, parts.m_fTranslateZ, pElement->getTranslateZ());
        // Rotation and scale are rewritten only when more than the
        // translation differs, so that a plain move keeps them exactly.
        if (!pTransform->canTranslateTo(pElement->getTransformMatrix())) {
            putChanged(MU::PropRotateX, parts.m_fRotateX, pElement->getRotationX());
            putChanged(MU::PropRotateY, parts.m_fRotateY, pElement->getRotationY());
            putChanged(MU::PropRotateZ, parts.m_fRotateZ, pElement->getRotationZ());
            putChanged(MU::PropScaleX, parts.m_fScaleX, pElement->getScaleX());
            putChanged(MU::PropScaleY, parts.m_fScaleY, pElement->getScaleY());
            putChanged(MU::PropScaleZ, parts.m_fScaleZ, pElement->getScaleZ());
        }
    }

    // This runs even when nothing was collected; the geometry action is then queued without any
    // property set by the loop.
    createActionsToLayoutElementWhenGrouping(pElement, mapBaseValues, sizeOldParent, sizeNewParent, mapValues);
}

// Turns each length into its stored form, queues it in one geometry action and moves the key
// values and motion path anchors by the same amount. mapBaseValues carries data between calls: the
// call for the base layout fills it and the calls for other layouts compare with it, so the base
// layout has to come first for an element. Nothing is applied here; the actions are only added to
// the command.
void MUCommand::createActionsToLayoutElementWhenGrouping(MUElement *pElement, QMap<int, double> &mapBaseValues,
                                                         const QSizeF &sizeOldParent, const QSizeF &sizeNewParent,
                                                         const QMap<int, double> &mapValues)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    if (!pScene || !pElement)
        return;
    const QList<MUTimeline *> lsTimelines =
        pScene->getTimelineManager() ? pScene->getTimelineManager()->getTimelines() : QList<MUTimeline *>();
    const LayoutKey layout = pElement->getCurrentLayoutID();
    const bool bBase = layout == kBaseLayout;

    // Right and bottom offsets are measured to the border box's far edge.
    const double dBorder = 2 * pElement->getContentBoxOffset();
    // A width that is changing in this same call must be used already, since a right offset and an
    // auto ratio are derived from it below.
    const double dContentW = mapValues.contains(MU::PropWidth) ? mapValues.value(MU::PropWidth)
                                                                 : pElement->getComputedW();
    const double dContentH = mapValues.contains(MU::PropHeight) ? mapValues.value(MU::PropHeight)
                                                                  : pElement->getComputedH();
    const double dTotalW = dContentW + dBorder;
    const double dTotalH = dContentH + dBorder;
    const MU::CoordinateType eAnchor = pElement->getCoordinateType();

    // One action collects all properties of the element. It is prepared from the element first;
    // the loop then overwrites the properties that change.
    auto *pGeometry = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, m_pDocument, 8, false);
    pGeometry->prepareChangeGeometryParams(pElement);

    // Holds false for each property that stops inheriting from the base layout.
    QMap<int, bool> mapOwnValues;
    // Keeps the animations in the order they were met, since the hash beside it has no dependable
    // order.
    QList<MUAnimation *> lsAnimations;
    QHash<MUAnimation *, QMap<int, bool>> mapAnimationInherits;
    bool bLocationShifted = false;
    // Key value and anchor changes are held back here until the loop is done, then queued ahead of
    // the geometry action.
    QList<MUCommandAction *> lsShifts;

    for (auto it = mapValues.constBegin(); it != mapValues.constEnd(); ++it) {
        const int nId = it.key();
        const double dValue = it.value();
        StoredValue stored;
        stored.eAnimated = static_cast<MU::ElementProperty>(nId);
        stored.dStored = dValue;
        QPointF ptTarget;

        switch (nId) {
        case MU::PropLeft:
            // The map always holds a left edge, but a right-anchored element stores the gap on its
            // right. With a new parent 400 wide, a border box 100 wide and left at 250, the gap is
            // 400 - 100 - 250 = 50.
            if (eAnchor == MU::TopRight || eAnchor == MU::BottomRight) {
                stored.eAnimated = MU::PropRight;
                stored.dStored = sizeNewParent.width() - dTotalW - dValue;
            }
            // This has to follow the switch to a right offset, because the fraction is taken of
            // whichever offset is stored: the gap of 50 in a parent of 400 becomes 0.125.
            if (pElement->getUnitX() == MU::UnitPercent) {
                stored.dStored = fractionOf(stored.dStored, sizeNewParent.width());
                stored.bPercent = true;
                stored.dNewScale = sizeNewParent.width();
                stored.dOldScale = sizeOldParent.width();
            }
            break;
        case MU::PropTop:
            // The vertical counterpart: a bottom-anchored element stores the gap below its border
            // box, and a percentage is then taken of that gap.
            if (eAnchor == MU::BottomRight || eAnchor == MU::BottomLeft) {
                stored.eAnimated = MU::PropBottom;
                stored.dStored = sizeNewParent.height() - dTotalH - dValue;
            }
            if (pElement->getUnitY() == MU::UnitPercent) {
                stored.dStored = fractionOf(stored.dStored, sizeNewParent.height());
                stored.bPercent = true;
                stored.dNewScale = sizeNewParent.height();
                stored.dOldScale = sizeOldParent.height();
            }
            break;
        case MU::PropWidth:
            // An auto width stores a ratio, so content of 200 by 100 gives 2. When both units are
            // auto, neither branch applies and the plain length is stored.
            if (pElement->getUnitW() == MU::UnitPercent) {
                stored.dStored = fractionOf(dValue, sizeNewParent.width());
                stored.bPercent = true;
                stored.dNewScale = sizeNewParent.width();
                stored.dOldScale = sizeOldParent.width();
            } else if (pElement->getUnitW() == MU::UnitAuto && pElement->getUnitH() != MU::UnitAuto) {
                // An auto width is the width-to-height ratio of the content.
                stored.dStored = fractionOf(dValue, dContentH);
            }
            break;
        case MU::PropHeight:
            if (pElement->getUnitH() == MU::UnitPercent) {
                stored.dStored = fractionOf(dValue, sizeNewParent.height());
                stored.bPercent = true;
                stored.dNewScale = sizeNewParent.height();
                stored.dOldScale = sizeOldParent.height();
            } else if (pElement->getUnitH() == MU::UnitAuto && pElement->getUnitW() != MU::UnitAuto) {
                // An auto height stores the same ratio; a height of 0 stays 0.
                stored.dStored = dValue == 0.0 ? 0.0 : fractionOf(dContentW, dValue);
            }
            break;
        // The location needs both coordinates. The other one comes from the map if it changes too,
        // otherwise from the element. The geometry action still gets the single coordinate in
        // dStored.
        case MU::PropTranslateX:
            stored.eAnimated = MU::PropLocation;
            ptTarget = QPointF(dValue, mapValues.contains(MU::PropTranslateY) ? mapValues.value(MU::PropTranslateY)
                                                                               : pElement->getTranslateY());
            break;
        case MU::PropTranslateY:
            stored.eAnimated = MU::PropLocation;
            ptTarget = QPointF(mapValues.contains(MU::PropTranslateX) ? mapValues.value(MU::PropTranslateX)
                                                                       : pElement->getTranslateX(),
                               dValue);
            break;
        // Depth, rotation and scale do not depend on the parent's size, so they are stored as
        // given and animated under their own id.
        default:
            break;
        }

        const auto eId = static_cast<MU::ElementProperty>(nId);
        if (isIntGeometryProperty(nId))
            pGeometry->setChangeGeometryProperty(eId, qRound(stored.dStored));
        else
            pGeometry->setChangeGeometryProperty(eId, stored.dStored);

        // Inheritance is judged on the stored form, not on the length. A percentage that comes to
        // 0.25 in both layouts goes on inheriting even if the parents differ in size. A property
        // with no base value recorded becomes the layout's own.
        bool bInherits = true;
        if (bBase) {
            mapBaseValues.insert(nId, stored.dStored);
        } else if (!mapBaseValues.contains(nId) || !isNearlyEqual(mapBaseValues.value(nId), stored.dStored)) {
            mapOwnValues.insert(nId, false);
            bInherits = false;
        }

        // This is the element's value before the change, read under the animated property's name,
        // so that it can be compared with dStored.
        const QVariant vCurrent = pElement->property(MUKeyframe::getPropertyNameByType(stored.eAnimated).constData());
        double dShift = 0.0;
        QPointF ptShift;
        if (stored.eAnimated == MU::PropLocation) {
            // Translate X and Y move the same points: shift them once.
            if (bLocationShifted)
                continue;
            // The check stands after the geometry value is set, so the second translate coordinate
            // is still written to the element; only its keys are not shifted again.
            bLocationShifted = true;
            ptShift = ptTarget - vCurrent.toPointF();
        } else if (stored.bPercent) {
            // Fractions of two different parents cannot be subtracted, so both are resolved to
            // lengths first: 0.3 of 400 less 0.5 of 200 is a shift of 20.
            dShift = stored.dStored * stored.dNewScale - vCurrent.toDouble() * stored.dOldScale;
        } else {
            dShift = stored.dStored - vCurrent.toDouble();
        }

        for (MUTimeline *pTimeline : lsTimelines) {
            // Each timeline may have its own animation of the element in this layout, and each one
            // with a keyframe for the property needs the shift.
            MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, layout) : nullptr;
            MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(stored.eAnimated) : nullptr;
            if (!pKeyframe)
                continue;
            if (!bInherits) {
                if (!mapAnimationInherits.contains(pAnimation))
                    lsAnimations.append(pAnimation);
                // The flag goes under the animated property, so a right-anchored element marks
                // PropRight here while mapOwnValues marks PropLeft.
                mapAnimationInherits[pAnimation].insert(stored.eAnimated, false);
            }
            for (MUKeyValue *pKeyValue : pKeyframe->getKeyValues()) {
                // A key can hold a second value besides its main one. Both get the same shift, and
                // one that is not set stays unset.
                MUCommandAction *pAction = newEmptyAction(MUCommandAction::ChangeKeyValue, m_pDocument, 4);
                pAction->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(pKeyValue, false)
                                    << new MUCmdParam(shiftedValue(pKeyValue->getValue(), stored, dShift, ptShift))
                                    << new MUCmdParam(
                                           shiftedValue(pKeyValue->getValueMinus(), stored, dShift, ptShift));
                lsShifts.append(pAction);
            }
            auto *pPathKeyframe = qobject_cast<MUMotionPathKeyframe *>(pKeyframe);
            MUMotionPath *pPath = pPathKeyframe ? pPathKeyframe->getMotionPath() : nullptr;
            if (stored.eAnimated != MU::PropLocation || !pPath)
                continue;
            // Position and both handles move by one offset, which keeps the shape of the path.
            // Moving the position alone would bend the curves.
            for (MUAnchorPoint *pAnchor : pPath->getAnchorPoints()) {
                MUCommandAction *pAction = newEmptyAction(MUCommandAction::ChangeAnchorPoint, m_pDocument, 5);
                pAction->m_lsParams << new MUCmdParam(pPath, false) << new MUCmdParam(pAnchor, false)
                                    << new MUCmdParam(pAnchor->getPosition() + ptShift)
                                    << new MUCmdParam(pAnchor->getControlPoint1() + ptShift)
                                    << new MUCmdParam(pAnchor->getControlPoint2() + ptShift);
                lsShifts.append(pAction);
            }
        }
    }

    // Outside the base layout only the values that depart from the base
    // become the layout's own; in the base layout the flags stay as they are.
    if (!bBase) {
        // This parameter of the geometry action takes the inherit flags. An empty map is written
        // as well when every value matches the base.
        if (MUCmdParam *pInherits = pGeometry->param(3))
            pInherits->setValue(mapOwnValues);
    }

    for (MUCommandAction *pAction : qAsConst(lsShifts))
        addAction(pAction);
    addAction(pGeometry);
    // The animation flags are queued last, with one action per animation that carries all its
    // properties.
    for (MUAnimation *pAnimation : qAsConst(lsAnimations)) {
        MUCommandAction *pAction = newEmptyAction(MUCommandAction::ChangeAnimationInherits, m_pDocument, 2);
        pAction->m_lsParams << new MUCmdParam(pAnimation, false)
                            << new MUCmdParam(mapAnimationInherits.value(pAnimation));
        addAction(pAction);
    }
}
