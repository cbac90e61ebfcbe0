#include "model/util/mubinaryjson.h"

#include <QJsonDocument>
#include <QtEndian>

namespace {

// Qt adds the root's declared size to the 8-byte header in 32 bits before
// comparing it with the data, so a size near 4 GiB wraps around and its
// validation then reads far outside the buffer. The sizes are checked here
// first: header, then root (size, length and flags, table offset).
bool rootFitsData(const QByteArray &baData)
{
    constexpr int kHeaderSize = 8;
    constexpr int kRootHeaderSize = 12;
    if (baData.size() < kHeaderSize + kRootHeaderSize)
        return false;
    const quint32 nRootSize = qFromLittleEndian<quint32>(baData.constData() + kHeaderSize);
    return nRootSize >= quint32(kRootHeaderSize) && nRootSize <= quint32(baData.size() - kHeaderSize);
}

QJsonDocument readDocument(const QByteArray &baData)
{
    if (!rootFitsData(baData))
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
