// Copy, cut, paste and delete of timeline items, the view's actions and
// their state, and its context menu.
#include "timeline/mutimelineview.h"

#include "canvas/mucanvas.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muoverrideremoval.h"
#include "commands/mutimelinepaste.h"
#include "core/actionmanager.h"
#include "model/animation/muanimation.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelineclipdata.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/geometry/mugeometryhelpers.h"
#include "ui/mueditor.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinetriggerpanel.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "ui/muhostaction.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMenu>
#include <QMimeData>

#include <climits>
#include <memory>

namespace {

using Layout = QPair<int, int>;

// Resolves a registered menu id to its QMenu. An unregistered id gives null instead of a crash, so
// callers test the result before they use it.
QMenu *containerMenu(const QString &strId)
{
    ActionContainer *pContainer = ActionManager::getActionContainer(strId);
    return pContainer ? pContainer->menu() : nullptr;
}

// Takes null as "no such action". The toolbar and menu entries are looked up by id at each use,
// and one that is not registered is simply passed over.
void enableAction(QAction *pAction, bool bEnabled)
{
    if (pAction)
        pAction->setEnabled(bEnabled);
}

// The layouts of the document's edited symbol, base first.
QVector<Layout> allLayouts(MUSymbol *pSymbol)
{
    // With a breakpoint manager the list comes from the symbol, so an edit made in one layout can
    // be carried into the others.
    if (pSymbol && pSymbol->getBreakpointManager())
        return pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
    // Without a symbol or breakpoint manager the base layout (0, 0) stands alone, so the
    // per-layout loops in onDelete still run once.
    return {Layout(0, 0)};
}

// Moves the action time inside a serialized event listener back by nBase: an action_time of 1500
// with a base of 500 becomes 1000. It works on the JSON only, so the listener in the document
// keeps its time.
void shiftActionTime(QJsonObject &joListener, int nBase)
{
    // QJsonObject::value returns a copy. The changed inner object has to be inserted again under
    // the same key, or the new time would be lost.
    QJsonObject joValue = joListener.value(QStringLiteral("event_value")).toObject();
    joValue.insert(QStringLiteral("action_time"), joValue.value(QStringLiteral("action_time")).toInt() - nBase);
    joListener.insert(QStringLiteral("event_value"), joValue);
}

// Translation context of this file's texts. It has to match the context named in the
// QT_TRANSLATE_NOOP entries below, because the lookup goes by context and text together.
const char *const kTr = "MUTimelineView";

// The anchors of a copied Location key: those with its key time and, when
// the key joins the previous copied one by a transition, the shape points
// just before them.
void copyKeyAnchors(MUKeyframe *pSource, MUKeyframe *pCopy, int nTime, bool bJoined)
{
    // Both keyframes must be motion path keyframes that have a path. For any other kind there are
    // no anchors to carry over and the copied key stands by itself.
    auto *pFrom = dynamic_cast<MUMotionPathKeyframe *>(pSource);
    auto *pTo = dynamic_cast<MUMotionPathKeyframe *>(pCopy);
    if (!pFrom || !pTo || !pFrom->getMotionPath() || !pTo->getMotionPath())
        return;
    const QList<MUAnchorPoint *> &lsAnchors = pFrom->getMotionPath()->getAnchorPoints();
    const QList<int> lsIndexes = pFrom->getMotionPath()->getKeyPointIndexes(nTime);
    QList<MUAnchorPoint *> lsTaken;
    // Anchors with a negative key time are the shape points between two keys. Walking back from
    // the key's first anchor collects them until an anchor with a real key time is met. With key
    // times 0, -1, -1, 500 and the key at index 3, indexes 2 and 1 are taken and the walk stops at
    // 0; prepending keeps them in path order.
    if (bJoined && !lsIndexes.isEmpty()) {
        for (int i = lsIndexes.first() - 1; i >= 0 && lsAnchors.at(i)->getKeyTime() < 0; --i)
            lsTaken.prepend(lsAnchors.at(i));
    }
    for (int i : lsIndexes) {
        if (i >= 0 && i < lsAnchors.size())
            lsTaken << lsAnchors.at(i);
    }
    // Each anchor is cloned and appended at the current end of the new path. The clones keep the
    // two paths independent, and calling this once per key in time order builds the copied path
    // front to back.
    MUMotionPath *pPath = pTo->getMotionPath();
    for (MUAnchorPoint *pAnchor : qAsConst(lsTaken))
        pPath->addAnchorPoint(pPath->getAnchorPoints().size(), new MUAnchorPoint(*pAnchor));
}

// The places of the picked items of a lane; every place when its whole row
// is picked.
template <class Item>
QList<int> pickedPlaces(const QList<Item *> &lsItems, bool bWholeRow)
{
    // Returns positions rather than pointers because onDelete applies the same positions to the
    // lists of other layouts, where the objects are different ones.
    QList<int> lsPlaces;
    for (int i = 0; i < lsItems.size(); ++i) {
        if (bWholeRow || lsItems.at(i)->isSelected())
            lsPlaces << i;
    }
    return lsPlaces;
}

// The same for the keys of a property lane.
QList<int> pickedPlaces(MUKeyframeGraphicsItem *pLane, bool bWholeRow)
{
    // Keys are not graphics items with a selection of their own here; the lane tracks which are
    // selected, so each selected key is turned back into its index through the lane.
    QList<int> lsPlaces;
    const QList<MUKeyValue *> &lsKeys = pLane->keyValues();
    if (bWholeRow) {
        for (int i = 0; i < lsKeys.size(); ++i)
            lsPlaces << i;
        return lsPlaces;
    }
    for (MUKeyValue *pKey : pLane->selectedKeys())
        lsPlaces << pLane->keyIndex(pKey);
    return lsPlaces;
}

} // namespace

