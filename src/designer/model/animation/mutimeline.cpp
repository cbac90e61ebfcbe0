/*
 * Runs the animations of one scene as a parallel group, with a separate list per layout, and
 * reads, saves and exports them as JSON. The map holds the lists of the layouts, while the group
 * holds the current layout's animations plus two valueless spans that stretch it to the last label
 * and trigger. A seek goes through moveTo to updateCurrentTime, which has the animations write
 * their values directly; in playback the framework drives them. An edit must keep the map, the
 * group, the first-animation index and the cached duration in step.
 */
#include "model/animation/mutimeline.h"

#include <QSignalBlocker>

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/io/muviewstate.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"

#include "model/elements/muelement.h"
#include "model/elements/mupropertycatalogue.h"

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QPointF>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <algorithm>
#include <cstring>

MUTimeline::MUTimeline(MUScene* pScene, QObject* parent)
    : QParallelAnimationGroup(parent)
    , m_strName(QStringLiteral("Timeline"))
    , m_pScene(pScene)
    , m_pSceneElement(pScene)
    , m_ecCurrentEasingCurve(QEasingCurve::Linear)
    , m_pEventListenerList(new MUEventListenerList())
{
    // The spans start at length 0 and stay in the group across layout switches, which take out
    // only MUAnimation children. The base-class addAnimation is named in full because this class
    // has one of its own that files animations under a layout.
    m_pLabelSpan = new QVariantAnimation(this);
    m_pLabelSpan->setDuration(0);
    QParallelAnimationGroup::addAnimation(m_pLabelSpan);
    m_pTriggerSpan = new QVariantAnimation(this);
    m_pTriggerSpan->setDuration(0);
    QParallelAnimationGroup::addAnimation(m_pTriggerSpan);
}

MUTimeline::~MUTimeline()
{
    delete m_pEventListenerList;
    qDeleteAll(m_lsTriggers);
    // The group owns its children and frees the current layout's animations itself, so that list
    // is skipped. Animations of the other layouts are outside the group, and only the map still
    // leads to them.
    for (auto it = m_mapLayoutAnimations.begin(); it != m_mapLayoutAnimations.end(); ++it) {
        if (it.key() == m_layoutId)
            continue;
        for (MUAnimation* pAnimation : it.value())
            delete pAnimation;
    }
}

QString MUTimeline::getGridName(Grid_Size eSize)
{
    switch (eSize) {
    case Grid_2PerSecond: return QStringLiteral("2 / second");
    case Grid_4PerSecond: return QStringLiteral("4 / second");
    case Grid_10PerSecond: return QStringLiteral("10 / second");
    case Grid_15PerSecond: return QStringLiteral("15 / second");
    case Grid_24PerSecond: return QStringLiteral("24 / second");
    case Grid_30PerSecond: return QStringLiteral("30 / second");
    default: return QStringLiteral("1 / second");
    }
}

// The number behind each name of getGridName. The two switches must cover the same sizes, since a
// size missing from one silently becomes 1 per second there.
int MUTimeline::getGridValue(Grid_Size eSize)
{
    switch (eSize) {
    case Grid_2PerSecond: return 2;
    case Grid_4PerSecond: return 4;
    case Grid_10PerSecond: return 10;
    case Grid_15PerSecond: return 15;
    case Grid_24PerSecond: return 24;
    case Grid_30PerSecond: return 30;
    default: return 1;
    }
}

QEasingCurve MUTimeline::createEasingCurve(QEasingCurve::Type type)
{
    QEasingCurve curve(type);
    // A new spline curve has no segments and needs them before it can shape anything. Both shapes
    // end at (1, 1), so the eased value arrives at its target when the time is up.
    if (type == QEasingCurve::BezierSpline) {
        curve.addCubicBezierSegment(QPointF(0.4, 0.1), QPointF(0.6, 0.9), QPointF(1.0, 1.0));
    } else if (type == QEasingCurve::TCBSpline) {
        curve.addTCBSegment(QPointF(0.0, 0.0), 0.0, 0.0, 0.0);
        curve.addTCBSegment(QPointF(0.3, 0.4), 0.2, 1.0, -0.2);
        curve.addTCBSegment(QPointF(0.7, 0.6), -0.2, 1.0, 0.2);
        curve.addTCBSegment(QPointF(1.0, 1.0), 0.0, 0.0, 0.0);
    }
    return curve;
}

void MUTimeline::setCurrentEasingCurve(QEasingCurve const& curve)
{
    m_ecCurrentEasingCurve = curve;
}

QEasingCurve MUTimeline::getCurrentEasingCurve() const
{
    return m_ecCurrentEasingCurve;
}

bool MUTimeline::canAddAnimationType(MUElement* pElement, MU::ElementProperty p, QPair<int, int> const& layoutA,
                                     QPair<int, int> const& layoutB) const
{
    if (!pElement)
        return false;
    // The catalogue row decides: a property without a row, or whose row has no lane function,
    // cannot be animated. The scene itself passes only for rows that allow it.
    const MUPropertyRow* pRow = MUPropertyCatalogue::row(p);
    if (pElement->getType() == MU::ElementScene && !(pRow && pRow->bSceneAnimates))
        return false;
    // Gradient Radius, Playback, the inherit-only ids and Translate X/Y are
    // never animated by a keyframe: their rows have no lane.
    return pRow && pRow->lane && pRow->lane(*pRow, pElement, layoutA, layoutB);
}

// ------------------------------------------------------------ animations

MUAnimation* MUTimeline::getAnimation(MUElement* pElement, QPair<int, int> layout) const
{
    if (!pElement)
        return nullptr;
    auto it = m_mapLayoutAnimations.constFind(layout);
    if (it == m_mapLayoutAnimations.constEnd())
        return nullptr;
    // The index from element to its first animation is built on the first lookup in a layout and
    // then reused, so that repeated lookups do not scan the list. Where an element has several
    // animations, the earliest in list order wins. Code that changes a list must update or drop
    // the index, or this returns stale pointers.
    auto itIndex = m_hashFirstAnimation.find(layout);
    if (itIndex == m_hashFirstAnimation.end()) {
        QHash<const MUElement*, MUAnimation*> hashFirst;
        hashFirst.reserve(it.value().size());
        for (MUAnimation* pAnimation : it.value()) {
            if (pAnimation && !hashFirst.contains(pAnimation->getElement()))
                hashFirst.insert(pAnimation->getElement(), pAnimation);
        }
        itIndex = m_hashFirstAnimation.insert(layout, hashFirst);
    }
    return itIndex.value().value(pElement, nullptr);
}

bool MUTimeline::findLayoutOf(MUAnimation const* pAnimation, QPair<int, int>& layout) const
{
    // Searches the lists of all layouts in turn, so the cost grows with the number of animations.
    // When the animation is null or in no list, the answer is false and layout keeps the caller's
    // value.
    for (auto it = m_mapLayoutAnimations.cbegin(); it != m_mapLayoutAnimations.cend(); ++it) {
        if (pAnimation && it.value().contains(const_cast<MUAnimation*>(pAnimation))) {
            layout = it.key();
            return true;
        }
    }
    return false;
}

QVector<MUAnimation*> MUTimeline::getLayoutAnimations(QPair<int, int> layout) const
{
    // The vector is returned by value: changing it does not change the timeline. A layout without
    // a list gives an empty one, and no entry is created for it.
    return m_mapLayoutAnimations.value(layout);
}

