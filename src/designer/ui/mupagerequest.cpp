/*
 * Tracks questions put to web pages until each is answered, dropped, timed out or ended by its
 * page. A requester's ask goes to the single Hub, which files a ticket with a timer and the page's
 * load number; answer, the timer and the page's signals then end it and run its callback. A
 * destroyed page's callbacks are queued instead. Callbacks run only while their requester is
 * registered, and waitUntil spins an event loop that settle() ends when the awaited condition
 * holds.
 */
#include "ui/mupagerequest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>

namespace {

// The bound of a request asked without one.
constexpr int kFallbackBoundMs = 60000;

struct Request {
    // Serves as an identity to compare, and is not dereferenced through the request.
    const QWebEnginePage *pPage = nullptr;
    // The page load the answer must come from; it is one ahead of the page's count for a request
    // of the next load.
    quint64 nLoad = 0;
    quint64 nRequester = 0;
    MUPageRequest::Done fnDone;
    QTimer *pTimer = nullptr;
};

// A callback of a request its page's destruction ended, to run from the
// event loop.
struct Delivery {
    quint64 nRequester = 0;
    MUPageRequest::Done fnDone;
};

// Keeps the open requests and follows the pages they were asked of.
class Hub : public QObject
{
public:
    static Hub *instance()
    {
        // The application owns the hub, and the QPointer turns null when the hub is deleted, so
        // existing() then gives null.
        if (!s_pHub)
            s_pHub = new Hub(QCoreApplication::instance());
        return s_pHub;
    }
    // The hub when there is one; a requester that goes after it has nothing
    // left to end.
    static Hub *existing() { return s_pHub; }

    quint64 ask(quint64 nRequester, QWebEnginePage *pPage, int nTimeoutMs, MUPageRequest::Done fnDone,
                bool bNextLoad)
    {
        if (nTimeoutMs <= 0) {
            qWarning() << "A page request was asked without a time limit; it gets" << kFallbackBoundMs << "ms";
            nTimeoutMs = kFallbackBoundMs;
        }
        // Must come before the load count is read, so that a load starting from now on is counted.
        watch(pPage);
        m_requesters.insert(nRequester);
        const quint64 nTicket = ++m_nLastTicket;
        Request &request = m_requests[nTicket];
        request.pPage = pPage;
        // With the page at load 2, an ordinary request gets 2 and one for the next load gets 3.
        // When loadStarted raises the count to 3, the first ends as Reloaded and the second stays
        // open.
        request.nLoad = m_loads.value(pPage) + (bNextLoad ? 1 : 0);
        request.nRequester = nRequester;
        request.fnDone = std::move(fnDone);
        request.pTimer = new QTimer(this);
        request.pTimer->setSingleShot(true);
        connect(request.pTimer, &QTimer::timeout, this,
                [this, nTicket] { end(nTicket, MUPageRequestEnd::TimedOut, QVariant()); });
        request.pTimer->start(nTimeoutMs);
        return nTicket;
    }

    // The requester goes: its requests end without a word, and so do the
    // callbacks still on their way to it.
    void forget(quint64 nRequester)
    {
        // False for a requester that never asked, which has nothing to end. Taking the id out is
        // also what makes end() and deliver() skip its callbacks.
        if (!m_requesters.remove(nRequester))
            return;
        bool bEnded = false;
        for (auto it = m_requests.begin(); it != m_requests.end();) {
            if (it->nRequester != nRequester) {
                ++it;
                continue;
            }
            delete it->pTimer;
            it = m_requests.erase(it);
            bEnded = true;
        }
        if (bEnded)
            settle();
    }

    int openCountOf(quint64 nRequester) const
    {
        int nCount = 0;
        for (const Request &request : m_requests)
            nCount += request.nRequester == nRequester ? 1 : 0;
        return nCount;
    }

    // Refuses a ticket that is no longer open, one asked of another page, and one of another load:
    // a request for load 3 cannot be answered while the page is still at 2.
    bool answer(const QWebEnginePage *pPage, quint64 nTicket, const QVariant &value)
    {
        auto it = m_requests.constFind(nTicket);
        if (it == m_requests.constEnd() || it->pPage != pPage || it->nLoad != m_loads.value(pPage))
            return false;
        end(nTicket, MUPageRequestEnd::Answered, value);
        return true;
    }

    // Ends the request without running its callback; an unknown ticket is ignored.
    void drop(quint64 nTicket)
    {
        auto it = m_requests.find(nTicket);
        if (it == m_requests.end())
            return;
        delete it->pTimer;
        m_requests.erase(it);
        settle();
    }

