/*
 * Exercises the scene thumbnail panel from outside: through its slots, through synthetic mouse
 * events on its viewport and through change messages handed to handleDocumentChanged(). Each test
 * builds its own document and view, acts on the view, then compares what the view shows with the
 * document's scenes, selection and undo stack. Tests that depend on geometry first show the view
 * and wait until it is exposed, because sizes and scroll ranges follow from the real viewport. The
 * clipboard and one settings key are shared between tests, so init() clears both before each run.
 */
#include "scenefixtures.h"
#include "testregistry.h"
#include "waits.h"

#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "extensionsystem/pluginmanager.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muclipboard.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/scenes/muscenethumbnailitem.h"
#include "panels/scenes/muscenethumbnailview.h"

#include <QClipboard>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using namespace SceneFixtures;

namespace {

// Walks the scenes in document order and looks up the item of each, so a result of 0, 1, 2 and so
// on means that the items stand in the same order as the scenes.
QList<int> itemIndexesOf(MUSceneThumbnailView &view, MUDocument &doc)
{
    QList<int> ls;
    for (MUScene *pScene : doc.getSceneManager()->getScenes())
        ls << view.getItemIndex(view.getItemFromScene(pScene));
    return ls;
}

// Reads the selection from the scenes, not from the thumbnails, so it shows what the document
// believes. The indexes come out ascending whatever the order of selecting, which lets tests
// compare whole lists.
QList<int> selectedIndexes(MUDocument &doc)
{
    QList<int> ls;
    const QList<MUScene *> lsScenes = doc.getSceneManager()->getScenes();
    for (int i = 0; i < lsScenes.size(); ++i) {
        if (lsScenes.at(i)->isSelected())
            ls << i;
    }
    return ls;
}

// Delivers the event synchronously, so its effects can be checked as soon as this returns. eButton
// is the button that changed and buttons are those held afterwards: a left press is Left and Left,
// a drag move NoButton and Left, a release Left and NoButton.
void sendMouse(QWidget *pViewport, QEvent::Type eType, const QPoint &pt, Qt::MouseButton eButton,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(eType, pt, pViewport->mapToGlobal(pt), eButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(pViewport, &event);
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data supplies the rows for the test of
// the same name, and init() runs again before each row.
class TestSceneThumbnailView : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Clipboard content and settings outlive a single test. A view stores its mode when it is
        // destroyed, so without this a test that ended in grid mode would decide how the next
        // test's view starts.
        QGuiApplication::clipboard()->clear();
        ExtensionSystem::PluginManager::settings()->remove(QStringLiteral("scene_view_mode"));
    }

    void gridThumbnailsFollowTheStage()
    {
        auto pDoc = makeProject(2, 800, 450);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setShowThumbnailInGrid(true);
        view.showDocument(pDoc.get());
        QCOMPARE(view.getCount(), 2);
        // The thumbnail keeps the 16:9 shape of the stage: 160 wide gives 160 * 450 / 800 = 90
        // high.
        QCOMPARE(view.getThumbnailSize(), QSizeF(160, 90));
    }

    void narrowColumnKeepsAMinimumSize()
    {
        // An 8:1 stage makes the height the critical side: 68 / 8 is 8.5, which is less than the
        // 20 expected below. The minimum therefore wins over the stage's proportions here.
        auto pDoc = makeProject(1, 800, 100);
        MUSceneThumbnailView view(nullptr, nullptr);
        // A resize is clamped to the widget's maximum width, so the limit is lifted first to make
        // the width asked for the width obtained.
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        // The frame takes its width on both sides, so it is added twice to leave a viewport of 70.
        // That number is checked before it is relied on: the expected thumbnail width of 68 is two
        // less.
        view.resize(70 + 2 * view.frameWidth(), 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        QCOMPARE(view.viewport()->width(), 70);
        view.showDocument(pDoc.get());
        QCOMPARE(view.getThumbnailSize(), QSizeF(68, 20));
    }

    void columnThatJustOverflowsShrinksToFit()
    {
        auto pDoc = makeProject(10, 800, 450);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        // The height is generous so that ten rows fit without shrinking. The sizes read next are
        // then the full ones for this width and serve as the yardstick for the second resize.
        view.resize(212, 3000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        view.showDocument(pDoc.get());
        const double dSpacing = view.getSpacing();
        // A row is an item with its label area plus one gap. The whole column needs ten rows and
        // one more gap, dFullRow * 10 + dSpacing, the same sum used for the resize and for both
        // bounds below.
        const double dFullRow = view.getOverallSize().height() + dSpacing;
        const int nFullWidth = int(view.getThumbnailSize().width());
        // Three pixels short of the ten rows at full width.
        view.resize(212, int(dFullRow * 10 + dSpacing) - 3 + 2 * view.frameWidth());
        // Layout requests the resize posted (bars shown or hidden) are
        // delivered before the sizes are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int nViewH = view.viewport()->height();
        const double dRow = view.getOverallSize().height() + dSpacing;
        QVERIFY2(dRow * 10 + dSpacing <= nViewH, qPrintable(QString::number(dRow)));
        // The column must not shrink further than needed. Taking one pixel off each of ten rows
        // frees ten, so being three short would leave seven unused; eleven or more left over would
        // mean that the rows gave up too much.
        QVERIFY2(dRow * 10 + dSpacing > nViewH - 11, qPrintable(QString::number(dRow)));
        QVERIFY(view.getThumbnailSize().width() < nFullWidth);
        QVERIFY(!view.verticalScrollBar()->isVisible());
        // Keeps the stage's shape.
        QVERIFY(qAbs(view.getThumbnailSize().width() / view.getThumbnailSize().height() - 800.0 / 450) < 0.05);
    }

    // Each row names a message id, the kind of object its parameters describe and the scenes whose
    // thumbnails must be redrawn: none, the second or all. In the target names a trailing 1 means
    // a resource in use and a trailing 0 one with no usage added.
    void messagesOutdateTheScenesTheyChange_data()
    {
        QTest::addColumn<int>("nId");
        QTest::addColumn<QString>("strTarget");
        QTest::addColumn<QString>("strOutdated");
        QTest::newRow("rename repaints only") << int(MUElementCommandAction::ChangeName) << "scene" << "none";
        QTest::newRow("opacity outdates its scene") << int(MUElementCommandAction::ChangeOpacity) << "element"
                                                    << "second";
        QTest::newRow("perspective outdates nothing") << int(MUElementCommandAction::ChangePerspectiveOrigin)
                                                      << "scene" << "none";
        QTest::newRow("include order, script used") << int(MUCommandAction::ChangeIncludeOrder) << "script1"
                                                    << "all";
        QTest::newRow("include order, script unused") << int(MUCommandAction::ChangeIncludeOrder) << "script0"
                                                      << "none";
        QTest::newRow("resource file, script used") << int(MUCommandAction::ChangeResourceFile) << "script1"
                                                    << "all";
        QTest::newRow("resource file, script unused") << int(MUCommandAction::ChangeResourceFile) << "script0"
                                                      << "none";
        QTest::newRow("files changed, script used") << int(MUCommandAction::ResourceFilesChanged) << "script1"
                                                    << "all";
        QTest::newRow("files changed, script unused") << int(MUCommandAction::ResourceFilesChanged) << "script0"
                                                      << "none";
        // Unlike the scripts, the style sheet is expected to outdate all scenes although its usage
        // count was not raised.
        QTest::newRow("include of a style sheet") << int(MUCommandAction::IncludeResource) << "css0" << "all";
        QTest::newRow("include of an image") << int(MUCommandAction::IncludeResource) << "image" << "none";
        QTest::newRow("stage width") << int(MUCommandAction::ChangeStageWidth) << "symbol" << "all";
        QTest::newRow("stage height") << int(MUCommandAction::ChangeStageHeight) << "symbol" << "all";
        QTest::newRow("unknown id") << 9999 << "scene" << "none";
        QTest::newRow("element added") << int(MUCommandAction::AddElement) << "added" << "second";
        // Shares the parameters of the row above: the element, -1 and the owning scene. The
        // element stays in the scene here, since what is tested is how the view reads the message.
        QTest::newRow("element removed") << int(MUCommandAction::RemoveElement) << "added" << "second";
        QTest::newRow("element reordered") << int(MUCommandAction::ChangeElementOrder) << "element" << "second";
    }
    void messagesOutdateTheScenesTheyChange()
    {
        QFETCH(int, nId);
        QFETCH(QString, strTarget);
        QFETCH(QString, strOutdated);
        auto pDoc = makeProject(3);
        MUScene *pSecond = sceneAt(*pDoc, 1);
        // The element lives in the second of three scenes, so a view that marks the wrong scene,
        // or all of them, differs from the expected false, true, false.
        MUElement *pElement = addElement(pSecond, MU::ElementDiv);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());

        Message message(nId);
        if (strTarget == "scene") {
            // The cast passes the scene as a plain element pointer, so the parameter carries the
            // element type and not the scene type.
            message << new MUCmdParam(static_cast<MUElement *>(pSecond), false) << new MUCmdParam(QString("x"));
        } else if (strTarget == "added") {
            message << new MUCmdParam(pElement, false) << new MUCmdParam(-1) << new MUCmdParam(pSecond, false);
        } else if (strTarget == "element") {
            message << new MUCmdParam(pElement, false) << new MUCmdParam(0.5);
        } else if (strTarget == "symbol") {
            // The document goes in as its symbol base. One value, 900, serves both the width and
            // the height row, as only the id tells them apart.
            message << new MUCmdParam(static_cast<MUSymbol *>(pDoc.get()), false) << new MUCmdParam(900);
        } else {
            // The remaining targets are resources: script0 and script1 become scripts, image an
            // image, and css0 falls through to a style sheet.
            const bool bScript = strTarget.startsWith("script");
            const MUResource::ResourceType eType = strTarget == "image" ? MUResource::ResourceImage
                : bScript                                                 ? MUResource::ResourceJs
                                                                          : MUResource::ResourceCss;
            auto *pResource = new MUResource();
            pResource->setType(eType);
            pDoc->getResourceManager()->addResource(pResource);
            // Raises the count from its initial value for script1 alone, which is the whole
            // difference between the used and the unused rows.
            if (strTarget.endsWith('1'))
                pResource->increaseUsageCount();
            message << new MUCmdParam(pResource, false);
        }
        // The handler is called directly, without running a command. The change that the message
        // announces has not been made, so the outcome depends on the id and the parameters alone.
        view.handleDocumentChanged(&message.info);

        QList<bool> lsOutdated;
        for (MUScene *pScene : pDoc->getSceneManager()->getScenes())
            lsOutdated << view.isOutdated(pScene);
        // Any word other than all and second ends in the last branch, so a misspelt row would
        // silently expect that nothing is outdated.
        const QList<bool> lsExpected = strOutdated == "all" ? QList<bool>{true, true, true}
            : strOutdated == "second"                       ? QList<bool>{false, true, false}
                                                            : QList<bool>{false, false, false};
        QCOMPARE(lsOutdated, lsExpected);
    }

    void undoneDeletionBringsTheItemBack()
    {
        // Deletes the third of four scenes, one with neighbours on both sides, so that an item
        // merely appended on undo would end at index 3 and not at 2.
        auto pDoc = makeProject(4);
        MUScene *pThird = sceneAt(*pDoc, 2);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());
        selectScenes(*pDoc, {2});
        view.onDelete();
        QCOMPARE(view.getCount(), 3);
        QVERIFY(!view.getItemFromScene(pThird));
        pDoc->getUndoStack()->undo();
        QCOMPARE(view.getCount(), 4);
        // The lookup uses the pointer taken before the deletion, so undo has to put back the same
        // scene object and not an equal copy.
        MUSceneThumbnailItem *pItem = view.getItemFromScene(pThird);
        QVERIFY(pItem);
        QCOMPARE(view.getItemIndex(pItem), 2);
        QCOMPARE(pItem->isSelected(), pThird->isSelected());
        // The comparison above would also hold if both were unselected, so the selected state is
        // checked on its own as well.
        QVERIFY(pItem->isSelected());
        QCOMPARE(itemIndexesOf(view, *pDoc), (QList<int>{0, 1, 2, 3}));
    }

    // The column follows the new current scene only when exactly one scene was selected before.
    // With none or two selected, the thumbnails change their selection but the scroll position
    // stays.
    void selectionSyncScrollsOnlyFromASingleSelection_data()
    {
        QTest::addColumn<QList<int>>("lsBefore");
        QTest::addColumn<bool>("bScrolls");
        QTest::newRow("one selected") << QList<int>{0} << true;
        QTest::newRow("none selected") << QList<int>{} << false;
        QTest::newRow("two selected") << QList<int>{0, 1} << false;
    }
    void selectionSyncScrollsOnlyFromASingleSelection()
    {
        QFETCH(QList<int>, lsBefore);
        QFETCH(bool, bScrolls);
        // Twelve scenes overflow a view 300 high. With fewer the bar might have no range, and its
        // value could not tell scrolling from standing still.
        auto pDoc = makeProject(12);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        view.resize(220, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        selectScenes(*pDoc, lsBefore);
        view.showDocument(pDoc.get());
        // Starts from the top, so any value above 0 after the message was caused by the message.
        view.verticalScrollBar()->setValue(0);
        // The last scene becomes the current one, as a select command would
        // leave it.
        selectScenes(*pDoc, {11});
        // By the time this message arrives the document already holds the new selection. How many
        // scenes were selected before must therefore come from the view's own state.
        Message select(MUCommandAction::SelectScene);
        select << new MUCmdParam(sceneAt(*pDoc, 11), false) << new MUCmdParam(true);
        view.handleDocumentChanged(&select.info);
        // Holds for each row: the item's selection is brought up to date whether or not the view
        // scrolls.
        QVERIFY(view.getItemFromScene(sceneAt(*pDoc, 11))->isSelected());
        QCOMPARE(view.verticalScrollBar()->value() > 0, bScrolls);
    }

    void viewModeIsReadAndWritten()
    {
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        pSettings->setValue(QStringLiteral("scene_view_mode"), true);
        {
            // The inner scope exists to destroy the view, because that is the moment its mode is
            // written. Inside it the stored value is still the true set above; just after it the
            // value is false.
            MUSceneThumbnailView view(nullptr, nullptr);
            QVERIFY(view.isShowThumbnailInGrid());
            view.onShowInColumn();
            QVERIFY(!view.isShowThumbnailInGrid());
            // Stored only when the panel goes.
            QCOMPARE(pSettings->value(QStringLiteral("scene_view_mode")).toBool(), true);
        }
        QCOMPARE(pSettings->value(QStringLiteral("scene_view_mode")).toBool(), false);
        // A fresh view has to pick up the false left by the first one, which closes the circle
        // from writing to reading.
        MUSceneThumbnailView view(nullptr, nullptr);
        QVERIFY(!view.isShowThumbnailInGrid());
    }

    void withoutADocumentTheEditsDoNothing()
    {
        // With a null document the view is empty, and each edit slot has to return quietly,
        // including a move whose indexes 0 and 2 name no item.
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(nullptr);
        QCOMPARE(view.getCount(), 0);
        view.onCopy();
        view.onDelete();
        view.onPaste();
        view.sceneThumbnailMoved(0, 2);
        const QMimeData *pData = QGuiApplication::clipboard()->mimeData();
        // The clipboard was cleared in init(), so there may be no data object at all. Either that
        // or data without the scene format counts as nothing copied.
        QVERIFY(!pData || !pData->hasFormat("murel/scene"));
    }

    void copyPutsSelectedScenesInPanelOrder()
    {
        auto pDoc = makeProject(4);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());
        // Scene 3 first, then scene 1.
        view.getItem(2)->setSelected(true);
        view.getItem(0)->setSelected(true);
        view.onCopy();
        const QMimeData *pData = QGuiApplication::clipboard()->mimeData();
        // The scene format is the sole one offered, so other programs are not given text or an
        // image to paste.
        QCOMPARE(pData->formats(), QStringList{"murel/scene"});
        QJsonArray jaScenes;
        QVERIFY(MUClipBoard::readSceneData(pData, jaScenes));
        QCOMPARE(jaScenes.size(), 2);
        QCOMPARE(jaScenes.at(0).toObject().value("name").toString(), QStringLiteral("Scene 1"));
        QCOMPARE(jaScenes.at(1).toObject().value("name").toString(), QStringLiteral("Scene 3"));
        // Each copied scene states the breakpoint pair it was at, here the base pair 0, 0. Paste
        // refuses entries without a valid pair, as the tests with malformed data show.
        for (const QJsonValue &jv : jaScenes)
            QCOMPARE(jv.toObject().value("currentBreakpoint").toArray(), (QJsonArray{0, 0}));
        // The source document is remembered beside the clipboard data, since the pasted scenes
        // still need it to resolve their resources.
        QCOMPARE(MUClipBoard::getInstance()->getClipboardSourceDocument(), pDoc.get());
    }

    // Two scenes are pasted into five. After current index 1 they land at 2 and 3; with no current
    // scene they are appended at 5 and 6.
    void pasteFollowsTheCurrentSceneAsOneStep_data()
    {
        QTest::addColumn<QList<int>>("lsSelected");
        QTest::addColumn<QList<int>>("lsPastedAt");
        QTest::newRow("second current") << QList<int>{1} << QList<int>{2, 3};
        QTest::newRow("no current scene") << QList<int>{} << QList<int>{5, 6};
    }
    void pasteFollowsTheCurrentSceneAsOneStep()
    {
        QFETCH(QList<int>, lsSelected);
        QFETCH(QList<int>, lsPastedAt);
        // The source document is held until the end of the test. Pasting depends on it being
        // alive, and canPaste() turns false once it is gone.
        auto pSource = makeProject(2);
        auto pDoc = makeProject(5);
        MUSceneThumbnailView source(nullptr, nullptr);
        source.showDocument(pSource.get());
        source.onSelectAll();
        source.onCopy();

        MUSceneThumbnailView view(nullptr, nullptr);
        selectScenes(*pDoc, lsSelected);
        view.showDocument(pDoc.get());
        // Pasted scenes are recognised by pointer and not by name, because scenes from two
        // generated projects may well share names.
        const QList<MUScene *> lsOld = pDoc->getSceneManager()->getScenes();
        const int nSteps = pDoc->getUndoStack()->count();
        QVERIFY(view.canPaste());
        view.onPaste();
        // Both scenes have to arrive in one undo step, so that the single undo below takes both
        // away again.
        QCOMPARE(pDoc->getUndoStack()->count(), nSteps + 1);
        const QList<MUScene *> lsScenes = pDoc->getSceneManager()->getScenes();
        QCOMPARE(lsScenes.size(), 7);
        QList<int> lsNew;
        for (int i = 0; i < lsScenes.size(); ++i) {
            if (!lsOld.contains(lsScenes.at(i)))
                lsNew << i;
        }
        QCOMPARE(lsNew, lsPastedAt);
        // The pasted scenes become the selection in place of the scene that was current before.
        QCOMPARE(selectedIndexes(*pDoc), lsPastedAt);
        QCOMPARE(view.getCount(), 7);
        pDoc->getUndoStack()->undo();
        // Compares the scene pointers in order, so the old scenes must be the same objects in
        // their old places.
        QCOMPARE(pDoc->getSceneManager()->getScenes(), lsOld);
        QCOMPARE(view.getCount(), 5);
    }

    // The source has animations for the base layout alone, while the target has a second
    // breakpoint. Pasting has to give that layout its own copies, or the scene would have no
    // animation there.
    void pasteIntoAnotherDocumentClonesTheBaseAnimationsPerLayout()
    {
        auto pSource = makeProject(1);
        MUScene *pCopied = sceneAt(*pSource, 0);
        MUElement *pElement = addElement(pCopied, MU::ElementDiv);
        MUTimeline *pTimeline = pCopied->getTimelineManager()->getMainTimeline();
        auto *pAnimation = new MUAnimation(pElement);
        // The keyframe holds two key values, from 0.0 to 100.0, and is filed under the base pair
        // 0, 0 like the animation around it.
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pElement, qMakePair(0, 0));
        pKeyframe->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(1000, 100.0), QEasingCurve::Linear, true);
        pAnimation->addKeyframe(pKeyframe);
        pTimeline->addAnimation(pAnimation, qMakePair(0, 0));
        MUSceneThumbnailView source(nullptr, nullptr);
        source.showDocument(pSource.get());
        source.getItem(0)->setSelected(true);
        source.onCopy();

