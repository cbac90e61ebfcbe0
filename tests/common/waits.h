#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QtTest>

#include <functional>

// How long a test waits for a condition before it calls the wait hung. It is
// only a guard against a hang: a passing test never comes near it, even on a
// loaded two-core machine, so no test may rely on it to pass.
constexpr int kHangGuardMs = 120000;
// The same guard for a whole browser session run as a child process (node
// driving a browser through several pages): its end is the condition, and
// on a loaded two-core machine one takes minutes.
constexpr int kSessionHangGuardMs = 15 * 60 * 1000;

// Waits (processing events) until pred() holds; false when the guard ran out.
// The loop runs as the application's own does, blocking until an event comes:
// QTest::qWaitFor sleeps 10 ms after each single pass, which starves Qt
// WebEngine's browser side (a page takes ten times as long to load).
template <typename Pred>
inline bool waitUntil(Pred pred, int nGuardMs = kHangGuardMs)
{
    QDeadlineTimer deadline(nGuardMs, Qt::PreciseTimer);
    // Wakes the loop for conditions that no event announces.
    QTimer tick;
    tick.start(10);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the application's event loop until something ends it, as the
// editor's leaving does, and returns its exit code. Where the guard has to
// end it, *pbStayed is set and fnGiveUp runs first.
inline int execUntilExit(bool *pbStayed, const std::function<void()> &fnGiveUp = {})
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        *pbStayed = true;
        if (fnGiveUp)
            fnGiveUp();
        QCoreApplication::exit(1);
    });
    guard.start(kHangGuardMs);
    return QCoreApplication::exec();
}

// As QTRY_VERIFY and QTRY_COMPARE with the guard, but a failure is reported
// at once, not after waiting twice the guard again to say how long it took.
#define MU_TRY_VERIFY(expr) \
    do { \
        waitUntil([&] { return bool(expr); }); \
        QVERIFY(expr); \
    } while (false)
#define MU_TRY_COMPARE(expr, expected) \
    do { \
        waitUntil([&] { return (expr) == (expected); }); \
        QCOMPARE(expr, expected); \
    } while (false)
