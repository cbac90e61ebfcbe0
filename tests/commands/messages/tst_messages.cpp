/*
 * Runs each action id of allIds() on a fresh MessageProject and checks the JSON messages it
 * announces and the project that undo leaves behind. makeCase() supplies the parameters and a
 * function for the expected "params", commandOf() wraps them in a command with one action, and
 * MessageLog collects what the document announces. The expectation is evaluated after the run,
 * because it reads ids and content from the live model, and envelope() completes it for the
 * comparison. Further tests cover missing or unsuitable objects and check the parameter counts
 * against the action table.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "messagefixture.h"

#include "commands/muactiontable.h"

#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {


// Entries written the way a parameter of the kind writes itself.
QJsonObject kind(int nType) { return QJsonObject{{"type", nType}}; }
// The overload above leaves "value" out altogether, which does not compare equal to a null value.
// Kinds such as 13, 14 and 15 are expected in that bare form.
QJsonObject kind(int nType, const QJsonValue &jvValue) { return QJsonObject{{"type", nType}, {"value", jvValue}}; }
QJsonObject integer(int n) { return kind(1, n); }
QJsonObject flag(bool b) { return kind(4, b); }
QJsonObject text(const QString &str) { return kind(5, str); }
QJsonObject object(const QJsonObject &jo) { return kind(7, jo); }

// The element's canvas object, as kind 11 carries it.
QJsonObject element(MUElement *pElement)
{
    // The element is serialized at the moment of the call, so an expectation evaluated after a run
    // shows the element as that run left it.
    QJsonObject jo;
    pElement->serializeToExport(jo, true, true);
    return kind(11, jo);
}

// The scene's project JSON, as kind 12 carries it.
QJsonObject scene(MUScene *pScene)
{
    QJsonObject jo;
    pScene->serialize(jo);
    return kind(12, jo);
}

// appendAnimData() adds to the array it is given, so a caller that needs several keyframes joins
// their entries in order, as case 18 does.
QJsonArray anims(const MUKeyframe *pKeyframe)
{
    QJsonArray ja;
    pKeyframe->appendAnimData(ja, true);
    return ja;
}

// The keyframe object: element id, export key and the keyframe's entries.
QJsonObject keyframe(int nElementId, const QString &strKey, const MUKeyframe *pKeyframe)
{
    return object(QJsonObject{{"el", nElementId}, {"p", strKey}, {"anims", anims(pKeyframe)}});
}

// The current time is put on top of the exported fields. It is read at the call, so this must be
// evaluated after the run that switched timelines.
QJsonObject timeline(MUTimeline *pTimeline)
{
    QJsonObject jo;
    pTimeline->serializeToExport(jo, true, true);
    jo.insert("currentTime", pTimeline->getCurrentTime());
    return object(jo);
}

// Has the same shape as keyframe(), but "p" holds the fixed key "pb" and the entries come from the
// playback animation.
QJsonObject playback(MUPlaybackAnimation *pPlayback, int nElementId)
{
    QJsonArray ja;
    pPlayback->appendPlaybacksData(ja);
    return object(QJsonObject{{"el", nElementId}, {"p", "pb"}, {"anims", ja}});
}

QJsonObject geometry(MUElement *pElement)
{
    QJsonObject jo;
    pElement->serializeGeomToExport(jo);
    return object(jo);
}

// One id: its parameters on the fixture project, the "params" it announces
// after a forward and after a backward run, and the object that the action
// takes out of or puts into the model, if any.
struct Case {
    // A list serves one command, because a run changes the parameters it holds. A second command
    // needs a second makeCase() on another project, as the failure path of undoRestoresProject()
    // shows.
    QList<MUCmdParam *> lsParams;
    // This is a function and not a stored array because ids, indexes and serialized content are
    // known only after the run. Call it with false after redo and with true after undo.
    std::function<QJsonArray(bool bUndo)> expected;
    // Neither the selection nor the current timeline is saved.
    bool bSavedUnchanged = false;
    // The first run draws an id from a counter that undo does not take back
    // (ids are never handed out twice); the check starts after that run.
    bool bDrawsId = false;
    // A QPointer turns null when its object is deleted, which lets the tests see a deletion
    // without touching freed memory. It is null from the start for cases that do not track an
    // object, so its first state must be noted before the command is destroyed.
    QPointer<QObject> pMoved;
    // Whether the moved object is out of the model after the forward run.
    bool bOutAfterRedo = false;
};

// The lambdas keep p by reference, so the project must outlive the Case. In these cases, true
// after a pointer marks an object created here that the model does not hold yet, and false marks
// one that it already holds.
Case makeCase(int nId, MessageProject &p)
{
    Case c;
    MUMotionPath *pPath = p.pLocation->getMotionPath();
    const int nA = p.pA->getId();
    const int nSceneId = p.pScene->getId();
    // These two forms ignore the direction. The message carries the whole keyframe as it stands
    // after the run, so the same function describes both the new state and the restored one.
    auto opacityForm = [&p, nA](bool) { return QJsonArray{keyframe(nA, "o", p.pOpacity)}; };
    auto locationForm = [&p, nA](bool) { return QJsonArray{keyframe(nA, "pos", p.pLocation)}; };
    switch (nId) {
    case 1: {
        MUElement *pNew = MessageProject::newBox(QStringLiteral("N"));
        c.lsParams = {new MUCmdParam(pNew, true), new MUCmdParam(0), new MUCmdParam(p.pScene, false)};
        // The id is asked for inside the lambda since the first forward run draws it; a value
        // captured here would be too early. The final 8 goes with a scene as parent, where a
        // parent element puts its own type, as in case 2.
        c.expected = [pNew, nSceneId](bool bUndo) {
            if (bUndo)
                return QJsonArray{integer(pNew->getId()), integer(-1), integer(nSceneId), integer(8)};
            return QJsonArray{element(pNew), integer(0), integer(nSceneId), integer(8)};
        };
        c.pMoved = pNew;
        c.bDrawsId = true;
        break;
    }
    case 2:
        c.lsParams = {new MUCmdParam(p.pC, false), new MUCmdParam(0), new MUCmdParam(p.pScene, false),
                      new MUCmdParam(p.pB, false)};
        // After the removal C has no place, so the index is -1. Undo puts it back as the sole
        // child of B and announces 0 with the full element.
        c.expected = [&p](bool bUndo) {
            const int nB = p.pB->getId();
            if (bUndo)
                return QJsonArray{element(p.pC), integer(0), integer(nB), integer(MU::ElementDiv)};
            return QJsonArray{integer(p.pC->getId()), integer(-1), integer(nB), integer(MU::ElementDiv)};
        };
        c.pMoved = p.pC;
        c.bOutAfterRedo = true;
        break;
    case 3:
        c.lsParams = {new MUCmdParam(p.pC, false), new MUCmdParam(p.pB, false), new MUCmdParam(-1),
                      new MUCmdParam(p.pA, false), new MUCmdParam(0)};
        // The announced parent is the one C has after the run: A going forwards, B on undo. The
        // index is 0 both times because C is the sole child in either place.
        c.expected = [&p](bool bUndo) {
            MUElement *pParent = bUndo ? p.pB : p.pA;
            return QJsonArray{integer(p.pC->getId()), integer(0), geometry(p.pC), integer(pParent->getId()),
                              integer(MU::ElementDiv)};
        };
        break;
    case 4:
        c.lsParams = {new MUCmdParam(p.pA, false), new MUCmdParam(0), new MUCmdParam(2)};
        // The new index is announced, 2 after the forward run and 0 after undo. A, B and V fill
        // the indexes 0 to 2 of the scene.
        c.expected = [nA](bool bUndo) { return QJsonArray{integer(nA), integer(bUndo ? 0 : 2)}; };
        break;
    case 5: {
        MUScene *pNew = MessageProject::newScene(QStringLiteral("S3"));
        c.lsParams = {new MUCmdParam(pNew, true), new MUCmdParam(1), new MUCmdParam(p.pScenes, false)};
        // S3 goes in at index 1, between S1 and S2. Adding and taking away announce the same
        // parameters, and "isUndoCmd" in the envelope tells them apart.
        c.expected = [pNew](bool) { return QJsonArray{scene(pNew), integer(1), kind(13)}; };
        c.pMoved = pNew;
        break;
    }
    case 6:
        c.lsParams = {new MUCmdParam(p.pScene2, false), new MUCmdParam(-1), new MUCmdParam(p.pScenes, false)};
        // The parameter is passed as -1, but the message must hold 1, the index at which S2 stood.
        // Undo needs that number to put the scene back in place.
        c.expected = [&p](bool) { return QJsonArray{scene(p.pScene2), integer(1), kind(13)}; };
        c.pMoved = p.pScene2;
        c.bOutAfterRedo = true;
        break;
    case 7:
        c.lsParams = {new MUCmdParam(p.pScene2, false), new MUCmdParam(true)};
        // The flag holds the selection state that the run replaced.
        c.expected = [&p](bool bUndo) { return QJsonArray{scene(p.pScene2), flag(bUndo)}; };
        c.bSavedUnchanged = true;
        break;
    case 8:
        c.lsParams = {new MUCmdParam(p.pScenes, false), new MUCmdParam(1), new MUCmdParam(0)};
        // The parameters 1 and 0 are announced as 0 and 2 after the forward run, not as 0 and 1.
        // Undo announces 1 and 0 again.
        c.expected = [](bool bUndo) {
            return bUndo ? QJsonArray{kind(13), integer(1), integer(0)} : QJsonArray{kind(13), integer(0), integer(2)};
        };
        break;
    case 9: {
        auto *pNew = new MUTimeline(p.pScene);
        pNew->setName(QStringLiteral("Third"));
        c.lsParams = {new MUCmdParam(p.pTimelines, false), new MUCmdParam(pNew, true), new MUCmdParam(-1)};
        // The -1 appends the timeline after the main one and "Second", so both directions announce
        // the index 2 and not the -1 passed in.
        c.expected = [](bool) { return QJsonArray{kind(14), kind(15), integer(2)}; };
        c.pMoved = pNew;
        break;
    }
    case 10:
        c.lsParams = {new MUCmdParam(p.pTimelines, false), new MUCmdParam(p.pSecond, false), new MUCmdParam(-1)};
        c.expected = [](bool) { return QJsonArray{kind(14), kind(15), integer(1)}; };
        c.pMoved = p.pSecond;
        c.bOutAfterRedo = true;
        break;
    case 11:
        c.lsParams = {new MUCmdParam(p.pTimelines, false), new MUCmdParam(p.pSecond, false)};
        // The message describes the timeline that has become current: "Second" after the forward
        // run and the main one after undo.
        c.expected = [&p](bool bUndo) { return QJsonArray{timeline(bUndo ? p.pMain : p.pSecond)}; };
        c.bSavedUnchanged = true;
        break;
    case 12:
        c.lsParams = {new MUCmdParam(p.pSecond, false), new MUCmdParam(QStringLiteral("Renamed"))};
        // The name announced is the one the run replaced, not the one it set: "Second" after the
        // forward run, "Renamed" after undo. Cases 37, 38 and 46 follow the same pattern.
        c.expected = [](bool bUndo) { return QJsonArray{kind(15), text(bUndo ? "Renamed" : "Second")}; };
        break;
    case 13:
        c.lsParams = {new MUCmdParam(p.pMain, false), new MUCmdParam(QStringLiteral("L2")), new MUCmdParam(700)};
        c.expected = [](bool) { return QJsonArray{object({{"labelName", "L2"}, {"timeStamp", 700}})}; };
        break;
    case 14:
        c.lsParams = {new MUCmdParam(p.pMain, false), new MUCmdParam(QStringLiteral("L1")), new MUCmdParam(500)};
        c.expected = [](bool) { return QJsonArray{object({{"labelName", "L1"}, {"timeStamp", 500}})}; };
        break;
    case 15:
        c.lsParams = {new MUCmdParam(p.pMain, false), new MUCmdParam(QStringLiteral("L1")),
                      new MUCmdParam(QStringLiteral("L9"))};
        c.expected = [](bool bUndo) {
            if (bUndo)
                return QJsonArray{object({{"oldLabelName", "L9"}, {"newLabelName", "L1"}})};
            return QJsonArray{object({{"oldLabelName", "L1"}, {"newLabelName", "L9"}})};
        };
        break;
    case 16:
        c.lsParams = {new MUCmdParam(p.pMain, false), new MUCmdParam(QStringLiteral("L1")), new MUCmdParam(800)};
        // Unlike the rename in case 12, this message gives the time that now holds: 800 after the
        // forward run, 500 after undo.
        c.expected = [](bool bUndo) {
            return QJsonArray{object({{"labelName", "L1"}, {"newTimeStamp", bUndo ? 500 : 800}})};
        };
        break;
    case 17: {
        auto *pNew = new MUAnimation(p.pB);
        // Recorded from the present width, as the keyframe tools start one.
        auto *pWidth = new MUKeyframe(MU::PropWidth, p.pB, kBase);
        pWidth->addKeyValue(new MUKeyValue(0, p.pB->getSizeW()), QEasingCurve::Linear, true);
        pWidth->addKeyValue(new MUKeyValue(800, 300.0), QEasingCurve::Linear, true);
        pNew->addKeyframe(pWidth);
        c.lsParams = {new MUCmdParam(pNew, true), new MUCmdParam(p.pMain, false), new MUCmdParam(kBase)};
        const int nB = p.pB->getId();
        // Adding sends the entries of the animation, while taking it away needs nothing but the
        // element id. Case 18 is the mirror image, with the entries sent on undo.
        c.expected = [pWidth, nB](bool bUndo) {
            if (bUndo)
                return QJsonArray{object({{"el", nB}})};
            return QJsonArray{object({{"anims", anims(pWidth)}})};
        };
        c.pMoved = pNew;
        break;
    }
    case 18:
        c.lsParams = {new MUCmdParam(p.pAnimation, false), new MUCmdParam(p.pMain, false), new MUCmdParam(kBase)};
        c.expected = [&p, nA](bool bUndo) {
            if (!bUndo)
                return QJsonArray{object({{"el", nA}})};
            // The entries must come in keyframe order, opacity before location. An undo that put
            // the animation back with its keyframes swapped would fail here.
            QJsonArray ja = anims(p.pOpacity);
            for (const QJsonValue &jv : anims(p.pLocation))
                ja.append(jv);
            return QJsonArray{object({{"anims", ja}})};
        };
        c.pMoved = p.pAnimation;
        c.bOutAfterRedo = true;
        break;
    case 19: {
        auto *pNew = new MUKeyframe(MU::PropWidth, p.pA, kBase);
        pNew->addKeyValue(new MUKeyValue(0, p.pA->getSizeW()), QEasingCurve::Linear, true);
        pNew->addKeyValue(new MUKeyValue(600, 250.0), QEasingCurve::Linear, true);
        c.lsParams = {new MUCmdParam(pNew, true), new MUCmdParam(p.pA, false), new MUCmdParam(p.pMain, false),
                      new MUCmdParam(kBase)};
        // A single keyframe is named by element id and export key together when it goes, because
        // the rest of the element's animation stays.
        c.expected = [pNew, nA](bool bUndo) {
            if (bUndo)
                return QJsonArray{object({{"el", nA}, {"p", "w"}})};
            return QJsonArray{keyframe(nA, "w", pNew)};
        };
        c.pMoved = pNew;
        break;
    }
    case 20:
        // The last parameter, 0.7, appears in neither announced form. The undo must bring the
        // keyframe back with its three keys, since the expected entries are read from it.
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(p.pA, false), new MUCmdParam(p.pMain, false),
                      new MUCmdParam(kBase), new MUCmdParam(QVariant(0.7))};
        c.expected = [&p, nA](bool bUndo) {
            if (!bUndo)
                return QJsonArray{object({{"el", nA}, {"p", "o"}})};
            return QJsonArray{keyframe(nA, "o", p.pOpacity)};
        };
        c.pMoved = p.pOpacity;
        c.bOutAfterRedo = true;
        break;
    // From here to id 28 the actions work inside the opacity keyframe. Each announces the complete
    // keyframe, so a wrong key order, easing or value shows up in the entries without a separate
    // expectation.
    case 21:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(200)};
        c.expected = opacityForm;
        break;
    case 22:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(p.opacityKey(0), false),
                      new MUCmdParam(int(QEasingCurve::InCubic))};
        c.expected = opacityForm;
        break;
    case 23:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(p.opacityKey(0), false), new MUCmdParam(false)};
        c.expected = opacityForm;
        break;
    case 24:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(0), new MUCmdParam(2)};
        c.expected = opacityForm;
        break;
    case 25:
        // The time 1500 lies between the keys at 1000 and 2000 ms, so the new key is not the last
        // one by time.
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(new MUKeyValue(1500, 0.3), true),
                      new MUCmdParam(int(QEasingCurve::Linear)), new MUCmdParam(true)};
        c.expected = opacityForm;
        break;
    case 26:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(p.opacityKey(1), false)};
        c.expected = opacityForm;
        break;
    case 27:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(p.opacityKey(1), false),
                      new MUCmdParam(QVariant(0.25)), new MUCmdParam(QVariant(0.35))};
        c.expected = opacityForm;
        break;
    case 28:
        // Key 1 goes from 1000 to 1200 ms and stays between its neighbours at 0 and 2000 ms, so
        // this case does not cover a key that passes another one.
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(p.opacityKey(1), false), new MUCmdParam(1200)};
        c.expected = opacityForm;
        break;
    // Ids 29 to 32 take the motion path as their first parameter, yet the message carries the
    // location keyframe that contains the path. A path outside a keyframe has nothing to announce,
    // which the "free path" edge case checks.
    case 29:
        c.lsParams = {new MUCmdParam(pPath, false),
                      new MUCmdParam(new MUAnchorPoint(QPointF(20, 30), QPointF(15, 30), QPointF(25, 30)), true),
                      new MUCmdParam(1)};
        c.expected = locationForm;
        break;
    case 30:
        c.lsParams = {new MUCmdParam(pPath, false), new MUCmdParam(p.anchor(1), false), new MUCmdParam(-1)};
        c.expected = locationForm;
        break;
    case 31:
        // Anchor 2 is used because it carries a time, 1000, which the run changes to 1500. Anchor
        // 1 was created without one.
        c.lsParams = {new MUCmdParam(pPath, false), new MUCmdParam(p.anchor(2), false), new MUCmdParam(1500)};
        c.expected = locationForm;
        break;
    case 32:
        // The three points follow the order of the MUAnchorPoint constructor. The middle anchor
        // goes from (50, 50) to (60, 70), and the other two points stay 10 to its left and right.
        c.lsParams = {new MUCmdParam(pPath, false), new MUCmdParam(p.anchor(1), false),
                      new MUCmdParam(QPointF(60, 70)), new MUCmdParam(QPointF(50, 70)),
                      new MUCmdParam(QPointF(70, 70))};
        c.expected = locationForm;
        break;
    case 33:
        c.lsParams = {new MUCmdParam(p.pA, false), new MUCmdParam(true)};
        // The flag is the state that the run has set, true after the forward run. Case 7 is the
        // opposite and announces the state that was replaced.
        c.expected = [nA](bool bUndo) { return QJsonArray{integer(nA), flag(!bUndo)}; };
        c.bSavedUnchanged = true;
        break;
    case 34: {
        auto *pNew = new MUEventListener();
        pNew->setEventType(MUEventListener::EventMouseOver);
        pNew->setActionType(MUEventListener::ActionHideElement);
        c.lsParams = {new MUCmdParam(p.pA, false), new MUCmdParam(0), new MUCmdParam(pNew, true)};
        c.expected = [&p](bool) { return QJsonArray{element(p.pA), integer(0), kind(21)}; };
        break;
    }
    case 35:
        c.lsParams = {new MUCmdParam(p.pA, false), new MUCmdParam(-1), new MUCmdParam(p.pClick, false)};
        // The listener is passed with -1 and announced with 0, its place in A's list, in both
        // directions.
        c.expected = [&p](bool) { return QJsonArray{element(p.pA), integer(0), kind(21)}; };
        break;
    case 36: {
        auto *pNew = new MUEventListener();
        pNew->setEventType(MUEventListener::EventMouseOut);
        pNew->setActionType(MUEventListener::ActionShowElement);
        c.lsParams = {new MUCmdParam(p.pA, false), new MUCmdParam(pNew, true), new MUCmdParam(0)};
        // The parameters here are element, listener, index, whereas cases 34 and 35 put the index
        // before the listener. The announced order follows the order of the parameters.
        c.expected = [&p](bool) { return QJsonArray{element(p.pA), kind(21), integer(0)}; };
        break;
    }
    case 37:
        c.lsParams = {new MUCmdParam(p.pClick, false), new MUCmdParam(int(MUEventListener::ActionHideElement)),
                      new MUCmdParam(QJsonObject{{"id", 3}})};
        // Type and data change together. After the forward run the message holds the old pair, the
        // URL action, and after undo it holds the pair that was passed in.
        c.expected = [](bool bUndo) {
            if (bUndo)
                return QJsonArray{kind(21), integer(MUEventListener::ActionHideElement), object({{"id", 3}})};
            return QJsonArray{kind(21), integer(MUEventListener::ActionGoToUrl),
                              object({{"url", "https://example.org/"}})};
        };
        break;
    case 38:
        c.lsParams = {new MUCmdParam(p.pMain, false), new MUCmdParam(p.pTrigger, false), new MUCmdParam(1800)};
        c.expected = [](bool bUndo) { return QJsonArray{kind(15), kind(22), integer(bUndo ? 1800 : 1500)}; };
        break;
    case 44: {
        auto *pNew = new MUFunction();
        pNew->setName(QStringLiteral("g1"));
        c.lsParams = {new MUCmdParam(pNew, true), new MUCmdParam(p.document.getFunctionManager(), false),
                      new MUCmdParam(-1)};
        // The forward run announces the -1 as it was passed. Only undo reports the real index, 1,
        // because the new function stood after "f1". Case 9 differs in reporting its index on the
        // forward run too.
        c.expected = [](bool bUndo) { return QJsonArray{kind(25), kind(26), integer(bUndo ? 1 : -1)}; };
        c.bDrawsId = true;
        break;
    }
    case 45:
        c.lsParams = {new MUCmdParam(p.pFunction, false), new MUCmdParam(p.document.getFunctionManager(), false),
                      new MUCmdParam(-1)};
        c.expected = [](bool) { return QJsonArray{kind(25), kind(26), integer(0)}; };
        break;
    case 46: {
        const QString strNewUuid = QStringLiteral("{66666666-7777-8888-9999-000000000000}");
        c.lsParams = {new MUCmdParam(p.pFunction, false), new MUCmdParam(QStringLiteral("g")),
                      new MUCmdParam(QStringLiteral("return 2;")), new MUCmdParam(QJsonArray{"x", "y"}),
                      new MUCmdParam(strNewUuid)};
        // All four fields swap at once, and the parameter names travel as an array of kind 8. The
        // old values must match what the fixture gave to "f1".
        c.expected = [strNewUuid](bool bUndo) {
            if (bUndo)
                return QJsonArray{kind(25), text("g"), text("return 2;"), kind(8, QJsonArray{"x", "y"}),
                                  text(strNewUuid)};
            return QJsonArray{kind(25), text("f1"), text("return 1;"), kind(8, QJsonArray{"a"}),
                              text("{11111111-2222-3333-4444-555555555555}")};
        };
        break;
    }
    case 56:
    case 57:
    case 58: {
        // Id 56 adds a new event, while 57 and 58 work on the fixture's event at 1000 ms. That is
        // why the ownership flag below is true for 56 alone.
        MUEventListener *pEvent = nId == 56 ? MessageProject::newPlaybackEvent(2500) : p.pPlaybackEvent;
        c.lsParams = {new MUCmdParam(static_cast<MUAnimation *>(p.pPlayback), false),
                      new MUCmdParam(pEvent, nId == 56)};
        // Id 58 takes three more parameters: the action type, the event data with the new time of
        // 2000, and empty action data.
        if (nId == 58)
            c.lsParams << new MUCmdParam(int(MUEventListener::ActionPauseMedia))
                       << new MUCmdParam(QJsonObject{{"action_time", 2000}}) << new MUCmdParam(QJsonObject());
        const int nVideo = p.pVideo->getId();
        c.expected = [&p, nVideo](bool) { return QJsonArray{playback(p.pPlayback, nVideo)}; };
        break;
    }
    case 69:
        // The parameter is A's animation, but the message carries the location keyframe within it.
        // An animation without one yields empty parameters, as the "no location" edge case checks.
        c.lsParams = {new MUCmdParam(p.pAnimation, false), new MUCmdParam(true)};
        c.expected = locationForm;
        break;
    case 78:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(QVariant(0.2)),
                      new MUCmdParam(QVariant(0.3))};
        c.expected = opacityForm;
        break;
    case 79:
        c.lsParams = {new MUCmdParam(p.pTimelines, false), new MUCmdParam(p.pSecond, false)};
        c.expected = [](bool) { return QJsonArray{kind(14), kind(15)}; };
        break;
    case 80:
        c.lsParams = {new MUCmdParam(pPath, false), new MUCmdParam(0), new MUCmdParam(2)};
        c.expected = locationForm;
        break;
    case 81:
        c.lsParams = {new MUCmdParam(p.pOpacity, false), new MUCmdParam(QStringLiteral("px"))};
        c.expected = opacityForm;
        break;
    // An id without a case returns no parameters and an empty function. Calling that function
    // would throw, so announcedForms() checks the parameter list first.
    default:
        break;
    }
    return c;
}

// The ids have gaps, so the list is written out. An id added here also needs a case in makeCase()
// and an editing row in the action table, or the tests for it fail.
QList<int> allIds()
{
    QList<int> ls;
    for (int n = 1; n <= 38; ++n)
        ls << n;
    ls << 44 << 45 << 46 << 56 << 57 << 58 << 69 << 78 << 79 << 80 << 81;
    return ls;
}

// The returned command has not run yet. The caller runs it and has to see that it is destroyed.
MUCommand *commandOf(MessageProject &p, int nId, const QList<MUCmdParam *> &lsParams)
{
    auto *pCommand = new MUCommand(&p.document, QStringLiteral("Edit"), nullptr, nullptr);
    pCommand->addAction(newAction(nId, lsParams));
    return pCommand;
}

// The first message of the id in the log.
QJsonObject messageOf(const MessageLog &log, int nId)
{
    for (const LoggedMessage &message : log.messages())
        if (message.nCmd == nId)
            return message.joForm;
    // An empty object cannot equal an envelope, which has three keys, so a message that was not
    // sent fails the comparison instead of passing unnoticed.
    return QJsonObject();
}

// Without parameters the key stays as "params": [], so an action with nothing to describe must
// still send a complete message.
QJsonObject envelope(int nId, bool bUndo, const QJsonArray &jaParams)
{
    return QJsonObject{{"cmd", nId}, {"isUndoCmd", bUndo}, {"params", jaParams}};
}

// QJsonObject keeps its keys sorted, so equal objects give equal bytes whatever order they were
// filled in. textMismatch() therefore also demands sorted keys in the text that was sent.
QByteArray compact(const QJsonObject &jo) { return QJsonDocument(jo).toJson(QJsonDocument::Compact); }

// Every logged message's text, as the canvas page receives it, against the
// compact text of its object; empty when all agree.
QString textMismatch(const MessageLog &log)
{
    for (const LoggedMessage &message : log.messages()) {
        const QByteArray baTree = compact(message.joForm);
        // The two JSON texts go into one arg() call. With separate calls, a "%4" inside the first
        // text would be taken for the next placeholder.
        if (message.baText != baTree)
            return QString("message %1 (%2)\n text %3\n tree %4")
                .arg(message.nCmd)
                .arg(message.bUndo ? "undo" : "redo")
                .arg(QString::fromUtf8(message.baText), QString::fromUtf8(baTree));
    }
    return QString();
}

// The first place where two saved projects differ, for the failure text.
QString firstDifference(const QJsonValue &jvA, const QJsonValue &jvB, const QString &strPath = QString())
{
    if (jvA == jvB)
        return QString();
    if (jvA.isObject() && jvB.isObject()) {
        const QJsonObject joA = jvA.toObject();
        const QJsonObject joB = jvB.toObject();
        // The keys of both sides are joined so that a key present on one side alone is found too.
        // The other side then gives an undefined value, which differs from any real one.
        QStringList lsKeys = joA.keys() + joB.keys();
        lsKeys.removeDuplicates();
        for (const QString &strKey : qAsConst(lsKeys)) {
            const QString str = firstDifference(joA.value(strKey), joB.value(strKey), strPath + "/" + strKey);
            if (!str.isEmpty())
                return str;
        }
    }
    if (jvA.isArray() && jvB.isArray()) {
        const QJsonArray jaA = jvA.toArray();
        const QJsonArray jaB = jvB.toArray();
        // Only the common length is compared item by item. If one array merely has extra items at
        // its end, no difference turns up here and the arrays are reported whole below.
        for (int i = 0; i < qMin(jaA.size(), jaB.size()); ++i) {
            const QString str = firstDifference(jaA.at(i), jaB.at(i), strPath + "/" + QString::number(i));
            if (!str.isEmpty())
                return str;
        }
    }
    // QJsonDocument takes an array or an object at the top, so a plain value is wrapped in an
    // array first. For {"a":1} against {"a":2} the result reads "/a: [1] vs [2]", with each side
    // cut at 300 characters.
    auto text = [](const QJsonValue &jv) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{jv}).toJson(QJsonDocument::Compact)).left(300);
    };
    return strPath + ": " + text(jvA) + " vs " + text(jvB);
}

} // namespace

// Each test builds its own MessageProject, so a row does not depend on what an earlier row
// changed.
class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    void announcedForms_data();
    void announcedForms();
    void undoRestoresProject_data();
    void undoRestoresProject();
    void edgeForms_data();
    void edgeForms();
    void everyCaseFitsItsRow_data();
    void everyCaseFitsItsRow();
};

void TestMessages::announcedForms_data()
{
    QTest::addColumn<int>("nId");
    for (int nId : allIds())
        QTest::addRow("%d", nId) << nId;
}

// Each id announces the form the canvas page reads, after a forward run and
// after a backward run; destroying the command undone releases exactly what
// is out of the model.
void TestMessages::announcedForms()
{
    QFETCH(int, nId);
    MessageProject p;
    Case c = makeCase(nId, p);
    // This must come before the first call of c.expected, which is empty for an id that makeCase()
    // does not know.
    QVERIFY(!c.lsParams.isEmpty());
    // The log is created after the project and the case are built, so it holds what the command
    // announces and nothing from the setup.
    MessageLog log(&p.document);
    MUCommand *pCommand = commandOf(p, nId, c.lsParams);

    pCommand->redo();
    const QJsonObject joForward = envelope(nId, false, c.expected(false));
    const QJsonObject joGotForward = messageOf(log, nId);
    QVERIFY2(joGotForward == joForward,
             qPrintable(QString("forward\n got %1\nwant %2").arg(compact(joGotForward), compact(joForward))));
    // textMismatch() returns an empty string for an empty log as well, so the log is checked for
    // content first.
    QVERIFY(!log.messages().isEmpty());
    QString strMismatch = textMismatch(log);
    QVERIFY2(strMismatch.isEmpty(), qPrintable(strMismatch));

    // Both directions use the same id and messageOf() returns the first match, so without clearing
    // it would find the forward message again.
    log.clear();
    pCommand->undo();
    const QJsonObject joBackward = envelope(nId, true, c.expected(true));
    const QJsonObject joGotBackward = messageOf(log, nId);
    QVERIFY2(joGotBackward == joBackward,
             qPrintable(QString("backward\n got %1\nwant %2").arg(compact(joGotBackward), compact(joBackward))));
    strMismatch = textMismatch(log);
    QVERIFY2(strMismatch.isEmpty(), qPrintable(strMismatch));

    // This is read before the delete, because afterwards a null pointer could mean either a
    // deleted object or a case that tracks none.
    const bool bMoves = !c.pMoved.isNull();
    delete pCommand;
    if (bMoves) {
        // Undone, the object is out of the model exactly when the forward run
        // put it in; only then does the command delete it.
        QCOMPARE(c.pMoved.isNull(), !c.bOutAfterRedo);
    }
}

void TestMessages::undoRestoresProject_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyUndone");
    // Each id gives two rows, such as "12 done" and "12 undone", since the command owns different
    // objects in the two states.
    for (int nId : allIds()) {
        QTest::addRow("%d done", nId) << nId << false;
        QTest::addRow("%d undone", nId) << nId << true;
    }
}

// Every id restores the saved project exactly on undo, and the command can
// be dropped in either state without taking what the model still holds.
void TestMessages::undoRestoresProject()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyUndone);
    MessageProject p;
    Case c = makeCase(nId, p);
    const bool bMoves = !c.pMoved.isNull();
    int nFlags = bDestroyUndone ? DestroyUndone : DestroyDone;
    if (c.bSavedUnchanged)
        nFlags |= MayChangeNothing;
    MUCommand *pCommand = commandOf(p, nId, c.lsParams);
    if (c.bDrawsId) {
        pCommand->redo();
        pCommand->undo();
    }
    // The flags tell the helper in which state to destroy the command, so pCommand is not deleted
    // here and must not be used after this call.
    const QString strError = checkRedoUndoRedo(p.document, pCommand, nFlags);
    if (!strError.isEmpty()) {
        // Where the first undo went wrong, from a fresh project.
        MessageProject fresh;
        // The first command is gone and its project has been changed, so the diagnosis needs its
        // own project, case and command. The inner pCommand hides the outer one and is destroyed
        // before the fresh project it works on.
        Case again = makeCase(nId, fresh);
        std::unique_ptr<MUCommand> pCommand(commandOf(fresh, nId, again.lsParams));
        if (again.bDrawsId) {
            pCommand->redo();
            pCommand->undo();
        }
        const QJsonObject joBefore = savedProject(fresh.document);
        pCommand->redo();
        const QJsonObject joAfter = savedProject(fresh.document);
        pCommand->undo();
        // The redo part shows the first thing the action changes, the undo part the first thing it
        // fails to bring back. The undo part stays empty if this shorter sequence restores the
        // project.
        QFAIL(qPrintable(strError + "\nredo: " + firstDifference(joBefore, joAfter)
                         + "\nundo: " + firstDifference(joBefore, savedProject(fresh.document))));
    }
    if (bMoves) {
        // The command deletes the object exactly when it is out of the model. For case 1 that is
        // the undone state; for case 2, which removes C, it is the done state.
        const bool bOut = bDestroyUndone ? !c.bOutAfterRedo : c.bOutAfterRedo;
        QCOMPARE(c.pMoved.isNull(), bOut);
    }
    // The project still saves with everything it holds.
    QVERIFY(!savedProject(p.document).isEmpty());
}

void TestMessages::edgeForms_data()
{
    // The string selects a branch in edgeForms(). "missing label" is handled by the final else, so
    // a misspelt name would run as that case.
    QTest::addColumn<QString>("strCase");
    QTest::newRow("top-level removal names the scene") << "remove A";
    QTest::newRow("scene's own animation") << "scene animation";
    QTest::newRow("playback action on an ordinary animation") << "ordinary playback";
    QTest::newRow("anchor edit off any keyframe") << "free path";
    QTest::newRow("auto-orient without a motion path") << "no location";
    QTest::newRow("moving a missing label") << "missing label";
}

// The forms for objects that are missing or of another kind, announced by
// a command run forwards.
void TestMessages::edgeForms()
{
    QFETCH(QString, strCase);
    MessageProject p;
    // The path lives on the stack and is declared before the command, so the command that points
    // to it is destroyed first.
    MUMotionPath freePath;
    freePath.addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), 0));
    int nId = 0;
    QList<MUCmdParam *> lsParams;
    QJsonArray jaExpected;
    if (strCase == "remove A") {
        nId = 2;
        // No parent element is passed for A, unlike C in case 2. The message then names the scene
        // and the 8 in the places of the parent's id and type.
        lsParams = {new MUCmdParam(p.pA, false), new MUCmdParam(0), new MUCmdParam(p.pScene, false)};
        jaExpected = {integer(p.pA->getId()), integer(-1), integer(p.pScene->getId()), integer(8)};
    } else if (strCase == "scene animation") {
        auto *pSceneAnimation = new MUAnimation(p.pScene);
        p.pMain->addAnimation(pSceneAnimation, kBase);
        nId = 18;
        lsParams = {new MUCmdParam(pSceneAnimation, false), new MUCmdParam(p.pMain, false), new MUCmdParam(kBase)};
        // An animation of the scene itself belongs to no element, so it is announced with the id
        // 0.
        jaExpected = {object({{"el", 0}})};
    } else if (strCase == "ordinary playback") {
        // The action expects a playback animation but gets A's ordinary one. jaExpected stays
        // empty here, as it does for "free path" and "no location": the message is sent, with no
        // parameters.
        nId = 56;
        lsParams = {new MUCmdParam(p.pAnimation, false),
                    new MUCmdParam(MessageProject::newPlaybackEvent(300), true)};
    } else if (strCase == "free path") {
        nId = 31;
        lsParams = {new MUCmdParam(&freePath, false), new MUCmdParam(freePath.getAnchorPointAt(0), false),
                    new MUCmdParam(200)};
    } else if (strCase == "no location") {
        nId = 69;
        lsParams = {new MUCmdParam(static_cast<MUAnimation *>(p.pPlayback), false), new MUCmdParam(true)};
    } else {
        nId = 16;
        lsParams = {new MUCmdParam(p.pMain, false), new MUCmdParam(QStringLiteral("Nope")), new MUCmdParam(900)};
        // The requested 900 is not echoed. A label that does not exist has the time -1, and the
        // check at the end confirms that the move did not create it.
        jaExpected = {object({{"labelName", "Nope"}, {"newTimeStamp", -1}})};
    }
    MessageLog log(&p.document);
    std::unique_ptr<MUCommand> pCommand(commandOf(p, nId, lsParams));
    pCommand->redo();
    const QJsonObject joWant = envelope(nId, false, jaExpected);
    const QJsonObject joGot = messageOf(log, nId);
    QVERIFY2(joGot == joWant, qPrintable(QString("\n got %1\nwant %2").arg(compact(joGot), compact(joWant))));
    const QString strMismatch = textMismatch(log);
    QVERIFY2(strMismatch.isEmpty(), qPrintable(strMismatch));
    if (strCase == "missing label")
        QCOMPARE(p.pMain->getLabelValue(QStringLiteral("Nope")), -1);
}

void TestMessages::everyCaseFitsItsRow_data()
{
    // The rows are shared so that the table check covers the same ids as the message check.
    announcedForms_data();
}

// The action table agrees with the cases above: each id is an editing id
// whose rule for each direction accepts the parameters that the case holds
// before a run in that direction.
void TestMessages::everyCaseFitsItsRow()
{
    QFETCH(int, nId);
    const MUActionTable::Row *pRow = MUActionTable::commandRow(nId);
    // A failed QVERIFY leaves the test, so the row is not dereferenced when the table lacks the
    // id.
    QVERIFY(pRow);
    QVERIFY(!pRow->bNotice);
    QVERIFY(!MUActionTable::isNoticeId(nId));
    MessageProject p;
    Case c = makeCase(nId, p);
    QVERIFY(pRow->forward.accepts(c.lsParams.size()));
    std::unique_ptr<MUCommand> pCommand(commandOf(p, nId, c.lsParams));
    // This is a reference to the list inside the action, not a copy, so its size is current after
    // each run. It has to be read while pCommand still exists.
    const QList<MUCmdParam *> &lsParams = pCommand->getActions().first()->m_lsParams;
    pCommand->redo();
    QVERIFY2(pRow->backward.accepts(lsParams.size()), qPrintable(QString::number(lsParams.size())));
    pCommand->undo();
    QVERIFY2(pRow->forward.accepts(lsParams.size()), qPrintable(QString::number(lsParams.size())));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
MUREL_TEST(TestMessages)
#include "tst_messages.moc"
