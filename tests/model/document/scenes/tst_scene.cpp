/*
 * Checks a scene from creation to cloning: its defaults, the perspective kept per layout, the
 * names and ids it gives to added elements, lookup by id, and which timeline may move an element.
 * The table-driven cases take their rows from the matching _data() method. Naming is described by
 * short step strings, which makeTree() turns into groups and namesInOrder() reads back. An element
 * handed to a scene is deleted by a test only after detachChild() has given it back.
 */
#include "testregistry.h"

#include "scenefixtures.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/document/musceneproperty.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementpropertyfactory.h"

#include <QtTest>

#include <functional>
#include <iterator>

class TestScene : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void secondInitDefaultKeepsOneManager();
    void factoriesMakeScenes();
    void perspectivePerLayout();
    void perspectiveThroughProperties();
    void transitionTypeNames_data();
    void transitionTypeNames();
    void transitionDirectionNames_data();
    void transitionDirectionNames();
    void supportedEvents_data();
    void supportedEvents();
    void addElementGivesIdsAndNames();
    void layoutSwitchShowsTheShownTimelineOnly();
    void addElementUnderParent();
    void copiesOfOneNameAreNumberedInTurn_data();
    void copiesOfOneNameAreNumberedInTurn();
    void duplicatedNames();
    void findElementById();
    void findElementByIdFollowsEveryChange_data();
    void findElementByIdFollowsEveryChange();
    void copyKeepsTimelinesAndSettings();
    void layoutReachesTimelines();
};

void TestScene::defaults()
{
    // A scene has no timeline manager until initDefault() is called, so code that gets a bare
    // scene has to expect null here.
    MUScene bare;
    QCOMPARE(bare.getType(), MU::ElementScene);
    QCOMPARE(bare.getTimelineManager(), static_cast<MUTimelineManager *>(nullptr));

    QScopedPointer<MUScene> pScene(newScene());
    // A new scene has the id -1 until one is set, while the ids it gives to its children start at
    // 1.
    QCOMPARE(pScene->getId(), -1);
    QCOMPARE(pScene->getNextChildId(), 1);
    QCOMPARE(pScene->getPositionX(), 0.0);
    QCOMPARE(pScene->getPositionY(), 0.0);
    QCOMPARE(pScene->getSizeW(), 800.0);
    QCOMPARE(pScene->getSizeH(), 600.0);
    QCOMPARE(pScene->getUnitW(), MU::UnitPx);
    QCOMPARE(pScene->getUnitH(), MU::UnitPx);
    QVERIFY(qobject_cast<MUSceneProperty *>(pScene->getLayoutProperty(qMakePair(0, 0))));
    QCOMPARE(pScene->getBackground()->getFillStyle(), MUBackground::FillSolid);
    QCOMPARE(pScene->getBackground()->getSolidColor(), QColor(Qt::white));
    QCOMPARE(pScene->getBorder()->getStyle(), MUBorder::BorderNone);
    QVERIFY(pScene->getAutoAdvance());
    QCOMPARE(pScene->getTransitionType(), MU::TransitionNone);
    QCOMPARE(pScene->getTransitionDuration(), 0);
    QCOMPARE(pScene->getTransitionEasing(), QEasingCurve::Linear);
    QCOMPARE(pScene->getTransitionDirection(), MU::FromLeft);
    QCOMPARE(pScene->getSceneManager(), static_cast<MUSceneManager *>(nullptr));
    MUTimelineManager *pManager = pScene->getTimelineManager();
    QVERIFY(pManager);
    QCOMPARE(pManager->getTimelines().size(), 1);
    QCOMPARE(pManager->getMainTimeline()->getName(), QString("Timeline"));
    QCOMPARE(pManager->getCurrentTimeline(), pManager->getMainTimeline());
    QCOMPARE(pScene->getPerspectiveX(), 0.5);
    QCOMPARE(pScene->getPerspectiveY(), 0.5);
    QCOMPARE(pScene->getPerspectiveZ(), 1200.0);
    QVERIFY(!pScene->isPreserved3D());
}

