/*
 * Checks the text that the actions table of the event dialog builds from a listener's action type
 * and JSON data. A listener is added to an element or to the document's events, showEventActions
 * fills the table, and rows() returns each row as type, target and parameters joined by "|".
 * Further cases change the surroundings: a label is removed, no scene or document is current, a
 * symbol is being edited, or another event is selected. The dialog outlives the fixture, so the
 * cases close it at the end.
 */
#include "testregistry.h"

#include "eventsfixture.h"

#include "core/editormanager.h"
#include "model/document/musymbol.h"

#include <QtTest>

using Dlg = MUEventActionDialog;

namespace {

// Ids that only the opened project knows, written as these stand-ins.
constexpr int kSecondTimeline = -1000;
constexpr int kSecondScene = -1001;
constexpr int kGreet = -1002;

// Data functions run before a fixture exists, so real ids are filled in here once the project is
// open. The object is taken by value, which leaves the fetched test data unchanged.
QJsonObject resolve(QJsonObject jo, const EventsHost &fixture)
{
    // The values are compared without looking at their keys. With {"timeline_id": -1000, "speed":
    // -50} the first becomes the id of the second timeline and the speed stays, as do strings.
    for (auto it = jo.begin(); it != jo.end(); ++it) {
        if (it.value() == kSecondTimeline)
            it.value() = fixture.pSecond->getId();
        else if (it.value() == kSecondScene)
            it.value() = fixture.pScene2->getId();
        else if (it.value() == kGreet)
            it.value() = fixture.pFunction->getId();
    }
    return jo;
}

} // namespace

class TestActionRows : public QObject
{
    Q_OBJECT
private slots:
    void rowTexts_data();
    void rowTexts();
    void labelGoneAfterRefresh();
    void mainTimelineWithoutScene();
    void symbolTargetsInsideSymbol();
    void noDocumentLeavesTextsEmpty();
    void rowsFollowListAndEvent();
};

