#pragma once

#include "boxes.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantList>

// A responsive banner as an author builds it: width breakpoints at 0, 480
// and 768 (ids 1, 2, 3), and in each layout its own place and size for a
// dot, a bar and a slider that the main timeline moves over a second. The
// table is what the author placed; the laws of a page are read against it.
namespace ResponsiveBanner {

struct Breakpoint {
    int nId;
    int nFrom; // px, the smallest stage width of the layout
};
inline const QList<Breakpoint> kBreakpoints{{1, 0}, {2, 480}, {3, 768}};

struct Placed {
    QString strName;
    int nLayout; // horizontal id; 0 the base layout
    QRectF rect; // left, top, width, height in px at time 0
    double dLeftAt1s; // the left at 1 s where the element moves, else its left
};
// The base layout has values of its own, which no width of a page shows.
inline const QList<Placed> kPlaced{
    {"Dot", 0, {10, 10, 30, 30}, 10},      {"Dot", 1, {20, 30, 40, 40}, 20},
    {"Dot", 2, {200, 40, 50, 50}, 200},    {"Dot", 3, {400, 50, 60, 60}, 400},
    {"Bar", 0, {10, 60, 100, 8}, 10},      {"Bar", 1, {20, 100, 120, 10}, 20},
    {"Bar", 2, {200, 120, 200, 12}, 200},  {"Bar", 3, {400, 150, 300, 16}, 400},
    {"Slider", 0, {10, 90, 20, 20}, 60},   {"Slider", 1, {20, 160, 20, 20}, 120},
    {"Slider", 2, {200, 170, 24, 24}, 400}, {"Slider", 3, {400, 200, 28, 28}, 700},
};
inline const QStringList kNames{"Dot", "Bar", "Slider"};

// The layout whose range holds a stage width: the last breakpoint at or
// below it.
inline int layoutAt(int nWidth)
{
    int nId = 0;
    for (const Breakpoint &breakpoint : kBreakpoints) {
        if (breakpoint.nFrom <= nWidth)
            nId = breakpoint.nId;
    }
    return nId;
}

inline Placed placed(const QString &strName, int nLayout)
{
    for (const Placed &p : kPlaced) {
        if (p.strName == strName && p.nLayout == nLayout)
            return p;
    }
    return {};
}

// What differs between the box an element is shown with (x, y, w, h, as a
// page reports it) and the box the author gave it in nLayout, to half a
// pixel; empty when nothing.
inline QString boxDiffers(const QString &strName, const QVariantList &lsShown, int nLayout)
{
    const QRectF placed = ResponsiveBanner::placed(strName, nLayout).rect;
    const QRectF shown = lsShown.size() == 4 ? QRectF(lsShown[0].toDouble(), lsShown[1].toDouble(),
                                                      lsShown[2].toDouble(), lsShown[3].toDouble())
                                             : QRectF();
    if (Boxes::near(shown, placed, 0.5))
        return QString();
    return QStringLiteral("%1 is %2; layout %3 places it at %4")
        .arg(strName, Boxes::describe(shown))
        .arg(nLayout)
        .arg(Boxes::describe(placed));
}

// Adds the breakpoints and the elements to the document's first scene, the
// slider's motion to its main timeline; the elements in kNames order.
inline QList<MUElement *> build(MUDocument *pDocument)
{
    MUBreakpointManager *pBreakpoints = pDocument->getBreakpointManager();
    for (const Breakpoint &breakpoint : kBreakpoints)
        pBreakpoints->addHorizontal(breakpoint.nFrom, breakpoint.nId);
    const QVector<LayoutKey> vLayouts = pBreakpoints->getAllBreakpointIds(true);
    MUScene *pScene = pDocument->getSceneManager()->getScenes().first();
    pScene->prepareLayoutProperty(vLayouts, true, LayoutKey(0, 0));
    MUTimeline *pMain = pScene->getTimelineManager()->getMainTimeline();
    const QList<QColor> lsColors{QColor(200, 40, 80), QColor(40, 120, 200), QColor(60, 170, 90)};
    QList<MUElement *> lsElements;
    for (int i = 0; i < kNames.size(); ++i) {
        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        pElement->setName(kNames.at(i));
        pScene->addElement(pElement, -1, nullptr);
        pElement->prepareLayoutProperty(vLayouts, true, LayoutKey(0, 0));
        for (const LayoutKey &layout : vLayouts) {
            const QRectF rect = placed(kNames.at(i), layout.first).rect;
            pElement->setPositionX(rect.left(), layout);
            pElement->setPositionY(rect.top(), layout);
            pElement->setSizeW(rect.width(), layout);
            pElement->setSizeH(rect.height(), layout);
            if (MUBackground *pFill = pElement->getBackground(layout)) {
                pFill->setFillStyle(MUBackground::FillSolid);
                pFill->setSolidColor(lsColors.at(i));
            }
            if (layout == LayoutKey(0, 0))
                continue;
            for (MU::ElementProperty eOwn : {MU::PropLeft, MU::PropTop, MU::PropWidth, MU::PropHeight})
                pElement->setInherit(eOwn, false, layout);
        }
        lsElements << pElement;
    }
    MUElement *pSlider = lsElements.last();
    for (const LayoutKey &layout : vLayouts) {
        const Placed p = placed(pSlider->getName(), layout.first);
        auto *pAnimation = new MUAnimation(pSlider);
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pSlider, layout);
        pKeyframe->setUnitSign(QStringLiteral("px"));
        pKeyframe->addKeyValue(new MUKeyValue(0, p.rect.left()), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(1000, p.dLeftAt1s), QEasingCurve::Linear, true);
        pAnimation->addKeyframe(pKeyframe);
        if (layout != LayoutKey(0, 0))
            pAnimation->setPropInherit(MU::PropLeft, false);
        pMain->addAnimation(pAnimation, layout);
    }
    return lsElements;
}

} // namespace ResponsiveBanner
