/*
 * Runs the designer's menu, toolbar and check box commands in a real host and checks their effect
 * on the document, the canvas and the undo stack. A typical test opens a project, sets up elements
 * and selection straight on the model, has the state of the commands recomputed and then triggers
 * one by its id. The recomputing matters because QAction::trigger() does nothing on a disabled
 * action. The symbol dialog and the browser opener are replaced by callbacks in the tests that
 * reach them, so no user is needed.
 */
#include "pluginfixture.h"
#include "waits.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/actioncontainer.h"
#include "dialogs/muconverttosymboldialog.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mulayoutkeys.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/services/mupromptservice.h"
#include "ui/iuiutils.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QToolBar>
#include <QUndoStack>
#include <QtTest>

using PluginFixture::editorOf;

namespace {

// Gives the QAction behind a command id, or null when the id is not registered. Callers use the
// result directly, so they rely on init() having started the plugin that registers the commands.
QAction *action(const char *pszId)
{
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    return pCommand ? pCommand->getAction() : nullptr;
}

// Reads the visible flag of the menu's own action, which decides whether its entry appears in the
// parent menu. QMenu::isVisible() would only tell whether the menu is popped up at this moment. An
// unknown id counts as not shown.
bool menuShown(const char *pszId)
{
    ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
    return pContainer && pContainer->menu() && pContainer->menu()->menuAction()->isVisible();
}

// Goes through the current symbol to its current scene. The result is null once that scene is
// deselected, which noSceneSelectedDoesNothing() relies on.
MUScene *sceneOf(MUDocument *pDocument)
{
    return pDocument->getCurrentSymbol()->getSceneManager()->getCurrentScene();
}

// Adds to the scene directly and not through an undo command, so the stack stays empty until a
// test triggers something. The index -1 appends, which lets the display order test treat creation
// order as child order.
MUElement *addDiv(MUScene *pScene, MUElement *pParent = nullptr)
{
    MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
    pScene->addElement(pElement, -1, pParent);
    return pElement;
}

// Marks the element and its whole chain of parents. Earlier selections are left alone, so two
// calls on sibling divs give a selection of two.
void select(MUElement *pElement)
{
    for (MUElement *p = pElement; p; p = p->getParent())
        p->setSelected(true);
}

// The canvas's own rules show the lock and hide actions for the selection;
// a hidden action does not trigger.
void refresh(MUDocument *pDocument)
{
    editorOf(pDocument)->getCanvas()->updateActions();
    editorOf(pDocument)->updateActions();
}

// Title of the newest command on the stack, or an empty string when there is none. It goes by
// count() and not by the undo position, which is the same thing as long as no test undoes a step.
QString lastStep(MUDocument *pDocument)
{
    QUndoStack *pStack = pDocument->getUndoStack();
    return pStack->count() ? pStack->command(pStack->count() - 1)->text() : QString();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each data row, so every
// row has its own host, settings and project folder. That is why a test can use the same project
// name for all its rows.
class TestActionHandlers : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;

    MUDocument *open(const QString &strName) { return m_pHost->openNewProject(strName, QSize(640, 480)); }
    QCheckBox *box(const char *pszName)
    {
        return m_pHost->window()->findChild<QCheckBox *>(QLatin1String(pszName));
    }

private slots:
    void init()
    {
        // Set up before the host, so that it is already in place for a message box raised while
        // the host starts.
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanup()
    {
        // The reverse order of init(): the host shuts down while the message box responder still
        // exists.
        m_pHost.reset();
        m_pBoxes.reset();
    }

    void editorPartsShowOnlyWithAnEditor()
    {
        // The same ids are checked three times: without an editor, with one, and after it is
        // closed. The middle pass also proves that the ids exist, since menuShown() returns false
        // for an unknown one.
        const char *kMenus[] = {"MenuBar.Edit", "MenuBar.Scene", "MenuBar.Element", "MenuBar.Timeline",
                                "View.Stage", "Timeline.Zoom", "View.Toolbars"};
        const char *kToolbars[] = {"toolbar_edit", "toolbar_insert", "toolbar_alignment"};
        for (const char *pszId : kMenus)
            QVERIFY2(!menuShown(pszId), pszId);
        // isHidden() reads the toolbar's own state. The window is not shown by start(), so
        // isVisible() would be false for every toolbar whatever the plugin did.
        for (const char *pszName : kToolbars)
            QVERIFY2(m_pHost->window()->findChild<QToolBar *>(QLatin1String(pszName))->isHidden(), pszName);
        QVERIFY(!action("Edit.Group_Elements.Group")->isVisible());

        MUDocument *pDocument = open("Shown");
        QVERIFY(pDocument);
        for (const char *pszId : kMenus)
            QVERIFY2(menuShown(pszId), pszId);
        for (const char *pszName : kToolbars)
            QVERIFY2(!m_pHost->window()->findChild<QToolBar *>(QLatin1String(pszName))->isHidden(), pszName);
        QVERIFY(action("Edit.Group_Elements.Group")->isVisible());

        EditorManager::getInstance()->closeEditorsOfDocument(pDocument);
        // Closing may take effect only after events have been processed, so the condition is
        // waited for before the menus are checked again.
        MU_TRY_VERIFY(!EditorManager::getInstance()->activeEditor());
        for (const char *pszId : kMenus)
            QVERIFY2(!menuShown(pszId), pszId);
    }

    void selectionChangesReachTheActions()
    {
        MUDocument *pDocument = open("Rules");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        select(addDiv(pScene));
        editorOf(pDocument)->updateActions();
        QVERIFY(action("Edit.Group_Elements.Group")->isEnabled());
        // A single plain div can be grouped, but it is no group to take apart, and there is no
        // second element to match its width with.
        QVERIFY(!action("Edit.Group_Elements.Ungroup")->isEnabled());
        QVERIFY(!action("Edit.Size.Same_Width")->isEnabled());
        // The first div is still selected, so this makes two: one to take the width from and one
        // to change.
        select(addDiv(pScene));
        editorOf(pDocument)->updateActions();
        QVERIFY(action("Edit.Size.Same_Width")->isEnabled());
    }

    void zoomSteps_data()
    {
        QTest::addColumn<double>("dStart");
        QTest::addColumn<QString>("strAction");
        QTest::addColumn<double>("dEnd");
        // A plain step of 0.1 would lead from 3.95 to 4.05 and from 0.15 to 0.05. These two rows
        // expect the factor to stop at the limits 4.0 and 0.1 instead.
        QTest::newRow("in to the top") << 3.95 << "View.Canvas.Zoom_In" << 4.0;
        QTest::newRow("out to the bottom") << 0.15 << "View.Canvas.Zoom_nOut" << 0.1;
        QTest::newRow("in") << 1.0 << "View.Canvas.Zoom_In" << 1.1;
        QTest::newRow("back out") << 1.1 << "View.Canvas.Zoom_nOut" << 1.0;
        QTest::newRow("in at the top") << 4.0 << "View.Canvas.Zoom_In" << 4.0;
    }
    void zoomSteps()
    {
        QFETCH(double, dStart);
        QFETCH(QString, strAction);
        QFETCH(double, dEnd);
        MUDocument *pDocument = open("Zoom");
        QVERIFY(pDocument);
        MUCanvas *pCanvas = editorOf(pDocument)->getCanvas();
        pCanvas->setZoomFactor(dStart, false, false);
        action(qPrintable(strAction))->trigger();
        // Steps of 0.1 have no exact binary form, so the factor is compared with a small
        // tolerance.
        QVERIFY(qAbs(pCanvas->getZoomFactor() - dEnd) < 1e-9);
        // 4.0 is exact in binary, so a direct comparison works here, provided the upper limit
        // stores 4.0 itself and not a value close to it.
        QCOMPARE(action("View.Canvas.Zoom_In")->isEnabled(), pCanvas->getZoomFactor() != 4.0);
    }

    void presetOrZoomInTurnsFitOff_data()
    {
        QTest::addColumn<QString>("strAction");
        QTest::addColumn<double>("dFactor");
        QTest::newRow("preset") << "View.Canvas.Zoom_50%" << 0.5;
        QTest::newRow("zoom in") << "View.Canvas.Zoom_In" << 1.1;
    }
    void presetOrZoomInTurnsFitOff()
    {
        QFETCH(QString, strAction);
        QFETCH(double, dFactor);
        MUDocument *pDocument = open("Fit");
        QVERIFY(pDocument);
        MUCanvas *pCanvas = editorOf(pDocument)->getCanvas();
        QAction *pFit = action("View.Canvas.Zoom_Fit_on_Screen");
        pFit->trigger();
        QVERIFY(pCanvas->getFitToViewport());
        QVERIFY(pFit->isChecked());
        // Fitting picks a factor that depends on the viewport size. Going back to 1.0 gives the
        // zoom in row a known start, so that one step ends at 1.1; the preset row ends at 0.5 from
        // any start.
        pCanvas->setZoomFactor(1.0, false, false);
        action(qPrintable(strAction))->trigger();
        QVERIFY(!pCanvas->getFitToViewport());
        QVERIFY(!pFit->isChecked());
        QVERIFY(qAbs(pCanvas->getZoomFactor() - dFactor) < 1e-9);
        // Only the preset has a tick of its own to check. The factor was 1.0 just before the
        // trigger, so the tick must sit on 50% and not on 100%.
        if (strAction == QLatin1String("View.Canvas.Zoom_50%")) {
            QVERIFY(action("View.Canvas.Zoom_50%")->isChecked());
            QVERIFY(!action("View.Canvas.Zoom_100%")->isChecked());
        }
    }

    void stageViews_data()
    {
        QTest::addColumn<QString>("strAction");
        QTest::addColumn<int>("nView");
        // These numbers are the argument the canvas sends with changeStageView, so whatever
        // receives the signal depends on them staying as they are.
        QTest::newRow("front") << "View.Stage.Front_View" << 0;
        QTest::newRow("top") << "View.Stage.Top_View" << 1;
        QTest::newRow("side") << "View.Stage.Side_View" << 2;
        QTest::newRow("reset") << "View.Stage.Reset_View" << 3;
    }
    void stageViews()
    {
        QFETCH(QString, strAction);
        QFETCH(int, nView);
        MUDocument *pDocument = open("Stage");
        QVERIFY(pDocument);
        // The spy is attached after the project is open, so only signals sent from here on are
        // counted, and the action must send exactly one.
        QSignalSpy spy(editorOf(pDocument)->getCanvas()->getExposingCanvas(), &MUHTMLExposingCanvas::changeStageView);
        action(qPrintable(strAction))->trigger();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), nView);
    }

