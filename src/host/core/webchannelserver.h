#pragma once

#include "jsonarraytext.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QWebChannelAbstractTransport>
#include <QWebSocket>
#include <QWebSocketServer>

class QWebChannel;


// Carries web channel messages over one WebSocket connection. The channel
// sends every signal to every page; a page gets only the signals it
// connected to (and QObject's own, which the page script always listens to),
// so one page's traffic does not cost the others.
// A client that asks for it in its address ("batch=1") gets the messages of
// one event-loop turn together, as one text message holding a JSON array,
// sent when the loop next runs: the page takes a command's many updates in
// one task, with no frame drawn between them while the rest is on its way.
// Other clients get one text message per channel message, at once.
//
// An object published for one load of one page is named
// "<name>@<scope>" (scopedName()), its scope a secret made for that load
// (newScope()) and given to it in the address it connects through
// (scopedUrl()). A client reaches such an object only through a connection
// whose address names its scope: it is not listed to any other, sends
// nothing to any other, and a call, connection or property write from any
// other is dropped. Objects named without a scope are open to every page.
class MUWebSocketTransport : public QWebChannelAbstractTransport
{
    Q_OBJECT
public:
    MUWebSocketTransport(QWebSocket *pSocket, bool bBatched);
    ~MUWebSocketTransport() override;

    void sendMessage(const QJsonObject &joMessage) override;
    QWebSocket *socket() const { return m_pSocket.data(); }
    // Whether the address asks for batched messages.
    static bool asksForBatches(const QUrl &url);
    // The scope the connection's address names; empty for none.
    QString scope() const { return m_strScope; }

    // A secret that names one load's objects.
    static QString newScope();
    static QString scopedName(const QString &strName, const QString &strScope);
    // The channel's address for a page's load of that scope.
    static QUrl scopedUrl(const QUrl &urlServer, const QString &strScope);
    // The scope an object's name puts it in; empty for an open object.
    static QString scopeOfName(const QString &strName);

private:
    void onTextMessageReceived(const QString &strMessage);
    bool isConnectedTo(const QJsonObject &joSignal) const;
    bool reaches(const QString &strObject) const;
    // The message as this client may see it; empty when it is not for it.
    QJsonObject filtered(const QJsonObject &joMessage);
    void sendPending();

    QPointer<QWebSocket> m_pSocket;
    QHash<QString, QSet<int>> m_hashSignals;
    const bool m_bBatched;
    const QString m_strScope;
    // The ids of the client's init requests not answered yet: their
    // answers list the objects.
    QSet<int> m_setInits;
    // The turn's messages so far.
    MUJsonArrayText m_pending;
};

// The host's web channel: a WebSocket server on 127.0.0.1 whose address
// carries a random per-run token. Connections without the token, or from a
// page that is not one of ours (by its Origin), are refused; each accepted
// connection is wrapped in a transport and joined to the channel.
class MUWebSocketServer : public QWebSocketServer
{
    Q_OBJECT
public:
    explicit MUWebSocketServer(QObject *parent = nullptr);
    ~MUWebSocketServer() override;

    // Listens on 127.0.0.1 on a port the system picks.
    bool start();
    // The address pages connect to: ws://127.0.0.1:PORT/?token=...
    // (hides QWebSocketServer::serverUrl so callers get the token as well);
    // a page adds "batch=1" to take the batched messages.
    QUrl serverUrl() const;
    QString token() const { return m_strToken; }
    QWebChannel *channel() const { return m_pChannel; }
    int connectionCount() const;

    // Origins accepted besides a missing one: that of the editor's own pages
    // (their scheme, see core/pagescheme.h). A local file's page is not one.
    static QStringList allowedOrigins();
    static bool isAllowedOrigin(const QString &strOrigin);

signals:
    void connectionRefused(const QString &strReason);

private:
    void onNewConnection();
    bool hasValidToken(const QUrl &url) const;

    QString m_strToken;
    QWebChannel *m_pChannel = nullptr;
    QList<QPointer<MUWebSocketTransport>> m_lsTransports;
};
