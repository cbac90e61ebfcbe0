/*
 * Builds the timeline's rows and pinned panes from the model, lays them out, paints what lies
 * behind and over them, and turns edits into commands. A reload drops the old items and makes new
 * ones without placing them, so a layout through refresh() or updateItemPos() has to follow.
 * Layout stacks the visible rows, then has the lanes make items for the keys near the visible
 * area. Layout, painting, filtering and locking share one row list, held with the bottom row
 * first. Edits take a separate path: actions gather in a pending batch, which is handed to a
 * command when submitted or when the undo mode changes.
 */
#include "timeline/mutimelineviewgraphicsscene.h"

#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "core/actionmanager.h"
#include "events/mueditingplaybackwidget.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/elements/muelement.h"
#include "ui/mueditor.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelinewindow.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelinelanes.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinetriggerpanel.h"
#include "model/animation/muplayback.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelineview.h"
#include "ui/iuiutils.h"
#include "ui/muretireditems.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include <memory>

namespace {

// Elements of these three types may get a playback pane, and the "only animated" filter keeps
// their rows even when they have no lanes.
bool hasPlayback(MUElement *pElement)
{
    const MU::ElementType eType = pElement->getType();
    return eType == MU::ElementAudio || eType == MU::ElementVideo || eType == MU::ElementSymbol;
}

// Whether every ancestor of the element up to the scene shows its children.
bool ancestorsExpanded(MUElement *pElement)
{
    // The walk starts at the parent, so the element's own flag plays no part: a collapsed element
    // still shows its own row, and only the rows below it go. An element without a parent counts
    // as shown.
    for (MUElement *p = pElement->getParent(); p; p = p->getParent()) {
        if (!p->isExpandedTimeline())
            return false;
    }
    return true;
}

} // namespace

MUTimelineViewGraphicsScene::MUTimelineViewGraphicsScene(MUTimelineView *pView) : QGraphicsScene(pView), m_pView(pView)
{
    // Lanes stand on the dark ground between the rows.
    setBackgroundBrush(QColor(0x2F, 0x2F, 0x2F));
    // The host's activations give it its editor.
    m_pPlaybackEditor = new MUEditingPlaybackWidget(nullptr, pView);
}

MUTimelineViewGraphicsScene::~MUTimelineViewGraphicsScene()
{
    // The items go here, while the object is still a full timeline scene. Left to the base
    // destructor, they would be destroyed after this class's members are gone.
    clear();
    // Actions still in the batch belong to no command yet, so they are freed here.
    qDeleteAll(m_lsPendingActions);
}

MUEditor *MUTimelineViewGraphicsScene::getEditor() const
{
    return m_pView ? m_pView->getEditor() : nullptr;
}

MUTimeline *MUTimelineViewGraphicsScene::getTimeline() const
{
    return m_pView ? m_pView->getCurrentTimeline() : nullptr;
}

void MUTimelineViewGraphicsScene::clearAllElementItems()
{
    // Rows and lanes own nothing in the scene's eyes: every item is top-level.
    // A reload runs at a command's end, and the command may come from a
    // handler of an item that goes with it (a key value pressed, a label
    // named). Retired, they find no timeline scene and do nothing more.
    if (m_pLabelPane)
        m_pLabelPane->retire();
    retireItemsLater(MUTimelineLanes::unsortedItems(this));
    // The list and the hash hold bare pointers, so they are emptied together with the items. The
    // pane pointers become null for the same reason; updateTopItemPos() returns early while they
    // are.
    m_lsElementItems.clear();
    m_hashElementItems.clear();
    m_pLabelPane = nullptr;
    m_pTriggerPane = nullptr;
}

