// Builders that add and remove responsive breakpoints with everything that
// hangs on them (layout records, layout animations, stage size, current
// layout), and that switch the current layout.
//
// The builders only read the model: what they would change is worked out
// on a copy of the breakpoint manager and recorded as actions that the
// command's first run carries out. A command that is never run leaves the
// model as it was.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/munewaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"

#include <QtDebug>

#include <memory>

namespace {

using Direction = MUBreakpointManager::Direction;

constexpr int kMinBreakpointSize = 1;
constexpr int kMaxBreakpointSize = 10000;

Direction directionFromCode(int nDirection)
{
    return nDirection == 0 ? MUBreakpointManager::Horizontal : MUBreakpointManager::Vertical;
}

Direction otherDirection(Direction nDir)
{
    return nDir == MUBreakpointManager::Horizontal ? MUBreakpointManager::Vertical : MUBreakpointManager::Horizontal;
}

QVector<QPair<int, int>> breakpointsOf(const MUBreakpointManager &manager, Direction nDir)
{
    return nDir == MUBreakpointManager::Horizontal ? manager.getHBreakpoints() : manager.getVBreakpoints();
}

QVector<int> idsOf(const MUBreakpointManager &manager, Direction nDir)
{
    return nDir == MUBreakpointManager::Horizontal ? manager.getHorizontalIds() : manager.getVerticalIds();
}

int idOfSize(const MUBreakpointManager &manager, Direction nDir, int nSize)
{
    return nDir == MUBreakpointManager::Horizontal ? manager.getHorizontalId(nSize) : manager.getVerticalId(nSize);
}

// The key with the id of one direction replaced.
LayoutKey withId(LayoutKey key, Direction nDir, int nId)
{
    if (nDir == MUBreakpointManager::Horizontal)
        key.first = nId;
    else
        key.second = nId;
    return key;
}

// The scenes of the symbol in order, each followed by its descendants depth
// first.
QList<MUElement *> elementsOf(MUSymbol *pSymbol)
{
    QList<MUElement *> lsElements;
    MUSceneManager *pScenes = pSymbol->getSceneManager();
    if (!pScenes)
        return lsElements;
    for (MUScene *pScene : pScenes->getScenes()) {
        MUElement *pSceneElement = pScene;
        lsElements.append(pSceneElement);
        MUElement::getAllChildren(pSceneElement, lsElements);
    }
    return lsElements;
}

QList<MUTimeline *> timelinesOf(MUElement *pElement)
{
    if (pElement->getType() != MU::ElementScene)
        return {};
    MUTimelineManager *pTimelines = static_cast<MUScene *>(pElement)->getTimelineManager();
    return pTimelines ? pTimelines->getTimelines() : QList<MUTimeline *>();
}

// The stage size the symbol would show for the key with another breakpoint
// manager in place of its own (the one after the change).
QPair<int, int> bestSizeWith(MUSymbol *pSymbol, MUBreakpointManager *pManager, LayoutKey key)
{
    MUBreakpointManager *pOwn = pSymbol->getBreakpointManager();
    pSymbol->setBreakpointManager(pManager);
    const QPair<int, int> size = pSymbol->getBestSize(key);
    pSymbol->setBreakpointManager(pOwn);
    return size;
}

MUCommandAction *recordAction(int nId, MUDocument *pDocument, MUElement *pElement, LayoutKey key,
                              MUElementProperty *pRecord)
{
    return newAction(nId, pDocument,
                     {new MUCmdParam(pElement, false), new MUCmdParam(key.first), new MUCmdParam(key.second),
                      new MUCmdParam(pRecord, pRecord != nullptr)});
}

// 86 with owned copies, or 87 with one empty slot per animation the key
// holds when the action first runs.
MUCommandAction *animationsAction(int nId, MUDocument *pDocument, MUTimeline *pTimeline, LayoutKey key,
                                  const QVector<MUAnimation *> &vecAnimations, bool bOwned)
{
    QList<MUCmdParam *> lsParams{new MUCmdParam(pTimeline, false), new MUCmdParam(key.first),
                                 new MUCmdParam(key.second), new MUCmdParam(vecAnimations.size())};
    for (MUAnimation *pAnimation : vecAnimations)
        lsParams.append(new MUCmdParam(bOwned ? pAnimation : nullptr, bOwned && pAnimation));
    return newAction(nId, pDocument, lsParams);
}

MUCommandAction *breakpointAction(int nId, MUDocument *pDocument, MUSymbol *pSymbol, int nDirection, int nFirst,
                                  int nSecond)
{
    return newAction(nId, pDocument,
                     {new MUCmdParam(pSymbol, false), new MUCmdParam(nDirection), new MUCmdParam(nFirst),
                      new MUCmdParam(nSecond)});
}

// 87 for every timeline of the element (a scene) that holds animations of
// the key.
void appendAnimationRemovals(QList<MUCommandAction *> &lsActions, MUDocument *pDocument, MUElement *pElement,
                             LayoutKey key)
{
    for (MUTimeline *pTimeline : timelinesOf(pElement)) {
        // A timeline without an entry for the key is left alone, so that
        // undo does not give it an empty one.
        if (!pTimeline->getAllLayoutAnimations().contains(key))
            continue;
        lsActions.append(animationsAction(MUCommandAction::RemoveLayoutAnimations, pDocument, pTimeline, key,
                                          pTimeline->getLayoutAnimations(key), false));
    }
}

// 59 and 60 when the stage size differs from the one wanted: the stage
// follows the layout shown, the base layout keeps its own size.
void appendStageSize(QList<MUCommandAction *> &lsActions, MUDocument *pDocument, MUSymbol *pSymbol,
                     QPair<int, int> size, bool bWidth = true, bool bHeight = true)
{
    if (bWidth && pSymbol->getWidth() != size.first)
        lsActions.append(newAction(MUCommandAction::ChangeStageWidth, pDocument,
                                   {new MUCmdParam(pSymbol, false), new MUCmdParam(size.first), new MUCmdParam(true)}));
    if (bHeight && pSymbol->getHeight() != size.second)
        lsActions.append(newAction(MUCommandAction::ChangeStageHeight, pDocument,
                                   {new MUCmdParam(pSymbol, false), new MUCmdParam(size.second), new MUCmdParam(true)}));
}

MUCommandAction *currentLayoutAction(MUDocument *pDocument, MUSymbol *pSymbol, LayoutKey key, bool bResponsive,
                                     bool bSkipFirstRedo)
{
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeCurrentLayout, pDocument, 4, bSkipFirstRedo);
    pAction->m_lsParams = {new MUCmdParam(pSymbol, false), new MUCmdParam(key.first), new MUCmdParam(key.second),
                           new MUCmdParam(bResponsive)};
    return pAction;
}

