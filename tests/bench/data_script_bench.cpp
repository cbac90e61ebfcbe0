// Writes the document data script of the scale benchmark's project (40
// scenes x 250 elements, three layouts, 50,000 keyframes) and compares the
// time with QJsonDocument::toJson(Compact) of the same document object, in
// the same run.
// Usage: bench_data_script_bench [scenes] [elements per scene]
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "ui/imessagebox.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "plugin/mueditor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>


namespace {

const LayoutKey kBase(0, 0);

// Peak resident set size in KiB; -1 when /proc is not readable.
long peakRssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QList<QByteArray> lsLines = f.readAll().split('\n');
    for (const QByteArray &baLine : lsLines) {
        if (baLine.startsWith("VmHWM:"))
            return baLine.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

MUKeyframe *makeKeyframe(MUElement *pElement, MU::ElementProperty prop, LayoutKey layout, double dFrom,
                         double dTo, int nEnd, const QString &strUnit)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(prop, pElement, layout);
    pKeyframe->setUnitSign(strUnit);
    pKeyframe->addKeyValue(new MUKeyValue(0, dFrom), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(nEnd / 2, (dFrom + dTo) / 2), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(nEnd, dTo), QEasingCurve::InOutQuad, true);
    return pKeyframe;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nScenes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    const int nElements = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 250;
    MUMessageBoxResponder responder;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // MUREL_BENCH_KEEP=1 leaves the generated project for inspection.
    dir.setAutoRemove(qgetenv("MUREL_BENCH_KEEP") != "1");

    QElapsedTimer timer;
    timer.start();
    int nKeyframes = 0;
    int nKeyValues = 0;
    int nResources = 0;
    QString strProject;
    QVector<LayoutKey> lsLayouts;
    {
        MUDocument doc;
        doc.setFileName(dir.path() + QStringLiteral("/Scale.murel"));
        // Two breakpoints before the scenes are made, so every scene gets a
        // record for each layout.
        MUBreakpointManager *pBreakpoints = doc.getBreakpointManager();
        // add() answers (breakpoint id, size); a horizontal breakpoint's
        // layout is (id, 0).
        const LayoutKey wide(pBreakpoints->addHorizontal(768, 0).first, 0);
        pBreakpoints->addHorizontal(480, 0);
        if (!doc.openTempDocument(1024, 768, nScenes, false)) {
            std::fprintf(stderr, "openTempDocument failed\n");
            return 1;
        }
        strProject = doc.getFileName();
        lsLayouts = pBreakpoints->getAllBreakpointIds(false);
        doc.getResourceManager()->setResourceFolderPath(doc.getResourceFolderPath());

        // A few resource files imported into the resource folder.
        QRandomGenerator gen(11);
        for (int i = 0; i < 5; ++i) {
            QByteArray baData(64 * 1024, Qt::Uninitialized);
            for (int j = 0; j + 4 <= baData.size(); j += 4)
                *reinterpret_cast<quint32 *>(baData.data() + j) = gen.generate();
            const QString strSource = dir.path() + QStringLiteral("/asset%1.png").arg(i);
            QFile f(strSource);
            if (!f.open(QIODevice::WriteOnly) || f.write(baData) != baData.size())
                return 1;
            f.close();
            auto *pResource = new MUResource();
            pResource->setType(MUResource::ResourceImage);
            pResource->setName(QStringLiteral("asset%1").arg(i));
            pResource->setFileName(QStringLiteral("asset%1.png").arg(i));
            if (doc.getResourceManager()->addResource(pResource, strSource))
                ++nResources;
            else
                delete pResource;
        }

        // Per element: one animation on the base layout (left, top, opacity,
        // rotation) and one on the wide layout (left): five keyframes, so
        // 40 x 250 elements make 50,000.
        const QList<MUScene *> lsScenes = doc.getSceneManager()->getScenes();
        for (MUScene *pScene : lsScenes) {
            MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
            for (int i = 0; i < nElements; ++i) {
                MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
                if (!pElement)
                    return 1;
                if (!pElement->getLayoutProperty(kBase))
                    pElement->addLayoutProperty(new MUElementProperty(), kBase);
                pElement->prepareLayoutProperty(lsLayouts, false, kBase);
                pElement->setPositionX(i % 50 * 20.0, kBase);
                pElement->setPositionY(i / 50 * 40.0, kBase);
                if (pScene->addElement(pElement, -1, nullptr) < 0) {
                    std::fprintf(stderr, "addElement refused\n");
                    return 1;
                }
                const int nEnd = 2000 + (i % 50) * 100;
                auto *pBase = new MUAnimation(pElement);
                pBase->addKeyframe(makeKeyframe(pElement, MU::PropLeft, kBase, 0, 500, nEnd, "px"));
                pBase->addKeyframe(makeKeyframe(pElement, MU::PropTop, kBase, 0, 300, nEnd, "px"));
                pBase->addKeyframe(makeKeyframe(pElement, MU::PropOpacity, kBase, 0, 1, nEnd, "%"));
                pBase->addKeyframe(makeKeyframe(pElement, MU::PropRotateZ, kBase, 0, 360, nEnd, "deg"));
                pTimeline->addAnimation(pBase, kBase);
                auto *pWide = new MUAnimation(pElement);
                pWide->addKeyframe(makeKeyframe(pElement, MU::PropLeft, wide, 0, 300, nEnd, "px"));
                pTimeline->addAnimation(pWide, wide);
                nKeyframes += 5;
                nKeyValues += 15;
            }
        }
        std::printf("generated: %d scenes x %d elements, %d layouts (base + breakpoints), %d keyframes (%d key values), "
                    "%d resource files in %.0f ms\n",
                    nScenes, nElements, int(lsLayouts.size()) + 1, nKeyframes, nKeyValues, nResources,
                    msSince(timer));

        MUEditor editor;
        editor.setDocument(&doc);
        const QString strPath = dir.path() + QStringLiteral("/Scale.js");
        double dBestExport = 1e300;
        double dBestToJson = 1e300;
        qint64 nJsonBytes = 0;
        // Best of three of each, interleaved, so that neither gets the warm
        // caches alone.
        for (int nRun = 0; nRun < 3; ++nRun) {
            timer.restart();
            if (!editor.exportDataFile(strPath, false, false)) {
                std::fprintf(stderr, "exportDataFile failed\n");
                return 1;
            }
            const double dExport = msSince(timer);

            timer.restart();
            const QString strDoc = editor.createDocDataScript(&doc, false, false, false);
            const double dBuild = msSince(timer);
            const QJsonObject joDoc = QJsonDocument::fromJson(strDoc.toUtf8()).object();
            timer.restart();
            const QByteArray baJson = QJsonDocument(joDoc).toJson(QJsonDocument::Compact);
            const double dToJson = msSince(timer);
            nJsonBytes = baJson.size();
            std::printf("run %d: exportDataFile %.1f ms, toJson(Compact) of the document object %.1f ms, ratio %.2f "
                        "(createDocDataScript alone %.1f ms)\n",
                        nRun + 1, dExport, dToJson, dExport / dToJson, dBuild);
            dBestExport = qMin(dBestExport, dExport);
            dBestToJson = qMin(dBestToJson, dToJson);
        }
        std::printf("data file %.2f MiB, document object %.2f MiB\n", QFileInfo(strPath).size() / 1048576.0,
                    nJsonBytes / 1048576.0);
        const double dRatio = dBestExport / dBestToJson;
        std::printf("best exportDataFile / toJson: %.2f (aim <= 1.5: %s)\n", dRatio, dRatio <= 1.5 ? "met" : "NOT met");
        std::printf("peak memory (VmHWM): %.1f MiB\n", peakRssKiB() / 1024.0);
    }
    return 0;
}
