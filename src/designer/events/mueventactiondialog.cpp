// The events-and-actions window: owner kinds, event list, following the
// active editor and re-targeting. Rows, menus and clipboard live in the
// neighbouring files.
#include "events/mueventactiondialog.h"

#include "canvas/mucanvas.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/editormanager.h"
#include "events/mueditingactionparamswidget.h"
#include "events/mueventactionsdelegate.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "events/mueventeditinghelpers.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "ui/mueditor.h"
#include "ui/iui.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QToolBar>

// The type given here is just a start: showEventActions() sets document, scene, list and type
// whenever the dialog is to show an owner. Each call makes a new dialog, so keeping to a single
// one is up to the caller.
MUEventActionDialog *MUEventActionDialog::createSingletonInstance()
{
    return new MUEventActionDialog(EventActionDlgDocument);
}

MUEventActionDialog::MUEventActionDialog(EventActionDlgType eType) : QDialog(nullptr), m_eDlgType(eType)
{
    // Registered by name so that a listener pointer can travel in a QVariant or a queued signal.
    qRegisterMetaType<MUEventListener *>("MUEventListener*");
    setupUi(this);
    // A tool window over the main window: it stays above it and goes with it.
    if (QWidget *pMain = ICore::getMainWindow())
        setParent(pMain, Qt::Tool | Qt::WindowCloseButtonHint);
    else
        setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint);

    // The models are set before the selection models are connected further down. setModel() gives
    // a view a new selection model, so a connection made earlier would stay with the old one.
    m_pEventModel = new QStandardItemModel(this);
    m_pEventListView->setModel(m_pEventModel);
    m_pActionsModel = new QStandardItemModel(this);
    m_pActionsTableView->setModel(m_pActionsModel);
    m_pActionsTableView->setItemDelegate(new MUEventActionsDelegate(this));
    m_pActionParamsEditor = new MUEditingActionParamsWidget(this);

    QHeaderView *pVertical = m_pActionsTableView->verticalHeader();
    pVertical->setFixedWidth(30);
    pVertical->setDefaultAlignment(Qt::AlignCenter);
    // The table view offers no access to its corner button, so it is looked up as a child. Setting
    // the text does not make it appear; eventFilter() draws it.
    if (auto *pCorner = m_pActionsTableView->findChild<QAbstractButton *>()) {
        pCorner->setText(QStringLiteral("#"));
        pCorner->installEventFilter(this);
    }

    m_pEventActionMenu = new QMenu(this);
    m_pActionsTableView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pContextMenu = new QMenu(this);

    // The commands in tool bar and context menu order; each row makes,
    // places and connects one action.
    struct ActionRow {
        // Points to the dialog member that receives the created action, so the loop below can fill
        // the seven members without naming them.
        QAction *MUEventActionDialog::*pMember;
        const char *pszText;
        const char *pszIcon;
        QKeySequence key;
        bool bSeparatorBefore;
        void (MUEventActionDialog::*pfnSlot)();
    };
    const ActionRow kRows[] = {
        {&MUEventActionDialog::m_pAddAction, QT_TRANSLATE_NOOP("MUEventActionDialog", "Add Action"), "add", {}, false,
         &MUEventActionDialog::onAddEventAction},
        {&MUEventActionDialog::m_pMoveUpAction, QT_TRANSLATE_NOOP("MUEventActionDialog", "Move Up"), "up",
         QKeySequence(Qt::CTRL | Qt::Key_Up), true, &MUEventActionDialog::onMoveUp},
        {&MUEventActionDialog::m_pMoveDownAction, QT_TRANSLATE_NOOP("MUEventActionDialog", "Move Down"), "down",
         QKeySequence(Qt::CTRL | Qt::Key_Down), false, &MUEventActionDialog::onMoveDown},
        {&MUEventActionDialog::m_pCutAction, QT_TRANSLATE_NOOP("MUEventActionDialog", "Cut"), "cut",
         QKeySequence::Cut, true, &MUEventActionDialog::onCutEventAction},
        {&MUEventActionDialog::m_pCopyAction, QT_TRANSLATE_NOOP("MUEventActionDialog", "Copy"), "copy",
         QKeySequence::Copy, false, &MUEventActionDialog::onCopyEventAction},
        {&MUEventActionDialog::m_pPasteAction, QT_TRANSLATE_NOOP("MUEventActionDialog", "Paste"), "paste",
         QKeySequence::Paste, false, &MUEventActionDialog::onPasteEventAction},
        {&MUEventActionDialog::m_pDeleteAction, QT_TRANSLATE_NOOP("MUEventActionDialog", "Delete"), "delete",
         QKeySequence::Delete, false, &MUEventActionDialog::onRemoveEventAction},
    };
    // Created without parent: the layout below takes it.
    m_pActionToolBar = new QToolBar();
    m_pActionToolBar->setIconSize(QSize(16, 16));
    for (const ActionRow &row : kRows) {
        // The texts in the table are merely marked for translation; the lookup takes place here,
        // when the action is made.
        auto *pAction = new QAction(trd(row.pszText), this);
        pAction->setIcon(IUi::getInstance()->getIcon(QLatin1String(row.pszIcon), IUi::ImageSize16,
                                                     QStringLiteral(":/designer/images/")));
        if (!row.key.isEmpty())
            pAction->setShortcut(row.key);
        // Only adding needs nothing selected.
        pAction->setEnabled(row.pMember == &MUEventActionDialog::m_pAddAction);
        this->*row.pMember = pAction;
        // Menu and tool bar are filled side by side from the same rows, which keeps their order
        // and grouping the same.
        if (row.bSeparatorBefore) {
            m_pContextMenu->addSeparator();
            m_pActionToolBar->addSeparator();
        }
        m_pContextMenu->addAction(pAction);
        m_pActionToolBar->addAction(pAction);
        m_lsConnections << connect(pAction, &QAction::triggered, this, row.pfnSlot);
    }
    m_pActionLayout->insertWidget(0, m_pActionToolBar);

    EditorManager *pEditors = EditorManager::getInstance();
    // Slots run in the order they are connected. When the event selection changes, the action
    // table is reloaded first, and updateActions() then works on the new rows.
    m_lsConnections
        << connect(pEditors, &EditorManager::editorActivated, this, &MUEventActionDialog::updateEditorActivated)
        << connect(pEditors, &EditorManager::editorDeactivated, this, &MUEventActionDialog::updateEditorDeactivated)
        << connect(m_pEventListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   &MUEventActionDialog::reloadInsertedActionList)
        << connect(m_pEventListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   &MUEventActionDialog::updateActions)
        << connect(m_pActionsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   &MUEventActionDialog::updateActions)
        << connect(m_pEventActionMenu, &QMenu::triggered, this, &MUEventActionDialog::onEventActionMenuTriggered)
        << connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::close)
        << connect(m_pActionsTableView, &QWidget::customContextMenuRequested, this,
                   &MUEventActionDialog::displayContextMenu);
    // Made when first asked for: a project may be open already.
    if (IEditor *pActive = pEditors->activeEditor())
        updateEditorActivated(pActive);
}

