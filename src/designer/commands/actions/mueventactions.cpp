// Events and actions of an owner, timeline triggers, and the deletion marks
// of resources.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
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

} // namespace

void runEventAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case 39: // restore resources
        markResources(action, !bForward);
        break;
    case 40: // delete resources
        markResources(action, bForward);
        break;
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
