#include "testregistry.h"
#include "waits.h"

#include "core/icore.h"
#include "core/pagescheme.h"
#include "core/webchannelserver.h"
#include "ui/mueditorpage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEngineView>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QtTest>

class ChannelProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    QString label() const { return QStringLiteral("probe-label"); }
public slots:
    QString echo(const QString &strText) { return strText + QStringLiteral("!"); }
signals:
    void pinged(const QString &strText);
};

class TestWebChannel : public QObject
{
    Q_OBJECT
private:
    // Opens a client and waits until the server has taken it in or refused
    // it, and the client has seen the outcome; true when it stays connected.
    static bool connectClient(QWebSocket &socket, MUWebSocketServer &server, const QUrl &url)
    {
        QSignalSpy spyConnected(&socket, &QWebSocket::connected);
        QSignalSpy spyDisconnected(&socket, &QWebSocket::disconnected);
        QSignalSpy spyRefused(&server, &MUWebSocketServer::connectionRefused);
        const int nBefore = server.connectionCount();
        socket.open(url);
        if (!waitUntil([&] { return server.connectionCount() > nBefore || !spyRefused.isEmpty(); }))
            return false;
        // A refused client is closed right after the handshake, or never let
        // in; an accepted one has nothing more coming that could close it.
        if (!spyRefused.isEmpty())
            waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
        else
            waitUntil([&] { return !spyConnected.isEmpty() || socket.state() == QAbstractSocket::UnconnectedState; });
        return spyDisconnected.isEmpty() && socket.state() == QAbstractSocket::ConnectedState;
    }

    static void send(QWebSocket &socket, const QJsonObject &joMessage)
    {
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(joMessage).toJson(QJsonDocument::Compact)));
    }

    // The index of a method or signal by name in an object's description
    // from the channel's init answer; -1 when it has none.
    static int indexIn(const QJsonObject &joObject, const char *pszList, const QString &strName)
    {
        for (const QJsonValue &jv : joObject.value(QLatin1String(pszList)).toArray()) {
            if (jv.toArray().at(0).toString() == strName)
                return jv.toArray().at(1).toInt();
        }
        return -1;
    }

    // The channel messages in the text messages received, in order; a
    // batch (a JSON array) gives each of its messages.
    static QList<QJsonObject> messagesOf(const QSignalSpy &spy)
    {
        QList<QJsonObject> ls;
        for (const QList<QVariant> &args : spy) {
            const QJsonDocument doc = QJsonDocument::fromJson(args.first().toString().toUtf8());
            if (doc.isObject())
                ls << doc.object();
            for (const QJsonValue &jv : doc.array())
                ls << jv.toObject();
        }
        return ls;
    }

    static QJsonObject replyTo(const QSignalSpy &spy, int nId)
    {
        for (const QJsonObject &jo : messagesOf(spy)) {
            if (jo.value("type").toInt() == 10 && jo.value("id").toInt() == nId)
                return jo;
        }
        return {};
    }

    static QJsonObject exchange(QWebSocket &socket, const QJsonObject &joMessage)
    {
        QSignalSpy spy(&socket, &QWebSocket::textMessageReceived);
        send(socket, joMessage);
        const int nId = joMessage.value("id").toInt();
        waitUntil([&] { return !replyTo(spy, nId).isEmpty(); });
        return replyTo(spy, nId);
    }