void MUTimeline::addAnimation(MUAnimation* pAnimation, QPair<int, int> layout, int nIndex)
{
    if (!pAnimation)
        return;
    // The subscript creates an empty list when the layout has none yet. A negative index, or one
    // at or past the end, appends.
    QVector<MUAnimation*>& vAnimations = m_mapLayoutAnimations[layout];
    const bool bAppend = nIndex < 0 || nIndex >= vAnimations.size();
    // Only the current layout's animations belong in the group. Those of other layouts are just
    // listed, until setLayoutID brings them in.
    if (layout == m_layoutId) {
        if (bAppend || nIndex >= animationCount())
            QParallelAnimationGroup::addAnimation(pAnimation);
        else
            QParallelAnimationGroup::insertAnimation(nIndex, pAnimation);
    }
    if (bAppend)
        vAnimations.append(pAnimation);
    else
        vAnimations.insert(nIndex, pAnimation);
    auto itIndex = m_hashFirstAnimation.find(layout);
    if (itIndex != m_hashFirstAnimation.end()) {
        // An insertion may put the element's animation ahead of the one
        // known as its first.
        if (!itIndex.value().contains(pAnimation->getElement()))
            itIndex.value().insert(pAnimation->getElement(), pAnimation);
        else if (!bAppend)
            m_hashFirstAnimation.erase(itIndex);
    }
    invalidateDuration();
}

void MUTimeline::removeAnimation(MUAnimation* pAnimation, QPair<int, int> layout)
{
    if (!pAnimation)
        return;
    // The animation is not deleted here: taken out of the group it has no parent any more, and the
    // caller must keep or free it. The index check avoids asking the framework to remove an
    // animation it does not hold.
    if (layout == m_layoutId && indexOfAnimation(pAnimation) >= 0)
        QParallelAnimationGroup::removeAnimation(pAnimation);
    auto it = m_mapLayoutAnimations.find(layout);
    if (it != m_mapLayoutAnimations.end()) {
        it.value().removeOne(pAnimation);
        // The index needs care only if the removed animation was the element's first. The next one
        // in list order then takes its place; without one the element leaves the index, and
        // getAnimation returns null for it.
        auto itIndex = m_hashFirstAnimation.find(layout);
        if (itIndex != m_hashFirstAnimation.end() && itIndex.value().value(pAnimation->getElement()) == pAnimation) {
            MUAnimation* pNext = nullptr;
            for (MUAnimation* pOther : it.value()) {
                if (pOther && pOther->getElement() == pAnimation->getElement()) {
                    pNext = pOther;
                    break;
                }
            }
            if (pNext)
                itIndex.value().insert(pAnimation->getElement(), pNext);
            else
                itIndex.value().remove(pAnimation->getElement());
        }
    }
    invalidateDuration();
}

void MUTimeline::detachAnimation(MUAnimation* pAnimation, QPair<int, int> layout)
{
    removeAnimation(pAnimation, layout);
}

MUAnimation* MUTimeline::detachAnimation(MUElement* pElement, QPair<int, int> layout)
{
    // The element's first animation in the layout is taken out and handed to the caller, who then
    // owns it. Null means there was none and nothing changed.
    MUAnimation* pAnimation = getAnimation(pElement, layout);
    if (pAnimation)
        removeAnimation(pAnimation, layout);
    return pAnimation;
}

void MUTimeline::addPropAnimation(MUElement* pElement, MUKeyframe* pKeyframe, QPair<int, int> layout, int nIndex)
{
    if (!pElement || !pKeyframe)
        return;
    // A keyframe can move the end of the timeline, so a time that was its end may no longer be.
    // With the flag cleared, refreshAnimation will not take a stopped timeline for one standing at
    // its end.
    m_bEndReached = false;
    // An element without an animation in this layout is left as it is: none is created, and the
    // keyframe is not added anywhere.
    if (MUAnimation* pAnimation = getAnimation(pElement, layout))
        pAnimation->addKeyframe(pKeyframe, nIndex);
}

void MUTimeline::detachPropAnimation(MUElement* pElement, MUKeyframe* pKeyframe, QPair<int, int> layout)
{
    if (!pElement || !pKeyframe)
        return;
    // Taking a keyframe out can shorten the timeline, so the reached end is forgotten here as
    // well.
    m_bEndReached = false;
    if (MUAnimation* pAnimation = getAnimation(pElement, layout))
        pAnimation->detachKeyframe(pKeyframe);
}

void MUTimeline::addLayoutAnimations(QVector<MUAnimation*> vAnimations, QPair<int, int> layout)
{
    // Only the map entry and its index change. The group is not touched and the replaced
    // animations are not deleted, so updateLayoutAnimations is the one to use when the layout's
    // animations must also be swapped in the group.
    m_hashFirstAnimation.remove(layout);
    m_mapLayoutAnimations.insert(layout, vAnimations);
}

QVector<MUAnimation*> MUTimeline::removeLayoutAnimations(QPair<int, int> layout)
{
    // The whole list goes to the caller together with the duty to free it. The group keeps
    // whatever children it has.
    m_hashFirstAnimation.remove(layout);
    return m_mapLayoutAnimations.take(layout);
}

QVector<MUAnimation*> MUTimeline::updateLayoutAnimations(QVector<MUAnimation*> vAnimations, QPair<int, int> layout)
{
    QVector<MUAnimation*> const vOld = m_mapLayoutAnimations.value(layout);
    m_hashFirstAnimation.remove(layout);
    m_mapLayoutAnimations.insert(layout, vAnimations);
    if (layout == m_layoutId) {
        // setLayoutID returns at once when asked for the layout it already has. Setting an id that
        // differs first forces it to take out the old children, add the new list and seek again.
        m_layoutId = LayoutKey(-1, -1);
        setLayoutID(layout);
    }
    // The old animations are no longer in the group at this point, so the caller may keep them,
    // for instance to put them back later, or delete them.
    return vOld;
}

QList<MUAnimation*> MUTimeline::takeRunningAnimations()
{
    QList<MUAnimation*> lsChildren;
    // The children are collected first and removed afterwards, because each removal shifts the
    // indices of those behind it. The two spans fail the cast and therefore stay in the group.
    for (int i = 0; i < animationCount(); ++i) {
        if (MUAnimation* pAnimation = qobject_cast<MUAnimation*>(animationAt(i)))
            lsChildren.append(pAnimation);
    }
    for (MUAnimation* pAnimation : lsChildren)
        QParallelAnimationGroup::removeAnimation(pAnimation);
    return lsChildren;
}

void MUTimeline::setLayoutID(QPair<int, int> const& layout)
{
    if (layout == m_layoutId)
        return;
    // The order matters: the old children leave, the new ones join and the cached duration is
    // dropped before the seek, so that the seek is clamped to the length of the new layout and
    // writes the new layout's values.
    takeRunningAnimations();
    auto it = m_mapLayoutAnimations.constFind(layout);
    if (it != m_mapLayoutAnimations.constEnd()) {
        for (MUAnimation* pAnimation : it.value()) {
            if (pAnimation)
                QParallelAnimationGroup::addAnimation(pAnimation);
        }
    }
    invalidateDuration();
    // The new layout's properties take the values of the current time; the
    // time itself does not change, so nobody hears of it. A timeline its
    // scene does not show writes nothing: the elements hold what the shown
    // one gives, and a timeline seeks its own time once it is shown.
    if (isShown()) {
        // The earlier blocking state is restored rather than plain false, so that signals a caller
        // had already blocked stay blocked.
        bool const bBlocked = blockSignals(true);
        seek(m_nCurrentTime);
        blockSignals(bBlocked);
    }
    m_layoutId = layout;
}

bool MUTimeline::isShown() const
{
    // Without a scene or a manager there is no other timeline that could be the shown one, so this
    // one counts as shown.
    MUTimelineManager* pManager = m_pScene ? m_pScene->getTimelineManager() : nullptr;
    return !pManager || pManager->getCurrentTimeline() == this;
}

