/*
 * Lists the functions of the document's current symbol, filtered by kind, and lets the author add,
 * rename, edit, delete and export them, in a dock or inside the picker dialog. The active editor
 * drives it: activation connects the signals and fills the list, deactivation undoes both. Adding,
 * renaming and deleting are submitted to the document as commands, and handleDocumentChanged
 * brings the rows in line when the document reports a command done or undone. m_items keeps the
 * row of each function, so filtering only moves rows in and out of the list widget.
 */
#include "panels/functions/mufunctionpanel.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "editors/muscripthighlighter.h"
#include "model/document/mudocument.h"
#include "model/document/munamerule.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/mulocationmanager.h"
#include "model/document/musymbol.h"
#include "panels/functions/mucodedialogparts.h"
#include "panels/functions/mueditingfunctiondialog.h"
#include "ui/mupanelicons.h"
#include "panels/resources/muresourcelistwidget.h"
#include "ui/mueditor.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"
#include "ui/iuiutils.h"
#include "ui/mudesignerimages.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDockWidget>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

// Words that cannot name a function in the exported script.
const QStringList &reservedWords()
{
    // Built on the first call and then kept, so the temporary highlighter is made only once.
    static const QStringList lsWords = MUScriptHighlighter(nullptr).getKeywords();
    return lsWords;
}

// The item type is compared before the cast, so a null item or a row of another type gives null
// instead of a bad pointer.
MUFunction *functionOf(QListWidgetItem *pItem)
{
    auto *pFunctionItem = pItem && pItem->type() == MUFunctionListItem::kType
                              ? static_cast<MUFunctionListItem *>(pItem)
                              : nullptr;
    return pFunctionItem ? pFunctionItem->getFunctionPointer() : nullptr;
}

} // namespace

// The order matters: setupUi makes the list and the actions, the combo box has to exist before the
// tool bar takes it in, and the active editor is looked at last because that fills the list at
// once.
MUFunctionPanel::MUFunctionPanel(bool bDialogMode, QWidget *pParent) : QWidget(pParent), m_bDialogMode(bDialogMode)
{
    setupUi(this);
    m_pListViewFunction->setItemDelegate(new MUFunctionViewItemDelegate(m_pListViewFunction));
    initNameRows();

    m_pCbFunctionType = new QComboBox(this);
    m_pCbFunctionType->setObjectName(QStringLiteral("m_pCbFunctionType"));
    auto *pView = new QListView(m_pCbFunctionType);
    pView->setTextElideMode(Qt::ElideNone);
    m_pCbFunctionType->setView(pView);
    // The item data carries the filter value, -1 for all or the number of a function type, and the
    // code reads this data and not the row. The rows can therefore stand in another order than the
    // numbers: row 2 carries 4 and row 5 carries 1.
    m_pCbFunctionType->addItem(tr("All Functions"), -1);
    m_pCbFunctionType->addItem(tr("Normal Functions"), 0);
    m_pCbFunctionType->addItem(tr("Element Event Handlers"), 4);
    m_pCbFunctionType->addItem(tr("Scene Event Handlers"), 3);
    m_pCbFunctionType->addItem(tr("Timeline Event Handlers"), 2);
    m_pCbFunctionType->addItem(tr("Document Event Handlers"), 1);
    // In the picker too the author may look at every kind: an event's
    // Run JavaScript calls a normal function as well as a handler.
    if (m_bDialogMode)
        m_pListViewFunction->setSelectionMode(QAbstractItemView::SingleSelection);

    initActionsAndToolbar();
    // Has to be loaded before the first updateEditorActivated, as addFunction puts it on the rows
    // it creates.
    m_functionIcon = IUi::getInstance()->getIcon(QStringLiteral("javascript"), IUi::ImageSize16, kDesignerImages);

    EditorManager *pEditors = EditorManager::getInstance();
    connect(pEditors, &EditorManager::editorActivated, this, &MUFunctionPanel::updateEditorActivated);
    connect(pEditors, &EditorManager::editorDeactivated, this, &MUFunctionPanel::updateEditorDeactivated);
    // A picker made while a project is open starts with that project.
    if (IEditor *pActive = pEditors->activeEditor())
        updateEditorActivated(pActive);
}

