#pragma once

#include "model/animation/mukeyframe.h"
#include "model/document/mutypes.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

class MUElement;

// The value the element's animatable property has now in the layout, read
// from the object that holds it; invalid when no object holds it.
inline QVariant presentValue(MUElement *pElement, MU::ElementProperty eProperty, LayoutKey layout)
{
    QObject *pTarget = MUKeyframe::getAnimTargetObject(pElement, eProperty, layout);
    const QByteArray baName = MUKeyframe::getPropertyNameByType(eProperty);
    return pTarget && !baName.isEmpty() ? pTarget->property(baName.constData()) : QVariant();
}
