#include "testregistry.h"
#include "commandfixtures.h"

#include "commands/canvas/mucanvasinsertion.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtWidgets/QUndoStack>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The names of functions, in list order.
QStringList functionNamesInOrder(const QList<MUFunction *> &lsFunctions)
{
    QStringList ls;
    for (const MUFunction *pFunction : lsFunctions)
        ls << (pFunction ? pFunction->getName() : QStringLiteral("null"));
    return ls;
}

// The functions the add-function actions of a command add, in order.
QStringList functionsAddedByCommand(MUCommand *pCommand)
{
    QList<MUFunction *> ls;
    for (MUCommandAction *pAction : pCommand->getActions()) {
        if (pAction->m_nActionId == MUCommandAction::AddFunction)
            ls << pAction->m_lsParams.at(0)->getAsJSFunction();
    }
    return functionNamesInOrder(ls);
}

// A project in a folder of its own whose scene runs each of its user
// functions on a click. The functions are made first and then listed in
// the manager in the order eAddressOrder gives their addresses, so that
// the list order and the order of the objects in memory can differ; they
// are named "f0", "f1", ... in the manager's order.
enum AddressOrder { AscendingAddresses, DescendingAddresses };

struct SymbolSourceProject {
    QTemporaryDir dir;
    MUDocument document;

    SymbolSourceProject(int nFunctions, AddressOrder eAddressOrder)
    {
        QDir().mkpath(dir.filePath("S"));
        document.setFileName(dir.filePath("S/S.murel"));
        document.openTempDocument(120, 80, 1, false);
        QList<MUFunction *> lsMade;
        for (int i = 0; i < nFunctions; ++i) {
            auto *pFunction = new MUFunction();
            pFunction->setUuid(QUuid::createUuid());
            pFunction->setContent(QStringLiteral("return 1;"));
            lsMade << pFunction;
        }
        std::sort(lsMade.begin(), lsMade.end(), [eAddressOrder](MUFunction *a, MUFunction *b) {
            return eAddressOrder == AscendingAddresses ? std::less<MUFunction *>()(a, b)
                                                       : std::less<MUFunction *>()(b, a);
        });
        MUScene *pScene = document.getSceneManager()->getCurrentScene();
        for (int i = 0; i < lsMade.size(); ++i) {
            lsMade.at(i)->setName(QStringLiteral("f%1").arg(i));
            document.getFunctionManager()->addFunction(lsMade.at(i), -1);
        }
        // The listeners refer to the functions in reverse, so that neither
        // the order of use nor the order in memory is the list's.
        for (int i = lsMade.size() - 1; i >= 0; --i) {
            auto *pListener = new MUEventListener();
            pListener->setEventType(MUEventListener::EventMouseClick);
            pListener->setActionType(MUEventListener::ActionRunJavaScript);
            pListener->setActionData(QJsonObject{{"function_id", lsMade.at(i)->getId()}});
            pScene->addEventListener(pListener, -1);
        }
    }
};

} // namespace

// The user functions that a symbol brings into a project arrive in the
// order the symbol lists them, whatever the order of the objects in memory,
// and the Insert Symbol step adds them in that order.
class TestSymbolFunctionOrder : public QObject
{
    Q_OBJECT
private slots:
    void symbolFunctionsArriveInTheSymbolsOrder_data()
    {
        QTest::addColumn<int>("eAddressOrder");
        QTest::addColumn<QStringList>("lsInTarget"); // functions the target has already
        QTest::addColumn<QStringList>("lsAdded");
        const QStringList lsAll{"f0", "f1", "f2", "f3", "f4"};
        QTest::newRow("ascending addresses") << int(AscendingAddresses) << QStringList{} << lsAll;
        QTest::newRow("descending addresses") << int(DescendingAddresses) << QStringList{} << lsAll;
        QTest::newRow("descending, two already in the project")
            << int(DescendingAddresses) << QStringList{"f1", "f3"} << QStringList{"f0", "f2", "f4"};
    }
    void symbolFunctionsArriveInTheSymbolsOrder()
    {
        QFETCH(int, eAddressOrder);
        QFETCH(QStringList, lsInTarget);
        QFETCH(QStringList, lsAdded);
        SymbolSourceProject source(5, AddressOrder(eAddressOrder));
        QCOMPARE(functionNamesInOrder(source.document.getFunctionManager()->getFunctions()),
                 (QStringList{"f0", "f1", "f2", "f3", "f4"}));
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("P"));
        MUDocument target;
        target.setFileName(dir.filePath("P/P.murel"));
        target.openTempDocument(640, 480, 1, false);
        MUFunctionManager *pTargetFunctions = target.getFunctionManager();
        for (const QString &strName : lsInTarget) {
            MUFunction *pSame = source.document.getFunctionManager()->findFunctionByName(strName)->clone();
            pSame->setId(-1);
            pTargetFunctions->addFunction(pSame, -1);
        }

        std::unique_ptr<MUSymbol> pClone(static_cast<MUSymbol *>(&source.document)->clone());
        QList<MUResource *> lsResources;
        QList<MUFunction *> lsFunctions;
        target.prepareToAddSymbol(pClone.get(), &source.document, lsResources, lsFunctions);
        QCOMPARE(functionNamesInOrder(lsFunctions), lsAdded);
        QCOMPARE(functionNamesInOrder(pTargetFunctions->getFunctions()), lsInTarget + lsAdded);
    }

    void insertSymbolAddsTheFunctionsInTheSymbolsOrder()
    {
        QTemporaryDir dir;
        const QString strSymbolFile = dir.filePath("widget.murelsym");
        {
            SymbolSourceProject source(4, DescendingAddresses);
            QVERIFY(source.document.saveToPackage(strSymbolFile));
        }
        QDir().mkpath(dir.filePath("P"));
        MUDocument project;
        project.setFileName(dir.filePath("P/P.murel"));
        project.openTempDocument(640, 480, 1, false);
        MUScene *pScene = project.getSceneManager()->getCurrentScene();
        const QStringList lsOrder{"f0", "f1", "f2", "f3"};

        const MUCanvasInsertion::Result result =
            MUCanvasInsertion::importSymbolFiles(&project, pScene, {strSymbolFile}, {}, {});
        QVERIFY(result.pCommand);
        QCOMPARE(result.nInserted, 1);
        // The functions come first, in the symbol's order.
        const int nAdd = MUCommandAction::AddFunction;
        QCOMPARE(actionIds(result.pCommand).mid(0, 5), (QList<int>{nAdd, nAdd, nAdd, nAdd, MUCommandAction::RestoreResources}));
        QCOMPARE(functionsAddedByCommand(result.pCommand), lsOrder);
        project.submitCommand(result.pCommand, false);
        MUFunctionManager *pFunctions = project.getFunctionManager();
        QCOMPARE(functionNamesInOrder(pFunctions->getFunctions()), lsOrder);
        QUndoStack *pStack = project.getUndoStack();
        pStack->undo();
        QVERIFY(pFunctions->getFunctions().isEmpty());
        pStack->redo();
        QCOMPARE(functionNamesInOrder(pFunctions->getFunctions()), lsOrder);
    }
};

MUREL_TEST(TestSymbolFunctionOrder)
#include "tst_symbolfunctionorder.moc"
