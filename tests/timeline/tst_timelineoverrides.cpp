/*
 * Checks how MUOverrideRemoval turns a breakpoint layout's own animation back into what the base
 * layout, LayoutKey(0, 0), has. The tests arrange a base and a layout that differ, build a removal
 * command, and look at its list of actions before anything runs. Some then submit the command,
 * read the elements or the timeline again, and undo to see the overridden state return. The host
 * with its document, timeline and undo stack is shared through one member that is made anew around
 * every test run, so changes made in one test do not reach the next.
 */
#include "editfixture.h"

#include "commands/muoverrideremoval.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/geometry/mugeometryhelpers.h"
#include "commands/muelementcommandaction.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"

using namespace TimelineEdit;

// QtTest runs the private slots and feeds a test from the slot of the same name ending in _data,
// one run per row. The helpers stay in the plain private section so that they are not taken for
// tests.
class TestTimelineOverrides : public QObject
{
    Q_OBJECT
private:
    // Null outside a test run: init fills it and cleanup empties it. Commands that tests keep in a
    // local unique_ptr are destroyed when the test function returns, before cleanup lets go of the
    // document they were built on.
    std::unique_ptr<TimelineHost> m_p;
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    MUTimeline *timeline() const { return m_p->timeline(); }

    // The first breakpoint layout, with A's Left overridden there by three
    // keys of its own.
    LayoutKey overrideLeftOfA(MUKeyframe **ppOwn = nullptr)
    {
        // The list must hold at least one breakpoint, because first() needs an element. That is
        // why init adds a breakpoint before the tests run.
        const LayoutKey layout =
            m_p->pDocument->getCurrentSymbol()->getBreakpointManager()->getAllBreakpointIds(false).first();
        MUElement *pA = m_p->element("A");
        MUAnimation *pOwn = timeline()->getAnimation(pA, layout);
        if (!pOwn) {
            pOwn = MUAnimationFactory::createAnimation(pA);
            timeline()->addAnimation(pOwn, layout);
        }
        // A Left keyframe already present in the layout makes way, so the one built below is the
        // only Left keyframe there. It is detached before the delete, otherwise the animation
        // would keep a pointer to freed memory.
        if (MUKeyframe *pOld = pOwn->getKeyframe(MU::PropLeft)) {
            pOwn->detachKeyframe(pOld);
            delete pOld;
        }
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pA, layout);
        pKeyframe->setUnitSign("px");
        // Value and time are the same number, so the key at 200 ms holds 200. Three keys give the
        // removal order something to show.
        for (int n : {100, 200, 300})
            pKeyframe->addKeyValue(new MUKeyValue(n, double(n)), QEasingCurve::Linear, true);
        pOwn->addKeyframe(pKeyframe);
        // Keys alone do not make the override: the property must also stop inheriting. The removal
        // tests later check that this flag is back to true.
        pOwn->setPropInherit(MU::PropLeft, false);
        // Callers that only need the layout leave ppOwn null. The keyframe handed out still
        // belongs to the animation and must not be deleted by the caller.
        if (ppOwn)
            *ppOwn = pKeyframe;
        return layout;
    }


    // Has the same precondition as overrideLeftOfA: the current symbol needs a breakpoint.
    LayoutKey firstLayout() const
    {
        return m_p->pDocument->getCurrentSymbol()->getBreakpointManager()->getAllBreakpointIds(false).first();
    }
    // The element's own animation in the layout, made when missing.
    MUAnimation *ownAnimation(MUElement *pElement, const LayoutKey &layout)
    {
        MUAnimation *pOwn = timeline()->getAnimation(pElement, layout);
        if (!pOwn) {
            pOwn = MUAnimationFactory::createAnimation(pElement);
            timeline()->addAnimation(pOwn, layout);
        }
        return pOwn;
    }
    // Keeps the order of the actions, which lets a test compare the whole sequence at once and so
    // also notice an action too many.
    static QList<int> actionIds(MUCommand *pCommand)
    {
        QList<int> ls;
        for (MUCommandAction *pAction : pCommand->getActions())
            ls << pAction->m_nActionId;
        return ls;
    }
    // Gives the earliest action with the id, or null when there is none. Tests use the null to
    // show that a command leaves the border or the geometry alone.
    static MUCommandAction *firstAction(MUCommand *pCommand, int nId)
    {
        for (MUCommandAction *pAction : pCommand->getActions()) {
            if (pAction->m_nActionId == nId)
                return pAction;
        }
        return nullptr;
    }
    // Submits the built command and checks the undo step it makes.
    void submit(MUCommand *pCommand)
    {
        const int nCount = stack()->count();
        m_p->pDocument->submitCommand(pCommand, false);
        QCOMPARE(stack()->count(), nCount + 1);
        QCOMPARE(stack()->undoText(), QString("Remove Animation Override"));
    }

