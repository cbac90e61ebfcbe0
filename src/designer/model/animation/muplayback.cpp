/*
 * Keeps the start, play and pause actions of a symbol or media element in time order on one
 * playback lane, and works out how long each of them plays. Adding, detaching or retiming an
 * action does not refresh the durations; updatePlayback() does, by measuring the element, stepping
 * through the actions with MUPlaybackWalk and storing the results. isPlaybackUpToDate() repeats
 * that calculation without writing. appendPlaybacksData() does its own pass over the actions to
 * produce the exported entries.
 */
#include "model/animation/muplayback.h"

#include "model/animation/muclamptoint.h"
#include "model/animation/muplaybackwalk.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"

#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/mumedia.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresourcemanager.h"

#include <QSignalBlocker>

#include <memory>
#include <vector>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

namespace {

// A missing or non-numeric time counts as 0.
int actionTime(MUEventListener const* pListener)
{
    return pListener->getEventData().value("action_time").toInt(0);
}

// Nearest integer, halves away from zero, within int range.
int roundToInt(double dValue)
{
    return clampToInt(std::round(dValue));
}

// Scenes without a main timeline do not count against the answer, so a symbol that has none at all
// gives true.
bool mainTimelinesRun(MUSymbol* pSymbol, QPair<int, int> const& layout)
{
    for (MUScene* pScene : pSymbol->getSceneManager()->getScenes()) {
        MUTimelineManager* pTimelines = pScene->getTimelineManager();
        MUTimeline* pMain = pTimelines ? pTimelines->getMainTimeline() : nullptr;
        if (pMain && pMain->getLayoutID() != layout)
            return false;
    }
    return true;
}

} // namespace

MUPlayback::MUPlayback(QObject* parent)
    : QVariantAnimation(parent)
    , m_pEventListenerList(new MUEventListenerList())
{
    // Qt starts a variant animation at 250 ms, but a lane without actions must have no length.
    setDuration(0);
}

MUPlayback::~MUPlayback()
{
    delete m_pEventListenerList;
}

void MUPlayback::setPlaybackDuration(int nDuration)
{
    // Qt refuses a negative duration and keeps the old one, so the value is raised to 0 first.
    setDuration(std::max(0, nDuration));
    // The animation above keeps its duration until told.
    if (auto* pAnimation = qobject_cast<MUAnimation*>(group()))
        pAnimation->invalidateDuration();
}

void MUPlayback::moveAllEvents(int nDelta)
{
    for (MUEventListener* pListener : m_pEventListenerList->getEventListeners()) {
        // The event data is edited and put back whole, so its other entries survive. All times
        // shift by the same amount, so the list needs no new sorting.
        QJsonObject joEvent = pListener->getEventData();
        joEvent.insert("action_time", joEvent.value("action_time").toInt(0) + nDelta);
        pListener->setEventData(joEvent);
    }
}

namespace {
// Documents may be read on worker threads.
std::atomic<int> g_nLivePlaybacks{0};
} // namespace

MUPlaybackAnimation::MUPlaybackAnimation(MUElement* pElement)
    : MUAnimation(pElement)
    , m_pPlayback(new MUPlayback(this))
{
    // Joining the group lets setPlaybackDuration() reach this animation through group(), and hands
    // the lane's ownership to the group.
    addAnimation(m_pPlayback);
    ++g_nLivePlaybacks;
}

MUPlaybackAnimation::~MUPlaybackAnimation()
{
    --g_nLivePlaybacks;
}

int MUPlaybackAnimation::liveCount()
{
    return g_nLivePlaybacks.load();
}

// Maps the symbol and the media action types onto one set of codes. Both ranges must list their
// actions in the same order as MUPlaybackWalk does from Start on: the third action of either range
// becomes Start + 2.
int MUPlaybackAnimation::getActionCode(int nActionType)
{
    if (nActionType >= MUEventListener::ActionStartSymbol && nActionType <= MUEventListener::ActionPauseSymbolAt)
        return nActionType - MUEventListener::ActionStartSymbol + MUPlaybackWalk::Start;
    if (nActionType >= MUEventListener::ActionStartMedia && nActionType <= MUEventListener::ActionPauseMediaAt)
        return nActionType - MUEventListener::ActionStartMedia + MUPlaybackWalk::Start;
    return MUPlaybackWalk::NoAction;
}

