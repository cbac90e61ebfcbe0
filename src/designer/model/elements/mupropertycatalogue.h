#pragma once

#include "model/document/mutypes.h"

#include <QString>
#include <QVariant>
#include <QVector>

class MUElement;

// The one home of the facts of each MU::ElementProperty: its names, group,
// value kind, key value range, unit, the accessors that read and write it
// on an element for a layout, whether and where it animates. Keyframes,
// the timeline, the geometry edit, the inspector and the canvas packets
// read these rows instead of switching on property ids themselves.
//
// A row is plain data built once; MUPropertyCatalogue::row is an array
// lookup. Rows live for the whole run, callers keep pointers freely.
struct MUPropertyRow
{
    // How the value travels in a QVariant through value() and setValue().
    enum class ValueKind {
        None,      // no value on any element (Gradient Radius, Playback)
        Double,    // double
        Int,       // int
        Choice,    // int: one value of an enumeration (unit, style, coordinate type, …)
        Alignment, // int: Qt::Alignment flags
        Bool,      // bool
        Color,     // QColor
        String,    // QString
        Point,     // QPointF
        Json       // QJsonObject: a structured value (predefined shape, free-form path)
    };

    // The elements that hold the value; value() and setValue() refuse the others.
    enum class Owner {
        Nobody,
        AnyElement,
        Text,      // MUText and the kinds built on it (div, shape, free-form)
        Image,     // MUImage
        Media,     // MUMedia (audio, video)
        Div,       // MUDiv, on a layout that has a div record
        Shape,     // MUAutoShape and the free-form shape
        FreeForm,  // the free-form shape (kind 11)
        Scene      // MUScene
    };

    // The object whose Qt property a keyframe of this id writes.
    enum class Target { None, Element, Border, Background, Corner, Clip, Shadow, Filter };

    // Element kinds on which a keyframe of this id may exist at all.
    enum class Kinds { All, TextKinds, NotMedia, Never };

    // The columns below start with Unset, which no row keeps: a row that
    // leaves a column out fails the catalogue's test.

    // What a value in % of this id is a fraction of, where a unit change
    // turns it into px or back.
    enum class PercentOf {
        Unset,
        Nothing,          // no length: fixed units, colours, choices, plain ratios
        ParentWidth,      // the parent's width (the stage's without a parent)
        ParentHeight,
        ImageRoomX,       // the element's width less its background image's width
        ImageRoomY,
        ImageWidth,       // a background image size: the element's width
        ImageHeight,
        OwnWidth,         // the element's computed width
        OwnHeight,
        OwnShorterSide,   // the smaller of the element's computed width and height
        OwnMeanSide       // half the sum of the element's computed width and height
    };

    // How the canvas page's geometry packet carries the value.
    enum class PacketForm {
        Unset,
        Absent,           // never in a geometry packet
        Number,           // the stored number
        Hundredfold,      // a hundred times the stored number (scales)
        HundredfoldInPercent,       // a hundred times the stored fraction when unitOf gives %
        HundredfoldInPercentOrAuto, // likewise when unitOf gives % or auto
        Choice            // an enumeration code, stored as an int
    };

    // How the runtime export writes a value in %.
    enum class PercentExport {
        Unset,
        Number,           // the bare number of percents: the runtime scales it
        Css               // CSS text with the sign, "50%"
    };

    MU::ElementProperty eId;
    const char *pszKey;        // identifier, the enumerator without "Prop"; never empty
    const char *pszName;       // display name, translated in the context "MUKeyframe"; may be empty
    const char *pszNameNoTr;   // name where it must not depend on the language; may be empty
    const char *pszGroup;      // timeline and menu group, translated in "MUKeyframe"; may be empty
    const char *pszQtProperty; // Q_PROPERTY a keyframe segment animates; may be empty
    const char *pszExportKey;  // runtime export key; may be empty
    ValueKind eKind;
    Owner eOwner;
    bool bPerLayout;           // false: one value for every layout (Volume)
    bool bGeometry;            // set by the geometry edit, on the element's current layout
    Target eTarget;
    const char *pszUnitSign;   // fixed unit sign; null when unitOf decides, or there is none
    // The measure unit code (MU::MeasureUnit) of the value in a layout, -1
    // when the element or layout has no such value. Null for fixed units.
    int (*unitOf)(const MUElement *pElement, LayoutKey layout);
    int nMin;                  // key value range; (0, -1) means none
    int nMax;
    int nAnimatedRank;         // 1-based place in the timeline's list; 0 when not listed
    Kinds eKinds;
    bool bSceneAnimates;       // a scene may animate it
    // The value of the element in a layout ((-1,-1) the current one); an
    // invalid QVariant when the element does not own the property.
    QVariant (*get)(const MUElement *pElement, LayoutKey layout);
    // Writes the value; false (nothing written) when the element does not
    // own the property. A layout without a record ignores the write.
    bool (*set)(MUElement *pElement, LayoutKey layout, const QVariant &value);
    // Whether an animation made in layout A may be carried into layout B:
    // the element's state in B lets the property animate and its units agree
    // in both. Null for ids that no keyframe animates.
    bool (*lane)(const MUPropertyRow &row, const MUElement *pElement, LayoutKey layoutA, LayoutKey layoutB);
    PercentOf ePercentOf;
    PacketForm ePacketForm;
    PercentExport ePercentExport;
    // The other id whose keyframes animate the same stored value (Right for
    // Left, Location for Translate X); the id itself when there is none.
    MU::ElementProperty eCompanion;

    QString name() const;
    QString groupName(bool bTranslate) const;
    bool isAnimated() const { return nAnimatedRank > 0; }
    bool owns(const MUElement *pElement) const;
    QVariant value(const MUElement *pElement, LayoutKey layout) const;
    bool setValue(MUElement *pElement, LayoutKey layout, const QVariant &value) const;
    // "px", "%", "deg", "color", or empty; layout-dependent units need the element.
    QString unitSign(const MUElement *pElement, LayoutKey layout) const;
};

class MUPropertyCatalogue
{
public:
    // The row of an id; null outside 0 to 96.
    static const MUPropertyRow *row(MU::ElementProperty eId);
    static const MUPropertyRow *row(int nId);
    // Rows exist for every id from 0 to MU::PropLast, in id order.
    static int rowCount() { return MU::PropLast + 1; }
    // The animated ids in the timeline's order.
    static const QVector<MU::ElementProperty> &animatedProps();
    // "px" for 0, "%" for 1, empty for any other code.
    static QString unitSignOfCode(int nUnit);
};
