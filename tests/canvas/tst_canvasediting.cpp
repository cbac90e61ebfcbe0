/*
 * Sends mouse and key events to the web canvas page and checks what they leave in the C++
 * document: element geometry, breakpoints, stage width and undo steps. A test calls open() to
 * write and load a project, then asks the page where scene points lie in the view, sends a gesture
 * there and reads the model. Page and model talk asynchronously, so synced() and the waiting
 * checks must come between a change on one side and a look at the other. The host is shared by the
 * whole run, while the project and editor are replaced by each open(), on which the other helpers
 * depend.
 */
#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mucommand.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace SceneFixture;

namespace {

// An 800 × 600 project: a px box, a box at 25 % x, a box of auto width, a
// box anchored top-right, each far from the others.
QString makeEditProject(const QString &strFolder, const QString &strName)
{
    // The project gets a folder of its own name: folder "p" and name "Edit1" give
    // p/Edit1/Edit1.murel.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    // An empty string is the failure result here and at the end; open() turns it into false.
    if (!document.openTempDocument(800, 600, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    // The four numbers are stored as given. What they mean depends on the unit or anchor, which
    // the caller sets afterwards on the returned box.
    auto add = [&](const QString &strName, double x, double y, double w, double h) {
        auto *pBox = create<MUElement>(MU::ElementDiv);
        place(pBox, strName, x, y, w, h);
        setSolid(pBox, QColor(74, 134, 232));
        pScene->addElement(pBox, -1, nullptr);
        return pBox;
    };
    // Covers 100 to 200 on both axes, so its middle is (150, 150), the point most tests press.
    // Moving or resizing this box means changing those tests too.
    add("Plain", 100, 100, 100, 100);
    // As a percentage x is a fraction of the 800 px stage: 0.25 puts the left edge at 200 px.
    MUElement *pPercent = add("Percent", 0.25, 300, 60, 60);
    pPercent->setUnitX(MU::UnitPercent);
    // With an auto width, 1.5 amounts to 150 px beside the height of 100, so the right edge is at
    // 650.
    MUElement *pAuto = add("Auto", 500, 100, 1.5, 100);
    pAuto->setUnitW(MU::UnitAuto);
    // Anchored top-right, x counts from the stage's right edge: 20 with a width of 80 puts the
    // left edge at 800 - 20 - 80 = 700.
    MUElement *pRight = add("Right", 20, 400, 80, 80);
    pRight->setCoordinateType(MU::TopRight);
    // The document is a local and ends here; the tests work on the copy that the window loads from
    // the saved file.
    return document.save() ? strFile : QString();
}

// Runs fnShown each time the watched widget is shown.
class ShowWatch : public QObject
{
public:
    // The callback stays in force until this object is destroyed, when Qt drops the event filter.
    // Whatever the callback captures by reference has to outlive the watch.
    ShowWatch(QObject *pWatched, std::function<void()> fnShown) : m_fnShown(std::move(fnShown))
    {
        pWatched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Show)
            m_fnShown();
        // False passes the event on, so the widget still shows as usual. The callback has run
        // before the widget handles the event itself.
        return false;
    }

private:
    std::function<void()> m_fnShown;
};

} // namespace

// Real mouse gestures on the built canvas page against the real canvas.
class TestCanvasEditing : public QObject
{
    Q_OBJECT
private:
    // Built once in initTestCase() and kept across the tests, so window state carries over from
    // one test to the next.
    std::unique_ptr<BuildPagesHost> m_pHost;
    // Counted up by open(), so that a project gets a file name no earlier test used and the lookup
    // by file name finds the new document.
    int m_nProject = 0;
    // Null until the first open() succeeds, and pointed at a new editor by later ones. The helpers
    // below use it unchecked, which is why tests wrap open() in QVERIFY.
    MUEditor *m_pEditor = nullptr;

