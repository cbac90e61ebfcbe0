/*
 * Drives the real editor window with made-up user input and checks that documents, undo history
 * and keyboard focus stay consistent. A session brings up a host with two projects, then performs
 * acts, either drawn by weight from a seeded generator or named by the caller, and ends by undoing
 * and redoing with repeated keys. An act goes through widgets, menu commands or mouse events sent
 * to the canvas page, then the channel to the page is synchronised before the checks run. The
 * first problem found is kept in m_strError, which the loops test so as to stop, and it is
 * returned with the last log lines. Random choices share one generator, so adding, dropping or
 * reordering a draw changes what an existing seed replays.
 */
#include "windowdriver.h"

#include "../canvas/pageinput.h"
#include "../canvas/scenefixture.h"
#include "../plugin/pluginfixture.h"
#include "commandtrigger.h"
#include "jsonmembers.h"

#include "canvas/mucanvas.h"
#include "commands/muactiontable.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/hostseams.h"
#include "canvas/muaddiframedialog.h"
#include "dialogs/muconverttosymboldialog.h"
#include "editors/mutexteditor.h"
#include "editors/mutextwidgets.h"
#include "events/mueditingactionparamswidget.h"
#include "events/mueditingplaybackwidget.h"
#include "events/mueventactiondialog.h"
#include "export/muhttpserver.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/animation/mukeyframe.h"
#include "model/document/mubreakpointmanager.h"
#include "model/io/muviewstate.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "panels/breakpoints/mubreakpointspanel.h"
#include "panels/elements/muelementspanel.h"
#include "panels/elements/muelementtreewidget.h"
#include "panels/resources/muresourcepanel.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "plugin/mubreakpointeditors.h"
#include "ui/mudesignerconstants.h"
#include "plugin/mueditingsymbolstackbar.h"
#include "plugin/muresponsivetoolbar.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mutimeeditor.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "widgets/mueasingcurvepicker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>

namespace WindowFuzz {

using namespace Designer::Constants;

// How long one wait of a session may take before the session calls it
// stuck: only a guard against a hang, far beyond any wait that passes.
constexpr int kStuckMs = kHangGuardMs;

// Answers the file dialogs with the files of the act that opens one.
struct FileAnswers : IFileDialogProvider {
    // The provider is registered on construction and taken away on destruction, so the object has
    // to outlive whatever may ask for a file. setUp creates it before the host, and tearDown drops
    // it after the host is gone.
    FileAnswers() { IFileDialogProvider::setInstance(this); }
    ~FileAnswers() override { IFileDialogProvider::setInstance(nullptr); }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        // value(0) gives an empty name when the list is empty, where at(0) would assert. The list
        // is empty whenever no act has just filled it, so a question for a file at another moment
        // gets no name.
        return m_lsOpen.value(0);
    }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override
    {
        return m_lsOpen;
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString getFolder(QWidget *, const FolderRequest &) override { return {}; }
    QStringList m_lsOpen;
};

template <typename Pred>
bool Session::waitFor(Pred pred, const char *pszWhat)
{
    // Unlike a bare waitUntil, running out of time here ends the session: the failure is written
    // to m_strError. An earlier error is kept, since the wait may fail merely as a consequence of
    // it. Use waitUntil where not reaching the condition is an acceptable outcome of an act.
    if (waitUntil(pred, kStuckMs))
        return true;
    if (m_strError.isEmpty())
        m_strError = QStringLiteral("stuck waiting until %1").arg(QLatin1String(pszWhat));
    return false;
}

Session::Session(quint32 nSeed, int nActs, std::function<void(const QString &)> fnLog)
    : m_rng(nSeed), m_nSeed(nSeed), m_nActs(nActs), m_fnLog(std::move(fnLog))
{
}

// Also cleans up after a setUp that gave up half way, because tearDown copes with parts that were
// not created.
Session::~Session()
{
    tearDown();
}

// The function is asked between acts by run(). runHistory() does not consult it, so a list of
// named acts runs to its end or to its first error.
void Session::setTimeUp(std::function<bool()> fnTimeUp)
{
    m_fnTimeUp = std::move(fnTimeUp);
}

// Changes the sum of weights that act() draws from, so the same seed gives a different series of
// acts with and without it. A replay has to set it as the recorded session did, before run().
void Session::setMovesKeyboard(bool bMoves)
{
    m_bMovesKeyboard = bMoves;
}

// Alternates rounds of random acts with an undo and redo run over the history they built, until
// the wanted number of acts is done, time is up or an error is noted. Returns an empty string on
// success, else the report made by failure().
QString Session::run()
{
    if (!setUp())
        return failure(QStringLiteral("the window did not come up: ") + m_strError);
    int nDone = 0;
    while (nDone < m_nActs && m_strError.isEmpty() && !timeUp()) {
        // A round has 4 to 39 acts, cut to what is left. With 50 acts wanted and a draw of 20, the
        // first round has 24; a draw of 30 then asks for 34 but gets the remaining 26, and the
        // loop ends after that round's undo run.
        const int nRound = qMin(m_nActs - nDone, 4 + int(m_rng.bounded(36)));
        for (int i = 0; i < nRound && m_strError.isEmpty() && !timeUp(); ++i, ++nDone)
            act(nDone);
        if (m_strError.isEmpty())
            undoRedoRun(nDone);
    }
    if (m_strError.isEmpty())
        closeProjects();
    return m_strError.isEmpty() ? QString() : failure(m_strError);
}

// Performs the named acts in order, saves, undoes down to step 0 and redoes to the step of the
// save, comparing at both ends. The acts are fixed, but what they do inside still draws from the
// seed. pnSteps receives the undo index reached, so that a caller can insist on a history long
// enough to mean something; it may be null.
QString Session::runHistory(const QStringList &lsActs, int *pnSteps)
{
    if (!setUp())
        return failure(QStringLiteral("the window did not come up: ") + m_strError);
    for (int i = 0; i < lsActs.size() && m_strError.isEmpty(); ++i)
        act(i, lsActs.at(i));
    if (!m_strError.isEmpty())
        return failure(m_strError);
    actSave();
    QUndoStack *pStack = stack();
    if (!m_strError.isEmpty() || !pStack)
        return failure(m_strError.isEmpty() ? QStringLiteral("no project") : m_strError);
    // Read after the save, since this is the step the saved file belongs to and the one the redo
    // has to come back to.
    const int nTop = pStack->index();
    if (pnSteps)
        *pnSteps = nTop;
    // The result need not be tested: a failed undo writes m_strError, which the next step looks
    // at.
    undoTo(0);
    if (m_strError.isEmpty()) {
        settle();
        // Both sides go through comparable(), because undoing gives back the content but not what
        // is merely shown, such as the current layout, nor the id counters.
        const QByteArray baNow = comparable(savedForm());
        if (baNow != comparable(current().baOpened))
            fail(QStringLiteral("all undone, the project differs from the file it was opened from: %1")
                     .arg(firstDifference(comparable(current().baOpened), baNow)));
    }
    if (m_strError.isEmpty())
        redoTo(nTop);
    if (m_strError.isEmpty()) {
        settle();
        // Here the raw bytes are compared, without comparable(). View members and counters count
        // too, so the redone project has to save exactly as it did at the same step before.
        const QByteArray baNow = savedForm();
        if (baNow != current().baSaved)
            fail(QStringLiteral("all redone, the project differs from its saved file: %1")
                     .arg(firstDifference(current().baSaved, baNow)));
    }
    if (m_strError.isEmpty())
        closeProjects();
    return m_strError.isEmpty() ? QString() : failure(m_strError);
}

int Session::actsDone() const
{
    return m_nActCount;
}

// Brings up the answers to dialogs first, then the host, the media files, the two projects and the
// docks. The answers have to be in place before the host starts, since anything that asks a
// question would otherwise wait for a person. On failure it returns false with the reason in
// m_strError, and what was created so far is left for tearDown.
bool Session::setUp()
{
    m_pBoxes.reset(new MUMessageBoxResponder);
    m_pFiles.reset(new FileAnswers);
    // A prompt that offers just Ok is answered Yes, and other combinations No.
    MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons eButtons) {
        // Closing at the end drops what was not saved.
        return eButtons == MUHostPrompt::Ok ? MUHostPrompt::Yes : MUHostPrompt::No;
    });
    // The running number gives each converted symbol a name of its own: sym1, sym2 and so on. The
    // check box takes one draw from the session's generator, so a conversion that reaches the
    // dialog shifts the draws that come after it.
    MUConvertToSymbolDialog::setResponder([this](MUConvertToSymbolDialog &dialog) {
        dialog.setSymbolName(QStringLiteral("sym%1").arg(++m_nSymbols));
        dialog.m_pCheckBoxPlayback->setChecked(m_rng.bounded(2));
        return int(QDialog::Accepted);
    });
    MUAddIframeDialog::setResponder([](MUAddIframeDialog &) { return true; });
    // An action that cannot find its operands is a builder's fault.
    running() = this;
    // The hook is a static function with no session argument, which is why running() has to point
    // here first. The hook that was set before is kept so that tearDown can put it back.
    m_pPreviousRefusalHook = MUActionTable::setRefusalHook(&Session::onRefusal);
    m_pHost.reset(new PluginHost);
    if (!m_pHost->start()) {
        m_strError = QStringLiteral("the host did not start");
        return false;
    }
    MainWindow *pWindow = m_pHost->window();
    pWindow->resize(1600, 1100);
    pWindow->show();
    QApplication::setActiveWindow(pWindow);
    // A modal box or menu nobody answers would hold the session: it is
    // closed and noted.
    m_watchdog.setInterval(200);
    // The timer works whenever events are processed, also inside the nested event loop of a modal
    // dialog. That is what frees an act whose trigger does not return until the dialog closes. The
    // lambda holds this, so the timer is stopped first in tearDown.
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] { closeStrayPopups(); });
    m_watchdog.start();
    if (!makeMedia())
        return false;
    // Both projects begin with their saved form equal to the file they were opened from. baOpened
    // stays as it is for the comparison at step 0, while baSaved and the symbol files are replaced
    // by each successful actSave.
    for (const char *pszName : {"Alpha", "Beta"}) {
        Project project;
        project.pDocument = openProject(QString::fromLatin1(pszName));
        if (!project.pDocument)
            return false;
        project.strFile = project.pDocument->getFileName();
        project.baOpened = readFile(project.strFile);
        project.baSaved = project.baOpened;
        project.mapSymbolsSaved = symbolFiles(project.pDocument);
        m_lsProjects.append(project);
    }
    // Done before activate(), because showing and floating docks changes the size of the canvas,
    // and activate() waits until the page fits its view again. The last project opened is Beta, so
    // activate(0) also brings Alpha to the front.
    showEveryDock();
    return activate(0);
}

// The order matters. The watchdog stops first, so that it does not fire into a half-destroyed
// session. The host goes next, while the responders and the file provider still stand to answer
// what closing may ask, and they are removed after it.
void Session::tearDown()
{
    m_watchdog.stop();
    m_pHost.reset();
    MUHttpServer::destroyInstance();
    MUConvertToSymbolDialog::setResponder({});
    MUAddIframeDialog::setResponder({});
    MUHostPrompt::setResponder({});
    // A session whose setUp did not run, or after which another one was set up, does not own the
    // hook. Restoring it then would take the hook away from the session in charge.
    if (running() == this) {
        MUActionTable::setRefusalHook(m_pPreviousRefusalHook);
        running() = nullptr;
    }
    m_pFiles.reset();
    m_pBoxes.reset();
}

// Makes the project's files, opens them through the main window and waits until the canvas has
// drawn a scene. Without that wait the acts would look for elements in a page that is still empty.
// Returns null with the reason in m_strError; the message about the missing canvas replaces the
// one waitFor wrote.
MUDocument *Session::openProject(const QString &strName)
{
    const QString strFile = PluginFixture::makeResponsiveProject(m_pHost->path(QStringLiteral("projects")), strName, 2);
    if (strFile.isEmpty()) {
        m_strError = QStringLiteral("cannot make the project ") + strName;
        return nullptr;
    }
    if (!m_pHost->window()->openDocument(strFile)) {
        m_strError = QStringLiteral("cannot open ") + strFile;
        return nullptr;
    }
    auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    MUDesignerEditor *pEditor = pDocument ? PluginFixture::editorOf(pDocument) : nullptr;
    if (!pEditor || !waitFor([pEditor] { return pEditor->getCanvas() && pEditor->getCanvas()->hasDrawnScene(); },
                             "the canvas drew the opened project")) {
        m_strError = QStringLiteral("no canvas for ") + strFile;
        return nullptr;
    }
    return pDocument;
}

// Writes the files that the import acts hand to the file dialogs, and remembers their full paths
// by short name. An empty content from a fixture counts as a failure, like a file that cannot be
// opened or is written short, so that an import is not tried with a useless file.
bool Session::makeMedia()
{
    const QString strFolder = m_pHost->path(QStringLiteral("media"));
    QDir().mkpath(strFolder);
    const QList<QPair<QString, QByteArray>> lsFiles{
        {QStringLiteral("red.png"), SceneFixture::pngOf(QColor(200, 30, 30))},
        {QStringLiteral("blue.png"), SceneFixture::pngOf(QColor(30, 30, 200))},
        {QStringLiteral("tone.wav"), SceneFixture::toneWav()},
        {QStringLiteral("dot.murelsym"), SceneFixture::symbolFile()},
        {QStringLiteral("look.css"), QByteArray(".murel-element { outline: 0 solid red; }")},
        {QStringLiteral("tool.js"), QByteArray("function murelTool() { return 1; }\n")},
    };
    for (const auto &file : lsFiles) {
        QFile out(strFolder + QLatin1Char('/') + file.first);
        if (file.second.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size()) {
            m_strError = QStringLiteral("cannot write ") + file.first;
            return false;
        }
        m_mapMedia.insert(file.first, out.fileName());
    }
    return true;
}

