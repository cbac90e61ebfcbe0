#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

namespace HttpTestUtil {

// Distinct, position-dependent bytes so that a misplaced range shows.
inline QByteArray pattern(qint64 nSize)
{
    QByteArray ba(int(nSize), Qt::Uninitialized);
    for (qint64 i = 0; i < nSize; ++i)
        ba[int(i)] = char((i * 7 + i / 251) % 251);
    return ba;
}

inline bool writeFile(const QString& strPath, const QByteArray& baData)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
}

// The request target for an absolute file path, percent-encoded.
inline QByteArray target(const QString& strPath)
{
    return QUrl::toPercentEncoding(strPath, "/");
}

// How many descriptors of this process are open on the file.
inline int openDescriptorsOn(const QString& strPath)
{
    const QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    int nCount = 0;
    const QStringList lsFds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& strFd : lsFds) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + strFd) == strCanonical)
            ++nCount;
    }
    return nCount;
}

} // namespace HttpTestUtil
