/*
 * Shows the scenes of a document's current symbol as a column or grid of thumbnail cells and keeps
 * them in step with the document. Editor activation, or a direct request to show a document, picks
 * the document; its cells are then rebuilt, and its change messages add, remove, reload or mark
 * them. Pictures sit in a cache keyed by scene pointer, beside a set of scenes whose pictures are
 * outdated. A document that leaves the view is still watched, so that edits made meanwhile are
 * picked up on its return. A flag marks model-driven updates, during which deselections are not
 * turned back into commands.
 */
#include "panels/scenes/muscenethumbnailview.h"

#include "canvas/muwebengineview.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/actionmanager.h"
#include "core/editormanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"
#include "extensionsystem/pluginmanager.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mubackground.h"
#include "model/elements/muimage.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/scenes/muhtmlexposingthumbnail.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "ui/mueditor.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"
#include "ui/muretireditems.h"
#include "ui/muviewinfoparam.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSpacing = 6.0;
// onUpdateThumbnailSize tests this value against 0x104: 0x107 & 0x104 is 0x104, so the caption
// height is counted in a column row rather than plain spacing.
constexpr qint64 kCaptionFlags = 0x107;
constexpr int kGridThumbnailWidth = 160;
// The floor for column cells. With a spacing of 6 on both sides it takes effect once the viewport
// is narrower than 80 pixels; from there on the cells no longer shrink with the panel.
constexpr int kMinColumnWidth = 68;
constexpr int kMinColumnHeight = 20;

QSettings *hostSettings()
{
    return ExtensionSystem::PluginManager::settings();
}

} // namespace

// Builds one step for a command; nothing changes until the caller adds it to a command and runs
// that. The scene goes in first and the wanted state second, so the order of the two appends
// matters.
MUCommandAction *MUSceneThumbnailView::selectSceneAction(MUDocument *pDocument, MUScene *pScene, bool bSelect)
{
    auto *pAction = new MUCommandAction(MUCommandAction::SelectScene, pDocument, 2, false);
    pAction->m_lsParams.append(new MUCmdParam(pScene, false));
    pAction->m_lsParams.append(new MUCmdParam(bSelect));
    return pAction;
}