// Makes the docks visible at once, so that acts find their widgets whatever layout the window
// starts with. Docks stacked as tabs hide one another, so they are floated until one is left: of
// A, B and C in one place, A and B float, and C, now without partners, stays docked.
void Session::showEveryDock()
{
    MainWindow *pWindow = m_pHost->window();
    const QList<QDockWidget *> lsDocks = pWindow->findChildren<QDockWidget *>();
    int nFloating = 0;
    for (QDockWidget *pDock : lsDocks) {
        pDock->show();
        if (!pWindow->tabifiedDockWidgets(pDock).isEmpty()) {
            pDock->setFloating(true);
            // Floating docks are stacked 300 pixels apart and are 280 high, so the first is at y
            // 20, the second at 320, the third at 620, with no overlap among them. x 1620 lies
            // beyond the 1600 pixels of width that setUp gives the main window.
            pDock->setGeometry(1600 + 20, 20 + 300 * nFloating++, 360, 280);
        }
    }
    QCoreApplication::processEvents();
}

void Session::closeProjects()
{
    for (const Project &project : qAsConst(m_lsProjects)) {
        if (!project.pDocument)
            continue;
        // Closing the editors may delete the document, so it is watched through a QPointer. The
        // wait accepts either outcome, the document gone or its editor gone, and a project that
        // stays open becomes the session's error.
        QPointer<MUDocument> pDocument = project.pDocument;
        EditorManager::getInstance()->closeEditorsOfDocument(pDocument);
        waitFor([pDocument] { return !pDocument || !PluginFixture::editorOf(pDocument); }, "the project closed");
    }
}

// Valid only once setUp has opened the projects, as the index is not checked. The accessors that
// follow build on this one, each going one link further and giving null when a link is missing, so
// a caller tests just the object it needs. Nothing is cached: after a switch of project or scene
// they answer for the new one.
Project &Session::current()
{
    return m_lsProjects[m_nCurrent];
}

MUDocument *Session::document()
{
    return current().pDocument;
}

MUDesignerEditor *Session::editor()
{
    return document() ? PluginFixture::editorOf(document()) : nullptr;
}

MUCanvas *Session::canvas()
{
    return editor() ? editor()->getCanvas() : nullptr;
}

QWebEnginePage *Session::page()
{
    return canvas() ? canvas()->page() : nullptr;
}

// The focus proxy is the widget that takes the page's input, so mouse and key events are sent to
// it and not to the canvas itself. Focus checks and key targets use it for the same reason.
QWidget *Session::view()
{
    return canvas() ? canvas()->focusProxy() : nullptr;
}

MUSymbol *Session::symbol()
{
    return document() ? document()->getCurrentSymbol() : nullptr;
}

MUScene *Session::scene()
{
    return symbol() ? symbol()->getSceneManager()->getCurrentScene() : nullptr;
}

MUTimeline *Session::timeline()
{
    return scene() && scene()->getTimelineManager() ? scene()->getTimelineManager()->getCurrentTimeline() : nullptr;
}

QUndoStack *Session::stack()
{
    return document() ? document()->getUndoStack() : nullptr;
}

MUTimelineWindow *Session::timelineWindow()
{
    return m_pHost->window()->findChild<MUTimelineWindow *>();
}

// Collected anew from the current scene at each call. The pointers should not be kept across an
// act, since an edit or an undo may replace the elements; code that has to find an element again
// does so by its id.
QList<MUElement *> Session::elements()
{
    QList<MUElement *> lsAll;
    if (MUScene *pScene = scene())
        MUElement::getAllChildren(pScene, lsAll);
    return lsAll;
}

QList<MUElement *> Session::selected()
{
    QList<MUElement *> ls;
    for (MUElement *pElement : elements())
        if (pElement->isSelected())
            ls << pElement;
    return ls;
}

// Evaluates the condition again and again until it is true or the guard runs out. The script may
// have side effects, and mouse() relies on that to mark an event as consumed. A timeout is not an
// error of the session here; the caller decides.
bool Session::pageSays(const QString &strCondition, int nGuardMs)
{
    QWebEnginePage *pPage = page();
    return pPage && waitUntil([&] { return evalJs(pPage, strCondition).toBool(); }, nGuardMs);
}

QString Session::pageState()
{
    QWebEnginePage *pPage = page();
    return pPage ? evalJs(pPage, "JSON.stringify({ ready: !!(window.MurelCanvas && MurelCanvas.bridge),"
                                 " shown: document.visibilityState, size: [innerWidth, innerHeight] })")
                       .toString()
                 : QStringLiteral("no page");
}

// Brings the editor and its page to rest after input. Posted events go first, so that messages
// still queued on this side are sent, then a round trip over the channel shows that the page has
// dealt with them. Without a page there is nothing to wait for and the result is true. A page that
// does not answer ends the session.
bool Session::settle()
{
    QCoreApplication::sendPostedEvents();
    QWebEnginePage *pPage = page();
    if (!pPage)
        return true;
    return PageInput::syncChannel(pPage) || fail(QStringLiteral("the canvas page stopped answering"));
}

// Keeps the first error, as later ones are often its consequences. It returns false so that a bool
// method can write return fail(...).
bool Session::fail(const QString &strWhat)
{
    if (m_strError.isEmpty())
        m_strError = strWhat;
    return false;
}

// An open popup receives the keys ahead of the focus widget, so popups are closed before the focus
// is given to the page.
void Session::focusCanvas()
{
    closeOpenPopups();
    QApplication::setActiveWindow(m_pHost->window());
    if (QWidget *pView = view())
        pView->setFocus(Qt::MouseFocusReason);
}

// Asks for visibility, not whether the command is enabled, because the window hides commands that
// do not apply. checkHistoryShown uses it in the same sense for Undo and Redo.
bool Session::commandShown(const char *pszId)
{
    QAction *pAction = action(pszId);
    return pAction && pAction->isVisible();
}

QAction *Session::action(const char *pszId)
{
    return commandAction(pszId);
}

bool Session::trigger(const char *pszId)
{
    // The walk chooses only what the author sees.
    return commandShown(pszId) && ::trigger(pszId);
}

// Sends a key sequence to one widget after giving it the focus, so that shortcuts bound to that
// widget or its parents apply. A null widget is ignored, which lets callers pass view() unchecked.
void Session::pressKeys(QWidget *pWidget, const QKeySequence &keys)
{
    if (!pWidget)
        return;
    QApplication::setActiveWindow(m_pHost->window());
    pWidget->setFocus(Qt::ShortcutFocusReason);
    QTest::keySequence(pWidget, keys);
}

// Gives a number from 0 to nCount - 1. For a count of 0 or less it gives 0 and takes no draw, so a
// list has to be tested for emptiness before the result is used as an index. A count of 1 still
// takes a draw.
int Session::pick(int nCount)
{
    return nCount > 0 ? int(m_rng.bounded(nCount)) : 0;
}

// True for nPercent of the 100 equally likely draws: chance(70) holds for 0 to 69. It takes one
// draw whatever the percentage. In a condition joined by && or || it may not be reached at all,
// and then the draws that follow move up.
bool Session::chance(int nPercent)
{
    return int(m_rng.bounded(100)) < nPercent;
}

// Asks the page for the elements as they are laid out now, with their ids and rectangles in page
// pixels, the coordinates mouse() sends. Elements inside a parent of kind 7 and those of kind 8
// are left out. The result is a snapshot: it goes stale as soon as something moves. A page without
// MurelCanvas gives null, which turns into an empty list and an empty stage.
Session::Drawn Session::drawn()
{
    Drawn out;
    QWebEnginePage *pPage = page();
    if (!pPage)
        return out;
    const QVariantMap map =
        evalJs(pPage, "(() => { if (!window.MurelCanvas) return null; MurelCanvas.layout(); const out = [];"
                      " for (const e of document.querySelectorAll('#stage .murel-element[data-id]:not([data-kind=\"8\"])')) {"
                      "   if (e.parentElement.closest('.murel-element[data-kind=\"7\"]')) continue;"
                      "   const r = e.getBoundingClientRect(); if (r.width < 4 || r.height < 4) continue;"
                      "   out.push([+e.dataset.id, r.left, r.top, r.width, r.height]); }"
                      " const s = document.getElementById('stage').getBoundingClientRect();"
                      " return { els: out, stage: [s.left, s.top, s.width, s.height], view: [innerWidth, innerHeight] }; })()")
            .toMap();
    // A list of another length than four, such as the empty one of a missing member, becomes a
    // null rectangle, which the size tests of the callers then refuse.
    auto rectOf = [](const QVariantList &ls) {
        return ls.size() == 4 ? QRectF(ls.at(0).toDouble(), ls.at(1).toDouble(), ls.at(2).toDouble(), ls.at(3).toDouble()).toRect()
                              : QRect();
    };
    const QVariantList lsView = map.value(QStringLiteral("view")).toList();
    if (lsView.size() == 2)
        out.view = QSize(lsView.at(0).toInt(), lsView.at(1).toInt());
    const QRect viewRect(QPoint(0, 0), out.view);
    out.stage = rectOf(map.value(QStringLiteral("stage")).toList()) & viewRect;
    for (const QVariant &v : map.value(QStringLiteral("els")).toList()) {
        const QVariantList ls = v.toList();
        if (ls.size() != 5)
            continue;
        // mid(1) drops the id in front of the four numbers. The rectangle is cut to what the view
        // shows, so a point chosen in it can really be hit: in a view 1600 wide, an element at x
        // 1598 and 40 wide keeps 2 pixels and is dropped, while one at 1590 keeps 10 and stays.
        const QRect rect = rectOf(ls.mid(1)) & viewRect;
        if (rect.width() >= 4 && rect.height() >= 4)
            out.lsElements.append({ls.at(0).toInt(), rect});
    }
    return out;
}

// Chooses a point at least one pixel inside the border, where the hit does not depend on rounding.
// A rectangle from x 100 with width 10 covers 100 to 109 and gives 101 to 108. Below 2 pixels in
// either direction it falls back to the centre, without a draw.
QPoint Session::pointIn(const QRect &rect)
{
    if (rect.width() < 2 || rect.height() < 2)
        return rect.center();
    return QPoint(rect.left() + 1 + pick(rect.width() - 2), rect.top() + 1 + pick(rect.height() - 2));
}

// Input over an iframe or a media element is handled by that element, and the page's own listeners
// do not see it. Callers use the answer either to avoid such a point or to tell mouse() not to
// wait for a trace of the event.
bool Session::overFrame(QPoint pt)
{
    QWebEnginePage *pPage = page();
    return pPage && evalJs(pPage, QStringLiteral("(() => { const e = document.elementFromPoint(%1, %2);"
                                                 " return !!e && ['IFRAME', 'AUDIO', 'VIDEO'].includes(e.tagName); })()")
                                      .arg(pt.x())
                                      .arg(pt.y()))
                        .toBool();
}

// Sends one mouse event to the page's input widget and returns when the page has recorded it, so
// that a series of events cannot run ahead of the page. With bFramed the page records nothing, and
// a plain round trip through a script has to do.
bool Session::mouse(QEvent::Type eType, QPoint pt, Qt::KeyboardModifiers mods, bool bFramed,
           Qt::MouseButtons held)
{
    MUCanvas *pCanvas = canvas();
    QWidget *pTarget = pCanvas ? pCanvas->focusProxy() : nullptr;
    // The recorder has to be in the page before the event is sent, or there would be nothing to
    // find afterwards.
    if (!pTarget || (!bFramed && !PageInput::watch(pCanvas->page())))
        return false;
    // Timestamps grow by one with each event, so events carry the order in which they were sent.
    // PageInput::newGesture() is called ahead of a press by click() and dragOnCanvas().
    PageInput::clock() += 1;
    // Qt's convention for mouse events: a move has no button of its own and reports the ones held
    // down, a press names the left button in both places, and a release names it as the button but
    // no longer among those held.
    const Qt::MouseButton button = eType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = eType == QEvent::MouseMove ? held
                                     : eType == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                            : Qt::LeftButton;
    QMouseEvent event(eType, pt, pTarget->mapToGlobal(pt), button, buttons, mods);
    event.setTimestamp(PageInput::clock());
    QCoreApplication::sendEvent(pTarget, &event);
    if (bFramed)
        return evalJs(pCanvas->page(), QStringLiteral("true")).toBool();
    const char *pszSeen = eType == QEvent::MouseMove ? "pointermove"
                          : eType == QEvent::MouseButtonRelease ? "pointerup"
                                                                : "pointerdown";
    // Looks for the event in the record from the place where the last search ended, then moves
    // that place behind it. With "pointerdown 120 80" and "pointerup 120 80" recorded and from at
    // 0, the press is found at 0 and sets from to 1, the release at 1 sets it to 2. Two equal
    // moves therefore need two records.
    const QString strSeen = QStringLiteral("(() => { const w = window.murelInput; const i = w ? w.seen.indexOf('%1 %2 %3', w.from) : -1;"
                                           " if (i < 0) return false; w.from = i + 1; return true; })()")
                                .arg(QLatin1String(pszSeen))
                                .arg(pt.x())
                                .arg(pt.y());
    if (pageSays(strSeen, 5000))
        return true;
    // A lost event is logged with what lies under the point, and the session goes on: something
    // covering the element is a matter for the log, not a fault of the history.
    log(QStringLiteral("  the page never saw the %1 at %2, %3, over %4")
            .arg(QLatin1String(pszSeen))
            .arg(pt.x())
            .arg(pt.y())
            .arg(evalJs(pCanvas->page(), QStringLiteral("(() => { const e = document.elementFromPoint(%1, %2);"
                                                         " return e ? e.tagName + '.' + e.className : 'nothing'; })()")
                                              .arg(pt.x())
                                              .arg(pt.y()))
                     .toString()));
    return false;
}

