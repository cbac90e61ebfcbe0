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

bool inRange(int n, int nFirst, int nLast)
{
    return n >= nFirst && n <= nLast;
}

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
    setEnabled(pRow->isEnabled());
    setCursor(Qt::OpenHandCursor);
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
}

MUKeyframeGraphicsItem::~MUKeyframeGraphicsItem()
{
    m_lsKeyValueItems.clear();
}

QList<MUKeyframeSegment *> MUKeyframeGraphicsItem::innerSegments() const
{
    QList<MUKeyframeSegment *> ls;
    if (!m_pKeyframe)
        return ls;
    for (int i = 1; i < m_pKeyframe->animationCount() - 1; ++i) {
        if (auto *pSegment = qobject_cast<MUKeyframeSegment *>(m_pKeyframe->animationAt(i)))
            ls << pSegment;
    }
    return ls;
}

MUKeyValueGraphicsItem *MUKeyframeGraphicsItem::getChildItem(MUKeyValue *pKeyValue) const
{
    ++g_nKeyLookups;
    return m_hashItems.value(pKeyValue);
}

MUKeyValueGraphicsItem *MUKeyframeGraphicsItem::getChildItem(int nMs) const
{
    // The items stand in time order: the first at that time is found by
    // halving, and the scan below is only for a list a drag left unordered.
    const auto it = std::lower_bound(m_lsKeyValueItems.cbegin(), m_lsKeyValueItems.cend(), nMs,
                                     [](const MUKeyValueGraphicsItem *p, int t) {
                                         ++g_nKeyLookups;
                                         return p->getTime() < t;
                                     });
    if (it != m_lsKeyValueItems.cend() && (*it)->getTime() == nMs)
        return *it;
    for (MUKeyValueGraphicsItem *pItem : m_lsKeyValueItems) {
        ++g_nKeyLookups;
        if (pItem->getTime() == nMs)
            return pItem;
    }
    return nullptr;
}

int MUKeyframeGraphicsItem::indexOfChildItem(const MUKeyValueGraphicsItem *pItem) const
{
    // The items follow their key values, which the keyframe keeps in time
    // order: the key value's time finds the item by halving.
    if (pItem && pItem->getKeyValue()) {
        const int nTime = pItem->getKeyValue()->getTime();
        const auto it = std::lower_bound(m_lsKeyValueItems.cbegin(), m_lsKeyValueItems.cend(), nTime,
                                         [](const MUKeyValueGraphicsItem *p, int t) {
                                             ++g_nKeyLookups;
                                             return p->getKeyValue()->getTime() < t;
                                         });
        if (it != m_lsKeyValueItems.cend() && *it == pItem)
            return int(it - m_lsKeyValueItems.cbegin());
    }
    g_nKeyLookups += quint64(m_lsKeyValueItems.size());
    return m_lsKeyValueItems.indexOf(const_cast<MUKeyValueGraphicsItem *>(pItem));
}

int MUKeyframeGraphicsItem::keyValueIndex(MUKeyValue *pKeyValue) const
{
    const QList<MUKeyValue *> &lsValues = m_pKeyframe->getKeyValues();
    // While the row builds the lane, each key value is the next one.
    const int nNext = m_lsKeyValueItems.size();
    ++g_nKeyLookups;
    if (nNext < lsValues.size() && lsValues.at(nNext) == pKeyValue)
        return nNext;
    const auto it = std::lower_bound(lsValues.cbegin(), lsValues.cend(), pKeyValue->getTime(),
                                     [](const MUKeyValue *p, int t) {
                                         ++g_nKeyLookups;
                                         return p->getTime() < t;
                                     });
    if (it != lsValues.cend() && *it == pKeyValue)
        return int(it - lsValues.cbegin());
    g_nKeyLookups += quint64(lsValues.size());
    return lsValues.indexOf(pKeyValue);
}

