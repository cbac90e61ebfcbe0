/*
 * Owns a document's resources and links them to symbols, files and page addresses. m_mapIdResource
 * is the main table; the script, style sheet and font lists and the symbol maps refer to its
 * entries, and addResource and mapSymbol keep them in step. A stored file name becomes a path
 * through safeFilePath, which gives an empty string for a name it refuses, and reads and writes
 * then start from the folder that writeBaseFor picks. When a project is opened, parse fills the
 * table first and loadAllSymbols then loads a symbol for each symbol resource found there.
 */
#include "model/resources/muresourcemanager.h"

#include "model/services/mulongtask.h"
#include "model/services/muprogresssink.h"

#include "model/util/iutils.h"
#include "model/document/mudocument.h"
#include "model/io/mufilelocker.h"
#include "model/io/mufoldertree.h"
#include "model/document/musymbol.h"
#include "model/io/mujson.h"
#include "model/io/munofollow.h"
#include "model/io/muownfiles.h"
#include "model/io/musafewrite.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/resources/mediaresource.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muotherresource.h"
#include "model/resources/userfontsmanager.h"
#include "core/projectscheme.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>

namespace {

// The resource's export name follows directly. That name comes from the display name, so renaming
// a resource changes its address.
const QString s_strUrlPrefix = QStringLiteral("resource://");

// Where and why a copy into target failed: the target's own failure (a
// write, the rename into place), else the source that could not be read
// whole.
MUFileFailure copyFailure(const MUSafeFile &target, const QString &strSource)
{
    if (target.failure().hasPlace())
        return target.failure();
    return {QString(), strSource, QCoreApplication::translate("MUResourceManager", "The file could not be read whole.")};
}

// Goes by the type value, not by the class. parse and adoptLegacyFiles can cast statically after
// it because parseResource creates a MediaResource for both types.
bool isMedia(const MUResource *pResource)
{
    return pResource->getType() == MUResource::ResourceAudio || pResource->getType() == MUResource::ResourceVideo;
}

bool isCode(MUResource::ResourceType nType)
{
    return nType == MUResource::ResourceJs || nType == MUResource::ResourceCss || nType == MUResource::ResourceHtml;
}

// File names from a project file name a file in the resource folder: a
// single plain name, never a path.
bool acceptFileName(const QString &strFileName, int nId)
{
    if (IUtils::isSafeFileName(strFileName))
        return true;
    // A NUL would end the printed C string early, so it is shown as "?".
    qWarning("Resource %d: file name \"%s\" refused; the resource keeps no file", nId,
             qUtf8Printable(QString(strFileName).replace(QChar(0), QLatin1Char('?'))));
    return false;
}

// The managers by the host of their page addresses.
QHash<QString, MUResourceManager *> &pageHosts()
{
    // pageUrl adds a manager when it first needs a host, and the destructor takes it out again, so
    // a manager found here still exists.
    static QHash<QString, MUResourceManager *> s_hashHosts;
    return s_hashHosts;
}

} // namespace

MUResourceManager::MUResourceManager(MUDocument *pDocument) : m_pDocument(pDocument) {}

MUResourceManager::~MUResourceManager()
{
    // Taken out first, so that no page request is led to a manager that is being destroyed.
    if (!m_strPageHost.isEmpty())
        pageHosts().remove(m_strPageHost);
    // Symbols go before the resources they belong to. The order lists, the font list and the
    // reverse hash only borrow pointers and need no deleting.
    qDeleteAll(m_mapResourceSymbol);
    qDeleteAll(m_mapIdResource);
}

// Takes ownership and settles the id. The type decides which order list the resource joins, so it
// has to be set before this call.
void MUResourceManager::addResource(MUResource *pResource)
{
    if (!pResource)
        return;
    // Adding the same object again changes nothing; otherwise it would stand twice in the order
    // lists.
    if (pResource->getId() >= 1 && m_mapIdResource.value(pResource->getId()) == pResource)
        return;
    const int nReadId = pResource->getId();
    // A project file may repeat an id; replacing the first resource would
    // lose it, so the second one is told apart by a new id.
    if (nReadId >= 1 && (nReadId == INT_MAX || m_mapIdResource.contains(nReadId))) {
        qWarning("Resource id %d is taken; the resource gets a new id", nReadId);
        pResource->setId(-1);
    }
    // m_nNextId stays above the ids in the table. With it at 5, a read id 7 moves it to 8; a
    // second resource with id 7 then gets 8, which leaves 9.
    if (pResource->getId() < 1) {
        pResource->setId(m_nNextId);
        ++m_nNextId;
    } else if (m_nNextId <= pResource->getId()) {
        m_nNextId = pResource->getId() + 1;
    }
    m_mapIdResource.insert(pResource->getId(), pResource);
    // Appending makes the order of adding the include order, which serialize counts on when a
    // project is read back.
    if (pResource->getType() == MUResource::ResourceJs)
        m_lsJsResources.append(pResource);
    else if (pResource->getType() == MUResource::ResourceCss)
        m_lsCssResources.append(pResource);
    // This list is kept sorted by id, because a project file may give ids in any order.
    // lower_bound finds the place before the first higher id.
    if (dynamic_cast<MUFontResource *>(pResource)) {
        const auto it = std::lower_bound(m_lsFontResources.begin(), m_lsFontResources.end(), pResource->getId(),
                                         [](const MUResource *pFont, int nId) { return pFont->getId() < nId; });
        m_lsFontResources.insert(it, pResource);
    }
    // From here on the resource can find its own file and, for a symbol, its scenes.
    pResource->setResourceManager(this);
}

MUFontKinds MUResourceManager::fontKinds() const
{
    MUFontKinds kinds;
    kinds.setInstalledFonts(m_pInstalledFontKinds);
    for (const MUResource *pResource : m_lsFontResources) {
        // The list is filled by class, so the type is asked for here as well; the static cast
        // below holds because only font resources enter the list.
        if (pResource->isDeleted() || pResource->getType() != MUResource::ResourceFont)
            continue;
        // A font without such a record, such as a plain font file, adds nothing.
        if (const MUGoogleFontInfo *pRecord = static_cast<const MUFontResource *>(pResource)->m_pGoogleFontInfo)
            kinds.addWebFont(pRecord->getFamily(), pRecord->getCategory());
    }
    return kinds;
}

MUResource *MUResourceManager::findResourceById(int nId) const
{
    return m_mapIdResource.value(nId, nullptr);
}

// Deleted resources are found too, as with findResourceById, while the searches by name and by
// file name pass over them. If two share a uuid, the lower id wins.
MUResource *MUResourceManager::findResourceByUuid(const QUuid &uuid) const
{
    for (MUResource *pResource : m_mapIdResource) {
        if (pResource->getUuid() == uuid)
            return pResource;
    }
    return nullptr;
}

// The comparison is exact, case included, and the lowest id wins among equal names.
MUResource *MUResourceManager::findResourceByName(const QString &strName) const
{
    for (MUResource *pResource : m_mapIdResource) {
        if (!pResource->isDeleted() && pResource->getName() == strName)
            return pResource;
    }
    return nullptr;
}

MUResource *MUResourceManager::findResourceByFileName(const QString &strFileName) const
{
    for (MUResource *pResource : m_mapIdResource) {
        // Case counts here, while getValidFileName treats names that differ only in case as the
        // same.
        if (!pResource->isDeleted() && pResource->getFileName() == strFileName)
            return pResource;
    }
    return nullptr;
}

// Returns a display name that no other live resource has. pResource, which may be null, is left
// out of the comparison, so a resource can keep the name it already has.
QString MUResourceManager::getValidResourceName(const QString &strName, MUResource *pResource)
{
    // After the first clash, the first live resource in id order of each
    // name is gathered once: a name with many numbered clashes is not
    // searched for over all resources again for each number.
    QHash<QString, MUResource *> hashNames;
    bool bGathered = false;
    auto clashOf = [&](const QString &strCandidate) -> MUResource * {
        if (bGathered)
            return hashNames.value(strCandidate, nullptr);
        MUResource *pClash = nullptr;
        for (MUResource *pOther : qAsConst(m_mapIdResource)) {
            // Names of deleted resources are free to be used again.
            if (pOther != pResource && !pOther->isDeleted() && pOther->getName() == strCandidate) {
                pClash = pOther;
                break;
            }
        }
        // The usual case, a free name, ends here after one pass and without building the table.
        if (!pClash)
            return nullptr;
        for (MUResource *pOther : qAsConst(m_mapIdResource)) {
            // Only the first holder of a name is kept, so the table answers just as the search
            // above would.
            if (pOther != pResource && !pOther->isDeleted() && !hashNames.contains(pOther->getName()))
                hashNames.insert(pOther->getName(), pOther);
        }
        bGathered = true;
        return pClash;
    };
    // A std::function because the lambda calls itself, which one declared with auto could not do.
    std::function<QString(const QString &)> fnValid = [&](const QString &strWanted) {
        const QString strBase = IUtils::convert2ValidResourceName(strWanted);
        for (int n = 0;; ++n) {
            // The bare name is tried first, then numbers: with "logo" and "logo_1" taken the
            // result is "logo_2".
            const QString strCandidate = n == 0 ? strBase : QStringLiteral("%1_%2").arg(strBase).arg(n);
            MUResource *pClash = clashOf(strCandidate);
            if (!pClash)
                return strCandidate;
            if (!pResource)
                continue;
            // A clash with a file of another type is told apart by the suffix.
            const QFileInfo fiOwn(pResource->getFileName());
            const QString strSuffix = fiOwn.suffix();
            // Without a suffix, or with the same one as the other file, the suffix would tell
            // nothing apart, so the numbering goes on.
            if (strSuffix.isEmpty() || strSuffix == QFileInfo(pClash->getFileName()).suffix())
                continue;
            // Example: "logo" belongs to the file "logo.js" and this resource has the file
            // "logo.css". The base name equals the candidate, so "logo.css" is tried before
            // "logo_1".
            if (fiOwn.completeBaseName() != strCandidate)
                continue;
            const QString strAlt = QStringLiteral("%1.%2").arg(strCandidate, strSuffix);
            // Taken only if it comes back unchanged, that is, valid and free. If it had to be
            // altered or numbered, the plain numbering continues instead.
            if (fnValid(strAlt) == strAlt)
                return strAlt;
        }
    };
    return fnValid(strName);
}

