#include "model/resources/mugooglefontdownloadmanager.h"

#include "model/resources/mufiledownloader.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muprogressman.h"
#include "model/resources/munetworkaccessmanager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

enum FontMagic { MagicNone, MagicSfnt, MagicOpenType, MagicWoff, MagicWoff2 };

FontMagic fontMagic(const QByteArray& baData)
{
    if (baData.size() < 12)
        return MagicNone;
    const QByteArray baTag = baData.left(4);
    if (baTag == QByteArray("\x00\x01\x00\x00", 4) || baTag == "true")
        return MagicSfnt;
    if (baTag == "OTTO")
        return MagicOpenType;
    if (baTag == "wOFF")
        return MagicWoff;
    if (baTag == "wOF2")
        return MagicWoff2;
    return MagicNone;
}

} // namespace

MUGoogleFontDownloadManager::MUGoogleFontDownloadManager()
    : m_strDownloadFolder(QDir(QDir::tempPath()).absolutePath())
{
}

MUGoogleFontDownloadManager::~MUGoogleFontDownloadManager()
{
    qDeleteAll(m_lsRegisteredFont);
}

void MUGoogleFontDownloadManager::registerFont(MUGoogleFontInfo* pInfo)
{
    if (pInfo)
        m_lsRegisteredFont.append(pInfo);
}

void MUGoogleFontDownloadManager::deregisterFont(MUGoogleFontInfo* pInfo)
{
    m_lsRegisteredFont.removeOne(pInfo);
}

void MUGoogleFontDownloadManager::removeFontByFamilyName(const QString& strFamily)
{
    for (int i = 0; i < m_lsRegisteredFont.size(); ++i) {
        MUGoogleFontInfo* pInfo = m_lsRegisteredFont.at(i);
        if (pInfo && !pInfo->m_strFamily.isEmpty() && pInfo->m_strFamily == strFamily) {
            m_lsRegisteredFont.removeAt(i);
            m_mapDownloadedFile.remove(pInfo);
            m_mapUnprepared.remove(pInfo);
            m_lsFailed.removeAll(pInfo);
            for (auto it = m_mapDownloader.begin(); it != m_mapDownloader.end();) {
                if (it.value() == pInfo) {
                    it.key()->disconnect(this);
                    it.key()->deleteLater();
                    it = m_mapDownloader.erase(it);
                } else {
                    ++it;
                }
            }
            delete pInfo;
            return;
        }
    }
}

QUrl MUGoogleFontDownloadManager::fontFileUrl(const MUGoogleFontInfo* pInfo, QString* pStrReason)
{
    auto fail = [pStrReason](const QString& strReason) {
        if (pStrReason)
            *pStrReason = strReason;
        return QUrl();
    };
    if (!pInfo)
        return fail(tr("No web-font record"));
    const QString strAddress = pInfo->m_mapFiles.value(pInfo->getSuitableVariantForGoogleFontInfo(false)).trimmed();
    if (strAddress.isEmpty())
        return fail(tr("The family has no font-file address"));
    const MUWebFontServiceConfig& config = MUNetworkAccessManager::getInstance()->serviceConfig();
    if (!config.isFontFilesConfigured())
        return fail(tr("The web-font service is not configured"));
    QUrl url(strAddress, QUrl::TolerantMode);
    // The catalogue may name the font host over plain http; fetch the same
    // file over https instead.
    if (url.scheme().compare("http", Qt::CaseInsensitive) == 0
        && config.urlFontFiles.scheme().compare("https", Qt::CaseInsensitive) == 0
        && url.host().compare(config.urlFontFiles.host(), Qt::CaseInsensitive) == 0 && url.port() == -1) {
        url.setScheme("https");
    }
    if (!MUWebFontServiceConfig::isUnderBase(url, config.urlFontFiles))
        return fail(tr("The font-file address is not on the web-font host"));
    return url;
}

