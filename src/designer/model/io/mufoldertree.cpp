/*
 * Measures, copies and removes folder trees through open folder descriptors, looking at entries
 * relative to the folder already open, so that a path renamed or replaced midway does not lead the
 * walk elsewhere. The public functions take a base and a path below it, open the folder through
 * MUSafeWrite and pass its descriptor to recursive helpers, which list it with namesIn(). Links
 * met on the way are not followed: removal deletes the link itself, while copying and measuring
 * pass over it. Removal goes on after an error and reports the first one; copying stops at its
 * first.
 */
#include "model/io/mufoldertree.h"

#include "model/io/mufilefailure.h"
#include "model/io/musafewrite.h"
#include "model/services/mulongtask.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening a link with these flags fails with ELOOP or ENOTDIR, depending on the system;
// removeContents() relies on both.
constexpr int kTreeFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An nError of 0 changes nothing, so callers may pass on a result without testing it first.
void keepFirst(int* pnError, int nError)
{
    if (pnError && *pnError == 0)
        *pnError = nError;
}

// An empty folder stands for the base itself; a slash put before the name would make the path
// absolute.
QString treeJoined(const QString& strFolder, const QString& strName)
{
    return strFolder.isEmpty() ? strName : strFolder + QLatin1Char('/') + strName;
}

// strPath below strBase as the relative path of its folder and its own
// name; false when it is the base itself, lies elsewhere or holds "..".
bool splitBelow(const QString& strBase, const QString& strPath, QString* pstrFolder, QByteArray* pbaName)
{
    QString strRelative;
    if (QDir::isAbsolutePath(strPath)) {
        if (!MUSafeWrite::relativeBelow(strBase, strPath, &strRelative))
            return false;
    } else {
        // Cleaning resolves inner steps, so "a/../b" becomes "b", but "../b" keeps its ".." and is
        // refused by the loop below.
        strRelative = QDir::cleanPath(strPath);
    }
    QStringList lsSteps = strRelative.split(QLatin1Char('/'));
    // An empty path ends here too, as it splits into one empty step. A null character is refused
    // because the system calls would end the name there.
    for (const QString& strStep : qAsConst(lsSteps)) {
        if (strStep.isEmpty() || strStep == QLatin1String(".") || strStep == QLatin1String("..")
            || strStep.contains(QChar(0)))
            return false;
    }
    *pbaName = QFile::encodeName(lsSteps.takeLast());
    *pstrFolder = lsSteps.join(QLatin1Char('/'));
    // For "res/img/a.png" the folder is "res/img" and the name "a.png"; for "a.png" the folder is
    // empty.
    return true;
}

void setTreeFailure(MUFileFailure* pFailure, const QString& strPath, int nError)
{
    if (pFailure)
        *pFailure = MUFileFailure::ofErrno(strPath, nError);
}

