/*
 * Drives a MUHttpServer over loopback sockets and checks its answers to well-formed, odd and
 * hostile requests, from byte ranges and headers to host names, links and files that change under
 * it. Qt Test runs init() before a test function or data row and cleanup() after it, so each run
 * starts with a new temporary folder and a new server. A typical test writes files under
 * dataDir(), lists them through serve(), which also gives the request target, and sends that
 * target with the folder's own host from siteHost(). Server and client share one thread: the
 * server makes progress only while the client, or a wait in the test, runs the event loop. A test
 * that needs the server in the middle of something therefore sends by hand and holds back reading.
 */
#include "testregistry.h"
#include "waits.h"

#include "httptestclient.h"
#include "httptestutil.h"

#include "export/muhttpfilereader.h"
#include "export/muhttpserver.h"
#include "export/qhttp/qhttprequest.h"
#include "export/qhttp/qhttpresponse.h"

#include <QDateTime>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include <fcntl.h>

using namespace HttpTestUtil;

// Qt Test finds the tests through the private slots and pairs a slot ending in _data with the test
// of the same name, which then runs once for each row. Renaming one of a pair without the other
// leaves the test without rows, and its QFETCH calls then fail.
class TestMUHttpServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listensOnLoopbackOnly();
    void fallsBackWhenPortTaken();
    void rangeTable_data();
    void rangeTable();
    void rangeOnEmptyFile();
    void answerHeaders();
    void contentTypeFollowsChanges();
    void statusTable_data();
    void statusTable();
    void mapsPathCaseKept();
    void servesAFileAtTheAddressItWasGiven_data();
    void servesAFileAtTheAddressItWasGiven();
    void hostHeader_data();
    void hostHeader();
    void headHasHeadersOnly();
    void postAnsweredLikeGet();
    void allowedDirRegistration();
    void eachFolderHasASecretOfItsOwn();
    void crossSiteLoads_data();
    void crossSiteLoads();
    void largeFileInBlocks_data();
    void largeFileInBlocks();
    void clientLeavesMidFile();
    void serverDeletedWhileStreaming();
    void concurrentClients();
    void keepAliveAndClose();
    void curlAsOutsideClient();
    void swappedFolderNeverServesOutsideBytes();
    void keptFileServedOnlyWhileUnchanged_data();
    void keptFileServedOnlyWhileUnchanged();
    void freshlyChangedFileIsNotKept();
    void keptFilesStayWithinBound();

private:
    // The path is built from m_pDir on each call, so it can be used only between init() and
    // cleanup(). It is the spelling that QTemporaryDir gives, not necessarily the canonical one,
    // which is why allowedDirRegistration() resolves it before comparing.
    QString dataDir() const { return m_pDir->path() + QStringLiteral("/Allowed"); }
    // Serves the file at strRelative inside dataDir() besides those served
    // so far and gives its request target.
    QByteArray serve(const QString& strRelative)
    {
        // A new list given to setServedFiles() replaces the one before, so the names are collected
        // here and handed over whole. Without that, serving a second file would take the first
        // away. Repeated names are not filtered: rangeOnEmptyFile() adds empty.txt three times.
        m_lsServed << strRelative;
        // An empty target tells the caller that a name was refused. The refused name stays in
        // m_lsServed and is handed over again by later calls in the same test.
        if (!m_pServer->setServedFiles(dataDir(), m_lsServed))
            return QByteArray();
        // The list holds relative names, while a request target needs a slash after the secret, so
        // it is added here and not by the callers.
        return secretTarget("/" + strRelative);
    }
    // The request target of a path inside dataDir() ("/" and the path, or
    // empty for the folder itself) with the folder's secret.
    QByteArray secretTarget(const QString& strInside) const
    {
        // For "/sub/a b.txt" this gives "/", the secret and "/sub/a%20b.txt", since target()
        // encodes the blank but leaves the slashes. An empty strInside gives the secret alone, to
        // which tests append targets that must reach the server exactly as written.
        return "/" + m_pServer->folderSecret(dataDir()).toLatin1() + target(strInside);
    }
    // The Host header of a folder's own site on the test's server.
    QByteArray siteHost(const QString& strDir) const
    {
        // The port belongs to the value: hostHeader() shows that the right name without a port, or
        // with another one, is answered with 403. The server must be listening before this is
        // called, as the port is 0 until then.
        return m_pServer->folderHost(strDir).toLatin1() + ':' + QByteArray::number(m_pServer->getPort());
    }
    QString outsideDir() const { return m_pDir->path() + QStringLiteral("/Outside"); }
    // The readers are found as objects below the server, at any depth, because findChildren()
    // searches recursively. A client can hold a whole answer before the server has let go of its
    // reader, so tests that expect zero poll with MU_TRY_COMPARE instead of looking once.
    int readerCount() const { return m_pServer->findChildren<MUHttpFileReader*>().size(); }

    // Members are destroyed in reverse order, so the server goes before the folder it serves from,
    // the same order that cleanup() keeps.
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUHttpServer> m_pServer;
    // The test object lives on from one test to the next, so init() has to clear this list, or
    // names from an earlier test would be listed for the new folder.
    QStringList m_lsServed;
};

// A failed QVERIFY returns from init(), and Qt Test then skips the test function, so the tests can
// rely on a listening server and a registered folder.
void TestMUHttpServer::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    // The folders must exist before addAllowedDir() is called below: a missing folder is not
    // registered, as allowedDirRegistration() checks, and serve() would then fail in the tests.
    QVERIFY(QDir().mkpath(dataDir()));
    QVERIFY(QDir().mkpath(outsideDir()));
    m_pServer = std::make_unique<MUHttpServer>();
    // Closing idle connections has its own test in the HTTP layer; here a
    // client that is slow to send its request on a busy machine is still served.
    m_pServer->setIdleTimeout(0);
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. The real
    // number is known only from getPort() after this call.
    QVERIFY(m_pServer->start(QHostAddress::LocalHost, 0));
    QVERIFY(m_pServer->getPort() != 0);
    m_pServer->addAllowedDir(dataDir());
    m_lsServed.clear();
}

void TestMUHttpServer::cleanup()
{
    // The server goes first so that it gives up its sockets and files, then deletions it may have
    // posted are carried out, and only then is the folder removed. Posted deletions wait for an
    // event loop, and none is sure to run between two tests, so they are flushed by hand; the null
    // receiver means those of all objects.
    m_pServer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_pDir.reset();
}

void TestMUHttpServer::listensOnLoopbackOnly()
{
    // The preview asks for all interfaces; the server still binds loopback.
    MUHttpServer server;
    // Port 0 stands for "not listening". It is checked before the start and again after stop(), so
    // a stopped server must not go on reporting its old port.
    QCOMPARE(server.getPort(), (unsigned short)0);
    QVERIFY(!server.isListening());
    QVERIFY(server.start(QHostAddress::Any, 0));
    QVERIFY(server.isListening());
    QCOMPARE(server.tcpServer()->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    // Port 0 was asked for, so getPort() has to report the port that the socket was really given,
    // not the one requested.
    QCOMPARE(server.getPort(), server.tcpServer()->serverPort());
    server.stop();
    QVERIFY(!server.isListening());
    QCOMPARE(server.getPort(), (unsigned short)0);

    // The application-wide instance.
    MUHttpServer* pInstance = MUHttpServer::getInstance();
    QVERIFY(pInstance && pInstance != &server);
    QCOMPARE(MUHttpServer::getInstance(), pInstance);
    // Ends the shared instance so that it does not outlive this test. pInstance must not be used
    // after this call.
    MUHttpServer::destroyInstance();
    QVERIFY(!MUHttpServer::hasInstance());
}

void TestMUHttpServer::fallsBackWhenPortTaken()
{
    // Listening on a port that the system chose makes that port certain to be taken. The blocker
    // has to live until the end of the test, since its destructor would free the port again.
    QTcpServer blocker;
    QVERIFY(blocker.listen(QHostAddress::LocalHost, 0));
    MUHttpServer server;
    QVERIFY(server.start(QHostAddress::Any, blocker.serverPort()));
    QVERIFY(server.getPort() != 0);
    QVERIFY(server.getPort() != blocker.serverPort());

    // Served on the fallback port, with that port in the Host header.
    QVERIFY(writeFile(dataDir() + "/a.txt", "abc"));
    server.addAllowedDir(dataDir());
    QVERIFY(server.setServedFiles(dataDir(), {"a.txt"}));
    const QUrl url = server.fileUrl(dataDir(), "a.txt");
    QCOMPARE(url.port(), int(server.getPort()));
    HttpTestClient client(server.getPort(), url.authority().toLatin1());
    const HttpAnswer answer = client.get(url.path(QUrl::FullyEncoded).toLatin1());
    QCOMPARE(answer.nStatus, 200);
    QCOMPARE(answer.baBody, QByteArray("abc"));
}

// The rows are for a file of 1000 bytes, whose valid positions are 0 to 999. start and length tell
// which slice of the file the body must hold. A range that the server does not take is answered
// with 200 and the whole file, not with an error, so those rows expect no Content-Range and a
// length of 1000.
void TestMUHttpServer::rangeTable_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("first 100") << QByteArray("bytes=0-99") << 206 << QByteArray("bytes 0-99/1000") << 0 << 100;
    QTest::newRow("open end") << QByteArray("bytes=500-") << 206 << QByteArray("bytes 500-999/1000") << 500 << 500;
    QTest::newRow("suffix") << QByteArray("bytes=-500") << 200 << QByteArray() << 0 << 1000;
    // The last valid position is 999, so an end of 1000 is one too far. The range is then dropped
    // as a whole and not cut to 900-999.
    QTest::newRow("end past size") << QByteArray("bytes=900-1000") << 200 << QByteArray() << 0 << 1000;
    QTest::newRow("reversed") << QByteArray("bytes=5-2") << 200 << QByteArray() << 0 << 1000;
    QTest::newRow("not a number") << QByteArray("bytes=abc-5") << 200 << QByteArray() << 0 << 1000;
    QTest::newRow("other unit") << QByteArray("items=0-5") << 200 << QByteArray() << 0 << 1000;
    QTest::newRow("unit case") << QByteArray("Bytes=0-5") << 200 << QByteArray() << 0 << 1000;
    // Two ranges are answered with one that spans both: from 0 to 6, which is 7 bytes and includes
    // bytes 2 to 4 that were not asked for. There is no multipart answer.
    QTest::newRow("two ranges") << QByteArray("bytes=0-1,5-6") << 206 << QByteArray("bytes 0-6/1000") << 0 << 7;
    // Blanks around the unit, the equals sign and the numbers are accepted. Both ends count, so 10
    // to 20 makes 11 bytes.
    QTest::newRow("blanks") << QByteArray("bytes = 10 - 20") << 206 << QByteArray("bytes 10-20/1000") << 10 << 11;
    // A number without a dash is read like "5-": from 5 to 999, which is 995 bytes.
    QTest::newRow("no dash") << QByteArray("bytes=5") << 206 << QByteArray("bytes 5-999/1000") << 5 << 995;
    QTest::newRow("last byte") << QByteArray("bytes=999-999") << 206 << QByteArray("bytes 999-999/1000") << 999 << 1;
}