void MUGoogleFontDownloadManager::regDownloaderForGoogleInfo(MUGoogleFontInfo* pInfo)
{
    if (!pInfo)
        return;
    QString strReason;
    const QUrl url = fontFileUrl(pInfo, &strReason);
    if (!url.isValid()) {
        m_mapUnprepared.insert(pInfo, strReason);
        return;
    }
    auto* pDownloader = new MUFileDownloader(url, this);
    pDownloader->setTransferTimeout(MUNetworkAccessManager::getInstance()->serviceConfig().nTransferTimeoutMs);
    connect(pDownloader, &MUFileDownloader::downloaded, this, &MUGoogleFontDownloadManager::downloadComplete);
    m_mapDownloader.insert(pDownloader, pInfo);
}

void MUGoogleFontDownloadManager::requestDownloadAllItems()
{
    m_bCancelled = false;
    m_bBatchFinished = false;
    // Copy: a reply that is finished at once runs downloadComplete() here.
    const QList<MUFileDownloader*> lsDownloaders = m_mapDownloader.keys();
    for (MUFileDownloader* pDownloader : lsDownloaders) {
        if (m_mapDownloader.contains(pDownloader))
            pDownloader->requestDownload();
    }
    // Records that could not be prepared would hold the batch open forever.
    const QList<MUGoogleFontInfo*> lsUnprepared = m_mapUnprepared.keys();
    for (MUGoogleFontInfo* pInfo : lsUnprepared) {
        if (m_lsRegisteredFont.contains(pInfo))
            markFailed(pInfo, m_mapUnprepared.value(pInfo));
    }
    m_mapUnprepared.clear();
}

void MUGoogleFontDownloadManager::cleanContainer()
{
    for (auto it = m_mapDownloader.constBegin(); it != m_mapDownloader.constEnd(); ++it) {
        it.key()->disconnect(this);
        // Later: this may run inside the downloader's own signal.
        it.key()->deleteLater();
    }
    m_mapDownloader.clear();
    m_mapDownloadedFile.clear();
    m_mapUnprepared.clear();
    m_lsFailed.clear();
    qDeleteAll(m_lsRegisteredFont);
    m_lsRegisteredFont.clear();
    m_bCancelled = false;
    m_bBatchFinished = false;
}

QStringList MUGoogleFontDownloadManager::getFailedFamilies() const
{
    QStringList lsFamilies;
    for (const MUGoogleFontInfo* pInfo : m_lsFailed)
        lsFamilies.append(pInfo->m_strFamily);
    return lsFamilies;
}

QString MUGoogleFontDownloadManager::safeFileBaseName(const QString& strFamily)
{
    static const QString strReserved = QStringLiteral("/\\:*?\"<>|");
    QString strName;
    strName.reserve(strFamily.size());
    for (const QChar c : strFamily) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || strReserved.contains(c) || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            strName += '_';
        else
            strName += c;
    }
    strName = strName.trimmed();
    // No hidden files, no "." or "..", no trailing dots.
    while (strName.startsWith('.'))
        strName.remove(0, 1);
    while (strName.endsWith('.') || strName.endsWith(' '))
        strName.chop(1);
    strName = strName.trimmed();
    if (strName.size() > 100)
        strName = strName.left(100).trimmed();
    if (strName.isEmpty())
        strName = "font";
    return strName;
}

QString MUGoogleFontDownloadManager::fontFileExtension(const QByteArray& baData, const QString& strUrlPath)
{
    const FontMagic magic = fontMagic(baData);
    if (magic == MagicNone)
        return QString();
    const QString strFileName = strUrlPath.mid(strUrlPath.lastIndexOf('/') + 1);
    const int nDot = strFileName.lastIndexOf('.');
    const QString strExt = nDot >= 0 ? strFileName.mid(nDot + 1).toLower() : QString();
    const bool bSfnt = magic == MagicSfnt || magic == MagicOpenType;
    if ((strExt == "ttf" || strExt == "otf") && bSfnt)
        return strExt;
    if (strExt == "woff" && magic == MagicWoff)
        return strExt;
    if (strExt == "woff2" && magic == MagicWoff2)
        return strExt;
    switch (magic) {
    case MagicOpenType:
        return "otf";
    case MagicWoff:
        return "woff";
    case MagicWoff2:
        return "woff2";
    default:
        return "ttf";
    }
}

