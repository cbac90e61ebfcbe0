// The designer plugin's action slots: each acts on the host's active editor,
// its canvas or its document, and keeps the action states in step.
#include "plugin/muactionstates.h"
#include "ui/mudesignerconstants.h"
#include "plugin/mudesignerplugin.h"
#include "plugin/mudesignereditor.h"

#include "canvas/mucanvas.h"
#include "commands/mucommand.h"
#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/coreconstants.h"
#include "core/editormanager.h"
#include "export/mupageset.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "ui/iuiutils.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace Designer::Constants;

namespace {

// Yields null both when no editor is active and when the active one is of another type, since
// qobject_cast returns null in either case. The slots below rely on that null to do nothing.
MUDesignerEditor *activeEditor()
{
    return qobject_cast<MUDesignerEditor *>(EditorManager::getInstance()->activeEditor());
}

MUCanvas *activeCanvas()
{
    MUDesignerEditor *pEditor = activeEditor();
    return pEditor ? pEditor->getCanvas() : nullptr;
}

// Null when there is no designer editor or when its document is not an MUDocument; currentScene
// accepts that null as it is.
MUDocument *activeDocument()
{
    MUDesignerEditor *pEditor = activeEditor();
    return pEditor ? qobject_cast<MUDocument *>(pEditor->getDocument()) : nullptr;
}

// Walks from the document through its current symbol and that symbol's scene manager, and a null
// at one step carries through to the result. A non-null scene therefore proves that pDocument is
// non-null too, which the lock and hide slots use to test the scene alone.
MUScene *currentScene(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    return pScenes ? pScenes->getCurrentScene() : nullptr;
}

// Works on the ContextAction itself, whereas setActionEnabled goes through to the QAction inside
// it. An id that is not registered is skipped.
void setContextVisible(const char *pszId, bool bVisible)
{
    if (ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId)))
        pAction->setVisible(bVisible);
}

// A QMenu appears in its parent menu or menu bar through its menuAction, so hiding that action
// removes the title there. Hiding the QMenu widget would only close an open popup.
void setMenuVisible(const char *pszId, bool bVisible)
{
    ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
    if (pContainer && pContainer->menu())
        pContainer->menu()->menuAction()->setVisible(bVisible);
}

void setMenuEnabled(const char *pszId)
{
    ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
    if (pContainer && pContainer->menu())
        pContainer->menu()->setEnabled(true);
}

void setActionEnabled(const char *pszId)
{
    if (ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId)))
        pAction->getAction()->setEnabled(true);
}

} // namespace

// Shows or hides the designer's commands, menus and toolbars as one set. A command or menu missing
// from these lists keeps its visibility when the set is switched, so a new one has to be added
// here as well.
void MUDesignerPlugin::updateActionVisible(bool bVisible)
{
    // The "View." strings repeat the values of the MU_VIEW_..._DOCK constants in
    // designerconstants.h; if an id changes there, the lookup here finds no action and skips it
    // silently.
    for (const char *pszId :
         {Core::Constants::MU_PREVIEW_CURRENT_IN_BROWSER, Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER,
          Core::Constants::MU_EXPORT_HTML, MU_UNDO, MU_REDO, MU_COPY, MU_CUT, MU_PASTE, MU_PASTE_WITH_ANIMATION,
          MU_DELETE, MU_SELECTALL, MU_EDIT_GROUP_ELEMENTS_GROUP, MU_EDIT_GROUP_ELEMENTS_UNGROUP,
          MU_EDIT_GROUP_ELEMENTS_ADD_TO_GROUP, MU_EDIT_GROUP_ELEMENTS_REMOVE_FROM_GROUP,
          MU_EDIT_GROUP_ELEMENTS_LAYOUT_GROUP, MU_EDIT_CONVERT_TO_SYMBOL, MU_EDIT_RESTORE_ORIGINAL_SIZE, MU_VIEW_RULER,
          MU_VIEW_CANVAS_SNAP, "View.Scenes", "View.Timeline", "View.Resources", "View.Functions", "View.Elements",
          "View.Properties", "View.Breakpoints", "View.Document"})
        setContextVisible(pszId, bVisible);
    for (const char *pszId : {VEX_STAGE_VIEW, MU_MENU_SCENE, MU_MENU_ELEMENT, MU_MENU_TIMELINE, MU_MENU_ZOOM,
                              MU_MENU_GROUP_ELEMENTS, MU_MENU_SIZE})
        setMenuVisible(pszId, bVisible);
    for (const char *pszId : {MU_ALIGN_SAME_WIDTH, MU_ALIGN_SAME_HEIGHT, MU_ALIGN_SAME_SIZE})
        setContextVisible(pszId, bVisible);
    for (const char *pszId : {MU_MENU_ALIGNMENT, MU_MENU_DISPLAY_ORDER, MU_VIEW_TOOLBARS, Core::Constants::MU_MENU_EDIT})
        setMenuVisible(pszId, bVisible);
    for (QToolBar *pToolbar : {m_pInsertToolbar.data(), m_pEditToolbar.data(), m_pAlignmentToolbar.data()}) {
        if (pToolbar)
            pToolbar->setVisible(bVisible);
    }
}