    void lockAndHide_data()
    {
        QTest::addColumn<QString>("strAction");
        // Per element: l locked, h hidden, . plain; s marks selected ones.
        QTest::addColumn<QString>("strBefore");
        QTest::addColumn<QString>("strSelected");
        QTest::addColumn<QString>("strTitle");
        QTest::addColumn<QString>("strAfter");
        // Edit.Lock flips each selected element by itself, so "l." becomes ".l". Edit.Lock_All
        // gives all elements one state: it locks them while at least one is unlocked, and unlocks
        // them only when all are locked.
        QTest::newRow("lock toggles each") << "Edit.Lock" << "l." << "ss" << "Lock Element" << ".l";
        QTest::newRow("lock all") << "Edit.Lock_All" << "l." << "--" << "Lock All Elements" << "ll";
        QTest::newRow("unlock all") << "Edit.Lock_All" << "ll" << "--" << "Unlock All Elements" << "..";
        // Unlike Edit.Lock, Edit.Hide does not flip element by element. One hidden element in the
        // selection is enough to show them all, so "h." becomes ".." and not ".h". Edit.Hide ALL
        // turns the same "h." into "hh", because it shows only when everything is hidden.
        QTest::newRow("hide selection") << "Edit.Hide" << ".." << "ss" << "Hide Element" << "hh";
        QTest::newRow("show hidden part") << "Edit.Hide" << "h." << "ss" << "Show Element" << "..";
        QTest::newRow("hide all") << "Edit.Hide ALL" << "h." << "--" << "Hide All Elements" << "hh";
        QTest::newRow("show all") << "Edit.Hide ALL" << "hh" << "--" << "Show All Elements" << "..";
    }
    void lockAndHide()
    {
        QFETCH(QString, strAction);
        QFETCH(QString, strBefore);
        QFETCH(QString, strSelected);
        QFETCH(QString, strTitle);
        QFETCH(QString, strAfter);
        MUDocument *pDocument = open("Lock");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        QList<MUElement *> lsElements;
        // Before and selected are read with the same index, so both strings of a row need the same
        // length. A "-" leaves the element unselected.
        for (int i = 0; i < strBefore.size(); ++i) {
            MUElement *pElement = addDiv(pScene);
            if (strSelected.at(i) == QLatin1Char('s'))
                select(pElement);
            pElement->setLocked(strBefore.at(i) == QLatin1Char('l'));
            pElement->setVisible(strBefore.at(i) != QLatin1Char('h'));
            lsElements << pElement;
        }
        refresh(pDocument);
        // Counted after the setup, so the comparison below covers the action alone. Changing two
        // elements must still give a single undo step.
        const int nSteps = pDocument->getUndoStack()->count();
        action(qPrintable(strAction))->trigger();
        QCOMPARE(pDocument->getUndoStack()->count(), nSteps + 1);
        QCOMPARE(lastStep(pDocument), strTitle);
        QString strState;
        // Locked is tested before hidden, so an element that is both would show as "l". The rows
        // do not use that combination.
        for (MUElement *pElement : lsElements)
            strState += pElement->isLocked() ? 'l' : (!pElement->isVisible() ? 'h' : '.');
        QCOMPARE(strState, strAfter);
    }

