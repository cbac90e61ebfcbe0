/*
 * Draws one property lane of a timeline row and handles selecting its keys and the segments
 * between them. Key positions are worked out from key times and the scale, or from a drag, so the
 * lane knows where a key stands even when that key has no graphics item. placeKeys sets the height
 * and scale of the lane, then updateShownItems makes items for the keys in the shown span and
 * drops the others. Selection, changed times and drag positions are held by the lane per key value
 * and so outlive the items. Presses and releases change this selection, and paint reads it to
 * outline segments.
 */
#include "timeline/mukeyframegraphicsitem.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mushadow.h"
#include "model/elements/muelement.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/mutext.h"
#include "model/geometry/mugeometryhelpers.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/muroundaway.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinecolor.h"
#include "timeline/mutimelinelanes.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Both bounds belong to the range: 15 lies in 0 to 15.
bool inRange(int n, int nFirst, int nLast)
{
    return n >= nFirst && n <= nLast;
}

// Shared by the lanes and only ever counted up here. The searches by x in lowerBoundX do not add
// to it.
quint64 g_nKeyLookups = 0;

// Half a diamond and a little more: a segment whose ends lie this far
// outside the shown span may still reach into it with a pixel.
constexpr double kPaintMargin = 12;

} // namespace

quint64 MUKeyframeGraphicsItem::keyLookups()
{
    return g_nKeyLookups;
}

MUKeyframeGraphicsItem::MUKeyframeGraphicsItem(MUElementGraphicsItem *pRow, MUKeyframe *pKeyframe)
    : m_pRow(pRow), m_pKeyframe(pKeyframe)
{
    // The row must not be null. Its enabled state is copied once: the row is not the lane's
    // graphics parent, so Qt does not pass later changes on.
    setEnabled(pRow->isEnabled());
    setCursor(Qt::OpenHandCursor);
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
}

MUKeyframeGraphicsItem::~MUKeyframeGraphicsItem() = default;

QList<MUKeyframeSegment *> MUKeyframeGraphicsItem::innerSegments() const
{
    QList<MUKeyframeSegment *> ls;
    if (!m_pKeyframe)
        return ls;
    // The first and the last animation of the keyframe are not segments between two keys and are
    // left out. With 5 animations the indexes 1, 2 and 3 are visited; with 2 or fewer the list
    // stays empty.
    for (int i = 1; i < m_pKeyframe->animationCount() - 1; ++i) {
        if (auto *pSegment = qobject_cast<MUKeyframeSegment *>(m_pKeyframe->animationAt(i)))
            ls << pSegment;
    }
    return ls;
}

// Needs a keyframe: unlike innerSegments it does not test for null. The result is a reference to a
// list, not a copy, so no key may be added or removed while a caller loops over it.
const QList<MUKeyValue *> &MUKeyframeGraphicsItem::keyValues() const
{
    return m_pKeyframe->getKeyValues();
}

// Gives -1 for null and for a key that is not in the lane. The key's time is read in both the fast
// and the slow search, so the pointer must still be a live key value even when it has left the
// keyframe.
int MUKeyframeGraphicsItem::keyIndex(const MUKeyValue *pKeyValue) const
{
    if (!pKeyValue)
        return -1;
    // The keyframe keeps its key values in time order: the key value's time
    // finds it by halving.
    const QList<MUKeyValue *> &lsValues = keyValues();
    const int nTime = pKeyValue->getTime();
    auto it = std::lower_bound(lsValues.cbegin(), lsValues.cend(), nTime, [](const MUKeyValue *p, int t) {
        ++g_nKeyLookups;
        return p->getTime() < t;
    });
    // Several keys may share one time; the halving stops at the first of them, so the rest are
    // compared by address.
    for (; it != lsValues.cend() && (*it)->getTime() == nTime; ++it) {
        ++g_nKeyLookups;
        if (*it == pKeyValue)
            return int(it - lsValues.cbegin());
    }
    // The time did not lead to the key, either because it is not here or because the list is out
    // of order at the moment. A full scan settles it and is counted as one lookup per key.
    g_nKeyLookups += quint64(lsValues.size());
    return lsValues.indexOf(const_cast<MUKeyValue *>(pKeyValue));
}

// The scale is in pixels per second: at 100, a key at 250 ms stands at x 25. Rounding to whole
// pixels lets close times share an x, so a pixel does not identify a key.
int MUKeyframeGraphicsItem::time2Pixel(int nMs) const
{
    return qRound(m_dPps * nMs / 1000.0);
}

// The time the lane shows for a key: one set with setKeyTime goes before the model's own. The test
// for an empty hash spares the lookup while no time is changed.
int MUKeyframeGraphicsItem::keyTime(MUKeyValue *pKeyValue) const
{
    if (m_hashTimes.isEmpty())
        return pKeyValue->getTime();
    const auto it = m_hashTimes.constFind(pKeyValue);
    return it != m_hashTimes.cend() ? it.value() : pKeyValue->getTime();
}

// Only times that differ from the model are stored. Setting a key back to its model time removes
// the entry, so an empty hash means the lane shows the model as it is.
void MUKeyframeGraphicsItem::setKeyTime(MUKeyValue *pKeyValue, int nMs)
{
    if (nMs == pKeyValue->getTime())
        m_hashTimes.remove(pKeyValue);
    else
        m_hashTimes.insert(pKeyValue, nMs);
}