void TestScene::secondInitDefaultKeepsOneManager()
{
    QScopedPointer<MUScene> pScene(newScene());
    // The extra timeline makes the second initDefault() visible: one timeline afterwards means the
    // defaults were set up afresh and not added to what was there.
    pScene->getTimelineManager()->addTimeline(new MUTimeline(pScene.data()), -1);
    pScene->initDefault();
    QCOMPARE(pScene->getTimelineManager()->getTimelines().size(), 1);
    // The base layout must not get a second entry either.
    QCOMPARE(pScene->getAllLayoutIds().size(), 1);
}

void TestScene::factoriesMakeScenes()
{
    // Scenes come from their manager only: the element factory makes none,
    // so a "type": 8 child in a file never nests a scene in a tree.
    QVERIFY(!MUElementFactory::createElement(MU::ElementScene));
    // Unlike the element factory, the property factory does serve scenes, since their layout
    // records need a type of their own.
    QScopedPointer<MUElementProperty> pRecord(MUElementPropertyFactory::createElementProperty(MU::ElementScene));
    QVERIFY(qobject_cast<MUSceneProperty *>(pRecord.data()));
    MUScene scene;
    scene.initDefault();
    QVERIFY(scene.getTimelineManager());
    QCOMPARE(scene.getSizeW(), 800.0);
    QVERIFY(qobject_cast<MUSceneProperty *>(scene.getLayoutProperty(QPair<int, int>(0, 0))));
}

void TestScene::perspectivePerLayout()
{
    QScopedPointer<MUScene> pScene(newScene());
    const QPair<int, int> base(0, 0), wide(1, 0), tall(0, 2), missing(7, 7);
    // Creates records for the three listed layouts; (7, 7) is left out on purpose and serves as
    // the layout without one.
    pScene->prepareLayoutProperty({base, wide, tall}, true, base);
    QVERIFY(qobject_cast<MUSceneProperty *>(pScene->getLayoutProperty(wide)));

    // Each write must stay on its own layout: afterwards Z is 1000 on wide and still 1200 on base.
    pScene->setPerspectiveZ(1000, wide);
    pScene->setPerspectiveX(0.25, tall);
    QCOMPARE(pScene->getPerspectiveZ(wide), 1000.0);
    QCOMPARE(pScene->getPerspectiveZ(base), 1200.0);
    QCOMPARE(pScene->getPerspectiveX(tall), 0.25);
    QCOMPARE(pScene->getPerspectiveX(wide), 0.5);

    // A layout without a record answers the defaults and ignores writes.
    pScene->setPerspectiveY(0.9, missing);
    QCOMPARE(pScene->getPerspectiveX(missing), 0.5);
    QCOMPARE(pScene->getPerspectiveY(missing), 0.5);
    QCOMPARE(pScene->getPerspectiveZ(missing), 1200.0);
    QVERIFY(!pScene->getLayoutProperty(missing));

    // (-1,-1) and the plain forms act on the current layout.
    pScene->setCurrentLayoutID(wide);
    QCOMPARE(pScene->getPerspectiveZ(), 1000.0);
    QCOMPARE(pScene->getPerspectiveZ(qMakePair(-1, -1)), 1000.0);
    pScene->setPerspectiveY(0.75);
    QCOMPARE(pScene->getPerspectiveY(wide), 0.75);
    QCOMPARE(pScene->getPerspectiveY(base), 0.5);
    // The current layout may be one without a record; the plain getter then answers 1200 and not
    // the 1000 of the layout shown before.
    pScene->setCurrentLayoutID(missing);
    QCOMPARE(pScene->getPerspectiveZ(), 1200.0);
}

void TestScene::perspectiveThroughProperties()
{
    // The animation model reaches the values by property name.
    QScopedPointer<MUScene> pScene(newScene());
    // QObject::setProperty() returns true only for a property declared in the class. A wrong name
    // would create a dynamic property and return false, so these checks also guard the names
    // themselves.
    QVERIFY(pScene->setProperty("m_dPerspectiveOrgZ", 800.0));
    QVERIFY(pScene->setProperty("m_dPerspectiveOrgX", 0.1));
    QCOMPARE(pScene->getPerspectiveZ(), 800.0);
    QCOMPARE(pScene->property("m_dPerspectiveOrgX").toDouble(), 0.1);
    QCOMPARE(pScene->property("m_dPerspectiveOrgY").toDouble(), 0.5);
}

