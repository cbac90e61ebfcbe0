// User JavaScript functions and single fields of resources.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/resources/muresource.h"

#include <QJsonArray>

#include <QUuid>

namespace MUActionGroups {

namespace {

// 44 forward, 45 backward: the function goes back into the manager, which
// owns it from then on.
void addFunction(MUCommandAction &action)
{
    MUFunction *pFunction = action.m_lsParams.at(0)->getAsJSFunction();
    MUFunctionManager *pManager = action.m_lsParams.at(1)->getAsFunctionManager();
    if (!pFunction || !pManager)
        return;
    pManager->addFunction(pFunction, action.m_lsParams.at(2)->getAsInt());
    action.m_lsParams.at(0)->setOwnsObject(false);
}

// 44 backward, 45 forward: the function leaves the manager and belongs to
// the parameter until it is put back at the index recorded here.
void removeFunction(MUCommandAction &action)
{
    MUFunction *pFunction = action.m_lsParams.at(0)->getAsJSFunction();
    MUFunctionManager *pManager = action.m_lsParams.at(1)->getAsFunctionManager();
    if (!pFunction || !pManager)
        return;
    const int nIndex = pManager->detachFunction(pFunction);
    action.m_lsParams.at(2)->setValue(nIndex);
    // A function that was not in the manager keeps the ownership it had.
    if (nIndex >= 0)
        action.m_lsParams.at(0)->setOwnsObject(true);
}

// 46: name, body, parameter names and uuid are swapped with the parameters.
void swapFunction(MUCommandAction &action)
{
    MUFunction *pFunction = action.m_lsParams.at(0)->getAsJSFunction();
    if (!pFunction)
        return;
    const QString strOldName = pFunction->getName();
    const QString strOldBody = pFunction->getContent();
    QJsonArray jaOldParams;
    for (const QString &strParam : pFunction->getParams())
        jaOldParams.append(strParam);
    const QString strOldUuid = pFunction->getUuid().toString();

    pFunction->setName(action.m_lsParams.at(1)->getAsString());
    pFunction->setContent(action.m_lsParams.at(2)->getAsString());
    QStringList lsParams;
    const QJsonArray jaParams = action.m_lsParams.at(3)->getAsJsonArray();
    for (const QJsonValue &jvParam : jaParams)
        lsParams.append(jvParam.toString());
    pFunction->setParams(lsParams);
    pFunction->setUuid(QUuid(action.m_lsParams.at(4)->getAsString()));

    action.m_lsParams.at(1)->setValue(strOldName);
    action.m_lsParams.at(2)->setValue(strOldBody);
    action.m_lsParams.at(3)->setValue(jaOldParams);
    action.m_lsParams.at(4)->setValue(strOldUuid);
}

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
    switch (action.m_nActionId) {
    case 44:
        bForward ? addFunction(action) : removeFunction(action);
        break;
    case 45:
        bForward ? removeFunction(action) : addFunction(action);
        break;
    case 46:
        swapFunction(action);
        break;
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
