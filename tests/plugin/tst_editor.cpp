/*
 * Checks how projects live in the main window as editors: titles and modified marks, the tab's
 * menu, activation, the several ways to close, the folders served for preview, and the addresses
 * of the canvas and welcome pages. Most tests open projects through the host, act on a document, a
 * menu or a window, and then compare what the window shows. Questions to the author are answered
 * by responders, which are global and therefore cleared after each test. Closing finishes in the
 * event loop, so results are often awaited instead of read at once.
 */
#include "pluginfixture.h"
#include "previewpage.h"
#include "webpagejs.h"
#include "themefixtures.h"

#include "core/actionmanager.h"
#include "core/coreconstants.h"
#include "core/contextmanager.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/pagechannel.h"
#include "core/webchannelserver.h"
#include "dialogs/munewprojectdialog.h"
#include "export/muhttpserver.h"
#include "ui/imessagebox.h"
#include "canvas/mucanvas.h"
#include "model/document/mudocument.h"
#include "plugin/mudesignereditor.h"
#include "ui/mupreviewaddressbar.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTextEdit>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUrlQuery>
#include <QtTest>

using PluginFixture::editorOf;
using PluginFixture::makeProject;

namespace {

// Separators become "-" so that their places can be compared too; an & that marks a shortcut
// letter stays in the text.
QStringList menuTexts(QMenu *pMenu)
{
    QStringList ls;
    for (QAction *pAction : pMenu->actions())
        ls << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    return ls;
}

QList<IDocument *> documents()
{
    return DocumentManager::getInstance()->getDocuments();
}

// Global because a Qt message handler is a plain function that cannot capture anything.
// keepMessage() passes nothing on, so what is logged while it is installed ends up just in this
// list.
QStringList g_lsLogged;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &strMessage)
{
    g_lsLogged << strMessage;
}

// Reads each message box as it is shown (its text, its detailed text and
// whether that can be selected) and closes it from the box's own loop.
class ShownMessageBoxReader : public QObject
{
public:
    // The box is created deep inside the code under test, so the filter sits on the application,
    // where events for the box pass as well.
    ShownMessageBoxReader() { qApp->installEventFilter(this); }
    ~ShownMessageBoxReader() override { qApp->removeEventFilter(this); }

    int m_nShown = 0;
    QString m_strText;
    QString m_strDetails;
    bool m_bDetailsSelectable = false;

protected:
    // Acts on the Show event of a QMessageBox and lets every event through, so the box still
    // appears as usual. What the test needs is copied here because the box may be gone once the
    // triggering call returns.
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        auto *pBox = qobject_cast<QMessageBox *>(pObject);
        if (!pBox || pEvent->type() != QEvent::Show)
            return false;
        ++m_nShown;
        m_strText = pBox->text();
        m_strDetails = pBox->detailedText();
        // The details live in a text edit inside the box. Without details there may be none, and
        // the flag is then false.
        const auto *pDetails = pBox->findChild<QTextEdit *>();
        m_bDetailsSelectable = pDetails && (pDetails->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Queued, so that the box is closed from its running loop; during the Show event that loop
        // has not been entered yet and could not be ended. With pBox as the context, the call is
        // dropped if the box is destroyed first.
        QMetaObject::invokeMethod(
            pBox,
            [pBox] {
                // For a person to look at.
                const QString strArtifacts = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
                // Saves a picture only where the environment variable names a folder that exists
                // or can be made; the checks do not depend on it.
                if (!strArtifacts.isEmpty() && QDir().mkpath(strArtifacts))
                    pBox->grab().save(strArtifacts + QStringLiteral("/preview-without-browser.png"));
                pBox->done(QMessageBox::Ok);
            },
            Qt::QueuedConnection);
        return false;
    }
};

// Runs what the event loop has queued, deferred deletes included, so that
// anything already set in motion has happened.
void flushEvents()
{
    // Deferred deletes are asked for by type because a general call may hold them back until
    // control returns to an outer event loop. The last call handles what the first two have queued
    // in turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The sizes every canvas is given, in order.
class CanvasSizes : public QObject
{
public:
    QList<QSize> lsSizes;
    // A Resize event carries the new size, so the list shows each step on the way to the final
    // layout. Returning false lets the canvas handle the event itself.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Resize && qobject_cast<MUCanvas *>(pWatched))
            lsSizes << static_cast<QResizeEvent *>(pEvent)->size();
        return false;
    }
};

} // namespace

