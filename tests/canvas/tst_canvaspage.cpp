#include "canvasfixture.h"
#include "pageinput.h"
#include "webpagejs.h"

#include "canvas/muwebengineview.h"
#include "widgets/muzoomcontrol.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "ui/mudesignerconstants.h"
#include "ui/mupagerequest.h"
#include "ui/imessagebox.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebChannel>
#include <QtTest>

#include <signal.h>

namespace {

// The canvas page stand-in (canvaspage.html): records its id from its first
// line, opens the channel, asks for the scene and answers finishAllTask while
// window.answerTasks is true.
QByteArray pageHtml()
{
    QFile file(qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/tests/canvas/canvaspage.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page has connected, and the canvas has handled what the page sent on
// connecting (its signal connections, its ask for the scene) and answered.
bool waitReady(QWebEnginePage *pPage)
{
    return waitJs(pPage, "window.ready === true") && PageInput::syncChannel(pPage);
}

// pPage sends, on its channel, a call of the canvas's finishing answer for
// nTicket to the object named strObject, whatever load that name is of.
bool sendTaskAnswer(QWebEnginePage *pPage, const QString &strObject, quint64 nTicket)
{
    const int nMethod = MUHTMLExposingCanvas::staticMetaObject.indexOfMethod("onAllTaskFinished(quint64)");
    return nMethod >= 0
        && evalJs(pPage, QStringLiteral("window.channel.exec({type: 6, object: '%1', method: %2, args: [%3]}), true")
                             .arg(strObject)
                             .arg(nMethod)
                             .arg(nTicket))
               .toBool();
}

} // namespace

class TestCanvasPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;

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
        qRegisterMetaType<QWebEnginePage::JavaScriptConsoleMessageLevel>();
        const QByteArray baHtml = pageHtml();
        QVERIFY(!baHtml.isEmpty());
        m_pPage.reset(new CanvasPageFolder(baHtml));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

    void pageKnowsItsIdFromItsFirstLine()
    {
        MUEditor *pFirst = open("First");
        QVERIFY(pFirst);
        MUCanvas *pCanvas = pFirst->getCanvas();
        const int nFirst = pCanvas->getCanvasId();
        // Named for the canvas alone: "mucanvas_<id>@<scope>".
        const QString strName = pCanvas->getExposingCanvas()->channelName();
        QVERIFY(strName.startsWith(QStringLiteral("mucanvas_%1@").arg(nFirst)));
        QVERIFY(pCanvas->getExposingCanvas()->isRegistered());
        QVERIFY(waitReady(pCanvas->page()));
        QVERIFY(pCanvas->url().query().contains("webFontBaseUrl="));
        QCOMPARE(evalJs(pCanvas->page(), "window.firstId").toInt(), nFirst);
        QWebChannel *pChannel = m_pHost->window()->getChannel();
        QVERIFY(pChannel->registeredObjects().contains(strName));

        // The scene the page asked for: the packet's keys exactly.
        QVariantList lsScene = evalJs(pCanvas->page(), "window.scenes[0]").toList();
        QCOMPARE(lsScene.size(), 2);
        QCOMPARE(lsScene.at(0).toBool(), true);
        const QJsonObject joPacket = QJsonDocument::fromJson(lsScene.at(1).toString().toUtf8()).object();
        QStringList lsKeys = joPacket.keys();
        lsKeys.sort();
        QStringList lsExpected = {"autoAddKeyframe", "containerH", "containerW", "docAlign", "fitToViewport",
                                  "outputCss", "resources", "scene", "showContainerHandler", "showRuler",
                                  "snapEnabled", "symbolResourceId", "transformTools", "zoomFactor"};
        lsExpected.sort();
        QCOMPARE(lsKeys, lsExpected);
        QCOMPARE(joPacket.value("symbolResourceId").toInt(), -1);
        QCOMPARE(joPacket.value("containerW").toInt(), 640);

        // The next canvas gets the next id, also after the first is gone.
        IDocument *pDocument = pFirst->getDocument();
        QVERIFY(pDocument->close());
        pDocument->requestClosing(false);
        MU_TRY_VERIFY(!pChannel->registeredObjects().contains(strName));
        MUEditor *pSecond = open("Second");
        QVERIFY(pSecond);
        QCOMPARE(pSecond->getCanvas()->getCanvasId(), nFirst + 1);
        QVERIFY(waitReady(pSecond->getCanvas()->page()));
        QCOMPARE(evalJs(pSecond->getCanvas()->page(), "window.firstId").toInt(), nFirst + 1);
    }

    void stopAllTasksWaitsForThePage()
    {
        MUEditor *pEditor = open("Tasks");
        QVERIFY(pEditor);
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        // Ready: the canvas has the page's signal connections, and the
        // channel sends a signal only to pages that asked for it.
        QVERIFY(waitReady(pPage));
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        // The page's answer ends the wait.
        QVERIFY(stopTasksEndsOnThePage(pDocument));
        // A page that does not answer is waited for until the limit, and
        // its request ends there.
        QVERIFY(evalJs(pPage, "window.answerTasks = false").isValid());
        QSignalSpy asked(exposingOf(pEditor->getCanvas()), &MUHTMLExposingCanvas::finishAllTask);
        QElapsedTimer timer;
        timer.start();
        pDocument->stopAllCurrentTasks();
        QVERIFY(timer.elapsed() >= MUDocument::stopTasksTimeout() - 50);
        QCOMPARE(asked.size(), 1);
        QVERIFY(!MUPageRequest::isOpen(asked.first().first().toULongLong()));
    }

    // An answer belongs to the request whose ticket it names, from the page
    // it was asked of: another page calling a canvas's object (by its name,
    // which it is never told) ends nothing, whichever ticket it names; a
    // reload ends the waits for the page that was, and what the new page
    // says of the old ticket is dropped.
    void anAnswerBelongsToItsRequest()
    {
        MUEditor *pFirst = open("TicketsA");
        MUEditor *pSecond = open("TicketsB");
        QVERIFY(pFirst && pSecond);
        MUCanvas *pA = pFirst->getCanvas();
        MUCanvas *pB = pSecond->getCanvas();
        QVERIFY(waitReady(pA->page()));
        QVERIFY(waitReady(pB->page()));
        QVERIFY(evalJs(pA->page(), "window.answerTasks = false").isValid());
        QVERIFY(evalJs(pB->page(), "window.answerTasks = false").isValid());
        QList<bool> lsA, lsB;
        const quint64 nA = pA->requestPageFinish(kHangGuardMs, [&lsA](bool b) { lsA << b; });
        const quint64 nB = pB->requestPageFinish(kHangGuardMs, [&lsB](bool b) { lsB << b; });
        QVERIFY(nA != nB);
        QCOMPARE(MUPageRequest::openCount(pA->page()), 1);
        // B's page calls A's object with A's ticket, its own ticket and a
        // ticket nobody asked for; then A's page answers A's ticket.
        const QString strA = pA->getExposingCanvas()->channelName();
        QVERIFY(!strA.isEmpty());
        QVERIFY(evalJs(pB->page(), QStringLiteral("!('%1' in window.channel.objects)").arg(strA)).toBool());
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, "Web channel: dropped a message for an object of another page's load");
        for (quint64 nTicket : {nA, nB, nA + nB + 1000})
            QVERIFY(sendTaskAnswer(pB->page(), strA, nTicket));
        QVERIFY(PageInput::syncChannel(pB->page()));
        QVERIFY(lsA.isEmpty());
        QVERIFY(lsB.isEmpty());
        QCOMPARE(MUPageRequest::openCount(pA->page()), 1);
        QVERIFY(evalJs(pA->page(), QStringLiteral("window.bridge.onAllTaskFinished(%1), true").arg(nA)).toBool());
        MU_TRY_COMPARE(lsA, QList<bool>{true});
        QCOMPARE(MUPageRequest::openCount(pA->page()), 0);
        QVERIFY(lsB.isEmpty());

        // B reloads: its wait ends unanswered, and the new page's word on
        // the old ticket is for nobody.
        QSignalSpy spyLoad(pB, &QWebEngineView::loadFinished);
        pB->reloadCanvas();
        MU_TRY_COMPARE(lsB, QList<bool>{false});
        QCOMPARE(MUPageRequest::isOpen(nB), false);
        MU_TRY_COMPARE(spyLoad.count(), 1);
        QVERIFY(waitReady(pB->page()));
        QVERIFY(evalJs(pB->page(), QStringLiteral("window.bridge.onAllTaskFinished(%1), true").arg(nB)).toBool());
        QVERIFY(PageInput::syncChannel(pB->page()));
        QCOMPARE(lsB, QList<bool>{false});

        for (MUEditor *pEditor : {pFirst, pSecond}) {
            IDocument *pDocument = pEditor->getDocument();
            QVERIFY(pDocument->close());
            pDocument->requestClosing(false);
        }
    }

