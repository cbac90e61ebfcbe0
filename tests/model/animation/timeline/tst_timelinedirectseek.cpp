#include "testregistry.h"

#include "timelinefixture.h"
#include "waits.h"

#include "model/animation/mukeyframesegment.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/muplayback.h"
#include "model/elements/muanchorpoint.h"

#include <QColor>
#include <QPointF>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace TimelineFixture;

namespace {

// A curve that is no Qt type: a seek must ease through the function itself.
qreal directSeekWobbleEasing(qreal dProgress)
{
    return dProgress * dProgress * (3.0 - 2.0 * dProgress) + 0.1 * std::sin(dProgress * 9.0);
}

enum class DirectSeekKind { Number, Integer, Colour, Point };

struct DirectSeekProp {
    MU::ElementProperty prop;
    DirectSeekKind kind;
};

// Properties of every value kind, on the element and on its style groups.
DirectSeekProp const kDirectSeekProps[] = {
    {MU::PropLeft, DirectSeekKind::Number},        {MU::PropTop, DirectSeekKind::Number},
    {MU::PropScaleX, DirectSeekKind::Number},      {MU::PropRotateZ, DirectSeekKind::Number},
    {MU::PropOpacity, DirectSeekKind::Number},     {MU::PropDisplay, DirectSeekKind::Integer},
    {MU::PropBorderWidth, DirectSeekKind::Integer}, {MU::PropBorderColor, DirectSeekKind::Colour},
    {MU::PropBackgroundColor, DirectSeekKind::Colour}, {MU::PropHueFilter, DirectSeekKind::Integer},
    {MU::PropLocation, DirectSeekKind::Point},
};

double directSeekUniform(QRandomGenerator& random, double dLow, double dHigh)
{
    return dLow + random.bounded(dHigh - dLow);
}

QVariant directSeekRandomValue(QRandomGenerator& random, DirectSeekKind kind)
{
    switch (kind) {
    case DirectSeekKind::Number:
        return directSeekUniform(random, -500.0, 500.0);
    case DirectSeekKind::Integer:
        // Stored as numbers; the property takes integers.
        return double(random.bounded(0, 40)) + (random.bounded(2) ? 0.5 : 0.0);
    case DirectSeekKind::Colour:
        return QColor::fromRgba(random.generate());
    case DirectSeekKind::Point:
        return QPointF(directSeekUniform(random, -300.0, 300.0), directSeekUniform(random, -300.0, 300.0));
    }
    return QVariant();
}

// A curve of a Qt type, a user-drawn bezier or a function of our own.
QEasingCurve directSeekRandomCurve(QRandomGenerator& random)
{
    switch (random.bounded(4)) {
    case 0: {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(random.bounded(1.0), directSeekUniform(random, -0.5, 1.5)),
                                    QPointF(random.bounded(1.0), directSeekUniform(random, -0.5, 1.5)), QPointF(1.0, 1.0));
        return curve;
    }
    case 1: {
        QEasingCurve curve;
        curve.setCustomType(directSeekWobbleEasing);
        return curve;
    }
    default:
        return MUTimeline::createEasingCurve(static_cast<QEasingCurve::Type>(random.bounded(47)));
    }
}

// A scene of divs animated in the base layout and in kWide, drawn from a
// seed, so that two scenes built with one seed are alike and take the same
// edits.
struct DirectSeekScene {
    KindElement scene{MU::ElementScene, 0};
    QList<KindElement*> lsElements;
    MUTimeline timeline;
    // Every (object, property) that some keyframe writes, in any layout.
    QList<QPair<QObject*, QByteArray>> lsWritten;

    explicit DirectSeekScene(quint32 nSeed)
    {
        QRandomGenerator random(nSeed);
        // Without a label and with every key at 0 the timeline has no duration.
        if (random.bounded(4) != 0)
            timeline.addLabel(QStringLiteral("end"), random.bounded(1, 3000));
        for (int i = 0, n = random.bounded(2, 6); i < n; ++i) {
            auto* pElement = new KindElement(MU::ElementDiv, i + 1);
            scene.addChild(pElement, -1);
            lsElements.append(pElement);
            for (LayoutKey layout : {kBase, kWide}) {
                auto* pAnimation = new MUAnimation(pElement);
                for (DirectSeekProp const& row : kDirectSeekProps) {
                    if (random.bounded(3) == 0)
                        continue;
                    pAnimation->addKeyframe(randomKeyframe(random, pElement, row, layout));
                    if (layout != kBase && random.bounded(2))
                        pAnimation->setPropInherit(row.prop, false);
                }
                timeline.addAnimation(pAnimation, layout);
            }
        }
    }

