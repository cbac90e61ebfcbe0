// Snapping of dragged items and of the dragged playhead onto the items,
// the playhead and the grid (or the ruler's ticks).
#include "timeline/mutimelineviewgraphicsscene.h"

#include "model/animation/mutimeline.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelineview.h"

#include <algorithm>
#include <cmath>

// Keeps the timeline's snapping switches and moves a dragged time onto a nearby target. The
// setters pass a value on only when it differs from the timeline's, and without a timeline they do
// nothing and the getters return false. checkSnapping() tries keys first, then the playhead, then
// grid lines or ruler ticks, and hands each target to takeCandidate(). The first target within
// reach wins, not the nearest. m_bSnapped and m_lsGuides carry the result beyond the call, and
// nothing here clears them.
void MUTimelineViewGraphicsScene::showSnapping(bool b)
{
    MUTimeline *pTimeline = getTimeline();
    if (pTimeline && pTimeline->isShowSnapping() != b)
        pTimeline->showSnapping(b);
}

void MUTimelineViewGraphicsScene::snapToGrid(bool b)
{
    MUTimeline *pTimeline = getTimeline();
    if (pTimeline && pTimeline->isSnapToGrid() != b)
        pTimeline->snapToGrid(b);
}

void MUTimelineViewGraphicsScene::snapToPlayhead(bool b)
{
    MUTimeline *pTimeline = getTimeline();
    if (pTimeline && pTimeline->isSnapToPlayhead() != b)
        pTimeline->snapToPlayhead(b);
}

void MUTimelineViewGraphicsScene::snapToKeyframes(bool b)
{
    MUTimeline *pTimeline = getTimeline();
    if (pTimeline && pTimeline->isSnapToKeyframes() != b)
        pTimeline->snapToKeyframes(b);
}

bool MUTimelineViewGraphicsScene::isShowSnapping() const
{
    MUTimeline *pTimeline = getTimeline();
    return pTimeline && pTimeline->isShowSnapping();
}

bool MUTimelineViewGraphicsScene::isSnapToGrid() const
{
    MUTimeline *pTimeline = getTimeline();
    return pTimeline && pTimeline->isSnapToGrid();
}

bool MUTimelineViewGraphicsScene::isSnapToPlayhead() const
{
    MUTimeline *pTimeline = getTimeline();
    return pTimeline && pTimeline->isSnapToPlayhead();
}

bool MUTimelineViewGraphicsScene::isSnapToKeyframes() const
{
    MUTimeline *pTimeline = getTimeline();
    return pTimeline && pTimeline->isSnapToKeyframes();
}

// Accepts a target only if none was taken yet, it is not left of zero and it lies less than 5 px
// from p. With p = 200, x = 196 is taken and x = 195 is not. On success nMs is overwritten and a
// guide position is added for drawing.
void MUTimelineViewGraphicsScene::takeCandidate(double x, int nCandidateMs, double dGuide, double p, int &nMs)
{
    if (m_bSnapped || x < 0 || std::abs(x - p) >= 5.0)
        return;
    m_bSnapped = true;
    nMs = nCandidateMs;
    m_lsGuides << dGuide;
    update();
}

bool MUTimelineViewGraphicsScene::checkSnapping(int &nMs)
{
    MUTimeline *pTimeline = getTimeline();
    if (!pTimeline || !pTimeline->isShowSnapping())
        return false;
    // An earlier snap still holds: nMs is left as passed in and no new target is sought.
    if (m_bSnapped)
        return true;
    MUTimelineRulerPanel *pRuler = m_pView ? m_pView->getRuler() : nullptr;
    // While the playhead is dragged, selected items stand still, so they become targets too. The
    // playhead itself is then left out, since it would snap to its own position.
    const bool bPlayhead = pRuler && pRuler->isDraggingPlayhead();
    // Worked out once, before nMs can be replaced, so that each target is measured from the
    // dragged position.
    const double p = time2Pixel(nMs);
    auto take = [&](double x, int nCandidateMs, double dGuide) { takeCandidate(x, nCandidateMs, dGuide, p, nMs); };
    if (pTimeline->isSnapToKeyframes()) {
        for (MUElementGraphicsItem *pRow : qAsConst(m_lsElementItems)) {
            // Rows that are not shown keep stale positions.
            if (!pRow->isVisible() || (pRow->isSelected() && !bPlayhead))
                continue;
            // Every key counts, shown or not. Only keys within reach of p
            // can be taken, and they stand in x order: the first is found
            // by halving.
            for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
                const QList<MUKeyValue *> &lsKeys = pLane->keyValues();
                // The predicate uses <=, so the search lands on the first key beyond p - 5, in
                // line with the strict test in takeCandidate(). This needs the keys sorted by x.
                auto it = std::lower_bound(lsKeys.cbegin(), lsKeys.cend(), p - 5.0,
                                           [pLane](MUKeyValue *pKey, double d) { return pLane->keyX(pKey) <= d; });
                for (; it != lsKeys.cend() && !m_bSnapped; ++it) {
                    const double x = pLane->keyX(*it);
                    if (x >= p + 5.0)
                        break;
                    if (pLane->isKeySelected(*it) && !bPlayhead)
                        continue;
                    // Passes the key's own time instead of one converted back from pixels, so the
                    // snapped item lands on exactly the same millisecond.
                    take(x, pLane->keyTime(*it), x);
                }
            }
        }
    }
    if (pTimeline->isSnapToPlayhead() && !bPlayhead) {
        const int nCurrent = pTimeline->getCurrentTime();
        take(time2Pixel(nCurrent), nCurrent, time2Pixel(nCurrent));
    }
    const double pps = pTimeline->getPixelPerSec();
    double d = 0;
    if (pTimeline->isSnapToGrid() && pTimeline->isShowGrid()) {
        d = pTimeline->getGridSize();
    } else {
        // The tick spacing comes to 5 * step pixels. At 100 px per second step is 10, d is 2 per
        // second and ticks stand 50 px or 500 ms apart; at 500 px per second step is 5, giving 25
        // px or 50 ms.
        double step = pps >= 50 ? pps / 10 : (pps < 5 ? pps * 10 : pps);
        if (pps >= 500)
            step = pps / 100;
        if (pps >= 5000)
            step = pps / 1000;
        d = pps / (5 * step);
    }
    const int o = m_pView ? m_pView->getViewStart().x() : 0;
    const int W = m_pView ? m_pView->width() : 0;
    if (d > 0 && pps > 0 && o <= W) {
        double dSpacing = pps / d;
        // At 10 px or more the open 5 px ranges around two lines cannot overlap, so at most one
        // line matches.
        if (dSpacing < 10)
            dSpacing = 10;
        // v runs in viewport pixels from the scene's origin, which is negative once scrolled. With
        // o = -120 and a spacing of 50, -120, -70 and -20 are skipped; 30 gives x = 150, which at
        // 100 px per second is 1500 ms.
        for (double v = o; v <= W && !m_bSnapped; v += dSpacing) {
            if (v < 0)
                continue;
            const double x = v - o;
            const int nTime = qRound(x / pps * 1000.0);
            take(x, nTime, time2Pixel(nTime));
        }
    }
    return m_bSnapped;
}
