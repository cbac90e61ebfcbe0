// The Scenes dock's edits: the scene clipboard, deleting, and moving a
// scene by dragging its thumbnail.
#include "panels/scenes/muscenethumbnailview.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/resources/muresource.h"
#include "panels/scenes/muscenethumbnailitem.h"

#include <QClipboard>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMimeData>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// A press must move farther than this before it drags.
constexpr int kDragDistance = 8;

} // namespace

// ---- clipboard ----

QList<QGraphicsItem *> MUSceneThumbnailView::sortAcscedingList(QList<QGraphicsItem *> lsItems) const
{
    // The scene's selectedItems() promises no particular order, so the panel index is the sort
    // key: scenes are copied, and later pasted, in the order the panel shows them, whatever order
    // they were selected in.
    const auto indexOf = [this](QGraphicsItem *pItem) {
        return getItemIndex(dynamic_cast<MUThumbnailGraphicsItem *>(pItem));
    };
    std::stable_sort(lsItems.begin(), lsItems.end(),
                     [&](QGraphicsItem *a, QGraphicsItem *b) { return indexOf(a) < indexOf(b); });
    return lsItems;
}

// Serializes the selected scenes in panel order and records the document they came from; onPaste
// needs both, the data and the document.
void MUSceneThumbnailView::onCopy()
{
    if (!m_pDocument || !m_pDocument->getCurrentSymbol())
        return;
    QJsonArray jaScenes;
    for (QGraphicsItem *pGraphicsItem : sortAcscedingList(scene()->selectedItems())) {
        auto *pItem = dynamic_cast<MUSceneThumbnailItem *>(pGraphicsItem);
        MUScene *pScene = pItem ? pItem->getScene() : nullptr;
        if (!pScene)
            continue;
        QJsonObject joScene;
        pScene->serialize(joScene);
        // The layout each scene is in travels with it, because onPaste hands it to
        // prepareLayoutProperty next to the target symbol's own layouts.
        const QPair<int, int> layout = pScene->getCurrentLayoutID();
        joScene.insert(QStringLiteral("currentBreakpoint"), QJsonArray{layout.first, layout.second});
        jaScenes.append(joScene);
    }
    if (QClipboard *pClipboard = QGuiApplication::clipboard())
        pClipboard->setMimeData(MUClipBoard::makeSceneData(jaScenes), QClipboard::Clipboard);
    MUClipBoard::getInstance()->setClipboardSourceDocument(m_pDocument);
    // Comes last, since canPaste() looks at both the clipboard data and the source document set
    // just above.
    m_pPasteAction->setEnabled(canPaste());
}

void MUSceneThumbnailView::onCut()
{
    // The copy must come first: onDelete submits the removal of these same selected scenes.
    onCopy();
    onDelete();
    viewport()->update();
}

bool MUSceneThumbnailView::canPaste()
{
    // Without the document the scenes came from, their resources cannot be
    // resolved: such data is not offered for pasting.
    QClipboard *pClipboard = QGuiApplication::clipboard();
    const QMimeData *pData = pClipboard ? pClipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return pData && pData->hasFormat(QString::fromLatin1(MUClipBoard::kSceneMimeType))
        && MUClipBoard::getInstance()->getClipboardSourceDocument();
}

