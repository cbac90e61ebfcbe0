#pragma once

#include "export/qhttp/qhttpserver.h"
#include "model/util/isingleton.h"

#include <QHostAddress>
#include <QMimeDatabase>
#include <QStringList>

// The local file server of the browser preview: answers GET (and HEAD)
// requests for files inside the allowed folders, with byte ranges and no
// caching. One instance per application (ISingleton). It listens on the
// loopback interface only and answers only requests addressed to itself
// by a loopback name, so neither another machine nor a page of another
// site (through a name that resolves to 127.0.0.1) can read the files.
class MUHttpServer : public qhttp::server::QHttpServer, public ISingleton<MUHttpServer>
{
    Q_OBJECT
public:
    explicit MUHttpServer(QObject* pParent = nullptr);
    ~MUHttpServer() override;

    // Listens on nPort, else on a port the system chooses. An address that
    // is not a loopback address is replaced by 127.0.0.1.
    bool start(const QHostAddress& address, unsigned short nPort);
    void stop();
    unsigned short getPort() const;

    // Folders are kept as canonical paths; a folder that does not exist is
    // not registered.
    void addAllowedDir(const QString& strPath);
    void removeAllowedDir(const QString& strPath);
    bool isFileInAllowedDirs(const QString& strPath) const;
    QStringList getAllowedDirs() const { return m_lsAllowedDirs; }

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
    bool isCanonicalInAllowedDirs(const QString& strCanonical) const;
    // The MIME type name of a file, looked up once per version of the file.
    QByteArray mimeTypeName(const QString& strPath, qint64 nSize, qint64 nModifiedNs);

    struct MimeEntry
    {
        qint64 nSize = -1;
        qint64 nModifiedNs = 0;
        QByteArray baName;
    };

    QMimeDatabase m_mimeDatabase;
    QStringList m_lsAllowedDirs;
    QHash<QString, MimeEntry> m_mapMimeCache;
};
