#include "model/animation/mukeyframe.h"

#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mupointvalue.h"
#include "model/animation/mutimeline.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

#include <QColor>
#include <QJsonArray>
#include <QMetaProperty>
#include <QPointF>

#include <QVariantAnimation>

#include <algorithm>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

#include "model/animation/muanimation.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/elements/mupropertycatalogue.h"
#include "model/services/mulongtask.h"

namespace {

bool isColorValue(QVariant const& value)
{
    return value.userType() == QMetaType::QColor;
}

int shiftChannel(int nChannel, int nDelta)
{
    return qBound(0, nChannel + nDelta, 255);
}

} // namespace

MUKeyframe::MUKeyframe(MU::ElementProperty const& prop, QObject* pTarget, QString const& strUnitSign)
    : QSequentialAnimationGroup(nullptr)
    , m_nType(prop)
    , m_strUnitSign(strUnitSign)
    , m_pTargetObject(pTarget)
{
}

MUKeyframe::~MUKeyframe()
{
    // The head's start key and the tail's end key belong to the keyframe;
    // the segments go with the group.
    if (m_pHeadSegment)
        delete m_pHeadSegment->getStartKeyValue();
    if (m_pTailSegment)
        delete m_pTailSegment->getEndKeyValue();
    qDeleteAll(m_lsKeyValues);
    m_lsKeyValues.clear();
}

MUKeyValue* MUKeyframe::getKeyValue(int nTime) const
{
    // The keys are in time order: the first at the time, found by halves.
    auto it = std::lower_bound(m_lsKeyValues.cbegin(), m_lsKeyValues.cend(), nTime,
                               [](MUKeyValue const* pKey, int t) { return pKey->getTime() < t; });
    return it != m_lsKeyValues.cend() && (*it)->getTime() == nTime ? *it : nullptr;
}

int MUKeyframe::getStartTime() const
{
    return m_lsKeyValues.isEmpty() ? 0 : m_lsKeyValues.first()->getTime();
}

int MUKeyframe::getEndTime() const
{
    return m_lsKeyValues.isEmpty() ? 0 : m_lsKeyValues.last()->getTime();
}

MUKeyframeSegment* MUKeyframe::segmentAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= animationCount())
        return nullptr;
    return qobject_cast<MUKeyframeSegment*>(animationAt(nIndex));
}

MUKeyframeSegment* MUKeyframe::getKeyframeSegment(int nTime) const
{
    // Segment i runs from key i - 1 to key i: the only one that can hold
    // the time strictly inside ends at the first key after it.
    auto it = std::upper_bound(m_lsKeyValues.cbegin(), m_lsKeyValues.cend(), nTime,
                               [](int t, MUKeyValue const* pKey) { return t < pKey->getTime(); });
    int const i = int(it - m_lsKeyValues.cbegin());
    if (i < 1 || i >= m_lsKeyValues.size())
        return nullptr;
    MUKeyframeSegment* pSegment = segmentAt(i);
    if (pSegment && pSegment->getStartKeyValue()->getTime() < nTime && nTime < pSegment->getEndKeyValue()->getTime())
        return pSegment;
    return nullptr;
}

QList<MUKeyframeSegment*> MUKeyframe::getKeyframeSegments() const
{
    QList<MUKeyframeSegment*> lsSegments;
    for (int i = 1; i < m_lsKeyValues.size(); ++i) {
        if (MUKeyframeSegment* pSegment = segmentAt(i))
            lsSegments.append(pSegment);
    }
    return lsSegments;
}

QPair<MUKeyframeSegment*, MUKeyframeSegment*> MUKeyframe::getAdjacentSegments(MUKeyValue* pKeyValue) const
{
    int const i = m_lsKeyValues.indexOf(pKeyValue);
    if (i < 0)
        return qMakePair(nullptr, nullptr);
    MUKeyframeSegment* pBefore = i > 0 ? segmentAt(i) : nullptr;
    MUKeyframeSegment* pAfter = i < m_lsKeyValues.size() - 1 ? segmentAt(i + 1) : nullptr;
    return qMakePair(pBefore, pAfter);
}

MUAnimation* MUKeyframe::getParent() const
{
    return qobject_cast<MUAnimation*>(parent());
}

MUKeyframeSegment* MUKeyframe::createSegment(MUKeyValue* pStart, MUKeyValue* pEnd)
{
    // Made under the keyframe so that it picks up the timeline's easing;
    // a child made that way is appended to the group, so take it out
    // again: the caller places it.
    auto* pSegment = new MUKeyframeSegment(m_pTargetObject.data(), getPropertyName(), this, pStart, pEnd);
    int const nIndex = indexOfAnimation(pSegment);
    if (nIndex >= 0)
        takeAnimation(nIndex);
    invalidateTimes();
    return pSegment;
}

void MUKeyframe::syncHead()
{
    if (!m_pHeadSegment || m_lsKeyValues.isEmpty())
        return;
    QVariant const vArrive = m_lsKeyValues.first()->getValueMinus();
    m_pHeadSegment->getStartKeyValue()->setValue(vArrive);
    m_pHeadSegment->getStartKeyValue()->setValueMinus(vArrive);
}

void MUKeyframe::syncTail()
{
    if (!m_pTailSegment || m_lsKeyValues.isEmpty())
        return;
    MUKeyValue* pLast = m_lsKeyValues.last();
    MUKeyValue* pEnd = m_pTailSegment->getEndKeyValue();
    m_pTailSegment->setStartKeyValue(pLast);
    pEnd->setTime(pLast->getTime());
    pEnd->setValue(pLast->getValue());
    pEnd->setValueMinus(pLast->getValue());
    m_pTailSegment->updateAnimation();
}

