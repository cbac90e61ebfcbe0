#pragma once

#include "plugin/mumdisubwindow.h"
#include "ui/mueditor.h"
#include "widgets/mufieldedits.h"

#include <QList>
#include <QPointer>

class MUEditingSymbolStackBar;
class MUResponsiveToolbar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The window of one open project in the host's document area, as the
// designer composes it: its bars and canvas. Its tab follows the document's
// name, modified state and file, its tab menu saves, shows the folder and
// closes, and activating it makes the document's undo stack the host's
// active one. Its resource folder is served for previews while it is
// loaded.
class MUDesignerEditor : public MUEditor
{
    Q_OBJECT
public:
    MUDesignerEditor();
    // Deletes the sub-window and everything in it.
    ~MUDesignerEditor() override;

    // Null once the window is closed.
    MUMdiSubWindow *getSubWindow() const { return m_pSubWindow.data(); }
    // The widget that holds the editor's bars and canvas.
    QWidget *getContainer() const { return m_pContainer.data(); }
    MUCanvas *getCanvas() const override;

    // The canvas page with the web channel address and the web-font style
    // sheet base (setting "WebFonts/styleSheetUrl", when acceptable) as its
    // query items; the editor loads it again when that setting changes.
    static QUrl canvasPageUrl();

    // The finisher behind IDocument::finishEditingOf (acts go through that
    // door, which has stopped each document's playback first): finishes
    // the edits in progress on the documents an act touches, all
    // together: the field the author is typing in (the Inspector, a dock,
    // the timeline) hands its typed value to its panel, every canvas page
    // that may hold an edit finishes its text and point editing and held
    // drag, and what they made reaches the undo stacks, in one wait of at
    // most finishPageTimeout(). False, once the author has been told, when
    // the typed value is not valid, or a page or text did not arrive and
    // the author chose to stop: one question names each project and what
    // did not finish in it.
    static bool finishEditingOf(const QList<IDocument *> &lsDocuments);
    // Installs the finisher behind IDocument::finishEditingOf: for an act
    // that waits, finishEditingOf; for a document left for another,
    // leaveEditing. At start-up, beside MUUiServices::install;
    // uninstallFinishing takes it back.
    static void installFinishing();
    static void uninstallFinishing();
    void tellTextLost() override;
    // The project's name as its tab shows it.
    QString projectName() const;
    // The author leaves the document for another: the focused field is
    // committed and the canvas page asked to finish, with no wait and no
    // question.
    void leaveEditing();
    // Has the focused field's owner take what it holds when this editor is
    // active, asking when it is refused; otherwise tells of a value a switch
    // left refused in one of its fields. False when the act must stop.
    bool finishFieldInProgress();
    // pWidget, a field of the window, loses the keyboard by the program,
    // not by the author (a switch does so before it activates another
    // document): its owner takes what it holds now, without a question.
    // True when the focus-out was handled so.
    bool leaveFieldUnasked(QWidget *pWidget, QEvent *pFocusOut);
    // The author put the keyboard on pWidget while this editor is active:
    // where they work on its document, unless it is a field.
    void noteAuthorFocus(QWidget *pWidget);
    // How long an act waits for the canvas pages and the text they sent;
    // below 1 puts back the default.
    static void setFinishPageTimeout(int nTimeoutMs);
    static int finishPageTimeout() { return s_nFinishPageTimeoutMs; }
    static constexpr int kDefaultFinishPageTimeoutMs = 5000;
    // A wait for the page longer than this is said in the status bar.
    static constexpr int kSayWaitAfterMs = 300;

public slots:
    void initSystemMenu();
    // The author activated the window.
    void selfActivate();
    void onDocumentModifyChanged(bool bModify);
    void updateDocumentTabName();
    void onDocumentLoaded();
    void onDocumentUnloaded();
    void onDocumentDataChanged(QObject *pInfo);
    // The host activated the editor.
    void activateDocumentTab();
    void openProjectFolder();
    void closeAll();
    void closeAllButThis();

private:
    void connectActivateTab();
    // After a switch to this document: the keyboard goes where the author
    // last worked on it (the canvas when nowhere yet), not to a field the
    // docks refilled.
    void restoreFocus();
    // Lays the bars and the canvas out again after the first activation
    // (or the events of the moment, when none came), which held them.
    void releaseCanvasLayout();
    // Gives the main window this editor's modified mark and file.
    void applyToMainWindow();
    // The tab's name for the document: its project name, marked for a
    // preloader or a backup.
    QString tabNameOf(IDocument *pDocument) const;
    // Puts the modified mark on the tab.
    void applyModifiedMark(bool bMark);

    QPointer<MUEditingSymbolStackBar> m_pSymbolStackBar;
    QPointer<MUResponsiveToolbar> m_pResponsiveToolbar;
    QPointer<MUMdiSubWindow> m_pSubWindow;
    QPointer<QWidget> m_pContainer;
    QPointer<MUCanvas> m_pCanvas;
    QList<QMetaObject::Connection> m_lsConnections;
    QMetaObject::Connection m_connActivateTab;
    static int s_nFinishPageTimeoutMs;
    QPointer<QWidget> m_pLastFocus;
    // A field's value the last switch away could not take.
    MUFieldEditOwner::RefusedEdit m_refusedEdit;
    // From an activation until restoreFocus.
    bool m_bFocusPending = false;
    bool m_bModifiedMark = false;
    QString m_strTabName;
    // The file the tab's tool tip names.
    QString m_strTabFile;
    // The folder handed to the preview server, taken back on unloading.
    QString m_strServedFolder;

    // ---- Bars, history menus and scene commands (mueditortools.cpp) ----
public:
    MUEditingSymbolStackBar *getSymbolStackBar() const;
    MUResponsiveToolbar *getResponsiveToolbar() const;
    // Add a scene to the symbol being edited, as one undoable command.
    void insertBlankScene();
    void duplicateScene();

public slots:
    // Fills the edit toolbar's undo and redo menus (20 entries at most)
    // from the document's stack and names the next steps in "Edit.Undo" and
    // "Edit.Redo".
    void updateUndoRedoMenu();
    // A history entry was chosen: jumps to the stack index it carries.
    void setUndoStackIndex();

private:
    // The breadcrumb bar (hidden) and the responsive toolbar atop the
    // container, with the bar's document connections.
    void addEditorBars(QVBoxLayout *pLayout);
    // Finds the edit toolbar's history buttons and follows the stack.
    void connectUndoHistory();
    void onRenamedForTools(class QTabBar *pTabBar);

    QPointer<QToolButton> m_pUndoButton;
    QPointer<QToolButton> m_pRedoButton;
    // ---- end of bars ----

    // ---- Action rules and structure edits (mueditoractions.cpp) ----
public:
    void updateActions() override;
    // One undoable step each; see MUGroupOperations.
    void groupElements();
    void ungroupElement();
    void addToGroup();
    void removeFromGroup();
    void layoutGroup();
    void convertToSymbol();

private:
    // Re-runs the rules when the canvas's zoom or fit flag changes.
    void connectCanvasZoom();
    // A command sends one message per action: the rules run once after
    // them, when the event loop is next reached.
    void scheduleActionRules();
    bool m_bActionRulesPending = false;
    // ---- end of action rules ----
};

// Closes the open editors other than pKeep one at a time: each next one
// once the previous editor is destroyed. Stops at a document that refuses
// to close. Null closes all.
void closeAllEditorsBut(IEditor *pKeep);
