/*
 * Pins down how MUCmdParam holds one value of a numbered kind: what it writes as JSON, what it
 * reads from a page record, what its getters return and when it deletes the object it holds. The
 * JSON tests compare parsed objects rather than text, so key order and number format do not
 * matter. The ownership tests put an object into a parameter, clear, destroy or reassign the
 * parameter, and read from g_nDestroyed whether the object was deleted. That counter is shared by
 * the tests, so one that reads it sets it to 0 first.
 */
#include "testregistry.h"

#include "commands/mucmdparam.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/muscene.h"
#include "model/document/musymbol.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

int g_nDestroyed = 0;

// For kinds counted through their own destructor. The override compiles only because the base
// destructor is virtual, so deleting through a MUResource pointer still raises the count.
struct CountedResource : MUResource {
    ~CountedResource() override { ++g_nDestroyed; }
};
struct CountedListener : MUEventListener {
    ~CountedListener() override { ++g_nDestroyed; }
};
struct CountedFunction : MUFunction {
    ~CountedFunction() override { ++g_nDestroyed; }
};
struct CountedPath : MUBezierPath {
    ~CountedPath() override { ++g_nDestroyed; }
};

// For types derived from QObject. The destroyed signal is emitted by the QObject destructor, so
// the count rises once per object, whoever deletes it.
template <typename T>
T *counted(T *pObject)
{
    QObject::connect(pObject, &QObject::destroyed, [] { ++g_nDestroyed; });
    return pObject;
}

// Makes a parameter of one object kind holding a fresh object it may own.
using MakeParam = std::function<MUCmdParam *(bool bOwns)>;

QJsonObject serialized(const MUCmdParam &param)
{
    QJsonObject jo;
    param.serialize(jo);
    return jo;
}

// Shows what parse() made of a record by writing it out again: a record of kind 1 without a value
// comes back with value 0, so the default becomes visible.
QJsonObject parsedAndWritten(const QByteArray &baJson)
{
    MUCmdParam param;
    param.parse(QJsonDocument::fromJson(baJson).object(), nullptr);
    return serialized(param);
}

// Gives the object of one parameter to another, owning one.
void adopt(const MUCmdParam &from, MUCmdParam &to)
{
    // The getter has to match the kind, as an element asked for as a scene gives null. These ten
    // kinds are the rows of ownedObjectsAreDeletedOnClearAndDestroy_data(), and a row for a
    // further kind needs its case here.
    switch (from.getType()) {
    case 11: to.setValue(from.getAsElement(), true); break;
    case 12: to.setValue(from.getAsScene(), true); break;
    case 15: to.setValue(from.getAsTimeline(), true); break;
    case 16: to.setValue(from.getAsAnimation(), true); break;
    case 21: to.setValue(from.getAsEventListener(), true); break;
    case 22: to.setValue(from.getAsEventListenerList(), true); break;
    case 23: to.setValue(from.getAsResource(), true); break;
    case 25: to.setValue(from.getAsJSFunction(), true); break;
    case 28: to.setValue(from.getAsElementProperty(), true); break;
    case 29: to.setValue(from.getAsBezierPath(), true); break;
    default: QFAIL("kind without adopt"); break;
    }
}

} // namespace

// Lets QtTest store a factory in a data column and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeParam)

class TestCmdParam : public QObject
{
    Q_OBJECT

private slots:
    void plainKindsWriteTheirJson_data();
    void plainKindsWriteTheirJson();
    void objectKindsWriteOnlyTheirType();
    void elementAndSceneWriteTheirObjects();
    void gettersOfAnotherKindGiveFallbacks();
    void ownedObjectsAreDeletedOnClearAndDestroy_data();
    void ownedObjectsAreDeletedOnClearAndDestroy();
    void documentObjectsAreNeverDeleted();
    void objectDeletedElsewhereIsNotDeletedAgain();
    void settersKeepOrClearOwnership();
    void serializeLeavesOtherKeys();
    void parseReadsPageRecords_data();
    void parseReadsPageRecords();
    void parseBuildsNewElementFromPageForm();
    void parseOfUnknownElementKindGivesNoElement();
    void eventListenerListAcceptsElementsAndScenes();
};

