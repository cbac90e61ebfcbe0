#pragma once

#include "core/idocument.h"
#include "model/document/mudocumentfolders.h"
#include "model/document/mutypes.h"
#include "model/document/musymbol.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class MUElement;
class MUFunction;
class MUResource;
class MUScene;
class MUFileLocker;
struct MUFileFailure;
class MULoadIndicatorProps;
class MUFunctionManager;
class MUTimeline;
class MUResourceManager;
class QUndoCommand;

// The open project: the host's document and, at the same time, the root
// symbol that holds scenes, resources, user functions, breakpoints and the
// document events. Every edit reaches it as a command through
// submitCommand.
class MUDocument : public IDocument, public MUSymbol
{
    Q_OBJECT

public:
    enum ViewportValue : int { DeviceHeight = -1, DeviceWidth = -2, NotSet = -3 };

    MUDocument();
    ~MUDocument() override;

    using IDocument::submitCommand;
    // Pushes pCommand onto the undo stack. With bImmediate false it may
    // wait first: the installed MUHistoryService queues it behind the edits
    // that wait for their text pass, and hands it back with bImmediate true
    // in turn, or refuses it.
    virtual void submitCommand(QUndoCommand *pCommand, bool bImmediate);
    QUndoCommand *getCurrentCommand() const { return m_pCurrentCommand; }
    virtual qint64 getDataSize() const;
    void setAlignment(int nAlignment) override;
    virtual bool isPreloader() const { return false; }
    bool saveData(QJsonObject &joRoot) override;
    bool loadData(const QJsonObject &joRoot) override;
    // While set, saveData() leaves out the folders the author used and the
    // project file they were chosen for: a package is sent to others, and
    // would tell them the author's user name and folders.
    void setLeaveOutLocations(bool bLeaveOut) { m_bLeaveOutLocations = bLeaveOut; }
    // The folders this document's dialogs start in: what its project file
    // named, read with it and written back, and what the author chose for
    // it (through MULocationManager, which decides what a dialog offers).
    MUDocumentFolders &folders() { return m_folders; }
    const MUDocumentFolders &folders() const { return m_folders; }
    // A new, unsaved project at the document's file path: resource folder,
    // stage size and nScenes blank scenes, the first one selected.
    bool openTempDocument(int nWidth, int nHeight, int nScenes, bool bResponsive) override;

    void setStatus(const QString &strStatus);
    QString getStatus() const { return m_strStatus; }

    // Asks the pages that show this document to finish their pending work
    // (the StopAllTasks notice) and waits for their answers, up to
    // stopTasksTimeout().
    void stopAllCurrentTasks();
    static int stopTasksTimeout() { return s_nStopTasksTimeoutMs; }
    // Below 1 puts back the default.
    static void setStopTasksTimeout(int nTimeoutMs);
    static constexpr int kDefaultStopTasksTimeoutMs = 500;
    // A view asked its page to stop, with request nTicket: the stopping
    // waits for that answer.
    void expectPageAnswer(quint64 nTicket);
    // Waits until every request of lsTickets has ended, nTimeoutMs at most.
    // The UI installs it; without one nothing waits.
    using PageAnswerWait = std::function<void(const QList<quint64> &lsTickets, int nTimeoutMs)>;
    static void setPageAnswerWait(PageAnswerWait fnWait);
    // Registers the project's font resources as application fonts of this
    // document only.
    void regApplicationFont();

    // ---- Editing symbols ----
    MUSymbol *getCurrentSymbol() const;
    void setCurrentSymbol(MUSymbol *pSymbol);
    QList<MUSymbol *> getEditingSymbolStack() const { return m_lsEditingSymbolStack; }
    void setEditingSymbolStack(QList<MUSymbol *> &lsStack) { m_lsEditingSymbolStack = lsStack; }
    void startEditingSymbol(MUSymbol *pSymbol);
    void endEditingSymbol();
    bool event(QEvent *pEvent) override;

