/*
 * Gives the element kind tests their shared includes, project helpers and a short factory call.
 */
#pragma once

#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "modelfixtures.h"

using MurelTest::addResource;
using MurelTest::jsonText;
using MurelTest::projectJson;

/* The caller owns the element. */
inline MUElement *createKind(MU::ElementType eType)
{
    return MUElementFactory::createElement(eType);
}

