// What the author waits for, timed from the author's input to the screen
// showing its result, in the real editor window (the host with the designer
// plugin, its docks and the built canvas page):
//  - drag: one box pressed and dragged with the mouse (a move every 16 ms
//    for about 1.5 s), in scenes of 10 and 5,000 elements: the screen
//    updates that showed the box at a new place, per second of the drag;
//  - undo of one moved element: Edit > Undo of that drag, to the first
//    screen that shows the box back (median of five undo and redo);
//  - undo of every element moved: Select All, one drag of them all, then
//    Undo, to the first screen that shows every probe back, at 500 and 5,000;
//  - the modified mark after the drag of 5,000 (a saved project): from the
//    first screen that showed them all at their new places to the window
//    title's mark;
//  - canvas playback: Play of one box whose Left runs through 200,000 keys
//    against one through 1,000: the screen updates that showed the box at a
//    new place, per second of play.
// "The screen": what the window has presented. After each paint of the
// canvas view (the widget that shows the page's frames) the window's
// presented pixels along the probes' lines are read back through
// QScreen::grabWindow, and each probe box (a colour no other element has)
// is found on its line. A read's time is that of the paint it follows.
// The mouse goes to the canvas view as the window system's events do.
// The log says where each time went: the host's own run, when the page got
// the change and had handled it, the end of the page's frame, the longest
// time the host's event loop did not turn.
// Usage: bench_screen_bench [small large]   (defaults 10 5000; 500 is fixed)
//   MUREL_BENCH_HIDE=dock,...  hides those docks (object names), to see
//                              their part in a figure
//   MUREL_BENCH_QUICK=1 (or 2) only the large scene's drag of one (and of
//                              all), no rows: for a profiler
#include "benchmain.h"
#include "benchpage.h"
#include "benchrow.h"
#include "benchsupport.h"
#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/mudesignerconstants.h"
#include "plugin/mudesignerplugin.h"
#include "ui/mueditor.h"
#include "ui/imessagebox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWebEnginePage>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

constexpr int kGuardMs = 10 * 60 * 1000;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

bool waitFor(const std::function<bool()> &fn, int nMs = kGuardMs)
{
    return bench::waitFor(fn, nMs);
}

QVariant eval(QWebEnginePage *pPage, const QString &strScript)
{
    return bench::evalJs(pPage, strScript, kGuardMs);
}

