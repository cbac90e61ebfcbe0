#include "model/services/mulongtask.h"

#include "core/hostseams.h"
#include "model/services/muprogresssink.h"
#include "model/services/mupromptservice.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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

// The removals of long acts' private folders, one after the other in the
// order asked for on a thread of their own: a folder a removal empties is
// taken away by one asked for after it. The process does not end before
// they did: a folder half removed would stay behind.
class Removals
{
public:
    ~Removals() { waitAll(); }

    void add(std::function<void()> fnRemove)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(fnRemove));
        if (m_bRunning)
            return;
        // The thread of the last removals has ended, or is about to.
        if (m_thread.joinable())
            m_thread.join();
        m_bRunning = true;
        m_thread = std::thread([this] { runAll(); });
    }

    bool idle()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_bRunning;
    }

    void waitAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_bRunning; });
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void runAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_queue.empty()) {
            const std::function<void()> fnRemove = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            fnRemove();
            lock.lock();
        }
        m_bRunning = false;
        m_idle.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    std::thread m_thread;
    bool m_bRunning = false;
};

Removals &removals()
{
    static Removals s_removals;
    return s_removals;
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

void Work::add(qint64 nUnits)
{
    m_nDone.fetch_add(nUnits, std::memory_order_relaxed);
    reportStep(*this);
}

void run(const QString &strLabel, const QString &strCancelText, qint64 nTotal, qint64 nQuickUnits,
         const std::function<void(Work &)> &fnWork)
{
    Work work(nTotal);
    auto runHere = [&work, &fnWork] {
        reportStep(work);
        fnWork(work);
    };
    if (nTotal <= nQuickUnits || !onMainThread()) {
        runHere();
        return;
    }
    const std::unique_ptr<MUProgressSink> pSink = MUPromptService::progress(strLabel, strCancelText, nTotal);
    qint64 nShown = 0;
    // Showing a step handles events, which may come back here: each unit
    // is shown once.
    auto follow = [&] {
        if (!pSink || work.isCancelled())
            return;
        if (pSink->wasCanceled()) {
            work.cancel();
            return;
        }
        const qint64 nDone = work.done();
        if (nDone > nShown) {
            const qint64 nStep = nDone - nShown;
            nShown = nDone;
            pSink->addCopiedBytes(nStep);
        }
    };
    QEventLoop loop;
    bool bFinished = false;
    std::unique_ptr<QThread> pThread(QThread::create(runHere));
    QObject::connect(pThread.get(), &QThread::finished, &loop, [&bFinished] { bFinished = true; },
                     Qt::QueuedConnection);
    QTimer timer;
    timer.setInterval(kFollowMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, follow);
    timer.start();
    pThread->start();
    while (!bFinished) {
        // The progress, while it is shown and not aborted, is modal: it is
        // all the author can reach. Without it, input waits until the end.
        const bool bInput = pSink && !work.isCancelled();
        loop.processEvents((bInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)
                           | QEventLoop::WaitForMoreEvents);
        follow();
    }
    pThread->wait();
    timer.stop();
    follow();
}

void removeLater(const QString &strFolder, const QStringList &lsEmptyFolders)
{
    // The application's end waits too, before its objects go.
    static std::once_flag s_waitAtQuit;
    if (onMainThread())
        std::call_once(s_waitAtQuit, [] { qAddPostRoutine([] { removals().waitAll(); }); });
    // Empty folders with nothing before them go at once.
    if (strFolder.isEmpty() && removals().idle()) {
        IUtils::removeEmptyFolders(lsEmptyFolders);
        return;
    }
    const MULongWorkSteps::RemovalHook fnHook = MULongWorkSteps::removalHook();
    removals().add([strFolder, lsEmptyFolders, fnHook] {
        if (fnHook)
            fnHook(strFolder);
        if (!strFolder.isEmpty())
            QDir(strFolder).removeRecursively();
        IUtils::removeEmptyFolders(lsEmptyFolders);
    });
}

} // namespace MULongTask
