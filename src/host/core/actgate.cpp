#include "actgate.h"

#include "busyinput.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

namespace {

struct Acts
{
    std::vector<ActGate::Scope *> lsRunning;
    std::deque<std::function<void()>> queue;
    // A request waiting asked for the acts to stop: one that begins
    // meanwhile stops at once.
    bool bAbortWaiting = false;
    bool bFlushAsked = false;
};

Acts &acts()
{
    static Acts s_acts;
    return s_acts;
}

std::atomic<unsigned long long> g_nRunningSerial{0};
unsigned long long g_nLastSerial = 0;

void flush()
{
    Acts &state = acts();
    state.bFlushAsked = false;
    if (state.lsRunning.empty())
        state.bAbortWaiting = false;
    // What runs may start an act of its own: the rest waits for its end.
    while (state.lsRunning.empty() && !state.queue.empty()) {
        const std::function<void()> fn = std::move(state.queue.front());
        state.queue.pop_front();
        fn();
    }
}

// From the event loop: the code that ended the last act still holds its
// documents until it returns.
void askFlush()
{
    Acts &state = acts();
    if (state.bFlushAsked || state.queue.empty() || !QCoreApplication::instance())
        return;
    state.bFlushAsked = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &flush, Qt::QueuedConnection);
}

} // namespace

namespace ActGate {

Scope::Scope(std::function<void()> fnAbort, bool bAbortable)
    : m_fnAbort(bAbortable ? std::move(fnAbort) : std::function<void()>()), m_bAbortable(bAbortable)
{
    if (acts().lsRunning.empty())
        g_nRunningSerial = ++g_nLastSerial;
    acts().lsRunning.push_back(this);
    BusyInput::actBegins();
    if (acts().bAbortWaiting && m_bAbortable) {
        m_bAborted = true;
        if (m_fnAbort)
            m_fnAbort();
    }
}

Scope::~Scope()
{
    Acts &state = acts();
    for (auto it = state.lsRunning.begin(); it != state.lsRunning.end(); ++it) {
        if (*it == this) {
            state.lsRunning.erase(it);
            break;
        }
    }
    BusyInput::actEnds();
    if (state.lsRunning.empty()) {
        g_nRunningSerial = 0;
        askFlush();
    }
}

bool isRunning()
{
    return !acts().lsRunning.empty();
}

unsigned long long runningSerial()
{
    return g_nRunningSerial;
}

void abortAll()
{
    // An abort may end an act at once: the list is looked at afresh.
    const std::vector<Scope *> lsRunning = acts().lsRunning;
    for (Scope *pScope : lsRunning) {
        if (!pScope->m_bAbortable)
            continue;
        pScope->m_bAborted = true;
        if (pScope->m_fnAbort)
            pScope->m_fnAbort();
    }
}

bool canAbortAll()
{
    const std::vector<Scope *> &lsRunning = acts().lsRunning;
    return std::all_of(lsRunning.cbegin(), lsRunning.cend(), [](const Scope *pScope) { return pScope->m_bAbortable; });
}

void whenNoAct(std::function<void()> fn, bool bAbortFirst)
{
    Acts &state = acts();
    if (!isRunning() && state.queue.empty()) {
        fn();
        return;
    }
    state.queue.push_back(std::move(fn));
    if (bAbortFirst) {
        state.bAbortWaiting = true;
        abortAll();
    }
    if (!isRunning())
        askFlush();
}

bool deferWhileActs(QObject *pOwner, std::function<void()> fn)
{
    if (!isRunning())
        return false;
    whenNoAct(
        [pGuard = QPointer<QObject>(pOwner), fn = std::move(fn)] {
            if (pGuard)
                fn();
        },
        true);
    return true;
}

} // namespace ActGate
