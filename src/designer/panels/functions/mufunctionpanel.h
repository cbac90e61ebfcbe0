#pragma once

#include "core/ieditor.h"
#include "model/document/mufunctiondata.h"
#include "panels/functions/mumanagefunctionspanelui.h"
#include "ui/mudocumentitems.h"
#include "ui/mueditorconnections.h"
#include "ui/mupanelactions.h"
#include "widgets/munamedlistrows.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class MUDocument;
class MUEditor;
class MUFunction;
class MUFunctionListItem;
class MUFunctionManager;
class QComboBox;
class QDockWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;

// The user functions of the active editor's project: the "Functions" dock,
// and in dialog mode the body of the function picker. Every change goes
// to the document as an undoable command; the list follows the view
// updates of those commands, whoever sent them. Items are made once per
// document and only moved on and off the list.
class MUFunctionPanel : public QWidget, public Ui_ManageFunctionsPanelUI, public MUNamedListRows
{
    Q_OBJECT
public:
    explicit MUFunctionPanel(bool bDialogMode = false, QWidget *pParent = nullptr);
    ~MUFunctionPanel() override;

    static QWidget *createPanel(QDockWidget *pDock);

    void setCurrentFunctionType(MUFunctionData::FunctionType nType);
    int currentFunctionType() const { return m_nFunctionType; }
    MUFunction *getSelectedFunction() const;
    void setSelectedFunction(MUFunction *pFunction);
    MUDocument *getDocument() const;
    bool isDialogMode() const { return m_bDialogMode; }

    QComboBox *typeFilter() const { return m_pCbFunctionType; }
    QMenu *newFunctionMenu() const { return m_pNewFunctionMenu; }
    QToolBar *toolBar() const { return m_pToolBar; }
    MUFunctionListItem *itemOf(MUFunction *pFunction) const;

    // The text refusing strName for pFunction (a word of the language, or
    // another function's name); empty when it is free.
    QString functionNameRefused(const MUFunction *pFunction, const QString &strName) const;
    // The context menu's entries (built anew for each opening).
    QMenu *buildContextMenu();
    // Whether a function of type nType is listed under the filter nFilter.
    static bool passesFilter(int nType, int nFilter);
    // Whether the active document has a function that the filter nFilter lists.
    bool listsAnything(int nFilter) const;

signals:
    void selectionSubmited();
    void selectionChanged();

private slots:
    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    void handleDocumentLoaded();
    void handleDocumentChanged(QObject *pUpdateInfo);
    void handleDocumentClosing();
    void updateActionState();
    void onAdd();
    void onExport();
    void onDelete();
    void editCurrentFunction();
    void onAddFunctionByType();
    void onItemDoubleClicked(QListWidgetItem *pItem);
    void onFunctionNameChanged(QListWidgetItem *pItem);
    void onRename();
    void onFunctionTypeChanged(int nIndex);

protected:
    void contextMenuEvent(QContextMenuEvent *pEvent) override;

private:
    // Names the list whose rows' editors rename a function.
    void initNameRows();
    void initActionsAndToolbar();
    void connectSignals();
    void disconnectSignals();
    void setCurrentDocument(MUDocument *pDocument);
    MUFunctionListItem *addFunction(MUFunction *pFunction);
    void reloadFunctionList();
    void pauseDocument();
    MUFunctionManager *functionManager() const;
    void createFunction(MUFunctionData::FunctionType nType);
    void editFunction(MUFunction *pFunction);
    // Puts the function's name back into its item without reacting to it.
    void restoreItemName(QListWidgetItem *pItem, MUFunction *pFunction);
    QDockWidget *dock() const;

    QPointer<MUEditor> m_pEditor;
    QComboBox *m_pCbFunctionType = nullptr;
    MUDocumentItems<MUFunction, MUFunctionListItem> m_items;
    int m_nFunctionType = -1;
    QIcon m_functionIcon;
    bool m_bDialogMode = false;
    QMenu *m_pNewFunctionMenu = nullptr;
    QAction *m_pActNormal = nullptr;
    QAction *m_pActDocument = nullptr;
    QAction *m_pActScene = nullptr;
    QAction *m_pActElement = nullptr;
    QAction *m_pActTimeline = nullptr;
    QToolBar *m_pToolBar = nullptr;
    QMenu *m_pContextMenu = nullptr;

    MUEditorConnections m_editorConnections;
    QList<QMetaObject::Connection> m_lsConnections;
    MUPanelActions m_actions{this};
};
