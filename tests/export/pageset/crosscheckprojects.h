#pragma once

#include "exportfixture.h"

#include "commands/mucommand.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/muelementfactory.h"

#include <QColor>
#include <QEasingCurve>

// The projects of the export cross-checks, built into a fixture's document:
// tests play their exports and compare what the page draws with the model.
namespace CrossCheckProjects {

using KeyList = QList<QPair<int, QVariant>>;

inline void addKeys(MUAnimation *pAnimation, MUElement *pElement, LayoutKey layout, MU::ElementProperty prop,
                    const KeyList &lsKeys, QEasingCurve::Type easing = QEasingCurve::Linear)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(prop, pElement, layout);
    for (auto const &key : lsKeys)
        pKeyframe->addKeyValue(new MUKeyValue(key.first, key.second), easing, true);
    pAnimation->addKeyframe(pKeyframe);
}

// "Box" in the first scene, eased over two seconds: left, top in percent,
// width, opacity, rotation, scale, fill colour, border width and display.
inline MUElement *addEasedBox(ExportFixture &fx)
{
    MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
    const LayoutKey layout = pTimeline->getLayoutID();

    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->setName("Box");
    pScene->addElement(pBox, -1, nullptr);
    // The top in percent of the scene; the model keeps percentages and
    // scales as fractions.
    pBox->setUnitY(MU::UnitPercent);
    pBox->getBorder()->setStyle(MUBorder::BorderSolid);
    auto *pAnimation = new MUAnimation(pBox);
    pTimeline->addAnimation(pAnimation, layout);
    auto keys = [&](MU::ElementProperty prop, const KeyList &lsKeys, QEasingCurve::Type easing = QEasingCurve::Linear) {
        addKeys(pAnimation, pBox, layout, prop, lsKeys, easing);
    };
    keys(MU::PropLeft, {{0, 10.0}, {1000, 210.0}}, QEasingCurve::InOutQuad);
    // Starts at 500 ms: before it the top holds its first key.
    keys(MU::PropTop, {{500, 0.2}, {1500, 0.6}}, QEasingCurve::OutBounce);
    keys(MU::PropWidth, {{0, 50.0}, {2000, 150.0}});
    keys(MU::PropOpacity, {{0, 1.0}, {1000, 0.25}}, QEasingCurve::InCubic);
    keys(MU::PropRotateZ, {{0, 0.0}, {1500, 270.0}}, QEasingCurve::OutElastic);
    keys(MU::PropScaleX, {{250, 1.0}, {1250, 0.4}});
    keys(MU::PropBackgroundColor, {{0, QColor(255, 0, 0)}, {2000, QColor(0, 128, 255)}});
    keys(MU::PropBorderWidth, {{0, 0}, {1000, 9}});
    pBox->setDisplay(1);
    keys(MU::PropDisplay, {{0, 1}, {1250, 0}}, QEasingCurve::Linear);
    return pBox;
}

// The layouts a breakpoint makes: the one from the breakpoint on and the
// one below it.
struct BreakpointLayouts {
    LayoutKey upper;
    LayoutKey lower;
};

// "Box" in the first scene with a horizontal breakpoint at nBreakpoint px:
// in the layout above it an animated clip, an animated blur, a left and an
// eased, bent motion path over two seconds; in the layout below it only a
// left, far away from the other one's. Null when the path does not drive
// the box or the breakpoint cannot be added.
inline MUElement *addClippedBox(ExportFixture &fx, int nBreakpoint, BreakpointLayouts *pLayouts)
{
    MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();

    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->setName("Box");
    pBox->setPositionX(20);
    pBox->setPositionY(30);
    pBox->setSizeW(120);
    pBox->setSizeH(80);
    pScene->addElement(pBox, -1, nullptr);

    auto *pAdd = new MUCommand(fx.doc(), QStringLiteral("Add Breakpoint"), nullptr, nullptr);
    if (!pAdd->createActionsToAddBreakpoint(0, nBreakpoint)) {
        delete pAdd;
        return nullptr;
    }
    fx.doc()->submitCommand(pAdd, false);
    MUBreakpointManager *pBreakpoints = fx.doc()->getCurrentSymbol()->getBreakpointManager();
    const LayoutKey upper(pBreakpoints->getHorizontalId(nBreakpoint), 0);
    const LayoutKey lower(pBreakpoints->getHorizontalId(0), 0);
    *pLayouts = {upper, lower};

    auto animate = [&](LayoutKey layout) {
        auto *pAnimation = new MUAnimation(pBox);
        pTimeline->addAnimation(pAnimation, layout);
        return pAnimation;
    };
    addKeys(animate(lower), pBox, lower, MU::PropLeft, {{0, 200.0}, {2000, 260.0}});

    MUAnimation *pUpper = animate(upper);
    // The layout's own clip, as the inspector sets it there.
    pBox->getClip(upper)->setStyle(MUClip::ClipRectangle);
    pBox->setInherit(MU::PropClipStyle, false, upper);
    addKeys(pUpper, pBox, upper, MU::PropClipRectTop, {{0, 0.0}, {1000, 20.0}}, QEasingCurve::OutQuad);
    addKeys(pUpper, pBox, upper, MU::PropClipRectLeft, {{500, 4.0}, {1500, 30.0}});
    addKeys(pUpper, pBox, upper, MU::PropBlurFilter, {{0, 0}, {2000, 8}});
    addKeys(pUpper, pBox, upper, MU::PropLeft, {{0, 20.0}, {1000, 60.0}});
    auto *pPath = new MUMotionPathKeyframe(pBox, upper);
    pPath->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(0, 0), QPointF(40, -60), 0));
    pPath->getMotionPath()->addAnchorPoint(1, new MUAnchorPoint(QPointF(120, 40), QPointF(80, 80), QPointF(120, 40), 2000));
    pPath->addKeyValue(new MUKeyValue(0, QPointF(0, 0)), QEasingCurve::InOutSine, true);
    pPath->addKeyValue(new MUKeyValue(2000, QPointF(120, 40)), QEasingCurve::InOutSine, true);
    pUpper->addKeyframe(pPath);
    return pUpper->isUsingMotionPath() ? pBox : nullptr;
}

} // namespace CrossCheckProjects
