#include "export/qhttp/qhttpconnection.h"

#include "export/qhttp/qhttprequest.h"
#include "export/qhttp/qhttpresponse.h"

#include <QSocketNotifier>
#include <QTimer>

#include <http_parser.h>

#include <cerrno>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace qhttp {
namespace server {

namespace {
// How long a closing connection waits for the client to finish sending
// before it is cut.
constexpr int LingerMs = 2000;
// How long a closing connection waits for a client that reads nothing.
constexpr int FlushTimeoutMs = 30000;
} // namespace

struct QHttpConnection::Parser
{
    http_parser parser;
    http_parser_settings settings;
};

QHttpConnection::QHttpConnection(int nDescriptor, int nIdleTimeoutMs, QObject* pParent)
    : QObject(pParent)
    , m_nFd(nDescriptor)
    , m_pParser(std::make_unique<Parser>())
{
    // Answers are written whole; holding back their last segment until the
    // client acknowledges (Nagle) only adds delay.
    const int nOne = 1;
    ::setsockopt(m_nFd, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof(nOne));
    sockaddr_storage address = {};
    socklen_t nLength = sizeof(address);
    const bool bConnected = ::getpeername(m_nFd, reinterpret_cast<sockaddr*>(&address), &nLength) == 0;
    if (bConnected)
        m_peerAddress = QHostAddress(reinterpret_cast<const sockaddr*>(&address));
    nLength = sizeof(address);
    if (::getsockname(m_nFd, reinterpret_cast<sockaddr*>(&address), &nLength) == 0) {
        if (address.ss_family == AF_INET)
            m_nLocalPort = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            m_nLocalPort = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }

    http_parser_init(&m_pParser->parser, HTTP_REQUEST);
    m_pParser->parser.data = this;
    http_parser_settings_init(&m_pParser->settings);
    m_pParser->settings.on_message_begin = &QHttpConnection::onMessageBegin;
    m_pParser->settings.on_url = &QHttpConnection::onUrl;
    m_pParser->settings.on_header_field = &QHttpConnection::onHeaderField;
    m_pParser->settings.on_header_value = &QHttpConnection::onHeaderValue;
    m_pParser->settings.on_headers_complete = &QHttpConnection::onHeadersComplete;
    m_pParser->settings.on_message_complete = &QHttpConnection::onMessageComplete;

    m_nIdleTimeoutMs = nIdleTimeoutMs;
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    m_pIdleTimer->setInterval(nIdleTimeoutMs);
    connect(m_pIdleTimer, &QTimer::timeout, this, &QHttpConnection::onIdleTimeout);
    m_lastActivity.start();
    if (nIdleTimeoutMs > 0)
        m_pIdleTimer->start();

    m_pReadNotifier = new QSocketNotifier(m_nFd, QSocketNotifier::Read, this);
    connect(m_pReadNotifier, &QSocketNotifier::activated, this, &QHttpConnection::onReadable);
    m_pWriteNotifier = new QSocketNotifier(m_nFd, QSocketNotifier::Write, this);
    m_pWriteNotifier->setEnabled(false);
    connect(m_pWriteNotifier, &QSocketNotifier::activated, this, &QHttpConnection::onWritable);

    if (!bConnected) {
        m_bPeerGone = true;
        m_pReadNotifier->setEnabled(false);
        QMetaObject::invokeMethod(this, &QHttpConnection::onSocketDisconnected, Qt::QueuedConnection);
    }
}

QHttpConnection::~QHttpConnection()
{
    if (m_pDestroyed)
        *m_pDestroyed = true;
    shutDownSocket();
    if (!m_bDisconnected) {
        m_bDisconnected = true;
        emit disconnected();
    }
}

void QHttpConnection::shutDownSocket()
{
    if (m_nFd < 0)
        return;
    // The notifiers go before the descriptor they watch.
    delete m_pReadNotifier;
    m_pReadNotifier = nullptr;
    delete m_pWriteNotifier;
    m_pWriteNotifier = nullptr;
    ::close(m_nFd);
    m_nFd = -1;
    m_baWriteBuffer = QByteArray();
    m_nWritePos = 0;
}

void QHttpConnection::restartIdleTimer()
{
    // Only the time is noted: re-arming a timer per request costs more than
    // the request. The timer, when it fires, looks at how long ago this was.
    if (m_nIdleTimeoutMs > 0 && !m_bClosing) {
        m_lastActivity.start();
        if (!m_pIdleTimer->isActive())
            m_pIdleTimer->start(m_nIdleTimeoutMs);
    }
}

void QHttpConnection::onIdleTimeout()
{
    if (m_bClosing) {
        // The client neither took the answer nor closed in time.
        shutDownSocket();
        onSocketDisconnected();
        return;
    }
    // A connection is idle from the end of its last answer; while one is
    // being sent it is not.
    if (m_pActiveResponse) {
        m_pIdleTimer->start(m_nIdleTimeoutMs);
        return;
    }
    const qint64 nIdleMs = m_lastActivity.elapsed();
    if (nIdleMs < m_nIdleTimeoutMs) {
        m_pIdleTimer->start(int(m_nIdleTimeoutMs - nIdleMs));
        return;
    }
    close();
}

void QHttpConnection::close()
{
    if (m_bClosing || m_bDisconnected)
        return;
    m_bClosing = true;
    if (!isConnected()) {
        m_pIdleTimer->stop();
        QMetaObject::invokeMethod(this, &QHttpConnection::onSocketDisconnected, Qt::QueuedConnection);
        return;
    }
    m_pIdleTimer->setInterval(FlushTimeoutMs);
    m_pIdleTimer->start();
    if (bytesToWrite() == 0)
        finishClose();
    // else onWritable finishes the close once the answer is out.
}

void QHttpConnection::finishClose()
{
    if (m_bShutDown || m_bDisconnected || m_nFd < 0)
        return;
    m_bShutDown = true;
    // Half-close and drain: closing with unread input would make the system
    // reset the connection and could destroy the answer in flight. The
    // client's own close (or the grace timer) ends it.
    ::shutdown(m_nFd, SHUT_WR);
    m_baPending.resize(0);
    m_nPendingPos = 0;
    if (m_pReadNotifier && !m_bPeerGone)
        m_pReadNotifier->setEnabled(true);
    m_pIdleTimer->setInterval(LingerMs);
    m_pIdleTimer->start();
}

void QHttpConnection::onWritable()
{
    if (m_nFd < 0)
        return;
    while (bytesToWrite() > 0) {
        const ssize_t nDone = ::send(m_nFd, m_baWriteBuffer.constData() + m_nWritePos, size_t(bytesToWrite()),
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
        if (nDone > 0) {
            m_nWritePos += nDone;
        } else if (nDone < 0 && errno == EINTR) {
            continue;
        } else if (nDone < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return; // the notifier calls again when there is room
        } else {
            // The client is gone: what was not sent never will be.
            m_bPeerGone = true;
            shutDownSocket();
            onSocketDisconnected();
            return;
        }
    }
    m_baWriteBuffer.resize(0);
    m_nWritePos = 0;
    m_pWriteNotifier->setEnabled(false);
    onAllWritten();
}

void QHttpConnection::onAllWritten()
{
    if (m_bClosing) {
        finishClose();
    } else {
        QPointer<QHttpConnection> pThis(this);
        emitAllWritten();
        if (!pThis)
            return;
    }
    // The client closed while its answer was going out: that answer has
    // gone, and so does the connection.
    if (m_bPeerGone)
        onSocketDisconnected();
}

void QHttpConnection::emitAllWritten()
{
    if (!m_bWrotePending)
        return;
    m_bWrotePending = false;
    if (m_pActiveResponse)
        emit m_pActiveResponse->allBytesWritten();
}

void QHttpConnection::onDirectWriteDone()
{
    m_bDirectDoneQueued = false;
    if (!m_bDisconnected && m_nFd >= 0 && bytesToWrite() == 0)
        onAllWritten();
}

void QHttpConnection::onSocketDisconnected()
{
    if (m_bDisconnected)
        return;
    m_bDisconnected = true;
    m_pIdleTimer->stop();
    shutDownSocket();
    emit disconnected();
    deleteLater();
}

bool QHttpConnection::receive()
{
    if (m_nPendingPos > 0) {
        m_baPending.remove(0, m_nPendingPos);
        m_nPendingPos = 0;
    }
    const int nHeld = m_baPending.size();
    if (nHeld >= ReadChunkBytes) {
        // Full: the rest waits in the system until this has been parsed.
        m_pReadNotifier->setEnabled(false);
        return true;
    }
    // Reserved once, so that emptying the buffer does not free it.
    if (m_baPending.capacity() < ReadChunkBytes)
        m_baPending.reserve(ReadChunkBytes);
    m_baPending.resize(ReadChunkBytes);
    ssize_t nRead = 0;
    do {
        nRead = ::recv(m_nFd, m_baPending.data() + nHeld, size_t(ReadChunkBytes - nHeld), MSG_DONTWAIT);
    } while (nRead < 0 && errno == EINTR);
    m_baPending.resize(nHeld + int(qMax<ssize_t>(0, nRead)));
    if (nRead > 0)
        return true;
    return nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void QHttpConnection::onReadable()
{
    if (m_bDisconnected || m_nFd < 0 || m_bPeerGone)
        return;
    const int nHeld = m_baPending.size() - m_nPendingPos;
    if (!receive()) {
        // The client closed its side or the connection failed: what it
        // sent is not answered further; an answer still going out is
        // finished first.
        m_bPeerGone = true;
        m_pReadNotifier->setEnabled(false);
        if (bytesToWrite() == 0)
            onSocketDisconnected();
        return;
    }
    if (m_bClosing) {
        m_baPending.resize(0);
        m_nPendingPos = 0;
        return;
    }
    if (m_baPending.size() - m_nPendingPos > nHeld)
        restartIdleTimer();
    if (!m_pActiveResponse)
        processInput();
}

void QHttpConnection::deleteFinished()
{
    const auto lsFinished = m_lsFinished;
    m_lsFinished.clear();
    for (const QPointer<QObject>& pObject : lsFinished)
        delete pObject.data();
}

void QHttpConnection::processInput()
{
    // Called from the event loop only, never from inside a handler, so the
    // objects of ended requests can go now.
    deleteFinished();
    http_parser* pParser = &m_pParser->parser;
    while (!m_bDisconnected && !m_bClosing && !m_pActiveResponse) {
        // The objects of an answer that ended within its handler's call go
        // before the next request is read.
        if (!m_lsFinished.isEmpty())
            deleteFinished();
        const int nAvailable = m_baPending.size() - m_nPendingPos;
        if (nAvailable <= 0)
            break; // the read notifier brings more
        const size_t nParsed = http_parser_execute(pParser, &m_pParser->settings,
                                                   m_baPending.constData() + m_nPendingPos, size_t(nAvailable));
        const http_errno eError = HTTP_PARSER_ERRNO(pParser);
        m_nPendingPos += int(qMin(nParsed, size_t(nAvailable)));
        if (m_nPendingPos >= m_baPending.size()) {
            m_baPending.resize(0);
            m_nPendingPos = 0;
        }
        if (eError == HPE_PAUSED) {
            // An answer ended within the handler's call lets the next request
            // be taken here and now, without a pass of the event loop.
            if (!dispatchRequest())
                return;
            continue;
        }
        if (eError != HPE_OK) {
            int nStatus = m_nRejectStatus;
            if (nStatus == 0)
                nStatus = eError == HPE_HEADER_OVERFLOW ? ESTATUS_REQUEST_HEADER_FIELDS_TOO_LARGE : ESTATUS_BAD_REQUEST;
            rejectRequest(nStatus);
            return;
        }
        if (m_baPending.size() > m_nPendingPos) {
            // The parser stopped without a reason it reports.
            rejectRequest(ESTATUS_BAD_REQUEST);
            return;
        }
    }
    // Input held back while the buffer was full may be taken again.
    if (!m_bDisconnected && !m_bPeerGone && m_pReadNotifier && !m_pReadNotifier->isEnabled())
        m_pReadNotifier->setEnabled(true);
}

bool QHttpConnection::dispatchRequest()
{
    QHttpRequest* pRequest = m_pRequest;
    m_pRequest = nullptr;
    if (!pRequest) {
        rejectRequest(ESTATUS_BAD_REQUEST);
        return false;
    }
    // After an upgrade request the stream is no longer HTTP: answer, then close.
    if (m_pParser->parser.upgrade)
        pRequest->m_bKeepAlive = false;
    auto* pResponse = new QHttpResponse(this, pRequest->m_eMethod == EHTTP_HEAD, pRequest->m_bKeepAlive, pRequest->m_nMinor);
    m_pActiveResponse = pResponse;
    m_pActiveRequest = pRequest;
    // A handler may delete the connection (by stopping the server).
    bool bDestroyed = false;
    bool* pOuterDestroyed = m_pDestroyed;
    m_pDestroyed = &bDestroyed;
    m_bDispatching = true;
    emit newRequest(pRequest, pResponse);
    if (bDestroyed) {
        if (pOuterDestroyed)
            *pOuterDestroyed = true;
        return false;
    }
    m_pDestroyed = pOuterDestroyed;
    m_bDispatching = false;
    return !m_pActiveResponse;
}

void QHttpConnection::writeToSocket(const QByteArray& baData)
{
    writeToSocket(baData.constData(), baData.size());
}

void QHttpConnection::writeToSocket(const char* pData, qint64 nSize)
{
    writeToSocket(nullptr, 0, pData, nSize);
}

void QHttpConnection::writeToSocket(const char* pFirst, qint64 nFirst, const char* pSecond, qint64 nSecond)
{
    nFirst = qMax<qint64>(0, nFirst);
    nSecond = qMax<qint64>(0, nSecond);
    const qint64 nSize = nFirst + nSecond;
    if (m_bDisconnected || !isConnected() || nSize <= 0)
        return;
    m_bWrotePending = true;
    // While nothing waits to be sent, bytes go straight to the system, both
    // pieces in one call. What it does not take now waits, in order, for
    // the write notifier.
    qint64 nSent = 0;
    if (bytesToWrite() == 0) {
        while (nSent < nSize) {
            iovec aPieces[2];
            int nPieces = 0;
            if (nSent < nFirst) {
                aPieces[nPieces].iov_base = const_cast<char*>(pFirst + nSent);
                aPieces[nPieces++].iov_len = size_t(nFirst - nSent);
            }
            if (nSecond > 0) {
                const qint64 nSecondSent = qMax<qint64>(0, nSent - nFirst);
                aPieces[nPieces].iov_base = const_cast<char*>(pSecond + nSecondSent);
                aPieces[nPieces++].iov_len = size_t(nSecond - nSecondSent);
            }
            msghdr message = {};
            message.msg_iov = aPieces;
            message.msg_iovlen = size_t(nPieces);
            const ssize_t nDone = ::sendmsg(m_nFd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (nDone > 0) {
                nSent += nDone;
            } else if (nDone < 0 && errno == EINTR) {
                continue;
            } else if (nDone < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                // The client is gone; the connection ends on the next pass
                // of the event loop, not within the writer's call.
                m_bPeerGone = true;
                if (m_pReadNotifier)
                    m_pReadNotifier->setEnabled(false);
                QMetaObject::invokeMethod(this, &QHttpConnection::onSocketDisconnected, Qt::QueuedConnection);
                return;
            } else {
                break; // full
            }
        }
    }
    if (nSent < nSize) {
        // Reserved, so that the space stays for the next block of a large
        // answer once this one has gone.
        m_baWriteBuffer.reserve(m_baWriteBuffer.size() + int(nSize - nSent));
        if (nSent < nFirst)
            m_baWriteBuffer.append(pFirst + nSent, int(nFirst - nSent));
        const qint64 nSecondSent = qMax<qint64>(0, nSent - nFirst);
        if (nSecondSent < nSecond)
            m_baWriteBuffer.append(pSecond + nSecondSent, int(nSecond - nSecondSent));
        m_pWriteNotifier->setEnabled(true);
    } else if (!m_bDirectDoneQueued && m_pActiveResponse && !m_pActiveResponse->m_bEnding) {
        // Nothing waits to be sent, so the notifier will not report; do it
        // on the next pass of the event loop, not from within the writer's call.
        m_bDirectDoneQueued = true;
        QMetaObject::invokeMethod(this, &QHttpConnection::onDirectWriteDone, Qt::QueuedConnection);
    }
}

void QHttpConnection::responseEnded(QHttpResponse* pResponse, bool bKeepAlive)
{
    if (pResponse != m_pActiveResponse)
        return;
    m_pActiveResponse = nullptr;
    // A large answer's send space is not kept by an idle connection.
    if (bytesToWrite() == 0 && m_baWriteBuffer.capacity() > ReadChunkBytes) {
        m_baWriteBuffer = QByteArray();
        m_nWritePos = 0;
    }
    m_lsFinished << QPointer<QObject>(pResponse) << QPointer<QObject>(m_pActiveRequest.data());
    m_pActiveRequest = nullptr;
    if (m_bDisconnected)
        return;
    if (!bKeepAlive) {
        close();
        return;
    }
    http_parser_pause(&m_pParser->parser, 0);
    restartIdleTimer();
    // Not from within the handler's own call: the next request is taken
    // once the handler has returned, by the loop that dispatched it, or on
    // the next pass of the event loop for an answer that ended later.
    if (!m_bDispatching)
        QMetaObject::invokeMethod(this, &QHttpConnection::processInput, Qt::QueuedConnection);
}

void QHttpConnection::rejectRequest(int nStatus)
{
    delete m_pRequest;
    m_pRequest = nullptr;
    QByteArray baAnswer = "HTTP/1.1 " + QByteArray::number(nStatus) + ' '
        + QByteArray(http_status_str(static_cast<http_status>(nStatus)))
        + "\r\ncontent-length: 0\r\nconnection: close\r\n\r\n";
    writeToSocket(baAnswer);
    close();
}

bool QHttpConnection::countHeaderBytes(size_t nLength)
{
    m_nHeaderBytes += int(qMin(nLength, size_t(MaxHeaderBytes) + 1));
    return m_nHeaderBytes <= MaxHeaderBytes;
}

void QHttpConnection::storeHeader()
{
    const QByteArray baName = headerKey(m_baField.trimmed());
    const QByteArray baValue = m_baValue.trimmed();
    if (m_pRequest && !baName.isEmpty()) {
        THeaderHash& hash = m_pRequest->m_hashHeaders;
        auto it = hash.find(baName);
        if (it == hash.end())
            hash.insert(baName, baValue);
        else
            it.value() += ", " + baValue;
    }
    m_baField.clear();
    m_baValue.clear();
    m_bValueOpen = false;
}

int QHttpConnection::onMessageBegin(http_parser* pParser)
{
    auto* pThis = static_cast<QHttpConnection*>(pParser->data);
    delete pThis->m_pRequest;
    pThis->m_pRequest = new QHttpRequest(pThis);
    pThis->m_baField.clear();
    pThis->m_baValue.clear();
    pThis->m_bValueOpen = false;
    pThis->m_nHeaderBytes = 0;
    pThis->m_nRejectStatus = 0;
    return 0;
}

int QHttpConnection::onUrl(http_parser* pParser, const char* pAt, size_t nLength)
{
    auto* pThis = static_cast<QHttpConnection*>(pParser->data);
    if (!pThis->countHeaderBytes(nLength)) {
        pThis->m_nRejectStatus = 414;
        return -1;
    }
    pThis->m_pRequest->m_baTarget.append(pAt, int(nLength));
    return 0;
}

int QHttpConnection::onHeaderField(http_parser* pParser, const char* pAt, size_t nLength)
{
    auto* pThis = static_cast<QHttpConnection*>(pParser->data);
    if (!pThis->countHeaderBytes(nLength)) {
        pThis->m_nRejectStatus = ESTATUS_REQUEST_HEADER_FIELDS_TOO_LARGE;
        return -1;
    }
    if (pThis->m_bValueOpen)
        pThis->storeHeader();
    pThis->m_baField.append(pAt, int(nLength));
    return 0;
}

int QHttpConnection::onHeaderValue(http_parser* pParser, const char* pAt, size_t nLength)
{
    auto* pThis = static_cast<QHttpConnection*>(pParser->data);
    if (!pThis->countHeaderBytes(nLength)) {
        pThis->m_nRejectStatus = ESTATUS_REQUEST_HEADER_FIELDS_TOO_LARGE;
        return -1;
    }
    pThis->m_bValueOpen = true;
    pThis->m_baValue.append(pAt, int(nLength));
    return 0;
}

int QHttpConnection::onHeadersComplete(http_parser* pParser)
{
    auto* pThis = static_cast<QHttpConnection*>(pParser->data);
    QHttpRequest* pRequest = pThis->m_pRequest;
    if (!pThis->m_baField.isEmpty())
        pThis->storeHeader();

    const auto eMethod = static_cast<http_method>(pParser->method);
    if (eMethod == HTTP_CONNECT) {
        pThis->m_nRejectStatus = ESTATUS_NOT_IMPLEMENTED;
        return -1;
    }
    // The parser's names are static: shared, not copied.
    const char* pszMethod = http_method_str(eMethod);
    pRequest->m_baMethod = QByteArray::fromRawData(pszMethod, int(qstrlen(pszMethod)));
    switch (eMethod) {
    case HTTP_DELETE: pRequest->m_eMethod = EHTTP_DELETE; break;
    case HTTP_GET: pRequest->m_eMethod = EHTTP_GET; break;
    case HTTP_HEAD: pRequest->m_eMethod = EHTTP_HEAD; break;
    case HTTP_POST: pRequest->m_eMethod = EHTTP_POST; break;
    case HTTP_PUT: pRequest->m_eMethod = EHTTP_PUT; break;
    case HTTP_OPTIONS: pRequest->m_eMethod = EHTTP_OPTIONS; break;
    default: pRequest->m_eMethod = EHTTP_OTHER; break;
    }
    pRequest->m_nMajor = pParser->http_major;
    pRequest->m_nMinor = pParser->http_minor;
    pRequest->m_bKeepAlive = http_should_keep_alive(pParser) != 0;
    if (!pRequest->parseTarget(false)) {
        pThis->m_nRejectStatus = ESTATUS_BAD_REQUEST;
        return -1;
    }
    // A client that waits for leave to send its body gets it; the body is
    // read and dropped.
    const auto itExpect = pRequest->m_hashHeaders.constFind(QByteArrayLiteral("expect"));
    if (itExpect != pRequest->m_hashHeaders.constEnd() && pRequest->m_nMinor >= 1
        && itExpect.value().compare("100-continue", Qt::CaseInsensitive) == 0)
        pThis->writeToSocket("HTTP/1.1 100 Continue\r\n\r\n");
    return 0;
}

int QHttpConnection::onMessageComplete(http_parser* pParser)
{
    // One request at a time: stop here until its response has ended.
    http_parser_pause(pParser, 1);
    return 0;
}

} // namespace server
} // namespace qhttp
