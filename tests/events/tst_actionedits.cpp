/*
 * Tests editing event actions through the event action dialog: its group menu, the default data of
 * new actions, and add, change, copy, cut, paste, move and remove. Each test builds its own
 * EventsHost fixture, points the dialog at a listener list with showEventActions(), acts on rows
 * or menu entries, and then compares the model, the table rows and the undo stack. Table rows hold
 * just the listeners of the selected event, so a row number can differ from an index in the
 * listener list. The clipboard is the one state shared between tests, and init() empties it.
 * Expected values rest on the fixture's ids, such as 204 for Box and 202 for Film in Scene_1.
 */
#include "testregistry.h"
#include "waits.h"

#include "eventsfixture.h"

#include "model/document/muclipboard.h"
#include "model/document/musymbol.h"

#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

using Dlg = MUEventActionDialog;

namespace {

// QJsonObject keeps its keys sorted, so an expected string must list them alphabetically, whatever
// order the code inserted them in.
QByteArray compact(const QJsonObject &jo)
{
    return QJsonDocument(jo).toJson(QJsonDocument::Compact);
}

// Reads the copied actions back through MUClipBoard, so the tests compare decoded JSON and do not
// depend on the raw clipboard format.
QJsonArray clipboardActions()
{
    const QMimeData *pData = QGuiApplication::clipboard()->mimeData();
    QJsonArray ja;
    MUClipBoard::readActionData(pData, ja);
    return ja;
}

// The entry of a group menu: the plain entry of an action, or with
// strTarget the entry of its target submenu. Null when there is none.
QAction *entry(Dlg *pDialog, const QString &strGroup, const QString &strAction, const QString &strTarget = {})
{
    for (QAction *pGroup : pDialog->getEventActionMenu()->actions()) {
        // Separators and plain actions have no menu, so the null check must come before the menu
        // is walked below.
        if (!pGroup->menu() || pGroup->text() != strGroup)
            continue;
        for (QAction *pEntry : pGroup->menu()->actions()) {
            if (pEntry->text() != strAction)
                continue;
            // An entry that has a submenu counts as not found when no target is asked for. A bare
            // QVERIFY(entry(...)) therefore also proves that the action is offered without
            // targets.
            if (strTarget.isEmpty())
                return pEntry->menu() ? nullptr : pEntry;
            // The reverse case: a target was asked for, but the action is a plain entry.
            if (!pEntry->menu())
                return nullptr;
            for (QAction *pTarget : pEntry->menu()->actions()) {
                if (pTarget->text() == strTarget)
                    return pTarget;
            }
        }
    }
    return nullptr;
}

// Lists the target texts of one action, with "|" for a separator so that the grouping can be
// compared too. The result is empty both when the action is missing and when it is a plain entry;
// entry() tells the two apart.
QStringList submenuTexts(Dlg *pDialog, const QString &strGroup, const QString &strAction)
{
    QStringList ls;
    for (QAction *pGroup : pDialog->getEventActionMenu()->actions()) {
        if (pGroup->text() != strGroup)
            continue;
        for (QAction *pEntry : pGroup->menu()->actions()) {
            if (pEntry->text() == strAction && pEntry->menu()) {
                for (QAction *pTarget : pEntry->menu()->actions())
                    ls << (pTarget->isSeparator() ? QStringLiteral("|") : pTarget->text());
            }
        }
    }
    return ls;
}

// Box's Mouse Click actions A, B, C, D: hide, show, toggle and go to URL.
void addFour(MUElement *pBox)
{
    // The arguments are event type, action type and action data; -1 appends. Rows 0 to 3 thus hold
    // types 70, 71, 72 and 101, the numbers that the order checks in the tests below use.
    pBox->addEventListener(EventsHost::listener(100, 70, {{"element_id", 204}}), -1);
    pBox->addEventListener(EventsHost::listener(100, 71, {{"element_id", 202}}), -1);
    pBox->addEventListener(EventsHost::listener(100, 72, {{"element_id", 201}}), -1);
    pBox->addEventListener(EventsHost::listener(100, 101, {{"url", "d"}}), -1);
}

} // namespace

class TestActionEdits : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row. The clipboard outlives a
    // fixture, so without this a copy made in one test could enable Paste at the start of the
    // next.
    void init() { QGuiApplication::clipboard()->clear(); }
    void menuGroupsAndTargets();
    void emptySceneGivesPlainEntries();
    void audioOnlyScene();
    void symbolEntriesInsideSymbol();
    void defaultData_data();
    void defaultData();
    void addAfterSelectedRow();
    void addChosenTarget();
    void changeActionType();
    void firstTriggerActionMakesTrigger();
    void commandStates();
    void copyTakesEachRowOnce();
    void pasteIntoAnotherScene();
    void pasteIntoDocumentAsksScenesInOrder();
    void pasteAfterRowKeepsOrder();
    void pasteWithoutSelectionAppends();
    void pasteIntoNewTriggerSharesList();
    void unreadableClipboardPastesNothing();
    void moveRows_data();
    void moveRows();
    void removeLastTriggerActionRemovesTrigger();
    void cutKeepsClipboard();
    void deleteKeyRemovesOnce();
};

