// Writes the timeline's sample project (groups, a jump key, two labels, a
// trigger and a video with Start, Pause and Play) for scripts/screenshot.sh:
//   timelinesample OUT.murel [--override]
// With --override a second layout animates A's Left with values of its own,
// so the layer list shows A in the override colour.
#include "../timeline/timelineproject.h"

#include "commands/mucommand.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mumedia.h"

#include <QGuiApplication>
#include <QJsonObject>

#include <cstdio>

namespace {

// Event and action come in as plain ints, so callers can pass enum names and bare numbers such as
// 40 alike. The time goes into the event data, not the action data.
MUEventListener *listener(int nEvent, int nAction, int nTime, const QJsonObject &joData)
{
    auto *pListener = new MUEventListener;
    pListener->setEventType(static_cast<MUEventListener::EventType>(nEvent));
    pListener->setActionType(static_cast<MUEventListener::ActionType>(nAction));
    pListener->setEventData(QJsonObject{{"action_time", nTime}});
    // An empty object leaves the action data untouched, as for the playback listener at 1000.
    if (!joData.isEmpty())
        pListener->setActionData(joData);
    return pListener;
}

// Gives element A its own Left keyframe in the layout of a new breakpoint at 768, then returns to
// the base layout. False means the command could not be built or A has no animation there.
bool overrideLeftOfA(MUDocument &document)
{
    auto *pCommand = new MUCommand(&document, QStringLiteral("Add Breakpoint"), nullptr, nullptr);
    if (!pCommand->createActionsToAddBreakpoint(0, 768)) {
        // The command was not submitted, so it still belongs to this function.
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
    // Left runs linearly from 40 px at 0 to 120 px at 1000, so it stands at 80 px at 500.
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pA, layout);
    pKeyframe->setUnitSign(QStringLiteral("px"));
    pKeyframe->addKeyValue(new MUKeyValue(0, 40.0), QEasingCurve::Linear, true);
    pKeyframe->addKeyValue(new MUKeyValue(1000, 120.0), QEasingCurve::Linear, true);
    // The old Left keyframe is detached before it is deleted, so the animation keeps no pointer to
    // it, and it is gone before its replacement is added.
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

// The fixture writes the base project to strFile first; it is then opened again, extended and
// saved under the same name.
bool writeSample(const QString &strFile, bool bOverride)
{
    if (!TimelineFixture::writeProject(strFile))
        return false;
    MUDocument document;
    document.setFileName(strFile);
    if (!document.open())
        return false;
    MUScene *pScene = document.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    pTimeline->setPixelPerSec(150);
    pTimeline->addLabel("Intro", 0);
    pTimeline->addLabel("Chorus", 1500);
    auto *pTrigger = new MUEventListenerList;
    pTrigger->addEventListener(listener(MUEventListener::EventTrigger, MUEventListener::ActionGoToUrl, 800,
                                        QJsonObject{{"url", "https://example.org"}}),
                               -1);
    pTimeline->addTrigger(pTrigger);
    MUElement *pVideo = TimelineFixture::addElement(pScene, MU::ElementVideo, "Clip", 106);
    // This cast and the one below are unchecked: they rely on ElementVideo giving a MUMedia and
    // its factory animation being a MUPlaybackAnimation. Another element type would need other
    // casts.
    static_cast<MUMedia *>(pVideo)->setDuration(2000);
    auto *pPlayback = static_cast<MUPlaybackAnimation *>(MUAnimationFactory::createAnimation(pVideo));
    pTimeline->addAnimation(pPlayback, LayoutKey(0, 0));
    pPlayback->addEventListener(listener(MUEventListener::EventPlayback, 40, 0, QJsonObject{{"speed", 100}}));
    pPlayback->addEventListener(listener(MUEventListener::EventPlayback, 43, 1000, QJsonObject()));
    pPlayback->addEventListener(listener(MUEventListener::EventPlayback, 41, 1400, QJsonObject{{"speed", -100}}));
    // Called after the last of the three listeners is in, so that it works on the whole set.
    pPlayback->updatePlayback();
    // A failed override returns before save(), so the additions made above are not saved here.
    if (bOverride && !overrideLeftOfA(document))
        return false;
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The option counts only as the sole second argument; any other second word leads to the usage
    // text and exit code 2.
    const bool bOverride = argc == 3 && QByteArray(argv[2]) == "--override";
    if (argc != 2 && !bOverride) {
        std::fprintf(stderr, "usage: timelinesample OUT.murel [--override]\n");
        return 2;
    }
    return writeSample(QString::fromLocal8Bit(argv[1]), bOverride) ? 0 : 1;
}
