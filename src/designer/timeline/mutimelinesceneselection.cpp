// Selection, dragging, rubber band and the item operations of the view
// updates: the editing half of the timeline scene.
#include "timeline/mutimelineviewgraphicsscene.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "events/mueditingplaybackwidget.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/document/mudocument.h"
#include "model/elements/muelement.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelinetriggerpanel.h"
#include <QGraphicsProxyWidget>
#include "timeline/mutimelineview.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

namespace {

// Turns mouse input on the timeline scene into selections and moved times, and applies the view
// updates that add, remove or move lanes and keys. A press settles the selection, a move either
// drags the selected items or stretches the rubber band, and a release completes the drag and
// submits the pending actions; canChangeGeoItems() makes that choice for both move and release.
// Selection lives twice, in the model's elements and in the rows, lanes and keys, and the methods
// here keep the two in step. During a drag the lanes hold the shown x and time of each key, while
// the distance is measured from the time stored in the key value.
bool isSceneElement(const MUElement *pElement)
{
    return pElement && pElement->getType() == MU::ElementScene;
}

// Limits the drag distance d so that no dragged key value passes 0 or,
// in an expanded row, a neighbour that is not dragged. ownPos and
// neighbourPos give a key's place in pixels.
template <class OwnPos, class NeighbourPos>
void clampDragDelta(const QList<MUElementGraphicsItem *> &lsRows, double &d, OwnPos ownPos,
                    NeighbourPos neighbourPos)
{
    // One distance serves all dragged keys, so their spacing is kept. Each key tests the value
    // left by the ones before it: keys at 30 and 80 dragged by -50 end with d = -30, set by the
    // first, and land on 0 and 50.
    for (MUElementGraphicsItem *pRow : lsRows) {
        const bool bRow = pRow->isSelected();
        const bool bExpanded = pRow->getElement()->isExpandedKeyframe();
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            const QList<MUKeyValue *> &lsKeys = pLane->keyValues();
            auto clamp = [&](int i) {
                MUKeyValue *pKey = lsKeys.at(i);
                const double p = ownPos(pLane, pKey);
                // Only expanded rows stop at neighbours; in a collapsed row a key is held back by
                // 0 alone.
                if (bExpanded) {
                    // A neighbour dragged along moves by the same distance and sets no limit. One
                    // that stays at 60 turns a drag of -70 for a key at 100 into -40, so the key
                    // can touch it but not pass it.
                    if (i > 0 && !pLane->isKeySelected(lsKeys.at(i - 1))) {
                        const double pp = neighbourPos(pLane, lsKeys.at(i - 1));
                        if (p + d < pp)
                            d = pp - p;
                    }
                    // The mirror case: a key at 100 dragged by 50 towards an unselected key at 130
                    // is cut to 30.
                    if (i < lsKeys.size() - 1 && !pLane->isKeySelected(lsKeys.at(i + 1))) {
                        const double pn = neighbourPos(pLane, lsKeys.at(i + 1));
                        if (p + d > pn)
                            d = pn - p;
                    }
                }
                // Tested last, so the limit at 0 holds whatever the neighbours allowed.
                if (p + d < 0)
                    d = -p;
            };
            // A selected row drags all its keys, another row only the selected ones. draggedKeys()
            // makes the same choice and has to stay in step, or keys would move without having
            // been limited.
            if (bRow) {
                for (int i = 0; i < lsKeys.size(); ++i)
                    clamp(i);
            } else {
                // The index goes straight into lsKeys.at(), so every selected key has to be one of
                // the lane's key values.
                for (MUKeyValue *pKey : pLane->selectedKeys())
                    clamp(pLane->keyIndex(pKey));
            }
        }
    }
}

// The element's row, with nothing in it selected, before one of its lanes
// comes or goes; null without a row or keyframe.
MUElementGraphicsItem *deselectedRowForLane(MUTimelineViewGraphicsScene *pScene, MUKeyframe *pKeyframe,
                                            MUElement *pElement)
{
    // Both conditions are tested before anything is deselected, so a call that finds no row leaves
    // the selection as it was.
    MUElementGraphicsItem *pRow = pScene->getElementItem(pElement);
    if (!pRow || !pKeyframe)
        return nullptr;
    if (pRow->isSelected())
        pRow->setSelected(false);
    pRow->deselectAllKeyframeItems();
    return pRow;
}

} // namespace

// ---- items of the view updates -------------------------------------------