void TestActionEdits::menuGroupsAndTargets()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    // The menu is read only after this call, because the dialog must have a list and a scene
    // before its targets mean anything.
    pDialog->showEventActions(fixture.element("Box"), Dlg::EventActionDlgElement);
    QStringList lsGroups;
    int nTypes = 0;
    for (QAction *pGroup : pDialog->getEventActionMenu()->actions()) {
        lsGroups << pGroup->text();
        // actions() would count separators as well, so the total below holds only while the group
        // menus have none beside their action entries.
        nTypes += pGroup->menu()->actions().size();
    }
    QCOMPARE(lsGroups, (QStringList{"Timeline", "Symbol", "Media", "Hide/Show", "Other Actions"}));
    // The same number as the rows in defaultData_data(): 7 timeline, 7 symbol, 12 media, 3
    // hide/show and 4 other actions. A new action type changes both places.
    QCOMPARE(nTypes, 33);
    QCOMPARE(submenuTexts(pDialog, "Timeline", "Seek Timeline"), (QStringList{"Main Timeline", "|", "Main", "Second"}));
    QCOMPARE(submenuTexts(pDialog, "Symbol", "Play Symbol"), (QStringList{"Instance", "|", "Sample"}));
    // A target entry carries a pair, action type and target id. Sample carries the id -1 here, and
    // a different one inside a symbol, see symbolEntriesInsideSymbol().
    QCOMPARE(entry(pDialog, "Symbol", "Play Symbol", "Sample")->data().toList(), (QVariantList{21, -1}));
    QCOMPARE(submenuTexts(pDialog, "Media", "Play Media"), (QStringList{"Sound", "Film"}));
    // Sound is offered for Play Media but not here, since full screen needs a video.
    QCOMPARE(submenuTexts(pDialog, "Media", "Play Video Full Screen"), QStringList{"Film"});
    // Muting everything has no target, so this must be a plain entry.
    QVERIFY(entry(pDialog, "Media", "Mute All Media"));
    QCOMPARE(submenuTexts(pDialog, "Hide/Show", "Hide Element"),
             (QStringList{"Sound", "Film", "Caption", "Box", "Instance"}));
    // A div is a text element too.
    QCOMPARE(submenuTexts(pDialog, "Other Actions", "Change Text"), (QStringList{"Caption", "Box"}));
    // Scene_1 is listed although it is the scene being edited. The relative choices come first,
    // then the two ends, then the scenes by name.
    QCOMPARE(submenuTexts(pDialog, "Other Actions", "Jump To Scene"),
             (QStringList{"Next Scene", "Previous Scene", "|", "Last Scene", "First Scene", "|", "Scene_1", "Scene_2",
                          "Scene_3"}));
    QVERIFY(entry(pDialog, "Other Actions", "Go To URL"));
    QVERIFY(entry(pDialog, "Other Actions", "Run JavaScript"));
    // A plain entry carries the bare action type, not a pair as the target entries do.
    QCOMPARE(entry(pDialog, "Other Actions", "Go To URL")->data().toInt(), 101);
    pDialog->close();
}

void TestActionEdits::emptySceneGivesPlainEntries()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    // The scene must be current before the dialog is shown, since the element targets come from
    // the current scene.
    fixture.makeCurrent(fixture.pScene3);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.pScene3, Dlg::EventActionDlgScene);
    // entry() without a target returns null for an entry with a submenu, so these checks fail if
    // an empty submenu is left behind.
    for (const char *pszAction : {"Start Media", "Play Media", "Seek Media", "Play Video Full Screen"})
        QVERIFY2(entry(pDialog, "Media", pszAction), pszAction);
    for (const char *pszAction : {"Hide Element", "Show Element", "Toggle Hide/Show Element"})
        QVERIFY2(entry(pDialog, "Hide/Show", pszAction), pszAction);
    // The scene's own timeline and the symbol submenus stay.
    QCOMPARE(submenuTexts(pDialog, "Symbol", "Start Symbol"), QStringList{"Sample"});
    QVERIFY(!submenuTexts(pDialog, "Timeline", "Play Timeline").isEmpty());

    // The slot is called directly with a plain entry, so the dialog has to fill in the target
    // itself.
    pDialog->onEventActionMenuTriggered(entry(pDialog, "Other Actions", "Change Text"));
    QCOMPARE(fixture.pScene3->getEventListeners().size(), 1);
    // With no element to aim at, the data keeps its element_id key and gets -20, so its shape is
    // the same as with a real target.
    QCOMPARE(compact(fixture.pScene3->getEventListeners().first()->getActionData()),
             QByteArray(R"({"element_id":-20,"text":""})"));
    pDialog->onEventActionMenuTriggered(entry(pDialog, "Hide/Show", "Hide Element"));
    QCOMPARE(compact(fixture.pScene3->getEventListeners().last()->getActionData()),
             QByteArray(R"({"element_id":-20})"));
    pDialog->close();
}

void TestActionEdits::audioOnlyScene()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    // The element is added before the scene is made current and shown, so the menu is built with
    // it. An audio element is enough for Play Media but not for the full screen action.
    EventsHost::addElement(fixture.pScene3, MU::ElementAudio, "Beep", 501);
    fixture.makeCurrent(fixture.pScene3);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.pScene3, Dlg::EventActionDlgScene);
    QVERIFY(entry(pDialog, "Media", "Play Video Full Screen"));
    QCOMPARE(submenuTexts(pDialog, "Media", "Play Media"), QStringList{"Beep"});
    // The fallback depends on the kind of action: the scene does have an element, 501, but it is
    // no video, so -20 is used and not 501.
    QCOMPARE(compact(pDialog->initActionData(MUEventListener::ActionPlayVideoFullScreen, false, -1)),
             QByteArray(R"({"element_id":-20})"));
    pDialog->close();
}

