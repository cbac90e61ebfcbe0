/*
 * Edits two lists of (size, flag) entries through two one-column tables, a value box and buttons.
 * The constructor copies the lists from DocumentManager, and accept hands them back and saves. Row
 * i of a table stands for entry i of its list, so each change goes to the list, is sorted there if
 * needed, and is written back by updateTable with the table's signals blocked. Typing in a cell,
 * ticking it and the update button meet in cellChanged. selectRow keeps the selection in one table
 * at a time and loads its size into the value box.
 */
#include "panels/breakpoints/mubreakpointsdialog.h"

#include "core/documentmanager.h"
#include "ui/imessagebox.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

bool breakpointLessThan(const QPair<int, bool> &a, const QPair<int, bool> &b)
{
    return a.first < b.first;
}

namespace {

// Builds one of the two tables. Whole-row selection matters because selectedRow asks for
// completely selected rows, and single selection because it reads just the first of them.
QTableWidget *makeTable(QWidget *pParent, const char *pszName)
{
    auto *pTable = new QTableWidget(pParent);
    pTable->setObjectName(QLatin1String(pszName));
    // The policy only keeps the platform's menu away; none is shown.
    pTable->setContextMenuPolicy(Qt::CustomContextMenu);
    pTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->horizontalHeader()->setVisible(true);
    pTable->horizontalHeader()->setStretchLastSection(true);
    pTable->verticalHeader()->setVisible(false);
    pTable->setToolTip(QString());
    return pTable;
}

// Returns the first position holding the size, or -1. Callers use it to refuse duplicates and to
// find an entry again after sorting.
int indexOfSize(const QList<QPair<int, bool>> &ls, int nSize)
{
    for (int i = 0; i < ls.size(); ++i) {
        if (ls.at(i).first == nSize)
            return i;
    }
    return -1;
}

// Removes entries of size 0 and keeps the order of the rest. The value box uses 0 for "nothing
// chosen", so such an entry could not be updated or deleted from here.
void dropEmptySizes(QList<QPair<int, bool>> &ls)
{
    ls.erase(std::remove_if(ls.begin(), ls.end(), [](const QPair<int, bool> &entry) { return entry.first == 0; }),
             ls.end());
}

// Looks at the selection, not at the current cell: clearSelection leaves the current cell in
// place, so only the selection tells which table the author is working in.
int selectedRow(const QTableWidget *pTable)
{
    const QModelIndexList lsRows = pTable->selectionModel()->selectedRows();
    return lsRows.isEmpty() ? -1 : lsRows.first().row();
}

} // namespace

