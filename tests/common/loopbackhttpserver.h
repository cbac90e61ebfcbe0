#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>

// A small HTTP/1.1 server on 127.0.0.1 standing in for the web-font
// service: each path answers with a status, a content type and a body, or
// holds its answer until the test releases it, or never answers. Every
// reply allows any origin, as the preview page's font requests need.
class LoopbackHttpServer
{
public:
    struct Route {
        int nStatus = 200;
        QByteArray baType = "application/octet-stream";
        QByteArray baBody;
        // The answer waits for release(): a slow server whose pace the test sets.
        bool bHold = false;
        // No answer at all: a server that went silent.
        bool bHang = false;
        // A body that never ends: baBody sent again and again, as fast as the
        // client takes it, until the client closes the connection.
        bool bEndless = false;
        // The length the headers announce, when not the body's (-1: the
        // body's; an endless body announces none unless given).
        qint64 nAnnouncedLength = -1;
    };

    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this]() {
            while (QTcpSocket* pSocket = m_server.nextPendingConnection())
                serve(pSocket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl baseUrl() const { return QUrl(QString("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    QString url(const QString& strPath) const { return baseUrl().toString() + strPath; }
    void setRoute(const QString& strPath, const Route& route) { m_hashRoutes.insert(strPath, route); }
    void setRoute(const QString& strPath, int nStatus, const QByteArray& baBody)
    {
        Route route;
        route.nStatus = nStatus;
        route.baBody = baBody;
        setRoute(strPath, route);
    }
    void setRoute(const QString& strPath, int nStatus, const QByteArray& baType, const QByteArray& baBody)
    {
        Route route;
        route.nStatus = nStatus;
        route.baType = baType;
        route.baBody = baBody;
        setRoute(strPath, route);
    }
    // Request targets (path and query) in arrival order.
    QList<QByteArray> requests() const { return m_lsRequests; }
    int countRequests(const QByteArray& baPrefix) const
    {
        int n = 0;
        for (const QByteArray& ba : m_lsRequests)
            n += ba.startsWith(baPrefix) ? 1 : 0;
        return n;
    }
    // Bytes of endless bodies sent so far, and connections still sending one.
    qint64 endlessBytesSent() const { return *m_pEndlessBytes; }
    int endlessConnections() const { return *m_pEndlessOpen; }
    // Requests that arrived on held routes and wait for release().
    int countHeld(const QString& strPrefix = QString()) const
    {
        int n = 0;
        for (const Held& held : m_lsHeld)
            n += held.strPath.startsWith(strPrefix) ? 1 : 0;
        return n;
    }
    // Answers the held requests of the paths that start with strPrefix, in
    // arrival order, and stops holding those routes: later requests are
    // answered at once.
    void release(const QString& strPrefix = QString())
    {
        for (auto it = m_hashRoutes.begin(); it != m_hashRoutes.end(); ++it) {
            if (it.key().startsWith(strPrefix))
                it.value().bHold = false;
        }
        QList<Held> lsReleased;
        for (auto it = m_lsHeld.begin(); it != m_lsHeld.end();) {
            if (it->strPath.startsWith(strPrefix)) {
                lsReleased.append(*it);
                it = m_lsHeld.erase(it);
            } else {
                ++it;
            }
        }
        for (const Held& held : qAsConst(lsReleased))
            held.fnAnswer();
    }

private:
    struct Held {
        QString strPath;
        std::function<void()> fnAnswer;
    };

    void serve(QTcpSocket* pSocket)
    {
        QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
        QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket]() {
            QByteArray& baBuffer = m_hashBuffers[pSocket];
            baBuffer += pSocket->readAll();
            if (!baBuffer.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> lsLine = baBuffer.left(baBuffer.indexOf("\r\n")).split(' ');
            m_hashBuffers.remove(pSocket);
            const QByteArray baTarget = lsLine.value(1);
            m_lsRequests.append(baTarget);
            const int nQuery = baTarget.indexOf('?');
            const QString strPath = QString::fromUtf8(nQuery < 0 ? baTarget : baTarget.left(nQuery));
            Route route;
            route.nStatus = 404;
            route.baBody = "not found";
            route = m_hashRoutes.value(strPath, route);
            if (route.bHang)
                return;
            QPointer<QTcpSocket> pGuard(pSocket);
            auto pEndlessBytes = m_pEndlessBytes;
            auto pEndlessOpen = m_pEndlessOpen;
            auto answer = [pGuard, route, pEndlessBytes, pEndlessOpen]() {
                if (!pGuard)
                    return;
                QByteArray baReply = "HTTP/1.1 " + QByteArray::number(route.nStatus) + " X\r\n";
                baReply += "Content-Type: " + route.baType + "\r\n";
                baReply += "Access-Control-Allow-Origin: *\r\n";
                const qint64 nLength = route.nAnnouncedLength >= 0 ? route.nAnnouncedLength
                                       : route.bEndless               ? -1
                                                                      : route.baBody.size();
                if (nLength >= 0)
                    baReply += "Content-Length: " + QByteArray::number(nLength) + "\r\n";
                baReply += "Connection: close\r\n\r\n";
                if (!route.bEndless) {
                    baReply += route.baBody;
                    pGuard->write(baReply);
                    pGuard->disconnectFromHost();
                    return;
                }
                pGuard->write(baReply);
                ++*pEndlessOpen;
                QTcpSocket* pSocket = pGuard.data();
                const QByteArray baChunk = route.baBody.isEmpty() ? QByteArray(64 * 1024, ' ') : route.baBody;
                // Keeps about a megabyte queued, as a fast server would.
                auto feed = [pSocket, baChunk, pEndlessBytes]() {
                    while (pSocket->state() == QAbstractSocket::ConnectedState && pSocket->bytesToWrite() < 1024 * 1024) {
                        pSocket->write(baChunk);
                        *pEndlessBytes += baChunk.size();
                    }
                };
                QObject::connect(pSocket, &QTcpSocket::bytesWritten, pSocket, feed);
                QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, [pEndlessOpen]() { --*pEndlessOpen; });
                feed();
            };
            if (route.bHold)
                m_lsHeld.append(Held{strPath, answer});
            else
                answer();
        });
    }

    QTcpServer m_server;
    QHash<QString, Route> m_hashRoutes;
    QHash<QTcpSocket*, QByteArray> m_hashBuffers;
    QList<QByteArray> m_lsRequests;
    QList<Held> m_lsHeld;
    // Shared with the answers, which may outlive a request's socket.
    std::shared_ptr<qint64> m_pEndlessBytes = std::make_shared<qint64>(0);
    std::shared_ptr<int> m_pEndlessOpen = std::make_shared<int>(0);
};
