#include "mudesignerplugin.h"

#include <QMenuBar>
#include <QUndoStack>

#include "core/idocument.h"
#include "dialogs/muaboutdialog.h"
#include "canvas/mucanvas.h"
#include "widgets/muzoomcontrol.h"
#include "editors/mutexteditor.h"
#include "events/mueventactiondialog.h"

#include "core/actionmanager.h"
#include "core/contextmanager.h"
#include "core/coreconstants.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/pagechannel.h"
#include "core/qsimpleupdater.h"
#include "commands/mutextcommandvalidator.h"
#include "export/muhttpserver.h"
#include "inspector/muhtmlwidgetelementpage.h"
#include "inspector/muinspectorresourcepicker.h"
#include "inspector/mupropertiestabswidget.h"
#include "panels/breakpoints/mubreakpointspanel.h"
#include "panels/document/mudocumentpanel.h"
#include "panels/elements/muelementspanel.h"
#include "panels/functions/mueditingfunctiondialog.h"
#include "panels/functions/mufunctiondialog.h"
#include "panels/functions/mufunctionpanel.h"
#include "panels/resources/muresourcepanel.h"
#include "panels/resources/muresourcedialog.h"
#include "panels/resources/mueditingscriptdialog.h"
#include "canvas/muaddiframedialog.h"
#include "widgets/muimagefillpanel.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mulocationmanager.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/mudesignerconstants.h"
#include "plugin/mudesignerfactory.h"
#include "plugin/mudesignereditor.h"
#include "canvas/mucanvas.h"
#include "timeline/mutimelinewindow.h"
#include "ui/mueditorpage.h"
#include "ui/mupagetheme.h"
#include "ui/mupreviewaddressbar.h"
#include "dialogs/muuiservices.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QRandomGenerator>
#include <QSettings>
#include <QStatusBar>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Designer::Constants;

void designerInitResources();

namespace {

constexpr char kCheckedVersion[] = "2.7.0";
// The welcome page, below the resource folder's "resources".
constexpr char kWelcomePage[] = "welcome/muwelcome.html";

ContextAction *hostAction(const char *pszId)
{
    ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
    if (!pAction)
        qWarning() << "Host action missing:" << pszId;
    return pAction;
}

ActionContainer *hostContainer(const char *pszId)
{
    ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
    if (!pContainer)
        qWarning() << "Host menu missing:" << pszId;
    return pContainer;
}

} // namespace

MUDesignerPlugin::MUDesignerPlugin(const QVector<MUDockRow> &lsDockRows) : m_lsDockRows(lsDockRows)
{
    designerInitResources();
    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUDesignerPlugin::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUDesignerPlugin::updateEditorDeactivated);
    m_updateTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, [this] { checkUpdates(true); });
}

MUDesignerPlugin::~MUDesignerPlugin()
{
    // Docks that aboutToShutdown did not get to (the host never called it).
    for (const QPointer<QDockWidget> &pDock : qAsConst(m_lsDocks))
        delete pDock.data();
    // A child of the insert toolbar: gone already when the window went first.
    delete m_pShapePopup.data();
    MUCanvas::hooks().targetSelectionChanged = nullptr;
    MUDocumentPanel::setEventsDialogOpener(nullptr);
    MUDocumentPanel::setPageOutputEditor(nullptr);
    MUHTMLWidgetElementPage::setSourceEditor(nullptr);
    MUTextEditor::removeCanvasHooks();
    MUEventActionDialog::destroyInstance();
    MUFunctionDialog::destroyInstance();
    MUEditingFunctionDialog::destroyInstance();
    MUImageFillPanel::setResourcePicker({});
    MUInspectorResourcePicker::setPicker({});
    MUAddIframeDialog::setResourcePicker({});
    MUResourceDialog::destroyInstance();
    MUEmbedResourceDialog::destroyInstance();
    MUCodeResourceDialog::destroyInstance();
    MUEditingScriptDialog::destroyInstance();
    MUHttpServer::destroyInstance();
    MULocationManager::destroyInstance();
    // The command queue serves every document; it ends once, with the plugin.
    MUTextCommandValidator::destroyInstance();
}

