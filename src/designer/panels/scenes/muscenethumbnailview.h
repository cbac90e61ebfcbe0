#pragma once

#include "panels/scenes/ilrucache.h"
#include "ui/mueditorconnections.h"
#include "ui/mupagerequest.h"
#include "widgets/muthumbnailgraphicsview.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>

class IEditor;
class MUCommandAction;
class MUDocument;
class MUEditor;
class MUElement;
class MUHTMLExposingThumbnail;
class MUResource;
class MUResourceManager;
class MUScene;
class MUSceneThumbnailItem;
class MUUpdateViewInfo;
class MUWebEngineView;
class QAction;
class QMenu;

// The Scenes dock: one thumbnail per scene of the symbol being edited in the
// active editor, in play order, in one centred column or a grid. Selecting
// thumbnails selects scenes at once (outside the undo history); cut, copy,
// paste, delete and dragging a thumbnail elsewhere are undoable commands.
// The pictures are drawn by the hidden thumbnail page, one scene at a time
// (the current one, then those in view), and kept in a least-recently-used
// cache; view-update messages mark only the scenes they change as outdated.
// The panel scrolls only when the author does, or to show the current scene
// when a document becomes its own. The page holds the last scene it drew,
// its widgets' scripts running, until it draws another: when that scene's
// project closes (or that of one asked of it since), the page goes with its
// process.
class MUSceneThumbnailView : public MUThumbnailGraphicsView
{
    Q_OBJECT
public:
    // pContextWidget is the context of the edit actions (the dock).
    MUSceneThumbnailView(QWidget *parent, QWidget *pContextWidget);
    ~MUSceneThumbnailView() override;

    static QWidget *createPanel(QDockWidget *pDock);
    // Wide enough for a column of readable thumbnails when the dock opens.
    QSize sizeHint() const override { return QSize(220, 400); }

    // The scene's cached picture (counts as a use); null when none.
    QPixmap getThumbnail(MUScene *pScene);
    MUSceneThumbnailItem *getItemFromScene(MUScene *pScene) const;
    void setShowThumbnailInGrid(bool bGrid);
    bool isShowThumbnailInGrid() const { return m_bGridMode; }
    void markAllItemsOutdated();
    void setThumbnailSize(const QSize &size);
    void reloadItems();
    void onUpdateThumbnailSize(bool bGrid);
    void readSetting();
    void writeSetting();

    // Shows a document without an editor (tools, tests): its messages come
    // straight from the document. Null empties the panel.
    void showDocument(MUDocument *pDocument);
    MUDocument *document() const { return m_pDocument; }

    void append(MUThumbnailGraphicsItem *item) override;
    void insert(int index, MUThumbnailGraphicsItem *item) override;
    void deleteItem(int index) override;

    // Renderer state, read by tests.
    ILRUCache<MUScene *, QPixmap> &cache() { return m_cache; }
    // Null until the first picture is asked for.
    MUWebEngineView *offscreenView() const { return m_pOffscreenView; }
    MUHTMLExposingThumbnail *bridge() const { return m_pBridge; }
    bool isOutdated(MUScene *pScene) const { return m_setOutdated.contains(pScene); }
    // Whether the item shows in the viewport.
    bool isItemVisible(MUThumbnailGraphicsItem *pItem) const;
    MUScene *pendingScene() const { return m_pPendingScene; }
    // The ticket of the last request sent (MUPageRequest); 0 when none was
    // since the renderer's state was last reset.
    quint64 requestTicket() const { return m_nRequestTicket; }
    // No request out and no picture still settling.
    bool isRendererIdle() const { return !m_pPendingScene && !m_bHoldForRepaint; }
    // The request object for a scene as it would be sent now.
    QJsonObject buildRequest(MUScene *pScene, quint64 nTicket);
    // The request as the text sent; with pViewSize, the size of the view
    // that draws the picture.
    QByteArray buildRequestText(MUScene *pScene, quint64 nTicket, QSize *pViewSize = nullptr);
    // The scheduler: asks the page for the next picture when none is pending:
    // the current scene first, then the visible ones in panel order. It never
    // scrolls the panel.
    void requestRenderingIfNeeded();
    // Whether a scene whose picture did not come rests before it is asked
    // for again.
    bool isResting(MUScene *pScene) const;