void TestMUHttpServer::rangeTable()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(int, start);
    QFETCH(int, length);

    const QByteArray baData = pattern(1000);
    QVERIFY(writeFile(dataDir() + "/thousand.bin", baData));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    const HttpAnswer answer = client.get(serve("thousand.bin"), "Range: " + range + "\r\n");
    // When the wait runs out, the client gives back an answer with status 0 and nothing else.
    // Checking bComplete first makes that show up as a missing answer and not as a wrong status.
    QVERIFY(answer.bComplete);
    QCOMPARE(answer.nStatus, status);
    // A header that was not sent reads as an empty value, so the rows with status 200 also check
    // that no Content-Range is present.
    QCOMPARE(answer.header("content-range"), contentRange);
    QCOMPARE(answer.header("content-length"), QByteArray::number(length));
    // The bytes of pattern() depend on their position, so a slice of the right length taken from
    // the wrong place fails here.
    QCOMPARE(answer.baBody, baData.mid(start, length));
}

void TestMUHttpServer::rangeOnEmptyFile()
{
    QVERIFY(writeFile(dataDir() + "/empty.txt", QByteArray()));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    // An empty file has no valid position, not even 0, so these ranges, which would be fine on a
    // longer file, fall back to 200 with length 0. The requests share one connection, so each
    // answer must also end cleanly for the next one to be read.
    for (const QByteArray& baRange : {QByteArray("bytes=0-0"), QByteArray("bytes=0-"), QByteArray("bytes=5")}) {
        const HttpAnswer answer = client.get(serve("empty.txt"), "Range: " + baRange + "\r\n");
        QCOMPARE(answer.nStatus, 200);
        QCOMPARE(answer.header("content-length"), QByteArray("0"));
        QVERIFY(answer.header("content-range").isEmpty());
        QVERIFY(answer.baBody.isEmpty());
    }
}

void TestMUHttpServer::answerHeaders()
{
    const QString strPath = dataDir() + "/page.html";
    QVERIFY(writeFile(strPath, "<html></html>"));
    {
        // The time is set after the content is written, as writing would move it again. ReadWrite
        // opens the file without truncating it, and the inner block closes it before the first
        // request.
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC), QFileDevice::FileModificationTime));
    }
    QVERIFY(writeFile(dataDir() + "/data.json", "{}"));

    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    HttpAnswer answer = client.get(serve("page.html"));
    QCOMPARE(answer.nStatus, 200);
    QCOMPARE(answer.header("server"), QByteArray("Murel"));
    QCOMPARE(answer.header("accept-ranges"), QByteArray("bytes"));
    QCOMPARE(answer.header("content-type"), QByteArray("text/html"));
    // "<html>" has 6 characters and "</html>" has 7, which makes 13.
    QCOMPARE(answer.header("content-length"), QByteArray("13"));
    // This is the time set above. It was given in UTC and the header is in GMT, so the result does
    // not depend on the time zone of the machine.
    QCOMPARE(answer.header("last-modified"), QByteArray("Thu, 04 Mar 2021 05:06:07 GMT"));
    QCOMPARE(answer.header("expires"), QByteArray("0"));
    QCOMPARE(answer.header("cache-control"), QByteArray("no-cache, no-store, must-revalidate"));
    QCOMPARE(answer.header("cross-origin-resource-policy"), QByteArray("same-origin"));
    QVERIFY(answer.header("content-range").isEmpty());

    // The type comes from the MIME database, without parameters.
    answer = client.get(serve("data.json"));
    QCOMPARE(answer.nStatus, 200);
    // Compared twice on purpose. The first check ties the server to the MIME database; the second
    // names the type, so a database that knows nothing about JSON cannot pass by giving the same
    // fallback on both sides.
    QCOMPARE(answer.header("content-type"),
             QMimeDatabase().mimeTypeForFile(dataDir() + "/data.json").name().toLatin1());
    QCOMPARE(answer.header("content-type"), QByteArray("application/json"));
}

