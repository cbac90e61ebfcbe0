/*
 * Checks which event types an element supports and how isAcceptEventAction judges a listener whose
 * action refers to ids of another scene. Most cases build a source and a destination scene, pass
 * the destination's first element a listener, and look at two results: the verdict and the
 * listener's action data, which the call may rewrite in place. Targets are matched by name, since
 * the same id can mean different things in two scenes.
 */
#include "testregistry.h"

#include "timelinefixture.h"

#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/muscene.h"

#include <QtTest>

#include <memory>

using namespace TimelineFixture;

namespace {

// A scene holding elements with the given names; the first level only,
// unless a group is asked for, which then holds the last name.
struct NamedScene {
    MUScene scene;
    // Each pair is an id and a name, added in list order.
    NamedScene(QList<QPair<int, QString>> const& lsElements, bool bNestLast = false)
    {
        scene.initDefault();
        MUElement* pParent = &scene;
        for (int i = 0; i < lsElements.size(); ++i) {
            // The group is added just before the last element and becomes its parent. {1,
            // "Title"}, {12, "Box"} with nesting gives Title and Group at the first level and Box
            // below Group.
            if (bNestLast && i == lsElements.size() - 1) {
                auto* pGroup = new KindElement(MU::ElementGroup, 900);
                pGroup->setName("Group");
                scene.addChild(pGroup, -1);
                pParent = pGroup;
            }
            auto* pElement = new KindElement(MU::ElementDiv, lsElements.at(i).first);
            pElement->setName(lsElements.at(i).second);
            pParent->addChild(pElement, -1);
        }
    }
    // Needs at least one pair; with a single nested pair it would return the group instead of the
    // named element.
    MUElement* first() const { return scene.getChildren().first(); }
};

// Takes the action as an int so that data rows can pass plain numbers. The caller owns the
// listener through the returned pointer.
std::unique_ptr<MUEventListener> action(int nAction, QJsonObject const& joData)
{
    auto pListener = std::make_unique<MUEventListener>();
    pListener->setActionType(static_cast<MUEventListener::ActionType>(nAction));
    pListener->setActionData(joData);
    return pListener;
}

} // namespace

class TestEventAcceptance : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls the slot ending in _data to fill a table, then runs the slot without the suffix
    // once for each row, so the two names must stay paired.
    void supportedEventTypes_data();
    void supportedEventTypes();
    void elementTargetByName();
    void actionsWithoutLookup_data();
    void actionsWithoutLookup();
    void timelineTargetByName();
    void elementOutsideSceneRefuses();
};

void TestEventAcceptance::supportedEventTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("supported");
    // 99 and 100, then 111 and 112, sit on either side of a border, so a range that shifts by one
    // at either end fails a row.
    QTest::newRow("99") << 99 << false;
    QTest::newRow("100") << 100 << true;
    QTest::newRow("111") << 111 << true;
    QTest::newRow("112") << 112 << false;
    QTest::newRow("150") << 150 << false;
    QTest::newRow("156") << 156 << false;
}

void TestEventAcceptance::supportedEventTypes()
{
    QFETCH(int, type);
    QFETCH(bool, supported);
    KindElement element(MU::ElementDiv, 1);
    QCOMPARE(element.isSupportedEventType(static_cast<MUEventListener::EventType>(type)), supported);
    // A bare list refuses every row, even 100 and 111, so the support seen above comes from the
    // element.
    MUEventListenerList plainList;
    QVERIFY(!plainList.isSupportedEventType(static_cast<MUEventListener::EventType>(type)));
}

// Id 3 is "Box" in the source and "Box" is 12 in the destination, inside a group, so the search
// has to go below the first level. The id is rewritten to 12 while the unrelated "keep" entry
// survives.
void TestEventAcceptance::elementTargetByName()
{
    NamedScene source({{3, "Box"}, {4, "Other"}});
    NamedScene dest({{1, "Title"}, {12, "Box"}}, true);
    auto pShow = action(MUEventListener::ActionShowElement, {{"element_id", 3}, {"keep", true}});
    MUEventListener* pListener = pShow.get();
    QVERIFY(dest.first()->isAcceptEventAction(pListener, &source.scene, nullptr));
    QCOMPARE(pListener->getActionData(), (QJsonObject{{"element_id", 12}, {"keep", true}}));

    NamedScene noMatch({{1, "Title"}});
    auto pRefused = action(MUEventListener::ActionShowElement, {{"element_id", 3}});
    pListener = pRefused.get();
    QVERIFY(!noMatch.first()->isAcceptEventAction(pListener, &source.scene, nullptr));
    // The destination does have a "Box", but without a source scene id 3 can't be turned into a
    // name. The same listener is refused twice and must still hold id 3 afterwards.
    QVERIFY(!dest.first()->isAcceptEventAction(pListener, nullptr, nullptr));
    QCOMPARE(pListener->getActionData(), (QJsonObject{{"element_id", 3}}));

    // Outside symbol editing the parent-symbol target follows the element rule.
    auto pParentSymbol = action(MUEventListener::ActionPlaySymbol, {{"element_id", -2}});
    pListener = pParentSymbol.get();
    // No element of the source has id -2, so a lookup by the element rule finds nothing.
    QVERIFY(!dest.first()->isAcceptEventAction(pListener, &source.scene, nullptr));
    // -1 needs no lookup, which is why it passes even without a source scene.
    auto pCurrentSymbol = action(MUEventListener::ActionPlaySymbol, {{"element_id", -1}});
    pListener = pCurrentSymbol.get();
    QVERIFY(dest.first()->isAcceptEventAction(pListener, nullptr, nullptr));
}