// A drag position wins over the time and is not rounded to a pixel; without one the x comes from
// keyTime and the scale.
double MUKeyframeGraphicsItem::keyX(MUKeyValue *pKeyValue) const
{
    if (!m_hashDragX.isEmpty()) {
        const auto it = m_hashDragX.constFind(pKeyValue);
        if (it != m_hashDragX.cend())
            return it.value();
    }
    return time2Pixel(keyTime(pKeyValue));
}

// Also works for a key that has no item at the moment: the x is kept and used when an item is
// made. It holds until placeKeys clears the drag positions; the key's time is not touched.
void MUKeyframeGraphicsItem::setKeyX(MUKeyValue *pKeyValue, double x)
{
    m_hashDragX.insert(pKeyValue, x);
    if (MUKeyValueGraphicsItem *pItem = m_hashItems.value(pKeyValue))
        pItem->setX(x);
}

void MUKeyframeGraphicsItem::placeKeys(double y, double dPps)
{
    m_dPps = dPps;
    m_hashDragX.clear();
    m_dKeyY = y;
    m_bPlaced = true;
    // A hidden lane answers keysBounds with the rectangle stored here. It has to be emptied first,
    // or the next line would store the old bounds again instead of computing the new ones.
    m_rcPlaced = QRectF();
    m_rcPlaced = keysBounds();
    syncExtent();
}

std::optional<double> MUKeyframeGraphicsItem::minKeyX() const
{
    if (keyValues().isEmpty())
        return std::nullopt;
    return keyX(keyValues().first());
}

std::optional<double> MUKeyframeGraphicsItem::maxKeyX() const
{
    // The keys stand in time order and a drag never moves one past a
    // neighbour: the right-most is the last.
    if (keyValues().isEmpty())
        return std::nullopt;
    return keyX(keyValues().last());
}

QRectF MUKeyframeGraphicsItem::keysBounds() const
{
    if (keyValues().isEmpty())
        return QRectF();
    // Before the first placeKeys there is no height to work with, so a lane with keys reports the
    // size of one diamond at the origin.
    if (!m_bPlaced)
        return QRectF(0, -5, 10, 20);
    // While hidden, the lane keeps the bounds it was last placed with, whatever its keys do
    // meanwhile.
    if (!isVisible() && !m_rcPlaced.isNull())
        return m_rcPlaced;
    const double dMin = *minKeyX();
    // The added 10 is the width of the last diamond. Keys at x 40 and 240 with y 30 give left 40,
    // top 25, width 210 and height 20.
    return QRectF(dMin, m_dKeyY - 5, *maxKeyX() + 10 - dMin, 20);
}

bool MUKeyframeGraphicsItem::isKeySelected(MUKeyValue *pKeyValue) const
{
    return m_setSelected.contains(pKeyValue);
}

// Selects a key whether or not it has an item. With an item, m_setSelected is not written here but
// through the item's report, so a selection that Qt refuses is not recorded either.
void MUKeyframeGraphicsItem::setKeySelected(MUKeyValue *pKeyValue, bool bSelected)
{
    // The item's own selection tells the lane (itemSelectionChanged).
    if (MUKeyValueGraphicsItem *pItem = m_hashItems.value(pKeyValue)) {
        if (pItem->isSelected() != bSelected)
            pItem->setSelected(bSelected);
        return;
    }
    // Without an item the lane applies Qt's rule itself: a hidden or disabled lane takes no new
    // selection, while deselecting works at any time.
    if (!bSelected)
        m_setSelected.remove(pKeyValue);
    else if (isVisible() && isEnabled())
        m_setSelected.insert(pKeyValue);
}

// Records what the item reports and does not call back into it, so setKeySelected and this method
// cannot call each other in a loop.
void MUKeyframeGraphicsItem::itemSelectionChanged(MUKeyValue *pKeyValue, bool bSelected)
{
    if (bSelected)
        m_setSelected.insert(pKeyValue);
    else
        m_setSelected.remove(pKeyValue);
}

// The set has no order of its own, so the keys are sorted by their place in the lane. Keys that
// are no longer in the keyframe are left out.
QList<MUKeyValue *> MUKeyframeGraphicsItem::selectedKeys() const
{
    if (m_setSelected.isEmpty())
        return {};
    QList<QPair<int, MUKeyValue *>> lsPlaced;
    lsPlaced.reserve(m_setSelected.size());
    for (MUKeyValue *pKeyValue : m_setSelected) {
        const int i = keyIndex(pKeyValue);
        if (i >= 0)
            lsPlaced << qMakePair(i, pKeyValue);
    }
    std::sort(lsPlaced.begin(), lsPlaced.end(),
              [](const QPair<int, MUKeyValue *> &a, const QPair<int, MUKeyValue *> &b) { return a.first < b.first; });
    QList<MUKeyValue *> ls;
    ls.reserve(lsPlaced.size());
    for (const auto &placed : qAsConst(lsPlaced))
        ls << placed.second;
    return ls;
}

// Holds just the keys that have an item now, in lane order, not the whole lane; use keyValues for
// that.
QList<MUKeyValueGraphicsItem *> MUKeyframeGraphicsItem::getChildKeyframeItems() const
{
    QList<QPair<int, MUKeyValueGraphicsItem *>> lsPlaced;
    for (auto it = m_hashItems.cbegin(); it != m_hashItems.cend(); ++it)
        lsPlaced << qMakePair(keyIndex(it.key()), it.value());
    std::sort(lsPlaced.begin(), lsPlaced.end(),
              [](const QPair<int, MUKeyValueGraphicsItem *> &a, const QPair<int, MUKeyValueGraphicsItem *> &b) {
                  return a.first < b.first;
              });
    QList<MUKeyValueGraphicsItem *> ls;
    for (const auto &placed : qAsConst(lsPlaced))
        ls << placed.second;
    return ls;
}

