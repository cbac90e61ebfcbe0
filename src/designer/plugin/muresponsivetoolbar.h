#pragma once

#include <QPointer>
#include <QProxyStyle>
#include <QToolBar>

class MUAddBreakpointEditor;
class MUBreakpointManager;
class MUCanvas;
class MUCommand;
class MUDocument;
class MUEditBreakpointEditor;
class MUEditor;
class MUSymbol;
class QMenu;
class QSpinBox;
class QToolButton;

// Gives the toolbar's extension button a width that fits the editor window.
class MUResponsiveToolbarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Built on its own copy of the application's style, never owning it.
    MUResponsiveToolbarStyle() = default;
    int pixelMetric(PixelMetric eMetric, const QStyleOption *pOption = nullptr,
                    const QWidget *pWidget = nullptr) const override;
};

// The bar above the canvas for the responsive layouts of the symbol being
// edited (mode, breakpoints, the current layout's ranges), the stage size
// and the canvas's transform tools. Breakpoint additions, removals and
// range edits are undoable commands; the mode, layout and stage size
// switches run once outside the history.
class MUResponsiveToolbar : public QToolBar
{
    Q_OBJECT
public:
    MUResponsiveToolbar(QWidget *pParent, MUEditor *pEditor);
    ~MUResponsiveToolbar() override;

    void setDocument(MUDocument *pDocument);
    MUDocument *getDocument() const;

    QAction *getResponsiveAction() const { return m_pResponsiveAction; }
    QAction *getAddAction() const { return m_pAddAction; }
    QAction *getHorizontalEntry() const { return m_pHorizontalEntry; }
    QAction *getVerticalEntry() const { return m_pVerticalEntry; }
    QMenu *getHorizontalPresetMenu() const { return m_pHorizontalPresetMenu; }
    QMenu *getVerticalPresetMenu() const { return m_pVerticalPresetMenu; }
    QAction *getHorizontalSelectorAction() const { return m_pHorizontalSelectorAction; }
    QAction *getVerticalSelectorAction() const { return m_pVerticalSelectorAction; }
    MUEditBreakpointEditor *getHorizontalSelector() const { return m_pHorizontalSelector; }
    MUEditBreakpointEditor *getVerticalSelector() const { return m_pVerticalSelector; }
    MUAddBreakpointEditor *getAddPopup() const { return m_pAddPopup; }
    QAction *getContainerHandleAction() const { return m_pContainerHandleAction; }
    // Select, translate, rotate, scale, rotate view.
    QList<QAction *> getToolActions() const;

private slots:
    void onToggleResponsiveMode();
    void onShowAddMenu();
    void onShowAddHorizontalPopup();
    void onAddPreset(QAction *pAction);
    void onShowHorizontalMenu();
    void onHorizontalMenuSelected(int nIndex);
    void onShowVerticalMenu();
    void onVerticalMenuSelected(int nIndex);
    void removeBreakpoint(int nBreakpointType);
    void onAddHorizontal(int nValue);
    void onShowAddVerticalPopup();
    void onAddVertical(int nValue);
    void onShowContainerHandler();
    void onDisableTools();
    void onEnableTranslateTool();
    void onEnableRotateTool();
    void onEnableScaleTool();
    void onToggleRotateViewTool();
    void toggleTransformTools(int nTools);
    void updateTransformTools();
    void onUpdateBreakpoint();
    void updateUI();
    void updateRangeUI();
    void onContainerWChanged(int nValue);
    void onContainerHChanged(int nValue);
    void onEditorActivated();

private:
    void onUpdate(QObject *pInfo);
    // Submits the command as a new undo step, or, when it comes from the
    // box whose edit made the last step, runs it once into that step.
    void processCommand(MUCommand *pCommand, QWidget *pSource);
    MUCanvas *getCanvas() const;
    // The current symbol's breakpoints; null without a document or symbol.
    MUBreakpointManager *breakpointManager() const;
    void addBreakpoint(int nDirection, int nValue);
    // A breakpoint the author typed: refused, with a message, outside
    // (0, 10000].
    void addTypedBreakpoint(int nDirection, int nValue);
    void resizeContainer(MUSymbol *pSymbol, int nWidth, int nHeight);
    void switchLayout(int nDirection, int nIndex);
    // After an undo or redo of a range edit: the layout that fits the stage.
    void fitLayoutToStage();
    QAction *addGap();
    QAction *toolAction(const QString &strText, const char *pszIcon, void (MUResponsiveToolbar::*pfnSlot)());

    QToolButton *m_pResponsiveButton = nullptr;
    QAction *m_pResponsiveAction = nullptr;
    QToolButton *m_pAddButton = nullptr;
    QAction *m_pAddAction = nullptr;
    QAction *m_pHorizontalEntry = nullptr;
    QAction *m_pVerticalEntry = nullptr;
    QMenu *m_pHorizontalPresetMenu = nullptr;
    QMenu *m_pVerticalPresetMenu = nullptr;
    QAction *m_pHorizontalSelectorAction = nullptr;
    MUEditBreakpointEditor *m_pHorizontalSelector = nullptr;
    QAction *m_pSelectorGapAction = nullptr;
    QAction *m_pVerticalSelectorAction = nullptr;
    MUEditBreakpointEditor *m_pVerticalSelector = nullptr;
    QAction *m_pContainerHandleAction = nullptr;
    MUAddBreakpointEditor *m_pAddPopup = nullptr;
    QSpinBox *m_pHeightBox = nullptr;
    QSpinBox *m_pWidthBox = nullptr;
    QAction *m_pSelectAction = nullptr;
    QAction *m_pTranslateAction = nullptr;
    QAction *m_pRotateAction = nullptr;
    QAction *m_pScaleAction = nullptr;
    QAction *m_pRotateViewAction = nullptr;
    QPointer<MUDocument> m_pDocument;
    QPointer<MUEditor> m_pEditor;
    // Only compared, never used: the undo stack owns the command.
    QWidget *m_pLastEditedBox = nullptr;
    MUCommand *m_pLastBreakpointCommand = nullptr;
    bool m_bSubmitting = false;
    bool m_bFitQueued = false;
    QList<QMetaObject::Connection> m_lsConnections;
};
