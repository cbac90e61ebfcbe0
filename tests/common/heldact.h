#pragma once

#include "core/hostseams.h"
#include "waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// Holds the calling worker thread until fnGo says so, the window going on
// meanwhile; the hang guard ends the hold.
inline void holdUntil(const std::function<bool()> &fnGo)
{
    QDeadlineTimer guard(kHangGuardMs);
    while (!fnGo() && !guard.hasExpired())
        QThread::msleep(1);
}

// Holds a long act's work where it first reports at least nAtUnits done,
// on the thread it runs on, and runs fnOnMain on the main thread meanwhile:
// to look at the progress, or to abort the act there. fnOnMain says whether
// it aborted; the work then waits until the abort has reached it, else it
// goes on at once. For as long as the object lives (one act at a time).
class HeldAct
{
public:
    using OnMain = std::function<bool()>;

    explicit HeldAct(OnMain fnOnMain, qint64 nAtUnits = 1) : m_pState(std::make_shared<State>())
    {
        std::shared_ptr<State> pState = m_pState;
        MULongWorkSteps::setHook([pState, fnOnMain, nAtUnits](qint64 nDone, qint64, const std::function<bool()> &fnCancelled) {
            if (nDone < nAtUnits || pState->bHeld.exchange(true))
                return;
            if (QThread::currentThread() == qApp->thread()) {
                // Held here, the window would be held with it.
                pState->bOnMainThread = true;
                fnOnMain();
                return;
            }
            QMetaObject::invokeMethod(qApp, [pState, fnOnMain] {
                pState->bAborted = fnOnMain();
                pState->bRan = true;
            }, Qt::QueuedConnection);
            holdUntil([&pState] { return pState->bRan.load(); });
            holdUntil([&pState, &fnCancelled] { return !pState->bAborted || fnCancelled(); });
        });
    }
    ~HeldAct() { MULongWorkSteps::setHook({}); }
    HeldAct(const HeldAct &) = delete;
    HeldAct &operator=(const HeldAct &) = delete;

    // Whether the work came to the point, and whether it ran on the main
    // thread there.
    bool held() const { return m_pState->bHeld; }
    bool onMainThread() const { return m_pState->bOnMainThread; }

private:
    struct State {
        std::atomic<bool> bHeld{false};
        std::atomic<bool> bOnMainThread{false};
        std::atomic<bool> bRan{false};
        std::atomic<bool> bAborted{false};
    };
    std::shared_ptr<State> m_pState;
};
