/*
 * Builds the actions and the list of a functions panel and holds plain pointers to them for a
 * widget class to inherit. The pointers are null until setupUi() has run, so it must come before
 * any use of them. What it makes is parented to the given widget and deleted with it. It ends by
 * calling retranslateUi(), which sets the texts. No signal is connected and no action is put into
 * a menu or toolbar here; that is left to the class that uses the form.
 */
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

// The form of the functions panel: its six actions and the list.
class Ui_ManageFunctionsPanelUI
{
public:
    QAction *m_pActImport = nullptr;
    QAction *m_pActRemove = nullptr;
    QAction *m_pActSelectAll = nullptr;
    QAction *m_pActExport = nullptr;
    QAction *m_pActEditFunction = nullptr;
    QAction *m_pActRename = nullptr;
    QVBoxLayout *m_pVLayout = nullptr;
    QListWidget *m_pListViewFunction = nullptr;

    // Meant to run once per widget: a second call would make a second set of actions, and Qt
    // refuses a second layout on the same widget.
    void setupUi(QWidget *pWidget)
    {
        // A name given before this call is kept.
        if (pWidget->objectName().isEmpty())
            pWidget->setObjectName(QStringLiteral("ManageFunctionsPanelUI"));
        pWidget->resize(321, 414);
        // Takes the member pointer by reference, so that the member itself receives the new
        // action.
        const auto action = [pWidget](QAction *&pAction, const char *pszName) {
            pAction = new QAction(pWidget);
            pAction->setObjectName(QLatin1String(pszName));
        };
        action(m_pActImport, "m_pActImport");
        action(m_pActRemove, "m_pActRemove");
        action(m_pActSelectAll, "m_pActSelectAll");
        action(m_pActExport, "m_pActExport");
        action(m_pActEditFunction, "m_pActEditFunction");
        action(m_pActRename, "m_pActRename");
        // A new list has no selection, so there is nothing to delete or export yet. Nothing in the
        // form enables these two again.
        m_pActRemove->setEnabled(false);
        m_pActExport->setEnabled(false);
        m_pActEditFunction->setPriority(QAction::LowPriority);

        m_pVLayout = new QVBoxLayout(pWidget);
        m_pVLayout->setObjectName(QStringLiteral("m_pVLayout"));
        m_pVLayout->setSpacing(0);
        m_pVLayout->setContentsMargins(0, 0, 0, 0);
        m_pListViewFunction = new QListWidget(pWidget);
        m_pListViewFunction->setObjectName(QStringLiteral("m_pListViewFunction"));
        m_pListViewFunction->setFocusPolicy(Qt::NoFocus);
        // Double click is not among the triggers, so it does not open the name editor and is free
        // for another use.
        m_pListViewFunction->setEditTriggers(QAbstractItemView::EditKeyPressed);
        m_pListViewFunction->setDragEnabled(true);
        // Rows can be dragged out, but nothing can be dropped here, so dragging cannot reorder the
        // list.
        m_pListViewFunction->setDragDropMode(QAbstractItemView::DragOnly);
        m_pListViewFunction->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_pListViewFunction->setIconSize(QSize(24, 18));
        // Lets the view measure one row and use that size for the others, which holds as long as
        // rows do not differ in height.
        m_pListViewFunction->setUniformItemSizes(true);
        m_pListViewFunction->setViewMode(QListView::ListMode);
        m_pListViewFunction->setWrapping(false);
        m_pListViewFunction->setSpacing(0);
        m_pListViewFunction->setSortingEnabled(false);
        m_pVLayout->addWidget(m_pListViewFunction);

        retranslateUi(pWidget);
    }

    // Sets texts and nothing else, so it can run again after a change of language. The actions
    // must already exist.
    void retranslateUi(QWidget *pWidget)
    {
        const auto tr = [](const char *psz) { return QCoreApplication::translate("ManageFunctionsPanelUI", psz); };
        pWidget->setWindowTitle(tr("Functions"));
        m_pActImport->setText(tr("New Function"));
        m_pActImport->setToolTip(tr("New Function"));
        m_pActRemove->setText(tr("Delete"));
        m_pActRemove->setToolTip(tr("Delete"));
        m_pActSelectAll->setText(tr("Select All"));
        m_pActSelectAll->setToolTip(tr("Select All"));
        m_pActExport->setText(tr("Export"));
        m_pActExport->setToolTip(tr("Export selected functions to JavaScript file"));
        m_pActEditFunction->setText(tr("Edit"));
        m_pActEditFunction->setToolTip(tr("Edit"));
        m_pActRename->setText(tr("Rename"));
        m_pActRename->setToolTip(tr("Rename"));
    }
};
