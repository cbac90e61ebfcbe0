/*
 * Remembers where the document stands and later brings it back there by running short-lived select
 * actions that belong to no command. capture fills four lists from the document's getters. restore
 * works from the outside in, the symbol stack first, then scenes and timelines, then elements,
 * since each level is looked up through the one before it. A level that already matches causes no
 * action. Scenes, timelines and elements destroyed in between drop out when the lists are read,
 * while symbols are checked against the document.
 */
#include "commands/munavigationcontext.h"

#include "commands/muactiontable.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/resources/muresourcemanager.h"

namespace {

// Drops the pointers whose object is gone, so the result can be shorter than the watched list and
// its indexes need not line up with those of another list. restore only tests it for membership or
// walks it.
template <typename T>
QList<T *> alive(const QList<QPointer<T>> &lsWatched)
{
    QList<T *> lsAlive;
    for (const QPointer<T> &p : lsWatched)
        if (p)
            lsAlive.append(p.data());
    return lsAlive;
}

template <typename T>
QList<QPointer<T>> watched(const QList<T *> &lsObjects)
{
    QList<QPointer<T>> lsWatched;
    for (T *p : lsObjects)
        lsWatched.append(QPointer<T>(p));
    return lsWatched;
}

// Runs one temporary action forwards and announces it; it is never part of
// the command.
void runAndAnnounce(MUDocument *pDocument, int nActionId, MUCmdParam *pFirst, MUCmdParam *pSecond,
                    const MUNavigationContext::Announce &fnAnnounce)
{
    // Lives on the stack for this one step, with false for skipping the first redo, so redo really
    // makes the change. The announcement comes after it, and the listener gets a pointer into this
    // local action, which is gone once the function returns.
    MUCommandAction action(nActionId, pDocument, 1, false);
    action.m_lsParams.append(pFirst);
    action.m_lsParams.append(pSecond);
    action.redo();
    if (fnAnnounce)
        fnAnnounce(action.m_nActionId, &action.m_lsParams);
}

} // namespace

QList<MUSymbol *> MUNavigationContext::liveSymbols(MUDocument *pDocument, const QList<MUSymbol *> &lsStack)
{
    QList<MUSymbol *> lsLive;
    if (!pDocument)
        return lsLive;
    MUResourceManager *pManager = pDocument->getResourceManager();
    for (MUSymbol *pSymbol : lsStack) {
        // Only compared, never dereferenced, until the document vouches
        // for it.
        if (pSymbol == static_cast<MUSymbol *>(pDocument)
            || (pManager && pManager->getResourceForSymbol(pSymbol)))
            lsLive.append(pSymbol);
    }
    return lsLive;
}

void MUNavigationContext::capture(MUDocument *pDocument)
{
    // Set before the null check, so isPresent says that a capture ran, not that it found anything;
    // without a document all four lists stay empty.
    m_bPresent = true;
    m_lsEditingSymbolStack.clear();
    m_lsSelectedScenes.clear();
    m_lsCurrentTimelines.clear();
    m_lsSelectedElements.clear();
    if (!pDocument)
        return;
    m_lsEditingSymbolStack = pDocument->getEditingSymbolStack();
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;
    // Both lists grow together, with a null pointer where a scene has no current timeline. The
    // getters filter out such nulls, so the two lists they return may differ in length.
    for (MUScene *pScene : pScenes->getSelectedScenes()) {
        m_lsSelectedScenes.append(QPointer<MUScene>(pScene));
        MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
        m_lsCurrentTimelines.append(QPointer<MUTimeline>(pTimelines ? pTimelines->getCurrentTimeline() : nullptr));
    }
    MUScene *pCurrent = pScenes->getCurrentScene();
    if (!pCurrent)
        return;
    // Only the current scene's elements are recorded, even when several scenes are selected.
    m_lsSelectedElements = watched(pCurrent->getSelectedDescendants());
}

void MUNavigationContext::set(const QList<MUSymbol *> &lsStack, const QList<MUScene *> &lsScenes,
                              const QList<MUElement *> &lsElements)
{
    // On an object that never ran capture, restore still does nothing after this, because
    // m_bPresent is left false.
    m_lsEditingSymbolStack = lsStack;
    m_lsSelectedScenes = watched(lsScenes);
    m_lsSelectedElements = watched(lsElements);
}

