/*
 * Keeps one open project, which is both the host's document and the root symbol of its own
 * content. Commands go through submitCommand to the host's undo stack, file work goes to
 * MUDocumentFiles, and the document's own settings are read and written here as JSON. Waiting for
 * canvas pages can run code that closes or deletes the document, so m_nTaskWaits and
 * m_bCloseDeferred put a close off until the wait ends. The file history, kept relative to the
 * project folder, tells onCleanup which files to unlock and remove. A custom preloader is a second
 * document inside the resource folder.
 */
#include "model/document/mudocument.h"
#include "model/document/mucontentcopier.h"
#include "model/document/mudocumentwebfonts.h"

#include "core/documentmanager.h"
#include "model/document/editsymbolevent.h"
#include "model/util/iutils.h"
#include "model/io/mudocumentfiles.h"
#include "model/io/musafewrite.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mupreloader.h"
#include "model/elements/mubackground.h"
#include "model/io/mufilelocker.h"
#include "model/io/mufoldertree.h"
#include "model/io/muprivatefolder.h"
#include "model/io/muprojectfile.h"
#include "model/document/mufunctionmanager.h"
#include "model/io/mujson.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mulocationmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/animation/mutimeline.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/resources/userfontsmanager.h"
#include "model/services/muhistoryservice.h"
#include "model/services/mulongtask.h"
#include "model/services/mupromptservice.h"

#include "model/animation/mutimelinemanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtWidgets/QUndoStack>

#include <utility>

#include <cerrno>

namespace {
// Written into each project as "appName" and compared by loadData, so projects saved under another
// value are refused.
const QString s_strAppName = QStringLiteral("Murel");

// The handlers are shared by all documents and start out empty, so callers test them before the
// call. The setters at the end of the file assign through the returned reference.
MUDocument::OpenCopyHandler &openCopyHandler()
{
    static MUDocument::OpenCopyHandler s_handler;
    return s_handler;
}

MUDocument::PageAnswerWait &pageAnswerWait()
{
    static MUDocument::PageAnswerWait s_wait;
    return s_wait;
}

MUDocument::ResourcesMovedHandler &resourcesMovedHandler()
{
    static MUDocument::ResourcesMovedHandler s_handler;
    return s_handler;
}

void notify(MUDocument *pDocument, MUHistoryService::Notice eNotice, MUTimeline *pTimeline)
{
    // Without an installed history service the notice is dropped.
    if (MUHistoryService *pHistory = MUHistoryService::installed())
        pHistory->notify(pDocument, eNotice, pTimeline);
}

} // namespace

MUDocument::MUDocument()
    : IDocument(nullptr), MUSymbol()
{
    m_pResourceManager = new MUResourceManager(this);
    m_pFunctionManager = new MUFunctionManager();

    // The host keeps the stack and reports its clean state and index changes.
    getUndoStack()->setClean();
    m_pCurrentCommand = nullptr;

    // The cleanup runs when the host announces the closing, while the managers it needs still
    // exist.
    connect(this, &IDocument::aboutToClose, this, &MUDocument::onCleanup);

    m_pDefaultLoadingIndicator = new MULoadIndicatorProps();
    m_pFileLocker = new MUFileLocker(this);
    // Starting values for a new project. loadData replaces them with those of the file, or sets
    // the same folder names again for formats below 2.
    m_strResFolderHtml5Output = QStringLiteral("resources");
    m_strPreloaderResFolderHtml5Output = QStringLiteral("preloader_resources");
    m_strContainerId = IUtils::genContainerId();
}

MUDocument::~MUDocument()
{
    // Only this document's application fonts go with it.
    MUApplicationFonts::removeFonts(m_pResourceManager);
    // Also covers a document that is deleted without being closed, such as a copy that open()
    // could not read. The fonts go before the resource manager is deleted, since its pointer tells
    // which fonts are meant.
    MUApplicationFonts::removeFonts(this);
    delete m_pResourceManager;
    m_pResourceManager = nullptr;
    delete m_pFunctionManager;
    m_pFunctionManager = nullptr;
    delete m_pDefaultLoadingIndicator;
    m_pDefaultLoadingIndicator = nullptr;
    // The preloader is a document of its own and is not deleted here; cutting the connections is
    // enough.
    if (m_pPreloaderDoc) {
        disconnect(m_pPreloaderDoc, nullptr, this, nullptr);
        m_pPreloaderDoc = nullptr;
    }
}

// ---- Commands ----

void MUDocument::submitCommand(QUndoCommand *pCommand, bool bImmediate)
{
    MUHistoryService *pHistory = MUHistoryService::installed();
    // An immediate command goes to the stack without the history service being asked. Otherwise
    // the service may take the command over, and then nothing here changes. A null command is
    // ignored unless it is immediate; in that case it clears m_pCurrentCommand and pushes nothing.
    if (!bImmediate && (!pCommand || (pHistory && pHistory->takesOver(this, pCommand))))
        return;
    m_pCurrentCommand = pCommand;
    if (!pCommand)
        return;
    // The first change after a clean state wipes the old status text, such as the "Ready" of a new
    // project. This is tested before the push, which ends the clean state.
    if (getUndoStack()->isClean()) {
        m_strStatus.clear();
        emit statusChanged(m_strStatus);
    }
    // Captured last: the push runs the command at once, and that run takes
    // the selection as captured.
    if (pHistory)
        pHistory->preparePush(pCommand);
    // The stack owns the command from here on, and drops commands that were undone before it.
    getUndoStack()->push(pCommand);
    if (!bImmediate && pHistory)
        pHistory->pushed(pCommand);
}

void MUDocument::setStatus(const QString &strStatus)
{
    m_strStatus = strStatus;
    emit statusChanged(m_strStatus);
}