// ---- actions -------------------------------------------------------------

void MUTimelineView::initActions()
{
    // The actions are registered against the timeline window when there is one, otherwise against
    // the view itself, so registerAction is given a valid widget either way.
    QWidget *pWindow = m_pWindow ? static_cast<QWidget *>(m_pWindow) : this;
    // Each row ties a member pointer to its action id and slot. The loop writes the new action
    // through ppAction, so a further edit action needs a member, a row here and a slot.
    const struct {
        QAction **ppAction;
        const char *pszId;
        void (MUTimelineView::*slot)();
    } kOwn[] = {{&m_pActCut, "Edit.Cut", &MUTimelineView::onCut},
                {&m_pActCopy, "Edit.Copy", &MUTimelineView::onCopy},
                {&m_pActPaste, "Edit.Paste", &MUTimelineView::onPaste},
                {&m_pActDelete, "Edit.Delete", &MUTimelineView::onDelete}};
    for (const auto &own : kOwn) {
        *own.ppAction = new QAction(this);
        ActionManager::registerAction(*own.ppAction, QLatin1String(own.pszId), pWindow, false);
        connect(*own.ppAction, &QAction::triggered, this, own.slot);
    }

    const QString strAddKeyframe = QStringLiteral("Timeline.Add_Keyframe");
    // The Add Keyframe entries already exist in the action manager; their ids are the menu id, a
    // dot and the untranslated property name. Using the translated name would break the lookup in
    // other languages.
    for (MU::ElementProperty eProp : MUKeyframe::getAnimatedProps()) {
        QAction *pEntry = nullptr;
        if (ContextAction *p = ActionManager::getAction(strAddKeyframe + QLatin1Char('.') + MUKeyframe::getNameByType_NoTR(eProp)))
            pEntry = p->getAction();
        // A property without a registered entry is left out, so m_lsKeyframeEntries holds no null
        // actions and updateActions can use its entries unchecked.
        if (!pEntry)
            continue;
        // addKeyframe serves all these entries with one slot and tells them apart by this data, so
        // it has to be set on each entry.
        pEntry->setData(int(eProp));
        connect(pEntry, &QAction::triggered, this, &MUTimelineView::addKeyframe);
        m_lsKeyframeEntries << qMakePair(int(eProp), pEntry);
    }

    // The lambda below captures this pointer by value, so m_pScene must be set before initActions
    // runs.
    MUTimelineViewGraphicsScene *pScene = m_pScene;
    auto toScene = [pScene](const char *pszId, void (MUTimelineViewGraphicsScene::*slot)()) {
        if (QAction *p = hostAction(pszId))
            connect(p, &QAction::triggered, pScene, slot);
    };
    auto toView = [this](const char *pszId, void (MUTimelineView::*slot)()) {
        if (QAction *p = hostAction(pszId))
            connect(p, &QAction::triggered, this, slot);
    };
    toScene("Timeline.Insert_Label", &MUTimelineViewGraphicsScene::insertLabel);
    toScene("Timeline.Insert_Trigger", &MUTimelineViewGraphicsScene::insertTrigger);
    toScene("Timeline.Open_Timeline_Actions", &MUTimelineViewGraphicsScene::openTimelineActions);

    // Unlike the host entries around it, the easing action is created here and owned by the view,
    // so it needs registering before others can find it by id.
    m_pActEasing = new QAction(QCoreApplication::translate(kTr, "Easing..."), this);
    ActionManager::registerAction(m_pActEasing, QStringLiteral("Timeline.Easing"), pWindow, false);
    connect(m_pActEasing, &QAction::triggered, this, &MUTimelineView::showEasingCurvePicker);

    toView("Timeline.Create_Transition", &MUTimelineView::createTransition);
    toView("Timeline.Remove_Transition", &MUTimelineView::removeTransition);
    toView("Timeline.Invert_Animation_Segment", &MUTimelineView::invertTransition);
    toScene("Timeline.Expand_Collapse_All", &MUTimelineViewGraphicsScene::expandAllTopLevelItems);
    toScene("View.Event_Actions_Dialog", &MUTimelineViewGraphicsScene::openElementEventActions);

    // The layer list's playback menu connects these to the lane it opens on.
    const struct {
        const char *pszText;
        const char *pszId;
    } kPlayback[] = {{QT_TRANSLATE_NOOP("MUTimelineView", "Start"), "Timeline.Playback.Start"},
                     {QT_TRANSLATE_NOOP("MUTimelineView", "Play"), "Timeline.Playback.Play"},
                     {QT_TRANSLATE_NOOP("MUTimelineView", "Play From"), "Timeline.Playback.Play_From"},
                     {QT_TRANSLATE_NOOP("MUTimelineView", "Pause"), "Timeline.Playback.Pause"},
                     {QT_TRANSLATE_NOOP("MUTimelineView", "Pause At"), "Timeline.Playback.Pause_At"}};
    // QT_TRANSLATE_NOOP only marks the texts for extraction; the translation itself happens here,
    // when the actions are made. m_lsPlaybackActions keeps the order of the table.
    for (const auto &entry : kPlayback) {
        auto *pAction = new QAction(QIcon(), QCoreApplication::translate(kTr, entry.pszText), this);
        ActionManager::registerAction(pAction, QLatin1String(entry.pszId), pWindow, false);
        m_lsPlaybackActions << pAction;
    }

    toScene("Edit.Copy_Event_Actions", &MUTimelineViewGraphicsScene::onCopyEventActions);
    toScene("Edit.Paste_Event_Actions", &MUTimelineViewGraphicsScene::onPasteEventActions);
}