// The question about a frame is asked once, before the press, since the press itself may change
// what lies under the point.
bool Session::click(QPoint pt, Qt::KeyboardModifiers mods)
{
    const bool bFramed = overFrame(pt);
    PageInput::newGesture();
    return mouse(QEvent::MouseButtonPress, pt, mods, bFramed) && mouse(QEvent::MouseButtonRelease, pt, mods, bFramed);
}

// Presses, moves in 3 to 7 steps and releases. Whether the events can be traced is decided by the
// starting point alone. Returns true if the page saw the whole gesture.
bool Session::dragOnCanvas(QPoint from, QPoint to, Qt::KeyboardModifiers mods)
{
    if (!canvas())
        return false;
    const bool bFramed = overFrame(from);
    PageInput::newGesture();
    bool bSent = mouse(QEvent::MouseButtonPress, from, mods, bFramed);
    const int nSteps = 3 + pick(5);
    // Multiplying before dividing spreads the points evenly and makes the last one exact. From
    // (100, 100) to (160, 130) in 3 steps the moves go to (120, 110), (140, 120) and (160, 130),
    // and the release follows at the last of them.
    for (int i = 1; bSent && i <= nSteps; ++i)
        bSent = mouse(QEvent::MouseMove, from + (to - from) * i / nSteps, mods, bFramed, Qt::LeftButton);
    // The release comes first in the expression on purpose. It is sent even if the press or a move
    // was lost, so that the page is not left with the button held down for the acts that follow.
    return mouse(QEvent::MouseButtonRelease, to, mods, bFramed) && bSent;
}

// Each entry has a name for runHistory() and the log, a weight, the method, and optionally the
// mark of an act that moves the keyboard by clicks. The order and the weights are part of what a
// seed means: changing either makes recorded seeds replay other acts. The plain acts add up to
// 113, and with the marked ones to 128.
const QVector<Session::Act> &Session::acts()
{
    static const QVector<Act> kActs = {
        {"draw", 8, &Session::actDraw},
        {"text", 4, &Session::actText},
        {"widget", 2, &Session::actWidget},
        {"import", 4, &Session::actImport},
        {"select", 10, &Session::actSelect},
        {"drag", 8, &Session::actDrag},
        {"clipboard", 8, &Session::actClipboard},
        {"group", 5, &Session::actGroup},
        {"symbol", 4, &Session::actConvertToSymbol},
        {"enter", 4, &Session::actEnterOrLeaveSymbol},
        {"playhead", 5, &Session::actPlayhead},
        {"record", 5, &Session::actRecord},
        {"keyframe", 4, &Session::actAddKeyframe},
        {"playback", 3, &Session::actPlayback},
        {"label", 3, &Session::actLabel},
        {"trigger", 3, &Session::actTrigger},
        {"easing", 3, &Session::actEasing},
        {"layout", 4, &Session::actLayout},
        {"resource", 3, &Session::actResource},
        {"scene", 4, &Session::actScene},
        {"inspector", 4, &Session::actInspector},
        {"elements", 3, &Session::actElementsDock},
        {"arrange", 3, &Session::actArrange},
        {"switch", 3, &Session::actSwitchDocument},
        {"save", 3, &Session::actSave},
        {"undo", 3, &Session::actShortUndo},
        {"dockpage", 4, &Session::actDockPage, true},
        {"toolbutton", 4, &Session::actToolButton, true},
        {"field", 5, &Session::actField, true},
        {"tab", 2, &Session::actProjectTab, true},
    };
    return kActs;
}

// Performs one act, chosen by name or, when the name is empty, by a weighted draw, then brings the
// page to rest and runs the checks. The act returns text for the log; its failures go to
// m_strError.
void Session::act(int nIndex, const QString &strName)
{
    const QVector<Act> &kActs = acts();
    const Act *pAct = nullptr;
    if (strName.isEmpty()) {
        // An act that moves the keyboard weighs 0 unless the session allows it. The walk below
        // then passes it by, because no draw is less than 0.
        const auto weight = [this](const Act &a) { return !a.bMovesKeyboard || m_bMovesKeyboard ? a.nWeight : 0; };
        int nTotal = 0;
        for (const Act &a : kActs)
            nTotal += weight(a);
        // Walks the table, taking off weights until the draw falls within one. A draw of 13 passes
        // "draw" (8, leaving 5) and "text" (4, leaving 1) and stops at "widget", whose weight of 2
        // is more than 1.
        int nDraw = pick(nTotal);
        for (const Act &a : kActs) {
            if (nDraw < weight(a)) {
                pAct = &a;
                break;
            }
            nDraw -= weight(a);
        }
    } else {
        for (const Act &a : kActs)
            if (strName == QLatin1String(a.pszName))
                pAct = &a;
        if (!pAct) {
            fail(QStringLiteral("no act named ") + strName);
            return;
        }
    }
    ++m_nActCount;
    const int nBefore = stack() ? stack()->index() : -1;
    log(QStringLiteral("act %1: %2 (doc %3, steps %4)").arg(nIndex).arg(QLatin1String(pAct->pszName)).arg(m_nCurrent).arg(nBefore));
    QElapsedTimer clock;
    clock.start();
    const QString strWhat = (this->*pAct->pfn)();
    // The checks read the document, so what the page still has to report is waited for first.
    // After an error it is skipped, as the page may no longer answer and the wait would only cost
    // time.
    if (m_strError.isEmpty())
        settle();
    log(QStringLiteral("  %1 (%2 ms)").arg(strWhat).arg(clock.elapsed()));
    // The first two checks return at once when an error is already noted. The comparison with the
    // file serialises the project and its symbols, so it comes last.
    checkActiveProject();
    checkHistoryShown();
    if (m_strError.isEmpty())
        checkUnmodifiedIsSaved();
}

// Catches a change made behind the history's back: when the document says it is unmodified, its
// content has to equal the last saved file, and so do its symbols. A modified document is not
// compared at all.
void Session::checkUnmodifiedIsSaved()
{
    MUDocument *pDocument = document();
    if (!pDocument || pDocument->isModified())
        return;
    // The marked comparison is the stricter one. It keeps the stage size of a level that is not in
    // responsive mode, and the length of a medium, which the default comparison drops.
    const QByteArray baNow = comparable(savedForm(), true);
    const QByteArray baFile = comparable(current().baSaved, true);
    if (baNow != baFile) {
        fail(QStringLiteral("the project says it is unmodified but differs from its file: %1")
                 .arg(firstDifference(baFile, baNow)));
        return;
    }
    const QMap<QString, QByteArray> mapNow = symbolForms(pDocument);
    for (auto it = mapNow.cbegin(); it != mapNow.cend(); ++it) {
        const auto itSaved = current().mapSymbolsSaved.constFind(it.key());
        // A symbol without an entry from the last save or opening has no file to be compared with.
        if (itSaved == current().mapSymbolsSaved.cend())
            continue;
        const QByteArray baSymbol = comparable(it.value(), true);
        const QByteArray baSymbolFile = comparable(itSaved.value(), true);
        if (baSymbol != baSymbolFile) {
            fail(QStringLiteral("the project says it is unmodified but its symbol %1 differs from its file: %2")
                     .arg(it.key(), firstDifference(baSymbolFile, baSymbol)));
            return;
        }
    }
}

// Resources marked as deleted stay in the manager's map, so they are filtered out here. Otherwise
// symbols that were removed would still be read and compared.
QList<MUResource *> Session::symbolResources(MUDocument *pDocument)
{
    QList<MUResource *> ls;
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return ls;
    for (MUResource *pResource : pManager->getIdResourceMap())
        if (pResource && pResource->getType() == MUResource::ResourceSymbol && !pResource->isDeleted())
            ls << pResource;
    return ls;
}

// Reads the symbols as they are on disk. A file that cannot be read is entered with empty content,
// so it shows up as a difference later instead of being passed over.
QMap<QString, QByteArray> Session::symbolFiles(MUDocument *pDocument)
{
    QMap<QString, QByteArray> map;
    for (MUResource *pResource : symbolResources(pDocument))
        map.insert(pResource->getFileName(),
                   readFile(pDocument->getResourceFolderPath() + QLatin1Char('/') + pResource->getFileName()));
    return map;
}

// The counterpart of symbolFiles(): the symbols as they would be saved now, under the same file
// names, so that the two maps can be matched by key. A symbol that is not loaded or cannot be
// written is left out and so not compared.
QMap<QString, QByteArray> Session::symbolForms(MUDocument *pDocument)
{
    QMap<QString, QByteArray> map;
    for (MUResource *pResource : symbolResources(pDocument)) {
        MUSymbol *pSymbol = pDocument->getResourceManager()->getSymbolForResource(pResource);
        QByteArray ba;
        QBuffer buffer(&ba);
        if (pSymbol && buffer.open(QIODevice::WriteOnly) && pSymbol->saveTempData(&buffer))
            map.insert(pResource->getFileName(), ba);
    }
    return map;
}

// Starts an insert command, waits until the page is ready to draw and drags out the shape on the
// stage. The stage is measured before the command is started, and below 20 pixels in either
// direction nothing is tried.
QString Session::actDraw()
{
    const Drawn now = drawn();
    if (now.stage.width() < 20 || now.stage.height() < 20)
        return QStringLiteral("no stage to draw on ") + pageState();
    const int nKind = pick(4);
    QString strWhat;
    if (nKind < 3) {
        const char *kIds[] = {MU_INSERT_RECTANGLE, MU_INSERT_ROUNDED_RECT, MU_INSERT_ELLIPSE};
        if (!trigger(kIds[nKind]))
            return QStringLiteral("insert not available");
        strWhat = QString::fromLatin1(kIds[nKind]);
    } else {
        // Element > Shape, a group, a shape.
        QList<QAction *> lsShapes;
        QAction *pShapeEntry = action(MU_INSERT_SHAPE);
        if (pShapeEntry && pShapeEntry->menu())
            collectLeaves(pShapeEntry->menu(), lsShapes);
        if (lsShapes.isEmpty())
            return QStringLiteral("no shapes");
        QAction *pShape = lsShapes.at(pick(lsShapes.size()));
        strWhat = pShape->text();
        pShape->trigger();
    }
    // Triggering the command reaches the page through the channel a little later. A drag sent
    // before the page has switched would be an ordinary drag on the stage and not draw anything.
    if (!pageSays(QStringLiteral("!!MurelCanvas.editor.drawing")))
        return strWhat + QStringLiteral(": the page never began drawing ") + pageState();
    const QPoint from = pointIn(now.stage);
    // The far corner lies 10 to 169 pixels to the right and 10 to 129 below, so it may fall
    // outside the stage, which a person's drag can do as well.
    const QPoint to = from + QPoint(10 + pick(160), 10 + pick(120));
    dragOnCanvas(from, to);
    return strWhat;
}

QString Session::actText()
{
    if (!trigger(MU_INSERT_TEXT))
        return QStringLiteral("not available");
    // In 40 of 100 cases the text is also typed into. The settle() gives the page time to draw the
    // new text, as it is looked for among the drawn elements below.
    if (!chance(40) || !settle())
        return QStringLiteral("inserted");
    // Typed in place: a double-click edits it, Escape ends.
    MUElement *pText = nullptr;
    for (MUElement *pElement : selected())
        if (pElement->getType() == MU::ElementText)
            pText = pElement;
    const Drawn now = drawn();
    for (const auto &element : now.lsElements) {
        if (!pText || element.first != pText->getId())
            continue;
        // A point near the top left corner, where the text begins, yet inside a small box: 100 by
        // 30 gives an offset of (10, 8), 12 by 10 gives (6, 5).
        const QPoint pt = element.second.topLeft() + QPoint(qMin(10, element.second.width() / 2), qMin(8, element.second.height() / 2));
        PageInput::doubleClick(canvas(), pt);
        // Not getting into the text is an outcome the walk accepts, so this wait leaves no error.
        // Once editing has begun it has to end on Escape, which is why the second wait is a
        // waitFor.
        if (!waitUntil([this] { return canvas() && canvas()->isEditingText(); }, 20000))
            return QStringLiteral("inserted, not edited");
        QTest::keyClicks(view(), QStringLiteral("Word %1").arg(pick(100)));
        QTest::keyClick(view(), Qt::Key_Escape);
        waitFor([this] { return !canvas() || !canvas()->isEditingText(); }, "the text edit ended");
        return QStringLiteral("inserted and typed");
    }
    return QStringLiteral("inserted, not drawn");
}

QString Session::actWidget()
{
    return trigger(MU_INSERT_HTML_WIDGET) ? QStringLiteral("inserted") : QStringLiteral("not available");
}

QString Session::actImport()
{
    static const char *const kKinds[][2] = {
        {MU_INSERT_IMAGE, "red.png"}, {MU_INSERT_IMAGE, "blue.png"}, {MU_INSERT_AUDIO, "tone.wav"},
        {MU_INSERT_SYMBOL, "dot.murelsym"}};
    const auto &kind = kKinds[pick(4)];
    // The answer is set just for the time of the trigger and cleared afterwards, so a file dialog
    // opened by a later act does not pick up this file by accident.
    m_pFiles->m_lsOpen = QStringList{m_mapMedia.value(QLatin1String(kind[1]))};
    const bool bDone = trigger(kind[0]);
    m_pFiles->m_lsOpen.clear();
    return QStringLiteral("%1 %2").arg(QLatin1String(kind[1]), bDone ? QString() : QStringLiteral("not available"));
}