// ------------------------------------------------------- playing, seeking

void MUTimeline::start()
{
    QAbstractAnimation::start(QAbstractAnimation::KeepWhenStopped);
}

void MUTimeline::pause()
{
    QAbstractAnimation::pause();
}

void MUTimeline::resume()
{
    QAbstractAnimation::resume();
}

void MUTimeline::stop()
{
    QAbstractAnimation::stop();
}

void MUTimeline::setCurrentTime(int nMs)
{
    // Goes through seek instead of the framework's function of the same name, which would leave
    // animations from an earlier playback running or paused.
    seek(nMs);
}

void MUTimeline::seek(int nMs)
{
    // A timeline of no duration stops as it starts, and the framework then
    // writes only some of its keyframes (a jump at 0 shows its first side):
    // that case keeps the framework's seek, from a stopped tree.
    const bool bDirect = duration() != 0;
    // An endless timeline has duration -1 and takes the direct way too; only a duration of exactly
    // 0 is left to the framework.
    if (!bDirect) {
        QAbstractAnimation::stop();
    } else {
        // Playback may have left animations running or paused. A seek
        // writes their values itself and leaves them all stopped, so that a
        // play from here starts each of them afresh at the group's time.
        for (int i = 0, n = animationCount(); i < n; ++i)
            animationAt(i)->stop();
    }
    moveTo(nMs, bDirect);
}

void MUTimeline::moveTo(int nMs, bool bDirect)
{
    // The framework moves the group itself even in a direct seek, so that
    // the time is clamped, and the group paused or stopped at its end, as
    // it does it; starting a stopped group moves it to 0 first, which is
    // ignored so that no property jumps to its start value on the way.
    m_bDirectSeek = bDirect;
    // While this is false, updateCurrentTime returns at once, so the jump to 0 made by starting a
    // stopped group writes no property and emits no timeChanged.
    m_bUpdate = false;
    QAbstractAnimation::start(QAbstractAnimation::KeepWhenStopped);
    m_bUpdate = true;
    // The time moves while the group runs: a paused group cannot restart
    // children that already ran to their end, so a seek back would leave
    // their properties at the end values. No tick comes in between.
    QAbstractAnimation::setCurrentTime(nMs);
    // Reaching the end has already stopped the group, so only a time before the end gets here
    // still running. In a timeline of 2000 ms, a seek to 500 ends paused and a seek to 2000 ends
    // stopped.
    if (state() == QAbstractAnimation::Running)
        QAbstractAnimation::pause();
    m_bDirectSeek = false;

    // updateCurrentTime has stored the clamped time; this stores the time asked for. With 2000 ms
    // played once, a seek to 3000 first records 2000 and then 3000, so the playhead may stand
    // beyond the end.
    if (m_nCurrentTime != nMs) {
        m_nCurrentTime = nMs;
        emit timeChanged();
    }
    // This must come last, because each state change above clears the flag in updateState.
    // refreshAnimation uses it to tell a timeline stopped at its end from one stopped elsewhere.
    m_bEndReached = state() == QAbstractAnimation::Stopped;
}

void MUTimeline::updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    // Any start, pause or stop makes the remembered end out of date; moveTo sets it again once its
    // own state changes are over.
    m_bEndReached = false;
    // A direct seek leaves the animations stopped.
    if (m_bDirectSeek)
        return;
    // The base class passes the new state on to the children. Outside a direct seek that is what
    // starts, pauses and stops the animations with the timeline.
    QParallelAnimationGroup::updateState(newState, oldState);
}

bool MUTimeline::event(QEvent* pEvent)
{
    // Children can also come and go without addAnimation or removeAnimation, for instance when one
    // is deleted elsewhere. Watching the child events keeps the cached list from holding a
    // dangling pointer.
    if (pEvent->type() == QEvent::ChildAdded || pEvent->type() == QEvent::ChildRemoved) {
        m_bEndReached = false;
        invalidateDuration();
    }
    return QParallelAnimationGroup::event(pEvent);
}

void MUTimeline::invalidateDuration()
{
    // Only marks the cache as out of date; ensureChildren rebuilds it at the next read. Many edits
    // in a row therefore cost one walk over the children, not one each.
    m_bChildrenValid = false;
}

namespace {

// The longer of two lengths, where -1 (endless) is longer than any.
int longerOf(int nA, int nB)
{
    // A plain maximum of -1 and 5000 would give 5000 and lose the endless length; here the result
    // is -1.
    return nA == -1 || nB == -1 ? -1 : std::max(nA, nB);
}

} // namespace

void MUTimeline::ensureChildren() const
{
    if (m_bChildrenValid)
        return;
    // Caches the group's MUAnimation children, in group order, with the longest of their total
    // durations. duration() is asked for often by the framework, and casting and measuring each
    // child every time would be slow in a large timeline.
    m_vChildren.clear();
    int nDuration = 0;
    for (int i = 0, n = animationCount(); i < n; ++i) {
        QAbstractAnimation* pChild = animationAt(i);
        auto* pAnimation = qobject_cast<MUAnimation*>(pChild);
        // The spans are read on every call: labels and triggers move them.
        if (!pAnimation)
            continue;
        m_vChildren.append(pAnimation);
        nDuration = longerOf(nDuration, pAnimation->totalDuration());
    }
    m_nChildrenDuration = nDuration;
    m_bChildrenValid = true;
}

int MUTimeline::duration() const
{
    // The length of the current layout, which can differ from that of another layout in the same
    // timeline.
    ensureChildren();
    return withSpans(m_nChildrenDuration);
}

int MUTimeline::savedDuration() const
{
    // The saved length must not depend on which layout is on display. If the base animations last
    // 3000 ms and another layout shown at the moment lasts 5000, duration() gives 5000 and this
    // gives 3000. The base animations are then not in the group, so they are measured from the
    // map.
    if (m_layoutId == kBaseLayout)
        return duration();
    int nDuration = 0;
    for (const MUAnimation* pAnimation : m_mapLayoutAnimations.value(kBaseLayout))
        nDuration = longerOf(nDuration, pAnimation->totalDuration());
    return withSpans(nDuration);
}

int MUTimeline::withSpans(int nDuration) const
{
    // Stretches a length to the last label and trigger: 2000 ms of animation with a label at 3500
    // give 3500. An endless length stays -1, and the loop ends at once since no span can extend
    // it.
    for (int i = 0, n = animationCount(); i < n && nDuration != -1; ++i) {
        QAbstractAnimation* pChild = animationAt(i);
        if (pChild != m_pLabelSpan && pChild != m_pTriggerSpan)
            continue;
        nDuration = longerOf(nDuration, pChild->totalDuration());
    }
    return nDuration;
}

QVector<MUTimeline::AnimatedValue> MUTimeline::valuesAt(int nMs) const
{
    ensureChildren();
    QVector<AnimatedValue> vValues;
    // Only reads: no property is written and the playhead does not move. Keyframes that report no
    // value for this time are left out, and the result keeps the order of animations and their
    // keyframes.
    for (MUAnimation* pAnimation : m_vChildren) {
        for (MUKeyframe* pKeyframe : pAnimation->getKeyframes()) {
            AnimatedValue entry;
            if (!pKeyframe->valueAt(nMs, entry.value))
                continue;
            entry.pAnimation = pAnimation;
            entry.pKeyframe = pKeyframe;
            vValues.append(entry);
        }
    }
    return vValues;
}