QList<MUResource *> MUResourceManager::getResourcesByType(MUResource::ResourceType nType, bool bSkipDeleted)
{
    // Scripts and style sheets are returned as their whole list in include order; the other types
    // are gathered below in id order.
    if (nType == MUResource::ResourceJs)
        return m_lsJsResources;
    if (nType == MUResource::ResourceCss)
        return m_lsCssResources;
    QList<MUResource *> lsResources;
    for (MUResource *pResource : qAsConst(m_mapIdResource)) {
        if (pResource->getType() == nType && !(bSkipDeleted && pResource->isDeleted()))
            lsResources.append(pResource);
    }
    return lsResources;
}

MUSymbol *MUResourceManager::getSymbolForResource(MUResource *pResource)
{
    // Null until the symbol has been loaded and passed to mapSymbol.
    return m_mapResourceSymbol.value(pResource, nullptr);
}

MUResource *MUResourceManager::getResourceForSymbol(MUSymbol *pSymbol)
{
    return pSymbol ? m_hashSymbolResource.value(pSymbol, nullptr) : nullptr;
}

// Keeps both directions in step: the map from resource to symbol, and the hash from a symbol to
// the one resource that stands for it. A replaced symbol is not deleted here.
void MUResourceManager::mapSymbol(MUResource *pResource, MUSymbol *pSymbol)
{
    MUSymbol *pOld = m_mapResourceSymbol.value(pResource, nullptr);
    // Entered before the search below, so that this resource is no longer found as a holder of the
    // old symbol.
    m_mapResourceSymbol.insert(pResource, pSymbol);
    // The reverse entry needs mending only if this resource stood for the old symbol. If A and B
    // both hold S, A comes first and A moves to another symbol, then B stands for S.
    if (pOld && pOld != pSymbol && m_hashSymbolResource.value(pOld, nullptr) == pResource) {
        // Another resource may hold the old symbol too; the first one in
        // resource order stands for it.
        m_hashSymbolResource.remove(pOld);
        for (auto it = m_mapResourceSymbol.cbegin(); it != m_mapResourceSymbol.cend(); ++it) {
            if (it.value() == pOld) {
                m_hashSymbolResource.insert(pOld, it.key());
                break;
            }
        }
    }
    MUResource *pHolder = m_hashSymbolResource.value(pSymbol, nullptr);
    // std::less gives a defined order even for unrelated pointers, and it is the order of the
    // map's keys. The resource kept is thus the one a search from the start of the map would meet
    // first.
    if (!pHolder || std::less<MUResource *>()(pResource, pHolder))
        m_hashSymbolResource.insert(pSymbol, pResource);
}

// The place in the whole list, unused and deleted entries included; includePlace counts only those
// in use. Null, other types and resources not in the list give -1.
int MUResourceManager::getJsCssResourceOrder(MUResource *pResource) const
{
    if (!pResource)
        return -1;
    if (pResource->getType() == MUResource::ResourceJs)
        return m_lsJsResources.indexOf(pResource);
    if (pResource->getType() == MUResource::ResourceCss)
        return m_lsCssResources.indexOf(pResource);
    return -1;
}

bool MUResourceManager::setJsCssResourceOrder(MUResource *pResource, int nIndex)
{
    if (!pResource)
        return false;
    QList<MUResource *> *pList = nullptr;
    if (pResource->getType() == MUResource::ResourceJs)
        pList = &m_lsJsResources;
    else if (pResource->getType() == MUResource::ResourceCss)
        pList = &m_lsCssResources;
    else
        return false;
    const int nFrom = pList->indexOf(pResource);
    // Checked before the move, since QList::move requires both places to be inside the list.
    if (nIndex >= pList->size() || nFrom < 0 || nIndex < 0)
        return false;
    // A resource already in its place counts as success, so false means that the request could not
    // be met.
    if (nFrom != nIndex)
        pList->move(nFrom, nIndex);
    return true;
}

QString MUResourceManager::getUrlResource(const MUResource *pResource)
{
    // A null resource gives the bare prefix, which still passes isUrlResource.
    return s_strUrlPrefix + (pResource ? pResource->getFileName4Export() : QString());
}

bool MUResourceManager::isUrlResource(const QString &strText)
{
    return strText.startsWith(s_strUrlPrefix, Qt::CaseInsensitive);
}

MUResource *MUResourceManager::getResourceFromUrl(const QString &strText)
{
    if (!isUrlResource(strText))
        return nullptr;
    const QString strName = QString(strText).remove(s_strUrlPrefix, Qt::CaseSensitive);
    for (MUResource *pResource : qAsConst(m_mapIdResource)) {
        // Matched by export name among live resources. If two have the same export name, the one
        // with the lower id is found.
        if (!pResource->isDeleted() && pResource->getFileName4Export() == strName)
            return pResource;
    }
    return nullptr;
}

// Turns a folder entered for the export into a relative path with forward slashes. An empty result
// means the export folder itself.
QString MUResourceManager::getPath4Export(const QString &strPath)
{
    // Backslashes count as separators whatever the platform: exported pages
    // are opened in browsers that read them so.
    QString strClean = QDir::fromNativeSeparators(strPath);
    // fromNativeSeparators changes backslashes on Windows only, so they are replaced here for the
    // other platforms.
    strClean.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression s_reDrive(QStringLiteral("^[A-Za-z]:"));
    // A network path such as "\\server\x" begins with "/" after the replacing and is caught by the
    // first test. "C:x" counts as absolute too.
    if (strClean.startsWith(QLatin1Char('/')) || s_reDrive.match(strClean).hasMatch()) {
        qWarning("Export folder \"%s\" is absolute; the export folder itself is used", qUtf8Printable(strPath));
        return QString();
    }
    static const QRegularExpression s_reDots(QStringLiteral("^\\.+$"));
    QStringList lsParts;
    const QStringList lsSplit = strClean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &strPart : lsSplit) {
        // "." and ".." would lead out of the export folder.
        if (s_reDots.match(strPart).hasMatch() || strPart.contains(QChar(0)))
            continue;
        lsParts << strPart;
    }
    return lsParts.join(QLatin1Char('/'));
}

// Fills joResource with the keys that parseResource reads, so both have to change together. A null
// resource leaves the object as it was.
void MUResourceManager::serializeResource(const MUResource *pResource, QJsonObject &joResource)
{
    if (!pResource)
        return;
    joResource.insert(QStringLiteral("id"), pResource->getId());
    joResource.insert(QStringLiteral("uuid"), pResource->getUuid().toString());
    joResource.insert(QStringLiteral("name"), pResource->getName());
    joResource.insert(QStringLiteral("deleted"), pResource->isDeleted());
    joResource.insert(QStringLiteral("type"), int(pResource->getType()));
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53; parseResource checks
    // the range when it converts back.
    joResource.insert(QStringLiteral("dataSize"), double(pResource->getDataSize()));
    switch (pResource->getType()) {
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo: {
        const auto *pMedia = dynamic_cast<const MediaResource *>(pResource);
        // Leaving the switch here still writes the single file name at the end.
        if (!pMedia)
            break;
        joResource.insert(QStringLiteral("fileNames"), QJsonArray::fromStringList(pMedia->getFileNames()));
        if (pResource->getType() == MUResource::ResourceVideo && pMedia->hasValidSize()) {
            joResource.insert(QStringLiteral("mediaW"), pMedia->getSize().width());
            joResource.insert(QStringLiteral("mediaH"), pMedia->getSize().height());
        }
        // Media store a list of file names, so they return before the single "fileName" is
        // written.
        return;
    }
    case MUResource::ResourceJs:
    case MUResource::ResourceCss:
    case MUResource::ResourceHtml:
        if (const auto *pOther = dynamic_cast<const MUOtherResource *>(pResource)) {
            joResource.insert(QStringLiteral("resourceType"), int(pOther->getResourceType()));
            // A page has no include flag, and parseResource does not ask for one either.
            if (pResource->getType() != MUResource::ResourceHtml)
                joResource.insert(QStringLiteral("includeHeader"), pOther->isIncludeResource());
        }
        break;
    case MUResource::ResourceFont:
        if (const auto *pFont = dynamic_cast<const MUFontResource *>(pResource)) {
            if (pFont->m_pGoogleFontInfo) {
                QJsonObject joFont;
                pFont->m_pGoogleFontInfo->serializeToJson(joFont);
                joResource.insert(QStringLiteral("googlefont"), joFont);
            }
        }
        break;
    default:
        break;
    }
    joResource.insert(QStringLiteral("fileName"), pResource->getFileName());
}