MUKeyframeGraphicsItem *MUTimelineViewGraphicsScene::firstLaneOf(MUKeyframe *pKeyframe) const
{
    // The lane stands in the row of its animation's element; the scan of
    // every row is left for a keyframe found elsewhere, or nowhere (one of
    // another layout).
    MUAnimation *pAnimation = pKeyframe ? pKeyframe->getParent() : nullptr;
    if (MUElementGraphicsItem *pRow = pAnimation ? getElementItem(pAnimation->getElement()) : nullptr) {
        if (MUKeyframeGraphicsItem *pLane = pRow->getKeyframeItem(pKeyframe))
            return pLane;
    }
    // Rows are tried in list order and the first match wins. When none holds the keyframe the
    // result is null, which the callers take as nothing to do.
    for (MUElementGraphicsItem *pRow : m_lsElementItems) {
        if (MUKeyframeGraphicsItem *pLane = pRow->getKeyframeItem(pKeyframe))
            return pLane;
    }
    return nullptr;
}

void MUTimelineViewGraphicsScene::createKeyframeItem(MUKeyframe *pKeyframe, MUElement *pElement)
{
    // Without a row or a keyframe nothing happens: the helper returns null and no lane is made.
    if (MUElementGraphicsItem *pRow = deselectedRowForLane(this, pKeyframe, pElement))
        pRow->createKeyframeItem(pKeyframe);
}

void MUTimelineViewGraphicsScene::removeKeyframeItem(MUKeyframe *pKeyframe, MUElement *pElement)
{
    // The helper clears the row's selection while the lane still exists, so that none of it is
    // left pointing at the removed lane.
    if (MUElementGraphicsItem *pRow = deselectedRowForLane(this, pKeyframe, pElement))
        pRow->removeKeyframeItem(pKeyframe);
}

void MUTimelineViewGraphicsScene::moveKeyframeItem(MUKeyframe *pKeyframe)
{
    // Moves the key items of the whole lane and leaves the selection alone, unlike adding or
    // removing.
    if (MUKeyframeGraphicsItem *pLane = firstLaneOf(pKeyframe))
        pLane->moveAllChildKeyframeItems();
}

void MUTimelineViewGraphicsScene::createChildKeyframeItem(MUKeyframe *pKeyframe, MUKeyValue *pKeyValue)
{
    MUAnimation *pAnimation = pKeyframe ? pKeyframe->getParent() : nullptr;
    if (!pAnimation || !pKeyValue)
        return;
    // Looks only in the row of the animation's own element and does not fall back on the scan in
    // firstLaneOf.
    MUElementGraphicsItem *pRow = getElementItem(pAnimation->getElement());
    MUKeyframeGraphicsItem *pLane = pRow ? pRow->getKeyframeItem(pKeyframe) : nullptr;
    // A key value that already has its item is not added again, and the selection then stays as it
    // is.
    if (!pLane || pLane->getChildItem(pKeyValue))
        return;
    if (pRow->isSelected())
        pRow->setSelected(false);
    pRow->deselectAllKeyframeItems();
    pLane->keyAdded(pKeyValue);
}

void MUTimelineViewGraphicsScene::removeChildKeyframeItem(MUKeyframe *pKeyframe, MUKeyValue *pKeyValue)
{
    MUKeyframeGraphicsItem *pLane = firstLaneOf(pKeyframe);
    if (!pLane)
        return;
    // The row is taken from the lane found, not from the animation, so it is right even when the
    // scan of all rows found the lane. Its selection is cleared before the key's item goes.
    MUElementGraphicsItem *pRow = pLane->getParent();
    if (pRow->isSelected())
        pRow->setSelected(false);
    pRow->deselectAllKeyframeItems();
    pLane->removeChildKeyFrameItem(pKeyValue);
}

void MUTimelineViewGraphicsScene::moveChildKeyframeItem(MUKeyframe *pKeyframe, MUKeyValue *pKeyValue)
{
    if (MUKeyframeGraphicsItem *pLane = firstLaneOf(pKeyframe))
        pLane->moveChildKeyframeItem(pKeyValue);
}

void MUTimelineViewGraphicsScene::updateChildKeyframeItemTimes(MUKeyframe *pKeyframe, int nFirst, int nLast)
{
    // The range is handed on unchanged; a keyframe without a lane is skipped.
    if (MUKeyframeGraphicsItem *pLane = firstLaneOf(pKeyframe))
        pLane->updateChildKeyframeItemTimes(nFirst, nLast);
}

