// Throughput of the preview HTTP server beside nginx on the same folder:
// one large file over one connection, and a small file over 16 keep-alive
// connections. Both servers listen on loopback only; the load generator
// (wrk, else curl for the large file) runs for a fixed time and stops.
//
//   cmake --build BUILD --target benchmarks && BUILD/bench/bench_http_bench
//   options: --seconds N (default 5), --large-mib N (default 200)

#include "benchmain.h"
#include "benchrow.h"
#include "export/muhttpserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Measures how fast two servers deliver the same files and compares the rates. The preview server
// runs inside this process, nginx as its child. Each measurement starts a client tool, reads the
// figures it prints and hands them back as a Result, which benchMain prints and turns into ratios.
// As the preview server answers from this thread's event loop, the tools have to go through
// runServing; a plain blocking wait would leave their requests unanswered. The files, the servers
// and the wrk script must be in place before the first run.
struct Result
{
    // False until a run has succeeded, so a default Result stands for a case that was not
    // measured.
    bool bValid = false;
    double dBytesPerSec = 0;
    double dRequestsPerSec = 0;
    // Failed requests as wrk counts them. It stays 0 for curl runs, where one failed download
    // voids the whole result.
    qint64 nErrors = 0;
};

bool writePattern(const QString& strPath, qint64 nSize)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray baBlock(1 << 20, Qt::Uninitialized);
    // The values run 0, 31, 62 up to 248, then 26, so neighbouring bytes differ and all stay
    // within 0 to 252.
    for (int i = 0; i < baBlock.size(); ++i)
        baBlock[i] = char(i * 31 % 253);
    // The same 1 MiB block is written repeatedly, the last write cut to what is left: for 4096
    // bytes there is one write of 4096, after which nLeft is negative and the loop ends.
    for (qint64 nLeft = nSize; nLeft > 0; nLeft -= baBlock.size()) {
        const qint64 nChunk = qMin<qint64>(nLeft, baBlock.size());
        if (file.write(baBlock.constData(), nChunk) != nChunk)
            return false;
    }
    return true;
}

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 makes the system choose an unused port. The probe stops listening when it goes out of
    // scope, which frees the number for nginx; a result of 0 means failure.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Runs a program while this thread's event loop keeps serving requests.
