#include "testregistry.h"
#include "waits.h"

#include "httptestclient.h"

#include "export/qhttp/qhttpconnection.h"
#include "export/qhttp/qhttpserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpServer>
#include <QtTest>

using qhttp::server::QHttpConnection;
using qhttp::server::QHttpRequest;
using qhttp::server::QHttpResponse;
using qhttp::server::QHttpServer;

// The HTTP layer on its own, with handlers written in the tests.
class TestQHttpLayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void requestFields();
    void chunkedWhenLengthUnknown();
    void deferredAnswer();
    void headSendsNoBody();
    void oversizedHeadRefused();
    void malformedRequestRefused_data();
    void malformedRequestRefused();
    void headerInjectionRefused();
    void shortBodyClosesConnection();
    void idleConnectionClosed();
    void disconnectSignalled();
    void pipelinedRequestsAnsweredInOrder();
    void serverStoppedInHandlerWithRequestsBehind();

private:
    quint16 port() const { return m_pServer->tcpServer()->serverPort(); }

    QHttpServer* m_pServer = nullptr;
    std::function<void(QHttpRequest*, QHttpResponse*)> m_fnHandler;
};

void TestQHttpLayer::init()
{
    m_pServer = new QHttpServer;
    QVERIFY(m_pServer->listen(QHostAddress::LocalHost, 0));
    m_fnHandler = [](QHttpRequest*, QHttpResponse* pResponse) { pResponse->end("ok"); };
    connect(m_pServer, &QHttpServer::newRequest, this,
            [this](QHttpRequest* pRequest, QHttpResponse* pResponse) { m_fnHandler(pRequest, pResponse); });
}

void TestQHttpLayer::cleanup()
{
    delete m_pServer;
    m_pServer = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestQHttpLayer::requestFields()
{
    QByteArray baMethod, baTarget, baQuery;
    QString strPath, strVersion;
    qhttp::THeaderHash headers;
    bool bConnection = false;
    m_fnHandler = [&](QHttpRequest* pRequest, QHttpResponse* pResponse) {
        baMethod = pRequest->methodString();
        baTarget = pRequest->target();
        baQuery = pRequest->query();
        strPath = pRequest->path();
        strVersion = pRequest->httpVersion();
        headers = pRequest->headers();
        bConnection = pRequest->connection() != nullptr;
        pResponse->end();
    };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send("PUT //Data/My%20File.txt?a=1&b=%20 HTTP/1.1\r\nHost: h\r\nX-Custom-Name:  Value A \r\n"
                "x-custom-name: B\r\nContent-Length: 3\r\n\r\nabc");
    const HttpAnswer answer = client.readAnswer();
    QCOMPARE(answer.nStatus, 200);
    QCOMPARE(answer.header("content-length"), QByteArray("0"));
    QCOMPARE(baMethod, QByteArray("PUT"));
    QCOMPARE(baTarget, QByteArray("//Data/My%20File.txt?a=1&b=%20"));
    QCOMPARE(strPath, QString("//Data/My File.txt"));
    QCOMPARE(baQuery, QByteArray("a=1&b=%20"));
    QCOMPARE(strVersion, QString("1.1"));
    QCOMPARE(headers.value("host"), QByteArray("h"));
    QCOMPARE(headers.value("x-custom-name"), QByteArray("Value A, B"));
    QVERIFY(!headers.contains("X-Custom-Name"));
    QVERIFY(bConnection);
}

void TestQHttpLayer::chunkedWhenLengthUnknown()
{
    m_fnHandler = [](QHttpRequest*, QHttpResponse* pResponse) {
        pResponse->addHeader("Content-Type", "text/plain");
        pResponse->write("first part, ");
        pResponse->write("second part");
        pResponse->end("!");
    };
    QNetworkAccessManager manager;
    QNetworkReply* pReply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port()))));
    MU_TRY_VERIFY(pReply->isFinished());
    QCOMPARE(pReply->error(), QNetworkReply::NoError);
    QCOMPARE(pReply->rawHeader("Transfer-Encoding"), QByteArray("chunked"));
    QCOMPARE(pReply->readAll(), QByteArray("first part, second part!"));
    delete pReply;
}

