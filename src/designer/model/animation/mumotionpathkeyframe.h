#pragma once

#include "model/animation/mukeyframe.h"

class MUMotionPath;

// The keyframe of Location: the element moves along a bezier path whose key
// anchors carry the key times; the segments give durations, transitions
// and easings.
class MUMotionPathKeyframe : public MUKeyframe
{
    Q_OBJECT

public:
    MUMotionPathKeyframe(MUElement* pElement, QPair<int, int> layout);
    // A Location keyframe on an explicit target object.
    explicit MUMotionPathKeyframe(QObject* pTarget);
    ~MUMotionPathKeyframe() override;

    MUMotionPath* getMotionPath() const { return m_pMotionPath; }

    QVariant getValue(int nTime) const;
    // The location on the path at nTime, clamped to the keyframe's span;
    // written even without keys, as the path's start.
    bool valueAt(int nTime, QVariant& value) const override;
    int getNewAnchorPointIndex(int nTime) const;

    void moveAllKeyValues(int nDelta) override;
    void serialize(QJsonObject& joKeyframe) const override;
    void parse(QJsonObject const& joKeyframe) override;
    void serializeMotionPath(QJsonObject& joKeyframe) const;

protected:
    void updateCurrentTime(int nCurrentTime) override;

private:
    struct Stretch {
        int nA = -1;       // last key anchor before the time
        int nB = -1;       // first key anchor after it
        int nEqual = -1;   // index just past the run of anchors at the time
        int nCounter = -1; // distinct key times up to B
    };
    Stretch locate(int nTime) const;
    // The eased fraction of the stretch from A to B, clamped to 0..1; -1
    // when the element waits at A.
    double easedFraction(Stretch const& stretch, int nTime) const;

    MUMotionPath* m_pMotionPath = nullptr;
};
