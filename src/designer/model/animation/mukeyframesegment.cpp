/*
 * Animates a property between two key values and keeps the animation's end values, duration and
 * easing in step with those keys. The keys are plain pointers that are not deleted here. Changing
 * a key has no effect by itself: updateAnimation() copies the keys' values and times into the
 * animation, then tells the group keyframe that its times are stale. JSON carries only the easing
 * number and the transition flag, so the keys must be set separately.
 */
#include "model/animation/mukeyframesegment.h"

#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/io/mujsonwriter.h"

MUKeyframeSegment::MUKeyframeSegment(QObject* target, QByteArray const& propertyName, QObject* parent,
                                     MUKeyValue* pStart, MUKeyValue* pEnd)
    : QPropertyAnimation(target, propertyName, parent)
    , m_pStartKeyValue(pStart)
    , m_pEndKeyValue(pEnd)
{
    // The timeline is found through the QObject parent chain; without that chain the segment keeps
    // the linear curve.
    if (MUTimeline* pTimeline = getParentTimeline())
        setEasingCurve(pTimeline->getCurrentEasingCurve());
}

MUKeyframeSegment::MUKeyframeSegment(MUKeyValue* pStart, MUKeyValue* pEnd)
    : m_pStartKeyValue(pStart)
    , m_pEndKeyValue(pEnd)
{
}

void MUKeyframeSegment::setEasingCurve(QEasingCurve const& curve)
{
    QPropertyAnimation::setEasingCurve(curve);
    m_eEasingType = curve.type();
    notifyKeyframe();
}

void MUKeyframeSegment::notifyKeyframe()
{
    // group() is null until the segment joins a keyframe's group, so a lone segment notifies
    // nobody.
    if (auto* pKeyframe = qobject_cast<MUKeyframe*>(group()))
        pKeyframe->invalidateTimes();
}

QVariant MUKeyframeSegment::getStartValue() const
{
    return m_pStartKeyValue ? m_pStartKeyValue->getValue() : QVariant();
}

QVariant MUKeyframeSegment::getEndValue() const
{
    return m_pEndKeyValue ? m_pEndKeyValue->getValueMinus() : QVariant();
}

void MUKeyframeSegment::setTransition(bool bTransition)
{
    m_bHasTransition = bTransition;
    updateAnimation();
}

void MUKeyframeSegment::updateAnimation()
{
    if (!m_pStartKeyValue || !m_pEndKeyValue)
        return;
    setKeyValueAt(0.0, m_pStartKeyValue->getValue());
    // Without a transition both ends hold the start value, yet the duration still spans the gap:
    // keys at 200 and 500 give 300.
    setKeyValueAt(1.0, m_bHasTransition ? m_pEndKeyValue->getValueMinus() : m_pStartKeyValue->getValue());
    setDuration(m_pEndKeyValue->getTime() - m_pStartKeyValue->getTime());
    notifyKeyframe();
}

bool MUKeyframeSegment::canHaveTransition() const
{
    return m_pStartKeyValue && m_pEndKeyValue && m_pStartKeyValue->getValue() != m_pEndKeyValue->getValueMinus();
}

MUKeyframe* MUKeyframeSegment::getParent() const
{
    return qobject_cast<MUKeyframe*>(parent());
}

MUTimeline* MUKeyframeSegment::getParentTimeline() const
{
    MUKeyframe* pKeyframe = getParent();
    if (!pKeyframe)
        return nullptr;
    QObject* pAnimation = pKeyframe->parent();
    if (!pAnimation || !pAnimation->inherits("MUAnimation"))
        return nullptr;
    return qobject_cast<MUTimeline*>(pAnimation->parent());
}

void MUKeyframeSegment::serialize(QJsonObject& joSegment) const
{
    joSegment.insert("easing_curve", static_cast<int>(m_eEasingType));
    joSegment.insert("has_transition", m_bHasTransition);
}

void MUKeyframeSegment::writeJson(MUJsonWriter& writer) const
{
    writer.beginObject();
    writer.member(QStringLiteral("easing_curve"), static_cast<int>(m_eEasingType));
    writer.member(QStringLiteral("has_transition"), m_bHasTransition);
    writer.endObject();
}

void MUKeyframeSegment::parse(QJsonObject const& joSegment)
{
    // The flag has to be read first, because updateAnimation() picks the end value by it.
    parseOnly(joSegment);
    updateAnimation();
}

void MUKeyframeSegment::parseOnly(QJsonObject const& joSegment)
{
    // A missing flag reads as false, although a newly built segment has true.
    m_bHasTransition = joSegment.value(QLatin1String("has_transition")).toBool();
    int nType = joSegment.value(QLatin1String("easing_curve")).toInt();
    // Custom curves (47) cannot be rebuilt from a number; unknown numbers
    // fall back to linear.
    if (nType < QEasingCurve::Linear || nType > QEasingCurve::TCBSpline)
        nType = QEasingCurve::Linear;
    setEasingCurve(MUTimeline::createEasingCurve(static_cast<QEasingCurve::Type>(nType)));
}