// Null does not mean that the key is missing from the lane: a key outside the shown span has no
// item.
MUKeyValueGraphicsItem *MUKeyframeGraphicsItem::getChildItem(MUKeyValue *pKeyValue) const
{
    ++g_nKeyLookups;
    return m_hashItems.value(pKeyValue);
}

MUKeyValue *MUKeyframeGraphicsItem::keyAt(int nMs) const
{
    // The keys stand in time order: the first at that time is found by
    // halving; only a time a drag or the model left behind can stand out
    // of that order.
    const QList<MUKeyValue *> &lsValues = keyValues();
    // Compares the shown times, not the model's, so a key whose time was changed is found at its
    // new time.
    const auto it = std::lower_bound(lsValues.cbegin(), lsValues.cend(), nMs, [this](MUKeyValue *p, int t) {
        ++g_nKeyLookups;
        return keyTime(p) < t;
    });
    if (it != lsValues.cend() && keyTime(*it) == nMs)
        return *it;
    MUKeyValue *pFound = nullptr;
    int nFound = -1;
    // The hash has no order, so when several changed keys have this time the one with the lowest
    // index is taken. This agrees with the search above, which also gives the first key at a time.
    for (auto itTime = m_hashTimes.cbegin(); itTime != m_hashTimes.cend(); ++itTime) {
        ++g_nKeyLookups;
        const int i = itTime.value() == nMs ? keyIndex(itTime.key()) : -1;
        if (i >= 0 && (nFound < 0 || i < nFound)) {
            nFound = i;
            pFound = itTime.key();
        }
    }
    return pFound;
}

// The index of the first key at x or right of it, or the number of keys when there is none. Keys
// at 0, 25, 25 and 50 give 1 for x 25. It relies on the keys standing in x order.
int MUKeyframeGraphicsItem::lowerBoundX(double x) const
{
    const QList<MUKeyValue *> &lsValues = keyValues();
    return int(std::lower_bound(lsValues.cbegin(), lsValues.cend(), x,
                                [this](MUKeyValue *p, double d) { return keyX(p) < d; }) -
               lsValues.cbegin());
}

// The caller takes the item out of m_hashItems itself, as the pointer is dead afterwards.
void MUKeyframeGraphicsItem::dropItem(MUKeyValueGraphicsItem *pItem)
{
    // Its selection stays with the lane.
    pItem->detach();
    if (pItem->scene())
        pItem->scene()->removeItem(pItem);
    delete pItem;
}

void MUKeyframeGraphicsItem::updateShownItems(const QRectF &rcShown, double dPps)
{
    m_dPps = dPps;
    // A diamond covers x to x + 10 and y - 5 to y + 15.
    const bool bShow = m_dKeyY + 15 >= rcShown.top() && m_dKeyY - 5 <= rcShown.bottom() && !rcShown.isEmpty() &&
                       isVisible() && scene() && !keyValues().isEmpty();
    // Nothing to show and nothing to drop. With items left over, a lane that is not shown goes on,
    // so that the loop below removes them.
    if (!bShow && m_hashItems.isEmpty())
        return;
    QGraphicsScene *pScene = scene();
    const QList<MUKeyValue *> &lsValues = keyValues();
    // This is an empty range: for a lane that is not shown, the second loop makes no items.
    int nFrom = 0;
    int nTo = -1;
    if (bShow) {
        // A diamond reaches 10 to the right of its x, so a key up to 10 left of the span still
        // shows. With keys at 0, 100, 200 and 300 and a span from 105 to 200, nFrom is 1 and nTo
        // is 2.
        nFrom = lowerBoundX(rcShown.left() - 10);
        // Searching from the next larger double finds the first key beyond the right edge; one
        // less is the last key at or before it. A key exactly on the edge is thus included.
        nTo = lowerBoundX(std::nextafter(rcShown.right(), HUGE_VAL)) - 1;
    }
    // The item pressed (and dragged) stays while the press lasts.
    QGraphicsItem *pFocus = pScene ? pScene->focusItem() : nullptr;
    QGraphicsItem *pGrabber = pScene ? pScene->mouseGrabberItem() : nullptr;
    for (auto it = m_hashItems.begin(); it != m_hashItems.end();) {
        MUKeyValueGraphicsItem *pItem = it.value();
        const int i = bShow ? keyIndex(it.key()) : -1;
        // The focused or grabbing item is kept outside the span too, but not when the lane is not
        // shown or its key has left the keyframe: i is -1 then and the item goes.
        if ((i >= nFrom && i <= nTo) || (i >= 0 && (pItem == pFocus || pItem == pGrabber))) {
            pItem->setPos(keyX(it.key()), m_dKeyY);
            ++it;
            continue;
        }
        // Erased before the item is deleted, so the hash never holds the dead pointer; erase also
        // gives the next position for the loop.
        it = m_hashItems.erase(it);
        dropItem(pItem);
    }
    for (int i = nFrom; i <= nTo; ++i) {
        MUKeyValue *pKeyValue = lsValues.at(i);
        if (m_hashItems.contains(pKeyValue))
            continue;
        auto *pItem = new MUKeyValueGraphicsItem(this, pKeyValue);
        pItem->setPos(keyX(pKeyValue), m_dKeyY);
        // A key selected while it had no item, or whose item was dropped on scrolling, shows its
        // selection again from the lane's set.
        if (m_setSelected.contains(pKeyValue))
            pItem->setSelected(true);
        m_hashItems.insert(pKeyValue, pItem);
        pScene->addItem(pItem);
    }
}

