#pragma once

#include "model/elements/muelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Small helpers the model tests share.
namespace MurelTest {

// A resource of the type, registered in the manager under the id.
inline MUResource *addResource(MUResourceManager &manager, MUResource::ResourceType nType, int nId = -1)
{
    auto *pResource = new MUResource();
    pResource->setType(nType);
    pResource->setId(nId);
    manager.addResource(pResource);
    return pResource;
}

// The project object written by the element.
inline QJsonObject projectJson(const MUElement *pElement)
{
    QJsonObject joElement;
    pElement->serialize(joElement);
    return joElement;
}

// Compact JSON text of any value, for exact comparisons.
inline QByteArray jsonText(const QJsonValue &jvValue)
{
    if (jvValue.isObject())
        return QJsonDocument(jvValue.toObject()).toJson(QJsonDocument::Compact);
    if (jvValue.isArray())
        return QJsonDocument(jvValue.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray{jvValue}).toJson(QJsonDocument::Compact);
}

} // namespace MurelTest
