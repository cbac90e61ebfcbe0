/*
 * Checks the edits that act on a scene: its advance and transition settings, and the perspective
 * origin of one layout. A scene can be passed as a scene or as an element, and an action accepts
 * just one of the two kinds, which MUActionTable knows by id. Rows with the wrong kind or a
 * refused count must change nothing and be reported once, which ExpectRefusals counts. A command
 * holding such an action must not reach the undo stack. The remaining tests follow the perspective
 * row through swaps, short rows and values out of range.
 */
#include "testregistry.h"

#include "tst_propertyfixture.h"
#include "refusals.h"

#include "commands/muactiontable.h"

#include <QEasingCurve>
#include <QtTest>

#include <limits>
#include <memory>

using namespace ElementEditTest;

namespace {

// The order x, y, z matches the property ids 94, 95 and 96, so a test finds the axis of an id by
// subtracting 94.
QList<double> perspective(MUScene *pScene, LayoutKey layout)
{
    return {pScene->getPerspectiveX(layout), pScene->getPerspectiveY(layout), pScene->getPerspectiveZ(layout)};
}

// The row holds the scene, the inherit map, the layout key in two ints, the property id and the
// value. The value comes last, so a test can drop it and keep the rest in place.
QList<MUCmdParam *> perspectiveRow(MUScene *pScene, QMap<int, bool> mapInherits, int nProperty, double dValue)
{
    return {sceneParam(pScene), new MUCmdParam(mapInherits), new MUCmdParam(kWide.first), new MUCmdParam(kWide.second),
            new MUCmdParam(nProperty), new MUCmdParam(dValue)};
}

} // namespace

class TestSceneEdits : public QObject
{
    Q_OBJECT
private slots:
    void sceneSetting_data();
    void sceneSetting();
    void sceneSettingNeedsSceneKind();
    void actionsThatTakeASceneReadOneKind_data();
    void actionsThatTakeASceneReadOneKind();
    void aCommandWithAnUnresolvedActionIsNotPushed();
    void perspectiveInOneLayout_data();
    void perspectiveInOneLayout();
    void perspectiveOfAnotherProperty();
    void perspectiveShortRowSwapsOnlyInherits();
    void perspectiveTooShortDoesNothing();
    void perspectiveOutsideRange_data();
    void perspectiveOutsideRange();
};

void TestSceneEdits::sceneSetting_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<QVariant>("vNew");
    QTest::newRow("auto-advance") << 1013 << QVariant(false);
    QTest::newRow("transition type") << 1027 << QVariant(int(MU::TransitionWipe));
    QTest::newRow("transition duration") << 1028 << QVariant(800);
    QTest::newRow("transition easing") << 1029 << QVariant(int(QEasingCurve::OutBounce));
    QTest::newRow("transition direction") << 1030 << QVariant(int(MU::FromTopRight));
}

void TestSceneEdits::sceneSetting()
{
    QFETCH(int, nId);
    QFETCH(QVariant, vNew);
    Fixture f;
    MUScene *pScene = f.pScene;
    // Enum settings are read as int so that they compare equal to the int variants in the data
    // rows.
    auto read = [nId, pScene]() -> QVariant {
        switch (nId) {
        case 1013: return pScene->getAutoAdvance();
        case 1027: return int(pScene->getTransitionType());
        case 1028: return pScene->getTransitionDuration();
        case 1029: return int(pScene->getTransitionEasing());
        default: return int(pScene->getTransitionDirection());
        }
    };
    auto param = [](const QVariant &v) {
        // The auto-advance setting takes a Bool parameter; types, easing, direction and duration
        // travel as Int.
        return v.userType() == QMetaType::Bool ? new MUCmdParam(v.toBool()) : new MUCmdParam(v.toInt());
    };
    const QVariant vOld = read();
    QVERIFY(vOld != vNew);
    MUElementCommandAction *pAction = f.action(nId, {sceneParam(pScene), param(vNew)});
    pAction->redo();
    QCOMPARE(read(), vNew);
    QCOMPARE(pAction->m_lsParams.at(1)->getType(), int(vNew.userType() == QMetaType::Bool ? MUCmdParam::Bool : MUCmdParam::Int));
    // The first run left the old value in the row, so a second redo acts as an undo.
    pAction->redo();
    QCOMPARE(read(), vOld);
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {sceneParam(pScene), param(vNew)}))), QString());
    // The scene still has the new value from the command above, so this one carries the old value
    // and is destroyed undone.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {sceneParam(pScene), param(vOld)})), DestroyUndone),
             QString());
}

