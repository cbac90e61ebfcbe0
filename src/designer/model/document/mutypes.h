#pragma once

#include <QPair>

// Layout key: (horizontal breakpoint id, vertical breakpoint id); (0,0) is
// the base layout and (-1,-1) stands for the element's current layout.
using LayoutKey = QPair<int, int>;

namespace MU {

enum ElementType : int {
    ElementImage = 0,
    ElementAudio = 1,
    ElementVideo = 2,
    ElementHTMLWidget = 3,
    ElementText = 4,
    ElementDiv = 5,
    ElementGroup = 6,
    ElementSymbol = 7,
    ElementScene = 8,
    ElementShape = 9,
    ElementComponent = 10,
    ElementFreeForm = 11
};

// 0 px, 1 percent (stored as a fraction, 0.5 is half), 2 auto (width and
// height only: the stored value is width / height).
enum MeasureUnit : int { UnitPx = 0, UnitPercent = 1, UnitAuto = 2 };

// Corner the position is measured from; x is a right offset for 1 and 2,
// y a bottom offset for 2 and 3.
enum CoordinateType : int { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

enum TransitionType : int {
    TransitionNone = 0,
    TransitionFade = 1,
    TransitionPush = 2,
    TransitionWipe = 3,
    TransitionCover = 4,
    TransitionUncover = 5
};

enum TransitionDirection : int {
    FromLeft = 0,
    FromTop = 1,
    FromRight = 2,
    FromBottom = 3,
    FromTopLeft = 4,
    FromTopRight = 5,
    FromBottomLeft = 6,
    FromBottomRight = 7
};

// The canvas page's view of the stage; Reset returns to the front view.
enum StageView : int { StageFront = 0, StageTop = 1, StageSide = 2, StageReset = 3 };

enum PreloaderType : int { PreloaderBuiltIn = 0, PreloaderDocument = 1 };

// Editable, animatable and inheritable property ids; their facts (names,
// value kinds, ranges, accessors) are rows of MUPropertyCatalogue. 40 to 61
// and 70 only key the per-layout inherit maps; 90 to 93 are the measure
// units that the geometry edit sets together with a position or size.
enum ElementProperty : int {
    PropLeft = 0,
    PropRight = 1,
    PropTop = 2,
    PropBottom = 3,
    PropWidth = 4,
    PropHeight = 5,
    PropLocation = 6,
    PropScaleX = 7,
    PropScaleY = 8,
    PropSkewX = 9,
    PropSkewY = 10,
    PropRotateZ = 11,
    PropOriginX = 12,
    PropOriginY = 13,
    PropOpacity = 14,
    PropDisplay = 15,
    PropBorderWidth = 16,
    PropBorderColor = 17,
    PropBackgroundColor = 18,
    PropGradientAngle = 19,
    PropGradientOriginX = 20,
    PropGradientOriginY = 21,
    PropGradientRadius = 22,
    PropTextColor = 23,
    PropHighlightColor = 24,
    PropFontSize = 25,
    PropLetterSpacing = 26,
    PropWordSpacing = 27,
    PropLineHeight = 28,
    PropTextIndent = 29,
    PropBackgroundX = 30,
    PropBackgroundY = 31,
    PropBackgroundWidth = 32,
    PropBackgroundHeight = 33,
    PropVolume = 34,
    PropTopLeftRadius = 35,
    PropTopRightRadius = 36,
    PropBottomLeftRadius = 37,
    PropBottomRightRadius = 38,
    PropPlayback = 39,
    PropCoordinateAndUnits = 40,
    PropOverflow = 41,
    PropCursor = 42,
    PropTitle = 43,
    PropTabIndex = 44,
    PropBorderStyle = 45,
    PropLineStartArrow = 46,
    PropLineStartArrowSize = 47,
    PropLineEndArrow = 48,
    PropLineEndArrowSize = 49,
    PropFill = 50,
    PropFontFamily = 51,
    PropBold = 52,
    PropItalic = 53,
    PropUnderline = 54,
    PropStrikeOut = 55,
    PropTextAlignH = 56,
    PropTextAlignV = 57,
    PropShapeSettings = 58,
    PropClassName = 59,
    PropFreeFormPath = 60,
    PropTextContent = 61,
    PropClipStyle = 62,
    PropClipRectTop = 63,
    PropClipRectRight = 64,
    PropClipRectBottom = 65,
    PropClipRectLeft = 66,
    PropClipOvalVertex = 67,
    PropClipOvalCoVertex = 68,
    PropClipCircleRadius = 69,
    PropShadowStyle = 70,
    PropShadowBlurRadius = 71,
    PropShadowAngle = 72,
    PropShadowDistance = 73,
    PropShadowColor = 74,
    PropInvertFilter = 75,
    PropHueFilter = 76,
    PropContrastFilter = 77,
    PropBrightnessFilter = 78,
    PropSaturateFilter = 79,
    PropSepiaFilter = 80,
    PropGrayscaleFilter = 81,
    PropBlurFilter = 82,
    PropOriginZ = 83,
    PropTranslateX = 84,
    PropTranslateY = 85,
    PropTranslateZ = 86,
    PropRotateX = 87,
    PropRotateY = 88,
    PropScaleZ = 89,
    PropUnitX = 90,
    PropUnitY = 91,
    PropUnitW = 92,
    PropUnitH = 93,
    PropPerspectiveOriginX = 94,
    PropPerspectiveOriginY = 95,
    PropPerspectiveOriginZ = 96,
    PropLast = 96
};

} // namespace MU

namespace MU {

// CSS overflow of an element's box.
enum OverFlowType : int { OverflowVisible = 0, OverflowHidden = 1, OverflowScroll = 2, OverflowAuto = 3 };

} // namespace MU