void TestMUHttpServer::contentTypeFollowsChanges()
{
    // Without a name extension the type comes from the content; a rewritten
    // file is looked at again, also when its size stays the same.
    const QString strPath = dataDir() + "/blob";
    // Both contents are 64 bytes long: 8 of signature and 56 zeros here, 9 of signature and 55
    // blanks below. With equal sizes, only the time or the content can reveal the change.
    const QByteArray baPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(56, '\0');
    const QByteArray baPdf = QByteArray("%PDF-1.4\n") + QByteArray(55, ' ');
    QCOMPARE(baPng.size(), baPdf.size());
    QVERIFY(writeFile(strPath, baPng));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    const QByteArray baTarget = serve("blob");
    QCOMPARE(client.get(baTarget).header("content-type"), QByteArray("image/png"));
    // HEAD takes the type by the same rule as GET, also when the file has been looked at before.
    QCOMPARE(client.get(baTarget, QByteArray(), "HEAD").header("content-type"), QByteArray("image/png"));

    QVERIFY(writeFile(strPath, baPdf));
    {
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The first version carries the time at which it was written. An hour back is sure to
        // differ from that, whereas two writes in quick succession could end up with the same time
        // on a coarse clock.
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QCOMPARE(client.get(baTarget).header("content-type"), QByteArray("application/pdf"));
}

// The rows follow two refusals. A path that is not listed, is missing or passes through a link
// gives 404; a listed name that exists but is not a regular file, such as the folder sub or the
// pipe, gives 403.
void TestMUHttpServer::statusTable_data()
{
    QTest::addColumn<QByteArray>("requestTarget");
    QTest::addColumn<bool>("bSecret");
    QTest::addColumn<int>("status");

    // Paths are inside the folder Allowed/, which is allowed and serves the
    // files that the test lists, links and a pipe among them; Outside/ lies
    // beside it.
    QTest::newRow("file") << QByteArray("/f.txt") << true << 200;
    QTest::newRow("subfolder file") << QByteArray("/sub/g.txt") << true << 200;
    QTest::newRow("blank in name") << QByteArray("/my%20file%20name.txt") << true << 200;
    QTest::newRow("utf-8 name") << QByteArray("/%C3%A9t%C3%A9.txt") << true << 200;
    QTest::newRow("query ignored") << QByteArray("/f.txt?v=3#top") << true << 200;
    QTest::newRow("dot-dot inside") << QByteArray("/sub/../f.txt") << true << 200;
    QTest::newRow("without the secret") << QByteArray("/f.txt") << false << 404;
    QTest::newRow("folder's absolute path") << QByteArray("ABSOLUTE/f.txt") << true << 404;
    QTest::newRow("not listed") << QByteArray("/unlisted.txt") << true << 404;
    QTest::newRow("listed, missing") << QByteArray("/none.txt") << true << 404;
    // This row and the next differ only in whether the file exists outside the folder. Both expect
    // 404, so the answer does not tell which files are there.
    QTest::newRow("missing outside") << QByteArray("/../Outside/none.txt") << true << 404;
    QTest::newRow("beside allowed") << QByteArray("/../Outside/secret.txt") << true << 404;
    QTest::newRow("allowed folder itself") << QByteArray("") << true << 404;
    QTest::newRow("allowed folder slash") << QByteArray("/") << true << 404;
    // The folder is listed by name in statusTable(), so the request passes the list and is refused
    // for what the name turns out to be.
    QTest::newRow("listed folder") << QByteArray("/sub") << true << 403;
    QTest::newRow("dot-dot out") << QByteArray("/sub/../../Outside/secret.txt") << true << 404;
    QTest::newRow("encoded dot-dot out") << QByteArray("/%2e%2e/Outside/secret.txt") << true << 404;
    QTest::newRow("linked file escape") << QByteArray("/link-secret.txt") << true << 404;
    QTest::newRow("linked folder escape") << QByteArray("/link-outside/secret.txt") << true << 404;
    // The link leads to f.txt, which lies inside and is served under its own name, and still it is
    // refused. The rule is about the link itself, not about where it leads.
    QTest::newRow("link inside") << QByteArray("/link-f.txt") << true << 404;
    // Decoded, the name holds a zero character. C file functions stop there and would open f.txt,
    // so the path must be turned down before it gets that far; mapRequestPath() gives an empty
    // path for it.
    QTest::newRow("nul byte") << QByteArray("/f.txt%00.png") << true << 404;
    QTest::newRow("fifo") << QByteArray("/pipe") << true << 403;
}

void TestMUHttpServer::statusTable()
{
    QFETCH(QByteArray, requestTarget);
    QFETCH(bool, bSecret);
    QFETCH(int, status);

    QVERIFY(writeFile(dataDir() + "/f.txt", "file f"));
    QVERIFY(writeFile(dataDir() + "/sub/g.txt", "file g"));
    QVERIFY(writeFile(dataDir() + "/my file name.txt", "blanks"));
    QVERIFY(writeFile(dataDir() + QString::fromUtf8("/été.txt"), "summer"));
    QVERIFY(writeFile(dataDir() + "/unlisted.txt", "secret too"));
    QVERIFY(writeFile(outsideDir() + "/secret.txt", "secret"));
    // The first argument of QFile::link() is what the link points to, the second is where the link
    // is created.
    QVERIFY(QFile::link(outsideDir() + "/secret.txt", dataDir() + "/link-secret.txt"));
    QVERIFY(QFile::link(outsideDir(), dataDir() + "/link-outside"));
    QVERIFY(QFile::link(dataDir() + "/f.txt", dataDir() + "/link-f.txt"));
    // Nothing writes to this pipe, so an ordinary blocking open for reading would stop the thread
    // that the server and this test share. The row "fifo" passes only if the server answers
    // without waiting.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {dataDir() + "/pipe"}), 0);
    // Missing names, links, a folder and a pipe can all be listed here without an error. The
    // refusals that the table expects therefore come from the request, not from the registration.
    for (const QString strListed : {"f.txt", "sub/g.txt", "my file name.txt", "été.txt", "none.txt", "sub",
                                    "link-secret.txt", "link-outside/secret.txt", "link-f.txt", "pipe"})
        QVERIFY(!serve(strListed).isEmpty());

    // The old form of the addresses, the folder's absolute path after the
    // secret, names no served file.
    requestTarget.replace("ABSOLUTE", target(m_pServer->getAllowedDirs().value(0)));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    const HttpAnswer answer = client.get((bSecret ? secretTarget(QString()) : QByteArray()) + requestTarget);
    QVERIFY(answer.bComplete);
    QCOMPARE(answer.nStatus, status);
    // A refusal must carry no body at all. For status 200 the word "secret" is the marker: it
    // occurs in the outside file and in unlisted.txt, but in none of the files that may be served.
    if (status != 200) {
        QVERIFY(answer.baBody.isEmpty());
    } else {
        QVERIFY(!answer.baBody.isEmpty());
        QVERIFY(!answer.baBody.contains("secret"));
    }
    // Every answer releases what it looked at.
    MU_TRY_COMPARE(readerCount(), 0);
    // The server runs in this process, so the process's own descriptor list shows what it still
    // holds open. The count is taken after the readers are gone, since a reader may keep its file
    // open until then.
    QCOMPARE(openDescriptorsOn(outsideDir() + "/secret.txt"), 0);
    QCOMPARE(openDescriptorsOn(dataDir() + "/f.txt"), 0);
}

// Here the requested address and the file's own path differ: the table in the test maps
// "page/res/a b.txt" to "a b.txt". Only the address is served, so the file's own path gives 404,
// also when it is reached by climbing out of the address with "..".
void TestMUHttpServer::servesAFileAtTheAddressItWasGiven_data()
{
    QTest::addColumn<QByteArray>("requestTarget");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // A page in "page/" names the files where its export would hold them.
    QTest::newRow("at its address") << QByteArray("/page/res/a%20b.txt") << 200 << QByteArray("file a");
    QTest::newRow("from a subfolder") << QByteArray("/page/res/g.txt") << 200 << QByteArray("file g");
    QTest::newRow("large, in blocks") << QByteArray("/page/res/large.bin") << 200 << QByteArray(200000, 'L');
    QTest::newRow("its own path is not served") << QByteArray("/a%20b.txt") << 404 << QByteArray();
    QTest::newRow("through a link") << QByteArray("/page/res/link.txt") << 404 << QByteArray();
    QTest::newRow("a file outside") << QByteArray("/page/res/out.txt") << 404 << QByteArray();
    QTest::newRow("climbing from its address") << QByteArray("/page/res/../../a%20b.txt") << 404 << QByteArray();
}

// One call registers five addresses and reports failure because not all of them are acceptable.
// The rows with status 200 show that the good entries of such a call take effect nevertheless, so
// a false result does not mean that nothing is served.
void TestMUHttpServer::servesAFileAtTheAddressItWasGiven()
{
    QFETCH(QByteArray, requestTarget);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QVERIFY(writeFile(dataDir() + "/a b.txt", "file a"));
    QVERIFY(writeFile(dataDir() + "/sub/g.txt", "file g"));
    QVERIFY(writeFile(dataDir() + "/sub/large.bin", QByteArray(200000, 'L')));
    QVERIFY(writeFile(outsideDir() + "/secret.txt", "secret"));
    QVERIFY(QFile::link(dataDir() + "/a b.txt", dataDir() + "/link.txt"));
    // A file that is not a plain path inside the folder is refused.
    QVERIFY(!m_pServer->setServedFiles(dataDir(), QHash<QString, QString>{{"page/res/a b.txt", "a b.txt"},
                                                                          {"page/res/g.txt", "sub/g.txt"},
                                                                          {"page/res/large.bin", "sub/large.bin"},
                                                                          {"page/res/link.txt", "link.txt"},
                                                                          {"page/res/out.txt", "../Outside/secret.txt"}}));
    // Kept at once: the second answer comes from the kept file.
    m_pServer->setFileSettleMs(0);
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    for (int i = 0; i < 2; ++i) {
        const HttpAnswer answer = client.get(secretTarget(QString()) + requestTarget);
        QVERIFY(answer.bComplete);
        QCOMPARE(answer.nStatus, status);
        QCOMPARE(answer.baBody, body);
    }
    MU_TRY_COMPARE(readerCount(), 0);
}

// mapRequestPath() works on the text alone, so most rows need neither a server nor files. The
// requests at the end check that the server applies the same cleaning.
void TestMUHttpServer::mapsPathCaseKept()
{
    QCOMPARE(MUHttpServer::mapRequestPath("//Data/x"), QString("/Data/x"));
    QCOMPARE(MUHttpServer::mapRequestPath("/Users//Author/./show.html"), QString("/Users/Author/show.html"));
    // A ".." at the root is dropped: the first one takes "a" away and the other two have nothing
    // left to remove. The result is only a cleaned path; whether it is served depends on the list.
    QCOMPARE(MUHttpServer::mapRequestPath("/a/../../../etc/passwd"), QString("/etc/passwd"));
    QCOMPARE(MUHttpServer::mapRequestPath("/.."), QString("/"));
    QCOMPARE(MUHttpServer::mapRequestPath("/../x/.."), QString("/"));
    QCOMPARE(MUHttpServer::mapRequestPath("relative/x"), QString());
    QCOMPARE(MUHttpServer::mapRequestPath(QString("/a") + QChar(0) + "b"), QString());
    // Paths that are clean already come back as they are; one step short of
    // clean is still cleaned, also at the end.
    const std::pair<const char*, const char*> cleanedPathRows[] = {
        {"/", "/"},           {"/a", "/a"},         {"/a/b.c", "/a/b.c"}, {"/.a/..b/c.", "/.a/..b/c."},
        {"/a/.../b", "/a/.../b"}, {"/a/", "/a"},    {"/a/.", "/a"},       {"/a/..", "/"},
        {"/a/./b", "/a/b"},   {"/a//b", "/a/b"},    {"/./a", "/a"},       {"/../a", "/a"},
        {"//", "/"}};
    // The table holds names that merely look like dot segments, such as ".a", "..b" and "...".
    // They are ordinary names and must survive, while "." and ".." standing alone are resolved.
    for (const auto& row : cleanedPathRows)
        QCOMPARE(MUHttpServer::mapRequestPath(QString::fromLatin1(row.first)), QString::fromLatin1(row.second));

    // A path with a doubled slash reaches a folder whose name has capitals.
    QVERIFY(writeFile(dataDir() + "/CaseDir/Show.html", "case kept"));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    serve("CaseDir/Show.html");
    HttpAnswer answer = client.get(secretTarget("//CaseDir/Show.html"));
    QCOMPARE(answer.nStatus, 200);
    QCOMPARE(answer.baBody, QByteArray("case kept"));
    // The same name in small letters is not the listed one. Names must match letter by letter, so
    // the case may not be folded anywhere on the way.
    answer = client.get(secretTarget("/casedir/show.html"));
    QCOMPARE(answer.nStatus, 404);
}

void TestMUHttpServer::hostHeader_data()
{
    // %P stands for the server's port, %S for the secret of the folder
    // asked of, %U for it in capitals, %O for another folder's secret.
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("requestTarget");
    QTest::addColumn<int>("status");

    // Two kinds of refusal are kept apart. A host of the form "<secret>.localhost:<port>" passes
    // the host check, and if its secret does not fit the folder asked of, the answer is 404. A
    // host that is not of this form is refused with 403 before the path matters.
    QTest::newRow("the folder's site") << QByteArray("%S.localhost:%P") << QByteArray() << 200;
    // Host names do not depend on case, so a client may write the secret and "localhost" in
    // capitals.
    QTest::newRow("the folder's site, capitals") << QByteArray("%U.LocalHost:%P") << QByteArray() << 200;
    QTest::newRow("another folder's site") << QByteArray("%O.localhost:%P") << QByteArray() << 404;
    QTest::newRow("no folder's site") << QByteArray("0123456789abcdef0123456789abcdef.localhost:%P") << QByteArray() << 404;
    // Other local web apps share these names: cookies set there would reach the page.
    QTest::newRow("ipv4") << QByteArray("127.0.0.1:%P") << QByteArray() << 403;
    QTest::newRow("localhost") << QByteArray("localhost:%P") << QByteArray() << 403;
    QTest::newRow("ipv6") << QByteArray("[::1]:%P") << QByteArray() << 403;
    QTest::newRow("foreign name") << QByteArray("attacker.example:%P") << QByteArray() << 403;
    QTest::newRow("rebinding name") << QByteArray("127.0.0.1.nip.example:%P") << QByteArray() << 403;
    QTest::newRow("site under a foreign name") << QByteArray("%S.localhost.attacker.example:%P") << QByteArray() << 403;
    QTest::newRow("site, trailing dot") << QByteArray("%S.localhost.:%P") << QByteArray() << 403;
    QTest::newRow("two labels") << QByteArray("x.%S.localhost:%P") << QByteArray() << 403;
    QTest::newRow("no port") << QByteArray("%S.localhost") << QByteArray() << 403;
    QTest::newRow("other port") << QByteArray("%S.localhost:1") << QByteArray() << 403;
    // An empty value makes hostHeader() leave out the Host line altogether, which is not the same
    // as sending an empty one.
    QTest::newRow("no host header") << QByteArray() << QByteArray() << 403;
    // The line break inside the value produces a second Host header in the raw request. The first
    // one is right, yet the request is refused, so the server must not simply take one of the two.
    QTest::newRow("two host headers") << QByteArray("%S.localhost:%P\r\nHost: attacker.example:%P") << QByteArray() << 403;
    // From here on the request line carries a full address as well. It has to agree with the
    // folder's site just as the Host header does: in each of these rows the header is right, and
    // only the last, with the folder's own address, is served.
    QTest::newRow("absolute target, foreign") << QByteArray("%S.localhost:%P") << QByteArray("http://attacker.example:%P") << 403;
    QTest::newRow("absolute target, loopback") << QByteArray("%S.localhost:%P") << QByteArray("http://127.0.0.1:%P") << 403;
    QTest::newRow("absolute target, another site") << QByteArray("%S.localhost:%P") << QByteArray("http://%O.localhost:%P") << 403;
    QTest::newRow("absolute target, own") << QByteArray("%S.localhost:%P") << QByteArray("http://%S.localhost:%P") << 200;
}

void TestMUHttpServer::hostHeader()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, requestTarget);
    QFETCH(int, status);

    // A second registered folder gives %O a secret that is really in use, so its rows test the
    // separation of two live sites and not just an unknown name.
    const QString strOther = m_pDir->path() + "/Other";
    QVERIFY(QDir().mkpath(strOther));
    m_pServer->addAllowedDir(strOther);
    const QByteArray baSecret = m_pServer->folderSecret(dataDir()).toLatin1();
    for (QByteArray* pText : {&host, &requestTarget}) {
        pText->replace("%P", QByteArray::number(m_pServer->getPort()));
        pText->replace("%S", baSecret);
        pText->replace("%U", baSecret.toUpper());
        pText->replace("%O", m_pServer->folderSecret(strOther).toLatin1());
    }
    QVERIFY(writeFile(dataDir() + "/h.txt", "host check"));

    HttpTestClient client(m_pServer->getPort());
    QVERIFY(client.connectToServer());
    QByteArray baRequest = "GET " + requestTarget + serve("h.txt") + " HTTP/1.1\r\n";
    if (!host.isEmpty())
        baRequest += "Host: " + host + "\r\n";
    client.send(baRequest + "\r\n");
    const HttpAnswer answer = client.readAnswer();
    QCOMPARE(answer.nStatus, status);
    QCOMPARE(answer.baBody, status == 200 ? QByteArray("host check") : QByteArray());
}

