#include "timelinefixture.h"
#include "waits.h"

#include "timeline/mutimelinescenepanel.h"

#include <algorithm>
#include <ctime>

namespace {

// 1,000 Divs, each animating five properties with three keys.
bool writeLargeProject(const QString &strFile)
{
    MUDocument document;
    QDir().mkpath(QFileInfo(strFile).path());
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 360, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    const QList<QPair<MU::ElementProperty, QString>> lsProps = {
        {MU::PropLeft, "px"}, {MU::PropTop, "px"}, {MU::PropOpacity, "%"}, {MU::PropRotateZ, "deg"},
        {MU::PropScaleX, "%"}};
    for (int i = 0; i < 1000; ++i) {
        MUElement *pElement =
            TimelineFixture::addElement(pScene, MU::ElementDiv, QStringLiteral("E%1").arg(i), 1000 + i);
        const int nEnd = 2000 + (i % 50) * 100;
        for (const auto &prop : lsProps)
            TimelineFixture::animate(pTimeline, pElement, prop.first, {{0, 0.0}, {nEnd / 2, 0.5}, {nEnd, 1.0}},
                                     prop.second);
    }
    return document.save();
}

// The CPU time this thread has used, in nanoseconds. Not the wall clock:
// what other processes of a loaded machine take counts against neither side.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The median of seven runs, in nanoseconds of this thread's CPU time.
qint64 median(const std::function<void()> &fn)
{
    QVector<qint64> v;
    for (int i = 0; i < 7; ++i) {
        const qint64 nStart = threadCpuNs();
        fn();
        v << threadCpuNs() - nStart;
    }
    std::sort(v.begin(), v.end());
    return v.at(3);
}

} // namespace

class TestTimelineScenePanelBench : public QObject
{
    Q_OBJECT
private slots:
    // The list paints only the rows on screen: a paint with every lane of
    // 1,000 elements open costs no more than one seek of their timeline.
    void paintWithinOneSeek()
    {
        PluginHost host;
        QVERIFY(host.start());
        const QString strFile = host.path(QStringLiteral("projects/Large/Large.murel"));
        QVERIFY(writeLargeProject(strFile));
        QVERIFY(host.window()->openDocument(strFile));
        QDockWidget *pDock = host.window()->findChild<QDockWidget *>(QStringLiteral("spTimelineDockWidget"));
        auto *pWindow = pDock ? qobject_cast<MUTimelineWindow *>(pDock->widget()) : nullptr;
        QVERIFY(pWindow);
        host.window()->resize(1280, 800);
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        MUTimelineView *pView = pWindow->getTimelineView();
        MUTimeline *pTimeline = pView->getCurrentTimeline();
        QVERIFY(pTimeline);
        const QList<MUElementGraphicsItem *> lsRows = pView->getTimelineSceneGraph()->getElementItems();
        QCOMPARE(lsRows.size(), 1001);
        for (MUElementGraphicsItem *pRow : lsRows)
            pRow->expandKeyframeItem(true);
        pView->getTimelineSceneGraph()->refresh();
        MUTimelineScenePanel *pList = pWindow->getTimelineScenePanel();
        QVERIFY(pList->height() > 100);
        int nTime = 0;
        const qint64 nSeek = median([&] { pTimeline->setCurrentTime((nTime += 7919) % 6000); });
        const qint64 nPaint = median([&] { pList->repaint(); });
        qInfo("paint %lld us, seek %lld us", nPaint / 1000, nSeek / 1000);
        QVERIFY2(nPaint <= nSeek, qPrintable(QStringLiteral("paint %1 ns > seek %2 ns").arg(nPaint).arg(nSeek)));
    }
};

MUREL_TEST(TestTimelineScenePanelBench)
#include "tst_timelinescenepanelbench.moc"
