/*
 * Works out which editor actions and menus are enabled, visible, checked or retitled, and then
 * applies the result. A snapshot of the document and its selection is taken first, and the rules
 * turn that snapshot and the canvas flags into a flat list of rows. A last step writes the rows to
 * the registered actions and menus. The model is read only while the snapshot is taken and the
 * actions are touched only in the last step, so the rules in between work on plain values. A
 * change in the selection therefore needs a new snapshot before the rules run again.
 */
#include "plugin/muactionstates.h"

#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/coreconstants.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muisgroup.h"
#include "ui/mudesignerconstants.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

using namespace Designer::Constants;

// Two siblings can be aligned to each other, while a single element needs the container as its
// reference. With one element selected the result is simply bAlignToContainer.
bool MUSelectionFacts::alignmentRule(bool bAlignToContainer) const
{
    return !bEditingText && bSameParent && (nSelected >= 2 || (nSelected == 1 && bAlignToContainer));
}

// Distribution needs one more element than alignment: three siblings, or two when the container
// supplies the outer bounds.
bool MUSelectionFacts::distributionRule(bool bAlignToContainer) const
{
    return !bEditingText && bSameParent && (nSelected >= 3 || (nSelected == 2 && bAlignToContainer));
}

// The count test matters because bSameParent starts as true and stays so for an empty selection.
bool MUSelectionFacts::selectionUsable() const
{
    return !bEditingText && bSameParent && nSelected >= 1;
}

// Reads from the outside in: document, symbol, scene, selection. Each early return leaves the
// facts further in at their defaults, so the rules need no null checks of their own beyond pSymbol
// and pScene.
MUSelectionFacts MUSelectionFacts::of(MUDocument *pDocument, bool bEditingText)
{
    MUSelectionFacts facts;
    facts.bEditingText = bEditingText;
    if (!pDocument)
        return facts;
    // These two facts depend on the document alone, so they are read before the first return that
    // a lacking symbol can cause.
    facts.bPreloader = pDocument->isPreloader();
    if (MUSceneManager *pRootScenes = pDocument->getSceneManager())
        facts.bRootHasScenes = !pRootScenes->getScenes().isEmpty();
    facts.pSymbol = pDocument->getCurrentSymbol();
    if (!facts.pSymbol)
        return facts;
    // The document is itself a symbol, so equal pointers mean that the root is being edited and
    // not a nested symbol.
    facts.bSymbolIsRoot = facts.pSymbol == static_cast<MUSymbol *>(pDocument);
    facts.bResponsive = facts.pSymbol->hasResponsiveLayout();
    MUSceneManager *pScenes = facts.pSymbol->getSceneManager();
    if (!pScenes)
        return facts;
    facts.bSymbolHasScenes = !pScenes->getScenes().isEmpty();
    facts.nSelectedScenes = pScenes->getSelectedScenes().size();
    facts.pScene = pScenes->getCurrentScene();
    if (!facts.pScene)
        return facts;

    const QList<MUElement *> lsSelected = facts.pScene->getSelectedElements(false);
    facts.nSelected = lsSelected.size();
    if (lsSelected.isEmpty())
        return facts;
    // Comparing each element with the first one's parent is enough: if all match it, they match
    // each other.
    MUElement *pFirstParent = lsSelected.first()->getParent();
    for (MUElement *pElement : lsSelected) {
        if (pElement->getParent() != pFirstParent)
            facts.bSameParent = false;
        if (pElement->getType() == MU::ElementImage || pElement->getType() == MU::ElementVideo)
            facts.bImageOrVideo = true;
    }
    // While text is edited the three group facts stay false. The group rows rely on this, as they
    // don't test bEditingText themselves.
    if (bEditingText)
        return facts;
    for (MUElement *pElement : lsSelected) {
        if (isGroup(pElement))
            facts.bGroupSelected = true;
        if (isGroup(pElement->getParent()))
            facts.bInsideGroup = true;
    }
    // Looks for a selected group with another selected element beside it under the same parent. A
    // group and a rectangle that are siblings qualify; a group alone, or the two under different
    // parents, do not. The other element may be a group too.
    for (MUElement *pGroup : lsSelected) {
        if (!isGroup(pGroup))
            continue;
        for (MUElement *pOther : lsSelected) {
            if (pOther != pGroup && pOther->getParent() == pGroup->getParent()) {
                facts.bAddToGroupPossible = true;
                break;
            }
        }
        if (facts.bAddToGroupPossible)
            break;
    }
    return facts;
}

