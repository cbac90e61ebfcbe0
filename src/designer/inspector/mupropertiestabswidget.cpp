/*
 * Builds the tabbed properties panel and keeps its tabs, dock title and page contents in step with
 * the active editor. Editor, document and canvas signals end mostly in two calls: updatePaneTitle,
 * which words the title from the selection, and updateVisibleTabs, which asks the inspector behind
 * a tab whether it has anything to show. The tab widget takes a hidden tab out of Qt's own tab
 * list and remembers it by logical index, so code that must reach hidden pages loops over logical
 * indices. Page contents can be made one per event loop turn through zero timers, which leaves
 * room for input in between.
 */
#include "inspector/mupropertiestabswidget.h"

#include "ui/iuiutils.h"

#include "canvas/mucanvas.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "ui/mueditor.h"
#include "ui/iui.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QSettings>
#include <QSpacerItem>
#include <QStyleOptionTab>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kRuleColor(102, 102, 102, 255);
// Pixels of the dock's width kept free of title text: a dock 300 wide leaves 268 for the elided
// title.
constexpr int kTitleMargin = 32;
} // namespace

// Creates one inspector per row of the tab table and fills it with page infos. The signals are
// connected after the last tab is in, because the first tab added becomes current and would
// otherwise run onPageChanged on a half-built panel.
MUPropertiesTabsWidget::MUPropertiesTabsWidget(QWidget *pParent) : QWidget(pParent)
{
    m_pTabWidget = new MUTabPropertiesWidget(this);
    m_pTabWidget->setObjectName(QStringLiteral("centralTabBar"));
    m_pTabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTabWidget);

    for (const MUInspectorTabRow &tab : inspectorTabRows()) {
        auto *pInspector = new MUInspector(m_pTabWidget);
        pInspector->setObjectName(QStringLiteral("inspector_%1").arg(QLatin1String(tab.pszIcon)));
        for (int nPageId : tab.lsPageIds) {
            // An id without a row in the page table is passed over, and the tab is built from the
            // remaining ids.
            const MUInspectorPageRow *pRow = inspectorPageRow(nPageId);
            if (!pRow)
                continue;
            auto *pInfo = new MUInspectorPageInfo(
                *pRow, QCoreApplication::translate("MUPropertiesTabsWidget", pRow->pszTitle), pInspector, true);
            pInspector->addItem(pInfo, true);
        }
        // The expanding spacer takes the leftover height, so it has to come after the last page to
        // keep the pages packed at the top.
        pInspector->columnLayout()->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        pInspector->readSetting();
        addTab(pInspector, QCoreApplication::translate("MUPropertiesTabsWidget", tab.pszLabel),
               IUi::getInstance()->getIcon(QLatin1String(tab.pszIcon), IUi::ImageSize16,
                                           QStringLiteral(":/designer/images/")));
    }

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUPropertiesTabsWidget::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUPropertiesTabsWidget::updateEditorDeactivated);
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &MUPropertiesTabsWidget::onPageChanged);
    if (QDockWidget *pDock = dock())
        pDock->installEventFilter(this);
}

// Watches the dock without consuming anything: the event still reaches it. Until m_bTitleSet is
// true a resize is ignored, since it would replace the dock's own title with empty text.
bool MUPropertiesTabsWidget::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // A title elided while the dock was narrow would stay cut after it widens.
    if (pEvent->type() == QEvent::Resize && pWatched == dock() && m_bTitleSet)
        applyDockTitle();
    return QWidget::eventFilter(pWatched, pEvent);
}

// Measures with the panel's font, not the dock's, and writes the shortened text to the dock alone;
// m_strFullTitle stays whole.
void MUPropertiesTabsWidget::applyDockTitle()
{
    if (QDockWidget *pDock = dock())
        pDock->setWindowTitle(fontMetrics().elidedText(m_strFullTitle, Qt::ElideRight, pDock->width() - kTitleMargin));
}

QWidget *MUPropertiesTabsWidget::createPanel(QDockWidget *pDock)
{
    return new MUPropertiesTabsWidget(pDock);
}

