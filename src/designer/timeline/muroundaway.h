#pragma once

#include <cmath>

// Rounds to the nearest integer, halves away from zero.
inline int roundAway(double d)
{
    return static_cast<int>(std::lround(d));
}
