#pragma once

#include "model/resources/mediaresource.h"
#include "model/util/isingleton.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class MUDocument;
class MUWebEngineView;
class QWebChannel;

// Learns the length, picture size and (for video) a thumbnail of media
// files by letting a hidden page of the resource folder open them, one at
// a time, over the host's web channel (object "info_getter"). Each answer
// is stored in MUMediaMetadataManager and announced to the views as the
// notification 55 [resource, format]. The page is released after
// kIdleMs without work and loaded again for the next probe.
//
// A page that fails to load, or gives no answer (and, for a video, no
// paint after it) within kProbeTimeoutMs, counts as a failed probe: the
// entry is dropped and the page loaded afresh, so one bad file or a
// wedged page never stalls the probes behind it.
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
    QTimer *probeTimer() { return &m_probeTimer; }
    // The page's address: the resource folder's probe page with the
    // channel's address in its query.
    QUrl pageUrl() const;

signals:
    // Asks the page to probe the file at that absolute path.
    void getInfo(QString strFileName);

public slots:
    // Called by the page over the web channel.
    void pageReady();
    void onMetadataLoaded(QString strMetadata);
    void cancelCurrentLoadingProcess();

private slots:
    void destroyWebView();
    void submitChanges();
    void onDocClosed();
    void onLoadFinished(bool bOk);
    void onProbeTimeout();

private:
    MUMediaInfoGetter();
    void processNextResources();
    // Registers on the host main window's channel when not done yet.
    void attachHostChannel();
    void removeHead();
    void removeEntriesOf(MUDocument *pDocument);
    void endRepaintWait();
    void finishProbe();
    void watchDocument(MUDocument *pDocument);
    void unwatchDocument(MUDocument *pDocument);

    QList<MediaResource *> m_lsResources;
    QList<MediaResource::MediaFormat> m_lsFormats;
    QList<MUDocument *> m_lsDocuments;
    QString m_strMetadata;
    // The picture the page sent with its answer; null when it sent none.
    QPixmap m_thumbnail;
    bool m_bCancel = false;
    bool m_bPageReady = false;
    // A getInfo is out and its entry not yet stored or dropped.
    bool m_bInFlight = false;
    bool m_bAwaitingPaint = false;
    QPointer<MUWebEngineView> m_pWebView;
    QTimer m_idleTimer;
    QTimer m_probeTimer;
    QPointer<QWebChannel> m_pChannel;
    QUrl m_urlServer;
    QMetaObject::Connection m_connRendered;
    QMetaObject::Connection m_connLoad;
};