// Builds a resource of the class that fits its type, or returns null if type, id or uuid is
// missing. The result is not in the table yet and belongs to the caller, who must add or delete
// it.
MUResource *MUResourceManager::parseResource(const QJsonObject &joResource)
{
    const int nType = MUJson::readInt(joResource, QStringLiteral("type"), -1);
    const int nId = MUJson::readInt(joResource, QStringLiteral("id"), -1);
    const QString strUuid = MUJson::readString(joResource, QStringLiteral("uuid"));
    // -1 is the default for both numbers, so a stored -1 counts as missing too.
    if (nType == -1 || nId == -1 || strUuid.isEmpty())
        return nullptr;
    const auto eType = MUResource::ResourceType(nType);

    MUResource *pResource = nullptr;
    if (eType == MUResource::ResourceAudio || eType == MUResource::ResourceVideo) {
        auto *pMedia = new MediaResource();
        pMedia->setType(eType);
        const QJsonArray jaFiles = MUJson::readArray(joResource, QStringLiteral("fileNames"));
        for (const QJsonValue &jvFile : jaFiles) {
            const QString strFile = MUJson::toString(jvFile);
            // A refused name is left out and the remaining files of the medium are kept.
            if (acceptFileName(strFile, nId))
                pMedia->setFileName(strFile);
        }
        const int nWidth = MUJson::readInt(joResource, QStringLiteral("mediaW"), 0);
        const int nHeight = MUJson::readInt(joResource, QStringLiteral("mediaH"), 0);
        // Both sides must be positive; otherwise the size stays unset and is read as unknown.
        if (nWidth > 0 && nHeight > 0)
            pMedia->setSize(QSize(nWidth, nHeight));
        pResource = pMedia;
    } else {
        bool bUrl = false;
        if (isCode(eType)) {
            auto *pOther = new MUOtherResource();
            // The kind comes before the include flag, because setIncludeResource ignores kinds
            // without one, and before the test for web addresses below.
            pOther->setResourceType(MUJson::readEnum(joResource, QStringLiteral("resourceType"),
                                                     MUOtherResource::JsFile, MUOtherResource::JsFile,
                                                     MUOtherResource::HtmlFile));
            if (eType != MUResource::ResourceHtml)
                pOther->setIncludeResource(MUJson::readBool(joResource, QStringLiteral("includeHeader"), false));
            bUrl = MUOtherResource::isUrlKind(pOther->getResourceType());
            pResource = pOther;
        } else if (eType == MUResource::ResourceFont) {
            auto *pFont = new MUFontResource();
            if (joResource.value(QStringLiteral("googlefont")).isObject()) {
                pFont->m_pGoogleFontInfo = new MUGoogleFontInfo();
                pFont->m_pGoogleFontInfo->parseFromJson(MUJson::readObject(joResource, QStringLiteral("googlefont")));
            }
            pResource = pFont;
        } else {
            pResource = new MUResource();
        }
        // Must precede setFileName, since a symbol's hashed name gets its final "_" from the type.
        pResource->setType(eType);
        const QString strFile = MUJson::readString(joResource, QStringLiteral("fileName"));
        // A web address is no file of the folder.
        if (bUrl || acceptFileName(strFile, nId))
            pResource->setFileName(strFile);
    }

    // The id is taken as read; addResource replaces it if it is already in use.
    pResource->setId(nId);
    QUuid uuid(strUuid);
    if (uuid.isNull()) {
        // Resources are matched across documents by uuid; an unreadable one
        // must not match every other unreadable one.
        qWarning("Resource %d: uuid \"%s\" unreadable; a new one is used", nId, qUtf8Printable(strUuid));
        uuid = QUuid::createUuid();
    }
    pResource->setUuid(uuid);
    pResource->setName(MUJson::readString(joResource, QStringLiteral("name")));
    // No manager is set yet, so this changes the flag and touches no scenes.
    pResource->setDeleted(MUJson::readBool(joResource, QStringLiteral("deleted"), false));
    const double dSize = MUJson::readDouble(joResource, QStringLiteral("dataSize"), 0);
    // Out-of-range sizes would not convert; they count as unknown.
    pResource->setDataSize(std::isfinite(dSize) && dSize > 0 && dSize < 9.0e18 ? qint64(dSize) : 0);
    return pResource;
}

// A folder set on the manager itself goes before the document's. With neither, the path is empty
// and no file can be named.
QString MUResourceManager::getResourceFolderPath() const
{
    if (m_strResourceFolder.isEmpty() && m_pDocument)
        return m_pDocument->getResourceFolderPath();
    return m_strResourceFolder;
}

// Returns the resource folder with a slash at the end and creates it if needed, so even looking up
// a path may create the folder. Empty if there is no folder or it cannot be made.
QString MUResourceManager::getTempPath() const
{
    const QString strFolder = getResourceFolderPath();
    if (strFolder.isEmpty())
        return QString();
    QDir dir(strFolder);
    MUFileFailure failure;
    // The folder is made only when it is not there as a real one. dir.absolutePath() is used
    // throughout, so that a relative folder and its base are compared alike.
    if (!MUSafeWrite::isRealFolder(dir.absolutePath())
        && !MUSafeWrite::makeFolder(writeBaseFor(dir.absolutePath()), dir.absolutePath(), &failure)) {
        qWarning().noquote() << "Could not create the resource folder" << strFolder << failure.text();
        return QString();
    }
    return dir.path() + QLatin1Char('/');
}

// Chooses the folder from which a path is followed when a file is opened or written.
QString MUResourceManager::writeBaseFor(const QString &strPath) const
{
    if (m_pDocument && MUSafeWrite::relativeBelow(m_pDocument->getWriteBase(), strPath, nullptr))
        return m_pDocument->getWriteBase();
    // Outside the document's write base, or without a document, the parent of the resource folder
    // is used: "/p/res" gives "/p".
    return QFileInfo(QFileInfo(getResourceFolderPath()).absolutePath()).absoluteFilePath();
}

// The one way from a stored file name to a path. Callers must test for an empty result, which
// means that there is no folder or that the name leads out of it.
QString MUResourceManager::safeFilePath(const QString &strFileName) const
{
    const QString strFolder = getTempPath();
    if (strFolder.isEmpty())
        return QString();
    QString strPath;
    if (!IUtils::safeChildPath(strFolder, strFileName, &strPath)) {
        // Resources without a file are ordinary, so an empty name is refused without a warning.
        if (!strFileName.isEmpty())
            qWarning("Resource file \"%s\" lies outside the resource folder", qUtf8Printable(strFileName));
        return QString();
    }
    return strPath;
}

// With bSaveSymbol a symbol is first written to its file, so the path leads to its current state;
// it is empty if that writing fails.
QString MUResourceManager::getAbsTempFilename(MUResource *pResource, bool bSaveSymbol)
{
    if (!pResource)
        return QString();
    if (bSaveSymbol && pResource->getType() == MUResource::ResourceSymbol)
        return saveSymbolFile(pResource);
    if (isMedia(pResource)) {
        if (auto *pMedia = dynamic_cast<MediaResource *>(pResource)) {
            // A medium may have several files; the first one stands for it here. The overload with
            // a format picks a particular one.
            const QStringList lsFiles = pMedia->getFileNames();
            return lsFiles.isEmpty() ? QString() : safeFilePath(lsFiles.first());
        }
    }
    return safeFilePath(pResource->getFileName());
}

QString MUResourceManager::getAbsTempFilename(MediaResource *pResource, MediaResource::MediaFormat nFormat)
{
    if (!pResource)
        return QString();
    return safeFilePath(pResource->getFileName(nFormat));
}

// Names that give no path are left out, so the result may be shorter than getFileNames() and must
// not be matched to it by index.
QStringList MUResourceManager::getAbsTempFilenames(MediaResource *pResource)
{
    QStringList lsPaths;
    if (!pResource)
        return lsPaths;
    const QStringList lsFiles = pResource->getFileNames();
    for (const QString &strFile : lsFiles) {
        const QString strPath = safeFilePath(strFile);
        if (!strPath.isEmpty())
            lsPaths << strPath;
    }
    return lsPaths;
}

