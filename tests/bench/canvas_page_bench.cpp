// The built canvas page in Qt WebEngine with the real canvas, host channel
// and a saved project of 1,000 boxes (each its own fill and border):
//  1. the scene packet, from its arrival in the page to the end of the next
//     frame, against building 1,000 divs with the same boxes, fills and
//     borders by plain DOM calls in the shown stage, also to the end of the
//     next frame;
//  2. 1,000 real move packets (dataChangedToJS, as the canvas sends them
//     for moves made elsewhere) against the same moves as direct style
//     writes, sent over the same web channel by a test object; each from
//     the arrival of the first message to the end of the frame after the
//     last.
//  3. playback: one box whose Left runs through 200,000 keys against one
//     through 1,000 (40 ms apart, as scripts/gen-keys-project.py makes
//     them), played on the canvas; each frame timed from the page's first
//     animation-frame callback to the end of that frame, the median of 60
//     frames of play.
// "End of the next frame": a task posted from a requestAnimationFrame
// callback, which runs once that frame's style, layout and paint are done.
// Medians of the runs. The page must be shown to get frames: run it with a
// display (xvfb-run) or QT_QPA_PLATFORM=offscreen; the frame interval the
// page saw is printed.
// Usage: bench_canvas_page_bench [runs]  (MUREL_BENCH_PACKET=file writes the scene packet)
#include "benchmain.h"
#include "benchpage.h"
#include "benchsupport.h"
#include "benchrow.h"
#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "plugin/mudesignerplugin.h"
#include "ui/mueditor.h"
#include "ui/imessagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>

// Where an element is drawn from its parent's left, as a length: the canvas
// places its elements by their transforms.
const char *const kShownLeftJs =
    "((el) => `${parseFloat(el.style.left) + new DOMMatrixReadOnly(getComputedStyle(el).transform === 'none' ? undefined"
    " : getComputedStyle(el).transform).m41}px`)";

// The test object of the baseline: one signal carrying [id, left, top].
class StyleWriter : public QObject
{
    Q_OBJECT
signals:
    void styleWrite(QString strWrite);
};

