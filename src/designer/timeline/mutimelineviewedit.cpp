// Keyframe recording at the playhead and the transition edits of the
// selected segments.
#include "timeline/mutimelineview.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/munewaction.h"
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
#include "model/document/muscene.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "timeline/muanchorpointaction.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimelineviewgraphicsscene.h"

#include <QAction>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The map pairs a property number with its new inherit flag. The callers here pass false, which
// makes the animation's layout own the property instead of taking it from elsewhere. The action
// only describes the change, so it does nothing until it is added to a command or queued.
MUCommandAction *inheritAction(MUDocument *pDocument, MUAnimation *pAnimation, const QMap<int, bool> &map)
{
    MUCommandAction *pAction =
        newAction(MUCommandAction::ChangeAnimationInherits, pDocument, false, {new MUCmdParam(pAnimation, false)});
    pAction->addParam(map);
    return pAction;
}

// Equality with an absolute tolerance of 1e-12 per axis, enough to absorb rounding noise in small
// coordinates. Doubles above 8192 lie more than 1e-12 apart, so there the test amounts to exact
// equality.
bool samePoint(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) <= 1e-12 && std::abs(a.y() - b.y()) <= 1e-12;
}

// Takes the command over in either case. A command with actions is released to the document, and
// an empty one is destroyed on return, so an edit that found nothing to change submits no command.
// pCommand may be null only when pDocument is null too, because the document is tested first.
void submitUnlessEmpty(MUDocument *pDocument, std::unique_ptr<MUCommand> pCommand)
{
    if (pDocument && !pCommand->getActions().isEmpty())
        pDocument->submitCommand(pCommand.release(), false);
}

// What the transition edits of the selected segments share: the symbol,
// timeline and layouts they reach and the one command they build.
struct SegmentEdit
{
    MUDocument *pDocument = nullptr;
    MUSymbol *pSymbol = nullptr;
    MUTimeline *pTimeline = nullptr;
    // Layout ids as pairs, compared with kBaseLayout to tell the base layout from the breakpoint
    // ones.
    QVector<QPair<int, int>> vLayouts;
    bool bResponsive = false;
    // Owned here until submit() moves it out. The edit methods keep a raw pointer to it while they
    // add actions, and that pointer must not be used after submit().
    std::unique_ptr<MUCommand> pCommand;
    // The rows of the selected elements.
    QList<MUElementGraphicsItem *> lsRows;

    // False when there is nothing to edit.
    bool begin(MUDocument *pDoc, MUTimeline *pCurrentTimeline, MUTimelineViewGraphicsScene *pScene,
               const QString &strText)
    {
        // The fields are filled before the checks, so a false return can leave pDocument set while
        // pCommand is still null. A caller must then return without calling submit(), which would
        // dereference the missing command.
        pDocument = pDoc;
        pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
        pTimeline = pCurrentTimeline;
        if (!pSymbol || !pTimeline || !pSymbol->getBreakpointManager())
            return false;
        pCommand = std::make_unique<MUCommand>(pDocument, strText, nullptr, nullptr);
        vLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
        bResponsive = pSymbol->isResponsiveMode();
        // Only rows of selected elements are kept. With none selected, begin() still returns true,
        // the loops of the callers do nothing, and the empty command is dropped by submit().
        for (MUElementGraphicsItem *pRow : pScene->getElementItems()) {
            if (pRow->getElement()->isSelected())
                lsRows << pRow;
        }
        return true;
    }

    // Calls fn(pKeyframe) with the element's keyframe of eProp in every
    // layout the edit changes; a breakpoint layout that inherited the
    // property then owns it.
    template <class Fn>
    void forEachLayoutKeyframe(MUElement *pElement, MU::ElementProperty eProp, Fn fn)
    {
        for (const QPair<int, int> &layout : qAsConst(vLayouts)) {
            MUAnimation *pAnimation = nullptr;
            // Besides the keyframe, this call yields the animation that holds it through the last
            // argument, which the inherit test below needs. A null keyframe means that this layout
            // is left alone.
            MUKeyframe *pKeyframe = changedKeyframe(pTimeline, pSymbol, pElement, layout, eProp, &pAnimation);
            if (!pKeyframe)
                continue;
            fn(pKeyframe);
            // The ownership change is added after the actions of fn, so both belong to the same
            // command. The inherit flag is read from the model as it stands before the command is
            // submitted. The base layout is left out because it has nothing to stop inheriting
            // from.
            if (bResponsive && layout != kBaseLayout && pAnimation->isPropInherit(eProp))
                pCommand->addAction(inheritAction(pDocument, pAnimation, muGetMapInherits(2, int(eProp), false)));
        }
    }

