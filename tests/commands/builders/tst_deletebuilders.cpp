/*
 * Checks the action lists MUCommand builds for deleting elements and their animations, and what
 * happens to the objects when such a command runs. DeleteFixture supplies a scene with nested
 * groups and two timelines, where the tests refer to elements by name. The building tests never
 * run the command: they turn its actions into short strings or read their parameters. The round
 * trip test hands its command to checkRedoUndoRedo and then counts which objects were destroyed,
 * depending on whether the command died in its done or undone state.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "../core/commandfixture.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QtTest>

namespace {


// A document with a breakpoint (layouts (0,0) and (1,0)) and one scene with
// two timelines. The scene holds group G (children A and B), C, and outer
// group O holding group H (children D and E) and F.
struct DeleteFixture {
    // The document takes in the scene built below; the raw pointers after it are only shortcuts
    // into that model.
    MUDocument document;
    MUScene *pScene = nullptr;
    MUTimeline *pMain = nullptr;
    MUTimeline *pSecond = nullptr;
    // Serves lookups in both directions, name to element and element to name. Names have to be
    // unique, as inserting one twice would replace the earlier entry.
    QMap<QString, MUElement *> mapElements;

    DeleteFixture()
    {
        document.getBreakpointManager()->addHorizontal(600, 1);
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        MUTimelineManager *pTimelines = pScene->getTimelineManager();
        pMain = pTimelines->getMainTimeline();
        pSecond = new MUTimeline(pScene);
        pSecond->setName(QStringLiteral("Second"));
        pTimelines->addTimeline(pSecond, -1);

        MUElement *pG = add("G", MU::ElementGroup, nullptr);
        add("A", MU::ElementDiv, pG);
        add("B", MU::ElementDiv, pG);
        add("C", MU::ElementDiv, nullptr);
        MUElement *pO = add("O", MU::ElementGroup, nullptr);
        MUElement *pH = add("H", MU::ElementGroup, pO);
        add("D", MU::ElementDiv, pH);
        add("E", MU::ElementDiv, pH);
        add("F", MU::ElementDiv, pO);
        // Called once the whole tree stands, so that it covers all the elements added above in
        // both layouts.
        pScene->prepareLayoutProperty({kBase, kWide}, true, kBase);
    }

    // A null parent puts the element directly under the scene.
    MUElement *add(const QString &strName, MU::ElementType eType, MUElement *pParent)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->setName(strName);
        pScene->addElement(pElement, -1, pParent);
        mapElements.insert(strName, pElement);
        return pElement;
    }

    // Gives null for a name that was never added.
    MUElement *e(const QString &strName) const { return mapElements.value(strName); }

    // An opacity animation of the element on the timeline in the layout.
    MUAnimation *animate(const QString &strName, MUTimeline *pTimeline, LayoutKey layout)
    {
        MUElement *pElement = e(strName);
        auto *pAnimation = new MUAnimation(pElement);
        // The animation has to be on the timeline first: the keyframe is added further down by
        // element and layout, not through the animation object.
        pTimeline->addAnimation(pAnimation, layout);
        auto *pKeyframe = new MUKeyframe(MU::PropOpacity, pElement, layout);
        // Two different values, 1.0 at 0 and 0.25 at 500, give the animation real content that a
        // delete and its undo have to preserve.
        pKeyframe->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, false);
        pKeyframe->addKeyValue(new MUKeyValue(500, 0.25), QEasingCurve::Linear, false);
        pTimeline->addPropAnimation(pElement, pKeyframe, layout);
        return pAnimation;
    }

    // The caller owns the result: the building tests keep it in a QScopedPointer, the round trip
    // passes it on to checkRedoUndoRedo.
    MUCommand *command() { return new MUCommand(&document, QStringLiteral("Delete"), nullptr, nullptr); }
};

// "33 A", "18 A main (1,0)", "2 A" and so on.
QStringList describe(MUCommand &command, const DeleteFixture &f)
{
    // The scene is not in the map and is tested for first. Null or an unknown element comes out as
    // "?", which makes a wrong parameter visible in the compared list instead of crashing.
    auto nameOf = [&f](MUElement *pElement) -> QString {
        if (pElement == f.pScene)
            return QStringLiteral("scene");
        return f.mapElements.key(pElement, QStringLiteral("?"));
    };
    QStringList ls;
    for (MUCommandAction *pAction : command.getActions()) {
        const QList<MUCmdParam *> &lsParams = pAction->m_lsParams;
        switch (pAction->m_nActionId) {
        case 33:
            ls << QStringLiteral("33 %1 %2").arg(nameOf(lsParams.at(0)->getAsElement()))
                      .arg(lsParams.at(1)->getAsBool() ? "true" : "false");
            break;
        case 18: {
            // The parameters of this action are the animation, its timeline and the layout, in
            // that order. A timeline other than the main one is printed as "second".
            MUAnimation *pAnimation = lsParams.at(0)->getAsAnimation();
            const LayoutKey layout = lsParams.at(2)->getAsIntPair();
            ls << QStringLiteral("18 %1 %2 (%3,%4)")
                      .arg(nameOf(pAnimation ? pAnimation->getElement() : nullptr),
                           lsParams.at(1)->getAsTimeline() == f.pMain ? "main" : "second")
                      .arg(layout.first)
                      .arg(layout.second);
            break;
        }
        case 2:
            ls << QStringLiteral("2 %1").arg(nameOf(lsParams.at(0)->getAsElement()));
            break;
        // An action of another kind is listed by its bare id, so an unexpected one shows up as a
        // difference.
        default:
            ls << QString::number(pAction->m_nActionId);
        }
    }
    return ls;
}

} // namespace

class TestEditDeleteBuilders : public QObject
{
    Q_OBJECT
private slots:
    void replaceByGroups_data();
    void replaceByGroups();
    void deleteActions_data();
    void deleteActions();
    void removeElementParameters();
    void deleteAnimatedElementRoundTrip_data();
    void deleteAnimatedElementRoundTrip();
    void deleteAnimationOfNothing();
};

void TestEditDeleteBuilders::replaceByGroups_data()
{
    QTest::addColumn<QStringList>("lsIn");
    QTest::addColumn<QStringList>("lsOut");
    QTest::newRow("both children") << QStringList{"A", "B"} << QStringList{"G"};
    QTest::newRow("one child of two") << QStringList{"A"} << QStringList{"A"};
    QTest::newRow("group's children and another") << QStringList{"C", "B", "A"} << QStringList{"C", "G"};
    // Works from the inside out: D and E are all the children of H and become H; H and F are then
    // all the children of O and become O.
    QTest::newRow("step by step to the outer group") << QStringList{"D", "F", "E"} << QStringList{"O"};
    QTest::newRow("inner group only") << QStringList{"D", "E"} << QStringList{"H"};
    // These are all the children of the scene, yet they are not replaced by it: only groups stand
    // in for their children.
    QTest::newRow("top level stays") << QStringList{"G", "C", "O"} << QStringList{"G", "C", "O"};
}

void TestEditDeleteBuilders::replaceByGroups()
{
    QFETCH(QStringList, lsIn);
    QFETCH(QStringList, lsOut);
    DeleteFixture f;
    QList<MUElement *> lsElements;
    for (const QString &strName : lsIn)
        lsElements << f.e(strName);
    // Changes the passed list in place, so the same list is read back for the comparison.
    MUCommand::replaceElementsByGroupParent(lsElements);
    QStringList lsNames;
    for (MUElement *pElement : lsElements)
        lsNames << f.mapElements.key(pElement);
    QCOMPARE(lsNames, lsOut);
}

void TestEditDeleteBuilders::deleteActions_data()
{
    QTest::addColumn<QStringList>("lsSelection");
    // Whether elements that make up a whole group are replaced by that group before the actions
    // are built.
    QTest::addColumn<bool>("bMerge");
    // Whether the animations of an element's descendants are removed along with its own.
    QTest::addColumn<bool>("bTree");
    // With merge and tree, A and B become G: one action 33 and one action 2 for G alone, and
    // between them the animations timeline by timeline. On the main timeline A's comes before G's
    // although G was animated first.
    QTest::addColumn<QStringList>("lsExpected");
    // Animated: G main (0,0), A main (0,0) and second (1,0), B second (0,0),
    // C main (1,0) and (0,0).
    QTest::newRow("group merged, animations as tree")
        << QStringList{"A", "B"} << true << true
        << QStringList{"33 G false", "18 A main (0,0)", "18 G main (0,0)", "18 A second (1,0)",
                       "18 B second (0,0)", "2 G"};
    // Unmerged, each element gets its complete run of actions before the next one starts, and G's
    // own animation is not touched.
    QTest::newRow("no merge, own animations only")
        << QStringList{"A", "B"} << false << false
        << QStringList{"33 A false", "18 A main (0,0)", "18 A second (1,0)", "2 A", "33 B false",
                       "18 B second (0,0)", "2 B"};
    // A and B leave the scene with G, but without the tree flag their animations get no action of
    // their own.
    QTest::newRow("group without tree removes only its own")
        << QStringList{"G"} << false << false << QStringList{"33 G false", "18 G main (0,0)", "2 G"};
    // The test animates C in (1,0) first and in (0,0) second, so the expected order follows the
    // layouts and not the order of insertion.
    QTest::newRow("base layout first") << QStringList{"C"} << true << true
                                       << QStringList{"33 C false", "18 C main (0,0)", "18 C main (1,0)", "2 C"};
    QTest::newRow("no animations") << QStringList{"F"} << true << true << QStringList{"33 F false", "2 F"};
}

void TestEditDeleteBuilders::deleteActions()
{
    QFETCH(QStringList, lsSelection);
    QFETCH(bool, bMerge);
    QFETCH(bool, bTree);
    QFETCH(QStringList, lsExpected);
    DeleteFixture f;
    f.animate("G", f.pMain, kBase);
    f.animate("A", f.pMain, kBase);
    f.animate("A", f.pSecond, kWide);
    f.animate("B", f.pSecond, kBase);
    f.animate("C", f.pMain, kWide);
    f.animate("C", f.pMain, kBase);
    QList<MUElement *> lsElements;
    for (const QString &strName : lsSelection)
        lsElements << f.e(strName);
    // Snapshot to prove that building the actions leaves the document as it was; only running the
    // command may change it.
    const QJsonObject joBefore = savedProject(f.document);
    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsForDeleteElements(lsElements, f.pScene, bMerge, bTree);
    QCOMPARE(describe(*pCommand, f), lsExpected);
    // Building changes nothing.
    QCOMPARE(savedProject(f.document), joBefore);
    // Each action needs the document it will work on, whichever builder call created it.
    for (MUCommandAction *pAction : pCommand->getActions())
        QCOMPARE(pAction->m_pDocument, &f.document);
}

// Action 2 takes four parameters: the element, an index of -1, the scene and the parent.
void TestEditDeleteBuilders::removeElementParameters()
{
    DeleteFixture f;
    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsForDeleteElement(f.e("C"), f.pScene, true, true);
    // The variant for a single element does not fold into the group, so A gets its own removal,
    // with G as the parent.
    pCommand->createActionsForDeleteElement(f.e("A"), f.pScene, true, true);
    QList<MUCommandAction *> lsRemoves;
    for (MUCommandAction *pAction : pCommand->getActions())
        if (pAction->m_nActionId == 2)
            lsRemoves << pAction;
    QCOMPARE(lsRemoves.size(), 2);
    // A top-level element names the scene twice: as scene and as parent.
    const QList<MUCmdParam *> &lsTop = lsRemoves.at(0)->m_lsParams;
    QCOMPARE(lsTop.size(), 4);
    QCOMPARE(lsTop.at(0)->getAsElement(), f.e("C"));
    QCOMPARE(lsTop.at(1)->getType(), int(MUCmdParam::Int));
    QCOMPARE(lsTop.at(1)->getAsInt(), -1);
    QCOMPARE(lsTop.at(2)->getAsScene(), f.pScene);
    QCOMPARE(lsTop.at(3)->getAsElement(), static_cast<MUElement *>(f.pScene));
    const QList<MUCmdParam *> &lsInner = lsRemoves.at(1)->m_lsParams;
    QCOMPARE(lsInner.at(3)->getAsElement(), f.e("G"));
    // The command has not run, so the elements still belong to the scene. If a parameter owned its
    // object, deleting the command at the end of the test would destroy a live element.
    for (MUCmdParam *pParam : lsTop)
        QVERIFY(!pParam->ownsObject());
}

// The rows vary the state in which the command is destroyed and the order in which animations were
// added, since undo has to restore their places in each layout's list.
void TestEditDeleteBuilders::deleteAnimatedElementRoundTrip_data()
{
    QTest::addColumn<int>("nFlags");
    QTest::addColumn<bool>("bGroupAnimatedFirst");
    QTest::addColumn<bool>("bOtherAnimatedAfter");
    QTest::newRow("destroyed done") << int(DestroyDone) << true << false;
    QTest::newRow("destroyed undone") << int(DestroyUndone) << true << false;
    QTest::newRow("child animated before its group") << int(DestroyDone) << false << false;
    QTest::newRow("another element animated after") << int(DestroyUndone) << true << true;
}

void TestEditDeleteBuilders::deleteAnimatedElementRoundTrip()
{
    QFETCH(int, nFlags);
    QFETCH(bool, bGroupAnimatedFirst);
    QFETCH(bool, bOtherAnimatedAfter);
    // Declared first so that it outlives every object it watches.
    DestroyCounter counter;
    DeleteFixture f;
    // C's animation comes before A's in one layout of each timeline.
    f.animate("C", f.pMain, kWide);
    // Together with the line above, this puts C ahead of A in two of the four lists, so A's
    // animation cannot simply be put back at the front or at the end.
    f.animate("C", f.pSecond, kBase);
    QList<MUAnimation *> lsAnimations;
    if (bGroupAnimatedFirst)
        lsAnimations << f.animate("G", f.pSecond, kWide);
    // A is animated on both timelines, in both layouts; G's own animation
    // goes with it.
    lsAnimations << f.animate("A", f.pMain, kBase) << f.animate("A", f.pMain, kWide)
                 << f.animate("A", f.pSecond, kBase) << f.animate("A", f.pSecond, kWide);
    // In this order G's animation is the last of lsAnimations instead of the first.
    if (!bGroupAnimatedFirst)
        lsAnimations << f.animate("G", f.pSecond, kWide);
    // F's animation follows A's in the base layout of the main timeline, so undo has to insert A's
    // before it rather than append it.
    if (bOtherAnimatedAfter)
        f.animate("F", f.pMain, kBase);
    f.e("A")->setSelected(true);
    f.e("B")->setSelected(true);
    f.e("G")->setSelected(true);
    counter.watch(f.e("G"));
    counter.watch(f.e("A"));
    for (MUAnimation *pAnimation : lsAnimations)
        counter.watch(pAnimation);

    MUCommand *pCommand = f.command();
    pCommand->createActionsForDeleteElements({f.e("A"), f.e("B")}, f.pScene, true, true);
    // A and B are all the children of G and merge into it: one action 33, five animation removals
    // (four of A, one of G) and one action 2.
    QCOMPARE(pCommand->getActions().size(), 1 + 5 + 1);
    // If the command is destroyed in its done state, both objects are gone after the check below;
    // these pointers are used only in the branch where they were put back.
    MUElement *pGroup = f.e("G");
    MUElement *pChild = f.e("A");
    const QString strError = checkRedoUndoRedo(f.document, pCommand, nFlags);
    // Animations put back by undo take their old places, also when others
    // followed them in their layout's list.
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    if (nFlags & DestroyUndone) {
        // Back in the model: nothing was deleted with the command.
        QCOMPARE(counter.nCount, 0);
        QCOMPARE(pGroup->getParent(), static_cast<MUElement *>(f.pScene));
        // The indexes rely on G having been animated first: 0 is G's animation, 1 and 2 are A's on
        // the main timeline in kBase and kWide. Both rows that reach this branch set
        // bGroupAnimatedFirst.
        QCOMPARE(f.pMain->getAnimation(pChild, kWide), lsAnimations.at(2));
        QCOMPARE(f.pSecond->getAnimation(pGroup, kWide), lsAnimations.at(0));
    } else {
        // The group, its children and every removed animation went with the
        // command that owned them.
        QCOMPARE(counter.nCount, 2 + 5);
        QVERIFY(f.pScene->findElementById(f.e("C")->getId()));
        // Of the three top-level elements G, C and O, only G was deleted.
        QCOMPARE(f.pScene->getChildren().size(), 2);
    }
}

// A null element, timeline or scene makes the builders add no action at all, even when the other
// arguments are valid.
void TestEditDeleteBuilders::deleteAnimationOfNothing()
{
    DeleteFixture f;
    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsForDeleteAnimation(nullptr, f.pMain, kBase);
    pCommand->createActionsForDeleteAnimationGroup(nullptr, f.pMain);
    pCommand->createActionsForDeleteAnimationGroup(f.e("A"), nullptr);
    pCommand->createActionsForDeleteElements({f.e("A")}, nullptr, true, true);
    QVERIFY(pCommand->getActions().isEmpty());
}

MUREL_TEST(TestEditDeleteBuilders)
#include "tst_deletebuilders.moc"
