/*
 * Holds the web-font service settings and the network manager that requests share. fromSettings
 * reads the values, isAcceptableBase and isUnderBase decide which addresses may be used, and
 * catalogueRequestUrl builds the request with the key. MUNetworkAccessManager loads the
 * configuration when constructed and on reloadServiceConfig; both end in setServiceConfig, which
 * emits serviceConfigChanged only for a real difference.
 */
#include "model/resources/munetworkaccessmanager.h"

#include "extensionsystem/pluginmanager.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QUrlQuery>

namespace {

// Strict parsing makes a malformed address invalid instead of repairing it. Invalid and empty
// addresses both fail isAcceptableBase later, so nothing is reported here.
QUrl readUrl(const QSettings& settings, const QString& strKey)
{
    const QString strValue = settings.value(strKey).toString().trimmed();
    return strValue.isEmpty() ? QUrl() : QUrl(strValue, QUrl::StrictMode);
}

// An explicit port wins; otherwise https counts as 443 and other schemes as 80, so an address with
// ":443" equals the same https address without it.
int defaultPort(const QUrl& url)
{
    return url.port(url.scheme().compare("https", Qt::CaseInsensitive) == 0 ? 443 : 80);
}

} // namespace

MUWebFontServiceConfig MUWebFontServiceConfig::fromSettings(const QSettings& settings)
{
    MUWebFontServiceConfig config;
    config.urlCatalogue = readUrl(settings, "WebFonts/catalogueUrl");
    config.urlFontFiles = readUrl(settings, "WebFonts/fontFilesUrl");
    config.urlStyleSheet = readUrl(settings, "WebFonts/styleSheetUrl");
    config.strApiKey = settings.value("WebFonts/apiKey").toString().trimmed();
    // The environment variable counts only when the settings hold no key.
    if (config.strApiKey.isEmpty())
        config.strApiKey = QString::fromUtf8(qgetenv("MUREL_WEBFONTS_API_KEY")).trimmed();
    bool bOk = false;
    const int nTimeout = settings.value("WebFonts/transferTimeoutMs", 30000).toInt(&bOk);
    // Text that is no number, zero and negative values all fall back to 30 seconds.
    config.nTransferTimeoutMs = (bOk && nTimeout > 0) ? nTimeout : 30000;
    return config;
}

bool MUWebFontServiceConfig::isLoopbackHost(const QString& strHost)
{
    if (strHost.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(strHost) && address.isLoopback();
}

// Refuses addresses with a user name or password, and allows http only where the traffic stays on
// this machine.
bool MUWebFontServiceConfig::isAcceptableBase(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString strScheme = url.scheme().toLower();
    if (strScheme == "https")
        return true;
    return strScheme == "http" && isLoopbackHost(url.host());
}

// The path is not compared: any path on the base's scheme, host and port passes. An unacceptable
// base has nothing under it.
bool MUWebFontServiceConfig::isUnderBase(const QUrl& url, const QUrl& urlBase)
{
    if (!isAcceptableBase(urlBase) || !url.isValid() || !url.userInfo().isEmpty())
        return false;
    return url.scheme().compare(urlBase.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(urlBase.host(), Qt::CaseInsensitive) == 0
        && defaultPort(url) == defaultPort(urlBase);
}

bool MUWebFontServiceConfig::isCatalogueConfigured() const
{
    return !strApiKey.isEmpty() && isAcceptableBase(urlCatalogue);
}

bool MUWebFontServiceConfig::isFontFilesConfigured() const
{
    return isAcceptableBase(urlFontFiles);
}

QUrl MUWebFontServiceConfig::catalogueRequestUrl(const QString& strSort) const
{
    if (!isCatalogueConfigured())
        return QUrl();
    QUrl url = urlCatalogue;
    QString strPath = url.path();
    // Avoids a double slash: a base path of "/api/" gives "/api/webfonts/v1/webfonts".
    while (strPath.endsWith('/'))
        strPath.chop(1);
    url.setPath(strPath + "/webfonts/v1/webfonts");
    QUrlQuery query;
    // Encode the key fully so that a stray "&" or "#" cannot change the request.
    query.addQueryItem("key", QString::fromLatin1(QUrl::toPercentEncoding(strApiKey)));
    query.addQueryItem("sort", QString::fromLatin1(QUrl::toPercentEncoding(strSort)));
    url.setQuery(query);
    return url;
}

// setServiceConfig relies on this to notice changes, so a new field must be compared here too, or
// a change to it alone would be ignored.
bool MUWebFontServiceConfig::operator==(const MUWebFontServiceConfig& other) const
{
    return urlCatalogue == other.urlCatalogue && urlFontFiles == other.urlFontFiles
        && urlStyleSheet == other.urlStyleSheet && strApiKey == other.strApiKey
        && nTransferTimeoutMs == other.nTransferTimeoutMs;
}

QString MUWebFontServiceConfig::redact(const QString& strText) const
{
    if (strApiKey.isEmpty())
        return strText;
    QString strOut = strText;
    strOut.replace(strApiKey, "***");
    // The request address carries the key percent-encoded, so a key "a&b" appears there as "a%26b"
    // and the plain replacement misses it.
    strOut.replace(QString::fromLatin1(QUrl::toPercentEncoding(strApiKey)), "***");
    return strOut;
}

MUNetworkAccessManager::MUNetworkAccessManager()
    : m_pNAM(new QNetworkAccessManager)
{
    // A stalled connection or transfer ends after this long without data;
    // requests can set their own limit.
    m_pNAM->setTransferTimeout(30000);
    // Needs m_config to exist already, which holds because members are initialised before the
    // constructor body runs.
    reloadServiceConfig();
}

void MUNetworkAccessManager::reloadServiceConfig()
{
    // Without a settings store the current configuration stays in force.
    if (QSettings* pSettings = ExtensionSystem::PluginManager::settings()) {
        // Picks up what other programs wrote to the store before the values are read.
        pSettings->sync();
        loadServiceConfig(*pSettings);
    }
}

MUNetworkAccessManager::~MUNetworkAccessManager()
{
    // The network manager was created without a parent, so it is deleted by hand. Callers of
    // getNAM() must not delete it.
    delete m_pNAM;
}

QNetworkAccessManager* MUNetworkAccessManager::getNAM()
{
    return m_pNAM;
}

void MUNetworkAccessManager::loadServiceConfig(const QSettings& settings)
{
    setServiceConfig(MUWebFontServiceConfig::fromSettings(settings));
}

void MUNetworkAccessManager::setServiceConfig(const MUWebFontServiceConfig& config)
{
    if (config == m_config)
        return;
    // Stored before the signal, so slots that call serviceConfig() read the new values. References
    // obtained earlier from serviceConfig() see them as well.
    m_config = config;
    emit serviceConfigChanged();
}

