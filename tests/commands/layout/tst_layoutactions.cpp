/*
 * Checks the command actions numbered 83 to 88, 93 and 101, which add, remove or replace an
 * element's layout record, do the same with a timeline's layout animations, or change inherit
 * flags. The actions work by exchange: what a redo displaces from the document goes into the
 * action's own parameters, and undo puts it back. Tests typically run redo and undo on a bare
 * action from LayoutFixture, looking at document and parameters after each, then pass the action
 * to a command for checkRedoUndoRedo. DestroyCounter then shows which objects died with the
 * command. Ownership has to move with the object, or it would be freed twice or not at all.
 */
#include "testregistry.h"
#include "refusals.h"
#include "layoutkeys.h"

#include "layoutfixture.h"

#include <QtTest>

#include <memory>

namespace {

// A layout other than kBase. The fixture starts with no record for it, so tests that need one call
// addLayout or add it themselves.
const LayoutKey kKey(5, 0);

// Builds the parameter list for actions 83 to 85. The element is borrowed, the key is split into
// two numbers, and the record sits at index 3, which is where the tests look for whatever the
// action swapped out. bOwned says whether that parameter deletes the record.
QList<MUCmdParam *> recordParams(MUElement *pElement, LayoutKey key, MUElementProperty *pRecord, bool bOwned)
{
    return {new MUCmdParam(pElement, false), new MUCmdParam(key.first), new MUCmdParam(key.second),
            new MUCmdParam(pRecord, bOwned)};
}

// Builds the parameter list for actions 86 to 88: timeline, the two key numbers, the count at
// index 3, then one slot per animation from index 4 on. nCount is passed separately from the
// vector so that a test can make the two disagree.
QList<MUCmdParam *> animationParams(MUTimeline *pTimeline, LayoutKey key, int nCount,
                                    const QVector<MUAnimation *> &vecAnimations, bool bOwned)
{
    QList<MUCmdParam *> ls{new MUCmdParam(pTimeline, false), new MUCmdParam(key.first), new MUCmdParam(key.second),
                           new MUCmdParam(nCount)};
    for (MUAnimation *pAnimation : vecAnimations)
        ls.append(new MUCmdParam(pAnimation, bOwned));
    return ls;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. As the Q_OBJECT class is declared in a source file, the moc output must be included at
// the end.
class TestLayoutActions : public QObject
{
    Q_OBJECT
private slots:
    void addRemoveRecord_data();
    void addRemoveRecord();
    void refusedRecordStaysWithParameter();
    void replaceRecord_data();
    void replaceRecord();
    void replaceWithoutRecordKeepsParameter();
    void addRemoveAnimations_data();
    void addRemoveAnimations();
    void emptyAnimationVector();
    void missingAnimationSlotsAreAppended();
    void shortAnimationListDoesNothing_data();
    void shortAnimationListDoesNothing();
    void replaceAnimations();
    void replaceAnimationsLeftDone();
    void animationInherits();
    void elementInherits();
    void elementInheritsWithoutRecord();
    void inheritsNeedTheirParameters_data();
    void inheritsNeedTheirParameters();
};

void TestLayoutActions::addRemoveRecord_data()
{
    // The second column picks the state in which the command is destroyed, done or undone, because
    // that decides whether the record belongs to the command or to the element at that moment.
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyUndone");
    QTest::newRow("add, destroy done") << 83 << false;
    QTest::newRow("add, destroy undone") << 83 << true;
    QTest::newRow("remove, destroy done") << 84 << false;
    QTest::newRow("remove, destroy undone") << 84 << true;
}

void TestLayoutActions::addRemoveRecord()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyUndone);
    LayoutFixture f;
    const bool bAdd = nId == 83;
    // The clone belongs to nobody yet. For the removal rows it is put on the element first, so
    // that there is something to remove; for the addition rows it goes into the parameter as an
    // owned object.
    MUElementProperty *pRecord = f.pA->getLayoutProperty(kBase)->clone();
    if (!bAdd)
        QVERIFY(f.pA->addLayoutProperty(pRecord, kKey));
    DestroyCounter counter;
    counter.watch(pRecord);
    MUCommandAction *pAction = f.action(nId, recordParams(f.pA, kKey, bAdd ? pRecord : nullptr, bAdd));
    MUCmdParam *pParam = pAction->m_lsParams.at(3);