    bool isOpen(quint64 nTicket) const { return m_requests.contains(nTicket); }

    int openCount(const QWebEnginePage *pPage) const
    {
        if (!pPage)
            return m_requests.size();
        int nCount = 0;
        for (const Request &request : m_requests)
            nCount += request.pPage == pPage ? 1 : 0;
        return nCount;
    }

    quint64 loadOf(QWebEnginePage *pPage)
    {
        watch(pPage);
        return m_loads.value(pPage);
    }

    void watch(QWebEnginePage *pPage)
    {
        if (!pPage || m_loads.contains(pPage))
            return;
        m_loads.insert(pPage, 0);
        connect(pPage, &QWebEnginePage::loadStarted, this, [this, pPage] {
            // The count is raised before the requests are ended, so the first load passes 1 and
            // never the 0 that means keep none.
            endAllOf(pPage, MUPageRequestEnd::Reloaded, ++m_loads[pPage]);
        });
        // No load is kept here: requests waiting for the next load end as well.
        connect(pPage, &QWebEnginePage::renderProcessTerminated, this,
                [this, pPage] { endAllOf(pPage, MUPageRequestEnd::ProcessEnded); });
        connect(pPage, &QObject::destroyed, this, [this, pPage] {
            // Removed so that a later page at the same address is watched afresh, from load 0.
            m_loads.remove(pPage);
            endAllOfGonePage(pPage);
        });
    }

    // The one running wait, if any.
    QEventLoop *m_pWaitLoop = nullptr;
    // Set and cleared together with m_pWaitLoop; settle() needs both.
    std::function<bool()> m_fnSettled;

    void settle()
    {
        if (m_pWaitLoop && m_fnSettled && m_fnSettled())
            m_pWaitLoop->quit();
    }

private:
    explicit Hub(QObject *pParent) : QObject(pParent) {}

    void end(quint64 nTicket, MUPageRequestEnd eEnd, const QVariant &value)
    {
        auto it = m_requests.find(nTicket);
        if (it == m_requests.end())
            return;
        // Taken out first: the callback may ask again, or end the page.
        Request request = std::move(*it);
        m_requests.erase(it);
        delete request.pTimer;
        if (request.fnDone && m_requesters.contains(request.nRequester))
            request.fnDone(eEnd, value);
        // Comes after the callback, so that a waiting condition sees what the callback changed.
        settle();
    }

    // The page is being destroyed, quite possibly as a part of its owner
    // (a child of the owner's widget, a member): its requests end now, and
    // their callbacks run once the destruction is over, each while its
    // requester still lives.
    void endAllOfGonePage(const QWebEnginePage *pPage)
    {
        QList<quint64> lsTickets;
        for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
            if (it->pPage == pPage)
                lsTickets << it.key();
        }
        if (lsTickets.isEmpty())
            return;
        // A QHash has no useful order; tickets only grow, so sorting them restores the order of
        // asking.
        std::sort(lsTickets.begin(), lsTickets.end());
        for (quint64 nTicket : qAsConst(lsTickets)) {
            Request request = m_requests.take(nTicket);
            delete request.pTimer;
            if (request.fnDone)
                m_deliveries.append({request.nRequester, std::move(request.fnDone)});
        }
        // One queued call delivers for several pages destroyed before the event loop runs again.
        if (!m_bDeliveryPosted && !m_deliveries.isEmpty()) {
            m_bDeliveryPosted = true;
            QMetaObject::invokeMethod(this, &Hub::deliver, Qt::QueuedConnection);
        }
        settle();
    }

    void deliver()
    {
        m_bDeliveryPosted = false;
        // The list is emptied and the flag cleared before any callback runs, so a page destroyed
        // by a callback queues a new delivery instead of changing the list being walked.
        const QList<Delivery> lsDeliveries = std::exchange(m_deliveries, {});
        for (const Delivery &delivery : lsDeliveries) {
            // Checked for each delivery, since an earlier callback may have destroyed a later
            // requester.
            if (m_requesters.contains(delivery.nRequester))
                delivery.fnDone(MUPageRequestEnd::PageGone, QVariant());
        }
        settle();
    }

