// The layer list's geometry, paint pass and icon hit test. Rows are painted
// into one reusable back buffer beside the view's row items.
#include "timeline/mutimelinescenepanel.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mulayoutkeys.h"
#include "model/elements/muelement.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinecolor.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyleOption>

#include <cmath>

namespace {

// Paints the 300-px-wide layer list and tells which icon, row or lane lies under a point. Both
// jobs walk the scene's element items and derive every place from an item's y plus originY(): the
// row's top is 24 below that sum in the panel, and 36 above it in the back buffer, which is drawn
// 60 px down. paintEvent draws the two header bands directly, fills the buffer row by row, hands
// the lanes of expanded rows to paintLanes, then copies the buffer under the bands. getIconType
// repeats the same offsets and columns, so a change to the painted layout must be made there too.
const QColor kBand(0x33, 0x33, 0x33);
const QColor kTriggerBand(0x24, 0x24, 0x24);
const QColor kText(0xF1, 0xF1, 0xF1);
const QColor kTextDisabled(0x7C, 0x7C, 0x7C);
const QColor kOverride(0xF7, 0x94, 0x1D);
const QColor kRow(0x3F, 0x3F, 0x3F);
const QColor kSelected(0x67, 0x67, 0x67);
const QColor kLine(0x2A, 0x2A, 0x2A);
const QColor kInnerEdge(0x4E, 0x4E, 0x4E);
const QColor kDrop(0x00, 0xAC, 0xE3);

// Band of a 20-px row whose top is nTop: the 21 lines from its top to
// its top + 20.
bool inBand(double y, double dTop)
{
    // Both ends are closed, so two rows 20 px apart share a line: with tops 84 and 104, y = 104
    // lies in both, and the item that getIconType tests first gets it.
    return dTop <= y && y <= dTop + 20;
}

} // namespace

// Accepts null, and a null result tells the callers that the row has no playback lane to draw,
// measure or hit.
QGraphicsItem *MUTimelineScenePanel::playbackLaneOf(MUElementGraphicsItem *pItem)
{
    return pItem ? pItem->getPlaybackPane() : nullptr;
}

// Climbs the parents and adds 16 px for each one below the scene: a child of the scene gets 0, an
// element two groups deep gets 32. A null element gives 0.
int MUTimelineScenePanel::getIndentation(MUElement *pElement) const
{
    int nIndent = 0;
    for (MUElement *pParent = pElement ? pElement->getParent() : nullptr; pParent; pParent = pParent->getParent()) {
        if (pParent->getType() == MU::ElementScene)
            break;
        nIndent += 16;
    }
    return nIndent;
}

// A collapsed row is 20 px whatever lanes it has. Expanded, a row with a playback lane and three
// keyframe lanes is 20 + 20 + 60 = 100 px. The drop line below a row is placed with this, so it
// has to agree with where the lanes stand. The item must not be null.
int MUTimelineScenePanel::getItemTotalHeight(MUElementGraphicsItem *pItem)
{
    if (!pItem->getElement()->isExpandedKeyframe())
        return 20;
    return 20 + (playbackLaneOf(pItem) ? 20 : 0) + 20 * pItem->getKeyframeItems().size();
}

// For the base layout the timeline is asked about the element without naming a layout, for another
// layout only about that one. Without a timeline nothing counts as overridden, so names keep their
// normal colour.
bool MUTimelineScenePanel::isElementOverridden(MUElement *pElement) const
{
    MUTimeline *pTimeline = timeline();
    if (!pTimeline)
        return false;
    const LayoutKey layout = pTimeline->getLayoutID();
    return isBaseLayout(layout) ? !pTimeline->isAllAnimPropsInheritFromBase(pElement)
                                : !pTimeline->isAnimInherit(pElement, layout);
}

// Same choice as isElementOverridden, for one property. The number is cast without a check, so it
// must be a value of MU::ElementProperty.
bool MUTimelineScenePanel::isPropOverridden(MUElement *pElement, int nProperty) const
{
    MUTimeline *pTimeline = timeline();
    if (!pTimeline)
        return false;
    const LayoutKey layout = pTimeline->getLayoutID();
    const auto eProperty = static_cast<MU::ElementProperty>(nProperty);
    return isBaseLayout(layout) ? !pTimeline->isAllAnimPropInheritFromBase(pElement, eProperty)
                                : !pTimeline->isAnimPropInherit(pElement, eProperty, layout);
}

