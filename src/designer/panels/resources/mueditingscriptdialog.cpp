/*
 * Keeps one shared dialog whose tabs each hold a code editor, and sends commands such as save,
 * search and zoom to whichever tab is current. Opening something creates an editor, loads it and
 * hands it to addEditorTab; the tab change then runs tabSelected, which rebuilds the tool bar and
 * options menu around that editor and reads the stored switches into it. Text edits lead to
 * updateSaveAction, which marks the title and enables the save actions. Tabs leave through
 * removeTab, which deletes the editor without asking, so its callers must settle unsaved changes
 * first.
 */
#include "panels/resources/mueditingscriptdialog.h"

#include "core/hostseams.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "editors/muoutputeditors.h"
#include "editors/muresourceeditor.h"
#include "model/elements/muhtmlwidget.h"
#include "model/resources/muresource.h"
#include "panels/functions/mucodedialogparts.h"
#include "ui/mupanelactions.h"
#include "ui/mupanelicons.h"
#include "panels/resources/muresourcedialog.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QToolBar>
#include <QUrl>

// A QPointer clears itself when the dialog is deleted from elsewhere, for example along with its
// parent window. getInstance() then builds a new dialog instead of returning a dangling pointer.
QPointer<MUEditingScriptDialog> MUEditingScriptDialog::s_pInstance;

namespace {

const QString kProduct = QStringLiteral("Murel");

// "Text<tab>Shortcut", as the tool bar shows it.
QString markedTitle(MUResourceEditor *pEditor)
{
    // A changed "main.css" reads "main.css(*)". The title is built afresh from the editor each
    // time, so the mark disappears once the editor reports no change.
    return pEditor->getTitle() + (pEditor->isContentChange() ? QStringLiteral("(*)") : QString());
}

} // namespace

MUEditingScriptDialog *MUEditingScriptDialog::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new MUEditingScriptDialog(
            ICore::getMainWindow(), Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    return s_pInstance;
}

bool MUEditingScriptDialog::hasInstance()
{
    return !s_pInstance.isNull();
}

void MUEditingScriptDialog::destroyInstance()
{
    // Deleting a null pointer does nothing, so this may be called when no dialog exists.
    delete s_pInstance.data();
    s_pInstance = nullptr;
}

// True means that the pointer was set and passed on. It does not promise a new tab:
// setResourceContent may select a tab that is already open, and it adds none for a type that has
// no editor here.
bool MUEditingScriptDialog::editResource(MUResource *&pResource)
{
    if (!pResource)
        return false;
    getInstance()->setResourceContent(pResource);
    return true;
}

bool MUEditingScriptDialog::editHtmlWidget(MUHTMLWidget *&pWidget, MUDocument *pDocument)
{
    if (!pWidget)
        return false;
    getInstance()->setHtmlWidget(pWidget, pDocument);
    return true;
}

