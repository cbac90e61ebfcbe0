#include "testregistry.h"
#include "commandfixtures.h"

#include "tst_groupingfixture.h"

#include "commands/muconverttosymbol.h"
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
    MUElement *pStar = nullptr;
    MUElement *pStill = nullptr;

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
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eX, pStar, kBase);
        for (const auto &key : lsLefts) {
            pStar->setComputedLeft(key.second, kBase);
            pKeyframe->addKeyValue(new MUKeyValue(key.first, pStar->getPositionX(kBase)), QEasingCurve::InOutQuad,
                                   true);
        }
        pAnimation->addKeyframe(pKeyframe);
        pStar->setSelected(true);
    }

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
    scene.pTimeline->setCurrentTime(nTime);
    return Fixture::sceneBox(scene.pStar, layout);
}

// After conversion: the copy inside the symbol at the same time of the
// symbol's timeline (the playback starts it with the scene at 0), inside
// the instance's box.
QRectF convertedStarBoxAt(MovingStarScene &scene, MUScene *pInner, int nTime, LayoutKey layout)
{
    scene.pTimeline->setCurrentTime(nTime);
    pInner->getTimelineManager()->getMainTimeline()->setCurrentTime(nTime);
    MUSymbolElement *pInstance = scene.instance();
    MUElement *pCopy = pInner->getChildren().first();
    return Fixture::sceneBox(pCopy, layout).translated(Fixture::sceneBox(pInstance, layout).topLeft());
}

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
        const QList<int> lsTimes{0, 500, 1000, 1500, 2000};
        QList<QRectF> lsBefore;
        for (int nTime : lsTimes)
            lsBefore << starBoxAt(scene, nTime, kBase);
        const QRectF rcNarrow = starBoxAt(scene, 0, kNarrow);

        scene.pTimeline->setCurrentTime(nConvertAt);
        const QRectF rcAtConversion = Fixture::sceneBox(scene.pStar, kBase);
        QVERIFY(qAbs(rcAtConversion.left() - dLeftAtConversion) < 1e-3);
        QVERIFY(MUConvertToSymbol::convert(&scene.document, "star symbol", true, nullptr));

        // The instance is the star's box at the time of conversion, in
        // every layout.
        MUSymbolElement *pInstance = scene.instance();
        QVERIFY(pInstance);
        QVERIFY2(compareBoxes({rcAtConversion}, {Fixture::sceneBox(pInstance, kBase)}).isEmpty(),
                 qPrintable(describeStarRect(Fixture::sceneBox(pInstance, kBase))));
        QVERIFY2(compareBoxes({rcNarrow}, {Fixture::sceneBox(pInstance, kNarrow)}).isEmpty(),
                 qPrintable(describeStarRect(Fixture::sceneBox(pInstance, kNarrow))));
        MUSymbol *pSymbol =
            scene.document.getResourceManager()->getSymbolForResource(pInstance->getSymbolResource());
        QVERIFY(pSymbol);
        MUScene *pInner = pSymbol->getSceneManager()->getCurrentScene();
        QCOMPARE(pInner->getChildren().size(), 1);
        // The symbol's stage is the box; its scene measures it in px, so
        // the player finds the stage size in the scene's box.
        QCOMPARE(pInner->getUnitW(kBase), MU::UnitPx);
        QVERIFY(qAbs(pInner->getComputedW(kBase) - rcAtConversion.width()) < 1e-3);
        QVERIFY(qAbs(pInner->getComputedH(kBase) - rcAtConversion.height()) < 1e-3);
        QCOMPARE(pSymbol->getWidth(), qCeil(rcAtConversion.width()));
        QCOMPARE(pSymbol->getHeight(), qCeil(rcAtConversion.height()));

        // Inside the symbol the star stands at the box's corner at the time
        // of conversion, and every key value moved with it.
        MUElement *pCopy = pInner->getChildren().first();
        for (const LayoutKey &layout : {kBase, kNarrow}) {
            const QPointF pt(pCopy->getComputedLeft(layout), pCopy->getComputedTop(layout));
            QVERIFY2(qAbs(pt.x()) < 1e-3 && qAbs(pt.y()) < 1e-3,
                     qPrintable(QStringLiteral("%1, %2").arg(pt.x()).arg(pt.y())));
        }
        MUTimeline *pInnerMain = pInner->getTimelineManager()->getMainTimeline();
        QCOMPARE(pInnerMain->getCurrentTime(), nConvertAt);
        MUAnimation *pInnerAnimation = pInnerMain->getAnimation(pCopy, kBase);
        QVERIFY(pInnerAnimation);
        MUKeyframe *pKeyframe = pInnerAnimation->getKeyframe(getXKeyframeType(box.eAnchor));
        QVERIFY(pKeyframe);
        QCOMPARE(pKeyframe->getKeyValues().size(), 2);
        if (box.eAnchor == MU::TopLeft && box.eUnitX == MU::UnitPx) {
            // Plain lefts in px: each key value moved by the box's left.
            QCOMPARE(pKeyframe->getKeyValues().at(0)->getValue().toDouble(), 54.0 - dLeftAtConversion);
            QCOMPARE(pKeyframe->getKeyValues().at(1)->getValue().toDouble(), 388.0 - dLeftAtConversion);
        }

        for (int i = 0; i < lsTimes.size(); ++i) {
            const QRectF rcAfter = convertedStarBoxAt(scene, pInner, lsTimes.at(i), kBase);
            QVERIFY2(compareBoxes({lsBefore.at(i)}, {rcAfter}).isEmpty(),
                     qPrintable(QStringLiteral("t=%1: %2 became %3")
                                    .arg(lsTimes.at(i))
                                    .arg(describeStarRect(lsBefore.at(i)), describeStarRect(rcAfter))));
        }
        QVERIFY(compareBoxes({rcNarrow}, {convertedStarBoxAt(scene, pInner, 0, kNarrow)}).isEmpty());
    }

    void undoGivesBackTheAnimatedStarExactly()
    {
        MovingStarScene scene(Box(54, 100, 80, 76), {{0, 54.0}, {2000, 388.0}});
        scene.pTimeline->setCurrentTime(2000);
        const QJsonObject joBefore = savedProject(scene.document);
        QVERIFY(MUConvertToSymbol::convert(&scene.document, "star symbol", true, nullptr));
        QVERIFY(scene.instance());
        scene.document.getUndoStack()->undo();
        QVERIFY(!scene.instance());
        QCOMPARE(scene.pScene->getChildren(), (QList<MUElement *>{scene.pStill, scene.pStar}));
        QCOMPARE(withoutCounters(savedProject(scene.document)), withoutCounters(joBefore));
        QCOMPARE(scene.pStar->getComputedLeft(kBase), 388.0);
        scene.pTimeline->setCurrentTime(0);
        QCOMPARE(scene.pStar->getComputedLeft(kBase), 54.0);
    }
};

MUREL_TEST(TestSymbolPlacement)
#include "tst_symbolplacement.moc"
