/*
 * Opens files and folders below a base folder without following a symbolic link on the way down. A
 * path is split into plain names, and each is opened relative to the descriptor of the folder
 * before it; where the system has openat2, a longer path is first tried in one call. The functions
 * that return a descriptor give -1 with errno set on failure, so clean-up in between must not
 * disturb errno. The outer functions add the base folder, the check for a regular file and the
 * hand-over to a QFile.
 */
#include "model/io/munofollow.h"

#include "model/io/mufilefailure.h"
#include "model/io/musafewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW covers just the last name of a path, which is why folders are opened one name at a
// time.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Without blocking, so that a pipe cannot stall the reader before it is
// recognised as one.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

void closeKeepingErrno(int nFd)
{
    // close() may set errno itself and hide the error the caller is about to read.
    const int nError = errno;
    ::close(nFd);
    errno = nError;
}

// The names of strRelative; false when one is empty, "." or "..", or holds
// NUL.
bool plainSteps(const QString& strRelative, QStringList* plsSteps)
{
    *plsSteps = strRelative.split(QLatin1Char('/'));
    for (const QString& strStep : qAsConst(*plsSteps)) {
        // A leading, doubled or trailing slash yields an empty name and is refused, as is an empty
        // path. A NUL would end the name early once it is passed as a C string.
        if (strStep.isEmpty() || strStep == QLatin1String(".") || strStep == QLatin1String("..")
            || strStep.contains(QChar(0)))
            return false;
    }
    return true;
}

int openStepwise(int nDirFd, QStringList lsSteps)
{
    const QByteArray baName = QFile::encodeName(lsSteps.takeLast());
    // For a single name the remaining list is empty and nDirFd itself comes back. It belongs to
    // the caller, hence the comparison before closing.
    const int nFd = MUNoFollow::openFolderBelow(nDirFd, lsSteps, false);
    if (nFd < 0)
        return -1;
    const int nFile = ::openat(nFd, baName.constData(), kFileFlags);
    if (nFd != nDirFd)
        closeKeepingErrno(nFd);
    return nFile;
}

} // namespace

namespace MUNoFollow {

// The steps must be single names, as plainSteps() ensures for openFileBelow(). An empty list
// returns nDirFd itself, so a caller must compare before closing. On failure the last folder
// reached stays open if pnFailedParentFd is given, and may likewise be nDirFd.
int openFolderBelow(int nDirFd, const QStringList& lsSteps, bool bCreate, int* pnFailedStep, int* pnFailedParentFd)
{
    int nFd = nDirFd;
    for (int i = 0; i < lsSteps.size(); ++i) {
        const QByteArray baStep = QFile::encodeName(lsSteps.at(i));
        int nNext = ::openat(nFd, baStep.constData(), kFolderFlags);
        if (nNext < 0 && errno == ENOENT && bCreate) {
            // EEXIST means another process made the name in between. The second open applies the
            // same flags, so a link put there is still refused.
            if (::mkdirat(nFd, baStep.constData(), 0777) == 0 || errno == EEXIST)
                nNext = ::openat(nFd, baStep.constData(), kFolderFlags);
        }
        if (nNext < 0) {
            if (pnFailedStep)
                *pnFailedStep = i;
            if (pnFailedParentFd)
                *pnFailedParentFd = nFd;
            else if (nFd != nDirFd)
                closeKeepingErrno(nFd);
            return -1;
        }
        // The child's descriptor no longer depends on its parent, which can be closed at once
        // unless it is the caller's.
        if (nFd != nDirFd)
            ::close(nFd);
        nFd = nNext;
    }
    return nFd;
}

int openFileBelow(int nDirFd, const QString& strRelative)
{
    QStringList lsSteps;
    // A negative descriptor is refused up front because AT_FDCWD is negative too and would make
    // the current directory the base.
    if (nDirFd < 0 || !plainSteps(strRelative, &lsSteps)) {
        errno = EINVAL;
        return -1;
    }
#if defined(SYS_openat2) && defined(RESOLVE_NO_SYMLINKS)
    // Where the system resolves a whole path refusing every link, a file in
    // a subfolder costs one call instead of one per folder.
    static std::atomic<bool> s_bNoOpenat2{false};
    // A single name costs one openat anyway. The flag is just a hint shared by threads: reading it
    // late costs one more refused call, so relaxed order is enough.
    if (lsSteps.size() > 1 && !s_bNoOpenat2.load(std::memory_order_relaxed)) {
        open_how how = {};
        how.flags = kFileFlags;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
        const QByteArray baRelative = QFile::encodeName(strRelative);
        long nFd = -1;
        do {
            nFd = ::syscall(SYS_openat2, nDirFd, baRelative.constData(), &how, sizeof(how));
        } while (nFd < 0 && errno == EINTR);
        // These errors answer the question for the path itself. Others fall through to the
        // stepwise way, which then sets the result.
        if (nFd >= 0 || errno == ENOENT || errno == ELOOP || errno == ENOTDIR || errno == EACCES)
            return int(nFd);
        // Not offered here (an older system, or a filter that refuses it):
        // one name at a time, as always.
        if (errno == ENOSYS || errno == EPERM)
            s_bNoOpenat2.store(true, std::memory_order_relaxed);
    }
#endif
    return openStepwise(nDirFd, lsSteps);
}

int openFileBelow(const QString& strBase, const QString& strPath)
{
    QString strRelative = strPath;
    // An absolute path is accepted only when it can be rewritten relative to the base.
    if (QDir::isAbsolutePath(strPath) && !MUSafeWrite::relativeBelow(strBase, strPath, &strRelative)) {
        errno = EINVAL;
        return -1;
    }
    if (strBase.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    // Opened without O_NOFOLLOW, unlike the folders below: a link at the base itself is followed.
    const int nBaseFd = ::open(QFile::encodeName(strBase).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nBaseFd < 0)
        return -1;
    const int nFd = openFileBelow(nBaseFd, strRelative);
    closeKeepingErrno(nBaseFd);
    return nFd;
}

int openPlainFileBelow(const QString& strBase, const QString& strPath, qint64* pnSize)
{
    const int nFd = openFileBelow(strBase, strPath);
    if (nFd < 0)
        return -1;
    struct stat fileStat;
    // The open descriptor is examined, not the path, so the check holds for the very file that
    // will be read, even if the name is replaced meanwhile.
    const bool bStat = ::fstat(nFd, &fileStat) == 0;
    if (!bStat || !S_ISREG(fileStat.st_mode)) {
        // Not a plain file: a folder, a pipe or a device.
        const int nError = !bStat ? errno : S_ISDIR(fileStat.st_mode) ? EISDIR : EINVAL;
        ::close(nFd);
        errno = nError;
        return -1;
    }
    // The size is that at the time of opening, and it is left untouched on failure.
    if (pnSize)
        *pnSize = qint64(fileStat.st_size);
    return nFd;
}

bool openFile(QFile* pFile, const QString& strBase, const QString& strPath, MUFileFailure* pFailure)
{
    const int nFd = openPlainFileBelow(strBase, strPath);
    if (nFd < 0) {
        if (pFailure)
            *pFailure = MUFileFailure::ofErrno(strPath, errno);
        return false;
    }
    // From here the QFile owns the descriptor and closes it; if open() fails, it is still ours to
    // close.
    if (!pFile->open(nFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(nFd);
        if (pFailure)
            *pFailure = {QString(), strPath, pFile->errorString()};
        return false;
    }
    return true;
}

} // namespace MUNoFollow
