// Command packets of the canvas page and the keyframes that canvas edits
// record.
#include "commands/canvas/mucanvasedits.h"

#include "commands/canvas/mucanvaspacket.h"
#include "commands/canvas/mucanvastranslation.h"
#include "commands/canvas/musymbollayouts.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/munewaction.h"
#include "commands/mupresentvalue.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mupointvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/document/mutristate.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubackground.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muborder.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mutext.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QColor>
#include <QCoreApplication>
#include <QJsonDocument>

#include <cmath>
#include <memory>

namespace {

MUTimeline *currentTimelineOf(MUScene *pScene)
{
    MUTimelineManager *pManager = pScene ? pScene->getTimelineManager() : nullptr;
    return pManager ? pManager->getCurrentTimeline() : nullptr;
}

MUSymbol *symbolOf(MUScene *pScene)
{
    MUSceneManager *pManager = pScene ? pScene->getSceneManager() : nullptr;
    return pManager ? pManager->getSymbol() : nullptr;
}

// A number held as int or double.
double numberOf(const MUCmdParam *pParam)
{
    if (!pParam)
        return 0.0;
    return pParam->getType() == MUCmdParam::Int ? double(pParam->getAsInt()) : pParam->getAsDouble();
}

QVariant shifted(const QVariant &v, double dDelta, const QPointF &ptDelta, bool bPoint)
{
    if (bPoint || isPointValue(v))
        return QVariant(v.toPointF() + ptDelta);
    return QVariant(v.toDouble() + dDelta);
}

// A value on arrival that was never set follows the value.
QVariant arrivalOf(const MUKeyValue *pKey)
{
    return pKey->getValueMinus().isValid() ? pKey->getValueMinus() : pKey->getValue();
}

int clampChannel(int n)
{
    return n < 0 ? 0 : (n > 255 ? 255 : n);
}

// One property a geometry or text edit changes: its new value and the
// change from the present one.
struct Change {
    Change(MU::ElementProperty eProp, const QVariant &vValue) : eProperty(eProp), vNew(vValue) {}
    MU::ElementProperty eProperty;
    QVariant vNew;
    double dDelta = 0.0;
    QPointF ptDelta;
    QColor clFrom;
    QColor clTo;
};

// Appends to pCommand the transition switches around pKey for a new value:
// each transition ends up on exactly when its two ends differ.
void appendTransitions(MUCommand *pCommand, MUKeyframe *pKeyframe, MUKeyValue *pKey, const QVariant &vNew)
{
    if (!pKeyframe->canHaveTransition())
        return;
    MUDocument *pDocument = pCommand->getDocument();
    const QPair<MUKeyframeSegment *, MUKeyframeSegment *> segments = pKeyframe->getAdjacentSegments(pKey);
    if (segments.first && pKey->getValue() == pKey->getValueMinus()) {
        const bool bSame = segments.first->getStartKeyValue()->getValue() == vNew;
        if (segments.first->hasTransition() == bSame)
            pCommand->addAction(newAction(MUCommandAction::SetSegmentTransition, pDocument, false,
                                          {new MUCmdParam(pKeyframe, false),
                                           new MUCmdParam(segments.first->getStartKeyValue(), false),
                                           new MUCmdParam(!bSame)}));
    }
    if (segments.second) {
        const bool bSame = segments.second->getEndKeyValue()->getValueMinus() == vNew;
        if (segments.second->hasTransition() == bSame)
            pCommand->addAction(newAction(MUCommandAction::SetSegmentTransition, pDocument, false,
                                          {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                           new MUCmdParam(!bSame)}));
    }
}

// The geometry properties an action changes, in recording order.
QList<Change> geometryChanges(MUElementCommandAction *pAction, MUElement *pElement)
{
    const auto valueOr = [pAction](MU::ElementProperty eId, double dCurrent) {
        MUCmdParam *pParam = pAction->getChangeGeometryPropertyParam(eId);
        return pParam ? numberOf(pParam) : dCurrent;
    };
    const MU::CoordinateType eCorner = static_cast<MU::CoordinateType>(
        static_cast<int>(valueOr(MU::ElementProperty(40), double(pElement->getCoordinateType()))));
    QList<Change> lsChanges;
    const auto scalar = [&](MU::ElementProperty eRecorded, MU::ElementProperty eId, double dCurrent) {
        const double dNew = valueOr(eId, dCurrent);
        if (isNearlyEqual(dNew, dCurrent))
            return;
        Change change(eRecorded, QVariant(dNew));
        change.dDelta = dNew - dCurrent;
        lsChanges << change;
    };
    scalar(getXKeyframeType(eCorner), MU::PropLeft, pElement->getPositionX());
    scalar(getYKeyframeType(eCorner), MU::PropTop, pElement->getPositionY());
    scalar(MU::PropWidth, MU::PropWidth, pElement->getSizeW());
    scalar(MU::PropHeight, MU::PropHeight, pElement->getSizeH());
    scalar(MU::PropRotateX, MU::PropRotateX, pElement->getRotationX());
    scalar(MU::PropRotateY, MU::PropRotateY, pElement->getRotationY());
    scalar(MU::PropRotateZ, MU::PropRotateZ, pElement->getRotationZ());
    scalar(MU::PropOriginX, MU::PropOriginX, pElement->getOriginRatioX());
    scalar(MU::PropOriginY, MU::PropOriginY, pElement->getOriginRatioY());
    scalar(MU::PropOriginZ, MU::PropOriginZ, pElement->getOriginZ());
    const QPointF ptCurrent(pElement->getTranslateX(), pElement->getTranslateY());
    const QPointF ptNew(valueOr(MU::PropTranslateX, ptCurrent.x()), valueOr(MU::PropTranslateY, ptCurrent.y()));
    if (!isNearlyEqual(ptNew.x(), ptCurrent.x()) || !isNearlyEqual(ptNew.y(), ptCurrent.y())) {
        Change change(MU::PropLocation, QVariant(ptNew));
        change.ptDelta = ptNew - ptCurrent;
        lsChanges << change;
    }
    scalar(MU::PropTranslateZ, MU::PropTranslateZ, pElement->getTranslateZ());
    scalar(MU::PropScaleX, MU::PropScaleX, pElement->getScaleX());
    scalar(MU::PropScaleY, MU::PropScaleY, pElement->getScaleY());
    scalar(MU::PropScaleZ, MU::PropScaleZ, pElement->getScaleZ());
    return lsChanges;
}

} // namespace