    void submit() { submitUnlessEmpty(pDocument, std::move(pCommand)); }
};

// The motion-path half of inverting the run (a, b) of one Location lane.
// False when the run is to be skipped.
bool invertPathRun(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nLaneCount, int a, int b)
{
    // Works on indexes into the anchor list as it is before the command, then keeps S and E in
    // step with the inserts it queues. The steps are to find the stretch, split off shared end
    // anchors, reverse, and merge ends that coincide with their neighbours. Each action's index is
    // valid only after the earlier ones have run, so their order must be kept.
    MUDocument *pDocument = pCommand->getDocument();
    MUMotionPath *pPath = pKeyframe->getMotionPath();
    if (!pPath)
        return false;
    // A copy of the list, used below as the unchanged "before" state to look up neighbours by
    // their old indexes.
    const QList<MUAnchorPoint *> lsAnchors = pPath->getAnchorPoints();
    const int m = lsAnchors.size();
    int S = -1;
    int E = -1;
    int nKey = -1;
    int nLastKeyTime = 0;
    bool bACounted = false;
    // Finds S, the last anchor of key a, and E, the first anchor of key b. Anchors with a negative
    // key time belong to no key, and successive key anchors with one time count as one key. With
    // key times 0, 10, 10, -1, 20 and the run (1, 2), key 1 is counted at index 1, S becomes 2
    // when index 3 differs, and E becomes 4.
    for (int i = 0; i < m; ++i) {
        const int kt = lsAnchors.at(i)->getKeyTime();
        // Tested before the key count moves on, so that S is already set when key b directly
        // follows key a and the loop breaks in the same pass. Index i - 1 is valid because
        // bACounted can only have been set in an earlier pass.
        if (bACounted && S < 0 && kt != lsAnchors.at(i - 1)->getKeyTime())
            S = i - 1;
        if (kt >= 0 && (nKey < 0 || kt != nLastKeyTime)) {
            ++nKey;
            nLastKeyTime = kt;
            if (nKey == b) {
                E = i;
                break;
            }
            if (nKey == a)
                bACounted = true;
        }
    }
    // Either key may be absent from the path. Nothing has been added to the command yet, so the
    // caller can skip the run as a whole.
    if (S < 0 || E < 0 || S >= E)
        return false;
    MUAnchorPoint *pSA = lsAnchors.at(S);
    MUAnchorPoint *pEA = lsAnchors.at(E);
    const QList<MUKeyValue *> &lsValues = pKeyframe->getKeyValues();
    MUKeyValue *pA = lsValues.at(a);
    MUKeyValue *pB = lsValues.at(b);
    int nCopies = 0;
    MUKeyframeSegment *pAfterB = pKeyframe->getAdjacentSegments(pB).second;
    // When key b has one value on both sides and a transition follows it, the anchor at E also
    // starts the next stretch. A copy inserted at E takes part in the reversal while the original
    // moves to E + 1 and stays in place for what follows. E therefore already names the copy and
    // needs no change.
    if (pB->getValue() == pB->getValueMinus() && b < nLaneCount - 1 && pAfterB && pAfterB->hasTransition()) {
        pEA = new MUAnchorPoint(*pEA);
        pCommand->addAction(newAction(MUCommandAction::AddAnchorPoint, pDocument, false,
                                      {new MUCmdParam(pPath, false), new MUCmdParam(pEA, true), new MUCmdParam(E)}));
        ++nCopies;
    }
    MUKeyframeSegment *pBeforeA = pKeyframe->getAdjacentSegments(pA).first;
    // The mirror case at key a: the original ends the stretch before the run, so the copy goes in
    // at S + 1 and becomes the new start. That insert shifts the end as well, hence both S and E
    // grow by one.
    if (pA->getValue() == pA->getValueMinus() && a > 0 && pBeforeA && pBeforeA->hasTransition()) {
        pSA = new MUAnchorPoint(*pSA);
        pCommand->addAction(newAction(MUCommandAction::AddAnchorPoint, pDocument, false,
                                      {new MUCmdParam(pPath, false), new MUCmdParam(pSA, true),
                                       new MUCmdParam(S + 1)}));
        ++S;
        ++E;
        ++nCopies;
    }
    // From here on S and E count the inserted copies. After the reversal pSA sits at index E and
    // pEA at index S, which is why the removals below pair them that way.
    pCommand->addAction(newAction(MUCommandAction::InvertAnchorPoints, pDocument, false,
                                  {new MUCmdParam(pPath, false), new MUCmdParam(S), new MUCmdParam(E)}));
    // The anchor that follows the reversed stretch once the copies are in.
    const int nN = E + 1 - nCopies;
    // nN indexes the old list, so the copies are taken off again. With S = 1, E = 3 and both
    // copies made, S and E become 2 and 4, and nN is 4 + 1 - 2 = 3, the original end anchor. When
    // the run reaches the end of the path, nN equals m and there is no neighbour.
    if (nN >= 0 && nN < m) {
        MUAnchorPoint *pN = lsAnchors.at(nN);
        // The reversed stretch now ends in pSA's position at pEA's time. If the next anchor has
        // the same time and position, the two are duplicates and one is enough.
        if (pN->getKeyTime() == pEA->getKeyTime() && samePoint(pN->getPosition(), pSA->getPosition())) {
            // Reversing swaps the roles of the control points, so pSA's outgoing one now leads
            // into the end of the stretch. The surviving neighbour has to take it over as its
            // incoming one, or the curve would change shape when pSA goes.
            if (!samePoint(pN->getControlPoint1(), pSA->getControlPoint2()))
                pCommand->addAction(anchorData(pDocument, pPath, pN, pN->getPosition(), pSA->getControlPoint2(),
                                               pN->getControlPoint2()));
            pCommand->addAction(newAction(MUCommandAction::RemoveAnchorPoint, pDocument, false,
                                          {new MUCmdParam(pPath, false), new MUCmdParam(pSA, false),
                                           new MUCmdParam(E)}));
        }
    }
    // The same merge at the front. S - 1 needs no correction for the copies, since both were
    // inserted after that position. This removal comes after the one at E because removing at S
    // first would shift the later index.
    if (S > 0 && S - 1 < m) {
        MUAnchorPoint *pQ = lsAnchors.at(S - 1);
        if (pQ->getKeyTime() == pSA->getKeyTime() && samePoint(pQ->getPosition(), pEA->getPosition())) {
            // Here the neighbour leaves towards the reversed stretch, so it is its outgoing
            // control point that takes pEA's former incoming one.
            if (!samePoint(pQ->getControlPoint2(), pEA->getControlPoint1()))
                pCommand->addAction(anchorData(pDocument, pPath, pQ, pQ->getPosition(), pQ->getControlPoint1(),
                                               pEA->getControlPoint1()));
            pCommand->addAction(newAction(MUCommandAction::RemoveAnchorPoint, pDocument, false,
                                          {new MUCmdParam(pPath, false), new MUCmdParam(pEA, false),
                                           new MUCmdParam(S)}));
        }
    }
    return true;
}

} // namespace

