/*
 * Maps each property id to a row of constant data and function pointers, so that callers can read,
 * write, name and animate a value without knowing the class that stores it. kRows is indexed by
 * id, and row() returns a pointer into it. A row's value() and setValue() lead to an accessor that
 * casts the element, reaches the layout's record or style group and converts through QVariant. An
 * element of the wrong class gives an invalid QVariant or false. The lane functions decide from
 * two layouts whether a value can be animated, and animatedProps() orders the ids by rank.
 */
#include "model/elements/mupropertycatalogue.h"

#include "model/document/muscene.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubackground.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutext.h"

#include <QColor>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>

#include <array>
#include <type_traits>

namespace {

using K = MUPropertyRow::ValueKind;
using O = MUPropertyRow::Owner;
using T = MUPropertyRow::Target;
using A = MUPropertyRow::Kinds;
using P = MUPropertyRow::PercentOf;
using F = MUPropertyRow::PacketForm;
using X = MUPropertyRow::PercentExport;

// ------------------------------------------------------------ value access

// Enumerations and alignment flags travel as plain ints, so that callers
// need no registered meta types.
template <class V>
QVariant toVariant(const V &value)
{
    // Qt::Alignment is a QFlags class and not an enumeration, so it needs its own test beside
    // std::is_enum_v. Other types keep their type in the variant: a double stays a double, a
    // QColor a QColor.
    if constexpr (std::is_enum_v<V> || std::is_same_v<V, Qt::Alignment>)
        return QVariant(static_cast<int>(value));
    else
        return QVariant::fromValue(value);
}

// The reverse of toVariant(). A variant that cannot be converted does not fail here but gives 0 or
// a default-constructed V, and the caller's setter then receives that value.
template <class V>
V fromVariant(const QVariant &value)
{
    if constexpr (std::is_enum_v<V>)
        return static_cast<V>(value.toInt());
    else if constexpr (std::is_same_v<V, Qt::Alignment>)
        return Qt::Alignment(value.toInt());
    else
        return value.value<V>();
}

// The element as the class that holds a value, null for other elements.
template <class E>
const E *ownerCast(const MUElement *pElement)
{
    // For MUElement itself the pointer is passed through, since every element qualifies. In both
    // branches a null element comes out as null, so callers need a single test for a missing and
    // for an unsuitable element.
    if constexpr (std::is_same_v<E, MUElement>)
        return pElement;
    else
        return qobject_cast<const E *>(pElement);
}

// The free-form shape has no meta-object of its own: its kind tells it.
template <>
const MUFreeFormShape *ownerCast<MUFreeFormShape>(const MUElement *pElement)
{
    // static_cast checks nothing at run time, so the kind has to be tested first, and only
    // MUFreeFormShape objects may report ElementFreeForm. The specialisation must stand before the
    // first use of ownerCast<MUFreeFormShape>; otherwise the general version would be instantiated
    // for it.
    return pElement && pElement->getType() == MU::ElementFreeForm ? static_cast<const MUFreeFormShape *>(pElement)
                                                                   : nullptr;
}

// The getter is a template argument, which makes each instantiation a plain function whose address
// can stand in a table row. The parameter type of Get also picks the overload: of
// MUImage::getBgImageX() and getBgImageX(layout) only the second fits. V has to be the getter's
// exact return type.
template <class E, class V, V (E::*Get)(QPair<int, int>) const>
QVariant read(const MUElement *pElement, LayoutKey layout)
{
    const E *pOwner = ownerCast<E>(pElement);
    // An invalid QVariant says that the element does not have this property, which a caller can
    // tell from a valid 0 or an empty string.
    return pOwner ? toVariant((pOwner->*Get)(layout)) : QVariant();
}

// Arg is the setter's exact parameter type, because that is part of the member pointer's type;
// std::decay_t then strips const and the reference to find the type to convert to. The tab index,
// for example, is written through a setter taking const int &, and its value is converted with
// fromVariant<int>.
template <class E, class Arg, void (E::*Set)(Arg, QPair<int, int>)>
bool write(MUElement *pElement, LayoutKey layout, const QVariant &value)
{
    // The constness removed here was only added by passing pElement to ownerCast(), which serves
    // readers and writers alike; the element itself came in as non-const.
    E *pOwner = const_cast<E *>(ownerCast<E>(pElement));
    if (!pOwner)
        return false;
    (pOwner->*Set)(fromVariant<std::decay_t<Arg>>(value), layout);
    // True means that the element has the property, not that a record changed. MUImage's setters,
    // for instance, do nothing for a layout without an image record, and the result is still true.
    return true;
}

// The style group of a layout record that holds a value; null without one.
template <class G>
G *groupOf(const MUElement *pElement, LayoutKey layout);
// The general template has no body, so using a group type without a specialisation breaks the
// build instead of failing at run time. The specialisations that call straight through pElement
// need it to be non-null; MUPropertyRow::value() and setValue() see to that before an accessor
// runs.
template <>
MUBorder *groupOf<MUBorder>(const MUElement *pElement, LayoutKey layout) { return pElement->getBorder(layout); }
template <>
MUBackground *groupOf<MUBackground>(const MUElement *pElement, LayoutKey layout)
{
    return pElement->getBackground(layout);
}
template <>
MUClip *groupOf<MUClip>(const MUElement *pElement, LayoutKey layout) { return pElement->getClip(layout); }
template <>
MUShadow *groupOf<MUShadow>(const MUElement *pElement, LayoutKey layout) { return pElement->getShadow(layout); }
template <>
MUFilterEffect *groupOf<MUFilterEffect>(const MUElement *pElement, LayoutKey layout)
{
    return pElement->getFilter(layout);
}
// Corners belong to div records only.
template <>
MUCorner *groupOf<MUCorner>(const MUElement *pElement, LayoutKey layout)
{
    // Null has two meanings here: the element is no div, or the div has no corner for this layout.
    // writeGroup() has to tell the two apart and therefore tests the class itself.
    const MUDiv *pDiv = qobject_cast<const MUDiv *>(pElement);
    return pDiv ? pDiv->getCorner(layout) : nullptr;
}

// Works like read(), one level deeper. The layout is used up in finding the group, so the group's
// own getter takes none. Without a group the result is an invalid QVariant, not the default that a
// new group would hold.
template <class G, class V, V (G::*Get)() const>
QVariant readGroup(const MUElement *pElement, LayoutKey layout)
{
    const G *pGroup = groupOf<G>(pElement, layout);
    return pGroup ? toVariant((pGroup->*Get)()) : QVariant();
}

template <class G, class Arg, void (G::*Set)(Arg)>
bool writeGroup(MUElement *pElement, LayoutKey layout, const QVariant &value)
{
    // Only corners are tied to one class; for the other groups the first operand is false at
    // compile time and the cast is not run. A picture asked to take a corner radius is answered
    // with false, while a div without a corner in this layout goes on to the next step.
    if (std::is_same_v<G, MUCorner> && !qobject_cast<const MUDiv *>(pElement))
        return false;
    if (G *pGroup = groupOf<G>(pElement, layout))
        (pGroup->*Set)(fromVariant<std::decay_t<Arg>>(value));
    // True also when there was no group to write to. A border width of 3 sent to a layout without
    // a border is dropped and still reported as true, because false is kept for elements that do
    // not have the property at all.
    return true;
}

// The volume is the media element's own, the same in every layout.
QVariant readVolume(const MUElement *pElement, LayoutKey)
{
    // The layout key is left unnamed since it plays no part. An invalid QVariant comes back for
    // elements other than media.
    const MUMedia *pMedia = qobject_cast<const MUMedia *>(pElement);
    return pMedia ? QVariant(pMedia->getVolume()) : QVariant();
}

// Takes a layout key only to fit the row's function pointer type. A write made for one layout is
// therefore heard in all of them.
bool writeVolume(MUElement *pElement, LayoutKey, const QVariant &value)
{
    MUMedia *pMedia = qobject_cast<MUMedia *>(pElement);
    if (!pMedia)
        return false;
    pMedia->setVolume(value.toDouble());
    return true;
}

// The field is a template argument, a pointer to an int member, so one body serves the start and
// end arrow types and sizes. Choice values need no conversion because the style already keeps them
// as ints.
template <int MUFreeFormArrowStyle::*Field>
QVariant readArrow(const MUElement *pElement, LayoutKey layout)
{
    const MUFreeFormShape *pShape = ownerCast<MUFreeFormShape>(pElement);
    if (!pShape)
        return QVariant();
    const MUFreeFormArrowStyle *pStyle = pShape->getArrowStyle(layout);
    // A layout without a style reports the value that a newly made style would have. Reading
    // creates nothing in the record; only writeArrow() does.
    return QVariant(pStyle ? pStyle->*Field : MUFreeFormArrowStyle().*Field);
}

// A record without arrow settings gets them on the first write.
template <int MUFreeFormArrowStyle::*Field>
bool writeArrow(MUElement *pElement, LayoutKey layout, const QVariant &value)
{
    // Adds back write access to an element that came in as non-const; the cast goes through the
    // kind test in ownerCast(), so other elements end in the null test below.
    auto *pShape = const_cast<MUFreeFormShape *>(ownerCast<MUFreeFormShape>(pElement));
    if (!pShape)
        return false;
    MUFreeFormArrowStyle *pStyle = pShape->getArrowStyle(layout);
    if (!pStyle) {
        // The new style is handed over and then read back to learn whether the layout has a record
        // that took it. If the same pointer returns, it stays with the shape. If not, nobody holds
        // it, so it is deleted here and the value is dropped. The result is still true, as in
        // writeGroup(), because the element does have arrows.
        pStyle = new MUFreeFormArrowStyle();
        pShape->setArrowStyle(pStyle, layout);
        if (pShape->getArrowStyle(layout) != pStyle) {
            delete pStyle;
            return true;
        }
    }
    // On a style made just above, the remaining fields keep their defaults, so setting an end
    // arrow does not invent a start arrow of another kind.
    pStyle->*Field = value.toInt();
    return true;
}

// The path as its project JSON object.
QVariant readPath(const MUElement *pElement, LayoutKey layout)
{
    const MUFreeFormShape *pShape = ownerCast<MUFreeFormShape>(pElement);
    if (!pShape)
        return QVariant();
    // Filled only when the layout has a path. A free-form shape without one gives an empty object,
    // another element an invalid QVariant, so the two cases stay distinct.
    QJsonObject joPath;
    if (const MUBezierPath *pPath = pShape->getPath(layout))
        pPath->serialize(joPath);
    return QVariant(joPath);
}

// Replaces the whole path instead of editing the present one. The value is the object that
// readPath() returns, so a path read from one layout can be written to another.
bool writePath(MUElement *pElement, LayoutKey layout, const QVariant &value)
{
    auto *pShape = const_cast<MUFreeFormShape *>(ownerCast<MUFreeFormShape>(pElement));
    if (!pShape)
        return false;
    auto *pPath = new MUBezierPath();
    pPath->parse(value.toJsonObject());
    // Has to be fetched before setPath(): afterwards the shape returns the new path, and the
    // pointer needed for deleting the old one would be lost. It is null when the layout had no
    // path, and deleting null does nothing.
    MUBezierPath *pOld = pShape->getPath(layout);
    pShape->setPath(pPath, layout);
    // The record hands its previous path back; a layout without a record
    // keeps nothing.
    if (pShape->getPath(layout) == pPath)
        delete pOld;
    else
        delete pPath;
    return true;
}

// Type, name, menu group and adjustment values of a predefined shape.
QVariant readShapeSettings(const MUElement *pElement, LayoutKey layout)
{
    // These settings share one property id, so they are read and written together as one object. A
    // caller that saves the result and later passes it to writeShapeSettings() restores all of
    // them at once.
    const MUAutoShape *pShape = qobject_cast<const MUAutoShape *>(pElement);
    if (!pShape)
        return QVariant();
    // The position in the array is what identifies an adjustment, so the order of getAdjustments()
    // is kept. A shape without adjustments gives an empty array, not a missing key.
    QJsonArray jaAdjustments;
    for (double dValue : pShape->getAdjustments(layout))
        jaAdjustments.append(dValue);
    // The group is stored as its enumeration number, which the writer casts back to
    // AutoShapeGroup.
    return QVariant(QJsonObject{{QStringLiteral("type"), pShape->getAutoShapeType(layout)},
                                {QStringLiteral("name"), pShape->getAutoShapeName(layout)},
                                {QStringLiteral("group"), pShape->getAutoShapeGroup(layout)},
                                {QStringLiteral("adjustments"), jaAdjustments}});
}

// Writes the keys the object has.
bool writeShapeSettings(MUElement *pElement, LayoutKey layout, const QVariant &value)
{
    MUAutoShape *pShape = qobject_cast<MUAutoShape *>(pElement);
    if (!pShape)
        return false;
    // A value that holds no JSON object becomes an empty one, so none of the keys below is found
    // and the shape stays as it is, with true returned. With {"type": 5, "adjustments": [0.25]}
    // the type and the adjustments change while name and group are left alone.
    const QJsonObject jo = value.toJsonObject();
    if (jo.contains(QStringLiteral("type")))
        pShape->setAutoShapeType(jo.value(QStringLiteral("type")).toInt(), layout);
    if (jo.contains(QStringLiteral("name")))
        pShape->setAutoShapeName(jo.value(QStringLiteral("name")).toString(), layout);
    if (jo.contains(QStringLiteral("group")))
        pShape->setAutoShapeGroup(static_cast<MUAutoShape::AutoShapeGroup>(jo.value(QStringLiteral("group")).toInt()),
                                  layout);
    // Tests for the key and not for content: an empty array clears the adjustments, whereas only a
    // missing key keeps the old ones.
    if (jo.contains(QStringLiteral("adjustments"))) {
        QVector<double> vecAdjustments;
        // An entry that is no number becomes 0 instead of being skipped, so the entries after it
        // keep their positions.
        for (const QJsonValue &jv : jo.value(QStringLiteral("adjustments")).toArray())
            vecAdjustments.append(jv.toDouble());
        pShape->setAdjustments(vecAdjustments, layout);
    }
    return true;
}

// ------------------------------------------------------------ unit codes

int unitX(const MUElement *pElement, LayoutKey layout) { return pElement->getUnitX(layout); }
// These wrappers turn an element's unit into an int, so that element, image and group units all
// fit the one function pointer type of a row. They call through pElement directly and need it to
// be non-null, which unitSign() checks before it asks.
int unitY(const MUElement *pElement, LayoutKey layout) { return pElement->getUnitY(layout); }
int unitW(const MUElement *pElement, LayoutKey layout) { return pElement->getUnitW(layout); }
int unitH(const MUElement *pElement, LayoutKey layout) { return pElement->getUnitH(layout); }

// Each image unit gets its own plain function through the member pointer. -1 means that the
// element is no image. An image without a record for the layout does not give -1: its getters then
// return their defaults, px for the position and percent for the size.
template <MU::MeasureUnit (MUImage::*Unit)(QPair<int, int>) const>
int imageUnit(const MUElement *pElement, LayoutKey layout)
{
    const MUImage *pImage = qobject_cast<const MUImage *>(pElement);
    return pImage ? (pImage->*Unit)(layout) : -1;
}

// Serves the corner radii and the clip measures, whose units sit in the style group beside the
// values. A missing group gives -1, and so does an element that is no div when G is MUCorner.
template <class G, MU::MeasureUnit (G::*Unit)() const>
int groupUnit(const MUElement *pElement, LayoutKey layout)
{
    const G *pGroup = groupOf<G>(pElement, layout);
    return pGroup ? (pGroup->*Unit)() : -1;
}

// ------------------------------------------------------------ lanes

// Known and equal in both layouts.
bool unitsAgree(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    // unitOf is called without a test, so only rows that have a unit function may name a lane
    // function that ends up here.
    int const nUnit = row.unitOf(pElement, layoutA);
    // The test for -1 matters: two layouts that both lack the value would otherwise agree with
    // each other. Px with px passes, px with percent fails, and -1 with -1 fails.
    return nUnit >= 0 && nUnit == row.unitOf(pElement, layoutB);
}

// A corner other than the two on the left counts as measured from the right. laneLeft() and
// laneRight() split the horizontal position on this one answer.
bool anchoredLeft(const MUElement *pElement, LayoutKey layout)
{
    MU::CoordinateType const eCoord = pElement->getCoordinateType(layout);
    return eCoord == MU::TopLeft || eCoord == MU::BottomLeft;
}

// The vertical counterpart of anchoredLeft(). The two answers are independent of each other:
// TopRight is anchored at the top but not at the left.
bool anchoredTop(const MUElement *pElement, LayoutKey layout)
{
    MU::CoordinateType const eCoord = pElement->getCoordinateType(layout);
    return eCoord == MU::TopLeft || eCoord == MU::TopRight;
}

// For rows that apply to any element and whose unit is fixed or absent, so that two layouts cannot
// disagree, as with opacity or rotation. It is a function and not a null pointer because null
// marks the rows without a value lane.
bool laneAlways(const MUPropertyRow &, const MUElement *, LayoutKey, LayoutKey) { return true; }

// Used for picture placement and corner radii. A change from 100 px to 0.5, meaning 50%, would run
// between two numbers on different scales, so such a pair of layouts gets no lane.
bool laneUnits(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    return unitsAgree(row, pElement, layoutA, layoutB);
}

// Left or right, top or bottom: the one the element's corner measures from.
bool laneLeft(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    // The side depends on layoutB alone, while the unit has to match in both layouts. The Left and
    // Right rows read and write the same horizontal position, so offering both would animate one
    // number through two lanes.
    return anchoredLeft(pElement, layoutB) && unitsAgree(row, pElement, layoutA, layoutB);
}

// The complement of laneLeft(): for a given layoutB at most one of the two holds, and neither does
// when the units differ.
bool laneRight(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    return !anchoredLeft(pElement, layoutB) && unitsAgree(row, pElement, layoutA, layoutB);
}

// Top and Bottom share the vertical position in the same way as Left and Right share the
// horizontal one. An element whose layoutB is anchored TopRight is offered Top and Right, provided
// that the units agree on each axis.
bool laneTop(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    return anchoredTop(pElement, layoutB) && unitsAgree(row, pElement, layoutA, layoutB);
}

// Holds for the two bottom corners. The corner in layoutA is not looked at, so a change of corner
// between the layouts does not close the lane by itself.
bool laneBottom(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    return !anchoredTop(pElement, layoutB) && unitsAgree(row, pElement, layoutA, layoutB);
}

// An automatic size follows the other dimension and cannot be animated.
bool laneSize(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    // Looking for the automatic unit in layoutB is enough, because unitsAgree() then requires the
    // same unit from layoutA. Auto in layoutA with px in layoutB passes the first test and fails
    // the second.
    return row.unitOf(pElement, layoutB) != MU::UnitAuto && unitsAgree(row, pElement, layoutA, layoutB);
}

// Serves both border width and border colour. Only layoutB's border is examined, since both values
// need a border that is drawn there.
bool laneBorder(const MUPropertyRow &, const MUElement *pElement, LayoutKey, LayoutKey layoutB)
{
    int const nType = pElement->getType();
    // Refused by kind before the record is read, so a border that such an element happens to hold
    // does not open a lane.
    if (nType == MU::ElementAudio || nType == MU::ElementVideo || nType == MU::ElementSymbol)
        return false;
    MUBorder *pBorder = pElement->getBorder(layoutB);
    // A layout without a border group is treated like one whose style is BorderNone.
    return pBorder && pBorder->getStyle() != MUBorder::BorderNone;
}

// The solid colour can be read and written under any fill style, but it is drawn only by a solid
// fill. The lane therefore depends on the style in layoutB and stays closed for gradients and for
// no fill.
bool laneSolidFill(const MUPropertyRow &, const MUElement *pElement, LayoutKey, LayoutKey layoutB)
{
    MUBackground *pBackground = pElement->getBackground(layoutB);
    return pBackground && pBackground->getFillStyle() == MUBackground::FillSolid;
}

// One body for the angle of linear gradients and the origin of radial ones, chosen by the template
// argument. Fill style and gradient type are separate settings, so both are tested. With a linear
// gradient in layoutB the angle lane opens and the two origin lanes stay closed.
template <MUBackground::GradientType Type>
bool laneGradient(const MUPropertyRow &, const MUElement *pElement, LayoutKey, LayoutKey layoutB)
{
    MUBackground *pBackground = pElement->getBackground(layoutB);
    return pBackground && pBackground->getFillStyle() == MUBackground::FillGradient
           && pBackground->getGradientType() == Type;
}

// A line drawn as a free-form shape has no text to animate.
bool laneText(const MUPropertyRow &, const MUElement *pElement, LayoutKey, LayoutKey layoutB)
{
    // inherits() follows the meta-object chain, so classes derived from MUText qualify too. The
    // kind test must come before the static_cast it protects. isLine() is asked for layoutB
    // because a shape's path can differ from layout to layout.
    return pElement->inherits("MUText")
           && !(pElement->getType() == MU::ElementFreeForm
                && static_cast<const MUFreeFormShape *>(pElement)->isLine(layoutB));
}

// Decides by kind, audio or video. Neither layout matters, because the volume belongs to the
// element and not to a record.
bool laneMedia(const MUPropertyRow &, const MUElement *pElement, LayoutKey, LayoutKey)
{
    int const nType = pElement->getType();
    return nType == MU::ElementAudio || nType == MU::ElementVideo;
}

// The clip has the wanted style in both layouts.
template <MUClip::ClipStyle Style>
bool laneClip(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    // Both layouts are asked, unlike for border and fill, because the measures of one clip shape
    // mean nothing in another. A rectangle in layoutA and a circle in layoutB open no lane for
    // either shape. With rectangles in both, a top edge going from 10 px to 20 px passes, and one
    // going from 10 px to a percentage does not.
    MUClip *pClipA = pElement->getClip(layoutA);
    MUClip *pClipB = pElement->getClip(layoutB);
    return pClipA && pClipB && pClipA->getStyle() == Style && pClipB->getStyle() == Style
           && unitsAgree(row, pElement, layoutA, layoutB);
}

// Shared by the shadow lanes and, for some kinds of element, the filter lanes. A layout without a
// shadow group counts as having no drop shadow, and one such layout is enough for false.
bool dropShadowInBoth(const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    MUShadow *pShadowA = pElement->getShadow(layoutA);
    MUShadow *pShadowB = pElement->getShadow(layoutB);
    return pShadowA && pShadowB && pShadowA->getStyle() == MUShadow::ShadowDrop
           && pShadowB->getStyle() == MUShadow::ShadowDrop;
}

// Serves blur radius, angle, distance and colour. The shadow has to be there in both layouts, so
// switching it on from one layout to the next does not open these lanes.
bool laneShadow(const MUPropertyRow &, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    return dropShadowInBoth(pElement, layoutA, layoutB);
}

// Audio, symbols and scenes draw their filters through the drop shadow.
bool laneFilter(const MUPropertyRow &, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB)
{
    int const nType = pElement->getType();
    // Other kinds get their filter lanes without a look at the records: a picture has them even
    // with no shadow at all, while an audio element needs a drop shadow in both layouts.
    if (nType != MU::ElementAudio && nType != MU::ElementSymbol && nType != MU::ElementScene)
        return true;
    return dropShadowInBoth(pElement, layoutA, layoutB);
}

// Used by the three perspective rows, whose accessors work on MUScene. The class is found by name
// through the meta-object, and the layouts play no part.
bool laneScene(const MUPropertyRow &, const MUElement *pElement, LayoutKey, LayoutKey)
{
    return pElement->inherits("MUScene");
}

// ------------------------------------------------------------ the rows

// Shorthands of the accessors most rows use.
#define MU_ELEMENT_DOUBLE(Getter, Setter)                                                          \
    read<MUElement, double, &MUElement::Getter>, write<MUElement, double, &MUElement::Setter>
// Each of these shorthands expands to two initialisers, the reader followed by the writer, and so
// fills two neighbouring columns of a row. Type is what the getter returns and Arg what the setter
// takes; a text colour needs QColor for the one and const QColor & for the other.
#define MU_TEXT_VALUE(Type, Arg, Getter, Setter) read<MUText, Type, &MUText::Getter>, write<MUText, Arg, &MUText::Setter>
// The group class appears twice in each half: it selects the groupOf() specialisation and names
// the scope of the accessors. A border width is given as MUBorder with int for both types, a fill
// style with the enumeration itself, which toVariant() then passes on as an int.
#define MU_GROUP_VALUE(Group, Type, Arg, Getter, Setter)                                           \
    readGroup<Group, Type, &Group::Getter>, writeGroup<Group, Arg, &Group::Setter>

// The last line of a row: what a % value is a fraction of, the packet
// form, the export of a % value, the companion id.
// clang-format off
const MUPropertyRow kRows[MU::PropLast + 1] = {
    {MU::PropLeft, "Left", QT_TRANSLATE_NOOP("MUKeyframe", "Left"), "Left", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), "m_dPositionX", "lt",
     K::Double, O::AnyElement, true, true, T::Element, nullptr, unitX, -10000, 10000, 3, A::All, false,
     MU_ELEMENT_DOUBLE(getPositionX, setPositionX), laneLeft,
     P::ParentWidth, F::HundredfoldInPercent, X::Css, MU::PropRight},
    {MU::PropRight, "Right", QT_TRANSLATE_NOOP("MUKeyframe", "Right"), "Right", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), "m_dPositionX", "rt",
     K::Double, O::AnyElement, true, false, T::Element, nullptr, unitX, -10000, 10000, 4, A::All, false,
     MU_ELEMENT_DOUBLE(getPositionX, setPositionX), laneRight,
     P::ParentWidth, F::Absent, X::Css, MU::PropRight},
    {MU::PropTop, "Top", QT_TRANSLATE_NOOP("MUKeyframe", "Top"), "Top", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), "m_dPositionY", "tp",
     K::Double, O::AnyElement, true, true, T::Element, nullptr, unitY, -10000, 10000, 5, A::All, false,
     MU_ELEMENT_DOUBLE(getPositionY, setPositionY), laneTop,
     P::ParentHeight, F::HundredfoldInPercent, X::Css, MU::PropBottom},
    {MU::PropBottom, "Bottom", QT_TRANSLATE_NOOP("MUKeyframe", "Bottom"), "Bottom", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), "m_dPositionY", "b",
     K::Double, O::AnyElement, true, false, T::Element, nullptr, unitY, -10000, 10000, 6, A::All, false,
     MU_ELEMENT_DOUBLE(getPositionY, setPositionY), laneBottom,
     P::ParentHeight, F::Absent, X::Css, MU::PropBottom},
    {MU::PropWidth, "Width", QT_TRANSLATE_NOOP("MUKeyframe", "Width"), "Width", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), "m_dSizeW", "w",
     K::Double, O::AnyElement, true, true, T::Element, nullptr, unitW, 0, 10000, 7, A::All, true,
     MU_ELEMENT_DOUBLE(getSizeW, setSizeW), laneSize,
     P::ParentWidth, F::HundredfoldInPercentOrAuto, X::Css, MU::PropWidth},
    {MU::PropHeight, "Height", QT_TRANSLATE_NOOP("MUKeyframe", "Height"), "Height", QT_TRANSLATE_NOOP("MUKeyframe", "Position and Size"), "m_dSizeH", "h",
     K::Double, O::AnyElement, true, true, T::Element, nullptr, unitH, 0, 10000, 8, A::All, true,
     MU_ELEMENT_DOUBLE(getSizeH, setSizeH), laneSize,
     P::ParentHeight, F::HundredfoldInPercentOrAuto, X::Css, MU::PropHeight},
    {MU::PropLocation, "Location", QT_TRANSLATE_NOOP("MUKeyframe", "Location"), "Location", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_ptTranslateXY", "pos",
     K::Point, O::AnyElement, true, false, T::Element, nullptr, nullptr, 0, -1, 12, A::All, false,
     read<MUElement, QPointF, &MUElement::getTranslateXY>, write<MUElement, const QPointF &, &MUElement::setTranslateXY>, laneAlways,
     P::Nothing, F::Absent, X::Css, MU::PropLocation},
    {MU::PropScaleX, "ScaleX", QT_TRANSLATE_NOOP("MUKeyframe", "Scale X"), "Scale X", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dScaleX", "sX",
     K::Double, O::AnyElement, true, true, T::Element, "%", nullptr, -10000, 10000, 17, A::All, false,
     MU_ELEMENT_DOUBLE(getScaleX, setScaleX), laneAlways,
     P::Nothing, F::Hundredfold, X::Number, MU::PropScaleX},
    {MU::PropScaleY, "ScaleY", QT_TRANSLATE_NOOP("MUKeyframe", "Scale Y"), "Scale Y", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dScaleY", "sY",
     K::Double, O::AnyElement, true, true, T::Element, "%", nullptr, -10000, 10000, 18, A::All, false,
     MU_ELEMENT_DOUBLE(getScaleY, setScaleY), laneAlways,
     P::Nothing, F::Hundredfold, X::Number, MU::PropScaleY},
    {MU::PropSkewX, "SkewX", QT_TRANSLATE_NOOP("MUKeyframe", "Skew X"), "Skew X", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dSkewX", "skX",
     K::Double, O::AnyElement, true, true, T::Element, "deg", nullptr, -60, 60, 20, A::All, false,
     MU_ELEMENT_DOUBLE(getSkewX, setSkewX), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropSkewX},
    {MU::PropSkewY, "SkewY", QT_TRANSLATE_NOOP("MUKeyframe", "Skew Y"), "Skew Y", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dSkewY", "skY",
     K::Double, O::AnyElement, true, true, T::Element, "deg", nullptr, -60, 60, 21, A::All, false,
     MU_ELEMENT_DOUBLE(getSkewY, setSkewY), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropSkewY},
    {MU::PropRotateZ, "RotateZ", QT_TRANSLATE_NOOP("MUKeyframe", "Rotate Z"), "Rotate Z", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dRotateZ", "rZ",
     K::Double, O::AnyElement, true, true, T::Element, "deg", nullptr, -36000, 36000, 16, A::All, false,
     MU_ELEMENT_DOUBLE(getRotationZ, setRotationZ), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropRotateZ},
    {MU::PropOriginX, "OriginX", QT_TRANSLATE_NOOP("MUKeyframe", "Origin X"), "Origin X", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dOriginRatioX", "toX",
     K::Double, O::AnyElement, true, true, T::Element, "%", nullptr, -10000, 10000, 9, A::All, false,
     MU_ELEMENT_DOUBLE(getOriginRatioX, setOriginRatioX), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropOriginX},
    {MU::PropOriginY, "OriginY", QT_TRANSLATE_NOOP("MUKeyframe", "Origin Y"), "Origin Y", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dOriginRatioY", "toY",
     K::Double, O::AnyElement, true, true, T::Element, "%", nullptr, -10000, 10000, 10, A::All, false,
     MU_ELEMENT_DOUBLE(getOriginRatioY, setOriginRatioY), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropOriginY},
    {MU::PropOpacity, "Opacity", QT_TRANSLATE_NOOP("MUKeyframe", "Opacity"), "Opacity", QT_TRANSLATE_NOOP("MUKeyframe", "General"), "m_dOpacity", "o",
     K::Double, O::AnyElement, true, false, T::Element, "%", nullptr, 0, 100, 1, A::All, false,
     MU_ELEMENT_DOUBLE(getOpacity, setOpacity), laneAlways,
     P::Nothing, F::Absent, X::Number, MU::PropOpacity},
    {MU::PropDisplay, "Display", QT_TRANSLATE_NOOP("MUKeyframe", "Display"), "Display", QT_TRANSLATE_NOOP("MUKeyframe", "General"), "m_nDisplay", "d",
     K::Int, O::AnyElement, true, false, T::Element, nullptr, nullptr, 0, -1, 2, A::All, false,
     read<MUElement, int, &MUElement::getDisplay>, write<MUElement, int, &MUElement::setDisplay>, laneAlways,
     P::Nothing, F::Absent, X::Css, MU::PropDisplay},
    {MU::PropBorderWidth, "BorderWidth", QT_TRANSLATE_NOOP("MUKeyframe", "Border Width"), "Border Width", QT_TRANSLATE_NOOP("MUKeyframe", "Border"), "m_nWidth", "lw",
     K::Int, O::AnyElement, true, false, T::Border, "px", nullptr, 0, 10000, 26, A::NotMedia, false,
     MU_GROUP_VALUE(MUBorder, int, int, getWidth, setWidth), laneBorder,
     P::Nothing, F::Absent, X::Css, MU::PropBorderWidth},
    {MU::PropBorderColor, "BorderColor", QT_TRANSLATE_NOOP("MUKeyframe", "Border Color"), "Border Color", QT_TRANSLATE_NOOP("MUKeyframe", "Border"), "m_clBorderColor", "lc",
     K::Color, O::AnyElement, true, false, T::Border, "color", nullptr, 0, -1, 27, A::NotMedia, false,
     MU_GROUP_VALUE(MUBorder, QColor, const QColor &, getColor, setColor), laneBorder,
     P::Nothing, F::Absent, X::Css, MU::PropBorderColor},
    {MU::PropBackgroundColor, "BackgroundColor", QT_TRANSLATE_NOOP("MUKeyframe", "Background Color"), "Background Color", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), "m_clSolidColor", "fc",
     K::Color, O::AnyElement, true, false, T::Background, "color", nullptr, 0, -1, 25, A::NotMedia, true,
     MU_GROUP_VALUE(MUBackground, QColor, const QColor &, getSolidColor, setSolidColor), laneSolidFill,
     P::Nothing, F::Absent, X::Css, MU::PropBackgroundColor},
    {MU::PropGradientAngle, "GradientAngle", QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Angle"), "Gradient Angle", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), "m_nLinearGradientAngle", "ga",
     K::Int, O::AnyElement, true, false, T::Background, "deg", nullptr, -36000, 36000, 22, A::NotMedia, true,
     MU_GROUP_VALUE(MUBackground, int, int, getLinearGradientAngle, setLinearGradientAngle), laneGradient<MUBackground::GradientLinear>,
     P::Nothing, F::Absent, X::Css, MU::PropGradientAngle},
    {MU::PropGradientOriginX, "GradientOriginX", QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Origin X"), "Gradient Origin X", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), "m_dRadialOriginX", "gX",
     K::Double, O::AnyElement, true, false, T::Background, "%", nullptr, 0, 100, 23, A::NotMedia, true,
     MU_GROUP_VALUE(MUBackground, double, double, getRadialOriginX, setRadialOriginX), laneGradient<MUBackground::GradientRadial>,
     P::Nothing, F::Absent, X::Number, MU::PropGradientOriginX},
    {MU::PropGradientOriginY, "GradientOriginY", QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Origin Y"), "Gradient Origin Y", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), "m_dRadialOriginY", "gY",
     K::Double, O::AnyElement, true, false, T::Background, "%", nullptr, 0, 100, 24, A::NotMedia, true,
     MU_GROUP_VALUE(MUBackground, double, double, getRadialOriginY, setRadialOriginY), laneGradient<MUBackground::GradientRadial>,
     P::Nothing, F::Absent, X::Number, MU::PropGradientOriginY},
    // The fill has no radius value: the id is named, never stored.
    {MU::PropGradientRadius, "GradientRadius", QT_TRANSLATE_NOOP("MUKeyframe", "Gradient Radius"), "Gradient Radius", QT_TRANSLATE_NOOP("MUKeyframe", "Background"), "m_dRadialRadius", "",
     K::None, O::Nobody, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     nullptr, nullptr, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropGradientRadius},
    {MU::PropTextColor, "TextColor", QT_TRANSLATE_NOOP("MUKeyframe", "Text Color"), "Text Color", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), "m_clForeground", "tc",
     K::Color, O::Text, true, false, T::Element, "color", nullptr, 0, -1, 51, A::TextKinds, false,
     MU_TEXT_VALUE(QColor, const QColor &, getColor, setColor), laneText,
     P::Nothing, F::Absent, X::Css, MU::PropTextColor},
    {MU::PropHighlightColor, "HighlightColor", QT_TRANSLATE_NOOP("MUKeyframe", "Highlight Color"), "Highlight Color", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), "m_clHighlight", "thc",
     K::Color, O::Text, true, false, T::Element, "color", nullptr, 0, -1, 52, A::TextKinds, false,
     MU_TEXT_VALUE(QColor, const QColor &, getHighlightColor, setHighlightColor), laneText,
     P::Nothing, F::Absent, X::Css, MU::PropHighlightColor},
    {MU::PropFontSize, "FontSize", QT_TRANSLATE_NOOP("MUKeyframe", "Font Size"), "Font Size", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), "m_nFontSize", "fz",
     K::Int, O::Text, true, false, T::Element, "px", nullptr, 0, 256, 53, A::TextKinds, false,
     MU_TEXT_VALUE(int, int, getFontSize, setFontSize), laneText,
     P::Nothing, F::Absent, X::Css, MU::PropFontSize},
    {MU::PropLetterSpacing, "LetterSpacing", QT_TRANSLATE_NOOP("MUKeyframe", "Letter Spacing"), "Letter Space", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), "m_nLetterSpace", "ls",
     K::Int, O::Text, true, false, T::Element, "px", nullptr, -10000, 10000, 54, A::TextKinds, false,
     MU_TEXT_VALUE(int, int, getLetterSpace, setFontLetterSpace), laneText,
     P::Nothing, F::Absent, X::Css, MU::PropLetterSpacing},
    {MU::PropWordSpacing, "WordSpacing", QT_TRANSLATE_NOOP("MUKeyframe", "Word Spacing"), "Word Space", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), "m_nWordSpace", "ws",
     K::Int, O::Text, true, false, T::Element, "px", nullptr, -10000, 10000, 55, A::TextKinds, false,
     MU_TEXT_VALUE(int, int, getWordSpace, setWordSpace), laneText,
     P::Nothing, F::Absent, X::Css, MU::PropWordSpacing},
    {MU::PropLineHeight, "LineHeight", QT_TRANSLATE_NOOP("MUKeyframe", "Line Height"), "Line Height", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), "m_dLineHeight", "lh",
     K::Double, O::Text, true, false, T::Element, "%", nullptr, 0, 10000, 56, A::TextKinds, false,
     MU_TEXT_VALUE(double, double, getLineHeight, setLineHeight), laneText,
     P::Nothing, F::Absent, X::Number, MU::PropLineHeight},
    {MU::PropTextIndent, "TextIndent", QT_TRANSLATE_NOOP("MUKeyframe", "Text Indent"), "Text Indent", QT_TRANSLATE_NOOP("MUKeyframe", "Text"), "m_nTextIndent", "ti",
     K::Int, O::Text, true, false, T::Element, "px", nullptr, -10000, 10000, 57, A::TextKinds, false,
     MU_TEXT_VALUE(int, int, getTextIndent, setTextIndent), laneText,
     P::Nothing, F::Absent, X::Css, MU::PropTextIndent},
    {MU::PropBackgroundX, "BackgroundX", QT_TRANSLATE_NOOP("MUKeyframe", "Background X"), "Background X", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), "m_dBgImageX", "iX",
     K::Double, O::Image, true, false, T::Element, nullptr, imageUnit<&MUImage::getBgImageUnitX>, -10000, 10000, 58, A::All, false,
     read<MUImage, double, &MUImage::getBgImageX>, write<MUImage, double, &MUImage::setBgImageX>, laneUnits,
     P::ImageRoomX, F::Absent, X::Css, MU::PropBackgroundX},
    {MU::PropBackgroundY, "BackgroundY", QT_TRANSLATE_NOOP("MUKeyframe", "Background Y"), "Background Y", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), "m_dBgImageY", "iY",
     K::Double, O::Image, true, false, T::Element, nullptr, imageUnit<&MUImage::getBgImageUnitY>, -10000, 10000, 59, A::All, false,
     read<MUImage, double, &MUImage::getBgImageY>, write<MUImage, double, &MUImage::setBgImageY>, laneUnits,
     P::ImageRoomY, F::Absent, X::Css, MU::PropBackgroundY},
    {MU::PropBackgroundWidth, "BackgroundWidth", QT_TRANSLATE_NOOP("MUKeyframe", "Background Width"), "Background Width", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), "m_dBgImageW", "iW",
     K::Double, O::Image, true, false, T::Element, nullptr, imageUnit<&MUImage::getBgImageUnitW>, 0, 10000, 60, A::All, false,
     read<MUImage, double, &MUImage::getBgImageW>, write<MUImage, double, &MUImage::setBgImageW>, laneUnits,
     P::ImageWidth, F::Absent, X::Css, MU::PropBackgroundWidth},
    {MU::PropBackgroundHeight, "BackgroundHeight", QT_TRANSLATE_NOOP("MUKeyframe", "Background Height"), "Background Height", QT_TRANSLATE_NOOP("MUKeyframe", "Image"), "m_dBgImageH", "iH",
     K::Double, O::Image, true, false, T::Element, nullptr, imageUnit<&MUImage::getBgImageUnitH>, 0, 10000, 61, A::All, false,
     read<MUImage, double, &MUImage::getBgImageH>, write<MUImage, double, &MUImage::setBgImageH>, laneUnits,
     P::ImageHeight, F::Absent, X::Css, MU::PropBackgroundHeight},
    {MU::PropVolume, "Volume", QT_TRANSLATE_NOOP("MUKeyframe", "Volume"), "Volume", QT_TRANSLATE_NOOP("MUKeyframe", "Media"), "m_dVolume", "vol",
     K::Double, O::Media, false, false, T::Element, "%", nullptr, 0, 100, 62, A::All, false,
     readVolume, writeVolume, laneMedia,
     P::Nothing, F::Absent, X::Number, MU::PropVolume},
    {MU::PropTopLeftRadius, "TopLeftRadius", QT_TRANSLATE_NOOP("MUKeyframe", "Top Left Radius"), "Top Left Radius", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), "m_nTopLeft", "tlr",
     K::Double, O::Div, true, false, T::Corner, nullptr, groupUnit<MUCorner, &MUCorner::getUnitTopLeft>, 0, 10000, 40, A::All, false,
     MU_GROUP_VALUE(MUCorner, double, double, getTopLeft, setTopLeft), laneUnits,
     P::OwnShorterSide, F::Absent, X::Css, MU::PropTopLeftRadius},
    {MU::PropTopRightRadius, "TopRightRadius", QT_TRANSLATE_NOOP("MUKeyframe", "Top Right Radius"), "Top Right Radius", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), "m_nTopRight", "trr",
     K::Double, O::Div, true, false, T::Corner, nullptr, groupUnit<MUCorner, &MUCorner::getUnitTopRight>, 0, 10000, 41, A::All, false,
     MU_GROUP_VALUE(MUCorner, double, double, getTopRight, setTopRight), laneUnits,
     P::OwnShorterSide, F::Absent, X::Css, MU::PropTopRightRadius},
    {MU::PropBottomLeftRadius, "BottomLeftRadius", QT_TRANSLATE_NOOP("MUKeyframe", "Bottom Left Radius"), "Bottom Left Radius", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), "m_nBottomLeft", "blr",
     K::Double, O::Div, true, false, T::Corner, nullptr, groupUnit<MUCorner, &MUCorner::getUnitBottomLeft>, 0, 10000, 42, A::All, false,
     MU_GROUP_VALUE(MUCorner, double, double, getBottomLeft, setBottomLeft), laneUnits,
     P::OwnShorterSide, F::Absent, X::Css, MU::PropBottomLeftRadius},
    {MU::PropBottomRightRadius, "BottomRightRadius", QT_TRANSLATE_NOOP("MUKeyframe", "Bottom Right Radius"), "Bottom Right Radius", QT_TRANSLATE_NOOP("MUKeyframe", "Corner"), "m_nBottomRight", "brr",
     K::Double, O::Div, true, false, T::Corner, nullptr, groupUnit<MUCorner, &MUCorner::getUnitBottomRight>, 0, 10000, 43, A::All, false,
     MU_GROUP_VALUE(MUCorner, double, double, getBottomRight, setBottomRight), laneUnits,
     P::OwnShorterSide, F::Absent, X::Css, MU::PropBottomRightRadius},
    // Playback lanes are carried by playback animations, not by a value.
    {MU::PropPlayback, "Playback", QT_TRANSLATE_NOOP("MUKeyframe", "Playback"), "Playback", QT_TRANSLATE_NOOP("MUKeyframe", "Playback"), "", "",
     K::None, O::Nobody, true, false, T::None, nullptr, nullptr, 0, -1, 63, A::All, false,
     nullptr, nullptr, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropPlayback},
    // 40 to 61: keys of the per-layout inherit maps and of the inspector.
    {MU::PropCoordinateAndUnits, "CoordinateAndUnits", "", "", "", "", "",
     K::Choice, O::AnyElement, true, true, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, MU::CoordinateType, &MUElement::getCoordinateType>, write<MUElement, MU::CoordinateType, &MUElement::setCoordinateType>, nullptr,
     P::Nothing, F::Choice, X::Css, MU::PropCoordinateAndUnits},
    {MU::PropOverflow, "Overflow", "", "", "", "", "",
     K::Choice, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, MU::OverFlowType, &MUElement::getOverFlowType>, write<MUElement, MU::OverFlowType, &MUElement::setOverFlowType>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropOverflow},
    {MU::PropCursor, "Cursor", "", "", "", "", "",
     K::String, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, QString, &MUElement::getValueCursor>, write<MUElement, QString, &MUElement::setValueCursor>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropCursor},
    {MU::PropTitle, "Title", "", "", "", "", "",
     K::String, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, QString, &MUElement::getTitle>, write<MUElement, const QString &, &MUElement::setTitle>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropTitle},
    {MU::PropTabIndex, "TabIndex", "", "", "", "", "",
     K::Int, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, int, &MUElement::getTabIndex>, write<MUElement, const int &, &MUElement::setTabIndex>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropTabIndex},
    {MU::PropBorderStyle, "BorderStyle", "", "", "", "", "",
     K::Choice, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_GROUP_VALUE(MUBorder, MUBorder::BorderStyle, MUBorder::BorderStyle, getStyle, setStyle), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropBorderStyle},
    {MU::PropLineStartArrow, "LineStartArrow", "", "", "", "", "",
     K::Choice, O::FreeForm, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     readArrow<&MUFreeFormArrowStyle::m_nStartArrowType>, writeArrow<&MUFreeFormArrowStyle::m_nStartArrowType>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropLineStartArrow},
    {MU::PropLineStartArrowSize, "LineStartArrowSize", "", "", "", "", "",
     K::Int, O::FreeForm, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     readArrow<&MUFreeFormArrowStyle::m_nStartArrowSize>, writeArrow<&MUFreeFormArrowStyle::m_nStartArrowSize>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropLineStartArrowSize},
    {MU::PropLineEndArrow, "LineEndArrow", "", "", "", "", "",
     K::Choice, O::FreeForm, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     readArrow<&MUFreeFormArrowStyle::m_nEndArrowType>, writeArrow<&MUFreeFormArrowStyle::m_nEndArrowType>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropLineEndArrow},
    {MU::PropLineEndArrowSize, "LineEndArrowSize", "", "", "", "", "",
     K::Int, O::FreeForm, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     readArrow<&MUFreeFormArrowStyle::m_nEndArrowSize>, writeArrow<&MUFreeFormArrowStyle::m_nEndArrowSize>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropLineEndArrowSize},
    {MU::PropFill, "Fill", "", "", "", "", "",
     K::Choice, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_GROUP_VALUE(MUBackground, MUBackground::FillStyle, MUBackground::FillStyle, getFillStyle, setFillStyle), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropFill},
    {MU::PropFontFamily, "FontFamily", "", "", "", "", "",
     K::String, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(QString, const QString &, getFontFamily, setFontFamily), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropFontFamily},
    {MU::PropBold, "Bold", "", "", "", "", "",
     K::Bool, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(bool, bool, getBold, setBold), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropBold},
    {MU::PropItalic, "Italic", "", "", "", "", "",
     K::Bool, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(bool, bool, getItalic, setItalic), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropItalic},
    {MU::PropUnderline, "Underline", "", "", "", "", "",
     K::Bool, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(bool, bool, getUnderline, setUnderline), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropUnderline},
    {MU::PropStrikeOut, "StrikeOut", "", "", "", "", "",
     K::Bool, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(bool, bool, getStrikeOut, setStrikeout), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropStrikeOut},
    {MU::PropTextAlignH, "TextAlignH", "", "", "", "", "",
     K::Alignment, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(Qt::Alignment, Qt::Alignment, getHAligment, setHAlignment), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropTextAlignH},
    {MU::PropTextAlignV, "TextAlignV", "", "", "", "", "",
     K::Alignment, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(Qt::Alignment, Qt::Alignment, getVAlignment, setVAlignment), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropTextAlignV},
    {MU::PropShapeSettings, "ShapeSettings", "", "", "", "", "",
     K::Json, O::Shape, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     readShapeSettings, writeShapeSettings, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropShapeSettings},
    {MU::PropClassName, "ClassName", "", "", "", "", "",
     K::String, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, QString, &MUElement::getClassName>, write<MUElement, QString, &MUElement::setClassName>, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropClassName},
    {MU::PropFreeFormPath, "FreeFormPath", "", "", "", "", "",
     K::Json, O::FreeForm, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     readPath, writePath, nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropFreeFormPath},
    {MU::PropTextContent, "TextContent", "", "", "", "", "",
     K::String, O::Text, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_TEXT_VALUE(QString, const QString &, getInnerHtml, setInnerHtml), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropTextContent},
    // Named for the inspector only; no untranslated name.
    {MU::PropClipStyle, "ClipStyle", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Style"), "", "", "", "",
     K::Choice, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_GROUP_VALUE(MUClip, MUClip::ClipStyle, MUClip::ClipStyle, getStyle, setStyle), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropClipStyle},
    {MU::PropClipRectTop, "ClipRectTop", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Top"), "Clip Rectangle Top", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), "m_dCRectTop", "crt",
     K::Double, O::AnyElement, true, false, T::Clip, nullptr, groupUnit<MUClip, &MUClip::getUnitRectTop>, 0, 10000, 44, A::All, false,
     MU_GROUP_VALUE(MUClip, double, double, getRectTop, setRectTop), laneClip<MUClip::ClipRectangle>,
     P::OwnHeight, F::Absent, X::Css, MU::PropClipRectTop},
    {MU::PropClipRectRight, "ClipRectRight", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Right"), "Clip Rectangle Right", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), "m_dCRectRight", "crr",
     K::Double, O::AnyElement, true, false, T::Clip, nullptr, groupUnit<MUClip, &MUClip::getUnitRectRight>, 0, 10000, 45, A::All, false,
     MU_GROUP_VALUE(MUClip, double, double, getRectRight, setRectRight), laneClip<MUClip::ClipRectangle>,
     P::OwnWidth, F::Absent, X::Css, MU::PropClipRectRight},
    {MU::PropClipRectBottom, "ClipRectBottom", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Bottom"), "Clip Rectangle Bottom", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), "m_dCRectBottom", "crb",
     K::Double, O::AnyElement, true, false, T::Clip, nullptr, groupUnit<MUClip, &MUClip::getUnitRectBottom>, 0, 10000, 46, A::All, false,
     MU_GROUP_VALUE(MUClip, double, double, getRectBottom, setRectBottom), laneClip<MUClip::ClipRectangle>,
     P::OwnHeight, F::Absent, X::Css, MU::PropClipRectBottom},
    {MU::PropClipRectLeft, "ClipRectLeft", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Rectangle Left"), "Clip Rectangle Left", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), "m_dCRectLeft", "crl",
     K::Double, O::AnyElement, true, false, T::Clip, nullptr, groupUnit<MUClip, &MUClip::getUnitRectLeft>, 0, 10000, 47, A::All, false,
     MU_GROUP_VALUE(MUClip, double, double, getRectLeft, setRectLeft), laneClip<MUClip::ClipRectangle>,
     P::OwnWidth, F::Absent, X::Css, MU::PropClipRectLeft},
    {MU::PropClipOvalVertex, "ClipOvalVertex", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Oval Vertex"), "Clip Oval Vertex", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), "m_dCOvalVertex", "cov",
     K::Double, O::AnyElement, true, false, T::Clip, nullptr, groupUnit<MUClip, &MUClip::getUnitOvalVertex>, 0, 10000, 49, A::All, false,
     MU_GROUP_VALUE(MUClip, double, double, getOvalVertex, setOvalVertex), laneClip<MUClip::ClipOval>,
     P::OwnWidth, F::Absent, X::Css, MU::PropClipOvalVertex},
    {MU::PropClipOvalCoVertex, "ClipOvalCoVertex", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Oval Co-Vertex"), "Clip Oval Co-Vertex", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), "m_dCOvalCoVertex", "coc",
     K::Double, O::AnyElement, true, false, T::Clip, nullptr, groupUnit<MUClip, &MUClip::getUnitOvalCoVertex>, 0, 10000, 48, A::All, false,
     MU_GROUP_VALUE(MUClip, double, double, getOvalCoVertex, setOvalCoVertex), laneClip<MUClip::ClipOval>,
     P::OwnHeight, F::Absent, X::Css, MU::PropClipOvalCoVertex},
    {MU::PropClipCircleRadius, "ClipCircleRadius", QT_TRANSLATE_NOOP("MUKeyframe", "Clip Circle Radius"), "Clip Circle Radius", QT_TRANSLATE_NOOP("MUKeyframe", "Clip"), "m_dCCircleRadius", "ccr",
     K::Double, O::AnyElement, true, false, T::Clip, nullptr, groupUnit<MUClip, &MUClip::getUnitCircleRadius>, 0, 10000, 50, A::All, false,
     MU_GROUP_VALUE(MUClip, double, double, getCircleRadius, setCircleRadius), laneClip<MUClip::ClipCircle>,
     P::OwnMeanSide, F::Absent, X::Css, MU::PropClipCircleRadius},
    {MU::PropShadowStyle, "ShadowStyle", "", "", "", "", "",
     K::Choice, O::AnyElement, true, false, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     MU_GROUP_VALUE(MUShadow, MUShadow::ShadowStyle, MUShadow::ShadowStyle, getStyle, setStyle), nullptr,
     P::Nothing, F::Absent, X::Css, MU::PropShadowStyle},
    {MU::PropShadowBlurRadius, "ShadowBlurRadius", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Blur Radius"), "Shadow Blur Radius", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), "m_nShBlurRadius", "shr",
     K::Int, O::AnyElement, true, false, T::Shadow, "px", nullptr, 0, 50, 28, A::All, false,
     MU_GROUP_VALUE(MUShadow, int, int, getBlurRadius, setBlurRadius), laneShadow,
     P::Nothing, F::Absent, X::Css, MU::PropShadowBlurRadius},
    {MU::PropShadowAngle, "ShadowAngle", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Angle"), "Shadow Angle", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), "m_nShAngle", "sha",
     K::Int, O::AnyElement, true, false, T::Shadow, "deg", nullptr, -36000, 36000, 29, A::All, false,
     MU_GROUP_VALUE(MUShadow, int, int, getAngle, setAngle), laneShadow,
     P::Nothing, F::Absent, X::Css, MU::PropShadowAngle},
    {MU::PropShadowDistance, "ShadowDistance", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Distance"), "Shadow Distance", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), "m_nShDistance", "shd",
     K::Int, O::AnyElement, true, false, T::Shadow, "px", nullptr, 0, 1000, 30, A::All, false,
     MU_GROUP_VALUE(MUShadow, int, int, getDistance, setDistance), laneShadow,
     P::Nothing, F::Absent, X::Css, MU::PropShadowDistance},
    {MU::PropShadowColor, "ShadowColor", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow Color"), "Shadow Color", QT_TRANSLATE_NOOP("MUKeyframe", "Shadow"), "m_shColor", "shc",
     K::Color, O::AnyElement, true, false, T::Shadow, "color", nullptr, 0, -1, 31, A::All, false,
     MU_GROUP_VALUE(MUShadow, QColor, const QColor &, getColor, setColor), laneShadow,
     P::Nothing, F::Absent, X::Css, MU::PropShadowColor},
    {MU::PropInvertFilter, "InvertFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Invert Filter"), "Invert Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_dInvert", "fif",
     K::Double, O::AnyElement, true, false, T::Filter, "%", nullptr, 0, 100, 32, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, double, double, getInvert, setInvert), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropInvertFilter},
    {MU::PropHueFilter, "HueFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Hue Filter"), "Hue Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_nHue", "fhf",
     K::Int, O::AnyElement, true, false, T::Filter, "deg", nullptr, 0, 360, 33, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, int, int, getHue, setHue), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropHueFilter},
    {MU::PropContrastFilter, "ContrastFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Contrast Filter"), "Contrast Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_dContrast", "fcf",
     K::Double, O::AnyElement, true, false, T::Filter, "%", nullptr, 0, 200, 34, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, double, double, getContrast, setContrast), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropContrastFilter},
    {MU::PropBrightnessFilter, "BrightnessFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Brightness Filter"), "Brightness Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_dBrightness", "frf",
     K::Double, O::AnyElement, true, false, T::Filter, "%", nullptr, 0, 400, 35, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, double, double, getBrightness, setBrightness), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropBrightnessFilter},
    {MU::PropSaturateFilter, "SaturateFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Saturate Filter"), "Saturate Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_dSaturate", "fsf",
     K::Double, O::AnyElement, true, false, T::Filter, "%", nullptr, 0, 1000, 36, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, double, double, getSaturate, setSaturate), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropSaturateFilter},
    {MU::PropSepiaFilter, "SepiaFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Sepia Filter"), "Sepia Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_dSepia", "fpf",
     K::Double, O::AnyElement, true, false, T::Filter, "%", nullptr, 0, 100, 37, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, double, double, getSepia, setSepia), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropSepiaFilter},
    {MU::PropGrayscaleFilter, "GrayscaleFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Grayscale Filter"), "Grayscale Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_dGrayscale", "fgf",
     K::Double, O::AnyElement, true, false, T::Filter, "%", nullptr, 0, 100, 38, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, double, double, getGrayscale, setGrayscale), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropGrayscaleFilter},
    {MU::PropBlurFilter, "BlurFilter", QT_TRANSLATE_NOOP("MUKeyframe", "Blur Filter"), "Blur Filter", QT_TRANSLATE_NOOP("MUKeyframe", "Filter"), "m_nBlur", "fbf",
     K::Int, O::AnyElement, true, false, T::Filter, "px", nullptr, 0, 300, 39, A::All, false,
     MU_GROUP_VALUE(MUFilterEffect, int, int, getBlur, setBlur), laneFilter,
     P::Nothing, F::Absent, X::Css, MU::PropBlurFilter},
    {MU::PropOriginZ, "OriginZ", QT_TRANSLATE_NOOP("MUKeyframe", "Origin Z"), "Origin Z", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dOriginZ", "toZ",
     K::Double, O::AnyElement, true, true, T::Element, "px", nullptr, -10000, 10000, 11, A::All, false,
     MU_ELEMENT_DOUBLE(getOriginZ, setOriginZ), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropOriginZ},
    // Translate X and Y are edited, never animated: Location moves the element.
    {MU::PropTranslateX, "TranslateX", QT_TRANSLATE_NOOP("MUKeyframe", "Translate X"), "Translate X", "", "m_dTranslateX", "tX",
     K::Double, O::AnyElement, true, true, T::Element, "px", nullptr, -10000, 10000, 0, A::Never, false,
     MU_ELEMENT_DOUBLE(getTranslateX, setTranslateX), nullptr,
     P::Nothing, F::Number, X::Css, MU::PropLocation},
    {MU::PropTranslateY, "TranslateY", QT_TRANSLATE_NOOP("MUKeyframe", "Translate Y"), "Translate Y", "", "m_dTranslateY", "tY",
     K::Double, O::AnyElement, true, true, T::Element, "px", nullptr, -10000, 10000, 0, A::Never, false,
     MU_ELEMENT_DOUBLE(getTranslateY, setTranslateY), nullptr,
     P::Nothing, F::Number, X::Css, MU::PropLocation},
    {MU::PropTranslateZ, "TranslateZ", QT_TRANSLATE_NOOP("MUKeyframe", "Translate Z"), "Translate Z", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dTranslateZ", "tZ",
     K::Double, O::AnyElement, true, true, T::Element, "px", nullptr, -10000, 10000, 13, A::All, false,
     MU_ELEMENT_DOUBLE(getTranslateZ, setTranslateZ), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropTranslateZ},
    {MU::PropRotateX, "RotateX", QT_TRANSLATE_NOOP("MUKeyframe", "Rotate X"), "Rotate X", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dRotateX", "rX",
     K::Double, O::AnyElement, true, true, T::Element, "deg", nullptr, -36000, 36000, 14, A::All, false,
     MU_ELEMENT_DOUBLE(getRotationX, setRotationX), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropRotateX},
    {MU::PropRotateY, "RotateY", QT_TRANSLATE_NOOP("MUKeyframe", "Rotate Y"), "Rotate Y", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dRotateY", "rY",
     K::Double, O::AnyElement, true, true, T::Element, "deg", nullptr, -36000, 36000, 15, A::All, false,
     MU_ELEMENT_DOUBLE(getRotationY, setRotationY), laneAlways,
     P::Nothing, F::Number, X::Css, MU::PropRotateY},
    {MU::PropScaleZ, "ScaleZ", QT_TRANSLATE_NOOP("MUKeyframe", "Scale Z"), "Scale Z", QT_TRANSLATE_NOOP("MUKeyframe", "Transform"), "m_dScaleZ", "sZ",
     K::Double, O::AnyElement, true, true, T::Element, "%", nullptr, -10000, 10000, 19, A::All, false,
     MU_ELEMENT_DOUBLE(getScaleZ, setScaleZ), laneAlways,
     P::Nothing, F::Hundredfold, X::Number, MU::PropScaleZ},
    // The measure units of position and size, set by the geometry edit
    // together with their values.
    {MU::PropUnitX, "UnitX", "", "", "", "", "",
     K::Choice, O::AnyElement, true, true, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, MU::MeasureUnit, &MUElement::getUnitX>, write<MUElement, MU::MeasureUnit, &MUElement::setUnitX>, nullptr,
     P::Nothing, F::Choice, X::Css, MU::PropUnitX},
    {MU::PropUnitY, "UnitY", "", "", "", "", "",
     K::Choice, O::AnyElement, true, true, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, MU::MeasureUnit, &MUElement::getUnitY>, write<MUElement, MU::MeasureUnit, &MUElement::setUnitY>, nullptr,
     P::Nothing, F::Choice, X::Css, MU::PropUnitY},
    {MU::PropUnitW, "UnitW", "", "", "", "", "",
     K::Choice, O::AnyElement, true, true, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, MU::MeasureUnit, &MUElement::getUnitW>, write<MUElement, MU::MeasureUnit, &MUElement::setUnitW>, nullptr,
     P::Nothing, F::Choice, X::Css, MU::PropUnitW},
    {MU::PropUnitH, "UnitH", "", "", "", "", "",
     K::Choice, O::AnyElement, true, true, T::None, nullptr, nullptr, 0, -1, 0, A::All, false,
     read<MUElement, MU::MeasureUnit, &MUElement::getUnitH>, write<MUElement, MU::MeasureUnit, &MUElement::setUnitH>, nullptr,
     P::Nothing, F::Choice, X::Css, MU::PropUnitH},
    {MU::PropPerspectiveOriginX, "PerspectiveOriginX", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective Origin X"), "Perspective Origin X", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective"), "m_dPerspectiveOrgX", "psoX",
     K::Double, O::Scene, true, false, T::Element, "%", nullptr, -10000, 10000, 64, A::All, true,
     read<MUScene, double, &MUScene::getPerspectiveX>, write<MUScene, double, &MUScene::setPerspectiveX>, laneScene,
     P::Nothing, F::Absent, X::Css, MU::PropPerspectiveOriginX},
    {MU::PropPerspectiveOriginY, "PerspectiveOriginY", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective Origin Y"), "Perspective Origin Y", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective"), "m_dPerspectiveOrgY", "psoY",
     K::Double, O::Scene, true, false, T::Element, "%", nullptr, -10000, 10000, 65, A::All, true,
     read<MUScene, double, &MUScene::getPerspectiveY>, write<MUScene, double, &MUScene::setPerspectiveY>, laneScene,
     P::Nothing, F::Absent, X::Css, MU::PropPerspectiveOriginY},
    {MU::PropPerspectiveOriginZ, "PerspectiveOriginZ", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective Origin Z"), "Perspective Origin Z", QT_TRANSLATE_NOOP("MUKeyframe", "Perspective"), "m_dPerspectiveOrgZ", "psoZ",
     K::Double, O::Scene, true, false, T::Element, "px", nullptr, 1, 10000, 66, A::All, true,
     read<MUScene, double, &MUScene::getPerspectiveZ>, write<MUScene, double, &MUScene::setPerspectiveZ>, laneScene,
     P::Nothing, F::Absent, X::Css, MU::PropPerspectiveOriginZ},
};
// clang-format on

