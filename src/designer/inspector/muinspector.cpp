/*
 * Feeds the pages of one inspector tab from the active editor and sends their edits back to its
 * document. Activating an editor connects its document messages, reloadInspector() reads the
 * selection afresh, and updateInspectorPages() then decides which pages show, so those two run in
 * that order. Later messages come through handleDocumentChanged(), which hands them to the page
 * descriptors unless the selection is locked. Edits return through processCommand(), which either
 * opens a new undo step or joins the one left open by the same widget. The title bars at the end
 * draw themselves and report presses to titleClicked().
 */
#include "inspector/muinspector.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "canvas/mucanvas.h"
#include "commands/muupdateviewinfo.h"
#include "core/editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/mubrowserwarnings.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mutextelementpage.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "ui/mueditor.h"
#include "ui/iui.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 24;
// handleDocumentChanged() restarts this delay with each message while a reload is pending, so the
// scroll position is put back once, after the last of them.
constexpr int kScrollRestoreMs = 100;

// One settings key per page id: page 3 is stored under Inspector/Expand3. Renumbering a page makes
// it lose its saved state or take over that of another page.
QString expandKey(int nPageId)
{
    return QStringLiteral("Inspector/Expand%1").arg(nPageId);
}

} // namespace

MUInspector::MUInspector(QWidget *pParent) : QScrollArea(pParent)
{
    verticalScrollBar()->setTracking(true);
    m_pContent = new QWidget;
    m_pContent->setObjectName(QStringLiteral("inspector_liswidget"));
    m_pLayout = new QVBoxLayout(m_pContent);
    m_pLayout->setObjectName(QStringLiteral("vLayout"));
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    // The fixed vertical policy keeps the column at the height its pages ask for, while
    // setWidgetResizable() lets it follow the panel's width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(m_pContent->sizePolicy().hasHeightForWidth());
    m_pContent->setSizePolicy(policy);
    setWidget(m_pContent);
    setWidgetResizable(true);

    m_pScrollTimer = new QTimer(this);
    m_pScrollTimer->setSingleShot(true);
    connect(m_pScrollTimer, &QTimer::timeout, this, &MUInspector::updateVScrollBar);

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUInspector::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUInspector::updateEditorDeactivated);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MUInspector::onUserScrolled);
}

MUInspector::~MUInspector()
{
    // A field that has the focus commits its edit as it loses it and asks
    // the inspector for the selection: let it while the inspector is whole.
    QWidget *pFocus = QApplication::focusWidget();
    if (pFocus && isAncestorOf(pFocus))
        pFocus->clearFocus();
    // Must come before the descriptors are deleted, since the expanded state is read from them.
    writeSetting();
    m_editorConnections.drop();
    m_pEditor = nullptr;
    m_pDocument = nullptr;
    // The command queue is shared by every document: the plugin ends it.
    qDeleteAll(m_lsInfos);
    m_lsInfos.clear();
}

// Null when no document is open, and also once the document has been destroyed, because the member
// is a guarded pointer.
MUDocument *MUInspector::getDocument() const
{
    return qobject_cast<MUDocument *>(m_pDocument.data());
}

// Appends a descriptor to the column in call order. The title is given to the descriptor and laid
// out first, because addContentPageWidget() looks up its index to place the page below it. A
// descriptor without a page yet only gets its title here; its page is placed when it is made.
void MUInspector::addItem(MUAbstractInspectorPageInfo *pInfo, bool bWithTitle)
{
    if (!pInfo)
        return;
    m_lsInfos.append(pInfo);
    // Collapsed and not shown is the starting state; readSetting() and showPage() change it later.
    pInfo->setExpanded(false);
    pInfo->setShown(false);
    if (bWithTitle) {
        auto *pTitle = new MUInspectorPageTitle(this);
        pTitle->setObjectName(QStringLiteral("pageTitle%1").arg(pInfo->getPageId()));
        pInfo->setTitle(pTitle);
        pTitle->setInspectorPageInfo(pInfo);
        m_pLayout->addWidget(pTitle);
        pTitle->hide();
        addContentPageWidget(pInfo);
        connect(pTitle, &MUInspectorPageTitle::clicked, this, &MUInspector::titleClicked);
    } else {
        addContentPageWidget(pInfo);
    }
}

