/*
 * Keeps four corner radii, each with its own unit, and moves them between the document's JSON and
 * the compact export form. serialize() and writeJson() store value and unit apart so that parse()
 * can restore them, while serializeToExport() folds each unit into its value through
 * toExportValue(). A radius whose key is missing on parse becomes 0.
 */
#include "model/elements/mucorner.h"

#include "model/elements/mureadunit.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

MUCorner::MUCorner() = default;

// QObject cannot be copied, so the copy starts with a fresh base without a parent and takes over
// only the values and units.
MUCorner::MUCorner(const MUCorner &other)
    : QObject(nullptr),
      m_dTopLeft(other.m_dTopLeft),
      m_dTopRight(other.m_dTopRight),
      m_dBottomLeft(other.m_dBottomLeft),
      m_dBottomRight(other.m_dBottomRight),
      m_nUnitTopLeft(other.m_nUnitTopLeft),
      m_nUnitTopRight(other.m_nUnitTopRight),
      m_nUnitBottomLeft(other.m_nUnitBottomLeft),
      m_nUnitBottomRight(other.m_nUnitBottomRight)
{
}

MUCorner::~MUCorner() = default;

QJsonValue MUCorner::toExportValue(double dValue, MU::MeasureUnit nUnit)
{
    // A stored 0.25 in percent becomes the text "25%", and 0.123456789 becomes "12.3457%" because
    // of the 6 significant digits.
    if (nUnit == MU::UnitPercent)
        return QString::number(dValue * 100, 'g', 6) + QLatin1Char('%');
    return dValue;
}

void MUCorner::serializeToExport(QJsonArray &jaValues) const
{
    // Units play no part in this test: four zeros export nothing, but one radius that is set
    // brings out all four, since the position in the array tells which corner is meant.
    if (m_dTopLeft == 0 && m_dTopRight == 0 && m_dBottomLeft == 0 && m_dBottomRight == 0)
        return;
    jaValues.append(toExportValue(m_dTopLeft, m_nUnitTopLeft));
    jaValues.append(toExportValue(m_dTopRight, m_nUnitTopRight));
    jaValues.append(toExportValue(m_dBottomLeft, m_nUnitBottomLeft));
    jaValues.append(toExportValue(m_dBottomRight, m_nUnitBottomRight));
}

void MUCorner::serialize(QJsonObject &joCorner) const
{
    joCorner.insert(QStringLiteral("tl"), m_dTopLeft);
    joCorner.insert(QStringLiteral("tr"), m_dTopRight);
    joCorner.insert(QStringLiteral("bl"), m_dBottomLeft);
    joCorner.insert(QStringLiteral("br"), m_dBottomRight);
    joCorner.insert(QStringLiteral("unitTL"), int(m_nUnitTopLeft));
    joCorner.insert(QStringLiteral("unitTR"), int(m_nUnitTopRight));
    joCorner.insert(QStringLiteral("unitBL"), int(m_nUnitBottomLeft));
    joCorner.insert(QStringLiteral("unitBR"), int(m_nUnitBottomRight));
}

void MUCorner::writeJson(MUJsonWriter &writer) const
{
    // The keys go out in sorted order, the order in which QJsonObject keeps them, so the result
    // matches serialize().
    writer.beginObject();
    writer.member(QStringLiteral("bl"), m_dBottomLeft);
    writer.member(QStringLiteral("br"), m_dBottomRight);
    writer.member(QStringLiteral("tl"), m_dTopLeft);
    writer.member(QStringLiteral("tr"), m_dTopRight);
    writer.member(QStringLiteral("unitBL"), int(m_nUnitBottomLeft));
    writer.member(QStringLiteral("unitBR"), int(m_nUnitBottomRight));
    writer.member(QStringLiteral("unitTL"), int(m_nUnitTopLeft));
    writer.member(QStringLiteral("unitTR"), int(m_nUnitTopRight));
    writer.endObject();
}

bool MUCorner::parse(const QJsonObject &joCorner, MUResourceManager *pResourceManager)
{
    Q_UNUSED(pResourceManager)
    m_dTopLeft = MUJson::readDouble(joCorner, "tl", 0);
    m_dTopRight = MUJson::readDouble(joCorner, "tr", 0);
    m_dBottomLeft = MUJson::readDouble(joCorner, "bl", 0);
    m_dBottomRight = MUJson::readDouble(joCorner, "br", 0);
    m_nUnitTopLeft = readUnit(joCorner, "unitTL");
    m_nUnitTopRight = readUnit(joCorner, "unitTR");
    m_nUnitBottomLeft = readUnit(joCorner, "unitBL");
    m_nUnitBottomRight = readUnit(joCorner, "unitBR");
    return true;
}
