/*
 * Turns a finished web-font download into font resources of a project and builds the style-sheet
 * link an exported page needs. The first job compares families: a downloaded family is added where
 * the project lacks it, then the fonts that were live beforehand are marked deleted unless their
 * family was downloaded or is still registered. The second job gathers the faces used in the
 * scenes of the document and of its used symbols, and hands them with the web-font records to
 * MUGoogleFontInfo.
 */
#include "model/document/mudocumentwebfonts.h"

#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mutextproperty.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontdownloadmanager.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muresourcemanager.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Both public functions take their fonts from here, so they agree on which resources count as
// live.
QList<MUResource *> liveFontResources(MUResourceManager *pManager)
{
    return pManager->getResourcesByType(MUResource::ResourceFont, true);
}

// Null for a resource that is not a font as well as for a font without a record, so callers test
// both cases at once. The record stays with the resource; callers only read it.
const MUGoogleFontInfo *webFontRecord(MUResource *pResource)
{
    auto *pFont = dynamic_cast<MUFontResource *>(pResource);
    return pFont ? pFont->m_pGoogleFontInfo : nullptr;
}

// Appends without clearing lsFaces, so the faces of several scene managers can be gathered in one
// list. Duplicates are not removed here, and a null manager adds nothing.
void collectFaces(MUSceneManager *pScenes, QList<MUGoogleFontFace> &lsFaces)
{
    if (!pScenes)
        return;
    for (MUScene *pScene : pScenes->getScenes()) {
        QList<MUExportedFontInfo> lsFonts;
        pScene->getExportedFontInfo(lsFonts);
        for (const MUExportedFontInfo &info : qAsConst(lsFonts)) {
            MUGoogleFontFace face;
            face.strFamily = info.m_strFamily;
            face.bBold = info.m_bBold;
            face.bItalic = info.m_bItalic;
            lsFaces.append(face);
        }
    }
}

} // namespace

namespace MUDocumentWebFonts {

MUWebFontChanges addDownloadedFonts(MUDocument *pDocument)
{
    MUWebFontChanges changes;
    if (!pDocument)
        return changes;
    pDocument->pause();
    const QMap<MUGoogleFontInfo *, QString> mapDownloaded =
        MUGoogleFontDownloadManager::getInstance()->getDownloadedFiles();
    MUResourceManager *pManager = pDocument->getResourceManager();
    if (!pManager)
        return changes;

    // Taken before anything is added and not refreshed later, so the deletion pass below cannot
    // meet the resources this call adds.
    const QList<MUResource *> lsLive = liveFontResources(pManager);
    QSet<MUResource *> setKept;
    const QStringList lsFontExtensions = MUResource::getSupportedExtensions(MUResource::ResourceFont);

    for (auto it = mapDownloaded.cbegin(); it != mapDownloaded.cend(); ++it) {
        const MUGoogleFontInfo *pInfo = it.key();
        if (!pInfo || pInfo->getFamily().isEmpty())
            continue;
        MUResource *pKept = nullptr;
        for (MUResource *pResource : lsLive) {
            const MUGoogleFontInfo *pRecord = webFontRecord(pResource);
            if (pRecord && pRecord->getFamily() == pInfo->getFamily()) {
                pKept = pResource;
                break;
            }
        }
        if (pKept) {
            setKept.insert(pKept);
            continue;
        }

        const QFileInfo fileInfo(it.value());
        auto *pResource = new MUFontResource();
        // completeBaseName drops just the last suffix: Sample.v1.woff2 gives the name Sample.v1.
        pResource->setName(fileInfo.completeBaseName());
        pResource->setFileName(fileInfo.fileName());
        pResource->setDataSize(fileInfo.size());
        // The resource gets its own copy and does not share the download manager's record.
        pResource->m_pGoogleFontInfo = pInfo->clone();
        pResource->setType(lsFontExtensions.contains(fileInfo.suffix().toLower()) ? MUResource::ResourceFont
                                                                                  : MUResource::ResourceNone);
        // A resource the manager refuses is still owned here, so it is deleted and left out of
        // lsAdded.
        if (!pManager->addResource(pResource, it.value())) {
            delete pResource;
            continue;
        }
        MUWebFontChanges::Added added;
        added.pResource = pResource;
        const QString strValid = pManager->getValidResourceName(pResource->getName(), pResource);
        if (strValid != pResource->getName()) {
            pResource->setName(strValid);
            added.strRenamed = strValid;
        }
        changes.lsAdded.append(added);
    }

    // A family still registered for download stays even when its file did
    // not arrive (failed or cancelled); only families the author took off
    // the list go.
    QSet<QString> setRegisteredFamilies;
    for (const MUGoogleFontInfo *pInfo : MUGoogleFontDownloadManager::getInstance()->getRegisteredFonts()) {
        if (pInfo && !pInfo->getFamily().isEmpty())
            setRegisteredFamilies.insert(pInfo->getFamily());
    }
    for (MUResource *pResource : lsLive) {
        if (setKept.contains(pResource))
            continue;
        const MUGoogleFontInfo *pRecord = webFontRecord(pResource);
        if (pRecord && setRegisteredFamilies.contains(pRecord->getFamily()))
            continue;
        // Marked and not freed: the pointer is handed back in lsDeleted, and the command that
        // records the change still needs it.
        pResource->setDeleted(true);
        changes.lsDeleted.append(pResource);
    }
    return changes;
}

QString getStringIncludeHeaderGoogleFont(const MUDocument *pDocument)
{
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return QString();
    const QList<MUResource *> lsLive = liveFontResources(pManager);
    if (lsLive.isEmpty())
        return QString();

    QList<MUGoogleFontFace> lsFaces;
    collectFaces(pDocument->getSceneManager(), lsFaces);
    const QMap<MUResource *, MUSymbol *> &mapSymbols = pManager->getResourceSymbolMap();
    for (auto it = mapSymbols.cbegin(); it != mapSymbols.cend(); ++it) {
        // A symbol with a usage count of 0 adds no faces, so fonts used only inside it do not
        // reach the link.
        if (it.key() && it.key()->getUsageCount() != 0 && it.value())
            collectFaces(it.value()->getSceneManager(), lsFaces);
    }
    if (lsFaces.isEmpty())
        return QString();

    QList<const MUGoogleFontInfo *> lsRecords;
    for (MUResource *pResource : lsLive) {
        // Fonts without a web-font record are left out, as there is no family to request for them.
        if (const MUGoogleFontInfo *pRecord = webFontRecord(pResource))
            lsRecords.append(pRecord);
    }
    const QString strBase = MUNetworkAccessManager::getInstance()->serviceConfig().urlStyleSheet.toString();
    return MUGoogleFontInfo::getStringIncludeHeaderGoogleFont(strBase, lsRecords, lsFaces);
}

} // namespace MUDocumentWebFonts