void MUTimelineViewGraphicsScene::openPlaybackEditor(MUPlaybackAnimation *pAnimation, MUEventListener *pAction,
                                                     const QPoint &anchor, const QSize &anchorSize)
{
    // All three pointers are needed; with one missing, an editor that is already open stays as it
    // is.
    if (!m_pPlaybackEditor || !pAnimation || !pAction)
        return;
    // Hiding first commits what the editor held before.
    m_pPlaybackEditor->hide();
    if (MUEditor *pEditor = getEditor())
        m_pPlaybackEditor->setEditor(pEditor);
    m_pPlaybackEditor->setEventListener(pAction);
    m_pPlaybackEditor->setAnimation(pAnimation);
    m_pPlaybackEditor->updateVisibility();
    m_pPlaybackEditor->show();
    // Sized before it is placed, so that the position is worked out for the size the popup will
    // have.
    m_pPlaybackEditor->adjustSize();
    IUtils::popupPosition(m_pPlaybackEditor, anchor, anchorSize);
}

void MUTimelineViewGraphicsScene::releasePlaybackEditor(MUEventListener *pAction)
{
    // With an action given, an editor that holds a different one is left open; null closes it
    // whatever it holds.
    if (!m_pPlaybackEditor || (pAction && m_pPlaybackEditor->getEventListener() != pAction))
        return;
    // Cleared before hiding, so that hiding commits nothing.
    m_pPlaybackEditor->setEventListener(nullptr);
    m_pPlaybackEditor->setAnimation(nullptr);
    m_pPlaybackEditor->hide();
}

void MUTimelineViewGraphicsScene::reload()
{
    // The editor lets go of its action before the rows are replaced, and it does so without
    // committing, so a rebuild started by a command does not set off another edit.
    releasePlaybackEditor(nullptr);
    // The list's editors point at items about to go.
    MUTimelineWindow *pWindow = m_pView ? m_pView->getTimelineWindow() : nullptr;
    if (MUTimelineScenePanel *pList = pWindow ? pWindow->getTimelineScenePanel() : nullptr)
        pList->forgetItems();
    clearAllElementItems();
    // Both panes are made before the checks below, so they exist even when there is no scene or
    // timeline to show; they are then simply empty.
    m_pLabelPane = new MUTimelineLabelPanel(this);
    addItem(m_pLabelPane);
    m_pTriggerPane = new MUTimelineTriggerPanel(this);
    addItem(m_pTriggerPane);
    MUScene *pScene = m_pView ? m_pView->getCurrentScene() : nullptr;
    if (!m_pView || !m_pView->getDocument() || !pScene || !getTimeline())
        return;
    MUTimeline *pTimeline = getTimeline();
    const QMap<QString, int> mapLabels = pTimeline->getMapLabel2TS();
    for (auto it = mapLabels.cbegin(); it != mapLabels.cend(); ++it)
        m_pLabelPane->createLabelItem(it.key(), it.value());
    for (MUEventListenerList *pTrigger : pTimeline->getTriggers())
        m_pTriggerPane->createTriggerItem(pTrigger);
    const bool bSceneExpanded = pScene->isExpandedTimeline();
    // Rows are appended children first, and the scene's row comes last. updateItemPos() walks the
    // list backwards, so the screen shows the reverse. For scene children A (with child A1) and B,
    // the list is A1, A, B, scene, and from top to bottom the view shows scene, B, A, A1.
    for (MUElement *pChild : pScene->getChildren()) {
        createChildElementItem(pChild, bSceneExpanded && pChild->isExpandedTimeline());
        createElementItem(pChild, bSceneExpanded);
    }
    // The scene's row has no ancestor that could hide it, so it starts out visible.
    createElementItem(pScene, true);
}

void MUTimelineViewGraphicsScene::createChildElementItem(MUElement *pElement, bool bVisible)
{
    // bVisible already includes the state of every ancestor, so one collapsed element hides all
    // rows beneath it, however deep. Rows are still created for hidden elements; expanding later
    // only has to show them.
    for (MUElement *pChild : pElement->getChildren()) {
        createChildElementItem(pChild, bVisible && pChild->isExpandedTimeline());
        createElementItem(pChild, bVisible);
    }
}

