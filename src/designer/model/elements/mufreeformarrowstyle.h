#pragma once

#include <QJsonObject>

// The arrow heads at the two ends of a free-form line. A type of 0 means no
// head at that end; other types and the sizes are stored as the inspector
// gives them.
struct MUFreeFormArrowStyle
{
    MUFreeFormArrowStyle() = default;
    MUFreeFormArrowStyle(const MUFreeFormArrowStyle &other) = default;
    MUFreeFormArrowStyle &operator=(const MUFreeFormArrowStyle &) = default;

    // A new copy; the caller owns it.
    MUFreeFormArrowStyle *clone() const;
    // Both null, or both set with equal values.
    static bool isEqual(const MUFreeFormArrowStyle *pA, const MUFreeFormArrowStyle *pB);
    void serialize(QJsonObject &joArrow) const;
    // Reads the keys the object has; a missing key leaves its value.
    void parse(const QJsonObject &joArrow);

    int m_nStartArrowType = 0;
    int m_nStartArrowSize = 4;
    int m_nEndArrowType = 0;
    int m_nEndArrowSize = 4;
};