void MUKeyframe::addKeyValue(MUKeyValue* pKeyValue, QEasingCurve::Type easing, bool bTransition)
{
    if (!pKeyValue || m_lsKeyValues.contains(pKeyValue))
        return;
    bool const bWantTransition = bTransition && m_nType != MU::PropDisplay;
    QEasingCurve const curve = MUTimeline::createEasingCurve(easing);

    if (m_lsKeyValues.isEmpty()) {
        m_lsKeyValues.append(pKeyValue);
        m_pHeadSegment = createSegment(new MUKeyValue(0, pKeyValue->getValueMinus()), pKeyValue);
        m_pHeadSegment->setTransition(false);
        m_pHeadSegment->setEasingCurve(curve);
        addAnimation(m_pHeadSegment);
        invalidateTimes();
        m_pHeadSegment->updateAnimation();
        m_pTailSegment = createSegment(pKeyValue, new MUKeyValue(pKeyValue->getTime(), pKeyValue->getValue()));
        m_pTailSegment->setTransition(false);
        m_pTailSegment->setEasingCurve(curve);
        addAnimation(m_pTailSegment);
        invalidateTimes();
        m_pTailSegment->updateAnimation();
        return;
    }

    for (int i = 0; i < m_lsKeyValues.size(); ++i) {
        MUKeyValue* pOld = m_lsKeyValues.at(i);
        if (pOld->getTime() < pKeyValue->getTime())
            continue;
        m_lsKeyValues.insert(i, pKeyValue);
        MUKeyframeSegment* pBefore = segmentAt(i);
        pBefore->setEndKeyValue(pKeyValue);
        if (i == 0)
            syncHead();
        pBefore->updateAnimation();

        MUKeyframeSegment* pSegment = createSegment(pKeyValue, pOld);
        pSegment->setTransition(bWantTransition && pKeyValue->getValue() != pOld->getValueMinus());
        pSegment->setEasingCurve(curve);
        insertAnimation(i + 1, pSegment);
        invalidateTimes();
        pSegment->updateAnimation();
        return;
    }

    MUKeyValue* pLast = m_lsKeyValues.last();
    MUKeyframeSegment* pSegment = createSegment(pLast, pKeyValue);
    pSegment->setTransition(bWantTransition && pLast->getValue() != pKeyValue->getValueMinus());
    pSegment->setEasingCurve(curve);
    m_lsKeyValues.append(pKeyValue);
    insertAnimation(animationCount() - 1, pSegment);
    invalidateTimes();
    pSegment->updateAnimation();
    syncTail();
}

MUKeyframeSegment* MUKeyframe::detachKeyValue(MUKeyValue* pKeyValue)
{
    int const i = m_lsKeyValues.indexOf(pKeyValue);
    if (i < 0)
        return nullptr;

    if (m_lsKeyValues.size() == 1) {
        m_lsKeyValues.clear();
        MUKeyValue* pHeadStart = m_pHeadSegment->getStartKeyValue();
        MUKeyValue* pTailEnd = m_pTailSegment->getEndKeyValue();
        delete m_pHeadSegment;
        delete m_pTailSegment;
        delete pHeadStart;
        delete pTailEnd;
        m_pHeadSegment = nullptr;
        m_pTailSegment = nullptr;
        invalidateTimes();
        return nullptr;
    }

    QAbstractAnimation* pTaken = nullptr;
    if (i < m_lsKeyValues.size() - 1) {
        MUKeyValue* pNext = m_lsKeyValues.at(i + 1);
        MUKeyframeSegment* pBefore = segmentAt(i);
        pBefore->setEndKeyValue(pNext);
        m_lsKeyValues.removeAt(i);
        if (i == 0)
            syncHead();
        pBefore->updateAnimation();
        pTaken = takeAnimation(i + 1);
    } else {
        m_lsKeyValues.removeAt(i);
        pTaken = takeAnimation(i);
        syncTail();
    }
    invalidateTimes();
    return qobject_cast<MUKeyframeSegment*>(pTaken);
}

void MUKeyframe::refreshAroundKey(int i)
{
    if (i == 0)
        syncHead();
    segmentAt(i)->updateAnimation();
    if (i < m_lsKeyValues.size() - 1)
        segmentAt(i + 1)->updateAnimation();
    else
        syncTail();
}

void MUKeyframe::changeKeyValue(MUKeyValue* pKeyValue, QVariant value, QVariant valueMinus)
{
    int const i = m_lsKeyValues.indexOf(pKeyValue);
    if (i < 0)
        return;
    if (valueMinus.isValid())
        pKeyValue->setValueMinus(valueMinus);
    else if (pKeyValue->getValue() == pKeyValue->getValueMinus())
        pKeyValue->setValueMinus(value);
    pKeyValue->setValue(value);

    refreshAroundKey(i);
}

void MUKeyframe::moveKeyValue(MUKeyValue* pKeyValue, int nTime)
{
    int const i = m_lsKeyValues.indexOf(pKeyValue);
    if (i < 0)
        return;
    // A key never passes its neighbours (nor time 0 for the first key).
    int const nLow = i > 0 ? m_lsKeyValues.at(i - 1)->getTime() : 0;
    int nNewTime = qMax(nTime, nLow);
    if (i < m_lsKeyValues.size() - 1)
        nNewTime = qMin(nNewTime, m_lsKeyValues.at(i + 1)->getTime());
    pKeyValue->setTime(nNewTime);

    refreshAroundKey(i);
}

