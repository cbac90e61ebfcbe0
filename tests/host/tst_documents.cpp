/*
 * Runs a whole host on fake documents and editors and checks how documents are opened, activated,
 * saved, backed up and closed. A plugin registers a factory whose documents and editors write what
 * happens to them into global lists and counters, which a test can still read after the objects
 * are deleted. Every test gets a fresh host, settings file and folder from init(), and cleanup()
 * takes down the host before the hooks and settings it uses. Tests clear the global records just
 * before the act they check, since opening documents already adds to them.
 */
#include "testregistry.h"
#include "waits.h"

#include "core/actionmanager.h"
#include "core/documentmanager.h"
#include "core/icore.h"
#include "core/webchannelserver.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "core/icreatedocumentdlg.h"
#include "core/idocument.h"
#include "core/idocumentfactory.h"
#include "core/ieditor.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/iplugin.h"
#include "extensionsystem/pluginmanager.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Order of loading, activation, unloading and deletion, written by the fake editor's signals and
// both fakes' destructors. init() empties it; a test that looks at closing alone empties it again
// after opening.
QStringList g_lsEvents;
// What the acts did to the documents: stopped them, finished them, saved.
QStringList g_lsActs;
// Counts saves over all documents, so it can be read once the document that was saved is gone.
// init() leaves it alone: the test that reads it sets it to 0 first.
int g_nSaves = 0;

// A document that touches no file when asked to save or back up: it counts the call, and its
// result is set by the test. The counters live in the object, so a test may read them only while
// the document exists.
class FakeDocument : public IDocument
{
public:
    ~FakeDocument() override { g_lsEvents << "document deleted"; }
    bool open() override { return IDocument::open(); }
    // Counted and logged before the result is returned, so a save that reports failure still
    // counts as one attempt. That is what lets the "yes, save fails" row expect 1 save and a
    // window that stays open.
    bool save() override
    {
        g_lsActs << QStringLiteral("%1 saved").arg(QFileInfo(getFileName()).baseName());
        ++m_nSaves;
        ++g_nSaves;
        getUndoStack()->setClean();
        return m_bSaveResult;
    }
    // Adds to its own counter and not to m_nSaves or g_nSaves, so a test can tell which of the two
    // ways a save took.
    bool saveAs() override
    {
        g_lsActs << QStringLiteral("%1 saved as").arg(QFileInfo(getFileName()).baseName());
        ++m_nSaveAs;
        return m_bSaveResult;
    }
    bool saveBackup() override
    {
        ++m_nBackups;
        return true;
    }
    // Logs when the document is told to stop, which lets a test see that this comes before the
    // finisher and before the save. Calling it twice for one act would show as a second "stopped"
    // line and a count of 2.
    void stopForAct() override
    {
        ++m_nFinishes;
        g_lsActs << QStringLiteral("%1 stopped").arg(QFileInfo(getFileName()).baseName());
    }
    // Deletes the partner before this document goes on closing, so another document vanishes in
    // the middle of the caller's work. Without a partner the pointer is null and the delete does
    // nothing.
    bool closeFinished() override
    {
        // As a project closes its own preloader document.
        delete m_pPartner.data();
        return IDocument::closeFinished();
    }
    // One pushed command moves the undo stack off its clean state, which is what makes the
    // document modified. The stack owns the command.
    void makeModified() { getUndoStack()->push(new QUndoCommand("edit")); }
    int m_nFinishes = 0;
    int m_nSaves = 0;
    int m_nSaveAs = 0;
    int m_nBackups = 0;
    // What save() and saveAs() answer; false plays a save that failed.
    bool m_bSaveResult = true;
    // A guarded pointer, as the partner may have been closed first; it then reads as null and is
    // not deleted twice.
    QPointer<IDocument> m_pPartner;
};

