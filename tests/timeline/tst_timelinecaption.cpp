/*
 * Drives the timeline's toolbar panel through its buttons, popup, combo box and host actions, then
 * checks what the timeline model, the undo stack and the widgets show. QtTest runs init() before
 * each test function and each data row, so a test starts with a fresh host and document and may
 * leave its own state behind. Shared accessors reach the panel, view and current scene through
 * that host. Where offscreen running or Qt itself gives no user event, the tests emit the signal
 * or call the panel's slot themselves. Tests that count undo steps take the count after their own
 * setup, so the difference is due to the step under test.
 */
#include "artifacts.h"
#include "editfixture.h"
#include "waits.h"

#include "commands/mucommandaction.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/muplayback.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/services/mupromptservice.h"
#include "timeline/mutimeeditor.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinenameeditor.h"
#include "widgets/mueasingcurvepicker.h"
#include "widgets/muslider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QApplication>
#include <QtTest>

using namespace TimelineEdit;

namespace {

// Gives the texts shown rather than the numbers, so zero padding is compared too: 3 seconds must
// read "03". The order is hour, minute, second, millisecond.
QStringList fieldTexts(MUTimeEditorWidget *pEditor)
{
    return {pEditor->hourEditor()->text(), pEditor->minuteEditor()->text(), pEditor->secondEditor()->text(),
            pEditor->millisecondEditor()->text()};
}

// Row order is kept, and the " (Main Timeline)" suffix is part of an item's text, so expected
// lists have to spell it out.
QStringList comboTexts(QComboBox *pCombo)
{
    QStringList ls;
    for (int i = 0; i < pCombo->count(); ++i)
        ls << pCombo->itemText(i);
    return ls;
}

// Lists the names in the manager's order, without the suffix that the combo box adds to the main
// timeline.
QStringList timelineNames(MUTimelineManager *pManager)
{
    QStringList ls;
    for (MUTimeline *p : pManager->getTimelines())
        ls << p->getName();
    return ls;
}

} // namespace

class TestTimelineCaption : public QObject
{
    Q_OBJECT
private:
    // Owns the window, document and view under test. It is empty between tests, so the accessors
    // below, which dereference it unchecked, may be called from a running test only.
    std::unique_ptr<TimelineHost> m_p;