    // Each load of the canvas page has the canvas's object under a name of
    // its own: after a reload the old name is withdrawn, and what is sent
    // to it, even by the canvas's own new page, is dropped.
    void eachLoadNamesTheCanvasObjectAnew()
    {
        MUEditor *pEditor = open("Named");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QVERIFY(waitReady(pCanvas->page()));
        const QString strOld = pCanvas->getExposingCanvas()->channelName();
        QSignalSpy spyLoad(pCanvas, &QWebEngineView::loadFinished);
        pCanvas->reloadCanvas();
        MU_TRY_COMPARE(spyLoad.count(), 1);
        QVERIFY(waitReady(pCanvas->page()));
        const QString strNew = pCanvas->getExposingCanvas()->channelName();
        QVERIFY(strNew.startsWith(QStringLiteral("mucanvas_%1@").arg(pCanvas->getCanvasId())));
        QVERIFY(strNew != strOld);
        const QHash<QString, QObject *> mapObjects = m_pHost->window()->getChannel()->registeredObjects();
        QVERIFY(!mapObjects.contains(strOld));
        QVERIFY(mapObjects.contains(strNew));
        QVERIFY(evalJs(pCanvas->page(), QStringLiteral("window.bridge === window.channel.objects['%1']").arg(strNew))
                    .toBool());

        QVERIFY(evalJs(pCanvas->page(), "window.answerTasks = false").isValid());
        QList<bool> lsAnswers;
        const quint64 nTicket = pCanvas->requestPageFinish(kHangGuardMs, [&lsAnswers](bool b) { lsAnswers << b; });
        QTest::ignoreMessage(QtWarningMsg, "Web channel: dropped a message for an object of another page's load");
        QVERIFY(sendTaskAnswer(pCanvas->page(), strOld, nTicket));
        QVERIFY(PageInput::syncChannel(pCanvas->page()));
        QVERIFY(lsAnswers.isEmpty());
        QVERIFY(MUPageRequest::isOpen(nTicket));
        MUPageRequest::drop(nTicket);

        IDocument *pDocument = pEditor->getDocument();
        QVERIFY(pDocument->close());
        pDocument->requestClosing(false);
    }

