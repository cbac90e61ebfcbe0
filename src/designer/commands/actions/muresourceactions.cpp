// User JavaScript functions and single fields of resources.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/resources/muresource.h"

#include <QUuid>

namespace MUActionGroups {

namespace {

// 48: the display name is swapped with the parameter's.
void swapResourceName(MUCommandAction &action)
{
    MUResource *pResource = action.m_lsParams.at(0)->getAsResource();
    if (!pResource)
        return;
    MUCmdParam *pName = action.m_lsParams.at(1);
    const QString strOld = pResource->getName();
    pResource->setName(pName->getAsString());
    pName->setValue(strOld);
}

// 63: a symbol resource's identity is swapped with the uuid text of the
// parameter, so the reverse run gives the old identity back.
void swapResourceUuid(MUCommandAction &action)
{
    MUResource *pResource = action.m_lsParams.at(0)->getAsResource();
    if (!pResource)
        return;
    MUCmdParam *pUuid = action.m_lsParams.at(1);
    const QString strOld = pResource->getUuid().toString();
    pResource->setUuid(QUuid(pUuid->getAsString()));
    pUuid->setValue(strOld);
}

} // namespace

void runResourceAction(MUCommandAction &action, bool bForward)
{
    Q_UNUSED(bForward)
    switch (action.m_nActionId) {
    case 48:
        swapResourceName(action);
        break;
    case 63:
        swapResourceUuid(action);
        break;
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
