// How the cost of a project grows with its size: the generated projects of
// three series (tests/bench/scaleseries.h: keys on one element, elements in
// one scene, scenes), each at three sizes, opened in the editor of the real
// host with the designer plugin, drawn (canvas, timeline, inspector), saved
// and closed, and read by the model alone in a process of its own. Each
// step runs in a fresh process, the editor from File > Open while it shows
// its welcome page.
//  - per series, the time (open to drawn, save, close) and the peak memory
//    at the largest size against the next size down: within 12 times for ten
//    times the size, 6 times for five times;
//  - at the largest size, the time to the drawn editor against the model's
//    own read of the same file (within 3 times), and the memory the editor
//    took for the project against the model's (within 2 times).
// Memory is how far the peak resident set of the process and of every
// process it started rose from before the open until after the save, so
// that the editor's own start (pages, docks) counts on neither side.
// Three more series time one step alone, at three sizes ten times apart,
// within 12 times from the middle size to the largest:
//  - resources: one import of N small image files into a project drawn in
//    the editor, the resources dock shown, until the window has painted;
//  - paste: one paste of N copies of one named element into a project
//    drawn in the editor, until the canvas has drawn them all;
//  - thumbnails: the Scenes dock's pictures of a project of N scenes and
//    200 resources, scrolled through until every scene's was drawn once.
// Usage: bench_scale_series_bench [SERIES ...]
//            (keys, elements, scenes, resources, paste, thumbnails)
//        bench_scale_series_bench --write SERIES SIZE FILE
//        bench_scale_series_bench --model FILE | --editor FILE ELEMENTS
//        bench_scale_series_bench --step SERIES SIZE FOLDER
// The last three run one step on a project, for profiling.
#include "benchmain.h"
#include "benchpage.h"
#include "benchrow.h"
#include "benchsupport.h"
#include "scaleseries.h"

#include "canvas/mucanvas.h"
#include "commands/canvas/mucanvaspaste.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/services/mupromptservice.h"
#include "panels/resources/muresourcepanel.h"
#include "panels/scenes/muhtmlexposingthumbnail.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "plugin/mudesignerplugin.h"
#include "ui/mueditor.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QImage>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// A step that has not ended by then has failed; the largest projects take
// minutes on a loaded machine.
constexpr int kGuardMs = 20 * 60 * 1000;
// How long an author looks at the welcome page before choosing a project.
constexpr int kIdleMs = 2000;