void TestScene::transitionTypeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    const QStringList ls{"None", "Fade", "Push", "Wipe", "Cover", "Uncover"};
    // The position in the list is used as the enum value, so the list has to follow the order of
    // MU::TransitionType.
    for (int i = 0; i < ls.size(); ++i)
        QTest::newRow(qPrintable(ls.at(i))) << i << ls.at(i);
    // The values just past either end, 6 and -1, must give an empty name.
    QTest::newRow("6") << 6 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TestScene::transitionTypeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(MUScene::getTransTypeName(static_cast<MU::TransitionType>(type)), name);
}

void TestScene::transitionDirectionNames_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("name");
    const QStringList ls{"From Left",     "From Top",       "From Right",       "From Bottom",
                         "From Top Left", "From Top Right", "From Bottom Left", "From Bottom Right"};
    // Here too the index stands for the enum value, from 0 for "From Left" to 7 for "From Bottom
    // Right".
    for (int i = 0; i < ls.size(); ++i)
        QTest::newRow(qPrintable(ls.at(i))) << i << ls.at(i);
    QTest::newRow("8") << 8 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TestScene::transitionDirectionNames()
{
    QFETCH(int, direction);
    QFETCH(QString, name);
    QCOMPARE(MUScene::getTransDirectionName(static_cast<MU::TransitionDirection>(direction)), name);
}

void TestScene::supportedEvents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("supported");
    // The supported types form two ranges with both ends included, 50 to 56 and 100 to 111. The
    // rows test each end and its neighbour outside, such as 56 and 57.
    QTest::newRow("1") << 1 << false;
    QTest::newRow("49") << 49 << false;
    QTest::newRow("50") << 50 << true;
    QTest::newRow("56") << 56 << true;
    QTest::newRow("57") << 57 << false;
    QTest::newRow("99") << 99 << false;
    QTest::newRow("100") << 100 << true;
    QTest::newRow("111") << 111 << true;
    QTest::newRow("112") << 112 << false;
    QTest::newRow("201") << 201 << false;
}

void TestScene::supportedEvents()
{
    QFETCH(int, type);
    QFETCH(bool, supported);
    MUScene scene;
    QCOMPARE(scene.isSupportedEventType(static_cast<MUEventListener::EventType>(type)), supported);
}

void TestScene::addElementGivesIdsAndNames()
{
    QScopedPointer<MUScene> pScene(newScene("Main"));
    MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
    MUElement *pInner = MUElementFactory::createElement(MU::ElementGroup);
    // The inner group is attached before the outer one is added, so a single addElement() has to
    // give ids and names to the whole subtree, parent first.
    pGroup->addChild(pInner, -1);
    // The return value is the index among the parent's children, not the id.
    QCOMPARE(pScene->addElement(pGroup, -1, nullptr), 0);
    QCOMPARE(pGroup->getId(), 1);
    QCOMPARE(pInner->getId(), 2);
    QCOMPARE(pScene->getNextChildId(), 3);
    QCOMPARE(pGroup->getName(), QString("Group_1"));
    QCOMPARE(pInner->getName(), QString("Group_2"));

    // An element named like the scene is renamed; a stored id moves the
    // counter past it.
    MUElement *pNamed = MUElementFactory::createElement(MU::ElementGroup);
    pNamed->setName("Main");
    pNamed->setId(9);
    // Passing the scene itself as the parent works like passing null: the element becomes a direct
    // child, here in front of the group.
    QCOMPARE(pScene->addElement(pNamed, 0, pScene.data()), 0);
    QCOMPARE(pNamed->getName(), QString("Main_1"));
    QCOMPARE(pNamed->getId(), 9);
    QCOMPARE(pScene->getNextChildId(), 10);
    QCOMPARE(pScene->getChildren().size(), 2);
    QCOMPARE(pScene->getChildren().first(), pNamed);
    // A null element is refused with -1.
    QCOMPARE(pScene->addElement(nullptr, 0, nullptr), -1);
}

