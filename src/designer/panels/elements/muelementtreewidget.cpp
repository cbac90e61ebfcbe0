/*
 * Mirrors the current scene as rows of name, show toggle and lock toggle, and turns edits of those
 * rows into document commands. Rows hold pointers to the model's elements; reloadContent builds
 * them and updateSelection copies the model's selection to the view. Document messages merely set
 * pending flags, and the work is done once when the command finishes. In the other direction, row
 * changes arrive in itemDataChanged and selection changes in onItemSelectionChanged, so code that
 * sets rows itself blocks the tree's signals first. Drags carry element ids and a token of this
 * tree, and a drop becomes a move command.
 */
#include "panels/elements/muelementtreewidget.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/document/mudocument.h"
#include "model/document/munamerule.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muisgroup.h"
#include "model/util/mubinaryjson.h"
#include "panels/elements/muelementspanel.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"
#include "widgets/munamelineedit.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QJsonArray>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalBlocker>

#include <cmath>
#include <limits>

namespace {

// Names only our own drags carry, with the tree's token.
const char kDragTokenMimeType[] = "elementpane/dragging-token";

const QColor kIndicatorColour(0, 172, 227);

// A null element is no scene, so callers may pass the result of getElement unchecked.
bool isScene(const MUElement *pElement)
{
    return pElement && pElement->getType() == MU::ElementScene;
}

// Selectable, checkable, enabled, draggable and droppable: every row's base.
constexpr Qt::ItemFlags kDefaultFlags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                                        Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

// A locked row can be neither selected nor renamed; its name is greyed.
// Other names take the palette's text colour, which reads on light and dark
// styles alike.
void applyLockState(QTreeWidgetItem *pRow, bool bLocked)
{
    // Starts from the flags the row has and alters just the lock's part of them. On a row already
    // in the tree both setters raise itemChanged, so callers block the tree's signals around this,
    // or pass a row that has not joined the tree yet.
    Qt::ItemFlags flags = pRow->flags();
    if (bLocked)
        flags &= ~Qt::ItemIsSelectable;
    else
        flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
    pRow->setFlags(flags);
    pRow->setData(0, Qt::ForegroundRole, bLocked ? QVariant(QColor("#7c7c7c")) : QVariant());
}

// Reads the row's lock toggle, not the element. While an edit is being handled the two differ, and
// that difference is what itemDataChanged looks for.
bool rowLocked(const QTreeWidgetItem *pRow)
{
    return pRow->checkState(2) == Qt::Checked;
}

} // namespace

const char *const MUElementTreeWidget::kDragMimeType = "elementpane/dragging-element";

// ---------------------------------------------------------------- delegate

MUTreeItemDelegate::MUTreeItemDelegate(QObject *pParent) : QStyledItemDelegate(pParent)
{
    // The four icons are fetched once per delegate, as paint runs for each cell that is redrawn.
    const QString strDir = QStringLiteral(":/designer/images/");
    IUi *pUi = IUi::getInstance();
    m_pixShow = pUi->getPixmap(QStringLiteral("tree_show"), IUi::ImageStateNormal, IUi::ImageSize16, strDir);
    m_pixHide = pUi->getPixmap(QStringLiteral("tree_hide"), IUi::ImageStateNormal, IUi::ImageSize16, strDir);
    m_pixLock = pUi->getPixmap(QStringLiteral("tree_lock"), IUi::ImageStateNormal, IUi::ImageSize16, strDir);
    m_pixUnlock = pUi->getPixmap(QStringLiteral("tree_unlock"), IUi::ImageStateNormal, IUi::ImageSize16, strDir);
}

void MUTreeItemDelegate::paint(QPainter *pPainter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The toggles show their icons only; the check indicator stays the
    // click target underneath.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (index.column() != 0)
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget *pWidget = option.widget;
    QStyle *pStyle = pWidget ? pWidget->style() : QApplication::style();
    pStyle->drawControl(QStyle::CE_ItemViewItem, &opt, pPainter, pWidget);
    const QRect rect = option.rect;
    if (index.column() == 0) {
        // setIndicator keeps these flags on the name cell of the row under the drag; the other
        // rows hold 0 and draw nothing extra.
        const int nFlags = index.data(ElementTreeRoles::DragIndicator).toInt();
        if (nFlags == ElementDragIndicator::None)
            return;
        pPainter->save();
        // The fill wins where flags are combined: a nested group pointed at 10 pixels down carries
        // IntoGroup together with AboveInGroup and gets the fill alone, without a line.
        if (nFlags & ElementDragIndicator::IntoGroup) {
            QColor fill = kIndicatorColour;
            fill.setAlpha(64);
            pPainter->fillRect(rect, fill);
        } else {
            using namespace ElementDragIndicator;
            // The line lies on the lower edge for a place below the row or at the top of a group's
            // content, else on the upper edge. Places at scene level run across the whole view,
            // and the others start at the row's indentation, which shows the depth of the drop.
            const bool bBottom = nFlags & (BelowAtScene | BelowInGroup | IntoGroupTop);
            const bool bFullWidth = nFlags & (AboveAtScene | BelowAtScene);
            const int nY = bBottom ? rect.bottom() : rect.top();
            const QWidget *pView = option.widget;
            const int nRight = bFullWidth && pView ? pView->width() : rect.right();
            pPainter->setPen(QPen(kIndicatorColour, 2));
            pPainter->drawLine(bFullWidth ? 0 : rect.left(), nY, nRight, nY);
        }
        pPainter->restore();
        return;
    }
    // reloadContent stores the plain column numbers 1 and 2 in the scene row's toggle cells, where
    // element rows store their element. An int equal to the column therefore marks a cell without
    // a toggle.
    const QVariant vObject = index.data(ElementTreeRoles::Object);
    if (vObject.type() == QVariant::Int && vObject.toInt() == index.column())
        return; // the scene row has no toggles
    const bool bChecked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QPixmap *pPixmap = nullptr;
    if (index.column() == 1)
        pPixmap = bChecked ? &m_pixShow : &m_pixHide;
    else if (index.column() == 2)
        pPixmap = bChecked ? &m_pixLock : &m_pixUnlock;
    if (!pPixmap)
        return;
    // The pixmap's height is in device pixels: 32 at a ratio of 2 counts as 16, which in a cell 28
    // high leaves (28 - 16) / 2 = 6 above the icon.
    const int nHeight = pPixmap->height() / qMax<qreal>(1, pPixmap->devicePixelRatio());
    pPainter->drawPixmap(rect.left(), rect.top() + (rect.height() - nHeight) / 2, *pPixmap);
}

