#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>

class ActionContainer;
class ContextAction;
class IDocument;
class IDocumentFactory;
class IEditor;
class IOptionsDlg;
class MUWebSocketServer;
class OpeningGuard;
class MUPageChannel;
class MUWelcomeBridge;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QSettings;
class QTemporaryDir;
class QToolBar;
class QWebChannel;

// The host's main window: the MDI area of document windows, the menus and
// the file toolbar, the status bar, the welcome widget and the web channel
// server that pages connect to.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows the window for the program's start, fitted into the available
    // area of its screen.
    void showInsideScreen();

    QMdiArea *getMdiArea() const { return m_pMdiArea; }
    QToolBar *getFileToolbar() const { return m_pFileToolbar; }
    // Shown over the MDI area while no document is open.
    void setWelcomeWidget(QWidget *pWidget);
    QWidget *getWelcomeWidget() const { return m_pWelcomeWidget.data(); }

    MUWebSocketServer *getServer() const { return m_pServer; }
    QWebChannel *getChannel() const;
    // The welcome page's object on the channel, published for one load of
    // the page at a time (see MUPageChannel): renewWelcomeLink() gives it a
    // name for the load about to begin, withdrawing the last load's; the
    // page is told the name and the address it connects through.
    const MUPageChannel &renewWelcomeLink();
    const MUPageChannel &welcomeLink() const { return *m_pWelcomeLink; }
    // A private folder of this run, removed when the host ends.
    QString getDefaultTempPath() const;
    // The preferences dialog of the document factory, made on first use.
    IOptionsDlg *getOptionsDialog();

    // The first document factory that a plugin registered.
    static IDocumentFactory *getDocumentFactory();

    // Gives an opened document an editor and activates it; with
    // bAddToRecent its file joins the recent-projects list. The host owns
    // the document from here on.
    bool loadOpenedDocument(IDocument *pDocument, bool bAddToRecent);
    // Opens a project file through the document factory, or activates its
    // editor when it is open already. While it opens, the window shows that
    // it is, and File > Exit ends the opening and then the program; false
    // then, as while another project is opening.
    bool openDocument(const QString &strFileName);
    // Whether a project is being opened.
    bool isOpening() const { return bool(m_pOpening); }
    // Called now and then by the long steps of an opening: paints the
    // window and hears the author. Nothing while no project opens.
    void keepOpeningAlive();
    // Whether the author chose to leave while the project opened.
    bool isLeaveRequested() const;

    // The list as last changed; the settings get it a while later (their
    // write syncs a file), or when the window goes, whichever comes first.
    QStringList getRecentFiles() const;
    // The recent files that exist, newest first.
    QStringList getExistingRecentFiles() const;
    void addRecentFile(const QString &strFileName);
    void removeRecentFile(const QString &strFileName);

signals:
    void recentFilesChanged();
    // A project's opening starts; the window is painted in a moment.
    void openingStarted();
    // A project's opening ended, opened or not.
    void openingFinished();

public slots:
    void updateRecentFileActions();
    void newDocument();
    void openDocumentDialog();
    bool saveActiveDocument();
    bool saveActiveDocumentAs();
    bool closeActiveDocument();
    void showPreferences();
    // Asks every open document to close, in order; false when one refuses.
    bool closeAllDocuments();

protected:
    void closeEvent(QCloseEvent *pEvent) override;
    // A modal dialog or box that closes gives the keyboard back to the
    // window it was over; the platform does not always, and the window's
    // keys (Ctrl+Q) would then go to a window no longer shown. The keyboard
    // never moves into a document window the author has not chosen.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void createMenus();
    QAction *createHostAction(const QString &strText, const char *pId, ActionContainer *pContainer,
                              const QKeySequence &keySequence = QKeySequence());
    void updateWelcomeWidget();
    // The document window of the area that holds pWidget, if any.
    QMdiSubWindow *documentWindowOf(QWidget *pWidget) const;
    // The document window the author has chosen: the one its tab shows.
    QMdiSubWindow *chosenDocumentWindow() const;
    // The active project changes only when the author chooses it (its tab,
    // its window, a project act). A focus that moves on its own into
    // another project's window (a field hidden under the keyboard, Tab from
    // the last field of a dock) would have the area activate that window:
    // the keyboard goes back to the chosen one instead.
    void keepKeyboardInChosenDocument(QWidget *pFocus, Qt::FocusReason eReason);
    void onEditorActivated(IEditor *pEditor);
    void onEditorDeactivated(IEditor *pEditor);
    IDocument *activeDocument() const;
    void setRecentFiles(const QStringList &lsFiles);
    void writeRecentFiles();
    // File > Exit, the one way out whatever the author pressed: closes
    // every document, then ends the program. While a project opens, the
    // opening stops first; while a long act runs, it is aborted (or, when
    // it cannot be, the window says so) and the leaving goes on once it has
    // ended.
    void leave();

    QMdiArea *m_pMdiArea = nullptr;
    QToolBar *m_pFileToolbar = nullptr;
    QPointer<QWidget> m_pWelcomeWidget;
    MUWebSocketServer *m_pServer = nullptr;
    MUWelcomeBridge *m_pWelcome = nullptr;
    std::unique_ptr<MUPageChannel> m_pWelcomeLink;
    QTemporaryDir *m_pTempDir = nullptr;
    QPointer<IOptionsDlg> m_pOptionsDlg;
    ActionContainer *m_pRecentContainer = nullptr;
    QList<QAction *> m_lsRecentActions;
    QAction *m_pClearRecentAction = nullptr;
    // A changed list not written yet, and the settings it goes to.
    QStringList m_lsUnwrittenRecent;
    QPointer<QSettings> m_pUnwrittenRecentTo;
    QTimer m_recentWriteTimer;
    QAction *m_pSaveAction = nullptr;
    QAction *m_pSaveAsProjectAction = nullptr;
    QAction *m_pCloseAction = nullptr;
    // A leave waits for the long acts to end.
    bool m_bLeaveWaits = false;
    std::unique_ptr<OpeningGuard> m_pOpening;
};
