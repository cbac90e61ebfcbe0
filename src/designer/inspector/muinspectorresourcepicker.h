#pragma once

#include "model/resources/muresource.h"

#include <functional>

// The project resource picker of the content pages' "From Resources"
// buttons. The resources panel installs its dialog here; until then a pick
// hands the current resource back, which the pages treat as a cancel.
class MUInspectorResourcePicker
{
public:
    // Returns the chosen resource, or pCurrent when cancelled.
    using Picker = std::function<MUResource *(MUResource::ResourceType eType, MUResource *pCurrent)>;
    static void setPicker(Picker picker);
    static bool hasPicker();
    static MUResource *pick(MUResource::ResourceType eType, MUResource *pCurrent);
};
