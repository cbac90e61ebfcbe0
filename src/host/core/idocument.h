#pragma once

#include <QObject>
#include <QList>
#include <QString>

#include <functional>

class QUndoCommand;
class QUndoCommand;
class QUndoStack;

// The host's document: a file name, the undo stack it creates and keeps,
// and the operations the host calls to open, save, back up and close it.
class IDocument : public QObject
{
    Q_OBJECT
public:
    explicit IDocument(QObject *parent = nullptr);
    ~IDocument() override;

    QString getFileName() const { return m_strFileName; }
    void setFileName(const QString &strFileName);
    QUndoStack *getUndoStack() const { return m_pUndoStack; }
    void setOpenAsBackup(bool bBackup) { m_bOpenAsBackup = bBackup; }
    bool isOpenAsBackup() const { return m_bOpenAsBackup; }
    void setIsTempDocument(bool bTemp) { m_bTempDocument = bTemp; }
    // A new document whose file name and folder the author gave (New
    // Project): though not saved yet, its first save writes there.
    void setPlaceChosen(bool bChosen) { m_bPlaceChosen = bChosen; }
    bool isPlaceChosen() const { return m_bPlaceChosen; }
    // Whether a save must first ask where: a temporary document without a
    // place the author chose.
    bool needsPlace() const { return isTempDocument() && !m_bPlaceChosen; }

    // Asks the host to close this document: its editor is destroyed and the
    // document deleted from the event loop, never inside the caller.
    void requestClosing(bool bCloseAll);
    // Closing was asked for: the document is on its way out.
    bool isClosing() const { return m_bClosing; }

    // True while the undo stack is not clean, a change outside the undo
    // history has not been saved yet, or an edit is in progress.
    virtual bool isModified() const;
    // An edit the author has begun but not confirmed (a text typed on the
    // canvas): the document counts as modified until it ends.
    void setEditInProgress(bool bInProgress);
    bool isEditInProgress() const { return m_bEditInProgress; }
    // A change that no undo step records (a stage size the canvas reports,
    // media facts) keeps the document modified until it is saved. The
    // editor's commands run outside the history call it, from the facts of
    // their actions; nothing else does.
    void markModifiedOutsideHistory();
    // The document was saved or reverted: clean stack, no pending change.
    void markSaved();
    virtual void submitCommand(QUndoCommand *pCommand);
    virtual bool openTempDocument(int nWidth, int nHeight, int nScenes, bool bResponsive);
    virtual bool isTempDocument() const { return m_bTempDocument; }

    // How an act finishes the edits in progress. Waiting: it may wait for
    // the pages that hold them and ask the author (save in every form,
    // close, quit, export, preview). Leaving: the author leaves the
    // document for another, inside the activation of the other: what can
    // be finished at once is, the rest is asked to finish, and nothing
    // waits or asks.
    enum class Finish { Waiting, Leaving };
    // The one door through which every act that reads or ends documents
    // finishes the edits in progress on them (a text being typed, a held
    // drag, a focused field), as their confirmation would, and only then
    // looks at what is modified: each document first stops what runs by
    // itself (stopForAct), once, then the installed finisher ends the edits
    // of all of them together, with one wait and at most one question.
    // Without a finisher there is nothing more to finish. False when the
    // act must stop (an invalid value, a page that did not answer and the
    // author chose to stop); the author has been told.
    static bool finishEditingOf(const QList<IDocument *> &lsDocuments, Finish eHow = Finish::Waiting);
    using GroupFinisher = std::function<bool(const QList<IDocument *> &lsDocuments, Finish eHow)>;
    static void setGroupFinisher(GroupFinisher fnFinisher);

public slots:
    virtual bool open();
    // The host's own closing: finishes the edits in progress
    // (finishEditingOf), then closeFinished(); false when finishing fails.
    virtual bool close();
    // The rest of close() once the edits in progress are finished: asks
    // whether to save a modified document; false when the author cancels
    // or saving fails.
    virtual bool closeFinished();
    virtual bool save();
    virtual bool save(const QString &strFileName);
    virtual bool saveAs();
    virtual bool revert();
    virtual void cleanTempDir();
    virtual bool saveBackup();

protected:
    // The question of close(), asked once the edits are finished.
    bool askToSaveBeforeClosing();
    // What the document does by itself stops, so that an act reads it as
    // it stands (a timeline playing is paused); finishEditingOf calls it
    // once for each act, before the edits are finished.
    virtual void stopForAct();

signals:
    void modifyChanged(bool bModified);
    void undoStackChanged();
    void statusChanged(const QString &strStatus);
    void titleChanged();
    void aboutToClose();
    void dataChanged(QObject *pInfo);
    // Internal: the host's document manager listens to it.
    void closingRequested(bool bCloseAll);

private:
    QString m_strFileName;
    QUndoStack *m_pUndoStack = nullptr;
    bool m_bOpenAsBackup = false;
    bool m_bTempDocument = false;
    bool m_bPlaceChosen = false;
    bool m_bModifiedOutsideHistory = false;
    bool m_bEditInProgress = false;
    bool m_bClosing = false;
};