void MUKeyframeGraphicsItem::createChildKeyFrameItem(MUKeyValue *pKeyValue)
{
    auto *pItem = new MUKeyValueGraphicsItem(this, pKeyValue);
    if (scene())
        scene()->addItem(pItem);
    const int nIndex = keyValueIndex(pKeyValue);
    if (nIndex < 0 || nIndex >= m_lsKeyValueItems.size())
        m_lsKeyValueItems.append(pItem);
    else
        m_lsKeyValueItems.insert(nIndex, pItem);
    m_hashItems.insert(pKeyValue, pItem);
}

void MUKeyframeGraphicsItem::removeChildKeyFrameItem(MUKeyValue *pKeyValue)
{
    MUKeyValueGraphicsItem *pItem = getChildItem(pKeyValue);
    if (!pItem)
        return;
    prepareGeometryChange();
    if (pItem->scene())
        pItem->scene()->removeItem(pItem);
    const int nIndex = indexOfChildItem(pItem);
    if (nIndex >= 0)
        m_lsKeyValueItems.removeAt(nIndex);
    m_hashItems.remove(pKeyValue);
    delete pItem;
}

void MUKeyframeGraphicsItem::clearAllChildKeyframeItem()
{
    prepareGeometryChange();
    // Last first: the scene finds each top-level item it lets go of by a
    // scan from its own list's end.
    for (int i = m_lsKeyValueItems.size() - 1; i >= 0; --i) {
        MUKeyValueGraphicsItem *pItem = m_lsKeyValueItems.at(i);
        if (pItem->scene())
            pItem->scene()->removeItem(pItem);
        delete pItem;
    }
    m_lsKeyValueItems.clear();
    m_hashItems.clear();
}

void MUKeyframeGraphicsItem::moveChildKeyframeItem(MUKeyValue *pKeyValue)
{
    if (MUKeyValueGraphicsItem *pItem = getChildItem(pKeyValue))
        pItem->setTime(pKeyValue->getTime());
}

void MUKeyframeGraphicsItem::moveAllChildKeyframeItems()
{
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_lsKeyValueItems))
        pItem->setTime(pItem->getKeyValue()->getTime());
}

void MUKeyframeGraphicsItem::updateChildKeyframeItemTimes(int nFirst, int nLast)
{
    for (int i = std::max(nFirst, 0); i <= std::min(nLast, int(m_lsKeyValueItems.size()) - 1); ++i)
        m_lsKeyValueItems.at(i)->setTime(m_lsKeyValueItems.at(i)->getKeyValue()->getTime());
}

void MUKeyframeGraphicsItem::setVisible(bool bVisible)
{
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_lsKeyValueItems))
        pItem->setVisible(bVisible);
    QGraphicsItem::setVisible(bVisible);
}

void MUKeyframeGraphicsItem::lockChildKeyframeItem(bool bLock)
{
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_lsKeyValueItems)) {
        pItem->setEnabled(!bLock);
        pItem->setCursor(bLock ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
}

void MUKeyframeGraphicsItem::selectAllChildKeyframeItems()
{
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_lsKeyValueItems)) {
        if (!pItem->isSelected())
            pItem->setSelected(true);
    }
    m_lsSelectedSegments = innerSegments();
}

void MUKeyframeGraphicsItem::deselectAllChildKeyframeItems()
{
    setSelected(false);
    for (MUKeyValueGraphicsItem *pItem : qAsConst(m_lsKeyValueItems)) {
        if (pItem->isSelected())
            pItem->setSelected(false);
    }
    m_lsSelectedSegments.clear();
}

bool MUKeyframeGraphicsItem::isSelectedChildItem() const
{
    return MUTimelineLanes::anySelected(m_lsKeyValueItems);
}

bool MUKeyframeGraphicsItem::isSelectedAllChildItems() const
{
    if (m_lsSelectedSegments.size() < m_pKeyframe->animationCount() - 2)
        return false;
    for (MUKeyValueGraphicsItem *pItem : m_lsKeyValueItems) {
        if (!pItem->isSelected())
            return false;
    }
    return true;
}

MUKeyValueGraphicsItem *MUKeyframeGraphicsItem::getItemHasMaxPos() const
{
    // The items stand in time order and a drag never moves one past a
    // neighbour: the right-most is the last, or the first of those level
    // with it.
    if (m_lsKeyValueItems.isEmpty())
        return nullptr;
    int i = m_lsKeyValueItems.size() - 1;
    while (i > 0 && m_lsKeyValueItems.at(i - 1)->x() == m_lsKeyValueItems.at(i)->x())
        --i;
    return m_lsKeyValueItems.at(i);
}

