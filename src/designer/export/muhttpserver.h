#pragma once

#include "export/qhttp/qhttpserver.h"
#include "model/util/isingleton.h"

#include <QCache>
#include <QHash>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <vector>

// The local file server of the browser preview: answers GET (and HEAD)
// requests with byte ranges and no caching. One instance per application
// (ISingleton). It listens on the loopback interface only and answers only
// requests addressed to one of its folders' own names, so neither another
// machine nor a page of another site (through a name that resolves to
// 127.0.0.1) can read the files.
//
// What it serves is a list, not a tree: the files that each allowed folder
// has been told to serve (the preview's pages and the project's listed
// resources). Each allowed folder is a site of its own, named after a
// random secret of the folder ("<secret>.localhost", which browsers take
// for loopback without asking DNS), and its files are served at
// "/<secret>/<path inside the folder>" on that name only: a previewed
// project's page (whose script runs) reaches its own project's files and
// no other's, shares no cookies or storage with another preview or with
// another local web app on 127.0.0.1, and learns no folder name of the
// author's from its address; a page of another site cannot include them.
// Every file goes out as same-origin only, and a load from another site
// (other than opening a page) is refused. A file is opened from the allowed
// folder's own descriptor, never through a symbolic link at any step: what
// was checked is what is read, whatever is renamed meanwhile.
//
// Small files are kept once read, within a bound, and served again only
// while a look at the name without following a link finds the same file
// (device, inode, size, modification and change times) as when it was read.
// A file changed within the last moments before it was read is not kept:
// a change in the same clock step would leave its times as they were.
class MUHttpServer : public qhttp::server::QHttpServer, public ISingleton<MUHttpServer>
{
    Q_OBJECT
public:
    // Bodies up to this size are read whole and sent with their headers.
    static constexpr qint64 WholeBodyBytes = 64 * 1024;
    // Bytes of small files kept for answering again (each file counts a
    // little more than its size, so that many empty files are bounded too).
    static constexpr int CachedFileBytes = 8 * 1024 * 1024;

    explicit MUHttpServer(QObject* pParent = nullptr);
    ~MUHttpServer() override;

    // Listens on nPort, else on a port the system chooses. An address that
    // is not a loopback address is replaced by 127.0.0.1.
    bool start(const QHostAddress& address, unsigned short nPort);
    void stop();
    unsigned short getPort() const;

    // The first path segment of the addresses of the allowed folder's files;
    // made with the system's random source when the folder is registered
    // (kept while it stays registered), empty for a folder that is not.
    QString folderSecret(const QString& strDir) const;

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
    // The same where a file is served at another path of the folder's
    // site: each served path (the key) gives the file at its value, both
    // '/'-separated paths relative to the folder, so that a page can name
    // a file where its exported copy would be.
    bool setServedFiles(const QString& strDir, const QHash<QString, QString>& mapPathToFile);
    // Whether the file path is one of the served files of an allowed folder
    // (what is there is checked when it is opened).
    bool isFileInAllowedDirs(const QString& strPath) const;
    // The address of the served file strRelativePath of the allowed folder
    // strDir on this server: on the folder's own host name, with no folder
    // name in it; empty when the folder is not allowed.
    QUrl fileUrl(const QString& strDir, const QString& strRelativePath) const;
    // The host name of the allowed folder's site, "<secret>.localhost";
    // empty for a folder that is not allowed.
    QString folderHost(const QString& strDir) const;
    // Whether this server, listening, answers url with one of the served
    // files of an allowed folder.
    bool isServedUrl(const QUrl& url) const;

    // A private page that forwards the browser to url, for a browser
    // launcher whose command line any local user can read: the address
    // with its secret stays in a file of the owner's only (0600, in a
    // folder of 0700 that goes with the server). Its path; empty when it
    // cannot be written.
    QString forwardingPage(const QUrl& url);

