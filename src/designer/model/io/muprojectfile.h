#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <future>

struct MUFileFailure;

// The files of a project on disk (project file D/B.murel, its resource folder
// D/B_res, the backup D/B.murelbak, the ".old" copy and the "Open Both" copy)
// and the steps of opening, saving, recovering and cleaning them up. The
// document calls these; they touch nothing but the files named.
namespace MUProjectFile {

// ---- Names ----
QString backupPath(const QString& strProject);        // D/B.murelbak
QString backupFileName(const QString& strProject);    // B.murelbak
QString oldPath(const QString& strProject);           // D/B.murel.old
QString bothProjectPath(const QString& strProject);   // D/B-backup.murel
QString resourceFolderName(const QString& strProject); // B_res
QString resourceFolderPath(const QString& strProject); // D/B_res

// ---- Reading and writing ----
enum ReadResult { ReadOk, ReadMissing, ReadUnreadable, ReadInvalid };
// Reads the whole project file and parses it as a JSON object. A failure
// names, in *pFailure (optional), the file and why it cannot be read (the
// system's reason, or where the text stops being JSON); readErrorText()
// has its sentence.
ReadResult readProject(const QString& strPath, QJsonObject* pjoData, MUFileFailure* pFailure = nullptr);
// Where a scene lies in a project file's text and, when they can be read
// apart, where each of its elements ("children") lies.
struct SceneSpan
{
    int nStart = 0;
    int nLength = 0;
    bool bElemsSeen = false;
    bool bElemsKnown = true;
    QVector<QPair<int, int>> lsElems; // start and length in the file
};
// The scenes of a project file kept as their text, each parsed only when
// asked for, so that opening a large project never holds the JSON tree of
// all its scenes at once (see readProjectInParts()).
class SceneTexts
{
public:
    // False when the file was read whole: the scenes are then in the
    // "scenes" array of the project object.
    bool isApart() const { return m_bApart; }
    int count() const { return m_lsSpans.size(); }
    // Scene nIndex as the project object's "scenes" array would hold it.
    // The text was checked when the file was read; should the parser still
    // refuse it, *pbOk is set false. Asked for in order, each call has the
    // next scene parsed on a thread of its own meanwhile: that thread reads
    // only the file's bytes and builds only JSON values, no QObject. A
    // scene of many elements has them read in parts on threads of their
    // own, which likewise build only JSON values.
    QJsonObject scene(int nIndex, bool* pbOk);

    SceneTexts() = default;
    SceneTexts(const SceneTexts&) = delete;
    SceneTexts& operator=(const SceneTexts&) = delete;
    // Waits for a scene still being parsed.
    ~SceneTexts();

private:
    struct Parsed
    {
        QJsonObject joScene;
        bool bOk = false;
    };
    Parsed parse(int nIndex) const;
    // The scene read with its elements in nParts parts, each on a thread of
    // its own; not bOk when one of them could not be read.
    Parsed parseInParts(const SceneSpan& span, int nParts) const;