// ---- layouts and keyframes ----

QVector<LayoutKey> MUCanvasEdits::getBreakpointIds(MUSymbol *pSymbol)
{
    MUBreakpointManager *pBreakpoints = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pBreakpoints)
        return {kBaseLayout};
    if (pSymbol->isResponsiveMode())
        return {pBreakpoints->getCurrentId(true)};
    return pBreakpoints->getAllBreakpointIds(true);
}

bool MUCanvasEdits::hasKeyframe(MUElement *pElement, MU::ElementProperty eProperty, const LayoutKey &layout,
                                MUScene *pScene) const
{
    if (!m_pDocument || !m_pDocument->getCurrentSymbol() || !pElement)
        return false;
    if (auto *pSceneElement = qobject_cast<MUScene *>(pElement))
        pScene = pSceneElement;
    MUTimeline *pTimeline = currentTimelineOf(pScene);
    MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, layout) : nullptr;
    return pAnimation && pAnimation->getKeyframe(eProperty);
}

void MUCanvasEdits::updateGeometryKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, bool bAbsolute,
                                            MUScene *pScene)
{
    MUTimeline *pTimeline = currentTimelineOf(pScene);
    MUSymbol *pSymbol = symbolOf(pScene);
    MUElement *pElement = pAction && pAction->param(0) ? pAction->param(0)->getAsElement() : nullptr;
    if (!pTimeline || !pSymbol || !pElement || !pCommand || !m_pDocument)
        return;
    MUDocument *pDocument = m_pDocument;
    const int nStartCount = pCommand->getActions().size();
    const bool bAuto = pDocument->isAutoKeyframeMode();
    const bool bResponsive = pSymbol->isResponsiveMode();
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    const QEasingCurve::Type eEasing = pTimeline->getCurrentEasingCurve().type();

    bool bEditPoint = false;
    bool bLine = false;
    if (!bAbsolute && pElement->getType() == MU::ElementFreeForm) {
        auto *pShape = static_cast<MUFreeFormShape *>(pElement);
        bEditPoint = pShape->isEditPoint();
        bLine = pShape->isLine(LayoutKey(pAction->param(1) ? pAction->param(1)->getAsInt() : 0,
                                         pAction->param(2) ? pAction->param(2)->getAsInt() : 0));
    }
    const QList<Change> lsChanges = geometryChanges(pAction, pElement);

    for (const LayoutKey &layout : allLayouts(pSymbol, true)) {
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
        if (!pAnimation) {
            if (!bAuto)
                break;
            pAnimation = new MUAnimation(pElement);
            pTimeline->addAnimation(pAnimation, layout);
            pCommand->addAction(newAction(MUCommandAction::AddAnimation, pDocument, true,
                                          {new MUCmdParam(pAnimation, false), new MUCmdParam(pTimeline, false),
                                           new MUCmdParam(layout)}));
        }
        const int nTime = pTimeline->getCurrentTime();
        for (const Change &change : lsChanges) {
            const MU::ElementProperty eProperty = change.eProperty;
            if (!isNeedChangePropAnim(pSymbol, layout, pAnimation, eProperty))
                continue;
            const bool bLocation = eProperty == MU::PropLocation;
            const bool bSize = eProperty == MU::PropWidth || eProperty == MU::PropHeight;
            double dDelta = change.dDelta;
            if (bEditPoint && bSize) {
                const double dCurrent = change.vNew.toDouble() - change.dDelta;
                dDelta = dCurrent == 0.0 ? 1.0 : change.vNew.toDouble() / dCurrent;
            }
            MUTriState recorded;
            MUKeyframe *pKeyframe = pAnimation->getKeyframe(eProperty);
            if (!pKeyframe) {
                if ((bEditPoint && !bLine) || !bAuto)
                    continue;
                if (pTimeline->canAddAnimationType(pElement, eProperty, current, layout)) {
                    if (bLocation && !bAbsolute)
                        continue;
                    pCommand->createActionsToSaveCurrentElementPropValue(pElement, eProperty, layout);
                    pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, layout);
                    pAnimation->addKeyframe(pKeyframe);
                    pCommand->addAction(newAction(MUCommandAction::AddKeyframe, pDocument, true,
                                                  {new MUCmdParam(pKeyframe, false), new MUCmdParam(pElement, false),
                                                   new MUCmdParam(pTimeline, false), new MUCmdParam(layout)}));
                    recorded = false;
                } else {
                    if (current == kBaseLayout && layout != kBaseLayout
                        && pTimeline->canAddAnimationType(pElement, eProperty, kBaseLayout, kBaseLayout)) {
                        const bool bCornerDiffers =
                            pElement->getCoordinateType(layout) != pElement->getCoordinateType(kBaseLayout);
                        QMap<int, bool> mapInherits = muGetMapInherits(2, int(eProperty), false);
                        if (bCornerDiffers && (eProperty == MU::PropLeft || eProperty == MU::PropRight))
                            mapInherits = muGetMapInherits(4, int(MU::PropLeft), false, int(MU::PropRight), false);
                        else if (bCornerDiffers && (eProperty == MU::PropTop || eProperty == MU::PropBottom))
                            mapInherits = muGetMapInherits(4, int(MU::PropTop), false, int(MU::PropBottom), false);
                        pCommand->addAction(newAction(MUCommandAction::ChangeAnimationInherits, pDocument, false,
                                                      {new MUCmdParam(pAnimation, false),
                                                       new MUCmdParam(mapInherits)}));
                    }
                    continue;
                }
            }
            auto *pPathKeyframe = bLocation ? dynamic_cast<MUMotionPathKeyframe *>(pKeyframe) : nullptr;
            MUMotionPath *pPath = pPathKeyframe ? pPathKeyframe->getMotionPath() : nullptr;
            MUKeyValue *pKey = pKeyframe->getKeyValue(nTime);
            if (pKey && !bEditPoint) {
                // Set at the playhead.
                if (pPath) {
                    const QList<int> lsIndexes = pPath->getKeyPointIndexes(pKey->getTime());
                    MUAnchorPoint *pAnchor = lsIndexes.isEmpty() ? nullptr : pPath->getAnchorPointAt(lsIndexes.last());
                    if (pAnchor)
                        pCommand->addAction(newAction(
                            MUCommandAction::ChangeAnchorPoint, pDocument, false,
                            {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, false),
                             new MUCmdParam(change.vNew.toPointF()),
                             new MUCmdParam(pAnchor->getControlPoint1() + change.ptDelta),
                             new MUCmdParam(pAnchor->getControlPoint2() + change.ptDelta)}));
                }
                const bool bPosition = eProperty == MU::PropLeft || eProperty == MU::PropRight
                                       || eProperty == MU::PropTop || eProperty == MU::PropBottom || bLocation
                                       || eProperty == MU::PropTranslateZ;
                if (bPosition && !bAbsolute) {
                    for (MUKeyValue *pEach : pKeyframe->getKeyValues())
                        pCommand->addAction(newAction(
                            MUCommandAction::ChangeKeyValue, pDocument, false,
                            {new MUCmdParam(pKeyframe, false), new MUCmdParam(pEach, false),
                             new MUCmdParam(shifted(pEach->getValue(), dDelta, change.ptDelta, bLocation))}));
                } else {
                    pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, pDocument, false,
                                                  {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                                   new MUCmdParam(change.vNew)}));
                }
                appendTransitions(pCommand, pKeyframe, pKey, change.vNew);
                recorded = false;
            } else if (!bAuto || (bEditPoint && !bLine)) {
                // Change all key values by the edit.
                for (MUKeyValue *pEach : pKeyframe->getKeyValues()) {
                    QVariant vValue;
                    QVariant vArrival;
                    if (bEditPoint && bSize) {
                        vValue = pEach->getValue().toDouble() * dDelta;
                        vArrival = arrivalOf(pEach).toDouble() * dDelta;
                    } else {
                        vValue = shifted(pEach->getValue(), dDelta, change.ptDelta, bLocation);
                        vArrival = shifted(arrivalOf(pEach), dDelta, change.ptDelta, bLocation);
                    }
                    pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, pDocument, false,
                                                  {new MUCmdParam(pKeyframe, false), new MUCmdParam(pEach, false),
                                                   new MUCmdParam(vValue), new MUCmdParam(vArrival)}));
                    recorded = false;
                }
                if (pPath) {
                    for (MUAnchorPoint *pAnchor : pPath->getAnchorPoints())
                        pCommand->addAction(newAction(
                            MUCommandAction::ChangeAnchorPoint, pDocument, false,
                            {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, false),
                             new MUCmdParam(pAnchor->getPosition() + change.ptDelta),
                             new MUCmdParam(pAnchor->getControlPoint1() + change.ptDelta),
                             new MUCmdParam(pAnchor->getControlPoint2() + change.ptDelta)}));
                }
            } else if (!(bLocation && !bAbsolute)) {
                // Record a new key value at the playhead.
                const int nStart = pAnimation->getRecordStartTime(nTime);
                int nFirstIndex = -1;
                if (nTime != 0 && pKeyframe->getKeyValues().isEmpty()) {
                    const QVariant vBefore = presentValue(pElement, eProperty, current);
                    if (pPath) {
                        nFirstIndex = pPathKeyframe->getNewAnchorPointIndex(nStart);
                        const QPointF pt = vBefore.toPointF();
                        pCommand->addAction(newAction(MUCommandAction::AddAnchorPoint, pDocument, false,
                                                      {new MUCmdParam(pPath, false),
                                                       new MUCmdParam(new MUAnchorPoint(pt, pt, pt, nStart), true),
                                                       new MUCmdParam(nFirstIndex)}));
                    }
                    pCommand->addAction(newAction(MUCommandAction::AddKeyValue, pDocument, false,
                                                  {new MUCmdParam(pKeyframe, false),
                                                   new MUCmdParam(new MUKeyValue(nStart, vBefore), true),
                                                   new MUCmdParam(int(eEasing)), new MUCmdParam(true)}));
                    recorded = false;
                }
                if (pPath) {
                    int nIndex = pPathKeyframe->getNewAnchorPointIndex(nTime);
                    if (nIndex <= nFirstIndex)
                        nIndex = nFirstIndex + 1;
                    const QPointF pt = change.vNew.toPointF();
                    pCommand->addAction(newAction(MUCommandAction::AddAnchorPoint, pDocument, false,
                                                  {new MUCmdParam(pPath, false),
                                                   new MUCmdParam(new MUAnchorPoint(pt, pt, pt, nTime), true),
                                                   new MUCmdParam(nIndex)}));
                }
                if (pKey) {
                    // A time holds one key value: the one there takes the value.
                    pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, pDocument, false,
                                                  {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                                   new MUCmdParam(change.vNew), new MUCmdParam(change.vNew)}));
                } else {
                    pCommand->addAction(newAction(MUCommandAction::AddKeyValue, pDocument, false,
                                                  {new MUCmdParam(pKeyframe, false),
                                                   new MUCmdParam(new MUKeyValue(nTime, change.vNew), true),
                                                   new MUCmdParam(int(eEasing)), new MUCmdParam(true)}));
                }
                recorded = false;
            }
            if (bResponsive && layout == current && layout != kBaseLayout && !recorded.isNull() && !recorded)
                pCommand->addAction(newAction(MUCommandAction::ChangeAnimationInherits, pDocument, false,
                                              {new MUCmdParam(pAnimation, false),
                                               new MUCmdParam(muGetMapInherits(2, int(eProperty), false))}));
        }
        if (!pElement->isExpandedKeyframe() && pCommand->getActions().size() > nStartCount)
            pElement->setExpandedKeyframe(true);
    }
}