    // After an addition the parameter is empty and owns nothing, while after a removal it holds
    // the record and owns it. Undo must give the exact mirror image, with the same pointer and not
    // a copy.
    pAction->redo();
    QCOMPARE(f.pA->getLayoutProperty(kKey), bAdd ? pRecord : nullptr);
    QCOMPARE(pParam->getAsElementProperty(), bAdd ? nullptr : pRecord);
    QCOMPARE(pParam->ownsObject(), !bAdd);
    pAction->undo();
    QCOMPARE(f.pA->getLayoutProperty(kKey), bAdd ? nullptr : pRecord);
    QCOMPARE(pParam->getAsElementProperty(), bAdd ? pRecord : nullptr);
    QCOMPARE(pParam->ownsObject(), bAdd);

    // Back where it started: the same action in a command.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command({pAction}), bDestroyUndone ? DestroyUndone : DestroyDone),
             QString());
    // Destroyed exactly when the command held it: added then undone, or
    // removed and left removed.
    QCOMPARE(counter.nCount, (bAdd == bDestroyUndone) ? 1 : 0);
    // A record that survived must be back on the element: an addition left done, or a removal that
    // was undone.
    if (!counter.nCount)
        QCOMPARE(f.pA->getLayoutProperty(kKey), pRecord);
}

// Adding to a layout that already has a record changes nothing. The offered record stays in its
// parameter, so it is destroyed with the action, while the element's own record survives.
void TestLayoutActions::refusedRecordStaysWithParameter()
{
    LayoutFixture f;
    f.addLayout(kKey, 0.4);
    MUElementProperty *pHeld = f.pA->getLayoutProperty(kKey);
    MUElementProperty *pOffered = pHeld->clone();
    DestroyCounter counter;
    counter.watch(pHeld);
    counter.watch(pOffered);
    const QJsonObject joBefore = savedProject(f.document);
    std::unique_ptr<MUCommandAction> pAction(f.action(83, recordParams(f.pA, kKey, pOffered, true)));
    // pHeld occupies the key, so the addition is turned down and no exchange takes place.
    pAction->redo();
    QCOMPARE(f.pA->getLayoutProperty(kKey), pHeld);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsElementProperty(), pOffered);
    // Undoing an addition that did not happen leaves the element's own record.
    pAction->undo();
    QCOMPARE(f.pA->getLayoutProperty(kKey), pHeld);
    QCOMPARE(savedProject(f.document), joBefore);
    pAction.reset();
    // Only pOffered has died, since the parameter still owned it.
    QCOMPARE(counter.nCount, 1);
    QCOMPARE(f.pA->getLayoutProperty(kKey), pHeld);
}

void TestLayoutActions::replaceRecord_data()
{
    QTest::addColumn<bool>("bDestroyUndone");
    QTest::newRow("destroy done") << false;
    QTest::newRow("destroy undone") << true;
}

void TestLayoutActions::replaceRecord()
{
    QFETCH(bool, bDestroyUndone);
    LayoutFixture f;
    f.addLayout(kKey, 0.4);
    MUElementProperty *pFirst = f.pA->getLayoutProperty(kKey);
    // Cloned before the width is set to 90 below, so the two records can differ in the saved
    // project and a swap shows up there.
    MUElementProperty *pSecond = pFirst->clone();
    // A value no animation covers: an animated one is saved as its start.
    f.pA->setSizeW(90, kKey);
    std::unique_ptr<MUCommandAction> pAction(f.action(85, recordParams(f.pA, kKey, pSecond, true)));
    // The two records trade places: pSecond goes on the element, and pFirst lands in the
    // parameter, which now owns it. Undo trades them back.
    pAction->redo();
    QCOMPARE(f.pA->getLayoutProperty(kKey), pSecond);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsElementProperty(), pFirst);
    QVERIFY(pAction->m_lsParams.at(3)->ownsObject());
    pAction->undo();
    QCOMPARE(f.pA->getLayoutProperty(kKey), pFirst);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsElementProperty(), pSecond);

    DestroyCounter counter;
    counter.watch(pFirst);
    counter.watch(pSecond);
    // release() hands the action over to the command, so the unique_ptr must not delete it as
    // well.
    MUCommand *pCommand = f.command({pAction.release()});
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, bDestroyUndone ? DestroyUndone : DestroyDone), QString());
    // Exactly one record dies, the one that was off the element: pFirst if the command was
    // destroyed done, pSecond if undone.
    QCOMPARE(counter.nCount, 1);
    QCOMPARE(f.pA->getLayoutProperty(kKey), bDestroyUndone ? pFirst : pSecond);
}

