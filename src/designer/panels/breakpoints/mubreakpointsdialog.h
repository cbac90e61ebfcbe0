/*
 * Declares a dialog that edits two lists of (size, flag) entries, together with its controls and
 * the delegate for its table cells. The dialog inherits the controls, so its methods use them as
 * members once setupUi has run. Most private helpers take a direction, 0 for horizontal and 1 for
 * vertical, and reach list and table through listOf and tableOf, which keeps one code path for
 * both.
 */
#pragma once

#include <QDialog>
#include <QItemDelegate>
#include <QList>
#include <QPair>

class QAction;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

// Orders default-breakpoint entries by size alone.
bool breakpointLessThan(const QPair<int, bool> &a, const QPair<int, bool> &b);

// The controls of the default-breakpoints dialog, built in code.
class Ui_BreakpointManagerUI
{
public:
    QLabel *label = nullptr;
    // Holds the size to add or the new size for the selected row; 0 means none.
    QSpinBox *m_pValueEdit = nullptr;
    QToolButton *m_pAddToolButton = nullptr;
    QPushButton *m_pUpdateBtn = nullptr;
    QPushButton *m_pDeleteBtn = nullptr;
    QTableWidget *m_pHorizontalTable = nullptr;
    QTableWidget *m_pVerticalTable = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Run this before using a control: the pointers are null until then.
    void setupUi(QDialog *pDialog);
    void retranslateUi(QDialog *pDialog);
};

// Edits the size cells of the breakpoint tables: whole numbers 1 to 10000.
class MUBreakpointValueDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    QWidget *createEditor(QWidget *pParent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *pEditor, const QModelIndex &index) const override;
    // Leaves the cell unchanged if the input is not acceptable.
    void setModelData(QWidget *pEditor, QAbstractItemModel *pModel, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *pEditor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};

// The application's default breakpoints for new projects: widths and
// heights, each (size, offered to new projects). It edits copies of the
// host's lists and hands them back, saved, only on OK.
class MUBreakpointsDialog : public QDialog, public Ui_BreakpointManagerUI
{
    Q_OBJECT
public:
    using BreakpointList = QList<QPair<int, bool>>;

    explicit MUBreakpointsDialog(QWidget *pParent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MUBreakpointsDialog() override;

    // The state being edited, which may differ from the manager's until accept has run.
    BreakpointList horizontalList() const { return m_lsHorizontal; }
    BreakpointList verticalList() const { return m_lsVertical; }
    // 0 horizontal, 1 vertical: where the add button adds.
    int addDirection() const { return m_nAddDirection; }

public slots:
    void onSelectHTable(int nRow, int nCol);
    void onSelectVTable(int nRow, int nCol);
    // pCurrent is null when the table has no current item; the slot then passes on row -1.
    void onItemSelectionChangedH(QTableWidgetItem *pCurrent, QTableWidgetItem *pPrevious);
    void onItemSelectionChangedV(QTableWidgetItem *pCurrent, QTableWidgetItem *pPrevious);
    void onUpdateValue();
    void onDeleteBreakpoint();
    void onAddBreakpoint();
    void onAddHBreakpoint();
    void onAddVBreakpoint();
    void onValueChanged(int nValue);
    void accept() override;
    void reject() override;
    void onCellHBreakpointChanged(int nRow, int nCol);
    void onCellVBreakpointChanged(int nRow, int nCol);
    void onRestoreDefault();

private:
    // Any direction other than 0 means vertical, here as in tableOf.
    BreakpointList &listOf(int nDirection) { return nDirection == 0 ? m_lsHorizontal : m_lsVertical; }
    QTableWidget *tableOf(int nDirection) const { return nDirection == 0 ? m_pHorizontalTable : m_pVerticalTable; }
    void initData();
    void fillTable(int nDirection);
    void updateTable(int nDirection);
    void updateActions();
    // Callers pass -1 for no row.
    void selectRow(int nDirection, int nRow);
    void cellChanged(int nDirection, int nRow);
    void setAddDirection(int nDirection);

    // Row i of the matching table shows entry i; sizes stay unique through the checks in
    // onAddBreakpoint and cellChanged.
    BreakpointList m_lsHorizontal;
    BreakpointList m_lsVertical;
    int m_nAddDirection = 0;
    QAction *m_pHorizontalAction = nullptr;
    QAction *m_pVerticalAction = nullptr;
    QAction *m_pDeleteAction = nullptr;
    // Kept so that the destructor can cut them before the child widgets go.
    QList<QMetaObject::Connection> m_lsConnections;
};