MUEventListener* MUPlaybackAnimation::getEventlistener(int nTime) const
{
    // Where several actions share a time, the first in the list wins.
    for (MUEventListener* pListener : m_pPlayback->getEventListenerList()->getEventListeners()) {
        if (actionTime(pListener) == nTime)
            return pListener;
    }
    return nullptr;
}

void MUPlaybackAnimation::addEventListener(MUEventListener* pListener)
{
    if (!pListener)
        return;
    MUEventListenerList* pList = m_pPlayback->getEventListenerList();
    QList<MUEventListener*> const& lsActions = pList->getEventListeners();
    int const nTime = actionTime(pListener);
    int nIndex = -1;
    for (int i = 0; i < lsActions.size(); ++i) {
        // The strict comparison places a new action behind those at the same time: with actions at
        // 0, 100, 100 and 300, a new one at 100 gets index 3. The duration pass relies on this
        // order.
        if (actionTime(lsActions.at(i)) > nTime) {
            nIndex = i;
            break;
        }
    }
    pList->addEventListener(pListener, nIndex);
}

void MUPlaybackAnimation::detachEventListener(MUEventListener* pListener)
{
    m_pPlayback->getEventListenerList()->detachEventListener(pListener);
}

void MUPlaybackAnimation::changeActionTime(MUEventListener* pListener, int nTime)
{
    if (!pListener)
        return;
    QJsonObject joEvent;
    joEvent.insert("action_time", nTime);
    // The new time must be stored before the listener is added again, because addEventListener()
    // sorts by it.
    pListener->setEventData(joEvent);
    detachEventListener(pListener);
    addEventListener(pListener);
}

// Climbs from the element through its scene to the owning symbol, whose resource manager resolves
// the reference. A missing link gives null, which the callers here turn into length 0 or label
// time -1.
MUSymbol* MUPlaybackAnimation::findSymbol() const
{
    MUElement* pElement = getElement();
    if (!pElement || pElement->getType() != MU::ElementSymbol)
        return nullptr;
    auto* pSymbolElement = dynamic_cast<MUSymbolElement*>(pElement);
    MUScene* pScene = pElement->getScene();
    MUSceneManager* pSceneManager = pScene ? pScene->getSceneManager() : nullptr;
    MUSymbol* pOwner = pSceneManager ? pSceneManager->getSymbol() : nullptr;
    MUResourceManager* pResources = pOwner ? pOwner->getResourceManager() : nullptr;
    if (!pSymbolElement || !pResources)
        return nullptr;
    return pResources->getSymbolForResource(pSymbolElement->getSymbolResource());
}

// Media elements answer with their own duration, symbols with the total of their timelines at this
// instance's size, and other elements with 0. Although const, it may switch the symbol's layout
// for the time of the measurement.
int MUPlaybackAnimation::getPlaybackDuration() const
{
    MUElement* pElement = getElement();
    if (!pElement)
        return 0;
    int const nType = pElement->getType();
    if (nType == MU::ElementAudio || nType == MU::ElementVideo) {
        auto* pMedia = dynamic_cast<MUMedia*>(pElement);
        return pMedia ? pMedia->getDuration() : 0;
    }
    if (nType != MU::ElementSymbol)
        return 0;
    MUSymbol* pSymbol = findSymbol();
    if (!pSymbol || !pSymbol->getSceneManager())
        return 0;
    MUBreakpointManager* pBreakpoints = pSymbol->getBreakpointManager();
    // The instance's size in the layout this playback belongs to, whichever
    // layout is on screen: undo and redo in another layout measure the same.
    QPair<int, int> const layout = getOwnLayout();
    // Fractions are dropped before the breakpoint is chosen, so a width of 319.9 counts as 319.
    int const nW = static_cast<int>(pElement->getComputedW(layout));
    int const nH = static_cast<int>(pElement->getComputedH(layout));

    // Every main timeline already runs that layout: nothing to switch.
    if (pBreakpoints && mainTimelinesRun(pSymbol, pBreakpoints->getBreakpointBySize(nW, nH)))
        return pSymbol->getSceneManager()->getTotalTimelineDuration();

    // The symbol may be shown elsewhere: switch it to the layout of this
    // instance's size without telling anyone, and put everything back.
    std::vector<std::unique_ptr<QSignalBlocker>> vBlockers;
    // The blockers live until the function returns, so putting the layout back is silent for the
    // scenes as well.
    for (MUScene* pScene : pSymbol->getSceneManager()->getScenes())
        vBlockers.push_back(std::make_unique<QSignalBlocker>(pScene));
    // Both old settings must be read before the switch overwrites them.
    QPair<int, int> const storedLayout = pSymbol->getCurrentLayoutId(false);
    bool const bResponsive = pSymbol->isResponsiveMode();
    pSymbol->setResponsiveMode(true);
    if (pBreakpoints)
        pSymbol->setCurrentLayoutId(pBreakpoints->getBreakpointBySize(nW, nH));
    // Has to be read between the switch and the restore, while the instance's layout is in force.
    int const nDuration = pSymbol->getSceneManager()->getTotalTimelineDuration();
    pSymbol->setResponsiveMode(bResponsive);
    pSymbol->setCurrentLayoutId(storedLayout);
    return nDuration;
}