bool MUResourceManager::openResourceFile(const QString &strPath, QFile *pFile, MUFileFailure *pFailure) const
{
    // The path was checked to stay inside the resource folder; what is read
    // is not reached through a link put there or on the way.
    return MUNoFollow::openFile(pFile, writeBaseFor(strPath), strPath, pFailure);
}

QPixmap MUResourceManager::loadResouceAsPixmap(MUResource *pResource)
{
    QPixmap pixmap;
    const QString strPath = getAbsTempFilename(pResource, false);
    QFile file;
    // A null pixmap is the sign of failure throughout.
    if (strPath.isEmpty() || !openResourceFile(strPath, &file))
        return pixmap;
    // Judge the format by content, not by the file name.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (reader.format() == "svg") {
        // Part of a picture is no picture: a failed read leaves the pixmap null.
        QByteArray baData;
        // The reader may have moved the position while it looked at the content, so reading starts
        // again from the beginning.
        if (!file.seek(0) || !IUtils::readWholeFile(file, &baData))
            return pixmap;
        // Only a bare tag is changed; one that already has attributes stays as it is.
        baData.replace("<style>", "<style type=\"text/css\">");
        pixmap.loadFromData(baData, "svg");
    } else {
        // An image that could not be decoded is null and gives a null pixmap.
        pixmap = QPixmap::fromImage(reader.read());
    }
    return pixmap;
}

QSize MUResourceManager::imageSize(MUResource *pResource)
{
    const QString strPath = getAbsTempFilename(pResource, false);
    QFile file;
    if (strPath.isEmpty() || !openResourceFile(strPath, &file))
        return QSize();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // Many formats tell their size from the header. Where the reader cannot, the whole picture is
    // decoded below just to measure it.
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    const QImage image = reader.read();
    return image.isNull() ? QSize() : image.size();
}

// Registers the files of the live fonts with this manager as their owner; getApplicationFontIds
// asks for them by the same owner. The count or code returned is that of the registry.
int MUResourceManager::regApplicationFonts(const std::function<void(const QString &)> &fnStatus)
{
    QList<MUApplicationFontFile> lsFiles;
    const QList<MUResource *> lsFonts = getResourcesByType(MUResource::ResourceFont, true);
    for (MUResource *pResource : lsFonts) {
        MUApplicationFontFile fontFile;
        // A file outside the folder gives an empty path, which does not open
        // and so is skipped like any missing file.
        fontFile.strPath = getAbsTempFilename(pResource, false);
        fontFile.strBase = writeBaseFor(fontFile.strPath);
        if (auto *pFont = dynamic_cast<MUFontResource *>(pResource))
            fontFile.pGoogleFontInfo = pFont->m_pGoogleFontInfo;
        lsFiles << fontFile;
    }
    return MUApplicationFonts::registerOwnerFonts(this, lsFiles, fnStatus);
}

QList<int> MUResourceManager::getApplicationFontIds() const
{
    return MUApplicationFonts::fontIds(this);
}

// Appends the live resources to the array in id order, except that scripts and style sheets share
// out their places by include order. Deleted resources are not written.
void MUResourceManager::serialize(QJsonArray &jaResources) const
{
    auto liveInOrder = [](const QList<MUResource *> &lsOrder) {
        QList<MUResource *> lsLive;
        for (MUResource *pResource : lsOrder) {
            if (!pResource->isDeleted())
                lsLive << pResource;
        }
        return lsLive;
    };
    const QList<MUResource *> lsJs = liveInOrder(m_lsJsResources);
    const QList<MUResource *> lsCss = liveInOrder(m_lsCssResources);
    int nJsPlaces = 0;
    int nCssPlaces = 0;
    for (MUResource *pResource : m_mapIdResource) {
        if (pResource->isDeleted())
            continue;
        // Scripts and style sheets fill their places in include order, so
        // that reading the array back rebuilds that order.
        MUResource *pInPlace = pResource;
        // Example: id 1 is script A, id 2 an image, id 3 script B, and B is included first. The
        // array becomes B, image, A, each with its own id. Deleted ones are left out on both
        // sides, so the places and the live list run level.
        if (pResource->getType() == MUResource::ResourceJs)
            pInPlace = lsJs.value(nJsPlaces++, pResource);
        else if (pResource->getType() == MUResource::ResourceCss)
            pInPlace = lsCss.value(nCssPlaces++, pResource);
        QJsonObject joResource;
        serializeResource(pInPlace, joResource);
        jaResources.append(joResource);
    }
}

// Gives files stored under their hashed names a copy under the plain name, and notes both names
// for cleanOldResources. False means that the user stopped it; a copy that failed is only logged.
bool MUResourceManager::adoptLegacyFiles(const QList<MUResource *> &lsResources)
{
    struct Copy {
        QString strFrom;
        QString strTo;
    };
    QList<Copy> lsCopies;
    qint64 nBytes = 0;
    auto adopt = [&](const QString &strHashed, const QString &strPlain) {
        // Equal names mean that there is nothing to move.
        if (strHashed.isEmpty() || strPlain.isEmpty() || strHashed == strPlain)
            return;
        const QString strHashedPath = safeFilePath(strHashed);
        const QString strPlainPath = safeFilePath(strPlain);
        if (strHashedPath.isEmpty() || strPlainPath.isEmpty() || !QFile::exists(strHashedPath))
            return;
        // A file already there under the plain name is not overwritten, but the pair is still
        // noted below, so the hashed file can be cleaned up later.
        if (!QFile::exists(strPlainPath)) {
            lsCopies.append({strHashedPath, strPlainPath});
            nBytes += QFileInfo(strHashedPath).size();
        }
        m_lsOldTempFiles << strHashed;
        m_lsNewTempFiles << strPlain;
    };
    for (MUResource *pResource : lsResources) {
        if (isMedia(pResource)) {
            auto *pMedia = static_cast<MediaResource *>(pResource);
            for (int nFormat : pMedia->getExistedFormat()) {
                const auto eFormat = MediaResource::MediaFormat(nFormat);
                // Each format of a medium has its own file and so its own pair of names.
                adopt(pMedia->getHashedFileName(eFormat), pMedia->getFileName(eFormat));
            }
            continue;
        }
        const auto *pOther = dynamic_cast<const MUOtherResource *>(pResource);
        // A web address has no file in the folder, and an empty name would give a hashed name for
        // nothing.
        if ((!pOther || !MUOtherResource::isUrlKind(pOther->getResourceType())) && !pResource->getFileName().isEmpty())
            adopt(pResource->getHashedFileName(), pResource->getFileName());
    }
    // No act is started when there is nothing to copy, so an up-to-date folder shows no progress.
    if (lsCopies.isEmpty())
        return true;
    // One act for the copies, which may be large; a failed copy shows as a
    // missing file.
    MULongTask::Act act(tr("Updating project files..."), tr("Abort"), MULongTask::units(nBytes, lsCopies.size()),
                        MUProgressSink::minimumBytesToShow());
    act.run([&](MULongTask::Work &work) {
        for (const Copy &copy : qAsConst(lsCopies)) {
            MUFileFailure failure;
            if (!MUSafeWrite::copyFileBelow(writeBaseFor(copy.strFrom), copy.strFrom, writeBaseFor(copy.strTo),
                                            copy.strTo, &failure, false, &work)
                && !work.isCancelled())
                qWarning().noquote() << "Legacy resource not copied:" << failure.text();
            // Checked after the copy as well, since a stop in the middle makes the copy fail; that
            // is why the warning above leaves it out.
            if (work.isCancelled())
                return;
            work.addFile();
        }
    });
    return !act.isCancelled();
}

