#pragma once

#include "commands/canvas/mucanvaspaste.h"
#include "core/jsonarraytext.h"
#include "model/document/mutypes.h"
#include "ui/mupagerequest.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <tuple>

class MUAnchorPoint;
class MUCanvas;
class MUCommand;
class MUElementCommandAction;
class MUMotionPathKeyframe;
class MUSymbol;
class MUDocument;
class MUEditor;
class QKeyEvent;
class MUElement;
class MUFreeFormShape;
class MUHTMLExposingCanvas;
class MUScene;
class MUTimeline;
class MUUpdateViewInfo;
class QAction;
class QMenu;
class QMimeData;

// What the rich-text front end and the shared dialogs do for a canvas. The
// text-editing layer, the events-and-actions dialog and the font box install
// their parts; an unset entry is skipped.
struct MUCanvasHooks
{
    // Called once per canvas at construction (the text editor front end).
    std::function<void(MUCanvas *)> createTextEditor;
    // Text editing started or ended.
    std::function<void(MUCanvas *, bool)> setEditing;
    std::function<void(MUCanvas *)> updatePasteAction;
    // The menu shown while text is edited; null for none.
    std::function<QMenu *(MUCanvas *)> textContextMenu;
    std::function<void(MUCanvas *)> selectAllText;
    std::function<void(MUCanvas *, const QJsonObject &)> setCurrentFormat;
    std::function<void(MUCanvas *, const QString &)> editHtml;
    // JSON array of {"cmd", "pattern"}.
    std::function<QString(MUCanvas *)> shortcutsData;
    // The floating toolbar: moved to a global point, shown or hidden.
    std::function<void(MUCanvas *, const QPoint &)> moveFloatToolbar;
    std::function<void(MUCanvas *, bool)> showFloatToolbar;
    // Reloads the web fonts of the text toolbar's font box from the document.
    std::function<void(MUCanvas *, MUDocument *)> reloadFontList;
    // The focused element changed: the events-and-actions dialog follows.
    std::function<void()> targetSelectionChanged;
    // Clipboard commands while a text is edited on the page.
    std::function<void(MUCanvas *)> textCopy;
    std::function<void(MUCanvas *)> textPaste;
    std::function<void(MUCanvas *)> textDelete;
};

// The design canvas of one editor window: a web view showing the canvas
// page, which draws the current scene and reports the author's edits. The
// page and the canvas talk over the host's web channel through the canvas's
// MUHTMLExposingCanvas. The canvas sends the page the whole scene on request
// and every later model change, keeps the view state (zoom, rulers, tools)
// and offers the canvas's actions and context menus.
class MUCanvas : public QWebEngineView
{
    Q_OBJECT
public:
    MUCanvas(MUEditor *pEditor, QWidget *pContext, QWidget *pParent);
    ~MUCanvas() override;

    // The canvas page, below the resource folder's "resources" folder.
    static constexpr char kPagePath[] = "canvas/index.html";

    static MUCanvasHooks &hooks();

    int getCanvasId() const { return m_nCanvasId; }
    MUHTMLExposingCanvas *getExposingCanvas() const { return m_pExposingCanvas; }
    MUDocument *getDocument() const;
    void setDocument(MUDocument *pDocument);
    QWidget *getContext() const { return m_pContext; }
    MUEditor *getEditor() const;
    MUScene *getCurrentScene() const;

