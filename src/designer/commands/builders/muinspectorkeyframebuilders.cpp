// Keyframes that inspector edits record: new and changed keys at the
// playhead, shifts of an animation edited between its keys, removal of a
// property animation and the conversion of key values on a unit change.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/munewaction.h"
#include "commands/mupresentvalue.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/util/muroundhalfup.h"

#include <QPointF>
#include <QVariant>

#include <cmath>

namespace {

const LayoutKey kAnyLayout(-1, -1);

// Values that jump rather than blend: an edit between keys changes the key
// in force instead of shifting the animation.
bool isDiscrete(MU::ElementProperty eProperty)
{
    switch (eProperty) {
    case MU::PropDisplay:
    case MU::PropBorderColor:
    case MU::PropBackgroundColor:
    case MU::PropTextColor:
    case MU::PropHighlightColor:
    case MU::PropShadowColor:
        return true;
    default:
        return false;
    }
}

bool isPoint(const QVariant &v)
{
    return v.userType() == QMetaType::QPointF || v.userType() == QMetaType::QPoint;
}

// The property's allowed range for key values, in stored units; bHas false
// when the property has none.
struct KeyRange {
    bool bHas = false;
    double dMin = 0.0;
    double dMax = 0.0;

    double clamp(double d) const
    {
        if (!bHas)
            return d;
        return d < dMin ? dMin : (d > dMax ? dMax : d);
    }
};

KeyRange keyRange(const MUKeyframe *pKeyframe)
{
    KeyRange range;
    const QPair<int, int> minMax = pKeyframe->getMinMaxKeyValue();
    range.bHas = minMax.first <= minMax.second;
    range.dMin = minMax.first;
    range.dMax = minMax.second;
    if (pKeyframe->getUnitSign() == QLatin1String("%")) {
        range.dMin /= 100.0;
        range.dMax /= 100.0;
    }
    return range;
}

MUCmdParam *inheritParam(MU::ElementProperty eA, MU::ElementProperty eB)
{
    return new MUCmdParam(muGetMapInherits(4, static_cast<int>(eA), false, static_cast<int>(eB), false));
}

} // namespace