void MUCanvasEdits::updateTextKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, MUScene *pScene)
{
    MUTimeline *pTimeline = currentTimelineOf(pScene);
    MUSymbol *pSymbol = symbolOf(pScene);
    auto *pText = pAction && pAction->param(0) ? qobject_cast<MUText *>(pAction->param(0)->getAsElement()) : nullptr;
    if (!pTimeline || !pSymbol || !pText || !pCommand || !m_pDocument || !pAction->hasAtLeastParams(14))
        return;
    MUDocument *pDocument = m_pDocument;
    const bool bAuto = pDocument->isAutoKeyframeMode();
    const bool bResponsive = pSymbol->isResponsiveMode();
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    const QEasingCurve::Type eEasing = pTimeline->getCurrentEasingCurve().type();

    // The changed values, in property id order.
    QList<Change> lsChanges;
    const auto colour = [&](MU::ElementProperty eProperty, int nParam, const QColor &clCurrent) {
        const QColor clNew = QColor::fromRgba(static_cast<QRgb>(pAction->param(nParam)->getAsInt()));
        if (clNew == clCurrent)
            return;
        Change change(eProperty, QVariant(clNew));
        change.clFrom = clCurrent;
        change.clTo = clNew;
        lsChanges << change;
    };
    const auto integer = [&](MU::ElementProperty eProperty, int nParam, int nCurrent) {
        const int nNew = pAction->param(nParam)->getAsInt();
        if (nNew == nCurrent)
            return;
        Change change(eProperty, QVariant(nNew));
        change.dDelta = double(nNew) - double(nCurrent);
        lsChanges << change;
    };
    colour(MU::PropTextColor, 10, pText->getColor());
    colour(MU::PropHighlightColor, 11, pText->getHighlightColor());
    integer(MU::PropFontSize, 3, pText->getFontSize());
    integer(MU::PropLetterSpacing, 5, pText->getLetterSpace());
    integer(MU::PropWordSpacing, 6, pText->getWordSpace());
    const double dLineHeight = pAction->param(12)->getAsDouble();
    if (!isNearlyEqual(dLineHeight, pText->getLineHeight())) {
        Change change(MU::PropLineHeight, QVariant(dLineHeight));
        change.dDelta = dLineHeight - pText->getLineHeight();
        lsChanges << change;
    }
    integer(MU::PropTextIndent, 13, pText->getTextIndent());

    for (const LayoutKey &layout : allLayouts(pSymbol, true)) {
        MUAnimation *pAnimation = pTimeline->getAnimation(pText, layout);
        if (!pAnimation) {
            if (!bAuto)
                break;
            pAnimation = new MUAnimation(pText);
            pTimeline->addAnimation(pAnimation, layout);
            pCommand->addAction(newAction(MUCommandAction::AddAnimation, pDocument, true,
                                          {new MUCmdParam(pAnimation, false), new MUCmdParam(pTimeline, false),
                                           new MUCmdParam(layout)}));
        }
        const int nCount = pCommand->getActions().size();
        const int nTime = pTimeline->getCurrentTime();
        for (const Change &change : lsChanges) {
            const MU::ElementProperty eProperty = change.eProperty;
            if (!isNeedChangePropAnim(pSymbol, layout, pAnimation, eProperty))
                continue;
            const bool bColour = eProperty == MU::PropTextColor || eProperty == MU::PropHighlightColor;
            MUTriState recorded;
            MUKeyframe *pKeyframe = pAnimation->getKeyframe(eProperty);
            if (!pKeyframe) {
                if (!bAuto)
                    continue;
                pCommand->createActionsToSaveCurrentElementPropValue(pText, eProperty, layout);
                pKeyframe = new MUKeyframe(eProperty, pText, layout);
                pAnimation->addKeyframe(pKeyframe);
                pCommand->addAction(newAction(MUCommandAction::AddKeyframe, pDocument, true,
                                              {new MUCmdParam(pKeyframe, false), new MUCmdParam(pText, false),
                                               new MUCmdParam(pTimeline, false), new MUCmdParam(layout)}));
                recorded = false;
            }
            MUKeyValue *pKey = pKeyframe->getKeyValue(nTime);
            if (pKey) {
                pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, pDocument, false,
                                              {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKey, false),
                                               new MUCmdParam(change.vNew)}));
                appendTransitions(pCommand, pKeyframe, pKey, change.vNew);
                recorded = false;
            } else if (bAuto) {
                if (nTime != 0 && pKeyframe->getKeyValues().isEmpty()) {
                    const int nStart = pAnimation->getRecordStartTime(nTime);
                    pCommand->addAction(newAction(
                        MUCommandAction::AddKeyValue, pDocument, false,
                        {new MUCmdParam(pKeyframe, false),
                         new MUCmdParam(new MUKeyValue(nStart, presentValue(pText, eProperty, current)), true),
                         new MUCmdParam(int(eEasing)), new MUCmdParam(true)}));
                }
                pCommand->addAction(newAction(MUCommandAction::AddKeyValue, pDocument, false,
                                              {new MUCmdParam(pKeyframe, false),
                                               new MUCmdParam(new MUKeyValue(nTime, change.vNew), true),
                                               new MUCmdParam(int(eEasing)), new MUCmdParam(true)}));
                recorded = false;
            } else {
                // Between keys without automatic keyframes: the whole
                // animation moves by the edit.
                for (MUKeyValue *pEach : pKeyframe->getKeyValues()) {
                    QVariant vValue;
                    QVariant vArrival;
                    if (bColour) {
                        const auto shift = [&change](const QColor &cl) {
                            // A channel pushed past its range stops at the end.
                            return QColor(clampChannel(cl.red() + change.clTo.red() - change.clFrom.red()),
                                          clampChannel(cl.green() + change.clTo.green() - change.clFrom.green()),
                                          clampChannel(cl.blue() + change.clTo.blue() - change.clFrom.blue()),
                                          clampChannel(cl.alpha() + change.clTo.alpha() - change.clFrom.alpha()));
                        };
                        vValue = shift(pEach->getValue().value<QColor>());
                        vArrival = shift(arrivalOf(pEach).value<QColor>());
                    } else {
                        vValue = pEach->getValue().toDouble() + change.dDelta;
                        vArrival = arrivalOf(pEach).toDouble() + change.dDelta;
                    }
                    pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, pDocument, false,
                                                  {new MUCmdParam(pKeyframe, false), new MUCmdParam(pEach, false),
                                                   new MUCmdParam(vValue), new MUCmdParam(vArrival)}));
                    recorded = false;
                }
            }
            if (bResponsive && layout == current && layout != kBaseLayout && !recorded.isNull() && !recorded) {
                pCommand->addAction(newAction(MUCommandAction::ChangeAnimationInherits, pDocument, false,
                                              {new MUCmdParam(pAnimation, false),
                                               new MUCmdParam(muGetMapInherits(2, int(eProperty), false))}));
                auto *pInherits = new MUCommandAction(MUCommandAction::ChangeElementInherits, pDocument, 4, false);
                pInherits->m_lsParams << new MUCmdParam(static_cast<MUElement *>(pText), false)
                                      << new MUCmdParam(layout.first) << new MUCmdParam(layout.second)
                                      << new MUCmdParam(muGetMapInherits(2, int(eProperty),
                                                                         pText->isInherit(int(eProperty), layout)));
                pCommand->addAction(pInherits);
            }
        }
        if (!pText->isExpandedKeyframe() && layout == current && pCommand->getActions().size() > nCount)
            pText->setExpandedKeyframe(true);
    }
}

