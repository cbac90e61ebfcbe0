/*
 * Runs a modal editor for a script function and offers a catalogue of ready-made calls beside it.
 * The static entry points share one dialog: they load a private copy of the function, run exec(),
 * and take the result from that copy, so the caller's function stays untouched until the dialog is
 * accepted. onEditContentChanged carries text from the editor into the copy and has to run before
 * getEditingData is read. The catalogue is loaded from JSON once per dialog and feeds both the
 * tree and the suggestions shown for special keywords. Settings are read at construction and
 * written whenever the dialog hides.
 */
#include "panels/functions/mueditingfunctiondialog.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "panels/functions/mucodedialogparts.h"
#include "ui/mupanelactions.h"
#include "ui/mupanelicons.h"
#include "ui/imessagebox.h"
#include "ui/iui.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QUuid>

namespace {

// Catalogue items keep their HTML description under the first role and the call text to insert
// under the second. Category rows have no call text.
constexpr int kDescriptionRole = Qt::UserRole;
constexpr int kCallRole = Qt::UserRole + 1;

// Category codes of the catalogue file and their names.
const QList<QPair<int, QString>> &categories()
{
    // The codes match the "type" field of the catalogue entries, and the names become the keys of
    // m_mapPrebuiltFunctions. onChangeCurrentKeyword spells the same names out, so a name changed
    // here alone would leave its keyword with an empty suggestion list.
    static const QList<QPair<int, QString>> lsRows = {
        {1, QStringLiteral("Document")}, {2, QStringLiteral("Timeline")}, {4, QStringLiteral("Element")},
        {5, QStringLiteral("Event")},    {6, QStringLiteral("Preloader")},
    };
    return lsRows;
}

// Looks up a catalogue text at run time, with the text itself as the translation source in the
// "QObject" context. Escaping comes after translation so that characters such as < in either
// language show as text instead of being parsed as markup.
QString translatedEscaped(const QString &strText)
{
    // Held in a named variable because translate() receives a bare pointer into these bytes.
    const QByteArray baSource = strText.toUtf8();
    return QCoreApplication::translate("QObject", baSource.constData()).toHtmlEscaped();
}

} // namespace

FunctionItemModel::FunctionItemModel(QObject *pParent) : QStandardItemModel(pParent) {}

// Plain text lets a dragged entry be dropped into an ordinary text editor.
QStringList FunctionItemModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

// Joins the call texts of the dragged rows without a separator. A category row adds nothing, since
// it holds no data under kCallRole. The caller takes ownership of the returned object.
QMimeData *FunctionItemModel::mimeData(const QModelIndexList &lsIndexes) const
{
    QString strText;
    for (const QModelIndex &index : lsIndexes) {
        if (index.isValid())
            strText += index.data(kCallRole).toString();
    }
    auto *pData = new QMimeData;
    pData->setText(strText);
    return pData;
}

// Standard items are editable by default; the flag is removed so that entry names, which
// onAPIDoubleClicked measures, stay as loaded.
Qt::ItemFlags FunctionItemModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QStandardItemModel::flags(index);
    return index.isValid() ? flags & ~Qt::ItemIsEditable : flags;
}

// A QPointer, because the dialog is a child of the main window: when the parent deletes it, the
// pointer turns null and getInstance can build a new dialog instead of returning a dangling one.
QPointer<MUEditingFunctionDialog> MUEditingFunctionDialog::s_pInstance;

MUEditingFunctionDialog *MUEditingFunctionDialog::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new MUEditingFunctionDialog(ICore::getMainWindow(),
                                                  Qt::Dialog | Qt::WindowMaximizeButtonHint
                                                      | Qt::WindowCloseButtonHint);
    return s_pInstance;
}

bool MUEditingFunctionDialog::hasInstance()
{
    return !s_pInstance.isNull();
}

// Can be called without an instance, as deleting a null pointer does nothing.
void MUEditingFunctionDialog::destroyInstance()
{
    delete s_pInstance.data();
    s_pInstance = nullptr;
}

// Returns a new function that the caller owns, or null when the dialog is not accepted. The
// function is not added to pManager here; the manager serves the duplicate name check in onAccept.
// The id of -1 marks it as not yet having one of its own.
MUFunction *MUEditingFunctionDialog::createNewFunction(MUFunctionData::FunctionType nType,
                                                      MUFunctionManager *pManager)
{
    MUEditingFunctionDialog *pDialog = getInstance();
    pDialog->setFunctionManager(pManager);
    pDialog->setAddNewFunction(nType);
    if (pDialog->exec() != QDialog::Accepted)
        return nullptr;
    pDialog->onEditContentChanged();
    MUFunction *pFunction = MUFunction::createFunction(nType);
    MUFunctionData data = pDialog->getEditingData();
    data.m_nType = nType;
    pFunction->setData(data);
    pFunction->setId(-1);
    return pFunction;
}

