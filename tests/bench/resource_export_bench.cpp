// Exports 200 MiB of resources (ten images of 20 MiB) through the resource
// export and compares the time with `cp` of the same files, same disk,
// same run.
// Usage: bench_resource_export_bench [MiB]
#include "benchmain.h"
#include "export/mupageset.h"
#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

// Builds a temporary project with equally sized filler files registered as image resources, then
// times two copies of them one after the other: first a `cp` child process, then the page set's
// export. Both read the same files from the document's resource folder and write below the same
// temporary directory. The exit code follows the export's result alone; the ratio is only printed.
int benchMain(QApplication &, int argc, char **argv)
{
    const int nMiB = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int nFiles = 10;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    MUMessageBoxResponder boxes;

    MUDocument document;
    document.setFileName(dir.filePath(QStringLiteral("project/show.murel")));
    QDir().mkpath(dir.filePath(QStringLiteral("project")));
    if (!document.openTempDocument(320, 240, 1, false))
        return 1;
    const QByteArray baBlock(1048576, 'x');
    QStringList lsSources;
    for (int i = 0; i < nFiles; ++i) {
        const QString strName = QStringLiteral("pic%1.png").arg(i);
        QFile file(document.getResourceFolderPath() + QLatin1Char('/') + strName);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // Whole 1 MiB blocks per file: 200 / 10 gives 20 writes. The division rounds down, so pass
        // a multiple of ten to have the printed size match what was written.
        for (int n = 0; n < nMiB / nFiles; ++n)
            file.write(baBlock);
        file.close();
        lsSources << file.fileName();
        auto *pResource = new MUResource;
        pResource->setType(MUResource::ResourceImage);
        pResource->setName(strName);
        pResource->setFileName(strName);
        document.getResourceManager()->addResource(pResource);
    }
    MUPageSet pageSet(&document);

    QElapsedTimer timer;
    // With several sources `cp` needs an existing directory as its target, so the folder is made
    // first, outside the measured time.
    QDir().mkpath(dir.filePath(QStringLiteral("cp")));
    timer.start();
    QProcess::execute(QStringLiteral("cp"), lsSources + QStringList{dir.filePath(QStringLiteral("cp"))});
    const qint64 nCp = timer.elapsed();

    timer.restart();
    const bool bOk = pageSet.exportResources(QDir(dir.filePath(QStringLiteral("export"))));
    const qint64 nExport = timer.elapsed();
    // The times are whole milliseconds; a `cp` that took less than one prints a ratio of 0.00
    // instead of dividing by zero.
    std::printf("%d MiB in %d files: export %lld ms (%s), cp %lld ms, ratio %.2f\n", nMiB, nFiles,
                static_cast<long long>(nExport), bOk ? "ok" : "FAILED", static_cast<long long>(nCp),
                nCp > 0 ? double(nExport) / double(nCp) : 0.0);
    delete document.getPreloaderDoc();
    return bOk ? 0 : 1;
}
