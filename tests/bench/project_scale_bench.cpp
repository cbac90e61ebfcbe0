// Saves and reopens a large project (40 scenes x 250 elements, three
// layouts, 50,000 keyframes, a few resource files) and compares the times
// with parsing and writing the same JSON bytes directly.
// Usage: bench_project_scale_bench [scenes] [elements per scene]
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/services/mupromptservice.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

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

#include <sys/resource.h>

namespace {

const LayoutKey kBase(0, 0);

QByteArray fileBytes(const QString &strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

// Minor page faults so far: first touches of memory the process had not
// used before, which cost far more than reusing freed memory.
long minorFaults()
{
    rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : -1;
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
    double dSaveMs = 0;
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

    double dOpenMs = 0;
    {
        MUDocument opened;
        opened.setFileName(strProject);
        const long nFaultsBeforeOpen = minorFaults();
        timer.restart();
        if (!opened.open()) {
            std::fprintf(stderr, "open failed (%d message boxes)\n", responder.count());
            return 1;
        }
        dOpenMs = msSince(timer);
        int nOpenedElements = 0;
        for (MUScene *pScene : opened.getSceneManager()->getScenes())
            nOpenedElements += pScene->getChildren().size();
        std::printf("open: %.1f ms (%ld page faults; %d scenes, %d elements back)\n", dOpenMs,
                    minorFaults() - nFaultsBeforeOpen,
                    int(opened.getSceneManager()->getScenes().size()), nOpenedElements);
    }

    long nFaults = minorFaults();
    timer.restart();
    QJsonParseError error;
    const QJsonDocument jdFile = QJsonDocument::fromJson(baFile, &error);
    const double dFromJsonMs = msSince(timer);
    const long nFromJsonFaults = minorFaults() - nFaults;
    if (jdFile.isNull()) {
        std::fprintf(stderr, "fromJson failed: %s\n", qUtf8Printable(error.errorString()));
        return 1;
    }
    nFaults = minorFaults();
    timer.restart();
    const QByteArray baCompact = jdFile.toJson(QJsonDocument::Compact);
    const double dToJsonMs = msSince(timer);
    const long nToJsonFaults = minorFaults() - nFaults;
    std::printf("QJsonDocument::fromJson: %.1f ms (%ld page faults)\n", dFromJsonMs, nFromJsonFaults);
    std::printf("QJsonDocument::toJson(Compact): %.1f ms (%lld bytes, %ld page faults)\n", dToJsonMs,
                static_cast<long long>(baCompact.size()), nToJsonFaults);

    const double dOpenRatio = dOpenMs / dFromJsonMs;
    const double dSaveRatio = dSaveMs / dToJsonMs;
    std::printf("open / fromJson: %.2f (target <= 3: %s)\n", dOpenRatio, dOpenRatio <= 3 ? "met" : "NOT met");
    std::printf("save / toJson: %.2f (target <= 2: %s)\n", dSaveRatio, dSaveRatio <= 2 ? "met" : "NOT met");
    std::printf("peak memory (VmHWM): %.1f MiB\n", peakRssKiB() / 1024.0);
    return 0;
}
