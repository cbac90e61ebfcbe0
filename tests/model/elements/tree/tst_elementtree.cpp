/*
 * Builds small element trees in memory and checks what MUElement guarantees about them: where
 * children land, how ids and names are handed out, how lock, visibility and layout flow downwards,
 * which elements count as selected, and what a clone keeps. Each test sets up its own tree, so
 * nothing passes from one test to the next. Children made with makeNamed are raw pointers handed
 * over through addChild; a test deletes by hand only a root on the heap or an element it has
 * detached. Scene-wide rules use TreeTestScene, and the last test repeats the scene lookup with a
 * real MUScene.
 */
#include "testregistry.h"
#include "model/document/muscene.h"
#include "treefixtures.h"

#include "model/elements/muelementfactory.h"

#include <QtTest>

class TestElementTree : public QObject
{
    Q_OBJECT
private slots:
    void newElement();
    void factoryMakesGroupsOnly();
    // Qt Test calls the slot with the _data suffix first, then runs the test of the same name once
    // for each row added there. The two names must stay in step, or the rows are lost.
    void addChildIndex_data();
    void addChildIndex();
    void addChildRefusesCycles();
    void addChildPassesLayout();
    void detachChild();
    void childByIndex();
    void updateIdCounter();
    void resetIdWholeSubtree();
    void uniqueNames_data();
    void uniqueNames();
    void uniqueNamesRecurse();
    void manyUnnamedElements();
    void updateNameOutsideScene();
    void nestedGroupNamedAgainstAllButItsOwnSubtree();
    void duplicatedNameIgnoresOwnSubtree();
    void lockAndVisibilityPropagate();
    void selection();
    void selectionListsFollowChanges();
    void commonAncestor();
    void elementByIdAndAllChildren();
    void copyResetsUiState();
    void kindNames();
    void sceneLookup();
};

void TestElementTree::newElement()
{
    MUElement e;
    QCOMPARE(e.getId(), -1);
    QVERIFY(e.getName().isEmpty());
    QVERIFY(e.isVisible());
    QVERIFY(!e.isLocked());
    QVERIFY(!e.isSelected());
    QVERIFY(!e.isAspectRatioLocked());
    QVERIFY(e.isExpandedKeyframe() && e.isExpandedTimeline() && e.isExpandedElementPane());
    QCOMPARE(e.getCurrentLayoutID(), qMakePair(0, 0));
    QCOMPARE(e.getAllLayoutIds().size(), 1); // (0,0) is always listed
    // A listed layout id does not promise a record: (0, 0) is listed from the start, yet
    // getLayoutProperty gives null until initDefault has run.
    QVERIFY(!e.getLayoutProperty(qMakePair(0, 0)));
    e.initDefault();
    QVERIFY(e.getLayoutProperty(qMakePair(0, 0)));
    // The meta-object reports the runtime class, so a record of a derived property class would
    // fail here. QCOMPARE compares the two C strings by their text, not by address.
    QCOMPARE(e.getLayoutProperty(qMakePair(0, 0))->metaObject()->className(), "MUElementProperty");
    QCOMPARE(e.getType(), MU::ElementGroup);
    // A second initDefault keeps exactly one base record.
    e.initDefault();
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{qMakePair(0, 0)}));
}

void TestElementTree::factoryMakesGroupsOnly()
{
    // The created element has no parent, so the scoped pointer has to delete it.
    QScopedPointer<MUElement> pGroup(MUElementFactory::createElement(MU::ElementGroup));
    QVERIFY(pGroup);
    QCOMPARE(pGroup->getType(), MU::ElementGroup);
    QVERIFY(pGroup->getLayoutProperty(qMakePair(0, 0)));
    // A kind the factory does not make gives null, and so do numbers outside the enum such as 42
    // and -1. Callers have to test the result before using it.
    QVERIFY(!MUElementFactory::createElement(MU::ElementScene));
    QVERIFY(!MUElementFactory::createElement(MU::ElementComponent));
    QVERIFY(!MUElementFactory::createElement(static_cast<MU::ElementType>(42)));
    QVERIFY(!MUElementFactory::createElement(static_cast<MU::ElementType>(-1)));
}