void MUKeyframeGraphicsItem::keyAdded(MUKeyValue *pKeyValue)
{
    Q_UNUSED(pKeyValue)
    // The key's item comes with the next layout, which places it.
    syncExtent();
}

// The key's address has to leave each of these containers. selectedKeys and keyAt read the times
// of the keys they find there, which would fail on a deleted key.
void MUKeyframeGraphicsItem::removeChildKeyFrameItem(MUKeyValue *pKeyValue)
{
    if (MUKeyValueGraphicsItem *pItem = m_hashItems.take(pKeyValue))
        dropItem(pItem);
    m_setSelected.remove(pKeyValue);
    m_hashTimes.remove(pKeyValue);
    m_hashDragX.remove(pKeyValue);
    m_lsRestore.removeAll(pKeyValue);
    syncExtent();
}

// Unlike removeChildKeyFrameItem, this does not call syncExtent, and it leaves
// m_lsSelectedSegments as it is.
void MUKeyframeGraphicsItem::clearAllChildKeyframeItem()
{
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_hashItems))
        dropItem(pItem);
    m_hashItems.clear();
    m_setSelected.clear();
    m_hashTimes.clear();
    m_hashDragX.clear();
    m_lsRestore.clear();
}

// Moves nothing by itself: it drops the changed time, so keyTime reads the model again. An item
// follows when it is next placed, unless a drag position still holds it.
void MUKeyframeGraphicsItem::moveChildKeyframeItem(MUKeyValue *pKeyValue)
{
    m_hashTimes.remove(pKeyValue);
}

void MUKeyframeGraphicsItem::moveAllChildKeyframeItems()
{
    m_hashTimes.clear();
}

void MUKeyframeGraphicsItem::updateChildKeyframeItemTimes(int nFirst, int nLast)
{
    if (m_hashTimes.isEmpty())
        return;
    const QList<MUKeyValue *> &lsValues = keyValues();
    // Both indexes are included and clipped to the lane: -3 to 99 in a lane of 5 keys covers 0 to
    // 4.
    for (int i = std::max(nFirst, 0); i <= std::min(nLast, int(lsValues.size()) - 1); ++i)
        m_hashTimes.remove(lsValues.at(i));
}

// The key items and the selection follow in itemChange, which Qt calls when the visibility has
// really changed.
void MUKeyframeGraphicsItem::setVisible(bool bVisible)
{
    QGraphicsItem::setVisible(bVisible);
}

QVariant MUKeyframeGraphicsItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Hidden or disabled, the keys lose their selection, as hidden or
    // disabled items do.
    if ((change == ItemVisibleHasChanged || change == ItemEnabledHasChanged) && !value.toBool()) {
        // The key items are not graphics children of the lane, so Qt does not hide or disable them
        // along with it.
        for (MUKeyValueGraphicsItem *pItem : qAsConst(m_hashItems)) {
            if (change == ItemVisibleHasChanged)
                pItem->setVisible(false);
            else
                pItem->setEnabled(false);
        }
        // Selected keys without an item are known only to the set, so no item reports their
        // deselection.
        m_setSelected.clear();
    } else if (change == ItemVisibleHasChanged) {
        // Showing the lane brings its items back but not their selection, which was cleared on
        // hiding. Enabling the lane has no branch here: lockChildKeyframeItem enables the items.
        for (MUKeyValueGraphicsItem *pItem : qAsConst(m_hashItems))
            pItem->setVisible(true);
    }
    return MUTimelineSceneItem::itemChange(change, value);
}

// Reaches the items that exist now and leaves the enabled state of the lane itself alone.
void MUKeyframeGraphicsItem::lockChildKeyframeItem(bool bLock)
{
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_hashItems)) {
        pItem->setEnabled(!bLock);
        pItem->setCursor(bLock ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
}

void MUKeyframeGraphicsItem::selectAllChildKeyframeItems()
{
    if (isVisible() && isEnabled()) {
        const QList<MUKeyValue *> &lsValues = keyValues();
        m_setSelected.reserve(lsValues.size());
        // The set gets the whole lane, including keys outside the shown span; updateShownItems
        // passes the selection on when their items are made.
        for (MUKeyValue *pKeyValue : lsValues)
            m_setSelected.insert(pKeyValue);
        for (MUKeyValueGraphicsItem *pItem : qAsConst(m_hashItems)) {
            if (!pItem->isSelected())
                pItem->setSelected(true);
        }
    }
    m_lsSelectedSegments = innerSegments();
}

void MUKeyframeGraphicsItem::deselectAllChildKeyframeItems()
{
    setSelected(false);
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_hashItems)) {
        if (pItem->isSelected())
            pItem->setSelected(false);
    }
    // The items have reported their own deselection by now; this removes the selected keys that
    // have no item.
    m_setSelected.clear();
    m_lsSelectedSegments.clear();
}

bool MUKeyframeGraphicsItem::isSelectedChildItem() const
{
    return !m_setSelected.isEmpty();
}

