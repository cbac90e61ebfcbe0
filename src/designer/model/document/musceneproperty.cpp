/*
 * Adds a perspective origin to an element's layout record and carries it through copying, project
 * JSON and runtime export. Each override leaves the element's own values to the base class and
 * handles just the three perspective numbers. The tree form and the streamed form write the same
 * keys that parsing reads, so a change to one has to be made in all three.
 */
#include "model/document/musceneproperty.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

#include <QJsonArray>

MUSceneProperty::MUSceneProperty() = default;

MUSceneProperty::MUSceneProperty(const MUSceneProperty &other)
    : MUElementProperty(other), m_dPerspectiveOrgX(other.m_dPerspectiveOrgX),
      m_dPerspectiveOrgY(other.m_dPerspectiveOrgY), m_dPerspectiveOrgZ(other.m_dPerspectiveOrgZ)
{
}

MUSceneProperty::~MUSceneProperty() = default;

MUElementProperty *MUSceneProperty::clone() const
{
    return new MUSceneProperty(*this);
}

void MUSceneProperty::serialize(QJsonObject &joValues) const
{
    MUElementProperty::serialize(joValues);
    joValues.insert("perspectiveOrgX", m_dPerspectiveOrgX);
    joValues.insert("perspectiveOrgY", m_dPerspectiveOrgY);
    joValues.insert("perspectiveOrgZ", m_dPerspectiveOrgZ);
}

void MUSceneProperty::writeJsonMembers(MUJsonWriter &writer) const
{
    MUElementProperty::writeJsonMembers(writer);
    writer.member(QStringLiteral("perspectiveOrgX"), m_dPerspectiveOrgX);
    writer.member(QStringLiteral("perspectiveOrgY"), m_dPerspectiveOrgY);
    writer.member(QStringLiteral("perspectiveOrgZ"), m_dPerspectiveOrgZ);
}

QList<QString> MUSceneProperty::serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                                  const MUFontKinds &kinds)
{
    const QList<QString> lsResult = MUElementProperty::serializeToExport(joValues, bCanvas, bInheritTest, kinds);
    // The three values share one array, so a single value the layout does not inherit is enough to
    // write them all.
    if (bInheritTest && isInherit(MU::PropPerspectiveOriginX) && isInherit(MU::PropPerspectiveOriginY)
        && isInherit(MU::PropPerspectiveOriginZ))
        return lsResult;
    // X and Y are fractions written as percentages, Z goes out unscaled: the defaults give [50,
    // 50, 1200].
    joValues.insert("pso", QJsonArray{m_dPerspectiveOrgX * 100, m_dPerspectiveOrgY * 100, m_dPerspectiveOrgZ});
    return lsResult;
}

bool MUSceneProperty::parse(const QJsonObject &joValues, MUResourceManager *pResourceManager)
{
    // A missing key takes the default, so a record without these keys reads as an unchanged
    // perspective.
    m_dPerspectiveOrgX = MUJson::readDouble(joValues, "perspectiveOrgX", kDefaultPerspectiveX);
    m_dPerspectiveOrgY = MUJson::readDouble(joValues, "perspectiveOrgY", kDefaultPerspectiveY);
    m_dPerspectiveOrgZ = MUJson::readDouble(joValues, "perspectiveOrgZ", kDefaultPerspectiveZ);
    return MUElementProperty::parse(joValues, pResourceManager);
}

bool MUSceneProperty::isPreserved3D()
{
    // Written as negations so that a NaN counts as a changed perspective.
    if (!(m_dPerspectiveOrgX == kDefaultPerspectiveX) || !(m_dPerspectiveOrgY == kDefaultPerspectiveY)
        || !(m_dPerspectiveOrgZ == kDefaultPerspectiveZ))
        return true;
    return MUElementProperty::isPreserved3D();
}