// Makes up to three clicks on drawn elements until something is selected; an existing selection is
// left alone and takes no draws. A click may miss, for instance when another element lies on top,
// so callers cannot count on a selection afterwards.
void Session::ensureSelection()
{
    if (!selected().isEmpty())
        return;
    const Drawn now = drawn();
    for (int nTry = 0; nTry < 3 && !now.lsElements.isEmpty() && selected().isEmpty(); ++nTry) {
        const QPoint pt = pointIn(now.lsElements.at(pick(now.lsElements.size())).second);
        if (overFrame(pt))
            continue;
        click(pt);
        // The selection made in the page arrives through the channel. Without this wait the loop
        // would test the old selection and click again.
        settle();
    }
}

QString Session::actSelect()
{
    const Drawn now = drawn();
    const int nWay = pick(10);
    if (nWay == 0) {
        focusCanvas();
        return trigger(MU_SELECTALL) ? QStringLiteral("all") : QStringLiteral("select all not available");
    }
    // One way in ten, or whenever nothing is drawn, the click goes 8 pixels up and left of the
    // stage but not nearer to the view's edge than 2. A stage at (40, 5) gives the point (32, 2).
    if (nWay == 1 || now.lsElements.isEmpty()) {
        // A click on the stage beside everything.
        click(QPoint(qMax(2, now.stage.left() - 8), qMax(2, now.stage.top() - 8)));
        return QStringLiteral("none");
    }
    const auto &element = now.lsElements.at(pick(now.lsElements.size()));
    const Qt::KeyboardModifiers mods = chance(25) ? Qt::ShiftModifier : Qt::NoModifier;
    click(pointIn(element.second), mods);
    return QStringLiteral("element %1%2").arg(element.first).arg(mods ? QStringLiteral(" added") : QString());
}

QString Session::actDrag()
{
    const Drawn now = drawn();
    if (now.lsElements.isEmpty())
        return QStringLiteral("nothing to drag");
    const auto &element = now.lsElements.at(pick(now.lsElements.size()));
    const QPoint from = pointIn(element.second);
    // The offset runs from -60 to 60 in both directions, as pick(121) gives 0 to 120. It can be
    // zero, and then the gesture ends where it began.
    const QPoint to = from + QPoint(pick(121) - 60, pick(121) - 60);
    dragOnCanvas(from, to, chance(50) ? Qt::AltModifier : Qt::NoModifier);
    return QStringLiteral("element %1").arg(element.first);
}

QString Session::actClipboard()
{
    ensureSelection();
    focusCanvas();
    // Listing an entry twice doubles its share: copy and paste have two chances in seven each, the
    // others one. The number passed to pick() has to follow the length of the array.
    const char *kIds[] = {MU_COPY, MU_COPY, MU_PASTE, MU_PASTE, MU_PASTE_WITH_ANIMATION, MU_CUT, MU_DELETE};
    const char *pszId = kIds[pick(7)];
    if (trigger(pszId))
        return QString::fromLatin1(pszId);
    QWidget *pFocus = QApplication::focusWidget();
    return QStringLiteral("%1 not available (%2 selected, focus on %3)")
        .arg(QLatin1String(pszId))
        .arg(selected().size())
        .arg(pFocus ? QLatin1String(pFocus->metaObject()->className()) : QStringLiteral("nothing"));
}

QString Session::actGroup()
{
    ensureSelection();
    const char *kIds[] = {MU_EDIT_GROUP_ELEMENTS_GROUP, MU_EDIT_GROUP_ELEMENTS_UNGROUP};
    const char *pszId = kIds[pick(2)];
    return QString::fromLatin1(pszId) + (trigger(pszId) ? QString() : QStringLiteral(" not available"));
}

QString Session::actConvertToSymbol()
{
    ensureSelection();
    return trigger(MU_EDIT_CONVERT_TO_SYMBOL) ? QStringLiteral("converted") : QStringLiteral("not available");
}

// Inside a symbol it leaves in 60 of 100 cases and otherwise goes on to enter another, so the
// nesting can grow deeper. Outside a symbol it tries to enter one, by a double-click or by the
// Edit Symbol action.
QString Session::actEnterOrLeaveSymbol()
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return QString();
    const Drawn now = drawn();
    if (!pDocument->getEditingSymbolStack().isEmpty() && chance(60)) {
        if (chance(50)) {
            const QPoint ptBeside(qMax(2, now.stage.left() - 8), qMax(2, now.stage.top() - 8));
            PageInput::doubleClick(canvas(), ptBeside);
            return QStringLiteral("left by a double-click beside");
        }
        MUEditingSymbolStackBar *pBar = editor()->getSymbolStackBar();
        const QList<QPushButton *> lsButtons = pBar ? pBar->getButtons() : QList<QPushButton *>();
        // The last button is not chosen as long as there is another: of three buttons the pick is
        // 0 or 1, a single one gives 0, and an empty list makes value() return null, which the
        // next test catches.
        QPushButton *pButton = lsButtons.value(pick(qMax(1, lsButtons.size() - 1)));
        if (!pButton || !pButton->isEnabled() || !pButton->isVisible())
            return QStringLiteral("no way back shown");
        QTest::mouseClick(pButton, Qt::LeftButton);
        return QStringLiteral("left");
    }
    QList<QPair<int, QRect>> lsInstances;
    for (const auto &element : now.lsElements) {
        MUElement *pElement = scene() ? scene()->findElementById(element.first) : nullptr;
        if (pElement && pElement->getType() == MU::ElementSymbol)
            lsInstances << element;
    }
    if (!lsInstances.isEmpty() && chance(50)) {
        const QPoint pt = pointIn(lsInstances.at(pick(lsInstances.size())).second);
        if (overFrame(pt))
            return QStringLiteral("the instance is under a frame");
        PageInput::doubleClick(canvas(), pt);
        return QStringLiteral("entered by a double-click");
    }
    // An instance chosen on the canvas, then Edit Symbol.
    MUElement *pInstance = nullptr;
    for (MUElement *pElement : selected())
        if (pElement->getType() == MU::ElementSymbol)
            pInstance = pElement;
    // With no instance selected, one is clicked and then looked up by its id, since the pointer
    // has to come from the scene as it is after the click.
    if (!pInstance && !lsInstances.isEmpty()) {
        const auto &element = lsInstances.at(pick(lsInstances.size()));
        click(pointIn(element.second));
        settle();
        pInstance = scene() ? scene()->findElementById(element.first) : nullptr;
    }
    if (!pInstance)
        return QStringLiteral("no instance");
    QAction *pEdit = canvas() ? canvas()->getEditSymbolAction() : nullptr;
    if (!pEdit || !pEdit->isEnabled())
        return QStringLiteral("edit symbol not available");
    pEdit->trigger();
    return QStringLiteral("entered");
}

// Types a time into the caption's fields, milliseconds first and then seconds: 2750 becomes 750
// and 2. If the first field cannot be used the second is not touched. Returns false when the panel
// is hidden, there is no timeline or a field does not take the focus.
bool Session::typeTime(int nMs)
{
    MUTimelineWindow *pWindow = timelineWindow();
    MUTimelineCaptionPanel *pCaption = pWindow ? pWindow->getTimelineCaptionPanel() : nullptr;
    if (!pCaption || !pCaption->isVisible() || !timeline())
        return false;
    auto typeField = [&](MUTimeEditor *pField, int nValue) {
        QLineEdit *pDigits = pField ? pField->findChild<QLineEdit *>() : nullptr;
        if (!pDigits || !pField->isEnabled() || !pField->isVisible())
            return false;
        QApplication::setActiveWindow(m_pHost->window());
        // The click goes to the line edit that shows the digits, but the keys are sent to the time
        // field around it, and it is this field's focus that is waited for.
        QTest::mouseClick(pDigits, Qt::LeftButton, Qt::NoModifier, pDigits->rect().center());
        if (!waitUntil([pField] { return pField->hasFocus(); }, 20000))
            return false;
        QTest::keyClicks(pField, QString::number(nValue));
        QTest::keyClick(pField, Qt::Key_Return);
        return true;
    };
    return typeField(pCaption->getTimeEditor()->millisecondEditor(), nMs % 1000)
           && typeField(pCaption->getTimeEditor()->secondEditor(), nMs / 1000);
}

QString Session::actPlayhead()
{
    const int nWay = pick(4);
    if (nWay == 0)
        return trigger(MU_GO_TO_START) ? QStringLiteral("start") : QStringLiteral("start not available");
    if (nWay == 1)
        return trigger(MU_GO_TO_END) ? QStringLiteral("end") : QStringLiteral("end not available");
    // Quarter seconds from 0 to 3000 ms. The coarse steps make it likely that two acts meet at the
    // same time, so that keyframes and labels coincide.
    const int nMs = 250 * pick(13);
    return typeTime(nMs) ? QStringLiteral("at %1 ms").arg(nMs) : QStringLiteral("time editor not available");
}

// Clicks the auto-keyframe button, moves the playhead, drags an element and in 70 of 100 cases
// clicks the button again. Otherwise recording stays on, and the acts that follow edit with it.
QString Session::actRecord()
{
    MUTimelineWindow *pWindow = timelineWindow();
    QToolButton *pAuto = pWindow ? pWindow->getTimelineCaptionPanel()->getAutoKeyframeButton() : nullptr;
    if (!pAuto || !pAuto->isEnabled() || !pAuto->isVisible())
        return QStringLiteral("no auto-keyframe button");
    QTest::mouseClick(pAuto, Qt::LeftButton, Qt::NoModifier, pAuto->rect().center());
    // The click toggles the mode. When an earlier act left recording on, this click has just ended
    // it, and the act stops here.
    const bool bOn = document() && document()->isAutoKeyframeMode();
    if (!bOn || !settle())
        return QStringLiteral("recording off");
    typeTime(250 * (1 + pick(12)));
    settle();
    const QString strDrag = actDrag();
    // Mostly the author stops recording again at once.
    if (!chance(70) || !settle())
        return QStringLiteral("recording on, ") + strDrag;
    QTest::mouseClick(pAuto, Qt::LeftButton, Qt::NoModifier, pAuto->rect().center());
    return QStringLiteral("recorded, ") + strDrag;
}

QString Session::actAddKeyframe()
{
    ActionContainer *pMenu = ActionManager::getActionContainer(QLatin1String(MU_ADD_KEYFRAME));
    QList<QAction *> lsEntries;
    if (pMenu && pMenu->menu())
        collectLeaves(pMenu->menu(), lsEntries);
    if (lsEntries.isEmpty())
        return QStringLiteral("no keyframe menu");
    QAction *pEntry = lsEntries.at(pick(lsEntries.size()));
    // The text is copied before the trigger, which may rebuild the menu and delete the action.
    const QString strEntry = pEntry->text();
    if (!pEntry->isEnabled())
        return strEntry + QStringLiteral(" not available");
    pEntry->trigger();
    return strEntry;
}

// Opens the playback menu of a random row without showing it and triggers one of its enabled
// entries. The editor that may open afterwards is hidden in 70 of 100 cases and otherwise left
// open for the next act to deal with.
QString Session::actPlayback()
{
    MUTimelineWindow *pWindow = timelineWindow();
    MUTimelineView *pView = pWindow ? pWindow->getTimelineView() : nullptr;
    auto *pScene = pView ? qobject_cast<MUTimelineViewGraphicsScene *>(pView->scene()) : nullptr;
    if (!pScene)
        return QStringLiteral("no timeline");
    QList<MUElementGraphicsItem *> lsRows;
    for (MUElementGraphicsItem *pRow : pScene->getElementItems())
        if (pRow->getPlaybackPane())
            lsRows << pRow;
    if (lsRows.isEmpty())
        return QStringLiteral("no playback lane");
    MUElementGraphicsItem *pRow = lsRows.at(pick(lsRows.size()));
    // The menu belongs to this method and is deleted on return, and its actions with it. They must
    // not be used beyond this scope, so the text is copied out before the trigger.
    std::unique_ptr<QMenu> pMenu(pWindow->getTimelineScenePanel()->createPlaybackMenu(pRow));
    QList<QAction *> lsEntries;
    if (pMenu)
        for (QAction *pEntry : pMenu->actions())
            if (pEntry->isEnabled())
                lsEntries << pEntry;
    if (lsEntries.isEmpty())
        return QStringLiteral("no playback entry to add here");
    QAction *pEntry = lsEntries.at(pick(lsEntries.size()));
    const QString strEntry = pEntry->text();
    pEntry->trigger();
    // Its editor opens at the lane; it commits when it closes.
    if (QWidget *pEditor = pScene->getPlaybackEditor())
        if (pEditor->isVisible() && chance(70))
            pEditor->hide();
    return strEntry;
}

QString Session::actLabel()
{
    if (!trigger(MU_INSERT_LABEL))
        return QStringLiteral("not available");
    // The name field opens on the label lane at the playhead.
    MUTimelineWindow *pWindow = timelineWindow();
    MUTimelineView *pView = pWindow ? pWindow->getTimelineView() : nullptr;
    auto *pScene = pView ? qobject_cast<MUTimelineViewGraphicsScene *>(pView->scene()) : nullptr;
    MUTimelineLabelPanel *pLane = pScene ? pScene->getLabelPane() : nullptr;
    QLineEdit *pEdit = pLane ? pLane->getNameEditor() : nullptr;
    if (!pEdit || !pLane->getGraphicsProxy() || !pLane->getGraphicsProxy()->isVisible())
        return QStringLiteral("no label editor");
    // Half the time the proposed name is left as it stands. The edit then ends with Return in 85
    // of 100 cases and with Escape in the rest, so both ways out of the field are used.
    if (chance(50))
        QTest::keyClicks(pEdit, QStringLiteral("L%1").arg(pick(1000)));
    QTest::keyClick(pEdit, chance(85) ? Qt::Key_Return : Qt::Key_Escape);
    return QStringLiteral("named");
}