// The copies of the source layout for a new layout key: an 83 per element
// with a record of the source, then an 86 per timeline of every scene.
// Animation copies find their targets in the element's record of the new
// key, so each record copy stands in the element while the animations are
// copied and is taken out again before returning; the model ends as it was.
void appendLayoutCopies(QList<MUCommandAction *> &lsActions, MUDocument *pDocument,
                        const QList<MUElement *> &lsElements, LayoutKey source, LayoutKey key)
{
    QList<MUElement *> lsHolding;
    for (MUElement *pElement : lsElements) {
        MUElementProperty *pSource = pElement->getLayoutProperty(source);
        if (!pSource)
            continue;
        MUElementProperty *pCopy = pSource->clone();
        if (pCopy && pElement->addLayoutProperty(pCopy, key))
            lsHolding.append(pElement);
        lsActions.append(recordAction(MUCommandAction::AddLayoutRecord, pDocument, pElement, key, pCopy));
    }
    for (MUElement *pElement : lsElements) {
        for (MUTimeline *pTimeline : timelinesOf(pElement)) {
            QVector<MUAnimation *> vecCopies;
            for (MUAnimation *pAnimation : pTimeline->getLayoutAnimations(source)) {
                if (MUAnimation *pCopy = pAnimation ? pAnimation->clone(pTimeline, key) : nullptr)
                    vecCopies.append(pCopy);
            }
            lsActions.append(animationsAction(MUCommandAction::AddLayoutAnimations, pDocument, pTimeline, key,
                                              vecCopies, true));
        }
    }
    for (MUElement *pElement : qAsConst(lsHolding))
        pElement->removeLayoutProperty(key);
}

} // namespace

