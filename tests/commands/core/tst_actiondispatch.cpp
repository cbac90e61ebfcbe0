/*
 * Runs command actions against a small document and checks that they change it when their
 * parameters fit and leave it alone when they don't. A page record is JSON text that actionFrom()
 * turns into an action, with an object from Model::target() put in front of the parsed parameters;
 * the tests then call redo() and undo() and look at the model. The count rules of MUActionTable
 * are also tested apart from any run, by id and direction. The last test sends random ids and
 * parameters through one shared model, where objects may be destroyed on the way, so it follows
 * them through QPointer.
 */
#include "testregistry.h"
#include "refusals.h"

#include "commandfixture.h"
#include "commands/muactiontable.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QtTest>
#include <QUuid>

namespace {

// What a malformed record is run against, and how to tell that nothing
// changed.
struct Model {
    MUDocument document;
    MUResource *pResource = nullptr;
    MUScene *pScene = nullptr;
    MUElement *pDiv = nullptr;
    QUuid uuid;

    Model()
    {
        pResource = addResource(document, QStringLiteral("res"));
        uuid = pResource->getUuid();
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pDiv = MUElementFactory::createElement(MU::ElementDiv);
        pDiv->setId(5);
        pScene->addChild(pDiv, -1);
    }

    // Joins six values with bars, so a single string comparison notices a change of name, uuid,
    // selection or number of children. Other properties, such as the id of pDiv, are not covered.
    QString state() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(pResource->getName(), pResource->getUuid().toString())
            .arg(pScene->isSelected())
            .arg(pDiv->isSelected())
            .arg(pScene->getChildren().size())
            .arg(document.getSceneManager()->getSelectedScenes().size());
    }

    // The object put first in an action's list for a record.
    MUCmdParam *target(const QString &strKind)
    {
        // The false flag leaves the object with the model, so destroying the action's parameter
        // must not delete it.
        if (strKind == "resource")
            return new MUCmdParam(pResource, false);
        if (strKind == "scene")
            return new MUCmdParam(pScene, false);
        if (strKind == "element")
            return new MUCmdParam(pDiv, false);
        if (strKind == "manager")
            return new MUCmdParam(pScene->getTimelineManager(), false);
        // A typed null picks the scene constructor. The parameter then has the right kind but no
        // object behind it, which a test of the kind alone would let through.
        if (strKind == "nullscene")
            return new MUCmdParam(static_cast<MUScene *>(nullptr), false);
        if (strKind == "nullresource")
            return new MUCmdParam(static_cast<MUResource *>(nullptr), false);
        return nullptr;
    }
};

// Builds an action from a page record; the first parameter may be a model
// object the page cannot name.
MUCommandAction *actionFrom(Model &model, const QByteArray &baRecord, const QString &strTarget)
{
    MUUpdateViewInfo info;
    info.parse(QJsonDocument::fromJson(baRecord).object(), nullptr);
    auto *pAction = new MUCommandAction(info.cmd, &model.document, 0, false);
    if (MUCmdParam *pTarget = model.target(strTarget))
        pAction->m_lsParams.append(pTarget);
    pAction->m_lsParams.append(*info.params);
    // Frees the list container and not the parameters in it, whose pointers are now in the
    // action's list.
    delete info.params;
    return pAction;
}

} // namespace

class TestActionDispatch : public QObject
{
    Q_OBJECT

private slots:
    void everyEditingIdHasACountRule();
    void countRules_data();
    void countRules();
    void malformedRecordsDoNothing_data();
    void malformedRecordsDoNothing();
    void nullEntryFailsTheCountTest();
    void valueSwapRunTwiceRestores();
    void fuzzRandomRecords();
};

void TestActionDispatch::everyEditingIdHasACountRule()
{
    for (int nId = -2; nId <= 1050; ++nId) {
        bool bAccepts = false;
        // Stops at the first accepted count. Counts above 12 are not tried, so an editing id whose
        // forward minimum is higher than that would fail here until the limit is raised.
        for (int nCount = 0; nCount <= 12 && !bAccepts; ++nCount)
            bAccepts = MUActionTable::countRule(nId, true).accepts(nCount);
        const bool bEditing = !MUActionTable::isNoticeId(nId);
        QVERIFY2(bAccepts == bEditing, qPrintable(QString::number(nId)));
        // The expected ids are written out instead of read from the table: 1 to 102 without twelve
        // exceptions, which leaves 90 editing ids. Turning an id into a notice, or back, means
        // changing this list too.
        QCOMPARE(bEditing, nId >= 1 && nId <= 102 && nId != 41 && nId != 42 && nId != 43 && nId != 51
                               && nId != 53 && nId != 54 && nId != 55 && nId != 64 && nId != 74
                               && nId != 75 && nId != 76 && nId != 82);
    }
}

