/*
 * Drives a real timeline window with simulated clicks and checks how the layer list treats the
 * playback lane of a video row. Before each test a fresh host is opened, the five playback actions
 * are registered where missing, and a video "V" is added with actions at 0 and 2000. Tests turn an
 * item's scene position into a panel point, click there or build the menu directly, then read back
 * selection, undo text or the action times stored in the lane's animation. The menu entries are
 * shared actions found by id, so the row whose menu was built last decides where a triggered
 * action lands. Pending events must be drained before results are read or paints are counted.
 */
#include "testregistry.h"

#include "editfixture.h"

#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelinetriggerpanel.h"

#include <QAction>
#include <QMenu>

using namespace TimelineEdit;

namespace {

MUEventListener *playbackAction(int nType, int nTime)
{
    auto *pAction = new MUEventListener;
    pAction->setEventType(MUEventListener::EventPlayback);
    // The type comes in as a plain int so that callers can pass enum arithmetic such as
    // ActionStartMedia + 3 without a cast of their own.
    pAction->setActionType(static_cast<MUEventListener::ActionType>(nType));
    pAction->setEventData(QJsonObject{{"action_time", nTime}});
    pAction->setActionData(QJsonObject{{"speed", 100}});
    return pAction;
}

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int nPaints = 0;
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++nPaints;
        // Returning false lets the paint event go on to the widget, so counting doesn't change
        // what is drawn.
        return false;
    }
};

// The ids and the texts below are parallel arrays: index 1 is Play and 3 is Pause in both. Tests
// pick actions by this index, so the order of the two must change together.
const char *const kIds[] = {"Timeline.Playback.Start", "Timeline.Playback.Play", "Timeline.Playback.Play_From",
                            "Timeline.Playback.Pause", "Timeline.Playback.Pause_At"};
const char *const kTexts[] = {"Start", "Play", "Play From", "Pause", "Pause At"};

} // namespace

