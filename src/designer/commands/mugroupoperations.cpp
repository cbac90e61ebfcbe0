/*
 * Builds the undoable steps that put elements into groups, take them out and fit a group to its
 * children. Each operation pauses playback, takes the current scene's selection and collects its
 * actions in one command, which is submitted at the end if it holds anything. Collecting an action
 * doesn't run it, so code after a queued move still sees the old parents and positions, and the
 * geometry code relies on that. Geometry is worked out once per layout by switching the scene's
 * current layout, which must be set back before the command is submitted.
 */
#include "commands/mugroupoperations.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mueditortranslation.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muisgroup.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/geometry/mumatrix4x4.h"

#include <QCoreApplication>
#include <QVector3D>
#include <QHash>
#include <QSet>

namespace {

// A scene is found through its symbol, so a non-null pScene implies a non-null pSymbol. The
// operations use both unchecked once they have a selection that isn't empty.
struct Target {
    MUSymbol *pSymbol = nullptr;
    MUScene *pScene = nullptr;
};

Target target(MUDocument *pDocument)
{
    Target t;
    if (!pDocument)
        return t;
    t.pSymbol = pDocument->getCurrentSymbol();
    // Each step depends on the one before, so a missing symbol or scene manager ends in a null
    // scene, which startOperation turns into an empty selection.
    MUSceneManager *pScenes = t.pSymbol ? t.pSymbol->getSceneManager() : nullptr;
    t.pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    return t;
}

// Every operation starts alike: playback paused, then the current scene's
// selection; empty when there is nothing to act on.
QList<MUElement *> startOperation(MUDocument *pDocument, Target &t)
{
    if (!pDocument)
        return {};
    pDocument->pause();
    t = target(pDocument);
    return t.pScene ? t.pScene->getSelectedElements(false) : QList<MUElement *>();
}

// Gives at least one layout: without a breakpoint manager, or with no ids from it, the list is the
// single key (0, 0), so the loops over layouts run at least once.
QVector<LayoutKey> layouts(MUSymbol *pSymbol)
{
    QVector<LayoutKey> vLayouts;
    if (MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager())
        vLayouts = pBreakpoints->getAllBreakpointIds(true);
    if (vLayouts.isEmpty())
        vLayouts.append(LayoutKey(0, 0));
    return vLayouts;
}

// Parameters go by position: element, old parent, -1, new parent, index under the new parent. The
// old parent is passed in because the move is described before it happens.
void addMove(MUCommand *pCommand, MUElement *pElement, MUElement *pOldParent, MUElement *pNewParent, int nIndex)
{
    auto *pMove = new MUCommandAction(MUCommandAction::MoveElementToParent, pCommand->getDocument(), 5, false);
    pMove->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(pOldParent, false) << new MUCmdParam(-1)
                      << new MUCmdParam(pNewParent, false) << new MUCmdParam(nIndex);
    pCommand->addAction(pMove);
}

void addSelect(MUCommand *pCommand, MUElement *pElement, bool bSelect)
{
    auto *pSelect = new MUCommandAction(MUCommandAction::SelectElement, pCommand->getDocument(), 2, false);
    pSelect->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(bSelect);
    pCommand->addAction(pSelect);
}

// ChangeVisible and ChangeLocked are value swaps: bValue is what the first run puts into the
// model, and the parameter then holds the replaced value for undo.
void addFlag(MUCommand *pCommand, MUElementCommandAction::ElementActionId eId, MUElement *pElement, bool bValue)
{
    auto *pFlag = new MUElementCommandAction(eId, pCommand->getDocument(), 2, false);
    pFlag->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(bValue);
    pCommand->addAction(pFlag);
}

// Tells every view the current time again; never enters the history.
void sendTimeNotice(MUDocument *pDocument, MUScene *pScene, QObject *pSender)
{
    // Without a scene, timeline manager or timeline the notice still goes out, with time 0.
    MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    MUTimeline *pTimeline = pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
    MUCommand notice(pDocument, QString(), pSender, nullptr);
    notice.setNeedPauseTimeline(false);
    auto *pTime = new MUCommandAction(MUCommandAction::CurrentTime, pDocument, 2, true);
    pTime->m_lsParams << new MUCmdParam(pTimeline ? pTimeline->getCurrentTime() : 0) << new MUCmdParam(false);
    notice.addAction(pTime);
    MUCommand::runOutsideHistory(notice);
}

// Every operation ends alike: its step when it did anything, then the time
// notice either way.
void endOperation(MUDocument *pDocument, MUCommand *pCommand, MUScene *pScene, QObject *pSender)
{
    // Nothing here touches pCommand after it has been submitted. The notice comes second, so views
    // hear the time after the step's changes.
    MUCommand::submitUnlessEmpty(pDocument, pCommand);
    sendTimeNotice(pDocument, pScene, pSender);
}

// One element re-expressed under pNewParent, with the offset between the
// parents' content boxes.
struct Reparent {
    // The offset isn't stored, because it can differ from layout to layout; appendReparentGeometry
    // works it out from these three each time.
    MUElement *pElement;
    MUElement *pOldParent;
    MUElement *pNewParent;
};

// Appends, layout by layout, the geometry that keeps each element where it
// shows once it stands under its new parent. Reads the tree as it is now.
void appendReparentGeometry(MUCommand *pCommand, const Target &t, const QList<Reparent> &lsMoves)
{
    const LayoutKey current = t.pSymbol->getCurrentLayoutId(true);
    // One map per element, declared outside the layout loop so that the same map goes into the
    // call for each layout.
    QHash<MUElement *, QMap<int, double>> mapBase;
    for (const LayoutKey &layout : layouts(t.pSymbol)) {
        // Offsets, matrices and computed sizes below are read for the scene's current layout, so
        // the switch has to come before them.
        t.pScene->setCurrentLayoutID(layout);
        for (const Reparent &move : lsMoves) {
            // The ancestor is whichever parent contains the other.
            MUElement *pAncestor = move.pOldParent->isParentOf(move.pNewParent) ? move.pOldParent : move.pNewParent;
            // When a child leaves its group, the new parent is the ancestor; when an element joins
            // a group beside it, the old parent is. The offset and the matrix have to use the same
            // ancestor.
            QPointF ptOffset = move.pOldParent->getContentOffsetToElement(move.pNewParent, pAncestor);
            MUMatrix4x4 transform = move.pElement->getTransformMatrixWhenReparent(move.pNewParent, ptOffset, pAncestor);
            pCommand->createActionsToLayoutElementWhenGrouping(move.pElement, mapBase[move.pElement],
                                                               move.pOldParent->getComputedSize(),
                                                               move.pNewParent->getComputedSize(), &ptOffset, nullptr,
                                                               &transform);
        }
    }
    t.pScene->setCurrentLayoutID(current);
}

} // namespace

