/*
 * Builds one command that makes an element's animated properties in a layout follow the base
 * layout again. build picks the layouts, swaps each overridden property's own keyframe for a copy
 * of the base layout's, marks the property as inherited, and then hands the original request to
 * five helpers for anchor and units, fill, border, clip and shadow. They only collect actions, so
 * decisions are read from the state before the command runs. Some parameter lists are prepared
 * from the element's current layout, which is switched for that purpose and put back.
 */
#include "muoverrideremoval.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/muelement.h"
#include "model/elements/mupropertycatalogue.h"
#include "model/elements/mushadow.h"
#include "model/geometry/mugeometryhelpers.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSet>

#include <memory>

namespace {

using Layout = QPair<int, int>;
// Element, layout h, layout v, inherit map, entry ids, entry values.
constexpr int kGeometryInheritSlot = 3;

// The action is in the command before it has any parameters; callers fill it through the returned
// pointer or through getActions().last(). The 4 is room to reserve, not a fixed count:
// RemoveKeyframe in the fill helper gets more.
MUCommandAction *append(MUCommand *pCommand, int nId)
{
    auto *pAction = new MUCommandAction(nId, pCommand->getDocument(), 4, false);
    pCommand->addAction(pAction);
    return pAction;
}

// The parameters are the animation, then a map with the single entry nProp to true. Each call adds
// an action of its own, so marking 18 and 19 gives two actions.
void appendInherit(MUCommand *pCommand, MUAnimation *pAnimation, int nProp)
{
    QMap<int, bool> map;
    map.insert(nProp, true);
    append(pCommand, MUCommandAction::ChangeAnimationInherits)->m_lsParams << new MUCmdParam(pAnimation, false);
    pCommand->getActions().last()->addParam(map);
}

// Restores the element's layout when it goes out of scope.
struct LayoutGuard {
    MUElement *pElement;
    Layout saved;
    explicit LayoutGuard(MUElement *p) : pElement(p), saved(p->getCurrentLayoutID()) {}
    // Runs on early returns too, so a function can switch layouts freely once the guard exists.
    // saved also serves code that wants to switch back sooner.
    ~LayoutGuard() { pElement->setCurrentLayoutID(saved); }
};

// Relevance of a style group: for all properties, some property of the
// group is overridden and some is animated in the base layout; for one
// property of the group, the base layout animates it.
bool isGroupRelevant(const QList<int> &lsGroup, int nProperty, MUAnimation *pOwn, MUAnimation *pBase)
{
    if (nProperty == MUOverrideRemoval::kAllProperties) {
        bool bOverridden = false;
        bool bAnimated = false;
        // The two conditions may be met by different properties: for the group 16 and 17, an
        // override on 16 and a base keyframe on 17 are enough.
        for (int p : lsGroup) {
            bOverridden = bOverridden || !pOwn->isPropInherit(MU::ElementProperty(p));
            bAnimated = bAnimated || pBase->getKeyframe(MU::ElementProperty(p));
        }
        return bOverridden && bAnimated;
    }
    // Whether the single property is itself overridden is not tested here; appendStyleAction
    // checks that before it takes the value.
    return lsGroup.contains(nProperty) && pBase->getKeyframe(MU::ElementProperty(nProperty));
}

// The shared pattern of the border, clip and shadow groups: L's action of
// the group, its style and the requested overridden values taken from the
// base layout, the style marked as inherited.
void appendStyleAction(MUElement *pElement, int nProperty, MUCommand *pCommand, const Layout &layout,
                       MUAnimation *pOwn, MUElementCommandAction::ElementActionId eId,
                       void (MUElementCommandAction::*prepare)(MUElement *), int nStyleSlot,
                       const QList<QPair<int, int>> &lsPropertySlots, int nStyleId)
{
    LayoutGuard guard(pElement);
    // A second action of the same kind, filled from the base layout and used only as a source of
    // parameters. The unique_ptr deletes it together with whatever take has not moved out.
    std::unique_ptr<MUElementCommandAction> pBaseValues(
        new MUElementCommandAction(eId, pCommand->getDocument(), 20, false));
    // The prepare method receives only the element and reads its current layout, so the layout has
    // to be switched before each of the two calls.
    pElement->setCurrentLayoutID(kBaseLayout);
    (pBaseValues.get()->*prepare)(pElement);
    pElement->setCurrentLayoutID(layout);
    auto *pAction = new MUElementCommandAction(eId, pCommand->getDocument(), 20, false);
    (pAction->*prepare)(pElement);
    // The two lists are matched slot by slot, so a difference in length means they cannot be
    // combined, and the style change is dropped. Four is the least that leaves a slot in front of
    // the three closing ones.
    if (pAction->m_lsParams.size() != pBaseValues->m_lsParams.size() || pAction->m_lsParams.size() < 4) {
        delete pAction;
        return;
    }
    // Moves one parameter across. Setting the source slot to null matters, since each action owns
    // its parameters and the same one would otherwise be freed twice.
    auto take = [&](int nSlot) {
        delete pAction->m_lsParams[nSlot];
        pAction->m_lsParams[nSlot] = pBaseValues->m_lsParams[nSlot];
        pBaseValues->m_lsParams[nSlot] = nullptr;
    };
    // The style moves over whatever was asked for; a single value follows only when it is
    // requested and overridden in this layout.
    take(nStyleSlot);
    for (const auto &slot : lsPropertySlots) {
        if ((nProperty == slot.first || nProperty == MUOverrideRemoval::kAllProperties)
            && !pOwn->isPropInherit(MU::ElementProperty(slot.first)))
            take(slot.second);
    }
    // The list ends with the inherit map and the two layout numbers, so a list of 12 has its map
    // in slot 9. The prepared map is replaced as a whole and names just the style; the animated
    // properties get their own marks from build.
    const int nInheritSlot = pAction->m_lsParams.size() - 3;
    delete pAction->m_lsParams[nInheritSlot];
    QMap<int, bool> map;
    map.insert(nStyleId, true);
    pAction->m_lsParams[nInheritSlot] = new MUCmdParam(map);
    pCommand->addAction(pAction);
}

} // namespace