void TestMUHttpServer::headHasHeadersOnly()
{
    QVERIFY(writeFile(dataDir() + "/thousand.bin", pattern(1000)));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    const QByteArray baTarget = serve("thousand.bin");

    // The comparison is made for a whole file and for a range, so a HEAD must also give the 206
    // status and the Content-Range that the matching GET gives.
    for (const QByteArray& baRange : {QByteArray(), QByteArray("Range: bytes=10-19\r\n")}) {
        const HttpAnswer get = client.get(baTarget, baRange);
        // For "HEAD", get() tells the parser not to wait for a body. Content-Length still
        // announces one, and without that hint the client would wait for bytes that do not come.
        const HttpAnswer head = client.get(baTarget, baRange, "HEAD");
        QVERIFY(head.bComplete);
        QCOMPARE(head.nStatus, get.nStatus);
        QMap<QByteArray, QByteArray> headGet = get.headers;
        QMap<QByteArray, QByteArray> headHead = head.headers;
        // The two answers may be made in different seconds, so the date is taken out before the
        // rest is compared.
        headGet.remove("date");
        headHead.remove("date");
        QCOMPARE(headHead, headGet);
        QVERIFY(head.baBody.isEmpty());
    }
    // Had the HEAD answer carried a body, it would now be read as an answer.
    const HttpAnswer after = client.get(baTarget, "Range: bytes=0-3\r\n");
    QCOMPARE(after.nStatus, 206);
    // Each byte of pattern() depends only on its index, so pattern(4), the bytes 0, 7, 14 and 21,
    // equals the first four bytes of the file.
    QCOMPARE(after.baBody, pattern(4));
    QVERIFY(client.leftover().isEmpty());
    MU_TRY_COMPARE(readerCount(), 0);
    QCOMPARE(openDescriptorsOn(dataDir() + "/thousand.bin"), 0);
}

void TestMUHttpServer::postAnsweredLikeGet()
{
    QVERIFY(writeFile(dataDir() + "/p.txt", "posted"));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    // The extra text ends the header block itself and goes on with the body "hello".
    // buildRequest() then adds its own line break, which falls behind the five bytes that
    // Content-Length counts. The connection is not used again after this answer.
    const HttpAnswer answer =
        client.get(serve("p.txt"), "Content-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello", "POST");
    QCOMPARE(answer.nStatus, 200);
    QCOMPARE(answer.baBody, QByteArray("posted"));
}

