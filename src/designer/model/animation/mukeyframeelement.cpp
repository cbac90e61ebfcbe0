#include "model/animation/mukeyframe.h"

#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/muimage.h"
#include "model/elements/mushadow.h"

// The part of the property catalogue that depends on an element and a
// layout: the object an animation writes and the unit of its values.

MUKeyframe::MUKeyframe(MU::ElementProperty const& prop, MUElement* pElement, QPair<int, int> layout)
    : QSequentialAnimationGroup(nullptr)
    , m_nType(prop)
    , m_strUnitSign(getPropUnitSign(pElement, prop, layout))
    , m_pTargetObject(getAnimTargetObject(pElement, prop, layout))
{
}

MUKeyframe* MUKeyframe::createKeyframe(MU::ElementProperty const& prop, MUElement* pElement, QPair<int, int> layout)
{
    if (prop == MU::PropLocation)
        return new MUMotionPathKeyframe(pElement, layout);
    return new MUKeyframe(prop, pElement, layout);
}

bool MUKeyframe::canAnimate(MUElement* pElement, MU::ElementProperty prop)
{
    if (!pElement)
        return false;
    return canAnimateType(pElement->getType(), prop);
}

QObject* MUKeyframe::getAnimTargetObject(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout)
{
    int const nId = static_cast<int>(prop);
    if (!pElement || nId < 0 || nId > MU::PropLast)
        return nullptr;
    if (nId <= MU::PropDisplay || (nId >= MU::PropTextColor && nId <= MU::PropVolume)
        || (nId >= MU::PropOriginZ && nId <= MU::PropScaleZ) || nId >= MU::PropPerspectiveOriginX)
        return pElement;
    if (nId == MU::PropBorderWidth || nId == MU::PropBorderColor)
        return pElement->getBorder(layout);
    if (nId >= MU::PropBackgroundColor && nId <= MU::PropGradientOriginY)
        return pElement->getBackground(layout);
    if (nId >= MU::PropClipRectTop && nId <= MU::PropClipCircleRadius)
        return pElement->getClip(layout);
    if (nId >= MU::PropShadowBlurRadius && nId <= MU::PropShadowColor)
        return pElement->getShadow(layout);
    if (nId >= MU::PropInvertFilter && nId <= MU::PropBlurFilter)
        return pElement->getFilter(layout);
    if (nId >= MU::PropTopLeftRadius && nId <= MU::PropBottomRightRadius) {
        // Corners belong to div records only.
        auto* pDiv = qobject_cast<MUDiv*>(pElement);
        return pDiv ? pDiv->getCorner(layout) : nullptr;
    }
    return nullptr;
}

