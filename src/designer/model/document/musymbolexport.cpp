/*
 * Builds a throwaway document beside the current one's resources, fills it from the symbol and has
 * it saved as a package. The path checks come first, so a refused export leaves nothing to clean
 * up. The scenes are cloned, prepared for the new document and only then added, so the symbol
 * keeps its own. The document must be gone before the private folder that holds it.
 */
#include "model/document/musymbolexport.h"

#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/io/muownfiles.h"
#include "model/io/muprivatefolder.h"
#include "model/io/musafewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

bool exportSymbolToPackage(MUSymbol *pSymbol, MUDocument *pCurrent, const QString &strPath)
{
    if (!pSymbol || !pCurrent || strPath.isEmpty())
        return false;
    const QString strResources = pCurrent->getResourceFolderPath();
    if (!QFileInfo(strResources).isDir())
        return false;
    // The work folder is made in the resource folder: a received project
    // that ships it as a link would have it made elsewhere.
    QString strBelow;
    if (!MUSafeWrite::relativeBelow(pCurrent->getWriteBase(), strResources, &strBelow))
        return false;
    const QString strFailed = QCoreApplication::translate("MUSymbolExport", "Cannot create package file.");
    // The package of a symbol never replaces a file of the project it
    // comes from.
    MUFileFailure refusal;
    if (MUOwnFiles(pCurrent).covers(strPath, &refusal)) {
        refusal.told(strFailed).report();
        return false;
    }
    MUFileFailure failure;
    if (!MUSafeWrite::checkFolders(pCurrent->getWriteBase(), {strBelow}, &failure)) {
        failure.told(strFailed).report();
        return false;
    }
    // Always a new folder, so the clean-up can only remove what it made.
    MUPrivateFolder folder(strResources, QStringLiteral("symbol"));
    if (!folder.isValid()) {
        MUFileFailure{strFailed, strResources, folder.errorString()}.report();
        return false;
    }

    // Declared after `folder`, so on an early return too the document is destroyed before its
    // folder is removed.
    auto pTemp = std::make_unique<MUDocument>();
    pTemp->setFileName(QDir(folder.path()).filePath(QStringLiteral("symbol.murel")));
    if (!pTemp->openTempDocument(800, 600, 1, false))
        return false;

    MUSceneManager *pScenes = pTemp->getSceneManager();
    // The list is read anew each round and the scene is detached before it is deleted, so the
    // manager is not left with a dangling pointer.
    while (!pScenes->getScenes().isEmpty()) {
        MUScene *pScene = pScenes->getScenes().first();
        pScenes->detachScene(pScene);
        delete pScene;
    }

    // The base size, not the shown one: a symbol with base width 800 that now shows a 400 wide
    // layout is written as 800.
    pTemp->setWidth(pSymbol->getBaseWidth());
    pTemp->setHeight(pSymbol->getBaseHeight());
    pTemp->setAuthor(pSymbol->getAuthor());
    pTemp->setModifiedBy(pSymbol->getModifiedBy());
    pTemp->setModifiedDate(pSymbol->getModfiedDate());
    pTemp->setCreatedDate(pSymbol->getCreatedDate());
    pTemp->setAlignment(pSymbol->getAlignment());
    pTemp->setAutoFit(pSymbol->isAutoFit());

    QList<MUScene *> lsClones;
    if (MUSceneManager *pSource = pSymbol->getSceneManager()) {
        for (MUScene *pScene : pSource->getScenes()) {
            if (auto *pClone = dynamic_cast<MUScene *>(pScene->clone()))
                lsClones << pClone;
        }
    }
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    pTemp->prepareToAddScenes(lsClones, pCurrent, lsResources, lsFunctions);
    // A negative result means the manager did not take the clone, so it is still owned here and
    // must be freed.
    for (MUScene *pClone : lsClones) {
        if (pScenes->addScene(pClone, -1) < 0)
            delete pClone;
    }

    // The setter does not free the manager it replaces, so the old pointer is fetched first and
    // deleted after the switch.
    MUBreakpointManager *pOld = pTemp->getBreakpointManager();
    pTemp->setBreakpointManager(pSymbol->getBreakpointManager() ? pSymbol->getBreakpointManager()->clone() : nullptr);
    delete pOld;

    // The result is kept because the document still has to announce its closing, while it is
    // whole, and be destroyed before the return.
    const bool bSaved = pTemp->saveToPackage(strPath);
    emit pTemp->aboutToClose();
    pTemp.reset();
    // The folder goes with `folder`.
    return bSaved;
}