MUSceneThumbnailView::MUSceneThumbnailView(QWidget *parent, QWidget *pContextWidget)
    : MUThumbnailGraphicsView(parent), m_pContextWidget(pContextWidget)
{
    setObjectName(QStringLiteral("sceneThumbnailView"));
    m_cache.setCapacity(ILRUCache<MUScene *, QPixmap>::capacityFromSettings(hostSettings()));
    m_pContextMenu = new QMenu(this);
    m_dSpacing = kSpacing;
    m_nFlags = kCaptionFlags;
    calculateOverallThumbnailSize();

    // The captions are white: the cells sit on a dark ground.
    setBackgroundBrush(QColor(QStringLiteral("#3c3c3c")));
    setDragMode(QGraphicsView::RubberBandDrag);
    setInteractive(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    EditorManager *pEditors = EditorManager::getInstance();
    // These two signals drive which document is shown. They come from an object that may outlive
    // the panel, so the destructor disconnects them first thing after saving the settings.
    connect(pEditors, &EditorManager::editorActivated, this, &MUSceneThumbnailView::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUSceneThumbnailView::updateEditorDeactivated);
    connect(this, &MUSceneThumbnailView::itemMoved, this, &MUSceneThumbnailView::sceneThumbnailMoved);

    setMouseTracking(true);
    // The screen the panel opens on decides how wide it may grow.
    if (QScreen *pScreen = QGuiApplication::primaryScreen())
        setMaximumWidth(pScreen->geometry().width() / 3);

    const QString strCursorPath = IUi::imagePath(QStringLiteral("move_scene_cursor_25"), IUi::ImageStateNormal,
                                                 IUi::ImageSizeNone, QStringLiteral(":/designer/images/"));
    if (QFile::exists(strCursorPath))
        m_moveCursor = QCursor(IUi::getInstance()->getPixmap(QStringLiteral("move_scene_cursor_25"),
                                                            IUi::ImageStateNormal, IUi::ImageSizeNone,
                                                            QStringLiteral(":/designer/images/")),
                               0, 0);
    else
        m_moveCursor = QCursor(Qt::ClosedHandCursor);
    initActions();
    buildRenderer();
    readSetting();
}

MUSceneThumbnailView::~MUSceneThumbnailView()
{
    // Saved before anything is torn down. The disconnections that follow come before the
    // off-screen view and the cache go, so that no signal reaches a slot working on half-destroyed
    // state.
    writeSetting();
    disconnect(EditorManager::getInstance(), nullptr, this, nullptr);
    m_editorConnections.drop();
    disconnect(m_connDocument);
    disconnect(m_connDocumentDestroyed);
    // stopWatching erases the entry it is given, so each round takes a fresh begin() and the loop
    // ends when the hash is empty. Holding an iterator across the call would leave it dangling.
    while (!m_hashBackground.isEmpty())
        stopWatching(m_hashBackground.begin().key());
    for (const QMetaObject::Connection &connection : qAsConst(m_lsRendererConnections))
        disconnect(connection);
    for (const QMetaObject::Connection &connection : qAsConst(m_lsViewConnections))
        disconnect(connection);
    delete m_pOffscreenView;
    m_pOffscreenView = nullptr;
    m_cache.clear();
}

QWidget *MUSceneThumbnailView::createPanel(QDockWidget *pDock)
{
    // The dock serves twice: as parent, which the editor handlers cast back to a QDockWidget to
    // restore and save its state, and as the context widget the edit actions are registered with.
    return new MUSceneThumbnailView(pDock, pDock);
}

// ---- settings and actions ----

void MUSceneThumbnailView::readSetting()
{
    QSettings *pSettings = hostSettings();
    // Without settings, or without a stored value, the view starts in column mode.
    m_bGridMode = pSettings && pSettings->value(QStringLiteral("scene_view_mode"), false).toBool();
}

void MUSceneThumbnailView::writeSetting()
{
    if (QSettings *pSettings = hostSettings())
        pSettings->setValue(QStringLiteral("scene_view_mode"), m_bGridMode);
}

void MUSceneThumbnailView::initActions()
{
    struct Row {
        QAction **ppAction;
        const char *pszText;
        const char *pszId;
        void (MUSceneThumbnailView::*pfnSlot)();
        bool bView;
    };
    // One row per action: the member to fill, the text, the id, the slot, and whether it is a view
    // mode. View-mode rows become checkable and are registered with the main window; the others go
    // to the context widget.
    const Row rows[] = {
        {&m_pCutAction, "", "Edit.Cut", &MUSceneThumbnailView::onCut, false},
        {&m_pCopyAction, QT_TR_NOOP("Copy"), "Edit.Copy", &MUSceneThumbnailView::onCopy, false},
        {&m_pPasteAction, QT_TR_NOOP("Paste"), "Edit.Paste", &MUSceneThumbnailView::onPaste, false},
        {&m_pDeleteAction, QT_TR_NOOP("Delete"), "Edit.Delete", &MUSceneThumbnailView::onDelete, false},
        {&m_pSelectAllAction, QT_TR_NOOP("Select All"), "Edit.Select_All", &MUSceneThumbnailView::onSelectAll,
         false},
        {&m_pShowInColumnAction, QT_TR_NOOP("Show in Column"), "View.Show_In_Column",
         &MUSceneThumbnailView::onShowInColumn, true},
        {&m_pShowInGridAction, QT_TR_NOOP("Show in Grid"), "View.Show_In_Grid", &MUSceneThumbnailView::onShowInGrid,
         true},
    };
    for (const Row &row : rows) {
        auto *pAction = new QAction(*row.pszText ? tr(row.pszText) : QString(), this);
        pAction->setObjectName(QString::fromLatin1(row.pszId));
        pAction->setCheckable(row.bView);
        connect(pAction, &QAction::triggered, this, row.pfnSlot);
        QWidget *pWidget = row.bView ? static_cast<QWidget *>(ICore::getMainWindow()) : m_pContextWidget;
        // An action without a widget is not registered, yet it is still created and stored,
        // because updateActions uses these members without a null test.
        if (pWidget)
            ActionManager::registerAction(pAction, QString::fromLatin1(row.pszId), pWidget, false);
        *row.ppAction = pAction;
    }

    const char *const menuIds[] = {"Scene.Blank_Scene", "Scene.Duplicate_Scene", nullptr, "Edit.Cut", "Edit.Copy",
                                   "Edit.Paste", "Edit.Delete", nullptr, "Edit.Select_All", nullptr,
                                   "View.Show_In_Column", "View.Show_In_Grid"};
    for (const char *pszId : menuIds) {
        if (!pszId) {
            m_pContextMenu->addSeparator();
            continue;
        }
        // The menu takes the action registered under the id, not the one made above, so it can
        // also offer commands that belong elsewhere. An id that nobody registered is left out; a
        // null id in the table stands for a separator.
        if (ContextAction *pContext = ActionManager::getAction(QString::fromLatin1(pszId)))
            m_pContextMenu->addAction(pContext->getAction());
    }
    updateActions();
}

void MUSceneThumbnailView::updateActions()
{
    const bool bSelection = scene() && !scene()->selectedItems().isEmpty();
    m_pCutAction->setEnabled(bSelection);
    m_pCopyAction->setEnabled(bSelection);
    m_pDeleteAction->setEnabled(bSelection);
    m_pPasteAction->setEnabled(canPaste());
    m_pShowInColumnAction->setChecked(!m_bGridMode);
    m_pShowInGridAction->setChecked(m_bGridMode);
    // The menu shows the registered action, which has its own check mark, so both it and the
    // member are set. setChecked does not emit triggered, so this cannot call the onShowIn slots
    // again.
    if (ContextAction *pColumn = ActionManager::getAction(QStringLiteral("View.Show_In_Column")))
        pColumn->getAction()->setChecked(!m_bGridMode);
    if (ContextAction *pGrid = ActionManager::getAction(QStringLiteral("View.Show_In_Grid")))
        pGrid->getAction()->setChecked(m_bGridMode);
}

void MUSceneThumbnailView::contextMenuEvent(QContextMenuEvent *event)
{
    MUThumbnailGraphicsView::contextMenuEvent(event);
    // Refreshed right before the menu opens, so that the enabled states match the selection at
    // this moment. popup returns at once; the menu then runs from the normal event loop.
    updateActions();
    m_pContextMenu->popup(event->globalPos());
}

// ---- following the editor and the document ----

void MUSceneThumbnailView::updateEditorActivated(IEditor *pEditor)
{
    // An editor of another kind gives null here. Null is then handled like a switch to nothing:
    // the old document goes to the background and the cells are cleared.
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // Activating the editor already shown again must not rebuild the cells, which would throw away
    // their state for nothing.
    if (pMuEditor && pMuEditor == m_pEditor)
        return;
    if (!pMuEditor && !m_pEditor && !m_pDocument)
        return;
    disconnect(m_connDocument);
    disconnect(m_connDocumentDestroyed);
    // Left without a deactivation: it goes to the background all the same.
    MUDocument *pNext = pMuEditor ? qobject_cast<MUDocument *>(pMuEditor->getDocument()) : nullptr;
    // This must come before the set is cleared and the renderer state reset, and while m_pDocument
    // is still the old document: watchInBackground copies the scenes still to be drawn from
    // exactly that state.
    if (m_pDocument != pNext)
        watchInBackground(m_pDocument);
    m_setOutdated.clear();
    resetRendererState();
    m_pEditor = pMuEditor;
    m_editorConnections.follow(pMuEditor, this, &MUSceneThumbnailView::handleDocumentLoaded,
                               &MUSceneThumbnailView::handleDocumentChanged,
                               &MUSceneThumbnailView::handleDocumentClosing);
    m_pDocument = pNext;
    if (pMuEditor) {
        if (auto *pDock = qobject_cast<QDockWidget *>(parentWidget()))
            IUtils::restoreState(pDock, nullptr, IUtils::NeverStored::Show);
    }
    // The cells come first, since takeBackgroundChanges keeps just those scenes that have a cell
    // and would otherwise drop every one of them.
    reloadItems();
    takeBackgroundChanges();
    updateActions();
    revealCurrentSceneOnce();
}

void MUSceneThumbnailView::updateEditorDeactivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // A late deactivation of an editor that is no longer the one followed must not clear the
    // document now shown.
    if (!pMuEditor || pMuEditor != m_pEditor)
        return;
    m_editorConnections.drop();
    if (auto *pDock = qobject_cast<QDockWidget *>(parentWidget()))
        IUtils::saveState(pDock);
    m_pEditor = nullptr;
    watchInBackground(m_pDocument);
    // The unfinished scenes were copied to the background entry just above. Their old pictures
    // leave the cache too, so a stale one cannot be served later, while pictures that are still up
    // to date stay for a quick return.
    for (MUScene *pScene : qAsConst(m_setOutdated))
        m_cache.remove(pScene);
    if (m_pPendingScene)
        m_cache.remove(m_pPendingScene);
    m_setOutdated.clear();
    resetRendererState();
    m_pDocument = nullptr;
}

