/*
 * Keeps a single picker function for the whole program and forwards each pick to it, handing back
 * the current resource while none is installed.
 */
#include "inspector/muinspectorresourcepicker.h"

namespace {
MUInspectorResourcePicker::Picker &picker()
{
    static MUInspectorResourcePicker::Picker fn;
    return fn;
}
} // namespace

void MUInspectorResourcePicker::setPicker(Picker fn)
{
    picker() = std::move(fn);
}

bool MUInspectorResourcePicker::hasPicker()
{
    return static_cast<bool>(picker());
}

MUResource *MUInspectorResourcePicker::pick(MUResource::ResourceType eType, MUResource *pCurrent)
{
    return picker() ? picker()(eType, pCurrent) : pCurrent;
}
