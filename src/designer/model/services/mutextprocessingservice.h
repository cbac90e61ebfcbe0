#pragma once

#include <QtGlobal>

#include <functional>

class QObject;
class QString;

// The hidden page that strips a format from a text's HTML. The page talks
// to the processor object over the web channel, under a name of the page's
// load of its own: it calls processNextAction() once connected, listens to
// removeFormat(ticket, html, format) and answers with
// onHtmlProcessed(ticket, html). The ticket is that of a request to the
// page open now (ask()), and the processor passes each answer on
// (answer()). The UI installs the implementation.
using MUTextRequestDone = std::function<void(bool bAnswered, const QString &strAnswer)>;

class MUTextProcessingService
{
public:
    virtual ~MUTextProcessingService();

    // The object the page talks to, published to each page load while that
    // page is open. Setting the same object again does nothing.
    virtual void setProcessor(QObject *pProcessor) = 0;
    // Loads the page; fnLoaded gets the load result, and false again when
    // the loaded page reloads or its renderer ends (it then answers nothing
    // it was asked). False when there is nothing for the page to connect to.
    virtual bool openPage(std::function<void(bool)> fnLoaded) = 0;
    // bDeferred: the page goes from the event loop (the caller may be
    // running inside one of its signals). From then on the page reaches the
    // processor no more.
    virtual void closePage(bool bDeferred) = 0;
    virtual bool hasPage() const = 0;
    // Opens a request to the page open now, which ends once: fnDone(true,
    // answer) by the page's answer, fnDone(false, {}) by its time-out (none
    // when nTimeoutMs is 0 or less), the page's next load, the end of its
    // process or its closing. Returns the ticket to send with it; 0 without
    // a page.
    virtual quint64 ask(int nTimeoutMs, MUTextRequestDone fnDone) = 0;
    // The page's answer to nTicket; false when no such request is open.
    virtual bool answer(quint64 nTicket, const QString &strAnswer) = 0;
    // Ends the request without calling its fnDone.
    virtual void drop(quint64 nTicket) = 0;

    // Does not take ownership; nullptr uninstalls.
    static void install(MUTextProcessingService *pService);
    static MUTextProcessingService *installed();
};
