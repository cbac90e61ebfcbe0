#include "commands/mutextcommandvalidator.h"

#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mudocument.h"
#include "model/services/mutextprocessingservice.h"

#include <QDebug>

namespace {

const int kDestroyPageInterval = 10000;
const int kDefaultResponseTimeout = 30000;

} // namespace

MUTextCommandValidator::MUTextCommandValidator(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<MUCommand *>();
    m_destroyPageTimer.setSingleShot(true);
    m_destroyPageTimer.setInterval(kDestroyPageInterval);
    connect(&m_destroyPageTimer, &QTimer::timeout, this, &MUTextCommandValidator::destroyWebPage);

    m_responseTimer.setSingleShot(true);
    m_responseTimer.setInterval(kDefaultResponseTimeout);
    connect(&m_responseTimer, &QTimer::timeout, this, &MUTextCommandValidator::onResponseTimeout);

    if (MUTextProcessingService *pService = MUTextProcessingService::installed())
        pService->setProcessor(this);
}

MUTextCommandValidator::~MUTextCommandValidator()
{
    m_responseTimer.stop();
    m_destroyPageTimer.stop();
    if (m_nTicket && MUTextProcessingService::installed())
        MUTextProcessingService::installed()->drop(m_nTicket);
    // The page's load signal must not reach a validator half torn down.
    if (hasWebPage())
        MUTextProcessingService::installed()->closePage(false);
    // Commands still queued are dropped without being handed over.
    if (!m_lsPendingCommand.isEmpty())
        qWarning() << "MUTextCommandValidator: dropping" << m_lsPendingCommand.size() << "queued command(s)";
}

bool MUTextCommandValidator::hasWebPage() const
{
    MUTextProcessingService *pService = MUTextProcessingService::installed();
    return pService && pService->hasPage();
}

int MUTextCommandValidator::pendingCountOf(const MUDocument *pDocument) const
{
    int nCount = 0;
    for (const QPointer<MUDocument> &pQueued : m_lsDocument)
        nCount += pQueued == pDocument ? 1 : 0;
    return nCount;
}

void MUTextCommandValidator::addPendingCommand(MUCommand *pCmd, int nFormatId)
{
    if (!pCmd) {
        qWarning() << "MUTextCommandValidator: ignoring a null command";
        return;
    }
    m_lsPendingCommand.append(pCmd);
    m_lsFormatId.append(nFormatId);
    m_lsDocument.append(QPointer<MUDocument>(pCmd->getDocument()));
    if (m_lsPendingCommand.size() == 1)
        processNextCommand();
}

bool MUTextCommandValidator::takesOver(MUCommand *pCmd)
{
    if (!pCmd)
        return false;
    if (!m_lsPendingCommand.isEmpty()) {
        addPendingCommand(pCmd, -1);
        return true;
    }
    return refused(pCmd);
}

bool MUTextCommandValidator::refused(MUCommand *pCmd)
{
    const QString strUnresolved = pCmd->unresolvedAction();
    if (strUnresolved.isEmpty())
        return false;
    MUActionTable::refuse(strUnresolved);
    emit commandSubmitted(pCmd);
    delete pCmd;
    return true;
}

void MUTextCommandValidator::processNextCommand()
{
    // The head is already in its text pass (for instance when a command
    // handed over queued another one from within its own run).
    while (!m_lsPendingCommand.isEmpty() && m_lsPendingAction.isEmpty()) {
        MUCommand *pHead = m_lsPendingCommand.first();
        if (m_lsFormatId.first() != -1 && m_lsDocument.first()) {
            for (MUCommandAction *pAction : pHead->getActions()) {
                if (pAction && pAction->m_nActionId == MUElementCommandAction::ChangeText
                    && pAction->m_lsParams.size() > 1 && pAction->m_lsParams.at(1))
                    m_lsPendingAction.append(pAction);
            }
        }
        if (!m_lsPendingAction.isEmpty()) {
            processNextAction();
            return;
        }
        submitCurrentCommand();
    }
}

