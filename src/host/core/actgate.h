#pragma once

#include <functional>

class QObject;

// The editor's long acts (a package written or opened, a project saved to
// another place, an export, an import) run their work off the main thread
// while the main thread turns its event loop, so that the window stays
// painted and the author can abort. Whatever would end a document or start
// another act meanwhile (a close, a quit, a line of the action channel) must
// not run inside such a turn: the code below the act still holds the
// document. It asks at this gate instead, and runs once every act has
// ended, the running acts aborted first when it says so. An act passes the
// gate for as long as it runs; the plugin's acts do so only through their
// own type, never by hand.
//
// Main thread only.
namespace ActGate {

// Held by an act from its start to its end; acts nest.
class Scope
{
public:
    // fnAbort, when given, asks the act to stop soon, leaving what was
    // there before (its Abort); it only asks, the act ends by itself.
    // Without it the act stops through the acts it runs. An act that is
    // not bAbortable runs to its end whatever is asked.
    explicit Scope(std::function<void()> fnAbort = {}, bool bAbortable = true);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // Whether the abort was asked for through abortAll().
    bool wasAborted() const { return m_bAborted; }

private:
    std::function<void()> m_fnAbort;
    bool m_bAbortable = true;
    bool m_bAborted = false;

    friend void abortAll();
    friend bool canAbortAll();
};

// Whether an act runs.
bool isRunning();
// A number for the acts that run now, new each time an act begins while
// none runs; 0 while none runs. Any thread (the one exception here).
unsigned long long runningSerial();
// Asks every running act to stop.
void abortAll();
// Whether every running act can be aborted (see Scope).
bool canAbortAll();
// Runs fn now when no act runs; otherwise from the event loop once the
// last act has ended, after what was asked before it. With bAbortFirst the
// running acts are asked to stop first, and so is an act that begins
// before fn ran.
void whenNoAct(std::function<void()> fn, bool bAbortFirst = false);
// For what would end a document: while an act runs, fn is left to run once
// none does (the acts asked to stop first), unless pOwner has gone by then,
// and true is returned; false when no act runs (the caller goes on).
bool deferWhileActs(QObject *pOwner, std::function<void()> fn);

} // namespace ActGate
