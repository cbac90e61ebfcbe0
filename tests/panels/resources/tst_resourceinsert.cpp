#include "resourcepanelfixture.h"
#include "waits.h"

#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/mumedia.h"

#include <QTimer>
#include <QtTest>

namespace {

using LayoutKey = QPair<int, int>;

// A project with a horizontal and a vertical breakpoint, two timelines and
// one selected element in its scene.
struct InsertFixture : ResourcePanelFixture {
    MUScene *pScene = nullptr;
    MUImage *pOld = nullptr;

    InsertFixture()
    {
        for (int nDirection : {0, 1}) {
            auto *pCommand = new MUCommand(pDocument.get(), QStringLiteral("Add Breakpoint"), nullptr, nullptr);
            if (pCommand->createActionsToAddBreakpoint(nDirection, nDirection ? 600 : 768))
                pDocument->submitCommand(pCommand, true);
            else
                delete pCommand;
        }
        pScene = pDocument->getCurrentSymbol()->getSceneManager()->getCurrentScene();
        pScene->getTimelineManager()->addTimeline(new MUTimeline(pScene), -1);
        pOld = new MUImage;
        pOld->initDefault();
        pScene->addElement(pOld, -1, nullptr);
        pOld->setSelected(true);
    }
    QVector<LayoutKey> layouts() const
    {
        return pDocument->getCurrentSymbol()->getBreakpointManager()->getAllBreakpointIds(true);
    }
    QList<MUElement *> children() const { return pScene->getChildren(); }
    MUResource *addMedia(MUResource::ResourceType eType, const QString &strFile)
    {
        return add(new MediaResource, eType, writeBytes(strFile, 64));
    }
    // Resources added before activation get their list items then.
    void insert(const QList<MUResource *> &lsResources)
    {
        if (!pPanel->editor())
            activate();
        select(lsResources);
        pPanel->m_pActInsertToScene->trigger();
    }
    int playbacks(MUElement *pElement) const
    {
        int n = 0;
        for (MUTimeline *pTimeline : pScene->getTimelineManager()->getTimelines()) {
            for (const LayoutKey &layout : layouts()) {
                MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
                n += pAnimation && pAnimation->getElement() == pElement ? 1 : 0;
            }
        }
        return n;
    }
};

} // namespace

class TestResourceInsert : public QObject
{
    Q_OBJECT
private slots:
    void imageAndAudioInOneStep()
    {
        InsertFixture fx;
        QVERIFY(fx.layouts().size() >= 3);
        MUResource *pPng = fx.addImage("photo", 640, 480);
        MUResource *pAudio = fx.addMedia(MUResource::ResourceAudio, "song.mp3");
        QVERIFY(pPng && pAudio);
        fx.activate();
        fx.pPanel->setCurrentResourceType(-1);
        const int nSteps = fx.undo()->count();
        const int nChildren = fx.children().size();
        fx.insert({pPng, pAudio});
        MU_TRY_COMPARE(fx.undo()->count(), nSteps + 1);
        QCOMPARE(fx.undo()->command(nSteps)->text(), QStringLiteral("Insert Element"));
        QCOMPARE(fx.children().size(), nChildren + 2);
        auto *pImage = dynamic_cast<MUImage *>(fx.children().at(nChildren));
        auto *pMedia = dynamic_cast<MUMedia *>(fx.children().at(nChildren + 1));
        QVERIFY(pImage && pMedia);
        QCOMPARE(pImage->getName(), QStringLiteral("photo"));
        QCOMPARE(pMedia->getType(), MU::ElementAudio);
        QCOMPARE(pImage->getSizeW(LayoutKey(0, 0)), 640.0);
        QCOMPARE(pImage->getSizeH(LayoutKey(0, 0)), 480.0);
        QCOMPARE(pImage->getBgImageW(), 1.0);
        QCOMPARE(pImage->getBgImageH(), 1.0);
        QCOMPARE(pMedia->getSizeW(LayoutKey(0, 0)), 460.0);
        QCOMPARE(pMedia->getSizeH(LayoutKey(0, 0)), 30.0);
        for (MUElement *pElement : {static_cast<MUElement *>(pImage), static_cast<MUElement *>(pMedia)}) {
            QVERIFY(pElement->isSelected());
            QCOMPARE(pElement->getAllLayoutIds().size(), fx.layouts().size());
            for (const LayoutKey &layout : fx.layouts()) {
                QCOMPARE(pElement->getPositionX(layout), 0.0);
                QCOMPARE(pElement->getPositionY(layout), 0.0);
                QCOMPARE(pElement->getSizeW(layout), pElement->getSizeW(LayoutKey(0, 0)));
                QCOMPARE(pElement->getSizeH(layout), pElement->getSizeH(LayoutKey(0, 0)));
            }
        }
        QVERIFY(!fx.pOld->isSelected());
        QCOMPARE(fx.playbacks(pImage), 0);
        QCOMPARE(fx.playbacks(pMedia), 2 * fx.layouts().size());

        fx.undo()->undo();
        QCOMPARE(fx.children().size(), nChildren);
        QCOMPARE(fx.playbacks(pMedia), 0);
        QVERIFY(!fx.pOld->isSelected());
        fx.undo()->redo();
        QCOMPARE(fx.children().size(), nChildren + 2);
        QCOMPARE(fx.playbacks(pMedia), 2 * fx.layouts().size());
    }