void TestScene::addElementUnderParent()
{
    QScopedPointer<MUScene> pScene(newScene());
    MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
    pScene->addElement(pGroup, -1, nullptr);
    MUElement *pChild = MUElementFactory::createElement(MU::ElementGroup);
    pChild->setName("Group_1");
    // Position 5 lies beyond the end of the empty group, so the child is put at the end, which is
    // index 0.
    QCOMPARE(pScene->addElement(pChild, 5, pGroup), 0);
    QCOMPARE(pChild->getParent(), pGroup);
    // The number is appended to the whole taken name: "Group_1" becomes "Group_1_1" and does not
    // move on to "Group_2".
    QCOMPARE(pChild->getName(), QString("Group_1_1"));
    QCOMPARE(pChild->getId(), 2);
    QCOMPARE(pScene->detachChild(pGroup), 0);
    QVERIFY(pScene->getChildren().isEmpty());
    // Once detached, the group belongs to the test again.
    delete pGroup;
}

namespace {

// A group named by strText from nAt on, with its children in brackets.
MUElement *makeTree(const QString &strText, int &nAt)
{
    MUElement *pElement = MUElementFactory::createElement(MU::ElementGroup);
    QString strName;
    // Stops at a bracket or comma, so an empty text, or a comma straight after a bracket, gives an
    // empty name, which leaves the naming to the scene.
    while (nAt < strText.size() && !QStringLiteral("[],").contains(strText.at(nAt)))
        strName += strText.at(nAt++);
    pElement->setName(strName);
    if (nAt < strText.size() && strText.at(nAt) == QLatin1Char('[')) {
        ++nAt;
        while (nAt < strText.size() && strText.at(nAt) != QLatin1Char(']')) {
            pElement->addChild(makeTree(strText, nAt), -1);
            if (nAt < strText.size() && strText.at(nAt) == QLatin1Char(','))
                ++nAt;
        }
        ++nAt;
    }
    return pElement;
}

// Lists a parent before its children, the order in which the expected names are written.
void namesInOrder(const MUElement *pElement, QStringList &lsNames)
{
    lsNames << pElement->getName();
    for (const MUElement *pChild : pElement->getChildren())
        namesInOrder(pChild, lsNames);
}

} // namespace

void TestScene::copiesOfOneNameAreNumberedInTurn_data()
{
    // Steps: "+Name" adds a group named Name ("+" an unnamed one),
    // "+Name[A,B[C]]" one with children so named; "-Name" takes the
    // element of that name out, "=Old>New" renames one. The names given,
    // in turn, each group before its children.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("names");
    QTest::newRow("copies") << "+Box +Box +Box +Box +Box" << "Box Box_1 Box_2 Box_3 Box_4";
    // The lowest free number is taken each time: with 2 and 4 in use, the four later boxes get 1,
    // 3, 5 and 6.
    QTest::newRow("gaps") << "+Box +Box_2 +Box_4 +Box +Box +Box +Box"
                          << "Box Box_2 Box_4 Box_1 Box_3 Box_5 Box_6";
    // An unnamed group is named Group with a number, so the explicit Group_2 finds its name taken
    // and becomes Group_2_1.
    QTest::newRow("unnamed") << "+ + +Group_2 + +" << "Group_1 Group_2 Group_2_1 Group_3 Group_4";
    // Taking out Box_1 frees its number for the next box; the one after it finds 1 to 3 taken and
    // gets 4.
    QTest::newRow("a number freed") << "+Box +Box +Box +Box -Box_1 +Box +Box" << "Box Box_1 Box_2 Box_3 Box_1 Box_4";
    QTest::newRow("a number taken by a rename")
        << "+Box +Box +Zed =Zed>Box_2 +Box +Box" << "Box Box_1 Zed Box_3 Box_4";
    // Renaming Box_1 to Zed frees the 1, so the next box takes it and the following one gets 3.
    QTest::newRow("a rename frees a number")
        << "+Box +Box +Box =Box_1>Zed +Box +Box" << "Box Box_1 Box_2 Box_1 Box_3";
    // The third box may become Box_2 although its own child has that name, because its subtree is
    // left out of the check. The child then clashes with its parent and becomes Box_2_1.
    QTest::newRow("a group's child keeps a number free for it")
        << "+Box +Box +Box[Box_2] +Box +Box" << "Box Box_1 Box_2 Box_2_1 Box_3 Box_4";
    QTest::newRow("a group's own subtree does not count")
        << "+Box +Box[Box_1] +Box +Box" << "Box Box_1 Box_1_1 Box_2 Box_3";
    // The scene's own name counts as taken, so even the first Main gets a number.
    QTest::newRow("named like the scene") << "+Main +Main +Main_1" << "Main_1 Main_2 Main_1_1";
    // The first inner Box sees Box_1 in use under its sibling and becomes Box_2. The sibling
    // ignores its own child and takes Box_1, and the child then turns into Box_1_1.
    QTest::newRow("a sibling's child frees a number")
        << "+Box +G[Box,Box[Box_1]]" << "Box G Box_2 Box_1 Box_1_1";
    // The two commas make two unnamed children. They get 2 and 4, since Group_1 is in the scene
    // and Group_3 is their sibling.
    QTest::newRow("unnamed siblings") << "+Group_1 +G[,,Group_3[]] +" << "Group_1 G Group_2 Group_4 Group_3 Group_5";
}