void TestActionEdits::symbolEntriesInsideSymbol()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    // Lives on the stack and is declared after the fixture, so it is destroyed first. The document
    // must have let go of it by then, see the last line of this test.
    MUSymbol symbol;
    auto *pSymbolScene = new MUScene();
    pSymbolScene->initDefault();
    // The symbol gets a scene of its own before it becomes current, so the dialog has a scene to
    // work with.
    symbol.getSceneManager()->addScene(pSymbolScene, -1);
    fixture.pDocument->setCurrentSymbol(&symbol);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.pDocument->getDocEvents(), Dlg::EventActionDlgDocument);
    QCOMPARE(submenuTexts(pDialog, "Symbol", "Seek Symbol"),
             (QStringList{"Current Symbol", "Parent Symbol", "Sample"}));
    // Targets that are no elements carry negative ids. Inside a symbol Parent Symbol has -2 and
    // Sample has -3, while Sample has -1 in the main document.
    QCOMPARE(entry(pDialog, "Symbol", "Seek Symbol", "Parent Symbol")->data().toList(), (QVariantList{26, -2}));
    QCOMPARE(entry(pDialog, "Symbol", "Seek Symbol", "Sample")->data().toList(), (QVariantList{26, -3}));
    pDialog->close();
    // Outside a symbol the document is its own current symbol. This puts that back before the
    // local symbol goes out of scope.
    fixture.pDocument->setCurrentSymbol(fixture.pDocument);
}

void TestActionEdits::defaultData_data()
{
    // The type is passed as int, since a column needs a type known to the meta-type system;
    // defaultData() casts it back to the enum.
    QTest::addColumn<int>("nAction");
    QTest::addColumn<QByteArray>("baJson");
    // Each row is an action type and its data without a chosen target. The default is the first
    // suitable element in the order the submenus show: 205 for symbol actions, 201 for most media
    // and all hide/show actions, but 202 for type 51, which needs a video, and 203 for type 102,
    // which needs text. Keys are sorted, as compact() returns them.
    const QList<QPair<int, const char *>> lsRows{
        {1, R"({"speed":100,"timeline_id":-1})"},
        {2, R"({"speed":100,"timeline_id":-1})"},
        {3, R"({"speed":100,"time":0,"timeline_id":-1})"},
        {4, R"({"timeline_id":-1})"},
        {5, R"({"time":0,"timeline_id":-1})"},
        {6, R"({"timeline_id":-1})"},
        {7, R"({"time":0,"timeline_id":-1})"},
        {20, R"({"element_id":205,"speed":100})"},
        {21, R"({"element_id":205,"speed":100})"},
        {22, R"({"element_id":205,"speed":100,"time":0})"},
        {23, R"({"element_id":205})"},
        {24, R"({"element_id":205,"time":0})"},
        {25, R"({"element_id":205})"},
        {26, R"({"element_id":205,"time":0})"},
        {40, R"({"element_id":201,"speed":100})"},
        {41, R"({"element_id":201,"speed":100})"},
        {42, R"({"element_id":201,"speed":100,"time":0})"},
        {43, R"({"element_id":201})"},
        {44, R"({"element_id":201,"time":0})"},
        {45, R"({"element_id":201})"},
        {46, R"({"element_id":201,"volume":100})"},
        {47, R"({"element_id":201})"},
        {48, R"({})"},
        {49, R"({"element_id":201})"},
        {50, R"({"element_id":201,"time":0})"},
        {51, R"({"element_id":202})"},
        {70, R"({"element_id":201})"},
        {71, R"({"element_id":201})"},
        {72, R"({"element_id":201})"},
        {100,
         R"({"scene_id":-2,"trans_default":true,"trans_direction":-1,"trans_duration":0,"trans_easing":-1,"trans_type":0})"},
        {101, R"({"new_window":true,"url":"https://"})"},
        {102, R"({"element_id":203,"text":""})"},
        {103, R"({"function_id":-1})"}};
    // Rows are named after the action, so a failure names the action and not just a number.
    // QByteArray copies the literal into the column.
    for (const auto &row : lsRows)
        QTest::newRow(qPrintable(MUEventListener::getActionName(MUEventListener::ActionType(row.first))))
            << row.first << QByteArray(row.second);
}

void TestActionEdits::defaultData()
{
    QFETCH(int, nAction);
    QFETCH(QByteArray, baJson);
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.element("Box"), Dlg::EventActionDlgElement);
    // With false as second argument the -1 is not used as a target: the symbol row for type 21,
    // for example, expects 205.
    QCOMPARE(compact(pDialog->initActionData(MUEventListener::ActionType(nAction), false, -1)), baJson);
    // A chosen target replaces the default target, and only that.
    const QJsonObject joTargeted = pDialog->initActionData(MUEventListener::ActionType(nAction), true, 77);
    // At most one of these keys is in a row's data. Types 48, 101 and 103 have none of them, so
    // the loop checks nothing for those rows.
    for (const char *pszKey : {"timeline_id", "element_id", "scene_id"}) {
        if (joTargeted.contains(pszKey))
            QCOMPARE(joTargeted.value(pszKey).toInt(), 77);
    }
    pDialog->close();
}

