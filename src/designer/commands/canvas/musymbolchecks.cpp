/*
 * Decides whether putting a symbol or an element tree into a symbol would make that symbol contain
 * itself. Two mutually recursive functions gather the symbol resources in reach: one walks an
 * element tree, the other enters the scenes of the symbol behind each newly found resource. The
 * checks then search that list for the target's own resource.
 */
#include "commands/canvas/musymbolchecks.h"

#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresourcemanager.h"

namespace {

void collectFromScenes(MUSymbol *pSymbol, QList<MUResource *> &lsResources, MUResourceManager *pManager)
{
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;
    for (MUScene *pScene : pScenes->getScenes())
        getAllSymbolResourcesUsed(pScene, lsResources, pManager);
}

} // namespace

void getAllSymbolResourcesUsed(MUElement *pElement, QList<MUResource *> &lsResources, MUResourceManager *pManager)
{
    if (!pElement)
        return;
    if (pElement->getType() == MU::ElementSymbol) {
        auto *pInstance = dynamic_cast<MUSymbolElement *>(pElement);
        MUResource *pResource = pInstance ? pInstance->getSymbolResource() : nullptr;
        // A null entry would match the root symbol, which has no resource,
        // and refuse every insertion there.
        if (pResource && !lsResources.contains(pResource)) {
            // Listed before its scenes are entered: if A shows B and B shows A, the second meeting
            // with A finds it listed and stops.
            lsResources.append(pResource);
            if (pManager)
                collectFromScenes(pManager->getSymbolForResource(pResource), lsResources, pManager);
        }
    }
    for (MUElement *pChild : pElement->getChildren())
        getAllSymbolResourcesUsed(pChild, lsResources, pManager);
}

bool canInsertSymbolToSymbol(MUSymbol *pSymbol, MUSymbol *pTarget, MUResourceManager *pManager)
{
    // Identity needs its own test, because the list holds what the scenes of pSymbol show, not
    // pSymbol's own resource.
    if (!pSymbol || !pTarget || pSymbol == pTarget)
        return false;
    QList<MUResource *> lsResources;
    collectFromScenes(pSymbol, lsResources, pManager);
    MUResource *pTargetResource = pManager ? pManager->getResourceForSymbol(pTarget) : nullptr;
    // If B shows C and C shows A, inserting B into A collects C and A, so it is refused.
    return !pTargetResource || !lsResources.contains(pTargetResource);
}

bool canInsertSymbolResourceToSymbol(MUResource *pResource, MUSymbol *pTarget, MUResourceManager *pManager)
{
    // A resource whose symbol is not loaded cannot be checked, so it is not
    // inserted.
    MUSymbol *pSymbol = pManager && pResource ? pManager->getSymbolForResource(pResource) : nullptr;
    return canInsertSymbolToSymbol(pSymbol, pTarget, pManager);
}

bool canInsertElementToSymbol(MUElement *pElement, MUSymbol *pTarget, MUResourceManager *pManager)
{
    MUResource *pTargetResource = pManager && pTarget ? pManager->getResourceForSymbol(pTarget) : nullptr;
    // A null target or manager also passes here, whereas canInsertSymbolToSymbol refuses a null
    // target.
    if (!pTargetResource)
        return true;
    QList<MUResource *> lsResources;
    getAllSymbolResourcesUsed(pElement, lsResources, pManager);
    return !lsResources.contains(pTargetResource);
}