// Works in two stages: it builds every scene from the clipboard data, then collects the changes in
// one command, which deselects the old scenes, adds and selects the new ones and brings their
// functions and resources along. The new scenes reach the scene manager only through that command.
void MUSceneThumbnailView::onPaste()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pSymbol->getSceneManager() || !canPaste())
        return;
    MUDocument *pSource = MUClipBoard::getInstance()->getClipboardSourceDocument();
    QJsonArray jaScenes;
    if (!MUClipBoard::readSceneData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard), jaScenes))
        return;
    MUSceneManager *pManager = pSymbol->getSceneManager();
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    const QPair<int, int> target = pBreakpoints ? pBreakpoints->getCurrentId(true) : qMakePair(0, 0);
    const QVector<QPair<int, int>> lsLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(false) : QVector<QPair<int, int>>();
    const bool bSameDocument = pSource == m_pDocument;

    QList<MUScene *> lsPasted;
    for (const QJsonValue &jvScene : qAsConst(jaScenes)) {
        const QJsonObject joScene = jvScene.toObject();
        auto *pScene = new MUScene();
        pScene->initDefault();
        // Defaults are set first, so that the stored values go over them. The resource manager is
        // the source document's, as the data was written there.
        pScene->parse(joScene, pSource->getResourceManager());
        const QJsonArray jaLayout = joScene.value(QStringLiteral("currentBreakpoint")).toArray();
        // Data without a "currentBreakpoint" entry gives (0, 0): at() beyond the end of a
        // QJsonArray yields an undefined value, and its toInt() is 0.
        pScene->prepareLayoutProperty(lsLayouts, bSameDocument,
                                      qMakePair(jaLayout.at(0).toInt(), jaLayout.at(1).toInt()));
        // Layout ids of another document do not carry over, so only the (0, 0) animations are kept
        // and every layout of this symbol gets clones of them. With two base animations and three
        // layouts, six clones are made.
        if (!bSameDocument && pScene->getTimelineManager()) {
            for (MUTimeline *pTimeline : pScene->getTimelineManager()->getTimelines()) {
                // The keys() list is a copy, so removing layouts inside the loop does not disturb
                // the iteration.
                for (const QPair<int, int> &layout : pTimeline->getAllLayoutAnimations().keys()) {
                    if (layout == qMakePair(0, 0))
                        continue;
                    // The removed animations are in the caller's hands and are deleted here.
                    qDeleteAll(pTimeline->removeLayoutAnimations(layout));
                }
                const QVector<MUAnimation *> vBase = pTimeline->getLayoutAnimations(qMakePair(0, 0));
                for (const QPair<int, int> &layout : lsLayouts) {
                    QVector<MUAnimation *> vClones;
                    for (MUAnimation *pAnimation : vBase)
                        vClones.append(pAnimation->clone(pTimeline, layout));
                    pTimeline->addLayoutAnimations(vClones, layout);
                }
            }
        }
        pScene->setCurrentLayoutID(target);
        lsPasted.append(pScene);
    }

    auto *pCommand = new MUCommand(m_pDocument, tr("Paste Scene"), nullptr, nullptr);
    MUScene *pCurrent = pManager->getCurrentScene();
    const int nIndex = pCurrent ? pManager->getCurrentSceneIndex() : pManager->getScenes().size();
    if (pCurrent) {
        // The element selection is cleared by a command of its own, on the stack and outside the
        // history, so it is no part of the "Paste Scene" command.
        MUCommand deselect(m_pDocument, QString(), nullptr, nullptr);
        deselect.createActionsForDeselectAll(pCurrent->getChildren(), nullptr);
        MUCommand::runOutsideHistory(deselect);
    }
    // Unlike the elements, the scenes selected so far are deselected within the paste command,
    // ahead of the actions that select the new ones.
    for (MUScene *pScene : pManager->getScenes()) {
        if (pScene->isSelected())
            pCommand->addAction(selectSceneAction(m_pDocument, pScene, false));
    }
    for (int k = 0; k < lsPasted.size(); ++k) {
        MUScene *pScene = lsPasted.at(k);
        // The parsed id is the copied scene's, which may still be in this very document; it is
        // cleared before the scene is added.
        pScene->setId(-1);
        auto *pAdd = new MUCommandAction(MUCommandAction::AddScene, m_pDocument, 3, false);
        pAdd->m_lsParams.append(new MUCmdParam(pScene, true));
        // Pasted scenes follow the current one in their copied order: with the current scene at
        // index 2, three of them get 3, 4 and 5.
        pAdd->m_lsParams.append(new MUCmdParam(nIndex + k + 1));
        pAdd->m_lsParams.append(new MUCmdParam(pManager, false));
        pCommand->addAction(pAdd);
        pCommand->addAction(selectSceneAction(m_pDocument, pScene, true));
    }
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    // Fills both lists for the pasted scenes. Their entries join the same command, so scenes,
    // functions and resources are submitted together.
    m_pDocument->prepareToAddScenes(lsPasted, pSource, lsResources, lsFunctions);
    for (MUFunction *pFunction : qAsConst(lsFunctions)) {
        auto *pAdd = new MUCommandAction(MUCommandAction::AddFunction, m_pDocument, 3, true);
        pAdd->m_lsParams.append(new MUCmdParam(pFunction, false));
        pAdd->m_lsParams.append(new MUCmdParam(m_pDocument->getFunctionManager(), false));
        pAdd->m_lsParams.append(new MUCmdParam(-1));
        pCommand->addAction(pAdd);
    }
    for (MUResource *pResource : qAsConst(lsResources))
        pCommand->createActionsForAddResource(pResource, false);
    m_pDocument->submitCommand(pCommand, false);
}

