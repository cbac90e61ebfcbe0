/*
 * Shows the element tree of the followed document and turns the user's commands on it into
 * document commands. Editor activation decides which document m_pDocument names; the slots here
 * pass its loading, changes and closing on to the tree, and the tree calls back through
 * updateActionsForScene or updateActionsForElements when its selection changes kind. Delete takes
 * its elements from the model's current scene, not from the tree's rows. Both paste actions share
 * one path: system clipboard, element clip, then a single command.
 */
#include "panels/elements/muelementspanel.h"

#include "canvas/mucanvas.h"
#include "commands/canvas/mucanvaspaste.h"
#include "commands/mucommand.h"
#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/editormanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mucurrentscene.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "panels/elements/muelementtreewidget.h"
#include "ui/mudesignerconstants.h"
#include "ui/muhostaction.h"
#include "ui/musystemclipboard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Designer::Constants;

namespace {

// Shows or hides one of the application's own actions; an id that has no action is passed over.
void setHostActionVisible(const char *pszId, bool bVisible)
{
    if (QAction *pAction = hostAction(pszId))
        pAction->setVisible(bVisible);
}

} // namespace

MUElementsPanel::MUElementsPanel(QWidget *pParent, QWidget *pDock)
    : QScrollArea(pParent), m_pDock(pDock ? pDock : pParent)
{
    setObjectName(QStringLiteral("MUElementsPanel"));
    auto *pContent = new QWidget(this);
    pContent->setFocusPolicy(Qt::ClickFocus);
    auto *pLayout = new QVBoxLayout(pContent);
    pLayout->setContentsMargins(1, 1, 1, 1);
    // The tree gets the panel for its callbacks and the content widget as its Qt parent.
    m_pTree = new MUElementTreeWidget(this, pContent);
    pLayout->addWidget(m_pTree);
    setWidget(pContent);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The actions have to exist before the lines below, which dereference them, and before the
    // editor signals are connected, whose slots set their state.
    initActions();
    m_pPasteAction->setEnabled(false);
    m_pPasteWithAnimationAction->setEnabled(false);
    updateActionsForScene();

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUElementsPanel::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUElementsPanel::updateEditorDeactivated);
}

MUElementsPanel::~MUElementsPanel()
{
    // Cut first, so that no editor signal reaches the slots while the panel is being taken down.
    disconnect(EditorManager::getInstance(), nullptr, this, nullptr);
    m_actions.unregisterAll();
}

QWidget *MUElementsPanel::createPanel(QDockWidget *pDock)
{
    return new MUElementsPanel(pDock, pDock);
}

// Null where the panel was made with a plain widget in place of a dock.
QDockWidget *MUElementsPanel::dock() const
{
    return qobject_cast<QDockWidget *>(m_pDock);
}

std::function<void(QMenu *)> &MUElementsPanel::menuRunner()
{
    static std::function<void(QMenu *)> fnRunner;
    return fnRunner;
}

void MUElementsPanel::initActions()
{
    // One row ties together the member that keeps the action, its id and its slot. The id serves
    // both as the object name and as the name the action is registered under.
    struct Row {
        QAction **ppAction;
        const char *pszId;
        void (MUElementsPanel::*pfnSlot)();
    };
    const Row rows[] = {
        {&m_pCutAction, MU_CUT, &MUElementsPanel::onCut},
        {&m_pCopyAction, MU_COPY, &MUElementsPanel::onCopy},
        {&m_pPasteAction, MU_PASTE, &MUElementsPanel::onPaste},
        {&m_pPasteWithAnimationAction, MU_PASTE_WITH_ANIMATION, &MUElementsPanel::onPasteAnimations},
        {&m_pDeleteAction, MU_DELETE, &MUElementsPanel::onDelete},
        {&m_pRenameAction, MU_RENAME, &MUElementsPanel::onRename},
    };
    for (const Row &row : rows) {
        auto *pAction = new QAction(this);
        pAction->setObjectName(QLatin1String(row.pszId));
        connect(pAction, &QAction::triggered, this, row.pfnSlot);
        m_actions.add(pAction, QLatin1String(row.pszId));
        *row.ppAction = pAction;
    }
}

// ---------------------------------------------------------------- editor

