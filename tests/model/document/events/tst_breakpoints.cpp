/*
 * Checks MUBreakpointManager, which keeps a horizontal and a vertical list of id and size pairs,
 * sorted by size and fed from one shared id counter. Managers are filled by init(), by single adds
 * or by parse(), then asked for lookups, ranges, corrected sizes and JSON. A LayoutKey joins a
 * horizontal and a vertical id, with 0 for a direction that has no match. QtTest runs a test once
 * per row of the function that has the same name plus _data.
 */
#include "testregistry.h"
#include "jsonfrom.h"
#include "model/document/mubreakpointmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using BreakpointList = QVector<QPair<int, int>>;

namespace {

// Horizontal sizes 0, 375, 768, 1024 with ids 1 to 4.
void fillPhoneTabletDesktop(MUBreakpointManager &bm)
{
    // Expects a new manager: -1 draws the id from the counter, and only a counter still at 1 gives
    // the ids the tests rely on.
    bm.addHorizontal(0, -1);
    bm.addHorizontal(375, -1);
    bm.addHorizontal(768, -1);
    bm.addHorizontal(1024, -1);
}

} // namespace

// Lets addColumn() and QFETCH carry the type. The macro must stand outside any namespace, and the
// alias keeps the comma of the pair type from splitting its argument.
Q_DECLARE_METATYPE(BreakpointList)

class TestBreakpoints : public QObject
{
    Q_OBJECT
private slots:
    void initAddsDefaults()
    {
        MUBreakpointManager bm;
        // init() adds size 0 first, as id 1, so the two given sizes get 2 and 3. An empty list
        // gets no such 0, which leaves the vertical side with nothing.
        bm.init({{320, true}, {768, true}}, {});
        QCOMPARE(bm.getHBreakpoints(), BreakpointList({{1, 0}, {2, 320}, {3, 768}}));
        QCOMPARE(bm.countVBreakpoints(), 0);
        QCOMPARE(bm.getNextId(), 4);
        QJsonObject jo;
        // An empty direction is left out, so there is no "v" key; with false there is no mode
        // either.
        bm.serializeToExport(jo, false);
        QCOMPARE(jo, objectFrom(R"({"h": [[1, 0], [2, 320], [3, 768]]})"));
    }

    void initSkipsDisabledAndUsesUpRefusedIds()
    {
        MUBreakpointManager bm;
        bm.addVertical(50, -1); // cleared by init
        // The cleared entry used id 1 and init() does not restart the counter. Size 0 gets 2, the
        // disabled 320 takes no id, the repeated 0 burns 3 and 480 gets 4. The vertical 0 and 600
        // follow with 5 and 6, so the next is 7.
        bm.init({{320, false}, {0, true}, {480, true}}, {{600, true}});
        // 0 is refused (already there) but its id 3 is used up.
        QCOMPARE(bm.getHBreakpoints(), BreakpointList({{2, 0}, {4, 480}}));
        QCOMPARE(bm.getVBreakpoints(), BreakpointList({{5, 0}, {6, 600}}));
        QCOMPARE(bm.getNextId(), 7);
    }

    void addKeepsSizeOrder()
    {
        MUBreakpointManager bm;
        QCOMPARE(bm.addHorizontal(0, -1), qMakePair(1, 0));
        QCOMPARE(bm.addHorizontal(768, -1), qMakePair(2, 768));
        QCOMPARE(bm.addHorizontal(375, -1), qMakePair(3, 375));
        QCOMPARE(bm.getHBreakpoints(), BreakpointList({{1, 0}, {3, 375}, {2, 768}}));
        // A size that is already there is refused with (-1, -1). Unlike in init(), the refusal
        // leaves the counter where it was.
        QCOMPARE(bm.addHorizontal(768, -1), qMakePair(-1, -1));
        QCOMPARE(bm.getNextId(), 4);
        // A given id is used as it is and does not move the counter.
        QCOMPARE(bm.addVertical(500, 9), qMakePair(9, 500));
        QCOMPARE(bm.getNextId(), 4);
        // Only init() supplies a size 0; a single add brings nothing but itself.
        QCOMPARE(bm.getVerticalIds(), QVector<int>({9}));
    }

    void updateAndRemove()
    {
        MUBreakpointManager bm;
        fillPhoneTabletDesktop(bm);
        QVERIFY(bm.update(MUBreakpointManager::Horizontal, 2, 400));
        // Id 2 belongs to the horizontal list, so the vertical one has nothing to change.
        QVERIFY(!bm.update(MUBreakpointManager::Vertical, 2, 400));
        QCOMPARE(bm.getHBreakpoint(2), 400);
        QCOMPARE(bm.getHorizontalId(400), 2);
        QCOMPARE(bm.getHorizontalId(375), -1);
        QCOMPARE(bm.getVBreakpoint(2), -1);
        // The pair that comes back holds the size after the update. Removing the same id again
        // finds nothing and says so with -1 twice.
        QCOMPARE(bm.removeHorizontal(2), qMakePair(2, 400));
        QCOMPARE(bm.removeHorizontal(2), qMakePair(-1, -1));
        QCOMPARE(bm.getHorizontalIds(), QVector<int>({1, 3, 4}));
    }

    // The largest size not above the given one wins: a width of 1000 lies between 768 and 1024 and
    // gives id 3. A width of exactly 768 already belongs to 768. As the manager has no vertical
    // sizes, the second id stays 0 whatever the height.
    void breakpointBySize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<LayoutKey>("key");
        QTest::newRow("tablet") << 1000 << 500 << LayoutKey(3, 0);
        QTest::newRow("exact size") << 768 << 0 << LayoutKey(3, 0);
        QTest::newRow("smallest") << 0 << 0 << LayoutKey(1, 0);
        QTest::newRow("widest") << 5000 << 0 << LayoutKey(4, 0);
        QTest::newRow("below every size") << -5 << 0 << LayoutKey(0, 0);
    }
    void breakpointBySize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(LayoutKey, key);
        MUBreakpointManager bm;
        fillPhoneTabletDesktop(bm);
        QCOMPARE(bm.getBreakpointBySize(width, height), key);
        // Without any breakpoints each row, whatever its size, must give the base key.
        QCOMPARE(MUBreakpointManager().getBreakpointBySize(width, height), LayoutKey(0, 0));
    }

    void ranges()
    {
        MUBreakpointManager bm;
        fillPhoneTabletDesktop(bm);
        // A range runs from the breakpoint's own size to the next larger one, here 375 to 768. The
        // last has no upper end, shown as -1, and an unknown id gives -1 for both.
        QCOMPARE(bm.getHRange(2), qMakePair(375, 768));
        QCOMPARE(bm.getHRange(1), qMakePair(0, 375));
        QCOMPARE(bm.getHRange(4), qMakePair(1024, -1));
        QCOMPARE(bm.getHRange(9), qMakePair(-1, -1));
        // Id 1 exists, but only in the horizontal list.
        QCOMPARE(bm.getVRange(1), qMakePair(-1, -1));
    }

    void allBreakpointIds()
    {
        MUBreakpointManager empty;
        QVERIFY(empty.getAllBreakpointIds(false).isEmpty());
        // With true the base key (0, 0) comes first, even when there is nothing else to list.
        QCOMPARE(empty.getAllBreakpointIds(true), BreakpointList({{0, 0}}));

        MUBreakpointManager bm;
        bm.addHorizontal(0, 1);
        bm.addHorizontal(500, 2);
        // When one direction is empty, its id is 0 in each key.
        QCOMPARE(bm.getAllBreakpointIds(false), BreakpointList({{1, 0}, {2, 0}}));
        bm.addVertical(0, 3);
        bm.addVertical(400, 4);
        // Each horizontal id is paired with each vertical id, horizontal ones outermost: 2 x 2
        // keys, and the base makes five.
        QCOMPARE(bm.getAllBreakpointIds(true), BreakpointList({{0, 0}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}));

        MUBreakpointManager vertical;
        vertical.addVertical(0, 3);
        vertical.addVertical(400, 4);
        QCOMPARE(vertical.getAllBreakpointIds(false), BreakpointList({{0, 3}, {0, 4}}));
    }

    void breakpointsFromDirection()
    {
        MUBreakpointManager bm;
        bm.addHorizontal(0, 1);
        bm.addHorizontal(500, 2);
        QVERIFY(bm.getBreakpointsFromDirection(MUBreakpointManager::Horizontal, {}).isEmpty());
        QCOMPARE(bm.getBreakpointsFromDirection(MUBreakpointManager::Horizontal, {2}), BreakpointList({{2, 0}}));
        // The given ids are not looked up. 7 is in no list, yet it is paired with both horizontal
        // ids.
        QCOMPARE(bm.getBreakpointsFromDirection(MUBreakpointManager::Vertical, {7}), BreakpointList({{1, 7}, {2, 7}}));
        bm.addVertical(0, 3);
        bm.addVertical(400, 4);
        // The keys follow the order of the ids passed in, not the order of the sizes, so 2 comes
        // before 1.
        QCOMPARE(bm.getBreakpointsFromDirection(MUBreakpointManager::Horizontal, {2, 1}),
                 BreakpointList({{2, 3}, {2, 4}, {1, 3}, {1, 4}}));
    }

    // A size inside the breakpoint's range is kept. Outside a range with an upper end the answer
    // is 100 below that end: 1024 - 100 = 924 and 375 - 100 = 275. The last breakpoint has no
    // upper end and gives its size plus 100, as in 1280 + 100 = 1380, but at least 300, so 100 +
    // 100 becomes 300. Id 0 leaves the size alone.
    void bestSize_data()
    {
        QTest::addColumn<BreakpointList>("sizes");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("best");
        const BreakpointList lsTablet{{1, 0}, {2, 768}, {3, 1024}};
        QTest::newRow("below range") << lsTablet << 2 << 500 << 924;
        QTest::newRow("inside range") << lsTablet << 2 << 800 << 800;
        QTest::newRow("above first range") << BreakpointList{{1, 0}, {2, 375}} << 1 << 800 << 275;
        QTest::newRow("last above current") << BreakpointList{{1, 0}, {2, 1280}} << 2 << 800 << 1380;
        QTest::newRow("last low") << BreakpointList{{1, 0}, {2, 100}} << 2 << 50 << 300;
        QTest::newRow("last fits") << BreakpointList{{1, 0}, {2, 100}} << 2 << 150 << 150;
        QTest::newRow("base") << lsTablet << 0 << 37 << 37;
        QTest::newRow("unknown id") << lsTablet << 9 << -4 << 300;
    }
    void bestSize()
    {
        QFETCH(BreakpointList, sizes);
        QFETCH(int, id);
        QFETCH(int, current);
        QFETCH(int, best);
        MUBreakpointManager bm;
        // The rows hold id before size while addVertical() takes the size first, so the two are
        // swapped.
        for (const auto &bp : sizes)
            bm.addVertical(bp.second, bp.first);
        QCOMPARE(bm.getBestSize(MUBreakpointManager::Vertical, id, current), best);
    }

    // A size must stay strictly between its neighbours, or the order of the list would change: id
    // 3 may take 376 to 767. The last one has only a lower limit, 500 + 1 = 501, and the first
    // must be at least 1. For an unknown id the size comes back unchanged.
    void validateSize_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("valid");
        // sizes 0 (1), 375 (2), 500 (3), 768 (4)
        QTest::newRow("below lower neighbour") << 3 << 50 << 376;
        QTest::newRow("above upper neighbour") << 3 << 900 << 767;
        QTest::newRow("between") << 3 << 600 << 600;
        QTest::newRow("last unbounded") << 4 << 5000 << 5000;
        QTest::newRow("last below neighbour") << 4 << 100 << 501;
        QTest::newRow("first at least 1") << 1 << 0 << 1;
        QTest::newRow("unknown id") << 9 << -7 << -7;
    }
    void validateSize()
    {
        QFETCH(int, id);
        QFETCH(int, size);
        QFETCH(int, valid);
        MUBreakpointManager bm;
        bm.addHorizontal(0, 1);
        bm.addHorizontal(375, 2);
        bm.addHorizontal(500, 3);
        bm.addHorizontal(768, 4);
        QCOMPARE(bm.validate(MUBreakpointManager::Horizontal, id, size), valid);
    }

    void currentIdFollowsMode()
    {
        MUBreakpointManager bm;
        // The ids are stored without a check; this manager has no breakpoints at all.
        bm.setCurrentId(qMakePair(2, 5));
        // With true the mode counts: while it is off the answer is the base key. With false the
        // stored ids come back either way.
        QCOMPARE(bm.getCurrentId(true), LayoutKey(0, 0));
        QCOMPARE(bm.getCurrentId(false), LayoutKey(2, 5));
        bm.setResponsiveMode(true);
        QCOMPARE(bm.getCurrentId(true), LayoutKey(2, 5));
    }

    void sameBreakpointsAndClone()
    {
        MUBreakpointManager a;
        a.init({{320, true}}, {{500, true}});
        a.setResponsiveMode(true);
        a.setCurrentId(qMakePair(2, 0));
        // clone() returns a raw pointer that the caller owns.
        std::unique_ptr<MUBreakpointManager> pClone(a.clone());
        QVERIFY(a.isSameBreakpoints(pClone.get()));
        // This passes only if the mode was copied along with the ids; with the mode off the answer
        // would be (0, 0).
        QCOMPARE(pClone->getCurrentId(true), LayoutKey(2, 0));
        QCOMPARE(pClone->getNextId(), a.getNextId());

        MUBreakpointManager b; // other ids, same sizes
        b.addHorizontal(0, 10);
        b.addHorizontal(320, 11);
        b.addVertical(0, 12);
        b.addVertical(500, 13);
        QVERIFY(a.isSameBreakpoints(&b));
        // Comparing looks at sizes and not at ids, so changing a single size by 1 is enough to
        // tell the two apart.
        b.updateVertical(13, 501);
        QVERIFY(!a.isSameBreakpoints(&b));
        QVERIFY(!a.isSameBreakpoints(nullptr));
    }

    void projectJson()
    {
        MUBreakpointManager empty;
        QJsonObject joEmpty;
        // The project form has no "h" or "v" for empty lists but writes the mode, current ids and
        // counter regardless.
        empty.serialize(joEmpty);
        QCOMPARE(joEmpty, objectFrom(R"({"responsiveMode": false, "hCurrentId": 0, "vCurrentId": 0, "nextId": 1})"));
        QJsonObject joExport;
        empty.serializeToExport(joExport, false);
        QVERIFY(joExport.isEmpty());
        // The second argument asks for the mode. The object is still empty from the call before,
        // so the key can only come from this one.
        empty.serializeToExport(joExport, true);
        QCOMPARE(joExport, objectFrom(R"({"responsiveMode": false})"));

        MUBreakpointManager bm;
        bm.init({{320, true}, {768, true}}, {{480, true}});
        bm.setResponsiveMode(true);
        bm.setCurrentId(qMakePair(3, 5));
        QJsonObject jo;
        bm.serialize(jo);
        QCOMPARE(jo, objectFrom(R"({"responsiveMode": true, "h": [[1, 0], [2, 320], [3, 768]],
            "v": [[4, 0], [5, 480]], "hCurrentId": 3, "vCurrentId": 5, "nextId": 6})"));

        // Comparing the JSON written again covers the lists, mode, current ids and counter in one
        // go.
        MUBreakpointManager back;
        QVERIFY(back.parse(jo));
        QJsonObject joBack;
        back.serialize(joBack);
        QCOMPARE(joBack, jo);
    }

    // Bad entries are dropped one by one while the rest is still read. The next id is the stored
    // one or one above the highest id read, whichever is larger: 7 read and 2 stored give 8, while
    // 2 read and 10 stored leave 10.
    void parse_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<BreakpointList>("h");
        QTest::addColumn<BreakpointList>("v");
        QTest::addColumn<int>("nextId");
        QTest::newRow("short entry skipped")
            << R"({"h": [[5, 0], [7, 600], [3]], "nextId": 2})" << BreakpointList{{5, 0}, {7, 600}}
            << BreakpointList{} << 8;
        QTest::newRow("empty") << "{}" << BreakpointList{} << BreakpointList{} << 1;
        QTest::newRow("next id kept when above")
            << R"({"v": [[2, 0]], "nextId": 10})" << BreakpointList{} << BreakpointList{{2, 0}} << 10;
        QTest::newRow("unsorted") << R"({"h": [[1, 0], [2, 800], [3, 400]]})"
                                  << BreakpointList{{1, 0}, {3, 400}, {2, 800}} << BreakpointList{} << 4;
        // Id 3 is dropped for its repeated size but still counts as used, so the next is 4 and not
        // 3.
        QTest::newRow("duplicate size") << R"({"h": [[1, 0], [2, 400], [3, 400]]})"
                                        << BreakpointList{{1, 0}, {2, 400}} << BreakpointList{} << 4;
        // Ids are unique across both lists. The horizontal list has taken 2, so the vertical entry
        // with 2 goes and 3 stays.
        QTest::newRow("duplicate id across lists") << R"({"h": [[1, 0], [2, 400]], "v": [[2, 0], [3, 0]]})"
                                                   << BreakpointList{{1, 0}, {2, 400}}
                                                   << BreakpointList{{3, 0}} << 4;
        QTest::newRow("duplicate id within list") << R"({"h": [[1, 0], [1, 400]]})"
                                                  << BreakpointList{{1, 0}} << BreakpointList{} << 2;
        // 3e9 does not fit an int. As an id or a size it costs the entry, as the stored counter it
        // is ignored; id 2 of the dropped entry still counts and makes the next one 3.
        QTest::newRow("overflowing numbers") << R"({"h": [[1, 0], [3e9, 400], [2, 3e9]], "nextId": 3e9})"
                                             << BreakpointList{{1, 0}} << BreakpointList{} << 3;
        // Ids below 1 are refused, and so is 2147483647, the largest int, which would leave no
        // number for the next id. Only 6 is left, so the next is 7.
        QTest::newRow("unusable ids") << R"({"h": [[0, 0], [-4, 100], [2147483647, 200], [6, 300]], "nextId": -2})"
                                      << BreakpointList{{6, 300}} << BreakpointList{} << 7;
        // A size that is not a number reads as 0 and keeps its entry, while an id that is not a
        // number loses it. The bare 7 is no pair and is skipped.
        QTest::newRow("not numbers") << R"({"h": [["a", 0], [4, "b"], 7, [5, 9]]})"
                                     << BreakpointList{{4, 0}, {5, 9}} << BreakpointList{} << 6;
        QTest::newRow("lists of wrong kind") << R"({"h": {"1": 0}, "v": 5})" << BreakpointList{}
                                             << BreakpointList{} << 1;
    }
    void parse()
    {
        QFETCH(QString, json);
        QFETCH(BreakpointList, h);
        QFETCH(BreakpointList, v);
        QFETCH(int, nextId);
        MUBreakpointManager bm;
        bm.addHorizontal(50, -1); // parse replaces what was there
        // parse() reports success even for the rows with unusable content.
        QVERIFY(bm.parse(objectFrom(json)));
        QCOMPARE(bm.getHBreakpoints(), h);
        QCOMPARE(bm.getVBreakpoints(), v);
        QCOMPARE(bm.getNextId(), nextId);
        // new breakpoints never reuse an id that was read
        const QPair<int, int> added = bm.addVertical(12345, -1);
        // No row uses the size 12345, so the add can't be refused as a duplicate and shows the
        // counter in use.
        QCOMPARE(added.first, nextId);
    }

    void parseModeAndCurrentIds()
    {
        MUBreakpointManager bm;
        bm.setResponsiveMode(true);
        bm.setCurrentId(qMakePair(4, 4));
        QVERIFY(bm.parse(objectFrom(R"({"hCurrentId": 2, "vCurrentId": 3e9})")));
        // The mode is missing from the JSON and falls back to false instead of keeping the earlier
        // true. The vertical id is too large for an int and reads as 0.
        QVERIFY(!bm.isResponsiveMode());
        QCOMPARE(bm.getCurrentId(false), LayoutKey(2, 0));
    }
};

MUREL_TEST(TestBreakpoints)
#include "tst_breakpoints.moc"
