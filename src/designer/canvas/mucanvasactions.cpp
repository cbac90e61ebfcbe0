// The canvas's actions, its context menus and the editing states that the
// page reports or the author chooses on the canvas.
#include "canvas/mucanvas.h"

#include "canvas/muhtmlexposingcanvas.h"
#include "canvas/mutextcommands.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "core/actionmanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muelement.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mumedia.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muwebsafefonts.h"
#include "ui/mudesignerconstants.h"
#include "ui/imessagebox.h"
#include "ui/muhostaction.h"
#include "ui/mupagerequest.h"

#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

using namespace Designer::Constants;

// Shared by all canvases, because the paste action it speaks of is looked up by id and not owned
// by a canvas. True while updatePasteShortcut() has taken the standard paste keys off that action
// and still owes them back.
bool MUCanvas::s_bRestoreShortcut = false;

namespace {

// An id for which hostAction() has nothing is skipped, so the menu just lacks that entry.
void addHostAction(QMenu *pMenu, const char *pszId)
{
    if (QAction *pAction = hostAction(pszId))
        pMenu->addAction(pAction);
}

// Hangs a menu owned elsewhere into pMenu as a submenu. A container that is absent, or has no
// menu, adds nothing.
void addHostMenu(QMenu *pMenu, const char *pszId)
{
    ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
    if (pContainer && pContainer->menu())
        pMenu->addMenu(pContainer->menu());
}

// The author's own sizes of a stage side: no less than a visible strip, no
// more than the breakpoints allow.
constexpr int kMinStageSize = 20;
// Also the upper limit of the ruler position in addBreakpoint(), whose lower limit is 1 and not
// kMinStageSize.
constexpr int kMaxStageSize = 10000;

} // namespace

