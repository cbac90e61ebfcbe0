#include "canvasfixture.h"
#include "buildpageshost.h"
#include "pageinput.h"
#include "webpagejs.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "model/document/mudocument.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoStack>

#include <QSignalSpy>
#include <QtTest>

#include <signal.h>

namespace {

// The page has drawn a scene.
bool waitScene(QWebEnginePage *pPage)
{
    if (waitJs(pPage, "!!(window.MurelCanvas && window.MurelCanvas.mirror && document.querySelector('#stage .murel-element'))"))
        return true;
    qWarning().noquote() << "page state:" << evalJs(pPage, "JSON.stringify([typeof window.MurelCanvas, typeof QWebChannel, window.canvasId, !!(window.MurelCanvas && window.MurelCanvas.bridge), !!(window.MurelCanvas && window.MurelCanvas.mirror), document.body.className])").toString();
    return false;
}

} // namespace

// The real canvas page of the build tree against the real canvas.
class TestCanvasRealPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    // Where the project opened from the welcome page into a page loaded in
    // its view showed its stage.
    QVariantList m_lsOpenedPlace;

    MUEditor *open(const QString &strName)
    {
        const QString strFile = makeCanvasProject(m_pHost->path("projects"), strName);
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        return editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
    }

    // Runs first, while no project is open: the welcome page shows.
    void aProjectOpenedFromTheWelcomePageTakesThePreparedPage_data()
    {
        QTest::addColumn<bool>("bAddressChanged");
        // A page loaded in the view first: it shows where the stage opens.
        QTest::newRow("address changed since") << true;
        QTest::newRow("same address") << false;
    }
    void aProjectOpenedFromTheWelcomePageTakesThePreparedPage()
    {
        QFETCH(bool, bAddressChanged);
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        const QString strFontsKey = QStringLiteral("WebFonts/styleSheetUrl");
        pSettings->remove(strFontsKey);
        m_pHost->window()->show();
        // Idle on the welcome page: the next canvas page is made and loaded.
        MU_TRY_VERIFY(MUCanvas::preparedPage() != nullptr);
        QPointer<QWebEnginePage> pPrepared = MUCanvas::preparedPage();
        QVERIFY(waitJs(pPrepared, "document.readyState === 'complete'"));
        QVERIFY(evalJs(pPrepared, "window.canvasId === undefined").toBool());
        if (bAddressChanged)
            pSettings->setValue(strFontsKey, QStringLiteral("https://fonts.example.org/css"));
        MUEditor *pEditor = open(bAddressChanged ? "Changed" : "Prepared");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QCOMPARE(MUCanvas::preparedPage(), nullptr);
        // A page made for another address is dropped, never shown.
        QCOMPARE(pCanvas->page() == pPrepared.data(), !bAddressChanged);
        QCOMPARE(pPrepared.isNull(), bAddressChanged);
        QCOMPARE(pCanvas->page()->requestedUrl().query().contains(QStringLiteral("fonts.example.org")), bAddressChanged);
        // The page learns its id, reaches its canvas object and draws the scene.
        QVERIFY(waitScene(pCanvas->page()));
        QCOMPARE(evalJs(pCanvas->page(), "window.canvasId").toInt(), pCanvas->getCanvasId());
        // The channel answers both ways.
        QVERIFY(PageInput::syncChannel(pCanvas->page()));
        // The scene opens where a page loaded in the view puts it, at the
        // view's size: the rows open the same stage in the same window.
        const char *pszPlace = "(() => { const s = document.getElementById('stage').getBoundingClientRect();"
                               " const v = document.getElementById('viewport');"
                               " return [Math.round(s.left), Math.round(s.top), v.scrollLeft, v.scrollTop, v.clientWidth, v.clientHeight]; })()";
        QVariantList lsPlace;
        if (m_lsOpenedPlace.isEmpty()) {
            waitUntil([&] {
                lsPlace = evalJs(pCanvas->page(), pszPlace).toList();
                return lsPlace.size() == 6 && lsPlace == evalJs(pCanvas->page(), pszPlace).toList();
            });
            m_lsOpenedPlace = lsPlace;
        } else {
            // The window settles its docks around the view while it opens.
            waitUntil([&] { return (lsPlace = evalJs(pCanvas->page(), pszPlace).toList()) == m_lsOpenedPlace; });
            QVERIFY2(lsPlace == m_lsOpenedPlace, qPrintable(QStringLiteral("stage left, top, scroll x, y, view w, h: %1 against %2")
                                                                .arg(QVariant(lsPlace).toStringList().join(QLatin1Char(' ')),
                                                                     QVariant(m_lsOpenedPlace).toStringList().join(QLatin1Char(' ')))));
        }
        DocumentManager::getInstance()->closeDocument(pEditor->getDocument());
        QTRY_VERIFY(EditorManager::getInstance()->getEditors().isEmpty());
        pSettings->remove(strFontsKey);
    }

    // The prepared page holds the scene handed ahead: the host confirms it
    // instead of sending the text again, unless the model changed before
    // the page asked.
    void theSceneHandedAheadIsNotSentAgain_data()
    {
        QTest::addColumn<bool>("bChange");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed before the page asks") << true;
    }
    void theSceneHandedAheadIsNotSentAgain()
    {
        QFETCH(bool, bChange);
        m_pHost->window()->show();
        MU_TRY_VERIFY(MUCanvas::isPreparedPageLoaded());
        MUEditor *pEditor = open(bChange ? "AheadChanged" : "AheadKept");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        // Handed ahead within the open, before the page could ask.
        QVERIFY(pCanvas->hasKeptScenePacket());
        QVERIFY(!pCanvas->hasSentScene());
        QSignalSpy spyScene(pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::currentSceneChanged);
        QSignalSpy spyKept(pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::currentSceneKept);
        QSignalSpy spyDrawn(pCanvas, &MUCanvas::sceneDrawn);
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        if (bChange) {
            auto *pCommand = new MUCommand(pDocument, QStringLiteral("Width"), nullptr, nullptr);
            auto *pAction = new MUCommandAction(MUCommandAction::ChangeStageWidth, pDocument, 2, false);
            pAction->m_lsParams << new MUCmdParam(pDocument->getCurrentSymbol(), false) << new MUCmdParam(700);
            pCommand->addAction(pAction);
            pDocument->submitCommand(pCommand, false);
        }
        MU_TRY_VERIFY(spyDrawn.count() > 0);
        QVERIFY(pCanvas->hasSentScene());
        QCOMPARE(spyKept.count(), bChange ? 0 : 1);
        // A stage change resends the scene at once as well, before the page
        // can hear it; the page's ask gets it again.
        QCOMPARE(spyScene.isEmpty(), !bChange);
        if (bChange) {
            QVERIFY(spyScene.last().at(0).toBool());
            const QJsonObject joSent = QJsonDocument::fromJson(spyScene.last().at(1).toString().toUtf8()).object();
            QCOMPARE(joSent.value("containerW").toInt(), 700);
        }
        QVERIFY(waitScene(pCanvas->page()));
        QCOMPARE(evalJs(pCanvas->page(), "MurelCanvas.mirror.containerW").toInt(),
                 bChange ? 700 : 640);
        DocumentManager::getInstance()->closeDocument(pDocument);
        QTRY_VERIFY(EditorManager::getInstance()->getEditors().isEmpty());
    }

    void asksOnceForSceneAndKeyBindings()
    {
        // The text-editing layer gives the key bindings; a stand-in here.
        const auto oldShortcuts = MUCanvas::hooks().shortcutsData;
        MUCanvas::hooks().shortcutsData = [](MUCanvas *) { return QStringLiteral("[]"); };
        // Each page counts the sockets it opens: the page asks on its one
        // channel, or it opened more than one.
        ProfileScript sockets(QStringLiteral(
            "(() => { const W = window.WebSocket; window.murelSockets = 0;"
            " window.WebSocket = function (...args) { ++window.murelSockets; return new W(...args); };"
            " window.WebSocket.prototype = W.prototype; Object.setPrototypeOf(window.WebSocket, W); })();"));
        MUEditor *pEditor = open("Once");
        QVERIFY(pEditor);
        // Spies from the start: the page may ask before the load finishes.
        MUHTMLExposingCanvas *pObject = pEditor->getCanvas()->getExposingCanvas();
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        QSignalSpy spyScene(pObject, &MUHTMLExposingCanvas::currentSceneChanged);
        QSignalSpy spyKeys(pObject, &MUHTMLExposingCanvas::textEditShortcutsChanged);
        QSignalSpy spyLoad(pEditor->getCanvas(), &QWebEngineView::loadFinished);
        QVERIFY(waitScene(pPage));
        // The load has finished and the canvas has told the page its id
        // (scripts run in order, so this one runs after that); whatever the
        // page asked on its channel before has been answered.
        MU_TRY_VERIFY(spyLoad.count() > 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(evalJs(pPage, "window.murelSockets").toInt(), 1);
        QVERIFY(PageInput::syncChannel(pPage));
        QCOMPARE(spyScene.count(), 1);
        MUCanvas::hooks().shortcutsData = oldShortcuts;
        QCOMPARE(spyKeys.count(), 1);
    }

    // The packet made while the page loads goes only if nothing changed
    // since: the page's first scene is the model's as it asks.
    void aChangeBeforeThePageAsksReachesItsScene_data()
    {
        QTest::addColumn<QString>("strChange");
        QTest::addColumn<QString>("strKey");
        QTest::addColumn<double>("dExpected");
        QTest::newRow("none") << "none" << "containerW" << 640.0;
        QTest::newRow("command") << "command" << "containerW" << 700.0;
        QTest::newRow("undone") << "undone" << "containerW" << 640.0;
        QTest::newRow("zoom") << "zoom" << "zoomFactor" << 2.0;
        // Told to the page as a change, never by a new scene.
        QTest::newRow("resource") << "resource" << "resources" << 1.0;
    }
    void aChangeBeforeThePageAsksReachesItsScene()
    {
        QFETCH(QString, strChange);
        QFETCH(QString, strKey);
        QFETCH(double, dExpected);
        MUEditor *pEditor = open(QStringLiteral("Kept") + strChange);
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QSignalSpy spyScene(pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::currentSceneChanged);
        MU_TRY_VERIFY(pCanvas->hasKeptScenePacket());
        QCOMPARE(spyScene.count(), 0);
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        if (strChange == QLatin1String("command") || strChange == QLatin1String("undone")) {
            auto *pCommand = new MUCommand(pDocument, QStringLiteral("Width"), nullptr, nullptr);
            auto *pAction = new MUCommandAction(MUCommandAction::ChangeStageWidth, pDocument, 2, false);
            pAction->m_lsParams << new MUCmdParam(pDocument->getCurrentSymbol(), false) << new MUCmdParam(700);
            pCommand->addAction(pAction);
            pDocument->submitCommand(pCommand, false);
            if (strChange == QLatin1String("undone"))
                pDocument->getUndoStack()->undo();
        } else if (strChange == QLatin1String("zoom")) {
            pCanvas->setZoomFactor(2.0, false, false);
        } else if (strChange == QLatin1String("resource")) {
            auto *pStyle = new MUResource;
            pStyle->setType(MUResource::ResourceCss);
            pStyle->setName(QStringLiteral("more.css"));
            pStyle->setFileName(QStringLiteral("more.css"));
            QFile file(pDocument->getResourceFolderPath() + QStringLiteral("/more.css"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("p { color: red; }");
            file.close();
            pDocument->getResourceManager()->addResource(pStyle);
            auto *pCommand = new MUCommand(pDocument, QStringLiteral("Resource"), nullptr, nullptr);
            pCommand->createActionsForAddResource(pStyle, true);
            pDocument->submitCommand(pCommand, false);
        }
        QVERIFY(waitScene(pCanvas->page()));
        // The page's ask has been answered: the last scene sent is its own.
        QVERIFY(PageInput::syncChannel(pCanvas->page()));
        QVERIFY(spyScene.count() > 0);
        QVERIFY(spyScene.last().at(0).toBool());
        const QString strSent = spyScene.last().at(1).toString();
        QCOMPARE(strSent, QString::fromUtf8(pCanvas->buildScenePacket()));
        const QJsonValue jvSent = QJsonDocument::fromJson(strSent.toUtf8()).object().value(strKey);
        QCOMPARE(jvSent.isArray() ? double(jvSent.toArray().size()) : jvSent.toDouble(), dExpected);
        DocumentManager::getInstance()->closeDocument(pDocument);
    }

    void stageCornersMapToTheScene_data()
    {
        QTest::addColumn<double>("dZoom");
        QTest::addColumn<bool>("bFit");
        QTest::addColumn<int>("nScroll");
        QTest::newRow("half") << 0.5 << false << 0;
        QTest::newRow("one") << 1.0 << false << 0;
        QTest::newRow("two") << 2.0 << false << 0;
        QTest::newRow("two scrolled") << 2.0 << false << 120;
        QTest::newRow("fit") << 1.0 << true << 0;
    }
    void stageCornersMapToTheScene()
    {
        QFETCH(double, dZoom);
        QFETCH(bool, bFit);
        QFETCH(int, nScroll);
        MUEditor *pEditor = open(QStringLiteral("Map%1%2%3").arg(int(dZoom * 10)).arg(bFit).arg(nScroll));
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        pCanvas->resize(900, 700);
        QWebEnginePage *pPage = pCanvas->page();
        QVERIFY(waitScene(pPage));
        pCanvas->setFitToViewport(bFit, true, false);
        if (!bFit)
            pCanvas->setZoomFactor(dZoom, true, false);
        // A page that is not on screen gets its frames late: ask until the
        // page and the canvas agree.
        const QString strScroll = QStringLiteral("document.getElementById('viewport').scrollLeft = %1; document.getElementById('viewport').scrollTop = %1; 1").arg(nScroll);
        QPointF ptTopLeft(-1, -1);
        QPointF ptBottomRight;
        waitUntil([&] {
            evalJs(pPage, strScroll);
            const QVariantList lsRect = evalJs(pPage, "(() => { const r = document.getElementById('stage').getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()").toList();
            if (lsRect.size() != 4)
                return false;
            ptTopLeft = pCanvas->mapToCurrentScene(QPointF(lsRect[0].toDouble(), lsRect[1].toDouble()));
            ptBottomRight = pCanvas->mapToCurrentScene(QPointF(lsRect[2].toDouble(), lsRect[3].toDouble()));
            return qAbs(ptTopLeft.x()) < 0.5 && qAbs(ptTopLeft.y()) < 0.5 && qAbs(ptBottomRight.x() - 640) < 0.5 && qAbs(ptBottomRight.y() - 480) < 0.5;
        });
        QVERIFY2(qAbs(ptTopLeft.x()) < 0.5 && qAbs(ptTopLeft.y()) < 0.5, qPrintable(QString("%1,%2").arg(ptTopLeft.x()).arg(ptTopLeft.y())));
        QVERIFY2(qAbs(ptBottomRight.x() - 640) < 0.5 && qAbs(ptBottomRight.y() - 480) < 0.5,
                 qPrintable(QString("%1,%2").arg(ptBottomRight.x()).arg(ptBottomRight.y())));
        if (!bFit)
            QCOMPARE(pCanvas->getZoomFactor(), dZoom);
    }

    void stopAllTasksEndsOnThePagesAnswer()
    {
        MUEditor *pEditor = open("Tasks");
        QVERIFY(pEditor);
        QVERIFY(waitScene(pEditor->getCanvas()->page()));
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        QVERIFY(stopTasksEndsOnThePage(pDocument));
    }

    void aCrashedPageShowsTheSceneAgain()
    {
        MUEditor *pEditor = open("Crash");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QVERIFY(waitScene(pCanvas->page()));
        QSignalSpy spyLoad(pCanvas, &QWebEngineView::loadFinished);
        ::kill(pid_t(pCanvas->page()->renderProcessPid()), SIGKILL);
        MU_TRY_COMPARE(spyLoad.count(), 1);
        QVERIFY(waitScene(pCanvas->page()));
    }
};

MUREL_TEST(TestCanvasRealPage)
#include "tst_canvasrealpage.moc"