MUEventActionDialog::~MUEventActionDialog()
{
    // The views and their selection models are destroyed later, in the base destructors.
    // Disconnecting here keeps their last signals away from a dialog that is already half gone.
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
    // Kept apart from the list because it is replaced whenever another editor becomes active.
    disconnect(m_editorConnection);
}

// ------------------------------------------------------------ editors

void MUEventActionDialog::updateEditorActivated(IEditor *pEditor)
{
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // Activating the same editor again keeps its connection; connecting once more would deliver
    // each document change twice. An editor of another kind casts to null and leaves the dialog
    // without one.
    if (pMuEditor != m_pEditor) {
        // The host may activate a new editor without deactivating the old.
        disconnect(m_editorConnection);
        m_pEditor = pMuEditor;
        if (m_pEditor)
            m_editorConnection = connect(m_pEditor.data(), &IEditor::documentDataChanged, this,
                                         &MUEventActionDialog::handleDocumentChanged);
    }
    // What is shown belongs to the document it was opened on, so the dialog closes. It does so
    // even when the activated editor is the one it already follows.
    if (isVisible())
        close();
}

void MUEventActionDialog::updateEditorDeactivated(IEditor *pEditor)
{
    // The first test matters: an editor of another kind casts to null, which would equal a null
    // m_pEditor.
    if (m_pEditor && qobject_cast<MUEditor *>(pEditor) == m_pEditor) {
        disconnect(m_editorConnection);
        m_pEditor = nullptr;
    }
    if (isVisible())
        close();
}

