#include "webchannelserver.h"

#include "core/pagescheme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>

namespace {
// Message types of the web channel protocol that the transport looks at.
enum {
    MessageSignal = 1,
    MessagePropertyUpdate = 2,
    MessageInit = 3,
    MessageInvokeMethod = 6,
    MessageConnectToSignal = 7,
    MessageDisconnectFromSignal = 8,
    MessageSetProperty = 9,
    MessageResponse = 10,
};
const char kScopeItem[] = "scope";
const QChar kScopeMark = QLatin1Char('@');
} // namespace

MUWebSocketTransport::MUWebSocketTransport(QWebSocket *pSocket, bool bBatched)
    : QWebChannelAbstractTransport(pSocket), m_pSocket(pSocket), m_bBatched(bBatched),
      m_strScope(QUrlQuery(pSocket->requestUrl()).queryItemValue(QLatin1String(kScopeItem)))
{
    connect(pSocket, &QWebSocket::textMessageReceived, this, &MUWebSocketTransport::onTextMessageReceived);
}

MUWebSocketTransport::~MUWebSocketTransport() = default;

QString MUWebSocketTransport::newScope()
{
    quint32 aWords[4];
    QRandomGenerator::system()->fillRange(aWords);
    QString strScope;
    for (quint32 nWord : aWords)
        strScope += QStringLiteral("%1").arg(nWord, 8, 16, QLatin1Char('0'));
    return strScope;
}

QString MUWebSocketTransport::scopedName(const QString &strName, const QString &strScope)
{
    return strName + kScopeMark + strScope;
}

QUrl MUWebSocketTransport::scopedUrl(const QUrl &urlServer, const QString &strScope)
{
    QUrl url = urlServer;
    QUrlQuery query(url);
    query.removeAllQueryItems(QLatin1String(kScopeItem));
    query.addQueryItem(QLatin1String(kScopeItem), strScope);
    url.setQuery(query);
    return url;
}

QString MUWebSocketTransport::scopeOfName(const QString &strName)
{
    const int nMark = strName.lastIndexOf(kScopeMark);
    return nMark < 0 ? QString() : strName.mid(nMark + 1);
}

bool MUWebSocketTransport::reaches(const QString &strObject) const
{
    const QString strScope = scopeOfName(strObject);
    return strScope.isEmpty() || (!m_strScope.isEmpty() && strScope == m_strScope);
}

QJsonObject MUWebSocketTransport::filtered(const QJsonObject &joMessage)
{
    const int nType = joMessage.value(QLatin1String("type")).toInt();
    if (nType == MessageSignal) {
        if (!reaches(joMessage.value(QLatin1String("object")).toString()) || !isConnectedTo(joMessage))
            return {};
        return joMessage;
    }
    if (nType == MessagePropertyUpdate) {
        QJsonArray jaKept;
        for (const QJsonValue &jv : joMessage.value(QLatin1String("data")).toArray()) {
            if (reaches(jv.toObject().value(QLatin1String("object")).toString()))
                jaKept.append(jv);
        }
        if (jaKept.isEmpty())
            return {};
        QJsonObject joKept = joMessage;
        joKept.insert(QLatin1String("data"), jaKept);
        return joKept;
    }
    if (nType == MessageResponse && m_setInits.remove(joMessage.value(QLatin1String("id")).toInt())) {
        QJsonObject joObjects = joMessage.value(QLatin1String("data")).toObject();
        for (auto it = joObjects.begin(); it != joObjects.end();) {
            if (reaches(it.key()))
                ++it;
            else
                it = joObjects.erase(it);
        }
        QJsonObject joKept = joMessage;
        joKept.insert(QLatin1String("data"), joObjects);
        return joKept;
    }
    return joMessage;
}

bool MUWebSocketTransport::isConnectedTo(const QJsonObject &joSignal) const
{
    const int nSignal = joSignal.value(QLatin1String("signal")).toInt(-1);
    if (nSignal < QObject::staticMetaObject.methodCount())
        return true;
    const auto it = m_hashSignals.constFind(joSignal.value(QLatin1String("object")).toString());
    return it != m_hashSignals.constEnd() && it->contains(nSignal);
}

bool MUWebSocketTransport::asksForBatches(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("batch")) == QLatin1String("1");
}

void MUWebSocketTransport::sendMessage(const QJsonObject &joMessage)
{
    const QJsonObject joSent = filtered(joMessage);
    if (joSent.isEmpty())
        return;
    if (!m_pSocket || !m_pSocket->isValid())
        return;
    const QByteArray baMessage = QJsonDocument(joSent).toJson(QJsonDocument::Compact);
    if (!m_bBatched) {
        m_pSocket->sendTextMessage(QString::fromUtf8(baMessage));
        return;
    }
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &MUWebSocketTransport::sendPending, Qt::QueuedConnection);
    m_pending.append(baMessage);
}

void MUWebSocketTransport::sendPending()
{
    if (m_pending.isEmpty())
        return;
    const QString strBatch = m_pending.take();
    if (m_pSocket && m_pSocket->isValid())
        m_pSocket->sendTextMessage(strBatch);
}

