/*
 * Holds one key as a time and two variants, and converts it to and from JSON. The type of the main
 * value decides the shape of both: points become x and y, colours a packed word, and the rest a
 * double. The type number is stored beside them because reading needs it to pick the same branch.
 * The QJsonObject route and the writer route must be changed together.
 */
#include "model/animation/mukeyvalue.h"

#include "model/io/mujsonwriter.h"

#include <QColor>
#include <QPoint>
#include <QPointF>

namespace {

// Variant type ids as stored in the project file.
const int kTypePoint = 25;
const int kTypePointF = 26;
const int kTypeColor = 67;

QJsonObject encodeValue(int nType, QVariant const& value)
{
    QJsonObject joValue;
    if (nType == kTypePointF) {
        QPointF const pt = value.toPointF();
        joValue.insert("x", pt.x());
        joValue.insert("y", pt.y());
    } else if (nType == kTypePoint) {
        QPoint const pt = value.toPoint();
        joValue.insert("x", pt.x());
        joValue.insert("y", pt.y());
    } else if (nType == kTypeColor) {
        QColor const cl = value.value<QColor>();
        // Alpha sits in the top byte, so opaque colours turn negative: opaque black, 0xFF000000,
        // is written as -16777216.
        joValue.insert("rgba", static_cast<qint32>(cl.rgba()));
    } else {
        joValue.insert("val", value.toDouble());
    }
    return joValue;
}

// The object encodeValue() gives, appended to the writer.
void writeEncodedValue(MUJsonWriter& writer, int nType, QVariant const& value)
{
    writer.beginObject();
    if (nType == kTypePointF) {
        QPointF const pt = value.toPointF();
        writer.member(QStringLiteral("x"), pt.x());
        writer.member(QStringLiteral("y"), pt.y());
    } else if (nType == kTypePoint) {
        QPoint const pt = value.toPoint();
        writer.member(QStringLiteral("x"), pt.x());
        writer.member(QStringLiteral("y"), pt.y());
    } else if (nType == kTypeColor) {
        QColor const cl = value.value<QColor>();
        writer.member(QStringLiteral("rgba"), static_cast<int>(static_cast<qint32>(cl.rgba())));
    } else {
        writer.member(QStringLiteral("val"), value.toDouble());
    }
    writer.endObject();
}

QVariant decodeValue(int nType, QJsonObject const& joValue)
{
    if (nType == kTypePoint)
        return QPoint(joValue.value(QLatin1String("x")).toInt(), joValue.value(QLatin1String("y")).toInt());
    if (nType == kTypeColor)
        {
        // Written as a signed word; an unsigned word is taken as well.
        double const dWord = joValue.value(QLatin1String("rgba")).toDouble();
        // The range is checked first because casting an out-of-range double to an integer is
        // undefined. The cast to quint32 wraps -16777216 back to 0xFF000000, and a word out of
        // range becomes 0, transparent black.
        qint64 const nWord = (dWord >= -2147483648.0 && dWord <= 4294967295.0) ? static_cast<qint64>(dWord) : 0;
        return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(nWord)));
    }
    if (nType == kTypePointF)
        return QPointF(joValue.value(QLatin1String("x")).toDouble(), joValue.value(QLatin1String("y")).toDouble());
    // Other types come back as a double, so an integer key has the double type after loading.
    return joValue.value(QLatin1String("val")).toDouble();
}

} // namespace

// Both sides start equal, so a new key has no jump.
MUKeyValue::MUKeyValue(int nTime, QVariant const& value)
    : m_nTime(nTime)
    , m_vValue(value)
    , m_vValueMinus(value)
{
}

void MUKeyValue::serialize(QJsonObject& joKeyValue) const
{
    // Qt's own id is matched against the constants above, so the running Qt must number these
    // types the same way.
    int const nType = m_vValue.userType();
    joKeyValue.insert("time", m_nTime);
    joKeyValue.insert("type", nType);
    joKeyValue.insert("value", encodeValue(nType, m_vValue));
    // Encoded by the main value's type, since only one type number is stored for both.
    joKeyValue.insert("value_minus", encodeValue(nType, m_vValueMinus));
}

void MUKeyValue::writeJson(MUJsonWriter& writer) const
{
    int const nType = m_vValue.userType();
    writer.beginObject();
    writer.member(QStringLiteral("time"), m_nTime);
    writer.member(QStringLiteral("type"), nType);
    writer.key(QStringLiteral("value"));
    writeEncodedValue(writer, nType, m_vValue);
    writer.key(QStringLiteral("value_minus"));
    writeEncodedValue(writer, nType, m_vValueMinus);
    writer.endObject();
}

void MUKeyValue::parse(QJsonObject const& joKeyValue)
{
    m_nTime = joKeyValue.value(QLatin1String("time")).toInt();
    int const nType = joKeyValue.value(QLatin1String("type")).toInt();
    m_vValue = decodeValue(nType, joKeyValue.value(QLatin1String("value")).toObject());
    m_vValueMinus = decodeValue(nType, joKeyValue.value(QLatin1String("value_minus")).toObject());
}