    // The slot the dragged thumbnail would drop into for a point in scene
    // coordinates; false on empty space.
    bool hitTest(const QPoint &ptScene, int &nIndex, bool &bBefore) const;

    static constexpr int kPageTimeoutMs = 10000;
    static constexpr int kRepaintHoldMs = 30;
    // How long the view waits for the frame asked of the page after its
    // answer before it moves on without one (a page that hangs).
    static constexpr int kFirstPaintGuardMs = 1000;
    // How long the page may wait for a scene's images (tests shorten it).
    void setPageTimeout(int nMs) { m_nPageTimeoutMs = nMs; }
    // How long after its own time-out the page's answer is waited for: a
    // page still silent then is held by a script that never yields, and is
    // made again.
    static constexpr int kAnswerMarginMs = 10000;
    // Tests lengthen it, so that only the asked frame moves the view on.
    void setFirstPaintGuard(int nMs) { m_nFirstPaintGuardMs = nMs; }
    // How long a scene whose picture did not come (the page timed out, an
    // image failed, or the asked frame was never painted) rests before it
    // is asked for again; each failure in a row doubles it, up to 16 times.
    static constexpr int kRetryDelayMs = 2000;
    void setRetryDelay(int nMs) { m_nRetryDelayMs = nMs; }
    // Scrolls the panel so that the current scene's item shows: when a
    // document becomes the panel's, never on its own.
    void showCurrentScene();

signals:
    void itemMoved(int nIndex, int nNewIndex);
    void emitSceneDataToJS(QString json);
    // A picture of the scene went into the cache.
    void thumbnailGrabbed(MUScene *pScene);

public slots:
    void onShowInColumn();
    void onShowInGrid();
    void onCut();
    void onCopy();
    void onDelete();
    void onPaste();
    void onSelectAll();
    void initActions();
    void updateActions();
    bool canPaste();
    void sceneThumbnailSelected(MUScene *pScene);
    void sceneThumbnailDeselected(MUScene *pScene);
    void sceneThumbnailMoved(int nIndex, int nNewIndex);
    // The page answered the request out for pScene.
    void onReadyToRender(MUScene *pScene, bool bTimeout);
    void onReadyToSendRequest();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    void onRendererPaintEvent();
    void reloadRendererOnCrashed(QWebEnginePage::RenderProcessTerminationStatus terminationStatus, int exitCode);

private:
    friend class MUSceneThumbnailItem;