void MUTimelineViewGraphicsScene::createElementItem(MUElement *pElement, bool bVisible)
{
    auto *pRow = new MUElementGraphicsItem(pElement);
    pRow->setVisible(bVisible);
    addItem(pRow);
    m_lsElementItems.append(pRow);
    // If an element is given a second row, lookups keep returning the first, while the list holds
    // both.
    if (!m_hashElementItems.contains(pElement))
        m_hashElementItems.insert(pElement, pRow);
    MUTimeline *pTimeline = getTimeline();
    // The animation is looked up for the timeline's current layout. An element without one keeps a
    // bare row, with no playback pane and no lanes.
    MUAnimation *pAnimation = pTimeline ? pTimeline->getAnimation(pElement, pTimeline->getLayoutID()) : nullptr;
    if (!pAnimation)
        return;
    if (hasPlayback(pElement)) {
        if (auto *pPlayback = qobject_cast<MUPlaybackAnimation *>(pAnimation))
            pRow->createPlaybackPane(pPlayback);
    }
    for (int i = 0; i < pAnimation->animationCount(); ++i) {
        // Entries of the animation that are not keyframes are passed over, so the number of lanes
        // can be smaller than animationCount().
        if (auto *pKeyframe = qobject_cast<MUKeyframe *>(pAnimation->animationAt(i)))
            pRow->createKeyframeItem(pKeyframe);
    }
}

bool MUTimelineViewGraphicsScene::isFilteredOut(MUElementGraphicsItem *pRow) const
{
    // With the filter off no row is filtered out. With it on, a row stays if its element can have
    // playback or if it has at least one lane.
    return isOnlyShowAnimElements() && !hasPlayback(pRow->getElement()) && pRow->getKeyframeItems().isEmpty();
}

// Stacks the visible rows from scene y 36 downwards, each 20 high, with 20 more for an expanded
// playback pane and for each expanded lane. An expanded first row with a pane and two lanes sits
// at 36, its pane at 56 and its lanes at 76 and 96, and the next row starts at 116. Collapsed, the
// same row would put the next one at 56.
void MUTimelineViewGraphicsScene::updateItemPos()
{
    updateTopItemPos();
    const double dPps = pixelsPerSecond();
    int y = 36;
    for (int i = m_lsElementItems.size() - 1; i >= 0; --i) {
        MUElementGraphicsItem *pRow = m_lsElementItems.at(i);
        // Hidden rows take up no height. A row hidden by the filter below is also skipped from
        // then on, until other code makes it visible again.
        if (!pRow->isVisible())
            continue;
        if (isFilteredOut(pRow)) {
            pRow->setPos(0, 0);
            // The qualified name picks the base class's setVisible(), which changes the item's
            // visibility and nothing else.
            pRow->QGraphicsItem::setVisible(false);
            continue;
        }
        pRow->setY(y);
        int nNext = y + 20;
        const bool bExpanded = pRow->getElement()->isExpandedKeyframe();
        if (MUTimelinePlaybackPanel *pPlayback = pRow->getPlaybackPane()) {
            if (bExpanded) {
                pPlayback->setPos(6, y + 20);
                pPlayback->setVisible(true);
                pPlayback->updatePlaybackItemPos();
                nNext = y + 40;
            } else {
                pPlayback->setPos(0, 0);
                pPlayback->setVisible(false);
            }
            pPlayback->syncExtent();
        }
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            if (bExpanded) {
                // Keys stand five units below the top of their lane. Their positions are set
                // before the lane asks for its leftmost key.
                pLane->placeKeys(nNext + 5, dPps);
                const std::optional<double> dMin = pLane->minKeyX();
                // The lane begins at its first key, shifted by the 6 unit margin that painting
                // uses too: a first key at 100 puts the lane at 106, and a lane without keys
                // starts at 6.
                pLane->setPos(dMin ? *dMin + 6 : 6, nNext);
                pLane->QGraphicsItem::setVisible(true);
                nNext += 20;
            } else {
                pLane->placeKeys(0, dPps);
                pLane->setPos(0, 0);
                pLane->QGraphicsItem::setVisible(false);
            }
        }
        // The row's extent and x are settled after its pane and lanes, once their keys have been
        // placed.
        pRow->syncExtent();
        const std::optional<double> dMin = pRow->minKeyX();
        pRow->setX(dMin ? *dMin + 6 : 6);
        pRow->QGraphicsItem::setVisible(true);
        y = nNext;
    }
    // Comes last, because which keys are near the visible area depends on the positions just set.
    updateShownKeys();
}

