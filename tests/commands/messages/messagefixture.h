/*
 * Builds one small document in memory and keeps a raw pointer to each object that the tests
 * address. The constructor works in dependency order: scenes come first, then elements, the click
 * listener, timelines, animations with their keyframes, playback and the function. It ends with
 * settle(), which needs the finished animations. Small factories make scenes, boxes and playback
 * events that belong to no model yet, so a test can hand them to a command, and two accessors look
 * up keys and anchors by index.
 */
#pragma once

#include "../core/commandfixture.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mumedia.h"

#include <QJsonArray>
#include <QUuid>

// A small project that every action id finds its objects in:
//   scene "S1": box A (animated), box B with child box C, video V;
//               events: A has one click listener;
//               main timeline: label "L1" at 500 ms, a trigger at 1500 ms,
//                 V's playback with one event at 1000 ms, A's animation (a
//                 Location keyframe on a three-anchor path, opacity keys
//                 0/1000/2000 ms);
//               a second timeline "Second".
//   scene "S2", empty.
//   one user function "f1".
struct MessageProject {
    // The raw pointers below refer to objects that commands can take out of this document.
    // Destroying a command while it is done deletes the object it removed, so after case 2 in that
    // state pC must not be used.
    MUDocument document;
    MUSceneManager *pScenes = nullptr;
    MUScene *pScene = nullptr;
    MUScene *pScene2 = nullptr;
    MUElement *pA = nullptr;
    MUElement *pB = nullptr;
    MUElement *pC = nullptr;
    MUMedia *pVideo = nullptr;
    MUTimelineManager *pTimelines = nullptr;
    MUTimeline *pMain = nullptr;
    MUTimeline *pSecond = nullptr;
    MUAnimation *pAnimation = nullptr;
    MUKeyframe *pOpacity = nullptr;
    MUMotionPathKeyframe *pLocation = nullptr;
    MUPlaybackAnimation *pPlayback = nullptr;
    MUEventListener *pPlaybackEvent = nullptr;
    MUEventListener *pClick = nullptr;
    MUEventListenerList *pTrigger = nullptr;
    MUFunction *pFunction = nullptr;

