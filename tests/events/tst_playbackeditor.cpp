/*
 * Checks the popup that edits one playback event of an animation. PlaybackHost opens a project,
 * adds the animations and hands the popup an event. The popup loads the event into its rows, and
 * hiding it writes changed values back as one undoable command. The tests therefore edit a row,
 * hide the popup and compare the action data and the undo count. The last two tests add
 * breakpoints and check which layouts an edit reaches.
 */
#include "testregistry.h"

#include "paramsfixture.h"

#include "events/mueditingplaybackwidget.h"
#include "model/animation/muanimation.h"
#include "model/animation/muplayback.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mueventlistenerlist.h"
#include "model/services/mupromptservice.h"

#include <QtTest>

#include <memory>

namespace {

// The host with playback animations for "Instance" and "Sound" on the
// main timeline, each with one event at 1000 ms, and the popup on the
// project's editor.
struct PlaybackHost : ParamsHost {
    // As a member of the derived struct it is destroyed before the ParamsHost part, so the popup
    // goes before the project and editor it was made for.
    std::unique_ptr<MUEditingPlaybackWidget> pWidget;

    bool openPlayback()
    {
        if (!openWithSymbol())
            return false;
        for (const char *pszName : {"Instance", "Sound"})
            pMain->addAnimation(MUAnimationFactory::createAnimation(element(pszName)), LayoutKey(0, 0));
        pWidget.reset(new MUEditingPlaybackWidget(PluginFixture::editorOf(pDocument), nullptr));
        // Also proves that both elements got a playback animation, since animation() returns null
        // for another kind.
        return animation("Instance") && animation("Sound") && pWidget->getEditor();
    }
    // Returns null when the layout has no animation for the element or one of another class.
    MUPlaybackAnimation *animation(const char *pszName, LayoutKey layout = LayoutKey(0, 0)) const
    {
        return qobject_cast<MUPlaybackAnimation *>(pMain->getAnimation(element(pszName), layout));
    }
    // The action data without the play length the model adds itself.
    static QByteArray dataOf(MUEventListener *pEvent)
    {
        QJsonObject jo = pEvent->getActionData();
        jo.remove("duration");
        // QJsonObject keeps its keys sorted, so expected strings must name "speed" before "time".
        // The key was removed from a copy; the event keeps its duration.
        return json(jo);
    }
    static MUEventListener *event(int nType, const QJsonObject &joData)
    {
        auto *pEvent = new MUEventListener();
        pEvent->setEventType(MUEventListener::EventPlayback);
        pEvent->setActionType(MUEventListener::ActionType(nType));
        pEvent->setEventData({{"action_time", 1000}});
        pEvent->setActionData(joData);
        return pEvent;
    }
    // Adds the event to the element's base animation and opens the popup on it.
    MUEventListener *open(const char *pszName, int nType, const QJsonObject &joData)
    {
        MUEventListener *pEvent = event(nType, joData);
        animation(pszName)->addEventListener(pEvent);
        show(pszName, pEvent);
        return pEvent;
    }
    // The event and its animation are set before the rows are worked out and the popup appears.
    // Both must come from the same layout: pass the layout whose animation holds pEvent.
    void show(const char *pszName, MUEventListener *pEvent, LayoutKey layout = LayoutKey(0, 0))
    {
        pWidget->setEventListener(pEvent);
        pWidget->setAnimation(animation(pszName, layout));
        pWidget->updateVisibility();
        pWidget->show();
    }
    // Two breakpoints through commands, so that every layout gets its
    // inheriting copy of the animations.
    bool addBreakpoints()
    {
        // The canvas update may report a missing player template.
        MUMessageBoxResponder responder;
        for (const auto &bp : {qMakePair(0, 768), qMakePair(0, 480)}) {
            auto *pCommand = new MUCommand(pDocument, QStringLiteral("Add Breakpoint"), nullptr, nullptr);
            if (!pCommand->createActionsToAddBreakpoint(bp.first, bp.second)) {
                // The command was not submitted, so it still belongs to this function.
                delete pCommand;
                return false;
            }
            pDocument->submitCommand(pCommand, false);
        }
        // Two breakpoints and the base layout make at least three.
        return pDocument->getBreakpointManager()->getAllBreakpointIds(true).size() > 2;
    }
    // nType in every layout, base first, but nOther at index nAt.
    QList<int> expected(int nType, int nAt = -1, int nOther = 0) const
    {
        // With three layouts expected(21, 1, 23) gives 21, 23, 21. The default nAt of -1 matches
        // no index, so all entries are nType.
        QList<int> ls;
        for (int i = 0; i < pDocument->getBreakpointManager()->getAllBreakpointIds(true).size(); ++i)
            ls << (i == nAt ? nOther : nType);
        return ls;
    }
    // The action type of the event at 1000 ms in every layout, base first.
    QList<int> typesInLayouts(const char *pszName) const
    {
        QList<int> ls;
        for (const LayoutKey &layout : pDocument->getBreakpointManager()->getAllBreakpointIds(true)) {
            MUPlaybackAnimation *pAnimation = animation(pszName, layout);
            MUEventListener *pEvent = pAnimation ? pAnimation->getEventlistener(1000) : nullptr;
            // A missing animation or event gives 0, so a layout that lost its copy shows up as a
            // difference in the list.
            ls << (pEvent ? int(pEvent->getActionType()) : 0);
        }
        return ls;
    }
};

} // namespace