QRectF MUTimelineViewGraphicsScene::shownRect() const
{
    // Half a view each side: a short scroll finds its keys made.
    QRectF rcShown;
    if (m_pView) {
        const QRect rcViewport = m_pView->viewport()->rect();
        rcShown = m_pView->mapToScene(rcViewport).boundingRect();
        // A visible area of 800 by 400 starting at (0, 0) grows to run from (-400, -200) to (1200,
        // 600). Without a view the rectangle stays empty.
        rcShown.adjust(-rcShown.width() / 2, -rcShown.height() / 2, rcShown.width() / 2, rcShown.height() / 2);
    }
    return rcShown;
}

void MUTimelineViewGraphicsScene::updateShownKeys()
{
    const QRectF rcShown = shownRect();
    const double dPps = pixelsPerSecond();
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems())
            pLane->updateShownItems(rcShown, dPps);
    }
}

void MUTimelineViewGraphicsScene::updateShownKeys(const QList<MUKeyframeGraphicsItem *> &lsLanes)
{
    // The area and the scale are worked out once for all lanes given, which keeps a drag step
    // cheap.
    const QRectF rcShown = shownRect();
    const double dPps = pixelsPerSecond();
    for (MUKeyframeGraphicsItem *pLane : lsLanes)
        pLane->updateShownItems(rcShown, dPps);
}

void MUTimelineViewGraphicsScene::updateTopItemPos()
{
    if (!m_pView || !m_pLabelPane || !m_pTriggerPane)
        return;
    // Pinned to the top of the visible area, whatever the vertical scroll.
    m_pLabelPane->syncExtent();
    m_pTriggerPane->syncExtent();
    // Each pane and its items go above every item. The scene's top z is
    // looked up once (over all its items, sorted: costly at 1,000 rows);
    // every z set below lies above it, so the top after each is known.
    qreal zTop = MUTimelineLanes::topZValue(this);
    // Mapping the viewport's top edge into the scene gives the y that keeps the pane in place
    // while the rows scroll under it.
    m_pLabelPane->setY(m_pView->mapToScene(0, 0).y());
    m_pLabelPane->setZValue(zTop + 1);
    // The call returns the highest z it gave out, and the trigger pane starts above that. With a
    // top z of 5 the label pane gets 6; if its items reach 8, the trigger pane gets 9.
    zTop = m_pLabelPane->updateLabelItemPos(m_pLabelPane->zValue());
    m_pTriggerPane->setY(m_pView->mapToScene(0, 18).y());
    m_pTriggerPane->setZValue(zTop + 1);
    m_pTriggerPane->updateTriggerItemPos(m_pTriggerPane->zValue());
}

void MUTimelineViewGraphicsScene::refresh()
{
    // Layout goes first, so that the scene rectangle is worked out from the new positions.
    updateItemPos();
    if (m_pView) {
        m_pView->refreshSceneRect();
        m_pView->viewport()->update();
    }
    resetSnapping();
}

QRectF MUTimelineViewGraphicsScene::itemsBounds() const
{
    // A union does not depend on the order of its rectangles.
    QRectF r;
    for (QGraphicsItem *pItem : MUTimelineLanes::unsortedItems(this))
        r |= pItem->sceneBoundingRect();
    // Keys without an item count where their diamonds stand.
    for (MUElementGraphicsItem *pRow : m_lsElementItems) {
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems())
            r |= pLane->keysBounds();
    }
    return r;
}

void MUTimelineViewGraphicsScene::resetSnapping()
{
    m_bSnapped = false;
    m_lsGuides.clear();
    // The repaint removes guides that are still on screen from the last paint.
    update();
}

bool MUTimelineViewGraphicsScene::isOnlyShowAnimElements() const
{
    MUTimeline *pTimeline = getTimeline();
    return pTimeline && pTimeline->isOnlyShowAnimElements();
}