// Reads the resources of a project into the table. False also comes back when a file is missing or
// an entry is malformed, though the resources that could be read are then in the table;
// m_bOpeningAborted marks the case where the user stopped it.
bool MUResourceManager::parse(const QJsonArray &jaResources, int nVersion)
{
    // Reset before anything can return, so that the flag speaks of this call alone.
    m_bOpeningAborted = false;
    if (jaResources.isEmpty())
        return true;
    bool bMissing = false;
    // A file found is kept open while the project is, and recorded as one
    // of the project's files.
    auto fileThere = [this](const QString &strFile) {
        const QString strPath = safeFilePath(strFile);
        // Only a regular file counts; a folder with that name is treated as missing.
        if (strPath.isEmpty() || !QFileInfo(strPath).isFile())
            return false;
        if (m_pDocument) {
            if (MUFileLocker *pLocker = m_pDocument->getFileLocker())
                pLocker->lock(strPath);
            m_pDocument->addFileHistory(strFile, true);
        }
        return true;
    };
    // Reading stops at a malformed entry; those before it are taken.
    QList<MUResource *> lsParsed;
    bool bMalformed = false;
    for (const QJsonValue &jvResource : jaResources) {
        // An entry that is no object turns into an empty one, which parseResource refuses.
        MUResource *pResource = parseResource(jvResource.toObject());
        if (!pResource) {
            bMalformed = true;
            break;
        }
        lsParsed << pResource;
    }
    // Has to come before the files are looked for below, because it creates the plain names that
    // fileThere asks about.
    if (nVersion < 2 && !adoptLegacyFiles(lsParsed)) {
        // Nothing has entered the table yet, so deleting the list undoes the reading in full.
        qDeleteAll(lsParsed);
        m_bOpeningAborted = true;
        return false;
    }
    for (MUResource *pResource : qAsConst(lsParsed)) {
        if (isMedia(pResource)) {
            auto *pMedia = static_cast<MediaResource *>(pResource);
            // The formats are listed beforehand, because removeFormat takes some away during the
            // loop.
            const QList<int> lsFormats = pMedia->getExistedFormat();
            for (int nFormat : lsFormats) {
                const auto eFormat = MediaResource::MediaFormat(nFormat);
                if (!fileThere(pMedia->getFileName(eFormat))) {
                    qWarning("Resource file %s is missing", qUtf8Printable(pMedia->getFileName(eFormat)));
                    pMedia->removeFormat(eFormat);
                    bMissing = true;
                }
            }
            // A medium without a single file left is dropped, while one that lost only some of its
            // formats is kept.
            if (pMedia->getExistedFormat().isEmpty()) {
                delete pMedia;
                continue;
            }
        } else {
            const auto *pOther = dynamic_cast<const MUOtherResource *>(pResource);
            const bool bUrl = pOther && MUOtherResource::isUrlKind(pOther->getResourceType());
            // A refused file name leaves the resource without a file; it is
            // kept so that the elements that use it stay intact.
            if (!bUrl && !pResource->getFileName().isEmpty() && !fileThere(pResource->getFileName())) {
                qWarning("Resource file %s is missing", qUtf8Printable(pResource->getFileName()));
                delete pResource;
                bMissing = true;
                continue;
            }
        }
        // The table owns the resource from here on; the ones dropped above were deleted on the
        // spot.
        addResource(pResource);
    }
    return !bMalformed && !bMissing;
}

// Loads the symbols that are not in the map yet, so it can be called again after more resources
// came in. It stops at the first failure, and symbols loaded before that stay mapped.
bool MUResourceManager::loadAllSymbols(MUFileFailure *pFailure)
{
    for (MUResource *pResource : qAsConst(m_mapIdResource)) {
        if (pResource->getType() != MUResource::ResourceSymbol || m_mapResourceSymbol.contains(pResource))
            continue;
        MUSymbol *pSymbol = loadSymbol(pResource, pFailure);
        if (!pSymbol)
            return false;
        mapSymbol(pResource, pSymbol);
    }
    return true;
}

// Returns a new symbol that is in no map yet; the caller has to pass it to mapSymbol or delete it.
// On null, *pFailure says why.
MUSymbol *MUResourceManager::loadSymbol(MUResource *pResource, MUFileFailure *pFailure)
{
    MUFileFailure failure;
    // Pointing at a local one spares the null tests further down.
    if (!pFailure)
        pFailure = &failure;
    const QString strPath = getAbsTempFilename(pResource, false);
    if (strPath.isEmpty()) {
        *pFailure = {QString(), getResourceFolderPath(),
                     tr("The symbol %1 names no file of the resource folder.").arg(pResource->getName())};
        return nullptr;
    }
    QFile file;
    if (!openResourceFile(strPath, &file, pFailure))
        return nullptr;
    auto *pSymbol = new MUSymbol();
    // Set before the data is loaded, so that the manager is there while the symbol is being read.
    pSymbol->setResourceManager(this);
    QString strWhy;
    if (!pSymbol->loadTempData(&file, &strWhy)) {
        delete pSymbol;
        *pFailure = {QString(), strPath, strWhy};
        return nullptr;
    }
    return pSymbol;
}

// Writes a loaded symbol to its file and returns the path, or an empty string on failure. An empty
// result must not be taken for a symbol without content.
QString MUResourceManager::saveSymbolFile(MUResource *pResource, MUFileFailure *pFailure)
{
    MUSymbol *pSymbol = m_mapResourceSymbol.value(pResource, nullptr);
    const QString strPath = safeFilePath(pResource->getFileName());
    if (!pSymbol || strPath.isEmpty()) {
        // With a path the failure points to the file, without one to the folder.
        if (pFailure)
            *pFailure = {QString(), strPath.isEmpty() ? getResourceFolderPath() : strPath,
                         tr("The symbol %1 is not loaded or has no file name.").arg(pResource->getName())};
        return QString();
    }
    MUFileLocker *pLocker = m_pDocument ? m_pDocument->getFileLocker() : nullptr;
    // The locker keeps the file open, which on some platforms stops another file from being
    // renamed over it. It is locked again below whether or not the writing succeeded.
    if (pLocker)
        pLocker->unlock(strPath);
    // Written beside and swapped in whole: a failed write keeps the last file.
    MUSafeFile file(writeBaseFor(strPath), strPath);
    bool bOk = file.open(QIODevice::WriteOnly);
    if (bOk) {
        // Only data that was written completely is committed; otherwise the new file is discarded
        // and the old one stays.
        bOk = pSymbol->saveTempData(&file);
        if (bOk)
            bOk = file.commit();
        else
            file.cancelWriting();
    }
    if (pLocker)
        pLocker->lock(strPath);
    if (!bOk && pFailure)
        *pFailure = file.failure().hasPlace() ? file.failure() : MUFileFailure::ofErrno(strPath, EIO);
    return bOk ? strPath : QString();
}

// ---- Files of the resource folder ----

QString MUResourceManager::getValidFileName(const QString &strFileName) const
{
    // Only the base name is made valid; the suffix is kept as it is, since the file's type is told
    // by it. "a.tar.gz" splits into "a.tar" and "gz".
    const QFileInfo fi(strFileName);
    const QString strSuffix = fi.suffix();
    const QString strBase = IUtils::convert2ValidResourceName(fi.completeBaseName());
    const QString strFirst = strSuffix.isEmpty() ? strBase : QStringLiteral("%1.%2").arg(strBase, strSuffix);
    const QFileInfo fiFirst(strFirst);
    const MediaResource::MediaFormat nFormat = MediaResource::getMediaFormat(strFirst);
    // A medium is asked only for its file of the candidate's format, so "song.mp3" does not clash
    // with a medium that has just "song.ogg".
    auto usedName = [nFormat](MUResource *pResource) {
        if (!isMedia(pResource))
            return pResource->getFileName();
        auto *pMedia = nFormat == MediaResource::FormatNone ? nullptr : dynamic_cast<MediaResource *>(pResource);
        return pMedia ? pMedia->getFileName(nFormat) : QString();
    };
    // After the first clash the names in use, case folded, are gathered
    // once for all further candidates (they share one suffix, so one media
    // format).
    QSet<QString> setUsed;
    bool bGathered = false;
    auto taken = [&](const QString &strCandidate) {
        // Case is folded because some file systems treat "Logo.png" and "logo.png" as one file.
        if (bGathered)
            return setUsed.contains(strCandidate.toCaseFolded());
        bool bTaken = false;
        // Deleted resources count as well, since undo may bring them back and they still need
        // their file. The resource to be named is not left out, so its name must be found before
        // it is added.
        for (MUResource *pResource : m_mapIdResource) {
            const QString strUsed = usedName(pResource);
            if (!strUsed.isEmpty() && strUsed.compare(strCandidate, Qt::CaseInsensitive) == 0) {
                bTaken = true;
                break;
            }
        }
        if (!bTaken)
            return false;
        for (MUResource *pResource : m_mapIdResource) {
            const QString strUsed = usedName(pResource);
            if (!strUsed.isEmpty())
                setUsed.insert(strUsed.toCaseFolded());
        }
        bGathered = true;
        return true;
    };
    for (int n = 0;; ++n) {
        QString strCandidate = strFirst;
        // The number goes before the suffix: "logo.png" is followed by "logo_1.png" and
        // "logo_2.png".
        if (n > 0) {
            strCandidate = fiFirst.suffix().isEmpty()
                ? QStringLiteral("%1_%2").arg(fiFirst.completeBaseName()).arg(n)
                : QStringLiteral("%1_%2.%3").arg(fiFirst.completeBaseName()).arg(n).arg(fiFirst.suffix());
        }
        // These two names are not given out. The test is for the whole name with its case, so
        // "preview" becomes "preview_1" while "preview.png" is allowed.
        if (strCandidate == QLatin1String("preloader") || strCandidate == QLatin1String("preview"))
            continue;
        if (!taken(strCandidate))
            return strCandidate;
    }
}