QList<MUKeyframeSegment *> MUTimelineViewGraphicsScene::getSelectedKeyframeSegments() const
{
    QList<MUKeyframeSegment *> ls;
    // Joins the rows' selected segments in the order of the rows.
    for (MUElementGraphicsItem *pRow : m_lsElementItems)
        ls << pRow->getSelectedKeyframeSegments();
    return ls;
}

// ---- selection -----------------------------------------------------------

MUCommand *MUTimelineViewGraphicsScene::createSelectionCommand() const
{
    // Without a view the command gets a null document. The caller fills it through
    // createElemSelectionAct and then passes it to runSelectionCommand.
    MUDocument *pDocument = m_pView ? m_pView->getDocument() : nullptr;
    return new MUCommand(pDocument, QStringLiteral("Change Selection"), nullptr, nullptr);
}

void MUTimelineViewGraphicsScene::runSelectionCommand(MUCommand *pCommand)
{
    if (!pCommand)
        return;
    // The model already holds the change; the run only tells the views.
    MUCommand::runOutsideHistory(pCommand);
}

void MUTimelineViewGraphicsScene::createElemSelectionAct(MUElement *pElement, bool bSelect, MUCommand *pCommand)
{
    // A locked element keeps its state, and so does one already in the wanted state, which spares
    // the command an empty action.
    if (!pElement || !pCommand || pElement->isLocked() || pElement->isSelected() == bSelect)
        return;
    MUElement *pParent = pElement->getParent();
    // Selecting a child first selects the groups above it, up to the scene or the first one
    // already selected. For a child in group B inside group A, the actions come out as A, B,
    // child.
    if (bSelect && pParent && !isSceneElement(pParent) && !pParent->isSelected())
        createElemSelectionAct(pParent, true, pCommand);
    // Only the group's row and lanes are cleared here; the element stays selected in the model and
    // no action is added.
    if (!bSelect && !pElement->getSelectedElements(true).isEmpty()) {
        // A group keeps its selection while a child is selected.
        deselectElementItem(pElement);
        return;
    }
    // The scene gets no selection action of its own. The test comes after the one above, so the
    // scene's row can still be cleared there.
    if (isSceneElement(pElement))
        return;
    pCommand->createActionForDeselectAllSceneButCurrent();
    auto *pAction = new MUCommandAction(MUCommandAction::SelectElement, pCommand->getDocument(), 2, true);
    // The model changes at once rather than when the command runs, because the checks on the next
    // elements, such as whether a parent or a child is selected, read it.
    pElement->setSelected(bSelect);
    // The parameters go in a fixed order: the element first, then its new state.
    pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(bSelect);
    pCommand->addAction(pAction);
}

void MUTimelineViewGraphicsScene::deselectOtherElements(MUElement *pKeep, MUCommand *pCommand)
{
    // Groups above a selected pKeep stay selected as well, since createElemSelectionAct does not
    // deselect a group that holds a selected child.
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        MUElement *pElement = pRow->getElement();
        if (pElement != pKeep && pElement->isSelected())
            createElemSelectionAct(pElement, false, pCommand);
    }
}

// Clears the row, its lanes and their keys but not the element's selection in the model. An
// element without a row is ignored.
void MUTimelineViewGraphicsScene::deselectElementItem(MUElement *pElement)
{
    MUElementGraphicsItem *pRow = getElementItem(pElement);
    if (!pRow)
        return;
    if (pRow->isSelected())
        pRow->setSelected(false);
    pRow->deselectAllKeyframeItems();
}

void MUTimelineViewGraphicsScene::deselectLabelAndTriggerItems()
{
    // Either pane may be absent, so each is tested by itself.
    if (m_pLabelPane)
        m_pLabelPane->deselectAllLabelItems();
    if (m_pTriggerPane)
        m_pTriggerPane->deselectAllTriggerItems();
}

void MUTimelineViewGraphicsScene::deselectAllItems()
{
    // Works on the items only. A caller that also wants the elements deselected has to do so
    // through a command, as mousePressEvent does just before it calls this.
    deselectLabelAndTriggerItems();
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        if (pRow->isSelected())
            pRow->setSelected(false);
        pRow->deselectAllKeyframeItems();
    }
}

bool MUTimelineViewGraphicsScene::rowContainsY(MUElementGraphicsItem *pRow, double y) const
{
    // Compares heights only, with both ends included, so a point right of the last key still
    // counts as in the row.
    auto within = [y](QGraphicsItem *pItem) {
        return y >= pItem->y() && y <= pItem->y() + pItem->boundingRect().height();
    };
    if (within(pRow))
        return true;
    // Visible lanes belong to their row, so a press on one counts as a press in it. The row's own
    // visibility is not tested; callers check it first.
    for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
        if (pLane->isVisible() && within(pLane))
            return true;
    }
    return false;
}

void MUTimelineViewGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *pEvent)
{
    m_dPressY = pEvent->scenePos().y();
    m_bMoved = false;
    // The items get the press first and may change their selection; all that follows builds on the
    // state they leave.
    QGraphicsScene::mousePressEvent(pEvent);
    // A press no item took clears the graphics scene's selection, and with
    // it that of the keys without an item.
    if (!pEvent->isAccepted() && !(pEvent->modifiers() & Qt::ControlModifier)) {
        for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
            for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems())
                pLane->forgetKeySelection();
        }
    }
    QGraphicsItem *pTop = itemAt(pEvent->scenePos(), QTransform());
    if (pTop) {
        // When the press has left every child of a selected element's row selected, the row itself
        // becomes selected, so a later drag treats it as a whole.
        for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
            if (pRow->getElement()->isSelected() && !pRow->isSelected() && pRow->isSelectedAllChildItems())
                pRow->setSelected(true);
        }
    } else {
        // On empty ground the buttons differ. A right press inside an already selected row keeps
        // the element selection; elsewhere it selects the rows at that height. Any other button
        // deselects them all.
        const bool bRight = pEvent->button() == Qt::RightButton;
        bool bInSelectedRow = false;
        if (bRight) {
            for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
                if (pRow->isVisible() && pRow->getElement()->isSelected() && rowContainsY(pRow, m_dPressY)) {
                    bInSelectedRow = true;
                    break;
                }
            }
        }
        if (!bInSelectedRow) {
            MUCommand *pCommand = createSelectionCommand();
            for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
                MUElement *pElement = pRow->getElement();
                // The scene's row is left out, as it gets no selection action.
                if (isSceneElement(pElement))
                    continue;
                const bool bHit = bRight && pRow->isVisible() && rowContainsY(pRow, m_dPressY);
                // For a left press bHit is false throughout, so only rows still selected need an
                // action. For a right press this both selects the rows hit and deselects the
                // others.
                if (bHit != pElement->isSelected())
                    createElemSelectionAct(pElement, bHit, pCommand);
            }
            // One command carries all the changes of the press, so the views are told once.
            runSelectionCommand(pCommand);
        }
        // Runs after every press on empty ground. A right press in a selected row thus keeps the
        // elements selected but clears their keys, lanes, labels and triggers.
        deselectAllItems();
    }
    update();
    // Any press in the scene pauses the document, whatever it hit.
    if (MUDocument *pDocument = m_pView ? m_pView->getDocument() : nullptr)
        pDocument->pause();
}

// ---- dragging ------------------------------------------------------------

int MUTimelineViewGraphicsScene::time2Pixel(int nMs) const
{
    MUTimelineRulerPanel *pRuler = m_pView ? m_pView->getRuler() : nullptr;
    // Without a ruler the scale is 50 pixels a second: 1500 ms gives pixel 75.
    return pRuler ? pRuler->time2Pixel(nMs) : qRound(50.0 * nMs / 1000.0);
}

double MUTimelineViewGraphicsScene::pixelsPerSecond() const
{
    MUTimelineRulerPanel *pRuler = m_pView ? m_pView->getRuler() : nullptr;
    return pRuler ? pRuler->getPixelPerSec() : 50.0;
}

int MUTimelineViewGraphicsScene::pixel2Time(int nPixels) const
{
    MUTimelineRulerPanel *pRuler = m_pView ? m_pView->getRuler() : nullptr;
    // The fallback undoes time2Pixel at the same scale, so one pixel is 20 ms and 75 gives 1500.
    // Places left of the start give 0.
    return pRuler ? pRuler->pixel2Time(nPixels) : std::max(qRound(nPixels / 50.0 * 1000.0), 0);
}

bool MUTimelineViewGraphicsScene::canChangeGeoItems() const
{
    // The first kind of selected item found answers for all. This result decides whether a move
    // drags or draws the rubber band, and whether a release completes a drag.
    if ((m_pLabelPane && m_pLabelPane->canChangGeoLabelItems()) ||
        (m_pTriggerPane && m_pTriggerPane->canChangGeoTriggerItems()))
        return true;
    for (MUElementGraphicsItem *pRow : m_lsElementItems) {
        // A selected row has to hold the focus as well; selection alone does not start a drag of
        // the row.
        if ((pRow->isSelected() && pRow->hasFocus()) || pRow->canChangeGeoKeyframeItems() ||
            pRow->canChangeGeoChildKeyframeItems() ||
            (pRow->getPlaybackPane() && pRow->getPlaybackPane()->canChangGeoPlaybackItems()))
            return true;
    }
    return false;
}