void TestMUHttpServer::allowedDirRegistration()
{
    // This server is never started: registering folders and building addresses work without a
    // listening socket.
    MUHttpServer server;
    const QString strMissing = m_pDir->path() + "/NotThere";
    server.addAllowedDir(strMissing);
    server.addAllowedDir(QString());
    server.addAllowedDir("/");
    QVERIFY(server.getAllowedDirs().isEmpty());
    // Nothing at all is served through a missing folder, not even the
    // working folder that an empty entry would stand for.
    QVERIFY(writeFile(QDir::currentPath() + "/mu-http-cwd-probe.txt", "x"));
    // Were an empty folder name resolved like a relative path, it would mean the working folder,
    // where the probe file was just created. The probe makes such a mistake visible.
    QVERIFY(!server.setServedFiles(QString(), {"mu-http-cwd-probe.txt"}));
    QVERIFY(!server.isFileInAllowedDirs(QDir::currentPath() + "/mu-http-cwd-probe.txt"));
    QVERIFY(!server.isFileInAllowedDirs("mu-http-cwd-probe.txt"));
    QFile::remove(QDir::currentPath() + "/mu-http-cwd-probe.txt");

    // A file is not a folder.
    QVERIFY(writeFile(dataDir() + "/plain.txt", "x"));
    server.addAllowedDir(dataDir() + "/plain.txt");
    QVERIFY(server.getAllowedDirs().isEmpty());

    // A folder that is a link is not registered: its target may be any
    // folder at all.
    const QString strLink = m_pDir->path() + "/link-to-allowed";
    QVERIFY(QFile::link(dataDir(), strLink));
    server.addAllowedDir(strLink);
    QVERIFY(server.getAllowedDirs().isEmpty());
    QVERIFY(!server.setServedFiles(strLink, {"plain.txt"}));
    // An empty address is the sign that the folder is not registered, so callers can test for it
    // instead of getting an address that leads nowhere.
    QVERIFY(server.fileUrl(strLink, "plain.txt").isEmpty());

    // The same folder in other spellings, also through a link above it:
    // one entry.
    const QString strParentLink = m_pDir->path() + "/link-to-temporary";
    QVERIFY(QFile::link(m_pDir->path(), strParentLink));
    QVERIFY(QDir().mkpath(dataDir() + "/sub"));
    server.addAllowedDir(dataDir());
    server.addAllowedDir(dataDir() + "/./sub/..");
    // Here the link is the parent and the folder itself is a real one, so it is accepted, unlike
    // strLink above. All three spellings resolve to the same canonical path and make one entry.
    server.addAllowedDir(strParentLink + "/Allowed");
    QCOMPARE(server.getAllowedDirs(), QStringList{QFileInfo(dataDir()).canonicalFilePath()});

    // Only plain relative paths are served, and only those listed.
    QVERIFY(!server.setServedFiles(dataDir(), {"plain.txt", "../Outside/x", "/etc/passwd", "a//b", "./p", "sub/."}));
    // The call above failed because of its other names, yet plain.txt from the same list is
    // served. The refused names are left out one by one.
    QVERIFY(server.isFileInAllowedDirs(dataDir() + "/plain.txt"));
    QVERIFY(server.isFileInAllowedDirs(dataDir() + "/sub/../plain.txt"));
    QVERIFY(!server.isFileInAllowedDirs(dataDir() + "/other.txt"));
    QVERIFY(!server.isFileInAllowedDirs(m_pDir->path() + "/Outside/x"));
    QVERIFY(server.setServedFiles(dataDir(), {"plain.txt", "sub/deep name.txt"}));
    QVERIFY(server.isFileInAllowedDirs(dataDir() + "/sub/deep name.txt"));
    // On the folder's own site, with no folder name of its path.
    const QUrl deep = server.fileUrl(dataDir(), "sub/deep name.txt");
    QCOMPARE(deep.path(QUrl::FullyDecoded), "/" + server.folderSecret(dataDir()) + "/sub/deep name.txt");
    QCOMPARE(deep.host(), server.folderSecret(dataDir()) + ".localhost");
    // The host of an address and folderHost() must be the same text, because siteHost() and
    // clients build the Host header from one and follow the other.
    QCOMPARE(server.folderHost(dataDir()), deep.host());
    // Registered again, the folder keeps what it serves.
    server.addAllowedDir(dataDir());
    QVERIFY(server.isFileInAllowedDirs(dataDir() + "/plain.txt"));

    // Removed through the link that leads to it.
    server.removeAllowedDir(strLink);
    // Adding a link is refused, but removing through one works, since it resolves to the folder
    // that was registered.
    QVERIFY(server.getAllowedDirs().isEmpty());
    QVERIFY(!server.isFileInAllowedDirs(dataDir() + "/plain.txt"));

    // A registered folder that was deleted meanwhile can still be removed.
    const QString strGone = m_pDir->path() + "/Gone";
    QVERIFY(QDir().mkpath(strGone));
    server.addAllowedDir(strGone);
    QCOMPARE(server.getAllowedDirs().size(), 1);
    QVERIFY(QDir(strGone).removeRecursively());
    // The folder no longer exists, so its canonical path cannot be worked out any more. The entry
    // must be found all the same, or it would stay in the list.
    server.removeAllowedDir(strGone);
    QVERIFY(server.getAllowedDirs().isEmpty());

    // A name that merely starts like an allowed folder is not inside it.
    QVERIFY(writeFile(dataDir() + "2/x.txt", "x"));
    // The file just written lies in "Allowed2", whose path begins with the whole path of
    // "Allowed". Comparing the beginnings of the text would wrongly take it as inside; the
    // comparison has to stop at a slash.
    server.addAllowedDir(dataDir());
    QVERIFY(server.setServedFiles(dataDir(), {"x.txt"}));
    QVERIFY(!server.isFileInAllowedDirs(dataDir() + "2/x.txt"));

}

// A previewed project's page runs its own script: knowing where another
// project lies must not let it read that project's files.
void TestMUHttpServer::eachFolderHasASecretOfItsOwn()
{
    const QString strOther = m_pDir->path() + "/Other";
    QVERIFY(writeFile(dataDir() + "/mine.txt", "first project"));
    QVERIFY(writeFile(strOther + "/theirs.txt", "second project"));
    m_pServer->addAllowedDir(strOther);
    QVERIFY(m_pServer->setServedFiles(strOther, {"theirs.txt"}));
    const QByteArray baMine = serve("mine.txt");
    const QString strFirstSecret = m_pServer->folderSecret(dataDir());
    const QString strSecondSecret = m_pServer->folderSecret(strOther);
    QCOMPARE(strFirstSecret.size(), 32);
    QCOMPARE(strSecondSecret.size(), 32);
    QVERIFY(strFirstSecret != strSecondSecret);
    // A folder that was not registered has an empty secret, so the empty text works as "not known"
    // and must not be accepted as a secret.
    QVERIFY(m_pServer->folderSecret(outsideDir()).isEmpty());

    const QByteArray baFirstSecret = strFirstSecret.toLatin1();
    const QByteArray baSecondSecret = strSecondSecret.toLatin1();
    const QUrl secondUrl = m_pServer->fileUrl(strOther, "theirs.txt");
    const QByteArray baSecondUrl = secondUrl.path(QUrl::FullyEncoded).toLatin1();
    QCOMPARE(baSecondUrl, "/" + baSecondSecret + "/theirs.txt");
    QCOMPARE(secondUrl.host(), strSecondSecret + ".localhost");
    QCOMPARE(m_pServer->fileUrl(dataDir(), "mine.txt").host(), strFirstSecret + ".localhost");
    struct Row {
        QByteArray baHost;
        QByteArray baTarget;
        int nStatus;
    };
    const QByteArray baPort = ":" + QByteArray::number(m_pServer->getPort());
    const QByteArray baFirstSite = baFirstSecret + ".localhost" + baPort;
    const QByteArray baSecondSite = baSecondSecret + ".localhost" + baPort;
    // Host and target vary independently. Only the two rows in which the site, the secret in the
    // path and the listed file belong to the same folder are served; one mismatch is enough for
    // 404.
    const Row rows[] = {
        {baFirstSite, baMine, 200},
        {baSecondSite, baSecondUrl, 200},
        // A page of one folder's site asking for the other's files.
        {baFirstSite, baSecondUrl, 404},
        {baSecondSite, baMine, 404},
        // One folder's files under the other's secret.
        {baSecondSite, "/" + baSecondSecret + "/mine.txt", 404},
        {baFirstSite, "/" + baFirstSecret + "/theirs.txt", 404},
        {baSecondSite, "/" + baSecondSecret + "/../Allowed/mine.txt", 404},
    };
    // The Host header is fixed when a client is made, so each row needs a client of its own.
    for (const Row& row : rows) {
        HttpTestClient client(m_pServer->getPort(), row.baHost);
        const HttpAnswer answer = client.get(row.baTarget);
        QVERIFY2(answer.nStatus == row.nStatus, (row.baHost + row.baTarget).constData());
        QVERIFY(answer.nStatus == 200 || answer.baBody.isEmpty());
    }
    // isServedUrl() has to judge an address as a request would be judged. The variants below
    // change the secret in the path alone and then the host alone, and each of them must fail.
    QVERIFY(m_pServer->isServedUrl(secondUrl));
    QUrl crossed = secondUrl;
    crossed.setPath("/" + strFirstSecret + "/theirs.txt", QUrl::DecodedMode);
    QVERIFY(!m_pServer->isServedUrl(crossed));
    crossed = secondUrl;
    crossed.setHost(strFirstSecret + ".localhost");
    QVERIFY(!m_pServer->isServedUrl(crossed));
    crossed.setHost("127.0.0.1");
    QVERIFY(!m_pServer->isServedUrl(crossed));

    // Registered again, a folder keeps its secret; registered anew after
    // leaving, or another folder at its place, gets a new one.
    m_pServer->addAllowedDir(strOther);
    QCOMPARE(m_pServer->folderSecret(strOther), strSecondSecret);
    m_pServer->removeAllowedDir(strOther);
    // Removing the folder drops its secret at once, so addresses handed out before stop being
    // valid even though the files are still there.
    QVERIFY(m_pServer->folderSecret(strOther).isEmpty());
    QVERIFY(!m_pServer->isServedUrl(secondUrl));
    m_pServer->addAllowedDir(strOther);
    const QString strAgain = m_pServer->folderSecret(strOther);
    QVERIFY(strAgain.size() == 32 && strAgain != strSecondSecret);
    QVERIFY(QDir(strOther).removeRecursively());
    QVERIFY(QDir().mkpath(strOther));
    m_pServer->addAllowedDir(strOther);
    // The path is the same but the folder is a new one, and it was registered without removing the
    // old entry first. A new secret shows that a folder is not recognised by its path alone.
    QVERIFY(m_pServer->folderSecret(strOther) != strAgain);
    HttpTestClient client(m_pServer->getPort(), baSecondSite);
    QCOMPARE(client.get(baSecondUrl).nStatus, 404);
}

