#pragma once

#include "commands/mucommand.h"
#include "model/util/isingleton.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class MUCommandAction;
class MUDocument;

// The queue of the commands that wait for their text pass, shared by all
// documents. Commands are handed back to their documents strictly in the
// order they arrived; a command submitted to a document while any wait
// joins the queue behind them (MUCommandHistory), else its document pushes
// it at once. A styling command of the text inspector carries a format code
// (1 to 14); before it is handed over, the inner HTML of each of its
// change-text actions is passed through the hidden text-processing page
// (MUTextProcessingService), which strips that format. Without the service the text stays as it is. Each
// text goes as a request of the service's page, with the ticket the page's
// answer echoes: an answer for a request given up (timed out, its page
// reloaded or closed) is dropped there.
class MUTextCommandValidator : public QObject, public ISingleton<MUTextCommandValidator>
{
    Q_OBJECT
    friend class ISingleton<MUTextCommandValidator>;

public:
    explicit MUTextCommandValidator(QObject *parent = nullptr);
    ~MUTextCommandValidator() override;

    // Queues pCmd; nFormatId -1 hands it over without a text pass.
    void addPendingCommand(MUCommand *pCmd, int nFormatId);
    // A command submitted to its document without a text pass: true when
    // the queue takes it, behind the commands that wait, or refuses it (its
    // actions cannot find their operands; it is deleted). False when its
    // document pushes it now and tells handedOver() after.
    bool takesOver(MUCommand *pCmd);
    void handedOver(MUCommand *pCmd) { emit commandSubmitted(pCmd); }

    int pendingCount() const { return m_lsPendingCommand.size(); }
    // Commands of pDocument not handed over yet.
    int pendingCountOf(const MUDocument *pDocument) const;
    bool hasWebPage() const;
    QTimer *destroyPageTimer() { return &m_destroyPageTimer; }
    // How long the page may take to load and connect, or to answer one
    // request, before the head command is handed over with its text as it is;
    // read as each begins.
    void setResponseTimeout(int nMSec) { m_responseTimer.setInterval(nMSec); }
    int responseTimeout() const { return m_responseTimer.interval(); }
    // The ticket of the request out now; 0 when none is.
    quint64 currentTicket() const { return m_nTicket; }

public slots:
    // Sends the first pending action's text to the page, creating and loading
    // the page when there is none. The page calls it once it is connected.
    void processNextAction();
    // The page's answer to the request of that ticket, passed on to the
    // service.
    void onHtmlProcessed(quint64 nTicket, QString strHtml);

signals:
    void removeFormat(quint64 nTicket, QString strRawHtml, int nFormatId);
    // Once per command queued or taken over, after it has been handed over
    // (or dropped because its document is gone, or refused).
    void commandSubmitted(MUCommand *pCmd);

private slots:
    void destroyWebPage();

private:
    void processNextCommand();
    void submitCurrentCommand();
    // Refuses pCmd, deleting it, when one of its actions cannot find its
    // operands: such a command would change nothing yet stand in the
    // history as an edit.
    bool refused(MUCommand *pCmd);
    void onPageLoadFinished(bool bOk);
    // The request out ended: with the page's text, or unanswered.
    void onTextProcessed(bool bAnswered, const QString &strHtml);
    void onResponseTimeout();
    // Gives up the text pass of the head: its remaining texts stay as they are.
    void abandonTextPass(const char *pReason);
    void releasePage();

    QList<int> m_lsFormatId;
    QList<MUCommand *> m_lsPendingCommand;
    QList<MUCommandAction *> m_lsPendingAction;
    QTimer m_destroyPageTimer;

    // The document of each queued command, in queue order: a document closed
    // while its command waits is noticed instead of being used.
    QList<QPointer<MUDocument>> m_lsDocument;
    // The page's load and connection; each request has its own limit.
    QTimer m_responseTimer;
    // The request out now; 0 when none is.
    quint64 m_nTicket = 0;
    bool m_bProcessing = false;
};

Q_DECLARE_METATYPE(MUCommand *)