// Opens the event action dialog, usually adds one action from its menu and closes it again. A
// disabled entry is not triggered, so the act can end as just "dialog".
QString Session::actTrigger()
{
    if (!trigger(MU_INSERT_TRIGGER))
        return QStringLiteral("not available");
    MUEventActionDialog *pDialog = MUEventActionDialog::getInstance();
    if (!pDialog || !waitUntil([pDialog] { return pDialog->isVisible(); }, 20000))
        return QStringLiteral("no dialog");
    QList<QAction *> lsEntries;
    if (QMenu *pMenu = pDialog->getEventActionMenu())
        collectLeaves(pMenu, lsEntries);
    QString strWhat = QStringLiteral("dialog");
    if (!lsEntries.isEmpty() && chance(85)) {
        QAction *pEntry = lsEntries.at(pick(lsEntries.size()));
        if (pEntry->isEnabled()) {
            strWhat = pEntry->text();
            pEntry->trigger();
        }
    }
    // An action may open an editor for its parameters. It is given time to appear, then put away
    // before the dialog itself is closed, so that neither stays open over the window for the next
    // act.
    settle();
    QWidget *pEditor = pDialog->getActionParamsEditor();
    if (pEditor && pEditor->isVisible())
        pEditor->hide();
    pDialog->close();
    return strWhat;
}

QString Session::actEasing()
{
    MUTimelineWindow *pWindow = timelineWindow();
    MUTimelineView *pView = pWindow ? pWindow->getTimelineView() : nullptr;
    QGraphicsScene *pScene = pView ? pView->scene() : nullptr;
    if (!pScene)
        return QStringLiteral("no timeline");
    // Graphics items are not QObjects, so the key items are found by dynamic_cast. The list is
    // taken afresh after rows are unfolded, as that changes which items are shown.
    auto keysShown = [pScene] {
        QList<QGraphicsItem *> ls;
        for (QGraphicsItem *pItem : pScene->items())
            if (dynamic_cast<MUKeyValueGraphicsItem *>(pItem) && pItem->isVisible())
                ls << pItem;
        return ls;
    };
    QList<QGraphicsItem *> lsKeys = keysShown();
    // Folded rows show no keys: Expand/Collapse All opens them.
    if (lsKeys.isEmpty() && trigger(MU_EXPAND_COLLAPSE_ALL))
        lsKeys = keysShown();
    if (lsKeys.isEmpty())
        return QStringLiteral("no key shown");
    QGraphicsItem *pKey = lsKeys.at(pick(lsKeys.size()));
    pView->ensureVisible(pKey);
    const QPoint pt = pView->mapFromScene(pKey->sceneBoundingRect().center());
    // Scrolling may not bring the key into view fully, and a click outside the viewport would hit
    // nothing, so the point is checked after ensureVisible().
    if (!pView->viewport()->rect().contains(pt))
        return QStringLiteral("key out of view");
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, chance(30) ? Qt::ShiftModifier : Qt::NoModifier, pt);
    MUEasingCurveButton *pButton = pWindow->getTimelineCaptionPanel()->getEasingCurveButton();
    if (!pButton || !pButton->isEnabled() || !pButton->isVisible())
        return QStringLiteral("key chosen, easing not available");
    pButton->click();
    MUEasingCurvePicker *pPicker = pButton->getEasingCurvePicker();
    QListWidget *pList = pPicker ? pPicker->listWidget() : nullptr;
    if (!pList || !pPicker->isVisible() || pList->count() == 0)
        return QStringLiteral("no easing list");
    const int nRow = pick(pList->count());
    QListWidgetItem *pItem = pList->item(nRow);
    pList->scrollToItem(pItem);
    const QRect rect = pList->visualItemRect(pItem);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // If the click on the row has not closed the picker, Return is tried, and hiding it is the
    // last resort. The watchdog leaves this one kind of popup alone, so this act has to put it
    // away itself.
    if (pPicker->isVisible())
        QTest::keyClick(pList, Qt::Key_Return);
    if (pPicker->isVisible())
        pPicker->hide();
    return QStringLiteral("easing row %1").arg(nRow);
}

// Six equally likely ways: 0 adds a breakpoint, 1 switches the responsive mode, 2 and 3 use the
// Breakpoints dock, 4 and 5 the list of the tool bar's selector.
QString Session::actLayout()
{
    MUResponsiveToolbar *pBar = editor() ? editor()->getResponsiveToolbar() : nullptr;
    if (!pBar || !pBar->isVisible())
        return QStringLiteral("no responsive toolbar");
    const int nWay = pick(6);
    // The width runs from 200 to 990 in steps of ten: a draw of 35 gives 550. The same width may
    // come up twice, which tries adding a breakpoint that exists already.
    if (nWay == 0) {
        // A new width breakpoint, typed in its popup.
        pBar->getAddPopup()->startEdit(0, 200 + 10 * pick(80), pBar);
        QSpinBox *pBox = pBar->getAddPopup()->getValueBox();
        if (!pBox || !pBox->isVisible())
            return QStringLiteral("no add popup");
        QTest::keyClick(pBox, Qt::Key_Return);
        return QStringLiteral("breakpoint added");
    }
    if (nWay == 1) {
        QAction *pMode = pBar->getResponsiveAction();
        if (!pMode || !pMode->isEnabled())
            return QStringLiteral("mode not available");
        pMode->trigger();
        return QStringLiteral("responsive mode switched");
    }
    if (nWay <= 3) {
        // The Breakpoints dock: Base Layout, or a layout's row.
        auto *pPanel = m_pHost->window()->findChild<MUBreakpointsPanel *>();
        QList<QWidget *> lsTargets;
        if (pPanel && pPanel->isVisible()) {
            for (QPushButton *pBase : pPanel->findChildren<QPushButton *>())
                if (pBase->isVisible() && pBase->isEnabled())
                    lsTargets << pBase;
            // A list is entered once for each of its rows, so that a row is as likely to be chosen
            // as a button.
            for (MUBreakpointListWidget *pList : pPanel->findChildren<MUBreakpointListWidget *>())
                if (pList->isVisible())
                    for (int i = 0; i < pList->count(); ++i)
                        lsTargets << pList;
        }
        if (lsTargets.isEmpty())
            return QStringLiteral("no breakpoints dock");
        const int nTarget = pick(lsTargets.size());
        QWidget *pTarget = lsTargets.at(nTarget);
        if (auto *pList = qobject_cast<MUBreakpointListWidget *>(pTarget)) {
            // The row is the distance from the list's first entry. With a button at 0 and a list
            // of three rows at 1 to 3, target 3 has indexOf 1 and gives row 2. This holds because
            // the entries of one list stand side by side.
            const int nRow = nTarget - lsTargets.indexOf(pTarget);
            QListWidgetItem *pItem = pList->item(nRow);
            pList->scrollToItem(pItem);
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, pList->visualItemRect(pItem).center());
            return QStringLiteral("layout row %1").arg(nRow);
        }
        QTest::mouseClick(pTarget, Qt::LeftButton);
        return QStringLiteral("base layout");
    }
    MUEditBreakpointEditor *pSelector = pBar->getHorizontalSelector();
    QPushButton *pButton = pSelector ? pSelector->getMenuButton() : nullptr;
    if (!pButton || !pButton->isVisible() || !pButton->isEnabled())
        return QStringLiteral("no layout list (responsive %1, selector %2)")
            .arg(symbol() && symbol()->isResponsiveMode())
            .arg(pSelector && pSelector->isVisible());
    QTest::mouseClick(pButton, Qt::LeftButton);
    MUBreakpointListWidget *pList = pSelector->getList();
    QWidget *pPopup = pSelector->getListPopup();
    if (!pList || !pPopup || !pPopup->isVisible())
        return QStringLiteral("the layout list did not open");
    // The last row removes the current breakpoint; the others choose a layout.
    const int nCount = pList->count();
    // Way 5 takes the last row, way 4 one of those before it: of five rows, 4 against 0 to 3. With
    // a single row both give 0.
    const int nRow = nWay == 5 ? nCount - 1 : pick(qMax(1, nCount - 1));
    // The choice is made by emitting the selector's own signal with the row number, not by a click
    // on the row. The popup therefore does not close by itself and is hidden here.
    emit pSelector->menuItemSelected(nRow);
    pPopup->hide();
    return QStringLiteral("layout row %1 of %2").arg(nRow).arg(nCount);
}

// Imports a file through the dock in 60 of 100 cases, and otherwise deletes a listed resource,
// whether or not elements use it. The import fills and clears the file answer around the trigger,
// as actImport does.
QString Session::actResource()
{
    auto *pPanel = m_pHost->window()->findChild<MUResourcePanel *>();
    if (!pPanel || !pPanel->isVisible())
        return QStringLiteral("no resources dock");
    if (chance(60)) {
        static const char *const kFiles[] = {"blue.png", "tone.wav", "look.css", "tool.js", "dot.murelsym"};
        const QString strFile = QLatin1String(kFiles[pick(5)]);
        m_pFiles->m_lsOpen = QStringList{m_mapMedia.value(strFile)};
        QAction *pImport = pPanel->fromFileAction();
        if (pImport && pImport->isEnabled())
            pImport->trigger();
        m_pFiles->m_lsOpen.clear();
        return QStringLiteral("imported ") + strFile;
    }
    QListWidget *pList = pPanel->findChild<QListWidget *>();
    if (!pList || pList->count() == 0 || !pList->isVisible())
        return QStringLiteral("no resource listed");
    QListWidgetItem *pItem = pList->item(pick(pList->count()));
    pList->scrollToItem(pItem);
    // Copied before the key is pressed, because deleting the resource may take the list item with
    // it.
    const QString strName = pItem->text();
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, pList->visualItemRect(pItem).center());
    pressKeys(pList, QKeySequence(Qt::Key_Delete));
    return QStringLiteral("deleted ") + strName;
}

// Way 0 inserts a blank scene, 1 duplicates, 2 to 4 choose a scene by its thumbnail, and 5 chooses
// one and deletes it.
QString Session::actScene()
{
    const int nWay = pick(6);
    if (nWay == 0)
        return trigger(MU_INSERT_BLANK_SCENE) ? QStringLiteral("blank scene") : QStringLiteral("not available");
    if (nWay == 1)
        return trigger(MU_DUPLICATE_SCENE) ? QStringLiteral("duplicated") : QStringLiteral("not available");
    auto *pView = m_pHost->window()->findChild<MUSceneThumbnailView *>();
    MUSymbol *pSymbol = symbol();
    if (!pView || !pView->isVisible() || !pSymbol)
        return QStringLiteral("no scenes dock");
    const QList<MUScene *> lsScenes = pSymbol->getSceneManager()->getScenes();
    if (lsScenes.isEmpty())
        return QStringLiteral("no scene");
    MUScene *pScene = lsScenes.at(pick(lsScenes.size()));
    MUSceneThumbnailItem *pItem = pView->getItemFromScene(pScene);
    if (!pItem)
        return QStringLiteral("scene not shown");
    pView->ensureVisible(pItem);
    const QPoint pt = pView->mapFromScene(pItem->sceneBoundingRect().center());
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, pt);
    // With a single scene, way 5 merely chooses it: the Delete key is not pressed on a symbol's
    // last scene.
    if (nWay == 5 && lsScenes.size() > 1) {
        pressKeys(pView, QKeySequence(Qt::Key_Delete));
        return QStringLiteral("removed a scene");
    }
    return QStringLiteral("chose a scene");
}

// Types a number into a visible spin box of the inspector, after possibly folding or unfolding a
// page. It uses widget events directly, whereas actField checks that real clicks move the
// keyboard.
QString Session::actInspector()
{
    auto *pInspector = m_pHost->window()->findChild<MUPropertiesTabsWidget *>();
    if (!pInspector || !pInspector->isVisible())
        return QStringLiteral("no inspector");
    // A page's title folds and unfolds it.
    QList<QWidget *> lsTitles;
    for (QWidget *pTitle : pInspector->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^pageTitle"))))
        if (pTitle->isVisible())
            lsTitles << pTitle;
    bool bShown = false;
    for (QAbstractSpinBox *pBox : pInspector->findChildren<QAbstractSpinBox *>())
        bShown = bShown || pBox->isVisible();
    // With no spin box in sight a title is clicked in any case, and no draw is taken for the
    // chance. Otherwise it happens in 40 of 100 cases.
    if (!lsTitles.isEmpty() && (!bShown || chance(40))) {
        QWidget *pTitle = lsTitles.at(pick(lsTitles.size()));
        QTest::mouseClick(pTitle, Qt::LeftButton, Qt::NoModifier, QPoint(40, pTitle->height() / 2));
    }
    // Collected after the click on the title, since that decides which fields are shown.
    QList<QAbstractSpinBox *> lsBoxes;
    for (QAbstractSpinBox *pBox : pInspector->findChildren<QAbstractSpinBox *>())
        if (pBox->isVisible() && pBox->isEnabled() && !pBox->isReadOnly())
            lsBoxes << pBox;
    if (lsBoxes.isEmpty())
        return QStringLiteral("no field shown");
    QAbstractSpinBox *pBox = lsBoxes.at(pick(lsBoxes.size()));
    QApplication::setActiveWindow(m_pHost->window());
    // Near the left end, away from the step buttons that would change the value. The focus is then
    // set explicitly and the content selected, so that the typed number replaces the old one.
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, pBox->height() / 2));
    pBox->setFocus(Qt::MouseFocusReason);
    pBox->selectAll();
    const QString strValue = QString::number(pick(300));
    QTest::keyClicks(pBox, strValue);
    QTest::keyClick(pBox, chance(80) ? Qt::Key_Return : Qt::Key_Tab);
    return QStringLiteral("%1 = %2").arg(pBox->objectName(), strValue);
}