void MUSceneThumbnailView::showDocument(MUDocument *pDocument)
{
    // Shows a document without an editor behind it, so the view connects to the document's signals
    // itself. The old connections go first; otherwise a second call for the same document would
    // have each change handled twice.
    disconnect(m_connDocument);
    disconnect(m_connDocumentDestroyed);
    m_editorConnections.drop();
    m_pEditor = nullptr;
    if (m_pDocument != pDocument)
        watchInBackground(m_pDocument);
    m_setOutdated.clear();
    resetRendererState();
    m_pDocument = pDocument;
    if (pDocument) {
        m_connDocument =
            connect(pDocument, &IDocument::dataChanged, this, &MUSceneThumbnailView::handleDocumentChanged);
        // The document can go away without any editor announcing it. The handler empties the view
        // and resets m_pDocument, so the reload after it finds no symbol and adds no cells.
        m_connDocumentDestroyed = connect(pDocument, &QObject::destroyed, this, [this]() {
            handleDocumentClosing();
            reloadItems();
        });
    }
    reloadItems();
    takeBackgroundChanges();
    updateActions();
    showCurrentScene();
}

void MUSceneThumbnailView::handleDocumentLoaded()
{
    // The previous value is saved and put back at the end instead of being set to false. When this
    // runs inside another handler, the outer one is still marked as handling after the return.
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    MUDocument *pDocument = m_pEditor ? qobject_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
    // Loading may give the editor a different document object. If it is the same one, cells and
    // pictures are kept as they are.
    if (pDocument != m_pDocument) {
        m_pDocument = pDocument;
        m_setOutdated.clear();
        resetRendererState();
        reloadItems();
        updateActions();
        revealCurrentSceneOnce();
    }
    m_bHandlingMessage = bWasHandling;
}

void MUSceneThumbnailView::handleDocumentClosing()
{
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    if (m_pDocument) {
        // These three need the document pointer as their key, so they run before m_pDocument is
        // reset below.
        dropPicturesOf(m_pDocument);
        dropPageOf(m_pDocument);
        stopWatching(m_pDocument);
    }
    m_setOutdated.clear();
    m_pDocument = nullptr;
    resetRendererState();
    // The items point at the closing document's scenes: nothing may paint
    // or use them once those are gone.
    scene()->clearSelection();
    // All at once: taking the cells one by one lays the rest out each time.
    const QList<MUThumbnailGraphicsItem *> lsItems = m_lsItems;
    // The member list is emptied before the first cell is deleted, so code reached during a
    // deletion finds no cell that is already gone. The lookup hash holds the same pointers and is
    // dropped for the same reason.
    m_lsItems.clear();
    forgetItemIndex();
    for (MUThumbnailGraphicsItem *pItem : lsItems) {
        if (pItem->scene() == scene())
            scene()->removeItem(pItem);
        delete pItem;
    }
    resizeSceneRect();
    m_bHandlingMessage = bWasHandling;
    updateActions();
}

// ---- items and sizes ----

void MUSceneThumbnailView::reloadItems()
{
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    // A reload may come from a handler of a cell that goes with it: a press
    // whose deselection activates another editor.
    retireItemsLater(scene()->items(), this);
    // The retired cells may live on for a while, so they are taken out of the list and the lookup
    // here; from now on no scene resolves to an old cell.
    m_lsItems.clear();
    forgetItemIndex();
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (pSymbol && pSymbol->getSceneManager()) {
        // The grid is laid out once for all the cells, not once per cell.
        const QList<MUScene *> lsScenes = pSymbol->getSceneManager()->getScenes();
        for (MUScene *pScene : lsScenes)
            MUThumbnailGraphicsView::append(new MUSceneThumbnailItem(pScene, this));
        // As an insertion does, with the cells' size known first.
        onUpdateThumbnailSize(m_bGridMode);
        // The size pass reads the scene rectangle and the scroll bar's visibility, and both can
        // change once the rectangle has been fitted to the new cells. That is why it runs again
        // after the layout.
        resizeSceneRect();
        updateItemsPos();
        onUpdateThumbnailSize(m_bGridMode);
        // The cells were appended in list order to an empty list, so cell i belongs to scene i.
        // The selection is read from the model while the handling flag is set, so a cell switched
        // off here does not send a deselect command.
        for (int i = 0; i < lsScenes.size(); ++i)
            getItem(i)->setSelected(lsScenes.at(i)->isSelected());
    }
    m_bHandlingMessage = bWasHandling;
}

void MUSceneThumbnailView::insertItemFor(MUScene *pScene, int nIndex)
{
    // The new cell takes over the selection the scene already has in the model, for example when
    // undoing a removal brings back a scene that was selected.
    auto *pItem = new MUSceneThumbnailItem(pScene, this);
    insert(nIndex, pItem);
    pItem->setSelected(pScene->isSelected());
}

void MUSceneThumbnailView::append(MUThumbnailGraphicsItem *item)
{
    // The three overrides share one pattern: the base class changes the list, the scene lookup is
    // dropped so that it is rebuilt on next use, and the cell size is worked out again, because
    // the number of cells decides whether a scroll bar is needed.
    MUThumbnailGraphicsView::append(item);
    forgetItemIndex();
    onUpdateThumbnailSize(m_bGridMode);
}

void MUSceneThumbnailView::insert(int index, MUThumbnailGraphicsItem *item)
{
    MUThumbnailGraphicsView::insert(index, item);
    forgetItemIndex();
    onUpdateThumbnailSize(m_bGridMode);
}

// Takes the cell out of the list without handing over its lifetime: the caller that removes a
// scene fetches the cell first and deletes it afterwards.
void MUSceneThumbnailView::deleteItem(int index)
{
    MUThumbnailGraphicsView::deleteItem(index);
    forgetItemIndex();
    onUpdateThumbnailSize(m_bGridMode);
}

void MUSceneThumbnailView::setThumbnailSize(const QSize &size)
{
    MUThumbnailGraphicsView::setThumbnailSize(size);
}

// Works out the cell size from the stage's proportions. A grid cell has a fixed width: a 1024 x
// 768 stage gives 160 x 120. A column cell follows the viewport width, with the scroll bar taken
// into account, and the cells are then placed here one below the other.
void MUSceneThumbnailView::onUpdateThumbnailSize(bool bGrid)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    // Both dimensions are used as divisors below, so a stage with a zero side leaves the current
    // size untouched.
    if (!pSymbol || pSymbol->getWidth() <= 0 || pSymbol->getHeight() <= 0)
        return;
    const int nSymW = pSymbol->getWidth();
    const int nSymH = pSymbol->getHeight();
    if (bGrid) {
        setThumbnailSize(QSize(kGridThumbnailWidth, int(kGridThumbnailWidth * double(nSymH) / nSymW)));
        updateItemsPos();
        return;
    }
    const int nViewW = viewport()->width();
    const int nViewH = viewport()->height();
    const double dSpacing = m_dSpacing;
    const double dCaption = (m_nFlags & 0x104) == 0x104 ? m_nCaptionHeight : dSpacing;
    // With spacing 6, a viewport 212 wide and an 800 x 600 stage give 200 x 150. At 60 wide the 48
    // left over is below the floor, so the cell becomes 68 x 51. A 1000 x 100 stage would get a
    // height of 6 there, which is raised to 20.
    const auto columnSize = [&](int nWidth, double &dW, double &dH) {
        dW = nWidth - 2 * dSpacing;
        if (dW < kMinColumnWidth) {
            dW = kMinColumnWidth;
            dH = std::max(kMinColumnHeight, (nSymH * kMinColumnWidth) / nSymW);
        } else {
            dH = dW * nSymH / nSymW;
        }
    };
    double dW = 0;
    double dH = 0;
    columnSize(nViewW, dW, dH);
    // Without cells there is no last index to ask getRowCol about, and the column size is left as
    // it was.
    if (getCount() == 0)
        return;
    int nRow = 0;
    int nCol = 0;
    getRowCol(getCount() - 1, sceneRect().size(), nRow, nCol);
    int nRows = nRow + 1;
    const double dTotal = (dCaption + dH + dSpacing) * nRows + dSpacing;
    // A visible scroll bar is already missing from the viewport width, so it must not be
    // subtracted again. This branch is for cells that would overflow and so bring up a bar that is
    // not there yet.
    if (dTotal >= nViewH && !verticalScrollBar()->isVisible()) {
        double dW2 = 0;
        double dH2 = 0;
        columnSize(nViewW - verticalScrollBar()->sizeHint().width(), dW2, dH2);
        getRowCol(getCount() - 1, sceneRect().size(), nRow, nCol);
        nRows = nRow + 1;
        // Take three rows, spacing 6, caption 20, an 800 x 600 stage, a viewport of 212 x 500 and
        // a bar 16 wide. Full-width cells, 150 high, need 534 and overflow; narrowed to 184 x 138
        // they need 498 and fit. The height is then stretched to about 138.7 and the width to
        // about 184.9, which fills the 500.
        const double dTotal2 = (dCaption + dH2 + dSpacing) * nRows + dSpacing;
        if (nViewH >= dTotal2) {
            // Fill the height exactly, so the scroll bar does not come and go.
            dH = (nViewH - dSpacing) / nRows - dSpacing - dCaption;
            dW = nSymW * dH / nSymH;
        } else {
            dW = dW2;
            dH = dH2;
        }
    }
    setThumbnailSize(QSize(int(dW), int(dH)));
    // The overall size is read after the new thumbnail size is set. Each cell is centred across
    // the viewport and stands one overall height plus spacing below the one before it.
    for (int i = 0; i < getCount(); ++i)
        getItem(i)->setPos((viewport()->width() - m_overallSize.width()) * 0.5,
                           dSpacing + (m_overallSize.height() + dSpacing) * i);
}

void MUSceneThumbnailView::resizeEvent(QResizeEvent *event)
{
    // Calls QGraphicsView directly and passes over the thumbnail base class, as the layout for the
    // new size is done here.
    QGraphicsView::resizeEvent(event);
    const QSizeF before = getThumbnailSize();
    onUpdateThumbnailSize(m_bGridMode);
    const QSizeF after = getThumbnailSize();
    // Pictures are outdated only if the cell size really changed. A grid cell's size does not
    // depend on the viewport, so resizing the panel in grid mode just rearranges the cells and
    // keeps their pictures.
    if (!qFuzzyCompare(before.width(), after.width()) || !qFuzzyCompare(before.height(), after.height()))
        markAllItemsOutdated();
    resizeSceneRect();
    if (m_bGridMode)
        updateItemsPos();
}

void MUSceneThumbnailView::setShowThumbnailInGrid(bool bGrid)
{
    m_bGridMode = bGrid;
    onUpdateThumbnailSize(bGrid);
    scene()->update();
}

void MUSceneThumbnailView::onShowInColumn()
{
    m_bGridMode = false;
    onUpdateThumbnailSize(false);
    scene()->update();
    resizeSceneRect();
    // Run a second time because the first pass worked with the scene rectangle and scroll bar left
    // over from the grid.
    onUpdateThumbnailSize(false);
    markAllItemsOutdated();
    updateActions();
    viewport()->update();
}

void MUSceneThumbnailView::onShowInGrid()
{
    m_bGridMode = true;
    onUpdateThumbnailSize(true);
    scene()->update();
    resizeSceneRect();
    // The grid size does not depend on the scroll bar, so one size pass is enough; the cells are
    // placed again once the scene rectangle is known.
    updateItemsPos();
    markAllItemsOutdated();
    updateActions();
    viewport()->update();
}

MUSceneThumbnailItem *MUSceneThumbnailView::getItemFromScene(MUScene *pScene) const
{
    if (!pScene)
        return nullptr;
    // Looked up at every paint: walking the items cost the scene count.
    if (!m_bItemsIndexed) {
        m_hashItems.clear();
        for (MUThumbnailGraphicsItem *pItem : m_lsItems) {
            auto *pSceneItem = static_cast<MUSceneThumbnailItem *>(pItem);
            // If two cells stand for the same scene, the first in the list wins, as it would when
            // walking the list from the start.
            if (pSceneItem->getScene() && !m_hashItems.contains(pSceneItem->getScene()))
                m_hashItems.insert(pSceneItem->getScene(), pSceneItem);
        }
        m_bItemsIndexed = true;
    }
    return m_hashItems.value(pScene, nullptr);
}

MUScene *MUSceneThumbnailView::currentScene() const
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    return pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
}

void MUSceneThumbnailView::showCurrentScene()
{
    if (MUSceneThumbnailItem *pItem = getItemFromScene(currentScene()))
        ensureVisible(pItem, 50, 50);
}

void MUSceneThumbnailView::revealCurrentSceneOnce()
{
    showCurrentScene();
    // The first call can work with a geometry that is still settling, for example after the dock
    // was restored. The second runs from the event loop, and since it is bound to this object it
    // is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, &MUSceneThumbnailView::showCurrentScene);
}

QPixmap MUSceneThumbnailView::getThumbnail(MUScene *pScene)
{
    return hasPictureFor(pScene) ? m_cache.fetch(pScene, true) : QPixmap();
}

// ---- selection ----

void MUSceneThumbnailView::sceneThumbnailSelected(MUScene *pScene)
{
    if (!m_pDocument || !pScene)
        return;
    MUCommand command(m_pDocument, QString(), this, nullptr);
    // The new scene is selected before the kept one is deselected in the same command, so the
    // document does not pass through a moment with no scene selected.
    command.addAction(selectSceneAction(m_pDocument, pScene, true));
    // The scene kept as the last one goes now that another is chosen,
    // unless its item is selected again.
    MUScene *pKept = m_pKeptScene.data();
    m_pKeptScene = nullptr;
    MUSceneThumbnailItem *pKeptItem = pKept && pKept != pScene ? getItemFromScene(pKept) : nullptr;
    // The kept scene is deselected in the model only if the model still has it selected while its
    // cell does not. A cell selected again, as when extending a selection, keeps its scene.
    if (pKeptItem && pKept->isSelected() && !pKeptItem->isSelected())
        command.addAction(selectSceneAction(m_pDocument, pKept, false));
    MUCommand::runOutsideHistory(command);
}

void MUSceneThumbnailView::sceneThumbnailDeselected(MUScene *pScene)
{
    // While the view copies the model's state into the cells, a deselection is an echo of the
    // document and must not go back to it as a command.
    if (m_bHandlingMessage || !m_pDocument || !pScene)
        return;
    // The last selected scene is the current one: it stays until another
    // is chosen, and its item shows it selected again.
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (pManager && pManager->getSelectedScenes() == QList<MUScene *>{pScene} && getItemFromScene(pScene)) {
        // Shown selected again once the deselecting is over, unless
        // another scene is chosen meanwhile.
        if (!m_pKeptScene)
            QMetaObject::invokeMethod(this, &MUSceneThumbnailView::showModelSelection, Qt::QueuedConnection);
        // A kept scene also means that a refresh is already queued, which is why the call above is
        // made only when there was none. showModelSelection clears it again.
        m_pKeptScene = pScene;
        return;
    }
    MUCommand command(m_pDocument, QString(), this, nullptr);
    command.addAction(selectSceneAction(m_pDocument, pScene, false));
    MUCommand::runOutsideHistory(command);
}

void MUSceneThumbnailView::onSelectAll()
{
    for (MUThumbnailGraphicsItem *pItem : qAsConst(m_lsItems))
        pItem->setSelected(true);
}

// ---- view-update messages ----

MUScene *MUSceneThumbnailView::sceneOfElement(MUElement *pElement) const
{
    if (!pElement)
        return nullptr;
    // An element not attached to a scene has some other root, or none, and gives null; the callers
    // take that as no scene to mark.
    MUElement *pRoot = pElement->getRoot();
    return pRoot && pRoot->getType() == MU::ElementScene ? static_cast<MUScene *>(pRoot) : nullptr;
}

// Null and scenes without a cell are ignored, so callers can pass on whatever they found. For a
// known scene the time since the last edit starts again and the cell is repainted.
void MUSceneThumbnailView::markScene(MUScene *pScene)
{
    MUSceneThumbnailItem *pItem = getItemFromScene(pScene);
    if (!pItem)
        return;
    m_setOutdated.insert(pScene);
    // An edit may be what the picture was missing.
    m_hashResting.remove(pScene);
    m_sinceEdit.start();
    pItem->update();
}

// Marks without asking for a repaint or restarting the edit timer, for callers that repaint anyway
// or whose cells are about to be shown. markAll adds both.
void MUSceneThumbnailView::markAllItemsOutdated()
{
    for (MUThumbnailGraphicsItem *pItem : qAsConst(m_lsItems)) {
        if (MUScene *pScene = static_cast<MUSceneThumbnailItem *>(pItem)->getScene())
            m_setOutdated.insert(pScene);
    }
}

void MUSceneThumbnailView::markAll()
{
    markAllItemsOutdated();
    m_sinceEdit.start();
    viewport()->update();
}

// Translates a change message into the pictures it affects: one scene, all of them, or none. True
// means the command is known here, even when no picture is affected, and false leaves it to the
// caller. It changes no state, so the shown document and those in the background share it.
bool MUSceneThumbnailView::picturesOutdatedBy(const MUUpdateViewInfo *pInfo, MUScene *&pScene, bool &bAll) const
{
    pScene = nullptr;
    bAll = false;
    // Scenes travel as scene parameters, other elements as elements.
    const auto element = [pInfo](int i) -> MUElement * {
        MUCmdParam *p = paramAt(pInfo, i);
        if (!p)
            return nullptr;
        if (MUElement *pElement = p->getAsElement())
            return pElement;
        return p->getAsScene();
    };
    const auto animationScene = [this](MUAnimation *pAnimation) {
        return pAnimation ? sceneOfElement(pAnimation->getElement()) : nullptr;
    };
    const auto resourceAt = [pInfo](int i) {
        MUCmdParam *p = paramAt(pInfo, i);
        return p ? p->getAsResource() : nullptr;
    };
    const auto isScriptOrStyle = [](MUResource *pResource) {
        return pResource
            && (pResource->getType() == MUResource::ResourceJs || pResource->getType() == MUResource::ResourceCss);
    };

    switch (pInfo->cmd) {
    case MUCommandAction::AddElement:
    case MUCommandAction::RemoveElement:
        // The position of the affected element differs from command to command: here it is
        // parameter 2, for keyframes 1, and for property changes 0. A new case has to follow the
        // parameter layout of its own command.
        pScene = sceneOfElement(element(2));
        return true;
    case MUCommandAction::MoveElementToParent:
    case MUCommandAction::ChangeElementOrder:
    case MUCommandAction::AddLayoutRecord:
    case MUCommandAction::RemoveLayoutRecord:
    case MUCommandAction::ReplaceLayoutRecord:
        pScene = sceneOfElement(element(0));
        return true;
    case MUCommandAction::SetCurrentTimeline: {
        MUCmdParam *p = paramAt(pInfo, 1);
        MUTimeline *pTimeline = p ? p->getAsTimeline() : nullptr;
        pScene = pTimeline ? pTimeline->getScene() : nullptr;
        return true;
    }
    case MUCommandAction::AddAnimation:
    case MUCommandAction::RemoveAnimation:
    case MUCommandAction::ChangeAutoOrient: {
        MUCmdParam *p = paramAt(pInfo, 0);
        pScene = animationScene(p ? p->getAsAnimation() : nullptr);
        return true;
    }
    case MUCommandAction::AddKeyframe:
    case MUCommandAction::RemoveKeyframe:
        pScene = sceneOfElement(element(1));
        return true;
    case MUCommandAction::AddKeyValue:
    case MUCommandAction::RemoveKeyValue:
    case MUCommandAction::ChangeKeyValue: {
        MUCmdParam *p = paramAt(pInfo, 0);
        MUKeyframe *pKeyframe = p ? p->getAsKeyframeAnimation() : nullptr;
        // A key value leads to its scene step by step: keyframe, animation, animated element,
        // root. A null at any step gives no scene.
        pScene = animationScene(pKeyframe ? pKeyframe->getParent() : nullptr);
        return true;
    }
    case MUCommandAction::RestoreResources:
    case MUCommandAction::DeleteResources:
        for (int i = 0; pInfo->params && i < pInfo->params->size(); ++i) {
            MUResource *pResource = resourceAt(i);
            // One font among the resources is enough to outdate every picture; other types do not
            // count. The loop condition also covers a message without parameters.
            bAll = bAll || (pResource && pResource->getType() == MUResource::ResourceFont);
        }
        return true;
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::ChangeStageWidth:
    case MUCommandAction::ChangeStageHeight:
    case MUCommandAction::ChangeMediaFile:
    case MUCommandAction::ChangeStageAlignment:
    case MUCommandAction::ChangeCurrentLayout:
    case MUCommandAction::ChangePageCss:
        bAll = true;
        return true;
    case MUCommandAction::IncludeResource:
        bAll = isScriptOrStyle(resourceAt(0));
        return true;
    case MUCommandAction::ChangeIncludeOrder:
    case MUCommandAction::ChangeResourceFile:
    case MUCommandAction::ResourceFilesChanged: {
        MUResource *pResource = resourceAt(0);
        // The type test comes first because it is false for null, which protects the usage count
        // call. A script or style sheet that nothing uses leaves the pictures alone.
        bAll = isScriptOrStyle(pResource) && pResource->getUsageCount() > 0;
        return true;
    }
    case MUElementCommandAction::ChangeGeometry:
    case MUElementCommandAction::ChangeBorder:
    case MUElementCommandAction::ChangeBackground:
    case MUElementCommandAction::ChangeOpacity:
    case MUElementCommandAction::ChangeVisible:
    case MUElementCommandAction::ChangeText:
    case MUElementCommandAction::ChangeShapeAdjustments:
    case MUElementCommandAction::ChangeClassName:
    case MUElementCommandAction::ChangeDisplay:
    case MUElementCommandAction::ChangeOverflow:
    case MUElementCommandAction::ChangeImageResource:
    case MUElementCommandAction::ChangeBgImage:
    case MUElementCommandAction::ChangeMediaVolume:
    case MUElementCommandAction::ChangeMediaControls:
    case MUElementCommandAction::ChangeMediaResource:
    case MUElementCommandAction::ChangeCorner:
    case MUElementCommandAction::ChangeHtmlWidgetSource:
    case MUElementCommandAction::ChangeHtmlWidgetHtml:
    case MUElementCommandAction::RefreshHtmlWidget:
    case MUElementCommandAction::ChangeFreeFormPath:
    case MUElementCommandAction::ChangeArrowStyle:
    case MUElementCommandAction::ChangeClip:
    case MUElementCommandAction::ChangeShadow:
    case MUElementCommandAction::ChangeFilter:
        pScene = sceneOfElement(element(0));
        return true;
    default:
        return false;
    }
}