MUEditingScriptDialog::MUEditingScriptDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    // Must come first: it creates the tab widget, layout, line edits and buttons that the rest of
    // the constructor uses.
    setupUi(this);
    const QString strCore = QStringLiteral(":/core/images/");

    // The actions belong to the dialog, not to the tool bar. They therefore survive the clear() in
    // updateToolbar, which adds the same objects again for each tab.
    m_pActExport = new QAction(icon16("export_resource"), tr("Export to File"), this);
    m_pOptionsMenu = new QMenu(this);
    m_pOptionsMenu->setIcon(icon16("preferences"));
    m_pActOptions = new QAction(icon16("preferences"), tr("Options"), this);
    m_pActSearch = new QAction(icon16("search"), tr("Search"), this);
    m_pActSearch->setShortcut(QKeySequence::Find);
    MUCodeDialogParts::setShortcutTip(m_pActSearch);
    m_pActReplace = new QAction(icon16("replace"), tr("Replace"), this);
    m_pActReplace->setShortcut(QKeySequence::Replace);
    MUCodeDialogParts::setShortcutTip(m_pActReplace);
    m_pActOpen = new QAction(icon16("open", strCore), tr("Open from Resources"), this);
    m_pActOpen->setShortcut(QKeySequence::Open);
    MUCodeDialogParts::setShortcutTip(m_pActOpen);
    m_pActSave = new QAction(icon16("save", strCore), tr("Save"), this);
    m_pActSave->setShortcut(QKeySequence::Save);
    MUCodeDialogParts::setShortcutTip(m_pActSave);
    m_pActSaveAll = new QAction(icon16("save_all", strCore), tr("Save All"), this);
    m_pActSaveAll->setToolTip(m_pActSaveAll->text());
    m_pActSaveClose = new QAction(icon16("save_close", strCore), tr("Save & Close"), this);
    m_pActSaveClose->setToolTip(m_pActSaveClose->text());

    m_pToolBar = MUPanelActions::newToolBar(this);
    // Index 0 puts the tool bar above the widgets already in the form's layout.
    m_pVLayout->insertWidget(0, m_pToolBar);

    connect(m_pTabEditorWidget, &QTabWidget::tabCloseRequested, this, &MUEditingScriptDialog::closeTab);
    connect(m_pTabEditorWidget, &QTabWidget::currentChanged, this, &MUEditingScriptDialog::tabSelected);
    connect(m_pActOpen, &QAction::triggered, this, &MUEditingScriptDialog::onOpenFromResources);
    connect(m_pActSave, &QAction::triggered, this, &MUEditingScriptDialog::onSave);
    connect(m_pActSaveAll, &QAction::triggered, this, &MUEditingScriptDialog::onSaveAll);
    connect(m_pActSaveClose, &QAction::triggered, this, &MUEditingScriptDialog::onSaveAndClose);
    connect(m_pActExport, &QAction::triggered, this, &MUEditingScriptDialog::onExportToFile);
    connect(m_pActOptions, &QAction::triggered, this, &MUEditingScriptDialog::onShowEditorSettingActions);
    // The search bar gets a function instead of an editor pointer, so it looks up the current tab
    // at each use and holds on to no editor that removeTab may have deleted.
    m_pSearchBar = new MUCodeSearchBar(MUCodeSearchBar::widgetsOf(*this), [this] { return getCurrentEditor(); }, this);
    connect(m_pActSearch, &QAction::triggered, this, [this] { m_pSearchBar->show(false); });
    connect(m_pActReplace, &QAction::triggered, this, [this] { m_pSearchBar->show(true); });
    connect(m_pLineEditReplace, &QLineEdit::returnPressed, this, &MUEditingScriptDialog::onReplaceNext);
    connect(m_pBtReplace, &QPushButton::clicked, this, &MUEditingScriptDialog::onReplaceNext);
    connect(m_pBtReplaceAll, &QPushButton::clicked, this, &MUEditingScriptDialog::onReplaceAll);
    // button() returns null if the form's button box has no such button, hence the test here and
    // in updateToolbar.
    if (QPushButton *pRestore = m_pButtonBox->button(QDialogButtonBox::RestoreDefaults))
        connect(pRestore, &QPushButton::clicked, this, &MUEditingScriptDialog::onRestoreDefaults);

    readFromSettings();
}