void MUCommand::createActionsToRecordKeyframe(MUTimeline *pTimeline, MUElement *pElement, MU::ElementProperty eProperty,
                                              QPair<int, int> layout, const QVariant &vValue, bool bSetValue)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pTimeline || !pElement)
        return;
    const MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    const QVector<LayoutKey> lsLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(true) : QVector<LayoutKey>{kBaseLayout};
    const LayoutKey shown = pElement->getCurrentLayoutID();
    const int nStartCount = m_lsActions.size();
    const int nTime = pTimeline->getCurrentTime();
    const bool bPreKey = nTime != 0 && bSetValue;
    const bool bAuto = m_pDocument->isAutoKeyframeMode();
    const bool bResponsive = pSymbol->isResponsiveMode();
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    const QEasingCurve::Type eEasing = pTimeline->getCurrentEasingCurve().type();

    for (const LayoutKey &key : lsLayouts) {
        if (layout != kAnyLayout && layout != key)
            continue;
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, key);
        // A layout without an animation yet inherits every property.
        const bool bReached = pAnimation ? isNeedChangePropAnim(pSymbol, key, pAnimation, eProperty)
                                         : (bResponsive ? key == pSymbol->getCurrentLayoutId(false) : true);
        if (!bReached)
            continue;
        // The animation is made only for a layout that gets an action.
        auto ensureAnimation = [&]() {
            if (pAnimation)
                return;
            pAnimation = new MUAnimation(pElement);
            pTimeline->addAnimation(pAnimation, key);
            addAction(newAction(MUCommandAction::AddAnimation, m_pDocument, true,
                                {new MUCmdParam(pAnimation, false), new MUCmdParam(pTimeline, false),
                                 new MUCmdParam(key)}));
        };

        bool bRecorded = false;
        MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(eProperty) : nullptr;
        if (!pKeyframe) {
            if (bSetValue && !bAuto)
                continue;
            if (pTimeline->canAddAnimationType(pElement, eProperty, current, key)) {
                ensureAnimation();
                createActionsToSaveCurrentElementPropValue(pElement, eProperty, key);
                pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, key);
                pAnimation->addKeyframe(pKeyframe);
                addAction(newAction(MUCommandAction::AddKeyframe, m_pDocument, true,
                                    {new MUCmdParam(pKeyframe, false), new MUCmdParam(pElement, false),
                                     new MUCmdParam(pTimeline, false), new MUCmdParam(key)}));
                bRecorded = true;
            } else if (current == kBaseLayout && key != kBaseLayout
                       && pTimeline->canAddAnimationType(pElement, eProperty, kBaseLayout, kBaseLayout)) {
                // The layout cannot follow the base animation: it keeps its own value.
                ensureAnimation();
                const bool bAnchorDiffers = pElement->getCoordinateType(key) != pElement->getCoordinateType(kBaseLayout);
                MUCmdParam *pMap = nullptr;
                if (bAnchorDiffers && (eProperty == MU::PropTop || eProperty == MU::PropBottom))
                    pMap = inheritParam(MU::PropTop, MU::PropBottom);
                else if (bAnchorDiffers && (eProperty == MU::PropLeft || eProperty == MU::PropRight))
                    pMap = inheritParam(MU::PropLeft, MU::PropRight);
                else
                    pMap = new MUCmdParam(muGetMapInherits(2, static_cast<int>(eProperty), false));
                addAction(newAction(MUCommandAction::ChangeAnimationInherits, m_pDocument, false,
                                    {new MUCmdParam(pAnimation, false), pMap}));
                continue;
            } else {
                continue;
            }
        }

        if (MUKeyValue *pKey = pKeyframe->getKeyValue(nTime)) {
            if (bSetValue) {
                if (eProperty == MU::PropLocation) {
                    auto *pPathKeyframe = dynamic_cast<MUMotionPathKeyframe *>(pKeyframe);
                    MUMotionPath *pPath = pPathKeyframe ? pPathKeyframe->getMotionPath() : nullptr;
                    const QList<int> lsIndexes = pPath ? pPath->getKeyPointIndexes(pKey->getTime()) : QList<int>();
                    // A key without its anchor leaves the path alone.
                    MUAnchorPoint *pAnchor = lsIndexes.isEmpty() ? nullptr : pPath->getAnchorPointAt(lsIndexes.last());
                    if (pAnchor) {
                        const QPointF ptNew = vValue.toPointF();
                        const QPointF ptDelta = ptNew - pAnchor->getPosition();
                        addAction(newAction(MUCommandAction::ChangeAnchorPoint, m_pDocument, false,
                                            {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, false),
                                             new MUCmdParam(ptNew),
                                             new MUCmdParam(pAnchor->getControlPoint1() + ptDelta),
                                             new MUCmdParam(pAnchor->getControlPoint2() + ptDelta)}));
                    }
                }
                addAction(newAction(MUCommandAction::ChangeKeyValue, m_pDocument, false,
                                    {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                     new MUCmdParam(vValue)}));
                if (pKeyframe->canHaveTransition()) {
                    const auto segments = pKeyframe->getAdjacentSegments(pKey);
                    if (segments.first && pKey->getValue() == pKey->getValueMinus()) {
                        MUKeyValue *pStart = segments.first->getStartKeyValue();
                        addAction(newAction(MUCommandAction::SetSegmentTransition, m_pDocument, false,
                                            {new MUCmdParam(pKeyframe, false), new MUCmdParam(pStart, false),
                                             new MUCmdParam(pStart->getValue() != vValue)}));
                    }
                    if (segments.second) {
                        const bool bTransition = segments.second->getEndKeyValue()->getValueMinus() != vValue;
                        addAction(newAction(MUCommandAction::SetSegmentTransition, m_pDocument, false,
                                            {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                             new MUCmdParam(bTransition)}));
                    }
                }
                bRecorded = true;
            }
        } else if (bSetValue && !bAuto) {
            // Between keys: the edit moves the animation rather than adding a key.
            pElement->setCurrentLayoutID(current);
            const QVariant vCurrent = presentValue(pElement, eProperty, current);
            const QList<MUKeyValue *> lsKeys = pKeyframe->getKeyValues();
            if (isDiscrete(eProperty)) {
                if (!lsKeys.isEmpty() && nTime < pKeyframe->getStartTime()) {
                    MUKeyValue *pFirst = lsKeys.first();
                    addAction(newAction(MUCommandAction::ChangeKeyValue, m_pDocument, false,
                                        {new MUCmdParam(pKeyframe, false), new MUCmdParam(pFirst, false),
                                         new MUCmdParam(pFirst->getValue()), new MUCmdParam(vValue)}));
                    bRecorded = true;
                } else {
                    MUKeyValue *pBefore = nullptr;
                    for (MUKeyValue *pKeyValue : lsKeys) {
                        if (pKeyValue->getTime() < nTime)
                            pBefore = pKeyValue;
                    }
                    if (pBefore) {
                        addAction(newAction(MUCommandAction::ChangeKeyValue, m_pDocument, false,
                                            {new MUCmdParam(pKeyframe, false), new MUCmdParam(pBefore, false),
                                             new MUCmdParam(vValue), new MUCmdParam(pBefore->getValueMinus())}));
                        bRecorded = true;
                    }
                }
            } else if (!lsKeys.isEmpty()) {
                const KeyRange range = keyRange(pKeyframe);
                const bool bPoint = isPoint(vCurrent);
                const double dDelta = bPoint ? 0.0 : vValue.toDouble() - vCurrent.toDouble();
                const QPointF ptDelta = bPoint ? vValue.toPointF() - vCurrent.toPointF() : QPointF();
                for (MUKeyValue *pKeyValue : lsKeys) {
                    const QVariant vNew = bPoint ? QVariant(pKeyValue->getValue().toPointF() + ptDelta)
                                                 : QVariant(range.clamp(pKeyValue->getValue().toDouble() + dDelta));
                    addAction(newAction(MUCommandAction::ChangeKeyValue, m_pDocument, false,
                                        {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKeyValue, false),
                                         new MUCmdParam(vNew)}));
                }
                bRecorded = true;
                MUKeyframeSegment *pSegment = pKeyframe->getKeyframeSegment(nTime);
                if (!bPoint && pKeyframe->canHaveTransition() && eProperty != MU::PropLocation && pSegment
                    && pSegment->canHaveTransition()) {
                    double dStart = range.clamp(pSegment->getStartValue().toDouble() + dDelta);
                    double dEnd = range.clamp(pSegment->getEndValue().toDouble() + dDelta);
                    if (pKeyframe->getUnitSign() == QLatin1String("%")) {
                        dStart = std::round(dStart * 100.0);
                        dEnd = std::round(dEnd * 100.0);
                    }
                    addAction(newAction(MUCommandAction::SetSegmentTransition, m_pDocument, false,
                                        {new MUCmdParam(pKeyframe, false),
                                         new MUCmdParam(pSegment->getStartKeyValue(), false),
                                         new MUCmdParam(roundHalfUp(dStart) != roundHalfUp(dEnd))}));
                }
            } else {
                addAction(newAction(MUCommandAction::OffsetKeyValues, m_pDocument, false,
                                    {new MUCmdParam(pKeyframe, false), new MUCmdParam(vCurrent),
                                     new MUCmdParam(vValue)}));
                bRecorded = true;
            }
            auto *pPathKeyframe = dynamic_cast<MUMotionPathKeyframe *>(pKeyframe);
            if (eProperty == MU::PropLocation && pPathKeyframe && pPathKeyframe->getMotionPath()) {
                MUMotionPath *pPath = pPathKeyframe->getMotionPath();
                const QPointF ptDelta = vValue.toPointF() - vCurrent.toPointF();
                for (MUAnchorPoint *pAnchor : pPath->getAnchorPoints()) {
                    addAction(newAction(MUCommandAction::ChangeAnchorPoint, m_pDocument, false,
                                        {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, false),
                                         new MUCmdParam(pAnchor->getPosition() + ptDelta),
                                         new MUCmdParam(pAnchor->getControlPoint1() + ptDelta),
                                         new MUCmdParam(pAnchor->getControlPoint2() + ptDelta)}));
                }
                bRecorded = true;
            }
        } else {
            // A new key at the playhead, after a key holding the old value
            // where the animation had none.
            pElement->setCurrentLayoutID(current);
            const QVariant vCurrent = presentValue(pElement, eProperty, current);
            const int nPreTime = pAnimation->getRecordStartTime(nTime);
            auto *pPathKeyframe = dynamic_cast<MUMotionPathKeyframe *>(pKeyframe);
            int nPreAnchor = -1;
            if (bPreKey && pKeyframe->getKeyValues().isEmpty()) {
                if (pPathKeyframe) {
                    const int nIndex = pPathKeyframe->getNewAnchorPointIndex(nPreTime);
                    if (nIndex >= 0) {
                        const QPointF pt = vCurrent.toPointF();
                        auto *pAnchor = new MUAnchorPoint(pt, pt, pt, nPreTime);
                        QList<MUCommandAction *> lsActions =
                            createActionsToAddKeyAnchorPoint(pPathKeyframe, pAnchor, nIndex);
                        if (lsActions.isEmpty())
                            delete pAnchor;
                        else
                            nPreAnchor = nIndex;
                        addActions(lsActions);
                    }
                }
                addAction(newAction(MUCommandAction::AddKeyValue, m_pDocument, false,
                                    {new MUCmdParam(pKeyframe, false),
                                     new MUCmdParam(new MUKeyValue(nPreTime, vCurrent), true),
                                     new MUCmdParam(static_cast<int>(eEasing)), new MUCmdParam(true)}));
            }
            const QVariant vKey = bSetValue ? vValue : vCurrent;
            if (pPathKeyframe) {
                int nIndex = pPathKeyframe->getNewAnchorPointIndex(nTime);
                if (nIndex >= 0) {
                    if (nPreAnchor >= 0 && nIndex <= nPreAnchor)
                        nIndex = nPreAnchor + 1;
                    const QPointF pt = vKey.toPointF();
                    auto *pAnchor = new MUAnchorPoint(pt, pt, pt, nTime);
                    QList<MUCommandAction *> lsActions = createActionsToAddKeyAnchorPoint(pPathKeyframe, pAnchor, nIndex);
                    if (lsActions.isEmpty())
                        delete pAnchor;
                    addActions(lsActions);
                }
            }
            addAction(newAction(MUCommandAction::AddKeyValue, m_pDocument, false,
                                {new MUCmdParam(pKeyframe, false), new MUCmdParam(new MUKeyValue(nTime, vKey), true),
                                 new MUCmdParam(static_cast<int>(eEasing)), new MUCmdParam(true)}));
            bRecorded = true;
        }

        if (bResponsive && key == current && key != kBaseLayout && bRecorded)
            addAction(newAction(MUCommandAction::ChangeAnimationInherits, m_pDocument, false,
                                {new MUCmdParam(pAnimation, false),
                                 new MUCmdParam(muGetMapInherits(2, static_cast<int>(eProperty), false))}));
        if (!pElement->isExpandedKeyframe() && m_lsActions.size() > nStartCount)
            pElement->setExpandedKeyframe(true);
    }
    pElement->setCurrentLayoutID(shown);
}