    void lockAllOnEmptySceneAddsNoStep()
    {
        MUDocument *pDocument = open("Empty");
        QVERIFY(pDocument);
        // The canvas hides these actions here; the slots are called directly.
        MUDesignerPlugin *pPlugin = m_pHost->plugin();
        pPlugin->lockAllElements();
        pPlugin->hideAllElements();
        pPlugin->lockElements();
        pPlugin->hideElements();
        // A newly opened project starts with an empty undo stack, so zero means that none of the
        // four calls pushed a step, not even one without effect.
        QCOMPARE(pDocument->getUndoStack()->count(), 0);
    }

    void noSceneSelectedDoesNothing()
    {
        MUDocument *pDocument = open("NoScene");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        addDiv(pScene);
        // Deselecting the scene leaves the document without a current one, although the scene and
        // its div still exist. The handlers below therefore have to cope with a null scene.
        pScene->setSelected(false);
        QVERIFY(!sceneOf(pDocument));
        MUDesignerPlugin *pPlugin = m_pHost->plugin();
        // The braces form one initializer list, so auto needs all the member pointers to have the
        // same type. A handler that gets another signature can no longer stand in this list.
        for (auto pfn : {&MUDesignerPlugin::lockAllElements, &MUDesignerPlugin::hideAllElements,
                         &MUDesignerPlugin::lockElements, &MUDesignerPlugin::hideElements})
            (pPlugin->*pfn)();
        // The group rows of the menu run these on the active editor.
        MUDesignerEditor *pEditor = editorOf(pDocument);
        for (auto pfn : {&MUDesignerEditor::groupElements, &MUDesignerEditor::ungroupElement, &MUDesignerEditor::addToGroup,
                         &MUDesignerEditor::removeFromGroup, &MUDesignerEditor::layoutGroup})
            (pEditor->*pfn)();
        QCOMPARE(pDocument->getUndoStack()->count(), 0);
    }

