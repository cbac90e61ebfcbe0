#include "mainwindow.h"

#include "actionmanager.h"
#include "coreconstants.h"
#include "documentmanager.h"
#include "editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "icore.h"
#include "icreatedocumentdlg.h"
#include "actgate.h"
#include "idocument.h"
#include "idocumentfactory.h"
#include "ieditor.h"
#include "ioptionsdlg.h"
#include "openingguard.h"
#include "pagechannel.h"
#include "screenfit.h"
#include "webchannelserver.h"
#include "welcomebridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QWebChannel>

using namespace Core::Constants;

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    ICore::setMainWindow(this);
    setObjectName(QStringLiteral("MainWindow"));
    if (qApp)
        qApp->installEventFilter(this);
    // The editor marks the window modified; the placeholder shows the mark.
    setWindowTitle(QStringLiteral("Murel[*]"));
    resize(1280, 800);

    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_pMdiArea->setViewMode(QMdiArea::TabbedView);
    m_pMdiArea->setDocumentMode(true);
    m_pMdiArea->setTabsMovable(true);
    m_pMdiArea->setTabsClosable(true);
    setCentralWidget(m_pMdiArea);
    statusBar();

    m_pServer = new MUWebSocketServer(this);
    m_pServer->start();
    m_pWelcome = new MUWelcomeBridge(this);
    m_pWelcomeLink = std::make_unique<MUPageChannel>(m_pWelcome, QStringLiteral("welcome"));

    m_pTempDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/murel-XXXXXX"));

    createMenus();

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MainWindow::onEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MainWindow::onEditorDeactivated);
    connect(pEditors, &EditorManager::editorAdded, this, &MainWindow::updateWelcomeWidget);
    connect(pEditors, &EditorManager::editorClosed, this, [this] {
        // The editor's window goes with the editor; look once it has.
        QMetaObject::invokeMethod(this, &MainWindow::updateWelcomeWidget, Qt::QueuedConnection);
    });
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateWelcomeWidget);
    onEditorDeactivated(nullptr);
    m_recentWriteTimer.setSingleShot(true);
    connect(&m_recentWriteTimer, &QTimer::timeout, this, &MainWindow::writeRecentFiles);
}

MainWindow::~MainWindow()
{
    writeRecentFiles();
    if (ICore::getMainWindow() == this)
        ICore::setMainWindow(nullptr);
    delete m_pOptionsDlg.data();
    delete m_pTempDir;
}

bool MainWindow::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pEvent->type() == QEvent::FocusIn && pWatched->isWidgetType())
        keepKeyboardInChosenDocument(static_cast<QWidget *>(pWatched), static_cast<QFocusEvent *>(pEvent)->reason());
    if (pEvent->type() != QEvent::Hide || !pWatched->isWidgetType())
        return QMainWindow::eventFilter(pWatched, pEvent);
    auto *pClosed = static_cast<QWidget *>(pWatched);
    if (!pClosed->isWindow() || !pClosed->isModal())
        return QMainWindow::eventFilter(pWatched, pEvent);
    QWidget *pActive = QApplication::activeWindow();
    if (pActive && pActive != pClosed)
        return QMainWindow::eventFilter(pWatched, pEvent);
    QWidget *pUnder = pClosed->parentWidget() ? pClosed->parentWidget()->window() : nullptr;
    if (!pUnder && pClosed != this)
        pUnder = this;
    if (pUnder && pUnder->isVisible())
        pUnder->activateWindow();
    return QMainWindow::eventFilter(pWatched, pEvent);
}

