// The editor window's bars, history menus and scene commands.
#include "plugin/mudesignereditor.h"

#include "commands/musceneoperations.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/icore.h"
#include "core/idocument.h"
#include "core/mainwindow.h"
#include "model/document/mudocument.h"
#include "ui/mudesignerconstants.h"
#include "plugin/mueditingsymbolstackbar.h"
#include "plugin/muresponsivetoolbar.h"

#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace Designer::Constants;

namespace {

// Upper limit for the undo menu and for the redo menu separately. With 35 applied steps the undo
// menu lists steps 34 down to 15 and leaves the older ones out.
constexpr int kMaxHistoryEntries = 20;

// The entries go later: this may run inside one of their triggered().
void takeOutEntries(QMenu *pMenu)
{
    // actions() returns a copy of the list, so entries can be removed while walking it. Removal
    // takes effect at once, which lets the refill loops count from an empty menu although the old
    // entries still wait for deletion.
    for (QAction *pAction : pMenu->actions()) {
        pMenu->removeAction(pAction);
        pAction->deleteLater();
    }
}

// Does nothing when no action is registered under the id.
void setSharedText(const char *pszId, const QString &strText)
{
    if (ContextAction *pShared = ActionManager::getAction(QLatin1String(pszId)))
        pShared->getAction()->setText(strText);
}

} // namespace

MUEditingSymbolStackBar *MUDesignerEditor::getSymbolStackBar() const
{
    return m_pSymbolStackBar.data();
}

MUResponsiveToolbar *MUDesignerEditor::getResponsiveToolbar() const
{
    return m_pResponsiveToolbar.data();
}

void MUDesignerEditor::addEditorBars(QVBoxLayout *pLayout)
{
    m_pSymbolStackBar = new MUEditingSymbolStackBar(m_pContainer, this);
    m_pSymbolStackBar->hide();
    pLayout->addWidget(m_pSymbolStackBar);
    m_pResponsiveToolbar = new MUResponsiveToolbar(m_pContainer, this);
    pLayout->addWidget(m_pResponsiveToolbar);
    // connect() needs a plain pointer as the receiver, hence the local copy.
    MUEditingSymbolStackBar *pBar = m_pSymbolStackBar;
    m_lsConnections << connect(this, &IEditor::documentLoaded, pBar, &MUEditingSymbolStackBar::handleDocumentLoaded)
                    << connect(this, &IEditor::documentDataChanged, pBar,
                               &MUEditingSymbolStackBar::handleDocumentChanged)
                    << connect(this, &IEditor::documentUnloading, pBar,
                               &MUEditingSymbolStackBar::handleDocumentClosing);
}

void MUDesignerEditor::connectUndoHistory()
{
    MainWindow *pWindow = ICore::getMainWindow();
    // The buttons are looked up by object name, so the edit toolbar has to exist by now. If it or
    // a button is missing, updateUndoRedoMenu skips the menu concerned.
    auto *pToolbar = pWindow ? pWindow->findChild<QToolBar *>(QLatin1String(MU_TOOLBAR_EDIT)) : nullptr;
    if (pToolbar) {
        m_pUndoButton = pToolbar->findChild<QToolButton *>(QLatin1String(MU_UNDO_BUTTON));
        m_pRedoButton = pToolbar->findChild<QToolButton *>(QLatin1String(MU_REDO_BUTTON));
    }
    // The buttons belong to the main window, not to this editor, so their menus are also refilled
    // when this editor is about to become active.
    m_lsConnections << connect(this, &IEditor::undoStackChanged, this, &MUDesignerEditor::updateUndoRedoMenu)
                    << connect(this, &IEditor::aboutToActivate, this, &MUDesignerEditor::updateUndoRedoMenu);
}

void MUDesignerEditor::onRenamedForTools(QTabBar *pTabBar)
{
    if (pTabBar)
        TabBarStyle::installOn(pTabBar);
    if (m_pSymbolStackBar)
        m_pSymbolStackBar->updateRootSymbolButton();
}

// Rebuilds both menus from the stack, where index() is the number of applied steps. An entry
// stores the index to jump to: with 5 steps and index 3, undo lists steps 2, 1, 0 storing 2, 1, 0,
// and redo lists steps 3, 4 storing 4, 5. Without a stack the menus stay as they are.
void MUDesignerEditor::updateUndoRedoMenu()
{
    IDocument *pDocument = getDocument();
    QUndoStack *pStack = pDocument ? pDocument->getUndoStack() : nullptr;
    if (!pStack)
        return;
    if (m_pUndoButton && m_pUndoButton->menu()) {
        QMenu *pMenu = m_pUndoButton->menu();
        takeOutEntries(pMenu);
        for (int i = pStack->index() - 1; i >= 0 && pMenu->actions().size() < kMaxHistoryEntries; --i) {
            QAction *pEntry = pMenu->addAction(pStack->text(i));
            pEntry->setData(i);
            connect(pEntry, &QAction::triggered, this, &MUDesignerEditor::setUndoStackIndex);
        }
        const QList<QAction *> lsEntries = pMenu->actions();
        // The first entry is the step that a single undo would take back, so its text completes
        // the label of the shared action.
        setSharedText(MU_UNDO, lsEntries.isEmpty() ? tr("Undo") : tr("Undo") + QLatin1Char(' ') + lsEntries.first()->text());
    }
    if (!m_pRedoButton || !m_pRedoButton->menu())
        return;
    QMenu *pMenu = m_pRedoButton->menu();
    takeOutEntries(pMenu);
    for (int i = pStack->index(); i < pStack->count() && pMenu->actions().size() < kMaxHistoryEntries; ++i) {
        QAction *pEntry = pMenu->addAction(pStack->text(i));
        // One more than the step's own position, because the chosen step itself must be applied
        // too.
        pEntry->setData(i + 1);
        connect(pEntry, &QAction::triggered, this, &MUDesignerEditor::setUndoStackIndex);
    }
    const QList<QAction *> lsEntries = pMenu->actions();
    setSharedText(MU_REDO, lsEntries.isEmpty() ? tr("Redo") : tr("Redo") + QLatin1Char(' ') + lsEntries.first()->text());
}

// Works only as a slot of a menu entry, since the target index is read from the sender. setIndex
// then undoes or redoes step by step until that index is reached.
void MUDesignerEditor::setUndoStackIndex()
{
    IDocument *pDocument = getDocument();
    QUndoStack *pStack = pDocument ? pDocument->getUndoStack() : nullptr;
    auto *pEntry = qobject_cast<QAction *>(sender());
    if (!pStack || !pEntry)
        return;
    bool bOk = false;
    const int nIndex = pEntry->data().toInt(&bOk);
    if (bOk)
        pStack->setIndex(nIndex);
}

void MUDesignerEditor::insertBlankScene()
{
    MUSceneOperations::insertBlankScene(qobject_cast<MUDocument *>(getDocument()), this);
}

void MUDesignerEditor::duplicateScene()
{
    MUSceneOperations::duplicateScene(qobject_cast<MUDocument *>(getDocument()));
}