// Walks logical indices, so inspectors behind hidden tabs are included. With count() and widget()
// the page-making passes would miss them. Pages of another type are left out.
QList<MUInspector *> MUPropertiesTabsWidget::inspectors() const
{
    QList<MUInspector *> ls;
    for (int i = 0; i < m_pTabWidget->logicalCount(); ++i) {
        if (auto *pInspector = qobject_cast<MUInspector *>(m_pTabWidget->tabWidget(i)))
            ls << pInspector;
    }
    return ls;
}

// The tab bar paints no text, so the tool tip is where the user can read the label. The label is
// still stored as tab text, from which setTabVisible restores the tool tip.
int MUPropertiesTabsWidget::addTab(QWidget *pPage, const QString &strLabel, const QIcon &icon)
{
    const int nIndex = m_pTabWidget->addTab(pPage, icon, strLabel);
    m_pTabWidget->setTabToolTip(nIndex, strLabel);
    return nIndex;
}

QDockWidget *MUPropertiesTabsWidget::dock() const
{
    return qobject_cast<QDockWidget *>(parentWidget());
}

// An editor of another type casts to null and puts the panel in its state without an editor.
// Activating the editor already followed returns early, so the dock state isn't restored a second
// time over what the user has changed since.
void MUPropertiesTabsWidget::updateEditorActivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    if (pMuEditor == m_pEditor)
        return;
    m_pEditor = pMuEditor;
    m_editorConnections.follow(pMuEditor, this, &MUPropertiesTabsWidget::handleDocumentLoaded,
                               &MUPropertiesTabsWidget::handleDocumentChanged,
                               &MUPropertiesTabsWidget::handleDocumentClosing);
    if (pMuEditor) {
        if (QDockWidget *pDock = dock()) {
            // Unlike the other docks, a dock never stored shows.
            IUtils::restoreState(pDock, nullptr, IUtils::NeverStored::Show);
            // Dropped before connecting again, or switching between two editors would leave two
            // connections and refresh the inspectors twice per click.
            disconnect(m_connToggle);
            // triggered comes when the user picks the action, not when code such as restoreState
            // above shows or hides the dock.
            m_connToggle = connect(pDock->toggleViewAction(), &QAction::triggered, this,
                                   &MUPropertiesTabsWidget::onToggleShowHide);
        }
    }
    // The pages that waited for the canvas follow its first drawn scene.
    disconnect(m_connCanvasDrawn);
    MUCanvas *pCanvas = pMuEditor ? pMuEditor->getCanvas() : nullptr;
    if (pCanvas && !pCanvas->hasDrawnScene()) {
        // Serves the first drawing alone, as the handler cuts its own connection. The zero timer
        // lets the canvas finish its drawing call before a page is built.
        m_connCanvasDrawn = connect(pCanvas, &MUCanvas::sceneDrawn, this, [this] {
            disconnect(m_connCanvasDrawn);
            QTimer::singleShot(0, this, &MUPropertiesTabsWidget::makeWaitingPages);
        });
    }
    updatePaneTitle();
    updateVisibleTabs();
}

// Reacts just to the editor being followed. If another editor was activated first, the late
// message about the old one must not clear the new one.
void MUPropertiesTabsWidget::updateEditorDeactivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    if (!pMuEditor || pMuEditor != m_pEditor)
        return;
    m_editorConnections.drop();
    if (QDockWidget *pDock = dock()) {
        IUtils::saveState(pDock);
        disconnect(m_connToggle);
    }
    // Cleared before the two updates. updatePaneTitle then drops m_pDocument and leaves the last
    // title text standing.
    m_pEditor = nullptr;
    updatePaneTitle();
    updateVisibleTabs();
}

// Finds the first page still without content, makes it and queues itself again; a pass that finds
// none ends the chain. This relies on createContentWin leaving a content page behind, which is
// what moves the search on to the next one.
void MUPropertiesTabsWidget::prepareScenePages()
{
    if (m_pEditor)
        return;
    for (MUInspector *pInspector : inspectors()) {
        for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
            // Infos of another type can't tell whether they show for a scene alone, so they are
            // skipped.
            auto *pRowInfo = dynamic_cast<MUInspectorPageInfo *>(pInfo);
            if (!pRowInfo || !pRowInfo->showsForSceneAlone() || pInfo->getContentPage())
                continue;
            pInfo->createContentWin();
            // Polished here too: showing it would, on the open's time.
            if (QWidget *pPage = pInfo->getContentPage())
                pPage->ensurePolished();
            QTimer::singleShot(0, this, &MUPropertiesTabsWidget::prepareScenePages);
            return;
        }
    }
}

