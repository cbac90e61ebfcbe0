#pragma once

#include <QString>
#include <QStringList>

class QFile;
struct MUFileFailure;

// Opening a path below a folder without following a link at any step: the
// one way the editor's readers (its page scheme, a project's resource files,
// the preview server) and its writer (MUSafeWrite) reach what lies below a
// folder they checked a path against. Each folder on the way is opened from
// the one before by its descriptor, refusing a link (O_NOFOLLOW |
// O_DIRECTORY), and so is the file at the end (O_NOFOLLOW): what is opened
// is what the path named when it was checked, wherever a link is put on
// the way since.
namespace MUNoFollow {

// Opens the folders lsSteps one name at a time below the folder nDirFd, so
// that a link on the way fails (ELOOP or ENOTDIR); with bCreate a missing
// folder is made in the folder just opened. Returns the last folder's
// descriptor (nDirFd itself for no steps; nDirFd stays open), or -1 with
// errno set, *pnFailedStep (optional) the index of the step that failed and,
// when pnFailedParentFd is given, the folder it failed in left open there
// for the caller to close (unless it is nDirFd).
int openFolderBelow(int nDirFd, const QStringList& lsSteps, bool bCreate, int* pnFailedStep = nullptr,
                    int* pnFailedParentFd = nullptr);

// Opens the file at strRelative ('/' between its names, none of them empty,
// "." or "..") below the folder nDirFd for reading, without waiting on a
// pipe; -1 with errno set when a step is missing, a link or not a folder,
// or the file is missing or a link. The caller closes the descriptor and
// checks what kind of file it is.
int openFileBelow(int nDirFd, const QString& strRelative);

// The same below the folder strBase, which is opened as named (the author
// chose it, or the editor did: a link there is followed). strPath lies
// below it, absolute or relative to it.
int openFileBelow(const QString& strBase, const QString& strPath);

// openFileBelow, for a plain file only (nothing else is closed and -1
// returned); *pnSize (optional) gets its size.
int openPlainFileBelow(const QString& strBase, const QString& strPath, qint64* pnSize = nullptr);

// openPlainFileBelow, read through *pFile (closed, or not open yet), which
// closes the descriptor: the one way to read a file a project names. False
// with *pFailure (optional) naming strPath and the system's reason, a link
// on the way ("Too many levels of symbolic links") like a missing file.
bool openFile(QFile* pFile, const QString& strBase, const QString& strPath, MUFileFailure* pFailure = nullptr);

} // namespace MUNoFollow