void MUKeyframe::changeAllKeyValues(QVariant from, QVariant to)
{
    if (m_lsKeyValues.isEmpty())
        return;
    bool const bColor = isColorValue(from);
    bool const bPoint = isPointValue(from);

    // Colours shift channel by channel: a channel that would leave 0..255
    // stops at the limit instead of spilling into its neighbour.
    QColor const clFrom = from.value<QColor>();
    QColor const clTo = to.value<QColor>();
    int const nDr = clTo.red() - clFrom.red();
    int const nDg = clTo.green() - clFrom.green();
    int const nDb = clTo.blue() - clFrom.blue();
    int const nDa = clTo.alpha() - clFrom.alpha();
    QPointF const ptDelta = to.toPointF() - from.toPointF();
    double const dDelta = to.toDouble() - from.toDouble();

    QPair<int, int> const range = getMinMaxKeyValue();
    double dMin = range.first;
    double dMax = range.second;
    if (m_strUnitSign == QLatin1String("%")) {
        dMin /= 100.0;
        dMax /= 100.0;
    }
    bool const bHasRange = range.first <= range.second;

    auto shift = [&](QVariant const& old) -> QVariant {
        if (bColor) {
            QColor const cl = old.value<QColor>();
            return QColor(shiftChannel(cl.red(), nDr), shiftChannel(cl.green(), nDg), shiftChannel(cl.blue(), nDb),
                          shiftChannel(cl.alpha(), nDa));
        }
        if (bPoint)
            return old.toPointF() + ptDelta;
        double dValue = old.toDouble() + dDelta;
        if (bHasRange) {
            if (dValue < dMin)
                dValue = dMin;
            if (dValue > dMax)
                dValue = dMax;
        }
        return dValue;
    };

    for (int i = 0; i < m_lsKeyValues.size(); ++i) {
        MUKeyValue* pKeyValue = m_lsKeyValues.at(i);
        pKeyValue->setValue(shift(pKeyValue->getValue()));
        pKeyValue->setValueMinus(shift(pKeyValue->getValueMinus()));
        refreshAroundKey(i);
    }
}

int MUKeyframe::getClampedTimeShift(int nDelta) const
{
    if (m_lsKeyValues.isEmpty())
        return nDelta;
    return qMax(nDelta, -m_lsKeyValues.first()->getTime());
}

void MUKeyframe::moveAllKeyValues(int nDelta)
{
    if (m_lsKeyValues.isEmpty())
        return;
    // Keys never move before time 0.
    nDelta = getClampedTimeShift(nDelta);
    for (MUKeyValue* pKeyValue : qAsConst(m_lsKeyValues))
        pKeyValue->setTime(pKeyValue->getTime() + nDelta);
    m_pHeadSegment->updateAnimation();
    syncTail();
}

void MUKeyframe::changeUnit(QString fromUnit, QString toUnit, double dFactor)
{
    if (fromUnit == toUnit)
        return;
    for (MUKeyValue* pKeyValue : m_lsKeyValues) {
        QVariant value = pKeyValue->getValue();
        QVariant valueMinus = pKeyValue->getValueMinus();
        if (toUnit == QLatin1String("px")) {
            value = value.toDouble() * dFactor;
            valueMinus = valueMinus.toDouble() * dFactor;
        } else if (toUnit == QLatin1String("%")) {
            value = dFactor == 0.0 ? 0.0 : value.toDouble() / dFactor;
            valueMinus = dFactor == 0.0 ? 0.0 : valueMinus.toDouble() / dFactor;
        }
        changeKeyValue(pKeyValue, value, valueMinus);
    }
}

void MUKeyframe::invertKeyValues(int nFrom, int nTo)
{
    int const n = m_lsKeyValues.size();
    if (!(0 <= nFrom && nFrom < nTo && nTo < n))
        return;
    int const nSum = m_lsKeyValues.at(nFrom)->getTime() + m_lsKeyValues.at(nTo)->getTime();

    for (int k = 0;; ++k) {
        int const lo = nFrom + k;
        int const hi = nTo - k;
        if (lo > hi)
            break;
        MUKeyValue* pLo = m_lsKeyValues.at(lo);
        MUKeyValue* pHi = m_lsKeyValues.at(hi);
        QVariant const saved = pLo->getValue();

        if (k == 0 && pLo->getValue() == pLo->getValueMinus()
            && (lo == 0 || !segmentAt(lo)->hasTransition())) {
            pLo->setValueMinus(pHi->getValueMinus());
            if (lo == 0)
                syncHead();
            segmentAt(lo)->updateAnimation();
        }
        pLo->setValue(pHi->getValueMinus());
        if (k == 0 && pHi->getValue() == pHi->getValueMinus()
            && (hi == n - 1 || !segmentAt(hi + 1)->hasTransition())) {
            pHi->setValue(saved);
            if (hi == n - 1) {
                MUKeyValue* pEnd = m_pTailSegment->getEndKeyValue();
                pEnd->setValue(saved);
                pEnd->setValueMinus(saved);
            }
            segmentAt(hi + 1)->updateAnimation();
        }
        pHi->setValueMinus(saved);

        if (k > 0) {
            int const nLoFormer = pLo->getTime();
            pLo->setTime(nSum - pHi->getTime());
            if (lo < hi) {
                pHi->setTime(nSum - nLoFormer);
                QVariant const loMinus = pLo->getValueMinus();
                pLo->setValueMinus(pHi->getValue());
                pHi->setValue(loMinus);
            }
        }

        if (lo + 1 < hi) {
            MUKeyframeSegment* pAfterLo = segmentAt(lo + 1);
            MUKeyframeSegment* pBeforeHi = segmentAt(hi);
            bool const bTransition = pAfterLo->hasTransition();
            pAfterLo->setTransition(pBeforeHi->hasTransition());
            pBeforeHi->setTransition(bTransition);
            QEasingCurve const curve = pAfterLo->easingCurve();
            pAfterLo->setEasingCurve(pBeforeHi->easingCurve());
            pBeforeHi->setEasingCurve(curve);
        }
    }

    for (int i = nFrom + 1; i <= nTo; ++i)
        segmentAt(i)->updateAnimation();
}

