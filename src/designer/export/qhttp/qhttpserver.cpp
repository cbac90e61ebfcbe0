#include "export/qhttp/qhttpserver.h"

#include "export/qhttp/qhttpconnection.h"

#include <QTcpServer>

namespace qhttp {
namespace server {

namespace {
// Hands over the accepted descriptor itself: the connection reads and
// writes it without a socket object's buffers in between.
class QHttpDescriptorServer : public QTcpServer
{
public:
    QHttpDescriptorServer(QHttpServer* pServer, void (QHttpServer::*pAccept)(qintptr))
        : QTcpServer(pServer)
        , m_pServer(pServer)
        , m_pAccept(pAccept)
    {
    }

protected:
    void incomingConnection(qintptr nDescriptor) override { (m_pServer->*m_pAccept)(nDescriptor); }

private:
    QHttpServer* m_pServer;
    void (QHttpServer::*m_pAccept)(qintptr);
};
} // namespace

QHttpServer::QHttpServer(QObject* pParent)
    : QObject(pParent)
    , m_pTcpServer(new QHttpDescriptorServer(this, &QHttpServer::onIncomingDescriptor))
{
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

void QHttpServer::onIncomingDescriptor(qintptr nDescriptor)
{
    auto* pConnection = new QHttpConnection(int(nDescriptor), m_nIdleTimeoutMs, this);
    connect(pConnection, &QHttpConnection::newRequest, this, &QHttpServer::newRequest);
}

} // namespace server
} // namespace qhttp
