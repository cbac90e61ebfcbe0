/*
 * Checks event listeners and the list that holds them: reading and writing project JSON, naming
 * events and actions, exporting to compact arrays, and redirecting ids after elements or functions
 * were copied. A listener joins an event type with an action type and a JSON object for each. The
 * list has two exports, one grouping actions by event type and one giving a time followed by
 * actions. Most tests write their input and expected output as JSON text, which objectFrom() and
 * arrayFrom() turn into values.
 */
#include "testregistry.h"
#include "jsonfrom.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// Takes plain numbers and casts them, so that a test can use a value no event or action has, such
// as action 300. The caller owns the listener until a list takes it over.
MUEventListener *makeListener(int nEvent, int nAction, const QString &strActionData)
{
    MUEventListener *pListener = new MUEventListener;
    pListener->setEventType(MUEventListener::EventType(nEvent));
    pListener->setActionType(MUEventListener::ActionType(nAction));
    pListener->setActionData(objectFrom(strActionData));
    return pListener;
}

} // namespace

class TestEventListeners : public QObject
{
    Q_OBJECT
private slots:
    void newListenerJson()
    {
        // A new listener starts as a mouse click that jumps to a scene, types 100 and 100, and
        // already holds a target scene.
        MUEventListener l;
        QJsonObject jo;
        l.serialize(jo);
        QCOMPARE(jo, objectFrom(R"({"event": 100, "action": 100, "event_value": {}, "action_data": {"scene_id": -2}})"));
    }

    // What the JSON lacks becomes 0 or an empty object, not the value a new listener starts with:
    // the first row has no action and ends with 0, not 100, and its action data loses the initial
    // scene_id.
    void parseListener_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("eventData");
        QTest::addColumn<QString>("actionData");
        QTest::newRow("event only") << R"({"event": 53})" << 53 << 0 << "{}" << "{}";
        QTest::newRow("full") << R"({"event": 200, "action": 70, "event_value": {"action_time": 5},
                                  "action_data": {"element_id": 3}})"
                              << 200 << 70 << R"({"action_time": 5})" << R"({"element_id": 3})";
        // Neither number fits an int, so both read as 0 and are not cut down to some other value.
        QTest::newRow("out of range") << R"({"event": 3e9, "action": -3e9})" << 0 << 0 << "{}" << "{}";
        // Nothing is converted: the text "100" and the fraction 1.5 both read as 0, and an array
        // or a number in place of an object gives an empty object.
        QTest::newRow("wrong kinds") << R"({"event": "100", "action": 1.5, "event_value": [1],
                                         "action_data": 7})"
                                     << 0 << 0 << "{}" << "{}";
    }
    void parseListener()
    {
        QFETCH(QString, json);
        QFETCH(int, event);
        QFETCH(int, action);
        QFETCH(QString, eventData);
        QFETCH(QString, actionData);
        // Starts with 100 for both types, so the zeros in the rows prove that parse() wrote them.
        MUEventListener l;
        l.parse(objectFrom(json));
        QCOMPARE(int(l.getEventType()), event);
        QCOMPARE(int(l.getActionType()), action);
        QCOMPARE(l.getEventData(), objectFrom(eventData));
        QCOMPARE(l.getActionData(), objectFrom(actionData));
    }

    void listJsonRoundTrip()
    {
        const QJsonArray ja = arrayFrom(R"([
            {"event": 100, "action": 70, "event_value": {}, "action_data": {"element_id": 5}},
            {"event": 200, "action": 2, "event_value": {"action_time": 2500},
             "action_data": {"timeline_id": 3, "speed": -50}}])");
        MUEventListenerList list;
        list.parse(ja);
        QCOMPARE(list.getEventListeners().size(), 2);
        QJsonArray jaOut;
        list.serialize(jaOut);
        QCOMPARE(jaOut, ja);

        // parse appends, it does not replace
        list.parse(ja);
        QCOMPARE(list.getEventListeners().size(), 4);

        MUEventListenerList copy(list);
        QCOMPARE(copy.getEventListeners().size(), 4);
        // The copy holds listeners of its own. Sharing the pointers would let two lists own the
        // same objects.
        QVERIFY(copy.getEventListeners().first() != list.getEventListeners().first());
        QCOMPARE(copy.parent(), nullptr);
        QJsonArray jaCopy;
        copy.serialize(jaCopy);
        // The list has read the same array twice, so the expected output is the array followed by
        // itself. The loop walks the original and appends to the copy, so it doesn't run over the
        // entries it adds.
        QJsonArray jaTwice = ja;
        for (const QJsonValue &jv : ja)
            jaTwice.append(jv);
        QCOMPARE(jaCopy, jaTwice);
    }

    void listParseSkipsNonObjects()
    {
        MUEventListenerList list;
        // Only the last of the five entries is an object. Numbers, texts, null and arrays are
        // passed over without ending the read.
        list.parse(arrayFrom(R"([1, "x", null, [], {"event": 53}])"));
        QCOMPARE(list.getEventListeners().size(), 1);
        QCOMPARE(int(list.getEventListeners().first()->getEventType()), 53);
    }

    // The types come in blocks with gaps between them. The unknown rows 6, 57, 112 and 202 lie
    // just past the end of a block, and 0 and -1 lie below the first. "Complete" belongs to both 3
    // and 153, so a name does not identify its type.
    void eventNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        const QList<QPair<int, QString>> names = {
            {1, "Start"}, {2, "Progress"}, {3, "Complete"}, {4, "Item Start"}, {5, "Item Complete"},
            {20, "Create"}, {21, "Ready"}, {22, "Destroy"}, {23, "Script Error"},
            {50, "Scene Activate"}, {51, "Scene Deactivate"}, {52, "Scroll"}, {53, "Key Down"},
            {54, "Key Up"}, {55, "Orientation Change"}, {56, "Window Resize"},
            {100, "Mouse Click"}, {101, "Mouse Double Click"}, {102, "Mouse Over"}, {103, "Mouse Down"},
            {104, "Mouse Move"}, {105, "Mouse Up"}, {106, "Mouse Out"}, {107, "Mouse Enter"},
            {108, "Mouse Leave"}, {109, "Focus"}, {110, "Swipe Left"}, {111, "Swipe Right"},
            {150, "Update"}, {151, "Play"}, {152, "Pause"}, {153, "Complete"}, {154, "Speed Change"},
            {155, "Reverse"}, {156, "Seek"}, {200, "Trigger"}, {201, "Playback"},
            {0, "Unknown Event"}, {6, "Unknown Event"}, {57, "Unknown Event"}, {112, "Unknown Event"},
            {202, "Unknown Event"}, {-1, "Unknown Event"}};
        // Rows are named by their number, because the names repeat and could not tell a failing
        // row from another.
        for (const auto &entry : names)
            QTest::addRow("%d", entry.first) << entry.first << entry.second;
    }
    void eventNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(MUEventListener::getEventName(MUEventListener::EventType(type)), name);
    }

    // As with the events, 8, 27, 52 and 104 test the first number after a block. The fallback here
    // is "Unknown", not "Unknown Event".
    void actionNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        const QList<QPair<int, QString>> names = {
            {1, "Start Timeline"}, {2, "Play Timeline"}, {3, "Play Timeline From"}, {4, "Pause Timeline"},
            {5, "Pause Timeline At"}, {6, "Toggle Play/Pause Timeline"}, {7, "Seek Timeline"},
            {20, "Start Symbol"}, {21, "Play Symbol"}, {22, "Play Symbol From"}, {23, "Pause Symbol"},
            {24, "Pause Symbol At"}, {25, "Toggle Play/Pause Symbol"}, {26, "Seek Symbol"},
            {40, "Start Media"}, {41, "Play Media"}, {42, "Play Media From"}, {43, "Pause Media"},
            {44, "Pause Media At"}, {45, "Mute Media"}, {46, "Media Volume"},
            {47, "Toggle Mute/Unmute Media"}, {48, "Mute All Media"}, {49, "Toggle Play/Pause Media"},
            {50, "Seek Media"}, {51, "Play Video Full Screen"}, {70, "Hide Element"}, {71, "Show Element"},
            {72, "Toggle Hide/Show Element"}, {100, "Jump To Scene"}, {101, "Go To URL"},
            {102, "Change Text"}, {103, "Run JavaScript"},
            {0, "Unknown"}, {8, "Unknown"}, {27, "Unknown"}, {52, "Unknown"}, {104, "Unknown"}};
        for (const auto &entry : names)
            QTest::addRow("%d", entry.first) << entry.first << entry.second;
    }
    void actionNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(MUEventListener::getActionName(MUEventListener::ActionType(type)), name);
    }

    void addSetDetach()
    {
        MUEventListenerList list;
        MUEventListener *pA = new MUEventListener;
        MUEventListener *pB = new MUEventListener;
        // -1 appends, and the index where the listener ended up comes back. The next call inserts
        // at 0 and moves this one to 1.
        QCOMPARE(list.addEventListener(pA, -1), 0);
        QCOMPARE(list.addEventListener(pB, 0), 0);
        QCOMPARE(list.getEventListeners(), QList<MUEventListener *>({pB, pA}));

        MUEventListener *pC = new MUEventListener;
        // An index past the end is taken as the end: 5 with two entries gives 2.
        QCOMPARE(list.addEventListener(pC, 5), 2);
        // Detaching returns the index the listener had and gives it back to the caller, who may
        // add the same object again, as the following lines do.
        QCOMPARE(list.detachEventListener(pC), 2);
        QCOMPARE(list.addEventListener(pC, 2), 2);
        QCOMPARE(list.detachEventListener(pC), 2);
        QCOMPARE(list.addEventListener(pC, -1), 2);
        QCOMPARE(list.getEventListenerIndex(pC), 2);

        std::unique_ptr<MUEventListener> pD(new MUEventListener);
        // Replacing needs an index that exists. With three entries, 3 and -1 are refused with null
        // and the list does not take the listener, so pD must keep it until a call that succeeds.
        QCOMPARE(list.setEventListner(pD.get(), 3), nullptr);
        QCOMPARE(list.setEventListner(pD.get(), -1), nullptr);
        QCOMPARE(list.getEventListeners().size(), 3);
        // The list takes over pD and returns the replaced listener, which now belongs to the test.
        // At this point the order is pB, pA, pC, so index 1 is pA.
        std::unique_ptr<MUEventListener> pOld(list.setEventListner(pD.release(), 1));
        QCOMPARE(pOld.get(), pA);
        QCOMPARE(list.getEventListenerIndex(pA), -1);

        // Once detached, pC is no longer the list's to delete, so the test holds it here.
        std::unique_ptr<MUEventListener> pDetached(pC);
        QCOMPARE(list.detachEventListener(pC), 2);
        // A listener that is not in the list gives -1 and leaves the others in place.
        QCOMPARE(list.detachEventListener(pC), -1);
        QCOMPARE(list.getEventListeners().size(), 2);
    }

    // An exported action is an array of the action number and the values that action needs, in a
    // fixed order. Other keys in its data are dropped, as "speed" is for a pause.
    void actionExport_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start timeline") << 1 << R"({"timeline_id": 4, "speed": 100})" << "[1, 4, 1, 0]";
        // For timelines and symbols the speed is a percentage that is split into a positive factor
        // and a flag for running backwards: -50 becomes 0.5 and 1, while 200 becomes 2 and 0.
        QTest::newRow("play timeline backwards") << 2 << R"({"timeline_id": 3, "speed": -50})" << "[2, 3, 0.5, 1]";
        QTest::newRow("play timeline fast") << 2 << R"({"timeline_id": 3, "speed": 200})" << "[2, 3, 2, 0]";
        // A time may be a label or a number of milliseconds, and either is passed on in its own
        // JSON type.
        QTest::newRow("play timeline from label")
            << 3 << R"({"timeline_id": 1, "time": "intro", "speed": -100})" << R"([3, 1, "intro", 1, 1])";
        QTest::newRow("pause timeline") << 4 << R"({"timeline_id": 2, "speed": 5})" << "[4, 2]";
        QTest::newRow("pause timeline at") << 5 << R"({"timeline_id": 2, "time": 700})" << "[5, 2, 700]";
        QTest::newRow("toggle timeline") << 6 << R"({"timeline_id": 9})" << "[6, 9]";
        QTest::newRow("seek timeline label") << 7 << R"({"timeline_id": 2, "time": "end"})" << R"([7, 2, "end"])";
        QTest::newRow("seek timeline ms") << 7 << R"({"timeline_id": 2, "time": 1500})" << "[7, 2, 1500]";
        // Numbers too large for an int become 0, for the id as well as for the time.
        QTest::newRow("seek timeline overflow") << 7 << R"({"timeline_id": 3e9, "time": 3e9})" << "[7, 0, 0]";
        // 8 has no action behind it, so only its number is written.
        QTest::newRow("unused timeline range") << 8 << R"({"timeline_id": 2})" << "[8]";
        // Negative element ids stand for relative targets and go through unchanged.
        QTest::newRow("start symbol") << 20 << R"({"element_id": -2, "speed": 100})" << "[20, -2, 1, 0]";
        QTest::newRow("play symbol") << 21 << R"({"element_id": 6, "speed": -25})" << "[21, 6, 0.25, 1]";
        QTest::newRow("play symbol from") << 22 << R"({"element_id": 6, "time": 40, "speed": 100})"
                                          << "[22, 6, 40, 1, 0]";
        QTest::newRow("pause symbol") << 23 << R"({"element_id": -1})" << "[23, -1]";
        QTest::newRow("pause symbol at") << 24 << R"({"element_id": 6, "time": "x"})" << R"([24, 6, "x"])";
        QTest::newRow("toggle symbol") << 25 << R"({"element_id": -3})" << "[25, -3]";
        QTest::newRow("seek symbol") << 26 << R"({"element_id": 6, "time": 10})" << "[26, 6, 10]";
        QTest::newRow("start media") << 40 << R"({"element_id": 8, "speed": 150})" << "[40, 8, 1.5]";
        // Media actions keep the sign in the factor and have no separate flag, so -50 gives the
        // single value -0.5 where a timeline would give 0.5 and 1.
        QTest::newRow("play media backwards") << 41 << R"({"element_id": 8, "speed": -50})" << "[41, 8, -0.5]";
        QTest::newRow("play media from") << 42 << R"({"element_id": 8, "time": 300, "speed": 100})" << "[42, 8, 300, 1]";
        QTest::newRow("pause media") << 43 << R"({"element_id": 8})" << "[43, 8]";
        QTest::newRow("pause media at") << 44 << R"({"element_id": 8, "time": 20})" << "[44, 8, 20]";
        QTest::newRow("mute media") << 45 << R"({"element_id": 8})" << "[45, 8]";
        QTest::newRow("media volume") << 46 << R"({"element_id": 8, "volume": 40})" << "[46, 8, 40]";
        QTest::newRow("toggle mute") << 47 << R"({"element_id": 8})" << "[47, 8]";
        // This action applies to all media, so the element id in its data is left out.
        QTest::newRow("mute all media") << 48 << R"({"element_id": 8})" << "[48]";
        QTest::newRow("toggle media") << 49 << R"({"element_id": 8})" << "[49, 8]";
        QTest::newRow("seek media") << 50 << R"({"element_id": 8, "time": 5})" << "[50, 8, 5]";
        QTest::newRow("full screen") << 51 << R"({"element_id": 8})" << "[51, 8]";
        // 60 has no action of its own either, but unlike 8 it is written with its element id.
        QTest::newRow("reserved element range") << 60 << R"({"element_id": 8})" << "[60, 8]";
        QTest::newRow("hide") << 70 << R"({"element_id": 5})" << "[70, 5]";
        QTest::newRow("show") << 71 << R"({"element_id": 5})" << "[71, 5]";
        QTest::newRow("toggle element") << 72 << R"({"element_id": 5})" << "[72, 5]";
        // With the default transition only the scene is written, and the stored type is ignored.
        QTest::newRow("jump default transition") << 100 << R"({"scene_id": -2, "trans_default": true,
                                                     "trans_type": 1})" << "[100, -2]";
        // Transition type 1 has no use for a direction, so the stored 2 does not appear.
        QTest::newRow("jump fade") << 100 << R"({"scene_id": 4, "trans_default": false, "trans_type": 1,
                                       "trans_duration": 500, "trans_easing": 3, "trans_direction": 2})"
                                   << "[100, 4, 1, 500, 3]";
        // Type 2 writes the direction as a fifth value after the easing. The row has no
        // "trans_default", and a missing key counts as false.
        QTest::newRow("jump push") << 100 << R"({"scene_id": 4, "trans_type": 2, "trans_duration": 500,
                                       "trans_easing": 3, "trans_direction": 2})"
                                   << "[100, 4, 2, 500, 3, 2]";
        // The data a new listener starts with names only a scene, so type, duration and easing are
        // written as 0.
        QTest::newRow("new listener") << 100 << R"({"scene_id": -2})" << "[100, -2, 0, 0, 0]";
        QTest::newRow("go to url") << 101 << R"({"url": "https://example.org", "new_window": false})"
                                   << R"([101, "https://example.org", false])";
        // A missing "new_window" is written as null and not as false, which keeps the array at its
        // full length.
        QTest::newRow("go to url without flag") << 101 << R"({"url": "u"})" << R"([101, "u", null])";
        QTest::newRow("change text") << 102 << R"({"element_id": 3, "text": "hi"})" << R"([102, 3, "hi"])";
        QTest::newRow("run javascript") << 103 << R"({"function_id": 2})" << "[103, 2]";
        // Missing values still hold their place, an id as 0 and a text as "", so a reader can rely
        // on the positions.
        QTest::newRow("absent keys") << 102 << "{}" << R"([102, 0, ""])";
        // A number outside the known actions is exported alone, and its data is dropped.
        QTest::newRow("unknown action") << 300 << R"({"element_id": 3})" << "[300]";
    }
    void actionExport()
    {
        QFETCH(int, action);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        // The event, here 100, does not appear in an action's array. The list export adds it when
        // it groups the actions.
        std::unique_ptr<MUEventListener> pListener(makeListener(100, action, data));
        QJsonArray ja;
        pListener->serializeToExport(ja);
        QCOMPARE(ja, arrayFrom(expected));
    }

    // Writes an "e" key with one entry per event type, each holding the number followed by the
    // actions for it. When there is nothing to write the key is left out altogether, so the
    // expected object is empty.
    void listExportGroupsByEventType_data()
    {
        QTest::addColumn<QString>("listeners");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("expected");
        // Types are sorted by number, so 53 comes before 100 although a 100 was added first.
        // Within a type the actions keep their order in the list: hide, then run JavaScript.
        QTest::newRow("grouped")
            << R"([{"event": 100, "action": 70, "action_data": {"element_id": 5}},
                  {"event": 53, "action": 101, "action_data": {"url": "u", "new_window": true}},
                  {"event": 100, "action": 103, "action_data": {"function_id": 2}}])"
            << false << R"({"e": [[53, [101, "u", true]], [100, [70, 5], [103, 2]]]})";
        QTest::newRow("skipped")
            << R"([{"event": 100, "action": 70, "action_data": {"element_id": 5}}])" << true << "{}";
        // 200 and 201 are not part of this export; a trigger's actions go out through
        // serializeToExportTrigger() instead.
        QTest::newRow("only trigger and playback")
            << R"([{"event": 200, "action": 48}, {"event": 201, "action": 48}])" << false << "{}";
        QTest::newRow("empty") << "[]" << false << "{}";
        // Types 1 to 199 are written, whether or not they have a name: 199 has none and still
        // appears, while 0 is left out.
        QTest::newRow("edges of the range")
            << R"([{"event": 199, "action": 48}, {"event": 0, "action": 48}, {"event": 1, "action": 48}])"
            << false << R"({"e": [[1, [48]], [199, [48]]]})";
    }
    void listExportGroupsByEventType()
    {
        QFETCH(QString, listeners);
        QFETCH(bool, skip);
        QFETCH(QString, expected);
        MUEventListenerList list;
        list.parse(arrayFrom(listeners));
        QJsonObject jo;
        list.serializeToExport(jo, skip);
        QCOMPARE(jo, objectFrom(expected));
    }

    void triggerExport()
    {
        MUEventListenerList list;
        QJsonArray jaEmpty;
        // An empty list writes nothing at all, not even a time of 0.
        list.serializeToExportTrigger(jaEmpty, false);
        QVERIFY(jaEmpty.isEmpty());

        // The second listener is not a trigger and has a time of its own, to show what this export
        // does with both.
        list.parse(arrayFrom(R"([
            {"event": 200, "action": 2, "event_value": {"action_time": 2500},
             "action_data": {"timeline_id": 3, "speed": -50}},
            {"event": 100, "action": 70, "event_value": {"action_time": 10}, "action_data": {"element_id": 5}}])"));
        QJsonArray ja;
        list.serializeToExportTrigger(ja, false);
        // One time stands for the whole list: 2500 from the first listener, while the 10 of the
        // second is not used. Both actions follow, so the event type does not filter here. The
        // speed of -50 is split into 0.5 and 1 as in the single export.
        QCOMPARE(ja, arrayFrom("[2500, [[2, 3, 0.5, 1], [70, 5]]]"));

        QJsonArray jaSkipped;
        list.serializeToExportTrigger(jaSkipped, true);
        QVERIFY(jaSkipped.isEmpty());

        MUEventListenerList noTime;
        // The time does not fit an int and is written as 0; the action is still exported.
        noTime.parse(arrayFrom(R"([{"event": 200, "action": 48, "event_value": {"action_time": 3e9}}])"));
        QJsonArray jaNoTime;
        noTime.serializeToExportTrigger(jaNoTime, false);
        QCOMPARE(jaNoTime, arrayFrom("[0, [[48]]]"));
    }

    // The rows run against a scene with elements 4 and 9 and a paste that turned 9 into 21. A
    // mapped id is replaced, an id still in the scene stays, and any other positive id becomes -1,
    // so that no listener points at an element that isn't there.
    void updateTargetIds_data()
    {
        QTest::addColumn<QString>("actionData");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pasted along") << R"({"element_id": 9})" << R"({"element_id": 21})";
        QTest::newRow("still in scene") << R"({"element_id": 4})" << R"({"element_id": 4})";
        // 12 is neither in the map nor in the scene.
        QTest::newRow("gone") << R"({"element_id": 12})" << R"({"element_id": -1})";
        QTest::newRow("current symbol") << R"({"element_id": -1})" << R"({"element_id": -1})";
        // Negative ids name a target by its role and not by an element, so they stay as they are
        // and are not treated as gone.
        QTest::newRow("parent symbol") << R"({"element_id": -2, "speed": 100})" << R"({"element_id": -2, "speed": 100})";
        QTest::newRow("document") << R"({"element_id": -3})" << R"({"element_id": -3})";
        QTest::newRow("no target") << R"({"scene_id": 9})" << R"({"scene_id": 9})";
        // The text "9" is not taken for the id 9, although the map has an entry for it.
        QTest::newRow("not a number") << R"({"element_id": "9"})" << R"({"element_id": "9"})";
        QTest::newRow("other keys kept") << R"({"element_id": 9, "text": "t"})" << R"({"element_id": 21, "text": "t"})";
    }
    void updateTargetIds()
    {
        QFETCH(QString, actionData);
        QFETCH(QString, expected);
        MUEventListenerList list;
        list.addEventListener(makeListener(100, 70, actionData), -1);
        const QSet<int> setInScene{4, 9};
        // 9 was pasted as 21: the map wins over the scene.
        list.updateTargetIds({{9, 21}, {7, 30}}, [&setInScene](int nId) { return setInScene.contains(nId); });
        QCOMPARE(list.getEventListeners().first()->getActionData(), objectFrom(expected));
    }

    // An empty function in place of the scene lookup means that no element counts as present. Only
    // mapped ids survive: 9 becomes 21, and 4, which a scene could have kept, becomes -1.
    void updateTargetIdsWithoutScene()
    {
        MUEventListenerList list;
        list.addEventListener(makeListener(100, 70, R"({"element_id": 4})"), -1);
        list.addEventListener(makeListener(100, 70, R"({"element_id": 9})"), -1);
        list.updateTargetIds({{9, 21}}, {});
        QCOMPARE(list.getEventListeners().at(0)->getActionData(), objectFrom(R"({"element_id": -1})"));
        QCOMPARE(list.getEventListeners().at(1)->getActionData(), objectFrom(R"({"element_id": 21})"));
    }

    void functionMaps()
    {
        MUFunctionManager source;
        MUFunction *pSourceFn = MUFunction::createFunction(MUFunctionData::PlainFunction);
        MUFunction *pUnmapped = MUFunction::createFunction(MUFunctionData::PlainFunction);
        source.addFunction(pSourceFn, -1); // id 1
        source.addFunction(pUnmapped, -1); // id 2
        // Stands outside any manager, so it needs its id set by hand. 7 differs from the ids in
        // the source, which makes the replacement visible.
        MUFunction target;
        target.setId(7);

        MUEventListenerList list;
        list.addEventListener(makeListener(100, 103, R"({"function_id": 1})"), -1);
        list.addEventListener(makeListener(100, 103, R"({"function_id": 2})"), -1);
        // No function in the source has id 99.
        list.addEventListener(makeListener(100, 103, R"({"function_id": 99})"), -1);
        // Action 70 does not run a function, so its function_id must be left alone by both calls
        // below.
        list.addEventListener(makeListener(100, 70, R"({"function_id": 1})"), -1);

        QMap<MUFunction *, MUFunction *> map;
        // Collects the functions the listeners call, each mapped to itself as a starting point.
        // The listener with 99 finds no function and adds nothing, which leaves two entries.
        list.prepareFunctionMap(map, &source);
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.value(pSourceFn), pSourceFn);
        QCOMPARE(map.value(pUnmapped), pUnmapped);

        map.clear();
        // pUnmapped is left out on purpose, to show what happens to a function that exists in the
        // source but has no counterpart.
        map[pSourceFn] = &target;
        // Looks each id up in the source and then in the map. 1 is found and mapped, so it becomes
        // 7; 2 is found but not mapped and becomes -1; 99 is not found and stays, as does the 1 of
        // the listener with another action.
        list.updateFunctionMap(map, &source);
        const auto &ls = list.getEventListeners();
        QCOMPARE(ls.at(0)->getActionData().value("function_id").toInt(), 7);
        QCOMPARE(ls.at(1)->getActionData().value("function_id").toInt(), -1);
        QCOMPARE(ls.at(2)->getActionData().value("function_id").toInt(), 99);
        QCOMPARE(ls.at(3)->getActionData().value("function_id").toInt(), 1);
    }

    // The plain list refuses a mouse click as an event type and answers false for an action even
    // when it is given nothing but null pointers, so neither call may depend on a listener being
    // there.
    void baseListAcceptsNothing()
    {
        MUEventListenerList list;
        MUEventListener *pListener = nullptr;
        QVERIFY(!list.isSupportedEventType(MUEventListener::EventMouseClick));
        QVERIFY(!list.isAcceptEventAction(pListener, nullptr, nullptr));
    }
};

MUREL_TEST(TestEventListeners)
#include "tst_eventlisteners.moc"