// May be called more than once for a descriptor: before its page exists it does nothing, and a
// page already in the column is moved. With the title at index 4 the page goes to index 5.
void MUInspector::addContentPageWidget(MUAbstractInspectorPageInfo *pInfo)
{
    QWidget *pPage = pInfo ? pInfo->getContentPage() : nullptr;
    if (!pPage)
        return;
    if (pPage->parentWidget() != m_pContent)
        pPage->setParent(m_pContent);
    // Taken out first, so that a repeated call does not leave two entries for one page, and so
    // that the title's index below is counted without it.
    m_pLayout->removeWidget(pPage);
    if (!pInfo->getTitle()) {
        m_pLayout->addWidget(pPage);
    } else {
        const int nTitle = m_pLayout->indexOf(pInfo->getTitle());
        if (nTitle >= 0)
            m_pLayout->insertWidget(nTitle + 1, pPage);
    }
    // Placing a page never shows it; showPage() and titleClicked() decide that from the shown and
    // expanded flags.
    pPage->hide();
}

// Pages without a stored value, or without a settings object, start collapsed. Works on the
// descriptors added so far, so it belongs after the addItem() calls.
void MUInspector::readSetting()
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    for (MUAbstractInspectorPageInfo *pInfo : qAsConst(m_lsInfos))
        pInfo->setExpanded(pSettings ? pSettings->value(expandKey(pInfo->getPageId()), false).toBool() : false);
}

void MUInspector::writeSetting() const
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    for (MUAbstractInspectorPageInfo *pInfo : m_lsInfos)
        pSettings->setValue(expandKey(pInfo->getPageId()), pInfo->isExpanded());
}

// An editor of another kind casts to null, which empties the selection and so hides the pages that
// need one.
void MUInspector::updateEditorActivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // Activating the same editor again must not close the burst or read everything anew.
    if (pMuEditor == m_pEditor)
        return;
    m_pEditor = pMuEditor;
    m_editorConnections.follow(pMuEditor, this, &MUInspector::handleDocumentLoaded,
                               &MUInspector::handleDocumentChanged, &MUInspector::handleDocumentClosing);
    // A burst belongs to one document; the next edit has to start an undo step of its own.
    closeBurst();
    reloadInspector();
    updateInspectorPages();
}

// Only the editor followed here counts: if B was activated before the message that A was
// deactivated arrives, B stays connected.
void MUInspector::updateEditorDeactivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    if (!pMuEditor || pMuEditor != m_pEditor)
        return;
    m_editorConnections.drop();
    m_pEditor = nullptr;
    closeBurst();
    reloadInspector();
}

void MUInspector::handleDocumentLoaded()
{
    reloadInspector();
    updateInspectorPages();
}

void MUInspector::handleDocumentClosing() {}

// Clears everything before reading, so that each early return leaves an empty selection and not
// pointers into the former document. It only refreshes the stored state; showing the pages is left
// to the caller.
void MUInspector::reloadInspector()
{
    m_pDocument = nullptr;
    m_pCurrentTimeline = nullptr;
    m_pCurrentScene = nullptr;
    m_lsSelectedElements.clear();
    // Makes the next document message look for locked elements again.
    m_nSelectionLocked = -1;
    m_lsSelectedScenes.clear();
    if (!m_pEditor)
        return;
    auto *pDocument = qobject_cast<MUDocument *>(m_pEditor->getDocument());
    if (!pDocument)
        return;
    m_pDocument = pDocument;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pScenes)
        return;
    m_lsSelectedScenes = pScenes->getSelectedScenes();
    m_pCurrentScene = pScenes->getCurrentScene();
    if (m_pCurrentScene) {
        if (MUTimelineManager *pTimelines = m_pCurrentScene->getTimelineManager())
            m_pCurrentTimeline = pTimelines->getCurrentTimeline();
        m_lsSelectedElements = m_pCurrentScene->getSelectedElements(false);
    }
}

// Shows or hides each page for the stored selection and has the shown ones read their values at
// once, without waiting for a message. showPage() may make the content page, so the page is asked
// for only after it.
void MUInspector::updateInspectorPages()
{
    for (MUAbstractInspectorPageInfo *pInfo : qAsConst(m_lsInfos)) {
        const bool bShow = pInfo->shouldShowPageWhenSelectChanged();
        showPage(pInfo, bShow);
        // Web fonts may have come or gone while the pages were not listening.
        if (auto *pText = qobject_cast<MUTextElementPage *>(pInfo->getContentPage()))
            pText->reloadWebFonts();
        // The Text page's font list reload joins with the Text page.
        if (bShow && pInfo->getContentPage())
            pInfo->getContentPage()->updateCurrentValue();
    }
}

void MUInspector::updateInsInfo()
{
    reloadInspector();
    updateInspectorPages();
}