    static MUCommandAction *selectSceneAction(MUDocument *pDocument, MUScene *pScene, bool bSelect);
    MUScene *sceneOfElement(MUElement *pElement) const;
    // The pictures a message outdates: the one scene it names (pScene, null
    // when it names none), or every one (bAll). False for a message that
    // outdates no picture by itself.
    bool picturesOutdatedBy(const MUUpdateViewInfo *pInfo, MUScene *&pScene, bool &bAll) const;
    // Drops the scene's picture and any wait for one.
    void forgetPicture(MUScene *pScene);
    // A project that goes to the background keeps its pictures; what its
    // messages outdate meanwhile is noted, and taken when it is shown again.
    void watchInBackground(MUDocument *pDocument);
    void stopWatching(MUDocument *pDocument);
    void takeBackgroundChanges();
    void markScene(MUScene *pScene);
    void markAll();
    void resetRendererState();
    // The project's resources as every picture's request carries them.
    const QJsonArray &resourceArray();
    void sendSceneDataToJS(MUScene *pScene);
    void doRenderScene(MUScene *pScene);
    // Drops the pictures of a document that goes, shown or not: they are
    // kept by scene address, which a later scene may take.
    void dropPicturesOf(QObject *pDocument);
    // Ends the page when it holds a scene of the document that goes.
    void dropPageOf(QObject *pDocument);
    bool needsPicture(MUScene *pScene) const;
    // Whether the cache holds a picture of the scene taken while its
    // document was shown.
    bool hasPictureFor(MUScene *pScene) const;
    // The grab of the frame asked for after the page's answer.
    void takePicture(MUScene *pScene);
    MUScene *currentScene() const;
    // The first visible item's scene (panel order) that needs a picture and
    // does not rest; found among the items in view, not by walking them all.
    MUScene *firstVisibleSceneToDraw() const;
    // The scene's picture did not come: it keeps what it has and rests.
    void restScene(MUScene *pScene);
    void scheduleRetry();
    // Ends the wait for the page's answer (a reload of the page, a crash):
    // the scene is asked for again by the next load.
    void endWaits();
    // Gives up the request out, if any: its answer, should it come, is
    // dropped.
    void dropRequest();
    void buildRenderer();
    // True while the active editor's canvas still waits for its scene;
    // the scheduler runs again once the canvas has it.
    bool waitForCanvas();
    // True while the active editor's canvas has changes still to draw, or
    // until its view has painted the frame that shows them: a picture's
    // request (the whole scene, written and sent on the main thread) would
    // hold the change the author waits for. The scheduler runs again then.
    bool waitForCanvasChanges();
    // True while a picture would hold the main thread longer than a frame
    // (as the last request did) and the author changed a scene only a moment
    // ago: the request comes in the pause between edits, not inside them.
    // The scheduler runs again once the pause is long enough.
    bool holdWhileEditing();
    void ensureRendererView();
    // Loads the page unless the view already shows its address; true when it did.
    bool loadRendererPage();
    // The page's address, for the bridge's name and channel address now.
    QUrl rendererPageUrl() const;
    // The page did not answer the request for pScene in time.
    void onPageSilent(MUScene *pScene);
    // The view goes, with its page and process; the next picture makes a new one.
    void dropRendererView();
    void releaseHold();

    // Shows the current scene now, and again once the dock's layout (which
    // an activation may have just shown) has settled.
    void revealCurrentSceneOnce();
    void forgetItemIndex() { m_bItemsIndexed = false; m_hashItems.clear(); }

    QList<QGraphicsItem *> sortAcscedingList(QList<QGraphicsItem *> lsItems) const;
    void createActionsForDeselectAll();
    int getBeforeMovingItemCount(int nIndex) const;
    int getAfterMovingItemCount(int nIndex) const;
    void updateUnmovingItemPos();
    void updateMovingItemPos();
    void insertItemFor(MUScene *pScene, int nIndex);
    void closingStep();
    // Each item selected as its scene is.
    void showModelSelection();
    // Makes pScene the only selected scene: it is selected before the
    // others go, so that a scene is current all along.
    void chooseScene(MUScene *pScene);
    // Keeps the current scene alone selected.
    void keepOnlyCurrentScene();

    QWidget *m_pContextWidget = nullptr;
    MUWebEngineView *m_pOffscreenView = nullptr;
    // The documents whose scenes the page was asked to draw since it last
    // answered (a page held by a widget's script answers no more), the one
    // it drew then included; only compared.
    QSet<const QObject *> m_setPageDocuments;
    MUHTMLExposingThumbnail *m_pBridge = nullptr;
    QMetaObject::Connection m_connCanvasScene;
    QMetaObject::Connection m_connCanvasChanges;
    // The canvas has drawn its changes; its view has yet to paint them. The
    // number tells a wait given up (a reset) from the one running.
    bool m_bCanvasFrameWait = false;
    int m_nCanvasFrameWait = 0;
    QCursor m_moveCursor;
    bool m_bGridMode = false;

    bool m_bMoving = false;
    int m_nDropIndex = -1;
    bool m_bDropBefore = false;
    QPoint m_ptPress;
    QPoint m_ptCurrent;

