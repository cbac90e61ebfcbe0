/*
 * Writes the loading indicator's settings in two JSON forms and reads one of them back. serialize
 * and parse are a pair that keeps colour and shape as numbers, so their keys and encodings must
 * change together. serializeToExport uses the same keys but writes colour and shape as text, which
 * parse would read as 0.
 */
#include "model/document/muloadindicatorprops.h"

QString MULoadIndicatorProps::getShapeName() const
{
    switch (m_eShape) {
    case Spiral:
        return QStringLiteral("spiral");
    case Square:
        return QStringLiteral("square");
    case Rect:
        return QStringLiteral("rect");
    case RoundRect:
        return QStringLiteral("roundRect");
    case Oval:
    default:
        return QStringLiteral("oval");
    }
}

void MULoadIndicatorProps::serialize(QJsonObject& joProps) const
{
    joProps.insert(QStringLiteral("diameter"), m_nDiameter);
    joProps.insert(QStringLiteral("density"), m_nDensity);
    joProps.insert(QStringLiteral("range"), m_dRange);
    joProps.insert(QStringLiteral("speed"), m_nSpeed);
    // rgb() sets the alpha byte to 255, so the signed number is negative: #2090e6 is 0xff2090e6
    // and is stored as -14642970.
    joProps.insert(QStringLiteral("color"), qint32(m_color.rgb()));
    joProps.insert(QStringLiteral("shape"), int(m_eShape));
}

void MULoadIndicatorProps::parse(const QJsonObject& joProps)
{
    m_nDiameter = joProps.value(QStringLiteral("diameter")).toInt(0);
    m_nDensity = joProps.value(QStringLiteral("density")).toInt(0);
    m_dRange = joProps.value(QStringLiteral("range")).toDouble(0);
    m_nSpeed = joProps.value(QStringLiteral("speed")).toInt(0);
    m_color = QColor::fromRgb(QRgb(quint32(qint32(joProps.value(QStringLiteral("color")).toInt(0)))));
    // A number outside the enum is kept as read: 7 survives the next save and exports as "oval".
    m_eShape = PreloaderShape(joProps.value(QStringLiteral("shape")).toInt(0));
}

void MULoadIndicatorProps::serializeToExport(QJsonObject& joProps) const
{
    joProps.insert(QStringLiteral("diameter"), m_nDiameter);
    joProps.insert(QStringLiteral("density"), m_nDensity);
    joProps.insert(QStringLiteral("range"), m_dRange);
    joProps.insert(QStringLiteral("speed"), m_nSpeed);
    joProps.insert(QStringLiteral("color"), m_color.name());
    joProps.insert(QStringLiteral("shape"), getShapeName());
}