    // ---- view state ----
    void setZoomFactor(double dFactor, bool bNotifyJS, bool bNotifyZoomCtrl);
    void setFitToViewport(bool bFit, bool bNotifyJS, bool bNotifyZoomCtrl);
    double getZoomFactor() const { return m_dZoomFactor; }
    bool getFitToViewport() const { return m_bFitToViewport; }
    void showRuler(bool bShow);
    bool isRulerVisible() const { return m_bShowRuler; }
    void setSnapEnabled(bool bEnabled);
    bool isSnapEnabled() const { return m_bSnapEnabled; }
    // The page has asked for its scene and got one.
    bool hasSentScene() const { return m_bSceneSent; }
    // The page has drawn a scene it got; helper pages that draw scenes too
    // wait for this (sceneDrawn), so that the canvas comes first.
    bool hasDrawnScene() const { return m_bSceneDrawn; }
    // The page's notice that it drew the scene of its last packet.
    void onSceneDrawn();
    // Whether the canvas shows busy: the page draws a result longer than a
    // moment. A command telling the page this many changes or more does
    // (tests make it small).
    bool isDrawingBusy() const { return !m_busyTickets.isEmpty(); }
    void setBusyDrawingPackets(int nPackets) { m_nBusyDrawingPackets = nPackets; }
    // Whether the page has still to draw a batch of changes sent to it since
    // it drew its scene. What follows the canvas on the main thread (the
    // Scenes dock's pictures) waits for changesDrawn, so that it never holds
    // the batch or the frame that shows it.
    bool isDrawingChanges() const { return !m_drawnTickets.isEmpty(); }
    void showContainerHandler(bool bShow);
    bool isContainerHandlerVisible() const { return m_bShowContainerHandler; }
    void toggleTransformTools(int nTools);
    void setTransformTools(int nTools);
    int getTransformTools() const { return m_nTransformTools; }
    void SetAlignToContainer(bool bAlign) { m_bAlignToContainer = bAlign; }
    bool IsAlignToContainer() const { return m_bAlignToContainer; }
    void SetFuildLayout(bool bFluid) { m_bFluidLayout = bFluid; }
    bool IsFluidLayout() const { return m_bFluidLayout; }
    // Page reports; values that are not finite are ignored.
    void setSceneOffset(double dX, double dY);
    void setScrollValue(double dX, double dY);
    QPointF getSceneOffset() const { return m_ptSceneOffset; }
    QPointF getScrollValue() const { return m_ptScrollValue; }
    QPointF mapToCurrentScene(const QPointF &pt) const;
    QPointF mapFromCurrentScene(const QPointF &pt) const;
    void changeStageView(MU::StageView eView);
    void changeCursor(Qt::CursorShape eShape);
    void pauseTimeline();
    void focusToMe();
    // Clears the selection of the current scene, outside the undo history.
    void deselectAll();
    void setFocusedItemId(int nId);
    int getFocusedItemId() const { return m_nFocusedItemId; }
    MUElement *getFocusedElement() const;
    void addRectangle();
    void addRoundedRect();
    void addEllipse();
    // Lets the author draw the predefined shape of that type on the page.
    void addShape(int nId);
    QPoint getContextMenuPos() const { return m_ptContextMenuPos; }

    // ---- insertion (one undoable step each) ----
    void addText();
    void addHtmlWidget();
    void addImage();
    void addAudio();
    void addVideo();
    void addSymbol();
    // Deletes the selected elements of the current symbol's current scene.
    void removeSelectedItems();

    // ---- arrangement of the selection ----
    // eAlign an MU::Alignment, eDim an MU::Dimension, eId an MU::ReoderActionId.
    void setSelectedItemAlignment(int eAlign);
    void setSameSize(int eDim);
    void arrangeDisplayOrder(int eId);
    void restoreOriginalSize();