    QWebEnginePage *page() const { return m_pEditor->getCanvas()->page(); }
    MUScene *scene() const { return m_pEditor->getCanvas()->getCurrentScene(); }
    QUndoStack *stack() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument())->getUndoStack(); }

    // Writes a project, loads it in the host window and makes the page ready for input. False at
    // the first step that fails, so a test must stop there.
    bool open()
    {
        const QString strFile = makeEditProject(m_pHost->path("projects"), QStringLiteral("Edit%1").arg(++m_nProject));
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return false;
        m_pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        if (!m_pEditor)
            return false;
        // The page lays out and takes input only in a shown view; wide enough
        // for the stage beside the docks that open with an editor.
        m_pHost->window()->resize(2000, 1200);
        m_pHost->window()->show();
        // The canvas sits somewhere inside an MDI sub-window. Walking up its parents finds that
        // sub-window, and maximising it gives the canvas the width the wait below asks for.
        for (QWidget *p = m_pEditor->getCanvas(); p; p = p->parentWidget())
            if (auto *pSub = qobject_cast<QMdiSubWindow *>(p))
                pSub->showMaximized();
        // Ready means that the bridge object exists, at least one element is drawn and the page is
        // over 900 px wide, enough for the 800 px stage at zoom 1. The second wait covers the page
        // size catching up with the view after the resize.
        return waitJs(page(), "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element')) && innerWidth > 900")
               && PageInput::waitPageFitsView(m_pEditor->getCanvas());
    }

    // The page has every view change and model change sent to it so far.
    bool synced() { return PageInput::syncChannel(page()); }

    // A scene point in the view widget's pixels.
    QPoint viewPoint(double x, double y) { return PageInput::stagePoint(page(), x, y); }

    // Sends one event without modifiers. For a move within a stroke, held must name the pressed
    // button, as a move does not imply it.
    bool mouse(QEvent::Type eType, QPoint pt, Qt::MouseButtons held = Qt::NoButton)
    {
        return PageInput::mouse(m_pEditor->getCanvas(), eType, pt, Qt::NoModifier, held);
    }

    // Presses at from, moves in steps to to (view px), checks that nothing
    // reached the undo stack on the way, releases.
    bool drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        MUCanvas *pCanvas = m_pEditor->getCanvas();
        // Taken before the press, so a step pushed by the press itself would be noticed as well.
        const int nBefore = stack()->count();
        // Sets the press apart from a click just before it; otherwise the two could count as a
        // double-click, as many tests click to select and then drag.
        PageInput::newGesture();
        bool bSent = PageInput::mouse(pCanvas, QEvent::MouseButtonPress, from, mods);
        // Multiplying before dividing makes the sixth move land exactly on the target. For 20 px
        // the offsets are 3, 7, 10, 13, 17 and 20, rounded to whole pixels.
        for (int i = 1; bSent && i <= 6; ++i)
            bSent = PageInput::mouse(pCanvas, QEvent::MouseMove, from + (to - from) * i / 6, mods, Qt::LeftButton);
        // The page has handled the moves, and the canvas whatever they sent.
        const bool bQuiet = bSent && synced() && stack()->count() == nBefore;
        // The release stands first in the expression so that it is sent even when a check failed,
        // leaving no button held down for what follows.
        return PageInput::mouse(pCanvas, QEvent::MouseButtonRelease, to, mods) && bQuiet;
    }

    // The element's drawn left, top, width and height on the page.
    QString drawn(MUElement *pElement)
    {
        // Layout runs first so the styles read are current. Nodes of kind 8 are shut out because
        // an id alone may match more than one node on the stage. The five values come back as one
        // comma-separated string, transform included, so tests compare drawings as text.
        return evalJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const s = document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"])').style; "
                                               "return [s.left, s.top, s.width, s.height, s.transform].join(); })()")
                                    .arg(pElement->getId()))
            .toString();
    }

    // Undo and redo change the model at once but reach the page later, so the drawing is compared
    // repeatedly until it matches or the wait gives up.
    bool settle(MUElement *pElement, const QString &strDrawn)
    {
        return waitUntil([&] { return drawn(pElement) == strDrawn; });
    }

    // Looked up anew on each call, through the document's current symbol, so it follows the editor
    // that open() last set.
    MUBreakpointManager *breakpoints() const
    {
        return qobject_cast<MUDocument *>(m_pEditor->getDocument())->getCurrentSymbol()->getBreakpointManager();
    }

    // A horizontal breakpoint at 600 px; responsive mode on, in the layout
    // that starts there (the 800 px stage's own). Returns that layout's id,
    // 0 when it failed.
    int makeResponsive()
    {
        MUCanvas *pCanvas = m_pEditor->getCanvas();
        pCanvas->setEditingBreakpoint(0, -1, 600);
        pCanvas->addBreakpoint();
        // The id exists only once the breakpoint has been added, so it is awaited and then read
        // again below.
        if (!waitUntil([&] { return breakpoints()->getHorizontalId(600) > 0; }))
            return 0;
        const int nId = breakpoints()->getHorizontalId(600);
        auto *pDocument = qobject_cast<MUDocument *>(m_pEditor->getDocument());
        // The command is run by hand and not pushed on the undo stack, so switching the layout
        // adds no step of its own. Tests still take their step count after this helper, because it
        // also adds a breakpoint.
        auto *pCommand = new MUCommand(pDocument, QString(), nullptr, nullptr);
        pCommand->createActionsToChangeCurrentBreakpoint(pDocument->getCurrentSymbol(), nId, 0, true, false);
        pCommand->redo();
        // Nothing else holds the command, so it is deleted here; the change that redo() made stays
        // in the model.
        delete pCommand;
        const QString strReady = QStringLiteral("(() => { const b = MurelCanvas.mirror && MurelCanvas.mirror.breakpoints; "
                                                "return !!b && b.responsiveMode === true && b.hCurrentId === %1; })()")
                                     .arg(nId);
        // Three things have to agree before a gesture: the page's mirror shows the mode and
        // layout, the model has the same current layout, and the channel between them is drained.
        // The key pairs the horizontal id with a vertical id of 0.
        if (!waitJs(page(), strReady) || breakpoints()->getCurrentId(true) != LayoutKey(nId, 0) || !synced())
            return 0;
        return nId;
    }

    bool click(QPoint pt) { return PageInput::click(m_pEditor->getCanvas(), pt); }