// The height is fixed, which the view's uniform row heights rely on; the width still follows the
// text.
QSize MUTreeItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

QWidget *MUTreeItemDelegate::createEditor(QWidget *pParent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The toggle columns get no editor; a click on their check indicator changes them.
    if (index.column() != 0)
        return nullptr;
    // Return and Enter finish the name, also where Rename's own Return is
    // live (a Resources or Functions dock in view).
    auto *pEditor = new MUNameLineEdit(pParent);
    pEditor->setObjectName(QStringLiteral("m_pNameEditor"));
    connect(pEditor, &QLineEdit::editingFinished, this, &MUTreeItemDelegate::commitAndCloseEditor);
    return pEditor;
}

void MUTreeItemDelegate::setEditorData(QWidget *pEditor, const QModelIndex &index) const
{
    if (auto *pLine = qobject_cast<QLineEdit *>(pEditor))
        pLine->setText(index.data(Qt::EditRole).toString());
}

void MUTreeItemDelegate::setModelData(QWidget *pEditor, QAbstractItemModel *pModel, const QModelIndex &index) const
{
    QStyledItemDelegate::setModelData(pEditor, pModel, index);
}

// Return and Enter are left to the line edit, whose editingFinished runs commitAndCloseEditor
// directly. Other keys, Escape among them, keep the base's handling.
bool MUTreeItemDelegate::eventFilter(QObject *pEditor, QEvent *pEvent)
{
    // The base would commit and close again by a queued call, which may
    // come after the rename has rebuilt the rows and the editor has gone.
    if (pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent *>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
            return false;
    }
    return QStyledItemDelegate::eventFilter(pEditor, pEvent);
}

void MUTreeItemDelegate::commitAndCloseEditor()
{
    // A taken name is told by a box, which takes the keyboard: the editor
    // finishes again while the box is up, and must not be let go under the
    // view's own commit.
    QPointer<QWidget> pEditor = qobject_cast<QWidget *>(sender());
    // A second finish of the editor whose commit is still running is dropped here.
    if (!pEditor || pEditor == m_pCommitting)
        return;
    m_pCommitting = pEditor;
    emit commitData(pEditor);
    m_pCommitting = nullptr;
    // The commit may have rebuilt the rows and deleted the editor, in which case the guarded
    // pointer is null and there is nothing left to close.
    if (pEditor)
        emit closeEditor(pEditor);
}

// ---------------------------------------------------------------- tree

MUElementTreeWidget::MUElementTreeWidget(MUElementsPanel *pPanel, QWidget *pParent)
    : QTreeWidget(pParent ? pParent : static_cast<QWidget *>(pPanel)), m_pPanel(pPanel)
{
    setObjectName(QStringLiteral("m_pElementTree"));
    setColumnCount(3);
    setHeaderLabels({tr("Name"), tr("Show"), tr("Lock")});
    header()->hide();
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Interactive);
    header()->setSectionResizeMode(2, QHeaderView::Interactive);
    setColumnWidth(1, 20);
    setColumnWidth(2, 20);
    setItemDelegate(new MUTreeItemDelegate(this));
    // Every row is kRowHeight tall: the view need not lay out each row's
    // text to know its height, which a selection of thousands of rows did
    // row by row to find the area to repaint.
    setUniformRowHeights(true);
    // Editing starts only by an explicit call, such as a double click in itemDClicked or the
    // panel's Rename, so that a click on a row just selects it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setFocusPolicy(Qt::NoFocus);

    // A random name for this one tree. readDragIds compares it, so a drag from another panel's
    // tree is refused even where its element ids also occur here.
    m_baDragToken = QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    connectSignals();
}

MUElementTreeWidget::~MUElementTreeWidget()
{
    // The slots are cut off before the base class takes its rows and selection down.
    disconnectSignals();
}

// Shared by all trees. While it is set, mouseMoveEvent hands it the finished drag and does not run
// the drag itself.
std::function<void(QDrag *)> &MUElementTreeWidget::dragRunner()
{
    static std::function<void(QDrag *)> fnRunner;
    return fnRunner;
}

void MUElementTreeWidget::connectSignals()
{
    // Calling this twice must not connect a slot twice, which would submit each edit twice.
    disconnectSignals();
    m_lsConnections << connect(this, &QTreeWidget::itemChanged, this, &MUElementTreeWidget::itemDataChanged)
                    << connect(this, &QTreeWidget::itemExpanded, this, &MUElementTreeWidget::processItemExpanded)
                    << connect(this, &QTreeWidget::itemCollapsed, this, &MUElementTreeWidget::processItemCollapsed)
                    << connect(this, &QTreeWidget::itemDoubleClicked, this, &MUElementTreeWidget::itemDClicked)
                    << connect(this, &QTreeWidget::itemSelectionChanged, this,
                               &MUElementTreeWidget::onItemSelectionChanged);
}

void MUElementTreeWidget::disconnectSignals()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
    m_lsConnections.clear();
}

void MUElementTreeWidget::setDocument(MUDocument *pDocument)
{
    if (pDocument == m_pDocument)
        return;
    // Set before the reload, because currentScene reads it. Pending flags belong to the messages
    // of the former document and are dropped with it.
    m_pDocument = pDocument;
    m_bReloadPending = m_bSelectionPending = false;
    if (pDocument)
        reloadContent();
    else
        clearDocument();
}

MUDocument *MUElementTreeWidget::document() const
{
    return m_pDocument.data();
}