qint64 MUDocument::getDataSize() const
{
    // Resources marked deleted are still in the manager's map but do not count.
    qint64 nSize = 0;
    if (m_pResourceManager)
        for (MUResource *pResource : m_pResourceManager->getIdResourceMap())
            if (pResource && !pResource->isDeleted())
                nSize += pResource->getDataSize();
    return nSize;
}

// ---- Playback ----

MUTimeline *MUDocument::currentTimeline() const
{
    // A link of this chain may be missing, for example in a symbol without scenes; the result is
    // then null, and play() and pause() return false.
    MUSymbol *pSymbol = getCurrentSymbol();
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    MUTimelineManager *pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    return pTimelines ? pTimelines->getCurrentTimeline() : nullptr;
}

bool MUDocument::pause()
{
    MUTimeline *pTimeline = currentTimeline();
    // A timeline that is stopped or already paused gives false and sends no notice.
    if (!pTimeline || pTimeline->state() != QAbstractAnimation::Running)
        return false;
    pTimeline->pause();
    notify(this, MUHistoryService::Notice::Pause, pTimeline);
    return true;
}

bool MUDocument::play()
{
    MUTimeline *pTimeline = currentTimeline();
    if (!pTimeline || pTimeline->state() == QAbstractAnimation::Running)
        return false;
    // stopAllCurrentTasks can wait, and code run meanwhile may delete this document. The timeline
    // may be gone as well, so its pointer is just compared until it is known to be the current one
    // again.
    QPointer<MUDocument> guard(this);
    stopAllCurrentTasks();
    if (!guard)
        return false;
    // The wait may have changed the current scene or timeline.
    if (currentTimeline() != pTimeline)
        return false;
    pTimeline->start();
    notify(this, MUHistoryService::Notice::Play, pTimeline);
    return true;
}

void MUDocument::stopAllCurrentTasks()
{
    // Each view that asks its page tells its ticket (expectPageAnswer).
    const QList<quint64> lsOuter = std::exchange(m_lsStopTickets, {});
    notify(this, MUHistoryService::Notice::StopAllTasks, nullptr);
    // Takes the tickets of this call and puts the outer call's back, so that nested calls do not
    // mix. With 7 in the list on entry and 8 and 9 added by the views, lsTickets is {8, 9} and the
    // member holds {7} again.
    const QList<quint64> lsTickets = std::exchange(m_lsStopTickets, lsOuter);
    const PageAnswerWait &fnWait = pageAnswerWait();
    if (lsTickets.isEmpty() || !fnWait)
        return;

    // The wait may run code that closes or even deletes this document:
    // closing is put off until the wait is over, and nothing of the
    // document is touched afterwards when it is gone.
    QPointer<MUDocument> guard(this);
    // While the count is above zero, close() and closeFinished() note the wish in m_bCloseDeferred
    // and return false.
    ++m_nTaskWaits;
    fnWait(lsTickets, s_nStopTasksTimeoutMs);
    if (!guard)
        return;
    --m_nTaskWaits;
    // Only the outermost wait takes up a deferred close: a nested one brings the count from 2 to 1
    // and leaves the flag for the outer one. The request comes last because it may end the
    // document.
    if (m_nTaskWaits == 0 && m_bCloseDeferred) {
        m_bCloseDeferred = false;
        requestClosing(false);
    }
}

int MUDocument::s_nStopTasksTimeoutMs = MUDocument::kDefaultStopTasksTimeoutMs;

void MUDocument::setStopTasksTimeout(int nTimeoutMs)
{
    // Zero or a negative time restores the default.
    s_nStopTasksTimeoutMs = nTimeoutMs > 0 ? nTimeoutMs : kDefaultStopTasksTimeoutMs;
}

void MUDocument::expectPageAnswer(quint64 nTicket)
{
    // Ticket 0 stands for no question, so there is no answer to wait for.
    if (nTicket)
        m_lsStopTickets << nTicket;
}

void MUDocument::stopForAct()
{
    pause();
}

bool MUDocument::close()
{
    // False here means not yet: the wait in progress asks for the closing again when it ends.
    if (m_nTaskWaits > 0) {
        m_bCloseDeferred = true;
        return false;
    }
    // Finishing waits for the canvas pages; a close asked for meanwhile
    // waits for this one. The preloader closes with the project: both
    // finish in the one act.
    QPointer<MUDocument> guard(this);
    // Raised around the finishing so that a close() arriving meanwhile takes the branch above
    // instead of starting a second closing.
    ++m_nTaskWaits;
    const bool bFinished = IDocument::finishEditingOf({this, getPreloaderDoc()});
    if (!guard)
        return false;
    --m_nTaskWaits;
    // A close asked for during this wait is answered by this very call, so the note is dropped and
    // no further request follows.
    m_bCloseDeferred = false;
    return bFinished && closeFinished();
}

bool MUDocument::closeFinished()
{
    // close() arrives here with the count at zero; the test is for a call that comes while some
    // wait is still running.
    if (m_nTaskWaits > 0) {
        m_bCloseDeferred = true;
        return false;
    }
    // A project opened from its backup asks what to keep; a failed save
    // keeps the document open.
    if (!MUDocumentFiles::prepareClose(*this))
        return false;
    return askToSaveBeforeClosing();
}