// Wraps the selected elements that share the first one's parent in a new group. The actions make
// the group, move the elements in and shift them so that they stay where they were; the group's
// own box is set directly, since the group enters the document only with the AddElement action.
void MUGroupOperations::group(MUDocument *pDocument, QObject *pSender)
{
    Target t;
    QList<MUElement *> lsElements = startOperation(pDocument, t);
    if (lsElements.isEmpty())
        return;
    const QVector<LayoutKey> vLayouts = layouts(t.pSymbol);
    auto *pCommand = new MUCommand(pDocument, editorTr("Group"), nullptr, nullptr);

    auto *pGroup = new MUElement();
    pGroup->initDefault();
    // The layout loop below writes a size and position for each of these layouts, so the group
    // gets its layout properties first.
    pGroup->prepareLayoutProperty(vLayouts, false, LayoutKey(0, 0));

    MUElement *pParent = lsElements.first()->getParent();
    if (pParent && !pParent->isVisible())
        pCommand->createActionsForVisibleParentCmd(pParent, true);
    // The group goes one past the last selected element: if that is child 4, the group becomes
    // child 5.
    const int nIndex = 1 + (pParent ? pParent->getChildIndex(lsElements.last()) : -1);
    auto *pAdd = new MUCommandAction(MUCommandAction::AddElement, pDocument, 4, false);
    pAdd->m_lsParams << new MUCmdParam(pGroup, true) << new MUCmdParam(nIndex) << new MUCmdParam(t.pScene, false)
                     << new MUCmdParam(pParent, false);
    // The add has to come before the moves, because they name the group as their new parent.
    pCommand->addAction(pAdd);
    addSelect(pCommand, pGroup, true);

    for (auto it = lsElements.begin(); it != lsElements.end();) {
        MUElement *pElement = *it;
        // Elements under another parent stay where they are. They also leave the list, so that the
        // bounding box and the geometry actions below don't count them. erase() returns the next
        // iterator, hence no increment on this path.
        if (pElement->getParent() != pParent) {
            it = lsElements.erase(it);
            continue;
        }
        addMove(pCommand, pElement, pParent, pGroup, -1);
        addFlag(pCommand, MUElementCommandAction::ChangeVisible, pElement, pGroup->isVisible());
        addSelect(pCommand, pElement, false);
        ++it;
    }

    const LayoutKey current = t.pSymbol->getCurrentLayoutId(true);
    QHash<MUElement *, QMap<int, double>> mapBase;
    QRectF base;
    for (const LayoutKey &layout : vLayouts) {
        t.pScene->setCurrentLayoutID(layout);
        // The group isn't in the scene yet, so switching the scene's layout doesn't reach it and
        // it is switched by itself.
        pGroup->setCurrentLayoutID(layout);
        const QRectF box = getElementsBoundingBox(lsElements);
        const double b = pGroup->getContentBoxOffset();
        pGroup->setComputedSize(box.size(), layout);
        // The content box begins b inside the group, so the group is set back by that much. With a
        // box at (100, 50) and b = 2 the group stands at (98, 48), its content starts at (100, 50)
        // again, and the children are shifted by (-100, -50).
        pGroup->setComputedLeftTop(QPointF(box.left() - b, box.top() - b), layout);
        const QRectF placed(box.left() - b, box.top() - b, box.width(), box.height());
        // The other layouts are compared with this one, so (0, 0) has to come first in the list.
        if (layout == LayoutKey(0, 0)) {
            base = placed;
        } else {
            const int kIds[] = {MU::PropLeft, MU::PropTop, MU::PropWidth, MU::PropHeight};
            const double kNow[] = {placed.left(), placed.top(), placed.width(), placed.height()};
            const double kBase[] = {base.left(), base.top(), base.width(), base.height()};
            for (int i = 0; i < 4; ++i) {
                // A value that equals the base goes on inheriting. If a layout differs from (0, 0)
                // in width alone, just the width is cut loose there, and later changes to the base
                // position still reach it.
                if (!isNearlyEqual(kNow[i], kBase[i]))
                    pGroup->setInherit(kIds[i], false, layout);
            }
        }
        QPointF ptShift(-box.left(), -box.top());
        for (MUElement *pElement : qAsConst(lsElements))
            pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase[pElement], pParent->getComputedSize(),
                                                               box.size(), &ptShift, nullptr, nullptr);
    }
    t.pScene->setCurrentLayoutID(current);

    endOperation(pDocument, pCommand, t.pScene, pSender);
}