void TestCmdParam::plainKindsWriteTheirJson_data()
{
    QTest::addColumn<MakeParam>("make");
    QTest::addColumn<QByteArray>("expected");
    auto row = [](const char *name, MakeParam fn, const char *json) {
        QTest::newRow(name) << fn << QByteArray(json);
    };
    row("none", [](bool) { return new MUCmdParam(); }, R"({"type":0})");
    row("int", [](bool) { return new MUCmdParam(12); }, R"({"type":1,"value":12})");
    row("double", [](bool) { return new MUCmdParam(2.5); }, R"({"type":2,"value":2.5})");
    row("point", [](bool) { return new MUCmdParam(QPointF(1.5, -2)); }, R"({"type":3,"value":{"x":1.5,"y":-2}})");
    row("bool", [](bool) { return new MUCmdParam(true); }, R"({"type":4,"value":true})");
    row("string", [](bool) { return new MUCmdParam(QStringLiteral("a\"b")); }, R"({"type":5,"value":"a\"b"})");
    // String lists, variants, bit arrays, integer pairs, inherit maps and integer lists write
    // their kind and no value, so their content cannot be restored from the JSON.
    row("stringlist", [](bool) { return new MUCmdParam(QStringList{"a", "b"}); }, R"({"type":6})");
    row("jsonobject", [](bool) { return new MUCmdParam(QJsonObject{{"k", 1}}); }, R"({"type":7,"value":{"k":1}})");
    row("jsonarray", [](bool) { return new MUCmdParam(QJsonArray{1, "x"}); }, R"({"type":8,"value":[1,"x"]})");
    row("variant", [](bool) { return new MUCmdParam(QVariant(3)); }, R"({"type":9})");
    row("bitarray", [](bool) { return new MUCmdParam(QBitArray(3, true)); }, R"({"type":10})");
    row("intpair", [](bool) { return new MUCmdParam(qMakePair(1, 2)); }, R"({"type":30})");
    row("inherits", [](bool) { return new MUCmdParam(QMap<int, bool>{{14, false}}); }, R"({"type":32})");
    row("intlist", [](bool) { return new MUCmdParam(QList<int>{3, 4}); }, R"({"type":33})");
}

void TestCmdParam::plainKindsWriteTheirJson()
{
    QFETCH(MakeParam, make);
    QFETCH(QByteArray, expected);
    std::unique_ptr<MUCmdParam> pParam(make(false));
    QCOMPARE(serialized(*pParam), QJsonDocument::fromJson(expected).object());
    QVERIFY(!pParam->ownsObject());
}

void TestCmdParam::objectKindsWriteOnlyTheirType()
{
    MUResourceManager manager(nullptr);
    MUResource *pResource = new MUResource();
    MUTimeline *pTimeline = new MUTimeline();
    MUEventListener *pListener = new MUEventListener();
    struct Row { MUCmdParam *pParam; int nType; };
    const QList<Row> lsRows = {
        {new MUCmdParam(pResource, true), 23},
        {new MUCmdParam(&manager, false), 24},
        {new MUCmdParam(pTimeline, true), 15},
        {new MUCmdParam(pListener, true), 21},
        {new MUCmdParam(static_cast<MUSymbol *>(nullptr), false), 27},
        {new MUCmdParam(static_cast<MUElement *>(nullptr), false), 11},
    };
    for (const Row &row : lsRows) {
        // With a null pointer even the element kind leaves the value key out, although it writes
        // one when it holds an element.
        QCOMPARE(serialized(*row.pParam), (QJsonObject{{"type", row.nType}}));
        delete row.pParam;
    }
}

