/*
 * Builds the toolbar for a symbol's responsive mode, breakpoints, container size and canvas tools,
 * and keeps it in step with the document. Breakpoint edits become commands on the undo history,
 * while mode, layout and container size changes run outside it. Change messages from the editor
 * return through onUpdate, which refreshes the widgets with the spin boxes silenced so that a
 * refresh does not turn into an edit. Successive edits in one range box are joined into a single
 * step, tracked by the last edited box and its command. The canvas tools act directly on the
 * active editor's canvas without a command.
 */
#include "plugin/muresponsivetoolbar.h"

#include "canvas/mucanvas.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/elements/muelement.h"
#include "plugin/mubreakpointeditors.h"
#include "ui/mudesignerconstants.h"
#include "ui/mueditor.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QUndoStack>

namespace {

QIcon toolbarIcon(const char *pszName)
{
    return IUi::getInstance()->getIcon(QLatin1String(pszName), IUi::ImageSize16, QStringLiteral(":/designer/images/"));
}

QSpinBox *containerBox(QWidget *pParent, const char *pszName)
{
    auto *pBox = new QSpinBox(pParent);
    pBox->setObjectName(QLatin1String(pszName));
    // valueChanged then waits until typing is finished. Otherwise typing 1200 would already resize
    // the container to 120 on the way.
    pBox->setKeyboardTracking(false);
    pBox->setSuffix(QStringLiteral("px"));
    // setValue clamps to this range, so a symbol 15 wide is shown as 20. updateUI blocks the
    // signals meanwhile, so the clamped number is not written back to the symbol.
    pBox->setRange(20, 10000);
    return pBox;
}

} // namespace

int MUResponsiveToolbarStyle::pixelMetric(PixelMetric eMetric, const QStyleOption *pOption,
                                          const QWidget *pWidget) const
{
    // Fixes the extent of the button that appears when the bar is too narrow for its items. Other
    // metrics come from the base style.
    if (eMetric == QStyle::PM_ToolBarExtensionExtent)
        return 20;
    return QProxyStyle::pixelMetric(eMetric, pOption, pWidget);
}