#undef MU_ELEMENT_DOUBLE
#undef MU_TEXT_VALUE
#undef MU_GROUP_VALUE

} // namespace

// ------------------------------------------------------------ row

QString MUPropertyRow::name() const
{
    // Rows without a display name hold an empty string and not null, so the first character may be
    // read untested. QT_TRANSLATE_NOOP in the table only marks the text for translation; the
    // lookup happens here at each call, and its context must stay "MUKeyframe" as in the table, or
    // no translation is found.
    return *pszName ? QCoreApplication::translate("MUKeyframe", pszName) : QString();
}

// The untranslated form is the table's own text and does not change with the language, which makes
// it usable for comparing groups. A row can have a name and still no group, as TranslateX and
// TranslateY do.
QString MUPropertyRow::groupName(bool bTranslate) const
{
    if (!*pszGroup)
        return QString();
    return bTranslate ? QCoreApplication::translate("MUKeyframe", pszGroup) : QString::fromLatin1(pszGroup);
}

// Tells from the element alone whether the property applies, without reading a record or needing a
// layout. It also works for rows that have no accessors.
bool MUPropertyRow::owns(const MUElement *pElement) const
{
    if (!pElement)
        return false;
    // The switch has no default branch, so a compiler can warn when an owner is added without a
    // case. The return after it covers a number outside the enumeration.
    switch (eOwner) {
    // For ids that have a name but no stored value, such as the gradient radius and playback.
    case Owner::Nobody: return false;
    case Owner::AnyElement: return true;
    // qobject_cast accepts derived classes, so an element built on MUText owns the text properties
    // as well. The same holds for the other cases that cast.
    case Owner::Text: return qobject_cast<const MUText *>(pElement) != nullptr;
    case Owner::Image: return qobject_cast<const MUImage *>(pElement) != nullptr;
    case Owner::Media: return qobject_cast<const MUMedia *>(pElement) != nullptr;
    case Owner::Div: return qobject_cast<const MUDiv *>(pElement) != nullptr;
    case Owner::Shape: return qobject_cast<const MUAutoShape *>(pElement) != nullptr;
    // Decided by kind, as in ownerCast<MUFreeFormShape>(), because that class has no meta-object
    // for qobject_cast to find.
    case Owner::FreeForm: return pElement->getType() == MU::ElementFreeForm;
    case Owner::Scene: return qobject_cast<const MUScene *>(pElement) != nullptr;
    }
    return false;
}

