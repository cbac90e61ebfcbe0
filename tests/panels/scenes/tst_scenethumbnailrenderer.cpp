#include "scenefixtures.h"
#include "testregistry.h"
#include "waits.h"

#include "canvas/muwebengineview.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/elements/mubackground.h"
#include "model/document/musymbol.h"
#include "model/elements/muimage.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/scenes/muhtmlexposingthumbnail.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "ui/mupagerequest.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QtTest>

using namespace SceneFixtures;

namespace {

QJsonObject requestAt(const QSignalSpy &spy, int nIndex)
{
    return QJsonDocument::fromJson(spy.at(nIndex).at(0).toString().toUtf8()).object();
}

// Delivers the paint notices the renderer view has queued, and those the
// grabs they cause queue in turn, until no notice brings another grab.
void deliverPaintNotices(MUSceneThumbnailView *pView, const QSignalSpy &grabs)
{
    int nGrabs = -1;
    while (nGrabs != grabs.count()) {
        nGrabs = grabs.count();
        QCoreApplication::sendPostedEvents(pView->offscreenView(), QEvent::MetaCall);
    }
}

// The page paints the frame asked of it after its answer: the notice, and
// the grabs it brings.
void paintAskedFrame(MUSceneThumbnailView *pView, const QSignalSpy &grabs)
{
    deliverPaintNotices(pView, grabs);
    emit pView->offscreenView()->requestCreateThumbnail();
    deliverPaintNotices(pView, grabs);
}

// A page that counts the reloads asked of it.
class ReloadCountingPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    int nReloads = 0;
    void triggerAction(WebAction eAction, bool bChecked = false) override
    {
        if (eAction == Reload)
            ++nReloads;
        QWebEnginePage::triggerAction(eAction, bChecked);
    }
};

} // namespace

// The exchange with the thumbnail page, with this test as the page: the
// bridge's signals are what the page would receive, its slots what it
// would call.
class TestSceneThumbnailRenderer : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MUSceneThumbnailView> makeView(MUDocument *pDoc, QSize size = QSize(600, 400))
    {
        auto pView = std::make_unique<MUSceneThumbnailView>(nullptr, nullptr);
        pView->setMaximumWidth(QWIDGETSIZE_MAX);
        pView->resize(size);
        pView->onShowInGrid();
        pView->show();
        if (!QTest::qWaitForWindowExposed(pView.get(), kHangGuardMs))
            return nullptr;
        pView->showDocument(pDoc);
        return pView;
    }