namespace {

// Interpolates as a QVariantAnimation does: one animation per value type,
// holding two values of that type, lends the interpolator that Qt picks for
// it (the registered one, or Qt's default for types without one).
class MUInterpolationProbe : public QVariantAnimation
{
public:
    explicit MUInterpolationProbe(int nType)
    {
        QVariant const value(nType, nullptr);
        setKeyValueAt(0.0, value);
        setKeyValueAt(1.0, nType == QMetaType::UnknownType ? value : QVariant(nType, nullptr));
    }
    // Values of two types: Qt's default interpolator.
    MUInterpolationProbe(QVariant const& from, QVariant const& to)
    {
        setKeyValueAt(0.0, from);
        setKeyValueAt(1.0, to);
    }
    using QVariantAnimation::interpolated;
};

QVariant interpolateAsAnimation(QVariant const& from, QVariant const& to, qreal dProgress)
{
    static std::map<int, std::unique_ptr<MUInterpolationProbe>> s_mapProbes;
    int const nFrom = from.userType();
    int const nKey = nFrom == to.userType() ? nFrom : -1;
    auto it = s_mapProbes.find(nKey);
    if (it == s_mapProbes.end()) {
        auto pProbe = nKey >= 0 ? std::make_unique<MUInterpolationProbe>(nKey)
                                : std::make_unique<MUInterpolationProbe>(QVariant(0), QVariant(QStringLiteral("x")));
        it = s_mapProbes.emplace(nKey, std::move(pProbe)).first;
    }
    return it->second->interpolated(from, to, dProgress);
}

} // namespace

void MUKeyframe::invalidateTimes()
{
    m_bSpansValid = false;
    m_bDurationValid = false;
    if (auto* pAnimation = qobject_cast<MUAnimation*>(group()))
        pAnimation->invalidateDuration();
}

bool MUKeyframe::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ChildAdded || pEvent->type() == QEvent::ChildRemoved)
        invalidateTimes();
    return QSequentialAnimationGroup::event(pEvent);
}

int MUKeyframe::duration() const
{
    if (!m_bDurationValid) {
        // As QSequentialAnimationGroup::duration() counts.
        int nDuration = 0;
        for (int i = 0, n = animationCount(); i < n; ++i) {
            int const nChild = animationAt(i)->totalDuration();
            if (nChild == -1) {
                nDuration = -1;
                break;
            }
            nDuration += nChild;
        }
        m_nDuration = nDuration;
        m_bDurationValid = true;
    }
    return m_nDuration;
}

void MUKeyframe::ensureSpans() const
{
    if (m_bSpansValid)
        return;
    m_vSpans.clear();
    m_nDuration = 0;
    m_nPropertyIndex = -1;
    m_nPropertyType = QMetaType::UnknownType;
    QByteArray const name = getPropertyName();
    if (QObject* pTarget = m_pTargetObject.data()) {
        // As QPropertyAnimation reads it when it starts.
        m_nPropertyType = pTarget->property(name.constData()).userType();
        m_nPropertyIndex = pTarget->metaObject()->indexOfProperty(name.constData());
    }
    int nEnd = 0;
    bool bUndetermined = false;
    m_vSpans.reserve(animationCount());
    for (int i = 0, n = animationCount(); i < n; ++i) {
        QAbstractAnimation* pChild = animationAt(i);
        int const nChild = pChild->totalDuration();
        if (nChild == -1)
            bUndetermined = true;
        else
            nEnd += nChild;
        SegmentSpan span;
        span.nEnd = nEnd;
        span.nDuration = nChild;
        if (auto* pSegment = qobject_cast<QVariantAnimation*>(pChild)) {
            span.easing = pSegment->easingCurve();
            span.from = pSegment->keyValueAt(0.0);
            span.to = pSegment->keyValueAt(1.0);
            if (m_nPropertyType != QMetaType::UnknownType) {
                span.from.convert(m_nPropertyType);
                span.to.convert(m_nPropertyType);
            }
        }
        m_vSpans.append(span);
    }
    m_nDuration = bUndetermined ? -1 : nEnd;
    m_bSpansValid = true;
    m_bDurationValid = true;
}

int MUKeyframe::clampedTime(int nTime) const
{
    int const nDuration = duration();
    nTime = std::max(nTime, 0);
    return nDuration == -1 ? nTime : std::min(nTime, nDuration);
}