void TestScene::copiesOfOneNameAreNumberedInTurn()
{
    QFETCH(QString, steps);
    QFETCH(QString, names);
    QScopedPointer<MUScene> pScene(newScene("Main"));
    // Looks only at the direct children of the scene, so steps with "-" and "=" cannot name a
    // nested group.
    const auto find = [&](const QString &strName) -> MUElement * {
        for (MUElement *pChild : pScene->getChildren()) {
            if (pChild->getName() == strName)
                return pChild;
        }
        return nullptr;
    };
    // Made before any is added, as a paste makes its copies.
    const QStringList lsSteps = steps.split(QLatin1Char(' '));
    // Works as a queue: filled in step order here and emptied from the front below, so each "+"
    // step gets its own group.
    QList<MUElement *> lsMade;
    for (const QString &strStep : lsSteps) {
        int nAt = 0;
        if (strStep.startsWith(QLatin1Char('+')))
            lsMade << makeTree(strStep.mid(1), nAt);
    }
    QStringList lsGiven;
    for (const QString &strStep : lsSteps) {
        const QString strRest = strStep.mid(1);
        if (strStep.startsWith(QLatin1Char('-'))) {
            MUElement *pOut = find(strRest);
            QVERIFY(pOut);
            QVERIFY(pScene->detachChild(pOut) >= 0);
            delete pOut;
        } else if (strStep.startsWith(QLatin1Char('='))) {
            MUElement *pRenamed = find(strRest.section(QLatin1Char('>'), 0, 0));
            QVERIFY(pRenamed);
            pRenamed->setName(strRest.section(QLatin1Char('>'), 1));
        } else {
            MUElement *pElement = lsMade.takeFirst();
            QVERIFY(pScene->addElement(pElement, -1, nullptr) >= 0);
            // Names are noted right after each adding, so later steps do not alter them. That is
            // why Box_1 can appear twice in an expected list.
            namesInOrder(pElement, lsGiven);
        }
    }
    QCOMPARE(lsGiven.join(QLatin1Char(' ')), names);
}

void TestScene::duplicatedNames()
{
    QScopedPointer<MUScene> pScene(newScene("Stage"));
    MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
    pGroup->setName("Box");
    MUElement *pInner = MUElementFactory::createElement(MU::ElementGroup);
    pInner->setName("Inner");
    pGroup->addChild(pInner, -1);
    pScene->addElement(pGroup, -1, nullptr);
    QVERIFY(pScene->isDuplicatedElemName("Stage", nullptr));
    // The scene's name is reported as taken whichever element is excepted.
    QVERIFY(pScene->isDuplicatedElemName("Stage", pGroup));
    QVERIFY(pScene->isDuplicatedElemName("Box", nullptr));
    QVERIFY(pScene->isDuplicatedElemName("Inner", nullptr));
    // The excepted element's subtree does not count.
    QVERIFY(!pScene->isDuplicatedElemName("Box", pGroup));
    QVERIFY(!pScene->isDuplicatedElemName("Inner", pGroup));
    QVERIFY(!pScene->isDuplicatedElemName("Nobody", nullptr));
}

