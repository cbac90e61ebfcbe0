/*
 * Holds one box border as style, width and colour, and moves it between memory and three outputs.
 * serialize() and writeJson() store all three values whatever the style, and parse() reads them
 * back, while the export form leaves out a border of style none.
 */
#include "model/elements/muborder.h"

#include "model/io/mujson.h"
#include "model/io/mujsonwriter.h"

MUBorder::MUBorder() = default;

// QObject cannot be copied, so the base starts afresh: the copy has no parent and its creator has
// to manage its lifetime.
MUBorder::MUBorder(const MUBorder &other)
    : QObject(nullptr), m_nStyle(other.m_nStyle), m_nWidth(other.m_nWidth), m_clColor(other.m_clColor)
{
}

MUBorder::~MUBorder() = default;

void MUBorder::serializeToExport(QJsonArray &jaValues, bool bCanvas) const
{
    Q_UNUSED(bCanvas)
    if (m_nStyle == BorderNone)
        return;
    // A solid, opaque black border 2 wide becomes [1, 2, 0, 0, 0, 255].
    jaValues.append(int(m_nStyle));
    jaValues.append(m_nWidth);
    jaValues.append(m_clColor.red());
    jaValues.append(m_clColor.green());
    jaValues.append(m_clColor.blue());
    jaValues.append(m_clColor.alpha());
}

void MUBorder::serialize(QJsonObject &joBorder) const
{
    joBorder.insert(QStringLiteral("style"), int(m_nStyle));
    joBorder.insert(QStringLiteral("width"), m_nWidth);
    joBorder.insert(QStringLiteral("color"), MUJson::colorToInt(m_clColor));
}

void MUBorder::writeJson(MUJsonWriter &writer) const
{
    writer.beginObject();
    // The keys follow the alphabetical order in which QJsonObject keeps them, unlike the insert
    // order in serialize().
    writer.member(QStringLiteral("color"), int(MUJson::colorToInt(m_clColor)));
    writer.member(QStringLiteral("style"), int(m_nStyle));
    writer.member(QStringLiteral("width"), m_nWidth);
    writer.endObject();
}

bool MUBorder::parse(const QJsonObject &joBorder, MUResourceManager *pResourceManager)
{
    Q_UNUSED(pResourceManager)
    m_nStyle = static_cast<BorderStyle>(MUJson::readInt(joBorder, "style", 0));
    m_nWidth = MUJson::readInt(joBorder, "width", 0);
    m_clColor = MUJson::readColor(joBorder, "color", QColor(0, 0, 0));
    return true;
}