QString MUGoogleFontDownloadManager::uniqueFilePath(const QString& strBaseName, const QString& strExtension) const
{
    const QDir dir(m_strDownloadFolder);
    QString strPath = dir.absoluteFilePath(strBaseName + "." + strExtension);
    // Two records of the same family in one batch must not share a file.
    const QList<QString> lsTaken = m_mapDownloadedFile.values();
    for (int n = 2; lsTaken.contains(strPath); ++n)
        strPath = dir.absoluteFilePath(QString("%1 (%2).%3").arg(strBaseName).arg(n).arg(strExtension));
    return strPath;
}

void MUGoogleFontDownloadManager::markFailed(MUGoogleFontInfo* pInfo, const QString& strReason)
{
    if (!pInfo || m_lsFailed.contains(pInfo) || m_mapDownloadedFile.contains(pInfo))
        return;
    m_lsFailed.append(pInfo);
    qWarning() << "Web-font download failed:" << pInfo->m_strFamily << strReason;
    emit downloadFailed(pInfo->m_strFamily, strReason);
    reportProgress();
}

void MUGoogleFontDownloadManager::reportProgress()
{
    const int nRegistered = m_lsRegisteredFont.size();
    if (nRegistered == 0)
        return;
    const int nFinished = m_mapDownloadedFile.size() + m_lsFailed.size();
    if (m_pProgress)
        m_pProgress->setProgress(nFinished * 100 / nRegistered);
    if (m_mapDownloadedFile.size() == nRegistered)
        emit downloadAllFontsCompleted();
    if (nFinished >= nRegistered && !m_bBatchFinished) {
        m_bBatchFinished = true;
        emit downloadBatchFinished(m_lsFailed.size());
    }
}

void MUGoogleFontDownloadManager::downloadComplete()
{
    if (m_lsRegisteredFont.isEmpty() || m_bCancelled)
        return;
    auto* pDownloader = qobject_cast<MUFileDownloader*>(sender());
    if (!pDownloader)
        return;
    MUGoogleFontInfo* pInfo = m_mapDownloader.value(pDownloader, nullptr);
    if (!pInfo || !m_lsRegisteredFont.contains(pInfo))
        return;
    if (!pDownloader->isSucceeded()) {
        markFailed(pInfo, pDownloader->getErrorString());
        return;
    }
    const QByteArray baData = pDownloader->downloadedData();
    const QString strExt = fontFileExtension(baData, pDownloader->getUrl().path());
    if (strExt.isEmpty()) {
        markFailed(pInfo, tr("The downloaded file is not a font"));
        return;
    }
    if (!QDir().mkpath(m_strDownloadFolder)) {
        markFailed(pInfo, tr("The download folder cannot be created"));
        return;
    }
    const QString strPath = uniqueFilePath(safeFileBaseName(pInfo->m_strFamily), strExt);
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(baData) != baData.size() || !file.commit()) {
        markFailed(pInfo, tr("The font file cannot be written: %1").arg(file.errorString()));
        return;
    }
    m_mapDownloadedFile.insert(pInfo, strPath);
    reportProgress();
}

void MUGoogleFontDownloadManager::cancelDownload()
{
    m_bCancelled = true;
    for (auto it = m_mapDownloader.constBegin(); it != m_mapDownloader.constEnd(); ++it)
        disconnect(it.key(), &MUFileDownloader::downloaded, this, &MUGoogleFontDownloadManager::downloadComplete);
}