// Lets the events of the moment pass; nothing is timed meanwhile.
void pause(int nMs)
{
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The probe boxes: colours no other element of the scenes has.
const QColor kRed(220, 20, 20);
const QColor kGreen(20, 170, 20);
const QColor kMagenta(200, 20, 200);

bool sameColour(QRgb rgb, const QColor &c)
{
    return std::abs(qRed(rgb) - c.red()) + std::abs(qGreen(rgb) - c.green()) + std::abs(qBlue(rgb) - c.blue()) < 60;
}

// Where a probe box is on the screen: the centre of the longest run of its
// colour along its line, in window pixels; NaN when the line shows none.
struct Probe {
    QColor colour;
    int nLine = 0; // window y
};

// Reads the presented window after each paint of the canvas view.
class Screen : public QObject
{
public:
    struct Shot {
        double dMs;              // on the benchmark's clock
        QVector<double> places;  // per probe
    };

    Screen(QWidget *pWindow, QWidget *pView, const QRect &rcCanvas)
        : m_pWindow(pWindow), m_pView(pView), m_rcCanvas(rcCanvas)
    {
        m_pView->installEventFilter(this);
    }
    ~Screen() override { m_pView->removeEventFilter(this); }

    void setProbes(const QVector<Probe> &lsProbes) { m_lsProbes = lsProbes; }
    void setClock(const QElapsedTimer *pClock) { m_pClock = pClock; }
    // Shots since the last clear.
    const QVector<Shot> &shots() const { return m_lsShots; }
    void clear() { m_lsShots.clear(); }
    // What the screen shows now.
    Shot now()
    {
        Shot shot{m_pClock ? m_pClock->nsecsElapsed() / 1e6 : 0, {}};
        QScreen *pScreen = m_pWindow->windowHandle() ? m_pWindow->windowHandle()->screen() : nullptr;
        QHash<int, QImage> lines;
        for (const Probe &probe : qAsConst(m_lsProbes)) {
            if (!lines.contains(probe.nLine))
                lines.insert(probe.nLine, pScreen ? pScreen->grabWindow(m_pWindow->winId(), m_rcCanvas.left(), probe.nLine,
                                                                        m_rcCanvas.width(), 1)
                                                        .toImage()
                                                  : QImage());
            const QImage &line = lines[probe.nLine];
            int nBest = 0;
            double dPlace = kNone;
            for (int x = 0; x < line.width();) {
                if (!sameColour(line.pixel(x, 0), probe.colour)) {
                    ++x;
                    continue;
                }
                int nEnd = x;
                while (nEnd < line.width() && sameColour(line.pixel(nEnd, 0), probe.colour))
                    ++nEnd;
                if (nEnd - x > nBest) {
                    nBest = nEnd - x;
                    dPlace = m_rcCanvas.left() + (x + nEnd - 1) / 2.0;
                }
                x = nEnd;
            }
            shot.places << dPlace;
        }
        return shot;
    }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        // Read once the paint has gone to the window: the posted call runs
        // after the repaint that holds this paint has been flushed.
        // The shot counts from the paint: what runs on the main thread
        // between the paint and the read (a dock's work, say) comes after
        // the window showed it.
        if (pWatched == m_pView && pEvent->type() == QEvent::Paint && !m_bQueued) {
            m_bQueued = true;
            const double dPainted = m_pClock ? m_pClock->nsecsElapsed() / 1e6 : 0;
            QMetaObject::invokeMethod(
                this,
                [this, dPainted] {
                    m_bQueued = false;
                    Shot shot = now();
                    shot.dMs = dPainted;
                    m_lsShots << shot;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_pWindow;
    QWidget *m_pView;
    QRect m_rcCanvas;
    QVector<Probe> m_lsProbes;
    const QElapsedTimer *m_pClock = nullptr;
    QVector<Shot> m_lsShots;
    bool m_bQueued = false;
};

bool near(double dA, double dB)
{
    return !std::isnan(dA) && !std::isnan(dB) && std::abs(dA - dB) <= 1.5;
}

bool shows(const Screen::Shot &shot, const QVector<double> &lsWanted)
{
    for (int i = 0; i < lsWanted.size(); ++i) {
        if (!near(shot.places.value(i, kNone), lsWanted.at(i)))
            return false;
    }
    return true;
}

// One scene: the red box in a band at the top, the green and magenta
// boxes in a band at the bottom, and the other elements in seven columns
// between, the same columns at every size so that a drag meets the same
// edges to snap to.
bool writeBoxesProject(const QString &strFile, int nElements)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(1000, 1100, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto add = [&](const QString &strName, double dX, double dY, double dSize, const QColor &fill) {
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->setName(strName);
        pBox->setPositionX(dX);
        pBox->setPositionY(dY);
        pBox->setSizeW(dSize);
        pBox->setSizeH(dSize);
        pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
        pBox->getBackground()->setSolidColor(fill);
        return pScene->addElement(pBox, -1, nullptr) >= 0;
    };
    const int nOthers = nElements - 3;
    const int nRows = (nOthers + 6) / 7;
    for (int i = 0; i < nOthers; ++i) {
        const int nRow = i / 7;
        const double dY = 100 + (nRows > 1 ? nRow * 880.0 / (nRows - 1) : 0);
        if (!add(QStringLiteral("box%1").arg(i), 100 + i % 7 * 120.0, dY, 10, QColor::fromHsv(i * 7 % 360, 40, 200)))
            return false;
    }
    return add(QStringLiteral("red"), 20, 20, 40, kRed) && add(QStringLiteral("green"), 200, 1040, 40, kGreen)
           && add(QStringLiteral("magenta"), 600, 1040, 40, kMagenta) && document.save();
}

// One box whose Left runs through nKeys keys 40 ms apart, 12 px a key.
bool writeKeysProject(const QString &strFile, int nKeys)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(1000, 500, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->setName(QStringLiteral("red"));
    pBox->setPositionY(200);
    pBox->setSizeW(60);
    pBox->setSizeH(60);
    pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
    pBox->getBackground()->setSolidColor(kRed);
    if (pScene->addElement(pBox, -1, nullptr) < 0)
        return false;
    QJsonArray jaKeys;
    for (int i = 0; i < nKeys; ++i) {
        const QJsonObject joValue{{"val", double(i * 12 % 840)}};
        jaKeys.append(QJsonObject{{"time", i * 40}, {"type", 6}, {"value", joValue}, {"value_minus", joValue}});
    }
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pBox, LayoutKey(0, 0));
    pKeyframe->parse(QJsonObject{{"unit", "px"}, {"keyValues", jaKeys}, {"keyframeSegments", QJsonArray()}});
    auto *pAnimation = new MUAnimation(pBox);
    pAnimation->addKeyframe(pKeyframe);
    pScene->getTimelineManager()->getMainTimeline()->addAnimation(pAnimation, LayoutKey(0, 0));
    return document.save();
}

// End of the next frame of the page, and a marker the benchmark waits on.
const char *const kHooksJs = R"JS(
(() => {
  const S = { framed: 0 };
  window.__scr = S;
  S.frame = () => window.__benchKit.endOfFrame(() => { S.framed += 1; });
  // Wall-clock marks of each batch of changes the host sends: its arrival,
  // the end of the page's own handling of it, and the end of the frame
  // after; [arrived, handled, framed] in S.batches.
  const wall = () => performance.timeOrigin + performance.now();
  S.batches = [];
  let batch = null;
  const bridge = MurelCanvas.bridge;
  if (!window.__benchKit.first(bridge, 'dataChangedToJS', (text) => { batch = [wall(), 0, 0, String(text).slice(0, 160)]; S.batches.push(batch); })) return false;
  bridge.dataChangedToJS.connect(() => {
    const b = batch;
    if (!b) return;
    b[1] = wall();
    window.__benchKit.endOfFrame(() => { b[2] = wall(); });
  });
  // The probe's box in the view's CSS pixels: [left, top, width, height].
  S.box = (id) => {
    const e = document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`);
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  };
  // The wall-clock times the page sent its edits, and the batches' texts
  // (their first characters) for the log.
  S.sent = [];
  const submit = bridge.submitCommandFromJS;
  bridge.submitCommandFromJS = (...args) => { S.sent.push(wall()); return submit.apply(bridge, args); };
  // While counting: the page's frames and the pointer moves it got.
  S.count = { frames: 0, moves: 0, on: false };
  S.counting = (on) => {
    S.count = { frames: 0, moves: 0, on };
    const tick = () => { if (S.count.on) { S.count.frames += 1; requestAnimationFrame(tick); } };
    if (on) requestAnimationFrame(tick);
    return true;
  };
  window.addEventListener('pointermove', () => { if (S.count.on) S.count.moves += 1; }, true);
  return true;
})()
)JS";

// The open project in the editor, its canvas shown and drawn.
struct Opened {
    MUDocument *pDocument = nullptr;
    MUCanvas *pCanvas = nullptr;
    QWebEnginePage *pPage = nullptr;
    QWidget *pView = nullptr; // the widget that shows the page's frames
};

bool open(MUHost &host, const QString &strFile, int nElements, Opened &opened)
{
    if (!host.mainWindow()->openDocument(strFile))
        return false;
    opened.pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(opened.pDocument));
    if (!pEditor || !pEditor->getCanvas())
        return false;
    opened.pCanvas = pEditor->getCanvas();
    opened.pPage = opened.pCanvas->page();
    const QString strDrawn = QStringLiteral("!!(window.MurelCanvas && MurelCanvas.bridge) && "
                                            "document.querySelectorAll('#stage .murel-element[data-id]').length >= %1")
                                 .arg(nElements);
    if (!waitFor([&] { return eval(opened.pPage, strDrawn).toBool(); })) {
        std::fprintf(stderr, "the canvas page did not draw %d elements\n", nElements);
        return false;
    }
    if (!eval(opened.pPage, bench::kPageKitJs).toBool() || !eval(opened.pPage, kHooksJs).toBool()) {
        std::fprintf(stderr, "the page hooks did not install\n");
        return false;
    }
    opened.pView = opened.pCanvas->focusProxy() ? opened.pCanvas->focusProxy() : opened.pCanvas;
    // MUREL_BENCH_HIDE: the docks (object names, comma-separated) to hide
    // once the editor has shown them.
    for (const QString &strDock : qEnvironmentVariable("MUREL_BENCH_HIDE").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (QWidget *pDock = host.mainWindow()->findChild<QWidget *>(strDock))
            pDock->hide();
        else
            std::fprintf(stderr, "no dock %s\n", qPrintable(strDock));
    }
    return true;
}

// Until the page has drawn two more frames and the moment has passed.
void settle(const Opened &opened)
{
    for (int i = 0; i < 2; ++i) {
        const int nMark = eval(opened.pPage, "__scr.frame(); __scr.framed + 1").toInt();
        waitFor([&] { return eval(opened.pPage, QStringLiteral("__scr.framed >= %1").arg(nMark)).toBool(); });
    }
    pause(300);
}

// A probe's box in window pixels, from the page's layout.
QRectF boxOf(const Opened &opened, QWidget *pWindow, const QString &strName)
{
    MUScene *pScene = opened.pCanvas->getCurrentScene();
    int nId = -1;
    for (MUElement *pElement : pScene ? pScene->getChildren() : QList<MUElement *>()) {
        if (pElement->getName() == strName)
            nId = pElement->getId();
    }
    const QJsonArray ja = QJsonArray::fromVariantList(
        eval(opened.pPage, QStringLiteral("__scr.box(%1)").arg(nId)).toList());
    if (ja.size() != 4)
        return QRectF();
    const QPointF ptView = opened.pView->mapTo(pWindow, QPoint(0, 0));
    return QRectF(ja.at(0).toDouble() + ptView.x(), ja.at(1).toDouble() + ptView.y(), ja.at(2).toDouble(),
                  ja.at(3).toDouble());
}

void mouse(QWidget *pView, QEvent::Type eType, const QPointF &ptWindow, Qt::MouseButton eButton, Qt::MouseButtons buttons)
{
    const QPointF ptLocal = pView->mapFrom(pView->window(), ptWindow.toPoint());
    QMouseEvent event(eType, ptLocal, ptLocal, pView->mapToGlobal(ptLocal.toPoint()), eButton, buttons, Qt::NoModifier);
    // Stamped as the window system stamps them: Qt WebEngine takes two
    // presses at one place with equal stamps for a double-click, which
    // starts text editing on a text box.
    QElapsedTimer now;
    now.start();
    event.setTimestamp(ulong(now.msecsSinceReference()));
    QApplication::sendEvent(pView, &event);
}

// A drag with the mouse from ptFrom by nMoves moves of dStep px to the
// right, one every 16 ms, then the release. Times on the clock.
struct Drag {
    double dPress = 0;
    double dFirstMove = 0;
    double dRelease = 0;
};

Drag drag(QWidget *pView, const QElapsedTimer &clock, const QPointF &ptFrom, int nMoves, double dStep)
{
    Drag times;
    mouse(pView, QEvent::MouseButtonPress, ptFrom, Qt::LeftButton, Qt::LeftButton);
    times.dPress = clock.nsecsElapsed() / 1e6;
    int nMoved = 0;
    bool bDone = false;
    QTimer timer;
    timer.setInterval(16);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (nMoved < nMoves) {
            ++nMoved;
            mouse(pView, QEvent::MouseMove, ptFrom + QPointF(nMoved * dStep, 0), Qt::NoButton, Qt::LeftButton);
            if (nMoved == 1)
                times.dFirstMove = clock.nsecsElapsed() / 1e6;
            return;
        }
        mouse(pView, QEvent::MouseButtonRelease, ptFrom + QPointF(nMoves * dStep, 0), Qt::LeftButton, Qt::NoButton);
        times.dRelease = clock.nsecsElapsed() / 1e6;
        timer.stop();
        bDone = true;
    });
    timer.start();
    waitFor([&] { return bDone; });
    return times;
}

QAction *commandAction(const char *pszId)
{
    ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
    return pAction ? pAction->getAction() : nullptr;
}

using bench::StallWatch;
using bench::wallClockMs;

// An act timed to the screen, and where the time went (ms from the act).
struct Timing {
    double dScreen = -1;  // the first shot that shows the result
    double dHost = 0;     // the act's own call (the host's run)
    double dArrived = -1; // the page got the first batch of changes
    double dHandled = -1; // the page had handled the last of them
    double dFramed = -1;  // the end of the page's frame after it
    double dStall = 0;    // the longest time the host's loop did not turn
    int nBatches = 0;
};

void printTiming(const char *pszWhat, const Timing &t)
{
    std::printf("  %s: %.0f ms to the screen; the host's run %.0f ms, the page got it at %.0f ms, had handled it at %.0f "
                "ms, its frame ended at %.0f ms (%d batches); longest host stall %.0f ms\n",
                pszWhat, t.dScreen, t.dHost, t.dArrived, t.dHandled, t.dFramed, t.nBatches, t.dStall);
}

// From the act to the first shot that shows lsWanted; dScreen negative
// when none came within the guard.
Timing timeToScreen(Screen &screen, QWebEnginePage *pPage, const QElapsedTimer &clock, const std::function<void()> &fnAct,
                    const QVector<double> &lsWanted)
{
    Timing t;
    eval(pPage, "__scr.batches = []; 1");
    StallWatch stalls;
    screen.clear();
    stalls.start();
    const double dWall = wallClockMs();
    const double dAt = clock.nsecsElapsed() / 1e6;

    fnAct();
    t.dHost = clock.nsecsElapsed() / 1e6 - dAt;
    waitFor([&] {
        for (const Screen::Shot &shot : screen.shots()) {
            if (shows(shot, lsWanted)) {
                t.dScreen = shot.dMs - dAt;
                return true;
            }
        }
        return false;
    });
    t.dStall = stalls.stop();
    const QVariantList lsBatches = eval(pPage, "__scr.batches").toList();
    t.nBatches = lsBatches.size();
    if (!lsBatches.isEmpty()) {
        const QVariantList lsFirst = lsBatches.first().toList();
        const QVariantList lsLast = lsBatches.last().toList();
        t.dArrived = lsFirst.value(0).toDouble() - dWall;
        t.dHandled = lsLast.value(1).toDouble() - dWall;
        t.dFramed = lsLast.value(2).toDouble() - dWall;
    }
    return t;
}

struct Figures {
    double dDragUpdates = 0;   // per second
    double dUndoOne = 0;       // ms
    double dUndoAll = 0;       // ms
    double dMarkAfterCanvas = 0; // ms
};

bool measure(MUHost &host, const QString &strFile, int nElements, bool bDragOne, bool bMoveAll, Figures &figures)
{
    if (!writeBoxesProject(strFile, nElements))
        return false;
    Opened opened;
    if (!open(host, strFile, nElements, opened))
        return false;
    QWidget *pWindow = host.mainWindow();
    opened.pCanvas->setFitToViewport(true, true, true);
    settle(opened);
    const QRectF rcRed = boxOf(opened, pWindow, QStringLiteral("red"));
    const QRectF rcGreen = boxOf(opened, pWindow, QStringLiteral("green"));
    const QRectF rcMagenta = boxOf(opened, pWindow, QStringLiteral("magenta"));
    if (rcRed.isEmpty() || rcGreen.isEmpty() || rcMagenta.isEmpty()) {
        std::fprintf(stderr, "the probe boxes were not found on the page\n");
        return false;
    }
    const QRect rcCanvas(opened.pView->mapTo(pWindow, QPoint(0, 0)), opened.pView->size());
    Screen screen(pWindow, opened.pView, rcCanvas);
    QElapsedTimer clock;
    clock.start();
    screen.setClock(&clock);
    screen.setProbes({{kRed, int(rcRed.center().y())}, {kGreen, int(rcGreen.center().y())},
                      {kMagenta, int(rcMagenta.center().y())}});
    const Screen::Shot before = screen.now();
    if (std::isnan(before.places.at(0)) || std::isnan(before.places.at(1)) || std::isnan(before.places.at(2))) {
        std::fprintf(stderr, "the screen does not show the probe boxes (red at %g)\n", before.places.at(0));
        return false;
    }
    QUndoStack *pStack = opened.pDocument->getUndoStack();
    QAction *pUndo = commandAction(Designer::Constants::MU_UNDO);
    QAction *pRedo = commandAction(Designer::Constants::MU_REDO);
    if (!pUndo || !pRedo)
        return false;
    QWindow *pTitle = pWindow->windowHandle();
    std::printf("%d elements: canvas view %dx%d, red box %gx%g px on the screen\n", nElements, rcCanvas.width(),
                rcCanvas.height(), rcRed.width(), rcRed.height());
    // What the Scenes dock's picture of the scene asks of the main thread.
    if (auto *pScenes = pWindow->findChild<MUSceneThumbnailView *>()) {
        QVector<double> lsWrite;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QByteArray baRequest = pScenes->buildRequestText(opened.pCanvas->getCurrentScene(), 1);
            lsWrite << timer.nsecsElapsed() / 1e6;
        }
        std::printf("  the Scenes dock's picture request of the scene is written in %.1f ms\n", bench::median(lsWrite));
    }

    auto settledAt = [&](const QVector<double> &lsWanted, int nIndex) {
        return waitFor([&] { return pStack->index() == nIndex && shows(screen.now(), lsWanted); });
    };

    // Undo and redo of the step at nIndex + 1, nRuns times: the median
    // time of the undo to the screen in dUndo; false when one never showed.
    auto undoAndRedo = [&](int nRuns, const char *pszWhat, const QVector<double> &lsBefore,
                           const QVector<double> &lsMoved, int nIndex, double &dUndo) {
        QVector<double> lsUndo;
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            const Timing undo = timeToScreen(screen, opened.pPage, clock, [&] { pUndo->trigger(); }, lsBefore);
            if (undo.dScreen < 0 || !settledAt(lsBefore, nIndex))
                return false;
            settle(opened);
            const Timing redo = timeToScreen(screen, opened.pPage, clock, [&] { pRedo->trigger(); }, lsMoved);
            if (redo.dScreen < 0 || !settledAt(lsMoved, nIndex + 1))
                return false;
            settle(opened);
            printTiming(QByteArray("undo of ").append(pszWhat).constData(), undo);
            printTiming(QByteArray("redo of ").append(pszWhat).constData(), redo);
            lsUndo << undo.dScreen;
        }
        dUndo = bench::median(lsUndo);
        return true;
    };

    if (bMoveAll) {
        // Every element selected and dragged by the red box, in a saved
        // project: the first change marks it modified.
        if (opened.pDocument->isModified()) {
            std::fprintf(stderr, "the project opened modified\n");
            return false;
        }
        opened.pCanvas->getSelectAllAction()->trigger();
        waitFor([&] {
            return eval(opened.pPage, QStringLiteral("document.querySelectorAll('#edit-overlay [data-outline]"
                                                     ":not([data-outline=\"selection\"])').length >= %1")
                                          .arg(nElements))
                .toBool();
        });
        settle(opened);
        double dMarked = -1;
        QMetaObject::Connection c = QObject::connect(pTitle, &QWindow::windowTitleChanged, [&](const QString &str) {
            if (dMarked < 0 && str.contains(QLatin1Char('*')))
                dMarked = clock.nsecsElapsed() / 1e6;
        });
        screen.clear();
        const int nIndex = pStack->index();
        double dPushed = -1;
        QMetaObject::Connection cPushed = QObject::connect(pStack, &QUndoStack::indexChanged, [&] {
            if (dPushed < 0)
                dPushed = clock.nsecsElapsed() / 1e6;
        });
        eval(opened.pPage, "__scr.batches = []; __scr.sent = []; 1");
        StallWatch stalls;
        stalls.start();
        const double dWallAtStart = wallClockMs() - clock.nsecsElapsed() / 1e6;
        const Drag d = drag(opened.pView, clock, rcRed.center(), 20, 3);
        if (!waitFor([&] { return pStack->index() == nIndex + 1 && dMarked >= 0; })) {
            std::fprintf(stderr, "the drag of every element made no step\n");
            return false;
        }
        const double dStall = stalls.stop();
        QObject::disconnect(cPushed);
        settle(opened);
        const Screen::Shot moved = screen.now();
        if (!near(moved.places.at(2) - before.places.at(2), moved.places.at(0) - before.places.at(0))
            || near(moved.places.at(0), before.places.at(0))) {
            std::fprintf(stderr, "the boxes did not move together (red %g -> %g, magenta %g -> %g)\n",
                         before.places.at(0), moved.places.at(0), before.places.at(2), moved.places.at(2));
            return false;
        }
        QObject::disconnect(c);
        double dCanvas = -1;
        for (const Screen::Shot &shot : screen.shots()) {
            if (shot.dMs >= d.dRelease && shows(shot, moved.places)) {
                dCanvas = shot.dMs;
                break;
            }
        }
        // The page shows the release place before the host has the packet:
        // the mark can come no earlier than the screen that shows it.
        if (dCanvas < 0)
            dCanvas = d.dRelease;
        figures.dMarkAfterCanvas = dMarked - dCanvas;
        std::printf("%d elements, all dragged: the screen showed them placed %.0f ms after the release, the "
                    "modified mark %.0f ms after the release\n",
                    nElements, dCanvas - d.dRelease, dMarked - d.dRelease);
        const QVariantList lsSent = eval(opened.pPage, "__scr.sent").toList();
        std::printf("  the page sent its edit %.0f ms after the release, the step was on the undo stack %.0f ms after "
                    "it; the page got %d batches from the host; longest host stall %.0f ms\n",
                    lsSent.isEmpty() ? -1.0 : lsSent.last().toDouble() - dWallAtStart - d.dRelease,
                    dPushed - d.dRelease, int(eval(opened.pPage, "__scr.batches.length").toInt()), dStall);

        if (!undoAndRedo(3, "all", before.places, moved.places, nIndex, figures.dUndoAll))
            return false;
        // Back to where the project began, nothing selected.
        pUndo->trigger();
        if (!settledAt(before.places, nIndex))
            return false;
        opened.pCanvas->deselectAll();
        settle(opened);
    }

    if (bDragOne) {
        // The red box pressed (it becomes the selection) and dragged at
        // once, as an author does.
        const int nIndex = pStack->index();
        screen.clear();
        eval(opened.pPage, "__scr.counting(true); __scr.batches = []; 1");
        StallWatch stalls;
        stalls.start();
        const Drag d = drag(opened.pView, clock, rcRed.center(), 90, 3);
        const double dStall = stalls.stop();
        const QVariantMap count = eval(opened.pPage, "const c = __scr.count; __scr.counting(false); c").toMap();
        if (!waitFor([&] { return pStack->index() == nIndex + 1; })) {
            std::fprintf(stderr, "the drag made no step\n");
            return false;
        }
        int nUpdates = 0;
        double dLast = before.places.at(0);
        double dFirstUpdate = -1;
        for (const Screen::Shot &shot : screen.shots()) {
            if (shot.dMs < d.dFirstMove || shot.dMs > d.dRelease)
                continue;
            const double dPlace = shot.places.at(0);
            if (!std::isnan(dPlace) && std::abs(dPlace - dLast) >= 1) {
                ++nUpdates;
                if (dFirstUpdate < 0)
                    dFirstUpdate = shot.dMs - d.dFirstMove;
                dLast = dPlace;
            }
        }
        const double dSeconds = (d.dRelease - d.dFirstMove) / 1000;
        figures.dDragUpdates = nUpdates / dSeconds;
        settle(opened);
        const Screen::Shot moved = screen.now();
        std::printf("%d elements, one dragged: %d screen updates in %.2f s of drag (%.1f a second), the first %.0f ms "
                    "into it; the box went %g -> %g px\n",
                    nElements, nUpdates, dSeconds, figures.dDragUpdates, dFirstUpdate, before.places.at(0),
                    moved.places.at(0));
        std::printf("  the page got %d pointer moves, %d batches from the host and ran %d frames; longest host "
                    "stall %.0f ms\n",
                    count.value("moves").toInt(), int(eval(opened.pPage, "__scr.batches.length").toInt()),
                    count.value("frames").toInt(), dStall);
        for (const QVariant &v : eval(opened.pPage, "__scr.batches").toList())
            std::printf("    batch: %s\n", qPrintable(v.toList().value(3).toString()));
        if (near(moved.places.at(0), before.places.at(0)))
            return false;
        if (!undoAndRedo(5, "one", before.places, moved.places, nIndex, figures.dUndoOne))
            return false;
    }
    return true;
}

// Screen updates per second that showed the playing box at a new place.
double playback(MUHost &host, const QString &strFile)
{
    Opened opened;
    if (!open(host, strFile, 1, opened))
        return -1;
    QWidget *pWindow = host.mainWindow();
    opened.pCanvas->setFitToViewport(true, true, true);
    settle(opened);
    const QRectF rcBox = boxOf(opened, pWindow, QStringLiteral("red"));
    if (rcBox.isEmpty())
        return -1;
    const QRect rcCanvas(opened.pView->mapTo(pWindow, QPoint(0, 0)), opened.pView->size());
    Screen screen(pWindow, opened.pView, rcCanvas);
    QElapsedTimer clock;
    clock.start();
    screen.setClock(&clock);
    screen.setProbes({{kRed, int(rcBox.center().y())}});
    if (!opened.pDocument->play())
        return -1;
    // The first frames of play find the playhead where play starts.
    pause(300);
    screen.clear();
    const double dFrom = clock.nsecsElapsed() / 1e6;
    pause(2000);
    const double dTo = clock.nsecsElapsed() / 1e6;
    const QVector<Screen::Shot> lsShots = screen.shots();
    opened.pDocument->pause();
    int nUpdates = 0;
    double dLast = kNone;
    for (const Screen::Shot &shot : lsShots) {
        const double dPlace = shot.places.at(0);
        if (!std::isnan(dPlace) && !near(dPlace, dLast))
            ++nUpdates;
        dLast = dPlace;
    }
    const double dPerSecond = nUpdates / ((dTo - dFrom) / 1000);
    std::printf("  %s: %d screen updates with the box at a new place in %.2f s (%.1f a second; %d paints)\n",
                qPrintable(QFileInfo(strFile).baseName()), nUpdates, (dTo - dFrom) / 1000, dPerSecond,
                int(lsShots.size()));
    return dPerSecond;
}

} // namespace

int benchMain(QApplication &app, int argc, char **argv)
{
    const int nSmall = argc > 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const int nLarge = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;
    const int nMiddle = 500;
    if (nSmall < 4 || nLarge < nMiddle) {
        std::fprintf(stderr, "usage: bench_screen_bench [small large]\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("MUREL_RESOURCE_PATH"))
        qputenv("MUREL_RESOURCE_PATH", QDir(app.applicationDirPath() + "/../bin").absolutePath().toLocal8Bit());
    if (!QFile::exists(qEnvironmentVariable("MUREL_RESOURCE_PATH") + "/resources/canvas/mucanvas.js")) {
        std::fprintf(stderr, "no built canvas page under %s\n", qPrintable(qEnvironmentVariable("MUREL_RESOURCE_PATH")));
        return 1;
    }
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    if (!bench::useFolder(dir))
        return 1;
    std::printf("projects in %s\n", qPrintable(dir.path()));
    auto *pSettings = new QSettings(dir.filePath("murel.ini"), QSettings::IniFormat);
    ExtensionSystem::PluginManager::setSettings(pSettings);
    int nExit = 1;
    {
        MUHost host;
        host.pluginManager()->addStaticPlugin(new MUDesignerPlugin(MUDesignerPlugin::productDockRows()),
                                              QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        if (!host.start({}, {}))
            return 1;
        host.mainWindow()->resize(1400, 1000);
        host.mainWindow()->show();
        Figures small;
        Figures middle;
        Figures large;
        if (!qEnvironmentVariableIsEmpty("MUREL_BENCH_QUICK")) {
            measure(host, dir.filePath("Large/Large.murel"), nLarge, true, qEnvironmentVariable("MUREL_BENCH_QUICK") == QLatin1String("2"), large);
            return 0;
        }
        const bool bOk = measure(host, dir.filePath("Small/Small.murel"), nSmall, true, false, small)
                         && measure(host, dir.filePath("Middle/Middle.murel"), nMiddle, false, true, middle)
                         && measure(host, dir.filePath("Large/Large.murel"), nLarge, true, true, large);
        if (!bOk) {
            std::fprintf(stderr, "a measure failed\n");
        } else {
            std::printf("playback on the canvas:\n");
            if (!writeKeysProject(dir.filePath("Keys1000/Keys1000.murel"), 1000)
                || !writeKeysProject(dir.filePath("Keys200000/Keys200000.murel"), 200000))
                return 1;
            const double dFew = playback(host, dir.filePath("Keys1000/Keys1000.murel"));
            const double dMany = playback(host, dir.filePath("Keys200000/Keys200000.murel"));
            const QByteArray baSizes = QStringLiteral("%1 / %2").arg(nLarge).arg(nSmall).toUtf8();
            const QByteArray baAll = QStringLiteral("%1 / %2").arg(nLarge).arg(nMiddle).toUtf8();
            const QByteArray baLarge = QByteArray::number(nLarge);
            bench::row(("drag: screen updates per second, " + baSizes + " elements").constData(),
                       large.dDragUpdates / small.dDragUpdates, ">=", 0.8);
            bench::row(("undo of one moved element: time to the screen, " + baSizes + " elements").constData(),
                       large.dUndoOne / small.dUndoOne, "<=", 1.5);
            bench::row(("undo of " + baLarge + " moved: time to the screen, " + baAll).constData(),
                       large.dUndoAll / middle.dUndoAll, "<=", 12);
            bench::row(("undo of " + baLarge + " moved: time to the screen").constData(), large.dUndoAll, "=", 1000,
                       "ms");
            bench::row(("modified mark after a " + baLarge + " drag, after the canvas").constData(),
                       large.dMarkAfterCanvas, "=", 100, "ms");
            if (dFew > 0 && dMany > 0) {
                bench::row("canvas playback: presented frames per second, 200000 / 1000 keys", dMany / dFew, ">=each",
                           0.8);
                nExit = 0;
            } else {
                std::fprintf(stderr, "the canvas did not play\n");
            }
        }
    }
    ExtensionSystem::PluginManager::setSettings(nullptr); // it owns the settings
    return nExit;
}