// Has to run before updateActions(), contextMenuForState() and onCopy(), which use these actions
// and menus without a null check. The order of the add calls is the order of the entries on
// screen, so moving a line moves its entry.
void MUCanvas::initActions()
{
    // Creates an action owned by the canvas. With no context it is still created and usable
    // through its member, but it is not registered under the id.
    auto registered = [this](const char *pszId) {
        auto *pAction = new QAction(this);
        if (m_pContext)
            ActionManager::registerAction(pAction, QLatin1String(pszId), m_pContext);
        return pAction;
    };

    m_pContextMenu = new QMenu(this);
    connect(m_pContextMenu->addAction(tr("Reload Canvas")), &QAction::triggered, this, &MUCanvas::reloadCanvas);
    m_pContextMenu->addSeparator();
    addHostMenu(m_pContextMenu, MU_MENU_ELEMENT);
    m_pContextMenu->addSeparator();
    QMenu *pView = m_pContextMenu->addMenu(tr("View"));
    addHostAction(pView, MU_VIEW_RULER);
    addHostAction(pView, MU_VIEW_CANVAS_SNAP);
    addHostMenu(pView, MU_MENU_ZOOM);
    addHostMenu(pView, VEX_STAGE_VIEW);
    m_pContextMenu->addSeparator();
    QMenu *pArrange = m_pContextMenu->addMenu(tr("Arrange"));
    addHostMenu(pArrange, MU_MENU_SIZE);
    addHostMenu(pArrange, MU_MENU_ALIGNMENT);
    addHostMenu(pArrange, MU_MENU_DISPLAY_ORDER);
    m_pContextMenu->addSeparator();

    m_pEditPointAction = new QAction(tr("Edit Points"), this);
    connect(m_pEditPointAction, &QAction::triggered, this, &MUCanvas::editPoint);
    m_pEditTextAction = new QAction(tr("Edit Text"), this);
    connect(m_pEditTextAction, &QAction::triggered, this, &MUCanvas::editText);
    m_pContextMenu->addAction(m_pEditPointAction);
    m_pContextMenu->addAction(m_pEditTextAction);
    m_pContextMenu->addSeparator();

    addHostAction(m_pContextMenu, MU_EDIT_CONVERT_TO_SYMBOL);
    // Registered, then added as the canvas's own object; the clipboard entries further down are
    // instead fetched by id through addHostAction().
    m_pEditSymbolAction = registered(MU_EDIT_SYMBOL);
    m_pEditSymbolAction->setText(tr("Edit Symbol"));
    connect(m_pEditSymbolAction, &QAction::triggered, this, &MUCanvas::editSymbolClicked);
    m_pContextMenu->addAction(m_pEditSymbolAction);
    m_pContextMenu->addSeparator();
    addHostAction(m_pContextMenu, MU_EDIT_RESTORE_ORIGINAL_SIZE);
    m_pContextMenu->addSeparator();
    addHostAction(m_pContextMenu, MU_EDIT_REMOVE_ALL_OVERRIDES);
    m_pContextMenu->addSeparator();
    addHostMenu(m_pContextMenu, MU_MENU_GROUP_ELEMENTS);
    m_pContextMenu->addSeparator();

    // The clipboard operations connect to these actions' triggers.
    m_pCutAction = registered(MU_CUT);
    m_pCopyAction = registered(MU_COPY);
    m_pPasteAction = registered(MU_PASTE);
    m_pPasteHereAction = new QAction(tr("Paste Here"), this);
    m_pPasteWithAnimationAction = registered(MU_PASTE_WITH_ANIMATION);
    m_pDeleteAction = registered(MU_DELETE);
    connect(m_pCutAction, &QAction::triggered, this, &MUCanvas::onCut);
    connect(m_pCopyAction, &QAction::triggered, this, &MUCanvas::onCopy);
    connect(m_pPasteAction, &QAction::triggered, this, &MUCanvas::onPaste);
    connect(m_pPasteHereAction, &QAction::triggered, this, &MUCanvas::onPasteAtCursor);
    connect(m_pPasteWithAnimationAction, &QAction::triggered, this, &MUCanvas::onPasteWithAnimation);
    connect(m_pDeleteAction, &QAction::triggered, this, &MUCanvas::onDelete);
    // These entries are looked up by id, after the canvas has registered its own actions under the
    // same ids. Paste Here has no id, so it is added directly.
    addHostAction(m_pContextMenu, MU_CUT);
    addHostAction(m_pContextMenu, MU_COPY);
    addHostAction(m_pContextMenu, MU_PASTE);
    m_pContextMenu->addAction(m_pPasteHereAction);
    addHostAction(m_pContextMenu, MU_PASTE_WITH_ANIMATION);
    addHostAction(m_pContextMenu, MU_DELETE);
    m_pContextMenu->addSeparator();
    addHostMenu(m_pContextMenu, MU_ADD_KEYFRAME);
    m_pContextMenu->addSeparator();
    addHostAction(m_pContextMenu, MU_LOCK_ALL_ELEMENT);
    addHostAction(m_pContextMenu, MU_HIDE_ALL_ELEMENT);
    addHostAction(m_pContextMenu, MU_LOCK_ELEMENT);
    addHostAction(m_pContextMenu, MU_HIDE_ELEMENT);
    m_pContextMenu->addSeparator();
    addHostAction(m_pContextMenu, MU_COPY_EVENT_ACTIONS);
    addHostAction(m_pContextMenu, MU_PASTE_EVENT_ACTIONS);
    addHostAction(m_pContextMenu, MU_OPEN_EVENT_ACTIONS);

    // Registered under its id, but put in none of the menus built here.
    m_pSelectAllAction = registered(MU_SELECTALL);
    connect(m_pSelectAllAction, &QAction::triggered, this, &MUCanvas::onSelectAll);

    // This action and the next go into m_pEditPointMenu only, which contextMenuForState() picks
    // while a shape's points are edited.
    m_pOpenPathAction = new QAction(tr("Open Path"), this);
    connect(m_pOpenPathAction, &QAction::triggered, this, &MUCanvas::openPath);
    m_pStraightSegmentAction = new QAction(tr("Straight Segment"), this);
    connect(m_pStraightSegmentAction, &QAction::triggered, this, &MUCanvas::straightSegment);

    m_pBreakpointMenu = new QMenu(this);
    connect(m_pBreakpointMenu->addAction(tr("Add Breakpoint")), &QAction::triggered, this,
            &MUCanvas::addBreakpoint);
    // Kept in a member because contextMenuForState() enables or disables it each time the
    // breakpoint menu is about to open.
    m_pRemoveBreakpointAction = m_pBreakpointMenu->addAction(tr("Remove Selection"));
    connect(m_pRemoveBreakpointAction, &QAction::triggered, this, &MUCanvas::removeBreakpoint);

    m_pEditPointMenu = new QMenu(this);
    m_pEditPointMenu->addAction(m_pOpenPathAction);
    m_pEditPointMenu->addAction(m_pStraightSegmentAction);
    // Uses the same toggle as "Edit Points". This menu is offered only while isEditPoint() is
    // true, so the toggle here asks for the end of point editing.
    connect(m_pEditPointMenu->addAction(tr("End Edit Point")), &QAction::triggered, this, &MUCanvas::editPoint);
}

