/*
 * Checks the free helper functions that work on an element together with the symbol whose stage it
 * sits on. They decide whether a property animation has to change for a layout, find the size an
 * element is measured against, mirror a position to the opposite edges, and ask the symbols placed
 * as children for a layout. Plain helpers run on StageSymbol with hand-made groups; the layout
 * requests need the fuller SymbolFixture, with MUSymbolLayoutAsks collecting what was asked.
 */
#include "layoutkeys.h"
#include "testregistry.h"

#include "../kinds_a/symbolfixture.h"
#include "treefixtures.h"

#include "model/animation/muanimation.h"
#include "model/elements/muborder.h"
#include "model/geometry/mugeometryhelpers.h"

#include <QScopedPointer>
#include <QtTest>

namespace {


// A symbol with one horizontal breakpoint (id 1) and a given stage size.
struct StageSymbol {
    MUSymbol symbol;
    // The size is a parameter so that tests can tell the stage from a scene of another size, or
    // make it zero wide.
    explicit StageSymbol(int nW = 1000, int nH = 800)
    {
        symbol.setWidth(nW);
        symbol.setHeight(nH);
        symbol.getBreakpointManager()->addHorizontal(700, 1);
    }
};

} // namespace

class TestSymbolHelpers : public QObject
{
    Q_OBJECT

private slots:
    void needChangePropAnim_data();
    void needChangePropAnim();
    void parentSizes();
    void mirroredPosition_data();
    void mirroredPosition();
    void mirroredPositionKeepsLayout();
    void childrenSymbolLayouts();
};

void TestSymbolHelpers::needChangePropAnim_data()
{
    QTest::addColumn<bool>("responsive");
    QTest::addColumn<bool>("withSymbol");
    QTest::addColumn<LayoutKey>("layout");
    QTest::addColumn<int>("animation"); // 0 none, 1 inherits, 2 overrides the property
    QTest::addColumn<bool>("expected");

    // Outside responsive mode the base layout always answers yes, with or without an animation.
    // Another layout does so only if its animation inherits the property, so an override or a
    // missing animation gives no.
    QTest::newRow("off base overriding") << false << true << kBase << 2 << true;
    QTest::newRow("off base without animation") << false << true << kBase << 0 << true;
    QTest::newRow("off other inheriting") << false << true << kWide << 1 << true;
    QTest::newRow("off other overriding") << false << true << kWide << 2 << false;
    QTest::newRow("off other without animation") << false << true << kWide << 0 << false;
    // In responsive mode only the current layout counts. It answers yes even when it overrides,
    // and the base answers no even when it inherits.
    QTest::newRow("responsive current") << true << true << kWide << 2 << true;
    QTest::newRow("responsive base not current") << true << true << kBase << 1 << false;
    // A missing symbol is treated like one with responsive mode off.
    QTest::newRow("no symbol base") << false << false << kBase << 2 << true;
    QTest::newRow("no symbol other inheriting") << false << false << kWide << 1 << true;
}

void TestSymbolHelpers::needChangePropAnim()
{
    QFETCH(bool, responsive);
    QFETCH(bool, withSymbol);
    QFETCH(LayoutKey, layout);
    QFETCH(int, animation);
    QFETCH(bool, expected);

    StageSymbol stage;
    if (responsive) {
        stage.symbol.setResponsiveMode(true);
        // The wide layout is made current so that the base row meets a layout that is not.
        stage.symbol.setCurrentLayoutId(kWide);
    }
    // The element is declared before the animation built on it. Locals are destroyed in reverse
    // order, so the animation goes first.
    QScopedPointer<MUElement> pElement(makeGroup());
    QScopedPointer<MUAnimation> pAnimation(new MUAnimation(pElement.data()));
    // Another property's flag must not count.
    pAnimation->setPropInherit(MU::PropOpacity, animation == 1);
    pAnimation->setPropInherit(MU::PropLeft, animation != 2);
    // Code 0 passes null in place of the animation, although the object exists.
    QCOMPARE(isNeedChangePropAnim(withSymbol ? &stage.symbol : nullptr, layout,
                                  animation ? pAnimation.data() : nullptr, MU::PropLeft),
             expected);
}

