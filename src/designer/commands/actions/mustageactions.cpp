// Stage size, breakpoints, current layout and responsive mode, and the
// symbol being edited.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/musymbol.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/resources/muresourcemanager.h"

namespace MUActionGroups {

namespace {

using MUActionTable::paramAt;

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
    // The stack the target level has: the project clears it, a symbol on it
    // pops it down to it, any other symbol is pushed.
    pDocument->setCurrentSymbol(pTarget);
    showSymbolLevel(pDocument, pDocument->getEditingSymbolStack());
    MUCommand notice(pDocument, QString(), nullptr, nullptr);
    notice.addAction(new MUCommandAction(MUCommandAction::EditedSymbolStackChanged, pDocument, 0, false));
    notice.redo();
}

// 59 and 60, same both ways: swap of the stage width or height, after
// which the symbol instances of the symbol's scenes pick their layouts.
// A third parameter, true, says that the stage only follows the layout
// shown: the base layout keeps its own size. Otherwise the first run sets
// the base layout's size too when that layout is shown. Every later run
// gives the base size back as the run before found it, so undo and redo
// restore it whichever layout is shown.
void swapStageSize(MUCommandAction &action, bool bWidth)
{
    MUSymbol *pSymbol = paramAt(action, 0)->getAsSymbol();
    MUCmdParam *pSize = paramAt(action, 1);
    if (!pSymbol)
        return;
    const bool bFollowsLayout = action.m_lsParams.size() > 2 && paramAt(action, 2)->getAsBool();
    const int nOld = bWidth ? pSymbol->getWidth() : pSymbol->getHeight();
    const int nOldBase = bWidth ? pSymbol->getBaseWidth() : pSymbol->getBaseHeight();
    const int nSet = pSize->getAsInt();
    if (bWidth)
        pSymbol->setWidth(nSet);
    else
        pSymbol->setHeight(nSet);
    if (action.m_lsSwapSet.size() == 2 || bFollowsLayout) {
        const int nBase = action.m_lsSwapSet.size() == 2 ? action.m_lsSwapSet.at(1).toInt() : nOldBase;
        pSymbol->setBaseSize(bWidth ? nBase : pSymbol->getBaseWidth(), bWidth ? pSymbol->getBaseHeight() : nBase);
    }
    pSize->setValue(action.m_lsSwapSet.isEmpty() ? nOld : action.m_lsSwapSet.first().toInt());
    action.m_lsSwapSet = {nSet, nOldBase};
    updateChildrenSymbolLayoutId(pSymbol);
}

// The symbol of parameter 0 when it has a breakpoint manager.
MUSymbol *responsiveSymbol(const MUCommandAction &action)
{
    MUSymbol *pSymbol = paramAt(action, 0)->getAsSymbol();
    return pSymbol && pSymbol->getBreakpointManager() ? pSymbol : nullptr;
}

MUBreakpointManager::Direction directionOf(const MUCommandAction &action)
{
    return paramAt(action, 1)->getAsInt() == 0 ? MUBreakpointManager::Horizontal : MUBreakpointManager::Vertical;
}

// 89 forward, 90 backward: adds the breakpoint of parameter 2's size under
// the id of parameter 3 (a new id below 1) and keeps the id it got, so that
// every later run restores the same id.
void addBreakpoint(MUCommandAction &action)
{
    MUSymbol *pSymbol = responsiveSymbol(action);
    if (!pSymbol)
        return;
    MUCmdParam *pId = paramAt(action, 3);
    const QPair<int, int> added =
        pSymbol->getBreakpointManager()->add(directionOf(action), paramAt(action, 2)->getAsInt(), pId->getAsInt());
    pId->setValue(added.first);
}

// 89 backward: the breakpoint with the recorded id.
void removeBreakpointById(MUCommandAction &action)
{
    MUSymbol *pSymbol = responsiveSymbol(action);
    if (!pSymbol)
        return;
    pSymbol->getBreakpointManager()->remove(directionOf(action), paramAt(action, 3)->getAsInt());
}

// 90 forward: the breakpoint of that size.
void removeBreakpointBySize(MUCommandAction &action)
{
    MUSymbol *pSymbol = responsiveSymbol(action);
    if (!pSymbol)
        return;
    MUBreakpointManager *pManager = pSymbol->getBreakpointManager();
    const MUBreakpointManager::Direction nDir = directionOf(action);
    const int nSize = paramAt(action, 2)->getAsInt();
    const int nId = nDir == MUBreakpointManager::Horizontal ? pManager->getHorizontalId(nSize)
                                                              : pManager->getVerticalId(nSize);
    pManager->remove(nDir, nId);
}

// 91, same both ways: the size of the breakpoint with that id, in place.
void swapBreakpointSize(MUCommandAction &action)
{
    MUSymbol *pSymbol = responsiveSymbol(action);
    if (!pSymbol)
        return;
    MUBreakpointManager *pManager = pSymbol->getBreakpointManager();
    const MUBreakpointManager::Direction nDir = directionOf(action);
    const int nId = paramAt(action, 2)->getAsInt();
    MUCmdParam *pSize = paramAt(action, 3);
    const int nOld = nDir == MUBreakpointManager::Horizontal ? pManager->getHBreakpoint(nId)
                                                               : pManager->getVBreakpoint(nId);
    pManager->update(nDir, nId, pSize->getAsInt());
    pSize->setValue(nOld);
}

// 92, same both ways: swap of responsive mode and the stored current
// layout. The mode goes first so that the scenes end on the new key.
void swapCurrentLayout(MUCommandAction &action)
{
    MUSymbol *pSymbol = responsiveSymbol(action);
    if (!pSymbol)
        return;
    MUBreakpointManager *pManager = pSymbol->getBreakpointManager();
    const bool bOldMode = pManager->isResponsiveMode();
    const LayoutKey oldKey = pManager->getCurrentId(false);
    MUCmdParam *pHorizontal = paramAt(action, 1);
    MUCmdParam *pVertical = paramAt(action, 2);
    MUCmdParam *pMode = paramAt(action, 3);
    const QList<QVariant> lsSet{pHorizontal->getAsInt(), pVertical->getAsInt(), pMode->getAsBool()};
    pSymbol->setResponsiveMode(lsSet.at(2).toBool());
    pSymbol->setCurrentLayoutId(lsSet.at(0).toInt(), lsSet.at(1).toInt());
    const bool bFirst = action.m_lsSwapSet.size() != lsSet.size();
    pHorizontal->setValue(bFirst ? oldKey.first : action.m_lsSwapSet.at(0).toInt());
    pVertical->setValue(bFirst ? oldKey.second : action.m_lsSwapSet.at(1).toInt());
    pMode->setValue(bFirst ? bOldMode : action.m_lsSwapSet.at(2).toBool());
    action.m_lsSwapSet = lsSet;
}

} // namespace