// Replacing needs a record to replace. Without one for the key, action 85 does not turn into an
// addition: the element stays without a record and the parameter keeps its own.
void TestLayoutActions::replaceWithoutRecordKeepsParameter()
{
    LayoutFixture f;
    MUElementProperty *pOffered = f.pA->getLayoutProperty(kBase)->clone();
    DestroyCounter counter;
    counter.watch(pOffered);
    const QJsonObject joBefore = savedProject(f.document);
    std::unique_ptr<MUCommandAction> pAction(f.action(85, recordParams(f.pA, kKey, pOffered, true)));
    pAction->redo();
    QCOMPARE(pAction->m_lsParams.at(3)->getAsElementProperty(), pOffered);
    QVERIFY(pAction->m_lsParams.at(3)->ownsObject());
    QCOMPARE(f.pA->getLayoutProperty(kKey), nullptr);
    QCOMPARE(savedProject(f.document), joBefore);
    pAction.reset();
    QCOMPARE(counter.nCount, 1);
}

void TestLayoutActions::addRemoveAnimations_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyUndone");
    QTest::newRow("add, destroy done") << 86 << false;
    QTest::newRow("add, destroy undone") << 86 << true;
    QTest::newRow("remove, destroy done") << 87 << false;
    QTest::newRow("remove, destroy undone") << 87 << true;
}

void TestLayoutActions::addRemoveAnimations()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyUndone);
    LayoutFixture f;
    const bool bAdd = nId == 86;
    f.addLayout(kKey, 0.4);
    // addLayout has already given the layout one animation; the one appended here makes two,
    // enough to check that order is kept.
    QVector<MUAnimation *> vecAnimations = f.pTimeline->getLayoutAnimations(kKey);
    vecAnimations.append(f.addAnimation(kKey, 0.2));
    QCOMPARE(vecAnimations.size(), 2);
    // For the addition rows the animations are taken off the timeline first, so that the
    // parameters can own them without a second owner.
    if (bAdd)
        QCOMPARE(f.pTimeline->removeLayoutAnimations(kKey), vecAnimations);
    DestroyCounter counter;
    for (MUAnimation *pAnimation : vecAnimations)
        counter.watch(pAnimation);

    // A removal starts with two empty slots that redo fills in; an addition starts with both slots
    // filled and owned.
    std::unique_ptr<MUCommandAction> pAction(f.action(
        nId, animationParams(f.pTimeline, kKey, 2, bAdd ? vecAnimations : QVector<MUAnimation *>{nullptr, nullptr},
                             bAdd)));
    pAction->redo();
    QCOMPARE(f.pTimeline->getAllLayoutAnimations().contains(kKey), bAdd);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 2);
    // Unlike the record parameter of action 83, the slots still point at the animations after an
    // addition; only the ownership is given up.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(pAction->m_lsParams.at(4 + i)->getAsAnimation(), vecAnimations.at(i));
        QCOMPARE(pAction->m_lsParams.at(4 + i)->ownsObject(), !bAdd);
    }
    pAction->undo();
    QCOMPARE(f.pTimeline->getLayoutAnimations(kKey), bAdd ? QVector<MUAnimation *>() : vecAnimations);
    MUCommand *pCommand = f.command({pAction.release()});
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, bDestroyUndone ? DestroyUndone : DestroyDone), QString());
    // Both animations share one fate: 2 die when the command held them, as in an addition
    // destroyed undone or a removal destroyed done, otherwise 0.
    QCOMPARE(counter.nCount, (bAdd == bDestroyUndone) ? 2 : 0);
}

