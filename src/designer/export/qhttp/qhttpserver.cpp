#include "export/qhttp/qhttpserver.h"

#include "export/qhttp/qhttpconnection.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace qhttp {
namespace server {

QHttpServer::QHttpServer(QObject* pParent)
    : QObject(pParent)
    , m_pTcpServer(new QTcpServer(this))
{
    connect(m_pTcpServer, &QTcpServer::newConnection, this, &QHttpServer::onNewConnection);
}

QHttpServer::~QHttpServer()
{
    // Connections go before the rest of the object, so that nothing they
    // signal reaches a half-destroyed subclass.
    closeConnections();
}

bool QHttpServer::listen(const QHostAddress& address, quint16 nPort)
{
    if (m_pTcpServer->isListening())
        m_pTcpServer->close();
    if (!m_pTcpServer->listen(address, nPort)) {
        qInfo() << "HTTP server cannot listen on" << address.toString() << nPort << ":"
                << m_pTcpServer->errorString();
        return false;
    }
    return true;
}

bool QHttpServer::isListening() const
{
    return m_pTcpServer->isListening();
}

void QHttpServer::stopListening()
{
    m_pTcpServer->close();
    closeConnections();
}

void QHttpServer::closeConnections()
{
    const auto lsConnections = findChildren<QHttpConnection*>(QString(), Qt::FindDirectChildrenOnly);
    for (QHttpConnection* pConnection : lsConnections)
        delete pConnection;
}

void QHttpServer::onNewConnection()
{
    while (QTcpSocket* pSocket = m_pTcpServer->nextPendingConnection()) {
        auto* pConnection = new QHttpConnection(pSocket, m_nIdleTimeoutMs, this);
        connect(pConnection, &QHttpConnection::newRequest, this, &QHttpServer::newRequest);
    }
}

} // namespace server
} // namespace qhttp