private slots:
    void initTestCase() { qRegisterMetaType<MUScene *>("MUScene*"); }

    // Qt ends the program when its last window closes: a visible top-level
    // window without a parent that quits on close still counts as open.
    void hiddenRendererDoesNotKeepTheProgramRunning()
    {
        auto pDoc = makeProject(1);
        QWidget window;
        auto *pView = new MUSceneThumbnailView(&window, nullptr);
        window.resize(400, 400);
        pView->resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
        pView->showDocument(pDoc.get());
        pView->requestRenderingIfNeeded();
        QWidget *pRenderer = pView->offscreenView();
        QVERIFY(pRenderer);
        // It is painted, so it is shown, as a window of its own.
        QVERIFY(pRenderer->isVisible());
        QVERIFY(pRenderer->isWindow());
        window.close();
        const bool bKeepsOpen = pRenderer->isVisible() && !pRenderer->parentWidget()
            && pRenderer->testAttribute(Qt::WA_QuitOnClose);
        QVERIFY(!bKeepsOpen);
    }

    // The render process starts with the first picture the panel asks for:
    // a hidden panel or one without a project has none.
    void rendererStartsWithTheFirstPictureAskedFor_data()
    {
        QTest::addColumn<bool>("bShown");
        QTest::addColumn<bool>("bWithProject");
        QTest::addColumn<bool>("bRenderer");
        QTest::newRow("hidden, with a project") << false << true << false;
        QTest::newRow("shown, without a project") << true << false << false;
        QTest::newRow("shown, with a project") << true << true << true;
    }

    void rendererStartsWithTheFirstPictureAskedFor()
    {
        QFETCH(bool, bShown);
        QFETCH(bool, bWithProject);
        QFETCH(bool, bRenderer);
        auto pDoc = makeProject(1);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.resize(400, 400);
        if (bShown) {
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        }
        if (bWithProject)
            view.showDocument(pDoc.get());
        QSignalSpy requests(view.bridge(), &MUHTMLExposingThumbnail::requestRendering);
        view.requestRenderingIfNeeded();
        QCOMPARE(view.offscreenView() != nullptr, bRenderer);
        QCOMPARE(requests.count(), bRenderer ? 1 : 0);
    }

    // Every request's ticket is its own: across documents and across views,
    // whose bridges are their own objects on the channel.
    void ticketsCountOnAcrossDocumentsAndViews()
    {
        auto pFirst = makeProject(1);
        auto pSecond = makeProject(1);
        auto pView = makeView(nullptr);
        QVERIFY(pView);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        pView->showDocument(pFirst.get());
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        const quint64 nFirst = requestAt(requests, 0).value("requestId").toInt();
        QVERIFY(nFirst > 0);
        QCOMPARE(pView->requestTicket(), nFirst);
        pView->handleDocumentClosing();
        pView->showDocument(pSecond.get());
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 2);
        const quint64 nSecond = requestAt(requests, 1).value("requestId").toInt();
        QVERIFY(nSecond > nFirst);
        QCOMPARE(requestAt(requests, 1).value("scene").toObject().value("id").toInt(), sceneAt(*pSecond, 0)->getId());

        auto pOther = makeView(pFirst.get());
        QVERIFY(pOther);
        QSignalSpy otherRequests(pOther->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        pOther->requestRenderingIfNeeded();
        QCOMPARE(otherRequests.count(), 1);
        QVERIFY(quint64(requestAt(otherRequests, 0).value("requestId").toInt()) > nSecond);
        QVERIFY(pOther->bridge()->objectName() != pView->bridge()->objectName());
        QVERIFY(pOther->bridge()->objectName().startsWith(QLatin1String("muThumbnailServer_")));
        // The first view's answer for its ticket is not the other's.
        QSignalSpy otherAsks(pOther->bridge(), &MUHTMLExposingThumbnail::requestFrame);
        pOther->bridge()->readyToRender(sceneAt(*pFirst, 0)->getId(), nFirst, false);
        QCOMPARE(otherAsks.count(), 0);
        QCOMPARE(pOther->pendingScene(), sceneAt(*pFirst, 0));
    }

    void containerHoldsTheSceneInTheStageShape()
    {
        auto pDoc = makeProject(1, 800, 600);
        sceneAt(*pDoc, 0)->setSizeW(1000);
        sceneAt(*pDoc, 0)->setSizeH(600);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        QCOMPARE(pView->getThumbnailSize(), QSizeF(160, 120));
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        const QJsonObject jo = requestAt(requests, 0);
        QCOMPARE(jo.value("containerW").toDouble(), 1000.0);
        QCOMPARE(jo.value("containerH").toDouble(), 750.0);
        QCOMPARE(jo.value("zoomFactor").toDouble(), 0.16);
        QCOMPARE(jo.value("timeout").toInt(), 10000);
        QCOMPARE(jo.value("docAlign").toInt(), pDoc->getAlignment());
        QVERIFY(jo.value("resources").isArray());
        QCOMPARE(pView->offscreenView()->size(), QSize(160, 120));
        // No editor: no page style sheet.
        QVERIFY(!jo.contains("outputCss"));
    }

    void percentSceneTravelsInPixelsAndStaysPercent()
    {
        auto pDoc = makeProject(1, 800, 600);
        MUScene *pScene = sceneAt(*pDoc, 0);
        pScene->setUnitW(MU::UnitPercent);
        pScene->setSizeW(1.0);
        pScene->setUnitH(MU::UnitPercent);
        pScene->setSizeH(0.5);
        const double dComputedW = pScene->getComputedW();
        const double dComputedH = pScene->getComputedH();
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        const QJsonObject jo = pView->buildRequest(pScene, 7);
        QCOMPARE(jo.value("requestId").toInt(), 7);
        QCOMPARE(pScene->getUnitW(), MU::UnitPercent);
        QCOMPARE(pScene->getSizeW(), 1.0);
        QCOMPARE(pScene->getUnitH(), MU::UnitPercent);
        QCOMPARE(pScene->getSizeH(), 0.5);
        QCOMPARE(pScene->getComputedW(), dComputedW);
        QCOMPARE(pScene->getComputedH(), dComputedH);
        // The same scene in pixels exports the same scene object.
        auto pPixels = makeProject(1, 800, 600);
        MUScene *pPx = sceneAt(*pPixels, 0);
        pPx->setSizeW(dComputedW);
        pPx->setSizeH(dComputedH);
        MUSceneThumbnailView other(nullptr, nullptr);
        other.showDocument(pPixels.get());
        const QJsonObject joPx = other.buildRequest(pPx, 7);
        QCOMPARE(QJsonDocument(jo.value("scene").toObject()).toJson(QJsonDocument::Compact),
                 QJsonDocument(joPx.value("scene").toObject()).toJson(QJsonDocument::Compact));
    }

    void requestCarriesTheSceneAsItExports()
    {
        auto pDoc = makeProject(1);
        MUScene *pScene = sceneAt(*pDoc, 0);
        for (MU::ElementType eType : {MU::ElementDiv, MU::ElementImage, MU::ElementDiv})
            addElement(pScene, eType)->setName(QStringLiteral("element"));
        MUElement *pFilled = addElement(pScene, MU::ElementDiv);
        pFilled->getBackground()->setFillStyle(MUBackground::FillSolid);
        pFilled->getBackground()->setSolidColor(QColor(10, 20, 30));
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());
        QSize viewSize;
        const QByteArray baText = view.buildRequestText(pScene, 3, &viewSize);
        // The text is what a tree of the same request would print.
        QJsonObject joTree = QJsonDocument::fromJson(baText).object();
        QJsonObject joScene;
        pScene->serializeToExport(joScene, true, true, true);
        QCOMPARE(joTree.value("scene").toObject(), joScene);
        QCOMPARE(QJsonDocument(joTree).toJson(QJsonDocument::Compact), baText);
        const double dZoom = joTree.value("zoomFactor").toDouble();
        QVERIFY(dZoom > 0);
        QCOMPARE(viewSize, QSize(int(joTree.value("containerW").toDouble() * dZoom),
                                 int(joTree.value("containerH").toDouble() * dZoom)));
    }

    // Every picture's request carries the resources as they stand when it
    // is asked for: one array serves the pictures until the next change.
    void everyPictureCarriesTheResourcesAsTheyStand()
    {
        auto pDoc = makeProject(3);
        QList<MUResource *> lsResources;
        for (int i = 0; i < 4; ++i) {
            auto *pResource = new MUResource();
            pResource->setType(MUResource::ResourceImage);
            pResource->setName(QStringLiteral("picture%1").arg(i));
            pResource->setFileName(QStringLiteral("picture%1.png").arg(i));
            pDoc->getResourceManager()->addResource(pResource);
            lsResources << pResource;
        }
        const auto current = [&](MUDocument &doc) {
            QJsonArray ja;
            doc.getResourceManager()->serializeToExport(ja, true, true);
            return ja;
        };
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(view.buildRequest(sceneAt(*pDoc, i), i).value("resources").toArray(), current(*pDoc));
        const QJsonArray jaBefore = current(*pDoc);

        auto *pCommand = new MUCommand(pDoc.get(), QStringLiteral("Rename"), nullptr, nullptr);
        auto *pRename = new MUCommandAction(MUCommandAction::RenameResource, pDoc.get(), 1, false);
        pRename->m_lsParams << new MUCmdParam(lsResources.at(2), false) << new MUCmdParam(QStringLiteral("renamed"));
        pCommand->addAction(pRename);
        pDoc->submitCommand(pCommand, false);
        QCOMPARE(lsResources.at(2)->getName(), QStringLiteral("renamed"));
        QVERIFY(current(*pDoc) != jaBefore);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(view.buildRequest(sceneAt(*pDoc, i), i).value("resources").toArray(), current(*pDoc));

        // Another project's pictures carry its own.
        auto pOther = makeProject(1);
        view.showDocument(pOther.get());
        QCOMPARE(view.buildRequest(sceneAt(*pOther, 0), 9).value("resources").toArray(), current(*pOther));
        view.showDocument(nullptr);
    }

    void imagesAreListedOnceEach()
    {
        auto pDoc = makeProject(1);
        MUScene *pScene = sceneAt(*pDoc, 0);
        auto addImage = [&](int nId) {
            auto *pResource = new MUResource();
            pResource->setType(MUResource::ResourceImage);
            pResource->setId(nId);
            pDoc->getResourceManager()->addResource(pResource);
            return pResource;
        };
        MUResource *pA = addImage(-1);
        MUResource *pB = addImage(-1);
        static_cast<MUImage *>(addElement(pScene, MU::ElementImage))->setImageResource(pA);
        static_cast<MUImage *>(addElement(pScene, MU::ElementImage))->setImageResource(pA);
        MUElement *pDiv = addElement(pScene, MU::ElementDiv);
        pDiv->getBackground()->setFillStyle(MUBackground::FillImage);
        pDiv->getBackground()->setImageResource(pB);
        // A symbol instance brings the images of every scene of its symbol:
        // one already listed, one new.
        MUResource *pC = addImage(-1);
        auto *pSymbol = new MUSymbol();
        for (int i = 0; i < 2; ++i) {
            auto *pSymbolScene = new MUScene();
            pSymbolScene->initDefault();
            pSymbol->getSceneManager()->addScene(pSymbolScene, i);
            static_cast<MUImage *>(addElement(pSymbolScene, MU::ElementImage))->setImageResource(i ? pC : pA);
        }
        auto *pSymbolResource = new MUResource();
        pSymbolResource->setType(MUResource::ResourceSymbol);
        pSymbolResource->setFileName(QStringLiteral("symbol.murelsym"));
        QVERIFY(pDoc->getResourceManager()->addResource(pSymbolResource, pSymbol));
        static_cast<MUSymbolElement *>(addElement(pScene, MU::ElementSymbol))->setSymbolResource(pSymbolResource);

        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());
        QList<int> lsIds;
        for (const QJsonValue &jv : view.buildRequest(pScene, 1).value("imageResources").toArray())
            lsIds << jv.toInt();
        std::sort(lsIds.begin(), lsIds.end());
        QList<int> lsExpected{pA->getId(), pB->getId(), pC->getId()};
        std::sort(lsExpected.begin(), lsExpected.end());
        QCOMPARE(lsIds, lsExpected);
    }

    void staleReportsAreIgnoredButScheduleOn()
    {
        auto pDoc = makeProject(2);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        MUScene *pFirst = sceneAt(*pDoc, 0);
        QCOMPARE(pView->pendingScene(), pFirst);
        const quint64 nTicket = pView->requestTicket();
        // An old ticket, then one asked of another page: nothing happens.
        QWebEnginePage other;
        MUPageRequester foreignAsker;
        const quint64 nForeign = foreignAsker.ask(&other, kHangGuardMs, nullptr);
        pView->bridge()->readyToRender(pFirst->getId(), nTicket - 1, false);
        pView->bridge()->readyToRender(pFirst->getId(), nForeign, false);
        QVERIFY(MUPageRequest::isOpen(nForeign));
        QCOMPARE(grabs.count(), 0);
        QCOMPARE(pView->pendingScene(), pFirst);
        QCOMPARE(requests.count(), 1);
        // The right one: a grab of the frame it asks for, and the next
        // scene is asked for.
        pView->bridge()->readyToRender(pFirst->getId(), nTicket, false);
        QCOMPARE(grabs.count(), 0);
        paintAskedFrame(pView.get(), grabs);
        QCOMPARE(grabs.count(), 1);
        QVERIFY(!pView->cache().fetch(pFirst, false).isNull());
        QCOMPARE(pView->cache().fetch(pFirst, false).size(), QSize(160, 90));
        // Once the view's paints settled.
        MU_TRY_COMPARE(requests.count(), 2);
        QCOMPARE(pView->pendingScene(), sceneAt(*pDoc, 1));
    }

    void pagePaintsBringAtMostTenGrabs()
    {
        auto pDoc = makeProject(1);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->requestRenderingIfNeeded();
        const quint64 nRequest = pView->requestTicket();
        pView->bridge()->readyToRender(sceneAt(*pDoc, 0)->getId(), nRequest, false);
        QCOMPARE(grabs.count(), 0);
        for (int i = 0; i < 11; ++i) {
            // The grab's own paint of the view is announced first and
            // does not count.
            deliverPaintNotices(pView.get(), grabs);
            emit pView->offscreenView()->requestCreateThumbnail();
        }
        deliverPaintNotices(pView.get(), grabs);
        QCOMPARE(grabs.count(), 10);
    }

    // The drawing's frame can reach the view before the page's answer: the
    // view asks for one more frame and moves on at its paint, never at a
    // paint made before the ask, however late that paint is announced.
    void answerAsksForAFrameAndMovesOnAtItsPaint()
    {
        auto pDoc = makeProject(2);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        pView->setFirstPaintGuard(kHangGuardMs);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        QSignalSpy asks(pView->bridge(), &MUHTMLExposingThumbnail::requestFrame);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        deliverPaintNotices(pView.get(), grabs);
        // The drawing's frame is painted; its notice is still queued when
        // the answer comes.
        emit pView->offscreenView()->requestCreateThumbnail();
        pView->bridge()->readyToRender(sceneAt(*pDoc, 0)->getId(), pView->requestTicket(), false);
        // What the view shows at the answer may be an older drawing.
        QCOMPARE(grabs.count(), 0);
        QCOMPARE(asks.count(), 1);
        deliverPaintNotices(pView.get(), grabs);
        QCOMPARE(grabs.count(), 0);
        QVERIFY(!pView->isRendererIdle());
        QCOMPARE(requests.count(), 1);
        // The asked frame's paint: the picture, and the next scene once the
        // paints settled.
        emit pView->offscreenView()->requestCreateThumbnail();
        deliverPaintNotices(pView.get(), grabs);
        QCOMPARE(grabs.count(), 1);
        QCOMPARE(grabs.last().at(0).value<MUScene *>(), sceneAt(*pDoc, 0));
        MU_TRY_COMPARE(requests.count(), 2);
        QCOMPARE(pView->pendingScene(), sceneAt(*pDoc, 1));
        QCOMPARE(asks.count(), 1);
    }

    // A scene whose picture did not come grabs nothing, keeps the picture
    // it had, and rests while the other scenes are drawn, the current one
    // too.
    void timedOutSceneRestsWhileTheOthersAreDrawn()
    {
        auto pDoc = makeProject(2);
        selectScenes(*pDoc, {0});
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        pView->setRetryDelay(kHangGuardMs);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        MUScene *pCurrent = sceneAt(*pDoc, 0);
        QPixmap old(160, 90);
        old.fill(Qt::red);
        pView->cache().insert(pCurrent, old);
        pView->markAllItemsOutdated();
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        QCOMPARE(pView->pendingScene(), pCurrent);
        pView->bridge()->readyToRender(pCurrent->getId(), pView->requestTicket(), true);
        QCOMPARE(grabs.count(), 0);
        emit pView->offscreenView()->webContentRendered();
        QCOMPARE(grabs.count(), 0);
        QVERIFY(pView->isResting(pCurrent));
        QVERIFY(pView->isOutdated(pCurrent));
        QCOMPARE(pView->cache().fetch(pCurrent, false).toImage(), old.toImage());
        // The other scene goes next.
        QCOMPARE(requests.count(), 2);
        QCOMPARE(pView->pendingScene(), sceneAt(*pDoc, 1));
        pView->bridge()->readyToRender(sceneAt(*pDoc, 1)->getId(), pView->requestTicket(), false);
        paintAskedFrame(pView.get(), grabs);
        MU_TRY_VERIFY(pView->isRendererIdle());
        QVERIFY(pView->cache().contains(sceneAt(*pDoc, 1)));
        // Still resting: not asked for again.
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 2);
        // An edit of the scene ends its rest.
        Message opacity(MUElementCommandAction::ChangeOpacity);
        opacity << new MUCmdParam(addElement(pCurrent, MU::ElementDiv), false);
        pView->handleDocumentChanged(&opacity.info);
        QVERIFY(!pView->isResting(pCurrent));
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 3);
        QCOMPARE(pView->pendingScene(), pCurrent);
    }

    // A page that never answers, not even at its own time-out (a widget's
    // script that never yields holds its thread): the request ends at its
    // bound, the scene rests, and the next picture, of this project or
    // another, is asked of a page made anew.
    void aPageThatNeverAnswersIsGivenUp()
    {
        auto pDoc = makeProject(2);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        pView->setRetryDelay(kHangGuardMs);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        // The page is made and its load begins, which ends the first ask.
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        QVERIFY(pView->offscreenView());
        QWebEnginePage *pPage = pView->offscreenView()->page();
        MU_TRY_VERIFY(MUPageRequest::loadOf(pPage) > 0 && !MUPageRequest::isOpen(pView->requestTicket()));
        // Asked of the load it shows, which never answers; only this ask
        // is that short.
        pView->setPageTimeout(1);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 2);
        pView->setPageTimeout(kHangGuardMs);
        MUScene *pFirst = sceneAt(*pDoc, 0);
        QCOMPARE(pView->pendingScene(), pFirst);
        const quint64 nSilent = pView->requestTicket();
        QPointer<MUWebEngineView> pSilentView = pView->offscreenView();
        QVERIFY(pSilentView);
        MU_TRY_VERIFY(!MUPageRequest::isOpen(nSilent));
        QVERIFY(pView->isResting(pFirst));
        QCOMPARE(requests.count(), 3);
        QCOMPARE(pView->pendingScene(), sceneAt(*pDoc, 1));
        QVERIFY(MUPageRequest::isOpen(pView->requestTicket()));
        QVERIFY(pView->offscreenView() && pView->offscreenView() != pSilentView);
        MU_TRY_VERIFY(!pSilentView);
        // The new page's answer is taken.
        QSignalSpy frames(pView->bridge(), &MUHTMLExposingThumbnail::requestFrame);
        pView->bridge()->readyToRender(sceneAt(*pDoc, 1)->getId(), pView->requestTicket(), false);
        QCOMPARE(frames.count(), 1);
    }

    // Once its rest is over, the scene is asked for again by itself.
    void timedOutSceneIsAskedForAgainAfterItsRest()
    {
        auto pDoc = makeProject(1);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        pView->setRetryDelay(1);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        pView->bridge()->readyToRender(sceneAt(*pDoc, 0)->getId(), pView->requestTicket(), true);
        MU_TRY_COMPARE(requests.count(), 2);
        QCOMPARE(pView->pendingScene(), sceneAt(*pDoc, 0));
        QCOMPARE(requestAt(requests, 1).value("requestId").toInt(), requestAt(requests, 0).value("requestId").toInt() + 1);
    }

    // When the frame asked of the page after its answer never comes, what
    // the view shows may be another drawing: nothing is cached, the old
    // picture stays and the scene is asked for later.
    void expiredFirstPaintGuardCachesNothing()
    {
        auto pDoc = makeProject(1);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        pView->setFirstPaintGuard(1);
        pView->setRetryDelay(kHangGuardMs);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        MUScene *pScene = sceneAt(*pDoc, 0);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        // A page that paints no more.
        pView->offscreenView()->hide();
        deliverPaintNotices(pView.get(), grabs);
        pView->bridge()->readyToRender(pScene->getId(), pView->requestTicket(), false);
        MU_TRY_VERIFY(pView->isRendererIdle());
        QCOMPARE(grabs.count(), 0);
        QVERIFY(!pView->cache().contains(pScene));
        QVERIFY(pView->isOutdated(pScene));
        QVERIFY(pView->isResting(pScene));
        QCOMPARE(requests.count(), 1);
    }

    // A page that reloads, or whose process ended (crashed or not), answers
    // none of the requests made of the load before: the wait ends, and a
    // late answer is dropped.
    void answerOfAnEndedLoadIsDropped_data()
    {
        QTest::addColumn<QString>("strEnd");
        QTest::newRow("the page's next load") << "reload";
        QTest::newRow("a crash") << "crash";
        QTest::newRow("a process that ended normally") << "ended";
    }
    void answerOfAnEndedLoadIsDropped()
    {
        QFETCH(QString, strEnd);
        auto pDoc = makeProject(1);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        QSignalSpy asks(pView->bridge(), &MUHTMLExposingThumbnail::requestFrame);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        MUScene *pScene = sceneAt(*pDoc, 0);
        pView->requestRenderingIfNeeded();
        const quint64 nTicket = pView->requestTicket();
        QCOMPARE(pView->pendingScene(), pScene);
        // Hidden, so that the scheduler asks nothing more of the dying page.
        pView->hide();
        QWebEnginePage *pPage = pView->offscreenView()->page();
        if (strEnd == "reload")
            emit pPage->loadStarted();
        else if (strEnd == "crash")
            emit pPage->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 1);
        else
            emit pPage->renderProcessTerminated(QWebEnginePage::NormalTerminationStatus, 0);
        QVERIFY(!pView->pendingScene());
        QVERIFY(pView->isOutdated(pScene));
        pView->bridge()->readyToRender(pScene->getId(), nTicket, false);
        QCOMPARE(asks.count(), 0);
        QVERIFY(pView->isRendererIdle());
        QVERIFY(!pView->cache().contains(pScene));
    }

    void pendingSceneScrolledAwayIsAskedForLater()
    {
        auto pDoc = makeProject(30);
        auto pView = makeView(pDoc.get(), QSize(200, 300));
        QVERIFY(pView);
        pView->onShowInColumn();
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        pView->verticalScrollBar()->setValue(0);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 1);
        MUScene *pFirst = sceneAt(*pDoc, 0);
        QCOMPARE(pView->pendingScene(), pFirst);
        pView->verticalScrollBar()->setValue(pView->verticalScrollBar()->maximum());
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 2);
        MUScene *pLater = pView->pendingScene();
        QVERIFY(pLater && pLater != pFirst);
        QVERIFY(pView->isOutdated(pFirst));
        pView->verticalScrollBar()->setValue(0);
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), 3);
        QCOMPARE(pView->pendingScene(), pFirst);
    }

    // The panel stays where the author scrolled while the pictures past the
    // cache are drawn: the current scene's, dropped from the cache, is
    // drawn again out of view.
    void panelKeepsItsScrollWhilePicturesBeyondTheCacheAreDrawn()
    {
        auto pDoc = makeProject(60);
        selectScenes(*pDoc, {0});
        MUScene *pCurrent = sceneAt(*pDoc, 0);
        auto pView = makeView(pDoc.get(), QSize(220, 300));
        QVERIFY(pView);
        pView->onShowInColumn();
        pView->cache().setCapacity(6);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        // The page's part: answers the request out and paints the frame.
        const auto drawPending = [&] {
            MUScene *pScene = pView->pendingScene();
            pView->bridge()->readyToRender(pScene->getId(), pView->requestTicket(), false);
            paintAskedFrame(pView.get(), grabs);
            // Once the paints settled, the next request goes out, if any.
            return pView->cache().contains(pScene)
                && waitUntil([&] { return pView->pendingScene() || pView->isRendererIdle(); });
        };
        QScrollBar *pScroll = pView->verticalScrollBar();
        pScroll->setValue(0);
        pView->requestRenderingIfNeeded();
        QCOMPARE(pView->pendingScene(), pCurrent);
        QVERIFY(drawPending());
        QVERIFY(pScroll->maximum() > pView->viewport()->height() * 10);
        bool bCurrentAgain = false;
        // A page further at a time, every picture shown drawn.
        while (pScroll->value() < pScroll->maximum()) {
            const int nScrolled = std::min(pScroll->maximum(), pScroll->value() + pView->viewport()->height());
            pScroll->setValue(nScrolled);
            for (int i = 0; i < 20; ++i) {
                pView->requestRenderingIfNeeded();
                MUScene *pScene = pView->pendingScene();
                if (!pScene)
                    break;
                if (pScene == pCurrent) {
                    QVERIFY(!pView->isItemVisible(pView->getItemFromScene(pCurrent)));
                    bCurrentAgain = true;
                }
                QVERIFY(drawPending());
                QCOMPARE(pScroll->value(), nScrolled);
            }
            QVERIFY(!pView->pendingScene());
            QCOMPARE(pScroll->value(), nScrolled);
        }
        QVERIFY(bCurrentAgain);
        QVERIFY(pView->cache().contains(pCurrent));
    }

    void crashedRenderProcessReloadsThePage()
    {
        auto pDoc = makeProject(1);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        pView->requestRenderingIfNeeded();
        QVERIFY(pView->offscreenView());
        // The renderer's page counts the reloads asked of it as they are
        // asked; the load each starts comes later, from the web engine.
        auto *pPage = new ReloadCountingPage(pView->offscreenView());
        pView->offscreenView()->setPage(pPage);
        MUWebEngineView *pRenderer = pView->offscreenView();
        // A reload at once goes through the view's queue: delivered here.
        const auto deliverQueued = [&] { QCoreApplication::sendPostedEvents(pView.get(), QEvent::MetaCall); };
        emit pRenderer->renderProcessTerminated(QWebEnginePage::NormalTerminationStatus, 0);
        deliverQueued();
        QCOMPARE(pPage->nReloads, 0);
        emit pRenderer->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 1);
        deliverQueued();
        QCOMPARE(pPage->nReloads, 1);
        // Again at once: the reload waits a second.
        QElapsedTimer sinceAgain;
        sinceAgain.start();
        emit pRenderer->renderProcessTerminated(QWebEnginePage::AbnormalTerminationStatus, 1);
        deliverQueued();
        QCOMPARE(pPage->nReloads, 1);
        QVERIFY(waitUntil([&] { return pPage->nReloads == 2; }));
        // A coarse timer may fire a little early, never much.
        QVERIFY2(sinceAgain.elapsed() >= 900, qPrintable(QString::number(sinceAgain.elapsed())));
    }

    void closingDocumentDropsItsItemsAndPictures()
    {
        auto pDoc = makeProject(2);
        auto pView = makeView(pDoc.get());
        QVERIFY(pView);
        pView->requestRenderingIfNeeded();
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->bridge()->readyToRender(sceneAt(*pDoc, 0)->getId(), pView->requestTicket(), false);
        paintAskedFrame(pView.get(), grabs);
        QVERIFY(pView->cache().contains(sceneAt(*pDoc, 0)));
        pView->handleDocumentClosing();
        QCOMPARE(pView->getCount(), 0);
        QCOMPARE(pView->cache().size(), 0ul);
        QVERIFY(!pView->pendingScene());
        pDoc.reset();
        pView->repaint();
    }

    // A project that closes while the panel shows another takes its pictures
    // with it: they are kept by scene address, and a new project's scene
    // made at a freed address would show the closed project's picture.
    void documentClosedWhileAnotherIsShownDropsItsPictures()
    {
        auto pClosing = makeProject(2);
        auto pOther = makeProject(1);
        auto pView = makeView(pClosing.get());
        QVERIFY(pView);
        MUScene *pGone = sceneAt(*pClosing, 0);
        pView->requestRenderingIfNeeded();
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->bridge()->readyToRender(pGone->getId(), pView->requestTicket(), false);
        paintAskedFrame(pView.get(), grabs);
        QVERIFY(pView->cache().contains(pGone));
        pView->showDocument(pOther.get());
        QVERIFY(pView->cache().contains(pGone));
        pClosing.reset();
        // Only the address is compared.
        QVERIFY(!pView->cache().contains(pGone));
        QCOMPARE(pView->getCount(), 1);
    }

    // Pictures are kept by scene address: one taken while another project
    // was shown is not the picture of a scene that has its address now.
    void pictureOfAnotherDocumentIsNeitherShownNorKept()
    {
        auto pFirst = makeProject(1);
        auto pSecond = makeProject(1);
        auto pView = makeView(pFirst.get());
        QVERIFY(pView);
        QSignalSpy requests(pView->bridge(), &MUHTMLExposingThumbnail::requestRendering);
        QSignalSpy grabs(pView.get(), &MUSceneThumbnailView::thumbnailGrabbed);
        pView->requestRenderingIfNeeded();
        pView->bridge()->readyToRender(sceneAt(*pFirst, 0)->getId(), pView->requestTicket(), false);
        paintAskedFrame(pView.get(), grabs);
        QVERIFY(!pView->getThumbnail(sceneAt(*pFirst, 0)).isNull());
        pView->showDocument(pSecond.get());
        MUScene *pNew = sceneAt(*pSecond, 0);
        // As if the new scene had been made where a pictured one was.
        pView->cache().insert(pNew, pView->cache().fetch(sceneAt(*pFirst, 0), false));
        QVERIFY(pView->getThumbnail(pNew).isNull());
        const int nAsked = requests.count();
        pView->requestRenderingIfNeeded();
        QCOMPARE(requests.count(), nAsked + 1);
        QCOMPARE(pView->pendingScene(), pNew);
        // Its own picture is.
        pView->bridge()->readyToRender(pNew->getId(), pView->requestTicket(), false);
        paintAskedFrame(pView.get(), grabs);
        QVERIFY(!pView->getThumbnail(pNew).isNull());
    }

    // An answer that comes after another project was shown is not its
    // scene's, though the ids are alike: the request for the other project's
    // scene is out, and only its own answer is taken.
    void answerForAnotherDocumentIsIgnored()
    {
        auto pFirst = makeProject(1);
        auto pSecond = makeProject(1);
        QCOMPARE(sceneAt(*pFirst, 0)->getId(), sceneAt(*pSecond, 0)->getId());
        auto pView = makeView(pFirst.get());
        QVERIFY(pView);
        QSignalSpy asks(pView->bridge(), &MUHTMLExposingThumbnail::requestFrame);
        pView->requestRenderingIfNeeded();
        const quint64 nFirstRequest = pView->requestTicket();
        pView->showDocument(pSecond.get());
        pView->requestRenderingIfNeeded();
        QCOMPARE(pView->pendingScene(), sceneAt(*pSecond, 0));
        QVERIFY(pView->requestTicket() != nFirstRequest);
        pView->bridge()->readyToRender(sceneAt(*pSecond, 0)->getId(), nFirstRequest, false);
        QCOMPARE(asks.count(), 0);
        QCOMPARE(pView->pendingScene(), sceneAt(*pSecond, 0));
        pView->bridge()->readyToRender(sceneAt(*pSecond, 0)->getId(), pView->requestTicket(), false);
        QCOMPARE(asks.count(), 1);
    }
};

MUREL_TEST(TestSceneThumbnailRenderer)
#include "tst_scenethumbnailrenderer.moc"