// Each entry gives an action type, its data and the expected row. An empty part between or after
// the bars means that the target or the parameters have no text.
void TestActionRows::rowTexts_data()
{
    QTest::addColumn<int>("nAction");
    QTest::addColumn<QJsonObject>("joData");
    QTest::addColumn<QString>("strRow");
    // 62500 ms is 1 minute, 2 seconds and 500 ms, hence 00:01:02.500.
    QTest::newRow("seek at a time") << 7 << QJsonObject{{"timeline_id", -1}, {"time", 62500}}
                                    << "Seek Timeline|Main Timeline|Time: 00:01:02.500";
    QTest::newRow("play from a label")
        << 3 << QJsonObject{{"timeline_id", -1}, {"time", "intro"}, {"speed", 100}}
        << "Play Timeline From|Main Timeline|Label: intro, Direction: Forward, Speed: 100%";
    // The label intro belongs to the main timeline and not to Second. The lookup fails and only
    // the caption is left.
    QTest::newRow("label of another timeline")
        << 3 << QJsonObject{{"timeline_id", kSecondTimeline}, {"time", "intro"}, {"speed", 100}}
        << "Play Timeline From|Second|Label: , Direction: Forward, Speed: 100%";
    // The sign becomes the direction and the amount the percentage, so -50 reads as Backward and
    // 50%.
    QTest::newRow("backward") << 2 << QJsonObject{{"timeline_id", kSecondTimeline}, {"speed", -50}}
                              << "Play Timeline|Second|Direction: Backward, Speed: 50%";
    // Two fallbacks at once: an unknown timeline id leaves the target empty, and a missing speed
    // gives 100% with no direction.
    QTest::newRow("no speed") << 1 << QJsonObject{{"timeline_id", 9999}}
                              << "Start Timeline||Direction: , Speed: 100%";
    QTest::newRow("pause at label") << 5 << QJsonObject{{"timeline_id", kSecondTimeline}, {"time", "outro"}}
                                    << "Pause Timeline At|Second|Label: outro";
    // At the root the document itself is the current symbol, so -1 shows its name.
    // symbolTargetsInsideSymbol covers the same id inside another symbol.
    QTest::newRow("document symbol at the root") << 20 << QJsonObject{{"element_id", -1}, {"speed", 100}}
                                                 << "Start Symbol|Sample|Direction: Forward, Speed: 100%";
    QTest::newRow("document by its id") << 26 << QJsonObject{{"element_id", -3}, {"time", 1}}
                                        << "Seek Symbol|Sample|Time: 00:00:00.001";
    // The root has no parent, so -2 finds no target here.
    QTest::newRow("parent symbol at the root") << 23 << QJsonObject{{"element_id", -2}} << "Pause Symbol||";
    QTest::newRow("symbol instance") << 21 << QJsonObject{{"element_id", 205}, {"speed", 100}}
                                     << "Play Symbol|Instance|Direction: Forward, Speed: 100%";
    // With the default transition the remaining fields are not listed, even though the data
    // contains them.
    QTest::newRow("jump default") << 100
                                  << QJsonObject{{"scene_id", -2},         {"trans_default", true}, {"trans_type", 0},
                                                 {"trans_duration", 0},    {"trans_easing", -1},
                                                 {"trans_direction", -1}}
                                  << "Jump To Scene|Next Scene|Default Scene Transition";
    // Easing 2 is shown under its QEasingCurve name, OutQuad. A direction is listed for Push but
    // not for Fade, as the next entry shows.
    QTest::newRow("jump with push")
        << 100
        << QJsonObject{{"scene_id", kSecondScene}, {"trans_default", false}, {"trans_type", 2},
                       {"trans_duration", 500},    {"trans_easing", 2},      {"trans_direction", 1}}
        << "Jump To Scene|Scene_2|Transition Type: Push, Duration: 500ms, Easing Type: OutQuad, Direction: From Top";
    // Without trans_default the jump is treated as custom. The missing duration reads as 0ms, and
    // easing -1 has no name.
    QTest::newRow("jump with fade, no easing")
        << 100 << QJsonObject{{"scene_id", -5}, {"trans_type", 1}, {"trans_easing", -1}}
        << "Jump To Scene|First Scene|Transition Type: Fade, Duration: 0ms, Easing Type: ";
    // A missing transition type counts as None, which has no further parameters to list.
    QTest::newRow("jump without transition") << 100 << QJsonObject{{"scene_id", -4}}
                                             << "Jump To Scene|Last Scene|Transition Type: None";
    QTest::newRow("function") << 103 << QJsonObject{{"function_id", kGreet}} << "Run JavaScript||Function: greet";
    QTest::newRow("deleted function") << 103 << QJsonObject{{"function_id", 4242}} << "Run JavaScript||Function: ";
    QTest::newRow("change text") << 102 << QJsonObject{{"element_id", 203}, {"text", "Hi"}}
                                 << "Change Text|Caption|Text: \"Hi\"";
    QTest::newRow("url") << 101 << QJsonObject{{"url", "https://"}, {"new_window", true}}
                         << "Go To URL||URL: https://, New Window: True";
    QTest::newRow("url, same window") << 101 << QJsonObject{{"url", "https://a.example"}}
                                      << "Go To URL||URL: https://a.example, New Window: False";
    // A volume that is not stored is shown as 100%.
    QTest::newRow("volume") << 46 << QJsonObject{{"element_id", 201}} << "Media Volume|Sound|Volume: 100%";
    QTest::newRow("play media from")
        << 42 << QJsonObject{{"element_id", 201}, {"time", 1500}, {"speed", 50}}
        << "Play Media From|Sound|Time: 00:00:01.500, Speed: 50%";
    QTest::newRow("hide a missing element") << 70 << QJsonObject{{"element_id", 999}} << "Hide Element||";
    QTest::newRow("show, no element") << 71 << QJsonObject{{"element_id", -20}} << "Show Element||";
}

// Shows one listener on the element Box and compares the whole table, so an extra row fails as
// well.
void TestActionRows::rowTexts()
{
    QFETCH(int, nAction);
    QFETCH(QJsonObject, joData);
    QFETCH(QString, strRow);
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    // resolve() can run only now, because the ids it fills in come from the opened project.
    pBox->addEventListener(EventsHost::listener(100, nAction, resolve(joData, fixture)), -1);
    fixture.dialog()->showEventActions(pBox, Dlg::EventActionDlgElement);
    QCOMPARE(fixture.rows(), QStringList{strRow});
    // The row's listener travels in its first cell.
    QCOMPARE(fixture.dialog()->getActionsModel()->item(0, 0)->data(Qt::UserRole).value<MUEventListener *>(),
             pBox->getEventListeners().first());
    fixture.dialog()->close();
}

// The listener keeps the string "intro" throughout. The text is looked up again on refresh, so
// once the label is gone the row shows an empty one.
void TestActionRows::labelGoneAfterRefresh()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    pBox->addEventListener(
        EventsHost::listener(100, 3, {{"timeline_id", -1}, {"time", "intro"}, {"speed", 100}}), -1);
    fixture.dialog()->showEventActions(pBox, Dlg::EventActionDlgElement);
    QCOMPARE(fixture.rows(),
             QStringList{"Play Timeline From|Main Timeline|Label: intro, Direction: Forward, Speed: 100%"});
    fixture.pMain->removeLabel("intro");
    // Removing the label directly on the timeline bypasses the commands, so the dialog is told
    // through an announced command action.
    fixture.announce({MUCommandAction::RenameTimeline});
    QCOMPARE(fixture.rows(), QStringList{"Play Timeline From|Main Timeline|Label: , Direction: Forward, Speed: 100%"});
    fixture.dialog()->close();
}

