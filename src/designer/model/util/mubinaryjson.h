#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

// Qt's binary JSON, which Qt 5.15 keeps only for compatibility, is the
// format of the clipboard and of drags between our own views. Readers
// validate: the bytes may come from another process.
namespace MUBinaryJson {

QByteArray fromArray(const QJsonArray &jaData);
QByteArray fromObject(const QJsonObject &joData);
// False (jaOut untouched) when the bytes are empty, do not validate or
// hold no array at the root.
bool toArray(const QByteArray &baData, QJsonArray &jaOut);
// Likewise for an object at the root.
bool toObject(const QByteArray &baData, QJsonObject &joOut);

} // namespace MUBinaryJson
