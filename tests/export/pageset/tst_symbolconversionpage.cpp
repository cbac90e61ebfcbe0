/*
 * Exports one project twice, before and after its animated shape is turned into a symbol, and
 * compares the boxes a browser draws for that shape. The test builds the scene in the fixture's
 * document and writes both pages under the fixture's folder. One Node process then loads both
 * pages and prints its measurements as JSON, which the test parses. Both exports must be on disk
 * before that process starts, and the name "star" is what ties the model element to the page
 * element being measured.
 */
#include "exportfixture.h"
#include "waits.h"

#include "commands/muconverttosymbol.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muautoshape.h"
#include "model/elements/muelementfactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Opens each page paused and, per time, seeks its main timeline through the
// API and prints the box of the named element relative to the stage:
// [{url, boxes: [{time, left, top, width, height}], errors}].
//   node symbolboxes.mjs BROWSER_MODULE NAME URL… -- TIME…
const char kSymbolBoxesScript[] = R"JS(
const [browserModule, name, ...rest] = process.argv.slice(2);
const split = rest.indexOf('--');
const urls = rest.slice(0, split);
const times = rest.slice(split + 1).map(Number);
const { launchBrowser } = await import(browserModule);
const browser = await launchBrowser();
try {
  const out = [];
  for (const url of urls) {
    const page = await browser.newPage();
    await page.goto(url);
    const named = (n) => window.OrvikMurel && document.querySelector(`.murel-element[data-name="${n}"]`);
    await page.waitForFunction(named, name);
    const boxes = [];
    for (const time of times) {
      boxes.push(await page.evaluate(([n, t]) => {
        OrvikMurel.getDocument().getMainTimeline().seek(t);
        // A nested symbol draws in its own player's tick: a step of no
        // time runs it now.
        OrvikMurel.clock.step(0);
        const stage = document.querySelector('.murel-stage').getBoundingClientRect();
        const r = document.querySelector(`.murel-element[data-name="${n}"]`).getBoundingClientRect();
        return { time: t, left: r.left - stage.left, top: r.top - stage.top, width: r.width, height: r.height };
      }, [name, time]));
    }
    out.push({ url, boxes, errors: page.pageErrors.map((e) => e.message) });
  }
  console.log(JSON.stringify(out));
} finally {
  await browser.close();
}
)JS";

// The boxes of the element called strName on each page at each time; empty
// when the pages could not be run (the reason is in *pstrError).
QJsonArray symbolPageBoxes(const QString &strScriptFolder, const QString &strName, const QStringList &lsPages,
                           const QStringList &lsTimes, QString *pstrError)
{
    const QString strScript = strScriptFolder + QStringLiteral("/symbolboxes.mjs");
    if (!MurelTest::writeFile(strScript, kSymbolBoxesScript)) {
        *pstrError = QStringLiteral("cannot write the page script");
        return {};
    }
    // The script is written outside the source tree, so a relative import could not find the
    // browser helper; it gets the helper's file URL instead. The element name must follow
    // directly, because the script takes these two off the front before it looks for pages.
    QStringList lsArgs{strScript,
                       QUrl::fromLocalFile(qEnvironmentVariable("MUREL_SOURCE_DIR")
                                           + QStringLiteral("/web/test-support/browser.mjs"))
                           .toString(),
                       strName};
    for (const QString &strPage : lsPages)
        lsArgs << QUrl::fromLocalFile(strPage).toString();
    // The separator lets both lists have any length. Times travel as text and the script turns
    // them back into numbers.
    lsArgs << QStringLiteral("--") << lsTimes;
    QProcess node;
    node.start(QStandardPaths::findExecutable("node"), lsArgs);
    // waitForFinished is also false when node did not start. An exception in the script still
    // closes the browser and then ends node with a non-zero code, so it arrives here too.
    if (!node.waitForFinished(kSessionHangGuardMs) || node.exitCode() != 0) {
        *pstrError = QString::fromUtf8(node.readAllStandardOutput() + node.readAllStandardError());
        return {};
    }
    const QByteArray baOut = node.readAllStandardOutput();
    // Output that is not a JSON array becomes an empty array here, which the caller sees as zero
    // pages.
    const QJsonArray jaPages = QJsonDocument::fromJson(baOut).array();
    for (const QJsonValue &jvPage : jaPages) {
        // A script error on either page voids the whole run, even if the boxes were measured. The
        // raw output becomes the error text because it holds the messages.
        if (!jvPage.toObject().value("errors").toArray().isEmpty()) {
            *pstrError = QString::fromUtf8(baOut);
            return {};
        }
    }
    return jaPages;
}

// Exports the fixture's project into strFolder; true when show.html is there.
bool exportSymbolPageTo(ExportFixture &fx, MUMessageBoxResponder &boxes, const QString &strFolder)
{
    DialogAnswers dialogs;
    dialogs.m_strFolderAnswer = strFolder;
    if (!QDir().mkpath(strFolder))
        return false;
    // No preview in the browser afterwards.
    boxes.answerNext(MUPrompt::Cancel);
    // The file is checked as well as the export's own result, since show.html is what the browser
    // is going to load.
    return fx.pageSet()->exportToHtml() && QFile::exists(strFolder + QStringLiteral("/show.html"));
}

