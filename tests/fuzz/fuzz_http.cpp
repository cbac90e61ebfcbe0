// The preview server's request layer: raw bytes from a client on a loopback
// connection, answered by the same server the browser preview talks to.
// In an input, "{port}" stands for the port the server listens on, "{host}"
// for the served folder's host name and "{site}" for the start of its
// files' paths, so seeds can name the folder's site in their Host header and
// ask for files that exist.
#include "fuzzcommon.h"

#include "export/muhttpserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cstdint>
#include <cstdio>

namespace {

MUHttpServer *g_pServer = nullptr;
QByteArray g_baHost;
QByteArray g_baSite;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *pArgc, char ***pArgv)
{
    MurelFuzz::initApplication(pArgc, pArgv);
    const QString strSite = MurelFuzz::tempRoot() + QStringLiteral("/site");
    MurelFuzz::writeFile(strSite + QStringLiteral("/index.html"), "<!doctype html><p>page</p>\n");
    MurelFuzz::writeFile(strSite + QStringLiteral("/res/data.bin"), QByteArray(70000, 'x'));
    MurelFuzz::writeFile(MurelFuzz::tempRoot() + QStringLiteral("/secret.txt"), "not served\n");
    g_pServer = new MUHttpServer();
    if (!g_pServer->start(QHostAddress::LocalHost, 0))
        MurelFuzz::fail("the server does not start");
    g_pServer->addAllowedDir(strSite);
    g_pServer->setServedFiles(strSite, {QStringLiteral("index.html"), QStringLiteral("res/data.bin")});
    // The folder's own site, its paths beginning with its secret, as the
    // preview's addresses do.
    g_baHost = g_pServer->folderHost(strSite).toUtf8();
    g_baSite = '/' + g_pServer->folderSecret(strSite).toUtf8();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    QByteArray baRequest(reinterpret_cast<const char *>(pData), int(nSize));
    baRequest.replace("{port}", QByteArray::number(g_pServer->getPort()));
    baRequest.replace("{host}", g_baHost);
    baRequest.replace("{site}", g_baSite);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, g_pServer->getPort());
    QElapsedTimer timer;
    timer.start();
    auto spinUntil = [&](auto done) {
        while (!done() && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    if (socket.state() != QAbstractSocket::ConnectedState)
        MurelFuzz::fail("no connection to the server");
    socket.write(baRequest);
    spinUntil([&] { return socket.bytesToWrite() == 0; });
    // The end of the input is the end of what the client sends.
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    QByteArray baAnswer;
    spinUntil([&] {
        baAnswer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    if (baAnswer.contains("not served"))
        MurelFuzz::fail("the server answered with a file outside its folders", baRequest);
    static const bool bVerbose = !qEnvironmentVariableIsEmpty("MUREL_FUZZ_VERBOSE");
    if (bVerbose)
        std::fprintf(stderr, "answer: %s\n", baAnswer.left(baAnswer.indexOf('\r')).constData());
    socket.abort();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