    void htmlBecomesAWidgetShowingIt()
    {
        InsertFixture fx;
        MUResource *pHtml = fx.addCode(MUResource::ResourceHtml, MUOtherResource::HtmlFile, "page.html");
        QVERIFY(pHtml);
        const int nChildren = fx.children().size();
        fx.insert({pHtml});
        MU_TRY_COMPARE(fx.children().size(), nChildren + 1);
        auto *pWidget = dynamic_cast<MUHTMLWidget *>(fx.children().last());
        QVERIFY(pWidget);
        QCOMPARE(pWidget->getSizeW(LayoutKey(0, 0)), 200.0);
        QCOMPARE(pWidget->getSizeH(LayoutKey(0, 0)), 200.0);
        QVERIFY(pWidget->isUseResource());
        QCOMPARE(pWidget->getHTMLResource(), pHtml);
        QVERIFY(!pWidget->getName().isEmpty());
    }

    void symbolInstanceTakesTheStageSize()
    {
        InsertFixture fx;
        const QString strSymbol = makeSymbolFile(fx);
        QVERIFY(!strSymbol.isEmpty());
        fx.activate();
        fx.pPanel->importResourcesFromFiles({strSymbol});
        MUResource *pSymbol = fx.manager()->getResourcesByType(MUResource::ResourceSymbol, true).value(0);
        QVERIFY(pSymbol);
        const int nChildren = fx.children().size();
        fx.insert({pSymbol});
        MU_TRY_COMPARE(fx.children().size(), nChildren + 1);
        auto *pInstance = fx.children().last();
        QCOMPARE(pInstance->getType(), MU::ElementSymbol);
        QCOMPARE(pInstance->getSizeW(LayoutKey(0, 0)), 300.0);
        QCOMPARE(pInstance->getSizeH(LayoutKey(0, 0)), 200.0);
        QCOMPARE(fx.playbacks(pInstance), 2 * fx.layouts().size());
    }

    void nothingToInsertSubmitsNothing_data()
    {
        QTest::addColumn<int>("nFilter");
        QTest::addColumn<bool>("bFont");
        QTest::newRow("font under the Font filter") << int(MUResource::ResourceFont) << true;
        QTest::newRow("unloadable image") << -1 << false;
    }
    void nothingToInsertSubmitsNothing()
    {
        QFETCH(int, nFilter);
        QFETCH(bool, bFont);
        InsertFixture fx;
        MUResource *pResource = bFont ? fx.add(new MUResource, MUResource::ResourceFont, fx.writeBytes("a.ttf", 16))
                                      : fx.add(new MUResource, MUResource::ResourceImage, fx.writeBytes("bad.png", 16));
        QVERIFY(pResource);
        fx.activate();
        fx.pPanel->setCurrentResourceType(nFilter);
        const int nSteps = fx.undo()->count();
        const int nChildren = fx.children().size();
        const int nQueued = MUTextCommandValidator::getInstance()->pendingCount();
        fx.insert({pResource});
        // A command would be on the stack, or waiting in the queue every
        // command joins, once what the insertion posted has been delivered.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(MUTextCommandValidator::getInstance()->pendingCount(), nQueued);
        QCOMPARE(fx.undo()->count(), nSteps);
        QCOMPARE(fx.children().size(), nChildren);
        QVERIFY(fx.pOld->isSelected());
        QCOMPARE(fx.boxes.count(), 0);
    }

    void unloadableImageIsSkipped()
    {
        InsertFixture fx;
        MUResource *pBad = fx.add(new MUResource, MUResource::ResourceImage, fx.writeBytes("bad.png", 16));
        MUResource *pAudio = fx.addMedia(MUResource::ResourceAudio, "song.mp3");
        const int nChildren = fx.children().size();
        fx.insert({pBad, pAudio});
        MU_TRY_COMPARE(fx.children().size(), nChildren + 1);
        QVERIFY(dynamic_cast<MUMedia *>(fx.children().last()));
    }

    void allListsTypesInOrderWithoutDeleted()
    {
        InsertFixture fx;
        MUResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js");
        MUResource *pAudio = fx.addMedia(MUResource::ResourceAudio, "song.mp3");
        MUResource *pHtml = fx.addCode(MUResource::ResourceHtml, MUOtherResource::HtmlFile, "b.html");
        MUResource *pPng = fx.addImage("pic");
        MUResource *pGone = fx.addImage("gone");
        MUResource *pVideo = fx.addMedia(MUResource::ResourceVideo, "clip.mp4");
        fx.activate();
        pGone->setDeleted(true);
        fx.pPanel->setCurrentResourceType(-1);
        fx.pPanel->updateResourcesList();
        QCOMPARE(fx.listed(), (QList<MUResource *>{pPng, pAudio, pVideo, pJs, pHtml}));
    }

    // The rebuild at the end of loading neither pauses playback nor drops
    // what the author selected meanwhile.
    void endOfLoadingKeepsPlaybackAndSelection()
    {
        InsertFixture fx;
        MUResource *pA = fx.addImage("a");
        fx.addImage("b");
        fx.activate();
        QVERIFY(fx.pPanel->loaderTimer()->isActive());
        fx.select({pA});
        MUTimeline *pTimeline = fx.pScene->getTimelineManager()->getCurrentTimeline();
        pTimeline->addLabel(QStringLiteral("end"), 100000);
        QVERIFY(fx.pDocument->play());
        MU_TRY_VERIFY(!fx.pPanel->loaderTimer()->isActive());
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        QCOMPARE(fx.pPanel->selectedResources(), (QList<MUResource *>{pA}));
        fx.pDocument->pause();
    }
};

MUREL_TEST(TestResourceInsert)
#include "tst_resourceinsert.moc"