// Brings enabled states, visibility and labels in line with the current scene, its selection and
// the clipboard. There are three cases: a text being edited, no scene, and the normal state; the
// first two return early and leave whatever they do not set as it was.
void MUCanvas::updateActions()
{
    // While a text is edited only the hook's paste handling is refreshed. Cut, copy and delete
    // keep their last state, and their slots turn to the text hooks by themselves.
    if (m_bEditingText) {
        if (hooks().updatePasteAction)
            hooks().updatePasteAction(this);
        return;
    }
    if (QAction *pPlain = hostAction(MU_TEXT_PASTE_AS_PLAIN))
        pPlain->setVisible(false);
    MUScene *pScene = getCurrentScene();
    if (!pScene) {
        // Only disables; labels and visibility stay as the last run left them.
        for (QAction *pAction : {m_pCutAction, m_pCopyAction, m_pDeleteAction, m_pPasteAction, m_pPasteHereAction,
                                 m_pPasteWithAnimationAction, m_pEditSymbolAction, m_pEditTextAction})
            pAction->setEnabled(false);
        return;
    }
    const QList<MUElement *> lsSelection = pScene->getSelectedElements(false);
    const QList<MUElement *> &lsChildren = pScene->getChildren();
    const bool bSelection = !lsSelection.isEmpty();
    m_pCutAction->setEnabled(bSelection);
    m_pCopyAction->setEnabled(bSelection);
    m_pDeleteAction->setEnabled(bSelection);
    // One check decides all three paste entries, and canPaste() uses the same one, so they cannot
    // disagree about the clipboard's content.
    const bool bPaste = canAcceptMimeData(QGuiApplication::clipboard()->mimeData());
    m_pPasteAction->setEnabled(bPaste);
    m_pPasteHereAction->setEnabled(bPaste);
    m_pPasteWithAnimationAction->setEnabled(bPaste);

    // With a first child that is locked and visible and a second that is unlocked and hidden, the
    // first leaves both values true, the second makes bAllLocked false, and the labels become
    // "Lock All" and "Hide All". "Unlock All" needs every child locked, "Show All" needs every
    // child hidden.
    bool bAllLocked = true;
    bool bAnyVisible = false;
    // Runs after every command: stop as soon as both answers are known.
    for (MUElement *pChild : lsChildren) {
        bAllLocked = bAllLocked && pChild->isLocked();
        bAnyVisible = bAnyVisible || pChild->isVisible();
        if (!bAllLocked && bAnyVisible)
            break;
    }
    bool bAllSelectedVisible = true;
    for (MUElement *pElement : lsSelection)
        bAllSelectedVisible = bAllSelectedVisible && pElement->isVisible();
    if (QAction *p = hostAction(MU_LOCK_ALL_ELEMENT)) {
        // The entries for all elements and those for the selection exclude each other: with a
        // selection only the latter show, and with neither selection nor children none of the four
        // does.
        p->setVisible(!bSelection && !lsChildren.isEmpty());
        p->setText(bAllLocked ? tr("Unlock All") : tr("Lock All"));
    }
    if (QAction *p = hostAction(MU_HIDE_ALL_ELEMENT)) {
        p->setVisible(!bSelection && !lsChildren.isEmpty());
        p->setText(bAnyVisible ? tr("Hide All") : tr("Show All"));
    }
    if (QAction *p = hostAction(MU_LOCK_ELEMENT))
        p->setVisible(bSelection);
    if (QAction *p = hostAction(MU_HIDE_ELEMENT)) {
        p->setVisible(bSelection);
        p->setText(bAllSelectedVisible ? tr("Hide") : tr("Show"));
    }

    bool bEditText = false;
    MUElement *pFocused = getFocusedElement();
    // editText() acts on the focused element, so that element decides here, not the first selected
    // one. The selection only has to be non-empty.
    if (bSelection && pFocused && pFocused->getDisplay() == 1) {
        switch (pFocused->getType()) {
        case MU::ElementText:
        case MU::ElementDiv:
            bEditText = true;
            break;
        case MU::ElementShape:
        case MU::ElementFreeForm: {
            // The cast relies on both element types of this case being MUAutoShape objects; do not
            // add a type here that is not one.
            const int nShape = static_cast<MUAutoShape *>(pFocused)->getAutoShapeType();
            // Shape types 590, 591 and 592 get no text editing, while 589 and 593 do.
            bEditText = nShape < 590 || nShape > 592;
            break;
        }
        default:
            break;
        }
    }
    m_pEditTextAction->setVisible(bEditText);
    m_pEditTextAction->setEnabled(bEditText);

    // editSymbolClicked() opens the first selected element without looking at its type; this
    // condition makes sure that it is a symbol and the only one selected.
    const bool bEditSymbol = lsSelection.size() == 1 && lsSelection.first()->getType() == MU::ElementSymbol;
    m_pEditSymbolAction->setVisible(bEditSymbol);
    m_pEditSymbolAction->setEnabled(bEditSymbol);

    // The pointer also serves as the yes or no below: it is null unless exactly one free-form
    // shape that is not a line is selected.
    MUFreeFormShape *pShape = getEditPointFreeFormShape();
    m_pEditPointAction->setVisible(pShape);
    m_pEditPointAction->setEnabled(pShape);
    // The label names the step that comes next, so a closed path offers "Open Path" and an open
    // one "Close Path". It is left alone when no points are being edited.
    if (pShape && pShape->isEditPoint() && pShape->getPath())
        m_pOpenPathAction->setText(pShape->getPath()->isClosedPath() ? tr("Open Path") : tr("Close Path"));
}