MUResponsiveToolbar::MUResponsiveToolbar(QWidget *pParent, MUEditor *pEditor) : QToolBar(pParent), m_pEditor(pEditor)
{
    setObjectName(QStringLiteral("responsive_toolbar"));
    setFloatable(false);
    setMovable(false);
    // A style without a base builds its own copy of the application's.
    auto *pStyle = new MUResponsiveToolbarStyle();
    // setStyle does not take ownership, so the toolbar has to be the parent for the style to be
    // freed with it.
    pStyle->setParent(this);
    setStyle(pStyle);

    m_pResponsiveAction = new QAction(toolbarIcon("responsive"), tr("Responsive"), this);
    m_pResponsiveAction->setCheckable(true);
    m_pResponsiveAction->setToolTip(tr("Responsive"));
    addAction(m_pResponsiveAction);
    // The button exists only once addAction has created it, so this lookup must come after that
    // call.
    m_pResponsiveButton = qobject_cast<QToolButton *>(widgetForAction(m_pResponsiveAction));
    // triggered comes from the user and not from setChecked, so updateUI can set the check mark
    // without switching the mode.
    connect(m_pResponsiveAction, &QAction::triggered, this, &MUResponsiveToolbar::onToggleResponsiveMode);
    addSeparator();

    m_pAddAction = new QAction(toolbarIcon("responsive_add"), tr("Add Breakpoint"), this);
    m_pAddAction->setToolTip(tr("Add Breakpoint"));
    auto *pAddMenu = new QMenu(this);
    m_pHorizontalEntry = pAddMenu->addAction(tr("Horizontal"));
    m_pVerticalEntry = pAddMenu->addAction(tr("Vertical"));
    pAddMenu->addSeparator();
    m_pHorizontalPresetMenu = pAddMenu->addMenu(tr("Horizontal Preset"));
    m_pVerticalPresetMenu = pAddMenu->addMenu(tr("Vertical Preset"));
    addAction(m_pAddAction);
    m_pAddButton = qobject_cast<QToolButton *>(widgetForAction(m_pAddAction));
    if (m_pAddButton) {
        // The arrow part opens the menu by itself. A click on the main part triggers the action,
        // and onShowAddMenu opens the same menu from there.
        m_pAddButton->setPopupMode(QToolButton::MenuButtonPopup);
        m_pAddButton->setMenu(pAddMenu);
    }
    connect(m_pAddAction, &QAction::triggered, this, &MUResponsiveToolbar::onShowAddMenu);
    connect(m_pHorizontalEntry, &QAction::triggered, this, &MUResponsiveToolbar::onShowAddHorizontalPopup);
    connect(m_pVerticalEntry, &QAction::triggered, this, &MUResponsiveToolbar::onShowAddVerticalPopup);
    // Both preset menus share one slot, which tells the direction from the sending menu.
    connect(m_pHorizontalPresetMenu, &QMenu::triggered, this, &MUResponsiveToolbar::onAddPreset);
    connect(m_pVerticalPresetMenu, &QMenu::triggered, this, &MUResponsiveToolbar::onAddPreset);
    addGap();

    const QIcon menuArrow = style()->standardIcon(QStyle::SP_ArrowDown);
    // Direction 0 is horizontal and 1 is vertical, here and in the int direction arguments further
    // down.
    m_pHorizontalSelector = new MUEditBreakpointEditor(0, this, menuArrow);
    m_pHorizontalSelector->setObjectName(QStringLiteral("horizontal_selector"));
    // A widget inside a toolbar is shown and hidden through the action that addWidget returns, so
    // that action is kept.
    m_pHorizontalSelectorAction = addWidget(m_pHorizontalSelector);
    m_pSelectorGapAction = addGap();
    m_pVerticalSelector = new MUEditBreakpointEditor(1, this, menuArrow);
    m_pVerticalSelector->setObjectName(QStringLiteral("vertical_selector"));
    m_pVerticalSelectorAction = addWidget(m_pVerticalSelector);
    // Start and end changes of both selectors go to one slot, which finds out what changed by
    // comparing the boxes with the stored ranges.
    connect(m_pHorizontalSelector, &MUEditBreakpointEditor::firstChanged, this, &MUResponsiveToolbar::onUpdateBreakpoint);
    connect(m_pHorizontalSelector, &MUEditBreakpointEditor::secondChanged, this, &MUResponsiveToolbar::onUpdateBreakpoint);
    connect(m_pHorizontalSelector, &MUEditBreakpointEditor::menuShowed, this, &MUResponsiveToolbar::onShowHorizontalMenu);
    connect(m_pHorizontalSelector, &MUEditBreakpointEditor::menuItemSelected, this,
            &MUResponsiveToolbar::onHorizontalMenuSelected);
    connect(m_pVerticalSelector, &MUEditBreakpointEditor::firstChanged, this, &MUResponsiveToolbar::onUpdateBreakpoint);
    connect(m_pVerticalSelector, &MUEditBreakpointEditor::secondChanged, this, &MUResponsiveToolbar::onUpdateBreakpoint);
    connect(m_pVerticalSelector, &MUEditBreakpointEditor::menuShowed, this, &MUResponsiveToolbar::onShowVerticalMenu);
    connect(m_pVerticalSelector, &MUEditBreakpointEditor::menuItemSelected, this,
            &MUResponsiveToolbar::onVerticalMenuSelected);
    addSeparator();

    auto *pLabelW = new QLabel(tr("Container W"), this);
    pLabelW->setObjectName(QStringLiteral("pLabelW"));
    addWidget(pLabelW);
    addGap();
    m_pWidthBox = containerBox(this, "m_pContainerWSpinbox");
    addWidget(m_pWidthBox);
    addGap();
    auto *pLabelH = new QLabel(tr("Container H"), this);
    pLabelH->setObjectName(QStringLiteral("pLabelH"));
    addWidget(pLabelH);
    addGap();
    m_pHeightBox = containerBox(this, "m_pContainerHSpinbox");
    addWidget(m_pHeightBox);
    addGap();
    connect(m_pWidthBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &MUResponsiveToolbar::onContainerWChanged);
    connect(m_pHeightBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &MUResponsiveToolbar::onContainerHChanged);

    m_pContainerHandleAction = new QAction(toolbarIcon("responsive_resize_tool"), tr("Adjust Container Size"), this);
    m_pContainerHandleAction->setCheckable(true);
    m_pContainerHandleAction->setToolTip(tr("Adjust Container Size"));
    addAction(m_pContainerHandleAction);
    connect(m_pContainerHandleAction, &QAction::triggered, this, &MUResponsiveToolbar::onShowContainerHandler);
    addSeparator();

    m_pSelectAction = toolAction(tr("Select Tool"), "select_tool", &MUResponsiveToolbar::onDisableTools);
    // Matches a canvas with no tool flags set, the state updateTransformTools shows as Select.
    m_pSelectAction->setChecked(true);
    m_pTranslateAction = toolAction(tr("Translate Tool"), "translate_tool", &MUResponsiveToolbar::onEnableTranslateTool);
    m_pRotateAction = toolAction(tr("Rotate Tool"), "rotate_tool", &MUResponsiveToolbar::onEnableRotateTool);
    m_pScaleAction = toolAction(tr("Scale Tool"), "scale_tool", &MUResponsiveToolbar::onEnableScaleTool);
    m_pRotateViewAction = toolAction(tr("Rotate View Tool"), "rotate_view_tool", &MUResponsiveToolbar::onToggleRotateViewTool);
    // Without a registered stage view container the action simply has no menu.
    if (ActionContainer *pStageView = ActionManager::getActionContainer(QLatin1String(Designer::Constants::VEX_STAGE_VIEW)))
        m_pRotateViewAction->setMenu(pStageView->menu());

    m_pAddPopup = new MUAddBreakpointEditor(this);
    m_pAddPopup->setObjectName(QStringLiteral("add_breakpoint_popup"));
    if (pEditor) {
        m_lsConnections << connect(pEditor, &IEditor::documentDataChanged, this, &MUResponsiveToolbar::onUpdate)
                        << connect(pEditor, &IEditor::aboutToActivate, this, &MUResponsiveToolbar::onEditorActivated);
    }
    m_lsConnections << connect(m_pAddPopup, &MUAddBreakpointEditor::addHorizontalOK, this,
                               &MUResponsiveToolbar::onAddHorizontal)
                    << connect(m_pAddPopup, &MUAddBreakpointEditor::addVerticalOK, this,
                               &MUResponsiveToolbar::onAddVertical);
    // Has to come last, as it touches the selectors, boxes and actions created above. With no
    // document set yet it hides the breakpoint items.
    updateUI();
}

