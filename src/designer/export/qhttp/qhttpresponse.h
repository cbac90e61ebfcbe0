#pragma once

#include "export/qhttp/qhttpfwd.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

namespace qhttp {
namespace server {

// The answer to one request. Status and headers go out with the first
// write() or with end(). Without a "content-length" header the body is sent
// chunked (HTTP/1.1) or delimited by closing the connection (HTTP/1.0);
// end() before any write() sets the length itself. The answer to a HEAD
// request carries the headers only: body bytes are counted, not sent.
class QHttpResponse : public QObject
{
    Q_OBJECT
public:
    void setStatusCode(int nStatus);
    int statusCode() const { return m_nStatus; }

    // Sets a header (the name is stored in lower case); a second call with
    // the same name replaces the value. Ignored once the headers are sent.
    void addHeader(const QByteArray& baName, const QByteArray& baValue);
    QByteArray header(const QByteArray& baName) const;
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return m_lsHeaders; }

    void write(const QByteArray& baData);
    // Writes the last data and ends the response. Nothing may be written after it.
    void end(const QByteArray& baData = QByteArray());

    bool isHeaderSent() const { return m_bHeaderSent; }
    bool isEnded() const { return m_bEnded; }
    // Whether the answer is to a HEAD request (no body on the wire).
    bool isHeadResponse() const { return m_bHead; }

    QHttpConnection* connection() const;

    // A time in the HTTP date form, e.g. "Thu, 04 Mar 2021 05:06:07 GMT".
    static QByteArray formatDate(qint64 nSecsSinceEpoch);

signals:
    // Everything written so far has left for the client.
    void allBytesWritten();
    // The response has ended; bLast when the connection closes after it.
    void done(bool bLast);

private:
    friend class QHttpConnection;
    QHttpResponse(QHttpConnection* pConnection, bool bHead, bool bKeepAlive, int nMinorVersion);
    void writeHead(bool bEnding, qint64 nEndLength);
    void writeBody(const QByteArray& baData);
    void send(const QByteArray& baData);
    void flushHead();

    QPointer<QHttpConnection> m_pConnection;
    int m_nStatus = ESTATUS_OK;
    QList<QPair<QByteArray, QByteArray>> m_lsHeaders;
    bool m_bHead = false;
    bool m_bKeepAlive = true;
    int m_nMinorVersion = 1;
    bool m_bHeaderSent = false;
    bool m_bEnded = false;
    bool m_bEnding = false; // inside end(): its writes need no "all written" report
    bool m_bChunked = false;
    qint64 m_nDeclaredLength = -1; // -1: no content-length
    qint64 m_nBodyWritten = 0;
    // Status line and headers, held back to travel with the first body bytes.
    QByteArray m_baHeadPending;
};

} // namespace server
} // namespace qhttp