MUKeyValueGraphicsItem *MUKeyframeGraphicsItem::getItemHasMinPos() const
{
    return m_lsKeyValueItems.isEmpty() ? nullptr : m_lsKeyValueItems.first();
}

bool MUKeyframeGraphicsItem::canChangeGeoChildKeyframeItems() const
{
    return MUTimelineLanes::hasFocusedSelection(m_lsKeyValueItems);
}

QString MUKeyframeGraphicsItem::getUnitSign() const
{
    return m_pKeyframe ? m_pKeyframe->getUnitSign() : QString();
}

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
    if (strUnit == QLatin1String("%")) {
        if (inRange(nProperty, 0, 5) || inRange(nProperty, 30, 33))
            return QString::number(d * 100, 'f', 1) + QLatin1Char('%');
        return QString::number(roundAway(d * 100)) + QLatin1Char('%');
    }
    if (strUnit == QLatin1String("deg"))
        return QString::number(roundAway(d)) + QChar(0x00B0);
    return QString();
}

QRectF MUKeyframeGraphicsItem::boundingRect() const
{
    const double w = keyValueSpan(this);
    return w != 0 ? QRectF(0, 0, w, 20) : QRectF();
}

MUKeyValueGraphicsItem *MUKeyframeGraphicsItem::itemOf(MUKeyValue *pKeyValue, int nIndex) const
{
    MUKeyValueGraphicsItem *pItem = m_lsKeyValueItems.value(nIndex);
    return pItem && pItem->getKeyValue() == pKeyValue ? pItem : getChildItem(pKeyValue);
}

QPair<int, int> MUKeyframeGraphicsItem::shownItemRange(QPainter *pPainter, QWidget *pWidget, double L) const
{
    const int nLast = m_lsKeyValueItems.size() - 1;
    if (!pWidget || !pPainter->worldTransform().isInvertible())
        return {0, nLast};
    // What of the lane the widget shows, in the lane's own x.
    const QRectF shown = pPainter->worldTransform().inverted().mapRect(QRectF(pWidget->rect()));
    const double dFrom = shown.left() + L - kPaintMargin;
    const double dTo = shown.right() + L + kPaintMargin;
    auto lessX = [](const MUKeyValueGraphicsItem *p, double x) { return p->x() < x; };
    // The segment ending at the first shown item starts one before it.
    const int nFrom = int(std::lower_bound(m_lsKeyValueItems.cbegin(), m_lsKeyValueItems.cend(), dFrom, lessX) -
                          m_lsKeyValueItems.cbegin());
    const int nTo = int(std::lower_bound(m_lsKeyValueItems.cbegin(), m_lsKeyValueItems.cend(), dTo, lessX) -
                        m_lsKeyValueItems.cbegin());
    return {std::max(nFrom - 1, 0), std::min(nTo, nLast)};
}