void MUTimelineViewGraphicsScene::onlyShowAnimElements(bool bOnly)
{
    MUTimeline *pTimeline = getTimeline();
    if (!pTimeline || pTimeline->isOnlyShowAnimElements() == bOnly)
        return;
    // The timeline's flag changes before the loop, since isFilteredOut() reads it back from there.
    pTimeline->onlyShowAnimElements(bOnly);
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        // Expanding every element means no row is hidden by a collapsed ancestor, so the filter
        // alone decides what shows. This happens when the filter is switched off as well as on.
        pRow->getElement()->setExpandedTimeline(true);
        pRow->getElement()->setExpandedKeyframe(true);
        if (isFilteredOut(pRow)) {
            pRow->setPos(0, 0);
            pRow->QGraphicsItem::setVisible(false);
        } else {
            pRow->QGraphicsItem::setVisible(true);
        }
    }
    refresh();
}

// Works as a toggle over the scene's row and its direct children. If any of them has its children
// or its keyframes collapsed, all are expanded; only when all are fully expanded does the call
// collapse them.
void MUTimelineViewGraphicsScene::expandAllTopLevelItems()
{
    QList<MUElementGraphicsItem *> lsTop;
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        MUElement *pElement = pRow->getElement();
        if (pElement->getType() == MU::ElementScene ||
            (pElement->getParent() && pElement->getParent()->getType() == MU::ElementScene))
            lsTop << pRow;
    }
    bool bExpand = false;
    for (MUElementGraphicsItem *pRow : qAsConst(lsTop)) {
        if (!pRow->getElement()->isExpandedTimeline() || !pRow->getElement()->isExpandedKeyframe())
            bExpand = true;
    }
    for (MUElementGraphicsItem *pRow : qAsConst(lsTop)) {
        // When collapsing, the scene's row is left out here, because closing it would hide every
        // other row. Its keyframes still collapse in the loop below.
        if (bExpand || pRow->getElement()->getType() != MU::ElementScene)
            pRow->expand(bExpand);
    }
    for (MUElementGraphicsItem *pRow : qAsConst(lsTop))
        pRow->expandKeyframeItem(bExpand);
}

void MUTimelineViewGraphicsScene::lockElementItem(MUElement *pElement, bool bLock)
{
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        if (pRow->getElement() != pElement)
            continue;
        pRow->setEnabled(!bLock);
        pRow->setCursor(bLock ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // Items here are top-level, not children of the row, so disabling the row does not reach
        // them and the lock has to be passed on.
        pRow->lockItems(bLock);
    }
}

// Brings one row in line with the filter and its ancestors' state. Rows of child elements are not
// touched and nothing is laid out, so a layout must follow to close the gap or give the row its
// place.
void MUTimelineViewGraphicsScene::updateElementItemVisible(MUElement *pElement)
{
    MUElementGraphicsItem *pRow = getElementItem(pElement);
    if (!pRow)
        return;
    if (!isFilteredOut(pRow) && ancestorsExpanded(pElement)) {
        if (!pRow->isVisible())
            pRow->QGraphicsItem::setVisible(true);
    } else if (pRow->isVisible()) {
        pRow->setPos(0, 0);
        pRow->QGraphicsItem::setVisible(false);
    }
}

