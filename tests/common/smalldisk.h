#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A folder on a small file system of its own (tmpfs), for what the editor
// does on a full or read-only disk. Mounting needs the right to mount
// (root on a machine that allows it); isMounted() says whether it was made.
// Unmounted when destroyed.
class MUSmallDisk
{
public:
    MUSmallDisk(const QString &strFolder, qint64 nBytes)
        : m_strFolder(strFolder)
    {
        QDir().mkpath(strFolder);
        const QByteArray baOptions = "size=" + QByteArray::number(nBytes) + ",mode=0755";
        m_bMounted = ::mount("murel-test", QFile::encodeName(strFolder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                             baOptions.constData())
            == 0;
    }
    ~MUSmallDisk()
    {
        if (m_bMounted)
            ::umount2(QFile::encodeName(m_strFolder).constData(), MNT_DETACH);
    }
    MUSmallDisk(const MUSmallDisk &) = delete;
    MUSmallDisk &operator=(const MUSmallDisk &) = delete;

    bool isMounted() const { return m_bMounted; }
    QString path(const QString &strName) const { return m_strFolder + QLatin1Char('/') + strName; }

    // Writes a filler file until the disk refuses more with "no space".
    bool fill()
    {
        const int nFd = ::open(QFile::encodeName(path(QStringLiteral(".filler"))).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (nFd < 0)
            return false;
        const QByteArray baPiece(65536, 'x');
        qint64 nWritten = 0;
        do {
            nWritten = ::write(nFd, baPiece.constData(), size_t(baPiece.size()));
        } while (nWritten > 0);
        const bool bFull = nWritten < 0 && errno == ENOSPC;
        ::close(nFd);
        return bFull;
    }
    // Nothing more can be written on it.
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_strFolder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
            == 0;
    }

private:
    QString m_strFolder;
    bool m_bMounted = false;
};
