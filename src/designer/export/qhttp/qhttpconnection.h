#pragma once

#include "export/qhttp/qhttpfwd.h"
#include "export/qhttp/qhttprequest.h"
#include "export/qhttp/qhttpresponse.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <memory>

class QSocketNotifier;
class QTimer;
struct http_parser;

namespace qhttp {
namespace server {

// One client connection: parses requests one at a time and lets exactly one
// response be active. Further requests that the client sends meanwhile
// (pipelining) wait until that response has ended. The connection reads
// and writes its descriptor itself: a socket object would ask the system
// how much is there before every read and copy through its own buffers.
class QHttpConnection : public QObject
{
    Q_OBJECT
public:
    // Largest request line plus header block accepted; larger requests are
    // answered with 431 and the connection is closed.
    static constexpr int MaxHeaderBytes = 64 * 1024;
    // Input held before it is parsed: a client that sends while its answer
    // is going out is not read further than this.
    static constexpr int ReadChunkBytes = 64 * 1024;

    // Takes over the connected descriptor and closes it when it goes.
    QHttpConnection(int nDescriptor, int nIdleTimeoutMs, QObject* pParent);
    ~QHttpConnection() override;

    QHostAddress peerAddress() const { return m_peerAddress; }
    quint16 localPort() const { return m_nLocalPort; }

    // Closes the connection after the bytes already written have gone out.
    void close();

signals:
    void newRequest(qhttp::server::QHttpRequest* pRequest, qhttp::server::QHttpResponse* pResponse);
    // The client went away or the connection was closed; requests and
    // responses of this connection must not be used after this.
    void disconnected();

private slots:
    void onReadable();
    void onWritable();
    void onSocketDisconnected();
    void onIdleTimeout();
    void processInput();
    void onDirectWriteDone();

private:
    friend class QHttpResponse;
    struct Parser;

    // Called by the active response.
    void writeToSocket(const QByteArray& baData);
    void writeToSocket(const char* pData, qint64 nSize);
    // The two pieces one after the other, as one write where the system
    // takes them.
    void writeToSocket(const char* pFirst, qint64 nFirst, const char* pSecond, qint64 nSecond);
    void emitAllWritten();
    void responseEnded(QHttpResponse* pResponse, bool bKeepAlive);

    // Hands the parsed request to the handler; true when its answer ended
    // within the call and the connection is still there.
    bool dispatchRequest();
    void rejectRequest(int nStatus);
    void deleteFinished();
    void finishClose();
    void restartIdleTimer();
    // Takes what the system holds for this connection (within the input
    // limit); false when the client has closed or the connection failed.
    bool receive();
    void onAllWritten();
    void shutDownSocket();
    qint64 bytesToWrite() const { return qint64(m_baWriteBuffer.size()) - m_nWritePos; }
    bool isConnected() const { return m_nFd >= 0 && !m_bPeerGone; }

    // http-parser callbacks
    static int onMessageBegin(http_parser* pParser);
    static int onUrl(http_parser* pParser, const char* pAt, size_t nLength);
    static int onHeaderField(http_parser* pParser, const char* pAt, size_t nLength);
    static int onHeaderValue(http_parser* pParser, const char* pAt, size_t nLength);
    static int onHeadersComplete(http_parser* pParser);
    static int onMessageComplete(http_parser* pParser);
    bool countHeaderBytes(size_t nLength);
    void storeHeader();

    int m_nFd = -1;
    QSocketNotifier* m_pReadNotifier = nullptr;
    QSocketNotifier* m_pWriteNotifier = nullptr;
    QHostAddress m_peerAddress;
    quint16 m_nLocalPort = 0;
    // Bytes the system did not take at once, sent when it can.
    QByteArray m_baWriteBuffer;
    qint64 m_nWritePos = 0;
    // The client closed (or the connection failed): nothing more is
    // written, and the connection goes once what is waiting has gone out.
    bool m_bPeerGone = false;
    QTimer* m_pIdleTimer = nullptr;
    int m_nIdleTimeoutMs = 0;
    // Since the last request began or the last answer ended.
    QElapsedTimer m_lastActivity;
    std::unique_ptr<Parser> m_pParser;

    // Request being parsed.
    QPointer<QHttpRequest> m_pRequest;
    QByteArray m_baField;
    QByteArray m_baValue;
    bool m_bValueOpen = false;
    int m_nHeaderBytes = 0;
    int m_nRejectStatus = 0;

    // Input taken from the socket but not parsed yet: the bytes from
    // m_nPendingPos on.
    QByteArray m_baPending;
    int m_nPendingPos = 0;
    QPointer<QHttpResponse> m_pActiveResponse;
    QPointer<QHttpRequest> m_pActiveRequest;
    // Ended requests and responses, deleted before the next request is read.
    QList<QPointer<QObject>> m_lsFinished;
    bool m_bClosing = false;
    bool m_bShutDown = false;
    // Bytes were written since the last "all written" report.
    bool m_bWrotePending = false;
    bool m_bDirectDoneQueued = false;
    bool m_bDisconnected = false;
    // Inside the handler's call for the active request.
    bool m_bDispatching = false;
    // Set to true when the connection is deleted during a handler's call.
    bool* m_pDestroyed = nullptr;
};

} // namespace server
} // namespace qhttp