void MUTextCommandValidator::processNextAction()
{
    if (m_lsPendingAction.isEmpty() || m_nTicket)
        return; // nothing to work on, or a request is out already
    if (!hasWebPage()) {
        MUTextProcessingService *pService = MUTextProcessingService::installed();
        if (!pService) {
            abandonTextPass("no text-processing service is installed");
            return;
        }
        QPointer<MUTextCommandValidator> pSelf(this);
        pService->setProcessor(this);
        m_responseTimer.start();
        if (!pService->openPage([pSelf](bool bOk) {
                if (pSelf)
                    pSelf->onPageLoadFinished(bOk);
            })) {
            m_responseTimer.stop();
            abandonTextPass("no web channel for the text-processing page");
        }
        return;
    }
    if (m_destroyPageTimer.isActive())
        m_destroyPageTimer.stop();
    // The page is connected: from now on each request keeps its own time.
    m_responseTimer.stop();
    const QString strRaw = m_lsPendingAction.first()->m_lsParams.at(1)->getAsString().simplified();
    QPointer<MUTextCommandValidator> pSelf(this);
    m_nTicket = MUTextProcessingService::installed()->ask(
        m_responseTimer.interval(), [pSelf](bool bAnswered, const QString &strHtml) {
            if (pSelf)
                pSelf->onTextProcessed(bAnswered, strHtml);
        });
    emit removeFormat(m_nTicket, strRaw, m_lsFormatId.first());
}

void MUTextCommandValidator::onHtmlProcessed(quint64 nTicket, QString strHtml)
{
    // Only the answer to the request out ends it: a page calling twice, or
    // an answer to a request given up, changes nothing.
    if (MUTextProcessingService *pService = MUTextProcessingService::installed())
        pService->answer(nTicket, strHtml);
}

void MUTextCommandValidator::onTextProcessed(bool bAnswered, const QString &strHtml)
{
    m_nTicket = 0;
    if (m_lsPendingAction.isEmpty())
        return;
    if (!bAnswered) {
        abandonTextPass("the text-processing page did not answer in time, reloaded or stopped");
        return;
    }
    MUCommandAction *pAction = m_lsPendingAction.takeFirst();
    pAction->m_lsParams.at(1)->setValue(strHtml);
    if (!m_lsPendingAction.isEmpty()) {
        processNextAction();
        return;
    }
    if (hasWebPage())
        m_destroyPageTimer.start();
    submitCurrentCommand();
    processNextCommand();
}

void MUTextCommandValidator::submitCurrentCommand()
{
    if (m_lsPendingCommand.isEmpty())
        return;
    m_lsFormatId.removeFirst();
    MUCommand *pCmd = m_lsPendingCommand.takeFirst();
    const QPointer<MUDocument> pDocument = m_lsDocument.takeFirst();
    if (pDocument && refused(pCmd))
        return;
    if (pDocument) {
        pDocument->submitCommand(pCmd, true);
        emit commandSubmitted(pCmd);
        return;
    }
    // Its document was closed while the command waited: there is no undo
    // stack to take it. Whoever waits for it is released, then it goes.
    qWarning() << "MUTextCommandValidator: the document of a queued command is gone; the command is dropped";
    emit commandSubmitted(pCmd);
    delete pCmd;
}

void MUTextCommandValidator::onPageLoadFinished(bool bOk)
{
    if (bOk)
        return; // the page calls processNextAction() once it is connected
    if (!m_lsPendingAction.isEmpty()) {
        abandonTextPass("the text-processing page failed to load, reloaded or stopped");
        return;
    }
    // Idle: the next pass gets a fresh page.
    releasePage();
}

void MUTextCommandValidator::onResponseTimeout()
{
    abandonTextPass("the text-processing page did not answer in time");
}

void MUTextCommandValidator::abandonTextPass(const char *pReason)
{
    if (m_lsPendingAction.isEmpty())
        return;
    qWarning() << "MUTextCommandValidator:" << pReason << "- the command keeps its text unchanged";
    m_responseTimer.stop();
    m_lsPendingAction.clear();
    if (m_nTicket && MUTextProcessingService::installed())
        MUTextProcessingService::installed()->drop(m_nTicket);
    m_nTicket = 0;
    // A page in an unknown state is not reused; a late answer from it finds
    // nothing pending.
    releasePage();
    submitCurrentCommand();
    processNextCommand();
}

void MUTextCommandValidator::releasePage()
{
    m_destroyPageTimer.stop();
    // May be called from within the page's own signal.
    if (hasWebPage())
        MUTextProcessingService::installed()->closePage(true);
}

void MUTextCommandValidator::destroyWebPage()
{
    if (m_lsPendingAction.isEmpty() && hasWebPage())
        MUTextProcessingService::installed()->closePage(false);
}
