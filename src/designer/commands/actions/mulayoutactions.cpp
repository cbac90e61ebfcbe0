// Per-layout records and animations, and inheritance flags.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"

namespace MUActionGroups {

void runLayoutAction(MUCommandAction &action, bool bForward)
{
    Q_UNUSED(bForward)
    switch (action.m_nActionId) {
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