void TestQHttpLayer::deferredAnswer()
{
    // Answers may come later from the event loop; the second request on the
    // connection waits for the first answer. The handler holds every answer
    // until the test releases it.
    QList<QPair<QByteArray, QPointer<QHttpResponse>>> lsHeld;
    m_fnHandler = [&](QHttpRequest* pRequest, QHttpResponse* pResponse) {
        lsHeld.append({pRequest->path().toLatin1(), pResponse});
    };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send(HttpTestClient::buildRequest("GET", "/one", "h") + HttpTestClient::buildRequest("GET", "/two", "h"));
    QVERIFY(waitUntil([&] { return !lsHeld.isEmpty(); }));
    // Both requests came in one piece, so the second is in the server's
    // hands by now; what is already posted runs, and still only the first
    // has reached the handler.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(lsHeld.size(), 1);
    QCOMPARE(lsHeld.first().first, QByteArray("/one"));
    QVERIFY(client.leftover().isEmpty());

    lsHeld.first().second->end(lsHeld.first().first);
    QCOMPARE(client.readAnswer().baBody, QByteArray("/one"));
    QVERIFY(waitUntil([&] { return lsHeld.size() == 2; }));
    QCOMPARE(lsHeld.last().first, QByteArray("/two"));
    QVERIFY(client.leftover().isEmpty());
    lsHeld.last().second->end(lsHeld.last().first);
    QCOMPARE(client.readAnswer().baBody, QByteArray("/two"));
}

void TestQHttpLayer::headSendsNoBody()
{
    m_fnHandler = [](QHttpRequest*, QHttpResponse* pResponse) {
        pResponse->write("body that must not be sent");
        pResponse->end();
    };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send(HttpTestClient::buildRequest("HEAD", "/", "h"));
    const HttpAnswer answer = client.readAnswer(true);
    QCOMPARE(answer.nStatus, 200);
    QVERIFY(client.leftover().isEmpty());
    m_fnHandler = [](QHttpRequest*, QHttpResponse* pResponse) { pResponse->end("get"); };
    client.send(HttpTestClient::buildRequest("GET", "/", "h"));
    QCOMPARE(client.readAnswer().baBody, QByteArray("get"));
}

void TestQHttpLayer::oversizedHeadRefused()
{
    int nRequests = 0;
    m_fnHandler = [&](QHttpRequest*, QHttpResponse* pResponse) { ++nRequests; pResponse->end("ok"); };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    QByteArray baHeaders;
    for (int i = 0; i < 80; ++i)
        baHeaders += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(1000, 'a') + "\r\n";
    client.send(HttpTestClient::buildRequest("GET", "/", "h", baHeaders));
    const HttpAnswer answer = client.readAnswer();
    QCOMPARE(answer.nStatus, 431);
    QVERIFY(client.waitClosed());
    QCOMPARE(nRequests, 0);

    HttpTestClient longUrl(port());
    QVERIFY(longUrl.connectToServer());
    longUrl.send(HttpTestClient::buildRequest("GET", "/" + QByteArray(70 * 1024, 'u'), "h"));
    QCOMPARE(longUrl.readAnswer().nStatus, 414);
    QVERIFY(longUrl.waitClosed());

    // Just below the limit is fine.
    HttpTestClient fits(port());
    fits.get("/", "X-Filler: " + QByteArray(60 * 1024, 'a') + "\r\n");
    QCOMPARE(nRequests, 1);
}

void TestQHttpLayer::malformedRequestRefused_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("status");
    QTest::newRow("garbage") << QByteArray("\x01\x02 nonsense\r\n\r\n") << 400;
    QTest::newRow("bad version") << QByteArray("GET / HTTP/9\r\n\r\n") << 400;
    QTest::newRow("bad header") << QByteArray("GET / HTTP/1.1\r\nBad Header\r\n\r\n") << 400;
    QTest::newRow("bad length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n") << 400;
    QTest::newRow("connect") << QByteArray("CONNECT example.com:443 HTTP/1.1\r\nHost: example.com:443\r\n\r\n") << 501;
}

void TestQHttpLayer::malformedRequestRefused()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    int nRequests = 0;
    m_fnHandler = [&](QHttpRequest*, QHttpResponse* pResponse) { ++nRequests; pResponse->end(); };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send(raw);
    QCOMPARE(client.readAnswer().nStatus, status);
    QVERIFY(client.waitClosed());
    QCOMPARE(nRequests, 0);
}

void TestQHttpLayer::headerInjectionRefused()
{
    m_fnHandler = [](QHttpRequest*, QHttpResponse* pResponse) {
        pResponse->addHeader("x-good", "fine");
        pResponse->addHeader("x-evil", "a\r\nset-cookie: stolen=1");
        pResponse->addHeader("bad name", "v");
        pResponse->end("ok");
    };
    HttpTestClient client(port());
    const HttpAnswer answer = client.get("/");
    QCOMPARE(answer.nStatus, 200);
    QCOMPARE(answer.header("x-good"), QByteArray("fine"));
    QVERIFY(!answer.headers.contains("x-evil"));
    QVERIFY(!answer.headers.contains("set-cookie"));
    QVERIFY(!answer.headers.contains("bad name"));
}

