#include "exportfixture.h"
#include "layoutkeys.h"
#include "starttimelines.h"

#include "model/elements/muelementpropertyfactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// A box whose left edge the main timeline moves from 0 to 100 and whose top
// edge the second timeline moves from 0 to 200, both over a second.
struct StartValuesProject {
    MUElement *pBox = nullptr;
    MUTimeline *pMain = nullptr;
    MUTimeline *pSecond = nullptr;
};

MUKeyframe *startValuesRamp(MUElement *pElement, MU::ElementProperty eProperty, double dTo)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, kBase);
    pKeyframe->setUnitSign(QStringLiteral("px"));
    pKeyframe->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
    pKeyframe->addKeyValue(new MUKeyValue(1000, dTo), QEasingCurve::Linear, true);
    return pKeyframe;
}

StartValuesProject buildStartValuesProject(MUDocument *pDocument)
{
    StartValuesProject project;
    MUScene *pScene = pDocument->getSceneManager()->getScenes().first();
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    if (!pBox->getLayoutProperty(kBase))
        pBox->addLayoutProperty(MUElementPropertyFactory::createElementProperty(MU::ElementDiv), kBase);
    pBox->setName(QStringLiteral("Box"));
    pBox->setSizeW(80);
    pBox->setSizeH(40);
    pScene->addElement(pBox, -1, nullptr);
    project.pBox = pBox;

    project.pMain = pScene->getTimelineManager()->getMainTimeline();
    auto *pMoved = new MUAnimation(pBox);
    pMoved->addKeyframe(startValuesRamp(pBox, MU::PropLeft, 100));
    project.pMain->addAnimation(pMoved, kBase);

    project.pSecond = new MUTimeline(pScene);
    project.pSecond->setSceneElement(pScene);
    pScene->getTimelineManager()->addTimeline(project.pSecond, -1);
    auto *pLowered = new MUAnimation(pBox);
    pLowered->addKeyframe(startValuesRamp(pBox, MU::PropTop, 200));
    project.pSecond->addAnimation(pLowered, kBase);
    return project;
}

QByteArray startValuesProjectBytes(MUDocument *pDocument)
{
    QJsonObject joProject;
    pDocument->saveData(joProject);
    return QJsonDocument(joProject).toJson(QJsonDocument::Compact);
}

// What the author sees of a timeline: its time and whether it plays.
QString startValuesTimelineState(MUTimeline *pTimeline)
{
    return QStringLiteral("%1 ms, state %2").arg(pTimeline->getCurrentTime()).arg(int(pTimeline->state()));
}


} // namespace

// The exported document starts from the values of time 0 of the first
// timeline that animates anything, whatever the author is looking at.
class TestExportStartValues : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;