bool MUKeyframe::valueAt(int nTime, QVariant& value) const
{
    if (!m_pTargetObject)
        return false;
    // The group has no duration then, so no segment would write.
    if (m_lsKeyValues.size() == 1 && m_lsKeyValues.first()->getTime() == 0) {
        value = m_lsKeyValues.first()->getValue();
        return true;
    }
    ensureSpans();
    if (m_vSpans.isEmpty())
        return false;
    int const nLocal = clampedTime(nTime);
    // The sequential group's pick: the first child that ends after the
    // time, else the last one.
    auto it = std::upper_bound(m_vSpans.cbegin(), m_vSpans.cend(), nLocal,
                               [](int t, SegmentSpan const& span) { return t < span.nEnd; });
    if (it == m_vSpans.cend())
        --it;
    SegmentSpan const& span = *it;
    int const nDuration = span.nDuration;
    // Within the segment, as QAbstractAnimation::setCurrentTime clamps it.
    int nAt = std::max(nLocal - (span.nEnd - nDuration), 0);
    if (nDuration <= 0)
        nAt = 0;
    else if (nAt >= nDuration)
        nAt = nDuration;
    qreal const dProgress = span.easing.valueForProgress(nDuration == 0 ? qreal(1) : qreal(nAt) / qreal(nDuration));
    value = interpolateAsAnimation(span.from, span.to, dProgress);
    return true;
}

void MUKeyframe::writeValue(QVariant const& value)
{
    QObject* pTarget = m_pTargetObject.data();
    if (!pTarget)
        return;
    ensureSpans();
    if (m_nPropertyIndex >= 0 && value.userType() == m_nPropertyType) {
        // QPropertyAnimation's own write: no conversion needed.
        int nStatus = -1;
        int nFlags = 0;
        void* argv[] = {const_cast<void*>(value.constData()), const_cast<QVariant*>(&value), &nStatus, &nFlags};
        QMetaObject::metacall(pTarget, QMetaObject::WriteProperty, m_nPropertyIndex, argv);
    } else {
        pTarget->setProperty(getPropertyName().constData(), value);
    }
}

QVariant MUKeyframe::readValue() const
{
    QObject* pTarget = m_pTargetObject.data();
    if (!pTarget)
        return QVariant();
    ensureSpans();
    if (m_nPropertyIndex >= 0)
        return pTarget->metaObject()->property(m_nPropertyIndex).read(pTarget);
    return pTarget->property(getPropertyName().constData());
}

void MUKeyframe::writeValueAt(int nTime)
{
    QVariant value;
    if (valueAt(nTime, value))
        writeValue(value);
}

void MUKeyframe::updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    // The segments are never run one after the other (updateCurrentTime
    // writes the value itself): none is started, so none writes a value of
    // its own time when the group starts or resumes, and none needs its
    // target.
    QAnimationGroup::updateState(newState, oldState);
}

void MUKeyframe::updateCurrentTime(int nCurrentTime)
{
    // The value the sequential group would leave, found by halves among the
    // segments instead of walking them from the first on every frame: a
    // frame costs the same with a million keys as with ten.
    writeValueAt(nCurrentTime);
}

void MUKeyframe::serializeForElement(QJsonObject& joKeyframe, int nElementId) const
{
    joKeyframe.insert("elementId", nElementId);
    joKeyframe.insert("duration", duration());
    joKeyframe.insert("type", static_cast<int>(m_nType));
    joKeyframe.insert("unit", m_strUnitSign);
    joKeyframe.insert("keyValues", MUJson::serializedEach(m_lsKeyValues));
    joKeyframe.insert("keyframeSegments", MUJson::serializedEach(getKeyframeSegments()));
}

void MUKeyframe::serialize(QJsonObject& joKeyframe) const
{
    MUAnimation* pAnimation = getParent();
    if (!pAnimation || !pAnimation->getElement())
        return;
    serializeForElement(joKeyframe, pAnimation->getElement()->getId());
}

void MUKeyframe::writeJson(MUJsonWriter& writer) const
{
    MUAnimation* pAnimation = getParent();
    if (typeid(*this) != typeid(MUKeyframe) || !pAnimation || !pAnimation->getElement()) {
        QJsonObject joKeyframe;
        serialize(joKeyframe);
        writer.writeValue(joKeyframe);
        return;
    }
    writer.beginObject();
    writer.member(QStringLiteral("duration"), static_cast<int>(duration()));
    writer.member(QStringLiteral("elementId"), pAnimation->getElement()->getId());
    writer.key(QStringLiteral("keyValues"));
    writer.beginArray();
    for (MUKeyValue* pKeyValue : m_lsKeyValues)
        pKeyValue->writeJson(writer);
    writer.endArray();
    writer.key(QStringLiteral("keyframeSegments"));
    writer.beginArray();
    for (MUKeyframeSegment* pSegment : getKeyframeSegments())
        pSegment->writeJson(writer);
    writer.endArray();
    writer.member(QStringLiteral("type"), static_cast<int>(m_nType));
    writer.member(QStringLiteral("unit"), m_strUnitSign);
    writer.endObject();
}

