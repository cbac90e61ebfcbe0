/*
 * Opens a project in a visible host window and follows when the inspector pages in the Properties
 * dock get their content. The test first records the shown pages while the canvas is still
 * undrawn, then expands one by hand, and finally polls until the rest have content. The order
 * matters: both the undrawn canvas and the empty pages must be confirmed before anything lets the
 * event loop run on.
 */
#include "pluginfixture.h"
#include "testregistry.h"
#include "waits.h"

#include "canvas/mucanvas.h"
#include "core/editormanager.h"
#include "inspector/muabstractinspectorpage.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "ui/mueditor.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QtTest>

// The Properties dock in the real host while a project opens.
class TestPropertiesDock : public QObject
{
    Q_OBJECT
private slots:
    // The collapsed pages the project's scene shows are made once the
    // canvas has drawn the scene, and read the selection then; a page
    // expanded before is made at once.
    void collapsedPagesWaitForTheCanvas()
    {
        PluginHost host;
        QVERIFY(host.start());
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        auto *pPanel = qobject_cast<MUPropertiesTabsWidget *>(
            host.plugin()->dock(QStringLiteral("spInspectorDockWidget"))->widget());
        QVERIFY(pPanel);
        MUDocument *pDoc = host.openNewProject(QStringLiteral("Waits"));
        QVERIFY(pDoc);
        auto *pEditor = qobject_cast<MUEditor *>(EditorManager::getInstance()->activeEditor());
        QVERIFY(pEditor && pEditor->getCanvas());
        MUCanvas *pCanvas = pEditor->getCanvas();
        // The starting condition: with the scene already drawn, the later checks could not tell
        // waiting pages from early ones.
        QVERIFY(!pCanvas->hasDrawnScene());

        // Keeps the shown pages in panel order, which is why the scene page can be taken from the
        // front below.
        QList<QPair<MUInspector *, MUAbstractInspectorPageInfo *>> lsShown;
        for (MUInspector *pInspector : pPanel->inspectors()) {
            for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
                if (pInfo->isShown())
                    lsShown.append({pInspector, pInfo});
            }
        }
        // Scene, Perspective, Transition Effects and Fill.
        QCOMPARE(lsShown.size(), 4);
        for (const auto &shown : qAsConst(lsShown)) {
            QVERIFY(!shown.second->isExpanded());
            QVERIFY(!shown.second->getContentPage());
        }

        MUInspector *pScenes = lsShown.first().first;
        MUAbstractInspectorPageInfo *pScenePage = lsShown.first().second;
        QCOMPARE(pScenePage->getPageId(), 10);
        pScenes->titleClicked(pScenePage->getTitle());
        // Checked straight after the click with no waiting in between, so the content has to be
        // made within titleClicked itself.
        QVERIFY(pScenePage->getContentPage());
        QVERIFY(pScenePage->getContentPage()->isVisible());
        auto *pName = pScenePage->getContentPage()->findChild<QLineEdit *>(QStringLiteral("m_pSceneNameLineEdit"));
        QVERIFY(pName);
        QCOMPARE(pName->text(), pDoc->getSceneManager()->getCurrentScene()->getName());

        bool bMadeBeforeDrawn = false;
        // The condition is evaluated repeatedly, and bMadeBeforeDrawn stays set once any poll sees
        // a page with content before the drawing. The scene page is left out of that test because
        // the click already made it.
        QVERIFY(waitUntil([&] {
            bool bAll = true;
            for (const auto &shown : qAsConst(lsShown)) {
                if (!shown.second->getContentPage())
                    bAll = false;
                else if (shown.second != pScenePage && !pCanvas->hasDrawnScene())
                    bMadeBeforeDrawn = true;
            }
            return bAll;
        }));
        QVERIFY(!bMadeBeforeDrawn);
        // Content must be hidden exactly when its page is collapsed. A collapsed page gives true
        // != false and an expanded one false != true, so both pass; content showing under a
        // collapsed title gives false != false and fails.
        for (const auto &shown : qAsConst(lsShown))
            QVERIFY(shown.second->getContentPage()->isHidden() != shown.second->isExpanded());
    }
};

MUREL_TEST(TestPropertiesDock)
#include "tst_propertiesdock.moc"