void TestCmdParam::elementAndSceneWriteTheirObjects()
{
    MUElement *pDiv = MUElementFactory::createElement(MU::ElementDiv);
    pDiv->setId(9);
    QJsonObject joCanvas;
    // The expected value comes from the element itself, so the test checks how the parameter wraps
    // the form and need not change when the form does. Scenes are written with serialize()
    // instead, as seen below.
    pDiv->serializeToExport(joCanvas, true, true);
    MUCmdParam element(pDiv, true);
    QCOMPARE(serialized(element), (QJsonObject{{"type", 11}, {"value", joCanvas}}));

    MUScene *pScene = new MUScene();
    pScene->initDefault();
    QJsonObject joScene;
    pScene->serialize(joScene);
    MUCmdParam scene(pScene, true);
    QCOMPARE(serialized(scene), (QJsonObject{{"type", 12}, {"value", joScene}}));
}

void TestCmdParam::gettersOfAnotherKindGiveFallbacks()
{
    // Getters check the kind and do not convert: the integer 5 asked for as a double gives 0.0,
    // and asked for as a bool gives false.
    MUCmdParam integer(5);
    QCOMPARE(integer.getAsDouble(), 0.0);
    QCOMPARE(integer.getAsBool(), false);
    QCOMPARE(integer.getAsString(), QString());
    QCOMPARE(integer.getAsIntPair(), qMakePair(0, 0));
    QVERIFY(integer.getAsIntList().isEmpty());
    QVERIFY(!integer.getAsElement());

    // The same holds the other way, where 2.0 gives 0. A caller cannot tell a wrong kind from a
    // real 0 without looking at getType().
    MUCmdParam real(2.0);
    QCOMPARE(real.getAsInt(), 0);

    MUElement *pDiv = MUElementFactory::createElement(MU::ElementDiv);
    MUCmdParam element(pDiv, true);
    QCOMPARE(element.getAsInt(), 0);
    QVERIFY(!element.getAsScene());
    QCOMPARE(element.getAsElement(), pDiv);

    MUCmdParam pair(qMakePair(3, -1));
    QCOMPARE(pair.getAsIntPair(), qMakePair(3, -1));
    MUCmdParam inherits(QMap<int, bool>{{14, false}});
    QCOMPARE(inherits.getAsMapInherits(), (QMap<int, bool>{{14, false}}));
}

void TestCmdParam::ownedObjectsAreDeletedOnClearAndDestroy_data()
{
    QTest::addColumn<MakeParam>("make");
    // The lambda is wrapped in MakeParam by hand because the stream operator takes the type of
    // what it is given, and a bare lambda would not match the column.
    QTest::newRow("11 element") << MakeParam([](bool b) { return new MUCmdParam(counted(MUElementFactory::createElement(MU::ElementDiv)), b); });
    QTest::newRow("12 scene") << MakeParam([](bool b) { MUScene *p = new MUScene(); p->initDefault(); return new MUCmdParam(counted(p), b); });
    QTest::newRow("15 timeline") << MakeParam([](bool b) { return new MUCmdParam(counted(new MUTimeline()), b); });
    QTest::newRow("16 animation") << MakeParam([](bool b) { return new MUCmdParam(counted(new MUAnimation(nullptr)), b); });
    QTest::newRow("21 listener") << MakeParam([](bool b) { return new MUCmdParam(static_cast<MUEventListener *>(new CountedListener()), b); });
    QTest::newRow("22 listener list") << MakeParam([](bool b) { return new MUCmdParam(counted(new MUEventListenerList()), b); });
    QTest::newRow("23 resource") << MakeParam([](bool b) { return new MUCmdParam(static_cast<MUResource *>(new CountedResource()), b); });
    QTest::newRow("25 function") << MakeParam([](bool b) { return new MUCmdParam(static_cast<MUFunction *>(new CountedFunction()), b); });
    QTest::newRow("28 record") << MakeParam([](bool b) { return new MUCmdParam(counted(new MUElementProperty()), b); });
    QTest::newRow("29 bezier path") << MakeParam([](bool b) { return new MUCmdParam(static_cast<MUBezierPath *>(new CountedPath()), b); });
}

