#include "timelinefixture.h"
#include "waits.h"

#include "model/animation/mukeyframesegment.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// A project of one Div "K" whose Left is animated by nKeys keys, nStepMs
// apart; the segment after key nHeld holds its value (-1: none does).
bool writeKeysProject(const QString &strFile, int nKeys, int nStepMs, int nHeld = -1)
{
    MUDocument document;
    QDir().mkpath(QFileInfo(strFile).path());
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 360, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    MUElement *pElement = TimelineFixture::addElement(pScene, MU::ElementDiv, QStringLiteral("K"), 101);
    QList<QPair<int, QVariant>> lsKeys;
    for (int i = 0; i < nKeys; ++i)
        lsKeys << qMakePair(i * nStepMs, QVariant(double(i % 7) * 10));
    MUKeyframe *pKeyframe = TimelineFixture::animate(pTimeline, pElement, MU::PropLeft, lsKeys, "px");
    if (nHeld >= 0)
        pKeyframe->getKeyframeSegments().at(nHeld)->setTransition(false);
    return document.save();
}

} // namespace

// A project of many keys costs the timeline a number of look-ups that grows
// with the keys, not with their square, and draws what the view shows.
class TestTimelineScale : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;

    MUTimelineView *open(const QString &strFile)
    {
        if (!m_pHost->window()->openDocument(strFile))
            return nullptr;
        auto *pDock = m_pHost->window()->findChild<QDockWidget *>(QStringLiteral("spTimelineDockWidget"));
        auto *pWindow = pDock ? qobject_cast<MUTimelineWindow *>(pDock->widget()) : nullptr;
        return pWindow ? pWindow->getTimelineView() : nullptr;
    }
    static MUKeyframeGraphicsItem *lane(MUTimelineView *pView)
    {
        for (MUElementGraphicsItem *pRow : pView->getTimelineSceneGraph()->getElementItems()) {
            if (pRow->getElement()->getName() == QLatin1String("K") && !pRow->getKeyframeItems().isEmpty())
                return pRow->getKeyframeItems().first();
        }
        return nullptr;
    }

