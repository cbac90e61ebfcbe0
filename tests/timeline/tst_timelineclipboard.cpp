/*
 * Qt Test cases that drive a timeline view through copy, cut, paste and delete, and check when its
 * menu actions are enabled. Most tests change the timeline or fill the system clipboard, select
 * something, call a slot of the view and then compare clipboard JSON, key times, label names or
 * the undo stack. Selection has two layers, the element in the scene and the graphics item of a
 * key, row or label, and copying or deleting keys needs both. The merge tests bypass clipboard and
 * view: they build a loose keyframe, hand it to MUTimelinePaste::mergeKeyframe() with a command
 * and submit that command. Undo is checked against a state taken before the edit.
 */
#include "editfixture.h"

#include "model/util/mubinaryjson.h"
#include "commands/mutimelinepaste.h"
#include "model/animation/mutimelineclipdata.h"
#include "model/document/muclipboard.h"
#include "core/actionmanager.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/muplayback.h"
#include "model/elements/muanchorpoint.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"

#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMimeData>

#include <climits>

using namespace TimelineEdit;

namespace {

// Returns the clipboard as MUTimelineClipData::read() decodes it. The result of read() is not
// looked at, so a clipboard that gives it nothing to fill in shows up as an empty object and fails
// the comparison in the calling test.
QJsonObject clipboardData()
{
    QJsonObject jo;
    MUTimelineClipData::read(QGuiApplication::clipboard()->mimeData(), jo);
    return jo;
}

// Takes raw bytes so that a test can also place damaged data. The clipboard takes ownership of the
// QMimeData, which is why it is not deleted here.
void putTimelineData(const QByteArray &baData)
{
    auto *pMime = new QMimeData();
    pMime->setData(QString::fromLatin1(MUTimelineClipData::kMimeType), baData);
    QGuiApplication::clipboard()->setMimeData(pMime);
}

void putTimelineData(const QJsonObject &jo)
{
    putTimelineData(MUBinaryJson::fromObject(jo));
}

// Builds a labels payload in which every name gets the same time. With one name and the default
// time it equals what copying a single label produces, so it serves both as paste input and as the
// expected result of a copy.
QJsonObject labelsPayload(const QStringList &lsNames, int nTime = 0)
{
    QJsonArray ja;
    for (const QString &strName : lsNames)
        ja.append(QJsonObject{{"labelName", strName}, {"labelValue", nTime}});
    return QJsonObject{{"timeline-labels", ja}};
}

// Builds one lane as it stands in the clipboard, of type 0, which the paste tests find again as
// MU::PropLeft. Tests that need another property overwrite "type" afterwards. "value" and
// "value_minus" are equal, so the lane has no jump at a key.
QJsonObject leftKeyframe(const QList<QPair<int, double>> &lsKeys, const QString &strUnit = "px")
{
    QJsonArray jaKeys;
    QJsonArray jaSegments;
    for (const auto &key : lsKeys) {
        jaKeys.append(QJsonObject{{"time", key.first}, {"type", 0}, {"value", key.second}, {"value_minus", key.second}});
        // A segment joins a key to the one before it, so the first key adds none: {{0, 5}, {100,
        // 9}} gives two keys and one segment.
        if (jaKeys.size() > 1)
            jaSegments.append(QJsonObject{{"easing_curve", 0}, {"has_transition", true}});
    }
    return QJsonObject{{"elementId", 1}, {"duration", 0},   {"type", 0},
                       {"unit", strUnit}, {"keyValues", jaKeys}, {"keyframeSegments", jaSegments}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data twin once for each row. init()
// and cleanup() wrap every one of these runs, so a row does not see the changes of the row before
// it.
class TestTimelineClipboard : public QObject
{
    Q_OBJECT
private:
    // Created in init() and destroyed in cleanup(). The accessors below dereference it unchecked,
    // so they can be used only inside a running test.
    std::unique_ptr<TimelineHost> m_p;
    MUTimelineView *view() const { return m_p->view(); }
    MUTimelineViewGraphicsScene *scene() const { return m_p->scene(); }
    QUndoStack *stack() const { return m_p->pDocument->getUndoStack(); }
    MUTimelineLabelPanel *labels() const { return scene()->getLabelPane(); }

    // Selects or deselects the element in the scene through a selection command; key, row and
    // label items are selected separately with setSelected(). A test that moves on to another
    // element first passes false for the old one, so that a later paste does not reach it as well.
    void select(const QString &strName, bool bSelect = true)
    {
        MUCommand *pCommand = scene()->createSelectionCommand();
        scene()->createElemSelectionAct(m_p->element(strName), bSelect, pCommand);
        MUTimelineViewGraphicsScene::runSelectionCommand(pCommand);
    }
    // Tests that add a label directly to the timeline call reloadTimeline() before this, so that
    // the panel has an item to return.
    MULabelGraphicsItem *labelItem(const QString &strName) const { return labels()->getLabelItem(strName); }
    // Gives each label as "name@time". QMap iterates in key order, so the list is sorted by name
    // and not by time; expected lists have to follow that order.
    QStringList labelNames() const
    {
        const QMap<QString, int> map = m_p->timeline()->getMapLabel2TS();
        QStringList ls;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            ls << QString("%1@%2").arg(it.key()).arg(it.value());
        return ls;
    }
    // Snapshot of the timeline as JSON. Two equal snapshots are how the tests show that an undo
    // restored everything or that a refused paste changed nothing.
    QJsonObject timelineState() const { return timelineJson(m_p.get()); }

    // A media or symbol element with a playback animation in the base
    // layout holding actions of type 42 at the given times.
    MUElement *addPlaybackElement(MU::ElementType eType, const QString &strName, const QList<int> &lsTimes)
    {
        MUScene *pScene = view()->getCurrentScene();
        MUElement *pElement = TimelineFixture::addElement(pScene, eType, strName, 900 + pScene->getChildren().size());
        // The cast gives null for an element that is no MUMedia, which then keeps its duration.
        // 5000 lies beyond the latest action time in these tests, 2500 after a paste.
        if (auto *pMedia = dynamic_cast<MUMedia *>(pElement))
            pMedia->setDuration(5000);
        // The cast is not checked, so the helper fits only element kinds for which the factory
        // creates a MUPlaybackAnimation.
        auto *pAnimation = qobject_cast<MUPlaybackAnimation *>(MUAnimationFactory::createAnimation(pElement));
        m_p->timeline()->addAnimation(pAnimation, LayoutKey(0, 0));
        for (int nTime : lsTimes)
            pAnimation->addEventListener(playbackAction(nTime));
        // The animation was added behind the view's back. Without the reload there would be no row
        // or playback pane for the tests to select in.
        view()->reloadTimeline();
        return pElement;
    }
    // The time is stored in the event data under "action_time", the same entry that
    // playbackTimes() reads back.
    static MUEventListener *playbackAction(int nTime)
    {
        auto *pAction = new MUEventListener;
        pAction->setEventType(MUEventListener::EventPlayback);
        pAction->setActionType(static_cast<MUEventListener::ActionType>(42));
        pAction->setEventData(QJsonObject{{"action_time", nTime}});
        return pAction;
    }
    // Needs an element that has a playback animation in the base layout, such as one made by
    // addPlaybackElement(); the animation pointer is used unchecked.
    QList<int> playbackTimes(MUElement *pElement) const
    {
        auto *pAnimation = qobject_cast<MUPlaybackAnimation *>(m_p->timeline()->getAnimation(pElement, LayoutKey(0, 0)));
        QList<int> ls;
        for (MUEventListener *p : pAnimation->getPlayback()->getEventListenerList()->getEventListeners())
            ls << p->getEventData().value("action_time").toInt();
        // Sorting makes the comparison independent of the order in which a paste adds and removes
        // actions.
        std::sort(ls.begin(), ls.end());
        return ls;
    }

private slots:
    // The clipboard belongs to the application and outlives the host, so it is cleared here;
    // otherwise a payload from an earlier test could be pasted or read back. If the host does not
    // open, QVERIFY fails init() and Qt Test skips the test function.
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { m_p.reset(); }

    // ---- copy --------------------------------------------------------------

    void copyOneLabel()
    {
        // Copied times count from the earliest copied item. This label is the only one, so its
        // 2500 is stored as 2500 - 2500 = 0.
        m_p->timeline()->addLabel("Intro", 2500);
        view()->reloadTimeline();
        labelItem("Intro")->setSelected(true);
        view()->onCopy();
        const QJsonObject joExpected{{"timeline-labels", QJsonArray{QJsonObject{{"labelName", "Intro"}, {"labelValue", 0}}}}};
        QCOMPARE(clipboardData(), joExpected);
    }

    void copyTimesRelativeToEarliest()
    {
        // The label at 200 is the earliest item and becomes 0. The second key of A stands at 1000
        // and is therefore stored as 1000 - 200 = 800: labels and keys share one origin.
        m_p->timeline()->addLabel("Go", 200);
        view()->reloadTimeline();
        labelItem("Go")->setSelected(true);
        select("A");
        key(m_p.get(), "A", 1)->setSelected(true);
        view()->onCopy();
        const QJsonObject jo = clipboardData();
        QCOMPARE(jo.value("timeline-labels").toArray().at(0).toObject().value("labelValue").toInt(), 0);
        const QJsonArray jaAnims = jo.value("timeline-anims").toArray();
        QCOMPARE(jaAnims.size(), 1);
        const QJsonArray jaKeys =
            jaAnims.at(0).toObject().value("keyframes").toArray().at(0).toObject().value("keyValues").toArray();
        QCOMPARE(jaKeys.size(), 1);
        QCOMPARE(jaKeys.at(0).toObject().value("time").toInt(), 800);
        // A kind with nothing selected must be absent from the object altogether, not present as
        // an empty array.
        QVERIFY(!jo.contains("timeline-triggers"));
        QVERIFY(!jo.contains("timeline-playbacks"));
    }

    void unselectedElementsCopyNothing()
    {
        // This payload is a marker. A copy that finds nothing to take has to leave the clipboard
        // alone, so the marker must still be there afterwards.
        putTimelineData(labelsPayload({"Keep"}));
        key(m_p.get(), "A", 0)->setSelected(true);
        QVERIFY(!m_p->element("A")->isSelected());
        view()->onCopy();
        QCOMPARE(clipboardData(), labelsPayload({"Keep"}));
    }

    void firstAndThirdKeyLoseTransition_data()
    {
        // lsSelected holds key indices in the lane of C, lsTimes the copied times counted from the
        // earliest selected key, and bTransition whether the one segment between the two copied
        // keys still has a transition.
        QTest::addColumn<QList<int>>("lsSelected");
        QTest::addColumn<QList<int>>("lsTimes");
        QTest::addColumn<bool>("bTransition");
        // The fixture's first segment of C (0 to 500) is linear with a
        // transition, the second (500 to 1000) has none.
        QTest::newRow("first and third") << QList<int>{0, 2} << QList<int>{0, 1000} << false;
        // Neighbouring keys keep the segment that joins them, here the one with a transition. The
        // first and third key have no segment of their own, so the copy gives them one without a
        // transition.
        QTest::newRow("first and second") << QList<int>{0, 1} << QList<int>{0, 500} << true;
        // The keys at 500 and 1000 are stored as 0 and 500, and their segment had no transition to
        // begin with.
        QTest::newRow("second and third") << QList<int>{1, 2} << QList<int>{0, 500} << false;
    }
    void firstAndThirdKeyLoseTransition()
    {
        QFETCH(QList<int>, lsSelected);
        QFETCH(QList<int>, lsTimes);
        QFETCH(bool, bTransition);
        select("C");
        for (int i : lsSelected)
            key(m_p.get(), "C", i)->setSelected(true);
        view()->onCopy();
        // Reads the first lane of the first copied element. A missing step yields an empty value
        // instead of a crash, and the comparisons below then fail.
        const QJsonObject joKeyframe = clipboardData()
                                           .value("timeline-anims")
                                           .toArray()
                                           .at(0)
                                           .toObject()
                                           .value("keyframes")
                                           .toArray()
                                           .at(0)
                                           .toObject();
        QList<int> lsActual;
        for (const QJsonValue &jv : joKeyframe.value("keyValues").toArray())
            lsActual << jv.toObject().value("time").toInt();
        QCOMPARE(lsActual, lsTimes);
        const QJsonArray jaSegments = joKeyframe.value("keyframeSegments").toArray();
        // Two copied keys must have exactly one segment, even when a key between them was left
        // out.
        QCOMPARE(jaSegments.size(), 1);
        QCOMPARE(jaSegments.at(0).toObject().value("has_transition").toBool(), bTransition);
        QCOMPARE(jaSegments.at(0).toObject().value("easing_curve").toInt(), int(QEasingCurve::Linear));
        QCOMPARE(joKeyframe.value("type").toInt(), int(MU::PropOpacity));
    }

    void selectedRowCopiesAllKeys()
    {
        // No key item is selected here. The selected row stands for the whole lane, so all three
        // keys of C, at 0, 500 and 1000, are copied.
        select("C");
        m_p->row("C")->setSelected(true);
        view()->onCopy();
        const QJsonArray jaKeys = clipboardData()
                                      .value("timeline-anims")
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value("keyframes")
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value("keyValues")
                                      .toArray();
        QCOMPARE(jaKeys.size(), 3);
    }

    // ---- paste -------------------------------------------------------------

    void pastedLabelTakesFreeName()
    {
        // "Intro" and "Intro_1" are both taken, so the pasted label has to go on to "Intro_2". Its
        // stored time 0 is an offset from the current time, which puts it at 4000.
        m_p->timeline()->addLabel("Intro", 0);
        m_p->timeline()->addLabel("Intro_1", 100);
        view()->reloadTimeline();
        view()->setCurrentTime(4000);
        putTimelineData(labelsPayload({"Intro"}));
        view()->onPaste();
        QCOMPARE(stack()->undoText(), QString("Paste Timeline Items"));
        QCOMPARE(m_p->timeline()->getLabelValue("Intro_2"), 4000);
    }

    void twoPastedLabelsKeepTwoNames()
    {
        // The free name has to be looked for among the labels of the same paste too. The first
        // pasted "Intro" becomes "Intro_1", and the second must see that and become "Intro_2";
        // checking only the labels already on the timeline would give both the same name. The
        // current time is still 0, so the offsets 10 and 20 are also the final times.
        m_p->timeline()->addLabel("Intro", 0);
        view()->reloadTimeline();
        putTimelineData(QJsonObject{{"timeline-labels", QJsonArray{QJsonObject{{"labelName", "Intro"}, {"labelValue", 10}},
                                                                   QJsonObject{{"labelName", "Intro"}, {"labelValue", 20}}}}});
        view()->onPaste();
        QCOMPARE(labelNames(), QStringList({"Intro@0", "Intro_1@10", "Intro_2@20"}));
    }

    void hostilePayloadsPasteNothing_data()
    {
        // One malformed entry makes the whole payload invalid. Many rows therefore put the valid
        // label "Ok" beside the bad entry: a paste that took the good part and dropped the rest
        // would leave that label behind and fail.
        QTest::addColumn<QByteArray>("baData");
        const QJsonObject joGoodLabel{{"labelName", "Ok"}, {"labelValue", 0}};
        QTest::newRow("labels not an array") << MUBinaryJson::fromObject({{"timeline-labels", QJsonObject()}});
        QTest::newRow("label not an object")
            << MUBinaryJson::fromObject({{"timeline-labels", QJsonArray{joGoodLabel, 5}}});
        QTest::newRow("negative label time") << MUBinaryJson::fromObject(
            {{"timeline-labels", QJsonArray{joGoodLabel, QJsonObject{{"labelName", "X"}, {"labelValue", -5}}}}});
        QTest::newRow("fractional time") << MUBinaryJson::fromObject(
            {{"timeline-labels", QJsonArray{QJsonObject{{"labelName", "X"}, {"labelValue", 1.5}}}}});
        // The lane is valid apart from its type, which insert() overwrites, so the property number
        // alone can be the reason for the refusal.
        QJsonObject joBadProp = leftKeyframe({{0, 1.0}});
        joBadProp.insert("type", 120);
        QTest::newRow("property 120") << MUBinaryJson::fromObject(
            {{"timeline-labels", QJsonArray{joGoodLabel}},
             {"timeline-anims", QJsonArray{QJsonObject{{"keyframes", QJsonArray{joBadProp}}}}}});
        QTest::newRow("negative key time") << MUBinaryJson::fromObject(
            {{"timeline-labels", QJsonArray{joGoodLabel}},
             {"timeline-anims", QJsonArray{QJsonObject{{"keyframes", QJsonArray{leftKeyframe({{-10, 1.0}})}}}}}});
        // A trigger has to be an array of listeners; here an object stands in its place.
        QTest::newRow("trigger not an array")
            << MUBinaryJson::fromObject({{"timeline-triggers", QJsonArray{QJsonObject()}}});
        QTest::newRow("playback time negative") << MUBinaryJson::fromObject(
            {{"timeline-labels", QJsonArray{joGoodLabel}},
             {"timeline-playbacks",
              QJsonArray{QJsonObject{{"element_type", 1},
                                     {"playbacks", QJsonArray{QJsonObject{{"event_value", QJsonObject{{"action_time", -1}}}}}}}}}});
        // INT_MAX itself still fits an int. The test sets the current time to 10, so it is the sum
        // 2147483647 + 10 that leaves the range.
        QTest::newRow("past the int range") << MUBinaryJson::fromObject(
            {{"timeline-labels", QJsonArray{QJsonObject{{"labelName", "X"}, {"labelValue", double(INT_MAX)}}}}});
        const QByteArray baGood = MUBinaryJson::fromObject({{"timeline-labels", QJsonArray{joGoodLabel}}});
        // The same bytes would be accepted whole; with the last 7 missing they no longer form a
        // complete document.
        QTest::newRow("truncated") << baGood.left(baGood.size() - 7);
        // toBinaryData() is deprecated in Qt, so the warning is silenced for this one call. The
        // row needs it to make a valid binary document whose root is an array instead of an
        // object.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QTest::newRow("an array") << QJsonDocument(QJsonArray{joGoodLabel}).toBinaryData();
        QT_WARNING_POP
    }
    void hostilePayloadsPasteNothing()
    {
        QFETCH(QByteArray, baData);
        // Must not be 0: the row past the int range depends on this offset to overflow.
        view()->setCurrentTime(10);
        // Undo count and timeline are both compared, because an empty undo step would not show in
        // the timeline, and a change made outside a command would not show in the count.
        const int nCount = stack()->count();
        const QJsonObject joBefore = timelineState();
        putTimelineData(baData);
        view()->onPaste();
        QCOMPARE(stack()->count(), nCount);
        QCOMPARE(timelineState(), joBefore);
    }

    void unacceptableLabelNamesAreSkipped()
    {
        // A bad name is treated more mildly than a bad structure: only that label is dropped and
        // the others are still pasted. The three refused names contain a double quote, a
        // backslash, and nothing but spaces.
        putTimelineData(labelsPayload({"Fine", "Say \"hi\"", "back\\slash", "   "}));
        view()->onPaste();
        QCOMPARE(labelNames(), QStringList({"Fine@0"}));
    }

    void pasteWithoutTimelineDoesNothing()
    {
        putTimelineData(labelsPayload({"Intro"}));
        view()->getCurrentScene()->getTimelineManager();
        const int nCount = stack()->count();
        // Without an editor the view has no timeline.
        QMetaObject::invokeMethod(view(), "updateEditorDeactivated",
                                  Q_ARG(IEditor *, EditorManager::getInstance()->activeEditor()));
        // Makes sure the situation was really reached. With a timeline still present, the paste
        // below would test something else.
        QVERIFY(!view()->getCurrentTimeline());
        view()->onPaste();
        QCOMPARE(stack()->count(), nCount);
    }

    void copiedKeysPasteOntoSiblingsAndUndo()
    {
        // The element and its row are both selected, so the copy takes the whole Left lane of A.
        select("A");
        m_p->row("A")->setSelected(true);
        view()->onCopy();
        // A has to be deselected before the paste, which goes to the selected elements; otherwise
        // A would receive its own keys again.
        select("A", false);
        QByteArray baProject = m_p->projectJson();
        // Taken after the copy and before the paste, so it is the state that a single undo must
        // bring back.
        const QJsonObject joBefore = timelineState();
        select("D");
        view()->setCurrentTime(0);
        view()->onPaste();
        MUAnimation *pD = m_p->timeline()->getAnimation(m_p->element("D"), LayoutKey(0, 0));
        QVERIFY(pD);
        MUKeyframe *pLeft = pD->getKeyframe(MU::PropLeft);
        QVERIFY(pLeft);
        QCOMPARE(keyTimes(pLeft), QString("0 1000"));
        // The lane starts from where D stands; the distance between the keys stays.
        const double dFirst = pLeft->getKeyValues().at(0)->getValue().toDouble();
        // 250.0 - 12.6 = 237.4 is the distance between the two keys of A. The pasted lane is
        // shifted as a whole, so the difference is compared and not the values themselves.
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble() - dFirst, 250.0 - 12.6);
        stack()->undo();
        QCOMPARE(timelineState(), joBefore);
        Q_UNUSED(baProject)
    }

    void firstOpacityLaneWins()
    {
        // leftKeyframe() supplies only the shape; type and unit turn both lanes into opacity. They
        // belong to two copied elements but meet on the one selected target D, which can take only
        // one of them. The expected times 0 and 100 are those of the first lane, and the key at
        // 300 from the second must not appear.
        QJsonObject joFirst = leftKeyframe({{0, 0.2}, {100, 0.4}}, "%");
        joFirst.insert("type", int(MU::PropOpacity));
        QJsonObject joSecond = leftKeyframe({{0, 0.9}, {300, 0.1}}, "%");
        joSecond.insert("type", int(MU::PropOpacity));
        putTimelineData(QJsonObject{{"timeline-anims", QJsonArray{QJsonObject{{"keyframes", QJsonArray{joFirst}}},
                                                                  QJsonObject{{"keyframes", QJsonArray{joSecond}}}}}});
        select("D");
        view()->onPaste();
        MUKeyframe *pOpacity = m_p->timeline()->getAnimation(m_p->element("D"), LayoutKey(0, 0))->getKeyframe(MU::PropOpacity);
        QVERIFY(pOpacity);
        QCOMPARE(keyTimes(pOpacity), QString("0 100"));
    }

    void groupAndChildPasteIntoChildOnly()
    {
        putTimelineData(QJsonObject{{"timeline-anims", QJsonArray{QJsonObject{{"keyframes", QJsonArray{leftKeyframe({{0, 5}, {100, 9}})}}}}}});
        // With H and C both selected, the lane must reach C and leave H alone.
        select("H");
        select("C");
        view()->onPaste();
        MUAnimation *pH = m_p->timeline()->getAnimation(m_p->element("H"), LayoutKey(0, 0));
        // H may have no animation at all or one without a Left lane; both count as not pasted.
        QVERIFY(!pH || !pH->getKeyframe(MU::PropLeft));
        QVERIFY(m_p->timeline()->getAnimation(m_p->element("C"), LayoutKey(0, 0))->getKeyframe(MU::PropLeft));
    }

    void playbacksPasteIntoFittingKinds_data()
    {
        // Audio and video accept each other's playback actions, while a symbol does not accept
        // those of an audio element.
        QTest::addColumn<int>("eFrom");
        QTest::addColumn<int>("eTo");
        QTest::addColumn<bool>("bPasted");
        QTest::newRow("audio onto video") << int(MU::ElementAudio) << int(MU::ElementVideo) << true;
        QTest::newRow("video onto audio") << int(MU::ElementVideo) << int(MU::ElementAudio) << true;
        QTest::newRow("audio onto symbol") << int(MU::ElementAudio) << int(MU::ElementSymbol) << false;
    }
    void playbacksPasteIntoFittingKinds()
    {
        QFETCH(int, eFrom);
        QFETCH(int, eTo);
        QFETCH(bool, bPasted);
        // The actions of S at 1000 and 1500 are copied as 0 and 500. Pasted at 2000 they land at
        // 2000 and 2500, and the first meets the action that T already has.
        MUElement *pSource = addPlaybackElement(MU::ElementType(eFrom), "S", {1000, 1500});
        MUElement *pTarget = addPlaybackElement(MU::ElementType(eTo), "T", {2000});
        select("S");
        m_p->row("S")->setSelected(true);
        view()->onCopy();
        const QJsonArray jaPlaybacks = clipboardData().value("timeline-playbacks").toArray();
        QCOMPARE(jaPlaybacks.size(), 1);
        QCOMPARE(jaPlaybacks.at(0).toObject().value("playbacks").toArray().size(), 2);
        select("S", false);
        select("T");
        view()->setCurrentTime(2000);
        // The enabled state is worked out in updateActions(), so this has to follow the change of
        // selection and clipboard.
        view()->updateActions();
        QCOMPARE(view()->getPasteAction()->isEnabled(), bPasted);
        // Created after the setup, so that it counts only the messages caused by the paste.
        MessageLog log(EditorManager::getInstance()->activeEditor());
        // Called in the refused row too, although the action is disabled there: the paste itself
        // must also turn the data down.
        view()->onPaste();
        // The pasted action at 2000 ms replaces the one there.
        QCOMPARE(playbackTimes(pTarget), bPasted ? QList<int>({2000, 2500}) : QList<int>({2000}));
        // Replacing the action at 2000 takes one removal, and the two pasted actions take one
        // addition each.
        QCOMPARE(log.count(MUCommandAction::RemovePlaybackEvent), bPasted ? 1 : 0);
        QCOMPARE(log.count(MUCommandAction::AddPlaybackEvent), bPasted ? 2 : 0);
        QCOMPARE(playbackTimes(pSource), QList<int>({1000, 1500}));
    }

    void deleteSelectedPlayback()
    {
        MUElement *pVideo = addPlaybackElement(MU::ElementVideo, "V", {100, 700});
        select("V");
        // Index 1 is the action at 700, which leaves the one at 100.
        scene()->getPlaybackPane(pVideo)->getPlaybackItems().at(1)->setSelected(true);
        view()->onDelete();
        QCOMPARE(playbackTimes(pVideo), QList<int>({100}));
    }

    void triggerPastesAsOneList()
    {
        // The listeners go into an inner array that stands for one trigger, while the outer array
        // lists the triggers. Three listeners therefore add one trigger to the timeline, not
        // three.
        QJsonArray jaListeners;
        for (int i = 0; i < 3; ++i)
            jaListeners.append(QJsonObject{{"event", 200}, {"action", 1}, {"event_value", QJsonObject{{"action_time", 0}}},
                                           {"action_data", QJsonObject()}});
        putTimelineData(QJsonObject{{"timeline-triggers", QJsonArray{jaListeners}}});
        // The listeners carry an action time of 0, so the pasted trigger ends up at 0 + 1200.
        view()->setCurrentTime(1200);
        const int nBefore = m_p->timeline()->getTriggers().size();
        view()->onPaste();
        QCOMPARE(m_p->timeline()->getTriggers().size(), nBefore + 1);
        MUEventListenerList *pList = m_p->timeline()->getTriggers().last();
        QCOMPARE(pList->getEventListeners().size(), 3);
        QCOMPARE(MUTimeline::getTriggerTime(pList), 1200);
        stack()->undo();
        QCOMPARE(m_p->timeline()->getTriggers().size(), nBefore);
    }

    // ---- merge -------------------------------------------------------------

    void mergeRange_data()
    {
        // Pasted keys take over the span from the first to the last of them, both ends included:
        // existing keys in it go, those outside stay. Pasting 1500 and 3500 removes 2000 and 3000
        // and keeps 1000 and 4000.
        QTest::addColumn<QList<int>>("lsExisting");
        QTest::addColumn<QList<int>>("lsPasted");
        QTest::addColumn<QString>("strTimes");
        QTest::newRow("inner range") << QList<int>{1000, 2000, 3000, 4000} << QList<int>{1500, 3500}
                                     << "1000 1500 3500 4000";
        // The key at 2000 disappears although nothing is pasted at that time, because it lies
        // between the pasted ends.
        QTest::newRow("replacing the ends") << QList<int>{1000, 2000, 3000} << QList<int>{1000, 3000}
                                            << "1000 3000";
        QTest::newRow("after every key") << QList<int>{0, 500} << QList<int>{1000, 2000} << "0 500 1000 2000";
        // A single key spans only its own time, so it replaces the key at 500 and leaves its
        // neighbours alone.
        QTest::newRow("single onto a key") << QList<int>{0, 500, 1000} << QList<int>{500} << "0 500 1000";
        QTest::newRow("single between") << QList<int>{0, 1000} << QList<int>{300} << "0 300 1000";
    }
    void mergeRange()
    {
        QFETCH(QList<int>, lsExisting);
        QFETCH(QList<int>, lsPasted);
        QFETCH(QString, strTimes);
        MUElement *pD = m_p->element("D");
        QList<QPair<int, QVariant>> lsKeys;
        for (int n : lsExisting)
            lsKeys << qMakePair(n, QVariant(double(n) / 10));
        // The pointer is used again after the merge and after the undo, so the test also expects
        // the merge to edit this lane in place and not to swap in another keyframe object.
        MUKeyframe *pTop = TimelineFixture::animate(m_p->timeline(), pD, MU::PropTop, lsKeys, "px");
        MUAnimation *pAnimation = m_p->timeline()->getAnimation(pD, LayoutKey(0, 0));
        // A loose keyframe, not attached to the animation; it only carries the keys to be merged
        // in.
        auto *pNew = MUKeyframe::createKeyframe(MU::PropTop, pD, LayoutKey(0, 0));
        pNew->setUnitSign("px");
        for (int n : lsPasted)
            pNew->addKeyValue(new MUKeyValue(n, 7.0), QEasingCurve::OutQuad, true);
        auto *pCommand = new MUCommand(m_p->pDocument, "Paste", nullptr, nullptr);
        MUTimelinePaste::BaseState state;
        // The argument 0 is the time offset: the pasted keys land at the times they were created
        // with. The command is passed in to be filled and has to be submitted afterwards, which
        // also gives the undo below its step.
        MUTimelinePaste::mergeKeyframe(pCommand, m_p->timeline(), pD, LayoutKey(0, 0), pAnimation, pNew, 0, state);
        m_p->pDocument->submitCommand(pCommand, false);
        QCOMPARE(keyTimes(pTop), strTimes);
        stack()->undo();
        QStringList lsBefore;
        for (int n : lsExisting)
            lsBefore << QString::number(n);
        QCOMPARE(keyTimes(pTop), lsBefore.join(' '));
    }

    void mergeInnerRangeKeepsOuterEasing()
    {
        // The pasted span 1500 to 3500 cuts into the first and the last of three segments. The
        // result has the keys 1000, 1500, 3500 and 4000, and what remains of the two cut segments
        // has to keep its own easing, with the pasted segment between them.
        MUElement *pD = m_p->element("D");
        MUKeyframe *pTop = TimelineFixture::animate(m_p->timeline(), pD, MU::PropTop,
                                                    {{1000, 10.0}, {2000, 20.0}, {3000, 30.0}, {4000, 40.0}}, "px");
        // The two outer segments get different curves, so that mixing them up or losing one would
        // be noticed.
        pTop->getKeyframeSegments().at(0)->setEasingCurve(QEasingCurve::InCubic);
        pTop->getKeyframeSegments().at(2)->setEasingCurve(QEasingCurve::OutBounce);
        MUAnimation *pAnimation = m_p->timeline()->getAnimation(pD, LayoutKey(0, 0));
        auto *pNew = MUKeyframe::createKeyframe(MU::PropTop, pD, LayoutKey(0, 0));
        // The pasted values are 0 and 100, so only their distance of 100 can be found again once
        // the lane is shifted to its new start.
        pNew->addKeyValue(new MUKeyValue(1500, 0.0), QEasingCurve::Linear, true);
        pNew->addKeyValue(new MUKeyValue(3500, 100.0), QEasingCurve::Linear, true);
        auto *pCommand = new MUCommand(m_p->pDocument, "Paste", nullptr, nullptr);
        MUTimelinePaste::BaseState state;
        MUTimelinePaste::mergeKeyframe(pCommand, m_p->timeline(), pD, LayoutKey(0, 0), pAnimation, pNew, 0, state);
        m_p->pDocument->submitCommand(pCommand, false);
        const QList<MUKeyframeSegment *> lsSegments = pTop->getKeyframeSegments();
        // The four remaining keys make three segments: the old start, the pasted middle and the
        // old end.
        QCOMPARE(lsSegments.size(), 3);
        QCOMPARE(lsSegments.at(0)->easingCurve().type(), QEasingCurve::InCubic);
        QCOMPARE(lsSegments.at(2)->easingCurve().type(), QEasingCurve::OutBounce);
        // Top inside a transition does not jump: the pasted range starts at
        // the value the eased motion had at 1500 ms and keeps its distance.
        const double dAt = 10.0 + 10.0 * QEasingCurve(QEasingCurve::InCubic).valueForProgress(0.5);
        // 1500 is halfway from 1000 to 2000, where InCubic has covered 0.125 of the way, so the
        // value is 10 + 10 * 0.125 = 11.25. The value and the value on the arriving side are
        // equal, so there is no jump at this key.
        QCOMPARE(pTop->getKeyValues().at(1)->getValue().toDouble(), dAt);
        QCOMPARE(pTop->getKeyValues().at(1)->getValueMinus().toDouble(), dAt);
        // At the far end the motion goes on from where the old one stood.
        QCOMPARE(pTop->getKeyValues().at(2)->getValueMinus().toDouble(), dAt + 100.0);
        // 3500 is halfway from 3000 to 4000, where OutBounce gives about 37.66. The pasted motion
        // arrives at 11.25 + 100 = 111.25 and the old one leaves from 37.66, so this key does hold
        // a jump, kept in its two values.
        const double dEnd = 30.0 + 10.0 * QEasingCurve(QEasingCurve::OutBounce).valueForProgress(0.5);
        QCOMPARE(pTop->getKeyValues().at(2)->getValue().toDouble(), dEnd);
    }

    void locationMergeReplacesAnchors_data()
    {
        // strAnchors lists the anchors as "key time@x". In this data x equals the time, so an
        // anchor tied to the wrong key shows up as an unequal pair.
        QTest::addColumn<QList<int>>("lsPasted");
        QTest::addColumn<QString>("strAnchors");
        // Existing keys at 0, 1000 and 2000 ms with one anchor each.
        QTest::newRow("single onto a key") << QList<int>{1000} << "0@0 1000@1000 2000@2000";
        QTest::newRow("single between") << QList<int>{500} << "0@0 500@500 1000@1000 2000@2000";
        // The key at 1000 lies inside the pasted span and goes, and its anchor has to go with it.
        QTest::newRow("range over a key") << QList<int>{500, 1500} << "0@0 500@500 1500@1500 2000@2000";
    }
    void locationMergeReplacesAnchors()
    {
        QFETCH(QList<int>, lsPasted);
        QFETCH(QString, strAnchors);
        MUElement *pD = m_p->element("D");
        // The cast is unchecked and relies on a location lane being a MUMotionPathKeyframe.
        auto *pE = static_cast<MUMotionPathKeyframe *>(TimelineFixture::animate(
            m_p->timeline(), pD, MU::PropLocation,
            {{0, QPointF(0, 0)}, {1000, QPointF(1000, 0)}, {2000, QPointF(2000, 0)}}, "px"));
        // The anchors are added by hand, one for each key and with the same time. The current size
        // is used as index, so each is appended and the path stays in time order.
        for (int n : {0, 1000, 2000})
            pE->getMotionPath()->addAnchorPoint(pE->getMotionPath()->getAnchorPoints().size(),
                                                new MUAnchorPoint(QPointF(n, 0), QPointF(n, 0), QPointF(n, 0), n));
        auto *pNew = static_cast<MUMotionPathKeyframe *>(MUKeyframe::createKeyframe(MU::PropLocation, pD, LayoutKey(0, 0)));
        // Key and anchor are added as a pair with the same time, so the pasted lane has the same
        // shape as the existing one.
        for (int n : lsPasted) {
            pNew->addKeyValue(new MUKeyValue(n, QPointF(n, 0)), QEasingCurve::Linear, true);
            pNew->getMotionPath()->addAnchorPoint(pNew->getMotionPath()->getAnchorPoints().size(),
                                                  new MUAnchorPoint(QPointF(n, 0), QPointF(n, 0), QPointF(n, 0), n));
        }
        auto *pCommand = new MUCommand(m_p->pDocument, "Paste", nullptr, nullptr);
        MUTimelinePaste::BaseState state;
        MUTimelinePaste::mergeKeyframe(pCommand, m_p->timeline(), pD, LayoutKey(0, 0),
                                       m_p->timeline()->getAnimation(pD, LayoutKey(0, 0)), pNew, 0, state);
        m_p->pDocument->submitCommand(pCommand, false);
        QStringList ls;
        for (MUAnchorPoint *pAnchor : pE->getMotionPath()->getAnchorPoints())
            ls << QString("%1@%2").arg(pAnchor->getKeyTime()).arg(pAnchor->getPosition().x());
        QCOMPARE(ls.join(' '), strAnchors);
        stack()->undo();
        // Only the number of anchors is compared after the undo; locationRangeJoinsExistingPath()
        // also compares positions and controls.
        QCOMPARE(pE->getMotionPath()->getAnchorPoints().size(), 3);
    }

    void locationRangeJoinsExistingPath_data()
    {
        // Existing keys at 0, 1000 and 2000 ms on y = 0, one anchor each; the
        // anchor at 1000 may have a bent control point (y of c1, y of c2).
        // Pasted anchors carry controls 40 px below themselves, so a control
        // 40 px below its anchor is a pasted one. Anchors read
        // "key time@x,y c1y c2y".
        QTest::addColumn<QList<QPointF>>("lsPasted");
        // The bends are the y of the two controls at 1000 only. A value other than 0 marks a
        // control that has to survive, since the rest of the old path has its controls at y 0.
        QTest::addColumn<int>("nBend1");
        QTest::addColumn<int>("nBend2");
        // The pasted y of 300 does not show up in the results, because the pasted path is shifted
        // to start where the old one stands at that time: (500, 300) becomes (500, 0). The same
        // shift turns (1000, 350) of the last row into (1000, 50), 50 away from the old key. That
        // time then has two anchors, the pasted end with controls at 50 + 40 = 90 and the old
        // position with its outgoing control at -30.
        QTest::addColumn<QString>("strAnchors");
        // Both ends inside a transition: new key anchors split the old path
        // at 500 and 1500 and take the pasted outer-facing controls.
        QTest::newRow("both ends inside") << QList<QPointF>{{500, 300}, {1500, 300}} << 0 << 0
                                          << "0@0,0 0 0|500@500,0 0 40|1500@1500,0 40 0|2000@2000,0 0 0";
        // The first key replaced: the pasted anchor there keeps the old
        // incoming control; the far end is still split inside 1000..2000.
        QTest::newRow("first key replaced") << QList<QPointF>{{1000, 300}, {1500, 300}} << -20 << 0
                                            << "0@0,0 0 0|1000@1000,0 -20 40|1500@1500,0 40 0|2000@2000,0 0 0";
        // The last key replaced by a pasted key that lands elsewhere: the
        // pasted path jumps back onto the old key, which keeps its outgoing
        // control.
        QTest::newRow("last key replaced, jump") << QList<QPointF>{{500, 300}, {1000, 350}} << 0 << -30
                                                 << "0@0,0 0 0|500@500,0 0 40|1000@1000,50 90 90|1000@1000,0 0 -30|2000@2000,0 0 0";
    }
    void locationRangeJoinsExistingPath()
    {
        QFETCH(QList<QPointF>, lsPasted);
        QFETCH(int, nBend1);
        QFETCH(int, nBend2);
        QFETCH(QString, strAnchors);
        MUElement *pD = m_p->element("D");
        auto *pE = static_cast<MUMotionPathKeyframe *>(TimelineFixture::animate(
            m_p->timeline(), pD, MU::PropLocation,
            {{0, QPointF(0, 0)}, {1000, QPointF(1000, 0)}, {2000, QPointF(2000, 0)}}, "px"));
        for (int n : {0, 1000, 2000}) {
            const QPointF pt(n, 0);
            // Only the middle anchor gets controls away from itself. At 0 and 2000 they coincide
            // with the anchor.
            const QPointF c1 = n == 1000 ? QPointF(990, nBend1) : pt;
            const QPointF c2 = n == 1000 ? QPointF(1010, nBend2) : pt;
            pE->getMotionPath()->addAnchorPoint(pE->getMotionPath()->getAnchorPoints().size(),
                                                new MUAnchorPoint(pt, c1, c2, n));
        }
        auto *pNew = static_cast<MUMotionPathKeyframe *>(MUKeyframe::createKeyframe(MU::PropLocation, pD, LayoutKey(0, 0)));
        for (const QPointF &pt : lsPasted) {
            // The x of a pasted point is also its key time, so (500, 300) is a key at 500 ms.
            const int nTime = int(pt.x());
            pNew->addKeyValue(new MUKeyValue(nTime, pt), QEasingCurve::Linear, true);
            // The offset of 40 is added to the y of both controls, 340 for a point at 300, and
            // moves along when the path is shifted.
            pNew->getMotionPath()->addAnchorPoint(pNew->getMotionPath()->getAnchorPoints().size(),
                                                  new MUAnchorPoint(pt, pt + QPointF(-10, 40), pt + QPointF(10, 40), nTime));
        }
        // Reads the path anew at each call, so the same function serves before the merge, after it
        // and after the undo. It holds a copy of the pointer pE, which must therefore stay the
        // keyframe of the lane throughout.
        const auto anchors = [pE]() {
            QStringList ls;
            for (MUAnchorPoint *pAnchor : pE->getMotionPath()->getAnchorPoints())
                ls << QString("%1@%2,%3 %4 %5")
                          .arg(pAnchor->getKeyTime())
                          .arg(pAnchor->getPosition().x())
                          .arg(pAnchor->getPosition().y())
                          .arg(pAnchor->getControlPoint1().y())
                          .arg(pAnchor->getControlPoint2().y());
            return ls.join('|');
        };
        // Includes the bent controls, so the undo must restore those as well as the positions and
        // the number of anchors.
        const QString strBefore = anchors();
        auto *pCommand = new MUCommand(m_p->pDocument, "Paste", nullptr, nullptr);
        MUTimelinePaste::BaseState state;
        MUTimelinePaste::mergeKeyframe(pCommand, m_p->timeline(), pD, LayoutKey(0, 0),
                                       m_p->timeline()->getAnimation(pD, LayoutKey(0, 0)), pNew, 0, state);
        m_p->pDocument->submitCommand(pCommand, false);
        QCOMPARE(anchors(), strAnchors);
        stack()->undo();
        QCOMPARE(anchors(), strBefore);
    }

    // ---- delete ------------------------------------------------------------

    void deleteLabelAndKeys()
    {
        m_p->timeline()->addLabel("Intro", 300);
        view()->reloadTimeline();
        // Taken after the label was added directly, so the undo has to bring the label back along
        // with the key.
        const QJsonObject joBefore = timelineState();
        labelItem("Intro")->setSelected(true);
        select("C");
        key(m_p.get(), "C", 1)->setSelected(true);
        // Started after the selections, so that only messages of the delete are counted.
        MessageLog log(EditorManager::getInstance()->activeEditor());
        view()->onDelete();
        QCOMPARE(stack()->undoText(), QString("Remove Timeline Item"));
        QCOMPARE(log.count(MUCommandAction::RemoveLabel), 1);
        QCOMPARE(log.count(MUCommandAction::RemoveKeyValue), 1);
        QVERIFY(!m_p->timeline()->getMapLabel2TS().contains("Intro"));
        // C had keys at 0, 500 and 1000, and the middle one was selected.
        QCOMPARE(keyTimes(lane(m_p.get(), "C")->getKeyframe()), QString("0 1000"));
        // One undo restores both the label and the key, so the two removals have to share a single
        // step.
        stack()->undo();
        QCOMPARE(timelineState(), joBefore);
    }

    void deleteSelectedRowRemovesLane()
    {
        // As with copying, a selected row stands for its whole lane.
        select("A");
        m_p->row("A")->setSelected(true);
        view()->onDelete();
        MUAnimation *pA = m_p->timeline()->getAnimation(m_p->element("A"), LayoutKey(0, 0));
        // Whether the animation goes with its last lane or stays behind empty is left open; only
        // the lane has to be gone.
        QVERIFY(!pA || !pA->getKeyframe(MU::PropLeft));
    }

    void deleteNothingSelectedNoStep()
    {
        key(m_p.get(), "A", 0)->setSelected(true); // A is not selected in the model
        // A delete that removes nothing must not leave an empty step for the user to undo.
        const int nCount = stack()->count();
        view()->onDelete();
        QCOMPARE(stack()->count(), nCount);
    }

    void cutCopiesThenDeletes()
    {
        // The label stands at 700 but is stored as 0, being the only copied item, so it matches
        // labelsPayload() with its default time. The clipboard has to be filled before the label
        // is removed.
        m_p->timeline()->addLabel("Cut", 700);
        view()->reloadTimeline();
        labelItem("Cut")->setSelected(true);
        view()->onCut();
        QCOMPARE(clipboardData(), labelsPayload({"Cut"}));
        QVERIFY(!m_p->timeline()->getMapLabel2TS().contains("Cut"));
    }

    // ---- action state ------------------------------------------------------

    void pasteStateFollowsClipboard_data()
    {
        // strSelect names the element to select before the check; an empty string leaves nothing
        // selected.
        QTest::addColumn<QJsonObject>("joData");
        QTest::addColumn<QString>("strSelect");
        QTest::addColumn<bool>("bEnabled");
        // Labels go onto the timeline itself and need no target element, so nothing is selected
        // and paste is still enabled.
        QTest::newRow("labels") << labelsPayload({"A"}) << "" << true;
        QTest::newRow("a Left lane onto a div")
            << QJsonObject{{"timeline-anims", QJsonArray{QJsonObject{{"keyframes", QJsonArray{leftKeyframe({{0, 1}})}}}}}}
            << "D" << true;
        // The payload is well formed, but a div cannot take playback actions, so a timeline
        // payload alone is not enough to enable paste.
        QTest::newRow("video playback onto a div")
            << QJsonObject{{"timeline-playbacks", QJsonArray{QJsonObject{{"element_type", 2}, {"playbacks", QJsonArray()}}}}}
            << "D" << false;
        QTest::newRow("empty object") << QJsonObject() << "" << false;
    }
    void pasteStateFollowsClipboard()
    {
        QFETCH(QJsonObject, joData);
        QFETCH(QString, strSelect);
        QFETCH(bool, bEnabled);
        if (!strSelect.isEmpty())
            select(strSelect);
        // Clipboard and selection both have to be in place before updateActions(), which derives
        // the enabled state from them.
        putTimelineData(joData);
        view()->updateActions();
        QCOMPARE(view()->getPasteAction()->isEnabled(), bEnabled);
    }

    void keyframeEntriesCarryTheirIds()
    {
        int nEntries = 0;
        for (MU::ElementProperty eProp : MUKeyframe::getAnimatedProps()) {
            // The action id is a fixed prefix followed by the name of the property, so a property
            // without a registered action is caught by the check below, which reports that name.
            ContextAction *p = ActionManager::getAction("Timeline.Add_Keyframe." + MUKeyframe::getNameByType_NoTR(eProp));
            QVERIFY2(p && p->getAction(), qPrintable(MUKeyframe::getNameByType_NoTR(eProp)));
            // The action carries the property number as its data, which ties the menu entry to the
            // right property.
            QCOMPARE(p->getAction()->data().toInt(), int(eProp));
            ++nEntries;
        }
        // Guards against a loop that ran over too few properties and so checked too little. The
        // number has to be changed along with the list of animated properties.
        QCOMPARE(nEntries, 66);
    }

    void copyStateFollowsSelection()
    {
        // The first check covers the state with nothing selected; without it, actions that are
        // enabled all the time would pass the rest.
        view()->updateActions();
        QVERIFY(!view()->getCopyAction()->isEnabled());
        m_p->timeline()->addLabel("L", 10);
        view()->reloadTimeline();
        labelItem("L")->setSelected(true);
        view()->updateActions();
        QVERIFY(view()->getCopyAction()->isEnabled());
        QVERIFY(view()->getDeleteAction()->isEnabled());
        // An expanded row selected on its own does not count.
        labelItem("L")->setSelected(false);
        m_p->row("A")->setSelected(true);
        // The expected value follows the state of the element: the selected row of A counts only
        // while A is not expanded.
        QCOMPARE(view()->isAnyItemSelected(), !m_p->element("A")->isExpandedKeyframe());
    }

    void groupSubmenusFollowVisibleEntries()
    {
        // A div takes no Volume: the entry is hidden and the Media group,
        // having no other entry, is disabled.
        select("D");
        // Visibility of the entries is refreshed here from the selection, so it has to come after
        // select().
        view()->updateActions();
        ContextAction *pVolume = ActionManager::getAction("Timeline.Add_Keyframe.Volume");
        QVERIFY(pVolume);
        QVERIFY(!pVolume->getAction()->isVisible());
        ActionContainer *pMedia = ActionManager::getActionContainer("Timeline.Add_Keyframe.Media");
        QVERIFY(pMedia && pMedia->menu());
        QVERIFY(!pMedia->menu()->isEnabled());
        // The counterpart to the Media group: General still has entries that fit a div, so
        // disabling every group would not pass.
        ActionContainer *pGeneral = ActionManager::getActionContainer("Timeline.Add_Keyframe.General");
        QVERIFY(pGeneral->menu()->isEnabled());
    }
};

// The class is declared in a .cpp file, so its moc output has to be included by hand, and only
// after the class definition it refers to.
MUREL_TEST(TestTimelineClipboard)
#include "tst_timelineclipboard.moc"
