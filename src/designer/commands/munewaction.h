#pragma once

#include "commands/mucommandaction.h"

#include <QList>

#include <initializer_list>

class MUCmdParam;
class MUDocument;

// A new action of the id on the document, holding the parameters in their
// order; the action owns them. With bSkipFirstRedo the action's first redo
// does nothing: the builder has already made the change.
inline MUCommandAction *newAction(int nId, MUDocument *pDocument, bool bSkipFirstRedo,
                                  std::initializer_list<MUCmdParam *> params)
{
    auto *pAction = new MUCommandAction(nId, pDocument, static_cast<int>(params.size()), bSkipFirstRedo);
    for (MUCmdParam *pParam : params)
        pAction->m_lsParams.append(pParam);
    return pAction;
}

// The same for parameters gathered beforehand, made by every redo.
inline MUCommandAction *newAction(int nId, MUDocument *pDocument, const QList<MUCmdParam *> &lsParams)
{
    auto *pAction = new MUCommandAction(nId, pDocument, lsParams.size(), false);
    pAction->m_lsParams = lsParams;
    return pAction;
}

// An action of the id with no parameters yet and room for nReserve, made
// by every redo.
inline MUCommandAction *newEmptyAction(int nId, MUDocument *pDocument, int nReserve)
{
    return new MUCommandAction(nId, pDocument, nReserve, false);
}
