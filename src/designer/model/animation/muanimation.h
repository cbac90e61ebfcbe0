#pragma once

#include "model/document/mutypes.h"

#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QParallelAnimationGroup>
#include <QVector>

class MUElement;
class MUJsonWriter;
class MUKeyframe;
class MUTimeline;

// The animation of one element in one timeline and one responsive layout:
// its keyframes run side by side. The inherit map holds an entry (false)
// for each property whose animation this layout overrides.
class MUAnimation : public QParallelAnimationGroup
{
    Q_OBJECT

public:
    explicit MUAnimation(MUElement* pElement);
    ~MUAnimation() override;

    virtual MUAnimation* clone(MUTimeline* pTimeline, QPair<int, int> layout) const;
    virtual bool isPlayback() const { return false; }
    virtual void serialize(QJsonObject& joAnimation) const;
    // The object serialize() gives, appended to the writer; a subclass goes
    // through its own serialize().
    void writeJson(MUJsonWriter& writer) const;
    virtual void parse(QJsonObject const& joAnimation, MUTimeline* pTimeline, QPair<int, int> layout);

    MUElement* getElement() const { return m_pElement; }
    void setElement(MUElement* pElement) { m_pElement = pElement; }
    bool isAutoOrient() const { return m_bAutoOrient; }
    void setAutoOrient(bool bAutoOrient) { m_bAutoOrient = bAutoOrient; }

    // nIndex: the place in the keyframe list; -1 or a place past the end appends.
    void addKeyframe(MUKeyframe* pKeyframe, int nIndex = -1);
    void detachKeyframe(MUKeyframe* pKeyframe);
    MUKeyframe* getKeyframe(MU::ElementProperty const& prop) const;
    // The child keyframes in order; kept until a child is added or removed.
    QList<MUKeyframe*> getKeyframes() const;
    bool isUsingMotionPath() const;

    int getStartTime() const;
    int getEndTime() const;
    // Where a property first recorded at nTime gets its key holding the
    // value from before: where the animation's other keys end when nTime
    // is later, else 0. Keys at nTime itself do not count, so every
    // property recorded at one playhead starts at the same time, whichever
    // was recorded first.
    int getRecordStartTime(int nTime) const;

    // Writes every keyframe's value at nTime (MUKeyframe::valueAt), in
    // child order, as a seek of the timeline does.
    void writeValuesAt(int nTime);
    // The longest child, kept until a child or a child's duration changes.
    int duration() const override;
    void invalidateDuration();

    bool isPropInherit(MU::ElementProperty prop) const;
    void setPropInherit(MU::ElementProperty prop, bool bInherit);
    QMap<int, bool> addPropsInherits(QMap<int, bool> const& mapFlags);
    QMap<int, bool> setMapPropsInherit(QMap<int, bool> const& mapFlags);
    QMap<int, bool> getMapPropsInherit() const { return m_mapPropsInherit; }
    bool isAllPropsInherit() const { return m_mapPropsInherit.isEmpty(); }

protected:
    void updateCurrentTime(int nCurrentTime) override;
    bool event(QEvent* pEvent) override;

private:
    void ensureChildren() const;

    MUElement* m_pElement = nullptr;
    // The child keyframes in order, and the group's duration.
    mutable QList<MUKeyframe*> m_lsKeyframes;
    mutable int m_nDuration = 0;
    mutable bool m_bChildrenValid = false;
    bool m_bAutoOrient = false;
    QMap<int, bool> m_mapPropsInherit;
};

class MUAnimationFactory
{
public:
    // A playback animation for audio, video and symbol elements.
    static MUAnimation* createAnimation(MUElement* pElement);
};