// Copies from one open device to another in pieces and closes the source in any case. True means
// that all of it was read and written; a MUSafeFile still needs its commit by the caller.
bool MUResourceManager::copyResourceData(QIODevice *pSource, QIODevice *pTarget)
{
    // A cancel request from an earlier copy must not stop this one.
    m_bCancelCopying = false;
    bool bOk = pSource && pTarget;
    bool bCancelled = false;
    // A file that ends before its size is a short read, not a shorter copy.
    const qint64 nExpected = bOk && !pSource->isSequential() ? pSource->size() - pSource->pos() : 0;
    qint64 nCopied = 0;
    auto copy = [&](MULongTask::Work *pWork) {
        const qint64 nBufferSize = 1048576;
        // The buffer takes 1 MiB and is left unfilled, since only the bytes just read are passed
        // on.
        QByteArray baBuffer(int(nBufferSize), Qt::Uninitialized);
        while (bOk) {
            // Asked before each piece, so a large file stops within one buffer's length.
            if (m_bCancelCopying || (pWork && pWork->isCancelled())) {
                bCancelled = true;
                break;
            }
            const qint64 nRead = pSource->read(baBuffer.data(), nBufferSize);
            // A negative count is an error, 0 is the end of the data; both leave the loop.
            if (nRead < 0)
                bOk = false;
            if (nRead < 1)
                break;
            nCopied += nRead;
            emit bytesWritten(nRead);
            if (pTarget->write(baBuffer.constData(), nRead) != nRead) {
                qWarning("Resource copy: a piece was not written completely");
                bOk = false;
                break;
            }
            if (pWork)
                pWork->add(nRead);
        }
        // Picks up a request that came during the last piece, after the test in the loop.
        bCancelled = bCancelled || m_bCancelCopying;
        // Its share of the act once it is through.
        if (pWork && bOk && !bCancelled)
            pWork->addFile();
    };
    // If a longer task is already running, the copy joins it and reports there. Otherwise it runs
    // directly, and only m_bCancelCopying can stop it.
    if (MULongTask::Act *pAct = MULongTask::Act::current())
        pAct->run([&copy](MULongTask::Work &work) { copy(&work); });
    else
        copy(nullptr);
    // Example: with 3000 bytes expected and 2000 read before the end, the copy fails even though
    // no read gave an error.
    if (bOk && !bCancelled && nCopied < nExpected) {
        qWarning("Resource copy: the source ended before its size");
        bOk = false;
    }
    if (pSource)
        pSource->close();
    // A safe file is finished by its commit, never by close().
    if (pTarget && !qobject_cast<MUSafeFile *>(pTarget)) {
        pTarget->close();
        // Buffered data may be written only on closing, so the error is asked for after it.
        if (auto *pFile = qobject_cast<QFileDevice *>(pTarget))
            bOk = bOk && pFile->error() == QFileDevice::NoError;
    }
    return bOk && !bCancelled;
}

// Adds a symbol that exists in memory. No file is written here; saveSymbolFile does that later
// under the name chosen now.
bool MUResourceManager::addResource(MUResource *pResource, MUSymbol *pSymbol)
{
    if (!pResource || !pSymbol)
        return false;
    // Found before the resource is in the table, where its own name would count as taken.
    const QString strName = getValidFileName(pResource->getFileName());
    pResource->setFileName(strName);
    if (m_pDocument)
        m_pDocument->addFileHistory(strName, true);
    addResource(pResource);
    mapSymbol(pResource, pSymbol);
    return true;
}

// Copies an outside file into the resource folder and adds the resource. It enters the table only
// at the very end, so on false it still belongs to the caller.
bool MUResourceManager::addResource(MUResource *pResource, const QString &strSourcePath, MUFileFailure *pFailure)
{
    if (!pResource)
        return false;
    QFile source(strSourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        qWarning("Could not read file %s", qUtf8Printable(strSourcePath));
        if (pFailure)
            *pFailure = {QString(), strSourcePath, source.errorString()};
        return false;
    }
    MediaResource::MediaFormat nFormat = MediaResource::FormatNone;
    QString strName;
    if (isMedia(pResource)) {
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        if (!pMedia)
            return false;
        // Media take their name from the source file, while other resources bring the file name
        // they were given beforehand.
        strName = getValidFileName(QFileInfo(strSourcePath).fileName());
        nFormat = MediaResource::getMediaFormat(strName);
        pMedia->setFileName(strName);
        // Read back by format, so that the copy is written under the very name the medium has
        // stored.
        strName = pMedia->getFileName(nFormat);
    } else {
        strName = getValidFileName(pResource->getFileName());
        pResource->setFileName(strName);
    }
    const QString strTarget = safeFilePath(strName);
    if (strTarget.isEmpty()) {
        if (pFailure)
            *pFailure = MUFileFailure::ofErrno(getResourceFolderPath(), ENOENT);
        return false;
    }
    MUFileLocker *pLocker = m_pDocument ? m_pDocument->getFileLocker() : nullptr;
    if (pLocker)
        pLocker->unlock(strTarget);
    // Written beside and renamed into place: a link at the name or a linked
    // folder on the way leads nowhere, and a failed copy leaves nothing.
    MUSafeFile target(writeBaseFor(strTarget), strTarget);
    if (!target.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << target.errorText();
        if (pFailure)
            *pFailure = target.failure();
        return false;
    }
    // The order matters: the commit is not reached unless the copy was complete.
    if (!copyResourceData(&source, &target) || !target.commit()) {
        // A cancelled copy failed nowhere.
        if (pFailure)
            *pFailure = m_bCancelCopying ? MUFileFailure() : copyFailure(target, strSourcePath);
        // Comes after the failure was read, so that the cause of the failed copy is what gets
        // reported.
        target.cancelWriting();
        m_bCancelCopying = false;
        // The format was entered before copying; without this the medium would list a file that is
        // not there.
        if (nFormat != MediaResource::FormatNone)
            static_cast<MediaResource *>(pResource)->removeFormat(nFormat);
        return false;
    }
    if (m_pDocument)
        m_pDocument->addFileHistory(strName, true);
    if (pLocker)
        pLocker->lock(strTarget);
    addResource(pResource);
    return true;
}

// Brings a resource over from another manager, with new names where the old ones are taken here.
// The resource passed in is changed and added itself, so it should be a clone if the other manager
// keeps its own.
bool MUResourceManager::addResource(MUResource *pResource, MUResourceManager *pOther)
{
    if (!pResource || !pOther)
        return false;
    // Old path to new path, one pair for each file. The paths are worked out before any copying
    // starts.
    QMap<QString, QString> mapCopies;
    QStringList lsNewNames;
    if (isMedia(pResource)) {
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        if (!pMedia)
            return false;
        const QList<int> lsFormats = pMedia->getExistedFormat();
        for (int nFormat : lsFormats) {
            const auto eFormat = MediaResource::MediaFormat(nFormat);
            // The old name has to be read before setFileName replaces it.
            const QString strOld = pMedia->getFileName(eFormat);
            const QString strNew = getValidFileName(strOld);
            pMedia->setFileName(strNew);
            mapCopies.insert(pOther->safeFilePath(strOld), safeFilePath(pMedia->getFileName(eFormat)));
        }
    } else {
        const QString strOld = pResource->getFileName();
        const QString strNew = getValidFileName(strOld);
        pResource->setFileName(strNew);
        mapCopies.insert(pOther->safeFilePath(strOld), safeFilePath(strNew));
    }
    m_bCancelCopying = false;
    MUFileLocker *pLocker = m_pDocument ? m_pDocument->getFileLocker() : nullptr;
    for (auto it = mapCopies.cbegin(); it != mapCopies.cend(); ++it) {
        // An empty path on either side means that a name was refused, and the resource is not
        // added.
        if (it.key().isEmpty() || it.value().isEmpty())
            return false;
        QFile source;
        // The other manager opens the source, as the path lies in its folder and is followed from
        // its base.
        if (!pOther->openResourceFile(it.key(), &source))
            return false;
        MUSafeFile target(writeBaseFor(it.value()), it.value());
        if (!target.open(QIODevice::WriteOnly)) {
            qWarning().noquote() << target.errorText();
            return false;
        }
        if (!copyResourceData(&source, &target) || !target.commit()) {
            target.cancelWriting();
            return false;
        }
        if (m_pDocument)
            m_pDocument->addFileHistory(QFileInfo(it.value()).fileName(), true);
        if (pLocker)
            pLocker->lock(it.value());
    }
    // Added once all files are across; on any false above the caller still owns the resource.
    addResource(pResource);
    return true;
}