    void aCrashedPageIsReloadedOnce()
    {
        MUEditor *pEditor = open("Crash");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        QVERIFY(waitReady(pPage));
        pCanvas->setZoomFactor(2.0, true, false);
        pCanvas->setEditingText(true, 0, 0);
        QVERIFY(pCanvas->isEditingText());
        QSignalSpy spyStart(pCanvas, &QWebEngineView::loadStarted);
        QSignalSpy spyLoad(pCanvas, &QWebEngineView::loadFinished);
        const QString strName = pCanvas->getExposingCanvas()->channelName();
        const qint64 nPid = pPage->renderProcessPid();
        QVERIFY(nPid > 0);
        ::kill(pid_t(nPid), SIGKILL);
        MU_TRY_COMPARE(spyLoad.count(), 1);
        QVERIFY(!pCanvas->isEditingText());
        QVERIFY(waitReady(pPage));
        QCOMPARE(evalJs(pPage, "window.firstId").toInt(), pCanvas->getCanvasId());
        // The page that came back reached its object under a new name.
        QVERIFY(pCanvas->getExposingCanvas()->channelName() != strName);
        const QJsonObject joPacket = QJsonDocument::fromJson(
            evalJs(pPage, "window.scenes[0][1]").toString().toUtf8()).object();
        QCOMPARE(joPacket.value("zoomFactor").toDouble(), 2.0);
        // What the crash queued has run, and the page has answered since: a
        // second reload would have started by now.
        QCoreApplication::sendPostedEvents();
        QVERIFY(evalJs(pPage, "window.ready === true").toBool());
        QCOMPARE(spyStart.count(), 1);
        QCOMPARE(spyLoad.count(), 1);
    }

    void thePageStaysWhereItIs()
    {
        MUEditor *pEditor = open("Stay");
        QVERIFY(pEditor);
        QWebEnginePage *pPage = pEditor->getCanvas()->page();
        QVERIFY(waitReady(pPage));
        const QUrl url = pPage->url();
        LoggedMessages messages;
        evalJs(pPage, "window.open('https://example.invalid/'); location.href = 'https://example.invalid/away?x=1'; 1");
        // The window is refused within the script's call; the navigation
        // once the page asks for it, with a warning.
        QVERIFY(waitUntil([&] { return messages.contains(QStringLiteral("refused to navigate to https://example.invalid/away")); }));
        QCOMPARE(pPage->url(), url);
        QVERIFY(evalJs(pPage, "window.ready === true").toBool());
    }

    void viewReportsPaintsOnlyWhileWaiting()
    {
        MUWebEngineView idle;
        QSignalSpy spyIdle(&idle, &MUWebEngineView::webContentRendered);
        QSignalSpy spyIdleLoad(&idle, &QWebEngineView::loadFinished);
        MUWebEngineView view;
        QSignalSpy spy(&view, &MUWebEngineView::webContentRendered);
        view.resize(200, 100);
        idle.resize(200, 100);
        view.setWaitingRepaint(true);
        view.show();
        idle.show();
        view.setHtml("<html><body style='background:red'>x</body></html>");
        idle.setHtml("<html><body style='background:red'>x</body></html>");
        MU_TRY_VERIFY(spy.count() > 0);
        QVERIFY(view.renderWidget());
        // Both views paint their pages now; the report of a paint is queued,
        // so it has come once the posted events are through.
        MU_TRY_VERIFY(spyIdleLoad.count() > 0 && idle.renderWidget());
        const int nReported = spy.count();
        qobject_cast<QWidget *>(view.renderWidget())->repaint();
        qobject_cast<QWidget *>(idle.renderWidget())->repaint();
        QCoreApplication::sendPostedEvents();
        QVERIFY(spy.count() > nReported);
        QCOMPARE(spyIdle.count(), 0);
    }