// The menu row follows the alignment rule alone. That covers the distribution entries as well,
// because three elements, or two with the container, also satisfy the alignment rule.
QVector<MUActionStateRow> muAlignmentStateRows(const MUSelectionFacts &facts, bool bAlignToContainer)
{
    using R = MUActionStateRow;
    const bool bAlign = facts.alignmentRule(bAlignToContainer);
    const bool bDistribute = facts.distributionRule(bAlignToContainer);
    QVector<R> lsRows;
    lsRows << R{MU_MENU_ALIGNMENT, true, R::Enabled, bAlign, {}, {}};
    for (const char *pszId : {MU_ALIGN_TOP, MU_ALIGN_BOTTOM, MU_ALIGN_LEFT, MU_ALIGN_RIGHT, MU_ALIGN_HCENTER,
                              MU_ALIGN_VCENTER})
        lsRows << R{pszId, false, R::Enabled, bAlign, {}, {}};
    for (const char *pszId : {MU_ALIGN_DIST_LEFT_EDGE, MU_ALIGN_DIST_HORZ_CENTER, MU_ALIGN_DIST_RIGHT_EDGE,
                              MU_ALIGN_DIST_TOP_EDGE, MU_ALIGN_DIST_VERT_CENTER, MU_ALIGN_DIST_BOTTOM_EDGE,
                              MU_ALIGN_DIST_HORZ_SPACE, MU_ALIGN_DIST_VERT_SPACE})
        lsRows << R{pszId, false, R::Enabled, bDistribute, {}, {}};
    return lsRows;
}

