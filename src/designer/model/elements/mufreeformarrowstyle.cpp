/*
 * Copies, compares, writes and reads the four arrow values of a free-form line. serialize() writes
 * all four keys, while parse() changes just the values whose keys are present.
 */
#include "model/elements/mufreeformarrowstyle.h"

#include "model/io/mujson.h"

MUFreeFormArrowStyle *MUFreeFormArrowStyle::clone() const
{
    return new MUFreeFormArrowStyle(*this);
}

bool MUFreeFormArrowStyle::isEqual(const MUFreeFormArrowStyle *pA, const MUFreeFormArrowStyle *pB)
{
    // When at least one side is null, equality means that both are. Past this line both pointers
    // can be dereferenced.
    if (!pA || !pB)
        return !pA && !pB;
    return pA->m_nStartArrowType == pB->m_nStartArrowType && pA->m_nStartArrowSize == pB->m_nStartArrowSize
           && pA->m_nEndArrowType == pB->m_nEndArrowType && pA->m_nEndArrowSize == pB->m_nEndArrowSize;
}

void MUFreeFormArrowStyle::serialize(QJsonObject &joArrow) const
{
    joArrow.insert("start_arrow_type", m_nStartArrowType);
    joArrow.insert("start_arrow_size", m_nStartArrowSize);
    joArrow.insert("end_arrow_type", m_nEndArrowType);
    joArrow.insert("end_arrow_size", m_nEndArrowSize);
}

void MUFreeFormArrowStyle::parse(const QJsonObject &joArrow)
{
    // Each key is tested before reading, so parsing onto a used style merges into it. An object
    // holding just "end_arrow_type" changes that type and leaves the end size, which is 4 in a new
    // style.
    if (joArrow.contains("start_arrow_type"))
        m_nStartArrowType = MUJson::readInt(joArrow, "start_arrow_type", 0);
    if (joArrow.contains("start_arrow_size"))
        m_nStartArrowSize = MUJson::readInt(joArrow, "start_arrow_size", 0);
    if (joArrow.contains("end_arrow_type"))
        m_nEndArrowType = MUJson::readInt(joArrow, "end_arrow_type", 0);
    if (joArrow.contains("end_arrow_size"))
        m_nEndArrowSize = MUJson::readInt(joArrow, "end_arrow_size", 0);
}