QVector<MUDockRow> MUDesignerPlugin::productDockRows()
{
    return {
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Properties"), "spInspectorDockWidget",
         &MUPropertiesTabsWidget::createPanel, Qt::RightDockWidgetArea, "View.Properties", nullptr, false, nullptr,
         true},
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Scenes"), "spScenesDockWidget", &MUSceneThumbnailView::createPanel,
         Qt::LeftDockWidgetArea, "View.Scenes", "Scene"},
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Document"), "spDocPropertiesWidget", &MUDocumentPanel::createPanel,
         Qt::LeftDockWidgetArea, "View.Document", "Document", false, "spScenesDockWidget", false, false, true},
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Timeline"), "spTimelineDockWidget", &createTimelineWindow,
         Qt::BottomDockWidgetArea, "View.Timeline", "Timeline", true, nullptr, false, true},
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Elements"), "spElementsWidget", &MUElementsPanel::createPanel,
         Qt::RightDockWidgetArea, "View.Elements", "Element"},
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Resources"), "spResourcesWidget", &MUResourcePanel::createPanel,
         Qt::RightDockWidgetArea, "View.Resources", nullptr, false, "spElementsWidget"},
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Functions"), "spFunctionsWidget", &MUFunctionPanel::createPanel,
         Qt::RightDockWidgetArea, "View.Functions", nullptr, false, "spResourcesWidget"},
        {QT_TRANSLATE_NOOP("MUDesignerPlugin", "Breakpoints"), "spBreakpointsWidget",
         &MUBreakpointsPanel::createPanel, Qt::RightDockWidgetArea, "View.Breakpoints", "Breakpoint", false,
         "spResourcesWidget"},
    };
}

MUCanvasZoomControl *MUDesignerPlugin::canvasZoomControl() const
{
    return qobject_cast<MUCanvasZoomControl *>(m_pCanvasZoomControl.data());
}

bool MUDesignerPlugin::initialize(const QStringList &, QString *)
{
    // The model asks the author through these from now on.
    MUUiServices::install();
    MUDesignerEditor::installFinishing();
    addAutoReleasedObject(new MUDesignerFactory);

    MainWindow *pWindow = ICore::getMainWindow();
    if (!pWindow) {
        qWarning() << "No main window: the designer adds no window parts";
        return true;
    }
    initWelcomeScreen();
    initActions();
    // Every canvas made from now on edits text through its own editor.
    MUTextEditor::installCanvasHooks();
    initToolbars();
    pWindow->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    initDocks();
    // After the panels of the docks, which connect as they are made.
    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUDesignerPlugin::releaseDockLayout);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUDesignerPlugin::releaseDockLayout);

    // The events, function and resource dialogs are made when first asked
    // for, not at start; then they live as long as the plugin. The events
    // dialog follows the canvas's focused element while it is open.
    MUImageFillPanel::setResourcePicker(&MUResourceDialog::getResource);
    MUInspectorResourcePicker::setPicker(&MUResourceDialog::getResource);
    MUAddIframeDialog::setResourcePicker(
        [](QWidget *, MUResourceManager *) { return MUEmbedResourceDialog::getResource(); });
    MUCanvas::hooks().targetSelectionChanged = [] {
        if (MUEventActionDialog::hasInstance())
            MUEventActionDialog::getInstance()->updateTargetSelectionChanged();
    };
    // The code dialog edits the page output of the Document dock and the
    // sources of the HTML widget page; one dialog, a tab per source.
    MUDocumentPanel::setPageOutputEditor([](MUDocument *pDocument, bool bCss, QWidget *) {
        MUEditingScriptDialog *pDialog = MUEditingScriptDialog::getInstance();
        if (bCss)
            pDialog->editCssOutput(pDocument);
        else
            pDialog->editHtmlOutput(pDocument);
    });
    MUHTMLWidgetElementPage::setSourceEditor([](const QList<MUHTMLWidget *> &lsWidgets, MUDocument *pDocument) {
        bool bAdded = false;
        for (MUHTMLWidget *pWidget : lsWidgets)
            bAdded = MUEditingScriptDialog::editHtmlWidget(pWidget, pDocument) || bAdded;
        if (bAdded)
            MUEditingScriptDialog::getInstance()->exec();
    });
    MUDocumentPanel::setEventsDialogOpener([](MUEventListenerList *pList, int nOwnerKind) {
        MUEventActionDialog::getInstance()->showEventActions(pList, MUEventActionDialog::EventActionDlgType(nOwnerKind));
    });

    MULocationManager *pLocations = MULocationManager::getInstance();
    pLocations->initDefaultLocation();
    pLocations->setSettings(ExtensionSystem::PluginManager::settings());
    pLocations->readFromSettings();

    // The last preview's address, for opening it by hand when no browser came.
    pWindow->statusBar()->addPermanentWidget(new MUPreviewAddressBar(nullptr), 0);
    // The status bar's zoom follows the active editor's canvas by itself.
    auto *pZoom = new MUCanvasZoomControl(nullptr);
    m_pCanvasZoomControl = pZoom;
    m_pCanvasZoomControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pCanvasZoomControl->hide();
    pWindow->statusBar()->addPermanentWidget(m_pCanvasZoomControl, 0);

    for (const QPointer<QDockWidget> &pDock : qAsConst(m_lsDocks)) {
        if (pDock)
            pDock->hide();
    }
    if (QSettings *pSettings = ExtensionSystem::PluginManager::settings()) {
        m_bDockSizesKnown =
            pWindow->restoreState(pSettings->value(QLatin1String(MU_SETTINGS_WINDOW_STATE)).toByteArray(), 0);
        pWindow->restoreGeometry(pSettings->value(QLatin1String(MU_SETTINGS_WINDOW_GEOMETRY)).toByteArray());
    }
    // A dock floated only for the last session: the layout stored as the
    // window closed may hold it floating, and the start finds it docked.
    for (const QPointer<QDockWidget> &pDock : qAsConst(m_lsDocks)) {
        if (pDock && pDock->isFloating())
            pDock->setFloating(false);
    }
    pWindow->installEventFilter(this);
    // Quitting without closing the window: the window still has its size.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        MainWindow *pMain = ICore::getMainWindow();
        if (pMain && pMain->isVisible())
            saveWindowGeometry();
    });
    setFileActionsEnabled(EditorManager::getInstance()->activeEditor() != nullptr);
    updateActionVisible(false);
    return true;
}