// ------------------------------------------------------------ owner

MUScene *MUEventActionDialog::fetchCurrentScene() const
{
    // Follows document, current symbol and scene manager to the current scene, and gives null as
    // soon as one of them is absent.
    MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
    MUSceneManager *pManager = pSymbol ? pSymbol->getSceneManager() : nullptr;
    return pManager ? pManager->getCurrentScene() : nullptr;
}

MUTimeline *MUEventActionDialog::currentTimeline() const
{
    // Starts from the remembered scene, not from the document. m_pCurrentScene therefore has to be
    // refreshed before this is called, as showEventActions() and updateTargetSelectionChanged()
    // do.
    MUTimelineManager *pManager = m_pCurrentScene ? m_pCurrentScene->getTimelineManager() : nullptr;
    return pManager ? pManager->getCurrentTimeline() : nullptr;
}

// Turns the dialog to an owner and shows it; re-targeting comes through here too. pList may be
// null for a trigger that has no actions yet. A visible dialog that already shows this owner is
// left as it is, with its selection.
void MUEventActionDialog::showEventActions(MUEventListenerList *pList, EventActionDlgType eType)
{
    if (isVisible() && pList == m_pEventListenerList && eType == m_eDlgType)
        return;
    // The order counts: fetchCurrentScene() reads the document set here, and the title and the
    // current timeline depend on the scene.
    m_pDocument = m_pEditor ? qobject_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
    m_pCurrentScene = fetchCurrentScene();
    m_pEventListenerList = pList;
    m_eDlgType = eType;

    // A trigger has a single event, so its list is hidden. The model still gets that one row,
    // because selectedEventType() reads the event from it.
    const bool bEventList = eType != EventActionDlgTrigger;
    m_pEventTypeLabel->setVisible(bEventList);
    m_pEventListView->setVisible(bEventList);
    if (bEventList && width() < 700)
        resize(700, height());
    updateDialogTitle();

    // The chosen event is remembered by type, before the model is cleared, because its row differs
    // between owners: key down is row 6 for the document and row 2 for a scene. If the new owner
    // lacks the event, row 0 is taken.
    const QModelIndex current = m_pEventListView->currentIndex();
    const int nRemembered = current.isValid() ? current.data(Qt::UserRole).toInt() : -1;
    m_pEventModel->clear();
    int nRow = 0;
    const QList<MUEventListener::EventType> lsTypes = getEventTypes();
    for (int i = 0; i < lsTypes.size(); ++i) {
        auto *pItem = new QStandardItem(MUEventListener::getEventName(lsTypes.at(i)));
        pItem->setData(int(lsTypes.at(i)), Qt::UserRole);
        m_pEventModel->appendRow(pItem);
        if (int(lsTypes.at(i)) == nRemembered)
            nRow = i;
    }
    updateFontEventList();
    // Clearing the model left no selection, so making the row current
    // reloads the table through the selection signal.
    m_pEventListView->setCurrentIndex(m_pEventModel->index(nRow, 0));
    // Without rows the index above is invalid and no selection signal comes, so the table has to
    // be reloaded directly.
    if (m_pEventModel->rowCount() == 0)
        reloadInsertedActionList();
    updateActions();
    recreateEventActionMenu();
    show();
}

// A title is given when the owner still matches the current scene or timeline; otherwise the text
// stays empty instead of naming the wrong one.
void MUEventActionDialog::updateDialogTitle()
{
    QString strTitle;
    MUTimeline *pTimeline = currentTimeline();
    switch (m_eDlgType) {
    case EventActionDlgPreloader:
        strTitle = trd("Preloader Event Handlers");
        break;
    case EventActionDlgDocument:
        strTitle = trd("Document Event Handlers");
        break;
    case EventActionDlgScene:
        // A scene is a listener list itself. The cast turns the scene pointer into its list part,
        // so that the two addresses can be compared.
        if (m_pCurrentScene && static_cast<MUEventListenerList *>(m_pCurrentScene) == m_pEventListenerList)
            strTitle = trd("Scene Event Handlers (%1)").arg(m_pCurrentScene->getName());
        break;
    case EventActionDlgElement:
        if (auto *pElement = dynamic_cast<MUElement *>(m_pEventListenerList))
            strTitle = trd("Element Event Handlers (%1)").arg(pElement->getName());
        break;
    case EventActionDlgTimeline:
        if (pTimeline && pTimeline->getEventListenerList() == m_pEventListenerList)
            strTitle = trd("Timeline Event Handlers (%1)").arg(pTimeline->getName());
        break;
    case EventActionDlgTrigger:
        // A null list means a trigger without actions yet; it still belongs to the current
        // timeline and gets its name.
        if (pTimeline && (!m_pEventListenerList || pTimeline->hasTrigger(m_pEventListenerList)))
            strTitle = trd("Timeline Triggers (%1)").arg(pTimeline->getName());
        break;
    }
    setWindowTitle(strTitle);
}