// While the panel is hidden, showPage() leaves the titles alone and pages get no messages, so
// everything is read again when it appears.
void MUInspector::onToggleShowHide(bool bShow)
{
    if (bShow)
        updateInsInfo();
}

// Goes by the descriptors' flags and not by widget visibility, so it also answers while the panel
// itself is hidden.
bool MUInspector::isVisibleItems() const
{
    for (MUAbstractInspectorPageInfo *pInfo : m_lsInfos) {
        if (pInfo->isShown())
            return true;
    }
    return false;
}

// Takes each message through four steps: close the burst if something else changed the document,
// note or perform a reload, check for locked elements, then pass the message to the descriptors.
// The argument is cast without a check, so it must be a MUUpdateViewInfo or null.
void MUInspector::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = static_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo)
        return;
    MUDocument *pDocument = getDocument();
    // Messages caused by our own submission are exempt, since m_pLastCommand is set before the
    // document has taken the command. Any other current command, or an undo, ends the burst.
    if (!m_bSubmitting && ((pDocument && pDocument->getCurrentCommand() != m_pLastCommand) || pInfo->isUndoCmd))
        closeBurst();

    const int nId = pInfo->cmd;
    bool bEnded = false;
    switch (nId) {
    case MUCommandAction::AddElement:
    case MUCommandAction::RemoveElement:
    case MUCommandAction::MoveElementToParent:
    case MUCommandAction::AddScene:
    case MUCommandAction::RemoveScene:
    case MUCommandAction::SelectScene:
    case MUCommandAction::SetCurrentTimeline:
    case MUCommandAction::SelectElement:
    case MUCommandAction::EditedSymbolStackChanged:
        // The selection or the tree is changing. Reading waits for the command's end, so that a
        // command with many such messages causes one reload and never reads a half-changed tree.
        m_bReloadPending = true;
        break;
    case MUCommandAction::CommandFinished:
        bEnded = true;
        // Done before the descriptors are updated below, so that they choose and fill their pages
        // from the new selection.
        if (m_bReloadPending)
            reloadInspector();
        break;
    case MUCommandAction::TextEditing:
        // A message without parameters counts as the end of text editing.
        m_bEditingText = pInfo->params && !pInfo->params->isEmpty() && pInfo->params->first()->getAsBool();
        break;
    default:
        break;
    }

    // Whether one of the elements shown here is locked is read again at a
    // command's end and at a message that may change it, a lock or an
    // element joining or leaving a tree (a locked parent locks it); the
    // elements themselves follow at the command's end. Walking them again
    // for each of thousands of other messages (a move of them all, undone)
    // took the square of the selection.
    if (m_nSelectionLocked < 0 || bEnded || nId == MUElementCommandAction::ChangeLocked
        || nId == MUCommandAction::AddElement || nId == MUCommandAction::RemoveElement
        || nId == MUCommandAction::MoveElementToParent) {
        m_nSelectionLocked = 0;
        for (MUElement *pElement : qAsConst(m_lsSelectedElements)) {
            if (pElement->isLocked()) {
                m_nSelectionLocked = 1;
                break;
            }
        }
    }
    if (m_nSelectionLocked > 0) {
        // A pending reload stays pending through this return, so the pages are still chosen anew
        // at the end of the first command that finds the selection unlocked.
        m_pContent->hide();
        return;
    }
    m_pContent->show();

    for (MUAbstractInspectorPageInfo *pPageInfo : qAsConst(m_lsInfos))
        pPageInfo->update(pInfo);
    if (m_bReloadPending)
        m_pScrollTimer->start(kScrollRestoreMs);
    // Cleared only after the loop above, because each descriptor asks isReloadPending() to decide
    // whether to check its page's visibility.
    if (bEnded)
        m_bReloadPending = false;
}

// Records whether the page applies to the selection, then sets the title and the content to match.
// A page can be shown and collapsed at once: its title is visible, its content is not.
void MUInspector::showPage(MUAbstractInspectorPageInfo *pInfo, bool bShow)
{
    if (!pInfo)
        return;
    pInfo->setShown(bShow);
    if (MUInspectorPageTitle *pTitle = pInfo->getTitle()) {
        // Inside a hidden panel every title counts as invisible, so the comparison would say
        // nothing; onToggleShowHide() catches up later.
        if (isVisible() && pTitle->isVisible() != bShow)
            pTitle->setVisible(bShow);
    } else {
        // Without a title there is nothing to click, so such a page is expanded whenever it is
        // shown.
        pInfo->setExpanded(bShow);
    }
    const bool bShowContent = bShow && pInfo->isExpanded();
    // A page made when first shown is made before its title shows: a
    // collapsed page still marks its title with its browser warnings.
    if (bShow && !pInfo->getContentPage() && (bShowContent || pInfo->marksTitle() || !isCanvasDrawing()))
        pInfo->createContentWin();
    // Comes after the creation above, which leaves a new page hidden.
    if (QWidget *pPage = pInfo->getContentPage())
        pPage->setVisible(bShowContent);
}