void MUDesignerPlugin::initDocks()
{
    MainWindow *pWindow = ICore::getMainWindow();
    ActionContainer *pView = hostContainer(Core::Constants::MU_MENU_VIEW);
    m_lsDocks.clear();
    for (const MUDockRow &row : qAsConst(m_lsDockRows)) {
        auto *pDock = new QDockWidget(tr(row.pszTitle));
        pDock->setObjectName(QLatin1String(row.pszObjectName));
        m_lsDocks << pDock;
        // Tabs brought to the front while the layout is held (see
        // holdDockLayout).
        pDock->installEventFilter(this);
        if (row.bNoTitleBar)
            pDock->setTitleBarWidget(new QWidget(pDock));
        ContextAction *pToggle =
            ActionManager::registerAction(pDock->toggleViewAction(), QLatin1String(row.pszToggleId), pWindow, false);
        if (pView && pToggle) {
            pView->addAction(pToggle, 0);
            if (row.bSeparatorBefore)
                pView->addSeparatorBefore(pToggle, 0);
        }
        QWidget *pPanel = row.pfnCreatePanel ? row.pfnCreatePanel(pDock) : nullptr;
        if (pPanel)
            pDock->setWidget(pPanel);
        pWindow->addDockWidget(row.eArea, pDock);
        if (row.pszContext) {
            QWidget *pTarget = row.bContextOnPanel ? pPanel : pDock;
            if (pTarget)
                ContextManager::registerContext(pTarget, QLatin1String(row.pszContext), QLatin1String(row.pszContext));
        }
        if (row.pszTabifyOnto) {
            if (QDockWidget *pOnto = dock(QLatin1String(row.pszTabifyOnto)))
                pWindow->tabifyDockWidget(pOnto, pDock);
            else
                qWarning() << "No dock" << row.pszTabifyOnto << "to tab" << row.pszObjectName << "onto";
        }
        if (row.pfnAttached)
            row.pfnAttached(pDock, pPanel);
    }
}

QDockWidget *MUDesignerPlugin::dock(const QString &strObjectName) const
{
    for (const QPointer<QDockWidget> &pDock : m_lsDocks) {
        if (pDock && pDock->objectName() == strObjectName)
            return pDock.data();
    }
    return nullptr;
}