// Removes the selected scenes and selects a remaining neighbour, all in one command. An empty
// selection returns early, so no empty command is submitted.
void MUSceneThumbnailView::onDelete()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pManager || pManager->getSelectedScenes().isEmpty())
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Delete Scene"), this, nullptr);
    for (MUScene *pScene : pManager->getSelectedScenes()) {
        auto *pRemove = new MUCommandAction(MUCommandAction::RemoveScene, m_pDocument, 3, false);
        pRemove->m_lsParams.append(new MUCmdParam(pScene, false));
        pRemove->m_lsParams.append(new MUCmdParam(-1));
        pRemove->m_lsParams.append(new MUCmdParam(pManager, false));
        pCommand->addAction(pRemove);
    }
    // The neighbour is looked up before the command is submitted, while the list still holds the
    // scenes to be removed.
    const QList<MUScene *> lsScenes = pManager->getScenes();
    int nFirstSelected = -1;
    for (int i = 0; i < lsScenes.size() && nFirstSelected < 0; ++i) {
        if (lsScenes.at(i)->isSelected())
            nFirstSelected = i;
    }
    // The nearest unselected scene after the first selected one wins, otherwise the nearest before
    // it. Of scenes 0 to 4 with 1 and 2 selected, 3 is taken; with 3 and 4 selected, 2 is. With
    // all of them selected pNext stays null and no select action is added.
    MUScene *pNext = nullptr;
    for (int i = nFirstSelected + 1; i < lsScenes.size() && !pNext; ++i) {
        if (!lsScenes.at(i)->isSelected())
            pNext = lsScenes.at(i);
    }
    for (int i = nFirstSelected - 1; i >= 0 && !pNext; --i) {
        if (!lsScenes.at(i)->isSelected())
            pNext = lsScenes.at(i);
    }
    if (pNext)
        pCommand->addAction(selectSceneAction(m_pDocument, pNext, true));
    m_pDocument->submitCommand(pCommand, false);
}

// Passes both indices on unchanged, as one command; the parameter order is manager, old index, new
// index.
void MUSceneThumbnailView::sceneThumbnailMoved(int nIndex, int nNewIndex)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pManager)
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Change Scene Index"), this, nullptr);
    auto *pMove = new MUCommandAction(MUCommandAction::MoveScene, m_pDocument, 3, false);
    pMove->m_lsParams.append(new MUCmdParam(pManager, false));
    pMove->m_lsParams.append(new MUCmdParam(nIndex));
    pMove->m_lsParams.append(new MUCmdParam(nNewIndex));
    pCommand->addAction(pMove);
    m_pDocument->submitCommand(pCommand, false);
}

// ---- dragging ----

