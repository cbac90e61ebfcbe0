#pragma once

#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/util/isingleton.h"

#include "ui_eventactiondlgui.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QPointer>

class IEditor;
class MUEditingActionParamsWidget;
class MUEditor;
class MUElement;
class MUEventListenerList;
class MUScene;
class MUTimeline;
class QAction;
class QMenu;
class QStandardItemModel;
class QTableView;
class QToolBar;

Q_DECLARE_METATYPE(MUEventListener *)

// The one window in which the author gives an owner (the document, a
// preloader, a scene, an element, a timeline or a trigger) its events and
// their ordered actions. It changes the model only through commands and
// rebuilds itself from the view updates those commands send.
class MUEventActionDialog : public QDialog, public Ui::EventActionDlgUI, public ISingleton<MUEventActionDialog>
{
    friend class ISingleton<MUEventActionDialog>;

public:
    enum EventActionDlgType : int {
        EventActionDlgPreloader = 0,
        EventActionDlgDocument = 1,
        EventActionDlgScene = 2,
        EventActionDlgElement = 3,
        EventActionDlgTimeline = 4,
        EventActionDlgTrigger = 5
    };

    enum ActionGroup : int {
        ActionGroupTimeline = 0,
        ActionGroupSymbol = 1,
        ActionGroupMedia = 2,
        ActionGroupHideShow = 3,
        ActionGroupOther = 4,
        ActionGroupCount = 5
    };

    // Hidden until showEventActions; a tool window over the host's main
    // window. The plugin makes the one instance (getInstance()).
    explicit MUEventActionDialog(EventActionDlgType eType);
    ~MUEventActionDialog() override;

    bool eventFilter(QObject *pObj, QEvent *pEvent) override;

    // Opens the dialog on an owner's list (not owned; null only for a
    // trigger that has no action yet). Again with the same list and kind
    // while open, it changes nothing.
    void showEventActions(MUEventListenerList *pList, EventActionDlgType eType);
    // Follows the selection, the focused canvas element or the current
    // timeline to the owner of the open kind; closes when there is none.
    void updateTargetSelectionChanged();

    MUDocument *getDocument() const { return m_pDocument; }
    EventActionDlgType getEventActionDlgType() const { return m_eDlgType; }
    QTableView *getActionsTableView() const { return m_pActionsTableView; }
    QStandardItemModel *getActionsModel() const { return m_pActionsModel; }
    MUEditingActionParamsWidget *getActionParamsEditor() const { return m_pActionParamsEditor; }
    MUEventListenerList *getEventListenerList() const { return m_pEventListenerList; }
    MUScene *getCurrentScene() const { return m_pCurrentScene; }
    QMenu *getEventActionMenu() const { return m_pEventActionMenu; }
    QMenu *getContextMenu() const { return m_pContextMenu; }
    QToolBar *getActionToolBar() const { return m_pActionToolBar; }

    // The dialog's commands, by their position in the tool bar.
    QAction *addAction() const { return m_pAddAction; }
    QAction *moveUpAction() const { return m_pMoveUpAction; }
    QAction *moveDownAction() const { return m_pMoveDownAction; }
    QAction *cutAction() const { return m_pCutAction; }
    QAction *copyAction() const { return m_pCopyAction; }
    QAction *pasteAction() const { return m_pPasteAction; }
    QAction *deleteAction() const { return m_pDeleteAction; }

    QList<MUEventListener::EventType> getEventTypes();
    static QList<MUEventListener::EventType> eventTypesOf(EventActionDlgType eType);
    // A new listener for the edited list, owned by the caller; a trigger's
    // listener takes the trigger's time. Null when there is no list to add to.
    MUEventListener *createEventListener(MUEventListener::EventType eEvent, MUEventListener::ActionType eAction,
                                         const QJsonObject &joActionData);
    // The event type of the event list's current row; 0 without one.
    int selectedEventType() const;

    void updateDialogTitle();
    void updateFontEventList();

    // Action table rows: the listeners of the selected event type, each
    // row's listener under Qt::UserRole of its first cell.
    void reloadInsertedActionList();
    void appendEventActionRow(MUEventListener *pListener);
    void updateEventActionRow(int nRow);
    void updateEventActionRows();
    void selectEventListenerRow(const QList<int> &lsRows, bool bWholeRow);
    void selectEventListenerRow(int nRow, bool bWholeRow);
    MUEventListener *listenerAtRow(int nRow) const;

    // Add-action menu and default action data.
    void recreateEventActionMenu();
    static QString getNameActionGroup(ActionGroup eGroup);
    QMenu *processSubmenuAction(MUEventListener::ActionType eAction, QWidget *pParent);
    void onAddEventAction();
    void showEventActionMenu(bool bChange, const QPoint &pt);
    void displayContextMenu(const QPoint &pos);
    void onEventActionMenuTriggered(QAction *pAction);
    // Default action data of a type; nTarget replaces the default target
    // when bHasTarget is set.
    QJsonObject initActionData(MUEventListener::ActionType eAction, bool bHasTarget, int nTarget);
    void updateActions();

    // Clipboard ("action-data"), order and removal; each change is one
    // command on the document.
    void onCopyEventAction();
    void onCutEventAction();
    void onPasteEventAction();
    void onMoveUp();
    void onMoveDown();
    void onRemoveEventAction();

    void updateEditorActivated(IEditor *pEditor);
    void updateEditorDeactivated(IEditor *pEditor);
    // View updates of the active editor's document: structural changes are
    // gathered and applied once, at the command's end message.
    void handleDocumentChanged(QObject *pInfo);

    // The display name of a special symbol target (-1, -2, -3); empty for
    // any other value.
    static QString getSpecialSymbolName(MUDocument *pDocument, int nSpecialId);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    static MUEventActionDialog *createSingletonInstance();

    bool canAddActions() const;
    MUTimeline *currentTimeline() const;
    MUScene *fetchCurrentScene() const;
    QList<int> selectedRows() const;
    // Whether a trial listener of the action fits the owner; the listener's
    // data may be rewritten to the owner's counterparts.
    bool acceptsAction(MUEventListener *&pListener) const;
    bool clipboardHasFittingAction();
    void moveRows(bool bUp);
    QString targetText(MUEventListener *pListener, QString &strLabel, bool &bNamesLabel) const;

    QPointer<MUEditor> m_pEditor;
    QMetaObject::Connection m_editorConnection;
    QList<QMetaObject::Connection> m_lsConnections;
    QPointer<MUDocument> m_pDocument;
    MUEventListenerList *m_pEventListenerList = nullptr;
    MUScene *m_pCurrentScene = nullptr;
    bool m_bNeedReload = false;
    bool m_bNeedRetarget = false;
    QStandardItemModel *m_pEventModel = nullptr;
    EventActionDlgType m_eDlgType = EventActionDlgDocument;
    QStandardItemModel *m_pActionsModel = nullptr;
    QMenu *m_pEventActionMenu = nullptr;
    bool m_bChangeAction = false;
    MUEditingActionParamsWidget *m_pActionParamsEditor = nullptr;
    QAction *m_pAddAction = nullptr;
    QAction *m_pCopyAction = nullptr;
    QAction *m_pPasteAction = nullptr;
    QAction *m_pDeleteAction = nullptr;
    QAction *m_pCutAction = nullptr;
    QAction *m_pMoveUpAction = nullptr;
    QAction *m_pMoveDownAction = nullptr;
    QMenu *m_pContextMenu = nullptr;
    QToolBar *m_pActionToolBar = nullptr;
};
