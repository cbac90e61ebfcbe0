// The layer list's pointer handling: clicks and the selection they make,
// double-clicks that open the inline editors, hover tool tips, dragging
// rows to reorder them, the wheel and the menus.
#include "timeline/mutimelinescenepanel.h"

#include "canvas/mucanvas.h"
#include "commands/mucommand.h"
#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/document/mudocument.h"
#include "model/document/mulayoutkeys.h"
#include "model/elements/muelement.h"
#include "model/util/mubinaryjson.h"
#include "ui/mueditor.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "ui/muhostaction.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QJsonArray>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <memory>

namespace {

// Ends a text edit running on the canvas, so that the click does not type
// into the element.
void stopCanvasTextEdit(MUTimelineView *pView)
{
    MUEditor *pEditor = pView ? pView->getEditor() : nullptr;
    MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr;
    if (pCanvas && pCanvas->isEditingText())
        pCanvas->stopEditText(false);
}

// The number an override action carries in its data when it stands for the whole element. In
// mouseReleaseEvent it also means that no lane name has been hit yet.
const int kAllProperties = 97;

// Whether the coordinate type measures the position property from its side.
bool countsForCoordinate(int nProperty, int nCoordinate)
{
    // Going by the cases, type 0 measures from left and top, 1 from right and top, 2 from right
    // and bottom, 3 from left and bottom. For type 2, Right and Bottom count while Left and Top do
    // not. A property that is not one of the four sides counts for any type.
    switch (nProperty) {
    case MU::PropLeft:
        return nCoordinate == 0 || nCoordinate == 3;
    case MU::PropRight:
        return nCoordinate == 1 || nCoordinate == 2;
    case MU::PropTop:
        return nCoordinate == 0 || nCoordinate == 1;
    case MU::PropBottom:
        return nCoordinate == 2 || nCoordinate == 3;
    default:
        return true;
    }
}

// createPlaybackMenu pairs these with its table of lane slots by index, so both lists must keep
// the same order and length.
const char *const kPlaybackActionIds[] = {"Timeline.Playback.Start", "Timeline.Playback.Play",
                                           "Timeline.Playback.Play_From", "Timeline.Playback.Pause",
                                           "Timeline.Playback.Pause_At"};

} // namespace

// ---- press and release -------------------------------------------------------

void MUTimelineScenePanel::mousePressEvent(QMouseEvent *pEvent)
{
    // The press changes no selection; that waits for the release. A drag begun from here therefore
    // still finds the selection as it stood, and startDrag uses this point to decide which rows to
    // carry.
    if (pEvent->button() == Qt::LeftButton)
        m_ptPressPos = pEvent->localPos().toPoint();
}

// Turns the remembered element and lane into a panel y at the moment of the click, so scrolling or
// folding in between cannot leave a stale position. It gives -1 when the row has no item, is
// hidden, or has its lanes folded away; a Shift click then counts as a first click and sets a new
// anchor.
int MUTimelineScenePanel::anchorTop() const
{
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    MUElementGraphicsItem *pRow = pScene && m_pAnchorElement ? pScene->getElementItem(m_pAnchorElement) : nullptr;
    if (!pRow || !pRow->isVisible())
        return -1;
    if (m_nAnchorLane == -1)
        return itemTop(pRow);
    if (m_nAnchorLane == -2) {
        QGraphicsItem *pPlayback = playbackLaneOf(pRow);
        return pPlayback && pRow->getElement()->isExpandedKeyframe() ? itemTop(pPlayback) : -1;
    }
    if (!pRow->getElement()->isExpandedKeyframe())
        return -1;
    // Lanes are matched by property type, not by index or pointer, so the anchor still holds if
    // lanes were added or rebuilt. If the property has no lane any more, the result is -1.
    for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
        if (pLane->getKeyframe()->getType() == m_nAnchorLane)
            return itemTop(pLane);
    }
    return -1;
}