// Moves the children of each selected group to the group's parent and deletes the group. Selected
// elements that aren't groups, or have no parent, are passed over; if nothing qualifies, the
// command stays empty and no step is made.
void MUGroupOperations::ungroup(MUDocument *pDocument, QObject *pSender)
{
    Target t;
    const QList<MUElement *> lsSelected = startOperation(pDocument, t);
    if (lsSelected.isEmpty())
        return;
    auto *pCommand = new MUCommand(pDocument, editorTr("Ungroup"), nullptr, nullptr);
    QList<Reparent> lsMoves;
    for (int i = lsSelected.size() - 1; i >= 0; --i) {
        MUElement *pGroup = lsSelected.at(i);
        MUElement *pParent = pGroup->getParent();
        if (!isGroup(pGroup) || !pParent)
            continue;
        if (!pParent->isVisible())
            pCommand->createActionsForVisibleParentCmd(pParent, true);
        const QList<MUElement *> lsChildren = pGroup->getChildren();
        const int nIndex = pParent->getChildIndex(pGroup) + 1;
        // Every child gets the same index, so they are queued from last to first to keep their
        // order. With the group at 2 and children A and B, B goes to 3, then A goes to 3 and
        // pushes B to 4; once the group is gone they are at 2 and 3.
        for (int j = lsChildren.size() - 1; j >= 0; --j) {
            MUElement *pChild = lsChildren.at(j);
            addMove(pCommand, pChild, pGroup, pParent, nIndex);
            // Flags are queued just where the state differs, so released children end up unlocked
            // and visible without idle swaps.
            if (pChild->isLocked())
                addFlag(pCommand, MUElementCommandAction::ChangeLocked, pChild, false);
            if (!pChild->isVisible())
                addFlag(pCommand, MUElementCommandAction::ChangeVisible, pChild, true);
            addSelect(pCommand, pChild, true);
        }
        // The delete follows the moves, so the children have left the group by the time it runs.
        pCommand->createActionsForDeleteElement(pGroup, t.pScene, false, false);
    }
    // Geometry after the structure: the command moves first, then places.
    for (MUElement *pGroup : lsSelected) {
        // The same test as in the first loop. The queued moves and deletes haven't run, so the
        // groups still list their children and parents.
        if (!isGroup(pGroup) || !pGroup->getParent())
            continue;
        for (MUElement *pChild : pGroup->getChildren())
            lsMoves.append({pChild, pGroup, pGroup->getParent()});
    }
    // An empty group brings no geometry, but its delete action alone still makes a step.
    if (!lsMoves.isEmpty())
        appendReparentGeometry(pCommand, t, lsMoves);
    endOperation(pDocument, pCommand, t.pScene, pSender);
}

