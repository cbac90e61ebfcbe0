#pragma once

#include "model/document/mutypes.h"
#include "model/elements/muelement.h"

// True for a group element; false for any other element or none.
inline bool isGroup(const MUElement *pElement)
{
    return pElement && pElement->getType() == MU::ElementGroup;
}