MUEditingScriptDialog::~MUEditingScriptDialog()
{
    // Editors still talk while they are torn down with the tab widget.
    disconnect(m_pTabEditorWidget, nullptr, this, nullptr);
    // Closing tabs one by one goes through removeTab, which cuts these connections itself; this
    // loop covers the tabs still open when the dialog is deleted.
    for (int i = 0; i < m_pTabEditorWidget->count(); ++i)
        disconnect(m_pTabEditorWidget->widget(i), nullptr, this, nullptr);
    // From here on hasInstance() answers false, even while the base class is still deleting the
    // child widgets.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// ---- tabs

MUResourceEditor *MUEditingScriptDialog::getCurrentEditor() const
{
    // Null when there is no tab, or when the page is not a MUResourceEditor. Callers have to test
    // the result.
    return qobject_cast<MUResourceEditor *>(m_pTabEditorWidget->currentWidget());
}

MUResourceEditor *MUEditingScriptDialog::editorAt(int nIndex) const
{
    return qobject_cast<MUResourceEditor *>(m_pTabEditorWidget->widget(nIndex));
}

// Shared last step of opening a tab. The editor should already be loaded, because adding or
// selecting the tab runs tabSelected, which asks it for its title, zoom and actions. The tab
// widget becomes the editor's parent, so an editor may arrive without one.
void MUEditingScriptDialog::addEditorTab(MUResourceEditor *pEditor, const QString &strTitle)
{
    m_pToolBar->setFocusProxy(pEditor);
    // Connected before the tab is added, so the unique connection in updateToolbar finds this one
    // and does not add a second. Text loaded before this point does not reach updateSaveAction.
    connect(pEditor, &QPlainTextEdit::textChanged, this, &MUEditingScriptDialog::updateSaveAction);
    const int nIndex = m_pTabEditorWidget->addTab(pEditor, strTitle);
    m_pTabEditorWidget->setCurrentIndex(nIndex);
    // Works on the current editor, so it has to follow setCurrentIndex.
    updateEditorValidKeywords();
}

void MUEditingScriptDialog::setResourceContent(MUResource *&pResource)
{
    if (!pResource)
        return;
    // A resource gets one tab at most: a second request selects the open tab and keeps its unsaved
    // text.
    const int nOpen = isOpeningResource(pResource);
    if (nOpen >= 0) {
        m_pTabEditorWidget->setCurrentIndex(nOpen);
        return;
    }
    MUResourceEditor *pEditor = nullptr;
    switch (pResource->getType()) {
    case MUResource::ResourceCss:
        pEditor = new MUCSSEditor(m_pTabEditorWidget);
        break;
    case MUResource::ResourceJs:
        pEditor = new MUJSEditor(m_pTabEditorWidget);
        break;
    case MUResource::ResourceHtml:
        pEditor = new MUHTMLEditor(m_pTabEditorWidget);
        break;
    default:
        return;
    }
    // Loads the text before the tab exists, so the tool bar and title are built from a filled
    // editor.
    pEditor->editResource(pResource);
    addEditorTab(pEditor, pResource->getName());
}

void MUEditingScriptDialog::setHtmlWidget(MUHTMLWidget *&pWidget, MUDocument *pDocument)
{
    if (!pWidget)
        return;
    auto *pEditor = new MUHTMLWidgetEditor(pDocument, m_pTabEditorWidget);
    pEditor->setHtmlWidget(pWidget);
    addEditorTab(pEditor, pWidget->getName());
}

// Blocks until the dialog closes. Closing the last tab ends it through reject(), so the result
// does not tell whether anything was saved.
int MUEditingScriptDialog::editHtmlOutput(MUDocument *pDocument)
{
    // The tab takes its title from updateSaveAction once it is current.
    addEditorTab(new MUHTMLOutputEditor(pDocument), QString());
    return exec();
}

int MUEditingScriptDialog::editCssOutput(MUDocument *pDocument)
{
    addEditorTab(new MUCSSOutputEditor(pDocument), QString());
    return exec();
}

// Compares pointers, not names or contents, and returns the tab index or -1. Pass a non-null
// resource, as setResourceContent does, since an editor without a resource could otherwise match
// null.
int MUEditingScriptDialog::isOpeningResource(MUResource *&pResource) const
{
    for (int i = m_pTabEditorWidget->count() - 1; i >= 0; --i) {
        MUResourceEditor *pEditor = editorAt(i);
        if (pEditor && pEditor->getCurrentResource() == pResource)
            return i;
    }
    return -1;
}

bool MUEditingScriptDialog::isSavedAll() const
{
    for (int i = 0; i < m_pTabEditorWidget->count(); ++i) {
        MUResourceEditor *pEditor = editorAt(i);
        if (pEditor && pEditor->isContentChange())
            return false;
    }
    return true;
}

// Runs on each change of the current tab, including the change to no tab at all, when
// updateToolbar only empties the tool bar. Reading the switches here is how an option saved from
// one tab reaches another when that one is selected.
void MUEditingScriptDialog::tabSelected()
{
    updateToolbar();
    readFromSettings();
    if (MUResourceEditor *pEditor = getCurrentEditor()) {
        updateSaveAction();
        setWindowTitle(pEditor->getTitle());
    }
}

// Rebuilds the tool bar and options menu for the current editor, because the editing and option
// actions belong to the editor and differ from tab to tab. It runs again whenever a tab is
// selected, so connections to objects that outlive one run use Qt::UniqueConnection; otherwise one
// click would call its slot several times.
void MUEditingScriptDialog::updateToolbar()
{
    // Takes the old editor's actions off the bar before removeTab goes on to delete that editor.
    // With no tab left, the bar stays empty.
    m_pToolBar->clear();
    MUResourceEditor *pEditor = getCurrentEditor();
    if (!pEditor)
        return;
    m_pToolBar->setFocusProxy(pEditor);
    m_pToolBar->addAction(m_pActOpen);
    m_pToolBar->addAction(m_pActSave);
    m_pToolBar->addAction(m_pActSaveAll);
    m_pToolBar->addAction(m_pActSaveClose);
    m_pToolBar->addSeparator();
    MUCodeDialogParts::addEditingActions(m_pToolBar, pEditor, m_pActExport, m_pActSearch, m_pActReplace);

    // Deleting the holder action deletes the box it holds.
    delete m_pZoomAction;
    m_pZoomBox = MUCodeDialogParts::newZoomBox(m_pToolBar);
    // A zoom of 100 is looked up as "100%". If the list lacks the value, findText gives -1 and the
    // first row is shown.
    const int nZoomRow = m_pZoomBox->findText(QString::number(pEditor->getZoom()) + QLatin1Char('%'));
    m_pZoomBox->setCurrentIndex(nZoomRow < 0 ? 0 : nZoomRow);
    // Connected only after the row is set, so filling the box does not send a zoom change back to
    // the editor.
    connect(m_pZoomBox, &QComboBox::currentTextChanged, this, &MUEditingScriptDialog::onChangeZoom);
    connect(pEditor, &MUCodeEdit::zoomChanged, this, &MUEditingScriptDialog::onZoomChanged, Qt::UniqueConnection);
    m_pZoomAction = m_pToolBar->addWidget(m_pZoomBox);
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pActOptions);

    m_pOptionsMenu->clear();
    m_pActCodeSuggestion = pEditor->getAction(MUResourceEditor::CodeSuggestion);
    m_pActCodeFolding = pEditor->getAction(MUResourceEditor::CodeFolding);
    m_pActLineNumber = pEditor->getAction(MUResourceEditor::LineNumber);
    m_pActLineWrap = pEditor->getAction(MUResourceEditor::LineWrap);
    m_pActBracketMatching = pEditor->getAction(MUResourceEditor::BracketMatching);
    for (QAction *pAction :
         {m_pActCodeSuggestion, m_pActCodeFolding, m_pActLineNumber, m_pActLineWrap, m_pActBracketMatching}) {
        // An editor may lack some of these actions; the menu then simply leaves them out.
        if (!pAction)
            continue;
        m_pOptionsMenu->addAction(pAction);
        // triggered comes from the user's choice and not from setChecked(), so an action that is
        // merely checked by code does not cause a save.
        connect(pAction, &QAction::triggered, this, &MUEditingScriptDialog::onChangedOptions, Qt::UniqueConnection);
    }
    connect(pEditor, &QPlainTextEdit::textChanged, this, &MUEditingScriptDialog::updateSaveAction,
            Qt::UniqueConnection);

    // The editor decides whether it can be restored. The button's text then depends on whether it
    // edits a resource or something else, such as an output template.
    if (!pEditor->showRestoreDefaultPanel()) {
        m_pRestoreDefaultPanel->hide();
        return;
    }
    m_pRestoreDefaultPanel->show();
    if (QPushButton *pRestore = m_pButtonBox->button(QDialogButtonBox::RestoreDefaults))
        pRestore->setText(pEditor->getCurrentResource() ? tr("Restore to Original Files") : tr("Restore Defaults"));
}