// Flips the page's expanded state and brings title and content in line with it. A page not made so
// far is made on its first expansion.
void MUInspector::titleClicked(MUInspectorPageTitle *pTitle)
{
    MUAbstractInspectorPageInfo *pInfo = nullptr;
    for (MUAbstractInspectorPageInfo *pCandidate : qAsConst(m_lsInfos)) {
        if (pCandidate->getTitle() == pTitle)
            pInfo = pCandidate;
    }
    if (!pInfo)
        return;
    pInfo->setExpanded(!pInfo->isExpanded());
    const bool bShowContent = pInfo->isExpanded() && pInfo->isShown();
    if (pTitle->isVisible() != pInfo->isShown())
        pTitle->setVisible(pInfo->isShown());
    // The title turns bold or regular with this click, which changes its width and so the button's
    // place.
    pTitle->updateButtonWarningGeometry();
    pTitle->update();
    if (bShowContent && !pInfo->getContentPage())
        makeContentPage(pInfo);
    QWidget *pPage = pInfo->getContentPage();
    if (!pPage || pPage->isVisible() == bShowContent)
        return;
    pPage->setVisible(bShowContent);
    // Called after the page became visible, because the descriptor passes messages only to a
    // visible page.
    onPageExpandCollapse(pInfo);
}

// Sends the one page a made-up end of command, so that changes it missed while collapsed are
// applied now. The message lives on the stack and must not be kept by the page.
void MUInspector::onPageExpandCollapse(MUAbstractInspectorPageInfo *pInfo)
{
    if (!pInfo || !pInfo->isExpanded() || !isVisible())
        return;
    MUUpdateViewInfo info;
    info.cmd = MUCommandAction::CommandFinished;
    pInfo->update(&info);
}

void MUInspector::makeContentPage(MUAbstractInspectorPageInfo *pInfo)
{
    if (!pInfo || pInfo->getContentPage())
        return;
    pInfo->createContentWin();
    // A new page has seen none of the earlier messages and would otherwise stay without values
    // until the next change.
    if (pInfo->isShown() && pInfo->getContentPage())
        pInfo->getContentPage()->updateCurrentValue();
}

// Without an editor or a canvas there is nothing to wait for, and the answer is false.
bool MUInspector::isCanvasDrawing() const
{
    MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr;
    return pCanvas && !pCanvas->hasDrawnScene();
}

// Only a dragged slider counts. Jumps of the value as pages appear, vanish or change height would
// otherwise overwrite the position to be restored.
void MUInspector::onUserScrolled(int nValue)
{
    if (nValue != m_nSavedScroll && verticalScrollBar()->isSliderDown())
        m_nSavedScroll = nValue;
}

void MUInspector::updateVScrollBar()
{
    // The scroll bar limits the value to its range. If the column is too short now, the saved
    // position is kept and used again when it grows.
    verticalScrollBar()->setValue(m_nSavedScroll);
}

int MUInspector::playhead() const
{
    return m_pCurrentTimeline ? m_pCurrentTimeline->getCurrentTime() : -1;
}

// Decides whether an edit joins the open undo step. Two steps of one spin box with nothing between
// them join; if the playhead moved from 0 to 500 in between, the second starts a new step, as it
// may concern another key. The stored command is only compared here, not dereferenced.
bool MUInspector::burstContinues(QWidget *pWidgetCmdSrc) const
{
    // A burst's first command may still wait in the queue, or the author
    // may have moved the playhead or the selection without a new command.
    MUDocument *pDocument = getDocument();
    return pWidgetCmdSrc && pWidgetCmdSrc == m_pCommandSource && m_pLastCommand && pDocument
           && pDocument->getCurrentCommand() == m_pLastCommand && playhead() == m_nBurstTime
           && m_lsSelectedElements == m_lsBurstElements && m_lsSelectedScenes == m_lsBurstScenes;
}

// Clearing the widget and the command is enough, as burstContinues() requires both; the time and
// the selection are overwritten when the next burst opens.
void MUInspector::closeBurst()
{
    m_pCommandSource = nullptr;
    m_pLastCommand = nullptr;
}

