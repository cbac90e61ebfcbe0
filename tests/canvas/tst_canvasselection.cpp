/*
 * Checks what the canvas page shows and keeps as its selection under real mouse and key input.
 * open() writes a small project and opens it at zoom one, and m_pEditor then leads the helpers to
 * the canvas, page, scene and document. A test acts through the page or through commands, waits
 * for the other side to follow, and compares the model's selection, the page's mirror of it and
 * the overlay measured against the drawn elements. Click points and expected positions come from
 * the layout in makeSelectionProject(), so a change there has to be carried into the tests.
 */
#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mucmdparam.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mutext.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace SceneFixture;

namespace {

// An 800 × 600 project: "Slider" whose Top runs 100 → 300 over the first
// second, a plain box, a rounded rectangle, a box on a motion path and a
// text, each clear of the others.
QString makeSelectionProject(const QString &strFolder, const QString &strName)
{
    // The project gets a folder of its own name, as in Select1/Select1.murel, which is made before
    // the document is opened and saved there.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    // Failure gives an empty string, here as at the end, where the path is returned only if save()
    // worked.
    if (!document.openTempDocument(800, 600, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    // Hands the box back so that the ones to be animated can be used again further down.
    auto addBox = [&](const QString &strName, double x, double y, double w, double h) {
        auto *pBox = create<MUElement>(MU::ElementDiv);
        place(pBox, strName, x, y, w, h);
        setSolid(pBox, QColor(74, 134, 232));
        pScene->addElement(pBox, -1, nullptr);
        return pBox;
    };
    MUElement *pSlider = addBox("Slider", 40, 100, 120, 80);
    addBox("Plain", 250, 150, 80, 80);
    auto *pRound = create<MUAutoShape>(MU::ElementShape);
    place(pRound, "Round", 450, 250, 200, 100);
    pRound->setAutoShapeType(12);
    // Adjustment 0 is the one whose handle clickShowsTheShapeHandles() looks for.
    pRound->setAdjustments({0.2});
    setSolid(pRound, QColor(240, 160, 40));
    pScene->addElement(pRound, -1, nullptr);
    MUElement *pMover = addBox("Mover", 250, 480, 40, 40);
    auto *pText = create<MUText>(MU::ElementText);
    place(pText, "Words", 450, 50, 300, 60);
    pText->setInnerHtml("hello world");
    pScene->addElement(pText, -1, nullptr);

    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    if (!pTimeline)
        return QString();
    auto *pAnimation = new MUAnimation(pSlider);
    // The top is expected to change evenly between the keys: 200 at 500 ms, which
    // frameFollowsTheShownTime() relies on for its middle row.
    pAnimation->addKeyframe(keyframe(pSlider, MU::PropTop, {{0, 100.0}, {1000, 300.0}}));
    pTimeline->addAnimation(pAnimation, LayoutKey(0, 0));
    auto *pMoverAnimation = new MUAnimation(pMover);
    pTimeline->addAnimation(pMoverAnimation, LayoutKey(0, 0));
    auto *pMotion = new MUMotionPathKeyframe(pMover, LayoutKey(0, 0));
    const QPointF ptStart(0, 0);
    const QPointF ptEnd(300, 0);
    // The path is relative to Mover's own place, so it starts at (0, 0) and ends 300 px to the
    // right, with both inner control points 60 px higher. The outer control point of each end is
    // the end itself.
    pMotion->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(ptStart, ptStart, QPointF(100, -60), 0));
    pMotion->getMotionPath()->addAnchorPoint(1, new MUAnchorPoint(ptEnd, QPointF(200, -60), ptEnd, 1000));
    // The key values repeat the path's two ends at the anchors' times, 0 and 1000 ms, so keys and
    // anchors have to be changed together.
    pMotion->addKeyValue(new MUKeyValue(0, ptStart), QEasingCurve::Linear, true);
    pMotion->addKeyValue(new MUKeyValue(1000, ptEnd), QEasingCurve::Linear, true);
    pTimeline->addPropAnimation(pMover, pMotion, LayoutKey(0, 0));
    // Saved at time 0, so that the project opens with the elements where they were placed, the
    // slider at top 100.
    pTimeline->setCurrentTime(0);
    return document.save() ? strFile : QString();
}

MUElement *selectionElementNamed(MUScene *pScene, const QString &strName)
{
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    // The first match wins, so names have to stay unique within the project. A name that is not in
    // the scene gives null.
    for (MUElement *pElement : lsAll)
        if (pElement->getName() == strName)
            return pElement;
    return nullptr;
}

// Runs fnShown each time a watched menu is shown, then closes it.
class SelectionMenuWatch : public QObject
{
public:
    SelectionMenuWatch(QMenu *pMenu, std::function<void()> fnShown) : m_fnShown(std::move(fnShown))
    {
        // Only this one menu is watched, which is why the filter can cast without asking what the
        // object is.
        pMenu->installEventFilter(this);
    }
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Show) {
            // Runs before the menu handles the event itself, so the callback sees the state the
            // menu is about to be shown in. The close is queued after it and waits for the event
            // loop, letting the showing finish.
            m_fnShown();
            QTimer::singleShot(0, static_cast<QMenu *>(pObject), &QMenu::close);
        }
        return false;
    }

private:
    std::function<void()> m_fnShown;
};

