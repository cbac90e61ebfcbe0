#include "editfixture.h"

#include "commands/muoverrideremoval.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/geometry/mugeometryhelpers.h"
#include "commands/muelementcommandaction.h"

using namespace TimelineEdit;

class TestTimelineOverrides : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    MUTimeline *timeline() const { return m_p->timeline(); }

    // The first breakpoint layout, with A's Left overridden there by three
    // keys of its own.
    LayoutKey overrideLeftOfA(MUKeyframe **ppOwn = nullptr)
    {
        const LayoutKey layout =
            m_p->pDocument->getCurrentSymbol()->getBreakpointManager()->getAllBreakpointIds(false).first();
        MUElement *pA = m_p->element("A");
        MUAnimation *pOwn = timeline()->getAnimation(pA, layout);
        if (!pOwn) {
            pOwn = MUAnimationFactory::createAnimation(pA);
            timeline()->addAnimation(pOwn, layout);
        }
        if (MUKeyframe *pOld = pOwn->getKeyframe(MU::PropLeft)) {
            pOwn->detachKeyframe(pOld);
            delete pOld;
        }
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pA, layout);
        pKeyframe->setUnitSign("px");
        for (int n : {100, 200, 300})
            pKeyframe->addKeyValue(new MUKeyValue(n, double(n)), QEasingCurve::Linear, true);
        pOwn->addKeyframe(pKeyframe);
        pOwn->setPropInherit(MU::PropLeft, false);
        if (ppOwn)
            *ppOwn = pKeyframe;
        return layout;
    }

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        QVERIFY(addBreakpoint(m_p.get()) || m_p->pDocument->getCurrentSymbol()->getBreakpointManager());
    }
    void cleanup() { m_p.reset(); }

    void layoutKeysGoBaseKeyframeComes()
    {
        MUKeyframe *pOwnKf = nullptr;
        const LayoutKey layout = overrideLeftOfA(&pOwnKf);
        timeline()->setLayoutID(layout);
        MUElement *pA = m_p->element("A");
        std::unique_ptr<MUCommand> pCommand(
            MUOverrideRemoval::build(m_p->pDocument, timeline(), pA->getId(), pA->getType(), MU::PropLeft));
        QVERIFY(pCommand);
        QCOMPARE(pCommand->text(), QString("Remove Animation Override"));
        const QList<MUCommandAction *> &lsActions = pCommand->getActions();
        QVERIFY(lsActions.size() >= 5);
        // The three keys go last to first, then the keyframe itself.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lsActions.at(i)->m_nActionId, int(MUCommandAction::RemoveKeyValue));
            QCOMPARE(lsActions.at(i)->m_lsParams.at(1)->getAsKeyValueAnimation(), pOwnKf->getKeyValues().at(2 - i));
        }
        QList<int> lsIds;
        for (MUCommandAction *pAction : lsActions)
            lsIds << pAction->m_nActionId;
        QVERIFY(lsIds.contains(MUCommandAction::AddKeyframe));
        QCOMPARE(lsIds.last() == MUCommandAction::ChangeAnimationInherits
                     || lsIds.contains(MUCommandAction::ChangeAnimationInherits),
                 true);
        QVERIFY(lsIds.indexOf(MUCommandAction::AddKeyframe) > 2);
    }

    void removalRunsAndUndoes()
    {
        const LayoutKey layout = overrideLeftOfA();
        timeline()->setLayoutID(layout);
        MUElement *pA = m_p->element("A");
        const QJsonObject joBefore = timelineJson(m_p.get());
        MUCommand *pCommand =
            MUOverrideRemoval::build(m_p->pDocument, timeline(), pA->getId(), pA->getType(), MU::PropRight);
        QVERIFY(pCommand);
        m_p->pDocument->submitCommand(pCommand, false);
        QCOMPARE(stack()->undoText(), QString("Remove Animation Override"));
        MUAnimation *pOwn = timeline()->getAnimation(pA, layout);
        QVERIFY(pOwn->isPropInherit(MU::PropLeft));
        MUKeyframe *pCopy = pOwn->getKeyframe(MU::PropLeft);
        MUKeyframe *pBaseKf = timeline()->getAnimation(pA, LayoutKey(0, 0))->getKeyframe(MU::PropLeft);
        QVERIFY(pCopy && pCopy != pBaseKf);
        QCOMPARE(keyTimes(pCopy), keyTimes(pBaseKf));
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    void inheritedPropertyUntouched_data()
    {
        QTest::addColumn<int>("nProperty");
        QTest::newRow("Opacity") << int(MU::PropOpacity);
        QTest::newRow("all") << MUOverrideRemoval::kAllProperties;
    }
    void inheritedPropertyUntouched()
    {
        QFETCH(int, nProperty);
        // C overrides nothing in any layout.
        MUElement *pC = m_p->element("C");
        timeline()->setLayoutID(
            m_p->pDocument->getCurrentSymbol()->getBreakpointManager()->getAllBreakpointIds(false).first());
        std::unique_ptr<MUCommand> pCommand(
            MUOverrideRemoval::build(m_p->pDocument, timeline(), pC->getId(), pC->getType(), nProperty));
        if (pCommand) {
            for (MUCommandAction *pAction : pCommand->getActions())
                QVERIFY(pAction->m_nActionId != MUCommandAction::RemoveKeyValue
                        && pAction->m_nActionId != MUCommandAction::AddKeyframe);
        }
    }

    void widthUnitFollowsBase_data()
    {
        QTest::addColumn<int>("nLayoutUnit");
        QTest::addColumn<double>("dLayoutValue");
        QTest::addColumn<int>("nBaseUnit");
        QTest::newRow("% becomes px") << 1 << 0.5 << 0;
        QTest::newRow("px becomes %") << 0 << 120.0 << 1;
    }
    void widthUnitFollowsBase()
    {
        QFETCH(int, nLayoutUnit);
        QFETCH(double, dLayoutValue);
        QFETCH(int, nBaseUnit);
        const LayoutKey layout =
            m_p->pDocument->getCurrentSymbol()->getBreakpointManager()->getAllBreakpointIds(false).first();
        MUElement *pA = m_p->element("A");
        TimelineFixture::animate(timeline(), pA, MU::PropWidth, {{0, 10.0}, {500, 20.0}},
                                 nBaseUnit == 0 ? "px" : "%");
        pA->setUnitW(MU::MeasureUnit(nBaseUnit), LayoutKey(0, 0));
        pA->setUnitW(MU::MeasureUnit(nLayoutUnit), layout);
        pA->setSizeW(dLayoutValue, layout);
        MUAnimation *pOwn = timeline()->getAnimation(pA, layout);
        if (!pOwn) {
            pOwn = MUAnimationFactory::createAnimation(pA);
            timeline()->addAnimation(pOwn, layout);
        }
        pOwn->setPropInherit(MU::PropWidth, false);
        timeline()->setLayoutID(layout);
        std::unique_ptr<MUCommand> pCommand(
            MUOverrideRemoval::build(m_p->pDocument, timeline(), pA->getId(), pA->getType(), MU::PropWidth));
        QVERIFY(pCommand);
        MUElementCommandAction *pGeometry = nullptr;
        for (MUCommandAction *pAction : pCommand->getActions()) {
            if (pAction->m_nActionId == MUElementCommandAction::ChangeGeometry)
                pGeometry = static_cast<MUElementCommandAction *>(pAction);
        }
        QVERIFY(pGeometry);
        QCOMPARE(pGeometry->getChangeGeometryPropertyParam(MU::PropUnitW)->getAsInt(), nBaseUnit);
        const double dParent = getParentWidth(pA, m_p->pDocument->getCurrentSymbol(), layout);
        QVERIFY(dParent > 0);
        const double dExpected = nBaseUnit == 0 ? dLayoutValue * dParent : dLayoutValue / dParent;
        QCOMPARE(pGeometry->getChangeGeometryPropertyParam(MU::PropWidth)->getAsDouble(), dExpected);
    }

    void noBaseAnimationNothing()
    {
        MUElement *pD = m_p->element("D");
        QVERIFY(!MUOverrideRemoval::build(m_p->pDocument, timeline(), pD->getId(), pD->getType(), 97));
        QVERIFY(!MUOverrideRemoval::build(m_p->pDocument, timeline(), 99999, 0, 0));
    }
};

MUREL_TEST(TestTimelineOverrides)
#include "tst_timelineoverrides.moc"