private slots:
    void addressCarriesARandomToken()
    {
        MUWebSocketServer server1, server2;
        QVERIFY(server1.start());
        QVERIFY(server2.start());
        const QUrl url = server1.serverUrl();
        QCOMPARE(url.scheme(), QString("ws"));
        QCOMPARE(url.host(), QString("127.0.0.1"));
        QCOMPARE(url.port(), int(server1.serverPort()));
        const QString strToken = QUrlQuery(url).queryItemValue("token");
        QCOMPARE(strToken.size(), 64);
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(strToken).hasMatch());
        QVERIFY(strToken != QUrlQuery(server2.serverUrl()).queryItemValue("token"));
        QCOMPARE(server1.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    }

    void refusesWithoutTheRightTokenOrOrigin_data()
    {
        QTest::addColumn<QString>("strQuery");
        QTest::addColumn<QString>("strOrigin");
        QTest::addColumn<bool>("bAccepted");
        QTest::newRow("token, no origin") << "TOKEN" << "" << true;
        QTest::newRow("token, our pages") << "TOKEN" << PageScheme::origin() << true;
        QTest::newRow("token, local file's page") << "TOKEN" << "file://" << false;
        QTest::newRow("token, project file") << "TOKEN" << "murel-project://0123abcd" << false;
        QTest::newRow("no token") << "" << "" << false;
        QTest::newRow("wrong token") << "WRONG" << "" << false;
        QTest::newRow("short token") << "SHORT" << "" << false;
        QTest::newRow("token, web site") << "TOKEN" << "http://evil.example" << false;
        QTest::newRow("token, null origin") << "TOKEN" << "null" << false;
    }
    void refusesWithoutTheRightTokenOrOrigin()
    {
        QFETCH(QString, strQuery);
        QFETCH(QString, strOrigin);
        QFETCH(bool, bAccepted);
        MUWebSocketServer server;
        QVERIFY(server.start());
        QSignalSpy spyRefused(&server, &MUWebSocketServer::connectionRefused);
        QUrl url = server.serverUrl();
        QString strToken = server.token();
        if (strQuery == "WRONG")
            strToken[0] = strToken[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        else if (strQuery == "SHORT")
            strToken.chop(1);
        url.setQuery(strQuery.isEmpty() ? QString() : "token=" + strToken);
        QWebSocket socket(strOrigin);
        const bool bConnected = connectClient(socket, server, url);
        QCOMPARE(bConnected, bAccepted);
        QCOMPARE(server.connectionCount(), bAccepted ? 1 : 0);
        QCOMPARE(spyRefused.isEmpty(), bAccepted);
    }

    void acceptedClientTalksToARegisteredObject()
    {
        MUWebSocketServer server;
        QVERIFY(server.start());
        ChannelProbe probe;
        server.channel()->registerObject("probe", &probe);
        QWebSocket socket;
        QVERIFY(connectClient(socket, server, server.serverUrl()));

        const QJsonObject joInit = exchange(socket, QJsonObject{{"type", 3}, {"id", 1}});
        const QJsonObject joProbe = joInit.value("data").toObject().value("probe").toObject();
        QVERIFY2(!joProbe.isEmpty(), QJsonDocument(joInit).toJson());
        const int nEcho = indexIn(joProbe, "methods", "echo");
        QVERIFY(nEcho >= 0);
        bool bLabel = false;
        for (const QJsonValue &jv : joProbe.value("properties").toArray())
            bLabel = bLabel || jv.toArray().contains(QJsonValue("probe-label"));
        QVERIFY(bLabel);

        const QJsonObject joReply = exchange(
            socket, QJsonObject{{"type", 6}, {"id", 2}, {"object", "probe"}, {"method", nEcho}, {"args", QJsonArray{"hi"}}});
        QCOMPARE(joReply.value("data").toString(), QString("hi!"));

        // Something that is not a JSON object is dropped; the link stays. The
        // answer to a later call on the same link says it has been read.
        QTest::ignoreMessage(QtWarningMsg, "Web channel: dropped a message that is not a JSON object");
        socket.sendTextMessage("not json");
        const QJsonObject joAfter = exchange(
            socket, QJsonObject{{"type", 6}, {"id", 3}, {"object", "probe"}, {"method", nEcho}, {"args", QJsonArray{"on"}}});
        QCOMPARE(joAfter.value("data").toString(), QString("on!"));
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.close();
        MU_TRY_COMPARE(server.connectionCount(), 0);
    }

    // Every page shares the one channel, but a page is sent only the signals
    // it connected to: a canvas's packets do not travel to the other pages.
    void aSignalGoesOnlyToPagesConnectedToIt()
    {
        MUWebSocketServer server;
        QVERIFY(server.start());
        ChannelProbe probe;
        server.channel()->registerObject("probe", &probe);
        QWebSocket listening, other;
        QVERIFY(connectClient(listening, server, server.serverUrl()));
        QVERIFY(connectClient(other, server, server.serverUrl()));
        const QJsonObject joInit = exchange(listening, QJsonObject{{"type", 3}, {"id", 1}});
        exchange(other, QJsonObject{{"type", 3}, {"id", 1}});
        const QJsonObject joProbe = joInit.value("data").toObject().value("probe").toObject();
        const int nEcho = indexIn(joProbe, "methods", "echo");
        const int nPinged = indexIn(joProbe, "signals", "pinged");
        QVERIFY(nEcho >= 0 && nPinged >= 0);

        int nId = 10;
        // An answer comes after every message sent before it on the same link,
        // so once it is in, a signal sent earlier is in too.
        auto roundTrip = [&](QWebSocket &socket) {
            const QJsonObject joReply = exchange(
                socket, QJsonObject{{"type", 6}, {"id", ++nId}, {"object", "probe"}, {"method", nEcho}, {"args", QJsonArray{"x"}}});
            QCOMPARE(joReply.value("data").toString(), QString("x!"));
        };
        auto pings = [&](const QSignalSpy &spy) {
            QStringList ls;
            for (const QJsonObject &jo : messagesOf(spy)) {
                if (jo.value("type").toInt() == 1 && jo.value("signal").toInt() == nPinged)
                    ls << jo.value("args").toArray().at(0).toString();
            }
            return ls;
        };

        send(listening, QJsonObject{{"type", 7}, {"object", "probe"}, {"signal", nPinged}});
        roundTrip(listening);
        QSignalSpy spyListening(&listening, &QWebSocket::textMessageReceived);
        QSignalSpy spyOther(&other, &QWebSocket::textMessageReceived);
        emit probe.pinged("one");
        roundTrip(listening);
        roundTrip(other);
        QCOMPARE(pings(spyListening), QStringList({"one"}));
        QCOMPARE(pings(spyOther), QStringList());

        // Once the other page connects too, both are sent the next one; after
        // the first lets go, only the other is.
        send(other, QJsonObject{{"type", 7}, {"object", "probe"}, {"signal", nPinged}});
        roundTrip(other);
        emit probe.pinged("two");
        send(listening, QJsonObject{{"type", 8}, {"object", "probe"}, {"signal", nPinged}});
        roundTrip(listening);
        emit probe.pinged("three");
        roundTrip(listening);
        roundTrip(other);
        QCOMPARE(pings(spyListening), QStringList({"one", "two"}));
        QCOMPARE(pings(spyOther), QStringList({"two", "three"}));
    }

    // An object published for one page's load is listed to, heard by and
    // reached from that load's connection alone; an open object, from any.
    void anObjectOfALoadIsReachedFromThatLoadOnly_data()
    {
        QTest::addColumn<QString>("strClient");
        QTest::addColumn<bool>("bReaches");
        QTest::newRow("its own load") << "own" << true;
        QTest::newRow("another page's load") << "other" << false;
        QTest::newRow("a page without a scope") << "none" << false;
    }
    void anObjectOfALoadIsReachedFromThatLoadOnly()
    {
        QFETCH(QString, strClient);
        QFETCH(bool, bReaches);
        MUWebSocketServer server;
        QVERIFY(server.start());
        ChannelProbe scoped, open;
        const QString strScope = MUWebSocketTransport::newScope();
        QCOMPARE(strScope.size(), 32);
        const QString strName = MUWebSocketTransport::scopedName("probe", strScope);
        QCOMPARE(MUWebSocketTransport::scopeOfName(strName), strScope);
        server.channel()->registerObject(strName, &scoped);
        server.channel()->registerObject("open", &open);
        QUrl url = server.serverUrl();
        if (strClient == "own")
            url = MUWebSocketTransport::scopedUrl(url, strScope);
        else if (strClient == "other")
            url = MUWebSocketTransport::scopedUrl(url, MUWebSocketTransport::newScope());
        QWebSocket socket;
        QVERIFY(connectClient(socket, server, url));
        QSignalSpy spy(&socket, &QWebSocket::textMessageReceived);

        const QJsonObject joObjects = exchange(socket, QJsonObject{{"type", 3}, {"id", 1}}).value("data").toObject();
        QVERIFY(joObjects.contains("open"));
        QCOMPARE(joObjects.contains(strName), bReaches);
        // The indexes as the channel numbers them, which a page could know.
        const int nEcho = ChannelProbe::staticMetaObject.indexOfMethod("echo(QString)");
        const int nPinged = ChannelProbe::staticMetaObject.indexOfSignal("pinged(QString)");
        QVERIFY(nEcho >= 0 && nPinged >= 0);

        if (!bReaches) {
            QTest::ignoreMessage(QtWarningMsg, "Web channel: dropped a message for an object of another page's load");
            QTest::ignoreMessage(QtWarningMsg, "Web channel: dropped a message for an object of another page's load");
        }
        send(socket, QJsonObject{{"type", 7}, {"object", strName}, {"signal", nPinged}});
        send(socket, {{"type", 6}, {"id", 2}, {"object", strName}, {"method", nEcho}, {"args", QJsonArray{"x"}}});
        // Answered in order: once the open object's answer is in, the one
        // before it has been read.
        const QJsonObject joOpen = exchange(
            socket, QJsonObject{{"type", 6}, {"id", 3}, {"object", "open"}, {"method", nEcho}, {"args", QJsonArray{"o"}}});
        QCOMPARE(joOpen.value("data").toString(), QString("o!"));
        QCOMPARE(replyTo(spy, 2).value("data").toString(), bReaches ? QString("x!") : QString());

        // What the object sends, and its going, reach its own load only.
        emit scoped.pinged("p");
        server.channel()->deregisterObject(&scoped);
        exchange(socket, QJsonObject{{"type", 6}, {"id", 4}, {"object", "open"}, {"method", nEcho}, {"args", QJsonArray{"o"}}});
        bool bHeard = false;
        for (const QJsonObject &jo : messagesOf(spy))
            bHeard = bHeard || (jo.value("type").toInt() == 1 && jo.value("object").toString() == strName);
        QCOMPARE(bHeard, bReaches);
    }

    // A client that asks for it gets the messages of one event-loop turn in
    // one text message, a JSON array in the order sent; others get one text
    // message per channel message.
    void aTurnsMessagesComeTogetherToAClientThatAsks_data()
    {
        QTest::addColumn<bool>("bBatched");
        QTest::newRow("one text message each") << false;
        QTest::newRow("batched") << true;
    }
    void aTurnsMessagesComeTogetherToAClientThatAsks()
    {
        QFETCH(bool, bBatched);
        MUWebSocketServer server;
        QVERIFY(server.start());
        ChannelProbe probe;
        server.channel()->registerObject("probe", &probe);
        QUrl url = server.serverUrl();
        if (bBatched) {
            QUrlQuery query(url);
            query.addQueryItem("batch", "1");
            url.setQuery(query);
        }
        QWebSocket socket;
        QVERIFY(connectClient(socket, server, url));
        QSignalSpy spy(&socket, &QWebSocket::textMessageReceived);
        send(socket, {{"type", 3}, {"id", 1}});
        QVERIFY(waitUntil([&] { return !replyTo(spy, 1).isEmpty(); }));
        const QJsonObject joProbe = replyTo(spy, 1).value("data").toObject().value("probe").toObject();
        const int nPinged = indexIn(joProbe, "signals", "pinged");
        const int nEcho = indexIn(joProbe, "methods", "echo");
        QVERIFY(nPinged >= 0 && nEcho >= 0);
        // A connection has no answer: the answer to a call sent after it
        // says it has been read.
        send(socket, {{"type", 7}, {"object", "probe"}, {"signal", nPinged}});
        send(socket, {{"type", 6}, {"id", 2}, {"object", "probe"}, {"method", nEcho}, {"args", QJsonArray{"x"}}});
        QVERIFY(waitUntil([&] { return !replyTo(spy, 2).isEmpty(); }));

        spy.clear();
        emit probe.pinged("a");
        emit probe.pinged("b");
        emit probe.pinged("c");
        QVERIFY(waitUntil([&] { return messagesOf(spy).size() >= 3; }));
        QStringList lsPinged;
        for (const QJsonObject &jo : messagesOf(spy)) {
            QCOMPARE(jo.value("type").toInt(), 1);
            lsPinged << jo.value("args").toArray().at(0).toString();
        }
        QCOMPARE(lsPinged, QStringList({"a", "b", "c"}));
        QCOMPARE(spy.size(), bBatched ? 1 : 3);
        for (const QList<QVariant> &args : qAsConst(spy))
            QCOMPARE(QJsonDocument::fromJson(args.first().toString().toUtf8()).isArray(), bBatched);
    }

    // A page of ours, as the editor's page type serves it, connects; a page
    // opened from a local file does not.
    void onlyOurPagesConnectInWebEngine_data()
    {
        QTest::addColumn<bool>("bOurs");
        QTest::addColumn<QString>("strOrigin");
        QTest::newRow("our page") << true << PageScheme::origin();
        QTest::newRow("local file's page") << false << "file://";
    }
    void onlyOurPagesConnectInWebEngine()
    {
        QFETCH(bool, bOurs);
        QFETCH(QString, strOrigin);
        MUWebSocketServer server;
        QVERIFY(server.start());
        QStringList lsOrigins;
        QSignalSpy spyRefused(&server, &MUWebSocketServer::connectionRefused);
        connect(&server, &QWebSocketServer::originAuthenticationRequired, this,
                [&lsOrigins](QWebSocketCorsAuthenticator *pAuth) { lsOrigins << pAuth->origin(); });
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("resources/welcome"));
        const QString strPage = dir.filePath("resources/welcome/page.html");
        QFile file(strPage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><script>"
                   "var url = new URLSearchParams(location.search).get('webChannelBaseUrl');"
                   "var ws = new WebSocket(url);"
                   "ws.onopen = function() { document.title = 'open'; };"
                   "ws.onclose = function() { document.title = 'closed'; };"
                   "</script></body></html>");
        file.close();
        ICore::setResourcePath(dir.path());
        QUrlQuery query;
        query.addQueryItem("webChannelBaseUrl", server.serverUrl().toString());
        QWebEngineView view;
        if (bOurs) {
            auto *pPage = new MUEditorPage("welcome/page.html", &view);
            view.setPage(pPage);
            pPage->open(query.toString(QUrl::FullyEncoded));
        } else {
            QUrl url = QUrl::fromLocalFile(strPage);
            url.setQuery(query);
            view.load(url);
        }
        // The server's verdict, and the page's word on the link; a refused
        // page is closed, so "open" holds only for one that was taken in.
        MU_TRY_VERIFY((view.title() == "open" || view.title() == "closed")
                      && (server.connectionCount() > 0 || !spyRefused.isEmpty()));
        ICore::setResourcePath(QString());
        QCOMPARE(lsOrigins, QStringList({strOrigin}));
        QCOMPARE(view.title(), bOurs ? QString("open") : QString("closed"));
        QCOMPARE(server.connectionCount(), bOurs ? 1 : 0);
        QCOMPARE(spyRefused.size(), bOurs ? 0 : 1);
    }
};

MUREL_TEST(TestWebChannel)
#include "tst_webchannel.moc"