// Takes one property id or kAllProperties, and gives null when the request is out of range or the
// scene, the element or its base animation cannot be found. These checks come before the command
// is created, so none of the early returns has anything to clean up.
MUCommand *MUOverrideRemoval::build(MUDocument *pDocument, MUTimeline *pTimeline, int nElementId, int nElementType,
                                    int nProperty)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUScene *pScene = pTimeline ? pTimeline->getScene() : nullptr;
    if (!pSymbol || !pScene || nProperty < 0 || nProperty > kAllProperties)
        return nullptr;
    MUElement *pElement = pScene->getElementById(nElementId, nElementType == MU::ElementScene);
    if (!pElement)
        return nullptr;
    MUAnimation *pBase = pTimeline->getAnimation(pElement, kBaseLayout);
    if (!pBase)
        return nullptr;
    QVector<Layout> vLayouts;
    // A timeline standing in the base layout removes the override in the layouts the breakpoint
    // manager lists; any other timeline removes it in its own layout only. Without a breakpoint
    // manager the list stays empty and no action is added.
    if (pTimeline->getLayoutID() == kBaseLayout) {
        if (pSymbol->getBreakpointManager())
            vLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(false);
    } else {
        vLayouts << pTimeline->getLayoutID();
    }

    auto *pCommand = new MUCommand(
        pDocument, QCoreApplication::translate("MUTimelineScenePanel", "Remove Animation Override"), nullptr, nullptr);
    for (const Layout &layout : qAsConst(vLayouts)) {
        MUAnimation *pOwn = pTimeline->getAnimation(pElement, layout);
        if (!pOwn || layout == kBaseLayout)
            continue;
        QList<int> lsProps;
        if (nProperty == kAllProperties) {
            for (MU::ElementProperty p : MUKeyframe::getAnimatedProps())
                lsProps << int(p);
        } else if (nProperty == MU::PropLeft || nProperty == MU::PropRight) {
            // The opposite side is handled along with the requested one, since both stand for the
            // same coordinate: the unit step further down also maps left and right to one value.
            // Asking for left gives left and right, asking for width gives width alone.
            lsProps << nProperty << (nProperty == MU::PropLeft ? MU::PropRight : MU::PropLeft);
        } else if (nProperty == MU::PropTop || nProperty == MU::PropBottom) {
            lsProps << nProperty << (nProperty == MU::PropTop ? MU::PropBottom : MU::PropTop);
        } else {
            lsProps << nProperty;
        }
        for (int p : qAsConst(lsProps)) {
            const auto eProp = MU::ElementProperty(p);
            // Skips what already follows the base layout, which can be just one side of a pair.
            if (pOwn->isPropInherit(eProp))
                continue;
            MUKeyframe *pBaseKf = pBase->getKeyframe(eProp);
            MUKeyframe *pOwnKf = pOwn->getKeyframe(eProp);
            if (pOwnKf) {
                // The key values go one by one from last to first, and only then the keyframe that
                // held them.
                const QList<MUKeyValue *> lsKeys = pOwnKf->getKeyValues();
                for (int i = lsKeys.size() - 1; i >= 0; --i) {
                    append(pCommand, MUCommandAction::RemoveKeyValue)->m_lsParams
                        << new MUCmdParam(pOwnKf, false) << new MUCmdParam(lsKeys.at(i), false);
                }
                pCommand->createActionsToRemoveKeyframe(pTimeline, pOwnKf, layout);
            }
            if (pBaseKf) {
                // Only for a property that had no keyframe here and is about to get one: the
                // actions for its present value go in ahead of the keyframe.
                if (!pOwnKf)
                    pCommand->createActionsToSaveCurrentElementPropValue(pElement, eProp, layout);
                // The copy goes through JSON into a keyframe created for this element and layout,
                // so the layout gets an object of its own instead of sharing the base keyframe.
                // The parameter for the copy is made with true, as for the copied listeners below,
                // while objects that already exist are passed with false.
                QJsonObject jo;
                pBaseKf->serialize(jo);
                MUKeyframe *pCopy = MUKeyframe::createKeyframe(pBaseKf->getType(), pElement, layout);
                pCopy->parse(jo);
                append(pCommand, MUCommandAction::AddKeyframe)->m_lsParams
                    << new MUCmdParam(pCopy, true) << new MUCmdParam(pElement, false)
                    << new MUCmdParam(pTimeline, false);
                pCommand->getActions().last()->addParam(layout);
            }
            // Playback events are reached through the playback object's listener list, so
            // replacing the keyframe is not enough. They are swapped separately: the layout's own
            // listeners out, then a copy of each base listener in.
            if (eProp == MU::PropPlayback) {
                if (auto *pOwnPlayback = qobject_cast<MUPlaybackAnimation *>(pOwn)) {
                    // Gives an empty list for an animation of another type or one without a
                    // playback or list, so both loops can run without further checks.
                    auto listeners = [](MUAnimation *pAnimation) {
                        auto *pPlayback = qobject_cast<MUPlaybackAnimation *>(pAnimation);
                        MUEventListenerList *pList = pPlayback && pPlayback->getPlayback()
                            ? pPlayback->getPlayback()->getEventListenerList()
                            : nullptr;
                        return pList ? pList->getEventListeners() : QList<MUEventListener *>();
                    };
                    for (MUEventListener *pEvent : listeners(pOwn)) {
                        append(pCommand, MUCommandAction::RemovePlaybackEvent)->m_lsParams
                            << new MUCmdParam(static_cast<MUAnimation *>(pOwnPlayback), false)
                            << new MUCmdParam(pEvent, false);
                    }
                    for (MUEventListener *pEvent : listeners(pBase)) {
                        append(pCommand, MUCommandAction::AddPlaybackEvent)->m_lsParams
                            << new MUCmdParam(static_cast<MUAnimation *>(pOwnPlayback), false)
                            << new MUCmdParam(new MUEventListener(*pEvent), true);
                    }
                }
            }
            // With no keyframe on either side there is only a static value to fall back to. The
            // base layout's value is read through the target object's Qt property while the
            // command is built and stored in the action, so a later change in the base layout does
            // not alter this command.
            if (!pOwnKf && !pBaseKf && pElement->isInherit(p, layout)) {
                if (QObject *pTarget = MUKeyframe::getAnimTargetObject(pElement, eProp, kBaseLayout)) {
                    const QVariant v = pTarget->property(MUKeyframe::getPropertyNameByType(eProp).constData());
                    auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeSavedValue, pDocument, 4,
                                                               false);
                    pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(p);
                    pAction->addParam(layout);
                    pAction->m_lsParams << new MUCmdParam(v);
                    pCommand->addAction(pAction);
                }
            }
            // Added for each overridden property, with or without keyframes, and after the actions
            // that replace them.
            appendInherit(pCommand, pOwn, p);
        }
        const auto eRequest = MU::ElementProperty(nProperty);
        // The helpers get the request as it came, once per layout and not once per property. Their
        // tests still find the properties overridden although the loop above has queued the
        // inherit marks, because nothing queued has run yet.
        removeOverrideUnitAndCoordinate(pElement, eRequest, pTimeline, pDocument, pCommand, layout);
        removeOverrideFillStyle(pElement, eRequest, pTimeline, pDocument, pCommand, layout);
        removeOverrideBorderStyle(pElement, eRequest, pTimeline, pDocument, pCommand, layout);
        removeOverrideClippingStyle(pElement, eRequest, pTimeline, pDocument, pCommand, layout);
        removeOverrideShadowStyle(pElement, eRequest, pTimeline, pDocument, pCommand, layout);
    }
    // When every layout was skipped the command holds no action at all, which is the case
    // unlessEmpty is there for.
    return MUCommand::unlessEmpty(pCommand);
}