QString MUTimelineScenePanel::laneValueText(int nProperty, const QString &strUnit, const QVariant &vValue)
{
    // These two get no text: paintLanes leaves the location's value column empty and draws a
    // swatch for a colour.
    if (nProperty == MU::PropLocation || strUnit == QLatin1String("color"))
        return QString();
    // Adding 0.5 before floor rounds halves upward, so 2.5 gives 3 and -2.5 gives -2. The 'g'
    // format keeps six digits, so 1234567 turns into 1.23457e+06.
    if (strUnit == QLatin1String("px") || strUnit == QLatin1String("deg"))
        return QString::number(std::floor(vValue.toDouble() + 0.5), 'g', 6);
    // The value is stored as a fraction and shown without a percent sign: 0.256 reads 25.6 for the
    // properties in the two number ranges and 26 for the others. Renumbering the properties would
    // shift which ones get a decimal.
    if (strUnit == QLatin1String("%")) {
        const bool bOneDecimal = (nProperty >= 0 && nProperty <= 5) || (nProperty >= 30 && nProperty <= 33);
        return QString::number(vValue.toDouble() * 100, 'f', bOneDecimal ? 1 : 0);
    }
    // Only the value 1 reads as on; anything else, including a value that does not convert to a
    // number, reads as off.
    if (nProperty == MU::PropDisplay)
        return vValue.toInt() == 1 ? QCoreApplication::translate("QCoreApplication", "On")
                                   : QCoreApplication::translate("QCoreApplication", "Off");
    return vValue.toString();
}