    void unlockingInsideALockedGroupUnlocksTheGroup()
    {
        MUDocument *pDocument = open("Nested");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        MUElement *pGroup = MUElementFactory::createElement(MU::ElementGroup);
        pScene->addElement(pGroup, -1, nullptr);
        MUElement *pChild = addDiv(pScene, pGroup);
        // The group is selected as well, because select() walks up the parents. Both locked
        // elements are therefore part of the selection when Edit.Lock runs.
        select(pChild);
        pChild->setLocked(true);
        pGroup->setLocked(true);
        refresh(pDocument);
        action("Edit.Lock")->trigger();
        QVERIFY(!pChild->isLocked());
        QVERIFY(!pGroup->isLocked());
    }

    void groupActionGroupsTheSelection()
    {
        MUDocument *pDocument = open("Group");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        MUElement *pA = addDiv(pScene);
        MUElement *pB = addDiv(pScene);
        select(pA);
        select(pB);
        action("Edit.Group_Elements.Group")->trigger();
        QCOMPARE(lastStep(pDocument), QStringLiteral("Group"));
        QCOMPARE(pA->getParent()->getType(), MU::ElementGroup);
        // The two divs have moved below the new group, which leaves the group as the scene's only
        // child. Ungrouping puts them back, so the count returns to two.
        QCOMPARE(pScene->getChildren().size(), 1);
        // The group alone is selected now: ungroup it again.
        editorOf(pDocument)->updateActions();
        QVERIFY(action("Edit.Group_Elements.Ungroup")->isEnabled());
        action("Edit.Group_Elements.Ungroup")->trigger();
        QCOMPARE(lastStep(pDocument), QStringLiteral("Ungroup"));
        QCOMPARE(pScene->getChildren().size(), 2);
    }