class TestPlaybackEditor : public QObject
{
    Q_OBJECT
private slots:
    void formStartsWithPlaybackRowOnly();
    void unchangedHideMakesNoCommand();
    void typeChangeKeepsOtherData();
    void labelOverNumericTime();
    void labelDisabledWithoutLabels();
    void mediaRows();
    void unshowableValuesKept_data();
    void unshowableValuesKept();
    void responsiveLayoutOnly();
    void everyInheritingLayoutOutsideResponsive();
};

// Without an event only the playback row shows, and the popup must stand a show and hide with no
// editor. isVisibleTo() is used because the popup is not shown yet, when isVisible() would be
// false for all rows.
void TestPlaybackEditor::formStartsWithPlaybackRowOnly()
{
    MUEditingPlaybackWidget widget(nullptr, nullptr);
    QVERIFY(widget.windowFlags() & Qt::Popup);
    QCOMPARE(widget.objectName(), QString("PlaybackEditorUI"));
    QVERIFY(widget.m_pPlaybackComboBox->isVisibleTo(&widget));
    const QList<QWidget *> lsRows = {widget.m_pDirectionComboBox, widget.m_pTimeRadioButton,
                                     widget.m_pTimeTimeEdit, widget.m_pLabelComboBox, widget.m_pSpeedSpinBox};
    for (QWidget *pRow : lsRows)
        QVERIFY(!pRow->isVisibleTo(&widget));
    QCOMPARE(widget.m_pSpeedSpinBox->value(), 100);
    // Without an event showing and hiding do nothing else.
    widget.show();
    widget.hide();
    QCOMPARE(widget.m_pPlaybackComboBox->count(), 0);
}

// The stored speed carries the direction in its sign: -200 is shown as "Backward" and 200. Hiding
// joins the two again, so 300 typed in is stored as -300. A hide without an edit must add no undo
// step.
void TestPlaybackEditor::unchangedHideMakesNoCommand()
{
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    MUEventListener *pEvent = fixture.open("Instance", 21, {{"speed", -200}});
    MUEditingPlaybackWidget *p = fixture.pWidget.get();
    QCOMPARE(p->m_pPlaybackComboBox->count(), 5);
    QCOMPARE(p->m_pPlaybackComboBox->itemText(0), QString("Start Symbol"));
    QCOMPARE(p->m_pPlaybackComboBox->currentText(), QString("Play Symbol"));
    QCOMPARE(p->m_pDirectionComboBox->currentText(), QString("Backward"));
    QCOMPARE(p->m_pSpeedSpinBox->value(), 200);
    QVERIFY(p->m_pDirectionComboBox->isVisibleTo(p));
    QVERIFY(!p->m_pTimeRadioButton->isVisibleTo(p));
    const int nSteps = fixture.undoStack()->count();
    p->hide();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    QCOMPARE(PlaybackHost::dataOf(pEvent), QByteArray("{\"speed\":-200}"));
    // Shown again, a faster speed is one command that keeps the direction.
    p->show();
    p->m_pSpeedSpinBox->setValue(300);
    p->hide();
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.undoStack()->undoText(), QString("Change Playback"));
    QCOMPARE(pEvent->getActionData().value("speed").toInt(), -300);
}

