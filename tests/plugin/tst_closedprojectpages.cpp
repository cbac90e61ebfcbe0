#include "pluginfixture.h"
#include "processticks.h"
#include "waits.h"

#include "canvas/mucanvas.h"
#include "canvas/muwebengineview.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muhtmlwidget.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/imessagebox.h"

#include <QDockWidget>
#include <QWebEnginePage>
#include <QtTest>

// Closing a project in the editor ends every page that ran its content:
// the canvas and the scene pictures alike.
class TestClosedProjectPages : public QObject
{
    Q_OBJECT
private slots:
    // A code widget whose script never yields keeps its page's process
    // busy; once the author closed the project (and agreed to close it
    // though its canvas is busy), no such process runs any more.
    void aClosedProjectsBusyWidgetRunsInNoPage()
    {
        PluginHost host;
        QVERIFY(host.start());
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        const QString strFile = PluginFixture::makeProject(host.path(QStringLiteral("projects")), QStringLiteral("Busy"));
        QVERIFY(!strFile.isEmpty());
        {
            MUDocument document;
            document.setFileName(strFile);
            QVERIFY(document.open());
            auto *pWidget = static_cast<MUHTMLWidget *>(MUElementFactory::createElement(MU::ElementHTMLWidget));
            document.getSceneManager()->getScenes().first()->addElement(pWidget, -1, nullptr);
            pWidget->setSizeW(120);
            pWidget->setSizeH(80);
            pWidget->setSrcHTML(QStringLiteral("<script>for (;;) {}</script>"));
            QVERIFY(document.save());
        }
        MUMessageBoxResponder boxes;
        QVERIFY(host.window()->openDocument(strFile));
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pDocument);
        MUEditor *pEditor = PluginFixture::editorOf(pDocument);
        QVERIFY(pEditor && pEditor->getCanvas());
        QDockWidget *pDock = host.plugin()->dock(QStringLiteral("spScenesDockWidget"));
        auto *pScenes = pDock ? qobject_cast<MUSceneThumbnailView *>(pDock->widget()) : nullptr;
        QVERIFY(pScenes);

        // The script runs on the canvas and in the scene picture's page.
        QWebEnginePage *pCanvasPage = pEditor->getCanvas()->page();
        MU_TRY_VERIFY(pCanvasPage->renderProcessPid() > 0 && pScenes->offscreenView()
                      && pScenes->offscreenView()->page()->renderProcessPid() > 0);
        const QList<qint64> lsPids{pCanvasPage->renderProcessPid(), pScenes->offscreenView()->page()->renderProcessPid()};
        for (qint64 nPid : lsPids) {
            const qint64 nTicks = cpuTicksOf(nPid);
            QVERIFY(nTicks >= 0);
            MU_TRY_VERIFY(cpuTicksOf(nPid) > nTicks + 50);
        }

        // Closed though its canvas does not answer.
        boxes.answerNext(MUPrompt::Yes);
        DocumentManager::getInstance()->closeDocument(pDocument);
        MU_TRY_VERIFY(!DocumentManager::getInstance()->findDocument(strFile));
        for (qint64 nPid : lsPids)
            MU_TRY_VERIFY(cpuTicksOf(nPid) < 0);
    }
};

MUREL_TEST(TestClosedProjectPages)
#include "tst_closedprojectpages.moc"
