/*
 * Turns copied timeline data, held as JSON, into the actions of one undoable command, with times
 * shifted to the paste time. The build step validates the data, then records labels and triggers,
 * then the keyframe lanes for the target elements in the layouts of the current symbol, and last
 * the playback events. A lane is parsed into a temporary keyframe, converted to the target's unit
 * and handed to the merge step, which adopts it or blends its keys and motion path into the lane
 * already there. Existing lanes are not changed until the command runs, so what is read from them
 * is the state before the paste. New animations and new lanes are the exception: they enter the
 * model at once.
 */
#include "mutimelinepaste.h"

#include "model/document/mulayoutkeys.h"
#include "model/util/mubinaryjson.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelineclipdata.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/elements/mupropertycatalogue.h"
#include "model/geometry/mugeometryhelpers.h"

#include <QJsonArray>

#include <climits>

namespace {

using Layout = QPair<int, int>;

// Relies on the numeric order of the property enum: a new value placed at or below PropBottom
// would count as a position and have its pasted values shifted to the element's place.
bool isPositionProperty(int nProp)
{
    return nProp <= MU::PropBottom || nProp == MU::PropLocation || nProp == MU::PropTranslateZ;
}

// The returned action is already part of the command, so callers just stream its parameters in the
// order its type expects. They pass bSkipFirstRedo as true where they make the change on the model
// themselves, as otherwise the first run would make it a second time.
MUCommandAction *action(MUCommand *pCommand, int nId, bool bSkipFirstRedo = false)
{
    auto *pAction = new MUCommandAction(nId, pCommand->getDocument(), 4, bSkipFirstRedo);
    pCommand->addAction(pAction);
    return pAction;
}

void addKeyValueAction(MUCommand *pCommand, MUKeyframe *pKeyframe, MUKeyValue *pSource, int nEasing, bool bTransition)
{
    // The command gets its own copy because mergeKeyframe deletes the pasted keyframe once the
    // actions are recorded.
    auto *pCopy = new MUKeyValue(pSource->getTime(), pSource->getValue());
    // A key has a value on both sides: the minus value is the one the motion arrives with, the
    // plain value the one it leaves with. The constructor takes one of them, so the other is
    // copied separately or a jump at the key would be lost.
    pCopy->setValueMinus(pSource->getValueMinus());
    action(pCommand, MUCommandAction::AddKeyValue)->m_lsParams
        << new MUCmdParam(pKeyframe, false) << new MUCmdParam(pCopy, true) << new MUCmdParam(nEasing)
        << new MUCmdParam(bTransition);
}

// The keyframe's value at nTime: the segment running there is sought to
// it (which writes the target as a seek of the keyframe would).
QVariant valueAt(MUKeyframe *pKeyframe, int nTime)
{
    const QList<MUKeyValue *> &lsKeys = pKeyframe->getKeyValues();
    if (lsKeys.isEmpty())
        return QVariant();
    // Before the first key the lane holds the value that key arrives with; exactly on it, the
    // value it leaves with.
    if (nTime <= lsKeys.first()->getTime())
        return nTime == lsKeys.first()->getTime() ? lsKeys.first()->getValue() : lsKeys.first()->getValueMinus();
    if (nTime >= lsKeys.last()->getTime())
        return lsKeys.last()->getValue();
    if (MUKeyValue *pAt = pKeyframe->getKeyValue(nTime))
        return pAt->getValue();
    MUKeyframeSegment *pSegment = pKeyframe->getKeyframeSegment(nTime);
    if (!pSegment || !pSegment->getStartKeyValue())
        return QVariant();
    // Without a transition the segment holds its start value until the next key, so there is
    // nothing to seek.
    if (!pSegment->hasTransition())
        return pSegment->getStartKeyValue()->getValue();
    pSegment->updateAnimation();
    // Segment time counts from its start key: for a key at 1000 and nTime 1400 the segment is
    // sought to 400.
    pSegment->setCurrentTime(nTime - pSegment->getStartKeyValue()->getTime());
    return pSegment->currentValue();
}

// A pasted Location lane's path moves along with its values.
void movePath(MUKeyframe *pKeyframe, const QVariant &vFrom, const QVariant &vTo)
{
    auto *pMotion = dynamic_cast<MUMotionPathKeyframe *>(pKeyframe);
    // The path must shift by the same offset as the key values, or anchors and keys would part.
    // From (10, 10) to (50, 30) the path moves by (40, 20).
    if (pMotion && pMotion->getMotionPath())
        pMotion->getMotionPath()->moveOffset(vTo.toPointF() - vFrom.toPointF());
}

MUMotionPath *motionPathOf(MUKeyframe *pKeyframe)
{
    // Null both for a lane of another type and for a motion lane without a path. A non-null result
    // therefore also proves the type, which the static_casts to MUMotionPathKeyframe in
    // mergeKeyframe depend on.
    auto *pMotion = dynamic_cast<MUMotionPathKeyframe *>(pKeyframe);
    return pMotion ? pMotion->getMotionPath() : nullptr;
}

void appendAnchorRemoval(MUCommand *pCommand, MUMotionPath *pPath, MUAnchorPoint *pAnchor, int nIndex)
{
    // Records the removal without touching the path, so anchors and indexes read later while
    // building are still the old ones.
    action(pCommand, MUCommandAction::RemoveAnchorPoint)->m_lsParams
        << new MUCmdParam(pPath, false) << new MUCmdParam(pAnchor, false) << new MUCmdParam(nIndex);
}

void addAnchorAction(MUCommand *pCommand, MUMotionPath *pPath, MUAnchorPoint *pAnchor, int nIndex)
{
    // Records a copy, so the action does not depend on the anchors of the temporary keyframe.
    action(pCommand, MUCommandAction::AddAnchorPoint)->m_lsParams
        << new MUCmdParam(pPath, false) << new MUCmdParam(new MUAnchorPoint(*pAnchor), true) << new MUCmdParam(nIndex);
}

// Appends the actions that put a new key anchor into the keyframe's path;
// returns the anchor, or null (and deletes it) when there is nowhere to put it.
MUAnchorPoint *keyAnchorActions(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, MUAnchorPoint *pAnchor,
                                int nIndex)
{
    // Takes over pAnchor. On success the pointer stays usable while building, and joinPathEnd
    // later records a change to this same anchor.
    const QList<MUCommandAction *> lsActions = MUCommand::createActionsToAddKeyAnchorPoint(pKeyframe, pAnchor, nIndex);
    if (lsActions.isEmpty()) {
        delete pAnchor;
        return nullptr;
    }
    for (MUCommandAction *pAction : lsActions)
        pCommand->addAction(pAction);
    return pAnchor;
}

// Fits the pasted path's anchors at one end of the pasted range to the
// existing motion there. bStart: the range's first key (the new anchors go
// before, the incoming control point is kept), else its last key. pJoin is
// the key anchor added to the existing path at that end, if any.
void joinPathEnd(MUCommand *pCommand, MUMotionPath *pExisting, MUMotionPath *pPasted, MUKeyValue *pKey,
                 const QPointF &ptJoin, MUAnchorPoint *pJoin, bool bStart)
{
    // A key may have more than one anchor at its time, as when the path jumps there. The pointers
    // are gathered first because removing an anchor shifts the indexes behind it.
    const QList<int> lsIndexes = pPasted->getKeyPointIndexes(pKey->getTime());
    if (lsIndexes.isEmpty())
        return;
    QList<MUAnchorPoint *> lsOwn;
    for (int nIndex : lsIndexes)
        lsOwn << pPasted->getAnchorPoints().at(nIndex);
    const QList<int> lsExisting = pExisting->getKeyPointIndexes(pKey->getTime());
    // Where the existing path has several anchors at this time, the one facing the motion that
    // stays is used: the first at the start of the range, the last at its end.
    MUAnchorPoint *pExistingAt = lsExisting.isEmpty()
        ? nullptr
        : pExisting->getAnchorPoints().at(bStart ? lsExisting.first() : lsExisting.last());
    // An anchor is deleted only if the path reports that it gave it up; otherwise the path would
    // keep a dangling pointer.
    auto dropAllBut = [&](MUAnchorPoint *pKept) {
        for (MUAnchorPoint *pAnchor : lsOwn) {
            if (pAnchor != pKept && pPasted->removeAnchorPoint(pAnchor) >= 0)
                delete pAnchor;
        }
    };
    // Moves the anchor to the join point and takes the existing control point on the outer side,
    // so the curve that stays keeps its shape. The control point on the pasted side is left as it
    // was, and without an existing anchor both are.
    auto fitTo = [&](MUAnchorPoint *pAnchor) {
        QPointF ptC1 = pAnchor->getControlPoint1();
        QPointF ptC2 = pAnchor->getControlPoint2();
        if (pExistingAt)
            (bStart ? ptC1 : ptC2) = bStart ? pExistingAt->getControlPoint1() : pExistingAt->getControlPoint2();
        pPasted->setAnchorPointData(pAnchor, ptJoin, ptC1, ptC2);
    };
    // The anchor that faces into the pasted range. At the start that is the last one of the key,
    // at the end the first.
    MUAnchorPoint *pKept = bStart ? lsOwn.last() : lsOwn.first();
    // The key jumps, so the path needs an outer anchor at the join point as well as the inner
    // pasted one. If pJoin is set it already serves as the outer one, and the pasted path keeps
    // just the inner.
    if (pKey->getValue() != pKey->getValueMinus()) {
        if (pJoin) {
            dropAllBut(pKept);
            return;
        }
        MUAnchorPoint *pTaken = bStart ? lsOwn.first() : lsOwn.last();
        // A single anchor cannot stand on both sides of the jump, so an outer one is added beside
        // it: with index 0 at the start the new one goes in at 0, with index 3 at the end it goes
        // in at 4.
        if (lsOwn.size() == 1) {
            pTaken = new MUAnchorPoint(ptJoin, ptJoin, ptJoin, pKey->getTime());
            pPasted->addAnchorPoint(bStart ? lsIndexes.first() : lsIndexes.last() + 1, pTaken);
        }
        fitTo(pTaken);
        return;
    }
    // From here on the key is continuous, so one anchor has to serve both sides.
    dropAllBut(pKept);
    if (!pJoin) {
        fitTo(pKept);
        return;
    }
    // pJoin becomes that one anchor: its outer control point stays and its inner one comes from
    // the pasted anchor. The pasted anchor is then dropped, as two anchors would otherwise stand
    // for the same key. The points are copied here, before pKept is deleted.
    const QPointF ptC1 = bStart ? pJoin->getControlPoint1() : pKept->getControlPoint1();
    const QPointF ptC2 = bStart ? pKept->getControlPoint2() : pJoin->getControlPoint2();
    action(pCommand, MUCommandAction::ChangeAnchorPoint)->m_lsParams
        << new MUCmdParam(pExisting, false) << new MUCmdParam(pJoin, false) << new MUCmdParam(pJoin->getPosition())
        << new MUCmdParam(ptC1) << new MUCmdParam(ptC2);
    if (pPasted->removeAnchorPoint(pKept) >= 0)
        delete pKept;
}

// A missing or malformed entry yields 0, as the Qt JSON getters fall back to empty objects and
// zero.
int listenerTime(const QJsonObject &joListener)
{
    return joListener.value(QStringLiteral("event_value")).toObject().value(QStringLiteral("action_time")).toInt();
}

MUEventListener *listenerAt(const QJsonObject &joListener, int nTime)
{
    auto *pListener = new MUEventListener();
    pListener->parse(joListener);
    // Only the time is replaced in the event data; the rest stays as parsed. The caller takes over
    // the new listener.
    QJsonObject joData = pListener->getEventData();
    joData.insert(QStringLiteral("action_time"), nTime);
    pListener->setEventData(joData);
    return pListener;
}

} // namespace

