#include "panels/media/mumediainfogetter.h"

#include "canvas/muwebengineview.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/webchannelserver.h"
#include "model/document/mudocument.h"
#include "model/resources/mumediametadatamanager.h"
#include "model/resources/muresourcemanager.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>

namespace {
const char kInfoGetterObject[] = "info_getter";
const int kOffscreen = -31000;
} // namespace

MUMediaInfoGetter::MUMediaInfoGetter()
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kIdleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &MUMediaInfoGetter::destroyWebView);
    m_probeTimer.setSingleShot(true);
    m_probeTimer.setInterval(kProbeTimeoutMs);
    connect(&m_probeTimer, &QTimer::timeout, this, &MUMediaInfoGetter::onProbeTimeout);
    attachHostChannel();
}

MUMediaInfoGetter::~MUMediaInfoGetter()
{
    if (m_pChannel)
        m_pChannel->deregisterObject(this);
}

void MUMediaInfoGetter::attachHostChannel()
{
    MainWindow *pWindow = ICore::getMainWindow();
    QWebChannel *pChannel = pWindow ? pWindow->getChannel() : nullptr;
    if (!pChannel || pChannel == m_pChannel)
        return;
    if (m_pChannel)
        m_pChannel->deregisterObject(this);
    m_pChannel = pChannel;
    m_urlServer = pWindow->getServer() ? pWindow->getServer()->serverUrl() : QUrl();
    m_pChannel->registerObject(QString::fromLatin1(kInfoGetterObject), this);
}

MUWebEngineView *MUMediaInfoGetter::webView() const
{
    return m_pWebView.data();
}

QUrl MUMediaInfoGetter::pageUrl() const
{
    QUrl url = QUrl::fromLocalFile(ICore::resourcePath() + QStringLiteral("/resources/helperhtml/mumediainfogetter.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"), m_urlServer.toString(QUrl::FullyEncoded));
    url.setQuery(query);
    return url;
}

bool MUMediaInfoGetter::resourceExisted(MediaResource *pResource, MediaResource::MediaFormat nFormat) const
{
    for (int i = 0; i < m_lsResources.size(); ++i) {
        if (m_lsResources.at(i) == pResource && m_lsFormats.at(i) == nFormat)
            return true;
    }
    return false;
}

void MUMediaInfoGetter::watchDocument(MUDocument *pDocument)
{
    connect(pDocument, &IDocument::aboutToClose, this, &MUMediaInfoGetter::onDocClosed);
    // A document deleted without closing must not leave its resources here.
    connect(pDocument, &QObject::destroyed, this, [this, pDocument] {
        if (m_lsDocuments.contains(pDocument)) {
            if (m_bInFlight)
                m_bCancel = true;
            removeEntriesOf(pDocument);
        }
    });
}

void MUMediaInfoGetter::unwatchDocument(MUDocument *pDocument)
{
    disconnect(pDocument, nullptr, this, nullptr);
}

void MUMediaInfoGetter::addPendingResource(MUDocument *pDocument, MediaResource *pResource,
                                           MediaResource::MediaFormat nFormat)
{
    if (!pDocument || !pResource || resourceExisted(pResource, nFormat))
        return;
    m_lsResources << pResource;
    m_lsFormats << nFormat;
    if (!m_lsDocuments.contains(pDocument))
        watchDocument(pDocument);
    m_lsDocuments << pDocument;
    if (m_lsResources.size() == 1)
        processNextResources();
}

void MUMediaInfoGetter::processNextResources()
{
    if (m_lsResources.isEmpty()) {
        if (m_pWebView && !m_idleTimer.isActive())
            m_idleTimer.start();
        return;
    }
    if (!m_pWebView) {
        // A new page has been asked nothing yet (the old one may have gone
        // with the main window).
        finishProbe();
        m_bCancel = false;
        attachHostChannel();
        MainWindow *pWindow = ICore::getMainWindow();
        m_pWebView = new MUWebEngineView(pWindow);
        // A window of its own, off screen: a child of a hidden main window
        // would never paint, and a video's thumbnail needs a painted frame.
        m_pWebView->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        m_pWebView->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pWebView->setContextMenuPolicy(Qt::NoContextMenu);
        m_bPageReady = false;
        m_pWebView->setGeometry(kOffscreen, kOffscreen, kThumbnailWidth, kThumbnailHeight);
        m_pWebView->show();
        m_connLoad = connect(m_pWebView, &QWebEngineView::loadFinished, this, &MUMediaInfoGetter::onLoadFinished);
        m_probeTimer.start();
        m_pWebView->load(pageUrl());
        return;
    }
    if (!m_bPageReady)
        return;
    m_idleTimer.stop();
    const QString strPath = m_lsDocuments.first()->getResourceManager()
        ? m_lsDocuments.first()->getResourceManager()->getAbsTempFilename(m_lsResources.first(), m_lsFormats.first())
        : QString();
    if (strPath.isEmpty()) {
        // No file of that format, or a name that leaves the resource folder.
        removeHead();
        processNextResources();
        return;
    }
    m_bInFlight = true;
    m_probeTimer.start();
    emit getInfo(strPath);
}

void MUMediaInfoGetter::pageReady()
{
    m_bPageReady = true;
    if (!m_bInFlight)
        m_probeTimer.stop();
    processNextResources();
}

void MUMediaInfoGetter::onLoadFinished(bool bOk)
{
    disconnect(m_connLoad);
    if (bOk || m_bPageReady)
        return;
    onProbeTimeout();
}