    // ---- Settings of the exported page ----
    void setAutoplay(bool bAutoplay) { m_bAutoplay = bAutoplay; }
    bool isAutoplay() const { return m_bAutoplay; }
    void setAutoKeyframeMode(bool bOn) { m_bAutoKeyframeMode = bOn; }
    bool isAutoKeyframeMode() const { return m_bAutoKeyframeMode; }
    void setLoaderType(MU::PreloaderType eType) { m_nLoaderType = eType; }
    MU::PreloaderType getLoaderType() const { return m_nLoaderType; }
    // The built-in loading indicator's settings; owned by the document.
    MULoadIndicatorProps *getDefaultLoadingIndicatorProps() const { return m_pDefaultLoadingIndicator; }
    void setHasCustomLoader(bool bHas) { m_bHasCustomLoader = bHas; }
    bool hasCustomLoader() const { return m_bHasCustomLoader; }
    // The custom preloader project (itself a document), not owned. Attaching
    // follows its saving and closing.
    void setPreloaderDoc(MUDocument *pPreloader);
    MUDocument *getPreloaderDoc() const { return m_pPreloaderDoc; }
    // Makes sure there is a preloader document: opens the stored one, or
    // sets up a new one the size of the stage. A stored preloader that
    // cannot be read is kept aside, never replaced in place.
    // A failure it did not tell the author of itself (a folder it could
    // not make) names, in *pUntold (optional), where and why.
    bool initPreloaderDocument(MUFileFailure *pUntold = nullptr);
    void setResFolderHTML5Output(const QString &strFolder) { m_strResFolderHtml5Output = strFolder; }
    QString getResFolderHTML5Output() const { return m_strResFolderHtml5Output; }
    void setPreloaderResFolderHTML5Output(const QString &strFolder);
    QString getPreloaderResFolderHTML5Output() const;
    void setContainerID(const QString &strId) { m_strContainerId = strId; }
    QString getContainerID();
    void setViewportWidth(int nWidth) { m_nViewportWidth = nWidth; }
    int getViewportWidth() const { return m_nViewportWidth; }
    void setViewportHeight(int nHeight) { m_nViewportHeight = nHeight; }
    int getViewportHeight() const { return m_nViewportHeight; }
    QString getViewportWidthTag() const;
    QString getViewportHeightTag() const;
    void setHtmlOutput(const QString &strHtml) { m_strHtmlOutput = strHtml; }
    QString getHtmlOutput() const { return m_strHtmlOutput; }
    void setCssDoc(const QString &strCss) { m_strCssOutput = strCss; }
    QString getCssDoc() const { return m_strCssOutput; }
    void setEmbedSystemFonts(bool bEmbed) { m_bEmbedSystemFonts = bEmbed; }
    bool isEmbedSystemFont() const { return m_bEmbedSystemFonts; }
    bool isInitResponsive() const { return m_bInitResponsive; }
    // The format of the project file as it was read or last written.
    int getFileFormat() const { return m_nFileFormat; }
    void setFileFormat(int nFormat) { m_nFileFormat = nFormat; }
    // A typed folder name as exported pages use it, always inside the export
    // folder: MUResourceManager::getPath4Export.
    static QString getPath4Export(const QString &strPath);

    // Shows a second project beside this one (the copy that "Open Both"
    // makes on recovery); true when it opened. The UI installs it; without
    // one the copy is not opened.
    using OpenCopyHandler = std::function<bool(MUDocument *)>;
    static void setOpenCopyHandler(OpenCopyHandler fnHandler);
    // What follows a Save As that moved the project's resource folder from
    // strOld to strNew (the preview serves it from where it is now). The UI
    // installs it; without one nothing follows.
    using ResourcesMovedHandler = std::function<void(const QString &strOld, const QString &strNew)>;
    static void setResourcesMovedHandler(ResourcesMovedHandler fnHandler);

    // ---- Content from other documents ----
    // Brings the resources and user functions that the content of pSrc uses
    // into this document (matched by uuid, copied when missing) and points
    // the content at them; what had to be added is appended to the lists.
    void prepareToAddSymbol(MUSymbol *pSymbol, MUDocument *pSrc, QList<MUResource *> &lsAddedResources,
                            QList<MUFunction *> &lsAddedFunctions);
    void prepareToAddElements(const QList<MUElement *> &lsElements, MUDocument *pSrc,
                              QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions);
    void prepareToAddScenes(const QList<MUScene *> &lsScenes, MUDocument *pSrc,
                            QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions);