QString MUTimelinePaste::freeLabelName(const QString &strName, const QSet<QString> &setTaken)
{
    // The suffix is put on the original name, not on the last attempt: with "intro" and "intro_1"
    // taken the result is "intro_2", not "intro_1_2". The caller must add the result to the set
    // before asking again.
    QString strFree = strName;
    for (int n = 1; setTaken.contains(strFree); ++n)
        strFree = strName + QLatin1Char('_') + QString::number(n);
    return strFree;
}

// Gives the length a percentage of the property is measured against, used by build when the copied
// unit differs from the target's. Zero means there is no such length. The parent sizes are asked
// for by layout, but the element's own sizes are whatever it currently computes, so the scene
// should be on the right layout before the call.
double MUTimelinePaste::referenceLength(MUElement *pElement, int nProp, MUSymbol *pSymbol, QPair<int, int> layout)
{
    const MUPropertyRow *pRow = MUPropertyCatalogue::row(nProp);
    if (!pRow)
        return 0;
    using PercentOf = MUPropertyRow::PercentOf;
    switch (pRow->ePercentOf) {
    // A pasted background image value is measured against the parent, like
    // the position and size.
    case PercentOf::ParentWidth:
    case PercentOf::ImageRoomX:
    case PercentOf::ImageWidth:
        return getParentWidth(pElement, pSymbol, layout);
    case PercentOf::ParentHeight:
    case PercentOf::ImageRoomY:
    case PercentOf::ImageHeight:
        return getParentHeight(pElement, pSymbol, layout);
    case PercentOf::OwnShorterSide:
        return qMin(pElement->getComputedW(), pElement->getComputedH());
    case PercentOf::OwnHeight:
        return pElement->getComputedH();
    case PercentOf::OwnWidth:
        return pElement->getComputedW();
    case PercentOf::OwnMeanSide:
        // For an element of 200 by 100 this gives 150.
        return (pElement->getComputedW() + pElement->getComputedH()) / 2;
    case PercentOf::Unset:
    case PercentOf::Nothing:
        break;
    }
    return 0;
}