// Each run yields rows for the same ids, with false written out as well as true, so a state set by
// an earlier run is always overwritten. One id may have several rows, each for a different
// property.
QVector<MUActionStateRow> muActionStateRows(const MUSelectionFacts &facts, const MUCanvasFlags &flags)
{
    using R = MUActionStateRow;
    const bool bScene = facts.pScene != nullptr;
    const bool bEditing = facts.bEditingText;
    const int n = facts.nSelected;
    QVector<R> lsRows;
    // Leaves both texts empty; Text rows are appended directly because they need them.
    auto add = [&lsRows](const char *pszId, bool bMenu, R::Property eProperty, bool bValue) {
        lsRows << R{pszId, bMenu, eProperty, bValue, {}, {}};
    };

    add(Core::Constants::MU_PREVIEW_CURRENT_IN_BROWSER, false, R::Enabled, bScene);
    add(Core::Constants::MU_EXPORT_HTML, false, R::Enabled, facts.bRootHasScenes);
    add(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER, false, R::Enabled, facts.bSymbolHasScenes);
    // Both branches write the title, so going back from a symbol to the root restores the project
    // wording. The true in these rows is not read when a Text row is applied.
    if (facts.pSymbol && !facts.bSymbolIsRoot)
        lsRows << R{Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER, false, R::Text, true,
                    QCoreApplication::translate("MUEditor", "Preview Symbol in Browser"),
                    QCoreApplication::translate("MUEditor", "Preview current symbol in default browser")};
    else
        lsRows << R{Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER, false, R::Text, true,
                    QCoreApplication::translate("MUEditor", "Preview Project in Browser"),
                    QCoreApplication::translate("MUEditor", "Preview project in default browser")};
    add(MU_INSERT_BLANK_SCENE, false, R::Enabled, facts.pSymbol != nullptr);
    add(MU_DUPLICATE_SCENE, false, R::Enabled, bScene && facts.nSelectedScenes == 1);
    for (const char *pszId : {MU_INSERT_RECTANGLE, MU_INSERT_ROUNDED_RECT, MU_INSERT_ELLIPSE, MU_INSERT_TEXT,
                              MU_INSERT_HTML_WIDGET, MU_INSERT_IMAGE, MU_INSERT_AUDIO, MU_INSERT_VIDEO,
                              MU_INSERT_SHAPE, MU_INSERT_SHAPE_ON_TOOLBAR, MU_INSERT_SYMBOL})
        add(pszId, false, R::Enabled, bScene);
    add(MU_EDIT_RESTORE_ORIGINAL_SIZE, false, R::Visible, facts.bImageOrVideo);
    add(MU_EDIT_REMOVE_ALL_OVERRIDES, false, R::Visible, facts.bResponsive);

    // Unlike grouping, sizing and ordering do not ask for a common parent.
    const bool bSize = !bEditing && n >= 2;
    add(MU_MENU_SIZE, true, R::Enabled, bSize);
    for (const char *pszId : {MU_ALIGN_SAME_WIDTH, MU_ALIGN_SAME_HEIGHT, MU_ALIGN_SAME_SIZE})
        add(pszId, false, R::Enabled, bSize);
    lsRows << muAlignmentStateRows(facts, flags.bAlignToContainer);

    const bool bOrder = !bEditing && n >= 1;
    add(MU_MENU_DISPLAY_ORDER, true, R::Enabled, bOrder);
    for (const char *pszId : {MU_ALIGN_ORDER_BACK, MU_ALIGN_ORDER_BACKWARD, MU_ALIGN_ORDER_FORWARD, MU_ALIGN_ORDER_FRONT})
        add(pszId, false, R::Enabled, bOrder);

    const bool bUsable = facts.selectionUsable();
    // Adding to a group requires a selected group, so bGroupSelected already covers that entry and
    // the menu is enabled whenever one of its entries is.
    add(MU_MENU_GROUP_ELEMENTS, true, R::Enabled, facts.bInsideGroup || bUsable || facts.bGroupSelected);
    add(MU_EDIT_GROUP_ELEMENTS_GROUP, false, R::Enabled, bUsable);
    add(MU_EDIT_GROUP_ELEMENTS_UNGROUP, false, R::Enabled, facts.bGroupSelected);
    add(MU_EDIT_GROUP_ELEMENTS_ADD_TO_GROUP, false, R::Enabled, facts.bAddToGroupPossible);
    add(MU_EDIT_GROUP_ELEMENTS_REMOVE_FROM_GROUP, false, R::Enabled, facts.bInsideGroup);
    add(MU_EDIT_GROUP_ELEMENTS_LAYOUT_GROUP, false, R::Enabled, facts.bGroupSelected);
    add(MU_EDIT_CONVERT_TO_SYMBOL, false, R::Enabled, bUsable);

    add(MU_VIEW_RULER, false, R::Enabled, bScene);
    add(MU_VIEW_RULER, false, R::Checked, flags.bRulerVisible);
    add(MU_VIEW_CANVAS_SNAP, false, R::Enabled, bScene);
    add(MU_VIEW_CANVAS_SNAP, false, R::Checked, flags.bSnapEnabled);
    // Exact comparisons: the zoom steps land on the limits by clamping.
    add(MU_VIEW_CANVAS_ZOOM_IN, false, R::Enabled, flags.dZoomFactor != 4.0);
    add(MU_VIEW_CANVAS_ZOOM_OUT, false, R::Enabled, flags.dZoomFactor != 0.1);
    add(MU_VIEW_CANVAS_ZOOM_FIT, false, R::Checked, flags.bFitToViewport);
    const struct {
        const char *pszId;
        double dFactor;
    } kPresets[] = {{MU_VIEW_CANVAS_ZOOM_50, 0.5},  {MU_VIEW_CANVAS_ZOOM_75, 0.75}, {MU_VIEW_CANVAS_ZOOM_100, 1.0},
                    {MU_VIEW_CANVAS_ZOOM_200, 2.0}, {MU_VIEW_CANVAS_ZOOM_300, 3.0}, {MU_VIEW_CANVAS_ZOOM_400, 4.0}};
    // The preset factors are exact in binary, so equality is reliable. At most one preset is
    // checked, and at a factor of 1.25 none is.
    for (const auto &preset : kPresets)
        add(preset.pszId, false, R::Checked, flags.dZoomFactor == preset.dFactor);
    add(MU_MENU_ZOOM, true, R::Enabled, bScene);
    add(Core::Constants::MU_SAVE_AS_PROJECT, false, R::Enabled, !facts.bPreloader);
    return lsRows;
}

void muApplyActionStateRows(const QVector<MUActionStateRow> &lsRows)
{
    for (const MUActionStateRow &row : lsRows) {
        const QString strId = QLatin1String(row.pszId);
        // Menu containers are looked up apart from actions, and their rows can only enable or
        // disable: eProperty is not read here.
        if (row.bMenu) {
            ActionContainer *pContainer = ActionManager::getActionContainer(strId);
            if (pContainer && pContainer->menu())
                pContainer->menu()->setEnabled(row.bValue);
            continue;
        }
        ContextAction *pCommand = ActionManager::getAction(strId);
        if (!pCommand)
            continue;
        QAction *pAction = pCommand->getAction();
        switch (row.eProperty) {
        case MUActionStateRow::Enabled:
            pAction->setEnabled(row.bValue);
            break;
        case MUActionStateRow::Visible:
            pAction->setVisible(row.bValue);
            break;
        case MUActionStateRow::Checked:
            // In Qt setChecked emits toggled but not triggered, so slots connected to triggered do
            // not run when rows are applied.
            pAction->setChecked(row.bValue);
            break;
        case MUActionStateRow::Text:
            pAction->setText(row.strText);
            pAction->setToolTip(row.strToolTip);
            break;
        }
    }
}