// Works in stages: icons first, then the lanes and rows, whose items are selected directly while
// element selection changes gather in one command. That command is run after the loops, and last
// comes the override menu if the click was on an overridden name. Each row is judged separately
// against the pointer, so one pass both selects what was hit and deselects the rest.
void MUTimelineScenePanel::mouseReleaseEvent(QMouseEvent *pEvent)
{
    MUTimelineView *pView = view();
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    MUDocument *pDocument = document();
    if (!pView || !pScene || !pView->getEditor())
        return;
    if (pDocument)
        pDocument->pause();
    const QPoint pos = pEvent->localPos().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers();
    const Qt::MouseButton button = pEvent->button();

    ActionIconType eType = IconNone;
    QGraphicsItem *pIconItem = getIconType(pos, &eType);
    // An icon consumes the click, and a click with another button or a modifier held on an icon
    // does nothing but end the canvas text edit. The exception is a plain left click on the
    // element actions icon, which also falls through and selects the row beneath it.
    if (eType != IconNone) {
        if (button == Qt::LeftButton && modifiers == Qt::NoModifier)
            pScene->onClickScenePanel(eType, pIconItem);
        if (eType != IconElementActions || button != Qt::LeftButton || modifiers != Qt::NoModifier) {
            stopCanvasTextEdit(pView);
            return;
        }
    }
    // The column up to the expand icon and the 60-pixel header hold no rows, so a click there
    // leaves the selection and the anchor alone.
    const int r = m_rcExpandAllIcon.right();
    if (x <= r + 1 || y <= 60)
        return;

    // These compare the whole modifier set, so Ctrl and Shift held together match neither and the
    // click is treated as a plain one.
    const bool bCtrl = modifiers == Qt::ControlModifier;
    const bool bShift = modifiers == Qt::ShiftModifier;
    if (!bCtrl)
        pScene->deselectLabelAndTriggerItems();
    // Dropped before the rows are searched, so a click that hits no row leaves no anchor. One that
    // does hit sets it again through anchorRule, and so does a Ctrl click.
    if (!bShift)
        m_pAnchorElement = nullptr;
    const int W = width();
    MUTimeline *pTimeline = timeline();
    int nTargetProperty = kAllProperties;
    MUElement *pTargetElement = nullptr;
    const int nAnchor = bShift ? anchorTop() : -1;
    // The band excludes its top and includes its bottom: a row at 100 takes y from 101 to 120 and
    // the next row, at 120, starts at 121. Adjoining rows thus never both claim a click.
    auto inBand = [y](int t) { return t < y && y <= t + 20; };
    // The first half covers a click below the anchor, the second a click above it. With the anchor
    // at 100 and a click at 150, rows at 100, 120 and 140 are in range, while 80 fails because 100
    // is not below 80 + 20, and 160 fails because the click is above it. With the anchor at 140
    // and a click at 105, rows at 100, 120 and 140 are taken.
    auto inRange = [&](int t) { return bShift && nAnchor >= 0 && ((nAnchor < t + 20 && y > t) || (nAnchor >= t && y < t + 20)); };
    // While a Shift range has a valid anchor the anchor stays put, so several Shift clicks in a
    // row all measure from the same starting row.
    auto anchorRule = [&](MUElement *pElement, int nLane) {
        if (bShift && nAnchor >= 0)
            return;
        m_pAnchorElement = pElement;
        m_nAnchorLane = nLane;
    };
    // Remembers the lane whose overridden name was clicked, for the menu at the end. Lane names
    // start at x 40, so a name 50 pixels wide answers up to x 89. The first lane found wins, since
    // the property then no longer equals kAllProperties.
    auto laneProbe = [&](MUElement *pElement, int nProperty, const QString &strName) {
        if (nTargetProperty != kAllProperties)
            return;
        if (isPropOverridden(pElement, nProperty) && x < 40 + fontMetrics().horizontalAdvance(strName)) {
            nTargetProperty = nProperty;
            pTargetElement = pElement;
        }
    };
    // A lane that was hit already keeps its claim. Otherwise the row becomes the target with the
    // property left at kAllProperties, which later builds the menu for the whole element.
    auto elementProbe = [&](MUElement *pElement) {
        if (pTargetElement)
            return;
        const bool bZone = x < r + 4 + fontMetrics().horizontalAdvance(pElement->getName());
        pTargetElement = isElementOverridden(pElement) && bZone ? pElement : nullptr;
    };

    // The lane's own helper leaves a lane without markers unselected.
    auto selectPlayback = [](MUTimelinePlaybackPanel *pPlayback) {
        pPlayback->selectAllPlaybackItems();
        if (!pPlayback->isSelected())
            pPlayback->setSelected(true);
    };
    auto selectLane = [](MUKeyframeGraphicsItem *pLane) {
        pLane->selectAllChildKeyframeItems();
        pLane->setSelected(true);
    };
    auto dropLane = [](MUKeyframeGraphicsItem *pLane) {
        pLane->setSelected(false);
        pLane->deselectAllChildKeyframeItems();
    };
    // The one command is passed to each element selection change below and run once after the
    // loops, so a click that touches many rows is applied as a single step.
    MUCommand *pCommand = pScene->createSelectionCommand();
    // Off the pointer a row follows its lanes: lanes all picked pick the
    // row, a picked lane keeps the element selected; bDrop deselects it
    // otherwise.
    auto followLanes = [pScene, pCommand](MUElementGraphicsItem *pItem, bool bDrop) {
        if (!pItem->getKeyframeItems().isEmpty() && pItem->isSelectedAllChildItems() && !pItem->isSelected())
            pItem->setSelected(true);
        if (pItem->isSelectedChildItem())
            pScene->createElemSelectionAct(pItem->getElement(), true, pCommand);
        else if (bDrop)
            pScene->createElemSelectionAct(pItem->getElement(), false, pCommand);
    };
    const QList<MUElementGraphicsItem *> lsItems = pScene->getElementItems();
    if (button == Qt::LeftButton) {
        for (MUElementGraphicsItem *pItem : lsItems) {
            // A locked row is passed over whole, before any deselection, so neither its element
            // nor its lanes change with a click anywhere in the list.
            MUElement *pElement = pItem->getElement();
            if (pElement->isLocked())
                continue;
            // A row that is out of sight cannot be hit, yet its element would otherwise stay
            // selected unnoticed, so a click without Ctrl deselects it.
            if (!pItem->isVisible()) {
                if (pElement->isSelected() && !bCtrl)
                    pScene->createElemSelectionAct(pElement, false, pCommand);
                continue;
            }
            if (pElement->isExpandedKeyframe()) {
                if (auto *pPlayback = pItem->getPlaybackPane()) {
                    const int t = itemTop(pPlayback);
                    const bool bColumn = x > r + 1 && x < m_rcVisibleAllIcon.left();
                    if (bColumn && inBand(t)) {
                        anchorRule(pElement, -2);
                        // An unselected lane is selected and a selected one is dropped by Ctrl.
                        // The second test then runs on the outcome: a plain click on a lane that
                        // is selected with part of its markers picked picks the remaining ones
                        // too, while a lane just dropped by Ctrl stays dropped.
                        if (!pPlayback->isSelected())
                            selectPlayback(pPlayback);
                        else if (bCtrl)
                            pPlayback->deselectAllPlaybackItems();
                        if (pPlayback->isSelected())
                            selectPlayback(pPlayback);
                        laneProbe(pElement, MU::PropPlayback, MUKeyframe::getNameByType(MU::PropPlayback));
                    } else if (bCtrl) {
                    } else if (bColumn && inRange(t)) {
                        if (!pPlayback->isSelected())
                            selectPlayback(pPlayback);
                    } else if (pPlayback->isSelected()) {
                        // Reached without Ctrl only; the empty Ctrl branch above keeps lanes away
                        // from the pointer as they are, so that Ctrl adds or removes one lane at a
                        // time.
                        pPlayback->deselectAllPlaybackItems();
                    }
                }
                for (MUKeyframeGraphicsItem *pLane : pItem->getKeyframeItems()) {
                    const int t = itemTop(pLane);
                    // Keyframe lanes answer from x 41 across the full panel width, whereas the
                    // playback lane above stops at the visibility icon.
                    const bool bColumn = x >= 41 && x < W;
                    if (bColumn && inBand(t)) {
                        anchorRule(pElement, pLane->getKeyframe()->getType());
                        if (!pLane->isSelected())
                            selectLane(pLane);
                        else if (bCtrl)
                            dropLane(pLane);
                        if (pLane->isSelected())
                            pLane->selectAllChildKeyframeItems();
                        laneProbe(pElement, pLane->getKeyframe()->getType(), pLane->getKeyframe()->getName());
                    } else if (bCtrl) {
                    } else if (bColumn && inRange(t)) {
                        if (!pLane->isSelected())
                            selectLane(pLane);
                    } else if (pLane->isSelectedChildItem() || pLane->isSelected()) {
                        // Also taken when just some keyframes are picked and the lane itself is
                        // not, so a plain click elsewhere leaves no stray keyframe selected.
                        dropLane(pLane);
                    }
                }
            }
            // Must come after the lanes, as it reads what they have become. An expanded row stays
            // marked only while all its children are picked: if Ctrl drops one of three picked
            // lanes, the row loses its mark here, and followLanes below still keeps the element
            // selected because of the other two. A folded row loses its mark on any click without
            // Ctrl and gets it back below if it is the one hit.
            if (pItem->isSelected() &&
                ((pElement->isExpandedKeyframe() && !pItem->isSelectedAllChildItems()) ||
                 (!pElement->isExpandedKeyframe() && !bCtrl)))
                pItem->setSelected(false);

            const int t = itemTop(pItem);
            const bool bScene = pElement->getType() == MU::ElementScene;
            // Changes the row and its lanes in the view and adds nothing to the selection command,
            // unlike the branches that call createElemSelectionAct.
            auto toggleInView = [&]() {
                if (pItem->isSelectedChildItem()) {
                    pScene->deselectElementItem(pElement);
                } else {
                    pItem->setSelected(true);
                    pItem->selectAllKeyframeItems();
                }
            };
            if (x < W && inBand(t)) {
                anchorRule(pElement, -1);
                if (pElement->getSelectedElements(true).isEmpty()) {
                    // Ctrl on the scene's own row toggles its items in the view instead of
                    // entering the scene element into the command.
                    if (bScene && bCtrl) {
                        toggleInView();
                    } else {
                        pItem->selectAllKeyframeItems();
                        pItem->setSelected(true);
                        if (!pElement->isSelected())
                            pScene->createElemSelectionAct(pElement, true, pCommand);
                        else if (bCtrl)
                            pScene->createElemSelectionAct(pElement, false, pCommand);
                    }
                } else if (bCtrl) {
                    // Reached when getSelectedElements(true) returns elements for this row. A
                    // click without Ctrl makes no selection change for the row here, though the
                    // anchor and the override name are still handled.
                    toggleInView();
                }
                elementProbe(pElement);
            } else if (x < W && inRange(t)) {
                // Rows between the anchor and the pointer are only ever added; one that is already
                // selected is left as it is, so the range can be extended without flicker in the
                // selection command.
                if (!pElement->isSelected()) {
                    pItem->setSelected(true);
                    pScene->createElemSelectionAct(pElement, true, pCommand);
                }
            } else {
                // A row without lanes has nothing of its own to keep it selected.
                followLanes(pItem, pElement->isSelected() && !bCtrl);
            }
        }
    } else if (button == Qt::RightButton) {
        // The first pass only asks whether the pointer is on something already selected. If it is,
        // the second pass stops at once and the whole selection survives, so the menu opened by
        // the right click applies to all of it.
        bool bOnSelection = false;
        for (MUElementGraphicsItem *pItem : lsItems) {
            MUElement *pElement = pItem->getElement();
            if (x < W && inBand(itemTop(pItem)) && pElement->isSelected())
                bOnSelection = true;
            if (!pElement->isExpandedKeyframe())
                continue;
            MUTimelinePlaybackPanel *pPlayback = pItem->getPlaybackPane();
            if (pPlayback && pPlayback->isSelected() && x >= 41 && x < W && inBand(itemTop(pPlayback)))
                bOnSelection = true;
            for (MUKeyframeGraphicsItem *pLane : pItem->getKeyframeItems()) {
                if (pLane->isSelected() && x >= 41 && x < W && inBand(itemTop(pLane)))
                    bOnSelection = true;
            }
        }
        for (MUElementGraphicsItem *pItem : lsItems) {
            if (bOnSelection)
                break;
            MUElement *pElement = pItem->getElement();
            MUElement *pParent = pElement->getParent();
            // A right click reselects among elements that have no parent or sit directly in the
            // scene. Rows nested deeper, hidden or locked are skipped and keep their state.
            if (!pItem->isVisible() || pElement->isLocked() || (pParent && pParent->getType() != MU::ElementScene))
                continue;
            if (pElement->isExpandedKeyframe()) {
                if (MUTimelinePlaybackPanel *pPlayback = pItem->getPlaybackPane()) {
                    if (x >= 57 && x < W && inBand(itemTop(pPlayback))) {
                        // A lane that is selected with some of its markers missing is completed,
                        // so the menu acts on the full lane.
                        if (!pPlayback->isSelected() || !pPlayback->isSelectedAllPlaybackItems())
                            selectPlayback(pPlayback);
                    } else if (pPlayback->isSelected()) {
                        pPlayback->deselectAllPlaybackItems();
                    }
                }
                for (MUKeyframeGraphicsItem *pLane : pItem->getKeyframeItems()) {
                    if (x >= 41 && x < W && inBand(itemTop(pLane))) {
                        if (!pLane->isSelected())
                            pLane->setSelected(true);
                        if (!pLane->isSelectedAllChildItems())
                            pLane->selectAllChildKeyframeItems();
                    } else if (pLane->isSelectedChildItem()) {
                        dropLane(pLane);
                    }
                }
            }
            // The row hit is selected. Any other row follows its lanes and, with true passed for
            // bDrop, is deselected when none of them is picked.
            if (x < W && inBand(itemTop(pItem)))
                pScene->createElemSelectionAct(pElement, true, pCommand);
            else
                followLanes(pItem, true);
        }
    }
    // The command has to run before the actions are refreshed, because their enabled state is to
    // reflect the new selection. The null rectangle makes the scene repaint as a whole.
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    pView->updateActions();
    pScene->update(QRectF());
    update();

    // The menu comes after the selection is settled, so it opens over a list that already shows
    // the click. Without an animation for the base layout, key (0, 0), there is nothing to
    // override and no menu is made.
    if (button == Qt::LeftButton && pTimeline && pTargetElement &&
        pTimeline->getAnimation(pTargetElement, LayoutKey(0, 0))) {
        // The actions belong to the panel and not to the menu, so deleting the menu leaves them
        // alive. Those added since this count are deleted from the end, and actions made earlier
        // for another caller stay.
        const int nBefore = m_vecRemoveOverrideActions.size();
        std::unique_ptr<QMenu> pMenu(createOverrideMenu(pTargetElement, nTargetProperty));
        if (pMenu) {
            runMenu(pMenu.get(), pEvent->globalPos());
            pMenu.reset();
            // The actions have done their work once the menu has closed.
            while (m_vecRemoveOverrideActions.size() > nBefore)
                delete m_vecRemoveOverrideActions.takeLast();
        }
    }
    stopCanvasTextEdit(pView);
}