void TestLayoutActions::emptyAnimationVector()
{
    LayoutFixture f;
    std::unique_ptr<MUCommandAction> pAction(f.action(86, animationParams(f.pTimeline, kKey, 0, {}, false)));
    pAction->redo();
    // An empty vector still creates an entry for the key. getLayoutAnimations returns an empty
    // vector for a missing key too, so only the look into the whole map tells the two apart.
    QVERIFY(f.pTimeline->getAllLayoutAnimations().contains(kKey));
    QVERIFY(f.pTimeline->getLayoutAnimations(kKey).isEmpty());
    pAction->undo();
    QVERIFY(!f.pTimeline->getAllLayoutAnimations().contains(kKey));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 0);
}

void TestLayoutActions::missingAnimationSlotsAreAppended()
{
    LayoutFixture f;
    f.addLayout(kKey, 0.4);
    f.addAnimation(kKey, 0.2);
    const QVector<MUAnimation *> vecAnimations = f.pTimeline->getLayoutAnimations(kKey);
    DestroyCounter counter;
    for (MUAnimation *pAnimation : vecAnimations)
        counter.watch(pAnimation);
    const QJsonArray jaBefore = animationsJson(f.pTimeline, kKey);
    // Count 0 and no slots, while the layout holds two animations.
    MUCommand *pCommand = f.command({f.action(87, animationParams(f.pTimeline, kKey, 0, {}, false))});
    // Redo corrects the count from 0 to 2 and appends the two slots it lacks, so the list grows
    // from 4 parameters to 6 and the animations sit at indexes 4 and 5.
    pCommand->redo();
    MUCommandAction *pAction = pCommand->getActions().first();
    QCOMPARE(pAction->m_lsParams.size(), 6);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 2);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsAnimation(), vecAnimations.at(1));
    QVERIFY(pAction->m_lsParams.at(5)->ownsObject());
    pCommand->undo();
    QCOMPARE(animationsJson(f.pTimeline, kKey), jaBefore);
    pCommand->redo();
    // Deleted while done, so the appended slots own both removed animations and take them along.
    delete pCommand;
    QCOMPARE(counter.nCount, 2);
}

void TestLayoutActions::shortAnimationListDoesNothing_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("add") << 86;
    QTest::newRow("remove") << 87;
    QTest::newRow("replace") << 88;
}

// A parameter list shorter than its count promises must leave the document alone in both
// directions, for adding, removing and replacing alike. A count of 2 needs 4 + 2 = 6 parameters,
// but only 5 are given.
void TestLayoutActions::shortAnimationListDoesNothing()
{
    QFETCH(int, nId);
    MurelTest::ExpectRefusals refusals;
    LayoutFixture f;
    f.addLayout(kKey, 0.4);
    MUAnimation *pSpare = new MUAnimation(f.pA);
    DestroyCounter counter;
    counter.watch(pSpare);
    const QJsonObject joBefore = savedProject(f.document);
    // Count 2 with a single animation parameter.
    std::unique_ptr<MUCommandAction> pAction(f.action(nId, animationParams(f.pTimeline, kKey, 2, {pSpare}, true)));
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    pAction->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pAction->m_lsParams.size(), 5);
    // The slot has kept its animation, so pSpare is destroyed with the action.
    QVERIFY(pAction->m_lsParams.at(4)->ownsObject());
    pAction.reset();
    QCOMPARE(counter.nCount, 1);
    // Fewer than four parameters.
    std::unique_ptr<MUCommandAction> pShort(
        f.action(nId, {new MUCmdParam(f.pTimeline, false), new MUCmdParam(5), new MUCmdParam(0)}));
    pShort->redo();
    pShort->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    // Four calls were made above, two on each action, but only two refusals are counted in total.
    QCOMPARE(refusals.count(), 2);
}

