#include "ui/mupagerequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

namespace {

struct Request {
    const QWebEnginePage *pPage = nullptr;
    quint64 nLoad = 0;
    QPointer<QObject> pContext;
    bool bHasContext = false;
    MUPageRequest::Done fnDone;
    QTimer *pTimer = nullptr;
};

// Keeps the open requests and follows the pages they were asked of.
class Hub : public QObject
{
public:
    static Hub *instance()
    {
        static QPointer<Hub> s_pHub;
        if (!s_pHub)
            s_pHub = new Hub(QCoreApplication::instance());
        return s_pHub;
    }

    quint64 ask(QWebEnginePage *pPage, int nTimeoutMs, QObject *pContext, MUPageRequest::Done fnDone,
                bool bNextLoad = false)
    {
        watch(pPage);
        const quint64 nTicket = ++m_nLastTicket;
        Request &request = m_requests[nTicket];
        request.pPage = pPage;
        request.nLoad = m_loads.value(pPage) + (bNextLoad ? 1 : 0);
        request.pContext = pContext;
        request.bHasContext = pContext != nullptr;
        request.fnDone = std::move(fnDone);
        if (nTimeoutMs > 0) {
            request.pTimer = new QTimer(this);
            request.pTimer->setSingleShot(true);
            connect(request.pTimer, &QTimer::timeout, this,
                    [this, nTicket] { end(nTicket, MUPageRequestEnd::TimedOut, QVariant()); });
            request.pTimer->start(nTimeoutMs);
        }
        return nTicket;
    }

    bool answer(const QWebEnginePage *pPage, quint64 nTicket, const QVariant &value)
    {
        auto it = m_requests.constFind(nTicket);
        if (it == m_requests.constEnd() || it->pPage != pPage || it->nLoad != m_loads.value(pPage))
            return false;
        end(nTicket, MUPageRequestEnd::Answered, value);
        return true;
    }

    void drop(quint64 nTicket)
    {
        Request request = m_requests.take(nTicket);
        delete request.pTimer;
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
            endAllOf(pPage, MUPageRequestEnd::Reloaded, ++m_loads[pPage]);
        });
        connect(pPage, &QWebEnginePage::renderProcessTerminated, this,
                [this, pPage] { endAllOf(pPage, MUPageRequestEnd::ProcessEnded); });
        connect(pPage, &QObject::destroyed, this, [this, pPage] {
            m_loads.remove(pPage);
            endAllOf(pPage, MUPageRequestEnd::PageGone);
        });
    }

    // The one running wait, if any.
    QEventLoop *m_pWaitLoop = nullptr;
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
        if (request.fnDone && (!request.bHasContext || request.pContext))
            request.fnDone(eEnd, value);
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
        for (quint64 nTicket : qAsConst(lsTickets))
            end(nTicket, eEnd, QVariant());
    }

    quint64 m_nLastTicket = 0;
    QHash<quint64, Request> m_requests;
    QHash<const QWebEnginePage *, quint64> m_loads;
};

} // namespace

namespace MUPageRequest {

quint64 ask(QWebEnginePage *pPage, int nTimeoutMs, QObject *pContext, Done fnDone)
{
    if (!pPage) {
        if (fnDone)
            fnDone(MUPageRequestEnd::PageGone, QVariant());
        return 0;
    }
    return Hub::instance()->ask(pPage, nTimeoutMs, pContext, std::move(fnDone));
}

quint64 askOfNextLoad(QWebEnginePage *pPage, int nTimeoutMs, QObject *pContext, Done fnDone)
{
    if (!pPage) {
        if (fnDone)
            fnDone(MUPageRequestEnd::PageGone, QVariant());
        return 0;
    }
    return Hub::instance()->ask(pPage, nTimeoutMs, pContext, std::move(fnDone), true);
}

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

int openCount(const QWebEnginePage *pPage)
{
    return Hub::instance()->openCount(pPage);
}

quint64 loadOf(QWebEnginePage *pPage)
{
    return pPage ? Hub::instance()->loadOf(pPage) : 0;
}

void watch(QWebEnginePage *pPage)
{
    Hub::instance()->watch(pPage);
}

bool waitUntil(const std::function<bool()> &fnSettled, int nTimeoutMs)
{
    if (fnSettled())
        return true;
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