void MUTimelineView::addKeyframe()
{
    // The property to record comes from the data of the QAction that triggered the slot. Called in
    // any other way, sender() gives no action and nothing happens.
    auto *pAction = qobject_cast<QAction *>(sender());
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUTimeline *pTimeline = m_pCurrentTimeline;
    if (!pAction || !pSymbol || !m_pCurrentScene || !pTimeline || !pSymbol->getBreakpointManager())
        return;
    const auto eProp = static_cast<MU::ElementProperty>(pAction->data().toInt());
    const int t = pTimeline->getCurrentTime();
    // With no element selected, the keyframe is recorded on the current scene itself.
    QList<MUElement *> lsTargets = m_pCurrentScene->getSelectedElements(false);
    if (lsTargets.isEmpty())
        lsTargets << m_pCurrentScene;
    const QVector<QPair<int, int>> vLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    // Actions collect in the scene's pending list and are submitted together at the end, so one
    // call makes one command however many elements and layouts it touches.
    auto queue = [this](MUCommandAction *p) { m_pScene->pushPendingCmdAction(p, true); };

    for (MUElement *pElement : qAsConst(lsTargets)) {
        for (const QPair<int, int> &layout : vLayouts) {
            MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
            if (!pAnimation) {
                pAnimation = MUAnimationFactory::createAnimation(pElement);
                MUCommandAction *pAdd = newAction(MUCommandAction::AddAnimation, pDocument, true,
                                                  {new MUCmdParam(pAnimation, false), new MUCmdParam(pTimeline, false)});
                pAdd->addParam(layout);
                queue(pAdd);
                // The new animation is attached at once, not just queued, because the rest of this
                // pass looks up and adds keyframes on it. The action queued for it is created with
                // true as its third argument, unlike the actions whose effect is left to the
                // command. AddKeyframe below follows the same pattern.
                pTimeline->addAnimation(pAnimation, layout);
            }
            if (!isNeedChangePropAnim(pSymbol, layout, pAnimation, eProp))
                continue;
            // Null until a keyframe or key value is queued for this layout.
            int nChange = -1;
            MUKeyframe *pKeyframe = pAnimation->getKeyframe(eProp);
            if (!pKeyframe) {
                // When this layout may not take a keyframe of its own, one case still needs an
                // action: editing in the base layout, where the base could take the keyframe but a
                // breakpoint layout could not. That layout is then made to own the property, and
                // no keyframe or key is added to it.
                if (!pTimeline->canAddAnimationType(pElement, eProp, current, layout)) {
                    if (current == kBaseLayout && layout != kBaseLayout &&
                        pTimeline->canAddAnimationType(pElement, eProp, kBaseLayout, kBaseLayout)) {
                        // If the element's coordinate type differs between the two layouts,
                        // opposite sides are detached as a pair. Recording the left position thus
                        // also stops the right one from inheriting, and the same goes for top and
                        // bottom. Other properties are detached alone.
                        const bool bTypesDiffer =
                            pElement->getCoordinateType(layout) != pElement->getCoordinateType(current);
                        QMap<int, bool> map;
                        if (bTypesDiffer && (eProp == MU::PropLeft || eProp == MU::PropRight))
                            map = muGetMapInherits(4, int(MU::PropLeft), false, int(MU::PropRight), false);
                        else if (bTypesDiffer && (eProp == MU::PropTop || eProp == MU::PropBottom))
                            map = muGetMapInherits(4, int(MU::PropTop), false, int(MU::PropBottom), false);
                        else
                            map = muGetMapInherits(2, int(eProp), false);
                        queue(inheritAction(pDocument, pAnimation, map));
                    }
                    continue;
                }
                // A throwaway command, used only to build the actions that save the element's
                // current value. They are detached from it and moved to the pending list, ahead of
                // the keyframe, before it is destroyed at the end of the block.
                MUCommand scratch(pDocument, QString(), nullptr, nullptr);
                scratch.createActionsToSaveCurrentElementPropValue(pElement, eProp, layout);
                for (MUCommandAction *p : scratch.detachActions())
                    queue(p);
                pKeyframe = MUKeyframe::createKeyframe(eProp, pElement, layout);
                MUCommandAction *pAdd = newAction(MUCommandAction::AddKeyframe, pDocument, true,
                                                  {new MUCmdParam(pKeyframe, false), new MUCmdParam(pElement, false),
                                                   new MUCmdParam(pTimeline, false)});
                pAdd->addParam(layout);
                queue(pAdd);
                pAnimation->addKeyframe(pKeyframe);
                nChange = 0;
            }
            // A key already present at the playhead is left as it is, value included.
            if (!pKeyframe->getKeyValue(t)) {
                QObject *pTarget = pKeyframe->getTargetObject();
                // Read from the live object by property name, so the key records what the object
                // holds now. Without a target object the value is an invalid QVariant.
                const QVariant vValue = pTarget ? pTarget->property(pKeyframe->getPropertyName().constData()) : QVariant();
                if (auto *pPath = dynamic_cast<MUMotionPathKeyframe *>(pKeyframe)) {
                    // A motion path needs an anchor for the new key as well. A negative index
                    // means that none is to be inserted.
                    const int nIndex = pPath->getNewAnchorPointIndex(t);
                    if (nIndex >= 0) {
                        const QPointF pt = vValue.toPointF();
                        // Position and both control points coincide, so the new anchor starts
                        // without curve handles.
                        auto *pAnchor = new MUAnchorPoint(pt, pt, pt, t);
                        QList<MUCommandAction *> ls = MUCommand::createActionsToAddKeyAnchorPoint(pPath, pAnchor, nIndex);
                        // An empty list means that no action refers to the anchor, so it has to be
                        // deleted here.
                        if (ls.isEmpty())
                            delete pAnchor;
                        for (MUCommandAction *p : qAsConst(ls))
                            queue(p);
                    }
                }
                queue(newAction(MUCommandAction::AddKeyValue, pDocument, false,
                                {new MUCmdParam(pKeyframe, false), new MUCmdParam(new MUKeyValue(t, vValue), true),
                                 new MUCmdParam(int(pTimeline->getCurrentEasingCurve().type())),
                                 new MUCmdParam(true)}));
                nChange = 0;
            }
            // In responsive mode, recording in a breakpoint layout makes that layout own the
            // property, but only if something was queued for it in this pass.
            if (pSymbol->isResponsiveMode() && layout == current && current != kBaseLayout && nChange == 0)
                queue(inheritAction(pDocument, pAnimation, muGetMapInherits(2, int(eProp), false)));
            // nChange serves as a flag: -1 means that neither a keyframe nor a key was queued for
            // this layout, and 0 that at least one was. The row is expanded only in the second
            // case.
            if (nChange != -1 && !pElement->isExpandedKeyframe())
                pElement->setExpandedKeyframe(true);
        }
    }
    m_pScene->submitPendingCmdActions(tr("Add Keyframe: %1").arg(MUKeyframe::getNameByType(eProp)), false);
}

