#pragma once

// The author's acts on the real editor window, drawn from a seed. A session
// starts the host with the designer plugin and every dock shown, opens two
// projects and then works on them as a person does: the editor's actions,
// mouse and keys on the real widgets and on the canvas page. Between rounds
// of acts it undoes and redoes at the pace of a held key, and checks that
// the project's saved form is back where it was: byte for byte the saved
// file once the history is back at the save, and the bytes before the run
// once it is redone. The same seed draws the same acts, so a session that
// found a fault replays it. The window fuzz harness and the replay tests
// share it.

#include "commands/muactiontable.h"

#include <QByteArray>
#include <QEvent>
#include <QJsonValue>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRandomGenerator>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>

class MUCanvas;
class MUDesignerEditor;
class MUDocument;
class MUElement;
class MUMessageBoxResponder;
class MUResource;
class MUScene;
class MUSymbol;
class MUTimeline;
class MUTimelineWindow;
class QAction;
class QMenu;
class QUndoStack;
class QWebEnginePage;
class QWidget;
struct PluginHost;

namespace WindowFuzz {

struct FileAnswers;

// One open project of the session and the saved forms its history must
// come back to.
struct Project {
    QPointer<MUDocument> pDocument;
    QString strFile;
    // The saved form as opened, at undo index 0.
    QByteArray baOpened;
    // The file's bytes as the last save wrote them, at the stack's clean index.
    QByteArray baSaved;
    // The symbol files as the last save wrote them (or as they were opened),
    // by file name.
    QMap<QString, QByteArray> mapSymbolsSaved;
};

class Session
{
public:
    // nActs acts in all, in rounds, each round followed by a run of undos
    // and redos. fnLog gets a line per act.
    Session(quint32 nSeed, int nActs, std::function<void(const QString &)> fnLog = {});
    ~Session();

    // Stops starting new acts once this returns true (the harness's clock).
    void setTimeUp(std::function<bool()> fnTimeUp);

    // Whether the session also draws the acts that move the keyboard by
    // clicking through the window system (dock pages, tool bar buttons,
    // fields, the projects' tabs); a seed replays as it was found, with or
    // without them.
    void setMovesKeyboard(bool bMoves);

    // Runs the whole session; empty when every check held, else what broke,
    // with the last acts.
    QString run();

    // A history built by the named acts in turn (their details drawn from
    // the seed), saved with Ctrl+S, then undone to where it began at
    // key-repeat pace and redone: the saved form is the opened file byte for
    // byte once all is undone, and the saved file once all is redone.
    // pnSteps gets the length of the history.
    QString runHistory(const QStringList &lsActs, int *pnSteps = nullptr);

    int actsDone() const;

private:
    // ---- the window and its projects ----

    bool setUp();
    void tearDown();

    // A saved project of two scenes, with a phone layout beside the base
    // one, opened in the window.
    MUDocument *openProject(const QString &strName);

    // The files the insert acts and the Resources dock import.
    bool makeMedia();

    // Every dock on screen at once: those that share a place with another
    // float beside the window, so that each panel follows every change.
    void showEveryDock();

    // Closes every project, dropping what was not saved.
    void closeProjects();

    // ---- where the author works ----

    Project &current();
    MUDocument *document();
    MUDesignerEditor *editor();
    MUCanvas *canvas();
    QWebEnginePage *page();
    QWidget *view();
    MUSymbol *symbol();
    MUScene *scene();
    MUTimeline *timeline();
    QUndoStack *stack();
    MUTimelineWindow *timelineWindow();
    QList<MUElement *> elements();
    QList<MUElement *> selected();

    // ---- waiting ----

    template <typename Pred>
    bool waitFor(Pred pred, const char *pszWhat);

    // Asks the canvas page until strCondition holds; false once nGuardMs
    // passed without it, which an act takes as "not now".
    bool pageSays(const QString &strCondition, int nGuardMs = 30000);

    // What the canvas page is doing, for the log of an act that found it
    // not ready.
    QString pageState();

    // The page has every change sent to it, and the host what the page sent.
    bool settle();

    bool fail(const QString &strWhat);

    // ---- input ----

    void focusCanvas();
    static bool commandShown(const char *pszId);
    static QAction *action(const char *pszId);

