#pragma once

#include "export/qhttp/qhttpfwd.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace qhttp {
namespace server {

// A parsed request (line and headers; the body is not kept).
class QHttpRequest : public QObject
{
    Q_OBJECT
public:
    THttpMethod method() const { return m_eMethod; }
    // The method as sent, e.g. "GET".
    const QByteArray& methodString() const { return m_baMethod; }
    // "1.1" or "1.0".
    QString httpVersion() const { return QStringLiteral("%1.%2").arg(m_nMajor).arg(m_nMinor); }

    // The request target exactly as sent.
    const QByteArray& target() const { return m_baTarget; }
    // The path of the target with percent escapes undone (UTF-8), without
    // query and fragment. Leading double slashes are kept as sent.
    QString path() const;
    // The undecoded query, without "?".
    const QByteArray& query() const { return m_baQuery; }
    // The target as a URL: host and port from an absolute target, else from
    // the Host header.
    QUrl url() const;

    // Header names in lower case; repeated headers joined by ", ".
    const THeaderHash& headers() const { return m_hashHeaders; }
    QByteArray header(const QByteArray& baName) const { return m_hashHeaders.value(headerKey(baName)); }

    // True when the target carried its own authority (absolute form).
    bool hasAuthorityInTarget() const { return !m_baTargetHost.isEmpty(); }
    // Host and optional port of an absolute target, e.g. "127.0.0.1:8080".
    QByteArray targetAuthority() const;

    bool isKeepAlive() const { return m_bKeepAlive; }
    QHostAddress remoteAddress() const { return m_remoteAddress; }

    // The connection that carries the request; null once it is gone.
    QHttpConnection* connection() const;

private:
    friend class QHttpConnection;
    explicit QHttpRequest(QHttpConnection* pConnection);
    // Splits the target into path, query and authority; false when it is
    // not a valid request target.
    bool parseTarget(bool bConnect);

    QPointer<QHttpConnection> m_pConnection;
    QHostAddress m_remoteAddress;
    THttpMethod m_eMethod = EHTTP_OTHER;
    QByteArray m_baMethod;
    int m_nMajor = 1;
    int m_nMinor = 1;
    QByteArray m_baTarget;
    QByteArray m_baRawPath;
    QByteArray m_baQuery;
    QByteArray m_baTargetHost;
    QByteArray m_baTargetPort;
    THeaderHash m_hashHeaders;
    bool m_bKeepAlive = true;
};

} // namespace server
} // namespace qhttp
