#include "testregistry.h"

#include "../core/commandfixture.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// A document with one scene whose manager holds the main timeline and a
// second timeline "B"; the main timeline is current.
struct Fixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUTimelineManager *pManager = nullptr;
    MUTimeline *pMain = nullptr;
    MUTimeline *pB = nullptr;

    Fixture()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pManager = pScene->getTimelineManager();
        pMain = pManager->getMainTimeline();
        pB = new MUTimeline(pScene);
        pB->setName(QStringLiteral("B"));
        pManager->addTimeline(pB, -1);
        pManager->setCurrentTimeline(pMain);
    }
};

QString labels(const MUTimeline *pTimeline)
{
    QStringList ls;
    const QMap<QString, int> map = pTimeline->getMapLabel2TS();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        ls << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return ls.join(',');
}

} // namespace

class TestTimelineActions : public QObject
{
    Q_OBJECT
private slots:
    void addRemoveTimeline_data();
    void addRemoveTimeline();
    void removeLastTimelineIsRefused();
    void timelineMissingFromManager_data();
    void timelineMissingFromManager();
    void currentTimeline();
    void currentTimelineDestroyedWithCommand();
    void elementsHoldWhatTheShownTimelineGives_data();
    void elementsHoldWhatTheShownTimelineGives();
    void renameTimeline();
    void labelActions_data();
    void labelActions();
    void movedMissingLabelKeepsLaterTime();
    void missingTimelineDoesNothing_data();
    void missingTimelineDoesNothing();
};

void TestTimelineActions::addRemoveTimeline_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<bool>("bDestroyAfterUndo");
    // Adding a new timeline C: index -1 appends, the real index is stored.
    QTest::newRow("add append, destroy in model") << 9 << -1 << false;
    QTest::newRow("add append, destroy out") << 9 << -1 << true;
    QTest::newRow("add at 0, destroy out") << 9 << 0 << true;
    // Removing B (index 1).
    QTest::newRow("remove, destroy out") << 10 << 0 << false;
    QTest::newRow("remove, destroy in model") << 10 << 0 << true;
}

void TestTimelineActions::addRemoveTimeline()
{
    QFETCH(int, nId);
    QFETCH(int, nIndex);
    QFETCH(bool, bDestroyAfterUndo);
    Fixture f;
    const bool bAdd = nId == 9;
    MUTimeline *pTimeline = bAdd ? new MUTimeline(f.pScene) : f.pB;
    DestroyCounter counter;
    counter.watch(pTimeline);
    const int nExpectedIndex = bAdd ? (nIndex < 0 ? 2 : nIndex) : 1;

    std::unique_ptr<MUCommandAction> pAction(newAction(
        nId, {new MUCmdParam(f.pManager, false), new MUCmdParam(pTimeline, bAdd), new MUCmdParam(nIndex)}));
    MUCmdParam *pParam = pAction->m_lsParams.at(1);

    auto checkOut = [&] {
        QVERIFY(!f.pManager->getTimelines().contains(pTimeline));
        QCOMPARE(f.pManager->getTimelines().size(), 2 - (bAdd ? 0 : 1));
        QVERIFY(pParam->ownsObject());
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), nExpectedIndex);
    };

    pAction->redo();
    if (bAdd) {
        QCOMPARE(f.pManager->getTimelines().size(), 3);
        QCOMPARE(f.pManager->getTimelines().indexOf(pTimeline), nExpectedIndex);
        QVERIFY(!pParam->ownsObject());
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), nExpectedIndex);
        QVERIFY(pTimeline->getId() > 0);
    } else {
        checkOut();
    }
    pAction->undo();
    if (bAdd) {
        checkOut();
    } else {
        QCOMPARE(f.pManager->getTimelines().size(), 2);
        QCOMPARE(f.pManager->getTimelines().indexOf(pTimeline), nExpectedIndex);
        QVERIFY(!pParam->ownsObject());
    }
    if (!bDestroyAfterUndo) {
        pAction->redo();
        if (bAdd)
            QCOMPARE(f.pManager->getTimelines().indexOf(pTimeline), nExpectedIndex);
        else
            checkOut();
    }

    const bool bOut = bAdd == bDestroyAfterUndo;
    pAction.reset();
    QCOMPARE(counter.nCount, bOut ? 1 : 0);
    QCOMPARE(f.pManager->getTimelines().contains(pTimeline), !bOut);
}

