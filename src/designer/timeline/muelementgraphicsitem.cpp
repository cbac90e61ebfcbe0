/*
 * Draws and controls an element's row in the timeline: a bar, one lane item per animated keyframe
 * property and an optional playback pane. The row keeps its lanes in property order and passes
 * visibility, locking and selection on to them and to the pane. Expanded states live in the
 * element, and a scene refresh follows each change of them. Selected keys are also remembered as
 * data, so that a selection survives the collapsing and expanding of the lanes. Mouse presses
 * gather element selection changes into one command, and a finished move becomes pending command
 * actions on the scene.
 */
#include "timeline/muelementgraphicsitem.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/muroundaway.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistenerlist.h"
#include "timeline/mutimelinecolor.h"
#include "timeline/mutimelinelanes.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// Looks the text up under a fixed context, which must match the one used in the translation files.
QString elementItemTr(const char *pszText)
{
    return QCoreApplication::translate("MUElementGraphicsItem", pszText);
}

} // namespace

// The element must not be null, as it is read at once, and it must outlive the item, which keeps
// only the pointer. A locked element starts disabled, so its bar gets no mouse events.
MUElementGraphicsItem::MUElementGraphicsItem(MUElement *pElement) : m_pElement(pElement)
{
    setEnabled(!pElement->isLocked());
    setCursor(Qt::OpenHandCursor);
    // Without ItemSendsGeometryChanges, Qt would not report position changes to itemChange.
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
}

// Only drops the pointers. The lanes themselves are deleted by removeKeyframeItem and
// clearAllKeyframeItem.
MUElementGraphicsItem::~MUElementGraphicsItem()
{
    m_lsKeyframeItems.clear();
}

// Null while the item is in no timeline scene, so callers have to check.
MUTimelineView *MUElementGraphicsItem::view() const
{
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    return pScene ? pScene->getView() : nullptr;
}

// The property's index in the list of animated properties, read once. A property that is not in
// the list gives -1 and sorts ahead of the others.
int MUElementGraphicsItem::laneOrder(int nProperty)
{
    static const QVector<MU::ElementProperty> kOrder = MUKeyframe::getAnimatedProps();
    return kOrder.indexOf(static_cast<MU::ElementProperty>(nProperty));
}

MUKeyframeGraphicsItem *MUElementGraphicsItem::getKeyframeItem(MUKeyframe *pKeyframe) const
{
    for (MUKeyframeGraphicsItem *pLane : m_lsKeyframeItems) {
        if (pLane->getKeyframe() == pKeyframe)
            return pLane;
    }
    return nullptr;
}

bool MUElementGraphicsItem::isExpanded() const
{
    return m_pElement->isExpandedTimeline();
}

bool MUElementGraphicsItem::isExpandedKeyframe() const
{
    return m_pElement->isExpandedKeyframe();
}

// Adds a lane for the keyframe at its place in property order; a keyframe that already has a lane
// is ignored.
void MUElementGraphicsItem::createKeyframeItem(MUKeyframe *pKeyframe)
{
    if (getKeyframeItem(pKeyframe))
        return;
    auto *pLane = new MUKeyframeGraphicsItem(this, pKeyframe);
    if (scene())
        scene()->addItem(pLane);
    const int nOrder = laneOrder(pKeyframe->getType());
    if (m_lsKeyframeItems.isEmpty()) {
        m_lsKeyframeItems.append(pLane);
    } else if (m_lsKeyframeItems.size() == 1) {
        if (laneOrder(m_lsKeyframeItems.first()->getKeyframe()->getType()) < nOrder)
            m_lsKeyframeItems.append(pLane);
        else
            m_lsKeyframeItems.prepend(pLane);
    } else {
        // Stops at the first lane of a higher order. With lanes of order 0, 2 and 5, a new lane of
        // order 3 stops at i = 2 and goes in before 5.
        int i = 0;
        while (i < m_lsKeyframeItems.size() && laneOrder(m_lsKeyframeItems.at(i)->getKeyframe()->getType()) <= nOrder)
            ++i;
        m_lsKeyframeItems.insert(i, pLane);
    }
    // The keys' items come with the layout, for the keys the view shows.
}