// For one property the menu is a single entry. For kAllProperties it is a submenu that starts with
// All and then lists the overridden properties one by one. Returns null when the element has no
// base layout animation; otherwise the caller owns the menu, while its actions belong to the panel
// and are recorded in m_vecRemoveOverrideActions.
QMenu *MUTimelineScenePanel::createOverrideMenu(MUElement *pElement, int nProperty)
{
    MUTimeline *pTimeline = timeline();
    if (!pElement || !pTimeline || !pTimeline->getAnimation(pElement, LayoutKey(0, 0)))
        return nullptr;
    const LayoutKey layout = pTimeline->getLayoutID();
    const bool bBase = isBaseLayout(layout);
    const QString strTitle = bBase ? tr("Remove Animation Override in All Layouts") : tr("Remove Animation Override");
    QList<QPair<int, QString>> lsEntries;
    // The first entry carries the property asked for, so with kAllProperties it becomes All and
    // its data holds 97.
    lsEntries << qMakePair(nProperty, nProperty == kAllProperties ? tr("All") : strTitle);
    auto *pMenu = new QMenu;
    QMenu *pTarget = pMenu;
    if (nProperty == kAllProperties) {
        pTarget = pMenu->addMenu(strTitle);
        MUAnimation *pLayoutAnimation = bBase ? nullptr : pTimeline->getAnimation(pElement, layout);
        const int nCoordinate = pElement->getCoordinateType();
        for (MU::ElementProperty eProperty : MUKeyframe::getAnimatedProps()) {
            bool bListed = false;
            // In the base layout a property is listed when at least one layout does not inherit
            // it. In another layout it is listed when that layout sets it itself and, for a side,
            // when the element is measured from that side. A layout without an animation of its
            // own lists nothing beyond All.
            if (bBase)
                bListed = !pTimeline->isAllAnimPropInheritFromBase(pElement, eProperty);
            else if (pLayoutAnimation)
                bListed = !pLayoutAnimation->isPropInherit(eProperty) && countsForCoordinate(eProperty, nCoordinate);
            if (bListed)
                lsEntries << qMakePair(static_cast<int>(eProperty), MUKeyframe::getNameByType(eProperty));
        }
    }
    for (int i = 0; i < lsEntries.size(); ++i) {
        // Placed before the second entry, so a menu with a single entry gets no separator.
        if (i == 1)
            pTarget->addSeparator();
        auto *pAction = new QAction(lsEntries.at(i).second, this);
        // The order is element id, element type, property; removeOverride hands this list on
        // unchanged, so any change here must be matched where the view reads it.
        pAction->setData(QVariant::fromValue(
            QList<int>{pElement->getId(), static_cast<int>(pElement->getType()), lsEntries.at(i).first}));
        connect(pAction, &QAction::triggered, this, &MUTimelineScenePanel::removeOverride);
        m_vecRemoveOverrideActions.append(pAction);
        pTarget->addAction(pAction);
    }
    return pMenu;
}

