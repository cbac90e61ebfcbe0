/*
 * Drives the canvas web page with mouse and key events and bridge signals, then checks the page's
 * DOM, the document model and the undo stack against each other. A project is built and saved in
 * code, opened through a host that the whole class shares, and the resulting editor is kept for
 * the accessors, so open() has to succeed before canvas(), page() or scene() is used. Page and
 * host answer each other asynchronously, so the tests wait for a condition, or flush the channel,
 * before they rely on an undo count or a handle's position.
 */
#include "pageinput.h"
#include "buildpageshost.h"
#include "scenefixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mutext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixture;

namespace {

// pointEditingDragsOpensAndUndoes() compares the path's compact JSON with this string byte for
// byte after its undos, so it must stay free of spaces and keep its number format.
const char *const kCurvePath = "[[0,0,0,0,0,0,1],[100,100,100,100,100,100]]";

// An 800 × 600 project with two layouts: a text at (100, 50), a curve, a
// rounded rectangle and a box moving along a motion path.
QString makeShapingProject(const QString &strFolder, const QString &strName)
{
    // With the name "Shape1" this gives <folder>/Shape1/Shape1.murel: the name serves as both the
    // folder and the file, so two projects need different names to stay apart.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(800, 600, 1, false))
        return QString();
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pText = create<MUText>(MU::ElementText);
    place(pText, "Words", 100, 50, 300, 60);
    pText->setInnerHtml("hello world");
    pScene->addElement(pText, -1, nullptr);

    auto *pCurve = create<MUFreeFormShape>(MU::ElementFreeForm);
    place(pCurve, "Curve", 50, 250, 100, 100);
    pCurve->setAutoShapeType(593);
    auto *pPath = new MUBezierPath();
    pPath->parseFromJsArray(QJsonDocument::fromJson(kCurvePath).array());
    // The shape already holds a path of its own. It is freed here and the pointer is replaced on
    // the next line, so nothing may read the shape's path between the two.
    delete pCurve->getPath();
    pCurve->setPath(pPath);
    setBorder(pCurve, MUBorder::BorderSolid, 2, Qt::black);
    pScene->addElement(pCurve, -1, nullptr);

    auto *pRound = create<MUAutoShape>(MU::ElementShape);
    place(pRound, "Round", 450, 250, 200, 100);
    pRound->setAutoShapeType(12);
    // The starting value for adjustmentDragReachesEveryLayout(), which expects a 20 px drag to
    // bring it to 0.4. Changing it, or the shape's size, changes that expected result.
    pRound->setAdjustments({0.2});
    pScene->addElement(pRound, -1, nullptr);

    auto *pMover = create<MUElement>(MU::ElementDiv);
    place(pMover, "Mover", 100, 450, 40, 40);
    setSolid(pMover, QColor(74, 134, 232));
    pScene->addElement(pMover, -1, nullptr);
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    auto *pAnimation = new MUAnimation(pMover);
    pTimeline->addAnimation(pAnimation, LayoutKey(0, 0));
    auto *pMotion = new MUMotionPathKeyframe(pMover, LayoutKey(0, 0));
    // Path points are offsets from the element's own Left and Top: (0, 0) is the mover at (100,
    // 450), and (300, 0) puts it at (400, 450).
    const QPointF ptStart(0, 0);
    const QPointF ptEnd(300, 0);
    pMotion->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(ptStart, ptStart, QPointF(100, -100), 0));
    pMotion->getMotionPath()->addAnchorPoint(1, new MUAnchorPoint(ptEnd, QPointF(200, -100), ptEnd, 1000));
    // Each key repeats the position and time of one anchor above: (0, 0) at 0 ms and (300, 0) at
    // 1000 ms. The two lists describe the same motion and have to agree; motionPathAnchors()
    // checks both after a drag.
    pMotion->addKeyValue(new MUKeyValue(0, ptStart), QEasingCurve::Linear, true);
    pMotion->addKeyValue(new MUKeyValue(1000, ptEnd), QEasingCurve::Linear, true);
    pTimeline->addPropAnimation(pMover, pMotion, LayoutKey(0, 0));

