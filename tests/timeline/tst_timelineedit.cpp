/*
 * Drives a timeline view in three ways, by hand-made update messages, by synthetic mouse input and
 * by direct calls of its editing methods, and then compares the scene's items, the model, the
 * messages sent and the undo stack. The messages of a command come first and CommandFinished
 * closes them; the view marks work as pending on the former and carries it out on the latter. A
 * test starts from a fresh host, so edits don't carry over from one to the next. At the opening
 * scale 50 px make a second, so one pixel is 20 ms, and many expected numbers follow from that.
 */
#include "editfixture.h"

#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"

#include <QAction>

using namespace TimelineEdit;

namespace {

// Sends one made-up view-update message to the view.
void sendMessage(MUTimelineView *pView, int nId, const QList<MUCmdParam *> &lsParams, bool bUndo)
{
    // The message holds a pointer to a changeable list, so the constant argument is copied to a
    // local one.
    QList<MUCmdParam *> ls = lsParams;
    MUUpdateViewInfo info;
    info.cmd = nId;
    info.params = &ls;
    info.isUndoCmd = bUndo;
    // The call is direct when the view lives in the calling thread, so info and ls, both on the
    // stack, are still there while the slot reads them.
    QMetaObject::invokeMethod(pView, "handleDocumentChanged", Q_ARG(QObject *, &info));
    // The parameters belong to this function once passed in. Callers must create new ones for a
    // message and must not use them afterwards.
    qDeleteAll(ls);
}

void closeCommand(MUTimelineView *pView)
{
    // Runs the work that earlier messages left pending. A test that looks at item positions or
    // rebuilt rows has to call this first.
    sendMessage(pView, MUCommandAction::CommandFinished, {}, false);
}

} // namespace