    MUKeyframe* randomKeyframe(QRandomGenerator& random, MUElement* pElement, DirectSeekProp const& row,
                               LayoutKey layout)
    {
        MUKeyframe* pKeyframe = MUKeyframe::createKeyframe(row.prop, pElement, layout);
        QList<int> lsTimes;
        for (int k = 0, n = random.bounded(1, 5); k < n; ++k)
            lsTimes << (random.bounded(4) == 0 ? 0 : random.bounded(0, 2500));
        // Holds and zero-length segments: repeated times.
        if (lsTimes.size() > 1 && random.bounded(3) == 0)
            lsTimes[1] = lsTimes[0];
        std::sort(lsTimes.begin(), lsTimes.end());
        if (auto* pPath = qobject_cast<MUMotionPathKeyframe*>(pKeyframe)) {
            MUMotionPath* pMotion = pPath->getMotionPath();
            for (int k = 0; k < lsTimes.size(); ++k) {
                if (k > 0 && random.bounded(2)) {
                    QPointF const ptBend = directSeekRandomValue(random, row.kind).toPointF();
                    pMotion->addAnchorPoint(pMotion->getAnchorPoints().size(),
                                            new MUAnchorPoint(ptBend, ptBend, ptBend, -1));
                }
                QPointF const pt = directSeekRandomValue(random, row.kind).toPointF();
                pMotion->addAnchorPoint(pMotion->getAnchorPoints().size(), new MUAnchorPoint(pt, pt, pt, lsTimes[k]));
            }
        }
        for (int nTime : lsTimes) {
            auto* pKey = new MUKeyValue(nTime, directSeekRandomValue(random, row.kind));
            if (random.bounded(4) == 0)
                pKey->setValueMinus(directSeekRandomValue(random, row.kind));
            pKeyframe->addKeyValue(pKey, static_cast<QEasingCurve::Type>(random.bounded(47)), random.bounded(4) != 0);
        }
        for (MUKeyframeSegment* pSegment : pKeyframe->getKeyframeSegments()) {
            if (random.bounded(3) == 0)
                pSegment->setEasingCurve(directSeekRandomCurve(random));
        }
        QPair<QObject*, QByteArray> const written(pKeyframe->getTargetObject(), pKeyframe->getPropertyName());
        if (written.first && !lsWritten.contains(written))
            lsWritten.append(written);
        return pKeyframe;
    }

    QList<MUKeyframe*> keyframes() const
    {
        QList<MUKeyframe*> ls;
        for (QVector<MUAnimation*> const& vAnimations : const_cast<MUTimeline&>(timeline).getAllLayoutAnimations()) {
            for (MUAnimation* pAnimation : vAnimations)
                ls += pAnimation->getKeyframes();
        }
        return ls;
    }

    // One edit drawn from the seed: keys, curves, transitions, layouts,
    // labels and animations change, so that every cache is put to the test.
    void edit(quint32 nSeed)
    {
        QRandomGenerator random(nSeed);
        QList<MUKeyframe*> const lsKeyframes = keyframes();
        MUKeyframe* pKeyframe = lsKeyframes.value(random.bounded(qMax(1, int(lsKeyframes.size()))));
        if (!pKeyframe)
            return;
        QList<MUKeyValue*> const lsKeys = pKeyframe->getKeyValues();
        MUKeyValue* pKey = lsKeys.isEmpty() ? nullptr : lsKeys.at(random.bounded(int(lsKeys.size())));
        DirectSeekKind kind = DirectSeekKind::Number;
        for (DirectSeekProp const& row : kDirectSeekProps) {
            if (row.prop == pKeyframe->getType())
                kind = row.kind;
        }
        switch (random.bounded(10)) {
        case 0:
            if (pKey)
                pKeyframe->changeKeyValue(pKey, directSeekRandomValue(random, kind),
                                          random.bounded(2) ? directSeekRandomValue(random, kind) : QVariant());
            break;
        case 1:
            pKeyframe->addKeyValue(new MUKeyValue(pKey && random.bounded(2) ? pKey->getTime() : random.bounded(3500),
                                                  directSeekRandomValue(random, kind)),
                                   static_cast<QEasingCurve::Type>(random.bounded(47)), true);
            break;
        case 2:
            if (pKey)
                pKeyframe->moveKeyValue(pKey, random.bounded(3500));
            break;
        case 3:
            if (pKey && lsKeys.size() > 1) {
                delete pKeyframe->detachKeyValue(pKey);
                delete pKey;
            }
            break;
        case 4: {
            QList<MUKeyframeSegment*> const lsSegments = pKeyframe->getKeyframeSegments();
            if (!lsSegments.isEmpty()) {
                MUKeyframeSegment* pSegment = lsSegments.at(random.bounded(int(lsSegments.size())));
                if (random.bounded(2))
                    pSegment->setTransition(!pSegment->hasTransition());
                else
                    pSegment->setEasingCurve(directSeekRandomCurve(random));
            }
            break;
        }
        case 5:
            pKeyframe->moveAllKeyValues(random.bounded(-300, 600));
            break;
        case 6:
            if (lsKeys.size() > 2)
                pKeyframe->invertKeyValues(0, int(lsKeys.size()) - 1);
            break;
        case 7:
            timeline.setLayoutID(timeline.getLayoutID() == kBase ? kWide : kBase);
            break;
        case 8:
            if (random.bounded(2))
                timeline.addLabel(QStringLiteral("late"), random.bounded(1, 6000));
            else
                timeline.removeLabel(QStringLiteral("late"));
            break;
        default: {
            // An animation leaves the shown layout and comes back at its end,
            // or a keyframe leaves its animation and comes back.
            MUAnimation* pAnimation = pKeyframe->getParent();
            if (random.bounded(2) && pAnimation) {
                pAnimation->detachKeyframe(pKeyframe);
                pAnimation->addKeyframe(pKeyframe);
            } else if (pAnimation) {
                for (LayoutKey layout : {kBase, kWide}) {
                    if (timeline.getLayoutAnimations(layout).contains(pAnimation)) {
                        timeline.detachAnimation(pAnimation, layout);
                        timeline.addAnimation(pAnimation, layout);
                    }
                }
            }
            break;
        }
        }
    }