// Puts selected elements into a group that is itself selected and is their sibling. The focused
// group is tried first, then the others in selection order; the first one with a selected sibling
// wins.
void MUGroupOperations::addToGroup(MUDocument *pDocument, MUElement *pFocused, QObject *pSender)
{
    Target t;
    const QList<MUElement *> lsSelected = startOperation(pDocument, t);
    // A group and at least one element to add are needed, so a smaller selection ends here, before
    // a command is made.
    if (lsSelected.size() < 2)
        return;
    QList<MUElement *> lsTried;
    if (isGroup(pFocused) && lsSelected.contains(pFocused))
        lsTried << pFocused;
    for (MUElement *pElement : lsSelected) {
        if (!lsTried.contains(pElement))
            lsTried << pElement;
    }
    MUElement *pTarget = nullptr;
    QList<MUElement *> lsCandidates;
    for (MUElement *pGroup : qAsConst(lsTried)) {
        if (!isGroup(pGroup))
            continue;
        lsCandidates.clear();
        for (MUElement *pElement : lsSelected) {
            if (pElement->getParent() == pGroup->getParent())
                lsCandidates << pElement;
        }
        // The group counts as its own candidate, since it shares its own parent, so two means one
        // real sibling. The break leaves lsCandidates as collected for the chosen group.
        if (lsCandidates.size() >= 2) {
            pTarget = pGroup;
            break;
        }
    }
    if (!pTarget || !pTarget->getParent())
        return;

    auto *pCommand = new MUCommand(pDocument, editorTr("Add To Group"), nullptr, nullptr);
    QList<Reparent> lsMoves;
    // Elements selected ahead of the group take positions 0, 1 and so on; from the group onward
    // the index is -1. For the selection A, B, group, C the indexes are 0, 1 and, for C, -1.
    int nIndex = 0;
    for (MUElement *pElement : qAsConst(lsCandidates)) {
        if (pElement == pTarget) {
            nIndex = -1;
            continue;
        }
        addMove(pCommand, pElement, pElement->getParent(), pTarget, nIndex);
        // Elements that join a hidden group are hidden with it. A visible group leaves their own
        // state alone.
        if (!pTarget->isVisible())
            addFlag(pCommand, MUElementCommandAction::ChangeVisible, pElement, false);
        // The target needs no select action, because it was picked from the selection and stays in
        // it.
        addSelect(pCommand, pElement, false);
        if (nIndex != -1)
            ++nIndex;
        // Candidates were chosen for having the target's parent, so that parent is also the old
        // parent of each of them.
        lsMoves.append({pElement, pTarget->getParent(), pTarget});
    }
    appendReparentGeometry(pCommand, t, lsMoves);
    endOperation(pDocument, pCommand, t.pScene, pSender);
}