// Same chain as prepareScenePages, but for pages that are shown now, and with an active editor.
void MUPropertiesTabsWidget::makeWaitingPages()
{
    for (MUInspector *pInspector : inspectors()) {
        // Stops without queuing itself. updateEditorActivated starts the chain again when an
        // editor's canvas draws its first scene.
        if (pInspector->isCanvasDrawing())
            return;
        for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
            if (!pInfo->isShown() || pInfo->getContentPage())
                continue;
            pInspector->makeContentPage(pInfo);
            // Polished here too: expanding it would, on the author's time.
            if (QWidget *pPage = pInfo->getContentPage())
                pPage->ensurePolished();
            QTimer::singleShot(0, this, &MUPropertiesTabsWidget::makeWaitingPages);
            return;
        }
    }
}

// The title is written at once here, so a title still pending from earlier messages is dropped.
void MUPropertiesTabsWidget::handleDocumentLoaded()
{
    m_bTitlePending = false;
    updatePaneTitle();
    updateVisibleTabs();
}

void MUPropertiesTabsWidget::handleDocumentClosing() {}

// Expects a MUUpdateViewInfo or null; the cast doesn't check. Null carries no detail, so just the
// tabs are refreshed. Messages that can alter the title merely mark it, and CommandFinished writes
// it, while the tabs are refreshed on every message.
void MUPropertiesTabsWidget::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = static_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo) {
        updateVisibleTabs();
        return;
    }
    switch (pInfo->cmd) {
    case MUCommandAction::SelectScene:
        // Remembered before updateVisibleTabs can hide the tab. If no tab is shown at this moment,
        // the earlier remembered page is kept.
        if (QWidget *pCurrent = m_pTabWidget->currentWidget())
            m_pRememberedPage = pCurrent;
        Q_FALLTHROUGH();
    case MUCommandAction::AddElement:
    case MUCommandAction::RemoveElement:
    case MUCommandAction::MoveElementToParent:
    case MUCommandAction::AddScene:
    case MUCommandAction::RemoveScene:
    case MUCommandAction::SetCurrentTimeline:
    case MUCommandAction::SelectElement:
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::TextEditing:
    // A rename belongs to this group because the title contains the name.
    case MUElementCommandAction::ChangeName:
        m_bTitlePending = true;
        updateVisibleTabs();
        break;
    case MUCommandAction::CommandFinished:
        if (m_bTitlePending) {
            m_bTitlePending = false;
            updatePaneTitle();
        }
        updateVisibleTabs();
        break;
    default:
        updateVisibleTabs();
        break;
    }
}

// Refreshes the pages of the tabs now shown, using physical indices. Hiding the dock needs no
// work.
void MUPropertiesTabsWidget::onToggleShowHide(bool bShow)
{
    if (!bShow)
        return;
    for (int i = 0; i < m_pTabWidget->count(); ++i) {
        if (auto *pInspector = qobject_cast<MUInspector *>(m_pTabWidget->widget(i)))
            pInspector->updateInsInfo();
    }
}

// Asks for the current widget instead of using the index: when the last shown tab goes, there is
// no current widget, the cast gives null and nothing happens.
void MUPropertiesTabsWidget::onPageChanged(int)
{
    if (auto *pInspector = qobject_cast<MUInspector *>(m_pTabWidget->currentWidget()))
        pInspector->updateInsInfo();
}

