// Stage size, breakpoints, current layout and responsive mode, and the
// symbol being edited.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/resources/muresourcemanager.h"

namespace MUActionGroups {

namespace {

// 62: switches editing to the symbol of the resource id (-1: the project)
// in parameter 0 forwards, parameter 1 backwards, and announces the new
// symbol stack through a local command before the outer command announces
// this action.
void changeCurrentSymbol(MUCommandAction &action, bool bForward)
{
    MUDocument *pDocument = action.m_pDocument;
    if (!pDocument)
        return;
    const int nId = action.m_lsParams.at(bForward ? 0 : 1)->getAsInt();
    MUSymbol *pTarget = nullptr;
    if (nId == -1) {
        pTarget = pDocument;
    } else if (MUResourceManager *pManager = pDocument->getResourceManager()) {
        if (MUResource *pResource = pManager->findResourceById(nId))
            pTarget = pManager->getSymbolForResource(pResource);
    }
    if (!pTarget)
        return;
    pDocument->setCurrentSymbol(pTarget);
    MUCommand notice(pDocument, QString(), nullptr, nullptr);
    notice.addAction(new MUCommandAction(MUCommandAction::EditedSymbolStackChanged, pDocument, 0, false));
    notice.redo();
}

} // namespace

void runStageAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case 62:
        changeCurrentSymbol(action, bForward);
        break;
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