QByteArray fileBytes(const QString &strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A field of /proc/PID/status in KiB, 0 when there is none.
long statusKiB(long nPid, const char *pszField)
{
    const QList<QByteArray> lsLines = fileBytes(QStringLiteral("/proc/%1/status").arg(nPid)).split('\n');
    for (const QByteArray &baLine : lsLines) {
        if (baLine.startsWith(pszField))
            return baLine.mid(int(qstrlen(pszField))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The peak resident set in KiB of this process and of each process it
// started, by process id.
QMap<long, long> treePeaksKiB()
{
    QMap<long, long> mapParent;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool bOk = false;
        const long nPid = it.fileName().toLong(&bOk);
        if (!bOk)
            continue;
        const QByteArray baStat = fileBytes(it.filePath() + QStringLiteral("/stat"));
        const int nClose = baStat.lastIndexOf(')');
        if (nClose >= 0)
            mapParent.insert(nPid, baStat.mid(nClose + 2).split(' ').value(1).toLong());
    }
    const long nSelf = long(::getpid());
    QMap<long, long> mapPeaks;
    for (auto itPid = mapParent.cbegin(); itPid != mapParent.cend(); ++itPid) {
        long nAt = itPid.key();
        int nSteps = 0;
        while (nAt > 1 && nAt != nSelf && nSteps++ < 64)
            nAt = mapParent.value(nAt, 0);
        if (nAt == nSelf)
            mapPeaks.insert(itPid.key(), statusKiB(itPid.key(), "VmHWM:"));
    }
    return mapPeaks;
}

// MiB by which the peaks of the processes that run now rose since
// mapBefore; a process started since counts whole.
double peakRiseMiB(const QMap<long, long> &mapBefore)
{
    const QMap<long, long> mapNow = treePeaksKiB();
    long nRise = 0;
    for (auto it = mapNow.cbegin(); it != mapNow.cend(); ++it)
        nRise += it.value() - qMin(it.value(), mapBefore.value(it.key(), 0));
    return nRise / 1024.0;
}

bool waitFor(const std::function<bool()> &fn)
{
    return bench::waitFor(fn, kGuardMs);
}

QVariant eval(QWebEnginePage *pPage, const QString &strScript)
{
    return bench::evalJs(pPage, strScript, kGuardMs);
}

// One line the parent reads: "figures NAME VALUE ...".
void reportFigures(const QList<QPair<const char *, double>> &lsFigures)
{
    std::printf("figures");
    for (const auto &figure : lsFigures)
        std::printf(" %s %.3f", figure.first, figure.second);
    std::printf("\n");
    std::fflush(stdout);
}

int runModel(const QString &strFile)
{
    MUMessageBoxResponder responder;
    const QMap<long, long> mapBefore = treePeaksKiB();
    QElapsedTimer timer;
    timer.start();
    MUDocument doc;
    doc.setFileName(strFile);
    if (!doc.open()) {
        std::fprintf(stderr, "the model could not read %s\n", qPrintable(strFile));
        return 1;
    }
    const double dMs = bench::msSince(timer);
    reportFigures({{"read", dMs}, {"memory", peakRiseMiB(mapBefore)}});
    return 0;
}

// Waits until the canvas of pPage shows nElements elements and has drawn a
// frame with them.
bool waitCanvasDrawn(QWebEnginePage *pPage, int nElements)
{
    const QString strCount =
        QStringLiteral("document.querySelectorAll('#stage .murel-element[data-id]').length >= %1").arg(nElements);
    if (!waitFor([&] { return eval(pPage, strCount).toBool(); }))
        return false;
    eval(pPage, "window.__drawn = false; requestAnimationFrame(() => setTimeout(() => { window.__drawn = true; })); 1");
    return waitFor([&] { return eval(pPage, "window.__drawn === true").toBool(); });
}

// From File > Open in an idle editor: until the canvas shows nElements
// elements of the scene and has drawn a frame with them, and the window
// (timeline, inspector, docks) has painted; then the save and the close.
int runEditor(const QString &strFile, int nElements)
{
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    auto *pSettings = new QSettings(dir.filePath("murel.ini"), QSettings::IniFormat);
    ExtensionSystem::PluginManager::setSettings(pSettings);
    int nExit = 1;
    {
        MUHost host;
        host.pluginManager()->addStaticPlugin(new MUDesignerPlugin(MUDesignerPlugin::productDockRows()),
                                              QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        if (!host.start({}, {}))
            return 1;
        MainWindow *pWindow = host.mainWindow();
        pWindow->resize(1400, 1000);
        pWindow->show();
        auto *pWelcome = pWindow->findChild<QWebEngineView *>(QStringLiteral("welcome_view"));
        if (!pWelcome || !waitFor([&] { return eval(pWelcome->page(), "document.readyState === 'complete'").toBool(); }))
            return 1;
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < kIdleMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

        const QByteArray baBefore = fileBytes(strFile);
        const QMap<long, long> mapBefore = treePeaksKiB();
        QElapsedTimer timer;
        timer.start();
        if (!pWindow->openDocument(strFile)) {
            std::fprintf(stderr, "the editor could not open %s\n", qPrintable(strFile));
            return 1;
        }
        const double dOpenMs = bench::msSince(timer);
        QPointer<MUDocument> pDocument =
            qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
        if (!pEditor)
            return 1;
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        if (!waitCanvasDrawn(pPage, nElements)) {
            std::fprintf(stderr, "the canvas did not show the elements\n");
            return 1;
        }
        const double dCanvasMs = bench::msSince(timer);
        // What was posted for the window until now runs; then every shown
        // widget paints, the timeline and the inspector among them.
        QCoreApplication::processEvents();
        pWindow->grab();
        const double dDrawnMs = bench::msSince(timer);

        timer.restart();
        if (!pWindow->saveActiveDocument()) {
            std::fprintf(stderr, "the editor could not save\n");
            return 1;
        }
        const double dSaveMs = bench::msSince(timer);
        const bool bSame = fileBytes(strFile) == baBefore;
        // Measured before the close: the renderer processes are all still
        // there.
        const double dMiB = peakRiseMiB(mapBefore);

        timer.restart();
        if (!pWindow->closeActiveDocument() || !waitFor([&] { return pDocument.isNull(); })) {
            std::fprintf(stderr, "the editor did not close the project\n");
            return 1;
        }
        const double dCloseMs = bench::msSince(timer);
        std::fprintf(stderr, "open returned after %.0f ms, canvas drawn after %.0f ms; saved bytes unchanged: %s\n",
                     dOpenMs, dCanvasMs, bSame ? "yes" : "NO");
        reportFigures({{"drawn", dDrawnMs}, {"save", dSaveMs}, {"close", dCloseMs}, {"memory", dMiB}});
        nExit = bSame ? 0 : 1;
    }
    ExtensionSystem::PluginManager::setSettings(nullptr); // it owns the settings
    return nExit;
}

// The series that time one step alone.
struct StepSeries
{
    const char *pszName;
    const char *pszRow;
    int anSizes[3]; // smallest first
};

const StepSeries kStepSeries[] = {
    {"resources", "resources: import time", {10, 100, 1000}},
    {"paste", "paste: time", {10, 100, 1000}},
    {"thumbnails", "thumbnails: time", {10, 100, 1000}},
};

// Opens strFile in an editor that has shown its welcome page for a while,
// waits until its canvas has drawn nElements elements, and runs fnStep;
// fnStep's answer is the exit code.
int withEditor(const QString &strFile, int nElements,
               const std::function<int(MainWindow *, MUDocument *, MUEditor *)> &fnStep)
{
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    auto *pSettings = new QSettings(dir.filePath("murel.ini"), QSettings::IniFormat);
    ExtensionSystem::PluginManager::setSettings(pSettings);
    int nExit = 1;
    {
        MUHost host;
        host.pluginManager()->addStaticPlugin(new MUDesignerPlugin(MUDesignerPlugin::productDockRows()),
                                              QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        if (!host.start({}, {}))
            return 1;
        MainWindow *pWindow = host.mainWindow();
        pWindow->resize(1400, 1000);
        pWindow->show();
        auto *pWelcome = pWindow->findChild<QWebEngineView *>(QStringLiteral("welcome_view"));
        if (!pWelcome || !waitFor([&] { return eval(pWelcome->page(), "document.readyState === 'complete'").toBool(); }))
            return 1;
        if (!pWindow->openDocument(strFile)) {
            std::fprintf(stderr, "the editor could not open %s\n", qPrintable(strFile));
            return 1;
        }
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
        if (!pEditor || !waitCanvasDrawn(pEditor->getCanvas()->page(), nElements)) {
            std::fprintf(stderr, "the canvas did not draw the project\n");
            return 1;
        }
        QCoreApplication::processEvents();
        pWindow->grab();
        nExit = fnStep(pWindow, pDocument, pEditor);
    }
    ExtensionSystem::PluginManager::setSettings(nullptr); // it owns the settings
    return nExit;
}

// One import of nFiles small pictures, the resources dock shown: until the
// command ran and the window painted.
int stepImport(const QString &strFolder, int nFiles)
{
    const QString strFile = strFolder + QStringLiteral("/project/Scale.murel");
    if (!bench::writeScaleProject(QStringLiteral("elements"), bench::kElementsPerScene, strFile))
        return 1;
    QStringList lsFiles;
    QDir().mkpath(strFolder + QStringLiteral("/import"));
    for (int i = 0; i < nFiles; ++i) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(QRgb(0xff000000u | uint((i + 1) * 2654435761u % 0xffffffu))));
        lsFiles << strFolder + QStringLiteral("/import/frame%1.png").arg(i + 1);
        if (!image.save(lsFiles.last(), "PNG"))
            return 1;
    }
    return withEditor(strFile, bench::kElementsPerScene, [&](MainWindow *pWindow, MUDocument *pDocument, MUEditor *) {
        auto *pDock = pWindow->findChild<QDockWidget *>(QStringLiteral("spResourcesWidget"));
        auto *pPanel = pWindow->findChild<MUResourcePanel *>();
        if (!pDock || !pPanel)
            return 1;
        pDock->show();
        pDock->raise();
        QCoreApplication::processEvents();
        pWindow->grab();
        const int nBefore = pDocument->getResourceManager()->getIdResourceMap().size();
        QElapsedTimer timer;
        timer.start();
        pPanel->importResourcesFromFiles(lsFiles);
        QCoreApplication::processEvents();
        pWindow->grab();
        const double dMs = bench::msSince(timer);
        const int nAdded = pDocument->getResourceManager()->getIdResourceMap().size() - nBefore;
        if (nAdded != nFiles) {
            std::fprintf(stderr, "%d of %d files imported\n", nAdded, nFiles);
            return 1;
        }
        reportFigures({{"time", dMs}});
        return 0;
    });
}

// One paste of nCopies copies of one named element: until the canvas drew
// them all.
int stepPaste(const QString &strFolder, int nCopies)
{
    const QString strFile = strFolder + QStringLiteral("/project/Scale.murel");
    if (!bench::writeScaleProject(QStringLiteral("elements"), 1, strFile))
        return 1;
    return withEditor(strFile, 1, [&](MainWindow *pWindow, MUDocument *pDocument, MUEditor *pEditor) {
        MUScene *pScene = pDocument->getSceneManager()->getCurrentScene();
        MUElement *pElement = pScene ? pScene->getChildren().value(0) : nullptr;
        if (!pElement)
            return 1;
        // As a copy of the element puts it on the clipboard.
        QJsonObject joEntry;
        pElement->serialize(joEntry);
        joEntry.insert(QStringLiteral("globalLeft"), pElement->getComputedLeft());
        joEntry.insert(QStringLiteral("globalTop"), pElement->getComputedTop());
        joEntry.insert(QStringLiteral("currentBreakpoint"), QJsonArray{0, 0});
        QJsonArray jaEntries;
        for (int i = 0; i < nCopies; ++i)
            jaEntries.append(joEntry);
        MUCanvasPaste::Placement placement;
        placement.bOwnPlace = true;
        QElapsedTimer timer;
        timer.start();
        const MUCanvasPaste::ElementPaste paste =
            MUCanvasPaste::pasteElements(pDocument, jaEntries, pDocument, pScene, true, placement);
        MUCanvasPaste::submit(pDocument, paste);
        if (!waitCanvasDrawn(pEditor->getCanvas()->page(), nCopies + 1)) {
            std::fprintf(stderr, "the canvas did not draw the copies\n");
            return 1;
        }
        QCoreApplication::processEvents();
        pWindow->grab();
        const double dMs = bench::msSince(timer);
        QSet<QString> setNames;
        for (MUElement *pChild : pScene->getChildren())
            setNames.insert(pChild->getName());
        if (setNames.size() != nCopies + 1) {
            std::fprintf(stderr, "the copies' names are not all different\n");
            return 1;
        }
        reportFigures({{"time", dMs}});
        return 0;
    });
}

// The Scenes dock's pictures of nScenes scenes: from showing the project,
// scrolled a page at a time once the pictures shown have settled, until
// every scene's picture was drawn (past the cache's size, the current
// scene's is drawn again where it is, out of view). The page's render process is
// started before, on a project of one scene.
int stepThumbnails(const QString &strFolder, int nScenes)
{
    const QString strFile = strFolder + QStringLiteral("/project/Scale.murel");
    if (!bench::writeScaleProject(QStringLiteral("thumbnails"), nScenes, strFile))
        return 1;
    MUMessageBoxResponder responder;
    MainWindow window;
    MUDocument doc;
    doc.setFileName(strFile);
    if (!doc.open())
        return 1;
    MUSceneThumbnailView view(nullptr, nullptr);
    view.resize(220, 800);
    view.show();
    QTemporaryDir warmDir;
    MUDocument warmDoc;
    bench::ScaleProject warmProject;
    if (!bench::useFolder(warmDir) || !bench::buildScaleProject(warmDoc, warmDir.path(), 1, 1, warmProject))
        return 1;
    warmDoc.getSceneManager()->getScenes().first()->setSelected(true);
    view.showDocument(&warmDoc);
    MUScene *pWarmScene = warmDoc.getSceneManager()->getScenes().first();
    if (!waitFor([&]() { return view.cache().contains(pWarmScene) && view.isRendererIdle(); })) {
        std::fprintf(stderr, "the thumbnail page did not draw\n");
        return 1;
    }
    QSet<MUScene *> setDrawn;
    QObject::connect(&view, &MUSceneThumbnailView::thumbnailGrabbed, &view,
                     [&](MUScene *pScene) { setDrawn.insert(pScene); });
    const QList<MUScene *> lsScenes = doc.getSceneManager()->getScenes();
    const auto visible = [&]() {
        const QRectF area = view.mapToScene(view.viewport()->rect()).boundingRect();
        QList<MUScene *> ls;
        for (int i = 0; i < view.getCount(); ++i) {
            auto *pItem = static_cast<MUSceneThumbnailItem *>(view.getItem(i));
            if (pItem->sceneBoundingRect().intersects(area))
                ls << pItem->getScene();
        }
        return ls;
    };
    QElapsedTimer timer;
    timer.start();
    view.showDocument(&doc);
    QScrollBar *pScroll = view.verticalScrollBar();
    for (;;) {
        const QList<MUScene *> lsShown = visible();
        const bool bSettled = waitFor([&]() {
            if (!view.isRendererIdle())
                return false;
            for (MUScene *pScene : lsShown) {
                if (!view.cache().contains(pScene) || view.isOutdated(pScene))
                    return false;
            }
            return true;
        });
        if (!bSettled)
            return 1;
        if (pScroll->value() >= pScroll->maximum())
            break;
        pScroll->setValue(pScroll->value() + view.viewport()->height());
    }
    const double dMs = bench::msSince(timer);
    for (MUScene *pScene : lsScenes) {
        if (!setDrawn.contains(pScene)) {
            std::fprintf(stderr, "a scene's picture was not drawn\n");
            return 1;
        }
    }
    view.showDocument(nullptr);
    reportFigures({{"time", dMs}});
    return 0;
}

int runStep(const QString &strSeries, int nSize, const QString &strFolder)
{
    if (strSeries == QLatin1String("resources"))
        return stepImport(strFolder, nSize);
    if (strSeries == QLatin1String("paste"))
        return stepPaste(strFolder, nSize);
    if (strSeries == QLatin1String("thumbnails"))
        return stepThumbnails(strFolder, nSize);
    std::fprintf(stderr, "no series %s\n", qPrintable(strSeries));
    return 1;
}

// Runs this program with lsArgs and reads its figures; empty when it failed.
QMap<QString, double> runChild(const QStringList &lsArgs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), lsArgs);
    if (!process.waitForFinished(kGuardMs)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not end in time\n", qPrintable(lsArgs.join(' ')));
        return {};
    }
    QMap<QString, double> mapFigures;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return mapFigures;
    for (const QByteArray &baLine : process.readAllStandardOutput().split('\n')) {
        if (!baLine.startsWith("figures "))
            continue;
        const QList<QByteArray> lsParts = baLine.mid(8).split(' ');
        for (int i = 0; i + 1 < lsParts.size(); i += 2)
            mapFigures.insert(QString::fromLatin1(lsParts.at(i)), lsParts.at(i + 1).toDouble());
    }
    return mapFigures;
}

// Elements the canvas shows of the project's first scene.
int shownElements(const QString &strSeries, int nSize)
{
    if (strSeries == QLatin1String("elements"))
        return nSize;
    return strSeries == QLatin1String("scenes") ? bench::kElementsPerScene : 1;
}

void row(const QString &strName, double dMeasured, double dAim)
{
    bench::row(qPrintable(strName), dMeasured, "<=", dAim);
}

} // namespace