    MessageProject()
    {
        // The animations and keyframes of the fixture are all registered under this one layout
        // key.
        const LayoutKey base(0, 0);
        pScenes = document.getSceneManager();
        pScene = newScene(QStringLiteral("S1"));
        // An index of -1 appends: S1 gets index 0 and S2 index 1, which is the index that cases 6
        // and 8 count on.
        pScenes->addScene(pScene, -1);
        pScene2 = newScene(QStringLiteral("S2"));
        pScenes->addScene(pScene2, -1);

        pA = newBox(QStringLiteral("A"));
        pScene->addElement(pA, -1, nullptr);
        pB = newBox(QStringLiteral("B"));
        pScene->addElement(pB, -1, nullptr);
        pC = newBox(QStringLiteral("C"));
        // The third argument is the parent element. C becomes the sole child of B, so it has index
        // 0 there, and undoing its removal must announce 0 again.
        pScene->addElement(pC, -1, pB);
        // createElement() returns the base type and the cast is unchecked, so this line depends on
        // ElementVideo producing a MUMedia.
        pVideo = static_cast<MUMedia *>(MUElementFactory::createElement(MU::ElementVideo));
        pVideo->setName(QStringLiteral("V"));
        pVideo->setDuration(4000);
        pScene->addElement(pVideo, -1, nullptr);

        pClick = new MUEventListener();
        pClick->setEventType(MUEventListener::EventMouseClick);
        pClick->setActionType(MUEventListener::ActionGoToUrl);
        pClick->setActionData(QJsonObject{{"url", "https://example.org/"}});
        pA->addEventListener(pClick, -1);

        pTimelines = pScene->getTimelineManager();
        pMain = pTimelines->getMainTimeline();
        pMain->addLabel(QStringLiteral("L1"), 500);
        pSecond = new MUTimeline(pScene);
        pSecond->setName(QStringLiteral("Second"));
        pTimelines->addTimeline(pSecond, -1);

        pTrigger = new MUEventListenerList();
        auto *pTriggerEvent = new MUEventListener();
        pTriggerEvent->setEventType(MUEventListener::EventTrigger);
        // A trigger keeps its time in the event data, not in the list that holds the event. Case
        // 38 expects this 1500 as the value its forward run replaces.
        pTriggerEvent->setEventData(QJsonObject{{"action_time", 1500}});
        pTriggerEvent->setActionType(MUEventListener::ActionPauseTimeline);
        pTrigger->addEventListener(pTriggerEvent, -1);
        pMain->addTrigger(pTrigger);

        // The objects the table removes (A's animation, its opacity keyframe)
        // come first in their lists, so that undo must put them back in place.
        pAnimation = new MUAnimation(pA);
        // The animation is registered while still empty. The two addPropAnimation() calls below
        // name just the element, and case 18 expects both keyframes in this animation, opacity
        // before location.
        pMain->addAnimation(pAnimation, base);
        pOpacity = new MUKeyframe(MU::PropOpacity, pA, base);
        pOpacity->addKeyValue(new MUKeyValue(0, 0.8), QEasingCurve::Linear, true);
        pOpacity->addKeyValue(new MUKeyValue(1000, 0.2), QEasingCurve::Linear, true);
        pOpacity->addKeyValue(new MUKeyValue(2000, 0.5), QEasingCurve::OutBounce, true);
        pMain->addPropAnimation(pA, pOpacity, base);

        pLocation = new MUMotionPathKeyframe(pA, base);
        pLocation->addKeyValue(new MUKeyValue(0, QPointF(0, 0)), QEasingCurve::Linear, true);
        pLocation->addKeyValue(new MUKeyValue(1000, QPointF(100, 0)), QEasingCurve::Linear, true);
        MUMotionPath *pPath = pLocation->getMotionPath();
        // The first and last anchors carry the times 0 and 1000, the same as the two location keys
        // above, while the middle one gets no time. Keep both sides in step when changing either:
        // key 1 belongs to anchor 2, not to anchor 1.
        pPath->addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(-10, 0), QPointF(10, 0), 0));
        pPath->addAnchorPoint(1, new MUAnchorPoint(QPointF(50, 50), QPointF(40, 50), QPointF(60, 50)));
        pPath->addAnchorPoint(2, new MUAnchorPoint(QPointF(100, 0), QPointF(90, 0), QPointF(110, 0), 1000));
        pMain->addPropAnimation(pA, pLocation, base);
        pPlayback = new MUPlaybackAnimation(pVideo);
        pMain->addAnimation(pPlayback, base);
        pPlaybackEvent = newPlaybackEvent(1000);
        pPlayback->addEventListener(pPlaybackEvent);
        pPlayback->updatePlayback();

        pFunction = new MUFunction();
        pFunction->setName(QStringLiteral("f1"));
        pFunction->setContent(QStringLiteral("return 1;"));
        pFunction->setParams(QStringList{QStringLiteral("a")});
        // The id is fixed rather than random because case 46 compares its exact text after the
        // forward run.
        pFunction->setUuid(QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
        document.getFunctionManager()->addFunction(pFunction, -1);
        settle();
    }

    // Lets every animated property take the value its timeline gives at the
    // current time, as a command's timeline refresh does, so that a refresh
    // during a test changes nothing by itself.
    void settle()
    {
        for (MUScene *pEach : pScenes->getScenes()) {
            MUTimeline *pCurrent = pEach->getTimelineManager()->getCurrentTimeline();
            if (!pCurrent)
                continue;
            const int nTime = pCurrent->getCurrentTime();
            // Going one past the end first makes the second call a real change of time even when
            // the timeline already stands at nTime, as a new one does at its start.
            pCurrent->setCurrentTime(pCurrent->totalDuration() + 1);
            pCurrent->setCurrentTime(nTime);
        }
    }

    static MUScene *newScene(const QString &strName)
    {
        auto *pNew = new MUScene();
        pNew->initDefault();
        pNew->setName(strName);
        return pNew;
    }

    static MUElement *newBox(const QString &strName)
    {
        MUElement *pNew = MUElementFactory::createElement(MU::ElementDiv);
        pNew->setName(strName);
        return pNew;
    }

    // The time goes into the event data and the speed into the action data. The event is attached
    // to nothing, so the caller must pass it to a playback animation or to a command.
    static MUEventListener *newPlaybackEvent(int nTime)
    {
        auto *pEvent = new MUEventListener();
        pEvent->setEventType(MUEventListener::EventPlayback);
        pEvent->setActionType(MUEventListener::ActionPlayMedia);
        pEvent->setEventData(QJsonObject{{"action_time", nTime}});
        pEvent->setActionData(QJsonObject{{"speed", 100}});
        return pEvent;
    }

    // Both accessors read the live lists, so after a run the same index can name another object.
    // Before a run the fixture has indexes 0 to 2 for either list.
    MUAnchorPoint *anchor(int nIndex) const { return pLocation->getMotionPath()->getAnchorPointAt(nIndex); }
    MUKeyValue *opacityKey(int nIndex) const { return pOpacity->getKeyValues().at(nIndex); }
};
