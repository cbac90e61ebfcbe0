/*
 * Tests the popup that edits a playback action on a video's lane: when it opens, when it commits
 * and when it lets go of its action. The tests share one path: a video with an animation is added
 * to the model, a Play action is added through its lane, and the popup then stands open on that
 * action. Hiding the popup commits a pending edit as one undo step. Undoing the addition,
 * rebuilding the rows or reloading must instead close it, add no step and clear its listener.
 */
#include "testregistry.h"

#include "editfixture.h"

#include "events/mueditingplaybackwidget.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"
#include "timeline/mutimelineplaybackpanel.h"

#include <QtTest>

using namespace TimelineEdit;

class TestTimelinePlaybackEditor : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    MUEditingPlaybackWidget *editor() const { return scene()->getPlaybackEditor(); }

    MUElement *addVideo()
    {
        MUScene *pScene = view()->getCurrentScene();
        MUElement *pElement = TimelineFixture::addElement(pScene, MU::ElementVideo, "V", 950);
        static_cast<MUMedia *>(pElement)->setDuration(5000);
        // playbackOf() looks for the animation in the base layout, so it is added there, and
        // before the reload, so that the timeline can build the video's lane from it.
        m_p->timeline()->addAnimation(MUAnimationFactory::createAnimation(pElement), LayoutKey(0, 0));
        view()->reloadTimeline();
        return pElement;
    }
    // Null when the element has no animation in the base layout or has one of another class; the
    // tests call it only for the video from addVideo().
    MUPlaybackAnimation *playbackOf(MUElement *pElement) const
    {
        return qobject_cast<MUPlaybackAnimation *>(m_p->timeline()->getAnimation(pElement, LayoutKey(0, 0)));
    }
    // Adds a Play action at 1000 ms through the lane, as the timeline action does.
    MUEventListener *addPlay(MUElement *pElement)
    {
        // addEvtPlayback() is given no time: the action lands at the current time, which is
        // therefore set first and is then the key for looking the action up.
        view()->setCurrentTime(1000);
        scene()->getPlaybackPane(pElement)->addEvtPlayback(MUTimelinePlaybackPanel::Play);
        return playbackOf(pElement)->getEventlistener(1000);
    }

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        QVERIFY(editor());
        // The popup exists from the start as a hidden child of the view, so the tests check
        // whether it is visible, not whether it exists.
        QCOMPARE(editor()->parentWidget(), view());
        QVERIFY(!editor()->isVisible());
    }
    void cleanup() { m_p.reset(); }

    void additionOpensEditorOnNewAction()
    {
        MUElement *pVideo = addVideo();
        MUEventListener *pAdded = addPlay(pVideo);
        QVERIFY(pAdded);
        QVERIFY(editor()->isVisible());
        QCOMPARE(editor()->getEventListener(), pAdded);
        QCOMPARE(editor()->getAnimation(), playbackOf(pVideo));
        QCOMPARE(editor()->m_pPlaybackComboBox->currentText(), QString("Play Media"));
        // An edit there is committed when the popup hides.
        const int nSteps = stack()->count();
        editor()->m_pSpeedSpinBox->setValue(250);
        editor()->hide();
        // The edit and the hiding together make exactly one step; the spin box alone adds none.
        QCOMPARE(stack()->count(), nSteps + 1);
        QCOMPARE(stack()->undoText(), QString("Change Playback"));
        // Read through the pointer from before the edit: the commit changes this listener's data
        // and does not put another listener in its place.
        QCOMPARE(pAdded->getActionData().value("speed").toInt(), 250);
    }

    void undoingAdditionHidesEditor()
    {
        MUElement *pVideo = addVideo();
        QVERIFY(addPlay(pVideo));
        QVERIFY(editor()->isVisible());
        // Leaves an edit pending, so that a commit on hiding would have something to write and
        // would show on the stack.
        editor()->m_pSpeedSpinBox->setValue(250);
        const int nIndex = stack()->index();
        stack()->undo();
        // Hidden without committing into the action the undo took out.
        QVERIFY(!editor()->isVisible());
        QVERIFY(!editor()->getEventListener());
        // The index counts the applied steps and drops by one, while the count still includes the
        // undone addition. A commit by the popup would have pushed a step and moved the index up
        // again.
        QCOMPARE(stack()->index(), nIndex - 1);
        QCOMPARE(stack()->count(), nIndex);
        QVERIFY(!playbackOf(pVideo)->getEventlistener(1000));
        // The dropped redo branch may now free the action; nothing refers to it.
        stack()->push(new QUndoCommand(QStringLiteral("Other")));
        // Hiding commits a pending edit, so a popup that still held the removed action would push
        // a step here; "Other" staying on top shows that it does not.
        editor()->show();
        editor()->hide();
        QCOMPARE(stack()->undoText(), QString("Other"));
    }

    void rebuildAndReloadLetGoOfAction_data()
    {
        QTest::addColumn<bool>("bReload");
        QTest::newRow("rows rebuild") << false;
        QTest::newRow("reload") << true;
    }
    void rebuildAndReloadLetGoOfAction()
    {
        QFETCH(bool, bReload);
        MUElement *pVideo = addVideo();
        QVERIFY(addPlay(pVideo));
        QVERIFY(editor()->getEventListener());
        const int nSteps = stack()->count();
        editor()->m_pSpeedSpinBox->setValue(250);
        if (bReload)
            view()->reloadTimeline();
        else
            scene()->reload();
        QVERIFY(!editor()->isVisible());
        QVERIFY(!editor()->getEventListener());
        // The pending speed of 250 is dropped and not committed, so the stack is as long as before
        // the edit.
        QCOMPARE(stack()->count(), nSteps);
    }

    void doubleClickOpensEditorOnMarker()
    {
        MUElement *pVideo = addVideo();
        MUEventListener *pAction = addPlay(pVideo);
        // Adding the action has already opened the popup; it is closed so that only the
        // double-click can open it again.
        editor()->hide();
        QVERIFY(!editor()->isVisible());
        // Another action elsewhere, so the double-click has to pick its own.
        view()->setCurrentTime(3000);
        scene()->getPlaybackPane(pVideo)->addEvtPlayback(MUTimelinePlaybackPanel::Pause);
        editor()->hide();
        // Brings the markers to their current places before the click point is taken from one of
        // them.
        scene()->updateItemPos();
        MUPlaybackGraphicsItem *pItem = nullptr;
        // The pane now holds two markers, Play at 1000 ms and Pause at 3000 ms, so the wanted one
        // is found by its action and not by its place in the list.
        for (MUPlaybackGraphicsItem *pEach : scene()->getPlaybackPane(pVideo)->getPlaybackItems()) {
            if (pEach->getEventAction() == pAction)
                pItem = pEach;
        }
        QVERIFY(pItem);
        // A graphics view receives mouse events on its viewport, so the marker's centre in the
        // scene is mapped to viewport coordinates.
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPoint(view(), centre(pItem)));
        QVERIFY(editor()->isVisible());
        QCOMPARE(editor()->getEventListener(), pAction);
        QCOMPARE(editor()->getAnimation(), playbackOf(pVideo));
        // Beside the marker on the screen.
        const QPoint ptMarker = view()->viewport()->mapToGlobal(viewportPoint(view(), pItem->scenePos()));
        const QRect rcEditor = editor()->geometry();
        const QString strWhere = QStringLiteral("editor %1,%2 %3x%4, marker %5,%6")
                                     .arg(rcEditor.x()).arg(rcEditor.y()).arg(rcEditor.width())
                                     .arg(rcEditor.height()).arg(ptMarker.x()).arg(ptMarker.y());
        QVERIFY2(qAbs(rcEditor.x() - ptMarker.x()) < 40, qPrintable(strWhere));
        // The popup may start at the marker's height or lower, or end above it with up to 12 px of
        // overlap: for a marker at y 500, a top of 500 or more passes, and so does a bottom of 512
        // or less.
        QVERIFY2(rcEditor.top() >= ptMarker.y() || rcEditor.bottom() <= ptMarker.y() + 12, qPrintable(strWhere));
        // Opening and closing without an edit leaves no playback change.
        editor()->hide();
        // Adding the two actions leaves steps of its own, so the name of the last step is checked
        // and not the count.
        QVERIFY(stack()->undoText() != QLatin1String("Change Playback"));
    }
};

MUREL_TEST(TestTimelinePlaybackEditor)
#include "tst_timelineplaybackeditor.moc"