void TestScene::findElementById()
{
    QScopedPointer<MUScene> pScene(newScene());
    // The same number as the id the first child will get, so that a lookup of 1 can tell the two
    // apart.
    pScene->setId(1);
    MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
    MUElement *pInner = MUElementFactory::createElement(MU::ElementGroup);
    pGroup->addChild(pInner, -1);
    pScene->addElement(MUElementFactory::createElement(MU::ElementGroup), -1, nullptr);
    pScene->addElement(pGroup, -1, nullptr);
    // The plain group took id 1, so this group has 2 and its inner one 3.
    QCOMPARE(pInner->getId(), 3);
    QCOMPARE(pScene->findElementById(3), pInner);
    QCOMPARE(pScene->findElementById(2), pGroup);
    // The scene itself never matches: its id is a scene id.
    QCOMPARE(pScene->findElementById(1), pScene->getChildren().first());
    // After this change no element has id 1. The lookup must give null, neither the child that had
    // it before nor the scene.
    pScene->getChildren().first()->setId(50);
    QCOMPARE(pScene->findElementById(1), static_cast<MUElement *>(nullptr));
    QCOMPARE(findElementInListById(3, QList<MUElement *>()), static_cast<MUElement *>(nullptr));
}

namespace {

// Changes of a scene holding Group (1) with Inner (2) inside, then Box (3);
// each is made after every id was looked up once.
struct TreeChange {
    const char *pszName;
    std::function<void(MUScene *, MUElement *pGroup, MUElement *pInner, MUElement *pBox)> fn;
};
const TreeChange kTreeChanges[] = {
    {"inner detached", [](MUScene *, MUElement *pGroup, MUElement *pInner, MUElement *) {
         // A lookup that still remembered id 2 would return the deleted element, so the entry has
         // to go with the detaching.
         pGroup->detachChild(pInner);
         delete pInner;
     }},
    {"box moved into the group", [](MUScene *pScene, MUElement *pGroup, MUElement *, MUElement *pBox) {
         // The box goes from the scene's own list into the group by addChild(), without
         // addElement(), so the lookup has to notice changes made directly on a nested element.
         pScene->detachChild(pBox);
         pGroup->addChild(pBox, 0);
     }},
    {"element added in the group", [](MUScene *pScene, MUElement *pGroup, MUElement *, MUElement *) {
         // Goes through the scene and gets the next id, 4, which no lookup had found before.
         pScene->addElement(MUElementFactory::createElement(MU::ElementDiv), -1, pGroup);
     }},
    {"box given another id", [](MUScene *, MUElement *, MUElement *, MUElement *pBox) { pBox->setId(9); }},
    {"inner given the box's id", [](MUScene *, MUElement *, MUElement *pInner, MUElement *) { pInner->setId(3); }},
    {"group's ids reset", [](MUScene *, MUElement *pGroup, MUElement *, MUElement *) { pGroup->resetId(); }},
    {"ids given anew", [](MUScene *, MUElement *pGroup, MUElement *pInner, MUElement *) {
         pInner->setId(0);
         // Starting at 20 keeps the new ids clear of the old 1 to 3 and inside the range the test
         // looks up.
         int nNext = 20;
         pGroup->updateId(nNext);
     }},
    {"box read with another id", [](MUScene *, MUElement *, MUElement *, MUElement *pBox) {
         QJsonObject joBox;
         // Reads the box back from its own data with only the id changed to 12, so that the id
         // changes by way of parse() and not setId().
         pBox->serialize(joBox);
         joBox.insert(QStringLiteral("id"), 12);
         pBox->parse(joBox, nullptr);
     }},
};

} // namespace