void TestActionDispatch::countRules_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QList<int>>("accepted");
    QTest::addColumn<QList<int>>("refused");
    QTest::newRow("1 three or four") << 1 << true << QList<int>{3, 4} << QList<int>{0, 2, 5};
    QTest::newRow("12 exact") << 12 << true << QList<int>{2} << QList<int>{1, 3};
    QTest::newRow("17 with its kept place") << 17 << true << QList<int>{3, 4} << QList<int>{2, 5};
    QTest::newRow("20 with its kept place") << 20 << false << QList<int>{5, 6} << QList<int>{4, 7};
    // Id 26 needs a different count in each direction, 2 to go forward and 4 to go back, so a
    // lookup that ignored the direction would fail one of these two rows.
    QTest::newRow("26 forward") << 26 << true << QList<int>{2} << QList<int>{4};
    QTest::newRow("26 backward") << 26 << false << QList<int>{4} << QList<int>{2};
    // An empty list makes its loop in countRules() run zero times, so this row checks acceptance
    // alone, and the notice rows at the end check refusal alone.
    QTest::newRow("39 any") << 39 << true << QList<int>{0, 1, 9} << QList<int>{};
    QTest::newRow("65 at least") << 65 << true << QList<int>{1, 3} << QList<int>{0};
    QTest::newRow("86 at least") << 86 << true << QList<int>{4, 9} << QList<int>{3};
    QTest::newRow("71 exact") << 71 << true << QList<int>{6} << QList<int>{5, 7};
    QTest::newRow("82 notice") << 82 << true << QList<int>{} << QList<int>{0, 1};
    QTest::newRow("103 notice") << 103 << true << QList<int>{} << QList<int>{0, 1};
}

void TestActionDispatch::countRules()
{
    QFETCH(int, id);
    QFETCH(bool, forward);
    QFETCH(QList<int>, accepted);
    QFETCH(QList<int>, refused);
    const MUActionTable::CountRule rule = MUActionTable::countRule(id, forward);
    for (int n : accepted)
        QVERIFY2(rule.accepts(n), qPrintable(QString::number(n)));
    for (int n : refused)
        QVERIFY2(!rule.accepts(n), qPrintable(QString::number(n)));
}

void TestActionDispatch::malformedRecordsDoNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("record");
    auto row = [](const char *name, const char *target, const char *json) {
        QTest::newRow(name) << QString::fromLatin1(target) << QByteArray(json);
    };
    // The target counts as a parameter. Id 48 needs 2, so the short row gives it the resource
    // alone, and the long row gives it the resource and two strings, 3 together.
    row("48 short", "resource", R"({"cmd":48})");
    row("48 long", "resource", R"({"cmd":48,"params":[{"type":5,"value":"x"},{"type":5,"value":"y"}]})");
    // This row and the next two have the right count, 2, and fail on the first parameter instead:
    // a string, then a null resource, then a scene.
    row("48 no target", "", R"({"cmd":48,"params":[{"type":5,"value":"x"},{"type":5,"value":"y"}]})");
    row("48 null target", "nullresource", R"({"cmd":48,"params":[{"type":5,"value":"x"}]})");
    row("48 wrong target", "scene", R"({"cmd":48,"params":[{"type":5,"value":"x"}]})");
    row("63 short", "resource", R"({"cmd":63})");
    row("63 null target", "nullresource", R"({"cmd":63,"params":[{"type":5,"value":"{00000000-0000-0000-0000-000000000001}"}]})");
    row("7 short", "scene", R"({"cmd":7})");
    row("7 null scene", "nullscene", R"({"cmd":7,"params":[{"type":4,"value":true}]})");
    row("7 element as scene", "element", R"({"cmd":7,"params":[{"type":4,"value":true}]})");
    row("7 only a flag", "", R"({"cmd":7,"params":[{"type":4,"value":true},{"type":4,"value":true}]})");
    row("33 short", "element", R"({"cmd":33})");
    row("33 scene kind", "", R"({"cmd":33,"params":[{"type":12},{"type":4,"value":true}]})");
    row("33 three", "element", R"({"cmd":33,"params":[{"type":4,"value":true},{"type":4,"value":true}]})");
    row("11 no timeline", "manager", R"({"cmd":11,"params":[{"type":15}]})");
    row("11 short", "manager", R"({"cmd":11})");
    // The next five rows carry a resource and a string, exactly what a rename with id 48 takes, so
    // an id wrongly treated as 48 would show as a changed name.
    row("unknown 0", "resource", R"({"cmd":0,"params":[{"type":5,"value":"x"}]})");
    row("unknown 104", "resource", R"({"cmd":104,"params":[{"type":5,"value":"x"}]})");
    row("unknown 1000", "resource", R"({"cmd":1000,"params":[{"type":5,"value":"x"}]})");
    row("unknown negative", "resource", R"({"cmd":-48,"params":[{"type":5,"value":"x"}]})");
    row("no cmd", "resource", R"({"params":[{"type":5,"value":"x"}]})");
    row("garbage kinds", "", R"({"cmd":33,"params":[{"type":77,"value":5},{"type":-1,"value":true}]})");
    // Id 39 accepts any count according to countRules_data(), so the count test cannot stop this
    // row. What it lacks is the resource: kind 23 comes without an object.
    row("39 no resources", "", R"({"cmd":39,"params":[{"type":1,"value":3},{"type":23}]})");
    row("62 unknown symbol", "", R"({"cmd":62,"params":[{"type":1,"value":999},{"type":1,"value":998}]})");
    row("62 short", "", R"({"cmd":62,"params":[{"type":1,"value":-1}]})");
    row("every id short", "", R"({"cmd":3})");
}

