#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// JSON written in a test; a typo in it stops the run rather than testing
// an empty value.
inline QJsonDocument docFrom(const QString &strJson)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(strJson.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", qPrintable(strJson));
    return doc;
}

inline QJsonObject objectFrom(const QString &strJson) { return docFrom(strJson).object(); }
inline QJsonArray arrayFrom(const QString &strJson) { return docFrom(strJson).array(); }