// Creates the controls, lays them out and then sets their texts; retranslateUi dereferences the
// widgets, so it has to come last.
void Ui_BreakpointManagerUI::setupUi(QDialog *pDialog)
{
    pDialog->setObjectName(QStringLiteral("BreakpointManagerUI"));
    pDialog->resize(610, 580);
    auto *pMain = new QVBoxLayout(pDialog);

    auto *pForm = new QFormLayout;
    label = new QLabel(pDialog);
    label->setObjectName(QStringLiteral("label"));
    label->setFrameShape(QFrame::NoFrame);
    label->setTextFormat(Qt::AutoText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *pValueRow = new QHBoxLayout;
    m_pValueEdit = new QSpinBox(pDialog);
    m_pValueEdit->setObjectName(QStringLiteral("m_pValueEdit"));
    // 0 is allowed as the empty state: selectRow sets it when there is no entry, and updateActions
    // then turns the buttons off.
    m_pValueEdit->setRange(0, 10000);
    m_pAddToolButton = new QToolButton(pDialog);
    m_pAddToolButton->setObjectName(QStringLiteral("m_pAddToolButton"));
    m_pAddToolButton->setStyleSheet(QStringLiteral("padding-top: 1px; padding-bottom: 1px;"));
    // The main part of the button adds in the current direction; its arrow opens the menu that
    // picks one.
    m_pAddToolButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_pUpdateBtn = new QPushButton(pDialog);
    m_pUpdateBtn->setObjectName(QStringLiteral("m_pUpdateBtn"));
    m_pDeleteBtn = new QPushButton(pDialog);
    m_pDeleteBtn->setObjectName(QStringLiteral("m_pDeleteBtn"));
    pValueRow->addWidget(m_pValueEdit, 1);
    pValueRow->addWidget(m_pAddToolButton);
    pValueRow->addWidget(m_pUpdateBtn);
    pValueRow->addWidget(m_pDeleteBtn);
    pForm->addRow(label, pValueRow);
    pMain->addLayout(pForm);

    auto *pTables = new QHBoxLayout;
    m_pHorizontalTable = makeTable(pDialog, "m_pHorizontalTable");
    m_pVerticalTable = makeTable(pDialog, "m_pVerticalTable");
    pTables->addWidget(m_pHorizontalTable);
    pTables->addWidget(m_pVerticalTable);
    pMain->addLayout(pTables);

    buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, pDialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setCenterButtons(false);
    pMain->addWidget(buttonBox);
    retranslateUi(pDialog);
}

// Puts the add button back to the horizontal wording whatever the add direction is;
// setAddDirection has to run afterwards to make the two agree, as initData does.
void Ui_BreakpointManagerUI::retranslateUi(QDialog *pDialog)
{
    auto tr = [](const char *psz) { return QCoreApplication::translate("BreakpointManagerUI", psz); };
    pDialog->setWindowTitle(tr("Breakpoints"));
    label->setText(tr("Value"));
    m_pAddToolButton->setText(tr("Add Horizontal"));
    m_pUpdateBtn->setText(tr("Update"));
    m_pDeleteBtn->setText(tr("Delete"));
}

QWidget *MUBreakpointValueDelegate::createEditor(QWidget *pParent, const QStyleOptionViewItem &,
                                                 const QModelIndex &) const
{
    auto *pEdit = new QLineEdit(pParent);
    // The edit owns the validator, so it goes when the cell editor closes. The upper limit matches
    // the value box.
    pEdit->setValidator(new QIntValidator(1, 10000, pEdit));
    return pEdit;
}

void MUBreakpointValueDelegate::setEditorData(QWidget *pEditor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(pEditor)->setText(index.data(Qt::EditRole).toString());
}

// Writes the typed text to the cell. That makes the table emit cellChanged, through which the
// dialog checks for duplicates and updates its list.
void MUBreakpointValueDelegate::setModelData(QWidget *pEditor, QAbstractItemModel *pModel,
                                             const QModelIndex &index) const
{
    auto *pEdit = static_cast<QLineEdit *>(pEditor);
    // A half-typed value (empty, 0) would leave the cell disagreeing with
    // its list; the cell keeps its size instead.
    if (!pEdit->hasAcceptableInput())
        return;
    pModel->setData(index, pEdit->text(), Qt::EditRole);
}

void MUBreakpointValueDelegate::updateEditorGeometry(QWidget *pEditor, const QStyleOptionViewItem &option,
                                                     const QModelIndex &) const
{
    pEditor->setGeometry(option.rect);
}

// The order counts here: the controls must exist before the lists are shown, the delete action
// before initData, whose updateActions uses it, and the connections come last so that the first
// fill does not reach the slots.
MUBreakpointsDialog::MUBreakpointsDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setupUi(this);
    DocumentManager *pManager = DocumentManager::getInstance();
    m_lsHorizontal = pManager->getHBreakpoints();
    m_lsVertical = pManager->getVBreakpoints();
    dropEmptySizes(m_lsHorizontal);
    dropEmptySizes(m_lsVertical);

    m_pDeleteAction = new QAction(tr("Delete"), this);
    m_pDeleteAction->setShortcut(QKeySequence::Delete);
    m_pDeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut works once the action belongs to a widget; with this context it answers while
    // the focus is in the dialog or one of its children.
    addAction(m_pDeleteAction);

    initData();

    m_pHorizontalAction = new QAction(tr("Horizontal"), this);
    m_pVerticalAction = new QAction(tr("Vertical"), this);
    auto *pMenu = new QMenu(m_pAddToolButton);
    pMenu->addAction(m_pHorizontalAction);
    pMenu->addAction(m_pVerticalAction);
    m_pAddToolButton->setMenu(pMenu);

    using Self = MUBreakpointsDialog;
    // Both cellPressed and currentItemChanged lead to selectRow. Keyboard moves give no press, and
    // pressing a cell that is still current after its selection was cleared gives no change of
    // current item.
    m_lsConnections << connect(m_pHorizontalTable, &QTableWidget::cellPressed, this, &Self::onSelectHTable)
                    << connect(m_pVerticalTable, &QTableWidget::cellPressed, this, &Self::onSelectVTable)
                    << connect(m_pHorizontalTable, &QTableWidget::currentItemChanged, this,
                               &Self::onItemSelectionChangedH)
                    << connect(m_pVerticalTable, &QTableWidget::currentItemChanged, this,
                               &Self::onItemSelectionChangedV)
                    << connect(m_pHorizontalTable, &QTableWidget::cellChanged, this, &Self::onCellHBreakpointChanged)
                    << connect(m_pVerticalTable, &QTableWidget::cellChanged, this, &Self::onCellVBreakpointChanged)
                    << connect(m_pUpdateBtn, &QPushButton::clicked, this, &Self::onUpdateValue)
                    << connect(m_pDeleteBtn, &QPushButton::clicked, this, &Self::onDeleteBreakpoint)
                    << connect(m_pDeleteAction, &QAction::triggered, this, &Self::onDeleteBreakpoint)
                    << connect(m_pAddToolButton, &QToolButton::clicked, this, &Self::onAddBreakpoint)
                    << connect(m_pHorizontalAction, &QAction::triggered, this, &Self::onAddHBreakpoint)
                    << connect(m_pVerticalAction, &QAction::triggered, this, &Self::onAddVBreakpoint)
                    << connect(m_pValueEdit, QOverload<int>::of(&QSpinBox::valueChanged), this, &Self::onValueChanged)
                    << connect(buttonBox, &QDialogButtonBox::accepted, this, &Self::accept)
                    << connect(buttonBox, &QDialogButtonBox::rejected, this, &Self::reject)
                    << connect(buttonBox->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
                               &Self::onRestoreDefault);
}

