#include "model/animation/muanimation.h"

#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"

#include <QJsonArray>

#include <algorithm>
#include <climits>
#include <typeinfo>

MUAnimation::MUAnimation(MUElement* pElement)
    : QParallelAnimationGroup(nullptr)
    , m_pElement(pElement)
{
}

MUAnimation::~MUAnimation() = default;

void MUAnimation::updateCurrentTime(int nCurrentTime)
{
    QParallelAnimationGroup::updateCurrentTime(nCurrentTime);
}

bool MUAnimation::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ChildAdded || pEvent->type() == QEvent::ChildRemoved)
        invalidateDuration();
    return QParallelAnimationGroup::event(pEvent);
}

void MUAnimation::invalidateDuration()
{
    m_bChildrenValid = false;
    if (auto* pTimeline = qobject_cast<MUTimeline*>(group()))
        pTimeline->invalidateDuration();
}

void MUAnimation::ensureChildren() const
{
    if (m_bChildrenValid)
        return;
    m_lsKeyframes.clear();
    // As QParallelAnimationGroup::duration() counts.
    int nDuration = 0;
    for (int i = 0, n = animationCount(); i < n; ++i) {
        QAbstractAnimation* pChild = animationAt(i);
        if (auto* pKeyframe = qobject_cast<MUKeyframe*>(pChild))
            m_lsKeyframes.append(pKeyframe);
        int const nChild = pChild->totalDuration();
        if (nDuration != -1)
            nDuration = nChild == -1 ? -1 : std::max(nDuration, nChild);
    }
    m_nDuration = nDuration;
    m_bChildrenValid = true;
}

int MUAnimation::duration() const
{
    ensureChildren();
    return m_nDuration;
}

void MUAnimation::writeValuesAt(int nTime)
{
    ensureChildren();
    // A copy: a write may reach code that edits the animation.
    QList<MUKeyframe*> const lsKeyframes = m_lsKeyframes;
    for (MUKeyframe* pKeyframe : lsKeyframes)
        pKeyframe->writeValueAt(nTime);
}

void MUAnimation::addKeyframe(MUKeyframe* pKeyframe, int nIndex)
{
    if (!pKeyframe || indexOfAnimation(pKeyframe) >= 0)
        return;
    // The place counts keyframes: a playback's lane is a child of the
    // group too, and counting it would put the keyframe before another.
    QList<MUKeyframe*> const lsKeyframes = getKeyframes();
    if (nIndex >= 0 && nIndex < lsKeyframes.size())
        insertAnimation(indexOfAnimation(lsKeyframes.at(nIndex)), pKeyframe);
    else
        addAnimation(pKeyframe);
    invalidateDuration();
}

void MUAnimation::detachKeyframe(MUKeyframe* pKeyframe)
{
    if (!pKeyframe || indexOfAnimation(pKeyframe) < 0)
        return;
    removeAnimation(pKeyframe);
    pKeyframe->setParent(nullptr);
    invalidateDuration();
}

MUKeyframe* MUAnimation::getKeyframe(MU::ElementProperty const& prop) const
{
    for (int i = 0; i < animationCount(); ++i) {
        MUKeyframe* pKeyframe = qobject_cast<MUKeyframe*>(animationAt(i));
        if (pKeyframe && pKeyframe->getType() == prop)
            return pKeyframe;
    }
    return nullptr;
}

QList<MUKeyframe*> MUAnimation::getKeyframes() const
{
    ensureChildren();
    return m_lsKeyframes;
}

bool MUAnimation::isUsingMotionPath() const
{
    return getKeyframe(MU::PropLocation) != nullptr;
}