// Lists the files of all resources in id order. Media add only paths that exist as valid names,
// whereas the others may add an empty string.
QStringList MUResourceManager::getAbsTempFilenames(bool bSkipDeleted, bool bSaveSymbols)
{
    QStringList lsPaths;
    for (MUResource *pResource : qAsConst(m_mapIdResource)) {
        if (bSkipDeleted && pResource->isDeleted())
            continue;
        if (isMedia(pResource)) {
            if (auto *pMedia = dynamic_cast<MediaResource *>(pResource))
                lsPaths << getAbsTempFilenames(pMedia);
        } else if (pResource->getType() == MUResource::ResourceSymbol) {
            // With bSaveSymbols this writes each loaded symbol to its file on the way.
            lsPaths << getAbsTempFilename(pResource, bSaveSymbols);
        } else {
            // Scripts and style sheets at a web address have no file to list.
            const auto *pOther = dynamic_cast<const MUOtherResource *>(pResource);
            if (pOther && (pResource->getType() == MUResource::ResourceJs || pResource->getType() == MUResource::ResourceCss)
                && MUOtherResource::isUrlKind(pOther->getResourceType()))
                continue;
            lsPaths << safeFilePath(pResource->getFileName());
        }
    }
    return lsPaths;
}

// For media the target's suffix chooses the file: saving as "a.ogg" takes the file of that format.
// Nothing is converted, so a format the medium lacks has no source.
QString MUResourceManager::sourceFileFor(MUResource *pResource, const QString &strTargetPath)
{
    if (!pResource)
        return QString();
    if (isMedia(pResource)) {
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        return pMedia ? getAbsTempFilename(pMedia, MediaResource::getMediaFormat(strTargetPath)) : QString();
    }
    return getAbsTempFilename(pResource, false);
}

bool MUResourceManager::saveResourceAsFile(MUResource *pResource, const QString &strTargetPath,
                                           const QString &strBase, MUFileFailure *pFailure)
{
    if (!pResource)
        return false;
    const QString strSource = sourceFileFor(pResource, strTargetPath);
    QFile source;
    // Prepared for the case that there is no source path at all; an attempt to open the file fills
    // in its own cause.
    MUFileFailure readFailure = MUFileFailure::ofErrno(strTargetPath, ENOENT);
    if (strSource.isEmpty() || !openResourceFile(strSource, &source, &readFailure)) {
        if (pFailure)
            *pFailure = readFailure;
        return false;
    }
    // A resource is saved somewhere else than its project: never over the
    // project's own files (itself included), whatever the target's name.
    MUOwnFiles ownFiles(m_pDocument);
    ownFiles.addFolder(getResourceFolderPath());
    MUFileFailure refusal;
    // Asked before the target is opened, so that a refusal leaves nothing behind at the target.
    if (ownFiles.covers(strTargetPath, &refusal)) {
        qWarning().noquote() << "Resource not saved over the project's own files:" << refusal.text();
        if (pFailure)
            *pFailure = refusal;
        return false;
    }
    // Written beside the target and put in place only when complete, so a
    // failed or aborted copy leaves a file that was there as it was.
    MUSafeFile target(strBase.isEmpty() ? QFileInfo(strTargetPath).absolutePath() : strBase, strTargetPath);
    if (!target.open(QIODevice::WriteOnly)) {
        if (pFailure)
            *pFailure = target.failure();
        return false;
    }
    // As in addResource, the commit follows only a complete copy.
    if (!copyResourceData(&source, &target) || !target.commit()) {
        if (pFailure)
            *pFailure = m_bCancelCopying ? MUFileFailure() : copyFailure(target, strSource);
        target.cancelWriting();
        return false;
    }
    return true;
}

// The size in bytes that a resource adds. Scripts, style sheets and pages count as 0, and so does
// a symbol unless its content is asked for.
qint64 MUResourceManager::getDataSize(MUResource *pResource, bool bWithSymbolContent)
{
    if (!pResource)
        return 0;
    switch (pResource->getType()) {
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo: {
        qint64 nSize = 0;
        if (auto *pMedia = dynamic_cast<MediaResource *>(pResource)) {
            // All formats of a medium are added up; a missing file has size 0.
            for (const QString &strPath : getAbsTempFilenames(pMedia))
                nSize += QFileInfo(strPath).size();
        }
        return nSize;
    }
    case MUResource::ResourceFont:
        // Fonts use the size stored with the project, not that of a file.
        return pResource->getDataSize();
    case MUResource::ResourceImage: {
        const QString strPath = getAbsTempFilename(pResource, false);
        return strPath.isEmpty() ? 0 : QFileInfo(strPath).size();
    }
    case MUResource::ResourceSymbol: {
        MUSymbol *pSymbol = m_mapResourceSymbol.value(pResource, nullptr);
        if (!bWithSymbolContent || !pSymbol)
            return 0;
        QMap<MUResource *, MUResource *> mapResources;
        pSymbol->prepareResourceMap(mapResources);
        qint64 nSize = 0;
        // The inner call asks without symbol content, so symbols within the symbol add 0 and
        // symbols that contain each other cannot lead to an endless recursion.
        for (auto it = mapResources.cbegin(); it != mapResources.cend(); ++it)
            nSize += getDataSize(it.key(), false);
        return nSize;
    }
    default:
        return 0;
    }
}

qint64 MUResourceManager::getDataSize(const QList<MUResource *> &lsResources, bool bWithSymbolContent)
{
    qint64 nSize = 0;
    // The sum does not look for overlaps: a picture used by two symbols is counted with each of
    // them.
    for (MUResource *pResource : lsResources)
        nSize += getDataSize(pResource, bWithSymbolContent);
    return nSize;
}

qint64 MUResourceManager::getDataSize(bool bWithSymbolContent)
{
    // Deleted resources are in the table too and are counted.
    return getDataSize(m_mapIdResource.values(), bWithSymbolContent);
}

// Removes the hashed files that adoptLegacyFiles has given plain copies.
void MUResourceManager::cleanOldResources()
{
    const QString strFolder = getResourceFolderPath();
    // The lists are kept in this case, so a later call can still do the work.
    if (strFolder.isEmpty() || !QFileInfo(strFolder).isDir())
        return;
    // Only a project in the newer format does without the hashed names; for an older one the files
    // must stay.
    if (m_pDocument && m_pDocument->getFileFormat() > 1) {
        for (const QString &strOld : qAsConst(m_lsOldTempFiles)) {
            // A name that is also in use as a plain name is a live file. Case is ignored, since
            // both may be one file on some file systems.
            if (m_lsNewTempFiles.contains(strOld, Qt::CaseInsensitive))
                continue;
            const QString strPath = safeFilePath(strOld);
            if (!strPath.isEmpty() && QFileInfo(strPath).isFile())
                MUFolderTree::removeFile(writeBaseFor(strPath), strPath);
        }
    }
    m_lsOldTempFiles.clear();
    m_lsNewTempFiles.clear();
}

// Tells whether a path is one of the plain names noted by adoptLegacyFiles. Without a resource
// folder the answer is true, and for a path in neither list it is false.
bool MUResourceManager::isTempResource(const QString &strPath) const
{
    const QString strFolder = getResourceFolderPath();
    if (strFolder.isEmpty() || !QFileInfo(strFolder).isDir())
        return true;
    // Both sides are made absolute and cleaned in the same way, so "res/./a.png" and "res/a.png"
    // compare as equal.
    const QString strClean = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    auto inFolder = [&](const QString &strName) {
        return QDir::cleanPath(QDir(strFolder).absoluteFilePath(strName));
    };
    // The hashed names are asked first, so a name found in both lists gives false.
    for (const QString &strOld : m_lsOldTempFiles) {
        if (inFolder(strOld) == strClean)
            return false;
    }
    for (const QString &strNew : m_lsNewTempFiles) {
        if (inFolder(strNew) == strClean)
            return true;
    }
    return false;
}

// Writes all symbols to their files, deleted ones included, and stops at the first that fails. A
// symbol that is not loaded counts as a failure, so loadAllSymbols has to come first.
bool MUResourceManager::saveAllSymbolsState(MUFileFailure *pFailure)
{
    for (MUResource *pResource : qAsConst(m_mapIdResource)) {
        if (pResource->getType() != MUResource::ResourceSymbol)
            continue;
        if (saveSymbolFile(pResource, pFailure).isEmpty())
            return false;
        // Recorded only after the file has been written.
        if (m_pDocument)
            m_pDocument->addFileHistory(pResource->getFileName(), true);
    }
    return true;
}

// ---- Runtime arrays ----

void MUResourceManager::serializeToExport(QJsonArray &jaResources, bool bLocalFiles, bool bCanvas)
{
    // The include place of each script and style sheet is counted on the
    // way through its order list, not looked up from its start for each.
    auto append = [&](MUResource *pResource, int nIncludePlace) {
        // An export leaves deleted resources out. The canvas gets them as well, so they are known
        // there if undo brings them back.
        if (pResource->isDeleted() && !bCanvas)
            return;
        QJsonArray jaEntry;
        serializeToExport(jaEntry, pResource, bLocalFiles, bCanvas, nIncludePlace);
        jaResources.append(jaEntry);
    };
    for (MUResource *pResource : qAsConst(m_mapIdResource)) {
        // Scripts and style sheets are left for the second loop, where they come in include order
        // and not by id.
        if (pResource->getType() != MUResource::ResourceJs && pResource->getType() != MUResource::ResourceCss)
            append(pResource, -1);
    }
    for (const QList<MUResource *> *pOrder : {&m_lsCssResources, &m_lsJsResources}) {
        // The number of used entries before the current one. Usage counts of 1, 0 and 2 give the
        // places 0, 1 and 1; the place of the unused one is not written.
        int nUsedAhead = 0;
        for (MUResource *pResource : *pOrder) {
            append(pResource, nUsedAhead);
            if (pResource->getUsageCount() > 0)
                ++nUsedAhead;
        }
    }
}