class TestTimelineEdit : public QObject
{
    Q_OBJECT
private:
    // Replaced before each test function and each data row. The accessors below go through it on
    // every call, so they don't hold on to a view or scene of an earlier host.
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    IEditor *editor() const { return EditorManager::getInstance()->activeEditor(); }
    // The model side of C's lane. It opens with keys at 0, 500 and 1000 ms, which stand at x 0, 25
    // and 50.
    MUKeyframe *opacityOfC() const { return lane(m_p.get(), "C")->getKeyframe(); }

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        // Qt Test skips the test function when init() fails, so the tests can rely on an open,
        // shown timeline.
        QVERIFY(m_p->openShown());
    }
    // Runs even if a check made the test return early, so the host is dropped in that case too.
    void cleanup() { m_p.reset(); }

    // ---- view updates ----------------------------------------------------

    void messagesChangeItems_data()
    {
        // strEffect picks the branch of the test: a text that starts with "key", one that contains
        // "lane", and otherwise the selection and state cases, which go by nId.
        QTest::addColumn<int>("nId");
        QTest::addColumn<bool>("bUndo");
        QTest::addColumn<QString>("strEffect");
        QTest::newRow("25 adds a key") << 25 << false << "key added";
        // Undoing an addition must look to the view like message 26, a removal, and the other way
        // round two rows below.
        QTest::newRow("25 undone removes it") << 25 << true << "key removed";
        QTest::newRow("26 removes a key") << 26 << false << "key removed";
        QTest::newRow("26 undone adds it") << 26 << true << "key added";
        QTest::newRow("28 moves a key") << 28 << false << "key moved";
        QTest::newRow("19 adds a lane") << 19 << false << "lane added";
        QTest::newRow("19 on another layout") << 19 << false << "no lane";
        QTest::newRow("20 undone adds a lane") << 20 << true << "lane added";
        QTest::newRow("1005 disables and deselects") << 1005 << false << "disabled";
        QTest::newRow("1006 hidden deselects") << 1006 << false << "deselected";
        QTest::newRow("33 deselects a row") << 33 << false << "deselected";
    }
    // The view is only told of changes, it doesn't make them. So each branch first puts the model
    // into the state after the change and then sends the message that reports it.
    void messagesChangeItems()
    {
        QFETCH(int, nId);
        QFETCH(bool, bUndo);
        QFETCH(QString, strEffect);
        MUKeyframe *pKeyframe = opacityOfC();
        MUElement *pC = m_p->element("C");
        MUElement *pD = m_p->element("D");
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        if (strEffect.startsWith("key")) {
            auto *pKeyValue = new MUKeyValue(250, 0.5);
            // True when the key exists after the message: 25 done gives true != false, 26 undone
            // gives false != true. The two removals give false. 28 gives false as well, which is
            // why the next line names it separately.
            const bool bInModel = (nId == 25) != bUndo;
            if (bInModel || nId == 28)
                pKeyframe->addKeyValue(pKeyValue, QEasingCurve::Linear, true);
            if (nId == 28) {
                pKeyframe->moveKeyValue(pKeyValue, 300);
                sendMessage(view(), 28, {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKeyValue, false)}, false);
                // The lane reads the new time at once, while the item's place waits for the layout
                // that the closing message runs.
                QCOMPARE(pLane->keyTime(pKeyValue), 300);
                QVERIFY(view()->isRelayoutPending());
                closeCommand(view());
                // 300 ms at 50 px per second is x 15.
                QCOMPARE(pLane->getChildItem(pKeyValue)->x(), 15.0);
                return;
            }
            // A key that leaves takes its selection with it.
            if (!bInModel)
                pLane->setKeySelected(pKeyValue, true);
            sendMessage(view(), nId, {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKeyValue, false)}, bUndo);
            closeCommand(view());
            // In the removal rows the key never entered the model, so after the closing layout the
            // lane must have no item for it.
            QCOMPARE(bool(pLane->getChildItem(pKeyValue)), strEffect == "key added");
            QVERIFY(!pLane->isKeySelected(pKeyValue));
            // A key that was added stays with its keyframe; one that wasn't has no other holder
            // and is freed here.
            if (!bInModel)
                delete pKeyValue;
            return;
        }
        if (strEffect.contains("lane")) {
            // This keyframe is held by the test alone and is not put into the timeline, so that a
            // lane can come only from the message.
            std::unique_ptr<MUKeyframe> pNew(MUKeyframe::createKeyframe(MU::PropWidth, pD, LayoutKey(0, 0)));
            pNew->addKeyValue(new MUKeyValue(0, 10.0), QEasingCurve::Linear, true);
            // The document shows layout (0, 0). A keyframe reported for (1, 0) must not get a lane
            // in it.
            const LayoutKey layout = strEffect == "no lane" ? LayoutKey(1, 0) : LayoutKey(0, 0);
            auto *pLayout = new MUCmdParam();
            pLayout->setValue(layout);
            sendMessage(view(), nId,
                        {new MUCmdParam(pNew.get(), false), new MUCmdParam(pD, false),
                         new MUCmdParam(m_p->timeline(), false), pLayout},
                        bUndo);
            QCOMPARE(m_p->row("D")->getKeyframeItems().size(), strEffect == "no lane" ? 0 : 1);
            // The lane refers to pNew, which is destroyed on leaving this block, so the lane has
            // to go first.
            m_p->row("D")->clearAllKeyframeItem();
            return;
        }
        // Selection and state: C's row selected with its items first.
        m_p->row("C")->setSelected(true);
        // Both the row and its keys are selected, so that the checks at the end show the message
        // clearing the two of them.
        m_p->row("C")->selectAllKeyframeItems();
        if (nId == 1005) {
            // The lock is set on the element before the message, and the row and its lane have to
            // follow it.
            pC->setLocked(true);
            sendMessage(view(), 1005, {new MUCmdParam(pC, false), new MUCmdParam(false)}, false);
            QVERIFY(!m_p->row("C")->isEnabled());
            QVERIFY(!pLane->isEnabled());
        } else if (nId == 1006) {
            sendMessage(view(), 1006, {new MUCmdParam(pC, false), new MUCmdParam(true)}, false);
        } else {
            // Message 33 reports a selection that has already changed, so the element is
            // deselected by hand first.
            pC->setSelected(false);
            sendMessage(view(), 33, {new MUCmdParam(pC, false), new MUCmdParam(false)}, false);
        }
        // Shared by 1005, 1006 and 33: whichever way the row loses its selection, its key items
        // lose theirs too.
        QVERIFY(!m_p->row("C")->isSelected());
        QVERIFY(!pLane->isSelectedChildItem());
    }

    void reloadWaitsForTheClosingMessage_data()
    {
        QTest::addColumn<int>("nId");
        QTest::newRow("9") << 9;
        QTest::newRow("10") << 10;
        QTest::newRow("11") << 11;
        QTest::newRow("43") << 43;
    }
    void reloadWaitsForTheClosingMessage()
    {
        QFETCH(int, nId);
        // Marked: a new row may take the freed one's address.
        MUElementGraphicsItem *pRow = m_p->row("C");
        // A newly built graphics item has no data under key 0, so an invalid value later proves
        // that the row was built anew.
        pRow->setData(0, QStringLiteral("old"));
        sendMessage(view(), nId, {new MUCmdParam(), new MUCmdParam(m_p->timeline(), false)}, false);
        QVERIFY(view()->isReloadPending());
        // The old row has to survive the message itself; only the closing message may replace it.
        QCOMPARE(m_p->row("C"), pRow);
        closeCommand(view());
        QVERIFY(!view()->isReloadPending());
        QVERIFY(!m_p->row("C")->data(0).isValid());
    }

    // The element messages set a rebuild flag of their own, apart from the reload flag tested
    // above. The mark is set again in each round because the round before replaced the row that
    // carried it.
    void elementMessagesRebuildRows()
    {
        for (int nId : {1, 2, 3, 4}) {
            // Marked: a new row may take the freed one's address.
            m_p->row("C")->setData(0, QStringLiteral("old"));
            sendMessage(view(), nId, {}, false);
            QVERIFY(view()->isRowsRebuildPending());
            closeCommand(view());
            QVERIFY(!view()->isRowsRebuildPending());
            QVERIFY(!m_p->row("C")->data(0).isValid());
        }
    }

    void aThreeKeyCommandPlacesItemsAtTheClosingMessage()
    {
        MUKeyframe *pKeyframe = opacityOfC();
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        auto *pCommand = new MUCommand(m_p->pDocument, "Add Keys", nullptr, nullptr);
        for (int t : {100, 200, 300}) {
            auto *pAction = new MUCommandAction(MUCommandAction::AddKeyValue, m_p->pDocument, 4, false);
            pAction->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(new MUKeyValue(t, 0.5), true)
                                << new MUCmdParam(int(QEasingCurve::Linear)) << new MUCmdParam(true);
            pCommand->addAction(pAction);
        }
        // lsAtAdd notes whether the item was there right after its AddKeyValue message, lsAtClose
        // where the items stood after the closing one.
        QList<bool> lsAtAdd;
        QList<QPointF> lsAtClose;
        // Connected after the view: sees the items once the view handled each message.
        auto c = connect(editor(), &IEditor::documentDataChanged, [&](QObject *pInfo) {
            auto *p = static_cast<MUUpdateViewInfo *>(pInfo);
            if (p->cmd == MUCommandAction::AddKeyValue)
                lsAtAdd << bool(pLane->getChildItem(p->params->at(1)->getAsKeyValueAnimation()));
            // The isEmpty() test keeps the positions of the first closing message, should another
            // one follow.
            if (p->cmd == MUCommandAction::CommandFinished && lsAtClose.isEmpty())
                for (MUKeyValueGraphicsItem *pItem : pLane->getChildKeyframeItems())
                    lsAtClose << pItem->pos();
        });
        m_p->pDocument->submitCommand(pCommand, false);
        // The lambda refers to locals of this function, so the connection must end before they go
        // out of scope.
        disconnect(c);
        // The new keys' items come with the closing layout.
        QCOMPARE(lsAtAdd, QList<bool>({false, false, false}));
        const double y = pLane->y() + 5;
        // The new keys at 100, 200 and 300 ms stand at x 5, 10 and 15, sorted in between the old
        // ones at 0, 25 and 50.
        QCOMPARE(lsAtClose, QList<QPointF>({QPointF(0, y), QPointF(5, y), QPointF(10, y), QPointF(15, y),
                                            QPointF(25, y), QPointF(50, y)}));
    }

    // ---- selection -------------------------------------------------------

    void selectingAKeyRecordsItsGroupsFirstOutsideTheUndoStack()
    {
        const int nUndo = stack()->count();
        MessageLog log(editor());
        QStringList lsNames;
        auto c = connect(editor(), &IEditor::documentDataChanged, [&](QObject *pInfo) {
            auto *p = static_cast<MUUpdateViewInfo *>(pInfo);
            if (p->cmd == MUCommandAction::SelectElement)
                lsNames << p->params->at(0)->getAsElement()->getName();
        });
        click(view(), centre(key(m_p.get(), "C", 1)));
        disconnect(c);
        // One click gives three selection messages: the two groups around C from the outside in,
        // then C itself.
        QCOMPARE(log.actions(), QList<int>({33, 33, 33}));
        QCOMPARE(lsNames, QStringList({"G", "H", "C"}));
        // Selecting must not become a step that the user can undo.
        QCOMPARE(stack()->count(), nUndo);
        QVERIFY(m_p->element("G")->isSelected());
        QVERIFY(m_p->element("H")->isSelected());
        QVERIFY(m_p->element("C")->isSelected());
        QVERIFY(key(m_p.get(), "C", 1)->isSelected());
        // Only the clicked key is selected, not its neighbours in the lane.
        QVERIFY(!key(m_p.get(), "C", 0)->isSelected());
    }

    void deselectingAGroupWithASelectedChildClearsOnlyItsItems()
    {
        // Selecting a key of C also selects the groups G and H that hold it, which sets up a group
        // with a selected child.
        click(view(), centre(key(m_p.get(), "C", 1)));
        MUElementGraphicsItem *pG = m_p->row("G");
        pG->setSelected(true);
        MUCommand *pCommand = scene()->createSelectionCommand();
        scene()->createElemSelectionAct(m_p->element("G"), false, pCommand);
        // While C is selected its group has to stay selected in the model, so no action is created
        // and only G's row item is cleared.
        QVERIFY(pCommand->getActions().isEmpty());
        // The command was never submitted, so the test still has to free it.
        delete pCommand;
        QVERIFY(m_p->element("G")->isSelected());
        QVERIFY(!pG->isSelected());
        QVERIFY(key(m_p.get(), "C", 1)->isSelected());
    }

    void leftPressOnEmptySpaceDeselectsAll()
    {
        click(view(), centre(key(m_p.get(), "C", 1)));
        MessageLog log(editor());
        // x 600 is 12000 ms, far beyond the last key. The press lies in D's row, yet with the left
        // button it selects nothing.
        click(view(), QPointF(600, m_p->row("D")->y() + 10));
        for (const char *psz : {"G", "H", "C", "D"})
            QVERIFY2(!m_p->element(psz)->isSelected(), psz);
        QVERIFY(!key(m_p.get(), "C", 1)->isSelected());
        // G, H and C each report their deselection. D was not selected and sends no message.
        QCOMPARE(log.count(33), 3);
    }

    void rightPressOnEmptySpaceSelectsThatRowAlone()
    {
        click(view(), centre(key(m_p.get(), "C", 1)));
        // The same spot as in the test before, but the right button selects the row under it and
        // drops the old selection.
        click(view(), QPointF(600, m_p->row("D")->y() + 10), Qt::RightButton);
        QVERIFY(m_p->element("D")->isSelected());
        QVERIFY(!m_p->element("C")->isSelected());
        QVERIFY(!m_p->element("G")->isSelected());
        QVERIFY(!key(m_p.get(), "C", 1)->isSelected());
    }

    // ---- dragging --------------------------------------------------------

    void twoKeysDraggedRightStopOnTheNextKeyAndMerge()
    {
        const QJsonObject joBefore = timelineJson(m_p.get());
        const int nUndo = stack()->count();
        click(view(), centre(key(m_p.get(), "C", 0)));
        click(view(), centre(key(m_p.get(), "C", 1)), Qt::LeftButton, Qt::ControlModifier);
        // The last argument leaves the button held, so the times below are read in the middle of
        // the drag. 40 px would be 800 ms, but the key at 500 may go no further than the next one
        // at 1000, so both keys move by 500.
        drag(view(), centre(key(m_p.get(), "C", 1)), 40, {}, false);
        QCOMPARE(key(m_p.get(), "C", 1)->getTime(), 1000);
        QCOMPARE(key(m_p.get(), "C", 0)->getTime(), 500);
        release(view(), centre(key(m_p.get(), "C", 1)));
        QCOMPARE(stack()->count(), nUndo + 1);
        QCOMPARE(stack()->text(stack()->count() - 1), QString("Move Timeline Items"));
        // On release the dragged key lands on the one at 1000 and the two become one, so three
        // keys are now two.
        QCOMPARE(keyTimes(opacityOfC()), QString("500 1000"));
        stack()->undo();
        // One undo has to bring back the merged key as well as the old times.
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    void aSelectionDraggedLeftStopsAtTimeZero()
    {
        MUElementGraphicsItem *pRow = m_p->row("A");
        // 10 px move both keys by 200 ms, from 0 and 1000 to 200 and 1200, which gives the next
        // drag some room to the left.
        drag(view(), pRow->scenePos() + QPointF(25, 15), 10);
        MUKeyframe *pLeft = lane(m_p.get(), "A")->getKeyframe();
        QCOMPARE(keyTimes(pLeft), QString("200 1200"));
        // Looked up again, since an edit may have replaced the row.
        pRow = m_p->row("A");
        // -200 px would be -4000 ms. The earliest key stops at 0 after 200 ms, and the other keeps
        // its distance of 1000 ms.
        drag(view(), pRow->scenePos() + QPointF(25, 15), -200, {}, false);
        QCOMPARE(key(m_p.get(), "A", 0)->getTime(), 0);
        QCOMPARE(key(m_p.get(), "A", 1)->getTime(), 1000);
        release(view(), pRow->scenePos() + QPointF(-175, 15));
        QCOMPARE(keyTimes(pLeft), QString("0 1000"));
    }

    void theCoincidencePassTakesTheNeighboursTime()
    {
        MUKeyframe *pKeyframe = opacityOfC();
        pKeyframe->moveKeyValue(pKeyframe->getKeyValues().at(2), 990);
        // The key was moved directly in the model, without a message, so the view has to be
        // reloaded to see it.
        view()->reloadTimeline();
        click(view(), centre(key(m_p.get(), "C", 1)));
        // Control: no snapping; the drop pixel 50 reads 1000 ms.
        drag(view(), centre(key(m_p.get(), "C", 1)), 30, Qt::ControlModifier, false);
        // 990 ms is 49.5 px, but the item stands on the whole pixel 50, which would read as 1000
        // ms. Without the pass the two keys would end up 10 ms apart instead of merging.
        QCOMPARE(key(m_p.get(), "C", 1)->x(), 50.0);
        QCOMPARE(key(m_p.get(), "C", 1)->getTime(), 990);
        release(view(), centre(key(m_p.get(), "C", 1)), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(keyTimes(pKeyframe), QString("0 990"));
    }

    void aReleaseAtThePressXCompletesNoKey()
    {
        const int nUndo = stack()->count();
        click(view(), centre(key(m_p.get(), "C", 1)));
        const QPointF pt = centre(key(m_p.get(), "C", 1));
        press(view(), pt);
        // A move straight down counts as a move but changes no time. With the release at the x of
        // the press there is nothing to complete, so no undo step may appear.
        moveHeld(view(), pt + QPointF(0, 8));
        QVERIFY(scene()->isMoved());
        release(view(), pt);
        QCOMPARE(stack()->count(), nUndo);
        QCOMPARE(keyTimes(opacityOfC()), QString("0 500 1000"));
    }

    // ---- snapping --------------------------------------------------------

    void snappingCandidates_data()
    {
        QTest::addColumn<QString>("strSetup");
        QTest::addColumn<int>("nX");
        QTest::addColumn<int>("nExpected");
        // Pixel 46 reads 920 ms and lies 4 px from the key at x 50, so it snaps to 1000. One pixel
        // further away, in the next row, 900 ms stays as it is.
        QTest::newRow("4 px from a key") << "" << 46 << 1000;
        QTest::newRow("5 px from a key") << "" << 45 << 900;
        QTest::newRow("snapping off") << "off" << 46 << 920;
        // 1060 ms is x 53, only 1 px from pixel 52, while the key at x 50 is 2 px away. The key
        // still wins, as the order of the candidates decides and not the distance.
        QTest::newRow("first candidate wins over a nearer playhead") << "playhead 1060" << 52 << 1000;
        // At this scale pixel 148 reads 1480 ms, 2 px from the half second at 1500.
        QTest::newRow("grid off at 100 px/s: half seconds") << "100" << 148 << 1500;
        // Pixel 118 reads 2360 ms. Grid steps 10 px apart are 200 ms apart, so the nearest one is
        // 2400.
        QTest::newRow("30 per second at 50 px/s: every 10 px") << "grid 30" << 118 << 2400;
    }
    void snappingCandidates()
    {
        QFETCH(QString, strSetup);
        QFETCH(int, nX);
        QFETCH(int, nExpected);
        MUTimeline *pTimeline = m_p->timeline();
        if (strSetup == "off")
            scene()->showSnapping(false);
        if (strSetup == "playhead 1060")
            view()->setCurrentTime(1060);
        if (strSetup == "100") {
            // The scale is passed in hundredths, so 10000 means 100 px per second and one pixel is
            // 10 ms.
            m_p->pWindow->getTimelineRulerPanel()->setPixelPerSec(10000);
            pTimeline->showGrid(false);
        }
        if (strSetup == "grid 30") {
            pTimeline->showGrid(true);
            pTimeline->setGridSize(30);
        }
        // Has to come after the setup above, so that the check below doesn't work from an earlier
        // snapping state.
        scene()->resetSnapping();
        int t = scene()->pixel2Time(nX);
        // t is changed in place when a candidate is near enough, and the result says whether that
        // happened.
        const bool bSnapped = scene()->checkSnapping(t);
        QCOMPARE(t, nExpected);
        // The raw time is worked out again to tell the two cases apart: 920 turned into 1000 must
        // report true, 900 left alone must report false.
        QCOMPARE(bSnapped, scene()->pixel2Time(nX) != nExpected);
    }

    void exactlyControlDisablesSnapping_data()
    {
        QTest::addColumn<int>("nModifiers");
        QTest::addColumn<int>("nTime");
        // 22 px take the key from x 25 to 47, which is 940 ms and 3 px short of the key at x 50.
        // With snapping it goes to 1000.
        QTest::newRow("control") << int(Qt::ControlModifier) << 940;
        // Control together with another modifier is not the switch, so the key snaps as if none
        // were held.
        QTest::newRow("control and shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << 1000;
        QTest::newRow("none") << int(Qt::NoModifier) << 1000;
    }
    void exactlyControlDisablesSnapping()
    {
        QFETCH(int, nModifiers);
        QFETCH(int, nTime);
        click(view(), centre(key(m_p.get(), "C", 1)));
        drag(view(), centre(key(m_p.get(), "C", 1)), 22, Qt::KeyboardModifiers(nModifiers), false);
        QCOMPARE(key(m_p.get(), "C", 1)->getTime(), nTime);
        release(view(), centre(key(m_p.get(), "C", 1)), Qt::LeftButton, Qt::KeyboardModifiers(nModifiers));
    }

    void aShortenedSnapMovesTheItemButKeepsItsTime()
    {
        // 440 ms is x 22. The drag of -24 px brings A's key from x 50 to 26, near enough to snap
        // to this playhead.
        view()->setCurrentTime(440);
        click(view(), centre(key(m_p.get(), "C", 1)));
        click(view(), centre(key(m_p.get(), "A", 1)), Qt::LeftButton, Qt::ControlModifier);
        drag(view(), centre(key(m_p.get(), "C", 1)), -24, {}, false);
        MUKeyValueGraphicsItem *pA1 = key(m_p.get(), "A", 1);
        // The snap asks for 4 px more, but C's key, then at x 1, can go only 1 px before time
        // zero. So both items move 1 px, A's to x 25 and C's to x 0.
        QCOMPARE(pA1->x(), 25.0);
        // The time still belongs to x 26, where the key was before the shortened snap.
        QCOMPARE(pA1->getTime(), 520);
        QCOMPARE(key(m_p.get(), "C", 1)->x(), 0.0);
        release(view(), centre(key(m_p.get(), "C", 1)));
    }

    void theDraggedPlayheadSnapsToSelectedKeys()
    {
        MUTimeline *pTimeline = m_p->timeline();
        pTimeline->showGrid(true);
        pTimeline->setGridSize(1);
        click(view(), centre(key(m_p.get(), "C", 1)));
        MUTimelineRulerPanel *pRuler = m_p->pWindow->getTimelineRulerPanel();
        const int o = view()->getViewStart().x();
        // The press itself doesn't snap: 460 ms is x 23, only 2 px from the selected key at 500,
        // and is kept.
        QTest::mousePress(pRuler, Qt::LeftButton, {}, QPoint(o + 29, 12));
        QCOMPARE(pTimeline->getCurrentTime(), 460);
        // Built by hand so that it names the left button as held, with no button as its cause,
        // which is how Qt reports a move during a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(o + 35, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pRuler, &move);
        // 6 px further the playhead would read 580 ms, 4 px past the selected key, and is drawn
        // back to 500.
        QCOMPARE(pTimeline->getCurrentTime(), 500);
        QTest::mouseRelease(pRuler, Qt::LeftButton, {}, QPoint(o + 35, 12));
        QVERIFY(!scene()->isSnapped());
    }

    // ---- rubber band -----------------------------------------------------

    void rubberBand_data()
    {
        // The bands are relative to the lane; the test shifts them down to the lane's place in the
        // scene.
        QTest::addColumn<QRectF>("band");
        QTest::addColumn<QString>("strKeys");
        QTest::addColumn<int>("nSegments");
        // C's keys stand at x 0, 25 and 50; the lane row is 20 px high.
        QTest::newRow("between two keys") << QRectF(13, 5, 6, 8) << "1 1 0" << 1;
        // The band begins at 24, left of the key at 25, so it meets the segments on both sides of
        // it. Each segment brings in the keys at its two ends, and so all three are selected.
        QTest::newRow("over a middle key") << QRectF(24, 5, 12, 8) << "1 1 1" << 2;
        // A band that reaches no further than x 4 may select neither the key nor the segment
        // beside it.
        QTest::newRow("outer half of the first key") << QRectF(0, 5, 4, 8) << "0 0 0" << 0;
        QTest::newRow("zero height") << QRectF(0, 8, 60, 0) << "0 0 0" << 0;
    }
    void rubberBand()
    {
        QFETCH(QRectF, band);
        QFETCH(QString, strKeys);
        QFETCH(int, nSegments);
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        // Setting the rectangle selects nothing yet; that takes the call below.
        scene()->setRubberBandRect(band.translated(0, pLane->y()));
        scene()->selectItemByRubberBand();
        QStringList ls;
        for (MUKeyValueGraphicsItem *pItem : pLane->getChildKeyframeItems())
            ls << (pItem->isSelected() ? "1" : "0");
        QCOMPARE(ls.join(' '), strKeys);
        QCOMPARE(pLane->getSelectedKeyframeSegments().size(), nSegments);
        QCOMPARE(m_p->element("C")->isSelected(), nSegments > 0);
        // Shrinking away deselects again.
        scene()->setRubberBandRect(QRectF(300, pLane->y(), 5, 5));
        scene()->selectItemByRubberBand();
        QVERIFY(!pLane->isSelectedChildItem());
        QVERIFY(pLane->getSelectedKeyframeSegments().isEmpty());
    }

    void rubberBandSparesPinnedAndLockedRows()
    {
        // A is locked first, so the band that covers every row has to pass it over and still take
        // C.
        scene()->lockElementItem(m_p->element("A"), true);
        // A band over every row, from the top of the scene.
        const QRectF band(-10, 0, 200, scene()->itemsBoundingRect().bottom());
        scene()->setRubberBandRect(band);
        scene()->selectItemByRubberBand();
        QVERIFY(!m_p->element("A")->isSelected());
        QVERIFY(!key(m_p.get(), "A", 0)->isSelected());
        QVERIFY(m_p->element("C")->isSelected());
        // Scrolled so that C's row sits under the pinned lanes.
        scene()->setRubberBandRect(QRectF());
        scene()->selectItemByRubberBand();
        // The view is made too low for its rows, so that it can scroll at all.
        view()->setFixedHeight(80);
        // The scroll bar limits a value to its range, so the new size must have taken effect
        // before the value is set.
        QApplication::processEvents();
        // C's row now begins 10 px below the top of the view, covered by the pinned lanes, and the
        // 8 px high band there must not reach through to it.
        view()->verticalScrollBar()->setValue(int(m_p->row("C")->y()) - 10);
        scene()->setRubberBandRect(QRectF(-10, m_p->row("C")->y(), 200, 8));
        scene()->selectItemByRubberBand();
        QVERIFY(!m_p->element("C")->isSelected());
    }

    void rubberBandByGesture()
    {
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        const QPointF ptStart(300, pLane->y() + 8);
        // x 300 is empty space, so the press starts a band rather than dragging a key.
        press(view(), ptStart);
        moveHeld(view(), ptStart + QPointF(-20, 0));
        // The band now runs from x 300 back to 13. It doesn't reach the key at 0, but it meets the
        // segment from 0 to 25 and so selects both of its ends.
        moveHeld(view(), QPointF(13, pLane->y() + 12));
        QVERIFY(key(m_p.get(), "C", 0)->isSelected());
        QVERIFY(key(m_p.get(), "C", 2)->isSelected());
        release(view(), QPointF(13, pLane->y() + 12));
        // The release clears the rectangle, while the selection made with it remains.
        QCOMPARE(scene()->getRubberBandRect(), QRectF());
        QVERIFY(key(m_p.get(), "C", 0)->isSelected());
    }

    // ---- keyframe recording ----------------------------------------------

    void recording_data()
    {
        // lsActions lists the ids that must arrive, in order and without selections. 17 stands for
        // a new animation, 19 for a new keyframe and 25 for a new key; a target leaves out those
        // it already has.
        QTest::addColumn<QString>("strTarget");
        QTest::addColumn<int>("nProperty");
        QTest::addColumn<int>("nTime");
        QTest::addColumn<QString>("strMode");
        QTest::addColumn<QList<int>>("lsActions");
        QTest::newRow("element without animation") << "D" << int(MU::PropOpacity) << 0 << "" << QList<int>{17, 1040, 19, 25};
        // An empty target name stands for the current scene, with nothing selected.
        QTest::newRow("scene") << "" << int(MU::PropWidth) << 0 << "" << QList<int>{17, 1040, 19, 25};
        QTest::newRow("layout with animation") << "C" << int(MU::PropOpacity) << 250 << "" << QList<int>{25};
        // A key at the playhead's time leaves nothing to add, so neither a message nor an undo
        // step may come.
        QTest::newRow("key already at the playhead") << "C" << int(MU::PropOpacity) << 500 << "" << QList<int>{};
        QTest::newRow("new keyframe in an animation") << "C" << int(MU::PropLeft) << 0 << "" << QList<int>{1040, 19, 25};
        QTest::newRow("Location's first anchor") << "D" << int(MU::PropLocation) << 0 << "" << QList<int>{17, 19, 29, 25};
        // D has no animation in this layout, so animations are created before the key is.
        QTest::newRow("responsive, non-base layout")
            << "D" << int(MU::PropOpacity) << 0 << "responsive" << QList<int>{17, 17, 17, 1040, 19, 25, 93};
        QTest::newRow("responsive, base layout")
            << "C" << int(MU::PropOpacity) << 250 << "responsive base" << QList<int>{25};
        QTest::newRow("responsive off, every inheriting layout")
            << "C" << int(MU::PropOpacity) << 250 << "off" << QList<int>{25, 25, 25};
    }
    void recording()
    {
        // Sets up the layout mode, selects the target, puts the playhead at the time of the new
        // key and triggers the action. Then it checks the messages, the undo step and the lane.
        QFETCH(QString, strTarget);
        QFETCH(int, nProperty);
        QFETCH(int, nTime);
        QFETCH(QString, strMode);
        QFETCH(QList<int>, lsActions);
        if (!strMode.isEmpty()) {
            QVERIFY(addBreakpoint(m_p.get()));
            MUSymbol *pSymbol = m_p->pDocument->getCurrentSymbol();
            // Plain "responsive" goes on with the layout that adding the breakpoint left current.
            // The other two modes switch to another one or turn the responsive mode off.
            if (strMode != "responsive") {
                auto *pCommand = new MUCommand(m_p->pDocument, "", nullptr, nullptr);
                const bool bOn = strMode == "responsive base";
                pCommand->createActionsToChangeCurrentBreakpoint(pSymbol, bOn ? 0 : 2, 0, bOn, false);
                m_p->pDocument->submitCommand(pCommand, false);
            }
            QCOMPARE(pSymbol->isResponsiveMode(), strMode != "off");
        }
        MUElement *pTarget = strTarget.isEmpty() ? nullptr : m_p->element(strTarget);
        if (pTarget) {
            MUCommand *pSelect = scene()->createSelectionCommand();
            scene()->createElemSelectionAct(pTarget, true, pSelect);
            MUTimelineViewGraphicsScene::runSelectionCommand(pSelect);
        }
        view()->setCurrentTime(nTime);
        const QJsonObject joBefore = timelineJson(m_p.get());
        const int nUndo = stack()->count();
        // addKeyframe() takes no property as an argument. It comes as the data of the action that
        // triggers the slot, so a real action is connected instead of calling the method.
        QAction action;
        action.setData(nProperty);
        connect(&action, &QAction::triggered, view(), &MUTimelineView::addKeyframe);
        // Created after the target was selected, so that the setup's messages are not in the log.
        MessageLog log(editor());
        action.trigger();
        QList<int> lsRun = log.actions();
        // Recording may select things on its way, which is not what these rows compare.
        lsRun.removeAll(MUCommandAction::SelectElement);
        QCOMPARE(lsRun, lsActions);
        if (lsActions.isEmpty()) {
            QCOMPARE(stack()->count(), nUndo);
            return;
        }
        // However many actions were needed, and in however many layouts, they form one step.
        QCOMPARE(stack()->count(), nUndo + 1);
        QCOMPARE(stack()->text(nUndo),
                 QString("Add Keyframe: %1").arg(MUKeyframe::getNameByType(MU::ElementProperty(nProperty))));
        MUElement *pElement = pTarget ? pTarget : view()->getCurrentScene();
        MUElementGraphicsItem *pRow = scene()->getElementItem(pElement);
        QVERIFY(pRow);
        bool bLane = false;
        // A message alone doesn't prove that the user sees the key. There has to be a visible lane
        // of this property with a key at the playhead.
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems())
            bLane |= pLane->getKeyframe()->getType() == nProperty && pLane->isVisible() &&
                     pLane->keyAt(nTime) != nullptr;
        QVERIFY(bLane);
        // Compared only for the rows without a breakpoint setup.
        if (strMode.isEmpty()) {
            stack()->undo();
            QJsonObject joAfter = timelineJson(m_p.get());
            // Created at once, the new animation stays (empty) after the undo.
            if (lsActions.first() != 17)
                QCOMPARE(joAfter, joBefore);
        }
    }

    // ---- transitions -----------------------------------------------------

    void createTransitionOnTheSelectedSegment()
    {
        const QJsonObject joBefore = timelineJson(m_p.get());
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        // x 32 lies between the keys at 25 and 50, so the click selects the second segment, index
        // 1.
        click(view(), pLane->scenePos() + QPointF(32, 10));
        QCOMPARE(pLane->getSelectedKeyframeSegments().size(), 1);
        MessageLog log(editor());
        view()->createTransition();
        QCOMPARE(log.actions(), QList<int>({23}));
        QVERIFY(opacityOfC()->getKeyframeSegments().at(1)->hasTransition());
        QCOMPARE(stack()->text(stack()->count() - 1), QString("Create Transition"));
        stack()->undo();
        // The undo has to restore the whole timeline, not just remove the flag of the transition.
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    void noTransitionForEqualEndsOrDisplay_data()
    {
        QTest::addColumn<bool>("bDisplay");
        QTest::newRow("equal values") << false;
        QTest::newRow("display") << true;
    }
    void noTransitionForEqualEndsOrDisplay()
    {
        QFETCH(bool, bDisplay);
        if (bDisplay) {
            MUKeyframe *pDisplay = TimelineFixture::animate(m_p->timeline(), m_p->element("D"), MU::PropDisplay,
                                                            {{0, 1}, {1000, 0}}, "", false);
            QVERIFY(pDisplay);
        } else {
            // Gives the last key the same value as the one before it, so that the segment between
            // them has nothing to animate.
            opacityOfC()->getKeyValues().at(2)->setValueMinus(1.0);
        }
        view()->reloadTimeline();
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), bDisplay ? "D" : "C");
        // Display's only segment runs from x 0 to 50, so 20 hits it; in C's lane 32 hits the one
        // whose ends were made equal.
        click(view(), pLane->scenePos() + QPointF(bDisplay ? 20 : 32, 10));
        QCOMPARE(pLane->getSelectedKeyframeSegments().size(), 1);
        const int nUndo = stack()->count();
        view()->createTransition();
        // A refused transition must not leave an empty step on the undo stack.
        QCOMPARE(stack()->count(), nUndo);
    }

    void removeTransitionOnTheSelectedSegment()
    {
        const QJsonObject joBefore = timelineJson(m_p.get());
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        // x 8 is in the first segment, from 0 to 25, which opens with a transition.
        click(view(), pLane->scenePos() + QPointF(8, 10));
        view()->removeTransition();
        QVERIFY(!opacityOfC()->getKeyframeSegments().at(0)->hasTransition());
        QCOMPARE(stack()->text(stack()->count() - 1), QString("Remove Transition"));
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    void invertReversesARun()
    {
        const QJsonObject joBefore = timelineJson(m_p.get());
        click(view(), centre(key(m_p.get(), "C", 0)));
        click(view(), centre(key(m_p.get(), "C", 1)), Qt::LeftButton, Qt::ControlModifier);
        click(view(), centre(key(m_p.get(), "C", 2)), Qt::LeftButton, Qt::ControlModifier);
        MessageLog log(editor());
        view()->invertTransition();
        // The run of three keys is inverted by a single action.
        QCOMPARE(log.actions(), QList<int>({24}));
        QCOMPARE(stack()->text(stack()->count() - 1), QString("Invert Animation Segment"));
        // The times stay while the values change places, so the first key now holds the 0.5 of the
        // last one.
        QCOMPARE(opacityOfC()->getKeyValues().first()->getValue().toDouble(), 0.5);
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    void invertOfOneKeyDoesNothing()
    {
        click(view(), centre(key(m_p.get(), "C", 1)));
        const int nUndo = stack()->count();
        // One key has no partner to change places with, so the command is dropped before it
        // reaches the undo stack.
        view()->invertTransition();
        QCOMPARE(stack()->count(), nUndo);
    }

    void invertOnALocationPath_data()
    {
        QTest::addColumn<QList<int>>("lsPositions");
        QTest::addColumn<bool>("bTransitions");
        QTest::addColumn<QList<int>>("lsSelected");
        QTest::addColumn<QList<int>>("lsActions");
        QTest::addColumn<QString>("strAnchors");
        // Keys every 1000 ms; one anchor per key at (x, 0); -1 marks an
        // inner anchor after the key before it. Anchors read x:key time.
        QTest::newRow("one run") << QList<int>{0, 0, -100, 200} << false << QList<int>{1, 2} << QList<int>{80, 24}
                                 << "0:0 200:1000 100:-1 0:2000";
        // Key 2 is not selected and splits the selection into two runs. Each is inverted by
        // itself, with its own pair of actions, and 200:2000 stays in place.
        QTest::newRow("two runs, the last first")
            << QList<int>{0, 100, 200, 300, 400} << false << QList<int>{0, 1, 3, 4} << QList<int>{80, 24, 80, 24}
            << "100:0 0:1000 200:2000 400:3000 300:4000";
        // The segments on both sides have transitions and must keep their path. The first one
        // still arrives at 100 at 1000 ms and the last one still leaves from 200 at 2000 ms, while
        // the inverted run goes from 200 to 100. So both keys need two anchors.
        QTest::newRow("a run needing both copies")
            << QList<int>{0, 100, 200, 300} << true << QList<int>{1, 2} << QList<int>{29, 29, 80, 24}
            << "0:0 100:1000 200:1000 100:2000 200:2000 300:3000";
    }
    void invertOnALocationPath()
    {
        QFETCH(QList<int>, lsPositions);
        QFETCH(bool, bTransitions);
        QFETCH(QList<int>, lsSelected);
        QFETCH(QList<int>, lsActions);
        QFETCH(QString, strAnchors);
        QList<QPair<int, QVariant>> lsValues;
        QList<QPair<double, int>> lsAnchors;
        // Counts keys only, so an inner anchor takes no time of its own and the keys stay 1000 ms
        // apart.
        int nKey = 0;
        for (int x : lsPositions) {
            if (x < 0) {
                lsAnchors << qMakePair(double(-x), -1);
                continue;
            }
            lsValues << qMakePair(nKey * 1000, QVariant(QPointF(x, 0)));
            lsAnchors << qMakePair(double(x), nKey * 1000);
            ++nKey;
        }
        MUKeyframe *pKeyframe = TimelineFixture::animate(m_p->timeline(), m_p->element("D"), MU::PropLocation,
                                                         lsValues, "px", bTransitions);
        MUMotionPath *pPath = static_cast<MUMotionPathKeyframe *>(pKeyframe)->getMotionPath();
        // Adding at the current size appends, so the path's order is that of lsPositions and an
        // inner anchor comes after the key before it.
        for (const auto &a : lsAnchors) {
            const QPointF pt(a.first, 0);
            pPath->addAnchorPoint(pPath->getAnchorPoints().size(), new MUAnchorPoint(pt, pt, pt, a.second));
        }
        view()->reloadTimeline();
        // Taken after the setup, which went straight into the model and can't be undone.
        const QJsonObject joBefore = timelineJson(m_p.get());
        // The plain click drops any older selection; the further keys are added to it with
        // Control.
        click(view(), centre(key(m_p.get(), "D", lsSelected.first())));
        for (int i : lsSelected.mid(1))
            click(view(), centre(key(m_p.get(), "D", i)), Qt::LeftButton, Qt::ControlModifier);
        MessageLog log(editor());
        view()->invertTransition();
        QCOMPARE(log.actions(), lsActions);
        QStringList ls;
        for (MUAnchorPoint *pAnchor : pPath->getAnchorPoints())
            ls << QStringLiteral("%1:%2").arg(pAnchor->getPosition().x()).arg(pAnchor->getKeyTime());
        QCOMPARE(ls.join(' '), strAnchors);
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }
};

// The .moc file has to be included below because the class with Q_OBJECT is declared in a source
// file and not in a header.
MUREL_TEST(TestTimelineEdit)
#include "tst_timelineedit.moc"