void TestElementTree::addChildIndex_data()
{
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<int>("nExpected");
    // Two children are already present when each row is tried, so 2 is both their count and the
    // append position. The requests 5, 2 and -1 all end up there.
    QTest::newRow("beyond the end appends") << 5 << 2;
    QTest::newRow("count appends") << 2 << 2;
    QTest::newRow("front") << 0 << 0;
    QTest::newRow("middle") << 1 << 1;
    QTest::newRow("-1 appends") << -1 << 2;
}

void TestElementTree::addChildIndex()
{
    QFETCH(int, nIndex);
    QFETCH(int, nExpected);
    MUElement parent;
    parent.addChild(makeNamed("a"), -1);
    parent.addChild(makeNamed("b"), -1);
    MUElement *pChild = makeNamed("c");
    // The return value is the index really used, not the one asked for: a request for 5 comes back
    // as 2.
    QCOMPARE(parent.addChild(pChild, nIndex), nExpected);
    QCOMPARE(parent.getChildIndex(pChild), nExpected);
    QCOMPARE(pChild->getParent(), &parent);
    QCOMPARE(parent.getChildren().size(), 3);
}

void TestElementTree::addChildRefusesCycles()
{
    MUElement *pRoot = makeNamed("root");
    MUElement *pMid = makeNamed("mid");
    pRoot->addChild(pMid, -1);
    // root is already the parent of mid, so taking it as a child would close a loop, and any walk
    // up to the root would never end. An ancestor, the element itself and null are all answered
    // with -1.
    QCOMPARE(pMid->addChild(pRoot, -1), -1);
    QCOMPARE(pMid->addChild(pMid, -1), -1);
    QCOMPARE(pMid->addChild(nullptr, -1), -1);
    // A refused call must leave both sides as they were: mid has gained no child and root no
    // parent.
    QVERIFY(pMid->getChildren().isEmpty());
    QCOMPARE(pRoot->getParent(), nullptr);
    // mid still belongs to root and goes with it; deleting it separately would free it twice.
    delete pRoot;
}

void TestElementTree::addChildPassesLayout()
{
    MUElement parent;
    // The layout is set while the parent is still empty, so it can reach the child only through
    // addChild itself.
    parent.setCurrentLayoutID(qMakePair(2, 1));
    MUElement *pChild = makeNamed("c");
    // The grandchild joins before the child is placed, which shows that addChild hands the layout
    // to the whole subtree and not just to the element added.
    pChild->addChild(makeNamed("grandchild"), -1);
    parent.addChild(pChild, -1);
    QCOMPARE(pChild->getCurrentLayoutID(), qMakePair(2, 1));
    QCOMPARE(pChild->getChildByIndex(0)->getCurrentLayoutID(), qMakePair(2, 1));
    // Once the tree stands, a later change on the parent runs down to the grandchild too, and (-1,
    // -1) is passed on like any other pair.
    parent.setCurrentLayoutID(qMakePair(-1, -1));
    QCOMPARE(pChild->getChildByIndex(0)->getCurrentLayoutID(), qMakePair(-1, -1));
}

void TestElementTree::detachChild()
{
    MUElement a;
    MUElement b;
    MUElement *pChild = makeNamed("c");
    MUElement *pOther = makeNamed("d");
    a.addChild(pOther, -1);
    a.addChild(pChild, -1);
    // Only the real parent can detach a child. Asked through b, the call gives -1 and the link to
    // a stays intact.
    QCOMPARE(b.detachChild(pChild), -1);
    QCOMPARE(pChild->getParent(), &a);
    QCOMPARE(b.detachChild(nullptr), -1);
    // The result is the index the child had: d was added first and holds 0, so c was at 1.
    QCOMPARE(a.detachChild(pChild), 1);
    QCOMPARE(pChild->getParent(), nullptr);
    QCOMPARE(a.getChildren().size(), 1);
    QCOMPARE(pChild->getName(), QString("c")); // still alive, caller owns it
    delete pChild;
}

void TestElementTree::childByIndex()
{
    MUElement parent;
    MUElement *pChild = makeNamed("c");
    parent.addChild(pChild, -1);
    QCOMPARE(parent.getChildByIndex(0), pChild);
    QVERIFY(!parent.getChildByIndex(-1));
    QVERIFY(!parent.getChildByIndex(1));
    // An element is not among its own children, so the lookup gives -1, the same answer as for any
    // stranger.
    QCOMPARE(parent.getChildIndex(&parent), -1);
}

void TestElementTree::updateIdCounter()
{
    MUElement *pA = makeNamed("a");
    MUElement *pB = makeNamed("b");
    MUElement *pC = makeNamed("c");
    pB->addChild(pC, -1);
    pA->addChild(pB, -1);
    int nNext = 1;
    // Elements without an id are numbered in pre-order, parent before child: a takes 1, b 2 and c
    // 3. The counter is passed by reference and ends at 4, the next free id.
    pA->updateId(nNext);
    QCOMPARE(pA->getId(), 1);
    QCOMPARE(pB->getId(), 2);
    QCOMPARE(pC->getId(), 3);
    QCOMPARE(nNext, 4);
    delete pA;

    MUElement e;
    e.setId(7);
    int nCounter = 3;
    // An id that is already set is kept, and the counter is pushed past it so that later elements
    // cannot collide: with id 7, a counter of 3 becomes 8.
    e.updateId(nCounter);
    QCOMPARE(e.getId(), 7);
    QCOMPARE(nCounter, 8);
    nCounter = 20;
    // A counter already beyond the id is left alone; it never moves backwards.
    e.updateId(nCounter);
    QCOMPARE(e.getId(), 7);
    QCOMPARE(nCounter, 20);
}

void TestElementTree::resetIdWholeSubtree()
{
    MUElement root;
    root.setId(1);
    MUElement *pChild = makeNamed("c");
    pChild->setId(2);
    // Ids are set on three levels, so a reset that stopped at the direct children would leave the
    // 3 here.
    MUElement *pGrand = makeNamed("g");
    pGrand->setId(3);
    pChild->addChild(pGrand, -1);
    root.addChild(pChild, -1);
    root.resetId();
    QCOMPARE(root.getId(), -1);
    QCOMPARE(pChild->getId(), -1);
    QCOMPARE(pGrand->getId(), -1);
}

void TestElementTree::uniqueNames_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strExpected");
    // The scene built in the test has Group_1 at the top and Group_2 inside Wrapper. Names count
    // at every depth, so the first free number is 3.
    QTest::newRow("empty name takes the kind") << QString() << QString("Group_3");
    QTest::newRow("free name stays") << QString("Logo") << QString("Logo");
    // Taken and Taken_1 are both present, one level down, so the count goes on to 2.
    QTest::newRow("taken name") << QString("Taken") << QString("Taken_2");
    // The whole text Group_1 serves as the base and gets its own suffix. It is not read as number
    // 1 of Group, which would have led to Group_3.
    QTest::newRow("numeric suffix is not parsed") << QString("Group_1") << QString("Group_1_1");
    // The scene's own name is part of the same pool, although the scene is the root and not a
    // child.
    QTest::newRow("scene name is taken") << QString("Scene 1") << QString("Scene 1_1");
}

void TestElementTree::uniqueNames()
{
    QFETCH(QString, strName);
    QFETCH(QString, strExpected);
    TreeTestScene scene;
    scene.setName("Scene 1");
    scene.addChild(makeNamed("Group_1"), -1);
    MUElement *pGroup = makeNamed("Wrapper");
    pGroup->addChild(makeNamed("Group_2"), -1);
    pGroup->addChild(makeNamed("Taken"), -1);
    pGroup->addChild(makeNamed("Taken_1"), -1);
    scene.addChild(pGroup, -1);
    MUElement *pNew = makeNamed(strName);
    scene.addChild(pNew, -1);
    // updateName compares with the tree the element hangs in, so it has to run after addChild.
    pNew->updateName();
    QCOMPARE(pNew->getName(), strExpected);
}

void TestElementTree::uniqueNamesRecurse()
{
    TreeTestScene scene;
    scene.setName("Scene");
    scene.addChild(makeNamed("Group_1"), -1);
    MUElement *pOuter = makeNamed(QString());
    MUElement *pInner = makeNamed(QString());
    pOuter->addChild(pInner, -1);
    scene.addChild(pOuter, -1);
    // One call names the subtree from the top down. The outer group becomes Group_2 first, and the
    // inner one then has to avoid that new name and takes Group_3.
    pOuter->updateName();
    // The outer group's own subtree does not count against it.
    QCOMPARE(pOuter->getName(), QString("Group_2"));
    QCOMPARE(pInner->getName(), QString("Group_3"));
}

void TestElementTree::manyUnnamedElements()
{
    // Large scenes are named one element at a time; each must get the next
    // free name without the scene's size making it crawl.
    TreeTestScene scene;
    scene.setName("Scene");
    const int nCount = 2000;
    for (int i = 0; i < nCount; ++i) {
        MUElement *pElement = makeNamed(QString());
        scene.addChild(pElement, -1);
        pElement->updateName();
    }
    // A set drops duplicates, so it reaches the full count only if all names differ.
    QSet<QString> setNames;
    for (MUElement *pChild : scene.getChildren())
        setNames.insert(pChild->getName());
    QCOMPARE(setNames.size(), nCount);
    // The scene starts without any Group names, so 2000 elements should use the numbers 1 to 2000.
    // A number skipped on the way would push a later element to 2001.
    QVERIFY(setNames.contains(QString("Group_%1").arg(nCount)));
    QVERIFY(!setNames.contains(QString("Group_%1").arg(nCount + 1)));
}

// Each element of a pasted group is named against every other name of the
// scene, its own subtree's left out: earlier siblings by their new names,
// later ones by their old.
void TestElementTree::nestedGroupNamedAgainstAllButItsOwnSubtree()
{
    TreeTestScene scene;
    scene.setName("S");
    scene.addChild(makeNamed("X"), -1);
    MUElement *pGroup = makeNamed(QString());
    MUElement *pB = makeNamed("X");
    MUElement *pC = makeNamed("X");
    MUElement *pH = makeNamed("Y");
    MUElement *pD = makeNamed("X");
    MUElement *pE = makeNamed("Y");
    pH->addChild(pD, -1);
    pH->addChild(pE, -1);
    pGroup->addChild(pB, -1);
    pGroup->addChild(pC, -1);
    pGroup->addChild(pH, -1);
    scene.addChild(pGroup, -1);
    pGroup->updateName();
    const QStringList lsNames{pGroup->getName(), pB->getName(), pC->getName(),
                              pH->getName(), pD->getName(), pE->getName()};
    // In order: the group is unnamed and takes Group_1. The first X meets the scene's X and
    // becomes X_1, the second also meets X_1 and becomes X_2. H keeps Y, because the only other Y
    // lies in its own subtree. D finds X, X_1 and X_2 taken and becomes X_3; E now meets H's Y and
    // becomes Y_1.
    QCOMPARE(lsNames, QStringList({"Group_1", "X_1", "X_2", "Y", "X_3", "Y_1"}));
}

void TestElementTree::updateNameOutsideScene()
{
    MUElement root;
    MUElement *pChild = makeNamed(QString());
    root.addChild(pChild, -1);
    // No scene is needed for naming: under a plain element the unnamed child still takes its kind
    // and the first free number.
    pChild->updateName();
    QCOMPARE(pChild->getName(), QString("Group_1"));
    MUElement *pNamed = makeNamed("Keep");
    root.addChild(pNamed, -1);
    pNamed->updateName();
    QCOMPARE(pNamed->getName(), QString("Keep"));
}

void TestElementTree::duplicatedNameIgnoresOwnSubtree()
{
    MUElement root;
    root.setName("Root");
    MUElement *pA = makeNamed("A");
    MUElement *pInA = makeNamed("Inner");
    pA->addChild(pInA, -1);
    root.addChild(pA, -1);
    root.addChild(makeNamed("B"), -1);
    // The search covers the descendants, not the element it is called on, so the root's own name
    // is not reported.
    QVERIFY(!root.isDuplicatedElemName("Root", nullptr));
    QVERIFY(root.isDuplicatedElemName("Inner", nullptr));
    // The second argument leaves out that element together with everything below it. Both Inner
    // and A are therefore free when pA is passed, while B, a sibling, still clashes.
    QVERIFY(!root.isDuplicatedElemName("Inner", pA));
    QVERIFY(!root.isDuplicatedElemName("A", pA));
    QVERIFY(root.isDuplicatedElemName("B", pA));
}

void TestElementTree::lockAndVisibilityPropagate()
{
    MUElement root;
    MUElement *pLockedGroup = makeNamed("locked");
    pLockedGroup->setLocked(true);
    MUElement *pHiddenGroup = makeNamed("hidden");
    pHiddenGroup->setVisible(false);
    MUElement *pA = makeNamed("a");
    MUElement *pB = makeNamed("b");
    MUElement *pDeep = makeNamed("deep");
    pA->addChild(pDeep, -1);
    pLockedGroup->addChild(pA, -1);
    pHiddenGroup->addChild(pB, -1);
    MUElement *pFree = makeNamed("free");
    pFree->setLocked(true); // own flags are never cleared
    root.addChild(pLockedGroup, -1);
    root.addChild(pHiddenGroup, -1);
    root.addChild(pFree, -1);
    // Each flag runs from parent to descendants on its own: a and deep become locked but stay
    // visible, b becomes hidden but stays unlocked, and the root is not changed by its children.
    root.updateLockAndVisibility();
    QVERIFY(pA->isLocked() && pA->isVisible());
    QVERIFY(pDeep->isLocked() && pDeep->isVisible());
    QVERIFY(!pB->isLocked() && !pB->isVisible());
    QVERIFY(pFree->isLocked() && pFree->isVisible());
    QVERIFY(!root.isLocked() && root.isVisible());
    // The first update wrote the lock into a itself. Updating again only adds flags and clears
    // none, so a stays locked after its group is unlocked.
    pLockedGroup->setLocked(false);
    root.updateLockAndVisibility();
    QVERIFY(pA->isLocked());
}

void TestElementTree::selection()
{
    TreeTestScene scene;
    MUElement *pGroup = makeNamed("group");
    MUElement *pMember = makeNamed("member");
    MUElement *pLeaf = makeNamed("leaf");
    MUElement *pOther = makeNamed("other");
    pMember->addChild(pLeaf, -1);
    pGroup->addChild(pMember, -1);
    pGroup->addChild(pOther, -1);
    scene.addChild(pGroup, -1);
    MUElement *pSingle = makeNamed("single");
    scene.addChild(pSingle, -1);

    // Children flagged under an unselected element do not count.
    pLeaf->setSelected(true);
    // The walk starts at the group and ends there because the group is not selected; the flagged
    // leaf further down is never reached.
    QVERIFY(pGroup->getSelectedElements(false).isEmpty());

    // The scene needs the flag as well, since the walk begins with it and would otherwise give an
    // empty list.
    scene.setSelected(true);
    pGroup->setSelected(true);
    pMember->setSelected(true);
    pSingle->setSelected(true);
    // With false the deepest selected element of each branch is given, so the leaf stands for
    // group and member. With true it is the topmost one below the element asked, which is why the
    // group answers with its member and not with itself.
    QCOMPARE(scene.getSelectedElements(false), (QList<MUElement *>{pLeaf, pSingle}));
    QCOMPARE(scene.getSelectedElements(true), (QList<MUElement *>{pGroup, pSingle}));
    QCOMPARE(pGroup->getSelectedElements(true), (QList<MUElement *>{pMember}));
    QCOMPARE(scene.getSelectedElementsCount(), 2);
    // Once the leaf is deselected, its parent becomes the deepest selected element of that branch.
    pLeaf->setSelected(false);
    QCOMPARE(scene.getSelectedElements(false), (QList<MUElement *>{pMember, pSingle}));
}

// The lists are kept between calls; each step asks for them once before
// the change, so a list kept past a change shows.
void TestElementTree::selectionListsFollowChanges()
{
    TreeTestScene scene;
    scene.setSelected(true);
    MUElement *pGroup = makeNamed("group");
    MUElement *pMember = makeNamed("member");
    MUElement *pSingle = makeNamed("single");
    pGroup->addChild(pMember, -1);
    scene.addChild(pGroup, -1);
    scene.addChild(pSingle, -1);
    pGroup->setSelected(true);
    pMember->setSelected(true);
    // The scene is captured by reference, so each call asks it afresh. The order of the three
    // results matters for the checks below: topmost, deepest, then all selected descendants.
    auto lists = [&scene] {
        return QList<QList<MUElement *>>{scene.getSelectedElements(true), scene.getSelectedElements(false),
                                         scene.getSelectedDescendants()};
    };
    using L = QList<MUElement *>;
    // The third list gives children before their parent, hence member ahead of group.
    QCOMPARE(lists(), (QList<L>{{pGroup}, {pMember}, {pMember, pGroup}}));

    // A change deep in the tree.
    pMember->setSelected(false);
    QCOMPARE(lists(), (QList<L>{{pGroup}, {pGroup}, {pGroup}}));

    // A selected element joins a group.
    MUElement *pLate = makeNamed("late");
    // The flag is set while the element is still outside the scene, so only addChild can tell the
    // scene that its lists are out of date.
    pLate->setSelected(true);
    pGroup->addChild(pLate, 0);
    QCOMPARE(lists(), (QList<L>{{pGroup}, {pLate}, {pLate, pGroup}}));

    // It leaves the scene and is deleted: no list may still hold it.
    QCOMPARE(pGroup->detachChild(pLate), 0);
    // The lists are asked for only after the deletion, when a kept entry would be a dangling
    // pointer.
    delete pLate;
    QCOMPARE(lists(), (QList<L>{{pGroup}, {pGroup}, {pGroup}}));

    // A selected group leaves with its selected member.
    pMember->setSelected(true);
    pSingle->setSelected(true);
    QCOMPARE(lists(), (QList<L>{{pGroup, pSingle}, {pMember, pSingle}, {pMember, pGroup, pSingle}}));
    // Group and member keep their own flags when they leave; what removes them from the lists is
    // that they are no longer below the scene.
    scene.detachChild(pGroup);
    QCOMPARE(lists(), (QList<L>{{pSingle}, {pSingle}, {pSingle}}));
    // Detaching handed the group back to the test, and the member goes with it.
    delete pGroup;

    // A deselected scene lists nothing at or below its level, but its
    // descendants' flags still count as selected below it.
    scene.setSelected(false);
    QCOMPARE(lists(), (QList<L>{{}, {}, {pSingle}}));
}

void TestElementTree::commonAncestor()
{
    TreeTestScene scene;
    MUElement *pGroup = makeNamed("g");
    MUElement *pA = makeNamed("a");
    MUElement *pB = makeNamed("b");
    MUElement *pDeep = makeNamed("deep");
    pA->addChild(pDeep, -1);
    pGroup->addChild(pA, -1);
    pGroup->addChild(pB, -1);
    MUElement *pTop = makeNamed("top");
    scene.addChild(pGroup, -1);
    scene.addChild(pTop, -1);
    TreeTestScene otherScene;
    MUElement *pElsewhere = makeNamed("elsewhere");
    otherScene.addChild(pElsewhere, -1);

    QCOMPARE(pA->getCommonAncestor(pB), pGroup);
    QCOMPARE(pDeep->getCommonAncestor(pB), pGroup);
    // If one element lies below the other, the upper one is itself the answer, whichever of the
    // two is asked.
    QCOMPARE(pA->getCommonAncestor(pDeep), pA);
    QCOMPARE(pDeep->getCommonAncestor(pA), pA);
    QCOMPARE(pDeep->getCommonAncestor(pTop), static_cast<MUElement *>(&scene));
    QCOMPARE(pA->getCommonAncestor(pA), pA);
    // Two separate scenes share no element, so there is no common ancestor and the result is null.
    QCOMPARE(pA->getCommonAncestor(pElsewhere), nullptr);
    QCOMPARE(pA->getCommonAncestor(nullptr), nullptr);
    QVERIFY(pGroup->isParentOf(pDeep));
    QVERIFY(!pDeep->isParentOf(pGroup));
    // isParentOf reaches over several levels but is strict: an element is its own common ancestor,
    // yet not its own parent.
    QVERIFY(!pA->isParentOf(pA));
    QCOMPARE(pDeep->getRoot(), static_cast<MUElement *>(&scene));
}

void TestElementTree::elementByIdAndAllChildren()
{
    MUElement root;
    root.setId(5);
    MUElement *pA = makeNamed("a");
    pA->setId(1);
    MUElement *pA1 = makeNamed("a1");
    pA1->setId(2);
    MUElement *pB = makeNamed("b");
    // Id 2 is given twice on purpose, to pin down which element each lookup picks.
    pB->setId(2);
    pA->addChild(pA1, -1);
    root.addChild(pA, -1);
    root.addChild(pB, -1);
    QCOMPARE(root.getElementById(5, true), &root);
    // The flag decides whether the starting element itself may match; with false only its
    // descendants are searched.
    QCOMPARE(root.getElementById(5, false), nullptr);
    QCOMPARE(root.getElementById(2, false), pA1); // depth first
    QList<MUElement *> ls;
    MUElement::getAllChildren(&root, ls);
    // The list is in pre-order and leaves out the element the walk started from.
    QCOMPARE(ls, (QList<MUElement *>{pA, pA1, pB}));
    QMap<int, MUElement *> mapIds;
    root.prepareIdMap(mapIds);
    // A later entry overwrites an earlier one under the same key, so the map gives pB where
    // getElementById gave pA1. The two lookups agree only while ids are unique.
    QCOMPARE(mapIds.value(2), pB); // the later one in pre-order wins
    QCOMPARE(mapIds.value(5), &root);
}

void TestElementTree::copyResetsUiState()
{
    MUElement parent;
    MUElement *pSource = makeNamed("source");
    // Nearly every value set here differs from a new element's default, so the checks can tell a
    // copied value from a reset one.
    pSource->setId(9);
    pSource->setSelected(true);
    pSource->setLocked(true);
    pSource->setVisible(false);
    pSource->setLockAspectRatio(true);
    pSource->setExpandedKeyframe(false);
    pSource->setExpandedTimeline(false);
    pSource->setExpandedElementPane(false);
    pSource->setCurrentLayoutID(qMakePair(1, 0));
    // The record for (1, 0) is added before the width is set, so that the 77 belongs to that
    // layout alone.
    pSource->addLayoutProperty(new MUElementProperty(), qMakePair(1, 0));
    pSource->setSizeW(77, qMakePair(1, 0));
    pSource->addChild(makeNamed("child"), -1);
    parent.addChild(pSource, -1);

    QScopedPointer<MUElement> pCopy(pSource->clone());
    // The id is copied as well, so source and copy share 9 until the copy's id is reset and handed
    // out anew.
    QCOMPARE(pCopy->getId(), 9);
    QCOMPARE(pCopy->getName(), QString("source"));
    QVERIFY(!pCopy->isSelected());
    QVERIFY(pCopy->isLocked());
    QVERIFY(!pCopy->isVisible());
    QVERIFY(pCopy->isAspectRatioLocked());
    QVERIFY(pCopy->isExpandedKeyframe() && pCopy->isExpandedTimeline() && pCopy->isExpandedElementPane());
    QCOMPARE(pCopy->getParent(), nullptr);
    QCOMPARE(pCopy->getCurrentLayoutID(), qMakePair(0, 0));
    QCOMPARE(pCopy->getSizeW(qMakePair(1, 0)), 77.0);
    // Different pointers show that the record was cloned. A shared one would let an edit of the
    // copy change the source.
    QVERIFY(pCopy->getLayoutProperty(qMakePair(1, 0)) != pSource->getLayoutProperty(qMakePair(1, 0)));
    QCOMPARE(pCopy->getChildren().size(), 1);
    QCOMPARE(pCopy->getChildByIndex(0)->getParent(), pCopy.data());
    QVERIFY(pCopy->getChildByIndex(0) != pSource->getChildByIndex(0));
}

void TestElementTree::kindNames()
{
    const QMap<int, QString> map = MUElement::mapType2DefaultName();
    // The map is keyed by the numeric element type, and the size is fixed here, so a new kind with
    // a default name has to be counted in this test too.
    QCOMPARE(map.size(), 12);
    QCOMPARE(map.value(3), QString("HTML_Widget"));
    QCOMPARE(map.value(11), QString("Freeform"));
    MUElement e;
    QCOMPARE(e.getKindName(), QString("Group"));
}

void TestElementTree::sceneLookup()
{
    // A real scene: the lookup hands back the scene object itself.
    MUScene scene;
    scene.initDefault();
    MUElement *pGroup = makeNamed("g");
    MUElement *pChild = makeNamed("c");
    pGroup->addChild(pChild, -1);
    scene.addChild(pGroup, -1);
    // The child sits two levels down, so the lookup has to climb past the group to find the scene.
    QCOMPARE(pChild->getScene(), &scene);
    MUElement loose;
    QVERIFY(!loose.getScene());
}

// A Q_OBJECT class defined in a source file needs its moc output included in that same file, after
// the class; without it the meta-object code is missing when linking.
MUREL_TEST(TestElementTree)
#include "tst_elementtree.moc"
