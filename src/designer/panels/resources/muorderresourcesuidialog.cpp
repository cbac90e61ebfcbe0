/*
 * Lets the author reorder and tick script and style-sheet resources in two tables and submits the
 * changes on OK. setDocument fills the tables and the working lists behind them, setResourceType
 * or the combo box picks which table is shown, and the move actions swap rows in that table alone.
 * The edits stay in the tables while the dialog is open: onAccepted compares both tables with the
 * resources and the working lists and builds a single command from what differs.
 */
#include "panels/resources/muorderresourcesuidialog.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/iui.h"
#include "ui/mudesignerimages.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>

namespace {
constexpr int kJs = MUResource::ResourceJs;
constexpr int kCss = MUResource::ResourceCss;
} // namespace

MUOrderResourcesUIDialog::MUOrderResourcesUIDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setupUi(this);
    IUi *pUi = IUi::getInstance();
    m_pActMoveUp =
        new QAction(pUi->getIcon(QStringLiteral("up"), IUi::ImageSize16, kDesignerImages), tr("Move Up"), this);
    m_pActMoveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    m_pActMoveDown =
        new QAction(pUi->getIcon(QStringLiteral("down"), IUi::ImageSize16, kDesignerImages), tr("Move Down"), this);
    m_pActMoveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    // The shortcuts work while the dialog is active, wherever the focus is.
    addAction(m_pActMoveUp);
    addAction(m_pActMoveDown);

    m_pCbType = new QComboBox(this);
    m_pCbType->setView(new QListView(m_pCbType));
    m_pCbType->addItem(pUi->getIcon(QStringLiteral("js"), IUi::ImageSize16, kDesignerImages), tr("JavaScript"), kJs);
    m_pCbType->addItem(pUi->getIcon(QStringLiteral("css"), IUi::ImageSize16, kDesignerImages), tr("CSS"), kCss);

    m_pToolBar = new QToolBar(this);
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->addWidget(m_pCbType);
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pActMoveUp);
    m_pToolBar->addAction(m_pActMoveDown);
    m_pToolbarLayout->insertWidget(0, m_pToolBar);

    m_pMenu = new QMenu(this);
    m_pMenu->addAction(m_pActMoveUp);
    m_pMenu->addAction(m_pActMoveDown);

    // Connected after the combo box got its items: the first addItem already makes an entry
    // current and changes the text, which would call the slot too early. The handles are kept for
    // the destructor.
    m_lsConnections << connect(buttonBox, &QDialogButtonBox::accepted, this, &MUOrderResourcesUIDialog::onAccepted)
                    << connect(m_pCbType, &QComboBox::currentTextChanged, this,
                               &MUOrderResourcesUIDialog::onResourceTypeChanged)
                    << connect(m_pActMoveUp, &QAction::triggered, this, &MUOrderResourcesUIDialog::onMoveUp)
                    << connect(m_pActMoveDown, &QAction::triggered, this, &MUOrderResourcesUIDialog::onMoveDown);
    for (QTableWidget *pTable : {m_pListJSResourceWidget, m_pListCSSResourceWidget}) {
        m_lsConnections << connect(pTable, &QTableWidget::itemSelectionChanged, this,
                                   &MUOrderResourcesUIDialog::onUpdateActions)
                        << connect(pTable, &QWidget::customContextMenuRequested, this,
                                   &MUOrderResourcesUIDialog::displayMenu);
    }
    showTableOfType();
}

MUOrderResourcesUIDialog::~MUOrderResourcesUIDialog()
{
    // The child widgets are deleted by the QWidget destructor, after this body has run. Cutting
    // the connections first keeps a late signal, such as a selection change, from calling a slot
    // of a dialog that is already partly destroyed.
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
}

QTableWidget *MUOrderResourcesUIDialog::currentTable() const
{
    // Any type other than JavaScript maps to the style-sheet table, here and in showTableOfType.
    return m_nResourceType == kJs ? m_pListJSResourceWidget : m_pListCSSResourceWidget;
}

void MUOrderResourcesUIDialog::setDocument(MUDocument *pDocument)
{
    m_pDocument = pDocument;
    initData();
}