    QPointer<MUEditor> m_pEditor;
    MUDocument *m_pDocument = nullptr;
    ILRUCache<MUScene *, QPixmap> m_cache{30};
    bool m_bSelectionSync = false;
    bool m_bHandlingMessage = false;
    // The scene an item let go as the last selected one, which stayed
    // selected: it goes once another scene is chosen.
    QPointer<MUScene> m_pKeptScene;

    QAction *m_pCutAction = nullptr;
    QAction *m_pCopyAction = nullptr;
    QAction *m_pDeleteAction = nullptr;
    QAction *m_pPasteAction = nullptr;
    QAction *m_pSelectAllAction = nullptr;
    QAction *m_pShowInColumnAction = nullptr;
    QAction *m_pShowInGridAction = nullptr;
    QMenu *m_pContextMenu = nullptr;

    MUScene *m_pPendingScene = nullptr;
    MUScene *m_pAwaitingPaintScene = nullptr;
    int m_nPaintGrabCount = 0;
    quint64 m_nRequestTicket = 0;
    QSet<MUScene *> m_setOutdated;
    // Scenes whose picture did not come: when they may be asked for again
    // (on m_clock) and how many times in a row it failed.
    struct Rest {
        qint64 nUntilMs = 0;
        int nFailures = 0;
    };
    QHash<MUScene *, Rest> m_hashResting;
    QElapsedTimer m_clock;
    QTimer m_retryTimer;
    // Since a picture was last outdated by an edit, and what the last
    // request cost the main thread to write and send.
    QElapsedTimer m_sinceEdit;
    qint64 m_nLastRequestMs = 0;
    QTimer m_editPauseTimer;
    int m_nRetryDelayMs = kRetryDelayMs;
    // The item of each scene, made on the first look-up after the items
    // changed.
    mutable QHash<MUScene *, MUSceneThumbnailItem *> m_hashItems;
    mutable bool m_bItemsIndexed = false;
    QMap<MUDocument *, QSet<MUScene *>> m_mapRenderedScenes;
    struct Background {
        QMetaObject::Connection connChanged;
        QMetaObject::Connection connDestroyed;
        QSet<MUScene *> setScenes;
        bool bAll = false;
    };
    QHash<MUDocument *, Background> m_hashBackground;
    // The resource array made for the pictures, kept until the next
    // message or document: built again for each picture, it cost scenes x
    // resources. Made for the manager and folder named.
    QJsonArray m_jaResources;
    bool m_bResourcesMade = false;
    const void *m_pResourcesOf = nullptr;
    QString m_strResourcesFolder;

    MUEditorConnections m_editorConnections;
    QMetaObject::Connection m_connDocument;
    QMetaObject::Connection m_connDocumentDestroyed;
    QList<QMetaObject::Connection> m_lsRendererConnections;
    // Those of the view of the moment.
    QList<QMetaObject::Connection> m_lsViewConnections;
    // When the render process was last reloaded after a crash.
    QElapsedTimer m_crashReload;
    int m_nPageTimeoutMs = kPageTimeoutMs;
    int m_nFirstPaintGuardMs = kFirstPaintGuardMs;
    // After a picture, the next request waits until no paint came for a
    // moment, so the last of the repeated grabs holds the settled page.
    bool m_bHoldForRepaint = false;
    QTimer m_holdTimer;
    // Paints of the view made by our own grabs, still to be announced.
    bool m_bGrabbing = false;
    int m_nOwnPaints = 0;
    // The page's own paints, and their count when the frame after the
    // answer was asked for: a paint announced late may show an older frame.
    int m_nPagePaints = 0;
    int m_nPagePaintsAtAsk = 0;
    // Last, so that it goes first: no answer reaches members already gone.
    MUPageRequester m_requests;
};

// Collects the image resources an element and its children use, and those
// of every scene of a symbol an instance shows.
void getUsingImageResources(MUElement *pElement, MUResourceManager *pResourceManager, QSet<MUResource *> &setImages);