// Acts on the current tab only, whichever editor sent the signal. Save and Save & Close follow
// that tab, while Save All stays enabled as long as any editor has changes.
void MUEditingScriptDialog::updateSaveAction()
{
    MUResourceEditor *pEditor = getCurrentEditor();
    if (!pEditor)
        return;
    const bool bChanged = pEditor->isContentChange();
    m_pActSave->setEnabled(bChanged);
    m_pActSaveClose->setEnabled(bChanged);
    m_pActSaveAll->setEnabled(!isSavedAll());
    m_pTabEditorWidget->setTabText(m_pTabEditorWidget->currentIndex(), markedTitle(pEditor));
}

void MUEditingScriptDialog::onSave()
{
    if (MUResourceEditor *pEditor = getCurrentEditor())
        pEditor->saveChanges();
    // Saving need not change the text, so no textChanged signal can be counted on to clear the
    // mark and disable the actions.
    updateSaveAction();
}

void MUEditingScriptDialog::onSaveAll()
{
    for (int i = 0; i < m_pTabEditorWidget->count(); ++i) {
        MUResourceEditor *pEditor = editorAt(i);
        if (!pEditor)
            continue;
        pEditor->saveChanges();
        // updateSaveAction renames only the current tab, so the others get their new titles here.
        m_pTabEditorWidget->setTabText(i, markedTitle(pEditor));
    }
    updateSaveAction();
}

