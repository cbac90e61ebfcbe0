#pragma once

#include "model/document/mubreakpointmanager.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/musymbol.h"

#include <QVector>

// The symbol's layouts, the base layout among them only with bWithBase.
// Without a symbol or its breakpoint manager there is only the base layout.
inline QVector<LayoutKey> allLayouts(MUSymbol *pSymbol, bool bWithBase)
{
    MUBreakpointManager *pBreakpoints = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (pBreakpoints)
        return pBreakpoints->getAllBreakpointIds(bWithBase);
    return bWithBase ? QVector<LayoutKey>{kBaseLayout} : QVector<LayoutKey>();
}
