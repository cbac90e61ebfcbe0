#include "testregistry.h"

#include "timelinefixture.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <memory>

using namespace TimelineFixture;

namespace {

// Divs keyed on Left (several keys) and Top (one key at 0, a keyframe of no
// duration), the key times drawn from the seed, so that two scenes built
// with one seed are alike.
struct KeyedScene {
    KindElement scene{MU::ElementScene, 0};
    QList<KindElement*> lsElements;
    MUTimeline timeline;
    QList<MUAnimation*> lsAnimations;

    explicit KeyedScene(quint32 nSeed)
    {
        QRandomGenerator random(nSeed);
        for (int i = 0; i < 5; ++i) {
            auto* pElement = new KindElement(MU::ElementDiv, i + 1);
            scene.addChild(pElement, -1);
            lsElements.append(pElement);
            QList<QPair<int, QVariant>> lsKeys;
            int nTime = random.bounded(2) ? 0 : random.bounded(1, 800);
            for (int k = 0, n = random.bounded(1, 4); k < n; ++k) {
                lsKeys.append({nTime, double(random.bounded(500))});
                nTime += random.bounded(100, 1500);
            }
            auto* pAnimation = new MUAnimation(pElement);
            pAnimation->addKeyframe(makeKeyframe(pElement, MU::PropLeft, kBase, lsKeys));
            pAnimation->addKeyframe(makeKeyframe(pElement, MU::PropTop, kBase, {{0, double(10 * i)}}));
            timeline.addAnimation(pAnimation, kBase);
            lsAnimations.append(pAnimation);
        }
    }

    // One edit of element i's Left keyframe, drawn from the seed.
    void edit(int i, quint32 nSeed)
    {
        QRandomGenerator random(nSeed);
        MUKeyframe* pLeft = lsAnimations.at(i)->getKeyframe(MU::PropLeft);
        const QList<MUKeyValue*> lsKeys = pLeft->getKeyValues();
        MUKeyValue* pKey = lsKeys.at(random.bounded(lsKeys.size()));
        switch (random.bounded(3)) {
        case 0: {
            const QVariant value(double(random.bounded(-300, 300)));
            pLeft->changeKeyValue(pKey, value, value);
            break;
        }
        case 1: {
            auto* pNew = new MUKeyValue(lsKeys.last()->getTime() + random.bounded(100, 3000), 777.0);
            pNew->setValueMinus(777.0);
            pLeft->addKeyValue(pNew, QEasingCurve::Linear, true);
            break;
        }
        default:
            pLeft->moveKeyValue(pKey, qMax(0, pKey->getTime() + random.bounded(-50, 600)));
            break;
        }
    }

    void reseekWhole()
    {
        const int nTime = timeline.getCurrentTime();
        timeline.setCurrentTime(timeline.totalDuration() + 1);
        timeline.setCurrentTime(nTime);
    }

    // The state of every animation in the timeline, depth first, so that a
    // refresh that leaves a keyframe or segment running or stopped where the
    // whole seek would not shows up before a later play does.
    QList<int> states() const
    {
        QList<int> ls;
        std::function<void(QAbstractAnimation*)> walk = [&](QAbstractAnimation* pAnimation) {
            ls << pAnimation->state();
            if (auto* pGroup = qobject_cast<QAnimationGroup*>(pAnimation)) {
                for (int i = 0; i < pGroup->animationCount(); ++i)
                    walk(pGroup->animationAt(i));
            }
        };
        for (MUAnimation* pAnimation : lsAnimations)
            walk(pAnimation);
        return ls;
    }

    QList<double> values() const
    {
        QList<double> ls;
        for (KindElement* pElement : lsElements)
            ls << pElement->getPositionX() << pElement->getPositionY();
        return ls;
    }
};

} // namespace

class TestTimelineRefresh : public QObject
{
    Q_OBJECT
private slots:
    // Refreshing the one edited animation leaves the scene as refreshing the
    // whole timeline does, and so does every later seek and a replay.
    void refreshingOneAnimationEqualsTheWholeDetour()
    {
        QRandomGenerator random(36);
        int nRefreshed = 0;
        for (int nRound = 0; nRound < 200; ++nRound) {
            const quint32 nSeed = random.generate();
            KeyedScene whole(nSeed);
            KeyedScene one(nSeed);
            const int nStart = random.bounded(4000);
            whole.timeline.setCurrentTime(nStart);
            one.timeline.setCurrentTime(nStart);
            QCOMPARE(one.values(), whole.values());
            for (int nEdit = 0; nEdit < 3; ++nEdit) {
                const int i = random.bounded(whole.lsElements.size());
                const quint32 nEditSeed = random.generate();
                whole.edit(i, nEditSeed);
                one.edit(i, nEditSeed);
                whole.reseekWhole();
                // Refused, the caller seeks the whole timeline instead.
                if (one.timeline.refreshAnimation(one.lsAnimations.at(i)))
                    ++nRefreshed;
                else
                    one.reseekWhole();
                QCOMPARE(one.values(), whole.values());
                QCOMPARE(one.timeline.state(), whole.timeline.state());
                QCOMPARE(one.states(), whole.states());
            }
            for (int nSeek = 0; nSeek < 3; ++nSeek) {
                const int nTime = random.bounded(6000);
                whole.timeline.setCurrentTime(nTime);
                one.timeline.setCurrentTime(nTime);
                QCOMPARE(one.values(), whole.values());
            }
        }
        QVERIFY(nRefreshed > 300);
    }

