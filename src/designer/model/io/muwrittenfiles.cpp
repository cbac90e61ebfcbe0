/*
 * Remembers what stood at each name before a multi-file write, so that a failed write can be
 * undone and its losses listed. The identity noted for a file, its device and inode, is compared
 * later with what the name holds then. Notes must therefore come before the writes and folder
 * creation they describe. Undoing removes files first, then folders, and forgets all notes.
 */
#include "model/io/muwrittenfiles.h"

#include "model/io/musafewrite.h"
#include "model/util/iutils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cleanAbsolute(const QString &strPath)
{
    return QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
}

} // namespace

MUWrittenFiles::MUWrittenFiles(const QString &strBase)
    : m_strBase(cleanAbsolute(strBase))
{
}

void MUWrittenFiles::noteFile(const QString &strPath)
{
    const QString strClean = cleanAbsolute(strPath);
    // The first note of a path stands: a second one, taken after the write, would record the new
    // file as there before, and takeBack() would leave it.
    for (const Noted &noted : qAsConst(m_lsFiles)) {
        if (noted.strPath == strClean)
            return;
    }
    Noted noted;
    noted.strPath = strClean;
    struct stat st;
    if (::lstat(QFile::encodeName(strClean).constData(), &st) == 0) {
        noted.bExisted = true;
        noted.nDevice = st.st_dev;
        noted.nInode = st.st_ino;
    }
    m_lsFiles << noted;
}

void MUWrittenFiles::noteFolder(const QString &strPath)
{
    for (const QString &strFolder : IUtils::missingFolders(strPath)) {
        if (!m_lsMadeFolders.contains(strFolder))
            m_lsMadeFolders << strFolder;
    }
}

QStringList MUWrittenFiles::replaced() const
{
    QStringList lsReplaced;
    for (const Noted &noted : m_lsFiles) {
        if (!noted.bExisted)
            continue;
        // The writer puts a new file in place of the old one: the name
        // holds another file once it was written.
        struct stat st;
        // A name that is gone counts as replaced too. A file rewritten in place would keep its
        // inode and not be listed.
        if (::lstat(QFile::encodeName(noted.strPath).constData(), &st) != 0 || st.st_dev != noted.nDevice
            || st.st_ino != noted.nInode)
            lsReplaced << noted.strPath;
    }
    return lsReplaced;
}

void MUWrittenFiles::takeBack()
{
    for (int i = m_lsFiles.size() - 1; i >= 0; --i) {
        const Noted &noted = m_lsFiles.at(i);
        struct stat st;
        if (noted.bExisted || ::lstat(QFile::encodeName(noted.strPath).constData(), &st) != 0)
            continue;
        if (!removeName(noted.strPath, false))
            qWarning().noquote() << "Cannot take back" << noted.strPath << qt_error_string(errno);
    }
    // A folder before the one that holds it.
    QStringList lsFolders = m_lsMadeFolders;
    // A folder's path is longer than its parent's, so length gives the order: "/out/a/b" (8) goes
    // before "/out/a" (6).
    std::stable_sort(lsFolders.begin(), lsFolders.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &strFolder : qAsConst(lsFolders))
        removeName(strFolder, true); // only when empty
    m_lsFiles.clear();
    m_lsMadeFolders.clear();
}

bool MUWrittenFiles::removeName(const QString &strPath, bool bFolder) const
{
    const QFileInfo info(strPath);
    const QString strParent = info.absolutePath();
    // Below the base no link is followed; the base and what lies above it
    // are the author's choice.
    const bool bBelow = strParent == m_strBase || MUSafeWrite::relativeBelow(m_strBase, strParent, nullptr);
    // relativeBelow() accepts only paths strictly below the base, hence the separate test for the
    // base itself. Folders made above it take the plain open().
    const int nFd = bBelow ? MUSafeWrite::openFolder(m_strBase, strParent, false)
                           : ::open(QFile::encodeName(strParent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    const bool bOk = ::unlinkat(nFd, QFile::encodeName(info.fileName()).constData(), bFolder ? AT_REMOVEDIR : 0) == 0;
    // close() may change errno, which takeBack() reports.
    const int nError = errno;
    ::close(nFd);
    errno = nError;
    return bOk;
}