// Both the inner segments and the keys must be selected. A lane with neither counts as fully
// selected.
bool MUKeyframeGraphicsItem::isSelectedAllChildItems() const
{
    // The count less 2 is the number of inner segments: 5 animations need 3 selected segments.
    if (m_lsSelectedSegments.size() < m_pKeyframe->animationCount() - 2)
        return false;
    const QList<MUKeyValue *> &lsValues = keyValues();
    // A quick way out. The sizes alone do not prove that the set holds these very keys, so each
    // key is still checked below.
    if (m_setSelected.size() < lsValues.size())
        return false;
    return std::all_of(lsValues.cbegin(), lsValues.cend(),
                       [this](MUKeyValue *p) { return m_setSelected.contains(p); });
}

// A scene has one focus item at most, so this is true when the focused item is a selected key of
// this lane. updateShownItems keeps that item while the key is scrolled out of a shown lane.
bool MUKeyframeGraphicsItem::canChangeGeoChildKeyframeItems() const
{
    return std::any_of(m_hashItems.cbegin(), m_hashItems.cend(),
                       [](const MUKeyValueGraphicsItem *p) { return p->isSelected() && p->hasFocus(); });
}

QString MUKeyframeGraphicsItem::getUnitSign() const
{
    return m_pKeyframe ? m_pKeyframe->getUnitSign() : QString();
}

// Picks the object that holds the property by the property's number, then reads it by name through
// Qt's property system. The ranges must follow any renumbering of the properties. Numbers in no
// range (22, 39 to 62, 70, 90 to 93) and elements of another class, such as 36 on an element that
// is no MUDiv, give an invalid QVariant.
QVariant MUKeyframeGraphicsItem::getCurrentValue() const
{
    MUElement *pElement = m_pRow->getElement();
    const int nProp = m_pKeyframe->getType();
    QObject *pTarget = nullptr;
    if (inRange(nProp, 0, 15) || inRange(nProp, 83, 89) || inRange(nProp, 94, 96))
        pTarget = pElement;
    else if (inRange(nProp, 16, 17))
        pTarget = pElement->getBorder();
    else if (inRange(nProp, 18, 21))
        pTarget = pElement->getBackground();
    else if (inRange(nProp, 23, 29))
        pTarget = dynamic_cast<MUText *>(pElement);
    else if (inRange(nProp, 30, 33))
        pTarget = dynamic_cast<MUImage *>(pElement);
    else if (nProp == 34)
        pTarget = dynamic_cast<MUMedia *>(pElement);
    else if (inRange(nProp, 35, 38)) {
        auto *pDiv = dynamic_cast<MUDiv *>(pElement);
        pTarget = pDiv ? pDiv->getCorner() : nullptr;
    } else if (inRange(nProp, 63, 69))
        pTarget = pElement->getClip();
    else if (inRange(nProp, 71, 74))
        pTarget = pElement->getShadow();
    else if (inRange(nProp, 75, 82))
        pTarget = pElement->getFilter();
    return pTarget ? pTarget->property(m_pKeyframe->getPropertyName().constData()) : QVariant();
}

QString MUKeyframeGraphicsItem::valueText(int nProperty, const QString &strUnit, const QVariant &vValue)
{
    if (nProperty == MU::PropDisplay)
        return vValue.toInt() == 1 ? QCoreApplication::translate("MUKeyframeGraphicsItem", "On")
                                   : QCoreApplication::translate("MUKeyframeGraphicsItem", "Off");
    const double d = vValue.toDouble();
    if (strUnit == QLatin1String("px"))
        return QString::number(roundAway(d)) + QLatin1String("px");
    // Percentages are stored as fractions. A value of 0.5 reads 50.0% for the properties 0 to 5
    // and 30 to 33, and 50% for the others.
    if (strUnit == QLatin1String("%")) {
        if (inRange(nProperty, 0, 5) || inRange(nProperty, 30, 33))
            return QString::number(d * 100, 'f', 1) + QLatin1Char('%');
        return QString::number(roundAway(d * 100)) + QLatin1Char('%');
    }
    if (strUnit == QLatin1String("deg"))
        return QString::number(roundAway(d)) + QChar(0x00B0);
    // Other units have no text; paint draws colors as small squares instead.
    return QString();
}

QRectF MUKeyframeGraphicsItem::extentNow() const
{
    const double w = keyValueSpan(this);
    return w != 0 ? QRectF(0, 0, w, 20) : QRectF();
}

// nIndex is where the caller expects the key. When it is right no search is needed; when it is
// wrong keyIndex looks the key up. A null key or one outside the lane gives no x.
std::optional<double> MUKeyframeGraphicsItem::xOf(MUKeyValue *pKeyValue, int nIndex) const
{
    const QList<MUKeyValue *> &lsValues = keyValues();
    if (nIndex >= 0 && nIndex < lsValues.size() && lsValues.at(nIndex) == pKeyValue)
        return keyX(pKeyValue);
    if (keyIndex(pKeyValue) < 0)
        return std::nullopt;
    return keyX(pKeyValue);
}

QPair<int, int> MUKeyframeGraphicsItem::shownKeyRange(QPainter *pPainter, QWidget *pWidget, double L) const
{
    const int nLast = keyValues().size() - 1;
    // Without a widget, or with a transform that cannot be undone, the shown part is unknown, so
    // the whole lane is drawn.
    if (!pWidget || !pPainter->worldTransform().isInvertible())
        return {0, nLast};
    // What of the lane the widget shows, in the lane's own x.
    const QRectF shown = pPainter->worldTransform().inverted().mapRect(QRectF(pWidget->rect()));
    // The segment ending at the first shown key starts one before it.
    const int nFrom = lowerBoundX(shown.left() + L - kPaintMargin);
    // Not reduced by one: the first key beyond the right edge is the end of a segment that starts
    // in view. With keys at 0, 100, 200, 300 and 400, L 0 and 120 to 180 shown, both searches give
    // 2 and the result is 1 to 2, so paint draws the segment from 100 to 200.
    const int nTo = lowerBoundX(shown.right() + L + kPaintMargin);
    return {std::max(nFrom - 1, 0), std::min(nTo, nLast)};
}