    // A menu or toolbar entry chosen, when it is there and enabled.
    bool trigger(const char *pszId);

    void pressKeys(QWidget *pWidget, const QKeySequence &keys);
    int pick(int nCount);
    bool chance(int nPercent);

    // What the canvas page draws now: each top-level element's box in view
    // pixels, the stage's box and the view's size. The scene's own node is
    // the stage, not an element: its id is counted apart from theirs.
    struct Drawn {
        QList<QPair<int, QRect>> lsElements;
        QRect stage;
        QSize view;
    };
    Drawn drawn();

    QPoint pointIn(const QRect &rect);

    // Whether a press at pt lands in an HTML widget's frame or on a medium's
    // controls, which take it themselves instead of the canvas page.
    bool overFrame(QPoint pt);

    // One mouse event to the canvas view, as PageInput sends it: the page's
    // own events are waited for, so that the next neither overtakes nor
    // merges with it; those a widget's frame takes only pass the host's
    // queue. An event the page never sees is noted and left.
    bool mouse(QEvent::Type eType, QPoint pt, Qt::KeyboardModifiers mods, bool bFramed,
               Qt::MouseButtons held = Qt::NoButton);

    bool click(QPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier);
    bool dragOnCanvas(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier);

    // ---- the acts ----

    struct Act {
        const char *pszName;
        int nWeight;
        QString (Session::*pfn)();
        // Drawn only in a session that moves the keyboard.
        bool bMovesKeyboard = false;
    };

    static const QVector<Act> &acts();

    // One act drawn by weight, or the one named.
    void act(int nIndex, const QString &strName = QString());

    // A project that says it is unmodified is its files: a change made
    // outside the history that does not mark it is lost on closing, and
    // shows up later as a project that differs from its file at the saved
    // step. Its symbols are compared too, with the stage of a level that
    // shows no responsive layout, which is the author's own.
    void checkUnmodifiedIsSaved();

    // The symbol files of the project's symbols, as they are on disk and as
    // a save would write them now, by file name.
    static QList<MUResource *> symbolResources(MUDocument *pDocument);
    static QMap<QString, QByteArray> symbolFiles(MUDocument *pDocument);
    static QMap<QString, QByteArray> symbolForms(MUDocument *pDocument);

    QString actDraw();
    QString actText();
    QString actWidget();
    QString actImport();

    // When nothing is selected, a click on an element drawn on the canvas
    // (not inside a widget's frame, which takes the click itself).
    void ensureSelection();

    QString actSelect();
    QString actDrag();
    QString actClipboard();
    QString actGroup();
    QString actConvertToSymbol();

    // Into the symbol of an instance (Edit Symbol, or a double-click on the
    // instance), or out of the one edited (a button of the symbol stack bar,
    // or a double-click beside everything).
    QString actEnterOrLeaveSymbol();

    // The playhead typed into one field of the time editor: a click on its
    // digits, the new ones, Enter.
    bool typeTime(int nMs);

    QString actPlayhead();
    QString actRecord();
    QString actAddKeyframe();
    QString actPlayback();
    QString actLabel();
    QString actTrigger();
    QString actEasing();
    QString actLayout();
    QString actResource();
    QString actScene();
    QString actInspector();
    QString actElementsDock();
    QString actArrange();
    // Its tab clicked (through the window system when asked), and its
    // canvas shown.
    bool activate(int nProject, bool bThroughWindowSystem = false);
    QString actSwitchDocument();

    // ---- the keyboard moved by clicks, as the window system delivers them ----

    // A press and release at pt of pWidget, sent to its window as the
    // window system sends them; a window manager that activates the window
    // clicked does so before the press or after the release, as it may.
    // False, and nothing sent, when the author cannot see pWidget there
    // (scrolled away, covered, its window hidden).
    bool clickThrough(QWidget *pWidget, QPoint pt);
    // The keys of strText (letters and digits) one by one to the window
    // that has the keyboard, as the author's keys go; false when no window
    // has it.
    bool typeThrough(const QString &strText);
    // The text of the element the current canvas edits; null while none.
    QString editedText();
    // The active project changes only by a project act (its tab, open,
    // close): after any other act it is the one the session works on.
    void checkActiveProject();