// The order of these lists is the order of the rows in the event list. Document, scene and element
// share the nine mouse events, so a change to lsMouse reaches these three.
QList<MUEventListener::EventType> MUEventActionDialog::eventTypesOf(EventActionDlgType eType)
{
    using L = MUEventListener;
    const QList<L::EventType> lsMouse{L::EventMouseClick, L::EventMouseDoubleClick, L::EventMouseDown,
                                      L::EventMouseUp,    L::EventMouseMove,        L::EventMouseEnter,
                                      L::EventMouseLeave, L::EventMouseOver,        L::EventMouseOut};
    switch (eType) {
    case EventActionDlgPreloader:
        return {L::EventStart, L::EventProgress, L::EventComplete, L::EventItemStart, L::EventItemComplete};
    case EventActionDlgDocument:
        return QList<L::EventType>{L::EventCreate,         L::EventReady,           L::EventDestroy,
                                   L::EventScriptError,    L::EventSceneActivate,   L::EventSceneDeactivate,
                                   L::EventKeyDown,        L::EventKeyUp}
            + lsMouse + QList<L::EventType>{L::EventOrientationChange, L::EventWindowResize};
    case EventActionDlgScene:
        return QList<L::EventType>{L::EventSceneActivate, L::EventSceneDeactivate, L::EventKeyDown, L::EventKeyUp}
            + lsMouse
            + QList<L::EventType>{L::EventSwipeLeft, L::EventSwipeRight,         L::EventFocus,
                                  L::EventScroll,    L::EventOrientationChange, L::EventWindowResize};
    case EventActionDlgElement:
        return lsMouse + QList<L::EventType>{L::EventSwipeLeft, L::EventSwipeRight, L::EventFocus};
    case EventActionDlgTimeline:
        return {L::EventTimelineUpdate,      L::EventTimelinePlay,    L::EventTimelinePause, L::EventTimelineComplete,
                L::EventTimelineSpeedChange, L::EventTimelineReverse, L::EventTimelineSeek};
    case EventActionDlgTrigger:
        return {L::EventTrigger};
    }
    return {};
}

QList<MUEventListener::EventType> MUEventActionDialog::getEventTypes()
{
    return eventTypesOf(m_eDlgType);
}

// Gives 0 when no row is current. The value comes from the user role that showEventActions() sets
// on each row.
int MUEventActionDialog::selectedEventType() const
{
    const QModelIndex current = m_pEventListView->currentIndex();
    return current.isValid() ? current.data(Qt::UserRole).toInt() : 0;
}

// Events that have at least one action are shown in bold. The normal weight is written as well, so
// an event loses its bold type when its last action is removed. For a trigger the event list is
// hidden and there is nothing to mark.
void MUEventActionDialog::updateFontEventList()
{
    if (!m_pEventListenerList || m_eDlgType == EventActionDlgTrigger)
        return;
    for (int nRow = 0; nRow < m_pEventModel->rowCount(); ++nRow) {
        QStandardItem *pItem = m_pEventModel->item(nRow);
        const int nType = pItem->data(Qt::UserRole).toInt();
        bool bUsed = false;
        for (MUEventListener *pListener : m_pEventListenerList->getEventListeners())
            bUsed = bUsed || int(pListener->getEventType()) == nType;
        QFont font = m_pEventListView->font();
        font.setWeight(bUsed ? QFont::Bold : QFont::Normal);
        pItem->setData(font, Qt::FontRole);
    }
}

// ------------------------------------------------------------ view updates