void MUElementGraphicsItem::removeKeyframeItem(MUKeyframe *pKeyframe)
{
    MUKeyframeGraphicsItem *pLane = getKeyframeItem(pKeyframe);
    if (!pLane)
        return;
    // The lane's key items go first, while the lane and its scene are still there.
    // QGraphicsScene::removeItem hands the lane back to the caller, hence the delete at the end.
    pLane->clearAllChildKeyframeItem();
    if (pLane->scene())
        pLane->scene()->removeItem(pLane);
    m_lsKeyframeItems.removeOne(pLane);
    // The remembered selection may point at items that have just gone, so all of it is forgotten,
    // for the other lanes as well.
    m_lsSelectedChildItems.clear();
    for (MUKeyframeGraphicsItem *pOther : qAsConst(m_lsKeyframeItems))
        pOther->keysToRestore().clear();
    delete pLane;
}

void MUElementGraphicsItem::clearAllKeyframeItem()
{
    for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems)) {
        pLane->clearAllChildKeyframeItem();
        if (pLane->scene())
            pLane->scene()->removeItem(pLane);
        delete pLane;
    }
    // Both lists hold plain pointers, which dangle after the loop, so they are emptied before
    // anything else can read them.
    m_lsKeyframeItems.clear();
    m_lsSelectedChildItems.clear();
}

// The smallest or largest key position over all lanes. Lanes with maxima 120 and 200 give 200. A
// row without lanes gives no value.
std::optional<double> MUElementGraphicsItem::extreme(bool bMax) const
{
    if (m_lsKeyframeItems.isEmpty())
        return std::nullopt;
    std::optional<double> best;
    for (MUKeyframeGraphicsItem *pLane : m_lsKeyframeItems) {
        const std::optional<double> x = bMax ? pLane->maxKeyX() : pLane->minKeyX();
        // A lane without key values leaves the row without an extent.
        if (!x)
            return std::nullopt;
        if (!best || (bMax ? *x > *best : *x < *best))
            best = x;
    }
    return best;
}

std::optional<double> MUElementGraphicsItem::maxKeyX() const
{
    return extreme(true);
}

std::optional<double> MUElementGraphicsItem::minKeyX() const
{
    return extreme(false);
}

// The row is 20 high, and paint fills only its lower half.
QRectF MUElementGraphicsItem::extentNow() const
{
    return QRectF(0, 0, keyValueSpan(this), 20);
}

void MUElementGraphicsItem::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A row whose keys span no width has no bar to draw.
    const int w = roundAway(boundingRect().width());
    if (w == 0)
        return;
    // The scene element is looked up in the colour table as -1 and not under its own id.
    const int nId = m_pElement->getType() == MU::ElementScene ? -1 : m_pElement->getId();
    const QColor color = TimelineColor::getInstance()->getColorElementFromId(nId);
    pPainter->setRenderHint(QPainter::Antialiasing);
    pPainter->setPen(Qt::NoPen);
    pPainter->setBrush(isEnabled() ? color : QColor(85, 85, 85));
    pPainter->drawRoundedRect(QRectF(0, 10, w, 10), 2, 2);
    // The selection colour is opaque and covers the same rectangle, so it replaces the element's
    // colour, or the grey of a disabled row.
    if (isSelected()) {
        pPainter->setBrush(QColor(166, 83, 0));
        pPainter->drawRoundedRect(QRectF(0, 10, w, 10), 2, 2);
    }
}

// Replaces any earlier pane. A null animation therefore just removes it.
void MUElementGraphicsItem::createPlaybackPane(MUPlaybackAnimation *pAnimation)
{
    clearPlaybackPane();
    if (!pAnimation)
        return;
    // The lane works its spans out itself; drawing it changes nothing saved.
    m_pPlaybackPane = new MUTimelinePlaybackPanel(this, pAnimation);
    // Calls the base version on purpose of the pane itself: its playback items are created only
    // further down.
    m_pPlaybackPane->QGraphicsItem::setVisible(isVisible());
    if (scene())
        scene()->addItem(m_pPlaybackPane);
    for (MUEventListener *pAction : pAnimation->getPlayback()->getEventListenerList()->getEventListeners())
        m_pPlaybackPane->createPlaybackItem(pAction);
}

void MUElementGraphicsItem::clearPlaybackPane()
{
    if (!m_pPlaybackPane)
        return;
    // The playback items go before the pane they belong to. The pointer is then reset because the
    // other methods test it to see whether there is a pane.
    m_pPlaybackPane->clearPlaybackItems();
    delete m_pPlaybackPane;
    m_pPlaybackPane = nullptr;
}

