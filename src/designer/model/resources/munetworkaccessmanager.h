#pragma once

#include "model/util/isingleton.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QSettings;

// Where the web-font service lives and the key it wants. All values come
// from settings (group "WebFonts") and are empty unless the product or the
// user configures them; the key may also come from the environment
// variable MUREL_WEBFONTS_API_KEY. The key is a secret: it is never logged.
struct MUWebFontServiceConfig {
    QUrl urlCatalogue;     // "WebFonts/catalogueUrl", e.g. the API host
    QUrl urlFontFiles;     // "WebFonts/fontFilesUrl", the only host font files come from
    QUrl urlStyleSheet;    // "WebFonts/styleSheetUrl", base of the exported style-sheet link
    QString strApiKey;     // "WebFonts/apiKey"
    int nTransferTimeoutMs = 30000; // "WebFonts/transferTimeoutMs"

    static MUWebFontServiceConfig fromSettings(const QSettings& settings);

    // https, or plain http on a loopback address (local test servers).
    static bool isAcceptableBase(const QUrl& url);
    static bool isLoopbackHost(const QString& strHost);
    // Same scheme, host and port as an acceptable base, and no user info.
    static bool isUnderBase(const QUrl& url, const QUrl& urlBase);

    bool isCatalogueConfigured() const;
    bool isFontFilesConfigured() const;
    // The catalogue address for a sort order ("popularity", "alpha", "date",
    // "trending"); invalid when the service is not configured.
    QUrl catalogueRequestUrl(const QString& strSort) const;
    // Text with every occurrence of the key blotted out, for messages.
    QString redact(const QString& strText) const;

    bool operator==(const MUWebFontServiceConfig& other) const;
    bool operator!=(const MUWebFontServiceConfig& other) const { return !(*this == other); }
};

// The one shared QNetworkAccessManager; every web-font request goes
// through it. The service settings are read from the host's settings store
// when the instance is made and again when the author changed them; tests
// set their own. The pages that draw web fonts follow
// serviceConfigChanged(), so a new style-sheet address takes effect at once.
class MUNetworkAccessManager : public QObject, public ISingleton<MUNetworkAccessManager>
{
    Q_OBJECT
public:
    MUNetworkAccessManager();
    ~MUNetworkAccessManager() override;

    QNetworkAccessManager* getNAM();

    const MUWebFontServiceConfig& serviceConfig() const { return m_config; }
    // Each emits serviceConfigChanged() when the configuration differs.
    void setServiceConfig(const MUWebFontServiceConfig& config);
    void loadServiceConfig(const QSettings& settings);
    // Reads the service settings from the host's settings store again,
    // with what another program (an editor) wrote there meanwhile.
    void reloadServiceConfig();

signals:
    void serviceConfigChanged();

private:
    Q_DISABLE_COPY(MUNetworkAccessManager)

    QNetworkAccessManager* m_pNAM = nullptr;
    MUWebFontServiceConfig m_config;
};