void TestLayoutActions::replaceAnimations()
{
    LayoutFixture f;
    f.addLayout(kKey, 0.4);
    // One old animation against two new ones, so the count itself has to change with the exchange.
    const QVector<MUAnimation *> vecOld = f.pTimeline->getLayoutAnimations(kKey);
    auto *pNew1 = vecOld.first()->clone(f.pTimeline, kKey);
    auto *pNew2 = vecOld.first()->clone(f.pTimeline, kKey);
    DestroyCounter counter;
    counter.watch(vecOld.first());
    counter.watch(pNew1);
    counter.watch(pNew2);
    std::unique_ptr<MUCommandAction> pAction(
        f.action(88, animationParams(f.pTimeline, kKey, 2, {pNew1, pNew2}, true)));
    pAction->redo();
    QCOMPARE(f.pTimeline->getLayoutAnimations(kKey), (QVector<MUAnimation *>{pNew1, pNew2}));
    // The count now describes what the parameters hold: 1 for the old animation. Undo brings it
    // back to 2, with both new animations owned again.
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 1);
    QCOMPARE(pAction->m_lsParams.at(4)->getAsAnimation(), vecOld.first());
    QVERIFY(pAction->m_lsParams.at(4)->ownsObject());
    pAction->undo();
    QCOMPARE(f.pTimeline->getLayoutAnimations(kKey), vecOld);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 2);
    QVERIFY(pAction->m_lsParams.at(4)->ownsObject() && pAction->m_lsParams.at(5)->ownsObject());
    MUCommand *pCommand = f.command({pAction.release()});
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, DestroyUndone), QString());
    // Destroyed undone, the command takes pNew1 and pNew2 with it; the old animation is on the
    // timeline and stays.
    QCOMPARE(counter.nCount, 2);
    QCOMPARE(f.pTimeline->getLayoutAnimations(kKey), vecOld);
}

void TestLayoutActions::replaceAnimationsLeftDone()
{
    LayoutFixture f;
    f.addLayout(kKey, 0.4);
    MUAnimation *pOld = f.pTimeline->getLayoutAnimations(kKey).first();
    MUAnimation *pNew = pOld->clone(f.pTimeline, kKey);
    // Makes the clone differ from the original, so that the done and undone states are not alike.
    pNew->addPropsInherits({{MU::PropOpacity, false}});
    DestroyCounter counter;
    counter.watch(pOld);
    counter.watch(pNew);
    MUCommand *pCommand = f.command({f.action(88, animationParams(f.pTimeline, kKey, 1, {pNew}, true))});
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, DestroyDone), QString());
    QCOMPARE(counter.nCount, 1);
    QCOMPARE(f.pTimeline->getLayoutAnimations(kKey), QVector<MUAnimation *>{pNew});
}

void TestLayoutActions::animationInherits()
{
    LayoutFixture f;
    MUAnimation *pAnimation = f.pTimeline->getLayoutAnimations(kBase).first();
    // Starting from false makes the redo a real change for opacity; scale X is not touched here
    // and still inherits.
    pAnimation->setPropInherit(MU::PropOpacity, false);
    const QMap<int, bool> mapBefore = pAnimation->getMapPropsInherit();
    std::unique_ptr<MUCommandAction> pAction(
        f.action(93, {new MUCmdParam(pAnimation, false),
                      new MUCmdParam(QMap<int, bool>{{MU::PropOpacity, true}, {MU::PropScaleX, false}})}));
    pAction->redo();
    QVERIFY(pAnimation->isPropInherit(MU::PropOpacity));
    QVERIFY(!pAnimation->isPropInherit(MU::PropScaleX));
    // The parameter now holds the former values of just the flags it was given, which is what undo
    // writes back.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsMapInherits(),
             (QMap<int, bool>{{MU::PropOpacity, false}, {MU::PropScaleX, true}}));
    pAction->undo();
    QCOMPARE(pAnimation->getMapPropsInherit(), mapBefore);
    QVERIFY(pAnimation->isPropInherit(MU::PropScaleX));
    pAction.reset();

    // Opacity is false again after the undo, so this action with a single flag still has something
    // to change.
    auto *pMerge = f.action(93, {new MUCmdParam(pAnimation, false),
                                 new MUCmdParam(QMap<int, bool>{{MU::PropOpacity, true}})});
    QCOMPARE(checkRedoUndoRedo(f.document, f.command({pMerge}), DestroyUndone), QString());
}