    friend ReadResult readProjectInParts(const QString& strPath, QJsonObject* pjoData, SceneTexts* pScenes,
                                         MUFileFailure* pFailure);
    QByteArray m_baFile;
    QVector<SceneSpan> m_lsSpans;
    bool m_bApart = false;
    std::future<Parsed> m_next;
    int m_nNext = -1;
    QJsonObject m_joHeld; // the scene last handed out
};
// readProject() whose project object holds an empty "document"/"scenes"
// array, the scenes being kept apart in *pScenes. Files that cannot be split
// this way for certain (text the parser might read otherwise, a layout not
// the usual one) are read whole, as readProject() reads them. A file is
// ReadInvalid exactly when readProject() says so.
ReadResult readProjectInParts(const QString& strPath, QJsonObject* pjoData, SceneTexts* pScenes,
                              MUFileFailure* pFailure = nullptr);
// The sentence of a failed read ("" for ReadOk); the file and the reason
// are the failure's.
QString readErrorText(ReadResult eResult);

enum WriteResult { WriteOk, WriteOpenFailed, WriteIncomplete };
// Writes data to a temporary file beside strPath and replaces strPath with
// it only when every byte was written; on any failure the previous file
// stays as it was. Written by MUSafeWrite below strPath's folder: a link at
// strPath is replaced, never written through; no folder below strBase (by
// default strPath's own folder) is followed when it is a link. *pFailure
// (optional) says where and why a write failed.
WriteResult writeFileSafely(const QString& strPath, const QByteArray& baData, MUFileFailure* pFailure = nullptr,
                            const QString& strBase = QString());
// The project object as compact JSON, written as above.
WriteResult writeProject(const QString& strPath, const QJsonObject& joData);
// The message for a failed project write ("" for WriteOk).
QString writeErrorText(WriteResult eResult);

// ---- Format check before saving ----
// True for the current format; otherwise asks whether to write the current
// format and returns the answer.
bool checkFormatBeforeSaving(int nFileFormat);
int currentFileFormat();

// ---- Recovery of a backup left beside the project ----
// Whether a backup lies beside the project: a regular file, not a link (a
// received project folder may ship one pointing anywhere).
bool hasBackup(const QString& strProject);
enum RecoveryChoice { RecoveryOpenBackup, RecoveryOpenBoth, RecoveryOpenLastSaved, RecoveryCancel };
// The four-button box ("Open Backup", "Open Both", "Open Last Saved", Cancel).
RecoveryChoice askRecovery();
// "Open Backup": P becomes P.old and the backup becomes P. A ".old" file left
// by an earlier session is first moved aside under a free name (never
// deleted). Every rename is checked; when the second fails the first is
// undone. False (nothing changed that matters) on failure, *pFailure
// (optional) naming the rename that failed and why.
bool switchToBackup(const QString& strProject, MUFileFailure* pFailure = nullptr);
// "Open Both": copies the resource folder to D/B-backup_res and renames the
// backup to D/B-backup.murel. The copy is a long act (MULongTask::Act, its
// progress and Abort) into a private folder beside the project, which takes
// its name once complete; it reads below the project's folder without
// following a link (MUFolderTree::copy): a resource folder that is a link,
// and every link inside one, is left out. False when either name exists
// already, a step fails (*pFailure, optional, says where and why) or the
// author aborted (*pbAborted); the backup file itself is kept then.
bool prepareBothCopy(const QString& strProject, QString* pstrCopyProject, bool* pbAborted = nullptr,
                     MUFileFailure* pFailure = nullptr);
// "Open Last Saved": deletes the backup.
bool discardBackup(const QString& strProject);
// Closing a project opened from its backup without keeping it: P.old
// replaces P in one step. False (P unchanged) when there is no P.old or the
// rename fails, *pFailure (optional) saying which and why.
bool restoreLastSaved(const QString& strProject, MUFileFailure* pFailure = nullptr);
// The whole recovery step of opening: when a backup lies beside the project,
// asks with the four-button box and carries out the choice. For "Open Both"
// fnOpenCopy gets the copy's project file and returns whether it opened.
// *pbOpenedAsBackup tells whether the project file now holds the backup.
// False when the author cancelled or the backup could not take the
// project's place (said in a box); then nothing is to be opened.
bool recoverBeforeOpening(const QString& strProject,
                          const std::function<bool(const QString&)>& fnOpenCopy, bool* pbOpenedAsBackup);
// The name a stale ".old" file is moved to: P.old.1, P.old.2, ...
QString freeAsideName(const QString& strOld);

// ---- File history (paths relative to the project folder) ----
QString historyEntry(const QString& strProject, const QString& strFile, bool bInResFolder);
bool addFileHistory(QStringList& lsHistory, const QString& strProject, const QString& strFile, bool bInResFolder);
bool removeFileHistory(QStringList& lsHistory, const QString& strProject, const QString& strFile,
                       bool bInResFolder);
// The absolute path of a history entry; empty when it would lead outside the
// project folder (absolute, "..", links out of the folder).
QString historyFilePath(const QString& strProject, const QString& strEntry);

// ---- Removing a temporary project ----
// Deletes the project file and its resource folder. Refuses an empty path,
// a path that is a folder and a project whose folder is the root.
bool cleanTempProject(const QString& strProject);

// ---- Copying ----
// Copies a file through a 1 MiB buffer into a temporary file beside the
// target, compares the byte counts and only then replaces the target. The
// source is opened read-only. The target is written by MUSafeWrite below
// strBase (by default the target's own folder): nothing below the base is
// followed when it is a link.
bool copyFileVerified(const QString& strSource, const QString& strTarget, const QString& strBase = QString(),
                      MUFileFailure* pFailure = nullptr);

} // namespace MUProjectFile

class MUFileLocker;

#include <functional>

// Moving a project to another project file (save under another name). The
// document fills in what it knows; the operation copies the project file and
// every file of the history and leaves the old place holding the project as
// it was last saved (or nothing, for a temporary project).
struct MUProjectMove
{
    QString m_strSource;          // current project file S
    QString m_strTarget;          // new project file T
    bool m_bTemp = false;         // never saved before
    int m_nOldFormat = 3;         // format before the save in place
    std::function<int()> m_fnFormat; // format after the save in place
    QStringList m_lsResourceFiles;   // absolute paths of the live resources' files
    QStringList* m_plsHistory = nullptr;
    MUFileLocker* m_pLocker = nullptr;
    std::function<bool()> m_fnSaveInPlace;
    std::function<bool(const QString&)> m_fnIsOpenElsewhere;
    std::function<bool(const QString&)> m_fnIsLegacyCopy;
};

namespace MUProjectFile {
// Steps of the move after the suffix and same-file checks; shows its own
// messages. The target project and its backup are replaced only after the
// save in place succeeded; a source file is deleted only after its copy was
// verified.
bool moveProject(MUProjectMove& move);
// Preview files of a project that are not carried along: the player script
// and the exported page set in the resource folder's "preview".
QStringList previewHistoryEntries(const QString& strProject);
} // namespace MUProjectFile
