#include "testregistry.h"

#include "tst_propertyfixture.h"

#include <QEasingCurve>
#include <QtTest>

#include <limits>

using namespace ElementEditTest;

namespace {

QList<double> perspective(MUScene *pScene, LayoutKey layout)
{
    return {pScene->getPerspectiveX(layout), pScene->getPerspectiveY(layout), pScene->getPerspectiveZ(layout)};
}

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
        return v.userType() == QMetaType::Bool ? new MUCmdParam(v.toBool()) : new MUCmdParam(v.toInt());
    };
    const QVariant vOld = read();
    QVERIFY(vOld != vNew);
    MUElementCommandAction *pAction = f.action(nId, {sceneParam(pScene), param(vNew)});
    pAction->redo();
    QCOMPARE(read(), vNew);
    QCOMPARE(pAction->m_lsParams.at(1)->getType(), int(vNew.userType() == QMetaType::Bool ? MUCmdParam::Bool : MUCmdParam::Int));
    pAction->redo();
    QCOMPARE(read(), vOld);
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {sceneParam(pScene), param(vNew)}))), QString());
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {sceneParam(pScene), param(vOld)})), DestroyUndone),
             QString());
}

void TestSceneEdits::sceneSettingNeedsSceneKind()
{
    Fixture f;
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAsElement = f.action(1028, {elementParam(f.pScene), new MUCmdParam(900)});
    MUElementCommandAction *pLong = f.action(1028, {sceneParam(f.pScene), new MUCmdParam(900), new MUCmdParam(1)});
    pAsElement->redo();
    pLong->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    delete pAsElement;
    delete pLong;
}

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
    pScene->setPerspectiveX(0.3, kBase);
    const QList<double> lsBase = perspective(pScene, kBase);
    const QList<double> lsOld = perspective(pScene, kWide);
    const int nAxis = nProperty - 94;
    MUElementCommandAction *pAction = f.action(1045, perspectiveRow(pScene, {{nProperty, false}}, nProperty, dValue));
    pAction->redo();
    QList<double> lsExpected = lsOld;
    lsExpected[nAxis] = dValue;
    QCOMPARE(perspective(pScene, kWide), lsExpected);
    QCOMPARE(perspective(pScene, kBase), lsBase);
    QCOMPARE(pScene->getCurrentLayoutID(), kBase);
    QCOMPARE(inheritEntry(pScene, kWide, nProperty), QStringLiteral("false"));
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

void TestSceneEdits::perspectiveShortRowSwapsOnlyInherits()
{
    Fixture f;
    MUScene *pScene = f.pScene;
    const QList<double> lsOld = perspective(pScene, kWide);
    QList<MUCmdParam *> ls = perspectiveRow(pScene, {{MU::PropPerspectiveOriginY, false}}, 95, 0.1);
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
    Fixture f;
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction =
        f.action(1045, {sceneParam(f.pScene), new MUCmdParam(QMap<int, bool>{{94, false}}), new MUCmdParam(1)});
    // A scene passed as an element is not taken either.
    QList<MUCmdParam *> lsAsElement = perspectiveRow(f.pScene, {{95, false}}, 95, 0.2);
    lsAsElement[0]->setValue(static_cast<MUElement *>(f.pScene), false);
    MUElementCommandAction *pAsElement = f.action(1045, lsAsElement);
    pAction->redo();
    pAsElement->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    delete pAction;
    delete pAsElement;
}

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
    pScene->setPerspectiveX(0.5, kWide);
    pScene->setPerspectiveZ(1200.0, kWide);
    MUElementCommandAction *pAction = f.action(1045, perspectiveRow(pScene, {{nProperty, false}}, nProperty, dValue));
    pAction->redo();
    QCOMPARE(perspective(pScene, kWide).at(nProperty - 94), dStored);
    QCOMPARE(inheritEntry(pScene, kWide, nProperty), bRefused ? QStringLiteral("none") : QStringLiteral("false"));
    delete pAction;
}

MUREL_TEST(TestSceneEdits)
#include "tst_sceneedits.moc"
