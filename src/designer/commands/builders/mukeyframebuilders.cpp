// Removing a property's keyframe while leaving the element a sensible
// static value: the layout's own value where it has one, else the base
// layout's value, carried into the layout by the property group's element
// action so that the layout keeps inheriting it.
#include "commands/elementedits/muelementedits.h"
#include "commands/mucommand.h"
#include "model/document/mulayoutkeys.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/document/muscene.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "model/geometry/mugeometryhelpers.h"
#include "model/elements/muimage.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutext.h"

#include <QColor>

namespace {

// Ids that stand for the units of position and size in a geometry action.
constexpr int kUnitX = 90;
constexpr int kUnitY = 91;
constexpr int kUnitW = 92;
constexpr int kUnitH = 93;

// The unit ids above are plain ints, while setChangeGeometryProperty takes a property id, so the
// cast lets a unit go through the same call as a value.
MU::ElementProperty prop(int nId)
{
    return static_cast<MU::ElementProperty>(nId);
}

// The value of the property's animated Qt property in the element's current
// layout (which the caller made the element show); invalid without a target.
QVariant animatedValue(MUElement *pElement, MU::ElementProperty eProperty, QPair<int, int> layout)
{
    // The object that holds the animated value depends on the property and the layout, and it can
    // be missing. The invalid QVariant returned then makes createActionsToRemoveKeyframe give up
    // before it adds anything.
    QObject *pTarget = MUKeyframe::getAnimTargetObject(pElement, eProperty, layout);
    if (!pTarget)
        return QVariant();
    return pTarget->property(MUKeyframe::getPropertyNameByType(eProperty).constData());
}

// Writes a value into a prepared parameter; a position the prepare did not
// fill (no style object in the layout) is left alone.
void setParam(MUElementCommandAction *pAction, int nIndex, int nValue)
{
    if (MUCmdParam *pParam = pAction->param(nIndex))
        pParam->setValue(nValue);
}

// Overload resolution on the argument decides the stored type: units and packed colours go in as
// int through the overload above, measures held as double through this one. Casting an argument at
// a call site would change the type that the parameter receives.
void setParam(MUElementCommandAction *pAction, int nIndex, double dValue)
{
    if (MUCmdParam *pParam = pAction->param(nIndex))
        pParam->setValue(dValue);
}

// Packs a colour as 0xAARRGGBB in a signed int. The bits survive, but a colour with a high alpha
// comes out negative: opaque black is 0xFF000000, which becomes -16777216. Compare or unpack the
// result as bits, not as a magnitude.
int rgba(const QColor &color)
{
    return static_cast<int>(color.rgba());
}

// Works by ranges of enum values, so it depends on the order in which the ids are declared.
// PropLocation is cut out because it holds a point of two translations that can inherit
// separately, and it has its own branch. This is the first test in createActionsToRemoveKeyframe,
// so an id accepted here never reaches the later branches.
bool isGeometryProperty(int nId)
{
    return (nId >= MU::PropWidth && nId <= MU::PropOriginY && nId != MU::PropLocation)
        || (nId >= MU::PropOriginZ && nId <= MU::PropScaleZ);
}

// The element action of a fixed-row group and its prepare operation.
struct StyleGroup {
    // Serves both to find an action of the group already in the command and to create a new one.
    MUElementCommandAction::ElementActionId eId;
    // A pointer to a member function, so that one call site can prepare whichever group was found.
    // It is called on the new action with the element as argument.
    void (MUElementCommandAction::*pPrepare)(MUElement *);
};

// Finds the group by comparing the id with ranges of the enum, so a property placed inside a range
// joins that group. On false the output is left unwritten, and the caller may read it only after a
// true result.
bool styleGroupOf(int nId, StyleGroup *pGroup)
{
    using A = MUElementCommandAction;
    if (nId == MU::PropBorderWidth || nId == MU::PropBorderColor)
        *pGroup = {A::ChangeBorder, &A::prepareChangeBorderParams};
    else if (nId >= MU::PropBackgroundColor && nId <= MU::PropGradientOriginY)
        *pGroup = {A::ChangeBackground, &A::prepareChangeBackgroundParams};
    else if (nId >= MU::PropTextColor && nId <= MU::PropTextIndent)
        *pGroup = {A::ChangeText, &A::prepareChangeTextPrams};
    else if (nId >= MU::PropBackgroundX && nId <= MU::PropBackgroundHeight)
        *pGroup = {A::ChangeBgImage, &A::prepareChangeBgImageParams};
    else if (nId >= MU::PropTopLeftRadius && nId <= MU::PropBottomRightRadius)
        *pGroup = {A::ChangeCorner, &A::prepareChangeCornerParams};
    else if (nId >= MU::PropClipRectTop && nId <= MU::PropClipCircleRadius)
        *pGroup = {A::ChangeClip, &A::prepareChangeClipParams};
    else if (nId >= MU::PropShadowBlurRadius && nId <= MU::PropShadowColor)
        *pGroup = {A::ChangeShadow, &A::prepareChangeShadowParams};
    else if (nId >= MU::PropInvertFilter && nId <= MU::PropBlurFilter)
        *pGroup = {A::ChangeFilter, &A::prepareChangeFilterParams};
    else
        return false;
    return true;
}

// Writes the base layout's value of the property into the group's action;
// the element shows the base layout.
void writeStyleValue(MUElementCommandAction *pAction, MUElement *pElement, int nId)
{
    // The parameter numbers below are positions in the row that the group's prepare operation lays
    // out, so a change to such a row must be matched here. Just the position of the one property
    // is overwritten, plus its unit where it has one. The rest of the row keeps what prepare
    // recorded for the layout.
    switch (nId) {
    case MU::PropBorderWidth:
    case MU::PropBorderColor:
        // Without a border object in the base layout nothing is written, and the action keeps the
        // value that prepare recorded. The other groups treat a missing object in the same way.
        if (MUBorder *pBorder = pElement->getBorder()) {
            if (nId == MU::PropBorderWidth)
                setParam(pAction, 1, pBorder->getWidth());
            else
                setParam(pAction, 3, rgba(pBorder->getColor()));
        }
        return;
    case MU::PropBackgroundColor:
    case MU::PropGradientAngle:
    case MU::PropGradientOriginX:
    case MU::PropGradientOriginY:
        if (MUBackground *pFill = pElement->getBackground()) {
            if (nId == MU::PropBackgroundColor)
                setParam(pAction, 5, rgba(pFill->getSolidColor()));
            else if (nId == MU::PropGradientAngle)
                setParam(pAction, 6, pFill->getLinearGradientAngle());
            else if (nId == MU::PropGradientOriginX)
                setParam(pAction, 7, pFill->getRadialOriginX());
            else
                setParam(pAction, 8, pFill->getRadialOriginY());
        }
        return;
    default:
        break;
    }
    // From here on the groups are told apart by range. The text values live on the text class
    // itself, so an element of another kind leaves the action untouched.
    if (nId >= MU::PropTextColor && nId <= MU::PropTextIndent) {
        auto *pText = dynamic_cast<MUText *>(pElement);
        if (!pText)
            return;
        switch (nId) {
        case MU::PropTextColor: setParam(pAction, 10, rgba(pText->getColor())); break;
        case MU::PropHighlightColor: setParam(pAction, 11, rgba(pText->getHighlightColor())); break;
        case MU::PropFontSize: setParam(pAction, 3, pText->getFontSize()); break;
        case MU::PropLetterSpacing: setParam(pAction, 5, pText->getLetterSpace()); break;
        case MU::PropWordSpacing: setParam(pAction, 6, pText->getWordSpace()); break;
        case MU::PropLineHeight: setParam(pAction, 12, pText->getLineHeight()); break;
        // The default takes whatever id of the range has no case above, which is how
        // PropTextIndent gets here. A property added inside this range needs its own case, or it
        // would be written as an indent.
        default: setParam(pAction, 13, pText->getTextIndent()); break;
        }
        return;
    }
    if (nId >= MU::PropBackgroundX && nId <= MU::PropBackgroundHeight) {
        auto *pImage = dynamic_cast<MUImage *>(pElement);
        if (!pImage)
            return;
        // Turns the id into a position from 1 to 4, since position 0 holds the element.
        // PropBackgroundX gives 1, and an id two places after it gives 3.
        const int nSlot = nId - MU::PropBackgroundX + 1;
        // The order of this array and of the unit array must follow the order of the ids in the
        // enum, because the id offset picks the entry.
        const double dValues[] = {pImage->getBgImageX(), pImage->getBgImageY(), pImage->getBgImageW(),
                                  pImage->getBgImageH()};
        const int nUnits[] = {pImage->getBgImageUnitX(), pImage->getBgImageUnitY(), pImage->getBgImageUnitW(),
                              pImage->getBgImageUnitH()};
        setParam(pAction, nSlot, dValues[nSlot - 1]);
        // The units follow the four values in the row, so the unit of the value at position 3 goes
        // to position 7. Value and unit are carried together, since the base number means
        // something else in the layout's unit.
        setParam(pAction, nSlot + 4, nUnits[nSlot - 1]);
        return;
    }
    if (nId >= MU::PropTopLeftRadius && nId <= MU::PropBottomRightRadius) {
        auto *pDiv = dynamic_cast<MUDiv *>(pElement);
        // Corners are reached through the div class, so both an element of another kind and a div
        // without a corner object end here as null.
        MUCorner *pCorner = pDiv ? pDiv->getCorner() : nullptr;
        if (!pCorner)
            return;
        // Same arithmetic as for the picture: radii at 1 to 4, their units at 5 to 8. Note the
        // order of the arrays, with bottom left before bottom right.
        const int nSlot = nId - MU::PropTopLeftRadius + 1;
        const double dValues[] = {pCorner->getTopLeft(), pCorner->getTopRight(), pCorner->getBottomLeft(),
                                  pCorner->getBottomRight()};
        const int nUnits[] = {pCorner->getUnitTopLeft(), pCorner->getUnitTopRight(), pCorner->getUnitBottomLeft(),
                              pCorner->getUnitBottomRight()};
        setParam(pAction, nSlot, dValues[nSlot - 1]);
        setParam(pAction, nSlot + 4, nUnits[nSlot - 1]);
        return;
    }
    if (nId >= MU::PropClipRectTop && nId <= MU::PropClipCircleRadius) {
        MUClip *pClip = pElement->getClip();
        if (!pClip)
            return;
        // The shape in use is not checked: the id alone selects the value. The row has one stretch
        // for each shape, with the rectangle at 2 to 5, the oval at 10 and 11 and the circle at
        // 14. Positions in between are not touched here.
        switch (nId) {
        case MU::PropClipRectTop: setParam(pAction, 2, pClip->getRectTop()); break;
        case MU::PropClipRectRight: setParam(pAction, 3, pClip->getRectRight()); break;
        case MU::PropClipRectBottom: setParam(pAction, 4, pClip->getRectBottom()); break;
        case MU::PropClipRectLeft: setParam(pAction, 5, pClip->getRectLeft()); break;
        case MU::PropClipOvalVertex: setParam(pAction, 10, pClip->getOvalVertex()); break;
        case MU::PropClipOvalCoVertex: setParam(pAction, 11, pClip->getOvalCoVertex()); break;
        default: setParam(pAction, 14, pClip->getCircleRadius()); break;
        }
        return;
    }
    if (nId >= MU::PropShadowBlurRadius && nId <= MU::PropShadowColor) {
        MUShadow *pShadow = pElement->getShadow();
        if (!pShadow)
            return;
        // The measures take positions 2 to 4, and the colour, packed by rgba, falls to the default
        // at 5.
        switch (nId) {
        case MU::PropShadowBlurRadius: setParam(pAction, 2, pShadow->getBlurRadius()); break;
        case MU::PropShadowAngle: setParam(pAction, 3, pShadow->getAngle()); break;
        case MU::PropShadowDistance: setParam(pAction, 4, pShadow->getDistance()); break;
        default: setParam(pAction, 5, rgba(pShadow->getColor())); break;
        }
        return;
    }
    if (nId >= MU::PropInvertFilter && nId <= MU::PropBlurFilter) {
        MUFilterEffect *pFilter = pElement->getFilter();
        if (!pFilter)
            return;
        // Each filter has one position, 1 to 8, with the blur taken by the default.
        switch (nId) {
        case MU::PropInvertFilter: setParam(pAction, 1, pFilter->getInvert()); break;
        case MU::PropHueFilter: setParam(pAction, 2, pFilter->getHue()); break;
        case MU::PropContrastFilter: setParam(pAction, 3, pFilter->getContrast()); break;
        case MU::PropBrightnessFilter: setParam(pAction, 4, pFilter->getBrightness()); break;
        case MU::PropSaturateFilter: setParam(pAction, 5, pFilter->getSaturate()); break;
        case MU::PropSepiaFilter: setParam(pAction, 6, pFilter->getSepia()); break;
        case MU::PropGrayscaleFilter: setParam(pAction, 7, pFilter->getGrayscale()); break;
        default: setParam(pAction, 8, pFilter->getBlur()); break;
        }
    }
}

// The inherit test of a group: the fill inherits as a whole.
int inheritIdOf(int nId)
{
    // The fill's colour and gradient ids are asked about as PropFill, so a gradient angle counts
    // as the layout's own as soon as the fill does. Ids of other groups are tested as they are.
    if (nId >= MU::PropBackgroundColor && nId <= MU::PropGradientOriginY)
        return MU::PropFill;
    return nId;
}

} // namespace

// Lets several property changes of one element share a single action. It walks the actions in the
// order they were added and returns the first with the given id whose parameter at nIndex refers
// to this element, or null. The callers in this file pass index 0, where the element sits.
MUElementCommandAction *MUCommand::getElementActionById(int nId, MUElement *pElement, int nIndex)
{
    for (MUCommandAction *pAction : qAsConst(m_lsActions)) {
        if (!pAction || pAction->m_nActionId != nId)
            continue;
        // An action whose prepare found nothing to record has fewer
        // parameters than its row; it matches nothing.
        if (nIndex < 0 || nIndex >= pAction->m_lsParams.size() || !pAction->m_lsParams.at(nIndex))
            continue;
        // The list holds plain command actions too, and an equal id number alone does not prove
        // that the action is an element action.
        auto *pElementAction = dynamic_cast<MUElementCommandAction *>(pAction);
        if (!pElementAction)
            continue;
        // Elements are compared by pointer, so an action for another element with the same id is
        // passed over and the search goes on.
        if (pAction->m_lsParams.at(nIndex)->getAsElement() == pElement)
            return pElementAction;
    }
    return nullptr;
}

// Reads the property in the base layout and in the given one, then picks a branch by property
// group. Where the layout has its own value, that value is kept and usually no value action is
// needed. Where it inherits, the base value is written into an element action. The RemoveKeyframe
// action comes last and carries the value chosen. Much of the reading depends on which layout the
// element currently shows, so the order of the setCurrentLayoutID calls matters.
void MUCommand::createActionsToRemoveKeyframe(MUTimeline *pTimeline, MUKeyframe *pKeyframe, QPair<int, int> layout)
{
    MUAnimation *pAnimation = pKeyframe ? pKeyframe->getParent() : nullptr;
    MUElement *pElement = pAnimation ? pAnimation->getElement() : nullptr;
    if (!pElement)
        return;
    const MU::ElementProperty eProperty = pKeyframe->getType();
    const int nId = static_cast<int>(eProperty);
    // The element is switched between layouts below just to read it, so the layout it showed on
    // entry has to be put back on both ways out from here.
    const QPair<int, int> saved = pElement->getCurrentLayoutID();

    // The Qt property gives the value of the layout being shown, hence one switch before each
    // read. After the second read the element stays in the target layout, which the isInherit
    // tests and the prepare operations below rely on.
    pElement->setCurrentLayoutID(kBaseLayout);
    const QVariant vBase = animatedValue(pElement, eProperty, kBaseLayout);
    pElement->setCurrentLayoutID(layout);
    const QVariant vValue = animatedValue(pElement, eProperty, layout);
    // If either value cannot be read, the command gets no action at all, so the keyframe stays as
    // well.
    if (!vBase.isValid() || !vValue.isValid()) {
        pElement->setCurrentLayoutID(saved);
        return;
    }

    // The geometry action of the element already in the command, or a new
    // one prepared in the layout (the element shows it now).
    auto geometryAction = [this, pElement]() {
        // Reusing the action matters when one command removes several keyframes: width and height
        // of the same element then end up in one geometry action, and the second change adds to
        // the first.
        MUElementCommandAction *pAction = getElementActionById(MUElementCommandAction::ChangeGeometry, pElement, 0);
        if (pAction)
            return pAction;
        pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, m_pDocument, 1, false);
        pAction->prepareChangeGeometryParams(pElement);
        addAction(pAction);
        return pAction;
    };
    // A new action that sets one value of the element in the layout, with
    // the layout's inherit map, for the groups that carry one value each.
    auto singleValueAction = [this, pElement, layout](MUElementCommandAction::ElementActionId eId,
                                                     MUCmdParam *pValue) {
        // The row is built by hand, and its order is fixed: element, value, inherit map, then the
        // two halves of the layout id.
        auto *pAction = new MUElementCommandAction(eId, m_pDocument, 1, false);
        pAction->m_lsParams.append(new MUCmdParam(pElement, false));
        pAction->m_lsParams.append(pValue);
        pAction->m_lsParams.append(new MUCmdParam(pElement->getInherits(layout)));
        pAction->m_lsParams.append(new MUCmdParam(layout.first));
        pAction->m_lsParams.append(new MUCmdParam(layout.second));
        addAction(pAction);
    };

    // Starts as the base value, which is right for an inheriting layout. The branches replace it
    // where the layout has a value of its own. An id that no branch handles also leaves with the
    // base value.
    QVariant vKept = vBase;
    StyleGroup group;
    if (isGeometryProperty(nId)) {
        // Asked while the element shows the target layout. A value of the layout's own needs no
        // geometry action, because the RemoveKeyframe action carries it.
        if (!pElement->isInherit(nId)) {
            vKept = vValue;
        } else {
            // Must come before the switch on the next line: a new action is prepared from the
            // layout shown at that moment. Switching first would fill the whole row with base
            // values instead of the layout's.
            MUElementCommandAction *pAction = geometryAction();
            pElement->setCurrentLayoutID(kBaseLayout);
            pAction->setChangeGeometryProperty(eProperty, MUElementEdits::readGeometryValue(pElement, nId));
            // Width and height have a unit next to the number. The base unit is sent along, as
            // otherwise the base number would be read in whatever unit the layout's row holds.
            if (nId == MU::PropWidth)
                pAction->setChangeGeometryProperty(prop(kUnitW), static_cast<int>(pElement->getUnitW()));
            else if (nId == MU::PropHeight)
                pAction->setChangeGeometryProperty(prop(kUnitH), static_cast<int>(pElement->getUnitH()));
        }
    } else if (nId >= MU::PropLeft && nId <= MU::PropBottom) {
        // Left and right share one horizontal position, top and bottom one vertical position. That
        // is why the inherit test below asks about PropLeft or PropTop even when the keyframe
        // animates the opposite side.
        const bool bHorizontal = nId == MU::PropLeft || nId == MU::PropRight;
        const bool bInherit = pElement->isInherit(bHorizontal ? MU::PropLeft : MU::PropTop);
        // The layout's type and unit are taken now, because after the switch to the base layout
        // the same getters return the base layout's.
        const MU::CoordinateType eLayoutType = pElement->getCoordinateType();
        const MU::MeasureUnit eLayoutUnit = bHorizontal ? pElement->getUnitX() : pElement->getUnitY();
        MUElementCommandAction *pAction = geometryAction();
        pElement->setCurrentLayoutID(kBaseLayout);
        const MU::CoordinateType eBaseType = pElement->getCoordinateType();
        const MU::MeasureUnit eBaseUnit = bHorizontal ? pElement->getUnitX() : pElement->getUnitY();
        // The base value fits the layout only when it is measured from the
        // same side in the same unit.
        const bool bSameSide = eBaseType == eLayoutType
            || (bHorizontal ? isDifferentOnlyY(eBaseType, eLayoutType) : isDifferentOnlyX(eBaseType, eLayoutType));
        // For a horizontal position a type that differs only vertically still counts as the same
        // side. If the base layout measures from the top left and the layout from the bottom left,
        // a left value can be carried over but a top value cannot. If any of the three conditions
        // fails, the layout's own animated value is kept.
        if (bInherit && eBaseUnit == eLayoutUnit && bSameSide) {
            if (bHorizontal) {
                // The position goes in under PropLeft for a right keyframe too, since the side is
                // a matter of the coordinate type and not of the property written.
                pAction->setChangeGeometryProperty(MU::PropLeft, pElement->getPositionX());
                pAction->setChangeGeometryProperty(prop(kUnitX), static_cast<int>(pElement->getUnitX()));
            } else {
                pAction->setChangeGeometryProperty(MU::PropTop, pElement->getPositionY());
                pAction->setChangeGeometryProperty(prop(kUnitY), static_cast<int>(pElement->getUnitY()));
            }
        } else {
            vKept = vValue;
        }
    } else if (nId == MU::PropLocation) {
        // Starts from the layout's own point and replaces just the inherited axes. With (30, 40)
        // in the layout, (10, 20) in the base and only X inherited, the kept point is (10, 40) and
        // the action receives a translate X of 10.
        QPointF ptKept = pElement->getTranslateXY();
        const bool bInheritX = pElement->isInherit(MU::PropTranslateX);
        const bool bInheritY = pElement->isInherit(MU::PropTranslateY);
        // When both axes are the layout's own, no geometry action is created.
        if (bInheritX || bInheritY) {
            MUElementCommandAction *pAction = geometryAction();
            if (bInheritX) {
                // This getter takes the layout as an argument, so the element need not be switched
                // to the base layout here.
                ptKept.setX(pElement->getTranslateX(kBaseLayout));
                pAction->setChangeGeometryProperty(MU::PropTranslateX, ptKept.x());
            }
            if (bInheritY) {
                ptKept.setY(pElement->getTranslateY(kBaseLayout));
                pAction->setChangeGeometryProperty(MU::PropTranslateY, ptKept.y());
            }
        }
        vKept = ptKept;
    } else if (nId == MU::PropOpacity || nId == MU::PropDisplay) {
        if (!pElement->isInherit(nId)) {
            vKept = vValue;
        } else if (nId == MU::PropOpacity) {
            singleValueAction(MUElementCommandAction::ChangeOpacity, new MUCmdParam(pElement->getOpacity(kBaseLayout)));
        } else {
            singleValueAction(MUElementCommandAction::ChangeDisplay, new MUCmdParam(pElement->getDisplay(kBaseLayout)));
        }
    } else if (nId >= MU::PropPerspectiveOriginX && nId <= MU::PropPerspectiveOriginZ) {
        auto *pScene = dynamic_cast<MUScene *>(pElement);
        // An inheriting element that is not a scene falls through both tests: it gets no action,
        // and the base value is kept.
        if (!pElement->isInherit(nId)) {
            vKept = vValue;
        } else if (pScene) {
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangePerspectiveOrigin, m_pDocument,
                                                       1, false);
            // This row differs from the single value row above: the value comes last, preceded by
            // the property id, which tells the three axes apart.
            pAction->m_lsParams.append(new MUCmdParam(pScene, false));
            pAction->m_lsParams.append(new MUCmdParam(pElement->getInherits(layout)));
            pAction->m_lsParams.append(new MUCmdParam(layout.first));
            pAction->m_lsParams.append(new MUCmdParam(layout.second));
            pAction->m_lsParams.append(new MUCmdParam(nId));
            const double dOrigin = nId == MU::PropPerspectiveOriginX ? pScene->getPerspectiveX(kBaseLayout)
                : nId == MU::PropPerspectiveOriginY                  ? pScene->getPerspectiveY(kBaseLayout)
                                                                      : pScene->getPerspectiveZ(kBaseLayout);
            pAction->m_lsParams.append(new MUCmdParam(dOrigin));
            addAction(pAction);
        }
    } else if (styleGroupOf(nId, &group)) {
        const bool bImageGroup = group.eId == MUElementCommandAction::ChangeBgImage;
        if (bImageGroup && pElement->getType() != MU::ElementImage) {
            // Only an image has a background picture to place.
        } else if (!pElement->isInherit(inheritIdOf(nId))) {
            vKept = vValue;
        } else {
            // Found or newly prepared, the action describes the whole group in the layout, and one
            // value of it is then overwritten. Two keyframes of the same group thus share one row.
            MUElementCommandAction *pAction = getElementActionById(group.eId, pElement, 0);
            if (!pAction) {
                pAction = new MUElementCommandAction(group.eId, m_pDocument, 1, false);
                (pAction->*group.pPrepare)(pElement);
                // Without the group's object in the layout there is nothing
                // to carry the value; an empty action would only be announced.
                if (pAction->m_lsParams.isEmpty()) {
                    // The action has not been added to the command yet, so it has to be freed
                    // here. The null pointer then skips the write below, and the base value is
                    // still kept for the removal.
                    delete pAction;
                    pAction = nullptr;
                } else {
                    addAction(pAction);
                }
            }
            if (pAction) {
                // The switch waits until prepare has run, for the same reason as in the geometry
                // branch: the row records the layout, while writeStyleValue reads the base.
                pElement->setCurrentLayoutID(kBaseLayout);
                writeStyleValue(pAction, pElement, nId);
            }
        }
    }
    // Undoes the switches of whichever branch ran; several of them leave the element in the base
    // layout.
    pElement->setCurrentLayoutID(saved);

    // Added after any value action, so in the command the static value precedes the removal of the
    // keyframe.
    auto *pRemove = new MUCommandAction(MUCommandAction::RemoveKeyframe, m_pDocument, 1, false);
    pRemove->m_lsParams.append(new MUCmdParam(pKeyframe, false));
    pRemove->m_lsParams.append(new MUCmdParam(pElement, false));
    pRemove->m_lsParams.append(new MUCmdParam(pTimeline, false));
    pRemove->m_lsParams.append(new MUCmdParam(layout));
    // The value the element is to have without the keyframe: the base value, the layout's own, or
    // for a location a mix of both by axis.
    pRemove->m_lsParams.append(new MUCmdParam(vKept));
    addAction(pRemove);
}
