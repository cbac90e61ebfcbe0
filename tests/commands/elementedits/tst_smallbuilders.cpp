/*
 * Tests three MUCommand builders: one changes whether an animated property is inherited, one saves
 * a property value before an edit, one refreshes the HTML widgets that show a resource. The tests
 * call a builder on an empty command and inspect the id, parameters and skipFirstRedo flag of what
 * it appended. Where actions are expected, the command is then run and ends in checkRedoUndoRedo,
 * which also destroys it. Where the builder has to refuse, the action list stays empty and the
 * test deletes the command itself.
 */
#include "testregistry.h"

#include "tst_propertyfixture.h"

#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muhtmlwidget.h"
#include "model/resources/muresource.h"

#include <QtTest>

using namespace ElementEditTest;

namespace {

// The caller owns the result. The command keeps working on the fixture's document, so it has to be
// destroyed before the fixture goes out of scope.
MUCommand *emptyCommand(Fixture &f) { return new MUCommand(&f.document, QStringLiteral("edit"), nullptr, nullptr); }

} // namespace

// Every test slot builds its own Fixture, so the slots share no state and can run alone. QtTest
// pairs a slot with the slot of the same name plus "_data" and runs it once per row.
class TestSmallBuilders : public QObject
{
    Q_OBJECT
private slots:
    void animationInheritSkipsBaseLayout();
    void animationInheritInBreakpointLayout();
    void saveValueRefusesWhatCannotBeSaved_data();
    void saveValueRefusesWhatCannotBeSaved();
    void saveValueRestoredByUndo();
    void htmlWidgetsShowingResource();
    void htmlWidgetsOfAnotherResourceType();
};

void TestSmallBuilders::animationInheritSkipsBaseLayout()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    MUAnimation animation(pDiv);
    MUCommand *pCommand = emptyCommand(f);
    // The same request on kWide yields one action in the next test, so the layout alone decides
    // that nothing is appended here.
    pCommand->createActionsToChangeAnimationInherit(&animation, kBase, MU::PropOpacity, false);
    QVERIFY(pCommand->getActions().isEmpty());
    delete pCommand;
}

void TestSmallBuilders::animationInheritInBreakpointLayout()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    MUTimeline *pTimeline = f.pScene->getTimelineManager()->getMainTimeline();
    auto *pAnimation = new MUAnimation(pDiv);
    pTimeline->addAnimation(pAnimation, kWide);
    MUCommand *pCommand = emptyCommand(f);
    pCommand->createActionsToChangeAnimationInherit(pAnimation, kWide, MU::PropOpacity, false);
    QCOMPARE(pCommand->getActions().size(), 1);
    MUCommandAction *pAction = pCommand->getActions().first();
    QCOMPARE(pAction->m_nActionId, int(MUCommandAction::ChangeAnimationInherits));
    // The builder leaves the animation untouched, so the first redo has to do the work. With the
    // flag set, it would be skipped and the property would stay inherited.
    QVERIFY(!pAction->skipFirstRedo);
    QCOMPARE(pAction->m_pDocument, static_cast<MUDocument *>(&f.document));
    QCOMPARE(pAction->m_lsParams.size(), 2);
    QCOMPARE(pAction->m_lsParams.at(0)->getAsAnimation(), pAnimation);
    // The parameter only refers to the animation. If it owned it, destroying the command would
    // delete an object that is still in the timeline.
    QVERIFY(!pAction->m_lsParams.at(0)->ownsObject());
    QCOMPARE(pAction->m_lsParams.at(1)->getAsMapInherits(), (QMap<int, bool>{{MU::PropOpacity, false}}));
    // Building changed nothing; the first run does.
    QVERIFY(pAnimation->isPropInherit(MU::PropOpacity));
    pCommand->redo();
    QVERIFY(!pAnimation->isPropInherit(MU::PropOpacity));
    pCommand->undo();
    QVERIFY(pAnimation->isPropInherit(MU::PropOpacity));
    // A QPointer turns null when its object is deleted, so the last check shows that the animation
    // outlives the command destroyed in between.
    QPointer<MUAnimation> pWatch(pAnimation);
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand), QString());
    QVERIFY(pWatch);
}

void TestSmallBuilders::saveValueRefusesWhatCannotBeSaved_data()
{
    QTest::addColumn<bool>("bElement");
    QTest::addColumn<int>("nProperty");
    QTest::addColumn<LayoutKey>("layout");
    // Each row spoils one argument and keeps the others usable, so an empty action list can be put
    // down to that argument.
    QTest::newRow("no element") << false << int(MU::PropOpacity) << kWide;
    QTest::newRow("playback") << true << int(MU::PropPlayback) << kWide;
    QTest::newRow("shown layout key") << true << int(MU::PropOpacity) << LayoutKey(-1, -1);
    QTest::newRow("above the catalogue") << true << 97 << kWide;
    // A text element has no corner group, so there is no radius to save.
    QTest::newRow("no target") << true << int(MU::PropTopLeftRadius) << kWide;
    QTest::newRow("no record for the border") << true << int(MU::PropBorderWidth) << LayoutKey(3, 3);
}