void TestEventAcceptance::actionsWithoutLookup_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<bool>("withSource");
    QTest::addColumn<bool>("accepted");
    // Id 77 exists in neither scene, so acceptance shows that this action's target isn't looked
    // up.
    QTest::newRow("mute all") << 48 << QJsonObject{{"element_id", 77}} << false << true;
    QTest::newRow("go to url") << 101 << QJsonObject{{"url", "x"}} << false << true;
    QTest::newRow("previous scene") << 100 << QJsonObject{{"scene_id", -3}} << false << true;
    // A negative scene id is accepted without a source, while a real id such as 2 is refused even
    // with one.
    QTest::newRow("scene without manager") << 100 << QJsonObject{{"scene_id", 2}} << true << false;
    QTest::newRow("main timeline") << 2 << QJsonObject{{"timeline_id", -1}} << true << true;
    // Even the main timeline, which needs no match by name, is refused when the source scene is
    // null.
    QTest::newRow("main timeline, no source") << 2 << QJsonObject{{"timeline_id", -1}} << false << false;
    QTest::newRow("no timeline chosen") << 2 << QJsonObject{{"timeline_id", -20}} << true << false;
    QTest::newRow("javascript, no source") << 103 << QJsonObject{{"function_id", 1}} << false << false;
    QTest::newRow("other action") << 49 + 100 << QJsonObject() << true << false;
}

void TestEventAcceptance::actionsWithoutLookup()
{
    QFETCH(int, action);
    QFETCH(QJsonObject, data);
    QFETCH(bool, withSource);
    QFETCH(bool, accepted);
    NamedScene source({{3, "Box"}});
    NamedScene dest({{1, "Title"}});
    // The local variable made by QFETCH hides the helper of the same name; the leading :: reaches
    // the function.
    auto pAction = ::action(action, data);
    MUEventListener* pListener = pAction.get();
    QCOMPARE(dest.first()->isAcceptEventAction(pListener, withSource ? &source.scene : nullptr, nullptr), accepted);
    // Holds for accepted and refused rows alike: without a lookup nothing may be rewritten.
    QCOMPARE(pListener->getActionData(), data);
}

void TestEventAcceptance::timelineTargetByName()
{
    NamedScene source({{3, "Box"}});
    NamedScene dest({{1, "Title"}});
    auto* pIntro = new MUTimeline();
    pIntro->setName("Intro");
    source.scene.getTimelineManager()->addTimeline(pIntro, -1);
    auto* pOther = new MUTimeline();
    pOther->setName("Other");
    // Id 9 is kept on adding, and the next timeline gets a higher id. The destination's "Intro"
    // therefore can't share its id with the source's by chance, and the id comparison below proves
    // a real rewrite.
    pOther->setId(9);
    dest.scene.getTimelineManager()->addTimeline(pOther, -1);
    auto* pDestIntro = new MUTimeline();
    pDestIntro->setName("Intro");
    dest.scene.getTimelineManager()->addTimeline(pDestIntro, -1);

    auto pPlay = action(MUEventListener::ActionPlayTimeline, {{"timeline_id", pIntro->getId()}});
    MUEventListener* pListener = pPlay.get();
    QVERIFY(dest.first()->isAcceptEventAction(pListener, &source.scene, nullptr));
    QCOMPARE(pListener->getActionData().value("timeline_id").toInt(), pDestIntro->getId());
    QVERIFY(pDestIntro->getId() != pIntro->getId());

    // Only the name changes, not the id. The destination has no "Renamed", so the same action is
    // now refused.
    pIntro->setName("Renamed");
    auto pMissing = action(MUEventListener::ActionPlayTimeline, {{"timeline_id", pIntro->getId()}});
    pListener = pMissing.get();
    QVERIFY(!dest.first()->isAcceptEventAction(pListener, &source.scene, nullptr));
}

void TestEventAcceptance::elementOutsideSceneRefuses()
{
    NamedScene source({{3, "Box"}});
    KindElement loose(MU::ElementDiv, 5);
    // An element in a scene accepts all three actions without any lookup, as the table above
    // shows. Here the element has no parent, so the refusal comes from the lack of a scene.
    for (int nAction : {48, 101, 100}) {
        auto pAction = action(nAction, {{"scene_id", -3}});
        MUEventListener* pListener = pAction.get();
        QVERIFY(!loose.isAcceptEventAction(pListener, &source.scene, nullptr));
    }
}

MUREL_TEST(TestEventAcceptance)
#include "tst_eventacceptance.moc"