// ---- double click --------------------------------------------------------------

void MUTimelineScenePanel::mouseDoubleClickEvent(QMouseEvent *pEvent)
{
    // Cleared first, so that a double-click that hits nothing editable leaves no item behind as
    // the one being renamed or edited.
    m_pRenamingItem = nullptr;
    m_pEditingItem = nullptr;
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!pScene)
        return;
    const QPoint pos = pEvent->localPos().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    const int r = m_rcExpandAllIcon.right();
    const int v = m_rcVisibleAllIcon.left();
    const int H = height();
    // A row counts as shown when its top is at or below the header, 60, and less than 16 pixels
    // past the panel's bottom. In a panel 300 high that allows tops from 60 to 315. The rest is
    // the same 20-pixel band used for clicks.
    auto shownAt = [&](int t) { return t - 59 > 0 && t - 40 < H - 24 && t < y && y <= t + 20; };
    for (MUElementGraphicsItem *pItem : pScene->getElementItems()) {
        MUElement *pElement = pItem->getElement();
        if (!pItem->isVisible() || pElement->isLocked())
            continue;
        const int nIndent = getIndentation(pElement);
        // The name can be edited from just after the indentation up to the visibility icon, so a
        // double-click on the icons or in the indentation renames nothing.
        if (shownAt(itemTop(pItem)) && r + 1 + nIndent < x && x < v) {
            renameElement(pItem);
            return;
        }
        if (!pElement->isExpandedKeyframe())
            continue;
        for (MUKeyframeGraphicsItem *pLane : pItem->getKeyframeItems()) {
            const int nProperty = pLane->getKeyframe()->getType();
            // A Location lane has no single value to edit. For the others the double-click has to
            // fall between the value column and the visibility icon, as the name part of a lane is
            // not editable.
            if (nProperty == MU::PropLocation || !shownAt(itemTop(pLane)) || !(m_nValueColumnX < x && x < v))
                continue;
            // Display opens the on and off buttons, the five colours open the colour selector, and
            // what is left is taken to be a number for the spin box.
            switch (nProperty) {
            case MU::PropDisplay:
                openDisplayEditor(pLane);
                break;
            case MU::PropBorderColor:
            case MU::PropBackgroundColor:
            case MU::PropTextColor:
            case MU::PropHighlightColor:
            case MU::PropShadowColor:
                openColorEditor(pLane);
                break;
            default:
                openValueEditor(pLane);
                break;
            }
            return;
        }
    }
}