bool runServing(const QString& strProgram, const QStringList& lsArgs, int nTimeoutMs, QByteArray& baOut)
{
    QProcess process;
    // Standard error joins the output, so a caller can print the tool's own error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timeout due after this function has returned does
    // nothing.
    QTimer::singleShot(nTimeoutMs, &loop, &QEventLoop::quit);
    process.start(strProgram, lsArgs);
    loop.exec();
    // Still running after the loop, as when the time runs out: the tool is killed and reaped, and
    // baOut keeps what the caller had in it.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    baOut = process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// strHost: the Host header to send, the address's own when empty.
QStringList hostHeaderArgs(const QString& strHost)
{
    // wrk and curl both take a header as -H, so one helper serves both.
    return strHost.isEmpty() ? QStringList() : QStringList{"-H", "Host: " + strHost};
}

Result runWrk(const QString& strWrk, const QString& strScript, const QString& strUrl, const QString& strHost,
              int nThreads, int nConnections, int nSeconds)
{
    QByteArray baOut;
    const QStringList lsArgs = QStringList{"-t", QString::number(nThreads), "-c", QString::number(nConnections), "-d",
                                           QString::number(nSeconds) + "s", "--timeout", "10s", "-s", strScript}
        + hostHeaderArgs(strHost) + QStringList{strUrl};
    // The extra 20 s leave room for wrk's own 10 s request timeout: a 5 s run is cut off after 25
    // s.
    if (!runServing(strWrk, lsArgs, (nSeconds + 20) * 1000, baOut)) {
        std::fprintf(stderr, "wrk failed: %s\n", baOut.constData());
        return Result();
    }
    // Matches the line printed by the done function in the script benchMain writes; the two
    // formats must change together.
    const QRegularExpression re(QStringLiteral("RESULT bytes=(\\d+) us=(\\d+) requests=(\\d+) errors=(\\d+)"));
    const auto match = re.match(QString::fromLatin1(baOut));
    if (!match.hasMatch()) {
        std::fprintf(stderr, "wrk output not understood: %s\n", baOut.constData());
        return Result();
    }
    // The duration is in microseconds. With bytes=1048576000 and us=5000000 it is 5 s, which gives
    // 209715200 bytes per second, or 200 MiB/s.
    const double dSeconds = match.captured(2).toDouble() / 1e6;
    Result result;
    result.bValid = true;
    result.dBytesPerSec = match.captured(1).toDouble() / dSeconds;
    result.dRequestsPerSec = match.captured(3).toDouble() / dSeconds;
    result.nErrors = match.captured(4).toLongLong();
    return result;
}

Result runCurlLarge(const QString& strCurl, const QString& strUrl, const QString& strHost, int nSeconds)
{
    // Repeated whole-file downloads until the time is up.
    QElapsedTimer timer;
    timer.start();
    double dBytes = 0;
    int nRequests = 0;
    // The clock is looked at only between downloads, so the last one may run past nSeconds; the
    // rates below therefore divide by the time really elapsed.
    while (timer.elapsed() < nSeconds * 1000LL) {
        QByteArray baOut;
        // The body is thrown away and -w prints just the byte count, so the output can be read as
        // a number. Each download is a new curl process, whose start and connection count in the
        // time.
        if (!runServing(strCurl, QStringList{"-s", "-o", "/dev/null", "-w", "%{size_download}"} + hostHeaderArgs(strHost)
                                     + QStringList{strUrl},
                        60000, baOut))
            return Result();
        dBytes += baOut.trimmed().toDouble();
        ++nRequests;
    }
    Result result;
    result.bValid = true;
    result.dBytesPerSec = dBytes / (timer.elapsed() / 1000.0);
    result.dRequestsPerSec = nRequests / (timer.elapsed() / 1000.0);
    return result;
}

// Owns one nginx process for the length of a scope: start() writes the configuration and waits for
// the port, the destructor ends the process. When start() returns false, benchMain goes on without
// a comparison.
class Nginx
{
public:
    bool start(const QString& strRoot, const QString& strWorkDir, quint16 nPort)
    {
        // Only these two folders are searched, not PATH, which often lacks /usr/sbin for ordinary
        // users.
        const QString strNginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
        if (strNginx.isEmpty())
            return false;
        // The temporary paths lie below this folder, so nginx needs no system folder an ordinary
        // user cannot write to. With neither daemon nor master, the QProcess child is the server
        // itself, and ending it ends nginx. The high keepalive_requests keeps connections open
        // through a run. Each arg() fills the lowest number left, so the calls must stay in the
        // order work folder, port, root.
        QDir().mkpath(strWorkDir + "/tmp");
        // One process, like the server it is compared with; files by sendfile.
        const QString strConf = QStringLiteral(
            "daemon off;\nmaster_process off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
            "events { worker_connections 1024; }\n"
            "http {\n access_log off;\n sendfile on;\n tcp_nopush on;\n keepalive_requests 1000000;\n"
            " client_body_temp_path %1/tmp/body;\n proxy_temp_path %1/tmp/proxy;\n fastcgi_temp_path %1/tmp/fcgi;\n"
            " uwsgi_temp_path %1/tmp/uwsgi;\n scgi_temp_path %1/tmp/scgi;\n default_type application/octet-stream;\n"
            " server { listen 127.0.0.1:%2; root %3; location / { } }\n}\n")
                                     .arg(strWorkDir)
                                     .arg(nPort)
                                     .arg(strRoot);
        QFile conf(strWorkDir + "/nginx.conf");
        if (!conf.open(QIODevice::WriteOnly) || conf.write(strConf.toUtf8()) < 0)
            return false;
        // Closing flushes the text, which nginx reads as soon as it starts.
        conf.close();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(strNginx, {"-p", strWorkDir, "-c", strWorkDir + "/nginx.conf"});
        if (!m_process.waitForStarted(5000))
            return false;
        // Ready when it accepts connections.
        for (int i = 0; i < 100; ++i) {
            // Each try takes a fresh socket, waits up to 100 ms and then sleeps 50 ms, so a
            // hundred tries last about 15 s at most.
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, nPort);
            if (probe.waitForConnected(100))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return false;
    }
    ~Nginx()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            // A process that ignores the polite request for 5 s is killed. The wait after that
            // reaps it, and returns at once if it had already ended.
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

private:
    QProcess m_process;
};

QString formatRate(double dBytesPerSec)
{
    return QString::number(dBytesPerSec / (1024.0 * 1024.0), 'f', 1) + " MiB/s";
}

} // namespace