// Only ever enables: nothing here turns an entry off again. Menus are enabled along with their
// entries, because an enabled entry inside a disabled menu still cannot be chosen.
void MUDesignerPlugin::updateActions()
{
    for (const char *pszId : {MU_VIEW_RULER, MU_INSERT_BLANK_SCENE, MU_DUPLICATE_SCENE, MU_INSERT_RECTANGLE,
                              MU_INSERT_ROUNDED_RECT, MU_INSERT_ELLIPSE, MU_INSERT_TEXT, MU_INSERT_IMAGE,
                              MU_INSERT_HTML_WIDGET, MU_INSERT_AUDIO, MU_INSERT_VIDEO})
        setActionEnabled(pszId);
    setMenuEnabled(MU_MENU_SIZE);
    for (const char *pszId : {MU_ALIGN_SAME_WIDTH, MU_ALIGN_SAME_HEIGHT, MU_ALIGN_SAME_SIZE})
        setActionEnabled(pszId);
    setMenuEnabled(MU_MENU_DISPLAY_ORDER);
    for (const char *pszId : {MU_ALIGN_ORDER_FRONT, MU_ALIGN_ORDER_FORWARD, MU_ALIGN_ORDER_BACK, MU_ALIGN_ORDER_BACKWARD})
        setActionEnabled(pszId);
    setMenuEnabled(MU_MENU_ALIGNMENT);
    for (const char *pszId : {MU_ALIGN_TOP, MU_ALIGN_LEFT, MU_ALIGN_RIGHT, MU_ALIGN_BOTTOM, MU_ALIGN_HCENTER,
                              MU_ALIGN_VCENTER, MU_ALIGN_DIST_HORZ_SPACE, MU_ALIGN_DIST_VERT_SPACE})
        setActionEnabled(pszId);
}

// Runs a canvas method that takes no arguments on the active canvas, or does nothing without one.
// The argument list at the call picks between this overload and the one with an int.
void MUDesignerPlugin::withCanvas(void (MUCanvas::*pfn)())
{
    if (MUCanvas *pCanvas = activeCanvas())
        (pCanvas->*pfn)();
}

// Passes nArg on unchecked, so the meaning and range of the number are settled between the caller
// and the canvas method.
void MUDesignerPlugin::withCanvas(void (MUCanvas::*pfn)(int), int nArg)
{
    if (MUCanvas *pCanvas = activeCanvas())
        (pCanvas->*pfn)(nArg);
}

// ---- forwarded to the editor's page set

void MUDesignerPlugin::onCurrentPreview()
{
    if (MUDesignerEditor *pEditor = activeEditor())
        pEditor->pageSet()->previewProject(true);
}