// Takes over the command on every path, so the caller must not touch it afterwards. A null source
// widget never joins a burst, which gives each such command its own undo step.
void MUInspector::processCommand(MUCommand *pCmd, QWidget *pWidgetCmdSrc)
{
    if (!pCmd)
        return;
    MUDocument *pDocument = getDocument();
    // A command without actions would leave an empty undo step, and without a document there is
    // nowhere to send it.
    if (pCmd->getActions().isEmpty() || !pDocument) {
        delete pCmd;
        return;
    }
    if (burstContinues(pWidgetCmdSrc)) {
        // The step joined is maybe already saved: the change stays marked.
        MUCommand::runOutsideHistory(pCmd);
        return;
    }
    // The burst is described before submitting, since the submission can lead straight back into
    // handleDocumentChanged(). The flag around the call keeps that from closing the burst just
    // opened.
    m_pCommandSource = pWidgetCmdSrc;
    m_pLastCommand = pCmd;
    m_nBurstTime = playhead();
    m_lsBurstElements = m_lsSelectedElements;
    m_lsBurstScenes = m_lsSelectedScenes;
    m_bSubmitting = true;
    pDocument->submitCommand(pCmd, false);
    m_bSubmitting = false;
}

MUInspectorPageTitle::MUInspectorPageTitle(QWidget *pParent) : QWidget(pParent)
{
    setMinimumHeight(kTitleHeight);
    setMaximumHeight(kTitleHeight);
    m_pWarningButton = new MUBrowserWarningsButton(this);
    m_pWarningButton->hide();
}

void MUInspectorPageTitle::setInspectorPageInfo(MUAbstractInspectorPageInfo *pInfo)
{
    m_pInfo = pInfo;
    updateButtonWarningGeometry();
}

// Used for both measuring and painting, so that the warnings button is placed by the width the
// text really has.
QFont MUInspectorPageTitle::titleFont() const
{
    QFont font = this->font();
    if (m_pInfo && m_pInfo->isExpanded())
        font.setWeight(QFont::Bold);
    return font;
}

void MUInspectorPageTitle::updateButtonWarningGeometry()
{
    // A hidden button is placed when it shows (displayWarnings): measuring
    // every title as the panel is made would be start-up time for nothing.
    if (!m_pInfo || m_pInfo->getTitleText().isEmpty() || m_pWarningButton->isHidden())
        return;
    const int nTextWidth = QFontMetrics(titleFont()).horizontalAdvance(m_pInfo->getTitleText());
    // The text starts one title height from the left. A text 60 pixels wide puts the button at 24
    // + 60 + 9 = 93, and since a QRect made of two points includes both, it measures 17 by 17.
    const int nLeft = kTitleHeight + nTextWidth + 9;
    m_pWarningButton->setGeometry(QRect(QPoint(nLeft, 4), QPoint(nLeft + 16, 20)));
}

void MUInspectorPageTitle::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    // The connected slot has switched the expanded state by the time this returns, so the repaint
    // shows the new arrow and font.
    emit clicked(this);
    update();
}

void MUInspectorPageTitle::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        update();
}

// Entering and leaving repaint the title because the style option in paintEvent() carries the
// hover state.
void MUInspectorPageTitle::enterEvent(QEvent *)
{
    update();
}

void MUInspectorPageTitle::leaveEvent(QEvent *)
{
    update();
}

void MUInspectorPageTitle::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass shows its style sheet background only if it draws this primitive
    // itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter stylePainter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &stylePainter, this);
    // Only one painter may be active on a widget, so this one ends before the next begins.
    stylePainter.end();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int h = height();
    const bool bExpanded = m_pInfo && m_pInfo->isExpanded();
    const QPixmap arrow = IUi::getInstance()->getPixmap(bExpanded ? QStringLiteral("expand") : QStringLiteral("collapse"),
                                                        IUi::ImageStateNormal, IUi::ImageSizeNone,
                                                        QStringLiteral(":/designer/images/"));
    // Centred in a square as wide as the title is high: in 24 pixels, a 16-pixel arrow starts at
    // 4.
    if (!arrow.isNull())
        painter.drawPixmap(h / 2 - arrow.width() / 2, h / 2 - arrow.height() / 2, arrow);
    if (!m_pInfo)
        return;
    const QFont font = titleFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int nTextWidth = metrics.horizontalAdvance(m_pInfo->getTitleText());
    const int nTextHeight = metrics.height();
    painter.drawText(QRect(h, h / 2 - nTextHeight / 2, nTextWidth, nTextHeight), Qt::AlignVCenter,
                     m_pInfo->getTitleText());
}

MUEditor *MUInspector::getCurrentEditor() const
{
    return m_pEditor.data();
}