// Works out for one resource the same number that the loop above counts along the way. It goes by
// usage and expects a script or a style sheet; any other type would be looked for among the style
// sheets.
int MUResourceManager::includePlace(MUResource *pResource) const
{
    const QList<MUResource *> &lsOrder =
        pResource->getType() == MUResource::ResourceJs ? m_lsJsResources : m_lsCssResources;
    int nPlace = 0;
    for (MUResource *pAhead : lsOrder) {
        if (pAhead == pResource)
            break;
        if (pAhead->getUsageCount() > 0)
            ++nPlace;
    }
    return nPlace;
}

void MUResourceManager::serializeToExport(QJsonArray &jaEntry, MUResource *pResource, bool bLocalFiles, bool bCanvas)
{
    // The -1 says that the include place is not known; it is then looked up, but only if it is
    // needed.
    serializeToExport(jaEntry, pResource, bLocalFiles, bCanvas, -1);
}

void MUResourceManager::serializeToExport(QJsonArray &jaEntry, MUResource *pResource, bool bLocalFiles, bool bCanvas,
                                          int nIncludePlace)
{
    if (!pResource)
        return;
    // The entry is an array read by position: id, type and name come first, then values that
    // depend on the type. Their order is part of the format and must not change.
    jaEntry.append(pResource->getId());
    jaEntry.append(int(pResource->getType()));
    jaEntry.append(pResource->getName());
    switch (pResource->getType()) {
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo: {
        QJsonArray jaFiles;
        if (auto *pMedia = dynamic_cast<MediaResource *>(pResource)) {
            // Export names are those the resource export copies the files under.
            const QStringList lsExport = pMedia->getExportFileNames();
            const QStringList lsFiles = pMedia->getFileNames();
            for (int i = 0; i < lsFiles.size(); ++i) {
                // Three forms of a name: a page address for the canvas, the stored name for other
                // local use, and the export name otherwise.
                if (bLocalFiles)
                    jaFiles.append(bCanvas ? pageUrl(lsFiles.at(i)) : lsFiles.at(i));
                else
                    jaFiles.append(lsExport.value(i));
            }
        }
        jaEntry.append(jaFiles);
        break;
    }
    case MUResource::ResourceSymbol: {
        QJsonObject joSymbol;
        // A symbol that is not loaded leaves an empty object, which still fills its place in the
        // entry.
        if (MUSymbol *pSymbol = m_mapResourceSymbol.value(pResource, nullptr)) {
            if (MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager()) {
                QJsonObject joBreakpoints;
                pBreakpoints->serializeToExport(joBreakpoints, false);
                // Left out when there are none, so a reader has to allow for the missing key.
                if (!joBreakpoints.isEmpty())
                    joSymbol.insert(QStringLiteral("b"), joBreakpoints);
            }
            if (MUEventListenerList *pEvents = pSymbol->getDocEvents())
                pEvents->serializeToExport(joSymbol, bCanvas);
            QJsonArray jaScenes;
            int nDuration = 0;
            if (MUSceneManager *pScenes = pSymbol->getSceneManager()) {
                for (MUScene *pScene : pScenes->getScenes()) {
                    QJsonObject joScene;
                    pScene->serializeToExport(joScene, false, false, !bCanvas);
                    jaScenes.append(joScene);
                }
                nDuration = pScenes->getTotalTimelineDuration();
            }
            joSymbol.insert(QStringLiteral("scenes"), jaScenes);
            joSymbol.insert(QStringLiteral("dur"), nDuration);
            joSymbol.insert(QStringLiteral("align"), pSymbol->getAlignment());
            joSymbol.insert(QStringLiteral("af"), pSymbol->isAutoFit());
        }
        jaEntry.append(joSymbol);
        break;
    }
    case MUResource::ResourceFont:
        // Outside the canvas a font entry ends after its name.
        if (bCanvas) {
            auto *pFont = dynamic_cast<MUFontResource *>(pResource);
            jaEntry.append(pFont && pFont->m_pGoogleFontInfo ? pFont->m_pGoogleFontInfo->getQueryWithAllVariants()
                                                             : QString());
            // The flag is needed because the canvas receives deleted fonts too: 0 for deleted, 1
            // for live.
            jaEntry.append(pResource->isDeleted() ? 0 : 1);
        }
        break;
    case MUResource::ResourceJs:
    case MUResource::ResourceCss:
        // Only the canvas needs the address and the use of a script or style sheet; otherwise the
        // entry ends after the name.
        if (bCanvas) {
            const auto *pOther = dynamic_cast<const MUOtherResource *>(pResource);
            const bool bUrl = pOther && MUOtherResource::isUrlKind(pOther->getResourceType());
            // A web address is passed on as it is, while a file has to be reached through the page
            // address of this manager.
            jaEntry.append(bUrl ? pResource->getFileName() : pageUrl(pResource->getFileName()));
            const bool bUsed = pResource->getUsageCount() > 0;
            jaEntry.append(bUsed ? 1 : 0);
            // The place follows only for a resource in use, so the entry's length depends on the
            // flag before it.
            if (bUsed)
                jaEntry.append(nIncludePlace >= 0 ? nIncludePlace : includePlace(pResource));
        }
        break;
    default:
        if (!bLocalFiles)
            jaEntry.append(pResource->getFileName4Export());
        else
            jaEntry.append(bCanvas ? pageUrl(pResource->getFileName()) : pResource->getFileName());
        break;
    }
}

// Gives the address under which a page can load a file of this manager. Empty if the name leads to
// no path in the folder.
QString MUResourceManager::pageUrl(const QString &strFileName)
{
    if (strFileName.isEmpty() || safeFilePath(strFileName).isEmpty())
        return QString();
    // The host is made when first needed and then kept, so addresses handed out earlier stay valid
    // as long as the manager exists.
    if (m_strPageHost.isEmpty()) {
        quint32 aWords[4];
        QRandomGenerator::system()->fillRange(aWords);
        for (quint32 nWord : aWords)
            m_strPageHost += QStringLiteral("%1").arg(nWord, 8, 16, QLatin1Char('0'));
        pageHosts().insert(m_strPageHost, this);
    }
    QUrl url;
    url.setScheme(QLatin1String(ProjectScheme::Name));
    url.setHost(m_strPageHost);
    url.setPath(QLatin1Char('/') + strFileName);
    // Fully encoded, so spaces and other special characters in a file name survive in the page.
    return url.toString(QUrl::FullyEncoded);
}

MUResourceManager *MUResourceManager::forPageHost(const QString &strHost)
{
    // A host whose manager has been destroyed is no longer listed and gives null, like an unknown
    // one.
    return strHost.isEmpty() ? nullptr : pageHosts().value(strHost, nullptr);
}

// Opens a file that a page asks for by name and returns its descriptor, which the caller has to
// close, or -1. A name must belong to a listed resource; merely lying in the folder is not enough.
int MUResourceManager::openPageFile(const QString &strFileName, int *pnType, qint64 *pnSize) const
{
    if (strFileName.isEmpty())
        return -1;
    const MUResource *pListed = nullptr;
    for (const MUResource *pResource : m_mapIdResource) {
        const MUResource::ResourceType eType = pResource->getType();
        // Symbols reach the pages as data in their entry, not as files, so their files are not
        // given out.
        if (eType == MUResource::ResourceSymbol)
            continue;
        if (const auto *pMedia = dynamic_cast<const MediaResource *>(pResource)) {
            // A medium matches through any of its files, other resources through their single
            // name.
            if (pMedia->getFileNames().contains(strFileName))
                pListed = pResource;
        } else if (pResource->getFileName() == strFileName) {
            const auto *pOther = dynamic_cast<const MUOtherResource *>(pResource);
            // For these kinds the name is a web address, so an equal text must not be taken for a
            // file.
            if (!pOther || !MUOtherResource::isUrlKind(pOther->getResourceType()))
                pListed = pResource;
        }
        if (pListed)
            break;
    }
    // A listed name still goes through safeFilePath, which gives the path and may refuse it.
    const QString strPath = pListed ? safeFilePath(strFileName) : QString();
    if (strPath.isEmpty())
        return -1;
    // The path was checked to stay inside the resource folder; what is
    // opened is not reached through a link put on the way since.
    const int nFd = MUNoFollow::openPlainFileBelow(writeBaseFor(strPath), strPath, pnSize);
    // Set only when the file is open, so on -1 the caller's variable keeps its value.
    if (nFd >= 0 && pnType)
        *pnType = int(pListed->getType());
    return nFd;
}