// Caches what the clipboard offers so that updateActions, which runs on selection changes as well,
// can decide about paste without parsing the data again.
void MUTimelineView::refreshClipboardState()
{
    // The cached state is cleared before reading. When the clipboard holds something else or
    // cannot be read, it therefore stays empty and nothing of the former content is offered.
    m_bClipValid = false;
    m_bClipLabelsOrTriggers = false;
    m_setClipPlaybackTypes.clear();
    m_setClipPropertyIds.clear();
    QClipboard *pClipboard = QGuiApplication::clipboard();
    QJsonObject jo;
    MUTimelineClipData::Summary summary;
    if (pClipboard && MUTimelineClipData::read(pClipboard->mimeData(QClipboard::Clipboard), jo, &summary)) {
        m_bClipValid = true;
        m_bClipLabelsOrTriggers = summary.bLabelsOrTriggers;
        m_setClipPlaybackTypes = summary.setPlaybackTypes;
        m_setClipPropertyIds = summary.setPropertyIds;
    }
}

QList<MUElement *> MUTimelineView::getSelectedElements() const
{
    return m_pCurrentScene ? m_pCurrentScene->getSelectedElements(false) : QList<MUElement *>();
}

// Works in two stages: without a timeline or scene the looked-up entries are switched off,
// otherwise each group is judged on its own. Later steps may override earlier ones, as the locked
// scene does, so their order matters. The cached clipboard state must be current, since the
// clipboard's timeline data is not read here.
void MUTimelineView::updateActions()
{
    QMenu *pAddKeyframe = containerMenu(QStringLiteral("Timeline.Add_Keyframe"));
    QAction *pInsertLabel = hostAction("Timeline.Insert_Label");
    QAction *pInsertTrigger = hostAction("Timeline.Insert_Trigger");
    QAction *pTimelineEvents = hostAction("Timeline.Open_Timeline_Actions");
    QAction *pCreate = hostAction("Timeline.Create_Transition");
    QAction *pRemove = hostAction("Timeline.Remove_Transition");
    QAction *pInvert = hostAction("Timeline.Invert_Animation_Segment");
    QAction *pElementEvents = hostAction("View.Event_Actions_Dialog");
    QAction *pCopyEvents = hostAction("Edit.Copy_Event_Actions");
    QAction *pPasteEvents = hostAction("Edit.Paste_Event_Actions");

    MUTimeline *pTimeline = m_pCurrentTimeline;
    MUScene *pScene = m_pCurrentScene;
    if (!pTimeline || !pScene) {
        if (pAddKeyframe)
            pAddKeyframe->setEnabled(false);
        for (QAction *p : {pInsertLabel, pInsertTrigger, pTimelineEvents, pCreate, pRemove, pInvert, pElementEvents,
                           pCopyEvents, pPasteEvents})
            enableAction(p, false);
    } else {
        if (pAddKeyframe)
            pAddKeyframe->setEnabled(true);
        for (QAction *p : {pInsertLabel, pInsertTrigger, pTimelineEvents})
            enableAction(p, true);
        const bool bSelected = isAnyItemSelected();
        for (QAction *p : {m_pActCut, m_pActCopy, m_pActDelete})
            enableAction(p, bSelected);

        // The event actions entries refer to the scene when nothing is selected and to the element
        // when exactly one is. With several elements, or a single HTML widget, there is no target,
        // so opening, copying and pasting are all off.
        const QList<MUElement *> lsSelection = pScene->getSelectedElements(false);
        bool bCanOpen = false;
        bool bHasEvents = false;
        if (lsSelection.isEmpty()) {
            bCanOpen = true;
            bHasEvents = !pScene->getEventListeners().isEmpty();
        } else if (lsSelection.size() == 1 && lsSelection.first()->getType() != MU::ElementHTMLWidget) {
            bCanOpen = true;
            bHasEvents = !lsSelection.first()->getEventListeners().isEmpty();
        }
        // The highlighted icon shows that the target already has events, independent of whether
        // the dialog entry is later disabled by a lock.
        if (pElementEvents) {
            pElementEvents->setEnabled(bCanOpen);
            pElementEvents->setIcon(bHasEvents ? m_iconEventActionsHighlight : m_iconEventActions);
        }
        enableAction(pCopyEvents, bHasEvents);
        // Pasting needs a target but not existing events on it, whereas copying needs events;
        // hence the two different flags.
        enableAction(pPasteEvents, bCanOpen && canPasteEventActions());

        // Collects the elements that an added keyframe or a paste would go to. A selected parent
        // with a selected child drops out in favour of the child. The scene is tested the same
        // way: it stays only when nothing is selected, because otherwise it has selected elements
        // itself.
        QList<MUElement *> lsTargets;
        for (MUElement *pElement : lsSelection + QList<MUElement *>{pScene}) {
            if (pElement->getSelectedElements(false).isEmpty())
                lsTargets << pElement;
        }
        const Layout layout = pTimeline->getLayoutID();

        // A locked scene takes back two of the permissions given above, so this test has to come
        // after them. The single keyframe entries keep their former state, as their menu is closed
        // anyway.
        if (pScene->isLocked()) {
            enableAction(pElementEvents, false);
            if (pAddKeyframe)
                pAddKeyframe->setEnabled(false);
        } else {
            const bool bEditingText = m_pEditor && m_pEditor->getCanvas() && m_pEditor->getCanvas()->isEditingText();
            QMap<QString, bool> mapGroups;
            QStringList lsGroupOrder;
            for (const auto &entry : qAsConst(m_lsKeyframeEntries)) {
                const auto eProp = MU::ElementProperty(entry.first);
                bool bVisible = true;
                bool bEnabled = true;
                // An entry has to suit all targets: one target that cannot take the property hides
                // it. With a group of three where two accept a property, the entry is still
                // hidden.
                for (MUElement *pElement : qAsConst(lsTargets)) {
                    if (!pTimeline->canAddAnimationType(pElement, eProp, layout, layout)) {
                        bVisible = false;
                        break;
                    }
                    // While text is edited on the canvas, properties 23 to 29 stay visible but are
                    // disabled, so the menu keeps its shape and only the use is barred for the
                    // time being.
                    if (eProp >= 23 && eProp <= 29 && bEditingText) {
                        bEnabled = false;
                        break;
                    }
                }
                entry.second->setVisible(bVisible);
                entry.second->setEnabled(bEnabled);
                // A submenu is enabled as soon as one of its entries is visible. The map ORs the
                // results, so visibilities of false, true, false leave the group enabled, and
                // value() gives false for a group met for the first time. The untranslated group
                // name is used because it is part of the menu id.
                const QString strGroup = MUKeyframe::getGroupNameByPropType(eProp, false);
                if (!mapGroups.contains(strGroup))
                    lsGroupOrder << strGroup;
                mapGroups[strGroup] = mapGroups.value(strGroup) || bVisible;
            }
            for (const QString &strGroup : qAsConst(lsGroupOrder)) {
                if (QMenu *pGroup = containerMenu(QStringLiteral("Timeline.Add_Keyframe.") + strGroup))
                    pGroup->setEnabled(mapGroups.value(strGroup));
            }
        }

        // Paste is judged in three steps, each skipped once the answer is yes: labels or triggers
        // need no element, playback actions need a target of a fitting type, and keyframes need a
        // target that can take at least one copied property.
        bool bPaste = false;
        if (m_bClipValid) {
            bPaste = m_bClipLabelsOrTriggers;
            for (int i = 0; !bPaste && i < lsTargets.size(); ++i) {
                const int nType = lsTargets.at(i)->getType();
                for (int nCopied : qAsConst(m_setClipPlaybackTypes)) {
                    // Audio and video accept each other's playback actions, since the test only
                    // asks that both types are one of the two. Symbol actions fit symbols alone.
                    const bool bMedia = (nCopied == MU::ElementAudio || nCopied == MU::ElementVideo)
                        && (nType == MU::ElementAudio || nType == MU::ElementVideo);
                    const bool bSymbol = nCopied == MU::ElementSymbol && nType == MU::ElementSymbol;
                    if (bMedia || bSymbol) {
                        bPaste = true;
                        break;
                    }
                }
            }
            for (int i = 0; !bPaste && i < lsTargets.size(); ++i) {
                for (int nProp : qAsConst(m_setClipPropertyIds)) {
                    // One pair of target and property that fits is enough to offer the paste; the
                    // remaining properties may not suit any target.
                    if (pTimeline->canAddAnimationType(lsTargets.at(i), MU::ElementProperty(nProp), layout, layout)) {
                        bPaste = true;
                        break;
                    }
                }
            }
        }
        enableAction(m_pActPaste, bPaste);

        bool bCanCreate = false;
        bool bCanRemove = false;
        // Create and remove can both be on: with one selected segment that has a transition and
        // one that lacks it, each action finds something to do. Inverting asks only for a selected
        // segment, whether or not it has a transition.
        const QList<MUKeyframeSegment *> lsSegments = m_pScene->getSelectedKeyframeSegments();
        for (MUKeyframeSegment *pSegment : lsSegments) {
            MUKeyframe *pKeyframe = pSegment->getParent();
            if (!pKeyframe)
                continue;
            // Both the segment and its keyframe have to permit a transition. A segment where
            // either refuses counts for neither creating nor removing.
            const bool bCan = pSegment->canHaveTransition() && pKeyframe->canHaveTransition();
            bCanCreate = bCanCreate || (bCan && !pSegment->hasTransition());
            bCanRemove = bCanRemove || (bCan && pSegment->hasTransition());
        }
        enableAction(pCreate, bCanCreate);
        enableAction(pRemove, bCanRemove);
        enableAction(pInvert, !lsSegments.isEmpty());
    }
    // Done in both cases, so the caption panel also learns that there is no timeline; it is then
    // given null.
    if (MUTimelineCaptionPanel *pCaption = getCaptionPanel())
        pCaption->updateActions(pTimeline);
}

