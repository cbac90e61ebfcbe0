#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>

// Long steps on the main thread (reading a large project, building its
// views) call beat() as they go, so that the window stays painted and the
// author can still leave. The UI installs what a beat does; without it, and
// off the main thread, a beat does nothing.
namespace MULongTask {

using Handler = std::function<void()>;

// Installs what a beat does; an empty handler removes it.
void setHandler(Handler fnHandler);
// Runs the handler when it last ran long enough ago to be felt. Cheap
// enough to be called for every key of a project.
void beat();
// The same for a step that beats seldom, such as one waiting for a thread:
// every call looks at the clock.
void beatNow();
// A step whose work is thrown away when the author leaves during it (the
// reading of a project), for as long as the object lives.
class Step
{
public:
    Step();
    ~Step();
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;
};
// Whether the author chose to leave during a Step. Its loops may then stop
// early and leave their work unfinished. Always false outside a Step.
bool isAbandoned();
// The handler says so; outside a Step it changes nothing.
void setAbandoned(bool bAbandoned);

// What a long act's work has done, in the units its total counts, and
// whether the author aborted it. Any thread.
class Work
{
public:
    explicit Work(qint64 nTotal) : m_nTotal(nTotal) {}
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;

    qint64 total() const { return m_nTotal; }
    qint64 done() const { return m_nDone.load(std::memory_order_relaxed); }
    // The work did nUnits more (reported to MULongWorkSteps).
    void add(qint64 nUnits);
    // The work stops at its next look, leaving what was there before.
    void cancel() { m_bCancelled = true; }
    bool isCancelled() const { return m_bCancelled.load(std::memory_order_relaxed); }

private:
    const qint64 m_nTotal;
    std::atomic<qint64> m_nDone{0};
    std::atomic<bool> m_bCancelled{false};
};

// Runs a long act's fnWork, which reports through its Work what it did and
// stops soon after the Work says cancelled. Work of more than nQuickUnits
// units runs on a thread of its own while the calling main thread keeps
// the window painted and shows one progress of strLabel over nTotal units
// through the prompt service, with strCancelText on its button; until the
// work has ended no author input reaches anything but that progress.
// Smaller work, and work asked for off the main thread, runs in the call
// and shows nothing. Returns once fnWork returned.
void run(const QString &strLabel, const QString &strCancelText, qint64 nTotal, qint64 nQuickUnits,
         const std::function<void(Work &)> &fnWork);

// Takes away a long act's private folder strFolder (a staging folder the
// act made and nobody else uses; none when empty) with all it holds, then
// the folders lsEmptyFolders in their order as far as they are empty, off
// the main thread: removing gigabytes just written can keep the disk busy
// for many seconds, and the author's window is theirs again as soon as the
// act stopped. Removals run one after the other in the order asked for,
// so folders that an earlier removal empties are given here after it;
// with no folder to remove and none pending they go in the call.
// Any thread. The process waits for every removal before it ends.
void removeLater(const QString &strFolder, const QStringList &lsEmptyFolders = QStringList());

} // namespace MULongTask
