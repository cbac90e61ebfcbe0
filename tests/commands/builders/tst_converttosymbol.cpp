/*
 * Exercises the conversion of the selected elements of a scene into a symbol, with one instance
 * left in their place. The converting tests build a ConvertFixture, adjust its selection,
 * timelines or layouts, call MUConvertToSymbol::convert on its document and then follow the
 * instance to its resource, its symbol and the symbol's inner scene. Several also step the
 * document's undo stack back and forth and compare the model with what it was. The name tests need
 * no scene: they only fill a document's resources and ask checkName.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "tst_groupingfixture.h"

#include "commands/muconverttosymbol.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/elements/musymbolelement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <QtWidgets/QUndoStack>

using namespace LayoutTest;
using MUConvertToSymbol::NameCheck;

namespace {

// Starts with a and b selected and pOther, added first, unselected. A test that needs another
// selection has to clear those two flags before it converts.
struct ConvertFixture : Fixture {
    MUElement *pA = nullptr;
    MUElement *pB = nullptr;
    MUElement *pOther = nullptr;

    ConvertFixture()
    {
        pOther = add(MU::ElementDiv, nullptr, Box(0, 0, 10, 10), QStringLiteral("other"));
        pA = add(MU::ElementDiv, nullptr, Box(20, 30, 40, 50), QStringLiteral("a"));
        // a starts at 20 and b ends at 120 + 40 = 160, so the selection spans 140 px.
        pB = add(MU::ElementDiv, nullptr, Box(120, 30, 40, 50), QStringLiteral("b"));
        pA->setSelected(true);
        pB->setSelected(true);
    }
    MUTimeline *addTimeline()
    {
        auto *pTimeline = new MUTimeline(pScene);
        pScene->getTimelineManager()->addTimeline(pTimeline, -1);
        return pTimeline;
    }
    // Adds no keyframes itself: the tests only ask whether an animation exists for an element in a
    // layout.
    static void animate(MUTimeline *pTimeline, MUElement *pElement, LayoutKey layout)
    {
        pTimeline->addAnimation(MUAnimationFactory::createAnimation(pElement), layout);
    }
    // Looks only at the direct children of the scene and returns the first instance, or null when
    // there is none. An instance inside a group is not found this way.
    MUSymbolElement *instance() const
    {
        for (MUElement *pElement : pScene->getChildren()) {
            if (auto *pInstance = dynamic_cast<MUSymbolElement *>(pElement))
                return pInstance;
        }
        return nullptr;
    }
    // Dereferences the instance, so it must not be null. The symbol is reached through the
    // instance's resource, which the document's resource manager maps to its symbol.
    MUSymbol *symbolOf(MUSymbolElement *pInstance)
    {
        return document.getResourceManager()->getSymbolForResource(pInstance->getSymbolResource());
    }
};

// Gives one entry per layout in the order of vLayouts. An entry is null where the element has no
// animation or one of another type, so positions stay aligned with the layouts and callers have to
// check each entry before use.
QList<MUPlaybackAnimation *> playbacksOf(MUTimeline *pTimeline, MUElement *pElement, const QVector<LayoutKey> &vLayouts)
{
    QList<MUPlaybackAnimation *> ls;
    for (const LayoutKey &layout : vLayouts)
        ls << qobject_cast<MUPlaybackAnimation *>(pTimeline->getAnimation(pElement, layout));
    return ls;
}

} // namespace

class TestConvertToSymbol : public QObject
{
    Q_OBJECT
private slots:
    // Only the empty string counts as Empty; two blanks are a usable name and are not trimmed. The
    // extension is cut only in its exact lower case spelling, so "logo.MURELSYM" stays whole.
    void names_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<int>("nCheck");
        QTest::addColumn<QString>("strName");
        QTest::newRow("empty") << "" << int(NameCheck::Empty) << "";
        QTest::newRow("plain") << "logo" << int(NameCheck::Usable) << "logo";
        QTest::newRow("extension") << "logo.murelsym" << int(NameCheck::Usable) << "logo";
        QTest::newRow("other case") << "logo.MURELSYM" << int(NameCheck::Usable) << "logo.MURELSYM";
        QTest::newRow("blanks") << "  " << int(NameCheck::Usable) << "  ";
        QTest::newRow("taken") << "used" << int(NameCheck::Taken) << "used";
        // The extension goes before the lookup: "used.murelsym" becomes "used", which is then
        // found among the resources.
        QTest::newRow("taken with extension") << "used.murelsym" << int(NameCheck::Taken) << "used";
    }
    void names()
    {
        QFETCH(QString, strTyped);
        QFETCH(int, nCheck);
        QFETCH(QString, strName);
        MUDocument document;
        addResource(document, "used");
        // A resource marked as deleted does not block its name, so "gone" must come out as usable
        // although its resource is still in the document.
        MUResource *pGone = addResource(document, "gone");
        pGone->setDeleted(true);
        const MUConvertToSymbol::Name name = MUConvertToSymbol::checkName(document.getResourceManager(), strTyped);
        QCOMPARE(int(name.eCheck), nCheck);
        QCOMPARE(name.strName, strName);
        QCOMPARE(int(MUConvertToSymbol::checkName(document.getResourceManager(), "gone").eCheck),
                 int(NameCheck::Usable));
    }

    void convertReplacesTheSelectionByAnInstance()
    {
        ConvertFixture f;
        f.animate(f.pTimeline, f.pA, kBase);
        f.animate(f.pTimeline, f.pB, kNarrow);
        const QJsonObject joBefore = savedProject(f.document);
        QVERIFY(MUConvertToSymbol::convert(&f.document, "logo", true, nullptr));
        // The resource, the symbol, the instance and the removal of a and b together form a single
        // undo step.
        QCOMPARE(f.document.getUndoStack()->count(), 1);
        QCOMPARE(f.document.getUndoStack()->command(0)->text(), QStringLiteral("Convert To Symbol"));

        MUSymbolElement *pInstance = f.instance();
        QVERIFY(pInstance);
        // Before the conversion the order is other, a, b. The instance takes the place of a, index
        // 1, and the list shrinks to two.
        QCOMPARE(f.pScene->getChildren(), (QList<MUElement *>{f.pOther, pInstance}));
        QVERIFY(pInstance->isSelected());
        MUResource *pResource = pInstance->getSymbolResource();
        QCOMPARE(pResource->getName(), QStringLiteral("logo"));
        QCOMPARE(pResource->getFileName(), QStringLiteral("logo.murelsym"));
        QVERIFY(!pResource->isDeleted());

        MUSymbol *pSymbol = f.symbolOf(pInstance);
        QVERIFY(pSymbol);
        QCOMPARE(pSymbol->getSceneManager()->getScenes().size(), 1);
        MUScene *pInner = pSymbol->getSceneManager()->getCurrentScene();
        QVERIFY(pInner);
        QCOMPARE(pInner->getChildren().size(), 2);
        MUTimeline *pInnerMain = pInner->getTimelineManager()->getMainTimeline();
        // Both animations came along, each in its own layout.
        QVERIFY(pInnerMain->getAnimation(pInner->getChildren().at(0), kBase));
        // The copies keep the order of the originals, so the copy of a is at 0 and that of b at 1.
        QVERIFY(pInnerMain->getAnimation(pInner->getChildren().at(1), kNarrow));

        f.document.getUndoStack()->undo();
        QVERIFY(!f.instance());
        // Undo keeps the resource object and only marks it as deleted, which is why pResource can
        // still be read here.
        QVERIFY(pResource->isDeleted());
        QCOMPARE(f.pScene->getChildren(), (QList<MUElement *>{f.pOther, f.pA, f.pB}));
        QVERIFY(f.pTimeline->getAnimation(f.pA, kBase));
        QCOMPARE(withoutCounters(savedProject(f.document)), withoutCounters(joBefore));
        f.document.getUndoStack()->redo();
        // Redo brings back the same instance object instead of making a new one, so pointers to it
        // held across undo and redo stay meaningful.
        QCOMPARE(f.instance(), pInstance);
    }

    // With the third argument false, each timeline still gets a playback animation for the
    // instance in each layout, but none of them carries an event listener.
    void everyTimelineGetsPlaybacksInEveryLayout()
    {
        ConvertFixture f;
        MUTimeline *pSecond = f.addTimeline();
        MUTimeline *pThird = f.addTimeline();
        QVERIFY(MUConvertToSymbol::convert(&f.document, "logo", false, nullptr));
        MUSymbolElement *pInstance = f.instance();
        for (MUTimeline *pTimeline : {f.pTimeline, pSecond, pThird}) {
            for (MUPlaybackAnimation *pPlayback : playbacksOf(pTimeline, pInstance, f.vLayouts)) {
                QVERIFY(pPlayback);
                QVERIFY(!pPlayback->getEventlistener(0));
            }
        }
        f.document.getUndoStack()->undo();
        // The instance has left the scene by now; its pointer serves only as the key for the
        // lookup.
        for (MUTimeline *pTimeline : {f.pTimeline, pSecond, pThird})
            QVERIFY(!pTimeline->getAnimation(pInstance, kBase));
    }

    // With the third argument true, the playbacks on the fixture's timeline carry a listener in
    // each layout.
    void playbackStartsTheSymbolInEveryLayout()
    {
        ConvertFixture f;
        QVERIFY(MUConvertToSymbol::convert(&f.document, "logo", true, nullptr));
        for (MUPlaybackAnimation *pPlayback : playbacksOf(f.pTimeline, f.instance(), f.vLayouts)) {
            QVERIFY(pPlayback);
            MUEventListener *pListener = pPlayback->getEventlistener(0);
            QVERIFY(pListener);
            QCOMPARE(int(pListener->getEventType()), 201);
            // The event data is compared as a whole object, so an additional key would fail the
            // test. Of the action data only "speed" is looked at, and a missing value would read
            // as 0 and fail too.
            QCOMPARE(pListener->getEventData(), (QJsonObject{{"action_time", 0}}));
            QCOMPARE(int(pListener->getActionType()), 20);
            QCOMPARE(pListener->getActionData().value("speed").toInt(), 100);
        }
    }

    void responsivePlaybackOnlyInTheCurrentBreakpoint()
    {
        ConvertFixture f;
        // The mode, the manager's current breakpoint and the scene's layout are all set before
        // converting, because the conversion decides by the current layout where the listener
        // goes.
        f.document.getBreakpointManager()->setResponsiveMode(true);
        f.document.getBreakpointManager()->setCurrentId(kNarrow);
        f.pScene->setCurrentLayoutID(kNarrow);
        QVERIFY(MUConvertToSymbol::convert(&f.document, "logo", true, nullptr));
        const QList<MUPlaybackAnimation *> lsPlaybacks = playbacksOf(f.pTimeline, f.instance(), f.vLayouts);
        // Both entries are dereferenced, so a playback has to exist in each of the two layouts;
        // only the one of the narrow layout may have a listener.
        QVERIFY(!lsPlaybacks.at(0)->getEventlistener(0));
        QVERIFY(lsPlaybacks.at(1)->getEventlistener(0));
        // The narrow layout must hold a playback value of its own. If it inherited, it would
        // follow the base layout, which has no listener.
        QVERIFY(!f.pTimeline->isAnimPropInherit(f.instance(), MU::PropPlayback, kNarrow));
    }

    // A timeline is carried into the symbol only if it animates the selection in the current
    // layout. Here the second timeline does so in the base layout, while the main one has an
    // animation of a in kNarrow alone and is left out.
    void mainTimelineWithoutTheSelectionIsDropped()
    {
        ConvertFixture f;
        MUTimeline *pSecond = f.addTimeline();
        // The name is how the surviving timeline is recognised in the inner scene, where the
        // timelines are copies.
        pSecond->setName("second");
        f.animate(pSecond, f.pA, kBase);
        // The main timeline animates a only in the other layout.
        f.animate(f.pTimeline, f.pA, kNarrow);
        QVERIFY(MUConvertToSymbol::convert(&f.document, "logo", false, nullptr));
        MUScene *pInner = f.symbolOf(f.instance())->getSceneManager()->getCurrentScene();
        const QList<MUTimeline *> lsTimelines = pInner->getTimelineManager()->getTimelines();
        QCOMPARE(lsTimelines.size(), 1);
        QCOMPARE(lsTimelines.first()->getName(), QStringLiteral("second"));
        QVERIFY(lsTimelines.first()->getAnimation(pInner->getChildren().first(), kBase));
    }

    void typedPathsStayInTheResourceFolder_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::newRow("parent") << "../x";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
    }
    // Such names are not refused: the conversion succeeds and yields a plain file name without
    // separators or a leading "..", still ending in the symbol extension.
    void typedPathsStayInTheResourceFolder()
    {
        QFETCH(QString, strTyped);
        ConvertFixture f;
        QVERIFY(MUConvertToSymbol::convert(&f.document, strTyped, false, nullptr));
        const QString strFile = f.instance()->getSymbolResource()->getFileName();
        QVERIFY2(!strFile.contains('/') && !strFile.contains('\\') && !strFile.startsWith(".."), qPrintable(strFile));
        QVERIFY(strFile.endsWith(".murelsym"));
    }

    // The group holds first, x and y at 0, 1 and 2. Converting x and y leaves first and the
    // instance, which therefore stands at index 1.
    void instanceTakesTheFirstElementsPlaceInItsGroup()
    {
        ConvertFixture f;
        f.pA->setSelected(false);
        f.pB->setSelected(false);
        MUElement *pGroup = f.add(MU::ElementGroup, nullptr, Box(10, 10, 300, 300), "g");
        MUElement *pFirst = f.add(MU::ElementDiv, pGroup, Box(0, 0, 20, 20), "first");
        MUElement *pX = f.add(MU::ElementDiv, pGroup, Box(40, 50, 20, 20), "x");
        MUElement *pY = f.add(MU::ElementDiv, pGroup, Box(80, 50, 20, 20), "y");
        Q_UNUSED(pFirst)
        pGroup->setSelected(true);
        // The group is selected together with two of its children. The children are converted and
        // the group itself stays as their parent.
        pX->setSelected(true);
        pY->setSelected(true);
        QVERIFY(MUConvertToSymbol::convert(&f.document, "logo", false, nullptr));
        QCOMPARE(pGroup->getChildren().size(), 2);
        // The instance is a child of the group, out of reach of the fixture's instance(), hence
        // the cast here.
        auto *pInstance = dynamic_cast<MUSymbolElement *>(pGroup->getChildren().at(1));
        QVERIFY(pInstance);
        // The copies stand at the top level of the symbol's scene with their
        // own coordinates; the instance covers the group, the copies'
        // parent before, so that they show where they were.
        MUScene *pInner = f.symbolOf(pInstance)->getSceneManager()->getCurrentScene();
        QCOMPARE(pInner->getChildren().size(), 2);
        QCOMPARE(pInner->getChildren().at(0)->getComputedLeft(kBase), 40.0);
        QCOMPARE(pInner->getChildren().at(1)->getComputedLeft(kBase), 80.0);
        QCOMPARE(pInner->getChildren().at(1)->getComputedTop(kBase), 50.0);
        // Positions are relative to the parent: with the instance at 0 in the group, the copy of x
        // at 40 in the symbol still shows at 40 in the group.
        QCOMPARE(pInstance->getComputedLeft(kBase), 0.0);
        QCOMPARE(pInstance->getComputedTop(kBase), 0.0);
        QCOMPARE(pInstance->getComputedW(kBase), pGroup->getComputedW(kBase));
        QCOMPARE(pInstance->getComputedH(kBase), pGroup->getComputedH(kBase));
        QCOMPARE(pInner->getComputedW(kBase), pGroup->getComputedW(kBase));
    }

    // The new symbol opens as the author was working: from the base layout
    // on its base layout, whatever the instance's size; from a responsive
    // layout in the layout its instance shows there, which covers the
    // stage whatever the selection's size. Neither a switch of the
    // project's layout nor leaving, reopening, undo or redo moves it.
    void aNewSymbolOpensOnTheAuthorsLayout_data()
    {
        QTest::addColumn<bool>("bFromResponsive");
        // b is 40 px wide and a starts at 20, so 120 gives 120 + 40 - 20 = 140 px and 600 gives
        // 620 px, one on each side of the breakpoint.
        QTest::addColumn<double>("dLeftOfB");
        QTest::addColumn<bool>("bOpensResponsive");
        // First half of the expected layout key; the second half is 0 in all rows.
        QTest::addColumn<int>("nOpensH");
        // The breakpoint is at 500 px, the stage 800 px wide; the selection
        // is 140 or 620 px wide.
        QTest::newRow("base layout, narrow selection") << false << 120.0 << false << 0;
        QTest::newRow("base layout, wide selection") << false << 600.0 << false << 0;
        QTest::newRow("responsive layout, wide selection") << true << 600.0 << true << 1;
        // The instance covers the 800 px stage, which is beyond 500, so the symbol opens in (1,0)
        // although the selection is just 140 px wide.
        QTest::newRow("responsive layout, narrow selection") << true << 120.0 << true << 1;
    }
    void aNewSymbolOpensOnTheAuthorsLayout()
    {
        QFETCH(bool, bFromResponsive);
        QFETCH(double, dLeftOfB);
        QFETCH(bool, bOpensResponsive);
        QFETCH(int, nOpensH);
        ConvertFixture f;
        f.pB->setComputedLeft(dLeftOfB, kBase);
        f.pB->setComputedLeft(dLeftOfB + 13, kNarrow);
        MUBreakpointManager *pOwn = f.document.getBreakpointManager();
        pOwn->setResponsiveMode(bFromResponsive);
        if (bFromResponsive) {
            pOwn->setCurrentId(kNarrow);
            f.pScene->setCurrentLayoutID(kNarrow);
        }
        // Taken before the conversion, so that the later checks also show that the conversion
        // leaves the project's own layout alone.
        const LayoutKey authors = f.document.getCurrentLayoutId(true);
        QVERIFY(MUConvertToSymbol::convert(&f.document, "logo", false, nullptr));
        MUSymbolElement *pInstance = f.instance();
        QVERIFY(pInstance);
        MUSymbol *pSymbol = f.symbolOf(pInstance);
        QVERIFY(pSymbol);
        const LayoutKey opened(nOpensH, 0);
        // A failing QVERIFY2 returns from the lambda only; the test is marked as failed and runs
        // on. pszWhen tells in the message which step it was.
        const auto expectOpened = [&](const char *pszWhen) {
            QVERIFY2(pSymbol->isResponsiveMode() == bOpensResponsive, pszWhen);
            QVERIFY2(pSymbol->getCurrentLayoutId(true) == opened, pszWhen);
            // The base layout shows the symbol's own size.
            QVERIFY2(bOpensResponsive || pSymbol->getWidth() == pSymbol->getBaseWidth(), pszWhen);
            QVERIFY2(f.document.isResponsiveMode() == bFromResponsive, pszWhen);
            QVERIFY2(f.document.getCurrentLayoutId(true) == authors, pszWhen);
        };

        f.document.startEditingSymbol(pSymbol);
        QCOMPARE(f.document.getCurrentSymbol(), pSymbol);
        expectOpened("opened");
        f.document.endEditingSymbol();
        expectOpened("left");
        // A switch of the project's layout reaches the instance.
        f.pScene->setCurrentLayoutID(bFromResponsive ? kBase : kNarrow);
        // Back to the author's layout, since expectOpened compares the project's layout with it
        // again at the end.
        f.pScene->setCurrentLayoutID(authors);
        // The instance resized: wider, it stays in the range it showed.
        pInstance->setComputedW(pInstance->getComputedW(authors) * 1.5, authors);
        // In a responsive row the step above widens the instance from 800 to 1200 px, still beyond
        // the breakpoint at 500.
        f.document.getUndoStack()->undo();
        f.document.getUndoStack()->redo();
        QCOMPARE(f.instance(), pInstance);
        f.document.startEditingSymbol(pSymbol);
        expectOpened("reopened after undo and redo");
    }

    // Without a selection, convert returns false and pushes no command, so the user gets no empty
    // undo step.
    void nothingSelectedConvertsNothing()
    {
        ConvertFixture f;
        f.pA->setSelected(false);
        f.pB->setSelected(false);
        QVERIFY(!MUConvertToSymbol::hasSelection(&f.document));
        QVERIFY(!MUConvertToSymbol::convert(&f.document, "logo", true, nullptr));
        QCOMPARE(f.document.getUndoStack()->count(), 0);
    }
};

// The test class has Q_OBJECT but lives in a .cpp file, so its moc output has to be included
// below, after the class is defined.
MUREL_TEST(TestConvertToSymbol)
#include "tst_converttosymbol.moc"