QString MUKeyframe::getPropUnitSign(MUElement* pElement, MU::ElementProperty prop, QPair<int, int> layout)
{
    switch (static_cast<int>(prop)) {
    case MU::PropScaleX: case MU::PropScaleY: case MU::PropOriginX: case MU::PropOriginY: case MU::PropOpacity:
    case MU::PropGradientOriginX: case MU::PropGradientOriginY: case MU::PropLineHeight: case MU::PropVolume:
    case MU::PropInvertFilter: case MU::PropContrastFilter: case MU::PropBrightnessFilter:
    case MU::PropSaturateFilter: case MU::PropSepiaFilter: case MU::PropGrayscaleFilter: case MU::PropScaleZ:
    case MU::PropPerspectiveOriginX: case MU::PropPerspectiveOriginY:
        return QStringLiteral("%");
    case MU::PropSkewX: case MU::PropSkewY: case MU::PropRotateZ: case MU::PropGradientAngle:
    case MU::PropShadowAngle: case MU::PropHueFilter: case MU::PropRotateX: case MU::PropRotateY:
        return QStringLiteral("deg");
    case MU::PropBorderWidth: case MU::PropFontSize: case MU::PropLetterSpacing: case MU::PropWordSpacing:
    case MU::PropTextIndent: case MU::PropShadowBlurRadius: case MU::PropShadowDistance: case MU::PropBlurFilter:
    case MU::PropOriginZ: case MU::PropTranslateX: case MU::PropTranslateY: case MU::PropTranslateZ:
    case MU::PropPerspectiveOriginZ:
        return QStringLiteral("px");
    case MU::PropBorderColor: case MU::PropBackgroundColor: case MU::PropTextColor: case MU::PropHighlightColor:
    case MU::PropShadowColor:
        return QStringLiteral("color");
    case MU::PropLeft: case MU::PropRight:
        return pElement ? getUnitSignOfCode(pElement->getUnitX(layout)) : QString();
    case MU::PropTop: case MU::PropBottom:
        return pElement ? getUnitSignOfCode(pElement->getUnitY(layout)) : QString();
    case MU::PropWidth:
        return pElement ? getUnitSignOfCode(pElement->getUnitW(layout)) : QString();
    case MU::PropHeight:
        return pElement ? getUnitSignOfCode(pElement->getUnitH(layout)) : QString();
    case MU::PropClipRectTop: case MU::PropClipRectRight: case MU::PropClipRectBottom: case MU::PropClipRectLeft:
    case MU::PropClipOvalVertex: case MU::PropClipOvalCoVertex: case MU::PropClipCircleRadius: {
        auto* pClip = qobject_cast<MUClip*>(getAnimTargetObject(pElement, prop, layout));
        if (!pClip)
            return QString();
        switch (static_cast<int>(prop)) {
        case MU::PropClipRectTop: return getUnitSignOfCode(pClip->getUnitRectTop());
        case MU::PropClipRectRight: return getUnitSignOfCode(pClip->getUnitRectRight());
        case MU::PropClipRectBottom: return getUnitSignOfCode(pClip->getUnitRectBottom());
        case MU::PropClipRectLeft: return getUnitSignOfCode(pClip->getUnitRectLeft());
        case MU::PropClipOvalVertex: return getUnitSignOfCode(pClip->getUnitOvalVertex());
        case MU::PropClipOvalCoVertex: return getUnitSignOfCode(pClip->getUnitOvalCoVertex());
        default: return getUnitSignOfCode(pClip->getUnitCircleRadius());
        }
    }
    case MU::PropBackgroundX: case MU::PropBackgroundY: case MU::PropBackgroundWidth:
    case MU::PropBackgroundHeight: {
        auto* pImage = qobject_cast<MUImage*>(pElement);
        if (!pImage)
            return QString();
        switch (static_cast<int>(prop)) {
        case MU::PropBackgroundX: return getUnitSignOfCode(pImage->getBgImageUnitX(layout));
        case MU::PropBackgroundY: return getUnitSignOfCode(pImage->getBgImageUnitY(layout));
        case MU::PropBackgroundWidth: return getUnitSignOfCode(pImage->getBgImageUnitW(layout));
        default: return getUnitSignOfCode(pImage->getBgImageUnitH(layout));
        }
    }
    case MU::PropTopLeftRadius: case MU::PropTopRightRadius: case MU::PropBottomLeftRadius:
    case MU::PropBottomRightRadius: {
        auto* pCorner = qobject_cast<MUCorner*>(getAnimTargetObject(pElement, prop, layout));
        if (!pCorner)
            return QString();
        switch (static_cast<int>(prop)) {
        case MU::PropTopLeftRadius: return getUnitSignOfCode(pCorner->getUnitTopLeft());
        case MU::PropTopRightRadius: return getUnitSignOfCode(pCorner->getUnitTopRight());
        case MU::PropBottomLeftRadius: return getUnitSignOfCode(pCorner->getUnitBottomLeft());
        default: return getUnitSignOfCode(pCorner->getUnitBottomRight());
        }
    }
    default:
        return QString();
    }
}
