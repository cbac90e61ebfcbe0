// A selection of 5,000 elements made, moved, undone and redone against one
// of 500, in the real editor (the host with the designer plugin) with the
// built canvas page drawing: one scene of N boxes, then
//  - select all time: Edit > Select All, to the page showing every box's
//    outline;
//  - move time: one move of every selected box, sent as the canvas page
//    sends it on release (one packet, a geometry record per box), from the
//    packet to the page's frame with the boxes at their new places;
//  - undo time: Undo of that move, to the frame with the boxes back;
//  - undo latency to the page: from Undo to the page receiving the first
//    message of its batch (the wall clock of the host against the page's);
//  - redo time (reported);
//  - move drawn / style writes, at 5,000: the page's part of the move (the
//    packets the canvas sent for it, from their arrival to the end of the
//    next frame) against the same positions written straight into the same
//    elements' transforms (where the canvas places an element), sent in one
//    message over the same web channel;
//  - the longest main-thread stall, at 5,000: the longest time the host's
//    event loop did not turn while the move, undo and redo ran and were
//    drawn.
// Times grow at most 12 times for ten times the selection. "End of a
// frame": a task posted from a requestAnimationFrame callback.
// Usage: bench_selection_bench [small large]
#include "benchmain.h"
#include "benchpage.h"
#include "benchsupport.h"
#include "benchrow.h"
#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "plugin/mudesignerplugin.h"
#include "ui/mueditor.h"
#include "ui/imessagebox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWebChannel>
#include <QWebEnginePage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

// The baseline's channel object: one signal carrying [[id, left, top], ...].
class SelectionStyleWriter : public QObject
{
    Q_OBJECT
signals:
    void styleWrites(QString strWrites);
};

namespace {

constexpr int kGuardMs = 10 * 60 * 1000;

bool waitFor(const std::function<bool()> &fn, int nMs = kGuardMs)
{
    return bench::waitFor(fn, nMs);
}

QVariant eval(QWebEnginePage *pPage, const QString &strScript)
{
    return bench::evalJs(pPage, strScript, kGuardMs);
}

using bench::StallWatch;
using bench::wallClockMs;

// Page hooks. __sel.at(probes): whether each probe [id, left, top] is
// drawn there (scene px, from the element's box in the stage). The packet
// and style-write timings go to __sel.results as [kind, ms].
const char *kHooksJs = R"JS(
(() => {
  const S = { results: [], armPackets: 0, armWrites: false };
  window.__sel = S;
  const stage = document.getElementById('stage');
  S.at = (probes) => {
    const s = stage.getBoundingClientRect();
    const z = s.width / stage.offsetWidth;
    return probes.every(([id, left, top]) => {
      const e = stage.querySelector(`[data-id="${id}"]:not([data-kind="8"])`);
      if (!e) return false;
      const r = e.getBoundingClientRect();
      return Math.abs((r.left - s.left) / z - left) < 0.5 && Math.abs((r.top - s.top) / z - top) < 0.5;
    });
  };
  const { endOfFrame, first, timePackets, openChannel } = window.__benchKit;
  // With armArrival, the wall-clock time (ms) of the next message's arrival.
  S.armArrival = false;
  S.arrivals = [];
  if (!first(MurelCanvas.bridge, 'dataChangedToJS', () => {
    if (!S.armArrival) return;
    S.armArrival = false;
    S.arrivals.push(performance.timeOrigin + performance.now());
  })) return false;
  S.framed = 0;
  S.frame = () => endOfFrame(() => { S.framed += 1; });
  if (!timePackets(S)) return false;
  openChannel((channel) => {
    channel.objects.selection_writer.styleWrites.connect((text) => {
      if (!S.armWrites) return;
      S.armWrites = false;
      const t0 = performance.now();
      // As the canvas places an element without a transform of its own:
      // left and top stay 0, the place leads the transform.
      for (const [id, left, top] of JSON.parse(text))
        S.byId.get(id).style.transform = `translate(${left}px, ${top}px)`;
      endOfFrame((t1) => S.results.push(['writes', t1 - t0]));
    });
    S.writerReady = true;
  });
  return true;
})()
)JS";

// One scene of nBoxes boxes in a grid, saved to strFile.
bool writeProject(const QString &strFile, int nBoxes)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(1000, 1000, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getScenes().first();
    for (int i = 0; i < nBoxes; ++i) {
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->setName(QStringLiteral("box%1").arg(i));
        pBox->setPositionX(i % 100 * 10.0);
        pBox->setPositionY(i / 100 * 12.0);
        pBox->setSizeW(8);
        pBox->setSizeH(10);
        pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
        pBox->getBackground()->setSolidColor(QColor::fromHsv(i * 7 % 360, 180, 220));
        if (pScene->addElement(pBox, -1, nullptr) < 0)
            return false;
    }
    return document.save();
}