// Two rows are refused for different reasons: the first passes the scene as an element, the second
// has one parameter too many. Each must be reported, hence a count of two.
void TestSceneEdits::sceneSettingNeedsSceneKind()
{
    Fixture f;
    const QJsonObject joBefore = savedProject(f.document);
    MurelTest::ExpectRefusals refusals;
    MUElementCommandAction *pAsElement = f.action(1028, {elementParam(f.pScene), new MUCmdParam(900)});
    MUElementCommandAction *pLong = f.action(1028, {sceneParam(f.pScene), new MUCmdParam(900), new MUCmdParam(1)});
    pAsElement->redo();
    pLong->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(refusals.count(), 2);
    delete pAsElement;
    delete pLong;
}

// Every action that takes a scene, by the row of its run: the parameter a
// builder gets from MUActionTable::sceneParam resolves; the scene handed in
// the other kind is refused, changes nothing and says so.
void TestSceneEdits::actionsThatTakeASceneReadOneKind_data()
{
    // The kind listed is the one the action reads at index 0. Edits that also work on ordinary
    // elements, such as geometry and name, take a scene as an element, while those made for scenes
    // take it as a scene.
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nKind");
    const int nScene = MUCmdParam::Scene;
    const int nElement = MUCmdParam::Element;
    QTest::newRow("auto-advance") << 1013 << nScene;
    QTest::newRow("transition type") << 1027 << nScene;
    QTest::newRow("transition duration") << 1028 << nScene;
    QTest::newRow("transition easing") << 1029 << nScene;
    QTest::newRow("transition direction") << 1030 << nScene;
    QTest::newRow("perspective origin") << 1045 << nScene;
    QTest::newRow("geometry") << 1000 << nElement;
    QTest::newRow("name") << 1007 << nElement;
    QTest::newRow("overflow") << 1012 << nElement;
    QTest::newRow("aspect lock") << 1035 << nElement;
    QTest::newRow("select scene") << int(MUCommandAction::SelectScene) << nScene;
    QTest::newRow("add scene") << int(MUCommandAction::AddScene) << nScene;
    QTest::newRow("remove scene") << int(MUCommandAction::RemoveScene) << nScene;
}