    // Ends pPage's requests, but for those of nKeepLoad (a load begun now).
    void endAllOf(const QWebEnginePage *pPage, MUPageRequestEnd eEnd, quint64 nKeepLoad = 0)
    {
        QList<quint64> lsTickets;
        for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
            if (it->pPage == pPage && (nKeepLoad == 0 || it->nLoad != nKeepLoad))
                lsTickets << it.key();
        }
        // In the order they were asked.
        std::sort(lsTickets.begin(), lsTickets.end());
        // Goes by ticket, not by iterator: a callback may ask or drop requests, and end() passes
        // over tickets that have gone.
        for (quint64 nTicket : qAsConst(lsTickets))
            end(nTicket, eEnd, QVariant());
    }

    static inline QPointer<Hub> s_pHub;
    quint64 m_nLastTicket = 0;
    QHash<quint64, Request> m_requests;
    // The number of loads started per watched page; an entry also marks the page's signals as
    // connected.
    QHash<const QWebEnginePage *, quint64> m_loads;
    // The requesters alive that have asked.
    QSet<quint64> m_requesters;
    QList<Delivery> m_deliveries;
    bool m_bDeliveryPosted = false;
};

quint64 g_nLastRequester = 0;

} // namespace

namespace MUPageRequest {

bool answer(QWebEnginePage *pPage, quint64 nTicket, const QVariant &value)
{
    return pPage && Hub::instance()->answer(pPage, nTicket, value);
}

void drop(quint64 nTicket)
{
    Hub::instance()->drop(nTicket);
}

bool isOpen(quint64 nTicket)
{
    return Hub::instance()->isOpen(nTicket);
}

// A null page counts the open requests of all pages.
int openCount(const QWebEnginePage *pPage)
{
    return Hub::instance()->openCount(pPage);
}

// Starts watching the page if need be, so a page first seen here is at load 0; null gives 0 too.
quint64 loadOf(QWebEnginePage *pPage)
{
    return pPage ? Hub::instance()->loadOf(pPage) : 0;
}

void watch(QWebEnginePage *pPage)
{
    Hub::instance()->watch(pPage);
}

// The result is the condition's state at the end, so a wait that timed out can still return true.
// The condition is checked again only when settle() runs, so a change made outside the hub needs a
// call of settle(). While one wait runs, a second returns false at once unless its condition
// already holds.
bool waitUntil(const std::function<bool()> &fnSettled, int nTimeoutMs)
{
    if (fnSettled())
        return true;
    // The hub may be deleted while the loop runs, so it is checked again before the wait is
    // cleared.
    QPointer<Hub> pHub = Hub::instance();
    if (pHub->m_pWaitLoop)
        return false;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(nTimeoutMs);
    pHub->m_pWaitLoop = &loop;
    pHub->m_fnSettled = fnSettled;
    // The author's input waits: what the pages send back is applied first.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (pHub) {
        pHub->m_pWaitLoop = nullptr;
        pHub->m_fnSettled = nullptr;
    }
    return fnSettled();
}

bool isWaiting()
{
    return Hub::instance()->m_pWaitLoop != nullptr;
}

void settle()
{
    Hub::instance()->settle();
}

} // namespace MUPageRequest

// Ids start at 1 and are not reused, so a queued callback cannot reach a later requester.
MUPageRequester::MUPageRequester() : m_nId(++g_nLastRequester) {}

MUPageRequester::~MUPageRequester()
{
    if (Hub *pHub = Hub::existing())
        pHub->forget(m_nId);
}

quint64 MUPageRequester::ask(QWebEnginePage *pPage, int nTimeoutMs, MUPageRequest::Done fnDone)
{
    return ask(pPage, nTimeoutMs, std::move(fnDone), false);
}

quint64 MUPageRequester::askOfNextLoad(QWebEnginePage *pPage, int nTimeoutMs, MUPageRequest::Done fnDone)
{
    return ask(pPage, nTimeoutMs, std::move(fnDone), true);
}

quint64 MUPageRequester::ask(QWebEnginePage *pPage, int nTimeoutMs, MUPageRequest::Done fnDone, bool bNextLoad)
{
    if (!pPage) {
        // The callback runs before this returns, so the caller does not have a ticket yet. The 0
        // returned matches no request, as tickets start at 1.
        if (fnDone)
            fnDone(MUPageRequestEnd::PageGone, QVariant());
        return 0;
    }
    return Hub::instance()->ask(m_nId, pPage, nTimeoutMs, std::move(fnDone), bNextLoad);
}

// Leaves out callbacks still queued after a page's destruction, since their requests have already
// ended.
int MUPageRequester::openCount() const
{
    Hub *pHub = Hub::existing();
    return pHub ? pHub->openCountOf(m_nId) : 0;
}