// Entry 3 turns type 21 into 23, which has no speed row. The speed and time already stored must
// survive the change, though the form does not show the speed any more.
void TestPlaybackEditor::typeChangeKeepsOtherData()
{
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    MUEventListener *pEvent = fixture.open("Instance", 21, {{"speed", 150}, {"time", 700}});
    fixture.pWidget->m_pPlaybackComboBox->setCurrentIndex(3);
    QVERIFY(!fixture.pWidget->m_pSpeedSpinBox->isVisibleTo(fixture.pWidget.get()));
    fixture.pWidget->hide();
    QCOMPARE(int(pEvent->getActionType()), 23);
    QCOMPARE(PlaybackHost::dataOf(pEvent), QByteArray("{\"speed\":150,\"time\":700}"));
    fixture.undoStack()->undo();
    QCOMPARE(int(pEvent->getActionType()), 21);
}

// The "time" value is either a number of milliseconds or a label as a string. The number 700
// checks the time button; changing to the label button stores the first label in place of the
// number.
void TestPlaybackEditor::labelOverNumericTime()
{
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    MUEventListener *pEvent = fixture.open("Instance", 22, {{"speed", 100}, {"time", 700}});
    MUEditingPlaybackWidget *p = fixture.pWidget.get();
    QVERIFY(p->m_pTimeRadioButton->isChecked());
    QCOMPARE(p->m_pTimeTimeEdit->time(), QTime(0, 0, 0, 700));
    QVERIFY(p->m_pLabelRadioButton->isEnabled());
    QStringList lsLabels;
    for (int i = 0; i < p->m_pLabelComboBox->count(); ++i)
        lsLabels << p->m_pLabelComboBox->itemText(i);
    QCOMPARE(lsLabels, (QStringList{"alpha", "beta", "gamma"}));
    p->m_pLabelRadioButton->setChecked(true);
    QVERIFY(p->m_pLabelComboBox->isVisibleTo(p));
    QVERIFY(!p->m_pTimeTimeEdit->isVisibleTo(p));
    p->hide();
    QCOMPARE(PlaybackHost::dataOf(pEvent), QByteArray("{\"speed\":100,\"time\":\"alpha\"}"));
    // Reopened, the stored label is found regardless of letter case.
    pEvent->setActionData({{"speed", 100}, {"time", "GAMMA"}});
    fixture.show("Instance", pEvent);
    QVERIFY(p->m_pLabelRadioButton->isChecked());
    QCOMPARE(p->m_pLabelComboBox->currentText(), QString("gamma"));
}

void TestPlaybackEditor::labelDisabledWithoutLabels()
{
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    for (MUScene *pScene : fixture.pInner->getSceneManager()->getScenes()) {
        MUTimeline *pMain = pScene->getTimelineManager()->getMainTimeline();
        // keys() returns a list of its own, so the map can shrink while the loop runs.
        for (const QString &strLabel : pMain->getMapLabel2TS().keys())
            pMain->removeLabel(strLabel);
    }
    fixture.open("Instance", 24, {{"time", 0}});
    // The choice stays visible without labels and is only disabled.
    QVERIFY(fixture.pWidget->m_pLabelRadioButton->isVisibleTo(fixture.pWidget.get()));
    QVERIFY(!fixture.pWidget->m_pLabelRadioButton->isEnabled());
}

// Media has no direction and no choice between time and label, so the time edit stands alone. 1500
// is shown as 1 s 500 ms, and 2 s is stored as 2000.
void TestPlaybackEditor::mediaRows()
{
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    MUEventListener *pEvent = fixture.open("Sound", 42, {{"speed", 80}, {"time", 1500}});
    MUEditingPlaybackWidget *p = fixture.pWidget.get();
    QCOMPARE(p->m_pPlaybackComboBox->itemText(0), QString("Start Media"));
    QCOMPARE(p->m_pPlaybackComboBox->currentText(), QString("Play Media From"));
    QVERIFY(!p->m_pDirectionComboBox->isVisibleTo(p));
    QVERIFY(!p->m_pTimeRadioButton->isVisibleTo(p));
    QVERIFY(p->m_pTimeTimeEdit->isVisibleTo(p));
    QVERIFY(p->m_pSpeedSpinBox->isVisibleTo(p));
    QCOMPARE(p->m_pTimeTimeEdit->time(), QTime(0, 0, 1, 500));
    p->m_pTimeTimeEdit->setTime(QTime(0, 0, 2));
    p->hide();
    QCOMPARE(PlaybackHost::dataOf(pEvent), QByteArray("{\"speed\":80,\"time\":2000}"));
}