void TestActionEdits::addAfterSelectedRow()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    // A listener of another event between the rows keeps its place.
    pBox->addEventListener(EventsHost::listener(100, 70, {{"element_id", 204}}), -1);
    // Event type 105 is not Mouse Click, so this listener takes up index 1 in the list but has no
    // table row. Rows 0, 1 and 2 stand for indexes 0, 2 and 3.
    pBox->addEventListener(EventsHost::listener(105, 48, {}), -1);
    pBox->addEventListener(EventsHost::listener(100, 71, {{"element_id", 202}}), -1);
    pBox->addEventListener(EventsHost::listener(100, 72, {{"element_id", 201}}), -1);
    const QByteArray baBefore = EventsHost::eventsJson(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    pDialog->selectEventListenerRow(1, true);
    pDialog->onEventActionMenuTriggered(entry(pDialog, "Media", "Mute All Media"));
    // Row 1 is index 2 in the list, type 71, so the new action goes to index 3. Inserting at the
    // row number plus one would put it at index 2, before the 71.
    QCOMPARE(EventsHost::actionTypes(pBox), (QList<int>{70, 48, 71, 48, 72}));
    // Two listeners now have type 48; the event type shows that the one at index 3 is the new one,
    // made for the event selected in the dialog.
    QCOMPARE(pBox->getEventListeners().at(3)->getEventType(), MUEventListener::EventMouseClick);
    // rows() joins the columns with "|": action, target and details. This action has neither
    // target nor details, so both are empty.
    QCOMPARE(fixture.rows().at(2), QString("Mute All Media||"));
    // The selection moves on to the new row, so that adding again continues below it.
    QCOMPARE(fixture.selectedRows(), QList<int>{2});
    QCOMPARE(fixture.undoStack()->undoText(), QString("Add Action"));
    fixture.undoStack()->undo();
    QCOMPARE(EventsHost::eventsJson(pBox), baBefore);
    // Three and not four, because the listener of event 105 is in the list but not in the table.
    QCOMPARE(fixture.rows().size(), 3);
    pDialog->close();
}

void TestActionEdits::addChosenTarget()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(fixture.pScene, Dlg::EventActionDlgScene);
    // Menu choices reach the dialog through the menu's own signal.
    entry(pDialog, "Other Actions", "Jump To Scene", "Previous Scene")->trigger();
    // The first action's row is selected by now, so this one lands after it and is found at index
    // 1 below.
    entry(pDialog, "Timeline", "Play Timeline", "Second")->trigger();
    QCOMPARE(fixture.pScene->getEventListeners().size(), 2);
    const QJsonObject joJump = fixture.pScene->getEventListeners().at(0)->getActionData();
    // The chosen target -3 replaces the default scene_id of -2, while the transition fields keep
    // their defaults.
    QCOMPARE(joJump.value("scene_id").toInt(), -3);
    QCOMPARE(joJump.value("trans_default").toBool(), true);
    // The scene's selected event decides the type of the new listener; the menu entry says nothing
    // about it.
    QCOMPARE(fixture.pScene->getEventListeners().at(0)->getEventType(), MUEventListener::EventSceneActivate);
    // A timeline target is stored by its real id, unlike the relative scene choice above.
    QCOMPARE(fixture.pScene->getEventListeners().at(1)->getActionData().value("timeline_id").toInt(),
             fixture.pSecond->getId());
    pDialog->close();
}

void TestActionEdits::changeActionType()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    const QByteArray baBefore = EventsHost::eventsJson(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    // Change mode works on the current row, here row 1 with Show Element on Film.
    pDialog->getActionsTableView()->setCurrentIndex(pDialog->getActionsModel()->index(1, 0));
    const int nSteps = fixture.undoStack()->count();
    // The choice is queued before the menu is shown. The timer can fire only while events are
    // processed, and the checks after each call rely on that happening inside
    // showEventActionMenu(). Calling trigger() does not close a popup, so close() is needed to let
    // the call return. With pDialog as context, the timer is dropped if the dialog is gone.
    auto chooseInChangeMode = [pDialog](QAction *pChoice) {
        QTimer::singleShot(0, pDialog, [pDialog, pChoice] {
            pChoice->trigger();
            pDialog->getEventActionMenu()->close();
        });
        pDialog->showEventActionMenu(true, QPoint(10, 10));
    };
    // The same type again builds nothing.
    chooseInChangeMode(entry(pDialog, "Hide/Show", "Show Element", "Caption"));
    // Caption is a different target than Film, yet nothing is recorded: only the action type is
    // compared.
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    chooseInChangeMode(entry(pDialog, "Other Actions", "Go To URL"));
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Action"));
    // Row 1 goes from 71 to 101 in its place. The 101 at the end is the one addFour() made.
    QCOMPARE(EventsHost::actionTypes(pBox), (QList<int>{70, 101, 72, 101}));
    // The details come from the default data of the new type; nothing of the old target is left in
    // the row.
    QCOMPARE(fixture.rows().at(1), QString("Go To URL||URL: https://, New Window: True"));
    fixture.undoStack()->undo();
    QCOMPARE(EventsHost::eventsJson(pBox), baBefore);
    QCOMPARE(fixture.rows().at(1), QString("Show Element|Film|"));
    pDialog->close();
}

