#pragma once

#include <functional>

class QObject;

// The hidden page that strips a format from a text's HTML. The page talks
// to the processor object over the web channel (as "text_processor"): it
// calls processNextAction() once connected, listens to removeFormat and
// answers with onHtmlProcessed(). The UI installs the implementation.
class MUTextProcessingService
{
public:
    virtual ~MUTextProcessingService();

    // The object the page talks to; registered at once where the page will
    // connect. Setting the same object again does nothing.
    virtual void setProcessor(QObject *pProcessor) = 0;
    // Loads the page; fnLoaded gets the load result. False when there is
    // nothing for the page to connect to.
    virtual bool openPage(std::function<void(bool)> fnLoaded) = 0;
    // bDeferred: the page goes from the event loop (the caller may be
    // running inside one of its signals).
    virtual void closePage(bool bDeferred) = 0;
    virtual bool hasPage() const = 0;

    // Does not take ownership; nullptr uninstalls.
    static void install(MUTextProcessingService *pService);
    static MUTextProcessingService *installed();
};
