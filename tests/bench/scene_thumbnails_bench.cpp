// The Scenes dock's pictures of the 40-scene project of the scale
// benchmarks, with the real thumbnail page, channel and cache:
//  (a) the panel shown: from showing the document to the pictures of the
//      current scene and of every visible thumbnail (each settled);
//  (b) an opacity change in a visible scene: from submitting the command to
//      that scene's new, settled picture.
// Reference, same run: a plain web view of the thumbnail size loading with
// setHtml the page our thumbnail page built for each of those scenes
// (captured once, scripts removed), grabbed at its first paint; (a) against
// the sum over the same scenes, (b) against that scene's. Targets: at most
// 1.5 times each.
// Usage: bench_scene_thumbnails_bench [scenes] [elements per scene]
#include "benchmain.h"
#include "benchrow.h"
#include "benchsupport.h"

#include "canvas/muwebengineview.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/mainwindow.h"
#include "model/services/mupromptservice.h"
#include "panels/scenes/muhtmlexposingthumbnail.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>

namespace {

using bench::waitFor;

QList<MUScene *> visibleScenes(MUSceneThumbnailView &view)
{
    const QRectF area = view.mapToScene(view.viewport()->rect()).boundingRect();
    QList<MUScene *> ls;
    for (int i = 0; i < view.getCount(); ++i) {
        auto *pItem = static_cast<MUSceneThumbnailItem *>(view.getItem(i));
        if (pItem->sceneBoundingRect().intersects(area))
            ls << pItem->getScene();
    }
    return ls;
}

// A plain web view of the size, loading the HTML; ms to its first paint
// and the grab.
double referenceMs(const QString &strHtml, const QUrl &baseUrl, const QSize &size)
{
    MUWebEngineView view;
    view.setAttribute(Qt::WA_DontShowOnScreen, true);
    view.setFixedSize(size);
    view.show();
    view.setWaitingRepaint(true);
    bool bPainted = false;
    QObject::connect(&view, &MUWebEngineView::webContentRendered, &view, [&]() { bPainted = true; });
    bool bLoaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool) { bLoaded = true; });
    QElapsedTimer timer;
    timer.start();
    view.setHtml(strHtml, baseUrl);
    // The first paint of the loaded page.
    waitFor([&]() { return bLoaded; }, 20000);
    bPainted = false;
    waitFor([&]() { return bPainted; }, 20000);
    QPixmap pixmap(size);
    view.render(&pixmap);
    return bench::msSince(timer);
}

} // namespace

