/*
 * Runs the undoable actions that add, remove and change a function, and checks that undo takes
 * each change back. The tests build an action from an id and a parameter list, then alternate redo
 * and undo and read the model and the parameters after each run. The parameters are part of the
 * state: they take up replaced values and the ownership of a function that is out of the list. A
 * shared count of live functions shows who frees what.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"

#include <QJsonArray>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace {

int g_nFunctionsAlive = 0;

// Counts live functions so that leaks and double deletes show.
class CountedFunction : public MUFunction
{
public:
    explicit CountedFunction(const QString &strName)
    {
        setName(strName);
        ++g_nFunctionsAlive;
    }
    ~CountedFunction() override { --g_nFunctionsAlive; }
};

QStringList names(const MUFunctionManager &manager)
{
    QStringList ls;
    for (const MUFunction *pFunction : manager.getFunctions())
        ls << pFunction->getName();
    return ls;
}

} // namespace

class TestFunctionActions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, so a count left over from a failed row does not
    // reach the next one.
    void init() { g_nFunctionsAlive = 0; }
    void addRemoveFunction_data();
    void addRemoveFunction();
    void changeFunction();
};

void TestFunctionActions::addRemoveFunction_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyAfterUndo");
    QTest::newRow("add, destroyed in the model") << 44 << false;
    QTest::newRow("add, destroyed undone") << 44 << true;
    QTest::newRow("remove, destroyed removed") << 45 << false;
    QTest::newRow("remove, destroyed undone") << 45 << true;
}

void TestFunctionActions::addRemoveFunction()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyAfterUndo);
    const bool bAdd = nId == 44;
    {
        MUFunctionManager manager;
        manager.addFunction(new CountedFunction("a"), -1);
        manager.addFunction(new CountedFunction("c"), -1);
        MUFunction *pB = new CountedFunction("b");
        if (!bAdd)
            manager.addFunction(pB, 1);
        // The function parameter starts as owner only for an addition, since a listed function
        // belongs to the manager. A removal passes -1 as index and leaves it to the action to
        // record the real one.
        std::unique_ptr<MUCommandAction> pAction(newAction(
            nId, {new MUCmdParam(pB, bAdd), new MUCmdParam(&manager, false), new MUCmdParam(bAdd ? 1 : -1)}));
        const QStringList lsIn{"a", "b", "c"};
        const QStringList lsOut{"a", "c"};
        pAction->redo();
        QCOMPARE(names(manager), bAdd ? lsIn : lsOut);
        QCOMPARE(pAction->m_lsParams.at(0)->ownsObject(), !bAdd);
        pAction->undo();
        QCOMPARE(names(manager), bAdd ? lsOut : lsIn);
        QCOMPARE(pAction->m_lsParams.at(0)->ownsObject(), bAdd);
        // The index it stood at is recorded, and the next run puts it back there.
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1);
        if (!bDestroyAfterUndo) {
            pAction->redo();
            QCOMPARE(names(manager), bAdd ? lsIn : lsOut);
            if (!bAdd)
                QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1);
        }
        // Nothing may be freed while the action lives: a, b and c exist whether b is listed or
        // held by its parameter.
        QCOMPARE(g_nFunctionsAlive, 3);
        // Destroyed while b is out of the list, the action takes b with it and 2 functions remain;
        // otherwise the manager keeps all 3.
        pAction.reset();
        QCOMPARE(g_nFunctionsAlive, manager.getFunctions().size());
    }
    QCOMPARE(g_nFunctionsAlive, 0);
}

void TestFunctionActions::changeFunction()
{
    // The function lives on the stack, so its parameter is passed without ownership and must not
    // delete it.
    CountedFunction function("f");
    function.setContent("return 1;");
    function.setParams({"x"});
    const QUuid uuidOld = QUuid::createUuid();
    function.setUuid(uuidOld);
    const QUuid uuidNew = QUuid::createUuid();
    std::unique_ptr<MUCommandAction> pAction(newAction(
        46, {new MUCmdParam(&function, false), new MUCmdParam(QStringLiteral("g")),
             new MUCmdParam(QStringLiteral("return y;")), new MUCmdParam(QJsonArray{"y", "z"}),
             new MUCmdParam(uuidNew.toString())}));
    pAction->redo();
    QCOMPARE(function.getName(), QStringLiteral("g"));
    QCOMPARE(function.getContent(), QStringLiteral("return y;"));
    QCOMPARE(function.getParams(), (QStringList{"y", "z"}));
    QCOMPARE(function.getUuid(), uuidNew);
    // After a run the parameters hold the replaced values, which the undo needs to write back.
    QCOMPARE(pAction->m_lsParams.at(4)->getAsString(), uuidOld.toString());
    QCOMPARE(pAction->m_lsParams.at(3)->getAsJsonArray(), (QJsonArray{"x"}));
    pAction->undo();
    QCOMPARE(function.getName(), QStringLiteral("f"));
    QCOMPARE(function.getContent(), QStringLiteral("return 1;"));
    QCOMPARE(function.getParams(), QStringList{"x"});
    QCOMPARE(function.getUuid(), uuidOld);
    pAction->redo();
    QCOMPARE(function.getUuid(), uuidNew);
    QCOMPARE(function.getParams(), (QStringList{"y", "z"}));
}

MUREL_TEST(TestFunctionActions)
#include "tst_functionactions.moc"
