#pragma once

#include "commands/muupdateviewinfo.h"

class MUCmdParam;

// The parameter at nIndex of a view update; null where it has none.
inline MUCmdParam *paramAt(const MUUpdateViewInfo *pInfo, int nIndex)
{
    if (!pInfo->params || nIndex < 0 || nIndex >= pInfo->params->size())
        return nullptr;
    return pInfo->params->at(nIndex);
}
