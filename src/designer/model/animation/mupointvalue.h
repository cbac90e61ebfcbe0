#pragma once

#include <QMetaType>
#include <QVariant>

// True for a key value that is a position (a point, whole or not) rather
// than a number or a colour.
inline bool isPointValue(const QVariant &value)
{
    return value.userType() == QMetaType::QPointF || value.userType() == QMetaType::QPoint;
}
