/*
 * Holds the building blocks of a code editing dialog: a search bar wired to existing widgets, and
 * free functions for editor switches, toolbar, menus, preferences and text export. The search bar
 * turns its widgets' signals into mark() and findWrapping() calls on whichever editor its callback
 * returns at that moment. The editor switches travel between MUCodeEdit and the shared QSettings,
 * with matching defaults in the read and reset functions. Exporting is split in two:
 * writeTextFile() writes or reports the failure itself, and reportExported() shows a result the
 * caller has worded.
 */
#include "panels/functions/mucodedialogparts.h"

#include "core/documentmanager.h"
#include "core/hostseams.h"
#include "core/icore.h"
#include "core/ioptionsdlg.h"
#include "core/mainwindow.h"
#include "editors/mucodeedit.h"
#include "editors/mucodeeditactions.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/io/mufilefailure.h"
#include "model/io/muownfiles.h"
#include "model/io/musafewrite.h"
#include "ui/imessagebox.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// The widgets used here are dereferenced at once, so they must exist before the bar is built.
// fnEditor is called anew for each action, so the editor may change or be null between calls, but
// the function itself must not be empty.
MUCodeSearchBar::MUCodeSearchBar(const Widgets &widgets, std::function<MUCodeEdit *()> fnEditor, QObject *pParent)
    : QObject(pParent), m_widgets(widgets), m_fnEditor(std::move(fnEditor))
{
    connect(m_widgets.pLineSearch, &QLineEdit::textChanged, this, &MUCodeSearchBar::onKeywordChanged);
    connect(m_widgets.pLineSearch, &QLineEdit::returnPressed, this, [this] { find({}); });
    connect(m_widgets.pBtExit, &QAbstractButton::clicked, this, &MUCodeSearchBar::onExit);
    connect(m_widgets.pBtNext, &QPushButton::clicked, this, [this] { find({}); });
    connect(m_widgets.pBtPrev, &QPushButton::clicked, this, [this] { find(QTextDocument::FindBackward); });
    // clicked, unlike toggled, is not emitted by setChecked(), so setting a box from code does not
    // refresh the marks.
    for (QCheckBox *pBox : {m_widgets.pCbCaseSensitive, m_widgets.pCbWholeWord})
        connect(pBox, &QCheckBox::clicked, this, [this] { onKeywordChanged(m_widgets.pLineSearch->text()); });
    m_widgets.pPanel->hide();
}

QTextDocument::FindFlags MUCodeSearchBar::findFlags() const
{
    QTextDocument::FindFlags flags;
    if (m_widgets.pCbCaseSensitive->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_widgets.pCbWholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

void MUCodeSearchBar::show(bool bReplace)
{
    m_widgets.pPanel->show();
    const QList<QWidget *> lsReplaceRow = {m_widgets.pLabelReplace, m_widgets.pLineReplace, m_widgets.pBtReplace,
                                           m_widgets.pBtReplaceAll};
    for (QWidget *pWidget : lsReplaceRow)
        pWidget->setVisible(bReplace);
    // With the old keyword selected, the first key typed replaces it.
    m_widgets.pLineSearch->setFocus();
    m_widgets.pLineSearch->selectAll();
}

// Also called by the option boxes with the unchanged text, to mark again under the new setting.
// Without an editor it returns early and leaves the buttons as they were.
void MUCodeSearchBar::onKeywordChanged(const QString &strText)
{
    MUCodeEdit *pEditor = m_fnEditor();
    if (!pEditor)
        return;
    pEditor->mark(strText, m_widgets.pCbCaseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    const bool bEnabled = !strText.isEmpty();
    for (QPushButton *pButton : {m_widgets.pBtPrev, m_widgets.pBtNext, m_widgets.pBtReplace, m_widgets.pBtReplaceAll})
        pButton->setEnabled(bEnabled);
}

void MUCodeSearchBar::onExit()
{
    // Marks are taken away by passing an empty keyword; the search line keeps its text for the
    // next show().
    if (MUCodeEdit *pEditor = m_fnEditor())
        pEditor->mark(QString());
    m_widgets.pPanel->hide();
}

void MUCodeSearchBar::find(QTextDocument::FindFlags extraFlags)
{
    // Flags are combined bitwise: with case sensitivity ticked (2), Previous adds FindBackward (1)
    // and the search runs with 3.
    if (MUCodeEdit *pEditor = m_fnEditor())
        pEditor->findWrapping(m_widgets.pLineSearch->text(), findFlags() | extraFlags);
}

namespace MUCodeDialogParts {

// Each switch falls back to its default when there are no settings or its key was never saved. The
// defaults must stay equal to those in resetEditorSwitches(), and the keys to those in
// saveEditorSwitches().
void readEditorSwitches(MUCodeEdit *pEditor)
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    const auto value = [pSettings](const char *pszKey, bool bDefault) {
        const QString strKey = kSettingsGroup + QLatin1Char('/') + QLatin1String(pszKey);
        // The null test comes first, so contains() is never called without settings.
        return pSettings && pSettings->contains(strKey) ? pSettings->value(strKey).toBool() : bDefault;
    };
    pEditor->setSuggestionEnabled(value("code_suggestion", true));
    pEditor->setCodeFoldingEnabled(value("code_folding", true));
    pEditor->setTextWrapEnabled(value("text_wrap", false));
    pEditor->setLineNumbersVisible(value("show_line_number", true));
    pEditor->setBracketsMatchingEnabled(value("bracket_match", true));
}

void saveEditorSwitches(const MUCodeEdit *pEditor)
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    // The group prefix gives the same "group/key" paths that readEditorSwitches() builds by hand.
    // The settings object is shared, so endGroup() must follow, or later keys of other code would
    // land inside this group.
    pSettings->beginGroup(kSettingsGroup);
    pSettings->setValue(QStringLiteral("code_suggestion"), pEditor->isSuggestionEnabled());
    pSettings->setValue(QStringLiteral("code_folding"), pEditor->isCodeFoldingEnabled());
    pSettings->setValue(QStringLiteral("text_wrap"), pEditor->isTextWrapEnabled());
    pSettings->setValue(QStringLiteral("show_line_number"), pEditor->isLineNumbersVisible());
    pSettings->setValue(QStringLiteral("bracket_match"), pEditor->isBracketsMatchingEnabled());
    pSettings->endGroup();
}

// Changes the editor and writes no settings itself; the defaults last beyond this editor once
// saveEditorSwitches() stores them.
void resetEditorSwitches(MUCodeEdit *pEditor)
{
    pEditor->setBracketsMatchingEnabled(true);
    pEditor->setSuggestionEnabled(true);
    pEditor->setCodeFoldingEnabled(true);
    pEditor->setTextWrapEnabled(false);
    pEditor->setLineNumbersVisible(true);
}

MUComboBox *newZoomBox(QWidget *pParent)
{
    auto *pBox = new MUComboBox(pParent);
    pBox->setObjectName(QStringLiteral("m_pZoomBox"));
    pBox->setView(new QListView(pBox));
    pBox->setMinimumWidth(55);
    pBox->setEditable(false);
    pBox->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
                    QStringLiteral("150%"), QStringLiteral("175%"), QStringLiteral("200%"), QStringLiteral("300%"),
                    QStringLiteral("400%")});
    return pBox;
}