void MUElementsPanel::updateEditorActivated(IEditor *pEditor)
{
    // Unchanged leaves the rows alone, Left empties the tree, and Followed shows the new
    // m_pDocument and then sets the paste actions from the clipboard.
    switch (followActivated(pEditor, dock(), this, &MUElementsPanel::handleDocumentLoaded,
                            &MUElementsPanel::handleDocumentChanged, &MUElementsPanel::handleDocumentClosing)) {
    case Activation::Unchanged:
        break;
    case Activation::Left:
        m_pTree->clearDocument();
        break;
    case Activation::Followed:
        m_pTree->setDocument(m_pDocument);
        updateActions();
        break;
    }
}

void MUElementsPanel::updateEditorDeactivated(IEditor *pEditor)
{
    leaveDeactivated(pEditor, dock());
}

void MUElementsPanel::handleDocumentLoaded()
{
    // The tree's setDocument returns at once for the document it already shows, so a document that
    // is loaded again needs the explicit reload.
    if (m_pTree->document() != m_pDocument)
        m_pTree->setDocument(m_pDocument);
    else
        m_pTree->reloadContent();
}

void MUElementsPanel::handleDocumentChanged(QObject *pUpdateInfo)
{
    m_pTree->handleDocumentChanged(pUpdateInfo);
}

void MUElementsPanel::handleDocumentClosing()
{
    m_pTree->clearDocument();
}

// ---------------------------------------------------------------- modes

void MUElementsPanel::updateActionsForScene()
{
    m_pCutAction->setEnabled(false);
    m_pCopyAction->setEnabled(false);
    m_pDeleteAction->setEnabled(false);
    // The application's lock and hide commands keep their state until a
    // document is shown here.
    if (!m_pDocument)
        return;
    setHostActionVisible(MU_LOCK_ALL_ELEMENT, true);
    setHostActionVisible(MU_HIDE_ALL_ELEMENT, true);
    setHostActionVisible(MU_LOCK_ELEMENT, false);
    setHostActionVisible(MU_HIDE_ELEMENT, false);
}

void MUElementsPanel::updateActionsForElements()
{
    m_pCutAction->setEnabled(true);
    m_pCopyAction->setEnabled(true);
    m_pDeleteAction->setEnabled(true);
    // The panel's own actions are on by now; just the host's commands wait for a document.
    if (!m_pDocument)
        return;
    setHostActionVisible(MU_LOCK_ELEMENT, true);
    setHostActionVisible(MU_HIDE_ELEMENT, true);
    setHostActionVisible(MU_LOCK_ALL_ELEMENT, false);
    setHostActionVisible(MU_HIDE_ALL_ELEMENT, false);
}

void MUElementsPanel::updateActions()
{
    // Without a current scene there is nowhere to paste, whatever the clipboard holds.
    if (!currentSceneOf(m_pDocument)) {
        m_pPasteAction->setEnabled(false);
        m_pPasteWithAnimationAction->setEnabled(false);
        return;
    }
    const bool bCanPaste = MUClipBoard::hasPasteableElements(systemClipboardData());
    m_pPasteAction->setEnabled(bCanPaste);
    m_pPasteWithAnimationAction->setEnabled(bCanPaste);
}

// ---------------------------------------------------------------- edits

void MUElementsPanel::onCopy()
{
    if (!m_pDocument)
        return;
    MUClipBoard::getInstance()->copyElements(m_pDocument);
    m_pPasteAction->setEnabled(true);
}

void MUElementsPanel::onCut()
{
    // The copy has to come first, because the delete takes away the elements it reads.
    onCopy();
    onDelete();
}

void MUElementsPanel::onDelete()
{
    MUScene *pScene = currentSceneOf(m_pDocument);
    if (!pScene)
        return;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    if (lsSelected.isEmpty())
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Delete"), nullptr, nullptr);
    pCommand->createActionsForDeleteElements(lsSelected, pScene, true, true);
    MUCommand::submitUnlessEmpty(m_pDocument, pCommand);
}

void MUElementsPanel::onRename()
{
    // Opens the tree's inline editor on the current row; the typed name then comes back through
    // the tree's itemDataChanged.
    if (QTreeWidgetItem *pRow = m_pTree->currentItem())
        m_pTree->editItem(pRow, 0);
}

void MUElementsPanel::onPaste()
{
    pasteMimeData(systemClipboardData(), false);
}