QPair<int, int> MUPlaybackAnimation::getOwnLayout() const
{
    MUElement* pElement = getElement();
    MUScene* pScene = pElement ? pElement->getScene() : nullptr;
    MUTimelineManager* pTimelines = pScene ? pScene->getTimelineManager() : nullptr;
    // Stays the answer when no timeline knows this animation, for instance before it has been
    // added to one.
    QPair<int, int> layout = kCurrentLayout;
    if (pTimelines) {
        for (MUTimeline* pTimeline : pTimelines->getTimelines()) {
            if (pTimeline->findLayoutOf(this, layout))
                break;
        }
    }
    return layout;
}

int MUPlaybackAnimation::getLabelTime(QString const& strLabel) const
{
    MUSymbol* pSymbol = findSymbol();
    if (!pSymbol || !pSymbol->getSceneManager())
        return -1;
    return pSymbol->getSceneManager()->getMainTimelineLabelTime(strLabel);
}

int MUPlaybackAnimation::getActionPosition(MUEventListener const* pAction) const
{
    bool const bSymbol = getElement() && getElement()->getType() == MU::ElementSymbol;
    return pAction ? getActionPosition(pAction->getActionData().value("time"), bSymbol) : -1;
}

// A number is taken as the position itself and a string as a label, which only symbols can
// resolve. Everything else gives -1, meaning no position.
int MUPlaybackAnimation::getActionPosition(QJsonValue const& jvTime, bool bLabels) const
{
    if (jvTime.isDouble())
        return jvTime.toInt();
    if (bLabels && jvTime.isString())
        return getLabelTime(jvTime.toString());
    return -1;
}

void MUPlaybackAnimation::updatePlayback()
{
    updatePlayback(getPlaybackDuration());
}

void MUPlaybackAnimation::updatePlayback(int nLength)
{
    QList<MUEventListener*> const& lsActions = m_pPlayback->getEventListenerList()->getEventListeners();
    QVector<int> vDurations;
    // The durations match the actions by index, so the list must not change before the loop is
    // done.
    int const nEnd = workOutDurations(nLength, vDurations);
    for (int i = 0; i < lsActions.size(); ++i) {
        // Only the duration is replaced; the action's speed and time entries are carried over.
        QJsonObject joData = lsActions.at(i)->getActionData();
        joData.insert("duration", vDurations.at(i));
        lsActions.at(i)->setActionData(joData);
    }
    m_pPlayback->setPlaybackDuration(nEnd);
}

// Fills one duration per action and returns the end of the lane. It writes nothing to the actions,
// which lets isPlaybackUpToDate() use it as a check.
int MUPlaybackAnimation::workOutDurations(int nLength, QVector<int>& vDurations) const
{
    QList<MUEventListener*> const& lsActions = m_pPlayback->getEventListenerList()->getEventListeners();
    vDurations.clear();
    vDurations.reserve(lsActions.size());
    // The walk carries its state from one action to the next, so the actions must be stepped in
    // list order.
    MUPlaybackWalk walk;
    for (MUEventListener* pAction : lsActions) {
        int const nT = actionTime(pAction);
        bool const bPlayback = walk.step(getActionCode(pAction->getActionType()), nT,
                                         pAction->getActionData().value("speed").toInt(0),
                                         getActionPosition(pAction), nLength);
        // An action that is no playback action plays nothing.
        vDurations.append(bPlayback ? walk.nEnd - nT : 0);
    }
    for (int i = 0; i + 1 < lsActions.size(); ++i) {
        int const nT = actionTime(lsActions.at(i));
        int const nNext = actionTime(lsActions.at(i + 1));
        // An action ends where the next one begins: one at 100 lasting 500 is cut to 200 by a
        // follower at 300. The sum is made in 64 bits so that large times cannot overflow, and the
        // last action is not cut.
        if (static_cast<qint64>(nT) + vDurations.at(i) > nNext)
            vDurations[i] = nNext - nT;
    }
    return lsActions.isEmpty() ? 0 : walk.nEnd;
}