    // ---- page bridge ----
    // A canvas page for url made and loaded now, while the editor is idle,
    // owned by pOwner until a canvas takes it: the page's process, its load
    // and its script are done before a project opens. It waits for its
    // canvas id. A page made before for another address is dropped.
    static void preparePage(const QUrl &url, QObject *pOwner);
    // The page made ahead and not taken yet; null when there is none.
    static QWebEnginePage *preparedPage();
    // The page made ahead has finished loading: a project opened now gets
    // its scene handed ahead.
    static bool isPreparedPageLoaded();
    // Shows the canvas page at url: the page made ahead when it was made for
    // url, its process lives and the window is on screen, otherwise a load
    // of its own. The page made ahead is kept aside until takeOpenedPage,
    // or else until the events of the moment have passed.
    void openPage(const QUrl &url);
    // Puts the page made ahead that openPage kept aside into the view. The
    // editor calls it once the window has laid out around the canvas, so
    // that the page's first size is the one it shows: a page resized in
    // steps as the docks come gets each size only after it has drawn the
    // one before, and would draw its scene at a size already gone.
    void takeOpenedPage();
    // Hands the page made ahead, before it learns its id, the current
    // scene with a token: the page builds and lays it out while the open
    // goes on, and once connected asks with that token
    // (sendSceneDataToJSHolding); when nothing changed meanwhile it is told
    // to keep what it holds instead of getting the text again. Nothing for
    // any other page: it asks for its scene once connected.
    void sendSceneAhead();
    // The packet's text as a JavaScript string literal, quotes included.
    static QByteArray scriptStringLiteral(const QByteArray &baUtf8);
    // Tells the page its canvas id and the secret of its channel object.
    void onPageLoaded();
    // Whether the key runs one of the editor's commands (save, close, quit,
    // the menus') that must not wait for the page.
    bool keyBelongsToEditor(const QKeyEvent *pKey) const;
    // A typed character beyond U+FFFF goes to the page's input widget
    // pInput as an input method's commit; true when the key was taken so.
    static bool typeAsCommittedText(QObject *pInput, const QKeyEvent *pKey);
    void reloadOnCrashed(QWebEnginePage::RenderProcessTerminationStatus eStatus, int nExitCode);
    // Reloads the page at the author's request; also resumes after the
    // crash limit was reached. The edit in progress is finished first.
    void reloadCanvas();
    // Loads the page at url when the view shows another address (a new
    // web-font service, say); the page asks for its scene again. The edit
    // in progress is finished first.
    void reopenPageAt(const QUrl &url);
    void editSymbol(int nId);
    void endEditSymbol();
    // Asks the page to finish its edits in progress without waiting: what
    // they make reaches the document as any edit of the page does.
    void askPageToFinish();
    // Whether a page has drawn a scene the author may be editing.
    bool pageMayHoldEdits() const;
    // Asks the page shown to finish its edits in progress (text and point
    // editing, a held drag, ended as their release would end them) and to
    // answer once it has sent back what they made. fnDone(true) runs with
    // its answer; fnDone(false) once the request ends otherwise (time-out,
    // reload, crash, the page gone); nothing once the canvas is gone.
    // Returns the request's ticket (see MUPageRequest); 0, with
    // fnDone(false) run, when there is no page.
    quint64 requestPageFinish(int nTimeoutMs, std::function<void(bool bAnswered)> fnDone = {});
    // Consecutive render-process crashes without a finished load after which
    // the canvas stops reloading by itself.
    static constexpr int kMaxCrashReloads = 3;

