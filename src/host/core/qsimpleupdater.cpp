/*
 * Fetches a small JSON definition from an update address, compares its version with the running
 * one and tells the user the outcome. Everything known about an address sits in its entry in
 * m_mapEntries: the setters fill in the options, checkForUpdates() clears the last results and
 * sends the request, and onReplyFinished() stores the new ones. Both hand over to notify(), which
 * shows the prompts and then emits checkingFinished. Options should be set before the check, as
 * they are read when it ends.
 */
#include "qsimpleupdater.h"

#include "coreconstants.h"
#include "extensionsystem/pluginmanager.h"
#include "hostseams.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QVersionNumber>

namespace {
constexpr qint64 kMaxDefinitionSize = 64 * 1024;
// Set on a reply stopped for its length.
constexpr char kTooLargeProperty[] = "murelTooLarge";
}

QSimpleUpdater::QSimpleUpdater(QObject *parent) : QObject(parent), m_pNetwork(new QNetworkAccessManager(this)) {}

QSimpleUpdater *QSimpleUpdater::getInstance()
{
    // The application owns the instance; once it is destroyed the guarded pointer turns null, and
    // a later call makes a new one rather than returning a dangling pointer.
    static QPointer<QSimpleUpdater> s_pInstance;
    if (!s_pInstance)
        s_pInstance = new QSimpleUpdater(qApp);
    return s_pInstance;
}

QString QSimpleUpdater::defaultUpdateUrl()
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    const QString strUrl = pSettings ? pSettings->value(QLatin1String(Core::Constants::MU_SETTINGS_UPDATE_URL)).toString()
                                     : QString();
    return strUrl.isEmpty() ? QStringLiteral("https://updates.murel.app/updates/murel/updates.json") : strUrl;
}

void QSimpleUpdater::setDownloaderEnabled(const QString &strUrl, bool bEnabled)
{
    // Indexing creates the entry when the address is new, so the setters work in any order and
    // before the first check.
    m_mapEntries[strUrl].bDownloader = bEnabled;
}

void QSimpleUpdater::setNotifyOnUpdate(const QString &strUrl, bool bNotify)
{
    m_mapEntries[strUrl].bNotifyOnUpdate = bNotify;
}

void QSimpleUpdater::setNotifyOnFinish(const QString &strUrl, bool bNotify)
{
    m_mapEntries[strUrl].bNotifyOnFinish = bNotify;
}

void QSimpleUpdater::setModuleVersion(const QString &strUrl, const QString &strVersion)
{
    m_mapEntries[strUrl].strModuleVersion = strVersion;
}

bool QSimpleUpdater::getUpdateAvailable(const QString &strUrl) const
{
    // value() yields a default entry for an unknown address, so asking does not add one to the
    // map.
    return m_mapEntries.value(strUrl).bUpdateAvailable;
}

QString QSimpleUpdater::getLatestVersion(const QString &strUrl) const
{
    return m_mapEntries.value(strUrl).strLatest;
}

QString QSimpleUpdater::getDownloadUrl(const QString &strUrl) const
{
    return m_mapEntries.value(strUrl).strDownloadUrl;
}

QString QSimpleUpdater::getLastError(const QString &strUrl) const
{
    return m_mapEntries.value(strUrl).strError;
}

void QSimpleUpdater::checkForUpdates(const QString &strUrl, bool bSilentIfNoUpdate)
{
    Entry &entry = m_mapEntries[strUrl];
    if (entry.pReply) {
        // One check at a time per address; a manual check makes it loud.
        entry.bSilent = entry.bSilent && bSilentIfNoUpdate;
        return;
    }
    entry.bSilent = bSilentIfNoUpdate;
    // Only the results are reset; the options and the module version stay. Without this, a failed
    // check would still offer the version found by an earlier one.
    entry.bUpdateAvailable = false;
    entry.strLatest.clear();
    entry.strDownloadUrl.clear();
    entry.strError.clear();

    const QUrl url(strUrl);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        // This path reports at once: checkingFinished is emitted before checkForUpdates() returns,
        // so listeners must be connected beforehand.
        entry.strError = tr("Invalid update address");
        notify(strUrl);
        return;
    }
    QNetworkRequest request(url);
    // Redirects may go from http to https, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply *pReply = m_pNetwork->get(request);
    entry.pReply = pReply;
    // The definition is a few lines: the reply holds little before it is
    // read, and one that runs on is stopped.
    pReply->setReadBufferSize(kMaxDefinitionSize + 1);
    // The property is set before abort(), because abort() itself leads to finished() and the
    // handler looks for the mark there.
    connect(pReply, &QNetworkReply::downloadProgress, pReply, [pReply](qint64 nReceived, qint64) {
        if (nReceived > kMaxDefinitionSize) {
            pReply->setProperty(kTooLargeProperty, true);
            pReply->abort();
        }
    });
    connect(pReply, &QNetworkReply::finished, this, [this, strUrl, pReply] { onReplyFinished(strUrl, pReply); });
}

void QSimpleUpdater::onReplyFinished(const QString &strUrl, QNetworkReply *pReply)
{
    // Deferred, since this runs inside the reply's own signal.
    pReply->deleteLater();
    Entry &entry = m_mapEntries[strUrl];
    entry.pReply = nullptr;
    // Tested before the general error: an aborted reply carries an error too, and its text would
    // hide the real reason.
    if (pReply->property(kTooLargeProperty).toBool()) {
        entry.strError = tr("The update information is larger than %1 KB; it was not read").arg(kMaxDefinitionSize / 1024);
        notify(strUrl);
        return;
    }
    if (pReply->error() != QNetworkReply::NoError) {
        entry.strError = pReply->errorString();
        notify(strUrl);
        return;
    }
    const QByteArray baData = pReply->read(kMaxDefinitionSize + 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(baData, &error);
    const QJsonObject joDef = doc.object();
    const QVersionNumber latest = QVersionNumber::fromString(joDef.value(QStringLiteral("latest")).toString());
    const QUrl linkUrl(joDef.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    // Nothing is stored until all of these hold. The link is not among them: without a usable one
    // the update is still announced, but no page is offered.
    if (baData.size() > kMaxDefinitionSize || error.error != QJsonParseError::NoError || !doc.isObject()
        || latest.isNull()) {
        entry.strError = tr("The update information could not be read");
        notify(strUrl);
        return;
    }
    // Rebuilt from the parsed numbers, so a suffix is dropped: "2.1.0-beta" is kept as "2.1.0".
    entry.strLatest = latest.toString();
    // Only a web page is ever offered; anything else in the link is dropped.
    if (linkUrl.isValid() && linkUrl.scheme() == QLatin1String("https") && !linkUrl.host().isEmpty())
        entry.strDownloadUrl = linkUrl.toString();
    const QString strRunning =
        entry.strModuleVersion.isEmpty() ? QCoreApplication::applicationVersion() : entry.strModuleVersion;
    // Compared number by number, not as text: 1.10 counts as newer than 1.9 because 10 > 9. An
    // equal version gives 0 and is no update.
    entry.bUpdateAvailable = QVersionNumber::compare(latest, QVersionNumber::fromString(strRunning)) > 0;
    notify(strUrl);
}

void QSimpleUpdater::notify(const QString &strUrl)
{
    // A copy, so that changes to the map while a prompt waits for its answer do not affect this
    // run.
    const Entry entry = m_mapEntries.value(strUrl);
    if (!entry.strError.isEmpty()) {
        qWarning().noquote() << "Update check failed:" << entry.strError;
        // A silent check hides failures and the "latest version" message, but not a found update,
        // which depends on bNotifyOnUpdate alone.
        if (!entry.bSilent && entry.bNotifyOnFinish)
            MUHostPrompt::ask(tr("Could not check for updates: %1").arg(entry.strError), MUHostPrompt::Ok);
    } else if (entry.bUpdateAvailable) {
        if (entry.bNotifyOnUpdate) {
            if (!entry.strDownloadUrl.isEmpty() && entry.bDownloader) {
                const MUHostPrompt::Answer eAnswer = MUHostPrompt::ask(
                    tr("Version %1 of Murel is available. Open the download page?\n%2")
                        .arg(entry.strLatest, entry.strDownloadUrl),
                    MUHostPrompt::YesNo);
                if (eAnswer == MUHostPrompt::Yes)
                    MUDesktop::openUrl(QUrl(entry.strDownloadUrl));
            } else {
                MUHostPrompt::ask(tr("Version %1 of Murel is available.").arg(entry.strLatest), MUHostPrompt::Ok);
            }
        }
    } else if (!entry.bSilent && entry.bNotifyOnFinish) {
        MUHostPrompt::ask(tr("You are using the latest version of Murel."), MUHostPrompt::Ok);
    }
    // Reached on every path, after any prompt has been answered. A call that joined a running
    // check gets no signal of its own.
    emit checkingFinished(strUrl);
}