int benchMain(QApplication &app, int, char **)
{
    QStringList lsArgs = app.arguments().mid(1);
    const QString strMode = lsArgs.value(0);
    if (strMode == QLatin1String("--write") && lsArgs.size() == 4)
        return bench::writeScaleProject(lsArgs.at(1), lsArgs.at(2).toInt(), lsArgs.at(3)) ? 0 : 1;
    if (strMode == QLatin1String("--model") && lsArgs.size() == 2)
        return runModel(lsArgs.at(1));
    if (strMode == QLatin1String("--editor") && lsArgs.size() == 3)
        return runEditor(lsArgs.at(1), lsArgs.at(2).toInt());
    if (strMode == QLatin1String("--step") && lsArgs.size() == 4)
        return runStep(lsArgs.at(1), lsArgs.at(2).toInt(), lsArgs.at(3));

    if (qEnvironmentVariableIsEmpty("MUREL_RESOURCE_PATH"))
        qputenv("MUREL_RESOURCE_PATH", QDir(app.applicationDirPath() + "/../bin").absolutePath().toLocal8Bit());
    QTemporaryDir dir;
    if (!bench::useFolder(dir))
        return 1;
    int nExit = 0;
    for (const bench::ScaleSeries &series : bench::kScaleSeries) {
        const QString strSeries = QString::fromLatin1(series.pszName);
        if (!lsArgs.isEmpty() && !lsArgs.contains(strSeries))
            continue;
        // Per size: the editor's time (drawn, saved, closed) and memory, and
        // the model's.
        double adTime[3] = {}, adMemory[3] = {}, adDrawn[3] = {}, adModel[3] = {}, adModelMemory[3] = {};
        bool bComplete = true;
        for (int i = 0; i < 3 && bComplete; ++i) {
            const int nSize = series.anSizes[i];
            const QString strFile = dir.filePath(QStringLiteral("%1%2/Scale.murel").arg(strSeries).arg(nSize));
            QElapsedTimer timer;
            timer.start();
            if (!bench::writeScaleProject(strSeries, nSize, strFile)) {
                bComplete = false;
                break;
            }
            std::printf("%s %d: generated in %.0f ms, %.1f MiB\n", qPrintable(strSeries), nSize, bench::msSince(timer),
                        QFileInfo(strFile).size() / 1048576.0);
            const QMap<QString, double> mapModel = runChild({QStringLiteral("--model"), strFile});
            const QMap<QString, double> mapEditor =
                runChild({QStringLiteral("--editor"), strFile, QString::number(shownElements(strSeries, nSize))});
            if (mapModel.isEmpty() || mapEditor.isEmpty()) {
                std::fprintf(stderr, "%s %d: a step failed\n", qPrintable(strSeries), nSize);
                bComplete = false;
                break;
            }
            adDrawn[i] = mapEditor.value("drawn");
            adTime[i] = adDrawn[i] + mapEditor.value("save") + mapEditor.value("close");
            adMemory[i] = mapEditor.value("memory");
            adModel[i] = mapModel.value("read");
            adModelMemory[i] = mapModel.value("memory");
            std::printf("%s %d: model read %.0f ms, %.1f MiB; editor drawn %.0f ms, saved %.0f ms, closed %.0f ms, "
                        "%.1f MiB\n",
                        qPrintable(strSeries), nSize, adModel[i], adModelMemory[i], adDrawn[i],
                        mapEditor.value("save"), mapEditor.value("close"), adMemory[i]);
            std::fflush(stdout);
            QDir(QFileInfo(strFile).path()).removeRecursively();
        }
        if (!bComplete) {
            nExit = 1;
            continue;
        }
        const int nFactor = series.anSizes[2] / series.anSizes[1];
        const double dAim = nFactor >= 10 ? 12 : 6;
        const QString strLargest = QStringLiteral("%1 %2").arg(series.anSizes[2]).arg(strSeries);
        row(QStringLiteral("%1: time, %2 / %3").arg(strSeries).arg(series.anSizes[2]).arg(series.anSizes[1]),
            adTime[2] / adTime[1], dAim);
        row(QStringLiteral("%1: memory, %2 / %3").arg(strSeries).arg(series.anSizes[2]).arg(series.anSizes[1]),
            adMemory[2] / qMax(adMemory[1], 1.0), dAim);
        row(QStringLiteral("%1: drawn / model read").arg(strLargest), adDrawn[2] / adModel[2], 3);
        row(QStringLiteral("%1: memory / model's").arg(strLargest), adMemory[2] / qMax(adModelMemory[2], 1.0), 2);
        bench::reported(qPrintable(QStringLiteral("%1: drawn").arg(strLargest)), adDrawn[2]);
        bench::reported(qPrintable(QStringLiteral("%1: saved + closed").arg(strLargest)), adTime[2] - adDrawn[2]);
        bench::reported(qPrintable(QStringLiteral("%1: model read").arg(strLargest)), adModel[2]);
    }
    for (const StepSeries &series : kStepSeries) {
        const QString strSeries = QString::fromLatin1(series.pszName);
        if (!lsArgs.isEmpty() && !lsArgs.contains(strSeries))
            continue;
        double adTime[3] = {};
        bool bComplete = true;
        for (int i = 0; i < 3 && bComplete; ++i) {
            const int nSize = series.anSizes[i];
            const QString strFolder = dir.filePath(QStringLiteral("%1%2").arg(strSeries).arg(nSize));
            const QMap<QString, double> mapStep =
                runChild({QStringLiteral("--step"), strSeries, QString::number(nSize), strFolder});
            QDir(strFolder).removeRecursively();
            if (mapStep.isEmpty()) {
                std::fprintf(stderr, "%s %d: the step failed\n", qPrintable(strSeries), nSize);
                bComplete = false;
                break;
            }
            adTime[i] = mapStep.value("time");
            std::printf("%s %d: %.0f ms\n", qPrintable(strSeries), nSize, adTime[i]);
            std::fflush(stdout);
        }
        if (!bComplete) {
            nExit = 1;
            continue;
        }
        row(QStringLiteral("%1, %2 / %3").arg(QLatin1String(series.pszRow)).arg(series.anSizes[2]).arg(series.anSizes[1]),
            adTime[2] / adTime[1], 12);
        bench::reported(qPrintable(QStringLiteral("%1 %2: %3").arg(series.anSizes[2]).arg(strSeries).arg(
                            QString::fromLatin1(series.pszRow).section(QLatin1Char(':'), 1).trimmed())),
                        adTime[2]);
    }
    return nExit;
}
