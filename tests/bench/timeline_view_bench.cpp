// The timeline dock on a scene of 1,000 Divs, each animating five
// properties with three keys (as timeline_bench.cpp), every lane shown, in a
// 1600 x 900 window of the real host with the designer plugin:
//  1. reloadTimeline() plus one full paint of view and ruler;
//  2. the layer list's full paint;
//  3. 100 selected keys dragged: the mean move step (limits, snapping on,
//     coincidence pass, repaint) and the drop (submit, undo stack, messages,
//     relayout, repaint);
// each beside the mean MUTimeline::setCurrentTime of that timeline in the
// same run, and its ratio to it. Targets: 1 within 10 seeks, 2 within one,
// a move step within 2 and a drop within 5;
//  4. updateActions() with 5,000 keys on the clipboard (timeline-data), within
//     0.1 seek.
// Usage: bench_timeline_view_bench [runs]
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
#include "plugin/mueditor.h"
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
// their elements, as Ctrl-clicks on them would leave them.
QList<MUKeyValueGraphicsItem *> selectKeys(MUTimelineViewGraphicsScene *pScene)
{
    QList<MUKeyValueGraphicsItem *> ls;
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
        if (MUKeyValueGraphicsItem *pKey = pRow->getKeyframeItems().first()->getChildKeyframeItems().value(1)) {
            if (!pRow->getElement()->isSelected())
                pScene->createElemSelectionAct(pRow->getElement(), true, pCommand);
            ls << pKey;
        }
    }
    MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    pScene->deselectAllItems();
    for (MUKeyValueGraphicsItem *pKey : ls)
        pKey->setSelected(true);
    return ls;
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

void report(const char *pszWhat, double dMs, double dSeek, double dTarget)
{
    const double dRatio = dMs / dSeek;
    std::printf("%-34s %9.3f ms  %7.2f seeks (target %g) %s\n", pszWhat, dMs, dRatio, dTarget,
                dRatio <= dTarget ? "ok" : "OVER");
    bench::row((QByteArray("timeline view: ") + pszWhat).constData(), dRatio, "<=", dTarget, "seeks");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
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
        std::printf("%-34s %9.3f ms\n", "seek (setCurrentTime)", dSeek);

        // 1. Reload and one full paint of view and ruler.
        MUTimelineRulerPanel *pRuler = pWindow->getTimelineRulerPanel();
        const double dReload = meanMs(nRuns, [&] {
            pView->reloadTimeline();
            pView->viewport()->repaint();
            if (pRuler)
                pRuler->repaint();
        });
        report("reload + paint of view and ruler", dReload, dSeek, 10);
        for (MUElementGraphicsItem *pRow : pScene->getElementItems())
            pRow->expandKeyframeItem(true);
        pScene->refresh();
        QCoreApplication::processEvents();

        // 2. The layer list's paint.
        MUTimelineScenePanel *pList = pWindow->getTimelineScenePanel();
        const double dList = meanMs(nRuns * 4, [&] { pList->repaint(); });
        report("layer list paint", dList, dSeek, 1);

        // 3. Dragging 100 selected keys.
        QUndoStack *pStack = pDocument->getUndoStack();
        double dStep = 0;
        double dDrop = 0;
        int nSteps = 0;
        int nDrops = 0;
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            const QList<MUKeyValueGraphicsItem *> lsKeys = selectKeys(pScene);
            if (lsKeys.size() < 100) {
                std::fprintf(stderr, "only %d keys to drag\n", lsKeys.size());
                return 1;
            }
            pView->verticalScrollBar()->setValue(0);
            const QPointF ptFrom = lsKeys.first()->sceneBoundingRect().center();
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
        report("drag move step (100 keys)", dStep / nSteps, dSeek, 2);
        report("drop (100 keys)", dDrop / nDrops, dSeek, 5);
        std::printf("undo stack: \"%s\" after the drops\n", qPrintable(pStack->redoText()));

        // 4. The action state with a large clipboard; the clipboard is
        // decoded once on change, not per update.
        selectKeys(pScene);
        const double dDecode = meanMs(1, [&] {
            putKeysOnClipboard();
            QCoreApplication::processEvents();
        });
        std::printf("%-34s %9.3f ms  %7.2f seeks (once per clipboard change)\n", "5,000 keys put on the clipboard",
                    dDecode, dDecode / dSeek);
        const double dActions = meanMs(nRuns * 20, [&] { pView->updateActions(); });
        report("updateActions (5,000 keys copied)", dActions, dSeek, 0.1);
        nExit = 0;
    }
    ExtensionSystem::PluginManager::setSettings(nullptr);
    return nExit;
}
