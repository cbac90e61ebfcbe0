/*
 * Runs timeline edits on a document whose layouts may disagree and checks three things after each:
 * the actions sent to the editor, the model in the layouts concerned, and the undo stack. Tests
 * bring the layouts into the wanted state first, then take a JSON snapshot or an undo count, and
 * open the message log last, so that setup stays out of what is measured. The edit itself comes
 * through the view, by a triggered action or by a click on a lane followed by a call. Where a
 * snapshot was taken, a single undo has to bring it back exactly.
 */
#include "testregistry.h"

#include "editfixture.h"

#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"

#include <QAction>

using namespace TimelineEdit;

// Recording and transitions where layouts differ: a layout that cannot take
// a keyframe, transitions copied to the layouts that inherit, and the
// removal of a transition along a motion path.
class TestTimelineEditLayouts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    IEditor *editor() const { return EditorManager::getInstance()->activeEditor(); }

    // Three layouts, the base one current, responsive mode off.
    void threeLayoutsOnTheBase()
    {
        // Adding a breakpoint leaves the document in responsive mode on another layout, so a
        // command switches back to key (0, 0). The two checks guard that start, because edits
        // spread over layouts differently in responsive mode.
        QVERIFY(addBreakpoint(m_p.get()));
        MUSymbol *pSymbol = m_p->pDocument->getCurrentSymbol();
        auto *pCommand = new MUCommand(m_p->pDocument, QString(), nullptr, nullptr);
        pCommand->createActionsToChangeCurrentBreakpoint(pSymbol, 0, 0, false, false);
        m_p->pDocument->submitCommand(pCommand, false);
        QVERIFY(!pSymbol->isResponsiveMode());
        QCOMPARE(m_p->timeline()->getLayoutID(), LayoutKey(0, 0));
    }
    void select(MUElement *pElement)
    {
        MUCommand *pSelect = scene()->createSelectionCommand();
        scene()->createElemSelectionAct(pElement, true, pSelect);
        MUTimelineViewGraphicsScene::runSelectionCommand(pSelect);
    }
    // Picking an element or clicking a lane can send selection actions too. Dropping them leaves
    // the edit's own actions in the order they were sent.
    QList<int> withoutSelection(const MessageLog &log) const
    {
        QList<int> ls = log.actions();
        ls.removeAll(MUCommandAction::SelectElement);
        return ls;
    }

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
    }
    void cleanup() { m_p.reset(); }

    // Left cannot be keyed where the element measures from the right: that
    // layout gets no key and stops inheriting Left and Right, the others
    // record as usual.
    void recordingWhereALayoutCannotCarryTheProperty()
    {
        threeLayoutsOnTheBase();
        MUElement *pD = m_p->element("D");
        pD->setCoordinateType(MU::TopRight, LayoutKey(1, 0));
        select(pD);
        view()->setCurrentTime(0);
        const int nUndo = stack()->count();
        QAction action;
        // The property is handed over as the action's data, so the slot is reached through a
        // trigger. The connection is direct, which means the log and the stack are final once
        // trigger() returns.
        action.setData(int(MU::PropLeft));
        connect(&action, &QAction::triggered, view(), &MUTimelineView::addKeyframe);
        MessageLog log(editor());
        action.trigger();
        QCOMPARE(withoutSelection(log), (QList<int>{17, 1040, 19, 25, 17, 93, 17, 1040, 19, 25}));
        // The layouts share one undo step. Undo indexes count from zero, so the old count is the
        // index of the new command in the next check.
        QCOMPARE(stack()->count(), nUndo + 1);
        QCOMPARE(stack()->text(nUndo), QStringLiteral("Add Keyframe: %1").arg(MUKeyframe::getNameByType(MU::PropLeft)));
        MUAnimation *pRight = m_p->timeline()->getAnimation(pD, LayoutKey(1, 0));
        QVERIFY(pRight);
        QVERIFY(!pRight->getKeyframe(MU::PropLeft));
        QVERIFY(!pRight->isPropInherit(MU::PropLeft));
        QVERIFY(!pRight->isPropInherit(MU::PropRight));
        QVERIFY(pRight->isPropInherit(MU::PropTop));
        for (const LayoutKey &layout : {LayoutKey(0, 0), LayoutKey(2, 0)}) {
            MUAnimation *pAnimation = m_p->timeline()->getAnimation(pD, layout);
            QVERIFY(pAnimation && pAnimation->getKeyframe(MU::PropLeft));
            QCOMPARE(pAnimation->getKeyframe(MU::PropLeft)->getKeyValues().size(), 1);
        }
    }

    void createTransitionAcrossInheritingLayouts_data()
    {
        // lsChanged runs parallel to the layout list of the test: entry 0 is key (0, 0), entry 1
        // is (1, 0), entry 2 is (2, 0).
        QTest::addColumn<bool>("bOverride");
        QTest::addColumn<QList<bool>>("lsChanged");
        QTest::newRow("every layout inherits") << false << QList<bool>{true, true, true};
        QTest::newRow("the middle one overrides") << true << QList<bool>{true, false, true};
    }
    // Outside responsive mode the segment of the same key index gets its
    // transition in every layout that takes Opacity from the base.
    void createTransitionAcrossInheritingLayouts()
    {
        QFETCH(bool, bOverride);
        QFETCH(QList<bool>, lsChanged);
        threeLayoutsOnTheBase();
        MUElement *pC = m_p->element("C");
        const QList<LayoutKey> lsLayouts{LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)};
        // Without this check a transition already present would let the test pass with nothing
        // created. It also proves that each layout has an Opacity keyframe to look at.
        for (const LayoutKey &layout : lsLayouts) {
            MUAnimation *pAnimation = m_p->timeline()->getAnimation(pC, layout);
            QVERIFY(pAnimation && pAnimation->getKeyframe(MU::PropOpacity));
            QVERIFY(!pAnimation->getKeyframe(MU::PropOpacity)->getKeyframeSegments().at(1)->hasTransition());
        }
        // The flag is set on the model directly, without a command, and before the snapshot. The
        // undo at the end must therefore keep the override.
        if (bOverride)
            m_p->timeline()->getAnimation(pC, LayoutKey(1, 0))->setPropInherit(MU::PropOpacity, false);
        const QJsonObject joBefore = timelineJson(m_p.get());
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "C");
        click(view(), pLane->scenePos() + QPointF(32, 10));
        QCOMPARE(pLane->getSelectedKeyframeSegments().size(), 1);
        MessageLog log(editor());
        view()->createTransition();
        // One action is expected per changed layout: three when every layout inherits, two when
        // (1, 0) overrides.
        QCOMPARE(withoutSelection(log), QVector<int>(lsChanged.count(true), 23).toList());
        for (int i = 0; i < lsLayouts.size(); ++i) {
            MUKeyframe *pKeyframe = m_p->timeline()->getAnimation(pC, lsLayouts.at(i))->getKeyframe(MU::PropOpacity);
            QCOMPARE(pKeyframe->getKeyframeSegments().at(1)->hasTransition(), lsChanged.at(i));
        }
        QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Create Transition"));
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    // Removing the transition of a path stretch deletes its inner anchors,
    // the highest first, and straightens both ends.
    void removeTransitionOnALocationLane()
    {
        MUKeyframe *pKeyframe =
            TimelineFixture::animate(m_p->timeline(), m_p->element("D"), MU::PropLocation,
                                     {{0, QVariant(QPointF(0, 0))}, {1000, QVariant(QPointF(200, 0))}}, "px", true);
        MUMotionPath *pPath = static_cast<MUMotionPathKeyframe *>(pKeyframe)->getMotionPath();
        // Arguments are the position, the two control points and a time. The end anchors carry the
        // key times 0 and 1000, the two between them -1, as no key stands there. Both ends have
        // handles off their position, so straightening them shows.
        const QList<MUAnchorPoint *> lsAnchors{
            new MUAnchorPoint(QPointF(0, 0), QPointF(-10, 5), QPointF(10, -5), 0),
            new MUAnchorPoint(QPointF(80, 30), QPointF(70, 30), QPointF(90, 30), -1),
            new MUAnchorPoint(QPointF(140, 30), QPointF(130, 30), QPointF(150, 30), -1),
            new MUAnchorPoint(QPointF(200, 0), QPointF(190, 8), QPointF(210, -8), 1000)};
        for (MUAnchorPoint *pAnchor : lsAnchors)
            pPath->addAnchorPoint(pPath->getAnchorPoints().size(), pAnchor);
        view()->reloadTimeline();
        QVERIFY(pKeyframe->getKeyframeSegments().at(0)->hasTransition());
        const QJsonObject joBefore = timelineJson(m_p.get());
        MUKeyframeGraphicsItem *pLane = lane(m_p.get(), "D");
        click(view(), pLane->scenePos() + QPointF(25, 10));
        QCOMPARE(pLane->getSelectedKeyframeSegments().size(), 1);
        MessageLog log(editor());
        view()->removeTransition();
        QCOMPARE(withoutSelection(log), (QList<int>{23, 30, 30, 32, 32}));
        QVERIFY(!pKeyframe->getKeyframeSegments().at(0)->hasTransition());
        const QList<MUAnchorPoint *> lsAfter = pPath->getAnchorPoints();
        QCOMPARE(lsAfter.size(), 2);
        QCOMPARE(lsAfter.at(0)->getPosition(), QPointF(0, 0));
        // Only the handle facing the removed stretch collapses onto its anchor: (10, -5) becomes
        // (0, 0) at the start and (190, 8) becomes (200, 0) at the end. The outer handles (-10, 5)
        // and (210, -8) stay.
        QCOMPARE(lsAfter.at(0)->getControlPoint1(), QPointF(-10, 5));
        QCOMPARE(lsAfter.at(0)->getControlPoint2(), QPointF(0, 0));
        QCOMPARE(lsAfter.at(1)->getPosition(), QPointF(200, 0));
        QCOMPARE(lsAfter.at(1)->getControlPoint1(), QPointF(200, 0));
        QCOMPARE(lsAfter.at(1)->getControlPoint2(), QPointF(210, -8));
        QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Remove Transition"));
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included after
// it.
MUREL_TEST(TestTimelineEditLayouts)
#include "tst_timelineeditlayouts.moc"