QString Session::actElementsDock()
{
    auto *pPanel = m_pHost->window()->findChild<MUElementsPanel *>();
    MUElementTreeWidget *pTree = pPanel ? pPanel->tree() : nullptr;
    if (!pTree || !pTree->isVisible())
        return QStringLiteral("no elements dock");
    // The iterator walks the whole tree, child rows included. A row that has no valid rectangle
    // after scrolling is given up below.
    QList<QTreeWidgetItem *> lsRows;
    for (QTreeWidgetItemIterator it(pTree); *it; ++it)
        lsRows << *it;
    if (lsRows.isEmpty())
        return QStringLiteral("no rows");
    QTreeWidgetItem *pRow = lsRows.at(pick(lsRows.size()));
    pTree->scrollToItem(pRow);
    const QRect rect = pTree->visualItemRect(pRow);
    if (!rect.isValid())
        return QStringLiteral("row not shown");
    // The name, or one of the eye and lock columns.
    const int nColumn = pick(pTree->columnCount());
    QHeaderView *pHeader = pTree->header();
    // For the columns behind the name, x is the middle of the header section: a section at 180
    // with width 24 gives 192. The row supplies y in either case.
    const QPoint pt = nColumn == 0 ? rect.center()
                                   : QPoint(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                                            rect.center().y());
    // The click may rebuild the rows.
    const QString strRow = pRow->text(0);
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, chance(20) ? Qt::ControlModifier : Qt::NoModifier, pt);
    return QStringLiteral("row %1 column %2").arg(strRow).arg(nColumn);
}

QString Session::actArrange()
{
    ensureSelection();
    const char *kIds[] = {MU_ALIGN_LEFT, MU_ALIGN_VCENTER, MU_ALIGN_DIST_HORZ_SPACE, MU_ALIGN_SAME_SIZE,
                          MU_ALIGN_ORDER_FRONT, MU_ALIGN_ORDER_BACKWARD, MU_EDIT_RESTORE_ORIGINAL_SIZE,
                          MU_EDIT_REMOVE_ALL_OVERRIDES};
    const char *pszId = kIds[pick(8)];
    return QString::fromLatin1(pszId) + (trigger(pszId) ? QString() : QStringLiteral(" not available"));
}

// Makes a project the current one and brings its editor to the front, then waits until the editor
// manager agrees and the page is shown at its proper size. m_nCurrent changes before the click, so
// from here on the accessors, and the checks after the act, speak of the new project.
bool Session::activate(int nProject, bool bThroughWindowSystem)
{
    m_nCurrent = nProject;
    MUDesignerEditor *pEditor = editor();
    if (!pEditor || !pEditor->getSubWindow())
        return fail(QStringLiteral("project %1 has no window").arg(nProject));
    QMdiArea *pArea = m_pHost->window()->getMdiArea();
    QTabBar *pTabs = pArea->findChild<QTabBar *>();
    // The tab is found by the position of the sub-window in the area's list, taking tabs and list
    // to be in the same order.
    const int nTab = pArea->subWindowList().indexOf(pEditor->getSubWindow());
    const bool bTab = pTabs && nTab >= 0 && nTab < pTabs->count() && pTabs->isVisible();
    // Three ways, from the most real to the most direct: a click through the native window if
    // asked for and possible, a click sent to the tab bar, and at last setting the active
    // sub-window when no tab is shown.
    if (bTab && bThroughWindowSystem && clickThrough(pTabs, pTabs->tabRect(nTab).center()))
        log(QStringLiteral("  clicked the tab through the window system"));
    else if (bTab)
        QTest::mouseClick(pTabs, Qt::LeftButton, Qt::NoModifier, pTabs->tabRect(nTab).center());
    else
        pArea->setActiveSubWindow(pEditor->getSubWindow());
    if (!waitFor([pEditor] { return EditorManager::getInstance()->activeEditor() == pEditor; },
                 "the other project became active"))
        return false;
    // Its page shown again, at the size of its view.
    MUCanvas *pCanvas = pEditor->getCanvas();
    // The page of a project in the background is hidden. Until it is visible again and fits its
    // view, the coordinates from drawn() would not match where events land.
    if (!pCanvas || !PageInput::waitPageFitsView(pCanvas)
        || !waitJs(pCanvas->page(), QStringLiteral("document.visibilityState === 'visible' && !!window.MurelCanvas")))
        return fail(QStringLiteral("the canvas of project %1 was not shown again: %2").arg(nProject).arg(pageState()));
    return true;
}

QString Session::actSwitchDocument()
{
    // Relies on there being exactly two projects, 0 and 1, as setUp opens them.
    activate(1 - m_nCurrent);
    return QStringLiteral("to project %1").arg(m_nCurrent);
}

// Clicks at the native window instead of the widget, so that Qt itself finds the receiver, moves
// the focus and closes popups, as with a real mouse. Returns false without clicking the target if
// it cannot be seen at that point.
bool Session::clickThrough(QWidget *pWidget, QPoint pt)
{
    QWidget *pWindow = pWidget ? pWidget->window() : nullptr;
    QWindow *pHandle = pWindow ? pWindow->windowHandle() : nullptr;
    if (!pHandle || !pWindow->isVisible())
        return false;
    // A popup left open takes the click that closes it: the author then
    // clicks again.
    for (int i = 0; i < 3; ++i) {
        QWidget *pPopup = QApplication::activePopupWidget();
        // A popup that is the target's own window is what is to be clicked, so it must not be
        // closed. The loop stops after three popups, in case one does not go away.
        if (!pPopup || pPopup == pWindow)
            break;
        log(QStringLiteral("  a click closed a popup %1").arg(QLatin1String(pPopup->metaObject()->className())));
        QTest::mouseClick(pHandle, Qt::LeftButton, Qt::NoModifier, pWidget->mapTo(pWindow, pt));
        QCoreApplication::processEvents();
    }
    // Where the author sees it: a part scrolled away or covered is not.
    const QPoint ptInWindow = pWidget->mapTo(pWindow, pt);
    QWidget *pAt = pWindow->childAt(ptInWindow);
    // The point has to be in the visible part of the widget, and the topmost child there has to be
    // the widget or something inside it. Otherwise the click would reach whatever covers it, and a
    // check of the keyboard would blame the wrong widget.
    if (!pWidget->visibleRegion().contains(pt) || !pAt || (pAt != pWidget && !pWidget->isAncestorOf(pAt)))
        return false;
    // Popups, and windows that take no keyboard, are not activated.
    const bool bActivates = !(pWindow->windowFlags() & Qt::WindowDoesNotAcceptFocus)
                            && pWindow->windowType() != Qt::Popup && pWindow->windowType() != Qt::ToolTip;
    // A window may be activated before the click arrives or after it, and focus faults can hide in
    // either order, so both are tried. The draw is taken even for windows that are not activated,
    // which keeps the number of draws here the same.
    const bool bActivatesFirst = chance(50);
    if (bActivates && bActivatesFirst)
        pHandle->requestActivate();
    QTest::mouseClick(pHandle, Qt::LeftButton, Qt::NoModifier, ptInWindow);
    // The click may have closed the window, and a hidden one must not be asked to take the
    // keyboard.
    if (bActivates && !bActivatesFirst && pWindow->isVisible())
        pHandle->requestActivate();
    QCoreApplication::processEvents();
    return true;
}

// Sends each character to the window that has the keyboard at that moment, asking anew every time
// because a key may move it. False means that no window had it, and part of the text may have been
// typed by then. The characters go through Latin-1, so the text should be plain.
bool Session::typeThrough(const QString &strText)
{
    for (const QChar ch : strText) {
        QWindow *pWindow = QGuiApplication::focusWindow();
        if (!pWindow)
            return false;
        QTest::keyClick(pWindow, ch.toLatin1());
    }
    return true;
}

// The text under edit as the page has it, not as the document does. It is empty both when nothing
// is edited and when the edited element is not found, so callers look for growth and not for a
// particular content.
QString Session::editedText()
{
    QWebEnginePage *pPage = page();
    if (!pPage)
        return QString();
    const QVariant text = evalJs(pPage, "(() => { const t = window.MurelCanvas && MurelCanvas.textEditing;"
                                        " if (!t || t.editingId === null) return null;"
                                        " const e = document.querySelector('#stage .murel-element[data-id=\"' + t.editingId + '\"]');"
                                        " return e ? e.textContent : null; })()");
    return text.isNull() ? QString() : text.toString();
}

// m_nCurrent changes in activate() alone, so any other act after which a different editor is
// active has moved the project without being asked. In the message, -1 stands for an active editor
// that belongs to neither project.
void Session::checkActiveProject()
{
    if (!m_strError.isEmpty())
        return;
    MUDesignerEditor *pExpected = editor();
    IEditor *pActive = EditorManager::getInstance()->activeEditor();
    if (!pExpected || pActive == pExpected)
        return;
    int nActive = -1;
    for (int i = 0; i < m_lsProjects.size(); ++i)
        if (m_lsProjects.at(i).pDocument && PluginFixture::editorOf(m_lsProjects.at(i).pDocument) == pActive)
            nActive = i;
    QWidget *pFocus = QApplication::focusWidget();
    fail(QStringLiteral("the active project changed without a project act: project %1 was active, now %2 (focus on %3 \"%4\")")
             .arg(m_nCurrent)
             .arg(nActive)
             .arg(pFocus ? QLatin1String(pFocus->metaObject()->className()) : QStringLiteral("nothing"),
                  pFocus ? pFocus->objectName() : QString()));
}

QString Session::actDockPage()
{
    // Every tab bar of a dock, docked or floating: the tabs of the docks
    // themselves share a place only while docked.
    QList<QPair<QTabBar *, int>> lsTabs;
    for (QDockWidget *pDock : m_pHost->window()->findChildren<QDockWidget *>()) {
        if (!pDock->isVisible())
            continue;
        for (QTabBar *pBar : pDock->findChildren<QTabBar *>())
            if (pBar->isVisible() && pBar->isEnabled())
                for (int i = 0; i < pBar->count(); ++i)
                    if (pBar->isTabEnabled(i) && pBar->isTabVisible(i))
                        lsTabs.append({pBar, i});
    }
    if (lsTabs.isEmpty())
        return QStringLiteral("no dock page shown");
    const auto &tab = lsTabs.at(pick(lsTabs.size()));
    // Tabs that show just an icon may have their name only in the tool tip, so that is preferred
    // for the log.
    const QString strTab = !tab.first->tabToolTip(tab.second).isEmpty() ? tab.first->tabToolTip(tab.second)
                                                                          : tab.first->tabText(tab.second);
    if (!clickThrough(tab.first, tab.first->tabRect(tab.second).center()))
        return QStringLiteral("page %1 not shown").arg(strTab);
    return QStringLiteral("page %1 of %2").arg(strTab, tab.first->window()->windowTitle());
}

// Clicks a button and, while a text is being edited, checks that the next key still goes into the
// text. It prefers the floating text tool bar when that is shown, and otherwise uses the main tool
// bars, where the click alone is the act.
QString Session::actToolButton()
{
    MUCanvas *pCanvas = canvas();
    MUTextEditor *pTexts = MUTextEditor::of(pCanvas);
    // Now and then a text's editing begins first, with a double-click.
    if (pCanvas && !pCanvas->isEditingText() && chance(50)) {
        const Drawn now = drawn();
        for (const auto &element : now.lsElements) {
            MUElement *pElement = scene() ? scene()->findElementById(element.first) : nullptr;
            if (!pElement || pElement->getType() != MU::ElementText)
                continue;
            const QPoint pt = element.second.topLeft()
                              + QPoint(qMin(10, element.second.width() / 2), qMin(8, element.second.height() / 2));
            if (overFrame(pt))
                continue;
            PageInput::doubleClick(pCanvas, pt);
            waitUntil([pCanvas] { return pCanvas->isEditingText(); }, 20000);
            break;
        }
    }
    QWidget *pFloating = pTexts ? pTexts->getToolbar() : nullptr;
    if (pCanvas && pCanvas->isEditingText() && pFloating
        && waitUntil([pFloating] { return pFloating->isVisible(); }, 20000)) {
        QList<QToolButton *> lsButtons;
        // Limited to checkable buttons without a menu: these toggle a format and leave the text in
        // edit, so a key typed afterwards has a place to go.
        for (QToolButton *pButton : pFloating->findChildren<QToolButton *>())
            if (pButton->isVisible() && pButton->isEnabled() && pButton->defaultAction()
                && pButton->defaultAction()->isCheckable() && !pButton->menu())
                lsButtons << pButton;
        if (lsButtons.isEmpty())
            return QStringLiteral("no format button shown");
        QToolButton *pButton = lsButtons.at(pick(lsButtons.size()));
        const QString strButton = pButton->defaultAction()->text();
        // Counted beforehand, since the text may hold the letter from an earlier act. With "aQb"
        // the count is 1, and the key has arrived once it is 2.
        const int nBefore = editedText().count(QLatin1Char('Q'));
        if (!clickThrough(pButton, pButton->rect().center()))
            return QStringLiteral("%1 of the text tool bar not shown").arg(strButton);
        settle();
        // The next key goes into the text, where the caret is.
        if (!typeThrough(QStringLiteral("Q"))) {
            fail(QStringLiteral("after a click on %1 of the text tool bar no window had the keyboard").arg(strButton));
            return QString();
        }
        // The end of the edit is accepted as well, for then there is no text left for the key to
        // arrive in. Running out of time reports where the focus was instead.
        if (!waitUntil([this, nBefore] { return editedText().count(QLatin1Char('Q')) > nBefore || !canvas()->isEditingText(); },
                       kStuckMs)) {
            QWidget *pFocus = QApplication::focusWidget();
            QWidget *pActive = QApplication::activeWindow();
            fail(QStringLiteral("a key typed after a click on %1 of the text tool bar did not arrive in the text "
                                "(focus on %2, active window %3)")
                     .arg(strButton,
                          pFocus ? QLatin1String(pFocus->metaObject()->className()) : QStringLiteral("nothing"),
                          pActive ? QLatin1String(pActive->metaObject()->className()) : QStringLiteral("none")));
        }
        return QStringLiteral("text tool bar: %1, then a key").arg(strButton);
    }
    // The main tool bars, without the buttons that start drawing, open a
    // menu or a file's question, or save the project outside the session's
    // own save.
    static const QStringList kLeftOut{QLatin1String(MU_INSERT_RECTANGLE), QLatin1String(MU_INSERT_ROUNDED_RECT),
                                      QLatin1String(MU_INSERT_ELLIPSE)};
    QList<QToolButton *> lsButtons;
    for (QToolBar *pBar : m_pHost->window()->findChildren<QToolBar *>()) {
        if (!pBar->isVisible() || pBar->objectName() == QLatin1String("toolbar_file") || pBar->window() != m_pHost->window())
            continue;
        for (QToolButton *pButton : pBar->findChildren<QToolButton *>()) {
            QAction *pAction = pButton->defaultAction();
            if (!pButton->isVisible() || !pButton->isEnabled() || !pAction || pButton->menu() || pAction->menu())
                continue;
            bool bLeftOut = false;
            for (const QString &strId : kLeftOut) {
                ContextAction *pCommand = ActionManager::getAction(strId);
                // Buttons are recognised by the action behind the command, not by their text. An
                // id without a registered command excludes nothing.
                bLeftOut = bLeftOut || (pCommand && pCommand->getAction() == pAction);
            }
            if (!bLeftOut)
                lsButtons << pButton;
        }
    }
    if (lsButtons.isEmpty())
        return QStringLiteral("no tool bar button");
    QToolButton *pButton = lsButtons.at(pick(lsButtons.size()));
    const QString strButton = pButton->defaultAction()->text();
    if (!clickThrough(pButton, pButton->rect().center()))
        return QStringLiteral("tool bar: %1 not shown").arg(strButton);
    return QStringLiteral("tool bar: %1").arg(strButton);
}