void TestScene::findElementByIdFollowsEveryChange_data()
{
    QTest::addColumn<int>("nChange");
    // A row carries the index into kTreeChanges, which the test uses to run the change.
    for (int i = 0; i < int(std::size(kTreeChanges)); ++i)
        QTest::newRow(kTreeChanges[i].pszName) << i;
}

// After any change of the tree or of an id, every id finds what a walk of
// the tree finds.
void TestScene::findElementByIdFollowsEveryChange()
{
    QFETCH(int, nChange);
    QScopedPointer<MUScene> pScene(newScene());
    MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
    MUElement *pInner = MUElementFactory::createElement(MU::ElementDiv);
    pGroup->addChild(pInner, -1);
    pScene->addElement(pGroup, -1, nullptr);
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pScene->addElement(pBox, -1, nullptr);
    // The changes above rely on these ids; when the inner element is given 3, for example, it must
    // really clash with the box.
    QCOMPARE(QList<int>({pGroup->getId(), pInner->getId(), pBox->getId()}), QList<int>({1, 2, 3}));
    // Runs over -1 to 24, which includes ids that nothing has yet. A remembered miss for 4, 9 or
    // 12 would be just as wrong after the change as a remembered hit.
    for (int nId = -1; nId < 25; ++nId)
        QCOMPARE(pScene->findElementById(nId), findElementInListById(nId, pScene->getChildren()));
    kTreeChanges[nChange].fn(pScene.data(), pGroup, pInner, pBox);
    // Where two elements share an id, both ways must also pick the same one.
    for (int nId = -1; nId < 25; ++nId)
        QCOMPARE(pScene->findElementById(nId), findElementInListById(nId, pScene->getChildren()));
}

void TestScene::copyKeepsTimelinesAndSettings()
{
    MUSceneManager manager(nullptr);
    MUScene *pScene = newScene("Source");
    // From here on the scene is left to the manager, so it is not held by a scoped pointer as in
    // the other cases.
    manager.addScene(pScene, -1);
    pScene->addElement(MUElementFactory::createElement(MU::ElementGroup), -1, nullptr);
    pScene->setAutoAdvance(false);
    pScene->setTransitionType(MU::TransitionPush);
    pScene->setTransitionDuration(800);
    pScene->setTransitionEasing(QEasingCurve::InQuad);
    pScene->setTransitionDirection(MU::FromTopLeft);
    pScene->setPerspectiveZ(900);
    MUTimeline *pSecond = new MUTimeline(pScene);
    pSecond->setName("Second");
    pSecond->addLabel("mark", 1200);
    pScene->getTimelineManager()->addTimeline(pSecond, -1);
    // Selection is the one state set here that the copy must not take over.
    pScene->setSelected(true);

    // The copy is held by the test itself; it names the same manager below, but it was not added
    // to it.
    QScopedPointer<MUScene> pCopy(static_cast<MUScene *>(pScene->clone()));
    QVERIFY(pCopy->getTimelineManager() != pScene->getTimelineManager());
    QJsonObject joSource, joCopy;
    pScene->getTimelineManager()->serialize(joSource);
    pCopy->getTimelineManager()->serialize(joCopy);
    // Comparing the serialized managers covers both timelines with their names and the label at
    // 1200 in one step.
    QCOMPARE(joCopy, joSource);
    QCOMPARE(pCopy->getTimelineManager()->getTimelines().size(), 2);
    // A copied timeline has to point to the new scene, or work on the copy would reach into the
    // source.
    QCOMPARE(pCopy->getTimelineManager()->getTimelines().at(1)->getScene(), pCopy.data());
    QVERIFY(!pCopy->isSelected());
    // The copy keeps the id and the child counter, so the two scenes cannot be told apart by id.
    QCOMPARE(pCopy->getId(), pScene->getId());
    QCOMPARE(pCopy->getName(), QString("Source"));
    QCOMPARE(pCopy->getNextChildId(), pScene->getNextChildId());
    QCOMPARE(pCopy->getSceneManager(), &manager);
    QVERIFY(!pCopy->getAutoAdvance());
    QCOMPARE(pCopy->getTransitionType(), MU::TransitionPush);
    QCOMPARE(pCopy->getTransitionDuration(), 800);
    QCOMPARE(pCopy->getTransitionEasing(), QEasingCurve::InQuad);
    QCOMPARE(pCopy->getTransitionDirection(), MU::FromTopLeft);
    QCOMPARE(pCopy->getPerspectiveZ(), 900.0);
    QCOMPARE(pCopy->getChildren().size(), 1);
    QVERIFY(pCopy->getChildren().first() != pScene->getChildren().first());
}

