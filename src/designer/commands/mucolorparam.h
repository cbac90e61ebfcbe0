#pragma once

#include "commands/mucmdparam.h"

#include <QColor>

// Colours travel in action parameters as their 32-bit RGBA value, alpha in
// the top byte.
inline QColor colorOf(const MUCmdParam *pParam)
{
    return QColor::fromRgba(static_cast<QRgb>(pParam->getAsInt()));
}

inline int rgbaOf(const QColor &clColor)
{
    return static_cast<int>(clColor.rgba());
}
