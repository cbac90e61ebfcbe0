#pragma once

#include "model/document/mutypes.h"

// The two layout keys with a fixed meaning: the base layout every symbol
// has, and the key that stands for the layout an element shows now.
inline constexpr LayoutKey kBaseLayout(0, 0);
inline constexpr LayoutKey kCurrentLayout(-1, -1);

inline bool isBaseLayout(const LayoutKey &layout)
{
    return layout == kBaseLayout;
}
