#pragma once

#include "model/document/mutypes.h"

#include <QEasingCurve>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QVector>

#include <functional>

class MUAnimation;
class MUJsonWriter;
class MUElement;
class MUKeyValue;
class MUKeyframeSegment;

// Animates one property of one element in one responsive layout: a
// sequence of segments between consecutive keys, framed by a head segment
// from time 0 to the first key and a zero-length tail after the last key.
class MUKeyframe : public QSequentialAnimationGroup
{
    Q_OBJECT

public:
    MUKeyframe(MU::ElementProperty const& prop, MUElement* pElement, QPair<int, int> layout);
    // A keyframe on an explicit target object and unit sign.
    MUKeyframe(MU::ElementProperty const& prop, QObject* pTarget, QString const& strUnitSign);
    ~MUKeyframe() override;

    static MUKeyframe* createKeyframe(MU::ElementProperty const& prop, MUElement* pElement, QPair<int, int> layout);

    // Property catalogue.
    static QByteArray getPropertyNameByType(MU::ElementProperty prop);
    static QString getNameByType(MU::ElementProperty prop);
    static QString getNameByType_NoTR(MU::ElementProperty prop);
    static QString getExportedPropertyNameByType(MU::ElementProperty prop);
    static QString getGroupNameByPropType(MU::ElementProperty prop, bool bTranslate);
    static QVector<MU::ElementProperty> getAnimatedProps();
    static bool isAnimatedProp(MU::ElementProperty prop);
    static bool canAnimate(MUElement* pElement, MU::ElementProperty prop);
    static bool canAnimateType(int nElementType, MU::ElementProperty prop);
    static bool canHaveTransition(MU::ElementProperty prop);
    static QObject* getAnimTargetObject(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout);
    static QString getPropUnitSign(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout);
    static QPair<int, int> getMinMaxKeyValue(MU::ElementProperty prop);
    // The sign of a measure unit code: "px", "%", or empty for auto.
    static QString getUnitSignOfCode(int nUnit);

    MU::ElementProperty getType() const { return m_nType; }
    QByteArray getPropertyName() const { return getPropertyNameByType(m_nType); }
    QString getName() const { return getNameByType(m_nType); }
    QString getExportPropertyName() const { return getExportedPropertyNameByType(m_nType); }
    bool canHaveTransition() const { return canHaveTransition(m_nType); }
    QPair<int, int> getMinMaxKeyValue() const { return getMinMaxKeyValue(m_nType); }

    QObject* getTargetObject() const { return m_pTargetObject.data(); }
    QString getUnitSign() const { return m_strUnitSign; }
    void setUnitSign(QString const& strUnitSign) { m_strUnitSign = strUnitSign; }

    QList<MUKeyValue*> const& getKeyValues() const { return m_lsKeyValues; }
    MUKeyValue* getKeyValue(int nTime) const;
    int getStartTime() const;
    int getEndTime() const;
    MUKeyframeSegment* getKeyframeSegment(int nTime) const;
    QList<MUKeyframeSegment*> getKeyframeSegments() const;
    QPair<MUKeyframeSegment*, MUKeyframeSegment*> getAdjacentSegments(MUKeyValue* pKeyValue) const;
    MUKeyframeSegment* getHeadSegment() const { return m_pHeadSegment; }
    MUKeyframeSegment* getTailSegment() const { return m_pTailSegment; }

    MUAnimation* getParent() const;

    // The value a seek to nTime (on the timeline's clock) writes to the
    // property: that of the segment covering the time, eased and
    // interpolated as the segment's property animation would, converted to
    // the property's type. False when a seek writes nothing (no target, no
    // keys).
    virtual bool valueAt(int nTime, QVariant& value) const;
    // Writes valueAt(nTime) to the target, once.
    void writeValueAt(int nTime);
    // The property's value as it stands; invalid without a target.
    QVariant readValue() const;
    // Writes a value as the segments' property animations write theirs.
    void writeValue(QVariant const& value);
    // The sum of the segments' durations, kept until a segment changes.
    // Only the durations: the values a seek reads are gathered when a seek
    // first needs them.
    int duration() const override;
    // A segment's keys, duration or curve changed, or the segments did.
    void invalidateTimes();

