// Playback events, auto-orient, all key values of a keyframe, main timeline, motion-path direction and unit sign.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"

namespace MUActionGroups {

namespace {

// Any other kind of animation counts as missing.
MUPlaybackAnimation *playbackOf(const MUCommandAction &action)
{
    return qobject_cast<MUPlaybackAnimation *>(action.m_lsParams.at(0)->getAsAnimation());
}

bool holds(MUPlaybackAnimation *pPlayback, MUEventListener *pListener)
{
    return pPlayback->getPlayback()->getEventListenerList()->getEventListenerIndex(pListener) >= 0;
}

// What updatePlayback() works out for a playback: every event's action
// data (with its "duration"), in the lane's order, then the lane's length.
QVariantList playbackState(MUPlaybackAnimation *pPlayback)
{
    QVariantList ls;
    for (MUEventListener *pListener : pPlayback->getPlayback()->getEventListenerList()->getEventListeners())
        ls << pListener->getActionData();
    ls << pPlayback->getPlayback()->duration();
    return ls;
}

// Gives the playback a state that playbackState() took; false, changing
// nothing, when the lane no longer has that many events.
bool restorePlaybackState(MUPlaybackAnimation *pPlayback, const QVariantList &lsState)
{
    const QList<MUEventListener *> lsListeners =
        pPlayback->getPlayback()->getEventListenerList()->getEventListeners();
    if (lsState.size() != lsListeners.size() + 1)
        return false;
    for (int i = 0; i < lsListeners.size(); ++i)
        lsListeners.at(i)->setActionData(lsState.at(i).toJsonObject());
    pPlayback->getPlayback()->setPlaybackDuration(lsState.last().toInt());
    return true;
}

// After a run of 56, 57 or 58: the first run works the durations out from
// the symbol as it is then; every later run gives back the durations the run
// before found, so that undo and redo restore exactly what was saved, even
// when the symbol's timeline has changed since.
void settlePlayback(MUCommandAction &action, MUPlaybackAnimation *pPlayback, const QVariantList &lsBefore)
{
    if (action.m_lsSwapSet.isEmpty() || !restorePlaybackState(pPlayback, action.m_lsSwapSet))
        pPlayback->updatePlayback();
    action.m_lsSwapSet = lsBefore;
}

// 56 forward, 57 backward: the playback owns the event from then on.
void addPlaybackEvent(MUCommandAction &action)
{
    MUPlaybackAnimation *pPlayback = playbackOf(action);
    MUEventListener *pListener = action.m_lsParams.at(1)->getAsEventListener();
    if (!pPlayback || !pListener || holds(pPlayback, pListener))
        return;
    const QVariantList lsBefore = playbackState(pPlayback);
    pPlayback->addEventListener(pListener);
    action.m_lsParams.at(1)->setOwnsObject(false);
    settlePlayback(action, pPlayback, lsBefore);
}

// 56 backward, 57 forward: the event leaves the playback and belongs to the
// parameter until it is put back.
void removePlaybackEvent(MUCommandAction &action)
{
    MUPlaybackAnimation *pPlayback = playbackOf(action);
    MUEventListener *pListener = action.m_lsParams.at(1)->getAsEventListener();
    if (!pPlayback || !pListener || !holds(pPlayback, pListener))
        return;
    const QVariantList lsBefore = playbackState(pPlayback);
    pPlayback->detachEventListener(pListener);
    action.m_lsParams.at(1)->setOwnsObject(true);
    settlePlayback(action, pPlayback, lsBefore);
}

// 58: action type, event data and action data are swapped with the
// parameters; a new time moves the event to its place in time order.
void changePlaybackEvent(MUCommandAction &action)
{
    MUPlaybackAnimation *pPlayback = playbackOf(action);
    MUEventListener *pListener = action.m_lsParams.at(1)->getAsEventListener();
    if (!pPlayback || !pListener)
        return;
    MUCmdParam *pType = action.m_lsParams.at(2);
    MUCmdParam *pEventData = action.m_lsParams.at(3);
    MUCmdParam *pActionData = action.m_lsParams.at(4);
    const int nNewType = pType->getType() == MUCmdParam::Int ? pType->getAsInt() : 0;
    const QJsonObject joNewEvent =
        pEventData->getType() == MUCmdParam::JsonObject ? pEventData->getAsJsonObject() : QJsonObject();
    const QJsonObject joNewAction =
        pActionData->getType() == MUCmdParam::JsonObject ? pActionData->getAsJsonObject() : QJsonObject();

    const int nOldType = pListener->getActionType();
    const QJsonObject joOldEvent = pListener->getEventData();
    const QJsonObject joOldAction = pListener->getActionData();
    const QVariantList lsBefore = playbackState(pPlayback);

    const int nNewTime = joNewEvent.value("action_time").toInt();
    if (joOldEvent.value("action_time").toInt() != nNewTime && holds(pPlayback, pListener))
        pPlayback->changeActionTime(pListener, nNewTime);
    pListener->setActionType(static_cast<MUEventListener::ActionType>(nNewType));
    pListener->setEventData(joNewEvent);
    pListener->setActionData(joNewAction);
    settlePlayback(action, pPlayback, lsBefore);

    pType->setValue(nOldType);
    pEventData->setValue(joOldEvent);
    pActionData->setValue(joOldAction);
}

// 69: value swap of the auto-orient flag.
void changeAutoOrient(MUCommandAction &action)
{
    MUAnimation *pAnimation = action.m_lsParams.at(0)->getAsAnimation();
    if (!pAnimation)
        return;
    MUCmdParam *pFlag = action.m_lsParams.at(1);
    const bool bOld = pAnimation->isAutoOrient();
    pAnimation->setAutoOrient(pFlag->getAsBool());
    pFlag->setValue(bOld);
}

// The value and the value on arrival of every key, in key order.
QVariantList keyValuesOf(const MUKeyframe *pKeyframe)
{
    QVariantList ls;
    for (const MUKeyValue *pKeyValue : pKeyframe->getKeyValues())
        ls << QVariant(QVariantList{pKeyValue->getValue(), pKeyValue->getValueMinus()});
    return ls;
}

// Gives every key the values of a list made by keyValuesOf; false (and
// nothing changed) when the keyframe no longer has that many keys.
bool restoreKeyValues(MUKeyframe *pKeyframe, const QVariantList &lsValues)
{
    const QList<MUKeyValue *> lsKeys = pKeyframe->getKeyValues();
    if (lsKeys.size() != lsValues.size())
        return false;
    for (int i = 0; i < lsKeys.size(); ++i) {
        const QVariantList lsPair = lsValues.at(i).toList();
        const QVariant vValue = lsPair.value(0);
        const QVariant vValueMinus = lsPair.value(1);
        lsKeys.at(i)->setValueMinus(vValueMinus);
        pKeyframe->changeKeyValue(lsKeys.at(i), vValue, vValueMinus);
    }
    return true;
}

// 78: every key value moves by the difference from the first value to the
// second; the two change places so the next run moves them back. A value
// held at the property's limits would not come back by the opposite move,
// so the first run also keeps the values it replaced (fourth parameter) and
// every later run exchanges the keys' values with them.
void offsetAllKeyValues(MUCommandAction &action)
{
    MUKeyframe *pKeyframe = action.m_lsParams.at(0)->getAsKeyframeAnimation();
    if (!pKeyframe)
        return;
    MUCmdParam *pBefore = action.m_lsParams.at(1);
    MUCmdParam *pAfter = action.m_lsParams.at(2);
    const QVariant vBefore = pBefore->getAsVariant();
    const QVariant vAfter = pAfter->getAsVariant();
    const QVariantList lsReplaced = keyValuesOf(pKeyframe);
    MUCmdParam *pKept = MUActionTable::paramAt(action, 3);
    if (!pKept || !restoreKeyValues(pKeyframe, pKept->getAsVariant().toList()))
        pKeyframe->changeAllKeyValues(vBefore, vAfter);
    if (pKept)
        pKept->setValue(QVariant(lsReplaced));
    else
        action.m_lsParams.append(new MUCmdParam(QVariant(lsReplaced)));
    pBefore->setValue(vAfter);
    pAfter->setValue(vBefore);
}

// 79: the timeline moves to the front and the parameter keeps the former
// main timeline. Only a timeline of that manager is taken, so the parameter
// never lets go of a timeline it owns.
void changeMainTimeline(MUCommandAction &action)
{
    MUTimelineManager *pManager = action.m_lsParams.at(0)->getAsTimelineManager();
    MUCmdParam *pParam = action.m_lsParams.at(1);
    MUTimeline *pTimeline = pParam->getAsTimeline();
    if (!pManager || !pTimeline || !pManager->getTimelines().contains(pTimeline))
        return;
    MUTimeline *pPrevious = pManager->getMainTimeline();
    pManager->changeMainTimeline(pTimeline);
    pParam->setValue(pPrevious, false);
}

// 80: the reversal of the stretch undoes itself.
void invertAnchorPoints(MUCommandAction &action)
{
    MUMotionPath *pPath = action.m_lsParams.at(0)->getAsMotionPath();
    if (!pPath)
        return;
    pPath->invertAnchorPoints(action.m_lsParams.at(1)->getAsInt(), action.m_lsParams.at(2)->getAsInt());
}

// 81: value swap of the unit sign; the key values are converted by the
// key value changes of the same command.
void changeKeyframeUnit(MUCommandAction &action)
{
    MUKeyframe *pKeyframe = action.m_lsParams.at(0)->getAsKeyframeAnimation();
    if (!pKeyframe)
        return;
    MUCmdParam *pSign = action.m_lsParams.at(1);
    const QString strNew = pSign->getAsString();
    pSign->setValue(pKeyframe->getUnitSign());
    pKeyframe->setUnitSign(strNew);
}

} // namespace

void runPlaybackAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case MUCommandAction::AddPlaybackEvent:
        bForward ? addPlaybackEvent(action) : removePlaybackEvent(action);
        break;
    case MUCommandAction::RemovePlaybackEvent:
        bForward ? removePlaybackEvent(action) : addPlaybackEvent(action);
        break;
    case MUCommandAction::ChangePlaybackEvent:
        changePlaybackEvent(action);
        break;
    case MUCommandAction::ChangeAutoOrient:
        changeAutoOrient(action);
        break;
    case MUCommandAction::OffsetKeyValues:
        offsetAllKeyValues(action);
        break;
    case MUCommandAction::ChangeMainTimeline:
        changeMainTimeline(action);
        break;
    case MUCommandAction::InvertAnchorPoints:
        invertAnchorPoints(action);
        break;
    case MUCommandAction::ChangeKeyframeUnit:
        changeKeyframeUnit(action);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups
