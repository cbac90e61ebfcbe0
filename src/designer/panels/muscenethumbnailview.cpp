/*
 * Keeps a panel of scene pictures in step with the document and turns clicks, drags and clipboard
 * actions on it into commands on the model. Document notifications arrive in
 * handleDocumentChanged, which rebuilds items or marks scenes outdated; the repaint that follows
 * picks one scene at a time, sends it to an offscreen web page and grabs that view once the page
 * answers. Items, cache and outdated set work with plain scene pointers, so their entries must go
 * when a scene goes. While m_bHandlingMessage is set, a deselected thumbnail sends no command back
 * to the model.
 */
#include "panels/muscenethumbnailview.h"

#include "canvas/muwebengineview.h"
#include "canvas/webenginepage.h"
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
#include "panels/muhtmlexposingthumbnail.h"
#include "panels/muscenethumbnailitem.h"
#include "plugin/mueditor.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"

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
constexpr qint64 kCaptionFlags = 0x107;
// Only the width is fixed in grid mode; the height follows the symbol, so an 800 by 600 symbol
// gives cells of 160 by 120.
constexpr int kGridThumbnailWidth = 160;
constexpr int kMinColumnWidth = 68;
constexpr int kMinColumnHeight = 20;
// Measured in scene coordinates on each axis by itself, and it must be exceeded: 8 is still a
// click, 9 starts a drag.
constexpr int kDragDistance = 8;
// The most repaint grabs taken after one answer of the page. Without a limit, content that goes on
// painting would restart the hold timer again and again, and the next scene would not get its
// turn.
constexpr int kMaxRepaintGrabs = 10;

QSettings *hostSettings()
{
    return ExtensionSystem::PluginManager::settings();
}

// Only builds the action. The caller either runs it at once in a local command or puts it among
// the steps of a larger one, as paste and delete do.
MUCommandAction *selectSceneAction(MUDocument *pDocument, MUScene *pScene, bool bSelect)
{
    auto *pAction = new MUCommandAction(MUCommandAction::SelectScene, pDocument, 2, false);
    pAction->m_lsParams.append(new MUCmdParam(pScene, false));
    pAction->m_lsParams.append(new MUCmdParam(bSelect));
    return pAction;
}

// Gives null for a message without parameters and for an index outside the list, so the message
// handler can ask for a position without first checking how many parameters came along.
MUCmdParam *paramAt(const MUUpdateViewInfo *pInfo, int nIndex)
{
    if (!pInfo->params || nIndex < 0 || nIndex >= pInfo->params->size())
        return nullptr;
    return pInfo->params->at(nIndex);
}

} // namespace

// Collects into a set, so an image used by several elements is listed once. The walk goes through
// the children first and then looks at the element itself, which means that a scene passed in
// contributes its own background too.
void getUsingImageResources(MUElement *pElement, MUResourceManager *pResourceManager, QSet<MUResource *> &setImages)
{
    if (!pElement)
        return;
    for (MUElement *pChild : pElement->getChildren())
        getUsingImageResources(pChild, pResourceManager, setImages);
    if (MUBackground *pBackground = pElement->getBackground()) {
        if (MUResource *pImage = pBackground->getImageResource())
            setImages.insert(pImage);
    }
    switch (pElement->getType()) {
    case MU::ElementImage:
        if (MUResource *pImage = static_cast<MUImage *>(pElement)->getImageResource())
            setImages.insert(pImage);
        break;
    case MU::ElementSymbol: {
        // The images inside a symbol belong to the scenes of that symbol, not to the children of
        // the element that shows it. They are reached through the symbol's resource; without a
        // resource manager, a resource or a scene manager the element adds nothing here.
        MUResource *pSymbolResource = static_cast<MUSymbolElement *>(pElement)->getSymbolResource();
        MUSymbol *pSymbol =
            pSymbolResource && pResourceManager ? pResourceManager->getSymbolForResource(pSymbolResource) : nullptr;
        if (pSymbol && pSymbol->getSceneManager()) {
            for (MUScene *pScene : pSymbol->getSceneManager()->getScenes())
                getUsingImageResources(pScene, pResourceManager, setImages);
        }
        break;
    }
    default:
        break;
    }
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

    // These connections last as long as the view. Those to a document or its editor change with
    // what is shown and are made in updateEditorActivated and showDocument.
    EditorManager *pEditors = EditorManager::getInstance();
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

// The renderer connections are cut before the offscreen view is deleted, so that none of its
// signals runs a slot of this half-destroyed object. The view has to be deleted by hand because
// buildRenderer leaves it without a parent.
MUSceneThumbnailView::~MUSceneThumbnailView()
{
    writeSetting();
    disconnect(EditorManager::getInstance(), nullptr, this, nullptr);
    m_editorConnections.drop();
    disconnect(m_connDocument);
    disconnect(m_connDocumentDestroyed);
    for (const QMetaObject::Connection &connection : qAsConst(m_lsRendererConnections))
        disconnect(connection);
    delete m_pOffscreenView;
    m_pOffscreenView = nullptr;
    m_cache.clear();
}

QWidget *MUSceneThumbnailView::createPanel(QDockWidget *pDock)
{
    return new MUSceneThumbnailView(pDock, pDock);
}

// ---- settings and actions ----

void MUSceneThumbnailView::readSetting()
{
    QSettings *pSettings = hostSettings();
    m_bGridMode = pSettings && pSettings->value(QStringLiteral("scene_view_mode"), false).toBool();
}

void MUSceneThumbnailView::writeSetting()
{
    if (QSettings *pSettings = hostSettings())
        pSettings->setValue(QStringLiteral("scene_view_mode"), m_bGridMode);
}

// Creates the actions from one table and then fills the context menu by id through the action
// manager. The loop has to come first: the menu looks up the ids that the loop registers, and
// updateActions at the end uses the action members the loop sets.
void MUSceneThumbnailView::initActions()
{
    struct Row {
        QAction **ppAction;
        const char *pszText;
        const char *pszId;
        void (MUSceneThumbnailView::*pfnSlot)();
        bool bView;
    };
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
        // The two view modes are registered for the main window, the edit actions only for the
        // context widget. An action without its widget still exists and can be triggered, but is
        // not registered.
        QWidget *pWidget = row.bView ? static_cast<QWidget *>(ICore::getMainWindow()) : m_pContextWidget;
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
        // An id the action manager does not know is left out of the menu, so the menu can hold
        // fewer entries than the table above.
        if (ContextAction *pContext = ActionManager::getAction(QString::fromLatin1(pszId)))
            m_pContextMenu->addAction(pContext->getAction());
    }
    updateActions();
}

// Both the view's own actions and the ones the action manager returns for the two modes are set,
// so the check marks agree wherever the mode is shown. It must be called after a change of
// selection, clipboard, mode or document.
void MUSceneThumbnailView::updateActions()
{
    const bool bSelection = scene() && !scene()->selectedItems().isEmpty();
    m_pCutAction->setEnabled(bSelection);
    m_pCopyAction->setEnabled(bSelection);
    m_pDeleteAction->setEnabled(bSelection);
    m_pPasteAction->setEnabled(canPaste());
    m_pShowInColumnAction->setChecked(!m_bGridMode);
    m_pShowInGridAction->setChecked(m_bGridMode);
    if (ContextAction *pColumn = ActionManager::getAction(QStringLiteral("View.Show_In_Column")))
        pColumn->getAction()->setChecked(!m_bGridMode);
    if (ContextAction *pGrid = ActionManager::getAction(QStringLiteral("View.Show_In_Grid")))
        pGrid->getAction()->setChecked(m_bGridMode);
}

void MUSceneThumbnailView::contextMenuEvent(QContextMenuEvent *event)
{
    MUThumbnailGraphicsView::contextMenuEvent(event);
    updateActions();
    m_pContextMenu->popup(event->globalPos());
}

// ---- following the editor and the document ----

void MUSceneThumbnailView::updateEditorActivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // A second activation of the editor already shown keeps the items and the request that is out.
    if (pMuEditor && pMuEditor == m_pEditor)
        return;
    // Nothing was shown and nothing is to be shown. A document set by showDocument has no editor,
    // so m_pDocument is tested as well; otherwise its items would stay when an editor of another
    // kind comes up.
    if (!pMuEditor && !m_pEditor && !m_pDocument)
        return;
    disconnect(m_connDocument);
    disconnect(m_connDocumentDestroyed);
    m_setOutdated.clear();
    // The request out belongs to a scene of the previous document. With the pending scene cleared,
    // a late answer to it finds nothing to match in onReadyToRender.
    resetRendererState();
    m_pEditor = pMuEditor;
    m_editorConnections.follow(pMuEditor, this, &MUSceneThumbnailView::handleDocumentLoaded,
                               &MUSceneThumbnailView::handleDocumentChanged,
                               &MUSceneThumbnailView::handleDocumentClosing);
    m_pDocument = pMuEditor ? qobject_cast<MUDocument *>(pMuEditor->getDocument()) : nullptr;
    if (pMuEditor) {
        if (auto *pDock = qobject_cast<QDockWidget *>(parentWidget()))
            IUtils::restoreState(pDock, nullptr, IUtils::NeverStored::Show);
    }
    reloadItems();
    updateActions();
}

void MUSceneThumbnailView::updateEditorDeactivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // The notice may be about an editor this view no longer follows; only the one shown now is let
    // go.
    if (!pMuEditor || pMuEditor != m_pEditor)
        return;
    m_editorConnections.drop();
    if (auto *pDock = qobject_cast<QDockWidget *>(parentWidget()))
        IUtils::saveState(pDock);
    m_pEditor = nullptr;
    // The outdated set is about to be cleared, and with it the knowledge that these pictures are
    // old. Removing them from the cache keeps that knowledge: when the document is shown again,
    // needsPicture finds them missing and they are drawn anew.
    for (MUScene *pScene : qAsConst(m_setOutdated))
        m_cache.remove(pScene);
    // The pending scene lost its outdated mark when its request was sent, so the loop above does
    // not reach it, although the picture in the cache may still be the old one.
    if (m_pPendingScene)
        m_cache.remove(m_pPendingScene);
    m_setOutdated.clear();
    resetRendererState();
    m_pDocument = nullptr;
}

// Shows a document without an editor. Changes then come straight from the document, and
// buildRequest leaves out the style text it would take from the editor.
void MUSceneThumbnailView::showDocument(MUDocument *pDocument)
{
    disconnect(m_connDocument);
    disconnect(m_connDocumentDestroyed);
    m_editorConnections.drop();
    m_pEditor = nullptr;
    m_setOutdated.clear();
    resetRendererState();
    m_pDocument = pDocument;
    if (pDocument) {
        m_connDocument =
            connect(pDocument, &IDocument::dataChanged, this, &MUSceneThumbnailView::handleDocumentChanged);
        // QObject sends destroyed when the derived part of the document is already gone. The
        // handler may therefore use the document's address as a map key, but must not call into
        // it; reloadItems then runs with a null document and leaves the list empty.
        m_connDocumentDestroyed = connect(pDocument, &QObject::destroyed, this, [this]() {
            handleDocumentClosing();
            reloadItems();
        });
    }
    reloadItems();
    updateActions();
}

void MUSceneThumbnailView::handleDocumentLoaded()
{
    // The old value is put back at the end instead of false, because these handlers can run inside
    // one another. An inner call that simply cleared the flag would let the rest of the outer one
    // send deselect commands. The other handlers that set the flag do the same.
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    MUDocument *pDocument = m_pEditor ? qobject_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
    // Items are rebuilt only if the editor now has a different document; a load notice for the
    // same one keeps its pictures.
    if (pDocument != m_pDocument) {
        m_pDocument = pDocument;
        m_setOutdated.clear();
        resetRendererState();
        reloadItems();
        updateActions();
    }
    m_bHandlingMessage = bWasHandling;
}

void MUSceneThumbnailView::handleDocumentClosing()
{
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    if (m_pDocument) {
        // The cache is keyed by scene address, and a later scene may be given the same address.
        // Entries left behind would then show a picture of the closed document, so the scenes
        // recorded by doRenderScene for it are taken out.
        for (MUScene *pScene : m_mapRenderedScenes.value(m_pDocument))
            m_cache.remove(pScene);
        m_mapRenderedScenes.remove(m_pDocument);
    }
    m_setOutdated.clear();
    m_pDocument = nullptr;
    resetRendererState();
    // The items point at the closing document's scenes: nothing may paint
    // or use them once those are gone.
    scene()->clearSelection();
    while (getCount() > 0) {
        // The pointer is fetched first because the index names another item after the removal. The
        // base version only takes the item out of the list, so deleting it is left to this loop;
        // the override would also run a size pass after each one.
        MUThumbnailGraphicsItem *pItem = getItem(0);
        MUThumbnailGraphicsView::deleteItem(0);
        delete pItem;
    }
    m_bHandlingMessage = bWasHandling;
    updateActions();
}

// ---- items and sizes ----

void MUSceneThumbnailView::reloadItems()
{
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    // QGraphicsScene::clear deletes the items, so the pointers in m_lsItems dangle until the next
    // line empties the list. Nothing may use the list between the two.
    scene()->clear();
    m_lsItems.clear();
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (pSymbol && pSymbol->getSceneManager()) {
        const QList<MUScene *> lsScenes = pSymbol->getSceneManager()->getScenes();
        for (int i = 0; i < lsScenes.size(); ++i)
            insertItemFor(lsScenes.at(i), i);
    }
    m_bHandlingMessage = bWasHandling;
}

// The selection is copied from the model once the item is in the list, so a rebuilt item looks as
// its scene does without a select message.
void MUSceneThumbnailView::insertItemFor(MUScene *pScene, int nIndex)
{
    auto *pItem = new MUSceneThumbnailItem(pScene, this);
    insert(nIndex, pItem);
    pItem->setSelected(pScene->isSelected());
}

// The cell size in column mode depends on how many rows there are, because a scroll bar may become
// necessary. That is why adding, inserting and deleting an item each end with a new size pass.
void MUSceneThumbnailView::append(MUThumbnailGraphicsItem *item)
{
    MUThumbnailGraphicsView::append(item);
    onUpdateThumbnailSize(m_bGridMode);
}

void MUSceneThumbnailView::insert(int index, MUThumbnailGraphicsItem *item)
{
    MUThumbnailGraphicsView::insert(index, item);
    onUpdateThumbnailSize(m_bGridMode);
}

void MUSceneThumbnailView::deleteItem(int index)
{
    MUThumbnailGraphicsView::deleteItem(index);
    onUpdateThumbnailSize(m_bGridMode);
}

void MUSceneThumbnailView::setThumbnailSize(const QSize &size)
{
    MUThumbnailGraphicsView::setThumbnailSize(size);
}

// Sets the cell size for the mode and places the items. Grid cells have a fixed width. Column
// cells fill the width of the viewport, and if the column is then too high, the pass works out a
// second size that allows for the scroll bar. Without a symbol of positive size it changes
// nothing, which also keeps the divisions below away from zero.
void MUSceneThumbnailView::onUpdateThumbnailSize(bool bGrid)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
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
    // Fits a cell to a given width with one spacing on each side. For a symbol of 800 by 600 and
    // spacing 6, a width of 212 gives 200 by 150. A width of 70 leaves 58, which is below the
    // minimum, so the cell becomes 68 by 51 and may be wider than the viewport.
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
    if (getCount() == 0)
        return;
    int nRow = 0;
    int nCol = 0;
    getRowCol(getCount() - 1, sceneRect().size(), nRow, nCol);
    int nRows = nRow + 1;
    // One spacing comes above the first row and one after each row. With a caption of 20, cells
    // 150 high and 4 rows, this is (20 + 150 + 6) * 4 + 6 = 710.
    const double dTotal = (dCaption + dH + dSpacing) * nRows + dSpacing;
    if (dTotal >= nViewH && !verticalScrollBar()->isVisible()) {
        double dW2 = 0;
        double dH2 = 0;
        columnSize(nViewW - verticalScrollBar()->sizeHint().width(), dW2, dH2);
        getRowCol(getCount() - 1, sceneRect().size(), nRow, nCol);
        nRows = nRow + 1;
        const double dTotal2 = (dCaption + dH2 + dSpacing) * nRows + dSpacing;
        // With the bar the cells are small enough to need no bar, and without it they are too big.
        // Continuing the numbers: in a view 700 high a bar of 16 gives cells 138 high and a total
        // of 662, so the height is set to (700 - 6) / 4 - 6 - 20 = 147.5, which adds up to 700
        // again, and the width follows from the symbol's shape.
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
    // Items are centred across the viewport and stacked below each other. With an overall height
    // of 170 and spacing 6, item 2 starts at 6 + 176 * 2 = 358.
    for (int i = 0; i < getCount(); ++i)
        getItem(i)->setPos((viewport()->width() - m_overallSize.width()) * 0.5,
                           dSpacing + (m_overallSize.height() + dSpacing) * i);
}

void MUSceneThumbnailView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    const QSizeF before = getThumbnailSize();
    onUpdateThumbnailSize(m_bGridMode);
    const QSizeF after = getThumbnailSize();
    // Pictures are grabbed at the size of the cell, so a new cell size needs new ones. A resize
    // that leaves the cells as they are, as in grid mode, keeps the pictures and sends nothing to
    // the page.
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
    // The second pass is needed because the row count comes from the scene rectangle. The first
    // one still worked with the rectangle of the previous mode; only after resizeSceneRect does
    // the count fit the column.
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
    updateItemsPos();
    markAllItemsOutdated();
    updateActions();
    viewport()->update();
}

// Also serves as the test of whether a scene is shown here: scenes of other symbols have no item
// and give null. The cast relies on the list holding only the items that insertItemFor makes.
MUSceneThumbnailItem *MUSceneThumbnailView::getItemFromScene(MUScene *pScene) const
{
    if (!pScene)
        return nullptr;
    for (MUThumbnailGraphicsItem *pItem : m_lsItems) {
        auto *pSceneItem = static_cast<MUSceneThumbnailItem *>(pItem);
        if (pSceneItem->getScene() == pScene)
            return pSceneItem;
    }
    return nullptr;
}

QPixmap MUSceneThumbnailView::getThumbnail(MUScene *pScene)
{
    return m_cache.fetch(pScene, true);
}

// ---- selection ----

void MUSceneThumbnailView::sceneThumbnailSelected(MUScene *pScene)
{
    if (!m_pDocument || !pScene)
        return;
    MUCommand command(m_pDocument, QString(), this, nullptr);
    command.addAction(selectSceneAction(m_pDocument, pScene, true));
    command.doCmd();
}

void MUSceneThumbnailView::sceneThumbnailDeselected(MUScene *pScene)
{
    // Items lose their selection while the list is synchronised, rebuilt or dragged. Those changes
    // come from the view's own work, and turning them into commands would undo the selection in
    // the model.
    if (m_bHandlingMessage || !m_pDocument || !pScene)
        return;
    MUCommand command(m_pDocument, QString(), this, nullptr);
    command.addAction(selectSceneAction(m_pDocument, pScene, false));
    command.doCmd();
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
    // The root may be something other than a scene, for instance when the element is not in a
    // scene's tree; the type test keeps the cast from being applied to it.
    MUElement *pRoot = pElement->getRoot();
    return pRoot && pRoot->getType() == MU::ElementScene ? static_cast<MUScene *>(pRoot) : nullptr;
}

// Marks the scene and repaints its item. The repaint is what starts the rendering: paintEvent
// calls requestRenderingIfNeeded, which then finds the mark. A scene without an item is ignored,
// so a change elsewhere in the document costs nothing here.
void MUSceneThumbnailView::markScene(MUScene *pScene)
{
    MUSceneThumbnailItem *pItem = getItemFromScene(pScene);
    if (!pItem)
        return;
    m_setOutdated.insert(pScene);
    pItem->update();
}

// Only sets the marks. The caller has to cause a repaint, since the next request is looked for
// when the view paints.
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
    viewport()->update();
}

// Maps each kind of change to the least work that keeps the pictures right: one scene, all scenes,
// a repaint, or new items. Handled kinds end with closingStep; others leave without touching the
// actions. The parameter positions differ by command, which is why the cases read different
// indexes.
void MUSceneThumbnailView::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo || !m_pDocument)
        return;
    const bool bWasHandling = m_bHandlingMessage;
    m_bHandlingMessage = true;
    // Scenes travel as scene parameters, other elements as elements.
    const auto element = [pInfo](int i) -> MUElement * {
        MUCmdParam *p = paramAt(pInfo, i);
        if (!p)
            return nullptr;
        if (MUElement *pElement = p->getAsElement())
            return pElement;
        return p->getAsScene();
    };
    const auto animationScene = [&](MUAnimation *pAnimation) {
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

    bool bHandled = true;
    switch (pInfo->cmd) {
    case MUCommandAction::AddElement:
    case MUCommandAction::RemoveElement:
        markScene(sceneOfElement(element(2)));
        break;
    case MUCommandAction::MoveElementToParent:
    case MUCommandAction::ChangeElementOrder:
    case MUCommandAction::AddLayoutRecord:
    case MUCommandAction::RemoveLayoutRecord:
    case MUCommandAction::ReplaceLayoutRecord:
        markScene(sceneOfElement(element(0)));
        break;
    case MUCommandAction::AddScene:
    case MUCommandAction::RemoveScene: {
        MUCmdParam *pScene = paramAt(pInfo, 0);
        MUCmdParam *pIndex = paramAt(pInfo, 1);
        if (!pScene || !pIndex)
            break;
        // Undoing turns each command into its opposite, so the two cases share one body. AddScene
        // done and RemoveScene undone insert an item; AddScene undone and RemoveScene done delete
        // one.
        const bool bAdd = (pInfo->cmd == MUCommandAction::AddScene) != pInfo->isUndoCmd;
        const int nIndex = pIndex->getAsInt();
        if (bAdd) {
            if (MUScene *pAdded = pScene->getAsScene())
                insertItemFor(pAdded, nIndex);
        } else if (nIndex >= 0 && nIndex < getCount()) {
            // The item is fetched before deleteItem, which takes it out of the list and moves the
            // following ones up. After that the index would name a neighbour.
            MUThumbnailGraphicsItem *pItem = getItem(nIndex);
            if (MUScene *pRemoved = static_cast<MUSceneThumbnailItem *>(pItem)->getScene()) {
                m_setOutdated.remove(pRemoved);
                m_cache.remove(pRemoved);
                // Both pointers are used when the page answers or paints. Left in place, they
                // would make the next answer read a scene that is no longer part of the list.
                if (m_pPendingScene == pRemoved)
                    m_pPendingScene = nullptr;
                if (m_pAwaitingPaintScene == pRemoved)
                    m_pAwaitingPaintScene = nullptr;
            }
            deleteItem(nIndex);
            delete pItem;
        }
        break;
    }
    case MUCommandAction::SelectScene:
        // Only noted here; closingStep, at the end of this same call, copies the selection of all
        // scenes from the model.
        m_bSelectionSync = true;
        break;
    case MUCommandAction::MoveScene:
        reloadItems();
        // The rebuilt items already took their selection from the scenes, so no further
        // synchronising is needed.
        m_bSelectionSync = false;
        break;
    case MUCommandAction::SetCurrentTimeline: {
        MUCmdParam *p = paramAt(pInfo, 1);
        MUTimeline *pTimeline = p ? p->getAsTimeline() : nullptr;
        markScene(pTimeline ? pTimeline->getScene() : nullptr);
        break;
    }
    case MUCommandAction::AddAnimation:
    case MUCommandAction::RemoveAnimation:
    case MUCommandAction::ChangeAutoOrient: {
        MUCmdParam *p = paramAt(pInfo, 0);
        markScene(animationScene(p ? p->getAsAnimation() : nullptr));
        break;
    }
    case MUCommandAction::AddKeyframe:
    case MUCommandAction::RemoveKeyframe:
        markScene(sceneOfElement(element(1)));
        break;
    case MUCommandAction::AddKeyValue:
    case MUCommandAction::RemoveKeyValue:
    case MUCommandAction::ChangeKeyValue: {
        MUCmdParam *p = paramAt(pInfo, 0);
        MUKeyframe *pKeyframe = p ? p->getAsKeyframeAnimation() : nullptr;
        markScene(animationScene(pKeyframe ? pKeyframe->getParent() : nullptr));
        break;
    }
    case MUCommandAction::RestoreResources:
    case MUCommandAction::DeleteResources: {
        // A message can carry several resources. One font among them is enough to mark the scenes,
        // as text in any of them may be drawn with it; other resource types change nothing here.
        bool bFont = false;
        for (int i = 0; pInfo->params && i < pInfo->params->size(); ++i) {
            MUResource *pResource = resourceAt(i);
            bFont = bFont || (pResource && pResource->getType() == MUResource::ResourceFont);
        }
        if (bFont)
            markAll();
        break;
    }
    case MUCommandAction::EditedSymbolStackChanged:
        reloadItems();
        m_bSelectionSync = false;
        onUpdateThumbnailSize(m_bGridMode);
        markAll();
        resizeSceneRect();
        break;
    case MUCommandAction::ChangeMediaFile:
    case MUCommandAction::ChangeStageAlignment:
    case MUCommandAction::ChangeCurrentLayout:
    case MUCommandAction::ChangePageCss:
        markAll();
        break;
    case MUCommandAction::IncludeResource:
        if (isScriptOrStyle(resourceAt(0)))
            markAll();
        break;
    case MUCommandAction::ChangeIncludeOrder:
    case MUCommandAction::ChangeResourceFile:
    case MUCommandAction::ResourceFilesChanged: {
        MUResource *pResource = resourceAt(0);
        // A script or style sheet with a usage count of zero leaves the pictures as they are, so
        // changing its file does not draw them again.
        if (isScriptOrStyle(pResource) && pResource->getUsageCount() > 0)
            markAll();
        break;
    }
    case MUCommandAction::ChangeStageWidth:
    case MUCommandAction::ChangeStageHeight:
        onUpdateThumbnailSize(m_bGridMode);
        markAll();
        resizeSceneRect();
        break;
    case MUElementCommandAction::ChangeName: {
        // A new name needs only a repaint of the item. The scene is not marked outdated, so the
        // picture is kept and nothing goes to the page.
        MUElement *pElement = element(0);
        if (pElement && pElement->getType() == MU::ElementScene) {
            if (MUSceneThumbnailItem *pItem = getItemFromScene(static_cast<MUScene *>(pElement)))
                pItem->update();
        }
        break;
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
        markScene(sceneOfElement(element(0)));
        break;
    case MUCommandAction::CommandFinished:
        break;
    default:
        bHandled = false;
        break;
    }
    if (bHandled)
        closingStep();
    m_bHandlingMessage = bWasHandling;
}

void MUSceneThumbnailView::closingStep()
{
    if (m_bSelectionSync) {
        m_bSelectionSync = false;
        // Counted before the loop changes the items. The view follows the current scene only if
        // exactly one thumbnail was selected until now; with several selected, or none, it stays
        // where the user scrolled it.
        const int nSelectedBefore = scene()->selectedItems().size();
        for (MUThumbnailGraphicsItem *pItem : qAsConst(m_lsItems)) {
            MUScene *pScene = static_cast<MUSceneThumbnailItem *>(pItem)->getScene();
            // The caller has m_bHandlingMessage set, so items that lose their selection here do
            // not send a deselect command for a state that came from the model.
            pItem->setSelected(pScene && pScene->isSelected());
        }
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

// ---- clipboard ----

QList<QGraphicsItem *> MUSceneThumbnailView::sortAcscedingList(QList<QGraphicsItem *> lsItems) const
{
    const auto indexOf = [this](QGraphicsItem *pItem) {
        return getItemIndex(dynamic_cast<MUThumbnailGraphicsItem *>(pItem));
    };
    std::stable_sort(lsItems.begin(), lsItems.end(),
                     [&](QGraphicsItem *a, QGraphicsItem *b) { return indexOf(a) < indexOf(b); });
    return lsItems;
}

void MUSceneThumbnailView::onCopy()
{
    if (!m_pDocument || !m_pDocument->getCurrentSymbol())
        return;
    QJsonArray jaScenes;
    for (QGraphicsItem *pGraphicsItem : sortAcscedingList(scene()->selectedItems())) {
        auto *pItem = dynamic_cast<MUSceneThumbnailItem *>(pGraphicsItem);
        MUScene *pScene = pItem ? pItem->getScene() : nullptr;
        if (!pScene)
            continue;
        QJsonObject joScene;
        pScene->serialize(joScene);
        // The layout shown when copying travels with the scene. onPaste reads it back to tell
        // prepareLayoutProperty which layout the scene was in.
        const QPair<int, int> layout = pScene->getCurrentLayoutID();
        joScene.insert(QStringLiteral("currentBreakpoint"), QJsonArray{layout.first, layout.second});
        jaScenes.append(joScene);
    }
    if (QClipboard *pClipboard = QGuiApplication::clipboard())
        pClipboard->setMimeData(MUClipBoard::makeSceneData(jaScenes), QClipboard::Clipboard);
    // canPaste asks for this document, so the paste action can be enabled only after it is set.
    MUClipBoard::getInstance()->setClipboardSourceDocument(m_pDocument);
    m_pPasteAction->setEnabled(canPaste());
}

void MUSceneThumbnailView::onCut()
{
    // Copying comes first, because it reads the selected items and deleting takes them away.
    onCopy();
    onDelete();
    viewport()->update();
}

bool MUSceneThumbnailView::canPaste()
{
    // Without the document the scenes came from, their resources cannot be
    // resolved: such data is not offered for pasting.
    QClipboard *pClipboard = QGuiApplication::clipboard();
    const QMimeData *pData = pClipboard ? pClipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return pData && pData->hasFormat(QString::fromLatin1(MUClipBoard::kSceneMimeType))
        && MUClipBoard::getInstance()->getClipboardSourceDocument();
}

// Rebuilds the scenes from the clipboard, fits them to the layouts of the current symbol, and then
// adds them, with the functions and resources they need, in one undoable command. The source
// document must still be there, since the scenes are parsed with its resource manager.
void MUSceneThumbnailView::onPaste()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pSymbol->getSceneManager() || !canPaste())
        return;
    MUDocument *pSource = MUClipBoard::getInstance()->getClipboardSourceDocument();
    QJsonArray jaScenes;
    if (!MUClipBoard::readSceneData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard), jaScenes))
        return;
    MUSceneManager *pManager = pSymbol->getSceneManager();
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    // The pair (0, 0) is the base layout in the code below; it is also the target when the symbol
    // has no breakpoint manager.
    const QPair<int, int> target = pBreakpoints ? pBreakpoints->getCurrentId(true) : qMakePair(0, 0);
    const QVector<QPair<int, int>> lsLayouts =
        pBreakpoints ? pBreakpoints->getAllBreakpointIds(false) : QVector<QPair<int, int>>();
    const bool bSameDocument = pSource == m_pDocument;

    QList<MUScene *> lsPasted;
    for (const QJsonValue &jvScene : qAsConst(jaScenes)) {
        const QJsonObject joScene = jvScene.toObject();
        auto *pScene = new MUScene();
        pScene->initDefault();
        pScene->parse(joScene, pSource->getResourceManager());
        const QJsonArray jaLayout = joScene.value(QStringLiteral("currentBreakpoint")).toArray();
        // A scene without a stored layout gives an empty array, whose elements read as 0, so its
        // origin is then taken to be (0, 0).
        pScene->prepareLayoutProperty(lsLayouts, bSameDocument,
                                      qMakePair(jaLayout.at(0).toInt(), jaLayout.at(1).toInt()));
        // Layout ids of another document mean nothing in this one. Animations for its layouts are
        // deleted, and those of the base layout are cloned for each layout of the target symbol.
        // Within one document the ids agree and the animations stay as they were parsed.
        if (!bSameDocument && pScene->getTimelineManager()) {
            for (MUTimeline *pTimeline : pScene->getTimelineManager()->getTimelines()) {
                // The keys are a list of their own, so removing layouts from the timeline inside
                // the loop does not disturb the iteration.
                for (const QPair<int, int> &layout : pTimeline->getAllLayoutAnimations().keys()) {
                    if (layout == qMakePair(0, 0))
                        continue;
                    qDeleteAll(pTimeline->removeLayoutAnimations(layout));
                }
                const QVector<MUAnimation *> vBase = pTimeline->getLayoutAnimations(qMakePair(0, 0));
                for (const QPair<int, int> &layout : lsLayouts) {
                    QVector<MUAnimation *> vClones;
                    for (MUAnimation *pAnimation : vBase)
                        vClones.append(pAnimation->clone(pTimeline, layout));
                    pTimeline->addLayoutAnimations(vClones, layout);
                }
            }
        }
        pScene->setCurrentLayoutID(target);
        lsPasted.append(pScene);
    }

    auto *pCommand = new MUCommand(m_pDocument, tr("Paste Scene"), nullptr, nullptr);
    MUScene *pCurrent = pManager->getCurrentScene();
    // Pasted scenes go directly behind the current one and keep their order: with the current
    // scene at index 2, two scenes are added at 3 and 4.
    const int nIndex = pCurrent ? pManager->getCurrentSceneIndex() : pManager->getScenes().size();
    if (pCurrent) {
        // The elements selected in the current scene are deselected by a local command that runs
        // now and is not submitted. Selecting scenes, in contrast, belongs to the paste step
        // itself, so the deselections of the scenes are added to pCommand.
        MUCommand deselect(m_pDocument, QString(), nullptr, nullptr);
        deselect.createActionsForDeselectAll(pCurrent->getChildren(), nullptr);
        if (!deselect.getActions().isEmpty())
            deselect.redo();
    }
    for (MUScene *pScene : pManager->getScenes()) {
        if (pScene->isSelected())
            pCommand->addAction(selectSceneAction(m_pDocument, pScene, false));
    }
    for (int k = 0; k < lsPasted.size(); ++k) {
        MUScene *pScene = lsPasted.at(k);
        // The scene must not enter the document with an id taken over from the copied data, which
        // could equal that of the scene it was copied from.
        pScene->setId(-1);
        auto *pAdd = new MUCommandAction(MUCommandAction::AddScene, m_pDocument, 3, false);
        pAdd->m_lsParams.append(new MUCmdParam(pScene, true));
        pAdd->m_lsParams.append(new MUCmdParam(nIndex + k + 1));
        pAdd->m_lsParams.append(new MUCmdParam(pManager, false));
        pCommand->addAction(pAdd);
        pCommand->addAction(selectSceneAction(m_pDocument, pScene, true));
    }
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    // Fills the two lists with what the scenes need from the source document. This has to happen
    // before the command is submitted, because the loops below turn the lists into further actions
    // of the same step; one undo then takes back scenes, functions and resources together.
    m_pDocument->prepareToAddScenes(lsPasted, pSource, lsResources, lsFunctions);
    for (MUFunction *pFunction : qAsConst(lsFunctions)) {
        auto *pAdd = new MUCommandAction(MUCommandAction::AddFunction, m_pDocument, 3, true);
        pAdd->m_lsParams.append(new MUCmdParam(pFunction, false));
        pAdd->m_lsParams.append(new MUCmdParam(m_pDocument->getFunctionManager(), false));
        pAdd->m_lsParams.append(new MUCmdParam(-1));
        pCommand->addAction(pAdd);
    }
    for (MUResource *pResource : qAsConst(lsResources))
        pCommand->createActionsForAddResource(pResource, false);
    m_pDocument->submitCommand(pCommand, false);
}

// Removes the selected scenes and selects a neighbour in the same step. The selection is read from
// the model, not from the items, and all of it is read before the command is submitted, while the
// scenes are still in place.
void MUSceneThumbnailView::onDelete()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pManager || pManager->getSelectedScenes().isEmpty())
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Delete Scene"), this, nullptr);
    for (MUScene *pScene : pManager->getSelectedScenes()) {
        auto *pRemove = new MUCommandAction(MUCommandAction::RemoveScene, m_pDocument, 3, false);
        pRemove->m_lsParams.append(new MUCmdParam(pScene, false));
        pRemove->m_lsParams.append(new MUCmdParam(-1));
        pRemove->m_lsParams.append(new MUCmdParam(pManager, false));
        pCommand->addAction(pRemove);
    }
    const QList<MUScene *> lsScenes = pManager->getScenes();
    int nFirstSelected = -1;
    for (int i = 0; i < lsScenes.size() && nFirstSelected < 0; ++i) {
        if (lsScenes.at(i)->isSelected())
            nFirstSelected = i;
    }
    // The scene to select next is the first unselected one behind the first selected one, or else
    // the nearest before it. With A, B, C, D and B and C selected, the search passes C and takes
    // D; with C and D selected nothing follows, so it goes back to B. If all are selected, none is
    // chosen.
    MUScene *pNext = nullptr;
    for (int i = nFirstSelected + 1; i < lsScenes.size() && !pNext; ++i) {
        if (!lsScenes.at(i)->isSelected())
            pNext = lsScenes.at(i);
    }
    for (int i = nFirstSelected - 1; i >= 0 && !pNext; --i) {
        if (!lsScenes.at(i)->isSelected())
            pNext = lsScenes.at(i);
    }
    if (pNext)
        pCommand->addAction(selectSceneAction(m_pDocument, pNext, true));
    m_pDocument->submitCommand(pCommand, false);
}

// Only submits the move. The items take their new order when the MoveScene notification comes back
// and rebuilds the list.
void MUSceneThumbnailView::sceneThumbnailMoved(int nIndex, int nNewIndex)
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    if (!pManager)
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Change Scene Index"), this, nullptr);
    auto *pMove = new MUCommandAction(MUCommandAction::MoveScene, m_pDocument, 3, false);
    pMove->m_lsParams.append(new MUCmdParam(pManager, false));
    pMove->m_lsParams.append(new MUCmdParam(nIndex));
    pMove->m_lsParams.append(new MUCmdParam(nNewIndex));
    pCommand->addAction(pMove);
    m_pDocument->submitCommand(pCommand, false);
}

// ---- dragging ----

bool MUSceneThumbnailView::hitTest(const QPoint &ptScene, int &nIndex, bool &bBefore) const
{
    const double dStepX = m_overallSize.width() + m_dSpacing;
    const double dStepY = m_overallSize.height() + m_dSpacing;
    nIndex = -1;
    if (dStepX <= 0 || dStepY <= 0 || ptScene.x() < 0 || ptScene.y() < 0)
        return false;
    // Row and column come from the cell size plus spacing. With steps of 166 by 146 and a scene
    // rectangle 500 wide there are 3 columns, and the point (340, 300) falls in column 2, row 2,
    // so index 8. At least one column is assumed, even if the rectangle is narrower than a cell.
    const int nColumns = std::max(1, int(sceneRect().width() / dStepX));
    const int nColumn = int(ptScene.x() / dStepX);
    const int nRow = int(ptScene.y() / dStepY);
    const int i = nRow * nColumns + nColumn;
    QRectF rect;
    // The division also hits spacing and empty cells, so the point must lie in the item's real
    // rectangle. A point right of the last column would otherwise count as the first cell of the
    // next row.
    if (nColumn < nColumns && i < getCount() && getItemRect(i, rect) && rect.contains(ptScene)) {
        nIndex = i;
        // The left or right half decides in both modes, even where items are stacked in a column.
        // Without a hit the argument keeps the caller's value.
        bBefore = ptScene.x() < rect.x() + rect.width() / 2;
        return true;
    }
    return false;
}

// Clears the element selection inside the current scene, not the selection of scenes, and runs the
// command right away instead of handing it to the caller.
void MUSceneThumbnailView::createActionsForDeselectAll()
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUScene *pCurrent = pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
    if (!pCurrent)
        return;
    MUCommand command(m_pDocument, QString(), this, nullptr);
    command.createActionsForDeselectAll(pCurrent->getSelectedElements(true), nullptr);
    if (!command.getActions().isEmpty())
        command.doCmd();
}

void MUSceneThumbnailView::mousePressEvent(QMouseEvent *event)
{
    createActionsForDeselectAll();
    const QPoint ptScene = mapToScene(event->pos()).toPoint();
    int nIndex = -1;
    bool bBefore = false;
    if (event->button() == Qt::LeftButton) {
        MUThumbnailGraphicsView::mousePressEvent(event);
        m_ptPress = m_ptCurrent = ptScene;
        m_bMoving = false;
        clearTags();
        if (hitTest(ptScene, nIndex, bBefore)) {
            // The pressed item is tagged as the one that may be dragged, and it is its own first
            // drop target. A press on empty ground leaves no tag, which mouseMoveEvent takes as a
            // rubber-band selection.
            tag(nIndex, true);
            m_nDropIndex = nIndex;
            m_bDropBefore = bBefore;
        }
        scene()->update();
        updateActions();
        return;
    }
    if (hitTest(ptScene, nIndex, bBefore)) {
        MUThumbnailGraphicsItem *pItem = getItem(nIndex);
        // A press of another button on a selected thumbnail keeps the selection, so the context
        // menu can act on several scenes. On an unselected one the selection moves there.
        if (pItem->isSelected())
            return;
        MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
        if (MUScene *pCurrent =
                pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr)
            sceneThumbnailDeselected(pCurrent);
        sceneThumbnailSelected(static_cast<MUSceneThumbnailItem *>(pItem)->getScene());
    } else {
        for (MUThumbnailGraphicsItem *pItem : qAsConst(m_lsItems))
            sceneThumbnailDeselected(static_cast<MUSceneThumbnailItem *>(pItem)->getScene());
    }
}

void MUSceneThumbnailView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    MUThumbnailGraphicsView::mouseMoveEvent(event);
    // Scrolls when the pointer comes near the upper or lower edge, faster the further out it is,
    // also during a rubber-band selection. In a viewport 400 high, y = 395 moves the bar by 15 /
    // 10 = 1 and y = 430 by 5; y = 385 gives 0 because the division drops the rest.
    const int y = event->pos().y();
    QScrollBar *pBar = verticalScrollBar();
    const int nHeight = viewport()->height();
    if (y > nHeight - 20)
        pBar->setValue(pBar->value() + (y + 20 - nHeight) / 10);
    else if (y < viewport()->y() + 20)
        pBar->setValue(pBar->value() - (viewport()->y() + 20 - y) / 10);

    if (getTags().isEmpty())
        return;
    m_ptCurrent = mapToScene(event->pos()).toPoint();
    // Once the distance was exceeded, the drag goes on even if the pointer returns to where it was
    // pressed.
    if (std::abs(m_ptCurrent.x() - m_ptPress.x()) > kDragDistance
        || std::abs(m_ptCurrent.y() - m_ptPress.y()) > kDragDistance) {
        if (!m_bMoving)
            viewport()->setCursor(m_moveCursor);
        m_bMoving = true;
    }
    if (!m_bMoving)
        return;
    int nIndex = -1;
    bool bBefore = false;
    // Between two cells the last drop target stays in force, so the gap does not jump back while
    // the pointer crosses the spacing.
    if (hitTest(m_ptCurrent, nIndex, bBefore)) {
        m_nDropIndex = nIndex;
        m_bDropBefore = bBefore;
    }
    updateUnmovingItemPos();
    updateMovingItemPos();
    scene()->update();
}

int MUSceneThumbnailView::getBeforeMovingItemCount(int nIndex) const
{
    int n = 0;
    for (int nTag : m_lsTags)
        n += nTag < nIndex ? 1 : 0;
    return n;
}

int MUSceneThumbnailView::getAfterMovingItemCount(int nIndex) const
{
    int n = 0;
    for (int nTag : m_lsTags)
        n += nTag > nIndex ? 1 : 0;
    return n;
}

// Slides the items that are not dragged to the places they would have if the button were released
// now, leaving a gap for the dragged one.
void MUSceneThumbnailView::updateUnmovingItemPos()
{
    if (getCount() == 0)
        return;
    const int nTagged = m_lsTags.size();
    auto *pGroup = new QParallelAnimationGroup();
    for (int i = 0; i < getCount(); ++i) {
        if (isTagged(i))
            continue;
        auto *pItem = static_cast<MUSceneThumbnailItem *>(getItem(i));
        const QPointF ptStart = pItem->pos();
        if (pItem->isSelected()) {
            const bool bWasHandling = m_bHandlingMessage;
            m_bHandlingMessage = true; // a drag step is no deselection
            pItem->setSelected(false);
            m_bHandlingMessage = bWasHandling;
        }
        int j = i;
        if (m_nDropIndex >= 0) {
            // The item first closes the gap left by tagged items before it, then makes room if it
            // lies at or behind the target. With item 1 dragged before item 3, item 2 goes to 1,
            // item 3 stays at 3, and place 2 is free. Dropping behind item 3 takes the room back
            // for that item alone: it goes to 2, and place 3 is free.
            j = i - getBeforeMovingItemCount(i) + (i >= m_nDropIndex ? nTagged : 0);
            if (i == m_nDropIndex && !m_bDropBefore)
                j -= nTagged;
        }
        QRectF rect;
        if (!getItemRect(j, rect))
            continue;
        pItem->setZValue(0);
        auto *pAnimation = new QPropertyAnimation(pItem, "pos");
        pAnimation->setStartValue(ptStart);
        pAnimation->setEndValue(rect.topLeft());
        pAnimation->setEasingCurve(QEasingCurve::Linear);
        pItem->setPos(rect.topLeft());
        pGroup->addAnimation(pAnimation);
    }
    // The group owns its animations and deletes itself when they have finished. An empty group is
    // not started and has to be deleted here.
    if (pGroup->animationCount() > 0)
        pGroup->start(QAbstractAnimation::DeleteWhenStopped);
    else
        delete pGroup;
}

void MUSceneThumbnailView::updateMovingItemPos()
{
    // The dragged item keeps its own place as the origin and is moved by the distance from the
    // press to the pointer. Its higher z value draws it above the items sliding past.
    for (int nTag : qAsConst(m_lsTags)) {
        if (nTag < 0 || nTag >= getCount())
            continue;
        MUThumbnailGraphicsItem *pItem = getItem(nTag);
        QRectF rect;
        getItemRect(nTag, rect);
        pItem->setSelected(true);
        pItem->setZValue(1);
        pItem->setPos(rect.topLeft() + QPointF(m_ptCurrent - m_ptPress));
    }
}

void MUSceneThumbnailView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    viewport()->unsetCursor();
    if (m_bMoving && m_ptCurrent != m_ptPress) {
        int nIndex = -1;
        bool bBefore = false;
        if (hitTest(mapToScene(event->pos()).toPoint(), nIndex, bBefore)) {
            m_nDropIndex = nIndex;
            m_bDropBefore = bBefore;
        }
        // The target becomes a position between items, counted while the dragged item is still in
        // the list: before item 3 is 3, behind it is 4.
        if (!m_bDropBefore)
            m_nDropIndex += 1;
        if (!m_lsTags.isEmpty()) {
            const int nFrom = m_lsTags.first();
            // The positions directly before and behind the item are where it already is. For item
            // 2 those are 2 and 3, and neither may create an undo step that changes nothing.
            if (nFrom != m_nDropIndex && nFrom + 1 != m_nDropIndex)
                emit itemMoved(nFrom, m_nDropIndex);
        }
        // The drag left the items at their preview positions. A release that moved no scene brings
        // no message to rebuild them, so they are laid out again here.
        if (m_bGridMode)
            updateItemsPos();
        else
            onUpdateThumbnailSize(false);
    }
    m_bMoving = false;
    clearTags();
    scene()->update();
    MUThumbnailGraphicsView::mouseReleaseEvent(event);
}

// ---- the renderer ----

