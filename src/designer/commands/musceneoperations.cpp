/*
 * Builds the commands that add a scene to the symbol being edited, either a blank one or a copy of
 * the current one. Both paths first drop the element selection with a command kept out of the
 * history, then line up their actions in one order: deselect the old scene, add the new one,
 * select it. The new scene is fully set up before the command is submitted, so the add action
 * brings it in complete.
 */
#include "commands/musceneoperations.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mueditortranslation.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

// Element selection is view state: clearing it before the command keeps
// the command's undo from bringing a stale selection back.
void clearElementSelection(MUDocument *pDocument, MUScene *pScene)
{
    if (!pScene)
        return;
    MUCommand command(pDocument, QString(), nullptr, nullptr);
    command.createActionsForDeselectAll(pScene->getChildren(), nullptr);
    MUCommand::runOutsideHistory(command);
}

MUCommandAction *selectSceneAction(MUDocument *pDocument, MUScene *pScene, bool bSelect)
{
    auto *pAction = new MUCommandAction(MUCommandAction::SelectScene, pDocument, 2, false);
    pAction->m_lsParams.append(new MUCmdParam(pScene, false));
    pAction->m_lsParams.append(new MUCmdParam(bSelect));
    return pAction;
}

// Appends: the new scene added at nIndex (owned by the command while it is
// out of the model), then selected.
void appendAddAndSelect(MUCommand *pCommand, MUDocument *pDocument, MUScene *pScene, int nIndex,
                        MUSceneManager *pManager)
{
    auto *pAdd = new MUCommandAction(MUCommandAction::AddScene, pDocument, 3, false);
    pAdd->m_lsParams.append(new MUCmdParam(pScene, true));
    pAdd->m_lsParams.append(new MUCmdParam(nIndex));
    pAdd->m_lsParams.append(new MUCmdParam(pManager, false));
    pCommand->addAction(pAdd);
    pCommand->addAction(selectSceneAction(pDocument, pScene, true));
}

} // namespace

namespace MUSceneOperations {

bool insertBlankScene(MUDocument *pDocument, QObject *pSender)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pManager)
        return false;
    clearElementSelection(pDocument, pManager->getCurrentScene());

    auto *pCommand = new MUCommand(pDocument, editorTr("Insert Scene"), pSender, nullptr);
    MUScene *pTemplate = nullptr;
    // Each selected scene is deselected, and the last one in scene order becomes the template:
    // with the scenes at indexes 1 and 3 selected, the one at 3 is the model and the new scene
    // goes in at 4.
    for (MUScene *pScene : pManager->getScenes()) {
        if (!pScene->isSelected())
            continue;
        pCommand->addAction(selectSceneAction(pDocument, pScene, false));
        pTemplate = pScene;
    }

    auto *pScene = new MUScene();
    pScene->initDefault();
    // Stays -1, which stands for the end, when no scene is selected.
    int nIndex = -1;
    if (!pTemplate) {
        if (pDocument->isInitResponsive()) {
            // In percent units a size of 1.0 stands for 100 %.
            pScene->setUnitW(MU::UnitPercent);
            pScene->setUnitH(MU::UnitPercent);
            pScene->setSizeW(1.0);
            pScene->setSizeH(1.0);
        } else {
            pScene->setSizeW(pSymbol->getWidth());
            pScene->setSizeH(pSymbol->getHeight());
        }
        // The document is itself a symbol, so this holds only while some other symbol is being
        // edited.
        if (pSymbol != static_cast<MUSymbol *>(pDocument))
            pScene->getBackground()->setFillStyle(MUBackground::FillNone);
    } else {
        pScene->setSizeW(pTemplate->getSizeW());
        pScene->setSizeH(pTemplate->getSizeH());
        pScene->setUnitW(pTemplate->getUnitW());
        pScene->setUnitH(pTemplate->getUnitH());
        // The background is copied by writing it to JSON and reading it back into the new scene's
        // own background object. The template's elements are not copied.
        QJsonObject joBackground;
        pTemplate->getBackground()->serialize(joBackground);
        pScene->getBackground()->parse(joBackground, pDocument->getResourceManager());
        nIndex = pManager->getSceneIndex(pTemplate) + 1;
    }
    // Comes before the add action, so the scene enters the model with its layouts for the symbol's
    // breakpoints already prepared.
    if (MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager())
        pScene->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), false, qMakePair(0, 0));

    appendAddAndSelect(pCommand, pDocument, pScene, nIndex, pManager);
    pDocument->submitCommand(pCommand, false);
    return true;
}

bool duplicateScene(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    MUScene *pCurrent = pManager ? pManager->getCurrentScene() : nullptr;
    if (!pCurrent)
        return false;
    clearElementSelection(pDocument, pCurrent);

    // Serialized only after the element selection has been cleared, so the copy is taken from a
    // scene with no elements selected.
    QJsonObject joScene;
    pCurrent->serialize(joScene);
    auto *pCopy = new MUScene();
    pCopy->initDefault();
    pCopy->parse(joScene, pDocument->getResourceManager());

    auto *pCommand = new MUCommand(pDocument, editorTr("Duplicate Scene"), nullptr, nullptr);
    const int nCurrent = pManager->getCurrentSceneIndex();
    // A current index of 2 gives 3. Without a current index the count plus one is used: 5 for four
    // scenes, which lies past the last index, 3.
    const int nIndex = nCurrent >= 0 ? nCurrent + 1 : pManager->getScenes().size() + 1;
    pCommand->addAction(selectSceneAction(pDocument, pCurrent, false));
    // Adding it gives the copy the next free id and a unique name.
    pCopy->setId(-1);
    appendAddAndSelect(pCommand, pDocument, pCopy, nIndex, pManager);
    pDocument->submitCommand(pCommand, false);
    return true;
}

} // namespace MUSceneOperations
