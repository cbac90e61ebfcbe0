/*
 * Downloads the web-font catalogue and keeps its families as a list of owned MUGoogleFontInfo
 * records. requestCatalogue builds the address from the shared service configuration and passes it
 * to requestDownload, which checks it and starts one reused downloader. When that finishes,
 * downloadJsonStringFromGoogleCompleted records the outcome, replaces the list if the reply is
 * valid and emits downloadJsonCompleted. Requests refused before any download go through failSoon,
 * which sets the same state and emits the same signal, so listeners handle one path.
 */
#include "model/resources/mugooglefontparsingdataman.h"

#include "model/resources/mufiledownloader.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/munetworkaccessmanager.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include <iterator>

MUGoogleFontParsingDataMan::MUGoogleFontParsingDataMan(QObject* pParent)
    : QObject(pParent)
{
}

MUGoogleFontParsingDataMan::~MUGoogleFontParsingDataMan()
{
    clearFontInfoList();
}

// Deletes the records themselves, so pointers taken from getFontInfoList() must not be kept beyond
// the next successful reply.
void MUGoogleFontParsingDataMan::clearFontInfoList()
{
    qDeleteAll(m_lsFontInfo);
    m_lsFontInfo.clear();
}

QString MUGoogleFontParsingDataMan::sortName(int nSort)
{
    // The service's sort keys in the order of the dialog's choices; any
    // other choice asks for the most popular first.
    static const char* const kSortKeys[] = {"popularity", "alpha", "date", "trending"};
    // Choice 2 gives "date"; -1 or 4 falls outside the table and gives "popularity".
    const bool bKnown = nSort >= 0 && nSort < int(std::size(kSortKeys));
    return QString::fromLatin1(kSortKeys[bKnown ? nSort : 0]);
}

