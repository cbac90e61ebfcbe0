#include "commands/mutextcommandvalidator.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"
#include "model/document/mudocument.h"

#include <QDebug>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>

namespace {

const int kDestroyPageInterval = 10000;
const int kDefaultResponseTimeout = 30000;
const char kObjectName[] = "text_processor";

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

    if (MainWindow *pWindow = ICore::getMainWindow()) {
        if (pWindow->getChannel() && pWindow->getServer())
            attachChannel(pWindow->getChannel(), pWindow->getServer()->serverUrl());
    }
}

MUTextCommandValidator::~MUTextCommandValidator()
{
    if (m_pChannel)
        m_pChannel->deregisterObject(this);
    m_responseTimer.stop();
    m_destroyPageTimer.stop();
    if (m_pWebPage) {
        // Its load signal must not reach a validator half torn down.
        disconnect(m_pWebPage, nullptr, this, nullptr);
        delete m_pWebPage;
        m_pWebPage = nullptr;
    }
    // Commands still queued are dropped without being handed over.
    if (!m_lsPendingCommand.isEmpty())
        qWarning() << "MUTextCommandValidator: dropping" << m_lsPendingCommand.size() << "queued command(s)";
}

void MUTextCommandValidator::attachChannel(QWebChannel *pChannel, const QUrl &urlServer)
{
    if (m_pChannel && m_pChannel != pChannel)
        m_pChannel->deregisterObject(this);
    m_pChannel = pChannel;
    m_urlServer = urlServer;
    if (pChannel)
        pChannel->registerObject(QString::fromLatin1(kObjectName), this);
}

QUrl MUTextCommandValidator::pageUrl() const
{
    QUrl url = QUrl::fromLocalFile(ICore::resourcePath() + QStringLiteral("/resources/helperhtml/mutexteditorhelper.html"));
    QUrl urlServer = m_urlServer;
    // The host's server may have started listening after the validator was made.
    if (MainWindow *pWindow = ICore::getMainWindow()) {
        if (pWindow->getServer() && m_pChannel && pWindow->getChannel() == m_pChannel)
            urlServer = pWindow->getServer()->serverUrl();
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"), urlServer.toString(QUrl::FullyEncoded));
    url.setQuery(query);
    return url;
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
    if (m_lsPendingAction.isEmpty() || m_bAwaitingAnswer)
        return; // nothing to work on, or a request is out already
    if (!m_pWebPage) {
        if (!m_pChannel) {
            abandonTextPass("no web channel for the text-processing page");
            return;
        }
        m_pWebPage = new QWebEnginePage(this);
        connect(m_pWebPage, &QWebEnginePage::loadFinished, this, &MUTextCommandValidator::onPageLoadFinished);
        m_responseTimer.start();
        m_pWebPage->load(pageUrl());
        return;
    }
    if (m_destroyPageTimer.isActive())
        m_destroyPageTimer.stop();
    const QString strRaw = m_lsPendingAction.first()->m_lsParams.at(1)->getAsString().simplified();
    m_bAwaitingAnswer = true;
    m_responseTimer.start();
    emit removeFormat(strRaw, m_lsFormatId.first());
}

void MUTextCommandValidator::onHtmlProcessed(QString strHtml)
{
    // An answer nobody asked for (a page calling twice, or an answer after
    // the time-out) changes nothing.
    if (!m_bAwaitingAnswer || m_lsPendingAction.isEmpty())
        return;
    m_bAwaitingAnswer = false;
    m_responseTimer.stop();
    MUCommandAction *pAction = m_lsPendingAction.takeFirst();
    pAction->m_lsParams.at(1)->setValue(strHtml);
    if (!m_lsPendingAction.isEmpty()) {
        processNextAction();
        return;
    }
    if (m_pWebPage)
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
    abandonTextPass("the text-processing page failed to load");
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
    m_bAwaitingAnswer = false;
    // A page in an unknown state is not reused; a late answer from it finds
    // nothing pending.
    releasePage();
    submitCurrentCommand();
    processNextCommand();
}

void MUTextCommandValidator::releasePage()
{
    m_destroyPageTimer.stop();
    if (!m_pWebPage)
        return;
    QWebEnginePage *pPage = m_pWebPage;
    m_pWebPage = nullptr;
    disconnect(pPage, nullptr, this, nullptr);
    // May be called from within the page's own signal.
    pPage->deleteLater();
}

void MUTextCommandValidator::destroyWebPage()
{
    if (m_lsPendingAction.isEmpty()) {
        delete m_pWebPage;
        m_pWebPage = nullptr;
    }
}