void MUDesignerPlugin::onPreview()
{
    if (MUDesignerEditor *pEditor = activeEditor())
        pEditor->pageSet()->previewProject(false);
}

void MUDesignerPlugin::onExport()
{
    if (MUDesignerEditor *pEditor = activeEditor())
        pEditor->pageSet()->exportToHtml();
}

void MUDesignerPlugin::saveAsPackage()
{
    if (MUDesignerEditor *pEditor = activeEditor())
        pEditor->pageSet()->saveAsPackage();
}

// Takes the same pointer type as MUActionHandler::pfnEditor, and does nothing when the active
// editor is not a designer editor.
void MUDesignerPlugin::withEditor(void (MUDesignerEditor::*pfn)())
{
    if (MUDesignerEditor *pEditor = activeEditor())
        (pEditor->*pfn)();
}

// ---- forwarded to the canvas

void MUDesignerPlugin::restoreOriginalSize() { withCanvas(&MUCanvas::restoreOriginalSize); }
void MUDesignerPlugin::removeAllOverrides() { withCanvas(&MUCanvas::removeAllOverrides); }
void MUDesignerPlugin::makeSameSize(int eDim) { withCanvas(&MUCanvas::setSameSize, eDim); }
void MUDesignerPlugin::alignSelection(int eAlign) { withCanvas(&MUCanvas::setSelectedItemAlignment, eAlign); }
void MUDesignerPlugin::arrangeDisplayOrder(int eOrder) { withCanvas(&MUCanvas::arrangeDisplayOrder, eOrder); }
void MUDesignerPlugin::insertRectangle() { withCanvas(&MUCanvas::addRectangle); }
void MUDesignerPlugin::insertRoundedRect() { withCanvas(&MUCanvas::addRoundedRect); }
void MUDesignerPlugin::insertEllipse() { withCanvas(&MUCanvas::addEllipse); }
void MUDesignerPlugin::insertText() { withCanvas(&MUCanvas::addText); }
void MUDesignerPlugin::insertHtmlWidget() { withCanvas(&MUCanvas::addHtmlWidget); }
void MUDesignerPlugin::insertImage() { withCanvas(&MUCanvas::addImage); }
void MUDesignerPlugin::insertAudio() { withCanvas(&MUCanvas::addAudio); }
void MUDesignerPlugin::insertVideo() { withCanvas(&MUCanvas::addVideo); }
void MUDesignerPlugin::insertSymbol() { withCanvas(&MUCanvas::addSymbol); }

// Calls the canvas directly because withCanvas has no overload for methods that take a bool, and
// member function pointers do not convert between bool and int parameters.
void MUDesignerPlugin::showRuler(bool bShow)
{
    if (MUCanvas *pCanvas = activeCanvas())
        pCanvas->showRuler(bShow);
}

void MUDesignerPlugin::enableCanvasSnap(bool bEnabled)
{
    if (MUCanvas *pCanvas = activeCanvas())
        pCanvas->setSnapEnabled(bEnabled);
}

// Receives a Qt::CheckState value, so a partially checked box (1) counts as off and only
// Qt::Checked (2) turns the layout on.
void MUDesignerPlugin::onFluidLayoutChanged(int nState)
{
    if (MUCanvas *pCanvas = activeCanvas())
        pCanvas->SetFuildLayout(nState == Qt::Checked);
}

// ---- lock and hide

void MUDesignerPlugin::lockAllElements()
{
    MUDocument *pDocument = activeDocument();
    MUScene *pScene = currentScene(pDocument);
    if (!pScene)
        return;
    const QList<MUElement *> lsChildren = pScene->getChildren();
    // One unlocked child is enough to choose locking. With one locked and two unlocked children,
    // bLock is true and the two get an action; the next run finds all three locked and unlocks
    // them. With no children bLock is false and the command stays empty.
    const bool bLock = std::any_of(lsChildren.begin(), lsChildren.end(), [](MUElement *p) { return !p->isLocked(); });
    auto *pCommand = new MUCommand(pDocument, bLock ? tr("Lock All Elements") : tr("Unlock All Elements"), nullptr, nullptr);
    for (MUElement *pElement : lsChildren) {
        // Children already in the target state are left out, so the command holds real changes
        // only and can be empty.
        if (pElement->isLocked() != bLock)
            pCommand->createActionsForLockCmd(pElement, bLock, true);
    }
    MUCommand::submitUnlessEmpty(pDocument, pCommand);
}