bool MUSceneThumbnailView::hitTest(const QPoint &ptScene, int &nIndex, bool &bBefore) const
{
    // Finds the cell by arithmetic instead of a search. With cells of 100 x 80, a spacing of 10
    // and a scene 340 wide, the steps are 110 and 90 and there are 3 columns; the point (230, 120)
    // is in column 2, row 1, so its index is 5. On a miss nIndex is -1 and bBefore keeps the
    // caller's value.
    const double dStepX = m_overallSize.width() + m_dSpacing;
    const double dStepY = m_overallSize.height() + m_dSpacing;
    nIndex = -1;
    // Negative coordinates are refused here because int() cuts towards zero and would count them
    // as column or row 0; steps of zero would divide by zero.
    if (dStepX <= 0 || dStepY <= 0 || ptScene.x() < 0 || ptScene.y() < 0)
        return false;
    const int nColumns = std::max(1, int(sceneRect().width() / dStepX));
    const int nColumn = int(ptScene.x() / dStepX);
    const int nRow = int(ptScene.y() / dStepY);
    const int i = nRow * nColumns + nColumn;
    QRectF rect;
    // The arithmetic also accepts points in the spacing between cells; the test against the item's
    // rectangle rejects them.
    if (nColumn < nColumns && i < getCount() && getItemRect(i, rect) && rect.contains(ptScene)) {
        nIndex = i;
        // Only the horizontal half decides, in a single column too.
        bBefore = ptScene.x() < rect.x() + rect.width() / 2;
        return true;
    }
    return false;
}

// Clears the element selection of the current scene, not the scene selection, and does so outside
// the history.
void MUSceneThumbnailView::createActionsForDeselectAll()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUScene *pCurrent = pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
    if (!pCurrent)
        return;
    MUCommand command(m_pDocument, QString(), this, nullptr);
    command.createActionsForDeselectAll(pCurrent->getSelectedElements(true), nullptr);
    MUCommand::runOutsideHistory(command);
}

void MUSceneThumbnailView::chooseScene(MUScene *pScene)
{
    sceneThumbnailSelected(pScene);
    for (MUThumbnailGraphicsItem *pItem : qAsConst(m_lsItems)) {
        MUScene *pOther = static_cast<MUSceneThumbnailItem *>(pItem)->getScene();
        // Asks the model, not the cell, so a scene that is already deselected is not reported
        // again.
        if (pOther && pOther != pScene && pOther->isSelected())
            sceneThumbnailDeselected(pOther);
    }
}

// Reduces a selection of several scenes to the current one; without a current scene nothing
// changes.
void MUSceneThumbnailView::keepOnlyCurrentScene()
{
    if (MUScene *pCurrent = currentScene())
        chooseScene(pCurrent);
}

void MUSceneThumbnailView::mousePressEvent(QMouseEvent *event)
{
    createActionsForDeselectAll();
    const QPoint ptScene = mapToScene(event->pos()).toPoint();
    int nIndex = -1;
    bool bBefore = false;
    // A scene stays current whatever the press: the scene pressed is
    // chosen before the others go, and a press beside the scenes keeps the
    // current one.
    const bool bOnItem = hitTest(ptScene, nIndex, bBefore);
    const bool bToggle = event->modifiers() & Qt::ControlModifier;
    if (!bToggle) {
        MUThumbnailGraphicsItem *pItem = bOnItem ? getItem(nIndex) : nullptr;
        // With Ctrl held this whole step is skipped. A press on a scene that is already selected
        // changes nothing here either.
        if (!pItem)
            keepOnlyCurrentScene();
        else if (!pItem->isSelected())
            chooseScene(static_cast<MUSceneThumbnailItem *>(pItem)->getScene());
    }
    if (event->button() == Qt::LeftButton) {
        MUThumbnailGraphicsView::mousePressEvent(event);
        if (m_pKeptScene)
            showModelSelection();
        // Both points start out equal, so the drag offset is zero until the mouse moves.
        m_ptPress = m_ptCurrent = ptScene;
        m_bMoving = false;
        clearTags();
        // Only a press on a cell sets a tag, and mouseMoveEvent drags nothing without one. The
        // drop target starts as the pressed cell itself, so it is valid before the first move.
        if (hitTest(ptScene, nIndex, bBefore)) {
            tag(nIndex, true);
            m_nDropIndex = nIndex;
            m_bDropBefore = bBefore;
        }
        scene()->update();
        updateActions();
        return;
    }
    // Another button: the scene under it is chosen above, or the current
    // one kept, for the menu to act on.
}

