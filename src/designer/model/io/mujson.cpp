/*
 * Turns loosely typed JSON values into C++ values and falls back on the caller's default when the
 * type or the range does not fit. The scalar read functions look the key up and hand the value to
 * the matching to function. A missing key arrives there as an Undefined value, fails the type test
 * and so gives the default too. Nothing is stored between calls, and no failure is reported to the
 * caller.
 */
#include "model/io/mujson.h"

#include <cmath>
#include <limits>

namespace MUJson {

int toInt(const QJsonValue &jvValue, int nDefault)
{
    if (!jvValue.isDouble())
        return nDefault;
    const double dValue = jvValue.toDouble();
    // Range test before the conversion: casting an out-of-range double to
    // int is undefined.
    if (!std::isfinite(dValue) || dValue < double(std::numeric_limits<int>::min())
        || dValue > double(std::numeric_limits<int>::max()))
        return nDefault;
    // A fraction is refused, not cut off: 2.5 gives the default, while 3.0 gives 3.
    if (std::trunc(dValue) != dValue)
        return nDefault;
    return int(dValue);
}

double toDouble(const QJsonValue &jvValue, double dDefault)
{
    return jvValue.isDouble() ? jvValue.toDouble() : dDefault;
}

bool toBool(const QJsonValue &jvValue, bool bDefault)
{
    // Numbers are not taken for booleans: a stored 0 or 1 gives the default.
    return jvValue.isBool() ? jvValue.toBool() : bDefault;
}

QString toString(const QJsonValue &jvValue, const QString &strDefault)
{
    // An empty JSON string is still a string and is returned as it is, not replaced by the
    // default.
    return jvValue.isString() ? jvValue.toString() : strDefault;
}

QColor toColor(const QJsonValue &jvValue, const QColor &clDefault)
{
    if (!jvValue.isDouble())
        return clDefault;
    const double dValue = jvValue.toDouble();
    // The range is that of the signed form: -16777216 passes, but the same colour written
    // unsigned, 4278190080, is above the limit and gives the default.
    if (!std::isfinite(dValue) || std::trunc(dValue) != dValue
        || dValue < double(std::numeric_limits<qint32>::min())
        || dValue > double(std::numeric_limits<qint32>::max()))
        return clDefault;
    // The cast goes through qint32 because converting a negative double straight to an unsigned
    // type is undefined. -16777216 becomes 0xff000000, and fromRgba() keeps its alpha byte.
    return QColor::fromRgba(QRgb(quint32(qint32(dValue))));
}

int readInt(const QJsonObject &joObject, const QString &strKey, int nDefault)
{
    return toInt(joObject.value(strKey), nDefault);
}

double readDouble(const QJsonObject &joObject, const QString &strKey, double dDefault)
{
    return toDouble(joObject.value(strKey), dDefault);
}

bool readBool(const QJsonObject &joObject, const QString &strKey, bool bDefault)
{
    return toBool(joObject.value(strKey), bDefault);
}

QString readString(const QJsonObject &joObject, const QString &strKey, const QString &strDefault)
{
    return toString(joObject.value(strKey), strDefault);
}

QColor readColor(const QJsonObject &joObject, const QString &strKey, const QColor &clDefault)
{
    return toColor(joObject.value(strKey), clDefault);
}

QJsonObject readObject(const QJsonObject &joObject, const QString &strKey)
{
    return joObject.value(strKey).toObject();
}

QJsonArray readArray(const QJsonObject &joObject, const QString &strKey)
{
    return joObject.value(strKey).toArray();
}

int readInt(const QJsonObject &joObject, const char *pszKey, int nDefault)
{
    return toInt(joObject.value(QLatin1String(pszKey)), nDefault);
}

double readDouble(const QJsonObject &joObject, const char *pszKey, double dDefault)
{
    return toDouble(joObject.value(QLatin1String(pszKey)), dDefault);
}

bool readBool(const QJsonObject &joObject, const char *pszKey, bool bDefault)
{
    return toBool(joObject.value(QLatin1String(pszKey)), bDefault);
}

QString readString(const QJsonObject &joObject, const char *pszKey, const QString &strDefault)
{
    return toString(joObject.value(QLatin1String(pszKey)), strDefault);
}

QColor readColor(const QJsonObject &joObject, const char *pszKey, const QColor &clDefault)
{
    return toColor(joObject.value(QLatin1String(pszKey)), clDefault);
}

QJsonObject readObject(const QJsonObject &joObject, const char *pszKey)
{
    return joObject.value(QLatin1String(pszKey)).toObject();
}

QJsonArray readArray(const QJsonObject &joObject, const char *pszKey)
{
    return joObject.value(QLatin1String(pszKey)).toArray();
}

qint32 colorToInt(const QColor &clColor)
{
    // With an alpha of 0x80 or more the value exceeds the qint32 range and comes out negative;
    // toColor() reverses this bit for bit.
    return qint32(clColor.rgba());
}

} // namespace MUJson
