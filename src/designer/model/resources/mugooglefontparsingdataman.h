#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class MUFileDownloader;
class MUGoogleFontInfo;

// Fetches the web-font service's catalogue and parses it into records.
// The record list is replaced only by a reply that is a valid catalogue;
// every other outcome keeps the previous list and is reported as a
// failure through isLastRequestSucceeded() and getLastError(), which names
// the HTTP status and the service's own message when it sent one.
class MUGoogleFontParsingDataMan : public QObject
{
    Q_OBJECT
public:
    explicit MUGoogleFontParsingDataMan(QObject* pParent = nullptr);
    ~MUGoogleFontParsingDataMan() override;

    // Fetches the catalogue at that address; it must lie on the configured
    // catalogue host. downloadJsonCompleted() follows in every case.
    void requestDownload(const QUrl& url);
    void requestDownload(const QString& strUrl);
    // Fetches the catalogue in the sort order of the dialog's choice 0 to 3
    // (popularity, alpha, date, trending) from the configured service.
    void requestCatalogue(int nSort);
    static QString sortName(int nSort);
    // The service's own account of a refused request, from the body of its
    // reply: one line of plain text, empty when the reply has none.
    static QString serviceMessage(const QByteArray& baReply);

    // The catalogue's limits, about ten times what the service lists today
    // (some 1,900 families in about 2 MB): a longer reply is refused, and
    // families beyond the count are left out, each with a message.
    static constexpr qint64 MaxCatalogueBytes = 24 * 1024 * 1024;
    static constexpr int MaxFamilies = 20000;

    const QList<MUGoogleFontInfo*>& getFontInfoList() const { return m_lsFontInfo; }
    // The catalogue's downloader, null before the first request.
    const MUFileDownloader* downloader() const { return m_pDownloader; }
    bool isLastRequestSucceeded() const { return m_bLastSucceeded; }
    QString getLastError() const { return m_strLastError; }
    // The last request failed before any server answered: no network, no
    // route, no name service.
    bool isLastFailureUnreachable() const { return m_bLastUnreachable; }

signals:
    // The catalogue request is done, whatever its outcome.
    void downloadJsonCompleted();

public slots:
    void downloadJsonStringFromGoogleCompleted();

private:
    void failSoon(const QString& strError);
    void clearFontInfoList();

    MUFileDownloader* m_pDownloader = nullptr;
    QList<MUGoogleFontInfo*> m_lsFontInfo;
    bool m_bLastSucceeded = false;
    bool m_bLastUnreachable = false;
    QString m_strLastError;
};