// Rebuilds one table from the manager's ordered list and records the same resources, in the same
// order, in lsWorking. Row n and entry n therefore match until the author moves rows; onAccepted
// relies on that starting point to find what moved.
void MUOrderResourcesUIDialog::fillTable(QTableWidget *pTable, QList<MUResource *> &lsWorking,
                                         const QList<MUResource *> &lsOrdered)
{
    lsWorking.clear();
    for (MUResource *pResource : lsOrdered) {
        if (pResource && !pResource->isDeleted())
            lsWorking << pResource;
    }
    pTable->clear();
    pTable->setColumnCount(1);
    pTable->setHorizontalHeaderLabels({tr("Include in Document <head>")});
    pTable->setRowCount(lsWorking.size());
    for (int nRow = 0; nRow < lsWorking.size(); ++nRow) {
        MUResource *pResource = lsWorking.at(nRow);
        auto *pItem = new QTableWidgetItem(pResource->getName());
        // The row carries the id rather than the pointer; onAccepted looks the resource up again
        // through the manager.
        pItem->setData(Qt::UserRole, pResource->getId());
        pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
        pItem->setCheckState(pOther && pOther->isIncludeResource() ? Qt::Checked : Qt::Unchecked);
        pTable->setItem(nRow, 0, pItem);
    }
    if (!lsWorking.isEmpty())
        pTable->selectRow(0);
}

bool MUOrderResourcesUIDialog::initData()
{
    MUResourceManager *pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return false;
    fillTable(m_pListJSResourceWidget, m_lsJs, pManager->getOrderedJsResources());
    fillTable(m_pListCSSResourceWidget, m_lsCss, pManager->getOrderedCssResources());
    onUpdateActions();
    return true;
}

void MUOrderResourcesUIDialog::showTableOfType()
{
    m_pListJSResourceWidget->setVisible(m_nResourceType == kJs);
    m_pListCSSResourceWidget->setVisible(m_nResourceType != kJs);
    onUpdateActions();
}

void MUOrderResourcesUIDialog::setResourceType(int nType)
{
    m_nResourceType = nType == -1 ? kJs : nType;
    // setCurrentIndex signals only when the entry changes, so showTableOfType is also called
    // directly for the case where the entry is already the right one.
    m_pCbType->setCurrentIndex(m_nResourceType == kJs ? 0 : 1);
    showTableOfType();
}

void MUOrderResourcesUIDialog::onResourceTypeChanged()
{
    const int nType = m_pCbType->currentData().toInt();
    m_nResourceType = nType == -1 ? kJs : nType;
    showTableOfType();
}

void MUOrderResourcesUIDialog::onUpdateActions()
{
    QTableWidget *pTable = currentTable();
    const QList<QTableWidgetItem *> lsSelected = pTable->selectedItems();
    if (lsSelected.isEmpty()) {
        m_pActMoveUp->setEnabled(false);
        m_pActMoveDown->setEnabled(false);
        return;
    }
    // In a table of three rows, row 0 allows only Move Down, row 1 both and row 2 only Move Up;
    // with a single row both are off.
    const int nRow = lsSelected.first()->row();
    m_pActMoveUp->setEnabled(nRow > 0);
    m_pActMoveDown->setEnabled(nRow < pTable->rowCount() - 1);
}

void MUOrderResourcesUIDialog::onMoveUp()
{
    moveUp(true);
}

void MUOrderResourcesUIDialog::onMoveDown()
{
    moveUp(false);
}

// takeItem leaves the cells empty and hands the items to the caller, who has to put them back with
// setRow or delete them. An empty cell comes back as null.
QList<QTableWidgetItem *> MUOrderResourcesUIDialog::takeRow(int nRow)
{
    QTableWidget *pTable = currentTable();
    QList<QTableWidgetItem *> lsItems;
    for (int nColumn = 0; nColumn < pTable->columnCount(); ++nColumn)
        lsItems << pTable->takeItem(nRow, nColumn);
    return lsItems;
}

void MUOrderResourcesUIDialog::setRow(int nRow, const QList<QTableWidgetItem *> &lsItems)
{
    QTableWidget *pTable = currentTable();
    for (int nColumn = 0; nColumn < lsItems.size(); ++nColumn)
        pTable->setItem(nRow, nColumn, lsItems.at(nColumn));
}