// Returns true only when pFunction was really changed. Accepting the dialog without a difference
// counts as false, which lets editFunctionAsCommand avoid an undo step that does nothing.
bool MUEditingFunctionDialog::editFunction(MUFunction *pFunction, MUFunctionManager *pManager)
{
    if (!pFunction)
        return false;
    MUEditingFunctionDialog *pDialog = getInstance();
    pDialog->setFunctionManager(pManager);
    pDialog->setEditFunction(pFunction);
    if (pDialog->exec() != QDialog::Accepted)
        return false;
    pDialog->onEditContentChanged();
    MUFunctionData data = pDialog->getEditingData();
    if (!(data != pFunction->getData()))
        return false;
    // The type is taken from the function itself, so an edit cannot turn one kind of function into
    // another.
    data.m_nType = pFunction->getType();
    pFunction->setData(data);
    return true;
}

// Unlike editFunction, this needs a valid pFunction and pDocument, since both are dereferenced.
// Returns false, with nothing submitted, when the edit was cancelled or changed nothing.
bool MUEditingFunctionDialog::editFunctionAsCommand(MUFunction *pFunction, MUFunctionManager *pManager,
                                                    MUDocument *pDocument, const QString &strCommandText)
{
    // The dialog writes the function itself; the action only undoes it.
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeFunction, pDocument, 5, true);
    // Both the action and the old uuid have to be prepared before the dialog opens, because
    // editFunction overwrites the function's data when it succeeds.
    pAction->prepareToChangeJSFunctionParams(pFunction);
    const QUuid oldUuid = pFunction->getUuid();
    if (!editFunction(pFunction, pManager)) {
        delete pAction;
        return false;
    }
    // The old uuid goes in behind the parameters already prepared, and the function then gets a
    // fresh one, so its state before and after the edit can be told apart by uuid.
    pAction->m_lsParams << new MUCmdParam(oldUuid.toString());
    pFunction->setUuid(QUuid::createUuid());
    auto *pCommand = new MUCommand(pDocument, strCommandText, nullptr, nullptr);
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
    return true;
}

