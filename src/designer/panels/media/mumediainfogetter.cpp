#include "panels/media/mumediainfogetter.h"

#include "canvas/muwebengineview.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "model/document/mudocument.h"
#include "model/resources/mumediametadatamanager.h"
#include "model/resources/muresourcemanager.h"
#include "ui/mueditorpage.h"
#include "ui/mupagerequest.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <utility>

namespace {
// The probe page, below the resource folder's "resources".
const char kProbePage[] = "helperhtml/mumediainfogetter.html";
const int kOffscreen = -31000;
} // namespace

MUMediaInfoGetter::MUMediaInfoGetter()
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kIdleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &MUMediaInfoGetter::destroyWebView);
    m_paintTimer.setSingleShot(true);
    connect(&m_paintTimer, &QTimer::timeout, this, &MUMediaInfoGetter::onProbeTimeout);
}

MUMediaInfoGetter::~MUMediaInfoGetter() = default;

MUWebEngineView *MUMediaInfoGetter::webView() const
{
    return m_pWebView.data();
}

quint64 MUMediaInfoGetter::pageLoad() const
{
    return m_pWebView ? m_nReadyTicket : 0;
}

QUrl MUMediaInfoGetter::pageUrl() const
{
    QUrl url = MUEditorPage::addressOf(QLatin1String(kProbePage));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("webChannelBaseUrl"), m_channel.address().toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("getter"), m_channel.name());
    query.addQueryItem(QStringLiteral("load"), QString::number(m_nReadyTicket));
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
    connect(pDocument, &QObject::destroyed, this, [this, pDocument] { dropEntriesOf(pDocument); });
}

void MUMediaInfoGetter::unwatchDocument(MUDocument *pDocument)
{
    disconnect(pDocument, nullptr, this, nullptr);
}

void MUMediaInfoGetter::setPageDocument(MUDocument *pDocument)
{
    MUDocument *pPrevious = std::exchange(m_pPageDocument, pDocument);
    if (pPrevious && pPrevious != pDocument && !m_lsDocuments.contains(pPrevious))
        unwatchDocument(pPrevious);
}

void MUMediaInfoGetter::addPendingResource(MUDocument *pDocument, MediaResource *pResource,
                                           MediaResource::MediaFormat nFormat)
{
    if (!pDocument || !pResource || resourceExisted(pResource, nFormat))
        return;
    m_lsResources << pResource;
    m_lsFormats << nFormat;
    if (!m_lsDocuments.contains(pDocument) && pDocument != m_pPageDocument)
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
        // The new page's own name: no page made before reaches it.
        m_channel.renew();
        MainWindow *pWindow = ICore::getMainWindow();
        m_pWebView = new MUWebEngineView(pWindow);
        m_pWebView->setPage(new MUEditorPage(QLatin1String(kProbePage), m_pWebView));
        // A window of its own, off screen: a child of a hidden main window
        // would never paint, and a video's thumbnail needs a painted frame.
        m_pWebView->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        m_pWebView->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pWebView->setContextMenuPolicy(Qt::NoContextMenu);
        m_bPageReady = false;
        m_bLoaded = false;
        // The load the view begins now says it is ready with the ticket its
        // address names; a reload, a crash or silence gives the view up.
        m_nReadyTicket = m_requests.askOfNextLoad(m_pWebView->page(), m_nProbeTimeoutMs,
                                                  [this](MUPageRequestEnd eEnd, const QVariant &) {
                                                      // A view taken down with the window: the next
                                                      // probe makes a new one.
                                                      if (eEnd == MUPageRequestEnd::PageGone)
                                                          return;
                                                      if (eEnd != MUPageRequestEnd::Answered) {
                                                          onProbeTimeout();
                                                          return;
                                                      }
                                                      m_bPageReady = true;
                                                      processNextResources();
                                                  });
        m_pWebView->setGeometry(kOffscreen, kOffscreen, kThumbnailWidth, kThumbnailHeight);
        m_pWebView->show();
        connect(m_pWebView, &QWebEngineView::loadFinished, this, &MUMediaInfoGetter::onLoadFinished);
        // A page whose renderer went answers nothing more: a request out
        // ends by it; a page asked nothing, waiting for a paint, is given up.
        connect(m_pWebView, &QWebEngineView::renderProcessTerminated, this, [this] {
            if (m_pWebView && MUPageRequest::openCount(m_pWebView->page()) == 0)
                onProbeTimeout();
        });
        m_pWebView->load(pageUrl());
        return;
    }
    if (!m_bPageReady || m_nTicket)
        return;
    m_idleTimer.stop();
    MUResourceManager *pManager = m_lsDocuments.first()->getResourceManager();
    const QString strAddress =
        pManager ? pManager->pageUrl(m_lsResources.first()->getFileName(m_lsFormats.first())) : QString();
    if (strAddress.isEmpty()) {
        // No file of that format, or a name that leaves the resource folder.
        removeHead();
        processNextResources();
        return;
    }
    setPageDocument(m_lsDocuments.first());
    m_nTicket = m_requests.ask(m_pWebView->page(), m_nProbeTimeoutMs, [this](MUPageRequestEnd eEnd, const QVariant &metadata) {
        if (eEnd == MUPageRequestEnd::PageGone)
            finishProbe();
        else
            onProbeEnded(eEnd == MUPageRequestEnd::Answered, metadata);
    });
    emit getInfo(m_nReadyTicket, m_nTicket, strAddress);
}