// Moves each selected element that sits in a group one level up, to just behind that group. The
// groups themselves aren't deleted, even when they lose their last child.
void MUGroupOperations::removeFromGroup(MUDocument *pDocument, QObject *pSender)
{
    Target t;
    const QList<MUElement *> lsSelected = startOperation(pDocument, t);
    if (lsSelected.isEmpty())
        return;
    auto *pCommand = new MUCommand(pDocument, editorTr("Remove From Group"), nullptr, nullptr);
    QList<MUElement *> lsLosing;
    QSet<MUElement *> setReceiving;
    // Elements of one group all go to the index after it, so running backward keeps their order,
    // as in ungroup().
    for (int i = lsSelected.size() - 1; i >= 0; --i) {
        MUElement *pElement = lsSelected.at(i);
        MUElement *pGroup = pElement->getParent();
        MUElement *pOuter = pGroup ? pGroup->getParent() : nullptr;
        if (!isGroup(pGroup) || !pOuter)
            continue;
        if (!lsLosing.contains(pGroup))
            lsLosing << pGroup;
        setReceiving.insert(pOuter);
        addMove(pCommand, pElement, pGroup, pOuter, pOuter->getChildIndex(pGroup) + 1);
        addSelect(pCommand, pElement, true);
    }
    // A group that lost an element is deselected, unless it also received one from a group nested
    // inside it. The list was kept free of duplicates, so each group gets at most one such action.
    for (MUElement *pGroup : qAsConst(lsLosing)) {
        if (!setReceiving.contains(pGroup))
            addSelect(pCommand, pGroup, false);
    }
    QList<Reparent> lsMoves;
    // getParent() still gives the group here, because the moves above are queued and not yet run.
    for (MUElement *pElement : lsSelected) {
        MUElement *pGroup = pElement->getParent();
        if (isGroup(pGroup) && pGroup->getParent())
            lsMoves.append({pElement, pGroup, pGroup->getParent()});
    }
    if (!lsMoves.isEmpty())
        appendReparentGeometry(pCommand, t, lsMoves);
    endOperation(pDocument, pCommand, t.pScene, pSender);
}

