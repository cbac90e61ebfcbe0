#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The host's update checker. It fetches a small update definition,
//   {"latest": "2.8.0", "url": "https://.../download"}
// compares "latest" with the running version and tells the author, with the
// link, when a newer one exists. It never downloads or runs anything.
class QSimpleUpdater : public QObject
{
    Q_OBJECT
public:
    static QSimpleUpdater *getInstance();

    // The update-definition address: the setting "Host/UpdateUrl" when
    // present, else the maker's server.
    static QString defaultUpdateUrl();

    void setDownloaderEnabled(const QString &strUrl, bool bEnabled);
    void setNotifyOnUpdate(const QString &strUrl, bool bNotify);
    void setNotifyOnFinish(const QString &strUrl, bool bNotify);
    // The version compared with "latest"; the application's version by default.
    void setModuleVersion(const QString &strUrl, const QString &strVersion);
    void checkForUpdates(const QString &strUrl, bool bSilentIfNoUpdate = false);

    bool getUpdateAvailable(const QString &strUrl) const;
    QString getLatestVersion(const QString &strUrl) const;
    QString getDownloadUrl(const QString &strUrl) const;
    QString getLastError(const QString &strUrl) const;

signals:
    void checkingFinished(const QString &strUrl);

private:
    explicit QSimpleUpdater(QObject *parent = nullptr);
    struct Entry {
        bool bDownloader = false;
        bool bNotifyOnUpdate = true;
        bool bNotifyOnFinish = false;
        bool bSilent = false;
        QString strModuleVersion;
        bool bUpdateAvailable = false;
        QString strLatest;
        QString strDownloadUrl;
        QString strError;
        QPointer<QNetworkReply> pReply;
    };
    void onReplyFinished(const QString &strUrl, QNetworkReply *pReply);
    void notify(const QString &strUrl);

    QNetworkAccessManager *m_pNetwork = nullptr;
    QHash<QString, Entry> m_mapEntries;
};