void TestActionEdits::firstTriggerActionMakesTrigger()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    // Set before the first action is added, because the new trigger takes its time from the
    // playhead.
    fixture.pMain->setCurrentTime(1500);
    Dlg *pDialog = fixture.dialog();
    // A trigger that does not exist yet is shown as a null list. Adding must still be possible,
    // unlike for a null element list, see commandStates().
    pDialog->showEventActions(nullptr, Dlg::EventActionDlgTrigger);
    QVERIFY(pDialog->addAction()->isEnabled());
    pDialog->onEventActionMenuTriggered(entry(pDialog, "Media", "Mute All Media"));
    QCOMPARE(fixture.pMain->getTriggers().size(), 1);
    MUEventListenerList *pTrigger = fixture.pMain->getTriggers().first();
    // The dialog takes over the list it has just created. Otherwise the second action would start
    // another trigger.
    QCOMPARE(pDialog->getEventListenerList(), pTrigger);
    QCOMPARE(pTrigger->getEventListeners().size(), 1);
    // The playhead's 1500 is stored in the event data, apart from the action data.
    QCOMPARE(compact(pTrigger->getEventListeners().first()->getEventData()), QByteArray(R"({"action_time":1500})"));
    QCOMPARE(fixture.rows(), QStringList{"Mute All Media||"});
    // The next action shares the trigger's time, whatever the playhead says.
    fixture.pMain->setCurrentTime(200);
    pDialog->onEventActionMenuTriggered(entry(pDialog, "Other Actions", "Go To URL"));
    QCOMPARE(fixture.pMain->getTriggers().size(), 1);
    QCOMPARE(pTrigger->getEventListeners().last()->getEventData().value("action_time").toInt(), 1500);
    // Two steps are undone: the second action first, then the first action together with the
    // trigger that was made for it.
    fixture.undoStack()->undo();
    fixture.undoStack()->undo();
    QVERIFY(fixture.pMain->getTriggers().isEmpty());
    // One redo brings back the trigger, since creating it belongs to the step that added its first
    // action.
    fixture.undoStack()->redo();
    QCOMPARE(fixture.pMain->getTriggers().size(), 1);
    pDialog->close();
}

void TestActionEdits::commandStates()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    // Turns the enabled states into a string of seven digits, so one compare covers all commands
    // and a failure shows every state at once.
    auto states = [pDialog] {
        QString str;
        for (QAction *pAction : {pDialog->addAction(), pDialog->moveUpAction(), pDialog->moveDownAction(),
                                 pDialog->cutAction(), pDialog->copyAction(), pDialog->pasteAction(),
                                 pDialog->deleteAction()})
            str += pAction->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return str;
    };
    // Add, up, down, cut, copy, paste, delete.
    QCOMPARE(states(), QString("1000000"));
    // The top row cannot go up: up is 0, down is 1, and cut, copy and delete need only a
    // selection.
    pDialog->selectEventListenerRow(0, true);
    QCOMPARE(states(), QString("1011101"));
    pDialog->selectEventListenerRow(3, false);
    QCOMPARE(states(), QString("1101101"));
    // Neither end is in the selection, so both directions are open.
    pDialog->selectEventListenerRow({1, 2}, true);
    QCOMPARE(states(), QString("1111101"));
    // Copying alone must enable Paste, without a new selection or another list being shown.
    pDialog->onCopyEventAction();
    QCOMPARE(states(), QString("1111111"));
    // Hide Box and show Film of Scene_1: Scene_2 has a Box.
    pDialog->selectEventListenerRow({0, 1}, true);
    pDialog->onCopyEventAction();
    // Up is off because the selection includes row 0, even though row 1 has a row above it.
    QCOMPARE(states(), QString("1011111"));
    pDialog->showEventActions(fixture.pScene2->getChildren().last(), Dlg::EventActionDlgElement);
    // The other element has no actions, so there is nothing to select. Paste stays on because one
    // of the two copied actions can be mapped.
    QCOMPARE(states(), QString("1000010"));
    // Only Film's action: nothing of it in Scene_2.
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    pDialog->selectEventListenerRow(1, true);
    pDialog->onCopyEventAction();
    pDialog->showEventActions(fixture.pScene2->getChildren().last(), Dlg::EventActionDlgElement);
    // Paste is off even though the clipboard is not empty: what counts is whether at least one
    // action would survive in the target scene.
    QCOMPARE(states(), QString("1000000"));
    // No list outside a trigger: nothing to add to.
    pDialog->showEventActions(nullptr, Dlg::EventActionDlgElement);
    QCOMPARE(states(), QString("0000000"));
    pDialog->showEventActions(nullptr, Dlg::EventActionDlgTrigger);
    // Only Add is checked here; the other states of a trigger without a list are left open.
    QCOMPARE(states().left(1), QString("1"));
    pDialog->close();
}

