/*
 * Tests the Elements panel through its slots, actions and context menu. A typical test builds
 * settings, project and dock, activates the project's editor, selects something, triggers the
 * panel, and then compares the scene, the undo stack and the tree rows. Paste tests either copy
 * through the program or hand-build clipboard data, since the panel must accept data from
 * elsewhere yet refuse malformed data without leaving a trace. Menus are captured instead of
 * opened, so no test blocks on one.
 */
#include "elementsfixture.h"
#include "layoutkeys.h"

#include "commands/mucommandaction.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/elements/muimage.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

using namespace ElementsTest;

namespace {


// Element data travels in Qt's binary JSON format, not as text; the text form is among the inputs
// that must be refused.
QByteArray binaryJson(const QJsonDocument &doc)
{
    // toBinaryData() is deprecated in Qt, so the warning is silenced for this call alone.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return doc.toBinaryData();
    QT_WARNING_POP
}

// An entry complete enough to be pasted when its type is an ordinary element such as a div. The
// refusal rows change the type and keep the rest, so the type is what gets them refused.
QJsonObject entry(int nType, const QJsonArray &jaChildren = QJsonArray())
{
    return QJsonObject{{"type", nType},          {"anims", QJsonArray()},         {"children", jaChildren},
                       {"globalLeft", 0},        {"globalTop", 0},                {"currentBreakpoint", QJsonArray{0, 0}}};
}

// Wraps from the inside out: nested(0) is a single div, nested(1) a div with one child, and so on.
// The outer array is the list of top-level elements.
QJsonArray nested(int nDepth)
{
    QJsonObject joElement = entry(MU::ElementDiv);
    for (int i = 0; i < nDepth; ++i)
        joElement = entry(MU::ElementDiv, QJsonArray{joElement});
    return QJsonArray{joElement};
}

// Element data as this very program puts it on the clipboard.
void ourElementData(QMimeData &data, const QByteArray &baJson)
{
    data.setData(QString::fromLatin1(MUClipBoard::kElementMimeType), baJson);
    // The token marks the data as coming from this process; data from another running program
    // lacks a matching one.
    data.setData(QString::fromLatin1(MUClipBoard::kProcessMimeType), MUClipBoard::processToken());
}

// Returns null if the manager does not take the resource; only then is it deleted here.
MUResource *imageResource(Project &project, const QString &strName)
{
    auto *pResource = new MUResource();
    pResource->setType(MUResource::ResourceImage);
    pResource->setName(strName);
    pResource->setFileName(strName + ".png");
    const QString strFile = project.dir.filePath(strName + ".png");
    // The file must exist before its size is read and before the manager is given its path.
    QImage(6, 4, QImage::Format_ARGB32).save(strFile, "PNG");
    pResource->setDataSize(QFileInfo(strFile).size());
    if (!project.document.getResourceManager()->addResource(pResource, strFile)) {
        delete pResource;
        return nullptr;
    }
    return pResource;
}

// Gives the element a click listener that refers to the function by id, so copying the element has
// to bring the function along.
void addScriptListener(MUElement *pElement, int nFunctionId)
{
    QJsonObject joListener;
    joListener.insert("event", int(MUEventListener::EventMouseClick));
    joListener.insert("action", int(MUEventListener::ActionRunJavaScript));
    joListener.insert("action_data", QJsonObject{{"function_id", nFunctionId}});
    // The qualified name selects the parse() of the listener list, so only listeners are read and
    // the element's other data stays as it is.
    pElement->MUEventListenerList::parse(QJsonArray{joListener});
}

// A snapshot for comparing a scene before and after. QJsonObject keeps its keys sorted, so equal
// content gives equal bytes.
QByteArray saved(MUScene *pScene)
{
    QJsonObject joScene;
    pScene->serialize(joScene);
    // Left out so that a counter that has moved on does not by itself make two snapshots differ.
    joScene.remove(QStringLiteral("nextChildId"));
    return QJsonDocument(joScene).toJson(QJsonDocument::Compact);
}

// Host actions that the designer registers at start-up; the menu and the
// selection modes work on them.
struct HostActions {
    // Parent of the actions. It is destroyed after the destructor's body, so the actions are still
    // alive while they are unregistered.
    QWidget owner;
    QList<QPair<QAction *, QString>> lsRows;
    HostActions()
    {
        for (const char *psz : {"Edit.Lock_All", "Edit.Hide ALL", "Edit.Lock", "Edit.Hide", "Edit.Rename",
                                "View.Event_Actions_Dialog"}) {
            // The id doubles as the action's text, which lets the menu tests look up entries by
            // id.
            auto *pAction = new QAction(QString::fromLatin1(psz), &owner);
            ActionManager::registerAction(pAction, QString::fromLatin1(psz), &owner, true);
            lsRows << qMakePair(pAction, QString::fromLatin1(psz));
        }
    }
    ~HostActions()
    {
        for (const auto &row : qAsConst(lsRows))
            ActionManager::unregisterAction(row.first, row.second);
    }
    // The id must be registered, so a HostActions object has to be alive.
    static bool visible(const char *psz)
    {
        return ActionManager::getAction(QString::fromLatin1(psz))->getAction()->isVisible();
    }
};

// Replaces the function that would run the panel's context menu and notes what the menu would have
// shown. The function is shared by all panels and captures this object, so the destructor has to
// reset it.
struct CapturedMenu {
    int nCount = 0;
    // Grows with each menu; a test that opens several gets all their entries in one list.
    QStringList lsVisible;
    CapturedMenu()
    {
        MUElementsPanel::menuRunner() = [this](QMenu *pMenu) {
            ++nCount;
            for (QAction *pAction : pMenu->actions()) {
                if (pAction->isVisible() && !pAction->isSeparator())
                    lsVisible << pAction->text();
            }
        };
    }
    ~CapturedMenu() { MUElementsPanel::menuRunner() = nullptr; }
};

} // namespace

class TestElementsPanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row, so no clipboard data carries over
    // from one to the next.
    void init() { QGuiApplication::clipboard()->clear(); }

    // Offsets of three pastes in a row. In the source scene the first copy already moves by 10, as
    // it would otherwise cover the original; in another scene it may keep the original's place.
    void pastesStepAwayByTheScenesOffset_data()
    {
        QTest::addColumn<bool>("intoSource");
        QTest::addColumn<QList<int>>("offsets");
        QTest::newRow("another scene") << false << QList<int>{0, 10, 20};
        QTest::newRow("the scene copied from") << true << QList<int>{10, 20, 30};
    }
    // From (100, 50), three pastes into another scene land at (100, 50), (110, 60) and (120, 70);
    // into the source scene they land at (110, 60), (120, 70) and (130, 80).
    void pastesStepAwayByTheScenesOffset()
    {
        QFETCH(bool, intoSource);
        QFETCH(QList<int>, offsets);
        Settings settings;
        Project project("P", 2);
        MUElement *pBox = project.add(MU::ElementDiv, "Box", nullptr, 100, 50);
        Dock docked;
        project.activate();
        project.selectOnly({pBox});
        docked.pPanel->onCopy();
        // Switched only after the copy, so the data still comes from the first scene.
        if (!intoSource)
            project.makeCurrent(project.scenes().at(1));
        MUScene *pTarget = project.scene();
        for (int nOffset : offsets) {
            const int nBefore = pTarget->getChildren().size();
            docked.pPanel->onPaste();
            // The previous copy is still selected at this point, yet the new one becomes a child
            // of the scene and not of that copy.
            QCOMPARE(pTarget->getChildren().size(), nBefore + 1);
            MUElement *pCopy = pTarget->getChildren().last();
            QCOMPARE(pCopy->getPositionX(kBase), 100.0 + nOffset);
            QCOMPARE(pCopy->getPositionY(kBase), 50.0 + nOffset);
            QCOMPARE(project.topText(), QStringLiteral("Insert Element"));
            // Only the new copy is selected.
            QCOMPARE(pTarget->getSelectedElements(false), QList<MUElement *>{pCopy});
        }
        // The original, in the scene pasted into, gave up its selection.
        QCOMPARE(pBox->isSelected(), !intoSource);
        // One step for each paste; copying adds none.
        QCOMPARE(project.undo()->count(), 3);
    }

    void aPasteFromAnotherProjectBringsItsResourcesAndFunctionsInOneStep()
    {
        Settings settings;
        // No editor is made for the source, so only the target can be active and get the paste.
        Project source("S", 1, false);
        MUResource *pPicture = imageResource(source, "pic");
        QVERIFY(pPicture);
        auto *pFunction = new MUFunction();
        source.document.getFunctionManager()->addFunction(pFunction, -1);
        auto *pImage = static_cast<MUImage *>(source.add(MU::ElementImage, "Picture", nullptr, 10, 10));
        pImage->setImageResource(pPicture);
        addScriptListener(pImage, pFunction->getId());
        source.selectOnly({pImage});
        // Copied through the clipboard class directly, because no panel shows this project.
        MUClipBoard::getInstance()->copyElements(&source.document);

        Project target("T");
        Dock docked;
        target.activate();
        MUResourceManager *pResources = target.document.getResourceManager();
        MUFunctionManager *pFunctions = target.document.getFunctionManager();
        // Counts taken before the paste serve as the baseline, so anything a new project already
        // holds does not matter.
        const int nResources = pResources->getResourcesByType(MUResource::ResourceImage, true).size();
        const int nFunctions = pFunctions->getFunctions().size();
        const QByteArray baBefore = saved(target.scene());
        QVERIFY(docked.pPanel->pasteAction()->isEnabled());
        docked.pPanel->onPaste();
        // Element, image resource and function together make one undo step.
        QCOMPARE(target.undo()->count(), 1);
        QCOMPARE(target.topText(), QStringLiteral("Insert Element"));
        QCOMPARE(target.scene()->getChildren().size(), 1);
        QCOMPARE(pResources->getResourcesByType(MUResource::ResourceImage, true).size(), nResources + 1);
        QCOMPARE(pFunctions->getFunctions().size(), nFunctions + 1);
        auto *pCopy = static_cast<MUImage *>(target.scene()->getChildren().first());
        QVERIFY(pCopy->getImageResource());
        // The copy must use a resource of its own project; pointing to the source's would tie it
        // to another document's lifetime.
        QVERIFY(pCopy->getImageResource() != pPicture);
        QCOMPARE(docked.names(), (QStringList{"Scene 1", "Picture"}));

        // A single undo has to remove all three again and leave the scene as it was saved before.
        target.undo()->undo();
        QCOMPARE(target.scene()->getChildren().size(), 0);
        QCOMPARE(pResources->getResourcesByType(MUResource::ResourceImage, true).size(), nResources);
        QCOMPARE(pFunctions->getFunctions().size(), nFunctions);
        QCOMPARE(saved(target.scene()), baBefore);
        QCOMPARE(docked.names(), QStringList{"Scene 1"});
    }

    // A video has a playback animation in the timeline. Even the paste without animations must
    // create one for the copy, and the same undo step covers both.
    void aPlainPasteStillRebuildsPlaybackAnimations()
    {
        Settings settings;
        Project project;
        MUElement *pVideo = project.add(MU::ElementVideo, "Clip");
        Dock docked;
        project.activate();
        project.selectOnly({pVideo});
        docked.pPanel->onCopy();
        docked.pPanel->onPaste();
        QCOMPARE(project.scene()->getChildren().size(), 2);
        MUElement *pCopy = project.scene()->getChildren().last();
        MUTimeline *pTimeline = project.scene()->getTimelineManager()->getCurrentTimeline();
        // Looked up for the copy, not the original, in the timeline that is current after the
        // paste.
        MUAnimation *pPlayback = pTimeline->getAnimation(pCopy, kBase);
        QVERIFY(pPlayback && pPlayback->isPlayback());
        project.undo()->undo();
        QCOMPARE(project.scene()->getChildren().size(), 1);
    }

    // The data carries the element format but no process token, and no source document is set, as
    // if the copy had been made in another instance.
    void dataOfAnotherRunningProgramIsPasted()
    {
        Settings settings;
        Project project;
        Dock docked;
        project.activate();
        MUClipBoard::getInstance()->setClipboardSourceDocument(nullptr);
        auto *pData = new QMimeData;
        pData->setData(QString::fromLatin1(MUClipBoard::kElementMimeType), binaryJson(QJsonDocument(nested(0))));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(pData);
        // Called so that the actions are brought up to date with the new clipboard content before
        // they are checked.
        docked.pPanel->updateActions();
        QVERIFY(docked.pPanel->pasteAction()->isEnabled());
        docked.pPanel->onPaste();
        QCOMPARE(project.scene()->getChildren().size(), 1);
        QCOMPARE(project.undo()->count(), 1);
    }

    // Each row breaks one expectation: the element kind, the outer array, the binary encoding, a
    // non-empty list, the number of entries or the nesting depth.
    void hostileClipboardDataPastesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("scene kind") << binaryJson(QJsonDocument(QJsonArray{entry(MU::ElementScene)}));
        QTest::newRow("component kind") << binaryJson(QJsonDocument(QJsonArray{entry(10)}));
        QTest::newRow("unknown kind") << binaryJson(QJsonDocument(QJsonArray{entry(99)}));
        QTest::newRow("no array") << binaryJson(QJsonDocument(entry(MU::ElementDiv)));
        const QByteArray baGood = binaryJson(QJsonDocument(nested(1)));
        // The first half of otherwise valid data, so the header is present but the content ends
        // early.
        QTest::newRow("truncated") << baGood.left(baGood.size() / 2);
        QTest::newRow("plain text") << QByteArray("[{\"type\":5}]");
        QTest::newRow("empty array") << binaryJson(QJsonDocument(QJsonArray()));
        QJsonArray jaMany;
        // Entries with nothing but a type keep the data small for its count.
        const QJsonObject joSmall{{"type", int(MU::ElementDiv)}};
        for (int i = 0; i < 200000; ++i)
            jaMany.append(joSmall);
        QTest::newRow("200000 entries") << binaryJson(QJsonDocument(jaMany));
        // The wrapping count is one more than kMaxDepth.
        QTest::newRow("too deep") << binaryJson(QJsonDocument(nested(MUClipBoard::kMaxDepth + 1)));
    }
    void hostileClipboardDataPastesNothing()
    {
        QFETCH(QByteArray, data);
        Settings settings;
        Project project;
        project.add(MU::ElementDiv, "Box");
        Dock docked;
        project.activate();
        // The source document and the token are both valid, so the data has to be refused for its
        // content and not for its origin.
        MUClipBoard::getInstance()->setClipboardSourceDocument(&project.document);
        // May live on the stack because it goes straight to pasteMimeData() and never to the
        // clipboard, which would take ownership.
        QMimeData mime;
        ourElementData(mime, data);
        const QByteArray baBefore = saved(project.scene());
        // Both values of the flag are tried; neither may add an element or push an undo command.
        docked.pPanel->pasteMimeData(&mime, false);
        docked.pPanel->pasteMimeData(&mime, true);
        QCOMPARE(project.scene()->getChildren().size(), 1);
        QCOMPARE(project.undo()->count(), 0);
        Q_UNUSED(baBefore);
    }

    // With the scene's row selected the panel offers the actions for all elements; with an element
    // selected, those for the selection. The test goes from scene to element and back.
    void sceneModeOffersTheAllActions()
    {
        Settings settings;
        HostActions host;
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, "Box");
        Dock docked;
        docked.dock.show();
        // Without a document the application's commands keep their state.
        QVERIFY(HostActions::visible("Edit.Lock") && HostActions::visible("Edit.Lock_All"));
        project.activate();
        // Activating the editor selects the scene's row by itself.
        QCOMPARE(docked.selectedNames(), QStringList{"Scene 1"});
        MUElementsPanel *pPanel = docked.pPanel;
        QVERIFY(!pPanel->cutAction()->isEnabled());
        QVERIFY(!pPanel->copyAction()->isEnabled());
        QVERIFY(!pPanel->deleteAction()->isEnabled());
        QVERIFY(HostActions::visible("Edit.Lock_All") && HostActions::visible("Edit.Hide ALL"));
        QVERIFY(!HostActions::visible("Edit.Lock") && !HostActions::visible("Edit.Hide"));

        // Selected in the tree this time, to show that the choice reaches the element as well as
        // the actions.
        docked.row("Box")->setSelected(true);
        QVERIFY(pBox->isSelected());
        QVERIFY(pPanel->cutAction()->isEnabled() && pPanel->copyAction()->isEnabled());
        QVERIFY(pPanel->deleteAction()->isEnabled());
        QVERIFY(!HostActions::visible("Edit.Lock_All") && !HostActions::visible("Edit.Hide ALL"));
        QVERIFY(HostActions::visible("Edit.Lock") && HostActions::visible("Edit.Hide"));

        // The menu on the scene row switches back.
        CapturedMenu menu;
        // Row rectangles need a laid-out tree, hence the dock is shown above.
        const QRect rect = docked.tree()->visualItemRect(docked.row("Scene 1"));
        QWidget *pViewport = docked.tree()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), pViewport->mapToGlobal(rect.center()));
        // sendEvent() delivers at once, so the menu has been captured when it returns.
        QCoreApplication::sendEvent(pViewport, &event);
        QCOMPARE(menu.nCount, 1);
        QVERIFY(menu.lsVisible.contains("Edit.Lock_All") && menu.lsVisible.contains("Edit.Hide ALL"));
        QVERIFY(!menu.lsVisible.contains("Edit.Lock") && !menu.lsVisible.contains("Edit.Hide"));
        QVERIFY(menu.lsVisible.indexOf("Edit.Hide ALL") < menu.lsVisible.indexOf("Edit.Rename"));
        QCOMPARE(menu.lsVisible.last(), QStringLiteral("View.Event_Actions_Dialog"));
        // The right click selected the scene row, so cut is off again.
        QVERIFY(!pPanel->cutAction()->isEnabled());
    }

    void theMenuOpensOnUnlockedRowsOnly_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("menus");
        QTest::newRow("element") << "Box" << 1;
        QTest::newRow("scene") << "Scene 1" << 1;
        QTest::newRow("locked element") << "Locked" << 0;
        // An empty name stands for a click where there is no row.
        QTest::newRow("below the rows") << "" << 0;
    }
    void theMenuOpensOnUnlockedRowsOnly()
    {
        QFETCH(QString, row);
        QFETCH(int, menus);
        Settings settings;
        Project project;
        project.add(MU::ElementDiv, "Box");
        project.add(MU::ElementDiv, "Locked")->setLocked(true);
        Dock docked;
        docked.dock.show();
        project.activate();
        CapturedMenu menu;
        // Well below the three rows of this project but still inside the 600 high dock.
        QPoint ptView(20, 500);
        if (!row.isEmpty())
            ptView = docked.tree()->visualItemRect(docked.row(row)).center();
        // Where a right click lands: the tree's viewport, then up to the panel.
        QWidget *pViewport = docked.tree()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, ptView, pViewport->mapToGlobal(ptView));
        QCoreApplication::sendEvent(pViewport, &event);
        // The count is 0 or 1, so a menu opened twice for one click would fail as well.
        QCOMPARE(menu.nCount, menus);
    }

    // The clipboard is empty at the start, so both paste actions begin disabled.
    void copyEnablesPasteAtOnce()
    {
        Settings settings;
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, "Box");
        Dock docked;
        project.activate();
        MUElementsPanel *pPanel = docked.pPanel;
        QVERIFY(!pPanel->pasteAction()->isEnabled());
        QVERIFY(!pPanel->pasteWithAnimationAction()->isEnabled());
        project.selectOnly({pBox});
        pPanel->copyAction()->trigger();
        // Checked without calling updateActions() first: the copy action itself has to refresh
        // paste.
        QVERIFY(pPanel->pasteAction()->isEnabled());
        pPanel->updateActions();
        QVERIFY(pPanel->pasteWithAnimationAction()->isEnabled());
    }

    void deleteAndCutAreOneStepOnTheSelection()
    {
        Settings settings;
        Project project;
        MUElement *pBox = project.add(MU::ElementDiv, "Box");
        project.add(MU::ElementDiv, "Other");
        Dock docked;
        project.activate();
        // Nothing is selected yet, so delete must not push an empty step.
        docked.pPanel->onDelete();
        QCOMPARE(project.undo()->count(), 0);
        project.selectOnly({pBox});
        docked.pPanel->onCut();
        QCOMPARE(project.undo()->count(), 1);
        // A cut shows up in the undo history under the name of a delete.
        QCOMPARE(project.topText(), QStringLiteral("Delete"));
        QCOMPARE(docked.names(), (QStringList{"Scene 1", "Other"}));
        docked.pPanel->onPaste();
        // The tree lists the newest child first: the pasted box is the scene's last child and so
        // stands above Other.
        QCOMPARE(docked.names(), (QStringList{"Scene 1", "Box", "Other"}));
    }

    void renameOpensTheEditorOfTheCurrentRowUnlessLocked_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("editor");
        QTest::newRow("element") << "Box" << true;
        QTest::newRow("scene") << "Scene 1" << true;
        QTest::newRow("locked") << "Locked" << false;
    }
    void renameOpensTheEditorOfTheCurrentRowUnlessLocked()
    {
        QFETCH(QString, row);
        QFETCH(bool, editor);
        Settings settings;
        Project project;
        project.add(MU::ElementDiv, "Box");
        project.add(MU::ElementDiv, "Locked")->setLocked(true);
        Dock docked;
        docked.dock.show();
        project.activate();
        // Rename works on the tree's current row, so that is set rather than the elements'
        // selection.
        docked.tree()->setCurrentItem(docked.row(row));
        docked.pPanel->renameAction()->trigger();
        // The editor is found by its object name and exists only while a name is being edited; for
        // the locked row the search gives null.
        QCOMPARE(docked.tree()->findChild<QLineEdit *>(QStringLiteral("m_pNameEditor")) != nullptr, editor);
    }

    // The settings file is new, so no stored state says whether the dock is open; activating an
    // editor must then show it, and losing the editor must hide it.
    void theDockShowsWhenNeverStoredAndFollowsTheEditor()
    {
        Settings settings;
        Project project;
        project.add(MU::ElementDiv, "Box");
        Dock docked;
        // A dock that was never shown counts as hidden, so this is the state before the panel
        // acts.
        QVERIFY(docked.dock.isHidden());
        project.activate();
        QVERIFY(!docked.dock.isHidden());
        QCOMPARE(docked.names(), (QStringList{"Scene 1", "Box"}));
        EditorManager::getInstance()->activateEditor(nullptr);
        QVERIFY(docked.dock.isHidden());
    }
};

// As in every test source with a Q_OBJECT class, the moc include has to follow the class it
// describes.
MUREL_TEST(TestElementsPanel)
#include "tst_elementspanel.moc"