void MUMediaInfoGetter::pageReady(quint64 nLoad)
{
    if (m_pWebView)
        MUPageRequest::answer(m_pWebView->page(), nLoad);
}

void MUMediaInfoGetter::onLoadFinished(bool bOk)
{
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    if (bOk || m_bPageReady)
        return;
    onProbeTimeout();
}

void MUMediaInfoGetter::onMetadataLoaded(quint64 nTicket, QString strMetadata)
{
    if (m_pWebView)
        MUPageRequest::answer(m_pWebView->page(), nTicket, strMetadata);
}

void MUMediaInfoGetter::cancelCurrentLoadingProcess(quint64 nTicket)
{
    // Answered without metadata: the page could not read the file.
    if (m_pWebView)
        MUPageRequest::answer(m_pWebView->page(), nTicket);
}

void MUMediaInfoGetter::onProbeEnded(bool bAnswered, const QVariant &metadata)
{
    if (!bAnswered) {
        onProbeTimeout();
        return;
    }
    if (!metadata.isValid() || m_lsResources.isEmpty()) {
        finishProbe();
        removeHead();
        processNextResources();
        return;
    }
    const QString strMetadata = metadata.toString();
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
    m_paintTimer.start(m_nProbeTimeoutMs);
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
    MUPageRequest::drop(m_nTicket);
    m_nTicket = 0;
    m_paintTimer.stop();
}

void MUMediaInfoGetter::removeHead()
{
    if (m_lsResources.isEmpty())
        return;
    MUDocument *pDocument = m_lsDocuments.takeFirst();
    m_lsResources.removeFirst();
    m_lsFormats.removeFirst();
    if (!m_lsDocuments.contains(pDocument) && pDocument != m_pPageDocument)
        unwatchDocument(pDocument);
}

void MUMediaInfoGetter::submitChanges()
{
    if (m_lsResources.isEmpty() || !m_nTicket)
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
    MUCommand::runOutsideHistory(pCommand);

    finishProbe();
    processNextResources();
}

void MUMediaInfoGetter::onProbeTimeout()
{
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
    if (auto *pDocument = qobject_cast<MUDocument *>(sender()))
        dropEntriesOf(pDocument);
}

void MUMediaInfoGetter::dropEntriesOf(MUDocument *pDocument)
{
    // The page holds the project's file: it goes with the project.
    const bool bPageGoes = m_pPageDocument == pDocument;
    if (!m_lsDocuments.contains(pDocument) && !bPageGoes)
        return;
    // A probe out for the document is given up: its answer, coming later
    // under its ticket, is dropped, and the next entry is asked at once.
    const bool bHeadGoes = m_nTicket && !m_lsDocuments.isEmpty() && m_lsDocuments.first() == pDocument;
    if (bHeadGoes)
        finishProbe();
    if (bPageGoes)
        destroyWebView();
    removeEntriesOf(pDocument);
    if (bHeadGoes || bPageGoes)
        processNextResources();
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
    m_bLoaded = false;
    setPageDocument(nullptr);
    m_channel.withdraw();
    // Given up before its page goes, which would end it.
    MUPageRequest::drop(m_nReadyTicket);
    m_nReadyTicket = 0;
    finishProbe();
}