// The child widgets are destroyed later, by the base class, when the lists here are already gone.
// Cutting the connections first keeps a late signal from calling into them.
MUBreakpointsDialog::~MUBreakpointsDialog()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
}

// Keeps the stored direction and the button's wording together, so change the direction through
// here.
void MUBreakpointsDialog::setAddDirection(int nDirection)
{
    m_nAddDirection = nDirection;
    m_pAddToolButton->setText(nDirection == 0 ? tr("Add Horizontal") : tr("Add Vertical"));
}

// Rebuilds a table from its list, at the start and after restoring defaults; later edits go
// through updateTable, which keeps the existing items.
void MUBreakpointsDialog::fillTable(int nDirection)
{
    QTableWidget *pTable = tableOf(nDirection);
    const BreakpointList &ls = listOf(nDirection);
    // Filling cells would otherwise emit cellChanged and run the edit handler for each row.
    const QSignalBlocker blocker(pTable);
    pTable->clear();
    pTable->setColumnCount(1);
    pTable->setRowCount(ls.size());
    if (nDirection == 0)
        pTable->setFocus();
    // The first fill installs the delegate; a later fill finds it there and does not create
    // another.
    if (!qobject_cast<MUBreakpointValueDelegate *>(pTable->itemDelegate()))
        pTable->setItemDelegate(new MUBreakpointValueDelegate(pTable));
    pTable->setHorizontalHeaderLabels({nDirection == 0 ? tr("Horizontal (px)") : tr("Vertical (px)")});
    for (int i = 0; i < ls.size(); ++i) {
        auto *pItem = new QTableWidgetItem(QString::number(ls.at(i).first));
        // The tick box carries the entry's flag, so ticking a cell also arrives as cellChanged.
        pItem->setCheckState(ls.at(i).second ? Qt::Checked : Qt::Unchecked);
        pTable->setItem(i, 0, pItem);
    }
}

// Shows both lists afresh: adding goes back to horizontal, the first horizontal row is selected
// and its size fills the value box, or 0 if that list is empty. The vertical table ends without a
// selection.
void MUBreakpointsDialog::initData()
{
    setAddDirection(0);
    fillTable(0);
    {
        const QSignalBlocker blocker(m_pHorizontalTable);
        m_pHorizontalTable->selectRow(0);
    }
    m_pValueEdit->setValue(m_lsHorizontal.isEmpty() ? 0 : m_lsHorizontal.first().first);
    m_pVerticalTable->clearSelection();
    {
        const QSignalBlocker blocker(m_pHorizontalTable);
        m_pHorizontalTable->selectRow(0);
    }
    updateActions();
    fillTable(1);
    m_pVerticalTable->clearSelection();
    updateActions();
}

