/*
 * Turns files on disk into resources of a document and works out the file names for exporting them
 * again. An import has two steps: prepareImport makes resource objects in an ImportBatch, then
 * runImport empties that batch file by file and collects the undo actions in one command. Plain
 * files are copied by the resource manager, while symbol files are unpacked, opened, cloned and
 * added, with a rollback when the last step fails. Ownership moves from the batch to runImport and
 * on to the manager; failed objects are deleted on the way.
 */
#include "commands/muresourcetransfer.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mucontentcopier.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/musymbol.h"
#include "model/geometry/mumatrix4x4.h"
#include "model/io/muprivatefolder.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <memory>

namespace MUResourceTransfer {

namespace {

// Probed front to back by importType, and the first match wins, so a suffix supported by two kinds
// would go to the earlier one. Misc is absent because it is the fallback.
const MUResource::ResourceType kImportOrder[] = {MUResource::ResourceImage, MUResource::ResourceAudio,
                                                 MUResource::ResourceVideo, MUResource::ResourceSymbol,
                                                 MUResource::ResourceJs,    MUResource::ResourceCss,
                                                 MUResource::ResourceHtml};

// The unpacked symbol file; the document goes before its folder.
struct UnpackedSymbol {
    std::unique_ptr<MUPrivateFolder> pFolder;
    std::unique_ptr<MUDocument> pDocument;
    // Runs on each return of importSymbolFile once the struct exists, even before a document is
    // made, hence the null check. The document is told and destroyed by hand here because the
    // members, and with them the folder, go only after this body.
    ~UnpackedSymbol()
    {
        if (pDocument) {
            emit pDocument->aboutToClose();
            pDocument.reset();
        }
    }
};

} // namespace

ImportBatch::~ImportBatch()
{
    // Only objects that runImport did not take are still here: those left after a cancel, or all
    // of them when the batch never ran.
    qDeleteAll(mapResources);
}

MUResource::ResourceType importType(const QString &strPath)
{
    // Only the part after the last dot counts, in lower case because contains() compares
    // case-sensitively: "Photo.PNG" gives "png", "a.tar.gz" gives "gz".
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    if (strSuffix.isEmpty())
        return MUResource::ResourceMisc;
    for (MUResource::ResourceType eType : kImportOrder) {
        if (MUResource::getSupportedExtensions(eType).contains(strSuffix))
            return eType;
    }
    return MUResource::ResourceMisc;
}

MUResource *newFileResource(MUResource::ResourceType eType, const QString &strPath, bool bDeleted)
{
    MUResource *pResource = nullptr;
    switch (eType) {
    case MUResource::ResourceAudio:
    case MUResource::ResourceVideo:
        pResource = new MediaResource();
        break;
    case MUResource::ResourceJs:
    case MUResource::ResourceCss:
    case MUResource::ResourceHtml: {
        auto *pOther = new MUOtherResource();
        pOther->setResourceType(eType == MUResource::ResourceJs    ? MUOtherResource::JsFile
                                : eType == MUResource::ResourceCss ? MUOtherResource::CssFile
                                                                   : MUOtherResource::HtmlFile);
        pOther->setOriginalResource(strPath);
        pResource = pOther;
        break;
    }
    default:
        pResource = new MUResource();
        break;
    }
    const QFileInfo info(strPath);
    // The type first: how a file name is stored depends on it.
    pResource->setType(eType);
    // Only the last suffix is cut from the name: for "menu.min.js" the name is "menu.min", while
    // the full file name is passed on below.
    pResource->setName(info.completeBaseName());
    pResource->setFileName(info.fileName());
    pResource->setDataSize(info.size());
    pResource->setDeleted(bDeleted);
    return pResource;
}

MUResource *createImportResource(const QString &strPath)
{
    const MUResource::ResourceType eType = importType(strPath);
    // The image is loaded just to see whether it can be. Other kinds are not checked here; a
    // broken symbol file shows up only when importSymbolFile opens it.
    if (eType == MUResource::ResourceImage && QImage(strPath, muGetImageFormat(strPath).constData()).isNull())
        return nullptr;
    return newFileResource(eType, strPath, false);
}

QString unreadableFileReason()
{
    return QCoreApplication::translate("MUResourcePanel", "The file's format is not supported or its content is damaged.");
}

void prepareImport(const QStringList &lsPaths, ImportBatch &batch)
{
    for (const QString &strPath : lsPaths) {
        if (batch.mapResources.contains(strPath))
            continue;
        MUResource *pResource = createImportResource(strPath);
        if (!pResource) {
            batch.lsFailed << MUFileFailure{QString(), strPath, unreadableFileReason()};
            continue;
        }
        batch.mapResources.insert(strPath, pResource);
        // Only accepted files count: with files of 100 and 50 bytes and a damaged image of 70, the
        // total is 150.
        batch.nTotalBytes += QFileInfo(strPath).size();
    }
}

// The files are already registered when the command is returned. A failed file does not end the
// run: it is noted and the loop goes on to the next.
MUCommand *runImport(MUDocument *pDocument, ImportBatch &batch, const CancelCheck &fnCancelled,
                     const SkippedBytes &fnSkipped)
{
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return nullptr;
    auto *pCommand = new MUCommand(pDocument, QCoreApplication::translate("MUResourcePanel", "Import Resources"), nullptr, nullptr);
    while (!batch.mapResources.isEmpty()) {
        if (fnCancelled && fnCancelled())
            break;
        const QString strPath = batch.mapResources.firstKey();
        // Taken out first, so that the batch's destructor cannot delete an object that the manager
        // has received or that is deleted below.
        MUResource *pResource = batch.mapResources.take(strPath);
        if (pResource->getType() == MUResource::ResourceSymbol) {
            if (!importSymbolFile(pDocument, pResource, strPath, pCommand, fnCancelled)) {
                batch.lsFailed << MUFileFailure{QString(), strPath, unreadableFileReason()};
                // Without this call, progress measured against nTotalBytes would fall short by the
                // size of this file.
                if (fnSkipped)
                    fnSkipped(QFileInfo(strPath).size());
                delete pResource;
            }
            continue;
        }
        MUFileFailure failure;
        if (pManager->addResource(pResource, strPath, &failure)) {
            pCommand->createActionsForAddResource(pResource, false);
        } else {
            // The file being copied when the author aborted counts too.
            if (failure.m_strPath.isEmpty())
                failure.m_strPath = strPath;
            batch.lsFailed << failure;
            delete pResource;
        }
    }
    return MUCommand::unlessEmpty(pCommand);
}

bool openSymbolPackage(MUDocument *pPackage, const QString &strPath, const QString &strFolder)
{
    if (!pPackage->extractPackage(strPath, strFolder))
        return false;
    const QString strName = QFileInfo(strFolder).fileName();
    // open() takes no path, so the name is set first. The project file is looked for under the
    // folder's own name: for a folder "symbol7" it is "symbol7/symbol7.murel".
    pPackage->setFileName(QDir(strFolder).filePath(strName + QStringLiteral(".murel")));
    return pPackage->open();
}

PreparedSymbol prepareSymbol(MUDocument *pDocument, MUDocument *pPackage, MUResourceManager *pManager)
{
    PreparedSymbol prepared;
    prepared.pClone.reset(static_cast<MUSymbol *>(pPackage)->clone());
    pDocument->prepareToAddSymbol(prepared.pClone.get(), pPackage, prepared.lsResources, prepared.lsFunctions);
    prepared.pClone->setResourceManager(pManager);
    return prepared;
}

bool addPreparedSymbol(MUDocument *pDocument, MUResourceManager *pManager, MUResource *pResource,
                       const PreparedSymbol &prepared, const CancelCheck &fnCancelled)
{
    // Asked once, after preparing and before the symbol is added; a cancel and a failed add take
    // the same rollback below.
    const bool bCancelled = fnCancelled && fnCancelled();
    if (!bCancelled && MUContentCopier::addSymbolResource(pManager, pResource, prepared.pClone.get()))
        return true;
    // What the symbol brought goes back to how it was.
    for (MUResource *pAdded : prepared.lsResources)
        pAdded->setDeleted(true);
    if (MUFunctionManager *pFunctions = pDocument->getFunctionManager()) {
        for (MUFunction *pFunction : prepared.lsFunctions) {
            // Only a function the manager really gave up is deleted; after a negative answer the
            // pointer is left alone. The resources above are merely flagged as deleted and keep
            // their objects.
            if (pFunctions->detachFunction(pFunction) >= 0)
                delete pFunction;
        }
    }
    return false;
}

// Until prepareSymbol runs, a failure needs no more than dropping the scratch folder. From there
// on addPreparedSymbol takes back what was brought, and no later step returns false, so pCommand
// gets either all of the symbol's actions or none.
bool importSymbolFile(MUDocument *pDocument, MUResource *pResource, const QString &strPath, MUCommand *pCommand,
                      const CancelCheck &fnCancelled)
{
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager || !pResource || !pCommand)
        return false;
    const QString strLocation = pDocument->getLocation();
    if (strLocation.isEmpty() || !QDir(strLocation).exists())
        return false;
    UnpackedSymbol package;
    // A folder of the import's own: a folder that was there before is never
    // used, so never removed.
    package.pFolder.reset(new MUPrivateFolder(strLocation, QStringLiteral("symbol")));
    if (!package.pFolder->isValid())
        return false;
    package.pDocument.reset(new MUDocument());
    if (!openSymbolPackage(package.pDocument.get(), strPath, package.pFolder->path()))
        return false;

