#pragma once

#include "extensionsystem/iplugin.h"
#include "plugin/mudockrow.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVector>
#include <QWebEngineView>

class ActionContainer;
class MUCanvas;
class MUCanvasZoomControl;
class MUDesignerEditor;
class IEditor;
class QAction;
class QCheckBox;
class QDockWidget;
class QIcon;
class QMenu;
class QToolBar;
class QToolButton;
struct MUActionHandler;

// The designer as the host sees it: installs the document factory, the
// welcome page and the docks, keeps the window layout between runs, follows
// the active editor for the file actions and runs the update check.
class MUDesignerPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MurelPlugin_iid FILE "designer.json")
    Q_INTERFACES(ExtensionSystem::IPlugin)
public:
    // The docks come from lsDockRows (the product's own by default).
    explicit MUDesignerPlugin(const QVector<MUDockRow> &lsDockRows = productDockRows());
    ~MUDesignerPlugin() override;

    bool initialize(const QStringList &arguments, QString *errorString) override;
    void extensionsInitialized() override;
    bool delayedInitialize() override;
    ShutdownFlag aboutToShutdown() override;
    QObject *remoteCommand(const QStringList &, const QString &, const QStringList &) override;

    // The docks of the product, in creation order. A panel joins the list
    // when it exists; nothing stands in for a missing one.
    static QVector<MUDockRow> productDockRows();

    // The welcome page with its language and, for the load the main window
    // last published the welcome object for, the object's name and the
    // channel address that reaches it.
    static QUrl welcomePageUrl();
    // The maker's community forum.
    static QUrl communityUrl();

    // The dock of a row by object name; null when it is not built or gone.
    QDockWidget *dock(const QString &strObjectName) const;
    QWebEngineView *welcomeView() const { return m_pWelcomeView.data(); }
    // The canvas zoom of the status bar (owned by the status bar).
    MUCanvasZoomControl *canvasZoomControl() const;
    // Single shot; its timeout starts the silent update check.
    QTimer *updateTimer() { return &m_updateTimer; }

    // The plugin's own action of a command id from its action table (not
    // the host's proxy); null for ids built in loops and unknown ids.
    QAction *designerAction(const QString &strId) const;
    // The insert toolbar's shape popup; null once its button is gone.
    QMenu *shapePopup() const;
    // A 16-pixel icon of the plugin's images, with its disabled look.
    static QIcon designerIcon(const char *pszName);

public slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    // bSilentIfNoUpdate: say nothing when there is no newer version.
    void checkUpdates(bool bSilentIfNoUpdate);
    void checkUpdates();
    void openCommunity();
    // The about box, modal, with the main window as parent.
    void showAbout();
    // Lets the author draw the predefined shape of that type on the active
    // editor's canvas; closes the shape popup that asked for it.
    void insertShape(int nId);

    // ---- Action states and handlers (muactionhandlers.cpp) ----
public:
    // Shows or hides the editor's menus, actions and toolbars as a whole.
    void updateActionVisible(bool bVisible);
    // Enables the actions and menus that an editor's rules may have turned
    // off, for the next editor or none.
    void updateActions();

public slots:
    void onCurrentPreview();
    void onPreview();
    void onExport();
    void saveAsPackage();
    void restoreOriginalSize();
    void removeAllOverrides();
    // The arrangement of the active canvas's selection; the action rows give
    // which one (an MU::Dimension, MU::Alignment or MU::ReoderActionId).
    void makeSameSize(int eDim);
    void alignSelection(int eAlign);
    void arrangeDisplayOrder(int eOrder);
    void insertRectangle();
    void insertRoundedRect();
    void insertEllipse();
    void insertText();
    void insertHtmlWidget();
    void insertImage();
    void insertAudio();
    void insertVideo();
    void insertSymbol();
    void showRuler(bool bShow);
    void enableCanvasSnap(bool bEnabled);
    void lockAllElements();
    void lockElements();
    void hideAllElements();
    void hideElements();
    void onStageViewChanged();
    void zoomIn();
    void zoomOut();
    void zoomFit();
    void zoomChanged(int nPercentage);
    void showShapeMenu();
    void onAlignToLayoutChanged(int nState);
    void onFluidLayoutChanged(int nState);

