/*
 * Moves the resources and functions that some content uses from one document to another, then
 * points the content at the new objects. Two maps carry the work: the content fills in their keys,
 * processResourceMap and processFunctionMap set the values to objects of the destination, and the
 * content reads those values back when it updates its references. A symbol resource makes this
 * recursive, because the symbol's own contents go through the same steps before its file is
 * written. Added and revived objects are appended to the caller's lists.
 */
#include "model/document/mucontentcopier.h"

#include <QSet>

#include "model/io/musafewrite.h"
#include "model/util/iutils.h"
#include "model/document/mudocument.h"
#include "model/io/mufilelocker.h"
#include "model/io/mufoldertree.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDebug>
#include <QFile>

namespace {

// Records a new file of the folder in the document's history and keeps it
// locked while the project is open.
void registerNewFile(MUResourceManager *pManager, const QString &strFileName, const QString &strPath)
{
    if (MUDocument *pDocument = pManager->getDocument()) {
        // The history takes the bare name and puts it under the resource folder: for the project
        // "demo.murel", "box.murelsym" is recorded as "demo_res/box.murelsym". The locker needs
        // the full path.
        pDocument->addFileHistory(strFileName, true);
        if (MUFileLocker *pLocker = pDocument->getFileLocker())
            pLocker->lock(strPath);
    }
}

// The path of strName inside the folder strFolder ("…/"), empty when the
// name would lead outside it.
QString pathIn(const QString &strFolder, const QString &strName)
{
    QString strPath;
    if (strFolder.isEmpty() || !IUtils::safeChildPath(strFolder, strName, &strPath))
        return QString();
    return strPath;
}

// Two symbols are the same when they use resources of the same uuids, in
// the same order. A missing symbol uses none.
bool isSameSymbolContent(MUSymbol *pFirst, MUSymbol *pSecond)
{
    QMap<MUResource *, MUResource *> mapFirst;
    QMap<MUResource *, MUResource *> mapSecond;
    if (pFirst)
        pFirst->prepareResourceMap(mapFirst);
    if (pSecond)
        pSecond->prepareResourceMap(mapSecond);
    if (mapFirst.size() != mapSecond.size())
        return false;
    // The sizes are equal at this point, so the end of the first map also bounds the second
    // iterator.
    for (auto itFirst = mapFirst.keyBegin(), itSecond = mapSecond.keyBegin(); itFirst != mapFirst.keyEnd();
         ++itFirst, ++itSecond) {
        // A null key counts as a null uuid, so two null keys match each other.
        const QUuid uuidFirst = *itFirst ? (*itFirst)->getUuid() : QUuid();
        const QUuid uuidSecond = *itSecond ? (*itSecond)->getUuid() : QUuid();
        if (uuidFirst != uuidSecond)
            return false;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------- matching

void processResourceMap(QMap<MUResource *, MUResource *> &mapResources, MUDocument *pSrc, MUDocument *pDst,
                        QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions)
{
    MUResourceManager *pSrcRM = pSrc ? pSrc->getResourceManager() : nullptr;
    MUResourceManager *pDstRM = pDst ? pDst->getResourceManager() : nullptr;
    // The map stays as the content filled it when either side has no resource manager.
    if (!pSrcRM || !pDstRM)
        return;
    const QList<MUResource *> lsKeys = mapResources.keys();
    for (MUResource *pResource : lsKeys) {
        if (!pResource)
            continue;
        // The uuid alone settles a match for plain resources. A symbol must also use the same
        // resources on both sides: if one document's copy was edited to show another image, the
        // symbol is copied instead of being taken as the same one.
        MUResource *pExisting = pDstRM->findResourceByUuid(pResource->getUuid());
        if (pExisting && pExisting->getType() == MUResource::ResourceSymbol
            && !isSameSymbolContent(pSrcRM->getSymbolForResource(pResource), pDstRM->getSymbolForResource(pExisting)))
            pExisting = nullptr;
        if (pExisting) {
            // A resource marked deleted is still found by its uuid. It is revived rather than
            // copied, and listed as added so that the caller can take it out again on undo.
            if (pExisting->isDeleted()) {
                pExisting->setDeleted(false);
                lsAddedResources.append(pExisting);
            }
            mapResources[pResource] = pExisting;
            continue;
        }

        // A symbol that holds an instance of itself would be copied inside its
        // own copy without end; the inner instance is left without a resource.
        static QSet<const MUResource *> s_setCopyingSymbols;
        // The set is static because the copying comes back into this function through
        // prepareToAddSymbol and must see what the outer calls are still copying. If A holds B and
        // B holds A, copying A inserts A, copying B inserts B, and the A inside B is found here
        // and maps to null.
        if (pResource->getType() == MUResource::ResourceSymbol && s_setCopyingSymbols.contains(pResource)) {
            qWarning() << "processResourceMap: symbol contains an instance of itself";
            mapResources[pResource] = nullptr;
            continue;
        }

        MUResource *pCopy = pResource->clone();
        bool bAdded = false;
        if (pCopy && pResource->getType() == MUResource::ResourceSymbol) {
            s_setCopyingSymbols.insert(pResource);
            MUSymbol *pSourceSymbol = pSrcRM->getSymbolForResource(pResource);
            // A clone is redirected and written, so the source document's symbol keeps its own
            // references. A symbol resource without a symbol gets an empty one.
            MUSymbol *pNewSymbol = pSourceSymbol ? pSourceSymbol->clone() : new MUSymbol();
            // What the nested symbol uses comes over first.
            QList<MUResource *> lsNestedResources;
            QList<MUFunction *> lsNestedFunctions;
            MUContentCopier::prepareToAddSymbol(pDst, pNewSymbol, pSrc, lsNestedResources, lsNestedFunctions);
            // The nested objects are listed before the symbol that uses them. They stay listed,
            // and stay in pDst, even when the symbol itself is refused below.
            lsAddedResources.append(lsNestedResources);
            lsAddedFunctions.append(lsNestedFunctions);
            pNewSymbol->setResourceManager(pDstRM);
            bAdded = MUContentCopier::addSymbolResource(pDstRM, pCopy, pNewSymbol);
            // The clone has served its purpose once its file is written, whether or not the
            // resource was registered; the manager reads its own symbol from that file.
            delete pNewSymbol;
            s_setCopyingSymbols.remove(pResource);
        } else if (pCopy) {
            bAdded = pDstRM->addResource(pCopy, pSrcRM);
        }
        if (bAdded) {
            lsAddedResources.append(pCopy);
        } else {
            // A refused copy still belongs to this function, so it is freed here and the key maps
            // to null.
            delete pCopy;
            pCopy = nullptr;
        }
        mapResources[pResource] = pCopy;
    }
}

void processFunctionMap(QMap<MUFunction *, MUFunction *> &mapFunctions, MUDocument *pSrc, MUDocument *pDst,
                        QList<MUFunction *> &lsAddedFunctions)
{
    MUFunctionManager *pDstFM = pDst ? pDst->getFunctionManager() : nullptr;
    // Without a function manager in pDst the map is left untouched.
    if (!pDstFM)
        return;
    // The functions arrive in the order the source lists them, not in the
    // order of their addresses, which the map's keys follow.
    QList<MUFunction *> lsKeys;
    if (MUFunctionManager *pSrcFM = pSrc ? pSrc->getFunctionManager() : nullptr) {
        for (MUFunction *pFunction : pSrcFM->getFunctions()) {
            if (mapFunctions.contains(pFunction))
                lsKeys << pFunction;
        }
    }
    // Keys the source's manager does not list follow at the end, so that none is left without a
    // value. If the source lists f3 and f1 and the map holds f1, f2 and f3, the order becomes f3,
    // f1, f2.
    for (auto it = mapFunctions.cbegin(); it != mapFunctions.cend(); ++it) {
        if (!lsKeys.contains(it.key()))
            lsKeys << it.key();
    }
    for (MUFunction *pFunction : qAsConst(lsKeys)) {
        if (!pFunction)
            continue;
        // Functions match by uuid alone: one that pDst already has is used as it stands, even if
        // its contents differ from the source's.
        MUFunction *pTarget = pDstFM->findFunctionByUuid(pFunction->getUuid());
        if (!pTarget) {
            pTarget = pFunction->clone();
            // The id is reset before the function is added, so no id of the source document comes
            // along.
            pTarget->setId(-1);
            pDstFM->addFunction(pTarget, -1);
            lsAddedFunctions.append(pTarget);
        }
        mapFunctions[pFunction] = pTarget;
    }
}

namespace MUContentCopier {

// Changes pSymbol itself, so a caller that wants to keep the source's symbol intact passes a
// clone. Both maps must have their values before the update calls, which replace the references by
// them.
void prepareToAddSymbol(MUDocument *pDst, MUSymbol *pSymbol, MUDocument *pSrc, QList<MUResource *> &lsAddedResources,
                        QList<MUFunction *> &lsAddedFunctions)
{
    if (!pDst || !pSymbol || !pSrc)
        return;
    MUFunctionManager *pSrcFM = pSrc->getFunctionManager();
    QMap<MUResource *, MUResource *> mapResources;
    QMap<MUFunction *, MUFunction *> mapFunctions;
    pSymbol->prepareResourceMap(mapResources);
    pSymbol->prepareFunctionMap(mapFunctions, pSrcFM);
    processResourceMap(mapResources, pSrc, pDst, lsAddedResources, lsAddedFunctions);
    processFunctionMap(mapFunctions, pSrc, pDst, lsAddedFunctions);
    pSymbol->updateResourceMap(mapResources);
    pSymbol->updateFunctionMap(mapFunctions, pSrcFM);
}

void prepareToAddElements(MUDocument *pDst, const QList<MUElement *> &lsElements, MUDocument *pSrc,
                          QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions)
{
    if (!pDst || !pSrc)
        return;
    MUFunctionManager *pSrcFM = pSrc->getFunctionManager();
    QMap<MUResource *, MUResource *> mapResources;
    QMap<MUFunction *, MUFunction *> mapFunctions;
    // All elements share one pair of maps: an image used by three elements is a single key and is
    // copied once. That is why the references are redirected in a second pass, when each key has
    // its value.
    for (MUElement *pElement : lsElements) {
        if (!pElement)
            continue;
        pElement->prepareResourceMap(mapResources);
        pElement->prepareFunctionMap(mapFunctions, pSrcFM);
    }
    processResourceMap(mapResources, pSrc, pDst, lsAddedResources, lsAddedFunctions);
    processFunctionMap(mapFunctions, pSrc, pDst, lsAddedFunctions);
    for (MUElement *pElement : lsElements) {
        if (!pElement)
            continue;
        pElement->updateResourceMap(mapResources);
        pElement->updateFunctionMap(mapFunctions, pSrcFM);
    }
}

void prepareToAddScenes(MUDocument *pDst, const QList<MUScene *> &lsScenes, MUDocument *pSrc,
                        QList<MUResource *> &lsAddedResources, QList<MUFunction *> &lsAddedFunctions)
{
    // A null scene may be passed on; prepareToAddElements skips it in both passes.
    QList<MUElement *> lsElements;
    for (MUScene *pScene : lsScenes)
        lsElements.append(pScene);
    // Scenes are elements whose virtual map functions also cover their
    // timelines and scene events.
    prepareToAddElements(pDst, lsElements, pSrc, lsAddedResources, lsAddedFunctions);
}

// ------------------------------------------------------------ file side

bool addSymbolResource(MUResourceManager *pManager, MUResource *pResource, MUSymbol *pSymbol)
{
    if (!pManager || !pResource || !pSymbol)
        return false;
    // A resource without a file name is named after itself, so "Button" asks for
    // "Button.murelsym". The manager may answer with another name, and that one is used from here
    // on.
    const QString strName = pManager->getValidFileName(pResource->getFileName().isEmpty()
                                                           ? pResource->getName() + QStringLiteral(".murelsym")
                                                           : pResource->getFileName());
    const QString strPath = pathIn(pManager->getTempPath(), strName);
    if (strPath.isEmpty())
        return false;
    MUSafeFile file(pManager->writeBaseFor(strPath), strPath);
    // The order matters: commit comes last, so a file that could not be opened or was written in
    // part is not put in place.
    if (!file.open(QIODevice::WriteOnly) || !pSymbol->saveTempData(&file) || !file.commit()) {
        qWarning().noquote() << "Could not write the symbol file" << strPath << file.errorText();
        return false;
    }
    // The manager keeps the symbols it reads from its own files; make sure
    // this one reads before the resource is registered.
    {
        // The block ends the probe and closes the file before the manager reads it for itself.
        QFile check;
        MUSymbol probe;
        probe.setResourceManager(pManager);
        if (!pManager->openResourceFile(strPath, &check) || !probe.loadTempData(&check)) {
            // The file is in no history yet, so the cleanup at closing would not find it; it has
            // to go now.
            MUFolderTree::removeFile(pManager->writeBaseFor(strPath), strPath);
            return false;
        }
    }
    // From here on nothing fails. The resource must carry the final file name before
    // loadAllSymbols, which reads the symbol from that file.
    pResource->setFileName(strName);
    registerNewFile(pManager, strName, strPath);
    pManager->addResource(pResource);
    pManager->loadAllSymbols();
    return true;
}

} // namespace MUContentCopier
