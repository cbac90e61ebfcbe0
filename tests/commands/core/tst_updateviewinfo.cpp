/*
 * Pins the message that MUUpdateViewInfo writes for the canvas and the way it reads one back. The
 * tests build small scenes by hand, wrap their objects in parameters as a finished run would leave
 * them, and compare the outcome of written (the whole message) or paramsOf (its "params" array)
 * with the objects' own export. No command is run here, so each list has to match the state the
 * model is in at that moment. Add and remove commands mirror each other: undoing one must write
 * the same as running the other.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "commands/mucmdparam.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QtTest>

#include <memory>

namespace {

// A parameter list that frees its parameters (and what they own).
struct Params {
    QList<MUCmdParam *> ls;
    // Tests declare this after the scene, symbol or path it points into, so it is destroyed first
    // and no parameter outlives what it borrows. An object passed with true is deleted along with
    // its parameter, so nothing else may own it.
    ~Params() { qDeleteAll(ls); }
    Params &operator<<(MUCmdParam *p) { ls.append(p); return *this; }
};

// Accepts a null list, in which case the message has no "params" key at all. Sender and manager
// are null too, so a form tested through here has to manage without them.
QJsonObject written(int nCmd, bool bUndo, QList<MUCmdParam *> *pParams)
{
    MUUpdateViewInfo info;
    info.cmd = nCmd;
    info.isUndoCmd = bUndo;
    info.params = pParams;
    QJsonObject jo;
    info.serialize(jo, nullptr, nullptr);
    return jo;
}

// Hides the difference between a missing key and an empty array, as both come back empty; use
// written where that matters.
QJsonArray paramsOf(int nCmd, bool bUndo, Params &params)
{
    const QJsonObject jo = written(nCmd, bUndo, &params.ls);
    return jo.value("params").toArray();
}


QJsonObject canvasOf(MUElement *pElement)
{
    QJsonObject jo;
    pElement->serializeToExport(jo, true, true);
    return jo;
}

// The caller owns the scene: a test either keeps it in a unique_ptr or gives it to a parameter
// with true.
MUScene *newScene(int nId)
{
    MUScene *pScene = new MUScene();
    pScene->initDefault();
    pScene->setId(nId);
    return pScene;
}

// The element belongs to nobody until it is added to a scene or a parent element, so a test that
// does neither must free it some other way.
MUElement *newDiv(int nId)
{
    MUElement *pDiv = MUElementFactory::createElement(MU::ElementDiv);
    pDiv->setId(nId);
    return pDiv;
}

} // namespace

class TestUpdateViewInfo : public QObject
{
    Q_OBJECT

private slots:
    void envelopeWithoutList();
    void closingMessageHasEmptyParams();
    void genericFormWritesEachParameter();
    void unknownIdsUseGenericForm_data();
    void unknownIdsUseGenericForm();
    void parseReadsRecords();
    void parseTwiceKeepsFirstParameters();
    void addAndRemoveElement();
    void nestedElementReportsItsParent();
    void malformedElementListsWriteWhatTheyHave();
    void sceneAndElementSelection();
    void stageAndBreakpoints();
    void labelsAndTimelines();
    void animationForms();
    void keyframeAddedAndRemoved();
};

void TestUpdateViewInfo::envelopeWithoutList()
{
    QCOMPARE(written(33, true, nullptr), (QJsonObject{{"cmd", 33}, {"isUndoCmd", true}}));
    // A fresh info has a null list, whereas parse leaves a list behind even when the JSON has
    // none.
    MUUpdateViewInfo info;
    QCOMPARE(info.cmd, 0);
    QVERIFY(!info.isUndoCmd && !info.params && !info.sender);
}

void TestUpdateViewInfo::closingMessageHasEmptyParams()
{
    QList<MUCmdParam *> lsNone;
    // An empty list still writes the key, unlike the null list in envelopeWithoutList, so the
    // whole object is compared.
    QCOMPARE(written(41, false, &lsNone), (QJsonObject{{"cmd", 41}, {"isUndoCmd", false}, {"params", QJsonArray()}}));
    // Even with parameters, the closing message carries none.
    Params params;
    params << new MUCmdParam(3);
    QCOMPARE(paramsOf(41, false, params), QJsonArray());
}

void TestUpdateViewInfo::genericFormWritesEachParameter()
{
    // The manager is built on the symbol's address, so the symbol comes first and is destroyed
    // last.
    MUSymbol symbol;
    MUSceneManager manager(&symbol);
    MUScene *pScene = newScene(4);
    QJsonObject joScene;
    pScene->serialize(joScene);
    Params params;
    // The scene is not added to the manager, so true makes the parameter its only owner; the
    // manager lives on the stack and must be passed with false.
    params << new MUCmdParam(pScene, true) << new MUCmdParam(2) << new MUCmdParam(&manager, false);
    // The scene is written in full and the integer as its value, while the scene manager leaves a
    // record of its type only.
    QCOMPARE(paramsOf(5, false, params),
             (QJsonArray{e(12, joScene), e(1, 2), QJsonObject{{"type", 13}}}));
}

void TestUpdateViewInfo::unknownIdsUseGenericForm_data()
{
    QTest::addColumn<int>("cmd");
    // Covers zero, negative and large ids as well as gaps between known ones: 48 lies between 47
    // and 49, and 104 comes right after 103, which all have forms of their own in the resource
    // tests.
    for (int nCmd : {0, -5, 104, 999, 1047, 5000, 48, 62, 76})
        QTest::newRow(qPrintable(QString::number(nCmd))) << nCmd;
}

void TestUpdateViewInfo::unknownIdsUseGenericForm()
{
    QFETCH(int, cmd);
    Params params;
    params << new MUCmdParam(QStringLiteral("x")) << new MUCmdParam(true) << new MUCmdParam(QList<int>{1});
    // The integer list has no value to send, so its record holds the type alone but still keeps
    // its place in the array.
    QCOMPARE(written(cmd, false, &params.ls),
             (QJsonObject{{"cmd", cmd}, {"isUndoCmd", false},
                          {"params", QJsonArray{e(5, "x"), e(4, true), QJsonObject{{"type", 33}}}}}));
}

void TestUpdateViewInfo::parseReadsRecords()
{
    MUUpdateViewInfo info;
    info.parse(QJsonDocument::fromJson(
                   R"({"cmd":33,"isUndoCmd":true,"params":[{"type":1,"value":12},{"type":4,"value":false}]})")
                   .object(),
               nullptr);
    QCOMPARE(info.cmd, 33);
    QVERIFY(info.isUndoCmd);
    QVERIFY(info.params);
    QCOMPARE(info.params->size(), 2);
    QCOMPARE(info.params->at(0)->getType(), 1);
    QCOMPARE(info.params->at(0)->getAsInt(), 12);
    QCOMPARE(info.params->at(1)->getType(), 4);
    QCOMPARE(info.params->at(1)->getAsBool(), false);
    // parse allocates the list and its parameters, and info frees neither. The entries go first,
    // since they can only be reached through the list.
    qDeleteAll(*info.params);
    delete info.params;

    MUUpdateViewInfo bare;
    bare.parse(QJsonObject{{"cmd", 7}}, nullptr);
    QCOMPARE(bare.cmd, 7);
    QVERIFY(!bare.isUndoCmd);
    // With no "params" in the JSON the list is empty but not null, so it still has to be deleted.
    QVERIFY(bare.params && bare.params->isEmpty());
    delete bare.params;

    // Wrong JSON types read as their defaults; entries that are no object
    // become parameters of kind 0.
    MUUpdateViewInfo odd;
    // Neither the string "7" nor the number 1 is converted, so cmd reads 0 and isUndoCmd false.
    // The two bad entries keep their places, which is why "s" is still found at index 2.
    odd.parse(QJsonDocument::fromJson(R"({"cmd":"7","isUndoCmd":1,"params":[3,"x",{"type":5,"value":"s"}]})").object(),
              nullptr);
    QCOMPARE(odd.cmd, 0);
    QVERIFY(!odd.isUndoCmd);
    QCOMPARE(odd.params->size(), 3);
    QCOMPARE(odd.params->at(0)->getType(), 0);
    QCOMPARE(odd.params->at(2)->getAsString(), QStringLiteral("s"));
    qDeleteAll(*odd.params);
    delete odd.params;

    MUUpdateViewInfo notArray;
    // An object where the array should be counts as no parameters, even though it looks like a
    // single valid record.
    notArray.parse(QJsonObject{{"cmd", 9}, {"params", QJsonObject{{"type", 1}}}}, nullptr);
    QVERIFY(notArray.params->isEmpty());
    delete notArray.params;
}

void TestUpdateViewInfo::parseTwiceKeepsFirstParameters()
{
    MUUpdateViewInfo info;
    info.parse(QJsonDocument::fromJson(R"({"cmd":1,"params":[{"type":1,"value":5}]})").object(), nullptr);
    QList<MUCmdParam *> *pList = info.params;
    // Has to be fetched before the second parse: that call reuses the list and drops this entry
    // without deleting it, after which nothing else points to it.
    MUCmdParam *pFirst = pList->at(0);
    info.parse(QJsonDocument::fromJson(R"({"cmd":2,"params":[{"type":5,"value":"b"}]})").object(), nullptr);
    QCOMPARE(info.params, pList);
    QCOMPARE(info.params->size(), 1);
    QCOMPARE(info.params->at(0)->getAsString(), QStringLiteral("b"));
    // The first reading's parameter is still its owner's to free.
    QCOMPARE(pFirst->getAsInt(), 5);
    delete pFirst;
    qDeleteAll(*pList);
    delete pList;
}

void TestUpdateViewInfo::addAndRemoveElement()
{
    std::unique_ptr<MUScene> pScene(newScene(3));
    MUElement *pFirst = newDiv(10);
    MUElement *pDiv = newDiv(11);
    pScene->addChild(pFirst, -1);
    pScene->addChild(pDiv, -1);

    Params add;
    // The list follows the order element, index, parent. The scene in third place supplies the 3
    // of the expected arrays; the number after it depends on the parent, 8 for a scene here and 5
    // for a div in the nested test.
    add << new MUCmdParam(pDiv, false) << new MUCmdParam(1) << new MUCmdParam(pScene.get(), false);
    // Add run forwards: the element is in the tree.
    QCOMPARE(paramsOf(1, false, add), (QJsonArray{e(11, canvasOf(pDiv)), e(1, 1), e(1, 3), e(1, 8)}));
    // Remove undone: the same picture.
    QCOMPARE(paramsOf(2, true, add), (QJsonArray{e(11, canvasOf(pDiv)), e(1, 1), e(1, 3), e(1, 8)}));

    // Detaching has to come before the parameter takes ownership, or the scene and the parameter
    // would both delete the element.
    pScene->detachChild(pDiv);
    // From here the first parameter owns the element, as it would after a removal, and ~Params
    // frees it.
    add.ls[0]->setValue(pDiv, true);
    // Add undone / remove run forwards: only the id, and no index.
    QCOMPARE(paramsOf(1, true, add), (QJsonArray{e(1, 11), e(1, -1), e(1, 3), e(1, 8)}));
    QCOMPARE(paramsOf(2, false, add), (QJsonArray{e(1, 11), e(1, -1), e(1, 3), e(1, 8)}));
}

void TestUpdateViewInfo::nestedElementReportsItsParent()
{
    std::unique_ptr<MUScene> pScene(newScene(3));
    MUElement *pGroup = newDiv(20);
    MUElement *pChild = newDiv(21);
    pScene->addChild(pGroup, -1);
    pGroup->addChild(pChild, -1);
    Params params;
    // The scene in third place is not the direct parent, so the expected parent is the group, 20,
    // and not the scene, 3.
    params << new MUCmdParam(pChild, false) << new MUCmdParam(0) << new MUCmdParam(pScene.get(), false)
           << new MUCmdParam(pGroup, false);
    QCOMPARE(paramsOf(1, false, params), (QJsonArray{e(11, canvasOf(pChild)), e(1, 0), e(1, 20), e(1, 5)}));

    // Move and reorder read the parent from the tree.
    QJsonObject joGeometry;
    pChild->serializeGeomToExport(joGeometry);
    Params move;
    // With the element as the only parameter, index 0 and parent 20 can come from nowhere but the
    // tree.
    move << new MUCmdParam(pChild, false);
    QCOMPARE(paramsOf(3, false, move), (QJsonArray{e(1, 21), e(1, 0), e(7, joGeometry), e(1, 20), e(1, 5)}));
    QCOMPARE(paramsOf(4, false, move), (QJsonArray{e(1, 21), e(1, 0)}));
}

void TestUpdateViewInfo::malformedElementListsWriteWhatTheyHave()
{
    // Null or wrong-kind objects leave out the entries that need them.
    Params empty;
    QCOMPARE(paramsOf(1, false, empty), QJsonArray());
    QCOMPARE(paramsOf(3, false, empty), QJsonArray());
    QCOMPARE(paramsOf(33, false, empty), QJsonArray());
    Params wrong;
    // No parameter here is an object. What remains in the forms below are plain values at their
    // defaults, such as false for command 7 and 0 for command 89.
    wrong << new MUCmdParam(5) << new MUCmdParam(QStringLiteral("x")) << new MUCmdParam(1.0);
    QCOMPARE(paramsOf(1, false, wrong), QJsonArray());
    QCOMPARE(paramsOf(7, false, wrong), (QJsonArray{e(4, false)}));
    QCOMPARE(paramsOf(59, false, wrong), QJsonArray());
    QCOMPARE(paramsOf(89, false, wrong), (QJsonArray{e(1, 0)}));
    QCOMPARE(paramsOf(92, false, wrong), QJsonArray());
    QCOMPARE(paramsOf(11, false, wrong), (QJsonArray{e(7, QJsonObject())}));
    QCOMPARE(paramsOf(21, false, wrong), QJsonArray());
    QCOMPARE(paramsOf(17, false, wrong), QJsonArray());
    QCOMPARE(paramsOf(56, false, wrong), QJsonArray());
    // The name is taken from the string in second place, while the double 1.0 in third place does
    // not count as an integer, so the time is 0.
    QCOMPARE(paramsOf(13, false, wrong), (QJsonArray{e(7, QJsonObject{{"labelName", "x"}, {"timeStamp", 0}})}));
}

void TestUpdateViewInfo::sceneAndElementSelection()
{
    std::unique_ptr<MUScene> pScene(newScene(2));
    QJsonObject joScene;
    pScene->serialize(joScene);
    Params scene;
    // The run replaced "not selected" with "selected": the flag holds false.
    scene << new MUCmdParam(pScene.get(), false) << new MUCmdParam(false);
    QCOMPARE(paramsOf(7, false, scene), (QJsonArray{e(12, joScene), e(4, false)}));

    MUElement *pDiv = newDiv(30);
    pScene->addChild(pDiv, -1);
    pDiv->setSelected(true);
    Params element;
    // The parameter holds false but the element is selected, and true is expected: for elements
    // the flag is read from the element itself, while the scene form above sends the flag of its
    // parameter.
    element << new MUCmdParam(pDiv, false) << new MUCmdParam(false);
    QCOMPARE(paramsOf(33, false, element), (QJsonArray{e(1, 30), e(4, true)}));
}

void TestUpdateViewInfo::stageAndBreakpoints()
{
    MUSymbol symbol;
    symbol.setWidth(1024);
    symbol.setHeight(768);
    symbol.setAlignment(2);
    Params stage;
    // The 5 stands for the replaced value. It must not show up, because width, height and
    // alignment are read from the symbol, whichever way the command ran.
    stage << new MUCmdParam(&symbol, false) << new MUCmdParam(5);
    QCOMPARE(paramsOf(59, false, stage), (QJsonArray{e(1, 1024)}));
    QCOMPARE(paramsOf(60, true, stage), (QJsonArray{e(1, 768)}));
    QCOMPARE(paramsOf(61, false, stage), (QJsonArray{e(1, 2)}));

    MUBreakpointManager &breakpoints = *symbol.getBreakpointManager();
    // The size comes first, then the id. Breakpoint 3 starts at 900 and is changed to 600 further
    // down.
    breakpoints.addHorizontal(900, 3);
    breakpoints.addHorizontal(480, 1);
    breakpoints.addHorizontal(700, 2);
    breakpoints.addVertical(500, 4);
    breakpoints.updateHorizontal(3, 600); // sizes no longer in list order
    Params add;
    add << new MUCmdParam(&symbol, false) << new MUCmdParam(0) << new MUCmdParam(900) << new MUCmdParam(3);
    // The second parameter, 0, selects the horizontal breakpoints; setting it to 1 below selects
    // the vertical ones. The pairs are id and size, led by 0 and 0 and sorted by present size:
    // 480, 600, 700. Breakpoint 3 therefore shows 600, not the 900 still held by the parameters.
    QCOMPARE(paramsOf(89, false, add),
             (QJsonArray{e(1, 0), e(8, QJsonArray{0, 0}), e(8, QJsonArray{1, 480}), e(8, QJsonArray{3, 600}),
                         e(8, QJsonArray{2, 700})}));
    add.ls[1]->setValue(1);
    QCOMPARE(paramsOf(90, false, add), (QJsonArray{e(1, 1), e(8, QJsonArray{0, 0}), e(8, QJsonArray{4, 500})}));
    QCOMPARE(paramsOf(92, false, add), (QJsonArray{e(7, QJsonObject{{"r", false}})}));
}

void TestUpdateViewInfo::labelsAndTimelines()
{
    std::unique_ptr<MUScene> pScene(newScene(1));
    MUTimelineManager *pManager = pScene->getTimelineManager();
    QVERIFY(pManager);
    MUTimeline *pTimeline = pManager->getCurrentTimeline();
    QVERIFY(pTimeline);
    pTimeline->addLabel(QStringLiteral("B"), 400);

    Params rename;
    // The new name comes before the old one, as the third place holds what the run replaced.
    rename << new MUCmdParam(pTimeline, false) << new MUCmdParam(QStringLiteral("B")) << new MUCmdParam(QStringLiteral("A"));
    QCOMPARE(paramsOf(15, false, rename), (QJsonArray{e(7, QJsonObject{{"oldLabelName", "A"}, {"newLabelName", "B"}})}));

    Params move;
    move << new MUCmdParam(pTimeline, false) << new MUCmdParam(QStringLiteral("B")) << new MUCmdParam(100);
    // The time is looked up on the timeline by label name and gives 400; the 100 in the parameter
    // is the earlier time. An unknown name gives -1, as the next comparison shows.
    QCOMPARE(paramsOf(16, false, move), (QJsonArray{e(7, QJsonObject{{"labelName", "B"}, {"newTimeStamp", 400}})}));
    move.ls[1]->setValue(QStringLiteral("missing"));
    QCOMPARE(paramsOf(16, false, move), (QJsonArray{e(7, QJsonObject{{"labelName", "missing"}, {"newTimeStamp", -1}})}));

    Params add;
    add << new MUCmdParam(pTimeline, false) << new MUCmdParam(QStringLiteral("C")) << new MUCmdParam(250);
    // Label C is not on the timeline, so its 250 can only come from the parameter, unlike the time
    // of a moved label.
    QCOMPARE(paramsOf(13, false, add), (QJsonArray{e(7, QJsonObject{{"labelName", "C"}, {"timeStamp", 250}})}));

    QJsonObject joTimeline;
    pTimeline->serializeToExport(joTimeline, true, true);
    // The form adds the current time to the timeline's own export, so the expected object needs it
    // as well.
    joTimeline.insert("currentTime", pTimeline->getCurrentTime());
    Params current;
    current << new MUCmdParam(pManager, false) << new MUCmdParam(pTimeline, false);
    QCOMPARE(paramsOf(11, false, current), (QJsonArray{e(7, joTimeline)}));
}

void TestUpdateViewInfo::animationForms()
{
    std::unique_ptr<MUScene> pScene(newScene(1));
    // An animation of the scene's own properties is addressed as element 0.
    MUAnimation *pAnimation = new MUAnimation(pScene.get());
    Params removed;
    removed << new MUCmdParam(pAnimation, true) << new MUCmdParam(static_cast<MUTimeline *>(nullptr), false)
            << new MUCmdParam(qMakePair(0, 0));
    // Running 18 and undoing 17 both leave the animation gone, so only its element is named.
    // Running 17 sends its content, which for this new animation is an empty "anims" list.
    QCOMPARE(paramsOf(18, false, removed), (QJsonArray{e(7, QJsonObject{{"el", 0}})}));
    QCOMPARE(paramsOf(17, true, removed), (QJsonArray{e(7, QJsonObject{{"el", 0}})}));
    QCOMPARE(paramsOf(17, false, removed), (QJsonArray{e(7, QJsonObject{{"anims", QJsonArray()}})}));
    // A playback form needs a playback animation.
    QCOMPARE(paramsOf(56, false, removed), QJsonArray());
    QCOMPARE(paramsOf(69, false, removed), QJsonArray());

    // An anchor edit on a path of no keyframe writes nothing.
    MUMotionPath path;
    Params anchor;
    // The path lives on the stack, so the parameter must not own it.
    anchor << new MUCmdParam(&path, false) << new MUCmdParam(0) << new MUCmdParam(0);
    QCOMPARE(paramsOf(29, false, anchor), QJsonArray());
}

void TestUpdateViewInfo::keyframeAddedAndRemoved()
{
    std::unique_ptr<MUScene> pScene(newScene(1));
    MUElement *pDiv = newDiv(12);
    pScene->addChild(pDiv, -1);
    MUKeyframe *pKeyframe = new MUKeyframe(MU::ElementProperty(14), pDiv, qMakePair(0, 0));
    QJsonObject joKeyframe;
    pKeyframe->getKeyframesData(joKeyframe, true);
    // Makes sure the full form really carries more than the short one expected after a removal;
    // otherwise the comparisons below could not tell them apart.
    QVERIFY(joKeyframe.contains("anims"));
    Params params;
    // The keyframe is not put on the timeline, so the parameter is its only owner. It must live to
    // the end of the test, because jaGone still asks it for its property name.
    params << new MUCmdParam(pKeyframe, true) << new MUCmdParam(pDiv, false)
           << new MUCmdParam(pScene->getTimelineManager()->getCurrentTimeline(), false) << new MUCmdParam(qMakePair(0, 0));
    // Added (or its removal undone): the whole keyframe; removed (or its
    // addition undone): only what identifies it.
    QCOMPARE(paramsOf(19, false, params), (QJsonArray{e(7, joKeyframe)}));
    QCOMPARE(paramsOf(20, true, params), (QJsonArray{e(7, joKeyframe)}));
    const QJsonArray jaGone{e(7, QJsonObject{{"el", 12}, {"p", pKeyframe->getExportPropertyName()}})};
    QCOMPARE(paramsOf(19, true, params), jaGone);
    QCOMPARE(paramsOf(20, false, params), jaGone);
    // Keyframe edits send the keyframe as it now is.
    QCOMPARE(paramsOf(28, false, params), (QJsonArray{e(7, joKeyframe)}));
}

MUREL_TEST(TestUpdateViewInfo)
#include "tst_updateviewinfo.moc"