MUEditingFunctionDialog::MUEditingFunctionDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setupUi(this);
    m_bShowList = true;

    m_pActExport = new QAction(icon16("export_resource"), tr("Export to File"), this);
    m_pActOptions = new QAction(icon16("preferences"), tr("Options"), this);
    m_pActShowList = new QAction(tr("Show API"), this);
    m_pActShowList->setCheckable(true);
    m_pActSearch = new QAction(icon16("search"), tr("Search"), this);
    m_pActSearch->setShortcut(QKeySequence::Find);
    m_pActReplace = new QAction(icon16("replace"), tr("Replace"), this);
    m_pActReplace->setShortcut(QKeySequence::Replace);
    for (QAction *pAction : {m_pActSearch, m_pActReplace}) {
        MUCodeDialogParts::setShortcutTip(pAction);
        // The shortcuts work anywhere in the dialog, not only on the tool bar.
        addAction(pAction);
    }

    MUFunctionContentEdit *pEditor = m_pJSContentEditor;
    m_pToolBar = MUPanelActions::newToolBar(this);
    // Focus given to the tool bar is passed on to the editor, so the author can go on typing after
    // using it.
    m_pToolBar->setFocusProxy(pEditor);
    MUCodeDialogParts::addEditingActions(m_pToolBar, pEditor, m_pActExport, m_pActSearch, m_pActReplace);
    m_pTopLayout->insertWidget(0, m_pToolBar);

    m_pZoomBox = MUCodeDialogParts::newZoomBox(this);
    // Set before currentTextChanged is connected, so filling in the initial text does not call
    // onChangeZoom.
    m_pZoomBox->setCurrentText(QStringLiteral("100%"));
    m_pToolBar->addWidget(m_pZoomBox);
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pActOptions);

    m_pOptionsMenu = new QMenu(this);
    m_pOptionsMenu->setIcon(icon16("preferences"));
    for (auto eId : {MUFunctionContentEdit::CodeSuggestion, MUFunctionContentEdit::CodeFolding,
                     MUFunctionContentEdit::LineNumber, MUFunctionContentEdit::LineWrap,
                     MUFunctionContentEdit::BracketMatching})
        m_pOptionsMenu->addAction(pEditor->getAction(eId));
    m_pOptionsMenu->addSeparator();
    m_pOptionsMenu->addAction(m_pActShowList);
    m_pOptionsMenu->addSeparator();
    m_pActMoreOptions = m_pOptionsMenu->addAction(icon16("preferences"), tr("More Options"));

    // Has to come before the connections below: the tree gets its selection model from setModel,
    // which is called in here, and the connection to currentChanged needs that object.
    initAPIBrowser();

    connect(m_pActOptions, &QAction::triggered, this, &MUEditingFunctionDialog::onShowEditorSettingActions);
    connect(m_pActMoreOptions, &QAction::triggered, this, &MUEditingFunctionDialog::onShowEditorSetting);
    connect(m_pActExport, &QAction::triggered, this, &MUEditingFunctionDialog::onExportToFile);
    // Connected to triggered, not toggled, so the setChecked call in onShowEditorSettingActions
    // only updates the tick and does not run showPrebuiltFunctions.
    connect(m_pActShowList, &QAction::triggered, this, &MUEditingFunctionDialog::showPrebuiltFunctions);
    connect(m_pZoomBox, &QComboBox::currentTextChanged, this, &MUEditingFunctionDialog::onChangeZoom);
    connect(pEditor, &MUCodeEdit::zoomChanged, this, &MUEditingFunctionDialog::onZoomChanged);
    connect(pEditor, &MUCodeEdit::editingFinished, this, &MUEditingFunctionDialog::onEditContentChanged);
    connect(m_pListViewFunctions->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MUEditingFunctionDialog::onDescriptionChanged);
    connect(m_pButtonBox, &QDialogButtonBox::accepted, this, &MUEditingFunctionDialog::onAccept);
    connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pListViewFunctions, &QTreeView::doubleClicked, this, &MUEditingFunctionDialog::onAPIDoubleClicked);
    connect(pEditor, &MUPlainTextEdit::changeKeyword, this, &MUEditingFunctionDialog::onChangeCurrentKeyword);
    m_pSearchBar = new MUCodeSearchBar(MUCodeSearchBar::widgetsOf(*this), [pEditor] { return pEditor; }, this);
    connect(m_pActSearch, &QAction::triggered, this, [this] { m_pSearchBar->show(false); });
    connect(m_pActReplace, &QAction::triggered, this, [this] { m_pSearchBar->show(true); });
    // Return in the replace field acts like the Replace button. The key press then travels on to
    // the dialog, where keyPressEvent stops it.
    connect(m_pLineEditReplace, &QLineEdit::returnPressed, this, &MUEditingFunctionDialog::onReplaceNext);
    connect(m_pBtReplace, &QPushButton::clicked, this, &MUEditingFunctionDialog::onReplaceNext);
    connect(m_pBtReplaceAll, &QPushButton::clicked, this, &MUEditingFunctionDialog::onReplaceAll);

    // Comes last because it changes the editor and the catalogue pane, which must both be set up
    // by then.
    readFromSettings();
    updateSuggestion();
}

MUEditingFunctionDialog::~MUEditingFunctionDialog()
{
    // The working copy belongs to the dialog. The model was created without a parent and a view
    // does not own its model, so it is deleted here too.
    delete m_pEditingFunction;
    delete m_pApiModel;
}

// ---- preparing and reading the working copy

void MUEditingFunctionDialog::loadEditor(MUFunction *pCopy)
{
    // Takes ownership of pCopy and frees the copy from the previous use of the shared dialog.
    // Passing the function that is already loaded would therefore leave a dangling pointer.
    delete m_pEditingFunction;
    m_pEditingFunction = pCopy;
    // Parameters can be edited for plain functions only; the other types keep the parameter list
    // they come with.
    m_pJSContentEditor->setAllowEditParams(pCopy->getType() == MUFunctionData::PlainFunction);
    // setPlainText also clears the undo history.
    m_pJSContentEditor->setPlainText(pCopy->toString(true));
    // Both updates look at the type of m_pEditingFunction, so they have to follow the assignment
    // above.
    updateEditorValidKeywords();
    updateSuggestion();
}

// Starts from an empty function of the given type and selects its name, so that typing replaces
// the name straight away.
void MUEditingFunctionDialog::setAddNewFunction(MUFunctionData::FunctionType nType)
{
    MUFunction *pCopy = MUFunction::createFunction(nType);
    pCopy->setId(-1);
    loadEditor(pCopy);
    m_pJSContentEditor->selectFunctionName();
}

void MUEditingFunctionDialog::setEditFunction(MUFunction *pFunction)
{
    if (!pFunction)
        return;
    MUFunction *pCopy = MUFunction::createFunction(pFunction->getType());
    // The id is copied so that onAccept can recognise the original in the manager. Without it,
    // keeping the old name would be reported as a duplicate of itself.
    pCopy->setId(pFunction->getId());
    pCopy->setData(pFunction->getData());
    loadEditor(pCopy);
}

// Returns default data when no function has been loaded yet.
MUFunctionData MUEditingFunctionDialog::getEditingData() const
{
    return m_pEditingFunction ? m_pEditingFunction->getData() : MUFunctionData();
}

