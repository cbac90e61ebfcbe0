/*
 * Adds fonts to Qt's application font database and keeps the returned ids in two separate records:
 * one list shared by the whole process, and one hash keyed by owner object. Nothing here
 * unregisters the fonts of the list, while an owner's fonts go when they are replaced or the owner
 * is destroyed. A batch load drops the owner's old fonts, then passes each file's bytes through
 * addFont, which also ties the cleanup to the owner.
 */
#include "model/resources/userfontsmanager.h"

#include "model/io/munofollow.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QMutex>
#include <QMutexLocker>

UserFontsManager* UserFontsManager::m_pInstance = nullptr;
QList<int> UserFontsManager::m_lsFontId;

namespace {
QMutex s_instanceMutex;
}

UserFontsManager::UserFontsManager() = default;

UserFontsManager::~UserFontsManager()
{
    // The fonts stay in Qt's database; only the record of ids goes.
    m_lsFontId.clear();
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

UserFontsManager* UserFontsManager::getInstance()
{
    // The lock spans both the test and the creation, so threads racing on the first call get the
    // same instance.
    QMutexLocker locker(&s_instanceMutex);
    if (!m_pInstance)
        m_pInstance = new UserFontsManager;
    return m_pInstance;
}

int UserFontsManager::registerFont(const QString& path)
{
    const int nId = QFontDatabase::addApplicationFont(path);
    m_lsFontId.append(nId);
    return nId;
}

int UserFontsManager::registerFont(const QByteArray& data)
{
    const int nId = QFontDatabase::addApplicationFontFromData(data);
    m_lsFontId.append(nId);
    return nId;
}

QList<int>& UserFontsManager::getfontIds()
{
    return m_lsFontId;
}

QHash<const QObject*, QList<int>> MUApplicationFonts::s_hashFontIds;

int MUApplicationFonts::addFont(QObject* pOwner, const QByteArray& baData)
{
    if (!pOwner)
        return -1;
    const int nId = QFontDatabase::addApplicationFontFromData(baData);
    if (nId == -1)
        return -1;
    // Must run before the append below, which creates the key: a present key means the owner is
    // already connected.
    if (!s_hashFontIds.contains(pOwner)) {
        const QObject* pKey = pOwner;
        // The pointer serves only as a hash key here. Dropping the key lets a later object at the
        // same address get its own connection.
        QObject::connect(pOwner, &QObject::destroyed, [pKey]() {
            removeFonts(pKey);
            s_hashFontIds.remove(pKey);
        });
    }
    s_hashFontIds[pOwner].append(nId);
    return nId;
}

void MUApplicationFonts::removeFonts(const QObject* pOwner)
{
    const QList<int> lsIds = s_hashFontIds.value(pOwner);
    for (int nId : lsIds)
        QFontDatabase::removeApplicationFont(nId);
    // Keep the key while the owner lives: its destroyed() connection is made once.
    if (s_hashFontIds.contains(pOwner))
        s_hashFontIds[pOwner].clear();
}

QList<int> MUApplicationFonts::fontIds(const QObject* pOwner)
{
    return s_hashFontIds.value(pOwner);
}

int MUApplicationFonts::registerOwnerFonts(QObject* pOwner, const QList<MUApplicationFontFile>& lsFiles,
                                           const std::function<void(const QString&)>& fnStatus)
{
    // Runs even for an empty file list, which leaves the owner without fonts.
    removeFonts(pOwner);
    const int nTotal = lsFiles.size();
    int nCounter = 1;
    int nAccepted = 0;
    for (const MUApplicationFontFile& fontFile : lsFiles) {
        QFile file;
        QByteArray baFont;
        // Part of a font file is not offered to the font database.
        if (!MUNoFollow::openFile(&file, fontFile.strBase, fontFile.strPath) || !IUtils::readWholeFile(file, &baFont))
            continue;
        const int nId = addFont(pOwner, baFont);
        if (nId != -1) {
            ++nAccepted;
            if (fontFile.pGoogleFontInfo) {
                const QStringList lsFamilies = QFontDatabase::applicationFontFamilies(nId);
                if (!lsFamilies.isEmpty())
                    fontFile.pGoogleFontInfo->setLocalFamilyName(lsFamilies.first());
            }
            if (fnStatus)
                fnStatus(QCoreApplication::translate("MUDocument", "Adding Google fonts %1/%2").arg(nCounter).arg(nTotal));
        }
        // Reached also when Qt rejects the font, but not for an unreadable file: with the second
        // of three unreadable, the reports are 1/3 and 2/3.
        ++nCounter;
        file.close();
    }
    if (fnStatus)
        fnStatus(QString());
    return nAccepted;
}