void MUEventActionDialog::handleDocumentChanged(QObject *pObject)
{
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pObject);
    // Changes are ignored while the dialog is hidden, since showEventActions() rebuilds its
    // content before showing it again. Changes it sent itself are skipped too.
    if (!pInfo || !isVisible() || pInfo->sender == this)
        return;
    switch (pInfo->cmd) {
    case MUCommandAction::AddElement:
    case MUCommandAction::RemoveElement:
    case MUCommandAction::AddScene:
    case MUCommandAction::RemoveScene:
    case MUCommandAction::SelectScene:
    case MUCommandAction::AddTimeline:
    case MUCommandAction::RemoveTimeline:
    case MUCommandAction::SetCurrentTimeline:
    case MUCommandAction::SelectElement:
        // Just noted here and acted on at CommandFinished. A command may report several such
        // steps, and the target is looked up once they are through.
        m_bNeedRetarget = true;
        break;
    case MUCommandAction::MoveElementToParent:
        recreateEventActionMenu();
        break;
    case MUCommandAction::RenameTimeline:
    case MUElementCommandAction::ChangeName:
        // The target stays the same and merely a name has changed, so title, rows and menu are
        // refreshed at once.
        updateDialogTitle();
        updateEventActionRows();
        recreateEventActionMenu();
        break;
    case MUCommandAction::AddEvent:
    case MUCommandAction::RemoveEvent:
    case MUCommandAction::PutEventAtIndex:
        // Pasting five actions reports five steps but leads to one reload, at CommandFinished.
        m_bNeedReload = true;
        break;
    case MUCommandAction::ChangeEventAction: {
        // The changed listener is expected as the first parameter. Its row alone is refreshed;
        // when no row shows it, nothing happens.
        MUCmdParam *pParam = pInfo->params && !pInfo->params->isEmpty() ? pInfo->params->first() : nullptr;
        MUEventListener *pListener = pParam ? pParam->getAsEventListener() : nullptr;
        for (int nRow = 0; pListener && nRow < m_pActionsModel->rowCount(); ++nRow) {
            if (listenerAtRow(nRow) == pListener) {
                updateEventActionRow(nRow);
                break;
            }
        }
        break;
    }
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::ChangeCurrentSymbol:
        // The owner shown belongs to the symbol that was being edited until now, so the dialog
        // closes instead of looking for a new one.
        close();
        break;
    case MUCommandAction::RemoveFunction:
    case MUCommandAction::ChangeFunction:
        updateEventActionRows();
        break;
    case MUCommandAction::CommandFinished:
        if (m_bNeedRetarget) {
            updateTargetSelectionChanged();
            m_bNeedRetarget = false;
            m_bNeedReload = false;
        } else if (m_bNeedReload) {
            reloadInsertedActionList();
            updateFontEventList();
            updateActions();
            m_bNeedReload = false;
        }
        break;
    default:
        break;
    }
}

void MUEventActionDialog::updateTargetSelectionChanged()
{
    if (!isVisible())
        return;
    // Has to come first, because currentTimeline() reads the remembered scene.
    m_pCurrentScene = fetchCurrentScene();
    MUTimeline *pTimeline = currentTimeline();
    switch (m_eDlgType) {
    case EventActionDlgScene:
    case EventActionDlgElement: {
        MUElement *pTarget = nullptr;
        MUCanvas *pCanvas = m_pEditor ? m_pEditor->getCanvas() : nullptr;
        MUElement *pFocused = pCanvas ? pCanvas->getFocusedElement() : nullptr;
        // The focused element is the target only while it is selected. Otherwise the last of the
        // selected elements is taken, and with nothing selected the scene itself, so clearing the
        // selection turns the dialog to the scene's events.
        if (pFocused && pFocused->isSelected()) {
            pTarget = pFocused;
        } else if (m_pCurrentScene) {
            const QList<MUElement *> lsSelected = m_pCurrentScene->getSelectedElements(false);
            pTarget = lsSelected.isEmpty() ? static_cast<MUElement *>(m_pCurrentScene) : lsSelected.last();
        } else {
            close();
            return;
        }
        // A new target goes through showEventActions(), which rebuilds everything, so the method
        // returns and skips the refresh at its end. The dialog type follows the target and may
        // change between scene and element.
        if (static_cast<MUEventListenerList *>(pTarget) != m_pEventListenerList) {
            showEventActions(pTarget,
                             pTarget->getType() == MU::ElementScene ? EventActionDlgScene : EventActionDlgElement);
            return;
        }
        break;
    }
    case EventActionDlgTimeline:
        if (!m_pCurrentScene || !pTimeline) {
            close();
            return;
        }
        if (pTimeline->getEventListenerList() != m_pEventListenerList) {
            showEventActions(pTimeline->getEventListenerList(), EventActionDlgTimeline);
            return;
        }
        break;
    case EventActionDlgTrigger:
        // A trigger dialog does not move on to another trigger; it closes when the current
        // timeline does not have the one shown. A trigger without a list yet stays open as long as
        // there is a timeline.
        if (!m_pCurrentScene || !pTimeline
            || (m_pEventListenerList && !pTimeline->hasTrigger(m_pEventListenerList))) {
            close();
            return;
        }
        break;
    default:
        break;
    }
    // Reached when the target is still the same, and for the preloader and the document, which do
    // not depend on the selection.
    updateEventActionRows();
    recreateEventActionMenu();
    updateActions();
}

