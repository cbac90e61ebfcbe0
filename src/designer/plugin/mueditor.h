#pragma once

#include "core/ieditor.h"
#include "widgets/mufieldedits.h"
#include "model/elements/mutextproperty.h"
#include "model/resources/muresource.h"
#include "plugin/mumdisubwindow.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <set>

class MUCanvas;
class MUDocument;
class MUEditingSymbolStackBar;
class MUResponsiveToolbar;
class QDir;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The window of one open project in the host's document area: its tab
// follows the document's name, modified state and file, its tab menu saves,
// shows the folder and closes, and activating it makes the document's undo
// stack the host's active one. Its resource folder is served for previews
// while it is loaded.
class MUEditor : public IEditor
{
    Q_OBJECT
public:
    MUEditor();
    // Deletes the sub-window and everything in it.
    ~MUEditor() override;

    // Null once the window is closed.
    MUMdiSubWindow *getSubWindow() const { return m_pSubWindow.data(); }
    // The widget that holds the editor's bars and canvas.
    QWidget *getContainer() const { return m_pContainer.data(); }
    // The design canvas; null once the window is closed.
    MUCanvas *getCanvas() const;

    // The canvas page with the web channel address and the web-font style
    // sheet base (setting "WebFonts/styleSheetUrl", when acceptable) as its
    // query items; the editor loads it again when that setting changes.
    static QUrl canvasPageUrl();

    // Finishes the edits in progress on the documents an act touches, all
    // together: the field the author is typing in (the Inspector, a dock,
    // the timeline) hands its typed value to its panel, every canvas page
    // that may hold an edit finishes its text and point editing and held
    // drag, and what they made reaches the undo stacks, in one wait of at
    // most finishPageTimeout(). False, once the author has been told, when
    // the typed value is not valid, or a page or text did not arrive and
    // the author chose to stop: one question names each project and what
    // did not finish in it.
    static bool finishEditingOf(const QList<IDocument *> &lsDocuments);
    // Tells the author that the canvas page ended while a text was being
    // edited on it, and that the text was lost.
    void tellTextLost();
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

    // ---- Page set of exports and previews (defined in export/) ----
    // Each writer returns false after showing its own message box; bPreview
    // chooses the preview form (pages in the resource folder's "preview").
public:
    // Writes the entry page: the document's custom HTML, else the default
    // template, with its placeholders filled. Nothing is written when the
    // default template cannot be read, or when the custom preloader has a
    // user function with a reserved name.
    bool exportHtmlFile(const QString &strPath, bool bPreview);
    // Writes getCSSContent(bPreview); nothing when the default style sheet
    // cannot be read.
    bool exportCSSFile(const QString &strPath, bool bPreview);
    // The finished style sheet; the canvas and the thumbnails take it with
    // bPreview set. Empty without a project document.
    QString getCSSContent(bool bPreview);
    // The runtime folder's templates; empty (after a message) when missing
    // or unreadable.
    static QString getDefaultHtmlContent();
    static QString getDefaultCSSContent();
    // Whether the runtime folder holds the template, so that reading it
    // shows no message about a missing file.
    static bool hasPlayerTemplate(const QString &strFileName);
    // Link or script tags of the included style sheets (CSS) or scripts
    // (JavaScript) in include order, joined by "\n\t"; empty for other types.
    // A preview's page names the files as an export's does.
    QString loadIncludeFiles(MUResource::ResourceType eType);

    // Writes the document data script. Refuses, naming it, a user function
    // whose name the script itself needs.
    bool exportDataFile(const QString &strPath, bool bPreview, bool bCurrentSceneOnly);
    // The document object as compact JSON.
    QString createDocDataScript(MUDocument *pDocument, bool bPreview, bool bCurrentSceneOnly, bool bPreloader);
    // "var f = [];" and, per user function of the document's own symbol, its
    // definition and its push into f.
    QString createFunctionDataScript(MUDocument *pDocument, bool bNamed);
    // The host's scope script without comments, trimmed; read once per run.
    static QString getScopeInjectionScript();
    // Forgets the cached scope script (tests only).
    static void resetScopeInjectionScriptForTest();
    // The inline script of the entry page that starts the runtime; empty
    // without a project document.
    QString createLoadScript(bool bPreview);
    // The centring word of a stage alignment: "horizontal", "vertical",
    // "both" or "none".
    static QString convertAlignToString(int nAlign);

