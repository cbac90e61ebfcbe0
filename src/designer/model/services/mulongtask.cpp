#include "model/services/mulongtask.h"

#include "core/hostseams.h"
#include "core/actgate.h"
#include "model/services/muprogresssink.h"
#include "model/services/mupromptservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

// How often the progress follows work running on its own thread: the
// bar moves smoothly, and an Abort reaches the work at once.
constexpr int kFollowMs = 50;

// Tells the steps' seam where the work stands.
void reportStep(const MULongTask::Work &work)
{
    if (MULongWorkSteps::hasHook())
        MULongWorkSteps::step(work.done(), work.total(), [&work] { return work.isCancelled(); });
}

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

// Acts turning the main thread's events for a step now: an act begun from
// inside such a turn does not turn them again.
int g_nTurning = 0;
// Long acts begun so far (on the main thread; read from any).
std::atomic<quint64> g_nLongActs{0};

} // namespace

namespace MULongTask {

class Act::Private
{
public:
    explicit Private(qint64 nTotal) : work(nTotal) {}

    Work work;
    std::unique_ptr<MUProgressSink> pSink;
    std::unique_ptr<ActGate::Scope> pScope;
    bool bLong = false;
    bool bEnded = false;
    // Listed among the main thread's acts.
    bool bListed = false;
    // The act whose code began this one: its Abort stops this one too.
    Act *pOuter = nullptr;
    // The turns under way when the act began: its own code runs at this depth.
    int nTurnsAtStart = 0;
    qint64 nShown = 0;

    // The act's thread, made for its first step, and the step it runs.
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> fnStep;
    bool bQuit = false;
    std::atomic<bool> bStepDone{false};
    // Lives on the main thread: a call queued to it wakes the event turn.
    QObject waker;

    void follow();
    void runOnThread(std::function<void()> fnRun);
    void threadLoop();
};

namespace {

std::vector<Act *> &mainThreadActs()
{
    static std::vector<Act *> s_lsActs;
    return s_lsActs;
}

} // namespace

void Act::Private::follow()
{
    if (pOuter) {
        pOuter->d->follow();
        if (pOuter->isCancelled())
            work.cancel();
    }
    if (!pSink || work.isCancelled())
        return;
    if (pSink->wasCanceled()) {
        work.cancel();
        return;
    }
    // Showing a step handles events, which may come back here: each unit
    // is shown once.
    const qint64 nDone = work.done();
    if (nDone > nShown) {
        const qint64 nStep = nDone - nShown;
        nShown = nDone;
        pSink->addCopiedBytes(nStep);
    }
}

void Act::Private::threadLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return bQuit || fnStep; });
        if (!fnStep)
            return;
        const std::function<void()> fnRun = std::move(fnStep);
        fnStep = nullptr;
        lock.unlock();
        fnRun();
        bStepDone = true;
        QMetaObject::invokeMethod(&waker, [] {}, Qt::QueuedConnection);
        lock.lock();
    }
}

void Act::Private::runOnThread(std::function<void()> fnRun)
{
    bStepDone = false;
    // An Abort given since the last step stops this one before it starts.
    follow();
    {
        std::lock_guard<std::mutex> lock(mutex);
        fnStep = std::move(fnRun);
        if (!thread.joinable())
            thread = std::thread([this] { threadLoop(); });
    }
    wake.notify_one();
    ++g_nTurning;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kFollowMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, [this] { follow(); });
    timer.start();
    while (!bStepDone) {
        // The progress, while it is shown and not aborted, is modal: it is
        // all the author can reach. Without it, input waits until the end.
        const bool bInput = pSink && !work.isCancelled();
        loop.processEvents((bInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)
                           | QEventLoop::WaitForMoreEvents);
        follow();
    }
    timer.stop();
    --g_nTurning;
    follow();
}

Act::Act() : d(new Private(0))
{
    d->pScope.reset(new ActGate::Scope([this] { d->work.cancel(); }));
}

Act::Act(const QString &strLabel, const QString &strCancelText, qint64 nTotal, qint64 nQuickUnits)
    : Act(nTotal > nQuickUnits && onMainThread() && g_nTurning == 0
              ? MUPromptService::progress(strLabel, strCancelText, nTotal)
              : nullptr,
          nTotal)
{
    // Without a service to show it the act is long all the same: its work
    // runs off the main thread while input waits.
    if (!d->bLong && nTotal > nQuickUnits && onMainThread() && d->nTurnsAtStart == 0) {
        d->bLong = true;
        ++g_nLongActs;
    }
}

Act::Act(std::unique_ptr<MUProgressSink> pShown, qint64 nTotal, bool bAbortable) : d(new Private(nTotal))
{
    if (!onMainThread())
        return;
    d->nTurnsAtStart = g_nTurning;
    d->bLong = pShown && g_nTurning == 0;
    if (d->bLong)
        ++g_nLongActs;
    if (!mainThreadActs().empty() && mainThreadActs().back()->d->nTurnsAtStart == g_nTurning)
        d->pOuter = mainThreadActs().back();
    if (d->bLong)
        d->pSink = std::move(pShown);
    d->pScope.reset(new ActGate::Scope([this] { d->work.cancel(); }, bAbortable));
    mainThreadActs().push_back(this);
    d->bListed = true;
}

Act::~Act()
{
    end();
    if (d->bListed) {
        std::vector<Act *> &lsActs = mainThreadActs();
        lsActs.erase(std::remove(lsActs.begin(), lsActs.end(), this), lsActs.end());
    }
    d->pScope.reset();
}

void Act::end()
{
    d->bEnded = true;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->bQuit = true;
    }
    d->wake.notify_one();
    if (d->thread.joinable())
        d->thread.join();
    d->pSink.reset();
}

void Act::run(const std::function<void(Work &)> &fnStep)
{
    Work &work = d->work;
    auto runStep = [&work, &fnStep] {
        reportStep(work);
        fnStep(work);
    };
    // A step of a long act asked for from inside an event turn (of this
    // act or another) runs where it is asked.
    if (!d->bLong || d->bEnded || !onMainThread() || g_nTurning > d->nTurnsAtStart) {
        runStep();
        return;
    }
    d->runOnThread(runStep);
}

Work &Act::work()
{
    return d->work;
}

const Work &Act::work() const
{
    return d->work;
}

bool Act::isLong() const
{
    return d->bLong;
}

Act *Act::current()
{
    if (!onMainThread())
        return nullptr;
    const std::vector<Act *> &lsActs = mainThreadActs();
    if (lsActs.empty())
        return nullptr;
    Act *pAct = lsActs.back();
    return g_nTurning == pAct->d->nTurnsAtStart ? pAct : nullptr;
}

quint64 longActsBegun()
{
    return g_nLongActs;
}

unsigned long long runningSerial()
{
    return ActGate::runningSerial();
}

void inBackground(std::function<void()> fn)
{
    // The pool has gone only while the process ends.
    if (QThreadPool *pPool = QThreadPool::globalInstance())
        pPool->start(std::move(fn));
    else
        fn();
}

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

void Work::add(qint64 nUnits)
{
    m_nDone.fetch_add(nUnits, std::memory_order_relaxed);
    reportStep(*this);
}

void run(const QString &strLabel, const QString &strCancelText, qint64 nTotal, qint64 nQuickUnits,
         const std::function<void(Work &)> &fnWork)
{
    Act act(strLabel, strCancelText, nTotal, nQuickUnits);
    act.run(fnWork);
}

} // namespace MULongTask