// The id -1 still gives the text Main Timeline without a scene, but there is no timeline in which
// to look up intro, so the label stays empty.
void TestActionRows::mainTimelineWithoutScene()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUEventListenerList *pEvents = fixture.pDocument->getDocEvents();
    pEvents->addEventListener(EventsHost::listener(20, 7, {{"timeline_id", -1}, {"time", "intro"}}), -1);
    fixture.makeCurrent(nullptr);
    fixture.dialog()->showEventActions(pEvents, Dlg::EventActionDlgDocument);
    QVERIFY(!fixture.dialog()->getCurrentScene());
    QCOMPARE(fixture.rows(), QStringList{"Seek Timeline|Main Timeline|Label: "});
    fixture.dialog()->close();
}

// Inside a symbol the relative ids get generic names: -1 is Current Symbol and -2 is Parent
// Symbol. The id -3 still names the document.
void TestActionRows::symbolTargetsInsideSymbol()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUEventListenerList *pEvents = fixture.pDocument->getDocEvents();
    pEvents->addEventListener(EventsHost::listener(20, 20, {{"element_id", -1}}), -1);
    pEvents->addEventListener(EventsHost::listener(20, 23, {{"element_id", -2}}), -1);
    pEvents->addEventListener(EventsHost::listener(20, 23, {{"element_id", -3}}), -1);
    // The symbol lives on the stack and gets a scene of its own before it becomes the current one.
    MUSymbol symbol;
    auto *pSymbolScene = new MUScene();
    pSymbolScene->initDefault();
    symbol.getSceneManager()->addScene(pSymbolScene, -1);
    fixture.pDocument->setCurrentSymbol(&symbol);
    fixture.dialog()->showEventActions(pEvents, Dlg::EventActionDlgDocument);
    QCOMPARE(fixture.rows(), (QStringList{"Start Symbol|Current Symbol|Direction: , Speed: 100%",
                                          "Pause Symbol|Parent Symbol|", "Pause Symbol|Sample|"}));
    fixture.dialog()->close();
    // The document must not keep a pointer to the local symbol, which is destroyed at the end of
    // this function, before the fixture. Setting the document as its own current symbol returns it
    // to the root.
    fixture.pDocument->setCurrentSymbol(fixture.pDocument);
}

// Without a document the row still names the action type, but target and parameters stay empty
// although the data holds a URL.
void TestActionRows::noDocumentLeavesTextsEmpty()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    pBox->addEventListener(EventsHost::listener(100, 101, {{"url", "https://"}, {"new_window", true}}), -1);
    // Has to come before the dialog is shown, so that it finds no active editor when it fills the
    // table.
    EditorManager::getInstance()->activateEditor(nullptr);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QVERIFY(!pDialog->getDocument());
    QCOMPARE(fixture.rows(), QStringList{"Go To URL||"});
    // Without document nothing can be added and the menu has no targets.
    QVERIFY(!pDialog->addAction()->isEnabled());
    // Goes through the groups of the menu and their entries. An entry that offered targets would
    // have a submenu of its own.
    for (QAction *pGroup : pDialog->getEventActionMenu()->actions()) {
        for (QAction *pEntry : pGroup->menu()->actions())
            QVERIFY(!pEntry->menu());
    }
    pDialog->close();
}

// Listeners of two events are added in mixed order. The table shows only those of the selected
// event and keeps the order in which they were added.
void TestActionRows::rowsFollowListAndEvent()
{
    EventsHost fixture;
    QVERIFY(fixture.open());
    MUElement *pBox = fixture.element("Box");
    pBox->addEventListener(EventsHost::listener(101, 48, {}), -1);
    pBox->addEventListener(EventsHost::listener(100, 45, {{"element_id", 201}}), -1);
    pBox->addEventListener(EventsHost::listener(101, 101, {{"url", "u"}}), -1);
    pBox->addEventListener(EventsHost::listener(100, 70, {{"element_id", 204}}), -1);
    Dlg *pDialog = fixture.dialog();
    pDialog->showEventActions(pBox, Dlg::EventActionDlgElement);
    QCOMPARE(fixture.rows(), (QStringList{"Mute Media|Sound|", "Hide Element|Box|"}));
    // The event list does not follow the order of adding: event 100 comes first although a
    // listener for 101 was added before it. Its second entry is therefore 101.
    pDialog->m_pEventListView->setCurrentIndex(pDialog->m_pEventListView->model()->index(1, 0));
    QCOMPARE(fixture.rows(), (QStringList{"Mute All Media||", "Go To URL||URL: u, New Window: False"}));
    QStringList lsHeaders;
    for (int i = 0; i < 3; ++i)
        lsHeaders << pDialog->getActionsModel()->horizontalHeaderItem(i)->text();
    QCOMPARE(lsHeaders, (QStringList{"Action Type", "Target Object", "Params"}));
    pDialog->close();
}

MUREL_TEST(TestActionRows)
#include "tst_actionrows.moc"
