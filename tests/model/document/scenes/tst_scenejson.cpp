/*
 * Checks how a scene is written to and read from two JSON forms: the project form, through
 * serialize and parse, and the shorter export form, through serializeToExport. Most tests build a
 * scene, often with richScene, pass it through one of these calls and compare keys, numbers or a
 * second serialization. Others parse damaged or partial objects and expect defaults, or parse
 * scenes already listed in a MUSceneManager and expect unique ids. The export tests also look at
 * the scene afterwards, since writing must not move a timeline or change a value. Numeric enum
 * values are spelled out on purpose, because they are part of the stored format.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "scenefixtures.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/document/musceneproperty.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Third layout key, used beside kBase and kWide. The two ints are what the export writes as the
// first two entries of an "rp" item.
const QPair<int, int> kTall(0, 2);

// A scene with a small element tree, three layouts, a changed perspective,
// a transition and two timelines.
MUScene *richScene()
{
    // The caller owns the returned scene. Several tests rely on exact numbers from here: the
    // elements end up with ids 1 to 3, so the next child id is 4, and the nested group is id 2.
    // Adding, removing or reordering elements changes those expectations. The scene's own id, also
    // 4, has nothing to do with that counter.
    MUScene *pScene = newScene("Rich");
    pScene->setId(4);
    MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
    MUElement *pInner = MUElementFactory::createElement(MU::ElementGroup);
    pGroup->addChild(pInner, -1);
    pScene->addElement(pGroup, -1, nullptr);
    pScene->addElement(MUElementFactory::createElement(MU::ElementGroup), -1, nullptr);
    pScene->prepareLayoutProperty({kBase, kWide, kTall}, true, kBase);
    // Different layouts get different overrides, so a reader that mixes up layouts or drops one is
    // noticed: Z goes to kWide, X and the inner opacity to kTall, while kBase keeps the defaults.
    pScene->setPerspectiveZ(1000, kWide);
    pScene->setPerspectiveX(0.3, kTall);
    pInner->setOpacity(0.5, kTall);
    // From here on each setting differs from the value a missing key would give, so a key lost on
    // the way shows up as a difference.
    pScene->setAutoAdvance(false);
    pScene->setTransitionType(MU::TransitionPush);
    pScene->setTransitionDuration(800);
    pScene->setTransitionEasing(QEasingCurve::OutCubic);
    pScene->setTransitionDirection(MU::FromBottom);
    MUTimeline *pSecond = new MUTimeline(pScene);
    pSecond->setName("Loop");
    pSecond->addLabel("half", 1500);
    // -1 appends, so "Loop" lands at index 1 behind the main timeline. The tests fetch it with
    // at(1).
    pScene->getTimelineManager()->addTimeline(pSecond, -1);
    pScene->getTimelineManager()->getMainTimeline()->addLabel("start", 0);
    return pScene;
}

// Text that does not parse, or whose top level is not an object, gives an empty object here. Rows
// of test data therefore have to be valid JSON, or they would silently test the same thing as
// "{}".
QJsonObject sceneObject(const QByteArray &baJson)
{
    return QJsonDocument::fromJson(baJson).object();
}

// Turns the keys into a set so that a test can demand exactly these keys: an extra one fails as
// well as a missing one, and their order does not matter.
QSet<QString> keySet(const QJsonObject &jo)
{
    const QStringList ls = jo.keys();
    return QSet<QString>(ls.cbegin(), ls.cend());
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. The slots share no state; each builds its own scenes. A failing QVERIFY
// or QCOMPARE returns from the slot at once, which is why scenes made outside a manager sit in a
// QScopedPointer.
class TestSceneJson : public QObject
{
    Q_OBJECT

private slots:
    void projectKeys();
    void recordKeys();
    void roundTrip();
    void roundTripInManagerKeepsSelection();
    void missingKeysTakeDefaults();
    void readSceneIdsStayUnique();
    void readSceneIdsFollowTheScenesListedThen();
    void outOfRangeValues_data();
    void outOfRangeValues();
    void counterStaysAboveIds();
    void malformedDoesNotCrash_data();
    void malformedDoesNotCrash();
    void parseWithoutDefaults();
    void exportKeys();
    void exportTransition_data();
    void exportTransition();
    void exportTimelines();
    void exportPerspective();
    void exportWritesValuesAtTimeZero();
    void exportPreserved3D();
};

void TestSceneJson::projectKeys()
{
    QScopedPointer<MUScene> pScene(richScene());
    QJsonObject jo;
    pScene->serialize(jo);
    // The key is passed on as the failure message, otherwise the report would not say which one is
    // absent.
    for (const char *key : {"type", "id", "name", "respProps", "children", "events"})
        QVERIFY2(jo.contains(key), key);
    QCOMPARE(jo.value("type").toInt(), 8);
    QCOMPARE(jo.value("nextChildId").toInt(), 4);
    QCOMPARE(jo.value("isSelected"), QJsonValue(false));
    QCOMPARE(jo.value("autoAdvance"), QJsonValue(false));
    // Enums are stored as plain ints: push is 2 and, further down, FromBottom is 3. Renumbering an
    // enum would change the meaning of saved projects, and these literals catch that.
    QCOMPARE(jo.value("tsType").toInt(), 2);
    QCOMPARE(jo.value("tsDuration").toInt(), 800);
    QCOMPARE(jo.value("tsEasing").toInt(), int(QEasingCurve::OutCubic));
    QCOMPARE(jo.value("tsDirection").toInt(), 3);
    const QJsonObject joTimelines = jo.value("timelines").toObject();
    QCOMPARE(joTimelines.value("timelines").toArray().size(), 2);
    QCOMPARE(joTimelines.value("current_timeline").toInt(), 1);
    // One record for each of the three layouts prepared in richScene.
    QCOMPARE(jo.value("respProps").toArray().size(), 3);
}

// Tests the perspective record alone, without a scene. The project form keeps the X and Y origin
// as fractions, 0.25 here, while the export turns them into percent.
void TestSceneJson::recordKeys()
{
    MUSceneProperty record;
    record.m_dPerspectiveOrgX = 0.25;
    record.m_dPerspectiveOrgZ = 640;
    QJsonObject jo;
    record.serialize(jo);
    QCOMPARE(jo.value("perspectiveOrgX").toDouble(), 0.25);
    QCOMPARE(jo.value("perspectiveOrgY").toDouble(), 0.5);
    QCOMPARE(jo.value("perspectiveOrgZ").toDouble(), 640.0);
    // The record itself adds three perspective keys, so more than three means that the keys of the
    // base class were written too.
    QVERIFY(jo.contains("opacity") || jo.size() > 3); // the base keys are there too

    MUSceneProperty back;
    QVERIFY(back.parse(jo, nullptr));
    QCOMPARE(back.m_dPerspectiveOrgX, 0.25);
    QCOMPARE(back.m_dPerspectiveOrgY, 0.5);
    QCOMPARE(back.m_dPerspectiveOrgZ, 640.0);
    // The clone belongs to the caller and comes back as a base class pointer. Reading Z through
    // the cast shows that the copy is a full scene record and not just its base part.
    QScopedPointer<MUElementProperty> pClone(back.clone());
    QCOMPARE(static_cast<MUSceneProperty *>(pClone.data())->m_dPerspectiveOrgZ, 640.0);

    MUSceneProperty fromEmpty;
    // The 5 is there to be overwritten. Parsing does not merge into the old state: a missing key,
    // like Z here, goes back to its default of 1200, and a value of the wrong type, like the text
    // for X, gives its default of 0.5.
    fromEmpty.m_dPerspectiveOrgZ = 5;
    fromEmpty.parse(QJsonObject{{"perspectiveOrgX", "wide"}}, nullptr);
    QCOMPARE(fromEmpty.m_dPerspectiveOrgX, 0.5);
    QCOMPARE(fromEmpty.m_dPerspectiveOrgZ, 1200.0);
}

void TestSceneJson::roundTrip()
{
    QScopedPointer<MUScene> pScene(richScene());
    QJsonObject joFirst;
    pScene->serialize(joFirst);
    // Through text, as the project file does.
    const QJsonObject joRead = sceneObject(QJsonDocument(joFirst).toJson());

    QScopedPointer<MUScene> pBack(newScene());
    QVERIFY(pBack->parse(joRead, nullptr));
    QJsonObject joSecond;
    pBack->serialize(joSecond);
    // Comparing the two serializations covers each written key at once, but it cannot see
    // something that both passes leave out. The getters below check selected values directly for
    // that reason.
    QCOMPARE(joSecond, joFirst);

    // The expected order is base, tall, wide, although richScene prepares them as base, wide,
    // tall.
    const QVector<QPair<int, int>> lsLayouts{kBase, kTall, kWide};
    QCOMPARE(pBack->getAllLayoutIds(), lsLayouts);
    QCOMPARE(pBack->getPerspectiveZ(kWide), 1000.0);
    QCOMPARE(pBack->getPerspectiveX(kTall), 0.3);
    QCOMPARE(pBack->getPerspectiveZ(kBase), 1200.0);
    // Id 2 is the nested group, so this also shows that children below the top level keep their
    // ids and their layout overrides.
    QCOMPARE(pBack->findElementById(2)->getOpacity(kTall), 0.5);
    QCOMPARE(pBack->getNextChildId(), 4);
    QCOMPARE(pBack->getTimelineManager()->getTimelines().size(), 2);
    QCOMPARE(pBack->getTimelineManager()->getTimelines().at(1)->getLabelValue("half"), 1500);
}

void TestSceneJson::roundTripInManagerKeepsSelection()
{
    // The loaders' order: defaults, add, parse, then the id counter.
    MUSceneManager source(nullptr);
    MUScene *pA = newScene("A");
    MUScene *pB = newScene("B");
    source.addScene(pA, -1);
    source.addScene(pB, -1);
    // B is selected because it is not the first scene: a reader that merely left the first one
    // current would fail the checks on the target.
    pB->setSelected(true);
    QJsonArray jaScenes;
    for (MUScene *pScene : source.getScenes()) {
        QJsonObject jo;
        pScene->serialize(jo);
        jaScenes.append(jo);
    }

    MUSceneManager target(nullptr);
    for (const QJsonValue &jv : jaScenes) {
        MUScene *pScene = newScene();
        // Adding comes before parsing so that the scene already belongs to the manager when its id
        // and selection are read. The id can then be checked against the other scenes, and the
        // selection reaches the manager.
        target.addScene(pScene, -1);
        QVERIFY(pScene->parse(jv.toObject(), nullptr));
    }
    target.updateNextSceneId();
    QCOMPARE(target.getNextSceneId(), 3);
    QCOMPARE(target.getCurrentScene()->getName(), QString("B"));
    QCOMPARE(target.getCurrentSceneIndex(), 1);
    QCOMPARE(target.getSelectedScenes().size(), 1);
    QJsonArray jaAgain;
    for (MUScene *pScene : target.getScenes()) {
        QJsonObject jo;
        pScene->serialize(jo);
        jaAgain.append(jo);
    }
    // Also proves that the ids survived, since adding the scenes to the second manager could
    // otherwise have left them with different ones.
    QCOMPARE(jaAgain, jaScenes);
}

void TestSceneJson::missingKeysTakeDefaults()
{
    QScopedPointer<MUScene> pScene(newScene());
    // The scene is moved away from its defaults first. Without that, a parse that ignored missing
    // keys would pass as well.
    pScene->setAutoAdvance(false);
    pScene->setTransitionType(MU::TransitionWipe);
    pScene->setTransitionDuration(300);
    pScene->setSelected(true);
    QVERIFY(pScene->parse(QJsonObject{{"type", 8}, {"id", 2}, {"name", "Bare"}}, nullptr));
    // 1000 is the start value when no counter is stored. The scene has no children here, so no
    // stored id could push it higher.
    QCOMPARE(pScene->getNextChildId(), 1000);
    QVERIFY(pScene->getAutoAdvance());
    QVERIFY(!pScene->isSelected());
    QCOMPARE(pScene->getTransitionType(), MU::TransitionNone);
    QCOMPARE(pScene->getTransitionDuration(), 0);
    QCOMPARE(pScene->getTransitionEasing(), QEasingCurve::Linear);
    QCOMPARE(pScene->getTransitionDirection(), MU::FromLeft);
    QCOMPARE(pScene->getTimelineManager()->getTimelines().size(), 1);
    QCOMPARE(pScene->getPerspectiveZ(), 1200.0);
}

void TestSceneJson::readSceneIdsStayUnique()
{
    // Ids read from a file: kept when free, replaced when missing or taken.
    const QList<QJsonObject> lsObjects{QJsonObject{{"id", 5}, {"name", "A"}}, QJsonObject{{"id", 5}, {"name", "B"}},
                                       QJsonObject{{"name", "C"}}, QJsonObject{{"id", 2}, {"name", "D"}}};
    MUSceneManager manager(nullptr);
    for (const QJsonObject &jo : lsObjects) {
        MUScene *pScene = newScene();
        manager.addScene(pScene, -1);
        QVERIFY(pScene->parse(jo, nullptr));
    }
    QList<int> lsIds;
    for (MUScene *pScene : manager.getScenes())
        lsIds << pScene->getId();
    // Traced: A takes 5, which moves the counter to 6. B is added as 6, finds 5 taken and keeps 6.
    // C is added as 7 and reads no id, so it stays 7. D is added as 8 but reads the free 2 and
    // takes it. The counter stays at 9, since it does not go back when a lower id is taken.
    QCOMPARE(lsIds, QList<int>({5, 6, 7, 2}));
    QCOMPARE(manager.getNextSceneId(), 9);
    QCOMPARE(manager.getSceneById(6)->getName(), QString("B"));
    // A scene whose own id is taken by then gets a fresh one.
    MUScene *pLate = newScene();
    pLate->setId(5);
    manager.addScene(pLate, -1);
    QVERIFY(pLate->parse(QJsonObject{{"id", 7}}, nullptr));
    // Both 5, held by A, and 7, held by C, are in use, so the counter's 9 is handed out and the
    // counter moves on to 10.
    QCOMPARE(pLate->getId(), 9);
    QCOMPARE(manager.getNextSceneId(), 10);
}

void TestSceneJson::readSceneIdsFollowTheScenesListedThen()
{
    // Scenes added, read, read again and taken out in a fixed random
    // order, ids from a small range so that they clash often: each read
    // gives the id that the scenes listed at that moment leave it.
    MUSceneManager manager(nullptr);
    QList<MUScene *> lsDetached;
    // The fixed seed makes each run take the same steps, so a failure can be repeated. Adding or
    // removing a call to the generator changes everything that follows it.
    QRandomGenerator gen(7);
    for (int nStep = 0; nStep < 600; ++nStep) {
        const QList<MUScene *> lsListed = manager.getScenes();
        // Out of ten, 0 detaches a scene, 1 to 3 read a listed scene again and 4 to 9 add a new
        // one. While the list is empty, each of them adds.
        const int nOp = gen.bounded(10);
        if (nOp == 0 && !lsListed.isEmpty()) {
            MUScene *pOut = lsListed.at(gen.bounded(int(lsListed.size())));
            QVERIFY(manager.detachScene(pOut) >= 0);
            // A detached scene is no longer the manager's, so it is kept here and deleted at the
            // end. Its id no longer counts as taken.
            lsDetached << pOut;
            continue;
        }
        MUScene *pScene = nullptr;
        if (nOp < 4 && !lsListed.isEmpty()) {
            pScene = lsListed.at(gen.bounded(int(lsListed.size()))); // read again
        } else {
            pScene = newScene();
            // One in three starts with no id, the others with 1 to 39. The range is small against
            // 600 steps, so clashes are frequent.
            pScene->setId(gen.bounded(3) == 0 ? 0 : gen.bounded(1, 40));
            manager.addScene(pScene, -1, false);
        }
        // Taken before the parse, which may replace the id. It is the second choice when the id
        // that was read cannot be used.
        const int nPrevious = pScene->getId();
        // 0 stands for an object without an "id" key; the key is only inserted further down when
        // the value is positive.
        const int nRead = gen.bounded(4) == 0 ? 0 : gen.bounded(1, 40);
        // What a walk over the other listed scenes gives.
        int nMaxOther = 0;
        bool bTaken = nRead < 1;
        bool bPreviousTaken = nPrevious < 1;
        for (MUScene *pOther : manager.getScenes()) {
            if (pOther == pScene)
                continue;
            nMaxOther = qMax(nMaxOther, pOther->getId());
            bTaken = bTaken || pOther->getId() == nRead;
            bPreviousTaken = bPreviousTaken || pOther->getId() == nPrevious;
        }
        // Has to be read before the parse, because handing out an id moves the counter.
        const int nNext = manager.getNextSceneId();
        // The order of choice is the id read, then the scene's previous id, then a fresh one. Say
        // 5 is read but taken: with a previous id of 12 that is free, the scene keeps 12. If 12 is
        // taken too, the counter is 41 and the highest other id is 38, the result is max(41, 39) =
        // 41. The maximum keeps a fresh id above the listed ones even if the counter lags behind
        // them.
        const int nExpected = !bTaken ? nRead : bPreviousTaken ? qMax(nNext, nMaxOther + 1) : nPrevious;
        QJsonObject jo{{"name", QStringLiteral("S%1").arg(nStep)}};
        if (nRead > 0)
            jo.insert("id", nRead);
        QVERIFY(pScene->parse(jo, nullptr));
        QCOMPARE(pScene->getId(), nExpected);
        // The counter may only grow. Taking a low free id leaves it alone, while an id at or above
        // it moves it to that id plus one.
        QCOMPARE(manager.getNextSceneId(), qMax(nNext, nExpected + 1));
    }
    QSet<int> setIds;
    for (MUScene *pScene : manager.getScenes())
        setIds.insert(pScene->getId());
    // A set drops duplicates, so equal sizes mean that no two listed scenes share an id.
    QCOMPARE(setIds.size(), manager.getScenes().size());
    qDeleteAll(lsDetached);
}

void TestSceneJson::outOfRangeValues_data()
{
    QTest::addColumn<QString>("key");
    // Kept as a QJsonValue so that one column can hold numbers, fractions and text.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    // For type and direction the rows sit on both sides of the upper limit: 5 and 7 are the last
    // accepted values, 6 and 8 already fall back to 0.
    QTest::newRow("tsType 6") << "tsType" << QJsonValue(6) << 0;
    QTest::newRow("tsType -1") << "tsType" << QJsonValue(-1) << 0;
    QTest::newRow("tsType text") << "tsType" << QJsonValue("Fade") << 0;
    QTest::newRow("tsType 5") << "tsType" << QJsonValue(5) << 5;
    QTest::newRow("tsDirection 8") << "tsDirection" << QJsonValue(8) << 0;
    QTest::newRow("tsDirection 7") << "tsDirection" << QJsonValue(7) << 7;
    QTest::newRow("tsEasing huge") << "tsEasing" << QJsonValue(999) << 0;
    // Custom is a genuine enum value but needs an easing function, which a number in a file cannot
    // supply, so it reads as linear.
    QTest::newRow("tsEasing custom") << "tsEasing" << QJsonValue(int(QEasingCurve::Custom)) << 0;
    QTest::newRow("tsEasing fraction") << "tsEasing" << QJsonValue(2.5) << 0;
    QTest::newRow("tsEasing 3") << "tsEasing" << QJsonValue(3) << 3;
    QTest::newRow("tsDuration negative") << "tsDuration" << QJsonValue(-200) << 0;
    // Too large for an int. It has to become 0 and not some truncated number.
    QTest::newRow("tsDuration 1e12") << "tsDuration" << QJsonValue(1e12) << 0;
    QTest::newRow("tsDuration 400") << "tsDuration" << QJsonValue(400) << 400;
    QTest::newRow("nextChildId 0") << "nextChildId" << QJsonValue(0) << 1000;
    QTest::newRow("nextChildId -7") << "nextChildId" << QJsonValue(-7) << 1000;
    // Text is not converted, even when it looks like a number, so this gives the default 1000 and
    // not 12.
    QTest::newRow("nextChildId text") << "nextChildId" << QJsonValue("12") << 1000;
    QTest::newRow("nextChildId 12") << "nextChildId" << QJsonValue(12) << 12;
}

void TestSceneJson::outOfRangeValues()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    QScopedPointer<MUScene> pScene(newScene());
    QVERIFY(pScene->parse(QJsonObject{{key, value}}, nullptr));
    // No row expects this value, so a row whose key has no branch below fails instead of passing
    // by accident.
    int nActual = -12345;
    if (key == "tsType")
        nActual = pScene->getTransitionType();
    else if (key == "tsDirection")
        nActual = pScene->getTransitionDirection();
    else if (key == "tsEasing")
        nActual = pScene->getTransitionEasing();
    else if (key == "tsDuration")
        nActual = pScene->getTransitionDuration();
    else if (key == "nextChildId")
        nActual = pScene->getNextChildId();
    QCOMPARE(nActual, expected);
}

void TestSceneJson::counterStaysAboveIds()
{
    // A counter at or below a stored id would hand that id out again.
    QScopedPointer<MUScene> pScene(richScene());
    QJsonObject jo;
    pScene->serialize(jo);
    // The stored elements have ids 1 to 3, so a counter of 2 is too low. Parsing has to lift it to
    // the highest id plus one, 4.
    jo.insert("nextChildId", 2);
    QScopedPointer<MUScene> pBack(newScene());
    QVERIFY(pBack->parse(jo, nullptr));
    QCOMPARE(pBack->getNextChildId(), 4);
    MUElement *pNew = MUElementFactory::createElement(MU::ElementGroup);
    pBack->addElement(pNew, -1, nullptr);
    QCOMPARE(pNew->getId(), 4);
    // If the counter had stayed at 2, the new element would share an id with the nested group, and
    // a lookup by id could return the wrong one.
    QCOMPARE(pBack->findElementById(4), pNew);
}

void TestSceneJson::malformedDoesNotCrash_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray("{}");
    // Each key is present but has the wrong JSON type. The checks expect the same defaults as for
    // missing keys: "yes" does not select the scene and 3 does not count as a bool for
    // autoAdvance.
    QTest::newRow("wrong types") << QByteArray(
        R"({"respProps":5,"children":"x","events":{},"timelines":[1,2],"isSelected":"yes","autoAdvance":3})");
    QTest::newRow("timelines without list") << QByteArray(R"({"timelines":{"timelines":"none","current_timeline":"a"}})");
    // The list itself is fine but its entries are not: a number, a record with unusable id and
    // values, and one without a layout id whose Z is text. Base Z must still come out as 1200.
    QTest::newRow("bad records") << QByteArray(
        R"({"respProps":[1,{"hLayoutId":"a","values":7},{"values":{"perspectiveOrgZ":"far"}}]})");
    // Covers a null child, an unknown type, a type given as text, and a child carrying 8, the type
    // number of a scene.
    QTest::newRow("bad children") << QByteArray(R"({"children":[null,{"type":99},{"type":"x"},{"type":8,"children":[]}]})");
}

void TestSceneJson::malformedDoesNotCrash()
{
    QFETCH(QByteArray, json);
    QScopedPointer<MUScene> pScene(newScene());
    // Bad content is not an error for parse: it returns true and leaves a usable scene with a main
    // and a current timeline.
    QVERIFY(pScene->parse(sceneObject(json), nullptr));
    MUTimelineManager *pManager = pScene->getTimelineManager();
    QVERIFY(pManager);
    QVERIFY(pManager->getMainTimeline());
    QVERIFY(pManager->getCurrentTimeline());
    QCOMPARE(pScene->getPerspectiveZ(kBase), 1200.0);
    QVERIFY(pScene->getAutoAdvance());
    QVERIFY(!pScene->isSelected());
    QJsonObject joProject, joExport;
    // Writing both forms walks over whatever the parse left behind, so a half-built child or
    // record would show up here.
    pScene->serialize(joProject);
    pScene->serializeToExport(joExport, false, true, true);
    QCOMPARE(joExport.value("st").toArray(), QJsonArray({0, 0}));
}

void TestSceneJson::parseWithoutDefaults()
{
    // A scene read without its defaults still gets timelines to parse into.
    MUScene scene;
    // The scene is constructed directly and not through newScene, so parse itself has to see to it
    // that there is a timeline manager with one timeline.
    QVERIFY(scene.parse(QJsonObject{{"name", "Raw"}}, nullptr));
    QVERIFY(scene.getTimelineManager());
    QCOMPARE(scene.getTimelineManager()->getTimelines().size(), 1);
    QJsonObject jo;
    scene.serializeToExport(jo, false, true, true);
    QCOMPARE(jo.value("timelines").toArray().size(), 1);
}

void TestSceneJson::exportKeys()
{
    QScopedPointer<MUScene> pScene(newScene("Plain"));
    pScene->setId(3);
    QJsonObject jo;
    pScene->serializeToExport(jo, false, true, true);
    // The exact set for a scene without elements. Neither "elems" nor "t3d" appears, because there
    // is nothing to put in them.
    QCOMPARE(keySet(jo), QSet<QString>({"id", "n", "k", "rp", "aa", "st", "timelines", "currentTime"}));
    QCOMPARE(jo.value("id").toInt(), 3);
    QCOMPARE(jo.value("n").toString(), QString("Plain"));
    QCOMPARE(jo.value("k").toInt(), 8);
    QCOMPARE(jo.value("aa"), QJsonValue(true));
    QCOMPARE(jo.value("currentTime").toInt(), 0);
    QCOMPARE(jo.value("st").toArray(), QJsonArray({0, 0}));

    QJsonObject joCanvas;
    // The first flag selects the canvas form. It describes the scene as currently shown, so the
    // transition and the list of layout records are dropped and the current record's values go
    // straight into the scene object.
    pScene->serializeToExport(joCanvas, true, true, true);
    QVERIFY(!joCanvas.contains("st"));
    QVERIFY(!joCanvas.contains("rp"));
    QVERIFY(joCanvas.contains("aa"));
    QVERIFY(joCanvas.contains("currentTime"));
    QVERIFY(joCanvas.contains("pso")); // the current record is written inline
    QVERIFY(!joCanvas.contains("t3d"));
}

void TestSceneJson::exportTransition_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonArray>("expected");
    // The array is type, duration, easing, direction, cut off after the last part the type uses.
    // Push needs all four and fade stops after the easing, while the other rows keep just type and
    // duration. Easing 3 and direction 4 differ so that swapped positions are noticed.
    QTest::newRow("push") << 2 << QJsonArray({2, 800, 3, 4});
    QTest::newRow("fade") << 1 << QJsonArray({1, 800, 3});
    QTest::newRow("none") << 0 << QJsonArray({0, 800});
    QTest::newRow("wipe") << 3 << QJsonArray({3, 800});
    QTest::newRow("uncover") << 5 << QJsonArray({5, 800});
}

void TestSceneJson::exportTransition()
{
    QFETCH(int, type);
    QFETCH(QJsonArray, expected);
    QScopedPointer<MUScene> pScene(newScene());
    pScene->setTransitionType(static_cast<MU::TransitionType>(type));
    pScene->setTransitionDuration(800);
    pScene->setTransitionEasing(static_cast<QEasingCurve::Type>(3));
    pScene->setTransitionDirection(static_cast<MU::TransitionDirection>(4));
    QJsonObject jo;
    pScene->serializeToExport(jo, false, true, true);
    QCOMPARE(jo.value("st").toArray(), expected);
}

void TestSceneJson::exportTimelines()
{
    QScopedPointer<MUScene> pScene(richScene());
    MUTimelineManager *pManager = pScene->getTimelineManager();
    MUTimeline *pSecond = pManager->getTimelines().at(1);
    pManager->setCurrentTimeline(pSecond);
    // Only the second timeline is moved, so 700 in the output can come from nowhere else.
    pSecond->setCurrentTime(700);

    QJsonObject jo;
    pScene->serializeToExport(jo, false, true, true);
    const QJsonArray jaAll = jo.value("timelines").toArray();
    QCOMPARE(jaAll.size(), 2);
    QCOMPARE(jaAll.at(0).toObject().value("n").toString(), QString("Timeline"));
    QCOMPARE(jaAll.at(1).toObject().value("n").toString(), QString("Loop"));
    QCOMPARE(jo.value("currentTime").toInt(), 700);
    QCOMPARE(pSecond->getCurrentTime(), 700);

    QJsonObject joCurrent;
    // With the first flag set just one timeline is written, and the second flag picks it: true
    // gives the current one, "Loop", false the main one.
    pScene->serializeToExport(joCurrent, true, true, true);
    QCOMPARE(joCurrent.value("timelines").toArray().size(), 1);
    QCOMPARE(joCurrent.value("timelines").toArray().at(0).toObject().value("n").toString(), QString("Loop"));
    QJsonObject joMain;
    pScene->serializeToExport(joMain, true, false, true);
    QCOMPARE(joMain.value("timelines").toArray().at(0).toObject().value("n").toString(), QString("Timeline"));
    // The flag changes the timeline that is written but not the time, which still comes from the
    // current timeline.
    QCOMPARE(joMain.value("currentTime").toInt(), 700);
}

void TestSceneJson::exportPerspective()
{
    QScopedPointer<MUScene> pScene(richScene());
    QJsonObject jo;
    pScene->serializeToExport(jo, false, true, true);
    QMap<QPair<int, int>, QJsonObject> mapRecords;
    for (const QJsonValue &jv : jo.value("rp").toArray()) {
        // An "rp" item is an array of the two layout ints followed by the record. Indexing by the
        // pair makes the checks independent of the order of the items.
        const QJsonArray ja = jv.toArray();
        mapRecords.insert(qMakePair(ja.at(0).toInt(), ja.at(1).toInt()), ja.at(2).toObject());
    }
    // X and Y are written in percent, so 0.5 becomes 50; Z is written as it is.
    QCOMPARE(mapRecords.value(kBase).value("pso").toArray(), QJsonArray({50, 50, 1200}));
    // Other layouts write the perspective only where they override it.
    QVERIFY(!mapRecords.value(kWide).contains("pso"));
    // richScene did set Z to 1000 for kWide, yet nothing was exported because the property still
    // counted as inherited. Once one of the three parts is no longer inherited, the whole triple
    // is written, with 50 and 50 for X and Y.
    pScene->getLayoutProperty(kWide)->setInherit(MU::PropPerspectiveOriginZ, false);
    QJsonObject joAgain;
    pScene->serializeToExport(joAgain, false, true, true);
    // Without this flag the loop would pass silently if there were no item for kWide.
    bool bFound = false;
    for (const QJsonValue &jv : joAgain.value("rp").toArray()) {
        const QJsonArray ja = jv.toArray();
        if (qMakePair(ja.at(0).toInt(), ja.at(1).toInt()) == kWide) {
            QCOMPARE(ja.at(2).toObject().value("pso").toArray(), QJsonArray({50, 50, 1000}));
            bFound = true;
        }
    }
    QVERIFY(bFound);

    MUSceneProperty record;
    record.m_dPerspectiveOrgX = 0.25;
    QJsonObject joRecord;
    // The third argument decides whether inherited values are left out. Assigning the member does
    // not mark it as overridden, so 0.25 is skipped with true and written as 25 with false.
    record.serializeToExport(joRecord, false, true, MUFontKinds());
    QVERIFY(!joRecord.contains("pso"));
    record.serializeToExport(joRecord, false, false, MUFontKinds());
    QCOMPARE(joRecord.value("pso").toArray(), QJsonArray({25, 50, 1200}));
}

void TestSceneJson::exportPreserved3D()
{
    QScopedPointer<MUScene> pScene(newScene());
    pScene->prepareLayoutProperty({kBase, kWide, kTall}, true, kBase);
    MUElement *pChild = MUElementFactory::createElement(MU::ElementGroup);
    pScene->addElement(pChild, -1, nullptr);
    QJsonObject jo;
    pScene->serializeToExport(jo, false, true, true);
    QVERIFY(!jo.contains("t3d"));

    // One changed layout is enough, even if it is not the base one. Setting Z back to 1200 below
    // clears the state again, so it follows the present values and is not remembered.
    pScene->setPerspectiveZ(1000, kTall);
    QVERIFY(pScene->isPreserved3D());
    QJsonObject jo3d;
    pScene->serializeToExport(jo3d, false, true, true);
    QCOMPARE(jo3d.value("t3d"), QJsonValue(true));

    pScene->setPerspectiveZ(1200, kTall);
    QVERIFY(!pScene->isPreserved3D());
    // The second way into 3D: with the perspective at its default, a rotated child alone makes the
    // scene count as 3D.
    pChild->setRotationY(30);
    QVERIFY(pScene->isPreserved3D());

    MUSceneProperty record;
    // NaN is unequal to any number, the default 0.5 included, so such a record has to count as
    // changed.
    record.m_dPerspectiveOrgY = qQNaN();
    QVERIFY(record.isPreserved3D());
}

void TestSceneJson::exportWritesValuesAtTimeZero()
{
    QScopedPointer<MUScene> pScene(newScene());
    MUElement *pChild = MUElementFactory::createElement(MU::ElementGroup);
    pScene->addElement(pChild, -1, nullptr);
    MUTimelineManager *pManager = pScene->getTimelineManager();
    MUTimeline *pMain = pManager->getMainTimeline();
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropOpacity, pChild, kBase);
    // Opacity runs from 0.2 at 0 ms to 1.0 at 1000 ms, which makes the two ends easy to tell apart
    // in the output.
    for (const QPair<int, double> &key : {qMakePair(0, 0.2), qMakePair(1000, 1.0)}) {
        MUKeyValue *pKey = new MUKeyValue(key.first, key.second);
        pKey->setValueMinus(key.second);
        pKeyframe->addKeyValue(pKey, QEasingCurve::Linear, true);
    }
    pMain->addAnimation(new MUAnimation(pChild), kBase);
    pMain->addPropAnimation(pChild, pKeyframe, kBase);
    // Makes sure the animation really is on the main timeline; otherwise moving the time would
    // change nothing and the comparisons would mean little.
    QVERIFY(pMain->hasPropsAnimData());
    // The edited timeline is another one, parked at 300 ms.
    MUTimeline *pEdited = new MUTimeline(pScene.data());
    pManager->addTimeline(pEdited, -1);
    pEdited->addLabel("end", 2000);
    pManager->setCurrentTimeline(pEdited);
    pEdited->setCurrentTime(300);

    // The reference: the child exported on its own while the main timeline stands at 0. The second
    // export, at 1000, has to differ from it, or the later comparison could not tell the two times
    // apart.
    pMain->setCurrentTime(0);
    QJsonObject joAtZero;
    pChild->serializeToExport(joAtZero, false, true);
    pMain->setCurrentTime(1000);
    QCOMPARE(pChild->getOpacity(), 1.0);
    QJsonObject joAtEnd;
    pChild->serializeToExport(joAtEnd, false, true);
    QVERIFY(joAtEnd != joAtZero);

    // The spies are created after the times have been set by hand, so anything they count comes
    // from the export.
    QSignalSpy spyMain(pMain, &MUTimeline::timeChanged);
    QSignalSpy spyEdited(pEdited, &MUTimeline::timeChanged);
    QJsonObject jo;
    pScene->serializeToExport(jo, false, true, true);
    // The main timeline stands at 1000 with opacity 1.0, yet the element is written as it is at 0
    // ms.
    QCOMPARE(jo.value("elems").toArray().at(0).toObject(), joAtZero);
    // Afterwards everything is where it was, and no view heard of it.
    QCOMPARE(pMain->getCurrentTime(), 1000);
    QCOMPARE(pChild->getOpacity(), 1.0);
    QCOMPARE(pEdited->getCurrentTime(), 300);
    QCOMPARE(jo.value("currentTime").toInt(), 300);
    QCOMPARE(spyMain.count(), 0);
    QCOMPARE(spyEdited.count(), 0);

    // The canvas shows the values as they are.
    QJsonObject joCanvas;
    // Repeats the check for the canvas form: the main timeline stays at 1000 and the child keeps
    // its opacity of 1.0.
    pScene->serializeToExport(joCanvas, true, true, true);
    QCOMPARE(pMain->getCurrentTime(), 1000);
    QCOMPARE(pChild->getOpacity(), 1.0);
}

// The moc file has to be included below because the Q_OBJECT class is declared in this .cpp and
// not in a header.
MUREL_TEST(TestSceneJson)
#include "tst_scenejson.moc"