    // At the end, a refresh writes the edited animation's new end values
    // and leaves it stopped; an edit alone, before or after, writes nothing.
    void refreshAtTheEndWritesOnlyTheRefreshedAnimation()
    {
        KeyedScene scene(11);
        scene.timeline.setCurrentTime(scene.timeline.totalDuration());
        QCOMPARE(scene.timeline.state(), QAbstractAnimation::Stopped);
        MUAnimation *pFirst = scene.lsAnimations.first();
        MUKeyframe *pLeft = pFirst->getKeyframe(MU::PropLeft);
        const double dOld = scene.lsElements.first()->getPositionX();
        QVERIFY(dOld != 321.0);
        pLeft->changeKeyValue(pLeft->getKeyValues().last(), 321.0, 321.0);
        QCOMPARE(scene.lsElements.first()->getPositionX(), dOld);
        QVERIFY(scene.timeline.refreshAnimation(pFirst));
        QCOMPARE(scene.lsElements.first()->getPositionX(), 321.0);
        for (int nState : scene.states())
            QCOMPARE(nState, int(QAbstractAnimation::Stopped));

        pLeft->changeKeyValue(pLeft->getKeyValues().last(), 123.0, 123.0);
        QCOMPARE(scene.lsElements.first()->getPositionX(), 321.0);
        MUKeyframe *pOther = scene.lsAnimations.last()->getKeyframe(MU::PropLeft);
        const double dOther = scene.lsElements.last()->getPositionX();
        pOther->changeKeyValue(pOther->getKeyValues().last(), 654.0, 654.0);
        QCOMPARE(scene.lsElements.last()->getPositionX(), dOther);
    }

    void refusesWhatWouldChangeTheTimelinesState()
    {
        KeyedScene scene(7);
        MUAnimation *pFirst = scene.lsAnimations.first();
        const int nEnd = scene.timeline.totalDuration();
        QVERIFY(nEnd > 0);
        // Never seeked: stopped before its end.
        QVERIFY(!scene.timeline.refreshAnimation(pFirst));
        scene.timeline.setCurrentTime(nEnd / 2);
        QCOMPARE(scene.timeline.state(), QAbstractAnimation::Paused);
        QVERIFY(scene.timeline.refreshAnimation(pFirst));
        scene.timeline.setCurrentTime(nEnd);
        QCOMPARE(scene.timeline.state(), QAbstractAnimation::Stopped);
        QVERIFY(scene.timeline.refreshAnimation(pFirst));
        // A key past the end: the timeline would be paused before its new end.
        MUKeyframe *pLeft = pFirst->getKeyframe(MU::PropLeft);
        pLeft->addKeyValue(new MUKeyValue(nEnd + 500, 1.0), QEasingCurve::Linear, true);
        QVERIFY(!scene.timeline.refreshAnimation(pFirst));
        scene.timeline.setCurrentTime(nEnd);
        QCOMPARE(scene.timeline.state(), QAbstractAnimation::Paused);
        scene.timeline.start();
        QVERIFY(!scene.timeline.refreshAnimation(pFirst));
        scene.timeline.stop();
        // Stopped at the end, then another animation gets a key past it.
        scene.timeline.setCurrentTime(scene.timeline.totalDuration());
        QCOMPARE(scene.timeline.state(), QAbstractAnimation::Stopped);
        QVERIFY(scene.timeline.refreshAnimation(pFirst));
        KindElement *pOther = scene.lsElements.last();
        scene.timeline.addPropAnimation(
            pOther, makeKeyframe(pOther, MU::PropOpacity, kBase, {{0, 0.0}, {scene.timeline.totalDuration() + 900, 1.0}}),
            kBase);
        QVERIFY(!scene.timeline.refreshAnimation(pFirst));
    }
};

MUREL_TEST(TestTimelineRefresh)
#include "tst_timelinerefresh.moc"
