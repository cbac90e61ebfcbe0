#include "testregistry.h"

#include "symbolfixture.h"

#include <QtTest>
#include <QScopedPointer>

class TestSymbolLayout : public QObject
{
    Q_OBJECT

private slots:
    void picksLayoutBySize_data();
    void picksLayoutBySize();
    void switchingLayoutUpdates();
    void nothingWithoutSceneOrSymbol();
    void selfContainingSymbolStops();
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

    fixture.pInstance->updateSymbolLayoutId();

    LayoutKey const expected(horizontal, vertical);
    QCOMPARE(fixture.pLoaded->isResponsiveMode(), responsive);
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), expected);
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(true), expected);
    QCOMPARE(fixture.pProbe->m_lsSwitches.isEmpty(), !responsive);
    if (responsive)
        QCOMPARE(fixture.pProbe->m_lsSwitches.last().first, expected);
    QCOMPARE(fixture.pProbe->getCurrentLayoutID(), expected);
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

    // On its base layout the symbol stays there.
    fixture.pInstance->setCurrentLayoutID(wide);
    QVERIFY(!fixture.pLoaded->isResponsiveMode());
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));

    // In its responsive layouts the instance's own layout switch re-picks
    // the symbol's layout.
    fixture.pLoaded->setResponsiveMode(true);
    fixture.pInstance->setCurrentLayoutID(LayoutKey(0, 0));
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));
    fixture.pInstance->setCurrentLayoutID(wide);
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(1, 2));
    fixture.pInstance->setCurrentLayoutID(LayoutKey(0, 0));
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));
    QVERIFY(fixture.pLoaded->isResponsiveMode());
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
    pLoose->updateSymbolLayoutId();
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));

    // In a scene, but its resource has no loaded symbol.
    auto *pUnloaded = new MUResource();
    pUnloaded->setType(MUResource::ResourceSymbol);
    pUnloaded->setName("unloaded");
    fixture.resources.addResource(pUnloaded);
    fixture.pInstance->setSymbolResource(pUnloaded);
    fixture.setInstanceSize(900, 600);
    fixture.pInstance->updateSymbolLayoutId();
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));

    // In a scene of a symbol without a resource manager.
    fixture.pInstance->setSymbolResource(fixture.pResource);
    fixture.owner.setResourceManager(nullptr);
    fixture.pInstance->updateSymbolLayoutId();
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));
    fixture.owner.setResourceManager(&fixture.resources);
    fixture.pInstance->updateSymbolLayoutId();
    QVERIFY(fixture.pLoaded->isResponsiveMode());
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(1, 2));
}

void TestSymbolLayout::selfContainingSymbolStops()
{
    // A symbol holding an instance of itself (a hand-edited or pasted file)
    // must not switch layouts around the loop without end.
    SymbolFixture fixture;
    QVERIFY(fixture.build());
    fixture.pLoaded->setResourceManager(&fixture.resources);
    auto *pSelf = new MUSymbolElement();
    pSelf->initDefault();
    pSelf->setSymbolResource(fixture.pResource);
    fixture.pProbe->addChild(pSelf, -1);
    fixture.pLoaded->setResponsiveMode(true);

    fixture.setInstanceSize(1000, 700);
    fixture.pInstance->updateSymbolLayoutId();
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(1, 2));
    QVERIFY(fixture.pLoaded->isResponsiveMode());
}

MUREL_TEST(TestSymbolLayout)
#include "tst_symbollayout.moc"
