#pragma once

#include <QObject>
#include <QVariant>

#include <functional>

class QWebEnginePage;

// How a request to a page ended.
enum class MUPageRequestEnd {
    Answered, // the page answered it
    TimedOut, // no answer within the time it was given
    Reloaded, // the page began another load, which knows nothing of it
    ProcessEnded, // the page's process ended, crashed or was killed
    PageGone, // the page was destroyed
};

// Every request the editor makes of one of its pages goes through here, and
// so does every answer. An owner asks through an MUPageRequester it holds
// as a member, with a ticket that the page's answer echoes:
//
//     MUPageRequester m_requests;                          // in the owner
//
//     const quint64 nTicket = m_requests.ask(page(), kTimeoutMs,
//         [this](MUPageRequestEnd eEnd, const QVariant &answer) { ... });
//     emit m_pBridge->doSomething(nTicket, ...);          // to the page
//
//     void Bridge::somethingDone(quint64 nTicket, QString strResult)   // from it
//     {
//         MUPageRequest::answer(m_pView->page(), nTicket, strResult);
//     }
//
// A ticket is unique in the process. A request belongs to the page it was
// asked of and to that page's current load, and ends exactly once: by its
// answer, its time-out (every request has one), the page's next load, the
// end of the page's process, the page being destroyed, or its requester
// going. An answer for a ticket that is not open, or that was asked of
// another page or load, ends nothing and is dropped here.
//
// A callback never runs into an owner that is being destroyed:
// - it runs only while its requester lives, and a requester ends its
//   requests silently when it goes: as a member, that is before the base
//   classes of its owner are destroyed (a QWidget deleting the page as its
//   child, say);
// - a page's destruction never calls back from inside itself: the
//   requests it ends are closed at once, and their callbacks run from the
//   event loop afterwards, when whatever took the page down is done.
// So the callback may use its owner freely.
//
// An act of the author that must have answers before it goes on (Save,
// Close, Quit, Export, Preview) waits in waitUntil(), and nowhere else.
namespace MUPageRequest {

using Done = std::function<void(MUPageRequestEnd eEnd, const QVariant &answer)>;

// The answer pPage gave to nTicket. True when it ended that request; false
// for a ticket not open, or open for another page or load.
bool answer(QWebEnginePage *pPage, quint64 nTicket, const QVariant &value = QVariant());

// Ends the request without running its callback: its asker no longer cares.
void drop(quint64 nTicket);

bool isOpen(quint64 nTicket);
// Requests of pPage not ended yet; of every page when pPage is null.
int openCount(const QWebEnginePage *pPage = nullptr);
// How many loads pPage has begun since it was first asked or watched: a
// page that must be told which load it is (a page made ahead, say) takes
// this number in its address.
quint64 loadOf(QWebEnginePage *pPage);
// Starts following pPage's loads, process and life now, before any request.
void watch(QWebEnginePage *pPage);

// The one wait of an act of the author: runs events, the author's input
// excepted, until fnSettled() holds or nTimeoutMs has passed; fnSettled is
// asked again whenever a request ends or settle() is called. True when it
// held. Waits do not nest: a wait asked for inside one returns false at once
// (the outer wait is the act's one wait; what it waits for goes on).
bool waitUntil(const std::function<bool()> &fnSettled, int nTimeoutMs);
// Whether an act is waiting now.
bool isWaiting();
// Tells the running wait, if any, that what it waits for may have changed.
void settle();

} // namespace MUPageRequest

// The asking side of one owner, and the only way to ask a page: the owner
// holds it as a member, and its callbacks may use the owner, since they run
// only while the requester lives. Its destruction ends its requests without
// calling back.
class MUPageRequester
{
public:
    MUPageRequester();
    ~MUPageRequester();
    MUPageRequester(const MUPageRequester &) = delete;
    MUPageRequester &operator=(const MUPageRequester &) = delete;

    // Opens a request to pPage, to end after nTimeoutMs at the latest (a
    // bound of 0 or less is a fault: the request gets a long one). fnDone
    // runs once it ends, unless dropped. Returns the ticket to send with the
    // request; 0, with fnDone run at once with PageGone, when there is no
    // page.
    quint64 ask(QWebEnginePage *pPage, int nTimeoutMs, MUPageRequest::Done fnDone);
    // As ask(), for the load pPage begins next rather than the one it shows:
    // a page that is told its ticket in its address, before its load
    // begins. An answer before that load begins is dropped; the load after
    // it ends it.
    quint64 askOfNextLoad(QWebEnginePage *pPage, int nTimeoutMs, MUPageRequest::Done fnDone);
    // Requests of this requester not ended yet.
    int openCount() const;

private:
    quint64 ask(QWebEnginePage *pPage, int nTimeoutMs, MUPageRequest::Done fnDone, bool bNextLoad);

    const quint64 m_nId;
};
