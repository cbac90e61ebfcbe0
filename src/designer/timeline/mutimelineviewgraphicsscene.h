#pragma once

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QRectF>

class MUCommand;
class MUCommandAction;
class MUEditor;
class MUElement;
class MUElementGraphicsItem;
class MUKeyframe;
class MUKeyframeGraphicsItem;
class MUKeyframeSegment;
class MUKeyValue;
class MUKeyValueGraphicsItem;
class MUEditingPlaybackWidget;
class MUEventListener;
class MUPlaybackAnimation;
class MUPlaybackGraphicsItem;
class MUTimelineLabelPanel;
class MUTimelinePlaybackPanel;
class MUTimelineTriggerPanel;
class MUTimeline;
class MUTimelineView;
class QAction;
class QMenu;

// The scene of the timeline view: one row per element of the current scene
// (the scene's own row included), each with its property lanes and their
// key values, laid out against the ruler's time scale. Rows start at scene
// y 36, under the two lanes pinned to the top of the view. Edits collect in
// a batch of pending command actions so that one gesture is one command.
class MUTimelineViewGraphicsScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit MUTimelineViewGraphicsScene(MUTimelineView *pView);
    ~MUTimelineViewGraphicsScene() override;

    // Rebuilds every item from the model.
    void reload();

    // The popup editor of one playback action; it commits when hidden.
    MUEditingPlaybackWidget *getPlaybackEditor() const { return m_pPlaybackEditor; }
    // Opens the editor on pAction of pAnimation, placed at the screen point
    // anchor with an anchor of that size.
    void openPlaybackEditor(MUPlaybackAnimation *pAnimation, MUEventListener *pAction, const QPoint &anchor,
                            const QSize &anchorSize);
    // Hides the editor without committing when it holds pAction (any action
    // when null): the action left the model or the rows are rebuilt.
    void releasePlaybackEditor(MUEventListener *pAction);
    void createElementItem(MUElement *pElement, bool bVisible);
    void createChildElementItem(MUElement *pElement, bool bVisible);
    // Places every item.
    void updateItemPos();
    // Places the two pinned lanes only.
    void updateTopItemPos();
    // Gives the lanes items for the keys in and near the view's visible
    // area, and takes the others away: after a layout, a scroll, a resize
    // and each step of a drag.
    void updateShownKeys();
    // The same for some lanes only (those a drag step moved keys of).
    void updateShownKeys(const QList<MUKeyframeGraphicsItem *> &lsLanes);
    // Lays out, resizes the view's scene rectangle and repaints.
    void refresh();
    // What itemsBoundingRect() gives, without sorting every item first.
    QRectF itemsBounds() const;

    void onlyShowAnimElements(bool bOnly);
    bool isOnlyShowAnimElements() const;
    void expandAllTopLevelItems();
    void lockElementItem(MUElement *pElement, bool bLock);
    void updateElementItemVisible(MUElement *pElement);
    // A click on an icon of the layer list (its icon type) for a row or lane.
    void onClickScenePanel(int nType, QGraphicsItem *pItem);
    void submitCmdVisibleAllElement();
    void submitCmdLockAllElement();

    // The batch owns pAction until it is submitted or discarded.
    void pushPendingCmdAction(MUCommandAction *pAction, bool bUndoable);
    void submitPendingCmdActions(const QString &strName, bool bMerge);
    void resetPendingCmdActions();
    void resetSubmit() { m_bLastSubmitMerged = false; }
    int pendingCmdActionCount() const { return m_lsPendingActions.size(); }

    QList<MUElementGraphicsItem *> getElementItems() const { return m_lsElementItems; }
    MUElementGraphicsItem *getElementItem(MUElement *pElement) const;
    MUKeyframeGraphicsItem *getKeyframeItem(MUKeyframe *pKeyframe, MUElement *pElement) const;
    MUEditor *getEditor() const;
    MUTimelineLabelPanel *getLabelPane() const { return m_pLabelPane; }
    MUTimelineTriggerPanel *getTriggerPane() const { return m_pTriggerPane; }
    MUTimelinePlaybackPanel *getPlaybackPane(MUElement *pElement) const;

    // Labels, triggers and the events-and-actions dialog.
    void insertLabel();
    // Opens the dialog on the trigger at the playhead (a selected one
    // first), or on a new one.
    void insertTrigger();
    void openTimelineActions();
    // The single selected element's events, else the scene's.
    void openElementEventActions();
    void onCopyEventActions();
    void onPasteEventActions();
    // Selected playback markers, or all of a selected row, in drag order.
    QList<MUPlaybackGraphicsItem *> draggedPlaybackItems() const;
    MUTimelineView *getView() const { return m_pView; }
    MUTimeline *getTimeline() const;
    void clearAllElementItems();

    void showGrid(bool bShow);
    void setGridSize(QAction *pAction);
    bool isShowGrid() const;

    // Items of one keyframe or key value, following the view-update messages.
    void createKeyframeItem(MUKeyframe *pKeyframe, MUElement *pElement);
    void removeKeyframeItem(MUKeyframe *pKeyframe, MUElement *pElement);
    void moveKeyframeItem(MUKeyframe *pKeyframe);
    void createChildKeyframeItem(MUKeyframe *pKeyframe, MUKeyValue *pKeyValue);
    void removeChildKeyframeItem(MUKeyframe *pKeyframe, MUKeyValue *pKeyValue);
    void moveChildKeyframeItem(MUKeyframe *pKeyframe, MUKeyValue *pKeyValue);
    void updateChildKeyframeItemTimes(MUKeyframe *pKeyframe, int nFirst, int nLast);
    // Every selected segment, row by row.
    QList<MUKeyframeSegment *> getSelectedKeyframeSegments() const;

    // Selection. The element's flag changes at once; the command (a
    // "Change Selection" that the caller runs once) tells the other views.
    void createElemSelectionAct(MUElement *pElement, bool bSelect, MUCommand *pCommand);
    // A "Change Selection" command on the view's document.
    MUCommand *createSelectionCommand() const;
    // Runs the command once when it holds actions, and deletes it.
    static void runSelectionCommand(MUCommand *pCommand);
    // Records the deselection of every selected element but pKeep's.
    void deselectOtherElements(MUElement *pKeep, MUCommand *pCommand);
    void deselectElementItem(MUElement *pElement);
    // Timeline items only; the model's element selection is untouched.
    void deselectAllItems();
    // Clears the selection of every label and trigger item.
    void deselectLabelAndTriggerItems();
    void selectItemByRubberBand();

    // The drag of the selected items.
    bool canChangeGeoItems() const;
    void calculateXChanged(double &dx) const;
    void calculateXChanged2(double &d) const;
    // Moves every dragged item but the one that snapped (an item, or a key
    // of a lane) by d.
    void changeGeoItemsBySnap(double d, QGraphicsItem *pSnapped, MUKeyValue *pSnappedKey = nullptr);
    // A key of a lane.
    struct Key
    {
        MUKeyframeGraphicsItem *pLane;
        MUKeyValue *pKeyValue;
    };
    // The selected keys (or all, for a selected row) in drag order.
    QList<Key> draggedKeys() const;

    // Snapping options of the current timeline; false without one.
    void showSnapping(bool b);
    void snapToGrid(bool b);
    void snapToPlayhead(bool b);
    void snapToKeyframes(bool b);
    bool isShowSnapping() const;
    bool isSnapToGrid() const;
    bool isSnapToPlayhead() const;
    bool isSnapToKeyframes() const;
    // Pulls nMs onto the first target within reach; returns the snapped flag.
    bool checkSnapping(int &nMs);
    int time2Pixel(int nMs) const;
    int pixel2Time(int nPixels) const;
    // The ruler's scale, pixels a second; 50 without a ruler.
    double pixelsPerSecond() const;

    // The snapping state: guides are painted once, then forgotten.
    void resetSnapping();
    bool isSnapped() const { return m_bSnapped; }
    QList<double> getGuides() const { return m_lsGuides; }

    bool isMoved() const { return m_bMoved; }
    void setMoved(bool bMoved) { m_bMoved = bMoved; }
    QRectF getRubberBandRect() const { return m_rcRubberBand; }
    void setRubberBandRect(const QRectF &rc) { m_rcRubberBand = rc; }

    // The menu that rows, lanes and key values share (host actions by id);
    // the caller owns it.
    static QMenu *createItemMenu();
    // Shows that menu at screenPos until the author closes it.
    static void execItemMenu(const QPoint &screenPos);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void drawBackground(QPainter *pPainter, const QRectF &rect) override;
    void drawForeground(QPainter *pPainter, const QRectF &rect) override;