void TestActionDispatch::malformedRecordsDoNothing()
{
    // Each malformed row is refused, not run.
    MurelTest::ExpectRefusals refusals;
    QFETCH(QString, target);
    QFETCH(QByteArray, record);
    Model model;
    const QString strBefore = model.state();
    MUCommand command(&model.document, QString(), nullptr, nullptr);
    command.addAction(actionFrom(model, record, target));
    // Some ids allow a longer list that includes a kept value, so the size is noted here to show
    // that a refused run adds nothing.
    const int nParams = command.getActions().first()->m_lsParams.size();
    MessageLog log(&model.document);
    command.redo();
    command.undo();
    command.redo();
    QCOMPARE(model.state(), strBefore);
    QCOMPARE(command.getActions().first()->m_lsParams.size(), nParams);
    // Still announced.
    QCOMPARE(log.ids().size(), 6);
    // Three runs give six messages, two for each run. The last one is id 41, which is a notice id
    // and not an editing one.
    QCOMPARE(log.ids().last(), 41);
}

void TestActionDispatch::nullEntryFailsTheCountTest()
{
    // Each malformed row is refused, not run.
    MurelTest::ExpectRefusals refusals;
    Model model;
    MUCommandAction action(48, &model.document, 2, false);
    action.m_lsParams.append(new MUCmdParam(model.pResource, false));
    // With this entry the list has the 2 parameters that id 48 needs, so the refusal can come only
    // from the null.
    action.m_lsParams.append(nullptr);
    QVERIFY(!MUActionTable::passesCountTest(action, true));
    action.redo();
    action.undo();
    // One refusal for redo() and one for undo(); asking passesCountTest() directly adds none.
    QCOMPARE(refusals.count(), 2);
    QCOMPARE(model.pResource->getName(), QStringLiteral("res"));
    // Indexes 0 and 1 exist in this list. 2 lies just past the end and -1 before the start, and
    // both give null instead of an access outside the list.
    QVERIFY(!MUActionTable::paramAt(action, 2));
    QVERIFY(!MUActionTable::paramAt(action, -1));
    action.m_lsParams.removeLast();
}

void TestActionDispatch::valueSwapRunTwiceRestores()
{
    Model model;
    MUCommandAction rename(48, &model.document, 2, false);
    rename.m_lsParams << new MUCmdParam(model.pResource, false) << new MUCmdParam(QStringLiteral("next"));
    // A run trades the name with the parameter: the name goes from "res" to "next" while the
    // parameter goes from "next" to "res". Running the same step again trades them back.
    rename.redo();
    QCOMPARE(model.pResource->getName(), QStringLiteral("next"));
    QCOMPARE(rename.m_lsParams.at(1)->getAsString(), QStringLiteral("res"));
    rename.redo();
    QCOMPARE(model.pResource->getName(), QStringLiteral("res"));

    // A parameter of another kind reads as empty: the name becomes empty
    // and the old one is kept for the way back.
    MUCommandAction odd(48, &model.document, 2, false);
    // The parameter holds the integer 12 at first. The run has to turn it into the string "res",
    // or undo() would have no name to write back.
    odd.m_lsParams << new MUCmdParam(model.pResource, false) << new MUCmdParam(12);
    odd.redo();
    QCOMPARE(model.pResource->getName(), QString());
    odd.undo();
    QCOMPARE(model.pResource->getName(), QStringLiteral("res"));

    MUCommandAction select(33, &model.document, 2, false);
    select.m_lsParams << new MUCmdParam(model.pDiv, false) << new MUCmdParam(true);
    select.redo();
    QVERIFY(model.pDiv->isSelected());
    QCOMPARE(select.m_lsParams.at(1)->getAsBool(), false);
    select.undo();
    QVERIFY(!model.pDiv->isSelected());
}