bool MUDocument::open()
{
    // The author may leave while the project is read: it is then thrown away.
    const MULongTask::Step reading;
    // The ending is compared without regard to case, so "Site.MURELPACK" is a package too. The
    // proposed name drops just the last ending: "site.v2.murelpack" proposes "site.v2".
    const QFileInfo package(getFileName());
    const bool bPackage = package.suffix().compare(QLatin1String("murelpack"), Qt::CaseInsensitive) == 0;
    if (bPackage) {
        // A package becomes a project of its own in the folder the author
        // names; that project is what opens.
        // A project of that name already there stays until the package is
        // unpacked whole; folders made for the import go when it fails.
        MUProjectPlace place;
        const QString strProject =
            MUPromptService::projectFile(tr("Import Project"), package.completeBaseName(), QString(), &place);
        // An empty answer means that no project was named; the import is then not started, but
        // folders made for it are still taken away.
        if (strProject.isEmpty()
            || !MUDocumentFiles::importPackage(package.absoluteFilePath(), QFileInfo(strProject).absolutePath(),
                                               place)) {
            // After the unpacking's own folder, which may be taken away
            // off the main thread.
            MUPrivateFolder::removeEmptyAfterRemovals(place.m_lsMadeFolders);
            return false;
        }
        // From now on the document stands for the unpacked project, and later saves go there
        // instead of to the package.
        setFileName(strProject);
    }
    // Lets the file code open a further file as a document of its own. It fails when no handler is
    // there to show the copy. The copy is opened without such a callback, so it cannot bring up
    // copies in turn.
    auto openCopy = [](const QString &strCopy) {
        const OpenCopyHandler &fnShow = openCopyHandler();
        if (!fnShow)
            return false;
        auto *pCopy = new MUDocument();
        pCopy->setFileName(strCopy);
        if (!MUDocumentFiles::open(*pCopy)) {
            delete pCopy;
            return false;
        }
        pCopy->setIsTempDocument(true);
        return fnShow(pCopy);
    };
    return MUDocumentFiles::open(*this, openCopy);
}

bool MUDocument::save()
{
    return MUDocumentFiles::save(*this);
}

bool MUDocument::save(const QString &strFileName)
{
    // Canonical paths see through links and "..", so two spellings of one file compare equal. The
    // canonical path of a file that does not exist is empty; without the test for that, a new
    // target would seem to match any open document whose file is not there either.
    auto isOpenElsewhere = [this](const QString &strPath) {
        const QString strCanonical = QFileInfo(strPath).canonicalFilePath();
        const QList<IDocument *> lsDocuments = DocumentManager::getInstance()->getDocuments();
        for (IDocument *pDocument : lsDocuments) {
            if (pDocument != this && !strCanonical.isEmpty()
                && QFileInfo(pDocument->getFileName()).canonicalFilePath() == strCanonical)
                return true;
        }
        return false;
    };
    return MUDocumentFiles::saveTo(*this, strFileName, isOpenElsewhere);
}

bool MUDocument::saveBackup()
{
    return MUDocumentFiles::saveBackup(*this);
}

void MUDocument::cleanTempDir()
{
    MUDocumentFiles::cleanTempDir(*this);
}

bool MUDocument::saveToPackage(const QString &strFileName)
{
    return MUDocumentFiles::saveToPackage(*this, strFileName);
}

bool MUDocument::extractPackage(const QString &strFileName, const QString &strLocation)
{
    return MUDocumentFiles::extractPackage(strFileName, strLocation);
}

bool MUDocument::saveAs()
{
    // One act from the question to the last message: what would end the
    // document meanwhile waits for its end.
    const MULongTask::Act act;
    // A new project's Save As starts where New Project put it: the folder
    // that holds the project's own folder.
    // Read from the path alone: the project's folder may not be made yet.
    QString strProposed;
    // For a new project "/work/Demo/Demo.murel" the location is "/work/Demo", and the folder
    // proposed is "/work".
    if (isTempDocument() && isPlaceChosen())
        strProposed = QFileInfo(getLocation()).absolutePath();
    MUProjectPlace place;
    place.m_bReplaceAtOnce = true;
    const QString strFile = MUPromptService::projectFile(tr("Save As"), getName(), strProposed, &place);
    // A Save As that did not complete (cancelled, aborted, failed) leaves
    // none of the folders the dialog made for it, once its copies are taken
    // away; a folder that was there before stays, empty or not.
    if (strFile.isEmpty()) {
        MUPrivateFolder::removeEmptyAfterRemovals(place.m_lsMadeFolders);
        return false;
    }
    // Taken before the save, because the path follows the document's file name and would give the
    // new folder afterwards.
    const QString strOldResources = getResourceFolderPath();
    if (!save(strFile)) {
        MUPrivateFolder::removeEmptyAfterRemovals(place.m_lsMadeFolders);
        return false;
    }
    if (const ResourcesMovedHandler &fnMoved = resourcesMovedHandler())
        fnMoved(strOldResources, getResourceFolderPath());
    // After a complete save, what is held in memory is cut down to the value that saveData writes
    // under "locations".
    m_folders.keepOnlyWritten(locationsToWrite());
    return true;
}

QJsonValue MUDocument::locationsToWrite() const
{
    const MULocationManager *pLocations = MULocationManager::getInstance();
    // The result may be undefined when there is nothing to write; saveData then leaves the key
    // out.
    return m_folders.toWrite([pLocations](int nId) { return pLocations->getDefaultLocation(nId); });
}

