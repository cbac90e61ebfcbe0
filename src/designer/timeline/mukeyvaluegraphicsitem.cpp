/*
 * Draws the diamond of one key on a timeline lane, takes its clicks, and holds the lane's side of
 * a key's drag. The item stores no time of its own; it passes the drag to its lane as dragKey,
 * snapKey and completeKeyMove. The first two write only the lane's time field and x, so the key
 * value keeps its old time until completeKeyMove compares the two and queues commands on the
 * scene. A press or release sets the selection of keys, lane and row directly, and gathers element
 * selection into one command run near the end.
 */
#include "timeline/mukeyvaluegraphicsitem.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "timeline/muanchorpointaction.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Parameters are appended in the order of the list, so a call must give them in the order the
// action reads them.
MUCommandAction *keyMoveAction(int nId, MUDocument *pDocument, std::initializer_list<MUCmdParam *> lsParams)
{
    auto *pAction = new MUCommandAction(nId, pDocument, int(lsParams.size()), false);
    for (MUCmdParam *pParam : lsParams)
        pAction->m_lsParams << pParam;
    return pAction;
}

// The keyframe's key value at a time, found by halving its time-ordered
// list: a drop of many keys looks one up for each.
MUKeyValue *keyValueAtTime(MUKeyframe *pKeyframe, int nTime)
{
    const QList<MUKeyValue *> &lsValues = pKeyframe->getKeyValues();
    // With keys at 0, 500 and 1000, a search for 500 stops on 500; one for 600 stops on 1000,
    // fails the test below and goes on to the fallback.
    const auto it = std::lower_bound(lsValues.cbegin(), lsValues.cend(), nTime,
                                     [](const MUKeyValue *p, int t) { return p->getTime() < t; });
    if (it != lsValues.cend() && (*it)->getTime() == nTime)
        return *it;
    // A miss is not yet a null: the keyframe's own look-up has the last word, and the caller tests
    // its result.
    return pKeyframe->getKeyValue(nTime);
}

} // namespace

MUKeyValueGraphicsItem::MUKeyValueGraphicsItem(MUKeyframeGraphicsItem *pLane, MUKeyValue *pKeyValue)
    : m_pLane(pLane), m_pKeyValue(pKeyValue)
{
    // Items come and go as the view scrolls, so a new one takes its enabled state and cursor from
    // the lane.
    setEnabled(pLane->isEnabled());
    setCursor(pLane->isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
}

MUKeyValueGraphicsItem::~MUKeyValueGraphicsItem() = default;

int MUKeyValueGraphicsItem::getTime() const
{
    // The lane's time can run ahead of the model during a drag; a detached item has only the
    // model's time left.
    return m_pLane ? m_pLane->keyTime(m_pKeyValue) : m_pKeyValue->getTime();
}

void MUKeyValueGraphicsItem::setTime(int nMs)
{
    if (m_pLane)
        m_pLane->setKeyTime(m_pKeyValue, nMs);
}

QVariant MUKeyValueGraphicsItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Qt sends this after the change, so value is the new state. After detach() nothing is
    // reported, and the lane's own record of the selection stays as it was.
    if (change == ItemSelectedHasChanged && m_pLane)
        m_pLane->itemSelectionChanged(m_pKeyValue, value.toBool());
    return MUTimelineSceneItem::itemChange(change, value);
}

void MUKeyValueGraphicsItem::doGeometryChange(double dx)
{
    if (m_pLane)
        m_pLane->dragKey(m_pKeyValue, dx);
}

void MUKeyValueGraphicsItem::checkSnapping()
{
    if (m_pLane)
        m_pLane->snapKey(m_pKeyValue);
}

void MUKeyValueGraphicsItem::completeGeometryChange()
{
    if (m_pLane)
        m_pLane->completeKeyMove(m_pKeyValue);
}

QVariant MUKeyValueGraphicsItem::getValue() const
{
    return m_pKeyValue->getValue();
}

QRectF MUKeyValueGraphicsItem::boundingRect() const
{
    // The diamond covers y 1 to 11 after paint's shift, so the rectangle leaves room above and
    // below it.
    return QRectF(0, -5, 10, 20);
}