// ---- hover and drag ------------------------------------------------------------

void MUTimelineScenePanel::mouseMoveEvent(QMouseEvent *pEvent)
{
    const QPoint pos = pEvent->localPos().toPoint();
    // Small movements with the button held still count as hovering. Past the platform's drag
    // distance the move goes to startDrag alone, and no tool tip is updated even when there is
    // nothing to carry.
    if ((pEvent->buttons() & Qt::LeftButton) &&
        (pos - m_ptPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        startDrag();
        return;
    }
    hover(pos);
}

// Starts from a blank state on each move, so that a tip or hand cursor from the previous spot
// cannot linger; showing an empty text hides a tip that is open. An icon under the pointer decides
// the tip and ends the method, otherwise the row or lane does.
void MUTimelineScenePanel::hover(const QPoint &pos)
{
    setToolTip(QString());
    QToolTip::showText(QPoint(), QString());
    setCursor(Qt::ArrowCursor);
    ActionIconType eType = IconNone;
    // With IconNone the returned item is still of use: it is the row or lane under the pointer,
    // examined after the switch.
    QGraphicsItem *pItem = getIconType(pos, &eType);
    auto actionToolTip = [](const char *pszId) {
        QAction *pAction = hostAction(pszId);
        return pAction ? pAction->toolTip() : QString();
    };
    switch (eType) {
    case IconExpandAll:
        setToolTip(tr("Expand/Collapse Lanes"));
        return;
    case IconExpand:
        return;
    case IconAddLabel:
        setToolTip(actionToolTip("Timeline.Insert_Label"));
        return;
    case IconTimelineActions:
        setToolTip(tr("Open Timeline Event Handlers"));
        return;
    case IconAddTrigger:
        setToolTip(actionToolTip("Timeline.Insert_Trigger"));
        return;
    case IconElementActions:
        setToolTip(tr("Event Handlers"));
        return;
    case IconAddKeyframe:
        setToolTip(tr("Add Keyframe"));
        return;
    case IconVisibleAll:
        setToolTip(tr("Show/Hide All"));
        return;
    case IconVisible:
        setToolTip(tr("Show/Hide Element"));
        return;
    case IconLockAll:
        setToolTip(tr("Lock/Unlock All"));
        return;
    case IconLock:
        setToolTip(tr("Lock/Unlock Element"));
        return;
    case IconAddPlayback:
        setToolTip(tr("Add Playback"));
        return;
    case IconExpandKeyframes: {
        auto *pRow = dynamic_cast<MUElementGraphicsItem *>(pItem);
        setToolTip(pRow && pRow->getElement()->isExpandedKeyframe() ? tr("Collapse Keyframes") : tr("Expand Keyframes"));
        return;
    }
    case IconNone:
        break;
    }
    const int x = pos.x();
    const int R = m_rcExpandAllIcon.right();
    // Called after the name tip is set, so within the zone it replaces that tip with the hint and
    // outside it the name remains.
    auto overrideZone = [this](bool bInZone) {
        if (!bInZone)
            return;
        setToolTip(tr("Click to remove animation override"));
        setCursor(Qt::PointingHandCursor);
    };
    if (auto *pRow = dynamic_cast<MUElementGraphicsItem *>(pItem)) {
        MUElement *pElement = pRow->getElement();
        setToolTip(QStringLiteral("%1 (%2)").arg(pElement->getName(), pElement->getKindName()));
        const int w = fontMetrics().horizontalAdvance(pElement->getName());
        // The zone begins at the same x as the one elementProbe uses on release, so the hand
        // cursor appears where a click opens the menu.
        overrideZone(isElementOverridden(pElement) && x > R + 4 && x < R + 4 + w);
    } else if (auto *pLane = dynamic_cast<MUKeyframeGraphicsItem *>(pItem)) {
        MUKeyframe *pKeyframe = pLane->getKeyframe();
        setToolTip(pKeyframe->getName());
        MUElement *pElement = pLane->getParent()->getElement();
        const int w = fontMetrics().horizontalAdvance(pKeyframe->getName());
        overrideZone(isPropOverridden(pElement, pKeyframe->getType()) && x > 40 && x < 40 + w);
    }
}

// A press on an unselected row carries that row alone, or nothing if it is locked. A press on a
// selected row, or on no row's own 20 pixels, such as a lane, carries the whole selection. The
// scene row is never carried.
QList<MUElement *> MUTimelineScenePanel::collectDragElements(const QPoint &ptPress) const
{
    QList<MUElement *> lsCarried;
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!pScene)
        return lsCarried;
    const QList<MUElementGraphicsItem *> lsItems = pScene->getElementItems();
    // Top to bottom: the list holds the rows bottom row first.
    for (int i = lsItems.size() - 1; i >= 0; --i) {
        MUElementGraphicsItem *pItem = lsItems.at(i);
        MUElement *pElement = pItem->getElement();
        if (!pItem->isVisible() || pElement->getType() == MU::ElementScene)
            continue;
        // Both ends of the range count here. For rows at 100 and 120 a press at 120 matches both,
        // and the upper one is tried first because the search runs downwards. A selected row is
        // passed over so that the second loop can gather the selection.
        const int d = ptPress.y() - itemTop(pItem);
        if (d < 0 || d > 20 || pElement->isSelected())
            continue;
        if (!pElement->isLocked())
            lsCarried << pElement;
        return lsCarried;
    }
    // An element that has selected elements beneath it is left out, and those elements are carried
    // in its place.
    for (int i = lsItems.size() - 1; i >= 0; --i) {
        MUElementGraphicsItem *pItem = lsItems.at(i);
        MUElement *pElement = pItem->getElement();
        if (pItem->isVisible() && pElement->getType() != MU::ElementScene && pElement->isSelected() &&
            pElement->getSelectedElements(false).isEmpty())
            lsCarried << pElement;
    }
    return lsCarried;
}