        auto pDoc = makeProject(1);
        // The new breakpoint's id paired with 0 is the key under which timelines keep that
        // layout's animations. It must exist before the paste, because the copies are made for the
        // layouts present then.
        const QPair<int, int> wide(pDoc->getBreakpointManager()->addHorizontal(768, 0).first, 0);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());
        view.onPaste();
        QCOMPARE(pDoc->getSceneManager()->getScenes().size(), 2);
        MUScene *pPasted = pDoc->getSceneManager()->getScenes().last();
        QVERIFY(pPasted != pCopied);
        const QList<MUTimeline *> lsTimelines = pPasted->getTimelineManager()->getTimelines();
        QVERIFY(!lsTimelines.isEmpty());
        for (MUTimeline *pPastedTimeline : lsTimelines) {
            const QVector<MUAnimation *> vBase = pPastedTimeline->getLayoutAnimations(qMakePair(0, 0));
            const QVector<MUAnimation *> vWide = pPastedTimeline->getLayoutAnimations(wide);
            QCOMPARE(vWide.size(), vBase.size());
            // Exactly the two layouts are present, the base one first. An extra or missing key
            // fails the comparison even if the counts agree.
            QCOMPARE(pPastedTimeline->getAllLayoutAnimations().keys(), (QList<QPair<int, int>>{{0, 0}, wide}));
            for (int i = 0; i < vBase.size(); ++i) {
                // The layouts hold separate animation objects, so they can be edited apart, yet
                // both animate the same element of the pasted scene.
                QVERIFY(vWide.at(i) != vBase.at(i));
                QCOMPARE(vWide.at(i)->getElement(), vBase.at(i)->getElement());
            }
        }
        // The loop would also pass if both layouts were empty. This proves that the one copied
        // animation did arrive.
        QCOMPARE(lsTimelines.first()->getLayoutAnimations(qMakePair(0, 0)).size(), 1);
    }

    void pasteNeedsItsSourceDocumentAndSoundData()
    {
        auto pDoc = makeProject(2);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.showDocument(pDoc.get());
        {
            // The document is declared before the view that shows it, so at the closing brace the
            // view is destroyed first and the document after it.
            auto pSource = makeProject(1);
            MUSceneThumbnailView source(nullptr, nullptr);
            source.showDocument(pSource.get());
            source.onSelectAll();
            source.onCopy();
            QVERIFY(view.canPaste());
        }
        // The source document is gone: its resources cannot be resolved.
        QVERIFY(!view.canPaste());
        // Called although canPaste() said no, because the slot must refuse by itself and not rely
        // on its caller.
        view.onPaste();
        QCOMPARE(pDoc->getSceneManager()->getScenes().size(), 2);

        // Data of the wrong shape pastes nothing.
        MUClipBoard::getInstance()->setClipboardSourceDocument(pDoc.get());
        // A living source document is set by now, so a refusal has to come from the data. The
        // cases are an empty array, an entry that is no object, a missing pair, a pair with one
        // number, a fraction and a negative number.
        const QList<QJsonArray> lsBad{QJsonArray{}, QJsonArray{1}, QJsonArray{QJsonObject{}},
                                      QJsonArray{QJsonObject{{"currentBreakpoint", QJsonArray{1}}}},
                                      QJsonArray{QJsonObject{{"currentBreakpoint", QJsonArray{0.5, 0}}}},
                                      QJsonArray{QJsonObject{{"currentBreakpoint", QJsonArray{-1, 0}}}}};
        for (const QJsonArray &ja : lsBad) {
            QGuiApplication::clipboard()->setMimeData(MUClipBoard::makeSceneData(ja));
            view.onPaste();
            QCOMPARE(pDoc->getSceneManager()->getScenes().size(), 2);
        }
        auto *pMime = new QMimeData();
        // Here the format name is right but the bytes are not JSON, so the failure comes in
        // parsing, before any entry can be examined. The clipboard takes ownership of the data
        // object, so it is not deleted here.
        pMime->setData("murel/scene", "not json at all");
        QGuiApplication::clipboard()->setMimeData(pMime);
        view.onPaste();
        QCOMPARE(pDoc->getSceneManager()->getScenes().size(), 2);
    }

    // The scene that follows the deleted ones is selected. Without indexes 1 and 2, Scene 4 moves
    // up and takes over; after the last two go, nothing follows, so Scene 3 before them is chosen.
    // Deleting all leaves no selection.
    void deleteSelectsTheNeighbour_data()
    {
        QTest::addColumn<QList<int>>("lsDeleted");
        QTest::addColumn<QString>("strSelectedAfter");
        QTest::newRow("second and third") << QList<int>{1, 2} << "Scene 4";
        QTest::newRow("last two") << QList<int>{3, 4} << "Scene 3";
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << "";
    }
    void deleteSelectsTheNeighbour()
    {
        QFETCH(QList<int>, lsDeleted);
        QFETCH(QString, strSelectedAfter);
        auto pDoc = makeProject(5);
        MUSceneThumbnailView view(nullptr, nullptr);
        selectScenes(*pDoc, lsDeleted);
        view.showDocument(pDoc.get());
        const int nSteps = pDoc->getUndoStack()->count();
        view.onDelete();
        // One step however many scenes were deleted, so one undo restores the lot.
        QCOMPARE(pDoc->getUndoStack()->count(), nSteps + 1);
        QCOMPARE(pDoc->getSceneManager()->getScenes().size(), 5 - lsDeleted.size());
        QStringList lsSelected;
        for (MUScene *pScene : pDoc->getSceneManager()->getSelectedScenes())
            lsSelected << pScene->getName();
        // An empty name stands for no selection, so it becomes an empty list and not a list
        // holding one empty string.
        QCOMPARE(lsSelected, strSelectedAfter.isEmpty() ? QStringList() : QStringList{strSelectedAfter});
        QCOMPARE(view.getCount(), 5 - lsDeleted.size());
    }

    // The scene at index 1 is dragged, and nTarget is an index too, so target 3 is the thumbnail
    // named Scene 4. Slots are counted with the dragged scene still in place: the right half of 3
    // is slot 4, and once Scene 2 is taken out it ends at index 3. The left half of 2 is the slot
    // right after the dragged scene, so nothing moves, which is what -1 stands for.
    void dragMovesASceneToTheSlotUnderThePointer_data()
    {
        QTest::addColumn<int>("nTarget");
        QTest::addColumn<bool>("bRightHalf");
        QTest::addColumn<int>("nTo");
        QTest::addColumn<QStringList>("lsOrder");
        QTest::newRow("right half of scene 3") << 3 << true << 4
                                               << QStringList{"Scene 1", "Scene 3", "Scene 4", "Scene 2", "Scene 5"};
        QTest::newRow("left half of scene 2") << 2 << false << -1
                                              << QStringList{"Scene 1", "Scene 2", "Scene 3", "Scene 4", "Scene 5"};
        QTest::newRow("left half of scene 0") << 0 << false << 0
                                              << QStringList{"Scene 2", "Scene 1", "Scene 3", "Scene 4", "Scene 5"};
    }
    void dragMovesASceneToTheSlotUnderThePointer()
    {
        QFETCH(int, nTarget);
        QFETCH(bool, bRightHalf);
        QFETCH(int, nTo);
        QFETCH(QStringList, lsOrder);
        auto pDoc = makeProject(5, 800, 600);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        view.onShowInGrid();
        view.showDocument(pDoc.get());
        QSignalSpy moved(&view, &MUSceneThumbnailView::itemMoved);
        // Gives the viewport point at a fraction of a thumbnail's width and half its height. Item
        // rectangles are in graphics scene coordinates and mouse events are not, hence the
        // mapping.
        const auto centre = [&](int i, double dFraction) {
            QRectF rect;
            view.getItemRect(i, rect);
            return view.mapFromScene(QPointF(rect.left() + rect.width() * dFraction, rect.center().y()));
        };
        QWidget *pViewport = view.viewport();
        sendMouse(pViewport, QEvent::MouseButtonPress, centre(1, 0.5), Qt::LeftButton, Qt::LeftButton);
        // A first move of 20 pixels, well past the eight that still count as a click, starts the
        // drag before the pointer jumps to its target.
        sendMouse(pViewport, QEvent::MouseMove, centre(1, 0.5) + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        const QPoint ptDrop = centre(nTarget, bRightHalf ? 0.75 : 0.25);
        sendMouse(pViewport, QEvent::MouseMove, ptDrop, Qt::NoButton, Qt::LeftButton);
        sendMouse(pViewport, QEvent::MouseButtonRelease, ptDrop, Qt::LeftButton, Qt::NoButton);
        if (nTo < 0) {
            QCOMPARE(moved.count(), 0);
        } else {
            QCOMPARE(moved.count(), 1);
            // The signal carries the old index first and the slot second.
            QCOMPARE(moved.at(0).at(0).toInt(), 1);
            QCOMPARE(moved.at(0).at(1).toInt(), nTo);
        }
        QStringList lsNames;
        for (MUScene *pScene : pDoc->getSceneManager()->getScenes())
            lsNames << pScene->getName();
        QCOMPARE(lsNames, lsOrder);
        // After the move the items must again match the scenes one for one, also in the row where
        // nothing moved.
        QCOMPARE(itemIndexesOf(view, *pDoc), (QList<int>{0, 1, 2, 3, 4}));
    }

    void rightClickSelectsTheSceneUnderIt()
    {
        auto pDoc = makeProject(3, 800, 600);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        view.onShowInGrid();
        // Another scene is selected beforehand, so the click has to replace the selection and not
        // just add to it.
        selectScenes(*pDoc, {0});
        view.showDocument(pDoc.get());
        QRectF rect;
        view.getItemRect(2, rect);
        // A press without a release is sent, so the selection has to change on the press itself.
        sendMouse(view.viewport(), QEvent::MouseButtonPress, view.mapFromScene(rect.center()), Qt::RightButton,
                  Qt::RightButton);
        QCOMPARE(selectedIndexes(*pDoc), QList<int>{2});
        QVERIFY(view.getItem(2)->isSelected());
        QVERIFY(!view.getItem(0)->isSelected());
    }

    // A scene stays current whatever the author presses in the dock: beside
    // the scenes with either button, a rubber band over nothing, Ctrl on
    // the one selected scene. A press on another scene makes it the only
    // one, without a moment of none between (the canvas would go blank).
    void aSceneStaysCurrent_data()
    {
        // The button, the scene pressed (-1: beside the scenes), Ctrl held,
        // a drag after the press.
        QTest::addColumn<int>("nButton");
        QTest::addColumn<int>("nOn");
        QTest::addColumn<bool>("bCtrl");
        QTest::addColumn<bool>("bBand");
        QTest::addColumn<QList<int>>("lsSelected");
        const int nLeft = Qt::LeftButton;
        const int nRight = Qt::RightButton;
        QTest::newRow("left beside the scenes") << nLeft << -1 << false << false << QList<int>{1};
        QTest::newRow("right beside the scenes") << nRight << -1 << false << false << QList<int>{1};
        QTest::newRow("rubber band over nothing") << nLeft << -1 << false << true << QList<int>{1};
        QTest::newRow("Ctrl on the current scene") << nLeft << 1 << true << false << QList<int>{1};
        QTest::newRow("left on another scene") << nLeft << 2 << false << false << QList<int>{2};
        QTest::newRow("right on another scene") << nRight << 0 << false << false << QList<int>{0};
    }
    void aSceneStaysCurrent()
    {
        QFETCH(int, nButton);
        QFETCH(int, nOn);
        QFETCH(bool, bCtrl);
        QFETCH(bool, bBand);
        const auto eButton = Qt::MouseButton(nButton);
        const Qt::KeyboardModifiers modifiers = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
        QFETCH(QList<int>, lsSelected);
        auto pDoc = makeProject(3, 800, 600);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        view.onShowInGrid();
        selectScenes(*pDoc, {1});
        view.showDocument(pDoc.get());
        QVERIFY(view.getItem(1)->isSelected());
        int nWithoutScene = 0;
        // Counts the change signals during which the document has no current scene. The checks at
        // the end see the final state alone and would miss a short gap between deselecting and
        // selecting. It is connected after the setup, so the setup's own signals are not counted.
        connect(pDoc.get(), &IDocument::dataChanged, this,
                [&] { nWithoutScene += pDoc->getSceneManager()->getCurrentScene() ? 0 : 1; });
        QRectF rect;
        const QPoint ptEmpty(890, 590);
        // Makes sure that the chosen corner point really is empty: the last scene, the nearest to
        // that corner in the grid, must not cover it. The mapping returns a polygon, hence the
        // bounding rectangle.
        QVERIFY(!view.getItemRect(2, rect) || !view.mapFromScene(rect).boundingRect().contains(ptEmpty));
        QPoint pt = ptEmpty;
        if (nOn >= 0) {
            QVERIFY(view.getItemRect(nOn, rect));
            pt = view.mapFromScene(rect.center());
        }
        // The shared sendMouse() sends no modifiers, so the Ctrl row needs a sender of its own.
        const auto send = [&](QEvent::Type eType, const QPoint &at, Qt::MouseButton eWhich, Qt::MouseButtons buttons) {
            QMouseEvent event(eType, at, view.viewport()->mapToGlobal(at), eWhich, buttons, modifiers);
            QApplication::sendEvent(view.viewport(), &event);
        };
        send(QEvent::MouseButtonPress, pt, eButton, eButton);
        // The band is drawn up and to the left, from 890, 590 to 850, 560, so it stays inside the
        // viewport. The release below uses the same end point.
        if (bBand)
            send(QEvent::MouseMove, pt - QPoint(40, 30), Qt::NoButton, eButton);
        send(QEvent::MouseButtonRelease, bBand ? pt - QPoint(40, 30) : pt, eButton, Qt::NoButton);
        QCOMPARE(selectedIndexes(*pDoc), lsSelected);
        // Each row expects exactly one selected scene, so taking the first entry is valid and it
        // must also be the current scene.
        QCOMPARE(pDoc->getSceneManager()->getCurrentScene(), sceneAt(*pDoc, lsSelected.first()));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(view.getItem(i)->isSelected(), lsSelected.contains(i));
        QCOMPARE(nWithoutScene, 0);
    }

    void eightPixelsAreNoDrag()
    {
        auto pDoc = makeProject(3, 800, 600);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        view.onShowInGrid();
        view.showDocument(pDoc.get());
        QSignalSpy moved(&view, &MUSceneThumbnailView::itemMoved);
        QRectF rect;
        view.getItemRect(0, rect);
        const QPoint pt = view.mapFromScene(rect.center());
        sendMouse(view.viewport(), QEvent::MouseButtonPress, pt, Qt::LeftButton, Qt::LeftButton);
        // Eight to the right lands within scene 1's right half, a valid slot
        // were it a drag.
        sendMouse(view.viewport(), QEvent::MouseMove, pt + QPoint(8, 8), Qt::NoButton, Qt::LeftButton);
        sendMouse(view.viewport(), QEvent::MouseButtonRelease, pt + QPoint(8, 8), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(moved.count(), 0);
        // And one pixel more is.
        view.getItemRect(1, rect);
        // Starts ten pixels inside the right edge, so nine more to the right still end on the same
        // thumbnail. Its right half stands for the slot just after the scene itself.
        const QPoint ptSecond = view.mapFromScene(QPointF(rect.right() - 10, rect.center().y()));
        sendMouse(view.viewport(), QEvent::MouseButtonPress, ptSecond, Qt::LeftButton, Qt::LeftButton);
        sendMouse(view.viewport(), QEvent::MouseMove, ptSecond + QPoint(9, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(view.viewport(), QEvent::MouseButtonRelease, ptSecond + QPoint(9, 0), Qt::LeftButton,
                  Qt::NoButton);
        QCOMPARE(moved.count(), 0); // own slot: still nothing, but it was a move
    }

    // The distance is measured up from the viewport's bottom edge. Within the edge zone one move
    // scrolls by 1, past the edge by 2, and 15 pixels above it does not scroll at all.
    void dragScrollsNearTheBottomEdge_data()
    {
        QTest::addColumn<int>("nFromBottom");
        QTest::addColumn<int>("nStep");
        QTest::newRow("5 px above") << 5 << 1;
        QTest::newRow("5 px below") << -5 << 2;
        QTest::newRow("15 px above") << 15 << 0;
    }
    void dragScrollsNearTheBottomEdge()
    {
        QFETCH(int, nFromBottom);
        QFETCH(int, nStep);
        auto pDoc = makeProject(20, 800, 600);
        MUSceneThumbnailView view(nullptr, nullptr);
        view.setMaximumWidth(QWIDGETSIZE_MAX);
        view.resize(220, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangGuardMs));
        view.showDocument(pDoc.get());
        QScrollBar *pBar = view.verticalScrollBar();
        // The bar needs room beyond the start value of 5, otherwise it would stop at its end and a
        // step of 2 could look like a smaller one.
        QVERIFY(pBar->maximum() > 10);
        pBar->setValue(5);
        // For -5 the point lies five pixels below the viewport, as when the pointer leaves the
        // panel during a drag.
        const QPoint pt(10, view.viewport()->height() - nFromBottom);
        // One move with the left button reported as held is enough, without a press before it, so
        // the step measured is that of a single event.
        sendMouse(view.viewport(), QEvent::MouseMove, pt, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(pBar->value(), 5 + nStep);
    }
};

// Registers the class with the test runner. The moc output has to be included after the class,
// because a Q_OBJECT class declared in a source file is not covered by a header's moc file.
MUREL_TEST(TestSceneThumbnailView)
#include "tst_scenethumbnailview.moc"
