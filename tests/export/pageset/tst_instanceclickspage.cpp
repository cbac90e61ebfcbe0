/*
 * Exports a project in which a symbol instance's box covers a button, then clicks at three points
 * of the page in a real browser to see which element's function runs. The test builds the scene
 * and gives button and instance a click function that appends a note to window.murelRuns. A Node
 * script, written next to the project, opens the exported page, empties that array after each
 * click and prints the notes as JSON. The test parses this output and compares the notes point by
 * point; it is skipped where node, chromium or the player bundle is absent.
 */
#include "exportfixture.h"
#include "waits.h"

#include "commands/mugroupoperations.h"
#include "commands/muconverttosymbol.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Opens the exported page and clicks with the browser's mouse, as a person
// would, at the middle of the button, of the symbol's drawn box "TopLeft"
// and at a point of the instance's box where neither is drawn; prints
// which click functions each click ran and whether the button lay inside
// the instance's box:
// {covered, clicks: {button: [...], drawn: [...], empty: [...]}, errors}.
//   node instanceclicks.mjs BROWSER_MODULE URL
const char kInstanceClicksScript[] = R"JS(
const [browserModule, url] = process.argv.slice(2);
const { launchBrowser } = await import(browserModule);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.OrvikMurel
    && document.querySelector('.murel-element[data-name="Button"]')
    && document.querySelector('[data-kind="7"] .murel-element[data-name="TopLeft"]'));
  const points = await page.evaluate(() => {
    const rect = (selector) => document.querySelector(selector).getBoundingClientRect();
    const button = rect('.murel-element[data-name="Button"]');
    const drawn = rect('[data-kind="7"] .murel-element[data-name="TopLeft"]');
    const instance = rect('.murel-element[data-kind="7"]');
    const middle = (r) => [r.left + r.width / 2, r.top + r.height / 2];
    const [bx, by] = middle(button);
    return {
      covered: bx > instance.left && bx < instance.right && by > instance.top && by < instance.bottom,
      button: middle(button),
      drawn: middle(drawn),
      empty: [instance.right - 10, instance.top + instance.height / 2],
    };
  });
  const clicks = {};
  for (const where of ['button', 'drawn', 'empty']) {
    await page.mouse.click(...points[where]);
    // The click's handlers ran in its own task, ahead of this round trip.
    clicks[where] = await page.evaluate(() => (window.murelRuns || []).splice(0));
  }
  console.log(JSON.stringify({ covered: points.covered, clicks, errors: page.pageErrors.map((e) => e.message) }));
} finally {
  await browser.close();
}
)JS";

// Returns the script's JSON, or an empty object when the script cannot be written, does not finish
// in time or exits with an error. On success *pstrError receives the raw output too, so that a
// check failing later can still print what the browser reported.
QJsonObject runInstanceClicksPage(const QString &strScriptFolder, const QString &strPage, QString *pstrError)
{
    // The .mjs suffix makes Node treat the file as a module, which its top-level await needs.
    const QString strScript = strScriptFolder + QStringLiteral("/instanceclicks.mjs");
    if (!MurelTest::writeFile(strScript, kInstanceClicksScript)) {
        *pstrError = QStringLiteral("cannot write the page script");
        return {};
    }
    const QStringList lsArgs{strScript,
                             QUrl::fromLocalFile(qEnvironmentVariable("MUREL_SOURCE_DIR")
                                                 + QStringLiteral("/web/test-support/browser.mjs"))
                                 .toString(),
                             QUrl::fromLocalFile(strPage).toString()};
    QProcess node;
    node.start(QStandardPaths::findExecutable("node"), lsArgs);
    // A node that cannot be started ends up here as well. Both output streams are passed on, since
    // an uncaught script error is printed to stderr.
    if (!node.waitForFinished(kSessionHangGuardMs) || node.exitCode() != 0) {
        *pstrError = QString::fromUtf8(node.readAllStandardOutput() + node.readAllStandardError());
        return {};
    }
    // Reading empties the process's buffer, so the bytes are kept for both the message and the
    // parser.
    const QByteArray baOut = node.readAllStandardOutput();
    *pstrError = QString::fromUtf8(baOut);
    return QJsonDocument::fromJson(baOut).object();
}

// Successive calls stack the boxes in call order, which the test uses to put the button at the
// bottom.
MUElement *addInstanceClickBox(MUScene *pScene, const QString &strName, const QRectF &rect, const QColor &color)
{
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->setName(strName);
    pBox->setPositionX(rect.x());
    pBox->setPositionY(rect.y());
    pBox->setSizeW(rect.width());
    pBox->setSizeH(rect.height());
    pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
    pBox->getBackground()->setSolidColor(color);
    pScene->addElement(pBox, -1, nullptr);
    return pBox;
}