// Signals go first so that emptying the list runs no slot. The rows are then taken out because a
// QListWidget deletes the items it still holds, while m_items refers to the same rows.
MUFunctionPanel::~MUFunctionPanel()
{
    disconnectSignals();
    MUPanelActions::takeAllItems(m_pListViewFunction);
    m_actions.unregisterAll();
}

// The dock has to be the parent, because dock() finds it through parentWidget().
QWidget *MUFunctionPanel::createPanel(QDockWidget *pDock)
{
    return new MUFunctionPanel(false, pDock);
}

void MUFunctionPanel::initActionsAndToolbar()
{
    m_actions.addListActions(QStringLiteral("Function"), m_pActRemove, m_pActSelectAll, m_pActRename);

    m_pActEditFunction->setIcon(formIcon(QStringLiteral("edit_text"), IUi::ImageSize16, true));

    // m_pActImport serves as the add button here: connectSignals ties it to onAdd.
    m_pToolBar = MUPanelActions::newListToolBar(this, m_pActImport, m_pActRemove, m_pActExport);
    m_pToolBar->addAction(m_pActEditFunction);
    m_pToolBar->addSeparator();
    m_pToolBar->addWidget(m_pCbFunctionType);
    m_pVLayout->insertWidget(0, m_pToolBar);

    // The function type travels in the action's data, so the single slot onAddFunctionByType can
    // serve all five actions. The numbers are those of the combo box.
    const auto typeAction = [this](const QString &strText, int nType) {
        auto *pAction = new QAction(strText, this);
        pAction->setData(nType);
        return pAction;
    };
    m_pActNormal = typeAction(tr("Normal Function"), 0);
    m_pActDocument = typeAction(tr("Document Event Handler"), 1);
    m_pActScene = typeAction(tr("Scene Event Handler"), 3);
    m_pActElement = typeAction(tr("Element Event Handler"), 4);
    m_pActTimeline = typeAction(tr("Timeline Event Handler"), 2);
    // Used in two places, as a popup under the add button and as a submenu of the context menu;
    // the title and icon are for the submenu.
    m_pNewFunctionMenu = new QMenu(tr("New Function"), this);
    m_pNewFunctionMenu->setIcon(m_pActImport->icon());
    m_pNewFunctionMenu->addActions({m_pActNormal, m_pActElement, m_pActScene, m_pActTimeline, m_pActDocument});
    m_pContextMenu = new QMenu(this);
}

// Null in dialog mode, so the picker neither saves nor restores a dock state.
QDockWidget *MUFunctionPanel::dock() const
{
    return m_bDialogMode ? nullptr : qobject_cast<QDockWidget *>(parentWidget());
}

MUDocument *MUFunctionPanel::getDocument() const
{
    return m_pEditor ? dynamic_cast<MUDocument *>(m_pEditor->getDocument()) : nullptr;
}

// Looked up on each call and not stored, because the manager belongs to whichever symbol is
// current. Null without an editor, a document or a symbol, so callers have to test it.
MUFunctionManager *MUFunctionPanel::functionManager() const
{
    MUDocument *pDocument = getDocument();
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    return pSymbol ? pSymbol->getFunctionManager() : nullptr;
}

void MUFunctionPanel::pauseDocument()
{
    if (MUDocument *pDocument = getDocument())
        pDocument->pause();
}