void TestActionEdits::copyTakesEachRowOnce()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    pDialog->selectEventListenerRow(2, true);
    pDialog->onCopyEventAction();
    QCOMPARE(clipboardActions(),
             (QJsonArray{QJsonObject{{"actionType", 72}, {"actionData", QJsonObject{{"element_id", 201}}}}}));
    // The source document and scene are remembered beside the data, as element ids have a meaning
    // only within their scene.
    QCOMPARE(MUClipBoard::getInstance()->getClipboardSourceDocument(), fixture.pDocument);
    QCOMPARE(MUClipBoard::getInstance()->getClipboardSourceScene(), fixture.pScene);
    // Cells of rows 3 and 0, then row 3 again: rows 3 and 0, in that order.
    QItemSelectionModel *pSelection = pDialog->getActionsTableView()->selectionModel();
    // The row copied above is still selected and would otherwise be copied again.
    pSelection->clearSelection();
    QAbstractItemModel *pModel = pDialog->getActionsModel();
    // Without the Rows flag just one cell is selected, so row 3 ends up with two selected cells
    // that must count as one row.
    pSelection->select(pModel->index(3, 1), QItemSelectionModel::Select);
    pSelection->select(pModel->index(0, 0), QItemSelectionModel::Select);
    pSelection->select(pModel->index(3, 2), QItemSelectionModel::Select);
    pDialog->onCopyEventAction();
    const QJsonArray ja = clipboardActions();
    QCOMPARE(ja.size(), 2);
    // Picking order wins over table order: type 101 from row 3 comes before type 70 from row 0.
    QCOMPARE(ja.at(0).toObject().value("actionType").toInt(), 101);
    QCOMPARE(ja.at(1).toObject().value("actionType").toInt(), 70);
    pDialog->close();
}

void TestActionEdits::pasteIntoAnotherScene()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    // Row 0 hides Box, 204, and row 1 shows Film, 202.
    pDialog->selectEventListenerRow({0, 1}, true);
    pDialog->onCopyEventAction();
    MUElement *pOther = fixture.pScene2->getChildren().last();
    pDialog->showEventActions(pOther, Dlg::EventActionDlgElement);
    pDialog->onPasteEventAction();
    // Only Box has a counterpart there; the action now names it.
    QCOMPARE(pOther->getEventListeners().size(), 1);
    // The id is translated from Scene_1's Box, 204, to Scene_2's Box, 301. The Film action is
    // dropped, not pasted with a default target.
    QCOMPARE(compact(pOther->getEventListeners().first()->getActionData()), QByteArray(R"({"element_id":301})"));
    QCOMPARE(fixture.undoStack()->undoText(), QString("Paste Action"));
    pDialog->close();
}

void TestActionEdits::pasteIntoDocumentAsksScenesInOrder()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    // Scene_2's Box (301) and Other (302): Scene_1 has a Box, only Scene_2
    // has an Other.
    MUElement *pOther = fixture.pScene2->getChildren().last();
    pOther->addEventListener(EventsHost::listener(100, 70, {{"element_id", 301}}), -1);
    pOther->addEventListener(EventsHost::listener(100, 71, {{"element_id", 302}}), -1);
    // Made current before copying, so that Scene_2 is the scene the copied ids belong to.
    fixture.makeCurrent(fixture.pScene2);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pOther, Dlg::EventActionDlgElement);
    pDialog->selectEventListenerRow({0, 1}, true);
    pDialog->onCopyEventAction();
    // Pasting happens with another scene current than the one copied from, as the document's
    // events belong to no single scene.
    fixture.makeCurrent(fixture.pScene);
    MUEventListenerList *pEvents = fixture.pDocument->getDocEvents();
    pDialog->showEventActions(pEvents, Dlg::EventActionDlgDocument);
    pDialog->onPasteEventAction();
    QCOMPARE(pEvents->getEventListeners().size(), 2);
    // The document offers the element's Mouse Click too, so it stays selected.
    QCOMPARE(int(pEvents->getEventListeners().at(0)->getEventType()), int(MUEventListener::EventMouseClick));
    // Scene_1 comes first and has a Box, so 301 turns into 204, although the copied id itself
    // exists in the document.
    QCOMPARE(pEvents->getEventListeners().at(0)->getActionData().value("element_id").toInt(), 204);
    // Scene_1 has no counterpart for Other, so the search goes on to Scene_2 and finds 302 itself.
    QCOMPARE(pEvents->getEventListeners().at(1)->getActionData().value("element_id").toInt(), 302);
    pDialog->close();
}

void TestActionEdits::pasteAfterRowKeepsOrder()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    const QByteArray baBefore = EventsHost::eventsJson(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    // Rows 2 and 3 hold types 72 and 101, which must arrive in this order right after row 0.
    pDialog->selectEventListenerRow({2, 3}, true);
    pDialog->onCopyEventAction();
    pDialog->selectEventListenerRow(0, true);
    pDialog->onPasteEventAction();
    // Both pasted actions follow row 0. Inserting each one directly behind it would turn them
    // round to 101, 72.
    QCOMPARE(EventsHost::actionTypes(pBox), (QList<int>{70, 72, 101, 71, 72, 101}));
    QCOMPARE(fixture.selectedRows(), (QList<int>{1, 2}));
    QCOMPARE(fixture.undoStack()->undoText(), QString("Paste Action"));
    // A single undo takes back both pasted actions, so they are one step.
    fixture.undoStack()->undo();
    QCOMPARE(EventsHost::eventsJson(pBox), baBefore);
    pDialog->close();
}