// Clicks into a random field, checks that the keyboard went there, types a text and checks that it
// arrived, then ends with Return or Escape. Only a focus or a text that went astray is an error; a
// field that is hidden, or vanishes under the click, is passed over.
QString Session::actField()
{
    // The fields of the docks, floating or not, and of the tool bars.
    QList<QWidget *> lsFields;
    QList<QWidget *> lsRoots{m_pHost->window()};
    for (QDockWidget *pDock : m_pHost->window()->findChildren<QDockWidget *>())
        if (pDock->isFloating())
            lsRoots << pDock;
    QMdiArea *pArea = m_pHost->window()->getMdiArea();
    for (QWidget *pRoot : lsRoots) {
        for (QWidget *pWidget : pRoot->findChildren<QWidget *>()) {
            auto *pEdit = qobject_cast<QLineEdit *>(pWidget);
            auto *pBox = qobject_cast<QAbstractSpinBox *>(pWidget);
            auto *pCombo = qobject_cast<QComboBox *>(pWidget);
            if (!pEdit && !pBox && !(pCombo && pCombo->isEditable()))
                continue;
            // A spin box or a combo box is its own field, not its line edit.
            if (pEdit && (qobject_cast<QAbstractSpinBox *>(pEdit->parentWidget())
                          || qobject_cast<QComboBox *>(pEdit->parentWidget())))
                continue;
            // Inside the document area only fields placed directly on a tool bar qualify, which
            // keeps out others that belong to the editor's view. Fields that do not take the focus
            // by a click are left out too, as the focus check would fail on them rightly.
            if ((pEdit && pEdit->isReadOnly()) || (pBox && pBox->isReadOnly()) || !pWidget->isVisible()
                || !pWidget->isEnabled() || !(pWidget->focusPolicy() & Qt::ClickFocus)
                || (pArea->isAncestorOf(pWidget) && !qobject_cast<QToolBar *>(pWidget->parentWidget())))
                continue;
            // A floating dock is still a child of the main window, so its fields turn up under
            // both roots. Without this test they would be listed twice and chosen twice as often.
            if (lsFields.contains(pWidget))
                continue;
            lsFields << pWidget;
        }
    }
    if (lsFields.isEmpty())
        return QStringLiteral("no field shown");
    QWidget *pField = lsFields.at(pick(lsFields.size()));
    const QString strField = pField->objectName().isEmpty() ? QLatin1String(pField->metaObject()->className())
                                                            : pField->objectName();
    auto *pBox = qobject_cast<QAbstractSpinBox *>(pField);
    auto *pCombo = qobject_cast<QComboBox *>(pField);
    QLineEdit *pLine = pBox ? pBox->findChild<QLineEdit *>()
                       : pCombo ? pCombo->lineEdit()
                                : qobject_cast<QLineEdit *>(pField);
    if (!pLine || !pLine->inputMask().isEmpty())
        return QStringLiteral("%1 takes no free text").arg(strField);
    // What the field takes: a number of a spin box's range, else a word, a
    // number or a letter, whichever its validator lets the author type.
    QStringList lsCandidates{QStringLiteral("w%1").arg(pick(100)), QString::number(1 + pick(9)), QStringLiteral("w")};
    // One to nine above the minimum, held to the maximum: a range from 0 to 100 gives 1 to 9, one
    // from 0 to 1 gives 1. For real numbers the limits are first rounded inwards to whole ones, so
    // a minimum of 0.5 gives 2 to 10 if the maximum allows.
    if (auto *pInts = qobject_cast<QSpinBox *>(pField))
        lsCandidates = QStringList{QString::number(qBound(pInts->minimum(), pInts->minimum() + 1 + pick(9), pInts->maximum()))};
    else if (auto *pReals = qobject_cast<QDoubleSpinBox *>(pField))
        lsCandidates = QStringList{QString::number(qBound(int(std::ceil(pReals->minimum())),
                                               int(std::ceil(pReals->minimum())) + 1 + pick(9),
                                               int(std::floor(pReals->maximum()))))};
    QString strTyped;
    // Taken by value because validate() may alter the text it is given. An intermediate result is
    // good enough, since the validator lets it be typed. Spin boxes skip this test, as their
    // candidate was made from their range.
    for (QString strCandidate : qAsConst(lsCandidates)) {
        int nPos = strCandidate.size();
        if (pBox || !pLine->validator() || pLine->validator()->validate(strCandidate, nPos) != QValidator::Invalid) {
            strTyped = strCandidate;
            break;
        }
    }
    if (strTyped.isEmpty())
        return QStringLiteral("%1 takes none of the texts tried").arg(strField);
    if (!clickThrough(pField, pBox ? QPoint(6, pField->height() / 2) : pField->rect().center()))
        return QStringLiteral("%1 not shown").arg(strField);
    settle();
    // The panel may have changed under the click (a page of another
    // selection): the keyboard then went where the panel put it.
    if (!pField->isVisible() || !pField->isEnabled())
        return QStringLiteral("%1 went away under the click").arg(strField);
    // A spin box or combo box and its line edit count as one place, for the focus widget may be
    // either of the two.
    QWidget *pFocus = QApplication::focusWidget();
    if (pFocus != pField && pFocus != pLine) {
        QWidget *pActive = QApplication::activeWindow();
        fail(QStringLiteral("a click into %1 of the window \"%2\" left the keyboard in %3 (active window \"%4\")")
                 .arg(strField, pField->window()->windowTitle(),
                      pFocus ? QLatin1String(pFocus->metaObject()->className()) : QStringLiteral("nothing"),
                      pActive ? pActive->windowTitle() : QStringLiteral("none")));
        return QString();
    }
    // What is there is replaced, as after a triple click.
    QWindow *pWindow = QGuiApplication::focusWindow();
    if (pWindow)
        QTest::keyClick(pWindow, Qt::Key_A, Qt::ControlModifier);
    if (!typeThrough(strTyped)) {
        fail(QStringLiteral("no window had the keyboard after a click into %1").arg(strField));
        return QString();
    }
    // Contains, not equals, since a spin box may show a prefix or suffix around the number.
    if (!pLine->text().contains(strTyped)) {
        QWidget *pNow = QApplication::focusWidget();
        fail(QStringLiteral("\"%1\" typed into %2 did not arrive: it shows \"%3\" (focus on %4)")
                 .arg(strTyped, strField, pLine->text(),
                      pNow ? QLatin1String(pNow->metaObject()->className()) : QStringLiteral("nothing")));
        return QString();
    }
    const bool bCommit = chance(75);
    // Asked for again, because typing may have moved the keyboard to another window or closed the
    // one it was in.
    if ((pWindow = QGuiApplication::focusWindow()))
        QTest::keyClick(pWindow, bCommit ? Qt::Key_Return : Qt::Key_Escape);
    return QStringLiteral("%1 typed into %2, %3").arg(strTyped, strField, bCommit ? QStringLiteral("Return") : QStringLiteral("Escape"));
}

QString Session::actProjectTab()
{
    activate(1 - m_nCurrent, true);
    return QStringLiteral("the tab of project %1").arg(m_nCurrent);
}

// Saves with the keyboard shortcut and takes the files on disk as the new reference for the
// checks. They are read only after the document says it is unmodified, as before that they could
// still be the old ones.
QString Session::actSave()
{
    closeOpenPopups();
    pressKeys(view(), QKeySequence::Save);
    MUDocument *pDocument = document();
    if (!waitFor([pDocument] { return !pDocument || !pDocument->isModified(); }, "the project was saved"))
        return QString();
    current().baSaved = readFile(current().strFile);
    current().mapSymbolsSaved = symbolFiles(pDocument);
    return QStringLiteral("saved at step %1").arg(stack()->index());
}

QString Session::actShortUndo()
{
    const int nPresses = 1 + pick(6);
    const bool bRedo = chance(40);
    // The first press is a fresh one and the rest are marked as repeats, as when the key is held.
    // More presses than there are steps are allowed and simply find nothing left to do.
    for (int i = 0; i < nPresses; ++i)
        keyRepeat(bRedo ? QKeySequence::Redo : QKeySequence::Undo, i > 0);
    return QStringLiteral("%1 x%2").arg(bRedo ? QStringLiteral("redo") : QStringLiteral("undo")).arg(nPresses);
}

// Sends one press and release of a standard shortcut with the auto-repeat mark, which
// QTest::keyClick does not offer. The keys go to the focus widget if it is visible in the main
// window, and to the canvas page otherwise, so the shortcut has to work from wherever the last act
// left the focus.
void Session::keyRepeat(QKeySequence::StandardKey eKey, bool bRepeat)
{
    QWidget *pTarget = QApplication::focusWidget();
    if (!pTarget || !pTarget->isVisible() || pTarget->window() != m_pHost->window())
        pTarget = view();
    if (!pTarget)
        return;
    const QKeySequence keys(eKey);
    // A QKeySequence entry holds key and modifiers in one number: Ctrl+Z is 0x0400005a, which
    // splits into the key 0x5a and the modifier 0x04000000.
    const int nKey = keys[0] & ~int(Qt::KeyboardModifierMask);
    const auto mods = Qt::KeyboardModifiers(keys[0] & int(Qt::KeyboardModifierMask));
    QApplication::setActiveWindow(m_pHost->window());
    QTest::simulateEvent(pTarget, true, nKey, mods, QString(), bRepeat);
    QTest::simulateEvent(pTarget, false, nKey, mods, QString(), bRepeat);
    QCoreApplication::processEvents();
}

// Presses Undo until the stack stands at nTarget. The number of presses is limited to the starting
// index plus four, so a shortcut that has no effect ends in an error and not in a hang: from step
// 10, 14 presses are the most. Returns false on an error or without a stack.
bool Session::undoTo(int nTarget)
{
    QUndoStack *pStack = stack();
    const int nFrom = pStack ? pStack->index() : 0;
    for (int i = 0; pStack && pStack->index() > nTarget && i < nFrom + 4 && m_strError.isEmpty(); ++i)
        keyRepeat(QKeySequence::Undo, i > 0);
    if (!m_strError.isEmpty())
        return false;
    if (pStack && pStack->index() != nTarget)
        return fail(QStringLiteral("Ctrl+Z stopped at step %1 on its way from %2 to %3 (%4)")
                        .arg(pStack->index())
                        .arg(nFrom)
                        .arg(nTarget)
                        .arg(keysState(MU_UNDO)));
    return pStack != nullptr;
}

bool Session::redoTo(int nTarget)
{
    QUndoStack *pStack = stack();
    const int nFrom = pStack ? pStack->index() : 0;
    // The distance plus four spare presses: from 7 to 10 at most 7. The spare ones allow for a
    // press that is swallowed without moving the stack.
    for (int i = 0; pStack && pStack->index() < nTarget && i < nTarget - nFrom + 4 && m_strError.isEmpty(); ++i)
        keyRepeat(QKeySequence::Redo, i > 0);
    if (!m_strError.isEmpty())
        return false;
    if (pStack && pStack->index() != nTarget)
        return fail(QStringLiteral("Ctrl+Shift+Z stopped at step %1 on its way from %2 to %3 (%4)")
                        .arg(pStack->index())
                        .arg(nFrom)
                        .arg(nTarget)
                        .arg(keysState(MU_REDO)));
    return pStack != nullptr;
}

