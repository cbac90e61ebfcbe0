#include "ui/mutexthelperpage.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"

#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>

namespace {
const char kTextProcessorObject[] = "text_processor";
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
    if (m_pChannel && m_pProcessor)
        m_pChannel->deregisterObject(m_pProcessor);
}

void MUTextHelperPage::attachChannel(QWebChannel *pChannel, const QUrl &urlServer)
{
    if (m_pChannel && m_pChannel != pChannel && m_pProcessor)
        m_pChannel->deregisterObject(m_pProcessor);
    const bool bNewChannel = m_pChannel != pChannel;
    m_pChannel = pChannel;
    m_urlServer = urlServer;
    if (bNewChannel && m_pChannel && m_pProcessor)
        m_pChannel->registerObject(QString::fromLatin1(kTextProcessorObject), m_pProcessor);
}

void MUTextHelperPage::setProcessor(QObject *pProcessor)
{
    if (!m_pChannel)
        attachHostChannel();
    if (m_pProcessor == pProcessor)
        return;
    if (m_pChannel && m_pProcessor)
        m_pChannel->deregisterObject(m_pProcessor);
    m_pProcessor = pProcessor;
    if (m_pChannel && m_pProcessor)
        m_pChannel->registerObject(QString::fromLatin1(kTextProcessorObject), m_pProcessor);
}

QUrl MUTextHelperPage::pageUrl() const
{
    QUrl url = QUrl::fromLocalFile(ICore::resourcePath() + QStringLiteral("/resources/helperhtml/mutexteditorhelper.html"));
    QUrl urlServer = m_urlServer;
    // The host's server may have started listening after the page was attached.
    if (MainWindow *pWindow = ICore::getMainWindow()) {
        if (pWindow->getServer() && m_pChannel && pWindow->getChannel() == m_pChannel)
            urlServer = pWindow->getServer()->serverUrl();
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"), urlServer.toString(QUrl::FullyEncoded));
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
    m_pWebPage = new QWebEnginePage(this);
    connect(m_pWebPage, &QWebEnginePage::loadFinished, this, [fnLoaded](bool bOk) {
        if (fnLoaded)
            fnLoaded(bOk);
    });
    m_pWebPage->load(pageUrl());
    return true;
}

void MUTextHelperPage::closePage(bool bDeferred)
{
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