MUResponsiveToolbar::~MUResponsiveToolbar()
{
    // Cut while the toolbar is still whole. The base class would drop the connections only after
    // the members of this class are gone.
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
}

// Returns the action so that a gap can be hidden with its neighbour, as is done for the one
// between the two selectors.
QAction *MUResponsiveToolbar::addGap()
{
    auto *pGap = new QLabel(this);
    pGap->setMinimumWidth(10);
    return addWidget(pGap);
}

// The tool actions are checkable but not in an exclusive group, because their check marks mirror
// separate flags of the canvas and several may be on together.
QAction *MUResponsiveToolbar::toolAction(const QString &strText, const char *pszIcon,
                                         void (MUResponsiveToolbar::*pfnSlot)())
{
    auto *pAction = new QAction(toolbarIcon(pszIcon), strText, this);
    pAction->setCheckable(true);
    addAction(pAction);
    connect(pAction, &QAction::triggered, this, pfnSlot);
    return pAction;
}

QList<QAction *> MUResponsiveToolbar::getToolActions() const
{
    return {m_pSelectAction, m_pTranslateAction, m_pRotateAction, m_pScaleAction, m_pRotateViewAction};
}

void MUResponsiveToolbar::setDocument(MUDocument *pDocument)
{
    m_pDocument = pDocument;
    updateUI();
}

// Goes by the active editor, not by m_pEditor. The result is null when no editor is active or the
// active one is of another kind, so callers have to test it.
MUCanvas *MUResponsiveToolbar::getCanvas() const
{
    auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->activeEditor());
    return pEditor ? pEditor->getCanvas() : nullptr;
}

// ---- refreshing ----

void MUResponsiveToolbar::updateUI()
{
    // These boxes are about to be filled from the model. If they kept signalling, a refresh would
    // come back as a user edit through the container or breakpoint slots.
    const QList<QObject *> lsBoxes{m_pHorizontalSelector->getFirstSpin(), m_pHorizontalSelector->getSecondSpin(),
                                   m_pVerticalSelector->getFirstSpin(), m_pVerticalSelector->getSecondSpin(),
                                   m_pWidthBox, m_pHeightBox};
    // The earlier state of each box is remembered and put back at the end, so a block set by a
    // caller outlasts this refresh.
    QList<bool> lsWasBlocked;
    for (QObject *pBox : lsBoxes)
        lsWasBlocked << pBox->blockSignals(true);

    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    const bool bResponsive = pSymbol && pSymbol->isResponsiveMode();
    m_pResponsiveAction->setChecked(bResponsive);
    // This sets visibility by mode alone. updateRangeUI must run afterwards, since it hides again
    // a selector that has no range in the current layout.
    for (QAction *pAction : {m_pAddAction, m_pHorizontalEntry, m_pVerticalEntry, m_pHorizontalSelectorAction,
                             m_pVerticalSelectorAction, m_pSelectorGapAction})
        pAction->setVisible(bResponsive);
    // The container size is shown for a symbol in either mode. Without a symbol the boxes keep
    // their last numbers.
    if (pSymbol) {
        m_pWidthBox->setValue(pSymbol->getWidth());
        m_pHeightBox->setValue(pSymbol->getHeight());
    }
    if (bResponsive)
        updateRangeUI();

    for (int i = 0; i < lsBoxes.size(); ++i)
        lsBoxes.at(i)->blockSignals(lsWasBlocked.at(i));
}