// The layer list with the playback lanes of media rows: rows, clicks, the
// playback menu and its wiring to the lane clicked last.
class TestTimelineListPlayback : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;
    // Holds just the actions that init() created itself. Ones already registered by others stay
    // out, so cleanup() neither unregisters nor deletes them.
    QList<QAction *> m_lsActions;
    MUTimelineScenePanel *panel() const { return m_p->pWindow->getTimelineScenePanel(); }
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }

    int top(QGraphicsItem *pItem) const
    {
        // Gives a y in panel coordinates: the item's y, shifted by where the scene origin now sits
        // in the view, plus a fixed 24. pos() is relative to the parent item, so this holds only
        // for items whose parent is at the scene origin. Scrolling changes the result, so it is
        // worked out anew for each click.
        return static_cast<int>(pItem->pos().y() + view()->mapFromScene(QPointF(0, 0)).y() + 24);
    }
    QAction *action(int i) const
    {
        // Gives null for an id that isn't registered; init() makes sure that all of kIds are.
        ContextAction *pAction = ActionManager::getAction(QLatin1String(kIds[i]));
        return pAction ? pAction->getAction() : nullptr;
    }
    // A video with its lanes shown, Start at 0 and Pause at 2000 in the base layout.
    MUElement *addVideo(const QString &strName, int nId)
    {
        MUScene *pScene = view()->getCurrentScene();
        MUElement *pElement = TimelineFixture::addElement(pScene, MU::ElementVideo, strName, nId);
        if (auto *pMedia = dynamic_cast<MUMedia *>(pElement))
            pMedia->setDuration(5000);
        MUAnimation *pAnimation = MUAnimationFactory::createAnimation(pElement);
        m_p->timeline()->addAnimation(pAnimation, LayoutKey(0, 0));
        auto *pPlayback = qobject_cast<MUPlaybackAnimation *>(pAnimation);
        pPlayback->addEventListener(playbackAction(MUEventListener::ActionStartMedia, 0));
        // The Pause type is reached as an offset of 3 from ActionStartMedia, so it depends on the
        // order of the enum.
        pPlayback->addEventListener(playbackAction(MUEventListener::ActionStartMedia + 3, 2000));
        // The row is looked up by name below, so the timeline has to be reloaded first for the new
        // element to have one.
        view()->reloadTimeline();
        pElement->setExpandedKeyframe(true);
        m_p->row(strName)->expandKeyframeItem(true);
        scene()->refresh();
        QCoreApplication::processEvents();
        return pElement;
    }
    MUTimelinePlaybackPanel *lane(const QString &strName) const
    {
        return m_p->row(strName)->getPlaybackPane();
    }
    QList<int> actionTimes(const QString &strName) const
    {
        QList<int> ls;
        auto *pAnimation = lane(strName)->getPlaybackAnimation();
        for (MUEventListener *pAction : pAnimation->getPlayback()->getEventListenerList()->getEventListeners())
            ls << pAction->getEventData().value("action_time").toInt();
        // Sorted so that expected lists can be written in time order: an action added at 1000
        // after those at 0 and 2000 still compares as 0, 1000, 2000.
        std::sort(ls.begin(), ls.end());
        return ls;
    }
    void settle()
    {
        // Handlers may post further events, so several passes are made. The count is fixed, which
        // keeps the wait bounded; it doesn't wait for timers that are not yet due.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        for (int i = 0; i < 5; ++i) {
            // An id that already has an action keeps it, so a second registration never competes
            // with the first.
            if (ActionManager::getAction(QLatin1String(kIds[i])))
                continue;
            auto *pAction = new QAction(QString::fromLatin1(kTexts[i]), m_p->pWindow);
            m_lsActions << pAction;
            ActionManager::registerAction(pAction, QLatin1String(kIds[i]), m_p->pWindow, true);
        }
        addVideo("V", 901);
        QVERIFY(lane("V"));
    }
    void cleanup()
    {
        // The list doesn't record which id an action was made for, as init() may have skipped
        // some, so each one is unregistered under every id.
        for (QAction *pAction : qAsConst(m_lsActions)) {
            for (const char *pszId : kIds)
                ActionManager::unregisterAction(pAction, QLatin1String(pszId));
        }
        // Must come before the host is reset: the window is the parent of these actions, and
        // destroying it first would delete them and leave dangling pointers in the list.
        qDeleteAll(m_lsActions);
        m_lsActions.clear();
        // The runner is static and may hold a lambda that captures a test's locals by reference.
        // Dropping it here also covers a test that returned early on a failed check.
        MUTimelineScenePanel::setMenuRunner({});
        m_p.reset();
    }

    void playbackLaneIsARowOfTheList()
    {
        MUElementGraphicsItem *pRow = m_p->row("V");
        MUTimelinePlaybackPanel *pLane = lane("V");
        // 20 for the row itself and 20 for its playback lane; collapsed below, 20 remain. That is
        // why adding 10 to top() lands in the middle of either.
        QCOMPARE(panel()->getItemTotalHeight(pRow), 40);
        MUTimelineScenePanel::ActionIconType eType = MUTimelineScenePanel::IconNone;
        // A hit on the add icon reports the media row that owns the lane, while a hit on the
        // lane's name area below reports the lane itself.
        QCOMPARE(panel()->getIconType(QPoint(290, top(pLane) + 10), &eType), static_cast<QGraphicsItem *>(pRow));
        QCOMPARE(eType, MUTimelineScenePanel::IconAddPlayback);
        // Reset because the previous call left IconAddPlayback here, which would otherwise spoil
        // the check if the next call leaves the value alone.
        eType = MUTimelineScenePanel::IconNone;
        QCOMPARE(panel()->getIconType(QPoint(100, top(pLane) + 10), &eType), static_cast<QGraphicsItem *>(pLane));
        QCOMPARE(eType, MUTimelineScenePanel::IconNone);
        // Collapsed lanes take the playback lane away with them.
        pRow->expandKeyframeItem(false);
        scene()->refresh();
        QCOMPARE(panel()->getItemTotalHeight(pRow), 20);
        // The lane's band is painted with its name and add icon: not one colour.
        pRow->expandKeyframeItem(true);
        scene()->refresh();
        const QImage image = panel()->grab().toImage();
        QSet<QRgb> colours;
        // Samples 60 pixels along the middle line of the lane. A band filled with one flat colour
        // would give a set of size 1.
        for (int x = 240; x < 300; ++x)
            colours.insert(image.pixel(x, top(pLane) + 10));
        QVERIFY(colours.size() > 1);
    }

    void clicksSelectThePlaybackLane()
    {
        MUTimelinePlaybackPanel *pLane = lane("V");
        const QPoint onLane(100, top(pLane) + 10);
        QTest::mouseClick(panel(), Qt::LeftButton, {}, onLane);
        QVERIFY(pLane->isSelected());
        QVERIFY(pLane->isSelectedAllPlaybackItems());
        QVERIFY(m_p->element("V")->isSelected());
        // Ctrl on the selected lane clears it with its markers.
        QTest::mouseClick(panel(), Qt::LeftButton, Qt::ControlModifier, onLane);
        QVERIFY(!pLane->isSelected());
        QVERIFY(!pLane->isSelectedPlaybackItem());
        // Right of the add icon's column the left button misses the lane.
        QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(120, top(m_p->row("D")) + 10));
        // The plain click on D's row replaced the selection, so V's lane and element both drop
        // out. The right-button checks below rely on starting from this state.
        QVERIFY(!pLane->isSelected());
        QVERIFY(!m_p->element("V")->isSelected());
        // The right button takes it from x 57 on.
        QTest::mouseClick(panel(), Qt::RightButton, {}, QPoint(56, top(pLane) + 10));
        // The miss at 56 has to be tried before the hit at 57, as a hit leaves the lane selected
        // and would hide a wrong boundary.
        QVERIFY(!pLane->isSelected());
        QTest::mouseClick(panel(), Qt::RightButton, {}, QPoint(57, top(pLane) + 10));
        QVERIFY(pLane->isSelected());
        QVERIFY(pLane->isSelectedAllPlaybackItems());
        QVERIFY(m_p->element("V")->isSelected());
    }

    void iconOpensMenuWiredToItsRow()
    {
        QList<QStringList> lsMenus;
        QString strChoice;
        // Stands in for showing the menu: it records the entry texts, marking disabled ones with
        // "(off)", and then triggers the entry whose text equals strChoice. The texts are recorded
        // before triggering, so effects of the chosen action can't alter the record. With
        // strChoice empty nothing is triggered.
        MUTimelineScenePanel::setMenuRunner([&](QMenu *pMenu, const QPoint &) {
            QStringList ls;
            for (QAction *pAction : pMenu->actions())
                ls << pAction->text() + (pAction->isEnabled() ? "" : "(off)");
            lsMenus << ls;
            for (QAction *pAction : pMenu->actions()) {
                if (pAction->text() == strChoice)
                    pAction->trigger();
            }
        });
        QUndoStack *pStack = m_p->pDocument->getUndoStack();
        const int nSteps = pStack->count();
        // 1000 lies between the existing actions at 0 and 2000, so the entries are enabled. The
        // expected texts below carry no "(off)" and so check that too.
        m_p->timeline()->setCurrentTime(1000);
        strChoice = QStringLiteral("Play");
        QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(290, top(lane("V")) + 10));
        settle();
        QCOMPARE(lsMenus.size(), 1);
        QCOMPARE(lsMenus.first(), (QStringList{"Start", "Play", "Play From", "Pause", "Pause At"}));
        // The whole insertion has to be a single undo step.
        QCOMPARE(pStack->count(), nSteps + 1);
        QCOMPARE(pStack->undoText(), QStringLiteral("Add Playback Play"));
        QCOMPARE(actionTimes("V"), (QList<int>{0, 1000, 2000}));

        // Another video's menu takes the actions over: Pause goes there only.
        addVideo("W", 902);
        m_p->timeline()->setCurrentTime(1500);
        strChoice.clear();
        std::unique_ptr<QMenu> pMenu(panel()->createPlaybackMenu(m_p->row("W")));
        QVERIFY(pMenu);
        // Triggered on the registered action rather than through the menu, which shows that
        // building W's menu alone moved the wiring from V to W.
        action(3)->trigger();
        settle();
        QCOMPARE(pStack->undoText(), QStringLiteral("Add Playback Pause"));
        QCOMPARE(actionTimes("W"), (QList<int>{0, 1500, 2000}));
        QCOMPARE(actionTimes("V"), (QList<int>{0, 1000, 2000}));
    }

    void entriesFollowTheActionAtThePlayhead_data()
    {
        QTest::addColumn<int>("nTime");
        QTest::addColumn<bool>("bEnabled");
        // Entries are disabled only when the playhead is exactly on an existing action; 1999 and
        // 2001 already count as free. The type of the action there makes no difference, as the
        // Start at 0 shows.
        QTest::newRow("on the Pause") << 2000 << false;
        QTest::newRow("1 ms after") << 2001 << true;
        QTest::newRow("1 ms before") << 1999 << true;
        QTest::newRow("on the Start") << 0 << false;
    }
    void entriesFollowTheActionAtThePlayhead()
    {
        QFETCH(int, nTime);
        QFETCH(bool, bEnabled);
        m_p->timeline()->setCurrentTime(nTime);
        std::unique_ptr<QMenu> pMenu(panel()->createPlaybackMenu(m_p->row("V")));
        QVERIFY(pMenu);
        // Without the count, the loop below would pass on an empty menu.
        QCOMPARE(pMenu->actions().size(), 5);
        for (QAction *pAction : pMenu->actions())
            QCOMPARE(pAction->isEnabled(), bEnabled);
    }

    void rowWithoutPlaybackLaneIsSkipped()
    {
        // Built first so that the actions are wired to V; otherwise the test couldn't tell a
        // released wiring from one that never existed.
        std::unique_ptr<QMenu> pMenu(panel()->createPlaybackMenu(m_p->row("V")));
        // A Div has no lane: the actions leave V and go nowhere.
        std::unique_ptr<QMenu> pDiv(panel()->createPlaybackMenu(m_p->row("D")));
        QVERIFY(pDiv);
        for (QAction *pAction : pDiv->actions())
            QVERIFY(!pAction->isEnabled());
        // 500 is free in V, so a leftover wiring would show up as 0, 500, 2000.
        m_p->timeline()->setCurrentTime(500);
        action(1)->trigger();
        settle();
        QCOMPARE(actionTimes("V"), (QList<int>{0, 2000}));
    }

    void clicksClearLabelsAndTriggers_data()
    {
        QTest::addColumn<QString>("strGesture");
        QTest::addColumn<bool>("bCleared");
        QTest::newRow("list row") << "list" << true;
        QTest::newRow("list row, Ctrl") << "list-ctrl" << false;
        QTest::newRow("view key") << "key" << true;
        QTest::newRow("view key, Ctrl right") << "key-ctrl-right" << false;
        QTest::newRow("view row") << "row" << true;
        QTest::newRow("view segment") << "segment" << true;
    }
    void clicksClearLabelsAndTriggers()
    {
        QFETCH(QString, strGesture);
        QFETCH(bool, bCleared);
        m_p->timeline()->addLabel(QStringLiteral("Intro"), 300);
        auto *pList = new MUEventListenerList;
        auto *pListener = new MUEventListener;
        pListener->setEventType(MUEventListener::EventTrigger);
        pListener->setEventData(QJsonObject{{"action_time", 700}});
        pList->addEventListener(pListener, -1);
        m_p->timeline()->addTrigger(pList);
        // Labels, triggers and rows are fetched after this reload, since the label and trigger
        // were just added to the model.
        view()->reloadTimeline();
        m_p->row("G")->expand(true);
        m_p->row("A")->expandKeyframeItem(true);
        scene()->refresh();
        QCoreApplication::processEvents();
        // value(0) gives null when there is no item, so a missing label or trigger fails the check
        // below instead of crashing.
        QGraphicsItem *pLabel = scene()->getLabelPane()->getLabelItems().value(0);
        QGraphicsItem *pTrigger = scene()->getTriggerPane()->getTriggerItems().value(0);
        QVERIFY(pLabel && pTrigger);
        // Selected directly, so no click handling runs before the gesture under test. The Ctrl
        // cases expect both to stay selected, which also proves that the selection took hold in
        // the first place.
        pLabel->setSelected(true);
        pTrigger->setSelected(true);
        if (strGesture == "list") {
            QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(120, top(m_p->row("D")) + 10));
        } else if (strGesture == "list-ctrl") {
            QTest::mouseClick(panel(), Qt::LeftButton, Qt::ControlModifier, QPoint(120, top(m_p->row("D")) + 10));
        } else if (strGesture == "key") {
            click(view(), centre(key(m_p.get(), "A", 0)));
        } else if (strGesture == "key-ctrl-right") {
            click(view(), centre(key(m_p.get(), "A", 0)), Qt::RightButton, Qt::ControlModifier);
        } else if (strGesture == "row") {
            click(view(), centre(m_p->row("A")) + QPointF(0, 0));
        } else {
            // Qualified because the member lane() hides the namespace function of the same name
            // inside this class. This last branch serves "segment", and any gesture not named
            // above would end up here as well.
            MUKeyframeGraphicsItem *pLane = TimelineEdit::lane(m_p.get(), "A");
            // Halfway between the first two keys in x, at the lane's own height in y, so the click
            // lands on the stretch between them and not on a key.
            const QPointF between = (centre(key(m_p.get(), "A", 0)) + centre(key(m_p.get(), "A", 1))) / 2;
            click(view(), QPointF(between.x(), centre(pLane).y()));
        }
        QCOMPARE(!pLabel->isSelected(), bCleared);
        QCOMPARE(!pTrigger->isSelected(), bCleared);
    }

    void listRepaintsOnFirstAndLastListener()
    {
        // Only the step from no listener to one, and back to none, should repaint the list. Going
        // from one to two or from two to one must cause no paint at all.
        PaintCounter counter;
        panel()->installEventFilter(&counter);
        MUElement *pD = m_p->element("D");
        auto submit = [&](bool bAdd, MUEventListener *pListener) {
            auto *pCommand = new MUCommand(m_p->pDocument, QStringLiteral("Event"), nullptr, nullptr);
            auto *pAction = new MUCommandAction(bAdd ? MUCommandAction::AddEvent : MUCommandAction::RemoveEvent,
                                                m_p->pDocument, 3, false);
            // The parameters are read by position: the listener list, an index, then the listener.
            // The cast passes the element as its listener list base.
            pAction->m_lsParams << new MUCmdParam(static_cast<MUEventListenerList *>(pD), false) << new MUCmdParam(-1)
                                << new MUCmdParam(pListener, bAdd);
            pCommand->addAction(pAction);
            m_p->pDocument->submitCommand(pCommand, false);
            settle();
        };
        auto makeClick = [] {
            auto *p = new MUEventListener;
            p->setEventType(MUEventListener::EventMouseClick);
            return p;
        };
        // Drains paints still pending from init(), which would otherwise be counted against the
        // first command.
        settle();
        MUEventListener *pFirst = makeClick();
        MUEventListener *pSecond = makeClick();
        counter.nPaints = 0;
        submit(true, pFirst);
        QVERIFY(counter.nPaints > 0);
        counter.nPaints = 0;
        submit(true, pSecond);
        QCOMPARE(counter.nPaints, 0);
        // The second listener goes first, so the list drops from two to one here and reaches empty
        // only with the removal of pFirst.
        submit(false, pSecond);
        QCOMPARE(counter.nPaints, 0);
        submit(false, pFirst);
        QVERIFY(counter.nPaints > 0);
        panel()->removeEventFilter(&counter);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it, at the end.
MUREL_TEST(TestTimelineListPlayback)
#include "tst_timelinelistplayback.moc"
