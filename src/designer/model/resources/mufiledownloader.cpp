/*
 * Fetches one URL into memory and emits downloaded() when the transfer ends, well or badly.
 * requestDownload() starts it, readSome() gathers the bytes as they arrive, and fileDownloaded()
 * turns the finished reply into either data or an error text. A timeout, a cancel and a refusal
 * for size all arrive there too, told apart by the two flags. m_pReply is set only while a
 * transfer is under way.
 */
#include "model/resources/mufiledownloader.h"

#include "model/resources/munetworkaccessmanager.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

MUFileDownloader::MUFileDownloader(const QUrl& url, QObject* pParent)
    : QObject(pParent)
    , m_url(url)
{
}

MUFileDownloader::MUFileDownloader(const QString& strUrl, QObject* pParent)
    : QObject(pParent)
    , m_url(QUrl(strUrl, QUrl::TolerantMode))
{
}

MUFileDownloader::~MUFileDownloader()
{
    dropReply();
}

void MUFileDownloader::dropReply()
{
    if (m_pReply.isNull())
        return;
    QNetworkReply* pReply = m_pReply.data();
    // Cleared and disconnected before abort(), which emits finished() at once: otherwise the
    // dropped transfer would be reported through downloaded().
    m_pReply.clear();
    disconnect(pReply, nullptr, this, nullptr);
    if (pReply->isRunning())
        pReply->abort();
    pReply->deleteLater();
}

namespace {

// What a reply may hold before it is read: the network stops taking more
// until then.
constexpr qint64 kReadBufferBytes = 1024 * 1024;
// An account of a failure is short; a server that sends more is cut.
constexpr qint64 kErrorReplyMax = 16 * 1024;

} // namespace

void MUFileDownloader::requestDownload()
{
    // A transfer still running is discarded without a downloaded() of its own. The data of an
    // earlier one stays in m_baData until this one ends.
    dropReply();
    m_bAborted = false;
    m_bTooLarge = false;
    m_baReceived.clear();
    m_nBytesRead = 0;

    QNetworkRequest request(m_url);
    // Redirects are not followed: a 302 comes back as a finished reply and fails the status test
    // in fileDownloaded().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_nTransferTimeoutMs);
    QNetworkReply* pReply = MUNetworkAccessManager::getInstance()->getNAM()->get(request);
    pReply->setReadBufferSize(kReadBufferBytes);
    m_pReply = pReply;
    // No finished() is left to wait for here, so downloaded() is emitted before requestDownload()
    // returns.
    if (pReply->isFinished()) {
        fileDownloaded();
        return;
    }
    connect(pReply, &QNetworkReply::metaDataChanged, this, [this, pReply]() {
        // A reply that says it is longer is refused before it is read.
        bool bKnown = false;
        const qint64 nLength = pReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&bKnown);
        if (bKnown && nLength > m_nMaxBytes)
            refuseTooLarge();
    });
    connect(pReply, &QIODevice::readyRead, this, [this, pReply]() { readSome(pReply); });
    connect(pReply, &QNetworkReply::finished, this, &MUFileDownloader::fileDownloaded);
}

void MUFileDownloader::readSome(QNetworkReply* pReply)
{
    if (m_bTooLarge)
        return;
    // One byte beyond the limit tells a reply that is too long.
    const qint64 nRoom = m_nMaxBytes + 1 - m_baReceived.size();
    if (nRoom > 0)
        m_baReceived += pReply->read(nRoom);
    m_nBytesRead = m_baReceived.size();
    if (m_nBytesRead > m_nMaxBytes)
        refuseTooLarge();
}

void MUFileDownloader::refuseTooLarge()
{
    if (m_bTooLarge || m_pReply.isNull())
        return;
    // Set before abort(), since fileDownloaded() runs inside that call and picks its error text by
    // this flag.
    m_bTooLarge = true;
    // abort() emits finished(), which takes the reply as a failure.
    m_pReply->abort();
}

void MUFileDownloader::abort()
{
    if (m_pReply.isNull())
        return;
    // A timeout ends with the same OperationCanceledError; this flag alone marks the cancel as
    // asked for.
    m_bAborted = true;
    // abort() emits finished(), which takes the reply as a failure.
    m_pReply->abort();
}

void MUFileDownloader::fileDownloaded()
{
    if (m_pReply.isNull())
        return;
    QNetworkReply* pReply = m_pReply.data();
    if (sender() && sender() != pReply)
        return;
    m_pReply.clear();
    disconnect(pReply, nullptr, this, nullptr);

    m_nHttpStatus = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = pReply->error();
    m_bSucceeded = false;
    m_strError.clear();
    readSome(pReply);
    // The order of these tests matters. A refused reply also carries OperationCanceledError, so
    // size comes first; a transfer cut off after its headers may hold status 200, so the cancel
    // cases come before the status.
    if (m_bTooLarge) {
        m_strError = tr("The reply is larger than %1 MB, the most this download takes").arg(m_nMaxBytes / (1024 * 1024.0), 0, 'g', 3);
    } else if (error != QNetworkReply::NoError) {
        if (error == QNetworkReply::OperationCanceledError && !m_bAborted)
            m_strError = tr("The transfer timed out");
        else if (error == QNetworkReply::OperationCanceledError)
            m_strError = tr("The transfer was cancelled");
        else if (m_nHttpStatus != 0)
            m_strError = tr("The server replied with HTTP status %1").arg(m_nHttpStatus);
        else
            m_strError = tr("Network error %1")
                             .arg(QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)));
    } else if (m_url.scheme().startsWith("http", Qt::CaseInsensitive)
               && (m_nHttpStatus < 200 || m_nHttpStatus > 299)) {
        // Reached without a network error. Schemes other than http and https, such as file, give
        // no status (0 here) and are not held to 200 to 299.
        m_strError = tr("The server replied with HTTP status %1").arg(m_nHttpStatus);
    } else {
        m_bSucceeded = true;
    }

    m_baErrorReply.clear();
    if (m_bSucceeded) {
        m_baData = std::move(m_baReceived);
        m_baReceived = QByteArray();
    } else {
        // The body is kept only when the server answered with a failing status, as its own account
        // of the failure; after a network error without a status it stays empty.
        if (m_nHttpStatus != 0 && (m_nHttpStatus < 200 || m_nHttpStatus > 299))
            m_baErrorReply = m_baReceived.left(kErrorReplyMax);
        m_baReceived = QByteArray();
        m_baData.clear();
        // Query and user info can hold keys or passwords, so they stay out of the log.
        qWarning() << "Download failed:" << m_url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) << m_strError;
    }
    pReply->deleteLater();
    // Comes last, with the results set and m_pReply null, so a connected slot can read them or
    // call requestDownload() again.
    emit downloaded();
}
