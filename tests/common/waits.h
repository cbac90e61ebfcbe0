#pragma once

#include <QtTest>

// How long a test waits for a condition before it calls the wait hung. It is
// only a guard against a hang: a passing test never comes near it, even on a
// loaded two-core machine, so no test may rely on it to pass.
constexpr int kHangGuardMs = 120000;

// Waits (processing events) until pred() holds; false when the guard ran out.
template <typename Pred>
inline bool waitUntil(Pred pred)
{
    return QTest::qWaitFor(pred, kHangGuardMs);
}

#define MU_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kHangGuardMs)
#define MU_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kHangGuardMs)