// The form cannot show these values as they are. A QTime ends before 24 hours, which is 86400000
// ms, and 90000000 ms is 25 hours. The other rows have no speed or a speed of 0. Hiding the popup
// must not replace them with what its fields happen to show.
void TestPlaybackEditor::unshowableValuesKept_data()
{
    QTest::addColumn<QString>("strElement");
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strData");
    QTest::newRow("symbol, a day or more") << "Instance" << 22 << "{\"speed\":100,\"time\":90000000}";
    QTest::newRow("symbol, no speed") << "Instance" << 21 << "{}";
    QTest::newRow("media, a day or more") << "Sound" << 44 << "{\"time\":90000000}";
    QTest::newRow("media, no speed") << "Sound" << 41 << "{}";
    QTest::newRow("media, speed 0") << "Sound" << 40 << "{\"speed\":0}";
}

// strData is compared as text, so each row has to be compact JSON with sorted keys.
void TestPlaybackEditor::unshowableValuesKept()
{
    QFETCH(QString, strElement);
    QFETCH(int, nType);
    QFETCH(QString, strData);
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    const QJsonObject joData = QJsonDocument::fromJson(strData.toUtf8()).object();
    MUEventListener *pEvent = fixture.open(qPrintable(strElement), nType, joData);
    const int nSteps = fixture.undoStack()->count();
    fixture.pWidget->hide();
    QCOMPARE(fixture.undoStack()->count(), nSteps);
    QCOMPARE(QString::fromUtf8(PlaybackHost::dataOf(pEvent)), strData);
}

// In responsive mode an edit reaches the current layout only. The event is added to the base
// before the breakpoints, so their copies inherit it. Layout 1 then gets type 23, the others keep
// 21, and layout 1 stops inheriting. Undo has to restore both the type and the inheritance.
void TestPlaybackEditor::responsiveLayoutOnly()
{
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    fixture.animation("Instance")->addEventListener(PlaybackHost::event(21, {{"speed", 100}}));
    QVERIFY(fixture.addBreakpoints());
    MUSymbol *pSymbol = fixture.pDocument->getCurrentSymbol();
    pSymbol->setResponsiveMode(true);
    const QVector<LayoutKey> vLayouts = fixture.pDocument->getBreakpointManager()->getAllBreakpointIds(true);
    const LayoutKey layout = vLayouts.at(1);
    pSymbol->setCurrentLayoutId(layout);
    QCOMPARE(fixture.typesInLayouts("Instance"), fixture.expected(21));
    MUPlaybackAnimation *pAnimation = fixture.animation("Instance", layout);
    QVERIFY(pAnimation->isPropInherit(MU::PropPlayback));
    fixture.show("Instance", pAnimation->getEventlistener(1000), layout);
    fixture.pWidget->m_pPlaybackComboBox->setCurrentIndex(3);
    fixture.pWidget->hide();
    QCOMPARE(fixture.typesInLayouts("Instance"), fixture.expected(21, 1, 23));
    QVERIFY(!pAnimation->isPropInherit(MU::PropPlayback));
    fixture.undoStack()->undo();
    QCOMPARE(fixture.typesInLayouts("Instance"), fixture.expected(21));
    QVERIFY(pAnimation->isPropInherit(MU::PropPlayback));
}

// Outside responsive mode an edit of the base animation reaches the layouts that inherit from it
// as well. Entry 0 gives type 20 in each layout, in a single undo step that takes them all back to
// 21.
void TestPlaybackEditor::everyInheritingLayoutOutsideResponsive()
{
    PlaybackHost fixture;
    QVERIFY(fixture.openPlayback());
    fixture.animation("Instance")->addEventListener(PlaybackHost::event(21, {{"speed", 100}}));
    QVERIFY(fixture.addBreakpoints());
    MUSymbol *pSymbol = fixture.pDocument->getCurrentSymbol();
    pSymbol->setResponsiveMode(false);
    fixture.show("Instance", fixture.animation("Instance")->getEventlistener(1000));
    const int nSteps = fixture.undoStack()->count();
    fixture.pWidget->m_pPlaybackComboBox->setCurrentIndex(0);
    fixture.pWidget->hide();
    QCOMPARE(fixture.undoStack()->count(), nSteps + 1);
    QCOMPARE(fixture.typesInLayouts("Instance"), fixture.expected(20));
    fixture.undoStack()->undo();
    QCOMPARE(fixture.typesInLayouts("Instance"), fixture.expected(21));
}

MUREL_TEST(TestPlaybackEditor)
#include "tst_playbackeditor.moc"