// Fits the box of each selected group to its children without moving what is shown. The group
// takes over the children's bounding box, its translation makes up for the moved transform origin,
// and the children are shifted back by the amount the box moved.
void MUGroupOperations::layoutGroup(MUDocument *pDocument, QObject *pSender)
{
    Target t;
    const QList<MUElement *> lsSelected = startOperation(pDocument, t);
    if (lsSelected.isEmpty())
        return;
    QVector<LayoutKey> vLayouts;
    MUBreakpointManager *pBreakpoints = t.pSymbol->getBreakpointManager();
    // In responsive mode just the layout being edited is fitted; otherwise all layouts are.
    if (t.pSymbol->isResponsiveMode() && pBreakpoints)
        vLayouts << pBreakpoints->getCurrentId(true);
    else
        vLayouts = layouts(t.pSymbol);

    auto *pCommand = new MUCommand(pDocument, editorTr("Layout Group"), nullptr, nullptr);
    const LayoutKey current = t.pSymbol->getCurrentLayoutId(true);
    QHash<MUElement *, QMap<int, double>> mapBase;
    for (const LayoutKey &layout : qAsConst(vLayouts)) {
        t.pScene->setCurrentLayoutID(layout);
        for (MUElement *pGroup : lsSelected) {
            MUElement *pParent = pGroup->getParent();
            if (!isGroup(pGroup) || !pParent)
                continue;
            const QList<MUElement *> lsChildren = pGroup->getChildren();
            const double c = pGroup->getContentBoxOffset();
            // The children's box relative to the group's content box.
            QRectF b;
            // Without children b stays an empty rectangle at (0, 0), so width and height come out
            // as 0.
            if (!lsChildren.isEmpty())
                b = getElementsBoundingBox(lsChildren).translated(-c, -c);
            const double gw = pGroup->getComputedW();
            const double gh = pGroup->getComputedH();
            const MU::CoordinateType eAnchor = pGroup->getCoordinateType();
            const bool bSameW = isNearlyEqual(gw, b.width());
            const bool bSameH = isNearlyEqual(gh, b.height());
            const bool bRight = eAnchor == MU::TopRight || eAnchor == MU::BottomRight;
            const bool bBottom = eAnchor == MU::BottomRight || eAnchor == MU::BottomLeft;

            QMap<int, double> mapValues;
            // A box held at its right side moves its left edge when the width changes, so left is
            // written as well, even with b.x() at 0. The same goes for top with a bottom anchor.
            // Left 100 and b.x() = 10 give 110.
            if (!isNearlyEqual(b.x(), 0) || (bRight && !bSameW))
                mapValues.insert(MU::PropLeft, pGroup->getComputedLeft() + b.x());
            if (!isNearlyEqual(b.y(), 0) || (bBottom && !bSameH))
                mapValues.insert(MU::PropTop, pGroup->getComputedTop() + b.y());
            if (!bSameW)
                mapValues.insert(MU::PropWidth, b.width());
            if (!bSameH)
                mapValues.insert(MU::PropHeight, b.height());
            // The box already fits in this layout, so neither the group nor its children get an
            // action.
            if (mapValues.isEmpty())
                continue;

            // The transform turns about the origin, which moves with the box:
            // the translation takes up the difference.
            const float ox = float(pGroup->getOriginRatioX());
            const float oy = float(pGroup->getOriginRatioY());
            const float oz = float(pGroup->getOriginZ());
            // The origin is a ratio of the box including the offset on both sides. With c = 0,
            // ratio 0.5, width 200 shrinking to 150 and b.x() = 10, the origin goes from 100 to 75
            // and d.x() is 75 - 100 + 10 = -15.
            const QPointF ptOld(float(gw + 2 * c) * ox, float(gh + 2 * c) * oy);
            const QPointF ptNew(float(b.width() + 2 * c) * ox, float(b.height() + 2 * c) * oy);
            const QPointF d(ptNew.x() - ptOld.x() + b.x(), ptNew.y() - ptOld.y() + b.y());
            const MUMatrix4x4 transform = pGroup->getTransformMatrix();
            const MUMatrix4x4 inverse = pGroup->getInversedTransformMatrix();
            // The translation of this product is the transformed d minus d. Without rotation or
            // scale it is 0; a half turn with d.x() = -15 gives 15 + 15 = 30, which the group must
            // be moved by to stay in place.
            MUMatrix4x4 a;
            a.translate(-d.x(), -d.y(), 0);
            a.multiply(transform);
            a.translate(d.x(), d.y(), 0);
            a.multiply(inverse);
            const QVector3D tShift = a.getTranslation();
            const double kTranslations[] = {pGroup->getTranslateX(), pGroup->getTranslateY(), pGroup->getTranslateZ()};
            const int kTranslationIds[] = {MU::PropTranslateX, MU::PropTranslateY, MU::PropTranslateZ};
            for (int i = 0; i < 3; ++i) {
                // The shift is added to the present translation, and an axis without a shift gets
                // no value, so it isn't overridden in this layout.
                if (!isNearlyEqual(tShift[i], 0))
                    mapValues.insert(kTranslationIds[i], kTranslations[i] + tShift[i]);
            }
            // The group keeps its parent, so the size before and after is the same.
            const QSizeF sizeParent = pParent->getComputedSize();
            pCommand->createActionsToLayoutElementWhenGrouping(pGroup, mapBase[pGroup], sizeParent, sizeParent,
                                                               mapValues);

            // Carries a point from the old group box to the new one: out through the old origin
            // and transform, over by the box shift, then back in through the new translation,
            // origin and inverse. The transforms cancel, so with b.x() = 10 a child at left 30
            // lands at 20, whether the group is turned or not.
            MUMatrix4x4 back;
            back.translate(ptNew.x(), ptNew.y(), oz);
            back.multiply(inverse);
            back.translate(-tShift.x(), -tShift.y(), -tShift.z());
            back.translate(-ptNew.x(), -ptNew.y(), -oz);
            back.translate(-b.x(), -b.y(), 0);
            back.translate(ptOld.x(), ptOld.y(), oz);
            back.multiply(transform);
            back.translate(-ptOld.x(), -ptOld.y(), -oz);
            for (MUElement *pChild : lsChildren) {
                // The group's actions haven't run, so these are still positions in the old box,
                // which is what the matrix expects.
                const double l = pChild->getComputedLeft();
                const double u = pChild->getComputedTop();
                const QVector3D mapped = back.map(l, u, 0);
                QPointF ptOffset(mapped.x() - l, mapped.y() - u);
                // To the children the group is the parent whose size changes, from gw by gh to the
                // size of b.
                pCommand->createActionsToLayoutElementWhenGrouping(pChild, mapBase[pChild], QSizeF(gw, gh),
                                                                   b.size(), &ptOffset, nullptr, nullptr);
            }
        }
    }
    // Set back before the submit, so the step runs with the layout the user had open.
    t.pScene->setCurrentLayoutID(current);
    endOperation(pDocument, pCommand, t.pScene, pSender);
}
