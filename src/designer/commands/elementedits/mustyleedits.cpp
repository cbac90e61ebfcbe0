/*
 * Swaps the style of an element in one layout: border, fill, corners, clip, shadow or filter.
 * runStyleEdit picks the routine by action id, and the routine hands runLayoutEdit a lambda that
 * works on the element it is given. The lambda writes the parameters into the style object and
 * leaves the former values in the same parameters, so running the action again reverses it. A
 * parameter must therefore be read before it is overwritten. Tests for finite doubles come before
 * the layout edit, so that a refused edit changes nothing.
 */
#include "commands/elementedits/muelementedits.h"

#include "commands/elementedits/mulayoutedit.h"
#include "commands/mucmdparam.h"
#include "commands/mucolorparam.h"
#include "commands/muelementcommandaction.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mushadow.h"

#include <QJsonArray>
#include <QtMath>

#include <initializer_list>

namespace {

// A value that is not a finite number would end up in the saved project:
// the whole edit is refused instead.
bool finiteDoubles(const MUElementCommandAction &action, std::initializer_list<int> lsIndexes)
{
    // The list must name the parameters that the caller reads as doubles. Integer parameters need
    // no entry, as an int cannot hold NaN or infinity.
    for (int nIndex : lsIndexes) {
        if (!qIsFinite(action.param(nIndex)->getAsDouble()))
            return false;
    }
    return true;
}

// Swaps a double parameter with the value that getter and setter reach.
template <typename TGet, typename TSet>
void swapDouble(MUCmdParam *pParam, TGet fnGet, TSet fnSet)
{
    // The order is what makes this a swap: with 2.0 in the style and 5.0 in the parameter, the
    // style ends at 5.0 and the parameter at 2.0. Both functions must reach the same field.
    const double dOld = fnGet();
    fnSet(pParam->getAsDouble());
    pParam->setValue(dOld);
}

// Parameters 1 to 3 are width, style and colour. The three old values are taken before the first
// setter runs, so the order of the setters cannot affect what is saved.
void runBorder(MUElementCommandAction &action, MUElement *pElement)
{
    MUElementEdits::runLayoutEdit(action, pElement, {5, 6, 4}, [&](MUElement *pCurrent) {
        MUBorder *pBorder = pCurrent->getBorder();
        if (!pBorder)
            return false;
        const int nOldWidth = pBorder->getWidth();
        const int nOldStyle = static_cast<int>(pBorder->getStyle());
        // Colours travel as one packed int with alpha included; colorOf turns the parameter back
        // into a QColor on the way in.
        const int nOldColor = rgbaOf(pBorder->getColor());
        pBorder->setColor(colorOf(action.param(3)));
        pBorder->setStyle(static_cast<MUBorder::BorderStyle>(action.param(2)->getAsInt()));
        pBorder->setWidth(action.param(1)->getAsInt());
        action.param(1)->setValue(nOldWidth);
        action.param(2)->setValue(nOldStyle);
        action.param(3)->setValue(nOldColor);
        return true;
    });
}

// Parameters 1 to 10 hold single settings, 11 and 12 two parallel arrays with the positions and
// colours of the gradient stops. The arrays are decoded before the layout edit because a bad
// position must stop the edit while nothing has been changed yet.
void runFill(MUElementCommandAction &action, MUElement *pElement)
{
    const QJsonArray jaPositions = action.param(11)->getAsJsonArray();
    const QJsonArray jaColors = action.param(12)->getAsJsonArray();
    MUBackground::GradientStops stops;
    // The colour array sets the number of stops. With three colours and two positions the third
    // stop lands at 0.0; with two colours and four positions the last two positions are ignored.
    // An entry that is not a number also reads as 0.0.
    for (int i = 0; i < jaColors.size(); ++i) {
        const double dPosition = i < jaPositions.size() ? jaPositions.at(i).toDouble() : 0.0;
        if (!qIsFinite(dPosition))
            return;
        // The cast restores the bits of a signed value: opaque red, 0xFFFF0000, is stored as
        // -65536.
        stops.append(qMakePair(dPosition, QColor::fromRgba(static_cast<QRgb>(jaColors.at(i).toInt()))));
    }
    // The radial origin is tested whatever the fill style, since it is written in any case.
    if (!finiteDoubles(action, {7, 8}))
        return;

    MUElementEdits::runLayoutEdit(action, pElement, {14, 15, 13}, [&](MUElement *pCurrent) {
        MUBackground *pFill = pCurrent->getBackground();
        if (!pFill)
            return false;
        QJsonArray jaOldPositions;
        QJsonArray jaOldColors;
        // Splits the old stops into the same two-array form that the decoding above expects, so
        // the next run can read them.
        for (const QPair<double, QColor> &stop : pFill->getGradientStopColors()) {
            jaOldPositions.append(stop.first);
            jaOldColors.append(rgbaOf(stop.second));
        }
        const int nOldStyle = static_cast<int>(pFill->getFillStyle());
        const int nOldGradient = static_cast<int>(pFill->getGradientType());
        MUResource *pOldImage = pFill->getImageResource();
        const int nOldImageFill = static_cast<int>(pFill->getImageFillType());
        const int nOldSolid = rgbaOf(pFill->getSolidColor());
        const int nOldAngle = pFill->getLinearGradientAngle();
        const double dOldOriginX = pFill->getRadialOriginX();
        const double dOldOriginY = pFill->getRadialOriginY();
        const int nOldSize = static_cast<int>(pFill->getRadialGradientSizeParam());
        const int nOldShape = static_cast<int>(pFill->getRadialGradientShapeType());

        // The style goes first: with the resource set after it, the usage
        // counts of both resources stay balanced in either direction.
        pFill->setFillStyle(static_cast<MUBackground::FillStyle>(action.param(1)->getAsInt()));
        pFill->setGradientType(static_cast<MUBackground::GradientType>(action.param(2)->getAsInt()));
        pFill->setImageResource(action.param(3)->getAsResource());
        pFill->setImageFillType(static_cast<MUBackground::ImageFillType>(action.param(4)->getAsInt()));
        pFill->setSolidColor(colorOf(action.param(5)));
        pFill->setLinearGradientAngle(action.param(6)->getAsInt());
        pFill->setRadialOriginX(action.param(7)->getAsDouble());
        pFill->setRadialOriginY(action.param(8)->getAsDouble());
        pFill->setRadialGradientSizeParam(static_cast<MUBackground::SizeParam>(action.param(9)->getAsInt()));
        pFill->setRadialGradientShapeType(static_cast<MUBackground::RadialShapeType>(action.param(10)->getAsInt()));
        // The list is replaced as a whole; an empty colour array hands over a list without stops.
        pFill->setGradientStopColors(stops);

        // Write-back starts only here, after the last setter has read its parameter. Moving a line
        // up among the setters could feed an old value back into the fill.
        action.param(1)->setValue(nOldStyle);
        action.param(2)->setValue(nOldGradient);
        action.param(3)->setValue(pOldImage, false);
        action.param(4)->setValue(nOldImageFill);
        action.param(5)->setValue(nOldSolid);
        action.param(6)->setValue(nOldAngle);
        action.param(7)->setValue(dOldOriginX);
        action.param(8)->setValue(dOldOriginY);
        action.param(9)->setValue(nOldSize);
        action.param(10)->setValue(nOldShape);
        action.param(11)->setValue(jaOldPositions);
        action.param(12)->setValue(jaOldColors);
        return true;
    });
}

// Parameters 1 to 4 are the radii and 5 to 8 their units, both in the order top left, top right,
// bottom left, bottom right. This is not the clockwise order of CSS, so take care when matching
// indexes.
void runCorner(MUElementCommandAction &action, MUElement *pElement)
{
    if (!finiteDoubles(action, {1, 2, 3, 4}))
        return;
    MUElementEdits::runLayoutEdit(action, pElement, {10, 11, 9}, [&](MUElement *pCurrent) {
        auto *pDiv = qobject_cast<MUDiv *>(pCurrent);
        MUCorner *pCorner = pDiv ? pDiv->getCorner() : nullptr;
        // An element that is not a MUDiv ends here too, as the failed cast gives no corner object.
        if (!pCorner)
            return false;
        swapDouble(action.param(1), [&] { return pCorner->getTopLeft(); }, [&](double d) { pCorner->setTopLeft(d); });
        swapDouble(action.param(2), [&] { return pCorner->getTopRight(); }, [&](double d) { pCorner->setTopRight(d); });
        swapDouble(action.param(3), [&] { return pCorner->getBottomLeft(); },
                   [&](double d) { pCorner->setBottomLeft(d); });
        swapDouble(action.param(4), [&] { return pCorner->getBottomRight(); },
                   [&](double d) { pCorner->setBottomRight(d); });
        // The units are read after the new radii are in place, so the radius setters must leave
        // the units alone for these to be the old ones.
        const int lsOld[4] = {pCorner->getUnitTopLeft(), pCorner->getUnitTopRight(), pCorner->getUnitBottomLeft(),
                              pCorner->getUnitBottomRight()};
        pCorner->setUnitTopLeft(static_cast<MU::MeasureUnit>(action.param(5)->getAsInt()));
        pCorner->setUnitTopRight(static_cast<MU::MeasureUnit>(action.param(6)->getAsInt()));
        pCorner->setUnitBottomLeft(static_cast<MU::MeasureUnit>(action.param(7)->getAsInt()));
        pCorner->setUnitBottomRight(static_cast<MU::MeasureUnit>(action.param(8)->getAsInt()));
        for (int i = 0; i < 4; ++i)
            action.param(5 + i)->setValue(lsOld[i]);
        return true;
    });
}

// The rectangle has its lengths at 2 to 5 and their units at 6 to 9, the oval at 10, 11 and 12,
// 13, the circle at 14 and 15. All of them are swapped whatever the clip style, so the values of a
// shape not in use survive a change of style and back.
void runClip(MUElementCommandAction &action, MUElement *pElement)
{
    if (!finiteDoubles(action, {2, 3, 4, 5, 10, 11, 14}))
        return;
    MUElementEdits::runLayoutEdit(action, pElement, {17, 18, 16}, [&](MUElement *pCurrent) {
        MUClip *pClip = pCurrent->getClip();
        if (!pClip)
            return false;
        const int nOldStyle = static_cast<int>(pClip->getStyle());
        pClip->setStyle(static_cast<MUClip::ClipStyle>(action.param(1)->getAsInt()));
        action.param(1)->setValue(nOldStyle);

        swapDouble(action.param(2), [&] { return pClip->getRectTop(); }, [&](double d) { pClip->setRectTop(d); });
        swapDouble(action.param(3), [&] { return pClip->getRectRight(); }, [&](double d) { pClip->setRectRight(d); });
        swapDouble(action.param(4), [&] { return pClip->getRectBottom(); },
                   [&](double d) { pClip->setRectBottom(d); });
        swapDouble(action.param(5), [&] { return pClip->getRectLeft(); }, [&](double d) { pClip->setRectLeft(d); });
        swapDouble(action.param(10), [&] { return pClip->getOvalVertex(); },
                   [&](double d) { pClip->setOvalVertex(d); });
        swapDouble(action.param(11), [&] { return pClip->getOvalCoVertex(); },
                   [&](double d) { pClip->setOvalCoVertex(d); });
        swapDouble(action.param(14), [&] { return pClip->getCircleRadius(); },
                   [&](double d) { pClip->setCircleRadius(d); });

        // Units, in the order of the lengths: top, right, bottom, left,
        // vertex, co-vertex, circle radius.
        const int lsUnitIndexes[7] = {6, 7, 8, 9, 12, 13, 15};
        // Entry i belongs to the parameter at lsUnitIndexes[i]; entry 4, the oval vertex unit,
        // goes with parameter 12. A further unit has to be added to both arrays, the setters and
        // the loop bound.
        const int lsOld[7] = {pClip->getUnitRectTop(),    pClip->getUnitRectRight(),    pClip->getUnitRectBottom(),
                              pClip->getUnitRectLeft(),   pClip->getUnitOvalVertex(),   pClip->getUnitOvalCoVertex(),
                              pClip->getUnitCircleRadius()};
        // Reads the parameter at the moment of the call, so the seven setters must run before the
        // loop below overwrites those parameters.
        auto unitAt = [&](int i) { return static_cast<MU::MeasureUnit>(action.param(lsUnitIndexes[i])->getAsInt()); };
        pClip->setUnitRectTop(unitAt(0));
        pClip->setUnitRectRight(unitAt(1));
        pClip->setUnitRectBottom(unitAt(2));
        pClip->setUnitRectLeft(unitAt(3));
        pClip->setUnitOvalVertex(unitAt(4));
        pClip->setUnitOvalCoVertex(unitAt(5));
        pClip->setUnitCircleRadius(unitAt(6));
        for (int i = 0; i < 7; ++i)
            action.param(lsUnitIndexes[i])->setValue(lsOld[i]);
        return true;
    });
}

// No test for finite numbers is needed, because the style, blur radius, angle, distance and colour
// are all read as ints.
void runShadow(MUElementCommandAction &action, MUElement *pElement)
{
    MUElementEdits::runLayoutEdit(action, pElement, {7, 8, 6}, [&](MUElement *pCurrent) {
        MUShadow *pShadow = pCurrent->getShadow();
        if (!pShadow)
            return false;
        // Listed in parameter order, so entry i returns to parameter 1 + i; the colour at 4 goes
        // to parameter 5.
        const int lsOld[5] = {static_cast<int>(pShadow->getStyle()), pShadow->getBlurRadius(), pShadow->getAngle(),
                              pShadow->getDistance(), rgbaOf(pShadow->getColor())};
        pShadow->setStyle(static_cast<MUShadow::ShadowStyle>(action.param(1)->getAsInt()));
        pShadow->setBlurRadius(action.param(2)->getAsInt());
        pShadow->setAngle(action.param(3)->getAsInt());
        pShadow->setDistance(action.param(4)->getAsInt());
        pShadow->setColor(colorOf(action.param(5)));
        for (int i = 0; i < 5; ++i)
            action.param(1 + i)->setValue(lsOld[i]);
        return true;
    });
}

void runFilter(MUElementCommandAction &action, MUElement *pElement)
{
    // Indexes 2 and 8 are left out on purpose: hue and blur are ints.
    if (!finiteDoubles(action, {1, 3, 4, 5, 6, 7}))
        return;
    MUElementEdits::runLayoutEdit(action, pElement, {10, 11, 9}, [&](MUElement *pCurrent) {
        MUFilterEffect *pFilter = pCurrent->getFilter();
        if (!pFilter)
            return false;
        swapDouble(action.param(1), [&] { return pFilter->getInvert(); }, [&](double d) { pFilter->setInvert(d); });
        // Hue is swapped by hand, as is blur below, because swapDouble would read the parameter as
        // a double and leave a double in it.
        const int nOldHue = pFilter->getHue();
        pFilter->setHue(action.param(2)->getAsInt());
        action.param(2)->setValue(nOldHue);
        swapDouble(action.param(3), [&] { return pFilter->getContrast(); },
                   [&](double d) { pFilter->setContrast(d); });
        swapDouble(action.param(4), [&] { return pFilter->getBrightness(); },
                   [&](double d) { pFilter->setBrightness(d); });
        swapDouble(action.param(5), [&] { return pFilter->getSaturate(); },
                   [&](double d) { pFilter->setSaturate(d); });
        swapDouble(action.param(6), [&] { return pFilter->getSepia(); }, [&](double d) { pFilter->setSepia(d); });
        swapDouble(action.param(7), [&] { return pFilter->getGrayscale(); },
                   [&](double d) { pFilter->setGrayscale(d); });
        const int nOldBlur = pFilter->getBlur();
        pFilter->setBlur(action.param(8)->getAsInt());
        action.param(8)->setValue(nOldBlur);
        return true;
    });
}

} // namespace

namespace MUElementEdits {

// Resolves the element once, so the six routines can rely on a non-null pointer. They use fixed
// parameter indexes without testing the count themselves, so calls have to come through the
// dispatch.
void runStyleEdit(MUElementCommandAction &action)
{
    // The dispatch has checked the count against the id's row.
    MUElement *pElement = action.param(0)->getAsElement();
    if (!pElement)
        return;

    // An id that is not listed falls to the default and leaves both element and action unchanged.
    switch (action.m_nActionId) {
    case MUElementCommandAction::ChangeBorder: runBorder(action, pElement); break;
    case MUElementCommandAction::ChangeBackground: runFill(action, pElement); break;
    case MUElementCommandAction::ChangeCorner: runCorner(action, pElement); break;
    case MUElementCommandAction::ChangeClip: runClip(action, pElement); break;
    case MUElementCommandAction::ChangeShadow: runShadow(action, pElement); break;
    case MUElementCommandAction::ChangeFilter: runFilter(action, pElement); break;
    default: break;
    }
}

} // namespace MUElementEdits