void TestTimelineActions::removeLastTimelineIsRefused()
{
    Fixture f;
    QVERIFY(f.pManager->removeTimeline(f.pB));
    DestroyCounter counter;
    counter.watch(f.pMain);
    std::unique_ptr<MUCommandAction> pAction(newAction(
        10, {new MUCmdParam(f.pManager, false), new MUCmdParam(f.pMain, false), new MUCmdParam(7)}));
    pAction->redo();
    QCOMPARE(f.pManager->getTimelines(), QList<MUTimeline *>{f.pMain});
    QVERIFY(!pAction->m_lsParams.at(1)->ownsObject());
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 7);
    pAction->undo();
    QCOMPARE(f.pManager->getTimelines(), QList<MUTimeline *>{f.pMain});
    pAction->redo();
    pAction.reset();
    QCOMPARE(counter.nCount, 0);
    QCOMPARE(f.pManager->getMainTimeline(), f.pMain);
}

void TestTimelineActions::timelineMissingFromManager_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("remove a timeline not listed") << 10;
    QTest::newRow("add a timeline listed already") << 9;
}

void TestTimelineActions::timelineMissingFromManager()
{
    QFETCH(int, nId);
    Fixture f;
    // 10: a timeline that is not in the manager is not taken over.
    // 9: a listed timeline is not listed a second time.
    MUTimeline *pTimeline = nId == 10 ? new MUTimeline(f.pScene) : f.pB;
    QPointer<MUTimeline> pWatch(pTimeline);
    std::unique_ptr<MUCommandAction> pAction(newAction(
        nId, {new MUCmdParam(f.pManager, false), new MUCmdParam(pTimeline, false), new MUCmdParam(-1)}));
    pAction->redo();
    QCOMPARE(f.pManager->getTimelines(), (QList<MUTimeline *>{f.pMain, f.pB}));
    QVERIFY(!pAction->m_lsParams.at(1)->ownsObject());
    pAction.reset();
    QVERIFY(pWatch);
    if (nId == 10)
        delete pTimeline;
}

void TestTimelineActions::currentTimeline()
{
    Fixture f;
    std::unique_ptr<MUCommandAction> pAction(
        newAction(11, {new MUCmdParam(f.pManager, false), new MUCmdParam(f.pB, false)}));
    MUCmdParam *pParam = pAction->m_lsParams.at(1);
    pAction->redo();
    QCOMPARE(f.pManager->getCurrentTimeline(), f.pB);
    QCOMPARE(pParam->getAsTimeline(), f.pMain);
    QVERIFY(!pParam->ownsObject());
    pAction->undo();
    QCOMPARE(f.pManager->getCurrentTimeline(), f.pMain);
    QCOMPARE(pParam->getAsTimeline(), f.pB);
    pAction->redo();
    QCOMPARE(f.pManager->getCurrentTimeline(), f.pB);
    QVERIFY(!pParam->ownsObject());
    pAction.reset();
    QCOMPARE(f.pManager->getTimelines(), (QList<MUTimeline *>{f.pMain, f.pB}));

    // The timeline that is current already stores itself.
    std::unique_ptr<MUCommandAction> pSame(
        newAction(11, {new MUCmdParam(f.pManager, false), new MUCmdParam(f.pB, false)}));
    pSame->redo();
    QCOMPARE(pSame->m_lsParams.at(1)->getAsTimeline(), f.pB);

    // A timeline outside the manager is never made current.
    std::unique_ptr<MUTimeline> pOutside(new MUTimeline(f.pScene));
    std::unique_ptr<MUCommandAction> pOut(
        newAction(11, {new MUCmdParam(f.pManager, false), new MUCmdParam(pOutside.get(), false)}));
    pOut->redo();
    QCOMPARE(f.pManager->getCurrentTimeline(), f.pB);
}

void TestTimelineActions::currentTimelineDestroyedWithCommand()
{
    Fixture f;
    f.pManager->setCurrentTimeline(f.pB);
    std::unique_ptr<MUCommandAction> pAction(
        newAction(10, {new MUCmdParam(f.pManager, false), new MUCmdParam(f.pB, false), new MUCmdParam(-1)}));
    pAction->redo();
    QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
    // The removed timeline goes with the command; the manager must not keep
    // pointing at it.
    pAction.reset();
    QCOMPARE(f.pManager->getTimelines(), QList<MUTimeline *>{f.pMain});
    QCOMPARE(f.pManager->getCurrentTimeline(), static_cast<MUTimeline *>(nullptr));
}