// Sends an icon click to the row, the lane or the whole scene, depending on the icon type. An item
// of the wrong kind fails its cast and the click does nothing.
void MUTimelineViewGraphicsScene::onClickScenePanel(int nType, QGraphicsItem *pItem)
{
    switch (nType) {
    case 0:
        expandAllTopLevelItems();
        break;
    case 1:
    case 5:
    case 8:
    case 10:
    case 12:
        if (auto *pRow = dynamic_cast<MUElementGraphicsItem *>(pItem)) {
            pRow->onClickScenePanel(nType);
            // For this type the events open after the row has done its own handling of the click.
            if (nType == 5)
                openRowEventActions(pRow->getElement());
        }
        break;
    case 2:
        if (m_pLabelPane)
            m_pLabelPane->prepareAddLabel();
        break;
    case 3:
        openTimelineActions();
        break;
    case 4:
        insertTrigger();
        break;
    case 6:
        if (auto *pLane = dynamic_cast<MUKeyframeGraphicsItem *>(pItem))
            pLane->submitCmdAddKeyValue();
        break;
    case 7:
        submitCmdVisibleAllElement();
        break;
    case 9:
        submitCmdLockAllElement();
        break;
    case 11:
        if (MUTimelineWindow *pWindow = m_pView ? m_pView->getTimelineWindow() : nullptr) {
            if (MUTimelineScenePanel *pList = pWindow->getTimelineScenePanel())
                pList->showPlaybackMenu(pItem);
        }
        break;
    default:
        // The playback menu of icon 11 belongs to the layer list.
        break;
    }
}

void MUTimelineViewGraphicsScene::triggerHostAction(const char *pszId)
{
    ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
    // Emits the signal directly instead of calling trigger(), so the connected slots run whether
    // or not the action is enabled, and a checkable action does not change its state. An unknown
    // id is ignored.
    if (pAction && pAction->getAction())
        emit pAction->getAction()->triggered(false);
}

void MUTimelineViewGraphicsScene::submitCmdVisibleAllElement()
{
    triggerHostAction("Edit.Hide ALL");
}

void MUTimelineViewGraphicsScene::submitCmdLockAllElement()
{
    triggerHostAction("Edit.Lock_All");
}

void MUTimelineViewGraphicsScene::pushPendingCmdAction(MUCommandAction *pAction, bool bUndoable)
{
    // A batch is either undoable or not, never mixed. When the mode changes, the waiting actions
    // are submitted first under an empty name, so they also take effect before the new one.
    if (!m_lsPendingActions.isEmpty() && bUndoable != m_bPendingUndoable)
        submitPendingCmdActions(QString(), false);
    m_lsPendingActions.append(pAction);
    m_bPendingUndoable = bUndoable;
}

// Turns the batch into one command. An undoable batch goes to the document, or runs at once
// outside the history if it continues a merged run; a batch that is not undoable runs outside the
// history straight away. The batch is empty afterwards in every case.
void MUTimelineViewGraphicsScene::submitPendingCmdActions(const QString &strName, bool bMerge)
{
    MUDocument *pDocument = m_pView ? m_pView->getDocument() : nullptr;
    if (!m_lsPendingActions.isEmpty() && pDocument) {
        QList<MUCommandAction *> lsActions = m_lsPendingActions;
        // The command takes over the actions through the copy. Emptying the member keeps the reset
        // at the end from deleting them a second time.
        m_lsPendingActions.clear();
        if (m_bPendingUndoable) {
            auto *pCommand = new MUCommand(pDocument, strName, this, nullptr);
            pCommand->setActions(lsActions);
            // A follow-up runs at once only when nothing waits in the queue:
            // otherwise the first command of the run would run after it and
            // overwrite its value.
            const bool bRunNow = bMerge && m_bLastSubmitMerged &&
                                 MUTextCommandValidator::getInstance()->pendingCount() == 0;
            if (bRunNow) {
                MUCommand::runOutsideHistory(pCommand);
            } else {
                pDocument->submitCommand(pCommand, false);
                // Opens or ends a run. Of three merged submits in a row with nothing queued, the
                // first goes to the document and the next two run at once. resetSubmit(), or a
                // submit without bMerge, makes the following one go to the document again.
                m_bLastSubmitMerged = bMerge;
            }
        } else {
            MUCommand command(pDocument, QString(), this, nullptr);
            command.setActions(lsActions);
            MUCommand::runOutsideHistory(command);
        }
    }
    // After a submit this only resets the undo mode. Without a document the actions are still in
    // the list, and they are deleted here.
    resetPendingCmdActions();
}

void MUTimelineViewGraphicsScene::resetPendingCmdActions()
{
    qDeleteAll(m_lsPendingActions);
    m_lsPendingActions.clear();
    m_bPendingUndoable = false;
}

