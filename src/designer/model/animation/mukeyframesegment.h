#pragma once

#include <QJsonObject>
#include <QPropertyAnimation>

class MUJsonWriter;
class MUKeyValue;
class MUKeyframe;
class MUTimeline;

// The span between two keys of a keyframe: a property animation from the
// start key's value to the end key's arriving value, or a constant when
// it has no transition.
class MUKeyframeSegment : public QPropertyAnimation
{
    Q_OBJECT

public:
    MUKeyframeSegment(QObject* target, QByteArray const& propertyName, QObject* parent, MUKeyValue* pStart,
                      MUKeyValue* pEnd);
    // A segment without target or property yet, for its keyframe to place:
    // the keyframe gives it both before it first runs (a seek reads the
    // keyframe's own), which spares each segment the property look-up.
    MUKeyframeSegment(MUKeyValue* pStart, MUKeyValue* pEnd);

    void setStartKeyValue(MUKeyValue* pKeyValue) { m_pStartKeyValue = pKeyValue; }
    MUKeyValue* getStartKeyValue() const { return m_pStartKeyValue; }
    void setEndKeyValue(MUKeyValue* pKeyValue) { m_pEndKeyValue = pKeyValue; }
    MUKeyValue* getEndKeyValue() const { return m_pEndKeyValue; }

    QVariant getStartValue() const;
    QVariant getEndValue() const;

    void setTransition(bool bTransition);
    // Only the flag: the caller rebuilds the animation.
    void setTransitionOnly(bool bTransition) { m_bHasTransition = bTransition; }
    bool hasTransition() const { return m_bHasTransition; }

    void updateAnimation();
    bool canHaveTransition() const;

    MUKeyframe* getParent() const;
    MUTimeline* getParentTimeline() const;

    void serialize(QJsonObject& joSegment) const;
    // The object serialize() gives, appended to the writer.
    void writeJson(MUJsonWriter& writer) const;
    void parse(QJsonObject const& joSegment);
    // parse() without rebuilding the animation, which the caller does.
    void parseOnly(QJsonObject const& joSegment);

    // Sets the curve and tells the keyframe, whose seek reads a copy of it.
    // Hides QVariantAnimation::setEasingCurve: call it on a segment.
    void setEasingCurve(QEasingCurve const& curve);
    // The curve's type, without copying the curve.
    QEasingCurve::Type getEasingType() const { return m_eEasingType; }

private:
    // The keyframe's durations and seek values follow this segment's.
    void notifyKeyframe();

    MUKeyValue* m_pStartKeyValue = nullptr;
    MUKeyValue* m_pEndKeyValue = nullptr;
    bool m_bHasTransition = true;
    QEasingCurve::Type m_eEasingType = QEasingCurve::Linear;
};
