#include "pluginfixture.h"
#include "testregistry.h"
#include "waits.h"

#include "webpagejs.h"

#include "canvas/mucanvas.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/mueditor.h"

#include <QDockWidget>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

// The Scenes dock in the real host, following the editor of an opened
// project.
class TestScenesDock : public QObject
{
    Q_OBJECT
private slots:
    void followsTheActiveEditor()
    {
        PluginHost host;
        QVERIFY(host.start());
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        QDockWidget *pDock = host.plugin()->dock(QStringLiteral("spScenesDockWidget"));
        QVERIFY(pDock);
        auto *pView = qobject_cast<MUSceneThumbnailView *>(pDock->widget());
        QVERIFY(pView);
        QCOMPARE(pView->maximumWidth(), QGuiApplication::primaryScreen()->geometry().width() / 3);
        QVERIFY(pDock->isHidden());

        // Never stored: the dock shows with the first editor.
        MUDocument *pDoc = host.openNewProject(QStringLiteral("Scenes"));
        QVERIFY(pDoc);
        MU_TRY_VERIFY(pDock->isVisible());
        QCOMPARE(pView->document(), pDoc);
        const QList<MUScene *> lsScenes = pDoc->getSceneManager()->getScenes();
        QCOMPARE(pView->getCount(), lsScenes.size());
        QVERIFY(pView->getItemFromScene(lsScenes.first()));

        // Closing: the items go with the document's scenes, the dock hides
        // and remembers it was shown.
        DocumentManager::getInstance()->closeDocument(pDoc);
        MU_TRY_VERIFY(pDock->isHidden());
        QCOMPARE(pView->getCount(), 0);
        QVERIFY(!pView->document());
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        QCOMPARE(pSettings->value(QStringLiteral("spScenesDockWidget/visible")).toBool(), true);

        // Stored hidden: the next editor leaves it hidden.
        pSettings->setValue(QStringLiteral("spScenesDockWidget/visible"), false);
        MUDocument *pOther = host.openNewProject(QStringLiteral("Other"));
        QVERIFY(pOther);
        // The view takes the editor and restores the dock in one step; what
        // that queued has run too before the dock is looked at.
        MU_TRY_COMPARE(pView->document(), pOther);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(pDock->isHidden());
        QCOMPARE(pView->document(), pOther);
    }