// ---- motion-path anchors ----

void MUCanvasEdits::createActionsToAddAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                                  MUAnchorPoint *pAnchor, MUTimeline *pTimeline)
{
    MUMotionPath *pPath = pKeyframe ? pKeyframe->getMotionPath() : nullptr;
    if (!pCommand || !pPath || !pAnchor) {
        delete pAnchor;
        return;
    }
    MUDocument *pDocument = pCommand->getDocument();
    const int nKeyTime = pAnchor->getKeyTime();
    const QPointF ptPosition = pAnchor->getPosition();
    pCommand->addAction(newAction(MUCommandAction::AddAnchorPoint, pDocument, false,
                                  {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, true),
                                   new MUCmdParam(nIndex)}));
    if (nKeyTime < 0)
        return;
    const int nEasing = pTimeline ? int(pTimeline->getCurrentEasingCurve().type()) : int(QEasingCurve::Linear);
    pCommand->addAction(newAction(MUCommandAction::AddKeyValue, pDocument, false,
                                  {new MUCmdParam(static_cast<MUKeyframe *>(pKeyframe), false),
                                   new MUCmdParam(new MUKeyValue(nKeyTime, QVariant(ptPosition)), true),
                                   new MUCmdParam(nEasing), new MUCmdParam(true)}));
}