void MUKeyValueGraphicsItem::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    pPainter->setPen(QPen(QColor(24, 24, 24), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The key jumps when the value it arrives at (getValueMinus) differs from the one it holds;
    // the left half stands for the first, the right half for the second.
    const bool bJump = m_pKeyValue->getValue() != m_pKeyValue->getValueMinus();
    QColor right = isEnabled() ? QColor(255, 255, 255) : QColor(85, 85, 85);
    QColor left = right;
    if (isSelected()) {
        right = QColor(255, 242, 0);
        // Only a selected jump gets two colours. Unselected halves share one, and the upright edge
        // between them marks the jump.
        left = bJump ? QColor(191, 242, 0) : right;
    }
    pPainter->translate(1, 1);
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!bJump) {
        pPainter->setBrush(right);
        pPainter->drawPolygon(QPolygonF({QPointF(5, 0), QPointF(10, 5), QPointF(5, 10), QPointF(0, 5)}));
        return;
    }
    pPainter->save();
    pPainter->setBrush(right);
    pPainter->drawPolygon(QPolygonF({QPointF(5, 0), QPointF(10, 5), QPointF(5, 10)}));
    pPainter->restore();
    pPainter->save();
    // The path stays open, so its inner edge is filled but not stroked again over the edge the
    // right half drew.
    QPainterPath path(QPointF(5, 0));
    path.lineTo(0, 5);
    path.lineTo(5, 10);
    pPainter->setBrush(left);
    pPainter->drawPath(path);
    pPainter->restore();
}

void MUKeyframeGraphicsItem::dragKey(MUKeyValue *pKeyValue, double dx)
{
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    // Starts from the model's time, not the present x: dx is the drag's total offset, so repeated
    // steps do not add up. Without a scene the scale is 50 pixels a second: a key at 2000 ms
    // stands at 100, and a dx of 25 gives 125, or 2500 ms.
    const double x0 = pScene ? pScene->time2Pixel(pKeyValue->getTime()) : qRound(50.0 * pKeyValue->getTime() / 1000);
    setKeyX(pKeyValue, x0 + dx);
    setKeyTime(pKeyValue, pScene ? pScene->pixel2Time(int(x0 + dx)) : std::max(qRound(int(x0 + dx) / 50.0 * 1000), 0));
    // The lane runs from its first to its last key, so moving an end key changes its extent.
    syncExtent();
}

void MUKeyframeGraphicsItem::snapKey(MUKeyValue *pKeyValue)
{
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    if (!pScene)
        return;
    // Works on the x the last drag step left, so dragKey must have run before.
    const double x = keyX(pKeyValue);
    int t = pScene->pixel2Time(int(x));
    if (!pScene->checkSnapping(t))
        return;
    double dx = pScene->time2Pixel(t) - qRound(x);
    // For a key at x 103 and a target at 100, dx is -3. If the limit leaves only -1, the key lands
    // on 102, which is not the target's pixel, and the time field stays as dragKey set it.
    pScene->calculateXChanged2(dx);
    setKeyX(pKeyValue, x + dx);
    // A correction cut short by a limit moves the key but keeps its time.
    if (pScene->time2Pixel(t) == qRound(x + dx))
        setKeyTime(pKeyValue, t);
    syncExtent();
    // Passes on the correction left after the limit, not the full distance to the target; this key
    // has already taken it.
    pScene->changeGeoItemsBySnap(dx, nullptr, pKeyValue);
}