void MUSceneThumbnailView::buildRenderer()
{
    MainWindow *pWindow = ICore::getMainWindow();
    m_pOffscreenView = new MUWebEngineView(pWindow);
    m_pOffscreenView->setObjectName(QStringLiteral("sceneThumbnailRenderer"));
    m_pOffscreenView->setWaitingRepaint(true);
    auto *pPage = new WebEnginePage(m_pOffscreenView);
    pPage->setAudioMuted(true);
    connect(pPage, &WebEnginePage::consoleMessage, this,
            [](QWebEnginePage::JavaScriptConsoleMessageLevel eLevel, const QString &strMessage, int nLine,
               const QString &strSource) {
                // Messages of the info level are dropped; warnings and errors of the page go to
                // the log.
                if (eLevel != QWebEnginePage::InfoMessageLevel)
                    qWarning().noquote() << "Thumbnail page:" << strMessage << strSource << nLine;
            });
    m_pOffscreenView->setPage(pPage);
    // A child of the main window placed far outside it is not painted (its
    // grab stays white, seen on the offscreen platform), so the view is a
    // top-level window that is laid out and painted but never shown.
    m_pOffscreenView->setParent(nullptr);
    m_pOffscreenView->setAttribute(Qt::WA_DontShowOnScreen, true);
    m_pOffscreenView->setGeometry(-32000, -32000, 400, 300);
    m_pOffscreenView->show();

    // This timer ends the wait that follows an answer. Each further paint starts it again, so it
    // fires only after the view has been quiet for the whole interval, and then the next scene may
    // be sent.
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kRepaintHoldMs);
    connect(&m_holdTimer, &QTimer::timeout, this, [this]() {
        releaseHold();
        requestRenderingIfNeeded();
    });

    m_pBridge = new MUHTMLExposingThumbnail(this);
    m_lsRendererConnections
        << connect(this, &MUSceneThumbnailView::emitSceneDataToJS, m_pBridge,
                   &MUHTMLExposingThumbnail::requestRendering)
        << connect(m_pBridge, &MUHTMLExposingThumbnail::rendererReady, this, &MUSceneThumbnailView::onReadyToRender)
        << connect(m_pBridge, &MUHTMLExposingThumbnail::clientConnected, this,
                   &MUSceneThumbnailView::onReadyToSendRequest)
        << connect(m_pOffscreenView, &MUWebEngineView::webContentRendered, this,
                   &MUSceneThumbnailView::onRendererPaintEvent)
        << connect(m_pOffscreenView, &MUWebEngineView::requestCreateThumbnail, this,
                   [this]() {
                       // Paint notices raised while doRenderScene grabs the view are counted here.
                       // onRendererPaintEvent uses up one for each rendered notice, so a grab does
                       // not set off another grab.
                       if (m_bGrabbing)
                           ++m_nOwnPaints;
                   })
        << connect(m_pOffscreenView, &QWebEngineView::renderProcessTerminated, this,
                   &MUSceneThumbnailView::reloadRendererOnCrashed);
    // The page is loaded only now that the bridge and its connections exist, so its report that it
    // has connected is received.
    loadRendererPage();
}

void MUSceneThumbnailView::loadRendererPage()
{
    QUrl url = QUrl::fromLocalFile(QDir(ICore::resourcePath()).absoluteFilePath(QStringLiteral("resources/canvas/muthumbnail.html")));
    MainWindow *pWindow = ICore::getMainWindow();
    MUWebSocketServer *pServer = pWindow ? pWindow->getServer() : nullptr;
    QUrlQuery query;
    // Encoded whole, so that the server's own query (its token) survives.
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"),
                       pServer ? pServer->serverUrl().toString(QUrl::FullyEncoded) : QString());
    url.setQuery(query);
    qDebug() << "Thumbnail WebView URL: " << url;
    m_pOffscreenView->load(url);
}

// Forgets the request that is out, but neither the outdated marks nor the cached pictures. Callers
// that change the document deal with those themselves.
void MUSceneThumbnailView::resetRendererState()
{
    releaseHold();
    m_nOwnPaints = 0;
    m_pPendingScene = nullptr;
    m_pAwaitingPaintScene = nullptr;
    m_nPaintGrabCount = 0;
}

// A scene that was changed keeps its old picture in the cache until the new one is grabbed, so a
// cached picture alone does not mean it is current.
bool MUSceneThumbnailView::needsPicture(MUScene *pScene) const
{
    return m_setOutdated.contains(pScene) || !m_cache.contains(pScene);
}

// Partly visible is enough. Only visible items are rendered, and scrolling brings others in
// through the paint it causes.
bool MUSceneThumbnailView::isItemVisible(MUThumbnailGraphicsItem *pItem) const
{
    const QRectF area = mapToScene(viewport()->rect()).boundingRect();
    return pItem && pItem->sceneBoundingRect().intersects(area);
}

void MUSceneThumbnailView::paintEvent(QPaintEvent *event)
{
    requestRenderingIfNeeded();
    MUThumbnailGraphicsView::paintEvent(event);
}

// Picks the next scene to render, if the page is free. It is called on each paint of the view and
// after each answer, so it must return quickly when there is nothing to do. The current scene goes
// first, then the visible items in list order.
void MUSceneThumbnailView::requestRenderingIfNeeded()
{
    if (!isVisible() || !m_pDocument || m_bHoldForRepaint)
        return;
    // One request is out at a time. Its answer is awaited only as long as it is of use: if the
    // scene changed again, scrolled out of sight or lost its item, another request may take its
    // place.
    if (m_pPendingScene) {
        MUSceneThumbnailItem *pItem = getItemFromScene(m_pPendingScene);
        if (pItem && isItemVisible(pItem) && !m_setOutdated.contains(m_pPendingScene))
            return;
    }
    MUScene *pChosen = nullptr;
    MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
    MUScene *pCurrent = pSymbol && pSymbol->getSceneManager() ? pSymbol->getSceneManager()->getCurrentScene() : nullptr;
    if (pCurrent && needsPicture(pCurrent)) {
        if (MUSceneThumbnailItem *pItem = getItemFromScene(pCurrent)) {
            // Visibility is taken before the scroll. A selected current scene that was out of
            // sight is only scrolled in during this pass; the paint that follows the scroll calls
            // here again and then finds it visible.
            const bool bVisible = isItemVisible(pItem);
            if (pItem->isSelected())
                ensureVisible(pItem, 50, 50);
            if (bVisible)
                pChosen = pCurrent;
        }
    }
    for (int i = 0; !pChosen && i < getCount(); ++i) {
        auto *pItem = static_cast<MUSceneThumbnailItem *>(getItem(i));
        if (pItem->getScene() && needsPicture(pItem->getScene()) && isItemVisible(pItem))
            pChosen = pItem->getScene();
    }
    if (!pChosen)
        return;
    // The scene that is pushed aside gets its mark back, since its picture was never grabbed. If
    // it is also the one chosen, sendSceneDataToJS removes the mark again, so the order of these
    // two steps matters.
    if (m_pPendingScene)
        m_setOutdated.insert(m_pPendingScene);
    sendSceneDataToJS(pChosen);
}