void MUKeyframe::parse(QJsonObject const& joKeyframe)
{
    m_strUnitSign = joKeyframe.value(QLatin1String("unit")).toString();
    QJsonArray const jaKeyValues = joKeyframe.value(QLatin1String("keyValues")).toArray();
    QJsonArray const jaSegments = joKeyframe.value(QLatin1String("keyframeSegments")).toArray();
    QList<MUKeyValue*> lsKeys;
    lsKeys.reserve(jaKeyValues.size());
    bool bInOrder = true;
    for (QJsonValue const& jvKey : jaKeyValues) {
        MULongTask::beat();
        // The project is thrown away: the keys read so far make a keyframe.
        if (MULongTask::isAbandoned())
            break;
        MUKeyValue* pKeyValue = new MUKeyValue(0, 0.0);
        pKeyValue->parse(jvKey.toObject());
        if (!lsKeys.isEmpty() && pKeyValue->getTime() < lsKeys.last()->getTime())
            bInOrder = false;
        lsKeys.append(pKeyValue);
    }
    if (m_lsKeyValues.isEmpty() && !lsKeys.isEmpty() && bInOrder) {
        buildSegments(lsKeys, jaSegments);
        return;
    }
    // A key goes before any key at its own time, so the keys are added last
    // to first: keys sharing a time then keep the order the file gives them
    // and a project reads back the same each time it is saved.
    for (int i = lsKeys.size() - 1; i >= 0; --i)
        addKeyValue(lsKeys.at(i), QEasingCurve::InOutQuad, true);
    QList<MUKeyframeSegment*> const lsSegments = getKeyframeSegments();
    for (int i = 0; i < lsSegments.size() && i < jaSegments.size(); ++i)
        lsSegments.at(i)->parse(jaSegments.at(i).toObject());
}

void MUKeyframe::buildSegments(QList<MUKeyValue*> const& lsKeys, QJsonArray const& jaSegments)
{
    // What adding the keys one by one (InOutQuad, with transitions) and then
    // reading the segments gives, each segment made and placed once.
    bool const bWantTransition = m_nType != MU::PropDisplay;
    QEasingCurve const curve = MUTimeline::createEasingCurve(QEasingCurve::InOutQuad);
    m_lsKeyValues = lsKeys;
    MUKeyValue* pFirst = lsKeys.first();
    MUKeyValue* pLast = lsKeys.last();

    QList<MUKeyframeSegment*> lsSegments;
    lsSegments.reserve(lsKeys.size() + 1);
    m_pHeadSegment = new MUKeyframeSegment(new MUKeyValue(0, pFirst->getValueMinus()), pFirst);
    m_pHeadSegment->setTransitionOnly(false);
    m_pHeadSegment->setEasingCurve(curve);
    m_pHeadSegment->updateAnimation();
    lsSegments.append(m_pHeadSegment);
    for (int i = 0; i + 1 < lsKeys.size(); ++i) {
        MULongTask::beat();
        MUKeyValue* pStart = lsKeys.at(i);
        MUKeyValue* pEnd = lsKeys.at(i + 1);
        auto* pSegment = new MUKeyframeSegment(pStart, pEnd);
        if (i < jaSegments.size()) {
            pSegment->parseOnly(jaSegments.at(i).toObject());
        } else {
            pSegment->setTransitionOnly(bWantTransition && pStart->getValue() != pEnd->getValueMinus());
            pSegment->setEasingCurve(curve);
        }
        pSegment->updateAnimation();
        lsSegments.append(pSegment);
    }
    m_pTailSegment = new MUKeyframeSegment(pLast, new MUKeyValue(pLast->getTime(), pLast->getValue()));
    m_pTailSegment->setTransitionOnly(false);
    m_pTailSegment->setEasingCurve(curve);
    m_pTailSegment->updateAnimation();
    lsSegments.append(m_pTailSegment);
    // The same order in the group, joined last first: a destroyed group lets
    // its children go last first, each looked up from the front of its
    // object's child list, so children listed in the other order are each
    // found at once and a keyframe of many keys is freed in linear time.
    for (int i = lsSegments.size() - 1; i >= 0; --i)
        insertAnimation(0, lsSegments.at(i));
    invalidateTimes();
}

// ---------------------------------------------------------- runtime export