// Shows the view's own menu over empty space and over a playback lane. An item of another kind
// gets the event through the base class and can open its own menu.
void MUTimelineView::contextMenuEvent(QContextMenuEvent *pEvent)
{
    QGraphicsItem *pItem = itemAt(pEvent->pos());
    if (pItem && !dynamic_cast<MUTimelinePlaybackPanel *>(pItem)) {
        QGraphicsView::contextMenuEvent(pEvent);
        return;
    }
    // The menu lives on the stack and exec blocks until it closes. QMenu takes no ownership of
    // actions and submenus added this way, so the shared ones outlive it.
    QMenu menu;
    auto addAction = [&menu](const char *pszId) {
        if (QAction *p = hostAction(pszId))
            menu.addAction(p);
    };
    auto addMenu = [&menu](const char *pszId) {
        if (QMenu *p = containerMenu(QLatin1String(pszId)))
            menu.addMenu(p);
    };
    for (const char *pszId : {"Edit.Cut", "Edit.Copy", "Edit.Paste", "Edit.Delete"})
        addAction(pszId);
    // QMenu collapses neighbouring separators by default, so a submenu or action that is not found
    // leaves no doubled line behind.
    menu.addSeparator();
    addMenu("Edit.DisplayOrder");
    menu.addSeparator();
    addMenu("Timeline.Add_Keyframe");
    menu.addSeparator();
    menu.addSeparator();
    addMenu("Edit.Group_Elements");
    menu.addSeparator();
    addAction("Edit.Convert_To_Symbol");
    menu.addSeparator();
    addAction("View.Event_Actions_Dialog");
    menu.exec(pEvent->globalPos());
}

