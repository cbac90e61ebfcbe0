#pragma once

#include "core/pagechannel.h"
#include "model/resources/mediaresource.h"
#include "model/util/isingleton.h"
#include "ui/mupagerequest.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>

class MUDocument;
class MUWebEngineView;

// Learns the length, picture size and (for video) a thumbnail of media
// files by letting a hidden page of the resource folder open them, one at
// a time, over the host's web channel (object "info_getter@<scope>", named
// for each page that is made, which only that page reaches: see
// MUPageChannel). Each answer
// is stored in MUMediaMetadataManager and announced to the views as the
// notification 55 [resource, format]. The page is released after
// kIdleMs without work and loaded again for the next probe.
//
// Both exchanges with the page are requests to it (MUPageRequest): a page
// is asked to say it is ready, with a ticket in its address that names its
// load (pageLoad()), and each file is asked with a ticket of its own that
// the answer echoes. An answer for a probe that was given up, or from
// another page or load, is dropped.
//
// A page that fails to load, reloads, crashes, or gives no answer (and, for
// a video, no paint after it) within probeTimeout(), counts as a failed
// probe: the entry is dropped and the page loaded afresh, so one bad file
// or a wedged page never stalls the probes behind it. The page holds the
// last file it was asked about until it is asked about another: when that
// file's project closes, the page goes with it.
class MUMediaInfoGetter : public QObject, public ISingleton<MUMediaInfoGetter>
{
    Q_OBJECT
    friend class ISingleton<MUMediaInfoGetter>;

public:
    static constexpr int kIdleMs = 10000;
    static constexpr int kProbeTimeoutMs = 15000;
    static constexpr int kThumbnailWidth = 120;
    static constexpr int kThumbnailHeight = 90;

    // The view is left to the main window that owns it.
    ~MUMediaInfoGetter() override;

    // Queues a probe of one format; a pair that waits already is ignored.
    void addPendingResource(MUDocument *pDocument, MediaResource *pResource, MediaResource::MediaFormat nFormat);
    bool resourceExisted(MediaResource *pResource, MediaResource::MediaFormat nFormat) const;
    int pendingCount() const { return m_lsResources.size(); }

    // The probe view while a page is loaded; null otherwise.
    MUWebEngineView *webView() const;
    bool isPageReady() const { return m_bPageReady; }
    QTimer *idleTimer() { return &m_idleTimer; }
    // How long the page may take to say it is ready, to answer a probe, or
    // to paint a video's frame after its answer; read when each begins.
    void setProbeTimeout(int nMs) { m_nProbeTimeoutMs = nMs; }
    int probeTimeout() const { return m_nProbeTimeoutMs; }
    // The page's address: the resource folder's probe page with the
    // channel's address and the getter's name for it in its query.
    QUrl pageUrl() const;

    // The load of the page shown now, named by the ticket of its ready
    // request; 0 without a page.
    quint64 pageLoad() const;
    // The ticket of the probe out now; 0 when none is.
    quint64 currentTicket() const { return m_nTicket; }

signals:
    // Asks the page of load nLoad to probe the file at that address: the
    // file's address in the project scheme, which names no folder.
    void getInfo(quint64 nLoad, quint64 nTicket, QString strAddress);

public slots:
    // Called by the page over the web channel: the answers to the requests
    // of those tickets.
    void pageReady(quint64 nLoad);
    void onMetadataLoaded(quint64 nTicket, QString strMetadata);
    void cancelCurrentLoadingProcess(quint64 nTicket);

private slots:
    void destroyWebView();
    void submitChanges();
    void onDocClosed();
    void onLoadFinished(bool bOk);
    void onProbeTimeout();

private:
    MUMediaInfoGetter();
    void processNextResources();
    // The probe of the head ended: answered (with its metadata, or refused
    // when strMetadata is null), or not.
    void onProbeEnded(bool bAnswered, const QVariant &metadata);
    void removeHead();
    void removeEntriesOf(MUDocument *pDocument);
    void dropEntriesOf(MUDocument *pDocument);
    void endRepaintWait();
    void finishProbe();
    void watchDocument(MUDocument *pDocument);
    void unwatchDocument(MUDocument *pDocument);
    // Follows the project whose file the page is asked about, watched until
    // the page holds another's or goes.
    void setPageDocument(MUDocument *pDocument);

    QList<MediaResource *> m_lsResources;
    QList<MediaResource::MediaFormat> m_lsFormats;
    QList<MUDocument *> m_lsDocuments;
    QString m_strMetadata;
    // The picture the page sent with its answer; null when it sent none.
    QPixmap m_thumbnail;
    bool m_bPageReady = false;
    // The view's first load has finished.
    bool m_bLoaded = false;
    // The ticket of the ready request of the view shown now, which names
    // its load in the page's address.
    quint64 m_nReadyTicket = 0;
    // The getInfo out whose entry is not yet stored or dropped; 0 for none.
    quint64 m_nTicket = 0;
    bool m_bAwaitingPaint = false;
    QPointer<MUWebEngineView> m_pWebView;
    // The project whose file the page was last asked about; null when the
    // page holds none.
    MUDocument *m_pPageDocument = nullptr;
    QTimer m_idleTimer;
    int m_nProbeTimeoutMs = kProbeTimeoutMs;
    // The paint of a video's frame after its answer.
    QTimer m_paintTimer;
    QMetaObject::Connection m_connRendered;
    // The getter on the host's channel, for the page of the moment.
    MUPageChannel m_channel{this, QStringLiteral("info_getter")};
    // Last, so that it goes first: no answer reaches members already gone.
    MUPageRequester m_requests;
};