// Whether the page's selection frame of element %1 lies on the element as
// drawn now: the outline's corners and the corner handles' centres on the
// element's box, within a pixel.
const char *const kFrameOnElementJs = R"JS((() => {
  const id = %1;
  const o = document.querySelector(`#edit-overlay [data-outline="${id}"]`);
  const e = document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`);
  const nw = document.querySelector('#edit-overlay [data-handle="nw"]');
  const se = document.querySelector('#edit-overlay [data-handle="se"]');
  if (!o || !e || !nw || !se) return false;
  const pts = o.getAttribute('points').trim().split(/\s+/).map((p) => p.split(',').map(Number));
  const xs = pts.map((p) => p[0]);
  const ys = pts.map((p) => p[1]);
  const r = e.getBoundingClientRect();
  const centre = (h) => { const b = h.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; };
  const a = centre(nw);
  const b = centre(se);
  const near = (u, v) => Math.abs(u - v) <= 1;
  return near(Math.min(...xs), r.left) && near(Math.min(...ys), r.top) && near(Math.max(...xs), r.right) && near(Math.max(...ys), r.bottom)
    && near(a[0], r.left) && near(a[1], r.top) && near(b[0], r.right) && near(b[1], r.bottom);
})())JS";

// Whether every selection outline lies on its element's box as drawn now,
// and, with several selected, the group box and its corner handles on the
// box around all of them, within a pixel. An array of the faults, empty when
// all match.
const char *const kFramesOnElementsJs = R"JS((() => {
  const near = (u, v) => Math.abs(u - v) <= 1;
  const box = (poly) => {
    const pts = poly.getAttribute('points').trim().split(/\s+/).map((p) => p.split(',').map(Number));
    const xs = pts.map((p) => p[0]);
    const ys = pts.map((p) => p[1]);
    return { left: Math.min(...xs), top: Math.min(...ys), right: Math.max(...xs), bottom: Math.max(...ys) };
  };
  const same = (a, b) => near(a.left, b.left) && near(a.top, b.top) && near(a.right, b.right) && near(a.bottom, b.bottom);
  const faults = [];
  const outlines = [...document.querySelectorAll('#edit-overlay [data-outline]:not([data-outline="selection"])')];
  if (outlines.length !== %1) faults.push(`${outlines.length} outlines`);
  const all = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
  for (const o of outlines) {
    const id = o.getAttribute('data-outline');
    const e = document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`);
    if (!e) { faults.push(`no element ${id}`); continue; }
    const r = e.getBoundingClientRect();
    all.left = Math.min(all.left, r.left); all.top = Math.min(all.top, r.top);
    all.right = Math.max(all.right, r.right); all.bottom = Math.max(all.bottom, r.bottom);
    const b = box(o);
    if (!same(b, r)) faults.push(`${id}: outline ${b.left},${b.top} ${b.right - b.left}x${b.bottom - b.top} on ${r.left},${r.top} ${r.width}x${r.height}`);
  }
  const group = document.querySelector('#edit-overlay [data-outline="selection"]');
  if (%1 > 1) {
    if (!group) faults.push('no group box');
    else if (!same(box(group), all)) {
      const b = box(group);
      faults.push(`group ${b.left},${b.top} ${b.right - b.left}x${b.bottom - b.top} on ${all.left},${all.top} ${all.right - all.left}x${all.bottom - all.top}`);
    }
    const centre = (name) => {
      const h = document.querySelector(`#edit-overlay [data-handle="${name}"]`);
      if (!h) return [NaN, NaN];
      const r = h.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    };
    const nw = centre('nw');
    const se = centre('se');
    if (!near(nw[0], all.left) || !near(nw[1], all.top) || !near(se[0], all.right) || !near(se[1], all.bottom))
      faults.push(`group handles at ${nw} and ${se}`);
  } else if (group) {
    faults.push('a group box for one');
  }
  return faults;
})())JS";

} // namespace

