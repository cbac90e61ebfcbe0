/*
 * Adds an owned corner group to the text record and carries it through copying, JSON and export.
 * Each of the JSON and export overrides also runs the text record's part on the same object. The
 * group exists from construction to destruction, so the methods use it without a null test.
 */
#include "model/elements/mudivproperty.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/elements/mucorner.h"

MUDivProperty::MUDivProperty() : m_pCorner(new MUCorner()) {}

// The group is copied too; with a shared pointer two destructors would delete it.
MUDivProperty::MUDivProperty(const MUDivProperty &other)
    : MUTextProperty(other), m_pCorner(new MUCorner(*other.m_pCorner))
{
}

MUDivProperty::~MUDivProperty()
{
    delete m_pCorner;
}

MUElementProperty *MUDivProperty::clone() const
{
    return new MUDivProperty(*this);
}

void MUDivProperty::serialize(QJsonObject &joValues) const
{
    MUTextProperty::serialize(joValues);
    QJsonObject joCorner;
    m_pCorner->serialize(joCorner);
    joValues.insert("corner", joCorner);
}

void MUDivProperty::writeJsonMembers(MUJsonWriter &writer) const
{
    MUTextProperty::writeJsonMembers(writer);
    writer.key(QStringLiteral("corner"));
    m_pCorner->writeJson(writer);
}

bool MUDivProperty::parse(const QJsonObject &joValues, MUResourceManager *pResourceManager)
{
    m_pCorner->parse(MUJson::readObject(joValues, "corner"), pResourceManager);
    return MUTextProperty::parse(joValues, pResourceManager);
}

QList<QString> MUDivProperty::serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                                const MUFontKinds &kinds)
{
    QList<QString> lsReset = MUTextProperty::serializeToExport(joValues, bCanvas, bInheritTest, kinds);
    // The group is left out only when all four corners inherit: overriding one corner exports all
    // four.
    if (bInheritTest && isInherit(MU::PropTopLeftRadius) && isInherit(MU::PropTopRightRadius)
        && isInherit(MU::PropBottomLeftRadius) && isInherit(MU::PropBottomRightRadius))
        return lsReset;
    QJsonArray jaCorner;
    m_pCorner->serializeToExport(jaCorner);
    // Four zero radii leave the array empty, so the name is reported as overridden without a
    // value.
    if (jaCorner.isEmpty())
        lsReset.append(QStringLiteral("lr"));
    else
        joValues.insert("lr", jaCorner);
    return lsReset;
}