MUEventListener *MUEventActionDialog::createEventListener(MUEventListener::EventType eEvent,
                                                          MUEventListener::ActionType eAction,
                                                          const QJsonObject &joActionData)
{
    // A list is required except for a trigger, whose list may be made later, as pasting does. The
    // listener returned belongs to the caller until a command parameter takes it over.
    if (!m_pEventListenerList && m_eDlgType != EventActionDlgTrigger)
        return nullptr;
    auto *pListener = new MUEventListener();
    pListener->setEventType(eEvent);
    if (eEvent == MUEventListener::EventTrigger) {
        // Every action of one trigger shares its time.
        int nTime = 0;
        // The first action present sets the time; otherwise the timeline's current time is used,
        // or 0 without a timeline. While several actions are pasted into a new trigger, its list
        // stays empty until the command runs, so they get the same current time.
        if (m_pEventListenerList && !m_pEventListenerList->getEventListeners().isEmpty())
            nTime = m_pEventListenerList->getEventListeners().first()->getEventData().value("action_time").toInt();
        else if (MUTimeline *pTimeline = currentTimeline())
            nTime = pTimeline->getCurrentTime();
        pListener->setEventData(QJsonObject{{QStringLiteral("action_time"), nTime}});
    }
    pListener->setActionType(eAction);
    pListener->setActionData(joActionData);
    return pListener;
}

// Negative ids stand for symbols named by their role, apart from -3, which takes the document's
// name. Another id, or -3 without a document, gives an empty text.
QString MUEventActionDialog::getSpecialSymbolName(MUDocument *pDocument, int nSpecialId)
{
    switch (nSpecialId) {
    case -1:
        return trd("Current Symbol");
    case -2:
        return trd("Parent Symbol");
    case -3:
        return pDocument ? pDocument->getName() : QString();
    default:
        return QString();
    }
}

// ------------------------------------------------------------ events

bool MUEventActionDialog::eventFilter(QObject *pObj, QEvent *pEvent)
{
    auto *pButton = qobject_cast<QAbstractButton *>(pObj);
    // Painting a button is the one thing taken over here; other events and objects go to the base
    // class.
    if (!pButton || pEvent->type() != QEvent::Paint)
        return QDialog::eventFilter(pObj, pEvent);
    // The corner button drawn as one more header section, with its "#".
    QStyleOptionHeader option;
    option.initFrom(pButton);
    QStyle::State state = QStyle::State_None;
    if (pButton->isEnabled())
        state |= QStyle::State_Enabled;
    if (pButton->isActiveWindow())
        state |= QStyle::State_Active;
    if (pButton->isDown())
        state |= QStyle::State_Sunken;
    // Replaces the state that initFrom() set, so of the button's states just enabled, active and
    // pressed reach the drawing.
    option.state = state;
    option.rect = pButton->rect();
    option.text = pButton->text();
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    QPainter painter(pButton);
    pButton->style()->drawControl(QStyle::CE_Header, &option, &painter, pButton);
    // Stops the event here; the button's own painting would otherwise cover the "#".
    return true;
}

void MUEventActionDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Delete)
        onRemoveEventAction();
    // The key goes on to QDialog even after a Delete, which also keeps Escape closing the window.
    QDialog::keyPressEvent(e);
}

void MUEventActionDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The document is already set at this point, as showEventActions() assigns it before it calls
    // show().
    if (m_pDocument)
        m_pDocument->pause();
}