// Makes the table match its list after an add, an edit or a refused duplicate. With two rows and
// three entries, rows 0 and 1 are rewritten and row 2 is inserted; surplus rows are removed from
// the end.
void MUBreakpointsDialog::updateTable(int nDirection)
{
    QTableWidget *pTable = tableOf(nDirection);
    const BreakpointList &ls = listOf(nDirection);
    // Writing the list back is no edit of the author's.
    const QSignalBlocker blocker(pTable);
    for (int i = 0; i < ls.size(); ++i) {
        QTableWidgetItem *pItem = pTable->item(i, 0);
        if (!pItem) {
            // setItem needs an existing row, so the row is inserted first.
            if (pTable->rowCount() <= i)
                pTable->insertRow(i);
            pItem = new QTableWidgetItem;
            pTable->setItem(i, 0, pItem);
        }
        pItem->setCheckState(ls.at(i).second ? Qt::Checked : Qt::Unchecked);
        pItem->setText(QString::number(ls.at(i).first));
    }
    while (pTable->rowCount() > ls.size())
        pTable->removeRow(pTable->rowCount() - 1);
    updateActions();
}

// Sets the buttons from the value box and the selection. With 320 and 768 listed and 320 selected,
// a value of 400 enables both buttons, while 320 or 768 leaves just Delete, since the update would
// change nothing or repeat a size.
void MUBreakpointsDialog::updateActions()
{
    const int nValue = m_pValueEdit->value();
    // A value of 0 also blocks deleting, even when a row is selected.
    if (nValue < 1) {
        m_pUpdateBtn->setEnabled(false);
        m_pDeleteBtn->setEnabled(false);
        m_pDeleteAction->setEnabled(false);
        return;
    }
    const bool bHorizontal = selectedRow(m_pHorizontalTable) >= 0;
    const bool bVertical = selectedRow(m_pVerticalTable) >= 0;
    const bool bAny = bHorizontal || bVertical;
    m_pUpdateBtn->setEnabled(bAny);
    m_pDeleteBtn->setEnabled(bAny);
    m_pDeleteAction->setEnabled(bAny);
    if (bHorizontal) {
        if (indexOfSize(m_lsHorizontal, nValue) >= 0)
            m_pUpdateBtn->setEnabled(false);
    } else if (bVertical) {
        if (indexOfSize(m_lsVertical, nValue) >= 0)
            m_pUpdateBtn->setEnabled(false);
    }
}

// Brings value box, selection and buttons in line with one row. A row outside the list, such as -1
// for no current item, sets the value to 0 and selects nothing new.
void MUBreakpointsDialog::selectRow(int nDirection, int nRow)
{
    const BreakpointList &ls = listOf(nDirection);
    m_pValueEdit->setValue(nRow >= 0 && nRow < ls.size() ? ls.at(nRow).first : 0);
    // Clearing the other table leaves at most one selected row in the dialog, on which updating
    // and deleting rely. It does not change that table's current item, so no currentItemChanged
    // comes back.
    tableOf(1 - nDirection)->clearSelection();
    QTableWidget *pTable = tableOf(nDirection);
    {
        // Selecting here must not come back as the author's choice.
        const QSignalBlocker blocker(pTable);
        pTable->selectRow(nRow);
    }
    updateActions();
}

void MUBreakpointsDialog::onSelectHTable(int nRow, int)
{
    selectRow(0, nRow);
}

void MUBreakpointsDialog::onSelectVTable(int nRow, int)
{
    selectRow(1, nRow);
}

void MUBreakpointsDialog::onItemSelectionChangedH(QTableWidgetItem *pCurrent, QTableWidgetItem *)
{
    selectRow(0, pCurrent ? pCurrent->row() : -1);
}

void MUBreakpointsDialog::onItemSelectionChangedV(QTableWidgetItem *pCurrent, QTableWidgetItem *)
{
    selectRow(1, pCurrent ? pCurrent->row() : -1);
}

// Changes the selected entry by way of its cell. With 768 selected and 800 in the box, the new
// text triggers cellChanged, which stores 800, sorts and selects the row again. The signals are
// therefore left unblocked here.
void MUBreakpointsDialog::onUpdateValue()
{
    const int nValue = m_pValueEdit->value();
    if (nValue <= 0)
        return;
    QTableWidget *pTable = selectedRow(m_pHorizontalTable) >= 0 ? m_pHorizontalTable : m_pVerticalTable;
    const int nRow = selectedRow(pTable);
    if (QTableWidgetItem *pItem = nRow >= 0 ? pTable->item(nRow, 0) : nullptr)
        pItem->setText(QString::number(nValue)); // validated and stored by the cell handler
}

