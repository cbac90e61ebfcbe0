/*
 * Drives a canvas web page inside a real editor window with synthetic mouse and wheel input, then
 * compares what the host records with what the page draws. A test writes a fresh project to disk,
 * opens it through the shared host and sends its input at points converted from stage to view
 * coordinates. Page and host talk over a channel, so the tests wait for a state or sync the
 * channel before they read a result once. The checks cover the selection frame, modifier keys,
 * wheel zoom and the Edit actions across layout switches.
 */
#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "panels/breakpoints/mubreakpointspanel.h"

#include <QPushButton>
#include <QtTest>

using namespace SceneFixture;

namespace {

// An 800 × 600 project with the boxes "Left" and "Right", clear of each
// other, and a horizontal layout at 500 px (id 2) where "Right" moves.
QString makeFollowProject(const QString &strFolder, const QString &strName)
{
    // The file sits in a folder of its own name, as in Follow1/Follow1.murel, and that folder must
    // exist before the document is saved. Failure at a checked step gives an empty string instead
    // of a path.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(800, 600, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    // Returns the new box so that the caller can go on to change its values in another layout.
    auto addBox = [&](const QString &strBox, double x, double y, double w, double h) {
        auto *pBox = create<MUElement>(MU::ElementDiv);
        place(pBox, strBox, x, y, w, h);
        setSolid(pBox, QColor(74, 134, 232));
        pScene->addElement(pBox, -1, nullptr);
        return pBox;
    };
    // Left covers 100 to 220 by 100 to 180 and Right covers 400 to 550 by 250 to 350. The gesture
    // coordinates in the tests depend on these numbers, so change them together.
    addBox("Left", 100, 100, 120, 80);
    MUElement *pRight = addBox("Right", 400, 250, 150, 100);
    MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
    pBreakpoints->addHorizontal(0, 1);
    pBreakpoints->addHorizontal(500, 2);
    // Comes after both boxes and both breakpoints are added, since it is given the ids of all
    // breakpoints, and before the value for layout 2 is written.
    if (!pScene->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(true), true, LayoutKey(0, 0)))
        return QString();
    // The position alone is not enough: inheritance of the left edge is also turned off for this
    // layout, so that 300 applies there instead of the base value of 400. Left ends at 220, so the
    // boxes stay apart.
    pRight->setPositionX(300, LayoutKey(2, 0));
    pRight->setInherit(MU::PropLeft, false, LayoutKey(2, 0));
    return document.save() ? strFile : QString();
}

// Whether the page frames its selection as one box around the elements of
// ids %1: the frame's outline and its corner handles' centres on the union
// of the elements' drawn boxes, within a pixel, and a handle on each side.
const char *const kFrameAroundAllJs = R"JS((() => {
  const ids = %1;
  const boxes = ids.map((id) => document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`)?.getBoundingClientRect());
  const o = document.querySelector('#edit-overlay [data-outline="selection"]');
  if (!o || boxes.some((b) => !b)) return false;
  const u = { l: Math.min(...boxes.map((b) => b.left)), t: Math.min(...boxes.map((b) => b.top)),
              r: Math.max(...boxes.map((b) => b.right)), b: Math.max(...boxes.map((b) => b.bottom)) };
  const pts = o.getAttribute('points').trim().split(/\s+/).map((p) => p.split(',').map(Number));
  const near = (a, b) => Math.abs(a - b) <= 1;
  const centre = (name) => { const h = document.querySelector(`#edit-overlay [data-handle="${name}"]`);
    if (!h) return [NaN, NaN]; const b = h.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; };
  const want = { nw: [u.l, u.t], n: [(u.l + u.r) / 2, u.t], ne: [u.r, u.t], e: [u.r, (u.t + u.b) / 2],
                 se: [u.r, u.b], s: [(u.l + u.r) / 2, u.b], sw: [u.l, u.b], w: [u.l, (u.t + u.b) / 2] };
  return near(Math.min(...pts.map((p) => p[0])), u.l) && near(Math.min(...pts.map((p) => p[1])), u.t)
    && near(Math.max(...pts.map((p) => p[0])), u.r) && near(Math.max(...pts.map((p) => p[1])), u.b)
    && Object.entries(want).every(([name, [x, y]]) => { const c = centre(name); return near(c[0], x) && near(c[1], y); });
})())JS";

QAction *followHostAction(const char *pszId)
{
    // An id without a registered command gives null, which the caller has to check before using
    // the action.
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    return pCommand ? pCommand->getAction() : nullptr;
}

} // namespace