    virtual void addKeyValue(MUKeyValue* pKeyValue, QEasingCurve::Type easing, bool bTransition);
    virtual MUKeyframeSegment* detachKeyValue(MUKeyValue* pKeyValue);
    virtual void changeKeyValue(MUKeyValue* pKeyValue, QVariant value, QVariant valueMinus);
    virtual void moveKeyValue(MUKeyValue* pKeyValue, int nTime);
    virtual void changeAllKeyValues(QVariant from, QVariant to);
    virtual void moveAllKeyValues(int nDelta);
    virtual void changeUnit(QString fromUnit, QString toUnit, double dFactor);
    virtual void serialize(QJsonObject& joKeyframe) const;
    // The object serialize() gives, appended to the writer; a subclass goes
    // through its own serialize().
    void writeJson(MUJsonWriter& writer) const;
    virtual void parse(QJsonObject const& joKeyframe);

    void invertKeyValues(int nFrom, int nTo);

    // Runtime form: timed entries of transitions and instant changes. The
    // flag adds each motion-path anchor's index and key time.
    void getKeyframesData(QJsonObject& joKeyframe, bool bAnchorDetails) const;
    void appendAnimData(QJsonArray& jaAnims, bool bAnchorDetails) const;
    void getSegmentData(MUKeyValue* pStart, MUKeyValue* pEnd, QJsonObject& joEntry, bool bAnchorDetails) const;
    // The object getKeyframesData() gives, appended to the writer without
    // building it.
    void writeKeyframesData(MUJsonWriter& writer, bool bAnchorDetails) const;
    // The entries appendAnimData() appends, written to the writer's open
    // array instead; fnBeforeEntry runs before each, so that the caller can
    // open the array only for a keyframe that has entries.
    void writeAnimData(MUJsonWriter& writer, bool bAnchorDetails, std::function<void()> const& fnBeforeEntry) const;
    static void serializeSavedValueToExport(QJsonObject& joValue, MU::ElementProperty prop, QString strUnit,
                                            QVariant value);

    // The shift of all key times that keeps the first key at or after 0.
    int getClampedTimeShift(int nDelta) const;

    // The keyframe object for an element id, without the animation check
    // that serialize makes.
    void serializeForElement(QJsonObject& joKeyframe, int nElementId) const;

protected:
    void updateCurrentTime(int nCurrentTime) override;
    // Gives segments made without a target theirs before they run.
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;
    bool event(QEvent* pEvent) override;
    // The time a seek to nTime gives this group: within 0 and its duration.
    int clampedTime(int nTime) const;

    // Calls record(pStart, pEnd, nEasing) for each runtime entry in order;
    // nEasing is the curve of a transition, -1 for an instant change.
    template <class Record>
    void forEachAnimRecord(Record const& record) const;
    // Hands each member of one runtime entry to put(key, value), keys in
    // ascending order.
    template <class Put>
    void putSegmentData(MUKeyValue* pStart, MUKeyValue* pEnd, int nEasing, bool bAnchorDetails, Put const& put) const;

    MUKeyframeSegment* segmentAt(int nIndex) const;
    MUKeyframeSegment* createSegment(MUKeyValue* pStart, MUKeyValue* pEnd);
    // Takes the keys, in time order, into an empty keyframe with all its
    // segments; segment i reads element i of jaSegments where there is one.
    void buildSegments(QList<MUKeyValue*> const& lsKeys, QJsonArray const& jaSegments);
    // After a key's arriving value changed: the head follows the first key.
    void syncHead();
    // After the last key changed: the tail holds its value from its time on.
    void syncTail();
    // After key i changed: the segments that end and start at it follow,
    // and the head or the tail where it is the first or the last key.
    void refreshAroundKey(int i);

    MU::ElementProperty m_nType;
    QString m_strUnitSign;
    QList<MUKeyValue*> m_lsKeyValues;
    MUKeyframeSegment* m_pHeadSegment = nullptr;
    MUKeyframeSegment* m_pTailSegment = nullptr;
    QPointer<QObject> m_pTargetObject;

private:
    // One child of the group as a seek reads it: where it ends on the
    // keyframe's clock, and the curve and the two values (converted to the
    // property's type) its property animation interpolates between.
    struct SegmentSpan {
        int nEnd = 0;
        int nDuration = 0;
        QEasingCurve easing;
        QVariant from;
        QVariant to;
    };
    void ensureSpans() const;

    mutable QVector<SegmentSpan> m_vSpans;
    mutable int m_nDuration = 0;
    mutable int m_nPropertyIndex = -1;
    mutable int m_nPropertyType = 0;
    mutable bool m_bSpansValid = false;
    mutable bool m_bDurationValid = false;
};