void MUElementTreeWidget::clearDocument()
{
    // Clearing the rows also clears the selection; without the blocker that would come back as a
    // selection change by the user.
    const QSignalBlocker blocker(this);
    clear();
    m_pDocument = nullptr;
    m_lsDraggedIds.clear();
}

// Follows document, current symbol, scene manager and current scene, and gives null as soon as one
// link is missing.
MUScene *MUElementTreeWidget::currentScene() const
{
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
    return pScenes ? pScenes->getCurrentScene() : nullptr;
}

MUElement *MUElementTreeWidget::getElement(const QTreeWidgetItem *pRow)
{
    if (!pRow)
        return nullptr;
    const QVariant v = pRow->data(0, ElementTreeRoles::Object);
    // The name column holds the element for scene and element rows alike. A row without a
    // convertible value gives null.
    return v.canConvert<MUElement *>() ? v.value<MUElement *>() : nullptr;
}

// Lists the rows below pRow, parents before their children and in the order shown; pRow itself is
// left out. Null means the whole tree with its top row: a scene with group G holding B, followed
// by C, gives scene, G, B, C.
QList<QTreeWidgetItem *> MUElementTreeWidget::getAllItems(QTreeWidgetItem *pRow) const
{
    QList<QTreeWidgetItem *> lsRows;
    if (!pRow) {
        QTreeWidgetItem *pTop = topLevelItem(0);
        if (!pTop)
            return lsRows;
        lsRows << pTop << getAllItems(pTop);
        return lsRows;
    }
    for (int i = 0; i < pRow->childCount(); ++i) {
        QTreeWidgetItem *pChild = pRow->child(i);
        lsRows << pChild << getAllItems(pChild);
    }
    return lsRows;
}

// Walks the full list of rows, so the cost grows with the size of the tree.
QTreeWidgetItem *MUElementTreeWidget::rowOf(const MUElement *pElement) const
{
    for (QTreeWidgetItem *pRow : getAllItems(nullptr)) {
        if (getElement(pRow) == pElement)
            return pRow;
    }
    return nullptr;
}

void MUElementTreeWidget::reloadContent()
{
    // The blocker silences the tree's own signals, not those of its model: the view still follows
    // the changes, while our slots do not take them for user edits.
    const QSignalBlocker blocker(this);
    clear();
    MUScene *pScene = currentScene();
    if (!pScene)
        return;
    // The rows are made apart from the tree and join it at once: a row made
    // in the tree tells the view of itself and of each value set on it.
    auto *pTop = new QTreeWidgetItem;
    pTop->setText(0, pScene->getName());
    pTop->setData(0, ElementTreeRoles::Object, QVariant::fromValue<MUElement *>(pScene));
    // Numbers instead of the element tell the delegate that these two cells have no toggle.
    pTop->setData(1, ElementTreeRoles::Object, 1);
    pTop->setData(2, ElementTreeRoles::Object, 2);
    pTop->setFlags(kDefaultFlags | Qt::ItemIsEditable);
    // The lists are reversed, here and in createChildItems, so the last child of a parent stands
    // at the top.
    for (MUElement *pChild : reverseList(pScene->getChildren()))
        createChildItems(pChild, pTop);
    // The row has to be in the tree before the next two steps: expanding a row and asking for its
    // index both need a view.
    addTopLevelItem(pTop);
    restoreExpanded(pTop);
    updateSelection(pTop);
}

// Applies the state kept in the elements by processItemExpanded and processItemCollapsed, since
// rebuilt rows start out collapsed.
void MUElementTreeWidget::restoreExpanded(QTreeWidgetItem *pRow)
{
    for (int i = 0; i < pRow->childCount(); ++i)
        restoreExpanded(pRow->child(i));
    if (MUElement *pElement = getElement(pRow))
        pRow->setExpanded(pElement->isExpandedElementPane());
}

void MUElementTreeWidget::createChildItems(MUElement *pElement, QTreeWidgetItem *pParentRow)
{
    auto *pRow = new QTreeWidgetItem(pParentRow);
    const QVariant vElement = QVariant::fromValue<MUElement *>(pElement);
    pRow->setText(0, pElement->getName());
    pRow->setData(0, ElementTreeRoles::Object, vElement);
    pRow->setToolTip(1, tr("Show/Hide"));
    pRow->setCheckState(1, pElement->isVisible() ? Qt::Checked : Qt::Unchecked);
    pRow->setData(1, ElementTreeRoles::Object, vElement);
    pRow->setToolTip(2, tr("Lock/Unlock"));
    pRow->setCheckState(2, pElement->isLocked() ? Qt::Checked : Qt::Unchecked);
    pRow->setData(2, ElementTreeRoles::Object, vElement);
    // The base flags have to be set first, because applyLockState adds to what the row has. An
    // unlocked row gains the editable flag there, while a locked one stays without it.
    pRow->setFlags(kDefaultFlags);
    applyLockState(pRow, pElement->isLocked());
    for (MUElement *pChild : reverseList(pElement->getChildren()))
        createChildItems(pChild, pRow);
}