void MUTimelineView::createTransition()
{
    // Works on the selected segments that have no transition yet and may have one. In responsive
    // mode it edits just the keyframe shown in the lane. Otherwise it repeats the change by key
    // index in the base layout and in the breakpoint layouts that inherit the property.
    SegmentEdit edit;
    if (!edit.begin(getDocument(), m_pCurrentTimeline, m_pScene, tr("Create Transition")))
        return;
    MUDocument *pDocument = edit.pDocument;
    MUCommand *pCommand = edit.pCommand.get();
    const bool bResponsive = edit.bResponsive;
    const LayoutKey current = edit.pSymbol->getCurrentLayoutId(true);
    for (MUElementGraphicsItem *pRow : qAsConst(edit.lsRows)) {
        MUElement *pElement = pRow->getElement();
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            MUKeyframe *pKeyframe = pLane->getKeyframe();
            const MU::ElementProperty eProp = pKeyframe->getType();
            bool bChanged = false;
            for (MUKeyframeSegment *pSegment : pLane->getSelectedKeyframeSegments()) {
                // A segment can belong to another keyframe than the lane's, and it is that owner
                // which must allow transitions. The lane's keyframe stands in when the segment has
                // no parent.
                MUKeyframe *pOwner = pSegment->getParent() ? pSegment->getParent() : pKeyframe;
                if (pSegment->hasTransition() || !pSegment->canHaveTransition() || !pOwner->canHaveTransition())
                    continue;
                if (bResponsive) {
                    pCommand->addAction(newAction(MUCommandAction::SetSegmentTransition, pDocument, false,
                                                  {new MUCmdParam(pKeyframe, false),
                                                   new MUCmdParam(pSegment->getStartKeyValue(), false),
                                                   new MUCmdParam(true)}));
                    bChanged = true;
                    continue;
                }
                // Layouts are matched by key index, not by time.
                const int i = pKeyframe->getKeyValues().indexOf(pSegment->getStartKeyValue());
                for (const QPair<int, int> &layout : qAsConst(edit.vLayouts)) {
                    MUAnimation *pAnimation = edit.pTimeline->getAnimation(pElement, layout);
                    // A breakpoint layout that owns the property keeps its own transitions.
                    if (!pAnimation || (layout != kBaseLayout && !pAnimation->isPropInherit(eProp)))
                        continue;
                    MUKeyframe *pOther = pAnimation->getKeyframe(eProp);
                    // A segment starts at key i and ends at key i + 1, so i may be at most the key
                    // count minus 2. With three keys, 0 and 1 pass and 2 is skipped. A layout with
                    // fewer keys than the shown one is passed over in this way.
                    if (!pOther || i < 0 || i > pOther->getKeyValues().size() - 2)
                        continue;
                    pCommand->addAction(newAction(MUCommandAction::SetSegmentTransition, pDocument, false,
                                                  {new MUCmdParam(pOther, false),
                                                   new MUCmdParam(pOther->getKeyValues().at(i), false),
                                                   new MUCmdParam(true)}));
                }
            }
            // Done once after the lane's segments, so several changed segments still give a single
            // ownership change.
            MUAnimation *pOwnAnimation = pKeyframe->getParent();
            if (bChanged && bResponsive && current != kBaseLayout && pOwnAnimation
                && pOwnAnimation->isPropInherit(eProp))
                pCommand->createActionsToChangeAnimationInherit(pOwnAnimation, current, eProp, false);
        }
    }
    edit.submit();
}

