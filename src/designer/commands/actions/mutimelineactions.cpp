// Timeline and label actions.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"

namespace MUActionGroups {

namespace {

using MUActionTable::paramAt;

// Puts the timeline into the manager at the index held by pIndex; the
// parameter gives the timeline up only once the manager holds it. A
// timeline that is listed already is left alone, so it is never listed
// (and later deleted) twice.
void attachTimeline(MUTimelineManager *pManager, MUCmdParam *pTimelineParam, MUCmdParam *pIndex,
                    bool bWriteIndex)
{
    MUTimeline *pTimeline = pTimelineParam->getAsTimeline();
    if (!pManager || !pTimeline || pManager->getTimelines().contains(pTimeline))
        return;
    const int nIndex = pManager->addTimeline(pTimeline, pIndex->getAsInt());
    if (nIndex < 0)
        return;
    pTimelineParam->setOwnsObject(false);
    if (bWriteIndex)
        pIndex->setValue(nIndex);
}

// Takes the timeline out of the manager; the parameter owns it from then
// on. A timeline that is not listed, or the scene's only timeline, stays
// where it is and is not taken over.
void takeTimeline(MUTimelineManager *pManager, MUCmdParam *pTimelineParam, MUCmdParam *pIndex)
{
    MUTimeline *pTimeline = pTimelineParam->getAsTimeline();
    if (!pManager || !pTimeline || !pManager->getTimelines().contains(pTimeline)
        || pManager->getTimelines().size() < 2)
        return;
    const int nIndex = pManager->detachTimeline(pTimeline);
    if (nIndex < 0)
        return;
    pTimelineParam->setOwnsObject(true);
    pIndex->setValue(nIndex);
}

// 9 and 10.
void addOrRemoveTimeline(MUCommandAction &action, bool bAdd)
{
    MUTimelineManager *pManager = paramAt(action, 0)->getAsTimelineManager();
    MUCmdParam *pTimelineParam = paramAt(action, 1);
    MUCmdParam *pIndex = paramAt(action, 2);
    if (bAdd)
        attachTimeline(pManager, pTimelineParam, pIndex, action.m_nActionId == 9);
    else
        takeTimeline(pManager, pTimelineParam, pIndex);
}

// 11: the manager's current timeline is swapped with the parameter's. Only
// a timeline of that manager is made current, so the manager never keeps a
// pointer to a timeline it does not own.
void setCurrentTimeline(MUCommandAction &action)
{
    MUTimelineManager *pManager = paramAt(action, 0)->getAsTimelineManager();
    MUCmdParam *pParam = paramAt(action, 1);
    MUTimeline *pTimeline = pParam->getAsTimeline();
    if (!pManager || !pTimeline || !pManager->getTimelines().contains(pTimeline))
        return;
    MUTimeline *pPrevious = pManager->getCurrentTimeline();
    pManager->setCurrentTimeline(pTimeline);
    pParam->setValue(pPrevious, false);
}

// 12: value swap of the name.
void renameTimeline(MUCommandAction &action)
{
    MUTimeline *pTimeline = paramAt(action, 0)->getAsTimeline();
    MUCmdParam *pName = paramAt(action, 1);
    if (!pTimeline)
        return;
    const QString strOld = pTimeline->getName();
    pTimeline->setName(pName->getAsString());
    pName->setValue(strOld);
}

// 13 and 14.
void addOrRemoveLabel(MUCommandAction &action, bool bAdd)
{
    MUTimeline *pTimeline = paramAt(action, 0)->getAsTimeline();
    if (!pTimeline)
        return;
    const QString strName = paramAt(action, 1)->getAsString();
    if (bAdd)
        pTimeline->addLabel(strName, paramAt(action, 2)->getAsInt());
    else
        pTimeline->removeLabel(strName);
}

// 15: the label takes the new name, and the names change places so that
// the next run renames it back.
void renameLabel(MUCommandAction &action)
{
    MUTimeline *pTimeline = paramAt(action, 0)->getAsTimeline();
    if (!pTimeline)
        return;
    MUCmdParam *pPresent = paramAt(action, 1);
    MUCmdParam *pNew = paramAt(action, 2);
    const QString strPresent = pPresent->getAsString();
    const QString strNew = pNew->getAsString();
    pTimeline->renameLabel(strPresent, strNew);
    pPresent->setValue(strNew);
    pNew->setValue(strPresent);
}

// 16: value swap of the label's time. The -1 read for a missing label is
// never applied, so a label of that name made in between keeps its time.
void moveLabel(MUCommandAction &action)
{
    MUTimeline *pTimeline = paramAt(action, 0)->getAsTimeline();
    if (!pTimeline)
        return;
    const QString strName = paramAt(action, 1)->getAsString();
    MUCmdParam *pTime = paramAt(action, 2);
    const int nOld = pTimeline->getLabelValue(strName);
    const int nTime = pTime->getAsInt();
    if (nTime >= 0)
        pTimeline->setLabelValue(strName, nTime);
    pTime->setValue(nOld);
}

} // namespace

void runTimelineAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case MUCommandAction::AddTimeline:
        addOrRemoveTimeline(action, bForward);
        break;
    case MUCommandAction::RemoveTimeline:
        addOrRemoveTimeline(action, !bForward);
        break;
    case MUCommandAction::SetCurrentTimeline:
        setCurrentTimeline(action);
        break;
    case MUCommandAction::RenameTimeline:
        renameTimeline(action);
        break;
    case MUCommandAction::AddLabel:
        addOrRemoveLabel(action, bForward);
        break;
    case MUCommandAction::RemoveLabel:
        addOrRemoveLabel(action, !bForward);
        break;
    case MUCommandAction::RenameLabel:
        renameLabel(action);
        break;
    case MUCommandAction::MoveLabel:
        moveLabel(action);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups
