/*
 * Stores, saves and exports one layout's picture placement and alternative text. The same keys are
 * written by serialize() and writeJsonMembers() and read back by parse(), so a new value has to be
 * added to all of them. Export packs the placement into one "ir" array, in which each number takes
 * the form its unit asks for.
 */
#include "model/elements/muimageproperty.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

namespace {

// A pixel value is the number; any other unit the text of value x 100.
QJsonValue placementValue(double dValue, MU::MeasureUnit nUnit)
{
    if (nUnit == MU::UnitPx)
        return dValue;
    // A fraction becomes a percentage with six significant digits: 0.5 gives "50%" and one third
    // gives "33.3333%".
    return QString::number(dValue * 100, 'g', 6) + QLatin1Char('%');
}

} // namespace

MUImageProperty::MUImageProperty() = default;

// Names each field by hand, and clone() depends on it: a field added to the class but not here
// would fall back to its initial value in copies.
MUImageProperty::MUImageProperty(const MUImageProperty &other)
    : MUElementProperty(other),
      m_strAlt(other.m_strAlt),
      m_dBgImageX(other.m_dBgImageX),
      m_dBgImageY(other.m_dBgImageY),
      m_dBgImageW(other.m_dBgImageW),
      m_dBgImageH(other.m_dBgImageH),
      m_nBgImageUnitX(other.m_nBgImageUnitX),
      m_nBgImageUnitY(other.m_nBgImageUnitY),
      m_nBgImageUnitW(other.m_nBgImageUnitW),
      m_nBgImageUnitH(other.m_nBgImageUnitH)
{
}

MUImageProperty::~MUImageProperty() = default;

MUElementProperty *MUImageProperty::clone() const
{
    return new MUImageProperty(*this);
}

// Shared by serialize() and MUImage::getBgImgData(), so both use the same keys. The units go out
// as their enumeration numbers.
void MUImageProperty::getPlacementData(QJsonObject &joData) const
{
    joData.insert("bgImgX", m_dBgImageX);
    joData.insert("bgImgY", m_dBgImageY);
    joData.insert("bgImgWidth", m_dBgImageW);
    joData.insert("bgImgHeight", m_dBgImageH);
    joData.insert("bgImgXUnit", int(m_nBgImageUnitX));
    joData.insert("bgImgYUnit", int(m_nBgImageUnitY));
    joData.insert("bgImgWUnit", int(m_nBgImageUnitW));
    joData.insert("bgImgHUnit", int(m_nBgImageUnitH));
}

void MUImageProperty::serialize(QJsonObject &joValues) const
{
    MUElementProperty::serialize(joValues);
    getPlacementData(joValues);
    // Kept with the record so that the text survives saving and copying.
    joValues.insert("alt", m_strAlt);
}

// Writes the members of serialize() straight to the writer, without building an object first. Both
// must produce the same keys and values.
void MUImageProperty::writeJsonMembers(MUJsonWriter &writer) const
{
    MUElementProperty::writeJsonMembers(writer);
    writer.member(QStringLiteral("bgImgX"), m_dBgImageX);
    writer.member(QStringLiteral("bgImgY"), m_dBgImageY);
    writer.member(QStringLiteral("bgImgWidth"), m_dBgImageW);
    writer.member(QStringLiteral("bgImgHeight"), m_dBgImageH);
    writer.member(QStringLiteral("bgImgXUnit"), int(m_nBgImageUnitX));
    writer.member(QStringLiteral("bgImgYUnit"), int(m_nBgImageUnitY));
    writer.member(QStringLiteral("bgImgWUnit"), int(m_nBgImageUnitW));
    writer.member(QStringLiteral("bgImgHUnit"), int(m_nBgImageUnitH));
    writer.member(QStringLiteral("alt"), m_strAlt);
}

bool MUImageProperty::parse(const QJsonObject &joValues, MUResourceManager *pResourceManager)
{
    m_dBgImageX = MUJson::readDouble(joValues, "bgImgX", 0);
    m_dBgImageY = MUJson::readDouble(joValues, "bgImgY", 0);
    m_dBgImageW = MUJson::readDouble(joValues, "bgImgWidth", 0);
    m_dBgImageH = MUJson::readDouble(joValues, "bgImgHeight", 0);
    m_nBgImageUnitX = MUJson::readEnum(joValues, "bgImgXUnit", MU::UnitPx, MU::UnitPx, MU::UnitAuto);
    m_nBgImageUnitY = MUJson::readEnum(joValues, "bgImgYUnit", MU::UnitPx, MU::UnitPx, MU::UnitAuto);
    m_nBgImageUnitW = MUJson::readEnum(joValues, "bgImgWUnit", MU::UnitPx, MU::UnitPx, MU::UnitAuto);
    m_nBgImageUnitH = MUJson::readEnum(joValues, "bgImgHUnit", MU::UnitPx, MU::UnitPx, MU::UnitAuto);
    m_strAlt = MUJson::readString(joValues, "alt");
    return MUElementProperty::parse(joValues, pResourceManager);
}

QList<QString> MUImageProperty::serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                                  const MUFontKinds &kinds)
{
    const QList<QString> lsReset = MUElementProperty::serializeToExport(joValues, bCanvas, bInheritTest, kinds);
    // The page sets the text as an attribute value, never as markup. Other
    // layouts carry it only where it differs (see MUImage).
    if (!bInheritTest && !m_strAlt.isEmpty())
        joValues.insert("alt", m_strAlt);
    // One overridden value is enough to send all four, because the reader of "ir" can tell them
    // apart only by position. The array is left out only when a tested layout inherits every one
    // of them.
    if (bInheritTest && isInherit(MU::PropBackgroundX) && isInherit(MU::PropBackgroundY)
        && isInherit(MU::PropBackgroundWidth) && isInherit(MU::PropBackgroundHeight))
        return lsReset;
    // The order is x, y, width, height. A record with x 10 px, y 0 px and both sizes 1.0 in
    // percent gives [10, 0, "100%", "100%"].
    joValues.insert("ir", QJsonArray{placementValue(m_dBgImageX, m_nBgImageUnitX),
                                     placementValue(m_dBgImageY, m_nBgImageUnitY),
                                     placementValue(m_dBgImageW, m_nBgImageUnitW),
                                     placementValue(m_dBgImageH, m_nBgImageUnitH)});
    return lsReset;
}
