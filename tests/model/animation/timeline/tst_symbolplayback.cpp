/*
 * Measures how long a symbol instance plays through MUPlaybackAnimation: the main timeline's
 * length plus the scene's transition. The measurement switches the symbol to the layout that fits
 * the instance's size and must then restore everything. The fixture's probe scene records each
 * layout switch together with whether its signals were blocked, and the tests read that record.
 */
#include "testregistry.h"

#include "../../elements/kinds_a/symbolfixture.h"

#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"

#include <QtTest>

class TestSymbolPlayback : public QObject
{
    Q_OBJECT

private slots:
    void lengthInInstanceLayout_data();
    void lengthInInstanceLayout();
    void noSymbolNoLength();
};

void TestSymbolPlayback::lengthInInstanceLayout_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("responsive");
    QTest::addColumn<LayoutKey>("shown");
    // Differs from "shown" in every row, so measuring in the layout that happens to be current is
    // noticed.
    QTest::addColumn<LayoutKey>("measured");

    QTest::newRow("off, large instance") << 900.0 << 600.0 << false << LayoutKey(0, 0) << LayoutKey(1, 2);
    QTest::newRow("responsive, small instance") << 799.9 << 499.0 << true << LayoutKey(1, 2) << LayoutKey(0, 0);
    // Width and height pick the two halves of the key separately: 1200 gives 1, and 100 gives 0.
    QTest::newRow("responsive, wide instance") << 1200.0 << 100.0 << true << LayoutKey(0, 2) << LayoutKey(1, 0);
}

void TestSymbolPlayback::lengthInInstanceLayout()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, responsive);
    QFETCH(LayoutKey, shown);
    QFETCH(LayoutKey, measured);

    SymbolFixture fixture;
    QVERIFY(fixture.build());
    QCOMPARE(fixture.pLoaded->getSceneManager()->getScenes().size(), 1);
    fixture.pProbe->setTransitionType(MU::TransitionFade);
    fixture.pProbe->setTransitionDuration(700);
    MUTimeline *pMain = fixture.pProbe->getTimelineManager()->getMainTimeline();
    QVERIFY(pMain);
    int const nMain = pMain->totalDuration();
    fixture.setInstanceSize(width, height);
    fixture.pLoaded->setResponsiveMode(responsive);
    fixture.pLoaded->setCurrentLayoutId(shown);
    // With responsive mode off the scene stays in the base layout, whatever layout is set on the
    // symbol.
    QCOMPARE(fixture.pProbe->getCurrentLayoutID(), responsive ? shown : LayoutKey(0, 0));
    LayoutKey const sceneLayout = fixture.pProbe->getCurrentLayoutID();
    // Drops the switches caused by the setup, so that only those of the measurement are judged.
    fixture.pProbe->m_lsSwitches.clear();

    MUPlaybackAnimation animation(fixture.pInstance);
    QCOMPARE(animation.getPlaybackDuration(), nMain + 700);

    // Measured in the layout of the instance's size, with the scene's
    // signals blocked throughout, then put back.
    QList<QPair<LayoutKey, bool>> const &lsSwitches = fixture.pProbe->m_lsSwitches;
    // At least one switch into the measured layout and one back.
    QVERIFY(lsSwitches.size() >= 2);
    QVERIFY(lsSwitches.contains(qMakePair(measured, true)));
    for (auto const &entry : lsSwitches)
        QVERIFY2(entry.second, "a scene switched layout with its signals on");
    // The last switch has to be the way back to the layout the scene had before.
    QCOMPARE(lsSwitches.last().first, sceneLayout);
    QVERIFY(!fixture.pProbe->signalsBlocked());
    QCOMPARE(fixture.pLoaded->isResponsiveMode(), responsive);
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), shown);
    QCOMPARE(fixture.pProbe->getCurrentLayoutID(), sceneLayout);
}

void TestSymbolPlayback::noSymbolNoLength()
{
    SymbolFixture fixture;
    QVERIFY(fixture.build());
    fixture.pProbe->setTransitionType(MU::TransitionFade);
    fixture.pProbe->setTransitionDuration(700);
    fixture.setInstanceSize(900, 600);
    MUPlaybackAnimation animation(fixture.pInstance);
    // Shows that the instance has a length first; otherwise the 0 below would prove nothing.
    QVERIFY(animation.getPlaybackDuration() >= 700);

    // The owner symbol no longer reaches its resources.
    fixture.owner.setResourceManager(nullptr);
    fixture.pProbe->m_lsSwitches.clear();
    QCOMPARE(animation.getPlaybackDuration(), 0);
    // An empty record means that no scene was switched before the answer 0 was given.
    QVERIFY(fixture.pProbe->m_lsSwitches.isEmpty());
}

MUREL_TEST(TestSymbolPlayback)
#include "tst_symbolplayback.moc"