// Flips each selected element on its own instead of choosing one target state as lockAllElements
// does: with one locked and one unlocked element selected, the two swap states.
void MUDesignerPlugin::lockElements()
{
    MUDocument *pDocument = activeDocument();
    MUScene *pScene = currentScene(pDocument);
    if (!pScene)
        return;
    auto *pCommand = new MUCommand(pDocument, tr("Lock Element"), nullptr, nullptr);
    for (MUElement *pElement : pScene->getSelectedElements(false))
        pCommand->createActionsForLockCmd(pElement, !pElement->isLocked(), true);
    MUCommand::submitUnlessEmpty(pDocument, pCommand);
}

void MUDesignerPlugin::hideAllElements()
{
    MUDocument *pDocument = activeDocument();
    MUScene *pScene = currentScene(pDocument);
    if (!pScene)
        return;
    const QList<MUElement *> lsChildren = pScene->getChildren();
    // One visible child is enough to choose hiding. With two visible children and one hidden, the
    // two get a hide action; the next run finds none visible and shows all three.
    const bool bHide = std::any_of(lsChildren.begin(), lsChildren.end(), [](MUElement *p) { return p->isVisible(); });
    auto *pCommand = new MUCommand(pDocument, bHide ? tr("Hide All Elements") : tr("Show All Elements"), nullptr, nullptr);
    for (MUElement *pElement : lsChildren) {
        // The child's visibility equals bHide exactly when it has to change: visible while hiding,
        // or hidden while showing.
        if (pElement->isVisible() == bHide)
            pCommand->createActionsForVisibleCmd(pElement, !bHide, true);
    }
    MUCommand::submitUnlessEmpty(pDocument, pCommand);
}

void MUDesignerPlugin::hideElements()
{
    MUDocument *pDocument = activeDocument();
    MUScene *pScene = currentScene(pDocument);
    if (!pScene)
        return;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    // A mixed selection is shown here, whereas hideAllElements hides a mixed scene. With one
    // visible and one hidden element, only the hidden one gets an action; the next run finds both
    // visible and hides both.
    const bool bShow =
        std::any_of(lsSelected.begin(), lsSelected.end(), [](MUElement *p) { return !p->isVisible(); });
    auto *pCommand = new MUCommand(pDocument, bShow ? tr("Show Element") : tr("Hide Element"), nullptr, nullptr);
    for (MUElement *pElement : lsSelected) {
        if (pElement->isVisible() != bShow)
            pCommand->createActionsForVisibleCmd(pElement, bShow, true);
    }
    MUCommand::submitUnlessEmpty(pDocument, pCommand);
}

// ---- view

void MUDesignerPlugin::onStageViewChanged()
{
    MUCanvas *pCanvas = activeCanvas();
    if (!pCanvas)
        return;
    // The front view is the fallback for a sender that matches none of the three actions, and for
    // a direct call, where sender() is null.
    MU::StageView eView = MU::StageFront;
    // sender() is valid only while a signal is being delivered to this object, so one slot can
    // tell the view actions apart only when their signals are connected to it directly.
    QObject *pSender = sender();
    if (pSender && pSender == designerAction(QLatin1String(VEX_STAGE_TOP_VIEW)))
        eView = MU::StageTop;
    else if (pSender && pSender == designerAction(QLatin1String(VEX_STAGE_SIDE_VIEW)))
        eView = MU::StageSide;
    else if (pSender && pSender == designerAction(QLatin1String(VEX_STAGE_RESET_VIEW)))
        eView = MU::StageReset;
    pCanvas->changeStageView(eView);
}