MUElementGraphicsItem *MUTimelineViewGraphicsScene::getElementItem(MUElement *pElement) const
{
    // The element serves only as a key and is not dereferenced, so null or an element without a
    // row gives null.
    return m_hashElementItems.value(pElement, nullptr);
}

MUKeyframeGraphicsItem *MUTimelineViewGraphicsScene::getKeyframeItem(MUKeyframe *pKeyframe, MUElement *pElement) const
{
    MUElementGraphicsItem *pRow = getElementItem(pElement);
    return pRow ? pRow->getKeyframeItem(pKeyframe) : nullptr;
}

void MUTimelineViewGraphicsScene::showGrid(bool bShow)
{
    MUTimeline *pTimeline = getTimeline();
    if (!pTimeline || pTimeline->isShowGrid() == bShow)
        return;
    pTimeline->showGrid(bShow);
    // The grid is part of the background, so a repaint is enough and no layout is needed.
    update();
}

void MUTimelineViewGraphicsScene::setGridSize(QAction *pAction)
{
    MUTimeline *pTimeline = getTimeline();
    if (!pTimeline || !pAction)
        return;
    // The size travels in the action's data. Data that does not convert to a number gives 0, and
    // drawBackground() then paints no grid.
    pTimeline->setGridSize(pAction->data().toInt());
    update();
}

bool MUTimelineViewGraphicsScene::isShowGrid() const
{
    MUTimeline *pTimeline = getTimeline();
    return pTimeline && pTimeline->isShowGrid();
}

QMenu *MUTimelineViewGraphicsScene::createItemMenu()
{
    // Host action ids in menu order; a null entry stands for a separator. Ids the host does not
    // know are left out.
    static const char *const kIds[] = {"Timeline.Easing",
                                       nullptr,
                                       "Edit.Cut",
                                       "Edit.Copy",
                                       "Edit.Paste",
                                       "Edit.Delete",
                                       nullptr,
                                       "Timeline.Create_Transition",
                                       "Timeline.Remove_Transition",
                                       "Timeline.Invert_Animation_Segment"};
    // Adding an existing action to a menu does not give the menu ownership, so deleting the menu
    // leaves the host's actions alive.
    auto *pMenu = new QMenu;
    for (const char *pszId : kIds) {
        if (!pszId) {
            pMenu->addSeparator();
            continue;
        }
        ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
        if (pAction && pAction->getAction())
            pMenu->addAction(pAction->getAction());
    }
    return pMenu;
}

void MUTimelineViewGraphicsScene::execItemMenu(const QPoint &screenPos)
{
    std::unique_ptr<QMenu> pMenu(createItemMenu());
    // Blocks in a nested event loop until the menu closes, and the menu is deleted after that.
    // Items may be rebuilt in the meantime, so callers should not count on theirs still being
    // there.
    pMenu->exec(screenPos);
}

