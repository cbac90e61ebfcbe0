/*
 * Shows the breakpoints of the active document's current symbol as two lists and lets the author
 * switch between layouts. Activating an editor connects the controls and fills them; deactivating
 * it disconnects them. Document changes are gathered and lead to one reload when their command has
 * finished. In the other direction, a chosen row or the base layout button becomes a command that
 * runs outside the undo history. Since stopping current tasks can change the document, both slots
 * check their pointers again before they build that command.
 */
#include "panels/breakpoints/mubreakpointspanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/editormanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "ui/mueditor.h"

#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The row height of MUBreakpointItemDelegate.
constexpr int kRowHeight = 24;

} // namespace

MUBreakpointsPanel::MUBreakpointsPanel(QWidget *pParent) : QScrollArea(pParent)
{
    setObjectName(QStringLiteral("MUBreakpointsPanel"));
    // Choosing a layout here is a view setting, as on the responsive tool
    // bar: the keyboard focus stays where the author works (the canvas,
    // the Elements dock), so the Edit entries keep following the selection
    // there. This dock has nothing of its own to cut, copy or delete.
    setFocusPolicy(Qt::NoFocus);
    // setWidget below hands this widget to the scroll area, which then owns it with the controls
    // inside.
    auto *pContent = new QWidget(this);
    pContent->setFocusPolicy(Qt::NoFocus);
    auto *pLayout = new QVBoxLayout(pContent);
    pLayout->setContentsMargins(1, 1, 1, 1);
    pLayout->setSpacing(1);

    m_pBaseLayoutButton = new QPushButton(tr("Base Layout"), pContent);
    m_pBaseLayoutButton->setObjectName(QStringLiteral("m_pBaseLayoutButton"));
    m_pBaseLayoutButton->setCheckable(true);
    m_pHorizontalCaption = new QLabel(tr("Horizontal") + QStringLiteral(" (px)"), pContent);
    m_pHorizontalCaption->setObjectName(QStringLiteral("m_pHorizontalCaption"));
    m_pHorizontalCaption->setIndent(10);
    m_pHorizontalList = new MUBreakpointListWidget(pContent, 0);
    m_pHorizontalList->setObjectName(QStringLiteral("m_pHorizontalList"));
    m_pVerticalCaption = new QLabel(tr("Vertical") + QStringLiteral(" (px)"), pContent);
    m_pVerticalCaption->setObjectName(QStringLiteral("m_pVerticalCaption"));
    m_pVerticalCaption->setIndent(10);
    m_pVerticalList = new MUBreakpointListWidget(pContent, 1);
    m_pVerticalList->setObjectName(QStringLiteral("m_pVerticalList"));
    m_pBaseLayoutButton->setFocusPolicy(Qt::NoFocus);
    m_pHorizontalList->setFocusPolicy(Qt::NoFocus);
    m_pVerticalList->setFocusPolicy(Qt::NoFocus);
    pLayout->addWidget(m_pBaseLayoutButton);
    pLayout->addWidget(m_pHorizontalCaption);
    pLayout->addWidget(m_pHorizontalList);
    pLayout->addWidget(m_pVerticalCaption);
    pLayout->addWidget(m_pVerticalList);
    // The lists grow no taller than their rows (see reloadContent); the
    // rest of the dock stays empty.
    pLayout->addStretch(1);

    setWidget(pContent);
    // Lets the content follow the width of the dock instead of keeping its own size.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUBreakpointsPanel::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUBreakpointsPanel::updateEditorDeactivated);
}

MUBreakpointsPanel::~MUBreakpointsPanel()
{
    disconnect(EditorManager::getInstance(), nullptr, this, nullptr);
    disconnectControls();
}

QWidget *MUBreakpointsPanel::createPanel(QDockWidget *pDock)
{
    return new MUBreakpointsPanel(pDock);
}

// Relies on the dock being the direct parent; under another kind of parent the cast gives null.
QDockWidget *MUBreakpointsPanel::dock() const
{
    return qobject_cast<QDockWidget *>(parentWidget());
}

