#include "../pageset/exportfixture.h"
#include "engineruns.h"
#include "loopbackhttpserver.h"
#include "texttable.h"
#include "waits.h"

#include "model/resources/munetworkaccessmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The table of text states exported and drawn by the engines authors
// publish to, each judged by the laws of text (texttable.h): lines apart,
// every family ending in its kind, each run in its chosen face. The engines
// have only the DejaVu faces of their own: a face of two foundries reaches
// them embedded, the web font from its service.
class TestTextLaws : public QObject
{
    Q_OBJECT

private slots:
    void exportedTextsKeepTheLawsInEveryEngine()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        if (strNode.isEmpty() || !QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js"))
            QSKIP("node or the player bundle is missing");
        for (const QString &strFace : {TextTable::dejaVuSans(), TextTable::urwGothic(), TextTable::webFace()})
            QVERIFY2(QFile::exists(strFace), qPrintable(strFace + " is missing (scripts/install-deps.sh)"));

        LoopbackHttpServer service;
        QVERIFY(service.isListening());
        service.setRoute("/files/face.otf", 200, "font/otf", MurelTest::readFile(TextTable::webFace()));
        service.setRoute("/css", 200, "text/css", TextTable::webFontStyleSheet(service.url("/files/face.otf")));
        MUWebFontServiceConfig config;
        config.urlStyleSheet = service.baseUrl();
        MUNetworkAccessManager::getInstance()->setServiceConfig(config);

        ExportFixture fx(QStringLiteral("texts/show.murel"));
        fx.doc()->setWidth(TextTable::sceneSize().width());
        fx.doc()->setHeight(TextTable::sceneSize().height());
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        pScene->setSizeW(TextTable::sceneSize().width());
        pScene->setSizeH(TextTable::sceneSize().height());
        QVERIFY(TextTable::addWebFont(fx.doc()));
        QVERIFY(TextTable::addTexts(pScene));
        fx.doc()->setEmbedSystemFonts(true);
        MUMessageBoxResponder boxes;
        const bool bExported = exportInto(fx.pageSet(), boxes, fx.path("texts/out"));
        MUNetworkAccessManager::getInstance()->setServiceConfig(MUWebFontServiceConfig());
        QVERIFY(bExported);

        // A picture of each engine's page, into the build tree's pictures for
        // a person to look at.
        const QString strArtifacts = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
        const QString strPicture =
            (!strArtifacts.isEmpty() && QDir().mkpath(strArtifacts) ? strArtifacts : fx.path("texts")) + "/engines-texts";
        const QJsonObject joPage{{"name", "texts"}, {"html", fx.path("texts/out/show.html")},
                                 {"laws", QJsonObject{{"fonts", TextTable::pageFonts()}, {"picture", strPicture}}}};
        const QString strCase = fx.path("laws.json");
        QVERIFY(MurelTest::writeFile(strCase, QJsonDocument(QJsonObject{{"pages", QJsonArray{joPage}}}).toJson()));
        // The web-font service answers on this thread while the engines read.
        QString strError;
        const QJsonObject joEngines = playInEngines(strNode, strCase, fx.path("fonts"), &strError);
        QVERIFY2(!joEngines.isEmpty(), qPrintable(strError));

        QStringList lsFailures;
        // Every system face the texts use is embedded.
        if (!fx.pageSet()->fontsNotEmbedded().isEmpty())
            lsFailures << "not embedded: " + fx.pageSet()->fontsNotEmbedded().join(", ");
        QList<QPair<QString, QString>> lsRuns;
        for (const QString &strEngine : joEngines.keys()) {
            for (const QJsonValue &jv : joEngines[strEngine]["errors"].toArray())
                lsFailures << strEngine + ": " + jv.toString();
            lsRuns << TextTable::runTexts(joEngines[strEngine]["pages"]["texts"][0]["texts"].toObject());
        }
        const QHash<QString, double> hashEms = TextTable::emWidths(lsRuns);
        QVERIFY(!hashEms.isEmpty());
        for (const QString &strEngine : joEngines.keys())
            lsFailures << TextTable::faults(strEngine, joEngines[strEngine]["pages"]["texts"][0]["texts"].toObject(), hashEms);
        QVERIFY2(lsFailures.isEmpty(), qPrintable(lsFailures.join('\n')));
    }
};

MUREL_TEST(TestTextLaws)
#include "tst_textlaws.moc"
