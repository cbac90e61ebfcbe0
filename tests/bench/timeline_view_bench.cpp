// The timeline dock on a scene of 1,000 Divs, each animating five
// properties with three keys (as timeline_bench.cpp), every lane shown, in a
// 1600 x 900 window of the real host with the designer plugin, against the
// display's frame (16.7 ms) and a bare QGraphicsView of the same viewport
// size building and painting as many plain rectangle items in the same run:
//  1. reloadTimeline() plus one full paint of view and ruler: within 3 times
//     the bare view's build and paint;
//  2. 100 selected keys dragged: the mean move step (limits, snapping on,
//     coincidence pass, repaint) and the drop (submit, undo stack, messages,
//     relayout, repaint), each within one frame;
//  3. updateActions() with 5,000 keys on the clipboard (timeline-data), within
//     a tenth of a frame;
// reported beside them: the layer list's full paint, putting the 5,000 keys
// on the clipboard and the mean MUTimeline::setCurrentTime.
// Usage: bench_timeline_view_bench [runs]
#include "benchmain.h"
#include "../timeline/timelineproject.h"
#include "benchrow.h"

#include "commands/mucommand.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/animation/mutimelineclipdata.h"
#include "model/util/mubinaryjson.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "plugin/mudesignerplugin.h"
#include "ui/mueditor.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mukeyframegraphicsitem.h"
#include "timeline/mukeyvaluegraphicsitem.h"
#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "model/services/mupromptservice.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QMimeData>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QFileInfo>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int kElements = 1000;
// The display's frame at 60 Hz.
const double kFrameMs = 1000.0 / 60;

bool writeProject(const QString &strFile)
{
    MUDocument document;
    QDir().mkpath(QFileInfo(strFile).path());
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 360, 1, false))
        return false;
    MUScene *pScene = document.getSceneManager()->getCurrentScene();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    const QList<QPair<MU::ElementProperty, QString>> lsProps = {{MU::PropLeft, "px"},
                                                                {MU::PropTop, "px"},
                                                                {MU::PropOpacity, "%"},
                                                                {MU::PropRotateZ, "deg"},
                                                                {MU::PropScaleX, "%"}};
    for (int i = 0; i < kElements; ++i) {
        MUElement *pElement =
            TimelineFixture::addElement(pScene, MU::ElementDiv, QStringLiteral("E%1").arg(i), 1000 + i);
        const int nEnd = 2000 + (i % 50) * 100;
        for (const auto &prop : lsProps)
            TimelineFixture::animate(pTimeline, pElement, prop.first, {{0, 0.0}, {nEnd / 2, 0.5}, {nEnd, 1.0}},
                                     prop.second);
    }
    return document.save();
}

double meanMs(int nRuns, const std::function<void()> &fn)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < nRuns; ++i)
        fn();
    return timer.nsecsElapsed() / 1e6 / nRuns;
}

void sendMouse(MUTimelineView *pView, QEvent::Type eType, const QPointF &ptScene, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF ptLocal = pView->mapFromScene(ptScene);
    QMouseEvent event(eType, ptLocal, ptLocal, pView->viewport()->mapToGlobal(ptLocal.toPoint()), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &event);
}

// The middle key of the first lane of the top 100 rows selected, with
// their elements, as Ctrl-clicks on them would leave them; the number
// selected and where the first stands.
QPair<int, QPointF> selectKeys(MUTimelineViewGraphicsScene *pScene)
{
    QList<QPair<MUKeyframeGraphicsItem *, MUKeyValue *>> ls;
    // Top rows first: the first key is the one pressed, on screen.
    QList<MUElementGraphicsItem *> lsRows = pScene->getElementItems();
    std::sort(lsRows.begin(), lsRows.end(),
              [](MUElementGraphicsItem *a, MUElementGraphicsItem *b) { return a->y() < b->y(); });
    MUCommand *pCommand = pScene->createSelectionCommand();
    for (MUElementGraphicsItem *pRow : lsRows) {
        if (ls.size() == 100)
            break;
        if (pRow->getKeyframeItems().isEmpty())
            continue;
        MUKeyframeGraphicsItem *pLane = pRow->getKeyframeItems().first();
        if (MUKeyValue *pKey = pLane->keyValues().value(1)) {
            if (!pRow->getElement()->isSelected())
                pScene->createElemSelectionAct(pRow->getElement(), true, pCommand);
            ls << qMakePair(pLane, pKey);
        }
    }
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    pScene->deselectAllItems();
    for (const auto &key : qAsConst(ls))
        key.first->setKeySelected(key.second, true);
    if (ls.isEmpty())
        return qMakePair(0, QPointF());
    MUKeyframeGraphicsItem *pLane = ls.first().first;
    return qMakePair(int(ls.size()), QPointF(pLane->keyX(ls.first().second) + 5, pLane->keyY() + 5));
}

