#include "commands/mucommandaction.h"

#include "commands/muactiontable.h"
#include "commands/mucmdparam.h"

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
    return MUActionTable::isNoticeId(nActionId);
}

void MUCommandAction::redo()
{
    // The builder already made the change: the first run only lets the
    // command announce it.
    if (skipFirstRedo) {
        skipFirstRedo = false;
        MUActionGroups::noteSkippedStageRun(*this);
        return;
    }
    MUActionTable::run(*this, true);
}

void MUCommandAction::undo()
{
    if (MUActionTable::isUndoSameAsRedo(m_nActionId)) {
        redo();
        return;
    }
    MUActionTable::run(*this, false);
}