// Acts only when this layout has BorderNone while the base layout has a border. Two different
// visible styles are left as they are, unlike clip and shadow, where any difference counts. The
// style sits in slot 2 of the prepared list, between the values of 16 and 17 in slots 1 and 3.
void MUOverrideRemoval::removeOverrideBorderStyle(MUElement *pElement, MU::ElementProperty eProperty,
                                                  MUTimeline *pTimeline, MUDocument *, MUCommand *pCommand,
                                                  const QPair<int, int> &layout)
{
    MUAnimation *pOwn = pTimeline->getAnimation(pElement, layout);
    MUAnimation *pBase = pTimeline->getAnimation(pElement, kBaseLayout);
    if (!pOwn || !pBase || !isGroupRelevant({16, 17}, eProperty, pOwn, pBase))
        return;
    MUBorder *pOwnBorder = pElement->getBorder(layout);
    MUBorder *pBaseBorder = pElement->getBorder(kBaseLayout);
    if (!pOwnBorder || !pBaseBorder || pOwnBorder->getStyle() != MUBorder::BorderNone
        || pBaseBorder->getStyle() == MUBorder::BorderNone)
        return;
    appendStyleAction(pElement, eProperty, pCommand, layout, pOwn, MUElementCommandAction::ChangeBorder,
                      &MUElementCommandAction::prepareChangeBorderParams, 2, {{16, 1}, {17, 3}}, MU::PropBorderStyle);
}

