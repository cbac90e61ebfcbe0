/*
 * Stores, copies, saves and exports one layout's shape type and adjustment values on top of the
 * text record. Each of the writing methods runs the base class first and then adds the shape's own
 * keys, while parse reads its own keys first and the text part last.
 */
#include "model/elements/muautoshapeproperty.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

MUAutoShapeProperty::MUAutoShapeProperty() = default;

// clone relies on this constructor, so a new field must be added here too or clones silently lose
// it.
MUAutoShapeProperty::MUAutoShapeProperty(const MUAutoShapeProperty &other)
    : MUTextProperty(other)
    , m_vecAdjustments(other.m_vecAdjustments)
    , m_nShapeType(other.m_nShapeType)
    , m_strShapeName(other.m_strShapeName)
    , m_nShapeGroup(other.m_nShapeGroup)
{
}

MUAutoShapeProperty::~MUAutoShapeProperty() = default;

MUElementProperty *MUAutoShapeProperty::clone() const
{
    return new MUAutoShapeProperty(*this);
}

// Shape name and group are not written, so a record read back by parse does not regain them.
void MUAutoShapeProperty::serialize(QJsonObject &joValues) const
{
    MUTextProperty::serialize(joValues);
    QJsonArray jaAdjustments;
    for (double dValue : m_vecAdjustments)
        jaAdjustments.append(dValue);
    joValues.insert("adjustments", jaAdjustments);
    joValues.insert("autoshapeType", m_nShapeType);
    joValues.insert("adjustmentCount", m_vecAdjustments.size());
}

void MUAutoShapeProperty::writeJsonMembers(MUJsonWriter &writer) const
{
    MUTextProperty::writeJsonMembers(writer);
    writer.key(QStringLiteral("adjustments"));
    writer.beginArray();
    for (double dValue : m_vecAdjustments)
        writer.writeDouble(dValue);
    writer.endArray();
    writer.member(QStringLiteral("autoshapeType"), m_nShapeType);
    writer.member(QStringLiteral("adjustmentCount"), int(m_vecAdjustments.size()));
}

QList<QString> MUAutoShapeProperty::serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                                      const MUFontKinds &kinds)
{
    const QList<QString> lsReset = MUTextProperty::serializeToExport(joValues, bCanvas, bInheritTest, kinds);
    // The base call above has already filled joValues, so this return omits only the "s" key and
    // still hands on the base's list.
    if (bInheritTest && isInherit(MU::PropShapeSettings))
        return lsReset;
    QJsonArray jaShape;
    jaShape.append(m_nShapeType);
    // The second element is left out when there are no values: type 11 without adjustments gives
    // [11], type 12 with one value 0.25 gives [12, [0.25]].
    if (!m_vecAdjustments.isEmpty()) {
        QJsonArray jaAdjustments;
        for (double dValue : m_vecAdjustments)
            jaAdjustments.append(dValue);
        jaShape.append(jaAdjustments);
    }
    joValues.insert("s", jaShape);
    return lsReset;
}

bool MUAutoShapeProperty::parse(const QJsonObject &joValues, MUResourceManager *pResourceManager)
{
    m_nShapeType = MUJson::readInt(joValues, "autoshapeType", 0);
    // The array's length decides; "adjustmentCount" is only informative.
    m_vecAdjustments.clear();
    for (const QJsonValue &jvValue : MUJson::readArray(joValues, "adjustments"))
        m_vecAdjustments.append(MUJson::toDouble(jvValue, 0.0));
    // The base result is returned last, so the type and adjustments have already been replaced
    // even when it is false.
    return MUTextProperty::parse(joValues, pResourceManager);
}