void TestCmdParam::ownedObjectsAreDeletedOnClearAndDestroy()
{
    QFETCH(MakeParam, make);

    // Owned: clearValue deletes exactly once, a second clear does nothing.
    g_nDestroyed = 0;
    std::unique_ptr<MUCmdParam> pOwned(make(true));
    QVERIFY(pOwned->ownsObject());
    pOwned->clearValue();
    QCOMPARE(g_nDestroyed, 1);
    // Clearing sets the kind back to 0 and the flag to false, so neither the second clear nor the
    // destruction may raise the count above 1.
    QCOMPARE(pOwned->getType(), 0);
    QVERIFY(!pOwned->ownsObject());
    pOwned->clearValue();
    pOwned.reset();
    QCOMPARE(g_nDestroyed, 1);

    // Owned: destroying the parameter deletes it.
    g_nDestroyed = 0;
    delete make(true);
    QCOMPARE(g_nDestroyed, 1);

    // Not owned: clearing and destroying leave the object alone.
    g_nDestroyed = 0;
    MUCmdParam *pBorrowed = make(false);
    MUCmdParam owner;
    // The object has to go to an owner while pBorrowed still exists, because adopt() reads it from
    // there. The count then stays 0 when the borrower goes and becomes 1 when the owner is
    // cleared.
    adopt(*pBorrowed, owner);
    delete pBorrowed;
    QCOMPARE(g_nDestroyed, 0);
    owner.clearValue();
    QCOMPARE(g_nDestroyed, 1);
}

void TestCmdParam::documentObjectsAreNeverDeleted()
{
    g_nDestroyed = 0;
    // The flag is true in both halves of this test, and still the object must survive: managers
    // and symbols are not deleted by a parameter. The test frees the manager itself at the end.
    MUResourceManager *pManager = counted(new MUResourceManager(nullptr));
    delete new MUCmdParam(pManager, true);
    QCOMPARE(g_nDestroyed, 0);

    MUSymbol symbol;
    // The symbol lives on the stack, where a delete would be invalid. clearValue() drops the
    // pointer and leaves the symbol usable.
    MUCmdParam *pSymbol = new MUCmdParam(&symbol, true);
    pSymbol->clearValue();
    QVERIFY(!pSymbol->getAsSymbol());
    delete pSymbol;
    symbol.setWidth(640); // still alive and usable
    QCOMPARE(symbol.getWidth(), 640);
    delete pManager;
    QCOMPARE(g_nDestroyed, 1);
}

void TestCmdParam::objectDeletedElsewhereIsNotDeletedAgain()
{
    // An owned Qt object that its Qt parent destroyed first is not deleted
    // a second time by the parameter.
    QObject parent;
    MUTimeline *pTimeline = new MUTimeline(nullptr, &parent);
    MUCmdParam *pParam = new MUCmdParam(pTimeline, true);
    // Deleting a child also takes it out of its Qt parent, so the parent will not delete it again.
    // The parameter notices too, and its getter gives null instead of the old address.
    delete pTimeline;
    QVERIFY(!pParam->getAsTimeline());
    delete pParam;
}

void TestCmdParam::settersKeepOrClearOwnership()
{
    g_nDestroyed = 0;
    MUElement *pDiv = counted(MUElementFactory::createElement(MU::ElementDiv));
    MUCmdParam param(pDiv, true);
    // A setter never frees what the parameter held; a plain setter clears
    // the flag.
    param.setValue(7);
    // Overwriting the owned element with 7 would leak it if the test did not keep pDiv. Code that
    // wants the old object freed has to call clearValue() before setValue().
    QCOMPARE(g_nDestroyed, 0);
    QVERIFY(!param.ownsObject());
    QCOMPARE(param.getAsInt(), 7);
    param.setValue(pDiv, true);
    QVERIFY(param.ownsObject());
    // Layout keys, inherit maps and integer lists do not touch the flag.
    param.setValue(qMakePair(1, 1));
    QCOMPARE(param.getType(), 30);
    // Ownership is switched off before the test deletes pDiv, so that deletion is the one counted.
    param.setValue(pDiv, false);
    QVERIFY(!param.ownsObject());
    delete pDiv;
    QCOMPARE(g_nDestroyed, 1);
}