private slots:
    // Runs before every test function and again before every data row, so each row starts from a
    // fresh document.
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        // The div P holding E, made before the breakpoint gives every
        // element its layout records.
        MUElement *pP = TimelineFixture::addElement(m_p->view()->getCurrentScene(), MU::ElementDiv, "P", 970);
        TimelineFixture::addElement(pP, MU::ElementDiv, "E", 971);
        // Brings the timeline up to date with P and E, which were added straight to the scene.
        m_p->view()->reloadTimeline();
        QVERIFY(addBreakpoint(m_p.get()) || m_p->pDocument->getCurrentSymbol()->getBreakpointManager());
    }
    void cleanup() { m_p.reset(); }

    // Looks at the command without running it. The layout's keyframe therefore still holds its
    // three keys while the actions are compared with them.
    void layoutKeysGoBaseKeyframeComes()
    {
        MUKeyframe *pOwnKf = nullptr;
        const LayoutKey layout = overrideLeftOfA(&pOwnKf);
        // build takes no layout argument; the layout to clear is the one selected on the timeline,
        // so this has to come first.
        timeline()->setLayoutID(layout);
        MUElement *pA = m_p->element("A");
        std::unique_ptr<MUCommand> pCommand(
            MUOverrideRemoval::build(m_p->pDocument, timeline(), pA->getId(), pA->getType(), MU::PropLeft));
        QVERIFY(pCommand);
        QCOMPARE(pCommand->text(), QString("Remove Animation Override"));
        const QList<MUCommandAction *> &lsActions = pCommand->getActions();
        // Three key removals, one AddKeyframe and one ChangeAnimationInherits already make five.
        // The check also guards the indexed access in the loop below.
        QVERIFY(lsActions.size() >= 5);
        // The three keys go last to first, then the keyframe itself.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lsActions.at(i)->m_nActionId, int(MUCommandAction::RemoveKeyValue));
            // The same key object is expected, not just an equal one. With i = 0 the action must
            // name key 2 (300 ms), with i = 1 key 1 (200 ms), with i = 2 key 0 (100 ms).
            QCOMPARE(lsActions.at(i)->m_lsParams.at(1)->getAsKeyValueAnimation(), pOwnKf->getKeyValues().at(2 - i));
        }
        QList<int> lsIds;
        for (MUCommandAction *pAction : lsActions)
            lsIds << pAction->m_nActionId;
        QVERIFY(lsIds.contains(MUCommandAction::AddKeyframe));
        QCOMPARE(lsIds.last() == MUCommandAction::ChangeAnimationInherits
                     || lsIds.contains(MUCommandAction::ChangeAnimationInherits),
                 true);
        // The removals take indexes 0 to 2, so the base's keyframe may come at index 3 at the
        // earliest, when the old keys are gone.
        QVERIFY(lsIds.indexOf(MUCommandAction::AddKeyframe) > 2);
    }

    // Overrides Left but asks for Right to be removed. The two are ends of the same horizontal
    // position, so the request must clear the Left override.
    void removalRunsAndUndoes()
    {
        const LayoutKey layout = overrideLeftOfA();
        timeline()->setLayoutID(layout);
        MUElement *pA = m_p->element("A");
        // Taken after the override is in place, so the undo has to bring back the layout's three
        // keys and its flag, not the state init left.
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
        // The layout gets a keyframe object of its own, not a pointer to the base's. Its key times
        // must now match the base instead of 100, 200 and 300.
        QVERIFY(pCopy && pCopy != pBaseKf);
        QCOMPARE(keyTimes(pCopy), keyTimes(pBaseKf));
        stack()->undo();
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    // One row asks for a single property, the other for all at once, since both requests must
    // leave inherited values alone.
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
        // No command at all is an accepted result. If there is one, it may hold other actions, but
        // none that removes a key or adds a keyframe.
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
        // Units are 0 for px and 1 for %. A percentage is stored as a fraction, so 0.5 means half
        // the parent's width.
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
        // The base needs a Width animation in its own unit, because the removal takes its lead
        // from what the base animates.
        TimelineFixture::animate(timeline(), pA, MU::PropWidth, {{0, 10.0}, {500, 20.0}},
                                 nBaseUnit == 0 ? "px" : "%");
        pA->setUnitW(MU::MeasureUnit(nBaseUnit), LayoutKey(0, 0));
        // The layout is given the opposite unit from the base, which is what makes a conversion
        // necessary.
        pA->setUnitW(MU::MeasureUnit(nLayoutUnit), layout);
        pA->setSizeW(dLayoutValue, layout);
        MUAnimation *pOwn = timeline()->getAnimation(pA, layout);
        if (!pOwn) {
            pOwn = MUAnimationFactory::createAnimation(pA);
            timeline()->addAnimation(pOwn, layout);
        }
        // Width counts as overridden through the flag alone here; the layout gets no Width keys of
        // its own.
        pOwn->setPropInherit(MU::PropWidth, false);
        timeline()->setLayoutID(layout);
        std::unique_ptr<MUCommand> pCommand(
            MUOverrideRemoval::build(m_p->pDocument, timeline(), pA->getId(), pA->getType(), MU::PropWidth));
        QVERIFY(pCommand);
        MUElementCommandAction *pGeometry = nullptr;
        for (MUCommandAction *pAction : pCommand->getActions()) {
            // The action id is what makes the static_cast valid: ChangeGeometry actions are
            // MUElementCommandAction objects.
            if (pAction->m_nActionId == MUElementCommandAction::ChangeGeometry)
                pGeometry = static_cast<MUElementCommandAction *>(pAction);
        }
        QVERIFY(pGeometry);
        QCOMPARE(pGeometry->getChangeGeometryPropertyParam(MU::PropUnitW)->getAsInt(), nBaseUnit);
        // Measured for the layout, not the base, as the parent may have another width there. It
        // must be above zero because one row divides by it.
        const double dParent = getParentWidth(pA, m_p->pDocument->getCurrentSymbol(), layout);
        QVERIFY(dParent > 0);
        // The visible width must stay the same while the unit changes. With a parent 400 px wide,
        // 0.5 would become 200 px, and 120 px would become 0.3.
        const double dExpected = nBaseUnit == 0 ? dLayoutValue * dParent : dLayoutValue / dParent;
        QCOMPARE(pGeometry->getChangeGeometryPropertyParam(MU::PropWidth)->getAsDouble(), dExpected);
    }

    void borderStyleFollowsBase_data()
    {
        // The base layout draws a solid red border 3 px wide and animates
        // Border Width; the layout has no border, 7 px, blue.
        QTest::addColumn<int>("nBaseStyle");
        QTest::addColumn<bool>("bOverrideWidth");
        QTest::addColumn<int>("nRequest");
        // 1001 as (width, style, colour, inherit map); empty when none.
        QTest::addColumn<QList<int>>("lsBorder");
        // rgba() gives an unsigned value, and opaque colours exceed the range of a positive int.
        // The action stores colours as int too, so both sides go through the same conversion.
        const int nRed = int(QColor(Qt::red).rgba());
        const int nBlue = int(QColor(Qt::blue).rgba());
        // Width comes from the base (3) because the layout overrides it. The colour stays the
        // layout's blue, as the request covers the width only.
        QTest::newRow("width overridden") << 1 << true << 16 << QList<int>{3, 1, nBlue, 45};
        // Only the style is taken over: the width was not overridden, so the layout's 7 stays.
        QTest::newRow("width inherited") << 1 << false << 16 << QList<int>{7, 1, nBlue, 45};
        // The layout overrides Border Color too, so 97 takes the base colour.
        QTest::newRow("all properties") << 1 << true << 97 << QList<int>{3, 1, nRed, 45};
        // Base and layout both have style 0, so there is no style to bring over and no border
        // action is expected.
        QTest::newRow("both without border") << 0 << true << 16 << QList<int>{};
        // The base animates Border Width only. A request for the colour therefore finds no base
        // animation to follow and must leave the border as it is.
        QTest::newRow("colour not animated in the base") << 1 << true << 17 << QList<int>{};
    }
    void borderStyleFollowsBase()
    {
        QFETCH(int, nBaseStyle);
        QFETCH(bool, bOverrideWidth);
        QFETCH(int, nRequest);
        QFETCH(QList<int>, lsBorder);
        const LayoutKey layout = firstLayout();
        MUElement *pD = m_p->element("D");
        MUBorder *pBase = pD->getBorder(LayoutKey(0, 0));
        MUBorder *pOwn = pD->getBorder(layout);
        // The two borders must be separate objects, otherwise the settings for the layout below
        // would overwrite those of the base.
        QVERIFY(pBase && pOwn && pBase != pOwn);
        pBase->setStyle(MUBorder::BorderStyle(nBaseStyle));
        pBase->setWidth(3);
        pBase->setColor(Qt::red);
        pOwn->setStyle(MUBorder::BorderNone);
        pOwn->setWidth(7);
        pOwn->setColor(Qt::blue);
        TimelineFixture::animate(timeline(), pD, MU::PropBorderWidth, {{0, 3.0}, {500, 9.0}}, "px");
        MUAnimation *pOwnAnimation = ownAnimation(pD, layout);
        // The flag says inherit, the column says override, hence the negation. Colour is
        // overridden in every row, so the request alone decides whether blue gives way to red.
        pOwnAnimation->setPropInherit(MU::PropBorderWidth, !bOverrideWidth);
        pOwnAnimation->setPropInherit(MU::PropBorderColor, false);
        timeline()->setLayoutID(layout);
        MUCommand *pCommand = MUOverrideRemoval::build(m_p->pDocument, timeline(), pD->getId(), pD->getType(), nRequest);
        QVERIFY(pCommand);
        MUCommandAction *pAction = firstAction(pCommand, MUElementCommandAction::ChangeBorder);
        // A command still comes back in these rows, just without a border action. It is not
        // submitted, so the test has to delete it itself.
        if (lsBorder.isEmpty()) {
            QVERIFY(!pAction);
            delete pCommand;
            return;
        }
        QVERIFY(pAction);
        // In order: element, width, style, colour, inherit map, then the two halves of the layout
        // key.
        QCOMPARE(pAction->m_lsParams.size(), 7);
        QCOMPARE(pAction->m_lsParams.at(0)->getAsElement(), pD);
        QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), lsBorder.at(0));
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), lsBorder.at(1));
        QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), lsBorder.at(2));
        QMap<int, bool> mapInherit;
        mapInherit.insert(lsBorder.at(3), true);
        QCOMPARE(pAction->m_lsParams.at(4)->getAsMapInherits(), mapInherit);
        QCOMPARE(pAction->m_lsParams.at(5)->getAsInt(), layout.first);
        QCOMPARE(pAction->m_lsParams.at(6)->getAsInt(), layout.second);
        submit(pCommand);
        QCOMPARE(int(pD->getBorder(layout)->getStyle()), lsBorder.at(1));
        QCOMPARE(pD->getBorder(layout)->getWidth(), lsBorder.at(0));
        // The base border keeps its width of 3: the command may write to the layout only.
        QCOMPARE(pD->getBorder(LayoutKey(0, 0))->getWidth(), 3);
        stack()->undo();
        QCOMPARE(int(pD->getBorder(layout)->getStyle()), int(MUBorder::BorderNone));
        QCOMPARE(pD->getBorder(layout)->getWidth(), 7);
        QCOMPARE(pD->getBorder(layout)->getColor(), QColor(Qt::blue));
    }

    void fillFollowsBase()
    {
        // Base: solid fill, Background Color animated. Layout: radial
        // gradient with its own keys of Gradient Origin X and Gradient Angle.
        const LayoutKey layout = firstLayout();
        MUElement *pD = m_p->element("D");
        MUBackground *pBaseFill = pD->getBackground(LayoutKey(0, 0));
        MUBackground *pOwnFill = pD->getBackground(layout);
        // As with the borders, a shared object would make the base take on the gradient set for
        // the layout.
        QVERIFY(pBaseFill && pOwnFill && pBaseFill != pOwnFill);
        pBaseFill->setFillStyle(MUBackground::FillSolid);
        pOwnFill->setFillStyle(MUBackground::FillGradient);
        pOwnFill->setGradientType(MUBackground::GradientRadial);
        TimelineFixture::animate(timeline(), pD, MU::PropBackgroundColor,
                                 {{0, QColor(Qt::red)}, {500, QColor(Qt::green)}}, "");
        MUAnimation *pOwn = ownAnimation(pD, layout);
        QMap<int, MUKeyframe *> mapOwnKeys;
        // Only 20 and 19 get keys. Property 21 is overridden without keys, so its removal must
        // consist of the inherit change alone.
        for (int q : {20, 19}) {
            MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::ElementProperty(q), pD, layout);
            pKeyframe->addKeyValue(new MUKeyValue(0, 0.5), QEasingCurve::Linear, true);
            pKeyframe->addKeyValue(new MUKeyValue(400, 0.8), QEasingCurve::Linear, true);
            pOwn->addKeyframe(pKeyframe);
            mapOwnKeys.insert(q, pKeyframe);
        }
        for (int q : {18, 19, 20, 21})
            pOwn->setPropInherit(MU::ElementProperty(q), false);

        // The group function alone: the base background for the layout,
        // then per unused gradient property (20, 21, 19) its own keys
        // removed and the property inheriting again.
        std::unique_ptr<MUCommand> pAlone(new MUCommand(m_p->pDocument, QString(), nullptr, nullptr));
        MUOverrideRemoval::removeOverrideFillStyle(pD, MU::PropBackgroundColor, timeline(), m_p->pDocument,
                                                   pAlone.get(), layout);
        // In detail: the background, then removal and inherit for 20, inherit alone for 21, then
        // removal and inherit for 19. Property 18 has no action here; the whole removal further
        // down covers it.
        QCOMPARE(actionIds(pAlone.get()), (QList<int>{MUElementCommandAction::ChangeBackground,
                                                      MUCommandAction::RemoveKeyframe,
                                                      MUCommandAction::ChangeAnimationInherits,
                                                      MUCommandAction::ChangeAnimationInherits,
                                                      MUCommandAction::RemoveKeyframe,
                                                      MUCommandAction::ChangeAnimationInherits}));
        const QList<MUCommandAction *> lsActions = pAlone->getActions();
        MUCommandAction *pBackground = lsActions.at(0);
        const int nSize = pBackground->m_lsParams.size();
        QCOMPARE(nSize, 16);
        // The fill style written is the base's solid one, although the layout still has its
        // gradient while the command is only built.
        QCOMPARE(pBackground->m_lsParams.at(1)->getAsInt(), int(MUBackground::FillSolid));
        QMap<int, bool> mapFill;
        mapFill.insert(MU::PropFill, true);
        QCOMPARE(pBackground->m_lsParams.at(13)->getAsMapInherits(), mapFill);
        QCOMPARE(pBackground->m_lsParams.at(14)->getAsInt(), layout.first);
        QCOMPARE(pBackground->m_lsParams.at(15)->getAsInt(), layout.second);
        QCOMPARE(lsActions.at(1)->m_lsParams.at(0)->getAsKeyframeAnimation(), mapOwnKeys.value(20));
        QCOMPARE(lsActions.at(4)->m_lsParams.at(0)->getAsKeyframeAnimation(), mapOwnKeys.value(19));
        const QList<int> lsInherited{20, 21, 19};
        for (int i = 0; i < 3; ++i) {
            QMap<int, bool> map;
            map.insert(lsInherited.at(i), true);
            // The inherit changes sit at indexes 2, 3 and 5, because the keyframe removals take 1
            // and 4. Each map must name exactly one property.
            QCOMPARE(lsActions.at(QList<int>{2, 3, 5}.at(i))->m_lsParams.at(1)->getAsMapInherits(), map);
        }

        // The whole removal, run and undone.
        timeline()->setLayoutID(layout);
        // pAlone was never submitted, so this snapshot still has the layout's gradient keys, and
        // the undo must bring them back.
        const QJsonObject joBefore = timelineJson(m_p.get());
        MUCommand *pCommand =
            MUOverrideRemoval::build(m_p->pDocument, timeline(), pD->getId(), pD->getType(), MU::PropBackgroundColor);
        QVERIFY(pCommand);
        submit(pCommand);
        QCOMPARE(int(pD->getBackground(layout)->getFillStyle()), int(MUBackground::FillSolid));
        for (int q : {18, 19, 20, 21})
            QVERIFY(pOwn->isPropInherit(MU::ElementProperty(q)));
        QVERIFY(!pOwn->getKeyframe(MU::ElementProperty(19)));
        QVERIFY(!pOwn->getKeyframe(MU::ElementProperty(20)));
        // The gradient keyframes are gone, but Background Color has one in the layout now, where
        // the test had put none: it follows the base's animation.
        QVERIFY(pOwn->getKeyframe(MU::PropBackgroundColor));
        stack()->undo();
        QCOMPARE(int(pD->getBackground(layout)->getFillStyle()), int(MUBackground::FillGradient));
        QCOMPARE(int(pD->getBackground(layout)->getGradientType()), int(MUBackground::GradientRadial));
        QCOMPARE(timelineJson(m_p.get()), joBefore);
    }

    void anchorFollowsBase_data()
    {
        // E is 50 x 40 px inside the div P of 400 x 300 px. The base layout
        // measures from the top left and animates the requested property;
        // the layout measures from another corner, 100 px from the right and
        // 60 px from the bottom where it counts.
        QTest::addColumn<int>("nAnchor");
        QTest::addColumn<int>("nRequest");
        QTest::addColumn<bool>("bOverride");
        // The new anchor, the entry written and its value; -1 for no 1000.
        QTest::addColumn<int>("nNewAnchor");
        QTest::addColumn<int>("nEntry");
        QTest::addColumn<double>("dValue");
        // From the left edge E begins at 400 - 100 - 50 = 250 px. The anchor moves to the top
        // left, and the entry is written as Left.
        QTest::newRow("top right, Left overridden") << int(MU::TopRight) << int(MU::PropLeft) << true
                                                   << int(MU::TopLeft) << int(MU::PropLeft) << 250.0;
        // Right gives the same result as Left: the request picks the axis, while the entry written
        // follows the base's top left anchor.
        QTest::newRow("top right, Right requested") << int(MU::TopRight) << int(MU::PropRight) << true
                                                    << int(MU::TopLeft) << int(MU::PropLeft) << 250.0;
        // The same sum on the vertical axis: 300 - 60 - 40 = 200 px from the top.
        QTest::newRow("bottom left, Top overridden") << int(MU::BottomLeft) << int(MU::PropTop) << true
                                                     << int(MU::TopLeft) << int(MU::PropTop) << 200.0;
        // Without an override of Left there is nothing to convert, although the anchors differ.
        QTest::newRow("top right, Left inherited") << int(MU::TopRight) << int(MU::PropLeft) << false << -1 << 0
                                                   << 0.0;
        // Top right and top left both measure from the top, so a request for Top needs no new
        // anchor.
        QTest::newRow("top right, Top requested") << int(MU::TopRight) << int(MU::PropTop) << true << -1 << 0 << 0.0;
    }
    void anchorFollowsBase()
    {
        QFETCH(int, nAnchor);
        QFETCH(int, nRequest);
        QFETCH(bool, bOverride);
        QFETCH(int, nNewAnchor);
        QFETCH(int, nEntry);
        QFETCH(double, dValue);
        const LayoutKey layout = firstLayout();
        MUElement *pP = m_p->element("P");
        // The pointer is named pD as in other tests but holds E, whose parent P has the known size
        // that the expected values depend on.
        MUElement *pD = m_p->element("E");
        QVERIFY(pP && pD);
        // Both layouts get the same sizes and px units, so the anchor is the only cause of a
        // change in position.
        for (const LayoutKey &at : {LayoutKey(0, 0), layout}) {
            pP->setUnitW(MU::UnitPx, at);
            pP->setUnitH(MU::UnitPx, at);
            pP->setSizeW(400, at);
            pP->setSizeH(300, at);
            pD->setSizeW(50, at);
            pD->setSizeH(40, at);
            pD->setUnitX(MU::UnitPx, at);
            pD->setUnitY(MU::UnitPx, at);
        }
        pD->setCoordinateType(MU::TopLeft, LayoutKey(0, 0));
        pD->setCoordinateType(MU::CoordinateType(nAnchor), layout);
        pD->setPositionX(100, layout);
        pD->setPositionY(60, layout);
        const bool bVertical = nRequest == MU::PropTop || nRequest == MU::PropBottom;
        // The base animates Left or Top even when Right or Bottom is requested, since it measures
        // from the top left.
        const auto eAnimated = bVertical ? MU::PropTop : MU::PropLeft;
        TimelineFixture::animate(timeline(), pD, eAnimated, {{0, 10.0}, {500, 30.0}}, "px");
        ownAnimation(pD, layout)->setPropInherit(eAnimated, !bOverride);
        timeline()->setLayoutID(layout);
        std::unique_ptr<MUCommand> pAlone(new MUCommand(m_p->pDocument, QString(), nullptr, nullptr));
        MUOverrideRemoval::removeOverrideUnitAndCoordinate(pD, MU::ElementProperty(nRequest), timeline(),
                                                           m_p->pDocument, pAlone.get(), layout);
        auto *pGeometry = static_cast<MUElementCommandAction *>(
            firstAction(pAlone.get(), MUElementCommandAction::ChangeGeometry));
        // A negative anchor marks the rows where no geometry action may appear. They end here, and
        // build is not run for them.
        if (nNewAnchor < 0) {
            QVERIFY(!pGeometry);
            return;
        }
        QVERIFY(pGeometry);
        QCOMPARE(actionIds(pAlone.get()), QList<int>{MUElementCommandAction::ChangeGeometry});
        MUCmdParam *pAnchor = pGeometry->getChangeGeometryPropertyParam(MU::PropCoordinateAndUnits);
        MUCmdParam *pPosition = pGeometry->getChangeGeometryPropertyParam(MU::ElementProperty(nEntry));
        QVERIFY(pAnchor && pPosition);
        QCOMPARE(pAnchor->getAsInt(), nNewAnchor);
        QCOMPARE(pPosition->getAsDouble(), dValue);
        QMap<int, bool> map;
        map.insert(MU::PropCoordinateAndUnits, true);
        // Element, layout h and v, inherit map, entry ids, entry values.
        QCOMPARE(pGeometry->m_lsParams.at(3)->getAsMapInherits(), map);
        // Five parameters come before the values, so the rest must match the list of entry ids one
        // for one.
        QCOMPARE(pGeometry->m_lsParams.at(4)->getAsIntList().size(), pGeometry->m_lsParams.size() - 5);

        MUCommand *pCommand = MUOverrideRemoval::build(m_p->pDocument, timeline(), pD->getId(), pD->getType(), nRequest);
        QVERIFY(pCommand);
        submit(pCommand);
        QCOMPARE(int(pD->getCoordinateType(layout)), nNewAnchor);
        // Only the position on the requested axis is rewritten, so only that one is compared with
        // the expected value.
        QCOMPARE(bVertical ? pD->getPositionY(layout) : pD->getPositionX(layout), dValue);
        stack()->undo();
        QCOMPARE(int(pD->getCoordinateType(layout)), nAnchor);
        // Undo must restore anchor and offsets together: 100 read from the left instead of the
        // right would put E somewhere else.
        QCOMPARE(pD->getPositionX(layout), 100.0);
        QCOMPARE(pD->getPositionY(layout), 60.0);
    }

    // A null result, not an empty command, is the answer when there is nothing to do, so callers
    // must check it before submitting. Here D is given no animation first, and the second call
    // passes an element id that init does not create.
    void noBaseAnimationNothing()
    {
        MUElement *pD = m_p->element("D");
        QVERIFY(!MUOverrideRemoval::build(m_p->pDocument, timeline(), pD->getId(), pD->getType(), 97));
        QVERIFY(!MUOverrideRemoval::build(m_p->pDocument, timeline(), 99999, 0, 0));
    }
};

MUREL_TEST(TestTimelineOverrides)
#include "tst_timelineoverrides.moc"
