#pragma once

#include "ui/mueditorconnections.h"
#include "widgets/mufieldedits.h"

#include <QAbstractAnimation>
#include <QGraphicsView>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

class IEditor;
class QAction;
class MUDocument;
class MUEditor;
class MUScene;
class MUTimeline;
class MUTimelineRulerPanel;
class MUTimelineViewGraphicsScene;
class MUTimelineWindow;

// The graphics view under the ruler in which the current timeline of the
// current scene is drawn. It follows the host's active editor, reloads when
// the editor, document or timeline changes, announces the playhead time to
// the document's views, scrolls along with playback and while a drag holds
// the pointer past its edges.
class MUTimelineView : public QGraphicsView, public MUFieldEditOwner
{
    Q_OBJECT
public:
    explicit MUTimelineView(MUTimelineWindow *pWindow);
    ~MUTimelineView() override;

    MUTimelineWindow *getTimelineWindow() const { return m_pWindow; }
    MUTimelineViewGraphicsScene *getTimelineSceneGraph() const { return m_pScene; }
    MUEditor *getEditor() const;
    MUScene *getCurrentScene() const { return m_pCurrentScene; }
    MUTimeline *getCurrentTimeline() const { return m_pCurrentTimeline; }
    // Null without an editor or when its document is not a project.
    MUDocument *getDocument() const;
    MUTimelineRulerPanel *getRuler() const;
    // The window's layer list; null while it has none.
    class MUTimelineScenePanel *getScenePanel() const;
    class MUTimelineCaptionPanel *getCaptionPanel() const;

    // Recomputes the enabled, visible and icon state of the timeline's
    // entries from the timeline, the selection, the canvas and the clipboard.
    void updateActions();
    // Whether a label, trigger, key value or playback action that copy, cut
    // or delete act on is selected.
    bool isAnyItemSelected() const;
    // The view's own "Edit.*" actions.
    QAction *getCutAction() const { return m_pActCut; }
    QAction *getCopyAction() const { return m_pActCopy; }
    QAction *getPasteAction() const { return m_pActPaste; }
    QAction *getDeleteAction() const { return m_pActDelete; }
    // The current scene's selected elements; empty without a scene.
    QList<class MUElement *> getSelectedElements() const;
    // Gives the property (0 to 96, or 97 for all) of the element back to
    // the base layout, in the timeline's layout or, on the base layout, in
    // every other one: one "Remove Animation Override" command. The layer
    // list's override menu calls it with the menu entry's request list
    // (element id, element type, property id).
    void removeOverride(const QList<int> &lsRequest);
    // The label name being typed on the label strip.
    bool pendingEdit(QWidget *pField, PendingEdit &edit) const override;
    QString commitPendingEdit(QWidget *pField) override;
    bool takes(QWidget *pField) const override;
    QVariant placeOf(QWidget *pField) const override;
    QWidget *reopen(const QVariant &place) override;

    // Opens the toolbar's easing picker at the pointer.
    void showEasingCurvePicker();

    // Whether the clipboard holds event actions copied from a document.
    static bool canPasteEventActions();

    // 0 without a timeline.
    int getCurrentTime() const;
    // Stops and seeks the timeline; announces nothing.
    void setCurrentTime(int nMs);
    // View coordinates of the scene origin.
    QPoint getViewStart() const;
    void setTimeToStartPos();
    void setTimeToEndPos();
    QSize sizeHint() const override;

    // Takes the current timeline of the current scene and rebuilds the rows.
    void reloadTimeline();
    // The scene rectangle: the items' bounding rectangle from y 0, 50 px wider.
    void refreshSceneRect();

    // Ends a text edit running on the editor's canvas, so that a click in
    // the timeline does not type into the element.
    void stopCanvasTextEdit();

    QTimer *dragScrollTimer() { return &m_dragScrollTimer; }

    // Whether a reload, a rows rebuild or a relayout waits for the closing
    // message of the running command.
    bool isReloadPending() const { return m_bReloadPending; }
    bool isRowsRebuildPending() const { return m_bRowsRebuildPending; }
    bool isRelayoutPending() const { return m_bRelayoutPending; }

public slots:
    void onCopy();
    void onCut();
    void onPaste();
    void onDelete();
    // Records a keyframe of the sending action's property (its data) at the
    // playhead for every selected element, or for the scene.
    void addKeyframe();
    void createTransition();
    void removeTransition();
    void invertTransition();
    void updateForeground();
    void notifyTimestampChanged(bool bSeeking);
    void notifyTimestampChanged();
    // Renames the first unlocked selected row without selected children
    // in place in the layer list.
    void onRenameElement();
    // One step of the drag scroll.
    void resizeViewRect();

private slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();
    void autoScrollView();
    void timelinePlaybackStateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState);
    // Decodes the clipboard's timeline data once per change.
    void refreshClipboardState();

protected:
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void wheelEvent(QWheelEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent *pEvent) override;

private:
    void initActions();
    // Lays the items out after a command changed them.
    void relayout();
    void sendTransient(int nActionId, QObject *pSender, const QList<class MUCmdParam *> &lsParams);

    MUTimelineWindow *m_pWindow = nullptr;
    MUTimelineViewGraphicsScene *m_pScene = nullptr;
    QPointer<MUEditor> m_pEditor;
    MUScene *m_pCurrentScene = nullptr;
    MUTimeline *m_pCurrentTimeline = nullptr;
    QTimer m_dragScrollTimer;
    bool m_bPressArmed = false;
    bool m_bReloadPending = false;
    bool m_bRowsRebuildPending = false;
    bool m_bRelayoutPending = false;
    QPoint m_ptPress;
    QIcon m_iconEventActions;
    QIcon m_iconEventActionsHighlight;
    MUEditorConnections m_editorConnections;
    QList<QMetaObject::Connection> m_lsTimelineConnections;

    // The view's own actions and the looked-up entries it keeps in state.
    QAction *m_pActCut = nullptr;
    QAction *m_pActCopy = nullptr;
    QAction *m_pActPaste = nullptr;
    QAction *m_pActDelete = nullptr;
    QAction *m_pActEasing = nullptr;
    QList<QAction *> m_lsPlaybackActions;
    // Property id -> its Add Keyframe entry, in menu order.
    QList<QPair<int, QAction *>> m_lsKeyframeEntries;
    // The clipboard's timeline data as last decoded.
    bool m_bClipValid = false;
    bool m_bClipLabelsOrTriggers = false;
    QSet<int> m_setClipPlaybackTypes;
    QSet<int> m_setClipPropertyIds;
};
