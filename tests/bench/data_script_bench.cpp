// Writes the document data script of the scale benchmark's project (40
// scenes x 250 elements, three layouts, 50,000 keyframes) and compares the
// time with QJsonDocument::toJson(Compact) of the same document object, in
// the same run, and with the object built as trees the way it was made
// before it was streamed.
// Usage: bench_data_script_bench [scenes] [elements per scene]
#include "benchmain.h"
#include "benchrow.h"
#include "benchsupport.h"
#include "export/mupageset.h"
#include "ui/imessagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

using bench::msSince;

int benchMain(QApplication &, int argc, char **argv)
{
    const int nScenes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    const int nElements = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 250;
    MUMessageBoxResponder responder;

    QTemporaryDir dir;
    if (!bench::useFolder(dir))
        return 1;

    {
        MUDocument doc;
        bench::ScaleProject project;
        if (!bench::buildScaleProject(doc, dir.path(), nScenes, nElements, project))
            return 1;

        QElapsedTimer timer;
        MUPageSet pageSet(&doc);
        const QString strPath = dir.path() + QStringLiteral("/Scale.js");
        double dBestExport = 1e300;
        double dBestToJson = 1e300;
        double dBestBuild = 1e300;
        double dBestTree = 1e300;
        qint64 nJsonBytes = 0;
        // Best of three of each, interleaved, so that neither gets the warm
        // caches alone.
        for (int nRun = 0; nRun < 3; ++nRun) {
            timer.restart();
            if (!pageSet.exportDataFile(strPath, false, false)) {
                std::fprintf(stderr, "exportDataFile failed\n");
                return 1;
            }
            const double dExport = msSince(timer);

            timer.restart();
            const QString strDoc = pageSet.createDocDataScript(&doc, false, false, false);
            const double dBuild = msSince(timer);
            const QJsonObject joDoc = QJsonDocument::fromJson(strDoc.toUtf8()).object();
            timer.restart();
            const QByteArray baJson = QJsonDocument(joDoc).toJson(QJsonDocument::Compact);
            const double dToJson = msSince(timer);
            nJsonBytes = baJson.size();

            // The same object with its scenes built as trees and written by
            // toJson, as the document object was made before it was streamed.
            QJsonObject joTree = joDoc;
            joTree.remove(QStringLiteral("scenes"));
            timer.restart();
            QJsonArray jaScenes;
            for (MUScene *pScene : doc.getSceneManager()->getScenes()) {
                QJsonObject joScene;
                pScene->serializeToExport(joScene, false, true, true);
                jaScenes.append(joScene);
            }
            joTree.insert(QStringLiteral("scenes"), jaScenes);
            const QByteArray baTree = QJsonDocument(joTree).toJson(QJsonDocument::Compact);
            const double dTree = msSince(timer);
            if (baTree != baJson) {
                std::fprintf(stderr, "the tree-built document object differs from the streamed one\n");
                return 1;
            }
            std::printf("run %d: exportDataFile %.1f ms, toJson(Compact) of the document object %.1f ms, ratio %.2f "
                        "(createDocDataScript alone %.1f ms, built as trees %.1f ms)\n",
                        nRun + 1, dExport, dToJson, dExport / dToJson, dBuild, dTree);
            dBestExport = qMin(dBestExport, dExport);
            dBestToJson = qMin(dBestToJson, dToJson);
            dBestBuild = qMin(dBestBuild, dBuild);
            dBestTree = qMin(dBestTree, dTree);
        }
        std::printf("data file %.2f MiB, document object %.2f MiB\n", QFileInfo(strPath).size() / 1048576.0,
                    nJsonBytes / 1048576.0);
        const double dRatio = dBestExport / dBestToJson;
        std::printf("best exportDataFile / toJson: %.2f (aim <= 1.5: %s)\n", dRatio, dRatio <= 1.5 ? "met" : "NOT met");
        bench::row("data script / toJson", dRatio, "<=", 1.5);
        std::printf("best createDocDataScript %.1f ms against %.1f ms built as trees: %.2f times as fast\n", dBestBuild,
                    dBestTree, dBestTree / dBestBuild);
        std::printf("peak memory (VmHWM): %.1f MiB\n", bench::peakRssKiB() / 1024.0);
    }
    return 0;
}
