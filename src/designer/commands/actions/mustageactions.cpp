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

#include <memory>
#include <vector>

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
    MUCommand::runOutsideHistory(notice);
}

// 59 and 60, same both ways: swap of the stage width or height, after
// which the symbol instances of the symbol's scenes ask for their layouts.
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
    askChildrenSymbolLayouts(pSymbol);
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

// What a current-layout swap (92) keeps in its swap set: what its previous
// run set, the values its command gives each direction (those of its first
// run and those it replaced), how many runs it made, and its symbol's
// responsive mode when its command's run began and when its command's
// previous run ended.
enum LayoutSwapSlot : int {
    SetH, SetV, SetMode,
    FirstH, FirstV, FirstMode,
    ReplacedH, ReplacedV, ReplacedMode,
    Runs,
    ModeAtStart,
    ModeAtEnd,
    LayoutSwapSlots
};

struct LayoutState {
    LayoutKey key;
    bool bResponsive = false;
    bool operator==(const LayoutState &other) const
    {
        return key == other.key && bResponsive == other.bResponsive;
    }
    bool operator!=(const LayoutState &other) const { return !(*this == other); }
};

LayoutState layoutStateOf(const MUBreakpointManager *pManager)
{
    return {pManager->getCurrentId(false), pManager->isResponsiveMode()};
}

LayoutState slotState(const QList<QVariant> &lsSwapSet, int nFirst)
{
    return {LayoutKey(lsSwapSet.at(nFirst).toInt(), lsSwapSet.at(nFirst + 1).toInt()),
            lsSwapSet.at(nFirst + 2).toBool()};
}

void putSlotState(QList<QVariant> &lsSwapSet, int nFirst, const LayoutState &state)
{
    lsSwapSet[nFirst] = state.key.first;
    lsSwapSet[nFirst + 1] = state.key.second;
    lsSwapSet[nFirst + 2] = state.bResponsive;
}

// The swap set after a first run that set `set` in place of `replaced`.
QList<QVariant> firstLayoutSwapSet(const LayoutState &set, const LayoutState &replaced)
{
    QList<QVariant> lsSwapSet;
    for (int i = 0; i < LayoutSwapSlots; ++i)
        lsSwapSet.append(QVariant());
    putSlotState(lsSwapSet, SetH, set);
    putSlotState(lsSwapSet, FirstH, set);
    putSlotState(lsSwapSet, ReplacedH, replaced);
    lsSwapSet[Runs] = 1;
    return lsSwapSet;
}

// 92, same both ways: swap of responsive mode and the stored current
// layout. The mode goes first so that the scenes end on the new key.
//
// Responsive mode and the layout shown are the author's to choose outside
// the history too (the toolbar, the Breakpoints panel). A later run shows
// the layout its command recorded, where the edit was made, but keeps a
// mode the author switched since the command's previous run (also through
// the other swaps of the same command), and hands the reverse run what the
// model holds then: undo and redo together give back what the author had
// chosen, not what the command once recorded.
void swapCurrentLayout(MUCommandAction &action)
{
    MUSymbol *pSymbol = responsiveSymbol(action);
    if (!pSymbol)
        return;
    MUBreakpointManager *pManager = pSymbol->getBreakpointManager();
    const LayoutState now = layoutStateOf(pManager);
    MUCmdParam *pHorizontal = paramAt(action, 1);
    MUCmdParam *pVertical = paramAt(action, 2);
    MUCmdParam *pMode = paramAt(action, 3);
    LayoutState set{LayoutKey(pHorizontal->getAsInt(), pVertical->getAsInt()), pMode->getAsBool()};
    const bool bFirst = action.m_lsSwapSet.size() != LayoutSwapSlots;
    if (!bFirst) {
        // Run on its own, outside a command, the action is its command.
        const QVariant vStart = action.m_lsSwapSet.at(ModeAtStart);
        const QVariant vEnd = action.m_lsSwapSet.at(ModeAtEnd);
        const bool bAtStart = vStart.isValid() ? vStart.toBool() : now.bResponsive;
        const bool bAtEnd = vEnd.isValid() ? vEnd.toBool() : slotState(action.m_lsSwapSet, SetH).bResponsive;
        if (bAtStart != bAtEnd)
            set.bResponsive = bAtStart;
        action.m_lsSwapSet[ModeAtStart] = QVariant();
    }
    pSymbol->setResponsiveMode(set.bResponsive);
    pSymbol->setCurrentLayoutId(set.key);
    pHorizontal->setValue(now.key.first);
    pVertical->setValue(now.key.second);
    pMode->setValue(now.bResponsive);
    if (bFirst) {
        action.m_lsSwapSet = firstLayoutSwapSet(set, now);
        return;
    }
    putSlotState(action.m_lsSwapSet, SetH, set);
    action.m_lsSwapSet[Runs] = action.m_lsSwapSet.at(Runs).toInt() + 1;
}

} // namespace

void showSymbolLevel(MUDocument *pDocument, QList<MUSymbol *> lsStack)
{
    if (!pDocument)
        return;
    pDocument->setEditingSymbolStack(lsStack);
    askChildrenSymbolLayouts(pDocument->getCurrentSymbol());
}

void noteCommandRunStart(MUCommandAction &action)
{
    if (action.m_nActionId != MUCommandAction::ChangeCurrentLayout
        || action.m_lsSwapSet.size() != LayoutSwapSlots)
        return;
    if (MUSymbol *pSymbol = responsiveSymbol(action))
        action.m_lsSwapSet[ModeAtStart] = pSymbol->isResponsiveMode();
}

std::vector<std::unique_ptr<MUCommandAction>> noteCommandRunEnd(MUCommandAction &action)
{
    std::vector<std::unique_ptr<MUCommandAction>> vecStage;
    if (action.m_nActionId != MUCommandAction::ChangeCurrentLayout
        || action.m_lsSwapSet.size() != LayoutSwapSlots)
        return vecStage;
    MUSymbol *pSymbol = responsiveSymbol(action);
    if (!pSymbol)
        return vecStage;
    action.m_lsSwapSet[ModeAtEnd] = pSymbol->isResponsiveMode();
    // Odd runs go the way of the first one.
    const bool bFirstWay = action.m_lsSwapSet.at(Runs).toInt() % 2 == 1;
    const LayoutState own = slotState(action.m_lsSwapSet, bFirstWay ? FirstH : ReplacedH);
    if (slotState(action.m_lsSwapSet, SetH) == own)
        return vecStage;
    // The command's stage sizes go with its own layouts; the author's layout
    // shows the stage it has when the author shows it.
    const QPair<int, int> size = pSymbol->getBestSize(pSymbol->getCurrentLayoutId(true));
    const auto stage = [&](int nId, int nSize) {
        auto pStage = std::make_unique<MUCommandAction>(nId, action.m_pDocument, 3, false);
        pStage->m_lsParams << new MUCmdParam(pSymbol, false) << new MUCmdParam(nSize) << new MUCmdParam(true);
        vecStage.push_back(std::move(pStage));
    };
    if (pSymbol->getWidth() != size.first)
        stage(MUCommandAction::ChangeStageWidth, size.first);
    if (pSymbol->getHeight() != size.second)
        stage(MUCommandAction::ChangeStageHeight, size.second);
    return vecStage;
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
        // The parameters hold what the builder replaced already.
        const LayoutState replaced{LayoutKey(paramAt(action, 1)->getAsInt(), paramAt(action, 2)->getAsInt()),
                                   paramAt(action, 3)->getAsBool()};
        action.m_lsSwapSet = firstLayoutSwapSet(layoutStateOf(pSymbol->getBreakpointManager()), replaced);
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