    // ---- Web fonts ----
    // The style-sheet link element of the exported page; empty when no web
    // font is used.
    QString getStringIncludeHeaderGoogleFont() const;

    // ---- Files ----
    // Both tell whether the history changed.
    bool addFileHistory(const QString &strPath, bool bRelative);
    bool removeFileHistory(const QString &strPath, bool bRelative);
    // As removeFileHistory of each of lsOld, then addFileHistory of each of
    // lsNew (paths relative to the project folder), in one pass.
    void replaceFileHistory(const QStringList &lsOld, const QStringList &lsNew);
    QStringList getFileHistory() const { return m_lsFileHistory; }
    MUFileLocker *getFileLocker() const { return m_pFileLocker; }
    QString getResourceFolderName() const;
    QString getResourceFolderPath() const;
    QString getLocation() const;
    // The folder the project's files are written below (MUSafeWrite): the
    // project's own folder, or for a preloader the folder of the project it
    // belongs to, so that no folder inside a project is followed when it
    // is a link.
    QString getWriteBase() const { return m_strWriteBase.isEmpty() ? getLocation() : m_strWriteBase; }
    void setWriteBase(const QString &strFolder) { m_strWriteBase = strFolder; }
    QString getName() const;
    // Names of the exported page set, after the project file's base name.
    QString getHTML5EntryFileName() const;
    QString getHTML5DataFileName() const;
    QString getHTML5CSSFileName() const;

signals:
    void locationChanged();
    void changeAutoKeyframeMode(bool isAutoKeyframeMode);
    void changesSaved();

public slots:
    bool close() override;
    bool closeFinished() override;
    bool open() override;
    bool save() override;
    bool save(const QString &strFileName) override;
    // Asks for a new name and folder, then saves there. A new project's
    // first Save As proposes the folder chosen in New Project.
    bool saveAs() override;
    bool saveBackup() override;
    bool revert() override { return true; }
    void cleanTempDir() override;
    virtual bool saveToPackage(const QString &strFileName);
    virtual bool extractPackage(const QString &strFileName, const QString &strLocation);
    bool pause();
    bool play();

    void onPreloaderClose();
    void onPreloaderSavedChanges();

protected:
    // A playing timeline pauses.
    void stopForAct() override;

private slots:
    void onCleanup();

private:
    MUTimeline *currentTimeline() const;
    QString relativeToProject(const QString &strPath, bool bRelative) const;
    // What the project file is written with under "locations" (undefined:
    // no such key), a new document's defaults being this computer's.
    QJsonValue locationsToWrite() const;

    bool m_bHasCustomLoader = false;
    // Cleared by itself when the preloader is deleted without closing.
    QPointer<MUDocument> m_pPreloaderDoc;
    QStringList m_lsFileHistory;
    // The entries of m_lsFileHistory, so that recording each file of a
    // project with many resources does not search the list.
    QSet<QString> m_setFileHistory;
    QList<MUSymbol *> m_lsEditingSymbolStack;
    QUndoCommand *m_pCurrentCommand = nullptr;
    QString m_strStatus;
    bool m_bAutoplay = true;
    bool m_bAutoKeyframeMode = false;
    MU::PreloaderType m_nLoaderType = MU::PreloaderType(0);
    MULoadIndicatorProps *m_pDefaultLoadingIndicator = nullptr;
    MUFileLocker *m_pFileLocker = nullptr;
    int m_nFileFormat = 3;
    bool m_bEmbedSystemFonts = false;
    QString m_strContainerId;
    QString m_strResFolderHtml5Output;
    QString m_strPreloaderResFolderHtml5Output;
    int m_nViewportWidth = DeviceWidth;
    int m_nViewportHeight = NotSet;
    QString m_strHtmlOutput;
    QString m_strCssOutput;
    bool m_bInitResponsive = false;
    bool m_bLeaveOutLocations = false;
    MUDocumentFolders m_folders;
    QString m_strWriteBase;

    // stopAllCurrentTasks runs a nested event loop; a close asked for
    // meanwhile is carried out once the wait is over.
    int m_nTaskWaits = 0;
    static int s_nStopTasksTimeoutMs;
    // The requests the views made for the stopping under way.
    QList<quint64> m_lsStopTickets;
    bool m_bCloseDeferred = false;
};