    // Each order row moves the selected one of four divs its own way.
    void displayOrderActionsMoveTheSelection_data()
    {
        QTest::addColumn<QByteArray>("baAction");
        QTest::addColumn<int>("nFrom");
        QTest::addColumn<int>("nTo");
        // The numbers are positions among the scene's children, where the last one is in front.
        // With four divs, front is index 3 and back is 0, while forward and backward move by one:
        // 1 to 2, and 2 to 1.
        QTest::newRow("to front") << QByteArray("Edit.DisplayOrder.Bring_To_Front") << 1 << 3;
        QTest::newRow("forward") << QByteArray("Edit.DisplayOrder.Bring_Forward") << 1 << 2;
        QTest::newRow("to back") << QByteArray("Edit.DisplayOrder.Send_To_Back") << 2 << 0;
        QTest::newRow("backward") << QByteArray("Edit.DisplayOrder.Send_Backward") << 2 << 1;
    }
    void displayOrderActionsMoveTheSelection()
    {
        QFETCH(QByteArray, baAction);
        QFETCH(int, nFrom);
        QFETCH(int, nTo);
        MUDocument *pDocument = open("Order");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        QList<MUElement *> lsDivs;
        for (int i = 0; i < 4; ++i)
            lsDivs << addDiv(pScene);
        select(lsDivs.at(nFrom));
        refresh(pDocument);
        QVERIFY(action(baAction.constData())->isEnabled());
        action(baAction.constData())->trigger();
        QCOMPARE(pScene->getChildren().indexOf(lsDivs.at(nFrom)), nTo);
    }

    // Each size and alignment row changes the second div its own way, after
    // the focused first one: A at (0, 0), 30 x 40; B at (50, 70), 60 x 80.
    void sizeAndAlignmentActionsFollowTheFocusedElement_data()
    {
        QTest::addColumn<QByteArray>("baAction");
        QTest::addColumn<QRectF>("rcAfter");
        // Only the property named by the action may change. Same width takes 30 from A and leaves
        // B at (50, 70) with height 80; align left moves B to x 0 and keeps its y and its size.
        QTest::newRow("same width") << QByteArray("Edit.Size.Same_Width") << QRectF(50, 70, 30, 80);
        QTest::newRow("same height") << QByteArray("Edit.Size.Same_Height") << QRectF(50, 70, 60, 40);
        QTest::newRow("same size") << QByteArray("Edit.Size.Same_Size") << QRectF(50, 70, 30, 40);
        QTest::newRow("align left") << QByteArray("Edit.Alignment.Left") << QRectF(0, 70, 60, 80);
        QTest::newRow("align top") << QByteArray("Edit.Alignment.Top") << QRectF(50, 0, 60, 80);
    }
    void sizeAndAlignmentActionsFollowTheFocusedElement()
    {
        QFETCH(QByteArray, baAction);
        QFETCH(QRectF, rcAfter);
        MUDocument *pDocument = open("Arrange");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        MUElement *pA = addDiv(pScene);
        MUElement *pB = addDiv(pScene);
        // Writes to the base layout, the same one the result is read from at the end of the test.
        const auto place = [](MUElement *pElement, const QRectF &rc) {
            pElement->setPositionX(rc.x(), kBaseLayout);
            pElement->setPositionY(rc.y(), kBaseLayout);
            pElement->setSizeW(rc.width(), kBaseLayout);
            pElement->setSizeH(rc.height(), kBaseLayout);
        };
        place(pA, QRectF(0, 0, 30, 40));
        place(pB, QRectF(50, 70, 60, 80));
        select(pA);
        select(pB);
        // With both divs selected, the focused one is the reference that the other follows. Making
        // it A is what lets the rows expect B to change.
        editorOf(pDocument)->getCanvas()->setFocusedItemId(pA->getId());
        refresh(pDocument);
        QVERIFY(action(baAction.constData())->isEnabled());
        action(baAction.constData())->trigger();
        QCOMPARE(QRectF(pB->getPositionX(kBaseLayout), pB->getPositionY(kBaseLayout), pB->getSizeW(kBaseLayout),
                        pB->getSizeH(kBaseLayout)),
                 rcAfter);
    }

    void previewActionsReachTheEditor_data()
    {
        QTest::addColumn<QString>("strAction");
        QTest::addColumn<QString>("strPage");
        QTest::newRow("current scene") << "File.Preview_Current_Scene_In_Browser" << "preview";
        QTest::newRow("project") << "File.Preview_Project_In_Browser" << "preview";
    }
    void previewActionsReachTheEditor()
    {
        QFETCH(QString, strAction);
        QFETCH(QString, strPage);
        QList<QUrl> lsOpened;
        PluginFixture::keepOpenedUrls(lsOpened);
        MUDocument *pDocument = open("Preview");
        QVERIFY(pDocument);
        refresh(pDocument);
        QVERIFY(action(qPrintable(strAction))->isEnabled());
        action(qPrintable(strAction))->trigger();
        // The opener holds a reference to the local list, so it is taken out before the checks on
        // that list, which leave the function when they fail.
        MUDesktop::setOpener({});
        QCOMPARE(lsOpened.size(), 1);
        QVERIFY2(lsOpened.first().toString().contains(strPage), qPrintable(lsOpened.first().toString()));
    }