void MUCanvasEdits::createActionsToMoveAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                                   const QPointF &ptPosition, const QPointF &ptControl1,
                                                   const QPointF &ptControl2, bool bKeepTransitions)
{
    MUMotionPath *pPath = pKeyframe ? pKeyframe->getMotionPath() : nullptr;
    MUAnchorPoint *pAnchor = pPath ? pPath->getAnchorPointAt(nIndex) : nullptr;
    if (!pCommand || !pAnchor)
        return;
    MUDocument *pDocument = pCommand->getDocument();
    pCommand->addAction(newAction(MUCommandAction::ChangeAnchorPoint, pDocument, false,
                                  {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, false),
                                   new MUCmdParam(ptPosition), new MUCmdParam(ptControl1),
                                   new MUCmdParam(ptControl2)}));
    const int nTime = pAnchor->getKeyTime();
    if (nTime < 0)
        return;
    const QPointF ptOld = pAnchor->getPosition();
    if (std::fabs(ptOld.x() - ptPosition.x()) <= 1e-12 && std::fabs(ptOld.y() - ptPosition.y()) <= 1e-12)
        return;
    MUKeyValue *pKey = pKeyframe->getKeyValue(nTime);
    if (!pKey)
        return;
    const QList<int> lsIndexes = pPath->getKeyPointIndexes(nTime);
    auto *pAsKeyframe = static_cast<MUKeyframe *>(pKeyframe);
    if (lsIndexes.size() == 2) {
        const bool bFirst = nIndex == lsIndexes.first();
        pCommand->addAction(newAction(
            MUCommandAction::ChangeKeyValue, pDocument, false,
            {new MUCmdParam(pAsKeyframe, false), new MUCmdParam(pKey, false),
             new MUCmdParam(bFirst ? pKey->getValue() : QVariant(ptPosition)),
             new MUCmdParam(bFirst ? QVariant(ptPosition) : pKey->getValueMinus())}));
        return;
    }
    if (lsIndexes.size() != 1)
        return;
    pCommand->addAction(newAction(MUCommandAction::ChangeKeyValue, pDocument, false,
                                  {new MUCmdParam(pAsKeyframe, false), new MUCmdParam(pKey, false),
                                   new MUCmdParam(QVariant(ptPosition)), new MUCmdParam(QVariant(ptPosition))}));
    if (!bKeepTransitions)
        appendTransitions(pCommand, pAsKeyframe, pKey, QVariant(ptPosition));
}

