// User JavaScript functions and single fields of resources.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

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

// 47: the file of one format of a sound or video, and the resource's uuid,
// are swapped with the parameters; an empty name drops the format.
void swapMediaFile(MUCommandAction &action)
{
    MUResource *pResource = action.m_lsParams.at(0)->getAsResource();
    auto *pMedia = dynamic_cast<MediaResource *>(pResource);
    if (!pMedia)
        return;
    const int nFormat = action.m_lsParams.at(1)->getAsInt();
    if (nFormat < MediaResource::FormatMp4 || nFormat > MediaResource::FormatOga)
        return;
    const auto eFormat = MediaResource::MediaFormat(nFormat);
    MUCmdParam *pFile = action.m_lsParams.at(2);
    MUCmdParam *pUuid = action.m_lsParams.at(3);
    const QString strNew = pFile->getAsString();
    // The resource files a name under the format its suffix names; a name
    // of another format would replace that format's file, which the reverse
    // run could not give back.
    if (!strNew.isEmpty() && MediaResource::getMediaFormat(strNew) != eFormat)
        return;
    const QString strOldFile = pMedia->getFileName(eFormat);
    const QString strOldUuid = pMedia->getUuid().toString();
    if (strNew.isEmpty())
        pMedia->removeFormat(eFormat);
    else
        pMedia->setFileName(strNew);
    pMedia->setUuid(QUuid(pUuid->getAsString()));
    pFile->setValue(strOldFile);
    pUuid->setValue(strOldUuid);
}

// 49: whether a script or style sheet is included in the page's head.
void swapInclude(MUCommandAction &action)
{
    auto *pOther = dynamic_cast<MUOtherResource *>(action.m_lsParams.at(0)->getAsResource());
    if (!pOther)
        return;
    MUCmdParam *pInclude = action.m_lsParams.at(1);
    const bool bOld = pOther->isIncludeResource();
    pOther->setIncludeResource(pInclude->getAsBool());
    pInclude->setValue(bOld);
}

// 50: the place in the include order kept by the project's own manager.
void swapIncludeOrder(MUCommandAction &action)
{
    MUResource *pResource = action.m_lsParams.at(0)->getAsResource();
    MUResourceManager *pManager = action.m_pDocument ? action.m_pDocument->getResourceManager() : nullptr;
    if (!pResource || !pManager)
        return;
    MUCmdParam *pPosition = action.m_lsParams.at(1);
    const int nOld = pManager->getJsCssResourceOrder(pResource);
    pManager->setJsCssResourceOrder(pResource, pPosition->getAsInt());
    pPosition->setValue(nOld);
}

// 52: the file name (for a linked script or style sheet, its address).
void swapFileName(MUCommandAction &action)
{
    MUResource *pResource = action.m_lsParams.at(0)->getAsResource();
    // A sound or video adds each name to its formats and never drops one
    // here, so the reverse run could not restore it: its files change
    // through 47 only.
    if (!pResource || dynamic_cast<MediaResource *>(pResource))
        return;
    MUCmdParam *pFile = action.m_lsParams.at(1);
    const QString strOld = pResource->getFileName();
    pResource->setFileName(pFile->getAsString());
    pFile->setValue(strOld);
}

} // namespace

void runResourceAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case MUCommandAction::AddFunction:
        bForward ? addFunction(action) : removeFunction(action);
        break;
    case MUCommandAction::RemoveFunction:
        bForward ? removeFunction(action) : addFunction(action);
        break;
    case MUCommandAction::ChangeFunction:
        swapFunction(action);
        break;
    case MUCommandAction::ChangeMediaFile:
        swapMediaFile(action);
        break;
    case MUCommandAction::RenameResource:
        swapResourceName(action);
        break;
    case MUCommandAction::IncludeResource:
        swapInclude(action);
        break;
    case MUCommandAction::ChangeIncludeOrder:
        swapIncludeOrder(action);
        break;
    case MUCommandAction::ChangeResourceFile:
        swapFileName(action);
        break;
    case MUCommandAction::ChangeSymbolUuid:
        swapResourceUuid(action);
        break;
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups

void MUCommandAction::prepareToChangeJSFunctionParams(MUFunction *pFunction)
{
    QJsonArray jaParams;
    if (pFunction) {
        for (const QString &strParam : pFunction->getParams())
            jaParams.append(strParam);
    }
    m_lsParams.append(new MUCmdParam(pFunction, false));
    m_lsParams.append(new MUCmdParam(pFunction ? pFunction->getName() : QString()));
    m_lsParams.append(new MUCmdParam(pFunction ? pFunction->getContent() : QString()));
    m_lsParams.append(new MUCmdParam(jaParams));
}