private slots:
    void initTestCase()
    {
        // QtTest calls this once before the tests and runs none of them if the check below fails,
        // so they can take a started host for granted.
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        // Takes the host down while the test run is still active, not later with the test object's
        // own members.
        m_pHost.reset();
    }

    void dragMovesOneUndoStepAtEveryZoom()
    {
        QVERIFY(open());
        MUElement *pPlain = byName(scene(), "Plain");
        // With fitting off and zoom at 1, one view pixel equals one scene pixel. The expected
        // numbers in this and the later tests rest on that.
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        // viewPoint() asks the page for its mapping, so the page must have the new zoom first or
        // the points would be those of the old one.
        QVERIFY(synced());
        const int nStart = stack()->count();
        // The press is on the middle of a box that is not selected yet; the drag alone has to pick
        // it up and move it from 100 to 120.
        QVERIFY(drag(viewPoint(150, 150), viewPoint(170, 150), Qt::AltModifier));
        MU_TRY_COMPARE(pPlain->getPositionX(), 120.0);
        QCOMPARE(pPlain->getPositionY(), 100.0);
        // One step for the whole gesture, although it was made of six moves.
        QCOMPARE(stack()->count(), nStart + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Geometry"));

        m_pEditor->getCanvas()->setZoomFactor(2, true, true);
        QVERIFY(synced());
        // The box now covers 120 to 220, so x 170 is its middle. The drag is given in view pixels:
        // 40 of them at zoom 2 are 20 scene pixels, hence 140.
        const QPoint from = viewPoint(170, 150);
        QVERIFY(drag(from, from + QPoint(40, 0), Qt::AltModifier));
        MU_TRY_COMPARE(pPlain->getPositionX(), 140.0);
        QCOMPARE(stack()->count(), nStart + 2);
        // Each undo takes back one drag: 140 to 120, then 120 to 100. Merged steps would jump
        // straight to 100.
        stack()->undo();
        QCOMPARE(pPlain->getPositionX(), 120.0);
        stack()->undo();
        QCOMPARE(pPlain->getPositionX(), 100.0);
    }

    void clickSelectsWithoutAnUndoStep()
    {
        QVERIFY(open());
        MUElement *pPlain = byName(scene(), "Plain");
        const int nStart = stack()->count();
        // Remembered rather than assumed, so the test holds whatever state a freshly loaded
        // document is in.
        const bool bModified = m_pEditor->getDocument()->isModified();
        QVERIFY(click(viewPoint(150, 150)));
        MU_TRY_VERIFY(pPlain->isSelected());
        QCOMPARE(stack()->count(), nStart);
        // Selecting is no change to save.
        QCOMPARE(m_pEditor->getDocument()->isModified(), bModified);
        // The overlay is drawn by the page after the selection, so its handles are awaited, not
        // read at once.
        QVERIFY(waitJs(page(), QStringLiteral("document.querySelectorAll('#edit-overlay [data-handle]').length === 9")));
        // Escape clears it.
        QTest::keyClick(m_pEditor->getCanvas()->focusProxy(), Qt::Key_Escape);
        MU_TRY_VERIFY(!pPlain->isSelected());
        QCOMPARE(stack()->count(), nStart);
    }

    // A paste straight after a cut: the page gets the deletion and the paste
    // in the order they were made, draws the copy alone, and the next drag
    // takes the copy.
    void cutThenPasteAtOnceDrawsTheCopyAlone()
    {
        QVERIFY(open());
        MUCanvas *pCanvas = m_pEditor->getCanvas();
        pCanvas->setFitToViewport(false, true, true);
        pCanvas->setZoomFactor(1, true, true);
        QVERIFY(synced());
        MUElement *pPlain = byName(scene(), "Plain");
        // Kept as a number because the checks after the cut need the id, and pPlain should not be
        // used once its element has left the scene.
        const int nPlain = pPlain->getId();
        QVERIFY(click(viewPoint(150, 150)));
        MU_TRY_VERIFY(pPlain->isSelected());
        const int nBefore = scene()->getChildren().size();
        const int nSteps = stack()->count();
        // No sync stands between the two calls: both changes are then still on their way to the
        // page together, which is the situation under test.
        pCanvas->onCut();
        pCanvas->onPaste();
        QCOMPARE(stack()->count(), nSteps + 2);
        // One element out and one in leaves the count unchanged, which would also be true if
        // neither had happened. The step count above and the id check below rule that out.
        QCOMPARE(scene()->getChildren().size(), nBefore);
        MUElement *pCopy = scene()->getChildren().last();
        QVERIFY(pCopy->getId() != nPlain);
        QVERIFY(synced());
        // The scene's own node is numbered apart from the elements: it may
        // carry the number the cut element had.
        const QString strDrawn = evalJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const m = MurelCanvas.mirror.index;"
                                                               " const drawn = (id) => !!document.querySelector(`#stage [data-id=\"${id}\"]:not([data-kind=\"8\"])`);"
                                                               " return [m.has(%1), drawn(%1), m.has(%2), drawn(%2)].join(); })()")
                                                    .arg(nPlain)
                                                    .arg(pCopy->getId()))
                                     .toString();
        // The first pair is for the cut element, the second for the copy: each tells whether the
        // page's mirror has the id and whether the stage draws it.
        QCOMPARE(strDrawn, QStringLiteral("false,false,true,true"));
        // The page's next gesture takes the copy.
        const double dLeft = pCopy->getComputedLeft();
        const QPoint centre = viewPoint(dLeft + pCopy->getComputedW() / 2, pCopy->getComputedTop() + pCopy->getComputedH() / 2);
        QVERIFY(drag(centre, centre + QPoint(20, 0), Qt::AltModifier));
        MU_TRY_COMPARE(pCopy->getComputedLeft(), dLeft + 20);
    }

    // QtTest runs gesturesStoreTheirUnits() once for each row. A row gives a drag in scene pixels
    // and the value it should leave in the named property, in the unit the element already had.
    void gesturesStoreTheirUnits_data()
    {
        QTest::addColumn<QString>("strName");
        // Passed to setTransformTools(): the rows use 0 for moving and resizing and 2 for scaling.
        QTest::addColumn<int>("nTools");
        QTest::addColumn<QString>("strHandle"); // "" drags the body
        QTest::addColumn<QPointF>("offset");    // scene px
        QTest::addColumn<QString>("strProperty");
        QTest::addColumn<double>("dExpected");
        // 25 % of 800 is 200 px; 200 more makes 400, and 400 / 800 = 0.5.
        QTest::newRow("x 25 % moved 200 px") << "Percent" << 0 << "" << QPointF(200, 0) << "m_dPositionX" << 0.5;
        // 1.5 stood for 150 px; pulling the right edge out by 150 makes 300 px, hence 3.0.
        QTest::newRow("auto width resized to 300") << "Auto" << 0 << "e" << QPointF(150, 0) << "m_dSizeW" << 3.0;
        // The distance is counted from the right edge, so moving left makes it larger: 20 + 10 =
        // 30.
        QTest::newRow("top-right anchor 10 px left") << "Right" << 0 << "" << QPointF(-10, 0) << "m_dPositionX" << 30.0;
        // The box is 100 px wide; its right edge pulled out by 50 makes 150, and 150 / 100 = 1.5.
        QTest::newRow("scale to 150 %") << "Plain" << 2 << "e" << QPointF(50, 0) << "m_dScaleX" << 1.5;
    }
    void gesturesStoreTheirUnits()
    {
        QFETCH(QString, strName);
        QFETCH(int, nTools);
        QFETCH(QString, strHandle);
        QFETCH(QPointF, offset);
        QFETCH(QString, strProperty);
        QFETCH(double, dExpected);
        // A row loads its own project, so no row sees what another one changed.
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        m_pEditor->getCanvas()->setTransformTools(nTools);
        QVERIFY(synced());
        MUElement *pElement = byName(scene(), strName);
        // The drawing to return to after undo. It has to be read after the sync and before the
        // gesture.
        const QString strBefore = drawn(pElement);
        // The property is read by its name. A name the element does not have gives an invalid
        // variant, which reads as 0, so a misspelt row shows up as a wrong number.
        const double dBefore = pElement->property(qPrintable(strProperty)).toDouble();
        // Computed values are in scene pixels whatever the unit, so one calculation serves the
        // four elements. "Percent" gives left 200 and top 300 with its middle at (230, 330).
        const QRectF box(pElement->getComputedLeft(), pElement->getComputedTop(), pElement->getComputedW(), pElement->getComputedH());
        // Select it, then drag the body or the handle.
        QVERIFY(click(viewPoint(box.center().x(), box.center().y())));
        MU_TRY_VERIFY(pElement->isSelected());
        // "e" starts at the middle of the right edge, for "Auto" at (650, 150); otherwise the drag
        // starts in the middle of the box.
        const QPointF start = strHandle == "e" ? QPointF(box.right(), box.center().y()) : box.center();
        const int nStart = stack()->count();
        QVERIFY(drag(viewPoint(start.x(), start.y()), viewPoint(start.x() + offset.x(), start.y() + offset.y()), Qt::AltModifier));
        MU_TRY_COMPARE(pElement->property(qPrintable(strProperty)).toDouble(), dExpected);
        QCOMPARE(stack()->count(), nStart + 1);
        // The new value has to travel back to the page before its drawing is read.
        QVERIFY(synced());
        const QString strAfter = drawn(pElement);
        // A changed property alone is not enough, the page must draw it too. On failure the
        // message shows the style and the page's own record of the element.
        QVERIFY2(strAfter != strBefore, qPrintable(strAfter + " " + evalJs(page(), QStringLiteral("JSON.stringify(MurelCanvas.mirror.index.get(%1).elem)").arg(pElement->getId())).toString()));
        stack()->undo();
        // The model is back as soon as undo() returns, so a plain compare will do; the page
        // follows later and is awaited by settle().
        QCOMPARE(pElement->property(qPrintable(strProperty)).toDouble(), dBefore);
        QVERIFY2(settle(pElement, strBefore), qPrintable(drawn(pElement) + " / " + strBefore));
        // Redo has to bring back both the stored value and the exact drawing that the gesture
        // left.
        stack()->redo();
        QCOMPARE(pElement->property(qPrintable(strProperty)).toDouble(), dExpected);
        QVERIFY2(settle(pElement, strAfter), qPrintable(drawn(pElement) + " / " + strAfter));
    }

    void rotateHandleTurnsAboutTheOrigin()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        QVERIFY(synced());
        MUElement *pPlain = byName(scene(), "Plain");
        // Serves twice: as the point to click and as the pivot from which the end of the drag is
        // measured.
        const QPoint centre = viewPoint(150, 150);
        QVERIFY(click(centre));
        MU_TRY_VERIFY(pPlain->isSelected());
        // The rotate handle stands 24 view px above the top edge's middle;
        // dragging it to the right of the centre turns by 90°.
        const QPoint handle = viewPoint(150, 100) - QPoint(0, 24);
        // At zoom 1 the handle is 50 + 24 = 74 px above the centre, half the box's height plus its
        // distance from the edge. Ending 74 px to the right keeps the same radius, a quarter turn
        // clockwise.
        QVERIFY(drag(handle, centre + QPoint(74, 0), Qt::ShiftModifier));
        MU_TRY_COMPARE(pPlain->getRotationZ(), 90.0);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Geometry"));
        stack()->undo();
        QCOMPARE(pPlain->getRotationZ(), 0.0);
    }

    void drawnRectangleIsInserted()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        QVERIFY(synced());
        const int nBefore = scene()->getChildren().size();
        emit m_pEditor->getCanvas()->getExposingCanvas()->insertRoundedRect();
        // The page must be in drawing mode before the press, or the drag would be an ordinary one
        // on the stage.
        QVERIFY(waitJs(page(), "!!MurelCanvas.editor.drawing"));
        QVERIFY(drag(viewPoint(300, 200), viewPoint(400, 260)));
        MU_TRY_COMPARE(scene()->getChildren().size(), nBefore + 1);
        MUElement *pNew = scene()->getChildren().last();
        QCOMPARE(stack()->undoText(), QStringLiteral("Insert Div"));
        // The drag ran from (300, 200) to (400, 260), so the box starts at 300 and measures 100 by
        // 60.
        QCOMPARE(pNew->getComputedLeft(), 300.0);
        QCOMPARE(pNew->getComputedW(), 100.0);
        QCOMPARE(pNew->getComputedH(), 60.0);
        QVERIFY(pNew->getId() != 0);
        // The echo draws it.
        QVERIFY(waitJs(page(), QStringLiteral("!!document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"])')").arg(pNew->getId())));
        stack()->undo();
        QCOMPARE(scene()->getChildren().size(), nBefore);
    }

    void drawnLineIsOneFreeformStep()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        QVERIFY(synced());
        const int nBefore = scene()->getChildren().size();
        const int nSteps = stack()->count();
        // The number handed over here has to come back as the new shape's type, which is checked
        // below.
        emit m_pEditor->getCanvas()->getExposingCanvas()->insertShape(590);
        QVERIFY(waitJs(page(), "!!MurelCanvas.editor.drawing"));
        // Drawn upwards on purpose: the start is at the bottom left and the end at the top right,
        // so the box's corner is neither of the two points.
        QVERIFY(drag(viewPoint(300, 260), viewPoint(400, 200)));
        MU_TRY_COMPARE(scene()->getChildren().size(), nBefore + 1);
        QCOMPARE(stack()->count(), nSteps + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Insert Freeform"));
        // The cast gives null if something other than a freeform was inserted, and the check after
        // it ends the test before the pointer is used.
        auto *pLine = dynamic_cast<MUFreeFormShape *>(scene()->getChildren().last());
        QVERIFY(pLine);
        QVERIFY(pLine->getId() != 0);
        QCOMPARE(pLine->getAutoShapeType(), 590);
        QCOMPARE(pLine->getComputedLeft(), 300.0);
        QCOMPARE(pLine->getComputedTop(), 200.0);
        QCOMPARE(pLine->getComputedW(), 100.0);
        QCOMPARE(pLine->getComputedH(), 60.0);
        QVERIFY(pLine->getPath());
        QCOMPARE(pLine->getPath()->getAnchorPoints().size(), 2);
        // Anchors are stored relative to the box's top-left corner (300, 200): the start (300,
        // 260) becomes (0, 60) and the end (400, 200) becomes (100, 0). Their order keeps the
        // direction of the drag.
        QCOMPARE(pLine->getPath()->getAnchorPoints().first()->getPosition(), QPointF(0, 60));
        QCOMPARE(pLine->getPath()->getAnchorPoints().last()->getPosition(), QPointF(100, 0));
        QVERIFY(!pLine->getPath()->isClosedPath());
        QCOMPARE(pLine->getBorder()->getStyle(), MUBorder::BorderSolid);
        QCOMPARE(pLine->getBorder()->getWidth(), 5);
        QCOMPARE(pLine->getBorder()->getColor(), QColor(74, 134, 232, 255));
        // An open line gets no fill; the closed outline in the next test gets a solid one.
        QCOMPARE(pLine->getBackground()->getFillStyle(), MUBackground::FillNone);
        // The echo draws it; the page's sketch is gone.
        QVERIFY(waitJs(page(), QStringLiteral("!!document.querySelector('#stage [data-id=\"%1\"]') && !document.querySelector('#edit-overlay [data-sketch]')").arg(pLine->getId())));
        // Drawing mode ends with the one shape, so the next drag is an ordinary one again.
        QVERIFY(!evalJs(page(), "!!MurelCanvas.editor.drawing").toBool());
        stack()->undo();
        QCOMPARE(scene()->getChildren().size(), nBefore);
    }

    void clickedOutlineClosesOnItsFirstPoint()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        QVERIFY(synced());
        const int nBefore = scene()->getChildren().size();
        emit m_pEditor->getCanvas()->getExposingCanvas()->insertShape(594);
        QVERIFY(waitJs(page(), "!!MurelCanvas.editor.drawing"));
        // The last point is one pixel off the first on both axes, near enough to close the outline
        // without adding a fourth anchor. The box spans 300 to 420 and 200 to 290, thus 120 by 90.
        const QList<QPoint> lsClicks = {viewPoint(300, 200), viewPoint(420, 200), viewPoint(420, 290), viewPoint(301, 201)};
        // Each click its own: apart by more than a double-click.
        for (const QPoint &pt : lsClicks) {
            PageInput::newGesture();
            QVERIFY(mouse(QEvent::MouseMove, pt));
            QVERIFY(mouse(QEvent::MouseButtonPress, pt));
            QVERIFY(mouse(QEvent::MouseButtonRelease, pt));
        }
        MU_TRY_COMPARE(scene()->getChildren().size(), nBefore + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Insert Freeform"));
        auto *pShape = dynamic_cast<MUFreeFormShape *>(scene()->getChildren().last());
        QVERIFY(pShape);
        QCOMPARE(pShape->getAutoShapeType(), 594);
        QCOMPARE(pShape->getPath()->getAnchorPoints().size(), 3);
        QVERIFY(pShape->getPath()->isClosedPath());
        QCOMPARE(pShape->getBackground()->getFillStyle(), MUBackground::FillSolid);
        QCOMPARE(pShape->getComputedW(), 120.0);
        QCOMPARE(pShape->getComputedH(), 90.0);
    }

    void breakpointDraggedOnTheRulerIsOneUndoStep()
    {
        QVERIFY(open());
        MUCanvas *pCanvas = m_pEditor->getCanvas();
        pCanvas->setFitToViewport(false, true, true);
        pCanvas->setZoomFactor(1, true, true);
        pCanvas->showRuler(true);
        pCanvas->setEditingBreakpoint(0, -1, 600);
        pCanvas->addBreakpoint();
        MUBreakpointManager *pBreakpoints = qobject_cast<MUDocument *>(m_pEditor->getDocument())->getCurrentSymbol()->getBreakpointManager();
        MU_TRY_VERIFY(pBreakpoints->getHorizontalId(600) > 0);
        const int nId = pBreakpoints->getHorizontalId(600);
        // The page needs the mark at 600 before it can be dragged. In the mirror's pairs the
        // second value is the position.
        QVERIFY(waitJs(page(), "!!MurelCanvas.mirror.breakpoints && MurelCanvas.mirror.breakpoints.h.some((p) => p[1] === 600)"));
        QVERIFY(synced());
        const int nSteps = stack()->count();
        // The page gives the x of scene position 600; y is then set to 10 view pixels, which lies
        // on the top ruler wherever the stage begins.
        QPoint ptMark = viewPoint(600, 0);
        ptMark.setY(10);
        QVERIFY(drag(ptMark, ptMark + QPoint(50, 0)));
        // Looked up by id, since the breakpoint keeps its id when it moves: 600 + 50 = 650.
        MU_TRY_COMPARE(pBreakpoints->getHBreakpoint(nId), 650);
        QCOMPARE(stack()->count(), nSteps + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Update Breakpoint"));
        stack()->undo();
        QCOMPARE(pBreakpoints->getHBreakpoint(nId), 600);
        // The right-click below aims at the old place, so the page must have put the mark back
        // there first.
        QVERIFY(waitJs(page(), "MurelCanvas.mirror.breakpoints.h.some((p) => p[1] === 600)"));

        // A right-click on the mark opens the host's breakpoint menu for it.
        bool bShown = false;
        bool bRemoveEnabled = false;
        QMenu *pMenu = pCanvas->getBreakpointMenu();
        // The lambda writes to locals by reference; they are declared before the watch and so
        // outlive it. The action's state is read while the menu is being shown, the moment that
        // matters to a user.
        ShowWatch watch(pMenu, [&] {
            bShown = true;
            bRemoveEnabled = pCanvas->getRemoveBreakpointAction()->isEnabled();
            // Closing waits for the next turn of the event loop, because the filter runs before
            // the menu has dealt with its own show event.
            QTimer::singleShot(0, pMenu, &QMenu::close);
        });
        QVERIFY(PageInput::rightClick(pCanvas, ptMark));
        MU_TRY_VERIFY(bShown);
        QVERIFY(bRemoveEnabled);
        // Dismissing the menu without choosing anything must leave no breakpoint being edited.
        QVERIFY(!pCanvas->isEditingBreakpoint());
    }

    void stageHandleSetsTheWidthOutsideTheUndoHistory()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        m_pEditor->getCanvas()->showContainerHandler(true);
        QVERIFY(synced());
        auto *pDocument = qobject_cast<MUDocument *>(m_pEditor->getDocument());
        const int nStart = stack()->count();
        // The handle is on the stage's right edge, at 800. At zoom 1 a pull of 100 px makes the
        // width 900.
        QVERIFY(drag(viewPoint(800, 300), viewPoint(900, 300)));
        MU_TRY_COMPARE(pDocument->getCurrentSymbol()->getWidth(), 900);
        // The width has changed, yet there is no step for it: this drag is meant to stay out of
        // the history.
        QCOMPARE(stack()->count(), nStart);
    }

    void responsiveDragChangesOnlyThatLayout()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        // No sync is needed after the zoom calls here, as makeResponsive() ends with one.
        const int nId = makeResponsive();
        QVERIFY(nId > 0);
        const LayoutKey wide(nId, 0);
        // The range below the breakpoint has a layout of its own.
        const LayoutKey narrow(breakpoints()->getHorizontalId(0), 0);
        QVERIFY(narrow != wide);
        MUElement *pPlain = byName(scene(), "Plain");
        // Both layouts start from the same value, so a difference after the drag can come from the
        // drag alone.
        QCOMPARE(pPlain->getPositionX(narrow), 100.0);
        QCOMPARE(pPlain->getPositionX(wide), 100.0);
        const int nStart = stack()->count();
        QVERIFY(drag(viewPoint(150, 150), viewPoint(170, 150), Qt::AltModifier));
        MU_TRY_COMPARE(pPlain->getPositionX(wide), 120.0);
        // The edit goes to the current layout, the one from 600 up, which an 800 px stage falls
        // in. The lower one has to keep its 100.
        QCOMPARE(pPlain->getPositionX(narrow), 100.0);
        QCOMPARE(pPlain->getPositionY(wide), 100.0);
        QCOMPARE(stack()->count(), nStart + 1);
        stack()->undo();
        QCOMPARE(pPlain->getPositionX(wide), 100.0);
        QCOMPARE(pPlain->getPositionX(narrow), 100.0);
    }

    void stageHandleAcrossABreakpointSwitchesTheLayout()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        m_pEditor->getCanvas()->showContainerHandler(true);
        const int nId = makeResponsive();
        QVERIFY(nId > 0);
        auto *pDocument = qobject_cast<MUDocument *>(m_pEditor->getDocument());
        const int nStart = stack()->count();
        // The range below 600 starts at 0, so its layout is looked up by that position.
        const int nNarrow = breakpoints()->getHorizontalId(0);
        // Narrowed below the breakpoint: the lower range's layout.
        QVERIFY(drag(viewPoint(800, 300), viewPoint(500, 300)));
        MU_TRY_COMPARE(pDocument->getCurrentSymbol()->getWidth(), 500);
        // 500 lies below 600, so the lower layout becomes current. It may follow the width change
        // by a moment, hence a wait of its own.
        MU_TRY_COMPARE(breakpoints()->getCurrentId(true), LayoutKey(nNarrow, 0));
        QVERIFY(breakpoints()->isResponsiveMode());
        QCOMPARE(stack()->count(), nStart);
        // The next drag starts at 500, so the page must first have the narrower stage with its
        // handle there.
        QVERIFY(waitJs(page(), QStringLiteral("MurelCanvas.mirror.breakpoints.hCurrentId === %1 && MurelCanvas.mirror.containerW === 500").arg(nNarrow)));
        // And back over it.
        QVERIFY(drag(viewPoint(500, 300), viewPoint(700, 300)));
        // 700 is past 600 again, which brings back the breakpoint's own layout.
        MU_TRY_COMPARE(breakpoints()->getCurrentId(true), LayoutKey(nId, 0));
        QCOMPARE(pDocument->getCurrentSymbol()->getWidth(), 700);
        QCOMPARE(stack()->count(), nStart);
    }

    void rulerRangeClickSwitchesTheLayoutOutsideTheHistory()
    {
        QVERIFY(open());
        MUCanvas *pCanvas = m_pEditor->getCanvas();
        pCanvas->setFitToViewport(false, true, true);
        pCanvas->setZoomFactor(1, true, true);
        pCanvas->showRuler(true);
        const int nId = makeResponsive();
        QVERIFY(nId > 0);
        // Counted after makeResponsive(), which is not what this test measures.
        const int nStart = stack()->count();
        const int nNarrow = breakpoints()->getHorizontalId(0);
        // A click on the top ruler left of the breakpoint: the lower range.
        QPoint pt = viewPoint(300, 0);
        pt.setY(10);
        QVERIFY(click(pt));
        MU_TRY_COMPARE(breakpoints()->getCurrentId(true), LayoutKey(nNarrow, 0));
        QVERIFY(breakpoints()->isResponsiveMode());
        QCOMPARE(stack()->count(), nStart);
        // The page must know about the switch before the second click, or that click would meet
        // the old state.
        QVERIFY(waitJs(page(), QStringLiteral("MurelCanvas.mirror.breakpoints.hCurrentId === %1").arg(nNarrow)));
        // Right of it: the breakpoint's own range again.
        pt = viewPoint(700, 0);
        pt.setY(10);
        QVERIFY(click(pt));
        MU_TRY_COMPARE(breakpoints()->getCurrentId(true), LayoutKey(nId, 0));
        QCOMPARE(stack()->count(), nStart);
    }

    void clickedCurveEndsOnADoubleClick()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        QVERIFY(synced());
        const int nBefore = scene()->getChildren().size();
        const int nSteps = stack()->count();
        emit m_pEditor->getCanvas()->getExposingCanvas()->insertShape(593);
        QVERIFY(waitJs(page(), "!!MurelCanvas.editor.drawing"));
        // The points span 200 px. With end handles reaching 100 / 6, about 16.7 px, beyond either
        // end, the box checked below comes to 700 / 3, about 233.3 px.
        const QList<QPoint> lsClicks = {viewPoint(300, 300), viewPoint(400, 220), viewPoint(500, 300)};
        // Each click its own: apart by more than a double-click.
        for (const QPoint &pt : lsClicks) {
            PageInput::newGesture();
            QVERIFY(mouse(QEvent::MouseMove, pt));
            QVERIFY(mouse(QEvent::MouseButtonPress, pt));
            QVERIFY(mouse(QEvent::MouseButtonRelease, pt));
        }
        // The double-click on the last point ends the open curve.
        QVERIFY(PageInput::doubleClick(m_pEditor->getCanvas(), lsClicks.last()));
        MU_TRY_COMPARE(scene()->getChildren().size(), nBefore + 1);
        QCOMPARE(stack()->count(), nSteps + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Insert Freeform"));
        auto *pCurve = dynamic_cast<MUFreeFormShape *>(scene()->getChildren().last());
        QVERIFY(pCurve);
        QCOMPARE(pCurve->getAutoShapeType(), 593);
        QVERIFY(!pCurve->getPath()->isClosedPath());
        const auto lsAnchors = pCurve->getPath()->getAnchorPoints();
        // The last point was clicked and then double-clicked, yet it counts once: the closing
        // double-click adds no anchors.
        QCOMPARE(lsAnchors.size(), 3);
        // Smooth: the middle point's handles lie on either side of it.
        const MUAnchorPoint *pMiddle = lsAnchors.at(1);
        QVERIFY(pMiddle->getControlPoint1() != pMiddle->getPosition());
        QVERIFY(pMiddle->getControlPoint2() != pMiddle->getPosition());
        // The points run from left to right, so the first handle must lie to the left of the
        // middle point and the second to its right.
        QVERIFY(pMiddle->getControlPoint1().x() < pMiddle->getPosition().x());
        QVERIFY(pMiddle->getControlPoint2().x() > pMiddle->getPosition().x());
        // The box holds the points and their handles: the end points' outer
        // handles reach a sixth of the chord to their neighbour beyond them.
        QVERIFY2(qAbs(pCurve->getComputedW() - 700.0 / 3) < 1.0, qPrintable(QString::number(pCurve->getComputedW())));
        QVERIFY(!evalJs(page(), "!!MurelCanvas.editor.drawing").toBool());
        stack()->undo();
        QCOMPARE(scene()->getChildren().size(), nBefore);
    }

    void scribbleIsSimplifiedIntoOneStep()
    {
        QVERIFY(open());
        m_pEditor->getCanvas()->setFitToViewport(false, true, true);
        m_pEditor->getCanvas()->setZoomFactor(1, true, true);
        QVERIFY(synced());
        const int nBefore = scene()->getChildren().size();
        const int nSteps = stack()->count();
        emit m_pEditor->getCanvas()->getExposingCanvas()->insertShape(595);
        QVERIFY(waitJs(page(), "!!MurelCanvas.editor.drawing"));
        // A stroke of 40 moves: a straight run, then a quarter circle.
        QList<QPoint> lsStroke;
        // 21 points, 5 px apart, from x = 300 to 400 at y = 300.
        for (int i = 0; i <= 20; ++i)
            lsStroke << viewPoint(300 + 5 * i, 300);
        // The circle has its centre at (400, 380) and a radius of 80. Starting at 1 skips angle 0,
        // which would repeat the run's last point (400, 300); i = 20 ends at (480, 380).
        for (int i = 1; i <= 20; ++i) {
            const double a = M_PI / 2 * i / 20;
            lsStroke << viewPoint(400 + 80 * std::sin(a), 380 - 80 * std::cos(a));
        }
        // Each move reaches the page on its own, none merged with the next.
        PageInput::newGesture();
        QVERIFY(mouse(QEvent::MouseButtonPress, lsStroke.first()));
        for (const QPoint &pt : lsStroke.mid(1))
            QVERIFY(mouse(QEvent::MouseMove, pt, Qt::LeftButton));
        // The sync makes sure the page has handled the whole stroke, so the count below shows that
        // nothing was inserted before the release.
        QVERIFY(synced());
        QCOMPARE(stack()->count(), nSteps);
        QVERIFY(mouse(QEvent::MouseButtonRelease, lsStroke.last()));
        MU_TRY_COMPARE(scene()->getChildren().size(), nBefore + 1);
        QCOMPARE(stack()->count(), nSteps + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Insert Freeform"));
        auto *pScribble = dynamic_cast<MUFreeFormShape *>(scene()->getChildren().last());
        QVERIFY(pScribble);
        QCOMPARE(pScribble->getAutoShapeType(), 595);
        QVERIFY(!pScribble->getPath()->isClosedPath());
        const int nAnchors = pScribble->getPath()->getAnchorPoints().size();
        // The straight run collapses; the arc keeps a few points.
        QVERIFY2(nAnchors >= 3 && nAnchors < 20, qPrintable(QString::number(nAnchors)));
        // The stroke goes right and then down, so its first point is the top-left corner of the
        // box.
        QCOMPARE(pScribble->getPath()->getAnchorPoints().first()->getPosition(), QPointF(0, 0));
        QVERIFY(qAbs(pScribble->getComputedLeft() - 300.0) <= 1.0);
        // From 300 to 480 is 180 px across, and from 300 to 380 is 80 down. The margins allow for
        // points rounded to whole pixels and for the simplified curve.
        QVERIFY(qAbs(pScribble->getComputedW() - 180.0) <= 2.0);
        QVERIFY(qAbs(pScribble->getComputedH() - 80.0) <= 2.0);
        stack()->undo();
        QCOMPARE(scene()->getChildren().size(), nBefore);
    }

    // Tools 1 and 4 in a view turned in depth: the element is found through
    // the perspective, and the drag writes Translate Z, then Rotate X and Y.
    void toolsWorkInDepthInATurnedView()
    {
        QVERIFY(open());
        MUCanvas *pCanvas = m_pEditor->getCanvas();
        pCanvas->setFitToViewport(false, true, true);
        pCanvas->setZoomFactor(1, true, true);
        QVERIFY(synced());
        MUElement *pPlain = byName(scene(), "Plain");
        // Selected while the view is still flat, where viewPoint() and the box's plain scene
        // position are enough to hit it.
        QVERIFY(click(viewPoint(150, 150)));
        MU_TRY_VERIFY(pPlain->isSelected());
        pCanvas->changeStageView(MU::StageTop);
        // A computed matrix3d shows that the page has applied the turn; before that, positions
        // read from it would be those of the flat stage.
        QVERIFY(waitJs(page(), "getComputedStyle(document.getElementById('stage')).transform.startsWith('matrix3d')"));
        QVERIFY(synced());
        // Where the turned stage draws the element's middle.
        auto drawnCentre = [&]() {
            const QVariantList ls = evalJs(page(), QStringLiteral("(() => { MurelCanvas.layout(); const r = document.querySelector('#stage [data-id=\"%1\"]:not([data-kind=\"8\"])').getBoundingClientRect(); "
                                                                   "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                                          .arg(pPlain->getId()))
                                        .toList();
            // These are view pixels after the perspective, rounded for the mouse events. An
            // unexpected answer from the page gives (0, 0).
            return ls.size() == 2 ? QPoint(qRound(ls.at(0).toDouble()), qRound(ls.at(1).toDouble())) : QPoint();
        };
        const int nStart = stack()->count();

        pCanvas->setTransformTools(1);
        QVERIFY(synced());
        QPoint centre = drawnCentre();
        // 40 px up becomes 40 of depth. The 6 px sideways are there to show that this tool ignores
        // them: position and Translate X stay as they were.
        QVERIFY(drag(centre, centre + QPoint(6, -40), Qt::AltModifier));
        MU_TRY_COMPARE(pPlain->getTranslateZ(), 40.0);
        QCOMPARE(pPlain->getPositionX(), 100.0);
        QCOMPARE(pPlain->getTranslateX(), 0.0);
        QCOMPARE(stack()->count(), nStart + 1);

        pCanvas->setTransformTools(4);
        QVERIFY(synced());
        // Asked for again, because the new depth has changed where the element is drawn.
        centre = drawnCentre();
        // Half a degree for each pixel: 20 px to the right turn 10° about Y, and 10 px up turn 5°
        // about X.
        QVERIFY(drag(centre, centre + QPoint(20, -10), Qt::AltModifier));
        MU_TRY_COMPARE(pPlain->getRotationY(), 10.0);
        QCOMPARE(pPlain->getRotationX(), 5.0);
        QCOMPARE(pPlain->getRotationZ(), 0.0);
        QCOMPARE(stack()->count(), nStart + 2);
        // Both angles came from one drag and share one step, so the next undo already takes back
        // the depth.
        stack()->undo();
        QCOMPARE(pPlain->getRotationY(), 0.0);
        stack()->undo();
        QCOMPARE(pPlain->getTranslateZ(), 0.0);
        pCanvas->setTransformTools(0);
        pCanvas->changeStageView(MU::StageReset);
    }
};

// The include after this is needed because the Q_OBJECT class is declared in a source file, so its
// generated code has to be compiled along with it.
MUREL_TEST(TestCanvasEditing)
#include "tst_canvasediting.moc"