private:
    bool isFilteredOut(MUElementGraphicsItem *pRow) const;
    // What of the scene the view shows, with half a view more each side.
    QRectF shownRect() const;
    bool rowContainsY(MUElementGraphicsItem *pRow, double y) const;
    void placeLaneAndRow(MUKeyframeGraphicsItem *pLane, bool bKeepWhenEmpty);
    void placeLanesAndRows(const QList<Key> &lsKeys, bool bKeepWhenEmpty);
    MUKeyframeGraphicsItem *firstLaneOf(MUKeyframe *pKeyframe) const;
    void takeCandidate(double x, int nCandidateMs, double dGuide, double p, int &nMs);
    void triggerHostAction(const char *pszId);
    // Icon 5 of a row: the element's (or scene's) events, unless locked or
    // an HTML widget.
    void openRowEventActions(MUElement *pElement);
    // The label, trigger and playback items' part of a drag step and drop.
    void dragLaneItems(double &dx);
    void completeLaneItems();

    bool m_bSnapped = false;
    QList<double> m_lsGuides;
    QList<MUCommandAction *> m_lsPendingActions;
    bool m_bPendingUndoable = false;
    bool m_bLastSubmitMerged = false;
    MUTimelineView *m_pView = nullptr;
    MUEditingPlaybackWidget *m_pPlaybackEditor = nullptr;
    QList<MUElementGraphicsItem *> m_lsElementItems;
    // The row of each element, found without walking the rows: a change of
    // thousands of elements asks once for each.
    QHash<const MUElement *, MUElementGraphicsItem *> m_hashElementItems;
    MUTimelineLabelPanel *m_pLabelPane = nullptr;
    MUTimelineTriggerPanel *m_pTriggerPane = nullptr;
    bool m_bMoved = false;
    QRectF m_rcRubberBand;
    QPointF m_ptLeftPress;
    double m_dPressY = 0;
};
