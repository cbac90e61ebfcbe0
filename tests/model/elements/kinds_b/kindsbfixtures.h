#pragma once

#include "model/elements/muelement.h"
#include "layoutkeys.h"
#include "model/elements/muelementfactory.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "modelfixtures.h"

namespace kindsb {

using MurelTest::addResource;
using MurelTest::jsonText;
using MurelTest::projectJson;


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