    // A tab of a dock's tab bar (the Properties dock's page icons).
    QString actDockPage();
    // A tool bar button: while a text is edited (or after a double-click
    // that starts editing one), a format button of the floating text tool
    // bar, whose click must leave the keys in the text; else a button of a
    // main tool bar.
    QString actToolButton();
    // A click into a field of a dock or tool bar, keys typed that must
    // arrive in it, then Return or Escape.
    QString actField();
    // The other project's tab clicked.
    QString actProjectTab();

    // Ctrl+S; the file written is the saved form the history comes back to.
    QString actSave();

    QString actShortUndo();

    // ---- undo and redo at the pace of a held key ----

    // One press of a held key: the first one plain, the later ones marked
    // as repeats, with one pass of the event loop in between, as the
    // window gets them when the key repeats faster than it can draw.
    void keyRepeat(QKeySequence::StandardKey eKey, bool bRepeat);

    // Ctrl+Z held until the history stands at nTarget; false when it stopped
    // before.
    bool undoTo(int nTarget);

    // Ctrl+Shift+Z held until the history stands at nTarget.
    bool redoTo(int nTarget);

    // Where a held key went when it stopped moving the history.
    QString keysState(const char *pszId);

    QByteArray savedForm();

    // Whether a project's canvas edits a text now.
    bool editsText();
    // Ends a text edit in progress as the author does, with Escape on its
    // canvas.
    void endTextEdits();
    // Undo and Redo are hidden only while a text is edited, whatever acts
    // came before: with none edited they are shown (a moment after the
    // edit ended).
    void checkHistoryShown();
    // Whether each project's canvas and its page edit a text now, for a
    // check that found Undo and Redo hidden.
    QString editingState();

    // Undoes at key-repeat pace down to the saved state (or to where the
    // history began, or a few steps only), checks the saved form, then
    // redoes all and checks it again.
    void undoRedoRun(int nActsDone);

    // At the save's step with nothing changed outside the history, the
    // saved form is the file byte for byte.
    void checkAtReference();

    // ---- helpers ----

    static void collectLeaves(QMenu *pMenu, QList<QAction *> &lsOut);
    static QByteArray readFile(const QString &strFile);

    // The saved form without what the author changes outside the history
    // and what undo leaves as it is by design: the playheads, the scene and
    // elements selected, the layout shown with the stage sizes it gives,
    // the rows folded or opened in the timeline and the Elements dock, how
    // the timeline shows them (zoom, filter, grid, snapping), the
    // auto-keyframe tool, the folders the last imports came from, the length
    // the page measured of a medium, and the counters that hand out ids
    // (they only grow, so that an undone step never gives an id again).
    // Every other byte of the saved text counts. bMarked keeps what a change
    // outside the history marks as a change to save: the length measured of
    // a medium, and the stage of a level that shows no responsive layout.
    static QByteArray comparable(const QByteArray &ba, bool bMarked = false);
    static QJsonValue withoutView(const QJsonValue &value, bool bMarked);

    static QString firstDifference(const QByteArray &baWas, const QByteArray &baNow);

    // A popup left open by an earlier act takes the keys, and the window's
    // shortcuts wait until it is gone: the author clicks elsewhere first.
    // The watchdog's turn may come too late for that.
    void closeOpenPopups();

    void closeStrayPopups();
    bool timeUp() const;
    static Session *&running();
    static void onRefusal(const QString &strWhy);
    void log(const QString &strLine);
    QString failure(const QString &strWhat) const;

    QRandomGenerator m_rng;
    quint32 m_nSeed = 0;
    int m_nActs = 0;
    int m_nActCount = 0;
    bool m_bMovesKeyboard = false;
    int m_nSymbols = 0;
    std::function<void(const QString &)> m_fnLog;
    std::function<bool()> m_fnTimeUp;
    MUActionTable::RefusalHook m_pPreviousRefusalHook = nullptr;
    std::deque<QString> m_lsLast;
    QString m_strError;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    std::unique_ptr<FileAnswers> m_pFiles;
    std::unique_ptr<PluginHost> m_pHost;
    QTimer m_watchdog;
    QList<Project> m_lsProjects;
    int m_nCurrent = 0;
    QMap<QString, QString> m_mapMedia;
};

} // namespace WindowFuzz