void MUDesignerPlugin::extensionsInitialized()
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings || pSettings->value(QLatin1String(MU_SETTINGS_AUTO_UPDATE), true).toBool())
        m_updateTimer.start(QRandomGenerator::global()->bounded(41) * 1000 + 20000);
}

bool MUDesignerPlugin::delayedInitialize()
{
    return true;
}

ExtensionSystem::IPlugin::ShutdownFlag MUDesignerPlugin::aboutToShutdown()
{
    MUDesignerEditor::uninstallFinishing();
    MUUiServices::uninstall();
    for (int i = 0; i < m_lsDockRows.size() && i < m_lsDocks.size(); ++i) {
        const MUDockRow &row = m_lsDockRows.at(i);
        QDockWidget *pDock = m_lsDocks.at(i).data();
        if (!pDock || !row.pszContext || row.bKeepContext)
            continue;
        QWidget *pTarget = row.bContextOnPanel ? pDock->widget() : pDock;
        if (pTarget)
            ContextManager::unregisterContext(pTarget, QLatin1String(row.pszContext));
    }
    // A floating dock is stored docked, so the next start finds it in the window.
    for (const QPointer<QDockWidget> &pDock : qAsConst(m_lsDocks)) {
        if (pDock && pDock->isFloating())
            pDock->setFloating(false);
    }
    MainWindow *pWindow = ICore::getMainWindow();
    if (pWindow)
        pWindow->removeEventFilter(this);
    disconnect(qApp, &QCoreApplication::aboutToQuit, this, nullptr);
    // The docks as the documents left them (each panel keeps whether its
    // dock shows with an editor); the window as it was before it closed.
    if (pWindow) {
        if (QSettings *pSettings = ExtensionSystem::PluginManager::settings())
            pSettings->setValue(QLatin1String(MU_SETTINGS_WINDOW_STATE), pWindow->saveState(0));
    }
    if (!m_bGeometrySaved)
        saveWindowGeometry();
    for (const QPointer<QDockWidget> &pDock : qAsConst(m_lsDocks)) {
        if (!pDock)
            continue;
        if (pWindow)
            pWindow->removeDockWidget(pDock);
        delete pDock.data();
    }
    m_lsDocks.clear();
    return SynchronousShutdown;
}

bool MUDesignerPlugin::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // While the window is still shown: the desktop may drop the maximised
    // state of a window it no longer shows.
    if (pEvent->type() == QEvent::Close && pWatched == ICore::getMainWindow())
        saveWindowGeometry();
    // The first canvas's page is made as the window first shows: its process
    // starts and its load is under way while a project given at start is
    // read and its editor made. The welcome page asks for the same page once
    // it has loaded, and finds it made.
    if (pEvent->type() == QEvent::Show && pWatched == ICore::getMainWindow() && !m_bCanvasPagePrepared) {
        m_bCanvasPagePrepared = true;
        MUCanvas::preparePage(MUDesignerEditor::canvasPageUrl(), ICore::getMainWindow());
    }
    if (pEvent->type() == QEvent::ZOrderChange && m_bDockLayoutHeld) {
        if (auto *pDock = qobject_cast<QDockWidget *>(pWatched)) {
            m_lsDocksRaisedWhileHeld.removeAll(pDock);
            m_lsDocksRaisedWhileHeld << pDock;
        }
    }
    // After the events of the moment: the window shown and a project opened
    // right after show the welcome view only in passing.
    if (pWatched == m_pWelcomeView && pEvent->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &MUDesignerPlugin::loadWelcomeWhenShown, Qt::QueuedConnection);
    return ExtensionSystem::IPlugin::eventFilter(pWatched, pEvent);
}

void MUDesignerPlugin::loadWelcomeWhenShown()
{
    QWebEngineView *pView = m_pWelcomeView.data();
    if (!pView || !pView->isVisible())
        return;
    // A project opening shows the view only until its editor comes; the
    // opening's end looks again.
    if (MainWindow *pMain = ICore::getMainWindow(); pMain && pMain->isOpening())
        return;
    if (!m_bWelcomeLoaded) {
        m_bWelcomeLoaded = true;
        // The host's object under a name of this load's own.
        if (MainWindow *pMain = ICore::getMainWindow())
            pMain->renewWelcomeLink();
        pView->load(welcomePageUrl());
    } else {
        prepareCanvasPage();
    }
}