QList<MUTimelineViewGraphicsScene::Key> MUTimelineViewGraphicsScene::draggedKeys() const
{
    // The keys of one lane come out next to each other. placeLanesAndRows and the lane list in
    // mouseMoveEvent rely on that, as they compare a key's lane only with the one before.
    QList<Key> ls;
    for (MUElementGraphicsItem *pRow : m_lsElementItems) {
        const bool bRow = pRow->isSelected();
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            for (MUKeyValue *pKey : bRow ? pLane->keyValues() : pLane->selectedKeys())
                ls << Key{pLane, pKey};
        }
    }
    return ls;
}

// For a distance counted from the press, as mouseMoveEvent passes it. Measuring from the drawn
// place would count the drag twice: a key stored at 100 and already drawn at 130 belongs at 135
// for dx = 35, not at 165.
void MUTimelineViewGraphicsScene::calculateXChanged(double &dx) const
{
    // The key value's own place is its stored time; a neighbour that stays
    // is where it is drawn now.
    clampDragDelta(
        m_lsElementItems, dx, [this](MUKeyframeGraphicsItem *, MUKeyValue *pKey) { return double(time2Pixel(pKey->getTime())); },
        [this](MUKeyframeGraphicsItem *pLane, MUKeyValue *pKey) { return double(time2Pixel(pLane->keyTime(pKey))); });
}

// For a further step from where the keys are drawn now: own place and neighbour's place are both
// the shown x, unlike in calculateXChanged.
void MUTimelineViewGraphicsScene::calculateXChanged2(double &d) const
{
    auto x = [](MUKeyframeGraphicsItem *pLane, MUKeyValue *pKey) { return pLane->keyX(pKey); };
    clampDragDelta(m_lsElementItems, d, x, x);
}

void MUTimelineViewGraphicsScene::placeLaneAndRow(MUKeyframeGraphicsItem *pLane, bool bKeepWhenEmpty)
{
    const std::optional<double> dMin = pLane->minKeyX();
    // The lane stands 6 px right of its leftmost key: keys from 44 on put it at 50. With no key it
    // goes to 6, or stays put when bKeepWhenEmpty is set.
    if (dMin || !bKeepWhenEmpty)
        pLane->setX(dMin ? *dMin + 6 : 6);
    pLane->syncExtent();
    MUElementGraphicsItem *pRow = pLane->getParent();
    // The lane is placed and synced before its row, whose own place then follows from the leftmost
    // key of all its lanes.
    pRow->syncExtent();
    const std::optional<double> dRowMin = pRow->minKeyX();
    if (dRowMin || !bKeepWhenEmpty)
        pRow->setX(dRowMin ? *dRowMin + 6 : 6);
}

void MUTimelineViewGraphicsScene::placeLanesAndRows(const QList<Key> &lsKeys, bool bKeepWhenEmpty)
{
    // Each lane once: where its keys stand decides where it and its row go.
    MUKeyframeGraphicsItem *pLast = nullptr;
    for (const Key &key : lsKeys) {
        // Compares with the previous key's lane only, so keys not grouped by lane would have a
        // lane placed more than once.
        if (key.pLane == pLast)
            continue;
        pLast = key.pLane;
        placeLaneAndRow(key.pLane, bKeepWhenEmpty);
    }
}

void MUTimelineViewGraphicsScene::changeGeoItemsBySnap(double d, QGraphicsItem *, MUKeyValue *pSnappedKey)
{
    const QList<Key> lsKeys = draggedKeys();
    for (const Key &key : lsKeys) {
        // The snapped key is left where it is; the others are shifted by the same d and so keep
        // their distance to it.
        if (key.pKeyValue == pSnappedKey)
            continue;
        const double x = key.pLane->keyX(key.pKeyValue) + d;
        key.pLane->setKeyX(key.pKeyValue, x);
        // The time is read from the whole pixel, with the fraction cut off, while the x keeps it.
        key.pLane->setKeyTime(key.pKeyValue, pixel2Time(int(x)));
    }
    placeLanesAndRows(lsKeys, true);
}

void MUTimelineViewGraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *pEvent)
{
    QGraphicsScene::mouseMoveEvent(pEvent);
    if (!(pEvent->buttons() & Qt::LeftButton))
        return;
    m_bMoved = true;
    const QPointF ptPress = pEvent->buttonDownScenePos(Qt::LeftButton);
    // Measured from the press and not from the last move, so each step replaces the one before and
    // rounding does not build up.
    double dx = pEvent->scenePos().x() - ptPress.x();
    if (dx == 0)
        return;
    if (canChangeGeoItems()) {
        // The order matters. The keys limit dx first, then dragLaneItems may cut it further for
        // playback markers, and only then do the keys move. If the keys allow -40 and a marker
        // stands at pixel 25, everything moves by -25.
        calculateXChanged(dx);
        dragLaneItems(dx);
        const QList<Key> lsKeys = draggedKeys();
        for (const Key &key : lsKeys)
            key.pLane->dragKey(key.pKeyValue, dx);
        placeLanesAndRows(lsKeys, false);
        // Holding Ctrl alone turns snapping off; together with another modifier it does not, since
        // the whole set is compared.
        if (pEvent->modifiers() != Qt::ControlModifier) {
            for (const Key &key : lsKeys) {
                // Once m_bSnapped is set no other key is tried, so that a second snap does not
                // pull the group away from the first.
                if (m_bSnapped)
                    break;
                key.pLane->snapKey(key.pKeyValue);
            }
        }
        // A key dropped on the pixel of an unselected neighbour takes its
        // exact time, so that the drop merges the two.
        for (const Key &key : lsKeys) {
            MUKeyframeGraphicsItem *pLane = key.pLane;
            const QList<MUKeyValue *> &lsLane = pLane->keyValues();
            const int i = pLane->keyIndex(key.pKeyValue);
            const double x = pLane->keyX(key.pKeyValue);
            // A pixel covers several times, so equal places do not mean equal times. At 50 pixels
            // a second 1010 ms is drawn at pixel 51, which reads back as 1020 ms. Testing i > 0
            // also keeps out an index of -1.
            if (i > 0 && !pLane->isKeySelected(lsLane.at(i - 1)) && pLane->keyX(lsLane.at(i - 1)) == x)
                pLane->setKeyTime(key.pKeyValue, pLane->keyTime(lsLane.at(i - 1)));
            // The same for the following key; if both neighbours share the pixel, this one's time
            // stands.
            if (i >= 0 && i < lsLane.size() - 1 && !pLane->isKeySelected(lsLane.at(i + 1)) &&
                pLane->keyX(lsLane.at(i + 1)) == x)
                pLane->setKeyTime(key.pKeyValue, pLane->keyTime(lsLane.at(i + 1)));
        }
        // Keys dragged into view get their items.
        QList<MUKeyframeGraphicsItem *> lsLanes;
        // Collects each lane once, relying on draggedKeys() to give its keys in one run.
        for (const Key &key : lsKeys) {
            if (lsLanes.isEmpty() || lsLanes.last() != key.pLane)
                lsLanes << key.pLane;
        }
        updateShownKeys(lsLanes);
    } else if (!m_pPlaybackEditor || !m_pPlaybackEditor->isVisible()) {
        // The width or height is negative when the drag goes left or up; QRectF::intersects allows
        // for that, so the band needs no normalising. A visible playback editor suppresses the
        // band.
        m_rcRubberBand = QRectF(ptPress.x(), ptPress.y(), pEvent->scenePos().x() - ptPress.x(),
                                pEvent->scenePos().y() - ptPress.y());
        selectItemByRubberBand();
    }
    update();
}

void MUTimelineViewGraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent)
{
    QGraphicsScene::mouseReleaseEvent(pEvent);
    if (canChangeGeoItems()) {
        // Only the left button drags; another button let go meanwhile
        // commits nothing.
        if (pEvent->button() == Qt::LeftButton) {
            // Only whether it is zero and its sign matter here: the limited distance is already in
            // the items.
            const double d = pEvent->scenePos().x() - pEvent->buttonDownScenePos(Qt::LeftButton).x();
            if (d != 0) {
                completeLaneItems();
                for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
                    // A selected row completes its move as a whole, so its lanes are not visited
                    // again.
                    if (pRow->isSelected()) {
                        pRow->completeGeometryChange();
                        continue;
                    }
                    if (!pRow->getElement()->isSelected())
                        continue;
                    for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
                        // Held as a list of its own, so completing one move cannot change what the
                        // loop runs over.
                        const QList<MUKeyValue *> lsKeys = pLane->selectedKeys();
                        // The key in front goes first, so none is put past one still waiting. With
                        // keys at 1000 and 1200 moved by 300, starting with the first would set
                        // 1300 while the other still stands at 1200; moving left runs the other
                        // way.
                        for (int k = 0; k < lsKeys.size(); ++k)
                            pLane->completeKeyMove(lsKeys.at(d > 0 ? lsKeys.size() - 1 - k : k));
                    }
                }
            }
            // Repeats the check from the press, since the drag may have left all children of a row
            // selected.
            for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
                if (pRow->getElement()->isSelected() && !pRow->isSelected() && pRow->isSelectedAllChildItems())
                    pRow->setSelected(true);
            }
        }
    } else {
        m_rcRubberBand = QRectF();
    }
    // Comes after all moves are completed, so what they left pending is submitted under one name.
    submitPendingCmdActions(QCoreApplication::translate("MUTimelineViewGraphicsScene", "Move Timeline Items"), false);
    update();
}