void MUSceneThumbnailView::mouseMoveEvent(QMouseEvent *event)
{
    // Compares the whole button set: a move with a second button held down is ignored too.
    if (event->buttons() != Qt::LeftButton)
        return;
    // A rubber band that covers no scene keeps the current one.
    MUThumbnailGraphicsView::mouseMoveEvent(event);
    if (m_pKeptScene)
        showModelSelection();
    // Scrolls within 20 pixels of an edge, faster the farther out the mouse is. In a viewport 300
    // high, y = 285 gives 5 / 10 = 0, y = 295 gives 1 and y = 330 gives 5. This precedes the tag
    // check, so a rubber band scrolls as well.
    const int y = event->pos().y();
    QScrollBar *pBar = verticalScrollBar();
    const int nHeight = viewport()->height();
    if (y > nHeight - 20)
        pBar->setValue(pBar->value() + (y + 20 - nHeight) / 10);
    else if (y < viewport()->y() + 20)
        pBar->setValue(pBar->value() - (viewport()->y() + 20 - y) / 10);

    if (getTags().isEmpty())
        return;
    // Mapped after the scrolling, so the point already takes the new scroll position into account.
    m_ptCurrent = mapToScene(event->pos()).toPoint();
    // Either axis is enough: 8 units do not start a drag, 9 do. Once started it lasts until the
    // release, even if the mouse returns to where it was pressed.
    if (std::abs(m_ptCurrent.x() - m_ptPress.x()) > kDragDistance
        || std::abs(m_ptCurrent.y() - m_ptPress.y()) > kDragDistance) {
        if (!m_bMoving)
            viewport()->setCursor(m_moveCursor);
        m_bMoving = true;
    }
    if (!m_bMoving)
        return;
    int nIndex = -1;
    bool bBefore = false;
    // Between cells the last target stays, so the gap does not jump back.
    if (hitTest(m_ptCurrent, nIndex, bBefore)) {
        m_nDropIndex = nIndex;
        m_bDropBefore = bBefore;
    }
    updateUnmovingItemPos();
    updateMovingItemPos();
    scene()->update();
}

// Tells how many dragged cells lie before nIndex, which is how many places a resting cell moves up
// when they leave. The comparison is strict, so a tagged index does not count itself.
int MUSceneThumbnailView::getBeforeMovingItemCount(int nIndex) const
{
    int n = 0;
    for (int nTag : m_lsTags)
        n += nTag < nIndex ? 1 : 0;
    return n;
}

int MUSceneThumbnailView::getAfterMovingItemCount(int nIndex) const
{
    int n = 0;
    for (int nTag : m_lsTags)
        n += nTag > nIndex ? 1 : 0;
    return n;
}