void MUEditingScriptDialog::onSaveAndClose()
{
    if (getCurrentEditor())
        onSave();
    // closeTab checks for changes again, so if the save left the editor changed, the user is still
    // asked before the tab goes. With no tab the index is -1 and closeTab returns at once.
    closeTab(m_pTabEditorWidget->currentIndex());
}

// Removes and deletes a tab without any question. The order matters: connections are cut first so
// that a dying editor cannot call back, and the page is taken out before it is deleted.
void MUEditingScriptDialog::removeTab(int nIndex)
{
    QWidget *pEditor = m_pTabEditorWidget->widget(nIndex);
    disconnect(pEditor, nullptr, this, nullptr);
    m_pTabEditorWidget->removeTab(nIndex);
    // If another tab became current, updateToolbar has already moved the focus proxy to it. After
    // the last tab it returns early, so the old proxy is still set and must be cleared before the
    // editor is deleted.
    if (m_pToolBar->focusProxy() == pEditor)
        m_pToolBar->setFocusProxy(nullptr);
    // QTabWidget::removeTab only takes the page out and does not delete it.
    delete pEditor;
}

void MUEditingScriptDialog::removeAllTabs()
{
    // Removing from the end leaves the indexes of the remaining tabs unchanged.
    while (m_pTabEditorWidget->count() > 0)
        removeTab(m_pTabEditorWidget->count() - 1);
}