// Stores the ids in the order given, so the top-first order from collectDragElements survives the
// transfer. The caller gets ownership of the data.
QMimeData *MUTimelineScenePanel::createDragData(const QList<MUElement *> &lsElements) const
{
    QJsonArray jaIds;
    for (MUElement *pElement : lsElements)
        jaIds.append(pElement->getId());
    auto *pData = new QMimeData;
    pData->setData(QLatin1String(kDragMimeType), MUBinaryJson::fromArray(jaIds));
    return pData;
}

// Resolves ids instead of carrying pointers, so an element that has no row any more is silently
// dropped from the result. The order of the ids is kept, not that of the rows. Data that is
// missing or cannot be parsed gives an empty list.
QList<MUElement *> MUTimelineScenePanel::readDragData(const QMimeData *pData) const
{
    QList<MUElement *> lsElements;
    QJsonArray jaIds;
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!pData || !pScene || !MUBinaryJson::toArray(pData->data(QLatin1String(kDragMimeType)), jaIds))
        return lsElements;
    const QList<MUElementGraphicsItem *> lsItems = pScene->getElementItems();
    for (const QJsonValue &jv : qAsConst(jaIds)) {
        const int nId = jv.toInt();
        for (MUElementGraphicsItem *pItem : lsItems) {
            if (pItem->getElement()->getId() == nId) {
                lsElements << pItem->getElement();
                break;
            }
        }
    }
    return lsElements;
}

// Draws the carried names spaced as their rows are on screen. If the first carried row is 20 high,
// the next is not carried and 60 high, and the third is carried, the names go at 0 and 80 and the
// pixmap is 100 high. Gives a null pixmap when no carried element is visible.
QPixmap MUTimelineScenePanel::createDragImage(const QList<MUElement *> &lsElements) const
{
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!pScene || lsElements.isEmpty())
        return QPixmap();
    // Offsets follow the rows on screen, carried or not, from the first
    // carried row down.
    QList<QPair<MUElement *, int>> lsPlaced;
    const QList<MUElementGraphicsItem *> lsItems = pScene->getElementItems();
    // Stays at -1 until the first carried row turns up, so rows above it add no empty space to the
    // image.
    int nOffset = -1;
    for (int i = lsItems.size() - 1; i >= 0; --i) {
        MUElementGraphicsItem *pItem = lsItems.at(i);
        MUElement *pElement = pItem->getElement();
        if (!pItem->isVisible() || pElement->getType() == MU::ElementScene)
            continue;
        if (nOffset < 0 && lsElements.contains(pElement))
            nOffset = 0;
        if (nOffset < 0)
            continue;
        if (lsElements.contains(pElement))
            lsPlaced << qMakePair(pElement, nOffset);
        nOffset += const_cast<MUTimelineScenePanel *>(this)->getItemTotalHeight(pItem);
    }
    if (lsPlaced.isEmpty())
        return QPixmap();
    // The last name needs 20 pixels below its offset, without the height of its lanes. The zero
    // alpha fill leaves the gaps between names transparent.
    QPixmap pixmap(300, lsPlaced.last().second + 20);
    pixmap.fill(QColor(0, 0, 0, 0));
    QPainter painter(&pixmap);
    painter.setFont(font());
    painter.setPen(QColor(0xF1, 0xF1, 0xF1));
    const QFontMetrics fm(font());
    for (const auto &placed : qAsConst(lsPlaced)) {
        const QString strName = fm.elidedText(placed.first->getName(), Qt::ElideRight, 150);
        painter.drawText(QRect(m_rcExpandAllIcon.right() + 4 + getIndentation(placed.first),
                               placed.second + (20 - fm.height()) / 2, fm.horizontalAdvance(strName), fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, strName);
    }
    return pixmap;
}

// Collects from the press position and not the current one, since the pointer may have crossed
// into another row before the drag distance was reached. Qt disposes of the drag object and its
// data. The exec call blocks until the drop, so this panel's own drag and drop handlers run inside
// it.
void MUTimelineScenePanel::startDrag()
{
    const QList<MUElement *> lsCarried = collectDragElements(m_ptPressPos);
    if (lsCarried.isEmpty())
        return;
    auto *pDrag = new QDrag(this);
    pDrag->setPixmap(createDragImage(lsCarried));
    pDrag->setMimeData(createDragData(lsCarried));
    pDrag->exec(Qt::MoveAction);
}

// Data in another format is left unaccepted. When no id matches a row, the list of dragged
// elements stays as it was; if it is empty, dropEvent changes nothing.
void MUTimelineScenePanel::dragEnterEvent(QDragEnterEvent *pEvent)
{
    if (!pEvent->mimeData()->hasFormat(QLatin1String(kDragMimeType)))
        return;
    pEvent->acceptProposedAction();
    m_bDragOver = true;
    const QList<MUElement *> lsElements = readDragData(pEvent->mimeData());
    if (!lsElements.isEmpty())
        m_lsDraggingElements = lsElements;
}

// Accepts any position, and asks for a repaint when a row reports a drop place there. The rows
// come bottom row first, so the first one visited is the lowest, the one that may also take a drop
// in the empty space beneath it.
void MUTimelineScenePanel::dragMoveEvent(QDragMoveEvent *pEvent)
{
    if (!pEvent->mimeData()->hasFormat(QLatin1String(kDragMimeType)))
        return;
    pEvent->acceptProposedAction();
    m_ptDragPos = pEvent->posF().toPoint();
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!pScene)
        return;
    bool bLowest = true;
    for (MUElementGraphicsItem *pItem : pScene->getElementItems()) {
        if (!pItem->isVisible() || pItem->getElement()->getType() == MU::ElementScene)
            continue;
        if (getElementDragIndicator(m_ptDragPos, pItem, itemTop(pItem) - 60, bLowest) != 0) {
            update();
            return;
        }
        bLowest = false;
    }
}

// The list must be emptied here, because a later drop relies on it to tell what is being moved.
void MUTimelineScenePanel::dragLeaveEvent(QDragLeaveEvent *)
{
    m_bDragOver = false;
    m_lsDraggingElements.clear();
    update();
}

