#pragma once

#include "model/animation/muanimation.h"

#include <QJsonArray>
#include <QVariantAnimation>
#include <QVector>

#include <algorithm>

class MUEventListener;
class MUEventListenerList;
class MUSymbol;

// The playback lane of a media or symbol element: timed start, play and
// pause actions. It animates no value; its duration is the end of the last
// action's run, so that the groups above it last at least that long.
class MUPlayback : public QVariantAnimation
{
    Q_OBJECT

public:
    explicit MUPlayback(QObject* parent = nullptr);
    ~MUPlayback() override;

    MUEventListenerList* getEventListenerList() const { return m_pEventListenerList; }
    void moveAllEvents(int nDelta);
    // The lane's length in ms.
    void setPlaybackDuration(int nDuration);

protected:
    void updateCurrentValue(QVariant const&) override {}

private:
    MUEventListenerList* m_pEventListenerList = nullptr;
};

class MUPlaybackAnimation : public MUAnimation
{
    Q_OBJECT

public:
    explicit MUPlaybackAnimation(MUElement* pElement);
    ~MUPlaybackAnimation() override;

    MUAnimation* clone(MUTimeline* pTimeline, QPair<int, int> layout) const override;
    bool isPlayback() const override { return true; }
    void serialize(QJsonObject& joAnimation) const override;
    void parse(QJsonObject const& joAnimation, MUTimeline* pTimeline, QPair<int, int> layout) override;

    MUPlayback* getPlayback() const { return m_pPlayback; }
    MUEventListener* getEventlistener(int nTime) const;
    void addEventListener(MUEventListener* pListener);
    void detachEventListener(MUEventListener* pListener);
    void changeActionTime(MUEventListener* pListener, int nTime);

    // How long the element plays once from start to end, in ms.
    int getPlaybackDuration() const;
    void updatePlayback();
    void appendPlaybacksData(QJsonArray& jaAnims) const;

    // The same two computations for a given playback length.
    void updatePlayback(int nLength);
    void appendPlaybacksData(QJsonArray& jaAnims, int nLength) const;
    // What updatePlayback(nLength) would store: each action's "duration",
    // in list order, into vDurations; returns the lane's length.
    int workOutDurations(int nLength, QVector<int>& vDurations) const;
    // Whether every action's stored "duration" and the lane's length are
    // those the element's current playback length gives.
    bool isPlaybackUpToDate() const;

    // The position an action's "time" names (a label's time on a symbol
    // element); -1 when it names none.
    int getActionPosition(MUEventListener const* pAction) const;

    // 1 Start, 2 Play, 3 Play From, 4 Pause, 5 Pause At; 0 for any other action.
    static int getActionCode(int nActionType);

    // How many playback animations exist in the process, in any document,
    // timeline or undo step: none means no playback anywhere can be out of
    // date, without a walk over the scenes.
    static int liveCount();

private:
    // The position named by an action's "time": a number, or on a symbol
    // element a label of the symbol's main timelines; -1 when unknown.
    int getActionPosition(QJsonValue const& jvTime, bool bLabels) const;
    int getLabelTime(QString const& strLabel) const;
    // The symbol a symbol element shows; null when any link is missing.
    MUSymbol* findSymbol() const;
    // The layout of the timeline entry that holds this playback; the
    // element's current layout when no timeline holds it (yet).
    QPair<int, int> getOwnLayout() const;

    MUPlayback* m_pPlayback = nullptr;
};
