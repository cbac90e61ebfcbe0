// One line per figure that scripts/bench.sh gathers into its table:
//   row<TAB>name<TAB>measured<TAB>comparison<TAB>aim<TAB>unit
// The comparison is "<=" or ">=": how the median of the runs must stand to
// the aim; "<=each" or ">=each": how every run must; "=": a figure reported,
// with aim 0 without an aim, else with one that holds on a quiet machine
// alone (shown beside it, never judged). Keep the name the same from run to
// run; the script takes the median of the runs per name.
#pragma once

#include <cstdio>

namespace bench {

inline void row(const char *pszName, double dMeasured, const char *pszComparison, double dAim,
                const char *pszUnit = "x")
{
    std::printf("row\t%s\t%.4g\t%s\t%g\t%s\n", pszName, dMeasured, pszComparison, dAim, pszUnit);
    std::fflush(stdout);
}

// A figure shown beside the others, with no aim.
inline void reported(const char *pszName, double dMeasured, const char *pszUnit = "ms")
{
    row(pszName, dMeasured, "=", 0, pszUnit);
}

} // namespace bench