    // "Solo" has the Location keyframe that Add Location Keyframe gives at
    // 0 s: one key, one anchor, no path yet.
    auto *pSolo = create<MUElement>(MU::ElementDiv);
    place(pSolo, "Solo", 650, 450, 40, 40);
    setSolid(pSolo, QColor(232, 134, 74));
    pScene->addElement(pSolo, -1, nullptr);
    auto *pSoloAnimation = new MUAnimation(pSolo);
    pTimeline->addAnimation(pSoloAnimation, LayoutKey(0, 0));
    auto *pSoloMotion = new MUMotionPathKeyframe(pSolo, LayoutKey(0, 0));
    // Both control points lie on the anchor itself, so this single anchor has no curve to either
    // side.
    pSoloMotion->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(ptStart, ptStart, ptStart, 0));
    pSoloMotion->addKeyValue(new MUKeyValue(0, ptStart), QEasingCurve::Linear, true);
    pTimeline->addPropAnimation(pSolo, pSoloMotion, LayoutKey(0, 0));

    MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
    // The layouts are added last, once the elements and keyframes above are in the scene under
    // LayoutKey(0, 0), the same key that prepareLayoutProperty() is given.
    pBreakpoints->addHorizontal(0, 1);
    pBreakpoints->addHorizontal(500, 2);
    pScene->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), true, LayoutKey(0, 0));
    // An empty string stands for failure, here as after openTempDocument(), so a caller can test
    // the result with isEmpty().
    return document.save() ? strFile : QString();
}

// Restores a canvas hook when the test leaves.
template <typename F>
struct HookGuard {
    // A reference to the live hook, while the member below holds a copy of its former value. Most
    // replacements capture locals of the test by reference, so they must not stay installed once
    // the test has returned.
    F &hook;
    F old;
    // The copy is taken here, so the guard has to be constructed before the test assigns its own
    // function; otherwise it would restore the replacement.
    explicit HookGuard(F &h) : hook(h), old(h) {}
    // Runs on an early return too, which is how a failed QVERIFY or QCOMPARE leaves a test
    // function.
    ~HookGuard() { hook = old; }
};

} // namespace