void TestSceneEdits::actionsThatTakeASceneReadOneKind()
{
    QFETCH(int, nId);
    QFETCH(int, nKind);
    // Ties the data row to the action table, so a change of kind in the table fails here before
    // the rest runs.
    QCOMPARE(MUActionTable::objectKind(nId, 0), nKind);
    Fixture f;
    // A second scene is the target, so the fixture's own scene is not the one being selected,
    // added or removed.
    auto *pSecond = new MUScene();
    pSecond->initDefault();
    f.document.getSceneManager()->addScene(pSecond, -1);
    // A row of the right count, the scene first and in the given kind.
    auto row = [&f, nId](MUCmdParam *pTarget) -> MUCommandAction * {
        QList<MUCmdParam *> lsRest;
        // The count has to be right for each id, or the refusal below could come from the length
        // of the row and not from the kind of the scene.
        switch (nId) {
        case MUCommandAction::SelectScene: lsRest << new MUCmdParam(true); break;
        case MUCommandAction::AddScene:
        case MUCommandAction::RemoveScene:
            lsRest << new MUCmdParam(0) << new MUCmdParam(f.document.getSceneManager(), false);
            break;
        case 1000: lsRest << new MUCmdParam(0) << new MUCmdParam(0) << new MUCmdParam(QMap<int, bool>())
                          << new MUCmdParam(QList<int>()); break;
        case 1007: lsRest << new MUCmdParam(QStringLiteral("Renamed")); break;
        case 1012: lsRest << new MUCmdParam(1) << new MUCmdParam(int(MU::ElementScene)) << new MUCmdParam(QMap<int, bool>())
                          << new MUCmdParam(0) << new MUCmdParam(0); break;
        case 1045: lsRest << new MUCmdParam(QMap<int, bool>()) << new MUCmdParam(0) << new MUCmdParam(0)
                          << new MUCmdParam(95) << new MUCmdParam(0.25); break;
        // Auto-advance gets false, the aspect lock gets true, and the transition settings get the
        // int 3.
        default: lsRest << (nId == 1013 || nId == 1035 ? new MUCmdParam(nId == 1035) : new MUCmdParam(3)); break;
        }
        // Ids from 1000 up belong to element actions, which the fixture builds; the scene list
        // actions below that are plain command actions. Both start without parameters and get the
        // same row appended.
        MUCommandAction *pAction = nId >= 1000 ? f.action(nId, {})
                                               : new MUCommandAction(nId, &f.document, 0, false);
        pAction->m_lsParams << pTarget << lsRest;
        return pAction;
    };
    MUCmdParam *pRight = MUActionTable::sceneParam(nId, 0, pSecond);
    QCOMPARE(pRight->getType(), nKind);
    // This action is only asked whether it resolves and is never run, so the project is still
    // untouched for the second half.
    std::unique_ptr<MUCommandAction> pResolving(row(pRight));
    // An empty string means that the objects the action needs were found; otherwise the string
    // tells what is missing.
    QCOMPARE(MUActionTable::unresolved(*pResolving, true), QString());

    // The same scene in the opposite kind. The cast to MUElement picks the constructor that makes
    // an element parameter, since the pointer's static type decides the kind.
    MUCmdParam *pWrong = nKind == MUCmdParam::Scene ? new MUCmdParam(static_cast<MUElement *>(pSecond), false)
                                                   : new MUCmdParam(pSecond, false);
    std::unique_ptr<MUCommandAction> pAction(row(pWrong));
    QVERIFY(!MUActionTable::unresolved(*pAction, true).isEmpty());
    const QJsonObject joBefore = savedProject(f.document);
    MurelTest::ExpectRefusals refusals;
    pAction->redo();
    QCOMPARE(refusals.count(), 1);
    // The report has to name the id of the action, so that a refusal can be traced to its edit.
    QVERIFY2(refusals.seen().first().contains(QString::number(nId)), qPrintable(refusals.seen().first()));
    QCOMPARE(savedProject(f.document), joBefore);
}

// A command that holds an action that cannot find its scene is not put on
// the undo stack as if it had changed something.
void TestSceneEdits::aCommandWithAnUnresolvedActionIsNotPushed()
{
    Fixture f;
    const QJsonObject joBefore = savedProject(f.document);
    const int nBefore = f.document.getUndoStack()->count();
    MurelTest::ExpectRefusals refusals;
    auto *pCommand = new MUCommand(&f.document, QStringLiteral("Change Auto-Advance"), nullptr, nullptr);
    // Auto-advance needs a scene parameter, so passing the scene as an element makes this action
    // unresolved.
    pCommand->addAction(f.action(1013, {elementParam(f.pScene), new MUCmdParam(false)}));
    f.document.submitCommand(pCommand, false);
    // Had the command been pushed, the user would get an undo step that does nothing.
    QCOMPARE(f.document.getUndoStack()->count(), nBefore);
    QCOMPARE(refusals.count(), 1);
    // For a refused command the report carries the text of the command.
    QVERIFY2(refusals.seen().first().contains(QStringLiteral("Change Auto-Advance")), qPrintable(refusals.seen().first()));
    QVERIFY(f.pScene->getAutoAdvance());
    QCOMPARE(savedProject(f.document), joBefore);

    auto *pResolving = new MUCommand(&f.document, QStringLiteral("Change Auto-Advance"), nullptr, nullptr);
    // The same edit with the parameter taken from the action table. It goes on the stack and runs,
    // and the refusal count stays at one.
    pResolving->addAction(f.action(1013, {MUActionTable::sceneParam(1013, 0, f.pScene), new MUCmdParam(false)}));
    f.document.submitCommand(pResolving, false);
    QCOMPARE(f.document.getUndoStack()->count(), nBefore + 1);
    QVERIFY(!f.pScene->getAutoAdvance());
    QCOMPARE(refusals.count(), 1);
}