void MUKeyframeGraphicsItem::completeKeyMove(MUKeyValue *pKeyValue)
{
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    if (!pScene)
        return;
    // Comes before the time check, so that a drag ending where it began clears the snapping too.
    pScene->resetSnapping();
    const int nOld = pKeyValue->getTime();
    const int nTime = keyTime(pKeyValue);
    if (nTime == nOld)
        return;
    MUTimelineView *pView = pScene->getView();
    MUDocument *pDocument = pView ? pView->getDocument() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUKeyframe *pLaneKeyframe = m_pKeyframe;
    MUElement *pElement = pLaneKeyframe && pLaneKeyframe->getParent() ? pLaneKeyframe->getParent()->getElement() : nullptr;
    if (!pTimeline || !pSymbol || !pElement || !pSymbol->getBreakpointManager())
        return;
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    // Away from layout (0, 0) of a responsive symbol, each layout changed below also gets an
    // inheritance action.
    const bool bChangeInherit = pSymbol->isResponsiveMode() && current != LayoutKey(0, 0);
    const int nDelta = nTime - nOld;
    const int nNew = nTime;
    const MU::ElementProperty eProp = pLaneKeyframe->getType();
    const QList<MUKeyValue *> &lsKeys = keyValues();
    const int i = keyIndex(pKeyValue);
    auto push = [pScene](MUCommandAction *pAction) { pScene->pushPendingCmdAction(pAction, true); };

    for (const QPair<int, int> &layout : pSymbol->getBreakpointManager()->getAllBreakpointIds(true)) {
        MUAnimation *pAnimation = nullptr;
        MUKeyframe *pK = changedKeyframe(pTimeline, pSymbol, pElement, layout, eProp, &pAnimation);
        if (!pK)
            continue;
        // Each layout has its own key values, so the counterpart is found by the time the key had
        // before the drag.
        MUKeyValue *pV = keyValueAtTime(pK, nOld);
        // A layout whose keyframe does not hold this key value is left alone.
        if (!pV)
            continue;
        const QList<MUKeyValue *> &lsValues = pK->getKeyValues();
        MUKeyValue *pFirst = nullptr;
        MUKeyValue *pSecond = nullptr;
        int t1 = 0;
        int t2 = 0;
        bool bMerge = false;
        // A drop exactly on a direct neighbour's time merges the two. Time fields are compared,
        // not model times: if keys at 500 and 1000 both move by -500, the second ends at 500 while
        // the first's field says 0, so they do not merge. pFirst is the earlier key in either
        // direction, and pSecond is the one that survives.
        if (nDelta < 0 && i >= 1 && keyTime(lsKeys.at(i - 1)) == nNew) {
            bMerge = true;
            pFirst = lsValues.value(i - 1);
            pSecond = pV;
            t1 = keyTime(lsKeys.at(i - 1));
            t2 = nOld;
        } else if (nDelta > 0 && i >= 0 && i < lsKeys.size() - 1 && keyTime(lsKeys.at(i + 1)) == nNew) {
            bMerge = true;
            pFirst = pV;
            pSecond = lsValues.value(i + 1);
            t1 = nOld;
            t2 = nNew;
        }
        // A layout without the neighbour to merge with is left alone.
        if (bMerge && (!pFirst || !pSecond))
            continue;
        auto *pPathKeyframe = dynamic_cast<MUMotionPathKeyframe *>(pK);
        MUMotionPath *pPath = pPathKeyframe ? pPathKeyframe->getMotionPath() : nullptr;
        if (!bMerge) {
            if (pPath) {
                // Several anchor points can share one key time, as on a jump, so the loop does not
                // stop at the first match.
                for (MUAnchorPoint *pAnchor : pPath->getAnchorPoints()) {
                    if (pAnchor->getKeyTime() == nOld)
                        push(keyMoveAction(MUCommandAction::ChangeAnchorKeyTime, pDocument,
                                    {new MUCmdParam(pPath, false), new MUCmdParam(pAnchor, false), new MUCmdParam(nNew)}));
                }
            }
            push(keyMoveAction(MUCommandAction::MoveKeyValue, pDocument,
                        {new MUCmdParam(pK, false), new MUCmdParam(pV, false), new MUCmdParam(nNew)}));
        } else {
            if (pPath) {
                // Takes the outermost pair: the first anchor point at the earlier time and the
                // last at the later one.
                const QList<int> lsA = pPath->getKeyPointIndexes(t1);
                const QList<int> lsB = pPath->getKeyPointIndexes(t2);
                MUAnchorPoint *pA = lsA.isEmpty() ? nullptr : pPath->getAnchorPointAt(lsA.first());
                MUAnchorPoint *pB = lsB.isEmpty() ? nullptr : pPath->getAnchorPointAt(lsB.last());
                // Nothing has been pushed for this layout yet, so leaving here does not queue half
                // a merge.
                if (!pA || !pB)
                    continue;
                const int a = lsA.first();
                const int b = lsB.last();
                // With a = 2 and b = 5 this removes 4, then 3. Going down keeps the indexes still
                // to be visited valid whenever the removals take effect.
                for (int k = b - 1; k > a; --k)
                    push(keyMoveAction(MUCommandAction::RemoveAnchorPoint, pDocument,
                                {new MUCmdParam(pPath, false), new MUCmdParam(pPath->getAnchorPointAt(k), false),
                                 new MUCmdParam(-1)}));
                // The merged key arrives at pFirst's value and leaves with pSecond's. If they
                // differ it is a jump and needs both anchor points at nNew; the control points
                // facing each other collapse onto their anchors, as no curve is left between them.
                if (pFirst->getValueMinus() != pSecond->getValue()) {
                    push(anchorData(pDocument, pPath, pA, pA->getPosition(), pA->getControlPoint1(), pA->getPosition()));
                    push(anchorData(pDocument, pPath, pB, pB->getPosition(), pB->getPosition(), pB->getControlPoint2()));
                    if (pA->getKeyTime() != nNew)
                        push(keyMoveAction(MUCommandAction::ChangeAnchorKeyTime, pDocument,
                                    {new MUCmdParam(pPath, false), new MUCmdParam(pA, false), new MUCmdParam(nNew)}));
                    if (pB->getKeyTime() != nNew)
                        push(keyMoveAction(MUCommandAction::ChangeAnchorKeyTime, pDocument,
                                    {new MUCmdParam(pPath, false), new MUCmdParam(pB, false), new MUCmdParam(nNew)}));
                } else {
                    // With equal values one anchor point is enough: pB stays and takes over pA's
                    // incoming control point, so the curve before the key keeps its handle.
                    push(keyMoveAction(MUCommandAction::RemoveAnchorPoint, pDocument,
                                {new MUCmdParam(pPath, false), new MUCmdParam(pA, false), new MUCmdParam(-1)}));
                    push(anchorData(pDocument, pPath, pB, pB->getPosition(), pA->getControlPoint1(), pB->getControlPoint2()));
                    if (pB->getKeyTime() != nNew)
                        push(keyMoveAction(MUCommandAction::ChangeAnchorKeyTime, pDocument,
                                    {new MUCmdParam(pPath, false), new MUCmdParam(pB, false), new MUCmdParam(nNew)}));
                }
            }
            push(keyMoveAction(MUCommandAction::RemoveKeyValue, pDocument, {new MUCmdParam(pK, false), new MUCmdParam(pFirst, false)}));
            // If the first key arrives at 10 and holds 20, and the second arrives at 30 and holds
            // 40, the survivor arrives at 10 and holds 40; the change from 20 to 30 disappears.
            push(keyMoveAction(MUCommandAction::ChangeKeyValue, pDocument,
                        {new MUCmdParam(pK, false), new MUCmdParam(pSecond, false), new MUCmdParam(pSecond->getValue()),
                         new MUCmdParam(pFirst->getValueMinus())}));
            // Needed after a drag to the left, where the survivor is the dragged key; after one to
            // the right it is the neighbour, normally at nNew already.
            if (pSecond->getTime() != nNew)
                push(keyMoveAction(MUCommandAction::MoveKeyValue, pDocument,
                            {new MUCmdParam(pK, false), new MUCmdParam(pSecond, false), new MUCmdParam(nNew)}));
        }
        if (bChangeInherit) {
            MUCommandAction *pInherit = keyMoveAction(MUCommandAction::ChangeAnimationInherits, pDocument,
                                               {new MUCmdParam(pAnimation, false)});
            pInherit->addParam(muGetMapInherits(2, static_cast<int>(eProp), false));
            push(pInherit);
        }
    }
}

void MUKeyValueGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent *pEvent)
{
    // Read before grabOnPress, so the choices below rest on the state before this press.
    const bool bWasSelected = isSelected();
    MUTimelineViewGraphicsScene *pScene = grabOnPress(pEvent);
    if (!pScene)
        return;
    MUElementGraphicsItem *pRow = m_pLane->getParent();
    MUElement *pElement = pRow->getElement();
    MUCommand *pCommand = pScene->createSelectionCommand();
    auto makeOnlySelected = [&](bool bClearLanes) {
        if (!pElement->isSelected())
            pScene->createElemSelectionAct(pElement, true, pCommand);
        if (bClearLanes)
            pScene->deselectLabelAndTriggerItems();
        // Must come before setSelected(true), or it would clear this key's selection as well.
        pRow->deselectAllKeyframeItems();
        setSelected(true);
        pScene->deselectOtherElements(pElement, pCommand);
    };
    // Compares the whole modifier set, so Ctrl with Shift counts as a press without Ctrl.
    const bool bControl = pEvent->modifiers() == Qt::ControlModifier;
    if (!bControl) {
        // A plain press on a selected key keeps the whole selection, so that several keys can be
        // dragged; the release narrows it if nothing moved.
        if (!bWasSelected)
            makeOnlySelected(true);
    } else if (pEvent->button() != Qt::LeftButton) {
        if (pEvent->button() == Qt::RightButton && !bWasSelected)
            makeOnlySelected(false);
    } else if (!bWasSelected) {
        setSelected(true);
        const QList<MUKeyValue *> &lsKeys = m_pLane->keyValues();
        const int i = m_pLane->keyIndex(m_pKeyValue);
        MUKeyframe *pKeyframe = m_pLane->getKeyframe();
        // A segment becomes selected once both its keys are. For keys at 400 and 1000 the look-up
        // uses 700, a time inside the segment; value() gives null beyond either end of the list.
        for (int j : {i - 1, i + 1}) {
            MUKeyValue *pOther = i >= 0 ? lsKeys.value(j) : nullptr;
            if (!pOther || !m_pLane->isKeySelected(pOther))
                continue;
            if (MUKeyframeSegment *pSegment =
                    pKeyframe->getKeyframeSegment((getTime() + m_pLane->keyTime(pOther)) / 2))
                m_pLane->selectedSegments().append(pSegment);
        }
        if (!pElement->isSelected())
            pScene->createElemSelectionAct(pElement, true, pCommand);
    } else {
        setSelected(false);
        if (pRow->isSelected())
            pRow->setSelected(false);
        QList<MUKeyframeSegment *> &lsSegments = m_pLane->selectedSegments();
        // Runs backwards because removeAt shifts the entries after the removed one.
        for (int k = lsSegments.size() - 1; k >= 0; --k) {
            if (lsSegments.at(k)->getStartKeyValue() == m_pKeyValue || lsSegments.at(k)->getEndKeyValue() == m_pKeyValue)
                lsSegments.removeAt(k);
        }
    }
    // Has to follow every key change above: the lane counts as selected while at least one of its
    // keys is.
    m_pLane->setSelected(m_pLane->isSelectedChildItem());
    if (pScene->getView())
        pScene->getView()->stopCanvasTextEdit();
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    update();
}

void MUKeyValueGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        setCursor(Qt::PointingHandCursor);
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    // Goes on only for a plain left click on a selected key without a drag. A Ctrl press has
    // already toggled the key, and a drag must keep the selection it moved.
    if (!pScene || pEvent->button() != Qt::LeftButton || pEvent->modifiers() == Qt::ControlModifier || !isSelected() ||
        pScene->isMoved())
        return;
    MUElementGraphicsItem *pRow = m_pLane->getParent();
    if (pRow->isSelected())
        pRow->setSelected(false);
    // Clears all keys of the row first, then selects this one again, leaving it the only one.
    pRow->deselectAllKeyframeItems();
    setSelected(true);
    m_pLane->setSelected(true);
    MUCommand *pCommand = pScene->createSelectionCommand();
    pScene->deselectOtherElements(pRow->getElement(), pCommand);
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
}
