#include "export/qhttp/qhttpresponse.h"

#include "export/qhttp/qhttpconnection.h"

#include <QDateTime>

#include <http_parser.h>

#include <cstring>

namespace qhttp {
namespace server {

namespace {

bool isToken(const QByteArray& baName)
{
    if (baName.isEmpty())
        return false;
    // Checked per header of every answer: no string is made for it.
    static const char acMarks[] = "!#$%&'*+-.^_`|~";
    for (char c : baName) {
        const bool bAlnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!bAlnum && (c == '\0' || !std::strchr(acMarks, c)))
            return false;
    }
    return true;
}

// Whether a header value holds no line break and no NUL, in one pass.
bool isFieldValue(const QByteArray& baValue)
{
    for (char c : baValue) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

// Compares a stored (lower-case) name with a literal: lengths first, with
// no pass to measure the literal.
template <int N>
bool isHeaderName(const QByteArray& baName, const char (&acName)[N])
{
    return baName.size() == N - 1 && std::memcmp(baName.constData(), acName, N - 1) == 0;
}

} // namespace

QHttpResponse::QHttpResponse(QHttpConnection* pConnection, bool bHead, bool bKeepAlive, int nMinorVersion)
    : QObject(pConnection)
    , m_pConnection(pConnection)
    , m_bHead(bHead)
    , m_bKeepAlive(bKeepAlive)
    , m_nMinorVersion(nMinorVersion)
{
}

QByteArray QHttpResponse::formatDate(qint64 nSecsSinceEpoch)
{
    // Fixed English names: the form does not depend on the user's locale
    // or time zone.
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime dateTime = QDateTime::fromSecsSinceEpoch(nSecsSinceEpoch, Qt::UTC);
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    return QByteArray(days[date.dayOfWeek() - 1]) + ", "
        + QByteArray::number(date.day()).rightJustified(2, '0') + ' ' + months[date.month() - 1] + ' '
        + QByteArray::number(date.year()).rightJustified(4, '0') + ' '
        + QByteArray::number(time.hour()).rightJustified(2, '0') + ':'
        + QByteArray::number(time.minute()).rightJustified(2, '0') + ':'
        + QByteArray::number(time.second()).rightJustified(2, '0') + " GMT";
}

QHttpConnection* QHttpResponse::connection() const
{
    return m_pConnection;
}

void QHttpResponse::setStatusCode(int nStatus)
{
    if (m_bHeaderSent) {
        qWarning() << "HTTP response: status set after the headers were sent";
        return;
    }
    if (nStatus < 100 || nStatus > 999) {
        qWarning() << "HTTP response: invalid status" << nStatus;
        return;
    }
    m_nStatus = nStatus;
}

void QHttpResponse::addHeader(const QByteArray& baName, const QByteArray& baValue)
{
    if (m_bHeaderSent) {
        qWarning() << "HTTP response: header" << baName << "set after the headers were sent";
        return;
    }
    // A line break in a value would let it forge further headers.
    if (!isToken(baName) || !isFieldValue(baValue)) {
        qWarning() << "HTTP response: refused header" << baName;
        return;
    }
    const QByteArray baKey = headerKey(baName);
    for (auto& header : m_lsHeaders) {
        if (header.first == baKey) {
            header.second = baValue;
            return;
        }
    }
    if (m_lsHeaders.isEmpty())
        m_lsHeaders.reserve(12);
    m_lsHeaders.append(qMakePair(baKey, baValue));
}

QByteArray QHttpResponse::header(const QByteArray& baName) const
{
    const QByteArray baKey = headerKey(baName);
    for (const auto& header : m_lsHeaders) {
        if (header.first == baKey)
            return header.second;
    }
    return QByteArray();
}

void QHttpResponse::writeHead(bool bEnding, qint64 nEndLength)
{
    m_bHeaderSent = true;

    // The head is written straight into one buffer; the headers are taken
    // in their order, the layer's own after them.
    QByteArray& baHead = m_baHeadPending;
    baHead.reserve(512);
    baHead += "HTTP/1.1 ";
    baHead += QByteArray::number(m_nStatus);
    baHead += ' ';
    baHead += http_status_str(static_cast<http_status>(m_nStatus));
    baHead += "\r\n";
    bool bDate = false;
    for (const auto& header : qAsConst(m_lsHeaders)) {
        // Framing is the layer's business: a caller's transfer-encoding is dropped.
        if (isHeaderName(header.first, "transfer-encoding"))
            continue;
        if (isHeaderName(header.first, "content-length")) {
            bool bOk = false;
            const qint64 nLength = header.second.trimmed().toLongLong(&bOk);
            if (!bOk || nLength < 0)
                continue;
            m_nDeclaredLength = nLength;
        }
        if (isHeaderName(header.first, "connection")) {
            if (header.second.trimmed().toLower() == "close")
                m_bKeepAlive = false;
            continue;
        }
        if (isHeaderName(header.first, "date"))
            bDate = !header.second.isEmpty();
        baHead += header.first;
        baHead += ": ";
        baHead += header.second;
        baHead += "\r\n";
    }
    if (m_nDeclaredLength < 0) {
        if (bEnding) {
            m_nDeclaredLength = nEndLength;
            baHead += "content-length: ";
            baHead += QByteArray::number(nEndLength);
            baHead += "\r\n";
        } else if (m_nMinorVersion >= 1) {
            m_bChunked = true;
            baHead += "transfer-encoding: chunked\r\n";
        } else {
            // An HTTP/1.0 client learns where the body ends when the connection closes.
            m_bKeepAlive = false;
        }
    }
    if (!bDate) {
        // The answers of one second share their date, made once.
        thread_local qint64 nDateSecs = -1;
        thread_local QByteArray baDate;
        const qint64 nNow = QDateTime::currentSecsSinceEpoch();
        if (nNow != nDateSecs) {
            baDate = formatDate(nNow);
            nDateSecs = nNow;
        }
        baHead += "date: ";
        baHead += baDate;
        baHead += "\r\n";
    }
    baHead += m_bKeepAlive ? "connection: keep-alive\r\n\r\n" : "connection: close\r\n\r\n";
}

void QHttpResponse::flushHead()
{
    if (m_baHeadPending.isEmpty())
        return;
    if (m_pConnection)
        m_pConnection->writeToSocket(m_baHeadPending);
    m_baHeadPending.clear();
}

void QHttpResponse::send(const QByteArray& baData)
{
    if (!m_pConnection || baData.isEmpty())
        return;
    // A small first piece goes out with the headers in one write; a large
    // one is not copied for that.
    if (!m_baHeadPending.isEmpty() && baData.size() <= 64 * 1024) {
        m_pConnection->writeToSocket(m_baHeadPending.constData(), m_baHeadPending.size(), baData.constData(),
                                     baData.size());
        m_baHeadPending.clear();
        return;
    }
    flushHead();
    m_pConnection->writeToSocket(baData);
}

void QHttpResponse::writeBody(const QByteArray& baData)
{
    if (baData.isEmpty())
        return;
    if (m_bHead) {
        m_nBodyWritten += baData.size();
        return;
    }
    if (m_bChunked) {
        m_nBodyWritten += baData.size();
        send(QByteArray::number(baData.size(), 16) + "\r\n" + baData + "\r\n");
        return;
    }
    QByteArray baSend = baData;
    if (m_nDeclaredLength >= 0 && m_nBodyWritten + baData.size() > m_nDeclaredLength) {
        // Bytes past the declared length would be read as the next response.
        qWarning() << "HTTP response: body longer than its content-length; cut";
        baSend = baData.left(int(m_nDeclaredLength - m_nBodyWritten));
    }
    m_nBodyWritten += baSend.size();
    send(baSend);
}

void QHttpResponse::write(const QByteArray& baData)
{
    if (m_bEnded) {
        qWarning() << "HTTP response: write after end";
        return;
    }
    if (!m_bHeaderSent)
        writeHead(false, 0);
    writeBody(baData);
}

void QHttpResponse::end(const QByteArray& baData)
{
    if (m_bEnded)
        return;
    m_bEnding = true;
    if (!m_bHeaderSent)
        writeHead(true, baData.size());
    writeBody(baData);
    if (m_bChunked && !m_bHead)
        send("0\r\n\r\n");
    flushHead();
    // A body shorter than announced leaves the client waiting for bytes
    // that never come; closing tells it the answer is over.
    if (!m_bHead && !m_bChunked && m_nDeclaredLength >= 0 && m_nBodyWritten != m_nDeclaredLength)
        m_bKeepAlive = false;
    m_bEnded = true;
    emit done(!m_bKeepAlive);
    if (m_pConnection)
        m_pConnection->responseEnded(this, m_bKeepAlive);
}

} // namespace server
} // namespace qhttp
