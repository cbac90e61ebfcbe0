#pragma once

#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kindsb {

const QPair<int, int> kBase(0, 0);
const QPair<int, int> kWide(1, 0);

inline MUResource *addResource(MUResourceManager &manager, MUResource::ResourceType nType, int nId)
{
    auto *pResource = new MUResource();
    pResource->setType(nType);
    pResource->setId(nId);
    manager.addResource(pResource);
    return pResource;
}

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

// The usage counts of every resource, ascending ids.
inline QList<int> usageCounts(const MUResourceManager &manager)
{
    QList<int> lsCounts;
    for (MUResource *pResource : manager.getIdResourceMap())
        lsCounts.append(pResource->getUsageCount());
    return lsCounts;
}

// Writes the element, reads it into a fresh element of the same kind and
// writes that again.
inline QJsonObject roundTrip(const MUElement *pElement, MUResourceManager *pManager)
{
    const QJsonObject joFirst = projectJson(pElement);
    MUElement *pCopy = MUElementFactory::createElement(pElement->getType());
    if (!pCopy)
        return QJsonObject();
    const bool bParsed = pCopy->parse(joFirst, pManager);
    const QJsonObject joSecond = bParsed ? projectJson(pCopy) : QJsonObject();
    delete pCopy;
    return joSecond;
}

} // namespace kindsb