    void statusZoomFollowsTheActiveCanvas()
    {
        MUEditor *pA = open("ZoomA");
        MUEditor *pB = open("ZoomB");
        QVERIFY(pA && pB);
        MUCanvasZoomControl *pControl = m_pHost->plugin()->canvasZoomControl();
        QVERIFY(pControl);
        EditorManager::getInstance()->activateEditor(pA);
        pA->getCanvas()->setZoomFactor(2.0, false, true);
        EditorManager::getInstance()->activateEditor(pB);
        QCOMPARE(pControl->getZoomFactor(), pB->getCanvas()->getZoomFactor());
        pControl->zoomIn();
        QCOMPARE(pA->getCanvas()->getZoomFactor(), 2.0);
        QVERIFY(qAbs(pB->getCanvas()->getZoomFactor() - 1.1) < 1e-9);
        EditorManager::getInstance()->activateEditor(pA);
        QCOMPARE(pControl->getZoomFactor(), 2.0);
        QVERIFY(pControl->isVisibleTo(m_pHost->window()));
    }

    // One click on the status bar's zoom in or out is one step, as the View
    // menu's entry and its key are.
    void statusZoomButtonStepsOnce_data()
    {
        QTest::addColumn<bool>("bIn");
        QTest::newRow("zoom in") << true;
        QTest::newRow("zoom out") << false;
    }
    void statusZoomButtonStepsOnce()
    {
        QFETCH(bool, bIn);
        MUEditor *pEditor = open(bIn ? "StepIn" : "StepOut");
        QVERIFY(pEditor);
        EditorManager::getInstance()->activateEditor(pEditor);
        MUCanvasZoomControl *pControl = m_pHost->plugin()->canvasZoomControl();
        QVERIFY(pControl && pControl->followedEditor() == pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        pCanvas->setZoomFactor(1.0, false, true);
        const double dStep = bIn ? 0.1 : -0.1;
        QToolButton *pButton = bIn ? pControl->zoomInButton() : pControl->zoomOutButton();
        pButton->click();
        QVERIFY2(qAbs(pCanvas->getZoomFactor() - (1.0 + dStep)) < 1e-9, qPrintable(QString::number(pCanvas->getZoomFactor())));
        QCOMPARE(pControl->percentageButton()->text(), QStringLiteral("%1%").arg(bIn ? 110 : 90));
        // The menu's entry takes the next step from there.
        ContextAction *pAction = ActionManager::getAction(QLatin1String(bIn ? Designer::Constants::MU_VIEW_CANVAS_ZOOM_IN : Designer::Constants::MU_VIEW_CANVAS_ZOOM_OUT));
        QVERIFY(pAction);
        pAction->getAction()->trigger();
        QVERIFY2(qAbs(pCanvas->getZoomFactor() - (1.0 + 2 * dStep)) < 1e-9, qPrintable(QString::number(pCanvas->getZoomFactor())));
        QCOMPARE(pControl->percentageButton()->text(), QStringLiteral("%1%").arg(bIn ? 120 : 80));
    }

    // The fit button shows the View menu's Fit on Screen: a click switches
    // fitting on, the next one off, on the canvas and in the menu.
    void statusFitButtonSwitchesFitting()
    {
        MUEditor *pEditor = open("Fit");
        QVERIFY(pEditor);
        EditorManager::getInstance()->activateEditor(pEditor);
        MUCanvasZoomControl *pControl = m_pHost->plugin()->canvasZoomControl();
        QVERIFY(pControl && pControl->followedEditor() == pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        pCanvas->setFitToViewport(false, false, true);
        ContextAction *pFit = ActionManager::getAction(QLatin1String(Designer::Constants::MU_VIEW_CANVAS_ZOOM_FIT));
        QVERIFY(pFit);
        for (bool bFit : {true, false}) {
            QSignalSpy spy(pCanvas, &MUCanvas::zoomInfoChanged);
            pControl->fitButton()->click();
            QCOMPARE(pCanvas->getFitToViewport(), bFit);
            QCOMPARE(pControl->isFitToViewport(), bFit);
            QCOMPARE(pFit->getAction()->isChecked(), bFit);
            // Told once, not by the button and the menu entry both.
            QCOMPARE(spy.count(), 1);
        }
    }
};

MUREL_TEST(TestCanvasPage)
#include "tst_canvaspage.moc"