// Two selected scenes give "Properties - 2 Scenes", one scene with three selected elements gives
// "Properties - 3 Elements", and a single scene or element gives its name and kind. With no scene
// selected the title becomes empty.
void MUPropertiesTabsWidget::updatePaneTitle()
{
    if (!m_pEditor) {
        m_pDocument = nullptr;
        return;
    }
    auto *pDocument = qobject_cast<MUDocument *>(m_pEditor->getDocument());
    m_pDocument = pDocument;
    if (!pDocument)
        return;
    QString strTitle;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    const QList<MUScene *> lsScenes = pScenes ? pScenes->getSelectedScenes() : QList<MUScene *>();
    if (lsScenes.size() > 1) {
        strTitle = tr("Properties - %1 %2").arg(lsScenes.size()).arg(tr("Scenes"));
    } else if (lsScenes.size() == 1) {
        MUScene *pScene = lsScenes.first();
        const QList<MUElement *> lsElements = pScene->getSelectedElements(false);
        // The two-argument form of arg fills both places in one pass, so a name that itself
        // contains "%2" stays as typed.
        if (lsElements.isEmpty())
            strTitle = tr("Properties - %1 (%2)").arg(pScene->getName(), pScene->getKindName());
        else if (lsElements.size() == 1)
            strTitle = tr("Properties - %1 (%2)").arg(lsElements.first()->getName(), lsElements.first()->getKindName());
        else
            strTitle = tr("Properties - %1 %2").arg(lsElements.size()).arg(tr("Elements"));
    }
    m_strFullTitle = strTitle;
    m_bTitleSet = true;
    applyDockTitle();
}

// Loops over logical indices, which stay put while tabs are hidden or shown. Physical ones would
// shift under the loop, and the count taken at the start would go stale.
void MUPropertiesTabsWidget::updateVisibleTabs()
{
    QWidget *pBefore = m_pTabWidget->currentWidget();
    const int nCount = m_pTabWidget->logicalCount();
    for (int i = 0; i < nCount; ++i) {
        auto *pInspector = qobject_cast<MUInspector *>(m_pTabWidget->tabWidget(i));
        const bool bWanted = pInspector && pInspector->isVisibleItems();
        if (m_pTabWidget->isTabVisible(i) != bWanted)
            m_pTabWidget->setTabVisible(i, bWanted);
    }
    // No tab was shown before: return to the page remembered at the last scene selection. If its
    // tab is still hidden, indexOf gives -1 and the current tab is left alone.
    if (!pBefore && m_pRememberedPage) {
        if (m_pTabWidget->indexOf(m_pRememberedPage) >= 0)
            m_pTabWidget->setCurrentWidget(m_pRememberedPage);
        return;
    }
    // The tab in use was hidden, and Qt moved on to a neighbour. The first shown tab is taken
    // instead.
    if (m_pTabWidget->currentWidget() != pBefore)
        m_pTabWidget->setCurrentIndex(0);
}

MUTabPropertiesWidget::MUTabPropertiesWidget(QWidget *pParent) : QTabWidget(pParent)
{
    // Qt wants the tab bar replaced before the first tab is added, so this belongs in the
    // constructor.
    setTabBar(new MUPropertiesTabBar(this));
}

bool MUTabPropertiesWidget::isTabVisible(int nLogical) const
{
    return !m_lsHidden.contains(nLogical);
}

// Turns a logical index into a page. With logical tabs 1 and 3 hidden, 3 comes from the stored
// pages, while 4 has two hidden tabs before it and is physical tab 2. An index past the end gives
// null.
QWidget *MUTabPropertiesWidget::tabWidget(int nLogical)
{
    const int nHidden = m_lsHidden.indexOf(nLogical);
    if (nHidden >= 0)
        return m_lsHiddenPages.at(nHidden);
    int nBefore = 0;
    for (int nIndex : qAsConst(m_lsHidden)) {
        if (nIndex < nLogical)
            ++nBefore;
    }
    return widget(nLogical - nBefore);
}

