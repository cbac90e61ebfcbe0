#pragma once

#include "model/services/mupromptservice.h"
#include "model/document/mudocument.h"

#include <QJsonDocument>
#include <QJsonObject>

// The project object of a document, as the project file holds it.
inline QJsonObject saveDocument(MUDocument &doc)
{
    QJsonObject joRoot;
    doc.saveData(joRoot);
    return joRoot;
}

inline QByteArray compactJson(const QJsonObject &joObject)
{
    return QJsonDocument(joObject).toJson(QJsonDocument::Compact);
}