// Gathers what can explain a shortcut without effect: the stack, whether the undo group follows
// it, which action is in force, the focus and any modal or popup window.
QString Session::keysState(const char *pszId)
{
    QWidget *pFocus = QApplication::focusWidget();
    QAction *pAction = action(pszId);
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    QAction *pActive = pCommand ? pCommand->getActiveAction() : nullptr;
    QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
    QUndoStack *pStack = stack();
    // Chained arg() calls fill the lowest number left, so the values meet %6 to %12 in the order
    // written. The second string fills its own %1 to %5 before the two are joined, which is why
    // the numbers must not be mixed between them.
    return QStringLiteral("stack %6 of %7, can undo %8, can redo %9, the group's stack %10, in force %11 (%12); ")
               .arg(pStack ? pStack->index() : -1)
               .arg(pStack ? pStack->count() : -1)
               .arg(pStack && pStack->canUndo())
               .arg(pStack && pStack->canRedo())
               .arg(!pGroup ? QStringLiteral("none") : pGroup->activeStack() == pStack ? QStringLiteral("this one") : pGroup->activeStack() ? QStringLiteral("another") : QStringLiteral("none"))
               .arg(pActive ? pActive->text() : QStringLiteral("nothing"))
               .arg(pActive && pActive->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
           + QStringLiteral("focus on %1 \"%2\", action %3, modal %4, popup %5")
        .arg(pFocus ? QLatin1String(pFocus->metaObject()->className()) : QStringLiteral("nothing"),
             pFocus ? pFocus->objectName() : QString(),
             !pAction ? QStringLiteral("missing") : pAction->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
             QApplication::activeModalWidget() ? QLatin1String(QApplication::activeModalWidget()->metaObject()->className()) : QStringLiteral("none"),
             QApplication::activePopupWidget() ? QLatin1String(QApplication::activePopupWidget()->metaObject()->className()) : QStringLiteral("none"));
}

// Looks at both projects and not just the current one, because an edit left open in the other one
// also counts as a text being edited.
bool Session::editsText()
{
    for (const Project &project : qAsConst(m_lsProjects)) {
        MUDesignerEditor *pEditor = project.pDocument ? PluginFixture::editorOf(project.pDocument) : nullptr;
        if (pEditor && pEditor->getCanvas() && pEditor->getCanvas()->isEditingText())
            return true;
    }
    return false;
}

// Ends open text edits in either project with Escape, the way a user would. It has to happen
// before the history keys, since a text in edit takes Undo for itself. An edit that does not end
// becomes the session's error, and the remaining ones are then skipped.
void Session::endTextEdits()
{
    for (const Project &project : qAsConst(m_lsProjects)) {
        MUDesignerEditor *pEditor = project.pDocument ? PluginFixture::editorOf(project.pDocument) : nullptr;
        MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr;
        if (!pCanvas || !pCanvas->isEditingText() || !m_strError.isEmpty())
            continue;
        QApplication::setActiveWindow(m_pHost->window());
        pCanvas->focusProxy()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(pCanvas->focusProxy(), Qt::Key_Escape);
        log(QStringLiteral("  ended the text edit with Escape"));
        waitFor([pCanvas] { return !pCanvas->isEditingText(); }, "the text edit ended");
    }
}

// Undo and Redo may be hidden only while a text is being edited. The state is polled and not read
// once, as the commands return with a delay.
void Session::checkHistoryShown()
{
    if (!m_strError.isEmpty())
        return;
    // They come back a moment after an edit ends.
    if (!waitUntil([this] { return editsText() || (commandShown(MU_UNDO) && commandShown(MU_REDO)); }, kStuckMs))
        fail(QStringLiteral("Undo and Redo stayed hidden while no text was edited (%1)").arg(editingState()));
}

// Reports for each canvas both what the editor believes and what the page says. If the two
// disagree, the message that ends an edit was lost between them.
QString Session::editingState()
{
    QStringList ls;
    for (int i = 0; i < m_lsProjects.size(); ++i) {
        MUDocument *pDocument = m_lsProjects.at(i).pDocument;
        MUDesignerEditor *pEditor = pDocument ? PluginFixture::editorOf(pDocument) : nullptr;
        MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr;
        if (!pCanvas)
            continue;
        ls << QStringLiteral("project %1: the canvas %2 a text, its page %3").arg(i)
                  .arg(pCanvas->isEditingText() ? QStringLiteral("edits") : QStringLiteral("edits no"))
                  .arg(evalJs(pCanvas->page(), "window.MurelCanvas && MurelCanvas.textEditing"
                                               " && MurelCanvas.textEditing.editingId !== null"
                                               " ? 'edits text ' + MurelCanvas.textEditing.editingId : 'edits none'")
                           .toString());
    }
    return ls.join(QStringLiteral("; "));
}

// The project as it would be written now, without touching the file or the document's modified
// state as far as the checks are concerned. A failure is noted as the session's error, and the
// bytes returned then mean nothing.
QByteArray Session::savedForm()
{
    QByteArray ba;
    if (!document() || !document()->saveDataToJson(ba))
        fail(QStringLiteral("the project's saved form could not be made"));
    return ba;
}

// Undoes part of the current history, checks the state there if it is the saved one, redoes to the
// top and compares with the state before. In 30 of 100 cases it changes to the other project
// first, so that the shortcuts have to follow the switch.
void Session::undoRedoRun(int nActsDone)
{
    if (chance(30))
        actSwitchDocument();
    // A text an act left in editing (a double-click that meant to leave a
    // symbol may land on one) ends as the author ends it; only then are the
    // keys the history's.
    focusCanvas();
    endTextEdits();
    settle();
    checkHistoryShown();
    QUndoStack *pStack = stack();
    if (!pStack || !m_strError.isEmpty())
        return;
    const int nTop = pStack->index();
    const QByteArray baBefore = savedForm();
    const int nClean = pStack->cleanIndex();
    const int nWay = pick(4);
    // Way 0 goes to the very beginning and way 1 to the saved step, if there is one at or below
    // the current step. Otherwise it goes back 1 to 8 steps, not below 0: from 20 with a draw of 3
    // to 16, from 3 with a draw of 6 to 0. cleanIndex() is -1 when the saved state can no longer
    // be reached.
    const int nTarget = nWay == 0 ? 0 : nWay == 1 && nClean >= 0 && nClean <= nTop ? nClean : qMax(0, nTop - 1 - pick(8));
    log(QStringLiteral("run after act %1: undo from %2 to %3 (clean %4)").arg(nActsDone).arg(nTop).arg(nTarget).arg(nClean));
    if (!undoTo(nTarget))
        return;
    settle();
    checkAtReference();
    if (!m_strError.isEmpty() || !redoTo(nTop))
        return;
    settle();
    const QByteArray baAfter = comparable(savedForm());
    if (baAfter != comparable(baBefore))
        fail(QStringLiteral("redone to step %1, the project differs from before the undos: %2")
                 .arg(nTop)
                 .arg(firstDifference(comparable(baBefore), baAfter)));
    checkActiveProject();
}

// Compares with the file only if the stack is at its clean step and the document agrees that it is
// unmodified. At another step there is nothing to compare with, and the method returns without a
// finding.
void Session::checkAtReference()
{
    QUndoStack *pStack = stack();
    MUDocument *pDocument = document();
    if (!pStack || !pDocument)
        return;
    const QByteArray baNow = comparable(savedForm());
    const QByteArray baFile = comparable(current().baSaved);
    if (pStack->isClean() && !pDocument->isModified() && baNow != baFile)
        fail(QStringLiteral("back at the saved step %1, the project differs from its file: %2")
                 .arg(pStack->index())
                 .arg(firstDifference(baFile, baNow)));
}

// Collects the entries of a menu and its submenus, as they stand without opening them. Disabled
// entries are included, so a caller that needs a usable one has to check for itself.
void Session::collectLeaves(QMenu *pMenu, QList<QAction *> &lsOut)
{
    for (QAction *pAction : pMenu->actions()) {
        if (pAction->isSeparator())
            continue;
        if (pAction->menu())
            collectLeaves(pAction->menu(), lsOut);
        else
            lsOut << pAction;
    }
}

// An unreadable file gives an empty array, the same as an empty file. In a comparison that appears
// as a difference at the first byte.
QByteArray Session::readFile(const QString &strFile)
{
    QFile file(strFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Brings a saved form into one shape for comparison: members that are not content are dropped, and
// the rest is written compactly with sorted keys, so that layout and member order do not matter.
// Text that is not valid JSON is returned as it is and then compared byte by byte.
QByteArray Session::comparable(const QByteArray &ba, bool bMarked)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(ba, &error);
    if (error.error != QJsonParseError::NoError)
        return ba;
    return QJsonDocument(withoutView(doc.object(), bMarked).toObject()).toJson(QJsonDocument::Compact);
}

// Chooses by name, and by the object a member stands in, what is left out of a comparison. bMarked
// is set when an unmodified document is compared with its file, and it drops less: the stage size
// only in responsive mode, and the length of a medium not at all.
QJsonValue Session::withoutView(const QJsonValue &value, bool bMarked)
{
    static const QStringList kStageKeys{QStringLiteral("width"), QStringLiteral("height"),
                                        QStringLiteral("baseWidth"), QStringLiteral("baseHeight")};
    return withoutMembers(value, [bMarked](const QString &strKey, const QJsonObject &joIn) {
        // A level with breakpoints (the project, a symbol) has the stage
        // of the layout it shows.
        const bool bStage = joIn.contains(QLatin1String("layoutBreakpoints"))
                            && (!bMarked || joIn.value(QLatin1String("layoutBreakpoints"))
                                                .toObject()
                                                .value(QLatin1String("responsiveMode"))
                                                .toBool());
        // A medium's length is what the page measured once it loaded the
        // file: outside the history.
        const bool bMedium = !bMarked && joIn.contains(QLatin1String("mediaInfoLoaded"));
        // Matches keys that begin with "next" and end with "Id", along with "current_id". These
        // counters are dropped in both modes.
        const bool bCounter = (strKey.startsWith(QLatin1String("next")) && strKey.endsWith(QLatin1String("Id")))
                              || strKey == QLatin1String("current_id");
        const bool bShown = MUViewState::isMember(strKey) || strKey == QLatin1String("hCurrentId")
                            || strKey == QLatin1String("vCurrentId") || strKey == QLatin1String("locations")
                            || strKey == QLatin1String("autoKeyframeMode") || (bStage && kStageKeys.contains(strKey))
                            || (bMedium && strKey == QLatin1String("duration"));
        return bCounter || bShown;
    });
}

// Finds the first byte that differs and shows up to 200 bytes of each side, beginning 80 before it
// for context: a difference at 500 shows from 420, one at 30 from the start. If one text is the
// beginning of the other, the position is the length of the shorter one.
QString Session::firstDifference(const QByteArray &baWas, const QByteArray &baNow)
{
    int i = 0;
    while (i < baWas.size() && i < baNow.size() && baWas.at(i) == baNow.at(i))
        ++i;
    const int nFrom = qMax(0, i - 80);
    return QStringLiteral("at byte %1, was \"%2\", now \"%3\"")
        .arg(i)
        .arg(QString::fromUtf8(baWas.mid(nFrom, 200)), QString::fromUtf8(baNow.mid(nFrom, 200)));
}

void Session::closeOpenPopups()
{
    // Popups can be nested, such as a submenu over its menu, so several are closed in turn. The
    // limit of four keeps a popup that does not close from holding the loop.
    for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) {
        QWidget *pPopup = QApplication::activePopupWidget();
        log(QStringLiteral("  closed a popup %1").arg(QLatin1String(pPopup->metaObject()->className())));
        pPopup->close();
    }
}

// Run by the watchdog every 200 ms. A dialog is rejected, which ends its nested event loop with
// the answer Cancel would give, and another modal window is closed. Closing is logged but is not
// an error. The easing picker is spared, since actEasing opens it and puts it away itself.
void Session::closeStrayPopups()
{
    if (QWidget *pModal = QApplication::activeModalWidget()) {
        log(QStringLiteral("  closed a modal %1").arg(QLatin1String(pModal->metaObject()->className())));
        if (auto *pDialog = qobject_cast<QDialog *>(pModal))
            pDialog->reject();
        else
            pModal->close();
    }
    if (QWidget *pPopup = QApplication::activePopupWidget()) {
        if (!qobject_cast<MUEasingCurvePicker *>(pPopup)) {
            log(QStringLiteral("  closed a popup %1").arg(QLatin1String(pPopup->metaObject()->className())));
            pPopup->close();
        }
    }
}

bool Session::timeUp() const
{
    // Without a function set by setTimeUp() there is no time limit.
    return m_fnTimeUp && m_fnTimeUp();
}

// Returns a reference so that setUp and tearDown can assign through it. It holds one session for
// the whole process, so two sessions cannot both receive refusals: the one set up last gets them.
Session *&Session::running()
{
    static Session *pSession = nullptr;
    return pSession;
}

// Called from inside the act that triggered the refused action. It only notes the error; the act
// runs on to its end, and the session stops afterwards.
void Session::onRefusal(const QString &strWhy)
{
    if (Session *pSession = running())
        pSession->fail(QStringLiteral("an action was refused: ") + strWhy);
}

void Session::log(const QString &strLine)
{
    // The last 40 lines are kept even if no log function was given, because failure() prints them.
    // This is enough to see the acts that led to a fault without the whole session.
    m_lsLast.push_back(strLine);
    if (m_lsLast.size() > 40)
        m_lsLast.pop_front();
    if (m_fnLog)
        m_fnLog(strLine);
}

QString Session::failure(const QString &strWhat) const
{
    // The seed goes in first and the message last, so percent signs in the message are not taken
    // for places to fill. With the seed, the number of acts and the keyboard setting, the session
    // can be run again.
    QStringList ls{QStringLiteral("seed %1: %2").arg(m_nSeed).arg(strWhat), QStringLiteral("last acts:")};
    for (const QString &strLine : m_lsLast)
        ls << strLine;
    return ls.join(QLatin1Char('\n'));
}

} // namespace WindowFuzz
