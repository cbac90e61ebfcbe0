// Seeking and runtime export of a timeline that animates 1,000 elements
// with five properties each.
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    return 0;
}
