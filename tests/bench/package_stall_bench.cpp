// Saves a project holding 1 GiB of random bytes (which deflate cannot pack)
// as a package, with the editor's progress dialog, and reports the longest
// time the main thread went without handling its events meanwhile: what the
// author sees as a frozen window.
// Usage: bench_package_stall_bench [MiB]
#include "benchmain.h"
#include "benchrow.h"

#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "dialogs/muuiservices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <cstdio>

int benchMain(QApplication &app, int argc, char **argv)
{
    const int nMiB = argc > 1 ? QByteArray(argv[1]).toInt() : 1024;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    if (!dir.isValid())
        return 1;
    MUUiPromptService prompts;
    MUPromptService::install(&prompts);
    // Answers the success box.
    MUMessageBoxResponder boxes;

    MUDocument document;
    document.setFileName(dir.filePath(QStringLiteral("project/show.murel")));
    QDir().mkpath(dir.filePath(QStringLiteral("project")));
    if (!document.openTempDocument(320, 240, 1, false))
        return 1;
    const QString strName = QStringLiteral("noise.png");
    {
        QFile file(document.getResourceFolderPath() + QLatin1Char('/') + strName);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QVector<quint32> vecBlock(1 << 18);
        for (int n = 0; n < nMiB; ++n) {
            QRandomGenerator::global()->fillRange(vecBlock.data(), vecBlock.size());
            if (file.write(reinterpret_cast<const char *>(vecBlock.constData()), 1 << 20) != 1 << 20)
                return 1;
        }
    }
    auto *pResource = new MUResource;
    pResource->setType(MUResource::ResourceImage);
    pResource->setName(strName);
    pResource->setFileName(strName);
    document.getResourceManager()->addResource(pResource);

    // A tick as often as the event loop turns: the longest gap between two
    // is the longest the window went unhandled.
    QElapsedTimer sinceTick;
    qint64 nLongestNs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    bool bSaved = false;
    QElapsedTimer whole;
    // Where in the act the longest gap ended, to find its cause.
    double dLongestEndMs = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (sinceTick.nsecsElapsed() > nLongestNs) {
            nLongestNs = sinceTick.nsecsElapsed();
            dLongestEndMs = whole.isValid() ? whole.nsecsElapsed() / 1e6 : 0;
        }
        sinceTick.restart();
    });
    // The same ticks with nothing to do first: how long this machine leaves
    // an idle main thread waiting, the reference for the figure below.
    constexpr int kIdleMs = 2000;
    qint64 nIdleLongestNs = 0;
    QTimer::singleShot(kIdleMs, [&] {
        nIdleLongestNs = nLongestNs;
        nLongestNs = 0;
        whole.start();
        bSaved = document.saveToPackage(dir.filePath(QStringLiteral("show.murelpack")));
        const double dWholeMs = whole.nsecsElapsed() / 1e6;
        std::printf("%d MiB saved as a package in %.0f ms (%s), %lld bytes\n", nMiB, dWholeMs,
                    bSaved ? "ok" : "FAILED", static_cast<long long>(QFileInfo(dir.filePath(QStringLiteral("show.murelpack"))).size()));
        // The gap that ends with the act counts too.
        if (sinceTick.nsecsElapsed() > nLongestNs) {
            nLongestNs = sinceTick.nsecsElapsed();
            dLongestEndMs = dWholeMs;
        }
        std::printf("the longest gap, %.1f ms, ended %.0f ms into the act\n", nLongestNs / 1e6, dLongestEndMs);
        QCoreApplication::quit();
    });
    sinceTick.start();
    tick.start();
    app.exec();

    // Reported, with its aim on a quiet machine.
    bench::row("longest main-thread stall during Save as Package of 1 GB", nLongestNs / 1e6, "=", 100, "ms");
    bench::reported("longest main-thread gap with nothing to do (same run)", nIdleLongestNs / 1e6, "ms");
    delete document.getPreloaderDoc();
    MUPromptService::install(nullptr);
    return bSaved ? 0 : 1;
}