// QGraphicsItem::setVisible is not virtual, so a call through a base class pointer would change
// the bar alone and leave the pane and lanes as they were.
void MUElementGraphicsItem::setVisible(bool bVisible)
{
    if (m_pPlaybackPane)
        m_pPlaybackPane->setVisible(bVisible);
    for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems))
        pLane->setVisible(bVisible);
    QGraphicsItem::setVisible(bVisible);
}

void MUElementGraphicsItem::refreshScene()
{
    if (MUTimelineViewGraphicsScene *pScene = timelineScene())
        pScene->refresh();
}

// Shows or hides the rows of the elements below this one. Their own expanded flags are left alone,
// so expanding again brings back the same tree.
void MUElementGraphicsItem::expand(bool bExpand)
{
    m_pElement->setExpandedTimeline(bExpand);
    if (MUTimelineViewGraphicsScene *pScene = timelineScene()) {
        for (MUElementGraphicsItem *pRow : pScene->getElementItems()) {
            MUElement *pOther = pRow->getElement();
            if (!m_pElement->isParentOf(pOther))
                continue;
            if (!bExpand) {
                pRow->setVisible(false);
                continue;
            }
            // A row is shown only if every element between it and this one is expanded. If A is
            // being expanded and its child B is collapsed, B appears but B's child C stays hidden.
            bool bShown = true;
            for (MUElement *p = pOther->getParent(); p && p != m_pElement; p = p->getParent()) {
                if (!p->isExpandedTimeline()) {
                    bShown = false;
                    break;
                }
            }
            pRow->setVisible(bShown);
        }
    }
    refreshScene();
}

void MUElementGraphicsItem::expandKeyframeItem(bool bExpand)
{
    // Repeating the current state must not get further: a second collapse would overwrite the
    // remembered keys.
    if (bExpand == m_pElement->isExpandedKeyframe())
        return;
    m_pElement->setExpandedKeyframe(bExpand);
    if (!bExpand) {
        // Remembers the selected keys before the refresh, since key items exist only for the keys
        // the view shows.
        m_lsSelectedChildItems.clear();
        for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems))
            pLane->keysToRestore() = pLane->selectedKeys();
    }
    // Has to run before the selection is restored, so that the layout has brought back the items
    // to select.
    refreshScene();
    if (bExpand) {
        // The list was emptied on collapse, so it holds the playback items that
        // selectAllKeyframeItems has added since.
        for (QGraphicsItem *pItem : qAsConst(m_lsSelectedChildItems))
            pItem->setSelected(true);
        for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems)) {
            for (MUKeyValue *pKeyValue : qAsConst(pLane->keysToRestore())) {
                pLane->setKeySelected(pKeyValue, true);
                pLane->setSelected(true);
            }
        }
    }
}

// Covers the pane and the lanes with their children. The enabled state of the row's own bar is not
// changed here.
void MUElementGraphicsItem::lockItems(bool bLock)
{
    if (m_pPlaybackPane) {
        m_pPlaybackPane->setEnabled(!bLock);
        m_pPlaybackPane->lockPlaybackItems(bLock);
    }
    for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems)) {
        pLane->setEnabled(!bLock);
        pLane->setCursor(bLock ? Qt::ArrowCursor : Qt::OpenHandCursor);
        pLane->lockChildKeyframeItem(bLock);
    }
}

// The type is the number of the clicked control. 1 and 12 switch the expanded states directly,
// with no command; 8 and 10 change visibility and lock through a command submitted to the
// document.
void MUElementGraphicsItem::onClickScenePanel(int nType)
{
    switch (nType) {
    case 1:
        expand(!m_pElement->isExpandedTimeline());
        return;
    case 12:
        expandKeyframeItem(!m_pElement->isExpandedKeyframe());
        return;
    case 8:
    case 10:
        break;
    default:
        return;
    }
    MUTimelineView *pView = view();
    MUDocument *pDocument = pView ? pView->getDocument() : nullptr;
    if (!pDocument)
        return;
    std::unique_ptr<MUCommand> pCommand;
    if (nType == 8) {
        const bool bVisible = m_pElement->isVisible();
        // The title names what the click will do, so a visible element gives "Hide Element".
        const QString strName = bVisible ? elementItemTr("Hide Element") : elementItemTr("Show Element");
        pCommand.reset(new MUCommand(pDocument, strName, nullptr, nullptr));
        pCommand->createActionsForVisibleCmd(m_pElement, !bVisible, true);
    } else {
        const bool bLocked = m_pElement->isLocked();
        const QString strName = bLocked ? elementItemTr("Unlock Element") : elementItemTr("Lock Element");
        pCommand.reset(new MUCommand(pDocument, strName, nullptr, nullptr));
        pCommand->createActionsForLockCmd(m_pElement, !bLocked, true);
    }
    // A command without actions is not submitted, and the unique_ptr deletes it. Otherwise
    // release() gives up ownership to the document.
    if (!pCommand->getActions().isEmpty())
        pDocument->submitCommand(pCommand.release(), false);
}

