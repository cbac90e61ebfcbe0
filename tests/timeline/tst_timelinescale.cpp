#include "editfixture.h"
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

        // Each key is found at its place, and each item shown is its key's.
        pLane = lane(pView);
        QVERIFY(pLane);
        const QList<MUKeyValue *> &lsValues = pLane->getKeyframe()->getKeyValues();
        QCOMPARE(pLane->keyValues().size(), nKeys);
        for (int i = 0; i < nKeys; ++i) {
            QCOMPARE(pLane->keyIndex(lsValues.at(i)), i);
            if (MUKeyValueGraphicsItem *pItem = pLane->getChildItem(lsValues.at(i)))
                QCOMPARE(pItem->getKeyValue(), lsValues.at(i));
        }
    }

    // A key added between two others takes its place among the keys, and
    // one removed leaves them with its selection, as the commands announce
    // them.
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
        pView->getTimelineSceneGraph()->refresh();
        QCOMPARE(pLane->keyValues().size(), 51);
        QCOMPARE(pLane->keyIndex(pKey), 21);
        QCOMPARE(pLane->keyAt(20500), pKey);
        pLane->setKeySelected(pKey, true);
        QVERIFY(pLane->isKeySelected(pKey));

        // The model removes the key value; the view forgets it.
        delete pKeyframe->detachKeyValue(pKey);
        pView->getTimelineSceneGraph()->removeChildKeyframeItem(pKeyframe, pKey);
        QVERIFY(!pLane->getChildItem(pKey));
        QVERIFY(!pLane->isSelectedChildItem());
        QCOMPARE(pLane->keyValues().size(), 50);
        QCOMPARE(pLane->keyAt(20500), nullptr);
        delete pKey;
    }

    // A lane of 20,000 keys over 20,000 s holds items only for the keys in
    // and near the view; scrolling brings the others' items, and a key
    // selected off screen stays selected and is moved and deleted with the
    // rest of the selection.
    void laneMakesItemsOnlyForTheKeysShown()
    {
        const int nKeys = 20000;
        const QString strFile = m_pHost->path(QStringLiteral("projects/Keys/Keys.murel"));
        // Keys 1 s (50 px) apart.
        QVERIFY(writeKeysProject(strFile, nKeys, 1000));
        MUTimelineView *pView = open(strFile);
        QVERIFY(pView);
        m_pHost->window()->resize(1280, 800);
        m_pHost->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pHost->window(), kHangGuardMs));
        MUTimelineViewGraphicsScene *pScene = pView->getTimelineSceneGraph();
        auto keyItems = [pScene] {
            int n = 0;
            for (QGraphicsItem *pItem : pScene->items())
                n += dynamic_cast<MUKeyValueGraphicsItem *>(pItem) ? 1 : 0;
            return n;
        };
        // The view shows some 25 keys: a few times that many, not all.
        QVERIFY2(keyItems() > 0 && keyItems() < 200, qPrintable(QString::number(keyItems())));
        MUKeyframeGraphicsItem *pLane = lane(pView);
        QVERIFY(pLane);
        const QList<MUKeyValue *> lsKeys = pLane->keyValues();
        MUKeyValue *pFirst = lsKeys.first();
        MUKeyValue *pSecond = lsKeys.at(1);
        MUKeyValue *pLast = lsKeys.last();
        QVERIFY(pLane->getChildItem(pFirst));
        QVERIFY(!pLane->getChildItem(pLast));

        // Select the first two keys, then scroll to the end.
        TimelineEdit::click(pView, TimelineEdit::centre(pLane->getChildItem(pFirst)));
        TimelineEdit::click(pView, TimelineEdit::centre(pLane->getChildItem(pSecond)), Qt::LeftButton,
                            Qt::ControlModifier);
        pView->horizontalScrollBar()->setValue(pView->horizontalScrollBar()->maximum());
        QVERIFY(pLane->getChildItem(pLast));
        QVERIFY(!pLane->getChildItem(pFirst));
        QVERIFY2(keyItems() < 200, qPrintable(QString::number(keyItems())));
        QVERIFY(pLane->isKeySelected(pFirst));
        QVERIFY(pLane->isKeySelected(pSecond));

        // Back at the start the first keys' items show them selected.
        pView->horizontalScrollBar()->setValue(0);
        QVERIFY(pLane->getChildItem(pFirst)->isSelected());
        QVERIFY(pLane->getChildItem(pSecond)->isSelected());
        QVERIFY(!pLane->getChildItem(lsKeys.at(2))->isSelected());

        // Add the last key and drag it 10 px (200 ms) right: the first two
        // move with it.
        pView->horizontalScrollBar()->setValue(pView->horizontalScrollBar()->maximum());
        MUKeyValueGraphicsItem *pLastItem = pLane->getChildItem(pLast);
        QVERIFY(pLastItem);
        TimelineEdit::click(pView, TimelineEdit::centre(pLastItem), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(pLane->selectedKeys(), QList<MUKeyValue *>({pFirst, pSecond, pLast}));
        TimelineEdit::drag(pView, TimelineEdit::centre(pLastItem), 10, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(pLast->getTime(), (nKeys - 1) * 1000 + 200, kHangGuardMs);
        QCOMPARE(pFirst->getTime(), 200);
        QCOMPARE(pSecond->getTime(), 1200);
        QCOMPARE(lsKeys.at(2)->getTime(), 2000);

        // Delete takes the three, two of them off screen.
        QVERIFY(pLane->isKeySelected(pFirst));
        pView->onDelete();
        QTRY_COMPARE_WITH_TIMEOUT(pLane->getKeyframe()->getKeyValues().size(), nKeys - 3, kHangGuardMs);
        QVERIFY(!pLane->getKeyframe()->getKeyValues().contains(pFirst));
        QVERIFY(!pLane->getKeyframe()->getKeyValues().contains(pLast));
        QVERIFY(pLane->getKeyframe()->getKeyValues().contains(lsKeys.at(2)));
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
        MUKeyValue *pHeldStart = pLane->keyValues().at(300);
        MUKeyValue *pNext = pLane->keyValues().at(301);
        pView->centerOn(QPointF(pLane->keyX(pNext), pLane->keyY()));
        const double dY = pLane->y() + 10;
        const QPointF ptHeld((pLane->keyX(pHeldStart) + pLane->keyX(pNext)) / 2 + 6, dY);
        const QPointF ptPlain(pLane->keyX(pNext) + 25 + 6, dY);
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
