// Seeking and runtime export of a timeline that animates 1,000 elements
// with five properties each; and the frames of a playing timeline whose one
// element's Left runs through 1,000 keys against one through 1,000,000 (10 ms
// apart), the playhead near the last keys: a frame's cost must not grow with
// the keys (within 2 times for a thousand times the keys).
#include "benchmain.h"
#include "benchrow.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class BenchElement : public MUElement
{
public:
    explicit BenchElement(int nId)
    {
        initDefault();
        if (!getLayoutProperty(LayoutKey(0, 0)))
            addLayoutProperty(new MUElementProperty(), LayoutKey(0, 0));
        setId(nId);
    }
    MU::ElementType getType() const override { return MU::ElementDiv; }
};

MUKeyframe* keyframe(MUElement* pElement, MU::ElementProperty prop, double dFrom, double dTo, int nEnd,
                     QString const& strUnit)
{
    MUKeyframe* pKeyframe = MUKeyframe::createKeyframe(prop, pElement, LayoutKey(0, 0));
    pKeyframe->setUnitSign(strUnit);
    pKeyframe->addKeyValue(new MUKeyValue(0, dFrom), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(nEnd / 2, (dFrom + dTo) / 2), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(nEnd, dTo), QEasingCurve::InOutQuad, true);
    return pKeyframe;
}

// A timeline of one element whose Left runs through nKeys keys, 10 ms apart,
// read from its project form as a project is.
struct KeyedTimeline {
    std::unique_ptr<BenchElement> pElement = std::make_unique<BenchElement>(1);
    MUTimeline timeline;
    explicit KeyedTimeline(int nKeys)
    {
        QJsonArray jaKeys;
        for (int i = 0; i < nKeys; ++i) {
            QJsonObject const joValue{{"val", double(i % 1000)}};
            jaKeys.append(QJsonObject{{"time", i * 10}, {"type", 6}, {"value", joValue}, {"value_minus", joValue}});
        }
        MUKeyframe* pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pElement.get(), LayoutKey(0, 0));
        pKeyframe->parse(QJsonObject{{"unit", "px"}, {"keyValues", jaKeys}, {"keyframeSegments", QJsonArray()}});
        auto* pAnimation = new MUAnimation(pElement.get());
        pAnimation->addKeyframe(pKeyframe);
        timeline.addAnimation(pAnimation, LayoutKey(0, 0));
    }
    // Microseconds per frame of play: the running timeline's time moved on
    // a frame at a time, as the animation clock moves it, near its end.
    double frameUs(int nFrames)
    {
        // 16 ms a frame, or less where the timeline is shorter than the frames.
        int const nStep = std::max(1, std::min(16, timeline.duration() / (nFrames + 10)));
        int const nFrom = std::max(0, timeline.duration() - nFrames * nStep - 100);
        timeline.setCurrentTime(nFrom);
        timeline.start();
        QAbstractAnimation& clock = timeline;
        // The first frame finds the playhead wherever play starts; timed are
        // the frames after it.
        clock.setCurrentTime(nFrom);
        double dLeft = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < nFrames; ++i) {
            clock.setCurrentTime(nFrom + (i + 1) * nStep);
            dLeft += pElement->getPositionX();
        }
        double const dUs = timer.nsecsElapsed() / 1000.0 / nFrames;
        timeline.stop();
        if (dLeft < 0)
            std::printf("  (no value was written)\n");
        return dUs;
    }
};

} // namespace

int benchMain(QApplication &, int, char **)
{
    int const nElements = 1000;
    std::vector<std::unique_ptr<BenchElement>> vElements;
    MUTimeline timeline;
    for (int i = 0; i < nElements; ++i) {
        vElements.push_back(std::make_unique<BenchElement>(i + 1));
        MUElement* pElement = vElements.back().get();
        auto* pAnimation = new MUAnimation(pElement);
        int const nEnd = 2000 + (i % 50) * 100;
        pAnimation->addKeyframe(keyframe(pElement, MU::PropLeft, 0, 500, nEnd, "px"));
        pAnimation->addKeyframe(keyframe(pElement, MU::PropTop, 0, 300, nEnd, "px"));
        pAnimation->addKeyframe(keyframe(pElement, MU::PropOpacity, 0, 1, nEnd, "%"));
        pAnimation->addKeyframe(keyframe(pElement, MU::PropRotateZ, 0, 360, nEnd, "deg"));
        pAnimation->addKeyframe(keyframe(pElement, MU::PropScaleX, 1, 2, nEnd, "%"));
        timeline.addAnimation(pAnimation, LayoutKey(0, 0));
    }

    int const nSeeks = 500;
    int const nDuration = timeline.duration();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < nSeeks; ++i)
        timeline.setCurrentTime((i * 7919) % nDuration);
    double const dSeekUs = timer.nsecsElapsed() / 1000.0 / nSeeks;

    int const nExports = 10;
    int nEntries = 0;
    timer.restart();
    for (int i = 0; i < nExports; ++i) {
        QJsonObject joTimeline;
        timeline.serializeToExport(joTimeline, false, true);
        nEntries = joTimeline.value("ra").toArray().at(0).toArray().at(2).toArray().size();
    }
    double const dExportMs = timer.nsecsElapsed() / 1e6 / nExports;

    std::printf("elements: %d, animated properties: %d, runtime entries: %d\n", nElements, nElements * 5, nEntries);
    std::printf("seek: %.1f us per seek (%d seeks)\n", dSeekUs, nSeeks);
    std::printf("runtime export: %.2f ms per export (%d exports)\n", dExportMs, nExports);
    bench::row("timeline seek, 1,000 elements x 5", dSeekUs / 1000.0, "<=", 1, "ms");

    // Played frames against the number of keys; the smaller after the
    // larger, so that neither starts on a cold allocator.
    double dFewUs = 0;
    double dManyUs = 0;
    // Each the best of five runs of 1,000 frames: a frame is well under a
    // microsecond once it no longer walks the keys.
    auto best = [](KeyedTimeline& keyed) {
        double dUs = keyed.frameUs(1000);
        for (int i = 0; i < 4; ++i)
            dUs = std::min(dUs, keyed.frameUs(1000));
        return dUs;
    };
    {
        KeyedTimeline many(1000000);
        dManyUs = best(many);
    }
    {
        KeyedTimeline few(1000);
        dFewUs = best(few);
    }
    std::printf("played frame: %.2f us at 1,000 keys, %.2f us at 1,000,000 keys\n", dFewUs, dManyUs);
    bench::row("keys: frame time, 1000000 / 1000", dManyUs / dFewUs, "<=", 2);
    return 0;
}
