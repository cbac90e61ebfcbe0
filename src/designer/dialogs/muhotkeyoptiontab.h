#pragma once

#include "core/ioptionpage.h"

#include <QMap>

class ContextAction;
class QKeySequenceEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The Shortcuts preferences: every host command grouped by its dotted id
// under its menus' titles. Assigning or removing changes the live command at
// once; saving stores the shortcuts and tells open canvas pages, dropping
// reads the stored ones back.
class MUHotkeyOptionTab : public IOptionPage
{
    Q_OBJECT
public:
    explicit MUHotkeyOptionTab(QWidget *parent = nullptr);

    void initValues() override;
    void saveChanges() override;
    void discardChanges() override;

    QTreeWidgetItem *itemOf(ContextAction *pAction) const { return m_mapItems.value(pAction); }

    QTreeWidget *m_pTree = nullptr;
    QPushButton *m_pBtnResetAll = nullptr;
    QPushButton *m_pBtnRemove = nullptr;
    QKeySequenceEdit *m_pkeySequenceEdit = nullptr;
    QPushButton *m_pBtnAssign = nullptr;
    QLineEdit *m_pTextCurrentUsed = nullptr;

public slots:
    void currentItemChanged(QTreeWidgetItem *pCurrent, QTreeWidgetItem *pPrevious);
    void onRemoveShortcut();
    void keySequenceAssignChanged();
    void onAssignShortcut();
    void onResetAll();

private:
    void insertItemById(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &id, QString prefix,
                        ContextAction *action);

    QMap<ContextAction *, QTreeWidgetItem *> m_mapItems;
    ContextAction *m_pCurrentAction = nullptr;
    ContextAction *m_pConflictAction = nullptr;
};