private:
    // Runs fn on the active editor's canvas, when there is one.
    void withCanvas(void (MUCanvas::*pfn)());
    void withCanvas(void (MUCanvas::*pfn)(int), int nArg);
    // Runs fn on the active editor, when there is one.
    void withEditor(void (MUDesignerEditor::*pfn)());
    // ---- end of action states and handlers ----

protected:
    // Stores the window's geometry when the main window is asked to close,
    // while it is still shown and maximised.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // Stores the main window's geometry (with its maximised state).
    void saveWindowGeometry();

    void initWelcomeScreen();
    void initActions();
    void initToolbars();
    void initDocks();
    void connectHandler(QAction *pAction, const MUActionHandler &handler, int nArg);
    QMenu *buildShapeMenus(const QString &strShapeId);
    void buildKeyframeMenus(const QString &strAddKeyframeId, ActionContainer *pAddKeyframe);
    void buildGridEntries(const QString &strGridId, ActionContainer *pGrid, unsigned nFlags);
    void setFileActionsEnabled(bool bEnabled);
    // The panels show their docks one after another as an editor becomes
    // active and hide them so as it goes. Qt lays a shown window out at once
    // for each dock shown, and a dock area laid out with only some of its
    // docks keeps the sizes of that moment: the first dock back would take
    // the whole area and the others come back smaller each time. The window's
    // layout is held from the plugin's handler, which runs before the
    // panels', and released by a handler connected after them. Until the
    // docks have sizes (a stored layout, or an editor shown once), the
    // first project lays them out as they come.
    void holdDockLayout();
    void releaseDockLayout();
    // Loads the welcome page the first time its view is on screen.
    void loadWelcomeWhenShown();
    // Hides the welcome view while a project opens, as long as its page
    // was never loaded, and shows it again after when no project came.
    void holdWelcomeWhileOpening();
    void welcomeAfterOpening();
    // While the welcome page shows, the editor is idle: the next project's
    // canvas page is made and loaded then, after the welcome page's own.
    void prepareCanvasPage();

    QTimer m_updateTimer;
    // The geometry was stored when the window closed or the application
    // quit; shut-down keeps it.
    bool m_bGeometrySaved = false;
    // The window's first show made the first canvas's page.
    bool m_bCanvasPagePrepared = false;
    // The welcome view, its page never loaded, is kept hidden while a
    // project opens: painted, even blank, it starts a render process.
    bool m_bWelcomeLoaded = false;
    bool m_bWelcomeHeld = false;
    QVector<MUDockRow> m_lsDockRows;
    bool m_bDockSizesKnown = false;
    bool m_bDockLayoutHeld = false;
    QList<QPointer<QDockWidget>> m_lsDocksRaisedWhileHeld;
    // One entry per row; a dock deleted by its window leaves a null.
    QList<QPointer<QDockWidget>> m_lsDocks;
    QPointer<QWebEngineView> m_pWelcomeView;
    QPointer<QWidget> m_pCanvasZoomControl;
    QHash<QString, QPointer<QAction>> m_mapActions;
    // The toolbars belong to the main window, which may go first.
    QPointer<QToolBar> m_pEditToolbar;
    QPointer<QToolBar> m_pInsertToolbar;
    QPointer<QToolBar> m_pAlignmentToolbar;
    QPointer<QToolButton> m_pShapeButton;
    QPointer<QMenu> m_pShapePopup;
    QPointer<QCheckBox> m_pAlignToParentBox;
    QPointer<QCheckBox> m_pFlexibleLayoutBox;
};
