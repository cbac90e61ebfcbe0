#pragma once

#include "model/document/mutypes.h"

class MUElement;

class MUElementFactory
{
public:
    // A new element of the kind with its default base record, owned by the
    // caller; null for a kind that cannot be made.
    static MUElement *createElement(const MU::ElementType &eType);
};