void MUKeyframeGraphicsItem::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *pWidget)
{
    const std::optional<double> dMax = maxKeyX();
    const std::optional<double> dMin = minKeyX();
    const int w = dMax && dMin ? roundAway(*dMax - *dMin) : 0;
    // A lane with no key, with one key, or with its keys at one x has no bar.
    if (w == 0)
        return;
    // The lane draws in its own coordinates, with its first key at 0, so L is taken off each x
    // that keyX gives.
    const double L = *dMin;
    MUElement *pElement = m_pRow->getElement();
    const int nProp = m_pKeyframe->getType();
    const int nId = pElement->getType() == MU::ElementScene ? -1 : pElement->getId();
    const QColor base = isEnabled() ? TimelineColor::getInstance()->getColorKeyFrameFromId(nId) : QColor(85, 85, 85);
    pPainter->fillRect(QRect(0, 2, w, 18), base);

    // Inner segment i runs from key value i - 1 to key value i: only the
    // segments between the keys the widget shows are drawn, whatever the
    // keys' number.
    const int nInner = m_pKeyframe->animationCount() - 2;
    const QPair<int, int> range = shownKeyRange(pPainter, pWidget, L);
    auto segmentAt = [this](int i) { return qobject_cast<MUKeyframeSegment *>(m_pKeyframe->animationAt(i)); };
    const QColor hatch(42, 42, 42);
    pPainter->setBrush(QBrush(hatch, Qt::Dense4Pattern));
    pPainter->setPen(hatch);
    for (int i = std::max(range.first + 1, 1); i <= std::min(range.second, nInner); ++i) {
        MUKeyframeSegment *pSegment = segmentAt(i);
        // A segment with a transition keeps the plain bar; the hatch marks those without one.
        if (!pSegment || (pSegment->canHaveTransition() && pSegment->hasTransition()))
            continue;
        const std::optional<double> xS = xOf(pSegment->getStartKeyValue(), i - 1);
        const std::optional<double> xE = xOf(pSegment->getEndKeyValue(), i);
        if (!xS || !xE)
            continue;
        if (nProp == MU::PropDisplay) {
            // The start value decides the hatch of a display segment. Both branches set the brush,
            // as the segment before may have left the other one.
            if (pSegment->getStartKeyValue()->getValue().toInt() == 1)
                pPainter->setBrush(QBrush(QColor(63, 63, 63), Qt::Dense5Pattern));
            else
                pPainter->setBrush(QBrush(hatch, Qt::Dense4Pattern));
        }
        pPainter->drawRect(QRect(int(*xS - L), 1, int(*xE - *xS), 19));
    }

    pPainter->setBrush(Qt::transparent);
    pPainter->setPen(QPen(QColor(255, 128, 0, 200), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (!m_lsSelectedSegments.isEmpty()) {
        // A segment that left the keyframe may be gone: it is known only by
        // its address until it is found among the keyframe's segments.
        const QList<MUKeyframeSegment *> lsSegments = innerSegments();
        // Maps each segment to its animation index, which starts at 1, so the list of selected
        // segments is checked without a scan per entry.
        QHash<MUKeyframeSegment *, int> hashInner;
        hashInner.reserve(lsSegments.size());
        for (int i = 0; i < lsSegments.size(); ++i)
            hashInner.insert(lsSegments.at(i), i + 1);
        for (int i = 0; i < m_lsSelectedSegments.size();) {
            MUKeyframeSegment *pSegment = m_lsSelectedSegments.at(i);
            const int nIndex = hashInner.value(pSegment, -1);
            const std::optional<double> xS =
                nIndex > 0 ? xOf(pSegment->getStartKeyValue(), nIndex - 1) : std::nullopt;
            const std::optional<double> xE = nIndex > 0 ? xOf(pSegment->getEndKeyValue(), nIndex) : std::nullopt;
            // Drops a selected segment that has left the keyframe, or whose ends are no longer
            // keys of this lane. The index stays after a removal, as the next entry has moved into
            // its place.
            if (!xS || !xE) {
                m_lsSelectedSegments.removeAt(i);
                continue;
            }
            pPainter->drawRect(QRect(int(*xS - L), 2, int(*xE - *xS), 18));
            ++i;
        }
    }

    const QList<MUKeyValue *> &lsValues = keyValues();
    // Values are written only in the lanes of a selected element, and never for the location.
    if (!pElement->isSelected() || nProp == MU::PropLocation || lsValues.isEmpty())
        return;
    const QString strUnit = m_pKeyframe->getUnitSign();
    const QFontMetrics fm = pPainter->fontMetrics();
    // The keys are read by index below, so the loop also stops at the number of keys, not just of
    // segments.
    for (int i = std::max(range.first + 1, 1); i <= std::min(range.second, nInner) && i < lsValues.size(); ++i) {
        MUKeyframeSegment *pSegment = segmentAt(i);
        if (!pSegment || !pSegment->hasTransition())
            continue;
        const double A = keyX(lsValues.at(i - 1));
        const double B = keyX(lsValues.at(i));
        if (strUnit == QLatin1String("color")) {
            const double x1 = A + 6 - L;
            const double x2 = B - 10 - 6 - L;
            // The squares need more than 5 pixels between them. A segment 40 wide has x2 at 24 and
            // the first square ending at 16, which leaves 8 and draws; at 36 wide only 4 remain
            // and nothing is drawn.
            if (x2 - (x1 + 10) > 5) {
                pPainter->fillRect(QRect(int(x1), 7, 10, 10), pSegment->getStartValue().value<QColor>());
                pPainter->fillRect(QRect(int(x2), 7, 10, 10), pSegment->getEndValue().value<QColor>());
            }
            continue;
        }
        const QString strStart = valueText(nProp, strUnit, pSegment->getStartValue());
        const QString strEnd = valueText(nProp, strUnit, pSegment->getEndValue());
        const double x1 = A + 6 - L;
        const double x2 = B - fm.horizontalAdvance(strEnd) - 6 - L;
        // The same rule with the measured text widths: two texts of 30 fit a segment of 80, since
        // 44 - 36 = 8, but not one of 76, which leaves 4.
        if (x2 - (x1 + fm.horizontalAdvance(strStart)) > 5) {
            pPainter->setPen(QColor(241, 241, 241));
            const int y = fm.height() / 2 + 10;
            pPainter->drawText(QPointF(x1, y), strStart);
            pPainter->drawText(QPointF(x2, y), strEnd);
        }
    }
}

// Adds a key at the current time to this property in the breakpoint layouts of the symbol,
// gathered in one command. Nothing happens on a locked element or when this lane already has a key
// at that time.
void MUKeyframeGraphicsItem::submitCmdAddKeyValue()
{
    MUElement *pElement = m_pRow->getElement();
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    MUTimelineView *pView = pScene ? pScene->getView() : nullptr;
    MUDocument *pDocument = pView ? pView->getDocument() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    if (pElement->isLocked() || !pDocument || !pTimeline)
        return;
    const int t = pTimeline->getCurrentTime();
    if (m_pKeyframe->getKeyValue(t))
        return;
    MUSymbol *pSymbol = pDocument->getCurrentSymbol();
    if (!pSymbol || !pSymbol->getBreakpointManager())
        return;
    // Read once, so the layouts all get the value the element has now.
    const QVariant vValue = getCurrentValue();
    const MU::ElementProperty eProp = m_pKeyframe->getType();
    auto pCommand = std::make_unique<MUCommand>(
        pDocument,
        QCoreApplication::translate("MUKeyframeGraphicsItem", "Add Keyframe: %1").arg(MUKeyframe::getNameByType(eProp)),
        nullptr, nullptr);
    const LayoutKey current = pSymbol->getCurrentLayoutId(true);
    for (const QPair<int, int> &layout : pSymbol->getBreakpointManager()->getAllBreakpointIds(true)) {
        MUAnimation *pAnimation = nullptr;
        MUKeyframe *pKeyframe = changedKeyframe(pTimeline, pSymbol, pElement, layout, eProp, &pAnimation);
        // Layouts without such a keyframe, or with a key at this time already, are passed over;
        // the others still get theirs.
        if (!pKeyframe || pKeyframe->getKeyValue(t))
            continue;
        // A key on a motion path needs an anchor point too. Its actions go into the command before
        // the one that adds the key.
        if (auto *pPath = dynamic_cast<MUMotionPathKeyframe *>(pKeyframe)) {
            const int nIndex = pPath->getNewAnchorPointIndex(t);
            if (nIndex >= 0) {
                const QPointF pt = vValue.toPointF();
                QList<MUCommandAction *> ls =
                    MUCommand::createActionsToAddKeyAnchorPoint(pPath, new MUAnchorPoint(pt, pt, pt, t), nIndex);
                pCommand->addActions(ls);
            }
        }
        auto *pAdd = new MUCommandAction(MUCommandAction::AddKeyValue, pDocument, 4, false);
        // The parameters go by position: keyframe, new key value, easing curve type, flag. Each
        // layout gets a key value object of its own.
        pAdd->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(new MUKeyValue(t, vValue), true)
                         << new MUCmdParam(int(pTimeline->getCurrentEasingCurve().type())) << new MUCmdParam(true);
        pCommand->addAction(pAdd);
        // In responsive mode the current layout stops inheriting the property once it gets its own
        // key. The layout (0, 0) and layouts other than the current one keep their setting.
        if (pSymbol->isResponsiveMode() && layout != LayoutKey(0, 0) && pAnimation->isPropInherit(eProp) &&
            layout == current)
            pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, eProp, false);
    }
    // The command is handed over only when it has an action; otherwise the unique_ptr deletes it
    // here.
    if (!pCommand->getActions().isEmpty())
        pDocument->submitCommand(pCommand.release(), false);
}

void MUKeyframeGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent *pEvent)
{
    MUTimelineViewGraphicsScene *pScene = grabOnPress(pEvent);
    if (!pScene)
        return;
    MUElement *pElement = m_pRow->getElement();
    MUCommand *pCommand = pScene->createSelectionCommand();
    auto selectElement = [&] {
        if (!pElement->isSelected())
            pScene->createElemSelectionAct(pElement, true, pCommand);
    };
    // An exact comparison: Ctrl together with another modifier, such as Shift, counts as no Ctrl.
    const bool bControl = pEvent->modifiers() == Qt::ControlModifier;
    const bool bLeft = pEvent->button() == Qt::LeftButton;
    const int t = pScene->pixel2Time(int(pEvent->pos().x()));
    // The press is measured from the lane's origin, so the start time is added: 500 ms into a lane
    // that starts at 1000 looks up 1500.
    m_pPressedSegment = m_pKeyframe->getKeyframeSegment(t + m_pKeyframe->getStartTime());
    // Read before the branches below change the list, as they are chosen by the state before the
    // press.
    const bool bWasSelected = m_pPressedSegment && m_lsSelectedSegments.contains(m_pPressedSegment);
    // The segment's two keys, when both are keys of this lane.
    auto laneKey = [this](MUKeyValue *pKeyValue) { return keyIndex(pKeyValue) >= 0 ? pKeyValue : nullptr; };
    MUKeyValue *pS = m_pPressedSegment ? laneKey(m_pPressedSegment->getStartKeyValue()) : nullptr;
    MUKeyValue *pE = m_pPressedSegment ? laneKey(m_pPressedSegment->getEndKeyValue()) : nullptr;
    // Selects the segment along with its two keys, or nothing at all when one end is not a key of
    // this lane.
    auto selectEnds = [&] {
        if (pS && pE) {
            m_lsSelectedSegments.append(m_pPressedSegment);
            setKeySelected(pS, true);
            setKeySelected(pE, true);
        }
    };
    if (bControl && !bLeft) {
        if (pEvent->button() == Qt::RightButton && !bWasSelected) {
            selectElement();
            m_pRow->deselectAllKeyframeItems();
            selectEnds();
            pScene->deselectOtherElements(pElement, pCommand);
        }
    } else if (bControl && bWasSelected) {
        m_lsSelectedSegments.removeOne(m_pPressedSegment);
        for (MUKeyValue *p : {pS, pE}) {
            if (p && isKeySelected(p))
                setKeySelected(p, false);
        }
        if (m_pRow->isSelected())
            m_pRow->setSelected(false);
        // Neighbouring segments share a key, which was just deselected. With A to B and B to C
        // selected, a Ctrl press on B to C clears B and C, and this loop selects B again for A to
        // B.
        for (int i = 0; i < m_lsSelectedSegments.size();) {
            MUKeyValue *pA = laneKey(m_lsSelectedSegments.at(i)->getStartKeyValue());
            MUKeyValue *pB = laneKey(m_lsSelectedSegments.at(i)->getEndKeyValue());
            if (!pA || !pB) {
                m_lsSelectedSegments.removeAt(i);
                continue;
            }
            setKeySelected(pA, true);
            setKeySelected(pB, true);
            ++i;
        }
    } else if (bControl) {
        selectElement();
        selectEnds();
    } else if (!bWasSelected) {
        selectElement();
        pScene->deselectLabelAndTriggerItems();
        // The old selection goes first, so that it does not take the newly selected segment with
        // it.
        m_pRow->deselectAllKeyframeItems();
        selectEnds();
        pScene->deselectOtherElements(pElement, pCommand);
    } else {
        // A press on a selected segment keeps the rest of the selection, so that all of it can be
        // dragged. mouseReleaseEvent narrows it to this segment when nothing was moved.
        for (MUKeyValue *p : {pS, pE}) {
            if (p && !isKeySelected(p))
                setKeySelected(p, true);
        }
    }
    // The lane's own selected state follows its keys: it is selected when at least one of them is.
    const bool bAny = isSelectedChildItem();
    if (isSelected() != bAny)
        setSelected(bAny);
    if (pScene->getView())
        pScene->getView()->stopCanvasTextEdit();
    // Run at the end, when the branches above have added their element selections to the command.
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    update();
}

void MUKeyframeGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        setCursor(Qt::OpenHandCursor);
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    // A Ctrl press has done its selecting already, so its release must not narrow the result.
    if (!pScene || pEvent->button() != Qt::LeftButton || pEvent->modifiers() == Qt::ControlModifier)
        return;
    MUCommand *pCommand = pScene->createSelectionCommand();
    if (m_pPressedSegment && m_lsSelectedSegments.contains(m_pPressedSegment)) {
        auto laneKey = [this](MUKeyValue *pKeyValue) { return keyIndex(pKeyValue) >= 0 ? pKeyValue : nullptr; };
        MUKeyValue *pS = laneKey(m_pPressedSegment->getStartKeyValue());
        MUKeyValue *pE = laneKey(m_pPressedSegment->getEndKeyValue());
        // A click without a move: only now is it clear that no drag was meant, so the selection
        // shrinks to the pressed segment.
        if (!pScene->isMoved()) {
            if (m_pRow->isSelected())
                m_pRow->setSelected(false);
            pScene->deselectLabelAndTriggerItems();
            m_pRow->deselectAllKeyframeItems();
            // Put back because the deselection above covers this lane too.
            m_lsSelectedSegments.append(m_pPressedSegment);
            pScene->deselectOtherElements(m_pRow->getElement(), pCommand);
        }
        // After a click this selects the two keys again; after a drag it only adds an end that is
        // no longer selected.
        for (MUKeyValue *p : {pS, pE}) {
            if (p && !isKeySelected(p))
                setKeySelected(p, true);
        }
        setSelected(true);
    }
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    // The easing button shows what the new segment selection shares.
    MUTimelineView *pView = pScene->getView();
    MUTimelineWindow *pWindow = pView ? pView->getTimelineWindow() : nullptr;
    if (MUTimelineCaptionPanel *pCaption = pWindow ? pWindow->getTimelineCaptionPanel() : nullptr)
        pCaption->updateEasingCurveUI();
}