int MUAnimation::getStartTime() const
{
    int nStart = INT_MAX;
    for (int i = 0; i < animationCount(); ++i) {
        QAbstractAnimation* pChild = animationAt(i);
        if (MUKeyframe* pKeyframe = qobject_cast<MUKeyframe*>(pChild)) {
            QList<MUKeyValue*> const& lsKeys = pKeyframe->getKeyValues();
            nStart = std::min(nStart, lsKeys.isEmpty() ? 0 : lsKeys.first()->getTime());
        } else if (MUPlayback* pPlayback = qobject_cast<MUPlayback*>(pChild)) {
            QList<MUEventListener*> const& lsActions = pPlayback->getEventListenerList()->getEventListeners();
            if (!lsActions.isEmpty()) {
                int const nTime = lsActions.first()->getEventData().value("action_time").toInt();
                if (nTime >= 0)
                    nStart = std::min(nStart, nTime);
            }
        }
    }
    return nStart == INT_MAX ? 0 : nStart;
}

int MUAnimation::getEndTime() const
{
    int nEnd = 0;
    for (MUKeyframe* pKeyframe : getKeyframes()) {
        QList<MUKeyValue*> const& lsKeys = pKeyframe->getKeyValues();
        nEnd = std::max(nEnd, lsKeys.isEmpty() ? 0 : lsKeys.last()->getTime());
    }
    return nEnd;
}

int MUAnimation::getRecordStartTime(int nTime) const
{
    int nEnd = 0;
    for (MUKeyframe* pKeyframe : getKeyframes()) {
        QList<MUKeyValue*> const& lsKeys = pKeyframe->getKeyValues();
        for (auto it = lsKeys.crbegin(); it != lsKeys.crend(); ++it) {
            if ((*it)->getTime() != nTime) {
                nEnd = std::max(nEnd, (*it)->getTime());
                break;
            }
        }
    }
    return nTime > nEnd ? nEnd : 0;
}

bool MUAnimation::isPropInherit(MU::ElementProperty prop) const
{
    return m_mapPropsInherit.value(static_cast<int>(prop), true);
}

void MUAnimation::setPropInherit(MU::ElementProperty prop, bool bInherit)
{
    if (bInherit)
        m_mapPropsInherit.remove(static_cast<int>(prop));
    else
        m_mapPropsInherit.insert(static_cast<int>(prop), false);
}

QMap<int, bool> MUAnimation::addPropsInherits(QMap<int, bool> const& mapFlags)
{
    QMap<int, bool> mapPrevious;
    for (auto it = mapFlags.cbegin(); it != mapFlags.cend(); ++it) {
        mapPrevious.insert(it.key(), m_mapPropsInherit.value(it.key(), true));
        m_mapPropsInherit.remove(it.key());
        if (!it.value())
            m_mapPropsInherit.insert(it.key(), false);
    }
    return mapPrevious;
}

QMap<int, bool> MUAnimation::setMapPropsInherit(QMap<int, bool> const& mapFlags)
{
    QMap<int, bool> const mapPrevious = m_mapPropsInherit;
    m_mapPropsInherit = mapFlags;
    return mapPrevious;
}

void MUAnimation::serialize(QJsonObject& joAnimation) const
{
    joAnimation.insert("element_id", m_pElement ? m_pElement->getId() : -1);
    joAnimation.insert("auto_orient", m_bAutoOrient);
    joAnimation.insert("keyframes", MUJson::serializedEach(getKeyframes()));
    QJsonArray jaInherit;
    for (auto it = m_mapPropsInherit.cbegin(); it != m_mapPropsInherit.cend(); ++it) {
        if (!it.value())
            jaInherit.append(it.key());
    }
    joAnimation.insert("inherit", jaInherit);
}