void MUTimelineScenePanel::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass has to draw this primitive itself for a style sheet background to
    // show.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    const bool bEnabled = isEnabled();
    // This band is 42 px high and the next one 18, which together make the 60 px above the rows.
    painter.fillRect(0, 0, 300, 42, kBand);
    painter.setPen(bEnabled ? kText : kTextDisabled);
    painter.drawPixmap(m_rcLabelIcon, bEnabled ? m_pixLabel : m_pixLabelDisabled);

    MUTimeline *pTimeline = timeline();
    painter.fillRect(0, 42, 300, 18, kTriggerBand);
    painter.drawPixmap(m_rcExpandAllIcon, bEnabled ? m_pixExpandAll : m_pixExpandAllDisabled);
    painter.drawText(m_rcActionsText, Qt::AlignVCenter, tr("Actions"));
    painter.drawPixmap(m_rcActionIcon, bEnabled ? m_pixAction : m_pixActionDisabled);
    // A missing timeline or listener list counts as having no events, so the icon stays plain.
    const bool bTimelineEvents = pTimeline && pTimeline->getEventListenerList() &&
                                 !pTimeline->getEventListenerList()->getEventListeners().isEmpty();
    painter.drawPixmap(m_rcOpenActionsIcon, !bEnabled ? m_pixOpenActionsDisabled
                                            : (bTimelineEvents ? m_pixOpenActionsHilight : m_pixOpenActions));
    painter.drawPixmap(m_rcVisibleAllIcon, bEnabled ? m_pixVisibleAll : m_pixVisibleAllDisabled);
    painter.drawPixmap(m_rcLockAllIcon, bEnabled ? m_pixLockAll : m_pixLockAllDisabled);

    // The buffer starts at y = 60 and so reaches 36 px past the panel's bottom edge, where the
    // widget clips it. Nothing is built for a panel of 24 px or less.
    const int nBufferHeight = height() - 24;
    if (nBufferHeight > 0) {
        // The buffer is kept between paints and made anew only when it is missing, too narrow or
        // of another height.
        if (m_pixBuffer.isNull() || m_pixBuffer.width() < 300 || m_pixBuffer.height() != nBufferHeight)
            m_pixBuffer = QPixmap(300, nBufferHeight);
        // A new pixmap holds undefined pixels and a reused one the previous paint, so it is
        // cleared before any row is drawn.
        m_pixBuffer.fill(kBand);
        QPainter p(&m_pixBuffer);
        p.setFont(font());
        const QFontMetrics fm(font());
        const int fh = fm.height();
        // Centres a line of text in a 20-px row: a 14-px font starts 3 px below the row's top.
        const int t = (20 - fh) / 2;
        const int nOrigin = originY();
        // This caption's width serves as the least room a lane label gets; paintLanes falls back
        // on it for deeply indented rows.
        const int nLabelW = fm.horizontalAdvance(tr("Background Color")) + 2;
        p.setPen(kText);
        MUTimelineViewGraphicsScene *pScene = sceneGraph();
        const QList<MUElementGraphicsItem *> lsItems = pScene ? pScene->getElementItems() : QList<MUElementGraphicsItem *>();
        // True only for the first visible row of the list. Hidden rows are skipped before the flag
        // is cleared, so they do not use it up.
        bool bLowest = true;
        for (MUElementGraphicsItem *pItem : lsItems) {
            if (!pItem->isVisible())
                continue;
            MUElement *pElement = pItem->getElement();
            const bool bScene = pElement->getType() == MU::ElementScene;
            // Buffer coordinate of the row: 24 below the item's place in the panel, less the 60 px
            // of the header bands.
            const int top = static_cast<int>(pItem->pos().y() + nOrigin - 36.0);
            // A row with a single line inside the buffer still counts: top -19 is drawn, top -20
            // is not.
            const bool bOnScreen = top + 20 > 0 && top + 1 < nBufferHeight;
            const int nIndent = getIndentation(pElement);
            int nDrop = 0;
            if (bOnScreen) {
                bool bLaneSelected = false;
                for (MUKeyframeGraphicsItem *pLane : pItem->getKeyframeItems())
                    bLaneSelected = bLaneSelected || pLane->isSelected();
                // A group is also marked selected in the model while one of its children is. It is
                // highlighted only when no child is selected or when one of its own lanes is, so
                // the highlight points at what was picked.
                const bool bHighlight =
                    pElement->isSelected() && (pElement->getSelectedElements(true).isEmpty() || bLaneSelected);
                p.setPen(kLine);
                p.fillRect(0, top, width(), 20, bHighlight ? kSelected : kRow);
                // The other separators are drawn at a row's top edge; the first item of the list
                // also needs its bottom edge closed.
                if (pItem == lsItems.first())
                    p.drawLine(0, top + 20, width(), top + 20);
                p.fillRect(0, top, 6, 20, TimelineColor::getInstance()->getColorElementFromId(bScene ? -1 : pElement->getId()));
                // The name gets the space between the expand icon and the visibility icon, less a
                // 4-px gap and the indent, so every group level costs it 16 px.
                const QString strName = fm.elidedText(pElement->getName(), Qt::ElideRight,
                                                      m_rcVisibleAllIcon.left() - m_rcExpandAllIcon.right() - 4 - nIndent);
                if (!bScene) {
                    p.drawLine(0, top, width(), top);
                    if (m_bDragOver) {
                        nDrop = getElementDragIndicator(m_ptDragPos, pItem, top, bLowest);
                        // A refused drop clears the mark, except for DropBelow, which is shown
                        // without asking isAllowToDrop.
                        if (nDrop != 0 && nDrop != DropBelow && !isAllowToDrop(pElement)) {
                            nDrop = 0;
                        } else if (nDrop != DropBelow && (nDrop & DropIntoGroupBottom)) {
                            // Dropping into a group tints the whole row instead of drawing a line.
                            // It is done before the name and icons so that they stay on top, and
                            // the mark is cleared so that no line follows.
                            p.fillRect(0, top, width(), 20, kDrop);
                            nDrop = 0;
                        }
                    }
                }
                // The override colour is set last and therefore wins over the disabled one.
                QColor textColor = pItem->isEnabled() ? kText : kTextDisabled;
                if (isElementOverridden(pElement))
                    textColor = kOverride;
                p.setPen(textColor);
                p.drawText(QRect(nIndent + m_rcExpandAllIcon.right() + 4, top + t, fm.horizontalAdvance(strName), fh),
                           Qt::AlignLeft | Qt::AlignVCenter, strName);
                // Centres an icon on the row by its own height: one 12 px high starts at top + 4.
                auto drawIcon = [&](int x, const QPixmap &pix) { p.drawPixmap(x, top + (20 - pix.height()) / 2, pix); };
                if (pElement->getType() == MU::ElementGroup || bScene)
                    drawIcon(m_rcExpandAllIcon.left() + nIndent, pElement->isExpandedTimeline() ? m_pixExpand : m_pixCollapse);
                if (pElement->isLocked() || pElement->getType() == MU::ElementHTMLWidget)
                    drawIcon(m_rcOpenActionsIcon.left(), m_pixOpenActionsDisabled);
                else
                    drawIcon(m_rcOpenActionsIcon.left(),
                             pElement->getEventListeners().isEmpty() ? m_pixOpenActions : m_pixOpenActionsHilight);
                // The scene row has neither a visibility nor a lock icon; getIconType leaves out
                // the same two columns for it.
                if (!bScene) {
                    drawIcon(m_rcVisibleAllIcon.left(), pElement->isVisible() ? m_pixShow : m_pixHide);
                    drawIcon(m_rcLockAllIcon.left(), pElement->isLocked() ? m_pixLock : m_pixUnlock);
                }
                if (playbackLaneOf(pItem) || !pItem->getKeyframeItems().isEmpty())
                    drawIcon(m_rcDoubleArrowIcon.left(),
                             pElement->isExpandedKeyframe() ? m_pixDoubleDownArrow : m_pixDoubleUpArrow);
            }
            // This stands outside the on-screen test because the lanes of a row scrolled off the
            // top can still be in view.
            if (pElement->isExpandedKeyframe())
                paintLanes(p, pItem, nIndent, fm, nLabelW);
            // Drawn after the lanes so that they cannot cover it. The marks for below and into-top
            // go under the whole row, lanes included: top 40 with two keyframe lanes and no
            // playback lane gives y = 100.
            if (nDrop != 0) {
                const int y = (nDrop & (DropBelow | DropBelowInGroup | DropIntoTop)) ? top + getItemTotalHeight(pItem) : top;
                p.setPen(kDrop);
                // A line between top-level places spans the panel; one inside a group starts at
                // the name's indent, and 16 px further in for DropIntoTop, where a child's name
                // would begin.
                if (!(nDrop & (DropAboveInGroup | DropBelowInGroup | DropIntoTop)))
                    p.drawLine(0, y, width(), y);
                else
                    p.drawLine(nIndent + ((nDrop & DropIntoTop) ? 16 : 0) + m_rcExpandAllIcon.right() + 4, y,
                               m_rcOpenActionsIcon.left() + m_pixOpenActions.width(), y);
            }
            bLowest = false;
        }
        // The painter has to let go of the pixmap before the pixmap is drawn on the panel.
        p.end();
        painter.drawPixmap(0, 60, m_pixBuffer);
    }
    // The two edge lines come last, since the buffer would otherwise cover them.
    painter.setPen(kLine);
    painter.drawLine(width() - 1, 0, width() - 1, height());
    painter.setPen(kInnerEdge);
    painter.drawLine(width() - 2, 0, width() - 2, height());
}