void TestActionEdits::pasteWithoutSelectionAppends()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    // Copied in the order the rows were picked.
    pDialog->selectEventListenerRow({1, 0}, true);
    pDialog->onCopyEventAction();
    // Without this the copied rows would still be selected and the paste would go after them, not
    // at the end.
    pDialog->getActionsTableView()->selectionModel()->clearSelection();
    pDialog->onPasteEventAction();
    // Row 1 was picked before row 0, so 71 is appended before 70.
    QCOMPARE(EventsHost::actionTypes(pBox), (QList<int>{70, 71, 72, 101, 71, 70}));
    QCOMPARE(fixture.selectedRows(), (QList<int>{4, 5}));
    pDialog->close();
}

void TestActionEdits::pasteIntoNewTriggerSharesList()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    pDialog->selectEventListenerRow({0, 3}, true);
    pDialog->onCopyEventAction();
    // Set after copying and before pasting: the time comes from the playhead at the paste, as the
    // copied element actions carry none.
    fixture.pMain->setCurrentTime(750);
    pDialog->showEventActions(nullptr, Dlg::EventActionDlgTrigger);
    pDialog->onPasteEventAction();
    // Both actions must end up in one list; a trigger for each action would give two.
    QCOMPARE(fixture.pMain->getTriggers().size(), 1);
    MUEventListenerList *pTrigger = fixture.pMain->getTriggers().first();
    QCOMPARE(EventsHost::actionTypes(pTrigger), (QList<int>{70, 101}));
    // The listeners of a trigger share its time, so each pasted one must have been given the same
    // value.
    for (MUEventListener *pListener : pTrigger->getEventListeners())
        QCOMPARE(pListener->getEventData().value("action_time").toInt(), 750);
    QCOMPARE(fixture.rows().size(), 2);
    // Creating the trigger and filling it with two actions is one step, so one undo removes it all
    // and one redo brings back both actions.
    fixture.undoStack()->undo();
    QVERIFY(fixture.pMain->getTriggers().isEmpty());
    fixture.undoStack()->redo();
    QCOMPARE(fixture.pMain->getTriggers().size(), 1);
    QCOMPARE(fixture.pMain->getTriggers().first()->getEventListeners().size(), 2);
    pDialog->close();
}

void TestActionEdits::unreadableClipboardPastesNothing()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    // Source document and scene are set as after a real copy, so that only the payload can be the
    // reason for refusing the paste.
    MUClipBoard::getInstance()->setClipboardSourceDocument(fixture.pDocument);
    MUClipBoard::getInstance()->setClipboardSourceScene(fixture.pScene);
    auto *pMime = new QMimeData();
    // Bare JSON text that spells out a plausible action, type 48, which needs no target. It must
    // still not be read as copied actions.
    pMime->setData("action-data", QByteArray("[{\"actionType\":48,\"actionData\":{}}]"));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(pMime);
    const int nSteps = fixture.undoStack()->count();
    pDialog->onPasteEventAction();
    QVERIFY(pBox->getEventListeners().isEmpty());
    // A paste without result must not leave an empty step on the undo stack.
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    QVERIFY(!pDialog->pasteAction()->isEnabled());
    pDialog->close();
}

void TestActionEdits::moveRows_data()
{
    // lsSelect gives the rows in picking order and bWholeRows whether full rows or single cells
    // are selected. lsOrder holds the expected action types, without the listener of the other
    // event, and lsSelected the rows selected afterwards.
    QTest::addColumn<bool>("bUp");
    QTest::addColumn<QList<int>>("lsSelect");
    QTest::addColumn<bool>("bWholeRows");
    QTest::addColumn<QList<int>>("lsOrder");
    QTest::addColumn<QList<int>>("lsSelected");
    QTest::addColumn<QString>("strStep");
    // A, B, C, D are 70, 71, 72, 101.
    QTest::newRow("two up") << true << QList<int>{1, 2} << true << QList<int>{71, 72, 70, 101} << QList<int>{0, 1}
                            << "Move Action Up";
    // The same move with the rows picked in reverse and only one cell each. The result must be the
    // same, so unlike copying, moving goes by table order.
    QTest::newRow("two up, picked bottom first") << true << QList<int>{2, 1} << false
                                                 << QList<int>{71, 72, 70, 101} << QList<int>{0, 1}
                                                 << "Move Action Up";
    QTest::newRow("one cell up") << true << QList<int>{3} << false << QList<int>{70, 71, 101, 72} << QList<int>{2}
                                 << "Move Action Up";
    // A and B go down together, so C passes both of them: A B C D becomes C A B D.
    QTest::newRow("two down") << false << QList<int>{0, 1} << true << QList<int>{72, 70, 71, 101}
                              << QList<int>{1, 2} << "Move Action Down";
    // Rows that do not touch each move by one: A changes places with B and C with D, which gives B
    // A D C and the selection 1, 3.
    QTest::newRow("apart down") << false << QList<int>{0, 2} << true << QList<int>{71, 70, 101, 72}
                                << QList<int>{1, 3} << "Move Action Down";
}