namespace {

bool isPlainPercentProp(MU::ElementProperty prop)
{
    MUPropertyRow const* pRow = MUPropertyCatalogue::row(prop);
    return pRow && pRow->ePercentExport == MUPropertyRow::PercentExport::Number;
}

// The short form of a value, decided once for the tree and the writer; a
// saved value keeps fractions of the unit where an entry rounds to whole
// units.
struct ExportForm
{
    enum Kind { Number, Integer, Text, Colour, Point, IntegerWithUnit };
    Kind eKind = Number;
    double dNumber = 0;
    int nInteger = 0;
    QString strText;
    QColor color;
    QPointF pt;
    QString const* pUnit = nullptr;
};

ExportForm exportForm(MU::ElementProperty prop, QString const& strUnit, QVariant const& value, bool bSaved)
{
    ExportForm form;
    if (strUnit == QLatin1String("%")) {
        double const dPercent = value.toDouble() * 100.0;
        if (isPlainPercentProp(prop)) {
            form.dNumber = dPercent;
        } else {
            form.eKind = ExportForm::Text;
            form.strText = QString::number(dPercent, 'g', 6) + QLatin1Char('%');
        }
    } else if (strUnit == QLatin1String("color")) {
        form.eKind = ExportForm::Colour;
        form.color = value.value<QColor>();
    } else if (prop == MU::PropGradientAngle) {
        if (bSaved) {
            form.dNumber = value.toDouble();
        } else {
            form.eKind = ExportForm::Integer;
            form.nInteger = value.toInt();
        }
    } else if (prop == MU::PropLocation) {
        form.eKind = ExportForm::Point;
        form.pt = value.toPointF();
    } else if (bSaved) {
        form.eKind = ExportForm::Text;
        form.strText = QString::number(value.toDouble(), 'g', 6) + strUnit;
    } else {
        form.eKind = ExportForm::IntegerWithUnit;
        form.nInteger = value.toInt();
        form.pUnit = &strUnit;
    }
    return form;
}

QJsonValue jsonOf(ExportForm const& form)
{
    switch (form.eKind) {
    case ExportForm::Number:
        return form.dNumber;
    case ExportForm::Integer:
        return form.nInteger;
    case ExportForm::Text:
        return form.strText;
    case ExportForm::Colour:
        return QJsonArray{form.color.red(), form.color.green(), form.color.blue(), form.color.alpha()};
    case ExportForm::Point:
        return QJsonArray{form.pt.x(), form.pt.y()};
    case ExportForm::IntegerWithUnit:
        break;
    }
    return QString::number(form.nInteger) + *form.pUnit;
}

// jsonOf()'s text, without its temporary strings and arrays.
void writeForm(MUJsonWriter& writer, ExportForm const& form)
{
    switch (form.eKind) {
    case ExportForm::Number:
        writer.writeDouble(form.dNumber);
        return;
    case ExportForm::Integer:
        writer.writeInt(form.nInteger);
        return;
    case ExportForm::Text:
        writer.writeString(form.strText);
        return;
    case ExportForm::Colour:
        writer.beginArray();
        writer.writeInt(form.color.red());
        writer.writeInt(form.color.green());
        writer.writeInt(form.color.blue());
        writer.writeInt(form.color.alpha());
        writer.endArray();
        return;
    case ExportForm::Point:
        writer.beginArray();
        writer.writeDouble(form.pt.x());
        writer.writeDouble(form.pt.y());
        writer.endArray();
        return;
    case ExportForm::IntegerWithUnit:
        writer.writeIntWithSuffix(form.nInteger, *form.pUnit);
        return;
    }
}

QJsonValue exportValue(MU::ElementProperty prop, QString const& strUnit, QVariant const& value, bool bSaved)
{
    return jsonOf(exportForm(prop, strUnit, value, bSaved));
}

QJsonValue jsonOf(QJsonValue const& jvValue)
{
    return jvValue;
}

// The property's runtime key, without a QString per entry.
QLatin1String exportKeyOf(MU::ElementProperty prop)
{
    MUPropertyRow const* pRow = MUPropertyCatalogue::row(prop);
    return QLatin1String(pRow ? pRow->pszExportKey : "");
}

template <class Value>
void writeMember(MUJsonWriter& writer, QString const& strKey, Value const& value)
{
    writer.member(strKey, value);
}

void writeMember(MUJsonWriter& writer, QString const& strKey, ExportForm const& form)
{
    writer.key(strKey);
    writeForm(writer, form);
}

} // namespace

void MUKeyframe::getKeyframesData(QJsonObject& joKeyframe, bool bAnchorDetails) const
{
    QJsonArray jaAnims;
    appendAnimData(jaAnims, bAnchorDetails);
    MUAnimation* pAnimation = getParent();
    if (pAnimation && pAnimation->getElement()) {
        MUElement* pElement = pAnimation->getElement();
        joKeyframe.insert(QStringLiteral("el"), pElement->getType() == MU::ElementScene ? 0 : pElement->getId());
    }
    joKeyframe.insert(QStringLiteral("p"), getExportPropertyName());
    joKeyframe.insert(QStringLiteral("anims"), jaAnims);
}

void MUKeyframe::writeKeyframesData(MUJsonWriter& writer, bool bAnchorDetails) const
{
    writer.beginObject();
    writer.key(QStringLiteral("anims"));
    writer.beginArray();
    forEachAnimRecord([this, &writer, bAnchorDetails](MUKeyValue* pStart, MUKeyValue* pEnd, int nEasing) {
        writer.beginObject();
        putSegmentData(pStart, pEnd, nEasing, bAnchorDetails,
                       [&writer](QString const& strKey, auto const& value) { writeMember(writer, strKey, value); });
        writer.endObject();
    });
    writer.endArray();
    MUAnimation* pAnimation = getParent();
    if (pAnimation && pAnimation->getElement()) {
        MUElement* pElement = pAnimation->getElement();
        writer.member(QStringLiteral("el"), pElement->getType() == MU::ElementScene ? 0 : pElement->getId());
    }
    writer.member(QStringLiteral("p"), getExportPropertyName());
    writer.endObject();
}

void MUKeyframe::appendAnimData(QJsonArray& jaAnims, bool bAnchorDetails) const
{
    forEachAnimRecord([this, &jaAnims, bAnchorDetails](MUKeyValue* pStart, MUKeyValue* pEnd, int nEasing) {
        QJsonObject joEntry;
        putSegmentData(pStart, pEnd, nEasing, bAnchorDetails,
                       [&joEntry](QString const& strKey, auto const& value) { joEntry.insert(strKey, jsonOf(value)); });
        jaAnims.append(joEntry);
    });
}

void MUKeyframe::writeAnimData(MUJsonWriter& writer, bool bAnchorDetails,
                               std::function<void()> const& fnBeforeEntry) const
{
    forEachAnimRecord([this, &writer, bAnchorDetails, &fnBeforeEntry](MUKeyValue* pStart, MUKeyValue* pEnd,
                                                                      int nEasing) {
        fnBeforeEntry();
        writer.beginObject();
        // Numbers and names go to the writer as they are, not as QJsonValue.
        putSegmentData(pStart, pEnd, nEasing, bAnchorDetails,
                       [&writer](QString const& strKey, auto const& value) { writeMember(writer, strKey, value); });
        writer.endObject();
    });
}