void MUSceneThumbnailView::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo || !m_pDocument)
        return;
    // Any change may be one of the resources.
    m_bResourcesMade = false;
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    MUScene *pOutdated = nullptr;
    bool bAll = false;
    // Asked before the switch, but the marking is done after it, so that cells created by a reload
    // in between are the ones marked.
    bool bHandled = picturesOutdatedBy(pInfo, pOutdated, bAll);
    bool bStageSize = false;
    switch (pInfo->cmd) {
    case MUCommandAction::AddScene:
    case MUCommandAction::RemoveScene: {
        bHandled = true;
        MUCmdParam *pScene = paramAt(pInfo, 0);
        MUCmdParam *pIndex = paramAt(pInfo, 1);
        if (!pScene || !pIndex)
            break;
        // Undo turns the meaning round: an undone AddScene gives true != true, so false, and
        // removes the cell; an undone RemoveScene gives false != true, so true, and inserts it
        // again.
        const bool bAdd = (pInfo->cmd == MUCommandAction::AddScene) != pInfo->isUndoCmd;
        const int nIndex = pIndex->getAsInt();
        if (bAdd) {
            if (MUScene *pAdded = pScene->getAsScene())
                insertItemFor(pAdded, nIndex);
        } else if (nIndex >= 0 && nIndex < getCount()) {
            // The cell is fetched before deleteItem shifts the indexes, and deleted after it has
            // left the list. Its picture is forgotten in between, while the cell can still name
            // its scene.
            MUThumbnailGraphicsItem *pItem = getItem(nIndex);
            forgetPicture(static_cast<MUSceneThumbnailItem *>(pItem)->getScene());
            deleteItem(nIndex);
            delete pItem;
        }
        break;
    }
    case MUCommandAction::SelectScene:
        bHandled = true;
        m_bSelectionSync = true;
        break;
    case MUCommandAction::MoveScene:
        bHandled = true;
        reloadItems();
        // The reload has just taken the selection from the model, so a pending synchronisation has
        // nothing left to do.
        m_bSelectionSync = false;
        break;
    case MUCommandAction::EditedSymbolStackChanged:
        reloadItems();
        m_bSelectionSync = false;
        onUpdateThumbnailSize(m_bGridMode);
        bStageSize = true;
        break;
    case MUCommandAction::ChangeStageWidth:
    case MUCommandAction::ChangeStageHeight:
        onUpdateThumbnailSize(m_bGridMode);
        bStageSize = true;
        break;
    case MUElementCommandAction::ChangeName: {
        bHandled = true;
        MUCmdParam *p = paramAt(pInfo, 0);
        MUElement *pElement = p ? (p->getAsElement() ? p->getAsElement() : p->getAsScene()) : nullptr;
        if (pElement && pElement->getType() == MU::ElementScene) {
            // A new name changes the caption only, so the cell is repainted and its picture stays
            // valid.
            if (MUSceneThumbnailItem *pItem = getItemFromScene(static_cast<MUScene *>(pElement)))
                pItem->update();
        }
        break;
    }
    case MUCommandAction::CommandFinished:
        bHandled = true;
        break;
    default:
        break;
    }
    if (bAll)
        markAll();
    else
        markScene(pOutdated);
    if (bStageSize)
        resizeSceneRect();
    // Commands known neither to picturesOutdatedBy nor to the switch skip the closing step; a
    // pending selection change then waits for the next one that is handled, such as
    // CommandFinished.
    if (bHandled)
        closingStep();
    m_bHandlingMessage = bWasHandling;
}