// Turns this document into a new project of nScenes scenes. The file name must be set before,
// since the resource folder takes its name and place from it.
bool MUDocument::openTempDocument(int nWidth, int nHeight, int nScenes, bool bResponsive)
{
    const QString strFile = getFileName();
    if (strFile.isEmpty()) {
        qWarning("A new project needs a file path");
        return false;
    }
    setFileName(strFile);
    MUFileFailure failure;
    if (!MUSafeWrite::makeFolder(getWriteBase(), getResourceFolderPath(), &failure)) {
        qWarning().noquote() << "Cannot create the resource folder of" << strFile << failure.text();
        return false;
    }
    MUBreakpointManager *pBreakpoints = getBreakpointManager();
    if (bResponsive && pBreakpoints) {
        DocumentManager *pManager = DocumentManager::getInstance();
        // The breakpoints must exist before one can be looked up by size, and the layout must be
        // current before the width and height are set below.
        pBreakpoints->init(pManager->getHBreakpoints(), pManager->getVBreakpoints());
        setCurrentLayoutId(pBreakpoints->getBreakpointBySize(nWidth, nHeight));
    } else if (!bResponsive) {
        // A project of fixed size starts without viewport values, so both viewport tags come out
        // empty.
        m_nViewportWidth = NotSet;
        m_nViewportHeight = NotSet;
    }
    setWidth(nWidth);
    setHeight(nHeight);
    // The size asked for is the author's, whichever layout it falls in.
    setBaseSize(nWidth, nHeight);

    // Read after init(), so that each scene is prepared for the breakpoints just set up.
    const QVector<QPair<int, int>> lsLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(false) : QVector<QPair<int, int>>();
    for (int i = 0; i < nScenes; ++i) {
        auto *pScene = new MUScene();
        pScene->initDefault();
        if (bResponsive) {
            pScene->setUnitW(MU::UnitPercent);
            pScene->setUnitH(MU::UnitPercent);
            pScene->setSizeW(1.0);
            pScene->setSizeH(1.0);
        } else {
            pScene->setComputedW(nWidth);
            pScene->setComputedH(nHeight);
        }
        pScene->prepareLayoutProperty(lsLayouts, false, LayoutKey(0, 0));
        if (i == 0)
            pScene->setSelected(true);
        // A negative result means that the scene was not taken; it still belongs to this function
        // and is freed.
        if (getSceneManager()->addScene(pScene, -1) < 0) {
            delete pScene;
            return false;
        }
    }
    m_bInitResponsive = bResponsive;
    setStatus(tr("Ready"));
    return true;
}

void MUDocument::setPreloaderDoc(MUDocument *pPreloader)
{
    // Setting the same preloader again must not connect its signals a second time, or one save of
    // it would save the project twice.
    if (m_pPreloaderDoc == pPreloader)
        return;
    if (m_pPreloaderDoc)
        disconnect(m_pPreloaderDoc, nullptr, this, nullptr);
    m_pPreloaderDoc = pPreloader;
    // A document set as its own preloader is stored but not connected. Otherwise its changesSaved
    // would call save() on the same document, which could set off the signal again.
    if (!pPreloader || pPreloader == this)
        return;
    // The preloader gets the project's folder name, because getPreloaderResFolderHTML5Output reads
    // it from the last document of the chain.
    pPreloader->setPreloaderResFolderHTML5Output(m_strPreloaderResFolderHtml5Output);
    connect(pPreloader, &IDocument::aboutToClose, this, &MUDocument::onPreloaderClose);
    connect(pPreloader, &MUDocument::changesSaved, this, &MUDocument::onPreloaderSavedChanges);
}

void MUDocument::onPreloaderSavedChanges()
{
    // The main project records that a custom preloader exists.
    m_bHasCustomLoader = true;
    // Saving writes the flag into the project file. Without it, initPreloaderDocument would not
    // open the stored preloader next time but set it aside.
    save();
}

void MUDocument::onPreloaderClose()
{
    // Only the link is dropped here; the closing preloader is not deleted.
    if (m_pPreloaderDoc)
        disconnect(m_pPreloaderDoc, nullptr, this, nullptr);
    m_pPreloaderDoc = nullptr;
}

namespace {

// Moves a stored preloader out of the way of a new one: the new preloader's
// first save would otherwise write over it. Returns the name it was given,
// empty when it could not be moved (*pFailure says where and why).
QString setPreloaderAside(const QString &strFile, MUFileFailure *pFailure)
{
    QString strAside = strFile + QStringLiteral(".unreadable");
    // Tries ".unreadable", then ".unreadable-2" up to ".unreadable-999". The loop can also end on
    // a name that is taken, hence the second test below.
    for (int n = 2; QFileInfo::exists(strAside) && n < 1000; ++n)
        strAside = strFile + QStringLiteral(".unreadable-%1").arg(n);
    if (QFileInfo::exists(strAside)) {
        *pFailure = MUFileFailure::ofErrno(strAside, EEXIST);
        return QString();
    }
    QFile file(strFile);
    // QFile::rename does not overwrite: if the name gets taken after the test, the call fails and
    // both files stay.
    if (!file.rename(strAside)) {
        *pFailure = {QString(), strAside, file.errorString()};
        return QString();
    }
    return strAside;
}

} // namespace