void MUKeyframeGraphicsItem::paint(QPainter *pPainter, const QStyleOptionGraphicsItem *, QWidget *pWidget)
{
    // One scan for each end: both are needed below.
    const auto *pMax = getItemHasMaxPos();
    const auto *pMin = getItemHasMinPos();
    const int w = pMax && pMin ? roundAway(pMax->x() - pMin->x()) : 0;
    if (w == 0)
        return;
    const double L = pMin->x();
    MUElement *pElement = m_pRow->getElement();
    const int nProp = m_pKeyframe->getType();
    const int nId = pElement->getType() == MU::ElementScene ? -1 : pElement->getId();
    const QColor base = isEnabled() ? TimelineColor::getInstance()->getColorKeyFrameFromId(nId) : QColor(85, 85, 85);
    pPainter->fillRect(QRect(0, 2, w, 18), base);

    // Inner segment i runs from key value i - 1 to key value i, and the
    // items stand in the key values' order: only the segments between the
    // items the widget shows are drawn, whatever the keys' number.
    const int nInner = m_pKeyframe->animationCount() - 2;
    const QPair<int, int> range = shownItemRange(pPainter, pWidget, L);
    auto segmentAt = [this](int i) { return qobject_cast<MUKeyframeSegment *>(m_pKeyframe->animationAt(i)); };
    const QColor hatch(42, 42, 42);
    pPainter->setBrush(QBrush(hatch, Qt::Dense4Pattern));
    pPainter->setPen(hatch);
    for (int i = std::max(range.first + 1, 1); i <= std::min(range.second, nInner); ++i) {
        MUKeyframeSegment *pSegment = segmentAt(i);
        if (!pSegment || (pSegment->canHaveTransition() && pSegment->hasTransition()))
            continue;
        MUKeyValueGraphicsItem *pS = itemOf(pSegment->getStartKeyValue(), i - 1);
        MUKeyValueGraphicsItem *pE = itemOf(pSegment->getEndKeyValue(), i);
        if (!pS || !pE)
            continue;
        if (nProp == MU::PropDisplay) {
            if (pSegment->getStartKeyValue()->getValue().toInt() == 1)
                pPainter->setBrush(QBrush(QColor(63, 63, 63), Qt::Dense5Pattern));
            else
                pPainter->setBrush(QBrush(hatch, Qt::Dense4Pattern));
        }
        pPainter->drawRect(QRect(int(pS->x() - L), 1, int(pE->x() - pS->x()), 19));
    }

    pPainter->setBrush(Qt::transparent);
    pPainter->setPen(QPen(QColor(255, 128, 0, 200), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (!m_lsSelectedSegments.isEmpty()) {
        // A segment that left the keyframe may be gone: it is known only by
        // its address until it is found among the keyframe's segments.
        const QList<MUKeyframeSegment *> lsSegments = innerSegments();
        QHash<MUKeyframeSegment *, int> hashInner;
        hashInner.reserve(lsSegments.size());
        for (int i = 0; i < lsSegments.size(); ++i)
            hashInner.insert(lsSegments.at(i), i + 1);
        for (int i = 0; i < m_lsSelectedSegments.size();) {
            MUKeyframeSegment *pSegment = m_lsSelectedSegments.at(i);
            const int nIndex = hashInner.value(pSegment, -1);
            MUKeyValueGraphicsItem *pS = nIndex > 0 ? itemOf(pSegment->getStartKeyValue(), nIndex - 1) : nullptr;
            MUKeyValueGraphicsItem *pE = nIndex > 0 ? itemOf(pSegment->getEndKeyValue(), nIndex) : nullptr;
            if (!pS || !pE) {
                m_lsSelectedSegments.removeAt(i);
                continue;
            }
            pPainter->drawRect(QRect(int(pS->x() - L), 2, int(pE->x() - pS->x()), 18));
            ++i;
        }
    }

    if (!pElement->isSelected() || nProp == MU::PropLocation || m_lsKeyValueItems.isEmpty())
        return;
    const QString strUnit = m_pKeyframe->getUnitSign();
    const QFontMetrics fm = pPainter->fontMetrics();
    for (int i = std::max(range.first + 1, 1); i <= std::min(range.second, nInner) && i < m_lsKeyValueItems.size();
         ++i) {
        MUKeyframeSegment *pSegment = segmentAt(i);
        if (!pSegment || !pSegment->hasTransition())
            continue;
        const double A = m_lsKeyValueItems.at(i - 1)->x();
        const double B = m_lsKeyValueItems.at(i)->x();
        if (strUnit == QLatin1String("color")) {
            const double x1 = A + 6 - L;
            const double x2 = B - 10 - 6 - L;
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
        if (x2 - (x1 + fm.horizontalAdvance(strStart)) > 5) {
            pPainter->setPen(QColor(241, 241, 241));
            const int y = fm.height() / 2 + 10;
            pPainter->drawText(QPointF(x1, y), strStart);
            pPainter->drawText(QPointF(x2, y), strEnd);
        }
    }
}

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
        if (!pKeyframe || pKeyframe->getKeyValue(t))
            continue;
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
        pAdd->m_lsParams << new MUCmdParam(pKeyframe, false) << new MUCmdParam(new MUKeyValue(t, vValue), true)
                         << new MUCmdParam(int(pTimeline->getCurrentEasingCurve().type())) << new MUCmdParam(true);
        pCommand->addAction(pAdd);
        if (pSymbol->isResponsiveMode() && layout != LayoutKey(0, 0) && pAnimation->isPropInherit(eProp) &&
            layout == current)
            pCommand->createActionsToChangeAnimationInherit(pAnimation, layout, eProp, false);
    }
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
    const bool bControl = pEvent->modifiers() == Qt::ControlModifier;
    const bool bLeft = pEvent->button() == Qt::LeftButton;
    const int t = pScene->pixel2Time(int(pEvent->pos().x()));
    m_pPressedSegment = m_pKeyframe->getKeyframeSegment(t + m_pKeyframe->getStartTime());
    const bool bWasSelected = m_pPressedSegment && m_lsSelectedSegments.contains(m_pPressedSegment);
    MUKeyValueGraphicsItem *pS = m_pPressedSegment ? getChildItem(m_pPressedSegment->getStartKeyValue()) : nullptr;
    MUKeyValueGraphicsItem *pE = m_pPressedSegment ? getChildItem(m_pPressedSegment->getEndKeyValue()) : nullptr;
    auto selectEnds = [&] {
        if (pS && pE) {
            m_lsSelectedSegments.append(m_pPressedSegment);
            pS->setSelected(true);
            pE->setSelected(true);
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
        for (MUKeyValueGraphicsItem *p : {pS, pE}) {
            if (p && p->isSelected())
                p->setSelected(false);
        }
        if (m_pRow->isSelected())
            m_pRow->setSelected(false);
        for (int i = 0; i < m_lsSelectedSegments.size();) {
            MUKeyValueGraphicsItem *pA = getChildItem(m_lsSelectedSegments.at(i)->getStartKeyValue());
            MUKeyValueGraphicsItem *pB = getChildItem(m_lsSelectedSegments.at(i)->getEndKeyValue());
            if (!pA || !pB) {
                m_lsSelectedSegments.removeAt(i);
                continue;
            }
            pA->setSelected(true);
            pB->setSelected(true);
            ++i;
        }
    } else if (bControl) {
        selectElement();
        selectEnds();
    } else if (!bWasSelected) {
        selectElement();
        pScene->deselectLabelAndTriggerItems();
        m_pRow->deselectAllKeyframeItems();
        selectEnds();
        pScene->deselectOtherElements(pElement, pCommand);
    } else {
        for (MUKeyValueGraphicsItem *p : {pS, pE}) {
            if (p && !p->isSelected())
                p->setSelected(true);
        }
    }
    const bool bAny = isSelectedChildItem();
    if (isSelected() != bAny)
        setSelected(bAny);
    if (pScene->getView())
        pScene->getView()->stopCanvasTextEdit();
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    update();
}

void MUKeyframeGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        setCursor(Qt::OpenHandCursor);
    MUTimelineViewGraphicsScene *pScene = timelineScene();
    if (!pScene || pEvent->button() != Qt::LeftButton || pEvent->modifiers() == Qt::ControlModifier)
        return;
    MUCommand *pCommand = pScene->createSelectionCommand();
    if (m_pPressedSegment && m_lsSelectedSegments.contains(m_pPressedSegment)) {
        MUKeyValueGraphicsItem *pS = getChildItem(m_pPressedSegment->getStartKeyValue());
        MUKeyValueGraphicsItem *pE = getChildItem(m_pPressedSegment->getEndKeyValue());
        if (!pScene->isMoved()) {
            if (m_pRow->isSelected())
                m_pRow->setSelected(false);
            pScene->deselectLabelAndTriggerItems();
            m_pRow->deselectAllKeyframeItems();
            m_lsSelectedSegments.append(m_pPressedSegment);
            pScene->deselectOtherElements(m_pRow->getElement(), pCommand);
        }
        for (MUKeyValueGraphicsItem *p : {pS, pE}) {
            if (p && !p->isSelected())
                p->setSelected(true);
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
