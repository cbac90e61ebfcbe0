/*
 * Declares the dialog that edits the order and inclusion of scripts and style sheets. The caller
 * uses setDocument to fill both tables and setResourceType to choose the visible one; edits then
 * stay in the tables until onAccepted reads them back.
 */
#pragma once

#include "ui_muorderresourcesuidialog.h"

#include <QDialog>
#include <QList>

class MUDocument;
class MUResource;
class QAction;
class QComboBox;
class QMenu;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;

// Orders the scripts and style sheets of the page head and ticks their
// inclusion; OK turns the differences into one undoable command.
class MUOrderResourcesUIDialog : public QDialog, public Ui_OrderResourcesUI
{
    Q_OBJECT
public:
    MUOrderResourcesUIDialog(QWidget *pParent, Qt::WindowFlags flags);
    ~MUOrderResourcesUIDialog() override;

    void setDocument(MUDocument *pDocument);
    // -1 (all types) counts as JavaScript.
    void setResourceType(int nType);
    int resourceType() const { return m_nResourceType; }
    bool initData();

    QAction *moveUpAction() const { return m_pActMoveUp; }
    QAction *moveDownAction() const { return m_pActMoveDown; }
    QComboBox *typeBox() const { return m_pCbType; }
    QTableWidget *currentTable() const;

public slots:
    void onAccepted();
    void onResourceTypeChanged();
    void onMoveUp();
    void onMoveDown();
    void onUpdateActions();
    void displayMenu(const QPoint &pos);

protected:
    void moveUp(bool bUp);
    // Ownership of the items passes to the caller, until setRow gives them to the table again.
    QList<QTableWidgetItem *> takeRow(int nRow);
    void setRow(int nRow, const QList<QTableWidgetItem *> &lsItems);

private:
    void fillTable(QTableWidget *pTable, QList<MUResource *> &lsWorking, const QList<MUResource *> &lsOrdered);
    void showTableOfType();

    // Not owned; without it initData returns false and onAccepted does nothing.
    MUDocument *m_pDocument = nullptr;
    int m_nResourceType = 5;
    QAction *m_pActMoveUp = nullptr;
    QAction *m_pActMoveDown = nullptr;
    QComboBox *m_pCbType = nullptr;
    QToolBar *m_pToolBar = nullptr;
    QMenu *m_pMenu = nullptr;
    // The order the tables were filled with; onAccepted compares the rows with it and rearranges
    // it while it records the moves.
    QList<MUResource *> m_lsJs, m_lsCss;
    QList<QMetaObject::Connection> m_lsConnections;
};
