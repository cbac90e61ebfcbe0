/*
 * Tests the grouping commands: group, ungroup, add to a group, remove from a group and fit a group
 * to its content. Each test builds its own small scene, selects elements by name, runs one static
 * operation on the document and reads the element tree, the geometry and the undo stack. Many of
 * them go through checkKeepsBoxesAndUndoes, which holds an operation to the rule that regrouping
 * changes parents and local coordinates but not what the scene shows. Since the fixture gives
 * elements different boxes in the narrow layout, that rule is checked in two layouts at once.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "tst_groupingfixture.h"

#include "commands/mugroupoperations.h"

#include <QtWidgets/QUndoStack>
#include <QJsonArray>
#include <QtTest>

#include <functional>

using namespace LayoutTest;

namespace {

// Finds elements by name, so that tests can keep addressing them after an operation has moved them
// to another parent. The map holds only what make() created; a group created by an operation has
// to be reached through getParent() of one of its children.
struct GroupFixture : Fixture {
    QMap<QString, MUElement *> mapElements;

    // The name is the key: a second element of the same name would take over the entry, though
    // both stay in the scene. Parents must be made before their children, because the box is
    // applied relative to the parent.
    MUElement *make(const QString &strName, MUElement *pParent = nullptr, const Box &box = Box(20, 20, 60, 40),
                    MU::ElementType eType = MU::ElementDiv)
    {
        MUElement *pElement = add(eType, pParent, box, strName);
        mapElements.insert(strName, pElement);
        return pElement;
    }
    // Gives null for an unknown name; select() then skips that name silently.
    MUElement *at(const QString &strName) const { return mapElements.value(strName); }
    // Adds to the current selection and clears nothing. For an element in nested groups the walk
    // goes up to, but not including, the scene, so selecting "a" inside "inner" inside "outer"
    // selects all three.
    void select(const QStringList &lsNames)
    {
        for (const QString &strName : lsNames) {
            // A selected element's groups are selected too.
            for (MUElement *p = at(strName); p && p != pScene; p = p->getParent())
                p->setSelected(true);
        }
    }
    static QStringList names(const QList<MUElement *> &lsElements)
    {
        QStringList ls;
        for (MUElement *pElement : lsElements)
            ls << pElement->getName();
        return ls;
    }
    // Ordered by name, not by place in the scene, which is enough for comparing boxes before and
    // after.
    QList<MUElement *> all() const { return mapElements.values(); }
};

// The path of the first difference between two JSON values; empty when equal.
QString firstDifference(const QJsonValue &a, const QJsonValue &b, const QString &strPath = QString())
{
    if (a == b)
        return QString();
    if (a.isObject() && b.isObject()) {
        const QJsonObject joA = a.toObject();
        const QJsonObject joB = b.toObject();
        QStringList lsKeys = joA.keys() + joB.keys();
        // Joining both key lists also catches a key that only one side has: value() gives
        // Undefined for the other side, which differs from whatever is stored, null included.
        lsKeys.removeDuplicates();
        for (const QString &strKey : lsKeys) {
            const QString strFound = firstDifference(joA.value(strKey), joB.value(strKey), strPath + "/" + strKey);
            if (!strFound.isEmpty())
                return strFound;
        }
    }
    // Arrays of different length are not searched; the path of the array itself is reported. With
    // equal lengths the index joins the path, so {"a":[1,2]} against {"a":[1,3]} gives "/a/1".
    if (a.isArray() && b.isArray() && a.toArray().size() == b.toArray().size()) {
        for (int i = 0; i < a.toArray().size(); ++i) {
            const QString strFound =
                firstDifference(a.toArray().at(i), b.toArray().at(i), strPath + "/" + QString::number(i));
            if (!strFound.isEmpty())
                return strFound;
        }
    }
    // Reached for plain values, differing types and arrays of unequal length. A difference at the
    // top level has no path yet, and "/" keeps it from looking like the empty result that means
    // equal.
    return strPath.isEmpty() ? QStringLiteral("/") : strPath;
}

// Runs an operation and checks that every listed element shows where it did
// in every layout, and that undo brings the project back. Empty when both
// hold.
QString checkKeepsBoxesAndUndoes(GroupFixture &fixture, const std::function<void()> &fnOperation,
                                 const QList<MUElement *> &lsWatched, int nExpectedSteps = 1)
{
    // Both snapshots must be taken before the operation runs. The boxes are bounding rectangles in
    // scene coordinates, so they stay comparable when an element changes its parent.
    const QJsonObject joBefore = savedProject(fixture.document);
    const QVector<QRectF> vBefore = fixture.sceneBoxes(lsWatched);
    QUndoStack *pStack = fixture.document.getUndoStack();
    const int nCount = pStack->count();
    fnOperation();
    // Checked first, because the undo below takes back a single step and would say little if the
    // operation had added another number.
    if (pStack->count() != nCount + nExpectedSteps)
        return QStringLiteral("%1 undo steps added").arg(pStack->count() - nCount);
    const QString strBoxes = compareBoxes(vBefore, fixture.sceneBoxes(lsWatched));
    if (!strBoxes.isEmpty())
        return strBoxes;
    // With no step added, undo() would have nothing of this operation to take back.
    if (nExpectedSteps == 0)
        return QString();
    pStack->undo();
    const QString strDiff =
        firstDifference(withoutCounters(joBefore), withoutCounters(savedProject(fixture.document)));
    // The saved project is compared as well as the boxes, since names, order, parents and flags
    // can differ while every box still matches.
    if (!strDiff.isEmpty())
        return QStringLiteral("undo did not restore the project at %1").arg(strDiff);
    // Redo must give the same picture as the first run. The watched elements are read through the
    // same pointers again, so an operation has to keep these objects across undo and redo rather
    // than create new ones.
    pStack->redo();
    return compareBoxes(vBefore, fixture.sceneBoxes(lsWatched));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name. A failing QVERIFY or QCOMPARE returns from its slot at once.
class TestGroupOperations : public QObject
{
    Q_OBJECT
private slots:
    void groupSiblingsAfterTheLast()
    {
        GroupFixture f;
        for (int i = 0; i < 7; ++i)
            f.make(QStringLiteral("e%1").arg(i), nullptr, Box(10 + 30 * i, 5 + 11 * i, 40 + i, 30));
        // Not neighbours on purpose: e4 lies between them and must keep its place in the scene.
        f.select({"e3", "e5"});
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::group(&f.document, nullptr); }, f.all());
        QVERIFY2(strError.isEmpty(), qPrintable(strError));

        MUElement *pGroup = f.at("e3")->getParent();
        QVERIFY(pGroup != f.pScene);
        QCOMPARE(pGroup->getType(), MU::ElementGroup);
        QVERIFY(pGroup->getName().startsWith(QStringLiteral("Group_")));
        // e3 and e5 left; the group stands after e5's old place (index 6),
        // which is index 4 once they are gone.
        QCOMPARE(GroupFixture::names(f.pScene->getChildren()),
                 QStringList({"e0", "e1", "e2", "e4", pGroup->getName(), "e6"}));
        QCOMPARE(GroupFixture::names(pGroup->getChildren()), QStringList({"e3", "e5"}));
        QVERIFY(pGroup->isSelected());
        QVERIFY(!f.at("e3")->isSelected());

        // The group covers the union of the two boxes; the children sit at
        // their old places minus its corner.
        f.pScene->setCurrentLayoutID(kBase);
        pGroup->setCurrentLayoutID(kBase);
        // In numbers: e3 is at (100, 38) with size 43 x 30 and e5 at (160, 60) with size 45 x 30,
        // so the union starts at (100, 38) and measures 105 x 52. Reading the boxes after the
        // grouping is sound, as the check above has shown that they did not move.
        const QRectF rcUnion = Fixture::sceneBox(f.at("e3"), kBase).united(Fixture::sceneBox(f.at("e5"), kBase));
        QCOMPARE(pGroup->getComputedLeft(kBase), rcUnion.left());
        QCOMPARE(pGroup->getComputedTop(kBase), rcUnion.top());
        // getComputedSize() takes no layout, which is why the base layout is made current above.
        QCOMPARE(pGroup->getComputedSize(), rcUnion.size());
        QCOMPARE(f.at("e3")->getComputedLeft(kBase), 0.0);
        // 160 - 100 = 60 in the group's own coordinates.
        QCOMPARE(f.at("e5")->getComputedLeft(kBase), 10 + 30 * 5 - rcUnion.left());
    }

    void timeNoticeFollowsOutsideTheHistory_data()
    {
        // The number is an index into kOperations in the test below, so rows and array must keep
        // the same order.
        QTest::addColumn<int>("nOperation");
        QTest::newRow("group") << 0;
        QTest::newRow("ungroup") << 1;
        QTest::newRow("remove from group") << 2;
        QTest::newRow("layout group") << 3;
    }
    void timeNoticeFollowsOutsideTheHistory()
    {
        QFETCH(int, nOperation);
        GroupFixture f;
        MUElement *pGroup = f.make("g", nullptr, Box(10, 10, 200, 200), MU::ElementGroup);
        f.make("a", pGroup, Box(30, 20, 40, 40));
        // Removing needs a selected child, the other operations the group itself. Selecting "a"
        // selects "g" along with it.
        f.select({nOperation == 2 ? "a" : "g"});
        f.pTimeline->setCurrentTime(1500);
        QObject sender;
        // Created after the setup, so that the log begins with the operation's own messages.
        MessageLog log(&f.document);
        // These four share one signature. For the layout group to add its step, "g" must not fit
        // yet: it is 200 x 200 around a child of 40 x 40.
        void (*const kOperations[])(MUDocument *, QObject *) = {&MUGroupOperations::group, &MUGroupOperations::ungroup,
                                                               &MUGroupOperations::removeFromGroup,
                                                               &MUGroupOperations::layoutGroup};
        kOperations[nOperation](&f.document, &sender);
        QCOMPARE(f.document.getUndoStack()->count(), 1);
        // The notice comes from its own run, after the command's, with the
        // operation's sender.
        int nNotice = -1;
        for (int i = 0; i < log.messages().size(); ++i) {
            if (log.messages().at(i).nCmd == 76)
                nNotice = i;
        }
        // Rules out two cases at once: -1, no such message, and 0, a notice that came before the
        // command's messages. It also makes at(0) below valid.
        QVERIFY(nNotice > 0);
        QCOMPARE(log.messages().at(nNotice).pSender, &sender);
        QVERIFY(log.messages().at(0).pSender != &sender);
        QCOMPARE(f.pTimeline->getCurrentTime(), 1500);
    }

    void addToHiddenGroupHidesTheMovedElements()
    {
        GroupFixture f;
        MUElement *pGroup = f.make("G", nullptr, Box(0, 0, 100, 100), MU::ElementGroup);
        f.make("x", nullptr, Box(50, 150, 20, 20));
        pGroup->setVisible(false);
        f.select({"G", "x"});
        // No focused group is passed, so the target has to come from the selection, where G is the
        // only group.
        MUGroupOperations::addToGroup(&f.document, nullptr, nullptr);
        QCOMPARE(f.at("x")->getParent(), pGroup);
        QVERIFY(!f.at("x")->isVisible());
    }

    void groupOneElement()
    {
        GroupFixture f;
        f.make("a", nullptr, Box(30, 40, 50, 60).rotate(20));
        f.select({"a"});
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::group(&f.document, nullptr); }, f.all());
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        MUElement *pGroup = f.at("a")->getParent();
        QCOMPARE(pGroup->getType(), MU::ElementGroup);
        QCOMPARE(pGroup->getChildren().size(), 1);
    }

    void groupOfMixedParentsTakesTheFirstParent()
    {
        GroupFixture f;
        MUElement *pOuter = f.make("g", nullptr, Box(100, 100, 200, 200), MU::ElementGroup);
        f.make("x", pOuter, Box(10, 10, 30, 30));
        f.make("y", pOuter, Box(50, 10, 30, 30));
        f.make("top", nullptr, Box(5, 5, 20, 20));
        // Selecting "x" selects "g" too, so the selection spans two levels: "g" and "top" in the
        // scene, "x" inside "g".
        f.select({"x", "top"});
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::group(&f.document, nullptr); }, f.all());
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        // Grouped under g; "top" stays where it was, still selected.
        MUElement *pGroup = f.at("x")->getParent();
        QCOMPARE(pGroup->getParent(), pOuter);
        // The last selected element is not a child of g: index 0.
        QCOMPARE(pOuter->getChildIndex(pGroup), 0);
        QCOMPARE(f.at("top")->getParent(), f.pScene);
        QVERIFY(f.at("top")->isSelected());
    }

    void groupShowsHiddenParentAndElement()
    {
        GroupFixture f;
        MUElement *pOuter = f.make("g", nullptr, Box(10, 10, 200, 200), MU::ElementGroup);
        f.make("x", pOuter, Box(10, 10, 30, 30));
        f.make("y", pOuter, Box(50, 10, 30, 30));
        pOuter->setVisible(false);
        f.at("y")->setVisible(false);
        f.select({"x", "y"});
        MUGroupOperations::group(&f.document, nullptr);
        QVERIFY(pOuter->isVisible());
        QVERIFY(f.at("y")->isVisible());
        // A single undo has to bring back both flags, the parent's and the element's.
        f.document.getUndoStack()->undo();
        QVERIFY(!pOuter->isVisible());
        QVERIFY(!f.at("y")->isVisible());
    }

    void groupWidthOnlyDifferenceOverridesWidth()
    {
        GroupFixture f;
        // Same left and top in both layouts; only the width differs.
        MUElement *pA = f.make("a", nullptr, Box(20, 30, 100, 50));
        // Replaces the narrow box written by make(), which would have been (33, 23, 90, 55) and
        // would have differed in all four values, not just in width.
        applyBox(pA, kNarrow, Box(20, 30, 70, 50));
        f.select({"a"});
        MUGroupOperations::group(&f.document, nullptr);
        MUElement *pGroup = pA->getParent();
        QCOMPARE(pGroup->getType(), MU::ElementGroup);
        QVERIFY(!pGroup->isInherit(MU::PropWidth, kNarrow));
        QVERIFY(pGroup->isInherit(MU::PropLeft, kNarrow));
        QVERIFY(pGroup->isInherit(MU::PropTop, kNarrow));
        QVERIFY(pGroup->isInherit(MU::PropHeight, kNarrow));
    }

    void nothingSelectedAddsNoStep()
    {
        GroupFixture f;
        f.make("a");
        // addToGroup has an extra parameter for the focused group, so it cannot join this list and
        // is called separately below.
        for (auto fn : {&MUGroupOperations::group, &MUGroupOperations::ungroup, &MUGroupOperations::removeFromGroup}) {
            fn(&f.document, nullptr);
            QCOMPARE(f.document.getUndoStack()->count(), 0);
        }
        MUGroupOperations::addToGroup(&f.document, nullptr, nullptr);
        QCOMPARE(f.document.getUndoStack()->count(), 0);
    }

    void ungroupRotatedGroup()
    {
        GroupFixture f;
        MUElement *pGroup = f.make("g", nullptr, Box(100, 80, 200, 150).rotate(30), MU::ElementGroup);
        f.make("a", pGroup, Box(10, 20, 40, 30));
        f.make("b", pGroup, Box(90, 60, 50, 40));
        f.make("after", nullptr, Box(0, 0, 10, 10));
        f.select({"g"});
        // "g" is left out because ungrouping takes it out of the scene; "after" is watched to show
        // that a bystander stays put.
        const QList<MUElement *> lsWatched{f.at("a"), f.at("b"), f.at("after")};
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::ungroup(&f.document, nullptr); }, lsWatched);
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        // The children take the group's place in their old order, ahead of "after".
        QCOMPARE(GroupFixture::names(f.pScene->getChildren()), QStringList({"a", "b", "after"}));
        QVERIFY(f.at("a")->isSelected());
        // "a" had no rotation of its own, so it ends with the group's 30 degrees: 0 + 30.
        QCOMPARE(f.at("a")->getRotationZ(kBase), 30.0);
    }

    void ungroupEmptyGroupRemovesIt()
    {
        GroupFixture f;
        f.make("g", nullptr, Box(10, 10, 50, 50), MU::ElementGroup);
        f.make("x", nullptr, Box(0, 0, 10, 10));
        f.select({"g"});
        MUGroupOperations::ungroup(&f.document, nullptr);
        QCOMPARE(GroupFixture::names(f.pScene->getChildren()), QStringList({"x"}));
        f.document.getUndoStack()->undo();
        // Undo must also restore the index: "g" comes back in front of "x", not at the end.
        QCOMPARE(GroupFixture::names(f.pScene->getChildren()), QStringList({"g", "x"}));
    }

    void ungroupFreesLockedAndHiddenChildren()
    {
        GroupFixture f;
        MUElement *pGroup = f.make("g", nullptr, Box(10, 10, 100, 100), MU::ElementGroup);
        f.make("a", pGroup, Box(0, 0, 10, 10))->setLocked(true);
        f.make("b", pGroup, Box(20, 0, 10, 10))->setVisible(false);
        f.select({"g"});
        MUGroupOperations::ungroup(&f.document, nullptr);
        QVERIFY(!f.at("a")->isLocked());
        QVERIFY(f.at("b")->isVisible());
    }

    void addToGroupKeepsOrderAroundTarget()
    {
        GroupFixture f;
        f.make("A", nullptr, Box(10, 10, 30, 30));
        MUElement *pGroup = f.make("G", nullptr, Box(100, 50, 200, 150).rotate(15), MU::ElementGroup);
        f.make("inside", pGroup, Box(5, 5, 20, 20));
        f.make("B", nullptr, Box(300, 200, 40, 40));
        f.select({"A", "G", "B"});
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::addToGroup(&f.document, nullptr, nullptr); }, f.all());
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        // Elements that stood before the group go in front of its present children, those after it
        // go behind them.
        QCOMPARE(GroupFixture::names(pGroup->getChildren()), QStringList({"A", "inside", "B"}));
        QCOMPARE(GroupFixture::names(f.pScene->getChildren()), QStringList({"G"}));
        QVERIFY(pGroup->isSelected());
        QVERIFY(!f.at("A")->isSelected());
    }

    void addToGroupTriesTheFocusedGroupFirst()
    {
        GroupFixture f;
        MUElement *pFirst = f.make("G1", nullptr, Box(0, 0, 100, 100), MU::ElementGroup);
        MUElement *pSecond = f.make("G2", nullptr, Box(200, 0, 100, 100), MU::ElementGroup);
        f.make("x", nullptr, Box(50, 150, 20, 20));
        f.select({"G1", "G2", "x"});
        MUGroupOperations::addToGroup(&f.document, pSecond, nullptr);
        // Once G2 is the target, G1 is treated like any other selected element and moves in whole,
        // as a nested group.
        QCOMPARE(GroupFixture::names(pSecond->getChildren()), QStringList({"G1", "x"}));
        QVERIFY(pFirst->getParent() == pSecond);
    }

    void removeFromNestedGroupGoesOneLevel()
    {
        GroupFixture f;
        MUElement *pOuter = f.make("outer", nullptr, Box(20, 20, 300, 300).rotate(10), MU::ElementGroup);
        // The uneven scale must pass to the element when it leaves: in the base layout the 20 x 20
        // box of "a" shows as 30 x 24 inside outer, and has to keep doing so without inner around
        // it.
        MUElement *pInner = f.make("inner", pOuter, Box(30, 40, 150, 150).scale(1.5, 1.2), MU::ElementGroup);
        f.make("a", pInner, Box(10, 10, 20, 20));
        f.make("b", pInner, Box(50, 10, 20, 20));
        f.select({"a"});
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::removeFromGroup(&f.document, nullptr); }, f.all());
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        // The element lands directly behind the group it left.
        QCOMPARE(GroupFixture::names(pOuter->getChildren()), QStringList({"inner", "a"}));
        QVERIFY(f.at("a")->isSelected());
        // outer received the element and stays selected; inner lost it.
        QVERIFY(pOuter->isSelected());
        QVERIFY(!pInner->isSelected());
    }

    // ---- layout group ----

    void layoutGroupFitsItsChild()
    {
        GroupFixture f;
        MUElement *pGroup = f.make("g", nullptr, Box(60, 70, 400, 300), MU::ElementGroup);
        MUElement *pChild = f.make("c", pGroup, Box(40, 30, 100, 50));
        // Same in both layouts, so the narrow layout keeps inheriting.
        applyBox(pGroup, kNarrow, Box(60, 70, 400, 300));
        applyBox(pChild, kNarrow, Box(40, 30, 100, 50));
        f.select({"g"});
        // Only the child is watched, since the group's own box is meant to change.
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::layoutGroup(&f.document, nullptr); }, {pChild});
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        for (const LayoutKey &layout : f.vLayouts) {
            // The group moves to its child's corner, 60 + 40 = 100 and 70 + 30 = 100, and takes
            // its size of 100 x 50. The child drops to (0, 0), so its place in the scene stays the
            // same.
            QCOMPARE(pGroup->getComputedLeft(layout), 100.0);
            QCOMPARE(pGroup->getComputedTop(layout), 100.0);
            QCOMPARE(pGroup->getComputedW(layout), 100.0);
            QCOMPARE(pGroup->getComputedH(layout), 50.0);
            QCOMPARE(pChild->getComputedLeft(layout), 0.0);
            QCOMPARE(pChild->getComputedTop(layout), 0.0);
        }
        QVERIFY(pGroup->isInherit(MU::PropWidth, kNarrow));
    }

    void layoutGroupKeepsRotatedContentInPlace()
    {
        GroupFixture f;
        MUElement *pGroup = f.make("g", nullptr, Box(60, 70, 400, 300).rotate(45), MU::ElementGroup);
        f.make("a", pGroup, Box(40, 30, 100, 50));
        f.make("b", pGroup, Box(200, 120, 60, 90).rotate(10));
        f.make("plain", nullptr, Box(0, 0, 10, 10));
        // "plain" is selected but is not a group; it must neither move nor keep "g" from being
        // fitted.
        f.select({"g", "plain"});
        const QList<MUElement *> lsWatched{f.at("a"), f.at("b"), f.at("plain")};
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::layoutGroup(&f.document, nullptr); }, lsWatched);
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
    }

    void layoutGroupThatFitsAddsNoStep()
    {
        GroupFixture f;
        MUElement *pGroup = f.make("g", nullptr, Box(60, 70, 100, 50), MU::ElementGroup);
        f.make("c", pGroup, Box(0, 0, 100, 50));
        // Both narrow boxes are overwritten, because make() would have put the child at (13, -7)
        // there and the group would no longer fit in that layout.
        applyBox(pGroup, kNarrow, Box(60, 70, 100, 50));
        applyBox(f.at("c"), kNarrow, Box(0, 0, 100, 50));
        f.select({"g"});
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::layoutGroup(&f.document, nullptr); }, f.all(), 0);
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
    }

    void layoutGroupInResponsiveModeFitsTheCurrentLayoutOnly()
    {
        GroupFixture f;
        MUElement *pGroup = f.make("g", nullptr, Box(60, 70, 400, 300), MU::ElementGroup);
        f.make("c", pGroup, Box(40, 30, 100, 50));
        // The mode, the manager's current id and the scene's current layout are set together
        // before the operation runs, so that they agree on the narrow layout.
        f.document.getBreakpointManager()->setResponsiveMode(true);
        f.document.getBreakpointManager()->setCurrentId(kNarrow);
        f.pScene->setCurrentLayoutID(kNarrow);
        const Box narrow = Box(60, 70, 400, 300).narrow();
        f.select({"g"});
        const QString strError = checkKeepsBoxesAndUndoes(
            f, [&f] { MUGroupOperations::layoutGroup(&f.document, nullptr); }, {f.at("c")});
        QVERIFY2(strError.isEmpty(), qPrintable(strError));
        QCOMPARE(pGroup->getComputedW(kBase), 400.0);
        QCOMPARE(pGroup->getComputedLeft(kBase), 60.0);
        // The child's narrow width is 100 * 0.9 = 90, against 360 for the group before. The
        // tolerance absorbs rounding, as 0.9 has no exact binary form.
        QVERIFY(qAbs(pGroup->getComputedW(kNarrow) - 100 * 0.9) < 1e-6);
        QVERIFY(pGroup->getComputedW(kNarrow) != narrow.dWidth);
        // The base width is still 400, so the narrow layout needs a value of its own.
        QVERIFY(!pGroup->isInherit(MU::PropWidth, kNarrow));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// rather than in a header.
MUREL_TEST(TestGroupOperations)
#include "tst_groupoperations.moc"