void MUWebSocketTransport::onTextMessageReceived(const QString &strMessage)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(strMessage.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "Web channel: dropped a message that is not a JSON object";
        return;
    }
    const QJsonObject joMessage = doc.object();
    const int nType = joMessage.value(QLatin1String("type")).toInt();
    const bool bNamesObject = nType == MessageInvokeMethod || nType == MessageConnectToSignal
        || nType == MessageDisconnectFromSignal || nType == MessageSetProperty;
    if (bNamesObject && !reaches(joMessage.value(QLatin1String("object")).toString())) {
        qWarning() << "Web channel: dropped a message for an object of another page's load";
        return;
    }
    if (nType == MessageInit)
        m_setInits.insert(joMessage.value(QLatin1String("id")).toInt());
    if (nType == MessageConnectToSignal || nType == MessageDisconnectFromSignal) {
        const QString strObject = joMessage.value(QLatin1String("object")).toString();
        const int nSignal = joMessage.value(QLatin1String("signal")).toInt(-1);
        // The page script asks to disconnect only once its last handler is gone.
        if (nType == MessageConnectToSignal)
            m_hashSignals[strObject].insert(nSignal);
        else if (m_hashSignals.contains(strObject))
            m_hashSignals[strObject].remove(nSignal);
    }
    emit messageReceived(joMessage, this);
}

MUWebSocketServer::MUWebSocketServer(QObject *parent)
    : QWebSocketServer(QStringLiteral("Murel"), QWebSocketServer::NonSecureMode, parent),
      m_pChannel(new QWebChannel(this))
{
    quint32 aWords[8];
    QRandomGenerator::system()->fillRange(aWords);
    for (quint32 nWord : aWords)
        m_strToken += QStringLiteral("%1").arg(nWord, 8, 16, QLatin1Char('0'));

    // Refused before the handshake completes when the page is not ours.
    connect(this, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *pAuthenticator) {
                const bool bAllowed = isAllowedOrigin(pAuthenticator->origin());
                pAuthenticator->setAllowed(bAllowed);
                if (!bAllowed) {
                    qWarning() << "Web channel: refused a connection from origin" << pAuthenticator->origin();
                    emit connectionRefused(QStringLiteral("origin"));
                }
            });
    connect(this, &QWebSocketServer::newConnection, this, &MUWebSocketServer::onNewConnection);
}

MUWebSocketServer::~MUWebSocketServer()
{
    for (const QPointer<MUWebSocketTransport> &pTransport : qAsConst(m_lsTransports)) {
        if (pTransport)
            m_pChannel->disconnectFrom(pTransport);
    }
    close();
}

bool MUWebSocketServer::start()
{
    if (isListening())
        return true;
    if (!listen(QHostAddress::LocalHost, 0)) {
        qWarning() << "Web channel: cannot listen on 127.0.0.1:" << errorString();
        return false;
    }
    return true;
}

QUrl MUWebSocketServer::serverUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    url.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), m_strToken);
    url.setQuery(query);
    return url;
}

int MUWebSocketServer::connectionCount() const
{
    int nCount = 0;
    for (const QPointer<MUWebSocketTransport> &pTransport : m_lsTransports) {
        if (pTransport)
            ++nCount;
    }
    return nCount;
}

QStringList MUWebSocketServer::allowedOrigins()
{
    return {PageScheme::origin()};
}

bool MUWebSocketServer::isAllowedOrigin(const QString &strOrigin)
{
    // Browsers always send an Origin; a client without one is not a page.
    return strOrigin.isEmpty() || allowedOrigins().contains(strOrigin);
}

bool MUWebSocketServer::hasValidToken(const QUrl &url) const
{
    const QString strGiven = QUrlQuery(url).queryItemValue(QStringLiteral("token"));
    if (strGiven.size() != m_strToken.size())
        return false;
    // Same time for every wrong token of the right length.
    int nDiff = 0;
    for (int i = 0; i < strGiven.size(); ++i)
        nDiff |= strGiven.at(i).unicode() ^ m_strToken.at(i).unicode();
    return nDiff == 0;
}

void MUWebSocketServer::onNewConnection()
{
    while (QWebSocket *pSocket = nextPendingConnection()) {
        if (!isAllowedOrigin(pSocket->origin()) || !hasValidToken(pSocket->requestUrl())) {
            qWarning() << "Web channel: refused a connection without a valid token";
            emit connectionRefused(QStringLiteral("token"));
            pSocket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("refused"));
            pSocket->deleteLater();
            continue;
        }
        auto *pTransport = new MUWebSocketTransport(pSocket, MUWebSocketTransport::asksForBatches(pSocket->requestUrl()));
        m_lsTransports.append(pTransport);
        connect(pSocket, &QWebSocket::disconnected, this, [this, pSocket, pTransport] {
            m_pChannel->disconnectFrom(pTransport);
            m_lsTransports.removeAll(pTransport);
            m_lsTransports.removeAll(QPointer<MUWebSocketTransport>());
            pSocket->deleteLater();
        });
        m_pChannel->connectTo(pTransport);
    }
}