// Each missing or wrongly typed step of the chain yields an empty value, so a reply that is not
// JSON ends as an empty string without a separate check.
QString MUGoogleFontParsingDataMan::serviceMessage(const QByteArray& baReply)
{
    // The service tells why it refused in {"error": {"message": ...}}; a
    // reply of another form (a proxy's page, say) says nothing usable.
    const QJsonValue jvMessage = QJsonDocument::fromJson(baReply).object().value("error").toObject().value("message");
    // Line breaks and tabs become single blanks first, so words stay apart; the control characters
    // that remain are removed next.
    QString strMessage = jvMessage.toString().simplified();
    strMessage.remove(QRegularExpression(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]")));
    constexpr int kMaxLength = 300;
    // Keeps 299 characters plus the ellipsis, 300 in all.
    if (strMessage.size() > kMaxLength)
        strMessage = strMessage.left(kMaxLength - 1) + QChar(0x2026);
    return strMessage;
}

void MUGoogleFontParsingDataMan::failSoon(const QString& strError)
{
    // Callers connect after asking; report on the next turn of the loop as
    // a network reply would.
    QTimer::singleShot(0, this, [this, strError]() {
        // The state changes only here, together with the signal, so until then the getters still
        // describe the previous request. The record list is left alone. With this object as the
        // timer's context, nothing runs if it is destroyed first.
        m_bLastSucceeded = false;
        m_bLastUnreachable = false;
        m_strLastError = strError;
        qWarning() << "Web-font catalogue:" << strError;
        emit downloadJsonCompleted();
    });
}

void MUGoogleFontParsingDataMan::requestCatalogue(int nSort)
{
    const MUWebFontServiceConfig& config = MUNetworkAccessManager::getInstance()->serviceConfig();
    if (!config.isCatalogueConfigured()) {
        failSoon(tr("The web-font service is not configured"));
        return;
    }
    // The address comes as a QUrl, so this picks the overload that does the checks, without
    // another trip through text.
    requestDownload(config.catalogueRequestUrl(sortName(nSort)));
}

void MUGoogleFontParsingDataMan::requestDownload(const QString& strUrl)
{
    requestDownload(QUrl(strUrl, QUrl::TolerantMode));
}

// Repeats the configuration check because callers can come here directly, without
// requestCatalogue.
void MUGoogleFontParsingDataMan::requestDownload(const QUrl& url)
{
    const MUWebFontServiceConfig& config = MUNetworkAccessManager::getInstance()->serviceConfig();
    if (!config.isCatalogueConfigured()) {
        failSoon(tr("The web-font service is not configured"));
        return;
    }
    // The address may come from a caller, so its scheme, host and port must match the configured
    // base before anything is sent.
    if (!MUWebFontServiceConfig::isUnderBase(url, config.urlCatalogue)) {
        failSoon(tr("The catalogue address is not on the web-font service"));
        return;
    }
    // The signal is connected only when the downloader is created. Connecting on each request
    // would run the completion slot several times per reply.
    if (!m_pDownloader) {
        m_pDownloader = new MUFileDownloader(url, this);
        connect(m_pDownloader, &MUFileDownloader::downloaded, this,
                &MUGoogleFontParsingDataMan::downloadJsonStringFromGoogleCompleted);
    }
    // Address and limits are set again for each request, since the configuration may have changed
    // since the downloader was made.
    m_pDownloader->setUrl(url);
    m_pDownloader->setTransferTimeout(config.nTransferTimeoutMs);
    m_pDownloader->setMaxBytes(MaxCatalogueBytes);
    m_pDownloader->requestDownload();
}

void MUGoogleFontParsingDataMan::downloadJsonStringFromGoogleCompleted()
{
    m_bLastSucceeded = false;
    m_bLastUnreachable = false;
    m_strLastError.clear();
    if (!m_pDownloader) {
        m_strLastError = tr("No catalogue was requested");
    } else if (!m_pDownloader->isSucceeded()) {
        // Status 0 means that no HTTP answer arrived; a refusal by the server, such as 403, has a
        // status and does not count as unreachable.
        m_bLastUnreachable = m_pDownloader->getHttpStatus() == 0;
        QString strError = m_pDownloader->getErrorString();
        const QString strService = serviceMessage(m_pDownloader->errorReply());
        if (!strService.isEmpty())
            strError = tr("%1: %2").arg(strError, strService);
        // The key is part of the request address, so an error text that quotes the address would
        // show it in the dialog or the log.
        m_strLastError = MUNetworkAccessManager::getInstance()->serviceConfig().redact(strError);
    } else {
        QByteArray baData = m_pDownloader->downloadedData();
        // Cuts the data at the first zero byte, so padding after the JSON does not make the parse
        // fail. If nothing is left, the check below rejects the reply.
        const int nZero = baData.indexOf('\0');
        if (nZero >= 0)
            baData.truncate(nZero);
        QJsonParseError error;
        const QJsonDocument jdCatalogue = QJsonDocument::fromJson(baData, &error);
        const QJsonObject joCatalogue = jdCatalogue.object();
        // Everything is checked before the old list is cleared, which is how a bad reply keeps the
        // previous records. An empty "items" array is valid and leaves an empty list.
        if (baData.isEmpty() || error.error != QJsonParseError::NoError || !jdCatalogue.isObject()
            || !joCatalogue.value("items").isArray()) {
            m_strLastError = tr("The catalogue reply is not a valid web-font catalogue");
        } else {
            clearFontInfoList();
            const QJsonArray jaItems = joCatalogue.value("items").toArray();
            for (const QJsonValue& jvItem : jaItems) {
                if (!jvItem.isObject())
                    continue;
                // Tested before the allocation, so the list never exceeds MaxFamilies. Entries
                // that are not objects were skipped above and do not count.
                if (m_lsFontInfo.size() >= MaxFamilies) {
                    qWarning() << "Web-font catalogue: more than" << MaxFamilies
                               << "families; the rest are left out";
                    break;
                }
                auto* pInfo = new MUGoogleFontInfo;
                pInfo->parseFromJson(jvItem.toObject());
                m_lsFontInfo.append(pInfo);
            }
            // A catalogue cut off at the limit still counts as a success.
            m_bLastSucceeded = true;
        }
    }
    if (!m_bLastSucceeded)
        qWarning() << "Web-font catalogue:" << m_strLastError;
    // Comes last, so slots see the final flags, error text and list.
    emit downloadJsonCompleted();
}
