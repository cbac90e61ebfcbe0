#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct MUFileFailure;

namespace MULongTask {
class Work;
}

// Removing and copying below a folder handle: the one way the editor takes
// away a file or a folder tree, or copies a folder tree, in a folder it did
// not make for itself (a project's resource folder, a temporary project, a
// project New Project replaces) and in its own private folders alike.
//
// A path is given below a base folder, which the author chose or the editor
// did (a link there is followed, as MUSafeWrite takes it). The folders from
// the base down are opened one name at a time without following a link
// (MUNoFollow); below them every entry is listed, looked at and removed or
// opened from the folder that holds it, never by its path read again. A
// link is never followed: a removal takes the link itself away, a copy
// leaves it out. What is removed or read is what the path named when the
// act reached it, wherever a link is put on the way since.
namespace MUFolderTree {

// The names in the folder open as nDirFd, "." and ".." left out; nDirFd
// stays open. Listed before anything is done with them: a folder changed
// while it is read may be read wrongly.
std::vector<QByteArray> namesIn(int nDirFd);

// Removes what the folder open as nDirFd holds, never following a link,
// as much as it can. False with *pnError (optional) the first failure's
// error number when anything stayed.
bool removeContents(int nDirFd, int* pnError = nullptr);

// Removes the folder open as nFd, named baName in the folder open as
// nParentFd, with what it holds; its name goes only while it names that
// folder still. Both descriptors stay open.
bool removeOpenFolder(int nParentFd, int nFd, const QByteArray& baName, int* pnError = nullptr);

// Removes strPath (below strBase: relative to it, or absolute inside it;
// never the base itself) with all it holds: a folder and its tree, a file,
// or a link (the link itself, never what it points at). False with
// *pFailure (optional) when it is missing, a folder on the way is a link,
// or anything stayed.
bool remove(const QString& strBase, const QString& strPath, MUFileFailure* pFailure = nullptr);

// Removes the file or link strPath below strBase in one unlink from the
// folder that holds it, opened as above; a folder there stays (EISDIR).
bool removeFile(const QString& strBase, const QString& strPath, MUFileFailure* pFailure = nullptr);

// What copy() copies of a folder: its bytes and its files.
struct Tally
{
    qint64 nBytes = 0;
    qint64 nFiles = 0;
};
// The tally of the folder strFolder below strBase as copy() would take it;
// nothing for a folder that is missing or a link.
Tally measure(const QString& strBase, const QString& strFolder);

// Copies the tree of the folder strFolder below strBase into the folder
// strTarget below strTargetBase ("" for the base itself), which with its
// subfolders is made when missing; each file is read from the folder that
// holds it and written by MUSafeWrite. Hidden entries are left out, and so
// is every link, at any level: nothing a link points at is read, and a
// strFolder that is a link fails (ELOOP). A file already at a target name
// is never written over (EEXIST). With pWork each piece and file counts
// there, and a cancelled work stops the copy (false, no failure). Stops at
// the first failure, leaving what it copied.
bool copy(const QString& strBase, const QString& strFolder, const QString& strTargetBase, const QString& strTarget,
          MULongTask::Work* pWork = nullptr, MUFileFailure* pFailure = nullptr);

} // namespace MUFolderTree
