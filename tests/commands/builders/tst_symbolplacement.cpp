/*
 * Converts selected elements into a symbol and checks that nothing on the stage appears to move.
 * The tests record boxes and key values first, call MUConvertToSymbol::convert(), then find the
 * new instance in the scene, go through its resource to the symbol's inner scene, and compare the
 * copies there with the records. Animated elements have a box that depends on the timeline's
 * current time, so that time has to be set before a box is read, and after conversion the inner
 * timeline has to be set along with the outer one. The last test undoes the conversion and
 * compares the saved project with its earlier state.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "tst_groupingfixture.h"

#include "commands/muconverttosymbol.h"
#include "responsivebanner.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/elements/muautoshape.h"
#include "model/elements/musymbolelement.h"
#include "model/geometry/mugeometryhelpers.h"

#include <QJsonArray>
#include <QtMath>
#include <QtTest>
#include <QtWidgets/QUndoStack>

using namespace LayoutTest;

namespace {

// A star that moves across the stage over two seconds, in the base layout;
// the narrow layout shows it elsewhere, unanimated.
struct MovingStarScene : Fixture {
    // The star is selected and converted. The other element stays behind in the scene, which lets
    // the tests tell a conversion of the selection from one of the whole scene, and check the
    // order of children after undo.
    MUElement *pStar = nullptr;
    MUElement *pStill = nullptr;

    // lsLefts holds pairs of a time in ms and a left edge in px. The animation is added for the
    // base layout only, so the narrow layout has no motion. The tests set the timeline's time
    // before they read a box, because building the keys moves the star itself.
    explicit MovingStarScene(const Box &box, const QList<QPair<int, double>> &lsLefts)
    {
        pStill = add(MU::ElementDiv, nullptr, Box(600, 500, 40, 40), QStringLiteral("still"));
        pStar = add(MU::ElementShape, nullptr, box, QStringLiteral("star"));
        static_cast<MUAutoShape *>(pStar)->setAutoShapeType(82);
        auto *pAnimation = MUAnimationFactory::createAnimation(pStar);
        pTimeline->addAnimation(pAnimation, kBase);
        // The key values are what the record stores for those lefts: a
        // right offset for a right anchor, a share of the stage for %.
        const MU::ElementProperty eX = getXKeyframeType(box.eAnchor);
        // The property to animate follows from the anchor, so a star held by its right side gets a
        // different keyframe type from one held by its left.
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eX, pStar, kBase);
        for (const auto &key : lsLefts) {
            // Moves the star to the wanted left and reads back what it stores for that place.
            // After the loop it stands at the last left in the list.
            pStar->setComputedLeft(key.second, kBase);
            // InOutQuad runs through half the distance in half the time. From 54 at 0 ms to 388 at
            // 2000 ms the star is at 54 + 334 * 0.125 = 95.75 after 500 ms and at 54 + 334 * 0.5 =
            // 221 after 1000 ms.
            pKeyframe->addKeyValue(new MUKeyValue(key.first, pStar->getPositionX(kBase)), QEasingCurve::InOutQuad,
                                   true);
        }
        pAnimation->addKeyframe(pKeyframe);
        // convert() is given no elements, so the selection tells it what to take.
        pStar->setSelected(true);
    }

    // Looks through the scene's direct children and returns the first symbol element, or null when
    // there is none. The undo test relies on null to see that the instance is gone.
    MUSymbolElement *instance() const
    {
        for (MUElement *pElement : pScene->getChildren()) {
            if (auto *pInstance = dynamic_cast<MUSymbolElement *>(pElement))
                return pInstance;
        }
        return nullptr;
    }
};

// Where the star shows on the stage at time t of the scene's timeline,
// before conversion: its own box.
QRectF starBoxAt(MovingStarScene &scene, int nTime, LayoutKey layout)
{
    // The timeline stays at nTime afterwards, so a caller that needs another time, for instance
    // before converting, has to set it again.
    scene.pTimeline->setCurrentTime(nTime);
    return Fixture::sceneBox(scene.pStar, layout);
}

// After conversion: the copy inside the symbol at the same time of the
// symbol's timeline (the playback starts it with the scene at 0), inside
// the instance's box.
QRectF convertedStarBoxAt(MovingStarScene &scene, MUScene *pInner, int nTime, LayoutKey layout)
{
    // The two timelines are independent here, so both are set; with only the outer one moved, the
    // copy would stay where the inner time last put it.
    scene.pTimeline->setCurrentTime(nTime);
    pInner->getTimelineManager()->getMainTimeline()->setCurrentTime(nTime);
    MUSymbolElement *pInstance = scene.instance();
    MUElement *pCopy = pInner->getChildren().first();
    // The copy's box is relative to the symbol's stage, so the instance's top left corner is
    // added. With the instance at (0, 0), a copy at left 221 also shows at 221 on the outer stage.
    return Fixture::sceneBox(pCopy, layout).translated(Fixture::sceneBox(pInstance, layout).topLeft());
}

// Used for failure messages only; a box of 80 by 76 at (54, 100) reads "(54, 100, 80 x 76)".
QString describeStarRect(const QRectF &rc)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(rc.left()).arg(rc.top()).arg(rc.width()).arg(rc.height());
}

} // namespace

class TestSymbolPlacement : public QObject
{
    Q_OBJECT
private slots:
    void convertedStarKeepsItsPlaceAndMotion_data()
    {
        QTest::addColumn<int>("nConvertAt");
        QTest::addColumn<Box>("box");
        QTest::addColumn<double>("dLeftAtConversion");
        QTest::newRow("at 0 s") << 0 << Box(54, 100, 80, 76) << 54.0;
        QTest::newRow("at 2 s") << 2000 << Box(54, 100, 80, 76) << 388.0;
        // Halfway through the two seconds the easing has covered half of 334 px: 54 + 167 = 221.
        QTest::newRow("at 1 s") << 1000 << Box(54, 100, 80, 76) << 221.0;
        // A star held by its bottom right corner in shares of the stage.
        QTest::newRow("bottom right in % at 2 s")
            << 2000 << Box(54, 100, 80, 76).anchor(MU::BottomRight).units(MU::UnitPercent, MU::UnitPercent,
                                                                           MU::UnitPercent, MU::UnitPx)
            << 388.0;
    }
    void convertedStarKeepsItsPlaceAndMotion()
    {
        QFETCH(int, nConvertAt);
        QFETCH(Box, box);
        QFETCH(double, dLeftAtConversion);
        MovingStarScene scene(box, {{0, 54.0}, {2000, 388.0}});
        // Both ends, the middle and two points where the easing is off the straight line, so that
        // a lost easing curve shows as well as a lost key.
        const QList<int> lsTimes{0, 500, 1000, 1500, 2000};
        QList<QRectF> lsBefore;
        for (int nTime : lsTimes)
            lsBefore << starBoxAt(scene, nTime, kBase);
        // The star has no motion in the narrow layout, so one time is enough.
        const QRectF rcNarrow = starBoxAt(scene, 0, kNarrow);

        // The measuring above left the timeline at 0, so the time of conversion has to be set
        // anew.
        scene.pTimeline->setCurrentTime(nConvertAt);
        const QRectF rcAtConversion = Fixture::sceneBox(scene.pStar, kBase);
        // Makes sure the star really stands where the row says before it is converted; the eased
        // value is a computed double, hence the tolerance.
        QVERIFY(qAbs(rcAtConversion.left() - dLeftAtConversion) < 1e-3);
        QVERIFY(MUConvertToSymbol::convert(&scene.document, "star symbol", true, nullptr));

        // The instance covers the scene in every layout, so that the symbol
        // shows the layout the stage shows.
        MUSymbolElement *pInstance = scene.instance();
        QVERIFY(pInstance);
        for (const LayoutKey &layout : {kBase, kNarrow}) {
            const QRectF rcScene(0, 0, scene.pScene->getComputedW(layout), scene.pScene->getComputedH(layout));
            // compareBoxes() returns an empty result when the boxes agree.
            QVERIFY2(compareBoxes({rcScene}, {Fixture::sceneBox(pInstance, layout)}).isEmpty(),
                     qPrintable(describeStarRect(Fixture::sceneBox(pInstance, layout))));
        }
        MUSymbol *pSymbol =
            scene.document.getResourceManager()->getSymbolForResource(pInstance->getSymbolResource());
        QVERIFY(pSymbol);
        MUScene *pInner = pSymbol->getSceneManager()->getCurrentScene();
        // Only the star went into the symbol; the element that was not selected must not be
        // copied.
        QCOMPARE(pInner->getChildren().size(), 1);
        // The symbol's stage is the scene's; its scene measures it in px, so
        // the player finds the stage size in the scene's box.
        QCOMPARE(pInner->getUnitW(kBase), MU::UnitPx);
        QVERIFY(qAbs(pInner->getComputedW(kBase) - scene.pScene->getComputedW(kBase)) < 1e-3);
        QVERIFY(qAbs(pInner->getComputedH(kBase) - scene.pScene->getComputedH(kBase)) < 1e-3);
        // The symbol's stage has whole pixels while the scene's computed size may be fractional.
        // Rounding up keeps the whole scene inside: 799.2 would give 800.
        QCOMPARE(pSymbol->getWidth(), qCeil(scene.pScene->getComputedW(kBase)));
        QCOMPARE(pSymbol->getHeight(), qCeil(scene.pScene->getComputedH(kBase)));

        // Inside the symbol the star stands where it stood at the time of
        // conversion, in every layout.
        MUElement *pCopy = pInner->getChildren().first();
        // Read before any inner time is set, so it shows the copy as the conversion left it.
        const QRectF rcCopy = Fixture::sceneBox(pCopy, kBase);
        QVERIFY2(compareBoxes({rcAtConversion}, {rcCopy}).isEmpty(), qPrintable(describeStarRect(rcCopy)));
        QVERIFY2(compareBoxes({rcNarrow}, {Fixture::sceneBox(pCopy, kNarrow)}).isEmpty(),
                 qPrintable(describeStarRect(Fixture::sceneBox(pCopy, kNarrow))));
        MUTimeline *pInnerMain = pInner->getTimelineManager()->getMainTimeline();
        // The inner timeline takes over the time of conversion. This has to be checked before the
        // loop below, which moves that timeline.
        QCOMPARE(pInnerMain->getCurrentTime(), nConvertAt);
        MUAnimation *pInnerAnimation = pInnerMain->getAnimation(pCopy, kBase);
        QVERIFY(pInnerAnimation);
        // Looks for the same keyframe type the fixture created, which for the bottom right row is
        // not the one for a left edge.
        MUKeyframe *pKeyframe = pInnerAnimation->getKeyframe(getXKeyframeType(box.eAnchor));
        QVERIFY(pKeyframe);
        QCOMPARE(pKeyframe->getKeyValues().size(), 2);
        // With another anchor or unit the stored key values are not lefts in px, so those rows are
        // judged by the boxes alone.
        if (box.eAnchor == MU::TopLeft && box.eUnitX == MU::UnitPx) {
            // Plain lefts in px: the key values as recorded.
            QCOMPARE(pKeyframe->getKeyValues().at(0)->getValue().toDouble(), 54.0);
            QCOMPARE(pKeyframe->getKeyValues().at(1)->getValue().toDouble(), 388.0);
        }

        // The comparison over time covers what the key values alone cannot show: anchor, unit,
        // easing and the position of the instance together.
        for (int i = 0; i < lsTimes.size(); ++i) {
            const QRectF rcAfter = convertedStarBoxAt(scene, pInner, lsTimes.at(i), kBase);
            QVERIFY2(compareBoxes({lsBefore.at(i)}, {rcAfter}).isEmpty(),
                     qPrintable(QStringLiteral("t=%1: %2 became %3")
                                    .arg(lsTimes.at(i))
                                    .arg(describeStarRect(lsBefore.at(i)), describeStarRect(rcAfter))));
        }
        // The narrow layout must stay at its own place, without picking up the motion of the base
        // layout.
        QVERIFY(compareBoxes({rcNarrow}, {convertedStarBoxAt(scene, pInner, 0, kNarrow)}).isEmpty());
    }

    // A responsive banner converted while any of its layouts shows: in
    // every layout the instance covers the stage and the symbol has the
    // project's breakpoints, so that it shows the layout the stage shows,
    // and there each copy has its source's box and motion.
    void responsiveBannerKeepsEveryLayoutsContent_data()
    {
        // One row for each of the banner's breakpoints, with its id both as the layout shown
        // during conversion and in the row's name.
        QTest::addColumn<int>("nShown");
        for (const ResponsiveBanner::Breakpoint &breakpoint : ResponsiveBanner::kBreakpoints)
            QTest::addRow("converted in layout %d", breakpoint.nId) << breakpoint.nId;
    }
    void responsiveBannerKeepsEveryLayoutsContent()
    {
        QFETCH(int, nShown);
        MUDocument document;
        auto *pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        const QList<MUElement *> lsSources = ResponsiveBanner::build(&document);
        document.setResponsiveMode(true);
        document.setCurrentLayoutId(LayoutKey(nShown, 0));
        const QVector<LayoutKey> vLayouts = document.getBreakpointManager()->getAllBreakpointIds(true);
        // Reads the element's own computed values without adding its parent's position. Sources
        // and copies can still be compared directly, because the instance is required to start at
        // (0, 0) in each layout.
        auto boxOf = [](MUElement *pElement, LayoutKey layout) {
            return QRectF(pElement->getComputedLeft(layout), pElement->getComputedTop(layout),
                          pElement->getComputedW(layout), pElement->getComputedH(layout));
        };
        // Flattens the keys of the left property into time, value, time, value; keys of 54 at 0 ms
        // and 388 at 2000 ms would give 0, 54, 2000, 388. With no animation or no such keyframe
        // the list is empty, so a source without motion must have a copy without motion.
        auto keysOf = [](MUTimeline *pTimeline, MUElement *pElement, LayoutKey layout) {
            QList<double> ls;
            MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
            MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(MU::PropLeft) : nullptr;
            for (MUKeyValue *pKey : pKeyframe ? pKeyframe->getKeyValues() : QList<MUKeyValue *>())
                ls << pKey->getTime() << pKey->getValue().toDouble();
            return ls;
        };
        QMap<QString, QRectF> mapBefore;
        QMap<QString, QList<double>> mapKeysBefore;
        MUTimeline *pMain = pScene->getTimelineManager()->getMainTimeline();
        for (MUElement *pSource : lsSources) {
            for (const LayoutKey &layout : vLayouts) {
                // The name and the layout's first id form the key under which the copy is looked
                // up later, so the sources need distinct names and their copies have to keep them.
                const QString strWhere = QStringLiteral("%1 in %2").arg(pSource->getName()).arg(layout.first);
                mapBefore.insert(strWhere, boxOf(pSource, layout));
                mapKeysBefore.insert(strWhere, keysOf(pMain, pSource, layout));
            }
            // The sources are selected one after another and all stay selected, so that convert()
            // takes them together.
            pSource->setSelected(true);
        }
        QVERIFY(MUConvertToSymbol::convert(&document, "banner", true, nullptr));

        MUSymbolElement *pInstance = nullptr;
        // Keeps the first symbol element found and passes over later ones.
        for (MUElement *pElement : pScene->getChildren())
            pInstance = pInstance ? pInstance : dynamic_cast<MUSymbolElement *>(pElement);
        QVERIFY(pInstance);
        MUSymbol *pSymbol = document.getResourceManager()->getSymbolForResource(pInstance->getSymbolResource());
        QVERIFY(pSymbol);
        // Equal breakpoints, together with an instance as wide as the stage, make the symbol
        // change its layout at the same widths as the project.
        QCOMPARE(pSymbol->getBreakpointManager()->getHBreakpoints(), document.getBreakpointManager()->getHBreakpoints());
        MUScene *pInner = pSymbol->getSceneManager()->getCurrentScene();
        MUTimeline *pInnerMain = pInner->getTimelineManager()->getMainTimeline();
        // Deviations are collected instead of ending the test at the first one, so a failure lists
        // each element and layout concerned.
        QStringList lsWrong;
        for (const LayoutKey &layout : vLayouts) {
            // The instance is the stage, as wide as the stage of every width.
            const bool bCovers = pInstance->getUnitX(layout) == MU::UnitPercent
                                 && pInstance->getUnitW(layout) == MU::UnitPercent
                                 && pInstance->getUnitH(layout) == MU::UnitPercent
                                 && boxOf(pInstance, layout)
                                        == QRectF(0, 0, pScene->getComputedW(layout), pScene->getComputedH(layout));
            // A matching box is not enough: position and size must also be in %, since a px value
            // that fits one stage width would not follow another.
            if (!bCovers)
                lsWrong << QStringLiteral("the instance in %1 is %2, %3, %4 x %5")
                               .arg(layout.first)
                               .arg(boxOf(pInstance, layout).left())
                               .arg(boxOf(pInstance, layout).top())
                               .arg(boxOf(pInstance, layout).width())
                               .arg(boxOf(pInstance, layout).height());
            for (MUElement *pCopy : pInner->getChildren()) {
                const QString strWhere = QStringLiteral("%1 in %2").arg(pCopy->getName()).arg(layout.first);
                // For a name that was not recorded, value() returns an empty rectangle, so a
                // renamed copy is reported here as moved.
                if (boxOf(pCopy, layout) != mapBefore.value(strWhere))
                    lsWrong << QStringLiteral("%1 moved to %2, %3")
                                   .arg(strWhere)
                                   .arg(boxOf(pCopy, layout).left())
                                   .arg(boxOf(pCopy, layout).top());
                if (keysOf(pInnerMain, pCopy, layout) != mapKeysBefore.value(strWhere))
                    lsWrong << QStringLiteral("%1 moves otherwise").arg(strWhere);
            }
        }
        // The loop above visits only copies that exist, so a source that was left out shows up
        // only in this count.
        QCOMPARE(pInner->getChildren().size(), lsSources.size());
        QVERIFY2(lsWrong.isEmpty(), qPrintable(lsWrong.join('\n')));
    }

    void undoGivesBackTheAnimatedStarExactly()
    {
        MovingStarScene scene(Box(54, 100, 80, 76), {{0, 54.0}, {2000, 388.0}});
        // Converts at the end of the motion, where the star stands at 388, so that undo has to
        // restore both the place and the time dependence.
        scene.pTimeline->setCurrentTime(2000);
        const QJsonObject joBefore = savedProject(scene.document);
        QVERIFY(MUConvertToSymbol::convert(&scene.document, "star symbol", true, nullptr));
        QVERIFY(scene.instance());
        // One undo step has to take back the whole conversion.
        scene.document.getUndoStack()->undo();
        QVERIFY(!scene.instance());
        // Compares pointers: the same star object returns, at its former place after the other
        // element, not a copy of it.
        QCOMPARE(scene.pScene->getChildren(), (QList<MUElement *>{scene.pStill, scene.pStar}));
        // The counters are left out on both sides, so the rest of the saved project must be equal.
        QCOMPARE(withoutCounters(savedProject(scene.document)), withoutCounters(joBefore));
        QCOMPARE(scene.pStar->getComputedLeft(kBase), 388.0);
        // Moving the time back to the first key shows that the restored animation drives the star
        // again: 388 at 2000 ms, 54 at 0 ms.
        scene.pTimeline->setCurrentTime(0);
        QCOMPARE(scene.pStar->getComputedLeft(kBase), 54.0);
    }
};

MUREL_TEST(TestSymbolPlacement)
#include "tst_symbolplacement.moc"