template <class Record>
void MUKeyframe::forEachAnimRecord(Record const& record) const
{
    bool bPrevLeftByTransition = false;
    MUKeyValue* pPrev = nullptr;
    // The segment that ends at key i: the one that started at the key before.
    MUKeyframeSegment* pArriving = nullptr;
    for (int i = 0; i < m_lsKeyValues.size(); ++i) {
        MUKeyValue* pKey = m_lsKeyValues.at(i);
        // The segment that starts at key i is the one after the head.
        MUKeyframeSegment* pFollowing = i + 1 < m_lsKeyValues.size() ? segmentAt(i + 1) : m_pTailSegment;
        bool const bLeftByTransition = pFollowing && pFollowing != m_pTailSegment && pFollowing->hasTransition();
        if (bPrevLeftByTransition && pPrev)
            record(pPrev, pKey, static_cast<int>(pArriving->getEasingType()));
        pArriving = pFollowing;
        bool bInstant = false;
        if (!bPrevLeftByTransition && !bLeftByTransition)
            bInstant = true;
        else if (bPrevLeftByTransition != bLeftByTransition)
            bInstant = pKey->getValue() != pKey->getValueMinus();
        if (bInstant)
            record(pKey, pKey, -1);
        bPrevLeftByTransition = bLeftByTransition;
        pPrev = pKey;
    }
}

void MUKeyframe::getSegmentData(MUKeyValue* pStart, MUKeyValue* pEnd, QJsonObject& joEntry,
                                bool bAnchorDetails) const
{
    putSegmentData(pStart, pEnd, -1, bAnchorDetails,
                   [&joEntry](QString const& strKey, auto const& value) { joEntry.insert(strKey, jsonOf(value)); });
}

template <class Put>
void MUKeyframe::putSegmentData(MUKeyValue* pStart, MUKeyValue* pEnd, int nEasing, bool bAnchorDetails,
                                Put const& put) const
{
    if (!pStart || !pEnd)
        return;
    MUAnimation* pAnimation = getParent();
    // A motion path's entry carries its control points and auto-orient flag.
    if (m_nType == MU::PropLocation && m_strUnitSign != QLatin1String("%") && m_strUnitSign != QLatin1String("color")) {
        if (pAnimation)
            put(QStringLiteral("ao"), pAnimation->isAutoOrient());
        QJsonArray jaControlPoints;
        MUMotionPathKeyframe const* pPathKeyframe = qobject_cast<MUMotionPathKeyframe const*>(this);
        MUMotionPath* pPath = pPathKeyframe ? pPathKeyframe->getMotionPath() : nullptr;
        if (pPath) {
            QList<int> const lsA = pPath->getKeyPointIndexes(pStart->getTime());
            QList<int> const lsB = pStart->getTime() == pEnd->getTime() ? lsA : pPath->getKeyPointIndexes(pEnd->getTime());
            if (!lsA.isEmpty() && !lsB.isEmpty()) {
                bool const bInstant = pStart->getTime() == pEnd->getTime();
                int const nFirst = bInstant ? lsA.first() : lsA.last();
                int const nLast = bInstant ? lsA.last() : lsB.first();
                for (int nIndex = nFirst; nIndex <= nLast; ++nIndex) {
                    MUAnchorPoint* pAnchor = pPath->getAnchorPointAt(nIndex);
                    if (!pAnchor)
                        continue;
                    QJsonArray jaPoint{pAnchor->getPosition().x(),      pAnchor->getPosition().y(),
                                       pAnchor->getControlPoint1().x(), pAnchor->getControlPoint1().y(),
                                       pAnchor->getControlPoint2().x(), pAnchor->getControlPoint2().y()};
                    if (bAnchorDetails) {
                        jaPoint.append(nIndex);
                        jaPoint.append(pAnchor->getKeyTime());
                    }
                    jaControlPoints.append(jaPoint);
                }
            }
        }
        put(QStringLiteral("cp"), jaControlPoints);
    }
    put(QStringLiteral("d"), pEnd->getTime() - pStart->getTime());
    bool const bSame = pStart == pEnd;
    QVariant const vStart = bSame ? pStart->getValueMinus() : pStart->getValue();
    QVariant const vEnd = bSame ? pStart->getValue() : pEnd->getValueMinus();
    put(QStringLiteral("e"), exportForm(m_nType, m_strUnitSign, vEnd, false));
    if (pAnimation && pAnimation->getElement()) {
        MUElement* pElement = pAnimation->getElement();
        put(QStringLiteral("el"), pElement->getType() == MU::ElementScene ? 0 : pElement->getId());
    }
    if (nEasing >= 0)
        put(QStringLiteral("es"), nEasing);
    put(QStringLiteral("p"), exportKeyOf(m_nType));
    put(QStringLiteral("s"), exportForm(m_nType, m_strUnitSign, vStart, false));
    put(QStringLiteral("t"), pStart->getTime());
}

void MUKeyframe::serializeSavedValueToExport(QJsonObject& joValue, MU::ElementProperty prop, QString strUnit,
                                             QVariant value)
{
    joValue.insert("p", getExportedPropertyNameByType(prop));
    joValue.insert("v", exportValue(prop, strUnit, value, true));
}
