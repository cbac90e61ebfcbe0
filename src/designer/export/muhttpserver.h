#pragma once

#include "export/qhttp/qhttpserver.h"
#include "model/util/isingleton.h"

#include <QHash>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <sys/types.h>

#include <vector>

// The local file server of the browser preview: answers GET (and HEAD)
// requests with byte ranges and no caching. One instance per application
// (ISingleton). It listens on the loopback interface only and answers only
// requests addressed to itself by a loopback name, so neither another
// machine nor a page of another site (through a name that resolves to
// 127.0.0.1) can read the files.
//
// What it serves is a list, not a tree: the files that each allowed folder
// has been told to serve (the preview's pages and the project's listed
// resources). Every address begins with a random secret of the server's
// run, so a page of another site cannot include a previewed project's
// scripts either. A file is opened from the allowed folder's own
// descriptor, one name at a time, never through a symbolic link: what was
// checked is what is read, whatever is renamed meanwhile.
class MUHttpServer : public qhttp::server::QHttpServer, public ISingleton<MUHttpServer>
{
    Q_OBJECT
public:
    // Bodies up to this size are read whole and sent with their headers.
    static constexpr qint64 WholeBodyBytes = 64 * 1024;

    explicit MUHttpServer(QObject* pParent = nullptr);
    ~MUHttpServer() override;

    // Listens on nPort, else on a port the system chooses. An address that
    // is not a loopback address is replaced by 127.0.0.1.
    bool start(const QHostAddress& address, unsigned short nPort);
    void stop();
    unsigned short getPort() const;

    // The first path segment of every address this server answers; made
    // with the system's random source when the server is created.
    QString secret() const { return QString::fromLatin1(m_baSecret); }

    // A folder whose listed files may be served. It is kept under its
    // absolute path with the folders above it resolved, and opened at once;
    // a folder that does not exist or is itself a symbolic link is not
    // registered. Registering the same path again opens it again.
    void addAllowedDir(const QString& strPath);
    // Removes the folder registered under that path, or the one the path
    // leads to, with its served files.
    void removeAllowedDir(const QString& strPath);
    QStringList getAllowedDirs() const;
    // The files of an allowed folder that are served, as '/'-separated
    // paths relative to it; replaces the folder's earlier list. False when
    // the folder is not allowed or a path is not a plain relative path
    // (such a path is left out).
    bool setServedFiles(const QString& strDir, const QStringList& lsRelativePaths);
    // Whether the file path is one of the served files of an allowed folder
    // (what is there is checked when it is opened).
    bool isFileInAllowedDirs(const QString& strPath) const;
    // The address of the served file strRelativePath of the allowed folder
    // strDir on this server; empty when the folder is not allowed.
    QUrl fileUrl(const QString& strDir, const QString& strRelativePath) const;

    // The file path that a percent-decoded request path names: the path
    // itself with doubled slashes, "." and ".." resolved, case kept; empty
    // when it cannot name a file.
    static QString mapRequestPath(const QString& strDecodedPath);
    // The single byte range asked for by a "range" header value on a file
    // of nSize bytes; false when the whole file is to be sent.
    static bool parseRange(const QByteArray& baValue, qint64 nSize, qint64& nStart, qint64& nEnd);
    // Whether a Host header value names this server: 127.0.0.1, localhost
    // or [::1] with the listening port.
    bool isAllowedHost(const QByteArray& baHost) const;

public slots:
    void onNewRequest(qhttp::server::QHttpRequest* pRequest, qhttp::server::QHttpResponse* pResponse);

private:
    struct AllowedDir
    {
        QString strPath;
        int nFd = -1; // the folder as it was registered; owned
        dev_t nDevice = 0;
        ino_t nInode = 0;
        QSet<QString> setFiles;
    };

    // The registered folder and relative path that serve strPath; false
    // when no served file has that path.
    bool findServedFile(const QString& strPath, const AllowedDir** ppDir, QString* pRelative) const;
    const AllowedDir* findAllowedDir(const QString& strPath) const;
    // The path of the file a request names once the secret is checked;
    // empty when the secret is missing or wrong.
    QString requestedFilePath(const QString& strDecodedPath) const;
    // The MIME type name of an opened file, looked up once per version of
    // the file.
    QByteArray mimeTypeName(const QString& strPath, int nFd, qint64 nSize, qint64 nModifiedNs);

    struct MimeEntry
    {
        qint64 nSize = -1;
        qint64 nModifiedNs = 0;
        QByteArray baName;
    };

    QMimeDatabase m_mimeDatabase;
    QByteArray m_baSecret;
    std::vector<AllowedDir> m_vecAllowedDirs;
    QHash<QString, MimeEntry> m_mapMimeCache;
};