// A request marked cross-site is served only when it opens a whole page, that is with mode
// "navigate" and destination "document". Scripts, fetches and frames of another site get 403, and
// so does the site header alone. A client that sends no such headers, as curl does, is served.
void TestMUHttpServer::crossSiteLoads_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    QTest::newRow("no fetch metadata") << QByteArray() << 200;
    QTest::newRow("own page's script")
        << QByteArray("Sec-Fetch-Site: same-origin\r\nSec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: script\r\n") << 200;
    QTest::newRow("typed address")
        << QByteArray("Sec-Fetch-Site: none\r\nSec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: document\r\n") << 200;
    // The forwarding page lies on the disk: to the browser another site.
    QTest::newRow("opened from the forwarding page")
        << QByteArray("Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: document\r\n") << 200;
    QTest::newRow("another site's script tag")
        << QByteArray("Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: script\r\n") << 403;
    QTest::newRow("another site's fetch")
        << QByteArray("Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: cors\r\nSec-Fetch-Dest: empty\r\n") << 403;
    QTest::newRow("another site's frame")
        << QByteArray("Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: iframe\r\n") << 403;
    QTest::newRow("site alone") << QByteArray("Sec-Fetch-Site: cross-site\r\n") << 403;
    // Header name and value are both written in another case than usual, so neither may be
    // compared letter by letter.
    QTest::newRow("any case") << QByteArray("sec-fetch-site: Cross-Site\r\nSec-Fetch-Dest: script\r\n") << 403;
}

void TestMUHttpServer::crossSiteLoads()
{
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    QVERIFY(writeFile(dataDir() + "/page.js", "var x = 1;"));
    const QByteArray baTarget = serve("page.js");
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    // Twice: the second answer may come from the kept copy.
    for (int i = 0; i < 2; ++i) {
        const HttpAnswer answer = client.get(baTarget, headers);
        QCOMPARE(answer.nStatus, status);
        QCOMPARE(answer.baBody, status == 200 ? QByteArray("var x = 1;") : QByteArray());
    }
}

// The number of blocks is the size divided by 1048576, rounded up. 2621440 is two and a half
// blocks and needs 3, 1048577 needs a second block for one byte, and exactly 1048576 must give 1,
// with no empty block after it.
void TestMUHttpServer::largeFileInBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocks");
    QTest::newRow("1 MiB") << 1048576 << 1;
    QTest::newRow("2.5 MiB") << 2621440 << 3;
    QTest::newRow("1 MiB + 1") << 1048577 << 2;
}

void TestMUHttpServer::largeFileInBlocks()
{
    QFETCH(int, size);
    QFETCH(int, blocks);

    const QByteArray baData = pattern(size);
    QVERIFY(writeFile(dataDir() + "/big.bin", baData));

    // Each block is written once the previous one has gone out; count the
    // blocks by the response's "all written" signals.
    int nWritten = 0;
    connect(m_pServer.get(), &MUHttpServer::newRequest, this,
            [&](qhttp::server::QHttpRequest*, qhttp::server::QHttpResponse* pResponse) {
                // The response object exists only from this signal on, so the counter is attached
                // here, once for each request.
                connect(pResponse, &qhttp::server::QHttpResponse::allBytesWritten, this, [&] { ++nWritten; });
            });
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    const HttpAnswer answer = client.get(serve("big.bin"));
    QCOMPARE(answer.nStatus, 200);
    QCOMPARE(answer.baBody.size(), size);
    QVERIFY(answer.baBody == baData);
    // The count is compared only after the reader is gone. The client may have the last byte
    // before the server has noted that its last block went out.
    MU_TRY_COMPARE(readerCount(), 0);
    QCOMPARE(nWritten, blocks);
    QCOMPARE(openDescriptorsOn(dataDir() + "/big.bin"), 0);
}

void TestMUHttpServer::clientLeavesMidFile()
{
    const QString strPath = dataDir() + "/huge.bin";
    // 48 MiB is far more than the buffers between the two ends are meant to hold, so the server is
    // still in the middle of the file when the client leaves.
    QVERIFY(writeFile(strPath, pattern(48 * 1024 * 1024)));

    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    // A slow reader: small buffers so that the file cannot all be in flight.
    client.socket().setReadBufferSize(64 * 1024);
    client.socket().setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
    QVERIFY(client.connectToServer());
    // Sent by hand and not through get(), which would empty the socket into its own buffer until
    // the answer is complete, and the transfer would not stand still.
    client.send(HttpTestClient::buildRequest("GET", serve("huge.bin"), client.host()));
    // The transfer stands still mid-file once the client's buffer is full.
    QVERIFY(waitUntil([&] { return client.socket().bytesAvailable() >= 64 * 1024; }));
    // The stalled transfer is the state under test: one reader with one open file. Without this
    // check, the zeros below could also mean that the file had been sent completely.
    QCOMPARE(readerCount(), 1);
    QCOMPARE(openDescriptorsOn(strPath), 1);

    // abort() drops the connection at once, without waiting for data or closing politely, much
    // like a browser that is killed.
    client.socket().abort();
    MU_TRY_COMPARE(readerCount(), 0);
    QCOMPARE(openDescriptorsOn(strPath), 0);

    // The server carries on.
    QVERIFY(writeFile(dataDir() + "/after.txt", "still here"));
    HttpTestClient other(m_pServer->getPort(), siteHost(dataDir()));
    QCOMPARE(other.get(serve("after.txt")).baBody, QByteArray("still here"));
}

void TestMUHttpServer::serverDeletedWhileStreaming()
{
    const QString strPath = dataDir() + "/huge.bin";
    QVERIFY(writeFile(strPath, pattern(32 * 1024 * 1024)));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    client.socket().setReadBufferSize(64 * 1024);
    client.socket().setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
    QVERIFY(client.connectToServer());
    client.send(HttpTestClient::buildRequest("GET", serve("huge.bin"), client.host()));
    // The server may be taken away only after the transfer has begun; otherwise the test would
    // pass without a reader ever existing.
    MU_TRY_COMPARE(readerCount(), 1);

    // The server is destroyed with a reader still at work. cleanup() resets the same pointer
    // later, which does nothing once it is empty.
    m_pServer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openDescriptorsOn(strPath), 0);
    // waitClosed() keeps reading while it waits. The client's read buffer is limited, so the end
    // of the connection would not be seen behind unread data.
    QVERIFY(client.waitClosed());
}