// Takes over the base clip style when the two differ. Slots 2 to 5, 10, 11 and 14 are the value
// slots that kRows in removeOverrideUnitAndCoordinate lists for ChangeClip. Both tables follow the
// order in which prepareChangeClipParams fills its list and have to change together with it.
void MUOverrideRemoval::removeOverrideClippingStyle(MUElement *pElement, MU::ElementProperty eProperty,
                                                    MUTimeline *pTimeline, MUDocument *, MUCommand *pCommand,
                                                    const QPair<int, int> &layout)
{
    MUAnimation *pOwn = pTimeline->getAnimation(pElement, layout);
    MUAnimation *pBase = pTimeline->getAnimation(pElement, kBaseLayout);
    if (!pOwn || !pBase || !isGroupRelevant({63, 64, 65, 66, 67, 68, 69}, eProperty, pOwn, pBase))
        return;
    MUClip *pOwnClip = pElement->getClip(layout);
    MUClip *pBaseClip = pElement->getClip(kBaseLayout);
    if (!pOwnClip || !pBaseClip || pOwnClip->getStyle() == pBaseClip->getStyle())
        return;
    appendStyleAction(pElement, eProperty, pCommand, layout, pOwn, MUElementCommandAction::ChangeClip,
                      &MUElementCommandAction::prepareChangeClipParams, 1,
                      {{63, 2}, {64, 3}, {65, 4}, {66, 5}, {67, 10}, {68, 11}, {69, 14}}, MU::PropClipStyle);
}

// Follows the clip pattern, with the style in slot 1 and the values of 71 to 74 in slots 2 to 5. A
// request for 72, for example, moves the style, and slot 3 as well if 72 is overridden.
void MUOverrideRemoval::removeOverrideShadowStyle(MUElement *pElement, MU::ElementProperty eProperty,
                                                  MUTimeline *pTimeline, MUDocument *, MUCommand *pCommand,
                                                  const QPair<int, int> &layout)
{
    MUAnimation *pOwn = pTimeline->getAnimation(pElement, layout);
    MUAnimation *pBase = pTimeline->getAnimation(pElement, kBaseLayout);
    if (!pOwn || !pBase || !isGroupRelevant({71, 72, 73, 74}, eProperty, pOwn, pBase))
        return;
    MUShadow *pOwnShadow = pElement->getShadow(layout);
    MUShadow *pBaseShadow = pElement->getShadow(kBaseLayout);
    if (!pOwnShadow || !pBaseShadow || pOwnShadow->getStyle() == pBaseShadow->getStyle())
        return;
    appendStyleAction(pElement, eProperty, pCommand, layout, pOwn, MUElementCommandAction::ChangeShadow,
                      &MUElementCommandAction::prepareChangeShadowParams, 1, {{71, 2}, {72, 3}, {73, 4}, {74, 5}},
                      MU::PropShadowStyle);
}