// Listens to its own signals, so the global list shows when each one is sent in relation to the
// deletions. It makes no window; a test that needs one adds a sub-window itself.
class FakeEditor : public IEditor
{
public:
    FakeEditor()
    {
        connect(this, &IEditor::documentLoaded, this, [] { g_lsEvents << "loaded"; });
        connect(this, &IEditor::aboutToActivate, this, [] { g_lsEvents << "aboutToActivate"; });
        connect(this, &IEditor::documentUnloading, this, [] { g_lsEvents << "unloading"; });
    }
    ~FakeEditor() override { g_lsEvents << "editor deleted"; }
};

// New Project answered at once with a file the author named.
class FakeNewProjectDialog : public ICreateDocumentDlg
{
public:
    explicit FakeNewProjectDialog(const QString &strFile) : m_strFile(strFile) {}
    // Answers without showing anything or running an event loop, so newDocument() can go straight
    // on in a test with nobody to press a button.
    int run() override { return QDialog::Accepted; }
    QString getDocumentFileName() const override { return m_strFile; }
    int getWidth() const override { return 300; }
    int getHeight() const override { return 250; }
    int getBlankSceneNum() const override { return 1; }
    bool isInitResponsive() const override { return false; }

private:
    QString m_strFile;
};

// Must be set before newDocument() is called: the factory reads it when the dialog is asked for,
// and the dialog keeps its own copy.
QString g_strNewProjectFile;

class FakeFactory : public IDocumentFactory
{
public:
    IDocument *createDocument() override { return new FakeDocument; }
    ICreateDocumentDlg *getNewProjectDialog() override { return new FakeNewProjectDialog(g_strNewProjectFile); }
    IEditor *createEditor() override { return new FakeEditor; }
    QStringList getMimeTypes() const override { return {"murelpack", "murel"}; }
};

// Brings the fake factory in the way a real plugin would, through initialize(). The factory is
// handed over as an auto-released object, so no test deletes it.
class FactoryPlugin : public ExtensionSystem::IPlugin
{
public:
    bool initialize(const QStringList &, QString *) override
    {
        addAutoReleasedObject(new FakeFactory);
        return true;
    }
};

} // namespace