namespace {

// Whether writing b over a would leave the property exactly as it is.
// QVariant's own comparison is fuzzy for floating-point numbers and points.
bool isSameValue(QVariant const& a, QVariant const& b)
{
    // Different types count as different even when they hold equal numbers: an int 5 and a double
    // 5.0 lead to a write.
    int const nType = a.userType();
    if (nType != b.userType())
        return false;
    // Compares the bytes, so 0.0 and -0.0 differ, while a NaN equals a NaN with the same bits. Two
    // doubles that are merely close are also told apart.
    auto sameDouble = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    switch (nType) {
    case QMetaType::Double:
        return sameDouble(*static_cast<double const*>(a.constData()), *static_cast<double const*>(b.constData()));
    case QMetaType::Int:
        return *static_cast<int const*>(a.constData()) == *static_cast<int const*>(b.constData());
    case QMetaType::QPointF: {
        QPointF const& pa = *static_cast<QPointF const*>(a.constData());
        QPointF const& pb = *static_cast<QPointF const*>(b.constData());
        return sameDouble(pa.x(), pb.x()) && sameDouble(pa.y(), pb.y());
    }
    case QMetaType::QColor:
        return *static_cast<QColor const*>(a.constData()) == *static_cast<QColor const*>(b.constData());
    // A type with no exact comparison here is treated as changed. The price is a write that may be
    // needless, whereas the opposite answer could leave an old value showing.
    default:
        return false;
    }
}

} // namespace

QVector<MUTimeline::AnimatedValue> MUTimeline::showValuesAt(int nMs)
{
    // Each returned entry carries the value its property had before the write, so the caller can
    // put the earlier state back by writing them again. Values that already match are neither
    // written nor returned.
    QVector<AnimatedValue> vReplaced;
    for (AnimatedValue& entry : valuesAt(nMs)) {
        // The old value is read just before its own write. If two keyframes drive one property,
        // the second entry holds what the first one wrote, so undoing must go from the last entry
        // to the first.
        QVariant previous = entry.pKeyframe->readValue();
        if (isSameValue(previous, entry.value))
            continue;
        entry.pKeyframe->writeValue(entry.value);
        entry.value = std::move(previous);
        vReplaced.append(std::move(entry));
    }
    return vReplaced;
}

bool MUTimeline::refreshAnimation(MUAnimation* pAnimation)
{
    // The state the detour would leave the timeline in must be the state it
    // is in: paused before its end, or stopped at it.
    if (state() == QAbstractAnimation::Running)
        return false;
    const bool bPaused = state() == QAbstractAnimation::Paused;
    const int nTime = m_nCurrentTime;
    // An animation outside this group, such as one of another layout, shows nothing at the moment
    // and so needs no refresh.
    if (!pAnimation || pAnimation->group() != this)
        return true;
    // Paused passes while the time lies before the end of the animation or of the group. Stopped
    // passes only at a reached end that the animation does not outlast: stopped at 2000 with the
    // animation now lasting 2500, a full seek would leave the group paused instead, so the
    // shortcut is refused.
    if (bPaused ? !(nTime < pAnimation->totalDuration() || nTime < totalDuration())
                : !m_bEndReached || nTime < pAnimation->totalDuration())
        return false;
    // What the detour leaves of it: its values at the time, written
    // directly, and the animation stopped as a seek leaves it. Each
    // keyframe clamps the time to its own end, as the group would.
    const QSignalBlocker blocker(pAnimation);
    pAnimation->stop();
    pAnimation->writeValuesAt(nTime);
    return true;
}

void MUTimeline::updateCurrentTime(int nCurrentTime)
{
    // Set to false by moveTo around the start of the group, whose move to time 0 must stay without
    // effect.
    if (!m_bUpdate)
        return;
    if (m_bDirectSeek) {
        ensureChildren();
        // A copy: a write may reach code that edits the timeline.
        QVector<MUAnimation*> const vChildren = m_vChildren;
        // The animations write their values without being started. They do so in group order, so
        // where two of them drive the same property the later one has the last word.
        for (MUAnimation* pAnimation : vChildren)
            pAnimation->writeValuesAt(nCurrentTime);
    } else {
        // In playback, and in a timeline of duration 0, the framework moves the children, starting
        // and stopping them as their times come.
        QParallelAnimationGroup::updateCurrentTime(nCurrentTime);
    }
    // The signal follows the writes, so whoever listens reads properties that already belong to
    // the new time.
    if (m_nCurrentTime != nCurrentTime) {
        m_nCurrentTime = nCurrentTime;
        emit timeChanged();
    }
}

int MUTimeline::getEndTime() const
{
    // Begins with the last label and the last trigger, so a timeline without animations still ends
    // at the later of these.
    int nEnd = std::max(m_pLabelSpan->duration(), m_pTriggerSpan->duration());
    for (int i = 0; i < animationCount(); ++i) {
        MUAnimation* pAnimation = qobject_cast<MUAnimation*>(animationAt(i));
        if (!pAnimation)
            continue;
        nEnd = std::max(nEnd, pAnimation->getEndTime());
        // A playback lane's length counts separately from the animation's own end time, so a sound
        // or clip that runs on after the last keyframe moves the end back.
        if (MUPlaybackAnimation* pPlayback = qobject_cast<MUPlaybackAnimation*>(pAnimation))
            nEnd = std::max(nEnd, pPlayback->getPlayback()->duration());
    }
    return nEnd;
}

