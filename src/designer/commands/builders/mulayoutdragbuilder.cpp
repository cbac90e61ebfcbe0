// Dropping elements on a row of the element tree or the layer list: next to
// an element, into a group or onto the scene. Elements that change parent
// keep their place on screen in every responsive layout.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"

#include <QHash>
#include <QPointF>
#include <QSizeF>

#include <algorithm>

namespace {

// The bits of a drop indicator.
constexpr int kIntoFirst = 0x20;
constexpr int kIntoLast = 0x40;
// The masks are tested in a fixed order: into first, into last, after, before. The first match
// decides, so bits of a later group have no effect when an earlier one is set.
constexpr int kAfterBits = 0x01 | 0x04 | 0x10;
// This bit is also part of kBeforeBits. It selects the same branch and there adds the step out of
// a group to the scene.
constexpr int kBeforeToScene = 0x02;
constexpr int kBeforeBits = 0x02 | 0x08;

} // namespace

// Queues hiding, selection and move for each element that can be dropped, then the layout rewrite
// for those that change parent, and finally the deselection of the rest. The list is taken by
// value because it may be reversed.
void MUCommand::createActionsToDragElement(QList<MUElement *> lsElements, MUElement *pTarget, int nIndicator)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    if (nIndicator == 0 || !pScene || !pTarget)
        return;

    QVector<LayoutKey> vLayouts;
    if (MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager())
        vLayouts = pBreakpoints->getAllBreakpointIds(true);
    // At least one layout is needed, or the loop further down would rewrite nothing.
    if (vLayouts.isEmpty())
        vLayouts.append(LayoutKey(0, 0));
    const LayoutKey currentLayout = pSymbol->getCurrentLayoutId(true);

    // Placed after the target (or last into it): the last element goes
    // first, so that the list keeps its order.
    if (nIndicator & (kAfterBits | kIntoLast))
        std::reverse(lsElements.begin(), lsElements.end());

    MUElement *pTargetParent = pTarget->getParent();
    // The slot the drop refers to, starting at the target's own index. It is adjusted as elements
    // are placed, because queued moves do not yet show in getChildIndex().
    int nRunning = pTargetParent ? pTargetParent->getChildIndex(pTarget) : 0;
    // Elements that stay selected at the end: the moved ones, their new parents and the ancestors
    // of those.
    QList<MUElement *> lsKeep;
    QList<QPair<MUElement *, MUElement *>> lsReparented;

    for (MUElement *pElement : qAsConst(lsElements)) {
        if (!pElement)
            continue;
        MUElement *pOldParent = pElement->getParent();
        // An element dropped on itself has nowhere to go, except when the drop can take it out of
        // its group to the scene.
        if (pElement == pTarget && !(nIndicator & kBeforeToScene))
            continue;

        MUElement *pNewParent = nullptr;
        int nIndex = 0;
        if (nIndicator & kIntoFirst) {
            if (pOldParent == pTarget)
                continue;
            pNewParent = pTarget;
            nIndex = 0;
        } else if (nIndicator & kIntoLast) {
            // A child of the target is not skipped here. It is moved within its parent and needs
            // no layout rewrite.
            pNewParent = pTarget;
            nIndex = -1;
        } else if (nIndicator & kAfterBits) {
            pNewParent = pTargetParent;
            if (!pNewParent)
                continue;
            if (pOldParent != pNewParent) {
                nIndex = ++nRunning;
            } else {
                const int nAt = pNewParent->getChildIndex(pElement);
                if (nAt == nRunning)
                    continue;
                // An index counts the children with the element already taken out. For children E,
                // X, T and a target T at 2, E gets index 2 and the result is X, T, E.
                if (nAt < nRunning) {
                    nIndex = nRunning;
                } else {
                    // The element stands behind the slot, so the target keeps its index and the
                    // place is one further. With the target at 2, an element at 3 is already there
                    // and is skipped.
                    nIndex = ++nRunning;
                    if (nAt == nRunning)
                        continue;
                }
            }
        } else if (nIndicator & kBeforeBits) {
            pNewParent = pTargetParent;
            if (!pNewParent)
                continue;
            // Only a target inside a group leads to the scene; with another kind of parent the
            // same bit is handled as a plain drop before the target.
            if ((nIndicator & kBeforeToScene) && pNewParent->getType() == MU::ElementGroup) {
                pNewParent = pNewParent->getScene();
                nIndex = 0;
            } else if (pOldParent != pNewParent) {
                nIndex = nRunning;
            } else {
                const int nAt = pNewParent->getChildIndex(pElement);
                if (nAt == nRunning)
                    continue;
                // Taking out an element that stands before the target lowers the target's index by
                // one. With the target at 3, an element at 0 goes to 2, and one already at 2 is
                // skipped.
                if (nAt < nRunning)
                    --nRunning;
                nIndex = nRunning < 0 ? 0 : nRunning;
                if (nAt == nIndex)
                    continue;
            }
        } else {
            continue;
        }

        // Never into itself, its own descendant or a locked element.
        if (!pNewParent || pNewParent == pElement || pElement->isParentOf(pNewParent) || pNewParent->isLocked())
            continue;

        // An element that enters a hidden parent is hidden as well; a mere change of order leaves
        // its visibility alone.
        if (pNewParent != pOldParent && !pNewParent->isVisible()) {
            auto *pHide = new MUElementCommandAction(MUElementCommandAction::ChangeVisible, m_pDocument, 2, false);
            pHide->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(false);
            addAction(pHide);
        }
        if (!pNewParent->isSelected())
            createActionsForSelectElement(pNewParent, true);
        auto *pSelect = new MUCommandAction(MUCommandAction::SelectElement, m_pDocument, 2, false);
        pSelect->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(true);
        addAction(pSelect);

        if (!lsKeep.contains(pElement))
            lsKeep.append(pElement);
        if (!lsKeep.contains(pNewParent))
            lsKeep.append(pNewParent);
        for (MUElement *p = pNewParent->getParent(); p && !lsKeep.contains(p); p = p->getParent())
            lsKeep.append(p);

        auto *pMove = new MUCommandAction(MUCommandAction::MoveElementToParent, m_pDocument, 5, false);
        pMove->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(pOldParent, false)
                          << new MUCmdParam(-1) << new MUCmdParam(pNewParent, false) << new MUCmdParam(nIndex);
        addAction(pMove);
        // A move within the same parent keeps the frame the values are measured in, so only real
        // changes of parent are laid out again.
        if (pNewParent != pOldParent)
            lsReparented.append(qMakePair(pElement, pNewParent));
    }

    // The model is not changed yet: every read below sees the old tree.
    QHash<MUElement *, QMap<int, double>> mapBaseValues;
    for (const LayoutKey &layout : qAsConst(vLayouts)) {
        // The computed sizes and the layout builder both read the current layout, so it has to be
        // switched before any of them is asked. mapBaseValues lives outside this loop to carry an
        // element's base values on to the other layouts.
        pScene->setCurrentLayoutID(layout);
        for (const auto &pair : qAsConst(lsReparented)) {
            MUElement *pElement = pair.first;
            MUElement *pNewParent = pair.second;
            MUElement *pOldParent = pElement->getParent();
            // The offset between the two parents is measured through an ancestor they share;
            // without one the element gets no layout rewrite.
            MUElement *pAncestor = pElement->getCommonAncestor(pNewParent);
            if (!pOldParent || !pAncestor)
                continue;
            QPointF ptShift = pOldParent->getContentOffsetToElement(pNewParent, pAncestor);
            MUMatrix4x4 transform = pElement->getTransformMatrixWhenReparent(pNewParent, ptShift, pAncestor);
            // No new size is passed, so the element keeps its computed size, while a percentage is
            // still recalculated for the new parent.
            createActionsToLayoutElementWhenGrouping(pElement, mapBaseValues[pElement], pOldParent->getComputedSize(),
                                                     pNewParent->getComputedSize(), &ptShift, nullptr, &transform);
        }
    }
    // The layouts were switched only for reading, so the one that was current before must be put
    // back.
    pScene->setCurrentLayoutID(currentLayout);

    // With nothing queued the selection is left as it is.
    if (m_lsActions.isEmpty())
        return;
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : qAsConst(lsAll)) {
        if (!pElement->isSelected() || lsKeep.contains(pElement))
            continue;
        auto *pDeselect = new MUCommandAction(MUCommandAction::SelectElement, m_pDocument, 2, false);
        pDeselect->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(false);
        addAction(pDeselect);
    }
}