void MUResponsiveToolbar::updateRangeUI()
{
    MUBreakpointManager *pManager = breakpointManager();
    if (!pManager)
        return;
    const LayoutKey key = pManager->getCurrentId(true);
    const QPair<int, int> hRange = pManager->getHRange(key.first);
    const QPair<int, int> vRange = pManager->getVRange(key.second);
    // A start of -1 means the current layout has no range in this direction, and the selector is
    // hidden instead of showing -1.
    if (hRange.first != -1) {
        m_pHorizontalSelectorAction->setVisible(true);
        m_pHorizontalSelector->setValue(hRange.first, hRange.second);
    } else {
        m_pHorizontalSelectorAction->setVisible(false);
    }
    if (vRange.first != -1) {
        m_pVerticalSelectorAction->setVisible(true);
        // The gap stands just before the vertical selector, so it appears and disappears with it.
        m_pSelectorGapAction->setVisible(true);
        m_pVerticalSelector->setValue(vRange.first, vRange.second);
    } else {
        m_pVerticalSelectorAction->setVisible(false);
        m_pSelectorGapAction->setVisible(false);
    }
}

void MUResponsiveToolbar::onUpdate(QObject *pInfo)
{
    // The cast checks nothing at run time: pInfo must be null or an MUUpdateViewInfo.
    auto *pMessage = static_cast<MUUpdateViewInfo *>(pInfo);
    // Ends the joining of range edits once another command is current or something was undone, so
    // the next edit starts a step of its own. While processCommand is submitting, its messages
    // must not clear the pair it has just stored.
    if (!m_bSubmitting
        && (!m_pDocument || m_pDocument->getCurrentCommand() != m_pLastBreakpointCommand
            || (pMessage && pMessage->isUndoCmd))) {
        m_pLastEditedBox = nullptr;
        m_pLastBreakpointCommand = nullptr;
    }
    if (!pMessage)
        return;
    // These changes affect what the bar displays: the symbol being edited, its size, its
    // breakpoints or the layout shown.
    switch (pMessage->cmd) {
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::ChangeStageWidth:
    case MUCommandAction::ChangeStageHeight:
    case MUCommandAction::ChangeBreakpointSize:
    case MUCommandAction::ChangeCurrentLayout:
        updateUI();
        return;
    case MUCommandAction::AddElement:
        // After an undone addition there is no new element to react to. Doing or redoing it is
        // handled like a selection.
        if (pMessage->isUndoCmd)
            return;
        Q_FALLTHROUGH();
    case MUCommandAction::SelectElement: {
        MUElement *pElement = pMessage->params && !pMessage->params->isEmpty()
            ? pMessage->params->first()->getAsElement() : nullptr;
        MUCanvas *pCanvas = getCanvas();
        // Flag 8 is the rotate view tool, which gives way when an element becomes selected. The
        // call toggles, so the flag must be tested first or the tool would be switched on instead.
        if (pElement && pElement->isSelected() && pCanvas && (pCanvas->getTransformTools() & 8)) {
            pCanvas->toggleTransformTools(8);
            updateTransformTools();
        }
        return;
    }
    default:
        return;
    }
}

void MUResponsiveToolbar::onEditorActivated()
{
    // The presets are read again whenever the editor is about to become active, so the menus pick
    // up changes to the list.
    DocumentManager::BreakpointList lsHorizontal;
    DocumentManager::BreakpointList lsVertical;
    DocumentManager::getInstance()->initBreakpoints(lsHorizontal, lsVertical, false);
    const auto fill = [](QMenu *pMenu, const DocumentManager::BreakpointList &lsPresets) {
        pMenu->clear();
        // An entry stores its position in the list, not its value. onAddPreset fetches the list
        // again and looks the value up there.
        for (int i = 0; i < lsPresets.size(); ++i)
            pMenu->addAction(QStringLiteral("%1").arg(lsPresets.at(i).first))->setData(i);
    };
    fill(m_pHorizontalPresetMenu, lsHorizontal);
    fill(m_pVerticalPresetMenu, lsVertical);
}

