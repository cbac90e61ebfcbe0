#include "exportfixture.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muelementfactory.h"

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
    QList<int> ls;
    const QRegularExpression re(QStringLiteral("(\\d+(?:\\.\\d+)?)"));
    auto it = re.globalMatch(jv.toString());
    while (it.hasNext() && ls.size() < 3)
        ls << qRound(it.next().captured(1).toDouble());
    return ls;
}

// The number inside "name(…)" of a transform list; fallback when absent.
double transformValue(const QString &strTransform, const QString &strName, double dFallback)
{
    const QRegularExpression re(strName + QStringLiteral("\\((-?[\\d.e+-]+)"));
    const QRegularExpressionMatch m = re.match(strTransform);
    return m.hasMatch() ? m.captured(1).toDouble() : dFallback;
}

} // namespace

// The exported page, paused and seeked through its API in chromium, draws
// what the model holds after MUTimeline::setCurrentTime at the same time.
class TestCrossCheck : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void pageMatchesTheModel()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
        const LayoutKey layout = pTimeline->getLayoutID();

        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->setName("Box");
        pScene->addElement(pBox, -1, nullptr);
        // The top in percent of the scene; the model keeps percentages and
        // scales as fractions.
        pBox->setUnitY(MU::UnitPercent);
        pBox->getBorder()->setStyle(MUBorder::BorderSolid);
        auto *pAnimation = new MUAnimation(pBox);
        pTimeline->addAnimation(pAnimation, layout);
        auto keys = [&](MU::ElementProperty prop, QList<QPair<int, QVariant>> const &lsKeys,
                        QEasingCurve::Type easing = QEasingCurve::Linear) {
            MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(prop, pBox, layout);
            for (auto const &key : lsKeys)
                pKeyframe->addKeyValue(new MUKeyValue(key.first, key.second), easing, true);
            pAnimation->addKeyframe(pKeyframe);
        };
        keys(MU::PropLeft, {{0, 10.0}, {1000, 210.0}}, QEasingCurve::InOutQuad);
        // Starts at 500 ms: before it the top holds its first key.
        keys(MU::PropTop, {{500, 0.2}, {1500, 0.6}}, QEasingCurve::OutBounce);
        keys(MU::PropWidth, {{0, 50.0}, {2000, 150.0}});
        keys(MU::PropOpacity, {{0, 1.0}, {1000, 0.25}}, QEasingCurve::InCubic);
        keys(MU::PropRotateZ, {{0, 0.0}, {1500, 270.0}}, QEasingCurve::OutElastic);
        keys(MU::PropScaleX, {{250, 1.0}, {1250, 0.4}});
        keys(MU::PropBackgroundColor, {{0, QColor(255, 0, 0)}, {2000, QColor(0, 128, 255)}});
        keys(MU::PropBorderWidth, {{0, 0}, {1000, 9}});
        pBox->setDisplay(1);
        keys(MU::PropDisplay, {{0, 1}, {1250, 0}}, QEasingCurve::Linear);

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.editor()->exportToHtml());

        const int nDuration = pTimeline->getEndTime();
        QVERIFY(nDuration >= 2000);
        QStringList lsTimes;
        for (int t = 0; t <= nDuration + 500; t += 125)
            lsTimes << QString::number(t);
        QProcess node;
        node.start(strNode, QStringList{qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/seekpage.mjs",
                                        QUrl::fromLocalFile(fx.path("out/show.html")).toString()}
                                << lsTimes);
        QVERIFY(node.waitForFinished(90000));
        const QByteArray baOut = node.readAllStandardOutput();
        QVERIFY2(node.exitCode() == 0, (baOut + node.readAllStandardError()).constData());
        const QJsonObject joOut = QJsonDocument::fromJson(baOut).object();
        QCOMPARE(joOut.value("errors").toArray().size(), 0);
        const QJsonArray jaSamples = joOut.value("samples").toArray();
        QCOMPARE(jaSamples.size(), lsTimes.size());

        for (const QJsonValue &jvSample : jaSamples) {
            const int t = jvSample.toObject().value("time").toInt();
            pTimeline->setCurrentTime(t);
            const QJsonObject jo = jvSample.toObject().value("elements").toObject().value("Box").toObject();
            const QByteArray baWhere = QStringLiteral("t=%1 %2").arg(t).arg(QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact))).toUtf8();
            QVERIFY2(qAbs(px(jo["left"]) - pBox->getComputedX()) <= 0.5, baWhere);
            QVERIFY2(qAbs(px(jo["top"]) - pBox->getComputedY()) <= 0.5, baWhere);
            QVERIFY2(qAbs(px(jo["width"]) - pBox->getComputedW()) <= 0.5, baWhere);
            const double dOpacity = jo["opacity"].toString().isEmpty() ? 1.0 : jo["opacity"].toString().toDouble();
            QVERIFY2(qAbs(dOpacity - pBox->getOpacity()) <= 0.01, baWhere);
            const QString strTransform = jo["transform"].toString();
            QVERIFY2(qAbs(transformValue(strTransform, "rotateZ", 0) - pBox->property("m_dRotateZ").toDouble()) <= 0.1, baWhere);
            QVERIFY2(qAbs(transformValue(strTransform, "scale3d", 1) - pBox->property("m_dScaleX").toDouble()) <= 0.001, baWhere);
            const QColor cl = pBox->getBackground()->getSolidColor();
            const QList<int> lsRgb = rgb(jo["background"]);
            QVERIFY2(lsRgb.size() == 3 && qAbs(lsRgb[0] - cl.red()) <= 1 && qAbs(lsRgb[1] - cl.green()) <= 1
                         && qAbs(lsRgb[2] - cl.blue()) <= 1, baWhere);
            QVERIFY2(qAbs(px(jo["borderWidth"]) - pBox->getBorder()->property("m_nWidth").toDouble()) <= 0.5, baWhere);
            QVERIFY2((jo["display"].toString() != "none") == (pBox->getDisplay() != 0), baWhere);
        }
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestCrossCheck)
#include "tst_crosscheck.moc"