// Answers for paste and drag alike whether the data could go into the current scene. Without a
// document, symbol or scene nothing is accepted, whatever the data holds.
bool MUCanvas::canAcceptMimeData(const QMimeData *pData) const
{
    if (!pData || !m_pDocument)
        return false;
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    if (!pSymbol || !pSymbol->getSceneManager() || !pSymbol->getSceneManager()->getCurrentScene())
        return false;
    if (pData->hasFormat(QStringLiteral("murel-resource")))
        return true;
    if (MUClipBoard::hasPasteableElements(pData))
        return true;
    // Text counts only when there are no URLs. Data with both text and a URL of an unsupported
    // file type is therefore refused, because the loop below decides alone.
    if (!pData->hasUrls())
        return pData->hasText();
    const QStringList lsSuffixes = MUResource::getSupportedExtensions(MUResource::ResourceType(-1));
    for (const QUrl &url : pData->urls()) {
        // One matching file is enough. For "/a/Photo.PNG" the suffix "PNG" is compared as "png". A
        // URL that is not a local file gives an empty path and so an empty suffix.
        if (lsSuffixes.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
            return true;
    }
    return false;
}

// Picks the menu by priority: text editing first, then a breakpoint, then point editing, and last
// the general menu, the only one for which updateActions() runs. A null result means that no menu
// opens.
QMenu *MUCanvas::contextMenuForState()
{
    if (!getCurrentScene())
        return nullptr;
    if (m_bEditingText) {
        if (hooks().updatePasteAction)
            hooks().updatePasteAction(this);
        return hooks().textContextMenu ? hooks().textContextMenu(this) : nullptr;
    }
    if (m_bEditingBreakpoint) {
        // A negative value stands for no breakpoint to remove, as on a bare spot of the ruler;
        // adding stays possible. The value 0 still enables removal.
        m_pRemoveBreakpointAction->setEnabled(m_nBreakpointValue >= 0);
        return m_pBreakpointMenu;
    }
    MUFreeFormShape *pShape = getEditPointFreeFormShape();
    if (pShape && pShape->isEditPoint())
        return m_pEditPointMenu;
    updateActions();
    return m_pContextMenu;
}

QMenu *MUCanvas::shownContextMenu() const
{
    return m_pShownMenu.data();
}

void MUCanvas::showContextMenu()
{
    showContextMenu(QCursor::pos());
}

// Blocks in exec() until the menu closes, while events go on being handled. Entries therefore run
// their slots before this method goes on, and a second request in that time is turned away by the
// check on m_pShownMenu.
void MUCanvas::showContextMenu(const QPoint &ptGlobal)
{
    if (m_pShownMenu)
        return;
    QMenu *pMenu = contextMenuForState();
    if (!pMenu)
        return;
    // Settled before the menu opens, so that closeTextMenu() can tell a text menu from the others
    // while exec() is running.
    const bool bText = hooks().textContextMenu && pMenu == hooks().textContextMenu(this);
    // Kept in global coordinates for onPasteAtCursor(), which needs the spot of the click. Only
    // the general menu has Paste Here, so the others leave the point alone.
    if (pMenu == m_pContextMenu)
        m_ptContextMenuPos = ptGlobal;
    const bool bBreakpointMenu = pMenu == m_pBreakpointMenu;
    // The canvas can be deleted while the menu is open. The guard then turns null, and the method
    // returns without touching a member.
    QPointer<MUCanvas> self(this);
    m_pShownMenu = pMenu;
    m_bTextMenuShown = bText;
    pMenu->exec(ptGlobal);
    if (!self)
        return;
    m_pShownMenu = nullptr;
    m_bTextMenuShown = false;
    // The breakpoint state lasts for one menu. Without this reset each later context menu would be
    // the breakpoint menu again. The slots have already run by now, with the stored direction and
    // positions.
    if (bBreakpointMenu)
        m_bEditingBreakpoint = false;
}

// Closing makes exec() return in showContextMenu(), which then clears the members, so nothing is
// reset here. Menus other than the text menu stay open.
void MUCanvas::closeTextMenu()
{
    // Its entries act on the text being edited, which is no longer.
    if (m_pShownMenu && m_bTextMenuShown)
        m_pShownMenu->close();
}

void MUCanvas::onSelectAll()
{
    if (m_bEditingText) {
        if (hooks().selectAllText)
            hooks().selectAllText(this);
        return;
    }
    MUScene *pScene = getCurrentScene();
    if (!pScene)
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Select All"), nullptr, nullptr);
    for (MUElement *pChild : pScene->getChildren()) {
        // A child already selected gets no second selection; instead, deselect actions are made
        // from what its getSelectedElements(true) returns.
        if (pChild->isSelected()) {
            pCommand->createActionsForDeselectAll(pChild->getSelectedElements(true), nullptr);
        } else {
            // Where parameters are appended by hand, as here, the third constructor argument
            // equals their number: 2 for the element and the flag. Change both together.
            auto *pAction = new MUCommandAction(MUCommandAction::SelectElement, m_pDocument, 2, false);
            pAction->m_lsParams << new MUCmdParam(pChild, false) << new MUCmdParam(true);
            pCommand->addAction(pAction);
        }
    }
    // Selecting changes nothing the author would undo, so it makes no step in the history.
    MUCommand::runOutsideHistory(pCommand);
    emit m_pExposingCanvas->needRepaint();
}

// ---- text editing ----

void MUCanvas::editText()
{
    // Only sends the request to the page. m_bEditingText stays as it is until setEditingText() is
    // called.
    if (MUElement *pFocused = getFocusedElement())
        emit m_pExposingCanvas->startEditText(pFocused->getId());
}

// Takes over the start or end of text editing. The flag is set first because updatePasteShortcut()
// reads it, as do the slots and menus that may run from here on.
void MUCanvas::setEditingText(bool bEditingText, int nToolBarX, int nToolBarY)
{
    m_bEditingText = bEditingText;
    if (!bEditingText)
        closeTextMenu();
    updatePasteShortcut();
    if (bEditingText) {
        // The toolbar goes 10 pixels above the given point, in global coordinates: (200, 50) on
        // the canvas becomes mapToGlobal of (200, 40).
        if (hooks().moveFloatToolbar)
            hooks().moveFloatToolbar(this, mapToGlobal(QPoint(nToolBarX, nToolBarY - 10)));
        if (MUScene *pScene = getCurrentScene()) {
            auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
            pCommand->createActionsForDeselectAll(pScene->getSelectedElements(true), getFocusedElement());
            MUCommand::runOutsideHistory(pCommand);
        }
    }
    if (hooks().setEditing)
        hooks().setEditing(this, bEditingText);
    if (m_pDocument) {
        // Text typed and not finished yet is a change the author would lose.
        m_pDocument->setEditInProgress(bEditingText);
        // Run at the start as well as at the end of editing, with the new state as its single
        // parameter.
        auto *pCommand = new MUCommand(m_pDocument, QString(), this, nullptr);
        auto *pAction = new MUCommandAction(MUCommandAction::TextEditing, m_pDocument, 1, true);
        pAction->m_lsParams << new MUCmdParam(bEditingText);
        pCommand->addAction(pAction);
        MUCommand::runOutsideHistory(pCommand);
    }
}

// Ends editing from the canvas's side: flag, menu and paste keys change at once, without waiting
// for the page. The document's edit-in-progress mark and the setEditing hook are not touched here;
// they change in setEditingText().
void MUCanvas::stopEditText(bool bImmediately)
{
    m_bEditingText = false;
    closeTextMenu();
    updatePasteShortcut();
    emit m_pExposingCanvas->stopEditText(bImmediately);
}

void MUCanvas::execTextCommand(const QString &strName, const QString &strValue)
{
    QString strSent = strValue;
    // Only a font name that is not blank is translated for the page. Other commands, and a blank
    // font name, are sent exactly as they came.
    if (strName == QLatin1String(MUTextCommands::FontName) && !strValue.trimmed().isEmpty()) {
        MUScene *pScene = getCurrentScene();
        // Without a scene, default font kinds are used, so the command is still sent.
        strSent = muPageFontFamily(strValue, pScene ? pScene->pageFontKinds() : MUFontKinds());
    }
    emit m_pExposingCanvas->execTextEditorCommand(strName, strSent);
}

void MUCanvas::onTextFormatChanged(const QString &strInfo)
{
    // A report that arrives after editing has ended is dropped, so it cannot overwrite the state
    // shown for something else.
    if (!m_bEditingText)
        return;
    // Text that is not a JSON object gives an empty object here, and that is passed on to the hook
    // and the command like any other format.
    const QJsonObject joFormat = QJsonDocument::fromJson(strInfo.toUtf8()).object();
    if (hooks().setCurrentFormat)
        hooks().setCurrentFormat(this, joFormat);
    if (!m_pDocument)
        return;
    auto *pCommand = new MUCommand(m_pDocument, QString(), this, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::TextFormatChanged, m_pDocument, 1, true);
    pAction->m_lsParams << new MUCmdParam(joFormat);
    pCommand->addAction(pAction);
    MUCommand::runOutsideHistory(pCommand);
}

void MUCanvas::requestEditHtml()
{
    // A page that is not editing a text answers nothing.
    constexpr int kEditHtmlTimeoutMs = 10000;
    // The callback is registered before the signal goes out, so the ticket is known when the
    // answer comes. Up to 10 seconds may pass until then, hence the second look at m_bEditingText:
    // an answer for a text no longer edited is ignored, as is any end other than Answered.
    const quint64 nTicket = m_requests.ask(page(), kEditHtmlTimeoutMs, [this](MUPageRequestEnd eEnd, const QVariant &html) {
        if (eEnd == MUPageRequestEnd::Answered && m_bEditingText)
            editTextInnerHTML(html.toString());
    });
    emit m_pExposingCanvas->requestEditHtml(nTicket);
}

void MUCanvas::editTextInnerHTML(const QString &strText)
{
    if (hooks().editHtml)
        hooks().editHtml(this, strText);
}

void MUCanvas::onTextEditShortcutsChanged()
{
    if (hooks().shortcutsData)
        emit m_pExposingCanvas->textEditShortcutsChanged(hooks().shortcutsData(this));
}

// Lends the standard paste keys to the text editor and takes them back afterwards. It may be
// called repeatedly in either state. A second call while editing finds an empty sequence and keeps
// the flag, and a second call after editing finds the flag false and changes nothing.
void MUCanvas::updatePasteShortcut()
{
    ContextAction *pPaste = ActionManager::getAction(QLatin1String(MU_PASTE));
    if (!pPaste)
        return;
    const QKeySequence standard(QKeySequence::Paste);
    if (m_bEditingText) {
        // Only the standard keys are taken. If the author has bound paste to other keys, they stay
        // and the flag is not set, so nothing is put back later.
        if (pPaste->getKeySequence() == standard) {
            pPaste->setKeySequence(QKeySequence());
            s_bRestoreShortcut = true;
        }
        return;
    }
    // Restores only into an empty sequence: keys assigned while the text was being edited win over
    // the standard ones.
    if (s_bRestoreShortcut && pPaste->getKeySequence().isEmpty())
        pPaste->setKeySequence(standard);
    s_bRestoreShortcut = false;
}

// ---- points and symbols ----

MUFreeFormShape *MUCanvas::getEditPointFreeFormShape() const
{
    MUScene *pScene = getCurrentScene();
    if (!pScene)
        return nullptr;
    const QList<MUElement *> lsSelection = pScene->getSelectedElements(false);
    // The size is tested first, since first() must not be called on an empty list. The type test
    // is what allows the cast below.
    if (lsSelection.size() != 1 || lsSelection.first()->getType() != MU::ElementFreeForm)
        return nullptr;
    auto *pShape = static_cast<MUFreeFormShape *>(lsSelection.first());
    // A line is a free-form shape too, but is offered no point editing.
    return pShape->isLine() ? nullptr : pShape;
}

// A toggle: the page is sent the opposite of the present state, true to begin and false to end.
// The shape's own state is not changed here.
void MUCanvas::editPoint()
{
    MUElement *pFocused = getFocusedElement();
    if (!pFocused || pFocused->getType() != MU::ElementFreeForm)
        return;
    auto *pShape = static_cast<MUFreeFormShape *>(pFocused);
    emit m_pExposingCanvas->editPoint(pShape->getId(), !pShape->isEditPoint());
}

void MUCanvas::openPath()
{
    MUElement *pFocused = getFocusedElement();
    if (!pFocused || pFocused->getType() != MU::ElementFreeForm)
        return;
    auto *pShape = static_cast<MUFreeFormShape *>(pFocused);
    // Sends the path's present state, not the wanted one: true means the path is closed now, which
    // is when the entry reads "Open Path".
    if (MUBezierPath *pPath = pShape->getPath())
        emit m_pExposingCanvas->openPath(pShape->getId(), pPath->isClosedPath());
}

void MUCanvas::straightSegment()
{
    MUElement *pFocused = getFocusedElement();
    if (pFocused && pFocused->getType() == MU::ElementFreeForm)
        emit m_pExposingCanvas->straightSegment(pFocused->getId());
}

void MUCanvas::editSymbolClicked()
{
    MUScene *pScene = getCurrentScene();
    if (!pScene)
        return;
    const QList<MUElement *> lsSelection = pScene->getSelectedElements(false);
    if (!lsSelection.isEmpty())
        editSymbol(lsSelection.first()->getId());
}

// ---- breakpoints ----

void MUCanvas::setEditingBreakpoint(int nDirection, int nValue, int nRulerPos)
{
    // Kept for the two menu slots: addBreakpoint() uses the ruler position, removeBreakpoint() the
    // value, and both the direction. The flag set last makes the next context menu the breakpoint
    // menu.
    m_nBreakpointDirection = nDirection;
    m_nBreakpointValue = nValue;
    m_nBreakpointRulerPos = nRulerPos;
    m_bEditingBreakpoint = true;
}

void MUCanvas::addBreakpoint()
{
    // Positions 1 and 10000 are accepted, 0 and 10001 are not. A position outside is ignored, not
    // moved to the limit.
    if (!m_pDocument || m_nBreakpointRulerPos < 1 || m_nBreakpointRulerPos > kMaxStageSize)
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Add Breakpoint"), nullptr, nullptr);
    pCommand->createActionsToAddBreakpoint(m_nBreakpointDirection, m_nBreakpointRulerPos);
    // With no action there is nothing to add. The command was never submitted, so it is deleted
    // here and no empty step reaches the history.
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    m_pDocument->submitCommand(pCommand, false);
}

void MUCanvas::removeBreakpoint()
{
    if (!m_pDocument)
        return;
    const QMessageBox::StandardButton eAnswer =
        IMessageBox::question(ICore::getMainWindow(), tr("Remove Breakpoint"),
                              tr("Are you sure you want to remove the current breakpoint?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The document is tested again because events are handled while the question is open, and the
    // canvas may have lost its document in that time.
    if (eAnswer != QMessageBox::Yes || !m_pDocument)
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Remove Breakpoint"), nullptr, nullptr);
    pCommand->createActionsToRemoveBreakpoint(m_nBreakpointDirection, m_nBreakpointValue);
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    m_pDocument->submitCommand(pCommand, false);
}

// Resizes the stage along one axis, 0 for width and 1 for height, and moves to the breakpoint that
// the new size falls in. An axis whose current id is 0 is left alone, as is any other direction.
void MUCanvas::setCurrentBreakpoint(int nDirection, int nPos)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUBreakpointManager *pManager = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pManager)
        return;
    // Unlike addBreakpoint(), this moves a value to the limit: 5 becomes 20 and 12000 becomes
    // 10000.
    nPos = qBound(kMinStageSize, nPos, kMaxStageSize);
    const QPair<int, int> key = pManager->getCurrentId(true);
    QPair<int, int> newKey = key;
    int nAction = 0;
    if (nDirection == 0 && key.first != 0) {
        // Only the id of the resized axis is replaced. The other axis enters the lookup with its
        // present breakpoint size, raised to 0 if negative, and keeps its id.
        newKey.first = pManager->getBreakpointBySize(nPos, qMax(0, pManager->getVBreakpoint(key.second))).first;
        nAction = MUCommandAction::ChangeStageWidth;
    } else if (nDirection == 1 && key.second != 0) {
        newKey.second = pManager->getBreakpointBySize(qMax(0, pManager->getHBreakpoint(key.first)), nPos).second;
        nAction = MUCommandAction::ChangeStageHeight;
    } else {
        return;
    }
    auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
    auto *pAction = new MUCommandAction(nAction, m_pDocument, 2, false);
    pAction->m_lsParams << new MUCmdParam(pSymbol, false) << new MUCmdParam(nPos);
    pCommand->addAction(pAction);
    // The size comes first and the switch second, both in one command. A size that stays within
    // the current breakpoint needs no switch.
    if (newKey != key)
        pCommand->createActionsToChangeCurrentBreakpoint(pSymbol, newKey.first, newKey.second,
                                                         pSymbol->isResponsiveMode(), false);
    MUCommand::runOutsideHistory(pCommand);
}

// ---- media ----

void MUCanvas::updateMediaProps(int nElementId, int nVideoWidth, int nVideoHeight, int nDuration)
{
    // Comes before the checks, so it happens for a report that is then ignored as well.
    dropKeptPacket();
    MUScene *pScene = getCurrentScene();
    // A duration of 0 is accepted; a negative one discards the whole report, size included.
    if (!pScene || !m_pDocument || nDuration < 0)
        return;
    MUElement *pElement = pScene->findElementById(nElementId);
    // The element may be gone or be of another type by the time the page reports. Only audio and
    // video may pass, as the cast below depends on it.
    if (!pElement || (pElement->getType() != MU::ElementAudio && pElement->getType() != MU::ElementVideo))
        return;
    auto *pMedia = static_cast<MUMedia *>(pElement);
    const bool bSize = nVideoWidth >= 1 && nVideoHeight >= 1;
    MUResource *pResource = pMedia->getMediaResource();
    auto *pVideo = pResource && pResource->getType() == MUResource::ResourceVideo
        ? static_cast<MediaResource *>(pResource)
        : nullptr;
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    // A video takes its pixel size as its own once, on its first load.
    const bool bTakeSize = !pMedia->isInfoLoaded() && pElement->getType() == MU::ElementVideo && bSize && pSymbol;

    auto *pCommand = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
    // Measured again at every load: only a value that differs is a change.
    if (pMedia->getDuration() != nDuration) {
        auto *pDuration = new MUElementCommandAction(MUElementCommandAction::ChangeMediaDuration, m_pDocument, 2, false);
        pDuration->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(nDuration);
        pCommand->addAction(pDuration);
    }
    // If the page gives no usable size, the resource's own is used, so the comparison below finds
    // no difference. A report of 0 by 0 for a 640 by 360 resource keeps 640 by 360 and adds no
    // size action.
    const QSize size = bSize ? QSize(nVideoWidth, nVideoHeight) : pVideo ? pVideo->getSize() : QSize();
    if (bTakeSize || (pVideo && pVideo->getSize() != size)) {
        auto *pInfo = new MUElementCommandAction(MUElementCommandAction::ChangeMediaInfo, m_pDocument, 4, false);
        // The last parameter is the loaded mark, which stays true once it is set. Later loads then
        // leave bTakeSize false, and a size the author has chosen since is not overwritten.
        pInfo->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(size.width())
                          << new MUCmdParam(size.height()) << new MUCmdParam(pMedia->isInfoLoaded() || bTakeSize);
        pCommand->addAction(pInfo);
    }
    if (bTakeSize) {
        // Each breakpoint has its own geometry, so the size is written for all of them. Without a
        // breakpoint manager the single layout {0, 0} stands in.
        const QVector<QPair<int, int>> lsKeys = pSymbol->getBreakpointManager()
                                                    ? pSymbol->getBreakpointManager()->getAllBreakpointIds(true)
                                                    : QVector<QPair<int, int>>{{0, 0}};
        for (const QPair<int, int> &key : lsKeys) {
            // The layout has to be switched before the parameters are prepared, so that each
            // action is built for its own breakpoint.
            pElement->setCurrentLayoutID(key);
            auto *pGeometry = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, m_pDocument, 0, false);
            pGeometry->prepareChangeGeometryParams(pElement);
            pGeometry->setChangeGeometryProperty(MU::PropWidth, double(nVideoWidth));
            pGeometry->setChangeGeometryProperty(MU::PropHeight, double(nVideoHeight));
            pCommand->addAction(pGeometry);
        }
        // Puts the element back on the symbol's current layout; without it the element would stay
        // on the last breakpoint of the loop.
        pElement->setCurrentLayoutID(pSymbol->getCurrentLayoutId(true));
    }
    // Facts the page measured, in no undo step; the project's files take
    // them when it is saved, so the run marks the project.
    MUCommand::runOutsideHistory(pCommand);
}
