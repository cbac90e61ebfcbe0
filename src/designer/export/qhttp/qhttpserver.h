#pragma once

#include "export/qhttp/qhttpfwd.h"
#include "export/qhttp/qhttprequest.h"
#include "export/qhttp/qhttpresponse.h"

#include <QHostAddress>
#include <QObject>

class QTcpServer;

namespace qhttp {
namespace server {

// Accepts TCP connections and hands every complete request, with the
// response to fill, to newRequest(). Connections are children of the server
// and go with it.
class QHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit QHttpServer(QObject* pParent = nullptr);
    ~QHttpServer() override;

    bool listen(const QHostAddress& address, quint16 nPort);
    bool isListening() const;
    // Stops accepting connections; open connections are closed.
    void stopListening();

    // The listening socket; its serverPort() is the port in use.
    QTcpServer* tcpServer() const { return m_pTcpServer; }

    // A keep-alive connection with no request in progress is closed after
    // this many milliseconds (0: never).
    void setIdleTimeout(int nMs) { m_nIdleTimeoutMs = nMs; }
    int idleTimeout() const { return m_nIdleTimeoutMs; }

signals:
    // The request is complete (its body has been read and dropped). The
    // handler answers through pResponse, now or later, ending with end().
    // Both objects belong to the connection and are deleted after the
    // response has ended or the connection has closed.
    void newRequest(qhttp::server::QHttpRequest* pRequest, qhttp::server::QHttpResponse* pResponse);

private:
    void onIncomingDescriptor(qintptr nDescriptor);
    void closeConnections();

    QTcpServer* m_pTcpServer = nullptr;
    int m_nIdleTimeoutMs = 60000;
};

} // namespace server
} // namespace qhttp