// What the page's selection shows and keeps, driven by real input on the
// built canvas page against the real canvas and document.
class TestCanvasSelection : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    int m_nProject = 0;
    // Null until open() has run, and the helpers below use it without a check, so a test opens a
    // project first. It goes on pointing to the last one opened, which clickShowsTheShapeHandles()
    // makes use of.
    MUEditor *m_pEditor = nullptr;

    // These helpers store nothing: each goes through m_pEditor again, so they follow as soon as
    // open() replaces it.
    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }
    QUndoStack *stack() const { return document()->getUndoStack(); }
    MUElement *named(const QString &strName) const { return selectionElementNamed(scene(), strName); }

    bool open()
    {
        // Besides the bridge and a first drawn element, the page must be wider than 900 px, which
        // leaves room for the 800 px stage.
        m_pEditor = m_pHost->openAtZoomOne(makeSelectionProject(m_pHost->path("projects"), QStringLiteral("Select%1").arg(++m_nProject)),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element')) && innerWidth > 900");
        return m_pEditor != nullptr;
    }

    // A scene point in the view widget's pixels.
    QPoint viewPoint(double x, double y) { return PageInput::stagePoint(page(), x, y); }

    bool click(QPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier) { return PageInput::click(canvas(), pt, mods); }

    // Seeks the current timeline as the timeline's buttons do: the model
    // first, then the time notice that reaches the page.
    bool seek(int nTime)
    {
        MUTimeline *pTimeline = scene()->getTimelineManager()->getCurrentTimeline();
        if (!pTimeline)
            return false;
        pTimeline->setCurrentTime(nTime);
        MUCommand command(document(), QString(), nullptr, nullptr);
        command.setNeedPauseTimeline(false);
        auto *pAction = new MUCommandAction(MUCommandAction::CurrentTime, document(), 2, true);
        pAction->m_lsParams << new MUCmdParam(nTime) << new MUCmdParam(true);
        command.addAction(pAction);
        command.redo();
        // Succeeds only once the page itself shows nTime, so a caller can measure or click the
        // drawn scene straight away.
        return waitJs(page(), QStringLiteral("MurelCanvas.view.time === %1").arg(nTime));
    }

    // Polls, as the overlay may follow the element a little later. A frame that does not get there
    // in time ends as false.
    bool frameOnElement(MUElement *pElement) { return waitJs(page(), QString::fromLatin1(kFrameOnElementJs).arg(pElement->getId())); }

    bool pageSelected(MUElement *pElement)
    {
        // Reads the page's own copy of the flag and not the model's. The strict comparison makes
        // an absent flag count as not selected.
        return evalJs(page(), QStringLiteral("MurelCanvas.mirror.index.get(%1).elem.selected === true").arg(pElement->getId())).toBool();
    }

    // A grab of the view for a person to look at, with MUREL_ARTIFACTS_DIR set.
    void saveGrab(const QString &strName)
    {
        const QString strFolder = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
        if (strFolder.isEmpty())
            return;
        // A QVERIFY that fails in this helper marks the test as failed but returns only from here,
        // so the calling test goes on.
        QVERIFY(PageInput::waitFrame(page()));
        QDir().mkpath(strFolder);
        QVERIFY(canvas()->grab().save(strFolder + QLatin1Char('/') + strName));
    }

private slots:
    void initTestCase()
    {
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
    }

    // Selected at the end of the animation, the element is then shown at
    // other times: its frame and handles go where it is drawn.
    void frameFollowsTheShownTime_data()
    {
        // dTop is where the slider must be drawn at the end, in scene px. Its keys are 100 at 0 ms
        // and 300 at 1000 ms, so the middle gives 200, and an undone move at the start gives 100
        // again.
        QTest::addColumn<QString>("strHow");
        QTest::addColumn<double>("dTop");
        QTest::newRow("go to start") << "seek 0" << 100.0;
        QTest::newRow("seek to the middle") << "seek 500" << 200.0;
        QTest::newRow("play from the start") << "play" << 300.0;
        QTest::newRow("undo of a move at the start") << "undo" << 100.0;
    }
    void frameFollowsTheShownTime()
    {
        QFETCH(QString, strHow);
        QFETCH(double, dTop);
        QVERIFY(open());
        MUElement *pSlider = named("Slider");
        // At 1000 ms the slider's top is 300 and its height 80, so its centre lies at y = 340,
        // where the click lands. The frame starts out there, and one that stays behind is caught
        // below.
        QVERIFY(seek(1000));
        QVERIFY(click(viewPoint(100, 340)));
        MU_TRY_VERIFY(pSlider->isSelected());
        QVERIFY(frameOnElement(pSlider));

        if (strHow.startsWith("seek")) {
            // section() takes what follows the space, so "seek 500" gives 500.
            QVERIFY(seek(strHow.section(' ', 1).toInt()));
        } else if (strHow == "play") {
            // Back to 0 first, otherwise the wait for time 1000 after play() would be met before
            // anything had moved.
            QVERIFY(seek(0));
            QVERIFY(frameOnElement(pSlider));
            document()->play();
            QVERIFY(waitJs(page(), "!MurelCanvas.playing && MurelCanvas.view.time === 1000"));
        } else {
            // A move at the start, undone: the element and its frame go back.
            QVERIFY(seek(0));
            // Counted before the drag, to show that the whole gesture makes one undo step, which a
            // single undo() then takes back.
            const int nStart = stack()->count();
            QVERIFY(PageInput::syncChannel(page()));
            PageInput::newGesture();
            // At time 0 the slider's centre is at y = 100 + 40 = 140. The pointer goes down 40 px
            // in four moves of 10, with Alt held from press to release.
            const QPoint from = viewPoint(100, 140);
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonPress, from, Qt::AltModifier));
            for (int i = 1; i <= 4; ++i)
                QVERIFY(PageInput::mouse(canvas(), QEvent::MouseMove, from + QPoint(0, 10 * i), Qt::AltModifier, Qt::LeftButton));
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonRelease, from + QPoint(0, 40), Qt::AltModifier));
            MU_TRY_COMPARE(stack()->count(), nStart + 1);
            QVERIFY(PageInput::syncChannel(page()));
            // Checked while the element is still at its new place, so that frame and element have
            // both moved before the undo takes them back.
            QVERIFY(frameOnElement(pSlider));
            stack()->undo();
        }
        QVERIFY(PageInput::syncChannel(page()));
        // Gives the drawn top in scene px: the distance from the stage's top edge divided by the
        // zoom, which is the stage's width on screen over its layout width. A distance of 150 at
        // zoom 1.5 gives 100.
        const QString strTop = QStringLiteral("(() => { const s = document.getElementById('stage'); const z = s.getBoundingClientRect().width / s.offsetWidth;"
                                              " return (document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"])').getBoundingClientRect().top - s.getBoundingClientRect().top) / z; })()")
                                   .arg(pSlider->getId());
        // The element's place is settled before the frame is checked. Right after the change the
        // two could still agree at the old place, and the frame check alone would pass too early.
        if (!waitUntil([&] { return qAbs(evalJs(page(), strTop).toDouble() - dTop) < 0.5; }))
            QFAIL(qPrintable(QStringLiteral("drawn at top %1").arg(evalJs(page(), strTop).toDouble())));
        QVERIFY2(frameOnElement(pSlider), qPrintable(strHow));
        if (strHow == "seek 0")
            saveGrab(QStringLiteral("canvas-selection-frame-after-go-to-start.png"));
    }

    // Zoomed in and out as the status bar's buttons do, with one or several
    // selected: once the stage is drawn at the new zoom, every outline and
    // the group box lie on the elements as drawn, not at the zoom before.
    void framesFollowTheZoom_data()
    {
        QTest::addColumn<QStringList>("lsNames");
        QTest::newRow("one") << QStringList{"Plain"};
        QTest::newRow("several") << QStringList{"Plain", "Round", "Slider"};
    }
    void framesFollowTheZoom()
    {
        QFETCH(QStringList, lsNames);
        QVERIFY(open());
        // The points are worked out up front, at zoom one and time 0, and are the elements'
        // centres: for Plain, 250 + 40 and 150 + 40 give (290, 190).
        const QHash<QString, QPoint> at{{"Plain", viewPoint(290, 190)}, {"Round", viewPoint(550, 300)}, {"Slider", viewPoint(100, 140)}};
        for (int i = 0; i < lsNames.size(); ++i) {
            // The first click starts a new selection and those after it add to it with Shift.
            QVERIFY(click(at.value(lsNames.at(i)), i == 0 ? Qt::NoModifier : Qt::ShiftModifier));
            MU_TRY_VERIFY(named(lsNames.at(i))->isSelected());
        }
        QVERIFY(PageInput::syncChannel(page()));
        // The number of names is the count of outlines the script expects. Above 1 it also asks
        // for the group box and its handles, while at 1 a group box is itself a fault.
        const QString strFrames = QString::fromLatin1(kFramesOnElementsJs).arg(lsNames.size());
        QVERIFY(waitJs(page(), strFrames + ".length === 0"));
        const QString strZoomShown = QStringLiteral("(() => { const s = document.getElementById('stage');"
                                                    " return Math.abs(s.getBoundingClientRect().width / s.offsetWidth - %1) < 1e-6; })()");
        // Two steps up by a factor of 1.2 (1.2 × 1.2 = 1.44), back through 1.2 to 1.0, then below
        // it, so the frames are tried both growing and shrinking.
        for (double dZoom : {1.2, 1.44, 1.2, 1.0, 0.8}) {
            canvas()->setZoomFactor(dZoom, true, false);
            QVERIFY(PageInput::syncChannel(page()));
            // Awaits the zoom as drawn, from the stage's size on screen, and not the factor the
            // canvas holds. The 1e-6 allows for floating-point error.
            QVERIFY2(waitJs(page(), strZoomShown.arg(dZoom)), qPrintable(QString::number(dZoom)));
            // What was to be drawn with that zoom has been drawn.
            QVERIFY(PageInput::waitFrame(page()));
            // Read once and not polled. Polling would hide frames that reach the new zoom later
            // than the stage does, which is the very thing tested.
            const QStringList lsFaults = evalJs(page(), strFrames).toStringList();
            QVERIFY2(lsFaults.isEmpty(), qPrintable(QStringLiteral("at %1: %2").arg(dZoom).arg(lsFaults.join("; "))));
        }
        if (lsNames.size() > 1)
            saveGrab(QStringLiteral("canvas-selection-after-zoom.png"));
    }

    // A click that selects a shape or an element on a motion path shows its
    // handles at once; nothing else reaches the page meanwhile.
    void clickShowsTheShapeHandles_data()
    {
        // The %1 in strHandle is filled with the element's id once a project is open. Both click
        // points lie inside their element at time 0: Round spans y 250 to 350, and Mover is
        // centred on (270, 500).
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QPointF>("ptClick");
        QTest::addColumn<QString>("strHandle");
        QTest::newRow("adjustment of a rounded rectangle") << "Round" << QPointF(550, 330) << "[data-adjust=\"%1:0\"]";
        QTest::newRow("motion-path anchors") << "Mover" << QPointF(270, 500) << "[data-handle=\"motion:%1:1:p\"]";
    }
    void clickShowsTheShapeHandles()
    {
        QFETCH(QString, strName);
        QFETCH(QPointF, ptClick);
        QFETCH(QString, strHandle);
        // Takes over a project left open by an earlier row or test, so the selection is not known
        // here. The click that follows is at (780, 580), where the project has no element.
        if (!m_pEditor)
            QVERIFY(open());
        // From an empty selection.
        QVERIFY(click(viewPoint(780, 580)));
        QVERIFY(PageInput::syncChannel(page()));
        MUElement *pElement = named(strName);
        const QString strQuery = QStringLiteral("#shape-overlay %1").arg(strHandle.arg(pElement->getId()));
        // The handle must be absent now, or finding it after the click would prove nothing.
        QVERIFY(!evalJs(page(), QStringLiteral("!!document.querySelector('%1')").arg(strQuery)).toBool());
        QVERIFY(click(viewPoint(ptClick.x(), ptClick.y())));
        MU_TRY_VERIFY(pElement->isSelected());
        QVERIFY(waitJs(page(), QStringLiteral("!!document.querySelector('%1')").arg(strQuery)));
        if (strName == "Round")
            saveGrab(QStringLiteral("canvas-shape-handles-after-click.png"));
    }

    // A right-click selects what it is on, as a left click would, unless it
    // is selected already, then asks for the element menu, for the element
    // under the pointer (its Edit Text), however it came to be selected.
    void rightClickSelectsThenShowsTheElementMenu_data()
    {
        // A row names the elements clicked beforehand, one then selected alone by a command (empty
        // for none), the one right-clicked and the selection expected. lsAfter has to be in
        // alphabetical order, because the names gathered at the menu are sorted before the
        // comparison.
        QTest::addColumn<QStringList>("lsBefore");
        QTest::addColumn<QString>("strThenOutside");
        QTest::addColumn<QString>("strOn");
        QTest::addColumn<QStringList>("lsAfter");
        QTest::newRow("unselected, nothing selected") << QStringList() << "" << "Round" << QStringList{"Round"};
        QTest::newRow("unselected, another selected") << QStringList{"Plain"} << "" << "Round" << QStringList{"Round"};
        QTest::newRow("selected alone") << QStringList{"Round"} << "" << "Round" << QStringList{"Round"};
        QTest::newRow("one of a multi-selection") << QStringList{"Plain", "Round"} << "" << "Round" << QStringList{"Plain", "Round"};
        QTest::newRow("selected from outside the page after a click on another")
            << QStringList{"Plain"} << "Round" << "Round" << QStringList{"Round"};
    }
    void rightClickSelectsThenShowsTheElementMenu()
    {
        QFETCH(QStringList, lsBefore);
        QFETCH(QString, strThenOutside);
        QFETCH(QString, strOn);
        QFETCH(QStringList, lsAfter);
        QVERIFY(open());
        const QMap<QString, QPointF> points{{"Plain", {290, 190}}, {"Round", {550, 330}}};
        for (int i = 0; i < lsBefore.size(); ++i)
            QVERIFY(click(viewPoint(points[lsBefore[i]].x(), points[lsBefore[i]].y()), i ? Qt::ShiftModifier : Qt::NoModifier));
        for (const QString &strName : lsBefore)
            MU_TRY_VERIFY(named(strName)->isSelected());
        if (!strThenOutside.isEmpty()) {
            // As the Elements panel selects an element alone.
            QVERIFY(PageInput::syncChannel(page()));
            // Deselects first, so that the new element ends up selected alone. No input goes
            // through the page, which learns of the change from the model and must not act on the
            // click it remembers.
            MUCommand command(document(), QString(), nullptr, nullptr);
            command.createActionsForDeselectAll(scene()->getSelectedElements(true), nullptr);
            command.createActionsForSelectElement(named(strThenOutside), true);
            command.redo();
            QVERIFY(named(strThenOutside)->isSelected());
        }
        QVERIFY(PageInput::syncChannel(page()));

        MUCanvas *pCanvas = canvas();
        int nShown = 0;
        QStringList lsSelectedAtMenu;
        bool bCutEnabled = false;
        bool bCopyEnabled = false;
        bool bDeleteEnabled = false;
        bool bEditTextShown = false;
        // The callback writes to the locals above by reference, so the watch is declared after
        // them and destroyed before them. The state is read while the menu is being shown, as it
        // closes right afterwards.
        SelectionMenuWatch watch(pCanvas->getContextMenu(), [&] {
            ++nShown;
            // Goes through all five elements of the project, so that one selected by mistake shows
            // up in the comparison as well.
            for (const QString &strName : {QStringLiteral("Slider"), QStringLiteral("Plain"), QStringLiteral("Round"), QStringLiteral("Mover"),
                                           QStringLiteral("Words")})
                if (named(strName)->isSelected())
                    lsSelectedAtMenu << strName;
            bCutEnabled = pCanvas->getCutAction()->isEnabled();
            bCopyEnabled = pCanvas->getCopyAction()->isEnabled();
            bDeleteEnabled = pCanvas->getDeleteAction()->isEnabled();
            bEditTextShown = pCanvas->getEditTextAction()->isVisible() && pCanvas->getEditTextAction()->isEnabled();
        });
        QVERIFY(PageInput::rightClick(pCanvas, viewPoint(points[strOn].x(), points[strOn].y())));
        // The names and flags checked below mean nothing until the callback has run, so this wait
        // has to come before them.
        MU_TRY_COMPARE(nShown, 1);
        lsSelectedAtMenu.sort();
        QCOMPARE(lsSelectedAtMenu, lsAfter);
        QVERIFY(bCutEnabled && bCopyEnabled && bDeleteEnabled);
        QVERIFY(bEditTextShown);
        // Matters most with Plain and Round both selected: the focused item must be the one under
        // the pointer and not just one of the selection.
        QCOMPARE(pCanvas->getFocusedItemId(), named(strOn)->getId());
        // The page shows the same selection.
        QVERIFY(PageInput::syncChannel(page()));
        for (const QString &strName : {QStringLiteral("Plain"), QStringLiteral("Round")})
            QCOMPARE(pageSelected(named(strName)), lsAfter.contains(strName));
    }

    // Typing in a text and leaving with Escape keeps the text selected, on
    // the page and in the model, with its frame, however the text came to be
    // selected before the double-click: by a click on the page, by the Text
    // tool that inserted it, or from outside the page (the Elements panel).
    void escapeFromTextEditingKeepsTheTextSelected_data()
    {
        QTest::addColumn<QString>("strRoute");
        QTest::newRow("clicked on the page") << "click";
        QTest::newRow("just inserted with the Text tool") << "insert";
        QTest::newRow("selected from outside the page") << "outside";
    }
    void escapeFromTextEditingKeepsTheTextSelected()
    {
        QFETCH(QString, strRoute);
        QVERIFY(open());
        MUElement *pWords = named("Words");
        if (strRoute == "insert") {
            // From here on the inserted text stands in for Words. It is found through the
            // selection, which must hold one element of the text type, so this also checks that
            // the tool selects what it inserts.
            const int nBefore = scene()->getChildren().size();
            canvas()->addText();
            MU_TRY_COMPARE(scene()->getChildren().size(), nBefore + 1);
            const QList<MUElement *> lsSelected = scene()->getSelectedElements(false);
            QCOMPARE(lsSelected.size(), 1);
            pWords = lsSelected.first();
            QCOMPARE(pWords->getType(), MU::ElementText);
        } else if (strRoute == "outside") {
            MUCommand command(document(), QString(), nullptr, nullptr);
            command.createActionsForSelectElement(pWords, true);
            command.redo();
        }
        QVERIFY(PageInput::syncChannel(page()));
        // On the click route nothing has been selected yet: there the double-click has to do it.
        if (strRoute != "click")
            QVERIFY(pageSelected(pWords));
        // The page is asked for the centre, since the place of an inserted text is not fixed by
        // the project. The result is in page pixels and is used as a view point directly, without
        // viewPoint().
        const QVariantList lsCentre =
            evalJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const r = document.querySelector('#stage [data-id=\"%1\"]')"
                                          ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                               .arg(pWords->getId()))
                .toList();
        QCOMPARE(lsCentre.size(), 2);
        const QPoint ptText(qRound(lsCentre.at(0).toDouble()), qRound(lsCentre.at(1).toDouble()));
        QVERIFY(PageInput::doubleClick(canvas(), ptText));
        MU_TRY_VERIFY(canvas()->isEditingText());
        QVERIFY(PageInput::syncChannel(page()));
        QVERIFY(pWords->isSelected());
        // Counted once editing has begun, so that a step made by inserting the text is not taken
        // for the change of its content.
        const int nStart = stack()->count();
        // Keys as the window system gives them: through the focused window,
        // its shortcuts first.
        QWindow *pWindow = canvas()->window()->windowHandle();
        QVERIFY(pWindow);
        // Keys sent to a window go to whatever has the focus there, so the window must be active
        // and the page's widget focused before the first one.
        pWindow->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(pWindow));
        MU_TRY_VERIFY(QApplication::focusWidget() == canvas()->focusProxy());
        // Moves the caret to the end and drops anything the double-click selected, so that the
        // letters are added to the text and stay together as "abc".
        QTest::keyClick(pWindow, Qt::Key_End);
        for (const char c : {'a', 'b', 'c'})
            QTest::keyClick(pWindow, c);
        QTest::keyClick(pWindow, Qt::Key_Escape);
        MU_TRY_VERIFY(!canvas()->isEditingText());
        // The three letters together must make one undo step, in place by the time editing has
        // ended.
        MU_TRY_COMPARE(stack()->count(), nStart + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Text"));
        QVERIFY(static_cast<MUText *>(pWords)->getInnerHtml().contains("abc"));
        QVERIFY(PageInput::syncChannel(page()));
        // Model, page, focused item and drawn frame are checked one by one, as each could lose the
        // text while the others keep it.
        QVERIFY(pWords->isSelected());
        QVERIFY(pageSelected(pWords));
        QCOMPARE(canvas()->getFocusedItemId(), pWords->getId());
        QVERIFY(frameOnElement(pWords));
    }

    // The page never holds a selection of its own outside a text being
    // edited: one of the whole document paints the canvas as selected text
    // and stays until the page is reloaded. Select All's key that reaches
    // the page (the window's shortcut not taking it) selects nothing there,
    // and a click on the stage takes away a selection that came some other
    // way.
    void thePageHoldsNoSelectionOutsideAnEditedText_data()
    {
        QTest::addColumn<QString>("strInput");
        QTest::newRow("Ctrl+A reaching the page") << "select all";
        QTest::newRow("a click after a stray selection") << "click";
    }
    void thePageHoldsNoSelectionOutsideAnEditedText()
    {
        QFETCH(QString, strInput);
        QVERIFY(open());
        QWidget *pTarget = canvas()->focusProxy();
        QVERIFY(pTarget);
        QWindow *pWindow = canvas()->window()->windowHandle();
        QVERIFY(pWindow);
        pWindow->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(pWindow));
        // Gives the page the keyboard focus at a spot with no element, so that no text is being
        // edited when the input comes.
        QVERIFY(click(viewPoint(780, 580)));
        MU_TRY_VERIFY(QApplication::focusWidget() == pTarget);
        // Gives an empty string for no range or a bare caret. Otherwise it starts with the number
        // of ranges, so even a selection without text is not taken for none.
        const QString strHeld = QStringLiteral("(() => { const s = getSelection();"
                                               " return s.rangeCount === 0 || s.isCollapsed ? '' : `${s.rangeCount}: ${s.toString().replace(/\\s+/g, " ")}`; })()");
        if (strInput == "select all") {
            ContextAction *pSelectAll = ActionManager::getAction(QStringLiteral("Edit.Select_All"));
            QVERIFY(pSelectAll);
            // The shortcut is taken off for this one key press, or the action could take Ctrl+A
            // before the page sees it. It is put back before any check can end the test, as the
            // action is looked up from a manager that other tests use too.
            const QKeySequence key = pSelectAll->getKeySequence();
            pSelectAll->setKeySequence(QKeySequence());
            QTest::keyClick(pTarget, Qt::Key_A, Qt::ControlModifier);
            pSelectAll->setKeySequence(key);
        } else {
            // Makes the selection and confirms it in the same script. Without that the click below
            // might have nothing to take away and the row would pass for no reason.
            QVERIFY(evalJs(page(), QStringLiteral("getSelection().selectAllChildren(document.body), %1 !== ''").arg(strHeld)).toBool());
            QVERIFY(click(viewPoint(780, 580)));
        }
        QVERIFY(PageInput::syncChannel(page()));
        // Lets a frame pass after the sync, so that a selection made or dropped late is in its
        // final state when it is read.
        QVERIFY(PageInput::waitFrame(page()));
        const QString strSelected = evalJs(page(), strHeld).toString();
        // A selection of the whole page can be long, so the message carries only its first 80
        // characters.
        QVERIFY2(strSelected.isEmpty(), qPrintable(strSelected.left(80)));
    }
};

MUREL_TEST(TestCanvasSelection)
#include "tst_canvasselection.moc"