// Returns false only before anything has been recorded, so a failed call leaves the command as it
// was. True means the data was accepted, not that something was added: targets that cannot take a
// lane are passed over silently.
bool MUTimelinePaste::build(MUCommand *pCommand, const Input &in)
{
    MUTimeline *pTimeline = in.pTimeline;
    if (!pCommand || !pTimeline || !in.pDocument)
        return false;
    const int t0 = in.nTime;
    MUTimelineClipData::Summary summary;
    QJsonObject joChecked;
    // The object is packed to bytes so that it passes through the same check as clipboard data
    // read in that form, which also fills in the latest time for the range test below.
    if (!MUTimelineClipData::readBytes(MUBinaryJson::fromObject(in.joData), joChecked, &summary))
        return false;
    // The sum is made in 64 bits because as an int it would overflow before it could be compared:
    // 2147483000 plus 1000 exceeds INT_MAX and is refused.
    if (qint64(t0) + summary.nMaxTime > INT_MAX || t0 < 0)
        return false;

    // Labels: names taken earlier in the same paste count as taken, so two
    // pasted labels never resolve to one name.
    QSet<QString> setTaken = in.setShownLabels;
    for (const QJsonValue &jv : in.joData.value(QLatin1String(MUTimelineClipData::kLabels)).toArray()) {
        const QJsonObject jo = jv.toObject();
        const QString strRead = jo.value(QStringLiteral("labelName")).toString();
        if (!MUTimelineClipData::isAcceptableLabelName(strRead))
            continue;
        const QString strName = freeLabelName(strRead, setTaken);
        setTaken.insert(strName);
        // Copied times are relative to the paste time: a label at 500 pasted at 2000 lands on
        // 2500.
        action(pCommand, MUCommandAction::AddLabel)->m_lsParams
            << new MUCmdParam(pTimeline, false) << new MUCmdParam(strName)
            << new MUCmdParam(jo.value(QStringLiteral("labelValue")).toInt() + t0);
    }

    for (const QJsonValue &jv : in.joData.value(QLatin1String(MUTimelineClipData::kTriggers)).toArray()) {
        const QJsonArray ja = jv.toArray();
        if (ja.isEmpty())
            continue;
        // The listeners of one group share one trigger, so the first one's time is given to all of
        // them.
        const int nTime = listenerTime(ja.first().toObject()) + t0;
        auto *pList = new MUEventListenerList();
        for (int j = 0; j < ja.size(); ++j) {
            // The actions of a group share one list, and the flag that marks a parameter as made
            // for the command is set for it once, at the first listener. Setting it on each would
            // hand the same list over several times.
            action(pCommand, MUCommandAction::AddEvent)->m_lsParams
                << new MUCmdParam(pList, j == 0) << new MUCmdParam(-1)
                << new MUCmdParam(listenerAt(ja.at(j).toObject(), nTime), true) << new MUCmdParam(pTimeline, false);
        }
    }

    MUSymbol *pSymbol = in.pDocument->getCurrentSymbol();
    // Labels and triggers need no symbol and may be recorded by now, so this counts as success.
    if (!pSymbol)
        return true;
    const QVector<Layout> vLayouts = pSymbol->getBreakpointManager()
        ? pSymbol->getBreakpointManager()->getAllBreakpointIds(true)
        : QVector<Layout>{kBaseLayout};
    const Layout active = pTimeline->getLayoutID();
    const bool bResponsive = pSymbol->isResponsiveMode();

    const QJsonArray jaAnims = in.joData.value(QLatin1String(MUTimelineClipData::kAnims)).toArray();
    for (MUElement *pElement : in.lsTargets) {
        // Kept per element and layout: if the copied data holds several lanes of one property, the
        // first that reaches a layout wins and later ones are skipped there.
        QMap<Layout, QSet<int>> mapPasted;
        MUScene *pScene = pElement->getScene();
        for (const QJsonValue &jvAnim : jaAnims) {
            for (const QJsonValue &jvKeyframe : jvAnim.toObject().value(QStringLiteral("keyframes")).toArray()) {
                const QJsonObject joKeyframe = jvKeyframe.toObject();
                const auto eProp = MU::ElementProperty(joKeyframe.value(QStringLiteral("type")).toInt());
                if (!pTimeline->canAddAnimationType(pElement, eProp, active, active))
                    continue;
                // Holds what the base layout got, for the other layouts to be compared with. This
                // needs the base layout to come before the others in vLayouts.
                BaseState state;
                for (const Layout &layout : vLayouts) {
                    // The lane is read and converted with the scene switched to the layout in
                    // hand. The symbol's own current layout is put back after the loop.
                    if (pScene)
                        pScene->setCurrentLayoutID(layout);
                    MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
                    if (!pAnimation) {
                        // The animation goes into the timeline right away because the steps below
                        // need it, and its action therefore skips the first redo.
                        pAnimation = MUAnimationFactory::createAnimation(pElement);
                        pTimeline->addAnimation(pAnimation, layout);
                        action(pCommand, MUCommandAction::AddAnimation, true)->m_lsParams
                            << new MUCmdParam(pAnimation, false) << new MUCmdParam(pTimeline, false);
                        pCommand->getActions().last()->addParam(layout);
                    }
                    if (!isNeedChangePropAnim(pSymbol, layout, pAnimation, eProp))
                        continue;
                    // This layout cannot take the lane. If it inherits the property, inheritance
                    // is switched off so that the lane pasted into the base layout does not show
                    // through.
                    if (!pTimeline->canAddAnimationType(pElement, eProp, active, layout)) {
                        if (layout != kBaseLayout && pAnimation->isPropInherit(eProp))
                            pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, eProp, false);
                        continue;
                    }
                    if (mapPasted[layout].contains(eProp))
                        continue;
                    mapPasted[layout].insert(eProp);

                    // The temporary keyframe is parsed with the copied times and then moved as a
                    // whole to the paste time.
                    MUKeyframe *pNew = MUKeyframe::createKeyframe(eProp, pElement, layout);
                    pNew->parse(joKeyframe);
                    pNew->moveAllKeyValues(t0);
                    const QString strCopied = joKeyframe.value(QStringLiteral("unit")).toString();
                    const QString strUnit = MUKeyframe::getPropUnitSign(pElement, eProp, layout);
                    // The lane takes the unit the target uses in this layout. The values are still
                    // in the copied unit at this point and are converted below if the two differ.
                    pNew->setUnitSign(strUnit);
                    const double dReference = referenceLength(pElement, eProp, pSymbol, layout);
                    if (layout == kBaseLayout) {
                        state.strBaseUnit = strUnit;
                        state.dBaseReference = dReference;
                        state.bBaseEqual = true;
                    } else {
                        // qFuzzyCompare works by relative difference and is of little use next to
                        // zero, which referenceLength may return, so both sides are raised by 1.
                        state.bBaseEqual = strUnit == state.strBaseUnit && qFuzzyCompare(dReference + 1, state.dBaseReference + 1);
                    }
                    if (strUnit != strCopied)
                        pNew->changeUnit(strCopied, strUnit, dReference);
                    // Takes over pNew, which is either adopted by the animation or deleted, so it
                    // must not be used afterwards. It may also clear state.bBaseEqual, which the
                    // next test reads.
                    mergeKeyframe(pCommand, pTimeline, pElement, layout, pAnimation, pNew, t0, state);
                    // A layout may go on inheriting only if its lane came out equal to the base
                    // one and the symbol is not responsive; otherwise its own keys would not
                    // count.
                    if (layout != kBaseLayout && (!state.bBaseEqual || bResponsive) && pAnimation->isPropInherit(eProp))
                        pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, eProp, false);
                }
                if (pScene)
                    pScene->setCurrentLayoutID(pSymbol->getCurrentLayoutId(true));
            }
        }
    }

    const QJsonArray jaPlaybacks = in.joData.value(QLatin1String(MUTimelineClipData::kPlaybacks)).toArray();
    for (MUElement *pElement : in.lsTargets) {
        if (!in.setPlaybackTargets.contains(pElement))
            continue;
        const int nType = pElement->getType();
        for (const QJsonValue &jvEntry : jaPlaybacks) {
            const QJsonObject joEntry = jvEntry.toObject();
            const int nCopied = joEntry.value(QStringLiteral("element_type")).toInt();
            // Audio and video playbacks can be pasted onto one another; other types must match
            // exactly.
            const bool bMedia = (nCopied == MU::ElementAudio || nCopied == MU::ElementVideo)
                && (nType == MU::ElementAudio || nType == MU::ElementVideo);
            if (nCopied != nType && !bMedia)
                continue;
            for (const Layout &layout : vLayouts) {
                auto *pPlayback = qobject_cast<MUPlaybackAnimation *>(pTimeline->getAnimation(pElement, layout));
                // Without a playback animation in this layout, the remaining layouts are not tried
                // for this entry either.
                if (!pPlayback)
                    break;
                if (!isNeedChangePropAnim(pSymbol, layout, pPlayback, MU::PropPlayback))
                    continue;
                for (const QJsonValue &jvListener : joEntry.value(QStringLiteral("playbacks")).toArray()) {
                    const int nTime = listenerTime(jvListener.toObject()) + t0;
                    // One event per time: an existing event at the target time is removed before
                    // the pasted one is added.
                    if (MUEventListener *pOld = pPlayback->getEventlistener(nTime)) {
                        action(pCommand, MUCommandAction::RemovePlaybackEvent)->m_lsParams
                            << new MUCmdParam(static_cast<MUAnimation *>(pPlayback), false)
                            << new MUCmdParam(pOld, false);
                    }
                    action(pCommand, MUCommandAction::AddPlaybackEvent)->m_lsParams
                        << new MUCmdParam(static_cast<MUAnimation *>(pPlayback), false)
                        << new MUCmdParam(listenerAt(jvListener.toObject(), nTime), true);
                }
                if (bResponsive && layout != kBaseLayout && pPlayback->isPropInherit(MU::PropPlayback))
                    pCommand->createActionsToChangeAnimationInherit(pPlayback, layout, MU::PropPlayback, false);
            }
        }
    }
    return true;
}