// Every test gets a freshly started host and a responder for message boxes; what a test changes
// beyond these has to be undone in cleanup() or by the test itself.
class TestEditorWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;

    // Creates and opens a new project of that name, which becomes the active one.
    IDocument *open(const QString &strName) { return m_pHost->openNewProject(strName); }

private slots:
    // The responder comes first so that a message box raised while the host starts already gets
    // its answer.
    void init()
    {
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    // The host goes first, while the responders are still in place, because shutting it down
    // closes projects and may ask about unsaved changes. The static responders outlast the host,
    // so an empty function takes them out before the next test.
    void cleanup()
    {
        m_pHost.reset();
        m_pBoxes.reset();
        MUHostPrompt::setResponder({});
        MUDesktop::setOpener({});
        MUNewProjectDialog::setResponder({});
    }

    void logsNeverCarryTheChannelToken()
    {
        g_lsLogged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        IDocument *pDocument = open("Secret");
        QVERIFY(pDocument);
        QVERIFY(editorOf(pDocument));
        // Everything the page's start logs: it has loaded, joined the
        // channel and drawn the scene it was sent.
        const bool bReady = waitJs(editorOf(pDocument)->getCanvas()->page(),
                                   "!!(window.MurelCanvas && window.MurelCanvas.bridge && window.MurelCanvas.mirror)");
        // Put back before bReady is checked, since a failing QVERIFY leaves the function at once
        // and later output would still land in the list.
        qInstallMessageHandler(previous);
        QVERIFY(bReady);
        const QString strToken = ICore::getMainWindow()->getServer()->token();
        // Gives the search below its meaning: a very short string could turn up in ordinary log
        // lines by chance.
        QVERIFY(strToken.size() >= 16);
        // The canvas page's address is logged; only without its query.
        QVERIFY(!g_lsLogged.filter(QStringLiteral("Canvas WebView URL")).isEmpty());
        // Looks for the token as a substring of each kept message and prints the offending lines
        // on failure.
        QVERIFY2(g_lsLogged.filter(strToken).isEmpty(), qPrintable(g_lsLogged.filter(strToken).join('\n')));
    }

    // Follows one document through edits, undo and a new file name, and checks after each step
    // that tab, subwindow and main window agree. windowTitle() returns the raw text with the [*]
    // placeholder, while the tab bar shows the finished mark, so "Alpha[*]" there reads "Alpha*"
    // on the tab.
    void tabFollowsTheDocument()
    {
        IDocument *pDocument = open("Alpha");
        QVERIFY(pDocument);
        MUDesignerEditor *pEditor = editorOf(pDocument);
        QVERIFY(pEditor);
        MUMdiSubWindow *pSub = pEditor->getSubWindow();
        MainWindow *pWindow = m_pHost->window();
        QCOMPARE(pSub->windowTitle(), QStringLiteral("Alpha"));
        QVERIFY(!pSub->isWindowModified());
        QVERIFY(!pWindow->isWindowModified());
        QCOMPARE(pWindow->windowFilePath(), QStringLiteral("Alpha"));
        QTabBar *pTabBar = pWindow->getMdiArea()->findChild<QTabBar *>();
        QVERIFY(pTabBar);
        QCOMPARE(pTabBar->tabToolTip(0), pDocument->getFileName());

        // An empty command is enough: pushing it takes the stack away from its clean state, and
        // undoing it leads back there. The stack owns the command.
        pDocument->getUndoStack()->push(new QUndoCommand("edit"));
        QCOMPARE(pSub->windowTitle(), QStringLiteral("Alpha[*]"));
        QVERIFY(pSub->isWindowModified());
        QVERIFY(pWindow->isWindowModified());
        QCOMPARE(pTabBar->tabText(0), QStringLiteral("Alpha*"));
        pDocument->getUndoStack()->undo();
        QCOMPARE(pSub->windowTitle(), QStringLiteral("Alpha"));
        QVERIFY(!pSub->isWindowModified());
        QVERIFY(!pWindow->isWindowModified());
        QCOMPARE(pTabBar->tabText(0), QStringLiteral("Alpha"));
        // Each later change of state shows, as the first did.
        pDocument->getUndoStack()->redo();
        QCOMPARE(pSub->windowTitle(), QStringLiteral("Alpha[*]"));
        QVERIFY(pWindow->isWindowModified());
        QCOMPARE(pTabBar->tabText(0), QStringLiteral("Alpha*"));
        pDocument->getUndoStack()->undo();
        QCOMPARE(pTabBar->tabText(0), QStringLiteral("Alpha"));
        QVERIFY(!pWindow->isWindowModified());
        // A file moved without a word of it is named at the next change.
        const QString strMoved = QFileInfo(pDocument->getFileName()).absolutePath() + QStringLiteral("/Moved.murel");
        // Setting the name does not update the tab by itself. The redo below changes the clean
        // state, and that makes the title be built again, with "Moved" taken from Moved.murel.
        pDocument->setFileName(strMoved);
        pDocument->getUndoStack()->redo();
        QCOMPARE(pSub->windowTitle(), QStringLiteral("Moved[*]"));
        QCOMPARE(pTabBar->tabText(0), QStringLiteral("Moved*"));
        QCOMPARE(pTabBar->tabToolTip(0), strMoved);
        QCOMPARE(pWindow->windowFilePath(), QStringLiteral("Moved"));
        // Ends on a clean stack, so no unsaved edit is left when the host shuts down.
        pDocument->getUndoStack()->undo();

        QVERIFY(ContextManager::registeredContexts().contains("Canvas"));
        QVERIFY(m_pHost->window()->getWelcomeWidget()->isHidden());
    }

    // Both kinds count as modified right after opening, although nothing was pushed on their undo
    // stacks.
    void backupAndNewProjectsAreMarked()
    {
        const QString strFile = makeProject(m_pHost->path("projects"), "Beta");
        auto *pBackup = new MUDocument;
        pBackup->setFileName(strFile);
        QVERIFY(pBackup->open());
        // Set after open() and before the window loads the document, so that the tab already has
        // the backup title when it appears.
        pBackup->setOpenAsBackup(true);
        QVERIFY(m_pHost->window()->loadOpenedDocument(pBackup, false));
        QCOMPARE(editorOf(pBackup)->getSubWindow()->windowTitle(), QStringLiteral("Beta - backup[*]"));
        QVERIFY(editorOf(pBackup)->getSubWindow()->isWindowModified());

        // Fills in the dialog in the author's place; returning true accepts it. The lambda uses
        // this object, and cleanup() removes it.
        MUNewProjectDialog::setResponder([this](MUNewProjectDialog &dialog) {
            dialog.setProjectName("Gamma");
            dialog.setLocation(m_pHost->path("new"));
            return true;
        });
        QDir().mkpath(m_pHost->path("new"));
        m_pHost->window()->newDocument();
        IEditor *pActive = EditorManager::getInstance()->activeEditor();
        QVERIFY(pActive && pActive != editorOf(pBackup));
        auto *pNew = qobject_cast<MUDesignerEditor *>(pActive);
        QCOMPARE(pNew->getSubWindow()->windowTitle(), QStringLiteral("Gamma[*]"));
        QVERIFY(pNew->getSubWindow()->isWindowModified());
        QVERIFY(m_pHost->window()->isWindowModified());
    }

    // The preloader is a document of its own, but its tab is named after the main project and has
    // to follow when that is renamed.
    void preloaderTabCarriesTheProjectName()
    {
        auto *pMain = qobject_cast<MUDocument *>(open("Main"));
        QVERIFY(pMain);
        QVERIFY(pMain->initPreloaderDocument());
        MUDocument *pPreloader = pMain->getPreloaderDoc();
        QVERIFY(m_pHost->window()->loadOpenedDocument(pPreloader, false));
        MUDesignerEditor *pPreloaderEditor = editorOf(pPreloader);
        QVERIFY(pPreloaderEditor->getSubWindow()->windowTitle().startsWith("Main - preloader"));

        // A new file name alone announces nothing, so the signal is sent by hand; the preloader's
        // tab has to react although the signal comes from the main document.
        pMain->setFileName(m_pHost->path("projects/Main/Renamed.murel"));
        emit pMain->titleChanged();
        QVERIFY(pPreloaderEditor->getSubWindow()->windowTitle().startsWith("Renamed - preloader"));

        // The preloader's menu lacks "Close All But This". In both menus "&Open Location" is at
        // index 1 and "Close" is last, which the next test relies on.
        QCOMPARE(menuTexts(pPreloaderEditor->getSubWindow()->systemMenu()),
                 QStringList({"Save", "&Open Location", "-", "Close All", "Close"}));
        QCOMPARE(menuTexts(editorOf(pMain)->getSubWindow()->systemMenu()),
                 QStringList({"Save", "&Open Location", "-", "Close All", "Close All But This", "Close"}));
    }

    void tabMenuActsOnItsOwnProject()
    {
        IDocument *pFirst = open("One");
        IDocument *pSecond = open("Two");
        QList<QUrl> lsOpened;
        PluginFixture::keepOpenedUrls(lsOpened);
        QMenu *pMenu = editorOf(pFirst)->getSubWindow()->systemMenu();
        // Index 1 is "&Open Location". The opener set above records the address, so no file
        // manager starts.
        pMenu->actions().at(1)->trigger();
        QCOMPARE(lsOpened, QList<QUrl>{QUrl::fromLocalFile(m_pHost->path("projects/One"))});

        // Close from the first tab's menu closes the first project, though
        // the second is active.
        QCOMPARE(EditorManager::getInstance()->activeEditor(), editorOf(pSecond));
        pMenu->actions().last()->trigger();
        MU_TRY_COMPARE(documents(), QList<IDocument *>{pSecond});
    }

    // The undo group must follow the active editor from both sides: first the MDI area activates a
    // subwindow, then the editor manager activates an editor.
    void activationMakesTheUndoStackActive()
    {
        IDocument *pFirst = open("One");
        IDocument *pSecond = open("Two");
        QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
        QCOMPARE(pGroup->activeStack(), pSecond->getUndoStack());
        // Set up before the switch, so it counts just the signals caused by it; the newly active
        // document has to report its status once.
        QSignalSpy spyStatus(pFirst, &IDocument::statusChanged);
        m_pHost->window()->getMdiArea()->setActiveSubWindow(editorOf(pFirst)->getSubWindow());
        QCOMPARE(EditorManager::getInstance()->activeEditor(), editorOf(pFirst));
        QCOMPARE(pGroup->activeStack(), pFirst->getUndoStack());
        QCOMPARE(spyStatus.size(), 1);
        // The host's activation shows the tab.
        EditorManager::getInstance()->activateEditor(editorOf(pSecond));
        QCOMPARE(m_pHost->window()->getMdiArea()->activeSubWindow(), editorOf(pSecond)->getSubWindow());
        QCOMPARE(pGroup->activeStack(), pSecond->getUndoStack());
    }

    // An unsaved edit makes the close ask. Cancel must leave window and document as they were, and
    // No must discard the edit and remove both.
    void cancelledCloseKeepsTheWindow()
    {
        IDocument *pDocument = open("Kept");
        pDocument->getUndoStack()->push(new QUndoCommand("edit"));
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::Cancel; });
        QPointer<MUMdiSubWindow> pSub = editorOf(pDocument)->getSubWindow();
        QVERIFY(!pSub->close());
        // Had the refused close still queued a deletion, it would happen here and the guarded
        // pointer would turn null.
        flushEvents();
        QVERIFY(pSub);
        QCOMPARE(documents(), QList<IDocument *>{pDocument});

        // close() already succeeds here, but the document goes later in the event loop, which is
        // why the next line waits.
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::No; });
        QVERIFY(pSub->close());
        MU_TRY_VERIFY(documents().isEmpty());
        QVERIFY(!pSub);
        // This was the only project, so the canvas context has to go with its editor.
        QVERIFY(!ContextManager::registeredContexts().contains("Canvas"));
    }

    // The first project is unchanged and closes without a question, the second asks and is
    // cancelled, and the third must not be asked at all. That leaves two documents and a count of
    // one.
    void closeAllStopsWhereTheAuthorCancels()
    {
        IDocument *pFirst = open("One");
        IDocument *pSecond = open("Two");
        IDocument *pThird = open("Three");
        pSecond->getUndoStack()->push(new QUndoCommand("edit"));
        pThird->getUndoStack()->push(new QUndoCommand("edit"));
        int nAsked = 0;
        MUHostPrompt::setResponder([&nAsked](const QString &, MUHostPrompt::Buttons) {
            ++nAsked;
            return MUHostPrompt::Cancel;
        });
        // Watches the first document without keeping it alive; comparing the bare pointer could
        // not show that it was deleted.
        QPointer<IDocument> pGuard = pFirst;
        editorOf(pThird)->closeAll();
        MU_TRY_VERIFY(!pGuard);
        // The next round asks about the second project once the first's
        // editor is gone; after the answer nothing more is queued.
        QVERIFY(waitUntil([&nAsked] { return nAsked > 0; }));
        // Gives a wrongly queued further round the chance to run, so that the count of one below
        // means something.
        flushEvents();
        QCOMPARE(documents(), QList<IDocument *>({pSecond, pThird}));
        QCOMPARE(nAsked, 1);
    }

    void closeAllButThisClosesTheOthersInTurn()
    {
        IDocument *pFirst = open("One");
        IDocument *pSecond = open("Two");
        IDocument *pThird = open("Three");
        QList<IDocument *> lsClosed;
        // The connection ends with this local object, so the lambda cannot touch lsClosed after
        // the test has returned.
        QObject context;
        connect(DocumentManager::getInstance(), &DocumentManager::documentClosed, &context,
                [&lsClosed](IDocument *pDocument) { lsClosed << pDocument; });
        editorOf(pSecond)->closeAllButThis();
        // One per turn of the event loop.
        QCOMPARE(documents().size(), 3);
        MU_TRY_COMPARE(lsClosed, QList<IDocument *>({pFirst, pThird}));
        QCOMPARE(documents(), QList<IDocument *>{pSecond});
    }

    void eachProjectServesItsOwnFolder()
    {
        auto *pFirst = qobject_cast<MUDocument *>(open("One"));
        auto *pSecond = qobject_cast<MUDocument *>(open("Two"));
        // The server's list is compared by canonical path, with links resolved.
        // canonicalFilePath() is empty for a folder that does not exist, so both are checked
        // before use.
        const QString strFirst = QFileInfo(pFirst->getResourceFolderPath()).canonicalFilePath();
        const QString strSecond = QFileInfo(pSecond->getResourceFolderPath()).canonicalFilePath();
        QVERIFY(!strFirst.isEmpty() && !strSecond.isEmpty());
        QStringList lsServed = MUHttpServer::getInstance()->getAllowedDirs();
        QVERIFY(lsServed.contains(strFirst));
        QVERIFY(lsServed.contains(strSecond));
        // Closing one project has to withdraw its own folder and leave the other project's served.
        DocumentManager::getInstance()->closeDocument(pFirst);
        lsServed = MUHttpServer::getInstance()->getAllowedDirs();
        QVERIFY(!lsServed.contains(strFirst));
        QVERIFY(lsServed.contains(strSecond));
    }

    void lastEditorClosedResetsTheWindow()
    {
        IDocument *pDocument = open("Last");
        // Leaves the window marked as modified, so that the checks after the close can show the
        // mark being taken away.
        pDocument->getUndoStack()->push(new QUndoCommand("edit"));
        MainWindow *pWindow = m_pHost->window();
        // Both entries are checked as enabled before the close, since otherwise being disabled
        // afterwards would prove nothing.
        QAction *pClose = ActionManager::getAction("File.Close")->getAction();
        QMenu *pSaveAs = ActionManager::getActionContainer("File.SaveAs")->menu();
        QVERIFY(pClose->isEnabled());
        QVERIFY(pSaveAs->isEnabled());
        QVERIFY(pWindow->getWelcomeWidget()->isHidden());

        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::No; });
        QVERIFY(pWindow->closeActiveDocument());
        MU_TRY_VERIFY(documents().isEmpty());
        QCOMPARE(pWindow->menuWidget()->windowTitle(), QStringLiteral("Murel"));
        QVERIFY(!pWindow->menuWidget()->isWindowModified());
        QVERIFY(!pWindow->isWindowModified());
        QVERIFY(!pClose->isEnabled());
        QVERIFY(!pSaveAs->isEnabled());
        MU_TRY_VERIFY(!pWindow->getWelcomeWidget()->isHidden());
    }

    // When the opener reports failure, a real message box has to show the address as detailed text
    // that can be selected with the mouse.
    void aBrowserThatDoesNotOpenLeavesTheAddressToCopy()
    {
        IDocument *pDocument = open("Offline");
        QVERIFY(pDocument);
        QList<QUrl> lsTried;
        // Returning false plays a desktop that could not open the address, while the address
        // itself is kept for comparison.
        MUDesktop::setOpener([&lsTried](const QUrl &url) {
            lsTried << url;
            return false;
        });
        // The box itself, as the author gets it.
        m_pBoxes.reset();
        // Created once the automatic responder is gone, since that one would answer in place of a
        // real box. trigger() comes back after the box has been read and closed, so the results
        // can be checked directly.
        ShownMessageBoxReader boxes;
        QAction *pPreview = ActionManager::getAction(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER)->getAction();
        QVERIFY(pPreview->isEnabled());
        pPreview->trigger();

        QCOMPARE(lsTried.size(), 1);
        QCOMPARE(boxes.m_nShown, 1);
        QCOMPARE(boxes.m_strText, QStringLiteral("Unable to preview project in default browser."));
        QVERIFY(!boxes.m_strDetails.isEmpty());
        // Strict parsing rejects a text that is not a proper address, such as one with words
        // around it. The expected value is the address handed to the opener, passed through the
        // same forwarding helper.
        QCOMPARE(QUrl(boxes.m_strDetails, QUrl::StrictMode), MurelTest::forwardedAddress(lsTried.first()));
        QVERIFY(boxes.m_bDetailsSelectable);
    }

    // The launcher may take the address and the browser still not start:
    // the status bar offers the address to copy for as long as it is served.
    void theStatusBarOffersThePreviewAddress_data()
    {
        QTest::addColumn<bool>("bBrowserOpens");
        QTest::newRow("browser opened") << true;
        QTest::newRow("browser not opened") << false;
    }
    void theStatusBarOffersThePreviewAddress()
    {
        // In both rows the bar has to offer the address, whatever the opener returned. The rest
        // follows the bar through a wide and a narrow window, both ways to copy, a change of
        // project, a folder no longer served, and the close.
        QFETCH(bool, bBrowserOpens);
        auto *pBar = m_pHost->window()->statusBar()->findChild<MUPreviewAddressBar *>("preview_address_bar");
        QVERIFY(pBar);
        IDocument *pFirst = open("Shown");
        QVERIFY(pFirst);
        QVERIFY(pBar->isHidden());
        QList<QUrl> lsTried;
        MUDesktop::setOpener([&lsTried, bBrowserOpens](const QUrl &url) {
            lsTried << url;
            return bBrowserOpens;
        });
        // The opener runs within this call and refers to local variables, so it can be removed
        // straight afterwards.
        ActionManager::getAction(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER)->getAction()->trigger();
        MUDesktop::setOpener({});
        QCOMPARE(lsTried.size(), 1);
        const QUrl address = MurelTest::forwardedAddress(lsTried.first());
        QVERIFY(address.isValid() && !address.isEmpty());
        QVERIFY(!pBar->isHidden());
        QCOMPARE(pBar->address(), address);
        const QString strAddress = address.toString(QUrl::FullyEncoded);
        auto *pLabel = pBar->findChild<QLabel *>("preview_address");
        QVERIFY(pLabel && pLabel->toolTip().contains(strAddress));
        // Whole where the status bar has room for it.
        const QString strWhole = QStringLiteral("Preview at %1").arg(strAddress);
        // Room for the address whatever the length of its host and port,
        // beside the bar's other widgets.
        m_pHost->window()->resize(pLabel->fontMetrics().horizontalAdvance(strWhole) + 1000, 700);
        m_pHost->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pHost->window(), kHangGuardMs));
        MU_TRY_COMPARE(pLabel->text(), strWhole);
        // Where it has not, cut at its end, so that it still reads from its
        // start; its menu copies it whole.
        m_pHost->window()->resize(900, 700);
        const QChar cEllipsis(0x2026);
        MU_TRY_VERIFY(pLabel->text().endsWith(cEllipsis));
        QVERIFY2(strWhole.startsWith(pLabel->text().chopped(1)) && pLabel->text().startsWith("Preview at http://"),
                 qPrintable(pLabel->text()));
        // Confirms that the text was cut for lack of room and not by some fixed length.
        QVERIFY(pLabel->width() < pLabel->fontMetrics().horizontalAdvance(strWhole));
        QCOMPARE(pLabel->actions().size(), 1);
        // Emptied before each copy, so that the second check cannot pass on what the first one
        // left behind.
        QGuiApplication::clipboard()->clear();
        pLabel->actions().first()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), strAddress);

        QGuiApplication::clipboard()->clear();
        auto *pCopy = pBar->findChild<QToolButton *>("preview_address_copy");
        QVERIFY(pCopy);
        QTest::mouseClick(pCopy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), strAddress);

        // Another project without a preview has no address to offer; back
        // in the first, its address is offered again.
        IDocument *pSecond = open("Unshown");
        QVERIFY(pSecond);
        // Opening the second project also makes it the active one, and the bar follows the active
        // project.
        MU_TRY_VERIFY(pBar->isHidden());
        EditorManager::getInstance()->activateEditor(editorOf(pFirst));
        MU_TRY_VERIFY(!pBar->isHidden());
        QCOMPARE(pBar->address(), address);

        // Its folder no longer served (as after Save As moves it): nothing
        // is offered, though the editor stays.
        const QString strFolder = qobject_cast<MUDocument *>(pFirst)->getResourceFolderPath();
        MUHttpServer::getInstance()->removeAllowedDir(strFolder);
        MU_TRY_VERIFY(pBar->isHidden());
        QVERIFY(pBar->address().isEmpty());
        MUHttpServer::getInstance()->addAllowedDir(strFolder);
        // Serving the folder again does not bring the old address back; the new preview below
        // does.
        QVERIFY(pBar->isHidden());

        // Closed, the project is no longer served: nothing is offered.
        PluginFixture::keepOpenedUrls(lsTried);
        ActionManager::getAction(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER)->getAction()->trigger();
        MUDesktop::setOpener({});
        MU_TRY_VERIFY(!pBar->isHidden());
        // The list still starts with the address of the first preview, so the newest one is taken
        // from its end.
        QCOMPARE(pBar->address(), MurelTest::forwardedAddress(lsTried.last()));
        DocumentManager::getInstance()->closeDocument(pFirst);
        MU_TRY_VERIFY(pBar->isHidden());
        QVERIFY(pBar->address().isEmpty());
    }

    // The address has to carry the channel, the welcome object's name, the language and the theme.
    // The link is renewed before the address is built, because both name the same load.
    void welcomePageAddress()
    {
        QWebEngineView *pView = m_pHost->plugin()->welcomeView();
        QVERIFY(pView);
        QCOMPARE(m_pHost->window()->getWelcomeWidget(), pView);
        QCOMPARE(pView->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(pView->parentWidget(), m_pHost->window()->getMdiArea());
        // The host's welcome object under the name of the load to come,
        // reached through the address that names its secret.
        const MUPageChannel &link = m_pHost->window()->renewWelcomeLink();
        const QUrl url = MUDesignerPlugin::welcomePageUrl();
        QCOMPARE(url.adjusted(QUrl::RemoveQuery), QUrl("murel-page://editor/welcome/muwelcome.html"));
        const QString strChannel = link.address().toString(QUrl::FullyEncoded);
        QVERIFY(strChannel.contains("token="));
        QVERIFY(strChannel.contains("scope=" + link.scope()));
        QVERIFY(link.name().startsWith("welcome@"));
        using Items = QList<QPair<QString, QString>>;
        // Compared as a list of pairs, so order, number and decoded values of the parameters all
        // have to match. Without a language setting, lang is present but empty.
        QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded),
                 Items({{"webChannelBaseUrl", strChannel}, {"welcome", link.name()}, {"lang", QString()},
                        {"theme", "light"}}));

        // The address is built from the settings at each call, so the new language shows at once
        // while channel and name stay the same.
        ExtensionSystem::PluginManager::settings()->setValue("Murel/Language", "de");
        QCOMPARE(QUrlQuery(MUDesignerPlugin::welcomePageUrl()).queryItems(QUrl::FullyDecoded),
                 Items({{"webChannelBaseUrl", strChannel}, {"welcome", link.name()}, {"lang", "de"},
                        {"theme", "light"}}));

        // The theme the program runs with reaches the pages.
        MurelTest::ThemeSettings::apply("dark");
        // Both addresses are collected first and compared after the light theme is back, so a
        // failing comparison cannot leave the dark one set for the next test.
        const QString strWelcomeTheme = QUrlQuery(MUDesignerPlugin::welcomePageUrl()).queryItemValue("theme");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Canvas WebView URL: "));
        const QString strCanvasTheme = QUrlQuery(MUDesignerEditor::canvasPageUrl()).queryItemValue("theme");
        MurelTest::ThemeSettings::apply("light");
        QCOMPARE(strWelcomeTheme, QStringLiteral("dark"));
        QCOMPARE(strCanvasTheme, QStringLiteral("dark"));
    }

    // The welcome page is loaded the first time it is seen: a project
    // opened as the window shows keeps it, and its render process, from
    // starting; it loads when the last project closes.
    void welcomePageLoadsWhenFirstShown()
    {
        QWebEngineView *pView = m_pHost->plugin()->welcomeView();
        QVERIFY(pView);
        m_pHost->window()->show();
        IDocument *pFirst = open("OpenedAtStart");
        QVERIFY(pFirst);
        // Lets a load that was merely queued begin, so that the empty address below shows that
        // none was requested.
        flushEvents();
        QVERIFY(!pView->isVisible());
        QVERIFY(pView->page()->requestedUrl().isEmpty());

        DocumentManager::getInstance()->closeDocument(pFirst);
        MU_TRY_VERIFY(pView->isVisible());
        flushEvents();
        QCOMPARE(pView->page()->requestedUrl(), MUDesignerPlugin::welcomePageUrl());
        // The class on the body marks a page that has reached its channel, which goes further than
        // having loaded.
        QVERIFY(waitJs(pView->page(), "!!document.body && document.body.classList.contains('connected')"));
    }

    // Opening the first project brings the docks with it; the canvas may be resized for its first
    // showing and for the finished layout, but not once for each dock.
    void canvasTakesOnlyItsLaidOutSizeAsTheFirstProjectOpens()
    {
        // With no stored layout the window lays itself out once per dock
        // that comes; the canvas's view would make a buffer at each size.
        m_pHost->window()->resize(1280, 800);
        m_pHost->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pHost->window(), kHangGuardMs));
        CanvasSizes sizes;
        // Installed on the application because the canvas does not exist yet, and just around the
        // opening, so that sizes from other steps are not counted.
        qApp->installEventFilter(&sizes);
        IDocument *pDocument = open("SizedOnce");
        qApp->removeEventFilter(&sizes);
        QVERIFY(pDocument);
        MUCanvas *pCanvas = editorOf(pDocument)->getCanvas();
        QVERIFY(!sizes.lsSizes.isEmpty());
        // Its size when first shown, then the laid-out one.
        QStringList lsSeen;
        for (const QSize &size : qAsConst(sizes.lsSizes))
            lsSeen << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        // On failure the message lists the sizes in order, which shows the step that added one,
        // for example 640x480, 900x480, 900x700.
        QVERIFY2(sizes.lsSizes.size() <= 2, qPrintable(lsSeen.join(", ")));
        QCOMPARE(sizes.lsSizes.last(), pCanvas->size());
        // Carries out any layout still waiting; the canvas must already have its final size, so
        // nothing may change here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(pCanvas->size(), sizes.lsSizes.last());
        // Rules out a canvas that kept to few resizes but ended up too small to be of use.
        QVERIFY(pCanvas->width() > 100 && pCanvas->height() > 100);
    }

    // Checks the canvas address as exact encoded text and again after decoding, first without and
    // then with a web font setting.
    void canvasPageAddress()
    {
        const QString strChannel = m_pHost->window()->getServer()->serverUrl().toString();
        // The test fails if this exact message does not come, which also checks that the address
        // is logged without its query.
        QTest::ignoreMessage(QtDebugMsg, "Canvas WebView URL: murel-page://editor/canvas/index.html");
        const QUrl url = MUDesignerEditor::canvasPageUrl();
        QCOMPARE(url.adjusted(QUrl::RemoveQuery), QUrl("murel-page://editor/canvas/index.html"));
        // The channel's own address has a query, so it must be encoded whole; a bare & inside it
        // would start a new parameter of the page. The font parameter stays in place with an empty
        // value.
        QCOMPARE(url.query(QUrl::FullyEncoded),
                 QStringLiteral("webChannelBaseUrl=") + QString::fromLatin1(QUrl::toPercentEncoding(strChannel))
                     + QStringLiteral("&webFontBaseUrl=&theme=light"));
        QCOMPARE(QUrlQuery(url).queryItemValue("webChannelBaseUrl", QUrl::FullyDecoded), strChannel);

        // The web-font style sheet base travels percent-encoded.
        const QString strFonts = QStringLiteral("http://127.0.0.1:9/css2?family=A B&x=1");
        // The value holds a space, a second ? and an &. Left unencoded, it would end at "A B" and
        // x=1 would become a parameter of the page; decoding has to give the full string back.
        ExtensionSystem::PluginManager::settings()->setValue("WebFonts/styleSheetUrl", strFonts);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Canvas WebView URL: "));
        const QUrl urlFonts = MUDesignerEditor::canvasPageUrl();
        QCOMPARE(QUrlQuery(urlFonts).queryItemValue("webFontBaseUrl", QUrl::FullyDecoded), strFonts);
        // The font address must not disturb the parameter in front of it.
        QCOMPARE(QUrlQuery(urlFonts).queryItemValue("webChannelBaseUrl", QUrl::FullyDecoded), strChannel);
    }
};

MUREL_TEST(TestEditorWindow)
#include "tst_editor.moc"
