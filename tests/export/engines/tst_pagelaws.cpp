#include "../pageset/exportfixture.h"
#include "../pageset/starttimelines.h"
#include "engineruns.h"
#include "responsivebanner.h"

#include "commands/muconverttosymbol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The stage widths the banner's page is embedded at: each layout's range
// and both sides of each breakpoint.
const QList<int> kBannerWidths{400, 479, 480, 700, 767, 768, 1024};

// Stage widths of the start page: its breakpoint is at 480 px.
const QList<QPair<int, LayoutKey>> kStartWidths{{800, kWide}, {400, kBase}};

QJsonObject pageLawsPhase(int nWidth)
{
    return QJsonObject{{"container", QJsonArray{nWidth, 600}}, {"frames", 0}, {"ms", 0}};
}

double pageLawsPx(const QJsonValue &jv)
{
    return jv.toString().chopped(2).toDouble();
}

// What the page shows of an animated property of an element.
double pageLawsShown(const QJsonObject &joElement, int nProperty)
{
    switch (nProperty) {
    case MU::PropLeft:
        return pageLawsPx(joElement["left"]);
    case MU::PropTop:
        return pageLawsPx(joElement["top"]);
    case MU::PropOpacity:
        return joElement["opacity"].toString().isEmpty() ? 1.0 : joElement["opacity"].toString().toDouble();
    default:
        return qQNaN();
    }
}

// The start page's samples in one engine against the saved file: before
// any frame, at each width, every element at time 0 of every timeline in
// the layout of that width. One line per fault.
QStringList startFaults(const QString &strEngine, const QJsonArray &jaSamples, MUScene *pScene,
                        const QList<StartTimelines::FileValue> &lsStarts)
{
    QStringList ls;
    if (jaSamples.size() != kStartWidths.size())
        return {QStringLiteral("%1 start: %2 samples").arg(strEngine).arg(jaSamples.size())};
    for (int i = 0; i < kStartWidths.size(); ++i) {
        const QJsonObject joSample = jaSamples.at(i).toObject();
        const LayoutKey layout = kStartWidths.at(i).second;
        if (joSample["stageSize"][0].toInt() != kStartWidths.at(i).first || joSample["time"].toInt() != 0) {
            ls << QStringLiteral("%1 start: a %2 px stage at %3 ms")
                      .arg(strEngine)
                      .arg(joSample["stageSize"][0].toInt())
                      .arg(joSample["time"].toInt());
            continue;
        }
        for (const StartTimelines::FileValue &start : lsStarts) {
            if (start.layout != layout)
                continue;
            const QString strName = pScene->findElementById(start.nElementId)->getName();
            const double dShown = pageLawsShown(joSample["elements"][strName].toObject(), start.nProperty);
            if (!(qAbs(dShown - start.dValue) <= 0.01))
                ls << QStringLiteral("%1 start at %2 px: %3 shows property %4 at %5, \"%6\" at 0 has %7")
                          .arg(strEngine)
                          .arg(kStartWidths.at(i).first)
                          .arg(strName)
                          .arg(start.nProperty)
                          .arg(dShown)
                          .arg(start.strTimeline)
                          .arg(start.dValue);
        }
    }
    return ls;
}

// The banner page's samples in one engine against the author's table: at
// each stage width each element of the symbol has the box of the layout
// whose range holds the width. One line per fault.
QStringList bannerFaults(const QString &strEngine, const QJsonArray &jaSamples, const QString &strInstance)
{
    QStringList ls;
    if (jaSamples.size() != kBannerWidths.size())
        return {QStringLiteral("%1 banner: %2 samples").arg(strEngine).arg(jaSamples.size())};
    for (int i = 0; i < kBannerWidths.size(); ++i) {
        const QJsonObject joSample = jaSamples.at(i).toObject();
        const int nWidth = joSample["stageSize"][0].toInt();
        if (nWidth != kBannerWidths.at(i))
            ls << QStringLiteral("%1 banner: a %2 px stage instead of %3")
                      .arg(strEngine)
                      .arg(nWidth)
                      .arg(kBannerWidths.at(i));
        const int nLayout = ResponsiveBanner::layoutAt(nWidth);
        for (const QString &strName : ResponsiveBanner::kNames) {
            const QVariantList lsBox =
                joSample["elements"][strInstance + "/" + strName]["box"].toArray().toVariantList();
            const QString strDiffers = ResponsiveBanner::boxDiffers(strName, lsBox, nLayout);
            if (!strDiffers.isEmpty())
                ls << QStringLiteral("%1 banner at %2 px: %3").arg(strEngine).arg(nWidth).arg(strDiffers);
        }
    }
    return ls;
}

} // namespace