    void blankSceneActionAddsAScene()
    {
        MUDocument *pDocument = open("Scenes");
        QVERIFY(pDocument);
        const int nScenes = pDocument->getSceneManager()->getScenes().size();
        action("Scene.Blank_Scene")->trigger();
        QCOMPARE(pDocument->getSceneManager()->getScenes().size(), nScenes + 1);
    }

    void rulerAndSnapReachTheCanvas()
    {
        MUDocument *pDocument = open("Ruler");
        QVERIFY(pDocument);
        MUCanvas *pCanvas = editorOf(pDocument)->getCanvas();
        // A new canvas starts with ruler and snap both on, so triggering each action once must
        // switch its flag off.
        QVERIFY(pCanvas->isRulerVisible());
        action("View.Ruler")->trigger();
        QVERIFY(!pCanvas->isRulerVisible());
        QVERIFY(pCanvas->isSnapEnabled());
        action("View.Canvas.Snap")->trigger();
        QVERIFY(!pCanvas->isSnapEnabled());
    }

    void removeAllOverridesReachesTheCanvas()
    {
        MUDocument *pDocument = open("Overrides");
        QVERIFY(pDocument);
        // Adds a second layout next to the base one. Without it there would be no place where the
        // element could differ from its base values.
        pDocument->getBreakpointManager()->addHorizontal(400, 1);
        const QVector<LayoutKey> vLayouts = pDocument->getBreakpointManager()->getAllBreakpointIds(true);
        MUScene *pScene = sceneOf(pDocument);
        pScene->prepareLayoutProperty(vLayouts, true, LayoutKey(0, 0));
        MUElement *pElement = addDiv(pScene);
        // The div was added after the scene had been prepared, so it needs its own call to get
        // values for both layouts.
        pElement->prepareLayoutProperty(vLayouts, true, LayoutKey(0, 0));
        // Sets the left edge in the last layout only, which creates the override. After the
        // action, that layout must again report the same left edge as the base layout.
        pElement->setComputedLeft(77, vLayouts.last());
        select(pElement);
        refresh(pDocument);
        QVERIFY(action("Edit.Remove_All_Overrides")->isVisible());
        const int nSteps = pDocument->getUndoStack()->count();
        action("Edit.Remove_All_Overrides")->trigger();
        QCOMPARE(pDocument->getUndoStack()->count(), nSteps + 1);
        QCOMPARE(lastStep(pDocument), QStringLiteral("Remove All Overrides"));
        QCOMPARE(pElement->getComputedLeft(vLayouts.last()), pElement->getComputedLeft(LayoutKey(0, 0)));
    }

    void alignToParentOffDisablesAlignmentAndFlexible()
    {
        MUDocument *pDocument = open("Align");
        QVERIFY(pDocument);
        select(addDiv(sceneOf(pDocument)));
        editorOf(pDocument)->updateActions();
        QCheckBox *pAlign = box("align_to_parent");
        QCheckBox *pFlexible = box("flexible_layout");
        QVERIFY(pAlign->isChecked());
        QVERIFY(action("Edit.Alignment.Left")->isEnabled());
        pAlign->setCheckState(Qt::Unchecked);
        QVERIFY(!action("Edit.Alignment.Left")->isEnabled());
        // Flexible layout depends on aligning to the parent, so its box is disabled together with
        // the alignment actions and comes back with them.
        QVERIFY(!pFlexible->isEnabled());
        QVERIFY(!editorOf(pDocument)->getCanvas()->IsAlignToContainer());
        pAlign->setCheckState(Qt::Checked);
        QVERIFY(action("Edit.Alignment.Left")->isEnabled());
        QVERIFY(pFlexible->isEnabled());
        // A partial state counts as unchecked.
        pAlign->setTristate(true);
        // Align was switched on again just above, so the canvas flag has to change from true to
        // false for this check to pass.
        pAlign->setCheckState(Qt::PartiallyChecked);
        QVERIFY(!editorOf(pDocument)->getCanvas()->IsAlignToContainer());
        pFlexible->setTristate(true);
        // setCheckState() also works on a disabled box, so the flexible flag can be tested
        // whatever the align box has done to it.
        pFlexible->setCheckState(Qt::PartiallyChecked);
        QVERIFY(!editorOf(pDocument)->getCanvas()->IsFluidLayout());
        pFlexible->setCheckState(Qt::Checked);
        QVERIFY(editorOf(pDocument)->getCanvas()->IsFluidLayout());
    }