void MUAnimation::writeJson(MUJsonWriter& writer) const
{
    if (typeid(*this) != typeid(MUAnimation)) {
        QJsonObject joAnimation;
        serialize(joAnimation);
        writer.writeValue(joAnimation);
        return;
    }
    writer.beginObject();
    writer.member(QStringLiteral("auto_orient"), m_bAutoOrient);
    writer.member(QStringLiteral("element_id"), m_pElement ? m_pElement->getId() : -1);
    writer.key(QStringLiteral("inherit"));
    writer.beginArray();
    for (auto it = m_mapPropsInherit.cbegin(); it != m_mapPropsInherit.cend(); ++it) {
        if (!it.value())
            writer.writeInt(it.key());
    }
    writer.endArray();
    writer.key(QStringLiteral("keyframes"));
    writer.beginArray();
    for (MUKeyframe* pKeyframe : getKeyframes())
        pKeyframe->writeJson(writer);
    writer.endArray();
    writer.endObject();
}

void MUAnimation::parse(QJsonObject const& joAnimation, MUTimeline* pTimeline, QPair<int, int> layout)
{
    QJsonArray const jaKeyframes = joAnimation.value(QLatin1String("keyframes")).toArray();
    m_bAutoOrient = joAnimation.value("auto_orient").toBool(false);
    bool bPathConverted = false;
    for (QJsonValue const& jvKeyframe : jaKeyframes) {
        QJsonObject const joKeyframe = jvKeyframe.toObject();
        auto const prop = static_cast<MU::ElementProperty>(joKeyframe.value(QLatin1String("type")).toInt(0));
        if (!pTimeline || !m_pElement || !pTimeline->canAddAnimationType(m_pElement, prop, layout, layout))
            continue;
        MUKeyframe* pKeyframe = MUKeyframe::createKeyframe(prop, m_pElement, layout);
        if (!pKeyframe)
            continue;
        pKeyframe->parse(joKeyframe);
        MUMotionPathKeyframe* pPathKeyframe = qobject_cast<MUMotionPathKeyframe*>(pKeyframe);
        if (prop == MU::PropLocation && pPathKeyframe && joKeyframe.contains("motion_path")) {
            // Older files kept the path in stage coordinates: move it to start
            // at the origin and put the element's transform origin there.
            MUAnchorPoint* pFirst = pPathKeyframe->getMotionPath()->getAnchorPointAt(0);
            if (pFirst) {
                QPointF const pt = pFirst->getPosition();
                if (!pt.isNull())
                    pPathKeyframe->getMotionPath()->moveOffset(-pt);
                m_pElement->setComputedLeft(
                    pt.x() - m_pElement->getComputedTotalW(layout) * m_pElement->getOriginRatioX(layout), layout);
                m_pElement->setComputedTop(
                    pt.y() - m_pElement->getComputedTotalH(layout) * m_pElement->getOriginRatioY(layout), layout);
                bPathConverted = true;
            }
        }
        addKeyframe(pKeyframe);
    }
    m_mapPropsInherit.clear();
    QJsonArray const jaInherit = joAnimation.value("inherit").toArray();
    for (QJsonValue const& jvId : jaInherit) {
        int const nId = jvId.isDouble() ? jvId.toInt() : -1;
        if (MUKeyframe::isAnimatedProp(static_cast<MU::ElementProperty>(nId)))
            m_mapPropsInherit.insert(nId, false);
    }
    if (bPathConverted && m_mapPropsInherit.contains(MU::PropLocation)) {
        m_pElement->setInherit(MU::PropLeft, false, layout);
        m_pElement->setInherit(MU::PropTop, false, layout);
    }
}

MUAnimation* MUAnimation::clone(MUTimeline* pTimeline, QPair<int, int> layout) const
{
    QJsonObject joAnimation;
    serialize(joAnimation);
    MUAnimation* pCopy = new MUAnimation(m_pElement);
    pCopy->parse(joAnimation, pTimeline, layout);
    return pCopy;
}

MUAnimation* MUAnimationFactory::createAnimation(MUElement* pElement)
{
    if (!pElement)
        return nullptr;
    int const nType = pElement->getType();
    if (nType == MU::ElementAudio || nType == MU::ElementVideo || nType == MU::ElementSymbol)
        return new MUPlaybackAnimation(pElement);
    return new MUAnimation(pElement);
}