    // ---- edits from the page ----
    // Turns a command packet of the page (see MUCanvasCommandPacket) into
    // one undoable step; stage size and layout records run once outside
    // the undo history. With bRunCmdOnly the whole packet runs once.
    void submitCommandFromJS(const QString &strPacket, bool bRunCmdOnly);
    static QVector<LayoutKey> getBreakpointIds(MUSymbol *pSymbol);
    bool hasKeyframe(MUElement *pElement, const MU::ElementProperty &eProperty, const LayoutKey &layout) const;
    // Keyframe recording for a geometry or text action already in
    // pCommand, on the current scene's timeline (see MUCanvasEdits).
    void updateGeometryKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, bool bAbsolute);
    void updateTextKeyframes(MUElementCommandAction *pAction, MUCommand *pCommand, MUScene *pScene);
    void createActionsToAddAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                       MUAnchorPoint *pAnchor);
    void createActionsToMoveAnchorPoint(MUCommand *pCommand, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                        const QPointF &ptPosition, const QPointF &ptControl1,
                                        const QPointF &ptControl2, bool bKeepTransitions);
    // Makes the reset layouts of the selection copies of the base layout
    // again, as one undoable step.
    void removeAllOverrides();

    // ---- document and dispatch ----
    void handleDocumentLoaded();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();
    void sendSceneDataToJS();
    // The page's first ask when it holds the scene handed ahead under
    // strAheadToken: confirms it with currentSceneKept when that is still
    // the host's packet, else sends the scene as sendSceneDataToJS does.
    void sendSceneDataToJSHolding(const QString &strAheadToken);
    // The scene packet as compact JSON; empty without a current scene.
    QByteArray buildScenePacket() const;
    // Builds the packet of a document just come, while the page still
    // loads, for the page's first ask.
    void keepScenePacket();
    void dropKeptPacket()
    {
        m_baKeptPacket.clear();
        m_strAheadToken.clear();
    }
    bool hasKeptScenePacket() const { return !m_baKeptPacket.isEmpty(); }
    bool shouldNotifyActionToJS(MUUpdateViewInfo *pInfo) const;
    static bool shouldRepaintWhenFinishedCommand(MUUpdateViewInfo *pInfo);
    static bool shouldUpdateScenePosWhenFinishedCommand(MUUpdateViewInfo *pInfo);

    // ---- actions, menus, editing states ----
    void updateActions();
    // Runs the menu of the canvas's state at the cursor or at ptGlobal. One
    // menu at a time: a click asks twice (the view's event and the page's
    // request while a text is edited), and the second is no new request.
    void showContextMenu();
    void showContextMenu(const QPoint &ptGlobal);
    // The menu showContextMenu runs now; null when none.
    QMenu *shownContextMenu() const;
    QMenu *getContextMenu() const { return m_pContextMenu; }
    QMenu *getBreakpointMenu() const { return m_pBreakpointMenu; }
    QMenu *getEditPointMenu() const { return m_pEditPointMenu; }
    // The menu that showContextMenu would run now (tests read it instead of
    // running it).
    QMenu *contextMenuForState();
    void onSelectAll();
    void editText();
    void stopEditText(bool bImmediately = false);
    // Carries out a text command (MUTextCommands) in the text being edited:
    // a family goes as pages name it, followed by the generic kind its font
    // declares (muPageFontFamily with the scene's document's kinds), so
    // that the words show the family list a drawing of the model shows.
    void execTextCommand(const QString &strName, const QString &strValue);
    // Closes the text edit's menu if it is shown.
    void closeTextMenu();
    bool isEditingText() const { return m_bEditingText; }
    void setEditingText(bool bEditingText, int nToolBarX = 0, int nToolBarY = 0);
    void onTextFormatChanged(const QString &strInfo);
    // Asks the page for the HTML of the text being edited, which opens the
    // HTML editor (hooks().editHtml) when it comes while the text is still
    // being edited.
    void requestEditHtml();
    void editTextInnerHTML(const QString &strText);
    void onTextEditShortcutsChanged();
    void updatePasteShortcut();
    void editPoint();
    void openPath();
    void straightSegment();
    MUFreeFormShape *getEditPointFreeFormShape() const;
    void editSymbolClicked();
    void setEditingBreakpoint(int nDirection, int nValue, int nRulerPos);
    bool isEditingBreakpoint() const { return m_bEditingBreakpoint; }
    void setCurrentBreakpoint(int nDirection, int nPos);
    void addBreakpoint();
    void removeBreakpoint();
    void updateMediaProps(int nElementId, int nVideoWidth, int nVideoHeight, int nDuration);
    bool canAcceptMimeData(const QMimeData *pData) const;

    // ---- clipboard, paste and drop (one undoable step each) ----
    void onCopy();
    // Puts the page's copy of the words selected in the text being edited
    // on the clipboard.
    void copyEditedText(const QString &strHtml, const QString &strText);
    // Copy, then delete the selection as one "Delete" step.
    void onCut();
    void onPaste();
    // Pastes with the group's corner on the point where the context menu
    // was opened.
    void onPasteAtCursor();
    void onPasteWithAnimation();
    void onDelete();
    bool canPaste() const;
    // Element data, files, text or resource ids as one command; ptAt (widget
    // pixels) places it with bAtCursor.
    void pasteMimeData(const QMimeData *pData, bool bWithAnimation, bool bAtCursor, const QPoint &ptAt);
    static void pasteAnimations(const QJsonObject &joElement, MUElement *pElement, MUDocument *pDoc,
                                MUCommand *pCmd, bool bWithAnimation);
    // How the page shows the scene now (offset, scroll, zoom, widget size).
    MUCanvasViewport canvasViewport() const;

    QAction *getCopyAction() const { return m_pCopyAction; }
    QAction *getCutAction() const { return m_pCutAction; }
    QAction *getPasteAction() const { return m_pPasteAction; }
    QAction *getPasteHereAction() const { return m_pPasteHereAction; }
    QAction *getPasteWithAnimationAction() const { return m_pPasteWithAnimationAction; }
    QAction *getDeleteAction() const { return m_pDeleteAction; }
    QAction *getSelectAllAction() const { return m_pSelectAllAction; }
    QAction *getEditTextAction() const { return m_pEditTextAction; }
    QAction *getEditPointAction() const { return m_pEditPointAction; }
    QAction *getEditSymbolAction() const { return m_pEditSymbolAction; }
    QAction *getOpenPathAction() const { return m_pOpenPathAction; }
    QAction *getRemoveBreakpointAction() const { return m_pRemoveBreakpointAction; }

