/*
 * Copies, stores and exports a clip shape. The values of all three shapes live side by side and
 * m_nStyle selects which of them count. The stored forms, serialize() and writeJson(), keep every
 * value so that switching the style loses nothing, while the export carries only the chosen shape.
 * A new value therefore has to be added to the copy constructor, both writers and parse(), and to
 * the export if the runtime needs it.
 */
#include "model/elements/muclip.h"

#include "model/elements/mureadunit.h"
#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"
#include "model/elements/mucorner.h"

MUClip::MUClip() = default;

// The values are copied one by one because QObject has no copy constructor. The copy has no
// parent, and a member left out here would silently fall back to its default.
MUClip::MUClip(const MUClip &other)
    : QObject(nullptr),
      m_dRectTop(other.m_dRectTop),
      m_dRectRight(other.m_dRectRight),
      m_dRectBottom(other.m_dRectBottom),
      m_dRectLeft(other.m_dRectLeft),
      m_nUnitRectTop(other.m_nUnitRectTop),
      m_nUnitRectRight(other.m_nUnitRectRight),
      m_nUnitRectBottom(other.m_nUnitRectBottom),
      m_nUnitRectLeft(other.m_nUnitRectLeft),
      m_dOvalVertex(other.m_dOvalVertex),
      m_dOvalCoVertex(other.m_dOvalCoVertex),
      m_nUnitOvalVertex(other.m_nUnitOvalVertex),
      m_nUnitOvalCoVertex(other.m_nUnitOvalCoVertex),
      m_dCircleRadius(other.m_dCircleRadius),
      m_nUnitCircleRadius(other.m_nUnitCircleRadius),
      m_nStyle(other.m_nStyle)
{
}

MUClip::~MUClip() = default;

// The first entry tells a reader how many follow: four for a rectangle, one for a circle, two for
// an oval. Each value passes through MUCorner::toExportValue() together with its unit, so the
// array has no separate unit entries.
void MUClip::serializeToExport(QJsonArray &jaValues) const
{
    switch (m_nStyle) {
    case ClipRectangle:
        jaValues.append(int(ClipRectangle));
        // The sides go clockwise from the top: top, right, bottom, left. The order matters, as the
        // entries carry no names.
        jaValues.append(MUCorner::toExportValue(m_dRectTop, m_nUnitRectTop));
        jaValues.append(MUCorner::toExportValue(m_dRectRight, m_nUnitRectRight));
        jaValues.append(MUCorner::toExportValue(m_dRectBottom, m_nUnitRectBottom));
        jaValues.append(MUCorner::toExportValue(m_dRectLeft, m_nUnitRectLeft));
        break;
    case ClipCircle:
        jaValues.append(int(ClipCircle));
        jaValues.append(MUCorner::toExportValue(m_dCircleRadius, m_nUnitCircleRadius));
        break;
    case ClipOval:
        jaValues.append(int(ClipOval));
        jaValues.append(MUCorner::toExportValue(m_dOvalVertex, m_nUnitOvalVertex));
        jaValues.append(MUCorner::toExportValue(m_dOvalCoVertex, m_nUnitOvalCoVertex));
        break;
    // ClipNone lands here and leaves the array untouched, so an empty result means no clip.
    default:
        break;
    }
}

// Values and units are separate keys, a unit's key being the value's with a leading u: "rt" holds
// the top inset and "urt" its unit. parse() must use the same keys.
void MUClip::serialize(QJsonObject &joClip) const
{
    joClip.insert(QStringLiteral("s"), int(m_nStyle));
    joClip.insert(QStringLiteral("rt"), m_dRectTop);
    joClip.insert(QStringLiteral("rr"), m_dRectRight);
    joClip.insert(QStringLiteral("rb"), m_dRectBottom);
    joClip.insert(QStringLiteral("rl"), m_dRectLeft);
    joClip.insert(QStringLiteral("urt"), int(m_nUnitRectTop));
    joClip.insert(QStringLiteral("urr"), int(m_nUnitRectRight));
    joClip.insert(QStringLiteral("urb"), int(m_nUnitRectBottom));
    joClip.insert(QStringLiteral("url"), int(m_nUnitRectLeft));
    joClip.insert(QStringLiteral("ov"), m_dOvalVertex);
    joClip.insert(QStringLiteral("oc"), m_dOvalCoVertex);
    joClip.insert(QStringLiteral("uov"), int(m_nUnitOvalVertex));
    joClip.insert(QStringLiteral("uoc"), int(m_nUnitOvalCoVertex));
    joClip.insert(QStringLiteral("cc"), m_dCircleRadius);
    joClip.insert(QStringLiteral("ucc"), int(m_nUnitCircleRadius));
}

// Keys are written in alphabetical order, the order in which QJsonObject keeps them. A new key
// belongs at its sorted place, not at the end, for the two forms to stay alike.
void MUClip::writeJson(MUJsonWriter &writer) const
{
    writer.beginObject();
    writer.member(QStringLiteral("cc"), m_dCircleRadius);
    writer.member(QStringLiteral("oc"), m_dOvalCoVertex);
    writer.member(QStringLiteral("ov"), m_dOvalVertex);
    writer.member(QStringLiteral("rb"), m_dRectBottom);
    writer.member(QStringLiteral("rl"), m_dRectLeft);
    writer.member(QStringLiteral("rr"), m_dRectRight);
    writer.member(QStringLiteral("rt"), m_dRectTop);
    writer.member(QStringLiteral("s"), int(m_nStyle));
    writer.member(QStringLiteral("ucc"), int(m_nUnitCircleRadius));
    writer.member(QStringLiteral("uoc"), int(m_nUnitOvalCoVertex));
    writer.member(QStringLiteral("uov"), int(m_nUnitOvalVertex));
    writer.member(QStringLiteral("urb"), int(m_nUnitRectBottom));
    writer.member(QStringLiteral("url"), int(m_nUnitRectLeft));
    writer.member(QStringLiteral("urr"), int(m_nUnitRectRight));
    writer.member(QStringLiteral("urt"), int(m_nUnitRectTop));
    writer.endObject();
}

// Overwrites every field, so nothing of the earlier state survives a key that is absent. The
// result is always true.
bool MUClip::parse(const QJsonObject &joClip)
{
    m_nStyle = static_cast<ClipStyle>(MUJson::readInt(joClip, "s", 0));
    m_dRectTop = MUJson::readDouble(joClip, "rt", 0);
    m_dRectRight = MUJson::readDouble(joClip, "rr", 0);
    m_dRectBottom = MUJson::readDouble(joClip, "rb", 0);
    m_dRectLeft = MUJson::readDouble(joClip, "rl", 0);
    m_nUnitRectTop = readUnit(joClip, "urt", MU::UnitPx);
    m_nUnitRectRight = readUnit(joClip, "urr", MU::UnitPx);
    m_nUnitRectBottom = readUnit(joClip, "urb", MU::UnitPx);
    m_nUnitRectLeft = readUnit(joClip, "url", MU::UnitPx);
    // The fallbacks repeat the member initialisers in the header: without these keys the oval is
    // 0.25 by 0.5 in percent and the circle's radius 0.5. Change both places together, or a clip
    // read from an empty object will differ from a new one.
    m_dOvalVertex = MUJson::readDouble(joClip, "ov", 0.25);
    m_dOvalCoVertex = MUJson::readDouble(joClip, "oc", 0.5);
    m_nUnitOvalVertex = readUnit(joClip, "uov", MU::UnitPercent);
    m_nUnitOvalCoVertex = readUnit(joClip, "uoc", MU::UnitPercent);
    m_dCircleRadius = MUJson::readDouble(joClip, "cc", 0.5);
    m_nUnitCircleRadius = readUnit(joClip, "ucc", MU::UnitPercent);
    return true;
}
