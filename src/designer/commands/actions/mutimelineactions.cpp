// Timeline and label actions.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"

namespace MUActionGroups {

namespace {

// 11: the manager's current timeline is swapped with the parameter's. Only
// a timeline of that manager is made current, so the manager never keeps a
// pointer to a timeline it does not own.
void setCurrentTimeline(MUCommandAction &action)
{
    MUTimelineManager *pManager = action.m_lsParams.at(0)->getAsTimelineManager();
    MUCmdParam *pParam = action.m_lsParams.at(1);
    MUTimeline *pTimeline = pParam->getAsTimeline();
    if (!pManager || !pTimeline || !pManager->getTimelines().contains(pTimeline))
        return;
    MUTimeline *pPrevious = pManager->getCurrentTimeline();
    pManager->setCurrentTimeline(pTimeline);
    pParam->setValue(pPrevious, false);
}

} // namespace

void runTimelineAction(MUCommandAction &action, bool bForward)
{
    Q_UNUSED(bForward)
    switch (action.m_nActionId) {
    case 11:
        setCurrentTimeline(action);
        break;
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