// Makes sure that a preloader is linked: the one already open, the stored one, or a new one. When
// the result is false, pUntold, if given, receives a failure the user has not been told about; the
// cases of a linked folder or a stored file that cannot be moved show their own message and leave
// it alone.
bool MUDocument::initPreloaderDocument(MUFileFailure *pUntold)
{
    if (m_pPreloaderDoc)
        return true;
    const QString strPreloaderFolder = getResourceFolderPath() + QStringLiteral("/preloader");
    // For the project "demo.murel" this is "demo_res/preloader/preloader.murel".
    const QString strPreloaderFile = strPreloaderFolder + QStringLiteral("/preloader.murel");
    // A project from an archive or a checkout may carry a link here, to the
    // home folder or to "/": the preloader is read and written only inside
    // the project's own folders.
    for (const QString &strFolder : {getResourceFolderPath(), strPreloaderFolder}) {
        // Both folders are tested before anything is read or written, as a link at either level
        // would lead elsewhere.
        if (QFileInfo(strFolder).isSymLink()) {
            MUPromptService::information(QStringLiteral("Murel"),
                                         tr("The folder \"%1\" is a symbolic link; the preloader is kept only "
                                            "inside the project folder.")
                                             .arg(QDir::toNativeSeparators(strFolder)));
            return false;
        }
    }
    // Why a preloader there is not opened, for the box that says so.
    MUFileFailure notOpened{QString(), strPreloaderFile, QString()};
    if (m_bHasCustomLoader && QFileInfo(strPreloaderFile).isFile()) {
        // Read first: a file that is no project is told once, below, with
        // where its text stops being one.
        if (MUProjectFile::readProject(strPreloaderFile, nullptr, &notOpened) == MUProjectFile::ReadOk) {
            auto *pPreloader = new MUPreloader();
            // The preloader takes over the project's write base, and does so before it is opened.
            pPreloader->setWriteBase(getWriteBase());
            pPreloader->setFileName(strPreloaderFile);
            if (pPreloader->open()) {
                setPreloaderDoc(pPreloader);
                return true;
            }
            delete pPreloader;
            notOpened.m_strReason = tr("The file is no preloader the editor can open.");
        }
    } else if (QFileInfo(strPreloaderFile).isDir()) {
        // A folder in the file's place is treated like an unreadable file: it is reported and
        // moved aside below.
        notOpened = MUFileFailure::ofErrno(strPreloaderFile, EISDIR);
    } else {
        // This is also the branch for a project without any preloader file. The reason is then not
        // shown, since the test below finds nothing to move.
        notOpened.m_strReason = tr("The project does not use a preloader of its own.");
    }
    if (QFileInfo::exists(strPreloaderFile)) {
        // A stored preloader that was not opened is the author's work; a new
        // one goes beside it, never over it.
        MUFileFailure asideFailure;
        const QString strAside = setPreloaderAside(strPreloaderFile, &asideFailure);
        // The stored file could not be moved, so no new preloader is made and both reasons are
        // shown together.
        if (strAside.isEmpty()) {
            MUFileFailure{tr("The custom preloader cannot be opened."), strPreloaderFile,
                          notOpened.m_strReason + QStringLiteral("\n\n") + asideFailure.details()}
                .report();
            return false;
        }
        MUFileFailure{tr("The custom preloader cannot be opened. It was kept as \"%1\" and a new "
                         "preloader is created.")
                          .arg(QFileInfo(strAside).fileName()),
                      strAside, notOpened.m_strReason}
            .report();
    }
    // The new preloader counts as the project's own only once it is saved; onPreloaderSavedChanges
    // then sets the flag.
    m_bHasCustomLoader = false;

    MUFileFailure failure;
    if (!MUSafeWrite::makeFolder(getWriteBase(), strPreloaderFolder, &failure)) {
        qWarning().noquote() << failure.text();
        if (pUntold)
            *pUntold = failure;
        return false;
    }
    auto *pPreloader = new MUPreloader();
    pPreloader->setWriteBase(getWriteBase());
    pPreloader->setFileName(strPreloaderFile);
    // The new preloader gets the project's base size, one scene and no responsive layouts.
    if (!pPreloader->openTempDocument(getBaseWidth(), getBaseHeight(), 1, false)) {
        delete pPreloader;
        if (pUntold)
            *pUntold = {QString(), strPreloaderFile, tr("A new preloader could not be made there.")};
        return false;
    }
    if (MUSceneManager *pScenes = pPreloader->getSceneManager()) {
        if (MUScene *pScene = pScenes->getCurrentScene())
            if (MUBackground *pBackground = pScene->getBackground())
                pBackground->setFillStyle(MUBackground::FillNone);
    }
    // Linked last, so a preloader that could not be set up is not connected to the project.
    setPreloaderDoc(pPreloader);
    return true;
}

QString MUDocument::getHTML5EntryFileName() const
{
    return MUDocumentFiles::html5EntryFileName(*this);
}

QString MUDocument::getHTML5DataFileName() const
{
    return MUDocumentFiles::html5DataFileName(*this);
}

QString MUDocument::getHTML5CSSFileName() const
{
    return MUDocumentFiles::html5CssFileName(*this);
}

void MUDocument::regApplicationFont()
{
    if (!m_pResourceManager)
        return;
    m_pResourceManager->regApplicationFonts([this](const QString &strStatus) { setStatus(strStatus); });
}

// ---- Editing symbols ----

MUSymbol *MUDocument::getCurrentSymbol() const
{
    // With no symbol being edited the document itself is the current symbol. The cast is needed
    // because the method is const but hands out a symbol that can be changed.
    if (m_lsEditingSymbolStack.isEmpty())
        return const_cast<MUDocument *>(this);
    return m_lsEditingSymbolStack.last();
}

void MUDocument::setCurrentSymbol(MUSymbol *pSymbol)
{
    if (!pSymbol)
        return;
    // The document is not put on the stack; going back to it empties the stack.
    if (pSymbol == static_cast<MUSymbol *>(this)) {
        m_lsEditingSymbolStack.clear();
        return;
    }
    // Going to a symbol that is already open leaves the ones above it. With A, B, C on the stack,
    // choosing A leaves A alone, while choosing D gives A, B, C, D. The loop ends because
    // contains() has found the symbol.
    if (m_lsEditingSymbolStack.contains(pSymbol)) {
        while (m_lsEditingSymbolStack.last() != pSymbol)
            m_lsEditingSymbolStack.removeLast();
    } else {
        m_lsEditingSymbolStack.append(pSymbol);
    }
}

void MUDocument::startEditingSymbol(MUSymbol *pSymbol)
{
    if (!pSymbol)
        return;
    // The stack is not touched here; setCurrentSymbol does that. Without a history service the
    // call has no effect.
    if (MUHistoryService *pHistory = MUHistoryService::installed())
        pHistory->editSymbol(this, pSymbol);
}

void MUDocument::endEditingSymbol()
{
    // One level up: with A and B on the stack the target is A; with one symbol or none it is the
    // document itself.
    MUSymbol *pTarget = m_lsEditingSymbolStack.size() >= 2
        ? m_lsEditingSymbolStack.at(m_lsEditingSymbolStack.size() - 2)
        : static_cast<MUSymbol *>(this);
    startEditingSymbol(pTarget);
}