void MUCommand::createActionsToRemovePropertyAnimation(MUTimeline *pTimeline, MUElement *pElement,
                                                       QPair<int, int> layout, MU::ElementProperty eProperty)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pTimeline || !pElement)
        return;
    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
    MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(eProperty) : nullptr;
    if (!pKeyframe)
        return;
    QObject *pTarget = pKeyframe->getTargetObject();
    const QVariant vValue = pTarget ? pTarget->property(pKeyframe->getPropertyName().constData()) : QVariant();
    addAction(newAction(MUCommandAction::RemoveKeyframe, m_pDocument, false,
                        {new MUCmdParam(pKeyframe, false), new MUCmdParam(pElement, false),
                         new MUCmdParam(pTimeline, false), new MUCmdParam(layout), new MUCmdParam(vValue)}));
    if (pSymbol->isResponsiveMode() && layout == pSymbol->getCurrentLayoutId(true) && layout != kBaseLayout)
        addAction(newAction(MUCommandAction::ChangeAnimationInherits, m_pDocument, false,
                            {new MUCmdParam(pAnimation, false),
                             new MUCmdParam(muGetMapInherits(2, static_cast<int>(eProperty), false))}));
}

void MUCommand::createActionsToChangeAnimationUnit(const QList<MUTimeline *> &lsTimelines, MUElement *pElement,
                                                   MU::ElementProperty eProperty, int nUnit, double dFactor,
                                                   QPair<int, int> layout, bool bFromBase)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pElement)
        return;
    const bool bMarkOverride =
        pSymbol->isResponsiveMode() && layout == pSymbol->getCurrentLayoutId(true) && layout != kBaseLayout;
    for (MUTimeline *pTimeline : lsTimelines) {
        MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, layout) : nullptr;
        MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(eProperty) : nullptr;
        if (!pKeyframe)
            continue;
        if (nUnit == MU::UnitPx || nUnit == MU::UnitPercent) {
            auto convert = [&](const QVariant &v) {
                if (nUnit == MU::UnitPx)
                    return v.toDouble() * dFactor;
                return dFactor == 0.0 ? 0.0 : v.toDouble() / dFactor;
            };
            for (MUKeyValue *pKeyValue : pKeyframe->getKeyValues()) {
                addAction(newAction(MUCommandAction::ChangeKeyValue, m_pDocument, false,
                                    {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKeyValue, false),
                                     new MUCmdParam(QVariant(convert(pKeyValue->getValue()))),
                                     new MUCmdParam(QVariant(convert(pKeyValue->getValueMinus())))}));
            }
            const QString strSign = nUnit == MU::UnitPercent ? QStringLiteral("%") : QStringLiteral("px");
            addAction(newAction(MUCommandAction::ChangeKeyframeUnit, m_pDocument, false,
                                {new MUCmdParam(pKeyframe, false), new MUCmdParam(strSign)}));
        } else if (nUnit == MU::UnitAuto) {
            QVariant vStatic;
            if (!bFromBase) {
                const double dHeight = pElement->getComputedH(layout);
                vStatic = dHeight == 0.0 ? 0.0 : pElement->getComputedW(layout) / dHeight;
            } else if (eProperty == MU::PropWidth) {
                vStatic = pElement->getSizeW(kBaseLayout);
            } else if (eProperty == MU::PropHeight) {
                vStatic = pElement->getSizeH(kBaseLayout);
            }
            addAction(newAction(MUCommandAction::RemoveKeyframe, m_pDocument, false,
                                {new MUCmdParam(pKeyframe, false), new MUCmdParam(pElement, false),
                                 new MUCmdParam(pTimeline, false), new MUCmdParam(layout), new MUCmdParam(vStatic)}));
        } else {
            continue;
        }
        if (bMarkOverride)
            addAction(newAction(MUCommandAction::ChangeAnimationInherits, m_pDocument, false,
                                {new MUCmdParam(pAnimation, false),
                                 new MUCmdParam(muGetMapInherits(2, static_cast<int>(eProperty), false))}));
    }
}

bool MUCommand::holdsOnlyBuildSteps() const
{
    if (m_lsActions.isEmpty())
        return false;
    for (const MUCommandAction *pAction : m_lsActions) {
        const int nId = pAction->m_nActionId;
        const bool bBuildStep = nId == MUCommandAction::AddAnimation || nId == MUCommandAction::AddKeyframe
                                || nId == MUElementCommandAction::ChangeSavedValue;
        if (!bBuildStep || !pAction->skipFirstRedo)
            return false;
    }
    return true;
}

void MUCommand::revertBuildSteps()
{
    for (int i = m_lsActions.size() - 1; i >= 0; --i) {
        MUCommandAction *pAction = m_lsActions.at(i);
        if (pAction->skipFirstRedo)
            pAction->undo();
    }
    clearActions();
}