void MUTimelineScenePanel::paintLanes(QPainter &p, MUElementGraphicsItem *pItem, int nIndent, const QFontMetrics &fm,
                                      int nLabelW)
{
    const int fh = fm.height();
    const int t = (20 - fh) / 2;
    const int W = nLabelW;
    // Room between the indented label and the value column. With the column at 180 and W = 100,
    // indent 16 leaves 124 and the text starts at 56. Indent 96 leaves 44, less than half of W, so
    // the label moves back to start at 80 with the full 100 px; both end at the value column.
    const int nAvail = m_nValueColumnX - 40 - nIndent;
    const int nLabelX = nAvail < W / 2 ? m_nValueColumnX - 40 - W : nIndent;
    const int nLabelWidth = nAvail < W / 2 ? W : nAvail;
    const int nOrigin = originY();
    const int nBufferHeight = m_pixBuffer.height();
    MUElement *pElement = pItem->getElement();
    const QColor bar = TimelineColor::getInstance()->getColorElementFromId(
        pElement->getType() == MU::ElementScene ? -1 : pElement->getId());
    // Each lane picks its colour by its own property, so one overridden property stands out in a
    // row; override again wins over disabled.
    auto textPen = [&](QGraphicsItem *pLane, int nProperty) {
        if (isPropOverridden(pElement, nProperty))
            return kOverride;
        return pLane->isEnabled() ? kText : kTextDisabled;
    };

    if (QGraphicsItem *pPlayback = playbackLaneOf(pItem)) {
        const int ltop = static_cast<int>(pPlayback->pos().y() + nOrigin - 36.0);
        p.fillRect(0, ltop, 6, 20, bar);
        p.setPen(kLine);
        p.drawLine(34, ltop + 20, width(), ltop + 20);
        // The corners are inclusive, so the fill covers 19 lines and leaves the separators at ltop
        // and ltop + 20 intact.
        if (pPlayback->isSelected())
            p.fillRect(QRect(QPoint(34, ltop + 1), QPoint(width() - 1, ltop + 19)), kSelected);
        p.setPen(textPen(pPlayback, MU::PropPlayback));
        const QString strLabel = MUKeyframe::getNameByType(MU::PropPlayback);
        p.drawText(QRect(nLabelX + 40, ltop + t, fm.horizontalAdvance(strLabel), fh), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(strLabel, Qt::ElideRight, nLabelWidth));
        p.drawPixmap(297 - m_pixAddPlayback.width(), ltop + (20 - m_pixAddPlayback.height()) / 2, m_pixAddPlayback);
    }

    const QList<MUKeyframeGraphicsItem *> lsLanes = pItem->getKeyframeItems();
    for (MUKeyframeGraphicsItem *pLane : lsLanes) {
        const int ktop = static_cast<int>(pLane->pos().y() + nOrigin - 36.0);
        // Same test as for rows; here a lane out of view can be skipped altogether, as nothing
        // hangs below it.
        if (!(ktop + 20 > 0 && ktop + 1 < nBufferHeight))
            continue;
        MUKeyframe *pKeyframe = pLane->getKeyframe();
        p.setPen(kLine);
        // The last lane draws no separator, because the row that follows draws a line at its own
        // top.
        if (pLane != lsLanes.last())
            p.drawLine(34, ktop + 20, width(), ktop + 20);
        if (pLane->isSelected())
            p.fillRect(QRect(QPoint(34, ktop + 1), QPoint(width() - 1, ktop + 19)), kSelected);
        const QColor pen = textPen(pLane, pKeyframe->getType());
        p.setPen(pen);
        const QString strName = pKeyframe->getName();
        p.drawText(QRect(nLabelX + 40, ktop + t, fm.horizontalAdvance(strName), fh), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(strName, Qt::ElideRight, nLabelWidth));
        p.fillRect(0, ktop, 6, 20, bar);
        p.drawPixmap(297 - m_pixAddKeyframe.width(), ktop + (20 - m_pixAddKeyframe.height()) / 2, m_pixAddKeyframe);
        // A location has no single value to print, so its lane ends with the label and the add
        // icon.
        if (pKeyframe->getType() == MU::PropLocation)
            continue;
        const QVariant vValue = pLane->getCurrentValue();
        const QString strUnit = pKeyframe->getUnitSign();
        if (strUnit == QLatin1String("color")) {
            QColor colour;
            if (vValue.userType() == QMetaType::QColor)
                colour = vValue.value<QColor>();
            else if (vValue.canConvert<QColor>())
                colour = vValue.value<QColor>();
            p.setBrush(Qt::NoBrush);
            // With a one-pixel pen this outline covers 12 by 12 pixels and just encloses the 10 by
            // 10 swatch.
            p.drawRect(m_nValueColumnX - 1, ktop + 4, 11, 11);
            p.fillRect(m_nValueColumnX, ktop + 5, 10, 10, colour);
        } else {
            const QString strValue = laneValueText(pKeyframe->getType(), strUnit, vValue);
            p.drawText(QRect(m_nValueColumnX, ktop + t, fm.horizontalAdvance(strValue), fh),
                       Qt::AlignLeft | Qt::AlignVCenter, strValue);
        }
    }
}