void TestSymbolHelpers::parentSizes()
{
    // Stage, scene and group all have different sizes, so each result shows which of them was
    // used.
    StageSymbol stage(640, 480);
    TreeTestScene scene(1000, 800);
    MUElement *pGroup = makeGroup(10, 10, 300, 200);
    scene.addChild(pGroup, -1);
    MUElement *pChild = makeGroup(0, 0, 20, 20);
    pGroup->addChild(pChild, -1);

    QCOMPARE(getParentWidth(pChild, &stage.symbol, kBase), 300.0);
    QCOMPARE(getParentHeight(pChild, &stage.symbol, kBase), 200.0);
    // The top level of a scene measures against the stage, not the scene.
    QCOMPARE(getParentWidth(pGroup, &stage.symbol, kBase), 640.0);
    QCOMPARE(getParentHeight(pGroup, &stage.symbol, kBase), 480.0);
    // Without a symbol the scene's own size is the best known.
    QCOMPARE(getParentWidth(pGroup, nullptr, kBase), 1000.0);

    QScopedPointer<MUElement> pLoose(makeGroup());
    // An element without a parent is measured against the stage, just like one at the top level of
    // a scene.
    QCOMPARE(getParentWidth(pLoose.data(), &stage.symbol, kBase), 640.0);
    QCOMPARE(getParentHeight(pLoose.data(), &stage.symbol, kBase), 480.0);
    // Neither a parent nor a symbol: nothing is known.
    QCOMPARE(getParentWidth(pLoose.data(), nullptr, kBase), 0.0);
    // A null element gives 0 even though the stage size is known here; the fallback to the stage
    // needs an element.
    QCOMPARE(getParentHeight(nullptr, &stage.symbol, kBase), 0.0);
}

void TestSymbolHelpers::mirroredPosition_data()
{
    QTest::addColumn<int>("unitX");
    QTest::addColumn<int>("unitY");
    QTest::addColumn<double>("posX");
    QTest::addColumn<double>("posY");
    QTest::addColumn<int>("stageW");
    QTest::addColumn<int>("border");
    QTest::addColumn<double>("expectedX");
    QTest::addColumn<double>("expectedY");

    // The element is 200 x 100; outputs start at -1.
    QTest::newRow("px") << 0 << 0 << 100.0 << 50.0 << 1000 << 0 << 700.0 << 650.0;
    // The result is parent size minus position minus element size, so without a border x is 1000 -
    // 100 - 200 = 700. A border of 5 counts on both sides and takes off 10 more: 690, and 800 - 50
    // - 100 - 10 = 640 for y.
    QTest::newRow("px with border") << 0 << 0 << 100.0 << 50.0 << 1000 << 5 << 690.0 << 640.0;
    // Percent values are fractions of the stage: 0.1 is 100 px, mirrored to 700 px and given back
    // as 0.7.
    QTest::newRow("percent x") << 1 << 0 << 0.1 << 50.0 << 1000 << 0 << 0.7 << 650.0;
    // The same for the height: 0.25 of 800 is 200, 800 - 200 - 100 = 500, and 500 / 800 = 0.625.
    QTest::newRow("percent y") << 0 << 1 << 100.0 << 0.25 << 1000 << 0 << 700.0 << 0.625;
    // An automatic x has no position to mirror, so its output is not written; y is still worked
    // out by itself.
    QTest::newRow("auto x untouched") << 2 << 0 << 100.0 << 50.0 << 1000 << 0 << -1.0 << 650.0;
    // A percent result would have to be divided by a width of 0, so x is left alone.
    QTest::newRow("percent of a zero-wide stage untouched") << 1 << 0 << 0.1 << 50.0 << 0 << 0 << -1.0 << 650.0;
    // Pixels need no division, so the formula still applies and may go negative: 0 - 100 - 200 =
    // -300.
    QTest::newRow("px of a zero-wide stage") << 0 << 0 << 100.0 << 50.0 << 0 << 0 << -300.0 << 650.0;
}

void TestSymbolHelpers::mirroredPosition()
{
    QFETCH(int, unitX);
    QFETCH(int, unitY);
    QFETCH(double, posX);
    QFETCH(double, posY);
    QFETCH(int, stageW);
    QFETCH(int, border);
    QFETCH(double, expectedX);
    QFETCH(double, expectedY);

    StageSymbol stage(stageW, 800);
    QScopedPointer<MUElement> pElement(makeGroup(0, 0, 200, 100));
    pElement->setUnitX(MU::MeasureUnit(unitX), kBase);
    pElement->setUnitY(MU::MeasureUnit(unitY), kBase);
    pElement->setPositionX(posX, kBase);
    pElement->setPositionY(posY, kBase);
    if (border) {
        pElement->getBorder(kBase)->setStyle(MUBorder::BorderSolid);
        pElement->getBorder(kBase)->setWidth(border);
    }
    // The outputs start at a value that no row computes, so a -1 afterwards proves that the helper
    // did not write to them.
    double dX = -1.0;
    double dY = -1.0;
    updatePositionWhenChangeCoordinate(pElement.data(), &stage.symbol, kBase, dX, dY);
    // Fractions such as 0.7 have no exact binary form, hence the small tolerance; the message
    // prints the value received.
    QVERIFY2(qAbs(dX - expectedX) < 1e-9, qPrintable(QString::number(dX)));
    QVERIFY2(qAbs(dY - expectedY) < 1e-9, qPrintable(QString::number(dY)));
}