// Passes over the same kinds of entry as copyBelow() (hidden ones, links, pipes and devices), so
// the tally can serve as the expected size of a copy. What cannot be looked at or opened is left
// out without an error.
void measureBelow(int nDirFd, MUFolderTree::Tally* pTally)
{
    for (const QByteArray& baName : MUFolderTree::namesIn(nDirFd)) {
        if (baName.startsWith('.'))
            continue;
        struct stat st {};
        if (::fstatat(nDirFd, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            pTally->nBytes += qint64(st.st_size);
            ++pTally->nFiles;
        } else if (S_ISDIR(st.st_mode)) {
            const int nSubFd = ::openat(nDirFd, baName.constData(), kTreeFolderFlags);
            if (nSubFd >= 0) {
                measureBelow(nSubFd, pTally);
                ::close(nSubFd);
            }
        }
    }
}

// Copies what the folder open as nDirFd (strSource, for messages) holds
// into the folder strTarget below strTargetBase, made already.
bool copyBelow(int nDirFd, const QString& strSource, const QString& strTargetBase, const QString& strTarget,
               MULongTask::Work* pWork, MUFileFailure* pFailure)
{
    // Held open for the whole loop, so that the check for existing entries asks this very folder.
    const int nTargetFd = MUSafeWrite::openFolder(strTargetBase, strTarget, false, pFailure);
    if (nTargetFd < 0)
        return false;
    std::vector<QByteArray> lsNames = MUFolderTree::namesIn(nDirFd);
    // readdir() promises no order; sorting makes the copy run the same way each time.
    std::sort(lsNames.begin(), lsNames.end());
    bool bOk = true;
    for (const QByteArray& baName : lsNames) {
        // Leaves pFailure alone; copy() clears it for a cancelled run.
        if (pWork && pWork->isCancelled()) {
            bOk = false;
            break;
        }
        // Hidden entries are no project files (a killed editor's leftovers
        // among them).
        if (baName.startsWith('.'))
            continue;
        const QString strName = QFile::decodeName(baName);
        const QString strFrom = strSource + QLatin1Char('/') + strName;
        const QString strTo = treeJoined(strTarget, strName);
        struct stat st {};
        if (::fstatat(nDirFd, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int nSubFd = ::openat(nDirFd, baName.constData(), kTreeFolderFlags);
            // Made a link since it was looked at: left out like one.
            if (nSubFd < 0)
                continue;
            // The folder has to be made first, since the recursive call starts by opening it.
            bOk = MUSafeWrite::makeFolder(strTargetBase, strTo, pFailure)
                && copyBelow(nSubFd, strFrom, strTargetBase, strTo, pWork, pFailure);
            ::close(nSubFd);
        } else if (S_ISREG(st.st_mode)) {
            // Nothing already there is overwritten: an entry of any kind under that name, even a
            // dangling link, ends the copy with EEXIST.
            struct stat there {};
            if (::fstatat(nTargetFd, baName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
                setTreeFailure(pFailure, strTargetBase + QLatin1Char('/') + strTo, EEXIST);
                bOk = false;
                break;
            }
            // The entry may have been replaced since fstatat(). O_NONBLOCK keeps the open from
            // waiting on a pipe, and fstat() then checks what was really opened.
            const int nFd = ::openat(nDirFd, baName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat opened {};
            if (nFd < 0 || ::fstat(nFd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                // Gone, or no longer a plain file, since it was looked at.
                if (nFd >= 0)
                    ::close(nFd);
                continue;
            }
            // Once opened, the QFile owns nFd and closes it at the end of this block, so there is
            // no close on the way out.
            QFile source;
            if (!source.open(nFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                ::close(nFd);
                if (pFailure)
                    *pFailure = {QString(), strFrom, source.errorString()};
                bOk = false;
                break;
            }
            bOk = MUSafeWrite::copyOpenFile(source, strFrom, strTargetBase, strTo, pFailure, false, pWork);
            if (bOk && pWork)
                pWork->addFile();
        }
        // A link is left out, and so is what is neither file nor folder.
        if (!bOk)
            break;
    }
    ::close(nTargetFd);
    return bOk;
}

} // namespace

namespace MUFolderTree {

std::vector<QByteArray> namesIn(int nDirFd)
{
    std::vector<QByteArray> lsNames;
    // Opens the folder afresh because closedir() closes the descriptor it was given, and a
    // duplicate would share its read position. The caller's nDirFd stays open and can be listed
    // again.
    const int nListFd = ::openat(nDirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nListFd < 0)
        return lsNames;
    DIR* pDir = ::fdopendir(nListFd);
    if (!pDir) {
        ::close(nListFd);
        return lsNames;
    }
    // All names are gathered before the caller acts on one, so removing entries cannot disturb the
    // listing.
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
            lsNames.emplace_back(pEntry->d_name);
    }
    ::closedir(pDir);
    return lsNames;
}

// Empties the folder but keeps it. Hidden entries go as well, unlike in a copy, because a folder
// with anything left in it cannot be removed.
bool removeContents(int nDirFd, int* pnError)
{
    int nFirst = 0;
    for (const QByteArray& baName : namesIn(nDirFd)) {
        struct stat st {};
        if (::fstatat(nDirFd, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that has vanished meanwhile is as good as removed.
            if (errno != ENOENT)
                keepFirst(&nFirst, errno);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int nSubFd = ::openat(nDirFd, baName.constData(), kTreeFolderFlags);
            if (nSubFd >= 0) {
                int nError = 0;
                // Recurses through removeContents(), holding one descriptor open for each level of
                // depth.
                removeOpenFolder(nDirFd, nSubFd, baName, &nError);
                keepFirst(&nFirst, nError);
                ::close(nSubFd);
                continue;
            }
            // Any other error, such as EACCES, means it may still be a real folder, which
            // unlinkat() without AT_REMOVEDIR is not meant for.
            if (errno != ELOOP && errno != ENOTDIR) {
                keepFirst(&nFirst, errno);
                continue;
            }
            // Made a link since it was looked at: it goes as one.
        }
        if (::unlinkat(nDirFd, baName.constData(), 0) != 0 && errno != ENOENT)
            keepFirst(&nFirst, errno);
    }
    keepFirst(pnError, nFirst);
    return nFirst == 0;
}

// Empties the folder open as nFd, then removes it by its name in nParentFd. The caller still has
// to close nFd.
bool removeOpenFolder(int nParentFd, int nFd, const QByteArray& baName, int* pnError)
{
    int nError = 0;
    removeContents(nFd, &nError);
    struct stat own {};
    struct stat named {};
    // Removal goes by name, so device and inode must first show that the name still leads to the
    // folder just emptied. If something else has taken the name, it is left alone and not counted
    // as an error.
    if (::fstat(nFd, &own) == 0 && ::fstatat(nParentFd, baName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(named.st_mode) && named.st_dev == own.st_dev && named.st_ino == own.st_ino
        && ::unlinkat(nParentFd, baName.constData(), AT_REMOVEDIR) != 0)
        keepFirst(&nError, errno);
    keepFirst(pnError, nError);
    return nError == 0;
}

namespace {

// The folder below strBase that holds strPath, opened without following a
// link, with the entry's name in it and its path as the author reads it;
// -1 with pFailure set where there is none.
int openHolder(const QString& strBase, const QString& strPath, QByteArray* pbaName, QString* pstrShown,
               MUFileFailure* pFailure)
{
    const QString strCleanBase = QDir::cleanPath(QDir(strBase).absolutePath());
    QString strFolder;
    // An empty base is refused because QDir would take it for the current folder.
    if (strBase.isEmpty() || !splitBelow(strCleanBase, strPath, &strFolder, pbaName)) {
        setTreeFailure(pFailure, strPath, EINVAL);
        return -1;
    }
    *pstrShown = treeJoined(strCleanBase, treeJoined(strFolder, QFile::decodeName(*pbaName)));
    return MUSafeWrite::openFolder(strCleanBase, strFolder, false, pFailure);
}

} // namespace

// Takes a file, a link or a whole folder. An entry that is missing from the start is a failure
// here (ENOENT), while one that vanishes inside a folder being emptied is not.
bool remove(const QString& strBase, const QString& strPath, MUFileFailure* pFailure)
{
    QByteArray baName;
    QString strShown;
    const int nDirFd = openHolder(strBase, strPath, &baName, &strShown, pFailure);
    if (nDirFd < 0)
        return false;
    int nError = 0;
    struct stat st {};
    if (::fstatat(nDirFd, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        nError = errno;
    } else {
        // Stays -1 for anything but a folder, and for a folder that cannot be opened; both go on
        // to the plain unlinkat().
        const int nFd = S_ISDIR(st.st_mode) ? ::openat(nDirFd, baName.constData(), kTreeFolderFlags) : -1;
        if (nFd >= 0) {
            removeOpenFolder(nDirFd, nFd, baName, &nError);
            ::close(nFd);
        } else if (::unlinkat(nDirFd, baName.constData(), 0) != 0) {
            // A folder that could not be opened is no link: it stays.
            nError = errno;
        }
    }
    ::close(nDirFd);
    if (nError != 0)
        setTreeFailure(pFailure, strShown, nError);
    return nError == 0;
}

bool removeFile(const QString& strBase, const QString& strPath, MUFileFailure* pFailure)
{
    QByteArray baName;
    QString strShown;
    const int nDirFd = openHolder(strBase, strPath, &baName, &strShown, pFailure);
    if (nDirFd < 0)
        return false;
    // Without AT_REMOVEDIR this does not take an empty folder, and a link goes without its target.
    const bool bOk = ::unlinkat(nDirFd, baName.constData(), 0) == 0;
    // Saved before close(), which may change errno; it has a meaning only when bOk is false.
    const int nError = errno;
    ::close(nDirFd);
    if (!bOk)
        setTreeFailure(pFailure, strShown, nError);
    return bOk;
}

Tally measure(const QString& strBase, const QString& strFolder)
{
    Tally tally;
    const int nFd = MUSafeWrite::openFolder(strBase, strFolder, false);
    // A folder that cannot be opened gives the same empty tally as one with nothing in it.
    if (nFd < 0)
        return tally;
    measureBelow(nFd, &tally);
    ::close(nFd);
    return tally;
}

// After a failure or a cancel, what was copied so far stays in the target; clearing it up is left
// to the caller.
bool copy(const QString& strBase, const QString& strFolder, const QString& strTargetBase, const QString& strTarget,
          MULongTask::Work* pWork, MUFileFailure* pFailure)
{
    const int nFd = MUSafeWrite::openFolder(strBase, strFolder, false, pFailure);
    if (nFd < 0)
        return false;
    // Only used to name files in messages; the reading goes through nFd.
    const QString strSource = QDir::isAbsolutePath(strFolder)
        ? QDir::cleanPath(strFolder)
        : treeJoined(QDir::cleanPath(QDir(strBase).absolutePath()), strFolder);
    // An empty strTarget copies straight into the base, which must then exist already.
    const bool bOk = (strTarget.isEmpty() || MUSafeWrite::makeFolder(strTargetBase, strTarget, pFailure))
        && copyBelow(nFd, strSource, strTargetBase, strTarget, pWork, pFailure);
    ::close(nFd);
    // A cancelled copy returns false with an empty failure, which report() does not show; this is
    // how the caller can tell it from an error.
    if (!bOk && pWork && pWork->isCancelled() && pFailure)
        *pFailure = {};
    return bOk;
}

} // namespace MUFolderTree
