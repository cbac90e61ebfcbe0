/*
 * Listens on a loopback port that the system picks, gathers a request until the blank line that
 * ends its headers, and answers from a table keyed by path. The constructor hands new sockets to
 * serve(), whose callbacks log the request target, look up the route and then reply at once, reply
 * later or stay silent. All of this runs on signals and timers, so the owning thread needs a
 * running event loop, and a route must be set before its request arrives or the answer is 404.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A tiny HTTP/1.1 server on 127.0.0.1 for the web-font tests. Each path
// answers with a fixed status and body, after an optional delay, or never.
class LoopbackHttpServer
{
public:
    struct Route {
        int nStatus = 200;
        QByteArray baBody;
        int nDelayMs = 0;
        bool bHang = false;
    };

    LoopbackHttpServer()
    {
        // Port 0 asks for any free port, so baseUrl() has to be read after this; isListening()
        // tells whether the call succeeded.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this]() {
            while (QTcpSocket* pSocket = m_server.nextPendingConnection())
                serve(pSocket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl baseUrl() const { return QUrl(QString("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    // The base has no trailing slash, so strPath must start with one.
    QString url(const QString& strPath) const { return baseUrl().toString() + strPath; }
    void setRoute(const QString& strPath, const Route& route) { m_hashRoutes.insert(strPath, route); }
    void setRoute(const QString& strPath, int nStatus, const QByteArray& baBody)
    {
        Route route;
        route.nStatus = nStatus;
        route.baBody = baBody;
        setRoute(strPath, route);
    }
    // Request targets (path and query) in arrival order.
    QList<QByteArray> requests() const { return m_lsRequests; }

private:
    void serve(QTcpSocket* pSocket)
    {
        QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
        QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket]() {
            QByteArray& baBuffer = m_hashBuffers[pSocket];
            baBuffer += pSocket->readAll();
            if (!baBuffer.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> lsLine = baBuffer.left(baBuffer.indexOf("\r\n")).split(' ');
            // baBuffer refers into the hash and dangles from here on; the request line was copied
            // out before.
            m_hashBuffers.remove(pSocket);
            const QByteArray baTarget = lsLine.value(1);
            m_lsRequests.append(baTarget);
            // Routes match without the query: "/css?family=Lato" looks up "/css", while requests()
            // keeps the whole target.
            const QString strPath = QString::fromUtf8(baTarget.left(baTarget.indexOf('?') < 0 ? baTarget.size()
                                                                                           : baTarget.indexOf('?')));
            Route route;
            route.nStatus = 404;
            route.baBody = "not found";
            route = m_hashRoutes.value(strPath, route);
            if (route.bHang)
                return;
            QPointer<QTcpSocket> pGuard(pSocket);
            auto answer = [pGuard, route]() {
                if (!pGuard)
                    return;
                QByteArray baReply = "HTTP/1.1 " + QByteArray::number(route.nStatus) + " X\r\n";
                baReply += "Content-Type: application/octet-stream\r\n";
                baReply += "Content-Length: " + QByteArray::number(route.baBody.size()) + "\r\n";
                baReply += "Connection: close\r\n\r\n";
                baReply += route.baBody;
                pGuard->write(baReply);
                // Pending bytes are still sent before the socket closes, so one connection serves
                // one request.
                pGuard->disconnectFromHost();
            };
            if (route.nDelayMs > 0)
                QTimer::singleShot(route.nDelayMs, pSocket, answer);
            else
                answer();
        });
    }

    QTcpServer m_server;
    QHash<QString, Route> m_hashRoutes;
    QHash<QTcpSocket*, QByteArray> m_hashBuffers;
    QList<QByteArray> m_lsRequests;
};