void MUBreakpointsPanel::connectControls()
{
    // Dropping the old connections first keeps a repeated call from connecting twice, which would
    // run each slot twice per signal.
    disconnectControls();
    m_lsControlConnections << connect(m_pHorizontalList, &QListWidget::currentRowChanged, this,
                                      &MUBreakpointsPanel::onCurrentRowChanged)
                           << connect(m_pVerticalList, &QListWidget::currentRowChanged, this,
                                      &MUBreakpointsPanel::onCurrentRowChanged)
                           << connect(m_pBaseLayoutButton, &QPushButton::clicked, this,
                                      &MUBreakpointsPanel::onBaseLayoutSelected);
}

void MUBreakpointsPanel::disconnectControls()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsControlConnections))
        disconnect(connection);
    // An empty list is also how reloadContent sees that the controls are not connected.
    m_lsControlConnections.clear();
}

// Connects and fills the controls just when followActivated reports Followed; with another result
// they stay as they are.
void MUBreakpointsPanel::updateEditorActivated(IEditor *pEditor)
{
    if (followActivated(pEditor, dock(), this, &MUBreakpointsPanel::handleDocumentLoaded,
                        &MUBreakpointsPanel::handleDocumentChanged, &MUBreakpointsPanel::handleDocumentClosing)
        != Activation::Followed)
        return;
    connectControls();
    reloadContent();
}

void MUBreakpointsPanel::updateEditorDeactivated(IEditor *pEditor)
{
    if (leaveDeactivated(pEditor, dock()))
        disconnectControls();
}

void MUBreakpointsPanel::handleDocumentLoaded()
{
    reloadContent();
}

void MUBreakpointsPanel::handleDocumentClosing()
{
    // Clearing a list can change its current row, which must not arrive as a choice made by the
    // author.
    const QSignalBlocker blockH(m_pHorizontalList);
    const QSignalBlocker blockV(m_pVerticalList);
    m_pHorizontalList->clear();
    m_pVerticalList->clear();
}

// Notes changes that affect the lists and reloads at CommandFinished. A command that adds two
// breakpoints sets the flag twice and causes one reload. Changes sent by this panel are skipped,
// as onCurrentRowChanged queues its own reload.
void MUBreakpointsPanel::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = static_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo || pInfo->sender == this)
        return;
    switch (pInfo->cmd) {
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::AddBreakpoint:
    case MUCommandAction::RemoveBreakpoint:
    case MUCommandAction::ChangeBreakpointSize:
    case MUCommandAction::ChangeCurrentLayout:
        m_bReloadPending = true;
        break;
    case MUCommandAction::CommandFinished:
        if (m_bReloadPending) {
            m_bReloadPending = false;
            reloadContent();
        }
        break;
    default:
        break;
    }
}

// Rebuilds both lists and the button from the current symbol's breakpoints. Without a symbol or
// manager the controls keep what they show.
void MUBreakpointsPanel::reloadContent()
{
    MUSymbol *pSymbol = m_pEditor && m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return;
    // Rebuilding changes current rows, so the slots are cut off meanwhile. They are joined again
    // only if they were connected before, so a reload does not switch on controls that were off.
    const bool bConnected = !m_lsControlConnections.isEmpty();
    disconnectControls();
    const LayoutKey current = pManager->getCurrentId(true);
    // The id pair (0, 0) stands for the base layout. setChecked does not emit clicked, so this
    // does not start a layout change.
    m_pBaseLayoutButton->setChecked(current == LayoutKey(0, 0));

    auto fill = [&current](QLabel *pCaption, MUBreakpointListWidget *pList, const QVector<QPair<int, int>> &vec) {
        const bool bShow = !vec.isEmpty();
        pCaption->setVisible(bShow);
        pList->setVisible(bShow);
        if (bShow)
            pList->reloadContent(vec, current);
        else if (pList->count() > 0)
            pList->reloadContent({}, current);
        // Three rows with a frame of 1 pixel give 3 * 24 + 2 = 74 pixels. An empty list counts as
        // one row.
        pList->setMaximumHeight(qMax(1, pList->count()) * kRowHeight + 2 * pList->frameWidth());
    };
    fill(m_pHorizontalCaption, m_pHorizontalList, pManager->getHBreakpoints());
    fill(m_pVerticalCaption, m_pVerticalList, pManager->getVBreakpoints());
    // isHidden reports the setting made just above even while the dock itself is closed; isVisible
    // would be false then.
    m_pBaseLayoutButton->setVisible(!m_pHorizontalList->isHidden() || !m_pVerticalList->isHidden());
    if (bConnected)
        connectControls();
}

