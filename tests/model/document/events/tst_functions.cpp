/*
 * Checks how JavaScript function objects are created, edited, compared and stored as JSON, and how
 * the manager that holds them hands out names and ids. A function starts with id -1, and the tests
 * pass raw pointers to addFunction, which gives the next id when it appends. The manager's id
 * counter links adding and loading: after a parse it must not lie below the ids read, or a new
 * function could share an id with an old one. Each test builds its own objects, so no state passes
 * between them.
 */
#include "testregistry.h"
#include "jsonfrom.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctiondata.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/prebuiltfunctiondata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

} // namespace

// Qt Test runs a slot once per row of the table filled by the slot of the same name with the
// suffix _data.
class TestUserFunctions : public QObject
{
    Q_OBJECT
private slots:
    void createFunctionByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("params");
        const QStringList lsHandler{"doc", "e"};
        QTest::newRow("plain") << 0 << "untitledFunction" << QStringList();
        QTest::newRow("document") << 1 << "documentEventHandler" << lsHandler;
        QTest::newRow("timeline") << 2 << "timelineEventHandler" << lsHandler;
        QTest::newRow("scene") << 3 << "sceneEventHandler" << lsHandler;
        QTest::newRow("element") << 4 << "elementEventHandler" << lsHandler;
        QTest::newRow("preloader") << 5 << "preloaderEventHandler" << lsHandler;
        // Type 9 is no known handler: the name falls back to the plain one, but the parameters doc
        // and e are still given and 9 is kept as the type.
        QTest::newRow("unknown") << 9 << "untitledFunction" << lsHandler;
    }
    void createFunctionByType()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QStringList, params);
        // No manager takes this function, so the unique_ptr has to delete it.
        std::unique_ptr<MUFunction> f(MUFunction::createFunction(MUFunctionData::FunctionType(type)));
        QCOMPARE(f->getName(), name);
        QCOMPARE(f->getParams(), params);
        QCOMPARE(int(f->getType()), type);
        QCOMPARE(f->getId(), -1);
        QVERIFY(f->getContent().isEmpty());
        QVERIFY(!f->getUuid().isNull());
    }

    // A taken name gets a suffix with a rising number, and each try builds on the last. For the
    // third function untitledFunction is taken, so _0 is added; untitledFunction_0 is taken too,
    // so _1 is added to that, giving untitledFunction_0_1.
    void newFunctionsGetUniqueNamesAndRisingIds()
    {
        MUFunctionManager fm;
        for (int i = 0; i < 3; ++i)
            fm.addFunction(MUFunction::createFunction(MUFunctionData::PlainFunction), -1);
        QCOMPARE(fm.getFunctions().size(), 3);
        const QStringList lsNames{"untitledFunction", "untitledFunction_0", "untitledFunction_0_1"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(fm.getFunctions().at(i)->getName(), lsNames.at(i));
            QCOMPARE(fm.getFunctions().at(i)->getId(), i + 1);
        }
        QCOMPARE(fm.getValidFunctionName("untitledFunction"), QString("untitledFunction_0_1_2"));
        QCOMPARE(fm.getValidFunctionName("other"), QString("other"));
    }

    // The position decides about the id: -1 or the list size appends and takes the next id, while
    // an insertion at index 0 leaves the id at -1.
    void insertKeepsIdAppendGivesNextId()
    {
        MUFunctionManager fm;
        fm.addFunction(MUFunction::createFunction(MUFunctionData::PlainFunction), -1);
        MUFunction *pInserted = MUFunction::createFunction(MUFunctionData::SceneEventHandler);
        fm.addFunction(pInserted, 0);
        QCOMPARE(fm.getFunctions().first(), pInserted);
        QCOMPARE(pInserted->getId(), -1);

        MUFunction *pAppended = MUFunction::createFunction(MUFunctionData::SceneEventHandler);
        fm.addFunction(pAppended, fm.getFunctions().size());
        QCOMPARE(fm.getFunctions().last(), pAppended);
        // The insertion used up no id, so the counter goes from 1 to 2. The inserted function does
        // hold the name sceneEventHandler, which is why this one gets _0.
        QCOMPARE(pAppended->getId(), 2);
        QCOMPARE(pAppended->getName(), QString("sceneEventHandler_0"));

        // A function restored by undo keeps the id it had.
        QCOMPARE(fm.detachFunction(pAppended), 2);
        // The first detach returned the old index 2 and did not delete the function, which is
        // added again below. A second detach finds nothing and returns -1.
        QCOMPARE(fm.detachFunction(pAppended), -1);
        pAppended->setId(7);
        fm.addFunction(pAppended, -1);
        QCOMPARE(pAppended->getId(), 7);
        // Adding a function that already has an id does not move the counter, so it stays at 2
        // although 7 is now in the list. Parsing differs: it raises the counter to the highest id
        // read.
        QCOMPARE(fm.getCurrentId(), 2);
    }

    void findFunctions()
    {
        MUFunctionManager fm;
        MUFunction *pA = MUFunction::createFunction(MUFunctionData::PlainFunction);
        MUFunction *pB = MUFunction::createFunction(MUFunctionData::ElementEventHandler);
        fm.addFunction(pA, -1);
        fm.addFunction(pB, -1);
        QCOMPARE(fm.findFunctionById(2), pB);
        QCOMPARE(fm.findFunctionById(3), nullptr);
        QCOMPARE(fm.findFunctionByName("elementEventHandler"), pB);
        // Names match by exact case, as in JavaScript, and a failed lookup gives null.
        QCOMPARE(fm.findFunctionByName("ElementEventHandler"), nullptr);
        QCOMPARE(fm.findFunctionByUuid(pA->getUuid()), pA);
        QCOMPARE(fm.findFunctionByUuid(QUuid::createUuid()), nullptr);
    }

    void toStringWritesJavaScript_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("withName");
        QTest::addColumn<QString>("source");
        QTest::newRow("named") << "go" << QStringList{"doc", "e"} << "return 1;" << true
                               << "function go(doc, e) {\nreturn 1;\n}";
        QTest::newRow("anonymous") << "go" << QStringList{"doc", "e"} << "return 1;" << false
                                   << "function(doc, e) {\nreturn 1;\n}";
        // An empty body still gets its own line, hence the two line breaks between the braces.
        QTest::newRow("empty") << "f" << QStringList() << "" << true << "function f() {\n\n}";
    }
    void toStringWritesJavaScript()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, params);
        QFETCH(QString, content);
        QFETCH(bool, withName);
        QFETCH(QString, source);
        MUFunction f;
        f.setData(MUFunctionData(MUFunctionData::PlainFunction, name, content, params));
        QCOMPARE(f.toString(withName), source);
    }

    // Equality covers the name, the content and the parameters in their order, but not the type.
    // Code that must notice a change of type has to compare it separately.
    void dataEqualityIgnoresType()
    {
        const MUFunctionData a(MUFunctionData::PlainFunction, "f", "x", {"a", "b"});
        const MUFunctionData b(MUFunctionData::SceneEventHandler, "f", "x", {"a", "b"});
        QVERIFY(a == b);
        QVERIFY(a != MUFunctionData(MUFunctionData::PlainFunction, "f", "x", {"b", "a"}));
        QVERIFY(a != MUFunctionData(MUFunctionData::PlainFunction, "g", "x", {"a", "b"}));
        QVERIFY(a != MUFunctionData(MUFunctionData::PlainFunction, "f", "y", {"a", "b"}));
        MUFunctionData c;
        c = b;
        QCOMPARE(c.m_nType, MUFunctionData::SceneEventHandler);
    }

    // Removal ignores an index outside the list, and adding at -1 or at the list size appends.
    // From a, b: c at 1 gives a, c, b; d at 3, the size by then, goes to the end, and so does e at
    // -1.
    void editParams()
    {
        MUFunction f;
        f.setParams({"a", "b"});
        f.removeParamAt(5);
        f.removeParamAt(-1);
        QCOMPARE(f.getParams(), QStringList({"a", "b"}));
        f.addParam("c", 1);
        f.addParam("d", 3);
        f.addParam("e", -1);
        QCOMPARE(f.getParams(), QStringList({"a", "c", "b", "d", "e"}));
        f.setParamAt(0, "z");
        QCOMPARE(f.getParamAt(0), QString("z"));
        f.removeParamAt(0);
        QCOMPARE(f.getParams(), QStringList({"c", "b", "d", "e"}));
    }

    // A clone keeps the uuid and the id, so it stands for the same function and not a new one. The
    // caller owns the copy.
    void cloneIsTheSameFunction()
    {
        MUFunction f;
        f.setId(4);
        f.setName("n");
        std::unique_ptr<MUFunction> pCopy(f.clone());
        QCOMPARE(pCopy->getUuid(), f.getUuid());
        QCOMPARE(pCopy->getId(), 4);
        QCOMPARE(pCopy->getName(), QString("n"));
    }

    void functionJson()
    {
        MUFunction f;
        f.setData(MUFunctionData(MUFunctionData::TimelineEventHandler, "go", "return 1;", {"doc", "e"}));
        f.setUuid(QUuid("{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}"));
        QJsonObject jo;
        f.serialize(jo);
        QCOMPARE(jo, objectFrom(R"({"id": -1, "uuid": "{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}",
            "name": "go", "content": "return 1;", "type": 2, "params": ["doc", "e"]})"));
        MUFunction back;
        back.parse(jo);
        // This comparison leaves out the type, so the next line checks it.
        QCOMPARE(back.getData(), f.getData());
        QCOMPARE(back.getType(), f.getType());
        QCOMPARE(back.getUuid(), f.getUuid());
        QCOMPARE(back.getId(), -1);
    }

    void functionWithoutUuidGetsAFreshOne_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("absent") << R"({"id": 1})";
        QTest::newRow("null") << R"({"id": 1, "uuid": null})";
        QTest::newRow("null uuid") << R"({"id": 1, "uuid": "{00000000-0000-0000-0000-000000000000}"})";
        QTest::newRow("malformed") << R"({"id": 1, "uuid": "not a uuid"})";
    }
    void functionWithoutUuidGetsAFreshOne()
    {
        QFETCH(QString, json);
        // Two functions read from the same JSON must get different uuids, which shows that each is
        // generated and not a shared default.
        MUFunction a, b;
        a.parse(objectFrom(json.toUtf8()));
        b.parse(objectFrom(json.toUtf8()));
        QVERIFY(!a.getUuid().isNull());
        QVERIFY(a.getUuid() != b.getUuid());
    }

    // 3e9 is above 2147483647, the largest 32-bit int, so the id falls back to -1 and the type to
    // 0. A name that is not a string reads as empty, and params that are not an array give no
    // parameters.
    void functionFieldsOutOfRangeTakeDefaults()
    {
        MUFunction f;
        f.parse(objectFrom(R"({"id": 3e9, "type": 3e9, "name": 5, "params": "x"})"));
        QCOMPARE(f.getId(), -1);
        QCOMPARE(int(f.getType()), 0);
        QCOMPARE(f.getName(), QString());
        QVERIFY(f.getParams().isEmpty());
    }

    void managerJsonRoundTrip()
    {
        MUFunctionManager fm;
        fm.addFunction(MUFunction::createFunction(MUFunctionData::PlainFunction), -1);
        fm.addFunction(MUFunction::createFunction(MUFunctionData::DocumentEventHandler), -1);
        fm.getFunctions().at(0)->setContent("alert(1);");
        QJsonObject jo;
        fm.serialize(jo);
        QCOMPARE(jo.value("current_id").toInt(), 2);
        QCOMPARE(jo.value("functions").toArray().size(), 2);

        MUFunctionManager back;
        back.parse(jo);
        QJsonObject joBack;
        back.serialize(joBack);
        // Comparing whole objects covers the uuids, types and content of both functions along with
        // the counter.
        QCOMPARE(joBack, jo);

        MUFunctionManager empty;
        QJsonObject joEmpty;
        empty.serialize(joEmpty);
        QCOMPARE(joEmpty, objectFrom(R"({"current_id": 0, "functions": []})"));
    }

    // Parsing adds to the functions already held and takes names and ids as stored. The name a
    // occurs twice and stays so; unlike addFunction, parse adds no suffix.
    void parseKeepsNamesAndIdsAndAppends()
    {
        MUFunctionManager fm;
        fm.parse(objectFrom(R"({"current_id": 5, "functions": [{"id": 4, "name": "a"}, {"id": 2, "name": "a"}]})"));
        fm.parse(objectFrom(R"({"current_id": 5, "functions": [{"id": 5, "name": "b"}]})"));
        QCOMPARE(fm.getFunctions().size(), 3);
        QCOMPARE(fm.getFunctions().at(0)->getName(), QString("a"));
        QCOMPARE(fm.getFunctions().at(1)->getName(), QString("a"));
        QCOMPARE(fm.getFunctions().at(1)->getId(), 2);
        QCOMPARE(fm.getCurrentId(), 5);
    }

    // After parsing, the counter is the larger of the stored value and the highest id read, and
    // not below 0. A stored 1 with ids 9 and 3 gives 9, while a stored 12 with id 4 stays 12. A
    // counter of 3e9 does not fit an int and is dropped, which leaves the id 2.
    void parseRaisesCounterAboveIdsRead_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("currentId");
        QTest::newRow("counter behind") << R"({"current_id": 1, "functions": [{"id": 9}, {"id": 3}]})" << 9;
        QTest::newRow("counter absent") << R"({"functions": [{"id": 4}]})" << 4;
        QTest::newRow("counter overflows") << R"({"current_id": 3e9, "functions": [{"id": 2}]})" << 2;
        QTest::newRow("counter negative") << R"({"current_id": -7, "functions": []})" << 0;
        QTest::newRow("counter ahead") << R"({"current_id": 12, "functions": [{"id": 4}]})" << 12;
    }
    void parseRaisesCounterAboveIdsRead()
    {
        QFETCH(QString, json);
        QFETCH(int, currentId);
        MUFunctionManager fm;
        fm.parse(objectFrom(json.toUtf8()));
        QCOMPARE(fm.getCurrentId(), currentId);
        MUFunction *pNew = MUFunction::createFunction(MUFunctionData::PlainFunction);
        fm.addFunction(pNew, -1);
        QCOMPARE(pNew->getId(), currentId + 1);
        // The new function is in the list as well and has to be skipped, or it would clash with
        // itself.
        for (const MUFunction *pOld : fm.getFunctions())
            QVERIFY(pOld == pNew || pOld->getId() != pNew->getId());
    }

    void parseGivesFunctionsWithoutIdAFreshOne()
    {
        // -1 stands for "no function" in actions; a stored function must not match it.
        MUFunctionManager fm;
        // The first two entries have no usable id, since 3e9 does not fit an int. They get 4 and
        // 5, counting on from the stored 3, while the third keeps its 2.
        fm.parse(objectFrom(R"({"current_id": 3, "functions": [{"name": "a"}, {"id": 3e9, "name": "b"}, {"id": 2}]})"));
        QCOMPARE(fm.getFunctions().size(), 3);
        QCOMPARE(fm.getFunctions().at(0)->getId(), 4);
        QCOMPARE(fm.getFunctions().at(1)->getId(), 5);
        QCOMPARE(fm.getFunctions().at(2)->getId(), 2);
        QCOMPARE(fm.findFunctionById(-1), nullptr);
    }

    void parseMalformed_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << "{}" << 0;
        QTest::newRow("functions not an array") << R"({"functions": {"id": 1}})" << 0;
        // Entries that are not objects are skipped one by one without stopping the parse, so only
        // the last of the five counts.
        QTest::newRow("entries not objects") << R"({"functions": [1, "x", null, [], {"id": 1}]})" << 1;
    }
    void parseMalformed()
    {
        QFETCH(QString, json);
        QFETCH(int, count);
        MUFunctionManager fm;
        fm.parse(objectFrom(json.toUtf8()));
        QCOMPARE(fm.getFunctions().size(), count);
    }

    void prebuiltFunctionData()
    {
        PrebuiltFunctionData d("play", "doc.play();", "Plays");
        // The strings start empty, so the values found after the assignment can only come from d.
        PrebuiltFunctionData e("", "", "");
        e = d;
        QCOMPARE(e.getName(), QString("play"));
        QCOMPARE(e.getExeCommand(), QString("doc.play();"));
        QCOMPARE(e.getDescription(), QString("Plays"));
    }
};

MUREL_TEST(TestUserFunctions)
#include "tst_functions.moc"