    void twoEditorsKeepTheirOwnFlags()
    {
        MUDocument *pFirst = open("First");
        QVERIFY(pFirst);
        QCheckBox *pAlign = box("align_to_parent");
        QCheckBox *pFlexible = box("flexible_layout");
        // Goes to the canvas of First, the active editor at this point. Opening Second must then
        // show the values of the new canvas in the same two boxes.
        pFlexible->setChecked(true);
        MUDocument *pSecond = open("Second");
        QVERIFY(pSecond);
        // A new canvas: align on, flexible off.
        QVERIFY(pAlign->isChecked());
        QVERIFY(!pFlexible->isChecked());
        pAlign->setChecked(false);
        // Switching editors has to load both boxes from the canvas that becomes active. The canvas
        // flags are read as well, to see that filling the boxes did not write the values of one
        // editor into the other.
        EditorManager::getInstance()->activateEditor(editorOf(pFirst));
        QVERIFY(pAlign->isChecked());
        QVERIFY(pFlexible->isChecked());
        QVERIFY(editorOf(pFirst)->getCanvas()->IsFluidLayout());
        EditorManager::getInstance()->activateEditor(editorOf(pSecond));
        QVERIFY(!pAlign->isChecked());
        QVERIFY(!pFlexible->isEnabled());
        QVERIFY(!editorOf(pSecond)->getCanvas()->IsAlignToContainer());
    }