// Unlike the other style helpers, this one takes the whole background from the base layout instead
// of mixing single slots of two lists. Afterwards it clears the properties that the base fill does
// not use, so that no override of theirs stays behind in the layout.
void MUOverrideRemoval::removeOverrideFillStyle(MUElement *pElement, MU::ElementProperty eProperty,
                                                MUTimeline *pTimeline, MUDocument *pDocument, MUCommand *pCommand,
                                                const QPair<int, int> &layout)
{
    MUAnimation *pOwn = pTimeline->getAnimation(pElement, layout);
    MUAnimation *pBase = pTimeline->getAnimation(pElement, kBaseLayout);
    if (!pOwn || !pBase || !isGroupRelevant({18, 19, 20, 21}, eProperty, pOwn, pBase))
        return;
    MUBackground *pOwnFill = pElement->getBackground(layout);
    MUBackground *pBaseFill = pElement->getBackground(kBaseLayout);
    if (!pOwnFill || !pBaseFill)
        return;
    LayoutGuard guard(pElement);
    const int nFill = pBaseFill->getFillStyle();
    const int nGradient = pBaseFill->getGradientType();
    // Comparing the gradient type as well catches two gradient fills of different type, whose fill
    // styles alone are equal.
    if (pOwnFill->getFillStyle() != nFill || int(pOwnFill->getGradientType()) != nGradient) {
        pElement->setCurrentLayoutID(kBaseLayout);
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeBackground, pDocument, 16, false);
        pAction->prepareChangeBackgroundParams(pElement);
        const int nSize = pAction->m_lsParams.size();
        // The action was prepared in the base layout and so points there. Its last three slots are
        // rewritten to aim it at the layout being cleared: in a list of 10, slot 7 gets the
        // inherit map, and 8 and 9 get the layout pair.
        if (nSize >= 3) {
            QMap<int, bool> map;
            map.insert(MU::PropFill, true);
            delete pAction->m_lsParams[nSize - 3];
            pAction->m_lsParams[nSize - 3] = new MUCmdParam(map);
            delete pAction->m_lsParams[nSize - 2];
            pAction->m_lsParams[nSize - 2] = new MUCmdParam(layout.first);
            delete pAction->m_lsParams[nSize - 1];
            pAction->m_lsParams[nSize - 1] = new MUCmdParam(layout.second);
            pCommand->addAction(pAction);
        } else {
            delete pAction;
        }
    }
    // Collects the properties the base fill has no use for: a solid fill keeps 18, gradient type 0
    // keeps 19, type 1 keeps 20 and 21, and any other fill keeps none of the four.
    QList<int> lsUnused;
    if (nFill == MUBackground::FillSolid)
        lsUnused = {20, 21, 19};
    else if (nFill == MUBackground::FillGradient && nGradient == 0)
        lsUnused = {18, 20, 21};
    else if (nFill == MUBackground::FillGradient && nGradient == 1)
        lsUnused = {18, 19};
    else if (nFill == MUBackground::FillGradient)
        lsUnused = {18, 19, 20, 21};
    else
        lsUnused = {18, 20, 21, 19};
    for (int q : qAsConst(lsUnused)) {
        // The loop in build is responsible for the requested property, even when the base fill
        // does not use it.
        if (q == eProperty)
            continue;
        MUKeyframe *pKeyframe = pOwn->getKeyframe(MU::ElementProperty(q));
        // Keyframes are removed here for a single request only; with kAllProperties that is left
        // to the loop in build. The target's present value goes along as the last parameter, read
        // now while the keyframe is still in place.
        if (eProperty != kAllProperties && pKeyframe && pKeyframe->getTargetObject()) {
            const QVariant v = pKeyframe->getTargetObject()->property(pKeyframe->getPropertyName().constData());
            append(pCommand, MUCommandAction::RemoveKeyframe)->m_lsParams
                << new MUCmdParam(pKeyframe, false) << new MUCmdParam(pElement, false)
                << new MUCmdParam(pTimeline, false);
            pCommand->getActions().last()->addParam(layout);
            pCommand->getActions().last()->m_lsParams << new MUCmdParam(v);
        }
        // Marked as inherited even when there was no keyframe to remove.
        appendInherit(pCommand, pOwn, q);
    }
}