void MUDesignerPlugin::holdWelcomeWhileOpening()
{
    QWebEngineView *pView = m_pWelcomeView.data();
    if (!pView || m_bWelcomeLoaded || pView->isHidden())
        return;
    m_bWelcomeHeld = true;
    pView->hide();
}

void MUDesignerPlugin::welcomeAfterOpening()
{
    QWebEngineView *pView = m_pWelcomeView.data();
    MainWindow *pWindow = ICore::getMainWindow();
    if (m_bWelcomeHeld && pView && pWindow) {
        m_bWelcomeHeld = false;
        // Shown again when no project came; its showing loads it.
        if (pWindow->getMdiArea()->subWindowList().isEmpty())
            pView->show();
    }
    loadWelcomeWhenShown();
}

void MUDesignerPlugin::prepareCanvasPage()
{
    QWebEngineView *pView = m_pWelcomeView.data();
    if (!pView || !pView->isVisible())
        return;
    MUCanvas::preparePage(MUDesignerEditor::canvasPageUrl(), pView->window());
    // While the author reads the welcome page: the Properties pages the
    // project's scene will show are then made already.
    QDockWidget *pDock = dock(QStringLiteral("spInspectorDockWidget"));
    if (auto *pProperties = qobject_cast<MUPropertiesTabsWidget *>(pDock ? pDock->widget() : nullptr))
        QTimer::singleShot(0, pProperties, &MUPropertiesTabsWidget::prepareScenePages);
}

void MUDesignerPlugin::saveWindowGeometry()
{
    MainWindow *pWindow = ICore::getMainWindow();
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pWindow || !pSettings)
        return;
    pSettings->setValue(QLatin1String(MU_SETTINGS_WINDOW_GEOMETRY), pWindow->saveGeometry());
    m_bGeometrySaved = true;
}

QObject *MUDesignerPlugin::remoteCommand(const QStringList &, const QString &, const QStringList &)
{
    return nullptr;
}

void MUDesignerPlugin::setFileActionsEnabled(bool bEnabled)
{
    if (ActionContainer *pSaveAs = hostContainer(Core::Constants::MU_SAVE_AS)) {
        if (pSaveAs->menu())
            pSaveAs->menu()->setEnabled(bEnabled);
    }
    if (ContextAction *pClose = hostAction(Core::Constants::MU_CLOSE))
        pClose->getAction()->setEnabled(bEnabled);
}

void MUDesignerPlugin::holdDockLayout()
{
    MainWindow *pWindow = ICore::getMainWindow();
    if (!m_bDockSizesKnown || !pWindow || !pWindow->layout())
        return;
    pWindow->layout()->setEnabled(false);
    m_bDockLayoutHeld = true;
}

void MUDesignerPlugin::releaseDockLayout()
{
    MainWindow *pWindow = ICore::getMainWindow();
    QLayout *pLayout = pWindow ? pWindow->layout() : nullptr;
    if (pWindow && EditorManager::getInstance()->activeEditor())
        m_bDockSizesKnown = true;
    if (!pLayout || !m_bDockLayoutHeld)
        return;
    m_bDockLayoutHeld = false;
    pLayout->setEnabled(true);
    pLayout->invalidate();
    pLayout->activate();
    // A tab group finds its tab to bring forward only once laid out.
    const QList<QPointer<QDockWidget>> lsRaised = m_lsDocksRaisedWhileHeld;
    m_lsDocksRaisedWhileHeld.clear();
    for (const QPointer<QDockWidget> &pDock : lsRaised) {
        if (pDock && pDock->isVisible())
            pDock->raise();
    }
}

void MUDesignerPlugin::updateEditorActivated(IEditor *pEditor)
{
    holdDockLayout();
    setFileActionsEnabled(true);
    updateActions();
    updateActionVisible(true);
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    MUCanvas *pCanvas = pMuEditor ? pMuEditor->getCanvas() : nullptr;
    if (!m_pAlignToParentBox || !m_pFlexibleLayoutBox)
        return;
    if (!pCanvas) {
        m_pAlignToParentBox->setEnabled(false);
        m_pFlexibleLayoutBox->setEnabled(false);
        return;
    }
    // Each canvas keeps its own flags; the boxes show the active one's. The
    // flexible flag is read before the align box's change handler runs.
    const bool bFluid = pCanvas->IsFluidLayout();
    m_pAlignToParentBox->setChecked(pCanvas->IsAlignToContainer());
    m_pFlexibleLayoutBox->setChecked(bFluid);
    m_pAlignToParentBox->setEnabled(true);
    m_pFlexibleLayoutBox->setEnabled(pCanvas->IsAlignToContainer());
}