void MUEditingScriptDialog::closeTab(int nIndex)
{
    MUResourceEditor *pEditor = editorAt(nIndex);
    if (nIndex < 0 || !pEditor)
        return;
    // Puts the focus in the editor that the question is about.
    pEditor->setFocus();
    if (pEditor->isContentChange()) {
        const QMessageBox::StandardButton eAnswer =
            IMessageBox::question(this, kProduct, tr("Do you want to save changes?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Cancel, or any answer but Yes and No, leaves the tab and its text as they are.
        if (eAnswer != QMessageBox::Yes && eAnswer != QMessageBox::No)
            return;
        // The editor learns whether to keep the changes, and this has to happen before removeTab
        // deletes it.
        pEditor->closeEditor(eAnswer == QMessageBox::Yes);
    }
    removeTab(nIndex);
    // The dialog does not stay open without tabs; reject() also ends a running exec().
    if (m_pTabEditorWidget->count() == 0)
        reject();
}

void MUEditingScriptDialog::onOpenFromResources()
{
    // The picker can return several resources. Each gets its own tab or selects the one it already
    // has, and the last one handled ends up current.
    const QList<MUResource *> lsResources = MUCodeResourceDialog::getResource();
    for (MUResource *pResource : lsResources) {
        if (pResource)
            setResourceContent(pResource);
    }
}

void MUEditingScriptDialog::onRestoreDefaults()
{
    if (MUResourceEditor *pEditor = getCurrentEditor())
        pEditor->onRestoreDefault();
}

// ---- window

void MUEditingScriptDialog::keyPressEvent(QKeyEvent *pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Escape: {
        // One question covers all tabs here, unlike closeEvent, which asks for each. Save All
        // stores them, No drops the changes, and any other answer returns before the base class
        // can close the dialog.
        if (!isSavedAll()) {
            const QMessageBox::StandardButton eAnswer =
                IMessageBox::question(this, kProduct, tr("Do you want to save all tabs?"),
                                      QMessageBox::SaveAll | QMessageBox::No | QMessageBox::Cancel,
                                      QMessageBox::SaveAll);
            if (eAnswer == QMessageBox::SaveAll)
                onSaveAll();
            else if (eAnswer != QMessageBox::No)
                return;
        }
        removeAllTabs();
        // The base class turns Escape into reject(), so the tabs are removed before this call.
        QDialog::keyPressEvent(pEvent);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallows Enter, which QDialog would otherwise turn into a click on its default button. A
        // line edit passes the key on after returnPressed, so Enter in the replace field ends up
        // here too.
        pEvent->accept();
        return;
    default:
        QDialog::keyPressEvent(pEvent);
    }
}

void MUEditingScriptDialog::closeEvent(QCloseEvent *pEvent)
{
    // Counts down so that removing tab 2 leaves tabs 1 and 0 in place. Cancel stops the close, but
    // tabs already dealt with stay closed: with three tabs, a Cancel at the second question leaves
    // tabs 0 and 1 open.
    for (int i = m_pTabEditorWidget->count() - 1; i >= 0; --i) {
        MUResourceEditor *pEditor = editorAt(i);
        if (!pEditor) {
            removeTab(i);
            continue;
        }
        pEditor->setFocus();
        if (pEditor->isContentChange()) {
            const QMessageBox::StandardButton eAnswer =
                IMessageBox::question(this, kProduct, tr("Do you want to save changes?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
            if (eAnswer != QMessageBox::Yes && eAnswer != QMessageBox::No) {
                pEvent->ignore();
                return;
            }
            pEditor->closeEditor(eAnswer == QMessageBox::Yes);
        }
        removeTab(i);
    }
    QDialog::closeEvent(pEvent);
}

void MUEditingScriptDialog::hideEvent(QHideEvent *pEvent)
{
    // Stores the switches of the current editor; when the tabs are already gone this does nothing.
    saveSettings();
    QDialog::hideEvent(pEvent);
}

// ---- export

void MUEditingScriptDialog::onExportToFile()
{
    MUResourceEditor *pEditor = getCurrentEditor();
    if (!pEditor)
        return;
    const QString strFile = IFileDialogProvider::instance()->getSaveFileName(
        this, tr("Export To File"), pEditor->getName4Export(), pEditor->getExtension4Export());
    // An empty name means that the user cancelled the file dialog.
    if (strFile.isEmpty())
        return;
    // Writes the text as it stands in the editor, unsaved edits included, and leaves the editor's
    // changed state alone. Success is reported only if the write succeeded.
    if (MUCodeDialogParts::writeTextFile(strFile, pEditor->toPlainText()))
        MUCodeDialogParts::reportExported(this, QMessageBox::NoIcon, tr("Export To File"),
                                          tr("Export to %1 file successfully.").arg(QFileInfo(strFile).fileName()),
                                          strFile);
}

// ---- search and replace

QTextDocument::FindFlags MUEditingScriptDialog::getFindFlags() const
{
    return m_pSearchBar->findFlags();
}

// Replaces the selection if it already is the search text; otherwise it first looks for the next
// match and replaces that. Without a match nothing changes.
void MUEditingScriptDialog::onReplaceNext()
{
    MUResourceEditor *pEditor = getCurrentEditor();
    if (!pEditor)
        return;
    const QString strText = m_pLineEditSearch->text();
    if (pEditor->textCursor().selectedText() != strText && !pEditor->find(strText, getFindFlags()))
        return;
    pEditor->insertPlainText(m_pLineEditReplace->text());
}

// Replaces from the start of the document. In a forward search the cursor stands behind each
// inserted text, so that text is not searched again: replacing "a" with "aa" in "a b a" gives "aa
// b aa" and ends.
void MUEditingScriptDialog::onReplaceAll()
{
    MUResourceEditor *pEditor = getCurrentEditor();
    if (!pEditor)
        return;
    const QString strText = m_pLineEditSearch->text();
    const QString strReplace = m_pLineEditReplace->text();
    QTextCursor block(pEditor->document());
    block.setPosition(0);
    pEditor->setTextCursor(block);
    QTextCursor last = block;
    // An edit block covers the whole document, including edits made through other cursors, so a
    // single undo takes back all replacements.
    block.beginEditBlock();
    while (!strText.isEmpty() && pEditor->find(strText, getFindFlags())) {
        QTextCursor cursor = pEditor->textCursor();
        cursor.insertText(strReplace);
        pEditor->setTextCursor(cursor);
        last = cursor;
    }
    block.endEditBlock();
    // Leaves the cursor behind the last replacement, or at the start if there was none.
    pEditor->setTextCursor(last);
}

// ---- zoom, options and settings

void MUEditingScriptDialog::onChangeZoom(const QString &strText)
{
    if (MUResourceEditor *pEditor = getCurrentEditor())
        pEditor->zoomToText(strText);
}

// Brings the box in line when the editor's zoom changes by other means, such as its own zooming. A
// percentage that is not in the list leaves the box on its old row.
void MUEditingScriptDialog::onZoomChanged(int nPercentage)
{
    if (!m_pZoomBox)
        return;
    const int nRow = m_pZoomBox->findText(QString::number(nPercentage) + QLatin1Char('%'));
    if (nRow < 0)
        return;
    // Without the blocker the new row would call onChangeZoom and send the zoom back to the editor
    // that just reported it.
    const QSignalBlocker blocker(m_pZoomBox);
    m_pZoomBox->setCurrentIndex(nRow);
}

void MUEditingScriptDialog::onShowEditorSettingActions()
{
    MUCodeDialogParts::execMenuUnder(m_pToolBar, m_pActOptions, m_pOptionsMenu);
}

void MUEditingScriptDialog::onShowEditorSetting()
{
    MUCodeDialogParts::showCodeEditorPreferences();
}

void MUEditingScriptDialog::onChangedOptions()
{
    // Saved at once, so the next tab selected reads the new switches in tabSelected.
    saveSettings();
}

void MUEditingScriptDialog::setOption(MUEditingFunctionDialog::Option eOption, bool bOn)
{
    if (MUResourceEditor *pEditor = getCurrentEditor())
        MUEditingFunctionDialog::setEditorOption(pEditor, eOption, bOn);
}

bool MUEditingScriptDialog::getOptionState(MUEditingFunctionDialog::Option eOption) const
{
    MUResourceEditor *pEditor = getCurrentEditor();
    // False also when there is no tab.
    return pEditor && MUEditingFunctionDialog::editorOptionState(pEditor, eOption);
}

void MUEditingScriptDialog::readFromSettings()
{
    if (MUResourceEditor *pEditor = getCurrentEditor())
        MUCodeDialogParts::readEditorSwitches(pEditor);
}

void MUEditingScriptDialog::saveSettings()
{
    if (MUResourceEditor *pEditor = getCurrentEditor())
        MUCodeDialogParts::saveEditorSwitches(pEditor);
}

void MUEditingScriptDialog::resetSettings()
{
    if (MUResourceEditor *pEditor = getCurrentEditor())
        MUCodeDialogParts::resetEditorSwitches(pEditor);
}

void MUEditingScriptDialog::updateEditorValidKeywords()
{
    // Replaces nothing in other tabs: the words go to the current editor, which is why
    // addEditorTab calls this for each new one.
    if (MUResourceEditor *pEditor = getCurrentEditor())
        pEditor->setValidKeywords({QStringLiteral("this"), QStringLiteral("doc"), QStringLiteral("e")});
}