void TestMUHttpServer::concurrentClients()
{
    const int nClients = 8;
    const QByteArray baData = pattern(2621440);
    QVERIFY(writeFile(dataDir() + "/shared.bin", baData));
    QVERIFY(writeFile(dataDir() + "/small.txt", "small"));

    // The clients are held by pointer because a QTcpSocket can be neither copied nor moved, which
    // the vector would need when it grows.
    std::vector<std::unique_ptr<HttpTestClient>> lsClients;
    for (int i = 0; i < nClients; ++i) {
        lsClients.push_back(std::make_unique<HttpTestClient>(m_pServer->getPort(), siteHost(dataDir())));
        QVERIFY(lsClients.back()->connectToServer());
    }
    // All requests are in before any answer is read.
    for (int i = 0; i < nClients; ++i) {
        // Odd clients ask for the file from their own offset to its end, and even ones for all of
        // it. Client 3 starts at 3000 and expects 2618440 of the 2621440 bytes, so answers that
        // got mixed up would not match.
        const QByteArray baExtra = i % 2 ? "Range: bytes=" + QByteArray::number(i * 1000) + "-\r\n" : QByteArray();
        lsClients[i]->send(HttpTestClient::buildRequest("GET", serve("shared.bin"), lsClients[i]->host(), baExtra));
    }
    HttpTestClient small(m_pServer->getPort(), siteHost(dataDir()));
    // A small file is asked for while eight large answers are under way. It must arrive although
    // none of the eight clients has taken its answer yet.
    QCOMPARE(small.get(serve("small.txt")).baBody, QByteArray("small"));
    for (int i = 0; i < nClients; ++i) {
        const HttpAnswer answer = lsClients[i]->readAnswer();
        QVERIFY(answer.bComplete);
        const int nStart = i % 2 ? i * 1000 : 0;
        QCOMPARE(answer.nStatus, i % 2 ? 206 : 200);
        QVERIFY(answer.baBody == baData.mid(nStart));
    }
    MU_TRY_COMPARE(readerCount(), 0);
}

void TestMUHttpServer::keepAliveAndClose()
{
    QVERIFY(writeFile(dataDir() + "/k.txt", "keep"));
    const QByteArray baTarget = serve("k.txt");

    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    QVERIFY(client.connectToServer());
    // Two requests in one packet are answered in order on one connection.
    client.send(HttpTestClient::buildRequest("GET", baTarget, client.host(), "Range: bytes=0-1\r\n")
                + HttpTestClient::buildRequest("GET", baTarget, client.host(), "Range: bytes=2-3\r\n"));
    // Both answers may arrive together. The parser removes just one from its buffer at a time and
    // leaves the rest there, so the second call finds the next answer.
    HttpAnswer first = client.readAnswer();
    HttpAnswer second = client.readAnswer();
    QCOMPARE(first.baBody, QByteArray("ke"));
    QCOMPARE(second.baBody, QByteArray("ep"));
    QCOMPARE(first.header("connection"), QByteArray("keep-alive"));
    // An open connection here shows that the server did not close it after the pipelined requests;
    // the next request goes over the same one.
    QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);

    client.send(HttpTestClient::buildRequest("GET", baTarget, client.host(), "Connection: close\r\n"));
    HttpAnswer last = client.readAnswer();
    QCOMPARE(last.baBody, QByteArray("keep"));
    QCOMPARE(last.header("connection"), QByteArray("close"));
    QVERIFY(client.waitClosed());

    // HTTP/1.0 without keep-alive: one answer, then the connection closes.
    HttpTestClient old(m_pServer->getPort(), siteHost(dataDir()));
    QVERIFY(old.connectToServer());
    // Written by hand because buildRequest() states HTTP/1.1, where connections stay open by
    // default.
    old.send("GET " + baTarget + " HTTP/1.0\r\nHost: " + old.host() + "\r\n\r\n");
    QCOMPARE(old.readAnswer().baBody, QByteArray("keep"));
    QVERIFY(old.waitClosed());
}

void TestMUHttpServer::curlAsOutsideClient()
{
    const QString strCurl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    // curl is an outside program, so its absence skips the test and does not fail it.
    if (strCurl.isEmpty())
        QSKIP("curl is not installed");
    const QByteArray baData = pattern(1000);
    QVERIFY(writeFile(dataDir() + "/with blank.bin", baData));
    QVERIFY(writeFile(outsideDir() + "/secret.txt", "secret"));
    const QString strSite = m_pServer->folderHost(dataDir());
    const QString strBase = QStringLiteral("http://%1:%2").arg(strSite).arg(m_pServer->getPort());
    // Browsers take every name under "localhost" for loopback; curl is told.
    const QString strResolve = QStringLiteral("%1:%2:127.0.0.1").arg(strSite).arg(m_pServer->getPort());

    // Without its -f option, curl exits with 0 also for answers such as 404. A true result
    // therefore means only that the exchange worked; the status has to be read from the output
    // that -w asks for.
    auto runCurl = [&](const QStringList& lsArgs, QByteArray& baOut) {
        QProcess curl;
        curl.start(strCurl, QStringList{"-s", "-S", "--resolve", strResolve} + lsArgs);
        // The server answers from this thread's event loop while curl runs.
        const bool bDone = waitUntil([&] { return curl.state() == QProcess::NotRunning; });
        baOut = curl.readAllStandardOutput();
        return bDone && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
    };

    QByteArray baOut;
    const QString strUrl = strBase + QString::fromLatin1(serve("with blank.bin"));
    // Both ends of the range count, so 100-199 is 100 bytes, the slice that starts at 100.
    QVERIFY(runCurl({"-r", "100-199", "-o", "-", strUrl}, baOut));
    QCOMPARE(baOut, baData.mid(100, 100));
    QVERIFY(runCurl({"-o", "/dev/null", "-w", "%{http_code} %{size_download}", strUrl}, baOut));
    QCOMPARE(baOut, QByteArray("200 1000"));
    QVERIFY(runCurl({"-I", strUrl}, baOut));
    QVERIFY(baOut.contains("HTTP/1.1 200"));
    QVERIFY(baOut.toLower().contains("content-length: 1000"));
    // Sent as written, not tidied up by curl.
    QVERIFY(runCurl({"--path-as-is", "-o", "/dev/null", "-w", "%{http_code}",
                     strBase + QString::fromLatin1(secretTarget(QString())) + "/../Outside/secret.txt"}, baOut));
    QCOMPARE(baOut, QByteArray("404"));
    // The served file without the secret.
    QVERIFY(runCurl({"-o", "/dev/null", "-w", "%{http_code}",
                     strBase + QString::fromLatin1(target(dataDir() + "/with blank.bin"))}, baOut));
    QCOMPARE(baOut, QByteArray("404"));
    // The connection goes to the right address, and only the Host header is replaced. The refusal
    // thus rests on the header and not on where the request arrived.
    QVERIFY(runCurl({"-o", "/dev/null", "-w", "%{http_code}", "-H", "Host: attacker.example",
                     strUrl}, baOut));
    QCOMPARE(baOut, QByteArray("403"));
    // Nor on the loopback address that other local web apps share.
    QVERIFY(runCurl({"-o", "/dev/null", "-w", "%{http_code}",
                     QStringLiteral("http://127.0.0.1:%1").arg(m_pServer->getPort())
                         + QString::fromLatin1(serve("with blank.bin"))}, baOut));
    QCOMPARE(baOut, QByteArray("403"));
}