// Copies content, name and parameters from the editor into the working copy. It runs when the
// editor reports the end of editing, and is also called directly before the copy is read, as the
// last typing may not have arrived yet. Content and name are set only if they differ; the
// parameters are written each time.
void MUEditingFunctionDialog::onEditContentChanged()
{
    if (!m_pEditingFunction)
        return;
    const QString strContent = m_pJSContentEditor->getFunctionContent();
    const QString strName = m_pJSContentEditor->getFunctionName();
    if (strContent != m_pEditingFunction->getContent())
        m_pEditingFunction->setContent(strContent);
    if (strName != m_pEditingFunction->getName())
        m_pEditingFunction->setName(strName);
    m_pEditingFunction->setParams(m_pJSContentEditor->getFunctionParams());
}

// Functions of type -1 get no extra valid keywords; for other types "this", "doc" and "e" are
// accepted.
void MUEditingFunctionDialog::updateEditorValidKeywords()
{
    QStringList lsKeywords;
    if (m_pEditingFunction && m_pEditingFunction->getType() != -1)
        lsKeywords << QStringLiteral("this") << QStringLiteral("doc") << QStringLiteral("e");
    m_pJSContentEditor->setValidKeywords(lsKeywords);
}

// Builds the general suggestion list from the editor's keywords and known identifiers.
// onChangeCurrentKeyword swaps in a category's calls for a while and comes back here to restore
// this list.
void MUEditingFunctionDialog::updateSuggestion()
{
    QStringList lsStrings = m_pJSContentEditor->getKeywords() + m_pJSContentEditor->getKnownIds();
    if (m_pEditingFunction && m_pEditingFunction->getType() != -1)
        lsStrings << QStringLiteral("doc") << QStringLiteral("e");
    m_pJSContentEditor->setSuggestionStrings(lsStrings);
}

// ---- accepting and closing