void MUTimelineView::removeTransition()
{
    // Collects key indexes from the lane that is shown, then applies them to the matching keyframe
    // in each layout that the edit changes. For Location it also removes the path anchors between
    // the two keys.
    SegmentEdit edit;
    if (!edit.begin(getDocument(), m_pCurrentTimeline, m_pScene, tr("Remove Transition")))
        return;
    MUDocument *pDocument = edit.pDocument;
    MUCommand *pCommand = edit.pCommand.get();
    for (MUElementGraphicsItem *pRow : qAsConst(edit.lsRows)) {
        MUElement *pElement = pRow->getElement();
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            MUKeyframe *pKeyframe = pLane->getKeyframe();
            const MU::ElementProperty eProp = pKeyframe->getType();
            QList<MUKeyframeSegment *> lsSegments = pLane->getSelectedKeyframeSegments();
            // Later segments go first because removing anchors shifts the indexes of those behind
            // them. The indexes are read from the unchanged path, so the ones in earlier stretches
            // stay right while the command runs.
            if (eProp == MU::PropLocation)
                std::sort(lsSegments.begin(), lsSegments.end(), [](MUKeyframeSegment *x, MUKeyframeSegment *y) {
                    return x->getStartKeyValue()->getTime() > y->getStartKeyValue()->getTime();
                });
            QList<int> lsIndexes;
            for (MUKeyframeSegment *pSegment : qAsConst(lsSegments)) {
                const int i = pKeyframe->getKeyValues().indexOf(pSegment->getStartKeyValue());
                if (pSegment->hasTransition() && i >= 0)
                    lsIndexes << i;
            }
            edit.forEachLayoutKeyframe(pElement, eProp, [&](MUKeyframe *pOther) {
                const QList<MUKeyValue *> &lsValues = pOther->getKeyValues();
                for (int i : qAsConst(lsIndexes)) {
                    // The end key i + 1 is read below, so the last key, or an index beyond this
                    // layout's keys, cannot start a segment.
                    if (i >= lsValues.size() - 1)
                        continue;
                    pCommand->addAction(newAction(MUCommandAction::SetSegmentTransition, pDocument, false,
                                                  {new MUCmdParam(pOther, false), new MUCmdParam(lsValues.at(i), false),
                                                   new MUCmdParam(false)}));
                    auto *pPathKeyframe = dynamic_cast<MUMotionPathKeyframe *>(pOther);
                    MUMotionPath *pPath = pPathKeyframe ? pPathKeyframe->getMotionPath() : nullptr;
                    if (eProp != MU::PropLocation || !pPath)
                        continue;
                    // A key can have several anchors at its time. The stretch runs from the last
                    // one of the start key to the first one of the end key, so duplicates on a key
                    // are not removed.
                    const QList<int> ks = pPath->getKeyPointIndexes(lsValues.at(i)->getTime());
                    const QList<int> ke = pPath->getKeyPointIndexes(lsValues.at(i + 1)->getTime());
                    if (ks.isEmpty() || ke.isEmpty())
                        continue;
                    const int s = ks.last();
                    const int e = ke.first();
                    MUAnchorPoint *pSA = pPath->getAnchorPointAt(s);
                    MUAnchorPoint *pEA = pPath->getAnchorPointAt(e);
                    if (!pSA || !pEA)
                        continue;
                    // Counting down keeps each queued index valid after the removals before it.
                    // With s = 2 and e = 5, anchors 4 and 3 are removed in that order, which
                    // leaves 2 and 5 as neighbours.
                    for (int k = e - 1; k > s; --k)
                        pCommand->addAction(newAction(MUCommandAction::RemoveAnchorPoint, pDocument, false,
                                                      {new MUCmdParam(pPath, false),
                                                       new MUCmdParam(pPath->getAnchorPointAt(k), false),
                                                       new MUCmdParam(k)}));
                    pCommand->addAction(anchorData(pDocument, pPath, pEA, pEA->getPosition(), pEA->getPosition(),
                                                   pEA->getControlPoint2()));
                    pCommand->addAction(anchorData(pDocument, pPath, pSA, pSA->getPosition(), pSA->getControlPoint1(),
                                                   pSA->getPosition()));
                }
            });
        }
    }
    edit.submit();
}