void MUDesignerPlugin::updateEditorDeactivated(IEditor *)
{
    // Switching editors deactivates the old one after the new one is set.
    if (EditorManager::getInstance()->activeEditor())
        return;
    holdDockLayout();
    setFileActionsEnabled(false);
    updateActions();
    updateActionVisible(false);
    MainWindow *pWindow = ICore::getMainWindow();
    if (!pWindow)
        return;
    if (QWidget *pTitle = pWindow->menuWidget()) {
        pTitle->setWindowModified(false);
        pTitle->setWindowTitle(QStringLiteral("Murel"));
    }
    pWindow->setWindowModified(false);
    pWindow->setWindowFilePath(QString());
    pWindow->updateRecentFileActions();
}

void MUDesignerPlugin::initWelcomeScreen()
{
    MainWindow *pWindow = ICore::getMainWindow();
    QMdiArea *pArea = pWindow ? pWindow->getMdiArea() : nullptr;
    if (!pArea) {
        qWarning() << "No document area for the welcome page";
        return;
    }
    auto *pLayout = new QHBoxLayout;
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto *pView = new QWebEngineView(pArea);
    pView->setPage(new MUEditorPage(QLatin1String(kWelcomePage), pView));
    pView->setObjectName(QStringLiteral("welcome_view"));
    pView->setContextMenuPolicy(Qt::NoContextMenu);
    // The page is loaded once the view is on screen (see eventFilter): a
    // project opened at start hides it before it ever shows, and its render
    // process is not started for nothing.
    pView->installEventFilter(this);
    connect(pView, &QWebEngineView::loadFinished, this, &MUDesignerPlugin::prepareCanvasPage);
    connect(pWindow, &MainWindow::openingStarted, this, &MUDesignerPlugin::holdWelcomeWhileOpening);
    connect(pWindow, &MainWindow::openingFinished, this, &MUDesignerPlugin::welcomeAfterOpening);
    m_pWelcomeView = pView;
    pWindow->setWelcomeWidget(pView);
    pLayout->addWidget(pView, 0);
    pArea->setLayout(pLayout);
}

QUrl MUDesignerPlugin::welcomePageUrl()
{
    QUrl url = MUEditorPage::addressOf(QLatin1String(kWelcomePage));
    QUrlQuery query;
    MainWindow *pWindow = ICore::getMainWindow();
    const MUPageChannel *pLink = pWindow ? &pWindow->welcomeLink() : nullptr;
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"),
                       pLink ? pLink->address().toString(QUrl::FullyEncoded) : QString());
    query.addQueryItem(QStringLiteral("welcome"), pLink ? pLink->name() : QString());
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    const QString strLanguage = pSettings ? pSettings->value(QLatin1String(MU_SETTINGS_LANGUAGE)).toString() : QString();
    query.addQueryItem(QStringLiteral("lang"), strLanguage);
    MUPageTheme::addTo(query);
    url.setQuery(query);
    return url;
}

QUrl MUDesignerPlugin::communityUrl()
{
    return QUrl(QStringLiteral("https://community.murel.app/c/murel"));
}

void MUDesignerPlugin::checkUpdates(bool bSilentIfNoUpdate)
{
    if (m_updateTimer.isActive())
        m_updateTimer.stop();
    qInfo() << "Checking updates for version" << kCheckedVersion << "...";
    const QString strUrl = QSimpleUpdater::defaultUpdateUrl();
    QSimpleUpdater *pUpdater = QSimpleUpdater::getInstance();
    pUpdater->setDownloaderEnabled(strUrl, true);
    pUpdater->setNotifyOnUpdate(strUrl, true);
    pUpdater->setNotifyOnFinish(strUrl, true);
    pUpdater->checkForUpdates(strUrl, bSilentIfNoUpdate);
}

void MUDesignerPlugin::checkUpdates()
{
    checkUpdates(false);
}

void MUDesignerPlugin::openCommunity()
{
    MUDesktop::openUrl(communityUrl());
}

void MUDesignerPlugin::showAbout()
{
    MUAboutDialog dialog(ICore::getMainWindow());
    dialog.exec();
}