bool MUDocument::event(QEvent *pEvent)
{
    if (pEvent && pEvent->type() == EditSymbolEvent::getEventType()) {
        // The event carries a resource id, not a pointer, so a resource that is gone by now is
        // simply not found. The event counts as handled either way.
        const int nId = static_cast<EditSymbolEvent *>(pEvent)->getResourceId();
        MUResource *pResource = m_pResourceManager ? m_pResourceManager->findResourceById(nId) : nullptr;
        MUSymbol *pSymbol = pResource ? m_pResourceManager->getSymbolForResource(pResource) : nullptr;
        if (pSymbol)
            startEditingSymbol(pSymbol);
        return true;
    }
    return IDocument::event(pEvent);
}

// ---- Settings of the exported page ----

void MUDocument::setAlignment(int nAlignment)
{
    MUSymbol::setAlignment(nAlignment);
    if (m_pPreloaderDoc)
        m_pPreloaderDoc->setAlignment(nAlignment);
}

QString MUDocument::getContainerID()
{
    // The id can be empty after loading. It is made on first use and then kept, so later calls and
    // the next save give the same one.
    if (m_strContainerId.isEmpty())
        m_strContainerId = IUtils::genContainerId();
    return m_strContainerId;
}

QString MUDocument::getPreloaderResFolderHTML5Output() const
{
    const MUDocument *pDocument = this;
    // A preloader chain that loops back is cut where it repeats.
    QList<const MUDocument *> lsSeen;
    // The value comes from the last document of the chain. If A's preloader is B and B's is A, the
    // walk starts at A, notes A, moves to B and stops there because A was seen. A document that is
    // its own preloader is visited once more and then ends the walk.
    while (pDocument->m_pPreloaderDoc && !lsSeen.contains(pDocument->m_pPreloaderDoc)) {
        lsSeen.append(pDocument);
        pDocument = pDocument->m_pPreloaderDoc;
    }
    return pDocument->m_strPreloaderResFolderHtml5Output;
}

void MUDocument::setPreloaderResFolderHTML5Output(const QString &strFolder)
{
    // The name is stored along the whole chain: the getter reads the last document, and this one
    // needs its own value once the preloader is closed. The test for this document prevents an
    // endless call.
    if (m_pPreloaderDoc && m_pPreloaderDoc != this)
        m_pPreloaderDoc->setPreloaderResFolderHTML5Output(strFolder);
    m_strPreloaderResFolderHtml5Output = strFolder;
}

namespace {
QString viewportValueText(int nValue)
{
    // Two constants stand for the device's own size and NotSet for no value; any other number is
    // written as it is.
    switch (nValue) {
    case MUDocument::DeviceHeight: return QStringLiteral("device-height");
    case MUDocument::DeviceWidth: return QStringLiteral("device-width");
    case MUDocument::NotSet: return QString();
    default: return QString::number(nValue);
    }
}
} // namespace

QString MUDocument::getViewportWidthTag() const
{
    const QString strValue = viewportValueText(m_nViewportWidth);
    // The comma and space are part of the text, so that the next viewport setting can follow
    // directly: 640 gives "width=640, ".
    return strValue.isEmpty() ? QString() : QStringLiteral("width=%1, ").arg(strValue);
}

QString MUDocument::getViewportHeightTag() const
{
    const QString strValue = viewportValueText(m_nViewportHeight);
    return strValue.isEmpty() ? QString() : QStringLiteral("height=%1, ").arg(strValue);
}

QString MUDocument::getPath4Export(const QString &strPath)
{
    // One check for every folder name that ends up in an exported page.
    return MUResourceManager::getPath4Export(strPath);
}

// ---- Files ----

QString MUDocument::relativeToProject(const QString &strPath, bool bRelative) const
{
    // Both ways lead to the same entry. In the project "/work/demo.murel", the relative name
    // "logo.png" and the absolute path "/work/demo_res/logo.png" both become "demo_res/logo.png",
    // so a file added one way can be removed the other way.
    if (bRelative) {
        // A plain file name is a file of the resource folder; a path is
        // already relative to the project folder.
        const QString strName = QDir::fromNativeSeparators(strPath);
        return strName.contains(QLatin1Char('/')) || strName.isEmpty()
            ? strName
            : getResourceFolderName() + QLatin1Char('/') + strName;
    }
    return QDir(getLocation()).relativeFilePath(strPath);
}

bool MUDocument::addFileHistory(const QString &strPath, bool bRelative)
{
    const QString strEntry = relativeToProject(strPath, bRelative);
    // The list keeps the order and the set answers lookups. They hold the same entries, so each
    // change must go to both.
    if (strEntry.isEmpty() || m_setFileHistory.contains(strEntry))
        return false;
    m_lsFileHistory.append(strEntry);
    m_setFileHistory.insert(strEntry);
    return true;
}

bool MUDocument::removeFileHistory(const QString &strPath, bool bRelative)
{
    const QString strEntry = relativeToProject(strPath, bRelative);
    if (!m_setFileHistory.remove(strEntry))
        return false;
    m_lsFileHistory.removeAll(strEntry);
    return true;
}

void MUDocument::replaceFileHistory(const QStringList &lsOld, const QStringList &lsNew)
{
    // The removed entries are collected first and the list is then rebuilt in one pass. New paths
    // go to the end, so a path in both lists moves there: with a and b recorded, replacing a by a
    // gives b, a.
    QSet<QString> setRemoved;
    for (const QString &strPath : lsOld) {
        const QString strEntry = relativeToProject(strPath, false);
        if (m_setFileHistory.remove(strEntry))
            setRemoved.insert(strEntry);
    }
    if (!setRemoved.isEmpty()) {
        QStringList lsKept;
        for (const QString &strEntry : qAsConst(m_lsFileHistory)) {
            if (!setRemoved.contains(strEntry))
                lsKept.append(strEntry);
        }
        m_lsFileHistory = lsKept;
    }
    for (const QString &strPath : lsNew)
        addFileHistory(strPath, false);
}

