/*
 * Holds the base record of an element (box, transform, opacity, border, fill and so on) and moves
 * it between memory and JSON. There are two forms: a full one, written by serialize() or streamed
 * by writeJson() and read back by parse(), and a compact export with short keys that leaves out
 * defaults. An inherit map runs alongside the values and records which property ids are
 * overridden; the export consults it to decide which groups to write. The export methods also
 * return the keys that were looked at but hold their default, so that callers can tell a reset
 * from an inherited value.
 */
#include "model/elements/muelementproperty.h"

#include "model/elements/mureadunit.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/document/musceneproperty.h"
#include "model/elements/mubackground.h"
#include "model/elements/muautoshapeproperty.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mudivproperty.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/muimageproperty.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutextproperty.h"

#include <cmath>
#include <initializer_list>
#include <typeinfo>

namespace {

// Highest valid property id, inclusive. setInherits(bool) fills 0 to this value and parse()
// rejects ids outside that range, so it must grow when a higher id is added.
const int nLastPropertyId = 96;

// Position and size values whose unit may be percent (or auto, for sizes)
// are texts carrying the unit; px values stay numbers.
QJsonValue boxValue(double dValue, MU::MeasureUnit nUnit)
{
    // Auto sizes keep their number as a fraction and get the suffix 'a': 0.5 becomes "50a".
    if (nUnit == MU::UnitAuto)
        return QString::number(dValue * 100, 'g', 6) + QLatin1Char('a');
    // Percent values are held as fractions, so 0.5 becomes "50%". Six significant digits are kept:
    // 0.3333333 becomes "33.3333%".
    if (nUnit == MU::UnitPercent)
        return QString::number(dValue * 100, 'g', 6) + QLatin1Char('%');
    return dValue;
}

// Same as boxValue() without the auto case: a position with any unit other than percent goes out
// as a plain number.
QJsonValue positionValue(double dValue, MU::MeasureUnit nUnit)
{
    if (nUnit == MU::UnitPercent)
        return QString::number(dValue * 100, 'g', 6) + QLatin1Char('%');
    return dValue;
}

// A NaN never equals its default, so it is always written.
bool differs(double dValue, double dDefault)
{
    return !(dValue == dDefault);
}

} // namespace

// The record owns these five parts for its whole life. The copy constructor, parse() and the
// writers use them without a null test, so none may ever be left null.
MUElementProperty::MUElementProperty()
{
    m_pBorder = new MUBorder();
    m_pBackground = new MUBackground(MUBackground::FillNone);
    m_pClip = new MUClip();
    m_pShadow = new MUShadow();
    m_pFilter = new MUFilterEffect();
}

// QObject cannot be copied, so the base starts afresh without a parent, and signal connections are
// not carried over. Each member is listed by hand; a new field must be added here too or clones
// will silently lose its value.
MUElementProperty::MUElementProperty(const MUElementProperty &other)
    : QObject(nullptr),
      m_nCoordinateType(other.m_nCoordinateType),
      m_dSizeW(other.m_dSizeW),
      m_dSizeH(other.m_dSizeH),
      m_nUnitW(other.m_nUnitW),
      m_nUnitH(other.m_nUnitH),
      m_dPositionX(other.m_dPositionX),
      m_dPositionY(other.m_dPositionY),
      m_nUnitX(other.m_nUnitX),
      m_nUnitY(other.m_nUnitY),
      m_dOpacity(other.m_dOpacity),
      m_dOriginRatioX(other.m_dOriginRatioX),
      m_dOriginRatioY(other.m_dOriginRatioY),
      m_dOriginZ(other.m_dOriginZ),
      m_dTranslateX(other.m_dTranslateX),
      m_dTranslateY(other.m_dTranslateY),
      m_dTranslateZ(other.m_dTranslateZ),
      m_dScaleX(other.m_dScaleX),
      m_dScaleY(other.m_dScaleY),
      m_dScaleZ(other.m_dScaleZ),
      m_dSkewX(other.m_dSkewX),
      m_dSkewY(other.m_dSkewY),
      m_dRotateX(other.m_dRotateX),
      m_dRotateY(other.m_dRotateY),
      m_dRotateZ(other.m_dRotateZ),
      m_nOverFlowType(other.m_nOverFlowType),
      m_nDisplay(other.m_nDisplay),
      m_strValueCursor(other.m_strValueCursor),
      m_strTitle(other.m_strTitle),
      m_nTabIndex(other.m_nTabIndex),
      m_strClassName(other.m_strClassName),
      m_mapInherits(other.m_mapInherits)
{
    // The parts are copied, not shared: each record's destructor deletes its own, so a shared
    // pointer would be freed twice, and editing one record would change the other.
    m_pBorder = new MUBorder(*other.m_pBorder);
    m_pBackground = new MUBackground(*other.m_pBackground);
    m_pClip = new MUClip(*other.m_pClip);
    m_pShadow = new MUShadow(*other.m_pShadow);
    m_pFilter = new MUFilterEffect(*other.m_pFilter);
}

MUElementProperty::~MUElementProperty()
{
    delete m_pBorder;
    delete m_pBackground;
    delete m_pClip;
    delete m_pShadow;
    delete m_pFilter;
}

// The copy has no parent, so the caller must delete it. This body builds a plain MUElementProperty
// whatever the real type of the object, so a subclass needs its own clone to keep its extra
// fields.
MUElementProperty *MUElementProperty::clone() const
{
    return new MUElementProperty(*this);
}

// A missing entry means inherited, so an id that was never set, or is unknown, answers true.
bool MUElementProperty::isInherit(int nProperty) const
{
    return m_mapInherits.value(nProperty, true);
}

// An empty map stands for "nothing overridden". This relies on the map holding no true entries,
// since even a single one would make the answer false.
bool MUElementProperty::isInheritAll() const
{
    return m_mapInherits.isEmpty();
}

// Going back to inherited removes the entry instead of storing true, which keeps isInheritAll()
// correct. On an empty map, setInherit(5, false) stores {5: false} and returns true; setInherit(5,
// true) then empties it and returns false. The returned flag is what a caller needs to undo the
// change.
bool MUElementProperty::setInherit(int nProperty, bool bInherit)
{
    const bool bPrevious = isInherit(nProperty);
    m_mapInherits.remove(nProperty);
    if (!bInherit)
        m_mapInherits.insert(nProperty, false);
    return bPrevious;
}

// True clears the map; false marks every id from 0 to nLastPropertyId as overridden, whether or
// not this class uses it. The whole former map is returned and can be passed to the map overload
// to restore the state.
QMap<int, bool> MUElementProperty::setInherits(bool bInherit)
{
    const QMap<int, bool> mapPrevious = m_mapInherits;
    m_mapInherits.clear();
    if (!bInherit) {
        for (int nId = 0; nId <= nLastPropertyId; ++nId)
            m_mapInherits.insert(nId, false);
    }
    return mapPrevious;
}

// Replaces the map as a whole and stores it as given, so it should hold false entries only. Ids
// missing from the argument become inherited, unlike in addInherits().
QMap<int, bool> MUElementProperty::setInherits(const QMap<int, bool> &mapInherits)
{
    const QMap<int, bool> mapPrevious = m_mapInherits;
    m_mapInherits = mapInherits;
    return mapPrevious;
}

// Changes just the ids given and returns the former flag of each. Undo by passing the result back
// here, not to setInherits(): adding {5: false} to an empty map returns {5: true}, and adding that
// removes the entry again, whereas setInherits() would store the true.
QMap<int, bool> MUElementProperty::addInherits(const QMap<int, bool> &mapInherits)
{
    QMap<int, bool> mapPrevious;
    for (auto it = mapInherits.constBegin(); it != mapInherits.constEnd(); ++it)
        mapPrevious.insert(it.key(), setInherit(it.key(), it.value()));
    return mapPrevious;
}

// Works on the caller's map, not on this record. It keeps explicit true entries, which
// addInherits() understands as "drop the override".
void MUElementProperty::updateInherit(QMap<int, bool> &mapInherits, int nProperty, bool bInherit)
{
    mapInherits[nProperty] = bInherit;
}

// Despite the name, the ids listed are the overridden ones: {3: false, 7: false} appends 3 and 7.
// A QMap iterates in key order, so the ids come out ascending. Entries already in the array are
// kept.
void MUElementProperty::serializeInherit(const QMap<int, bool> &mapInherits, QJsonArray &jaInherits)
{
    for (auto it = mapInherits.constBegin(); it != mapInherits.constEnd(); ++it) {
        if (!it.value())
            jaInherits.append(it.key());
    }
}

// The base record adds no fonts and leaves the list as it was.
void MUElementProperty::getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const
{
    Q_UNUSED(lsFonts)
}

// True when some part of the transform leaves the plane: depth origin, shift or scale, or a turn
// about X or Y. Rotation about Z, skew and X/Y scale or shift stay flat and do not count.
bool MUElementProperty::isPreserved3D()
{
    return differs(m_dOriginZ, 0) || differs(m_dTranslateZ, 0) || differs(m_dScaleZ, 1)
           || differs(m_dRotateX, 0) || differs(m_dRotateY, 0);
}

// Writes each value even when it is the default, with numbers unscaled and units as separate
// integers, unlike the export. Every key added here must also go into writeJsonMembers(), or the
// two writers will give different output.
void MUElementProperty::serialize(QJsonObject &joValues) const
{
    QJsonObject joPath;
    joPath.insert(QStringLiteral("l"), m_dPositionX);
    joPath.insert(QStringLiteral("t"), m_dPositionY);
    joPath.insert(QStringLiteral("w"), m_dSizeW);
    joPath.insert(QStringLiteral("h"), m_dSizeH);
    joPath.insert(QStringLiteral("coordinateType"), int(m_nCoordinateType));
    joPath.insert(QStringLiteral("unitW"), int(m_nUnitW));
    joPath.insert(QStringLiteral("unitH"), int(m_nUnitH));
    joPath.insert(QStringLiteral("unitX"), int(m_nUnitX));
    joPath.insert(QStringLiteral("unitY"), int(m_nUnitY));
    joValues.insert(QStringLiteral("path"), joPath);

    QJsonObject joTransform;
    joTransform.insert(QStringLiteral("originX"), m_dOriginRatioX);
    joTransform.insert(QStringLiteral("originY"), m_dOriginRatioY);
    joTransform.insert(QStringLiteral("originZ"), m_dOriginZ);
    joTransform.insert(QStringLiteral("translateX"), m_dTranslateX);
    joTransform.insert(QStringLiteral("translateY"), m_dTranslateY);
    joTransform.insert(QStringLiteral("translateZ"), m_dTranslateZ);
    joTransform.insert(QStringLiteral("scaleX"), m_dScaleX);
    joTransform.insert(QStringLiteral("scaleY"), m_dScaleY);
    joTransform.insert(QStringLiteral("scaleZ"), m_dScaleZ);
    joTransform.insert(QStringLiteral("skewX"), m_dSkewX);
    joTransform.insert(QStringLiteral("skewY"), m_dSkewY);
    joTransform.insert(QStringLiteral("rotateX"), m_dRotateX);
    joTransform.insert(QStringLiteral("rotateY"), m_dRotateY);
    // The Z angle is stored as "rotate"; parse() looks for "rotateZ" first and falls back to this
    // key.
    joTransform.insert(QStringLiteral("rotate"), m_dRotateZ);
    joValues.insert(QStringLiteral("transform"), joTransform);

    joValues.insert(QStringLiteral("opacity"), m_dOpacity);
    joValues.insert(QStringLiteral("overflow"), int(m_nOverFlowType));
    joValues.insert(QStringLiteral("display"), m_nDisplay);
    joValues.insert(QStringLiteral("tabIndex"), m_nTabIndex);
    joValues.insert(QStringLiteral("valueCursor"), m_strValueCursor);
    joValues.insert(QStringLiteral("title"), m_strTitle);

    joValues.insert(QStringLiteral("border"), MUJson::serialized<QJsonObject>(m_pBorder));
    joValues.insert(QStringLiteral("background"), MUJson::serialized<QJsonObject>(m_pBackground));
    joValues.insert(QStringLiteral("shadow"), MUJson::serialized<QJsonObject>(m_pShadow));
    joValues.insert(QStringLiteral("filter"), MUJson::serialized<QJsonObject>(m_pFilter));
    joValues.insert(QStringLiteral("clip"), MUJson::serialized<QJsonObject>(m_pClip));

    joValues.insert(QStringLiteral("className"), m_strClassName);
    QJsonArray jaInherits;
    serializeInherit(m_mapInherits, jaInherits);
    joValues.insert(QStringLiteral("inherit"), jaInherits);
}

void MUElementProperty::writeJson(MUJsonWriter &writer) const
{
    // Only classes whose every serialize() key is also streamed; any other
    // (a subclass added later included) keeps the object path.
    const std::type_info &type = typeid(*this);
    // typeid compares the exact class, so a class derived from one of these, such as from
    // MUTextProperty, does not match and takes the object path below.
    if (type != typeid(MUElementProperty) && type != typeid(MUTextProperty) && type != typeid(MUDivProperty)
        && type != typeid(MUImageProperty) && type != typeid(MUAutoShapeProperty)
        && type != typeid(MUSceneProperty)) {
        QJsonObject joValues;
        serialize(joValues);
        writer.writeValue(joValues);
        return;
    }
    // The braces belong to this method; writeJsonMembers() emits members only and must be called
    // inside an open object.
    writer.beginObject();
    writeJsonMembers(writer);
    writer.endObject();
}

// QJsonObject keeps its keys sorted, so a new key must go in at its alphabetical place, in the
// nested objects as well: "h" before "l" in the path, "rotate" before "rotateX" in the transform.
void MUElementProperty::writeJsonMembers(MUJsonWriter &writer) const
{
    // Keys in the order the object is written, so that it need not be sorted.
    writer.key(QStringLiteral("background"));
    m_pBackground->writeJson(writer);
    writer.key(QStringLiteral("border"));
    m_pBorder->writeJson(writer);
    writer.member(QStringLiteral("className"), m_strClassName);
    writer.key(QStringLiteral("clip"));
    m_pClip->writeJson(writer);
    writer.member(QStringLiteral("display"), m_nDisplay);
    writer.key(QStringLiteral("filter"));
    m_pFilter->writeJson(writer);
    writer.key(QStringLiteral("inherit"));
    writer.beginArray();
    // Same filter as serializeInherit(), streamed directly to avoid building an array; a change to
    // one must be made in both.
    for (auto it = m_mapInherits.constBegin(); it != m_mapInherits.constEnd(); ++it) {
        if (!it.value())
            writer.writeInt(it.key());
    }
    writer.endArray();
    writer.member(QStringLiteral("opacity"), m_dOpacity);
    writer.member(QStringLiteral("overflow"), int(m_nOverFlowType));

    writer.key(QStringLiteral("path"));
    writer.beginObject();
    writer.member(QStringLiteral("coordinateType"), int(m_nCoordinateType));
    writer.member(QStringLiteral("h"), m_dSizeH);
    writer.member(QStringLiteral("l"), m_dPositionX);
    writer.member(QStringLiteral("t"), m_dPositionY);
    writer.member(QStringLiteral("unitH"), int(m_nUnitH));
    writer.member(QStringLiteral("unitW"), int(m_nUnitW));
    writer.member(QStringLiteral("unitX"), int(m_nUnitX));
    writer.member(QStringLiteral("unitY"), int(m_nUnitY));
    writer.member(QStringLiteral("w"), m_dSizeW);
    writer.endObject();

    writer.key(QStringLiteral("shadow"));
    m_pShadow->writeJson(writer);
    writer.member(QStringLiteral("tabIndex"), m_nTabIndex);
    writer.member(QStringLiteral("title"), m_strTitle);

    writer.key(QStringLiteral("transform"));
    writer.beginObject();
    writer.member(QStringLiteral("originX"), m_dOriginRatioX);
    writer.member(QStringLiteral("originY"), m_dOriginRatioY);
    writer.member(QStringLiteral("originZ"), m_dOriginZ);
    writer.member(QStringLiteral("rotate"), m_dRotateZ);
    writer.member(QStringLiteral("rotateX"), m_dRotateX);
    writer.member(QStringLiteral("rotateY"), m_dRotateY);
    writer.member(QStringLiteral("scaleX"), m_dScaleX);
    writer.member(QStringLiteral("scaleY"), m_dScaleY);
    writer.member(QStringLiteral("scaleZ"), m_dScaleZ);
    writer.member(QStringLiteral("skewX"), m_dSkewX);
    writer.member(QStringLiteral("skewY"), m_dSkewY);
    writer.member(QStringLiteral("translateX"), m_dTranslateX);
    writer.member(QStringLiteral("translateY"), m_dTranslateY);
    writer.member(QStringLiteral("translateZ"), m_dTranslateZ);
    writer.endObject();

    writer.member(QStringLiteral("valueCursor"), m_strValueCursor);
}

// Overwrites the scalar fields rather than merging, as each read carries a fallback for its key.
// The result is always true, so it says nothing about how complete the input was.
bool MUElementProperty::parse(const QJsonObject &joValues, MUResourceManager *pResourceManager)
{
    const QJsonObject joPath = MUJson::readObject(joValues, "path");
    m_dPositionX = MUJson::readDouble(joPath, "l", 0);
    m_dPositionY = MUJson::readDouble(joPath, "t", 0);
    m_dSizeW = MUJson::readDouble(joPath, "w", 100);
    m_dSizeH = MUJson::readDouble(joPath, "h", 50);
    m_nCoordinateType = MUJson::readEnum(joPath, "coordinateType", MU::TopLeft, 0, 3);
    m_nUnitW = readUnit(joPath, "unitW");
    m_nUnitH = readUnit(joPath, "unitH");
    m_nUnitX = readUnit(joPath, "unitX");
    m_nUnitY = readUnit(joPath, "unitY");

    m_dOpacity = MUJson::readDouble(joValues, "opacity", 1);

    // "transform2d" is the older name of the same object.
    const QJsonValue jvTransform = joValues.value(QLatin1String("transform"));
    // The old name is used only when "transform" is absent. If it is present but not an object,
    // toObject() gives an empty object and the defaults below apply, even if "transform2d" exists.
    const QJsonObject joTransform =
        jvTransform.isUndefined() ? MUJson::readObject(joValues, "transform2d") : jvTransform.toObject();
    m_dOriginRatioX = MUJson::readDouble(joTransform, "originX", 0.5);
    m_dOriginRatioY = MUJson::readDouble(joTransform, "originY", 0.5);
    m_dOriginZ = MUJson::readDouble(joTransform, "originZ", 0);
    m_dTranslateX = MUJson::readDouble(joTransform, "translateX", 0);
    m_dTranslateY = MUJson::readDouble(joTransform, "translateY", 0);
    m_dTranslateZ = MUJson::readDouble(joTransform, "translateZ", 0);
    m_dScaleX = MUJson::readDouble(joTransform, "scaleX", 1);
    m_dScaleY = MUJson::readDouble(joTransform, "scaleY", 1);
    m_dScaleZ = MUJson::readDouble(joTransform, "scaleZ", 1);
    m_dSkewX = MUJson::readDouble(joTransform, "skewX", 0);
    m_dSkewY = MUJson::readDouble(joTransform, "skewY", 0);
    m_dRotateX = MUJson::readDouble(joTransform, "rotateX", 0);
    m_dRotateY = MUJson::readDouble(joTransform, "rotateY", 0);
    const QJsonValue jvRotateZ = joTransform.value(QLatin1String("rotateZ"));
    // "rotateZ" wins when both keys are there: {"rotate": 30} gives 30, while {"rotate": 30,
    // "rotateZ": 45} gives 45.
    m_dRotateZ =
        jvRotateZ.isUndefined() ? MUJson::readDouble(joTransform, "rotate", 0) : MUJson::toDouble(jvRotateZ, 0);

    m_nOverFlowType = static_cast<MU::OverFlowType>(MUJson::readInt(joValues, "overflow", 0));
    m_nDisplay = MUJson::readInt(joValues, "display", 1);
    // The fallback -2 means "not set": the export treats anything below -1 as default, so -1
    // itself remains a real value.
    m_nTabIndex = MUJson::readInt(joValues, "tabIndex", -2);
    m_strValueCursor = MUJson::readString(joValues, "valueCursor", QStringLiteral("auto"));
    m_strTitle = MUJson::readString(joValues, "title");

    m_pBorder->parse(MUJson::readObject(joValues, "border"), pResourceManager);
    m_pBackground->parse(MUJson::readObject(joValues, "background"), pResourceManager);
    m_pShadow->parse(MUJson::readObject(joValues, "shadow"));
    m_pFilter->parse(MUJson::readObject(joValues, "filter"));
    m_pClip->parse(MUJson::readObject(joValues, "clip"));

    m_strClassName = MUJson::readString(joValues, "className");

    // Cleared first so that overrides from an earlier parse do not survive.
    m_mapInherits.clear();
    const QJsonArray jaInherits = MUJson::readArray(joValues, "inherit");
    for (const QJsonValue &jvId : jaInherits) {
        // The fallback lies one past the last id, so an entry that cannot be read as an integer
        // fails the range test and is dropped. Repeated ids collapse into one map entry.
        const int nId = MUJson::toInt(jvId, nLastPropertyId + 1);
        if (nId >= 0 && nId <= nLastPropertyId)
            m_mapInherits.insert(nId, false);
    }
    return true;
}

// Fills in "r" for the box and "t" for the transform, and returns the keys to reset. With
// bInheritTest false both groups are handled regardless of the map; otherwise a group is skipped
// unless at least one of its ids is overridden.
QList<QString> MUElementProperty::serializeGeomToExport(QJsonObject &joValues, bool bInheritTest) const
{
    auto overrides = [this](std::initializer_list<int> lsIds) {
        for (int nId : lsIds) {
            if (!isInherit(nId))
                return true;
        }
        return false;
    };

    QList<QString> lsReset;
    // The box goes out as a unit: overriding just the width still writes all five values. Left 10
    // px, top 20 px, width 0.5 in percent, height 40 px and coordinate type 0 give [10, 20, "50%",
    // 40, 0]. It has no default to drop, so "r" never enters the reset list.
    if (!bInheritTest || overrides({MU::PropLeft, MU::PropTop, MU::PropWidth, MU::PropHeight,
                                    MU::PropCoordinateAndUnits})) {
        joValues.insert(QStringLiteral("r"),
                        QJsonArray{positionValue(m_dPositionX, m_nUnitX), positionValue(m_dPositionY, m_nUnitY),
                                   boxValue(m_dSizeW, m_nUnitW), boxValue(m_dSizeH, m_nUnitH),
                                   int(m_nCoordinateType)});
    }

    if (!bInheritTest
        || overrides({MU::PropRotateX, MU::PropRotateY, MU::PropRotateZ, MU::PropScaleX, MU::PropScaleY,
                      MU::PropScaleZ, MU::PropSkewX, MU::PropSkewY, MU::PropTranslateX, MU::PropTranslateY,
                      MU::PropTranslateZ, MU::PropOriginX, MU::PropOriginY, MU::PropOriginZ})) {
        QJsonArray jaRotate;
        // One turned axis is enough to write all three, as readers find the angles by position;
        // with none the group stays empty.
        if (differs(m_dRotateX, 0) || differs(m_dRotateY, 0) || differs(m_dRotateZ, 0))
            jaRotate = QJsonArray{m_dRotateX, m_dRotateY, m_dRotateZ};
        QJsonArray jaScale;
        // Scales are exported as percentages: 1.5, 1, 1 becomes [150, 100, 100].
        if (differs(m_dScaleX, 1) || differs(m_dScaleY, 1) || differs(m_dScaleZ, 1))
            jaScale = QJsonArray{m_dScaleX * 100, m_dScaleY * 100, m_dScaleZ * 100};
        QJsonArray jaSkew;
        if (differs(m_dSkewX, 0) || differs(m_dSkewY, 0))
            jaSkew = QJsonArray{m_dSkewX, m_dSkewY};
        QJsonArray jaTranslate;
        if (differs(m_dTranslateX, 0) || differs(m_dTranslateY, 0) || differs(m_dTranslateZ, 0))
            jaTranslate = QJsonArray{m_dTranslateX, m_dTranslateY, m_dTranslateZ};
        QJsonArray jaOrigin;
        // The X and Y ratios become percentages but Z is left as it is: 0.25, 0.5, 0 gives [25,
        // 50, 0].
        if (differs(m_dOriginRatioX, 0.5) || differs(m_dOriginRatioY, 0.5) || differs(m_dOriginZ, 0))
            jaOrigin = QJsonArray{m_dOriginRatioX * 100, m_dOriginRatioY * 100, m_dOriginZ};

        // Trailing default groups are dropped; earlier ones stay as [].
        QJsonArray jaTransform;
        // Runs from last group to first and prepends, so the result reads rotate, scale, skew,
        // translate, origin. With only X scale set to 2, origin, translate and skew are skipped,
        // scale is added, and the empty rotate group is then kept to hold its place: [[], [200,
        // 100, 100]].
        for (const QJsonArray &jaGroup : {jaOrigin, jaTranslate, jaSkew, jaScale, jaRotate}) {
            if (!jaGroup.isEmpty() || !jaTransform.isEmpty())
                jaTransform.prepend(jaGroup);
        }
        // An entirely default transform is reported as a reset rather than written as an empty
        // array.
        if (jaTransform.isEmpty())
            lsReset.append(QStringLiteral("t"));
        else
            joValues.insert(QStringLiteral("t"), jaTransform);
    }
    return lsReset;
}

// Writes the compact form and returns the keys that were considered but hold their default. A key
// in neither place was inherited, or was left out for the canvas. The font kinds are not used by
// the base record.
QList<QString> MUElementProperty::serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                                     const MUFontKinds &)
{
    // Without the inherit test each group counts; with it, one overridden id brings in the whole
    // group.
    auto considered = [this, bInheritTest](std::initializer_list<int> lsIds) {
        if (!bInheritTest)
            return true;
        for (int nId : lsIds) {
            if (!isInherit(nId))
                return true;
        }
        return false;
    };

    // Geometry goes into a separate object first, and just "r" and "t" are copied over, so any
    // other key set there does not reach joValues. Its reset keys start the list that the steps
    // below extend.
    QJsonObject joGeom;
    QList<QString> lsReset = serializeGeomToExport(joGeom, bInheritTest);
    for (const QString &strKey : {QStringLiteral("r"), QStringLiteral("t")}) {
        if (joGeom.contains(strKey))
            joValues.insert(strKey, joGeom.value(strKey));
    }

    // An empty group means default and becomes a reset key, unless bAlways asks for the empty
    // array to be written.
    auto putGroup = [&](const QString &strKey, const QJsonArray &jaGroup, bool bAlways) {
        if (!jaGroup.isEmpty() || bAlways)
            joValues.insert(strKey, jaGroup);
        else
            lsReset.append(strKey);
    };

    // In the export "l" is the border, while in the saved path object the same letter is the left
    // position.
    if (considered({MU::PropBorderStyle, MU::PropBorderWidth, MU::PropBorderColor})) {
        QJsonArray jaBorder;
        m_pBorder->serializeToExport(jaBorder, bCanvas);
        putGroup(QStringLiteral("l"), jaBorder, false);
    }
    if (considered({MU::PropFill})) {
        // The fill is written even when empty, so "f" never appears among the reset keys.
        QJsonArray jaFill;
        m_pBackground->serializeToExport(jaFill, bCanvas);
        putGroup(QStringLiteral("f"), jaFill, true);
    }
    if (considered({MU::PropShadowStyle, MU::PropShadowBlurRadius, MU::PropShadowAngle, MU::PropShadowDistance,
                    MU::PropShadowColor})) {
        QJsonArray jaShadow;
        m_pShadow->serializeToExport(jaShadow);
        putGroup(QStringLiteral("sh"), jaShadow, false);
    }
    if (considered({MU::PropInvertFilter, MU::PropHueFilter, MU::PropContrastFilter, MU::PropBrightnessFilter,
                    MU::PropSaturateFilter, MU::PropSepiaFilter, MU::PropGrayscaleFilter, MU::PropBlurFilter})) {
        QJsonArray jaFilter;
        m_pFilter->serializeToExport(jaFilter);
        putGroup(QStringLiteral("fe"), jaFilter, false);
    }
    if (considered({MU::PropClipStyle, MU::PropClipRectTop, MU::PropClipRectRight, MU::PropClipRectBottom,
                    MU::PropClipRectLeft, MU::PropClipOvalVertex, MU::PropClipOvalCoVertex,
                    MU::PropClipCircleRadius})) {
        QJsonArray jaClip;
        m_pClip->serializeToExport(jaClip);
        putGroup(QStringLiteral("wc"), jaClip, false);
    }

    // Counterpart of putGroup() for single values, where the caller decides what counts as
    // default.
    auto putValue = [&](const QString &strKey, const QJsonValue &jvValue, bool bDefault) {
        if (bDefault)
            lsReset.append(strKey);
        else
            joValues.insert(strKey, jvValue);
    };

    // The default test rounds to a whole percent but the written value is not rounded: 0.997 gives
    // 99.7, which rounds to 100 and becomes a reset, while 0.333 is written as 33.3.
    if (considered({MU::PropOpacity}))
        putValue(QStringLiteral("o"), m_dOpacity * 100, std::floor(m_dOpacity * 100 + 0.5) == 100);
    if (considered({MU::PropOverflow}))
        putValue(QStringLiteral("of"), int(m_nOverFlowType), m_nOverFlowType == MU::OverflowVisible);
    // Only a hidden state is written, as 0; any other display value counts as default and resets
    // "d".
    if (considered({MU::PropDisplay}))
        putValue(QStringLiteral("d"), 0, m_nDisplay != 0);
    if (considered({MU::PropClassName}))
        putValue(QStringLiteral("cl"), m_strClassName, m_strClassName.isEmpty());

    // The canvas output ends here: tab index, cursor and title are neither written nor listed as
    // resets.
    if (bCanvas)
        return lsReset;

    // -1 and above are written; the unset value -2 resets the key.
    if (considered({MU::PropTabIndex}))
        putValue(QStringLiteral("tb"), m_nTabIndex, m_nTabIndex < -1);
    if (considered({MU::PropCursor}))
        putValue(QStringLiteral("c"), m_strValueCursor, m_strValueCursor == QLatin1String("auto"));
    if (considered({MU::PropTitle}))
        putValue(QStringLiteral("tl"), m_strTitle, m_strTitle.isEmpty());
    return lsReset;
}
