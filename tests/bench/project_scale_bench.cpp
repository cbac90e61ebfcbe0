// Saves and reopens a large project (40 scenes x 250 elements, three
// layouts, 50,000 keyframes, a few resource files) and compares the times
// with parsing and writing the same JSON bytes directly.
// Usage: bench_project_scale_bench [scenes] [elements per scene]
#include "benchmain.h"
#include "benchrow.h"
#include "benchsupport.h"
#include "model/services/mupromptservice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using bench::msSince;
using bench::peakRssKiB;

namespace {

QByteArray fileBytes(const QString &strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Minor page faults so far: first touches of memory the process had not
// used before, which cost far more than reusing freed memory.
long minorFaults()
{
    rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : -1;
}

// Runs fnTimed in a child process forked from this one and gives the
// milliseconds it reports, or -1. Each figure then starts from the same heap:
// a parse measured after a freed document would reuse its memory, one
// measured after another job's fragments would pay for new pages.
double msInChild(const char *pszWhat, const std::function<double()> &fnTimed)
{
    int aPipe[2];
    if (pipe(aPipe) != 0)
        return -1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(aPipe[0]);
        const long nFaults = minorFaults();
        const double dMs = fnTimed();
        std::printf("%s: %.1f ms (%ld page faults)\n", pszWhat, dMs, minorFaults() - nFaults);
        std::fflush(stdout);
        const bool bWritten = write(aPipe[1], &dMs, sizeof dMs) == ssize_t(sizeof dMs);
        _exit(bWritten && dMs >= 0 ? 0 : 1);
    }
    close(aPipe[1]);
    double dMs = -1;
    if (pid < 0 || read(aPipe[0], &dMs, sizeof dMs) != ssize_t(sizeof dMs))
        dMs = -1;
    close(aPipe[0]);
    int nStatus = 0;
    if (pid > 0)
        waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 ? dMs : -1;
}

} // namespace

int benchMain(QApplication &, int argc, char **argv)
{
    const int nScenes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    const int nElements = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 250;
    MUMessageBoxResponder responder;

    QTemporaryDir dir;
    if (!bench::useFolder(dir))
        return 1;

    QElapsedTimer timer;
    double dSaveMs = 0;
    QString strProject;
    {
        MUDocument doc;
        bench::ScaleProject project;
        if (!bench::buildScaleProject(doc, dir.path(), nScenes, nElements, project))
            return 1;
        strProject = project.strProject;

        const long nFaultsBeforeSave = minorFaults();
        timer.restart();
        if (!doc.save()) {
            std::fprintf(stderr, "save failed (%d message boxes)\n", responder.count());
            return 1;
        }
        dSaveMs = msSince(timer);
        std::printf("save: %.1f ms (%ld page faults)\n", dSaveMs, minorFaults() - nFaultsBeforeSave);

        std::printf("peak memory up to the save (VmHWM): %.1f MiB\n", peakRssKiB() / 1024.0);

        // The file must hold exactly the bytes of the whole tree written at
        // once. Building that tree raises the peak memory reported at the end;
        // MUREL_BENCH_NOCHECK=1 leaves the check out.
        if (qgetenv("MUREL_BENCH_NOCHECK") != "1") {
            QJsonObject joWhole;
            doc.saveData(joWhole);
            const bool bSame = QJsonDocument(joWhole).toJson(QJsonDocument::Compact) == fileBytes(strProject);
            std::printf("saved bytes equal toJson of the whole tree: %s\n", bSame ? "yes" : "NO");
            if (!bSame)
                return 1;
        }
    }

    const QByteArray baFile = fileBytes(strProject);
    std::printf("file: %s, %.2f MiB (%lld bytes)\n", qUtf8Printable(strProject),
                baFile.size() / 1048576.0, static_cast<long long>(baFile.size()));

    const double dOpenMs = msInChild("open", [&]() -> double {
        MUDocument opened;
        opened.setFileName(strProject);
        QElapsedTimer openTimer;
        openTimer.start();
        if (!opened.open()) {
            std::fprintf(stderr, "open failed (%d message boxes)\n", responder.count());
            return -1;
        }
        const double dMs = msSince(openTimer);
        int nOpenedElements = 0;
        for (MUScene *pScene : opened.getSceneManager()->getScenes())
            nOpenedElements += pScene->getChildren().size();
        std::printf("opened: %d scenes, %d elements back\n", int(opened.getSceneManager()->getScenes().size()),
                    nOpenedElements);
        return dMs;
    });
    const double dFromJsonMs = msInChild("QJsonDocument::fromJson", [&]() -> double {
        QElapsedTimer parseTimer;
        parseTimer.start();
        const QJsonDocument jdParsed = QJsonDocument::fromJson(baFile);
        const double dMs = msSince(parseTimer);
        return jdParsed.isObject() ? dMs : -1;
    });
    if (dOpenMs < 0 || dFromJsonMs < 0)
        return 1;

    QJsonParseError error;
    const QJsonDocument jdFile = QJsonDocument::fromJson(baFile, &error);
    if (jdFile.isNull()) {
        std::fprintf(stderr, "fromJson failed: %s\n", qUtf8Printable(error.errorString()));
        return 1;
    }
    const long nFaults = minorFaults();
    timer.restart();
    const QByteArray baCompact = jdFile.toJson(QJsonDocument::Compact);
    const double dToJsonMs = msSince(timer);
    const long nToJsonFaults = minorFaults() - nFaults;
    std::printf("QJsonDocument::toJson(Compact): %.1f ms (%lld bytes, %ld page faults)\n", dToJsonMs,
                static_cast<long long>(baCompact.size()), nToJsonFaults);

    // The floor of a save: the same bytes written the way the document
    // writes its file, into a file of its own.
    timer.restart();
    {
        QSaveFile file(dir.path() + QStringLiteral("/floor.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(baCompact) != baCompact.size() || !file.commit()) {
            std::fprintf(stderr, "the floor's file could not be written\n");
            return 1;
        }
    }
    const double dWriteMs = msSince(timer);
    std::printf("QSaveFile write of the same bytes: %.1f ms\n", dWriteMs);

    const double dOpenRatio = dOpenMs / dFromJsonMs;
    const double dSaveRatio = dSaveMs / (dToJsonMs + dWriteMs);
    std::printf("open / fromJson: %.2f\n", dOpenRatio);
    std::printf("save / (toJson + write): %.2f\n", dSaveRatio);
    bench::row("project open / fromJson", dOpenRatio, "<=", 1.5);
    bench::row("project save / (toJson + write)", dSaveRatio, "<=", 1.0);
    std::printf("peak memory (VmHWM): %.1f MiB\n", peakRssKiB() / 1024.0);
    return 0;
}