class TestCanvasSelectionFollows : public QObject
{
    Q_OBJECT
private:
    // One host serves the whole run. It is created in initTestCase and released in
    // cleanupTestCase, not left to the destructor of the test object.
    std::unique_ptr<BuildPagesHost> m_pHost;
    int m_nProject = 0;
    // Null until open() succeeds. The accessors below dereference it unchecked, so the tests begin
    // with QVERIFY(open()).
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }
    // Looks the name up in the current scene at each call, so a deleted element shows up as null
    // rather than as a stale pointer.
    MUElement *named(const QString &strName) const { return byName(scene(), strName); }

    bool open()
    {
        // The counter is raised first, giving Follow1, Follow2 and so on, so no two data rows
        // share a project file. The script condition asks for a live bridge, a drawn element and a
        // page wider than 900 px, which leaves room for the 800 px stage.
        m_pEditor = m_pHost->openAtZoomOne(makeFollowProject(m_pHost->path("projects"), QStringLiteral("Follow%1").arg(++m_nProject)),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element')) && innerWidth > 900");
        return m_pEditor != nullptr;
    }
    QPoint viewPoint(double x, double y) { return PageInput::stagePoint(page(), x, y); }

private slots:
    void initTestCase()
    {
        m_pHost.reset(new BuildPagesHost);
        // A failure here makes Qt Test skip the test functions, so they can rely on a started
        // host.
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase() { m_pHost.reset(); }

    // A rubber band dragged over the canvas, one way or the other: what it
    // meets is selected, and the frame with its handles goes around all of
    // it. A band over one element gives that element's own frame.
    void rubberBandFramesTheWholeSelection_data()
    {
        QTest::addColumn<QPointF>("ptFrom");
        QTest::addColumn<QPointF>("ptTo");
        QTest::addColumn<QStringList>("lsMet");
        QTest::newRow("both, down and right") << QPointF(50, 50) << QPointF(600, 400) << QStringList{"Left", "Right"};
        // The band ends at (150, 150), inside Left, which starts at (100, 100). Touching a box is
        // therefore enough; it need not be enclosed.
        QTest::newRow("both, up and left") << QPointF(600, 400) << QPointF(150, 150) << QStringList{"Left", "Right"};
        // Starts 20 px left of and above Right, and well past Left's right edge at 220.
        QTest::newRow("one") << QPointF(380, 230) << QPointF(600, 400) << QStringList{"Right"};
    }
    void rubberBandFramesTheWholeSelection()
    {
        QFETCH(QPointF, ptFrom);
        QFETCH(QPointF, ptTo);
        QFETCH(QStringList, lsMet);
        QVERIFY(open());
        PageInput::newGesture();
        const QPoint from = viewPoint(ptFrom.x(), ptFrom.y());
        const QPoint to = viewPoint(ptTo.x(), ptTo.y());
        QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonPress, from));
        // Multiplying before dividing makes the last move land exactly on the end point. For an
        // offset of 550 the steps are 138, 275, 413 and 550 after rounding. The held button is
        // passed because a move event has no button of its own.
        for (int i = 1; i <= 4; ++i)
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoModifier, Qt::LeftButton));
        QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonRelease, to));
        // Both boxes are checked, not just those met, so a selection that takes in too much fails
        // as well.
        for (const QString &strName : {QStringLiteral("Left"), QStringLiteral("Right")})
            MU_TRY_COMPARE(named(strName)->isSelected(), lsMet.contains(strName));
        // The overlay is drawn by the page, so the channel is synced and a frame awaited before
        // its geometry is read.
        QVERIFY(PageInput::syncChannel(page()));
        QVERIFY(PageInput::waitFrame(page()));
        QStringList lsIds;
        // Builds a script array from the ids in the opened document; ids 3 and 4 would give [3,4].
        for (const QString &strName : lsMet)
            lsIds << QString::number(named(strName)->getId());
        const QString strIds = QStringLiteral("[%1]").arg(lsIds.join(QLatin1Char(',')));
        if (lsMet.size() > 1) {
            // In stage coordinates the union of the two boxes runs from (100, 100) to (550, 350),
            // so the top handle belongs at x 325 and the left one at y 225.
            QVERIFY(evalJs(page(), QString::fromLatin1(kFrameAroundAllJs).arg(strIds)).toBool());
            if (QTest::currentDataTag() == QByteArray("both, down and right")) {
                // The picture is optional: with the variable unset or empty it is skipped, but
                // once a folder is given, a failed save fails the test.
                const QString strFolder = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
                if (!strFolder.isEmpty()) {
                    QDir().mkpath(strFolder);
                    QVERIFY(canvas()->grab().save(strFolder + QStringLiteral("/canvas-rubber-band-frame.png")));
                }
            }
        } else {
            // A single element must not get the shared "selection" outline. Its outline carries
            // its own id instead, and exactly one top left handle shows that there is just one
            // frame.
            QVERIFY(!evalJs(page(), "!!document.querySelector('#edit-overlay [data-outline=\"selection\"]')").toBool());
            QVERIFY(evalJs(page(), QStringLiteral("document.querySelectorAll('#edit-overlay [data-handle=\"nw\"]').length === 1"
                                                  " && !!document.querySelector('#edit-overlay [data-outline=\"%1\"]')")
                                       .arg(lsIds.first()))
                        .toBool());
        }
    }

    // With "Left" selected, a click on the stage or a rubber band over
    // "Right": with Ctrl or Shift held they add to the selection the author
    // built and never clear it; without, they start a new one.
    void modifiersKeepTheSelection_data()
    {
        // The modifiers travel through the table as an int and are turned back into
        // Qt::KeyboardModifiers in the test. The last column lists the complete selection expected
        // afterwards, not just what the gesture adds.
        QTest::addColumn<int>("nMods");
        QTest::addColumn<bool>("bBand");
        QTest::addColumn<QStringList>("lsAfter");
        QTest::newRow("Ctrl+click on the stage") << int(Qt::ControlModifier) << false << QStringList{"Left"};
        QTest::newRow("Shift+click on the stage") << int(Qt::ShiftModifier) << false << QStringList{"Left"};
        QTest::newRow("Ctrl+band over another") << int(Qt::ControlModifier) << true << QStringList{"Left", "Right"};
        QTest::newRow("Shift+band over another") << int(Qt::ShiftModifier) << true << QStringList{"Left", "Right"};
        QTest::newRow("click on the stage") << int(Qt::NoModifier) << false << QStringList();
        QTest::newRow("band over another") << int(Qt::NoModifier) << true << QStringList{"Right"};
    }
    void modifiersKeepTheSelection()
    {
        QFETCH(int, nMods);
        QFETCH(bool, bBand);
        QFETCH(QStringList, lsAfter);
        const auto mods = Qt::KeyboardModifiers(nMods);
        QVERIFY(open());
        // (150, 140) lies inside Left. This first selection must have reached the host before the
        // second gesture starts, or the two could not be told apart.
        QVERIFY(PageInput::click(canvas(), viewPoint(150, 140)));
        MU_TRY_VERIFY(named("Left")->isSelected());
        QVERIFY(PageInput::syncChannel(page()));
        // An empty spot on the stage that serves both cases: a click here hits neither box, and a
        // band from here to (600, 400) meets Right alone.
        const QPoint from = viewPoint(380, 230);
        if (bBand) {
            const QPoint to = viewPoint(600, 400);
            PageInput::newGesture();
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonPress, from, mods));
            // Mouse events carry their own modifier state, so the modifiers go with the press, the
            // moves and the release.
            for (int i = 1; i <= 4; ++i)
                QVERIFY(PageInput::mouse(canvas(), QEvent::MouseMove, from + (to - from) * i / 4, mods, Qt::LeftButton));
            QVERIFY(PageInput::mouse(canvas(), QEvent::MouseButtonRelease, to, mods));
        } else {
            QVERIFY(PageInput::click(canvas(), from, mods));
        }
        // The host has all the page sent for the gesture.
        QVERIFY(PageInput::syncChannel(page()));
        // Read once, without retrying. In the rows where Left stays selected the expected state
        // already holds before the gesture, so a retrying check could pass too early; the sync
        // above is what makes this reading count.
        for (const QString &strName : {QStringLiteral("Left"), QStringLiteral("Right")})
            QVERIFY2(named(strName)->isSelected() == lsAfter.contains(strName), qPrintable(strName));
    }

    // Ctrl+wheel on the canvas: the zoom follows how far the wheel turned,
    // whether the notches come one event each or merged into one, as a busy
    // page gets them.
    void wheelZoomFollowsTheDistance_data()
    {
        // Qt counts wheel angles in eighths of a degree, with 120 to a usual notch. A notch scales
        // by 1.1, so 360 gives 1.331 and -240 gives 1 / 1.21, about 0.826. These results assume
        // the page opens at zoom one.
        QTest::addColumn<QList<int>>("lsAngles");
        QTest::addColumn<double>("dZoom");
        QTest::newRow("three notches merged") << QList<int>{360} << 1.1 * 1.1 * 1.1;
        QTest::newRow("three notches one by one") << QList<int>{120, 120, 120} << 1.1 * 1.1 * 1.1;
        QTest::newRow("two notches back, merged") << QList<int>{-240} << 1 / (1.1 * 1.1);
    }
    void wheelZoomFollowsTheDistance()
    {
        QFETCH(QList<int>, lsAngles);
        QFETCH(double, dZoom);
        QVERIFY(open());
        // Qt WebEngine takes input in the view's focus proxy, so the wheel event is sent to that
        // widget and not to the canvas itself.
        QWidget *pTarget = canvas()->focusProxy();
        QVERIFY(pTarget);
        const QPoint at = viewPoint(400, 300);
        for (int nAngle : lsAngles) {
            // Read before sending, so the wait below can see the change. Waiting after each event
            // keeps the notches from being merged, which would turn the "one by one" row into the
            // merged one.
            const double dBefore = canvas()->getZoomFactor();
            QWheelEvent event(at, pTarget->mapToGlobal(at), QPoint(), QPoint(0, nAngle), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(pTarget, &event);
            MU_TRY_VERIFY(canvas()->getZoomFactor() != dBefore);
        }
        QVERIFY(PageInput::syncChannel(page()));
        // The tolerance allows for floating point rounding in repeated multiplication but is far
        // too small to hide a lost notch.
        QVERIFY2(qAbs(canvas()->getZoomFactor() - dZoom) < 1e-9,
                 qPrintable(QStringLiteral("zoom %1, not %2").arg(canvas()->getZoomFactor()).arg(dZoom)));
    }

    // An element selected on the canvas, the layout switched in the
    // Breakpoints dock by a click, there and back, by a row and by the Base
    // Layout button: the Edit entries follow the selection after each
    // switch, and act on it.
    void editEntriesFollowEveryLayoutSwitch()
    {
        QVERIFY(open());
        auto *pPanel = m_pHost->window()->findChild<MUBreakpointsPanel *>();
        QVERIFY(pPanel);
        auto *pList = pPanel->findChild<MUBreakpointListWidget *>(QStringLiteral("m_pHorizontalList"));
        auto *pBase = pPanel->findChild<QPushButton *>(QStringLiteral("m_pBaseLayoutButton"));
        QVERIFY(pList && pBase);
        // The two rows are the breakpoints at 0 and 500, with ids 1 and 2, so row N shows layout N
        // + 1.
        MU_TRY_VERIFY(pList->isVisible() && pList->count() == 2);
        MUElement *pLeft = named("Left");
        QVERIFY(PageInput::click(canvas(), viewPoint(150, 140)));
        MU_TRY_VERIFY(pLeft->isSelected());
        QVERIFY(PageInput::syncChannel(page()));

        struct Switch {
            const char *pszHow; // "row N" or "base"
            bool bResponsive;
            LayoutKey shown;
        };
        // The first "base" click leaves responsive mode and shows (0, 0). The second goes back to
        // (2, 0), the layout shown before it, so the order of the steps matters.
        const Switch switches[] = {{"row 1", true, LayoutKey(2, 0)}, {"row 0", true, LayoutKey(1, 0)},
                                   {"row 1", true, LayoutKey(2, 0)}, {"base", false, LayoutKey(0, 0)},
                                   {"base", true, LayoutKey(2, 0)}};
        for (const Switch &step : switches) {
            const QString strHow = QLatin1String(step.pszHow);
            if (strHow == QLatin1String("base")) {
                QTest::mouseClick(pBase, Qt::LeftButton);
            } else {
                // Takes the number after the space, so "row 1" picks item 1. Item rectangles are
                // in viewport coordinates, which is why the click goes to the viewport.
                const QRect rect = pList->visualItemRect(pList->item(strHow.section(QLatin1Char(' '), 1).toInt()));
                QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            }
            MU_TRY_COMPARE(scene()->getCurrentLayoutID(), step.shown);
            QCOMPARE(document()->getCurrentSymbol()->isResponsiveMode(), step.bResponsive);
            // The sync brings in what the page sent about the switch, and the posted events are
            // then delivered, so that the entries are up to date before they are read without
            // retrying.
            QVERIFY(PageInput::syncChannel(page()));
            QCoreApplication::sendPostedEvents();
            QVERIFY(pLeft->isSelected());
            for (const char *pszId : {"Edit.Cut", "Edit.Copy", "Edit.Delete"}) {
                QAction *pAction = followHostAction(pszId);
                QVERIFY(pAction);
                QVERIFY2(pAction->isEnabled(), qPrintable(QStringLiteral("%1 after %2 to (%3, %4)").arg(QLatin1String(pszId), strHow)
                                                            .arg(step.shown.first).arg(step.shown.second)));
            }
        }
        // They act on the canvas's selection.
        followHostAction("Edit.Delete")->trigger();
        // Looked up by name because pLeft should not be used once the element is deleted.
        MU_TRY_VERIFY(!named("Left"));
        QVERIFY(PageInput::syncChannel(page()));
        QCoreApplication::sendPostedEvents();
        // With the selected element gone the entries must turn off. The loop above has already
        // checked these three ids for null.
        for (const char *pszId : {"Edit.Cut", "Edit.Copy", "Edit.Delete"})
            QVERIFY2(!followHostAction(pszId)->isEnabled(), pszId);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
MUREL_TEST(TestCanvasSelectionFollows)
#include "tst_canvasselectionfollows.moc"
