/*
 * A loopback HTTP server for the update tests. The constructor already starts listening, so url()
 * and preset() can hand out the port at once; each connection has its own buffer and is closed
 * after the reply.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// Answers every request with the same update definition and keeps the
// requested paths.
class UpdateServer : public QObject
{
public:
    explicit UpdateServer(const QByteArray &baBody) : m_baBody(baBody)
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *pSocket = m_server.nextPendingConnection()) {
                auto *pBuffer = new QByteArray;
                connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket, pBuffer] {
                    *pBuffer += pSocket->readAll();
                    // A request may arrive in pieces; nothing is answered until the blank line
                    // that ends its headers.
                    if (!pBuffer->contains("\r\n\r\n"))
                        return;
                    // For "GET /updates/murel/updates.json HTTP/1.1" piece 1 is the path; value()
                    // gives an empty one when there is no space.
                    m_lsPaths << QString::fromLatin1(pBuffer->split(' ').value(1));
                    pSocket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                   + QByteArray::number(m_baBody.size()) + "\r\nConnection: close\r\n\r\n" + m_baBody);
                    // The socket closes only after the queued reply has been written.
                    pSocket->disconnectFromHost();
                });
                connect(pSocket, &QTcpSocket::disconnected, pSocket, [pSocket, pBuffer] {
                    delete pBuffer;
                    pSocket->deleteLater();
                });
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/updates/murel/updates.json").arg(m_server.serverPort());
    }
    // A settings preset that points the host's update check here.
    std::function<void(QSettings &)> preset() const
    {
        const QString strUrl = url();
        return [strUrl](QSettings &settings) { settings.setValue("Host/UpdateUrl", strUrl); };
    }
    QStringList m_lsPaths;

private:
    QTcpServer m_server;
    QByteArray m_baBody;
};