// ---- remove all overrides ----

MUCommand *MUCanvasEdits::removeAllOverrides(MUDocument *pDocument, MUScene *pScene)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pScene)
        return nullptr;
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    QVector<LayoutKey> lsLayouts;
    if (current != kBaseLayout)
        lsLayouts << current;
    else if (pBreakpoints)
        lsLayouts = pBreakpoints->getAllBreakpointIds(false);

    QList<MUElement *> lsElements;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    for (MUElement *pSelected : lsSelected) {
        lsElements << pSelected;
        MUElement::getAllChildren(pSelected, lsElements);
    }
    if (lsSelected.isEmpty())
        lsElements << pScene;

    auto *pCommand = new MUCommand(pDocument, canvasTr("Remove All Overrides"), nullptr, nullptr);
    MUTimelineManager *pTimelines = pScene->getTimelineManager();
    const QList<MUTimeline *> lsTimelines = pTimelines ? pTimelines->getTimelines() : QList<MUTimeline *>();
    for (MUElement *pElement : qAsConst(lsElements)) {
        for (const LayoutKey &layout : qAsConst(lsLayouts)) {
            if (layout == kBaseLayout)
                continue;
            MUElementProperty *pBase = pElement->getLayoutProperty(kBaseLayout);
            MUElementProperty *pReplaced = nullptr;
            if (pBase && pElement->getLayoutProperty(layout)) {
                MUElementProperty *pCopy = pBase->clone();
                pReplaced = pElement->updateLayoutProperty(pCopy, layout);
                if (!pReplaced)
                    delete pCopy;
            }
            for (MUTimeline *pTimeline : lsTimelines) {
                if (MUAnimation *pOwn = pTimeline->getAnimation(pElement, layout))
                    pCommand->addAction(newAction(MUCommandAction::RemoveAnimation, pDocument, false,
                                                  {new MUCmdParam(pOwn, false), new MUCmdParam(pTimeline, false),
                                                   new MUCmdParam(layout)}));
                if (MUAnimation *pBaseAnimation = pTimeline->getAnimation(pElement, kBaseLayout))
                    pCommand->addAction(newAction(MUCommandAction::AddAnimation, pDocument, false,
                                                  {new MUCmdParam(pBaseAnimation->clone(pTimeline, layout), true),
                                                   new MUCmdParam(pTimeline, false), new MUCmdParam(layout)}));
            }
            if (pReplaced) {
                auto *pSwap = new MUCommandAction(MUCommandAction::ReplaceLayoutRecord, pDocument, 4, true);
                pSwap->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(layout.first)
                                  << new MUCmdParam(layout.second) << new MUCmdParam(pReplaced, true);
                pCommand->addAction(pSwap);
            }
        }
    }
    return MUCommand::unlessEmpty(pCommand);
}