struct Figures {
    double dSelectAll = 0;
    double dMove = 0;
    double dUndo = 0;
    double dUndoLatency = 0;
    double dRedo = 0;
    double dStall = 0;
    double dPackets = 0;
    double dWrites = 0;
};

// The move of every box by (dx, dy) as the canvas page sends it on release.
QString movePacket(const QList<MUElement *> &lsBoxes, int nSceneId, double dx, double dy)
{
    QJsonArray jaActions;
    for (MUElement *pBox : lsBoxes) {
        const QJsonArray jaParams{QJsonObject{{"type", 1}, {"value", pBox->getId()}}, QJsonObject{{"type", 1}, {"value", 0}},
                                  QJsonObject{{"type", 1}, {"value", 0}}, QJsonObject{{"type", 0}},
                                  QJsonObject{{"type", 33}, {"value", QJsonArray{int(MU::PropLeft), int(MU::PropTop)}}},
                                  QJsonObject{{"type", 2}, {"value", pBox->getPositionX() + dx}},
                                  QJsonObject{{"type", 2}, {"value", pBox->getPositionY() + dy}}};
        jaActions.append(QJsonObject{{"cmd", 1000}, {"isUndoCmd", true}, {"params", jaParams}});
    }
    const QJsonObject joPacket{{"actions", jaActions}, {"sceneId", nSceneId}, {"symbolResourceId", -1},
                               {"responsive", false}, {"hLayoutId", 0},  {"vLayoutId", 0},
                               {"text", QString()}};
    return QString::fromUtf8(QJsonDocument(joPacket).toJson(QJsonDocument::Compact));
}

// Probes of the first, middle and last box: [id, left, top] with dx, dy added.
QString probes(const QList<MUElement *> &lsBoxes, double dx, double dy)
{
    QJsonArray ja;
    for (int i : {0, int(lsBoxes.size()) / 2, int(lsBoxes.size()) - 1}) {
        MUElement *pBox = lsBoxes.at(i);
        ja.append(QJsonArray{pBox->getId(), pBox->getPositionX() + dx, pBox->getPositionY() + dy});
    }
    return QString::fromUtf8(QJsonDocument(ja).toJson(QJsonDocument::Compact));
}

