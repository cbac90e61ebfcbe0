// Document and export settings, stage alignment and auto-fit, preloader and loading indicators.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"

namespace MUActionGroups {

void runSettingsAction(MUCommandAction &action, bool bForward)
{
    Q_UNUSED(bForward)
    switch (action.m_nActionId) {
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