    // The file path that a percent-decoded request path names: the path
    // itself with doubled slashes, "." and ".." resolved, case kept; empty
    // when it cannot name a file.
    static QString mapRequestPath(const QString& strDecodedPath);
    // The single byte range asked for by a "range" header value on a file
    // of nSize bytes; false when the whole file is to be sent.
    static bool parseRange(const QByteArray& baValue, qint64 nSize, qint64& nStart, qint64& nEnd);
    // How long after its last change a small file must have stayed unchanged
    // before it is kept (2 s: file times move in steps of up to that);
    // tests shorten it.
    void setFileSettleMs(int nMs) { m_nSettleNs = qMax(0, nMs) * qint64(1000000); }
    // How many small files are kept for answering again.
    int keptFileCount() const { return m_cacheFiles.count(); }
    // The first label of a Host header value (or a request target's
    // authority) that names a folder's site on this server,
    // "<label>.localhost:<port>" with the listening port, in lower case;
    // empty for any other name.
    QByteArray siteLabel(const QByteArray& baHost) const;

signals:
    // The allowed folders or the files they serve changed.
    void servedChanged();

public slots:
    void onNewRequest(qhttp::server::QHttpRequest* pRequest, qhttp::server::QHttpResponse* pResponse);

private:
    struct AllowedDir
    {
        QString strPath;
        int nFd = -1; // the folder as it was registered; owned
        dev_t nDevice = 0;
        ino_t nInode = 0;
        QByteArray baSecret;
        // Served path → path of the file, both relative to the folder.
        QHash<QString, QString> mapFiles;
    };

    // The registered folder and the relative path of the file that serve
    // strPath; false when no served file has that path.
    bool findServedFile(const QString& strPath, const AllowedDir** ppDir, QString* pRelative) const;
    // The relative path of the file served at strPath when strPath is a
    // served path of dir.
    static bool findServedFileIn(const AllowedDir& dir, const QString& strPath, QString* pRelative);
    const AllowedDir* findAllowedDir(const QString& strPath) const;
    // The path of the file a request names and the folder whose secret it
    // begins with; empty when the secret names no folder.
    QString requestedFilePath(const QString& strDecodedPath, const AllowedDir** ppDir) const;
    // The MIME type name of an opened file, looked up once per version of
    // the file.
    QByteArray mimeTypeName(const QString& strPath, int nFd, qint64 nSize, qint64 nModifiedNs);

    struct MimeEntry
    {
        qint64 nSize = -1;
        qint64 nModifiedNs = 0;
        QByteArray baName;
    };

    // A small file as it was read, with the headers its answer needs.
    struct CachedFile
    {
        dev_t nDevice = 0;
        ino_t nInode = 0;
        qint64 nSize = -1;
        qint64 nModifiedNs = 0;
        qint64 nChangedNs = 0;
        QByteArray baBody;
        QByteArray baMimeType;
        QByteArray baLastModified;
    };
    // The kept file of strPath when fileStat (of what is there now)
    // describes the same version of the same file; null otherwise.
    const CachedFile* cachedFile(const QString& strPath, const struct stat& fileStat);
    // Keeps a whole small file read from the descriptor that fileStat was
    // taken of, unless it changed too recently to be told apart from a
    // later change.
    void keepFile(const QString& strPath, const struct stat& fileStat, const QByteArray& baBody,
                  const QByteArray& baMimeType, const QByteArray& baLastModified);

    QMimeDatabase m_mimeDatabase;
    std::vector<AllowedDir> m_vecAllowedDirs;
    QHash<QString, MimeEntry> m_mapMimeCache;
    // By served file path; emptied whenever the folders or their lists change.
    QCache<QString, CachedFile> m_cacheFiles{CachedFileBytes};
    qint64 m_nSettleNs = 2000000000LL;
    // Holds the forwarding pages; removed with the server.
    std::unique_ptr<QTemporaryDir> m_pForwardDir;
    int m_nForwardPages = 0;
};
