// Times writing and unpacking a package and writing a project file.
// Usage: bench_project_bench [files] [KiB per file]
#include "benchmain.h"
#include "model/services/mupromptservice.h"
#include "model/io/mupackage.h"
#include "model/io/muprojectfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

// Times three steps on generated data: writing a project file, packing a package, and unpacking
// that same package. The input is built before the clock starts, and the timer restarts for each
// step, so its cost stays out of the figures. The steps must keep their order, since the reader
// extracts what the writer has just written. A failed step ends the run with 1.
int benchMain(QApplication &, int argc, char **argv)
{
    const int nFiles = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    const int nKiB = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 512;
    MUMessageBoxResponder responder;
    QTextStream out(stdout);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString strRes = dir.path() + QStringLiteral("/src");
    QDir().mkpath(strRes);
    QStringList lsFiles;
    // The fixed seed gives the same bytes on every run, so timings can be compared.
    QRandomGenerator gen(7);
    QByteArray baData(nKiB * 1024, Qt::Uninitialized);
    for (int i = 0; i < nFiles; ++i) {
        // One word in sixteen is random and the others hold their offset, so the data packs well
        // but not to nothing: 512 KiB hold 8192 random words. The generator runs on between files,
        // so their contents differ.
        for (int j = 0; j < baData.size(); j += 4)
            *reinterpret_cast<quint32*>(baData.data() + j) = (j % 64 == 0) ? gen.generate() : quint32(j);
        const QString strPath = strRes + QStringLiteral("/file%1.bin").arg(i);
        QFile f(strPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(baData) != baData.size())
            return 1;
        lsFiles << strPath;
    }
    QJsonArray jaItems;
    for (int i = 0; i < 20000; ++i)
        jaItems.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("name"), QStringLiteral("element %1").arg(i)}});
    const QJsonObject joProject{{QStringLiteral("docVersion"), 3}, {QStringLiteral("items"), jaItems}};
    const QByteArray baProject = QJsonDocument(joProject).toJson(QJsonDocument::Compact);

    QElapsedTimer timer;
    timer.start();
    if (MUProjectFile::writeProject(dir.path() + QStringLiteral("/p.murel"), joProject) != MUProjectFile::WriteOk)
        return 1;
    // The size is that of the compact JSON in memory, not one read back from the disk.
    out << "project file " << baProject.size() / 1024 << " KiB written in " << timer.elapsed() << " ms\n";

    timer.restart();
    MUPackageWriter writer;
    writer.setShowSuccessMessage(false);
    writer.setProjectData(baProject);
    writer.setResourceFiles(lsFiles);
    const QString strPackage = dir.path() + QStringLiteral("/p.murelpack");
    if (!writer.write(strPackage))
        return 1;
    out << "package of " << nFiles << " x " << nKiB << " KiB written in " << timer.elapsed() << " ms\n";

    timer.restart();
    MUPackageReader reader;
    if (!reader.extract(strPackage, dir.path() + QStringLiteral("/Out")))
        return 1;
    out << "package unpacked (" << reader.extractedFiles().size() << " files) in " << timer.elapsed() << " ms\n";
    return 0;
}
