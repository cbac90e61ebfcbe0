// Animation, keyframe, key value and motion-path anchor point actions.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muelement.h"

#include <QEasingCurve>

namespace MUActionGroups {

namespace {

using MUActionTable::paramAt;

// Easing type and transition flag that rebuild a segment a removed key value
// took with it when there was none to read them from.
constexpr int kDefaultEasingType = QEasingCurve::InOutQuad;
constexpr bool kDefaultTransition = true;

bool holdsAnimation(const MUTimeline *pTimeline, MUAnimation *pAnimation, LayoutKey layout)
{
    return pTimeline->getLayoutAnimations(layout).contains(pAnimation);
}

// A removal keeps the place the object held in a trailing int parameter
// (appended on its first run), so that putting it back restores the saved
// order exactly. -1 (or no parameter) appends.
int keptPlace(const MUCommandAction &action, int nIndex)
{
    MUCmdParam *pPlace = paramAt(action, nIndex);
    return pPlace && pPlace->getType() == MUCmdParam::Int ? pPlace->getAsInt() : -1;
}

void keepPlace(MUCommandAction &action, int nIndex, int nPlace)
{
    if (MUCmdParam *pPlace = paramAt(action, nIndex))
        pPlace->setValue(nPlace);
    else if (nIndex == action.m_lsParams.size())
        action.m_lsParams.append(new MUCmdParam(nPlace));
}

// 17 and 18. The parameter gives the animation up only once the timeline
// holds it, and takes it over only when the timeline really let it go, so
// the animation has exactly one owner at any time.
void attachOrDetachAnimation(MUCommandAction &action, bool bAttach)
{
    MUCmdParam *pParam = paramAt(action, 0);
    MUAnimation *pAnimation = pParam->getAsAnimation();
    MUTimeline *pTimeline = paramAt(action, 1)->getAsTimeline();
    const LayoutKey layout = paramAt(action, 2)->getAsIntPair();
    if (!pAnimation || !pTimeline)
        return;
    const bool bHeld = holdsAnimation(pTimeline, pAnimation, layout);
    if (bAttach) {
        if (bHeld)
            return;
        pTimeline->addAnimation(pAnimation, layout, keptPlace(action, 3));
        if (holdsAnimation(pTimeline, pAnimation, layout))
            pParam->setOwnsObject(false);
    } else {
        if (!bHeld)
            return;
        const int nPlace = pTimeline->getLayoutAnimations(layout).indexOf(pAnimation);
        pTimeline->detachAnimation(pAnimation, layout);
        if (!holdsAnimation(pTimeline, pAnimation, layout)) {
            pParam->setOwnsObject(true);
            keepPlace(action, 3, nPlace);
        }
    }
}

bool animationHoldsKeyframe(MUTimeline *pTimeline, MUElement *pElement, MUKeyframe *pKeyframe, LayoutKey layout)
{
    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
    return pAnimation && pAnimation->getKeyframes().contains(pKeyframe);
}

// Adds the keyframe to the element's animation in the layout; true when
// the animation adopted it. Without that animation the keyframe stays with
// its parameter.
bool attachKeyframe(MUCmdParam *pParam, MUElement *pElement, MUTimeline *pTimeline, LayoutKey layout, int nPlace)
{
    MUKeyframe *pKeyframe = pParam->getAsKeyframeAnimation();
    if (animationHoldsKeyframe(pTimeline, pElement, pKeyframe, layout))
        return false;
    pTimeline->addPropAnimation(pElement, pKeyframe, layout, nPlace);
    if (!animationHoldsKeyframe(pTimeline, pElement, pKeyframe, layout))
        return false;
    pParam->setOwnsObject(false);
    return true;
}

// Takes the keyframe out of the element's animation; true when it was there.
// nPlace receives the keyframe's place in the animation.
bool detachKeyframe(MUCmdParam *pParam, MUElement *pElement, MUTimeline *pTimeline, LayoutKey layout, int &nPlace)
{
    MUKeyframe *pKeyframe = pParam->getAsKeyframeAnimation();
    if (!animationHoldsKeyframe(pTimeline, pElement, pKeyframe, layout))
        return false;
    nPlace = pTimeline->getAnimation(pElement, layout)->getKeyframes().indexOf(pKeyframe);
    pTimeline->detachPropAnimation(pElement, pKeyframe, layout);
    if (animationHoldsKeyframe(pTimeline, pElement, pKeyframe, layout))
        return false;
    pParam->setOwnsObject(true);
    return true;
}

// Writes the value into the animated property while the element shows the
// keyframe's layout, so the write lands in that layout's record.
void writeStaticValue(MUElement *pElement, QObject *pTarget, const QByteArray &baProperty, LayoutKey layout,
                      const QVariant &vValue)
{
    if (!pTarget || baProperty.isEmpty())
        return;
    const LayoutKey shown = pElement->getCurrentLayoutID();
    pElement->setCurrentLayoutID(layout);
    pTarget->setProperty(baProperty.constData(), vValue);
    pElement->setCurrentLayoutID(shown);
}

// 19 (forward) and 20 (backward) add; 19 (backward) and 20 (forward) remove.
void addOrRemoveKeyframe(MUCommandAction &action, bool bAdd)
{
    MUCmdParam *pParam = paramAt(action, 0);
    MUKeyframe *pKeyframe = pParam->getAsKeyframeAnimation();
    MUElement *pElement = paramAt(action, 1)->getAsElement();
    MUTimeline *pTimeline = paramAt(action, 2)->getAsTimeline();
    const LayoutKey layout = paramAt(action, 3)->getAsIntPair();
    if (!pKeyframe || !pElement || !pTimeline)
        return;
    const bool bWritesValue = action.m_nActionId == MUCommandAction::RemoveKeyframe;
    QObject *pTarget = pKeyframe->getTargetObject();
    const QByteArray baProperty = pKeyframe->getPropertyName();
    // The place is kept after the id's own parameters: 4 for 19, 5 for 20.
    const int nPlaceIndex = bWritesValue ? 5 : 4;
    int nPlace = -1;
    const bool bDone = bAdd ? attachKeyframe(pParam, pElement, pTimeline, layout, keptPlace(action, nPlaceIndex))
                            : detachKeyframe(pParam, pElement, pTimeline, layout, nPlace);
    if (bDone && !bAdd)
        keepPlace(action, nPlaceIndex, nPlace);
    if (bDone && bWritesValue)
        writeStaticValue(pElement, pTarget, baProperty, layout, paramAt(action, 4)->getAsVariant());
}

// 21: same both ways.
void shiftKeyValues(MUCommandAction &action)
{
    MUKeyframe *pKeyframe = paramAt(action, 0)->getAsKeyframeAnimation();
    MUCmdParam *pOffset = paramAt(action, 1);
    if (!pKeyframe)
        return;
    const int nOffset = pOffset->getAsInt();
    pKeyframe->moveAllKeyValues(nOffset);
    pOffset->setValue(-nOffset);
}

// The segment that leaves the key value, or null for the last one and for
// a key value the keyframe does not hold.
MUKeyframeSegment *leavingSegment(MUCommandAction &action)
{
    MUKeyframe *pKeyframe = paramAt(action, 0)->getAsKeyframeAnimation();
    MUKeyValue *pKeyValue = paramAt(action, 1)->getAsKeyValueAnimation();
    if (!pKeyframe || !pKeyValue)
        return nullptr;
    return pKeyframe->getAdjacentSegments(pKeyValue).second;
}

// 22: same both ways.
void changeSegmentEasing(MUCommandAction &action)
{
    MUKeyframeSegment *pSegment = leavingSegment(action);
    if (!pSegment)
        return;
    MUCmdParam *pType = paramAt(action, 2);
    const auto eNewType = static_cast<QEasingCurve::Type>(pType->getAsInt());
    pType->setValue(static_cast<int>(pSegment->easingCurve().type()));
    pSegment->setEasingCurve(MUTimeline::createEasingCurve(eNewType));
}

// 23: same both ways.
void setSegmentTransition(MUCommandAction &action)
{
    MUKeyframeSegment *pSegment = leavingSegment(action);
    if (!pSegment)
        return;
    MUCmdParam *pFlag = paramAt(action, 2);
    const bool bOld = pSegment->hasTransition();
    pSegment->setTransition(pFlag->getAsBool());
    pFlag->setValue(bOld);
}

// 24: the inversion is its own inverse.
void invertKeyValues(MUCommandAction &action)
{
    MUKeyframe *pKeyframe = paramAt(action, 0)->getAsKeyframeAnimation();
    if (!pKeyframe)
        return;
    pKeyframe->invertKeyValues(paramAt(action, 1)->getAsInt(), paramAt(action, 2)->getAsInt());
}

// Puts the key value into the keyframe; the parameter gives it up only once
// the keyframe holds it.
void attachKeyValue(MUKeyframe *pKeyframe, MUCmdParam *pParam, int nEasingType, bool bTransition)
{
    MUKeyValue *pKeyValue = pParam->getAsKeyValueAnimation();
    if (!pKeyframe || !pKeyValue || pKeyframe->getKeyValues().contains(pKeyValue))
        return;
    pKeyframe->addKeyValue(pKeyValue, static_cast<QEasingCurve::Type>(nEasingType), bTransition);
    if (pKeyframe->getKeyValues().contains(pKeyValue))
        pParam->setOwnsObject(false);
}

// Takes the key value out of the keyframe; the parameter owns it from then
// on. Returns false when the keyframe did not hold it. The segment handed
// back is never kept; its easing and transition are reported instead.
bool takeKeyValue(MUKeyframe *pKeyframe, MUCmdParam *pParam, int *pEasingType, bool *pTransition)
{
    MUKeyValue *pKeyValue = pParam->getAsKeyValueAnimation();
    if (!pKeyframe || !pKeyValue || !pKeyframe->getKeyValues().contains(pKeyValue))
        return false;
    MUKeyframeSegment *pSegment = pKeyframe->detachKeyValue(pKeyValue);
    pParam->setOwnsObject(true);
    *pEasingType = pSegment ? static_cast<int>(pSegment->easingCurve().type()) : kDefaultEasingType;
    *pTransition = pSegment ? pSegment->hasTransition() : kDefaultTransition;
    delete pSegment;
    return true;
}

// 25.
void addKeyValue(MUCommandAction &action, bool bForward)
{
    MUKeyframe *pKeyframe = paramAt(action, 0)->getAsKeyframeAnimation();
    MUCmdParam *pParam = paramAt(action, 1);
    if (bForward) {
        attachKeyValue(pKeyframe, pParam, paramAt(action, 2)->getAsInt(), paramAt(action, 3)->getAsBool());
    } else {
        int nEasingType = kDefaultEasingType;
        bool bTransition = kDefaultTransition;
        takeKeyValue(pKeyframe, pParam, &nEasingType, &bTransition);
    }
}

// 26: the forward run appends the easing and transition of the segment it
// dropped; the backward run consumes them again so the action holds its
// two parameters before the next forward run.
void removeKeyValue(MUCommandAction &action, bool bForward)
{
    MUKeyframe *pKeyframe = paramAt(action, 0)->getAsKeyframeAnimation();
    MUCmdParam *pParam = paramAt(action, 1);
    if (bForward) {
        int nEasingType = kDefaultEasingType;
        bool bTransition = kDefaultTransition;
        if (!takeKeyValue(pKeyframe, pParam, &nEasingType, &bTransition))
            return;
        action.m_lsParams.append(new MUCmdParam(nEasingType));
        action.m_lsParams.append(new MUCmdParam(bTransition));
    } else {
        attachKeyValue(pKeyframe, pParam, paramAt(action, 2)->getAsInt(), paramAt(action, 3)->getAsBool());
        while (action.m_lsParams.size() > 2)
            delete action.m_lsParams.takeLast();
    }
}

// 27: same both ways; without a fourth parameter the value on arrival is
// left to the keyframe.
void changeKeyValue(MUCommandAction &action)
{
    MUKeyframe *pKeyframe = paramAt(action, 0)->getAsKeyframeAnimation();
    MUKeyValue *pKeyValue = paramAt(action, 1)->getAsKeyValueAnimation();
    if (!pKeyframe || !pKeyValue)
        return;
    MUCmdParam *pValue = paramAt(action, 2);
    const QVariant vValue = pValue->getAsVariant();
    pValue->setValue(pKeyValue->getValue());
    QVariant vValueMinus;
    if (MUCmdParam *pValueMinus = paramAt(action, 3)) {
        vValueMinus = pValueMinus->getAsVariant();
        pValueMinus->setValue(pKeyValue->getValueMinus());
    }
    pKeyframe->changeKeyValue(pKeyValue, vValue, vValueMinus);
}

// 28: same both ways.
void moveKeyValue(MUCommandAction &action)
{
    MUKeyframe *pKeyframe = paramAt(action, 0)->getAsKeyframeAnimation();
    MUKeyValue *pKeyValue = paramAt(action, 1)->getAsKeyValueAnimation();
    if (!pKeyframe || !pKeyValue)
        return;
    MUCmdParam *pTime = paramAt(action, 2);
    const int nOldTime = pKeyValue->getTime();
    pKeyframe->moveKeyValue(pKeyValue, pTime->getAsInt());
    pTime->setValue(nOldTime);
}

MUBezierPath *pathOf(MUCmdParam *pParam)
{
    if (MUMotionPath *pPath = pParam->getAsMotionPath())
        return pPath;
    return pParam->getAsBezierPath();
}

// 29 (forward) and 30 (backward) insert; the parameter gives the point up
// once the path holds it. A point on the path already is left alone, so it
// is never listed (and later deleted) twice.
void insertAnchorPoint(MUCommandAction &action)
{
    MUBezierPath *pPath = pathOf(paramAt(action, 0));
    MUCmdParam *pParam = paramAt(action, 1);
    MUAnchorPoint *pAnchor = pParam->getAsAnchorPoint();
    MUCmdParam *pIndex = paramAt(action, 2);
    if (!pPath || !pAnchor || pPath->getAnchorPoints().contains(pAnchor))
        return;
    const int nIndex = pPath->addAnchorPoint(pIndex->getAsInt(), pAnchor);
    if (nIndex < 0)
        return;
    pIndex->setValue(nIndex);
    pParam->setOwnsObject(false);
}

// 29 (backward) and 30 (forward) take the point off the path; its parameter
// owns it until it is put back, so a command destroyed in that state does
// not leak it.
void takeAnchorPoint(MUCommandAction &action)
{
    MUBezierPath *pPath = pathOf(paramAt(action, 0));
    MUCmdParam *pParam = paramAt(action, 1);
    MUAnchorPoint *pAnchor = pParam->getAsAnchorPoint();
    if (!pPath || !pAnchor)
        return;
    const int nIndex = pPath->removeAnchorPoint(pAnchor);
    if (nIndex < 0)
        return;
    paramAt(action, 2)->setValue(nIndex);
    pParam->setOwnsObject(true);
}

// 31: same both ways; the path is not needed.
void changeAnchorKeyTime(MUCommandAction &action)
{
    MUAnchorPoint *pAnchor = paramAt(action, 1)->getAsAnchorPoint();
    if (!pAnchor)
        return;
    MUCmdParam *pTime = paramAt(action, 2);
    const int nNewTime = pTime->getAsInt();
    pTime->setValue(pAnchor->getKeyTime());
    pAnchor->setKeyTime(nNewTime);
}

// 32: same both ways.
void changeAnchorPoint(MUCommandAction &action)
{
    MUBezierPath *pPath = pathOf(paramAt(action, 0));
    MUAnchorPoint *pAnchor = paramAt(action, 1)->getAsAnchorPoint();
    if (!pPath || !pAnchor)
        return;
    MUCmdParam *pPosition = paramAt(action, 2);
    MUCmdParam *pControl1 = paramAt(action, 3);
    MUCmdParam *pControl2 = paramAt(action, 4);
    const QPointF ptPosition = pAnchor->getPosition();
    const QPointF ptControl1 = pAnchor->getControlPoint1();
    const QPointF ptControl2 = pAnchor->getControlPoint2();
    pPath->setAnchorPointData(pAnchor, pPosition->getAsPointF(), pControl1->getAsPointF(), pControl2->getAsPointF());
    pPosition->setValue(ptPosition);
    pControl1->setValue(ptControl1);
    pControl2->setValue(ptControl2);
}

} // namespace

void runAnimationAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case MUCommandAction::AddAnimation:
        attachOrDetachAnimation(action, bForward);
        break;
    case MUCommandAction::RemoveAnimation:
        attachOrDetachAnimation(action, !bForward);
        break;
    case MUCommandAction::AddKeyframe:
        addOrRemoveKeyframe(action, bForward);
        break;
    case MUCommandAction::RemoveKeyframe:
        addOrRemoveKeyframe(action, !bForward);
        break;
    case MUCommandAction::ShiftKeyValues:
        shiftKeyValues(action);
        break;
    case MUCommandAction::ChangeSegmentEasing:
        changeSegmentEasing(action);
        break;
    case MUCommandAction::SetSegmentTransition:
        setSegmentTransition(action);
        break;
    case MUCommandAction::InvertKeyValues:
        invertKeyValues(action);
        break;
    case MUCommandAction::AddKeyValue:
        addKeyValue(action, bForward);
        break;
    case MUCommandAction::RemoveKeyValue:
        removeKeyValue(action, bForward);
        break;
    case MUCommandAction::ChangeKeyValue:
        changeKeyValue(action);
        break;
    case MUCommandAction::MoveKeyValue:
        moveKeyValue(action);
        break;
    case MUCommandAction::AddAnchorPoint:
        if (bForward)
            insertAnchorPoint(action);
        else
            takeAnchorPoint(action);
        break;
    case MUCommandAction::RemoveAnchorPoint:
        if (bForward)
            takeAnchorPoint(action);
        else
            insertAnchorPoint(action);
        break;
    case MUCommandAction::ChangeAnchorKeyTime:
        changeAnchorKeyTime(action);
        break;
    case MUCommandAction::ChangeAnchorPoint:
        changeAnchorPoint(action);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups
