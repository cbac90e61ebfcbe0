// Switching the symbol being edited, resizing a symbol's stage and
// recording the import of a resource.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

namespace {

// The instance of the symbol resource among the scene's direct children
// whose size the symbol takes when it is entered: the first selected
// element when it is one, else the last one in child order.
MUSymbolElement *sizingInstance(MUScene *pScene, MUResource *pResource)
{
    // An instance without a resource is no instance of any symbol.
    if (!pScene || !pResource || pScene->getChildren().isEmpty())
        return nullptr;
    // The first entry of the selection may be an element of another kind; it then matches no
    // instance below and has no effect on the choice.
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    MUElement *pFirstSelected = lsSelected.isEmpty() ? nullptr : lsSelected.first();
    MUSymbolElement *pChosen = nullptr;
    // With instances at children 0, 2 and 5 and child 2 selected first, the loop stops at 2. With
    // something else selected first it runs to the end and 5 remains.
    for (MUElement *pChild : pScene->getChildren()) {
        if (pChild->getType() != MU::ElementSymbol)
            continue;
        auto *pInstance = dynamic_cast<MUSymbolElement *>(pChild);
        if (!pInstance || pInstance->getSymbolResource() != pResource)
            continue;
        pChosen = pInstance;
        if (pChild == pFirstSelected)
            break;
    }
    return pChosen;
}

} // namespace

// Reads the size to open at from the scene being left, then records the stage size, the scene
// selection and last the switch itself. Nothing is recorded without a document or a target symbol.
void MUCommand::createActionsForChangeCurrentSymbol(MUSymbol *pSymbol)
{
    if (!m_pDocument || !pSymbol)
        return;
    MUResourceManager *pManager = m_pDocument->getResourceManager();
    MUSymbol *pCurrent = m_pDocument->getCurrentSymbol();
    // Both ids are taken now and stored target first, so that the action knows either end of the
    // switch.
    const int nTargetId = symbolResourceId(pSymbol);
    const int nCurrentId = symbolResourceId(pCurrent);

    MUSceneManager *pScenes = pCurrent ? pCurrent->getSceneManager() : nullptr;
    MUScene *pScene = pScenes ? pScenes->getCurrentScene() : nullptr;
    // The document is itself the root symbol. No resource is looked up for it, so no instance is
    // found and its stage keeps its size.
    const bool bRoot = pSymbol == static_cast<MUSymbol *>(m_pDocument);
    MUResource *pTargetResource = pManager && !bRoot ? pManager->getResourceForSymbol(pSymbol) : nullptr;
    MUSymbolElement *pInstance = sizingInstance(pScene, pTargetResource);
    if (pInstance && pSymbol->hasResponsiveLayout() && !pSymbol->isResponsiveMode()) {
        // Left on its base layout, the symbol opens there at its own size,
        // as Base Layout shows it.
        const QPair<int, int> base = pSymbol->getBestSize(LayoutKey(0, 0));
        createActionsToUpdateContainerSizeAndCurrentBreakpoint(pSymbol, base.first, base.second, true);
    } else if (pInstance) {
        // The computed size is cut to whole pixels: an instance 320.9 wide opens the symbol at
        // 320.
        createActionsToUpdateContainerSizeAndCurrentBreakpoint(pSymbol, static_cast<int>(pInstance->getComputedW()),
                                                               static_cast<int>(pInstance->getComputedH()), true);
    }

    // A symbol with no scene selected opens on its first. The selection is
    // view state: the action table's fact leaves the project unmarked.
    MUSceneManager *pTargetScenes = pSymbol->getSceneManager();
    if (pTargetScenes && !pTargetScenes->getCurrentScene() && !pTargetScenes->getScenes().isEmpty()) {
        auto *pSelect = new MUCommandAction(MUCommandAction::SelectScene, m_pDocument, 2, false);
        pSelect->m_lsParams.append(new MUCmdParam(pTargetScenes->getScenes().first(), false));
        pSelect->m_lsParams.append(new MUCmdParam(true));
        addAction(pSelect);
    }

    auto *pAction = new MUCommandAction(MUCommandAction::ChangeCurrentSymbol, m_pDocument, 1, false);
    pAction->m_lsParams.append(new MUCmdParam(nTargetId));
    pAction->m_lsParams.append(new MUCmdParam(nCurrentId));
    addAction(pAction);
}

// Compares the wanted size with the symbol's present one and records what differs, then moves the
// symbol to the breakpoint that fits. A symbol outside responsive mode gets the size actions
// alone.
void MUCommand::createActionsToUpdateContainerSizeAndCurrentBreakpoint(MUSymbol *pSymbol, int nWidth, int nHeight,
                                                                       bool bFollowsView)
{
    if (!pSymbol)
        return;
    // The third parameter is present only when the size follows the view; otherwise the action
    // carries just the symbol and the size.
    const auto addStageSize = [&](int nActionId, int nSize) {
        auto *pAction = new MUCommandAction(nActionId, m_pDocument, 1, false);
        pAction->m_lsParams.append(new MUCmdParam(pSymbol, false));
        pAction->m_lsParams.append(new MUCmdParam(nSize));
        if (bFollowsView)
            pAction->m_lsParams.append(new MUCmdParam(true));
        addAction(pAction);
    };
    // Width and height are tested apart: going from 800 x 600 to 800 x 400 records a height action
    // and no width action.
    if (pSymbol->getWidth() != nWidth)
        addStageSize(MUCommandAction::ChangeStageWidth, nWidth);
    if (pSymbol->getHeight() != nHeight)
        addStageSize(MUCommandAction::ChangeStageHeight, nHeight);
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    if (!pSymbol->isResponsiveMode() || !pBreakpoints)
        return;
    // The lookup uses the requested size, because the actions above have not run yet and the
    // symbol still reports its old one.
    const LayoutKey key = pBreakpoints->getBreakpointBySize(nWidth, nHeight);
    // A size that stays within the current breakpoint needs no layout change.
    if (key == pSymbol->getCurrentLayoutId(true))
        return;
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeCurrentLayout, m_pDocument, 4, false);
    pAction->m_lsParams.append(new MUCmdParam(pSymbol, false));
    pAction->m_lsParams.append(new MUCmdParam(key.first));
    pAction->m_lsParams.append(new MUCmdParam(key.second));
    pAction->m_lsParams.append(new MUCmdParam(true));
    addAction(pAction);
}

// Records up to three actions in order: restore, rename, include. bSkipFirstRedo governs the
// restore action alone, for a caller that has already put the resource in place; the other two
// have fixed flags that match what is done to the resource here.
void MUCommand::createActionsForAddResource(MUResource *pResource, bool bSkipFirstRedo)
{
    if (!pResource)
        return;
    auto *pRestore = new MUCommandAction(MUCommandAction::RestoreResources, m_pDocument, 1, bSkipFirstRedo);
    pRestore->m_lsParams.append(new MUCmdParam(pResource, false));
    addAction(pRestore);

    MUResourceManager *pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    if (pManager) {
        const QString strName = pResource->getName();
        const QString strValid = pManager->getValidResourceName(strName, pResource);
        if (strValid != strName) {
            // The valid name is set at once, so the rename action is created with its first redo
            // skipped.
            pResource->setName(strValid);
            auto *pRename = new MUCommandAction(MUCommandAction::RenameResource, m_pDocument, 1, true);
            pRename->m_lsParams.append(new MUCmdParam(pResource, false));
            pRename->m_lsParams.append(new MUCmdParam(strValid));
            addAction(pRename);
        }
    }

    const MUResource::ResourceType eType = pResource->getType();
    // Scripts and style sheets alone carry the include flag; for other types the import ends here.
    if (eType != MUResource::ResourceJs && eType != MUResource::ResourceCss)
        return;
    auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
    if (!pOther)
        return;
    // Excluded until the command runs, so that undo excludes it again.
    pOther->setIncludeResource(false);
    // This action must run on the first redo, unlike the rename: the flag was just cleared, and
    // skipping the run would leave the resource excluded.
    auto *pInclude = new MUCommandAction(MUCommandAction::IncludeResource, m_pDocument, 1, false);
    pInclude->m_lsParams.append(new MUCmdParam(pResource, false));
    pInclude->m_lsParams.append(new MUCmdParam(true));
    addAction(pInclude);
}