void TestQHttpLayer::shortBodyClosesConnection()
{
    // A body that ends before its announced length ends the connection,
    // so the client does not wait for bytes that never come.
    m_fnHandler = [](QHttpRequest*, QHttpResponse* pResponse) {
        pResponse->addHeader("content-length", "10");
        pResponse->write("12345");
        pResponse->end();
    };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send(HttpTestClient::buildRequest("GET", "/", "h"));
    QVERIFY(client.waitClosed());
    QVERIFY(client.leftover().endsWith("\r\n\r\n12345"));

    // A body longer than announced is cut at the announced length.
    m_fnHandler = [](QHttpRequest*, QHttpResponse* pResponse) {
        pResponse->addHeader("content-length", "3");
        pResponse->write("123456");
        pResponse->end();
    };
    HttpTestClient second(port());
    QCOMPARE(second.get("/").baBody, QByteArray("123"));
    QVERIFY(second.leftover().isEmpty());
}

void TestQHttpLayer::idleConnectionClosed()
{
    // The idle time is the test's own; what it waits for is the close.
    m_pServer->setIdleTimeout(200);

    // A connection that never sends a request is closed.
    HttpTestClient silent(port());
    QVERIFY(silent.connectToServer());
    QVERIFY(silent.waitClosed());

    // A keep-alive connection is closed once idle after its answer. No timer
    // runs until the answer is in, so the request cannot lose a race against
    // the idle time on a slow machine.
    HttpTestClient client(port());
    const HttpAnswer answer = client.get("/", QByteArray(), "GET", QEventLoop::X11ExcludeTimers);
    QVERIFY(answer.bComplete);
    QCOMPARE(answer.baBody, QByteArray("ok"));
    QCOMPARE(answer.header("connection"), QByteArray("keep-alive"));
    QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    QVERIFY(client.waitClosed());
    QVERIFY(client.leftover().isEmpty());
}

void TestQHttpLayer::disconnectSignalled()
{
    QPointer<QHttpConnection> pConnection;
    QPointer<QHttpResponse> pHeld;
    m_fnHandler = [&](QHttpRequest* pRequest, QHttpResponse* pResponse) {
        pConnection = pRequest->connection();
        pHeld = pResponse; // never answered
    };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send(HttpTestClient::buildRequest("GET", "/", "h"));
    MU_TRY_VERIFY(pConnection);
    QSignalSpy spy(pConnection.data(), &QHttpConnection::disconnected);
    client.socket().abort();
    MU_TRY_COMPARE(spy.count(), 1);
    // The connection and its response go away with the client.
    MU_TRY_VERIFY(!pConnection);
    QVERIFY(!pHeld);
}

void TestQHttpLayer::pipelinedRequestsAnsweredInOrder()
{
    // Requests sent in one write are answered one by one, in order, each
    // with its own request object; answers ended at once and answers ended
    // later are mixed.
    QList<QPointer<QHttpResponse>> lsLater;
    QByteArrayList lsSeen;
    m_fnHandler = [&](QHttpRequest* pRequest, QHttpResponse* pResponse) {
        lsSeen << pRequest->target();
        if (pRequest->target().startsWith("/later"))
            lsLater << pResponse;
        else
            pResponse->end(pRequest->target());
    };
    const QByteArrayList lsTargets{"/a", "/b", "/later1", "/c", "/later2", "/d"};
    QByteArray baAll;
    for (const QByteArray& baTarget : lsTargets)
        baAll += HttpTestClient::buildRequest("GET", baTarget, "h");
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send(baAll);
    for (const QByteArray& baTarget : lsTargets) {
        if (baTarget.startsWith("/later")) {
            MU_TRY_COMPARE(lsLater.size(), baTarget == "/later1" ? 1 : 2);
            QVERIFY(lsLater.last());
            lsLater.last()->end(baTarget);
        }
        const HttpAnswer answer = client.readAnswer();
        QVERIFY(answer.bComplete);
        QCOMPARE(answer.baBody, baTarget);
        QCOMPARE(answer.header("connection"), QByteArray("keep-alive"));
    }
    QCOMPARE(lsSeen, lsTargets);
    QVERIFY(client.leftover().isEmpty());
}

void TestQHttpLayer::serverStoppedInHandlerWithRequestsBehind()
{
    // The handler takes the connection away within its call while more
    // requests wait behind; nothing of the connection is touched after it.
    int nRequests = 0;
    m_fnHandler = [&](QHttpRequest*, QHttpResponse* pResponse) {
        ++nRequests;
        pResponse->end("ok");
        m_pServer->stopListening();
    };
    HttpTestClient client(port());
    QVERIFY(client.connectToServer());
    client.send(HttpTestClient::buildRequest("GET", "/1", "h") + HttpTestClient::buildRequest("GET", "/2", "h"));
    QVERIFY(client.waitClosed());
    QCOMPARE(nRequests, 1);
}

MUREL_TEST(TestQHttpLayer)

#include "tst_qhttpserver.moc"