// Puts one pasted lane into an animation and takes over pNew. Without an existing lane pNew itself
// becomes the lane. Otherwise its keys are copied in by recorded actions and pNew is deleted: a
// single key is inserted or replaces the key at its time, while a range replaces what lies between
// its ends. On the base layout state is filled in, on the others it is compared with.
void MUTimelinePaste::mergeKeyframe(MUCommand *pCommand, MUTimeline *pTimeline, MUElement *pElement,
                                    QPair<int, int> layout, MUAnimation *pAnimation, MUKeyframe *pNew, int nPasteTime,
                                    BaseState &state)
{
    const MU::ElementProperty eProp = pNew->getType();
    MUKeyframe *pExisting = pAnimation->getKeyframe(eProp);
    const QList<MUKeyValue *> lsNew = pNew->getKeyValues();
    const int nEasingDefault = int(pTimeline->getCurrentEasingCurve().type());

    if (!pExisting) {
        // A new lane: the static value is kept for undo, and a moving
        // position starts from where the element stands now.
        pCommand->createActionsToSaveCurrentElementPropValue(pElement, eProp, layout);
        // A single position key has no motion to move along, so it keeps its copied value.
        if (isPositionProperty(eProp) && lsNew.size() >= 2) {
            MUKeyValue *pFirst = lsNew.first();
            // The value the pasted lane has at the paste time. A first key copied at 0 lies right
            // on it and gives its value; one copied at 300 comes later, so until then its minus
            // value holds.
            const QVariant v = pFirst->getTime() <= nPasteTime ? pFirst->getValue() : pFirst->getValueMinus();
            QObject *pTarget = MUKeyframe::getAnimTargetObject(pElement, eProp, layout);
            const QVariant c = pTarget ? pTarget->property(pNew->getPropertyName().constData()) : QVariant();
            // The base layout's current position is remembered. A layout where the element stands
            // elsewhere gets other key values, so it is marked as unequal and build ends its
            // inheritance.
            if (layout == kBaseLayout)
                state.vBaseValue = c;
            else if (c != state.vBaseValue)
                state.bBaseEqual = false;
            if (c.isValid() && v.isValid()) {
                pNew->changeAllKeyValues(v, c);
                movePath(pNew, v, c);
            }
        }
        // The animation takes pNew itself, added directly just below, hence the skipped first
        // redo. This is the one branch that must not delete pNew.
        action(pCommand, MUCommandAction::AddKeyframe, true)->m_lsParams
            << new MUCmdParam(pNew, false) << new MUCmdParam(pElement, false) << new MUCmdParam(pTimeline, false);
        pCommand->getActions().last()->addParam(layout);
        pAnimation->addKeyframe(pNew);
        return;
    }

    if (lsNew.isEmpty()) {
        delete pNew;
        return;
    }

    if (lsNew.size() == 1) {
        MUKeyValue *pKey = lsNew.first();
        int nEasing = nEasingDefault;
        bool bTransition = true;
        MUKeyframeSegment *pAround = nullptr;
        MUMotionPath *pPath = motionPathOf(pExisting);
        int nAnchorIndex = -1;
        if (MUKeyValue *pSame = pExisting->getKeyValue(pKey->getTime())) {
            if (pPath) {
                const QList<int> lsIndexes = pPath->getKeyPointIndexes(pKey->getTime());
                // Removed from the highest index down so that the recorded indexes still fit when
                // the actions run. For indexes 2 and 3, 3 goes first, then 2, and the new anchors
                // go in at 2.
                for (int i = lsIndexes.size() - 1; i >= 0; --i)
                    appendAnchorRemoval(pCommand, pPath, pPath->getAnchorPoints().at(lsIndexes.at(i)), lsIndexes.at(i));
                if (!lsIndexes.isEmpty())
                    nAnchorIndex = lsIndexes.first();
            }
            const auto adjacent = pExisting->getAdjacentSegments(pSame);
            // A replacing key keeps the easing and transition of the segment that started at the
            // old one, or of the segment before it if the old key was the last.
            if (MUKeyframeSegment *pTaken = adjacent.second ? adjacent.second : adjacent.first) {
                nEasing = int(pTaken->easingCurve().type());
                bTransition = pTaken->hasTransition();
            }
            action(pCommand, MUCommandAction::RemoveKeyValue)->m_lsParams
                << new MUCmdParam(pExisting, false) << new MUCmdParam(pSame, false);
            pAround = adjacent.first;
        } else {
            // The key falls between existing keys or outside them; this is the segment it splits,
            // if there is one.
            pAround = pExisting->getKeyframeSegment(pKey->getTime());
        }
        if (pPath && motionPathOf(pNew)) {
            if (nAnchorIndex < 0)
                nAnchorIndex = static_cast<MUMotionPathKeyframe *>(pExisting)->getNewAnchorPointIndex(pKey->getTime());
            if (nAnchorIndex >= 0) {
                const QList<int> lsNew = motionPathOf(pNew)->getKeyPointIndexes(pKey->getTime());
                // Going backwards with one fixed index keeps the order: inserting b at 2 and then
                // a at 2 leaves a before b.
                for (int i = lsNew.size() - 1; i >= 0; --i)
                    addAnchorAction(pCommand, pPath, motionPathOf(pNew)->getAnchorPoints().at(lsNew.at(i)),
                                    nAnchorIndex);
            }
        }
        addKeyValueAction(pCommand, pExisting, pKey, nEasing, bTransition);
        // If the segment before would start and end on the same value, nothing moves in it and its
        // transition is switched off. This is recorded after the key is added, when the segment
        // from that start key ends at the new key.
        if (pExisting->canHaveTransition() && pAround && pAround->getStartKeyValue()
            && pAround->getStartKeyValue()->getValue() == pKey->getValueMinus()) {
            action(pCommand, MUCommandAction::SetSegmentTransition)->m_lsParams
                << new MUCmdParam(pExisting, false) << new MUCmdParam(pAround->getStartKeyValue(), false)
                << new MUCmdParam(false);
        }
        delete pNew;
        return;
    }

    // A range of keys replaces the existing keys between its ends and joins
    // the existing motion at both of them.
    MUKeyValue *k1 = lsNew.first();
    // The search below assumes the existing keys are in time order, so that r1 and r2 are the
    // first and last covered ones. With keys at 0, 500, 1000 and 2000 and a paste from 400 to
    // 1000, r1 is 500 and r2 is 1000, and only the last end is a replaced key.
    MUKeyValue *kn = lsNew.last();
    const QList<MUKeyValue *> lsExisting = pExisting->getKeyValues();
    MUKeyValue *r1 = nullptr;
    MUKeyValue *r2 = nullptr;
    for (MUKeyValue *x : lsExisting) {
        if (x->getTime() >= k1->getTime() && x->getTime() <= kn->getTime()) {
            if (!r1)
                r1 = x;
            r2 = x;
        }
    }
    // The segments that lead into and out of the covered span: in the example above, 0 to 500 and
    // 1000 to 2000. With no covered key both are the one segment the range falls into, and null
    // means there is no motion on that side.
    MUKeyframeSegment *pBefore = r1 ? pExisting->getAdjacentSegments(r1).first : pExisting->getKeyframeSegment(k1->getTime());
    MUKeyframeSegment *pAfter = r2 ? pExisting->getAdjacentSegments(r2).second : pExisting->getKeyframeSegment(kn->getTime());
    const bool bFirstReplaced = r1 && r1->getTime() == k1->getTime();
    const bool bLastReplaced = r2 && r2->getTime() == kn->getTime();
    // Read before the removals are recorded: they change nothing until the
    // command runs, but the reads seek the keyframe.
    QVariant vF, aF, vZ;
    // vF is the value a position lane is shifted to at its start. aF is the value the earlier
    // motion arrives with, and vZ the one the later motion leaves with; both stay invalid where
    // that side has no transition.
    if (bFirstReplaced) {
        vF = r1->getValue();
        if (pBefore && pBefore->hasTransition())
            aF = r1->getValueMinus();
    } else if (pBefore) {
        vF = valueAt(pExisting, k1->getTime());
        if (pBefore->hasTransition())
            aF = vF;
    } else if (isPositionProperty(eProp)) {
        // The range lies outside the existing keys, so the position starts from the value the lane
        // holds there: what the first key arrives with, or what the last key leaves with.
        if (!lsExisting.isEmpty()) {
            vF = k1->getTime() < lsExisting.first()->getTime() ? lsExisting.first()->getValueMinus()
                                                               : lsExisting.last()->getValue();
        } else if (QObject *pTarget = pExisting->getTargetObject()) {
            vF = pTarget->property(pExisting->getPropertyName().constData());
        }
    }
    if (pAfter && pAfter->hasTransition())
        vZ = bLastReplaced ? r2->getValue() : valueAt(pExisting, kn->getTime());
    // The neighbouring segments' settings are read now and put back at the end, once the new keys
    // have become their new ends.
    const int nBeforeEasing = pBefore ? int(pBefore->easingCurve().type()) : 0;
    const bool bBeforeTransition = pBefore && pBefore->hasTransition();
    MUKeyValue *pBeforeStart = pBefore ? pBefore->getStartKeyValue() : nullptr;
    const int nAfterEasing = pAfter ? int(pAfter->easingCurve().type()) : 0;
    const bool bAfterTransition = pAfter && pAfter->hasTransition();
    MUKeyValue *pAfterEnd = pAfter ? pAfter->getEndKeyValue() : nullptr;

    for (MUKeyValue *x : lsExisting) {
        if (x->getTime() >= k1->getTime() && x->getTime() <= kn->getTime()) {
            action(pCommand, MUCommandAction::RemoveKeyValue)->m_lsParams
                << new MUCmdParam(pExisting, false) << new MUCmdParam(x, false);
        }
    }
    // The anchors of the covered span give way to the pasted path. Where the
    // existing motion runs on across an end, a key anchor is added there first
    // so that the motion keeps its course up to the pasted range.
    MUMotionPath *pPath = motionPathOf(pExisting);
    int nInsertAt = -1;
    MUAnchorPoint *pEndAnchor = nullptr;
    MUAnchorPoint *pStartAnchor = nullptr;
    if (pPath && motionPathOf(pNew)) {
        auto *pMotion = static_cast<MUMotionPathKeyframe *>(pExisting);
        const QList<MUAnchorPoint *> lsAnchors = pPath->getAnchorPoints();
        int nEndIndex = -1;
        // The end anchor is recorded before the start one because both indexes refer to the
        // untouched path, and an insertion at the higher index leaves the lower one valid. If both
        // are 2, the end goes in at 2, the start then pushes it to 3, and the pasted anchors go in
        // at 3, between them.
        if (pAfter && !bLastReplaced && bAfterTransition && vZ.isValid()) {
            nEndIndex = pMotion->getNewAnchorPointIndex(kn->getTime());
            const QPointF pt = vZ.toPointF();
            pEndAnchor = keyAnchorActions(pCommand, pMotion, new MUAnchorPoint(pt, pt, pt, kn->getTime()), nEndIndex);
        }
        if (!pEndAnchor)
            nEndIndex = -1;
        int nLower = -1;
        if (pBefore && !bFirstReplaced && bBeforeTransition && aF.isValid()) {
            const int nStartIndex = pMotion->getNewAnchorPointIndex(k1->getTime());
            const QPointF pt = aF.toPointF();
            pStartAnchor = keyAnchorActions(pCommand, pMotion, new MUAnchorPoint(pt, pt, pt, k1->getTime()), nStartIndex);
            if (pStartAnchor) {
                nInsertAt = nStartIndex + 1;
                nLower = nStartIndex < -1 ? -1 : nStartIndex;
            }
        }
        // nLower and nUpper bound the old anchors to remove, as indexes into lsAnchors. An added
        // key anchor sets its own bound; otherwise the key times decide. If both new anchors had
        // index 2, the bounds are 2 and 1, so nothing is removed.
        int nUpper = nEndIndex < 0 ? -1 : nEndIndex - 1;
        for (int i = lsAnchors.size() - 1; i >= 0 && nUpper < 0; --i) {
            // Anchors with a negative key time cannot mark a bound, but they are removed along
            // with the rest when they lie between the two.
            if (lsAnchors.at(i)->getKeyTime() >= 0 && lsAnchors.at(i)->getKeyTime() <= kn->getTime())
                nUpper = i;
        }
        for (int i = 0; i < lsAnchors.size() && nLower < 0; ++i) {
            if (lsAnchors.at(i)->getKeyTime() >= 0 && lsAnchors.at(i)->getKeyTime() >= k1->getTime())
                nLower = i;
        }
        // lsAnchors is the list from before the insertions recorded above, so i need not be the
        // anchor's place when the action runs, and -1 is passed instead.
        if (nLower >= 0 && nLower <= nUpper) {
            for (int i = nUpper; i >= nLower; --i)
                appendAnchorRemoval(pCommand, pPath, lsAnchors.at(i), -1);
            if (nInsertAt < 0)
                nInsertAt = nLower;
        }
    }
    // The shift has to come before the two ends are fitted, since the join values below are
    // already in the existing lane's terms and must not be moved.
    if (isPositionProperty(eProp) && vF.isValid()) {
        const QVariant vFrom = k1->getValue();
        pNew->changeAllKeyValues(vFrom, vF);
        movePath(pNew, vFrom, vF);
    }
    // The first key keeps its value but is arrived at with the existing motion's value. Take a
    // non-position lane running linearly from 0 at 0 to 100 at 1000, with keys 10 and 20 pasted at
    // 400 and 600: the first key arrives with 40 and leaves with 10.
    if (bBeforeTransition && aF.isValid()) {
        pNew->changeKeyValue(k1, k1->getValue(), aF);
        if (pPath && motionPathOf(pNew))
            joinPathEnd(pCommand, pPath, motionPathOf(pNew), k1, aF.toPointF(), pStartAnchor, true);
    }
    if (bAfterTransition && vZ.isValid()) {
        // The mirror case: the last key arrives with its pasted value and leaves with the existing
        // one, in the same example 20 and then 60, so the later motion keeps its course.
        pNew->changeKeyValue(kn, vZ, kn->getValueMinus());
        if (pPath && motionPathOf(pNew))
            joinPathEnd(pCommand, pPath, motionPathOf(pNew), kn, vZ.toPointF(), pEndAnchor, false);
    }

    // Inserted last to first, each new key's easing and transition are
    // those of the pasted segment that starts at it.
    MUKeyValue *pLastCopy = nullptr;
    for (int i = lsNew.size() - 1; i >= 0; --i) {
        MUKeyValue *pKey = lsNew.at(i);
        int nEasing = nEasingDefault;
        // The last key starts no pasted segment, so it goes in with defaults; the settings of the
        // segment after it are recorded further down.
        bool bTransition = false;
        if (i < lsNew.size() - 1) {
            MUKeyframeSegment *pSegment = pNew->getAdjacentSegments(pKey).second;
            if (pSegment) {
                nEasing = int(pSegment->easingCurve().type());
                bTransition = pSegment->hasTransition();
            }
        }
        addKeyValueAction(pCommand, pExisting, pKey, nEasing, bTransition);
        // Parameter 1 of the action is the copy that will enter the existing lane. The actions
        // below must name that copy, because kn is deleted with pNew.
        if (i == lsNew.size() - 1)
            pLastCopy = pCommand->getActions().last()->m_lsParams.at(1)->getAsKeyValueAnimation();
    }
    // The earlier segment now ends at the first pasted key. Its transition stays on only if there
    // is still a change of value up to that key. This has to follow the key insertions, as the
    // segment is found by its start key when the command runs.
    if (pBeforeStart) {
        const bool bOn = bBeforeTransition && pBeforeStart->getValue() != k1->getValueMinus();
        action(pCommand, MUCommandAction::SetSegmentTransition)->m_lsParams
            << new MUCmdParam(pExisting, false) << new MUCmdParam(pBeforeStart, false) << new MUCmdParam(bOn);
        action(pCommand, MUCommandAction::ChangeSegmentEasing)->m_lsParams
            << new MUCmdParam(pExisting, false) << new MUCmdParam(pBeforeStart, false) << new MUCmdParam(nBeforeEasing);
    }
    // Likewise for the segment from the last pasted key to the next existing one, which takes over
    // the easing and transition of the old segment there.
    if (pAfter && pLastCopy) {
        const bool bOn = bAfterTransition && pAfterEnd && pAfterEnd->getValueMinus() != pLastCopy->getValue();
        action(pCommand, MUCommandAction::SetSegmentTransition)->m_lsParams
            << new MUCmdParam(pExisting, false) << new MUCmdParam(pLastCopy, false) << new MUCmdParam(bOn);
        action(pCommand, MUCommandAction::ChangeSegmentEasing)->m_lsParams
            << new MUCmdParam(pExisting, false) << new MUCmdParam(pLastCopy, false) << new MUCmdParam(nAfterEasing);
    }
    if (pPath && motionPathOf(pNew)) {
        // No place was fixed by a start anchor or by removed anchors, so the path is asked where
        // an anchor at the first key's time belongs. If the answer is negative too, no anchors are
        // added.
        if (nInsertAt < 0)
            nInsertAt = static_cast<MUMotionPathKeyframe *>(pExisting)->getNewAnchorPointIndex(k1->getTime());
        // Read here, after joinPathEnd may have added, moved or dropped anchors at both ends.
        const QList<MUAnchorPoint *> lsNewAnchors = motionPathOf(pNew)->getAnchorPoints();
        for (int i = lsNewAnchors.size() - 1; i >= 0 && nInsertAt >= 0; --i)
            addAnchorAction(pCommand, pPath, lsNewAnchors.at(i), nInsertAt);
    }
    // Keys and anchors were recorded as copies, so nothing in the command refers to pNew.
    delete pNew;
}