QVariant MUPropertyRow::value(const MUElement *pElement, LayoutKey layout) const
{
    // Stops a null element here, on which groupOf() relies. A row without a reader answers like an
    // element of the wrong class, with an invalid QVariant.
    return pElement && get ? get(pElement, layout) : QVariant();
}

bool MUPropertyRow::setValue(MUElement *pElement, LayoutKey layout, const QVariant &value) const
{
    // False covers a null element, a row without a writer and an element that does not have the
    // property. The writer's own result is passed on unchanged, so true does not promise that a
    // record took the value.
    return pElement && set ? set(pElement, layout, value) : false;
}

QString MUPropertyRow::unitSign(const MUElement *pElement, LayoutKey layout) const
{
    // A fixed sign wins over the unit function. Rotation always gives "deg" and colour rows
    // "color", whatever the element or layout, and for these rows the element may even be null.
    if (pszUnitSign)
        return QString::fromLatin1(pszUnitSign);
    // Rows with neither a sign nor a unit function, such as Location and Display, have no unit to
    // show. The null test protects the unit functions, some of which call through the element
    // directly.
    if (!unitOf || !pElement)
        return QString();
    // The horizontal position gives "px" in one layout and "%" in another if their units differ. A
    // code of -1 from a missing group ends as an empty sign.
    return MUPropertyCatalogue::unitSignOfCode(unitOf(pElement, layout));
}

// ------------------------------------------------------------ catalogue

const MUPropertyRow *MUPropertyCatalogue::row(int nId)
{
    // Works only because the rows stand in id order: kRows[0] is Left and kRows[40] is
    // CoordinateAndUnits. A new id needs its row at the matching place, since a row out of order
    // would be returned for the wrong property. Ids below 0 or above MU::PropLast give null, so a
    // caller with an id from outside has to test the result.
    return nId >= 0 && nId <= MU::PropLast ? &kRows[nId] : nullptr;
}

const MUPropertyRow *MUPropertyCatalogue::row(MU::ElementProperty eId)
{
    // The cast selects the int overload; passing eId on as it is would call this function again
    // without end.
    return row(static_cast<int>(eId));
}

const QVector<MU::ElementProperty> &MUPropertyCatalogue::animatedProps()
{
    // Built on the first call and kept for the rest of the run. Every caller gets a reference to
    // the same vector, whose order comes from the ranks and not from the ids.
    static const QVector<MU::ElementProperty> s_vecProps = [] {
        QVector<MU::ElementProperty> vec;
        for (const MUPropertyRow &row : kRows) {
            if (row.isAnimated()) {
                // Rows come in id order, so ranks arrive out of order and the vector grows to the
                // highest one seen. Left comes first with rank 3: the vector grows to three
                // entries and Left goes to index 2. Opacity with rank 1 and Display with rank 2
                // fill the places before it later.
                if (vec.size() < row.nAnimatedRank)
                    vec.resize(row.nAnimatedRank);
                // Ranks start at 1, so an animated row must not have rank 0. They also have to be
                // unique and without gaps: a repeated rank would overwrite an id, and a gap would
                // leave an entry that no row has set. The table uses 1 to 66, which gives 66
                // entries.
                vec[row.nAnimatedRank - 1] = row.eId;
            }
        }
        return vec;
    }();
    return s_vecProps;
}

// Takes an int and not the enumeration, so that the -1 of the unit functions can be passed
// straight in.
QString MUPropertyCatalogue::unitSignOfCode(int nUnit)
{
    if (nUnit == MU::UnitPx)
        return QStringLiteral("px");
    if (nUnit == MU::UnitPercent)
        return QStringLiteral("%");
    // Reached by the automatic unit, which has no sign of its own, and by codes that stand for no
    // unit, -1 among them.
    return QString();
}