private slots:
    void init()
    {
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanup() { m_pHost.reset(); }

    void keyLookupsGrowWithTheKeys_data()
    {
        QTest::addColumn<int>("nKeys");
        QTest::newRow("1,000 keys") << 1000;
        QTest::newRow("6,000 keys") << 6000;
    }
    // Each key asks for its place a few times at most, on opening as on a
    // rebuild; a scan of the keys for each key would ask keys² / 2 times.
    void keyLookupsGrowWithTheKeys()
    {
        QFETCH(int, nKeys);
        const QString strFile = m_pHost->path(QStringLiteral("projects/Keys/Keys.murel"));
        QVERIFY(writeKeysProject(strFile, nKeys, 40));
        const quint64 nBefore = MUKeyframeGraphicsItem::keyLookups();
        MUTimelineView *pView = open(strFile);
        QVERIFY(pView);
        MUKeyframeGraphicsItem *pLane = lane(pView);
        QVERIFY(pLane);
        const quint64 nOpening = MUKeyframeGraphicsItem::keyLookups() - nBefore;
        QVERIFY2(nOpening <= quint64(4 * nKeys), qPrintable(QString::number(nOpening)));

        const quint64 nBeforeReload = MUKeyframeGraphicsItem::keyLookups();
        pView->getTimelineSceneGraph()->reload();
        pView->getTimelineSceneGraph()->refresh();
        const quint64 nReload = MUKeyframeGraphicsItem::keyLookups() - nBeforeReload;
        QVERIFY2(nReload <= quint64(4 * nKeys), qPrintable(QString::number(nReload)));

        // The items still stand in the keys' order, one for each key.
        pLane = lane(pView);
        QVERIFY(pLane);
        const QList<MUKeyValue *> &lsValues = pLane->getKeyframe()->getKeyValues();
        const QList<MUKeyValueGraphicsItem *> lsItems = pLane->getChildKeyframeItems();
        QCOMPARE(lsItems.size(), nKeys);
        for (int i = 0; i < nKeys; ++i) {
            QCOMPARE(lsItems.at(i)->getKeyValue(), lsValues.at(i));
            QCOMPARE(pLane->indexOfChildItem(lsItems.at(i)), i);
            QCOMPARE(pLane->getChildItem(lsValues.at(i)), lsItems.at(i));
        }
    }

    // A key added between two others takes its place among the items, and
    // one removed leaves it, as the commands announce them.
    void keyAddedAndRemovedKeepTheOrder()
    {
        const QString strFile = m_pHost->path(QStringLiteral("projects/Keys/Keys.murel"));
        QVERIFY(writeKeysProject(strFile, 50, 1000));
        MUTimelineView *pView = open(strFile);
        QVERIFY(pView);
        MUKeyframeGraphicsItem *pLane = lane(pView);
        QVERIFY(pLane);
        MUKeyframe *pKeyframe = pLane->getKeyframe();
        auto *pKey = new MUKeyValue(20500, 3.0);
        pKeyframe->addKeyValue(pKey, QEasingCurve::Linear, true);
        pView->getTimelineSceneGraph()->createChildKeyframeItem(pKeyframe, pKey);
        QCOMPARE(pLane->getChildKeyframeItems().size(), 51);
        QCOMPARE(pLane->indexOfChildItem(pLane->getChildItem(pKey)), 21);
        QCOMPARE(pLane->getChildKeyframeItems().at(21)->getKeyValue(), pKey);
        QCOMPARE(pLane->getChildItem(20500), pLane->getChildItem(pKey));

        // The item goes; the key value itself is the model's to remove.
        pView->getTimelineSceneGraph()->removeChildKeyframeItem(pKeyframe, pKey);
        QCOMPARE(pLane->getChildKeyframeItems().size(), 50);
        QVERIFY(!pLane->getChildItem(pKey));
        QList<MUKeyValue *> lsOthers = pKeyframe->getKeyValues();
        lsOthers.removeOne(pKey);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(pLane->getChildKeyframeItems().at(i)->getKeyValue(), lsOthers.at(i));
    }

    // A lane far wider than the view draws the held segment it is scrolled
    // to, hatched, and the interpolating one beside it plain.
    void scrolledLaneDrawsTheSegmentsShown()
    {
        const QString strFile = m_pHost->path(QStringLiteral("projects/Keys/Keys.murel"));
        // Keys 1 s (50 px) apart; the segment after key 300 holds.
        QVERIFY(writeKeysProject(strFile, 400, 1000, 300));
        MUTimelineView *pView = open(strFile);
        QVERIFY(pView);
        m_pHost->window()->resize(1280, 800);
        m_pHost->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pHost->window(), kHangGuardMs));
        MUKeyframeGraphicsItem *pLane = lane(pView);
        QVERIFY(pLane);
        QVERIFY(pLane->isVisible());
        MUKeyValueGraphicsItem *pHeldStart = pLane->getChildKeyframeItems().at(300);
        MUKeyValueGraphicsItem *pNext = pLane->getChildKeyframeItems().at(301);
        pView->centerOn(pNext->scenePos());
        const double dY = pLane->y() + 10;
        const QPointF ptHeld((pHeldStart->x() + pNext->x()) / 2 + 6, dY);
        const QPointF ptPlain(pNext->x() + 25 + 6, dY);
        QVERIFY(pView->viewport()->rect().contains(pView->mapFromScene(ptHeld)));
        QVERIFY(pView->viewport()->rect().contains(pView->mapFromScene(ptPlain)));
        const QImage image = pView->viewport()->grab().toImage();
        auto countHatch = [&](const QPointF &pt) {
            const QPoint p = pView->mapFromScene(pt);
            int n = 0;
            for (int dx = -4; dx <= 4; ++dx) {
                for (int dy = -3; dy <= 3; ++dy)
                    n += image.pixelColor(p + QPoint(dx, dy)) == QColor(42, 42, 42) ? 1 : 0;
            }
            return n;
        };
        QVERIFY(countHatch(ptHeld) > 10);
        QCOMPARE(countHatch(ptPlain), 0);
    }
};

MUREL_TEST(TestTimelineScale)
#include "tst_timelinescale.moc"