// Searches the rows from the bottom up and uses the first that reports a drop place, so a drop
// makes at most one move command. Unlike dragMoveEvent it also considers the scene row, which
// accepts anything at or below its top.
void MUTimelineScenePanel::dropEvent(QDropEvent *pEvent)
{
    if (!pEvent->mimeData()->hasFormat(QLatin1String(kDragMimeType)))
        return;
    pEvent->acceptProposedAction();
    m_bDragOver = false;
    MUTimelineView *pView = view();
    MUDocument *pDocument = document();
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (m_lsDraggingElements.isEmpty() || !pView || !pView->getEditor() || !pDocument || !pScene)
        return;
    const QPoint pos = pEvent->posF().toPoint();
    bool bLowest = true;
    for (MUElementGraphicsItem *pItem : pScene->getElementItems()) {
        if (!pItem->isVisible())
            continue;
        // getElementDragIndicator expects a top measured from below the header and takes the 60
        // off again itself, hence the subtraction.
        const int nCode = getElementDragIndicator(pos, pItem, itemTop(pItem) - 60, bLowest);
        bLowest = false;
        if (nCode == 0)
            continue;
        auto *pCommand = new MUCommand(pDocument, tr("Move Element"), nullptr, nullptr);
        pCommand->createActionsToDragElement(m_lsDraggingElements, pItem->getElement(), nCode);
        // The command is handed over here and not touched afterwards; one that ended up without
        // actions is not submitted.
        MUCommand::submitUnlessEmpty(pDocument, pCommand);
        break;
    }
    m_lsDraggingElements.clear();
}

// Translates a pointer position into DropPosition bits for one row, or 0 when the row does not
// apply. The offset y is counted from the row's top: with the top at 160, nTop is 100, and a
// pointer at 165 gives 5. The height includes the lanes, so the halves of an expanded row are
// larger than those of a folded one.
int MUTimelineScenePanel::getElementDragIndicator(const QPoint &pos, MUElementGraphicsItem *pItem, int nTop, bool bLowest)
{
    const int H = getItemTotalHeight(pItem);
    const int h = H / 2;
    const int y = pos.y() - nTop - 60;
    MUElement *pElement = pItem->getElement();
    const int t = pElement->getType();
    if (y < 0)
        return 0;
    if (t == MU::ElementScene)
        return DropIntoTop;
    int nCode = 0;
    // A group splits into fixed zones: offsets 0 to 5 go above it, 6 to 15 into its bottom, and
    // from 16 to its full height into its top. Past that, only the lowest row still accepts a
    // drop, below it.
    if (t == MU::ElementGroup) {
        if (y < 6)
            nCode = DropAboveGroup;
        else if (y < 16)
            nCode = DropIntoGroupBottom;
        else if (y <= H)
            nCode = DropIntoTop;
        else
            nCode = bLowest ? DropBelow : 0;
    }
    // For a group inside a group the bits add up. At offset 3 in a row 20 high, DropAboveGroup,
    // 16, joins DropAboveInGroup, 4, to give 20, so readers of the code must test bits and not
    // compare whole values.
    MUElement *pParent = pElement->getParent();
    if (pParent && pParent->getType() == MU::ElementGroup) {
        if (y <= h)
            nCode |= DropAboveInGroup;
        else if (y <= H)
            nCode |= DropBelowInGroup;
        else if (bLowest)
            nCode |= DropBelow;
    } else if (t != MU::ElementGroup) {
        // A plain row 20 high takes offsets 0 to 10 as above and 11 to 20 as below; the lowest row
        // takes anything further down as below too.
        if (y <= h)
            nCode |= DropAbove;
        else if (y <= H || bLowest)
            nCode |= DropBelow;
    }
    // A drop that would change the inside of a group is refused if the element or any ancestor is
    // locked. The places outside groups are not subject to this check.
    if (nCode & (DropAboveInGroup | DropBelowInGroup | DropIntoGroupBottom | DropIntoTop)) {
        for (MUElement *p = pElement; p; p = p->getParent()) {
            if (p->isLocked())
                return 0;
        }
    }
    return nCode;
}

// Refuses a lone element dropped on itself and any target that lies under a dragged element, since
// that would put an element inside itself. When several are dragged, a target that is one of them
// is not refused for that alone.
bool MUTimelineScenePanel::isAllowToDrop(MUElement *pTarget)
{
    if (m_lsDraggingElements.size() == 1 && m_lsDraggingElements.first() == pTarget)
        return false;
    for (MUElement *pElement : qAsConst(m_lsDraggingElements)) {
        if (pElement->isParentOf(pTarget))
            return false;
    }
    return true;
}

// The base class ignores wheel events, so the event normally goes on to the view's viewport; the
// view scrolls and this list, which takes its positions from the view, follows.
void MUTimelineScenePanel::wheelEvent(QWheelEvent *pEvent)
{
    QWidget::wheelEvent(pEvent);
    if (pEvent->isAccepted())
        return;
    if (MUTimelineView *pView = view())
        QApplication::sendEvent(pView->viewport(), pEvent);
}

// ---- menus ---------------------------------------------------------------------