// 5,000 keys: 500 copied rows with one lane of ten keys each, cycling
// through the position and opacity lanes.
void putKeysOnClipboard()
{
    const int lsProps[] = {MU::PropLeft, MU::PropTop, MU::PropOpacity};
    QJsonArray jaAnims;
    for (int nRow = 0; nRow < 500; ++nRow) {
        QJsonArray jaKeys;
        QJsonArray jaSegments;
        for (int i = 0; i < 10; ++i) {
            jaKeys.append(QJsonObject{{"time", i * 100}, {"type", 0}, {"value", double(i)}, {"value_minus", double(i)}});
            if (i > 0)
                jaSegments.append(QJsonObject{{"easing_curve", 0}, {"has_transition", true}});
        }
        const int nProp = lsProps[nRow % 3];
        const QJsonObject joKeyframe{{"elementId", 1000 + nRow}, {"duration", 0}, {"type", nProp},
                                     {"unit", nProp == MU::PropOpacity ? "%" : "px"}, {"keyValues", jaKeys},
                                     {"keyframeSegments", jaSegments}};
        jaAnims.append(QJsonObject{{"keyframes", QJsonArray{joKeyframe}}});
    }
    auto *pMime = new QMimeData();
    pMime->setData(QString::fromLatin1(MUTimelineClipData::kMimeType),
                   MUBinaryJson::fromObject(QJsonObject{{"timeline-anims", jaAnims}}));
    QApplication::clipboard()->setMimeData(pMime);
}

// Builds a scene of nItems plain rectangles in rows as tall as the
// timeline's and paints it once in a view of the given viewport size.
double bareViewMs(int nItems, const QSize &size, int nRuns)
{
    QGraphicsView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(size);
    view.show();
    QCoreApplication::processEvents();
    return meanMs(nRuns, [&] {
        auto *pScene = new QGraphicsScene(&view);
        const QBrush brush(QColor(90, 140, 200));
        for (int i = 0; i < nItems; ++i) {
            auto *pItem = pScene->addRect(0, 0, 12, 12, QPen(Qt::black), brush);
            pItem->setPos(i % 40 * 30, i / 40 * 20);
        }
        QGraphicsScene *pOld = view.scene();
        view.setScene(pScene);
        delete pOld;
        view.viewport()->repaint();
    });
}

void reportFrames(const char *pszWhat, double dMs, double dFrames)
{
    std::printf("%-34s %9.3f ms  %7.2f frames (target %g) %s\n", pszWhat, dMs, dMs / kFrameMs, dFrames,
                dMs <= dFrames * kFrameMs ? "ok" : "OVER");
    bench::row((QByteArray("timeline view: ") + pszWhat).constData(), dMs, "<=", dFrames * kFrameMs, "ms");
}

void reportMs(const char *pszWhat, double dMs)
{
    std::printf("%-34s %9.3f ms  %7.2f frames (reported)\n", pszWhat, dMs, dMs / kFrameMs);
    bench::reported((QByteArray("timeline view: ") + pszWhat).constData(), dMs);
}

} // namespace