// One value per axis, within the limits, so what is stored equals what was passed.
void TestSceneEdits::perspectiveInOneLayout_data()
{
    QTest::addColumn<int>("nProperty");
    QTest::addColumn<double>("dValue");
    QTest::newRow("x") << 94 << 0.2;
    QTest::newRow("y") << 95 << 0.75;
    QTest::newRow("z") << 96 << 900.0;
}

void TestSceneEdits::perspectiveInOneLayout()
{
    QFETCH(int, nProperty);
    QFETCH(double, dValue);
    Fixture f;
    MUScene *pScene = f.pScene;
    // Gives the base layout a value of its own, and the full base list is compared later to catch
    // a write that reached the wrong layout.
    pScene->setPerspectiveX(0.3, kBase);
    const QList<double> lsBase = perspective(pScene, kBase);
    const QList<double> lsOld = perspective(pScene, kWide);
    // For y this is 95 - 94 = 1, the second entry of the list.
    const int nAxis = nProperty - 94;
    MUElementCommandAction *pAction = f.action(1045, perspectiveRow(pScene, {{nProperty, false}}, nProperty, dValue));
    pAction->redo();
    QList<double> lsExpected = lsOld;
    // Only the edited axis may differ; the other two must keep their old values.
    lsExpected[nAxis] = dValue;
    QCOMPARE(perspective(pScene, kWide), lsExpected);
    QCOMPARE(perspective(pScene, kBase), lsBase);
    QCOMPARE(pScene->getCurrentLayoutID(), kBase);
    QCOMPARE(inheritEntry(pScene, kWide, nProperty), QStringLiteral("false"));
    // The swap must save the old value of the same axis, or undo would write one axis into
    // another.
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), lsOld.at(nAxis));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsMapInherits(), (QMap<int, bool>{{nProperty, true}}));
    pAction->undo();
    QCOMPARE(perspective(pScene, kWide), lsOld);
    QCOMPARE(inheritEntry(pScene, kWide, nProperty), QStringLiteral("none"));
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document,
                               f.command(f.action(1045, perspectiveRow(pScene, {{nProperty, false}}, nProperty, dValue)))),
             QString());
}

void TestSceneEdits::perspectiveOfAnotherProperty()
{
    Fixture f;
    MUScene *pScene = f.pScene;
    const QList<double> lsOld = perspective(pScene, kWide);
    MUElementCommandAction *pAction = f.action(1045, perspectiveRow(pScene, {{MU::PropPerspectiveOriginX, false}}, 90, 0.9));
    pAction->redo();
    QCOMPARE(perspective(pScene, kWide), lsOld);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 0.0);
    QCOMPARE(inheritEntry(pScene, kWide, MU::PropPerspectiveOriginX), QStringLiteral("false"));
    delete pAction;
}