// ---- selection test ------------------------------------------------------

bool MUTimelineView::isAnyItemSelected() const
{
    // The panes may be null, so each is tested before its items are walked. The search returns at
    // the first hit, because callers need only yes or no.
    if (MUTimelineLabelPanel *pLabels = m_pScene->getLabelPane()) {
        for (MULabelGraphicsItem *pItem : pLabels->getLabelItems()) {
            if (pItem->isSelected())
                return true;
        }
    }
    if (MUTimelineTriggerPanel *pTriggers = m_pScene->getTriggerPane()) {
        for (MUTriggerGraphicsItem *pItem : pTriggers->getTriggerItems()) {
            if (pItem->isSelected())
                return true;
        }
    }
    for (MUElementGraphicsItem *pRow : m_pScene->getElementItems()) {
        // In an expanded row the single playback items and keys count, not the row's own
        // selection. A collapsed row shows none of them, so there the selected row stands for its
        // contents, provided it has at least one property lane.
        if (pRow->getElement()->isExpandedKeyframe()) {
            if (MUTimelinePlaybackPanel *pLane = pRow->getPlaybackPane()) {
                for (MUPlaybackGraphicsItem *pItem : pLane->getPlaybackItems()) {
                    if (pItem->isSelected())
                        return true;
                }
            }
            for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
                if (pLane->isSelectedChildItem())
                    return true;
            }
        } else if (pRow->isSelected() && !pRow->getKeyframeItems().isEmpty()) {
            return true;
        }
    }
    return false;
}

// ---- copy and cut --------------------------------------------------------

