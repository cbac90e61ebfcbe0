#pragma once

#include <QString>
#include <QVector>

class MUDocument;
class MUScene;
class MUSymbol;

// The canvas view state that the editor's action rules read.
struct MUCanvasFlags {
    bool bEditingText = false;
    bool bAlignToContainer = true;
    bool bRulerVisible = true;
    bool bSnapEnabled = true;
    double dZoomFactor = 1.0;
    bool bFitToViewport = false;
};

// What the document and the selection on the canvas allow, read once per
// rule run. Every fact is false (or zero) when something it needs is missing.
struct MUSelectionFacts {
    MUSymbol *pSymbol = nullptr; // the symbol being edited
    bool bSymbolIsRoot = true;
    bool bRootHasScenes = false;
    bool bSymbolHasScenes = false;
    MUScene *pScene = nullptr;
    int nSelectedScenes = 0;
    int nSelected = 0;
    bool bEditingText = false;
    bool bSameParent = true;
    bool bImageOrVideo = false;
    bool bGroupSelected = false;
    bool bInsideGroup = false;
    bool bAddToGroupPossible = false;
    bool bResponsive = false;
    bool bPreloader = false;

    bool alignmentRule(bool bAlignToContainer) const;
    bool distributionRule(bool bAlignToContainer) const;
    bool selectionUsable() const;

    static MUSelectionFacts of(MUDocument *pDocument, bool bEditingText);
};

// One state of one action or menu container, as the rules decide it.
struct MUActionStateRow {
    enum Property { Enabled, Visible, Checked, Text };
    const char *pszId;
    bool bMenu;
    Property eProperty;
    bool bValue;
    QString strText;    // Text rows only
    QString strToolTip; // Text rows only
};

// Every row of the editor's action rules, in the order they are applied.
QVector<MUActionStateRow> muActionStateRows(const MUSelectionFacts &facts, const MUCanvasFlags &flags);
// The alignment menu and the alignment and distribution actions alone.
QVector<MUActionStateRow> muAlignmentStateRows(const MUSelectionFacts &facts, bool bAlignToContainer);
// Writes the rows to the host's registered actions and menus; ids the host
// does not know are skipped.
void muApplyActionStateRows(const QVector<MUActionStateRow> &lsRows);
