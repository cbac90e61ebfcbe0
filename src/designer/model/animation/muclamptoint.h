#pragma once

#include <climits>
#include <cmath>

// A time in ms computed in floating point, kept inside int range (NaN
// reads as 0): very small speeds stretch a run far beyond what an int
// holds.
inline int clampToInt(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    if (dValue >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (dValue <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(dValue);
}
