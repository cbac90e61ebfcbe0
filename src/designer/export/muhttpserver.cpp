#include "export/muhttpserver.h"

#include "export/muhttpfilereader.h"
#include "export/qhttp/qhttprequest.h"
#include "export/qhttp/qhttpresponse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using qhttp::server::QHttpRequest;
using qhttp::server::QHttpResponse;

namespace {

void answerEmpty(QHttpResponse* pResponse, int nStatus)
{
    pResponse->setStatusCode(nStatus);
    pResponse->end();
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
    const QFileInfo info(strPath);
    const QString strCanonical = info.canonicalFilePath();
    // An empty entry would stand for the working folder and everything
    // above it; a missing folder is therefore not registered.
    if (strPath.isEmpty() || strCanonical.isEmpty() || !QFileInfo(strCanonical).isDir()) {
        qInfo() << "Preview server: folder not allowed, it does not exist:" << strPath;
        return;
    }
    if (!m_lsAllowedDirs.contains(strCanonical))
        m_lsAllowedDirs.append(strCanonical);
}

void MUHttpServer::removeAllowedDir(const QString& strPath)
{
    if (strPath.isEmpty())
        return;
    QString strKey = QFileInfo(strPath).canonicalFilePath();
    // A folder deleted since it was registered has no canonical path any more.
    if (strKey.isEmpty())
        strKey = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    m_lsAllowedDirs.removeAll(strKey);
}

bool MUHttpServer::isFileInAllowedDirs(const QString& strPath) const
{
    if (strPath.isEmpty())
        return false;
    // Links are followed before the check: a link inside an allowed folder
    // that points outside it does not make its target servable.
    return isCanonicalInAllowedDirs(QFileInfo(strPath).canonicalFilePath());
}

bool MUHttpServer::isCanonicalInAllowedDirs(const QString& strCanonical) const
{
    if (strCanonical.isEmpty())
        return false;
    for (const QString& strDir : m_lsAllowedDirs) {
        const QString strPrefix = strDir.endsWith(QLatin1Char('/')) ? strDir : strDir + QLatin1Char('/');
        if (strCanonical.size() > strPrefix.size() && strCanonical.startsWith(strPrefix))
            return true;
    }
    return false;
}

QByteArray MUHttpServer::mimeTypeName(const QString& strPath, qint64 nSize, qint64 nModifiedNs)
{
    // The database is slow to ask (it may read the file's first bytes);
    // a file of the same size and time gets the answer it had before.
    auto it = m_mapMimeCache.constFind(strPath);
    if (it != m_mapMimeCache.constEnd() && it->nSize == nSize && it->nModifiedNs == nModifiedNs)
        return it->baName;
    if (m_mapMimeCache.size() >= 4096)
        m_mapMimeCache.clear();
    MimeEntry entry;
    entry.nSize = nSize;
    entry.nModifiedNs = nModifiedNs;
    entry.baName = m_mimeDatabase.mimeTypeForFile(strPath, QMimeDatabase::MatchDefault).name().toLatin1();
    m_mapMimeCache.insert(strPath, entry);
    return entry.baName;
}

QString MUHttpServer::mapRequestPath(const QString& strDecodedPath)
{
    if (!strDecodedPath.startsWith(QLatin1Char('/')) || strDecodedPath.contains(QChar(0)))
        return QString();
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

bool MUHttpServer::isAllowedHost(const QByteArray& baHost) const
{
    const unsigned short nPort = getPort();
    if (nPort == 0)
        return false;
    const QByteArray baValue = baHost.trimmed().toLower();
    static const char* const names[] = {"127.0.0.1", "localhost", "[::1]"};
    for (const char* pName : names) {
        const QByteArray baName(pName);
        if (baValue == baName + ':' + QByteArray::number(nPort))
            return true;
        if (nPort == 80 && baValue == baName)
            return true;
    }
    return false;
}

void MUHttpServer::onNewRequest(QHttpRequest* pRequest, QHttpResponse* pResponse)
{
    if (!pRequest || !pResponse)
        return;

    // Refused before the path is even looked at: a request through a
    // foreign name (DNS rebinding) or from a proxy.
    if (!isAllowedHost(pRequest->header("host"))
        || (pRequest->hasAuthorityInTarget() && !isAllowedHost(pRequest->targetAuthority()))) {
        qInfo() << "Preview server: request for a foreign host refused:" << pRequest->header("host");
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }

    const QString strPath = mapRequestPath(pRequest->path());
    // Links resolved: what is checked is what is opened. No canonical path
    // means nothing is there.
    const QString strCanonical = strPath.isEmpty() ? QString() : QFileInfo(strPath).canonicalFilePath();
    if (strCanonical.isEmpty()) {
        answerEmpty(pResponse, qhttp::ESTATUS_NOT_FOUND);
        return;
    }
    if (!isCanonicalInAllowedDirs(strCanonical)) {
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }
    // Only regular files are served: a folder cannot be read, and a pipe or
    // device would never end. Opening without blocking keeps a pipe from
    // stalling the server before it is recognised.
    const int nFd = ::open(QFile::encodeName(strCanonical).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat fileStat;
    if (nFd < 0 || ::fstat(nFd, &fileStat) != 0 || !S_ISREG(fileStat.st_mode)) {
        if (nFd >= 0)
            ::close(nFd);
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }
    auto* pFile = new QFile(strCanonical);
    if (!pFile->open(nFd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(nFd);
        delete pFile;
        answerEmpty(pResponse, qhttp::ESTATUS_FORBIDDEN);
        return;
    }

    const qint64 nSize = qint64(fileStat.st_size);
    qint64 nStart = 0;
    qint64 nEnd = nSize - 1;
    const auto itRange = pRequest->headers().constFind("range");
    const bool bRange = itRange != pRequest->headers().constEnd() && parseRange(itRange.value(), nSize, nStart, nEnd);
    if (bRange && !pFile->seek(nStart)) {
        delete pFile;
        answerEmpty(pResponse, qhttp::ESTATUS_INTERNAL_SERVER_ERROR);
        return;
    }
    const qint64 nLength = bRange ? nEnd - nStart + 1 : nSize;

    pResponse->setStatusCode(bRange ? qhttp::ESTATUS_PARTIAL_CONTENT : qhttp::ESTATUS_OK);
    pResponse->addHeader("server", "Murel");
    pResponse->addHeader("accept-ranges", "bytes");
    if (bRange) {
        pResponse->addHeader("content-range", "bytes " + QByteArray::number(nStart) + '-' + QByteArray::number(nEnd)
                                                  + '/' + QByteArray::number(nSize));
    }
    pResponse->addHeader("content-type",
                         mimeTypeName(strPath, nSize, qint64(fileStat.st_mtim.tv_sec) * 1000000000LL + fileStat.st_mtim.tv_nsec));
    pResponse->addHeader("content-length", QByteArray::number(nLength));
    pResponse->addHeader("last-modified", QHttpResponse::formatDate(qint64(fileStat.st_mtim.tv_sec)));
    pResponse->addHeader("expires", "0");
    pResponse->addHeader("cache-control", "no-cache, no-store, must-revalidate");

    if (pRequest->method() == qhttp::EHTTP_HEAD) {
        // The headers of the GET answer, and no body.
        delete pFile;
        pResponse->end();
        return;
    }

    auto* pReader = new MUHttpFileReader(this, pFile, pRequest, pResponse, bRange ? nLength : -1);
    pReader->readNextBlock();
}
