#pragma once

#include "model/document/mutypes.h"

class MUElementProperty;

class MUElementPropertyFactory
{
public:
    // A fresh layout record of the class that fits the element kind, owned
    // by the caller; null for kinds without a record class.
    static MUElementProperty *createElementProperty(const MU::ElementType &eType);
};