bool MUPlaybackAnimation::isPlaybackUpToDate() const
{
    QList<MUEventListener*> const& lsActions = m_pPlayback->getEventListenerList()->getEventListeners();
    if (lsActions.isEmpty())
        return m_pPlayback->duration() == 0;
    QVector<int> vDurations;
    // The lane's length as setPlaybackDuration keeps it.
    if (std::max(0, workOutDurations(getPlaybackDuration(), vDurations)) != m_pPlayback->duration())
        return false;
    for (int i = 0; i < lsActions.size(); ++i) {
        QJsonValue const jvStored = lsActions.at(i)->getActionData().value("duration");
        // Compared as doubles, so a stored 200.5 is stale against 200 instead of being rounded to
        // match.
        if (!jvStored.isDouble() || jvStored.toDouble() != vDurations.at(i))
            return false;
    }
    return true;
}

void MUPlaybackAnimation::appendPlaybacksData(QJsonArray& jaAnims) const
{
    appendPlaybacksData(jaAnims, getPlaybackDuration());
}

void MUPlaybackAnimation::appendPlaybacksData(QJsonArray& jaAnims, int nLength) const
{
    QList<MUEventListener*> const& lsActions = m_pPlayback->getEventListenerList()->getEventListeners();
    bool const bSymbol = getElement() && getElement()->getType() == MU::ElementSymbol;
    int const nElementId = getElement() ? getElement()->getId() : -1;

    // This state passes from action to action. nSpeed is in per cent, nCurrent is the position
    // reached, and nRun and nPrevTime describe the previous entry, which a later action may still
    // shorten.
    int nSpeed = 100;
    int nStartPos = 0;
    int nCurrent = 0;
    int nRun = 0;
    int nPrevTime = 0;
    int nEndPos = 0;
    int nPrevEntry = -1;
    for (MUEventListener* pAction : lsActions) {
        int const nCode = getActionCode(pAction->getActionType());
        if (nCode == MUPlaybackWalk::NoAction)
            continue;
        // An action earlier than its predecessor is moved to the predecessor's time, so the
        // elapsed time is never negative.
        int const nT = std::max(actionTime(pAction), nPrevTime);
        // The previous entry is still running when this action comes, so the position reached
        // follows from the elapsed time: from 0 at speed 200, after 300, it is 600.
        if (static_cast<qint64>(nT) < static_cast<qint64>(nPrevTime) + nRun) {
            int const nElapsed = nT - nPrevTime;
            int const nRaw = nStartPos + roundToInt(nSpeed / 100.0 * nElapsed);
            // An interrupted run is kept one step short of its end, at 1 or nLength - 1. A
            // following Play then resumes there instead of taking the run for finished and
            // starting over.
            if (nSpeed < 0)
                nCurrent = nRaw > 0 ? nRaw : 1;
            else
                nCurrent = nRaw < nLength ? nRaw : nLength - 1;
            // The index counts from the start of jaAnims, which may already hold entries of other
            // animations. The entry is a copy, so it has to be put back after its duration is cut.
            if (nPrevEntry >= 0 && nPrevEntry < jaAnims.size()) {
                QJsonObject joPrev = jaAnims.at(nPrevEntry).toObject();
                joPrev.insert("d", nElapsed);
                jaAnims.replace(nPrevEntry, joPrev);
            }
        }
        nPrevTime = nT;
        QJsonObject const joData = pAction->getActionData();
        int const nP = getActionPosition(joData.value("time"), bSymbol);
        int nS = joData.value("speed").toInt(0);
        // Speed 0 means the last speed goes on. nSpeed starts at 100 and only takes nonzero
        // values, so the divisions by dFactor below are never by zero.
        if (nS == 0)
            nS = nSpeed;
        bool const bForward = nS > 0;
        double const dFactor = nS / 100.0;
        int nEntryCode = nCode;
        bool bPlays = false;
        switch (nCode) {
        case MUPlaybackWalk::Start:
            nStartPos = bForward ? 0 : nLength;
            nEndPos = bForward ? nLength : 0;
            // A length of 2000 runs 1000 at speed 200 and 4000 at speed -50.
            nRun = roundToInt(nLength / std::abs(dFactor));
            bPlays = true;
            break;
        case MUPlaybackWalk::Play:
        case MUPlaybackWalk::PlayFrom:
            if (nCode == MUPlaybackWalk::Play) {
                // Play goes on from the current position, unless that is already the end in the
                // direction of play; then it begins at the opposite end.
                if (bForward)
                    nStartPos = nCurrent < nLength ? nCurrent : 0;
                else
                    nStartPos = nCurrent > 0 ? nCurrent : nLength;
                // The two differ only after such a wrap: with length 1000 and position 1000,
                // forward play begins at 0 and is exported as Start.
                if (nStartPos != nCurrent)
                    nEntryCode = MUPlaybackWalk::Start;
            } else {
                // Without a position, playing begins at the end that suits the direction. A given
                // one is limited to 0..nLength.
                nStartPos = nP != -1 ? nP : (bForward ? 0 : nLength);
                nStartPos = std::max(0, std::min(nStartPos, nLength));
            }
            nEndPos = bForward ? nLength : 0;
            // Distance and factor have the same sign, so the run is not negative: from 600 back to
            // 0 at factor -0.5 it is 1200.
            nRun = roundToInt((nEndPos - nStartPos) / dFactor);
            bPlays = true;
            break;
        case MUPlaybackWalk::Pause:
            // Holds the position reached so far, which a later Play picks up through nCurrent.
            nStartPos = nEndPos = nCurrent;
            nRun = 0;
            break;
        default:
            // Jumps to the given position and stops there; an unknown position becomes 0, and one
            // past the end becomes nLength.
            nStartPos = nEndPos = nP < 0 ? 0 : std::min(nP, nLength);
            nRun = 0;
            break;
        }
        QJsonArray jaAction{nEntryCode, nStartPos};
        // Only entries that play carry the factor as a third element.
        if (bPlays)
            jaAction.append(dFactor);
        QJsonObject joEntry;
        joEntry.insert("el", nElementId);
        joEntry.insert("p", QStringLiteral("pb"));
        joEntry.insert("t", nT);
        joEntry.insert("d", nRun);
        joEntry.insert("a", jaAction);
        jaAnims.append(joEntry);
        nPrevEntry = jaAnims.size() - 1;
        // The speed of a pausing action is not remembered for later ones.
        if (bPlays)
            nSpeed = nS;
        // Assumes the run reaches its end; the next action corrects this if it comes sooner.
        nCurrent = nEndPos;
    }
}