int benchMain(QApplication &app, int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    const int nScenes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    const int nElements = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 250;
    if (qEnvironmentVariableIsEmpty("MUREL_RESOURCE_PATH"))
        qputenv("MUREL_RESOURCE_PATH", QDir(app.applicationDirPath() + "/../bin").absolutePath().toLocal8Bit());
    const QString strPageFolder = qEnvironmentVariable("MUREL_RESOURCE_PATH") + "/resources/canvas/";
    if (!QFile::exists(strPageFolder + "muthumbnail.js")) {
        std::fprintf(stderr, "no built thumbnail page under %s\n", qPrintable(strPageFolder));
        return 1;
    }
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    if (!bench::useFolder(dir))
        return 1;
    MainWindow window;
    MUDocument doc;
    bench::ScaleProject project;
    if (!bench::buildScaleProject(doc, dir.path(), nScenes, nElements, project))
        return 1;
    doc.getSceneManager()->getScenes().first()->setSelected(true);

    MUSceneThumbnailView view(nullptr, nullptr);
    bool bConnected = false;
    QObject::connect(view.bridge(), &MUHTMLExposingThumbnail::clientConnected, &view, [&]() { bConnected = true; });
    view.setMaximumWidth(QWIDGETSIZE_MAX);
    view.resize(220, 800);
    view.show();
    // The page is loaded and connected before the clock starts: its render
    // process starts with the first picture asked for, here of a one-scene
    // project, as when another project was open before.
    QTemporaryDir warmDir;
    MUDocument warmDoc;
    bench::ScaleProject warmProject;
    if (!bench::useFolder(warmDir) || !bench::buildScaleProject(warmDoc, warmDir.path(), 1, 1, warmProject))
        return 1;
    warmDoc.getSceneManager()->getScenes().first()->setSelected(true);
    view.showDocument(&warmDoc);
    MUScene *pWarmScene = warmDoc.getSceneManager()->getScenes().first();
    if (!waitFor([&]() { return bConnected && view.cache().contains(pWarmScene) && view.isRendererIdle(); }, 60000)) {
        std::fprintf(stderr, "the thumbnail page did not connect\n");
        return 1;
    }

    // The DOM of each scene's page, taken at its first picture.
    QMap<MUScene *, QString> mapDom;
    QObject::connect(&view, &MUSceneThumbnailView::thumbnailGrabbed, &view, [&](MUScene *pScene) {
        if (mapDom.contains(pScene))
            return;
        mapDom.insert(pScene, QString());
        view.offscreenView()->page()->runJavaScript(QStringLiteral("document.documentElement.outerHTML"),
                                                    [&mapDom, pScene](const QVariant &v) {
                                                        mapDom.insert(pScene, v.toString());
                                                    });
    });

    QElapsedTimer timer;
    timer.start();
    view.showDocument(&doc);
    const auto settled = [&](const QList<MUScene *> &lsScenes) {
        if (!view.isRendererIdle())
            return false;
        for (MUScene *pScene : lsScenes) {
            if (!view.cache().contains(pScene) || view.isOutdated(pScene))
                return false;
        }
        return true;
    };
    QList<MUScene *> lsVisible = visibleScenes(view);
    if (!waitFor([&]() { return settled(lsVisible); }, 120000)) {
        std::fprintf(stderr, "(a) the pictures did not come\n");
        return 1;
    }
    const double dShownMs = bench::msSince(timer);

    // (b) an opacity change of the first element of the second visible scene.
    MUScene *pChanged = lsVisible.value(1, lsVisible.first());
    MUElement *pElement = pChanged->getChildren().first();
    int nChangedGrabs = 0;
    QObject::connect(&view, &MUSceneThumbnailView::thumbnailGrabbed, &view, [&](MUScene *pScene) {
        if (pScene == pChanged)
            ++nChangedGrabs;
    });
    timer.restart();
    auto *pCommand = new MUCommand(&doc, QStringLiteral("Change Opacity"), nullptr, nullptr);
    auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeOpacity, &doc, 1, false);
    pAction->m_lsParams.append(new MUCmdParam(pElement, false));
    pAction->m_lsParams.append(new MUCmdParam(0.25));
    pAction->m_lsParams.append(new MUCmdParam(pElement->getInherits(qMakePair(0, 0))));
    pAction->m_lsParams.append(new MUCmdParam(0));
    pAction->m_lsParams.append(new MUCmdParam(0));
    pCommand->addAction(pAction);
    doc.submitCommand(pCommand, false);
    if (!waitFor([&]() { return nChangedGrabs > 0 && settled({pChanged}); }, 60000)) {
        std::fprintf(stderr, "(b) the new picture did not come\n");
        return 1;
    }
    const double dChangeMs = bench::msSince(timer);

    if (!waitFor([&]() {
            for (MUScene *pScene : lsVisible) {
                if (mapDom.value(pScene).isEmpty())
                    return false;
            }
            return true;
        }, 20000)) {
        std::fprintf(stderr, "the pages' DOM was not captured\n");
        return 1;
    }
    const QSize size = view.offscreenView()->size();
    const QRegularExpression reScript(QStringLiteral("<script\\b[^>]*>[\\s\\S]*?</script>"),
                                      QRegularExpression::CaseInsensitiveOption);
    double dReferenceSum = 0;
    double dReferenceChanged = 0;
    for (MUScene *pScene : lsVisible) {
        QString strHtml = mapDom.value(pScene);
        strHtml.remove(reScript);
        const double dMs = referenceMs(strHtml, QUrl::fromLocalFile(strPageFolder), size);
        dReferenceSum += dMs;
        if (pScene == pChanged)
            dReferenceChanged = dMs;
    }
    std::printf("thumbnail %dx%d, %d visible scenes of %d\n", size.width(), size.height(), int(lsVisible.size()),
                nScenes);
    std::printf("(a) panel shown to settled pictures: %.1f ms; reference sum %.1f ms; ratio %.2f (target <= 1.5)\n",
                dShownMs, dReferenceSum, dShownMs / dReferenceSum);
    std::printf("(b) opacity change to its new picture: %.1f ms; reference %.1f ms; ratio %.2f (target <= 1.5)\n",
                dChangeMs, dReferenceChanged, dChangeMs / dReferenceChanged);
    bench::row("thumbnails shown / plain pages", dShownMs / dReferenceSum, "<=", 1.5);
    bench::row("thumbnail after a change / plain page", dChangeMs / dReferenceChanged, "<=", 1.5);
    return 0;
}