void MUTimelineView::onCopy()
{
    MUTimeline *pTimeline = m_pCurrentTimeline;
    bool bFound = false;
    int nMin = 0;
    // Records a time as the new minimum if it is lower. The first call sets the minimum outright,
    // so the initial 0 never counts as an item's time, and bFound then also tells that something
    // was picked.
    auto lower = [&](int nTime) {
        nMin = bFound ? qMin(nMin, nTime) : nTime;
        bFound = true;
    };

    QMap<QString, int> mapLabels;
    if (MUTimelineLabelPanel *pLabels = m_pScene->getLabelPane()) {
        for (MULabelGraphicsItem *pItem : pLabels->getLabelItems()) {
            if (!pItem->isSelected())
                continue;
            mapLabels.insert(pItem->getLabelName(), pItem->getLabelValue());
            lower(pItem->getLabelValue());
        }
    }
    QList<MUTriggerGraphicsItem *> lsTriggers;
    if (MUTimelineTriggerPanel *pTriggers = m_pScene->getTriggerPane()) {
        for (MUTriggerGraphicsItem *pItem : pTriggers->getTriggerItems()) {
            if (!pItem->isSelected())
                continue;
            lsTriggers << pItem;
            lower(pItem->getActionTime());
        }
    }

    const Layout layout = pTimeline ? pTimeline->getLayoutID() : Layout(0, 0);
    // Holds scratch animations built only for serialization. They contain copies of the picked
    // keys, so their times can be shifted without touching the document.
    std::vector<std::unique_ptr<MUAnimation>> vAnims;
    QList<QPair<MUElement *, QList<MUEventListener *>>> lsPlaybacks;
    for (MUElementGraphicsItem *pRow : m_pScene->getElementItems()) {
        MUElement *pElement = pRow->getElement();
        if (!pElement->isSelected())
            continue;
        // A selected row stands for everything in it: all its playback actions and keys are taken,
        // whatever their own selection.
        const bool bRow = pRow->isSelected();
        if (MUTimelinePlaybackPanel *pLane = pRow->getPlaybackPane()) {
            QList<MUEventListener *> lsActions;
            for (MUPlaybackGraphicsItem *pItem : pLane->getPlaybackItems()) {
                if (!bRow && !pItem->isSelected())
                    continue;
                lsActions << pItem->getEventAction();
                lower(pItem->getActionTime());
            }
            if (!lsActions.isEmpty())
                lsPlaybacks << qMakePair(pElement, lsActions);
        }
        std::unique_ptr<MUAnimation> pAnim(new MUAnimation(pElement));
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            MUKeyframe *pSource = pLane->getKeyframe();
            const MU::ElementProperty eProp = pSource->getType();
            MUKeyframe *pNew = nullptr;
            // These three carry the link from one copied key to the next: whether the key just
            // before was copied, and the transition and easing of the segment after it.
            bool bPrevious = false;
            bool bTransition = true;
            QEasingCurve::Type easing = QEasingCurve::InOutQuad;
            for (MUKeyValue *pKey : pLane->keyValues()) {
                // A key left out breaks the chain. Of three keys with only the first and third
                // picked, the third is added without a join, although each neighbour pair has a
                // transition in the source.
                if (!bRow && !pLane->isKeySelected(pKey)) {
                    bPrevious = false;
                    continue;
                }
                lower(pKey->getTime());
                auto *pCopy = new MUKeyValue(pKey->getTime(), pKey->getValue());
                pCopy->setValueMinus(pKey->getValueMinus());
                // The new keyframe is made on the first picked key, so a lane without picked keys
                // adds nothing. It takes the unit sign of the source so that the copied values
                // keep their unit.
                if (!pNew) {
                    pNew = MUKeyframe::createKeyframe(eProp, pElement, layout);
                    pNew->setUnitSign(pSource->getUnitSign());
                }
                const bool bJoined = bPrevious && bTransition;
                pNew->addKeyValue(pCopy, easing, bJoined);
                // Runs after the key is added, and with the same bJoined, so that the shape points
                // of the path are copied only where the transition between the two keys is copied
                // too.
                if (eProp == MU::PropLocation)
                    copyKeyAnchors(pSource, pNew, pKey->getTime(), bJoined);
                // The segment after this key is remembered for the next round, where it becomes
                // the link leading into the next copied key. The last key has no such segment, and
                // no key follows that would use it.
                if (MUKeyframeSegment *pSegment = pSource->getAdjacentSegments(pKey).second) {
                    easing = pSegment->easingCurve().type();
                    bTransition = pSegment->hasTransition();
                }
                bPrevious = true;
            }
            if (pNew)
                pAnim->addKeyframe(pNew);
        }
        if (!pAnim->getKeyframes().isEmpty())
            vAnims.push_back(std::move(pAnim));
    }
    // With nothing picked the clipboard keeps its present content.
    if (!bFound)
        return;
    const int nBase = nMin;

    QJsonArray jaLabels;
    for (auto it = mapLabels.cbegin(); it != mapLabels.cend(); ++it) {
        jaLabels.append(QJsonObject{{QStringLiteral("labelName"), it.key()},
                                    {QStringLiteral("labelValue"), it.value() - nBase}});
    }
    QJsonArray jaTriggers;
    for (MUTriggerGraphicsItem *pItem : qAsConst(lsTriggers)) {
        QJsonArray jaListeners;
        if (MUEventListenerList *pList = pItem->getEventActions())
            pList->serialize(jaListeners);
        // A base of 0 leaves the times as they are, so the pass is skipped. QJsonArray::at returns
        // a copy, hence each shifted object is written back to its place.
        if (nBase > 0) {
            for (int i = 0; i < jaListeners.size(); ++i) {
                QJsonObject jo = jaListeners.at(i).toObject();
                shiftActionTime(jo, nBase);
                jaListeners[i] = jo;
            }
        }
        jaTriggers.append(jaListeners);
    }
    QJsonArray jaAnims;
    for (auto &pAnim : vAnims) {
        // Shifting the copied keyframes moves their key values before serialization, so the JSON
        // needs no correction afterwards.
        if (nBase > 0) {
            for (MUKeyframe *pKeyframe : pAnim->getKeyframes())
                pKeyframe->moveAllKeyValues(-nBase);
        }
        QJsonObject jo;
        pAnim->serialize(jo);
        jaAnims.append(jo);
    }
    // Everything needed is in the JSON by now, so the scratch animations can go.
    vAnims.clear();
    QJsonArray jaPlaybacks;
    for (const auto &entry : qAsConst(lsPlaybacks)) {
        QJsonArray ja;
        // The listeners here are the document's own, not copies, so they are serialized unchanged
        // and only the resulting JSON is shifted.
        for (MUEventListener *pAction : entry.second) {
            QJsonObject jo;
            pAction->serialize(jo);
            if (nBase > 0)
                shiftActionTime(jo, nBase);
            ja.append(jo);
        }
        jaPlaybacks.append(QJsonObject{{QStringLiteral("element_type"), int(entry.first->getType())},
                                       {QStringLiteral("playbacks"), ja}});
    }

    QJsonObject joData;
    const QPair<const char *, QJsonArray *> kParts[] = {{MUTimelineClipData::kLabels, &jaLabels},
                                                         {MUTimelineClipData::kTriggers, &jaTriggers},
                                                         {MUTimelineClipData::kAnims, &jaAnims},
                                                         {MUTimelineClipData::kPlaybacks, &jaPlaybacks}};
    // Empty parts are left out, so the data names just the kinds of items it really holds.
    for (const auto &part : kParts) {
        if (!part.second->isEmpty())
            joData.insert(QLatin1String(part.first), *part.second);
    }
    if (joData.isEmpty())
        return;
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    if (QClipboard *pClipboard = QGuiApplication::clipboard())
        pClipboard->setMimeData(MUTimelineClipData::makeMimeData(joData), QClipboard::Clipboard);
    // Reads the new content back into the cached state, so that the next updateActions judges
    // paste by what was just copied.
    refreshClipboardState();
    enableAction(m_pActPaste, true);
}