// A base keyframe holds numbers in the base layout's unit and measured from its anchor, so a
// layout that inherits it has to use the same unit and anchor. The anchor step and the position
// and size step share one ChangeGeometry action; corner, background image and clip units follow as
// separate actions. Stored values are converted along with their unit, so that the number still
// stands for the same length.
void MUOverrideRemoval::removeOverrideUnitAndCoordinate(MUElement *pElement, MU::ElementProperty eProperty,
                                                        MUTimeline *pTimeline, MUDocument *pDocument,
                                                        MUCommand *pCommand, const QPair<int, int> &layout)
{
    MUAnimation *pOwn = pTimeline->getAnimation(pElement, layout);
    MUAnimation *pBase = pTimeline->getAnimation(pElement, kBaseLayout);
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    if (!pOwn || !pBase)
        return;
    // Overridden here and animated in the base layout: without a base keyframe there is no
    // animation whose unit or anchor would have to be matched.
    auto qualifies = [&](int p) {
        return !pOwn->isPropInherit(MU::ElementProperty(p)) && pBase->getKeyframe(MU::ElementProperty(p));
    };
    LayoutGuard guard(pElement);
    // Stays null until a step needs it. Sharing one action matters: a second one, prepared from
    // the still unchanged element, would carry the old anchor and position again.
    MUElementCommandAction *pGeometry = nullptr;

    // Anchor step.
    const MU::CoordinateType eOwnAnchor = pElement->getCoordinateType(layout);
    const MU::CoordinateType eBaseAnchor = pElement->getCoordinateType(kBaseLayout);
    if (eOwnAnchor != eBaseAnchor) {
        const bool bAll = eProperty == kAllProperties;
        const bool bHorizontal = (bAll || eProperty == MU::PropLeft || eProperty == MU::PropRight)
            && (qualifies(MU::PropRight) || qualifies(MU::PropLeft));
        const bool bVertical = (bAll || eProperty == MU::PropTop || eProperty == MU::PropBottom)
            && (qualifies(MU::PropTop) || qualifies(MU::PropBottom));
        // Only the requested axis moves to the base anchor. If the two anchors differ on both axes
        // and left is requested, eNew changes in X alone, still differs from eBaseAnchor in Y, and
        // the anchor is not marked as inherited below.
        MU::CoordinateType eNew = eOwnAnchor;
        if (bHorizontal && (isDifferentOnlyX(eOwnAnchor, eBaseAnchor) || isDifferentBothXY(eOwnAnchor, eBaseAnchor)))
            eNew = changeCoordinateX(eNew);
        if (bVertical && (isDifferentOnlyY(eOwnAnchor, eBaseAnchor) || isDifferentBothXY(eOwnAnchor, eBaseAnchor)))
            eNew = changeCoordinateY(eNew);
        if (eNew != eOwnAnchor) {
            pElement->setCurrentLayoutID(layout);
            double dX = pElement->getPositionX(layout);
            double dY = pElement->getPositionY(layout);
            // Works on both coordinates without being told eNew, so the two tests below write back
            // only the axis whose anchor really changed.
            updatePositionWhenChangeCoordinate(pElement, pSymbol, layout, dX, dY);
            pGeometry = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 16, false);
            pGeometry->prepareChangeGeometryParams(pElement);
            pGeometry->setChangeGeometryProperty(MU::PropCoordinateAndUnits, int(eNew));
            if (isDifferentOnlyX(eNew, eOwnAnchor) || isDifferentBothXY(eNew, eOwnAnchor))
                pGeometry->setChangeGeometryProperty(MU::PropLeft, dX);
            if (isDifferentOnlyY(eNew, eOwnAnchor) || isDifferentBothXY(eNew, eOwnAnchor))
                pGeometry->setChangeGeometryProperty(MU::PropTop, dY);
            if (eBaseAnchor == eNew) {
                // The geometry action keeps its inherit map right after the
                // layout, ahead of its entries, unlike the style actions.
                const int nSlot = kGeometryInheritSlot;
                QMap<int, bool> map;
                map.insert(MU::PropCoordinateAndUnits, true);
                delete pGeometry->m_lsParams[nSlot];
                pGeometry->m_lsParams[nSlot] = new MUCmdParam(map);
            }
            pElement->setCurrentLayoutID(guard.saved);
        }
    }

    // Unit step, for the position and size group. A request outside the
    // table converts nothing.
    QList<int> lsProps;
    if (eProperty == kAllProperties)
        lsProps = {MU::PropRight, MU::PropLeft, MU::PropTop, MU::PropBottom, MU::PropWidth, MU::PropHeight};
    else if (eProperty == MU::PropLeft || eProperty == MU::PropRight)
        lsProps = {MU::PropRight, MU::PropLeft};
    else if (eProperty == MU::PropTop || eProperty == MU::PropBottom)
        lsProps = {MU::PropTop, MU::PropBottom};
    else if (eProperty == MU::PropWidth || eProperty == MU::PropHeight)
        lsProps = {int(eProperty)};
    for (int p : qAsConst(lsProps)) {
        if (!qualifies(p))
            continue;
        const bool bX = p == MU::PropLeft || p == MU::PropRight;
        const bool bY = p == MU::PropTop || p == MU::PropBottom;
        // Left and right share PropLeft with PropUnitX, top and bottom share PropTop with
        // PropUnitY, so a pair of sides converts one stored number.
        const auto eValue = bX ? MU::PropLeft : bY ? MU::PropTop : MU::ElementProperty(p);
        const auto eUnit = bX ? MU::PropUnitX : bY ? MU::PropUnitY : p == MU::PropWidth ? MU::PropUnitW : MU::PropUnitH;
        int nUnit = 0;
        double dValue = 0;
        MUCmdParam *pUnitParam = pGeometry ? pGeometry->getChangeGeometryPropertyParam(eUnit) : nullptr;
        MUCmdParam *pValueParam = pGeometry ? pGeometry->getChangeGeometryPropertyParam(eValue) : nullptr;
        // Numbers already in the geometry action win over the element's. This picks up a position
        // the anchor step has recomputed, and it prevents a double conversion: once right has
        // written the base unit, left reads that unit back, finds no difference and is skipped.
        if ((bX || bY) && pUnitParam && pValueParam) {
            nUnit = pUnitParam->getAsInt();
            dValue = pValueParam->getAsDouble();
        } else if (bX) {
            nUnit = pElement->getUnitX(layout);
            dValue = pElement->getPositionX(layout);
        } else if (bY) {
            nUnit = pElement->getUnitY(layout);
            dValue = pElement->getPositionY(layout);
        } else if (p == MU::PropWidth) {
            nUnit = pElement->getUnitW(layout);
            dValue = pElement->getSizeW(layout);
        } else {
            nUnit = pElement->getUnitH(layout);
            dValue = pElement->getSizeH(layout);
        }
        const int nBaseUnit = bX ? pElement->getUnitX(kBaseLayout)
            : bY ? pElement->getUnitY(kBaseLayout)
            : p == MU::PropWidth ? pElement->getUnitW(kBaseLayout)
                                 : pElement->getUnitH(kBaseLayout);
        if (nUnit == nBaseUnit)
            continue;
        const double dReference =
            MUPropertyCatalogue::row(p)->ePercentOf == MUPropertyRow::PercentOf::ParentWidth
                ? getParentWidth(pElement, pSymbol, layout)
                : getParentHeight(pElement, pSymbol, layout);
        pElement->setCurrentLayoutID(layout);
        if (!pGeometry) {
            pGeometry = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 16, false);
            pGeometry->prepareChangeGeometryParams(pElement);
        }
        // Unit 1 holds a fraction of the reference, unit 0 an absolute length. With a parent width
        // of 800, 0.25 becomes 800 * 0.25 = 200 for base unit 0, and 200 becomes 200 / 800 = 0.25
        // for base unit 1. A reference of 0 gives 0 instead of a division by zero. Another base
        // unit replaces the unit and keeps the number.
        if (nBaseUnit == 0)
            dValue = dReference * dValue;
        else if (nBaseUnit == 1)
            dValue = dReference != 0 ? dValue / dReference : 0;
        pGeometry->setChangeGeometryProperty(eValue, dValue);
        pGeometry->setChangeGeometryProperty(eUnit, nBaseUnit);
        pElement->setCurrentLayoutID(guard.saved);
    }
    // Added once, after both steps, so that anchor, position, size and units change together.
    if (pGeometry)
        pCommand->addAction(pGeometry);

    // The corner, background image and clip groups: their prepared actions
    // hold each value with its unit, read in L and in the base layout.
    struct UnitRow {
        // Slots are positions in the parameter list that the group's prepare method fills. In
        // every row the value slot is lower than the unit slot, so the length check in the loop
        // needs to look at the unit slot only.
        MU::ElementProperty eProp;
        MUElementCommandAction::ElementActionId eId;
        int nValueSlot;
        int nUnitSlot;
    };
    static const UnitRow kRows[] = {
        {MU::PropTopLeftRadius, MUElementCommandAction::ChangeCorner, 1, 5},
        {MU::PropTopRightRadius, MUElementCommandAction::ChangeCorner, 2, 6},
        {MU::PropBottomLeftRadius, MUElementCommandAction::ChangeCorner, 3, 7},
        {MU::PropBottomRightRadius, MUElementCommandAction::ChangeCorner, 4, 8},
        {MU::PropBackgroundX, MUElementCommandAction::ChangeBgImage, 1, 5},
        {MU::PropBackgroundY, MUElementCommandAction::ChangeBgImage, 2, 6},
        {MU::PropBackgroundWidth, MUElementCommandAction::ChangeBgImage, 3, 7},
        {MU::PropBackgroundHeight, MUElementCommandAction::ChangeBgImage, 4, 8},
        {MU::PropClipRectTop, MUElementCommandAction::ChangeClip, 2, 6},
        {MU::PropClipRectRight, MUElementCommandAction::ChangeClip, 3, 7},
        {MU::PropClipRectBottom, MUElementCommandAction::ChangeClip, 4, 8},
        {MU::PropClipRectLeft, MUElementCommandAction::ChangeClip, 5, 9},
        {MU::PropClipOvalVertex, MUElementCommandAction::ChangeClip, 10, 12},
        {MU::PropClipOvalCoVertex, MUElementCommandAction::ChangeClip, 11, 13},
        {MU::PropClipCircleRadius, MUElementCommandAction::ChangeClip, 14, 15}};
    // Leaves the element in the layout it was given; the loop switches back after preparing a
    // pair. The returned action belongs to this method until it is added to the command or
    // deleted.
    auto prepare = [pElement, pDocument](MUElementCommandAction::ElementActionId eId, const Layout &at) {
        pElement->setCurrentLayoutID(at);
        auto *pAction = new MUElementCommandAction(eId, pDocument, 20, false);
        if (eId == MUElementCommandAction::ChangeCorner)
            pAction->prepareChangeCornerParams(pElement);
        else if (eId == MUElementCommandAction::ChangeBgImage)
            pAction->prepareChangeBgImageParams(pElement);
        else
            pAction->prepareChangeClipParams(pElement);
        return pAction;
    };
    // One own and one base action per id, so several rows, such as the four corners, edit the same
    // action. setChanged notes the ids where at least one unit was converted.
    QMap<int, MUElementCommandAction *> mapOwn;
    QMap<int, MUElementCommandAction *> mapBase;
    QSet<int> setChanged;
    // Fractions are converted against the size computed in the layout being cleared, not the size
    // in the base layout.
    const double dW = pElement->getComputedW(layout);
    const double dH = pElement->getComputedH(layout);
    for (const UnitRow &row : kRows) {
        if ((eProperty != kAllProperties && eProperty != row.eProp) || !qualifies(row.eProp))
            continue;
        if (!mapOwn.contains(row.eId)) {
            mapOwn.insert(row.eId, prepare(row.eId, layout));
            mapBase.insert(row.eId, prepare(row.eId, kBaseLayout));
            pElement->setCurrentLayoutID(guard.saved);
        }
        MUElementCommandAction *pOwnAction = mapOwn.value(row.eId);
        MUElementCommandAction *pBaseAction = mapBase.value(row.eId);
        if (pOwnAction->m_lsParams.size() <= row.nUnitSlot || pBaseAction->m_lsParams.size() <= row.nUnitSlot)
            continue;
        const int nUnit = pOwnAction->m_lsParams.at(row.nUnitSlot)->getAsInt();
        const int nBaseUnit = pBaseAction->m_lsParams.at(row.nUnitSlot)->getAsInt();
        if (nUnit == nBaseUnit)
            continue;
        double dReference = 0;
        // Length of the image along one side in this layout. A width of 0.5 with unit 1 in a box
        // 400 wide gives 200, which leaves 400 - 200 = 200 as the room that the image's position
        // is a fraction of.
        auto imagePx = [&](int nValueSlot, int nUnitSlot, double dLength) {
            const double d = pOwnAction->m_lsParams.at(nValueSlot)->getAsDouble();
            return pOwnAction->m_lsParams.at(nUnitSlot)->getAsInt() == 1 ? d * dLength : d;
        };
        using PercentOf = MUPropertyRow::PercentOf;
        // What a fraction refers to depends on the property. For a box of 200 by 100,
        // OwnShorterSide gives 100 and OwnMeanSide gives 150. A kind not listed keeps the
        // reference at 0.
        switch (MUPropertyCatalogue::row(row.eProp)->ePercentOf) {
        case PercentOf::OwnShorterSide: dReference = qMin(dW, dH); break;
        case PercentOf::ImageRoomX: dReference = dW - imagePx(3, 7, dW); break;
        case PercentOf::ImageRoomY: dReference = dH - imagePx(4, 8, dH); break;
        case PercentOf::ImageWidth: case PercentOf::OwnWidth: dReference = dW; break;
        case PercentOf::ImageHeight: case PercentOf::OwnHeight: dReference = dH; break;
        case PercentOf::OwnMeanSide: dReference = (dW + dH) / 2; break;
        default: break;
        }
        double dValue = pOwnAction->m_lsParams.at(row.nValueSlot)->getAsDouble();
        if (nBaseUnit == 0)
            dValue = dReference * dValue;
        else if (nBaseUnit == 1)
            dValue = dReference != 0 ? dValue / dReference : 0;
        // Value and unit are replaced together, since a converted number under the old unit would
        // mean another length. The action's inherit map stays as it was prepared.
        delete pOwnAction->m_lsParams[row.nValueSlot];
        pOwnAction->m_lsParams[row.nValueSlot] = new MUCmdParam(dValue);
        delete pOwnAction->m_lsParams[row.nUnitSlot];
        pOwnAction->m_lsParams[row.nUnitSlot] = new MUCmdParam(nBaseUnit);
        setChanged.insert(row.eId);
    }
    // Changed actions pass to the command and unchanged ones are deleted here. An id that was
    // never prepared gives null, which delete ignores.
    for (int eId : {int(MUElementCommandAction::ChangeCorner), int(MUElementCommandAction::ChangeBgImage),
                    int(MUElementCommandAction::ChangeClip)}) {
        MUElementCommandAction *pAction = mapOwn.value(eId);
        if (pAction && setChanged.contains(eId))
            pCommand->addAction(pAction);
        else
            delete pAction;
    }
    // The base actions were only read from and never handed to the command, so all of them are
    // deleted.
    qDeleteAll(mapBase);
}