void MUDesignerPlugin::zoomIn()
{
    MUCanvas *pCanvas = activeCanvas();
    if (!pCanvas)
        return;
    // Fit mode is switched off before the factor is set, so the canvas is no longer in that mode
    // when the chosen zoom arrives. zoomOut and zoomChanged keep the same order.
    if (pCanvas->getFitToViewport())
        pCanvas->setFitToViewport(false, true, true);
    // Steps by 0.1 and clamps to 0.1 through 4.0: from 3.95 the sum 4.05 becomes 4.0.
    pCanvas->setZoomFactor(std::max(std::min(4.0, pCanvas->getZoomFactor() + 0.1), 0.1), true, true);
}

void MUDesignerPlugin::zoomOut()
{
    MUCanvas *pCanvas = activeCanvas();
    if (!pCanvas)
        return;
    if (pCanvas->getFitToViewport())
        pCanvas->setFitToViewport(false, true, true);
    // The lower bound matters here: from 0.15 the difference 0.05 becomes 0.1, so repeated steps
    // never reach zero or a negative factor.
    pCanvas->setZoomFactor(std::max(std::min(4.0, pCanvas->getZoomFactor() - 0.1), 0.1), true, true);
}

// Reads the wanted state from the action itself. Qt flips a checkable action before it emits
// triggered, so isChecked() already gives the new state when this runs from that signal.
void MUDesignerPlugin::zoomFit()
{
    MUCanvas *pCanvas = activeCanvas();
    ContextAction *pFit = ActionManager::getAction(QLatin1String(MU_VIEW_CANVAS_ZOOM_FIT));
    if (pCanvas && pFit)
        pCanvas->setFitToViewport(pFit->getAction()->isChecked(), true, true);
}

void MUDesignerPlugin::zoomChanged(int nPercentage)
{
    MUCanvas *pCanvas = activeCanvas();
    if (!pCanvas)
        return;
    if (pCanvas->getFitToViewport())
        pCanvas->setFitToViewport(false, true, true);
    // Turns a percentage into a factor, so 150 becomes 1.5.
    pCanvas->setZoomFactor(nPercentage * 0.01, true, true);
}

void MUDesignerPlugin::showShapeMenu()
{
    if (!m_pShapePopup)
        return;
    QWidget *pAnchor = m_pShapeButton.data();
    if (pAnchor) {
        // The popup gets its final size before it is placed, so a position that depends on its
        // size does not work from an outdated one.
        m_pShapePopup->adjustSize();
        // The button's top left corner is passed in screen coordinates, together with its size.
        // Without a button this step is skipped and the popup shows wherever it already is.
        IUtils::popupPosition(m_pShapePopup, pAnchor->mapToGlobal(QPoint(0, 0)), pAnchor->size());
    }
    m_pShapePopup->show();
}

void MUDesignerPlugin::onAlignToLayoutChanged(int nState)
{
    MUDesignerEditor *pEditor = activeEditor();
    // Canvas and document are both taken from the one editor fetched above, so they belong
    // together.
    MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr;
    auto *pDocument = pEditor ? qobject_cast<MUDocument *>(pEditor->getDocument()) : nullptr;
    if (!pCanvas || !pDocument)
        return;
    pCanvas->SetAlignToContainer(nState == Qt::Checked);
    // Reads the setting back from the canvas rather than from nState, so the box follows what the
    // canvas actually holds. The alignment rows below use the same source.
    if (m_pFlexibleLayoutBox)
        m_pFlexibleLayoutBox->setEnabled(pCanvas->IsAlignToContainer());
    // Gathered after the canvas has switched, so that the alignment actions are refreshed at once
    // for the new mode and the present selection, without waiting for a selection change.
    const MUSelectionFacts facts = MUSelectionFacts::of(pDocument, pCanvas->isEditingText());
    muApplyActionStateRows(muAlignmentStateRows(facts, pCanvas->IsAlignToContainer()));
}