bool MUTimeline::hasPropsAnimData() const
{
    // Looks only at the group, and so only at the current layout. Neither an animation whose
    // keyframes hold no key values nor a playback lane without actions counts as data.
    for (int i = 0; i < animationCount(); ++i) {
        MUAnimation* pAnimation = qobject_cast<MUAnimation*>(animationAt(i));
        if (!pAnimation)
            continue;
        MUElement* pElement = pAnimation->getElement();
        int const nType = pElement ? pElement->getType() : -1;
        MUPlaybackAnimation* pPlayback = qobject_cast<MUPlaybackAnimation*>(pAnimation);
        // Playback actions count only on the element kinds that also export playbacks; on another
        // kind of element the actions alone do not make the timeline animated.
        if (pPlayback
            && (nType == MU::ElementAudio || nType == MU::ElementVideo || nType == MU::ElementSymbol)
            && !pPlayback->getPlayback()->getEventListenerList()->getEventListeners().isEmpty())
            return true;
        for (MUKeyframe* pKeyframe : pAnimation->getKeyframes()) {
            if (!pKeyframe->getKeyValues().isEmpty())
                return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ inheritance

bool MUTimeline::isAnimInherit(MUElement* pElement, QPair<int, int> layout) const
{
    // No animation in this layout means that nothing is overridden, which counts as inheriting.
    MUAnimation* pAnimation = getAnimation(pElement, layout);
    return !pAnimation || pAnimation->isAllPropsInherit();
}

bool MUTimeline::isAnimPropInherit(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout) const
{
    // As for the whole element, a missing animation counts as inheriting the property.
    MUAnimation* pAnimation = getAnimation(pElement, layout);
    return !pAnimation || pAnimation->isPropInherit(prop);
}

bool MUTimeline::isAllAnimPropsInheritFromBase(MUElement* pElement) const
{
    // The base layout (0, 0) is skipped, since it is the one the others inherit from. Layouts
    // without a list inherit by having nothing of their own, so visiting the map's entries is
    // enough. One layout with values of its own decides the answer.
    for (auto it = m_mapLayoutAnimations.cbegin(); it != m_mapLayoutAnimations.cend(); ++it) {
        if (it.key() != LayoutKey(0, 0) && !isAnimInherit(pElement, it.key()))
            return false;
    }
    return true;
}

bool MUTimeline::isAllAnimPropInheritFromBase(MUElement* pElement, MU::ElementProperty prop) const
{
    // The same walk for a single property: other properties of the element may be overridden in a
    // layout without changing the answer.
    for (auto it = m_mapLayoutAnimations.cbegin(); it != m_mapLayoutAnimations.cend(); ++it) {
        if (it.key() != LayoutKey(0, 0) && !isAnimPropInherit(pElement, prop, it.key()))
            return false;
    }
    return true;
}

void MUTimeline::prepareFunctionMap(QMap<MUFunction*, MUFunction*>& mapFunctions, MUFunctionManager* pFunctionManager)
{
    // The timeline's own listeners and each trigger take part, the same lists that
    // updateFunctionMap visits. A new kind of listener list has to be added to both.
    m_pEventListenerList->prepareFunctionMap(mapFunctions, pFunctionManager);
    for (MUEventListenerList* pTrigger : m_lsTriggers)
        pTrigger->prepareFunctionMap(mapFunctions, pFunctionManager);
}

void MUTimeline::updateFunctionMap(QMap<MUFunction*, MUFunction*>& mapFunctions, MUFunctionManager* pFunctionManager)
{
    m_pEventListenerList->updateFunctionMap(mapFunctions, pFunctionManager);
    for (MUEventListenerList* pTrigger : m_lsTriggers)
        pTrigger->updateFunctionMap(mapFunctions, pFunctionManager);
}

// ----------------------------------------------------------------- labels

int MUTimeline::getLabelValue(QString const& strName) const
{
    // Unknown names give -1, because 0 is a valid label time.
    return m_mapLabel2TS.value(strName, -1);
}

void MUTimeline::addLabel(QString const& strName, int nTime)
{
    // An existing label of that name gets the new time. The span only grows here, which saves a
    // walk over all labels; setLabelValue and removeLabel may shorten it and therefore recompute
    // it.
    m_mapLabel2TS.insert(strName, nTime);
    if (nTime > m_pLabelSpan->duration())
        m_pLabelSpan->setDuration(nTime);
}

void MUTimeline::setLabelValue(QString const& strName, int nTime)
{
    // Only moves a label that exists; an unknown name is ignored rather than created.
    if (!m_mapLabel2TS.contains(strName))
        return;
    m_mapLabel2TS.insert(strName, nTime);
    recomputeLabelSpan();
}

void MUTimeline::removeLabel(QString const& strName)
{
    // When no label had this name the span is already right.
    if (m_mapLabel2TS.remove(strName) == 0)
        return;
    recomputeLabelSpan();
}

void MUTimeline::renameLabel(QString const& strOld, QString const& strNew)
{
    if (!m_mapLabel2TS.contains(strOld))
        return;
    // The old name is taken out before the new one goes in, so renaming a label to its own name
    // keeps it. If strNew is already in use, its entry gets the renamed label's time.
    int const nTime = m_mapLabel2TS.take(strOld);
    addLabel(strNew, nTime);
}

void MUTimeline::recomputeLabelSpan()
{
    // Starting from 0 gives an empty map a span of 0. With labels at 500 and 3000, removing the
    // later one shrinks the span to 500. The cached duration needs no reset, as the spans are not
    // part of it.
    int nMax = 0;
    for (int nTime : m_mapLabel2TS)
        nMax = std::max(nMax, nTime);
    m_pLabelSpan->setDuration(nMax);
}

// --------------------------------------------------------------- triggers

int MUTimeline::getTriggerTime(MUEventListenerList const* pTrigger)
{
    // A trigger has no time of its own: it is kept in the event data of its listeners, and the
    // first one speaks for all. An empty trigger or a missing entry counts as time 0.
    if (!pTrigger || pTrigger->getEventListeners().isEmpty())
        return 0;
    return pTrigger->getEventListeners().first()->getEventData().value("action_time").toInt(0);
}

bool MUTimeline::hasTrigger(MUEventListenerList* pTrigger) const
{
    return m_lsTriggers.contains(pTrigger);
}

bool MUTimeline::addTrigger(MUEventListenerList* pTrigger)
{
    // False leaves the trigger with the caller, as parse relies on when it deletes a refused one.
    // After true the timeline owns it and frees it in its destructor.
    if (!pTrigger || m_lsTriggers.contains(pTrigger))
        return false;
    m_lsTriggers.append(pTrigger);
    int const nTime = getTriggerTime(pTrigger);
    if (nTime > m_pTriggerSpan->duration())
        m_pTriggerSpan->setDuration(nTime);
    return true;
}

bool MUTimeline::detachTrigger(MUEventListenerList* pTrigger)
{
    // The trigger is not deleted; from here on it belongs to the caller. It may have been the
    // latest one, so the span is worked out again.
    if (!m_lsTriggers.removeOne(pTrigger))
        return false;
    recomputeTriggerSpan();
    return true;
}

void MUTimeline::changeActionTime(MUEventListenerList* pTrigger, int nTime)
{
    if (!pTrigger)
        return;
    // Every listener gets the new time, so that the trigger keeps the same time whichever of its
    // listeners comes first later on.
    for (MUEventListener* pListener : pTrigger->getEventListeners()) {
        QJsonObject joEvent;
        joEvent.insert("action_time", nTime);
        pListener->setEventData(joEvent);
    }
    // The trigger may have been the latest and moved forward, so comparing with the new time alone
    // would not be enough.
    recomputeTriggerSpan();
}

// The export form of the triggers, in time order; the tree-built and the
// streamed export write the same.
QJsonArray MUTimeline::exportTriggers() const
{
    QJsonArray jaTriggers;
    for (MUEventListenerList* pTrigger : getTriggersSorted()) {
        QJsonArray jaTrigger;
        pTrigger->serializeToExportTrigger(jaTrigger, false);
        jaTriggers.append(jaTrigger);
    }
    return jaTriggers;
}

QList<MUEventListenerList*> MUTimeline::getTriggersSorted() const
{
    QList<MUEventListenerList*> lsSorted;
    for (MUEventListenerList* pTrigger : m_lsTriggers) {
        // A trigger without listeners has nothing to run and no stored time, so it is left out.
        if (!pTrigger->getEventListeners().isEmpty())
            lsSorted.append(pTrigger);
    }
    // The stable sort keeps triggers of equal time in the order they were added: A at 1000, B at
    // 500 and C at 1000 come out as B, A, C.
    std::stable_sort(lsSorted.begin(), lsSorted.end(), [](MUEventListenerList* a, MUEventListenerList* b) {
        return getTriggerTime(a) < getTriggerTime(b);
    });
    return lsSorted;
}

void MUTimeline::recomputeTriggerSpan()
{
    // Without triggers the span falls back to 0 and no longer holds the timeline open.
    int nMax = 0;
    for (MUEventListenerList* pTrigger : m_lsTriggers)
        nMax = std::max(nMax, getTriggerTime(pTrigger));
    m_pTriggerSpan->setDuration(nMax);
}

// ------------------------------------------------------------------- JSON

namespace {

// The timeline whose writeJson() streams its layout animations itself.
thread_local MUTimeline const* t_pStreamedTimeline = nullptr;
// The same for writeCanvasExportJson() and serializeToExport().
thread_local MUTimeline const* t_pExportStreamedTimeline = nullptr;

// A layout list left empty once its last animation was taken out (an undone
// insertion, say) is not written: reading drops it anyway, and the saved
// project must read as it did before the step.
bool hasSavedAnimation(QVector<MUAnimation*> const& vAnimations)
{
    for (MUAnimation* pAnimation : vAnimations) {
        if (pAnimation)
            return true;
    }
    return false;
}

} // namespace

void MUTimeline::serialize(QJsonObject& joTimeline) const
{
    joTimeline.insert("id", m_nId);
    joTimeline.insert("name", m_strName);
    // Uses the base layout's length, so that saving gives the same number whichever layout is
    // displayed.
    joTimeline.insert("duration", savedDuration());
    joTimeline.insert(MUViewState::kPlayhead, m_nCurrentTime);
    joTimeline.insert("loop_timeline", m_bLoop);
    joTimeline.insert(MUViewState::kOnlyAnimated, m_bOnlyShowAnimElements);
    joTimeline.insert(MUViewState::kShowSnapping, m_bShowSnapping);
    joTimeline.insert(MUViewState::kSnapToGrid, m_bSnapToGrid);
    joTimeline.insert(MUViewState::kSnapToPlayhead, m_bSnapToPlayhead);
    joTimeline.insert(MUViewState::kSnapToKeyframes, m_bSnapToKeyframes);
    joTimeline.insert(MUViewState::kShowGrid, m_bShowGrid);
    joTimeline.insert(MUViewState::kGridSize, m_nGridSize);
    joTimeline.insert(MUViewState::kZoom, m_dPixelPerSec);

    QJsonArray jaLabels;
    for (auto it = m_mapLabel2TS.cbegin(); it != m_mapLabel2TS.cend(); ++it)
        jaLabels.append(QJsonObject{{"label_name", it.key()}, {"label_value", it.value()}});
    joTimeline.insert("map_label_to_ts", jaLabels);

    joTimeline.insert("triggers", MUJson::serializedEach<QJsonArray>(m_lsTriggers));

    if (m_pEventListenerList) {
        QJsonArray jaEvents;
        m_pEventListenerList->serialize(jaEvents);
        joTimeline.insert("events", jaEvents);
    }

    // writeJson wants everything but the layouts from this call, as it writes those straight to
    // text afterwards. The test is against this timeline, so another one serialized in the
    // meantime is still written whole.
    if (t_pStreamedTimeline == this)
        return;
    QJsonArray jaLayouts;
    for (auto it = m_mapLayoutAnimations.cbegin(); it != m_mapLayoutAnimations.cend(); ++it) {
        if (!hasSavedAnimation(it.value()))
            continue;
        QJsonObject joLayout;
        joLayout.insert("hLayoutId", it.key().first);
        joLayout.insert("vLayoutId", it.key().second);
        QJsonArray jaAnimations;
        for (MUAnimation* pAnimation : it.value()) {
            if (!pAnimation)
                continue;
            QJsonObject joAnimation;
            pAnimation->serialize(joAnimation);
            MUElement* pElement = pAnimation->getElement();
            // The scene is known by its pointer, or by its type when the timeline has no scene
            // element. Its animation needs a key of its own because parseLayoutAnimations looks up
            // the elements below the scene, and the scene itself is not among them.
            bool const bScene = pElement
                                && (pElement == m_pSceneElement
                                    || (!m_pSceneElement && pElement->getType() == MU::ElementScene));
            if (bScene)
                joLayout.insert("scene_animation", joAnimation);
            else
                jaAnimations.append(joAnimation);
        }
        joLayout.insert("animations", jaAnimations);
        jaLayouts.append(joLayout);
    }
    joTimeline.insert("respAnims", jaLayouts);
}

void MUTimeline::writeJson(MUJsonWriter& writer) const
{
    QJsonObject joOwn;
    {
        // The marker is restored when the block is left, even by an exception, so a later
        // serialize() outside this function includes the layouts again.
        QScopedValueRollback<MUTimeline const*> streamed(t_pStreamedTimeline, this);
        serialize(joOwn);
    }

    auto writeLayouts = [this, &writer]() {
        writer.beginArray();
        for (auto it = m_mapLayoutAnimations.cbegin(); it != m_mapLayoutAnimations.cend(); ++it) {
            if (!hasSavedAnimation(it.value()))
                continue;
            // The keys are written in sorted order, the order in which a QJsonObject would give
            // them, so the text matches that of the tree built by serialize(). That is why the
            // scene's animation is only remembered in the loop and written after "hLayoutId".
            writer.beginObject();
            // The scene's own animation has a key of its own; the last one wins.
            MUAnimation const* pSceneAnimation = nullptr;
            writer.key(QStringLiteral("animations"));
            writer.beginArray();
            for (MUAnimation* pAnimation : it.value()) {
                if (!pAnimation)
                    continue;
                MUElement* pElement = pAnimation->getElement();
                bool const bScene = pElement
                                    && (pElement == m_pSceneElement
                                        || (!m_pSceneElement && pElement->getType() == MU::ElementScene));
                if (bScene)
                    pSceneAnimation = pAnimation;
                else
                    pAnimation->writeJson(writer);
            }
            writer.endArray();
            writer.member(QStringLiteral("hLayoutId"), it.key().first);
            if (pSceneAnimation) {
                writer.key(QStringLiteral("scene_animation"));
                pSceneAnimation->writeJson(writer);
            }
            writer.member(QStringLiteral("vLayoutId"), it.key().second);
            writer.endObject();
        }
        writer.endArray();
    };
    QString const strLayouts = QStringLiteral("respAnims");
    bool bLayoutsDone = false;
    writer.beginObject();
    for (auto it = joOwn.constBegin(); it != joOwn.constEnd(); ++it) {
        // "respAnims" goes in front of the first key that sorts after it, for instance after
        // "name" and before "triggers".
        if (!bLayoutsDone && strLayouts < it.key()) {
            writer.key(strLayouts);
            writeLayouts();
            bLayoutsDone = true;
        }
        writer.member(it.key(), it.value());
    }
    // No key sorted after "respAnims", so it goes last.
    if (!bLayoutsDone) {
        writer.key(strLayouts);
        writeLayouts();
    }
    writer.endObject();
}

namespace {

// The elements below pElement by id, the first in tree order where ids
// repeat: what getElementById finds, looked up at once.
void indexElements(MUElement const* pElement, QHash<int, MUElement*>& hashById)
{
    for (MUElement* pChild : pElement->getChildren()) {
        if (!hashById.contains(pChild->getId()))
            hashById.insert(pChild->getId(), pChild);
        indexElements(pChild, hashById);
    }
}

} // namespace

QHash<int, MUElement*> MUTimeline::sceneElementsById() const
{
    QHash<int, MUElement*> hashById;
    // The scene element itself is not in the result, only what lies below it. Without a scene
    // element the result is empty, and parseLayoutAnimations then finds no element for any entry.
    if (m_pSceneElement)
        indexElements(m_pSceneElement, hashById);
    return hashById;
}

void MUTimeline::joinLastFirst(QVector<MUAnimation*> const& vAnimations)
{
    // Appended in the group's order, but joined last first: a destroyed
    // group lets its children go last first, each looked up from the front
    // of its object's child list, so children listed in the other order are
    // each found at once and a timeline of many animations is freed in
    // linear time.
    int const nAt = animationCount();
    // With a, b, c and nAt 2, c goes in at 2, then b at 2, then a at 2. The group's order is a, b,
    // c, while the order of joining was c, b, a.
    for (int i = vAnimations.size() - 1; i >= 0; --i)
        QParallelAnimationGroup::insertAnimation(nAt, vAnimations.at(i));
}

QVector<MUAnimation*> MUTimeline::parseLayoutAnimations(QJsonObject const& joLayout, QPair<int, int> layout)
{
    QVector<MUAnimation*> vAnimations;
    QJsonArray const jaAnimations = joLayout.value("animations").toArray();
    // Searching the tree for each animation's element made reading a scene
    // quadratic in its elements.
    QHash<int, MUElement*> const hashElements = jaAnimations.isEmpty() ? QHash<int, MUElement*>() : sceneElementsById();
    for (QJsonValue const& jvAnimation : jaAnimations) {
        QJsonObject const joAnimation = jvAnimation.toObject();
        // An entry whose element is not in the scene is dropped without a message, so the returned
        // list can be shorter than the stored one.
        MUElement* pElement = hashElements.value(joAnimation.value("element_id").toInt(0));
        if (!pElement)
            continue;
        MUAnimation* pAnimation = MUAnimationFactory::createAnimation(pElement);
        pAnimation->parse(joAnimation, this, layout);
        vAnimations.append(pAnimation);
    }
    // A missing key gives an empty object and so no animation. The scene's animation comes last in
    // the list, wherever it stood when it was saved.
    QJsonObject const joScene = joLayout.value("scene_animation").toObject();
    if (!joScene.isEmpty() && m_pSceneElement) {
        MUAnimation* pAnimation = new MUAnimation(m_pSceneElement);
        pAnimation->parse(joScene, this, layout);
        vAnimations.append(pAnimation);
    }
    // The new animations are in neither the map nor the group yet; the caller has to file them,
    // and owns them until then.
    return vAnimations;
}

void MUTimeline::parse(QJsonObject const& joTimeline)
{
    m_nId = joTimeline.value("id").toInt(0);
    m_strName = joTimeline.value("name").toString();
    // The time is only stored: nothing is sought and no signal goes out, since the animations are
    // not read yet.
    m_nCurrentTime = joTimeline.value(MUViewState::kPlayhead).toInt(0);
    m_bLoop = joTimeline.value("loop_timeline").toBool(false);
    m_bOnlyShowAnimElements = joTimeline.value(MUViewState::kOnlyAnimated).toBool(false);
    m_bShowSnapping = joTimeline.value(MUViewState::kShowSnapping).toBool(false);
    m_bSnapToGrid = joTimeline.value(MUViewState::kSnapToGrid).toBool(false);
    m_bSnapToPlayhead = joTimeline.value(MUViewState::kSnapToPlayhead).toBool(false);
    m_bSnapToKeyframes = joTimeline.value(MUViewState::kSnapToKeyframes).toBool(false);
    m_bShowGrid = joTimeline.value(MUViewState::kShowGrid).toBool(false);
    m_nGridSize = joTimeline.value(MUViewState::kGridSize).toInt(0);
    // A zoom of 0 or less would draw every time at one point and divide by
    // zero when positions are turned back into times.
    double const dPixelPerSec = joTimeline.value(MUViewState::kZoom).toDouble(0.0);
    m_dPixelPerSec = dPixelPerSec > 0.0 ? dPixelPerSec : 50.0;

    for (QJsonValue const& jvLabel : joTimeline.value("map_label_to_ts").toArray()) {
        QJsonObject const joLabel = jvLabel.toObject();
        QString const strName = joLabel.value("label_name").toString();
        int const nTime = joLabel.value("label_value").toInt(0);
        addLabel(strName, nTime);
    }

    for (QJsonValue const& jvTrigger : joTimeline.value("triggers").toArray()) {
        MUEventListenerList* pTrigger = new MUEventListenerList();
        pTrigger->parse(jvTrigger.toArray());
        if (!addTrigger(pTrigger))
            delete pTrigger;
    }

    // Only an explicit null keeps the current listeners. A missing key reads as undefined, which
    // is not null, and so leads to a new list parsed from an empty array.
    if (!joTimeline.value("events").isNull()) {
        delete m_pEventListenerList;
        m_pEventListenerList = new MUEventListenerList();
        m_pEventListenerList->parse(joTimeline.value("events").toArray());
    }

    // The current layout's animations stand both in the group and in the map, so the set keeps
    // each from being deleted twice. They leave the group before they are freed.
    QList<MUAnimation*> lsDelete = takeRunningAnimations();
    QSet<MUAnimation*> setDelete(lsDelete.cbegin(), lsDelete.cend());
    for (QVector<MUAnimation*> const& vAnimations : m_mapLayoutAnimations) {
        for (MUAnimation* pAnimation : vAnimations) {
            if (pAnimation && !setDelete.contains(pAnimation)) {
                setDelete.insert(pAnimation);
                lsDelete.append(pAnimation);
            }
        }
    }
    qDeleteAll(lsDelete);
    m_mapLayoutAnimations.clear();
    // The index holds pointers to the animations just deleted and must go together with the map.
    m_hashFirstAnimation.clear();
    m_layoutId = LayoutKey(0, 0);

    QJsonValue const jvLayouts = joTimeline.value("respAnims");
    // Layouts come as an array with one entry each. Without that array, the timeline object itself
    // is read as the single entry of the base layout, with "animations" directly in it.
    if (jvLayouts.isArray()) {
        for (QJsonValue const& jvLayout : jvLayouts.toArray()) {
            QJsonObject const joLayout = jvLayout.toObject();
            LayoutKey const key(joLayout.value("hLayoutId").toInt(0), joLayout.value("vLayoutId").toInt(0));
            QVector<MUAnimation*> const vAnimations = parseLayoutAnimations(joLayout, key);
            if (vAnimations.isEmpty())
                continue;
            // Only the base list joins the group, because the current layout was set to (0, 0)
            // above. The other lists wait in the map until setLayoutID asks for them.
            if (key == LayoutKey(0, 0)) {
                // A second base entry replaces the first one wholly, so
                // that no animation stays in the group without a vector.
                for (MUAnimation* pOld : m_mapLayoutAnimations.value(key)) {
                    QParallelAnimationGroup::removeAnimation(pOld);
                    delete pOld;
                }
                joinLastFirst(vAnimations);
            } else {
                // A repeated entry for another layout replaces the earlier one as well. Its
                // animations never joined the group, so deleting them is enough.
                qDeleteAll(m_mapLayoutAnimations.value(key));
            }
            // An index built while the entries were being parsed would describe the list that is
            // replaced here.
            m_hashFirstAnimation.remove(key);
            m_mapLayoutAnimations.insert(key, vAnimations);
        }
    } else {
        QVector<MUAnimation*> const vAnimations = parseLayoutAnimations(joTimeline, LayoutKey(0, 0));
        m_hashFirstAnimation.remove(LayoutKey(0, 0));
        m_mapLayoutAnimations.insert(LayoutKey(0, 0), vAnimations);
        joinLastFirst(vAnimations);
    }
    // Lists went into the map and the group without addAnimation, so the cached children are
    // dropped once at the end.
    invalidateDuration();
}

namespace {

// Only these kinds have playbacks of their own in the runtime data.
bool exportsPlaybacks(MUElement const* pElement)
{
    int const nType = pElement ? pElement->getType() : -1;
    return nType == MU::ElementSymbol || nType == MU::ElementAudio || nType == MU::ElementVideo;
}

// Writes the runtime records of vAnimations, playbacks first, each
// animation's keyframes after; fnBeforeEntry runs before every record.
void writeAnimationRecords(MUJsonWriter& writer, QVector<MUAnimation*> const& vAnimations, bool bAnchorDetails,
                           std::function<void()> const& fnBeforeEntry)
{
    for (MUAnimation* pAnimation : vAnimations) {
        if (!pAnimation)
            continue;
        if (exportsPlaybacks(pAnimation->getElement())) {
            if (MUPlaybackAnimation* pPlayback = qobject_cast<MUPlaybackAnimation*>(pAnimation)) {
                QJsonArray jaPlaybacks;
                // The playback records are collected in a small array first, so fnBeforeEntry runs
                // only if there is one to write.
                pPlayback->appendPlaybacksData(jaPlaybacks);
                for (QJsonValue const& jvPlayback : qAsConst(jaPlaybacks)) {
                    fnBeforeEntry();
                    writer.writeValue(jvPlayback);
                }
            }
        }
        // The callback is handed on, so a keyframe that has nothing to write does not open the
        // surrounding array.
        for (MUKeyframe* pKeyframe : pAnimation->getKeyframes())
            pKeyframe->writeAnimData(writer, bAnchorDetails, fnBeforeEntry);
    }
}

} // namespace

void MUTimeline::appendLayoutData(QVector<MUAnimation*> const& vAnimations, bool bCanvas, QJsonArray* pData,
                                  QJsonArray* pMotionElems) const
{
    // Either output may be null and is then skipped. A streamed canvas export passes no pData and
    // gets only the ids of elements on a motion path, without building the records as a tree.
    for (MUAnimation* pAnimation : vAnimations) {
        if (!pAnimation)
            continue;
        MUElement* pElement = pAnimation->getElement();
        if (pData && exportsPlaybacks(pElement)) {
            if (MUPlaybackAnimation* pPlayback = qobject_cast<MUPlaybackAnimation*>(pAnimation))
                pPlayback->appendPlaybacksData(*pData);
        }
        for (MUKeyframe* pKeyframe : pAnimation->getKeyframes()) {
            if (pData)
                pKeyframe->appendAnimData(*pData, bCanvas);
        }
        if (pMotionElems && pElement && pAnimation->isUsingMotionPath())
            pMotionElems->append(pElement->getId());
    }
}

void MUTimeline::serializeToExport(QJsonObject& joTimeline, bool bCanvas, bool bWithEvents)
{
    joTimeline.insert("id", m_nId);
    joTimeline.insert("n", m_strName);
    joTimeline.insert("dur", duration());

    QJsonArray jaResp;
    // A canvas export takes only the current layout and puts its data directly into the timeline
    // object. The full export writes every layout that has records as a triple under "ra": layout
    // (1, 0) becomes [1, 0, [records]].
    for (auto it = m_mapLayoutAnimations.cbegin(); it != m_mapLayoutAnimations.cend(); ++it) {
        if (bCanvas && it.key() != m_layoutId)
            continue;
        QJsonArray jaData;
        QJsonArray jaMotion;
        // While writeCanvasExportJson is at work the records are left out here, and it writes them
        // itself under the same key "anims".
        bool const bStreamed = bCanvas && t_pExportStreamedTimeline == this;
        appendLayoutData(it.value(), bCanvas, bStreamed ? nullptr : &jaData, bCanvas ? &jaMotion : nullptr);
        if (bCanvas) {
            if (!jaData.isEmpty())
                joTimeline.insert("anims", jaData);
            if (!jaMotion.isEmpty())
                joTimeline.insert("motionElems", jaMotion);
            // The current layout has one entry in the map, so nothing further can match.
            break;
        }
        if (!jaData.isEmpty())
            jaResp.append(QJsonArray{it.key().first, it.key().second, jaData});
    }
    if (!jaResp.isEmpty())
        joTimeline.insert("ra", jaResp);

    if (!m_mapLabel2TS.isEmpty()) {
        QJsonObject joLabels;
        for (auto it = m_mapLabel2TS.cbegin(); it != m_mapLabel2TS.cend(); ++it)
            joLabels.insert(it.key(), it.value());
        joTimeline.insert("l", joLabels);
    }

    // Triggers and listeners are for the full export only; a canvas export leaves them out even
    // when bWithEvents is set.
    if (bWithEvents && !bCanvas) {
        const QJsonArray jaTriggers = exportTriggers();
        if (!jaTriggers.isEmpty())
            joTimeline.insert("t", jaTriggers);
        m_pEventListenerList->serializeToExport(joTimeline, false);
    }
}

void MUTimeline::writeCanvasExportJson(MUJsonWriter& writer)
{
    QJsonObject joOwn;
    // The earlier marker is put back afterwards, not null, so that one export running inside
    // another on the same thread does not disturb it.
    MUTimeline const* pPrevious = t_pExportStreamedTimeline;
    t_pExportStreamedTimeline = this;
    serializeToExport(joOwn, true, false);
    t_pExportStreamedTimeline = pPrevious;

    // Each record goes straight to text: a keyframe of a million keys never
    // becomes a tree. "anims" opens at the first record.
    auto writeAnims = [this, &writer]() {
        // The current layout has no entry when nothing was ever animated in it; "anims" is then
        // not written at all.
        auto it = m_mapLayoutAnimations.constFind(m_layoutId);
        if (it == m_mapLayoutAnimations.cend())
            return;
        bool bOpen = false;
        auto const open = [&writer, &bOpen]() {
            if (bOpen)
                return;
            writer.key(QStringLiteral("anims"));
            writer.beginArray();
            bOpen = true;
        };
        writeAnimationRecords(writer, it.value(), true, open);
        if (bOpen)
            writer.endArray();
    };
    writer.writeObject(joOwn, {{QStringLiteral("anims"), writeAnims}});
}

void MUTimeline::writeExportJson(MUJsonWriter& writer, bool bWithEvents)
{
    // Members in key order, so that the writer need not sort them.
    writer.beginObject();
    // Unlike the saved "duration", this is the length with the current layout's animations.
    writer.member(QStringLiteral("dur"), duration());
    if (bWithEvents && m_pEventListenerList) {
        QJsonObject joEvents;
        m_pEventListenerList->serializeToExport(joEvents, false);
        // The listeners' members go between "dur" and "id", so their keys have to sort there for
        // the order to hold.
        for (auto it = joEvents.constBegin(); it != joEvents.constEnd(); ++it)
            writer.member(it.key(), it.value());
    }
    writer.member(QStringLiteral("id"), m_nId);
    if (!m_mapLabel2TS.isEmpty()) {
        writer.key(QStringLiteral("l"));
        writer.beginObject();
        for (auto it = m_mapLabel2TS.cbegin(); it != m_mapLabel2TS.cend(); ++it)
            writer.member(it.key(), it.value());
        writer.endObject();
    }
    writer.member(QStringLiteral("n"), m_strName);

    // A layout's entry, and "ra" itself, are opened at their first record:
    // a layout without records is left out, and so is an empty "ra".
    bool bResponsiveOpen = false;
    for (auto it = m_mapLayoutAnimations.cbegin(); it != m_mapLayoutAnimations.cend(); ++it) {
        bool bLayoutOpen = false;
        // Runs before each record but acts only on the first one of a layout: it opens "ra" if no
        // earlier layout did, then the layout's array with its two ids, then the array of records.
        auto const openLayout = [&writer, &it, &bResponsiveOpen, &bLayoutOpen]() {
            if (bLayoutOpen)
                return;
            if (!bResponsiveOpen) {
                writer.key(QStringLiteral("ra"));
                writer.beginArray();
                bResponsiveOpen = true;
            }
            writer.beginArray();
            writer.writeInt(it.key().first);
            writer.writeInt(it.key().second);
            writer.beginArray();
            bLayoutOpen = true;
        };
        writeAnimationRecords(writer, it.value(), false, openLayout);
        // Two arrays are open for this layout, the records and the entry around them, and both
        // must be closed before the next layout starts.
        if (bLayoutOpen) {
            writer.endArray();
            writer.endArray();
        }
    }
    if (bResponsiveOpen)
        writer.endArray();

    // "t" sorts after "ra", so the triggers come last. An empty list is left out, as in
    // serializeToExport.
    if (bWithEvents) {
        const QJsonArray jaTriggers = exportTriggers();
        if (!jaTriggers.isEmpty())
            writer.member(QStringLiteral("t"), jaTriggers);
    }
    writer.endObject();
}