// Text editing, point editing, motion-path anchors and shape adjustments on
// the built canvas page against the real canvas and document.
class TestCanvasShaping : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    // Raised by each open(), so every project gets a folder of its own and no test loads what
    // another one saved.
    int m_nProject = 0;
    // The editor of the last open(). commandsOnASelectedWord() sets it back to null to make its
    // next row open a new project.
    MUEditor *m_pEditor = nullptr;

    MUCanvas *canvas() const { return m_pEditor->getCanvas(); }
    MUHTMLExposingCanvas *bridge() const { return canvas()->getExposingCanvas(); }
    QWebEnginePage *page() const { return canvas()->page(); }
    MUScene *scene() const { return canvas()->getCurrentScene(); }
    MUDocument *document() const { return qobject_cast<MUDocument *>(m_pEditor->getDocument()); }
    QUndoStack *stack() const { return document()->getUndoStack(); }
    // Reads the text as the page shows it, which during editing can be ahead of
    // MUText::getInnerHtml(): the model is only expected to have the typed text after editing
    // stops.
    QString html() const { return evalJs(page(), "document.querySelector('#stage [data-id=\"" + QString::number(byName(scene(), "Words")->getId()) + "\"] [data-part=\"text\"]').innerHTML").toString(); }

    // The expression is polled in the page until the canvas object, its bridge and at least one
    // drawn element exist and the view is wider than 900 px, more than the 800 px scene. Input
    // sent earlier could miss its target.
    bool open()
    {
        m_pEditor = m_pHost->openAtZoomOne(makeShapingProject(m_pHost->path("projects"), QStringLiteral("Shape%1").arg(++m_nProject)),
                                           "!!(window.MurelCanvas && MurelCanvas.bridge && document.querySelector('#stage .murel-element')) && innerWidth > 900");
        return m_pEditor != nullptr;
    }

    QPoint viewPoint(double x, double y) { return PageInput::stagePoint(page(), x, y); }
    // The centre of an overlay handle, after the overlay is drawn afresh.
    QPoint handle(const QString &strTag)
    {
        // The tag is matched against both attributes, so one helper serves point and path handles
        // ("motion:7:1:p") as well as adjustment handles ("7:0"). A missing element yields null,
        // then an empty list, then a null QPoint, which callers check before they drag.
        const QVariantList ls = evalJs(page(), QStringLiteral("(() => { MurelCanvas.pointEditing.redrawNow(); const e = document.querySelector('[data-handle=\"%1\"], "
                                                                "[data-adjust=\"%1\"]'); if (!e) return null; const r = e.getBoundingClientRect(); "
                                                                "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                                     .arg(strTag))
                                    .toList();
        return ls.size() == 2 ? QPoint(qRound(ls.at(0).toDouble()), qRound(ls.at(1).toDouble())) : QPoint();
    }

    bool click(QPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier) { return PageInput::click(canvas(), pt, mods); }
    // Sends a press, six evenly spaced moves and a release. For an offset of (-30, -20) the first
    // move is at (-5, -3) after rounding, and the sixth is exactly on the target, so the release
    // adds no further movement. The sequence stops at the first event that could not be sent.
    bool drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        PageInput::newGesture();
        bool bSent = PageInput::mouse(canvas(), QEvent::MouseButtonPress, from, mods);
        for (int i = 1; bSent && i <= 6; ++i)
            bSent = PageInput::mouse(canvas(), QEvent::MouseMove, from + (to - from) * i / 6, mods, Qt::LeftButton);
        return bSent && PageInput::mouse(canvas(), QEvent::MouseButtonRelease, to, mods);
    }
    // Seeks the current timeline as the timeline's buttons do: the model
    // first, then the time notice that reaches the page.
    bool seek(int nTime)
    {
        MUTimeline *pTimeline = scene()->getTimelineManager()->getCurrentTimeline();
        pTimeline->setCurrentTime(nTime);
        // The command is a local object run through redo() and is not pushed here, so seeking does
        // not itself add a step to the undo counts the tests compare.
        MUCommand command(document(), QString(), nullptr, nullptr);
        command.setNeedPauseTimeline(false);
        auto *pAction = new MUCommandAction(MUCommandAction::CurrentTime, document(), 2, true);
        pAction->m_lsParams << new MUCmdParam(nTime) << new MUCmdParam(true);
        command.addAction(pAction);
        command.redo();
        // Returning only once the page reports this exact time keeps later clicks and handle
        // lookups from working on the scene of the old time.
        return waitJs(page(), QStringLiteral("MurelCanvas.view.time === %1").arg(nTime));
    }
    // The request goes out as a bridge signal and editing begins some time later, so key presses
    // must wait for this to return true.
    bool startEditing()
    {
        emit bridge()->startEditText(byName(scene(), "Words")->getId());
        return waitUntil([this] { return canvas()->isEditingText(); });
    }
    // Walks the text nodes under the editable element (4 is NodeFilter.SHOW_TEXT) and selects the
    // first match: "world" in "hello world" becomes the range 6 to 11. The word has to lie within
    // a single text node, and it is pasted into a quoted script string, so it must not contain an
    // apostrophe.
    bool selectWord(const QString &strWord)
    {
        return evalJs(page(), QStringLiteral("(() => { const b = document.querySelector('[contenteditable] '); const w = document.createTreeWalker(b, 4); "
                                               "for (let t = w.nextNode(); t; t = w.nextNode()) { const i = t.data.indexOf('%1'); if (i >= 0) { "
                                               "const r = document.createRange(); r.setStart(t, i); r.setEnd(t, i + %2); getSelection().removeAllRanges(); "
                                               "getSelection().addRange(r); return true; } } return false; })()")
                                    .arg(strWord)
                                    .arg(strWord.size()))
            .toBool();
    }

private slots:
    void initTestCase()
    {
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
        // With MUREL_SHOT_DIR set, the project is left there for a screenshot
        // (scripts/screenshot.sh, then a double-click on the text).
        const QString strShots = qEnvironmentVariable("MUREL_SHOT_DIR");
        if (!strShots.isEmpty())
            QVERIFY(!makeShapingProject(strShots, QStringLiteral("TextEditing")).isEmpty());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
    }

    void typedTextIsOneChangeTextStep()
    {
        // Declared before the hook is replaced, so that it saves the original function.
        HookGuard<std::function<void(MUCanvas *, const QPoint &)>> guard(MUCanvas::hooks().moveFloatToolbar);
        QPoint ptToolbar;
        MUCanvas::hooks().moveFloatToolbar = [&](MUCanvas *, const QPoint &pt) { ptToolbar = pt; };
        QVERIFY(open());
        auto *pText = static_cast<MUText *>(byName(scene(), "Words"));
        const int nStart = stack()->count();
        QVERIFY(startEditing());
        // The toolbar goes 10 px above the text's top-left.
        const QPoint ptExpected = canvas()->mapToGlobal(viewPoint(100, 50) - QPoint(0, 10));
        // Allows 2 px in total over both axes, since mapping from the scene to the view and on to
        // the screen rounds to whole pixels.
        QVERIFY2((ptToolbar - ptExpected).manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(ptToolbar.x()).arg(ptToolbar.y())));

        // Nothing typed: no packet, no step. The page sends its packet as it
        // stops; the canvas has everything the page sent until then.
        canvas()->stopEditText(false);
        QVERIFY(waitJs(page(), "MurelCanvas.textEditing.editingId === null"));
        // Flushing the channel gives a packet sent while stopping the chance to arrive. Without it
        // the unchanged count below could just mean that the packet was still on its way.
        QVERIFY(PageInput::syncChannel(page()));
        QCOMPARE(stack()->count(), nStart);

        QVERIFY(startEditing());
        // End puts the caret behind "world", so the letters are appended. The keys go to the focus
        // proxy because that is the widget in which the web view takes its input.
        QTest::keyClick(canvas()->focusProxy(), Qt::Key_End);
        QTest::keyClicks(canvas()->focusProxy(), "abc");
        MU_TRY_VERIFY(html().contains("abc"));
        canvas()->stopEditText(false);
        // The three letters must end up as one step, not three. The step follows the page's
        // packet, hence the wait rather than a plain compare.
        MU_TRY_COMPARE(stack()->count(), nStart + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Text"));
        QVERIFY2(pText->getInnerHtml().contains("helloworldabc") || pText->getInnerHtml().contains("hello worldabc"), qPrintable(pText->getInnerHtml()));
        QVERIFY(!canvas()->isEditingText());
    }

    // Each row gives a command and its value, the HTML fragment the page must then contain, and
    // the key and value expected in the format report. A key with a dot, such as "foreground.a",
    // names a member of a nested object.
    void commandsOnASelectedWord_data()
    {
        QTest::addColumn<QString>("strCommand");
        QTest::addColumn<QString>("strValue");
        QTest::addColumn<QString>("strHtml");
        QTest::addColumn<QString>("strKey");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bold") << "bold" << "" << "<b>world</b>" << "bold" << QVariant(true);
        QTest::newRow("size") << "fontsize" << "14px" << "font-size: 14px" << "fontsize" << QVariant(14);
        // The report gives alpha on a 0 to 255 scale: 0.501961 × 255 is about 128. The HTML
        // fragment stops after "0.5", so the number of decimals the page writes does not matter.
        QTest::newRow("colour") << "forecolor" << "rgba(255, 0, 0, 0.501961)" << "color: rgba(255, 0, 0, 0.5" << "foreground.a" << QVariant(128);
        QTest::newRow("line height") << "lineheight" << "1.5" << "line-height: 1.5" << "lineheight" << QVariant(1.5);
        QTest::newRow("right") << "justifyright" << "" << "text-align: right" << "alignment" << QVariant(2);
        // Together with "superScript" below, this checks that command names work whatever their
        // letter case.
        QTest::newRow("italic mixed case") << "Italic" << "" << "<i>world</i>" << "italic" << QVariant(true);
        QTest::newRow("superscript") << "superScript" << "" << "<sup>world</sup>" << "superscript" << QVariant(true);
        QTest::newRow("letter spacing") << "letterspace" << "3px" << "letter-spacing: 3px" << "letterspace" << QVariant(3);
    }
    void commandsOnASelectedWord()
    {
        QFETCH(QString, strCommand);
        QFETCH(QString, strValue);
        QFETCH(QString, strHtml);
        QFETCH(QString, strKey);
        QFETCH(QVariant, expected);
        HookGuard<std::function<void(MUCanvas *, const QJsonObject &)>> guard(MUCanvas::hooks().setCurrentFormat);
        QJsonObject joReport;
        MUCanvas::hooks().setCurrentFormat = [&](MUCanvas *, const QJsonObject &jo) { joReport = jo; };
        // The null check comes first because canvas() dereferences m_pEditor. An editor left over
        // from the previous test is reused if it is not editing, which is enough here because the
        // word "world" is still in its text; a row that failed while editing leads to a fresh
        // project.
        if (!m_pEditor || canvas()->isEditingText())
            QVERIFY(open());
        QVERIFY(startEditing());
        QVERIFY(selectWord("world"));
        emit bridge()->execTextEditorCommand(strCommand, strValue);
        QTRY_VERIFY2_WITH_TIMEOUT(html().contains(strHtml), qPrintable(html()), kHangGuardMs);
        // Emptied only after the new HTML has appeared, so a report sent before the command took
        // effect cannot satisfy the wait below.
        joReport = QJsonObject();
        emit bridge()->requestSendCurrentTextFormat();
        MU_TRY_VERIFY(!joReport.isEmpty());
        const QStringList lsPath = strKey.split('.');
        const QJsonValue jv = lsPath.size() == 2 ? joReport.value(lsPath[0]).toObject().value(lsPath[1]) : joReport.value(strKey);
        // QVariant compares numbers by value, so an expected int such as 14 matches the number
        // read from JSON.
        QCOMPARE(jv.toVariant(), expected);
        QVERIFY(joReport.value("cancopy").toBool());
        canvas()->stopEditText(true);
        QVERIFY(waitJs(page(), "MurelCanvas.textEditing.editingId === null"));
        // Makes the next row open its own project, so the formatting of this row cannot show up in
        // it.
        m_pEditor = nullptr;
    }

    void setContentThenCutToTheClipboard()
    {
        QVERIFY(open());
        QVERIFY(startEditing());
        emit bridge()->execTextEditorCommand("mceSetContent", "<p>fresh words</p>");
        emit bridge()->execTextEditorCommand("selectall", "");
        // Both the content and the selection are awaited before the copy, since the two commands
        // above take effect in the page later than they are emitted.
        MU_TRY_COMPARE(html(), QStringLiteral("<p>fresh words</p>"));
        MU_TRY_COMPARE(evalJs(page(), "getSelection().toString()").toString(), QStringLiteral("fresh words"));
        // Cleared first, so that text left from elsewhere cannot pass for the result of the copy.
        QGuiApplication::clipboard()->clear();
        // A cut reaches the page as copy, then delete.
        emit bridge()->execTextEditorCommand("copy", "");
        emit bridge()->execTextEditorCommand("delete", "");
        MU_TRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fresh words"));
        MU_TRY_VERIFY(!html().contains("fresh"));
        canvas()->stopEditText(true);
    }

    void editHtmlAnswersAndBoundKeysRun()
    {
        // Both hooks are replaced before open(), so the editor sees them from the start; the
        // guards put the former ones back.
        HookGuard<std::function<void(MUCanvas *, const QString &)>> guardHtml(MUCanvas::hooks().editHtml);
        HookGuard<std::function<QString(MUCanvas *)>> guardKeys(MUCanvas::hooks().shortcutsData);
        QString strAnswer;
        MUCanvas::hooks().editHtml = [&](MUCanvas *, const QString &str) { strAnswer = str; };
        MUCanvas::hooks().shortcutsData = [](MUCanvas *) { return QStringLiteral("[{\"cmd\": \"bold\", \"pattern\": \"meta+b\"}]"); };
        QVERIFY(open());
        // Tells the canvas that the bindings changed, so that the page works with the list from
        // the hook above.
        canvas()->onTextEditShortcutsChanged();
        QVERIFY(startEditing());
        canvas()->requestEditHtml();
        MU_TRY_COMPARE(strAnswer, QStringLiteral("hello world"));
        QVERIFY(selectWord("hello"));
        // The binding "meta+b" is triggered here with Qt::ControlModifier. The second press
        // further down must take the bold away again, so the command works as a toggle.
        QTest::keyClick(canvas()->focusProxy(), Qt::Key_B, Qt::ControlModifier);
        QTRY_VERIFY2_WITH_TIMEOUT(html().contains("<b>hello</b>"), qPrintable(html()), kHangGuardMs);
        QTest::keyClick(canvas()->focusProxy(), Qt::Key_B, Qt::ControlModifier);
        QTRY_VERIFY2_WITH_TIMEOUT(!html().contains("<b>"), qPrintable(html()), kHangGuardMs);
        canvas()->stopEditText(true);
    }

    void finishingTasksSendsTheTextFirst()
    {
        QVERIFY(open());
        const int nStart = stack()->count();
        QVERIFY(startEditing());
        QTest::keyClick(canvas()->focusProxy(), Qt::Key_End);
        QTest::keyClicks(canvas()->focusProxy(), "x");
        MU_TRY_VERIFY(html().contains("x"));
        QVERIFY(stopTasksEndsOnThePage(document()));
        // The answer came after the packet: the step is queued or done.
        QVERIFY(MUTextCommandValidator::getInstance()->pendingCount() + stack()->count() - nStart >= 1);
        // The sum checked above holds in either state: one pending and none on the stack, or none
        // pending and one on the stack. Only here does the test wait for the step itself to
        // arrive.
        MU_TRY_COMPARE(stack()->undoText(), QStringLiteral("Change Text"));
    }

    void pastedHtmlRunsNothing()
    {
        QVERIFY(open());
        QVERIFY(startEditing());
        // The page notes each picture that has loaded or failed.
        QVERIFY(evalJs(page(), "window.murelDone = new WeakSet(); for (const t of ['load', 'error'])"
                               " document.addEventListener(t, (e) => murelDone.add(e.target), true); true").toBool());
        // The listeners above are in place before the paste, so no event is missed. They are
        // registered for the capture phase because load and error events of a picture do not
        // bubble up to the document.
        emit bridge()->execTextEditorCommand("pasteHTML", "<img src=x onerror=\"window.pwned=1\"><b>ok</b>");
        MU_TRY_VERIFY(html().contains("<b>ok</b>"));
        // Had the picture kept its handler, it has run by now.
        QVERIFY(waitJs(page(), "[...document.querySelectorAll('[contenteditable] img')].every((i) => murelDone.has(i))"));
        // The wait above also passes when no picture is left, as every() is true for an empty
        // list. The two checks cover different things: the attribute is gone from the markup, and
        // the handler has not run and set its variable.
        QVERIFY(!html().contains("onerror"));
        QCOMPARE(evalJs(page(), "typeof window.pwned").toString(), QStringLiteral("undefined"));
        canvas()->stopEditText(true);
    }

    void pointEditingDragsOpensAndUndoes()
    {
        QVERIFY(open());
        auto *pCurve = static_cast<MUFreeFormShape *>(byName(scene(), "Curve"));
        const int nStart = stack()->count();
        emit bridge()->editPoint(pCurve->getId(), true);
        MU_TRY_VERIFY(pCurve->isEditPoint());
        // Switching point editing on is a change of mode and must not add an undo step.
        QCOMPARE(stack()->count(), nStart);
        // The page has the scene the change sent it.
        QVERIFY(PageInput::syncChannel(page()));

        const QPoint from = handle(QStringLiteral("point:%1:1:p").arg(pCurve->getId()));
        QVERIFY(!from.isNull());
        QVERIFY(drag(from, from + QPoint(-30, -20)));
        MU_TRY_COMPARE(stack()->count(), nStart + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Edit Points"));
        QVERIFY(PageInput::syncChannel(page()));
        // Takes the path from the page's own copy of the scene, to compare it with what the model
        // exports. The loop below compares the first six numbers of each row within 1e-5; the
        // seventh number of the first row is left out.
        const QJsonArray jaPage = QJsonDocument::fromJson(evalJs(page(), QStringLiteral("JSON.stringify(MurelCanvas.mirror.index.get(%1).elem.s[1])").arg(pCurve->getId())).toString().toUtf8()).array();
        QJsonArray jaModel;
        pCurve->getPath()->serializeToExport(jaModel);
        QCOMPARE(jaModel.size(), jaPage.size());
        for (int i = 0; i < jaModel.size(); ++i)
            for (int k = 0; k < 6; ++k)
                QVERIFY(qAbs(jaModel[i].toArray()[k].toDouble() - jaPage[i].toArray()[k].toDouble()) < 1e-5);
        QVERIFY(!pCurve->getPath()->isClosedPath());

        // The flag means open: false closes the path and true opens it again. Each change is
        // awaited before the next is sent.
        emit bridge()->openPath(pCurve->getId(), false);
        MU_TRY_VERIFY(pCurve->getPath()->isClosedPath());
        emit bridge()->openPath(pCurve->getId(), true);
        MU_TRY_VERIFY(!pCurve->getPath()->isClosedPath());
        // The undos below take back the opening, then the closing, then the drag, which is why the
        // path is closed after the first one. QUndoStack::count() includes undone steps, so an
        // equal count shows that undoing pushed nothing new.
        const int nDone = stack()->count();
        stack()->undo();
        QVERIFY(pCurve->getPath()->isClosedPath());
        stack()->undo();
        stack()->undo();
        QCOMPARE(stack()->count(), nDone);
        QJsonArray jaBack;
        pCurve->getPath()->serializeToExport(jaBack);
        QCOMPARE(QJsonDocument(jaBack).toJson(QJsonDocument::Compact), QByteArray(kCurvePath));
    }

    void motionPathAnchors()
    {
        QVERIFY(open());
        MUElement *pMover = byName(scene(), "Mover");
        auto *pMotion = static_cast<MUMotionPathKeyframe *>(
            scene()->getTimelineManager()->getCurrentTimeline()->getAnimation(pMover, LayoutKey(0, 0))->getKeyframe(MU::PropLocation));
        QVERIFY(pMotion);
        QVERIFY(click(viewPoint(120, 470)));
        MU_TRY_VERIFY(pMover->isSelected());
        const int nStart = stack()->count();

        const QPoint from = handle(QStringLiteral("motion:%1:1:p").arg(pMover->getId()));
        QVERIFY(!from.isNull());
        QVERIFY(drag(from, from + QPoint(0, 40)));
        MU_TRY_COMPARE(stack()->count(), nStart + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Move Anchor Point"));
        // The second anchor starts at (300, 0), and a drag of 40 px down at zoom one makes it
        // (300, 40). The key at 1000 ms has to follow, as it holds the same position.
        QCOMPARE(pMotion->getMotionPath()->getAnchorPointAt(1)->getPosition(), QPointF(300, 40));
        QCOMPARE(pMotion->getKeyValue(1000)->getValue().toPointF(), QPointF(300, 40));

        // Insert at the middle of the drawn curve: the curve stays.
        MUBezierPath *pPath = pMotion->getMotionPath();
        // Samples the curve at 21 evenly spaced parameters before the insertion, as the reference
        // for the check that its shape is kept.
        QList<QPointF> lsBefore;
        for (int k = 0; k <= 20; ++k)
            lsBefore << MUBezierPath::calculateBezierAt(pPath->getAnchorPointAt(0), pPath->getAnchorPointAt(1), k / 20.0);
        // The page draws the path the model has now.
        QVERIFY(PageInput::syncChannel(page()));
        const QVariantList lsMid = evalJs(page(), QStringLiteral("(() => { MurelCanvas.pointEditing.redrawNow(); const p = document.querySelector('[data-path=\"motion:%1\"]'); "
                                                                   "const q = p.getPointAtLength(p.getTotalLength() / 2); return [q.x, q.y]; })()")
                                                        .arg(pMover->getId()))
                                       .toList();
        QCOMPARE(lsMid.size(), 2);
        // The middle of the drawn path, used directly as view coordinates for the double-click.
        const QPoint ptMid(qRound(lsMid[0].toDouble()), qRound(lsMid[1].toDouble()));
        QVERIFY(PageInput::doubleClick(canvas(), ptMid));
        MU_TRY_COMPARE(stack()->count(), nStart + 2);
        QCOMPARE(stack()->undoText(), QStringLiteral("Insert Anchor Point"));
        QCOMPARE(pPath->getAnchorPoints().size(), 3);
        // For each old sample, finds the nearest of 802 points, 401 on each of the two new
        // segments, and requires it to be closer than 0.5 px. Comparing equal parameters would not
        // work, because splitting the curve changes which parameter belongs to which point.
        for (const QPointF &pt : lsBefore) {
            double dBest = 1e9;
            for (int s = 0; s < 2; ++s)
                for (int k = 0; k <= 400; ++k) {
                    const QPointF q = MUBezierPath::calculateBezierAt(pPath->getAnchorPointAt(s), pPath->getAnchorPointAt(s + 1), k / 400.0);
                    dBest = qMin(dBest, QLineF(pt, q).length());
                }
            QVERIFY2(dBest < 0.5, qPrintable(QString::number(dBest)));
        }

        QVERIFY(PageInput::syncChannel(page()));
        // Index 1 is now the inserted anchor, as the former end has moved on to index 2. The flush
        // above makes sure the page has drawn the three-point path before the handle is looked up.
        const QPoint ptNew = handle(QStringLiteral("motion:%1:1:p").arg(pMover->getId()));
        QVERIFY(!ptNew.isNull());
        QVERIFY(click(ptNew, Qt::AltModifier));
        MU_TRY_COMPARE(stack()->count(), nStart + 3);
        QCOMPARE(stack()->undoText(), QStringLiteral("Remove Anchor Point"));
        QCOMPARE(pPath->getAnchorPoints().size(), 2);
    }

    // A motion path made by hand: after Add Location Keyframe at 0 s, with
    // recording on at 2 s, an Alt-drag of the path's one square moves that
    // key; an Alt-drag of the element keys its new place on the path, not
    // Left and Top; the square of the key at 0 s then moves that key.
    void aDragOfAnElementWithALocationKeyframeMakesItsPath()
    {
        QVERIFY(open());
        MUElement *pSolo = byName(scene(), "Solo");
        MUAnimation *pAnimation = scene()->getTimelineManager()->getCurrentTimeline()->getAnimation(pSolo, LayoutKey(0, 0));
        auto *pMotion = static_cast<MUMotionPathKeyframe *>(pAnimation->getKeyframe(MU::PropLocation));
        QVERIFY(pMotion);
        document()->setAutoKeyframeMode(true);
        QVERIFY(seek(2000));
        // 5 px inside the element's corner, well away from its centre at (670, 470), where the
        // path's square lies.
        QVERIFY(click(viewPoint(655, 455)));
        MU_TRY_VERIFY(pSolo->isSelected());
        const int nStart = stack()->count();
        const QString strFirst = QStringLiteral("motion:%1:0:p").arg(pSolo->getId());

        QVERIFY(PageInput::syncChannel(page()));
        QPoint ptSquare = handle(strFirst);
        QVERIFY(!ptSquare.isNull());
        QVERIFY(drag(ptSquare, ptSquare + QPoint(0, 20), Qt::AltModifier));
        MU_TRY_COMPARE(stack()->count(), nStart + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Move Anchor Point"));
        // The Alt-drag changes the existing key at 0 ms although the playhead is at 2 s, which
        // also moves the element down to (650, 470).
        QCOMPARE(pMotion->getKeyValue(0)->getValue().toPointF(), QPointF(0, 20));

        QVERIFY(PageInput::syncChannel(page()));
        // Between its handles and the path's square at its centre.
        QVERIFY(drag(viewPoint(660, 480), viewPoint(560, 440), Qt::AltModifier));
        MU_TRY_COMPARE(stack()->count(), nStart + 2);
        QVERIFY(!pAnimation->getKeyframe(MU::PropLeft));
        QVERIFY(!pAnimation->getKeyframe(MU::PropTop));
        QCOMPARE(pSolo->getPositionX(LayoutKey(0, 0)), 650.0);
        QCOMPARE(pMotion->getKeyValues().size(), 2);
        // The element was dragged by (-100, -40) from its offset of (0, 20), which gives (-100,
        // -20) for the new key at the playhead. Left stays at 650, because the move is stored in
        // the path alone.
        QCOMPARE(pMotion->getKeyValue(2000)->getValue().toPointF(), QPointF(-100, -20));
        MUMotionPath *pPath = pMotion->getMotionPath();
        QCOMPARE(pPath->getAnchorPoints().size(), 2);
        QCOMPARE(pPath->getAnchorPointAt(1)->getPosition(), QPointF(-100, -20));

        // The page draws the path with a square at each key.
        QVERIFY(PageInput::syncChannel(page()));
        QVERIFY(!handle(QStringLiteral("motion:%1:1:p").arg(pSolo->getId())).isNull());
        ptSquare = handle(strFirst);
        QVERIFY(!ptSquare.isNull());
        QVERIFY(drag(ptSquare, ptSquare + QPoint(0, -30)));
        MU_TRY_COMPARE(stack()->count(), nStart + 3);
        QCOMPARE(stack()->undoText(), QStringLiteral("Move Anchor Point"));
        // From (0, 20), a drag of 30 px up gives (0, -10). The key at 2000 ms must stay where it
        // was.
        QCOMPARE(pMotion->getKeyValue(0)->getValue().toPointF(), QPointF(0, -10));
        QCOMPARE(pMotion->getKeyValue(2000)->getValue().toPointF(), QPointF(-100, -20));
    }

    void adjustmentDragReachesEveryLayout()
    {
        QVERIFY(open());
        auto *pRound = static_cast<MUAutoShape *>(byName(scene(), "Round"));
        QVERIFY(click(viewPoint(550, 330)));
        MU_TRY_VERIFY(pRound->isSelected());
        const int nStart = stack()->count();
        // An adjustment handle is tagged with the element id and the index of the adjustment, here
        // the only one.
        const QPoint from = handle(QStringLiteral("%1:0").arg(pRound->getId()));
        QVERIFY(!from.isNull());
        QVERIFY(drag(from, from + QPoint(20, 0)));
        MU_TRY_COMPARE(stack()->count(), nStart + 1);
        QCOMPARE(stack()->undoText(), QStringLiteral("Change Shape Adjustment"));
        // The drag is made in one layout, yet the new value must be found in all of them. 20 px on
        // a shape 100 px high takes 0.2 to 0.4, and the margin of 0.02 allows for 2 px of
        // rounding.
        for (const LayoutKey &key : document()->getBreakpointManager()->getAllBreakpointIds(true)) {
            const QVector<double> vec = pRound->getAdjustments(key);
            QCOMPARE(vec.size(), 1);
            QVERIFY2(qAbs(vec[0] - 0.4) < 0.02, qPrintable(QString::number(vec[0])));
        }
    }
};

// The .moc file included below holds the meta-object code for the Q_OBJECT class declared in this
// source file; without it the test would not link.
MUREL_TEST(TestCanvasShaping)
#include "tst_canvasshaping.moc"
