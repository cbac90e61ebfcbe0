#pragma once

#include "model/util/isingleton.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

class MUFileDownloader;
class MUGoogleFontInfo;
class MuProgressMan;

// Downloads the font files of the web fonts chosen in the web-fonts dialog
// into a local folder. Only font files from the configured font host are
// fetched; a download that fails, times out, is no font or cannot be
// written is reported through downloadFailed() and is not counted as
// downloaded. The batch ends with downloadBatchFinished(); when every
// record has its file, downloadAllFontsCompleted() comes first.
class MUGoogleFontDownloadManager : public QObject, public ISingleton<MUGoogleFontDownloadManager>
{
    Q_OBJECT
public:
    MUGoogleFontDownloadManager();
    ~MUGoogleFontDownloadManager() override;

    // The manager owns a registered record from then on.
    void registerFont(MUGoogleFontInfo* pInfo);
    // Gives up ownership of the record's first occurrence without destroying it.
    void deregisterFont(MUGoogleFontInfo* pInfo);
    void removeFontByFamilyName(const QString& strFamily);
    void regDownloaderForGoogleInfo(MUGoogleFontInfo* pInfo);
    void requestDownloadAllItems();
    void cleanContainer();

    const QMap<MUGoogleFontInfo*, QString>& getDownloadedFiles() const { return m_mapDownloadedFile; }
    const QList<MUGoogleFontInfo*>& getRegisteredFonts() const { return m_lsRegisteredFont; }
    QStringList getFailedFamilies() const;
    QString getDownloadFolder() const { return m_strDownloadFolder; }
    void setDownloadFolder(const QString& strFolder) { m_strDownloadFolder = strFolder; }
    MuProgressMan* getProgressListener() const { return m_pProgress; }
    void setProgressListener(MuProgressMan* pProgress) { m_pProgress = pProgress; }

    // A family name from remote data reduced to one safe file name (no
    // folder parts, no control or reserved characters, not hidden).
    static QString safeFileBaseName(const QString& strFamily);
    // The file extension for downloaded bytes: "ttf", "otf", "woff" or
    // "woff2", taken from the address when it agrees with the content and
    // from the content otherwise; empty when the bytes are no font.
    static QString fontFileExtension(const QByteArray& baData, const QString& strUrlPath);
    // The address to fetch for a record, or an invalid URL when the record
    // has none or it is not on the configured font host.
    static QUrl fontFileUrl(const MUGoogleFontInfo* pInfo, QString* pStrReason = nullptr);

    // Record to the absolute path of its downloaded font file.
    QMap<MUGoogleFontInfo*, QString> m_mapDownloadedFile;

signals:
    void downloadAllFontsCompleted();
    void downloadFailed(const QString& strFamily, const QString& strReason);
    void downloadBatchFinished(int nFailed);

public slots:
    void downloadComplete();
    void cancelDownload();

private:
    void markFailed(MUGoogleFontInfo* pInfo, const QString& strReason);
    void reportProgress();
    QString uniqueFilePath(const QString& strBaseName, const QString& strExtension) const;

    QList<MUGoogleFontInfo*> m_lsRegisteredFont;
    QMap<MUFileDownloader*, MUGoogleFontInfo*> m_mapDownloader;
    QString m_strDownloadFolder;
    MuProgressMan* m_pProgress = nullptr;
    QMap<MUGoogleFontInfo*, QString> m_mapUnprepared; // record to why it got no downloader
    QList<MUGoogleFontInfo*> m_lsFailed;
    bool m_bCancelled = false;
    bool m_bBatchFinished = false;
};