// The copy has to come first, since it reads the selected items that the delete removes. Only the
// deletion goes through a document command.
void MUTimelineView::onCut()
{
    onCopy();
    onDelete();
}

// ---- paste ---------------------------------------------------------------

void MUTimelineView::onPaste()
{
    // Gathers what the paste needs from the view, namely the clipboard data, the playhead time,
    // the labels shown and the target elements, and leaves building the command to
    // MUTimelinePaste.
    MUDocument *pDocument = m_pEditor ? getDocument() : nullptr;
    // Labels, triggers and lanes all need the timeline they go into.
    if (!pDocument || !m_pCurrentTimeline)
        return;
    QClipboard *pClipboard = QGuiApplication::clipboard();
    MUTimelinePaste::Input input;
    if (!pClipboard || !MUTimelineClipData::read(pClipboard->mimeData(QClipboard::Clipboard), input.joData))
        return;
    input.pDocument = pDocument;
    input.pTimeline = m_pCurrentTimeline;
    // Copied times count from the earliest copied item, so the playhead time is handed along as
    // the time to paste at.
    input.nTime = m_pCurrentTimeline->getCurrentTime();
    if (MUTimelineLabelPanel *pLabels = m_pScene->getLabelPane()) {
        for (MULabelGraphicsItem *pItem : pLabels->getLabelItems())
            input.setShownLabels.insert(pItem->getLabelName());
    }
    for (MUElementGraphicsItem *pRow : m_pScene->getElementItems()) {
        MUElement *pElement = pRow->getElement();
        // The same rule as in updateActions: of a selected parent and child, only the child is a
        // target.
        if (!pElement->isSelected() || !pElement->getSelectedElements(false).isEmpty())
            continue;
        input.lsTargets << pElement;
        // Elements whose row has a playback lane are listed separately as well, because playback
        // actions cannot go to an element without one.
        if (pRow->getPlaybackPane())
            input.setPlaybackTargets.insert(pElement);
    }
    auto *pCommand =
        new MUCommand(pDocument, QCoreApplication::translate(kTr, "Paste Timeline Items"), nullptr, nullptr);
    // The command may already have taken steps while it was being built. On failure or an empty
    // result those are reverted before the command is deleted; reverting is a call on the command
    // and so has to precede the delete.
    if (!MUTimelinePaste::build(pCommand, input) || pCommand->getActions().isEmpty()) {
        pCommand->revertBuildSteps();
        delete pCommand;
        return;
    }
    pDocument->submitCommand(pCommand, false);
}

// ---- delete --------------------------------------------------------------

