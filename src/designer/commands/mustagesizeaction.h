#pragma once

#include "commands/mucmdparam.h"
#include "commands/munewaction.h"

class MUDocument;
class MUSymbol;

// The action of id ChangeStageWidth or ChangeStageHeight that gives the
// symbol's stage that size.
inline MUCommandAction *stageSizeAction(MUDocument *pDocument, int nId, MUSymbol *pSymbol, int nSize)
{
    return newAction(nId, pDocument, {new MUCmdParam(pSymbol, false), new MUCmdParam(nSize)});
}