void TestTimelineActions::elementsHoldWhatTheShownTimelineGives_data()
{
    QTest::addColumn<bool>("bMainAnimates");
    QTest::addColumn<double>("dShown");
    // Recorded on B as the editor records: 1 at 0, 0.3 at 1 s.
    QTest::newRow("only B animates the opacity") << false << 1.0;
    // The main timeline's own opacity, 1 to 0.5 in 2 s, at its time 1 s.
    QTest::newRow("the main timeline animates it too") << true << 0.75;
}

// B, shown at 1.5 s, took the box's opacity to 0.3; back on the main
// timeline, the box, the canvas's scene record and the saved project hold
// what the main timeline gives, not what B left.
void TestTimelineActions::elementsHoldWhatTheShownTimelineGives()
{
    QFETCH(bool, bMainAnimates);
    QFETCH(double, dShown);
    Fixture f;
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    f.pScene->addElement(pBox, -1, nullptr);
    const QPair<int, int> base(0, 0);
    auto addOpacity = [&](MUTimeline *pTimeline, QList<QPair<int, double>> lsKeys) {
        auto *pAnimation = new MUAnimation(pBox);
        pTimeline->addAnimation(pAnimation, base);
        auto *pKeyframe = new MUKeyframe(MU::PropOpacity, pBox, base);
        for (const auto &key : lsKeys)
            pKeyframe->addKeyValue(new MUKeyValue(key.first, key.second), QEasingCurve::Linear, true);
        pTimeline->addPropAnimation(pBox, pKeyframe, base);
    };
    if (bMainAnimates)
        addOpacity(f.pMain, {{0, 1.0}, {2000, 0.5}});
    addOpacity(f.pB, {{0, 1.0}, {1000, 0.3}});
    f.pMain->setCurrentTime(1000);
    f.pB->setCurrentTime(1500);
    auto show = [&](MUTimeline *pTimeline) {
        std::unique_ptr<MUCommandAction> pAction(
            newAction(11, {new MUCmdParam(f.pManager, false), new MUCmdParam(pTimeline, false)}));
        pAction->redo();
    };
    show(f.pB);
    QCOMPARE(pBox->getOpacity(), 0.3);
    show(f.pMain);
    QCOMPARE(pBox->getOpacity(), dShown);
    QJsonObject joScene;
    f.pScene->serializeToExport(joScene, true, true, false);
    const QJsonObject joRecord = joScene.value("elems").toArray().first().toObject();
    QCOMPARE(joRecord.value("o").toDouble(100), dShown * 100);
    QJsonObject joSaved;
    pBox->serialize(joSaved);
    QVERIFY2(QJsonDocument(joSaved).toJson(QJsonDocument::Compact).contains(QStringLiteral("\"opacity\":%1").arg(dShown).toUtf8()),
             QJsonDocument(joSaved).toJson(QJsonDocument::Compact).constData());
}

void TestTimelineActions::renameTimeline()
{
    Fixture f;
    std::unique_ptr<MUCommandAction> pAction(
        newAction(12, {new MUCmdParam(f.pB, false), new MUCmdParam(QStringLiteral("Intro"))}));
    pAction->redo();
    QCOMPARE(f.pB->getName(), QStringLiteral("Intro"));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("B"));
    pAction->undo();
    QCOMPARE(f.pB->getName(), QStringLiteral("B"));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("Intro"));
    pAction->redo();
    QCOMPARE(f.pB->getName(), QStringLiteral("Intro"));
    QPointer<MUTimeline> pWatch(f.pB);
    pAction.reset();
    QVERIFY(pWatch);
}

void TestTimelineActions::labelActions_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<QVariant>("v1");
    QTest::addColumn<QVariant>("v2");
    QTest::addColumn<QString>("strAfterRedo");
    QTest::addColumn<QString>("strAfterUndo");
    QTest::addColumn<QVariant>("vParam2AfterRedo");
    QTest::addColumn<QVariant>("vParam2AfterUndo");
    // The timeline starts with the label A at 1000 ms.
    QTest::newRow("13 add") << 13 << QVariant("C") << QVariant(500) << "A=1000,C=500" << "A=1000"
                            << QVariant(500) << QVariant(500);
    QTest::newRow("14 remove") << 14 << QVariant("A") << QVariant(1000) << "" << "A=1000"
                               << QVariant(1000) << QVariant(1000);
    QTest::newRow("14 remove missing") << 14 << QVariant("X") << QVariant(2000) << "A=1000"
                                       << "A=1000,X=2000" << QVariant(2000) << QVariant(2000);
    QTest::newRow("15 rename") << 15 << QVariant("A") << QVariant("B") << "B=1000" << "A=1000"
                               << QVariant("A") << QVariant("B");
    QTest::newRow("15 rename missing") << 15 << QVariant("X") << QVariant("Y") << "A=1000" << "A=1000"
                                       << QVariant("X") << QVariant("Y");
    QTest::newRow("16 move") << 16 << QVariant("A") << QVariant(3000) << "A=3000" << "A=1000"
                             << QVariant(1000) << QVariant(3000);
    QTest::newRow("16 move missing") << 16 << QVariant("X") << QVariant(3000) << "A=1000" << "A=1000"
                                     << QVariant(-1) << QVariant(-1);
}