// Swaps the selected row with its neighbour by exchanging the items themselves, so name, id and
// tick travel together. Moving row 2 up takes rows 2 and 1 out and puts them back the other way
// round.
void MUOrderResourcesUIDialog::moveUp(bool bUp)
{
    QTableWidget *pTable = currentTable();
    const QList<QTableWidgetItem *> lsSelected = pTable->selectedItems();
    if (lsSelected.isEmpty())
        return;
    const int nRow = lsSelected.first()->row();
    const int nTarget = bUp ? nRow - 1 : nRow + 1;
    if (nTarget < 0 || nTarget >= pTable->rowCount())
        return;
    // Both rows are taken out before either is set, because setItem deletes the item it finds in a
    // cell.
    const QList<QTableWidgetItem *> lsFrom = takeRow(nRow);
    const QList<QTableWidgetItem *> lsTo = takeRow(nTarget);
    setRow(nRow, lsTo);
    setRow(nTarget, lsFrom);
    // The selection follows the moved row, so repeated presses carry it on.
    pTable->selectRow(nTarget);
    onUpdateActions();
}

void MUOrderResourcesUIDialog::displayMenu(const QPoint &pos)
{
    m_pMenu->popup(currentTable()->viewport()->mapToGlobal(pos));
}

void MUOrderResourcesUIDialog::onAccepted()
{
    MUResourceManager *pManager = m_pDocument ? m_pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return;
    QList<MUCommandAction *> lsExclusions, lsInclusions;
    const QList<QPair<QTableWidget *, QList<MUResource *> *>> lsTables = {{m_pListJSResourceWidget, &m_lsJs},
                                                                          {m_pListCSSResourceWidget, &m_lsCss}};
    // The script table comes first in lsTables; nType switches to style sheets after that pass,
    // and a row whose resource has another type is skipped.
    int nType = kJs;
    for (const auto &table : lsTables) {
        QTableWidget *pTable = table.first;
        QList<MUResource *> &lsWorking = *table.second;
        for (int nRow = 0; nRow < pTable->rowCount(); ++nRow) {
            QTableWidgetItem *pItem = pTable->item(nRow, 0);
            MUResource *pResource = pItem ? pManager->findResourceById(pItem->data(Qt::UserRole).toInt()) : nullptr;
            auto *pOther = dynamic_cast<MUOtherResource *>(pResource);
            if (!pOther || pResource->getType() != nType)
                continue;
            const bool bChecked = pItem->checkState() == Qt::Checked;
            if (bChecked != pOther->isIncludeResource()) {
                auto *pAction = new MUCommandAction(MUCommandAction::IncludeResource, m_pDocument, 1, false);
                pAction->m_lsParams << new MUCmdParam(pResource, false) << new MUCmdParam(bChecked);
                (bChecked ? lsInclusions : lsExclusions) << pAction;
            }
            // lsWorking is brought into table order row by row, and a move is recorded only where
            // it is still out of step. With A, B, C behind a table showing C, A, B, row 0 finds C
            // at index 2 and moves it to 0; the list is then C, A, B, and rows 1 and 2 need no
            // action.
            const int nIndex = lsWorking.indexOf(pResource);
            if (nIndex < 0 || nIndex == nRow)
                continue;
            lsWorking.move(nIndex, nRow);
            auto *pAction = new MUCommandAction(MUCommandAction::ChangeIncludeOrder, m_pDocument, 1, false);
            pAction->m_lsParams << new MUCmdParam(pResource, false) << new MUCmdParam(nRow);
            lsInclusions << pAction;
        }
        nType = kCss;
    }
    if (lsExclusions.isEmpty() && lsInclusions.isEmpty())
        return;
    // No sender: the command runs from the queue, after this dialog is gone.
    auto *pCommand = new MUCommand(m_pDocument, tr("Change Resource Inclusion"), nullptr, nullptr);
    // Exclusions go in first, then inclusions and order changes as they were found, so the
    // inclusion of a newly ticked resource comes before its move.
    for (MUCommandAction *pAction : qAsConst(lsExclusions))
        pCommand->addAction(pAction);
    for (MUCommandAction *pAction : qAsConst(lsInclusions))
        pCommand->addAction(pAction);
    m_pDocument->submitCommand(pCommand, false);
}
