#include "testregistry.h"

#include "symbolfixture.h"

#include <QtTest>
#include <QScopedPointer>

namespace {

// What the instance asks of its symbol's layout, heard by a listener of
// its own; asking changes nothing saved.
QList<MUSymbolLayoutAsks::Ask> asked(MUSymbolElement *pInstance)
{
    MUSymbolLayoutAsks asks;
    pInstance->askSymbolLayout();
    return asks.take();
}

} // namespace

class TestSymbolLayout : public QObject
{
    Q_OBJECT

private slots:
    void picksLayoutBySize_data();
    void picksLayoutBySize();
    void switchingLayoutUpdates();
    void nothingWithoutSceneOrSymbol();
    void nobodyListeningNothingChanges();
};

void TestSymbolLayout::picksLayoutBySize_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<bool>("responsive");

    QTest::newRow("both breakpoints") << 900.0 << 600.0 << 1 << 2 << true;
    QTest::newRow("exactly at the breakpoints") << 800.0 << 500.0 << 1 << 2 << true;
    // The computed size is truncated: 799.9 asks for 799.
    QTest::newRow("just below the width") << 799.9 << 600.0 << 0 << 2 << true;
    QTest::newRow("below both") << 300.0 << 499.99 << 0 << 0 << true;
    // The author's base layout stays, whatever the instance's size.
    QTest::newRow("base layout, both breakpoints") << 900.0 << 600.0 << 0 << 0 << false;
    QTest::newRow("base layout, below both") << 300.0 << 499.99 << 0 << 0 << false;
}

void TestSymbolLayout::picksLayoutBySize()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(bool, responsive);

    SymbolFixture fixture;
    QVERIFY(fixture.build());
    fixture.setInstanceSize(width, height);
    fixture.pLoaded->setResponsiveMode(responsive);
    fixture.pProbe->m_lsSwitches.clear();

    const QList<MUSymbolLayoutAsks::Ask> lsAsks = asked(fixture.pInstance);

    LayoutKey const expected(horizontal, vertical);
    QCOMPARE(fixture.pLoaded->isResponsiveMode(), responsive);
    // The author's base layout stays: nothing is asked of it.
    QCOMPARE(lsAsks.size(), responsive ? 1 : 0);
    if (responsive) {
        QCOMPARE(lsAsks.first().pSymbol, fixture.pLoaded);
        QCOMPARE(lsAsks.first().layout, expected);
    }
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));
    QVERIFY(fixture.pProbe->m_lsSwitches.isEmpty());
}

void TestSymbolLayout::switchingLayoutUpdates()
{
    SymbolFixture fixture;
    QVERIFY(fixture.build());
    LayoutKey const wide(3, 0);
    fixture.pInstance->addLayoutProperty(fixture.pInstance->getLayoutProperty(LayoutKey(0, 0))->clone(), wide);
    fixture.pInstance->setSizeW(200, LayoutKey(0, 0));
    fixture.pInstance->setSizeH(200, LayoutKey(0, 0));
    fixture.pInstance->setSizeW(1000, wide);
    fixture.pInstance->setSizeH(700, wide);

    // On its base layout the symbol stays there: nothing is asked.
    MUSymbolLayoutAsks asks;
    fixture.pInstance->setCurrentLayoutID(wide);
    QVERIFY(!fixture.pLoaded->isResponsiveMode());
    QVERIFY(asks.take().isEmpty());

    // In its responsive layouts the instance's own layout switch asks for
    // the symbol's layout again, the last ask winning.
    fixture.pLoaded->setResponsiveMode(true);
    const auto layoutAsked = [&]() {
        const QList<MUSymbolLayoutAsks::Ask> lsAsks = asks.take();
        return lsAsks.size() == 1 && lsAsks.first().pSymbol == fixture.pLoaded ? lsAsks.first().layout
                                                                                : LayoutKey(-1, -1);
    };
    fixture.pInstance->setCurrentLayoutID(LayoutKey(0, 0));
    QCOMPARE(layoutAsked(), LayoutKey(0, 0));
    fixture.pInstance->setCurrentLayoutID(wide);
    QCOMPARE(layoutAsked(), LayoutKey(1, 2));
    fixture.pInstance->setCurrentLayoutID(wide);
    fixture.pInstance->setCurrentLayoutID(LayoutKey(0, 0));
    QCOMPARE(layoutAsked(), LayoutKey(0, 0));
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));
}

void TestSymbolLayout::nothingWithoutSceneOrSymbol()
{
    SymbolFixture fixture;
    QVERIFY(fixture.build());
    fixture.pLoaded->setResponsiveMode(true);

    // Outside any scene.
    QScopedPointer<MUSymbolElement> pLoose(new MUSymbolElement());
    pLoose->initDefault();
    pLoose->setSymbolResource(fixture.pResource);
    pLoose->setSizeW(900, LayoutKey(0, 0));
    pLoose->setSizeH(600, LayoutKey(0, 0));
    QVERIFY(asked(pLoose.data()).isEmpty());

    // In a scene, but its resource has no loaded symbol.
    auto *pUnloaded = new MUResource();
    pUnloaded->setType(MUResource::ResourceSymbol);
    pUnloaded->setName("unloaded");
    fixture.resources.addResource(pUnloaded);
    fixture.pInstance->setSymbolResource(pUnloaded);
    fixture.setInstanceSize(900, 600);
    QVERIFY(asked(fixture.pInstance).isEmpty());

    // In a scene of a symbol without a resource manager.
    fixture.pInstance->setSymbolResource(fixture.pResource);
    fixture.owner.setResourceManager(nullptr);
    QVERIFY(asked(fixture.pInstance).isEmpty());
    fixture.owner.setResourceManager(&fixture.resources);
    const QList<MUSymbolLayoutAsks::Ask> lsAsks = asked(fixture.pInstance);
    QCOMPARE(lsAsks.size(), 1);
    QCOMPARE(lsAsks.first().layout, LayoutKey(1, 2));
}

// Nobody listening (no command running for the first time), an instance
// that resizes or switches layout changes no symbol's layout.
void TestSymbolLayout::nobodyListeningNothingChanges()
{
    SymbolFixture fixture;
    QVERIFY(fixture.build());
    fixture.pLoaded->setResponsiveMode(true);
    fixture.pProbe->m_lsSwitches.clear();
    fixture.setInstanceSize(900, 600);
    fixture.pInstance->askSymbolLayout();
    fixture.pInstance->setCurrentLayoutID(LayoutKey(0, 0));
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));
    QVERIFY(fixture.pProbe->m_lsSwitches.isEmpty());

    // A listener that has gone hears no more; the one before it hears again.
    MUSymbolLayoutAsks outer;
    {
        MUSymbolLayoutAsks inner;
        fixture.pInstance->askSymbolLayout();
        QCOMPARE(inner.take().size(), 1);
    }
    QVERIFY(outer.take().isEmpty());
    fixture.pInstance->askSymbolLayout();
    QCOMPARE(outer.take().size(), 1);
}

MUREL_TEST(TestSymbolLayout)
#include "tst_symbollayout.moc"