private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void exportLeavesTheProjectAndItsTimelinesAsTheyWere_data()
    {
        QTest::addColumn<bool>("bSecondCurrent");
        QTest::addColumn<int>("nMainTime");
        QTest::addColumn<int>("nSecondTime");
        // The box stands where the author put it; the main timeline, never
        // sought, still rests stopped.
        QTest::newRow("main timeline never sought") << true << -1 << 400;
        QTest::newRow("main timeline midway, second current") << true << 700 << 400;
        QTest::newRow("main timeline current and midway") << false << 700 << -1;
        QTest::newRow("main timeline current at its end") << false << 1000 << -1;
    }
    void exportLeavesTheProjectAndItsTimelinesAsTheyWere()
    {
        QFETCH(bool, bSecondCurrent);
        QFETCH(int, nMainTime);
        QFETCH(int, nSecondTime);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        MUDocument *pDoc = fx.doc();
        const StartValuesProject project = buildStartValuesProject(pDoc);
        if (nMainTime >= 0)
            project.pMain->setCurrentTime(nMainTime);
        if (nSecondTime >= 0)
            project.pSecond->setCurrentTime(nSecondTime);
        MUTimelineManager *pManager = pDoc->getSceneManager()->getScenes().first()->getTimelineManager();
        if (bSecondCurrent)
            pManager->setCurrentTimeline(project.pSecond);
        // Placed by hand where no timeline has put it.
        if (nMainTime < 0)
            project.pBox->setPositionX(37);

        const QByteArray baBefore = startValuesProjectBytes(pDoc);
        const QString strMain = startValuesTimelineState(project.pMain);
        const QString strSecond = startValuesTimelineState(project.pSecond);
        QVERIFY(fx.pageSet()->exportDataFile(fx.path(QStringLiteral("project/data.js")), false, false));
        const QByteArray baJson = fx.pageSet()->createDocDataScript(pDoc, true, false, false).toUtf8();
        QVERIFY(!baJson.isEmpty());

        QCOMPARE(startValuesProjectBytes(pDoc), baBefore);
        QCOMPARE(startValuesTimelineState(project.pMain), strMain);
        QCOMPARE(startValuesTimelineState(project.pSecond), strSecond);
    }

    // The page starts every element at time 0 of every timeline that
    // animates it, in every layout, as the saved file has it, whatever
    // timeline is current, wherever the playheads stand and whatever layout
    // shows: in the export and in the preview.
    void pageStartsFromTimeZeroOfEveryTimeline_data()
    {
        QTest::addColumn<LayoutKey>("shown");
        QTest::addColumn<int>("nMainTime");
        QTest::addColumn<int>("nSecondTime");
        QTest::addColumn<bool>("bSecondCurrent");
        QTest::newRow("second current at 1 s") << kBase << 0 << 1000 << true;
        QTest::newRow("second current at 1 s, main moved before") << kBase << 700 << 1000 << true;
        QTest::newRow("second current midway, wide layout") << kWide << 300 << 600 << true;
        QTest::newRow("main current midway, second moved") << kBase << 700 << 400 << false;
        QTest::newRow("main current at its end, wide layout") << kWide << 1000 << 1000 << false;
        QTest::newRow("main current, moved in the base layout, wide shown") << kBase << 700 << 0 << false;
    }
    void pageStartsFromTimeZeroOfEveryTimeline()
    {
        QFETCH(LayoutKey, shown);
        QFETCH(int, nMainTime);
        QFETCH(int, nSecondTime);
        QFETCH(bool, bSecondCurrent);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        MUDocument *pDoc = fx.doc();
        const StartTimelines::Project project = StartTimelines::build(pDoc);
        MUTimelineManager *pManager = pDoc->getSceneManager()->getScenes().first()->getTimelineManager();
        pDoc->setResponsiveMode(true);
        pDoc->setCurrentLayoutId(shown);
        // The author moves the main timeline, then, with the second one
        // current, its playhead.
        project.pMain->setCurrentTime(nMainTime);
        if (bSecondCurrent)
            pManager->setCurrentTimeline(project.pSecond);
        project.pSecond->setCurrentTime(nSecondTime);
        // A row that moved the base layout's values shows the other layout
        // at last.
        if (QByteArray(QTest::currentDataTag()).endsWith("wide shown"))
            pDoc->setCurrentLayoutId(kWide);
        QVERIFY(pDoc->save());
        const QList<StartTimelines::FileValue> lsStarts = StartTimelines::fileValues(pDoc->getFileName());
        // Three elements in two layouts: 2 + 2 + 3 properties each.
        QCOMPARE(lsStarts.size(), 14);

        QStringList lsWrong;
        for (bool bPreview : {false, true}) {
            const QByteArray baData = fx.pageSet()->createDocDataScript(pDoc, bPreview, false, false).toUtf8();
            const QJsonObject joData = QJsonDocument::fromJson(baData).object();
            const QJsonArray jaElements = joData["scenes"][0]["elems"].toArray();
            for (const StartTimelines::FileValue &start : lsStarts) {
                const QJsonObject joElement = StartTimelines::pageElement(jaElements, start.nElementId);
                const double dPage = StartTimelines::pageValue(joElement, start.layout, start.nProperty);
                if (!(qAbs(dPage - start.dValue) < 1e-9))
                    lsWrong << QStringLiteral("%1: %2 starts property %3 in layout %4,%5 at %6, \"%7\" at 0 has %8")
                                   .arg(bPreview ? "preview" : "export", joElement["n"].toString())
                                   .arg(start.nProperty)
                                   .arg(start.layout.first)
                                   .arg(start.layout.second)
                                   .arg(dPage)
                                   .arg(start.strTimeline)
                                   .arg(start.dValue);
            }
        }
        QVERIFY2(lsWrong.isEmpty(), qPrintable(lsWrong.join('\n')));
    }

    // The same bytes as when the first timeline is sought to 0 before the
    // export, but for the time the document says it shows.
    void exportWritesWhatASeekToZeroShows_data()
    {
        QTest::addColumn<int>("nMainTime");
        QTest::addColumn<int>("nSecondTime");
        QTest::newRow("midway") << 700 << 300;
        QTest::newRow("at the end") << 1000 << 1000;
        QTest::newRow("past the end") << 1500 << 0;
    }
    void exportWritesWhatASeekToZeroShows()
    {
        QFETCH(int, nMainTime);
        QFETCH(int, nSecondTime);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        MUDocument *pDoc = fx.doc();
        const StartValuesProject project = buildStartValuesProject(pDoc);
        project.pSecond->setCurrentTime(nSecondTime);
        project.pMain->setCurrentTime(nMainTime);
        const QByteArray baShown = fx.pageSet()->createDocDataScript(pDoc, false, false, false).toUtf8();
        QVERIFY(baShown.contains("\"currentTime\":" + QByteArray::number(nMainTime)));

        project.pMain->setCurrentTime(0);
        QCOMPARE(project.pBox->getPositionX(), 0.0);
        QByteArray baAtZero = fx.pageSet()->createDocDataScript(pDoc, false, false, false).toUtf8();
        baAtZero.replace("\"currentTime\":0", "\"currentTime\":" + QByteArray::number(nMainTime));
        QCOMPARE(baShown, baAtZero);
    }
};

MUREL_TEST(TestExportStartValues)
#include "tst_exportstartvalues.moc"