// Dropping the old connections first keeps a repeated call from connecting twice, which would run
// each slot twice per signal.
void MUFunctionPanel::connectSignals()
{
    disconnectSignals();
    m_editorConnections.follow(m_pEditor, this, &MUFunctionPanel::handleDocumentLoaded,
                               &MUFunctionPanel::handleDocumentChanged, &MUFunctionPanel::handleDocumentClosing);
    // The connections are collected so that disconnectSignals can end them together. A change of
    // selection first updates the actions and is then passed on as selectionChanged, which the
    // picker uses to enable OK.
    m_lsConnections << connect(m_pActImport, &QAction::triggered, this, &MUFunctionPanel::onAdd)
                    << connect(m_pActRename, &QAction::triggered, this, &MUFunctionPanel::onRename)
                    << connect(m_pActRemove, &QAction::triggered, this, &MUFunctionPanel::onDelete)
                    << connect(m_pActExport, &QAction::triggered, this, &MUFunctionPanel::onExport)
                    << connect(m_pActEditFunction, &QAction::triggered, this, &MUFunctionPanel::editCurrentFunction)
                    << connect(m_pActSelectAll, &QAction::triggered, m_pListViewFunction, &QListWidget::selectAll)
                    << connect(m_pCbFunctionType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                               &MUFunctionPanel::onFunctionTypeChanged)
                    << connect(m_pListViewFunction, &QListWidget::itemSelectionChanged, this,
                               &MUFunctionPanel::updateActionState)
                    << connect(m_pListViewFunction, &QListWidget::itemSelectionChanged, this,
                               &MUFunctionPanel::selectionChanged)
                    << connect(m_pListViewFunction, &QListWidget::itemDoubleClicked, this,
                               &MUFunctionPanel::onItemDoubleClicked)
                    << connect(m_pListViewFunction, &QListWidget::itemChanged, this,
                               &MUFunctionPanel::onFunctionNameChanged);
    for (QAction *pAction : {m_pActNormal, m_pActDocument, m_pActScene, m_pActElement, m_pActTimeline})
        m_lsConnections << connect(pAction, &QAction::triggered, this, &MUFunctionPanel::onAddFunctionByType);
}

// With nothing connected the loop has nothing to do, so connectSignals, the deactivation and the
// destructor can call it without checking.
void MUFunctionPanel::disconnectSignals()
{
    m_editorConnections.drop();
    for (const QMetaObject::Connection &connection : qAsConst(m_lsConnections))
        disconnect(connection);
    m_lsConnections.clear();
}

// ---- following the active editor

void MUFunctionPanel::updateEditorActivated(IEditor *pEditor)
{
    // The editor already followed is activated again: the list and its selection stay as they are.
    if (pEditor && pEditor == m_pEditor.data())
        return;
    auto *pMuEditor = qobject_cast<MUEditor *>(pEditor);
    // Null or an editor of another kind ends the following of the old one, so the panel does not
    // go on showing a document that is no longer in front.
    if (!pMuEditor) {
        if (m_pEditor)
            updateEditorDeactivated(m_pEditor);
        return;
    }
    // Set before the next calls, since connectSignals and getDocument both read it. When one
    // editor directly replaces another, connectSignals also drops the connections to the former.
    m_pEditor = pMuEditor;
    connectSignals();
    if (QDockWidget *pDock = dock())
        IUtils::restoreState(pDock);
    setCurrentDocument(getDocument());
}

void MUFunctionPanel::updateEditorDeactivated(IEditor *pEditor)
{
    // Only the followed editor counts. A deactivation that arrives after another editor has taken
    // over must not empty the new list.
    if (!pEditor || pEditor != m_pEditor.data())
        return;
    disconnectSignals();
    MUPanelActions::takeAllItems(m_pListViewFunction);
    if (QDockWidget *pDock = dock())
        IUtils::saveState(pDock);
    m_pEditor = nullptr;
}

void MUFunctionPanel::setCurrentDocument(MUDocument *pDocument)
{
    // The rows shown belong to the document before, so they leave the list before m_items
    // switches. The switch in turn has to precede the loop, because addFunction refuses to work
    // without a current map.
    MUPanelActions::takeAllItems(m_pListViewFunction);
    m_items.select(pDocument);
    if (!pDocument)
        return;
    // A document seen for the first time may have been loaded before its
    // editor became active; listing it now covers both orders.
    if (MUFunctionManager *pManager = functionManager()) {
        for (MUFunction *pFunction : pManager->getFunctions())
            addFunction(pFunction);
    }
    updateActionState();
}

void MUFunctionPanel::handleDocumentLoaded()
{
    // A document loaded again into its editor after an unload gets a new map.
    if (!m_items.current()) {
        setCurrentDocument(getDocument());
        return;
    }
    // The map is still there, so the list is only emptied and filled again in the manager's order.
    MUPanelActions::takeAllItems(m_pListViewFunction);
    if (MUFunctionManager *pManager = functionManager()) {
        for (MUFunction *pFunction : pManager->getFunctions())
            addFunction(pFunction);
    }
    updateActionState();
}

// The rows leave the widget before their map is dropped, so the list holds none of them
// afterwards. A later load then finds no current map and goes through setCurrentDocument.
void MUFunctionPanel::handleDocumentClosing()
{
    MUPanelActions::takeAllItems(m_pListViewFunction);
    m_items.dropCurrent();
}

