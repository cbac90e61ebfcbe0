// What several benchmarks share: timing, peak memory and the large project
// that the scale benchmarks measure. Header only, since every benchmark is
// one source file of its own.
#pragma once

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace bench {

// Peak resident set size in KiB; -1 when /proc is not readable.
inline long peakRssKiB()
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

inline double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The wall clock in ms, as a page's performance.timeOrigin + now() reads it.
inline double wallClockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The longest time between two turns of the host's event loop while it
// watches, a stall still running at the stop included.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double dNow = m_clock.nsecsElapsed() / 1e6;
            m_dLongest = std::max(m_dLongest, dNow - m_dLast);
            m_dLast = dNow;
        });
    }
    void start()
    {
        m_dLongest = 0;
        m_clock.start();
        m_dLast = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_dLongest, m_clock.nsecsElapsed() / 1e6 - m_dLast);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_dLast = 0;
    double m_dLongest = 0;
};

// Handles events until fn holds or nTimeoutMs pass; whether it held.
inline bool waitFor(const std::function<bool()> &fn, int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < nTimeoutMs) {
        if (fn())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

// Checks the benchmark's temporary folder; MUREL_BENCH_KEEP=1 leaves it
// behind for inspection. False, said on stderr, when there is none.
inline bool useFolder(QTemporaryDir &dir)
{
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return false;
    }
    dir.setAutoRemove(qgetenv("MUREL_BENCH_KEEP") != "1");
    return true;
}

// A keyframe from dFrom to dTo over nEnd ms, through the middle value at
// half time.
inline MUKeyframe *makeKeyframe(MUElement *pElement, MU::ElementProperty prop, LayoutKey layout, double dFrom,
                                double dTo, int nEnd, const QString &strUnit)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(prop, pElement, layout);
    pKeyframe->setUnitSign(strUnit);
    pKeyframe->addKeyValue(new MUKeyValue(0, dFrom), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(nEnd / 2, (dFrom + dTo) / 2), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(nEnd, dTo), QEasingCurve::InOutQuad, true);
    return pKeyframe;
}

// What buildScaleProject made.
struct ScaleProject
{
    QString strProject;
    QVector<LayoutKey> lsLayouts;
    int nKeyframes = 0;
    int nKeyValues = 0;
    int nResources = 0;
};

// Fills doc, named Scale.murel in strFolder, with nScenes scenes of
// nElements animated elements each, two breakpoints and five resource files,
// and prints what it made and how long that took. The defaults (40 x 250)
// make 50,000 keyframes. Answers false, with doc in an unknown state, when
// any step fails.
inline bool buildScaleProject(MUDocument &doc, const QString &strFolder, int nScenes, int nElements,
                              ScaleProject &project)
{
    const LayoutKey kBase(0, 0);
    QElapsedTimer timer;
    timer.start();
    doc.setFileName(strFolder + QStringLiteral("/Scale.murel"));
    // Two breakpoints before the scenes are made, so every scene gets a
    // record for each layout.
    MUBreakpointManager *pBreakpoints = doc.getBreakpointManager();
    // add() answers (breakpoint id, size); a horizontal breakpoint's
    // layout is (id, 0).
    const LayoutKey wide(pBreakpoints->addHorizontal(768, 0).first, 0);
    pBreakpoints->addHorizontal(480, 0);
    if (!doc.openTempDocument(1024, 768, nScenes, false)) {
        std::fprintf(stderr, "openTempDocument failed\n");
        return false;
    }
    project.strProject = doc.getFileName();
    project.lsLayouts = pBreakpoints->getAllBreakpointIds(false);
    doc.getResourceManager()->setResourceFolderPath(doc.getResourceFolderPath());

    // A few resource files imported into the resource folder.
    QRandomGenerator gen(11);
    for (int i = 0; i < 5; ++i) {
        QByteArray baData(64 * 1024, Qt::Uninitialized);
        for (int j = 0; j + 4 <= baData.size(); j += 4)
            *reinterpret_cast<quint32 *>(baData.data() + j) = gen.generate();
        const QString strSource = strFolder + QStringLiteral("/asset%1.png").arg(i);
        QFile f(strSource);
        if (!f.open(QIODevice::WriteOnly) || f.write(baData) != baData.size())
            return false;
        f.close();
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceImage);
        pResource->setName(QStringLiteral("asset%1").arg(i));
        pResource->setFileName(QStringLiteral("asset%1.png").arg(i));
        if (doc.getResourceManager()->addResource(pResource, strSource))
            ++project.nResources;
        else
            delete pResource;
    }

    // Per element: one animation on the base layout (left, top, opacity,
    // rotation) and one on the wide layout (left): five keyframes.
    const QList<MUScene *> lsScenes = doc.getSceneManager()->getScenes();
    for (MUScene *pScene : lsScenes) {
        MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
        for (int i = 0; i < nElements; ++i) {
            MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
            if (!pElement)
                return false;
            if (!pElement->getLayoutProperty(kBase))
                pElement->addLayoutProperty(new MUElementProperty(), kBase);
            pElement->prepareLayoutProperty(project.lsLayouts, false, kBase);
            pElement->setPositionX(i % 50 * 20.0, kBase);
            pElement->setPositionY(i / 50 * 40.0, kBase);
            if (pScene->addElement(pElement, -1, nullptr) < 0) {
                std::fprintf(stderr, "addElement refused\n");
                return false;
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
            project.nKeyframes += 5;
            project.nKeyValues += 15;
        }
    }
    std::printf("generated: %d scenes x %d elements, %d layouts (base + breakpoints), %d keyframes (%d key values), "
                "%d resource files in %.0f ms\n",
                nScenes, nElements, int(project.lsLayouts.size()) + 1, project.nKeyframes, project.nKeyValues,
                project.nResources, msSince(timer));
    return true;
}

} // namespace bench