void MUTimelineViewGraphicsScene::drawBackground(QPainter *pPainter, const QRectF &rect)
{
    QGraphicsScene::drawBackground(pPainter, rect);
    if (!m_pView)
        return;
    const QPoint ptOrigin = m_pView->getViewStart();
    const int o = ptOrigin.x();
    const int oy = ptOrigin.y();
    // Subtracting the view start turns the view's size into scene ends for the lines: a width of
    // 800 and a start x of -200 give a right end of 1000.
    const int nRight = m_pView->width() - o;
    const int nBottom = m_pView->height() - oy;
    const QColor separator(0x2A, 0x2A, 0x2A);
    // Bands and lines wholly above or below the exposed area paint no
    // pixel of it: at 1,000 rows they were most of a repaint.
    const double dTop = rect.top() - 1;
    const double dBottom = rect.bottom() + 1;
    auto exposed = [dTop, dBottom](int nFrom, int nTo) { return nTo >= dTop && nFrom <= dBottom; };
    pPainter->setPen(separator);
    // The order matters for the separators. The list runs from the bottom row up, and a row's line
    // lies on the first pixel row of whatever is below it, so the lower fill has to be painted
    // first or it would cover the line.
    for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
        if (!pRow->isVisible())
            continue;
        MUElement *pElement = pRow->getElement();
        const int y = static_cast<int>(pRow->y());
        const int nLine = static_cast<int>(pRow->y() + 20);
        if (exposed(y, nLine)) {
            QColor fill(0x3F, 0x3F, 0x3F);
            // An unlocked selected element is highlighted if it has no selected elements inside
            // it. If it has some, its row lights up only when keyframes of its own are selected.
            if (!pElement->isLocked() && pElement->isSelected() &&
                (pElement->getSelectedElements(true).isEmpty() || pRow->hasSelectedKeyframes()))
                fill = QColor(0x67, 0x67, 0x67);
            // QRect built from two points includes both corners, so y to y + 19 is 20 pixels high.
            // A row at 36 fills 36 to 55 and its line is drawn at 56.
            pPainter->fillRect(QRect(QPoint(6, y), QPoint(nRight + 5, y + 19)), fill);
            pPainter->drawLine(6, nLine, nRight, nLine);
        }
        // Collapsed lanes are parked at y 0, so drawing their lines would put strokes at the top
        // of the scene.
        if (pElement->isExpandedKeyframe()) {
            for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
                const int ly = static_cast<int>(pLane->y() + 20);
                if (exposed(ly, ly))
                    pPainter->drawLine(6, ly, nRight, ly);
            }
        }
    }
    pPainter->drawLine(6, oy, 6, nBottom);

    MUTimeline *pTimeline = getTimeline();
    if (!pTimeline || !pTimeline->isShowGrid() || pTimeline->getGridSize() <= 0)
        return;
    pPainter->setPen(QColor(0x20, 0x1F, 0x1F));
    const double dPps = pTimeline->getPixelPerSec();
    // The grid size divides a second: at 50 pixels a second, size 4 gives a line every 12.5
    // pixels. Size 10 would give 5, which is raised to 10 so the lines do not run together.
    double dStep = dPps / pTimeline->getGridSize();
    if (dStep < 10)
        dStep = 10;
    const int nViewWidth = m_pView->width();
    // x counts in view coordinates and is turned back into scene coordinates for drawing. With a
    // start of -200 and a step of 12.5 it begins at -194, skips the negative values, and draws its
    // first line at x 6, which is scene x 206.
    for (double x = o + 6; x <= nViewWidth; x += dStep) {
        if (x < 0)
            continue;
        const int X = qRound(x - o);
        pPainter->drawLine(X, 0, X, nBottom);
    }
}

void MUTimelineViewGraphicsScene::drawForeground(QPainter *pPainter, const QRectF &)
{
    if (!m_pView)
        return;
    MUTimelineRulerPanel *pRuler = m_pView->getRuler();
    // Without a ruler the playhead stands at the left margin, as it does for pixel 0.
    const int x = pRuler ? pRuler->time2Pixel(m_pView->getCurrentTime()) : 0;
    const int nBottom = m_pView->height() + 36 - m_pView->getViewStart().y();
    pPainter->setPen(QColor(0xFF, 0x00, 0x00));
    pPainter->drawLine(x + 6, 0, x + 6, nBottom);
    MUTimeline *pTimeline = getTimeline();
    pPainter->setPen(QColor(0xFF, 0x80, 0x00));
    if (pTimeline && pTimeline->isShowSnapping()) {
        for (double g : qAsConst(m_lsGuides))
            pPainter->drawLine(static_cast<int>(g + 6), 0, static_cast<int>(g + 6), nBottom);
    }
    // Guides last for one paint: they are dropped here even when showing them is switched off, and
    // a drag step has to set them again to keep them on screen.
    m_bSnapped = false;
    m_lsGuides.clear();
    // One side different from zero is enough to go on, so a band just being pulled open counts;
    // the fill is translucent and leaves the items under it readable.
    if (m_rcRubberBand.width() != 0 || m_rcRubberBand.height() != 0)
        pPainter->fillRect(m_rcRubberBand, QColor(0, 102, 204, 70));
}
