#include "commands/mucommandaction.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QUuid>

MUCommandAction::MUCommandAction(int nActionId, MUDocument *pDocument, int nReserve, bool bSkipFirstRedo)
    : m_nActionId(nActionId), m_pDocument(pDocument), skipFirstRedo(bSkipFirstRedo)
{
    if (nReserve > 0)
        m_lsParams.reserve(nReserve);
}

MUCommandAction::~MUCommandAction()
{
    qDeleteAll(m_lsParams);
    m_lsParams.clear();
}

MUCommandAction *MUCommandAction::addParam(QPair<int, int> layout)
{
    m_lsParams.append(new MUCmdParam(layout));
    return this;
}

MUCommandAction *MUCommandAction::addParam(const QPointF &ptValue)
{
    m_lsParams.append(new MUCmdParam(ptValue));
    return this;
}

MUCommandAction *MUCommandAction::addParam(QMap<int, bool> mapInherits)
{
    m_lsParams.append(new MUCmdParam(mapInherits));
    return this;
}

bool MUCommandAction::isNoticeId(int nActionId)
{
    switch (nActionId) {
    case 41: case 42: case 43: case 51: case 53: case 54: case 55:
    case 64: case 74: case 75: case 76: case 82: case 103:
        return true;
    default:
        return nActionId < 1 || nActionId > 103;
    }
}

void MUCommandAction::redo()
{
    if (skipFirstRedo) {
        skipFirstRedo = false;
        return;
    }
    run(true);
}

void MUCommandAction::undo()
{
    run(false);
}

void MUCommandAction::run(bool bForward)
{
    if (isNoticeId(m_nActionId))
        return;

    switch (m_nActionId) {
    case RestoreResources:
    case DeleteResources: {
        // Deleting only marks: the resource keeps its id and place for undo.
        const bool bDelete = (m_nActionId == DeleteResources) == bForward;
        for (MUCmdParam *pParam : qAsConst(m_lsParams))
            if (MUResource *pResource = pParam ? pParam->getAsResource() : nullptr)
                pResource->setDeleted(bDelete);
        break;
    }
    case RenameResource: {
        if (m_lsParams.size() != 2)
            return;
        MUResource *pResource = m_lsParams.at(0)->getAsResource();
        if (!pResource)
            return;
        const QString strOld = pResource->getName();
        pResource->setName(m_lsParams.at(1)->getAsString());
        m_lsParams.at(1)->setValue(strOld);
        break;
    }
    case ChangeSymbolUuid: {
        if (m_lsParams.size() != 2)
            return;
        MUResource *pResource = m_lsParams.at(0)->getAsResource();
        if (!pResource)
            return;
        const QString strOld = pResource->getUuid().toString();
        pResource->setUuid(QUuid(m_lsParams.at(1)->getAsString()));
        m_lsParams.at(1)->setValue(strOld);
        break;
    }
    case ChangeCurrentSymbol: {
        if (m_lsParams.size() != 2 || !m_pDocument)
            return;
        const int nId = m_lsParams.at(bForward ? 0 : 1)->getAsInt();
        MUSymbol *pTarget = nullptr;
        if (nId == -1) {
            pTarget = m_pDocument;
        } else if (MUResourceManager *pManager = m_pDocument->getResourceManager()) {
            if (MUResource *pResource = pManager->findResourceById(nId))
                pTarget = pManager->getSymbolForResource(pResource);
        }
        if (!pTarget)
            return;
        m_pDocument->setCurrentSymbol(pTarget);
        // The breadcrumb bar, canvas and panels follow the new level before
        // the rest of the outer command's messages arrive.
        MUCommand cmdNotice(m_pDocument, QString(), nullptr, nullptr);
        cmdNotice.addAction(new MUCommandAction(EditedSymbolStackChanged, m_pDocument, 0, false));
        cmdNotice.redo();
        break;
    }
    default:
        // The remaining model edits arrive with the command layer.
        break;
    }
}
