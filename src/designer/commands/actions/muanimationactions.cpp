// Animation, keyframe, key value and motion-path anchor point actions.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"

namespace MUActionGroups {

void runAnimationAction(MUCommandAction &action, bool bForward)
{
    Q_UNUSED(bForward)
    switch (action.m_nActionId) {
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