void MUEditingFunctionDialog::onAccept()
{
    if (!m_pEditingFunction)
        return;
    const QString strName = m_pJSContentEditor->getFunctionName();
    m_pJSContentEditor->setFocus();
    QString strError;
    // The first failing check decides the message: an empty name, then a reserved word, then a
    // name taken by another function. Without a manager the duplicate check is skipped.
    if (strName.isEmpty()) {
        strError = tr("Function name is empty!");
    } else if (m_pJSContentEditor->getKeywords().contains(strName, Qt::CaseSensitive)) {
        strError = tr("Function name is invalid!");
    } else if (m_pFunctionManager) {
        const MUFunction *pNamesake = m_pFunctionManager->findFunctionByName(strName);
        // A namesake with the same id is the function being edited. A new function carries -1, so
        // a stored function with another id and the same name blocks it.
        if (pNamesake && pNamesake->getId() != m_pEditingFunction->getId())
            strError = tr("Function name is duplicated!");
    }
    if (strError.isEmpty()) {
        // The working copy follows the editor only on focus loss; OK must
        // not depend on where the toolkit leaves the focus.
        onEditContentChanged();
        accept();
        return;
    }
    const QMessageBox::StandardButton eAnswer = IMessageBox::question(
        this, tr("Murel"), tr("Error: ") + strError + QLatin1Char('\n') + tr("Do you want to continue editing this function?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // No gives up the whole edit and closes the dialog as rejected; the other answer keeps it open
    // with the name selected for correction.
    if (eAnswer == QMessageBox::No)
        reject();
    else
        m_pJSContentEditor->selectFunctionName();
}

void MUEditingFunctionDialog::closeEvent(QCloseEvent *pEvent)
{
    m_pJSContentEditor->setFocus();
    // Undo history stands in for a "modified" flag. It is cleared when loadEditor sets the text,
    // so typing a word and undoing it again lets the dialog close without a question.
    if (!m_pJSContentEditor->document()->isUndoAvailable()) {
        pEvent->accept();
        reject();
        return;
    }
    const QMessageBox::StandardButton eAnswer =
        IMessageBox::question(this, tr("Murel"), tr("Do you want to save changes?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (eAnswer == QMessageBox::No) {
        pEvent->accept();
        reject();
        return;
    }
    // Yes and Cancel both keep the window open at this point. For Yes, onAccept then closes it if
    // the name passes its checks, so an invalid name does not lose the text.
    pEvent->ignore();
    if (eAnswer == QMessageBox::Yes)
        onAccept();
}

// Swallows Return and Enter that reach the dialog. QDialog would otherwise press its default
// button, and confirming a text in the search row could close the editor.
void MUEditingFunctionDialog::keyPressEvent(QKeyEvent *pEvent)
{
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

// The shared dialog lives on between uses, so settings are saved on hiding, whether it was
// accepted or rejected, and not in the destructor.
void MUEditingFunctionDialog::hideEvent(QHideEvent *pEvent)
{
    saveSettings();
    QDialog::hideEvent(pEvent);
}

// ---- export

void MUEditingFunctionDialog::onExportToFile()
{
    // Brings the working copy up to date first, because the suggested file name is built from its
    // name: a function called "start" is offered as "start.js".
    onEditContentChanged();
    if (!m_pEditingFunction)
        return;
    const QString strFile = IFileDialogProvider::instance()->getSaveFileName(
        this, tr("Export Function"), m_pEditingFunction->getName() + QStringLiteral(".js"), tr("(*.js)"));
    // An empty path means the author cancelled the file dialog.
    if (strFile.isEmpty())
        return;
    if (MUCodeDialogParts::writeTextFile(strFile, m_pJSContentEditor->toPlainText()))
        MUCodeDialogParts::reportExported(this, QMessageBox::Information, tr("Export Function"),
                                          tr("Function was exported successfully."), strFile);
}

// ---- search and replace

void MUEditingFunctionDialog::onReplaceNext()
{
    const QString strText = m_pLineEditSearch->text();
    const QString strReplace = m_pLineEditReplace->text();
    // A selection that equals the search text exactly is replaced where it stands. Otherwise the
    // search moves to the next match first, and the method ends quietly if there is none.
    if (m_pJSContentEditor->textCursor().selectedText() != strText
        && !m_pJSContentEditor->find(strText, m_pSearchBar->findFlags()))
        return;
    // The editor decides whether its current selection may be overwritten. On refusal the author
    // is told and the search moves on, so the next attempt does not stop at the same place.
    if (m_pJSContentEditor->canInsertText(strReplace)) {
        m_pJSContentEditor->insertPlainText(strReplace);
        return;
    }
    IMessageBox::information(this, tr("Murel"), tr("Cannot replace the current text."), QMessageBox::Ok);
    m_pJSContentEditor->find(strText, m_pSearchBar->findFlags());
}

void MUEditingFunctionDialog::onReplaceAll()
{
    const QString strText = m_pLineEditSearch->text();
    const QString strReplace = m_pLineEditReplace->text();
    // This cursor has two jobs: it sends the search to the start of the document, wherever the
    // caret was, and it holds the edit block that makes the whole run a single undo step.
    QTextCursor block(m_pJSContentEditor->document());
    block.setPosition(0);
    m_pJSContentEditor->setTextCursor(block);
    block.beginEditBlock();
    bool bFailed = false;
    // An empty search text never enters the loop. Otherwise it runs until find reports no further
    // match.
    while (!strText.isEmpty() && m_pJSContentEditor->find(strText, m_pSearchBar->findFlags())) {
        if (!m_pJSContentEditor->canInsertText(strReplace)) {
            bFailed = true;
            // The refused match stays selected, and the next find continues behind it, so one
            // protected place does not stop the rest from being replaced.
            continue;
        }
        QTextCursor cursor = m_pJSContentEditor->textCursor();
        cursor.insertText(strReplace);
        // insertText leaves the cursor behind the new text, and the search resumes from there.
        // Replacing "a" with "aa" in "a a" thus gives "aa aa" and ends, instead of matching its
        // own output again.
        m_pJSContentEditor->setTextCursor(cursor);
    }
    // Must be reached on each way out of the loop, as an edit block left open would hold back the
    // document's layout and undo handling.
    block.endEditBlock();
    m_pJSContentEditor->setTextCursor(block);
    if (bFailed)
        IMessageBox::information(this, tr("Murel"), tr("Failed to replace some words."), QMessageBox::Ok);
}

// ---- zoom and options

void MUEditingFunctionDialog::onChangeZoom(const QString &strText)
{
    m_pJSContentEditor->zoomToText(strText);
}

void MUEditingFunctionDialog::onZoomChanged(int nPercentage)
{
    // The zoom came from the editor, so the box is updated silently; otherwise its text change
    // would call onChangeZoom and send the value back.
    const QSignalBlocker blocker(m_pZoomBox);
    m_pZoomBox->setCurrentText(QString::number(nPercentage) + QLatin1Char('%'));
}

void MUEditingFunctionDialog::onShowEditorSettingActions()
{
    // isHidden reports the pane's own state, regardless of whether its parents are visible, so the
    // tick matches what the menu entry switches.
    m_pActShowList->setChecked(!m_pPrebuiltFunctionPane->isHidden());
    MUCodeDialogParts::execMenuUnder(m_pToolBar, m_pActOptions, m_pOptionsMenu);
}

void MUEditingFunctionDialog::onShowEditorSetting()
{
    MUCodeDialogParts::showCodeEditorPreferences();
}

// Keeps m_bShowList in step with the pane, since saveSettings and getOptionState read the flag and
// not the widget.
void MUEditingFunctionDialog::showPrebuiltFunctions(bool bShow)
{
    m_pPrebuiltFunctionPane->setVisible(bShow);
    m_bShowList = bShow;
}

// ---- settings

void MUEditingFunctionDialog::setOption(Option eOption, bool bOn)
{
    if (eOption == ShowPrebuiltFunctions)
        showPrebuiltFunctions(bOn);
    else
        setEditorOption(m_pJSContentEditor, eOption, bOn);
}

bool MUEditingFunctionDialog::getOptionState(Option eOption) const
{
    return eOption == ShowPrebuiltFunctions ? m_bShowList : editorOptionState(m_pJSContentEditor, eOption);
}

void MUEditingFunctionDialog::setEditorOption(MUCodeEdit *pEditor, Option eOption, bool bOn)
{
    switch (eOption) {
    case CodeSuggestion:
        pEditor->setSuggestionEnabled(bOn);
        break;
    case CodeFolding:
        pEditor->setCodeFoldingEnabled(bOn);
        break;
    case LineWrap:
        pEditor->setTextWrapEnabled(bOn);
        break;
    case BracketMatching:
        pEditor->setBracketsMatchingEnabled(bOn);
        break;
    case LineNumber:
        pEditor->setLineNumbersVisible(bOn);
        break;
    // The catalogue pane belongs to the dialog and not to a code editor, so setOption handles this
    // case before coming here.
    case ShowPrebuiltFunctions:
        break;
    }
}

bool MUEditingFunctionDialog::editorOptionState(const MUCodeEdit *pEditor, Option eOption)
{
    switch (eOption) {
    case CodeSuggestion:
        return pEditor->isSuggestionEnabled();
    case CodeFolding:
        return pEditor->isCodeFoldingEnabled();
    case LineWrap:
        return pEditor->isTextWrapEnabled();
    case BracketMatching:
        return pEditor->isBracketsMatchingEnabled();
    case LineNumber:
        return pEditor->isLineNumbersVisible();
    // An editor has no such state; getOptionState answers this option from m_bShowList.
    case ShowPrebuiltFunctions:
        return false;
    }
    return false;
}

void MUEditingFunctionDialog::setColor(MUCodeEdit::ColorComponent eComponent, const QColor &color)
{
    m_pJSContentEditor->setColor(eComponent, color);
}

QColor MUEditingFunctionDialog::getColor(MUCodeEdit::ColorComponent eComponent) const
{
    return m_pJSContentEditor->getColor(eComponent);
}

void MUEditingFunctionDialog::readFromSettings()
{
    MUFunctionContentEdit *pEditor = m_pJSContentEditor;
    MUCodeDialogParts::readEditorSwitches(pEditor);
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    const QString strShowListKey = MUCodeDialogParts::kSettingsGroup + QStringLiteral("/prebuilt_function");
    // The pane stays hidden unless a stored value says otherwise, including when there are no
    // settings at all.
    m_bShowList = pSettings && pSettings->contains(strShowListKey) && pSettings->value(strShowListKey).toBool();
    m_pPrebuiltFunctionPane->setVisible(m_bShowList);
    if (!pSettings)
        return;
    pSettings->beginGroup(MUCodeDialogParts::kSettingsGroup);
    pSettings->beginGroup(QStringLiteral("Color"));
    for (int i = MUCodeEdit::Background; i <= MUCodeEdit::FoldIndicator; ++i) {
        const QString strKey = QString::number(i);
        // A colour without a stored value keeps what the editor already has.
        if (pSettings->contains(strKey))
            pEditor->setColor(MUCodeEdit::ColorComponent(i),
                              QColor::fromRgba(QRgb(quint32(pSettings->value(strKey).toInt()))));
    }
    // One endGroup for each beginGroup: the settings object is shared, and a group left open would
    // be put in front of the keys other code uses afterwards.
    pSettings->endGroup();
    pSettings->endGroup();
}

void MUEditingFunctionDialog::saveSettings()
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    MUFunctionContentEdit *pEditor = m_pJSContentEditor;
    MUCodeDialogParts::saveEditorSwitches(pEditor);
    pSettings->beginGroup(MUCodeDialogParts::kSettingsGroup);
    // Inside the group this becomes "FunctionEditor/prebuilt_function", the full key that
    // readFromSettings looks up.
    pSettings->setValue(QStringLiteral("prebuilt_function"), m_bShowList);
    pSettings->beginGroup(QStringLiteral("Color"));
    // Colours are stored by component number as signed 32-bit values with alpha. Opaque white,
    // 0xFFFFFFFF, is written as -1, and readFromSettings casts it back through quint32 to the same
    // colour. Renumbering the components would assign stored colours to the wrong parts.
    for (int i = MUCodeEdit::Background; i <= MUCodeEdit::FoldIndicator; ++i)
        pSettings->setValue(QString::number(i), qint32(pEditor->getColor(MUCodeEdit::ColorComponent(i)).rgba()));
    pSettings->endGroup();
    pSettings->endGroup();
}

// Changes the live editor and pane only; the defaults reach the stored settings when the dialog
// next hides and saveSettings runs.
void MUEditingFunctionDialog::resetSettings()
{
    MUFunctionContentEdit *pEditor = m_pJSContentEditor;
    MUCodeDialogParts::resetEditorSwitches(pEditor);
    m_bShowList = false;
    m_pPrebuiltFunctionPane->hide();
    const QMap<int, QColor> mapDefaults = MUCodeEdit::getDefaultColorMap();
    for (auto it = mapDefaults.cbegin(); it != mapDefaults.cend(); ++it)
        pEditor->setColor(MUCodeEdit::ColorComponent(it.key()), it.value());
}

// ---- the catalogue of ready-made calls

void MUEditingFunctionDialog::initAPIList()
{
    QFile file(QDir(ICore::resourcePath()).absoluteFilePath(QStringLiteral("resources/muapidata.json")));
    // Without the file the map stays empty, and the tree shows its categories with no entries.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray jaEntries = QJsonDocument::fromJson(file.readAll()).array();
    file.close();
    // Entries are gathered by type code first and moved to their category names at the end.
    QMap<int, QList<PrebuiltFunctionData>> mapLists;
    for (const QJsonValue &jvEntry : jaEntries) {
        const QJsonObject joEntry = jvEntry.toObject();
        const QString strName = joEntry.value(QStringLiteral("name")).toString();
        const int nType = joEntry.value(QStringLiteral("type")).toInt();
        // Builds the call and its description side by side: the name "play" with parameters "a"
        // and "b" gives "play(a, b)", and without parameters "play()". onAPIDoubleClicked relies
        // on this form of name, parenthesis, parameters, parenthesis.
        QString strCall = strName + QLatin1Char('(');
        QString strBody = QStringLiteral("<p>") + translatedEscaped(joEntry.value(QStringLiteral("description")).toString())
                          + QStringLiteral("</p>");
        bool bFirst = true;
        for (const QJsonValue &jvParam : joEntry.value(QStringLiteral("params")).toArray()) {
            const QJsonObject joParam = jvParam.toObject();
            const QString strParam = joParam.value(QStringLiteral("name")).toString();
            strBody += QStringLiteral("<p>-&nbsp;<span style = 'font-weight: bold;'>") + strParam
                       + QStringLiteral("</span>&nbsp;{") + joParam.value(QStringLiteral("type")).toString()
                       + QStringLiteral("}:&nbsp;")
                       + translatedEscaped(joParam.value(QStringLiteral("description")).toString())
                       + QStringLiteral("</p>");
            if (!bFirst)
                strCall += QStringLiteral(", ");
            strCall += strParam;
            bFirst = false;
        }
        QString strReturn = QStringLiteral("<p><span style=\"text-decoration: underline;\">Return</span>:&nbsp;"
                                           "{<span style=\"font-style: italic;\">")
                            + joEntry.value(QStringLiteral("return_type")).toString() + QStringLiteral("</span>}");
        const QString strReturnDesc = translatedEscaped(joEntry.value(QStringLiteral("return_desc")).toString());
        if (!strReturnDesc.isEmpty())
            strReturn += QStringLiteral("&nbsp;") + strReturnDesc;
        strCall += QLatin1Char(')');
        const QString strDescription = QStringLiteral("<h2>") + strCall + QStringLiteral("</h2>") + strBody + strReturn;
        mapLists[nType].append(PrebuiltFunctionData(strName, strCall, strDescription));
    }
    // Only codes listed in categories() are carried over. An entry with type 3, or with no type,
    // which reads as 0, is dropped. A category without entries gets an empty list.
    for (const auto &row : categories())
        m_mapPrebuiltFunctions.insert(row.second, mapLists.value(row.first));
}

// Builds a two-level tree with categories at the top and calls below. Other methods tell the two
// apart by whether an index has a valid parent, so a further level would need changes there.
void MUEditingFunctionDialog::initAPIBrowser()
{
    initAPIList();
    m_pApiModel = new FunctionItemModel;
    QStringList lsNames;
    for (const auto &row : categories())
        lsNames << row.second;
    // Sorted by name, so the order of rows in categories() has no effect on the tree.
    lsNames.sort();
    QFont boldFont = font();
    boldFont.setWeight(QFont::Bold);
    for (const QString &strCategory : qAsConst(lsNames)) {
        auto *pCategory = new QStandardItem(strCategory);
        pCategory->setFont(boldFont);
        pCategory->setData(QString(), kDescriptionRole);
        for (const PrebuiltFunctionData &entry : m_mapPrebuiltFunctions.value(strCategory)) {
            auto *pEntry = new QStandardItem(entry.getName());
            pEntry->setData(entry.getDescription(), kDescriptionRole);
            pEntry->setData(entry.getExeCommand(), kCallRole);
            pEntry->setData(entry.getDescription(), Qt::ToolTipRole);
            pCategory->appendRow(pEntry);
        }
        m_pApiModel->appendRow(pCategory);
    }
    m_pListViewFunctions->setModel(m_pApiModel);
    m_pListViewFunctions->setHeaderHidden(true);
    m_pListViewFunctions->setIndentation(20);
    m_pListViewFunctions->setUniformRowHeights(true);
    m_pListViewFunctions->setDragEnabled(true);
    m_pListViewFunctions->setDragDropMode(QAbstractItemView::DragOnly);
    m_pListViewFunctions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTextEditDescription->setReadOnly(true);
    m_pTextEditDescription->setFocusPolicy(Qt::NoFocus);
    m_pTextEditDescription->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Returns the call texts of a category, or an empty list for an unknown name.
QStringList MUEditingFunctionDialog::getSuggestionOfKeyword(const QString &strCategory) const
{
    QStringList lsCalls;
    for (const PrebuiltFunctionData &entry : m_mapPrebuiltFunctions.value(strCategory))
        lsCalls << entry.getExeCommand();
    return lsCalls;
}

// Shows the description of a call; selecting a category, or nothing, clears the text.
void MUEditingFunctionDialog::onDescriptionChanged(const QModelIndex &index)
{
    if (index.isValid() && index.parent().isValid())
        m_pTextEditDescription->setHtml(index.data(kDescriptionRole).toString());
    else
        m_pTextEditDescription->clear();
}

void MUEditingFunctionDialog::onAPIDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || !index.parent().isValid())
        return;
    const QString strCall = index.data(kCallRole).toString();
    MUFunctionContentEdit *pEditor = m_pJSContentEditor;
    // Where the caret's place does not accept the text, the call is added to the function's
    // content instead of being dropped.
    if (pEditor->canInsertText(strCall))
        pEditor->insertPlainText(strCall);
    else
        pEditor->appendToContent(strCall);
    // The difference is the parameter text plus two parentheses. For "play(a, b)" it is 10 - 4 =
    // 6: the caret steps left over the closing parenthesis and then selects 6 - 2 = 4 characters,
    // "a, b", ready to be typed over. "play()" gives 2 and selects nothing. This counts on the
    // caret standing right behind the call.
    const int nParams = strCall.size() - index.data(Qt::DisplayRole).toString().size();
    if (nParams > 2) {
        QTextCursor cursor = pEditor->textCursor();
        cursor.movePosition(QTextCursor::Left);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, nParams - 2);
        pEditor->setTextCursor(cursor);
    }
    pEditor->setFocus();
}

// Picks the suggestions for the keyword the editor reports. What "this" offers depends on the type
// of the loaded function, with scene and element handlers sharing "Element", while "doc" and "e"
// map to fixed categories.
void MUEditingFunctionDialog::onChangeCurrentKeyword(const QString &strKeyword)
{
    QString strCategory;
    if (strKeyword == QLatin1String("this") && m_pEditingFunction) {
        switch (m_pEditingFunction->getType()) {
        case MUFunctionData::DocumentEventHandler:
            strCategory = QStringLiteral("Document");
            break;
        case MUFunctionData::TimelineEventHandler:
            strCategory = QStringLiteral("Timeline");
            break;
        case MUFunctionData::SceneEventHandler:
        case MUFunctionData::ElementEventHandler:
            strCategory = QStringLiteral("Element");
            break;
        case MUFunctionData::PreloaderEventHandler:
            strCategory = QStringLiteral("Preloader");
            break;
        default:
            break;
        }
    } else if (strKeyword == QLatin1String("doc")) {
        strCategory = QStringLiteral("Document");
    } else if (strKeyword == QLatin1String("e")) {
        strCategory = QStringLiteral("Event");
    }
    // Covers other words, and "this" in a function whose type has no category: the keyword is
    // cleared and the general list replaces any category's calls left from before.
    if (strCategory.isEmpty()) {
        m_pJSContentEditor->setCurrentKeyword(QString());
        updateSuggestion();
        return;
    }
    m_pJSContentEditor->setCurrentKeyword(strKeyword);
    m_pJSContentEditor->setSuggestionStrings(getSuggestionOfKeyword(strCategory));
}