bool measure(MUHost &host, SelectionStyleWriter &writer, const QString &strFile, int nBoxes, bool bPagePart, Figures &figures)
{
    if (!writeProject(strFile, nBoxes) || !host.mainWindow()->openDocument(strFile))
        return false;
    auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
    if (!pEditor)
        return false;
    MUCanvas *pCanvas = pEditor->getCanvas();
    MUHTMLExposingCanvas *pExposing = pCanvas->getExposingCanvas();
    QWebEnginePage *pPage = pCanvas->page();
    const QString strDrawn = QStringLiteral("!!(window.MurelCanvas && MurelCanvas.bridge) && "
                                            "document.querySelectorAll('#stage .murel-element[data-id]').length >= %1")
                                 .arg(nBoxes);
    if (!waitFor([&] { return eval(pPage, strDrawn).toBool(); })) {
        std::fprintf(stderr, "the canvas page did not draw %d boxes\n", nBoxes);
        return false;
    }
    if (!eval(pPage, bench::kPageKitJs).toBool() || !eval(pPage, kHooksJs).toBool() || !waitFor([&] { return eval(pPage, "!!__sel.writerReady").toBool(); })) {
        std::fprintf(stderr, "the page hooks did not install\n");
        return false;
    }
    MUScene *pScene = pCanvas->getCurrentScene();
    const QList<MUElement *> lsBoxes = pScene->getChildren();

    // Edit > Select All, to the end of the frame that shows every box's
    // outline.
    const QString strOutlined =
        QStringLiteral("document.querySelectorAll('#edit-overlay [data-outline]:not([data-outline=\"selection\"])')"
                       ".length >= %1")
            .arg(nBoxes);
    QElapsedTimer timer;
    timer.start();
    pCanvas->getSelectAllAction()->trigger();
    const double dSelectAllHost = timer.nsecsElapsed() / 1e6;
    if (!waitFor([&] { return eval(pPage, strOutlined).toBool(); })) {
        std::fprintf(stderr, "the page did not show %d selected\n", nBoxes);
        return false;
    }
    const int nOutlinedMark = eval(pPage, "__sel.framed + 1; __sel.frame(); __sel.framed + 1").toInt();
    if (!waitFor([&] { return eval(pPage, QStringLiteral("__sel.framed >= %1").arg(nOutlinedMark)).toBool(); }))
        return false;
    figures.dSelectAll = timer.nsecsElapsed() / 1e6;
    std::printf("%d boxes: select all drawn in %.0f ms (of which the host's own run %.0f ms)\n", nBoxes,
                figures.dSelectAll, dSelectAllHost);

    // Until the probes are drawn where they should be and a frame ended.
    auto drawnAt = [&](const QString &strProbes) {
        if (!waitFor([&] { return eval(pPage, QStringLiteral("__sel.at(%1)").arg(strProbes)).toBool(); }))
            return false;
        const int nMark = eval(pPage, "__sel.framed + 1; __sel.frame(); __sel.framed + 1").toInt();
        return waitFor([&] { return eval(pPage, QStringLiteral("__sel.framed >= %1").arg(nMark)).toBool(); });
    };
    const QString strMoved = probes(lsBoxes, 7, 5);
    const QString strBack = probes(lsBoxes, 0, 0);
    const QString strPacket = movePacket(lsBoxes, pScene->getId(), 7, 5);
    QStringList lsPackets;
    QMetaObject::Connection c = QObject::connect(pExposing, &MUHTMLExposingCanvas::dataChangedToJS,
                                                 [&](const QString &str) { lsPackets << str; });
    StallWatch stalls;
    QUndoStack *pStack = pDocument->getUndoStack();
    const int nBefore = pStack->count();
    stalls.start();
    timer.restart();
    pCanvas->submitCommandFromJS(strPacket, false);
    const double dMoveHost = timer.nsecsElapsed() / 1e6;
    if (!drawnAt(strMoved)) {
        std::fprintf(stderr, "the move was not drawn\n");
        return false;
    }
    figures.dMove = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(c);
    if (pStack->count() != nBefore + 1) {
        std::fprintf(stderr, "the move made %d commands\n", pStack->count() - nBefore);
        return false;
    }
    // The page's wall clock read between two readings of the host's: the
    // two clocks agree within that span.
    const double dAsked = wallClockMs();
    const double dPageNow = eval(pPage, "performance.timeOrigin + performance.now()").toDouble();
    const double dAnswered = wallClockMs();
    std::printf("%d boxes: the page's clock read %.1f ms after the host's ask and %.1f ms before its answer\n", nBoxes,
                dPageNow - dAsked, dAnswered - dPageNow);
    eval(pPage, "__sel.armArrival = true; 1");
    const double dUndoAt = wallClockMs();
    timer.restart();
    pStack->undo();
    const double dUndoHost = timer.nsecsElapsed() / 1e6;
    if (!drawnAt(strBack)) {
        std::fprintf(stderr, "the undo was not drawn\n");
        return false;
    }
    figures.dUndo = timer.nsecsElapsed() / 1e6;
    figures.dUndoLatency = eval(pPage, "__sel.arrivals.length === 1 ? __sel.arrivals[0] : -1").toDouble() - dUndoAt;
    if (figures.dUndoLatency < 0) {
        std::fprintf(stderr, "the undo's batch did not arrive once\n");
        return false;
    }
    timer.restart();
    pStack->redo();
    const double dRedoHost = timer.nsecsElapsed() / 1e6;
    if (!drawnAt(strMoved)) {
        std::fprintf(stderr, "the redo was not drawn\n");
        return false;
    }
    figures.dRedo = timer.nsecsElapsed() / 1e6;
    figures.dStall = stalls.stop();
    std::printf("%d boxes: move %.0f ms, undo %.0f ms, redo %.0f ms, longest stall %.0f ms; the move sent %d messages\n",
                nBoxes, figures.dMove, figures.dUndo, figures.dRedo, figures.dStall, int(lsPackets.size()));
    std::printf("  (of which the host's own run: move %.0f ms, undo %.0f ms, redo %.0f ms; the undo reached the page "
                "after %.1f ms)\n",
                dMoveHost, dUndoHost, dRedoHost, figures.dUndoLatency);
    if (!bPagePart)
        return true;

    // The page's part: the move's packets into the page as it was before
    // the move, against the same positions as style writes.
    pStack->undo();
    QJsonArray jaWrites;
    for (MUElement *pBox : lsBoxes)
        jaWrites.append(QJsonArray{pBox->getId(), pBox->getPositionX() + 7, pBox->getPositionY() + 5});
    const QString strWrites = QString::fromUtf8(QJsonDocument(jaWrites).toJson(QJsonDocument::Compact));
    auto results = [&](const char *pszKind) {
        QVector<double> ls;
        const QString str = eval(pPage, QStringLiteral("JSON.stringify(__sel.results.filter((r) => r[0] === '%1').map((r) => r[1]))")
                                            .arg(QLatin1String(pszKind)))
                                .toString();
        for (const QJsonValue &jv : QJsonDocument::fromJson(str.toUtf8()).array())
            ls << jv.toDouble();
        return ls;
    };
    auto freshScene = [&] {
        pCanvas->sendSceneDataToJS();
        return drawnAt(strBack) && eval(pPage, "__sel.byId = new Map([...document.querySelectorAll('#stage .murel-element[data-id]')]"
                                               ".map((el) => [Number(el.dataset.id), el])); true")
                                       .toBool();
    };
    for (int nRun = 0; nRun < 3; ++nRun) {
        if (!freshScene())
            return false;
        eval(pPage, QStringLiteral("__sel.armPackets = %1; 1").arg(lsPackets.size()));
        for (const QString &str : qAsConst(lsPackets))
            emit pExposing->dataChangedToJS(str);
        if (!waitFor([&] { return results("packets").size() == nRun + 1; }) || !drawnAt(strMoved)) {
            std::fprintf(stderr, "the packets were not drawn\n");
            return false;
        }
        if (!freshScene())
            return false;
        eval(pPage, "__sel.armWrites = true; 1");
        emit writer.styleWrites(strWrites);
        if (!waitFor([&] { return results("writes").size() == nRun + 1; }) || !drawnAt(strMoved)) {
            std::fprintf(stderr, "the style writes were not drawn\n");
            return false;
        }
    }
    figures.dPackets = bench::median(results("packets"));
    figures.dWrites = bench::median(results("writes"));
    std::printf("%d boxes: the move's packets drawn in %.1f ms, the same style writes in %.1f ms\n", nBoxes,
                figures.dPackets, figures.dWrites);
    return true;
}

} // namespace

