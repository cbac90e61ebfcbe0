#include "testregistry.h"
#include "waits.h"

#include "core/hostseams.h"
#include "core/qsimpleupdater.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// A one-route HTTP server on loopback that answers every request with body.
class LoopbackHttp : public QObject
{
public:
    explicit LoopbackHttp(const QByteArray &baBody, int nStatus = 200) : m_baBody(baBody), m_nStatus(nStatus)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *pSocket = m_server.nextPendingConnection()) {
                connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket] {
                    m_baRequest += pSocket->readAll();
                    if (!m_baRequest.contains("\r\n\r\n"))
                        return;
                    pSocket->write("HTTP/1.1 " + QByteArray::number(m_nStatus) + " X\r\nContent-Type: application/json\r\n"
                                   "Content-Length: " + QByteArray::number(m_baBody.size()) + "\r\nConnection: close\r\n\r\n" + m_baBody);
                    pSocket->disconnectFromHost();
                });
                connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/updates/murel/updates.json").arg(m_server.serverPort()); }
    QByteArray m_baRequest;

private:
    QTcpServer m_server;
    QByteArray m_baBody;
    int m_nStatus;
};

class TestUpdater : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        MUHostPrompt::setResponder({});
        MUDesktop::setOpener({});
    }

    void notifiesWithALinkOnly_data()
    {
        QTest::addColumn<QByteArray>("baBody");
        QTest::addColumn<int>("nStatus");
        QTest::addColumn<bool>("bSilent");
        QTest::addColumn<bool>("bAvailable");
        QTest::addColumn<QString>("strPromptContains");
        QTest::addColumn<QString>("strOpened");
        const QByteArray baNewer = "{\"latest\":\"2.8.0\",\"url\":\"https://example.org/murel/download\"}";
        QTest::newRow("newer, manual") << baNewer << 200 << false << true << "2.8.0" << "https://example.org/murel/download";
        QTest::newRow("newer, silent still tells") << baNewer << 200 << true << true << "2.8.0" << "https://example.org/murel/download";
        QTest::newRow("same, manual") << QByteArray("{\"latest\":\"2.7.0\",\"url\":\"https://example.org/d\"}") << 200 << false << false
                                      << "latest version" << "";
        QTest::newRow("older, silent") << QByteArray("{\"latest\":\"1.0\",\"url\":\"https://example.org/d\"}") << 200 << true << false << ""
                                       << "";
        QTest::newRow("link not a web page") << QByteArray("{\"latest\":\"3.0.0\",\"url\":\"file:///etc/passwd\"}") << 200 << false
                                             << true << "3.0.0" << "";
        QTest::newRow("script link") << QByteArray("{\"latest\":\"3.0.0\",\"url\":\"javascript:alert(1)\"}") << 200 << false << true
                                     << "3.0.0" << "";
        QTest::newRow("malformed, manual") << QByteArray("{latest: 3}") << 200 << false << false << "Could not check" << "";
        QTest::newRow("malformed, silent") << QByteArray("{latest: 3}") << 200 << true << false << "" << "";
        QTest::newRow("server error, manual") << QByteArray("oops") << 500 << false << false << "Could not check" << "";
    }
    void notifiesWithALinkOnly()
    {
        QFETCH(QByteArray, baBody);
        QFETCH(int, nStatus);
        QFETCH(bool, bSilent);
        QFETCH(bool, bAvailable);
        QFETCH(QString, strPromptContains);
        QFETCH(QString, strOpened);
        LoopbackHttp http(baBody, nStatus);
        QStringList lsPrompts;
        QStringList lsOpened;
        MUHostPrompt::setResponder([&lsPrompts](const QString &strText, MUHostPrompt::Buttons) {
            lsPrompts << strText;
            return MUHostPrompt::Yes;
        });
        MUDesktop::setOpener([&lsOpened](const QUrl &url) {
            lsOpened << url.toString();
            return true;
        });
        QSimpleUpdater *pUpdater = QSimpleUpdater::getInstance();
        const QString strUrl = http.url();
        pUpdater->setModuleVersion(strUrl, "2.7.0");
        pUpdater->setDownloaderEnabled(strUrl, true);
        pUpdater->setNotifyOnUpdate(strUrl, true);
        pUpdater->setNotifyOnFinish(strUrl, true);
        QSignalSpy spy(pUpdater, &QSimpleUpdater::checkingFinished);
        pUpdater->checkForUpdates(strUrl, bSilent);
        QVERIFY(waitUntil([&spy] { return !spy.isEmpty(); }));
        QVERIFY(http.m_baRequest.startsWith("GET /updates/murel/updates.json"));
        QCOMPARE(pUpdater->getUpdateAvailable(strUrl), bAvailable);
        if (strPromptContains.isEmpty()) {
            QCOMPARE(lsPrompts, QStringList());
        } else {
            QCOMPARE(lsPrompts.size(), 1);
            QVERIFY2(lsPrompts.first().contains(strPromptContains), qPrintable(lsPrompts.first()));
        }
        QCOMPARE(lsOpened, strOpened.isEmpty() ? QStringList() : QStringList({strOpened}));
    }

    // A definition is a few lines: a longer reply is stopped and said to be
    // too long, nothing of it is used.
    void aLongDefinitionIsRefused()
    {
        LoopbackHttp http("{\"latest\":\"9.0.0\",\"url\":\"https://example.org/d\",\"pad\":\"" + QByteArray(1024 * 1024, 'x')
                          + "\"}");
        QSimpleUpdater *pUpdater = QSimpleUpdater::getInstance();
        const QString strUrl = http.url();
        pUpdater->setModuleVersion(strUrl, "2.7.0");
        pUpdater->setNotifyOnUpdate(strUrl, false);
        pUpdater->setNotifyOnFinish(strUrl, false);
        QSignalSpy spy(pUpdater, &QSimpleUpdater::checkingFinished);
        pUpdater->checkForUpdates(strUrl, true);
        QVERIFY(waitUntil([&spy] { return !spy.isEmpty(); }));
        QVERIFY(!pUpdater->getUpdateAvailable(strUrl));
        QCOMPARE(pUpdater->getLastError(strUrl), QString("The update information is larger than 64 KB; it was not read"));
    }

    void refusesAddressesThatAreNotWeb()
    {
        QStringList lsPrompts;
        MUHostPrompt::setResponder([&lsPrompts](const QString &strText, MUHostPrompt::Buttons) {
            lsPrompts << strText;
            return MUHostPrompt::Yes;
        });
        QSimpleUpdater *pUpdater = QSimpleUpdater::getInstance();
        QSignalSpy spy(pUpdater, &QSimpleUpdater::checkingFinished);
        pUpdater->setNotifyOnFinish("file:///etc/hosts", true);
        pUpdater->checkForUpdates("file:///etc/hosts", false);
        QCOMPARE(spy.size(), 1);
        QVERIFY(!pUpdater->getLastError("file:///etc/hosts").isEmpty());
        QCOMPARE(lsPrompts.size(), 1);
    }
};

MUREL_TEST(TestUpdater)
#include "tst_updater.moc"