void TestSymbolHelpers::mirroredPositionKeepsLayout()
{
    StageSymbol stage;
    TreeTestScene scene(1000, 800);
    MUElement *pParent = makeGroup(0, 0, 400, 300);
    scene.addChild(pParent, -1);
    MUElement *pElement = makeGroup(10, 20, 100, 50);
    pParent->addChild(pElement, -1);
    // Both elements get their own record for the wide layout, cloned from the base. Only the width
    // and x set below then differ, while the height of 300 and y of 20 carry over.
    pParent->addLayoutProperty(pParent->getLayoutProperty(kBase)->clone(), kWide);
    pElement->addLayoutProperty(pElement->getLayoutProperty(kBase)->clone(), kWide);
    pParent->setSizeW(600, kWide);
    pElement->setPositionX(30, kWide);

    double dX = 0.0;
    double dY = 0.0;
    updatePositionWhenChangeCoordinate(pElement, &stage.symbol, kWide, dX, dY);
    // Measured in the wide layout: its parent is 600 wide there.
    QCOMPARE(dX, 600.0 - 30.0 - 100.0);
    QCOMPARE(dY, 300.0 - 20.0 - 50.0);
    // The helper was given the wide layout as an argument and must not leave the element switched
    // to it.
    QCOMPARE(pElement->getCurrentLayoutID(), kBase);
    // The parent itself sits on the 1000 x 800 stage.
    pParent->setPositionX(150, kBase);
    updatePositionWhenChangeCoordinate(pParent, &stage.symbol, kBase, dX, dY);
    QCOMPARE(dX, 1000.0 - 150.0 - 400.0);
    QCOMPARE(dY, 800.0 - 0.0 - 300.0);

    // A null element leaves the outputs alone.
    dX = 5.0;
    updatePositionWhenChangeCoordinate(nullptr, &stage.symbol, kBase, dX, dY);
    QCOMPARE(dX, 5.0);
}

void TestSymbolHelpers::childrenSymbolLayouts()
{
    SymbolFixture fixture;
    QVERIFY(fixture.build());
    fixture.pLoaded->setResponsiveMode(true);
    fixture.setInstanceSize(900, 600);
    MUSymbolLayoutAsks asks;
    // The layout each asks for, or (-1, -1) when not exactly the loaded
    // symbol was asked once.
    const auto layoutAsked = [&]() {
        // take hands over the requests gathered so far and starts again from none, so each check
        // sees only what happened since the last one.
        const QList<MUSymbolLayoutAsks::Ask> lsAsks = asks.take();
        return lsAsks.size() == 1 && lsAsks.first().pSymbol == fixture.pLoaded ? lsAsks.first().layout
                                                                                : LayoutKey(-1, -1);
    };
    askChildrenSymbolLayouts(&fixture.owner);
    QCOMPARE(layoutAsked(), LayoutKey(1, 2));
    // Asking changes nothing saved.
    QCOMPARE(fixture.pLoaded->getCurrentLayoutId(false), LayoutKey(0, 0));

    // One level only: an instance inside a group is not reached from the scene.
    MUElement *pGroup = makeGroup(0, 0, 1000, 1000);
    fixture.pOwnerScene->addChild(pGroup, -1);
    // The instance is detached from the scene before the group takes it, so that it never has two
    // parents; the index returned confirms that it was really there.
    QVERIFY(fixture.pOwnerScene->detachChild(fixture.pInstance) >= 0);
    pGroup->addChild(fixture.pInstance, -1);
    // Placed, the instance takes its parent's layout and asks.
    QCOMPARE(layoutAsked(), LayoutKey(1, 2));
    // The instance is now a grandchild of the scene. Neither the owner symbol nor its scene
    // reaches it, and only the call on the group itself does.
    askChildrenSymbolLayouts(&fixture.owner);
    QVERIFY(asks.take().isEmpty());
    askChildrenSymbolLayouts(fixture.pOwnerScene);
    QVERIFY(asks.take().isEmpty());
    askChildrenSymbolLayouts(pGroup);
    QCOMPARE(layoutAsked(), LayoutKey(1, 2));

    // No scene manager, no element: nothing is asked.
    MUSymbol empty;
    // The manager is remembered and put back after the call, so the symbol is complete again when
    // it is destroyed.
    MUSceneManager *pManager = empty.getSceneManager();
    empty.setSceneManager(nullptr);
    askChildrenSymbolLayouts(&empty);
    empty.setSceneManager(pManager);
    // The helper has an overload for symbols and one for elements. A bare nullptr would fit both,
    // so the casts pick one each.
    askChildrenSymbolLayouts(static_cast<MUSymbol *>(nullptr));
    askChildrenSymbolLayouts(static_cast<MUElement *>(nullptr));
    QVERIFY(asks.take().isEmpty());
}

MUREL_TEST(TestSymbolHelpers)
#include "tst_symbolhelpers.moc"
