// Events and actions of an owner, timeline triggers, and the deletion marks
// of resources.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/mutimeline.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/resources/muresource.h"

namespace MUActionGroups {

namespace {

// Deleting only marks: the resource keeps its id and its place for undo.
void markResources(MUCommandAction &action, bool bDeleted)
{
    for (MUCmdParam *pParam : qAsConst(action.m_lsParams))
        if (MUResource *pResource = pParam->getAsResource())
            pResource->setDeleted(bDeleted);
}

MUTimeline *optionalTimeline(const MUCommandAction &action)
{
    MUCmdParam *pParam = MUActionTable::paramAt(action, 3);
    return pParam ? pParam->getAsTimeline() : nullptr;
}

// Puts the listener of parameter 2 into the owner at the index of parameter
// 1; a trigger list that is not on the timeline goes back onto it.
void addListener(MUCommandAction &action)
{
    MUEventListenerList *pOwner = action.m_lsParams.at(0)->getAsEventListenerList();
    MUEventListener *pListener = action.m_lsParams.at(2)->getAsEventListener();
    if (!pOwner || !pListener)
        return;
    action.m_lsParams.at(2)->setOwnsObject(false);
    pOwner->addEventListener(pListener, action.m_lsParams.at(1)->getAsInt());
    MUTimeline *pTimeline = optionalTimeline(action);
    if (pTimeline && pListener->getEventType() == MUEventListener::EventTrigger
        && !pTimeline->hasTrigger(pOwner) && pTimeline->addTrigger(pOwner))
        action.m_lsParams.at(0)->setOwnsObject(false);
}

// Takes the listener out of its owner; the parameter owns it until it is
// put back, and an emptied trigger list leaves its timeline the same way.
void removeListener(MUCommandAction &action)
{
    MUEventListenerList *pOwner = action.m_lsParams.at(0)->getAsEventListenerList();
    MUEventListener *pListener = action.m_lsParams.at(2)->getAsEventListener();
    if (!pOwner || !pListener)
        return;
    const int nIndex = pOwner->detachEventListener(pListener);
    // Only a listener that really left the owner belongs to the parameter.
    if (nIndex >= 0)
        action.m_lsParams.at(2)->setOwnsObject(true);
    action.m_lsParams.at(1)->setValue(nIndex);
    MUTimeline *pTimeline = optionalTimeline(action);
    if (pTimeline && pListener->getEventType() == MUEventListener::EventTrigger
        && pOwner->getEventListeners().isEmpty() && pTimeline->detachTrigger(pOwner))
        action.m_lsParams.at(0)->setOwnsObject(true);
}

// 36: the listener of parameter 1 takes the place at the index; the one
// that stood there is out of the owner now, so the parameter owns it.
void replaceListener(MUCommandAction &action)
{
    MUEventListenerList *pOwner = action.m_lsParams.at(0)->getAsEventListenerList();
    MUCmdParam *pListenerParam = action.m_lsParams.at(1);
    MUEventListener *pListener = pListenerParam->getAsEventListener();
    if (!pOwner || !pListener)
        return;
    const int nIndex = action.m_lsParams.at(2)->getAsInt();
    MUEventListener *pOld = pOwner->setEventListner(pListener, nIndex);
    if (!pOld) {
        // Nothing was put: the parameter keeps the listener as it had it.
        return;
    }
    pListenerParam->setOwnsObject(false);
    pListenerParam->setValue(pOld, pOld != pListener);
    action.m_lsParams.at(2)->setValue(nIndex);
}

// 37: the action type and data are swapped with the parameters.
void swapAction(MUCommandAction &action)
{
    MUEventListener *pListener = action.m_lsParams.at(0)->getAsEventListener();
    if (!pListener)
        return;
    MUCmdParam *pType = action.m_lsParams.at(1);
    MUCmdParam *pData = action.m_lsParams.at(2);
    const int nOldType = pListener->getActionType();
    const QJsonObject joOldData = pListener->getActionData();
    pListener->setActionType(static_cast<MUEventListener::ActionType>(pType->getAsInt()));
    pListener->setActionData(pData->getType() == MUCmdParam::JsonObject ? pData->getAsJsonObject()
                                                                         : QJsonObject());
    pType->setValue(nOldType);
    pData->setValue(joOldData);
}

// 38: the trigger's time is swapped with the parameter's.
void moveTrigger(MUCommandAction &action)
{
    MUTimeline *pTimeline = action.m_lsParams.at(0)->getAsTimeline();
    MUEventListenerList *pOwner = action.m_lsParams.at(1)->getAsEventListenerList();
    if (!pTimeline || !pOwner || pOwner->getEventListeners().isEmpty())
        return;
    MUCmdParam *pTime = action.m_lsParams.at(2);
    const int nOld = pOwner->getEventListeners().first()->getEventData().value("action_time").toInt();
    pTimeline->changeActionTime(pOwner, pTime->getAsInt());
    pTime->setValue(nOld);
}

} // namespace

void runEventAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case MUCommandAction::AddEvent:
        bForward ? addListener(action) : removeListener(action);
        break;
    case MUCommandAction::RemoveEvent:
        bForward ? removeListener(action) : addListener(action);
        break;
    case MUCommandAction::PutEventAtIndex:
        replaceListener(action);
        break;
    case MUCommandAction::ChangeEventAction:
        swapAction(action);
        break;
    case MUCommandAction::MoveTrigger:
        moveTrigger(action);
        break;
    case MUCommandAction::RestoreResources:
        markResources(action, !bForward);
        break;
    case MUCommandAction::DeleteResources:
        markResources(action, bForward);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups
