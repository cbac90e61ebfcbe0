/*
 * Tests the numbered actions that add, remove, move, reorder and select elements and scenes. A
 * MUCommandAction gets a number and a parameter list, and redo() and undo() rewrite that list so
 * that the next run can go the other way. The main rule is ownership: an element or scene belongs
 * either to the document or to its parameter, and the two change over as it enters or leaves the
 * tree. The tests destroy actions after different numbers of steps and watch through a QPointer
 * whether the object went with them. Positions given out of range on purpose have to come back as
 * the real ones.
 */
#include "testregistry.h"
#include "refusals.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QPointer>
#include <QtTest>

namespace {

// A document with one scene holding A, B and a group G that holds C.
struct Tree {
    // Owns the scene and, through it, the elements. The pointers below only borrow them, so they
    // are valid as long as the tree and as long as no action has taken the object out and been
    // deleted.
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pA = nullptr;
    MUElement *pB = nullptr;
    MUElement *pGroup = nullptr;
    MUElement *pC = nullptr;

    // The order of these calls fixes the positions that the tests count on: A is 0, B is 1 and G
    // is 2 in the scene, and C is 0 in the group.
    Tree()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pA = add(QStringLiteral("A"), nullptr);
        pB = add(QStringLiteral("B"), nullptr);
        pGroup = add(QStringLiteral("G"), nullptr);
        pC = add(QStringLiteral("C"), pGroup);
    }

    // The index -1 appends. A null parent puts the element directly under the scene, which is how
    // A, B and G get there.
    MUElement *add(const QString &strName, MUElement *pParent)
    {
        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        pElement->setName(strName);
        pScene->addElement(pElement, -1, pParent);
        return pElement;
    }

    // Gives the children's names in tree order, so one list comparison checks both which children
    // there are and where they stand.
    static QStringList names(const MUElement *pParent)
    {
        QStringList ls;
        for (MUElement *pChild : pParent->getChildren())
            ls << pChild->getName();
        return ls;
    }

    // Takes over the parameters but returns a raw pointer: the caller has to delete the action,
    // and the tests choose that moment on purpose.
    MUCommandAction *action(int nId, QList<MUCmdParam *> lsParams)
    {
        auto *pAction = new MUCommandAction(nId, &document, lsParams.size(), false);
        pAction->m_lsParams = lsParams;
        return pAction;
    }
};

// The scene belongs to nobody yet. The caller has to hand it to a manager or to a parameter that
// owns it.
MUScene *newScene(const QString &strName)
{
    auto *pScene = new MUScene();
    pScene->initDefault();
    pScene->setName(strName);
    return pScene;
}

QStringList sceneNames(const MUSceneManager *pManager)
{
    QStringList ls;
    for (MUScene *pScene : pManager->getScenes())
        ls << pScene->getName();
    return ls;
}

} // namespace

class TestElementActions : public QObject
{
    Q_OBJECT
private slots:
    void addRemoveElement_data();
    void addRemoveElement();
    void addElementLockAndSelection_data();
    void addElementLockAndSelection();
    void removeElementNotAChild();
    void addElementMissingSceneOrParent_data();
    void addElementMissingSceneOrParent();
    void moveToParent();
    void reorder();
    void addRemoveScene_data();
    void addRemoveScene();
    void selectSceneAndElement();
    void moveScene();
    void moveSceneRefused();
};

// Twelve rows: add (1) or remove (2), with three or four parameters, destroyed after one, two or
// three steps. Three steps cover redo, undo and a second redo, which works on a list that has been
// rewritten twice.
void TestElementActions::addRemoveElement_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bLongForm");
    QTest::addColumn<int>("nStepsBeforeDelete");
    for (int nId : {1, 2}) {
        for (bool bLong : {false, true}) {
            for (int nSteps : {1, 2, 3}) {
                QTest::addRow("id%d %s steps%d", nId, bLong ? "long" : "short", nSteps)
                    << nId << bLong << nSteps;
            }
        }
    }
}

// Redo, undo, redo: the element is in the tree exactly while the parameter
// does not own it, and destroying the action at any point frees it only when
// it is out of the tree.
void TestElementActions::addRemoveElement()
{
    QFETCH(int, nId);
    QFETCH(bool, bLongForm);
    QFETCH(int, nStepsBeforeDelete);

    Tree tree;
    // The short list names only the scene, which is then the parent; the long list adds the group
    // as a fourth parameter.
    MUElement *pParent = bLongForm ? tree.pGroup : static_cast<MUElement *>(tree.pScene);
    const QStringList lsBefore = Tree::names(pParent);
    MUElement *pElement = nullptr;
    int nIndex = 0;
    if (nId == 1) {
        pElement = MUElementFactory::createElement(MU::ElementDiv);
        pElement->setName(QStringLiteral("E"));
        nIndex = 99; // past the end: appended, the real position is written back
    } else {
        pElement = bLongForm ? tree.pC : tree.pB;
        // Not a usable position. The remove action has to find the element itself and write the
        // real index back for undo().
        nIndex = -7;
    }
    // The expected position: 3 or 1 for an element appended to the scene or the group, 1 for B and
    // 0 for C.
    const int nPosition = nId == 1 ? lsBefore.size() : lsBefore.indexOf(pElement->getName());
    // QPointer turns null when its object is destroyed, so it can be asked after the delete, when
    // pElement itself may no longer be used.
    QPointer<MUElement> pWatch = pElement;

    // Only the add action starts as the owner, because its element is not in a tree yet. For a
    // removal the tree owns the element until redo() takes it out.
    QList<MUCmdParam *> lsParams{new MUCmdParam(pElement, nId == 1), new MUCmdParam(nIndex),
                                 new MUCmdParam(tree.pScene, false)};
    if (bLongForm)
        lsParams << new MUCmdParam(tree.pGroup, false);
    MUCommandAction *pAction = tree.action(nId, lsParams);

    // Tracks whether the element should be in the tree; it flips with every step. Adding with two
    // steps goes out, in, out, so the parameter owns the element at the end and the delete frees
    // it.
    bool bIn = nId != 1;
    for (int nStep = 0; nStep < nStepsBeforeDelete; ++nStep) {
        if (nStep % 2 == 0)
            pAction->redo();
        else
            pAction->undo();
        bIn = !bIn;
        QCOMPARE(pAction->m_lsParams.at(0)->ownsObject(), !bIn);
        QCOMPARE(pElement->getParent(), bIn ? pParent : nullptr);
        if (bIn) {
            QCOMPARE(pParent->getChildren().indexOf(pElement), nPosition);
        } else {
            QVERIFY(!pParent->getChildren().contains(pElement));
            // The index is checked while the element is out, when the next step needs it to put
            // the element in. For the add action this shows that 99 has given way to the real
            // position.
            QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), nPosition);
        }
        // Checked after undo() as well: taking the element out does not clear the selection.
        if (nId == 1 && !bLongForm)
            QVERIFY(pElement->isSelected());
    }
    delete pAction;
    QCOMPARE(pWatch.isNull(), !bIn);
    if (bIn)
        QCOMPARE(pElement->getParent(), pParent);
}

void TestElementActions::addElementLockAndSelection_data()
{
    QTest::addColumn<bool>("bLongForm");
    QTest::newRow("short") << false;
    QTest::newRow("long") << true;
}

// The short form selects the new element and passes the lock and hidden
// states of its parents down; the long form does neither.
void TestElementActions::addElementLockAndSelection()
{
    QFETCH(bool, bLongForm);
    Tree tree;
    MUElement *pParent = bLongForm ? tree.pGroup : static_cast<MUElement *>(tree.pScene);
    // Locked and hidden are both the opposite of what a new element has, so a state that was
    // passed down can be told from one that was not.
    pParent->setLocked(true);
    pParent->setVisible(false);
    MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
    QList<MUCmdParam *> lsParams{new MUCmdParam(pElement, true), new MUCmdParam(0),
                                 new MUCmdParam(tree.pScene, false)};
    if (bLongForm)
        lsParams << new MUCmdParam(tree.pGroup, false);
    MUCommandAction *pAction = tree.action(1, lsParams);
    pAction->redo();
    QCOMPARE(pElement->getParent(), pParent);
    QCOMPARE(pElement->isSelected(), !bLongForm);
    QCOMPARE(pElement->isLocked(), !bLongForm);
    QCOMPARE(pElement->isVisible(), bLongForm);
    pAction->undo();
    // undo() leaves the selection as redo() set it. The element is out of the tree now, so the
    // delete below frees it too.
    QCOMPARE(pElement->isSelected(), !bLongForm);
    delete pAction;
}

// An element that is not a child of the named parent stays where it is and
// is never owned by the parameter, so it is deleted once, by its tree.
void TestElementActions::removeElementNotAChild()
{
    Tree tree;
    QPointer<MUElement> pWatch = tree.pC;
    // C sits in the group, but the action has three parameters and so names the scene as the
    // parent.
    MUCommandAction *pAction = tree.action(2, {new MUCmdParam(tree.pC, false), new MUCmdParam(-1),
                                                new MUCmdParam(tree.pScene, false)});
    pAction->redo();
    QCOMPARE(tree.pC->getParent(), tree.pGroup);
    QVERIFY(!pAction->m_lsParams.at(0)->ownsObject());
    // Still the value that was passed in: nothing was found, so no position was written back.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), -1);
    delete pAction;
    QVERIFY(!pWatch.isNull());
    QCOMPARE(Tree::names(tree.pGroup), QStringList{QStringLiteral("C")});
}

// In the long row without a scene the group is a valid parent, so the missing scene alone has to
// be enough to refuse.
void TestElementActions::addElementMissingSceneOrParent_data()
{
    QTest::addColumn<bool>("bScene");
    QTest::addColumn<bool>("bLongForm");
    QTest::newRow("no scene, short") << false << false;
    QTest::newRow("no scene, long") << false << true;
    QTest::newRow("no parent, long") << true << true;
}

// The new element stays with its parameter and goes with the action.
void TestElementActions::addElementMissingSceneOrParent()
{
    QFETCH(bool, bScene);
    QFETCH(bool, bLongForm);
    MurelTest::ExpectRefusals refusals;
    Tree tree;
    MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
    QPointer<MUElement> pWatch = pElement;
    // A bare nullptr has no type to choose a MUCmdParam constructor by; the casts here and below
    // say whether a scene or an element is missing.
    QList<MUCmdParam *> lsParams{new MUCmdParam(pElement, true), new MUCmdParam(0),
                                 bScene ? new MUCmdParam(tree.pScene, false)
                                        : new MUCmdParam(static_cast<MUScene *>(nullptr), false)};
    if (bLongForm)
        lsParams << (bScene ? new MUCmdParam(static_cast<MUElement *>(nullptr), false)
                            : new MUCmdParam(tree.pGroup, false));
    MUCommandAction *pAction = tree.action(1, lsParams);
    pAction->redo();
    QVERIFY(!pElement->getParent());
    QVERIFY(pAction->m_lsParams.at(0)->ownsObject());
    QCOMPARE(Tree::names(tree.pScene), (QStringList{"A", "B", "G"}));
    QCOMPARE(Tree::names(tree.pGroup), QStringList{"C"});
    QCOMPARE(refusals.count(), 1);
    delete pAction;
    QVERIFY(pWatch.isNull());
}

// The parameters are the element, its old parent and index, then its new parent and index. The old
// index is passed as -1 and the action fills in the real one, 0 for A, which undo() uses to put A
// back before B.
void TestElementActions::moveToParent()
{
    Tree tree;
    QPointer<MUElement> pWatch = tree.pA;
    MUCommandAction *pAction = tree.action(3, {new MUCmdParam(tree.pA, false),
                                                new MUCmdParam(static_cast<MUElement *>(tree.pScene), false),
                                                new MUCmdParam(-1), new MUCmdParam(tree.pGroup, false),
                                                new MUCmdParam(0)});
    pAction->redo();
    QCOMPARE(Tree::names(tree.pGroup), (QStringList{"A", "C"}));
    QCOMPARE(Tree::names(tree.pScene), (QStringList{"B", "G"}));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 0);
    pAction->undo();
    QCOMPARE(Tree::names(tree.pScene), (QStringList{"A", "B", "G"}));
    QCOMPARE(Tree::names(tree.pGroup), QStringList{"C"});
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 0);
    QCOMPARE(pAction->m_lsParams.at(4)->getAsInt(), 0);
    pAction->redo();
    QCOMPARE(tree.pA->getParent(), tree.pGroup);
    // The element only changes its parent and is never left without one between steps, so the
    // parameter does not own it and deleting the action must not free it.
    QVERIFY(!pAction->m_lsParams.at(0)->ownsObject());
    delete pAction;
    QVERIFY(!pWatch.isNull());

    // Named old parent that is not the parent: the element is not added twice.
    MUCommandAction *pWrong = tree.action(3, {new MUCmdParam(tree.pB, false),
                                               new MUCmdParam(tree.pGroup, false), new MUCmdParam(-1),
                                               new MUCmdParam(tree.pGroup, false), new MUCmdParam(0)});
    pWrong->redo();
    QCOMPARE(tree.pB->getParent(), static_cast<MUElement *>(tree.pScene));
    QCOMPARE(Tree::names(tree.pGroup), (QStringList{"A", "C"}));
    delete pWrong;
}

// The target index counts positions after the element has been taken out. A moves from 0 to 2:
// without A the list is B, G, and inserting at 2 gives B, G, A.
void TestElementActions::reorder()
{
    Tree tree;
    MUCommandAction *pAction = tree.action(4, {new MUCmdParam(tree.pA, false), new MUCmdParam(0),
                                                new MUCmdParam(2)});
    pAction->redo();
    QCOMPARE(Tree::names(tree.pScene), (QStringList{"B", "G", "A"}));
    pAction->undo();
    QCOMPARE(Tree::names(tree.pScene), (QStringList{"A", "B", "G"}));
    pAction->redo();
    QCOMPARE(Tree::names(tree.pScene), (QStringList{"B", "G", "A"}));
    delete pAction;
    QCOMPARE(tree.pA->getParent(), static_cast<MUElement *>(tree.pScene));
}

// Add (5) and remove (6), each destroyed after one, two or three steps, as in the element test.
void TestElementActions::addRemoveScene_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nStepsBeforeDelete");
    for (int nId : {5, 6})
        for (int nSteps : {1, 2, 3})
            QTest::addRow("id%d steps%d", nId, nSteps) << nId << nSteps;
}

// The same ownership rule as for elements, with the scene manager in the place of the parent.
void TestElementActions::addRemoveScene()
{
    QFETCH(int, nId);
    QFETCH(int, nStepsBeforeDelete);
    MUDocument document;
    MUSceneManager *pManager = document.getSceneManager();
    pManager->addScene(newScene(QStringLiteral("S0")), -1);
    pManager->addScene(newScene(QStringLiteral("S1")), -1);
    MUScene *pScene = newScene(QStringLiteral("X"));
    // For the removal the scene has to be there first. It goes to index 1, so both actions work on
    // the same order: S0, X, S1.
    if (nId == 6)
        pManager->addScene(pScene, 1);
    QPointer<MUScene> pWatch = pScene;
    auto *pAction = new MUCommandAction(nId, &document, 3, false);
    // The first parameter owns the scene only for the add action; in the removal the manager owns
    // it at the start.
    pAction->m_lsParams << new MUCmdParam(pScene, nId == 5) << new MUCmdParam(1)
                        << new MUCmdParam(pManager, false);
    bool bIn = nId == 6;
    for (int nStep = 0; nStep < nStepsBeforeDelete; ++nStep) {
        if (nStep % 2 == 0)
            pAction->redo();
        else
            pAction->undo();
        bIn = !bIn;
        QCOMPARE(pAction->m_lsParams.at(0)->ownsObject(), !bIn);
        QCOMPARE(sceneNames(pManager),
                 bIn ? (QStringList{"S0", "X", "S1"}) : (QStringList{"S0", "S1"}));
        QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 1);
    }
    delete pAction;
    QCOMPARE(pWatch.isNull(), !bIn);
}

// As with the edit point of a shape, the record gets the opposite of the value applied. The scene
// is already selected when redo() selects it, and undo() still deselects it.
void TestElementActions::selectSceneAndElement()
{
    Tree tree;
    tree.pScene->setSelected(true);
    MUCommandAction *pScene = tree.action(7, {new MUCmdParam(tree.pScene, false), new MUCmdParam(true)});
    pScene->redo();
    QVERIFY(tree.pScene->isSelected());
    QCOMPARE(pScene->m_lsParams.at(1)->getAsBool(), false);
    pScene->undo();
    QVERIFY(!tree.pScene->isSelected());
    // The manager's list of selected scenes has to follow the scene's own flag in both directions.
    QVERIFY(!tree.document.getSceneManager()->getSelectedScenes().contains(tree.pScene));
    pScene->redo();
    QVERIFY(tree.pScene->isSelected());
    QVERIFY(tree.document.getSceneManager()->getSelectedScenes().contains(tree.pScene));
    delete pScene;

    QPointer<MUElement> pWatch = tree.pA;
    // Action 33 does the same for an element. The parameter never owns the element, so A has to
    // survive the delete.
    MUCommandAction *pElement = tree.action(33, {new MUCmdParam(tree.pA, false), new MUCmdParam(true)});
    pElement->redo();
    QVERIFY(tree.pA->isSelected());
    pElement->undo();
    QVERIFY(!tree.pA->isSelected());
    pElement->redo();
    QVERIFY(tree.pA->isSelected());
    QVERIFY(!pElement->m_lsParams.at(0)->ownsObject());
    delete pElement;
    QVERIFY(!pWatch.isNull());
}

// Scene 4 moved before scene 1 of five stores (1, 5); the same action run
// again puts it back.
void TestElementActions::moveScene()
{
    MUDocument document;
    MUSceneManager *pManager = document.getSceneManager();
    for (const char *pName : {"S0", "S1", "S2", "S3", "S4"})
        pManager->addScene(newScene(QString::fromLatin1(pName)), -1);
    auto *pAction = new MUCommandAction(8, &document, 3, false);
    pAction->m_lsParams << new MUCmdParam(pManager, false) << new MUCmdParam(4) << new MUCmdParam(1);
    pAction->redo();
    QCOMPARE(sceneNames(pManager), (QStringList{"S0", "S4", "S1", "S2", "S3"}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 1);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 5);
    pAction->undo();
    QCOMPARE(sceneNames(pManager), (QStringList{"S0", "S1", "S2", "S3", "S4"}));
    // The undo() has stored the first pair, (4, 1), again, so the next redo() repeats the first
    // move.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 4);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1);
    pAction->redo();
    QCOMPARE(sceneNames(pManager), (QStringList{"S0", "S4", "S1", "S2", "S3"}));
    delete pAction;
    QCOMPARE(pManager->getScenes().size(), 5);
}

void TestElementActions::moveSceneRefused()
{
    MUDocument document;
    MUSceneManager *pManager = document.getSceneManager();
    for (const char *pName : {"S0", "S1", "S2"})
        pManager->addScene(newScene(QString::fromLatin1(pName)), -1);
    // On the stack and declared after the document, so it is destroyed before the document and its
    // manager.
    MUCommandAction action(8, &document, 3, false);
    action.m_lsParams << new MUCmdParam(pManager, false) << new MUCmdParam(-1) << new MUCmdParam(2);
    action.redo();
    // The source index -1 names no scene. The order stays, and the pair is not rewritten, which a
    // completed move would have done.
    QCOMPARE(sceneNames(pManager), (QStringList{"S0", "S1", "S2"}));
    QCOMPARE(action.m_lsParams.at(1)->getAsInt(), -1);
    QCOMPARE(action.m_lsParams.at(2)->getAsInt(), 2);
}

MUREL_TEST(TestElementActions)
#include "tst_elementactions.moc"
