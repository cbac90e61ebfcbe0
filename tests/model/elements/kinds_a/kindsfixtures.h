#pragma once

#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonDocument>
#include <QJsonObject>

// A resource of the type registered in the manager under the id.
inline MUResource *addResource(MUResourceManager &manager, MUResource::ResourceType nType, int nId)
{
    auto *pResource = new MUResource();
    pResource->setType(nType);
    pResource->setId(nId);
    manager.addResource(pResource);
    return pResource;
}

inline MUElement *createKind(MU::ElementType eType)
{
    return MUElementFactory::createElement(eType);
}

// The project object written by the element.
inline QJsonObject projectJson(const MUElement *pElement)
{
    QJsonObject joElement;
    pElement->serialize(joElement);
    return joElement;
}

inline QByteArray jsonText(const QJsonValue &jvValue)
{
    if (jvValue.isObject())
        return QJsonDocument(jvValue.toObject()).toJson(QJsonDocument::Compact);
    if (jvValue.isArray())
        return QJsonDocument(jvValue.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray{jvValue}).toJson(QJsonDocument::Compact);
}