void TestLayoutActions::elementInherits()
{
    LayoutFixture f;
    f.addLayout(kKey, 0.4);
    // Width starts as not inherited and opacity as inherited, so the action flips one flag each
    // way.
    f.pA->getLayoutProperty(kKey)->setInherit(MU::PropWidth, false);
    QList<MUCmdParam *> lsParams{new MUCmdParam(f.pA, false), new MUCmdParam(kKey.first),
                                 new MUCmdParam(kKey.second),
                                 new MUCmdParam(QMap<int, bool>{{MU::PropWidth, true}, {MU::PropOpacity, false}})};
    std::unique_ptr<MUCommandAction> pAction(f.action(101, lsParams));
    pAction->redo();
    QVERIFY(f.pA->getLayoutProperty(kKey)->isInherit(MU::PropWidth));
    QVERIFY(!f.pA->getLayoutProperty(kKey)->isInherit(MU::PropOpacity));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsMapInherits(),
             (QMap<int, bool>{{MU::PropWidth, false}, {MU::PropOpacity, true}}));
    pAction->undo();
    QVERIFY(!f.pA->getLayoutProperty(kKey)->isInherit(MU::PropWidth));
    QVERIFY(f.pA->getLayoutProperty(kKey)->isInherit(MU::PropOpacity));
    MUCommand *pCommand = f.command({pAction.release()});
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, DestroyDone), QString());
}

// With no record for the key there are no former flags to keep, so the first redo leaves the map
// empty. The second redo then runs with that empty map and must not change anything either.
void TestLayoutActions::elementInheritsWithoutRecord()
{
    LayoutFixture f;
    const QJsonObject joBefore = savedProject(f.document);
    std::unique_ptr<MUCommandAction> pAction(
        f.action(101, {new MUCmdParam(f.pA, false), new MUCmdParam(kKey.first), new MUCmdParam(kKey.second),
                       new MUCmdParam(QMap<int, bool>{{MU::PropWidth, false}})}));
    pAction->redo();
    QVERIFY(pAction->m_lsParams.at(3)->getAsMapInherits().isEmpty());
    pAction->redo();
    QVERIFY(pAction->m_lsParams.at(3)->getAsMapInherits().isEmpty());
    QCOMPARE(savedProject(f.document), joBefore);
}

void TestLayoutActions::inheritsNeedTheirParameters_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nCount");
    // Each row is one parameter short: action 93 needs 2 and action 101 needs 4. What gets cut off
    // is the map of flags.
    QTest::newRow("93 with one") << 93 << 1;
    QTest::newRow("101 with three") << 101 << 3;
}

void TestLayoutActions::inheritsNeedTheirParameters()
{
    QFETCH(int, nId);
    QFETCH(int, nCount);
    MurelTest::ExpectRefusals refusals;
    LayoutFixture f;
    MUAnimation *pAnimation = f.pTimeline->getLayoutAnimations(kBase).first();
    const QMap<int, bool> mapFlags{{MU::PropOpacity, false}};
    QList<MUCmdParam *> lsParams;
    if (nId == 93)
        lsParams = {new MUCmdParam(pAnimation, false), new MUCmdParam(mapFlags)};
    else
        lsParams = {new MUCmdParam(f.pA, false), new MUCmdParam(0), new MUCmdParam(0), new MUCmdParam(mapFlags)};
    // Parameters taken off the list are deleted here because the action will never receive them.
    while (lsParams.size() > nCount)
        delete lsParams.takeLast();
    const QJsonObject joBefore = savedProject(f.document);
    std::unique_ptr<MUCommandAction> pAction(f.action(nId, lsParams));
    pAction->redo();
    pAction->undo();
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    // The map asked for false, so a flag that still inherits shows that nothing was applied.
    QVERIFY(pAnimation->isPropInherit(MU::PropOpacity));
    QVERIFY(f.pA->getLayoutProperty(kBase)->isInherit(MU::PropOpacity));
    // One refusal for each of the three calls: redo, undo and redo.
    QCOMPARE(refusals.count(), 3);
}

MUREL_TEST(TestLayoutActions)
#include "tst_layoutactions.moc"
