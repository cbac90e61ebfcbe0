/*
 * Exports small documents to HTML, plays the result in chromium through a node script and holds
 * what the page reports against the model. Two tests animate a box: they sample the page every 125
 * ms, move the timeline to each sampled time and compare the box's values within small tolerances.
 * The third compares the font families at time 0, then checks that exporting left the project file
 * alone. The answers for the export's prompts have to be set before exportToHtml is called, and
 * the page can be sampled only after that call has succeeded. The anonymous helpers turn CSS text
 * into numbers.
 */
#include "crosscheckprojects.h"
#include "waits.h"

#include "commands/mucommand.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muresourcemanager.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Lengths in px as the page writes them ("12.5px").
double px(const QJsonValue &jv) { return jv.toString().chopped(2).toDouble(); }

// "rgb(r, g, b)" or "rgba(r, g, b, a)" as its three channels.
QList<int> rgb(const QJsonValue &jv)
{
    // "rgba(10, 20.6, 30, 0.5)" gives 10, 21, 30. Text without numbers gives an empty list, so
    // callers check the size before indexing.
    QList<int> ls;
    const QRegularExpression re(QStringLiteral("(\\d+(?:\\.\\d+)?)"));
    auto it = re.globalMatch(jv.toString());
    // Stopping at three keeps the alpha out of the list.
    while (it.hasNext() && ls.size() < 3)
        ls << qRound(it.next().captured(1).toDouble());
    return ls;
}

// The number inside "name(…)" of a transform list; fallback when absent.
double transformValue(const QString &strTransform, const QString &strName, double dFallback)
{
    // Captures the first argument only: "scale3d(1.2, 1.3, 1)" asked for scale3d gives 1.2. In
    // "rotateZ(45deg)" the match ends before the d, so the unit does not matter, and a small value
    // such as 1.5e-7 is read whole. The name goes into the pattern unescaped, so it must not hold
    // characters special to regular expressions.
    const QRegularExpression re(strName + QStringLiteral("\\((-?[\\d.e+-]+)"));
    const QRegularExpressionMatch m = re.match(strTransform);
    // Callers pass the value that changes nothing, 0 for a rotation and 1 for a scale, so a
    // function the page leaves out counts as no transform.
    return m.hasMatch() ? m.captured(1).toDouble() : dFallback;
}

// The numbers of a CSS function list entry such as "inset(1px 2px 3px 4px)".
QList<double> numbersIn(const QString &strCss, const QString &strName)
{
    // An absent function gives an empty list and leaves its meaning to the caller: the clip test
    // fails on it, while blur and translation take it as zero.
    QList<double> ls;
    // Takes the text between the parentheses first. The 3 in "translate3d" therefore never counts
    // as a number.
    const QRegularExpressionMatch m = QRegularExpression(strName + QStringLiteral("\\(([^)]*)\\)")).match(strCss);
    if (!m.hasMatch())
        return ls;
    // Units are skipped because letters do not match: "translate3d(5px, -2.5px, 0px)" gives 5,
    // -2.5, 0.
    auto it = QRegularExpression(QStringLiteral("-?[\\d.]+(?:e[+-]?\\d+)?")).globalMatch(m.captured(1));
    while (it.hasNext())
        ls << it.next().captured(0).toDouble();
    return ls;
}