// A type passes its own filter. The filter -1 passes everything except preloader handlers, which
// show up only under their own type. The scene filter also lets element handlers through, but the
// element filter does not let scene handlers through.
bool MUFunctionPanel::passesFilter(int nType, int nFilter)
{
    return nType == nFilter || (nFilter == -1 && nType != MUFunctionData::PreloaderEventHandler)
           || (nFilter == MUFunctionData::SceneEventHandler && nType == MUFunctionData::ElementEventHandler);
}

// Asks the manager and not the rows, so the answer does not depend on the filter now set; the
// picker needs it before choosing one. False when there is no manager.
bool MUFunctionPanel::listsAnything(int nFilter) const
{
    MUFunctionManager *pManager = functionManager();
    if (!pManager)
        return false;
    const QList<MUFunction *> &lsFunctions = pManager->getFunctions();
    return std::any_of(lsFunctions.cbegin(), lsFunctions.cend(),
                       [nFilter](const MUFunction *pFunction) { return passesFilter(pFunction->getType(), nFilter); });
}

MUFunctionListItem *MUFunctionPanel::itemOf(MUFunction *pFunction) const
{
    return m_items.itemOf(pFunction);
}

MUFunctionListItem *MUFunctionPanel::addFunction(MUFunction *pFunction)
{
    if (!m_items.current() || !pFunction)
        return nullptr;
    MUFunctionListItem *pItem = m_items.itemFor(pFunction, [this](MUFunction *pNew) {
        auto *pNewItem = new MUFunctionListItem(pNew);
        pNewItem->setIcon(m_functionIcon);
        return pNewItem;
    });
    // A function the filter hides still gets its row, which is returned but not shown, so callers
    // have to check listWidget() before selecting it. The same test here keeps a row that is
    // already listed from being added twice.
    if (passesFilter(pFunction->getType(), m_nFunctionType) && !pItem->listWidget()) {
        const QSignalBlocker blocker(m_pListViewFunction);
        m_pListViewFunction->addItem(pItem);
    }
    return pItem;
}

// Changes only which rows are in the widget; the rows known to m_items stay. Callers follow it
// with updateActionState, because the selection may have changed.
void MUFunctionPanel::reloadFunctionList()
{
    MUPanelActions::takeAllItems(m_pListViewFunction);
    if (MUFunctionManager *pManager = functionManager()) {
        for (MUFunction *pFunction : pManager->getFunctions())
            addFunction(pFunction);
    }
}

// ---- filter

void MUFunctionPanel::onFunctionTypeChanged(int nIndex)
{
    pauseDocument();
    m_nFunctionType = m_pCbFunctionType->itemData(nIndex).toInt();
    reloadFunctionList();
    updateActionState();
}

void MUFunctionPanel::setCurrentFunctionType(MUFunctionData::FunctionType nType)
{
    // Asking for the filter already set leaves the list untouched, including its selection.
    if (m_nFunctionType == int(nType))
        return;
    m_nFunctionType = nType;
    reloadFunctionList();
    {
        // Without the blocker the combo box would call onFunctionTypeChanged, which pauses the
        // document and loads the list a second time.
        const QSignalBlocker blocker(m_pCbFunctionType);
        // For a kind without an entry findData gives -1, which leaves the combo box blank while
        // the list is still filtered by that kind.
        m_pCbFunctionType->setCurrentIndex(m_pCbFunctionType->findData(int(nType)));
    }
    updateActionState();
}

// Null when nothing is selected. The picker allows a single selection, so there the first item is
// the only one.
MUFunction *MUFunctionPanel::getSelectedFunction() const
{
    const QList<QListWidgetItem *> lsSelected = m_pListViewFunction->selectedItems();
    return lsSelected.isEmpty() ? nullptr : functionOf(lsSelected.first());
}

// A function without a row, or one hidden by the filter, is ignored and the selection stays as it
// was.
void MUFunctionPanel::setSelectedFunction(MUFunction *pFunction)
{
    MUFunctionListItem *pItem = itemOf(pFunction);
    if (pItem && pItem->listWidget() == m_pListViewFunction)
        m_pListViewFunction->setCurrentItem(pItem);
}

