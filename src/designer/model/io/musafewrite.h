#pragma once

#include "model/io/mufilefailure.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;

namespace MULongTask {
class Work;
}

// The one way the editor writes a file into a project folder, an export
// folder, a preview or preloader folder, or a folder a package unpacks into.
//
// A write names a base folder, which the author chose (a dialog's answer,
// the folder a project was opened from) and which may itself be a link, and
// a path below it. The folders from the base down are opened one name at a
// time without following a link (a received project may ship a link where a
// folder is expected, leading to the author's own files); a link there
// refuses the write before anything is written, and a missing
// folder is made inside the folder just opened. The file is written to a
// fresh temporary name in its folder (private and marked as the editor's
// while it is written, see MUPrivateFolder), flushed to disk and renamed
// over the final name: a link at that name is replaced, not followed, and the old file
// is replaced only once the new one is complete, so a crash or kill during a
// save leaves the last saved file whole.
namespace MUSafeWrite {

// strPath relative to strBase when it lies strictly below it (both taken as
// absolute and cleaned, no link resolved); false otherwise.
bool relativeBelow(const QString& strBase, const QString& strPath, QString* pstrRelative);

// Folder and file paths below a base are given relative to it or as
// absolute paths inside it. A failure names, in *pFailure (optional), the
// file or folder where it failed and why; the caller adds its sentence
// and reports it.
//
// Opens the folder strRelative below strBase ("" for the base itself) for
// use with the *at calls, never through a link below the base (the walk of
// MUNoFollow); with bCreate missing folders are made on the way. -1 on
// failure. The caller closes the descriptor.
int openFolder(const QString& strBase, const QString& strRelative, bool bCreate, MUFileFailure* pFailure = nullptr);

// Checks, before a writer that writes several files starts, that none of the
// folders lsRelative below strBase is a link or leads through one; folders
// that do not exist yet pass (they are made as real folders when written).
// False with the failure of the first one refused.
bool checkFolders(const QString& strBase, const QStringList& lsRelative, MUFileFailure* pFailure = nullptr);

// Makes the folder strRelative below strBase and the missing ones above it.
bool makeFolder(const QString& strBase, const QString& strRelative, MUFileFailure* pFailure = nullptr);

// Writes baData as the file strPath (below strBase, absolute or relative);
// missing folders on the way are made unless bCreateFolders is false.
bool writeFile(const QString& strBase, const QString& strPath, const QByteArray& baData,
               MUFileFailure* pFailure = nullptr, bool bCreateFolders = true);

// Copies the file strSource as the file strPath below strBase. With pWork,
// each piece copied counts there, and the copy stops (false, nothing
// written, no failure) once the work is cancelled.
bool copyFile(const QString& strSource, const QString& strBase, const QString& strPath,
              MUFileFailure* pFailure = nullptr, bool bCreateFolders = true, MULongTask::Work* pWork = nullptr);
// The same for a file a project names: strSource lies below strSourceBase
// and is read without following a link below it (MUNoFollow::openFile).
bool copyFileBelow(const QString& strSourceBase, const QString& strSource, const QString& strBase,
                   const QString& strPath, MUFileFailure* pFailure = nullptr, bool bCreateFolders = true,
                   MULongTask::Work* pWork = nullptr);

// The same for a file open for reading already (named strSource in
// failures), such as one opened from the folder that holds it.
bool copyOpenFile(QFile& source, const QString& strSource, const QString& strBase, const QString& strPath,
                  MUFileFailure* pFailure = nullptr, bool bCreateFolders = true, MULongTask::Work* pWork = nullptr);

// Moves the file strFrom below strFromBase to strTo below strToBase in one
// rename (same disk), folders on both sides opened as above.
bool moveFile(const QString& strFromBase, const QString& strFrom, const QString& strToBase, const QString& strTo,
              MUFileFailure* pFailure = nullptr);

// Whether strPath itself is a symbolic link (lstat, not following it).
bool isLink(const QString& strPath);
// Whether strPath is a real folder, not a link to one.
bool isRealFolder(const QString& strPath);

// Tests: called with the file's path below its base each time a file is
// about to be written, after its folder was opened and before the temporary
// file is made. Empty to remove.
void setBeforeWriteHook(const std::function<void(const QString&)>& fnHook);
// Tests: called with the file's path below its base once its temporary
// file is made and marked, before anything is written to it. Empty to
// remove.
void setTemporaryMadeHook(const std::function<void(const QString&)>& fnHook);

} // namespace MUSafeWrite

// A file written as above, used like QSaveFile: open(WriteOnly), write,
// commit(); without commit() (cancelWriting(), an error, destruction) the
// final name is left as it was.
class MUSafeFile : public QIODevice
{
    Q_OBJECT
public:
    // strPath lies below strBase (absolute, or relative to strBase).
    MUSafeFile(const QString& strBase, const QString& strPath, QObject* pParent = nullptr);
    ~MUSafeFile() override;

    // Only WriteOnly (Truncate and Unbuffered are implied). Missing folders
    // below the base are made unless setCreateFolders(false).
    bool open(OpenMode eMode) override;
    bool commit();
    void cancelWriting();
    // Ends the writing like cancelWriting() but leaves the unfinished
    // temporary file where it is, for a caller whose private folder goes
    // as a whole later: removing gigabytes just written can keep the disk
    // busy for seconds.
    void leaveUnfinished();
    void setCreateFolders(bool bCreate) { m_bCreateFolders = bCreate; }

    bool isSequential() const override { return true; }
    // Where and why the file could not be written; empty while all is
    // well.
    const MUFileFailure& failure() const { return m_failure; }
    // The same on one line, for the log.
    QString errorText() const { return m_failure.text(); }
    // The final path (base and path joined).
    QString fileName() const;

protected:
    qint64 readData(char* pData, qint64 nMaxSize) override;
    qint64 writeData(const char* pData, qint64 nSize) override;

private:
    void discard();

    QString m_strBase;
    QString m_strRelative;
    MUFileFailure m_failure;
    QByteArray m_baName;
    QByteArray m_baTempName;
    int m_nDirFd = -1;
    int m_nFd = -1;
    // The permissions the file takes once complete.
    uint m_nMode = 0644;
    bool m_bCreateFolders = true;
    bool m_bWriteFailed = false;
};
