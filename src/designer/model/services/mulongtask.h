#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <type_traits>

class MUProgressSink;

// The one home of the plugin's long work: its acts (Act, each passing the
// host's gate that Close, Quit and the action channel wait at), the parts
// they run in parallel or leave to the background, and the long steps the
// main thread takes itself. Nothing else starts a thread or passes the gate.
//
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

// What handling one file costs besides its bytes (a file made, flushed and
// moved into place, an entry begun and ended), counted as that many bytes:
// an act of thousands of small files takes its time too, and its progress
// moves with every file.
constexpr qint64 kFileUnits = qint64(64) << 10;
// The units of work of nFiles files of nBytes bytes together.
constexpr qint64 units(qint64 nBytes, qint64 nFiles)
{
    return nBytes + nFiles * kFileUnits;
}

// What a long act's work has done, in the units its total counts (bytes,
// and kFileUnits a file), and whether the author aborted it. Any thread.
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
    // The work handled one more file, besides its bytes.
    void addFile() { add(kFileUnits); }
    // The work stops at its next look, leaving what was there before.
    void cancel() { m_bCancelled = true; }
    bool isCancelled() const { return m_bCancelled.load(std::memory_order_relaxed); }

private:
    const qint64 m_nTotal;
    std::atomic<qint64> m_nDone{0};
    std::atomic<bool> m_bCancelled{false};
};

// One long act of the author's (a package written or opened, a project
// saved to another place, an export, an import), from its start to its end.
//
// An act begun on the main thread with more than nQuickUnits units of work
// is long: it shows one progress at once, of its total, through the prompt
// service (strLabel, and strCancelText on the button that aborts it, as
// Escape does), and each step it runs goes to a thread of the act while the
// main thread keeps the window painted; until the step has returned, no
// author input reaches anything but the progress. For the whole act nothing
// that would end a document or start another act runs (ActGate): it
// waits for the act's end, or aborts it first. Any other act (small, off
// the main thread, or begun inside the event turn of another) runs its
// steps in the call and shows nothing.
//
// The act's Abort cancels its Work; its steps stop at their next look.
class Act
{
public:
    // An act whose work is all in the acts it begins (an export from its
    // question to its last message): it only keeps what would end a
    // document waiting until its end, and is no act current() names.
    Act();
    Act(const QString &strLabel, const QString &strCancelText, qint64 nTotal, qint64 nQuickUnits);
    // An act that shows its progress in pShown (taken over), a progress of
    // the caller's own; without one the act is quick. An act that is not
    // bAbortable runs to its end even when the author leaves meanwhile.
    Act(std::unique_ptr<MUProgressSink> pShown, qint64 nTotal, bool bAbortable = true);
    ~Act();
    Act(const Act &) = delete;
    Act &operator=(const Act &) = delete;

    // Runs fnStep, which reports its work to the Work it is given, and
    // returns once it returned: off the main thread when the act is long.
    void run(const std::function<void(Work &)> &fnStep);
    // The act's work is over: its progress closes, and what it still does
    // (tell the author how it went, put files in place) runs in the call,
    // still inside the act until it is destroyed.
    void end();
    Work &work();
    const Work &work() const;
    // Whether the act was long (see above), also once it ended.
    bool isLong() const;
    bool isCancelled() const { return work().isCancelled(); }
    void cancel() { work().cancel(); }

    // The innermost act whose own code runs now on the main thread (not an
    // event handled inside the turn of one); null when there is none. A
    // copy deep below an act's code runs as a step of it.
    static Act *current();

private:
    class Private;
    std::unique_ptr<Private> d;
};

// How many long acts (see Act) have begun in this process: a count taken
// before some work and compared after it says whether any of it was long.
quint64 longActsBegun();
// A number for the acts that run now, new each time an act begins while
// none runs; 0 while none runs. Any thread.
unsigned long long runningSerial();

// Runs fnPart on a thread of its own, beside the act's thread (a part of a
// scene read or written apart); an invalid future when no thread is to be
// had, and the caller then runs the part itself (an lvalue is copied, so
// that it is still there to run). No thread of the plugin's model is
// started but here and by an Act.
template<typename F>
auto inParallel(F &&fnPart) -> std::future<std::invoke_result_t<std::decay_t<F>>>
{
    try {
        return std::async(std::launch::async, std::forward<F>(fnPart));
    } catch (const std::system_error &) {
        return {};
    }
}
// Runs fn on a thread of a pool, nobody waiting for it (a tree freed off
// the reading's path, folders removed after an act); what must wait for it
// says so itself.
void inBackground(std::function<void()> fn);

// An act of one step: runs fnWork as above and returns once it returned.
void run(const QString &strLabel, const QString &strCancelText, qint64 nTotal, qint64 nQuickUnits,
         const std::function<void(Work &)> &fnWork);

} // namespace MULongTask