// ---- adding and removing breakpoints ----

void MUResponsiveToolbar::onShowAddMenu()
{
    if (!m_pAddButton || !m_pAddButton->menu())
        return;
    // Opens at the button's lower left corner: for a button 24 pixels high, the point (0, 24)
    // inside it.
    m_pAddButton->menu()->popup(m_pAddButton->mapToGlobal(QPoint(0, m_pAddButton->height())));
}

void MUResponsiveToolbar::onShowAddHorizontalPopup()
{
    MUBreakpointManager *pManager = breakpointManager();
    const int nId = pManager ? pManager->getCurrentId(true).first : 0;
    // Id 0 has no breakpoint value to offer, so the popup starts from 0. A missing manager also
    // gives id 0, which keeps the call on pManager from being reached with null.
    m_pAddPopup->startEdit(0, nId != 0 ? pManager->getHBreakpoint(nId) : 0, m_pAddButton);
}

void MUResponsiveToolbar::onShowAddVerticalPopup()
{
    MUBreakpointManager *pManager = breakpointManager();
    const int nId = pManager ? pManager->getCurrentId(true).second : 0;
    m_pAddPopup->startEdit(1, nId != 0 ? pManager->getVBreakpoint(nId) : 0, m_pAddButton);
}

// Null without a document or a current symbol, so callers test the result before using it.
MUBreakpointManager *MUResponsiveToolbar::breakpointManager() const
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    return pSymbol ? pSymbol->getBreakpointManager() : nullptr;
}

// Expects m_pDocument to be set, which both callers check. A command left without actions means
// the value is already taken. It is then deleted here, whereas a submitted command is handed to
// the document.
void MUResponsiveToolbar::addBreakpoint(int nDirection, int nValue)
{
    auto *pCommand = new MUCommand(m_pDocument, tr("Add Breakpoint"), nullptr, nullptr);
    pCommand->createActionsToAddBreakpoint(nDirection, nValue);
    if (!pCommand->getActions().isEmpty()) {
        m_pDocument->submitCommand(pCommand, false);
        return;
    }
    delete pCommand;
    IMessageBox::information(ICore::getMainWindow(), QStringLiteral("Murel"),
                             tr("The breakpoint \"%1\" already exists.").arg(nValue), QMessageBox::Ok,
                             QMessageBox::Ok);
}

void MUResponsiveToolbar::addTypedBreakpoint(int nDirection, int nValue)
{
    if (!m_pDocument)
        return;
    // Accepts 1 and 10000, and turns down 0 and 10001. For whole numbers this is the range (0,
    // 10000] named in the message.
    if (nValue < 1 || nValue > 10000) {
        IMessageBox::information(ICore::getMainWindow(), QStringLiteral("Murel"),
                                 tr("The new breakpoint must be in the range (0, 10000]"), QMessageBox::Ok,
                                 QMessageBox::Ok);
        return;
    }
    addBreakpoint(nDirection, nValue);
}

void MUResponsiveToolbar::onAddHorizontal(int nValue)
{
    addTypedBreakpoint(0, nValue);
}

void MUResponsiveToolbar::onAddVertical(int nValue)
{
    addTypedBreakpoint(1, nValue);
}

void MUResponsiveToolbar::onAddPreset(QAction *pAction)
{
    if (!pAction || !m_pDocument || !m_pDocument->getCurrentSymbol())
        return;
    // The action alone does not tell its direction, so this relies on being called by the
    // triggered signal of one of the two preset menus.
    const int nDirection = sender() == m_pHorizontalPresetMenu ? 0 : 1;
    const int nIndex = pAction->data().toInt();
    DocumentManager::BreakpointList lsHorizontal;
    DocumentManager::BreakpointList lsVertical;
    DocumentManager::getInstance()->initBreakpoints(lsHorizontal, lsVertical, false);
    const DocumentManager::BreakpointList &lsPresets = nDirection == 0 ? lsHorizontal : lsVertical;
    // The position was stored when the menu was filled, and the list read now may be shorter.
    if (nIndex < 0 || nIndex >= lsPresets.size())
        return;
    addBreakpoint(nDirection, lsPresets.at(nIndex).first);
}

