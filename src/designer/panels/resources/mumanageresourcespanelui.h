/*
 * Builds the widget tree and the actions of the resources panel in code. setupUi runs first: it
 * creates the actions as children of the panel widget, nests the list in two layouts, sets the
 * list's drag, selection and scrolling behaviour, and ends with retranslateUi, which fills in the
 * visible texts. No signals are connected here, so the panel class that uses the form has to wire
 * the actions and switch them on and off.
 */
#pragma once

#include "panels/resources/muresourcelistwidget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

// The form of the resources panel: its ten actions and the list.
class Ui_ManageResourcesPanelUI
{
public:
    // Null until setupUi has run. The panel widget is the Qt parent of the actions and the list,
    // so they are deleted with it and this class needs no destructor.
    QAction *m_pActImport = nullptr;
    QAction *m_pActRemove = nullptr;
    QAction *m_pActSelectUnused = nullptr;
    QAction *m_pActSelectAll = nullptr;
    QAction *m_pActExport = nullptr;
    QAction *m_pActPreview = nullptr;
    QAction *m_pActInsertToScene = nullptr;
    QAction *m_pActRename = nullptr;
    QAction *m_pActOrderResources = nullptr;
    QAction *m_pActUpdateOriginalFiles = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *m_pVLayout = nullptr;
    MUResourceListWidget *m_pListViewResource = nullptr;

    void setupUi(QWidget *pWidget)
    {
        if (pWidget->objectName().isEmpty())
            pWidget->setObjectName(QStringLiteral("ManageResourcesPanelUI"));
        pWidget->resize(320, 378);
        pWidget->setMinimumSize(0, 0);
        pWidget->setFocusPolicy(Qt::ClickFocus);
        // Drops land on the panel widget itself, since the list below is set to DragOnly and takes
        // none.
        pWidget->setAcceptDrops(true);
        // The pointer comes in by reference, so the call fills the member itself; the object name
        // repeats the member name, which lets findChild reach the action.
        const auto action = [pWidget](QAction *&pAction, const char *pszName) {
            pAction = new QAction(pWidget);
            pAction->setObjectName(QLatin1String(pszName));
        };
        action(m_pActImport, "m_pActImport");
        action(m_pActRemove, "m_pActRemove");
        action(m_pActSelectUnused, "m_pActSelectUnused");
        action(m_pActSelectAll, "m_pActSelectAll");
        action(m_pActExport, "m_pActExport");
        action(m_pActPreview, "m_pActPreview");
        action(m_pActInsertToScene, "m_pActInsertToScene");
        action(m_pActRename, "m_pActRename");
        action(m_pActOrderResources, "m_pActOrderResources");
        action(m_pActUpdateOriginalFiles, "m_pActUpdateOriginalFiles");
        // A new list has no selection, and these three start disabled to match; the panel has to
        // enable them later.
        m_pActRemove->setEnabled(false);
        m_pActExport->setEnabled(false);
        m_pActPreview->setEnabled(false);

        verticalLayout_2 = new QVBoxLayout(pWidget);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        m_pVLayout = new QVBoxLayout();
        m_pVLayout->setObjectName(QStringLiteral("m_pVLayout"));
        m_pVLayout->setContentsMargins(0, 0, 0, 0);
        m_pListViewResource = new MUResourceListWidget(pWidget);
        m_pListViewResource->setObjectName(QStringLiteral("m_pListViewResource"));
        m_pListViewResource->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // With no focus of its own, the list leaves a click's focus to the panel widget, whose
        // policy is ClickFocus.
        m_pListViewResource->setFocusPolicy(Qt::NoFocus);
        m_pListViewResource->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
        m_pListViewResource->setEditTriggers(QAbstractItemView::EditKeyPressed);
        m_pListViewResource->setDragDropMode(QAbstractItemView::DragOnly);
        m_pListViewResource->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_pListViewResource->setIconSize(QSize(100, 75));
        m_pListViewResource->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_pListViewResource->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_pListViewResource->setProperty("isWrapping", QVariant(false));
        m_pListViewResource->setResizeMode(QListView::Adjust);
        // Batched layout places the items in portions between events, so with a long list the item
        // positions may not be final right after filling.
        m_pListViewResource->setLayoutMode(QListView::Batched);
        m_pListViewResource->setSpacing(10);
        m_pListViewResource->setViewMode(QListView::ListMode);
        m_pListViewResource->setSortingEnabled(false);
        m_pVLayout->addWidget(m_pListViewResource);
        verticalLayout_2->addLayout(m_pVLayout);

        retranslateUi(pWidget);
    }

    // Can be called again after a language change, but only once setupUi has created the actions
    // it writes to.
    void retranslateUi(QWidget *pWidget)
    {
        const auto tr = [](const char *psz) { return QCoreApplication::translate("ManageResourcesPanelUI", psz); };
        pWidget->setWindowTitle(tr("Resources"));
        m_pActImport->setText(tr("Import"));
        m_pActImport->setToolTip(tr("Import Resources"));
        m_pActRemove->setText(tr("Delete"));
        m_pActRemove->setIconText(tr("Delete"));
        m_pActRemove->setToolTip(tr("Delete"));
        m_pActSelectUnused->setText(tr("Select Unused Resources"));
        m_pActSelectUnused->setToolTip(tr("Select Unused Resources"));
        m_pActSelectAll->setText(tr("Select All"));
        m_pActSelectAll->setToolTip(tr("Select All"));
        m_pActExport->setText(tr("Export"));
        m_pActExport->setToolTip(tr("Export selected resources to files"));
        // No tool tip is set for this one; QAction then shows its text as the tip.
        m_pActPreview->setText(tr("Preview"));
        m_pActInsertToScene->setText(tr("Add to Scene"));
        m_pActInsertToScene->setToolTip(tr("Add selected resources to scene as elements"));
        m_pActRename->setText(tr("Rename"));
        m_pActRename->setToolTip(tr("Rename"));
        m_pActOrderResources->setText(tr("Order JS/CSS"));
        m_pActOrderResources->setToolTip(tr("Order JS/CSS"));
        m_pActUpdateOriginalFiles->setText(tr("Update from Original Files"));
        m_pActUpdateOriginalFiles->setToolTip(tr("Update from Original Files"));
    }
};
