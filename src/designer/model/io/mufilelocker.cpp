#include "model/io/mufilelocker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    auto* pFile = new QFile(strCanonical);
    if (!pFile->open(QIODevice::ReadOnly)) {
        delete pFile;
        return false;
    }
    m_mapFiles.insert(strCanonical, pFile);
    return true;
}

bool MUFileLocker::unlock(const QString& strPath)
{
    // A locked file that was deleted or moved since has no canonical path any
    // more; its handle is found under the plain absolute path instead.
    QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    if (strCanonical.isEmpty())
        strCanonical = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    QFile* pFile = m_mapFiles.take(strCanonical);
    if (!pFile)
        return false;
    pFile->close();
    delete pFile;
    return true;
}

bool MUFileLocker::unlockAll()
{
    for (QFile* pFile : qAsConst(m_mapFiles)) {
        pFile->close();
        delete pFile;
    }
    m_mapFiles.clear();
    return true;
}

bool MUFileLocker::isLocked(const QString& strPath) const
{
    const QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    return !strCanonical.isEmpty() && m_mapFiles.contains(strCanonical);
}