void MUElementGraphicsItem::selectAllKeyframeItems()
{
    if (m_pPlaybackPane) {
        m_pPlaybackPane->selectAllPlaybackItems();
        if (!m_pPlaybackPane->isSelected())
            m_pPlaybackPane->setSelected(true);
        for (MUPlaybackGraphicsItem *pItem : m_pPlaybackPane->getPlaybackItems())
            m_lsSelectedChildItems << pItem;
    }
    for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems)) {
        pLane->selectAllChildKeyframeItems();
        if (!pLane->isSelected())
            pLane->setSelected(true);
        // Keys are recorded as well as selected, because a collapsed lane may have no items for
        // them; expandKeyframeItem selects them later. A key may be listed twice, which only
        // selects it twice.
        QList<MUKeyValue *> &lsRestore = pLane->keysToRestore();
        if (lsRestore.isEmpty())
            lsRestore = pLane->keyValues();
        else
            lsRestore += pLane->keyValues();
    }
}

void MUElementGraphicsItem::deselectAllKeyframeItems()
{
    if (m_pPlaybackPane)
        m_pPlaybackPane->deselectAllPlaybackItems();
    for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems)) {
        pLane->deselectAllChildKeyframeItems();
        // Forgetting the keys matters as much as deselecting them, or the next expand would select
        // them again.
        pLane->keysToRestore().clear();
    }
    m_lsSelectedChildItems.clear();
}

bool MUElementGraphicsItem::hasSelectedKeyframes() const
{
    return MUTimelineLanes::anySelected(m_lsKeyframeItems);
}

// True as soon as the pane, a lane or anything inside them is selected.
bool MUElementGraphicsItem::isSelectedChildItem() const
{
    if (m_pPlaybackPane && (m_pPlaybackPane->isSelected() || m_pPlaybackPane->isSelectedPlaybackItem()))
        return true;
    for (MUKeyframeGraphicsItem *pLane : m_lsKeyframeItems) {
        if (pLane->isSelected() || pLane->isSelectedChildItem())
            return true;
    }
    return false;
}

// A row with neither pane nor lanes counts as fully selected. The pane must be selected itself
// along with all its items.
bool MUElementGraphicsItem::isSelectedAllChildItems() const
{
    if (m_pPlaybackPane && (!m_pPlaybackPane->isSelected() || !m_pPlaybackPane->isSelectedAllPlaybackItems()))
        return false;
    for (MUKeyframeGraphicsItem *pLane : m_lsKeyframeItems) {
        if (!pLane->isSelectedAllChildItems())
            return false;
    }
    return true;
}

QList<MUKeyframeSegment *> MUElementGraphicsItem::getSelectedKeyframeSegments() const
{
    QList<MUKeyframeSegment *> ls;
    for (MUKeyframeGraphicsItem *pLane : m_lsKeyframeItems)
        ls << pLane->getSelectedKeyframeSegments();
    return ls;
}

// Being selected is not enough. The lane must also have the focus, which a scene gives to one item
// at a time.
bool MUElementGraphicsItem::canChangeGeoKeyframeItems() const
{
    for (MUKeyframeGraphicsItem *pLane : m_lsKeyframeItems) {
        if (pLane->isSelected() && pLane->hasFocus())
            return true;
    }
    return false;
}

bool MUElementGraphicsItem::canChangeGeoChildKeyframeItems() const
{
    for (MUKeyframeGraphicsItem *pLane : m_lsKeyframeItems) {
        if (pLane->canChangeGeoChildKeyframeItems())
            return true;
    }
    return false;
}