// Shows the layout of the chosen row. The row number serves as index into the manager's ids, so
// the rows must have the same order as those ids.
void MUBreakpointsPanel::onCurrentRowChanged(int nIndex)
{
    if (!m_pDocument || !m_pDocument->getCurrentSymbol())
        return;
    int nDirection = -1;
    // The two lists share this slot, so the sender decides the direction. Called directly, without
    // a signal from one of them, it does nothing.
    if (sender() == m_pHorizontalList)
        nDirection = 0;
    else if (sender() == m_pVerticalList)
        nDirection = 1;
    if (nDirection < 0)
        return;
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    MUBreakpointManager *pManager = pSymbol->getBreakpointManager();
    if (!pManager)
        return;
    const QVector<int> lsIds = nDirection == 0 ? pManager->getHorizontalIds() : pManager->getVerticalIds();
    // The row is -1 when a list has no current row.
    if (nIndex < 0 || nIndex >= lsIds.size())
        return;
    if (!pSymbol->isResponsiveMode()) {
        QPointer<MUDocument> pDocument = m_pDocument;
        m_pDocument->stopAllCurrentTasks();
        // The wait runs the event loop: the project, its editing symbol or
        // its breakpoints may have changed meanwhile.
        if (!pDocument || pDocument != m_pDocument)
            return;
        pSymbol = m_pDocument->getCurrentSymbol();
        pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
        if (!pManager)
            return;
        // nIndex was chosen against the earlier ids; if they differ now, it could point to another
        // breakpoint.
        const QVector<int> lsNow = nDirection == 0 ? pManager->getHorizontalIds() : pManager->getVerticalIds();
        if (lsNow != lsIds)
            return;
    }
    // Only the chosen direction changes. With (2, 3) stored, picking id 5 in the vertical list
    // gives (2, 5), and picking it in the horizontal list gives (5, 3).
    const LayoutKey stored = pSymbol->getCurrentLayoutId(false);
    const LayoutKey target = nDirection == 0 ? LayoutKey(lsIds.at(nIndex), stored.second)
                                             : LayoutKey(stored.first, lsIds.at(nIndex));
    // The layout is shown already, so no command is needed.
    if (target == pManager->getCurrentId(true))
        return;

    auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
    pCommand->createActionsToShowLayout(pSymbol, target, true, pSymbol->getBestSize(target), nDirection == 0,
                                        nDirection == 1);
    // Lets handleDocumentChanged recognise the panel's own change and leave the reload to the
    // queued call below.
    pCommand->setSender(this);
    // No undo step, but the layout shown and the stage that moved into its
    // range are saved with the project; the base layout keeps the author's
    // own size and shows it again.
    MUCommand::runOutsideHistory(pCommand);
    // The chosen row shows already; the button and the other list follow
    // once this list's signal has returned.
    QMetaObject::invokeMethod(this, &MUBreakpointsPanel::reloadContent, Qt::QueuedConnection);
}

// Switches between the base layout and the stored one. In responsive mode it turns that mode off
// and uses the best size for (0, 0); otherwise it turns the mode on and returns to the stored ids
// with their best size.
void MUBreakpointsPanel::onBaseLayoutSelected()
{
    if (!m_pDocument || !m_pDocument->getCurrentSymbol())
        return;
    // The guarded pointer becomes null if the document is destroyed during the wait, and the
    // comparison below notices a change to another document.
    QPointer<MUDocument> pDocument = m_pDocument;
    m_pDocument->stopAllCurrentTasks();
    // Read the symbol again: the wait may have changed the editing symbol.
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || pDocument != m_pDocument)
        return;
    const bool bResponsive = pSymbol->isResponsiveMode();
    const LayoutKey stored = pSymbol->getCurrentLayoutId(false);
    // No sender is set here, unlike for a row, so the reload comes through handleDocumentChanged.
    auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
    pCommand->createActionsToShowLayout(pSymbol, stored, !bResponsive,
                                        pSymbol->getBestSize(bResponsive ? LayoutKey(0, 0) : stored));
    // As with a row no undo step, and a change to save.
    MUCommand::runOutsideHistory(pCommand);
}