void MUFunctionPanel::updateActionState()
{
    if (!m_pEditor)
        return;
    // Removing and exporting work on several rows, editing and renaming on exactly one: with three
    // rows selected the first two are enabled and the last two are not.
    const int nSelected = m_pListViewFunction->selectedItems().size();
    m_pActSelectAll->setEnabled(m_pListViewFunction->count() > 0);
    m_pActRemove->setEnabled(nSelected > 0);
    m_pActExport->setEnabled(nSelected > 0);
    m_pActEditFunction->setEnabled(nSelected == 1);
    m_pActRename->setEnabled(nSelected == 1);
}

// ---- creating and editing

void MUFunctionPanel::onAdd()
{
    pauseDocument();
    // Under the filter for all functions the kind is unknown, so a menu asks for it and its action
    // leads to createFunction. Under a single kind, such as 4, that kind is created directly.
    if (m_nFunctionType == -1) {
        // The menu opens at the lower left corner of the add button, or at the mouse pointer if
        // the tool bar has no widget for the action.
        QWidget *pButton = m_pToolBar->widgetForAction(m_pActImport);
        const QPoint ptAt = pButton ? m_pToolBar->mapToGlobal(pButton->pos() + QPoint(0, pButton->height()))
                                    : QCursor::pos();
        m_pNewFunctionMenu->exec(ptAt);
        return;
    }
    createFunction(MUFunctionData::FunctionType(m_nFunctionType));
}

void MUFunctionPanel::onAddFunctionByType()
{
    pauseDocument();
    // sender() is null when the slot is called directly and not by a signal; then nothing is
    // created.
    auto *pAction = qobject_cast<QAction *>(sender());
    if (pAction)
        createFunction(MUFunctionData::FunctionType(pAction->data().toInt()));
}

void MUFunctionPanel::createFunction(MUFunctionData::FunctionType nType)
{
    MUDocument *pDocument = getDocument();
    MUFunctionManager *pManager = functionManager();
    if (!pDocument || !pManager)
        return;
    // The dialog returns a function that is not yet in the manager, or null on cancel, in which
    // case no command is made.
    MUFunction *pFunction = MUEditingFunctionDialog::createNewFunction(nType, pManager);
    if (!pFunction)
        return;
    // Clears the old selection; handleDocumentChanged then selects the row of the new function.
    m_pListViewFunction->clearSelection();
    auto *pCommand = new MUCommand(pDocument, tr("Add Function"), nullptr, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::AddFunction, pDocument, 3, false);
    // The function has to be parameter 0, because handleDocumentChanged reads it from there. No
    // row is added here, so doing and undoing the command take the same path.
    pAction->m_lsParams << new MUCmdParam(pFunction, true) << new MUCmdParam(pManager, false) << new MUCmdParam(-1);
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
}

void MUFunctionPanel::editCurrentFunction()
{
    if (QListWidgetItem *pItem = m_pListViewFunction->currentItem())
        editFunction(functionOf(pItem));
}

void MUFunctionPanel::onItemDoubleClicked(QListWidgetItem *pItem)
{
    // In the picker a double click means choosing, not editing: the signal makes the dialog
    // accept.
    if (m_bDialogMode) {
        emit selectionSubmited();
        return;
    }
    pauseDocument();
    editFunction(functionOf(pItem));
}

void MUFunctionPanel::editFunction(MUFunction *pFunction)
{
    MUDocument *pDocument = getDocument();
    MUFunctionManager *pManager = functionManager();
    if (!pFunction || !pDocument)
        return;
    // The dialog submits the command itself under the text given here, unlike in createFunction,
    // where the panel builds it.
    MUEditingFunctionDialog::editFunctionAsCommand(pFunction, pManager, pDocument, tr("Modify Function"));
}

// ---- renaming in place

void MUFunctionPanel::onRename()
{
    pauseDocument();
    MUPanelActions::renameCurrentItem(m_pListViewFunction);
}

// setText emits itemChanged, which would call onFunctionNameChanged for the restored name; the
// blocker prevents that.
void MUFunctionPanel::restoreItemName(QListWidgetItem *pItem, MUFunction *pFunction)
{
    const QSignalBlocker blocker(m_pListViewFunction);
    pItem->setText(pFunction->getName());
}