// Turns a finished move of the row into pending command actions on the scene; nothing is submitted
// here. Snapping is reset first, so it is cleared even when the document, symbol or timeline is
// missing.
void MUElementGraphicsItem::completeGeometryChange()
{
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    if (!pScene)
        return;
    pScene->resetSnapping();
    MUTimelineView *pView = pScene->getView();
    MUDocument *pDocument = pView ? pView->getDocument() : nullptr;
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    if (!pSymbol || !pTimeline || !pSymbol->getBreakpointManager())
        return;
    const QVector<QPair<int, int>> vLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    for (MUKeyframeGraphicsItem *pLane : qAsConst(m_lsKeyframeItems)) {
        const QList<MUKeyValue *> &lsKeys = pLane->keyValues();
        if (lsKeys.isEmpty())
            continue;
        // The shift is the first key's time on the lane minus its saved time, and it applies to
        // all keys of the lane. A key saved at 500 and now shown at 750 gives 250.
        const int nDelta = pLane->keyTime(lsKeys.first()) - lsKeys.first()->getTime();
        if (nDelta == 0)
            return;
        const MU::ElementProperty eProp = pLane->getKeyframe()->getType();
        // The same shift is queued for each layout in which changedKeyframe finds a keyframe for
        // this property; the others are skipped.
        for (const QPair<int, int> &layout : vLayouts) {
            MUAnimation *pAnimation = nullptr;
            MUKeyframe *pKeyframe = changedKeyframe(pTimeline, pSymbol, m_pElement, layout, eProp, &pAnimation);
            if (!pKeyframe)
                continue;
            auto *pShift = new MUCommandAction(MUCommandAction::ShiftKeyValues, pDocument, 2, false);
            pShift->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(nDelta);
            pScene->pushPendingCmdAction(pShift, true);
            // In responsive mode the current layout, unless it is (0, 0), also gets an action that
            // sets the property's inherit entry to false.
            if (pSymbol->isResponsiveMode() && layout == current && layout != LayoutKey(0, 0)) {
                auto *pInherit = new MUCommandAction(MUCommandAction::ChangeAnimationInherits, pDocument, 2, false);
                pInherit->m_lsParams << new MUCmdParam(pAnimation, false);
                pInherit->addParam(muGetMapInherits(2, static_cast<int>(eProp), false));
                pScene->pushPendingCmdAction(pInherit, true);
            }
        }
    }
}

// Item selection changes at once, while the matching element changes are collected in one command
// that runs at the end.
void MUElementGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent *pEvent)
{
    MUTimelineViewGraphicsScene *pScene = grabOnPress(pEvent);
    if (!pScene)
        return;
    MUCommand *pCommand = pScene->createSelectionCommand();
    // An exact comparison: Control together with Shift counts as a press without Control.
    const bool bControl = pEvent->modifiers() == Qt::ControlModifier;
    // A plain press on a row that is already selected changes nothing, so a drag can start with
    // several rows selected. The release handler narrows the selection if no drag follows.
    if ((((pEvent->buttons() & Qt::LeftButton) && !bControl) || (pEvent->buttons() & Qt::RightButton)) &&
        !isSelected()) {
        setSelected(true);
        selectAllKeyframeItems();
        if (!m_pElement->isSelected())
            pScene->createElemSelectionAct(m_pElement, true, pCommand);
        pScene->deselectLabelAndTriggerItems();
        // Control with the left button toggles this row alone and leaves the other rows' selection
        // as it is.
        pScene->deselectOtherElements(m_pElement, pCommand);
    } else if ((pEvent->buttons() & Qt::LeftButton) && bControl) {
        if (isSelected()) {
            setSelected(false);
            deselectAllKeyframeItems();
            if (m_pElement->isSelected())
                pScene->createElemSelectionAct(m_pElement, false, pCommand);
        } else {
            setSelected(true);
            selectAllKeyframeItems();
            if (!m_pElement->isSelected())
                pScene->createElemSelectionAct(m_pElement, true, pCommand);
        }
    }
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
}

void MUElementGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        setCursor(Qt::OpenHandCursor);
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    // After a drag the selection stays as it was. A Control click is skipped too, because the
    // press has already toggled the row and deselecting the others would defeat it.
    if (!pScene || pScene->isMoved() || pEvent->button() != Qt::LeftButton ||
        pEvent->modifiers() == Qt::ControlModifier)
        return;
    // A click without a drag leaves this element the only selected one.
    pScene->deselectLabelAndTriggerItems();
    MUCommand *pCommand = pScene->createSelectionCommand();
    pScene->deselectOtherElements(m_pElement, pCommand);
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
}