// Seeks the exported page at each time and returns the samples; empty when
// the page could not be run (the reason is in *pstrError).
QJsonArray seekPage(const QString &strNode, const QString &strHtml, const QStringList &lsTimes, QString *pstrError)
{
    QProcess node;
    // The script gets the page's address as a file URL, then every time as an argument of its own.
    node.start(strNode, QStringList{qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/seekpage.mjs",
                                    QUrl::fromLocalFile(strHtml).toString()}
                            << lsTimes);
    // waitForFinished is also false when node could not be started. The text of both channels goes
    // into the error, since the reason may be on either.
    if (!node.waitForFinished(kSessionHangGuardMs) || node.exitCode() != 0) {
        *pstrError = QString::fromUtf8(node.readAllStandardOutput() + node.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object parses to an empty one. The result is then an empty array
    // with *pstrError untouched, so callers must test the number of samples and not the error
    // text.
    const QJsonObject joOut = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    // Errors can be reported in the JSON although the script ended with exit code 0, so they need
    // this check of their own.
    if (!joOut.value("errors").toArray().isEmpty()) {
        *pstrError = QString::fromUtf8(QJsonDocument(joOut.value("errors").toArray()).toJson());
        return {};
    }
    return joOut.value("samples").toArray();
}

} // namespace

// The exported page, paused and seeked through its API in chromium, draws
// what the model holds after MUTimeline::setCurrentTime at the same time.
class TestCrossCheck : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function. A new responder each time
    // keeps queued answers from leaking into the next test.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    // Compares position, size, opacity, rotation, scale, colour, border and visibility of one
    // eased box at each sampled time.
    void pageMatchesTheModel()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        // QSKIP returns from the function, so a machine without these tools reports a skip and not
        // a failure.
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
        MUElement *pBox = CrossCheckProjects::addEasedBox(fx);

        DialogAnswers dialogs;
        // The folder answer and the message box answer below must both be in place before
        // exportToHtml, because the test cannot step in while that call runs.
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());

        const int nDuration = pTimeline->getEndTime();
        // Guards against a fixture without a real animation, which would leave little to compare.
        QVERIFY(nDuration >= 2000);
        QStringList lsTimes;
        // Runs 500 ms past the end, so the state held after the last keyframe is compared too. A
        // duration of 2000 gives times 0 to 2500, which is 21 samples.
        for (int t = 0; t <= nDuration + 500; t += 125)
            lsTimes << QString::number(t);
        QProcess node;
        node.start(strNode, QStringList{qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/seekpage.mjs",
                                        QUrl::fromLocalFile(fx.path("out/show.html")).toString()}
                                << lsTimes);
        QVERIFY(node.waitForFinished(kSessionHangGuardMs));
        // Reading empties the process's buffer, so the output is kept here for both the failure
        // message and the parsing.
        const QByteArray baOut = node.readAllStandardOutput();
        QVERIFY2(node.exitCode() == 0, (baOut + node.readAllStandardError()).constData());
        const QJsonObject joOut = QJsonDocument::fromJson(baOut).object();
        QCOMPARE(joOut.value("errors").toArray().size(), 0);
        const QJsonArray jaSamples = joOut.value("samples").toArray();
        // A page that skipped a time would otherwise shorten the loop below unnoticed.
        QCOMPARE(jaSamples.size(), lsTimes.size());

        for (const QJsonValue &jvSample : jaSamples) {
            const int t = jvSample.toObject().value("time").toInt();
            // Must come before the getters below, which are compared as the box's state at this
            // time. The time is the one the page reported, not one worked out from the loop.
            pTimeline->setCurrentTime(t);
            // If the page has no Box, this chain ends in an empty object. Its background then
            // yields no channels, and the size check on lsRgb fails.
            const QJsonObject jo = jvSample.toObject().value("elements").toObject().value("Box").toObject();
            // The failure message: the time and the whole sample. The JSON goes in with the last
            // arg call, so a percent sign in it cannot be taken for a placeholder.
            const QByteArray baWhere = QStringLiteral("t=%1 %2").arg(t).arg(QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact))).toUtf8();
            QVERIFY2(qAbs(px(jo["left"]) - pBox->getComputedX()) <= 0.5, baWhere);
            QVERIFY2(qAbs(px(jo["top"]) - pBox->getComputedY()) <= 0.5, baWhere);
            QVERIFY2(qAbs(px(jo["width"]) - pBox->getComputedW()) <= 0.5, baWhere);
            // An empty opacity means the style is not set, and CSS then uses 1.
            const double dOpacity = jo["opacity"].toString().isEmpty() ? 1.0 : jo["opacity"].toString().toDouble();
            QVERIFY2(qAbs(dOpacity - pBox->getOpacity()) <= 0.01, baWhere);
            const QString strTransform = jo["transform"].toString();
            // property() looks the name up at run time. An unknown name gives an invalid QVariant
            // that converts to 0, so the compiler will not notice a renamed property here.
            QVERIFY2(qAbs(transformValue(strTransform, "rotateZ", 0) - pBox->property("m_dRotateZ").toDouble()) <= 0.1, baWhere);
            // Only the horizontal factor is compared. The tolerance is tight because the factor
            // multiplies a length: 0.001 on 100 px is 0.1 px.
            QVERIFY2(qAbs(transformValue(strTransform, "scale3d", 1) - pBox->property("m_dScaleX").toDouble()) <= 0.001, baWhere);
            const QColor cl = pBox->getBackground()->getSolidColor();
            // One step of difference per channel is allowed, since an interpolated 127.5 may end
            // up as 127 on one side and 128 on the other.
            const QList<int> lsRgb = rgb(jo["background"]);
            QVERIFY2(lsRgb.size() == 3 && qAbs(lsRgb[0] - cl.red()) <= 1 && qAbs(lsRgb[1] - cl.green()) <= 1
                         && qAbs(lsRgb[2] - cl.blue()) <= 1, baWhere);
            QVERIFY2(qAbs(px(jo["borderWidth"]) - pBox->getBorder()->property("m_nWidth").toDouble()) <= 0.5, baWhere);
            // Compares visibility only: any display value other than "none" counts as shown, and
            // so does any non-zero display in the model.
            QVERIFY2((jo["display"].toString() != "none") == (pBox->getDisplay() != 0), baWhere);
        }
    }

    // A clip, a filter and a motion path, in the second of two layouts made
    // by a breakpoint: the page picks the stage's layout and plays its
    // animations, not the other one's.
    void clipFilterAndPathInTheStageLayoutMatchTheModel()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
        // A breakpoint at 200 px: the 320 px stage shows the upper layout.
        CrossCheckProjects::BreakpointLayouts layouts;
        // Null unless the box moves on its path.
        MUElement *pBox = CrossCheckProjects::addClippedBox(fx, 200, &layouts);
        QVERIFY(pBox);
        // With a single layout the page would have nothing to choose between, and the test would
        // prove nothing about the choice.
        QVERIFY(layouts.upper.first > 0 && layouts.lower.first > 0 && layouts.upper != layouts.lower);
        // Timeline and box must both stand on the upper layout before the export. Otherwise the
        // samples below would be held against the other layout's animations.
        QCOMPARE(pTimeline->getLayoutID(), layouts.upper);
        QCOMPARE(pBox->getCurrentLayoutID(), layouts.upper);

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());

        const int nDuration = pTimeline->getEndTime();
        QVERIFY(nDuration >= 2000);
        QStringList lsTimes;
        for (int t = 0; t <= nDuration + 500; t += 125)
            lsTimes << QString::number(t);
        QString strError;
        const QJsonArray jaSamples = seekPage(strNode, fx.path("out/show.html"), lsTimes, &strError);
        // seekPage returns no samples on failure, so this one check covers a failed run as well as
        // a missing sample.
        QVERIFY2(jaSamples.size() == lsTimes.size(), qPrintable(strError));

        // Counts the samples with a real horizontal shift. Without it, a page and a model that
        // both stood still would agree everywhere and pass.
        int nMoved = 0;
        for (const QJsonValue &jvSample : jaSamples) {
            const int t = jvSample.toObject().value("time").toInt();
            pTimeline->setCurrentTime(t);
            const QJsonObject jo = jvSample.toObject().value("elements").toObject().value("Box").toObject();
            const QByteArray baWhere = QStringLiteral("t=%1 %2").arg(t).arg(QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact))).toUtf8();
            QVERIFY2(qAbs(px(jo["left"]) - pBox->getComputedX()) <= 0.5, baWhere);
            // The path sets the translation.
            const QString strTransform = jo["transform"].toString();
            const QList<double> lsMove = numbersIn(strTransform, QStringLiteral("translate3d"));
            // Fewer than two numbers means that no translation is set, which equals a shift of 0.
            const double dTx = lsMove.size() >= 2 ? lsMove.at(0) : 0.0;
            const double dTy = lsMove.size() >= 2 ? lsMove.at(1) : 0.0;
            QVERIFY2(qAbs(dTx - pBox->getTranslateX()) <= 0.5 && qAbs(dTy - pBox->getTranslateY()) <= 0.5, baWhere);
            if (qAbs(pBox->getTranslateX()) > 1)
                ++nMoved;
            // inset(top right bottom left), each in px.
            MUClip *pClip = pBox->getClip();
            const QList<double> lsInset = numbersIn(jo["clipPath"].toString(), QStringLiteral("inset"));
            // Also protects the at() calls below, which need four entries: QVERIFY2 leaves the
            // function on failure. A shortened form such as "inset(5px)" gives one number and
            // fails here. The model's clip style and edges are added to the message to show which
            // side is off.
            QVERIFY2(lsInset.size() == 4, baWhere + QByteArray(" model clip ") + QByteArray::number(pClip->getStyle()) + " "
                                              + QByteArray::number(pClip->getRectTop()) + " " + QByteArray::number(pClip->getRectLeft()));
            QVERIFY2(qAbs(lsInset.at(0) - pClip->getRectTop()) <= 0.5 && qAbs(lsInset.at(3) - pClip->getRectLeft()) <= 0.5
                         && qAbs(lsInset.at(1) - pClip->getRectRight()) <= 0.5
                         && qAbs(lsInset.at(2) - pClip->getRectBottom()) <= 0.5,
                     baWhere);
            const QList<double> lsBlur = numbersIn(jo["filter"].toString(), QStringLiteral("blur"));
            // A filter without blur, "none" included, counts as a blur of 0.
            const double dBlur = lsBlur.isEmpty() ? 0.0 : lsBlur.first();
            QVERIFY2(qAbs(dBlur - pBox->getFilter()->getBlur()) <= 0.5, baWhere);
        }
        // The path really moved the box at some of the times.
        QVERIFY(nMoved > 4);
    }

    // A reader whose browser cannot load a family gets one of its kind: each
    // web font names its catalogue category's generic family in the page, a
    // family set inside the text too. The project keeps the families as set.
    void textFamiliesReachThePageWithTheirKind()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        // Family, catalogue category, the generic family the page names.
        const QList<QStringList> lsKinds{{"Kind Serif", "serif", "serif"},
                                         {"Kind Sans", "sans-serif", "sans-serif"},
                                         {"Kind Mono", "monospace", "monospace"},
                                         {"Kind Hand", "handwriting", "cursive"},
                                         {"Kind Display", "display", "sans-serif"}};
        // Builds one font resource and one text per row. The texts are named Text0 to Text4, and
        // the same index finds them again in the page's sample.
        for (int i = 0; i < lsKinds.size(); ++i) {
            auto *pFont = new MUFontResource;
            pFont->setType(MUResource::ResourceFont);
            pFont->setName(lsKinds.at(i).at(0));
            // The catalogue data is filled in before addResource, so the manager receives a
            // complete font.
            pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
            // As the project file or the catalogue brings it.
            pFont->m_pGoogleFontInfo->parseFromJson(QJsonObject{{"family", lsKinds.at(i).at(0)},
                                                                {"category", lsKinds.at(i).at(1)},
                                                                {"variants", QJsonArray{"regular"}}});
            fx.doc()->getResourceManager()->addResource(pFont);
            auto *pText = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
            pText->setName(QStringLiteral("Text%1").arg(i));
            pText->setFontFamily(lsKinds.at(i).at(0));
            pText->setInnerHtml(QStringLiteral("Aa"));
            pScene->addElement(pText, -1, nullptr);
        }
        // Families set on parts of a text: a web font, a web-safe family, a
        // list that names its generic family already, one nobody knows (which
        // takes sans-serif).
        auto *pRich = qobject_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pRich->setName(QStringLiteral("Rich"));
        pRich->setFontFamily(QStringLiteral("Kind Sans"));
        // Each part writes its family another way: single quotes, &quot; entities, a font tag's
        // face, double quotes inside a single-quoted attribute, and a bare name with a space. The
        // other style declarations stand before or after the family, so it has to be found in
        // either place.
        const QString strRich = QStringLiteral(
            "<p><span style=\"font-family:'Kind Mono'; font-size:12px\">a</span>"
            "<span style=\"color: red; font-family: &quot;Georgia&quot;\">b</span>"
            "<font face=\"Kind Hand\">c</font>"
            "<span style='font-family: \"Kind Serif\", serif'>d</span>"
            "<span style=\"font-family: Nobody Knows\">e</span></p>");
        pRich->setInnerHtml(strRich);
        pScene->addElement(pRich, -1, nullptr);

        // Saved ahead of the export to have a reference of the untouched project, both as bytes
        // and as JSON.
        QVERIFY(fx.doc()->save());
        const QByteArray baSaved = MurelTest::readFile(fx.doc()->getFileName());
        QVERIFY(!baSaved.isEmpty());
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());

        QString strError;
        // One time is enough, as nothing in this document is animated by the test.
        const QJsonArray jaSamples = seekPage(strNode, fx.path("out/show.html"), {"0"}, &strError);
        QVERIFY2(jaSamples.size() == 1, qPrintable(strError));
        const QJsonObject joElements = jaSamples.at(0).toObject().value("elements").toObject();
        for (int i = 0; i < lsKinds.size(); ++i) {
            const QString strFamily = joElements.value(QStringLiteral("Text%1").arg(i)).toObject().value("fontFamily").toString();
            // Row 3 expects "Kind Hand", cursive: the family in quotes, then the generic name from
            // the third column.
            QCOMPARE(strFamily, QStringLiteral("\"%1\", %2").arg(lsKinds.at(i).at(0), lsKinds.at(i).at(2)));
        }
        const QJsonObject joRich = joElements.value("Rich").toObject();
        QCOMPARE(joRich.value("fontFamily").toString(), QStringLiteral("\"Kind Sans\", sans-serif"));
        // One entry per part, a to e, in text order. Part d already ended in serif and must not
        // get it twice. Georgia needs no font resource to get its generic family.
        QCOMPARE(joRich.value("innerFamilies").toArray(),
                 (QJsonArray{"\"Kind Mono\", monospace", "Georgia, serif", "\"Kind Hand\", cursive",
                             "\"Kind Serif\", serif", "\"Nobody Knows\", sans-serif"}));

        // The project keeps what the author set: its file as it was, and
        // saved again the same but for the export folder it remembers.
        QCOMPARE(MurelTest::readFile(fx.doc()->getFileName()), baSaved);
        QCOMPARE(pRich->getInnerHtml(), strRich);
        QVERIFY(fx.doc()->save());
        QJsonObject joBefore = QJsonDocument::fromJson(baSaved).object();
        QJsonObject joAfter = QJsonDocument::fromJson(MurelTest::readFile(fx.doc()->getFileName())).object();
        // Two files that failed to parse would give equal empty objects, so the comparison needs
        // this guard.
        QVERIFY(!joBefore.isEmpty());
        // The remembered export folder is kept under this key and differs between the saves, so it
        // is taken out of both sides.
        joBefore.remove("locations");
        joAfter.remove("locations");
        QCOMPARE(joAfter, joBefore);
        // Searches the raw file for endings that only the page should have. The leading comma and
        // space keep a bare category value such as "monospace" from matching. A plain ", serif"
        // cannot be in the list because part d of the text holds it from the start, hence the
        // longer Georgia form.
        for (const char *pszAdded : {", monospace", ", cursive", ", sans-serif", "Georgia&quot;, serif"})
            QVERIFY2(!baSaved.contains(pszAdded), pszAdded);
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestCrossCheck)
#include "tst_crosscheck.moc"
