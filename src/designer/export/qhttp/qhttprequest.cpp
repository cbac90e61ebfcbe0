/*
 * Turns the request target into the parts a handler asks for. parseTarget() cuts m_baTarget, which
 * must be filled first, into raw pieces with http-parser; the accessors decode or join those
 * pieces at each call.
 */
#include "export/qhttp/qhttprequest.h"

#include "export/qhttp/qhttpconnection.h"

#include <http_parser.h>

namespace qhttp {
namespace server {

QHttpRequest::QHttpRequest(QHttpConnection* pConnection)
    : QObject(pConnection)
    , m_pConnection(pConnection)
{
    if (pConnection)
        m_remoteAddress = pConnection->peerAddress();
}

bool QHttpRequest::parseTarget(bool bConnect)
{
    // Emptied first, so a target that fails to parse leaves no pieces of an earlier one.
    m_baRawPath.clear();
    m_baQuery.clear();
    m_baTargetHost.clear();
    m_baTargetPort.clear();
    if (m_baTarget.isEmpty())
        return false;

    http_parser_url url;
    http_parser_url_init(&url);
    // With the CONNECT flag http-parser accepts only the "host:port" form.
    if (http_parser_parse_url(m_baTarget.constData(), size_t(m_baTarget.size()), bConnect ? 1 : 0, &url) != 0)
        return false;
    // A part the target lacks comes back empty: "/a%20b?x=1" gives path "/a%20b", query "x=1" and
    // no host.
    auto field = [&](int nField) {
        if (!(url.field_set & (1 << nField)))
            return QByteArray();
        return m_baTarget.mid(url.field_data[nField].off, url.field_data[nField].len);
    };
    m_baRawPath = field(UF_PATH);
    m_baQuery = field(UF_QUERY);
    m_baTargetHost = field(UF_HOST);
    m_baTargetPort = field(UF_PORT);
    return true;
}

QHttpConnection* QHttpRequest::connection() const
{
    return m_pConnection;
}

QString QHttpRequest::path() const
{
    // With its full length: a decoded NUL stays in, for the caller to refuse.
    const QByteArray baDecoded = QByteArray::fromPercentEncoding(m_baRawPath);
    return QString::fromUtf8(baDecoded.constData(), baDecoded.size());
}

QByteArray QHttpRequest::targetAuthority() const
{
    if (m_baTargetHost.isEmpty())
        return QByteArray();
    // The parser strips the brackets of an IPv6 literal; put them back.
    QByteArray baHost = m_baTargetHost.contains(':') ? "[" + m_baTargetHost + "]" : m_baTargetHost;
    if (!m_baTargetPort.isEmpty())
        baHost += ":" + m_baTargetPort;
    return baHost;
}

QUrl QHttpRequest::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // An absolute target's authority wins over the Host header.
    const QByteArray baAuthority = hasAuthorityInTarget() ? targetAuthority() : header("host");
    url.setAuthority(QString::fromLatin1(baAuthority));
    // path() has already undone the escapes: "/a%2541" is now "/a%41", whose "%41" must stay
    // literal and not be decoded again.
    url.setPath(path(), QUrl::DecodedMode);
    if (!m_baQuery.isEmpty())
        url.setQuery(QString::fromUtf8(m_baQuery));
    return url;
}

} // namespace server
} // namespace qhttp