void TestSmallBuilders::saveValueRefusesWhatCannotBeSaved()
{
    QFETCH(bool, bElement);
    QFETCH(int, nProperty);
    QFETCH(LayoutKey, layout);
    Fixture f;
    MUElement *pText = f.add(MU::ElementText);
    // Makes a layout other than the base current, so that the check at the end would notice a
    // builder that switches layouts and does not switch back.
    pText->setCurrentLayoutID(kWide);
    MUCommand *pCommand = emptyCommand(f);
    pCommand->createActionsToSaveCurrentElementPropValue(bElement ? pText : nullptr,
                                                         static_cast<MU::ElementProperty>(nProperty), layout);
    QVERIFY(pCommand->getActions().isEmpty());
    QCOMPARE(pText->getCurrentLayoutID(), kWide);
    delete pCommand;
}

void TestSmallBuilders::saveValueRestoredByUndo()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // Stored in kWide while the base layout stays current, so the builder has to read the layout
    // it is given and not the one being shown.
    pDiv->setOpacity(0.9, kWide);
    MUCommand *pCommand = emptyCommand(f);
    pCommand->createActionsToSaveCurrentElementPropValue(pDiv, MU::PropOpacity, kWide);
    QCOMPARE(pCommand->getActions().size(), 1);
    MUCommandAction *pAction = pCommand->getActions().first();
    QCOMPARE(pAction->m_nActionId, int(MUElementCommandAction::ChangeSavedValue));
    // The saved value belongs to an edit made outside the command. The first redo must therefore
    // do nothing, or it would put 0.9 back over the new 0.2.
    QVERIFY(pAction->skipFirstRedo);
    QCOMPARE(pAction->m_lsParams.size(), 4);
    QCOMPARE(pAction->m_lsParams.at(0)->getAsElement(), pDiv);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), int(MU::PropOpacity));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsIntPair(), kWide);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsVariant(), QVariant(0.9));
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);

    // The edit that the saved value guards against.
    pDiv->setOpacity(0.2, kWide);
    pCommand->redo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.2);
    // Undo writes the saved 0.9 and keeps the 0.2 it replaces. The next redo can then return to
    // 0.2, a value the builder was never given.
    pCommand->undo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.9);
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    pCommand->redo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.2);
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, DestroyUndone), QString());
}

void TestSmallBuilders::htmlWidgetsShowingResource()
{
    Fixture f;
    MUResource *pPage = addResource(f.document, QStringLiteral("page.html"), MUResource::ResourceHtml);
    MUResource *pOther = addResource(f.document, QStringLiteral("other.html"), MUResource::ResourceHtml);
    // A second scene shows that the builder searches the whole document and not one scene.
    auto *pSecondScene = new MUScene();
    pSecondScene->initDefault();
    f.document.getSceneManager()->addScene(pSecondScene, -1);

    auto *pFirst = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    auto *pUnrelated = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    MUElement *pGroup = f.add(MU::ElementGroup);
    auto *pGrouped = f.add<MUHTMLWidget>(MU::ElementHTMLWidget, pGroup);
    // Built by hand because this widget has to go into the second scene, with the same default
    // setup done explicitly.
    auto *pSecond = static_cast<MUHTMLWidget *>(MUElementFactory::createElement(MU::ElementHTMLWidget));
    pSecond->initDefault();
    pSecondScene->addElement(pSecond, -1, nullptr);
    pFirst->setHTMLResource(pPage);
    pUnrelated->setHTMLResource(pOther);
    pGrouped->setHTMLResource(pPage);
    pSecond->setHTMLResource(pPage);

    // Created after the resources are assigned, so messages from that setup are not counted below.
    MessageLog log(&f.document);
    MUCommand *pCommand = emptyCommand(f);
    pCommand->createActionsToUpdateHtmlWidgetFromResource(&f.document, pPage);
    QCOMPARE(pCommand->getActions().size(), 2);
    QList<MUElement *> lsWidgets;
    for (MUCommandAction *pAction : pCommand->getActions()) {
        QCOMPARE(pAction->m_nActionId, int(MUElementCommandAction::RefreshHtmlWidget));
        QVERIFY(!pAction->skipFirstRedo);
        QCOMPARE(pAction->m_lsParams.size(), 1);
        lsWidgets << pAction->m_lsParams.at(0)->getAsElement();
    }
    // The comparison depends on order: first scene, then second. pUnrelated shows another page,
    // and pGrouped gets no action although it shows pPage, because it sits inside a group.
    QCOMPARE(lsWidgets, (QList<MUElement *>{pFirst, pSecond}));
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, MayChangeNothing), QString());
    // Announced on every run: redo, undo, redo.
    QCOMPARE(log.ids().count(1034), 6);
}

void TestSmallBuilders::htmlWidgetsOfAnotherResourceType()
{
    Fixture f;
    MUResource *pImage = addResource(f.document, QStringLiteral("pic.png"));
    auto *pWidget = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    // The widget does refer to this resource, so only the resource's type can be the reason that
    // no action is built.
    pWidget->setHTMLResource(pImage);
    MUCommand *pCommand = emptyCommand(f);
    pCommand->createActionsToUpdateHtmlWidgetFromResource(&f.document, pImage);
    // A null document is accepted as well and adds nothing.
    pCommand->createActionsToUpdateHtmlWidgetFromResource(nullptr, pImage);
    QVERIFY(pCommand->getActions().isEmpty());
    delete pCommand;
}

MUREL_TEST(TestSmallBuilders)
#include "tst_smallbuilders.moc"