// Returns 1 when the setup fails or the preview server's runs report errors. A missing nginx, a
// missing tool or a low ratio does not change the exit code here.
int benchMain(QApplication &app, int, char **)
{
    int nSeconds = 5;
    qint64 nLargeMiB = 200;
    int nServeSeconds = 0;
    const QStringList lsArgs = app.arguments();
    // The bound i + 1 leaves out a last option without a value. Text that is no number reads as 0
    // and is raised to the lower limit: --seconds abc runs for 1 s, --seconds 90 for 60 s.
    for (int i = 1; i + 1 < lsArgs.size(); ++i) {
        if (lsArgs[i] == "--seconds")
            nSeconds = qBound(1, lsArgs[i + 1].toInt(), 60);
        else if (lsArgs[i] == "--serve")
            nServeSeconds = qBound(1, lsArgs[i + 1].toInt(), 600);
        else if (lsArgs[i] == "--large-mib")
            nLargeMiB = qBound<qint64>(1, lsArgs[i + 1].toLongLong(), 4096);
    }

    QTemporaryDir tempDir;
    if (!tempDir.isValid())
        return 1;
    // The nginx worker may drop privileges; let it read the files.
    QFile::setPermissions(tempDir.path(), QFile::permissions(tempDir.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    const QString strRoot = tempDir.path() + "/www";
    QDir().mkpath(strRoot);
    // Shifting by 20 turns MiB into bytes: 200 becomes 209715200.
    if (!writePattern(strRoot + "/large.bin", nLargeMiB << 20) || !writePattern(strRoot + "/small.bin", 4096)) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 1;
    }

    MUHttpServer server;
    // The system picks the port here too, so getPort() can go into the addresses only after this
    // call.
    if (!server.start(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "the server does not start\n");
        return 1;
    }
    server.addAllowedDir(strRoot);
    server.setServedFiles(strRoot, {QStringLiteral("large.bin"), QStringLiteral("small.bin")});
    // The folder's own site, its paths beginning with its secret, as the
    // preview's addresses do; the name is sent in the Host header, as the
    // tools may not take it for loopback as browsers do.
    const QString strOurBase = QStringLiteral("http://127.0.0.1:%1/%2").arg(server.getPort()).arg(server.folderSecret(strRoot));
    const QString strOurHost = QStringLiteral("%1:%2").arg(server.folderHost(strRoot)).arg(server.getPort());

    // Declared after tempDir, so it is destroyed first: nginx has ended before its folder is
    // removed.
    Nginx nginx;
    const quint16 nNginxPort = freePort();
    const bool bNginx = nNginxPort != 0 && nginx.start(strRoot, tempDir.path() + "/nginx", nNginxPort);
    if (nServeSeconds > 0) {
        // Only serve, for measuring with other tools by hand.
        std::printf("serving %s/large.bin (Host: %s) for %d s\n", qPrintable(strOurBase), qPrintable(strOurHost),
                    nServeSeconds);
        // Output to a pipe or file is buffered; without the flush the address would not appear
        // while the event loop runs.
        std::fflush(stdout);
        QTimer::singleShot(nServeSeconds * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    const QString strNginxBase = QStringLiteral("http://127.0.0.1:%1").arg(nNginxPort);
    if (!bNginx)
        std::fprintf(stderr, "nginx is not available; only this server is measured\n");

    const QString strWrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
    const QString strCurl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const QString strScript = tempDir.path() + "/summary.lua";
    {
        // The inner block closes the script, and so writes it out, before wrk loads it. wrk calls
        // done once, after the run, with the totals.
        QFile script(strScript);
        if (!script.open(QIODevice::WriteOnly))
            return 1;
        script.write("done = function(summary, latency, requests)\n"
                     "  local e = summary.errors\n"
                     "  io.write(string.format(\"RESULT bytes=%d us=%d requests=%d errors=%d\\n\", summary.bytes,"
                     " summary.duration, summary.requests, e.connect + e.read + e.write + e.status + e.timeout))\n"
                     "end\n");
    }

    std::printf("preview server benchmark, %d s per run, large file %lld MiB\n", nSeconds, nLargeMiB);
    // One thread and one connection with wrk, else repeated curl downloads; with neither tool the
    // result stays invalid.
    auto large = [&](const QString& strBase, const QString& strHost) -> Result {
        if (!strWrk.isEmpty())
            return runWrk(strWrk, strScript, strBase + "/large.bin", strHost, 1, 1, nSeconds);
        if (!strCurl.isEmpty())
            return runCurlLarge(strCurl, strBase + "/large.bin", strHost, nSeconds);
        return Result();
    };
    // Four threads share the 16 connections. There is no curl fallback, as one process per 4 KiB
    // file would mostly time process starts.
    auto small = [&](const QString& strBase, const QString& strHost) -> Result {
        if (strWrk.isEmpty())
            return Result();
        return runWrk(strWrk, strScript, strBase + "/small.bin", strHost, 4, 16, nSeconds);
    };

    int nFailures = 0;
    // The runs follow one another, so the two servers never compete for the machine under load.
    const auto ourLarge = large(strOurBase, strOurHost);
    const auto nginxLarge = bNginx ? large(strNginxBase, QString()) : Result();
    const auto ourSmall = small(strOurBase, strOurHost);
    const auto nginxSmall = bNginx ? small(strNginxBase, QString()) : Result();

    if (ourLarge.bValid) {
        std::printf("large file, 1 connection:  Murel %s", qPrintable(formatRate(ourLarge.dBytesPerSec)));
        if (nginxLarge.bValid)
            std::printf(", nginx %s, ratio %.2f", qPrintable(formatRate(nginxLarge.dBytesPerSec)),
                        ourLarge.dBytesPerSec / nginxLarge.dBytesPerSec);
        std::printf(" (errors %lld)\n", ourLarge.nErrors);
        if (nginxLarge.bValid)
            bench::row("preview server / nginx, 200 MiB file", ourLarge.dBytesPerSec / nginxLarge.dBytesPerSec, ">=", 1);
        // Adds 1 if there were errors, however many. Errors in the nginx runs are not counted.
        nFailures += ourLarge.nErrors > 0;
    } else {
        std::printf("large file: not measured (no wrk or curl)\n");
    }
    if (ourSmall.bValid) {
        std::printf("4 KiB file, 16 keep-alive connections:  Murel %.0f req/s", ourSmall.dRequestsPerSec);
        if (nginxSmall.bValid)
            std::printf(", nginx %.0f req/s, ratio %.2f", nginxSmall.dRequestsPerSec,
                        ourSmall.dRequestsPerSec / nginxSmall.dRequestsPerSec);
        std::printf(" (errors %lld)\n", ourSmall.nErrors);
        if (nginxSmall.bValid)
            bench::row("preview server / nginx, 4 KiB files", ourSmall.dRequestsPerSec / nginxSmall.dRequestsPerSec, ">=", 1);
        nFailures += ourSmall.nErrors > 0;
    } else {
        std::printf("4 KiB file: not measured (needs wrk)\n");
    }
    return nFailures == 0 ? 0 : 1;
}
