#include "exportfixture.h"
#include "waits.h"

#include "model/elements/muelementfactory.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

using MurelTest::readFile;

namespace {

struct Answer {
    int nStatus = 0;
    QByteArray baBody;
};

// A GET through the real network stack while the event loop serves it.
Answer get(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> pReply(manager.get(request));
    if (!waitUntil([&] { return pReply->isFinished(); }))
        return {};
    return {pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), pReply->readAll()};
}

QUrl sibling(const QUrl &page, const QString &strRelative)
{
    return page.resolved(QUrl(strRelative));
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pBoxes.reset(new MUMessageBoxResponder);
        MUHttpServer::destroyInstance();
    }
    void cleanup()
    {
        m_pBoxes.reset();
        MUHttpServer::destroyInstance();
    }

    void servesThePreviewOverHttp()
    {
        ExportFixture fx(QStringLiteral("My Data/Show.murel"));
        QVERIFY(fx.m_bOpen);
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PNGBYTES");
        QVERIFY(fx.editor()->previewProject(false));
        QCOMPARE(m_pBoxes->count(), 0);

        const QString strPreview = fx.path("My Data/Show_res/preview");
        QCOMPARE(MurelTest::listTree(strPreview),
                 QStringList({"Show.css", "Show.html", "Show.js", "muplayer.js"}));
        for (const char *strName : {"muplayer.js", "Show.html", "Show.js", "Show.css"})
            QVERIFY2(fx.doc()->getFileHistory().contains(QStringLiteral("Show_res/preview/") + strName), strName);

        QCOMPARE(fx.m_lsUrls.size(), 1);
        const QUrl url = fx.m_lsUrls.first();
        const unsigned short nPort = MUHttpServer::getInstance()->getPort();
        QVERIFY(nPort != 0);
        QCOMPARE(url.toString(QUrl::FullyDecoded),
                 QStringLiteral("http://127.0.0.1:%1%2/Show.html").arg(nPort).arg(QFileInfo(strPreview).absoluteFilePath()));
        QVERIFY(!url.path().startsWith("//"));

        const Answer page = get(url);
        QCOMPARE(page.nStatus, 200);
        QCOMPARE(page.baBody, readFile(strPreview + "/Show.html"));
        for (const QString strName : {"Show.js", "Show.css", "muplayer.js"}) {
            const Answer file = get(sibling(url, strName));
            QCOMPARE(file.nStatus, 200);
            QCOMPARE(file.baBody, readFile(strPreview + "/" + strName));
        }
        const Answer resource = get(sibling(url, "../pic.png"));
        QCOMPARE(resource.nStatus, 200);
        QCOMPARE(resource.baBody, QByteArray("PNGBYTES"));

        // Once with a client that is not ours.
        const QString strCurl = QStandardPaths::findExecutable("curl");
        if (!strCurl.isEmpty()) {
            QProcess curl;
            curl.start(strCurl, {"-s", "-o", fx.path("curl.out"), "-w", "%{http_code}", sibling(url, "../pic.png").toString(QUrl::FullyEncoded)});
            MU_TRY_VERIFY(curl.state() == QProcess::NotRunning);
            QCOMPARE(curl.readAllStandardOutput(), QByteArray("200"));
            QCOMPARE(readFile(fx.path("curl.out")), QByteArray("PNGBYTES"));
        }
    }

    void fallsBackToAFreePortAndKeepsIt()
    {
        QTcpServer blocker;
        blocker.listen(QHostAddress::LocalHost, 8080); // taken by us or by someone else
        ExportFixture fx;
        QVERIFY(fx.editor()->previewProject(false));
        QVERIFY(fx.editor()->previewProject(true));
        QCOMPARE(fx.m_lsUrls.size(), 2);
        const int nPort = fx.m_lsUrls.first().port();
        QVERIFY(nPort != 8080);
        QCOMPARE(nPort, int(MUHttpServer::getInstance()->getPort()));
        QCOMPARE(fx.m_lsUrls.at(1).port(), nPort);
        QCOMPARE(get(fx.m_lsUrls.at(1)).nStatus, 200);
    }

    void currentSceneChangesOnlyTheDataScript()
    {
        ExportFixture fx(QStringLiteral("project/show.murel"), 2);
        const QString strPreview = fx.resourceFolder() + "/preview/";
        QVERIFY(fx.editor()->previewProject(false));
        QMap<QString, QByteArray> mapProject;
        for (const QString &strName : MurelTest::listTree(strPreview))
            mapProject.insert(strName, readFile(strPreview + strName));
        QVERIFY(fx.editor()->previewProject(true));
        QCOMPARE(MurelTest::listTree(strPreview), mapProject.keys());
        for (const QString &strName : mapProject.keys()) {
            const bool bSame = readFile(strPreview + strName) == mapProject.value(strName);
            QCOMPARE(bSame, strName != "show.js");
        }
    }

    void makesAMissingResourceFolderAndServesIt()
    {
        ExportFixture fx;
        QVERIFY(QDir(fx.resourceFolder()).removeRecursively());
        QVERIFY(fx.editor()->previewProject(false));
        QVERIFY(QFileInfo(fx.resourceFolder() + "/preview/show.html").isFile());
        QVERIFY(MurelTest::writeFile(fx.resourceFolder() + "/later.png", "LATER"));
        const Answer answer = get(sibling(fx.m_lsUrls.first(), "../later.png"));
        QCOMPARE(answer.nStatus, 200);
        QCOMPARE(answer.baBody, QByteArray("LATER"));
    }

    void aFailingOpenerIsReportedAndStillCounts_data()
    {
        QTest::addColumn<bool>("bCurrentScene");
        QTest::addColumn<QString>("strText");
        QTest::newRow("scene") << true << "Unable to preview current scene in default browser.";
        QTest::newRow("project") << false << "Unable to preview project in default browser.";
    }
    void aFailingOpenerIsReportedAndStillCounts()
    {
        QFETCH(bool, bCurrentScene);
        QFETCH(QString, strText);
        ExportFixture fx;
        fx.m_bOpenerWorks = false;
        QVERIFY(fx.editor()->previewProject(bCurrentScene));
        QCOMPARE(boxTexts(*m_pBoxes), QStringList{strText});
        QCOMPARE(m_pBoxes->requests().first().m_strTitle, QStringLiteral("Murel"));
    }

    void exportedAndPreviewedPagesPlayInChromium()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");
        ExportFixture fx;
        MUScene *pScene = fx.doc()->getSceneManager()->getScenes().first();
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->setName("Box");
        pScene->addElement(pBox, -1, nullptr);

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.editor()->exportToHtml());
        QVERIFY(fx.editor()->previewProject(false));

        const QString strScript = qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/openpage.mjs";
        const QStringList lsPages{QUrl::fromLocalFile(fx.path("out/show.html")).toString(),
                                  fx.m_lsUrls.last().toString(QUrl::FullyEncoded)};
        for (const QString &strPage : lsPages) {
            QProcess node;
            node.start(strNode, {strScript, strPage, ".murel-element[data-name=\"Box\"]"});
            // The preview server answers on this thread: keep the loop running.
            MU_TRY_VERIFY(node.state() == QProcess::NotRunning);
            const QByteArray baOut = node.readAllStandardOutput();
            QVERIFY2(node.exitCode() == 0, (baOut + node.readAllStandardError()).constData());
            QVERIFY2(baOut.contains("\"found\":true"), baOut.constData());
            QVERIFY2(baOut.contains("\"errors\":[]"), baOut.constData());
        }
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestPreview)
#include "tst_preview.moc"
