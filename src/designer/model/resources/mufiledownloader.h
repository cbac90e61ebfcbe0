#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

// One GET of one address through the shared access manager. A finished
// request counts as succeeded only without a network error and with an HTTP
// status of 2xx; a failed request leaves no data behind. TLS errors are
// never ignored and redirects are not followed.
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

    QByteArray m_baData;
    QUrl m_url;
    QPointer<QNetworkReply> m_pReply;
    int m_nTransferTimeoutMs = 30000;
    bool m_bSucceeded = false;
    bool m_bAborted = false;
    int m_nHttpStatus = 0;
    QString m_strError;
    QByteArray m_baErrorReply;
};