void MUResponsiveToolbar::removeBreakpoint(int nBreakpointType)
{
    MUBreakpointManager *pManager = breakpointManager();
    if (!pManager || !pManager->isResponsiveMode())
        return;
    QMessageBox box(QMessageBox::NoIcon, tr("Remove Breakpoint"),
                    tr("Are you sure you want to remove the current breakpoint?"),
                    QMessageBox::Yes | QMessageBox::No, ICore::getMainWindow());
    box.setDefaultButton(QMessageBox::Yes);
    // The box runs its own event loop, during which the document may go away, so the pointer is
    // tested again after the answer.
    if (IMessageBox::exec(&box) != QMessageBox::Yes || !m_pDocument)
        return;
    const LayoutKey key = pManager->getCurrentId(true);
    // The command is built from a breakpoint's value, not its id, so the id of the current layout
    // is translated first.
    const int nValue = nBreakpointType == 0 ? pManager->getHBreakpoint(key.first) : pManager->getVBreakpoint(key.second);
    auto *pCommand = new MUCommand(m_pDocument, tr("Remove Breakpoint"), nullptr, nullptr);
    pCommand->createActionsToRemoveBreakpoint(nBreakpointType, nValue);
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    m_pDocument->submitCommand(pCommand, false);
}

// ---- mode, layouts and stage size (outside the history) ----

void MUResponsiveToolbar::onToggleResponsiveMode()
{
    if (!m_pDocument || !m_pDocument->getCurrentSymbol()) {
        // The click has already flipped the check mark. With no symbol to switch, the refresh
        // turns it back.
        updateUI();
        return;
    }
    m_pDocument->stopAllCurrentTasks();
    // Stopping the running tasks may change the document's state, so document and symbol are
    // looked up afresh afterwards.
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol)
        return;
    // The new mode is the opposite of the symbol's own, not of the button's check mark, which the
    // click has already changed.
    const bool bMode = pSymbol->isResponsiveMode();
    const QPair<int, int> key = pSymbol->getCurrentLayoutId(false);
    auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
    // Off shows the base layout at its own size, on the stored layout at its.
    pCommand->createActionsToShowLayout(pSymbol, key, !bMode, pSymbol->getBestSize(bMode ? qMakePair(0, 0) : key));
    // The mode and the layout shown are saved with the project: a change to
    // save, though no undo step.
    MUCommand::runOutsideHistory(pCommand);
}

void MUResponsiveToolbar::onShowHorizontalMenu()
{
    if (MUBreakpointManager *pManager = breakpointManager())
        m_pHorizontalSelector->showMenu(pManager->getHBreakpoints(), pManager->getCurrentId(false));
}

void MUResponsiveToolbar::onShowVerticalMenu()
{
    if (MUBreakpointManager *pManager = breakpointManager())
        m_pVerticalSelector->showMenu(pManager->getVBreakpoints(), pManager->getCurrentId(false));
}

// Turns a menu position into a layout. With ids 0, 3, 5, position 1 chooses id 3, and position 3,
// one past the last, asks for the breakpoint's removal. Other positions outside the list are
// ignored.
void MUResponsiveToolbar::switchLayout(int nDirection, int nIndex)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return;
    const QVector<int> lsIds = nDirection == 0 ? pManager->getHorizontalIds() : pManager->getVerticalIds();
    if (nIndex < 0 || nIndex >= lsIds.size()) {
        if (nIndex == lsIds.size())
            removeBreakpoint(nDirection);
        return;
    }
    const LayoutKey current = pManager->getCurrentId(true);
    const int nChosen = lsIds.at(nIndex);
    // Choosing the layout already shown must not produce a command, since it would mark a change
    // where there is none.
    if (nChosen == (nDirection == 0 ? current.first : current.second))
        return;
    // Only the chosen direction moves. From layout (3, 0), picking vertical id 2 leads to (3, 2).
    const LayoutKey target = nDirection == 0 ? qMakePair(nChosen, current.second) : qMakePair(current.first, nChosen);
    auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
    pCommand->createActionsToShowLayout(pSymbol, target, pSymbol->isResponsiveMode(), pSymbol->getBestSize(target),
                                        nDirection == 0, nDirection == 1);
    // No undo step, but the layout shown and the stage that follows it are
    // saved with the project.
    MUCommand::runOutsideHistory(pCommand);
}

void MUResponsiveToolbar::onHorizontalMenuSelected(int nIndex)
{
    switchLayout(0, nIndex);
}

void MUResponsiveToolbar::onVerticalMenuSelected(int nIndex)
{
    switchLayout(1, nIndex);
}

void MUResponsiveToolbar::resizeContainer(MUSymbol *pSymbol, int nWidth, int nHeight)
{
    // An unchanged size stops here, so that setting the same numbers again creates no command.
    if (!pSymbol || (nWidth == pSymbol->getWidth() && nHeight == pSymbol->getHeight()))
        return;
    auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
    pCommand->createActionsToUpdateContainerSizeAndCurrentBreakpoint(pSymbol, nWidth, nHeight);
    MUCommand::runOutsideHistory(pCommand);
}

