#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>

class MUElement;
class MUJsonWriter;
class MUScene;
class MUTimeline;

// The timelines of one scene: the first is the main timeline, one is the
// current timeline. There is always at least one.
class MUTimelineManager
{
public:
    // pSceneElement is the scene as the root of its element tree: the tree
    // that timelines look animated elements up in and whose current layout
    // new timelines take.
    explicit MUTimelineManager(MUScene* pScene, MUElement* pSceneElement = nullptr);
    ~MUTimelineManager();
    MUTimelineManager(MUTimelineManager const&) = delete;
    MUTimelineManager& operator=(MUTimelineManager const&) = delete;

    int addTimeline(MUTimeline* pTimeline, int nIndex);
    // Refuses the last timeline: a scene always has a main timeline.
    bool removeTimeline(MUTimeline* pTimeline);
    int detachTimeline(MUTimeline* pTimeline);
    // Shows pTimeline at its time; what the timeline shown before animated
    // first goes back to that timeline's values at 0.
    void setCurrentTimeline(MUTimeline* pTimeline);
    MUTimeline* getCurrentTimeline() const;
    QList<MUTimeline*> const& getTimelines() const { return m_lsTimelines; }
    MUTimeline* getMainTimeline() const;
    void changeMainTimeline(MUTimeline* pTimeline);
    bool isMainTimeline(MUTimeline* pTimeline) const;
    MUTimeline* findTimelineById(int nId) const;
    void setFPS(int nFps) { m_nFps = nFps; }
    int getFPS() const { return m_nFps; }

    void serialize(QJsonObject& joManager) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter& writer) const;
    void parse(QJsonObject const& joManager);

private:
    MUTimeline* createTimeline() const;

    MUScene* m_pScene = nullptr;
    MUElement* m_pSceneElement = nullptr;
    int m_nFps = 60;
    QList<MUTimeline*> m_lsTimelines;
    // Guarded: a timeline taken out by an undoable removal can be destroyed
    // with its command while it is still the current one.
    QPointer<MUTimeline> m_pCurrentTimeline;
    int m_nNextId = 1;
};