void TestActionEdits::moveRows()
{
    QFETCH(bool, bUp);
    QFETCH(QList<int>, lsSelect);
    QFETCH(bool, bWholeRows);
    QFETCH(QList<int>, lsOrder);
    QFETCH(QList<int>, lsSelected);
    QFETCH(QString, strStep);
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    // Another event's listener sits between the rows and stays there.
    addFour(pBox);
    // Inserted at index 2, which makes the list 70, 71, 48, 72, 101, while the table shows four
    // rows.
    pBox->addEventListener(EventsHost::listener(105, 48, {}), 2);
    const QByteArray baBefore = EventsHost::eventsJson(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QItemSelectionModel *pSelection = pDialog->getActionsTableView()->selectionModel();
    pSelection->clearSelection();
    for (int nRow : lsSelect) {
        // NoUpdate has the value zero, so combining it with Select adds nothing and a single cell
        // is selected.
        pSelection->select(pDialog->getActionsModel()->index(nRow, 0),
                           QItemSelectionModel::Select | (bWholeRows ? QItemSelectionModel::Rows
                                                                     : QItemSelectionModel::NoUpdate));
    }
    const int nSteps = fixture.undoStack()->count();
    bUp ? pDialog->onMoveUp() : pDialog->onMoveDown();
    // Moving several rows is still one undo step.
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), strStep);
    QList<int> lsTypes = EventsHost::actionTypes(pBox);
    // Checks that the other event's listener kept index 2 and takes it out, so the rest can be
    // compared with lsOrder. For "two up" the full list is 71, 72, 48, 70, 101.
    QCOMPARE(lsTypes.takeAt(2), 48);
    QCOMPARE(lsTypes, lsOrder);
    QCOMPARE(fixture.selectedRows(), lsSelected);
    fixture.undoStack()->undo();
    QCOMPARE(EventsHost::eventsJson(pBox), baBefore);
    // Four rows and not five, as the listener of event 105 is not shown.
    QCOMPARE(fixture.rows().size(), 4);
    pDialog->close();
}

void TestActionEdits::removeLastTriggerActionRemovesTrigger()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    auto *pTrigger = new MUEventListenerList();
    auto *pListener = EventsHost::listener(200, 48, {});
    // A trigger's time lives in the event data of its listeners, so a trigger built by hand needs
    // it set here.
    pListener->setEventData({{"action_time", 400}});
    pTrigger->addEventListener(pListener, -1);
    QVERIFY(fixture.pMain->addTrigger(pTrigger));
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pTrigger, Dlg::EventActionDlgTrigger);
    QCOMPARE(fixture.rows(), QStringList{"Mute All Media||"});
    pDialog->selectEventListenerRow(0, false);
    // This is the trigger's only action, and an empty trigger must not stay on the timeline.
    pDialog->onRemoveEventAction();
    QVERIFY(fixture.pMain->getTriggers().isEmpty());
    QCOMPARE(fixture.undoStack()->undoText(), QString("Remove Action"));
    fixture.undoStack()->undo();
    // Compares pointers: undo puts back the same list object and not a copy, so the list has to
    // stay alive while it is off the timeline.
    QCOMPARE(fixture.pMain->getTriggers(), QList<MUEventListenerList *>{pTrigger});
    pDialog->close();
}

void TestActionEdits::cutKeepsClipboard()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    const QByteArray baBefore = EventsHost::eventsJson(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    pDialog->selectEventListenerRow({1, 3}, true);
    pDialog->onCutEventAction();
    QCOMPARE(EventsHost::actionTypes(pBox), (QList<int>{70, 72}));
    // Read after the rows are gone: the copied data must not depend on the removed listeners.
    const QJsonArray ja = clipboardActions();
    QCOMPARE(ja.size(), 2);
    QCOMPARE(ja.at(0).toObject().value("actionType").toInt(), 71);
    QCOMPARE(ja.at(1).toObject().value("actionType").toInt(), 101);
    QCOMPARE(fixture.rows().size(), 2);
    // Cutting shows up as a removal on the undo stack, since filling the clipboard is no step of
    // its own.
    QCOMPARE(fixture.undoStack()->undoText(), QString("Remove Action"));
    fixture.undoStack()->undo();
    // One undo puts both listeners back at their old indexes, 1 and 3.
    QCOMPARE(EventsHost::eventsJson(pBox), baBefore);
    pDialog->close();
}

void TestActionEdits::deleteKeyRemovesOnce()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    addFour(pBox);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    pDialog->activateWindow();
    // Keyboard focus needs an active window, and activation is asynchronous on many platforms. The
    // wait gives up after kHangGuardMs.
    QVERIFY(QTest::qWaitForWindowActive(pDialog, kHangGuardMs));
    pDialog->getActionsTableView()->setFocus();
    pDialog->selectEventListenerRow(1, true);
    const int nSteps = fixture.undoStack()->count();
    // Sent to the table and not to the slot, to cover the whole key path.
    QTest::keyClick(pDialog->getActionsTableView(), Qt::Key_Delete);
    QCOMPARE(EventsHost::actionTypes(pBox), (QList<int>{70, 72, 101}));
    // Exactly one step more: a key handled by both the table and a shortcut would remove a second
    // action.
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    // Without a selection the key does nothing.
    QTest::keyClick(pDialog->getActionsTableView(), Qt::Key_Delete);
    // Rows are still left in the table, so an unchanged count shows that the removal selected no
    // neighbouring row.
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    pDialog->close();
}

// The class is defined in a source file, so its moc output has to be included below for Q_OBJECT
// to link.
MUREL_TEST(TestActionEdits)
#include "tst_actionedits.moc"
