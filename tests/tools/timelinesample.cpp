// Writes the timeline's sample project (groups, a jump key, two labels, a
// trigger and a video with Start, Pause and Play) for scripts/screenshot.sh:
//   timelinesample OUT.murel
#include "../timeline/timelineproject.h"

#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"

#include <QGuiApplication>
#include <QJsonObject>

#include <cstdio>

namespace {

MUEventListener *listener(int nEvent, int nAction, int nTime, const QJsonObject &joData)
{
    auto *pListener = new MUEventListener;
    pListener->setEventType(static_cast<MUEventListener::EventType>(nEvent));
    pListener->setActionType(static_cast<MUEventListener::ActionType>(nAction));
    pListener->setEventData(QJsonObject{{"action_time", nTime}});
    if (!joData.isEmpty())
        pListener->setActionData(joData);
    return pListener;
}

bool writeSample(const QString &strFile)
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
    static_cast<MUMedia *>(pVideo)->setDuration(2000);
    auto *pPlayback = static_cast<MUPlaybackAnimation *>(MUAnimationFactory::createAnimation(pVideo));
    pTimeline->addAnimation(pPlayback, LayoutKey(0, 0));
    pPlayback->addEventListener(listener(MUEventListener::EventPlayback, 40, 0, QJsonObject{{"speed", 100}}));
    pPlayback->addEventListener(listener(MUEventListener::EventPlayback, 43, 1000, QJsonObject()));
    pPlayback->addEventListener(listener(MUEventListener::EventPlayback, 41, 1400, QJsonObject{{"speed", -100}}));
    pPlayback->updatePlayback();
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: timelinesample OUT.murel\n");
        return 2;
    }
    return writeSample(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