    const std::set<MUExportedFontInfo> &getExportedFonts() const { return m_setExportedFonts; }
    void setSystemFonts(const QString &strRules) { m_strSystemFonts = strRules; }

private:
    MUDocument *exportDocument() const;
    // Appends the document object's bytes, streamed rather than built as
    // one tree and without going through a QString.
    void appendDocDataJson(QByteArray &baOut, MUDocument *pDocument, bool bPreview, bool bCurrentSceneOnly,
                           bool bPreloader);
    // The first user function of the document whose name the script around
    // it (the data script, or the preloader part of the load script) or the
    // scope script declares; empty when there is none.
    static QString reservedFunctionName(MUDocument *pDocument, bool bPreloaderPart);
    // The template to fill: custom text, else the default file; false when
    // the default file could not be read.
    static bool readPlayerTemplate(const QString &strFileName, QString &strText);
    // Writes a page file through MUSafeWrite below writeBaseFor(strPath).
    bool writeTextFile(const QString &strPath, const QByteArray &baText, const QString &strError);
    // The folder a page file is written below: the folder of the running
    // export or preview when the path lies in it, else the file's folder.
    QString writeBaseFor(const QString &strPath) const;
    // The export folder the author chose, or the project folder during a
    // preview; empty otherwise. No folder below it is followed when it is a
    // link.
    QString m_strWriteBase;

    // @font-face rules of the last font export.
    QString m_strSystemFonts;
    // Faces the last font export could not embed, as "Family Bold Italic".
    QStringList m_lsFontsNotEmbedded;
    // Installed faces that the last exported document needs.
    std::set<MUExportedFontInfo> m_setExportedFonts;
    // ---- end of page set ----

    // ---- Action rules and structure edits (mueditoractions.cpp) ----
public:
    // Enables, checks and shows the designer's actions as this editor's
    // document, selection and canvas allow.
    void updateActions();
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

    // ---- Preview, HTML5 export and package (defined in export/) ----
public:
    // Writes the page set into "preview" of the resource folder (made when
    // missing), serves it on loopback under the project's own secret and
    // asks the desktop to open it through a private page that forwards
    // there (previewAddress() is the address itself). True once the browser
    // was asked, also when it could not be opened.
    bool previewProject(bool bCurrentSceneOnly);
    // Asks for a folder and writes the page set, resources, fonts and style
    // sheet into it; never empties it. False when cancelled or refused, or
    // after a failed write (files written so far stay).
    bool exportToHtml();
    // Saves a package copy of the project; the editor keeps its file.
    bool saveAsPackage();
    // Copies the runtime's "muplayer.js" to strPath.
    bool exportPlayerFile(const QString &strPath);
    void pauseTimeline();
    // Copies the project's (and a custom preloader's) resource files into
    // their output folders inside dir. False after a message, or silently
    // when the author cancelled the progress.
    bool exportResources(const QDir &dir);
    // Writes a WOFF file and an @font-face rule (into m_strSystemFonts) per
    // installed face the texts need. Deletes nothing. False when a face could
    // not be embedded (fontsNotEmbedded() names them); shows nothing.
    bool exportFonts(const QDir &dir);
    QString getSystemFonts() const { return m_strSystemFonts; }
    QStringList fontsNotEmbedded() const { return m_lsFontsNotEmbedded; }
    // The address of this editor's last preview; empty before the first.
    // Whether it is still served is the server's to say.
    QUrl previewAddress() const { return m_urlPreview; }

signals:
    void previewAddressChanged(const QUrl &url);

private:
    void setPreviewAddress(const QUrl &url);
    QUrl m_urlPreview;
    // The output folder typed as strTyped inside dir, checked: false after
    // a message when it leads out of dir or into a resource folder.
    bool checkedOutputFolder(const QDir &dir, const QString &strTyped, QString *pPath);
    // False after a message when an output folder inside dir (the
    // resources', the preloader's) is a link or leads through one.
    bool checkOutputFoldersAreReal(const QDir &dir);
    // The package file for a name chosen in the save dialog: always with
    // the package suffix.
    static QString packageFileName(const QString &strChosen);

public:
    void clearWriteBase() { m_strWriteBase.clear(); }
    // ---- end of preview and export ----
};

// Closes the open editors other than pKeep one at a time: each next one
// once the previous editor is destroyed. Stops at a document that refuses
// to close. Null closes all.
void closeAllEditorsBut(IEditor *pKeep);
