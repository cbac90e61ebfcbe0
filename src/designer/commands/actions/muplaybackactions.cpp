// Playback events, auto-orient, all key values of a keyframe, main timeline, motion-path direction and unit sign.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/muplayback.h"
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

// 56 forward, 57 backward: the playback owns the event from then on.
void addPlaybackEvent(MUCommandAction &action)
{
    MUPlaybackAnimation *pPlayback = playbackOf(action);
    MUEventListener *pListener = action.m_lsParams.at(1)->getAsEventListener();
    if (!pPlayback || !pListener || holds(pPlayback, pListener))
        return;
    pPlayback->addEventListener(pListener);
    action.m_lsParams.at(1)->setOwnsObject(false);
    pPlayback->updatePlayback();
}

// 56 backward, 57 forward: the event leaves the playback and belongs to the
// parameter until it is put back.
void removePlaybackEvent(MUCommandAction &action)
{
    MUPlaybackAnimation *pPlayback = playbackOf(action);
    MUEventListener *pListener = action.m_lsParams.at(1)->getAsEventListener();
    if (!pPlayback || !pListener || !holds(pPlayback, pListener))
        return;
    pPlayback->detachEventListener(pListener);
    action.m_lsParams.at(1)->setOwnsObject(true);
    pPlayback->updatePlayback();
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

    const int nNewTime = joNewEvent.value("action_time").toInt();
    if (joOldEvent.value("action_time").toInt() != nNewTime && holds(pPlayback, pListener))
        pPlayback->changeActionTime(pListener, nNewTime);
    pListener->setActionType(static_cast<MUEventListener::ActionType>(nNewType));
    pListener->setEventData(joNewEvent);
    pListener->setActionData(joNewAction);
    pPlayback->updatePlayback();

    pType->setValue(nOldType);
    pEventData->setValue(joOldEvent);
    pActionData->setValue(joOldAction);
}

} // namespace

void runPlaybackAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case 56:
        bForward ? addPlaybackEvent(action) : removePlaybackEvent(action);
        break;
    case 57:
        bForward ? removePlaybackEvent(action) : addPlaybackEvent(action);
        break;
    case 58:
        changePlaybackEvent(action);
        break;
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