// Formats a box for failure messages, for example "t=1000 (106, 60, 60 x 56)". A missing key
// prints as 0.
QString describeSymbolPageBox(const QJsonObject &jo)
{
    return QStringLiteral("t=%1 (%2, %3, %4 x %5)")
        .arg(jo.value("time").toInt())
        .arg(jo.value("left").toDouble())
        .arg(jo.value("top").toDouble())
        .arg(jo.value("width").toDouble())
        .arg(jo.value("height").toDouble());
}

} // namespace

// A moving star converted to a symbol plays on the exported page where and
// as it played before.
class TestSymbolConversionPage : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each data row, so no message box answer is carried from
    // one conversion time to the next.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void convertedStarPlaysWhereItPlayedBefore_data()
    {
        // The rows convert at the first and the last key, where the star stands at 24 and at 188.
        // An error that depends on the star's current position therefore shows in at least one of
        // them.
        QTest::addColumn<int>("nConvertAt");
        QTest::newRow("playhead at 0 s") << 0;
        QTest::newRow("playhead at 2 s") << 2000;
    }
    void convertedStarPlaysWhereItPlayedBefore()
    {
        QFETCH(int, nConvertAt);
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (QStandardPaths::findExecutable("node").isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty()
            || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
        // The animation and its keyframe must both be given this layout, so that the motion
        // belongs to the layout the timeline is showing.
        const LayoutKey layout = pTimeline->getLayoutID();

        auto *pStar = static_cast<MUAutoShape *>(MUElementFactory::createElement(MU::ElementShape));
        pStar->setAutoShapeType(82);
        pStar->setName("star");
        pScene->addElement(pStar, -1, nullptr);
        pStar->setPositionX(24);
        pStar->setPositionY(60);
        pStar->setSizeW(60);
        pStar->setSizeH(56);
        // Recorded from the left edge to beyond the middle of the 320 px
        // stage over two seconds.
        auto *pAnimation = new MUAnimation(pStar);
        pTimeline->addAnimation(pAnimation, layout);
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pStar, layout);
        pKeyframe->addKeyValue(new MUKeyValue(0, 24.0), QEasingCurve::InOutQuad, true);
        pKeyframe->addKeyValue(new MUKeyValue(2000, 188.0), QEasingCurve::InOutQuad, true);
        pAnimation->addKeyframe(pKeyframe);
        // The first export is made with the playhead at 0 in both rows; only the conversion and
        // the second export see nConvertAt.
        pTimeline->setCurrentTime(0);
        QVERIFY(exportSymbolPageTo(fx, *m_pBoxes, fx.path("before")));

        // convert is handed the document but no element, so the selection has to mark the star
        // beforehand.
        pStar->setSelected(true);
        pTimeline->setCurrentTime(nConvertAt);
        // The symbol's name differs from "star", and the script's selector compares the whole
        // name, so "starsymbol" cannot be measured by mistake.
        QVERIFY(MUConvertToSymbol::convert(fx.doc(), "starsymbol", true, nullptr));
        QVERIFY(exportSymbolPageTo(fx, *m_pBoxes, fx.path("after")));

        const QStringList lsTimes{"0", "1000", "2000"};
        QString strError;
        const QJsonArray jaPages = symbolPageBoxes(fx.m_pDir->path(), "star",
                                                   {fx.path("before/show.html"), fx.path("after/show.html")},
                                                   lsTimes, &strError);
        // Each failure in symbolPageBoxes returns an empty array, so this one check covers them
        // all.
        QVERIFY2(jaPages.size() == 2, qPrintable(strError));
        const QJsonArray jaBefore = jaPages.at(0).toObject().value("boxes").toArray();
        const QJsonArray jaAfter = jaPages.at(1).toObject().value("boxes").toArray();
        // Sizes come first because a missing box would otherwise read as zeros in the comparisons
        // below.
        QCOMPARE(jaBefore.size(), lsTimes.size());
        QCOMPARE(jaAfter.size(), lsTimes.size());
        // The page before conversion shows the recorded motion.
        const double adLefts[] = {24.0, 106.0, 188.0};
        // The easing curve is symmetric, so half the time gives half the way: 24 + (188 - 24) / 2
        // = 106 at 1000 ms. Without this loop, two pages on which the star never moves would agree
        // and pass. adLefts needs one entry for each time in lsTimes.
        for (int i = 0; i < lsTimes.size(); ++i) {
            const QJsonObject joBefore = jaBefore.at(i).toObject();
            QVERIFY2(qAbs(joBefore.value("left").toDouble() - adLefts[i]) <= 0.5,
                     qPrintable(describeSymbolPageBox(joBefore)));
        }
        for (int i = 0; i < lsTimes.size(); ++i) {
            const QJsonObject joBefore = jaBefore.at(i).toObject();
            const QJsonObject joAfter = jaAfter.at(i).toObject();
            const QString strWhere =
                describeSymbolPageBox(joBefore) + QStringLiteral(" became ") + describeSymbolPageBox(joAfter);
            // Width and height are compared too, so a symbol drawn at the right place but scaled
            // still fails.
            for (const char *pszKey : {"left", "top", "width", "height"})
                QVERIFY2(qAbs(joBefore.value(pszKey).toDouble() - joAfter.value(pszKey).toDouble()) <= 0.5,
                         qPrintable(strWhere));
        }
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestSymbolConversionPage)
#include "tst_symbolconversionpage.moc"