signals:
    void zoomInfoChanged(double dZoomFactor, bool bFitToViewport);
    // Each time the page has drawn the scene of a packet.
    void sceneDrawn();
    // The canvas started or stopped showing busy.
    void drawingBusyChanged(bool bBusy);
    // The page has drawn every batch of changes sent to it, or can no longer
    // tell (a new load, its process ended, the bound passed).
    void changesDrawn();

protected:
    bool event(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void childEvent(QChildEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void focusInEvent(QFocusEvent *pEvent) override;
    void focusOutEvent(QFocusEvent *pEvent) override;
    void contextMenuEvent(QContextMenuEvent *pEvent) override;
    void dragEnterEvent(QDragEnterEvent *pEvent) override;
    void dragMoveEvent(QDragMoveEvent *pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent *pEvent) override;
    void dropEvent(QDropEvent *pEvent) override;

private:
    void initActions();
    void onLoadFinished(bool bOk);
    void handleFocusIn();
    // Tells every load of the page its canvas id and the secret of its
    // channel object from its first line on.
    void installLinkScript();
    // Loads url (invalid: the page's address again) under a new name of
    // the canvas's object, withdrawing the one of the load before: the
    // load's address names its secret, which the link script reads.
    void loadPage(const QUrl &url);
    // The script that tells the page its channel secret and canvas id.
    QString linkScript() const;
    // A page made ahead learns its id once this view is on screen with its
    // size: it lays out the scene it then asks for at the size it shows.
    void tellIdWhenShown();
    // The page-bound packets of a command wait in one batch; it leaves as one
    // dataChangedToJS call at the command's end, and before any other call
    // to the page, so the page sees everything in its order.
    void appendPacketToJS(const QByteArray &baPacket);
    void flushPacketsToJS();
    // Ends any drawing on the page, resets the stage view and pauses the
    // timeline ahead of an insertion; symbols pause first, the other kinds
    // tell the page first.
    void readyPageForInsertion(bool bPauseFirst);
    // The file import of images, audio, video (element type) or symbols.
    void importFiles(int eType);

    static int s_nCurrentCanvasId;
    static bool s_bRestoreShortcut;

    QPointer<MUEditor> m_pEditor;
    QPointer<QWidget> m_pContext;
    int m_nCanvasId = -1;
    MUHTMLExposingCanvas *m_pExposingCanvas = nullptr;
    QPointer<MUDocument> m_pDocument;
    QPointer<MUScene> m_pCurrentScene;
    QPointF m_ptSceneOffset;
    QPointF m_ptScrollValue;
    QPoint m_ptContextMenuPos;
    double m_dZoomFactor = 1.0;
    bool m_bFitToViewport = false;
    bool m_bShowRuler = true;
    bool m_bShowContainerHandler = false;
    bool m_bEditingText = false;
    bool m_bSnapEnabled = true;
    int m_nTransformTools = 0;
    bool m_bEditingBreakpoint = false;
    int m_nBreakpointDirection = 0;
    int m_nBreakpointValue = 0;
    int m_nBreakpointRulerPos = 0;
    bool m_bNeedRepaint = false;
    bool m_bNeedUpdateScenePos = false;
    bool m_bFontListChanged = false;
    // Update packets of the running command; empty when none waits.
    MUJsonArrayText m_pendingPackets;
    int m_nFocusedItemId = -1;
    bool m_bAlignToContainer = true;
    bool m_bFluidLayout = false;
    // Crashes since the last finished load.
    int m_nCrashesWithoutLoad = 0;
    // Before the page is replaced: the edit in progress on this document
    // is finished as for any act that ends it. False when it was not and
    // the author chose to keep the page, or the canvas went meanwhile.
    bool finishBeforeLoad();
    // The address a reopening was to load when the author kept the page.
    QUrl m_urlPutOff;
    // The page's address as the editor asked for it, without a load's
    // secret.
    QUrl m_urlPage;
    // The page made ahead waits for its id until it is in the view and the
    // view is shown.
    bool m_bIdWaitsForView = false;
    // The page made ahead, kept aside by openPage until takeOpenedPage.
    QPointer<QWebEnginePage> m_pOpenedPage;
    bool m_bSceneSent = false;
    // What a packet holds besides the model: the page takes its view back
    // from it.
    using PacketView = std::tuple<MUScene *, MUSymbol *, MUTimeline *, int, QPair<int, int>, double, bool, bool, bool,
                                  bool, bool, int>;
    PacketView packetView() const;
    // A packet built before the page asked for it, and the view it holds.
    // The page's first ask takes it; any document message, undo step or
    // saved state drops it, and a view that is no longer the same refuses it.
    QByteArray m_baKeptPacket;
    PacketView m_keptView;
    // The token under which the kept packet was handed ahead to the page;
    // empty when it was not.
    QString m_strAheadToken;
    // The document came and its scene has not gone to the page yet.
    bool m_bScenePending = false;
    bool m_bSceneDrawn = false;
    // The requests "tell when drawn" of results sent and not yet drawn; the
    // page's own cursor while any is open.
    QSet<quint64> m_busyTickets;
    int m_nBusyDrawingPackets = 1000;
    QPointer<QWidget> m_pBusyCursorWidget;
    QCursor m_cursorBeforeBusy;
    // The requests "tell when drawn" of every batch of changes sent and not
    // yet drawn (the busy ones among them).
    QSet<quint64> m_drawnTickets;
    // Asks the page to tell when it has drawn the batch going out, showing
    // busy meanwhile with bShowBusy; the ticket goes with the batch.
    quint64 askChangesDrawn(bool bShowBusy);
    void onDrawnRequestEnded();
    void endBusyDrawing();
    QList<QMetaObject::Connection> m_lsDocumentConnections;

    QAction *m_pCopyAction = nullptr;
    QAction *m_pCutAction = nullptr;
    QAction *m_pPasteAction = nullptr;
    QAction *m_pPasteHereAction = nullptr;
    QAction *m_pPasteWithAnimationAction = nullptr;
    QAction *m_pDeleteAction = nullptr;
    QAction *m_pSelectAllAction = nullptr;
    QAction *m_pEditTextAction = nullptr;
    QAction *m_pEditPointAction = nullptr;
    QAction *m_pEditSymbolAction = nullptr;
    QAction *m_pOpenPathAction = nullptr;
    QAction *m_pStraightSegmentAction = nullptr;
    QAction *m_pRemoveBreakpointAction = nullptr;
    QMenu *m_pContextMenu = nullptr;
    QMenu *m_pBreakpointMenu = nullptr;
    QMenu *m_pEditPointMenu = nullptr;
    QPointer<QMenu> m_pShownMenu;
    // The shown menu is the text edit's, which goes when the edit ends.
    bool m_bTextMenuShown = false;
    // Last, so that it goes first: no answer reaches members already gone.
    MUPageRequester m_requests;
};