    MUTimelineCaptionPanel *caption() const { return m_p->pWindow->getTimelineCaptionPanel(); }
    MUTimelineView *view() const { return m_p->view(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    // Looked up on every call, so the manager follows the scene the view shows at that moment.
    MUTimelineManager *manager() const { return view()->getCurrentScene()->getTimelineManager(); }
    MUSlider *slider() const { return caption()->getZoomSlider(); }

    // Adds a timeline through the toolbar's popup, as the author would.
    void addTimeline(const QString &strName, bool bMain = false)
    {
        // The click comes first because opening the popup fills in a proposed name, which
        // setText() then replaces. Return commits. Afterwards the new timeline is the current one,
        // which later steps of several tests rely on.
        caption()->getAddTimelineButton()->click();
        MUTimelineNameEditor *pPopup = caption()->getTimelineNameEditor();
        pPopup->nameLineEdit()->setText(strName);
        pPopup->setAsMainCheckbox()->setChecked(bMain);
        QTest::keyClick(pPopup->nameLineEdit(), Qt::Key_Return);
    }
    // Collects the selection in a command and runs that through the view's scene class. Tests that
    // compare undo counts take their starting count after this call.
    void selectElement(const QString &strName)
    {
        MUCommand *pSelect = m_p->scene()->createSelectionCommand();
        m_p->scene()->createElemSelectionAct(m_p->element(strName), true, pSelect);
        MUTimelineViewGraphicsScene::runSelectionCommand(pSelect);
    }

private slots:
    void init()
    {
        // reset() evaluates its argument before it deletes the old pointer. Two hosts still don't
        // overlap, because cleanup() has emptied m_p by then. A failed check in here makes QtTest
        // skip the test function.
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        QVERIFY(m_p->timeline());
    }
    // Destroys the host right after a test, even a failed one, so nothing it holds lives on into
    // the next init().
    void cleanup() { m_p.reset(); }

    // ---- window and dock ---------------------------------------------------

    void toolbarSitsOnTopOfTheWindow()
    {
        QCOMPARE(m_p->pWindow->toolBarArea(caption()), Qt::TopToolBarArea);
        QCOMPARE(caption()->getTimelineCombo()->currentText(), QStringLiteral("Timeline (Main Timeline)"));
    }

    void floatDockAndClose()
    {
        QDockWidget *pDock = m_p->dock();
        // titleBarWidget() is null unless a custom one has been set. Docked, the dock carries a
        // custom title bar; floating must take it off and hide the float and close actions, and
        // docking again must bring back all three.
        QVERIFY(pDock->titleBarWidget());
        caption()->getFloatAction()->trigger();
        QVERIFY(pDock->isFloating());
        QVERIFY(!pDock->titleBarWidget());
        QVERIFY(!caption()->getFloatAction()->isVisible());
        QVERIFY(!caption()->getCloseAction()->isVisible());

        // Offscreen window managers do not dock: drive the dock's signal.
        pDock->setFloating(false);
        // To the meta-object system a signal is a method, so invokeMethod() can emit it by name.
        // The argument false is what the dock reports on docking.
        QVERIFY(QMetaObject::invokeMethod(pDock, "topLevelChanged", Q_ARG(bool, false)));
        QVERIFY(pDock->titleBarWidget());
        QVERIFY(!pDock->isFloating());
        QVERIFY(caption()->getFloatAction()->isVisible());
        QVERIFY(caption()->getCloseAction()->isVisible());

        // Tried after docking again, since the close action is hidden while the dock floats.
        caption()->getCloseAction()->trigger();
        QVERIFY(pDock->isHidden());
    }

    void disablingLeavesTheDockActions()
    {
        m_p->pWindow->setEnabledUI(false);
        // findChildren() searches recursively, so it also returns the inner parts of combo boxes
        // and sliders. The loop keeps the panel's direct children and drops Qt's own helpers,
        // whose object names start with "qt_".
        const QList<QWidget *> lsControls = caption()->findChildren<QWidget *>();
        int nChecked = 0;
        for (QWidget *pWidget : lsControls) {
            if (pWidget->parentWidget() != caption() || pWidget->objectName().startsWith("qt_"))
                continue;
            auto *pButton = qobject_cast<QToolButton *>(pWidget);
            // The two dock buttons are recognised by their default action. They must stay enabled,
            // so that the dock can still be floated or closed while the rest of the interface is
            // off.
            if (pButton && (pButton->defaultAction() == caption()->getFloatAction() ||
                            pButton->defaultAction() == caption()->getCloseAction())) {
                QVERIFY(pButton->isEnabled());
                continue;
            }
            // The name editor is a closed panel of its own, not a control.
            if (pWidget->isWindow() || pWidget->inherits("QToolBarSeparator") || pWidget->inherits("QToolBarExtension") ||
                qstrcmp(pWidget->metaObject()->className(), "QWidget") == 0 || pWidget == caption()->getTimelineNameEditor())
                continue;
            QVERIFY2(!pWidget->isEnabled(), qPrintable(pWidget->metaObject()->className() + pWidget->objectName()));
            ++nChecked;
        }
        // Guards the loop itself: if the filters skipped too much, the checks above would pass
        // without having tested anything. A control removed from the toolbar can bring the count
        // below this floor.
        QVERIFY(nChecked >= 19);
        QVERIFY(caption()->getFloatAction()->isEnabled());
        QVERIFY(caption()->getCloseAction()->isEnabled());
        // Disabling has to reach beyond the toolbar, to the view and the ruler.
        QVERIFY(!view()->isEnabled());
        QVERIFY(!m_p->pWindow->getTimelineRulerPanel()->isEnabled());
    }

    // ---- zoom ----------------------------------------------------------------

    void zoomSteps_data()
    {
        QTest::addColumn<int>("nStart");
        QTest::addColumn<bool>("bIn");
        QTest::addColumn<QList<int>>("lsValues");
        // A step multiplies or divides by 1.5 and drops the fraction: 5000 gives 7500, 11250,
        // 16875 going in. Going out, 5000 / 1.5 is 3333, then 2222, then 1481. Each step starts
        // from the rounded value before it.
        QTest::newRow("in") << 5000 << true << QList<int>{7500, 11250, 16875};
        QTest::newRow("out") << 5000 << false << QList<int>{3333, 2222, 1481};
        // The ends clamp: 50 stays 50 going out, and 80000 * 1.5 = 120000 is cut to 100000.
        QTest::newRow("out at the bottom") << 50 << false << QList<int>{50};
        QTest::newRow("in near the top") << 80000 << true << QList<int>{100000};
    }
    void zoomSteps()
    {
        QFETCH(int, nStart);
        QFETCH(bool, bIn);
        QFETCH(QList<int>, lsValues);
        slider()->setValue(nStart);
        QAction *pAction = hostAction(bIn ? "Timeline.Zoom_In" : "Timeline.Zoom_Out");
        QVERIFY(pAction);
        for (int nValue : lsValues) {
            pAction->trigger();
            QCOMPARE(slider()->value(), nValue);
            // The slider counts hundredths of a pixel per second, so 7500 must read as 75.0 on the
            // timeline.
            QCOMPARE(m_p->timeline()->getPixelPerSec(), nValue / 100.0);
        }
    }

    void controlWheelZoomsThroughTheSlider()
    {
        slider()->setValue(5000);
        // An angle delta of 120 is one notch of a common wheel, and the pixel delta is left empty.
        // One notch with Control held equals one Zoom In step, 5000 to 7500.
        QWheelEvent wheel(QPointF(50, 50), view()->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport because a scroll area gets its wheel events through that child, not
        // directly.
        QApplication::sendEvent(view()->viewport(), &wheel);
        QCOMPARE(slider()->value(), 7500);
    }

    void zoomFitWithKeys()
    {
        // Narrow enough that the fitted zoom stays inside the slider's range.
        m_p->host.window()->resize(700, 800);
        // A resize may reach the layout later, hence the wait. Below 1000 px the fitted value
        // stays under (1000 - 50) * 100 = 95000, short of the slider's 100000 limit, so no
        // clamping can hide a wrong result.
        MU_TRY_VERIFY(view()->width() < 1000);
        slider()->setValue(5000);
        // Scrolls away from the start first, so that the final check for 0 proves that fitting
        // scrolls back.
        view()->horizontalScrollBar()->setValue(30);
        hostAction("Timeline.Zoom_Fit")->trigger();
        // The last key sits at 1000 ms: 50 px at 50 px/s.
        QCOMPARE(slider()->value(), (view()->width() - 50) * 100);
        // The last key's time, one second, is the divisor. For a view 650 px wide the slider
        // becomes 60000 and the zoom 600 px/s, so that second spans 600 px, 50 less than the
        // width.
        QCOMPARE(m_p->timeline()->getPixelPerSec(), (view()->width() - 50) / 1.0);
        QCOMPARE(view()->horizontalScrollBar()->value(), 0);
    }

    void zoomFitWithoutKeys()
    {
        addTimeline("Empty");
        QCOMPARE(m_p->timeline()->getName(), QStringLiteral("Empty"));
        // Any value other than 5000 would do: it shows that fitting a timeline without keys goes
        // to 5000 instead of leaving the zoom alone. Unlike the case with keys, the scroll
        // position is kept.
        slider()->setValue(1234);
        const int nScroll = view()->horizontalScrollBar()->value();
        hostAction("Timeline.Zoom_Fit")->trigger();
        QCOMPARE(slider()->value(), 5000);
        QCOMPARE(view()->horizontalScrollBar()->value(), nScroll);
    }

    // ---- grid and snapping -------------------------------------------------

    void pickingAGridSizeShowsTheGrid()
    {
        MUTimeline *pTimeline = m_p->timeline();
        QVERIFY(!pTimeline->isShowGrid());
        QAction *pGrid = hostAction("Timeline.Grid.24 / second");
        QVERIFY(pGrid);
        // Choosing a size does two things: it stores the number and switches the grid on, and the
        // separate Show_Grid action has to follow.
        pGrid->trigger();
        QCOMPARE(pTimeline->getGridSize(), 24);
        QVERIFY(pTimeline->isShowGrid());
        QVERIFY(hostAction("Timeline.Show_Grid")->isChecked());
        // A second choice while the grid is shown must keep it on. Toggling instead of setting
        // would hide it here.
        hostAction("Timeline.Grid.2 / second")->trigger();
        QCOMPARE(pTimeline->getGridSize(), 2);
        QVERIFY(pTimeline->isShowGrid());
    }

    void unknownGridSizeChecksNoGridAction()
    {
        const QStringList lsNames = {"1 / second", "2 / second", "4 / second", "10 / second",
                                     "15 / second", "24 / second", "30 / second"};
        // Cleared by hand first, so a check mark found afterwards can only come from
        // updateActions().
        for (const QString &strName : lsNames)
            hostAction("Timeline.Grid." + strName)->setChecked(false);
        // No action offers 3, so none may be checked, not even the nearest. The later 15 is
        // offered, which shows that the same update does set a mark when there is a match.
        m_p->timeline()->setGridSize(3);
        caption()->updateActions(m_p->timeline());
        for (const QString &strName : lsNames)
            QVERIFY2(!hostAction("Timeline.Grid." + strName)->isChecked(), qPrintable(strName));
        m_p->timeline()->setGridSize(15);
        caption()->updateActions(m_p->timeline());
        QVERIFY(hostAction("Timeline.Grid.15 / second")->isChecked());
    }

    void snapTargetTurnsSnappingOn()
    {
        MUTimeline *pTimeline = m_p->timeline();
        QAction *pSnapping = hostAction("Timeline.Snapping");
        QAction *pPlayhead = hostAction("Timeline.Snap_To.Playhead");
        // Snapping and the playhead target both start switched on, so the first trigger of each
        // turns it off.
        pSnapping->trigger();
        QVERIFY(!pTimeline->isShowSnapping());
        // Switching a target off must leave snapping as it is. Switching the target on again below
        // turns snapping on as well, since a target would have no effect without it.
        pPlayhead->trigger();
        QVERIFY(!pTimeline->isSnapToPlayhead());
        QVERIFY(!pTimeline->isShowSnapping());
        pPlayhead->trigger();
        QVERIFY(pTimeline->isSnapToPlayhead());
        QVERIFY(pTimeline->isShowSnapping());
        QVERIFY(pSnapping->isChecked());
        // Turning snapping off by its own action leaves the targets set, so the same choice is
        // there when it is turned on again.
        pSnapping->trigger();
        QVERIFY(!pTimeline->isShowSnapping());
        QVERIFY(pTimeline->isSnapToPlayhead());
        QVERIFY(pTimeline->isSnapToGrid());
        QVERIFY(pTimeline->isSnapToKeyframes());
    }

    void noTimelineDisablesButKeepsStates()
    {
        // Puts the toolbar in a state worth keeping before the timeline goes away. Choosing a grid
        // size also checks Show_Grid, which is verified below.
        hostAction("Timeline.Grid.10 / second")->trigger();
        hostAction("Timeline.Loop")->trigger();
        slider()->setValue(7500);
        // A null timeline stands for having none. It must grey the controls without writing
        // defaults into them: check marks and the slider value stay as they were.
        caption()->updateActions(nullptr);
        for (const char *pszId : {"Timeline.Play", "Timeline.Go_To_Start", "Timeline.Go_To_End", "Timeline.Loop",
                                  "Timeline.Auto_Keyframe_Mode", "Timeline.Show_Animated_Element_Only",
                                  "Timeline.Snapping", "Timeline.Show_Grid", "Timeline.Zoom_In", "Timeline.Zoom_Out",
                                  "Timeline.Zoom_Fit", "Timeline.Expand_Collapse_All"})
            QVERIFY2(!hostAction(pszId)->isEnabled(), pszId);
        // The snap targets and grid sizes are disabled through their menus, so the check looks at
        // the menu rather than at the single actions.
        for (const char *pszMenu : {"Timeline.Snap_To", "Timeline.Grid"}) {
            ActionContainer *pMenu = ActionManager::getActionContainer(pszMenu);
            QVERIFY(pMenu && pMenu->menu());
            QVERIFY(!pMenu->menu()->isEnabled());
        }
        QVERIFY(hostAction("Timeline.Loop")->isChecked());
        QVERIFY(hostAction("Timeline.Show_Grid")->isChecked());
        QVERIFY(hostAction("Timeline.Grid.10 / second")->isChecked());
        QVERIFY(hostAction("Timeline.Snapping")->isChecked());
        QCOMPARE(slider()->value(), 7500);
    }

    // ---- playback ------------------------------------------------------------

    void playPausesAndStarts()
    {
        MUTimeline *pTimeline = m_p->timeline();
        QAction *pPlay = hostAction("Timeline.Play");
        // QIcon has no equality operator. Copies of one icon share a cache key, so equal keys mean
        // the action shows that very icon.
        const qint64 nPlayKey = caption()->playIcon().cacheKey();
        pPlay->trigger();
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        QCOMPARE(pPlay->icon().cacheKey(), caption()->pauseIcon().cacheKey());
        // Triggering while running pauses instead of stopping, and the next trigger runs the
        // timeline again.
        pPlay->trigger();
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Paused);
        QCOMPARE(pPlay->icon().cacheKey(), nPlayKey);
        pPlay->trigger();
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        // Stops the timeline directly, not through the action. The icon must therefore follow the
        // timeline's state and not merely the clicks on the button.
        pTimeline->stop();
        QCOMPARE(pPlay->icon().cacheKey(), nPlayKey);
        pPlay->trigger();
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        pTimeline->stop();
    }

    void autoKeyframeFlipsTheMode()
    {
        QSignalSpy spy(m_p->pDocument, &MUDocument::changeAutoKeyframeMode);
        QAction *pAction = hostAction("Timeline.Auto_Keyframe_Mode");
        // Compared as rendered pixels, since icons cannot be compared directly. The picture must
        // differ while the mode is on and be identical again once it is off.
        const QImage imgOff = pAction->icon().pixmap(16).toImage();
        QVERIFY(!m_p->pDocument->isAutoKeyframeMode());
        pAction->trigger();
        QVERIFY(m_p->pDocument->isAutoKeyframeMode());
        // One trigger gives one signal, carrying the new state, so a listener needn't ask the
        // document for it.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toBool(), true);
        QVERIFY(pAction->icon().pixmap(16).toImage() != imgOff);
        pAction->trigger();
        QVERIFY(!m_p->pDocument->isAutoKeyframeMode());
        QCOMPARE(spy.last().at(0).toBool(), false);
        QCOMPARE(pAction->icon().pixmap(16).toImage(), imgOff);
    }

    void loopSetsTheFlag()
    {
        hostAction("Timeline.Loop")->trigger();
        QVERIFY(m_p->timeline()->isLoopTimeline());
        hostAction("Timeline.Loop")->trigger();
        QVERIFY(!m_p->timeline()->isLoopTimeline());
    }

    // ---- time editor -----------------------------------------------------------

    void showsTime_data()
    {
        QTest::addColumn<int>("nTime");
        QTest::addColumn<QStringList>("lsFields");
        // 3723456 ms is 3600000 + 120000 + 3000 + 456. Hours are shown unpadded, minutes and
        // seconds with two digits and milliseconds with three.
        QTest::newRow("1:02:03.456") << 3723456 << QStringList{"1", "02", "03", "456"};
        QTest::newRow("59.999") << 59999 << QStringList{"0", "00", "59", "999"};
        QTest::newRow("zero") << 0 << QStringList{"0", "00", "00", "000"};
        // 35999000 is 9 h 59 min 59 s: 32400000 + 3540000 + 59000. Its milliseconds are 000, not
        // 999.
        QTest::newRow("largest") << 35999000 << QStringList{"9", "59", "59", "000"};
    }
    void showsTime()
    {
        QFETCH(int, nTime);
        QFETCH(QStringList, lsFields);
        MUTimeEditorWidget *pEditor = caption()->getTimeEditor();
        // Showing a time is not an edit, so timeChange must stay silent here. Typing does emit it,
        // as typedMinutesSeek() checks.
        QSignalSpy spy(pEditor, &MUTimeEditorWidget::timeChange);
        pEditor->updateCurrentTime(nTime);
        QCOMPARE(fieldTexts(pEditor), lsFields);
        QCOMPARE(spy.count(), 0);
    }

    void typedMinutesSeek()
    {
        MUTimeEditorWidget *pEditor = caption()->getTimeEditor();
        QSignalSpy spy(pEditor, &MUTimeEditorWidget::timeChange);
        pEditor->minuteEditor()->setFocus();
        pEditor->minuteEditor()->selectAll();
        // More than 59 minutes may be typed: 75 * 60000 = 4500000 ms. The fields are then
        // rewritten from the total, so 75 minutes turn into 1 hour 15.
        QTest::keyClicks(pEditor->minuteEditor(), "75");
        QTest::keyClick(pEditor->minuteEditor(), Qt::Key_Return);
        // How often the signal comes is left open, but each emission has to carry the final time;
        // an intermediate one such as 7 minutes would fail.
        QVERIFY(spy.count() >= 1);
        for (const QList<QVariant> &args : spy)
            QCOMPARE(args.at(0).toInt(), 4500000);
        QCOMPARE(m_p->timeline()->getCurrentTime(), 4500000);
        QCOMPARE(fieldTexts(pEditor), (QStringList{"1", "15", "00", "000"}));
    }

    // Enter commits the time and gives the keyboard back: Home then goes
    // to the start instead of moving the field's caret.
    void enterGivesTheKeyboardBackToTheTimeline()
    {
        QWidget *pWindow = m_p->host.window();
        // Qt gives the keyboard focus to widgets of the active window, so hasFocus() would stay
        // false below without this activation and the wait for it.
        QApplication::setActiveWindow(pWindow);
        QVERIFY(QTest::qWaitForWindowActive(pWindow));
        MUTimeEditorWidget *pEditor = caption()->getTimeEditor();
        pEditor->secondEditor()->setFocus();
        QTRY_VERIFY(caption()->isEdittingTime());
        pEditor->secondEditor()->selectAll();
        QTest::keyClicks(pEditor->secondEditor(), "2");
        QTest::keyClick(pEditor->secondEditor(), Qt::Key_Return);
        QCOMPARE(m_p->timeline()->getCurrentTime(), 2000);
        QVERIFY(!caption()->isEdittingTime());
        QVERIFY(view()->hasFocus());
        // Sent to whichever widget has the focus instead of to the view by name. Home gets to the
        // timeline only if Enter really gave the focus back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(m_p->timeline()->getCurrentTime(), 0);
    }

    // As the author does it: a click anywhere in a field selects its
    // digits, so the typed number replaces them, whatever stood there.
    void aClickedFieldIsReplacedByWhatIsTyped_data()
    {
        // The field number indexes the list built in the test: 0 hours, 1 minutes, 2 seconds, 3
        // milliseconds.
        QTest::addColumn<int>("nField");
        QTest::addColumn<int>("nAt"); // -1 left edge, 0 middle, 1 right edge
        QTest::addColumn<int>("nStart");
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<int>("nTime");
        QTest::newRow("seconds, in the middle") << 2 << 0 << 0 << "1" << 1000;
        QTest::newRow("seconds, on the left") << 2 << -1 << 0 << "1" << 1000;
        // The field shows "08" when it is clicked. If the click merely placed the caret, the typed
        // 3 would join the old digits; replacing them gives 3000 ms.
        QTest::newRow("seconds showing 08") << 2 << 0 << 8000 << "3" << 3000;
        QTest::newRow("milliseconds") << 3 << 0 << 0 << "500" << 500;
        // 2 typed into the minutes is 2 * 60000 = 120000 ms.
        QTest::newRow("minutes, on the right") << 1 << 1 << 0 << "2" << 120000;
    }
    void aClickedFieldIsReplacedByWhatIsTyped()
    {
        QFETCH(int, nField);
        QFETCH(int, nAt);
        QFETCH(int, nStart);
        QFETCH(QString, strTyped);
        QFETCH(int, nTime);
        QWidget *pWindow = m_p->host.window();
        QApplication::setActiveWindow(pWindow);
        QVERIFY(QTest::qWaitForWindowActive(pWindow));
        m_p->timeline()->setCurrentTime(nStart);
        MUTimeEditorWidget *pEditor = caption()->getTimeEditor();
        // Makes sure the editor has taken over the start time before it is clicked. Dividing by
        // 1000 matches the seconds field as long as the starts in the table stay below one minute.
        QCOMPARE(pEditor->secondEditor()->value(), nStart / 1000);
        MUTimeEditor *pField = QList<MUTimeEditor *>{pEditor->hourEditor(), pEditor->minuteEditor(),
                                                     pEditor->secondEditor(), pEditor->millisecondEditor()}
                                   .at(nField);
        // A real click lands on the inner line edit, so the event goes there. The focus is then
        // expected on the surrounding field.
        QLineEdit *pEdit = pField->findChild<QLineEdit *>();
        QVERIFY(pEdit && pEdit->isVisible());
        const QRect box = pEdit->rect();
        // The edge positions lie one pixel inside the box, so that the click still hits the line
        // edit.
        const QPoint at(nAt < 0 ? box.left() + 1 : nAt > 0 ? box.right() - 1 : box.center().x(), box.center().y());
        QTest::mouseClick(pEdit, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(pField->hasFocus());
        QCOMPARE(pEdit->selectedText(), pEdit->text());
        // Picks a single row of the table, "seconds, in the middle", so the picture is saved once
        // and not overwritten by other rows.
        if (nField == 2 && nAt == 0 && nStart == 0)
            saveWidgetArtifact(caption(), QStringLiteral("time-editor-seconds-clicked.png"));
        // The selection is not touched between click and typing, because it is what makes the
        // digits replace the old text.
        QTest::keyClicks(pField, strTyped);
        QTest::keyClick(pField, Qt::Key_Return);
        QCOMPARE(m_p->timeline()->getCurrentTime(), nTime);
    }

    // Tab and the arrow keys go from field to field, each selected whole
    // on arrival; a field left this way commits what was typed into it.
    void tabAndArrowsMoveBetweenFields()
    {
        QWidget *pWindow = m_p->host.window();
        QApplication::setActiveWindow(pWindow);
        QVERIFY(QTest::qWaitForWindowActive(pWindow));
        MUTimeEditorWidget *pEditor = caption()->getTimeEditor();
        QLineEdit *pMinutes = pEditor->minuteEditor()->findChild<QLineEdit *>();
        QTest::mouseClick(pMinutes, Qt::LeftButton, Qt::NoModifier, pMinutes->rect().center());
        QTRY_VERIFY(pEditor->minuteEditor()->hasFocus());

        // From here on, keys go to the current focus widget, so a move that failed would send the
        // next key to the wrong field and show up at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(pEditor->secondEditor()->hasFocus());
        QCOMPARE(pEditor->secondEditor()->findChild<QLineEdit *>()->selectedText(), QStringLiteral("00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(pEditor->millisecondEditor()->hasFocus());
        QCOMPARE(pEditor->millisecondEditor()->findChild<QLineEdit *>()->selectedText(), QStringLiteral("000"));
        // Typed without Return: the 250 must be committed by leaving the field.
        QTest::keyClicks(QApplication::focusWidget(), "250");
        // The caret stands after the digits: Left moves it first, and at the
        // field's start goes on to the seconds.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
            QVERIFY(pEditor->millisecondEditor()->hasFocus());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(pEditor->secondEditor()->hasFocus());
        QCOMPARE(m_p->timeline()->getCurrentTime(), 250);
        QCOMPARE(pEditor->secondEditor()->findChild<QLineEdit *>()->selectedText(), QStringLiteral("00"));
        // Replaces the selected "00". Return then gives 4 * 1000 + 250 = 4250 ms, so the
        // milliseconds committed on the way are kept.
        QTest::keyClicks(QApplication::focusWidget(), "4");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_p->timeline()->getCurrentTime(), 4250);
        QCOMPARE(fieldTexts(pEditor), (QStringList{"0", "00", "04", "250"}));
    }

    void hoursAreClampedToTheLargestTime()
    {
        MUTimeEditorWidget *pEditor = caption()->getTimeEditor();
        pEditor->hourEditor()->setFocus();
        pEditor->hourEditor()->selectAll();
        // 12 hours would be 43200000 ms, above the limit of 35999000. The whole time is clamped,
        // not just the hour digit, hence 59 minutes and 59 seconds.
        QTest::keyClicks(pEditor->hourEditor(), "12");
        QTest::keyClick(pEditor->hourEditor(), Qt::Key_Return);
        QCOMPARE(m_p->timeline()->getCurrentTime(), 35999000);
        QCOMPARE(fieldTexts(pEditor), (QStringList{"9", "59", "59", "000"}));
    }

    void focusPausesAndKeepsTheSelection()
    {
        MUTimeline *pTimeline = m_p->timeline();
        MUTimeEditorWidget *pEditor = caption()->getTimeEditor();
        QVERIFY(m_p->pDocument->play());
        // Entering a time field pauses a running timeline, which would otherwise keep changing the
        // digits during typing.
        pEditor->secondEditor()->setFocus();
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Paused);
        QVERIFY(caption()->isEdittingTime());
        QVERIFY(pEditor->secondEditor()->canChangeTime());
        // Playback may be started again while the field has the focus. A time update that arrives
        // then must not drop the selection, or the next digit would be added to the text instead
        // of replacing it.
        QVERIFY(m_p->pDocument->play());
        pTimeline->setCurrentTime(250);
        QCOMPARE(pEditor->secondEditor()->findChild<QLineEdit *>()->selectedText(), QStringLiteral("00"));
        pTimeline->stop();
        // With the focus gone the panel no longer counts as being edited. canChangeTime() is
        // checked after one more time update and must be false as well.
        view()->setFocus();
        QVERIFY(!caption()->isEdittingTime());
        pTimeline->setCurrentTime(300);
        QVERIFY(!pEditor->secondEditor()->canChangeTime());
    }

    // ---- timeline list ---------------------------------------------------------

    void addProposesTheFirstFreeName()
    {
        MUTimelineNameEditor *pPopup = caption()->getTimelineNameEditor();
        caption()->getAddTimelineButton()->click();
        // The plain name is taken, so the first numbered one is proposed. After that is added, the
        // next proposal counts on to Timeline_2.
        QCOMPARE(pPopup->nameLineEdit()->text(), QStringLiteral("Timeline_1"));
        // isVisibleTo() asks whether the box would show once the popup does, so the answer doesn't
        // depend on the popup being on screen. When renaming, the box is hidden.
        QVERIFY(pPopup->setAsMainCheckbox()->isVisibleTo(pPopup));
        QTest::keyClick(pPopup->nameLineEdit(), Qt::Key_Return);
        QCOMPARE(timelineNames(manager()), (QStringList{"Timeline", "Timeline_1"}));
        QCOMPARE(comboTexts(caption()->getTimelineCombo()), (QStringList{"Timeline (Main Timeline)", "Timeline_1"}));
        caption()->getAddTimelineButton()->click();
        QCOMPARE(pPopup->nameLineEdit()->text(), QStringLiteral("Timeline_2"));
        // Closes the popup without adding anything, so Timeline_2 is not taken by the next
        // proposal.
        pPopup->cancel();

        // With Timeline_1 alone, Timeline is free again.
        manager()->getTimelines().first()->setName("Other");
        caption()->getAddTimelineButton()->click();
        QCOMPARE(pPopup->nameLineEdit()->text(), QStringLiteral("Timeline"));
        pPopup->cancel();
    }

    void warnings_data()
    {
        // strCase chooses the steps in warnings(). Whatever the case, exactly one warning must
        // appear, and neither the names nor the undo stack may change.
        QTest::addColumn<QString>("strCase");
        QTest::addColumn<QString>("strText");
        QTest::newRow("remove the only") << "remove" << "Cannot delete the only timeline of the scene.";
        QTest::newRow("empty name") << "empty" << "Timeline name cannot be empty!";
        QTest::newRow("spaces only") << "spaces" << "Timeline name cannot be empty!";
        QTest::newRow("add an existing name") << "add" << "Timeline name already exists.\nPlease enter another name.";
        QTest::newRow("rename to another's name")
            << "rename" << "Timeline name already exists.\nPlease enter another name.";
    }
    void warnings()
    {
        QFETCH(QString, strCase);
        QFETCH(QString, strText);
        // A clash needs another timeline. The added one becomes current, so the rename popup opens
        // with "Second", and renaming that to "Timeline" hits the existing name.
        if (strCase == "rename")
            addTimeline("Second");
        const QStringList lsBefore = timelineNames(manager());
        const int nUndo = stack()->count();
        // Has to exist before the click that raises the warning, so that the request ends up in
        // its list.
        MUMessageBoxResponder responder;
        MUTimelineNameEditor *pPopup = caption()->getTimelineNameEditor();
        if (strCase == "remove") {
            // click() does nothing on a disabled button, so the button is enabled by hand to reach
            // the check that protects the last timeline.
            caption()->getRemoveTimelineButton()->setEnabled(true);
            caption()->getRemoveTimelineButton()->click();
        } else if (strCase == "rename") {
            caption()->getRenameTimelineButton()->click();
            QCOMPARE(pPopup->nameLineEdit()->text(), QStringLiteral("Second"));
            pPopup->nameLineEdit()->setText("Timeline");
            QTest::keyClick(pPopup->nameLineEdit(), Qt::Key_Return);
        } else {
            caption()->getAddTimelineButton()->click();
            pPopup->nameLineEdit()->setText(strCase == "add" ? "Timeline" : strCase == "spaces" ? "   " : "");
            // An empty field already disables OK, but Return in the field still leads to the name
            // check, which has to refuse by itself.
            if (strCase == "empty")
                QVERIFY(!pPopup->buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
            QTest::keyClick(pPopup->nameLineEdit(), Qt::Key_Return);
        }
        QCOMPARE(responder.count(), 1);
        QCOMPARE(responder.requests().first().m_eKind, MUMessageBoxRequest::Warning);
        QCOMPARE(responder.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(responder.requests().first().m_strText, strText);
        QCOMPARE(responder.requests().first().m_buttons, MUPrompt::Buttons(MUPrompt::Ok));
        // A refused name stays in its field for the author to change.
        QCOMPARE(pPopup->isVisible(), strCase != "remove");
        QCOMPARE(timelineNames(manager()), lsBefore);
        QCOMPARE(stack()->count(), nUndo);
    }

    void removeChoosesTheSuccessor_data()
    {
        QTest::addColumn<int>("nRemoved");
        QTest::addColumn<QString>("strNext");
        // Removing the main timeline at index 0 makes the next one, "Second", current. Removing
        // the one at index 2 goes back to the main "Timeline".
        QTest::newRow("main") << 0 << "Second";
        QTest::newRow("other") << 2 << "Timeline";
    }
    void removeChoosesTheSuccessor()
    {
        QFETCH(int, nRemoved);
        QFETCH(QString, strNext);
        addTimeline("Second");
        addTimeline("Third");
        QComboBox *pCombo = caption()->getTimelineCombo();
        MUTimeline *pRemoved = manager()->getTimelines().at(nRemoved);
        pCombo->setCurrentIndex(nRemoved);
        // setCurrentIndex() doesn't emit activated(), which Qt reserves for a user's choice, so
        // the signal is sent by hand to switch the timeline.
        emit pCombo->activated(nRemoved);
        QCOMPARE(m_p->timeline(), pRemoved);
        const int nUndo = stack()->count();
        caption()->getRemoveTimelineButton()->click();
        QCOMPARE(stack()->count(), nUndo + 1);
        QCOMPARE(stack()->text(nUndo), QStringLiteral("Remove Timeline"));
        QVERIFY(!manager()->getTimelines().contains(pRemoved));
        QCOMPARE(m_p->timeline()->getName(), strNext);
        QCOMPARE(pCombo->count(), 2);
        // Compares the start of the text because the combo box adds a suffix to the main
        // timeline's name, as it does when "Second" takes over.
        QCOMPARE(pCombo->currentText().startsWith(strNext), true);
        stack()->undo();
        // Undo must return the same object, compared by pointer, to its old index and make it
        // current again. A newly built timeline with the same name would not pass.
        QCOMPARE(manager()->getTimelines().indexOf(pRemoved), nRemoved);
        QCOMPARE(m_p->timeline(), pRemoved);
        QCOMPARE(pCombo->count(), 3);
        QCOMPARE(pCombo->currentIndex(), nRemoved);
        stack()->redo();
        QCOMPARE(pCombo->count(), 2);
        QCOMPARE(m_p->timeline()->getName(), strNext);
    }

    void addAsMainInOneStep()
    {
        // Kept as a pointer, so that undo is seen to restore this very timeline as main and not
        // merely one with its name.
        MUTimeline *pOldMain = manager()->getTimelines().first();
        const int nUndo = stack()->count();
        addTimeline("Boss", true);
        // Adding the timeline and making it main form one undo step, so a single undo takes back
        // both.
        QCOMPARE(stack()->count(), nUndo + 1);
        QCOMPARE(stack()->text(nUndo), QStringLiteral("New Timeline"));
        QCOMPARE(manager()->getMainTimeline()->getName(), QStringLiteral("Boss"));
        QCOMPARE(m_p->timeline()->getName(), QStringLiteral("Boss"));
        // The main timeline is listed first, so "Boss" stands before the older "Timeline".
        QCOMPARE(comboTexts(caption()->getTimelineCombo()), (QStringList{"Boss (Main Timeline)", "Timeline"}));
        QVERIFY(!caption()->getSetAsMainTimelineButton()->isEnabled());
        stack()->undo();
        QCOMPARE(timelineNames(manager()), QStringList{"Timeline"});
        QCOMPARE(manager()->getMainTimeline(), pOldMain);
        QCOMPARE(comboTexts(caption()->getTimelineCombo()), QStringList{"Timeline (Main Timeline)"});
    }

    void setAsMainMovesTheLabel()
    {
        addTimeline("Second");
        QVERIFY(caption()->getSetAsMainTimelineButton()->isEnabled());
        caption()->getSetAsMainTimelineButton()->click();
        QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Change Main Timeline"));
        // Changing the main timeline also changes the order of the list: "Second" moves to the
        // front with the label, and undo puts both back.
        QCOMPARE(comboTexts(caption()->getTimelineCombo()), (QStringList{"Second (Main Timeline)", "Timeline"}));
        stack()->undo();
        QCOMPARE(comboTexts(caption()->getTimelineCombo()), (QStringList{"Timeline (Main Timeline)", "Second"}));
    }

    void newTimelineGetsPlaybackLanes()
    {
        // Media elements without a file make the canvas complain.
        MUMessageBoxResponder responder;
        MUScene *pScene = view()->getCurrentScene();
        MUElement *pTop = TimelineFixture::addElement(pScene, MU::ElementAudio, "Song", 201);
        // Also a media element, but inside G. That it gets no lane below is therefore due to its
        // place, not to its kind.
        MUElement *pGrouped = TimelineFixture::addElement(m_p->element("G"), MU::ElementVideo, "Clip", 202);
        QVERIFY(addBreakpoint(m_p.get()));
        const QVector<LayoutKey> lsLayouts =
            m_p->pDocument->getCurrentSymbol()->getBreakpointManager()->getAllBreakpointIds(true);
        // Proves that the added breakpoint counts, so the loop below covers three layouts and not
        // just the base one.
        QCOMPARE(lsLayouts.size(), 3);
        addTimeline("Media");
        MUTimeline *pNew = m_p->timeline();
        QCOMPARE(pNew->getName(), QStringLiteral("Media"));
        // The new timeline must hold a playback animation for the top-level audio in each layout,
        // while the grouped video and the plain element D get none.
        for (const LayoutKey &layout : lsLayouts) {
            MUAnimation *pAnimation = pNew->getAnimation(pTop, layout);
            QVERIFY(pAnimation);
            QVERIFY(pAnimation->isPlayback());
            QVERIFY(!pNew->getAnimation(pGrouped, layout));
            QVERIFY(!pNew->getAnimation(m_p->element("D"), layout));
        }
    }

    void rename_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<QString>("strName");
        QTest::addColumn<int>("nSteps");
        // Surrounding spaces are trimmed before comparing, so the name is unchanged and no undo
        // step is made. A change of case alone does count as a new name.
        QTest::newRow("same word, spaces around") << " Timeline " << "Timeline" << 0;
        QTest::newRow("lower case") << "timeline" << "timeline" << 1;
        QTest::newRow("inner spaces simplified") << "My   Line" << "My Line" << 1;
    }
    void rename()
    {
        QFETCH(QString, strTyped);
        QFETCH(QString, strName);
        QFETCH(int, nSteps);
        MUMessageBoxResponder responder;
        const int nUndo = stack()->count();
        caption()->getRenameTimelineButton()->click();
        MUTimelineNameEditor *pPopup = caption()->getTimelineNameEditor();
        QVERIFY(!pPopup->setAsMainCheckbox()->isVisibleTo(pPopup));
        pPopup->nameLineEdit()->setText(strTyped);
        QTest::keyClick(pPopup->nameLineEdit(), Qt::Key_Return);
        // Keeping one's own name is not a clash, so the "already exists" warning must not appear.
        QCOMPARE(responder.count(), 0);
        QCOMPARE(stack()->count(), nUndo + nSteps);
        QCOMPARE(m_p->timeline()->getName(), strName);
        QCOMPARE(caption()->getTimelineCombo()->itemText(0), QStringLiteral("%1 (Main Timeline)").arg(strName));
        if (nSteps) {
            stack()->undo();
            QCOMPARE(caption()->getTimelineCombo()->itemText(0), QStringLiteral("Timeline (Main Timeline)"));
        }
    }

    void choosingInTheComboSwitchesWithoutUndo()
    {
        // The added timeline is current already. Choosing row 1 therefore asks for nothing new and
        // must send no action at all.
        addTimeline("Second");
        QComboBox *pCombo = caption()->getTimelineCombo();
        const int nUndo = stack()->count();
        MessageLog log(EditorManager::getInstance()->activeEditor());
        emit pCombo->activated(1);
        QVERIFY(log.actions().isEmpty());
        QCOMPARE(m_p->timeline()->getName(), QStringLiteral("Second"));
        // A real switch does send SetCurrentTimeline, but it stays off the undo stack: choosing
        // what to look at is not an edit.
        emit pCombo->activated(0);
        QCOMPARE(log.count(MUCommandAction::SetCurrentTimeline), 1);
        QCOMPARE(m_p->timeline()->getName(), QStringLiteral("Timeline"));
        QCOMPARE(pCombo->currentIndex(), 0);
        QCOMPARE(stack()->count(), nUndo);
    }

    // ---- easing ----------------------------------------------------------------

    void easingWithoutSelectionSetsTheTimelineCurve()
    {
        const int nUndo = stack()->count();
        QListWidget *pList = caption()->getEasingCurveButton()->getListWidget();
        // List rows follow the numbering of QEasingCurve::Type, so a curve type serves directly as
        // a row. The row is set first, then the panel's handler is called as for a pick.
        pList->setCurrentRow(QEasingCurve::OutBounce);
        caption()->changeEasingCurve(QEasingCurve::OutBounce);
        QCOMPARE(m_p->timeline()->getCurrentEasingCurve().type(), QEasingCurve::OutBounce);
        QCOMPARE(caption()->getEasingCurveButton()->toolTip(),
                 QStringLiteral("Easing: %1").arg(pList->item(QEasingCurve::OutBounce)->text()));
        // Without selected segments just the timeline's current curve changes, and that is not an
        // undo step.
        QCOMPARE(stack()->count(), nUndo);
    }

    void easingOfMixedSegments()
    {
        // C's opacity: segment 0 Linear, segment 1 made InQuad.
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        MUKeyframe *pKeyframe = pLane->getKeyframe();
        QList<MUKeyframeSegment *> lsSegments = pKeyframe->getKeyframeSegments();
        lsSegments.at(1)->setEasingCurve(QEasingCurve::InQuad);
        selectElement("C");
        // selectedSegments() is assigned directly instead of by clicking, so the panel isn't told.
        // That is why updateEasingCurveUI() is called by hand below.
        pLane->selectedSegments() = {lsSegments.at(0), lsSegments.at(1)};
        // changeEasingCurve() does nothing when asked for the timeline's current type. Linear here
        // makes sure that the InQuad chosen below counts as a change.
        m_p->timeline()->setCurrentEasingCurve(QEasingCurve::Linear);
        caption()->updateEasingCurveUI();
        QListWidget *pList = caption()->getEasingCurveButton()->getListWidget();
        // Linear and InQuad have no common type, so no row is selected and the tooltip reads
        // "None", while the button borrows the icon of the first item.
        QCOMPARE(pList->currentRow(), -1);
        QCOMPARE(caption()->getEasingCurveButton()->toolTip(), QStringLiteral("Easing: None"));
        QCOMPARE(caption()->getEasingCurveButton()->icon().pixmap(16).toImage(),
                 pList->item(0)->icon().pixmap(16).toImage());

        const int nUndo = stack()->count();
        MessageLog log(EditorManager::getInstance()->activeEditor());
        pList->setCurrentRow(QEasingCurve::InQuad);
        caption()->changeEasingCurve(QEasingCurve::InQuad);
        QCOMPARE(log.count(MUCommandAction::ChangeSegmentEasing), 1);
        QCOMPARE(stack()->count(), nUndo + 1);
        QCOMPARE(stack()->text(nUndo), QStringLiteral("Change Easing Curve"));
        // Reads the segments from the keyframe again instead of from the list taken earlier, so
        // the check also holds if the change put other objects in their place.
        QCOMPARE(pKeyframe->getKeyframeSegments().at(0)->easingCurve().type(), QEasingCurve::InQuad);
        // Undo has to restore each segment's own curve: Linear for the first, InQuad for the
        // second, which had that type before the change.
        stack()->undo();
        QCOMPARE(pKeyframe->getKeyframeSegments().at(0)->easingCurve().type(), QEasingCurve::Linear);
        QCOMPARE(pKeyframe->getKeyframeSegments().at(1)->easingCurve().type(), QEasingCurve::InQuad);

        // The timeline's own type again: nothing at all.
        m_p->timeline()->setCurrentEasingCurve(QEasingCurve::InQuad);
        // Segment 0 is Linear and is asked to become InQuad, yet it stays Linear. The comparison
        // is with the timeline's type, not with that of the selected segment.
        pLane->selectedSegments() = {pKeyframe->getKeyframeSegments().at(0)};
        caption()->changeEasingCurve(QEasingCurve::InQuad);
        QCOMPARE(stack()->count(), nUndo + 1);
        QCOMPARE(pKeyframe->getKeyframeSegments().at(0)->easingCurve().type(), QEasingCurve::Linear);
    }

    void clickingASegmentShowsItsEasing()
    {
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "A");
        pLane->getKeyframe()->getKeyframeSegments().at(0)->setEasingCurve(QEasingCurve::OutBounce);
        // The point lies 25 px into the lane, on a segment and not on a key, so exactly one
        // segment is selected.
        click(view(), pLane->scenePos() + QPointF(25, 10));
        QCOMPARE(pLane->getSelectedKeyframeSegments().size(), 1);
        QListWidget *pList = caption()->getEasingCurveButton()->getListWidget();
        QCOMPARE(pList->currentRow(), int(QEasingCurve::OutBounce));
        QCOMPARE(caption()->getEasingCurveButton()->toolTip(),
                 QStringLiteral("Easing: %1").arg(pList->item(QEasingCurve::OutBounce)->text()));
        // The next transitions continue in the same easing.
        QCOMPARE(m_p->timeline()->getCurrentEasingCurve().type(), QEasingCurve::OutBounce);
    }

    void easingAcrossLayouts_data()
    {
        QTest::addColumn<bool>("bResponsive");
        QTest::newRow("responsive, non-base layout") << true;
        QTest::newRow("responsive off") << false;
    }
    void easingAcrossLayouts()
    {
        QFETCH(bool, bResponsive);
        // Layout changes reach the canvas, which may miss its page files here.
        MUMessageBoxResponder responder;
        QVERIFY(addBreakpoint(m_p.get()));
        MUSymbol *pSymbol = m_p->pDocument->getCurrentSymbol();
        // Layout (2, 0) is made current in a command of its own, with responsive mode switched
        // off. The check below confirms the mode for both rows before anything is edited.
        if (!bResponsive) {
            auto *pCommand = new MUCommand(m_p->pDocument, "", nullptr, nullptr);
            pCommand->createActionsToChangeCurrentBreakpoint(pSymbol, 2, 0, false, false);
            m_p->pDocument->submitCommand(pCommand, false);
        }
        QCOMPARE(pSymbol->isResponsiveMode(), bResponsive);
        MUElement *pC = m_p->element("C");
        const LayoutKey base(0, 0), other(2, 0);
        // Looks the keyframe up on each call, so it may be used before the edit, after it and
        // after undo. A layout without an animation for C gives null.
        auto keyframeIn = [this, pC](const LayoutKey &layout) {
            MUAnimation *pAnimation = m_p->timeline()->getAnimation(pC, layout);
            return pAnimation ? pAnimation->getKeyframe(MU::PropOpacity) : nullptr;
        };
        auto easingIn = [&](const LayoutKey &layout) {
            MUKeyframe *pKeyframe = keyframeIn(layout);
            // -1 stands for a missing keyframe. Curve types start at 0 for Linear, so a missing
            // one can't pass for a real curve.
            return pKeyframe ? int(pKeyframe->getKeyframeSegments().at(0)->easingCurve().type()) : -1;
        };
        QCOMPARE(easingIn(base), int(QEasingCurve::Linear));

        selectElement("C");
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        pLane->selectedSegments() = {pLane->getKeyframe()->getKeyframeSegments().at(0)};
        const int nUndo = stack()->count();
        MessageLog log(EditorManager::getInstance()->activeEditor());
        caption()->getEasingCurveButton()->getListWidget()->setCurrentRow(QEasingCurve::InQuad);
        caption()->changeEasingCurve(QEasingCurve::InQuad);
        QCOMPARE(stack()->count(), nUndo + 1);
        if (bResponsive) {
            // In responsive mode the edit stays in the current layout (2, 0). Its opacity stops
            // inheriting, in the same undo step, and the base layout keeps Linear.
            QCOMPARE(easingIn(other), int(QEasingCurve::InQuad));
            QCOMPARE(easingIn(base), int(QEasingCurve::Linear));
            QCOMPARE(log.count(MUCommandAction::ChangeSegmentEasing), 1);
            QCOMPARE(log.count(MUCommandAction::ChangeAnimationInherits), 1);
            QVERIFY(!m_p->timeline()->getAnimation(pC, other)->isPropInherit(MU::PropOpacity));
        } else {
            QCOMPARE(easingIn(base), int(QEasingCurve::InQuad));
            QCOMPARE(log.count(MUCommandAction::ChangeAnimationInherits), 0);
            // Every layout still inherits the opacity from the base one.
            const QVector<LayoutKey> lsLayouts = pSymbol->getBreakpointManager()->getAllBreakpointIds(true);
            // With responsive mode off the edit goes to the base layout and to those that inherit
            // from it. That takes one easing action per layout, and the inheritance flags stay
            // untouched.
            QCOMPARE(log.count(MUCommandAction::ChangeSegmentEasing), lsLayouts.size());
            for (const LayoutKey &layout : lsLayouts)
                QCOMPARE(easingIn(layout), int(QEasingCurve::InQuad));
        }
        // One undo takes back the whole edit in both modes, including the changed inheritance in
        // the responsive case.
        stack()->undo();
        QCOMPARE(easingIn(base), int(QEasingCurve::Linear));
        QCOMPARE(easingIn(other), int(QEasingCurve::Linear));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so moc's output has to be included below, after the
// class definition. Without it the meta-object would be undefined at link time.
MUREL_TEST(TestTimelineCaption)
#include "tst_timelinecaption.moc"