QString MUDocument::getResourceFolderName() const
{
    // Only the last ending is dropped: "site.v2.murel" has the folder "site.v2_res".
    return QFileInfo(getFileName()).completeBaseName() + QStringLiteral("_res");
}

QString MUDocument::getResourceFolderPath() const
{
    return QDir(getLocation()).absoluteFilePath(getResourceFolderName());
}

QString MUDocument::getLocation() const
{
    return QFileInfo(getFileName()).absolutePath();
}

QString MUDocument::getName() const
{
    return QFileInfo(getFileName()).completeBaseName();
}

void MUDocument::onCleanup()
{
    // Only the fonts this document registered; other documents keep theirs.
    MUApplicationFonts::removeFonts(m_pResourceManager);
    MUApplicationFonts::removeFonts(this);

    // Without a project file there is no project folder to tidy.
    const QString strFolder = getFileName().isEmpty() ? QString() : getLocation();
    // A missing undo stack counts as clean. The state decides which file names the manager gives
    // as belonging to the project, so it is read before the stack is marked clean at the end.
    const bool bClean = !getUndoStack() || getUndoStack()->isClean();
    QSet<QString> setResourceFiles;
    if (m_pResourceManager)
        for (const QString &strPath : m_pResourceManager->getAbsTempFilenames(bClean, false))
            setResourceFiles.insert(QDir::cleanPath(strPath));
    for (const QString &strEntry : qAsConst(m_lsFileHistory)) {
        // Cleaned in the same way as the paths in setResourceFiles, since the two are compared as
        // text.
        const QString strPath = QDir::cleanPath(QDir(strFolder).absoluteFilePath(strEntry));
        // An entry read from a project never leads outside its folder.
        if (strFolder.isEmpty() || !IUtils::isPathInside(strFolder, strPath))
            continue;
        // The lock goes before the file is removed, and is released for files that stay as well.
        m_pFileLocker->unlock(strPath);
        const bool bIsFile = QFileInfo(strPath).isFile();
        // A temporary project skips this branch and loses all its recorded files. In a saved
        // project the resource files stay, while other recorded files, left over from the session,
        // are removed below.
        if (!isTempDocument() && setResourceFiles.contains(strPath)) {
            // A resource file stays, unless it is the current-name copy of
            // a file of an older project.
            if (m_nFileFormat < 2 && bIsFile && m_pResourceManager->isTempResource(strPath))
                MUFolderTree::removeFile(getWriteBase(), strPath);
        } else if (bIsFile) {
            MUFolderTree::removeFile(getWriteBase(), strPath);
        }
    }
    if (m_pResourceManager)
        m_pResourceManager->cleanOldResources();
    if (!getFileName().isEmpty()) {
        m_pFileLocker->unlock(getFileName());
        // A project that was not saved by the author leaves no project file behind either.
        if (isTempDocument() && QFileInfo(getFileName()).isFile())
            MUFolderTree::removeFile(getWriteBase(), getFileName());
    }
    if (getUndoStack())
        getUndoStack()->setClean();
}

// ---- Project JSON ----

bool MUDocument::saveData(QJsonObject &joRoot)
{
    QJsonObject joDocument;
    // The symbol part and the document's settings share one object, so a key used by the symbol
    // must not be used again below.
    if (!MUSymbol::saveData(joDocument))
        return false;
    joDocument.insert(QStringLiteral("defaultLoadingIndicatorProps"),
                      MUJson::serialized<QJsonObject>(m_pDefaultLoadingIndicator));
    joDocument.insert(QStringLiteral("autoplay"), m_bAutoplay);
    joDocument.insert(QStringLiteral("autoKeyframeMode"), m_bAutoKeyframeMode);
    // loadData opens versions 1 to 3 without a question. Raising the number to 4 or more needs a
    // change there too, or new projects would be reported as incompatible.
    joDocument.insert(QStringLiteral("docVersion"), 3);
    joDocument.insert(QStringLiteral("hasCustomLoader"), m_bHasCustomLoader);
    joDocument.insert(QStringLiteral("loaderType"), int(m_nLoaderType));
    // The key is read back in this same spelling; changing it would lose the setting of stored
    // projects.
    joDocument.insert(QStringLiteral("embedSytemFont"), m_bEmbedSystemFonts);
    joDocument.insert(QStringLiteral("resFolderHtml5Output"), m_strResFolderHtml5Output);
    joDocument.insert(QStringLiteral("preResFolderHtml5Output"), m_strPreloaderResFolderHtml5Output);
    joDocument.insert(QStringLiteral("viewportWMeta"), m_nViewportWidth);
    joDocument.insert(QStringLiteral("viewportHMeta"), m_nViewportHeight);
    joDocument.insert(QStringLiteral("containerID"), m_strContainerId);
    joDocument.insert(QStringLiteral("htmlOutput"), m_strHtmlOutput);
    joDocument.insert(QStringLiteral("cssDoc"), m_strCssOutput);
    joDocument.insert(QStringLiteral("initResponsive"), m_bInitResponsive);

    joRoot.insert(QStringLiteral("document"), joDocument);
    joRoot.insert(QStringLiteral("appName"), s_strAppName);
    if (m_bLeaveOutLocations)
        return true;
    const QJsonValue jvLocations = locationsToWrite();
    if (!jvLocations.isUndefined())
        joRoot.insert(QStringLiteral("locations"), jvLocations);
    return true;
}