namespace {

void wait(int nMs)
{
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

QVariant eval(QWebEnginePage *pPage, const QString &strScript)
{
    return bench::evalJs(pPage, strScript, 30000);
}

bool waitFor(const std::function<bool()> &fn, int nMs = 30000)
{
    return bench::waitFor(fn, nMs);
}

// Timing hooks in the page. A hook put first on a signal notes the arrival;
// one put last (after the page's own handler) asks for the end of the next
// frame. Results go to __bench.results as [kind, ms].
const char *kHooksJs = R"JS(
(() => {
  const B = { results: [], armScene: false, armPackets: 0, armWrites: 0, frames: [] };
  window.__bench = B;
  const { endOfFrame, first, timePackets, openChannel } = window.__benchKit;
  const bridge = MurelCanvas.bridge;
  let sceneAt = null;
  if (!first(bridge, 'currentSceneChanged', (has) => { if (has && B.armScene) sceneAt = performance.now(); })) return false;
  bridge.currentSceneChanged.connect((has) => {
    if (!has || !B.armScene || sceneAt === null) return;
    B.armScene = false;
    const t0 = sceneAt;
    sceneAt = null;
    endOfFrame((t1) => B.results.push(['scene', t1 - t0]));
  });
  if (!timePackets(B)) return false;
  // The baseline's own client of the same channel.
  openChannel((channel) => {
    const writer = channel.objects.bench_writer;
    let writes = null;
    writer.styleWrite.connect((text) => {
      if (!B.armWrites) return;
      if (!writes) writes = { t0: performance.now(), n: 0 };
      const [id, left, top] = JSON.parse(text);
      const el = B.byId.get(id);
      el.style.left = `${left}px`;
      el.style.top = `${top}px`;
      if (++writes.n < B.armWrites) return;
      const t0 = writes.t0;
      writes = null;
      B.armWrites = 0;
      endOfFrame((t1) => B.results.push(['writes', t1 - t0]));
    });
    B.writerReady = true;
  });
  // Plain DOM: the same boxes, fills and borders as divs in the stage. The
  // page hides the stage while it shows no scene, and hidden divs are never
  // styled, laid out or painted: they are drawn in the shown stage, and
  // once in the hidden one for the figure measured that way before.
  B.plainDivs = (boxes, shown) => {
    if (shown) document.body.classList.remove('no-scene');
    const t0 = performance.now();
    const stage = document.getElementById('stage');
    const holder = document.createElement('div');
    holder.style.position = 'absolute';
    holder.style.left = '0';
    holder.style.top = '0';
    stage.appendChild(holder);
    for (const [left, top, width, height, fill, border] of boxes) {
      const d = document.createElement('div');
      d.style.position = 'absolute';
      d.style.boxSizing = 'border-box';
      d.style.left = `${left}px`;
      d.style.top = `${top}px`;
      d.style.width = `${width}px`;
      d.style.height = `${height}px`;
      d.style.backgroundColor = fill;
      d.style.border = border;
      holder.appendChild(d);
    }
    endOfFrame((t1) => {
      B.results.push([shown ? 'divs' : 'hiddenDivs', t1 - t0]);
      holder.remove();
      if (shown) document.body.classList.add('no-scene');
    });
  };
  // The frame interval the page gets.
  let last = 0;
  const tick = (now) => {
    if (last) B.frames.push(now - last);
    last = now;
    if (B.frames.length < 60) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return true;
})()
)JS";

// Frame times of the page while it plays: every animation-frame callback
// the page asks for goes through a wrapper, and the first of each frame
// notes the time and asks for the end of that frame. With __play.arm = n,
// the next n frames go to __play.frames (ms).
const char *kPlayJs = R"JS(
(() => {
  const P = { frames: [], arm: 0 };
  window.__play = P;
  const raf = window.requestAnimationFrame.bind(window);
  let frameAt = null;
  window.requestAnimationFrame = (cb) => raf((now) => {
    if (P.arm > 0 && frameAt !== now) {
      frameAt = now;
      const t0 = performance.now();
      const ch = new MessageChannel();
      ch.port1.onmessage = () => {
        if (P.arm <= 0) return;
        P.arm -= 1;
        P.frames.push(performance.now() - t0);
      };
      ch.port2.postMessage(0);
    }
    cb(now);
  });
  return true;
})()
)JS";

// A project of one box whose Left runs through nKeys keys 40 ms apart.
bool writeKeysProject(const QString &strFile, int nKeys)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(1000, 500, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->setSizeW(100);
    pBox->setSizeH(100);
    pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
    pBox->getBackground()->setSolidColor(QColor(200, 40, 40));
    if (pScene->addElement(pBox, -1, nullptr) < 0)
        return false;
    QJsonArray jaKeys;
    for (int i = 0; i < nKeys; ++i) {
        const QJsonObject joValue{{"val", double(i % 500)}};
        jaKeys.append(QJsonObject{{"time", i * 40}, {"type", 6}, {"value", joValue}, {"value_minus", joValue}});
    }
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pBox, LayoutKey(0, 0));
    pKeyframe->parse(QJsonObject{{"unit", "px"}, {"keyValues", jaKeys}, {"keyframeSegments", QJsonArray()}});
    auto *pAnimation = new MUAnimation(pBox);
    pAnimation->addKeyframe(pKeyframe);
    pScene->getTimelineManager()->getMainTimeline()->addAnimation(pAnimation, LayoutKey(0, 0));
    return document.save();
}

// The median time of 60 frames of play of the project's main timeline on
// the canvas, in ms; negative when the page did not play.
double playbackFrameMs(MUHost &host, const QString &strFile)
{
    if (!host.mainWindow()->openDocument(strFile))
        return -1;
    auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
    if (!pEditor)
        return -1;
    MUCanvas *pCanvas = pEditor->getCanvas();
    QWebEnginePage *pPage = pCanvas->page();
    if (!waitFor([&] {
            return eval(pPage, "!!(window.MurelCanvas && MurelCanvas.bridge && "
                               "document.querySelectorAll('#stage .murel-element[data-id]').length >= 1)")
                .toBool();
        })
        || !eval(pPage, kPlayJs).toBool())
        return -1;
    wait(300);
    emit pCanvas->getExposingCanvas()->play(1000);
    // The first frames of play find the playhead where play starts.
    wait(300);
    eval(pPage, "__play.arm = 60; 1");
    if (!waitFor([&] { return eval(pPage, "__play.frames.length >= 60").toBool(); }, 120000))
        return -1;
    emit pCanvas->getExposingCanvas()->pause(2000);
    QVector<double> ls;
    for (const QJsonValue &jv : QJsonDocument::fromJson(eval(pPage, "JSON.stringify(__play.frames)").toString().toUtf8()).array())
        ls << jv.toDouble();
    const QString strLeft = eval(pPage, QStringLiteral("%1(document.querySelector('#stage .murel-element[data-id]:not([data-kind=\"8\"])'))").arg(kShownLeftJs)).toString();
    std::printf("  %s: frame %.2f ms (median of %d, %.2f to %.2f), the box at %s\n", qPrintable(QFileInfo(strFile).baseName()),
                bench::median(ls), int(ls.size()), *std::min_element(ls.begin(), ls.end()),
                *std::max_element(ls.begin(), ls.end()), qPrintable(strLeft));
    return bench::median(ls);
}

QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

int benchMain(QApplication &app, int argc, char **argv)
{
    const int nRuns = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const int nElements = 1000;
    if (qEnvironmentVariableIsEmpty("MUREL_RESOURCE_PATH"))
        qputenv("MUREL_RESOURCE_PATH", QDir(app.applicationDirPath() + "/../bin").absolutePath().toLocal8Bit());
    if (!QFile::exists(qEnvironmentVariable("MUREL_RESOURCE_PATH") + "/resources/canvas/mucanvas.js")) {
        std::fprintf(stderr, "no built canvas page under %s\n", qPrintable(qEnvironmentVariable("MUREL_RESOURCE_PATH")));
        return 1;
    }
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // The project: 1,000 boxes in a grid, each with its own fill and border.
    const QString strFile = dir.filePath("Boxes/Boxes.murel");
    QDir().mkpath(dir.filePath("Boxes"));
    QJsonArray jaBoxes;
    {
        MUDocument document;
        document.setFileName(strFile);
        if (!document.openTempDocument(1000, 500, 1, false))
            return 1;
        MUScene *pScene = document.getSceneManager()->getScenes().first();
        for (int i = 0; i < nElements; ++i) {
            MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
            pBox->setName(QStringLiteral("box%1").arg(i));
            const double dX = i % 50 * 20.0;
            const double dY = i / 50 * 25.0;
            pBox->setPositionX(dX);
            pBox->setPositionY(dY);
            pBox->setSizeW(16);
            pBox->setSizeH(20);
            const QColor fill = QColor::fromHsv(i * 7 % 360, 180, 220);
            const QColor line = QColor::fromHsv(i * 11 % 360, 255, 120);
            pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
            pBox->getBackground()->setSolidColor(fill);
            pBox->getBorder()->setStyle(MUBorder::BorderSolid);
            pBox->getBorder()->setWidth(1 + i % 3);
            pBox->getBorder()->setColor(line);
            pScene->addElement(pBox, -1, nullptr);
            jaBoxes.append(QJsonArray{dX, dY, 16, 20, rgb(fill), QStringLiteral("%1px solid %2").arg(1 + i % 3).arg(rgb(line))});
        }
        if (!document.save())
            return 1;
    }

    auto *pSettings = new QSettings(dir.filePath("murel.ini"), QSettings::IniFormat);
    ExtensionSystem::PluginManager::setSettings(pSettings);
    int nExit = 1;
    {
        MUHost host;
        host.pluginManager()->addStaticPlugin(new MUDesignerPlugin(MUDesignerPlugin::productDockRows()),
                                              QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        if (!host.start({}, {}))
            return 1;
        StyleWriter writer;
        host.mainWindow()->getChannel()->registerObject(QStringLiteral("bench_writer"), &writer);
        host.mainWindow()->resize(1400, 1000);
        host.mainWindow()->show();
        if (!host.mainWindow()->openDocument(strFile))
            return 1;
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
        if (!pEditor)
            return 1;
        MUCanvas *pCanvas = pEditor->getCanvas();
        MUHTMLExposingCanvas *pExposing = pCanvas->getExposingCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        if (!waitFor([&] {
                return eval(pPage, "!!(window.MurelCanvas && MurelCanvas.bridge && "
                                   "document.querySelectorAll('#stage .murel-element[data-id]').length >= 1000)")
                    .toBool();
            })) {
            std::fprintf(stderr, "the canvas page did not draw the scene\n");
            return 1;
        }
        if (!eval(pPage, bench::kPageKitJs).toBool() || !eval(pPage, kHooksJs).toBool() || !waitFor([&] { return eval(pPage, "!!__bench.writerReady").toBool(); })) {
            std::fprintf(stderr, "the timing hooks did not install\n");
            return 1;
        }
        eval(pPage, QStringLiteral("__bench.boxes = %1; 1").arg(QString::fromUtf8(QJsonDocument(jaBoxes).toJson(QJsonDocument::Compact))));
        auto results = [&](const QString &strKind) {
            return eval(pPage, QStringLiteral("JSON.stringify(__bench.results.filter((r) => r[0] === '%1').map((r) => r[1]))").arg(strKind))
                .toString();
        };
        auto count = [&](const QString &strKind) {
            return QJsonDocument::fromJson(results(strKind).toUtf8()).array().size();
        };
        auto times = [&](const QString &strKind) {
            QVector<double> ls;
            for (const QJsonValue &jv : QJsonDocument::fromJson(results(strKind).toUtf8()).array())
                ls << jv.toDouble();
            return ls;
        };
        auto clearScene = [&] {
            emit pExposing->currentSceneChanged(false, QString());
            waitFor([&] { return eval(pPage, "document.querySelectorAll('#stage .murel-element').length === 0").toBool(); });
            wait(100);
        };

        // MUREL_BENCH_PACKET names a file for the scene packet, to profile
        // the page elsewhere.
        if (!qEnvironmentVariableIsEmpty("MUREL_BENCH_PACKET")) {
            QFile file(qEnvironmentVariable("MUREL_BENCH_PACKET"));
            if (file.open(QIODevice::WriteOnly))
                file.write(pCanvas->buildScenePacket());
        }
        // 1. Drawing the scene packet against plain divs.
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            clearScene();
            eval(pPage, "__bench.armScene = true; 1");
            pCanvas->sendSceneDataToJS();
            if (!waitFor([&] { return count("scene") == nRun + 1; })) {
                std::fprintf(stderr, "no scene timing\n");
                return 1;
            }
            const int nDrawn = eval(pPage, "document.querySelectorAll('#stage .murel-element[data-id]').length").toInt();
            if (nDrawn < nElements) {
                std::fprintf(stderr, "the page drew %d elements\n", nDrawn);
                return 1;
            }
            clearScene();
            eval(pPage, "__bench.plainDivs(__bench.boxes, true); 1");
            if (!waitFor([&] { return count("divs") == nRun + 1; }))
                return 1;
            wait(100);
            eval(pPage, "__bench.plainDivs(__bench.boxes, false); 1");
            if (!waitFor([&] { return count("hiddenDivs") == nRun + 1; }))
                return 1;
        }
        pCanvas->sendSceneDataToJS();
        waitFor([&] {
            return eval(pPage, "document.querySelectorAll('#stage .murel-element[data-id]').length >= 1000").toBool();
        });
        wait(300);

        // 2. Real move packets: one command per element, made here and
        // undone, with the packets the canvas sent for the forward steps kept.
        MUScene *pScene = pCanvas->getCurrentScene();
        QList<MUElement *> lsElements = pScene->getChildren();
        QStringList lsPackets;
        QStringList lsWrites;
        {
            QMetaObject::Connection c = QObject::connect(pExposing, &MUHTMLExposingCanvas::dataChangedToJS,
                                                         [&](const QString &str) { lsPackets << str; });
            for (MUElement *pElement : lsElements) {
                const double dLeft = pElement->getPositionX() + 3;
                const double dTop = pElement->getPositionY() + 2;
                auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDocument, 0, false);
                pAction->prepareChangeGeometryParams(pElement);
                pAction->setChangeGeometryProperty(MU::PropLeft, dLeft);
                pAction->setChangeGeometryProperty(MU::PropTop, dTop);
                auto *pCommand = new MUCommand(pDocument, QStringLiteral("Move"), nullptr, nullptr);
                pCommand->addAction(pAction);
                pDocument->getUndoStack()->push(pCommand);
                lsWrites << QString::fromUtf8(QJsonDocument(QJsonArray{pElement->getId(), dLeft, dTop}).toJson(QJsonDocument::Compact));
            }
            QObject::disconnect(c);
        }
        if (lsPackets.size() != lsElements.size()) {
            std::fprintf(stderr, "%d moves gave %d packets\n", int(lsElements.size()), int(lsPackets.size()));
            return 1;
        }
        auto freshScene = [&] {
            clearScene();
            pCanvas->sendSceneDataToJS();
            waitFor([&] {
                return eval(pPage, "document.querySelectorAll('#stage .murel-element[data-id]').length >= 1000").toBool();
            });
            wait(300);
            eval(pPage, "__bench.byId = new Map([...document.querySelectorAll('#stage .murel-element[data-id]')]"
                        ".map((el) => [Number(el.dataset.id), el])); 1");
        };
        pDocument->getUndoStack()->setIndex(0);
        // How long the host takes to send each series, for the log: the page
        // can take the messages no faster than they come.
        QVector<double> lsSendPackets;
        QVector<double> lsSendWrites;
        QElapsedTimer sendTimer;
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            freshScene();
            eval(pPage, QStringLiteral("__bench.armPackets = %1; 1").arg(lsPackets.size()));
            sendTimer.start();
            for (const QString &str : qAsConst(lsPackets))
                emit pExposing->dataChangedToJS(str);
            lsSendPackets << sendTimer.nsecsElapsed() / 1e6;
            if (!waitFor([&] { return count("packets") == nRun + 1; })) {
                std::fprintf(stderr, "no packet timing\n");
                return 1;
            }
            freshScene();
            eval(pPage, QStringLiteral("__bench.armWrites = %1; 1").arg(lsWrites.size()));
            sendTimer.start();
            for (const QString &str : qAsConst(lsWrites))
                emit writer.styleWrite(str);
            lsSendWrites << sendTimer.nsecsElapsed() / 1e6;
            if (!waitFor([&] { return count("writes") == nRun + 1; })) {
                std::fprintf(stderr, "no style write timing\n");
                return 1;
            }
        }
        // The packets moved the page's boxes where the model had them.
        freshScene();
        for (const QString &str : qAsConst(lsPackets))
            emit pExposing->dataChangedToJS(str);
        MUElement *pLast = lsElements.last();
        const QString strMoved = QStringLiteral("%1px").arg(pLast->getPositionX() + 3);
        const auto lastLeft = [&] {
            return eval(pPage, QStringLiteral("%1(__bench.byId.get(%2))").arg(kShownLeftJs).arg(pLast->getId())).toString();
        };
        if (!waitFor([&] { return lastLeft() == strMoved; })) {
            std::fprintf(stderr, "the packets did not move the last box to %s (left %s)\n", qPrintable(strMoved), qPrintable(lastLeft()));
            return 1;
        }
        const QString strLeft = lastLeft();
        const double dFrame = bench::median([&] {
            QVector<double> ls;
            for (const QJsonValue &jv : QJsonDocument::fromJson(eval(pPage, "JSON.stringify(__bench.frames)").toString().toUtf8()).array())
                ls << jv.toDouble();
            return ls;
        }());

        const double dScene = bench::median(times("scene"));
        const double dDivs = bench::median(times("divs"));
        const double dHiddenDivs = bench::median(times("hiddenDivs"));
        const double dPackets = bench::median(times("packets"));
        const double dWrites = bench::median(times("writes"));
        std::printf("platform %s, frame interval %.1f ms, %d runs (medians)\n", qPrintable(QGuiApplication::platformName()),
                    dFrame, nRuns);
        std::printf("scene packet of %d boxes drawn %.1f ms, plain divs %.1f ms, ratio %.2f (target <= 3)\n", nElements,
                    dScene, dDivs, dScene / dDivs);
        std::printf("  (plain divs in the hidden stage, never rendered: %.1f ms, ratio %.2f)\n", dHiddenDivs, dScene / dHiddenDivs);
        std::printf("%d move packets %.1f ms, direct style writes %.1f ms, ratio %.2f (target <= 2); last box left %s, moved to %gpx\n",
                    int(lsPackets.size()), dPackets, dWrites, dPackets / dWrites, qPrintable(strLeft),
                    pLast->getPositionX() + 3);
        std::printf("  (the host sent the packets in %.1f ms, the style writes in %.1f ms)\n", bench::median(lsSendPackets), bench::median(lsSendWrites));
        bench::row("canvas scene drawn / plain divs", dScene / dDivs, "<=", 3);
        // Under 2 in every run, not only in the median of the runs.
        bench::row("canvas move packets / style writes", dPackets / dWrites, "<=each", 2);

        // 3. Playback: a frame's cost against the keys the scene holds.
        const QString strFew = dir.filePath("Keys1000/Keys1000.murel");
        const QString strMany = dir.filePath("Keys200000/Keys200000.murel");
        if (!writeKeysProject(strFew, 1000) || !writeKeysProject(strMany, 200000))
            return 1;
        std::printf("playback on the canvas:\n");
        const double dFew = playbackFrameMs(host, strFew);
        const double dMany = playbackFrameMs(host, strMany);
        if (dFew <= 0 || dMany <= 0) {
            std::fprintf(stderr, "the canvas did not play\n");
            return 1;
        }
        bench::row("canvas playback: frame time (page part), 200000 / 1000 keys", dMany / dFew, "<=", 1.5);
        nExit = 0;
        host.mainWindow()->getChannel()->deregisterObject(&writer);
    }
    ExtensionSystem::PluginManager::setSettings(nullptr); // it owns the settings
    return nExit;
}

#include "canvas_page_bench.moc"