void MUTimelineViewGraphicsScene::keyPressEvent(QKeyEvent *pEvent)
{
    // While the label editor is open, Escape cancels the edit and goes no further; otherwise the
    // key takes the usual path.
    if (pEvent->key() == Qt::Key_Escape && m_pLabelPane && m_pLabelPane->getGraphicsProxy() &&
        m_pLabelPane->getGraphicsProxy()->isVisible()) {
        m_pLabelPane->cancelEdit();
        return;
    }
    QGraphicsScene::keyPressEvent(pEvent);
}

void MUTimelineViewGraphicsScene::dragLaneItems(double &dx)
{
    QList<MULabelGraphicsItem *> lsLabels;
    QList<MUTriggerGraphicsItem *> lsTriggers;
    if (m_pLabelPane) {
        for (MULabelGraphicsItem *pItem : m_pLabelPane->getLabelItems())
            if (pItem->isSelected())
                lsLabels << pItem;
    }
    if (m_pTriggerPane) {
        for (MUTriggerGraphicsItem *pItem : m_pTriggerPane->getTriggerItems())
            if (pItem->isSelected())
                lsTriggers << pItem;
    }
    // The markers are looked up before anything moves, so the limit below is known to every item
    // of the drag.
    const QList<MUPlaybackGraphicsItem *> lsPlayback = draggedPlaybackItems();
    // A playback marker stops at time 0.
    for (MUPlaybackGraphicsItem *pItem : lsPlayback) {
        // Counts from the stored time, as dx does from the press. A marker at pixel 25 cuts a drag
        // of -40 to -25.
        const double x0 = time2Pixel(pItem->storedActionTime());
        if (x0 + dx < 0)
            dx = -x0;
    }
    // Nothing moves until the limits are done. As dx is a reference, the caller's keys then move
    // by the same distance as these items.
    for (MULabelGraphicsItem *pItem : qAsConst(lsLabels))
        pItem->doGeometryChange(dx);
    for (MUTriggerGraphicsItem *pItem : qAsConst(lsTriggers))
        pItem->doGeometryChange(dx);
    for (MUPlaybackGraphicsItem *pItem : lsPlayback)
        pItem->doGeometryChange(dx);
}

void MUTimelineViewGraphicsScene::completeLaneItems()
{
    // Covers the same items as dragLaneItems, so what was moved there is completed here.
    if (m_pLabelPane) {
        for (MULabelGraphicsItem *pItem : m_pLabelPane->getLabelItems())
            if (pItem->isSelected())
                pItem->completeGeometryChange();
    }
    if (m_pTriggerPane) {
        for (MUTriggerGraphicsItem *pItem : m_pTriggerPane->getTriggerItems())
            if (pItem->isSelected())
                pItem->completeGeometryChange();
    }
    for (MUPlaybackGraphicsItem *pItem : draggedPlaybackItems())
        pItem->completeGeometryChange();
}

// ---- rubber band ---------------------------------------------------------

