#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Tolerant readers for project JSON. A value of the wrong JSON type, or a
// number that does not fit the target type, yields the caller's default
// instead of a truncated or overflowed value.
namespace MUJson {

// An integral JSON number within the int range, else the default.
int toInt(const QJsonValue &jvValue, int nDefault);
// Any JSON number, else the default.
double toDouble(const QJsonValue &jvValue, double dDefault);
bool toBool(const QJsonValue &jvValue, bool bDefault);
QString toString(const QJsonValue &jvValue, const QString &strDefault = QString());
// A colour stored as its ARGB value written as a signed 32-bit integer.
QColor toColor(const QJsonValue &jvValue, const QColor &clDefault);

int readInt(const QJsonObject &joObject, const QString &strKey, int nDefault);
double readDouble(const QJsonObject &joObject, const QString &strKey, double dDefault);
bool readBool(const QJsonObject &joObject, const QString &strKey, bool bDefault);
QString readString(const QJsonObject &joObject, const QString &strKey, const QString &strDefault = QString());
QColor readColor(const QJsonObject &joObject, const QString &strKey, const QColor &clDefault);
// The value as an object or array; empty when missing or of another type.
QJsonObject readObject(const QJsonObject &joObject, const QString &strKey);
QJsonArray readArray(const QJsonObject &joObject, const QString &strKey);

// The same for a key given as Latin-1 text, as the keys in the code are:
// a lookup without building a QString, which reading a large project does
// hundreds of thousands of times.
int readInt(const QJsonObject &joObject, const char *pszKey, int nDefault);
double readDouble(const QJsonObject &joObject, const char *pszKey, double dDefault);
bool readBool(const QJsonObject &joObject, const char *pszKey, bool bDefault);
QString readString(const QJsonObject &joObject, const char *pszKey, const QString &strDefault = QString());
QColor readColor(const QJsonObject &joObject, const char *pszKey, const QColor &clDefault);
QJsonObject readObject(const QJsonObject &joObject, const char *pszKey);
QJsonArray readArray(const QJsonObject &joObject, const char *pszKey);

// An enumeration value read as an integer; values outside [nMin, nMax]
// (the values the enumeration can hold) yield the default.
template <typename E, typename Key>
E readEnum(const QJsonObject &joObject, const Key &strKey, E eDefault, int nMin, int nMax)
{
    const int nValue = readInt(joObject, strKey, int(eDefault));
    if (nValue < nMin || nValue > nMax)
        return eDefault;
    return static_cast<E>(nValue);
}

// The JSON object or array (Json) that pPart->serialize() fills; empty for
// a null part.
template <typename Json, typename Part>
Json serialized(Part *pPart)
{
    Json json;
    if (pPart)
        pPart->serialize(json);
    return json;
}

// The objects (or arrays, Json) that each item's serialize() fills, in the
// list's order.
template <typename Json = QJsonObject, typename List>
QJsonArray serializedEach(const List &lsItems)
{
    QJsonArray jaItems;
    for (const auto &pItem : lsItems)
        jaItems.append(serialized<Json>(pItem));
    return jaItems;
}

// The ARGB value of a colour as the signed integer the project JSON holds
// (opaque black is -16777216).
qint32 colorToInt(const QColor &clColor);

} // namespace MUJson
