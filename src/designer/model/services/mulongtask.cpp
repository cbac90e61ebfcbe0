#include "model/services/mulongtask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

// Often enough for the window to follow the author, seldom enough to cost
// the step nothing it would notice.
constexpr qint64 kIntervalMs = 50;
// A clock read costs more than a count: beat() looks at it this seldom.
constexpr unsigned kBeatsPerLook = 64;

std::atomic<bool> g_bHasHandler{false};
std::atomic<bool> g_bAbandoned{false};
// Steps are made and ended on the main thread only.
int g_nSteps = 0;

MULongTask::Handler &handler()
{
    static MULongTask::Handler s_fnHandler;
    return s_fnHandler;
}

bool onMainThread()
{
    const QCoreApplication *pApp = QCoreApplication::instance();
    return pApp && QThread::currentThread() == pApp->thread();
}

} // namespace

namespace MULongTask {

void setHandler(Handler fnHandler)
{
    handler() = std::move(fnHandler);
    g_bHasHandler = bool(handler());
}

void beatNow()
{
    if (!g_bHasHandler.load(std::memory_order_relaxed) || !onMainThread())
        return;
    static QElapsedTimer s_sinceLast;
    static bool s_bInHandler = false;
    if (s_bInHandler || (s_sinceLast.isValid() && s_sinceLast.elapsed() < kIntervalMs))
        return;
    s_bInHandler = true;
    handler()();
    s_bInHandler = false;
    s_sinceLast.start();
}

void beat()
{
    if (!g_bHasHandler.load(std::memory_order_relaxed))
        return;
    static thread_local unsigned s_nBeats = 0;
    if (++s_nBeats % kBeatsPerLook == 0)
        beatNow();
}

Step::Step()
{
    if (g_nSteps++ == 0)
        g_bAbandoned = false;
}

Step::~Step()
{
    if (--g_nSteps == 0)
        g_bAbandoned = false;
}

bool isAbandoned()
{
    return g_bAbandoned.load(std::memory_order_relaxed);
}

void setAbandoned(bool bAbandoned)
{
    if (g_nSteps > 0)
        g_bAbandoned = bAbandoned;
}

} // namespace MULongTask