    // A value no keyframe gives, on every property a keyframe writes, so
    // that a property a seek leaves out shows.
    void spoil()
    {
        for (auto const& written : lsWritten) {
            QVariant const current = written.first->property(written.second.constData());
            switch (current.userType()) {
            case QMetaType::QColor:
                written.first->setProperty(written.second.constData(), QColor(1, 2, 3, 4));
                break;
            case QMetaType::QPointF:
                written.first->setProperty(written.second.constData(), QPointF(-1.25, -2.5));
                break;
            default:
                written.first->setProperty(written.second.constData(), -7777.0);
                break;
            }
        }
    }

    // Every written property, exactly: doubles to the last bit.
    QStringList values() const
    {
        QStringList ls;
        for (auto const& written : lsWritten) {
            QVariant const value = written.first->property(written.second.constData());
            QString strValue;
            switch (value.userType()) {
            case QMetaType::Double:
                strValue = QString::number(value.toDouble(), 'g', 17);
                break;
            case QMetaType::QColor:
                strValue = QString::number(value.value<QColor>().rgba64(), 16);
                break;
            case QMetaType::QPointF:
                strValue = QString::number(value.toPointF().x(), 'g', 17) + ","
                           + QString::number(value.toPointF().y(), 'g', 17);
                break;
            default:
                strValue = value.toString();
                break;
            }
            ls << QString::fromLatin1(written.second) + "=" + strValue;
        }
        return ls;
    }
};

// The duration the framework's groups compute, from the segments up.
int directSeekFrameworkDuration(QAbstractAnimation* pAnimation)
{
    auto* pGroup = qobject_cast<QAnimationGroup*>(pAnimation);
    if (!pGroup)
        return pAnimation->totalDuration();
    bool const bSequential = qobject_cast<QSequentialAnimationGroup*>(pGroup) != nullptr;
    int nDuration = 0;
    for (int i = 0; i < pGroup->animationCount(); ++i) {
        int const nChild = directSeekFrameworkDuration(pGroup->animationAt(i));
        nDuration = bSequential ? nDuration + nChild : std::max(nDuration, nChild);
    }
    return nDuration;
}

} // namespace