void TestActionDispatch::fuzzRandomRecords()
{
    // Most random rows are refused, not run.
    MurelTest::ExpectRefusals refusals;
    Model model;
    MUTimelineManager *pManager = model.pScene->getTimelineManager();
    QPointer<MUTimeline> pTimeline = pManager->getCurrentTimeline();
    // Runs that take objects out of the model may hand them to a parameter
    // that is then destroyed: only what is still alive is offered again.
    QPointer<MUScene> pScene = model.pScene;
    QPointer<MUElement> pDiv = model.pDiv;
    // The fixed seed gives the same draws each time, so a failing round can be repeated. Adding or
    // removing a draw changes the rounds after it.
    QRandomGenerator random(20261212);
    const QList<int> lsIds = [] {
        QList<int> ls;
        for (int n = -2; n <= 106; ++n)
            ls.append(n);
        ls << 1000 << 1020 << 1045 << 5000;
        return ls;
    }();

    for (int nRound = 0; nRound < 3000; ++nRound) {
        const int nId = lsIds.at(random.bounded(lsIds.size()));
        auto *pAction = new MUCommandAction(nId, &model.document, 0, random.bounded(4) == 0);
        const int nCount = random.bounded(7);
        QList<QPointer<MUElement>> lsParsed;
        for (int i = 0; i < nCount; ++i) {
            MUCmdParam *pParam = nullptr;
            switch (random.bounded(16)) {
            case 0: pParam = new MUCmdParam(int(random.bounded(2000)) - 1000); break;
            case 1: pParam = new MUCmdParam(random.generateDouble()); break;
            case 2: pParam = new MUCmdParam(random.bounded(2) == 0); break;
            case 3: pParam = new MUCmdParam(QStringLiteral("s%1").arg(random.bounded(5))); break;
            case 4: pParam = new MUCmdParam(QPointF(random.bounded(9), 1)); break;
            case 5: pParam = new MUCmdParam(QJsonObject{{"a", 1}}); break;
            case 6: pParam = new MUCmdParam(qMakePair(int(random.bounded(3)), 0)); break;
            case 7: pParam = new MUCmdParam(QVariant(3)); break;
            case 8: pParam = new MUCmdParam(model.pResource, false); break;
            // A destroyed object is replaced by an empty parameter, which keeps the list at nCount
            // entries.
            case 9: pParam = pScene ? new MUCmdParam(pScene.data(), false) : new MUCmdParam(); break;
            case 10: pParam = pDiv ? new MUCmdParam(pDiv.data(), false) : new MUCmdParam(); break;
            case 11: pParam = pScene ? new MUCmdParam(pScene->getTimelineManager(), false) : new MUCmdParam(); break;
            case 12: pParam = pTimeline ? new MUCmdParam(pTimeline.data(), false) : new MUCmdParam(); break;
            case 13: pParam = new MUCmdParam(static_cast<MUSymbol *>(&model.document), false); break;
            case 14: {
                // A record of any kind, read as the page sends it.
                pParam = new MUCmdParam();
                // Kinds 0 to 39, each with an object as value. Kind 11 can build an element from
                // the inner type, and the parameter does not own it after parsing, so its pointer
                // is noted for the cleanup after the round.
                const int nKind = int(random.bounded(40));
                QJsonObject joRecord{{"type", nKind}, {"value", QJsonObject{{"type", int(random.bounded(12))}}}};
                pParam->parse(joRecord, nullptr);
                if (MUElement *pNew = pParam->getAsElement())
                    lsParsed.append(pNew);
                break;
            }
            default: pParam = new MUCmdParam(); break;
            }
            pAction->m_lsParams.append(pParam);
        }
        const int nRuns = 1 + random.bounded(4);
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            // Runs alternate and start with redo(), so 3 runs mean redo, undo, redo, and the
            // action is then destroyed with its last step not undone.
            if (nRun % 2 == 0)
                pAction->redo();
            else
                pAction->undo();
        }
        // This has to come before the cleanup. If a run made a parameter the owner of a parsed
        // element, the element is deleted here and its QPointer turns null, so the loop below
        // skips it.
        delete pAction;
        // A new element from the page that no run took into the model is
        // its reader's to free.
        for (const QPointer<MUElement> &pNew : qAsConst(lsParsed))
            if (pNew && !pNew->getParent())
                delete pNew.data();
    }

    // The model is still whole.
    QVERIFY(pScene);
    QVERIFY(pManager->getTimelines().contains(pManager->getCurrentTimeline()));
    QCOMPARE(model.document.getSceneManager()->getSelectedScenes().contains(pScene.data()), pScene->isSelected());
    // A run may have removed or destroyed the element, and both are accepted. If it still has a
    // parent, it must be found below the scene.
    if (pDiv && pDiv->getParent())
        QVERIFY(pScene->isParentOf(pDiv.data()));
    if (!pDiv)
        model.pDiv = nullptr;
}

MUREL_TEST(TestActionDispatch)
#include "tst_actiondispatch.moc"