// Returns the message to show, or an empty string when the name is allowed. The row set-up in
// initNameRows and the final test in onFunctionNameChanged both use it, so they judge a name
// alike.
QString MUFunctionPanel::functionNameRefused(const MUFunction *pFunction, const QString &strName) const
{
    // A reserved word passes the identifier rule but breaks the script.
    if (reservedWords().contains(strName))
        return tr("Function name is invalid!");
    MUNameRule::Place place;
    place.pFunctions = functionManager();
    place.pFunction = pFunction;
    return MUNameRule::taken(MUNameRule::Function, place, strName);
}

void MUFunctionPanel::initNameRows()
{
    setNamedRows<MUFunction>(
        m_pListViewFunction, functionOf,
        [this](const MUFunction *pFunction, const QString &strName) { return functionNameRefused(pFunction, strName); });
}

void MUFunctionPanel::onFunctionNameChanged(QListWidgetItem *pItem)
{
    MUFunction *pFunction = functionOf(pItem);
    MUDocument *pDocument = getDocument();
    MUFunctionManager *pManager = functionManager();
    if (!pFunction || !pDocument || !pManager)
        return;
    const QString strName = pItem->text();
    // An emptied name counts as giving up: the old one returns without a message.
    if (strName.isEmpty()) {
        restoreItemName(pItem, pFunction);
        return;
    }
    // itemChanged is also emitted for changes other than the text, and an edit can end with the
    // same name. Neither should leave a command in the document.
    if (strName == pFunction->getName())
        return;
    const QString strRefused = functionNameRefused(pFunction, strName);
    if (!strRefused.isEmpty()) {
        IMessageBox::information(this, tr("Murel"), strRefused, QMessageBox::Ok, QMessageBox::Ok);
        restoreItemName(pItem, pFunction);
        return;
    }
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeFunction, pDocument, 5, false);
    // Has to run before the next line, as at(1) needs an existing entry. Only the name at index 1
    // is replaced; the other prepared parameters stay as they are, and a new UUID is appended as
    // the last one.
    pAction->prepareToChangeJSFunctionParams(pFunction);
    pAction->m_lsParams.at(1)->setValue(strName);
    pAction->m_lsParams << new MUCmdParam(QUuid::createUuid().toString());
    auto *pCommand = new MUCommand(pDocument, tr("Change Function Name"), this, nullptr);
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
}

// ---- deleting and exporting

void MUFunctionPanel::onDelete()
{
    MUDocument *pDocument = getDocument();
    MUFunctionManager *pManager = functionManager();
    if (!pDocument || !pManager)
        return;
    pDocument->pause();
    const QList<QListWidgetItem *> lsSelected = m_pListViewFunction->selectedItems();
    if (lsSelected.isEmpty())
        return;
    // All removals go into one command, so deleting three functions is undone in one step. The
    // rows leave the list in handleDocumentChanged, not here.
    auto *pCommand = new MUCommand(pDocument, tr("Remove Function"), nullptr, nullptr);
    for (QListWidgetItem *pItem : lsSelected) {
        auto *pAction = new MUCommandAction(MUCommandAction::RemoveFunction, pDocument, 3, false);
        pAction->m_lsParams << new MUCmdParam(functionOf(pItem), false) << new MUCmdParam(pManager, false)
                            << new MUCmdParam(-1);
        pCommand->addAction(pAction);
    }
    pDocument->submitCommand(pCommand, false);
}

