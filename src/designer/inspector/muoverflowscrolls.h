#pragma once

#include "model/document/mutypes.h"

// True for the overflow kinds that can show scroll bars.
inline bool scrolls(int nOverflow)
{
    return nOverflow == MU::OverflowScroll || nOverflow == MU::OverflowAuto;
}