    PreparedSymbol prepared = prepareSymbol(pDocument, package.pDocument.get(), pManager);
    if (!addPreparedSymbol(pDocument, pManager, pResource, prepared, fnCancelled))
        return false;
    // The manager may have named it after the file it wrote.
    pResource->setName(QFileInfo(strPath).completeBaseName());

    for (MUFunction *pFunction : qAsConst(prepared.lsFunctions)) {
        auto *pAction = new MUCommandAction(MUCommandAction::AddFunction, pDocument, 3, true);
        pAction->m_lsParams << new MUCmdParam(pFunction, false)
                            << new MUCmdParam(pDocument->getFunctionManager(), false) << new MUCmdParam(-1);
        pCommand->addAction(pAction);
    }
    // The symbol goes last, so the actions run in this order: functions, the resources it brought,
    // the symbol itself.
    prepared.lsResources.append(pResource);
    for (MUResource *pAdded : qAsConst(prepared.lsResources))
        pCommand->createActionsForAddResource(pAdded, false);
    return true;
}

QList<ExportPair> exportPairs(const QList<MUResource *> &lsResources)
{
    QList<ExportPair> lsPairs;
    for (MUResource *pResource : lsResources) {
        if (!pResource)
            continue;
        const MUResource::ResourceType eType = pResource->getType();
        auto *pMedia = dynamic_cast<MediaResource *>(pResource);
        // A sound or video may be stored in several formats, each exported as its own file: "Song"
        // stored as a.mp3 and a.ogg gives Song.mp3 and Song.ogg.
        if (pMedia && (eType == MUResource::ResourceAudio || eType == MUResource::ResourceVideo)) {
            for (const QString &strFile : pMedia->getFileNames())
                lsPairs.append({pResource, pResource->getName() + QLatin1Char('.') + QFileInfo(strFile).suffix()});
            continue;
        }
        // The stored file lends only its suffix: a resource "logo" kept as "img_3.png" is exported
        // as "logo.png".
        lsPairs.append(
            {pResource, pResource->getName() + QLatin1Char('.') + QFileInfo(pResource->getFileName()).suffix()});
    }
    return lsPairs;
}

QString exportTarget(const QString &strFolder, const QString &strName)
{
    QString strPath;
    if (!IUtils::safeChildPath(strFolder, strName, &strPath))
        return QString();
    return strPath;
}

} // namespace MUResourceTransfer