int benchMain(QApplication &app, int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    const int nRuns = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    if (qEnvironmentVariableIsEmpty("MUREL_RESOURCE_PATH"))
        qputenv("MUREL_RESOURCE_PATH", QDir(app.applicationDirPath() + "/../bin").absolutePath().toLocal8Bit());
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString strFile = dir.filePath("Large/Large.murel");
    if (!writeProject(strFile)) {
        std::fprintf(stderr, "could not write the project\n");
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
        host.mainWindow()->resize(1600, 900);
        host.mainWindow()->show();
        if (!host.mainWindow()->openDocument(strFile))
            return 1;
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        auto *pDock = host.mainWindow()->findChild<QDockWidget *>(QStringLiteral("spTimelineDockWidget"));
        auto *pWindow = pDock ? qobject_cast<MUTimelineWindow *>(pDock->widget()) : nullptr;
        MUTimelineView *pView = pWindow ? pWindow->getTimelineView() : nullptr;
        MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
        if (!pDocument || !pTimeline) {
            std::fprintf(stderr, "the timeline did not open\n");
            return 1;
        }
        // A tall dock, so that the view shows many rows; an active window,
        // so that a pressed key takes the focus a drag needs.
        host.mainWindow()->resizeDocks({pDock}, {600}, Qt::Vertical);
        QApplication::setActiveWindow(host.mainWindow());
        QCoreApplication::processEvents();
        MUTimelineViewGraphicsScene *pScene = pView->getTimelineSceneGraph();
        for (MUElementGraphicsItem *pRow : pScene->getElementItems()) {
            pRow->getElement()->setExpandedKeyframe(true);
            pRow->expandKeyframeItem(true);
        }
        pScene->refresh();
        QCoreApplication::processEvents();
        std::printf("%d rows, view %d x %d, %d runs\n", pScene->getElementItems().size(), pView->viewport()->width(),
                    pView->viewport()->height(), nRuns);

        int nTime = 0;
        const double dSeek = meanMs(200, [&] { pTimeline->setCurrentTime((nTime += 7919) % 6000); });
        pTimeline->setCurrentTime(0);

        // 1. Reload and one full paint of view and ruler, beside a bare view
        // building and painting as many items.
        MUTimelineRulerPanel *pRuler = pWindow->getTimelineRulerPanel();
        const int nItems = pScene->items().size();
        const double dReload = meanMs(nRuns, [&] {
            pView->reloadTimeline();
            pView->viewport()->repaint();
            if (pRuler)
                pRuler->repaint();
        });
        const double dBare = bareViewMs(nItems, pView->viewport()->size(), nRuns);
        // The bare view was the active window while it lived.
        QApplication::setActiveWindow(host.mainWindow());
        std::printf("%-34s %9.3f ms\n", "bare view build + paint", dBare);
        std::printf("%-34s %9.3f ms  %7.2f x the bare view's %d items (target 3) %s\n",
                    "reload + paint of view and ruler", dReload, dReload / dBare, nItems,
                    dReload <= 3 * dBare ? "ok" : "OVER");
        bench::row("timeline view: reload + paint / bare view", dReload / dBare, "<=", 3);
        for (MUElementGraphicsItem *pRow : pScene->getElementItems())
            pRow->expandKeyframeItem(true);
        pScene->refresh();
        QCoreApplication::processEvents();

        // 2. The layer list's paint.
        MUTimelineScenePanel *pList = pWindow->getTimelineScenePanel();
        const double dList = meanMs(nRuns * 4, [&] { pList->repaint(); });

        // 3. Dragging 100 selected keys.
        QUndoStack *pStack = pDocument->getUndoStack();
        double dStep = 0;
        double dDrop = 0;
        int nSteps = 0;
        int nDrops = 0;
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            const QPair<int, QPointF> keys = selectKeys(pScene);
            if (keys.first < 100) {
                std::fprintf(stderr, "only %d keys to drag\n", keys.first);
                return 1;
            }
            pView->verticalScrollBar()->setValue(0);
            const QPointF ptFrom = keys.second;
            sendMouse(pView, QEvent::MouseButtonPress, ptFrom, Qt::LeftButton, Qt::LeftButton);
            // The view ignores the first 5 px.
            sendMouse(pView, QEvent::MouseMove, ptFrom + QPointF(6, 0), Qt::NoButton, Qt::LeftButton);
            pView->viewport()->repaint();
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 40; ++i) {
                sendMouse(pView, QEvent::MouseMove, ptFrom + QPointF(7 + i % 20, 0), Qt::NoButton, Qt::LeftButton);
                pView->viewport()->repaint();
            }
            dStep += timer.nsecsElapsed() / 1e6;
            nSteps += 40;
            // An undone step stays on the stack until the next push replaces it.
            const int nBefore = pStack->index();
            timer.start();
            sendMouse(pView, QEvent::MouseButtonRelease, ptFrom + QPointF(20, 0), Qt::LeftButton, Qt::NoButton);
            QElapsedTimer limit;
            limit.start();
            while (pStack->index() == nBefore && limit.elapsed() < 10000)
                QCoreApplication::processEvents();
            pView->viewport()->repaint();
            pList->repaint();
            dDrop += timer.nsecsElapsed() / 1e6;
            if (pStack->index() == nBefore) {
                std::fprintf(stderr, "the drop made no undo step\n");
                return 1;
            }
            ++nDrops;
            pStack->undo();
            QCoreApplication::processEvents();
        }
        reportFrames("drag move step (100 keys)", dStep / nSteps, 1);
        reportFrames("drop (100 keys)", dDrop / nDrops, 1);
        std::printf("undo stack: \"%s\" after the drops\n", qPrintable(pStack->redoText()));

        // 4. The action state with a large clipboard; the clipboard is
        // decoded once on change, not per update.
        selectKeys(pScene);
        const double dDecode = meanMs(1, [&] {
            putKeysOnClipboard();
            QCoreApplication::processEvents();
        });
        const double dActions = meanMs(nRuns * 20, [&] { pView->updateActions(); });
        reportFrames("updateActions (5,000 keys copied)", dActions, 0.1);
        reportMs("layer list paint", dList);
        reportMs("5,000 keys put on the clipboard", dDecode);
        reportMs("seek (setCurrentTime)", dSeek);
        nExit = 0;
    }
    ExtensionSystem::PluginManager::setSettings(nullptr);
    return nExit;
}