// Five parameters are still accepted for this id. Without a value there is no coordinate to swap,
// but the inherit map goes in on redo and comes out on undo.
void TestSceneEdits::perspectiveShortRowSwapsOnlyInherits()
{
    Fixture f;
    MUScene *pScene = f.pScene;
    const QList<double> lsOld = perspective(pScene, kWide);
    QList<MUCmdParam *> ls = perspectiveRow(pScene, {{MU::PropPerspectiveOriginY, false}}, 95, 0.1);
    // The action is built after this, so the dropped value has no other owner and is deleted here.
    delete ls.takeLast();
    MUElementCommandAction *pAction = f.action(1045, ls);
    pAction->redo();
    QCOMPARE(perspective(pScene, kWide), lsOld);
    QCOMPARE(inheritEntry(pScene, kWide, MU::PropPerspectiveOriginY), QStringLiteral("false"));
    QCOMPARE(pScene->getCurrentLayoutID(), kBase);
    pAction->undo();
    QCOMPARE(inheritEntry(pScene, kWide, MU::PropPerspectiveOriginY), QStringLiteral("none"));
    delete pAction;
}

void TestSceneEdits::perspectiveTooShortDoesNothing()
{
    // Each malformed row is refused, not run.
    MurelTest::ExpectRefusals refusals;
    Fixture f;
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction =
        f.action(1045, {sceneParam(f.pScene), new MUCmdParam(QMap<int, bool>{{94, false}}), new MUCmdParam(1)});
    // A scene passed as an element is not taken either.
    QList<MUCmdParam *> lsAsElement = perspectiveRow(f.pScene, {{95, false}}, 95, 0.2);
    // Overwriting the parameter changes its kind to element, while the count and the other entries
    // stay right.
    lsAsElement[0]->setValue(static_cast<MUElement *>(f.pScene), false);
    MUElementCommandAction *pAsElement = f.action(1045, lsAsElement);
    pAction->redo();
    pAsElement->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(refusals.count(), 2);
    delete pAction;
    delete pAsElement;
}

// Finite values are clamped: x and y to -100 to 100, z to 1 to 10000. So 250.0 becomes 100.0 for
// x, and 0.0 becomes 1.0 for z. NaN and infinity are refused, and the stored column then holds the
// value set before the edit.
void TestSceneEdits::perspectiveOutsideRange_data()
{
    QTest::addColumn<int>("nProperty");
    QTest::addColumn<double>("dValue");
    QTest::addColumn<double>("dStored");
    QTest::addColumn<bool>("bRefused");
    QTest::newRow("x above") << 94 << 250.0 << 100.0 << false;
    QTest::newRow("y below") << 95 << -101.0 << -100.0 << false;
    QTest::newRow("z below one") << 96 << 0.0 << 1.0 << false;
    QTest::newRow("z above") << 96 << 50000.0 << 10000.0 << false;
    QTest::newRow("x not a number") << 94 << std::numeric_limits<double>::quiet_NaN() << 0.5 << true;
    QTest::newRow("z infinite") << 96 << std::numeric_limits<double>::infinity() << 1200.0 << true;
}

void TestSceneEdits::perspectiveOutsideRange()
{
    QFETCH(int, nProperty);
    QFETCH(double, dValue);
    QFETCH(double, dStored);
    QFETCH(bool, bRefused);
    Fixture f;
    MUScene *pScene = f.pScene;
    // Start values for the two refused rows, which expect 0.5 and 1200.0 to survive.
    pScene->setPerspectiveX(0.5, kWide);
    pScene->setPerspectiveZ(1200.0, kWide);
    MUElementCommandAction *pAction = f.action(1045, perspectiveRow(pScene, {{nProperty, false}}, nProperty, dValue));
    pAction->redo();
    QCOMPARE(perspective(pScene, kWide).at(nProperty - 94), dStored);
    // A clamped value still counts as an override and gets its entry, but a refused one must leave
    // the inherit map untouched too.
    QCOMPARE(inheritEntry(pScene, kWide, nProperty), bRefused ? QStringLiteral("none") : QStringLiteral("false"));
    delete pAction;
}

MUREL_TEST(TestSceneEdits)
#include "tst_sceneedits.moc"