void showSymbolLevel(MUDocument *pDocument, QList<MUSymbol *> lsStack)
{
    if (!pDocument)
        return;
    pDocument->setEditingSymbolStack(lsStack);
    updateChildrenSymbolLayoutId(pDocument->getCurrentSymbol());
}

void noteSkippedStageRun(MUCommandAction &action)
{
    switch (action.m_nActionId) {
    case MUCommandAction::ChangeStageWidth:
    case MUCommandAction::ChangeStageHeight: {
        MUSymbol *pSymbol = action.m_lsParams.size() >= 2 ? paramAt(action, 0)->getAsSymbol() : nullptr;
        if (pSymbol)
            action.m_lsSwapSet = {action.m_nActionId == MUCommandAction::ChangeStageWidth ? pSymbol->getWidth()
                                                                                          : pSymbol->getHeight()};
        break;
    }
    case MUCommandAction::ChangeCurrentLayout: {
        MUSymbol *pSymbol = action.m_lsParams.size() == 4 ? responsiveSymbol(action) : nullptr;
        if (!pSymbol)
            break;
        MUBreakpointManager *pManager = pSymbol->getBreakpointManager();
        const LayoutKey key = pManager->getCurrentId(false);
        action.m_lsSwapSet = {key.first, key.second, pManager->isResponsiveMode()};
        break;
    }
    default:
        break;
    }
}

void runStageAction(MUCommandAction &action, bool bForward)
{
    switch (action.m_nActionId) {
    case MUCommandAction::ChangeStageWidth:
        swapStageSize(action, true);
        break;
    case MUCommandAction::ChangeStageHeight:
        swapStageSize(action, false);
        break;
    case MUCommandAction::ChangeCurrentSymbol:
        changeCurrentSymbol(action, bForward);
        break;
    case MUCommandAction::AddBreakpoint:
        bForward ? addBreakpoint(action) : removeBreakpointById(action);
        break;
    case MUCommandAction::RemoveBreakpoint:
        bForward ? removeBreakpointBySize(action) : addBreakpoint(action);
        break;
    case MUCommandAction::ChangeBreakpointSize:
        swapBreakpointSize(action);
        break;
    case MUCommandAction::ChangeCurrentLayout:
        swapCurrentLayout(action);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups
