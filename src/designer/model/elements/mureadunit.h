#pragma once

#include "model/document/mutypes.h"
#include "model/io/mujson.h"

#include <QJsonObject>
#include <QLatin1String>

// A measure unit read from a project's JSON; eDefault where the key is
// missing or its number is outside 0 to 3.
inline MU::MeasureUnit readUnit(const QJsonObject &joObject, const char *szKey, MU::MeasureUnit eDefault = MU::UnitPx)
{
    return MUJson::readEnum(joObject, szKey, eDefault, 0, 3);
}