void MUPlaybackAnimation::serialize(QJsonObject& joAnimation) const
{
    MUAnimation::serialize(joAnimation);
    QJsonArray jaActions;
    m_pPlayback->getEventListenerList()->serialize(jaActions);
    joAnimation.insert("playback", jaActions);
}

void MUPlaybackAnimation::parse(QJsonObject const& joAnimation, MUTimeline* pTimeline, QPair<int, int> layout)
{
    MUAnimation::parse(joAnimation, pTimeline, layout);
    MUEventListenerList* pList = m_pPlayback->getEventListenerList();
    pList->parse(joAnimation.value("playback").toArray());
    QList<MUEventListener*> const& lsActions = pList->getEventListeners();
    if (lsActions.isEmpty()) {
        m_pPlayback->setPlaybackDuration(0);
        return;
    }
    MUEventListener* pLast = lsActions.last();
    // The lane's length comes from the stored data, without measuring the element: a last action
    // at 300 with duration 700 gives 1000.
    m_pPlayback->setPlaybackDuration(actionTime(pLast) + pLast->getActionData().value("duration").toInt(0));
}

MUAnimation* MUPlaybackAnimation::clone(MUTimeline* pTimeline, QPair<int, int> layout) const
{
    // The copy is made through JSON, so whatever serialize() and parse() do not carry is not
    // copied. It belongs to the same element but is read for the given timeline and layout.
    QJsonObject joAnimation;
    serialize(joAnimation);
    MUPlaybackAnimation* pCopy = new MUPlaybackAnimation(getElement());
    pCopy->parse(joAnimation, pTimeline, layout);
    return pCopy;
}