// Copies the model's selection to the view and returns whether the element of pRow is selected in
// the model. It never writes to the model.
bool MUElementTreeWidget::updateSelection(QTreeWidgetItem *pRow)
{
    if (!pRow)
        return false;
    // The rows go to the view's selection in one go: set one by one, each
    // merged into the ranges selected before it, Select All of thousands of
    // elements took the square of their number.
    RowRuns rows;
    const bool bSelected = collectSelection(pRow, rows);
    // Without the blocker, showing the model's selection would call onItemSelectionChanged and
    // send the same selection back as a new command.
    const QSignalBlocker blocker(this);
    // The ranges cover just the name column; the Rows flag widens them to whole rows.
    selectionModel()->select(rows.take(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The outermost call, on the scene row, decides the panel's mode.
    MUElement *pElement = getElement(pRow);
    if (pElement && isScene(pElement))
        switchPanelMode(pRow->isSelected());
    return bSelected;
}

// Gathers neighbouring rows into one range. Rows 2, 3, 4 and 6 of one parent end up as the ranges
// 2 to 4 and 6 to 6; a row of another parent, or one that is not the next one down, closes the run
// and starts a new one.
void MUElementTreeWidget::RowRuns::add(const QModelIndex &index)
{
    if (m_last.isValid() && index.row() == m_last.row() + 1 && index.parent() == m_last.parent()) {
        m_last = index;
        return;
    }
    close();
    m_first = index;
    m_last = index;
}

void MUElementTreeWidget::RowRuns::close()
{
    // An invalid first index means that no run is open, so closing twice adds nothing.
    if (m_first.isValid())
        m_selection.append(QItemSelectionRange(m_first, m_last));
    m_first = QModelIndex();
    m_last = QModelIndex();
}

QItemSelection MUElementTreeWidget::RowRuns::take()
{
    // The last run is still open at this point and would be missing from the result. Afterwards
    // the collector is empty and can be used again.
    close();
    QItemSelection selection;
    selection.swap(m_selection);
    return selection;
}

// Adds the rows to be highlighted below and at pRow. The children go first, since a row gives way
// to a selected child: with group G and its child B both selected in the model, B's row alone is
// highlighted. The result is the element's own selected state, so a locked child that is selected
// gets no highlight but still takes it from its parent.
bool MUElementTreeWidget::collectSelection(QTreeWidgetItem *pRow, RowRuns &rows) const
{
    MUElement *pElement = getElement(pRow);
    if (!pElement) {
        // A row of no element keeps what the view holds of it and below.
        keepSelection(pRow, rows);
        return pRow->isSelected();
    }
    bool bChildSelected = false;
    for (int i = 0; i < pRow->childCount(); ++i) {
        if (collectSelection(pRow->child(i), rows))
            bChildSelected = true;
    }
    if (!bChildSelected && pElement->isSelected() && !pElement->isLocked())
        rows.add(indexFromItem(pRow));
    return pElement->isSelected();
}

void MUElementTreeWidget::keepSelection(QTreeWidgetItem *pRow, RowRuns &rows) const
{
    if (pRow->isSelected())
        rows.add(indexFromItem(pRow));
    for (int i = 0; i < pRow->childCount(); ++i)
        keepSelection(pRow->child(i), rows);
}

void MUElementTreeWidget::switchPanelMode(bool bScene)
{
    if (!m_pPanel)
        return;
    if (bScene)
        m_pPanel->updateActionsForScene();
    else
        m_pPanel->updateActionsForElements();
    // Comes last in both modes, as the mode switches leave the paste actions alone.
    m_pPanel->updateActions();
}

// Gathers the messages of one command and acts once at its end, so a command that adds a hundred
// elements rebuilds the rows a single time. The argument is cast without a check and must be a
// MUUpdateViewInfo. Commands sent with this tree as their sender are skipped, because their rows
// already show the result.
void MUElementTreeWidget::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = static_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo || pInfo->sender == this)
        return;
    switch (pInfo->cmd) {
    case MUCommandAction::AddElement:
    case MUCommandAction::RemoveElement:
    case MUCommandAction::MoveElementToParent:
    case MUCommandAction::ChangeElementOrder:
    case MUCommandAction::AddScene:
    case MUCommandAction::RemoveScene:
    case MUCommandAction::SelectScene:
    case MUCommandAction::EditedSymbolStackChanged:
    case MUElementCommandAction::ChangeLocked:
    case MUElementCommandAction::ChangeVisible:
    case MUElementCommandAction::ChangeName:
        m_bReloadPending = true;
        break;
    case MUCommandAction::SelectElement:
        m_bSelectionPending = true;
        break;
    case MUCommandAction::CommandFinished:
        if (!m_bReloadPending && !m_bSelectionPending)
            break;
        // The slots stay disconnected while rows are rebuilt and selected, and they are connected
        // again before leaving.
        disconnectSignals();
        if (m_bSelectionPending) {
            m_bSelectionPending = false;
            updateSelection(topLevelItem(0));
        }
        if (m_bReloadPending) {
            m_bReloadPending = false;
            reloadContent();
        }
        connectSignals();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- author edits

void MUElementTreeWidget::createElemSelectionAction(MUElement *pElement, MUCommand *pCommand)
{
    MUElement *pParent = pElement->getParent();
    // Outer groups go first: for B inside G inside H the actions select H, G and B. The scene is
    // not part of the chain.
    if (pParent && !isScene(pParent))
        createElemSelectionAction(pParent, pCommand);
    auto *pAction = new MUCommandAction(MUCommandAction::SelectElement, m_pDocument, 1, false);
    pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(true);
    pCommand->addAction(pAction);
}

// Carries the view's selection into the model by deselecting what was selected and then selecting
// the picked rows with their parent groups. The command names no sender, so the tree hears its
// messages too and updateSelection then brings the view in line, for instance moving the highlight
// from a group to its selected child.
void MUElementTreeWidget::onItemSelectionChanged()
{
    MUScene *pScene = currentScene();
    if (!pScene)
        return;
    auto *pCommand = new MUCommand(m_pDocument, tr("Change Selection"), nullptr, nullptr);
    const QList<QTreeWidgetItem *> lsSelected = selectedItems();
    if (lsSelected.isEmpty()) {
        // An empty tree selection is the scene alone, as on the canvas.
        pCommand->createActionsForDeselectAll(pScene->getSelectedElements(true), nullptr);
        auto *pAction = new MUCommandAction(MUCommandAction::SelectScene, m_pDocument, 1, false);
        pAction->m_lsParams << new MUCmdParam(pScene, false) << new MUCmdParam(true);
        pCommand->addAction(pAction);
    } else {
        pCommand->createActionsForDeselectAll(pScene->getSelectedElements(true), nullptr);
        for (QTreeWidgetItem *pRow : lsSelected) {
            MUElement *pElement = getElement(pRow);
            // Locked elements and the scene row add nothing, even when they are among the picked
            // rows.
            if (!pElement || isScene(pElement) || pElement->isLocked())
                continue;
            createElemSelectionAction(pElement, pCommand);
        }
    }
    // The selection never enters the undo history.
    MUCommand::runOutsideHistory(pCommand);
}

void MUElementTreeWidget::itemDClicked(QTreeWidgetItem *pRow, int nColumn)
{
    // The scene row has no lock toggle and reads as unlocked, so the scene can be renamed this way
    // too.
    if (!pRow || rowLocked(pRow) || nColumn != 0)
        return;
    editItem(pRow, 0);
}

// The state is kept on the element, as the rows do not outlive a reload; restoreExpanded reads it
// back.
void MUElementTreeWidget::processItemExpanded(QTreeWidgetItem *pRow)
{
    MUElement *pElement = getElement(pRow);
    if (pElement && !pElement->getChildren().isEmpty())
        pElement->setExpandedElementPane(true);
}

void MUElementTreeWidget::processItemCollapsed(QTreeWidgetItem *pRow)
{
    MUElement *pElement = getElement(pRow);
    if (pElement && !pElement->getChildren().isEmpty())
        pElement->setExpandedElementPane(false);
}

// Gives the rows below pRow, at any depth, its state in nColumn. The blocker matters: otherwise
// each of them would arrive in itemDataChanged as an edit of its own and submit a command.
void MUElementTreeWidget::setVisibleAndLockChild(QTreeWidgetItem *pRow, int nColumn)
{
    const Qt::CheckState eState = pRow->checkState(nColumn);
    const QSignalBlocker blocker(this);
    for (QTreeWidgetItem *pChild : getAllItems(pRow)) {
        pChild->setCheckState(nColumn, eState);
        // Needed after a lock change; after a change of visibility it sets the state the row
        // already has.
        applyLockState(pChild, rowLocked(pChild));
    }
}

void MUElementTreeWidget::setVisibleAndLockParent(QTreeWidgetItem *pRow, int nColumn)
{
    const Qt::CheckState eState = pRow->checkState(nColumn);
    const QSignalBlocker blocker(this);
    for (QTreeWidgetItem *pParent = pRow->parent(); pParent && !isScene(getElement(pParent));
         pParent = pParent->parent()) {
        // Locked parents follow an unlock, hidden parents follow a show;
        // locking or hiding never reaches upwards.
        const bool bFollows = nColumn == 2 ? rowLocked(pParent) : pParent->checkState(1) != Qt::Checked;
        if (!bFollows)
            break;
        pParent->setCheckState(nColumn, eState);
        applyLockState(pParent, rowLocked(pParent));
    }
}

// Receives each row change that was not blocked, whatever role it touched, and sorts out the
// user's edits by comparing the row with the element. The rows are brought in line first, then the
// command is submitted.
void MUElementTreeWidget::itemDataChanged(QTreeWidgetItem *pRow, int nColumn)
{
    MUElement *pElement = getElement(pRow);
    if (nColumn > 2 || !pElement || !m_pDocument)
        return;
    if (nColumn == 0) {
        renameElement(pRow, pElement);
        return;
    }
    if (isScene(pElement))
        return;
    const bool bVisible = pRow->checkState(1) == Qt::Checked;
    const bool bLocked = rowLocked(pRow);
    // Only the toggle of this column counts as the author's edit.
    if ((nColumn == 1 && bVisible == pElement->isVisible()) || (nColumn == 2 && bLocked == pElement->isLocked()))
        return;
    {
        // The flags and the colour changed here would otherwise call this method again.
        const QSignalBlocker blocker(this);
        applyLockState(pRow, bLocked);
    }
    setVisibleAndLockChild(pRow, nColumn);
    setVisibleAndLockParent(pRow, nColumn);

    // An element that is hidden or locked loses its highlight. The parent's row takes it over if
    // the parent is selected in the model and its row is not locked. With the signals blocked,
    // this sends no selection command.
    if (pElement->isSelected() && ((nColumn == 1 && !bVisible) || (nColumn == 2 && bLocked))) {
        const QSignalBlocker blocker(this);
        if (QTreeWidgetItem *pParentRow = pRow->parent()) {
            MUElement *pParent = getElement(pParentRow);
            pParentRow->setSelected(pParent && pParent->isSelected() && !rowLocked(pParentRow));
        }
        pRow->setSelected(false);
    }

    MUCommand *pCommand = nullptr;
    if (nColumn == 1) {
        // The tree names itself as the sender, so handleDocumentChanged skips the messages and the
        // rows set above stay without a rebuild.
        pCommand = new MUCommand(m_pDocument, bVisible ? tr("Show Element") : tr("Hide Element"), this, nullptr);
        pCommand->createActionsForVisibleCmd(pElement, bVisible, true);
    } else {
        pCommand = new MUCommand(m_pDocument, bLocked ? tr("Lock Element") : tr("Unlock Element"), this, nullptr);
        pCommand->createActionsForLockCmd(pElement, bLocked, true);
    }
    MUCommand::submitUnlessEmpty(m_pDocument, pCommand);
}

// Reports a name being typed: the stored name for the description and the shown text as the value.
// It leaves edit untouched and answers false when pField edits no row here or nothing has been
// typed.
bool MUElementTreeWidget::pendingEdit(QWidget *pField, PendingEdit &edit) const
{
    const QModelIndex index = editedRow(this, pField);
    if (!index.isValid() || !typedIn(pField))
        return false;
    edit = {tr("the name of \"%1\"").arg(index.data(Qt::EditRole).toString()), shownText(pField)};
    return true;
}

bool MUElementTreeWidget::takes(QWidget *pField) const
{
    return editedRow(this, pField).isValid();
}

// Describes the edited row by the element's id and a scene flag rather than by a pointer, so that
// reopen can still find it after the rows have been rebuilt.
QVariant MUElementTreeWidget::placeOf(QWidget *pField) const
{
    const QModelIndex index = editedRow(this, pField);
    const MUElement *pElement = index.isValid() ? getElement(itemFromIndex(index)) : nullptr;
    if (!pElement)
        return QVariant();
    return QVariantMap{{QStringLiteral("id"), pElement->getId()}, {QStringLiteral("scene"), isScene(pElement)}};
}

QWidget *MUElementTreeWidget::reopen(const QVariant &place)
{
    const QVariantMap map = place.toMap();
    MUScene *pScene = currentScene();
    if (!pScene || map.isEmpty())
        return nullptr;
    // The flag is asked first, because findElementById searches the scene for the elements in it.
    // If the element has gone, or another scene without that id is current, the result is null and
    // no editor opens.
    MUElement *pElement = map.value(QStringLiteral("scene")).toBool()
        ? pScene
        : pScene->findElementById(map.value(QStringLiteral("id")).toInt());
    QTreeWidgetItem *pRow = pElement ? rowOf(pElement) : nullptr;
    return pRow ? editRow(this, indexFromItem(pRow, 0)) : nullptr;
}

// Returns an empty text when there was nothing to commit or the name was handed over, and the
// reason when the name is taken; in that case the editor stays open with its text.
QString MUElementTreeWidget::commitPendingEdit(QWidget *pField)
{
    PendingEdit edit;
    if (!pendingEdit(pField, edit))
        return QString();
    MUElement *pElement = getElement(itemAt(pField->geometry().center()));
    // Prepared as renameElement does it, so both judge the same name.
    const QString strName = edit.strValue.simplified();
    // A taken name is refused here rather than by a message box the commit
    // would have to wait for.
    if (pElement && !strName.isEmpty() && strName != pElement->getName()) {
        const QString strTaken = nameTakenText(pElement, strName);
        if (!strTaken.isEmpty())
            return strTaken;
    }
    // As the delegate hands its editor over on Return, but now: its own
    // signals would reach the view by a queued call.
    QPointer<QWidget> pGuard = pField;
    // Runs straight through the delegate's setModelData into itemDataChanged and renameElement,
    // which may delete the editor; hence the guard around the field.
    commitData(pField);
    if (pGuard)
        closeEditor(pGuard, QAbstractItemDelegate::NoHint);
    return QString();
}

void MUElementTreeWidget::renameElement(QTreeWidgetItem *pRow, MUElement *pElement)
{
    const QString strText = pRow->text(0);
    // Changes of flags, colour or other data on the name cell also arrive here; equal text means
    // that nobody renamed anything.
    if (strText == pElement->getName())
        return;
    // Outer blanks go and inner runs shrink to one: "  My   box " becomes "My box".
    const QString strName = strText.simplified();
    // Puts the stored name back after a refusal; the blocker keeps that from coming in as another
    // rename.
    const auto restore = [this, pRow, pElement] {
        const QSignalBlocker blocker(this);
        pRow->setText(0, pElement->getName());
    };
    // Blanks alone are no new name.
    if (strName.isEmpty() || strName == pElement->getName()) {
        restore();
        return;
    }
    if (!currentScene() || !m_pDocument->getCurrentSymbol())
        return;
    // The name is checked before a command exists, so a refused rename leaves nothing in the
    // document to undo.
    const QString strTaken = nameTakenText(pElement, strName);
    if (!strTaken.isEmpty()) {
        {
            const QSignalBlocker blocker(this);
            IMessageBox::warning(this, QStringLiteral("Murel"), strTaken, QMessageBox::Ok, QMessageBox::Ok);
        }
        restore();
        return;
    }
    const QString strKind = isScene(pElement) ? tr("Scene") : tr("Element");
    {
        // The row shows what is stored; the command's messages pass us by.
        const QSignalBlocker blocker(this);
        pRow->setText(0, strName);
    }
    auto *pCommand = new MUCommand(m_pDocument, tr("Change %1 Name").arg(strKind), this, nullptr);
    auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeName, m_pDocument, 1, false);
    pAction->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(strName);
    pCommand->addAction(pAction);
    m_pDocument->submitCommand(pCommand, false);
}

// An empty result means the name may be used, or that there is no current scene or symbol to check
// it against. Scenes and elements are checked under different rules, chosen by the type of
// pElement.
QString MUElementTreeWidget::nameTakenText(const MUElement *pElement, const QString &strName) const
{
    MUScene *pScene = currentScene();
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    if (!pScene || !pSymbol)
        return QString();
    MUNameRule::Place place;
    place.pScenes = pSymbol->getSceneManager();
    place.pScene = pScene;
    return MUNameRule::taken(isScene(pElement) ? MUNameRule::ListedScene : MUNameRule::ListedElement, place, strName);
}

// ---------------------------------------------------------------- drag and drop

void MUElementTreeWidget::mousePressEvent(QMouseEvent *pEvent)
{
    // Kept for mouseMoveEvent, which measures the drag distance from here and takes the row
    // pressed, not the one the pointer has reached since.
    if (pEvent->button() == Qt::LeftButton)
        m_ptPress = pEvent->pos();
    if (pEvent->button() == Qt::RightButton) {
        MUElement *pElement = getElement(itemAt(pEvent->pos()));
        MUElement *pParent = pElement ? pElement->getParent() : nullptr;
        // A nested row keeps the selection for the menu.
        if (pParent && !isScene(pParent))
            return;
    }
    QTreeWidget::mousePressEvent(pEvent);
}

// Pressing an unselected element drags it alone, or nothing if it is locked. Any other press drags
// the selection, in row order: the unlocked selected elements that hold no selected element
// themselves. With G and its child B selected, B is dragged and G stays.
QList<MUElement *> MUElementTreeWidget::elementsToDrag(const QPoint &ptPress) const
{
    QList<MUElement *> lsElements;
    MUElement *pPressed = getElement(itemAt(ptPress));
    if (pPressed && !isScene(pPressed) && !pPressed->isSelected()) {
        if (!pPressed->isLocked())
            lsElements << pPressed;
        return lsElements;
    }
    for (QTreeWidgetItem *pRow : getAllItems(nullptr)) {
        MUElement *pElement = getElement(pRow);
        if (pElement && !isScene(pElement) && pElement->isSelected() && !pElement->isLocked() &&
            pElement->getSelectedElements(false).isEmpty())
            lsElements << pElement;
    }
    return lsElements;
}

QMimeData *MUElementTreeWidget::createDragData(const QList<MUElement *> &lsElements) const
{
    QJsonArray jaIds;
    for (MUElement *pElement : lsElements)
        jaIds.append(pElement->getId());
    auto *pData = new QMimeData;
    // The ids travel instead of pointers, so a drop can look up what still exists.
    pData->setData(QString::fromLatin1(kDragMimeType), MUBinaryJson::fromArray(jaIds));
    pData->setData(QString::fromLatin1(kDragTokenMimeType), m_baDragToken);
    return pData;
}

// Draws the dragged names as they stand in the tree, from the first dragged row to the last. With
// the first and third of three rows dragged, the pixmap is three rows high, its middle stays
// transparent, and the third name starts 2 * nRow below the first. The result is null when none of
// the elements has a row.
QPixmap MUElementTreeWidget::createDragPixmap(const QList<MUElement *> &lsElements) const
{
    const int nRow = MUTreeItemDelegate::kRowHeight;
    QList<QTreeWidgetItem *> lsRows;
    for (QTreeWidgetItem *pRow : getAllItems(nullptr)) {
        if (!isScene(getElement(pRow)))
            lsRows << pRow;
    }
    int nFirst = -1;
    int nLast = -1;
    for (int i = 0; i < lsRows.size(); ++i) {
        if (lsElements.contains(getElement(lsRows.at(i)))) {
            if (nFirst < 0)
                nFirst = i;
            nLast = i;
        }
    }
    if (nFirst < 0)
        return QPixmap();
    const int nWidth = viewport()->width();
    QPixmap pixmap(nWidth, (nLast - nFirst + 1) * nRow);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font());
    painter.setPen(QColor(241, 241, 241));
    const QFontMetrics metrics(font());
    for (int i = nFirst; i <= nLast; ++i) {
        QTreeWidgetItem *pRow = lsRows.at(i);
        MUElement *pElement = getElement(pRow);
        if (!lsElements.contains(pElement))
            continue;
        const QString strName = metrics.elidedText(pElement->getName(), Qt::ElideRight, nWidth);
        const int nY = (i - nFirst) * nRow + (nRow - metrics.height()) / 2;
        // The row's own x keeps the indentation, so nested names stay recognisable under the
        // pointer.
        const QRect rectText(visualItemRect(pRow).x(), nY, metrics.horizontalAdvance(strName), metrics.height());
        painter.drawText(rectText, Qt::AlignLeft | Qt::AlignVCenter, strName);
    }
    return pixmap;
}