// A click on pElement runs a new function that notes strNote in the page.
void runOnInstanceClick(MUDocument *pDocument, MUElement *pElement, const QString &strNote)
{
    MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::ElementEventHandler);
    pFunction->setName(strNote);
    // The array is created by the first click and reused by later ones. For "button" the code ends
    // in .push('button'); since the note lands inside a quoted script string, it must not contain
    // an apostrophe or a backslash.
    pFunction->setContent(QStringLiteral("(window.murelRuns = window.murelRuns || []).push('%1');").arg(strNote));
    pDocument->getFunctionManager()->addFunction(pFunction, -1);
    auto *pListener = new MUEventListener;
    pListener->setEventType(MUEventListener::EventMouseClick);
    pListener->setActionType(MUEventListener::ActionRunJavaScript);
    // The listener refers to its function by id and not by pointer, so the function has to belong
    // to the same document.
    pListener->setActionData({{"function_id", pFunction->getId()}});
    pElement->addEventListener(pListener, -1);
}

// A value that is no array, such as a missing key, gives an empty list.
QStringList instanceClickNotes(const QJsonValue &jv)
{
    QStringList ls;
    for (const QJsonValue &jvNote : jv.toArray())
        ls << jvNote.toString();
    return ls;
}

} // namespace

// A plain group converted to a symbol covers a button with the instance's
// box; on the exported page the button still takes the clicks that fall
// where the instance draws nothing, and the instance those on its drawing.
class TestInstanceClicksPage : public QObject
{
    Q_OBJECT

private slots:
    // Checks three points: the button's middle, a drawn part of the instance, and a spot inside
    // the instance's box where nothing is drawn.
    void clicksReachTheButtonUnderTheInstance()
    {
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (QStandardPaths::findExecutable("node").isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty()
            || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        MUMessageBoxResponder boxes;
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        MUDocument *pDocument = fx.doc();
        MUScene *pScene = pDocument->getSceneManager()->getScenes().first();

        // The button first, so that what comes later lies above it; the
        // group's two boxes sit in opposite corners of the 320 × 240 stage.
        MUElement *pButton = addInstanceClickBox(pScene, "Button", QRectF(120, 90, 80, 60), QColor(40, 160, 90));
        runOnInstanceClick(pDocument, pButton, "button");
        // Selection decides what is grouped, so both corner boxes are selected and the button is
        // left out.
        addInstanceClickBox(pScene, "TopLeft", QRectF(10, 10, 60, 40), QColor(74, 134, 232))->setSelected(true);
        addInstanceClickBox(pScene, "BottomRight", QRectF(250, 190, 60, 40), QColor(230, 120, 40))->setSelected(true);
        MUGroupOperations::group(pDocument, nullptr);
        // The button and the new group remain. The group has to be the selected one, because the
        // conversion is given no element and works on the selection.
        QCOMPARE(pScene->getChildren().size(), 2);
        QVERIFY(pScene->getChildren().last()->isSelected());
        QVERIFY(MUConvertToSymbol::convert(pDocument, "badge", false, nullptr));
        QCOMPARE(pScene->getChildren().size(), 2);
        // Fetched again after the conversion, as the group's place is now taken by a symbol
        // instance. The click function is attached to that instance, not to the group it came
        // from.
        MUElement *pInstance = pScene->getChildren().last();
        QCOMPARE(pInstance->getType(), int(MU::ElementSymbol));
        runOnInstanceClick(pDocument, pInstance, "instance");

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        boxes.answerNext(MUPrompt::Cancel); // no preview afterwards
        QVERIFY(fx.pageSet()->exportToHtml());

        QString strError;
        const QJsonObject jo = runInstanceClicksPage(fx.m_pDir->path(), fx.path("out/show.html"), &strError);
        // isArray() is needed beside isEmpty(): a run that failed returns an object without
        // "errors", and a missing value also converts to an empty array.
        QVERIFY2(jo.value("errors").isArray() && jo.value("errors").toArray().isEmpty(), qPrintable(strError));
        // Confirms from the browser's own measurements that the button's middle lies under the
        // instance; otherwise the first click would prove nothing.
        QVERIFY2(jo.value("covered").toBool(), qPrintable(strError));
        const QJsonObject joClicks = jo.value("clicks").toObject();
        // Whole lists are compared, so a click that ran both functions, or one of them twice,
        // fails as well.
        QCOMPARE(instanceClickNotes(joClicks.value("button")), QStringList{"button"});
        QCOMPARE(instanceClickNotes(joClicks.value("drawn")), QStringList{"instance"});
        QCOMPARE(instanceClickNotes(joClicks.value("empty")), QStringList());
    }
};

MUREL_TEST(TestInstanceClicksPage)
#include "tst_instanceclickspage.moc"
