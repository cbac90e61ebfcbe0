#include "ui/mutexthelperpage.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"
#include "ui/mueditorpage.h"
#include "ui/mupagerequest.h"

#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>

namespace {
const char kTextProcessorObject[] = "text_processor";
// The helper page, below the resource folder's "resources".
const char kHelperPage[] = "helperhtml/mutexteditorhelper.html";
} // namespace

MUTextHelperPage::MUTextHelperPage(QObject *parent)
    : QObject(parent), m_published(nullptr, QLatin1String(kTextProcessorObject))
{
    attachHostChannel();
}

void MUTextHelperPage::attachHostChannel()
{
    if (MainWindow *pWindow = ICore::getMainWindow()) {
        if (pWindow->getChannel() && pWindow->getServer())
            attachChannel(pWindow->getChannel(), pWindow->getServer()->serverUrl());
    }
}

MUTextHelperPage::~MUTextHelperPage()
{
    if (MUTextProcessingService::installed() == this)
        MUTextProcessingService::install(nullptr);
    closePage(false);
}

void MUTextHelperPage::attachChannel(QWebChannel *pChannel, const QUrl &urlServer)
{
    if (m_pChannel == pChannel) {
        m_urlServer = urlServer;
        return;
    }
    // A page open on the old channel has nothing to talk to any more.
    closePage(true);
    m_pChannel = pChannel;
    m_urlServer = urlServer;
}

void MUTextHelperPage::setProcessor(QObject *pProcessor)
{
    if (!m_pChannel)
        attachHostChannel();
    if (m_pProcessor == pProcessor)
        return;
    m_pProcessor = pProcessor;
    m_published.setObject(pProcessor);
}

QUrl MUTextHelperPage::serverUrl() const
{
    // The host's server may have started listening after the page was attached.
    if (MainWindow *pWindow = ICore::getMainWindow()) {
        if (pWindow->getServer() && m_pChannel && pWindow->getChannel() == m_pChannel)
            return pWindow->getServer()->serverUrl();
    }
    return m_urlServer;
}

QUrl MUTextHelperPage::pageUrl() const
{
    QUrl url = MUEditorPage::addressOf(QLatin1String(kHelperPage));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"), m_published.address().toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("processor"), m_published.name());
    url.setQuery(query);
    return url;
}

bool MUTextHelperPage::openPage(std::function<void(bool)> fnLoaded)
{
    // Installed at start-up, perhaps before the main window had its channel.
    if (!m_pChannel)
        attachHostChannel();
    if (!m_pChannel || !m_pProcessor)
        return false;
    closePage(true);
    // The processor under a name of this page's own, which no page closed
    // or replaced reaches.
    m_published.renew(m_pChannel, serverUrl());
    m_bLoaded = false;
    m_pWebPage = new MUEditorPage(QLatin1String(kHelperPage), this);
    connect(m_pWebPage, &QWebEnginePage::loadFinished, this, [this, fnLoaded](bool bOk) {
        if (m_bLoaded)
            return;
        m_bLoaded = true;
        if (fnLoaded)
            fnLoaded(bOk);
    });
    // A page that loads again, or whose renderer went, answers none of the
    // requests it had: whoever waits is told at once.
    connect(m_pWebPage, &QWebEnginePage::loadStarted, this, [this, fnLoaded]() {
        if (m_bLoaded && fnLoaded)
            fnLoaded(false);
    });
    connect(m_pWebPage, &QWebEnginePage::renderProcessTerminated, this, [fnLoaded]() {
        if (fnLoaded)
            fnLoaded(false);
    });
    m_pWebPage->load(pageUrl());
    return true;
}

quint64 MUTextHelperPage::ask(int nTimeoutMs, MUTextRequestDone fnDone)
{
    if (!m_pWebPage)
        return 0;
    return m_requests.ask(m_pWebPage, nTimeoutMs, [fnDone](MUPageRequestEnd eEnd, const QVariant &answer) {
        if (fnDone)
            fnDone(eEnd == MUPageRequestEnd::Answered, answer.toString());
    });
}

bool MUTextHelperPage::answer(quint64 nTicket, const QString &strAnswer)
{
    return m_pWebPage && MUPageRequest::answer(m_pWebPage, nTicket, strAnswer);
}

void MUTextHelperPage::drop(quint64 nTicket)
{
    MUPageRequest::drop(nTicket);
}

void MUTextHelperPage::closePage(bool bDeferred)
{
    m_published.withdraw();
    if (!m_pWebPage)
        return;
    QWebEnginePage *pPage = m_pWebPage;
    m_pWebPage = nullptr;
    disconnect(pPage, nullptr, this, nullptr);
    if (bDeferred)
        pPage->deleteLater();
    else
        delete pPage;
}
