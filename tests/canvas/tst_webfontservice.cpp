/*
 * Runs the editor against a small local HTTP server that plays the web-font service. A project
 * with one text in a web font is opened while no service is configured; then the addresses are
 * written to the settings file and the dialog is told to try again. The new configuration has to
 * reach three separate pages: the dialog's preview, the canvas and the offscreen view behind the
 * scene thumbnails. The checks are JavaScript expressions evaluated inside those pages. The
 * configuration sits in a singleton shared by the whole process, so set-up reloads it and clean-up
 * puts a default one back.
 */
#include "buildpageshost.h"
#include "loopbackhttpserver.h"
#include "waits.h"
#include "webpagejs.h"

#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muresourcemanager.h"
#include "canvas/muwebengineview.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

namespace {

const QString kFamily = QStringLiteral("Quizzy Mono");

// A saved project whose one text is in the web font kFamily; empty when it
// could not be written.
QString makeWebFontProject(const QString &strFolder, const QByteArray &baFace)
{
    const QString strFile = strFolder + QStringLiteral("/Quiz/Quiz.murel");
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    // The resource folder belongs to the opened document, so its path is asked for only after
    // openTempDocument() has succeeded.
    QDir().mkpath(document.getResourceFolderPath());
    QFile file(document.getResourceFolderPath() + QStringLiteral("/Quizzy Mono.ttf"));
    // write() returns the number of bytes taken or -1, so a short write counts as a failure just
    // like a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(baFace) != baFace.size())
        return QString();
    // Closing flushes the buffered bytes, so the face is complete on disk before the document is
    // saved.
    file.close();
    auto *pFont = new MUFontResource();
    pFont->setType(MUResource::ResourceFont);
    pFont->setName(kFamily);
    // This must be the name the face was written under in the resource folder above.
    pFont->setFileName(QStringLiteral("Quizzy Mono.ttf"));
    pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
    pFont->m_pGoogleFontInfo->parseFromJson(
        QJsonObject{{"family", kFamily}, {"category", "monospace"}, {"variants", QJsonArray{"regular"}}});
    document.getResourceManager()->addResource(pFont);
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
    pScene->addElement(pText, -1, nullptr);
    pText->setPositionX(20);
    pText->setPositionY(20);
    pText->setSizeW(400);
    pText->setSizeH(200);
    pText->setFontSize(80);
    pText->setFontFamily(kFamily);
    pText->setInnerHtml(QStringLiteral("iWm"));
    return document.save() ? strFile : QString();
}

// The page links the family's style sheet from the service at strBase and
// the face it names has loaded.
QString faceFromService(const QString &strBase)
{
    // Each value is put into the script as a JSON string: the one-element array ["Quizzy Mono"]
    // loses its brackets through mid(1) and chopped(1), which leaves "Quizzy Mono" with its quotes
    // and any escapes. The link is matched on the family's first word, so it does not matter how
    // the space is encoded in the address. Browsers may report a family with quotes around it,
    // hence the replace(). A face reaches the status 'loaded' only once it has been fetched, so a
    // link alone is not enough.
    return QStringLiteral("[...document.querySelectorAll('link[rel=stylesheet]')]"
                          ".some((l) => l.href.startsWith(%1 + '/css?family=Quizzy'))"
                          " && [...document.fonts].some((f) => f.family.replace(/[\"']/g, '') === %2"
                          " && f.status === 'loaded')")
        .arg(QString::fromUtf8(QJsonDocument(QJsonArray{strBase}).toJson(QJsonDocument::Compact)).mid(1).chopped(1),
             QString::fromUtf8(QJsonDocument(QJsonArray{kFamily}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
}

QString linksNoService()
{
    // Looks for the path on any host, so a link to some other service would be caught too. A page
    // without style sheets passes.
    return QStringLiteral("![...document.querySelectorAll('link[rel=stylesheet]')]"
                          ".some((l) => l.href.includes('/css?family='))");
}

} // namespace

// The web-font service set up while the editor runs: every page that draws
// web fonts takes its style-sheet address at once.
class TestWebFontService : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        // Removing the group key drops every setting below it, so the host starts without any
        // service address.
        QVERIFY(m_pHost->start([](QSettings &settings) { settings.remove(QStringLiteral("WebFonts")); }));
        MUNetworkAccessManager::getInstance()->reloadServiceConfig();
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        // The singleton outlives this test object, and it would otherwise keep the address of a
        // server that is gone.
        MUNetworkAccessManager::getInstance()->setServiceConfig(MUWebFontServiceConfig());
    }

    // As the dialog tells a fresh install: the settings set in the file,
    // then Try Again. The dialog's preview, the canvas and the scene
    // picture load the family's style sheet from the service.
    void tryAgainAfterTheSettingsChangeReachesEveryPage()
    {
        // An installed font lends its bytes to the made-up family, so the test needs DejaVu Sans
        // Mono on the machine and fails here without it.
        QFile face(muFindInstalledFontFile(QStringLiteral("DejaVu Sans Mono"), false, false));
        QVERIFY(face.open(QIODevice::ReadOnly));
        const QByteArray baFace = face.readAll();
        LoopbackHttpServer service;
        QVERIFY(service.isListening());
        service.setRoute("/files/face.ttf", 200, "font/ttf", baFace);
        // The style sheet points back to the same server, so the face is fetched from there as
        // well.
        service.setRoute("/css", 200, "text/css",
                         QString("@font-face { font-family: '%1'; font-style: normal; font-weight: 400; "
                                 "src: url(%2) format('truetype'); }")
                             .arg(kFamily, service.url("/files/face.ttf"))
                             .toUtf8());
        const QJsonObject joItem{{"family", kFamily},
                                 {"category", "monospace"},
                                 {"subsets", QJsonArray{"latin"}},
                                 {"variants", QJsonArray{"regular"}},
                                 {"files", QJsonObject{{"regular", service.url("/files/face.ttf")}}}};
        // The catalogue holds a single item, which is why the dialog's list is later expected to
        // have exactly one row.
        service.setRoute("/webfonts/v1/webfonts", 200, "application/json",
                         QJsonDocument(QJsonObject{{"items", QJsonArray{joItem}}}).toJson());

        const QString strFile = makeWebFontProject(m_pHost->path("projects"), baFace);
        QVERIFY(!strFile.isEmpty());
        m_pHost->window()->resize(1600, 1100);
        m_pHost->window()->show();
        QVERIFY(m_pHost->window()->openDocument(strFile));
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QVERIFY(waitJs(pCanvas->page(), "!!document.querySelector('#stage .murel-element')"));
        auto *pThumbnails = m_pHost->window()->findChild<MUSceneThumbnailView *>();
        QVERIFY(pThumbnails);
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        MUScene *pScene = pDocument->getSceneManager()->getScenes().first();
        // An idle renderer alone proves little: the picture must also exist and be up to date with
        // the scene. Waiting here makes sure the thumbnail page has done its first drawing before
        // it is searched for links.
        MU_TRY_VERIFY(pThumbnails->isRendererIdle() && !pThumbnails->isOutdated(pScene)
                      && !pThumbnails->getThumbnail(pScene).isNull());
        // No service yet: no page asks for a style sheet.
        QVERIFY(evalJs(pCanvas->page(), linksNoService()).toBool());
        QVERIFY(evalJs(pThumbnails->offscreenView()->page(), linksNoService()).toBool());

        MUAddGoogleFontDialog dialog(m_pHost->window());
        dialog.setDocument(pDocument);
        dialog.show();
        MU_TRY_VERIFY(dialog.m_pWidgetTryAgain->isVisible());
        {
            // The block matters: QSettings writes its changes out at the latest when it is
            // destroyed, so the file holds the new addresses before the button is clicked.
            QSettings author(m_pHost->settingsPath(), QSettings::IniFormat);
            author.setValue("WebFonts/catalogueUrl", service.baseUrl().toString());
            author.setValue("WebFonts/fontFilesUrl", service.baseUrl().toString());
            author.setValue("WebFonts/styleSheetUrl", service.baseUrl().toString());
            author.setValue("WebFonts/apiKey", QStringLiteral("quiz-key"));
        }
        QTest::mouseClick(dialog.m_pBtnTryAgain, Qt::LeftButton);
        MU_TRY_VERIFY(dialog.getFontList()->count() == 1);

        const QString strLoaded = faceFromService(service.baseUrl().toString());
        // The same expression is awaited in each of the three pages, since one page having the
        // face says nothing about the others.
        QVERIFY(waitJs(dialog.m_pPreviewFont->page(), strLoaded));
        QVERIFY(waitJs(pCanvas->page(), strLoaded));
        // The canvas still shows the project and edits it.
        QVERIFY(waitJs(pCanvas->page(), "!!document.querySelector('#stage .murel-element')"));
        QVERIFY(PageInput::syncChannel(pCanvas->page()));
        QVERIFY(waitJs(pThumbnails->offscreenView()->page(), strLoaded));
        // The picture is drawn again with the service's face.
        MU_TRY_VERIFY(pThumbnails->isRendererIdle() && !pThumbnails->isOutdated(pScene)
                      && !pThumbnails->getThumbnail(pScene).isNull());
        // One request for each of the three pages is the least that can be right; a page that asks
        // twice does no harm.
        QVERIFY(service.countRequests("/css?family=Quizzy") >= 3);

        // Settings read again unchanged load nothing again.
        QSignalSpy spyCanvas(pCanvas, &QWebEngineView::loadStarted);
        QSignalSpy spyPreview(dialog.m_pPreviewFont, &QWebEngineView::loadStarted);
        QTest::mouseClick(dialog.m_pBtnTryAgain, Qt::LeftButton);
        // Going through the page and back gives a load started by the click the chance to show up
        // before the counts are read.
        QVERIFY(PageInput::syncChannel(pCanvas->page()));
        QCOMPARE(spyCanvas.count(), 0);
        QCOMPARE(spyPreview.count(), 0);
        dialog.close();
    }
};

MUREL_TEST(TestWebFontService)
#include "tst_webfontservice.moc"