void MUTimelineView::invertTransition()
{
    // Turns the selected keys of each lane into runs of neighbouring keys and reverses each run in
    // place, in each layout that the edit changes. Unselected keys separate runs and do not move.
    SegmentEdit edit;
    if (!edit.begin(getDocument(), m_pCurrentTimeline, m_pScene, tr("Invert Animation Segment")))
        return;
    MUDocument *pDocument = edit.pDocument;
    MUCommand *pCommand = edit.pCommand.get();
    for (MUElementGraphicsItem *pRow : qAsConst(edit.lsRows)) {
        MUElement *pElement = pRow->getElement();
        const bool bCollapsed = !pElement->isExpandedKeyframe();
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            const QList<MUKeyValue *> &lsItems = pLane->keyValues();
            // A collapsed row's keys are picked by what it selects again
            // when expanded.
            QSet<MUKeyValue *> setRestore;
            if (bCollapsed) {
                for (MUKeyValue *pKey : qAsConst(pLane->keysToRestore()))
                    setRestore.insert(pKey);
            }
            QList<QPair<int, int>> lsRuns;
            int nStart = -1;
            // Goes one step past the last key, where bSelected is false, so that a run reaching
            // the end is closed too. Runs of one key are dropped, as there is nothing to reverse.
            // With keys 0, 1, 3, 5, 6 and 7 of eight selected, the runs are (0, 1) and (5, 7).
            for (int i = 0; i <= lsItems.size(); ++i) {
                const bool bSelected = i < lsItems.size() && (bCollapsed ? setRestore.contains(lsItems.at(i))
                                                                         : pLane->isKeySelected(lsItems.at(i)));
                if (bSelected && nStart < 0)
                    nStart = i;
                if (!bSelected && nStart >= 0) {
                    if (i - 1 > nStart)
                        lsRuns << qMakePair(nStart, i - 1);
                    nStart = -1;
                }
            }
            // Leaving before the layouts are visited also keeps a breakpoint layout from being
            // made to own a property that is not changed.
            if (lsRuns.isEmpty())
                continue;
            const MU::ElementProperty eProp = pLane->getKeyframe()->getType();
            // On a path, later runs go first so that the indexes of earlier
            // runs, read on the path as it is now, stay right.
            if (eProp == MU::PropLocation)
                std::reverse(lsRuns.begin(), lsRuns.end());
            edit.forEachLayoutKeyframe(pElement, eProp, [&](MUKeyframe *pOther) {
                const int nCount = pOther->getKeyValues().size();
                for (const QPair<int, int> &run : qAsConst(lsRuns)) {
                    const int a = run.first;
                    const int b = run.second;
                    // The runs were read from the shown lane, while another layout may have fewer
                    // keys. A run that does not fit there completely is skipped instead of being
                    // cut short.
                    if (a < 0 || a >= nCount || b < 0 || b >= nCount)
                        continue;
                    // The path goes first and decides: if its stretch cannot be found, the key
                    // values are not inverted either, so keys and path stay in step.
                    if (eProp == MU::PropLocation) {
                        auto *pPathKeyframe = dynamic_cast<MUMotionPathKeyframe *>(pOther);
                        if (!pPathKeyframe || !invertPathRun(pCommand, pPathKeyframe, lsItems.size(), a, b))
                            continue;
                    }
                    // Both indexes are inclusive, so a run (0, 1) covers two keys.
                    pCommand->addAction(newAction(MUCommandAction::InvertKeyValues, pDocument, false,
                                                  {new MUCmdParam(pOther, false), new MUCmdParam(a),
                                                   new MUCmdParam(b)}));
                }
            });
        }
    }
    edit.submit();
}