// Exported pages judged by what the project says, not by the canvas: a page
// starts every element at time 0 of every timeline that animates it, as the
// saved file has it, whatever the editor showed at the export; and at every
// width each element, a symbol's included, has the box of the layout whose
// range holds that width. In chromium, Firefox ESR and WebKitGTK.
class TestPageLaws : public QObject
{
    Q_OBJECT

private slots:
    void pagesStartAndLayOutAsTheProjectSaysInEveryEngine()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node or the player bundle is missing");
        MUMessageBoxResponder boxes;

        // Exported with the second timeline current at 1 s, the main one
        // moved before: what the author sees then is no start of the page.
        ExportFixture start(QStringLiteral("start/show.murel"));
        MUDocument *pStartDoc = start.doc();
        const StartTimelines::Project project = StartTimelines::build(pStartDoc);
        project.pMain->setCurrentTime(700);
        pStartDoc->getSceneManager()->getScenes().first()->getTimelineManager()->setCurrentTimeline(project.pSecond);
        project.pSecond->setCurrentTime(1000);
        QVERIFY(pStartDoc->save());
        const QList<StartTimelines::FileValue> lsStarts = StartTimelines::fileValues(pStartDoc->getFileName());
        QCOMPARE(lsStarts.size(), 14);
        QVERIFY(exportInto(start.pageSet(), boxes, start.path("start/out")));

        // The banner's elements turned into a symbol while its narrowest
        // layout shows.
        ExportFixture banner(QStringLiteral("banner/show.murel"));
        MUDocument *pBannerDoc = banner.doc();
        const QList<MUElement *> lsBanner = ResponsiveBanner::build(pBannerDoc);
        pBannerDoc->setResponsiveMode(true);
        pBannerDoc->setCurrentLayoutId(LayoutKey(ResponsiveBanner::layoutAt(400), 0));
        for (MUElement *pElement : lsBanner)
            pElement->setSelected(true);
        QVERIFY(MUConvertToSymbol::convert(pBannerDoc, "Logo", true, nullptr));
        QVERIFY(exportInto(banner.pageSet(), boxes, banner.path("banner/out")));

        QJsonArray jaStartPhases;
        for (const auto &width : kStartWidths)
            jaStartPhases << pageLawsPhase(width.first);
        QJsonArray jaBannerPhases;
        for (int nWidth : kBannerWidths)
            jaBannerPhases << pageLawsPhase(nWidth);
        const QJsonArray jaPages{
            QJsonObject{{"name", "start"}, {"html", start.path("start/out/show.html")}, {"phases", jaStartPhases}},
            QJsonObject{{"name", "banner"}, {"html", banner.path("banner/out/show.html")}, {"phases", jaBannerPhases}}};
        const QString strCase = start.path("laws.json");
        QVERIFY(MurelTest::writeFile(strCase, QJsonDocument(QJsonObject{{"pages", jaPages}}).toJson()));
        QString strError;
        const QJsonObject joEngines = playInEngines(strNode, strCase, start.path("fonts"), &strError);
        QVERIFY2(!joEngines.isEmpty(), qPrintable(strError));

        QStringList lsFailures;
        MUScene *pStartScene = pStartDoc->getSceneManager()->getScenes().first();
        for (const QString &strEngine : joEngines.keys()) {
            const QJsonObject joEngine = joEngines[strEngine].toObject();
            for (const QJsonValue &jv : joEngine["errors"].toArray())
                lsFailures << strEngine + ": " + jv.toString();
            lsFailures << startFaults(strEngine, joEngine["pages"]["start"].toArray(), pStartScene, lsStarts);
            lsFailures << bannerFaults(strEngine, joEngine["pages"]["banner"].toArray(), QStringLiteral("Logo"));
        }
        QVERIFY2(lsFailures.isEmpty(), qPrintable(lsFailures.mid(0, 40).join('\n')));
    }
};

MUREL_TEST(TestPageLaws)
#include "tst_pagelaws.moc"
