#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

// One GET of one address through the shared access manager. A finished
// request counts as succeeded only without a network error and with an HTTP
// status of 2xx; a failed request leaves no data behind. TLS errors are
// never ignored and redirects are not followed. The reply is read as it
// comes and never beyond its size limit: a longer reply (one announced as
// longer, or one that runs on) is stopped there and fails with a message, so
// that no reply can fill the memory.
class MUFileDownloader : public QObject
{
    Q_OBJECT
public:
    MUFileDownloader(const QUrl& url, QObject* pParent);
    MUFileDownloader(const QString& strUrl, QObject* pParent);
    ~MUFileDownloader() override;

    // Starts the GET; downloaded() follows when the reply is finished. A
    // request still running is dropped: only the newest reply is kept.
    void requestDownload();
    // Stops a running request; downloaded() follows with a failure.
    void abort();

    QByteArray downloadedData() const { return m_baData; }
    // The most bytes a reply may have; a font file is the largest thing
    // fetched, and the largest of the service's are a few tens of MB.
    static constexpr qint64 DefaultMaxBytes = 64 * 1024 * 1024;
    void setMaxBytes(qint64 nBytes) { m_nMaxBytes = nBytes; }
    qint64 getMaxBytes() const { return m_nMaxBytes; }
    // The bytes of the running (or last) reply read so far.
    qint64 bytesRead() const { return m_nBytesRead; }
    QUrl getUrl() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    // Longest time without data before the transfer counts as failed.
    void setTransferTimeout(int nMs) { m_nTransferTimeoutMs = nMs; }
    int getTransferTimeout() const { return m_nTransferTimeoutMs; }

    bool isRunning() const { return !m_pReply.isNull(); }
    bool isSucceeded() const { return m_bSucceeded; }
    int getHttpStatus() const { return m_nHttpStatus; }
    // Why the last request failed; never holds the address's query.
    QString getErrorString() const { return m_strError; }
    // The start of the body a server sent with a failing HTTP status (a
    // service's own account of the failure); empty otherwise.
    QByteArray errorReply() const { return m_baErrorReply; }

signals:
    void downloaded();

public slots:
    void fileDownloaded();

private:
    void dropReply();
    void readSome(QNetworkReply* pReply);
    void refuseTooLarge();

    QByteArray m_baData;
    // What the running reply delivered so far.
    QByteArray m_baReceived;
    QUrl m_url;
    QPointer<QNetworkReply> m_pReply;
    int m_nTransferTimeoutMs = 30000;
    bool m_bSucceeded = false;
    bool m_bAborted = false;
    bool m_bTooLarge = false;
    qint64 m_nMaxBytes = DefaultMaxBytes;
    qint64 m_nBytesRead = 0;
    int m_nHttpStatus = 0;
    QString m_strError;
    QByteArray m_baErrorReply;
};