int benchMain(QApplication &app, int argc, char **argv)
{
    const int nSmall = argc > 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    const int nLarge = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;
    if (nSmall < 1 || nLarge < nSmall) {
        std::fprintf(stderr, "usage: bench_selection_bench [small large]\n");
        return 1;
    }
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
    auto *pSettings = new QSettings(dir.filePath("murel.ini"), QSettings::IniFormat);
    ExtensionSystem::PluginManager::setSettings(pSettings);
    int nExit = 1;
    {
        MUHost host;
        host.pluginManager()->addStaticPlugin(new MUDesignerPlugin(MUDesignerPlugin::productDockRows()),
                                              QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        if (!host.start({}, {}))
            return 1;
        SelectionStyleWriter writer;
        host.mainWindow()->getChannel()->registerObject(QStringLiteral("selection_writer"), &writer);
        host.mainWindow()->resize(1400, 1000);
        host.mainWindow()->show();
        Figures small;
        Figures large;
        if (measure(host, writer, dir.filePath("Small/Small.murel"), nSmall, false, small)
            && measure(host, writer, dir.filePath("Large/Large.murel"), nLarge, true, large)) {
            const QByteArray baRatio = QStringLiteral("%1 / %2").arg(nLarge).arg(nSmall).toUtf8();
            bench::row(("selection: select all time, " + baRatio).constData(), large.dSelectAll / small.dSelectAll, "<=",
                       12);
            bench::row(("selection: move time, " + baRatio).constData(), large.dMove / small.dMove, "<=", 12);
            bench::row(("selection: undo time, " + baRatio).constData(), large.dUndo / small.dUndo, "<=", 12);
            bench::reported(("selection: redo time, " + baRatio).constData(), large.dRedo / small.dRedo, "x");
            bench::row(("selection: undo latency to the page (editor part), " + baRatio).constData(),
                       large.dUndoLatency / small.dUndoLatency, "<=", 12);
            bench::row(QByteArray::number(nLarge).append(" selected: move drawn / style writes").constData(),
                       large.dPackets / large.dWrites, "<=", 3);
            bench::row(QByteArray::number(nLarge).append(" selected: longest main-thread stall").constData(), large.dStall,
                       "=", 250, "ms");
            nExit = 0;
        }
        host.mainWindow()->getChannel()->deregisterObject(&writer);
    }
    ExtensionSystem::PluginManager::setSettings(nullptr); // it owns the settings
    return nExit;
}

#include "selection_bench.moc"