// Deletes the selected row, not the size in the value box. The horizontal table is asked first;
// with no selection in either table nothing happens.
void MUBreakpointsDialog::onDeleteBreakpoint()
{
    int nDirection = 0;
    int nRow = selectedRow(m_pHorizontalTable);
    if (nRow < 0) {
        nDirection = 1;
        nRow = selectedRow(m_pVerticalTable);
    }
    if (nRow < 0)
        return;
    QTableWidget *pTable = tableOf(nDirection);
    BreakpointList &ls = listOf(nDirection);
    if (nRow < ls.size())
        ls.removeAt(nRow);
    {
        // List and table differ by one row until removeRow is done, so a change of current item in
        // between must not reach selectRow.
        const QSignalBlocker blocker(pTable);
        pTable->removeRow(nRow);
    }
    // Reads the selection again, as removing a row can move it to a neighbour. Without one, the -1
    // empties the value box and disables the buttons.
    selectRow(nDirection, selectedRow(pTable));
}

// Adds the value box's size in the current direction, ticked. Adding 768 to 320 and 1024 puts it
// at index 1, where it is then selected. A size already listed brings a message, and 0 is neither
// added nor selected.
void MUBreakpointsDialog::onAddBreakpoint()
{
    const int nValue = m_pValueEdit->value();
    BreakpointList &ls = listOf(m_nAddDirection);
    if (indexOfSize(ls, nValue) >= 0) {
        IMessageBox::information(this, QStringLiteral("Murel"),
                                 tr("The breakpoint \"%1\" already exists.").arg(nValue), QMessageBox::Ok);
        return;
    }
    if (nValue >= 1) {
        ls.append({nValue, true});
        std::stable_sort(ls.begin(), ls.end(), breakpointLessThan);
        updateTable(m_nAddDirection);
    }
    // Sorting may have moved the new entry, so its row is looked up by size.
    const int nRow = indexOfSize(ls, nValue);
    if (nRow >= 0)
        selectRow(m_nAddDirection, nRow);
}

// The menu choice stays: later clicks on the button itself add in this direction too.
void MUBreakpointsDialog::onAddHBreakpoint()
{
    setAddDirection(0);
    onAddBreakpoint();
}

void MUBreakpointsDialog::onAddVBreakpoint()
{
    setAddDirection(1);
    onAddBreakpoint();
}

void MUBreakpointsDialog::onValueChanged(int)
{
    updateActions();
}

// Takes over an edited or ticked cell. With 320, 768 and 1024, changing the first to 800 gives
// 768, 800 and 1024, and the selection follows 800 to row 1.
void MUBreakpointsDialog::cellChanged(int nDirection, int nRow)
{
    QTableWidgetItem *pItem = tableOf(nDirection)->item(nRow, 0);
    BreakpointList &ls = listOf(nDirection);
    if (!pItem || nRow < 0 || nRow >= ls.size())
        return;
    const int nSize = pItem->text().toInt();
    const bool bFlag = pItem->checkState() == Qt::Checked;
    if (nSize < 1)
        return;
    // The row itself is skipped, so changing just its tick does not count as a duplicate.
    for (int i = 0; i < ls.size(); ++i) {
        if (i != nRow && ls.at(i).first == nSize) {
            updateTable(nDirection); // a size twice: the old text comes back
            return;
        }
    }
    // nRow is valid up to here; the sort can move the entry, so the last step finds it by size.
    ls[nRow] = {nSize, bFlag};
    std::stable_sort(ls.begin(), ls.end(), breakpointLessThan);
    updateTable(nDirection);
    selectRow(nDirection, indexOfSize(ls, nSize));
}

void MUBreakpointsDialog::onCellHBreakpointChanged(int nRow, int)
{
    cellChanged(0, nRow);
}

void MUBreakpointsDialog::onCellVBreakpointChanged(int nRow, int)
{
    cellChanged(1, nRow);
}

// Passes the dialog's own lists to be filled with defaults, filters them as the constructor does
// and rebuilds both tables. The setters and saveSettings still wait for accept.
void MUBreakpointsDialog::onRestoreDefault()
{
    DocumentManager::getInstance()->initBreakpoints(m_lsHorizontal, m_lsVertical, true);
    dropEmptySizes(m_lsHorizontal);
    dropEmptySizes(m_lsVertical);
    initData();
}

// Both lists go to the manager before saveSettings is called, and the dialog closes last.
void MUBreakpointsDialog::accept()
{
    DocumentManager *pManager = DocumentManager::getInstance();
    pManager->setHBreakpoints(m_lsHorizontal);
    pManager->setVBreakpoints(m_lsVertical);
    pManager->saveSettings();
    QDialog::accept();
}

// Edits live in the dialog's lists, so leaving without calling the setters discards them.
void MUBreakpointsDialog::reject()
{
    QDialog::reject();
}
