#include "folderprobe.h"
#include "loopbackhttpserver.h"
#include "processticks.h"
#include "panels/media/mediafixtures.h"
#include "waits.h"
#include "webpagejs.h"

#include "canvas/muwebengineview.h"
#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muotherresource.h"
#include "panels/scenes/muhtmlexposingthumbnail.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "commands/musceneoperations.h"

#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace MediaFixtures;

namespace {

// Pixels of two pictures of one size whose colours differ clearly.
int countThumbnailPixelsApart(const QImage &a, const QImage &b)
{
    int nApart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor ca(a.pixel(x, y));
            const QColor cb(b.pixel(x, y));
            if (qAbs(ca.red() - cb.red()) + qAbs(ca.green() - cb.green()) + qAbs(ca.blue() - cb.blue()) > 96)
                ++nApart;
        }
    }
    return nApart;
}

} // namespace

// The real thumbnail page of the build tree in Qt WebEngine, connected over
// the host's web channel.
class TestSceneThumbnailPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    MainWindow *m_pWindow = nullptr;
    QByteArray m_baOldPath;

    // A white 640 x 480 scene with a red box at (40, 40, 200 x 200) and an
    // image element at (400, 240, 160 x 160) showing strFile (blue when it
    // exists).
    std::unique_ptr<MUDocument> makeScene(const QString &strName, bool bImageExists)
    {
        std::unique_ptr<MUDocument> pDoc = makeDocument(m_pDir->path(), strName);
        if (!pDoc)
            return nullptr;
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        pScene->setSizeW(640);
        pScene->setSizeH(480);
        pScene->getBackground()->setFillStyle(MUBackground::FillSolid);
        pScene->getBackground()->setSolidColor(Qt::white);

        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pScene->addElement(pBox, -1, nullptr);
        pBox->setPositionX(40);
        pBox->setPositionY(40);
        pBox->setSizeW(200);
        pBox->setSizeH(200);
        pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
        pBox->getBackground()->setSolidColor(Qt::red);

        const QString strFile = QStringLiteral("blue-%1.png").arg(strName);
        if (bImageExists) {
            QImage blue(32, 32, QImage::Format_RGB32);
            blue.fill(Qt::blue);
            if (!blue.save(pDoc->getResourceFolderPath() + "/" + strFile))
                return nullptr;
        }
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceImage);
        pResource->setName(strFile);
        pResource->setFileName(strFile);
        pDoc->getResourceManager()->addResource(pResource);
        auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
        pScene->addElement(pImage, -1, nullptr);
        pImage->setImageResource(pResource);
        pImage->setPositionX(400);
        pImage->setPositionY(240);
        pImage->setSizeW(160);
        pImage->setSizeH(160);
        return pDoc;
    }

    std::unique_ptr<MUSceneThumbnailView> makeView()
    {
        auto pView = std::make_unique<MUSceneThumbnailView>(nullptr, nullptr);
        // Images that exist load, however busy the machine; the test about
        // the limit sets a short one.
        pView->setPageTimeout(kHangGuardMs);
        // Only the frame asked of the page after its answer moves the view
        // on: a page that never paints it hangs the test.
        pView->setFirstPaintGuard(kHangGuardMs);
        pView->setMaximumWidth(QWIDGETSIZE_MAX);
        pView->resize(400, 400);
        pView->onShowInGrid();
        return pView;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<MUScene *>("MUScene*");
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/thumbs-XXXXXX"));
        m_baOldPath = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", qgetenv("MUREL_BIN_DIR"));
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/muthumbnail.js"));
        m_pWindow = new MainWindow;
    }
    void cleanupTestCase()
    {
        delete m_pWindow;
        if (m_baOldPath.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOldPath);
    }

    void drawsTheSceneIntoTheCache()
    {
        std::unique_ptr<MUDocument> pDoc = makeScene("Drawn", true);
        QVERIFY(pDoc);
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        auto pView = makeView();
        QSignalSpy ready(pView->bridge(), &MUHTMLExposingThumbnail::rendererReady);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pDoc.get());
        QCOMPARE(pView->getThumbnailSize(), QSizeF(160, 120));
        MU_TRY_VERIFY(!ready.isEmpty());
        QCOMPARE(ready.first().at(0).toInt(), pScene->getId());
        QCOMPARE(ready.first().at(2).toBool(), false);
        // Scale 0.25: the box covers (10..60), the image (100..140, 60..100).
        const auto near = [](QRgb rgb, QColor expected) {
            const QColor c(rgb);
            return qAbs(c.red() - expected.red()) < 40 && qAbs(c.green() - expected.green()) < 40
                && qAbs(c.blue() - expected.blue()) < 40;
        };
        // The page keeps painting for a moment and each paint is grabbed
        // again: the picture to check is the one of the settled page.
        QImage image;
        waitUntil([&] {
            image = pView->cache().fetch(pScene, false).toImage();
            return image.size() == QSize(160, 120) && near(image.pixel(35, 35), Qt::red)
                && near(image.pixel(120, 80), Qt::blue) && near(image.pixel(80, 20), Qt::white);
        });
        QCOMPARE(image.size(), QSize(160, 120));
        if (qEnvironmentVariableIsSet("MUREL_ARTIFACTS_DIR")) {
            QDir().mkpath(qEnvironmentVariable("MUREL_ARTIFACTS_DIR"));
            image.save(qEnvironmentVariable("MUREL_ARTIFACTS_DIR") + "/scene-thumbnail.png");
        }
        QVERIFY2(near(image.pixel(35, 35), Qt::red), qPrintable(QColor(image.pixel(35, 35)).name()));
        QVERIFY2(near(image.pixel(120, 80), Qt::blue), qPrintable(QColor(image.pixel(120, 80)).name()));
        QVERIFY2(near(image.pixel(80, 20), Qt::white), qPrintable(QColor(image.pixel(80, 20)).name()));
    }

    void eachOfSeveralScenesGetsItsOwnPicture()
    {
        std::unique_ptr<MUDocument> pDoc = makeDocument(m_pDir->path(), "Several");
        QVERIFY(pDoc);
        const QList<QColor> lsColours{Qt::red, Qt::green, Qt::blue};
        for (int i = 1; i < lsColours.size(); ++i) {
            auto *pScene = new MUScene();
            pScene->initDefault();
            pDoc->getSceneManager()->addScene(pScene, i);
        }
        for (int i = 0; i < lsColours.size(); ++i) {
            MUScene *pScene = pDoc->getSceneManager()->getScenes().at(i);
            pScene->setSizeW(640);
            pScene->setSizeH(480);
            pScene->getBackground()->setFillStyle(MUBackground::FillSolid);
            pScene->getBackground()->setSolidColor(lsColours.at(i));
        }
        auto pView = makeView();
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pDoc.get());
        for (int i = 0; i < lsColours.size(); ++i) {
            MUScene *pScene = pDoc->getSceneManager()->getScenes().at(i);
            MU_TRY_VERIFY(pView->cache().contains(pScene));
        }
        for (int i = 0; i < lsColours.size(); ++i) {
            MUScene *pScene = pDoc->getSceneManager()->getScenes().at(i);
            // The last picture of a scene is the one taken once the page's
            // paints settled.
            MU_TRY_COMPARE(QColor(pView->cache().fetch(pScene, false).toImage().pixel(80, 60)), lsColours.at(i));
        }
    }

    // A new project shown after another: its scene's picture is its own,
    // never the other project's drawing still in the view.
    void newProjectsPictureIsItsOwn()
    {
        const QList<QColor> lsColours{Qt::red, Qt::green, Qt::blue};
        std::vector<std::unique_ptr<MUDocument>> vecDocs;
        for (int i = 0; i < lsColours.size(); ++i) {
            vecDocs.push_back(makeDocument(m_pDir->path(), QStringLiteral("Open%1").arg(i)));
            QVERIFY(vecDocs.back());
            MUScene *pScene = vecDocs.back()->getSceneManager()->getScenes().first();
            pScene->setSizeW(640);
            pScene->setSizeH(480);
            pScene->getBackground()->setFillStyle(MUBackground::FillSolid);
            pScene->getBackground()->setSolidColor(lsColours.at(i));
        }
        auto pView = makeView();
        // Every picture as it goes into the cache.
        QList<QPair<MUScene *, QColor>> lsPictures;
        connect(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed, this, [&](MUScene *pScene) {
            lsPictures << qMakePair(pScene, QColor(pView->cache().fetch(pScene, false).toImage().pixel(80, 60)));
        });
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        // Each project in turn, and back to the first: the view holds the
        // last one's drawing when the next is asked for.
        for (int i : {0, 1, 2, 0, 2}) {
            MUScene *pScene = vecDocs.at(i)->getSceneManager()->getScenes().first();
            pView->showDocument(vecDocs.at(i).get());
            pView->markAllItemsOutdated();
            MU_TRY_VERIFY(pView->isRendererIdle() && !pView->isOutdated(pScene)
                          && !pView->getThumbnail(pScene).isNull());
            QCOMPARE(QColor(pView->getThumbnail(pScene).toImage().pixel(80, 60)), lsColours.at(i));
        }
        // A grab on the way may still show the page before it drew (on a
        // busy machine a frame from before the answer can arrive after it),
        // which later grabs replace; never another project's drawing.
        for (const auto &picture : lsPictures) {
            int nDoc = 0;
            while (vecDocs.at(nDoc)->getSceneManager()->getScenes().first() != picture.first)
                ++nDoc;
            for (int nOther = 0; nOther < lsColours.size(); ++nOther)
                if (nOther != nDoc)
                    QVERIFY2(picture.second != lsColours.at(nOther),
                             qPrintable(QStringLiteral("project %1 shows project %2's picture").arg(nDoc).arg(nOther)));
        }
    }

    // A text in a project web font is drawn in that face: the same as the
    // installed face the service hands out, not the fallback.
    void webFontTextsAreDrawnInTheirFace()
    {
        QFile face(muFindInstalledFontFile("DejaVu Sans Mono", false, false));
        QVERIFY(face.open(QIODevice::ReadOnly));
        LoopbackHttpServer fonts;
        QVERIFY(fonts.isListening());
        fonts.setRoute("/files/face.ttf", 200, "font/ttf", face.readAll());
        fonts.setRoute("/css", 200, "text/css",
                       QString("@font-face { font-family: 'Murel Test Face'; font-style: normal; font-weight: 400; "
                               "src: url(%1) format('truetype'); }")
                           .arg(fonts.url("/files/face.ttf"))
                           .toUtf8());
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        pSettings->setValue("WebFonts/styleSheetUrl", fonts.baseUrl().toString());
        struct SettingGuard {
            QSettings *p;
            ~SettingGuard() { p->remove("WebFonts/styleSheetUrl"); }
        } guard{pSettings};

        std::unique_ptr<MUDocument> pDoc = makeDocument(m_pDir->path(), "WebFonts");
        QVERIFY(pDoc);
        auto *pFont = new MUFontResource();
        pFont->setType(MUResource::ResourceFont);
        pFont->setName("Murel Test Face");
        pFont->setFileName("Murel Test Face.ttf");
        pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
        pFont->m_pGoogleFontInfo->setFamily("Murel Test Face");
        pFont->m_pGoogleFontInfo->setVariants({"regular"});
        pDoc->getResourceManager()->addResource(pFont);
        // The web face, the installed face it is made of, a face nobody has.
        const QStringList lsFamilies{"Murel Test Face", "DejaVu Sans Mono", "Murel Absent Face"};
        for (int i = 1; i < lsFamilies.size(); ++i) {
            auto *pScene = new MUScene();
            pScene->initDefault();
            pDoc->getSceneManager()->addScene(pScene, i);
        }
        for (int i = 0; i < lsFamilies.size(); ++i) {
            MUScene *pScene = pDoc->getSceneManager()->getScenes().at(i);
            pScene->setSizeW(640);
            pScene->setSizeH(480);
            pScene->getBackground()->setFillStyle(MUBackground::FillSolid);
            pScene->getBackground()->setSolidColor(Qt::white);
            auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
            pScene->addElement(pText, -1, nullptr);
            pText->setPositionX(20);
            pText->setPositionY(100);
            pText->setSizeW(600);
            pText->setSizeH(280);
            pText->setFontSize(160);
            pText->setFontFamily(lsFamilies.at(i));
            pText->setInnerHtml("iWm");
        }

        auto pView = makeView();
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pDoc.get());
        QList<MUScene *> lsScenes = pDoc->getSceneManager()->getScenes();
        MU_TRY_VERIFY(pView->isRendererIdle() && pView->cache().contains(lsScenes.at(0))
                      && pView->cache().contains(lsScenes.at(1)) && pView->cache().contains(lsScenes.at(2)));
        QList<QImage> lsPictures;
        for (MUScene *pScene : lsScenes)
            lsPictures << pView->cache().fetch(pScene, false).toImage();
        if (qEnvironmentVariableIsSet("MUREL_ARTIFACTS_DIR")) {
            QDir().mkpath(qEnvironmentVariable("MUREL_ARTIFACTS_DIR"));
            for (int i = 0; i < lsPictures.size(); ++i)
                lsPictures.at(i).save(qEnvironmentVariable("MUREL_ARTIFACTS_DIR") + QString("/thumbnail-font-%1.png").arg(i));
        }

        // The page has the face, loaded.
        QVERIFY(evalJs(pView->offscreenView()->page(),
                       "[...document.fonts].some((f) => f.family.replace(/[\"']/g, '') === 'Murel Test Face'"
                       " && f.status === 'loaded')")
                    .toBool());
        const int nFromFallback = countThumbnailPixelsApart(lsPictures.at(2), lsPictures.at(1));
        const int nFromInstalled = countThumbnailPixelsApart(lsPictures.at(0), lsPictures.at(1));
        const QByteArray baCounts = QString("web vs installed %1, fallback vs installed %2")
                                        .arg(nFromInstalled)
                                        .arg(nFromFallback)
                                        .toUtf8();
        // The faces differ enough to tell (the check can see a fallback).
        QVERIFY2(nFromFallback > 100, baCounts);
        QVERIFY2(nFromInstalled * 10 < nFromFallback, baCounts);
    }

    // On a settled page, each ask brings a paint of the view, and the
    // frame shows the same pixels.
    void askedFrameIsPaintedAndDrawsNothing()
    {
        std::unique_ptr<MUDocument> pDoc = makeScene("Asked", true);
        QVERIFY(pDoc);
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        auto pView = makeView();
        QSignalSpy asks(pView->bridge(), &MUHTMLExposingThumbnail::requestFrame);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pDoc.get());
        MU_TRY_VERIFY(pView->isRendererIdle() && pView->cache().contains(pScene));
        // The answer asked once; the box went from its first opacity.
        QCOMPARE(asks.count(), 1);
        MUWebEngineView *pOffscreen = pView->offscreenView();
        QSignalSpy paints(pOffscreen, &MUWebEngineView::requestCreateThumbnail);
        // Paints already made are announced, and the grabs they bring made,
        // before the ask: a paint after it is one the page made since.
        const auto announcePaints = [&] {
            int nPaints = -1;
            while (nPaints != paints.count()) {
                nPaints = paints.count();
                QCoreApplication::sendPostedEvents(pOffscreen, QEvent::MetaCall);
            }
        };
        const auto tick = [&] {
            return evalJs(pOffscreen->page(), "document.getElementById('murel-frame-tick').style.opacity").toString();
        };
        // The page steps its tick on each ask it takes, whoever made it (the
        // view asks too, after each picture the page answers, and a busy
        // machine may have it draw the scene again): the value the asks so
        // far lead to is the one the page has once it took them all.
        const auto tickAfterAsks = [&] {
            return QString::number((5 + asks.count() % 9) / 10000.0);
        };
        // The ask reaches the page on the channel, the paints come on
        // another path: the renderer's ask may still be on its way.
        MU_TRY_COMPARE(tick(), tickAfterAsks());
        const QImage before = pOffscreen->grab().toImage();
        for (int i = 0; i < 3; ++i) {
            announcePaints();
            const int nPaints = paints.count();
            emit pView->bridge()->requestFrame();
            // A paint alone may be a late one of the last frame or of the
            // grab: the page has taken this ask once its tick reads what
            // the asks lead to.
            MU_TRY_VERIFY(paints.count() > nPaints && tick() == tickAfterAsks());
            QCOMPARE(pOffscreen->grab().toImage(), before);
        }
    }

    // The picture page of a project whose style sheet matches address
    // prefixes and asks a listener for a picture per match: no rule
    // matches, no request comes, and no address of the project's folder is
    // on the page; the picture and the style sheet still load, and a
    // widget's own script runs in its frame.
    void aProjectsStyleSheetLearnsNoFolderFromThePicture()
    {
        LoopbackHttpServer listener;
        QVERIFY(listener.isListening());
        std::unique_ptr<MUDocument> pDoc = makeScene("Probed", true);
        QVERIFY(pDoc);
        const QString strFolder = QFileInfo(pDoc->getFileName()).absolutePath();
        const QString strCss = FolderProbe::styleSheet(
            listener.baseUrl().toString(), strFolder,
            QStringLiteral("#box [data-kind=\"0\"] { outline: 3px solid rgb(1, 2, 3) !important; }\n"));
        QFile file(pDoc->getResourceFolderPath() + QStringLiteral("/look.css"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(strCss.toUtf8());
        file.close();
        auto *pCss = new MUOtherResource;
        pCss->setType(MUResource::ResourceCss);
        pCss->setName(QStringLiteral("look.css"));
        pCss->setFileName(QStringLiteral("look.css"));
        pDoc->getResourceManager()->addResource(pCss);
        pCss->setResourceType(MUOtherResource::CssFile);
        pCss->setIncludeResource(true);
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        auto *pWidget = static_cast<MUHTMLWidget *>(MUElementFactory::createElement(MU::ElementHTMLWidget));
        pScene->addElement(pWidget, -1, nullptr);
        pWidget->setSrcHTML(QStringLiteral("<script>setInterval(() => parent.postMessage({ ran: typeof qt }, '*'), 50);</script>"));

        auto pView = makeView();
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pDoc.get());
        MU_TRY_VERIFY(pView->offscreenView() != nullptr);
        QWebEnginePage *pPage = pView->offscreenView()->page();
        QVERIFY(waitJs(pPage, "(() => { const img = document.querySelector('#stage [data-kind=\"0\"] img');"
                              " return !!img && img.complete && img.naturalWidth === 32"
                              " && getComputedStyle(img.closest('[data-kind=\"0\"]')).outlineColor === 'rgb(1, 2, 3)'; })()"));
        QCOMPARE(evalJs(pPage, FolderProbe::matchedJs()).toInt(), 0);
        const QString strAddresses = evalJs(pPage, FolderProbe::addressesJs()).toString();
        QVERIFY(strAddresses.contains(QStringLiteral("look.css")));
        for (const QString &strForm : FolderProbe::folderForms(strFolder))
            QVERIFY2(!strAddresses.contains(strForm), qPrintable(strForm));
        QVERIFY2(!strAddresses.contains(QStringLiteral("file:")), qPrintable(strAddresses.left(2000)));
        QCOMPARE(listener.countRequests("/probe/"), 0);
        evalJs(pPage, "window.murelFrameSaid = null; addEventListener('message', (e) => { murelFrameSaid = e.data; }); 1");
        QVERIFY(waitJs(pPage, "!!murelFrameSaid && murelFrameSaid.ran === 'undefined'"));
        QCOMPARE(evalJs(pPage, "(() => { const f = document.querySelector('#stage iframe');"
                               " return f.getAttribute('sandbox') + ' ' + f.getAttribute('src').split('#')[0]; })()")
                     .toString(),
                 QStringLiteral("allow-scripts murel-project://code/"));
    }

    // A font file of the project that its included style sheet names by a
    // relative address loads on the picture page too.
    void aProjectsStyleSheetFontLoadsInThePicture()
    {
        std::unique_ptr<MUDocument> pDoc = makeScene("OwnFace", true);
        QVERIFY(pDoc);
        const QString strResources = pDoc->getResourceFolderPath() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), strResources + "face.ttf"));
        QFile file(strResources + QStringLiteral("look.css"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("@font-face { font-family: ProjectFace; src: url(face.ttf); }\n"
                   "#stage, #stage * { font-family: ProjectFace, monospace !important; }\n");
        file.close();
        MUResourceManager *pManager = pDoc->getResourceManager();
        auto *pFont = new MUFontResource;
        pFont->setType(MUResource::ResourceFont);
        pFont->setName(QStringLiteral("face.ttf"));
        pFont->setFileName(QStringLiteral("face.ttf"));
        pManager->addResource(pFont);
        auto *pCss = new MUOtherResource;
        pCss->setType(MUResource::ResourceCss);
        pCss->setName(QStringLiteral("look.css"));
        pCss->setFileName(QStringLiteral("look.css"));
        pManager->addResource(pCss);
        pCss->setResourceType(MUOtherResource::CssFile);
        pCss->setIncludeResource(true);
        auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pDoc->getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
        pText->setSizeW(200);
        pText->setSizeH(60);
        pText->setInnerHtml(QStringLiteral("Wide"));

        auto pView = makeView();
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pDoc.get());
        MU_TRY_VERIFY(pView->offscreenView() != nullptr);
        QWebEnginePage *pPage = pView->offscreenView()->page();
        // Asked for by the text alone; once no longer loading, it has loaded.
        const char *kFacesJs = "JSON.stringify([...document.fonts].filter((f) => f.family.replace(/[\"']/g, '') === 'ProjectFace')"
                               ".map((f) => f.status))";
        QString strFaces;
        MU_TRY_VERIFY((strFaces = evalJs(pPage, kFacesJs).toString()).contains(QStringLiteral("\"loaded\""))
                      || strFaces.contains(QStringLiteral("\"error\"")));
        QCOMPARE(strFaces, QStringLiteral("[\"loaded\"]"));
    }

    // A scene with two widgets and a sound with its controls, duplicated,
    // saved with the copy current and opened again: the picture of each
    // scene shows the widgets' content and the sound's length, the copy's
    // as the first's.
    void widgetsAreInThePictureOfEveryScene()
    {
        const QString strFile = [&] {
            std::unique_ptr<MUDocument> pDoc = makeDocument(m_pDir->path(), "Widgets");
            if (!pDoc)
                return QString();
            MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
            pScene->setSizeW(640);
            pScene->setSizeH(480);
            pScene->getBackground()->setFillStyle(MUBackground::FillSolid);
            pScene->getBackground()->setSolidColor(Qt::white);
            const struct {
                QString strColour;
                QRect rc;
            } widgets[] = {{"rgb(0, 160, 0)", QRect(40, 40, 200, 200)}, {"rgb(200, 0, 200)", QRect(400, 40, 200, 200)}};
            for (const auto &widget : widgets) {
                auto *pWidget = static_cast<MUHTMLWidget *>(MUElementFactory::createElement(MU::ElementHTMLWidget));
                pScene->addElement(pWidget, -1, nullptr);
                pWidget->setPositionX(widget.rc.x());
                pWidget->setPositionY(widget.rc.y());
                pWidget->setSizeW(widget.rc.width());
                pWidget->setSizeH(widget.rc.height());
                pWidget->setSrcHTML(QStringLiteral("<body style=\"margin:0;height:100vh;background:%1\"></body>")
                                        .arg(widget.strColour));
            }
            const QString strSound = m_pDir->path() + QStringLiteral("/tone.ogg");
            if (!QFile::exists(strSound) && !makeOgg(strSound))
                return QString();
            MUResource *pSound = addMedia(pDoc.get(), MUResource::ResourceAudio, {strSound});
            auto *pAudio = static_cast<MUMedia *>(MUElementFactory::createElement(MU::ElementAudio));
            pScene->addElement(pAudio, -1, nullptr);
            pAudio->setMediaResource(pSound);
            pAudio->setControls(true);
            pAudio->setPositionX(40);
            pAudio->setPositionY(300);
            pAudio->setSizeW(560);
            pAudio->setSizeH(60);
            if (!MUSceneOperations::duplicateScene(pDoc.get()))
                return QString();
            if (pDoc->getSceneManager()->getScenes().size() != 2
                || pDoc->getSceneManager()->getCurrentSceneIndex() != 1 || !pDoc->save())
                return QString();
            return pDoc->getFileName();
        }();
        QVERIFY(!strFile.isEmpty());
        MUDocument doc;
        doc.setFileName(strFile);
        QVERIFY(doc.open());
        const QList<MUScene *> lsScenes = doc.getSceneManager()->getScenes();
        QCOMPARE(lsScenes.size(), 2);
        QCOMPARE(doc.getSceneManager()->getCurrentScene(), lsScenes.at(1));

        auto pView = makeView();
        // Large enough to read the sound's length in its controls.
        pView->resize(700, 1400);
        pView->onShowInColumn();
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(&doc);
        MU_TRY_VERIFY(pView->isRendererIdle() && !pView->isOutdated(lsScenes.at(0)) && !pView->isOutdated(lsScenes.at(1))
                      && !pView->getThumbnail(lsScenes.at(0)).isNull() && !pView->getThumbnail(lsScenes.at(1)).isNull());
        QList<QImage> lsPictures;
        for (MUScene *pScene : lsScenes)
            lsPictures << pView->getThumbnail(pScene).toImage();
        if (qEnvironmentVariableIsSet("MUREL_ARTIFACTS_DIR")) {
            QDir().mkpath(qEnvironmentVariable("MUREL_ARTIFACTS_DIR"));
            for (int i = 0; i < lsPictures.size(); ++i)
                lsPictures.at(i).save(qEnvironmentVariable("MUREL_ARTIFACTS_DIR") + QString("/thumbnail-widgets-%1.png").arg(i));
        }
        const double dScale = lsPictures.at(0).width() / 640.0;
        QVERIFY(dScale > 0.5);
        for (int i = 0; i < lsPictures.size(); ++i) {
            const QImage &image = lsPictures.at(i);
            QCOMPARE(image.size(), lsPictures.at(0).size());
            // The middle of each widget.
            for (const auto &spot : {qMakePair(QPoint(140, 140) * dScale, QColor(0, 160, 0)),
                                     qMakePair(QPoint(500, 140) * dScale, QColor(200, 0, 200))}) {
                const QColor c(image.pixel(spot.first));
                QVERIFY2(qAbs(c.red() - spot.second.red()) + qAbs(c.green() - spot.second.green())
                                 + qAbs(c.blue() - spot.second.blue()) < 60,
                         qPrintable(QStringLiteral("scene %1 at (%2, %3): %4")
                                        .arg(i + 1)
                                        .arg(spot.first.x())
                                        .arg(spot.first.y())
                                        .arg(c.name())));
            }
        }
        // The copy shows what the first shows, its sound's controls too.
        QCOMPARE(countThumbnailPixelsApart(lsPictures.at(0), lsPictures.at(1)), 0);
    }

    // An image that fails answers at once, not by the page's timer: the
    // answer, for this view's request, says the scene is not complete, and
    // nothing is grabbed.
    void missingImageAnswersWithATimeout()
    {
        std::unique_ptr<MUDocument> pDoc = makeScene("Missing", false);
        QVERIFY(pDoc);
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        auto pView = makeView();
        // Longer than the wait below: only the failed image can answer.
        pView->setPageTimeout(4 * kHangGuardMs);
        pView->setRetryDelay(4 * kHangGuardMs);
        QSignalSpy ready(pView->bridge(), &MUHTMLExposingThumbnail::rendererReady);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pDoc.get());
        const auto answered = [&] {
            for (const QList<QVariant> &answer : qAsConst(ready)) {
                if (answer.at(0).toInt() == pScene->getId() && answer.at(1).toULongLong() == pView->requestTicket())
                    return true;
            }
            return false;
        };
        MU_TRY_VERIFY(answered());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.first().at(2).toBool(), true);
        // The view handles the answer before the spy hears it: a grab would
        // have been taken by now.
        QCOMPARE(grabs.count(), 0);
        QVERIFY(pView->isResting(pScene));
        QVERIFY(!pView->cache().contains(pScene));
    }

    // A widget whose script never yields holds the page's process: when its
    // project closes, shown or behind another, that process ends with the
    // page instead of running on until the editor ends.
    void aClosedProjectsBusyWidgetRunsNoMore_data()
    {
        QTest::addColumn<bool>("bShown");
        QTest::newRow("shown") << true;
        QTest::newRow("behind another project") << false;
    }
    void aClosedProjectsBusyWidgetRunsNoMore()
    {
        QFETCH(bool, bShown);
        std::unique_ptr<MUDocument> pBusy = makeScene(bShown ? "BusyShown" : "BusyBehind", true);
        std::unique_ptr<MUDocument> pOther = makeScene(bShown ? "QuietShown" : "QuietBehind", true);
        QVERIFY(pBusy && pOther);
        MUScene *pScene = pBusy->getSceneManager()->getScenes().first();
        auto *pWidget = static_cast<MUHTMLWidget *>(MUElementFactory::createElement(MU::ElementHTMLWidget));
        pScene->addElement(pWidget, -1, nullptr);
        pWidget->setSrcHTML(QStringLiteral("<script>for (;;) {}</script>"));

        auto pView = makeView();
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pBusy.get());
        MU_TRY_VERIFY(pView->offscreenView() && pView->pendingScene() == pScene
                      && pView->offscreenView()->page()->renderProcessPid() > 0);
        const qint64 nPid = pView->offscreenView()->page()->renderProcessPid();
        // The script runs: the page's process keeps using the processor.
        const qint64 nTicks = cpuTicksOf(nPid);
        QVERIFY(nTicks >= 0);
        MU_TRY_VERIFY(cpuTicksOf(nPid) > nTicks + 50);
        if (!bShown) {
            // The next project's scene is asked of the page, which is held
            // and does not draw it.
            pView->showDocument(pOther.get());
            MU_TRY_VERIFY(pView->pendingScene() == pOther->getSceneManager()->getScenes().first());
        }
        pBusy.reset();
        MU_TRY_VERIFY(cpuTicksOf(nPid) < 0);
    }

    // Two views, each with its page: a page's answers reach its own view
    // only, though the other view came later and its scenes have the same
    // ids.
    void eachViewHearsOnlyItsOwnPage()
    {
        std::unique_ptr<MUDocument> pFirstDoc = makeScene("OwnFirst", true);
        std::unique_ptr<MUDocument> pSecondDoc = makeScene("OwnSecond", true);
        QVERIFY(pFirstDoc && pSecondDoc);
        MUScene *pFirst = pFirstDoc->getSceneManager()->getScenes().first();
        QCOMPARE(pFirst->getId(), pSecondDoc->getSceneManager()->getScenes().first()->getId());
        auto pView = makeView();
        QSignalSpy ready(pView->bridge(), &MUHTMLExposingThumbnail::rendererReady);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs));
        pView->showDocument(pFirstDoc.get());
        MU_TRY_VERIFY(pView->isRendererIdle() && pView->cache().contains(pFirst));
        // The other view comes once the first page is connected.
        auto pOther = makeView();
        QSignalSpy otherReady(pOther->bridge(), &MUHTMLExposingThumbnail::rendererReady);
        const int nAnswers = ready.count();
        pView->markAllItemsOutdated();
        pView->viewport()->update();
        MU_TRY_VERIFY(ready.count() > nAnswers && pView->isRendererIdle() && !pView->isOutdated(pFirst));
        QCOMPARE(ready.last().at(1).toULongLong(), pView->requestTicket());
        QCOMPARE(otherReady.count(), 0);
        // And the other view's own page answers it, not the first.
        const int nFirstAnswers = ready.count();
        pOther->show();
        QVERIFY(QTest::qWaitForWindowExposed(pOther.get(), kHangGuardMs));
        pOther->showDocument(pSecondDoc.get());
        MUScene *pSecond = pSecondDoc->getSceneManager()->getScenes().first();
        MU_TRY_VERIFY(pOther->isRendererIdle() && pOther->cache().contains(pSecond));
        QVERIFY(otherReady.count() >= 1);
        QCOMPARE(ready.count(), nFirstAnswers);
    }
};

MUREL_TEST(TestSceneThumbnailPage)
#include "tst_scenethumbnailpage.moc"