// Describes a scene for the page, with the box it is shown in and the zoom that fits this box into
// a cell. Returns an empty object without a symbol or scene. The model is changed for a moment
// during the export, so the scene must not be read by others meanwhile.
QJsonObject MUSceneThumbnailView::buildRequest(MUScene *pScene, int nRequestId)
{
    QJsonObject joRequest;
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pSymbol || !pScene)
        return joRequest;
    const int nSymW = std::max(1, pSymbol->getWidth());
    const int nSymH = std::max(1, pSymbol->getHeight());
    const double dSceneW = pScene->getComputedW();
    const double dSceneH = pScene->getComputedH();
    double dContainerW = 0;
    double dContainerH = 0;
    // The box has the symbol's shape and is just large enough for the whole scene. For a symbol of
    // 800 by 600, a scene of 1000 by 600 gives 1000 by 750, and one of 800 by 900 gives 1200 by
    // 900. The products compare the two aspect ratios without dividing by a scene height of 0.
    if (dSceneW * nSymH > dSceneH * nSymW) {
        dContainerW = dSceneW;
        dContainerH = dSceneW * nSymH / nSymW;
    } else {
        dContainerW = dSceneH * nSymW / nSymH;
        dContainerH = dSceneH;
    }
    const QSizeF thumb = getThumbnailSize();
    // Stays 0 for a scene without extent. The view then gets no size either, and doRenderScene
    // does not grab it.
    double dZoom = 0;
    if (dContainerW > 0 && dContainerH > 0)
        dZoom = std::min(thumb.width() / dContainerW, thumb.height() / dContainerH);

    // The page lays the scene out in pixels; the model keeps its own unit
    // and stored fraction, restored exactly afterwards.
    const MU::MeasureUnit eUnitW = pScene->getUnitW();
    const MU::MeasureUnit eUnitH = pScene->getUnitH();
    const double dStoredW = pScene->getSizeW();
    const double dStoredH = pScene->getSizeH();
    if (eUnitW == MU::UnitPercent) {
        pScene->setUnitW(MU::UnitPx);
        pScene->setSizeW(dSceneW);
    }
    if (eUnitH == MU::UnitPercent) {
        pScene->setUnitH(MU::UnitPx);
        pScene->setSizeH(dSceneH);
    }
    // The scene holds its temporary pixel size from here until both sizes are put back. A return
    // added in between would leave the document with changed units and no undo step for them.
    QJsonObject joScene;
    pScene->serializeToExport(joScene, true, true, true);
    if (eUnitW == MU::UnitPercent) {
        pScene->setUnitW(eUnitW);
        pScene->setSizeW(dStoredW);
    }
    if (eUnitH == MU::UnitPercent) {
        pScene->setUnitH(eUnitH);
        pScene->setSizeH(dStoredH);
    }

    QJsonArray jaResources;
    if (MUResourceManager *pResources = m_pDocument->getResourceManager())
        pResources->serializeToExport(jaResources, true, true);
    QSet<MUResource *> setImages;
    getUsingImageResources(pScene, m_pDocument->getResourceManager(), setImages);
    QJsonArray jaImages;
    for (MUResource *pImage : qAsConst(setImages))
        jaImages.append(pImage->getId());

    joRequest.insert(QStringLiteral("requestId"), nRequestId);
    joRequest.insert(QStringLiteral("scene"), joScene);
    joRequest.insert(QStringLiteral("resources"), jaResources);
    joRequest.insert(QStringLiteral("imageResources"), jaImages);
    if (m_pEditor)
        joRequest.insert(QStringLiteral("outputCss"), m_pEditor->getCSSContent(true));
    joRequest.insert(QStringLiteral("docAlign"), pSymbol->getAlignment());
    joRequest.insert(QStringLiteral("containerW"), dContainerW);
    joRequest.insert(QStringLiteral("containerH"), dContainerH);
    joRequest.insert(QStringLiteral("zoomFactor"), dZoom);
    joRequest.insert(QStringLiteral("timeout"), m_nPageTimeoutMs);
    return joRequest;
}

// Makes the scene the pending one, gives the request a new number and sizes the offscreen view to
// the zoomed box before the data goes out, so the page lays the scene out in the size that will be
// grabbed.
void MUSceneThumbnailView::sendSceneDataToJS(MUScene *pScene)
{
    m_pPendingScene = pScene;
    // Cleared before the view is resized. Paints caused by the new size would otherwise be grabbed
    // as pictures of the previous scene.
    m_pAwaitingPaintScene = nullptr;
    m_nPaintGrabCount = 0;
    ++m_nRequestCounter;
    // The mark goes when the request is sent, not when the picture arrives. A change made while
    // the page is working can then set it again, and the scene is sent once more.
    m_setOutdated.remove(pScene);
    const QJsonObject joRequest = buildRequest(pScene, m_nRequestCounter);
    const double dZoom = joRequest.value(QStringLiteral("zoomFactor")).toDouble();
    m_pOffscreenView->setFixedSize(int(joRequest.value(QStringLiteral("containerW")).toDouble() * dZoom),
                                   int(joRequest.value(QStringLiteral("containerH")).toDouble() * dZoom));
    emit emitSceneDataToJS(QString::fromUtf8(QJsonDocument(joRequest).toJson(QJsonDocument::Compact)));
}

void MUSceneThumbnailView::onReadyToRender(int nSceneId, int nRequestId, bool bTimeout)
{
    // Both the scene and the number must match the last request. If request 7 was replaced by
    // request 8, the late answer to 7 is ignored, even when both were for the same scene.
    if (m_pPendingScene && m_pPendingScene->getId() == nSceneId && m_nRequestCounter == nRequestId) {
        m_pAwaitingPaintScene = m_pPendingScene;
        m_nPaintGrabCount = 0;
        if (!bTimeout) {
            // The old picture is removed first because doRenderScene stores nothing when the view
            // has no size; it would otherwise go on looking current.
            m_cache.remove(m_pPendingScene);
            doRenderScene(m_pPendingScene);
            m_pPendingScene = nullptr;
            // The page's answer can come before its frame reached the view:
            // the next scene waits until the view's paints settle.
            m_bHoldForRepaint = true;
            m_holdTimer.start();
        } else {
            // Nothing to grab; the scene stays pending until it is asked
            // for again.
            m_pAwaitingPaintScene = nullptr;
            m_setOutdated.insert(m_pPendingScene);
        }
    }
    requestRenderingIfNeeded();
}

void MUSceneThumbnailView::onReadyToSendRequest()
{
    // A page that has just connected knows of no request. Without the reset,
    // requestRenderingIfNeeded would go on waiting for an answer to one sent to the page before
    // it.
    resetRendererState();
    requestRenderingIfNeeded();
}

void MUSceneThumbnailView::onRendererPaintEvent()
{
    // The grab paints the view too; only the page's own paints count.
    if (m_nOwnPaints > 0) {
        --m_nOwnPaints;
        return;
    }
    // The scene stays here after the hold has ended, until the next request is sent. Late paints,
    // such as an image that appears after the answer, still replace its picture until the limit is
    // reached.
    if (!m_pAwaitingPaintScene || m_nPaintGrabCount >= kMaxRepaintGrabs)
        return;
    ++m_nPaintGrabCount;
    doRenderScene(m_pAwaitingPaintScene);
    if (!m_bHoldForRepaint)
        return;
    if (m_nPaintGrabCount < kMaxRepaintGrabs) {
        // Still painting (a resized view paints a blank frame first): wait
        // until the paints settle.
        m_holdTimer.start();
        return;
    }
    // At the limit the page is still painting, but the other scenes are let through; the last grab
    // stays as the picture.
    releaseHold();
    // Not from inside the view's paint notice.
    QTimer::singleShot(0, this, &MUSceneThumbnailView::requestRenderingIfNeeded);
}

void MUSceneThumbnailView::releaseHold()
{
    m_bHoldForRepaint = false;
    m_holdTimer.stop();
}

void MUSceneThumbnailView::reloadRendererOnCrashed(QWebEnginePage::RenderProcessTerminationStatus terminationStatus,
                                                   int)
{
    if (terminationStatus == QWebEnginePage::NormalTerminationStatus)
        return;
    // A page that dies again right after its reload waits a second, so a
    // page that always crashes does not keep the machine busy.
    const int nDelay = m_crashReload.isValid() && m_crashReload.elapsed() < 1000 ? 1000 : 0;
    m_crashReload.start();
    // The view may be gone when the timer fires, so the lambda holds a guarded pointer instead of
    // the member.
    QPointer<MUWebEngineView> pView = m_pOffscreenView;
    QTimer::singleShot(nDelay, this, [pView]() {
        if (pView)
            pView->reload();
    });
}

// Paints the offscreen view into a pixmap and stores it as the picture of the scene, replacing an
// earlier one. The view must still show this scene, which is why callers pass only the scene of
// the last answer.
void MUSceneThumbnailView::doRenderScene(MUScene *pScene)
{
    const QSize size = m_pOffscreenView->size();
    if (size.width() < 1 || size.height() < 1 || !pScene)
        return;
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    // Set only around the render call, so that paints reported meanwhile are recognised as the
    // view's own.
    m_bGrabbing = true;
    m_pOffscreenView->render(&pixmap, QPoint(), QRegion(),
                             QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_bGrabbing = false;
    m_cache.insert(pScene, pixmap);
    // Remembers which scenes have pictures from this document, so handleDocumentClosing can remove
    // them from the cache without asking a document that may already be destroyed.
    if (m_pDocument)
        m_mapRenderedScenes[m_pDocument].insert(pScene);
    if (MUSceneThumbnailItem *pItem = getItemFromScene(pScene))
        pItem->update();
    emit thumbnailGrabbed(pScene);
}