void setShortcutTip(QAction *pAction)
{
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the action's text
    // stays as it is. The tip is a snapshot: call this again after the text or shortcut changes.
    // "Find" with Ctrl+F gives "Find", a tab, then the shortcut as the platform writes it.
    pAction->setToolTip(QStringLiteral("%1\t%2").arg(pAction->text(),
                                                      pAction->shortcut().toString(QKeySequence::NativeText)));
}

// The toolbar shows the actions without owning them, so they must outlive their use there. The
// closing separator sets off whatever the caller adds next.
void addEditingActions(QToolBar *pToolBar, const MUActionCodeEdit *pEditor, QAction *pExport, QAction *pSearch,
                       QAction *pReplace)
{
    pToolBar->addAction(pEditor->getAction(MUActionCodeEdit::Undo));
    pToolBar->addAction(pEditor->getAction(MUActionCodeEdit::Redo));
    pToolBar->addSeparator();
    for (auto eId : {MUActionCodeEdit::Copy, MUActionCodeEdit::Cut, MUActionCodeEdit::Paste, MUActionCodeEdit::Delete})
        pToolBar->addAction(pEditor->getAction(eId));
    pToolBar->addSeparator();
    pToolBar->addAction(pExport);
    pToolBar->addSeparator();
    pToolBar->addAction(pSearch);
    pToolBar->addAction(pReplace);
    pToolBar->addSeparator();
}

void execMenuUnder(QToolBar *pToolBar, QAction *pAction, QMenu *pMenu)
{
    // widgetForAction() gives null when the action is not on this toolbar; the menu then opens at
    // the cursor. Otherwise it opens at the button's lower left corner: a button 24 px high gives
    // the local point (0, 24).
    QWidget *pButton = pToolBar->widgetForAction(pAction);
    pMenu->exec(pButton ? pButton->mapToGlobal(QPoint(0, pButton->height())) : QCursor::pos());
}

void showCodeEditorPreferences()
{
    MainWindow *pWindow = ICore::getMainWindow();
    IOptionsDlg *pOptions = pWindow ? pWindow->getOptionsDialog() : nullptr;
    if (!pOptions)
        return;
    // Page 2 is the code editor page of the preferences.
    QMetaObject::invokeMethod(pOptions, "setCurrentPage", Q_ARG(int, 2));
    pOptions->showModal();
}

// Returns true only when the text was written, as UTF-8. Each failure has been reported to the
// user by then, so callers need not show a second message.
bool writeTextFile(const QString &strFile, const QString &strText)
{
    const QString strSentence = QObject::tr("Could not write to file [%1].").arg(strFile);
    MUFileFailure failure;
    for (IDocument *pOpen : DocumentManager::getInstance()->getDocuments()) {
        // A file covered by any open document is refused before anything is written. The cast
        // yields null for documents of another type, and MUOwnFiles is then built on null.
        if (MUOwnFiles(qobject_cast<MUDocument *>(pOpen)).covers(strFile, &failure)) {
            failure.told(strSentence).report();
            return false;
        }
    }
    // The folder is the author's choice; a missing one is a failure.
    if (MUSafeWrite::writeFile(QFileInfo(strFile).absolutePath(), strFile, strText.toUtf8(), &failure, false))
        return true;
    qWarning().noquote() << failure.text();
    failure.told(strSentence).report();
    return false;
}

void reportExported(QWidget *pParent, QMessageBox::Icon eIcon, const QString &strTitle, const QString &strText,
                    const QString &strFile)
{
    QMessageBox box(eIcon, strTitle, strText, QMessageBox::Open | QMessageBox::Close, pParent);
    box.setButtonText(QMessageBox::Open, QObject::tr("Open Folder"));
    box.setDefaultButton(QMessageBox::Close);
    // Opens the folder holding the file, not the file: for /tmp/out/a.txt that is /tmp/out. Close
    // is the default button, so Enter just dismisses the box.
    if (IMessageBox::exec(&box) == QMessageBox::Open)
        MUDesktop::openUrl(QUrl::fromLocalFile(QFileInfo(strFile).absolutePath()));
}

} // namespace MUCodeDialogParts