void TestMUHttpServer::swappedFolderNeverServesOutsideBytes()
{
#ifndef RENAME_EXCHANGE
    QSKIP("renameat2 with RENAME_EXCHANGE is not available here");
#else
    // sub/file.txt is served; a second thread keeps exchanging the folder
    // sub with a link to the outside folder, which holds a file of the same
    // name, while the requests go on.
    const QByteArray baInside = "inside bytes";
    QVERIFY(writeFile(dataDir() + "/sub/file.txt", baInside));
    QVERIFY(writeFile(outsideDir() + "/file.txt", "OUTSIDE SECRET"));
    const QString strLink = dataDir() + "/swap-link";
    QVERIFY(QFile::link(outsideDir(), strLink));
    // The file is listed while sub is still the real folder, before the second thread begins to
    // exchange it.
    const QByteArray baTarget = serve("sub/file.txt");

    // The system call needs the paths as bytes. They are made before the thread starts and only
    // read by it, so they need no lock.
    const QByteArray baFolder = QFile::encodeName(dataDir() + "/sub");
    const QByteArray baLink = QFile::encodeName(strLink);
    std::atomic<bool> bStop{false};
    std::atomic<int> nSwaps{0};
    std::atomic<int> nSwapErrors{0};
    std::thread swapper([&] {
        while (!bStop.load()) {
            // The exchange happens in one step, so the name sub exists throughout, either as the
            // folder or as the link. Removing and creating it anew would leave gaps in which a 404
            // proves nothing.
            if (::renameat2(AT_FDCWD, baFolder.constData(), AT_FDCWD, baLink.constData(), RENAME_EXCHANGE) == 0)
                ++nSwaps;
            else
                ++nSwapErrors;
        }
    });
    // QVERIFY, QCOMPARE and QSKIP leave the function early, and destroying a std::thread that was
    // not joined ends the program. This object joins on each way out. It is declared after the
    // thread and the data the thread uses, so it is destroyed before them.
    struct JoinSwapper {
        std::atomic<bool>& bStop;
        std::thread& thread;
        ~JoinSwapper()
        {
            // The flag must be set before join(), or the loop would run on and join() would not
            // return.
            bStop = true;
            thread.join();
        }
    } join{bStop, swapper};
    // The requests start only once the first exchange has been tried, so they run against a folder
    // that really changes, or the test is skipped.
    QVERIFY(waitUntil([&] { return nSwaps.load() > 0 || nSwapErrors.load() > 0; }));
    if (nSwapErrors.load() > 0 && nSwaps.load() == 0)
        QSKIP("this file system cannot exchange a folder and a link");

    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    int nServed = 0;
    for (int i = 0; i < 2000; ++i) {
        const HttpAnswer answer = client.get(baTarget);
        QVERIFY(answer.bComplete);
        QVERIFY2(!answer.baBody.contains("OUTSIDE"), qPrintable(QStringLiteral("request %1").arg(i)));
        // A request may meet the folder or the link, so both outcomes are right, but nothing in
        // between: the complete inside bytes with 200, or 404 with an empty body.
        if (answer.nStatus == 200) {
            QCOMPARE(answer.baBody, baInside);
            ++nServed;
        } else {
            QCOMPARE(answer.nStatus, 404);
            QVERIFY(answer.baBody.isEmpty());
        }
    }
    QVERIFY(nSwaps.load() > 0);
    // How many requests found the real folder depends on timing, so the number is reported and not
    // checked.
    qInfo() << "served" << nServed << "of 2000 during" << nSwaps.load() << "swaps";
#endif
}

void TestMUHttpServer::keptFileServedOnlyWhileUnchanged_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    // What is put in place has the size and modification time of the kept file.
    for (const QString strRelative : {"kept.txt", "sub/kept.txt"}) {
        const QByteArray baName = strRelative.toLatin1();
        // The three contents that appear in these tests are 12 characters each and get the same
        // modification time, so size and time cannot tell them apart. The server must notice by
        // other means that the file is not the one it kept.
        QTest::newRow(baName + ": unchanged") << strRelative << "none" << 200 << QByteArray("inside bytes");
        QTest::newRow(baName + ": link to outside") << strRelative << "link" << 404 << QByteArray();
        // The name now belongs to another file, which is an ordinary listed one. It is served, but
        // with its own bytes and not with those kept.
        QTest::newRow(baName + ": other file renamed over") << strRelative << "rename" << 200 << QByteArray("INSIDE BYTES");
        QTest::newRow(baName + ": removed") << strRelative << "remove" << 404 << QByteArray();
        QTest::newRow(baName + ": folder in its place") << strRelative << "folder" << 403 << QByteArray();
        QTest::newRow(baName + ": no longer listed") << strRelative << "unlist" << 404 << QByteArray();
    }
    QTest::newRow("sub/kept.txt: folder above a link to outside") << "sub/kept.txt" << "linkabove" << 404 << QByteArray();
}

void TestMUHttpServer::keptFileServedOnlyWhileUnchanged()
{
    QFETCH(QString, relative);
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // Kept at once, whatever the time of the last change.
    m_pServer->setFileSettleMs(0);
    const QString strPath = dataDir() + "/" + relative;
    const QDateTime modified = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // QVERIFY inside a lambda returns only from the lambda. A failure here is recorded, but the
    // test itself runs on.
    auto writeKeptTestFile = [&](const QString& strFile, const QByteArray& baData) {
        QVERIFY(writeFile(strFile, baData));
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    writeKeptTestFile(strPath, "inside bytes");
    writeKeptTestFile(outsideDir() + "/kept.txt", "OUTSIDE SECR");
    const QByteArray baTarget = serve(relative);
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    QCOMPARE(client.get(baTarget).baBody, QByteArray("inside bytes"));
    // Makes sure that the file really was kept. Without it, the rows below could pass on a server
    // that reads the file afresh for each request.
    QCOMPARE(m_pServer->keptFileCount(), 1);

    if (change == "link") {
        QVERIFY(QFile::remove(strPath));
        QVERIFY(QFile::link(outsideDir() + "/kept.txt", strPath));
    } else if (change == "rename") {
        writeKeptTestFile(strPath + ".new", "INSIDE BYTES");
        // std::rename() puts the new file in place of the old one in one step. QFile::rename()
        // would not do, since it refuses to overwrite an existing file.
        QVERIFY(std::rename(QFile::encodeName(strPath + ".new").constData(), QFile::encodeName(strPath).constData()) == 0);
    } else if (change == "remove") {
        QVERIFY(QFile::remove(strPath));
    } else if (change == "folder") {
        QVERIFY(QFile::remove(strPath));
        QVERIFY(QDir().mkpath(strPath));
    } else if (change == "unlist") {
        // The new list replaces the old one while the file itself stays untouched, so the kept
        // copy must be checked against the list and not only against the disk.
        QVERIFY(m_pServer->setServedFiles(dataDir(), {QStringLiteral("other.txt")}));
    } else if (change == "linkabove") {
        QVERIFY(QDir(dataDir() + "/sub").removeRecursively());
        // The outside folder holds a kept.txt of the same size and time, so the full path still
        // leads to a file that looks right. Only the folder above it has become a link.
        QVERIFY(QFile::link(outsideDir(), dataDir() + "/sub"));
    }

    const HttpAnswer answer = client.get(baTarget);
    QVERIFY(answer.bComplete);
    QCOMPARE(answer.nStatus, status);
    QCOMPARE(answer.baBody, body);
}

void TestMUHttpServer::freshlyChangedFileIsNotKept()
{
    // Rewritten in place within the same moment, with the same size and
    // modification time: the times alone could not tell the versions apart.
    const QString strPath = dataDir() + "/fresh.txt";
    const QDateTime modified = QDateTime::currentDateTimeUtc().addSecs(-3600);
    auto rewriteFreshTestFile = [&](const QByteArray& baData) {
        // ReadWrite creates the file if it is missing and does not truncate it otherwise. "version
        // one" and "version two" are both 11 bytes, so the second overwrites the first completely,
        // in the same file.
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(baData), qint64(baData.size()));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    rewriteFreshTestFile("version one");
    const QByteArray baTarget = serve("fresh.txt");
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    QCOMPARE(client.get(baTarget).baBody, QByteArray("version one"));
    // This test leaves the settling time at its default. The modification time claims an hour of
    // rest, yet the file is not kept, so the decision cannot rest on that time alone.
    QCOMPARE(m_pServer->keptFileCount(), 0);
    rewriteFreshTestFile("version two");
    QCOMPARE(client.get(baTarget).baBody, QByteArray("version two"));
}

void TestMUHttpServer::keptFilesStayWithinBound()
{
    m_pServer->setFileSettleMs(0);
    const int nFileBytes = int(MUHttpServer::WholeBodyBytes);
    // The quotient is the number of files that fit into the limit, and 16 more are written.
    // Keeping them all would go over the limit, so some have to be given up or not taken in.
    const int nFiles = MUHttpServer::CachedFileBytes / nFileBytes + 16;
    const QByteArray baContent = pattern(nFileBytes);
    QStringList lsNames;
    for (int i = 0; i < nFiles; ++i) {
        lsNames << QStringLiteral("bound%1.bin").arg(i);
        QVERIFY(writeFile(dataDir() + "/" + lsNames.last(), baContent));
    }
    // All names are listed in one call. Going through serve() would hand over a growing list again
    // for each file.
    QVERIFY(m_pServer->setServedFiles(dataDir(), lsNames));
    HttpTestClient client(m_pServer->getPort(), siteHost(dataDir()));
    for (const QString& strName : lsNames) {
        // Each answer must be complete and right, also once the limit is reached: a file that is
        // not kept is still served.
        const HttpAnswer answer = client.get(secretTarget("/" + strName));
        QCOMPARE(answer.nStatus, 200);
        QCOMPARE(answer.baBody.size(), nFileBytes);
    }
    // The first check rules out a server that keeps nothing and would meet the limit trivially;
    // the next one shows that files were really left out.
    QVERIFY(m_pServer->keptFileCount() > 0);
    QVERIFY(m_pServer->keptFileCount() < nFiles);
    // The product is computed in 64 bits so that it cannot overflow an int before it is compared.
    QVERIFY(qint64(m_pServer->keptFileCount()) * nFileBytes <= MUHttpServer::CachedFileBytes);
}

// The class uses Q_OBJECT inside a .cpp, so the code that moc generates for it has to be included
// at the end, where the class is already declared.
MUREL_TEST(TestMUHttpServer)
#include "tst_muhttpserver.moc"