void MUResponsiveToolbar::onContainerWChanged(int nValue)
{
    // The box gives one side only, so the other is taken from the symbol and stays as it is.
    if (MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr)
        resizeContainer(pSymbol, nValue, pSymbol->getHeight());
}

void MUResponsiveToolbar::onContainerHChanged(int nValue)
{
    if (MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr)
        resizeContainer(pSymbol, pSymbol->getWidth(), nValue);
}

// ---- range edits ----

void MUResponsiveToolbar::onUpdateBreakpoint()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return;
    const LayoutKey key = pManager->getCurrentId(true);
    const QPair<int, int> hRange = pManager->getHRange(key.first);
    const QPair<int, int> vRange = pManager->getVRange(key.second);
    // The end of a range is the start of the next breakpoint. With ranges 768 to 1200 and 1200
    // upwards, typing in the end box of the first edits the breakpoint at 1200. An end of -1 means
    // there is no next one, and id 0 then disables that edit.
    const int nNextH = hRange.second != -1 ? pManager->getHorizontalId(hRange.second) : 0;
    const int nNextV = vRange.second != -1 ? pManager->getVerticalId(vRange.second) : 0;
    auto *pCommand = new MUCommand(m_pDocument, tr("Update Breakpoint"), nullptr, nullptr);
    bool bStartEdited = false;
    bool bEndEdited = false;

    const auto edit = [&](MUBreakpointManager::Direction eDir, MUEditBreakpointEditor *pSelector, int nId,
                          int nStored, int nTyped, const QPair<int, int> &range) {
        // The manager has the last word on the typed value. If it answers with the stored one,
        // nothing is recorded and the selector goes back to the stored range, silenced so that
        // this slot is not entered again.
        const int nNew = pManager->validate(eDir, nId, nTyped);
        if (nNew == nStored) {
            pSelector->blockValueChangedSignals(true);
            pSelector->setValue(range.first, range.second);
            pSelector->blockValueChangedSignals(false);
            return;
        }
        auto *pAction = new MUCommandAction(MUCommandAction::ChangeBreakpointSize, m_pDocument, 4, true);
        pAction->m_lsParams.append(new MUCmdParam(pSymbol, false));
        pAction->m_lsParams.append(new MUCmdParam(int(eDir)));
        pAction->m_lsParams.append(new MUCmdParam(nId));
        // The action carries the value from before the edit, because the manager itself receives
        // the new one a few lines below.
        pAction->m_lsParams.append(new MUCmdParam(nStored));
        pCommand->addAction(pAction);
        // Applied at once and not on submission, so that the layout lookup by size further down
        // already sees the moved range.
        pManager->update(eDir, nId, nNew);
    };
    // The boxes are compared with ranges read before any edit, so one call can pick up changes in
    // several boxes and collect them in one command.
    if (hRange.first != -1 && m_pHorizontalSelector->getFirstValue() != hRange.first) {
        edit(MUBreakpointManager::Horizontal, m_pHorizontalSelector, key.first, hRange.first,
             m_pHorizontalSelector->getFirstValue(), hRange);
        bStartEdited = true;
    }
    if (nNextH > 0 && m_pHorizontalSelector->getSecondValue() != hRange.second) {
        edit(MUBreakpointManager::Horizontal, m_pHorizontalSelector, nNextH, hRange.second,
             m_pHorizontalSelector->getSecondValue(), hRange);
        bEndEdited = true;
    }
    if (vRange.first != -1 && m_pVerticalSelector->getFirstValue() != vRange.first) {
        edit(MUBreakpointManager::Vertical, m_pVerticalSelector, key.second, vRange.first,
             m_pVerticalSelector->getFirstValue(), vRange);
        bStartEdited = true;
    }
    if (nNextV > 0 && m_pVerticalSelector->getSecondValue() != vRange.second) {
        edit(MUBreakpointManager::Vertical, m_pVerticalSelector, nNextV, vRange.second,
             m_pVerticalSelector->getSecondValue(), vRange);
        bEndEdited = true;
    }
    if (!pCommand->getActions().isEmpty() && pSymbol->isResponsiveMode()) {
        // A moved range can leave the current size in another layout. At width 800 in a layout
        // starting at 768, raising the start to 900 puts 800 below it. The switch joins the same
        // command, so it belongs to the same undo step.
        const LayoutKey fit = pManager->getBreakpointBySize(pSymbol->getWidth(), pSymbol->getHeight());
        if (fit != key)
            pCommand->createActionsToChangeCurrentBreakpoint(pSymbol, fit.first, fit.second, true, false);
    }
    // The box that was edited identifies a run of edits, with the start box preferred if both
    // changed. Without a selector as sender the source stays null, and processCommand then does
    // not join the step to an earlier one.
    auto *pSelector = qobject_cast<MUEditBreakpointEditor *>(sender());
    QWidget *pSource = nullptr;
    if (pSelector && bStartEdited)
        pSource = pSelector->getFirstSpin();
    else if (pSelector && bEndEdited)
        pSource = pSelector->getSecondSpin();
    processCommand(pCommand, pSource);
}

