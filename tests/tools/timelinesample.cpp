// Writes the timeline's sample project (groups, a jump key) for
// scripts/screenshot.sh:  timelinesample OUT.murel [--override]
// With --override a second layout animates A's Left with values of its own,
// so the layer list shows A in the override colour.
#include "../timeline/timelineproject.h"

#include "commands/mucommand.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

bool overrideLeftOfA(MUDocument &document)
{
    auto *pCommand = new MUCommand(&document, QStringLiteral("Add Breakpoint"), nullptr, nullptr);
    if (!pCommand->createActionsToAddBreakpoint(0, 768)) {
        delete pCommand;
        return false;
    }
    document.submitCommand(pCommand, true);
    MUScene *pScene = document.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    MUElement *pA = pScene->getElementById(102, false);
    const LayoutKey layout(1, 0);
    MUAnimation *pAnimation = pA ? pTimeline->getAnimation(pA, layout) : nullptr;
    if (!pAnimation) {
        std::fprintf(stderr, "no animation of A in layout (1, 0)\n");
        return false;
    }
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pA, layout);
    pKeyframe->setUnitSign(QStringLiteral("px"));
    pKeyframe->addKeyValue(new MUKeyValue(0, 40.0), QEasingCurve::Linear, true);
    pKeyframe->addKeyValue(new MUKeyValue(1000, 120.0), QEasingCurve::Linear, true);
    if (MUKeyframe *pOld = pAnimation->getKeyframe(MU::PropLeft)) {
        pAnimation->detachKeyframe(pOld);
        delete pOld;
    }
    pAnimation->addKeyframe(pKeyframe);
    pAnimation->setPropInherit(MU::PropLeft, false);
    // Shown in the base layout, where the name marks the override.
    document.getBreakpointManager()->setCurrentId(LayoutKey(0, 0));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const bool bOverride = argc == 3 && QByteArray(argv[2]) == "--override";
    if (argc != 2 && !bOverride) {
        std::fprintf(stderr, "usage: timelinesample OUT.murel [--override]\n");
        return 2;
    }
    MUDocument document;
    if (!TimelineFixture::buildProject(document, QString::fromLocal8Bit(argv[1])))
        return 1;
    if (bOverride && !overrideLeftOfA(document))
        return 1;
    return document.save() ? 0 : 1;
}