bool MUCommand::createActionsToAddBreakpoint(int nDirection, int nSize)
{
    if (!m_pDocument)
        return false;
    if (nSize < kMinBreakpointSize || nSize > kMaxBreakpointSize) {
        qWarning() << "Breakpoint size out of range:" << nSize;
        return false;
    }
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return false;
    const Direction nDir = directionFromCode(nDirection);
    const int nDirCode = static_cast<int>(nDir);
    const LayoutKey current = pManager->getCurrentId(false);
    if (idOfSize(*pManager, nDir, nSize) >= 0)
        return false;

    // A direction without breakpoints: the layouts that had no breakpoint
    // in it are replaced by the new ones.
    const bool bFirstInDirection = breakpointsOf(*pManager, nDir).isEmpty();
    QVector<LayoutKey> vecObsolete;
    if (bFirstInDirection) {
        for (int nOther : idsOf(*pManager, otherDirection(nDir)))
            vecObsolete.append(nDir == MUBreakpointManager::Horizontal ? LayoutKey(0, nOther) : LayoutKey(nOther, 0));
    }

    // The manager as it will be: the ids it hands out are the ones the add
    // actions will receive when they run.
    std::unique_ptr<MUBreakpointManager> pAfter(pManager->clone());
    QVector<QPair<int, int>> vecAdded;
    if (bFirstInDirection)
        vecAdded.append(pAfter->add(nDir, 0, -1));
    vecAdded.append(pAfter->add(nDir, nSize, -1));
    QVector<int> vecAddedIds;
    for (const QPair<int, int> &added : qAsConst(vecAdded))
        vecAddedIds.append(added.first);
    const LayoutKey next = withId(current, nDir, vecAdded.last().first);

    const QList<MUElement *> lsElements = elementsOf(pSymbol);
    QList<MUCommandAction *> lsActions;
    for (const LayoutKey &key : pAfter->getBreakpointsFromDirection(nDir, vecAddedIds)) {
        // New layouts start as copies of the current one in the direction
        // that was added.
        const LayoutKey source = nDir == MUBreakpointManager::Horizontal ? LayoutKey(current.first, key.second)
                                                                         : LayoutKey(key.first, current.second);
        appendLayoutCopies(lsActions, m_pDocument, lsElements, source, key);
    }
    // Id 0: the manager hands out the next id on the first run, as it did
    // on the copy above, and the action keeps it for every later run.
    for (const QPair<int, int> &added : qAsConst(vecAdded))
        lsActions.append(breakpointAction(MUCommandAction::AddBreakpoint, m_pDocument, pSymbol, nDirCode,
                                          added.second, 0));
    appendStageSize(lsActions, m_pDocument, pSymbol, bestSizeWith(pSymbol, pAfter.get(), next));
    lsActions.append(currentLayoutAction(m_pDocument, pSymbol, next, true, false));
    for (MUElement *pElement : lsElements) {
        for (const LayoutKey &key : qAsConst(vecObsolete))
            lsActions.append(recordAction(MUCommandAction::RemoveLayoutRecord, m_pDocument, pElement, key, nullptr));
    }
    for (MUElement *pElement : lsElements) {
        for (const LayoutKey &key : qAsConst(vecObsolete))
            appendAnimationRemovals(lsActions, m_pDocument, pElement, key);
    }
    addActions(lsActions);
    return true;
}