// Takes over pCommand in every case: it is deleted when empty or without a document, and otherwise
// joined to the last step or submitted. Moving a start from 768 to 800 and then to 820 in the same
// box thus leaves one step in the history.
void MUResponsiveToolbar::processCommand(MUCommand *pCommand, QWidget *pSource)
{
    if (!pCommand)
        return;
    if (pCommand->getActions().isEmpty() || !m_pDocument) {
        delete pCommand;
        return;
    }
    QUndoStack *pStack = m_pDocument->getUndoStack();
    // The step joined must still be the applied top of the history, and not
    // a saved state (a change outside it would pass for saved).
    const bool bMerge = pSource && pSource == m_pLastEditedBox && pStack && pStack->index() > 0
        && pStack->command(pStack->index() - 1) == m_pLastBreakpointCommand && !pStack->isClean();
    if (bMerge) {
        // Concerns the next run of the command, so it must come before runIntoStep.
        pCommand->settlePlaybackLengthsOnNextRun();
        // Kept in the step, so that undo also brings back a layout this
        // run switched to.
        MUCommand::runIntoStep(pCommand, m_pLastBreakpointCommand);
        return;
    }
    // Stored before submitting, because the submission can send messages to onUpdate, and
    // m_bSubmitting keeps that from clearing them. The command pointer is handed on later only
    // after it has matched the top of the undo stack.
    m_pLastEditedBox = pSource;
    m_pLastBreakpointCommand = pCommand;
    m_bSubmitting = true;
    m_pDocument->submitCommand(pCommand, false);
    m_bSubmitting = false;
}

// ---- canvas tools ----

void MUResponsiveToolbar::onShowContainerHandler()
{
    // The new state is the reverse of what the canvas reports, not of the action's check mark.
    if (MUCanvas *pCanvas = getCanvas())
        pCanvas->showContainerHandler(!pCanvas->isContainerHandlerVisible());
}

void MUResponsiveToolbar::onDisableTools()
{
    if (MUCanvas *pCanvas = getCanvas())
        pCanvas->setTransformTools(0);
    // Clicking Select while it is already checked would uncheck it. The refresh sets the mark
    // again from the canvas flags.
    updateTransformTools();
}

// The tool flags are 1 for translate, 2 for scale, 4 for rotate and 8 for rotate view. They do not
// follow the order of the buttons, where rotate stands before scale.
void MUResponsiveToolbar::onEnableTranslateTool()
{
    toggleTransformTools(1);
}

void MUResponsiveToolbar::onEnableRotateTool()
{
    toggleTransformTools(4);
}

void MUResponsiveToolbar::onEnableScaleTool()
{
    toggleTransformTools(2);
}

void MUResponsiveToolbar::onToggleRotateViewTool()
{
    toggleTransformTools(8);
}

void MUResponsiveToolbar::toggleTransformTools(int nTools)
{
    if (MUCanvas *pCanvas = getCanvas())
        pCanvas->toggleTransformTools(nTools);
    // Runs even without a canvas, since the click has already changed a check mark that must then
    // be taken back.
    updateTransformTools();
}

void MUResponsiveToolbar::updateTransformTools()
{
    MUCanvas *pCanvas = getCanvas();
    // The flags are tested bit by bit: a value of 5 checks translate and rotate and leaves the
    // rest unchecked. Without a canvas the value is 0, and Select alone is checked.
    const int nTools = pCanvas ? pCanvas->getTransformTools() : 0;
    const bool bWasBlocked = blockSignals(true);
    m_pSelectAction->setChecked(nTools == 0);
    m_pTranslateAction->setChecked(nTools & 1);
    m_pRotateAction->setChecked(nTools & 4);
    m_pScaleAction->setChecked(nTools & 2);
    m_pRotateViewAction->setChecked(nTools & 8);
    blockSignals(bWasBlocked);
}

MUDocument *MUResponsiveToolbar::getDocument() const
{
    return m_pDocument.data();
}
