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
const char kTextProcessorObject[] = "text_processor_%1";
// The helper page, below the resource folder's "resources".
const char kHelperPage[] = "helperhtml/mutexteditorhelper.html";
// Page loads made in this run: names are never reused, so a page that was
// closed reaches no later one's processor.
int g_nLoads = 0;
} // namespace

MUTextHelperPage::MUTextHelperPage(QObject *parent) : QObject(parent)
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
    withdrawProcessor();
    m_pProcessor = pProcessor;
    if (m_pWebPage)
        publishProcessor();
}

void MUTextHelperPage::publishProcessor()
{
    if (m_pChannel && m_pProcessor && !m_strName.isEmpty())
        m_pChannel->registerObject(m_strName, m_pProcessor);
}

void MUTextHelperPage::withdrawProcessor()
{
    if (m_pChannel && m_pProcessor && !m_strName.isEmpty()
        && m_pChannel->registeredObjects().value(m_strName) == m_pProcessor)
        m_pChannel->deregisterObject(m_pProcessor);
}

QUrl MUTextHelperPage::pageUrl() const
{
    QUrl url = MUEditorPage::addressOf(QLatin1String(kHelperPage));
    QUrl urlServer = m_urlServer;
    // The host's server may have started listening after the page was attached.
    if (MainWindow *pWindow = ICore::getMainWindow()) {
        if (pWindow->getServer() && m_pChannel && pWindow->getChannel() == m_pChannel)
            urlServer = pWindow->getServer()->serverUrl();
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"), urlServer.toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("processor"), m_strName);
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
    m_strName = QString::fromLatin1(kTextProcessorObject).arg(++g_nLoads);
    publishProcessor();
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
    return MUPageRequest::ask(m_pWebPage, nTimeoutMs, nullptr,
                              [fnDone](MUPageRequestEnd eEnd, const QVariant &answer) {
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
    withdrawProcessor();
    m_strName.clear();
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