void TestTimelineActions::labelActions()
{
    QFETCH(int, nId);
    QFETCH(QVariant, v1);
    QFETCH(QVariant, v2);
    QFETCH(QString, strAfterRedo);
    QFETCH(QString, strAfterUndo);
    QFETCH(QVariant, vParam2AfterRedo);
    QFETCH(QVariant, vParam2AfterUndo);
    Fixture f;
    f.pB->addLabel(QStringLiteral("A"), 1000);
    auto param = [](const QVariant &v) {
        return v.type() == QVariant::Int ? new MUCmdParam(v.toInt()) : new MUCmdParam(v.toString());
    };
    std::unique_ptr<MUCommandAction> pAction(
        newAction(nId, {new MUCmdParam(f.pB, false), param(v1), param(v2)}));
    auto param2 = [&] {
        MUCmdParam *p = pAction->m_lsParams.at(2);
        return p->getType() == MUCmdParam::Int ? QVariant(p->getAsInt()) : QVariant(p->getAsString());
    };
    auto endTime = [&] { return f.pB->getEndTime(); };

    pAction->redo();
    QCOMPARE(labels(f.pB), strAfterRedo);
    QCOMPARE(param2(), vParam2AfterRedo);
    const int nEndAfterRedo = endTime();
    pAction->undo();
    QCOMPARE(labels(f.pB), strAfterUndo);
    QCOMPARE(param2(), vParam2AfterUndo);
    pAction->redo();
    QCOMPARE(labels(f.pB), strAfterRedo);
    QCOMPARE(param2(), vParam2AfterRedo);
    QCOMPARE(endTime(), nEndAfterRedo);
    if (nId == 16 && v1.toString() == "A")
        QVERIFY(nEndAfterRedo >= 3000);
    // The parameters own nothing: destroying the action leaves the timeline.
    QPointer<MUTimeline> pWatch(f.pB);
    pAction.reset();
    QVERIFY(pWatch);
    QCOMPARE(labels(f.pB), strAfterRedo);
}

void TestTimelineActions::movedMissingLabelKeepsLaterTime()
{
    Fixture f;
    std::unique_ptr<MUCommandAction> pAction(newAction(
        16, {new MUCmdParam(f.pB, false), new MUCmdParam(QStringLiteral("X")), new MUCmdParam(3000)}));
    pAction->redo();
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), -1);
    QCOMPARE(labels(f.pB), QString());
    // A label of that name made in between is not moved to -1 by the undo.
    f.pB->addLabel(QStringLiteral("X"), 500);
    pAction->undo();
    QCOMPARE(labels(f.pB), QStringLiteral("X=500"));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 500);
}

void TestTimelineActions::missingTimelineDoesNothing_data()
{
    QTest::addColumn<int>("nId");
    for (int nId = 9; nId <= 16; ++nId)
        QTest::newRow(qPrintable(QString::number(nId))) << nId;
}

void TestTimelineActions::missingTimelineDoesNothing()
{
    QFETCH(int, nId);
    Fixture f;
    f.pB->addLabel(QStringLiteral("A"), 1000);
    f.pB->setName(QStringLiteral("B"));
    // Every object slot holds a plain value instead: the runs find no object.
    QList<MUCmdParam *> lsParams{new MUCmdParam(QStringLiteral("A")), new MUCmdParam(QStringLiteral("A")),
                                 new MUCmdParam(QStringLiteral("Z"))};
    if (nId == 11 || nId == 12)
        delete lsParams.takeLast();
    std::unique_ptr<MUCommandAction> pAction(newAction(nId, lsParams));
    pAction->redo();
    pAction->undo();
    pAction->redo();
    QCOMPARE(f.pManager->getTimelines(), (QList<MUTimeline *>{f.pMain, f.pB}));
    QCOMPARE(f.pManager->getCurrentTimeline(), f.pMain);
    QCOMPARE(labels(f.pB), QStringLiteral("A=1000"));
    QCOMPARE(f.pB->getName(), QStringLiteral("B"));
}

MUREL_TEST(TestTimelineActions)
#include "tst_timelineactions.moc"