QMenu *MUTimelineScenePanel::createContextMenu(const QPoint &pos) const
{
    // The header offers no menu. Below it the choice is between a lane menu and an element menu,
    // and the pointer may be on no row at all, in which case the element menu is built.
    if (pos.y() < 61)
        return nullptr;
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    bool bOnLane = false;
    const QList<MUElementGraphicsItem *> lsItems = pScene ? pScene->getElementItems() : QList<MUElementGraphicsItem *>();
    const double dOrigin = originY();
    for (MUElementGraphicsItem *pItem : lsItems) {
        if (bOnLane)
            break;
        MUElement *pElement = pItem->getElement();
        if (!pItem->isVisible() || !pElement->isExpandedKeyframe())
            continue;
        for (MUKeyframeGraphicsItem *pLane : pItem->getKeyframeItems()) {
            const double dTop = pLane->pos().y() + dOrigin + 24;
            // A lane of a locked element does not count as a lane hit, so the element menu appears
            // there instead.
            if (pos.x() >= 41 && pos.x() < width() && dTop < pos.y() && pos.y() <= dTop + 20 && !pElement->isLocked()) {
                bOnLane = true;
                break;
            }
        }
    }
    auto *pMenu = new QMenu;
    auto addAction = [pMenu](const char *pszId) {
        // An action that is not registered is left out. The menu does not own the shared actions
        // and submenus added to it, so deleting the menu leaves them intact for the rest of the
        // program.
        if (QAction *pAction = hostAction(pszId))
            pMenu->addAction(pAction);
    };
    auto addMenu = [pMenu](const char *pszId) {
        ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
        if (pContainer && pContainer->menu())
            pMenu->addMenu(pContainer->menu());
    };
    if (bOnLane) {
        addAction("Timeline.Easing");
        pMenu->addSeparator();
        for (const char *pszId : {"Edit.Cut", "Edit.Copy", "Edit.Paste", "Edit.Delete"})
            addAction(pszId);
        pMenu->addSeparator();
        for (const char *pszId :
             {"Timeline.Create_Transition", "Timeline.Remove_Transition", "Timeline.Invert_Animation_Segment"})
            addAction(pszId);
    } else {
        for (const char *pszId : {"Edit.Cut", "Edit.Copy", "Edit.Paste", "Edit.Delete"})
            addAction(pszId);
        pMenu->addSeparator();
        addMenu("Edit.DisplayOrder");
        pMenu->addSeparator();
        addMenu("Timeline.Add_Keyframe");
        pMenu->addSeparator();
        addMenu("Edit.Group_Elements");
        pMenu->addSeparator();
        addAction("Edit.Convert_To_Symbol");
        pMenu->addSeparator();
        for (const char *pszId : {"Edit.Copy_Event_Actions", "Edit.Paste_Event_Actions", "View.Event_Actions_Dialog"})
            addAction(pszId);
    }
    return pMenu;
}

void MUTimelineScenePanel::contextMenuEvent(QContextMenuEvent *pEvent)
{
    std::unique_ptr<QMenu> pMenu(createContextMenu(pEvent->pos()));
    if (pMenu)
        runMenu(pMenu.get(), pEvent->globalPos());
}

// Wires the five shared actions to this row's playback lane and returns a menu of them for the
// caller to own. Null comes back for a missing or disabled item; an item without a playback lane
// still gets the menu, with the actions disabled.
QMenu *MUTimelineScenePanel::createPlaybackMenu(QGraphicsItem *pItem) const
{
    if (!pItem || !pItem->isEnabled())
        return nullptr;
    auto *pRow = dynamic_cast<MUElementGraphicsItem *>(pItem);
    MUTimelinePlaybackPanel *pLane = pRow ? pRow->getPlaybackPane() : nullptr;
    // The actions are the view's, shared by every row: they stay wired to the
    // lane clicked last, so first take them from whichever lane had them.
    using Slot = void (MUTimelinePlaybackPanel::*)();
    // Same order as kPlaybackActionIds, because the loops below join action and slot by index.
    const Slot laneSlots[] = {&MUTimelinePlaybackPanel::addPlaybackStart, &MUTimelinePlaybackPanel::addPlaybackPlay,
                          &MUTimelinePlaybackPanel::addPlaybackPlayFrom, &MUTimelinePlaybackPanel::addPlaybackPause,
                          &MUTimelinePlaybackPanel::addPlaybackPauseAt};
    QAction *actions[5] = {};
    for (int i = 0; i < 5; ++i)
        actions[i] = hostAction(kPlaybackActionIds[i]);
    if (MUTimelineViewGraphicsScene *pScene = sceneGraph()) {
        for (MUElementGraphicsItem *pOther : pScene->getElementItems()) {
            const MU::ElementType eType = pOther->getElement()->getType();
            MUTimelinePlaybackPanel *pOtherLane = pOther->getPlaybackPane();
            if (!pOtherLane ||
                (eType != MU::ElementSymbol && eType != MU::ElementAudio && eType != MU::ElementVideo))
                continue;
            for (int i = 0; i < 5; ++i) {
                if (actions[i])
                    disconnect(actions[i], &QAction::triggered, pOtherLane, laneSlots[i]);
            }
        }
    }
    bool bEnabled = false;
    if (pLane) {
        // Relies on the disconnecting above: without it, opening the menu twice would add two
        // markers for one choice, or also add one to a lane opened earlier.
        for (int i = 0; i < 5; ++i) {
            if (actions[i])
                connect(actions[i], &QAction::triggered, pLane, laneSlots[i]);
        }
        MUTimeline *pTimeline = timeline();
        MUPlaybackAnimation *pAnimation = pLane->getPlaybackAnimation();
        const int nTime = pTimeline ? pTimeline->getCurrentTime() : 0;
        // Offered only while the lane has a playback animation with no listener at the current
        // time, so a moment that already has one does not get a second from this menu.
        bEnabled = pAnimation && !pAnimation->getEventlistener(nTime);
    }
    auto *pMenu = new QMenu;
    for (QAction *pAction : actions) {
        if (!pAction)
            continue;
        pAction->setEnabled(bEnabled);
        pMenu->addAction(pAction);
    }
    return pMenu;
}

// Gives panel coordinates, derived from the item's scene position and the view's scroll so that
// the menu stays by its row; the caller maps them to the screen. The item must not be null.
QPoint MUTimelineScenePanel::playbackMenuPos(QGraphicsItem *pItem) const
{
    const double dX = m_pixAddPlayback.width() + 284;
    const double dY = originY() + m_pixAddPlayback.height() + pItem->pos().y() + 36;
    return QPoint(static_cast<int>(dX), static_cast<int>(dY));
}

// Finds its entry through sender(), so it does something only when called by an action's signal; a
// direct call finds no action and returns without effect.
void MUTimelineScenePanel::removeOverride()
{
    auto *pAction = qobject_cast<QAction *>(sender());
    MUTimelineView *pView = view();
    if (pAction && pView)
        pView->removeOverride(pAction->data().value<QList<int>>());
}

void MUTimelineScenePanel::showPlaybackMenu(QGraphicsItem *pItem)
{
    // Checks the item as well: for a null item no menu is made, and playbackMenuPos, which reads
    // the item's position, is then not reached.
    std::unique_ptr<QMenu> pMenu(createPlaybackMenu(pItem));
    if (pMenu)
        runMenu(pMenu.get(), mapToGlobal(playbackMenuPos(pItem)));
}