// Slides the resting cells so that the dragged one's place closes and a gap opens at the drop
// target.
void MUSceneThumbnailView::updateUnmovingItemPos()
{
    if (getCount() == 0)
        return;
    const int nTagged = m_lsTags.size();
    auto *pGroup = new QParallelAnimationGroup();
    for (int i = 0; i < getCount(); ++i) {
        if (isTagged(i))
            continue;
        auto *pItem = static_cast<MUSceneThumbnailItem *>(getItem(i));
        const QPointF ptStart = pItem->pos();
        if (pItem->isSelected()) {
            const bool bWasHandling = m_bHandlingMessage;
            m_bHandlingMessage = true; // a drag step is no deselection
            pItem->setSelected(false);
            m_bHandlingMessage = bWasHandling;
        }
        int j = i;
        if (m_nDropIndex >= 0) {
            // With 5 cells, cell 1 dragged and a drop before 3, cells 0, 2, 3 and 4 go to slots 0,
            // 1, 3 and 4, leaving slot 2 open. For a drop after 3, cell 3 itself goes to slot 2
            // and slot 3 opens.
            j = i - getBeforeMovingItemCount(i) + (i >= m_nDropIndex ? nTagged : 0);
            if (i == m_nDropIndex && !m_bDropBefore)
                j -= nTagged;
        }
        QRectF rect;
        if (!getItemRect(j, rect))
            continue;
        pItem->setZValue(0);
        auto *pAnimation = new QPropertyAnimation(pItem, "pos");
        pAnimation->setStartValue(ptStart);
        pAnimation->setEndValue(rect.topLeft());
        pAnimation->setEasingCurve(QEasingCurve::Linear);
        // The cell gets its final position at once; the animation then plays from ptStart, which
        // was read before this.
        pItem->setPos(rect.topLeft());
        pGroup->addAnimation(pAnimation);
    }
    // The group owns its animations and deletes itself when it stops. An empty one is never
    // started, so it is deleted by hand.
    if (pGroup->animationCount() > 0)
        pGroup->start(QAbstractAnimation::DeleteWhenStopped);
    else
        delete pGroup;
}

// Places each dragged cell at its own slot plus the mouse's way since the press, so it stays under
// the cursor at the point where it was grabbed. A slot at (0, 110), pressed at (40, 150) with the
// mouse now at (45, 260), gives (5, 220). The higher Z value keeps it above the resting cells.
void MUSceneThumbnailView::updateMovingItemPos()
{
    for (int nTag : qAsConst(m_lsTags)) {
        if (nTag < 0 || nTag >= getCount())
            continue;
        MUThumbnailGraphicsItem *pItem = getItem(nTag);
        QRectF rect;
        getItemRect(nTag, rect);
        pItem->setSelected(true);
        pItem->setZValue(1);
        pItem->setPos(rect.topLeft() + QPointF(m_ptCurrent - m_ptPress));
    }
}

// Ends a drag by turning the drop target into an insertion position and announcing the move; a
// plain click only runs the clean-up and the base handler.
void MUSceneThumbnailView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    viewport()->unsetCursor();
    if (m_bMoving && m_ptCurrent != m_ptPress) {
        int nIndex = -1;
        bool bBefore = false;
        if (hitTest(mapToScene(event->pos()).toPoint(), nIndex, bBefore)) {
            m_nDropIndex = nIndex;
            m_bDropBefore = bBefore;
        }
        // From here on the index counts positions between cells: before cell 3 is 3, after it is
        // 4.
        if (!m_bDropBefore)
            m_nDropIndex += 1;
        if (!m_lsTags.isEmpty()) {
            const int nFrom = m_lsTags.first();
            // Positions nFrom and nFrom + 1 are the two sides of the dragged cell's own place, so
            // neither is a move. For cell 1 dropped after cell 3, itemMoved(1, 4) is sent.
            if (nFrom != m_nDropIndex && nFrom + 1 != m_nDropIndex)
                emit itemMoved(nFrom, m_nDropIndex);
        }
        // Runs whether or not a move was announced, since the drag has shifted the cells either
        // way.
        if (m_bGridMode)
            updateItemsPos();
        else
            onUpdateThumbnailSize(false);
    }
    m_bMoving = false;
    clearTags();
    scene()->update();
    MUThumbnailGraphicsView::mouseReleaseEvent(event);
    if (m_pKeptScene)
        showModelSelection();
}