// k, the number of hidden tabs before nLogical, serves twice: as the place in the three hidden
// lists, which keeps them sorted, and as the offset to the physical index. With 1 and 3 hidden,
// hiding 4 gives k = 2 and p = 2; showing 3 gives k = 1 and puts it back at physical 2.
void MUTabPropertiesWidget::setTabVisible(int nLogical, bool bVisible)
{
    if (isTabVisible(nLogical) == bVisible)
        return;
    int k = 0;
    for (int nIndex : qAsConst(m_lsHidden)) {
        if (nIndex < nLogical)
            ++k;
    }
    const int p = nLogical - k;
    if (bVisible) {
        // insertTab and removeTab call tabInserted and tabRemoved. The flag tells those that a
        // known tab merely changes state, so the logical indices must not be renumbered.
        m_bInternal = true;
        const QPair<QIcon, QString> label = m_lsHiddenLabels.at(k);
        insertTab(p, m_lsHiddenPages.at(k), label.first, label.second);
        setTabToolTip(p, label.second);
        // The three lists run in parallel: entry k has to leave all of them, or later tabs would
        // get another tab's page or label.
        m_lsHidden.remove(k);
        m_lsHiddenPages.remove(k);
        m_lsHiddenLabels.remove(k);
        m_bInternal = false;
        return;
    }
    // An index past the last tab counts as visible, since it isn't in the hidden list, and ends
    // here.
    if (p >= count())
        return;
    m_bInternal = true;
    // Page, icon and text are read before removeTab; afterwards p would refer to the next tab.
    QWidget *pPage = widget(p);
    m_lsHidden.insert(k, nLogical);
    m_lsHiddenPages.insert(k, pPage);
    m_lsHiddenLabels.insert(k, qMakePair(tabIcon(p), tabText(p)));
    removeTab(p);
    // removeTab doesn't delete the page. Making it a child of the tab widget keeps it owned while
    // no tab holds it, and insertTab later moves it back among the pages.
    pPage->setParent(this);
    pPage->hide();
    m_bInternal = false;
}

// Hidden entry j has j hidden tabs before it, hence the comparison with nPhysical + j. With 1 and
// 3 hidden, a tab inserted at physical 2 leaves 1 alone (1 < 2) and moves 3 to 4 (3 >= 3). The
// list is sorted, so from the first match on the rest moves too.
void MUTabPropertiesWidget::shiftHidden(int nPhysical, int nDelta)
{
    for (int j = 0; j < m_lsHidden.size(); ++j) {
        if (m_lsHidden.at(j) >= nPhysical + j) {
            for (int i = j; i < m_lsHidden.size(); ++i)
                m_lsHidden[i] += nDelta;
            return;
        }
    }
}

// Runs for tabs added from outside and for those setTabVisible brings back; just the former shift
// the hidden indices.
void MUTabPropertiesWidget::tabInserted(int nIndex)
{
    QTabWidget::tabInserted(nIndex);
    if (!m_bInternal)
        shiftHidden(nIndex, 1);
}

void MUTabPropertiesWidget::tabRemoved(int nIndex)
{
    QTabWidget::tabRemoved(nIndex);
    if (!m_bInternal)
        shiftHidden(nIndex, -1);
}

// Continues the tab bar's rule from its right end to the edge of the widget. The base class isn't
// called, so the usual frame isn't drawn.
void MUTabPropertiesWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(kRuleColor);
    const int y = tabBar()->height() - 1;
    painter.drawLine(tabBar()->width(), y, width(), y);
}

MUPropertiesTabBar::MUPropertiesTabBar(MUTabPropertiesWidget *pOwner) : QTabBar(pOwner), m_pOwner(pOwner)
{
    setExpanding(true);
}

// An icon size of 16 by 16 gives a tab of 48 by 48, independent of the label's length.
QSize MUPropertiesTabBar::tabSizeHint(int) const
{
    return iconSize() + QSize(32, 32);
}

void MUPropertiesTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(kRuleColor);
    const int nCurrent = m_pOwner ? m_pOwner->currentIndex() : currentIndex();
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QRect rect = option.rect;
        // Painted as Normal and Off whatever the tab's state; the notch below is what marks the
        // current tab.
        option.icon.paint(&painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        const int y = rect.bottom();
        const int nLeft = rect.left();
        // QRect::right() is one pixel short of the true edge, so 1 is added to let the rules of
        // neighbouring tabs meet.
        const int nRight = rect.right() + 1;
        if (i == nCurrent) {
            // For a tab from 0 to 48, m is 24: the line runs to 19, rises 5 pixels to its peak at
            // 24, returns at 29 and goes on to 48.
            const int m = nLeft + (nRight - nLeft) / 2;
            const QPoint points[] = {{nLeft, y}, {m - 5, y}, {m, y - 5}, {m + 5, y}, {nRight, y}};
            painter.drawPolyline(points, 5);
        } else {
            painter.drawLine(nLeft, y, nRight, y);
        }
    }
}
