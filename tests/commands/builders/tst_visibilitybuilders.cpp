/*
 * Builds commands that hide, show, lock, unlock, select or deselect elements of a small tree and
 * compares the actions they hold, in order, with lists of short strings. The tests work on a fresh
 * TreeFixture, which has a name for each element and turns a command's actions into those strings.
 * Building comes first and the action list is compared before the first redo. Most tests then
 * redo, check the model, undo, check it again and hand the command to checkRedoUndoRedo. Selecting
 * an element while several scenes are selected differs: it changes the scene selection already
 * while building.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"

#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QtTest>

namespace {

// Scenes S1, S2, S3; S2 holds outer group O with group G (children A, B)
// and the top-level div C.
struct TreeFixture {
    MUDocument document;
    QList<MUScene *> lsScenes;
    MUScene *pScene = nullptr;
    // Holds the elements made by add(), but not the scene itself. describe() and names() search it
    // by value to get from an element back to its name, so an element belongs under one name only.
    QMap<QString, MUElement *> mapElements;

    TreeFixture()
    {
        for (const char *pszName : {"S1", "S2", "S3"}) {
            auto *pNew = new MUScene();
            pNew->initDefault();
            pNew->setName(QString::fromLatin1(pszName));
            document.getSceneManager()->addScene(pNew, -1);
            lsScenes << pNew;
        }
        // Has to be set before the first add(), which puts elements into this scene. Index 1 is
        // S2, so there is a scene on either side of it for the tests that select several.
        pScene = lsScenes.at(1);
        pScene->setSelected(true);
        MUElement *pO = add("O", MU::ElementGroup, nullptr);
        MUElement *pG = add("G", MU::ElementGroup, pO);
        add("A", MU::ElementDiv, pG);
        add("B", MU::ElementDiv, pG);
        add("C", MU::ElementDiv, nullptr);
    }

    // A null parent puts the element directly under the scene, as for O and C. The parent has to
    // be added before its children, since the pointer comes from an earlier call.
    MUElement *add(const QString &strName, MU::ElementType eType, MUElement *pParent)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->setName(strName);
        pScene->addElement(pElement, -1, pParent);
        mapElements.insert(strName, pElement);
        return pElement;
    }

    // Gives null for a name that was never added. The tests dereference the result directly, so a
    // misspelt name crashes instead of failing a comparison.
    MUElement *e(const QString &strName) const { return mapElements.value(strName); }

    // Hands out a raw pointer with no owner. The tests here pass it on to checkRedoUndoRedo,
    // delete it themselves or wrap it in a QScopedPointer.
    MUCommand *command() { return new MUCommand(&document, QStringLiteral("Edit"), nullptr, nullptr); }

    // "33 A false", "1006 G true", "7 S1 false skip".
    QStringList describe(MUCommand &command) const
    {
        QStringList ls;
        for (MUCommandAction *pAction : command.getActions()) {
            const QList<MUCmdParam *> &lsParams = pAction->m_lsParams;
            QString strName;
            // Actions with id 7 carry a scene as their first parameter and the others here carry
            // an element, so the id decides how that parameter is read.
            if (pAction->m_nActionId == 7) {
                strName = lsParams.at(0)->getAsScene()->getName();
            } else if (lsParams.at(0)->getAsElement() == pScene) {
                // The scene can be the target of an element action, as when it is locked, but it
                // is not in mapElements. Without this branch it would be printed as "?".
                strName = pScene->getName();
            } else {
                // An element from outside the fixture becomes "?", so that an unexpected target
                // shows up in the failed comparison and not as an empty name.
                strName = mapElements.key(lsParams.at(0)->getAsElement(), QStringLiteral("?"));
            }
            // With id 33, element A and a false second parameter this gives "33 A false". The name
            // and the flag go in with one arg() call, so a percent sign in a name could not be
            // taken for a place marker.
            QString strLine = QStringLiteral("%1 %2 %3")
                                  .arg(pAction->m_nActionId)
                                  .arg(strName, lsParams.at(1)->getAsBool() ? "true" : "false");
            if (pAction->skipFirstRedo)
                strLine += QStringLiteral(" skip");
            ls << strLine;
        }
        return ls;
    }
};

// Keeps the order of the list. An element outside the fixture yields an empty string here, where
// describe() gives "?".
QStringList names(const QList<MUElement *> &lsElements, const TreeFixture &f)
{
    QStringList ls;
    for (MUElement *pElement : lsElements)
        ls << f.mapElements.key(pElement);
    return ls;
}

} // namespace

// QtTest runs a slot once per row of the slot with the same name plus "_data". Each run builds its
// own TreeFixture, so rows can't affect one another.
class TestEditVisibilityBuilders : public QObject
{
    Q_OBJECT
private slots:
    void hideGroup();
    void showWithParents_data();
    void showWithParents();
    void lock_data();
    void lock();
    void lockSceneKeepsItSelected();
    void unlockWithParents_data();
    void unlockWithParents();
    void selectElement_data();
    void selectElement();
    void selectDeselectsOtherScenes();
    void selectWithOneSceneLeavesScenes();
    void deselectAll_data();
    void deselectAll();
};

void TestEditVisibilityBuilders::hideGroup()
{
    // B is hidden beforehand, so it gets no action, and G is selected, so its deselection comes
    // before it is hidden. A child in the wanted state is skipped, while A, still visible, is
    // hidden along with its group.
    TreeFixture f;
    f.e("G")->setSelected(true);
    f.e("B")->setVisible(false);
    MUCommand *pCommand = f.command();
    pCommand->createActionsForVisibleCmd(f.e("G"), false, true);
    QCOMPARE(f.describe(*pCommand), (QStringList{"33 G false", "1006 G false", "1006 A false"}));
    // Each action needs the document set on it by the builder, not just the command.
    for (MUCommandAction *pAction : pCommand->getActions())
        QCOMPARE(pAction->m_pDocument, &f.document);
    pCommand->redo();
    QVERIFY(!f.e("G")->isVisible() && !f.e("A")->isVisible() && !f.e("G")->isSelected());
    pCommand->undo();
    // B has to stay hidden here: it was hidden before the command, and undo may restore only what
    // the command changed.
    QVERIFY(f.e("G")->isVisible() && f.e("A")->isVisible() && !f.e("B")->isVisible() && f.e("G")->isSelected());
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// A and G are hidden in each row and bOuterHidden decides about O. Actions run from the element
// upwards: A, then G, then O if that is hidden too. With O visible the walk ends after G, and
// without parents only A is shown.
void TestEditVisibilityBuilders::showWithParents_data()
{
    QTest::addColumn<bool>("bParents");
    QTest::addColumn<bool>("bOuterHidden");
    QTest::addColumn<QStringList>("lsExpected");
    QTest::newRow("up the hidden chain") << true << true
                                         << QStringList{"1006 A true", "1006 G true", "1006 O true"};
    QTest::newRow("stops at a visible ancestor") << true << false << QStringList{"1006 A true", "1006 G true"};
    QTest::newRow("without parents") << false << true << QStringList{"1006 A true"};
}

void TestEditVisibilityBuilders::showWithParents()
{
    QFETCH(bool, bParents);
    QFETCH(bool, bOuterHidden);
    QFETCH(QStringList, lsExpected);
    TreeFixture f;
    f.e("A")->setVisible(false);
    f.e("G")->setVisible(false);
    f.e("O")->setVisible(!bOuterHidden);
    MUCommand *pCommand = f.command();
    pCommand->createActionsForVisibleCmd(f.e("A"), true, bParents);
    QCOMPARE(f.describe(*pCommand), lsExpected);
    pCommand->redo();
    QVERIFY(f.e("A")->isVisible());
    // G is A's direct parent and starts hidden, so it becomes visible exactly when parents are
    // asked for.
    QCOMPARE(f.e("G")->isVisible(), bParents);
    pCommand->undo();
    QVERIFY(!f.e("A")->isVisible() && !f.e("G")->isVisible());
    // O returns to its own starting state, which differs between the rows, so it can't be checked
    // together with A and G.
    QCOMPARE(f.e("O")->isVisible(), !bOuterHidden);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditVisibilityBuilders::lock_data()
{
    QTest::addColumn<bool>("bSelected");
    QTest::addColumn<QStringList>("lsExpected");
    // Deselecting comes before locking. An element that isn't selected gets the lock action alone.
    QTest::newRow("selected") << true << QStringList{"33 C false", "1005 C true"};
    QTest::newRow("unselected") << false << QStringList{"1005 C true"};
}

void TestEditVisibilityBuilders::lock()
{
    QFETCH(bool, bSelected);
    QFETCH(QStringList, lsExpected);
    TreeFixture f;
    f.e("C")->setSelected(bSelected);
    MUCommand *pCommand = f.command();
    pCommand->createActionsForLockCmd(f.e("C"), true, true);
    QCOMPARE(f.describe(*pCommand), lsExpected);
    pCommand->redo();
    QVERIFY(f.e("C")->isLocked() && !f.e("C")->isSelected());
    pCommand->undo();
    QVERIFY(!f.e("C")->isLocked());
    // Undoing the lock must also bring back the selection that locking took away, and must not
    // select an element that was unselected before.
    QCOMPARE(f.e("C")->isSelected(), bSelected);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditVisibilityBuilders::lockSceneKeepsItSelected()
{
    TreeFixture f;
    f.e("C")->setSelected(true);
    // The actions follow the tree from the top: the scene, O, G, A, B and then C. The deselection
    // of C stands right before C's own lock, not at the start of the list.
    MUCommand *pCommand = f.command();
    pCommand->createActionsForLockCmd(f.pScene, true, true);
    // A scene is never deselected by a lock; its selected children are.
    QCOMPARE(f.describe(*pCommand), (QStringList{"1005 S2 true", "1005 O true", "1005 G true", "1005 A true",
                                                 "1005 B true", "33 C false", "1005 C true"}));
    pCommand->redo();
    QVERIFY(f.pScene->isSelected() && f.pScene->isLocked() && f.e("A")->isLocked() && !f.e("C")->isSelected());
    pCommand->undo();
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    // DestroyUndone leaves the document with the command undone, so the fixture must be as it was
    // at the start, with C selected again.
    QVERIFY(!f.pScene->isLocked() && !f.e("A")->isLocked() && f.e("C")->isSelected());
}

void TestEditVisibilityBuilders::unlockWithParents_data()
{
    QTest::addColumn<bool>("bParents");
    QTest::addColumn<QStringList>("lsExpected");
    // The element itself comes first, then its locked child B, and the locked parent O last.
    // Showing with parents climbs in the same direction.
    QTest::newRow("parents") << true << QStringList{"1005 G false", "1005 B false", "1005 O false"};
    QTest::newRow("no parents") << false << QStringList{"1005 G false", "1005 B false"};
}

void TestEditVisibilityBuilders::unlockWithParents()
{
    QFETCH(bool, bParents);
    QFETCH(QStringList, lsExpected);
    TreeFixture f;
    // A is unlocked already: a child in the wanted state gets no action.
    for (const char *pszName : {"O", "G", "B"})
        f.e(pszName)->setLocked(true);
    MUCommand *pCommand = f.command();
    pCommand->createActionsForLockCmd(f.e("G"), false, bParents);
    QCOMPARE(f.describe(*pCommand), lsExpected);
    pCommand->redo();
    // O was locked at the start, so it stays locked exactly when parents are left out.
    QCOMPARE(f.e("O")->isLocked(), !bParents);
    QVERIFY(!f.e("G")->isLocked() && !f.e("B")->isLocked());
    pCommand->undo();
    // A was unlocked from the start and got no action, so undo must not lock it.
    QVERIFY(f.e("O")->isLocked() && f.e("G")->isLocked() && f.e("B")->isLocked() && !f.e("A")->isLocked());
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditVisibilityBuilders::selectElement_data()
{
    QTest::addColumn<QStringList>("lsLocked");
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<bool>("bSelect");
    QTest::addColumn<QStringList>("lsExpected");
    // Selecting A also selects the groups around it, from the outermost inwards: O, G, A.
    QTest::newRow("outer group first") << QStringList() << QStringList()
                                       << true << QStringList{"33 O true", "33 G true", "33 A true"};
    // Groups that are selected already get no action, which leaves only A.
    QTest::newRow("selected group") << QStringList() << QStringList{"O", "G"} << true << QStringList{"33 A true"};
    // With G locked the climb stops there. O isn't selected either, though it is unlocked, because
    // it lies beyond the locked group.
    QTest::newRow("locked ancestor ends the chain")
        << QStringList{"G"} << QStringList() << true << QStringList{"33 A true"};
    QTest::newRow("locked element") << QStringList{"A"} << QStringList() << true << QStringList();
    QTest::newRow("already selected") << QStringList() << QStringList{"O", "G", "A"} << true << QStringList();
    // Deselecting touches A alone; the groups around it stay selected.
    QTest::newRow("deselect") << QStringList() << QStringList{"O", "G", "A"} << false << QStringList{"33 A false"};
    QTest::newRow("already deselected") << QStringList() << QStringList() << false << QStringList();
}

void TestEditVisibilityBuilders::selectElement()
{
    QFETCH(QStringList, lsLocked);
    QFETCH(QStringList, lsSelected);
    QFETCH(bool, bSelect);
    QFETCH(QStringList, lsExpected);
    TreeFixture f;
    for (const QString &strName : lsLocked)
        f.e(strName)->setLocked(true);
    for (const QString &strName : lsSelected)
        f.e(strName)->setSelected(true);
    MUCommand *pCommand = f.command();
    pCommand->createActionsForSelectElement(f.e("A"), bSelect);
    QCOMPARE(f.describe(*pCommand), lsExpected);
    // Rows that expect no actions have nothing to redo, and the state checks below would fail: in
    // them A either stays locked and unselected or already has the wanted state.
    if (lsExpected.isEmpty()) {
        delete pCommand;
        return;
    }
    pCommand->redo();
    QCOMPARE(f.e("A")->isSelected(), bSelect);
    pCommand->undo();
    QCOMPARE(f.e("A")->isSelected(), !bSelect);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyDone | MayChangeNothing);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditVisibilityBuilders::selectDeselectsOtherScenes()
{
    TreeFixture f;
    // S2 was selected first: it is the current scene.
    f.lsScenes.at(0)->setSelected(true);
    f.lsScenes.at(2)->setSelected(true);
    MUSceneManager *pManager = f.document.getSceneManager();
    QCOMPARE(pManager->getCurrentScene(), f.pScene);
    MUCommand *pCommand = f.command();
    pCommand->createActionsForSelectElement(f.e("C"), true);
    // The scenes are deselected while the command is built, so their actions are marked to skip
    // the first redo. Their second parameter is true although the scenes leave the selection, so
    // it isn't the new selected state.
    QCOMPARE(f.describe(*pCommand), (QStringList{"7 S1 true skip", "7 S3 true skip", "33 C true"}));
    // Deselected while building.
    QCOMPARE(pManager->getSelectedScenes(), (QList<MUScene *>{f.pScene}));

    // The scene actions do nothing in this first redo. Only C changes.
    pCommand->redo();
    QCOMPARE(pManager->getSelectedScenes(), (QList<MUScene *>{f.pScene}));
    QVERIFY(f.e("C")->isSelected());
    // Undo brings the other scenes back into the selection, redo takes them
    // out again.
    pCommand->undo();
    // Only the number of scenes and their flags are checked, not the order in which undo puts them
    // back into the list.
    QCOMPARE(pManager->getSelectedScenes().size(), 3);
    QVERIFY(f.lsScenes.at(0)->isSelected() && f.lsScenes.at(2)->isSelected());
    QVERIFY(!f.e("C")->isSelected());
    // The skip holds for the first redo only. This one has to take S1 and S3 out of the selection
    // itself.
    pCommand->redo();
    QCOMPARE(pManager->getSelectedScenes(), (QList<MUScene *>{f.pScene}));
    QVERIFY(f.e("C")->isSelected());
    pCommand->undo();
    QCOMPARE(pManager->getSelectedScenes().size(), 3);
    delete pCommand;
}

void TestEditVisibilityBuilders::selectWithOneSceneLeavesScenes()
{
    TreeFixture f;
    QScopedPointer<MUCommand> pCommand(f.command());
    // S2 is the only selected scene, so there is nothing to deselect. The next call adds to this
    // same command, and the comparison after it shows that neither call left a scene action
    // behind.
    pCommand->createActionForDeselectAllSceneButCurrent();
    QVERIFY(pCommand->getActions().isEmpty());
    pCommand->createActionsForSelectElement(f.e("C"), true);
    QCOMPARE(f.describe(*pCommand), (QStringList{"33 C true"}));
    QCOMPARE(f.document.getSceneManager()->getSelectedScenes(), (QList<MUScene *>{f.pScene}));
}

void TestEditVisibilityBuilders::deselectAll_data()
{
    QTest::addColumn<QStringList>("lsList");
    // Empty means that no element is kept; the test then passes a null pointer to the builder.
    QTest::addColumn<QString>("strKeep");
    QTest::addColumn<QStringList>("lsExpected");
    // O, G, A and B are selected.
    QTest::newRow("keep a child") << QStringList{"G"} << QString("A") << QStringList{"33 B false"};
    // The walk goes down from each listed element and adds children before their group: A, B, G,
    // O.
    QTest::newRow("children first") << QStringList{"O"} << QString()
                                    << QStringList{"33 A false", "33 B false", "33 G false", "33 O false"};
    // Keeping G also keeps O, which contains it, while the children of G are still deselected. In
    // the same way, keeping A in the first row leaves its group G without an action.
    QTest::newRow("keep the group") << QStringList{"O"} << QString("G")
                                    << QStringList{"33 A false", "33 B false"};
    // C was never selected and gets an action all the same, because this builder doesn't look at
    // the current state. G gets none, since it holds the kept B.
    QTest::newRow("unselected listed element still gets one")
        << QStringList{"C", "G"} << QString("B") << QStringList{"33 C false", "33 A false"};
}

void TestEditVisibilityBuilders::deselectAll()
{
    QFETCH(QStringList, lsList);
    QFETCH(QString, strKeep);
    QFETCH(QStringList, lsExpected);
    TreeFixture f;
    for (const char *pszName : {"O", "G", "A", "B"})
        f.e(pszName)->setSelected(true);
    QList<MUElement *> lsElements;
    for (const QString &strName : lsList)
        lsElements << f.e(strName);
    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsForDeselectAll(lsElements, strKeep.isEmpty() ? nullptr : f.e(strKeep));
    QCOMPARE(f.describe(*pCommand), lsExpected);
    // Unlike the scene deselection, nothing is changed while building, so no action may skip its
    // first redo.
    for (MUCommandAction *pAction : pCommand->getActions())
        QVERIFY(!pAction->skipFirstRedo);
    // The selection is intact because the command was not redone. The list has A and B but not the
    // groups O and G, which are selected too.
    QCOMPARE(names(f.pScene->getSelectedElements(false), f), (QStringList{"A", "B"}));
}

// The Q_OBJECT class is declared in a .cpp file, so the moc output has to be included at the end
// for its meta-object code to be compiled.
MUREL_TEST(TestEditVisibilityBuilders)
#include "tst_visibilitybuilders.moc"
