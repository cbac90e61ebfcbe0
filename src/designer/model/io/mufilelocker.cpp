#include "model/io/mufilelocker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MUFileLocker::MUFileLocker(QObject* pParent) : QObject(pParent) {}

MUFileLocker::~MUFileLocker()
{
    unlockAll();
}

bool MUFileLocker::lock(const QString& strPath)
{
    const QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    if (strCanonical.isEmpty() || m_mapFiles.contains(strCanonical))
        return false;
    const QByteArray baPath = QFile::encodeName(strCanonical);
    struct stat st;
    // Asked, not opened: opening a pipe or a device that a received project
    // names could block or act.
    if (::stat(baPath.constData(), &st) != 0 || S_ISDIR(st.st_mode)
        || ::faccessat(AT_FDCWD, baPath.constData(), R_OK, AT_EACCESS) != 0)
        return false;
    Disk& disk = m_mapDisks[st.st_dev];
    if (disk.nFd < 0) {
        // The file's folder, else the file itself, keeps the disk in use.
        const QByteArray baFolder = QFile::encodeName(QFileInfo(strCanonical).absolutePath());
        disk.nFd = ::open(baFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (disk.nFd < 0)
            disk.nFd = ::open(baPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (disk.nFd < 0) {
            m_mapDisks.remove(st.st_dev);
            return false;
        }
    }
    ++disk.nFiles;
    m_mapFiles.insert(strCanonical, st.st_dev);
    return true;
}

bool MUFileLocker::unlock(const QString& strPath)
{
    // A held file that was deleted or moved since has no canonical path any
    // more; it is found under the plain absolute path instead.
    QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    if (strCanonical.isEmpty())
        strCanonical = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    const auto it = m_mapFiles.constFind(strCanonical);
    if (it == m_mapFiles.constEnd())
        return false;
    const dev_t nDevice = it.value();
    m_mapFiles.erase(it);
    release(nDevice);
    return true;
}

bool MUFileLocker::unlockAll()
{
    for (const Disk& disk : qAsConst(m_mapDisks))
        ::close(disk.nFd);
    m_mapDisks.clear();
    m_mapFiles.clear();
    return true;
}

bool MUFileLocker::isLocked(const QString& strPath) const
{
    const QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    return !strCanonical.isEmpty() && m_mapFiles.contains(strCanonical);
}

void MUFileLocker::release(dev_t nDevice)
{
    const auto it = m_mapDisks.find(nDevice);
    if (it == m_mapDisks.end() || --it->nFiles > 0)
        return;
    ::close(it->nFd);
    m_mapDisks.erase(it);
}
