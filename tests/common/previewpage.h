#pragma once

#include <QFile>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

// The preview hands the browser launcher a private page that forwards to
// the served address; tests read where it leads.
namespace MurelTest {

// The address the forwarding page given to the launcher leads to; empty
// when what was opened is no such page.
inline QUrl forwardedAddress(const QUrl &opened)
{
    if (!opened.isLocalFile())
        return QUrl();
    QFile file(opened.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return QUrl();
    static const QRegularExpression re(QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=([^\"]*)\">"));
    const QRegularExpressionMatch match = re.match(QString::fromUtf8(file.readAll()));
    if (!match.hasMatch())
        return QUrl();
    QString strAddress = match.captured(1);
    strAddress.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return QUrl(strAddress, QUrl::StrictMode);
}

// A request for a preview address as a browser sends it, for Qt's own
// network stack: browsers take every name under "localhost" for loopback,
// the system's resolver may not, so it goes to 127.0.0.1 with the
// address's name in its Host header.
inline QNetworkRequest loopbackRequest(const QUrl &address)
{
    QUrl url(address);
    url.setHost(QStringLiteral("127.0.0.1"));
    QNetworkRequest request(url);
    request.setRawHeader("Host", address.authority(QUrl::FullyEncoded).toLatin1());
    return request;
}

} // namespace MurelTest