void TestCmdParam::serializeLeavesOtherKeys()
{
    // Kind 6 writes no value and does not remove one that is there, so 99 stays beside the new
    // type. A caller that reuses a JSON object can end up with the value of an earlier kind.
    QJsonObject jo{{"value", 99}, {"other", true}};
    MUCmdParam(QStringList{"x"}).serialize(jo);
    QCOMPARE(jo, (QJsonObject{{"type", 6}, {"value", 99}, {"other", true}}));
}

void TestCmdParam::parseReadsPageRecords_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("int") << QByteArray(R"({"type":1,"value":12})") << QByteArray(R"({"type":1,"value":12})");
    // Missing or unfit values become the default of the kind: no value gives 0, and the text "7"
    // is not converted and gives 0 too.
    QTest::newRow("int missing") << QByteArray(R"({"type":1})") << QByteArray(R"({"type":1,"value":0})");
    QTest::newRow("int of text") << QByteArray(R"({"type":1,"value":"7"})") << QByteArray(R"({"type":1,"value":0})");
    QTest::newRow("double") << QByteArray(R"({"type":2,"value":0.25})") << QByteArray(R"({"type":2,"value":0.25})");
    QTest::newRow("bool") << QByteArray(R"({"type":4,"value":true})") << QByteArray(R"({"type":4,"value":true})");
    QTest::newRow("string") << QByteArray(R"({"type":5,"value":"a"})") << QByteArray(R"({"type":5,"value":"a"})");
    QTest::newRow("point half") << QByteArray(R"({"type":3,"value":{"x":1.5}})") << QByteArray(R"({"type":3,"value":{"x":1.5,"y":0}})");
    QTest::newRow("point not object") << QByteArray(R"({"type":3,"value":4})") << QByteArray(R"({"type":3,"value":{"x":0,"y":0}})");
    // Without a numeric type the kind is 0 and the value is dropped, even when the text "1" looks
    // like a valid kind.
    QTest::newRow("no type") << QByteArray(R"({"value":4})") << QByteArray(R"({"type":0})");
    QTest::newRow("type text") << QByteArray(R"({"type":"1","value":4})") << QByteArray(R"({"type":0})");
    // The number is kept even when no kind belongs to it, so 40 and -3 come back without a value.
    // Code that switches on getType() must expect such numbers.
    QTest::newRow("unknown kind") << QByteArray(R"({"type":40,"value":4})") << QByteArray(R"({"type":40})");
    QTest::newRow("negative kind") << QByteArray(R"({"type":-3})") << QByteArray(R"({"type":-3})");
    // The kind is taken over but not the content: the JSON object comes back empty and the scene
    // without a value.
    QTest::newRow("json object not read") << QByteArray(R"({"type":7,"value":{"a":1}})") << QByteArray(R"({"type":7,"value":{}})");
    QTest::newRow("scene not read") << QByteArray(R"({"type":12,"value":{"a":1}})") << QByteArray(R"({"type":12})");
    QTest::newRow("symbol") << QByteArray(R"({"type":27,"value":5})") << QByteArray(R"({"type":27})");
}

void TestCmdParam::parseReadsPageRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, written);
    QCOMPARE(parsedAndWritten(record), QJsonDocument::fromJson(written).object());
}

void TestCmdParam::parseBuildsNewElementFromPageForm()
{
    MUCmdParam list;
    list.parse(QJsonDocument::fromJson(R"({"type":33,"value":[3,"a",5]})").object(), nullptr);
    // An entry that is not a number turns into 0 and keeps its place, so the list still has three
    // entries.
    QCOMPARE(list.getAsIntList(), (QList<int>{3, 0, 5}));

    MUCmdParam param;
    // The outer type 11 is the kind of the parameter, the inner type 5 the kind of element. In the
    // path, l and t become the position 10, 20, and w and h the size 100 by 50.
    param.parse(QJsonDocument::fromJson(
                    R"({"type":11,"value":{"type":5,"path":{"l":10,"t":20,"w":100,"h":50},"id":7,"shapeType":21}})")
                    .object(),
                nullptr);
    QCOMPARE(param.getType(), 11);
    // Unlike a parameter built with true, a parsed one does not own its element. The unique_ptr
    // below takes it over and frees it.
    QVERIFY(!param.ownsObject());
    std::unique_ptr<MUElement> pElement(param.getAsElement());
    QVERIFY(pElement);
    QCOMPARE(int(pElement->getType()), int(MU::ElementDiv));
    QCOMPARE(pElement->getId(), 7);
    QCOMPARE(pElement->getPositionX(), 10.0);
    QCOMPARE(pElement->getPositionY(), 20.0);
    QCOMPARE(pElement->getSizeW(), 100.0);
    QCOMPARE(pElement->getSizeH(), 50.0);
    // A kind other than div would have ended the test above, so the cast is valid here. The record
    // names no corner values; the 0.5 and unit 1 checked below are supplied while the element is
    // built.
    MUCorner *pCorner = static_cast<MUDiv *>(pElement.get())->getCorner();
    QVERIFY(pCorner);
    QCOMPARE(pCorner->getTopLeft(), 0.5);
    QCOMPARE(pCorner->getBottomRight(), 0.5);
    QCOMPARE(int(pCorner->getUnitTopLeft()), 1);
    QCOMPARE(int(pCorner->getUnitBottomRight()), 1);
    // The element belongs to whoever took it out: destroying the parameter
    // leaves it alone.
    param.clearValue();
    QCOMPARE(pElement->getId(), 7);
}

void TestCmdParam::parseOfUnknownElementKindGivesNoElement()
{
    // The parameter keeps kind 11 and holds a null element, so checking getType() is not enough
    // before using getAsElement().
    for (int nKind : {8, 10, 12, -1, 99}) {
        MUCmdParam param;
        param.parse(QJsonObject{{"type", 11}, {"value", QJsonObject{{"type", nKind}}}}, nullptr);
        QCOMPARE(param.getType(), 11);
        QVERIFY2(!param.getAsElement(), qPrintable(QString::number(nKind)));
    }
    // A missing kind reads as 0, an image.
    MUCmdParam noValue;
    // A record without any value is no failure: it builds a real element, which the test has to
    // free because the parameter does not own it.
    noValue.parse(QJsonObject{{"type", 11}}, nullptr);
    std::unique_ptr<MUElement> pImage(noValue.getAsElement());
    QVERIFY(pImage);
    QCOMPARE(int(pImage->getType()), int(MU::ElementImage));
    QCOMPARE(pImage->getId(), 0);
}

void TestCmdParam::eventListenerListAcceptsElementsAndScenes()
{
    MUElement *pDiv = MUElementFactory::createElement(MU::ElementDiv);
    MUCmdParam element(pDiv, true);
    // This getter accepts more than one kind, since elements and scenes are listener lists by
    // inheritance. The cast compares addresses of the base part, which can differ from the address
    // of the whole object.
    QCOMPARE(element.getAsEventListenerList(), static_cast<MUEventListenerList *>(pDiv));
    MUScene *pScene = new MUScene();
    MUCmdParam scene(pScene, true);
    QCOMPARE(scene.getAsEventListenerList(), static_cast<MUEventListenerList *>(pScene));
    MUCmdParam timeline(new MUTimeline(), true);
    QVERIFY(!timeline.getAsEventListenerList());
}

MUREL_TEST(TestCmdParam)
#include "tst_cmdparam.moc"