void TestScene::layoutReachesTimelines()
{
    QScopedPointer<MUScene> pScene(newScene());
    MUTimeline *pSecond = new MUTimeline(pScene.data());
    pScene->getTimelineManager()->addTimeline(pSecond, -1);
    // No record was prepared for this layout; the timelines must follow the switch all the same.
    pScene->setCurrentLayoutID(qMakePair(2, 3));
    for (MUTimeline *pTimeline : pScene->getTimelineManager()->getTimelines())
        QCOMPARE(pTimeline->getLayoutID(), qMakePair(2, 3));
}

// A second timeline that moves the box to 100 in both layouts, left at 1 s
// while the main timeline, which does not animate the box, is shown: a layout
// switch draws the box where the main timeline leaves it, and the second
// timeline writes its values only once it is shown.
void TestScene::layoutSwitchShowsTheShownTimelineOnly()
{
    QScopedPointer<MUScene> pScene(newScene());
    const QPair<int, int> base(0, 0), wide(2, 0);
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->initDefault();
    pScene->addElement(pBox, -1, nullptr);
    pBox->setPositionX(0);
    pScene->prepareLayoutProperty({base, wide}, true, base);
    // Stops the wide layout from inheriting left, so that each layout holds a position of its own
    // for the box.
    pBox->setInherit(MU::PropLeft, false, wide);
    MUTimelineManager *pTimelines = pScene->getTimelineManager();
    MUTimeline *pMain = pTimelines->getMainTimeline();
    auto *pSpin = new MUTimeline(pScene.data());
    pTimelines->addTimeline(pSpin, -1);
    for (const QPair<int, int> &layout : {base, wide}) {
        auto *pAnimation = new MUAnimation(pBox);
        pSpin->addAnimation(pAnimation, layout);
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pBox, layout);
        // Moves left from 0 to 100 in a straight line over 1000 ms, the same on both layouts, so
        // at its end the second timeline stands for 100 and the main one for 0.
        pKeyframe->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(1000, 100.0), QEasingCurve::Linear, true);
        pSpin->addPropAnimation(pBox, pKeyframe, layout);
    }
    pTimelines->setCurrentTimeline(pSpin);
    // Done while the second timeline is the current one, so its value is written to the box.
    pSpin->setCurrentTime(1000);
    QCOMPARE(pBox->getPositionX(), 100.0);
    pTimelines->setCurrentTimeline(pMain);
    // Changing the timeline takes the box back to 0, although the second timeline still stands at
    // 1000.
    QCOMPARE(pBox->getPositionX(), 0.0);

    pScene->setCurrentLayoutID(wide);
    // The hidden timeline follows the layout, as the next check shows, but must not write its 100
    // to the box.
    QCOMPARE(pBox->getPositionX(), 0.0);
    QCOMPARE(pSpin->getLayoutID(), wide);
    pScene->setCurrentLayoutID(base);
    QCOMPARE(pBox->getPositionX(), 0.0);
    pScene->setCurrentLayoutID(wide);
    // The time survives the three layout switches, and the next step depends on it: the timeline
    // draws at 1000 as soon as it is shown.
    QCOMPARE(pSpin->getCurrentTime(), 1000);

    pTimelines->setCurrentTimeline(pSpin);
    QCOMPARE(pBox->getPositionX(), 100.0);
    // With the second timeline shown, a switch does apply its animation for the new layout, so the
    // box stands at 100 on base too.
    pScene->setCurrentLayoutID(base);
    QCOMPARE(pBox->getPositionX(), 100.0);
}

MUREL_TEST(TestScene)
#include "tst_scene.moc"
