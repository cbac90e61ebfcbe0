#include "model/animation/mutimeline.h"

#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/muelement.h"
#include "model/elements/mushadow.h"

#include <QPointF>

MUTimeline::MUTimeline(MUScene* pScene, QObject* parent)
    : QParallelAnimationGroup(parent)
    , m_pScene(pScene)
    , m_ecCurrentEasingCurve(QEasingCurve::Linear)
{
}

MUTimeline::~MUTimeline() = default;

QEasingCurve MUTimeline::createEasingCurve(QEasingCurve::Type type)
{
    QEasingCurve curve(type);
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

namespace {

// Same clip style in both layouts, equal to the wanted one, and the same
// unit for the value. A layout without a record answers false.
bool clipMatches(MUClip* pClipA, MUClip* pClipB, MUClip::ClipStyle eStyle, MU::MeasureUnit (MUClip::*unit)() const)
{
    if (!pClipA || !pClipB)
        return false;
    return pClipA->getStyle() == pClipB->getStyle() && pClipB->getStyle() == eStyle
           && (pClipA->*unit)() == (pClipB->*unit)();
}

bool shadowMatches(MUShadow* pShadowA, MUShadow* pShadowB)
{
    if (!pShadowA || !pShadowB)
        return false;
    return pShadowA->getStyle() == pShadowB->getStyle() && pShadowB->getStyle() == MUShadow::ShadowDrop;
}

} // namespace

bool MUTimeline::canAddAnimationType(MUElement* pElement, MU::ElementProperty p, QPair<int, int> const& layoutA,
                                     QPair<int, int> const& layoutB) const
{
    if (!pElement)
        return false;
    int const nType = pElement->getType();
    int const nId = static_cast<int>(p);
    if (nType == MU::ElementScene) {
        bool const bSceneProp = nId == MU::PropWidth || nId == MU::PropHeight
                                || (nId >= MU::PropBackgroundColor && nId <= MU::PropGradientOriginY)
                                || (nId >= MU::PropPerspectiveOriginX && nId <= MU::PropPerspectiveOriginZ);
        if (!bSceneProp)
            return false;
    }
    if (nId < 0 || nId > MU::PropLast)
        return false;

    switch (nId) {
    case MU::PropLeft:
    case MU::PropRight: {
        MU::CoordinateType const eCoord = pElement->getCoordinateType(layoutB);
        bool const bLeftAnchored = eCoord == MU::TopLeft || eCoord == MU::BottomLeft;
        return (nId == MU::PropLeft) == bLeftAnchored && pElement->getUnitX(layoutA) == pElement->getUnitX(layoutB);
    }
    case MU::PropTop:
    case MU::PropBottom: {
        MU::CoordinateType const eCoord = pElement->getCoordinateType(layoutB);
        bool const bTopAnchored = eCoord == MU::TopLeft || eCoord == MU::TopRight;
        return (nId == MU::PropTop) == bTopAnchored && pElement->getUnitY(layoutA) == pElement->getUnitY(layoutB);
    }
    case MU::PropWidth:
        return pElement->getUnitW(layoutB) != MU::UnitAuto
               && pElement->getUnitW(layoutA) == pElement->getUnitW(layoutB);
    case MU::PropHeight:
        return pElement->getUnitH(layoutB) != MU::UnitAuto
               && pElement->getUnitH(layoutA) == pElement->getUnitH(layoutB);
    case MU::PropLocation: case MU::PropScaleX: case MU::PropScaleY: case MU::PropSkewX: case MU::PropSkewY:
    case MU::PropRotateZ: case MU::PropOriginX: case MU::PropOriginY: case MU::PropOpacity: case MU::PropDisplay:
    case MU::PropOriginZ: case MU::PropTranslateZ: case MU::PropRotateX: case MU::PropRotateY: case MU::PropScaleZ:
        return true;
    case MU::PropBorderWidth:
    case MU::PropBorderColor: {
        if (nType == MU::ElementAudio || nType == MU::ElementVideo || nType == MU::ElementSymbol)
            return false;
        MUBorder* pBorder = pElement->getBorder(layoutB);
        return pBorder && pBorder->getStyle() != MUBorder::BorderNone;
    }
    case MU::PropBackgroundColor: {
        MUBackground* pBackground = pElement->getBackground(layoutB);
        return pBackground && pBackground->getFillStyle() == MUBackground::FillSolid;
    }
    case MU::PropGradientAngle:
    case MU::PropGradientOriginX:
    case MU::PropGradientOriginY: {
        MUBackground* pBackground = pElement->getBackground(layoutB);
        if (!pBackground || pBackground->getFillStyle() != MUBackground::FillGradient)
            return false;
        return pBackground->getGradientType()
               == (nId == MU::PropGradientAngle ? MUBackground::GradientLinear : MUBackground::GradientRadial);
    }
    case MU::PropTextColor: case MU::PropHighlightColor: case MU::PropFontSize: case MU::PropLetterSpacing:
    case MU::PropWordSpacing: case MU::PropLineHeight: case MU::PropTextIndent:
        return pElement->inherits("MUText");
    case MU::PropVolume:
        return nType == MU::ElementAudio || nType == MU::ElementVideo;
    case MU::PropClipRectTop:
        return clipMatches(pElement->getClip(layoutA), pElement->getClip(layoutB), MUClip::ClipRectangle,
                           &MUClip::getUnitRectTop);
    case MU::PropClipRectRight:
        return clipMatches(pElement->getClip(layoutA), pElement->getClip(layoutB), MUClip::ClipRectangle,
                           &MUClip::getUnitRectRight);
    case MU::PropClipRectBottom:
        return clipMatches(pElement->getClip(layoutA), pElement->getClip(layoutB), MUClip::ClipRectangle,
                           &MUClip::getUnitRectBottom);
    case MU::PropClipRectLeft:
        return clipMatches(pElement->getClip(layoutA), pElement->getClip(layoutB), MUClip::ClipRectangle,
                           &MUClip::getUnitRectLeft);
    case MU::PropClipOvalVertex:
        return clipMatches(pElement->getClip(layoutA), pElement->getClip(layoutB), MUClip::ClipOval,
                           &MUClip::getUnitOvalVertex);
    case MU::PropClipOvalCoVertex:
        return clipMatches(pElement->getClip(layoutA), pElement->getClip(layoutB), MUClip::ClipOval,
                           &MUClip::getUnitOvalCoVertex);
    case MU::PropClipCircleRadius:
        return clipMatches(pElement->getClip(layoutA), pElement->getClip(layoutB), MUClip::ClipCircle,
                           &MUClip::getUnitCircleRadius);
    case MU::PropShadowBlurRadius: case MU::PropShadowAngle: case MU::PropShadowDistance: case MU::PropShadowColor:
        return shadowMatches(pElement->getShadow(layoutA), pElement->getShadow(layoutB));
    case MU::PropInvertFilter: case MU::PropHueFilter: case MU::PropContrastFilter: case MU::PropBrightnessFilter:
    case MU::PropSaturateFilter: case MU::PropSepiaFilter: case MU::PropGrayscaleFilter: case MU::PropBlurFilter:
        if (nType != MU::ElementAudio && nType != MU::ElementSymbol && nType != MU::ElementScene)
            return true;
        return shadowMatches(pElement->getShadow(layoutA), pElement->getShadow(layoutB));
    case MU::PropPerspectiveOriginX: case MU::PropPerspectiveOriginY: case MU::PropPerspectiveOriginZ:
        return pElement->inherits("MUScene");
    default:
        // Background image (30 to 33) and corner radii (35 to 38) need the
        // image and div records; Gradient Radius, Playback, the inherit-only
        // ids and Translate X/Y are never animated by a keyframe.
        return false;
    }
}