void MUTimelineViewGraphicsScene::selectItemByRubberBand()
{
    const QRectF band = m_rcRubberBand;
    const int oy = m_pView ? m_pView->getViewStart().y() : 0;
    // One command collects the element changes of the whole pass and is run at the end.
    MUCommand *pCommand = createSelectionCommand();
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        // Hidden rows keep stale positions; they take no part.
        if (!pRow->isEnabled() || !pRow->isVisible())
            continue;
        MUElement *pElement = pRow->getElement();
        const bool bRowMeets = band.intersects(pRow->sceneBoundingRect());
        // Touching the row is not enough: one whose y plus the view's offset is 36 or less is not
        // hit, which keeps out rows scrolled up that far.
        const bool bHit = bRowMeets && pRow->y() + oy > 36;
        // A selected row that the band misses keeps its element selected as long as something
        // inside it is selected.
        if (bHit && !pElement->isSelected())
            createElemSelectionAct(pElement, true, pCommand);
        else if (!bHit && pElement->isSelected() && !pRow->isSelectedChildItem())
            createElemSelectionAct(pElement, false, pCommand);
        // A collapsed row shows no lanes to aim at, so its lanes follow the row as a whole, and
        // only when the row's state changes.
        if (!pElement->isExpandedKeyframe()) {
            if (pRow->isSelected() != bHit) {
                pRow->setSelected(bHit);
                if (bHit)
                    pRow->selectAllKeyframeItems();
                else
                    pRow->deselectAllKeyframeItems();
            }
            continue;
        }
        // Called for each key or segment the band misses. The element is let go only if the band
        // misses the row too and nothing in it is selected any more.
        auto leave = [&] {
            if (!bRowMeets && pElement->isSelected() && !pRow->isSelectedChildItem())
                createElemSelectionAct(pElement, false, pCommand);
        };
        // Lanes whose y plus the view's offset is below 36 are passed over and keep the selection
        // they had.
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            if (pLane->y() + oy < 36)
                continue;
            const QList<MUKeyValue *> &lsKeys = pLane->keyValues();
            // Where a key's diamond stands, as its item would.
            const double dKeyY = pLane->keyY() - 5;
            // Built from the lane's own numbers because a key out of view may have no item to ask.
            auto diamond = [pLane, dKeyY](MUKeyValue *pKey) { return QRectF(pLane->keyX(pKey), dKeyY, 10, 20); };
            // A single key has no segment, so it is tested by its own box; from two keys on, the
            // pairs below decide.
            if (lsKeys.size() == 1) {
                MUKeyValue *pKey = lsKeys.first();
                if (band.intersects(diamond(pKey))) {
                    pLane->setKeySelected(pKey, true);
                    if (!pElement->isSelected())
                        createElemSelectionAct(pElement, true, pCommand);
                } else {
                    pLane->setKeySelected(pKey, false);
                    leave();
                }
            }
            // A reference to the lane's own list, so the changes below take effect directly.
            QList<MUKeyframeSegment *> &lsSegments = pLane->selectedSegments();
            for (int i = 1; i < lsKeys.size(); ++i) {
                MUKeyValue *pA = lsKeys.at(i - 1);
                MUKeyValue *pB = lsKeys.at(i);
                // Reaches from the centre of one diamond to the centre of the next: with x at 40
                // and 100 the joined box is 40 to 110, trimmed to 45 to 105. It is also widened by
                // 3 px above and 5 below.
                const QRectF area = diamond(pA).united(diamond(pB)).adjusted(5, -3, -5, 5);
                // The middle time lies clear of both ends, where two segments meet: keys at 1000
                // and 2000 ask for 1500.
                MUKeyframeSegment *pSegment =
                    pLane->getKeyframe()->getKeyframeSegment((pLane->keyTime(pA) + pLane->keyTime(pB)) / 2);
                if (band.intersects(area)) {
                    pLane->setKeySelected(pB, true);
                    pLane->setKeySelected(pA, true);
                    // The band is tested again on every mouse move, so a segment already in the
                    // list must not be added twice.
                    if (pSegment && !lsSegments.contains(pSegment))
                        lsSegments.append(pSegment);
                    if (!pElement->isSelected())
                        createElemSelectionAct(pElement, true, pCommand);
                } else {
                    pLane->setKeySelected(pB, false);
                    // The earlier key may belong to the pair before, which was hit. With the band
                    // across keys 0 and 1 only, the pair 1 and 2 is missed, but key 0 is selected
                    // and so key 1 stays. A key cleared here as pB is selected again if the next
                    // pair is hit.
                    if (!(i >= 2 && pLane->isKeySelected(lsKeys.at(i - 2))))
                        pLane->setKeySelected(pA, false);
                    if (pSegment)
                        lsSegments.removeAll(pSegment);
                    leave();
                }
            }
            // One selected key is enough to select the lane, whereas the row below needs all its
            // children selected.
            pLane->setSelected(pLane->isSelectedChildItem());
        }
        pRow->setSelected(pRow->isSelectedAllChildItems());
    }
    // Run after every row has been settled, so the views and then the actions see the finished
    // selection.
    runSelectionCommand(pCommand);
    if (m_pView)
        m_pView->updateActions();
}
