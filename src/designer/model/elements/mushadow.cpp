/*
 * Holds the values of one shadow and converts them between the project's JSON object and a flat
 * export array. serialize and writeJson produce the same five keys, which parse reads back. The
 * copy constructor goes through the assignment operator, and the preset list relies on that to
 * store shadows by value.
 */
#include "model/elements/mushadow.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

MUShadow::MUShadow() = default;

// One list of values to copy: the copy starts from the defaults and takes
// them all by assignment.
MUShadow::MUShadow(const MUShadow &other) : QObject(nullptr)
{
    *this = other;
}

MUShadow::~MUShadow() = default;

MUShadow &MUShadow::operator=(const MUShadow &other)
{
    // QObject cannot be assigned, so the values are listed by hand; a new field has to join them
    // or copies and presets lose it.
    m_nBlurRadius = other.m_nBlurRadius;
    m_nAngle = other.m_nAngle;
    m_nDistance = other.m_nDistance;
    m_clColor = other.m_clColor;
    m_nStyle = other.m_nStyle;
    return *this;
}

void MUShadow::serializeToExport(QJsonArray &jaValues) const
{
    // Without a drop shadow the array stays exactly as the caller passed it.
    if (m_nStyle != ShadowDrop)
        return;
    jaValues.append(m_nBlurRadius);
    jaValues.append(m_nAngle);
    jaValues.append(m_nDistance);
    jaValues.append(m_clColor.red());
    jaValues.append(m_clColor.green());
    jaValues.append(m_clColor.blue());
    jaValues.append(m_clColor.alpha());
}

void MUShadow::serialize(QJsonObject &joShadow) const
{
    joShadow.insert(QStringLiteral("st"), int(m_nStyle));
    joShadow.insert(QStringLiteral("br"), m_nBlurRadius);
    joShadow.insert(QStringLiteral("ag"), m_nAngle);
    joShadow.insert(QStringLiteral("dt"), m_nDistance);
    joShadow.insert(QStringLiteral("cl"), MUJson::colorToInt(m_clColor));
}

void MUShadow::writeJson(MUJsonWriter &writer) const
{
    // The keys go out in alphabetical order, the order in which QJsonObject keeps its own, so a
    // new key belongs at its sorted place here.
    writer.beginObject();
    writer.member(QStringLiteral("ag"), m_nAngle);
    writer.member(QStringLiteral("br"), m_nBlurRadius);
    writer.member(QStringLiteral("cl"), int(MUJson::colorToInt(m_clColor)));
    writer.member(QStringLiteral("dt"), m_nDistance);
    writer.member(QStringLiteral("st"), int(m_nStyle));
    writer.endObject();
}

bool MUShadow::parse(const QJsonObject &joShadow)
{
    // The fallbacks repeat the member initializers, so an object with none of these keys gives the
    // values of a new shadow.
    m_nStyle = static_cast<ShadowStyle>(MUJson::readInt(joShadow, "st", 0));
    m_nBlurRadius = MUJson::readInt(joShadow, "br", 5);
    m_nAngle = MUJson::readInt(joShadow, "ag", 45);
    m_nDistance = MUJson::readInt(joShadow, "dt", 5);
    m_clColor = MUJson::readColor(joShadow, "cl", QColor(0, 0, 0, 128));
    return true;
}

QList<MUShadow> MUShadow::getPresets()
{
    static const QList<MUShadow> s_lsPresets = [] {
        QList<MUShadow> lsPresets;
        // Top left, top, top right, bottom left, bottom, bottom right, right, left.
        for (int nAngle : {225, 270, 315, 135, 90, 45, 0, 180}) {
            // Blur, distance and colour keep their defaults; only the angle differs. Angles run
            // clockwise from the right: 0 is right, 90 is bottom.
            MUShadow shadow;
            shadow.setStyle(ShadowDrop);
            shadow.setAngle(nAngle);
            lsPresets.append(shadow);
        }
        return lsPresets;
    }();
    return s_lsPresets;
}