QList<MUScene *> MUNavigationContext::getSelectedScenes() const { return alive(m_lsSelectedScenes); }
QList<MUTimeline *> MUNavigationContext::getCurrentTimelines() const { return alive(m_lsCurrentTimelines); }
QList<MUElement *> MUNavigationContext::getSelectedElements() const { return alive(m_lsSelectedElements); }

void MUNavigationContext::restore(MUDocument *pDocument, const Announce &fnAnnounce, bool bSelectionAsCaptured) const
{
    if (!m_bPresent || !pDocument)
        return;

    // 1. The symbol stack, without the symbols the document no longer has.
    QList<MUSymbol *> lsStack = liveSymbols(pDocument, m_lsEditingSymbolStack);
    bool bMoved = false;
    if (pDocument->getEditingSymbolStack() != lsStack) {
        bMoved = true;
        // As the author's own step between levels does it: the level
        // returned to shows its symbol instances in the layouts their sizes
        // select, not in those the levels inside left them in.
        MUActionGroups::showSymbolLevel(pDocument, lsStack);
        if (fnAnnounce) {
            QList<MUCmdParam *> lsNone;
            fnAnnounce(MUCommandAction::EditedSymbolStackChanged, &lsNone);
        }
    }

    // Asked for after the stack step, which may have made another symbol current.
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;

    // 2. Scene selection and each scene's current timeline.
    const QList<MUScene *> lsCapturedScenes = getSelectedScenes();
    const QList<MUTimeline *> lsCapturedTimelines = getCurrentTimelines();
    const QList<MUScene *> lsScenes = pScenes->getScenes();
    for (MUScene *pScene : lsScenes) {
        const bool bWanted = lsCapturedScenes.contains(pScene);
        if (pScene->isSelected() != bWanted) {
            bMoved = true;
            runAndAnnounce(pDocument, MUCommandAction::SelectScene, new MUCmdParam(pScene, false),
                           new MUCmdParam(bWanted), fnAnnounce);
        }
        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        if (!pTimelines)
            continue;
        MUTimeline *pCurrent = pTimelines->getCurrentTimeline();
        const QList<MUTimeline *> lsTimelines = pTimelines->getTimelines();
        for (MUTimeline *pTimeline : lsTimelines) {
            // A scene that was not selected at capture has no entry among the captured timelines
            // and keeps its current one.
            if (pTimeline != pCurrent && lsCapturedTimelines.contains(pTimeline)) {
                bMoved = true;
                runAndAnnounce(pDocument, MUCommandAction::SetCurrentTimeline, new MUCmdParam(pTimelines, false),
                               new MUCmdParam(pTimeline, false), fnAnnounce);
            }
        }
    }

    // 3. Element selection of the current scene. A captured element that
    // has left the scene since (removed, or held by the undo history) is
    // not selected again.
    MUScene *pCurrentScene = pScenes->getCurrentScene();
    if (!pCurrentScene || (bSelectionAsCaptured && !bMoved))
        return;
    const QList<MUElement *> lsNow = pCurrentScene->getSelectedDescendants();
    QList<MUElement *> lsCaptured;
    for (MUElement *pElement : getSelectedElements())
        if (pCurrentScene->isParentOf(pElement))
            lsCaptured.append(pElement);
    // The comparison includes order. Lists with the same elements in another order get past it,
    // but then both loops below find nothing to change.
    if (lsNow == lsCaptured)
        return;
    for (MUElement *pElement : qAsConst(lsNow)) {
        if (pElement->isSelected() && !lsCaptured.contains(pElement))
            runAndAnnounce(pDocument, MUCommandAction::SelectElement, new MUCmdParam(pElement, false),
                           new MUCmdParam(false), fnAnnounce);
    }
    for (MUElement *pElement : qAsConst(lsCaptured)) {
        if (!pElement->isSelected())
            runAndAnnounce(pDocument, MUCommandAction::SelectElement, new MUCmdParam(pElement, false),
                           new MUCmdParam(true), fnAnnounce);
    }
}