class TestDocuments : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again for each data row, so no row sees
    // documents or settings left by another. A QVERIFY that fails here keeps the test itself from
    // running.
    void init()
    {
        g_lsEvents.clear();
        m_pDir.reset(new QTemporaryDir);
        // Set before the host is made, so that what the host reads and writes goes to the
        // temporary folder and not to the user's own settings. Tests open the same host.ini again
        // to see what was stored.
        ExtensionSystem::PluginManager::setSettings(new QSettings(m_pDir->filePath("host.ini"), QSettings::IniFormat));
        m_pHost.reset(new MUHost);
        m_pHost->pluginManager()->addStaticPlugin(new FactoryPlugin, QJsonObject{{"Name", "fake"}, {"Version", "1.0.0"}},
                                                  true);
        QVERIFY(m_pHost->start({}, {}));
        // Empty files are enough, as the tests look at no content; they only have to exist.
        // "missing.murel" is left out on purpose, for the test of a file that cannot be opened.
        for (const char *pName : {"one.murel", "two.murel"}) {
            QFile file(m_pDir->filePath(pName));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // The host goes first, while the settings are still there, because its window may write to
    // them as it is destroyed. The finisher and the responder are static and would otherwise reach
    // into the next test with references to locals that are gone.
    void cleanup()
    {
        m_pHost.reset();
        IDocument::setGroupFinisher({});
        MUHostPrompt::setResponder({});
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }

    void openingGivesAnEditorAndActivatesIt()
    {
        MainWindow *pWindow = m_pHost->mainWindow();
        EditorManager *pEditors = EditorManager::getInstance();
        QSignalSpy spyActivated(pEditors, &EditorManager::editorActivated);
        QSignalSpy spyDeactivated(pEditors, &EditorManager::editorDeactivated);
        QVERIFY(pWindow->openDocument(m_pDir->filePath("one.murel")));
        QVERIFY(pWindow->openDocument(m_pDir->filePath("two.murel")));
        // The whole list is compared, so it also shows that loading comes before activation and
        // that opening the second document unloads nothing.
        QCOMPARE(g_lsEvents, QStringList({"loaded", "aboutToActivate", "loaded", "aboutToActivate"}));
        QList<IDocument *> lsDocuments = DocumentManager::getInstance()->getDocuments();
        QCOMPARE(lsDocuments.size(), 2);
        QCOMPARE(lsDocuments.at(0)->getFileName(), m_pDir->filePath("one.murel"));
        IEditor *pFirst = pEditors->getEditorOfDocument(lsDocuments.at(0));
        IEditor *pSecond = pEditors->getEditorOfDocument(lsDocuments.at(1));
        QCOMPARE(pEditors->getEditors(), QList<IEditor *>({pFirst, pSecond}));
        QCOMPARE(pEditors->activeEditor(), pSecond);
        QCOMPARE(spyActivated.size(), 2);
        // Opening the first document has no editor to deactivate and opening the second
        // deactivates the first: two activations, one deactivation.
        QCOMPARE(spyDeactivated.size(), 1);
        QCOMPARE(spyDeactivated.first().first().value<IEditor *>(), pFirst);
        QCOMPARE(DocumentManager::getInstance()->getUndoGroup()->activeStack(), lsDocuments.at(1)->getUndoStack());
        QCOMPARE(pWindow->getRecentFiles().first(), m_pDir->filePath("two.murel"));

        // The same file again only activates its editor.
        QVERIFY(pWindow->openDocument(m_pDir->filePath("one.murel")));
        // Still two documents: the path was recognised as open, and no second document was made
        // for it.
        QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 2);
        QCOMPARE(pEditors->activeEditor(), pFirst);
        QVERIFY(!pWindow->openDocument(m_pDir->filePath("missing.murel")));
    }

    void editorRelaysItsDocumentsSignals()
    {
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("one.murel")));
        // The cast holds because the fake factory is what creates the documents here, and it makes
        // nothing but FakeDocument.
        auto *pDocument = static_cast<FakeDocument *>(DocumentManager::getInstance()->getDocuments().first());
        IEditor *pEditor = EditorManager::getInstance()->getEditorOfDocument(pDocument);
        QSignalSpy spyData(pEditor, &IEditor::documentDataChanged);
        QSignalSpy spyModify(pEditor, &IEditor::documentModifyChanged);
        QSignalSpy spyUndo(pEditor, &IEditor::undoStackChanged);
        QSignalSpy spyTitle(pEditor, &IEditor::documentTitleChanged);
        // Only its address matters: the spy must give back the very pointer the document sent.
        QObject info;
        emit pDocument->dataChanged(&info);
        // A single push has to arrive as one change to modified and one change of the undo stack;
        // a doubled connection in the relay would show as 2.
        pDocument->makeModified();
        emit pDocument->titleChanged();
        QCOMPARE(spyData.size(), 1);
        QCOMPARE(spyData.first().first().value<QObject *>(), &info);
        QCOMPARE(spyModify.size(), 1);
        QCOMPARE(spyModify.first().first().toBool(), true);
        QCOMPARE(spyUndo.size(), 1);
        QCOMPARE(spyTitle.size(), 1);
        QVERIFY(pDocument->isModified());
    }

    void closingIsDeferredAndDestroysEditorThenDocument()
    {
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("one.murel")));
        IDocument *pDocument = DocumentManager::getInstance()->getDocuments().first();
        QPointer<IEditor> pEditor = EditorManager::getInstance()->getEditorOfDocument(pDocument);
        QSignalSpy spyAboutToClose(pDocument, &IDocument::aboutToClose);
        // Drops the "loaded" and "aboutToActivate" of the opening, so the list compared below
        // holds the closing alone.
        g_lsEvents.clear();
        pDocument->requestClosing(false);
        // Never inside the caller: the document may be closing itself.
        QVERIFY(pEditor);
        QVERIFY(g_lsEvents.isEmpty());
        // Waiting lets the event loop run, and that is where the deferred closing happens. The
        // editor has to go before its document, which the order in the list then proves.
        MU_TRY_VERIFY(!pEditor);
        QCOMPARE(spyAboutToClose.size(), 1);
        QCOMPARE(g_lsEvents, QStringList({"unloading", "editor deleted", "document deleted"}));
        QVERIFY(DocumentManager::getInstance()->getDocuments().isEmpty());
        QVERIFY(!EditorManager::getInstance()->activeEditor());
    }

    // The host goes outside any event loop: what a closing document left
    // for a later turn would otherwise outlive the plugins and the web
    // engine it belongs to.
    void whatClosingLeftForLaterGoesWithTheHost()
    {
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("one.murel")));
        IDocument *pDocument = DocumentManager::getInstance()->getDocuments().first();
        QPointer<QObject> pPage = new QObject;
        // Nothing here returns to an event loop, so this deleteLater() is carried out only if the
        // host itself delivers the deferred deletions while it goes.
        connect(pDocument, &QObject::destroyed, pPage.data(), &QObject::deleteLater);
        QPointer<QObject> pLeftByShutdown = new QObject;
        // The same for a deletion asked for later in the shutdown, when the main window is
        // destroyed: clearing the pending ones once, before the window goes, would miss it.
        connect(m_pHost->mainWindow(), &QObject::destroyed, pLeftByShutdown.data(), &QObject::deleteLater);
        m_pHost.reset();
        QVERIFY(!pPage);
        QVERIFY(!pLeftByShutdown);
    }

    void closeAsksToSaveModifiedDocuments_data()
    {
        QTest::addColumn<int>("nAnswer");
        QTest::addColumn<bool>("bSaveResult");
        QTest::addColumn<bool>("bClosed");
        QTest::addColumn<int>("nSaves");
        QTest::newRow("yes") << int(MUHostPrompt::Yes) << true << true << 1;
        // The author said yes but the save failed: one attempt is made and closing is refused, so
        // the edits are not lost.
        QTest::newRow("yes, save fails") << int(MUHostPrompt::Yes) << false << false << 1;
        QTest::newRow("no") << int(MUHostPrompt::No) << true << true << 0;
        QTest::newRow("cancel") << int(MUHostPrompt::Cancel) << true << false << 0;
    }
    void closeAsksToSaveModifiedDocuments()
    {
        QFETCH(int, nAnswer);
        QFETCH(bool, bSaveResult);
        QFETCH(bool, bClosed);
        QFETCH(int, nSaves);
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("one.murel")));
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("two.murel")));
        auto *pFirst = static_cast<FakeDocument *>(DocumentManager::getInstance()->getDocuments().first());
        pFirst->makeModified();
        pFirst->m_bSaveResult = bSaveResult;
        g_nSaves = 0;
        QStringList lsQuestions;
        MUHostPrompt::setResponder([&lsQuestions, nAnswer](const QString &strText, MUHostPrompt::Buttons) {
            lsQuestions << strText;
            return MUHostPrompt::Answer(nAnswer);
        });
        // Closing the window closes every document or none past the refusal.
        QCOMPARE(m_pHost->mainWindow()->close(), bClosed);
        // One question only: "two" was not modified and is not asked about. The name is shown
        // without its folder and ending.
        QCOMPARE(lsQuestions, QStringList({"Save changes made to \"one\"?"}));
        // The document is gone when it closed: count through the global.
        QCOMPARE(g_nSaves, nSaves);
        // A refusal keeps both documents, the unmodified one too, so nothing may be closed before
        // the questions are answered.
        QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), bClosed ? 0 : 2);
    }

    // A quit finishes each document's edits once: with a page that does
    // not answer, each finishing is a wait and a question.
    void quitFinishesEachDocumentOnce()
    {
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("one.murel")));
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("two.murel")));
        QList<QPointer<FakeDocument>> lsDocuments;
        for (IDocument *pDocument : DocumentManager::getInstance()->getDocuments()) {
            lsDocuments << static_cast<FakeDocument *>(pDocument);
            lsDocuments.last()->makeModified();
            // The one left for the other as it opened was finished then.
            lsDocuments.last()->m_nFinishes = 0;
        }
        QList<int> lsFinishes;
        // Counted when each is asked to save, before it goes.
        MUHostPrompt::setResponder([&](const QString &, MUHostPrompt::Buttons) {
            // Each question starts the list anew, so what is compared in the end is the state at
            // the last question. There {1, 1} says that both documents were stopped once and both
            // still existed; one already deleted would have given -1.
            lsFinishes.clear();
            for (const QPointer<FakeDocument> &pDocument : qAsConst(lsDocuments))
                lsFinishes << (pDocument ? pDocument->m_nFinishes : -1);
            return MUHostPrompt::No;
        });
        QVERIFY(m_pHost->mainWindow()->close());
        QCOMPARE(lsFinishes, QList<int>({1, 1}));
        QVERIFY(DocumentManager::getInstance()->getDocuments().isEmpty());
    }

    // Every act that reads or ends documents, and a switch to another,
    // finishes their edits through the one door, once: each document stops
    // what it runs once, the installed finisher takes them all together,
    // and only then does the act save or close.
    void everyActFinishesThroughTheOneDoorOnce_data()
    {
        QTest::addColumn<QString>("strAct");
        QTest::addColumn<QStringList>("lsActs");
        QTest::addColumn<int>("eHow");
        // The enum travels as an int, so the column and the comparison need no metatype for it.
        const int nWaiting = int(IDocument::Finish::Waiting);
        // "two" was opened last and is the active document, so it alone is stopped, then finished,
        // then saved. "one" must not appear.
        QTest::newRow("Save") << "Save" << QStringList{"two stopped", "finished two", "two saved"} << nWaiting;
        QTest::newRow("Save As") << "Save As" << QStringList{"two stopped", "finished two", "two saved as"} << nWaiting;
        QTest::newRow("Close") << "Close" << QStringList{"two stopped", "finished two"} << nWaiting;
        // Both documents are stopped before the finisher is called, and it is called once with the
        // two of them. Neither was modified, so no save follows.
        QTest::newRow("Quit") << "Quit" << QStringList{"one stopped", "two stopped", "finished one two"} << nWaiting;
        // Activating "one" leaves "two", so the document being left is the one finished, with
        // Leaving instead of Waiting.
        QTest::newRow("Switch") << "Switch" << QStringList{"two stopped", "finished two"}
                                << int(IDocument::Finish::Leaving);
    }
    void everyActFinishesThroughTheOneDoorOnce()
    {
        QFETCH(QString, strAct);
        QFETCH(QStringList, lsActs);
        QFETCH(int, eHow);
        MainWindow *pWindow = m_pHost->mainWindow();
        QVERIFY(pWindow->openDocument(m_pDir->filePath("one.murel")));
        QVERIFY(pWindow->openDocument(m_pDir->filePath("two.murel")));
        EditorManager *pEditors = EditorManager::getInstance();
        IEditor *pOne = pEditors->getEditorOfDocument(DocumentManager::getInstance()->getDocuments().first());
        QList<int> lsHow;
        // Stands in for the installed finisher: it notes which documents came together and how,
        // and returns true so that the act goes on.
        IDocument::setGroupFinisher([&lsHow](const QList<IDocument *> &lsDocuments, IDocument::Finish eFinish) {
            QStringList lsNames;
            for (IDocument *pDocument : lsDocuments)
                lsNames << QFileInfo(pDocument->getFileName()).baseName();
            g_lsActs << QStringLiteral("finished ") + lsNames.join(QLatin1Char(' '));
            lsHow << int(eFinish);
            return true;
        });
        // Opening "two" was itself a switch away from "one" and has left its lines in the list;
        // they are no part of the act under test.
        g_lsActs.clear();
        if (strAct == "Save")
            QVERIFY(pWindow->saveActiveDocument());
        else if (strAct == "Save As")
            QVERIFY(pWindow->saveActiveDocumentAs());
        else if (strAct == "Close")
            QVERIFY(pWindow->closeActiveDocument());
        else if (strAct == "Quit")
            QVERIFY(pWindow->closeAllDocuments());
        else
            pEditors->activateEditor(pOne);
        QCOMPARE(g_lsActs, lsActs);
        // A list of one entry also proves that the finisher was called a single time.
        QCOMPARE(lsHow, QList<int>{eHow});
    }

    void saveAsksWhereOnlyWhenTheAuthorGaveNoPlace_data()
    {
        QTest::addColumn<bool>("bNewProject");
        QTest::addColumn<int>("nSaves");
        QTest::addColumn<int>("nSaveAs");
        QTest::newRow("new project, named in New Project") << true << 1 << 0;
        QTest::newRow("temporary copy without a place") << false << 0 << 1;
    }
    void saveAsksWhereOnlyWhenTheAuthorGaveNoPlace()
    {
        QFETCH(bool, bNewProject);
        QFETCH(int, nSaves);
        QFETCH(int, nSaveAs);
        MainWindow *pWindow = m_pHost->mainWindow();
        if (bNewProject) {
            // The Banner folder is not created: the fake save writes nothing, so only the name is
            // carried through.
            g_strNewProjectFile = m_pDir->filePath("Banner/Banner.murel");
            pWindow->newDocument();
        } else {
            QVERIFY(pWindow->openDocument(m_pDir->filePath("one.murel")));
            // Marked after opening, which gives a temporary document for which the author never
            // named a file.
            DocumentManager::getInstance()->getDocuments().last()->setIsTempDocument(true);
        }
        auto *pDocument = static_cast<FakeDocument *>(DocumentManager::getInstance()->getDocuments().last());
        QVERIFY(pDocument);
        // True in both rows, so being temporary cannot by itself decide between save() and
        // saveAs(); whether the author named a place does.
        QVERIFY(pDocument->isTempDocument());
        QVERIFY(pWindow->saveActiveDocument());
        QCOMPARE(pDocument->m_nSaves, nSaves);
        QCOMPARE(pDocument->m_nSaveAs, nSaveAs);

        // Closing unsaved asks, and Yes takes the same road.
        pDocument->makeModified();
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::Yes; });
        QVERIFY(pDocument->close());
        // The same way is taken a second time, so the counts double: 2 and 0 for the new project,
        // 0 and 2 for the temporary copy. Reading them here relies on close() not deleting the
        // document before it returns.
        QCOMPARE(pDocument->m_nSaves, 2 * nSaves);
        QCOMPARE(pDocument->m_nSaveAs, 2 * nSaveAs);
        if (bNewProject)
            QCOMPARE(pDocument->getFileName(), g_strNewProjectFile);
    }

    void closingTheWindowCopesWithADocumentClosingAnother()
    {
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("one.murel")));
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("two.murel")));
        const QList<IDocument *> lsDocuments = DocumentManager::getInstance()->getDocuments();
        // Closing "one" now deletes "two" as well, while the window still has it to close. A loop
        // over a plain copy of the document list would go on to a dangling pointer.
        static_cast<FakeDocument *>(lsDocuments.at(0))->m_pPartner = lsDocuments.at(1);
        QVERIFY(m_pHost->mainWindow()->close());
        QVERIFY(DocumentManager::getInstance()->getDocuments().isEmpty());
        QVERIFY(EditorManager::getInstance()->getEditors().isEmpty());
    }

    void backupRunsOnTheTimerForModifiedDocuments()
    {
        DocumentManager *pDocuments = DocumentManager::getInstance();
        // Both settings are made before the documents are opened, so the timers started for them
        // already use the short interval.
        pDocuments->setAutoBackupEnabled(true);
        pDocuments->setAutobackupTimeout(1);
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("one.murel")));
        QVERIFY(m_pHost->mainWindow()->openDocument(m_pDir->filePath("two.murel")));
        auto *pModified = static_cast<FakeDocument *>(pDocuments->getDocuments().at(0));
        auto *pClean = static_cast<FakeDocument *>(pDocuments->getDocuments().at(1));
        pModified->makeModified();
        QVERIFY(pDocuments->isWaitingBackup(pModified));
        QVERIFY(pDocuments->isWaitingBackup(pClean));
        // Each waiting document has its timer; once every one has come round,
        // the clean document's missing backup is a decision, not a timer
        // that has not fired yet.
        QList<QTimer *> lsTimers;
        for (QTimer *pTimer : pDocuments->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Matching the interval leaves out other timers the manager may own. One timer is left
            // for each of the two documents.
            if (pTimer->isActive() && pTimer->interval() == pDocuments->backupIntervalMsecs(pModified))
                lsTimers << pTimer;
        }
        QCOMPARE(lsTimers.size(), 2);
        std::vector<std::unique_ptr<QSignalSpy>> lsTicks;
        // The spies are in place before the event loop runs again, so the first tick of each timer
        // is counted.
        for (QTimer *pTimer : qAsConst(lsTimers))
            lsTicks.emplace_back(new QSignalSpy(pTimer, &QTimer::timeout));
        QVERIFY(waitUntil([&lsTicks] {
            return std::all_of(lsTicks.begin(), lsTicks.end(), [](const auto &pSpy) { return !pSpy->isEmpty(); });
        }));
        // At least one, not exactly one: this timer may fire again while the other is still
        // awaited.
        QVERIFY(pModified->m_nBackups >= 1);
        QCOMPARE(pClean->m_nBackups, 0);
        pDocuments->stopWaitingBackup(pModified);
        QVERIFY(!pDocuments->isWaitingBackup(pModified));
        pDocuments->saveSettings();
        // A second QSettings on the same file in the same process sees values that have not
        // reached the disk yet, so no sync is needed first.
        QSettings settings(m_pDir->filePath("host.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("Host/AutoBackupTimeout").toInt(), 1);
    }

    void breakpointListsAreStored()
    {
        DocumentManager *pDocuments = DocumentManager::getInstance();
        DocumentManager::BreakpointList lsH, lsV;
        // With true the lists come back filled whatever is stored; lsV is kept to compare with at
        // the end.
        pDocuments->initBreakpoints(lsH, lsV, true);
        QVERIFY(!lsH.isEmpty());
        pDocuments->setHBreakpoints({{600, true}, {900, false}});
        pDocuments->setVBreakpoints({});
        pDocuments->saveSettings();
        // Throws away the lists held in memory, so what the next instance returns can only come
        // from the settings.
        DocumentManager::destroyInstance();
        pDocuments = DocumentManager::getInstance();
        QCOMPARE(pDocuments->getHBreakpoints(), DocumentManager::BreakpointList({{600, true}, {900, false}}));
        QVERIFY(pDocuments->getVBreakpoints().isEmpty());
        DocumentManager::BreakpointList lsStoredH, lsStoredV;
        pDocuments->initBreakpoints(lsStoredH, lsStoredV, false);
        QCOMPARE(lsStoredH, pDocuments->getHBreakpoints());
        // The stored vertical list is empty, and initBreakpoints() then gives the same list as the
        // first call did, while getVBreakpoints() stays empty. The horizontal list has entries and
        // comes back as stored.
        QCOMPARE(lsStoredV, lsV);
    }

    void mainWindowServicesAndWelcomeWidget()
    {
        MainWindow *pWindow = m_pHost->mainWindow();
        QCOMPARE(ICore::getMainWindow(), pWindow);
        QVERIFY(QDir(ICore::resourcePath()).exists("resources"));
        QVERIFY(pWindow->getServer()->isListening());
        QVERIFY(pWindow->getChannel());
        const QFileInfo tempInfo(pWindow->getDefaultTempPath());
        QVERIFY(tempInfo.isDir());
        // Masks out the read and write bits of group and others and expects none of them set:
        // temporary copies of an author's work are not for other users of the machine.
        QCOMPARE(tempInfo.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                 QFile::Permissions());
        QVERIFY(pWindow->getFileToolbar());

        QAction *pClose = ActionManager::getAction("File.Close")->getAction();
        QAction *pSave = ActionManager::getAction("File.Save")->getAction();
        QVERIFY(!pClose->isEnabled());
        QVERIFY(!pSave->isEnabled());
        auto *pWelcome = new QWidget(pWindow->getMdiArea());
        pWindow->setWelcomeWidget(pWelcome);
        // A widget is visible only when its ancestors are shown too, so the window has to be shown
        // before the welcome widget is checked.
        pWindow->show();
        QVERIFY(pWelcome->isVisible());

        // A sub-window stands for an editor's window, as the plugin makes one.
        QVERIFY(pWindow->openDocument(m_pDir->filePath("one.murel")));
        auto *pSub = pWindow->getMdiArea()->addSubWindow(new QWidget);
        pSub->show();
        MU_TRY_VERIFY(!pWelcome->isVisible());
        QVERIFY(pClose->isEnabled());
        QVERIFY(pSave->isEnabled());

        // File.Close on a clean document closes it without a question.
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::Cancel; });
        pClose->trigger();
        MU_TRY_VERIFY(DocumentManager::getInstance()->getDocuments().isEmpty());
        QVERIFY(!pClose->isEnabled());
        // The sub-window was added by the test and belongs to no document, so closing the document
        // left it there. The welcome widget returns once it is gone.
        delete pSub;
        MU_TRY_VERIFY(pWelcome->isVisible());
    }

    void recentFilesSkipMissingFiles()
    {
        MainWindow *pWindow = m_pHost->mainWindow();
        pWindow->addRecentFile(m_pDir->filePath("one.murel"));
        pWindow->addRecentFile(m_pDir->filePath("two.murel"));
        pWindow->addRecentFile(m_pDir->filePath("one.murel"));
        // Adding "one" again moves it to the front instead of listing it twice: one; two, one;
        // one, two.
        QCOMPARE(pWindow->getRecentFiles(),
                 QStringList({m_pDir->filePath("one.murel"), m_pDir->filePath("two.murel")}));
        QVERIFY(QFile::remove(m_pDir->filePath("two.murel")));
        // The actions are refreshed by this call, which hides the entry of the removed file. The
        // ampersand in the text makes the digit its mnemonic.
        pWindow->updateRecentFileActions();
        QAction *pFirst = ActionManager::getAction("File.Recent_Projects.1")->getAction();
        QAction *pSecond = ActionManager::getAction("File.Recent_Projects.2")->getAction();
        QCOMPARE(pFirst->text(), QString("&1 one.murel"));
        QVERIFY(pFirst->isVisible());
        QVERIFY(!pSecond->isVisible());
        pFirst->trigger();
        QCOMPARE(DocumentManager::getInstance()->getDocuments().size(), 1);
    }

    // The list is written a while after it changes; a window that goes
    // first writes it, and clearing the list drops what was not written.
    void recentFilesReachTheSettingsByTheTimeTheWindowGoes_data()
    {
        QTest::addColumn<bool>("bClear");
        QTest::newRow("kept") << false;
        QTest::newRow("cleared") << true;
    }
    void recentFilesReachTheSettingsByTheTimeTheWindowGoes()
    {
        QFETCH(bool, bClear);
        MainWindow *pWindow = m_pHost->mainWindow();
        QVERIFY(pWindow->openDocument(m_pDir->filePath("one.murel")));
        pWindow->addRecentFile(m_pDir->filePath("two.murel"));
        // Newest first: "one" entered the list by being opened, "two" was added after it.
        const QStringList lsExpected =
            bClear ? QStringList() : QStringList({m_pDir->filePath("two.murel"), m_pDir->filePath("one.murel")});
        if (bClear)
            ActionManager::getAction("File.Recent_Projects.Clear")->getAction()->trigger();
        QCOMPARE(pWindow->getRecentFiles(), lsExpected);
        // No event loop has run since the list changed, so the delayed write has not come; the
        // window has to write the list as it is destroyed.
        m_pHost.reset();
        // The settings outlive the host, as it is cleanup() that takes them away, so they can
        // still be flushed here.
        ExtensionSystem::PluginManager::settings()->sync();
        QSettings settings(m_pDir->filePath("host.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("Host/RecentFiles").toStringList(), lsExpected);
    }

private:
    // Declared before the host, so it is destroyed after it: the folder must still be there while
    // the host goes.
    QScopedPointer<QTemporaryDir> m_pDir;
    QScopedPointer<MUHost> m_pHost;
};

MUREL_TEST(TestDocuments)
#include "tst_documents.moc"