class TestTimelineDirectSeek : public QObject
{
    Q_OBJECT
private slots:
    // A seek writes, for random scenes, edits and times, exactly what the
    // framework's seek of the same scene writes, and leaves the timeline in
    // its state and time; the values it reads out are the ones it writes.
    void directSeekWritesWhatTheFrameworkWrites()
    {
        quint32 const nMasterSeed = QRandomGenerator::global()->generate();
        QRandomGenerator random(nMasterSeed);
        for (int nRound = 0; nRound < 60; ++nRound) {
            quint32 const nSeed = random.generate();
            DirectSeekScene framework(nSeed);
            DirectSeekScene direct(nSeed);
            QSignalSpy frameworkTimes(&framework.timeline, &MUTimeline::timeChanged);
            QSignalSpy directTimes(&direct.timeline, &MUTimeline::timeChanged);
            for (int nStep = 0; nStep < 25; ++nStep) {
                QString const strWhere = QStringLiteral("seed %1, round %2, step %3").arg(nMasterSeed).arg(nRound).arg(nStep);
                if (random.bounded(3) == 0) {
                    quint32 const nEditSeed = random.generate();
                    framework.edit(nEditSeed);
                    direct.edit(nEditSeed);
                }
                QCOMPARE(direct.timeline.duration(), directSeekFrameworkDuration(&direct.timeline));
                int const nEnd = direct.timeline.duration();
                int nTime = random.bounded(-100, nEnd + 500);
                QList<MUKeyframe*> const lsKeyframes = direct.keyframes();
                if (random.bounded(3) == 0 && !lsKeyframes.isEmpty()) {
                    // Exactly on a key.
                    QList<MUKeyValue*> const lsKeys = lsKeyframes.at(random.bounded(int(lsKeyframes.size())))->getKeyValues();
                    if (!lsKeys.isEmpty())
                        nTime = lsKeys.at(random.bounded(int(lsKeys.size())))->getTime();
                } else if (random.bounded(8) == 0) {
                    nTime = random.bounded(2) ? 0 : nEnd;
                }

                framework.spoil();
                direct.spoil();
                frameworkTimes.clear();
                directTimes.clear();
                framework.timeline.stop();
                framework.timeline.moveTo(nTime, false);
                direct.timeline.setCurrentTime(nTime);
                QStringList const lsExpected = framework.values();
                if (direct.values() != lsExpected || direct.timeline.state() != framework.timeline.state())
                    qWarning() << strWhere << "at" << nTime;
                QCOMPARE(direct.values(), lsExpected);
                QCOMPARE(direct.timeline.state(), framework.timeline.state());
                QCOMPARE(direct.timeline.currentTime(), framework.timeline.currentTime());
                QCOMPARE(direct.timeline.getCurrentTime(), framework.timeline.getCurrentTime());
                QCOMPARE(directTimes.count(), frameworkTimes.count());

                // The values read out, written by hand, are the seek's.
                direct.spoil();
                for (MUTimeline::AnimatedValue const& entry : direct.timeline.valuesAt(nTime)) {
                    entry.pKeyframe->getTargetObject()->setProperty(entry.pKeyframe->getPropertyName().constData(),
                                                                    entry.value);
                }
                if (direct.values() != lsExpected)
                    qWarning() << strWhere << "reading out at" << nTime;
                QCOMPARE(direct.values(), lsExpected);
            }
        }
    }

    // A play after a seek runs the framework from the seek's time: the
    // values at the end of the play are the framework's.
    void playAfterDirectSeekEndsWhereTheFrameworkEnds()
    {
        DirectSeekScene framework(5);
        DirectSeekScene direct(5);
        int const nMiddle = direct.timeline.duration() / 2;
        framework.timeline.moveTo(nMiddle, false);
        direct.timeline.setCurrentTime(nMiddle);
        framework.timeline.start();
        direct.timeline.start();
        QCOMPARE(direct.timeline.state(), QAbstractAnimation::Running);
        MUTimeline* pDirect = &direct.timeline;
        MUTimeline* pFramework = &framework.timeline;
        MU_TRY_COMPARE(pDirect->state(), QAbstractAnimation::Stopped);
        MU_TRY_COMPARE(pFramework->state(), QAbstractAnimation::Stopped);
        QCOMPARE(direct.values(), framework.values());
    }

    // The durations the groups keep follow every change below them.
    void keptDurationsFollowSegmentsAndPlaybacks()
    {
        KindElement element(MU::ElementDiv, 1);
        MUTimeline timeline;
        auto* pAnimation = new MUPlaybackAnimation(&element);
        MUKeyframe* pKeyframe = makeKeyframe(&element, MU::PropLeft, kBase, {{0, 1.0}, {800, 2.0}});
        pAnimation->addKeyframe(pKeyframe);
        timeline.addAnimation(pAnimation, kBase);
        QCOMPARE(timeline.duration(), 800);
        pKeyframe->moveKeyValue(pKeyframe->getKeyValues().last(), 1200);
        QCOMPARE(pKeyframe->duration(), 1200);
        QCOMPARE(timeline.duration(), 1200);
        pAnimation->getPlayback()->setPlaybackDuration(3000);
        QCOMPARE(timeline.duration(), 3000);
        pAnimation->getPlayback()->setPlaybackDuration(10);
        QCOMPARE(timeline.duration(), 1200);
        timeline.addLabel(QStringLiteral("far"), 5000);
        QCOMPARE(timeline.duration(), 5000);
        timeline.removeLabel(QStringLiteral("far"));
        delete pKeyframe->detachKeyValue(pKeyframe->getKeyValues().last());
        QCOMPARE(timeline.duration(), 10);
        QCOMPARE(timeline.duration(), directSeekFrameworkDuration(&timeline));
    }
};

MUREL_TEST(TestTimelineDirectSeek)
#include "tst_timelinedirectseek.moc"
