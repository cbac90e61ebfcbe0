#include "export/muhttpserver.h"

#include "export/muhttpfilereader.h"
#include "export/qhttp/qhttprequest.h"
#include "export/qhttp/qhttpresponse.h"
#include "model/io/mufoldertree.h"
#include "model/io/munofollow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using qhttp::server::QHttpRequest;
using qhttp::server::QHttpResponse;

namespace {

// Every folder's site is "<secret>" followed by this: browsers take every
// name under "localhost" for loopback without asking DNS, and keep cookies
// and storage per name.
constexpr char kSiteSuffix[] = ".localhost";

void answerEmpty(QHttpResponse* pResponse, int nStatus)
{
    pResponse->setStatusCode(nStatus);
    pResponse->end();
}

// The key of a folder: its absolute path with the folders above it
// resolved and its own name kept, so that a folder that is a link is never
// taken for its target. Empty for the root, which has no name.
QString previewAllowedDirKey(const QString& strPath, QString* pParent, QString* pName)
{
    if (strPath.isEmpty())
        return QString();
    const QString strAbsolute = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    const QFileInfo info(strAbsolute);
    const QString strName = info.fileName();
    if (strName.isEmpty() || strName == QLatin1String("..") || strName == QLatin1String("."))
        return QString();
    const QString strParent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (pParent)
        *pParent = strParent;
    if (pName)
        *pName = strName;
    // A folder above that is gone: the spelling is all there is to go by.
    if (strParent.isEmpty())
        return strAbsolute;
    return strParent.endsWith(QLatin1Char('/')) ? strParent + strName : strParent + QLatin1Char('/') + strName;
}

// Whether every '/'-separated step of the text is a name: none empty, "."
// or "..". Read in place: request paths go through it on every answer.
bool hasPlainSteps(QStringView svPath)
{
    int nStep = 0;
    for (int i = 0; i <= svPath.size(); ++i) {
        if (i < svPath.size() && svPath[i] != QLatin1Char('/'))
            continue;
        const QStringView svStep = svPath.mid(nStep, i - nStep);
        if (svStep.isEmpty() || svStep == QLatin1String(".") || svStep == QLatin1String(".."))
            return false;
        nStep = i + 1;
    }
    return true;
}

// A served path is a plain relative path: no empty, "." or ".." step (a
// leading '/' makes an empty first step).
bool isPlainServedPath(const QString& strPath)
{
    return !strPath.contains(QChar(0)) && hasPlainSteps(strPath);
}

// Compares every byte whatever the first difference, so that the time of
// an answer tells nothing about how much of a guess was right. The secret
// is plain ASCII: the path's characters are compared with its bytes where
// they stand, without a copy.
bool isSameServerSecret(const QString& strPath, int nStart, int nLength, const QByteArray& baSecret)
{
    if (nLength != baSecret.size() || baSecret.isEmpty())
        return false;
    const QChar* pGiven = strPath.constData() + nStart;
    unsigned int nDifference = 0;
    for (int i = 0; i < baSecret.size(); ++i)
        nDifference |= pGiven[i].unicode() ^ static_cast<unsigned char>(baSecret.at(i));
    return nDifference == 0;
}

bool isSameSecret(const QByteArray& baGiven, const QByteArray& baSecret)
{
    if (baGiven.size() != baSecret.size() || baSecret.isEmpty())
        return false;
    unsigned int nDifference = 0;
    for (int i = 0; i < baSecret.size(); ++i)
        nDifference |= static_cast<unsigned char>(baGiven.at(i)) ^ static_cast<unsigned char>(baSecret.at(i));
    return nDifference == 0;
}

qint64 modifiedNs(const struct stat& fileStat)
{
    return qint64(fileStat.st_mtim.tv_sec) * 1000000000LL + fileStat.st_mtim.tv_nsec;
}

qint64 changedNs(const struct stat& fileStat)
{
    return qint64(fileStat.st_ctim.tv_sec) * 1000000000LL + fileStat.st_ctim.tv_nsec;
}

QByteArray lastModifiedValue(const struct stat& fileStat)
{
    // Most answers are of files written in the same second.
    thread_local qint64 nModifiedSecs = -1;
    thread_local QByteArray baModified;
    if (qint64(fileStat.st_mtim.tv_sec) != nModifiedSecs) {
        baModified = QHttpResponse::formatDate(qint64(fileStat.st_mtim.tv_sec));
        nModifiedSecs = qint64(fileStat.st_mtim.tv_sec);
    }
    return baModified;
}

// Reads up to nLength bytes at nOffset; fewer when the file ends first.
qint64 readWhole(int nFd, char* pData, qint64 nLength, qint64 nOffset)
{
    qint64 nDone = 0;
    while (nDone < nLength) {
        const ssize_t nRead = ::pread(nFd, pData + nDone, size_t(nLength - nDone), off_t(nOffset + nDone));
        if (nRead > 0)
            nDone += nRead;
        else if (nRead < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return nDone;
}

// The range the request asks for on a file of nSize bytes; false for the
// whole file.
bool requestedRange(const QHttpRequest* pRequest, qint64 nSize, qint64& nStart, qint64& nEnd)
{
    const auto itRange = pRequest->headers().constFind(QByteArrayLiteral("range"));
    return itRange != pRequest->headers().constEnd() && MUHttpServer::parseRange(itRange.value(), nSize, nStart, nEnd);
}

void addFileHeaders(QHttpResponse* pResponse, bool bRange, qint64 nStart, qint64 nEnd, qint64 nSize,
                    const QByteArray& baMimeType, const QByteArray& baLastModified)
{
    const qint64 nLength = bRange ? nEnd - nStart + 1 : nSize;
    pResponse->setStatusCode(bRange ? qhttp::ESTATUS_PARTIAL_CONTENT : qhttp::ESTATUS_OK);
    // Names and fixed values as literals: no string is made for them per answer.
    pResponse->addHeader(QByteArrayLiteral("server"), QByteArrayLiteral("Murel"));
    pResponse->addHeader(QByteArrayLiteral("accept-ranges"), QByteArrayLiteral("bytes"));
    if (bRange) {
        pResponse->addHeader(QByteArrayLiteral("content-range"), "bytes " + QByteArray::number(nStart) + '-'
                                 + QByteArray::number(nEnd) + '/' + QByteArray::number(nSize));
    }
    pResponse->addHeader(QByteArrayLiteral("content-type"), baMimeType);
    pResponse->addHeader(QByteArrayLiteral("content-length"), QByteArray::number(nLength));
    pResponse->addHeader(QByteArrayLiteral("last-modified"), baLastModified);
    pResponse->addHeader(QByteArrayLiteral("expires"), QByteArrayLiteral("0"));
    pResponse->addHeader(QByteArrayLiteral("cache-control"), QByteArrayLiteral("no-cache, no-store, must-revalidate"));
    // Another site's page cannot include a preview file, even with its address.
    pResponse->addHeader(QByteArrayLiteral("cross-origin-resource-policy"), QByteArrayLiteral("same-origin"));
}

// Answers with a small file of nSize bytes read whole (baBody is shorter
// when it shrank while it was read), or with the range asked of it.
void answerWholeFile(const QHttpRequest* pRequest, QHttpResponse* pResponse, qint64 nSize, const QByteArray& baBody,
                     const QByteArray& baMimeType, const QByteArray& baLastModified)
{
    qint64 nStart = 0;
    qint64 nEnd = nSize - 1;
    const bool bRange = requestedRange(pRequest, nSize, nStart, nEnd);
    addFileHeaders(pResponse, bRange, nStart, nEnd, nSize, baMimeType, baLastModified);
    if (pRequest->method() == qhttp::EHTTP_HEAD) {
        // The headers of the GET answer, and no body.
        pResponse->end();
        return;
    }
    // A whole body is shared, not copied.
    pResponse->end(bRange ? baBody.mid(int(nStart), int(nEnd - nStart + 1)) : baBody);
}

QByteArray newFolderSecret()
{
    quint32 aWords[4];
    QRandomGenerator::system()->fillRange(aWords);
    return QByteArray(reinterpret_cast<const char*>(aWords), int(sizeof(aWords))).toHex();
}

// Whether a browser says that another site asks for the file (a script,
// a picture, a fetch, a frame). Opening the page itself is let through: the
// browser is sent to it from the private forwarding file, which counts as
// another site.
bool isCrossSiteLoad(const QHttpRequest* pRequest)
{
    const auto& headers = pRequest->headers();
    const auto itSite = headers.constFind(QByteArrayLiteral("sec-fetch-site"));
    if (itSite == headers.constEnd() || itSite.value().trimmed().toLower() != "cross-site")
        return false;
    return headers.value(QByteArrayLiteral("sec-fetch-mode")).trimmed().toLower() != "navigate"
        || headers.value(QByteArrayLiteral("sec-fetch-dest")).trimmed().toLower() != "document";
}

} // namespace

MUHttpServer::MUHttpServer(QObject* pParent)
    : qhttp::server::QHttpServer(pParent)
{
    connect(this, &QHttpServer::newRequest, this, &MUHttpServer::onNewRequest);
}

MUHttpServer::~MUHttpServer()
{
    disconnect(this, &QHttpServer::newRequest, this, &MUHttpServer::onNewRequest);
    // Readers close their files now, while the connections they write to
    // still exist.
    const auto lsReaders = findChildren<MUHttpFileReader*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(lsReaders);
    for (const AllowedDir& dir : m_vecAllowedDirs)
        ::close(dir.nFd);
}

bool MUHttpServer::start(const QHostAddress& address, unsigned short nPort)
{
    const QHostAddress listenAddress = address.isLoopback() ? address : QHostAddress(QHostAddress::LocalHost);
    if (listen(listenAddress, nPort))
        return true;
    return listen(listenAddress, 0);
}

void MUHttpServer::stop()
{
    stopListening();
}

unsigned short MUHttpServer::getPort() const
{
    return tcpServer() && tcpServer()->isListening() ? tcpServer()->serverPort() : 0;
}

void MUHttpServer::addAllowedDir(const QString& strPath)
{
    m_cacheFiles.clear();
    QString strParent;
    QString strName;
    const QString strKey = previewAllowedDirKey(strPath, &strParent, &strName);
    // An empty entry would stand for the working folder and everything
    // above it; a missing folder is therefore not registered.
    const int nParentFd = strKey.isEmpty() || strParent.isEmpty()
        ? -1
        : ::open(QFile::encodeName(strParent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder itself is opened without following a link: a resource
    // folder that is a link (from an archive or a checkout) would make its
    // target, perhaps the home folder, servable.
    const int nFd = nParentFd < 0 ? -1 : MUNoFollow::openFolderBelow(nParentFd, {strName}, false);
    if (nParentFd >= 0)
        ::close(nParentFd);
    struct stat dirStat;
    if (nFd < 0 || ::fstat(nFd, &dirStat) != 0) {
        if (nFd >= 0)
            ::close(nFd);
        qInfo() << "Preview server: folder not allowed, it does not exist or is a link:" << strPath;
        return;
    }
    for (AllowedDir& dir : m_vecAllowedDirs) {
        if (dir.strPath != strKey)
            continue;
        // The same path may now hold another folder: what it served before
        // is not served from the new one, nor at the old addresses.
        if (dir.nDevice != dirStat.st_dev || dir.nInode != dirStat.st_ino) {
            dir.mapFiles.clear();
            dir.baSecret = newFolderSecret();
        }
        ::close(dir.nFd);
        dir.nFd = nFd;
        dir.nDevice = dirStat.st_dev;
        dir.nInode = dirStat.st_ino;
        emit servedChanged();
        return;
    }
    AllowedDir dir;
    dir.strPath = strKey;
    dir.nFd = nFd;
    dir.nDevice = dirStat.st_dev;
    dir.nInode = dirStat.st_ino;
    dir.baSecret = newFolderSecret();
    m_vecAllowedDirs.push_back(std::move(dir));
    emit servedChanged();
}

void MUHttpServer::removeAllowedDir(const QString& strPath)
{
    m_cacheFiles.clear();
    const QString strKey = previewAllowedDirKey(strPath, nullptr, nullptr);
    if (strKey.isEmpty())
        return;
    struct stat pathStat;
    const bool bExists = ::stat(QFile::encodeName(strPath).constData(), &pathStat) == 0;
    for (auto it = m_vecAllowedDirs.begin(); it != m_vecAllowedDirs.end();) {
        const bool bSame = it->strPath == strKey
            || (bExists && it->nDevice == pathStat.st_dev && it->nInode == pathStat.st_ino);
        if (bSame) {
            ::close(it->nFd);
            it = m_vecAllowedDirs.erase(it);
        } else {
            ++it;
        }
    }
    emit servedChanged();
}

QStringList MUHttpServer::getAllowedDirs() const
{
    QStringList lsDirs;
    for (const AllowedDir& dir : m_vecAllowedDirs)
        lsDirs << dir.strPath;
    return lsDirs;
}

bool MUHttpServer::setServedFiles(const QString& strDir, const QStringList& lsRelativePaths)
{
    QHash<QString, QString> mapFiles;
    for (const QString& strRelative : lsRelativePaths)
        mapFiles.insert(strRelative, strRelative);
    return setServedFiles(strDir, mapFiles);
}

bool MUHttpServer::setServedFiles(const QString& strDir, const QHash<QString, QString>& mapPathToFile)
{
    const QString strKey = previewAllowedDirKey(strDir, nullptr, nullptr);
    auto it = std::find_if(m_vecAllowedDirs.begin(), m_vecAllowedDirs.end(),
                           [&strKey](const AllowedDir& dir) { return dir.strPath == strKey; });
    if (strKey.isEmpty() || it == m_vecAllowedDirs.end())
        return false;
    bool bAll = true;
    m_cacheFiles.clear();
    it->mapFiles.clear();
    for (auto itFile = mapPathToFile.cbegin(); itFile != mapPathToFile.cend(); ++itFile) {
        if (!isPlainServedPath(itFile.key()) || !isPlainServedPath(itFile.value())) {
            qInfo() << "Preview server: not a plain relative path, not served:" << itFile.key() << itFile.value();
            bAll = false;
            continue;
        }
        it->mapFiles.insert(itFile.key(), itFile.value());
    }
    emit servedChanged();
    return bAll;
}

QString MUHttpServer::folderSecret(const QString& strDir) const
{
    const AllowedDir* pDir = findAllowedDir(strDir);
    return pDir ? QString::fromLatin1(pDir->baSecret) : QString();
}

const MUHttpServer::AllowedDir* MUHttpServer::findAllowedDir(const QString& strPath) const
{
    const QString strKey = previewAllowedDirKey(strPath, nullptr, nullptr);
    for (const AllowedDir& dir : m_vecAllowedDirs) {
        if (!strKey.isEmpty() && dir.strPath == strKey)
            return &dir;
    }
    return nullptr;
}

bool MUHttpServer::findServedFile(const QString& strPath, const AllowedDir** ppDir, QString* pRelative) const
{
    if (!strPath.startsWith(QLatin1Char('/')))
        return false;
    for (const AllowedDir& dir : m_vecAllowedDirs) {
        if (!findServedFileIn(dir, strPath, pRelative))
            continue;
        if (ppDir)
            *ppDir = &dir;
        return true;
    }
    return false;
}

bool MUHttpServer::findServedFileIn(const AllowedDir& dir, const QString& strPath, QString* pRelative)
{
    // "<folder>/<relative>", compared in place.
    const int nPrefix = dir.strPath.size() + 1;
    if (strPath.size() <= nPrefix || strPath.at(nPrefix - 1) != QLatin1Char('/') || !strPath.startsWith(dir.strPath))
        return false;
    const auto itFile = dir.mapFiles.constFind(strPath.mid(nPrefix));
    if (itFile == dir.mapFiles.constEnd())
        return false;
    if (pRelative)
        *pRelative = itFile.value();
    return true;
}

bool MUHttpServer::isFileInAllowedDirs(const QString& strPath) const
{
    if (strPath.isEmpty() || !QDir::isAbsolutePath(strPath))
        return false;
    return findServedFile(mapRequestPath(strPath), nullptr, nullptr);
}

QUrl MUHttpServer::fileUrl(const QString& strDir, const QString& strRelativePath) const
{
    const AllowedDir* pDir = findAllowedDir(strDir);
    if (!pDir || !isPlainServedPath(strRelativePath))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QString::fromLatin1(pDir->baSecret + kSiteSuffix));
    url.setPort(getPort());
    url.setPath(QLatin1Char('/') + QString::fromLatin1(pDir->baSecret) + QLatin1Char('/') + strRelativePath,
                QUrl::DecodedMode);
    return url;
}

QString MUHttpServer::folderHost(const QString& strDir) const
{
    const AllowedDir* pDir = findAllowedDir(strDir);
    return pDir ? QString::fromLatin1(pDir->baSecret + kSiteSuffix) : QString();
}

bool MUHttpServer::isServedUrl(const QUrl& url) const
{
    if (!url.isValid() || url.scheme() != QLatin1String("http") || getPort() == 0 || url.port() != int(getPort()))
        return false;
    const AllowedDir* pDir = nullptr;
    const QString strPath = requestedFilePath(url.path(QUrl::FullyDecoded), &pDir);
    return pDir && url.host() == QString::fromLatin1(pDir->baSecret + kSiteSuffix)
        && findServedFileIn(*pDir, strPath, nullptr);
}

QString MUHttpServer::forwardingPage(const QUrl& url)
{
    if (!url.isValid())
        return QString();
    if (!m_pForwardDir) {
        // Made with mode 0700, so that no other user lists or reads it.
        auto pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/murel-preview-XXXXXX"));
        if (!pDir->isValid()
            || !QFile::setPermissions(pDir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner)) {
            qWarning() << "Preview server: no private folder for the forwarding page";
            return QString();
        }
        m_pForwardDir = std::move(pDir);
    }
    // A page per preview: a browser slow to read one is not sent to the next.
    const QString strPath = m_pForwardDir->filePath(QStringLiteral("preview-%1.html").arg(++m_nForwardPages));
    const int nFd = ::open(QFile::encodeName(strPath).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (nFd < 0) {
        qWarning() << "Preview server: cannot write the forwarding page" << strPath << std::strerror(errno);
        return QString();
    }
    // The address only ever stands in an attribute and in a link's text.
    const QString strAddress = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QByteArray baPage = QStringLiteral(
                                  "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                                  "<meta name=\"referrer\" content=\"no-referrer\">\n"
                                  "<meta http-equiv=\"refresh\" content=\"0;url=%1\">\n"
                                  "<title>Murel preview</title></head>\n"
                                  "<body><p>Opening the preview: <a href=\"%1\">%1</a></p></body></html>\n")
                                  .arg(strAddress)
                                  .toUtf8();
    bool bWritten = ::fchmod(nFd, S_IRUSR | S_IWUSR) == 0;
    qint64 nDone = 0;
    while (bWritten && nDone < baPage.size()) {
        const ssize_t nWrote = ::write(nFd, baPage.constData() + nDone, size_t(baPage.size() - nDone));
        if (nWrote > 0)
            nDone += nWrote;
        else if (nWrote < 0 && errno == EINTR)
            continue;
        else
            bWritten = false;
    }
    if (::close(nFd) != 0)
        bWritten = false;
    if (!bWritten) {
        MUFolderTree::removeFile(m_pForwardDir->path(), strPath);
        return QString();
    }
    return strPath;
}

QString MUHttpServer::requestedFilePath(const QString& strDecodedPath, const AllowedDir** ppDir) const
{
    // "/<secret>/<path inside the folder>": the secret is the first step as
    // sent, before any "." or ".." is resolved, and names one folder; the
    // rest cannot climb above that folder.
    if (!strDecodedPath.startsWith(QLatin1Char('/')))
        return QString();
    const int nEnd = strDecodedPath.indexOf(QLatin1Char('/'), 1);
    if (nEnd < 0)
        return QString();
    const AllowedDir* pFound = nullptr;
    // Every folder's secret is compared whole: the time of an answer tells
    // nothing about which folder came closest.
    for (const AllowedDir& dir : m_vecAllowedDirs) {
        if (isSameServerSecret(strDecodedPath, 1, nEnd - 1, dir.baSecret) && !pFound)
            pFound = &dir;
    }
    if (!pFound)
        return QString();
    if (ppDir)
        *ppDir = pFound;
    const QString strInside = mapRequestPath(strDecodedPath.mid(nEnd));
    if (strInside.isEmpty() || strInside == QLatin1String("/"))
        return pFound->strPath;
    return pFound->strPath + strInside;
}

const MUHttpServer::CachedFile* MUHttpServer::cachedFile(const QString& strPath, const struct stat& fileStat)
{
    const CachedFile* pCached = m_cacheFiles.object(strPath);
    if (!pCached)
        return nullptr;
    if (S_ISREG(fileStat.st_mode) && pCached->nDevice == fileStat.st_dev && pCached->nInode == fileStat.st_ino
        && pCached->nSize == qint64(fileStat.st_size) && pCached->nModifiedNs == modifiedNs(fileStat)
        && pCached->nChangedNs == changedNs(fileStat))
        return pCached;
    // Another file or another version now: read afresh.
    m_cacheFiles.remove(strPath);
    return nullptr;
}

void MUHttpServer::keepFile(const QString& strPath, const struct stat& fileStat, const QByteArray& baBody,
                            const QByteArray& baMimeType, const QByteArray& baLastModified)
{
    // File times move in steps of the system's clock (of up to two seconds
    // on some file systems): a file changed within that time before it was
    // read may change again without its times showing it.
    struct timespec now;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return;
    const qint64 nNowNs = qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (nNowNs - modifiedNs(fileStat) < m_nSettleNs || nNowNs - changedNs(fileStat) < m_nSettleNs)
        return;
    auto* pFile = new CachedFile;
    pFile->nDevice = fileStat.st_dev;
    pFile->nInode = fileStat.st_ino;
    pFile->nSize = qint64(fileStat.st_size);
    pFile->nModifiedNs = modifiedNs(fileStat);
    pFile->nChangedNs = changedNs(fileStat);
    pFile->baBody = baBody;
    pFile->baMimeType = baMimeType;
    pFile->baLastModified = baLastModified;
    m_cacheFiles.insert(strPath, pFile, baBody.size() + 256);
}

QByteArray MUHttpServer::mimeTypeName(const QString& strPath, int nFd, qint64 nSize, qint64 nModifiedNs)
{
    // The database is slow to ask (it reads the file's first bytes); a file
    // of the same size and time gets the answer it had before.
    auto it = m_mapMimeCache.constFind(strPath);
    if (it != m_mapMimeCache.constEnd() && it->nSize == nSize && it->nModifiedNs == nModifiedNs)
        return it->baName;
    if (m_mapMimeCache.size() >= 4096)
        m_mapMimeCache.clear();
    // The bytes come from the opened file, not from the path again.
    QByteArray baHead(int(qMin<qint64>(nSize, 16384)), Qt::Uninitialized);
    const ssize_t nRead = baHead.isEmpty() ? 0 : ::pread(nFd, baHead.data(), size_t(baHead.size()), 0);
    baHead.resize(nRead > 0 ? int(nRead) : 0);
    MimeEntry entry;
    entry.nSize = nSize;
    entry.nModifiedNs = nModifiedNs;
    entry.baName = m_mimeDatabase.mimeTypeForFileNameAndData(QFileInfo(strPath).fileName(), baHead).name().toLatin1();
    m_mapMimeCache.insert(strPath, entry);
    return entry.baName;
}

QString MUHttpServer::mapRequestPath(const QString& strDecodedPath)
{
    if (!strDecodedPath.startsWith(QLatin1Char('/')) || strDecodedPath.contains(QChar(0)))
        return QString();
    // Most paths are clean as sent: given back shared, with no copy made.
    if (hasPlainSteps(QStringView(strDecodedPath).mid(1)))
        return strDecodedPath;
    QString strPath = QDir::cleanPath(strDecodedPath);
    // cleanPath keeps ".." that climb above the root; the root has no parent.
    while (strPath.startsWith(QLatin1String("/../")))
        strPath.remove(0, 3);
    if (strPath == QLatin1String("/.."))
        strPath = QStringLiteral("/");
    return strPath;
}

bool MUHttpServer::parseRange(const QByteArray& baValue, qint64 nSize, qint64& nStart, qint64& nEnd)
{
    if (nSize < 1)
        return false;
    const QString strValue = QString::fromLatin1(baValue);
    if (!strValue.contains(QLatin1String("bytes")))
        return false;
    const QStringList lsPieces = strValue.split(QLatin1Char('=')).last().split(QLatin1Char('-'), Qt::KeepEmptyParts);
    bool bOk = false;
    const qint64 nFirst = lsPieces.first().trimmed().toLongLong(&bOk);
    if (!bOk)
        return false;
    qint64 nLast = nSize - 1;
    if (lsPieces.size() >= 2 && !lsPieces.last().trimmed().isEmpty()) {
        nLast = lsPieces.last().trimmed().toLongLong(&bOk);
        if (!bOk)
            return false;
    }
    if (nFirst < 0 || nLast >= nSize || nFirst > nLast)
        return false;
    nStart = nFirst;
    nEnd = nLast;
    return true;
}

QByteArray MUHttpServer::siteLabel(const QByteArray& baHost) const
{
    const unsigned short nPort = getPort();
    if (nPort == 0)
        return QByteArray();
    const QByteArray baValue = baHost.trimmed().toLower();
    // "<label>.localhost:<port>" (or without the port on port 80).
    char aPort[8];
    const int nPortLength = std::snprintf(aPort, sizeof(aPort), ":%u", unsigned(nPort));
    int nNameEnd = baValue.size();
    if (baValue.endsWith(QByteArray(aPort, nPortLength)))
        nNameEnd -= nPortLength;
    else if (nPort != 80)
        return QByteArray();
    const QByteArray baName = baValue.left(nNameEnd);
    if (!baName.endsWith(kSiteSuffix))
        return QByteArray();
    const QByteArray baLabel = baName.left(baName.size() - int(std::strlen(kSiteSuffix)));
    // One label of letters and digits: a secret never holds anything else.
    if (baLabel.isEmpty() || baLabel.size() > 63)
        return QByteArray();
    for (const char c : baLabel) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return QByteArray();
    }
    return baLabel;
}

void MUHttpServer::onNewRequest(QHttpRequest* pRequest, QHttpResponse* pResponse)
{
    if (!pRequest || !pResponse)
        return;

    // Refused before the path is even looked at: a request through a
    // foreign name (DNS rebinding), through a loopback address that other
    // local web apps share, or from a proxy.
    const QByteArray baHost = pRequest->headers().value(QByteArrayLiteral("host"));
    const QByteArray baLabel = siteLabel(baHost);
    if (baLabel.isEmpty()
        || (pRequest->hasAuthorityInTarget() && siteLabel(pRequest->targetAuthority()) != baLabel)) {
        qInfo() << "Preview server: request for a foreign host refused:" << baHost;
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }

    if (isCrossSiteLoad(pRequest)) {
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }

    // One answer for every address that is not served, whatever is on the
    // disk there: a missing or wrong secret, another folder's site, a file
    // that is not listed or is another folder's, a listed name that is
    // missing or a link.
    const AllowedDir* pDir = nullptr;
    const QString strPath = requestedFilePath(pRequest->path(), &pDir);
    QString strRelative;
    if (strPath.isEmpty() || !pDir || !isSameSecret(baLabel, pDir->baSecret)
        || !findServedFileIn(*pDir, strPath, &strRelative)) {
        answerEmpty(pResponse, qhttp::ESTATUS_NOT_FOUND);
        return;
    }
    // A kept file that a look at the name (without following a link) finds
    // unchanged is answered without opening it.
    struct stat fileStat;
    if (m_cacheFiles.contains(strPath) && !strRelative.contains(QLatin1Char('/'))
        && ::fstatat(pDir->nFd, QFile::encodeName(strRelative).constData(), &fileStat, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const CachedFile* pCached = cachedFile(strPath, fileStat)) {
            answerWholeFile(pRequest, pResponse, pCached->nSize, pCached->baBody, pCached->baMimeType,
                            pCached->baLastModified);
            return;
        }
    }
    const int nFd = MUNoFollow::openFileBelow(pDir->nFd, strRelative);
    if (nFd < 0) {
        answerEmpty(pResponse, qhttp::ESTATUS_NOT_FOUND);
        return;
    }
    // Only regular files are served: a folder cannot be read, and a pipe or
    // device would never end.
    if (::fstat(nFd, &fileStat) != 0 || !S_ISREG(fileStat.st_mode)) {
        ::close(nFd);
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }
    if (const CachedFile* pCached = cachedFile(strPath, fileStat)) {
        ::close(nFd);
        answerWholeFile(pRequest, pResponse, pCached->nSize, pCached->baBody, pCached->baMimeType,
                        pCached->baLastModified);
        return;
    }
    const qint64 nSize = qint64(fileStat.st_size);
    const QByteArray baMimeType = mimeTypeName(strPath, nFd, nSize, modifiedNs(fileStat));
    const QByteArray baLastModified = lastModifiedValue(fileStat);

    // Most of a page's files are small: read whole, they go out with the
    // headers in one write, with no reader and no wait for the socket.
    if (nSize <= WholeBodyBytes) {
        QByteArray baBody(int(nSize), Qt::Uninitialized);
        const qint64 nDone = readWhole(nFd, baBody.data(), nSize, 0);
        ::close(nFd);
        // A file that shrank since its size was read: the answer ends short
        // and the connection closes, so the client does not wait for more.
        baBody.resize(int(nDone));
        if (nDone == nSize)
            keepFile(strPath, fileStat, baBody, baMimeType, baLastModified);
        answerWholeFile(pRequest, pResponse, nSize, baBody, baMimeType, baLastModified);
        return;
    }

    qint64 nStart = 0;
    qint64 nEnd = nSize - 1;
    const bool bRange = requestedRange(pRequest, nSize, nStart, nEnd);
    const qint64 nLength = bRange ? nEnd - nStart + 1 : nSize;
    addFileHeaders(pResponse, bRange, nStart, nEnd, nSize, baMimeType, baLastModified);
    if (pRequest->method() == qhttp::EHTTP_HEAD) {
        // The headers of the GET answer, and no body.
        ::close(nFd);
        pResponse->end();
        return;
    }
    if (nLength <= WholeBodyBytes) {
        QByteArray baBody(int(nLength), Qt::Uninitialized);
        baBody.resize(int(readWhole(nFd, baBody.data(), nLength, nStart)));
        ::close(nFd);
        pResponse->end(baBody);
        return;
    }

    auto* pFile = new QFile(strPath);
    if (!pFile->open(nFd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(nFd);
        delete pFile;
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }
    if (bRange && !pFile->seek(nStart)) {
        delete pFile;
        answerEmpty(pResponse, qhttp::ESTATUS_INTERNAL_SERVER_ERROR);
        return;
    }
    auto* pReader = new MUHttpFileReader(this, pFile, pRequest, pResponse, bRange ? nLength : -1);
    pReader->readNextBlock();
}