void MUElementTreeWidget::mouseMoveEvent(QMouseEvent *pEvent)
{
    // Until the pointer has moved far enough with the left button down, the base handles the move.
    // After that it is not called, so QTreeWidget starts no drag of its own.
    if (!(pEvent->buttons() & Qt::LeftButton) ||
        (pEvent->pos() - m_ptPress).manhattanLength() < QApplication::startDragDistance()) {
        QTreeWidget::mouseMoveEvent(pEvent);
        return;
    }
    const QList<MUElement *> lsElements = elementsToDrag(m_ptPress);
    if (lsElements.isEmpty())
        return;
    auto *pDrag = new QDrag(this);
    pDrag->setPixmap(createDragPixmap(lsElements));
    pDrag->setMimeData(createDragData(lsElements));
    if (dragRunner()) {
        dragRunner()(pDrag);
        return;
    }
    pDrag->exec(Qt::MoveAction);
}

// Answers false for data without this tree's token or with an unreadable id list, and leaves lsIds
// as it was. Single bad entries are skipped instead of failing the whole list.
bool MUElementTreeWidget::readDragIds(const QMimeData *pData, QList<int> &lsIds) const
{
    if (!pData || !pData->hasFormat(QString::fromLatin1(kDragMimeType)) ||
        pData->data(QString::fromLatin1(kDragTokenMimeType)) != m_baDragToken)
        return false;
    QJsonArray jaIds;
    if (!MUBinaryJson::toArray(pData->data(QString::fromLatin1(kDragMimeType)), jaIds))
        return false;
    lsIds.clear();
    for (const QJsonValue &jvId : jaIds) {
        const double d = jvId.toDouble(std::nan(""));
        // JSON numbers are doubles, so just whole values within int are taken: 3.0 gives 3, while
        // 3.5, a text or 1e12 is skipped. The range test has to precede the cast, which is
        // undefined for larger values.
        if (!jvId.isDouble() || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            continue;
        lsIds << int(d);
    }
    return true;
}

// Finds the elements through the present rows, in the order of the ids. Ids without a row, the
// scene's row and repeated elements are left out.
QList<MUElement *> MUElementTreeWidget::elementsOfIds(const QList<int> &lsIds) const
{
    QHash<int, MUElement *> hashById;
    for (QTreeWidgetItem *pRow : getAllItems(nullptr)) {
        MUElement *pElement = getElement(pRow);
        if (pElement && !isScene(pElement) && !hashById.contains(pElement->getId()))
            hashById.insert(pElement->getId(), pElement);
    }
    QList<MUElement *> lsElements;
    for (int nId : lsIds) {
        MUElement *pElement = hashById.value(nId, nullptr);
        if (pElement && !lsElements.contains(pElement))
            lsElements << pElement;
    }
    return lsElements;
}

// Refuses a single element dropped on itself and a drop inside one of the dragged elements, which
// would make a group its own descendant. With several dragged, a target that is one of them is
// allowed.
bool MUElementTreeWidget::isAllowToDrop(MUElement *pTarget) const
{
    if (!pTarget)
        return false;
    const QList<MUElement *> lsDragged = elementsOfIds(m_lsDraggedIds);
    if (lsDragged.size() == 1 && lsDragged.first() == pTarget)
        return false;
    for (MUElement *pElement : lsDragged) {
        if (pElement->isParentOf(pTarget))
            return false;
    }
    return true;
}

// Turns the pointer's height within a row into drop flags. For a group, 0 to 6 is above it, 7 to
// 20 into it and 21 to 27 the top of its content; other rows split at 13 into above and below. A
// height of 28 or more counts only with bLast, where the pointer is under the last row.
int MUElementTreeWidget::getElementDragIndicator(const QPoint &ptPos, QTreeWidgetItem *pRow, bool bLast) const
{
    using namespace ElementDragIndicator;
    MUElement *pElement = getElement(pRow);
    if (!pElement)
        return None;
    const int nDy = ptPos.y() - visualItemRect(pRow).top();
    if (nDy < 0)
        return None;
    // The scene row takes a drop at the top of its content, wherever the pointer is on it.
    if (isScene(pElement))
        return IntoGroupTop;
    int nFlags = None;
    if (isGroup(pElement)) {
        if (nDy < 7)
            nFlags = AboveGroup;
        else if (nDy < 21)
            nFlags = IntoGroup;
        else if (nDy < 28)
            nFlags = IntoGroupTop;
        else
            nFlags = bLast ? BelowAtScene : None;
    }
    MUElement *pParent = pElement->getParent();
    // A nested group gets both sets of flags: at 24 pixels down it carries IntoGroupTop and
    // BelowInGroup together.
    if (isGroup(pParent)) {
        if (nDy <= 13)
            nFlags |= AboveInGroup;
        else if (nDy < 28)
            nFlags |= BelowInGroup;
        else if (bLast)
            nFlags |= BelowAtScene;
    } else if (!isGroup(pElement)) {
        if (nDy <= 13)
            nFlags |= AboveAtScene;
        else if (nDy < 28 || bLast)
            nFlags |= BelowAtScene;
    }
    // One lock on the element or anywhere above it is enough to refuse a place inside a group.
    if (nFlags & kInsideFlags) {
        for (MUElement *p = pElement; p; p = p->getParent()) {
            if (p->isLocked())
                return None;
        }
    }
    return nFlags;
}

QTreeWidgetItem *MUElementTreeWidget::dropTarget(const QPoint &ptPos, int &nFlags) const
{
    QTreeWidgetItem *pRow = itemAt(ptPos);
    if (pRow) {
        nFlags = isAllowToDrop(getElement(pRow)) ? getElementDragIndicator(ptPos, pRow, false) : 0;
        return pRow;
    }
    const QList<QTreeWidgetItem *> lsRows = getAllItems(nullptr);
    if (lsRows.isEmpty()) {
        nFlags = 0;
        return nullptr;
    }
    // In the empty space under the rows the last row stands in as the target, measured with bLast
    // set.
    pRow = lsRows.last();
    nFlags = getElementDragIndicator(ptPos, pRow, true);
    return pRow;
}

// Marks one row and clears the mark of the others, so at most one indicator is shown; a null
// target clears them all. The blocker keeps the marks from arriving as changes of the name cell.
void MUElementTreeWidget::setIndicator(QTreeWidgetItem *pTarget, int nFlags)
{
    const QSignalBlocker blocker(this);
    for (QTreeWidgetItem *pRow : getAllItems(nullptr))
        pRow->setData(0, ElementTreeRoles::DragIndicator, pRow == pTarget ? nFlags : 0);
}

void MUElementTreeWidget::dragEnterEvent(QDragEnterEvent *pEvent)
{
    QList<int> lsIds;
    if (!readDragIds(pEvent->mimeData(), lsIds)) {
        pEvent->ignore();
        return;
    }
    pEvent->acceptProposedAction();
    m_lsDraggedIds.clear();
    // Ids are kept rather than pointers, since an element may go while the drag is under way.
    // Those without a row here are dropped at once.
    for (MUElement *pElement : elementsOfIds(lsIds))
        m_lsDraggedIds << pElement->getId();
}

void MUElementTreeWidget::dragMoveEvent(QDragMoveEvent *pEvent)
{
    QList<int> lsIds;
    if (!readDragIds(pEvent->mimeData(), lsIds)) {
        pEvent->ignore();
        return;
    }
    pEvent->acceptProposedAction();
    // The event is accepted even over a place that takes no drop; there the flags are 0 and no
    // indicator is drawn.
    int nFlags = 0;
    QTreeWidgetItem *pTarget = dropTarget(pEvent->pos(), nFlags);
    setIndicator(pTarget, nFlags);
    viewport()->update();
}

void MUElementTreeWidget::dragLeaveEvent(QDragLeaveEvent *pEvent)
{
    // The drag may come back, and dragEnterEvent then fills the list again.
    setIndicator(nullptr, 0);
    m_lsDraggedIds.clear();
    viewport()->update();
    pEvent->accept();
}

// The base's drop handling is not called, so QTreeWidget moves no rows itself. They change when
// the move command's messages lead to a reload, which works because that command does not name
// this tree as its sender.
void MUElementTreeWidget::dropEvent(QDropEvent *pEvent)
{
    QList<int> lsIds;
    if (!readDragIds(pEvent->mimeData(), lsIds)) {
        pEvent->ignore();
        return;
    }
    pEvent->acceptProposedAction();
    // Elements of this scene now: a command may have run since the drag began.
    const QList<MUElement *> lsDragged = elementsOfIds(m_lsDraggedIds);
    if (lsDragged.isEmpty() || !m_pDocument) {
        m_lsDraggedIds.clear();
        return;
    }
    setIndicator(nullptr, 0);
    int nFlags = 0;
    // Worked out anew from the drop position with the same function as the indicator, so the move
    // goes where the line or fill was shown.
    QTreeWidgetItem *pTarget = dropTarget(pEvent->pos(), nFlags);
    if (MUElement *pElement = getElement(pTarget)) {
        auto *pCommand = new MUCommand(m_pDocument, tr("Move Element"), nullptr, nullptr);
        pCommand->createActionsToDragElement(lsDragged, pElement, nFlags);
        MUCommand::submitUnlessEmpty(m_pDocument, pCommand);
    }
    m_lsDraggedIds.clear();
}