void MUElementsPanel::onPasteAnimations()
{
    pasteMimeData(systemClipboardData(), true);
}

// The checks leave before a command is built: no current scene, no element data, data that cannot
// be read, or an empty list of entries. The flag bWithAnimations is the one difference between the
// two paste actions.
void MUElementsPanel::pasteMimeData(const QMimeData *pData, bool bWithAnimations)
{
    MUScene *pScene = currentSceneOf(m_pDocument);
    if (!pScene)
        return;
    if (!pData || !pData->hasFormat(QString::fromLatin1(MUClipBoard::kElementMimeType)))
        return;
    MUClipBoard::ElementClip clip;
    if (!MUClipBoard::getInstance()->readElementPaste(pData, clip) || clip.jaEntries.isEmpty())
        return;
    MUCanvasPaste::Placement placement;
    placement.bOwnPlace = true;
    MUCanvasPaste::ElementPaste paste = MUCanvasPaste::pasteElements(
        m_pDocument, clip.jaEntries, clip.pSourceDocument, clip.pSourceScene, bWithAnimations, placement);
    if (!paste.pCommand)
        return;
    // The command has not been handed over yet, so one without actions is deleted here and leaves
    // no step behind.
    if (paste.pCommand->getActions().isEmpty()) {
        delete paste.pCommand;
        return;
    }
    paste.pCommand->setText(tr("Insert Element"));
    MUCanvasPaste::submit(m_pDocument, paste);
}

// ---------------------------------------------------------------- menu

QMenu *MUElementsPanel::createContextMenu()
{
    auto *pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("m_pContextMenu"));
    // An id without a host action leaves its entry out instead of adding a null one.
    const auto addAction = [pMenu](const char *pszId) {
        if (QAction *pAction = hostAction(pszId))
            pMenu->addAction(pAction);
    };
    // The submenu belongs to its container and is merely shown here, so deleting the context menu
    // later leaves it alive.
    const auto addContainer = [pMenu](const char *pszId) {
        ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
        if (pContainer && pContainer->menu())
            pMenu->addMenu(pContainer->menu());
    };
    for (const char *pszId : {MU_CUT, MU_COPY, MU_PASTE, MU_PASTE_WITH_ANIMATION, MU_DELETE})
        addAction(pszId);
    pMenu->addSeparator();
    addContainer(MU_MENU_DISPLAY_ORDER);
    pMenu->addSeparator();
    addContainer(MU_ADD_KEYFRAME);
    pMenu->addSeparator();
    addContainer(MU_MENU_GROUP_ELEMENTS);
    pMenu->addSeparator();
    // All four go in each time; the visibility set by the scene or element mode decides which pair
    // is seen.
    for (const char *pszId : {MU_LOCK_ALL_ELEMENT, MU_HIDE_ALL_ELEMENT, MU_LOCK_ELEMENT, MU_HIDE_ELEMENT})
        addAction(pszId);
    pMenu->addSeparator();
    addAction(MU_RENAME);
    pMenu->addSeparator();
    addAction(MU_OPEN_EVENT_ACTIONS);
    return pMenu;
}

void MUElementsPanel::contextMenuEvent(QContextMenuEvent *pEvent)
{
    if (!currentSceneOf(m_pDocument))
        return;
    QWidget *pViewport = m_pTree->viewport();
    // The event's position is relative to the panel, so it goes through global coordinates to the
    // tree's viewport, which is what itemAt expects. A point off the rows gives a null element and
    // no menu.
    MUElement *pElement = MUElementTreeWidget::getElement(m_pTree->itemAt(pViewport->mapFromGlobal(pEvent->globalPos())));
    if (!pElement)
        return;
    // The row under the pointer picks the mode, so the host actions have their visibility before
    // the menu opens. A locked element gets no menu.
    if (pElement->getType() == MU::ElementScene) {
        updateActionsForScene();
    } else {
        if (pElement->isLocked())
            return;
        updateActionsForElements();
    }
    updateActions();
    QMenu *pMenu = createContextMenu();
    if (menuRunner())
        menuRunner()(pMenu);
    else
        pMenu->exec(pEvent->globalPos());
    // A runner must be done with the menu when it returns, just as exec returns after the menu has
    // closed.
    delete pMenu;
}
