#include "model/util/mubinaryjson.h"

#include <QJsonDocument>

namespace {

QJsonDocument readDocument(const QByteArray &baData)
{
    if (baData.isEmpty())
        return QJsonDocument();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QJsonDocument::fromBinaryData(baData, QJsonDocument::Validate);
    QT_WARNING_POP
}

QByteArray writeDocument(const QJsonDocument &doc)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return doc.toBinaryData();
    QT_WARNING_POP
}

} // namespace

namespace MUBinaryJson {

QByteArray fromArray(const QJsonArray &jaData)
{
    return writeDocument(QJsonDocument(jaData));
}

QByteArray fromObject(const QJsonObject &joData)
{
    return writeDocument(QJsonDocument(joData));
}

bool toArray(const QByteArray &baData, QJsonArray &jaOut)
{
    const QJsonDocument doc = readDocument(baData);
    if (doc.isNull() || !doc.isArray())
        return false;
    jaOut = doc.array();
    return true;
}

bool toObject(const QByteArray &baData, QJsonObject &joOut)
{
    const QJsonDocument doc = readDocument(baData);
    if (doc.isNull() || !doc.isObject())
        return false;
    joOut = doc.object();
    return true;
}

} // namespace MUBinaryJson