void MUTimelineView::onDelete()
{
    // Builds one command for all the picked items, so that undo brings them back together. Labels
    // and triggers are removed from the timeline directly, while playback actions and keys are
    // removed in each layout the change reaches.
    MUDocument *pDocument = m_pEditor ? getDocument() : nullptr;
    MUTimeline *pTimeline = m_pCurrentTimeline;
    if (!pDocument || !pTimeline)
        return;
    auto *pCommand =
        new MUCommand(pDocument, QCoreApplication::translate(kTr, "Remove Timeline Item"), nullptr, nullptr);
    // Adds a new action to the command and returns it, so that the caller can fill in the
    // parameters. They are read by position, so their order must stay as written at each call.
    auto add = [&](int nId) {
        auto *pAction = new MUCommandAction(nId, pDocument, 4, false);
        pCommand->addAction(pAction);
        return pAction;
    };
    if (MUTimelineLabelPanel *pLabels = m_pScene->getLabelPane()) {
        for (MULabelGraphicsItem *pItem : pLabels->getLabelItems()) {
            if (pItem->isSelected()) {
                add(MUCommandAction::RemoveLabel)->m_lsParams << new MUCmdParam(pTimeline, false)
                                                              << new MUCmdParam(pItem->getLabelName())
                                                              << new MUCmdParam(pItem->getLabelValue());
            }
        }
    }
    if (MUTimelineTriggerPanel *pTriggers = m_pScene->getTriggerPane()) {
        for (MUTriggerGraphicsItem *pItem : pTriggers->getTriggerItems()) {
            MUEventListenerList *pList = pItem->getEventActions();
            if (!pItem->isSelected() || !pList)
                continue;
            // A trigger is drawn as one item but is a list of listeners, so removing it takes one
            // action per listener.
            for (MUEventListener *pListener : pList->getEventListeners()) {
                add(MUCommandAction::RemoveEvent)->m_lsParams
                    << new MUCmdParam(pList, false) << new MUCmdParam(-1) << new MUCmdParam(pListener, false)
                    << new MUCmdParam(pTimeline, false);
            }
        }
    }
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    const QVector<Layout> vLayouts = allLayouts(pSymbol);
    const bool bResponsive = pSymbol && pSymbol->isResponsiveMode();
    // The graphics items show only the current layout. The positions picked in it are therefore
    // applied to the matching animation of each layout in vLayouts.
    for (MUElementGraphicsItem *pRow : m_pScene->getElementItems()) {
        MUElement *pElement = pRow->getElement();
        if (!pElement->isSelected())
            continue;
        const bool bRow = pRow->isSelected();
        if (MUTimelinePlaybackPanel *pLane = pRow->getPlaybackPane()) {
            const QList<int> lsIndexes = pickedPlaces(pLane->getPlaybackItems(), bRow);
            // Without picked places the loop gets an empty list. Otherwise an untouched lane would
            // still reach the inheritance step below.
            for (const Layout &layout : lsIndexes.isEmpty() ? QVector<Layout>() : vLayouts) {
                auto *pPlayback = qobject_cast<MUPlaybackAnimation *>(pTimeline->getAnimation(pElement, layout));
                // Layouts that have no playback animation for the element, or that this change
                // does not concern, are skipped before their listener list is used.
                if (!pPlayback || !isNeedChangePropAnim(pSymbol, layout, pPlayback, MU::PropPlayback)
                    || !pPlayback->getPlayback() || !pPlayback->getPlayback()->getEventListenerList())
                    continue;
                const QList<MUEventListener *> lsListeners =
                    pPlayback->getPlayback()->getEventListenerList()->getEventListeners();
                for (int k : qAsConst(lsIndexes)) {
                    // Another layout may hold fewer actions than the one shown, so a place beyond
                    // its end is ignored: places 1 and 3 in a list of three remove only the action
                    // at 1.
                    if (k < lsListeners.size()) {
                        add(MUCommandAction::RemovePlaybackEvent)->m_lsParams
                            << new MUCmdParam(static_cast<MUAnimation *>(pPlayback), false)
                            << new MUCmdParam(lsListeners.at(k), false);
                    }
                }
                // In responsive mode a layout other than the base that still inherits the playback
                // property also gets its inherit state changed, with false as the new value. This
                // happens once per layout, not once per removed action.
                if (bResponsive && layout != Layout(0, 0) && pPlayback->isPropInherit(MU::PropPlayback))
                    pCommand->createActionsToChangeAnimationInherit(pPlayback, layout, MU::PropPlayback, false);
            }
        }
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            const MU::ElementProperty eProp = pLane->getKeyframe()->getType();
            const QList<int> lsIndexes = pickedPlaces(pLane, bRow);
            for (const Layout &layout : lsIndexes.isEmpty() ? QVector<Layout>() : vLayouts) {
                MUAnimation *pAnimation = nullptr;
                // Yields the keyframe to change in this layout, and its animation through the last
                // argument. Null means there is nothing to do in this layout, so pAnimation is
                // used only after that test.
                MUKeyframe *pKeyframe = changedKeyframe(pTimeline, pSymbol, pElement, layout, eProp, &pAnimation);
                if (!pKeyframe)
                    continue;
                // The keys are gathered first and handed over in one call, so the positions in
                // lsIndexes are all resolved against the same unchanged key list.
                QList<MUKeyValue *> lsKeys;
                for (int k : qAsConst(lsIndexes)) {
                    if (k < pKeyframe->getKeyValues().size())
                        lsKeys << pKeyframe->getKeyValues().at(k);
                }
                if (!lsKeys.isEmpty())
                    pCommand->createActionsToDeleteKeyValues(pTimeline, pKeyframe, lsKeys, layout);
                if (bResponsive && layout != Layout(0, 0) && pAnimation->isPropInherit(eProp))
                    pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, eProp, false);
            }
        }
    }
    // The command is created before it is known whether anything is picked, so an empty one has to
    // be possible here.
    MUCommand::submitUnlessEmpty(pDocument, pCommand);
}

// ---- layout overrides ----------------------------------------------------

void MUTimelineView::removeOverride(const QList<int> &lsRequest)
{
    // The request must hold at least its three numbers, since at() requires a valid index. A null
    // result from the builder means there is no override to remove, and no command is submitted.
    MUDocument *pDocument = m_pEditor ? getDocument() : nullptr;
    if (!pDocument || !m_pCurrentTimeline || !m_pCurrentScene || lsRequest.size() < 3)
        return;
    if (MUCommand *pCommand = MUOverrideRemoval::build(pDocument, m_pCurrentTimeline, lsRequest.at(0),
                                                       lsRequest.at(1), lsRequest.at(2)))
        pDocument->submitCommand(pCommand, false);
}