QMdiSubWindow *MainWindow::documentWindowOf(QWidget *pWidget) const
{
    for (QWidget *p = pWidget; p; p = p->parentWidget()) {
        if (auto *pWindow = qobject_cast<QMdiSubWindow *>(p))
            return pWindow->mdiArea() == m_pMdiArea ? pWindow : nullptr;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

QMdiSubWindow *MainWindow::chosenDocumentWindow() const
{
    // The current tab is the window the author sees: a click on a tab, or
    // an act that shows its project, makes it current before the window
    // activates and the docks change over to its project.
    const QList<QMdiSubWindow *> lsWindows = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (m_pMdiArea->viewMode() == QMdiArea::TabbedView) {
        auto *pTabs = m_pMdiArea->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
        if (pTabs && pTabs->count() == lsWindows.size())
            return lsWindows.value(pTabs->currentIndex());
    }
    return m_pMdiArea->currentSubWindow();
}

void MainWindow::keepKeyboardInChosenDocument(QWidget *pFocus, Qt::FocusReason eReason)
{
    // Only the chain moves the keyboard on its own: a widget hidden with it
    // hands it to the next one along the window's chain, as Tab does. A click
    // is the author's choice, and the program moves it where an act puts it.
    // The FocusIn comes before the area hears of the new focus widget, so the
    // window is never activated.
    if ((eReason != Qt::TabFocusReason && eReason != Qt::BacktabFocusReason) || QApplication::focusWidget() != pFocus)
        return;
    QMdiSubWindow *pWindow = documentWindowOf(pFocus);
    QMdiSubWindow *pChosen = pWindow ? chosenDocumentWindow() : nullptr;
    if (!pChosen || pWindow == pChosen || !pChosen->isVisible())
        return;
    QWidget *pBack = pChosen->focusWidget();
    if (!pBack || !pBack->isVisible() || !pBack->isEnabled())
        pBack = pChosen->widget() ? pChosen->widget() : pChosen;
    pBack->setFocus(Qt::OtherFocusReason);
}

QAction *MainWindow::createHostAction(const QString &strText, const char *pId, ActionContainer *pContainer,
                                      const QKeySequence &keySequence)
{
    auto *pAction = new QAction(strText, this);
    ContextAction *pContextAction = ActionManager::registerAction(pAction, QLatin1String(pId), this, false);
    if (!keySequence.isEmpty())
        pContextAction->setDefaultKeySequence(keySequence);
    if (pContainer)
        pContainer->addAction(pContextAction);
    return pAction;
}

void MainWindow::createMenus()
{
    ActionContainer *pMenuBar = ActionManager::createMenuBarContainer(menuBar(), QLatin1String(MU_MENU_BAR));
    ActionContainer *pFile = ActionManager::createMenuContainer(tr("&File"), QLatin1String(MU_MENU_FILE));
    ActionContainer *pEdit = ActionManager::createMenuContainer(tr("&Edit"), QLatin1String(MU_MENU_EDIT));
    ActionContainer *pView = ActionManager::createMenuContainer(tr("&View"), QLatin1String(MU_MENU_VIEW));
    ActionContainer *pHelp = ActionManager::createMenuContainer(tr("&Help"), QLatin1String(MU_MENU_HELP));
    pMenuBar->addMenu(pFile);
    pMenuBar->addMenu(pEdit);
    pMenuBar->addMenu(pView);
    pMenuBar->addMenu(pHelp);

    QAction *pNew = createHostAction(tr("&New Project..."), MU_NEW, pFile, QKeySequence::New);
    connect(pNew, &QAction::triggered, this, &MainWindow::newDocument);
    QAction *pOpen = createHostAction(tr("&Open..."), MU_OPEN, pFile, QKeySequence::Open);
    connect(pOpen, &QAction::triggered, this, &MainWindow::openDocumentDialog);

    m_pRecentContainer = ActionManager::createMenuContainer(tr("Recent Projects"), QLatin1String(MU_RECENT_PROJECTS));
    pFile->addMenu(m_pRecentContainer);
    for (int i = 0; i < MU_MAX_RECENT_FILES; ++i) {
        auto *pAction = new QAction(this);
        const QByteArray baId = QByteArray(MU_RECENT_PROJECTS) + '.' + QByteArray::number(i + 1);
        m_pRecentContainer->addAction(ActionManager::registerAction(pAction, QString::fromLatin1(baId), this));
        connect(pAction, &QAction::triggered, this, [this, pAction] { openDocument(pAction->data().toString()); });
        m_lsRecentActions << pAction;
    }
    m_pRecentContainer->addSeparator();
    m_pClearRecentAction = createHostAction(tr("Clear Recent Projects"), MU_CLEAR_RECENT, m_pRecentContainer);
    connect(m_pClearRecentAction, &QAction::triggered, this, [this] {
        m_recentWriteTimer.stop();
        m_pUnwrittenRecentTo.clear();
        if (QSettings *pSettings = ExtensionSystem::PluginManager::settings())
            pSettings->remove(QLatin1String(MU_SETTINGS_RECENT_FILES));
        updateRecentFileActions();
    });

    pFile->addSeparator();
    m_pSaveAction = createHostAction(tr("&Save"), MU_SAVE, pFile, QKeySequence::Save);
    connect(m_pSaveAction, &QAction::triggered, this, &MainWindow::saveActiveDocument);
    ActionContainer *pSaveAs = ActionManager::createMenuContainer(tr("Save &As"), QLatin1String(MU_SAVE_AS));
    pFile->addMenu(pSaveAs);
    m_pSaveAsProjectAction =
        createHostAction(tr("Project..."), MU_SAVE_AS_PROJECT, pSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_pSaveAsProjectAction, &QAction::triggered, this, &MainWindow::saveActiveDocumentAs);
    m_pCloseAction = createHostAction(tr("&Close"), MU_CLOSE, pFile, QKeySequence::Close);
    connect(m_pCloseAction, &QAction::triggered, this, &MainWindow::closeActiveDocument);

    pFile->addSeparator();
    createHostAction(tr("Preview Current Scene in Browser"), MU_PREVIEW_CURRENT_IN_BROWSER, pFile,
                     QKeySequence(Qt::CTRL | Qt::Key_F12));
    createHostAction(tr("Preview Project in Browser"), MU_PREVIEW_PROJECT_IN_BROWSER, pFile, QKeySequence(Qt::Key_F12));
    createHostAction(tr("Export to HTML5..."), MU_EXPORT_HTML, pFile);
    pFile->addSeparator();
    QAction *pPreferences = createHostAction(tr("&Preferences..."), MU_PREFERENCES, pFile, QKeySequence::Preferences);
    pPreferences->setMenuRole(QAction::PreferencesRole);
    connect(pPreferences, &QAction::triggered, this, &MainWindow::showPreferences);
    pFile->addSeparator();
    QAction *pExit = createHostAction(tr("E&xit"), MU_EXIT, pFile, QKeySequence::Quit);
    pExit->setMenuRole(QAction::QuitRole);
    // Every way to leave comes here: the menu entry and its key, the
    // window's close button and the action channel (see BusyInput).
    connect(pExit, &QAction::triggered, this, &MainWindow::leave);

    createHostAction(tr("Community"), MU_HELP_COMMUNITY, pHelp);
    createHostAction(tr("Check for Updates..."), MU_CHECKUPDATES, pHelp);
    pHelp->addSeparator();
    QAction *pAbout = createHostAction(tr("About Murel"), MU_ABOUT, pHelp);
    pAbout->setMenuRole(QAction::AboutRole);

    m_pFileToolbar = addToolBar(tr("File"));
    m_pFileToolbar->setObjectName(QStringLiteral("toolbar_file"));
    m_pFileToolbar->addAction(ActionManager::getAction(QLatin1String(MU_NEW))->getAction());
    m_pFileToolbar->addAction(ActionManager::getAction(QLatin1String(MU_OPEN))->getAction());
    m_pFileToolbar->addAction(ActionManager::getAction(QLatin1String(MU_SAVE))->getAction());

    updateRecentFileActions();
}

const MUPageChannel &MainWindow::renewWelcomeLink()
{
    m_pWelcomeLink->renew(m_pServer->channel(), m_pServer->serverUrl());
    return *m_pWelcomeLink;
}

QWebChannel *MainWindow::getChannel() const
{
    return m_pServer->channel();
}

QString MainWindow::getDefaultTempPath() const
{
    if (m_pTempDir && m_pTempDir->isValid())
        return m_pTempDir->path();
    return QDir::tempPath();
}

IDocumentFactory *MainWindow::getDocumentFactory()
{
    return ExtensionSystem::PluginManager::getObject<IDocumentFactory>();
}

IOptionsDlg *MainWindow::getOptionsDialog()
{
    if (!m_pOptionsDlg) {
        if (IDocumentFactory *pFactory = getDocumentFactory())
            m_pOptionsDlg = pFactory->createOptionDlg();
    }
    return m_pOptionsDlg.data();
}

void MainWindow::setWelcomeWidget(QWidget *pWidget)
{
    m_pWelcomeWidget = pWidget;
    updateWelcomeWidget();
}

void MainWindow::updateWelcomeWidget()
{
    if (m_pWelcomeWidget)
        m_pWelcomeWidget->setVisible(m_pMdiArea->subWindowList().isEmpty());
}

IDocument *MainWindow::activeDocument() const
{
    IEditor *pEditor = EditorManager::getInstance()->activeEditor();
    return pEditor ? pEditor->getDocument() : nullptr;
}

void MainWindow::onEditorActivated(IEditor *)
{
    m_pSaveAction->setEnabled(true);
    m_pSaveAsProjectAction->setEnabled(true);
    m_pCloseAction->setEnabled(true);
    updateWelcomeWidget();
}

void MainWindow::onEditorDeactivated(IEditor *)
{
    if (EditorManager::getInstance()->activeEditor())
        return;
    m_pSaveAction->setEnabled(false);
    m_pCloseAction->setEnabled(false);
}

bool MainWindow::loadOpenedDocument(IDocument *pDocument, bool bAddToRecent)
{
    if (!pDocument)
        return false;
    EditorManager *pEditors = EditorManager::getInstance();
    if (IEditor *pExisting = pEditors->getEditorOfDocument(pDocument)) {
        pEditors->activateEditor(pExisting);
        return true;
    }
    IDocumentFactory *pFactory = getDocumentFactory();
    IEditor *pEditor = pFactory ? pFactory->createEditor() : nullptr;
    DocumentManager::getInstance()->addDocument(pDocument);
    if (!pEditor) {
        qWarning() << "No editor for" << pDocument->getFileName();
        DocumentManager::getInstance()->closeDocument(pDocument);
        return false;
    }
    pEditors->addEditor(pEditor);
    pEditor->setDocument(pDocument);
    connect(pDocument, &QObject::destroyed, pEditors, [pEditors, pEd = QPointer<IEditor>(pEditor)] {
        if (pEd)
            pEditors->discardEditor(pEd);
    });
    connect(pDocument, &IDocument::titleChanged, this, [this, pDoc = QPointer<IDocument>(pDocument)] {
        if (pDoc && !pDoc->isTempDocument() && QFileInfo(pDoc->getFileName()).isFile())
            addRecentFile(pDoc->getFileName());
    });
    emit pEditor->documentLoaded();
    pEditors->activateEditor(pEditor);
    if (bAddToRecent && !pDocument->isTempDocument())
        addRecentFile(pDocument->getFileName());
    updateWelcomeWidget();
    return true;
}

void MainWindow::leave()
{
    // During an opening the opening stops first, and a long act in it is
    // aborted; openDocument() leaves once it has.
    if (m_pOpening) {
        m_pOpening->requestLeave();
        ActGate::abortAll();
        return;
    }
    // A long act still holds its documents: it is aborted, and the leaving
    // goes on once it has ended (a question it asks meanwhile answered).
    // One that cannot be aborted runs to its end first. The window says
    // why it stays.
    if (ActGate::isRunning()) {
        statusBar()->showMessage(ActGate::canAbortAll()
                                     ? tr("Murel closes once the work under way has ended.")
                                     : tr("Murel closes once the work under way has ended: it cannot be aborted."));
        if (m_bLeaveWaits) {
            ActGate::abortAll();
            return;
        }
        m_bLeaveWaits = true;
        ActGate::deferWhileActs(this, [this] {
            m_bLeaveWaits = false;
            leave();
        });
        return;
    }
    // Once the documents are closed, the program ends even when a hidden
    // helper window still counts as open, and also when the event loop has
    // not started yet (a project named on the command line was opening).
    if (!close())
        return;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::keepOpeningAlive()
{
    if (m_pOpening)
        m_pOpening->pump();
}

bool MainWindow::isLeaveRequested() const
{
    return m_pOpening && m_pOpening->isLeaveRequested();
}

bool MainWindow::openDocument(const QString &strFileName)
{
    if (strFileName.isEmpty() || m_pOpening)
        return false;
    const QString strPath = QFileInfo(strFileName).absoluteFilePath();
    DocumentManager *pDocuments = DocumentManager::getInstance();
    if (IDocument *pOpen = pDocuments->findDocument(strPath)) {
        EditorManager::getInstance()->activateEditor(EditorManager::getInstance()->getEditorOfDocument(pOpen));
        return true;
    }
    IDocumentFactory *pFactory = getDocumentFactory();
    if (!pFactory) {
        qWarning() << "No document factory to open" << strPath;
        return false;
    }
    if (!QFileInfo(strPath).isFile()) {
        qWarning() << "No such file:" << strPath;
        removeRecentFile(strPath);
        return false;
    }
    IDocument *pDocument = pFactory->createDocument();
    if (!pDocument)
        return false;
    m_pOpening = std::make_unique<OpeningGuard>(this, QFileInfo(strPath).fileName());
    emit openingStarted();
    // The window is painted with the indicator before the reading starts.
    m_pOpening->pump();
    pDocument->setFileName(strPath);
    bool bOpened = pDocument->open() && !m_pOpening->isLeaveRequested();
    if (bOpened)
        bOpened = loadOpenedDocument(pDocument, true);
    else
        delete pDocument;
    const bool bLeave = m_pOpening->isLeaveRequested();
    m_pOpening.reset();
    emit openingFinished();
    if (bLeave) {
        qCInfo(lcOpening) << "left while opening";
        leave();
        return false;
    }
    if (bOpened)
        qCInfo(lcOpening) << "opened";
    return bOpened;
}

void MainWindow::newDocument()
{
    IDocumentFactory *pFactory = getDocumentFactory();
    if (!pFactory)
        return;
    QPointer<ICreateDocumentDlg> pDialog = pFactory->getNewProjectDialog();
    if (!pDialog)
        return;
    const bool bAccepted = pDialog->run() == QDialog::Accepted;
    if (!pDialog)
        return;
    if (bAccepted) {
        IDocument *pDocument = pFactory->createDocument();
        if (pDocument) {
            pDocument->setFileName(pDialog->getDocumentFileName());
            if (pDocument->openTempDocument(pDialog->getWidth(), pDialog->getHeight(), pDialog->getBlankSceneNum(),
                                            pDialog->isInitResponsive())) {
                pDocument->setIsTempDocument(true);
                pDocument->setPlaceChosen(true);
                loadOpenedDocument(pDocument, false);
            } else {
                delete pDocument;
            }
        }
    }
    delete pDialog.data();
}

void MainWindow::openDocumentDialog()
{
    if (IDocumentFactory *pFactory = getDocumentFactory())
        openDocument(pFactory->getOpenFileName());
}

bool MainWindow::saveActiveDocument()
{
    // Finishing waits for the canvas page: the document may go meanwhile.
    QPointer<IDocument> pDocument = activeDocument();
    if (!pDocument || !IDocument::finishEditingOf({pDocument}) || !pDocument)
        return false;
    const bool bSaved = pDocument->needsPlace() ? pDocument->saveAs() : pDocument->save();
    // Saving asks where, or why it cannot: the document may go meanwhile.
    if (bSaved && pDocument && !pDocument->isTempDocument())
        addRecentFile(pDocument->getFileName());
    return bSaved;
}

bool MainWindow::saveActiveDocumentAs()
{
    QPointer<IDocument> pDocument = activeDocument();
    if (!pDocument || !IDocument::finishEditingOf({pDocument}) || !pDocument)
        return false;
    const bool bSaved = pDocument->saveAs();
    if (bSaved && pDocument && !pDocument->isTempDocument())
        addRecentFile(pDocument->getFileName());
    return bSaved;
}

bool MainWindow::closeActiveDocument()
{
    if (ActGate::deferWhileActs(this, [this] { closeActiveDocument(); }))
        return false;
    // Closing finishes the edits and asks: the document may go meanwhile.
    QPointer<IDocument> pDocument = activeDocument();
    if (!pDocument || !pDocument->close() || !pDocument)
        return false;
    pDocument->requestClosing(false);
    return true;
}

void MainWindow::showInsideScreen()
{
    // The preferred size at first start, or a size stored on a larger
    // screen, may not fit this one: the whole window, status bar included,
    // opens inside it.
    Core::fitToAvailableScreen(this);
    show();
}

void MainWindow::showPreferences()
{
    if (IOptionsDlg *pDialog = getOptionsDialog())
        pDialog->showModal();
}

bool MainWindow::closeAllDocuments()
{
    DocumentManager *pDocuments = DocumentManager::getInstance();
    // Each step may run events (a page's answer, a question): documents
    // are held by guarded pointers.
    QList<QPointer<IDocument>> lsOpen;
    for (IDocument *pDocument : pDocuments->getDocuments())
        lsOpen << pDocument;
    // Every document finishes its edits first, all together, then says
    // whether it may close; none closes until all may, so a quit stopped
    // by the last one leaves the others open as they were.
    if (!IDocument::finishEditingOf(pDocuments->getDocuments()))
        return false;
    for (const QPointer<IDocument> &pDocument : qAsConst(lsOpen)) {
        if (pDocument && !pDocument->closeFinished())
            return false;
    }
    // Closing one document may close or delete another (a project and its
    // preloader).
    for (const QPointer<IDocument> &pDocument : qAsConst(lsOpen)) {
        if (pDocument && pDocuments->getDocuments().contains(pDocument.data()))
            pDocuments->closeDocument(pDocument);
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent *pEvent)
{
    // While a project opens or a long act runs, closing is leaving, and
    // leaving during them has one answer.
    if (m_pOpening || ActGate::isRunning()) {
        pEvent->ignore();
        leave();
        return;
    }
    if (!closeAllDocuments()) {
        pEvent->ignore();
        return;
    }
    DocumentManager::getInstance()->saveSettings();
    writeRecentFiles();
    pEvent->accept();
}

QStringList MainWindow::getRecentFiles() const
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (pSettings && pSettings == m_pUnwrittenRecentTo)
        return m_lsUnwrittenRecent;
    return pSettings ? pSettings->value(QLatin1String(MU_SETTINGS_RECENT_FILES)).toStringList() : QStringList();
}

void MainWindow::setRecentFiles(const QStringList &lsFiles)
{
    // Opening a project changes the list while the project is being shown;
    // the write waits until the first views are drawn.
    constexpr int kWriteDelayMs = 3000;
    m_lsUnwrittenRecent = lsFiles;
    m_pUnwrittenRecentTo = ExtensionSystem::PluginManager::settings();
    if (!m_recentWriteTimer.isActive())
        m_recentWriteTimer.start(kWriteDelayMs);
    updateRecentFileActions();
}

void MainWindow::writeRecentFiles()
{
    m_recentWriteTimer.stop();
    if (QSettings *pSettings = m_pUnwrittenRecentTo.data())
        pSettings->setValue(QLatin1String(MU_SETTINGS_RECENT_FILES), m_lsUnwrittenRecent);
    m_pUnwrittenRecentTo.clear();
    m_lsUnwrittenRecent.clear();
}

void MainWindow::addRecentFile(const QString &strFileName)
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings || strFileName.isEmpty())
        return;
    const QString strPath = QFileInfo(strFileName).absoluteFilePath();
    QStringList lsFiles = getRecentFiles();
    lsFiles.removeAll(strPath);
    lsFiles.prepend(strPath);
    while (lsFiles.size() > MU_MAX_RECENT_FILES)
        lsFiles.removeLast();
    setRecentFiles(lsFiles);
}

void MainWindow::removeRecentFile(const QString &strFileName)
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    QStringList lsFiles = getRecentFiles();
    if (lsFiles.removeAll(QFileInfo(strFileName).absoluteFilePath()) == 0)
        return;
    setRecentFiles(lsFiles);
}

QStringList MainWindow::getExistingRecentFiles() const
{
    QStringList lsFiles;
    for (const QString &strFile : getRecentFiles()) {
        if (QFileInfo(strFile).isFile() && !lsFiles.contains(strFile))
            lsFiles << strFile;
    }
    return lsFiles;
}

void MainWindow::updateRecentFileActions()
{
    const QStringList lsFiles = getExistingRecentFiles();
    for (int i = 0; i < m_lsRecentActions.size(); ++i) {
        QAction *pAction = m_lsRecentActions.at(i);
        if (i < lsFiles.size()) {
            QString strName = QFileInfo(lsFiles.at(i)).fileName();
            strName.replace(QLatin1Char('&'), QLatin1String("&&"));
            pAction->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(strName));
            pAction->setToolTip(lsFiles.at(i));
            pAction->setData(lsFiles.at(i));
            pAction->setVisible(true);
        } else {
            pAction->setData(QString());
            pAction->setVisible(false);
        }
    }
    m_pClearRecentAction->setEnabled(!lsFiles.isEmpty());
    if (m_pRecentContainer && m_pRecentContainer->menu())
        m_pRecentContainer->menu()->setEnabled(!lsFiles.isEmpty());
    emit recentFilesChanged();
}