    void convertAsksUntilTheNameIsUsable()
    {
        MUDocument *pDocument = open("Convert");
        QVERIFY(pDocument);
        MUScene *pScene = sceneOf(pDocument);
        select(addDiv(pScene));
        // This resource is an image, not a symbol, yet it still blocks the name: resource names
        // are unique across types.
        MUResource *pUsed = new MUResource();
        pUsed->setType(MUResource::ResourceImage);
        pUsed->setName("logo");
        pDocument->getResourceManager()->addResource(pUsed);

        // Empty, then a taken name, then a free one; the box unticked first
        // stays unticked.
        const QStringList lsTyped{"", "logo.murelsym", "mark"};
        QStringList lsProposed;
        QList<bool> lsPlayback;
        int nRun = 0;
        // Runs in place of the dialog each time it would open. It notes what the dialog offers
        // before typing anything, so the lists hold the dialog's own proposals. Only three answers
        // exist, so the third one has to be accepted.
        MUConvertToSymbolDialog::setResponder([&](MUConvertToSymbolDialog &dialog) {
            lsProposed << dialog.getSymbolName();
            lsPlayback << dialog.isAddPlayback();
            if (nRun == 0)
                dialog.m_pCheckBoxPlayback->setChecked(false);
            dialog.setSymbolName(lsTyped.at(nRun++));
            return int(QDialog::Accepted);
        });
        refresh(pDocument);
        QVERIFY(action("Edit.Convert_To_Symbol")->isEnabled());
        action("Edit.Convert_To_Symbol")->trigger();
        MUConvertToSymbolDialog::setResponder({});

        QCOMPARE(nRun, 3);
        // The first proposal is the default, and the later ones repeat what was refused.
        // "logo.murelsym" comes back as "logo", so the suffix is cut off before the name is
        // compared and shown again.
        QCOMPARE(lsProposed, (QStringList{"symbol", "", "logo"}));
        // The first run records the box before unticking it, hence true. The two later runs show
        // that the choice is carried over to the next dialog.
        QCOMPARE(lsPlayback, (QList<bool>{true, false, false}));
        QCOMPARE(m_pBoxes->count(), 2);
        QCOMPARE(m_pBoxes->requests().at(0).m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(m_pBoxes->requests().at(0).m_strText, QStringLiteral("Symbol name is empty!"));
        QCOMPARE(m_pBoxes->requests().at(1).m_strText, QStringLiteral("The resource named \"logo\" already exists."));
        QCOMPARE(lastStep(pDocument), QStringLiteral("Convert To Symbol"));
        // value(0) gives null for an empty list, and dynamic_cast passes null through, so a
        // missing child fails the next check instead of crashing.
        auto *pInstance = dynamic_cast<MUSymbolElement *>(pScene->getChildren().value(0));
        QVERIFY(pInstance);
        QCOMPARE(pInstance->getSymbolResource()->getName(), QStringLiteral("mark"));

        // Saved, the project opens again with its symbol.
        QVERIFY(pDocument->save());
        // A second document object reads the saved file, so the checks below depend on what was
        // written to disk and not on what is still in memory.
        MUDocument reopened;
        reopened.setFileName(pDocument->getFileName());
        QVERIFY(reopened.open());
        MUResource *pMark = reopened.getResourceManager()->findResourceByName("mark");
        QVERIFY(pMark);
        QCOMPARE(pMark->getFileName(), QStringLiteral("mark.murelsym"));
        MUSymbol *pSymbol = reopened.getResourceManager()->getSymbolForResource(pMark);
        QVERIFY(pSymbol);
        QCOMPARE(pSymbol->getSceneManager()->getScenes().size(), 1);
        // The single child is the div that was converted; in the original scene the symbol
        // instance has taken its place.
        QCOMPARE(pSymbol->getSceneManager()->getScenes().first()->getChildren().size(), 1);
    }

    void convertCancelledChangesNothing()
    {
        MUDocument *pDocument = open("Cancel");
        QVERIFY(pDocument);
        select(addDiv(sceneOf(pDocument)));
        MUConvertToSymbolDialog::setResponder([](MUConvertToSymbolDialog &) { return int(QDialog::Rejected); });
        action("Edit.Convert_To_Symbol")->trigger();
        MUConvertToSymbolDialog::setResponder({});
        // addDiv() leaves no undo step, so any step found here would come from the cancelled
        // conversion.
        QCOMPARE(pDocument->getUndoStack()->count(), 0);
        // A rejected dialog must not have its name checked, so no message box may appear.
        QCOMPARE(m_pBoxes->count(), 0);
    }

    void popupPlacement_data()
    {
        QTest::addColumn<QPoint>("ptButtonFromScreen"); // negative counts from the right or bottom
        QTest::addColumn<QSize>("popup");
        QTest::addColumn<QString>("strWhere");
        QTest::newRow("below") << QPoint(100, 100) << QSize(120, 80) << "below";
        // The button starts 40 above the screen's bottom and is 20 high, so about 20 remain below
        // it. That is too little for a popup of 80, which goes above the button instead.
        QTest::newRow("above") << QPoint(100, -40) << QSize(120, 80) << "above";
        // A height of 5000 fits neither below the button nor in the 30 above it, so the popup goes
        // beside the button, starting at the top of the screen.
        QTest::newRow("right at the top") << QPoint(100, 30) << QSize(120, 5000) << "right-top";
        QTest::newRow("shifted left") << QPoint(-60, 100) << QSize(120, 80) << "shifted";
        // 5000 is wider than the screen, so shifting left until the right edge fits would push the
        // start off the screen. The left edge wins.
        QTest::newRow("clamped left") << QPoint(0, 100) << QSize(5000, 80) << "clamped";
    }
    void popupPlacement()
    {
        QFETCH(QPoint, ptButtonFromScreen);
        QFETCH(QSize, popup);
        QFETCH(QString, strWhere);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize button(30, 20);
        const QPoint pt(ptButtonFromScreen.x() < 0 ? screen.right() + ptButtonFromScreen.x() : screen.left() + ptButtonFromScreen.x(),
                        ptButtonFromScreen.y() < 0 ? screen.bottom() + ptButtonFromScreen.y() : screen.top() + ptButtonFromScreen.y());
        // A popup without a parent is a top-level widget, so pos() is in screen coordinates and
        // can be compared with the expected point. It does not need to be shown for that.
        QWidget widget(nullptr, Qt::Popup);
        widget.resize(popup);
        IUtils::popupPosition(&widget, pt, button);
        // QRect::right() is left() + width() - 1, hence the + 1 in the shifted case. On a screen
        // 1920 wide starting at 0, right() is 1919 and a popup of 120 starts at 1800, flush with
        // the edge.
        QPoint expected;
        if (strWhere == "below")
            expected = QPoint(pt.x(), pt.y() + button.height());
        else if (strWhere == "above")
            expected = QPoint(pt.x(), pt.y() - popup.height());
        else if (strWhere == "right-top")
            expected = QPoint(pt.x() + button.width(), screen.top());
        else if (strWhere == "shifted")
            expected = QPoint(screen.right() + 1 - popup.width(), pt.y() + button.height());
        else
            expected = QPoint(screen.left(), pt.y() + button.height());
        QCOMPARE(widget.pos(), expected);
    }
};

MUREL_TEST(TestActionHandlers)
#include "tst_actionhandlers.moc"
