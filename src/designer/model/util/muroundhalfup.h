#pragma once

#include <cmath>

// Nearest integer, halves going upward, as the time read-out rounds.
inline long roundHalfUp(double d)
{
    return static_cast<long>(std::floor(d + 0.5));
}