void MUMediaInfoGetter::onMetadataLoaded(QString strMetadata)
{
    if (m_bCancel) {
        m_bCancel = false;
        finishProbe();
        processNextResources();
        return;
    }
    if (m_lsResources.isEmpty() || !m_bInFlight || m_bAwaitingPaint)
        return;
    m_strMetadata = strMetadata;
    m_thumbnail = QPixmap();
    if (m_lsResources.first()->getType() != MUResource::ResourceVideo || !m_pWebView) {
        submitChanges();
        return;
    }
    // The page's own picture of the frame: no wait for the view to show it,
    // which on a loaded machine may come late.
    const QString strPicture =
        QJsonDocument::fromJson(strMetadata.toUtf8()).object().value(QStringLiteral("thumbnail")).toString();
    const QString strPrefix = QStringLiteral("data:image/png;base64,");
    if (strPicture.startsWith(strPrefix)) {
        const QImage image =
            QImage::fromData(QByteArray::fromBase64(strPicture.mid(strPrefix.size()).toLatin1()), "PNG");
        if (!image.isNull()) {
            m_thumbnail = QPixmap::fromImage(
                image.scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            submitChanges();
            return;
        }
    }
    m_bAwaitingPaint = true;
    m_connRendered = connect(m_pWebView, &MUWebEngineView::webContentRendered, this, &MUMediaInfoGetter::submitChanges);
    m_pWebView->setWaitingRepaint(true);
    // The frame may have been painted before the answer came: ask for one.
    if (auto *pRender = qobject_cast<QWidget *>(m_pWebView->renderWidget()))
        pRender->update();
    m_pWebView->update();
}

void MUMediaInfoGetter::endRepaintWait()
{
    if (m_pWebView)
        m_pWebView->setWaitingRepaint(false);
    disconnect(m_connRendered);
    m_bAwaitingPaint = false;
}

void MUMediaInfoGetter::finishProbe()
{
    endRepaintWait();
    m_bInFlight = false;
    m_probeTimer.stop();
}

void MUMediaInfoGetter::removeHead()
{
    if (m_lsResources.isEmpty())
        return;
    MUDocument *pDocument = m_lsDocuments.takeFirst();
    m_lsResources.removeFirst();
    m_lsFormats.removeFirst();
    if (!m_lsDocuments.contains(pDocument))
        unwatchDocument(pDocument);
}

void MUMediaInfoGetter::submitChanges()
{
    if (m_bCancel) {
        m_bCancel = false;
        finishProbe();
        processNextResources();
        return;
    }
    if (m_lsResources.isEmpty() || !m_bInFlight)
        return;
    MediaResource *pResource = m_lsResources.first();
    const MediaResource::MediaFormat nFormat = m_lsFormats.first();
    MUDocument *pDocument = m_lsDocuments.first();
    const bool bVideo = pResource->getType() == MUResource::ResourceVideo;
    endRepaintWait();
    removeHead();

    QJsonObject joMetadata = MUMediaMetadataManager::fromPageText(m_strMetadata);
    if (bVideo && (m_pWebView || !m_thumbnail.isNull())) {
        QPixmap pixmap(kThumbnailWidth, kThumbnailHeight);
        pixmap.fill(Qt::black);
        if (!m_thumbnail.isNull())
            pixmap = m_thumbnail;
        else
            m_pWebView->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_thumbnail = QPixmap();
        const QString strKey = MUMediaMetadataManager::thumbnailKey(pResource->getUuid(), nFormat);
        QPixmapCache::insert(strKey, pixmap);
        joMetadata.insert(QStringLiteral("thumbnail_uuid"), strKey);
    }
    MUMediaMetadataManager::addMetadata(pResource, nFormat, joMetadata);

    auto *pCommand = new MUCommand(pDocument, QString(), this, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::MediaInfoArrived, pDocument, 1, true);
    pAction->m_lsParams << new MUCmdParam(static_cast<MUResource *>(pResource), false)
                        << new MUCmdParam(int(nFormat));
    pCommand->addAction(pAction);
    pCommand->redo();
    delete pCommand;

    m_bCancel = false;
    finishProbe();
    processNextResources();
}

void MUMediaInfoGetter::cancelCurrentLoadingProcess()
{
    if (m_bCancel) {
        m_bCancel = false;
        finishProbe();
        processNextResources();
        return;
    }
    // Only the answer to the request that is out counts.
    if (!m_bInFlight || m_bAwaitingPaint)
        return;
    finishProbe();
    removeHead();
    processNextResources();
}

void MUMediaInfoGetter::onProbeTimeout()
{
    if (m_bCancel)
        m_bCancel = false;
    else
        removeHead();
    finishProbe();
    // The page may be wedged: the next entry gets a fresh one.
    destroyWebView();
    processNextResources();
}

void MUMediaInfoGetter::removeEntriesOf(MUDocument *pDocument)
{
    for (int i = m_lsDocuments.size() - 1; i >= 0; --i) {
        if (m_lsDocuments.at(i) == pDocument) {
            m_lsDocuments.removeAt(i);
            m_lsResources.removeAt(i);
            m_lsFormats.removeAt(i);
        }
    }
    unwatchDocument(pDocument);
}

void MUMediaInfoGetter::onDocClosed()
{
    auto *pDocument = qobject_cast<MUDocument *>(sender());
    if (!pDocument)
        return;
    // The answer to the request that is out is dropped; its handler sends
    // the new head. Without a request out there is nothing to drop.
    if (m_bInFlight)
        m_bCancel = true;
    removeEntriesOf(pDocument);
}

void MUMediaInfoGetter::destroyWebView()
{
    m_idleTimer.stop();
    if (m_pWebView) {
        disconnect(m_pWebView, nullptr, this, nullptr);
        m_pWebView->hide();
        // Possibly inside one of the view's own signals.
        m_pWebView->deleteLater();
        m_pWebView = nullptr;
    }
    m_bPageReady = false;
    if (m_bInFlight) {
        finishProbe();
        m_bCancel = false;
    }
}