// Removes every trace kept under the scene's address, including a drawing request in progress. A
// scene created later may get the same address and would otherwise inherit this picture.
void MUSceneThumbnailView::forgetPicture(MUScene *pScene)
{
    if (!pScene)
        return;
    m_setOutdated.remove(pScene);
    m_hashResting.remove(pScene);
    m_cache.remove(pScene);
    if (m_pPendingScene == pScene)
        dropRequest();
    if (m_pAwaitingPaintScene == pScene)
        m_pAwaitingPaintScene = nullptr;
}

// ---- projects in the background ----

void MUSceneThumbnailView::watchInBackground(MUDocument *pDocument)
{
    // One entry per document: a second call must neither connect the signals twice nor overwrite
    // the changes already collected.
    if (!pDocument || m_hashBackground.contains(pDocument))
        return;
    // Its pictures stay in the cache; what changes it while another project
    // is shown (a text the switch finished, a script, an undo from a menu)
    // outdates them, and they are drawn again when it is shown.
    Background &background = m_hashBackground[pDocument];
    if (pDocument == m_pDocument) {
        // Still to be drawn when it left.
        background.setScenes = m_setOutdated;
        if (m_pPendingScene)
            background.setScenes.insert(m_pPendingScene);
    }
    background.connChanged = connect(pDocument, &IDocument::dataChanged, this, [this, pDocument](QObject *pInfo) {
        auto *pUpdate = dynamic_cast<MUUpdateViewInfo *>(pInfo);
        // The entry is looked up for every message instead of keeping a reference to it, since it
        // may have been erased and a reference into the hash can become invalid as other documents
        // are added.
        auto it = m_hashBackground.find(pDocument);
        if (!pUpdate || it == m_hashBackground.end())
            return;
        MUScene *pScene = nullptr;
        bool bAll = false;
        if (pUpdate->cmd == MUCommandAction::AddScene || pUpdate->cmd == MUCommandAction::RemoveScene) {
            // A scene that comes or goes: its picture is no longer its
            // address's.
            MUCmdParam *p = paramAt(pUpdate, 0);
            forgetPicture(p ? p->getAsScene() : nullptr);
            return;
        }
        if (!picturesOutdatedBy(pUpdate, pScene, bAll))
            return;
        // Once everything is outdated the single scenes no longer matter: takeBackgroundChanges
        // looks at this flag first and ignores the set.
        if (bAll)
            it->bAll = true;
        else if (pScene)
            it->setScenes.insert(pScene);
    });
    background.connDestroyed = connect(pDocument, &QObject::destroyed, this, [this, pDocument]() {
        stopWatching(pDocument);
    });
}

void MUSceneThumbnailView::stopWatching(MUDocument *pDocument)
{
    // Calling this for a document that is not watched does nothing, so it can be called on closing
    // without checking first. The pointer serves purely as a key, which also makes it usable from
    // the destroyed signal.
    auto it = m_hashBackground.find(pDocument);
    if (it == m_hashBackground.end())
        return;
    disconnect(it->connChanged);
    disconnect(it->connDestroyed);
    m_hashBackground.erase(it);
}

void MUSceneThumbnailView::takeBackgroundChanges()
{
    auto it = m_hashBackground.find(m_pDocument);
    if (it == m_hashBackground.end())
        return;
    // Both values are copied out first, because stopWatching erases the entry and the iterator is
    // invalid afterwards.
    const bool bAll = it->bAll;
    const QSet<MUScene *> setScenes = it->setScenes;
    stopWatching(m_pDocument);
    if (bAll) {
        markAllItemsOutdated();
        return;
    }
    for (MUScene *pScene : setScenes) {
        // A scene may have been removed or belong to another symbol by now. The lookup compares
        // the address without following the pointer, and scenes without a cell are dropped.
        if (getItemFromScene(pScene))
            m_setOutdated.insert(pScene);
    }
}

void MUSceneThumbnailView::showModelSelection()
{
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    // From here the cells show what the model says, so the wish to keep a scene is fulfilled and a
    // later selection must not act on it.
    m_pKeptScene = nullptr;
    for (MUThumbnailGraphicsItem *pItem : qAsConst(m_lsItems)) {
        MUScene *pScene = static_cast<MUSceneThumbnailItem *>(pItem)->getScene();
        pItem->setSelected(pScene && pScene->isSelected());
    }
    m_bHandlingMessage = bWasHandling;
}

void MUSceneThumbnailView::closingStep()
{
    if (m_bSelectionSync) {
        m_bSelectionSync = false;
        // Counted before the cells are synchronised, as that changes the number. The view scrolls
        // to the current scene only if exactly one cell was selected: after selecting three cells
        // it stays where it is.
        const int nSelectedBefore = scene()->selectedItems().size();
        showModelSelection();
        if (nSelectedBefore == 1) {
            MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
            MUScene *pCurrent =
                pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
            if (MUSceneThumbnailItem *pItem = getItemFromScene(pCurrent))
                ensureVisible(pItem, 0, 0);
        }
        scene()->update();
    }
    updateActions();
}