bool MUCommand::createActionsToRemoveBreakpoint(int nDirection, int nSize)
{
    if (!m_pDocument)
        return false;
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return false;
    const Direction nDir = directionFromCode(nDirection);
    const int nDirCode = static_cast<int>(nDir);
    const Direction nOtherDir = otherDirection(nDir);
    const LayoutKey current = pManager->getCurrentId(false);

    QList<MUCommandAction *> lsActions;
    // The change is made at the base layout with responsive mode off.
    lsActions.append(currentLayoutAction(m_pDocument, pSymbol, LayoutKey(0, 0), false, false));

    std::unique_ptr<MUBreakpointManager> pAfter(pManager->clone());
    QVector<QPair<int, int>> vecRemoved;
    int nCarried = -1;
    const int nFound = idOfSize(*pAfter, nDir, nSize);
    if (nFound >= 0) {
        vecRemoved.append(pAfter->remove(nDir, nFound));
        // A direction is never left with a single breakpoint.
        const QVector<QPair<int, int>> vecLeft = breakpointsOf(*pAfter, nDir);
        if (vecLeft.size() == 1) {
            vecRemoved.append(pAfter->remove(nDir, vecLeft.first().first));
            if (!idsOf(*pAfter, nOtherDir).isEmpty())
                nCarried = vecLeft.first().first;
        }
    }

    // The layout to show afterwards: the breakpoint with the largest size
    // below the removed one, or the smallest when none lies below.
    const QVector<QPair<int, int>> vecLeft = breakpointsOf(*pAfter, nDir);
    int nNextId = 0;
    if (!vecLeft.isEmpty()) {
        nNextId = vecLeft.first().first;
        for (const QPair<int, int> &bp : vecLeft) {
            if (bp.second < nSize)
                nNextId = bp.first;
        }
    }
    LayoutKey next = withId(current, nDir, nNextId);
    const bool bNewZero = nSize == 0 && !vecLeft.isEmpty();

    const QList<MUElement *> lsElements = elementsOf(pSymbol);
    if (nCarried >= 0) {
        // The last breakpoint of the direction goes, its layouts stay as
        // the layouts without a breakpoint in that direction: records and
        // animations alike, so that no layout loses its animations.
        for (int nOther : idsOf(*pManager, nOtherDir)) {
            const LayoutKey from = nDir == MUBreakpointManager::Horizontal ? LayoutKey(nCarried, nOther)
                                                                           : LayoutKey(nOther, nCarried);
            appendLayoutCopies(lsActions, m_pDocument, lsElements, from, withId(from, nDir, 0));
        }
        next = withId(next, nDir, 0);
    }

    QVector<int> vecRemovedIds;
    for (const QPair<int, int> &removed : qAsConst(vecRemoved))
        vecRemovedIds.append(removed.first);
    for (const LayoutKey &key : pManager->getBreakpointsFromDirection(nDir, vecRemovedIds)) {
        for (MUElement *pElement : lsElements) {
            lsActions.append(recordAction(MUCommandAction::RemoveLayoutRecord, m_pDocument, pElement, key, nullptr));
            appendAnimationRemovals(lsActions, m_pDocument, pElement, key);
        }
    }
    for (const QPair<int, int> &removed : qAsConst(vecRemoved))
        lsActions.append(breakpointAction(MUCommandAction::RemoveBreakpoint, m_pDocument, pSymbol, nDirCode,
                                          removed.second, removed.first));
    if (bNewZero) {
        // The smallest breakpoint left becomes the size-0 one.
        const int nSmallest = vecLeft.first().first;
        lsActions.append(
            breakpointAction(MUCommandAction::ChangeBreakpointSize, m_pDocument, pSymbol, nDirCode, nSmallest, 0));
        pAfter->update(nDir, nSmallest, 0);
    }

    LayoutKey shown(0, 0);
    if (next != LayoutKey(0, 0)) {
        lsActions.append(currentLayoutAction(m_pDocument, pSymbol, next, true, false));
        shown = next;
    }
    appendStageSize(lsActions, m_pDocument, pSymbol, bestSizeWith(pSymbol, pAfter.get(), shown));
    addActions(lsActions);
    return true;
}

void MUCommand::createActionsToShowLayout(MUSymbol *pSymbol, QPair<int, int> key, bool bResponsiveMode,
                                          QPair<int, int> size, bool bWidth, bool bHeight)
{
    if (!m_pDocument || !pSymbol)
        return;
    QList<MUCommandAction *> lsStage;
    appendStageSize(lsStage, m_pDocument, pSymbol, size, bWidth, bHeight);
    addActions(lsStage);
    createActionsToChangeCurrentBreakpoint(pSymbol, key.first, key.second, bResponsiveMode, false);
}

void MUCommand::createActionsToChangeCurrentBreakpoint(MUSymbol *pSymbol, int nHorizontalId, int nVerticalId,
                                                       bool bResponsiveMode, bool bSkipFirstRedo)
{
    if (!m_pDocument || !pSymbol)
        return;
    addAction(currentLayoutAction(m_pDocument, pSymbol, LayoutKey(nHorizontalId, nVerticalId), bResponsiveMode,
                                  bSkipFirstRedo));
}