    // Going back to a project shows its current scene, though the other
    // project left the dock at the top: a click then picks the scene under
    // the pointer that the author sees.
    void showsTheCurrentSceneAfterADocumentSwitch()
    {
        PluginHost host;
        QVERIFY(host.start());
        host.window()->resize(1000, 700);
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        auto *pView = qobject_cast<MUSceneThumbnailView *>(
            host.plugin()->dock(QStringLiteral("spScenesDockWidget"))->widget());
        QVERIFY(pView);
        const QString strMany = host.path(QStringLiteral("projects")) + QStringLiteral("/Many/Many.murel");
        QVERIFY(QDir().mkpath(QFileInfo(strMany).path()));
        {
            MUDocument document;
            document.setFileName(strMany);
            QVERIFY(document.openTempDocument(320, 240, 30, false));
            QVERIFY(document.save());
        }
        QVERIFY(host.window()->openDocument(strMany));
        auto *pMany = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strMany));
        QVERIFY(pMany);
        MU_TRY_VERIFY(pView->document() == pMany && pView->isVisible());
        const QList<MUScene *> lsScenes = pMany->getSceneManager()->getScenes();
        QCOMPARE(lsScenes.size(), 30);
        MUScene *pTarget = lsScenes.at(24);
        // Picked in the dock, as the author does.
        pView->scene()->clearSelection();
        pView->getItemFromScene(pTarget)->setSelected(true);
        MU_TRY_COMPARE(pMany->getCurrentSymbol()->getSceneManager()->getCurrentScene(), pTarget);
        QVERIFY(pView->isItemVisible(pView->getItemFromScene(pTarget)));
        QVERIFY(pView->verticalScrollBar()->value() > 0);
        MU_TRY_VERIFY(pView->isRendererIdle() && pView->cache().contains(pTarget) && !pView->isOutdated(pTarget));

        MUDocument *pOne = host.openNewProject(QStringLiteral("One"));
        QVERIFY(pOne);
        MU_TRY_COMPARE(pView->document(), pOne);
        EditorManager::getInstance()->activateEditor(PluginFixture::editorOf(pMany));
        MU_TRY_COMPARE(pView->document(), pMany);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(pMany->getCurrentSymbol()->getSceneManager()->getCurrentScene(), pTarget);
        QVERIFY(pView->isItemVisible(pView->getItemFromScene(pTarget)));
    }

    // The first picture waits for the canvas: the thumbnail render process
    // is started only once the canvas page has drawn its scene, and the
    // picture still comes.
    void firstPictureFollowsTheCanvasScene()
    {
        PluginHost host;
        QVERIFY(host.start());
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        auto *pView = qobject_cast<MUSceneThumbnailView *>(
            host.plugin()->dock(QStringLiteral("spScenesDockWidget"))->widget());
        QVERIFY(pView);
        QVERIFY(!pView->offscreenView());
        MUDocument *pDoc = host.openNewProject(QStringLiteral("Scenes"));
        QVERIFY(pDoc);
        auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->activeEditor());
        QVERIFY(pEditor && pEditor->getCanvas());
        MUCanvas *pCanvas = pEditor->getCanvas();
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        bool bRendererBeforeCanvas = false;
        QVERIFY(waitUntil([&] {
            if (pView->offscreenView() && !pCanvas->hasDrawnScene())
                bRendererBeforeCanvas = true;
            return pView->cache().contains(pScene);
        }));
        QVERIFY(!bRendererBeforeCanvas);
    }

    // The picture of a change is asked for once the canvas page has drawn
    // the change, never before: the request writes and sends the whole
    // scene on the main thread, which held the change's way to the page
    // and the frame that shows it (hundreds of milliseconds in a scene of
    // thousands of elements). The page here keeps its word that it drew.
    void pictureOfAChangeWaitsForTheCanvas()
    {
        PluginHost host;
        QVERIFY(host.start());
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        auto *pView = qobject_cast<MUSceneThumbnailView *>(
            host.plugin()->dock(QStringLiteral("spScenesDockWidget"))->widget());
        QVERIFY(pView);
        const QString strFile = host.path(QStringLiteral("projects")) + QStringLiteral("/Box/Box.murel");
        QVERIFY(QDir().mkpath(QFileInfo(strFile).path()));
        {
            MUDocument document;
            document.setFileName(strFile);
            QVERIFY(document.openTempDocument(320, 240, 1, false));
            MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
            pBox->setName(QStringLiteral("Box"));
            QVERIFY(document.getSceneManager()->getScenes().first()->addElement(pBox, -1, nullptr) >= 0);
            QVERIFY(document.save());
        }
        QVERIFY(host.window()->openDocument(strFile));
        auto *pDoc = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pDoc);
        MUCanvas *pCanvas = PluginFixture::editorOf(pDoc)->getCanvas();
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        MUElement *pBox = pScene->getChildren().value(0);
        QVERIFY(pBox);
        MU_TRY_VERIFY(pCanvas->hasDrawnScene() && pView->isRendererIdle() && pView->cache().contains(pScene)
                      && !pView->isOutdated(pScene));
        QWebEnginePage *pPage = pCanvas->page();
        QVERIFY(evalJs(pPage, QStringLiteral("(() => { const b = MurelCanvas.bridge; window.__held = []; "
                                             "window.__tell = b.packetsDrawn; b.packetsDrawn = (t) => __held.push(t); "
                                             "window.__batches = 0; b.dataChangedToJS.connect(() => { __batches += 1; }); "
                                             "return true; })()"))
                    .toBool());
        const quint64 nAsked = pView->requestTicket();

        auto *pCommand = new MUCommand(pDoc, QStringLiteral("Move"), nullptr, nullptr);
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, pDoc, 1, false);
        pAction->prepareChangeGeometryParams(pBox);
        pAction->setChangeGeometryProperty(MU::PropLeft, 40.0);
        pCommand->addAction(pAction);
        pDoc->submitCommand(pCommand, false);
        QVERIFY(pView->isOutdated(pScene));
        // The page has the change and has not said it drew it: no picture
        // was asked for meanwhile.
        QVERIFY(waitJs(pPage, QStringLiteral("__batches >= 1")));
        QCOMPARE(pView->requestTicket(), nAsked);
        QVERIFY(pView->isOutdated(pScene));
        QVERIFY(pCanvas->isDrawingChanges());
        QVERIFY(waitJs(pPage, QStringLiteral("__held.length >= 1")));

        // Once it says so, the picture follows.
        QVERIFY(evalJs(pPage, QStringLiteral("__held.forEach((t) => __tell.call(MurelCanvas.bridge, t)); true")).toBool());
        MU_TRY_VERIFY(!pCanvas->isDrawingChanges());
        MU_TRY_VERIFY(pView->requestTicket() != nAsked);
        MU_TRY_VERIFY(pView->isRendererIdle() && !pView->isOutdated(pScene) && pView->cache().contains(pScene));
    }
};

MUREL_TEST(TestScenesDock)
#include "tst_scenesdock.moc"
