#include "model/animation/mukeyframe.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

// The fixed part of the property catalogue: everything that depends only
// on the property id.

namespace {

struct PropertyInfo {
    const char* pszName;        // display name, translated in the context MUKeyframe
    const char* pszNameNoTr;    // name used where it must not depend on the language
    const char* pszQtProperty;  // Q_PROPERTY that the segments write
    const char* pszExportKey;   // key in the runtime export
    const char* pszGroup;       // group of the timeline and the menus
    int nMin;                   // key value range; (0, -1) means none
    int nMax;
};

const PropertyInfo kProperties[MU::PropLast + 1] = {
    {QT_TRANSLATE_NOOP("MUKeyframe", "Left"), "Left", "m_dPositionX", "lt", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), -10000, 10000}, // 0
    {QT_TRANSLATE_NOOP("MUKeyframe", "Right"), "Right", "m_dPositionX", "rt", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), -10000, 10000}, // 1
    {QT_TRANSLATE_NOOP("MUKeyframe", "Top"), "Top", "m_dPositionY", "tp", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), -10000, 10000}, // 2
    {QT_TRANSLATE_NOOP("MUKeyframe", "Bottom"), "Bottom", "m_dPositionY", "b", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), -10000, 10000}, // 3
    {QT_TRANSLATE_NOOP("MUKeyframe", "Width"), "Width", "m_dSizeW", "w", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), 0, 10000}, // 4
    {QT_TRANSLATE_NOOP("MUKeyframe", "Height"), "Height", "m_dSizeH", "h", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), 0, 10000}, // 5
    {QT_TRANSLATE_NOOP("MUKeyframe", "Location"), "Location", "m_ptTranslateXY", "pos", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), 0, -1}, // 6
    {QT_TRANSLATE_NOOP("MUKeyframe", "Scale X"), "Scale X", "m_dScaleX", "sX", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -10000, 10000}, // 7
    {QT_TRANSLATE_NOOP("MUKeyframe", "Scale Y"), "Scale Y", "m_dScaleY", "sY", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -10000, 10000}, // 8
    {QT_TRANSLATE_NOOP("MUKeyframe", "Skew X"), "Skew X", "m_dSkewX", "skX", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -60, 60}, // 9
    {QT_TRANSLATE_NOOP("MUKeyframe", "Skew Y"), "Skew Y", "m_dSkewY", "skY", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -60, 60}, // 10
    {QT_TRANSLATE_NOOP("MUKeyframe", "Rotate Z"), "Rotate Z", "m_dRotateZ", "rZ", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -36000, 36000}, // 11
    {QT_TRANSLATE_NOOP("MUKeyframe", "Origin X"), "Origin X", "m_dOriginRatioX", "toX", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -10000, 10000}, // 12
    {QT_TRANSLATE_NOOP("MUKeyframe", "Origin Y"), "Origin Y", "m_dOriginRatioY", "toY", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -10000, 10000}, // 13
    {QT_TRANSLATE_NOOP("MUKeyframe", "Opacity"), "Opacity", "m_dOpacity", "o", QT_TRANSLATE_NOOP("MUKeyframe", "General"), 0, 100}, // 14
    {QT_TRANSLATE_NOOP("MUKeyframe", "Display"), "Display", "m_nDisplay", "d", QT_TRANSLATE_NOOP("MUKeyframe", "General"), 0, -1}, // 15
    {QT_TRANSLATE_NOOP("MUKeyframe", "Border Width"), "Border Width", "m_nWidth", "lw", QT_TRANSLATE_NOOP("MUKeyframe", "Border"), 0, 10000}, // 16
    {QT_TRANSLATE_NOOP("MUKeyframe", "Border Color"), "Border Color", "m_clBorderColor", "lc", QT_TRANSLATE_NOOP("MUKeyframe", "Border"), 0, -1}, // 17
    {QT_TRANSLATE_NOOP("MUKeyframe", "Background Color"), "Background Color", "m_clSolidColor", "fc", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), 0, -1}, // 18
    {QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Angle"), "Gradient Angle", "m_nLinearGradientAngle", "ga", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), -36000, 36000}, // 19
    {QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Origin X"), "Gradient Origin X", "m_dRadialOriginX", "gX", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), 0, 100}, // 20
    {QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Origin Y"), "Gradient Origin Y", "m_dRadialOriginY", "gY", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), 0, 100}, // 21
    {QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Radius"), "Gradient Radius", "m_dRadialRadius", "", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), 0, -1}, // 22
    {QT_TRANSLATE_NOOP("MUKeyframe", "Text Color"), "Text Color", "m_clForeground", "tc", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), 0, -1}, // 23
    {QT_TRANSLATE_NOOP("MUKeyframe", "Highlight Color"), "Highlight Color", "m_clHighlight", "thc", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), 0, -1}, // 24
    {QT_TRANSLATE_NOOP("MUKeyframe", "Font Size"), "Font Size", "m_nFontSize", "fz", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), 0, 256}, // 25
    {QT_TRANSLATE_NOOP("MUKeyframe", "Letter Spacing"), "Letter Space", "m_nLetterSpace", "ls", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), -10000, 10000}, // 26
    {QT_TRANSLATE_NOOP("MUKeyframe", "Word Spacing"), "Word Space", "m_nWordSpace", "ws", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), -10000, 10000}, // 27
    {QT_TRANSLATE_NOOP("MUKeyframe", "Line Height"), "Line Height", "m_dLineHeight", "lh", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), 0, 10000}, // 28
    {QT_TRANSLATE_NOOP("MUKeyframe", "Text Indent"), "Text Indent", "m_nTextIndent", "ti", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), -10000, 10000}, // 29
    {QT_TRANSLATE_NOOP("MUKeyframe", "Background X"), "Background X", "m_dBgImageX", "iX", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), -10000, 10000}, // 30
    {QT_TRANSLATE_NOOP("MUKeyframe", "Background Y"), "Background Y", "m_dBgImageY", "iY", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), -10000, 10000}, // 31
    {QT_TRANSLATE_NOOP("MUKeyframe", "Background Width"), "Background Width", "m_dBgImageW", "iW", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), 0, 10000}, // 32
    {QT_TRANSLATE_NOOP("MUKeyframe", "Background Height"), "Background Height", "m_dBgImageH", "iH", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), 0, 10000}, // 33
    {QT_TRANSLATE_NOOP("MUKeyframe", "Volume"), "Volume", "m_dVolume", "vol", QT_TRANSLATE_NOOP("MUKeyframe", "Media"), 0, 100}, // 34
    {QT_TRANSLATE_NOOP("MUKeyframe", "Top Left Radius"), "Top Left Radius", "m_nTopLeft", "tlr", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), 0, 10000}, // 35
    {QT_TRANSLATE_NOOP("MUKeyframe", "Top Right Radius"), "Top Right Radius", "m_nTopRight", "trr", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), 0, 10000}, // 36
    {QT_TRANSLATE_NOOP("MUKeyframe", "Bottom Left Radius"), "Bottom Left Radius", "m_nBottomLeft", "blr", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), 0, 10000}, // 37
    {QT_TRANSLATE_NOOP("MUKeyframe", "Bottom Right Radius"), "Bottom Right Radius", "m_nBottomRight", "brr", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), 0, 10000}, // 38
    {QT_TRANSLATE_NOOP("MUKeyframe", "Playback"), "Playback", "", "", QT_TRANSLATE_NOOP("MUKeyframe", "Playback"), 0, -1}, // 39
    {"", "", "", "", "", 0, -1}, // 40
    {"", "", "", "", "", 0, -1}, // 41
    {"", "", "", "", "", 0, -1}, // 42
    {"", "", "", "", "", 0, -1}, // 43
    {"", "", "", "", "", 0, -1}, // 44
    {"", "", "", "", "", 0, -1}, // 45
    {"", "", "", "", "", 0, -1}, // 46
    {"", "", "", "", "", 0, -1}, // 47
    {"", "", "", "", "", 0, -1}, // 48
    {"", "", "", "", "", 0, -1}, // 49
    {"", "", "", "", "", 0, -1}, // 50
    {"", "", "", "", "", 0, -1}, // 51
    {"", "", "", "", "", 0, -1}, // 52
    {"", "", "", "", "", 0, -1}, // 53
    {"", "", "", "", "", 0, -1}, // 54
    {"", "", "", "", "", 0, -1}, // 55
    {"", "", "", "", "", 0, -1}, // 56
    {"", "", "", "", "", 0, -1}, // 57
    {"", "", "", "", "", 0, -1}, // 58
    {"", "", "", "", "", 0, -1}, // 59
    {"", "", "", "", "", 0, -1}, // 60
    {"", "", "", "", "", 0, -1}, // 61
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Style"), "", "", "", "", 0, -1}, // 62
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Top"), "Clip Rectangle Top", "m_dCRectTop", "crt", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), 0, 10000}, // 63
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Right"), "Clip Rectangle Right", "m_dCRectRight", "crr", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), 0, 10000}, // 64
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Bottom"), "Clip Rectangle Bottom", "m_dCRectBottom", "crb", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), 0, 10000}, // 65
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Left"), "Clip Rectangle Left", "m_dCRectLeft", "crl", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), 0, 10000}, // 66
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Oval Vertex"), "Clip Oval Vertex", "m_dCOvalVertex", "cov", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), 0, 10000}, // 67
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Oval Co-Vertex"), "Clip Oval Co-Vertex", "m_dCOvalCoVertex", "coc", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), 0, 10000}, // 68
    {QT_TRANSLATE_NOOP("MUKeyframe", "Clip Circle Radius"), "Clip Circle Radius", "m_dCCircleRadius", "ccr", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), 0, 10000}, // 69
    {"", "", "", "", "", 0, -1}, // 70
    {QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Blur Radius"), "Shadow Blur Radius", "m_nShBlurRadius", "shr", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), 0, 50}, // 71
    {QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Angle"), "Shadow Angle", "m_nShAngle", "sha", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), -36000, 36000}, // 72
    {QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Distance"), "Shadow Distance", "m_nShDistance", "shd", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), 0, 1000}, // 73
    {QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Color"), "Shadow Color", "m_shColor", "shc", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), 0, -1}, // 74
    {QT_TRANSLATE_NOOP("MUKeyframe", "Invert Filter"), "Invert Filter", "m_dInvert", "fif", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 100}, // 75
    {QT_TRANSLATE_NOOP("MUKeyframe", "Hue Filter"), "Hue Filter", "m_nHue", "fhf", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 360}, // 76
    {QT_TRANSLATE_NOOP("MUKeyframe", "Contrast Filter"), "Contrast Filter", "m_dContrast", "fcf", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 200}, // 77
    {QT_TRANSLATE_NOOP("MUKeyframe", "Brightness Filter"), "Brightness Filter", "m_dBrightness", "frf", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 400}, // 78
    {QT_TRANSLATE_NOOP("MUKeyframe", "Saturate Filter"), "Saturate Filter", "m_dSaturate", "fsf", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 1000}, // 79
    {QT_TRANSLATE_NOOP("MUKeyframe", "Sepia Filter"), "Sepia Filter", "m_dSepia", "fpf", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 100}, // 80
    {QT_TRANSLATE_NOOP("MUKeyframe", "Grayscale Filter"), "Grayscale Filter", "m_dGrayscale", "fgf", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 100}, // 81
    {QT_TRANSLATE_NOOP("MUKeyframe", "Blur Filter"), "Blur Filter", "m_nBlur", "fbf", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), 0, 300}, // 82
    {QT_TRANSLATE_NOOP("MUKeyframe", "Origin Z"), "Origin Z", "m_dOriginZ", "toZ", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -10000, 10000}, // 83
    {QT_TRANSLATE_NOOP("MUKeyframe", "Translate X"), "Translate X", "m_dTranslateX", "tX", "", -10000, 10000}, // 84
    {QT_TRANSLATE_NOOP("MUKeyframe", "Translate Y"), "Translate Y", "m_dTranslateY", "tY", "", -10000, 10000}, // 85
    {QT_TRANSLATE_NOOP("MUKeyframe", "Translate Z"), "Translate Z", "m_dTranslateZ", "tZ", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -10000, 10000}, // 86
    {QT_TRANSLATE_NOOP("MUKeyframe", "Rotate X"), "Rotate X", "m_dRotateX", "rX", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -36000, 36000}, // 87
    {QT_TRANSLATE_NOOP("MUKeyframe", "Rotate Y"), "Rotate Y", "m_dRotateY", "rY", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -36000, 36000}, // 88
    {QT_TRANSLATE_NOOP("MUKeyframe", "Scale Z"), "Scale Z", "m_dScaleZ", "sZ", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), -10000, 10000}, // 89
    {"", "", "", "", "", 0, -1}, // 90
    {"", "", "", "", "", 0, -1}, // 91
    {"", "", "", "", "", 0, -1}, // 92
    {"", "", "", "", "", 0, -1}, // 93
    {QT_TRANSLATE_NOOP("MUKeyframe", "Perspective Origin X"), "Perspective Origin X", "m_dPerspectiveOrgX", "psoX", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective"), -10000, 10000}, // 94
    {QT_TRANSLATE_NOOP("MUKeyframe", "Perspective Origin Y"), "Perspective Origin Y", "m_dPerspectiveOrgY", "psoY", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective"), -10000, 10000}, // 95
    {QT_TRANSLATE_NOOP("MUKeyframe", "Perspective Origin Z"), "Perspective Origin Z", "m_dPerspectiveOrgZ", "psoZ", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective"), 1, 10000}, // 96
};

const MU::ElementProperty kAnimatedProps[] = {
    MU::PropOpacity, MU::PropDisplay, MU::PropLeft, MU::PropRight, MU::PropTop, MU::PropBottom, MU::PropWidth,
    MU::PropHeight, MU::PropOriginX, MU::PropOriginY, MU::PropOriginZ, MU::PropLocation, MU::PropTranslateZ,
    MU::PropRotateX, MU::PropRotateY, MU::PropRotateZ, MU::PropScaleX, MU::PropScaleY, MU::PropScaleZ,
    MU::PropSkewX, MU::PropSkewY, MU::PropGradientAngle, MU::PropGradientOriginX, MU::PropGradientOriginY,
    MU::PropBackgroundColor, MU::PropBorderWidth, MU::PropBorderColor,
    MU::PropShadowBlurRadius, MU::PropShadowAngle, MU::PropShadowDistance, MU::PropShadowColor,
    MU::PropInvertFilter, MU::PropHueFilter, MU::PropContrastFilter, MU::PropBrightnessFilter,
    MU::PropSaturateFilter, MU::PropSepiaFilter, MU::PropGrayscaleFilter, MU::PropBlurFilter,
    MU::PropTopLeftRadius, MU::PropTopRightRadius, MU::PropBottomLeftRadius, MU::PropBottomRightRadius,
    MU::PropClipRectTop, MU::PropClipRectRight, MU::PropClipRectBottom, MU::PropClipRectLeft,
    MU::PropClipOvalCoVertex, MU::PropClipOvalVertex, MU::PropClipCircleRadius,
    MU::PropTextColor, MU::PropHighlightColor, MU::PropFontSize, MU::PropLetterSpacing, MU::PropWordSpacing,
    MU::PropLineHeight, MU::PropTextIndent, MU::PropBackgroundX, MU::PropBackgroundY, MU::PropBackgroundWidth,
    MU::PropBackgroundHeight, MU::PropVolume, MU::PropPlayback,
    MU::PropPerspectiveOriginX, MU::PropPerspectiveOriginY, MU::PropPerspectiveOriginZ};

PropertyInfo const* infoOf(MU::ElementProperty prop)
{
    int const nId = static_cast<int>(prop);
    if (nId < 0 || nId > MU::PropLast)
        return nullptr;
    return &kProperties[nId];
}

} // namespace

QByteArray MUKeyframe::getPropertyNameByType(MU::ElementProperty prop)
{
    PropertyInfo const* pInfo = infoOf(prop);
    return pInfo ? QByteArray(pInfo->pszQtProperty) : QByteArray();
}

QString MUKeyframe::getNameByType(MU::ElementProperty prop)
{
    PropertyInfo const* pInfo = infoOf(prop);
    if (!pInfo || !*pInfo->pszName)
        return QString();
    return QCoreApplication::translate("MUKeyframe", pInfo->pszName);
}

QString MUKeyframe::getNameByType_NoTR(MU::ElementProperty prop)
{
    PropertyInfo const* pInfo = infoOf(prop);
    return pInfo ? QString::fromLatin1(pInfo->pszNameNoTr) : QString();
}

QString MUKeyframe::getExportedPropertyNameByType(MU::ElementProperty prop)
{
    PropertyInfo const* pInfo = infoOf(prop);
    return pInfo ? QString::fromLatin1(pInfo->pszExportKey) : QString();
}

QString MUKeyframe::getGroupNameByPropType(MU::ElementProperty prop, bool bTranslate)
{
    PropertyInfo const* pInfo = infoOf(prop);
    if (!pInfo || !*pInfo->pszGroup)
        return QString();
    return bTranslate ? QCoreApplication::translate("MUKeyframe", pInfo->pszGroup)
                      : QString::fromLatin1(pInfo->pszGroup);
}

QVector<MU::ElementProperty> MUKeyframe::getAnimatedProps()
{
    return QVector<MU::ElementProperty>(std::begin(kAnimatedProps), std::end(kAnimatedProps));
}

bool MUKeyframe::isAnimatedProp(MU::ElementProperty prop)
{
    return std::find(std::begin(kAnimatedProps), std::end(kAnimatedProps), prop) != std::end(kAnimatedProps);
}

bool MUKeyframe::canAnimateType(int nElementType, MU::ElementProperty prop)
{
    int const nId = static_cast<int>(prop);
    if (nId >= MU::PropTextColor && nId <= MU::PropTextIndent)
        return nElementType == MU::ElementText || nElementType == MU::ElementDiv || nElementType == MU::ElementShape
               || nElementType == MU::ElementFreeForm;
    if (nId >= MU::PropBorderWidth && nId <= MU::PropGradientOriginY)
        return nElementType != MU::ElementAudio && nElementType != MU::ElementVideo;
    if (nId == MU::PropTranslateX || nId == MU::PropTranslateY)
        return false;
    return true;
}

bool MUKeyframe::canHaveTransition(MU::ElementProperty prop)
{
    return prop != MU::PropDisplay;
}

QPair<int, int> MUKeyframe::getMinMaxKeyValue(MU::ElementProperty prop)
{
    PropertyInfo const* pInfo = infoOf(prop);
    return pInfo ? qMakePair(pInfo->nMin, pInfo->nMax) : qMakePair(0, -1);
}

QString MUKeyframe::getUnitSignOfCode(int nUnit)
{
    if (nUnit == MU::UnitPx)
        return QStringLiteral("px");
    if (nUnit == MU::UnitPercent)
        return QStringLiteral("%");
    return QString();
}