bool MUDocument::loadData(const QJsonObject &joRoot)
{
    const QString strAppName = MUJson::readString(joRoot, QStringLiteral("appName"));
    // Tested before any member changes, so a file of another application leaves the document as it
    // was.
    if (strAppName != s_strAppName) {
        MUFileFailure{QCoreApplication::translate("MUDocument", "Not a valid %1 project.").arg(s_strAppName),
                      getFileName(),
                      strAppName.isEmpty()
                          ? QCoreApplication::translate("MUDocument", "The file names no application.")
                          : QCoreApplication::translate("MUDocument", "The file is one of \"%1\".").arg(strAppName)}
            .report();
        return false;
    }
    const QJsonObject joDocument = MUJson::readObject(joRoot, QStringLiteral("document"));

    const QJsonValue jvVersion = joDocument.value(QStringLiteral("docVersion"));
    // The version is a number, or the text "1.0" in the first format. With neither, it stays at -1
    // and the author is asked.
    int nFormat = MUJson::toInt(jvVersion, -1);
    if (nFormat == -1 && jvVersion.isString() && jvVersion.toString() == QLatin1String("1.0"))
        nFormat = 1;
    if (nFormat == -1 || nFormat >= 4) {
        const MUPrompt::Button eAnswer = MUPromptService::question(s_strAppName,
            QCoreApplication::translate("MUDocument",
                "The project is incompatible with current application version.\n"
                "Do you want to open anyway (some information may be lost)?"),
            MUPrompt::Ok | MUPrompt::Cancel);
        if (eAnswer != MUPrompt::Ok)
            return false;
    }
    // If the author goes on, the number found is kept. Then -1 is handled like a format below 2,
    // while 4 and above are read like version 3.
    m_nFileFormat = nFormat;

    m_folders.read(joRoot.value(QStringLiteral("locations")));

    if (!MUSymbol::loadData(joDocument))
        return false;

    m_bHasCustomLoader = MUJson::readBool(joDocument, QStringLiteral("hasCustomLoader"), false);
    m_bAutoKeyframeMode = MUJson::readBool(joDocument, QStringLiteral("autoKeyframeMode"), false);
    m_bAutoplay = MUJson::readBool(joDocument, QStringLiteral("autoplay"), false);
    m_bEmbedSystemFonts = MUJson::readBool(joDocument, QStringLiteral("embedSytemFont"), false);
    m_bInitResponsive = MUJson::readBool(joDocument, QStringLiteral("initResponsive"), false);

    // For these formats the output settings are not read from the file: they get the values of a
    // new project and a new container id, and the viewport values stay as they are.
    if (m_nFileFormat < 2) {
        m_strResFolderHtml5Output = QStringLiteral("resources");
        m_strPreloaderResFolderHtml5Output = QStringLiteral("preloader_resources");
        m_strContainerId = IUtils::genContainerId();
        m_strHtmlOutput.clear();
        m_strCssOutput.clear();
    } else {
        m_strResFolderHtml5Output = MUJson::readString(joDocument, QStringLiteral("resFolderHtml5Output"));
        m_strPreloaderResFolderHtml5Output = MUJson::readString(joDocument, QStringLiteral("preResFolderHtml5Output"));
        m_nViewportWidth = MUJson::readInt(joDocument, QStringLiteral("viewportWMeta"), 0);
        m_nViewportHeight = MUJson::readInt(joDocument, QStringLiteral("viewportHMeta"), 0);
        m_strContainerId = MUJson::readString(joDocument, QStringLiteral("containerID"));
        m_strHtmlOutput = MUJson::readString(joDocument, QStringLiteral("htmlOutput"));
        m_strCssOutput = MUJson::readString(joDocument, QStringLiteral("cssDoc"));
    }
    m_nLoaderType = MUJson::readEnum(joDocument, QStringLiteral("loaderType"), MU::PreloaderBuiltIn,
                                     MU::PreloaderBuiltIn, MU::PreloaderDocument);
    // The object made in the constructor is filled in place, so pointers to it stay valid.
    m_pDefaultLoadingIndicator->parse(MUJson::readObject(joDocument, QStringLiteral("defaultLoadingIndicatorProps")));
    return true;
}

// ---- Content from other documents and web fonts ----

void MUDocument::prepareToAddSymbol(MUSymbol *pSymbol, MUDocument *pSrc, QList<MUResource *> &lsAddedResources,
                                    QList<MUFunction *> &lsAddedFunctions)
{
    MUContentCopier::prepareToAddSymbol(this, pSymbol, pSrc, lsAddedResources, lsAddedFunctions);
}

void MUDocument::prepareToAddElements(const QList<MUElement *> &lsElements, MUDocument *pSrc,
                                      QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions)
{
    MUContentCopier::prepareToAddElements(this, lsElements, pSrc, lsAddedResources, lsAddedFunctions);
}

void MUDocument::prepareToAddScenes(const QList<MUScene *> &lsScenes, MUDocument *pSrc,
                                    QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions)
{
    MUContentCopier::prepareToAddScenes(this, lsScenes, pSrc, lsAddedResources, lsAddedFunctions);
}

QString MUDocument::getStringIncludeHeaderGoogleFont() const
{
    return MUDocumentWebFonts::getStringIncludeHeaderGoogleFont(this);
}

void MUDocument::setOpenCopyHandler(OpenCopyHandler fnHandler)
{
    // Replaces the handler for all documents. With an empty one, open() can show no copy and the
    // callback reports failure.
    openCopyHandler() = std::move(fnHandler);
}

void MUDocument::setPageAnswerWait(PageAnswerWait fnWait)
{
    // Without a wait function, stopAllCurrentTasks sends its notice and returns without waiting
    // for answers.
    pageAnswerWait() = std::move(fnWait);
}

void MUDocument::setResourcesMovedHandler(ResourcesMovedHandler fnHandler)
{
    // Called by saveAs after a successful save, with the old and the new resource folder.
    resourcesMovedHandler() = std::move(fnHandler);
}