// The answer has two parts. In the header the result is null and only pType tells what was hit; in
// the rows an item with IconNone means its name or lane body. Null with IconNone means nothing was
// hit. pType must not be null.
QGraphicsItem *MUTimelineScenePanel::getIconType(const QPoint &pos, ActionIconType *pType) const
{
    const int x = pos.x();
    const int y = pos.y();
    *pType = IconNone;
    if (y <= 59) {
        const std::pair<QRect, ActionIconType> bands[] = {
            {m_rcExpandAllIcon, IconExpandAll}, {m_rcVisibleAllIcon, IconVisibleAll},
            {m_rcLockAllIcon, IconLockAll},     {m_rcLabelIcon, IconAddLabel},
            {m_rcOpenActionsIcon, IconTimelineActions}, {m_rcActionIcon, IconAddTrigger}};
        for (const auto &band : bands) {
            if (band.first.contains(pos)) {
                *pType = band.second;
                break;
            }
        }
        return nullptr;
    }
    // The first line under the bands belongs to neither the header nor a row.
    if (y == 60)
        return nullptr;
    MUTimelineViewGraphicsScene *pScene = sceneGraph();
    if (!pScene)
        return nullptr;
    // Takes the point into the scene's coordinates once, so that each item can be compared by its
    // own y. With originY() at 20, panel y 100 becomes 80 and hits an item at y 50, whose band is
    // 74 to 94.
    const double yy = y - originY();
    auto holds = [yy](const QGraphicsItem *pItem) { return inBand(yy, pItem->pos().y() + 24); };
    // QRect::right() is the last column inside, so the + 1 accepts one more: left 10 and width 16
    // take x from 10 to 26.
    auto inColumn = [x](const QRect &rc) { return rc.left() <= x && x <= rc.right() + 1; };
    for (MUElementGraphicsItem *pItem : pScene->getElementItems()) {
        if (!pItem->isVisible())
            continue;
        MUElement *pElement = pItem->getElement();
        if (holds(pItem)) {
            const int nIndent = getIndentation(pElement);
            // The column just right of the indented expand icon. Beyond it the name begins, and a
            // hit there returns the row without an icon type.
            const int a = nIndent + m_rcExpandAllIcon.right() + 1;
            if (x > a && x < m_rcVisibleAllIcon.left())
                return pItem;
            // Reported for a row of any type, including those for which paintEvent draws no expand
            // icon.
            if (nIndent + m_rcExpandAllIcon.left() <= x && x <= a) {
                *pType = IconExpand;
                return pItem;
            }
            const bool bScene = pElement->getType() == MU::ElementScene;
            if (inColumn(m_rcDoubleArrowIcon))
                *pType = IconExpandKeyframes;
            else if (inColumn(m_rcOpenActionsIcon))
                *pType = IconElementActions;
            else if (!bScene && inColumn(m_rcVisibleAllIcon))
                *pType = IconVisible;
            else if (!bScene && inColumn(m_rcLockAllIcon))
                *pType = IconLock;
            // A point in the row but in no column is not final: the search goes on, since the
            // row's bottom line is also the top line of what lies below.
            if (*pType != IconNone)
                return pItem;
        }
        if (!pElement->isExpandedKeyframe())
            continue;
        if (QGraphicsItem *pPlayback = playbackLaneOf(pItem)) {
            if (holds(pPlayback)) {
                // The add icon of the playback lane returns the element's row, while the one of a
                // keyframe lane further down returns the lane itself.
                if (inColumn(m_rcActionIcon)) {
                    *pType = IconAddPlayback;
                    return pItem;
                }
                if (x >= 41 && x < 300 - m_rcActionIcon.width())
                    return pPlayback;
            }
        }
        for (MUKeyframeGraphicsItem *pLane : pItem->getKeyframeItems()) {
            if (!pLane->isVisible() || !holds(pLane))
                continue;
            // The body of a lane starts at x = 41, so the colour bar and the margin beside it hit
            // nothing.
            if (x >= 41 && x < 300 - m_pixAddKeyframe.width())
                return pLane;
            if (300 - m_pixAddKeyframe.width() <= x && x <= width()) {
                *pType = IconAddKeyframe;
                return pLane;
            }
        }
    }
    return nullptr;
}