void MUFunctionPanel::onExport()
{
    MUDocument *pDocument = getDocument();
    if (!pDocument)
        return;
    pDocument->pause();
    const QList<QListWidgetItem *> lsSelected = m_pListViewFunction->selectedItems();
    if (lsSelected.isEmpty())
        return;
    QStringList lsSources;
    for (QListWidgetItem *pItem : lsSelected) {
        // Rows that hold no function are skipped, so the sources can be fewer than the selected
        // rows.
        if (MUFunction *pFunction = functionOf(pItem))
            lsSources << pFunction->toString(true);
    }
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strLast = pLocations->getHistoryLocation(pDocument, MULocationManager::ExportLocation);
    const QString strFile =
        IFileDialogProvider::instance()->getSaveFileName(this, tr("Export Function"), strLast, tr("(*.js)"));
    // An empty name means the author cancelled: nothing is written and the remembered folder
    // stays.
    if (strFile.isEmpty())
        return;
    const QString strFolder = QFileInfo(strFile).absolutePath();
    // The folder is remembered before the file is written, so it is offered again even if the
    // writing fails.
    if (strFolder != strLast)
        pLocations->setHistoryLocation(pDocument, MULocationManager::ExportLocation, strFolder);

    // The sources are separated by one line break each, with none after the last. If writing
    // fails, the method ends here without the completion message.
    if (!MUCodeDialogParts::writeTextFile(strFile, lsSources.join(QLatin1Char('\n'))))
        return;
    QMessageBox box(QMessageBox::Information, tr("Export Function"), tr("Exporting functions completed!"),
                    QMessageBox::Open | QMessageBox::Close, this);
    // The standard Open button is relabelled, so its result can still be compared with
    // QMessageBox::Open below. Close is the default, so Enter does not open the folder.
    box.setButtonText(QMessageBox::Open, tr("Open Folder"));
    box.setDefaultButton(QMessageBox::Close);
    if (IMessageBox::exec(&box) == QMessageBox::Open)
        MUDesktop::openUrl(QUrl::fromLocalFile(strFolder));
}

// ---- view updates

void MUFunctionPanel::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pUpdateInfo);
    // Updates this panel sent itself are skipped, as are those without parameters, since the
    // function is read from parameter 0.
    if (!pInfo || pInfo->sender == this || !pInfo->params || pInfo->params->isEmpty())
        return;
    if (pInfo->cmd != MUCommandAction::AddFunction && pInfo->cmd != MUCommandAction::RemoveFunction
        && pInfo->cmd != MUCommandAction::ChangeFunction)
        return;
    MUFunction *pFunction = pInfo->params->at(0) ? pInfo->params->at(0)->getAsJSFunction() : nullptr;
    if (!pFunction || !m_items.current())
        return;
    // The name is the one thing a row shows that a change can alter. The selection stays the same,
    // so the action states need no update.
    if (pInfo->cmd == MUCommandAction::ChangeFunction) {
        MUFunctionListItem *pItem = itemOf(pFunction);
        if (pItem && pItem->text() != pFunction->getName())
            restoreItemName(pItem, pFunction);
        return;
    }
    // The comparison turns the meaning round for an undo. Adding gives true and undoing it false;
    // removing gives false and undoing it true, so the function comes back into the list.
    const bool bAdded = (pInfo->cmd == MUCommandAction::AddFunction) != pInfo->isUndoCmd;
    if (bAdded) {
        MUFunctionListItem *pItem = addFunction(pFunction);
        // A function hidden by the filter has a row outside the list, which cannot be made
        // current.
        if (pItem && pItem->listWidget() == m_pListViewFunction)
            m_pListViewFunction->setCurrentItem(pItem);
    } else if (MUFunctionListItem *pItem = itemOf(pFunction)) {
        // row() gives -1 for a row the filter keeps out of the list. takeItem removes a row
        // without deleting it, so m_items can supply it again when the removal is undone.
        const int nRow = m_pListViewFunction->row(pItem);
        if (nRow >= 0)
            m_pListViewFunction->takeItem(nRow);
    }
    updateActionState();
}

// ---- context menu

QMenu *MUFunctionPanel::buildContextMenu()
{
    // The menu is filled anew for each opening because its first entry depends on the filter.
    // clear() does not delete the panel's actions, as they do not belong to this menu.
    m_pContextMenu->clear();
    if (m_nFunctionType == -1)
        m_pContextMenu->addMenu(m_pNewFunctionMenu);
    else
        m_pContextMenu->addAction(m_pActImport);
    m_pContextMenu->addAction(m_pActExport);
    m_pContextMenu->addAction(m_pActEditFunction);
    m_pContextMenu->addSeparator();
    // The picker selects a single row, so selecting all would make no sense there.
    if (!m_bDialogMode)
        m_pContextMenu->addAction(MUPanelActions::menuAction("Edit.Select_All", m_pActSelectAll));
    m_pContextMenu->addSeparator();
    MUPanelActions::addRenameAndDelete(m_pContextMenu, m_pActRename, m_pActRemove);
    return m_pContextMenu;
}

void MUFunctionPanel::contextMenuEvent(QContextMenuEvent *pEvent)
{
    buildContextMenu()->exec(pEvent->globalPos());
}
