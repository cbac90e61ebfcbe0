/*
 * Checks how a JSON packet from the canvas becomes edits of a document. Small helpers build action
 * records, Fixture wraps them in a packet, and MUCanvasEdits turns the packet into two commands: a
 * local one that runs once and an undoable one that goes onto the stack. The tests then compare
 * the model, the number and title of the undo steps, and often the model again after undo and
 * redo. A test that needs a document builds its own Fixture, so none depends on the order in which
 * the tests run.
 */
#include "testregistry.h"
#include "commandfixtures.h"
#include "layoutkeys.h"

#include "commands/canvas/mucanvasedits.h"
#include "commands/canvas/mucanvaspacket.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtWidgets/QUndoStack>

#include <QtTest>

namespace {


// Tags a value with its kind. As used here, 1 goes with integers, 2 with doubles, 4 with booleans,
// 5 with strings, 11 with an element object and 33 with a list of integers. The tag is not checked
// against the value, which lets the hostile rows pair tag 1 with the string "500".
QJsonObject param(int nKind, const QJsonValue &jv)
{
    return {{"type", nKind}, {"value", jv}};
}

// Parameters have no names, so their order is the whole contract and one left out shifts those
// behind it. The isUndoCmd flag is false in every record, yet a geometry record still gives an
// undo step: the flag does not stand for undoability.
QJsonObject record(int nCmd, const QJsonArray &jaParams)
{
    return {{"cmd", nCmd}, {"isUndoCmd", false}, {"params", jaParams}};
}

// The property ids travel as one list and the values follow as separate parameters in the same
// order: {0, 4} with {250, 80} sets the left position to 250 and the width to 80. The two lists
// are not checked for equal length, and the "1000 count" row uses that to send three ids with two
// values.
QJsonObject geometry(int nId, const QList<int> &lsIds, const QList<double> &lsValues)
{
    QJsonArray jaIds;
    for (int n : lsIds)
        jaIds.append(n);
    QJsonArray ja{param(1, nId), param(1, 0), param(1, 0), param(1, 0), param(33, jaIds)};
    for (double d : lsValues)
        ja.append(param(2, d));
    return record(1000, ja);
}

// The record carries the text's whole state, so "Hello" and the colour 67, 67, 67, 255 go along
// even when a test cares only about the font size or the family.
QJsonObject text(int nId, int nFontSize, const QString &strFamily)
{
    QJsonArray ja{param(1, nId), param(5, "Hello"), param(4, false), param(4, false), param(4, false),
                  param(4, false), param(1, nFontSize), param(5, strFamily)};
    for (int n : {67, 67, 67, 255, 0, 0, 0, 0})
        ja.append(param(1, n));
    ja.append(param(1, 0));
    ja.append(param(1, 0));
    return record(1008, ja);
}

// A text record with the given text colour (red, green, blue, alpha).
QJsonObject coloured(int nId, const QString &strFamily, const QList<int> &lsColour)
{
    QJsonArray ja{param(1, nId), param(5, "Hello"), param(4, false), param(4, false), param(4, false),
                  param(4, false), param(1, 18), param(5, strFamily)};
    // lsColour has to hold exactly four numbers. The four zeros and the parameters after them are
    // read by position, so a shorter list would move them all.
    for (int n : lsColour + QList<int>{0, 0, 0, 0})
        ja.append(param(1, n));
    ja.append(param(1, 0));
    ja.append(param(1, 0));
    return record(1008, ja);
}

// An anchor record: 29 or 32 with position, both control points and, for
// 29, the key time, for 32 the keep-transitions flag when given.
QJsonObject anchor(int nCmd, int nId, int nIndex, QPointF pt, QPointF pt1, QPointF pt2, const QJsonValue &jvLast)
{
    QJsonArray ja{param(1, nId), param(1, nIndex), param(2, pt.x()), param(2, pt.y()), param(2, pt1.x()),
                  param(2, pt1.y()), param(2, pt2.x()), param(2, pt2.y())};
    // The JSON type of jvLast decides the tail: a boolean goes out with tag 4, another value with
    // tag 1, and null or undefined adds nothing. QJsonValue(true) thus gives nine parameters and
    // QJsonValue() eight.
    if (jvLast.isBool())
        ja.append(param(4, jvLast));
    else if (!jvLast.isNull() && !jvLast.isUndefined())
        ja.append(param(1, jvLast));
    return record(nCmd, ja);
}

// One scene with a box and a text; breakpoints on request.
struct Fixture {
    MUDocument document;
    // Plain pointers that Fixture does not delete. The scene is handed to the document's scene
    // manager and both elements to the scene.
    MUScene *pScene = nullptr;
    MUElement *pBox = nullptr;
    MUText *pText = nullptr;
    // Passed to buildFromPacket as the origin of the edit. Only its address matters: the selection
    // test looks for it in the update info the document sends out.
    QObject sender;

    Fixture()
    {
        // The width matters to the breakpoint tests: 800 px lies in layout 2's range, which begins
        // at 500 px, and drops out of it when that start moves to 900 px.
        document.setWidth(800);
        document.setHeight(600);
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        // Box first, then text, in every Fixture. The hostile rows carry the box id of a different
        // Fixture, so the order and number of elements created here must not vary from one to the
        // next.
        pBox = MUElementFactory::createElement(MU::ElementDiv);
        pScene->addElement(pBox, -1, nullptr);
        // 100 is the reference value of the move tests: undo has to come back to it, and the "same
        // value" row sends exactly this number.
        pBox->setPositionX(100);
        pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pScene->addElement(pText, -1, nullptr);
    }
    // Horizontal layouts 1 (from 0 px) and 2 (from 500 px), each a copy of
    // the base layout.
    void addBreakpoints()
    {
        MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
        pBreakpoints->addHorizontal(0, 1);
        pBreakpoints->addHorizontal(500, 2);
        // The scene needs its layouts prepared as well as its two elements. Elements added after
        // this call are not covered, which is why the free-form test can check that an inserted
        // shape brings all three layouts itself.
        for (MUElement *pElement : {static_cast<MUElement *>(pScene), pBox, static_cast<MUElement *>(pText)})
            pElement->prepareLayoutProperty(pBreakpoints->getAllBreakpointIds(false), true, kBase);
    }
    MUTimeline *timeline() const { return pScene->getTimelineManager()->getCurrentTimeline(); }
    // Without further arguments the edit goes to the base layout with responsive mode off. Passing
    // true and LayoutKey(1, 0) aims it at horizontal layout 1. The scene id comes from this
    // fixture, and symbolResourceId is always sent as -1.
    QByteArray packet(const QJsonArray &jaActions, bool bResponsive = false, LayoutKey layout = kBase) const
    {
        return QJsonDocument(QJsonObject{{"actions", jaActions},
                                         {"sceneId", pScene->getId()},
                                         {"symbolResourceId", -1},
                                         {"responsive", bResponsive},
                                         {"hLayoutId", layout.first},
                                         {"vLayoutId", layout.second}})
            .toJson(QJsonDocument::Compact);
    }
    // As the canvas does it: local records once, the rest onto the stack.
    void submit(const QByteArray &baPacket)
    {
        // Either command may be null, and a packet that is refused leaves no undo step. A packet
        // can also fill both: a stage width of 1024 together with a move runs the width at once
        // and puts only the move onto the stack.
        MUCanvasEdits::Commands commands = MUCanvasEdits(&document).buildFromPacket(baPacket, &sender);
        if (commands.pLocal) {
            // The local command never reaches the undo stack, so it is run and deleted here by
            // hand. It runs before the undoable command is submitted.
            commands.pLocal->redo();
            delete commands.pLocal;
        }
        if (commands.pCommand)
            document.submitCommand(commands.pCommand, false);
    }
    // The text's property set as a path of the editor sets it: "field" (the
    // inspector), "text" (the canvas's text record, font size) or "nudge"
    // (the canvas's geometry record, Left or Top).
    void editText(const QString &strPath, MU::ElementProperty eProperty, double dValue)
    {
        if (strPath == "field") {
            // The inspector's path uses no packet: the command is built directly, with an action
            // that records the value on the current timeline for the base layout.
            auto *pCommand = new MUCommand(&document, QStringLiteral("Edit"), nullptr, nullptr);
            pCommand->createActionsToRecordKeyframe(timeline(), pText, eProperty, kBase, dValue, true);
            document.submitCommand(pCommand, true);
        } else if (strPath == "text") {
            // eProperty plays no part on this path. The value is cut to an integer and sent as the
            // font size, with the text's present family so that the family does not change too.
            submit(packet({text(pText->getId(), int(dValue), pText->getFontFamily())}));
        } else {
            // Left maps to id 0 and any other property to id 2, so Top is the only other property
            // this path can be used for.
            submit(packet({geometry(pText->getId(), {eProperty == MU::PropLeft ? 0 : 2}, {dValue})}));
        }
    }
    // The actions a packet builds, the command left unrun.
    QList<int> built(const QByteArray &baPacket)
    {
        // Neither command is run or submitted, so both are deleted here, and the ids have to be
        // read before that. Only the undoable command is listed, and a local one is dropped
        // unseen. The caller can submit the same packet afterwards.
        MUCanvasEdits::Commands commands = MUCanvasEdits(&document).buildFromPacket(baPacket, &sender);
        const QList<int> lsIds = actionIds(commands.pCommand);
        delete commands.pLocal;
        delete commands.pCommand;
        return lsIds;
    }
    // The box moves along a path of key anchors at 0 and 1000 ms in each
    // layout given (the layout's Location following the base).
    MUMotionPathKeyframe *addPath(LayoutKey layout)
    {
        timeline()->addAnimation(new MUAnimation(pBox), layout);
        auto *pKeyframe = new MUMotionPathKeyframe(pBox, layout);
        MUMotionPath *pPath = pKeyframe->getMotionPath();
        // The arguments are the position, the two control points and the key time, in the order
        // the anchor records use. The second anchor, index 1 at (200, 0) and 1000 ms, is the one
        // the anchor rows move or insert in front of.
        pPath->addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(0, 0), QPointF(0, 50), 0));
        pPath->addAnchorPoint(1, new MUAnchorPoint(QPointF(200, 0), QPointF(200, 50), QPointF(200, 0), 1000));
        // The key values repeat the times and positions of the two anchors. A test that moves a
        // key anchor therefore expects two changes, one to the anchor and one to the key value of
        // the same time.
        pKeyframe->addKeyValue(new MUKeyValue(0, QPointF(0, 0)), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(1000, QPointF(200, 0)), QEasingCurve::Linear, true);
        timeline()->addPropAnimation(pBox, pKeyframe, layout);
        return pKeyframe;
    }
    // Counts the commands held by the stack, including those already undone, so the number does
    // not fall after an undo. Tests read it right after a submit; the mutation test uses index()
    // instead, which does fall.
    int steps() const { return document.getUndoStack()->count(); }
    // A snapshot for byte-by-byte comparison of the scene, the breakpoints and the stage size. The
    // current layout and responsive mode are not added here, so a test that cares about them has
    // to check them separately.
    QByteArray state() const
    {
        QJsonObject joScene;
        pScene->serialize(joScene);
        QJsonObject joBreakpoints;
        document.getBreakpointManager()->serialize(joBreakpoints);
        return QJsonDocument(QJsonObject{{"scene", joScene},
                                         {"bp", joBreakpoints},
                                         {"w", document.getWidth()},
                                         {"h", document.getHeight()}})
            .toJson(QJsonDocument::Compact);
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills a table first, and
// the slot of the same name then runs once per row. QFETCH finds a column by its name and type, so
// a renamed variable or a changed column type has to be altered in both slots.
class TestCanvasPackets : public QObject
{
    Q_OBJECT
private slots:
    void selectionKeepsTheCanvasAsSender()
    {
        Fixture f;
        QList<QObject *> lsSenders;
        // The signal hands over a plain QObject and the cast is unchecked, so this relies on the
        // document sending MUUpdateViewInfo objects. The sender is copied out inside the handler,
        // so the info object need not outlive the signal.
        connect(&f.document, &IDocument::dataChanged, this, [&lsSenders](QObject *pInfo) {
            lsSenders << static_cast<MUUpdateViewInfo *>(pInfo)->sender;
        });
        f.submit(f.packet({record(33, {param(1, f.pBox->getId()), param(4, true)})}));
        QVERIFY(f.pBox->isSelected());
        QVERIFY(!lsSenders.isEmpty());
        QCOMPARE(lsSenders.first(), &f.sender);
    }

    void stageSizeRunsOnceAndMoveIsUndoable()
    {
        Fixture f;
        // One packet with both kinds of record. The stage width is local and the move is undoable,
        // so there is a single step, and undoing it puts the box back at 100 while the width stays
        // 1024.
        f.submit(f.packet({record(59, {param(1, 1024)}), geometry(f.pBox->getId(), {0}, {150})}));
        QCOMPARE(f.document.getWidth(), 1024);
        QCOMPARE(f.steps(), 1);
        QCOMPARE(f.document.getUndoStack()->text(0), QStringLiteral("Change Geometry"));
        QCOMPARE(f.pBox->getPositionX(), 150.0);
        f.document.getUndoStack()->undo();
        QCOMPARE(f.pBox->getPositionX(), 100.0);
        QCOMPARE(f.document.getWidth(), 1024);
    }

    void textAndGeometryInEitherOrderAreChangeText()
    {
        for (bool bTextFirst : {true, false}) {
            // A fresh fixture for each order, otherwise the second round would find two steps and
            // read the title of the first.
            Fixture f;
            const QJsonObject joMove = geometry(f.pText->getId(), {0}, {30});
            const QJsonObject joText = text(f.pText->getId(), 24, "Arial");
            f.submit(f.packet(bTextFirst ? QJsonArray{joText, joMove} : QJsonArray{joMove, joText}));
            QCOMPARE(f.steps(), 1);
            // A move alone is titled "Change Geometry". Once a text record is in the packet the
            // title is "Change Text", whichever record comes first.
            QCOMPARE(f.document.getUndoStack()->text(0), QStringLiteral("Change Text"));
            QCOMPARE(f.pText->getFontSize(), 24);
        }
    }

    void currentLayoutSwitchesWithoutStep()
    {
        Fixture f;
        f.addBreakpoints();
        // The record names horizontal layout 2 and vertical layout 0. The switch changes how the
        // document is viewed and not its content, so the undo stack has to stay empty.
        f.submit(f.packet({record(92, {param(1, 2), param(1, 0), param(4, true)})}));
        QCOMPARE(f.steps(), 0);
        QVERIFY(f.document.isResponsiveMode());
        QCOMPARE(f.document.getCurrentLayoutId(false), LayoutKey(2, 0));
    }

    void breakpointSizeIsClampedAndUndoable()
    {
        Fixture f;
        f.addBreakpoints();
        // Past its neighbour's 500: clamped to 499.
        f.submit(f.packet({record(91, {param(1, 0), param(1, 1), param(1, 900)})}));
        QCOMPARE(f.steps(), 1);
        QCOMPARE(f.document.getUndoStack()->text(0), QStringLiteral("Update Breakpoint"));
        QCOMPARE(f.document.getBreakpointManager()->getHBreakpoint(1), 499);
        f.document.getUndoStack()->undo();
        QCOMPARE(f.document.getBreakpointManager()->getHBreakpoint(1), 0);
    }

    void hostilePacketsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("baPacket");
        // Serves only to supply ids and to wrap records. The rows keep finished bytes, so nothing
        // refers to this fixture once the slot returns.
        Fixture f;
        const int nBox = f.pBox->getId();
        const auto wrap = [&f](const QJsonObject &jo) { return f.packet({jo}); };
        QTest::newRow("not json") << QByteArray("{actions: [");
        QTest::newRow("array") << QByteArray("[1, 2, 3]");
        // Written out by hand because packet() would add the symbolResourceId that this row is
        // meant to lack.
        QTest::newRow("no symbol") << QJsonDocument(QJsonObject{{"actions", QJsonArray{geometry(nBox, {0}, {5})}}})
                                          .toJson(QJsonDocument::Compact);
        QTest::newRow("1009 short") << wrap(record(1009, {param(1, nBox), param(1, 5), param(2, 1), param(2, 2)}));
        // Three ids with two values. The record has to be refused as a whole, not applied as far
        // as the values reach.
        QTest::newRow("1000 count") << wrap(geometry(nBox, {0, 2, 4}, {1, 2}));
        QTest::newRow("shape short")
            << wrap(record(1, {param(11, QJsonObject{{"type", 9}, {"path", QJsonObject{{"l", 0}, {"t", 0}, {"w", 10}, {"h", 10}}}}),
                               param(1, 1), param(1, 3), param(2, 0.5)}));
        // The element id is right and only its tag is wrong, 2 in place of 1. The reader must not
        // convert between the kinds.
        QTest::newRow("wrong kind") << wrap(record(33, {param(2, nBox), param(4, true)}));
        QTest::newRow("string number") << wrap(record(59, {param(1, "500")}));
        // 1e308 is still a finite double, so it gets through JSON parsing and a plain check for
        // infinity. It has to be refused for its size.
        QTest::newRow("huge number") << wrap(geometry(nBox, {0}, {1e308}));
        QTest::newRow("huge int") << wrap(record(59, {param(1, 1e308)}));
        QTest::newRow("stage 0") << wrap(record(59, {param(1, 0)}));
        QTest::newRow("stage -5") << wrap(record(60, {param(1, -5)}));
        // The breakpoints set up by the test have horizontal ids 1 and 2, so 77 names no layout.
        QTest::newRow("92 unknown") << wrap(record(92, {param(1, 77), param(1, 0), param(4, true)}));
        QTest::newRow("91 none") << wrap(record(91, {param(1, 0), param(1, 77), param(1, 300)}));
        QTest::newRow("bad path") << wrap(record(1037, {param(1, nBox), param(5, "[[1,2,3]]")}));
        // Property 0 is given twice, with 1 and with 2. Neither value may win.
        QTest::newRow("repeated id") << wrap(geometry(nBox, {0, 0}, {1, 2}));
        QTest::newRow("unit out of enum") << wrap(geometry(nBox, {90}, {3}));
        QTest::newRow("negative element") << wrap(record(33, {param(1, -1), param(4, true)}));
        QTest::newRow("unknown id") << wrap(record(2, {param(1, nBox)}));
        QTest::newRow("empty") << f.packet({});
        QTest::newRow("scene insert")
            << wrap(record(1, {param(11, QJsonObject{{"type", 8}, {"path", QJsonObject{{"l", 0}, {"t", 0}, {"w", 1}, {"h", 1}}}})}));
    }
    void hostilePacketsChangeNothing()
    {
        QFETCH(QByteArray, baPacket);
        Fixture f;
        f.addBreakpoints();
        // The rows were written for another fixture: same ids, same scene id.
        const QByteArray baBefore = f.state();
        // The submit also runs a local command if one was built, and that would leave no step. The
        // comparison of the whole state is what catches, for example, a stage width that changed.
        f.submit(baPacket);
        QCOMPARE(f.steps(), 0);
        QCOMPARE(f.state(), baBefore);
        // Layout and responsive mode are not added to state(), so the "92 unknown" row needs these
        // two checks.
        QCOMPARE(f.document.getCurrentLayoutId(false), kBase);
        QVERIFY(!f.document.isResponsiveMode());
    }

    void mutatedPacketsNeverCrashAndUndoRestores()
    {
        Fixture f;
        f.addBreakpoints();
        const QByteArray baValid = f.packet({geometry(f.pBox->getId(), {0, 2, 4}, {10, 20, 30}),
                                             text(f.pText->getId(), 30, "Arial"),
                                             record(33, {param(1, f.pBox->getId()), param(4, true)})});
        // The seed is fixed, so every run damages the packet in the same way and a failure can be
        // repeated.
        QRandomGenerator random(30);
        for (int i = 0; i < 300; ++i) {
            QByteArray ba = baValid;
            const int nChanges = 1 + random.bounded(4);
            // One to four bytes are replaced by printable characters, codes 32 to 126. Often the
            // JSON breaks, but a changed digit or id can leave a well-formed packet with another
            // meaning, and that reaches further into the code.
            for (int k = 0; k < nChanges; ++k)
                ba[random.bounded(ba.size())] = char(random.bounded(32, 127));
            // Only the box geometry and font size are compared, the values the undoable records of
            // the valid packet aim at. Local records are not undone, so what they change may stay
            // from one round to the next.
            const QList<double> lsBefore{f.pBox->getPositionX(), f.pBox->getPositionY(), f.pBox->getSizeW(),
                                         double(f.pText->getFontSize())};
            // index() goes from 0 to 1 with a submit and back to 0 with the undo, while count()
            // would stay at 1. Comparing the index shows whether this packet added a step, so undo
            // is called only when there is one to take back.
            const int nSteps = f.document.getUndoStack()->index();
            f.submit(ba);
            if (f.document.getUndoStack()->index() > nSteps)
                f.document.getUndoStack()->undo();
            const QList<double> lsAfter{f.pBox->getPositionX(), f.pBox->getPositionY(), f.pBox->getSizeW(),
                                        double(f.pText->getFontSize())};
            QCOMPARE(lsAfter, lsBefore);
        }
    }

    void responsiveMoveOwnsOrKeepsInheritance_data()
    {
        QTest::addColumn<double>("dLeft");
        QTest::addColumn<bool>("bAuto");
        QTest::addColumn<bool>("bInherit");
        QTest::newRow("moved") << 120.0 << false << false;
        // 100 is what layout 1 already shows through the base layout. Sending the same number must
        // not turn the inherited value into one of its own.
        QTest::newRow("same value") << 100.0 << false << true;
        // With auto keyframes on, the new value goes into a key of layout 1's animation. The plain
        // property goes on inheriting, although the position read for that layout is 120.
        QTest::newRow("auto keyframes") << 120.0 << true << true;
    }
    void responsiveMoveOwnsOrKeepsInheritance()
    {
        QFETCH(double, dLeft);
        QFETCH(bool, bAuto);
        QFETCH(bool, bInherit);
        Fixture f;
        f.addBreakpoints();
        f.document.setAutoKeyframeMode(bAuto);
        f.submit(f.packet({geometry(f.pBox->getId(), {0}, {dLeft})}, true, LayoutKey(1, 0)));
        QCOMPARE(f.pBox->isInherit(MU::PropLeft, LayoutKey(1, 0)), bInherit);
        QCOMPARE(f.pBox->getPositionX(LayoutKey(1, 0)), dLeft);
        QCOMPARE(f.pBox->getPositionX(kBase), 100.0);
        MUAnimation *pAnimation = f.timeline()->getAnimation(f.pBox, LayoutKey(1, 0));
        const bool bKeyed = pAnimation && pAnimation->getKeyframe(MU::PropLeft);
        // Only the "auto keyframes" row may leave a Left key. The other two run with the mode off,
        // and there the animation itself may be missing, hence the null check above.
        QCOMPARE(bKeyed, bAuto && dLeft != 100.0);
    }

    void percentValuesAreStoredAsFractions()
    {
        Fixture f;
        f.pBox->setUnitX(MU::UnitPercent);
        f.pBox->setUnitW(MU::UnitAuto);
        // The canvas sends percent numbers and the model keeps fractions: 25 becomes 0.25 for a
        // percent position, and for a width with the automatic unit too. Scale is divided by 100
        // as well, so 150 becomes 1.5.
        f.submit(f.packet({geometry(f.pBox->getId(), {0, 4, 7}, {25, 25, 150})}));
        QCOMPARE(f.pBox->getPositionX(), 0.25);
        QCOMPARE(f.pBox->getSizeW(), 0.25);
        QCOMPARE(f.pBox->getScaleX(), 1.5);
    }

    void recordingAtPlayheadAddsAStartKey_data()
    {
        QTest::addColumn<int>("nOtherEnd");
        QTest::addColumn<int>("nStartKey");
        // The playhead stands at 2000 ms. Opacity ends at 1000 ms, before it, so the new Left
        // track starts at 1000 ms, where the animation ended so far.
        QTest::newRow("others end before") << 1000 << 1000;
        // Opacity runs on to 3000 ms, past the playhead. There is no earlier end to start from, so
        // the start key goes to 0 ms.
        QTest::newRow("others end after") << 3000 << 0;
    }
    void recordingAtPlayheadAddsAStartKey()
    {
        QFETCH(int, nOtherEnd);
        QFETCH(int, nStartKey);
        Fixture f;
        f.document.setAutoKeyframeMode(true);
        auto *pAnimation = new MUAnimation(f.pBox);
        f.timeline()->addAnimation(pAnimation, kBase);
        // Opacity is here only to give the animation a length. Left has no keys before the submit,
        // which is what makes a start key necessary.
        auto *pOpacity = new MUKeyframe(MU::PropOpacity, f.pBox, kBase);
        pOpacity->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, true);
        pOpacity->addKeyValue(new MUKeyValue(nOtherEnd, 0.5), QEasingCurve::Linear, true);
        f.timeline()->addPropAnimation(f.pBox, pOpacity, kBase);
        f.timeline()->setCurrentTime(2000);
        f.submit(f.packet({geometry(f.pBox->getId(), {0}, {180})}));
        MUKeyframe *pLeft = pAnimation->getKeyframe(MU::PropLeft);
        QVERIFY(pLeft);
        QCOMPARE(pLeft->getKeyValues().size(), 2);
        QCOMPARE(pLeft->getKeyValues().at(0)->getTime(), nStartKey);
        // The start key holds the position before the edit, 100, and the key at the playhead the
        // new one, 180. Without the start key the old value would be lost from the track.
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 100.0);
        QCOMPARE(pLeft->getKeyValues().at(1)->getTime(), 2000);
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 180.0);
        f.document.getUndoStack()->undo();
        // The whole Left track came with the edit, so undo has to remove it and not just empty it.
        QVERIFY(!pAnimation->getKeyframe(MU::PropLeft));
        QCOMPARE(f.pBox->getPositionX(), 100.0);
        f.document.getUndoStack()->redo();
        QCOMPARE(f.pBox->getPositionX(), 180.0);
    }

    // Two edits of one gesture at 3199 ms, each by its own path, on a text
    // whose Rotate Z keys end at 1000 ms: each recorded property starts
    // where Rotate Z ends, whichever came first.
    void everyPropertyOfAGestureStartsWhereTheAnimationEnded_data()
    {
        QTest::addColumn<QString>("strFirst");
        QTest::addColumn<QString>("strSecond");
        QTest::newRow("nudge right, nudge down") << "nudge" << "nudge";
        QTest::newRow("nudge right, field Top") << "nudge" << "field";
        QTest::newRow("field Left, nudge down") << "field" << "nudge";
        QTest::newRow("field Left, field Top") << "field" << "field";
        QTest::newRow("nudge right, font size") << "nudge" << "text";
    }
    void everyPropertyOfAGestureStartsWhereTheAnimationEnded()
    {
        QFETCH(QString, strFirst);
        QFETCH(QString, strSecond);
        Fixture f;
        f.document.setAutoKeyframeMode(true);
        auto *pAnimation = new MUAnimation(f.pText);
        f.timeline()->addAnimation(pAnimation, kBase);
        auto *pRotate = new MUKeyframe(MU::PropRotateZ, f.pText, kBase);
        pRotate->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
        pRotate->addKeyValue(new MUKeyValue(1000, 90.0), QEasingCurve::Linear, true);
        f.timeline()->addPropAnimation(f.pText, pRotate, kBase);
        f.timeline()->setCurrentTime(3199);
        // A known size, so that the "font size" row sends a real change to 24 and its start key
        // can be expected to hold 18.
        f.pText->setFontSize(18);
        // Read before either edit, because the start key of the second property has to hold the
        // value from before the gesture.
        const double dLeft = f.pText->getPositionX();
        const double dTop = f.pText->getPositionY();
        f.editText(strFirst, MU::PropLeft, dLeft + 1);
        const MU::ElementProperty eSecond = strSecond == "text" ? MU::PropFontSize : MU::PropTop;
        f.editText(strSecond, eSecond, strSecond == "text" ? 24 : dTop + 1);
        for (MU::ElementProperty eProperty : {MU::PropLeft, eSecond}) {
            MUKeyframe *pKeyframe = pAnimation->getKeyframe(eProperty);
            QVERIFY(pKeyframe);
            QList<int> lsTimes;
            for (MUKeyValue *pKey : pKeyframe->getKeyValues())
                lsTimes << pKey->getTime();
            // The first edit puts a key at 3199 ms, so from then on the animation as a whole ends
            // there. The second property must still start at 1000 ms, where Rotate Z ends, and not
            // at the end that the first edit has just made.
            QCOMPARE(lsTimes, (QList<int>{1000, 3199}));
        }
        QCOMPARE(pAnimation->getKeyframe(eSecond)->getKeyValues().first()->getValue().toDouble(),
                 strSecond == "text" ? 18.0 : dTop);
    }

    void fontSizeShiftsKeysBetweenThem()
    {
        Fixture f;
        auto *pAnimation = new MUAnimation(f.pText);
        f.timeline()->addAnimation(pAnimation, kBase);
        auto *pSize = new MUKeyframe(MU::PropFontSize, f.pText, kBase);
        pSize->addKeyValue(new MUKeyValue(0, 10), QEasingCurve::Linear, true);
        pSize->addKeyValue(new MUKeyValue(2000, 30), QEasingCurve::Linear, true);
        f.timeline()->addPropAnimation(f.pText, pSize, kBase);
        f.timeline()->setCurrentTime(1000);
        f.pText->setFontSize(18);
        f.submit(f.packet({text(f.pText->getId(), 24, f.pText->getFontFamily())}));
        // The change is measured from the size the text had, 18, and not from the 20 that lies
        // midway between the keys at 1000 ms. 24 - 18 = 6 is added to each key: 10 becomes 16 and
        // 30 becomes 36. No key is added at the playhead.
        QCOMPARE(pSize->getKeyValues().at(0)->getValue(), QVariant(16.0));
        QCOMPARE(pSize->getKeyValues().at(1)->getValue(), QVariant(36.0));
        // A key also keeps a separate minus value, which has to shift along with the main one.
        QCOMPARE(pSize->getKeyValues().at(1)->getValueMinus().toDouble(), 36.0);
    }

    void quotedFamilyIsNoOverride()
    {
        Fixture f;
        f.addBreakpoints();
        // The family setter takes no layout, so the text's current layout is switched for the call
        // and then put back to the base.
        f.pText->setCurrentLayoutID(LayoutKey(1, 0));
        f.pText->setFontFamily(QStringLiteral("Open Sans"));
        f.pText->setCurrentLayoutID(kBase);
        f.submit(f.packet({text(f.pText->getId(), 18, "'Open Sans'")}, true, LayoutKey(1, 0)));
        // Quotes around a name are CSS notation and no part of the family, so 'Open Sans' equals
        // the stored Open Sans and property 51 goes on inheriting. Georgia below really differs
        // and ends the inheritance.
        QVERIFY(f.pText->isInherit(51, LayoutKey(1, 0)));
        f.submit(f.packet({text(f.pText->getId(), 18, "Georgia")}, true, LayoutKey(1, 0)));
        QVERIFY(!f.pText->isInherit(51, LayoutKey(1, 0)));
    }

    // A text edited on the canvas comes back with the family as the page
    // had it, its generic family after it: the project keeps its own.
    void thePagesFamilyIsNoChange_data()
    {
        QTest::addColumn<QString>("strFamily");
        QTest::addColumn<QString>("strPage");
        QTest::newRow("web-safe") << "Arial" << "'Arial', sans-serif";
        QTest::newRow("web font") << "Packet Hand" << "'Packet Hand', cursive";
    }
    void thePagesFamilyIsNoChange()
    {
        QFETCH(QString, strFamily);
        QFETCH(QString, strPage);
        Fixture f;
        // Makes "Packet Hand" known to the document as a web font. Its category "handwriting" is
        // what turns into the generic family cursive in the exported name.
        auto *pFont = new MUFontResource;
        pFont->setType(MUResource::ResourceFont);
        pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
        pFont->m_pGoogleFontInfo->setFamily(QStringLiteral("Packet Hand"));
        pFont->m_pGoogleFontInfo->setCategory(QStringLiteral("handwriting"));
        f.document.getResourceManager()->addResource(pFont);
        f.pText->setFontFamily(strFamily);
        QJsonArray jaText;
        f.pText->serializeTextToExport(jaText);
        // Confirms what the page receives before the same string is sent back, so the round trip
        // uses the real exported form.
        QCOMPARE(jaText.at(1).toString(), strPage);
        f.submit(f.packet({text(f.pText->getId(), 24, jaText.at(1).toString())}));
        // The new size shows that the record was applied. Otherwise an unchanged family could
        // simply mean that the packet was refused.
        QCOMPARE(f.pText->getFontSize(), 24);
        QCOMPARE(f.pText->getFontFamily(), strFamily);
        // Another family is a change.
        f.submit(f.packet({text(f.pText->getId(), 24, "'Georgia', serif")}));
        // A family that does differ is stored just as it was sent, with its quotes and generic
        // name.
        QCOMPARE(f.pText->getFontFamily(), QStringLiteral("'Georgia', serif"));
    }

    // Whatever was selected, the drawn element is the selection alone, and
    // undo takes it away without bringing the old selection back.
    void aDrawnElementIsTheSelectionAlone_data()
    {
        QTest::addColumn<QJsonArray>("jaParams");
        // The element description is the same for all three rows apart from its type. What follows
        // it in the record differs: nothing for the box, two integers for the ellipse, and a shape
        // type and a path for the free-form line.
        const auto element = [](int nKind) {
            return param(11, QJsonObject{{"type", nKind},
                                         {"path", QJsonObject{{"l", 5}, {"t", 5}, {"w", 50}, {"h", 40}}},
                                         {"id", 0},
                                         {"shapeType", 0}});
        };
        QTest::newRow("box") << QJsonArray{element(5)};
        QTest::newRow("ellipse") << QJsonArray{element(9), param(1, 1), param(1, 0)};
        QTest::newRow("free-form line")
            << QJsonArray{element(11), param(1, 590), param(5, "[[0,0,0,0,0,0,1],[50,50,50,50,50,50]]")};
    }
    void aDrawnElementIsTheSelectionAlone()
    {
        QFETCH(QJsonArray, jaParams);
        Fixture f;
        f.pBox->setSelected(true);
        f.pText->setSelected(true);
        f.submit(f.packet({record(1, jaParams)}));
        QCOMPARE(f.steps(), 1);
        MUElement *pNew = f.pScene->getChildren().last();
        // Had nothing been inserted, last() would return the text, so this rules out the old
        // elements before the selection is compared.
        QVERIFY(pNew != f.pBox && pNew != f.pText);
        QCOMPARE(f.pScene->getSelectedElements(true), QList<MUElement *>{pNew});
        f.document.getUndoStack()->undo();
        QVERIFY(f.pScene->getSelectedElements(true).isEmpty());
    }

    void openFreeformLineGetsABorder_data()
    {
        QTest::addColumn<int>("nShapeType");
        QTest::addColumn<QString>("strPath");
        QTest::addColumn<int>("nStartArrow");
        QTest::addColumn<int>("nEndArrow");
        QTest::addColumn<int>("nFill");
        QTest::newRow("line") << 590 << "[[0,0,0,0,0,0,1],[50,50,50,50,50,50]]" << 0 << 0 << 0;
        // The three open rows share one path, so the arrows depend on the shape type alone: 590
        // has none, 591 one at the end and 592 one at each end.
        QTest::newRow("double arrow") << 592 << "[[0,0,0,0,0,0,1],[50,50,50,50,50,50]]" << 1 << 1 << 0;
        QTest::newRow("arrow") << 591 << "[[0,0,0,0,0,0,1],[50,50,50,50,50,50]]" << 0 << 1 << 0;
        // This path returns to its starting point, and the shape is expected to get fill style 1
        // where the open ones get 0.
        QTest::newRow("closed") << 600 << "[[0,0,0,0,0,0],[50,0,50,0,50,0],[0,0,0,0,0,0]]" << 0 << 0 << 1;
    }
    void openFreeformLineGetsABorder()
    {
        QFETCH(int, nShapeType);
        QFETCH(QString, strPath);
        QFETCH(int, nStartArrow);
        QFETCH(int, nEndArrow);
        QFETCH(int, nFill);
        Fixture f;
        f.addBreakpoints();
        const int nBefore = f.pScene->getChildren().size();
        const QJsonObject joElement{{"type", 11}, {"path", QJsonObject{{"l", 5}, {"t", 5}, {"w", 50}, {"h", 50}}}};
        f.submit(f.packet({record(1, {param(11, joElement), param(1, nShapeType), param(5, strPath)})}));
        QCOMPARE(f.steps(), 1);
        QCOMPARE(f.document.getUndoStack()->text(0), QStringLiteral("Insert Freeform"));
        QCOMPARE(f.pScene->getChildren().size(), nBefore + 1);
        auto *pShape = dynamic_cast<MUFreeFormShape *>(f.pScene->getChildren().last());
        QVERIFY(pShape);
        // The base layout and the two added breakpoints. The insert has to prepare them all for
        // the new shape.
        QCOMPARE(pShape->getAllLayoutIds().size(), 3);
        QCOMPARE(int(pShape->getBackground()->getFillStyle()), nFill);
        // The border values are laid down for open lines only. For the closed row nothing is said
        // about its border.
        if (nFill == 0) {
            QCOMPARE(pShape->getBorder()->getColor(), QColor(74, 134, 232, 255));
            QCOMPARE(int(pShape->getBorder()->getStyle()), 1);
            QCOMPARE(pShape->getBorder()->getWidth(), 5);
        }
        MUFreeFormArrowStyle *pStyle = pShape->getArrowStyle();
        // A shape without arrows may have no arrow style at all, which counts as type 0 at both
        // ends.
        QCOMPARE(pStyle ? pStyle->m_nStartArrowType : 0, nStartArrow);
        QCOMPARE(pStyle ? pStyle->m_nEndArrowType : 0, nEndArrow);
        f.document.getUndoStack()->undo();
        QCOMPARE(f.pScene->getChildren().size(), nBefore);
    }

    void breakpointSizeMovingTheStageIntoAnotherRangeSwitchesTheLayout()
    {
        Fixture f;
        f.addBreakpoints();
        // Mode and layout are set on the document directly, so they leave nothing on the stack and
        // the count below covers the packet alone.
        f.document.setResponsiveMode(true);
        f.document.setCurrentLayoutId(LayoutKey(2, 0));
        // The 800 px stage falls below layout 2's new start of 900 px.
        f.submit(f.packet({record(91, {param(1, 0), param(1, 2), param(1, 900)})}, true, LayoutKey(2, 0)));
        QCOMPARE(f.steps(), 1);
        QCOMPARE(f.document.getUndoStack()->text(0), QStringLiteral("Update Breakpoint"));
        QCOMPARE(f.document.getBreakpointManager()->getHBreakpoint(2), 900);
        // Layout 1 now reaches from 0 to 899 px and takes in the 800 px stage. The switch belongs
        // to the same step as the new size, so one undo restores both 500 px and layout 2, and
        // redo switches again.
        QCOMPARE(f.document.getCurrentLayoutId(false), LayoutKey(1, 0));
        f.document.getUndoStack()->undo();
        QCOMPARE(f.document.getBreakpointManager()->getHBreakpoint(2), 500);
        QCOMPARE(f.document.getCurrentLayoutId(false), LayoutKey(2, 0));
        f.document.getUndoStack()->redo();
        QCOMPARE(f.document.getCurrentLayoutId(false), LayoutKey(1, 0));
    }

    void moveOnlyIsAMoveWithoutResizeOrScale_data()
    {
        QTest::addColumn<QList<int>>("lsIds");
        QTest::addColumn<bool>("bMoveOnly");
        QTest::newRow("left, top") << QList<int>{0, 2} << true;
        QTest::newRow("left, width") << QList<int>{0, 4} << false;
        // Having no resize or scale is not enough: the list must also contain an id that moves the
        // element, and rotation does not count as one.
        QTest::newRow("rotation alone") << QList<int>{11} << false;
        QTest::newRow("translate x") << QList<int>{84} << true;
        // Scale Z rules out a plain move just as a width or Scale X does, even next to a
        // translation.
        QTest::newRow("translate z, scale z") << QList<int>{86, 89} << false;
        QTest::newRow("top, scale x") << QList<int>{2, 7} << false;
    }
    void moveOnlyIsAMoveWithoutResizeOrScale()
    {
        QFETCH(QList<int>, lsIds);
        QFETCH(bool, bMoveOnly);
        QCOMPARE(MUCanvasEdits::isMoveOnly(lsIds), bMoveOnly);
    }

    // At a key time a move alone sets that key; a move that comes with a
    // resize shifts every key of the position by the same amount.
    void moveWithResizeShiftsEveryPositionKey_data()
    {
        QTest::addColumn<QList<int>>("lsIds");
        QTest::addColumn<QList<double>>("lsValues");
        QTest::addColumn<double>("dFirstKey");
        QTest::newRow("move only") << QList<int>{0, 2} << QList<double>{250, 0} << 100.0;
        // Left goes from 200 at the playhead to 250, a change of 50. With the resize the key at 0
        // ms takes the same 50 and goes from 100 to 150; in the row above it stays at 100.
        QTest::newRow("move and resize") << QList<int>{0, 4} << QList<double>{250, 80} << 150.0;
    }
    void moveWithResizeShiftsEveryPositionKey()
    {
        QFETCH(QList<int>, lsIds);
        QFETCH(QList<double>, lsValues);
        QFETCH(double, dFirstKey);
        Fixture f;
        auto *pAnimation = new MUAnimation(f.pBox);
        f.timeline()->addAnimation(pAnimation, kBase);
        auto *pLeft = MUKeyframe::createKeyframe(MU::PropLeft, f.pBox, kBase);
        pLeft->addKeyValue(new MUKeyValue(0, 100.0), QEasingCurve::Linear, true);
        pLeft->addKeyValue(new MUKeyValue(1000, 200.0), QEasingCurve::Linear, true);
        f.timeline()->addPropAnimation(f.pBox, pLeft, kBase);
        f.timeline()->setCurrentTime(1000);
        // Confirms that the playhead stands on the second key, so the move is measured from 200
        // and not from the 100 the box was created with.
        QCOMPARE(f.pBox->getPositionX(), 200.0);
        f.submit(f.packet({geometry(f.pBox->getId(), lsIds, lsValues)}));
        QCOMPARE(f.steps(), 1);
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), dFirstKey);
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 250.0);
        QCOMPARE(f.pBox->getPositionX(), 250.0);
        f.document.getUndoStack()->undo();
        QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 100.0);
        QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 200.0);
        QCOMPARE(f.pBox->getPositionX(), 200.0);
    }

    void colourEditAfterTheAnimationKeysOldAndNewColour()
    {
        Fixture f;
        f.document.setAutoKeyframeMode(true);
        // Set explicitly, because the start key is expected to hold this very colour.
        f.pText->setColor(QColor(67, 67, 67, 255));
        auto *pAnimation = new MUAnimation(f.pText);
        f.timeline()->addAnimation(pAnimation, kBase);
        auto *pOpacity = new MUKeyframe(MU::PropOpacity, f.pText, kBase);
        pOpacity->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
        pOpacity->addKeyValue(new MUKeyValue(1000, 1.0), QEasingCurve::Linear, true);
        f.timeline()->addPropAnimation(f.pText, pOpacity, kBase);
        f.timeline()->setCurrentTime(1500);
        f.submit(f.packet({coloured(f.pText->getId(), f.pText->getFontFamily(), {200, 10, 20, 255})}));
        QCOMPARE(f.steps(), 1);
        MUKeyframe *pColour = pAnimation->getKeyframe(MU::PropTextColor);
        QVERIFY(pColour);
        QCOMPARE(pColour->getKeyValues().size(), 2);
        // Opacity ends at 1000 ms and the playhead is at 1500 ms, so the colour track starts at
        // 1000 ms with the old colour and reaches the new one at 1500 ms. Colours thus follow the
        // same rule as positions and sizes.
        QCOMPARE(pColour->getKeyValues().at(0)->getTime(), 1000);
        QCOMPARE(pColour->getKeyValues().at(0)->getValue().value<QColor>(), QColor(67, 67, 67, 255));
        QCOMPARE(pColour->getKeyValues().at(1)->getTime(), 1500);
        QCOMPARE(pColour->getKeyValues().at(1)->getValue().value<QColor>(), QColor(200, 10, 20, 255));
        QCOMPARE(f.pText->getColor(), QColor(200, 10, 20, 255));
        f.document.getUndoStack()->undo();
        QVERIFY(!pAnimation->getKeyframe(MU::PropTextColor));
        QCOMPARE(f.pText->getColor(), QColor(67, 67, 67, 255));
    }

    void anchorRecordsBuildTheirActions_data()
    {
        QTest::addColumn<QJsonObject>("joRecord");
        QTest::addColumn<bool>("bResponsive");
        QTest::addColumn<QList<int>>("lsActions");
        QTest::addColumn<QString>("strTitle");
        // These repeat the second anchor made by addPath. A row that sends pt unchanged therefore
        // leaves the position alone, and ptOffset is the difference between ptMoved and pt.
        const QPointF pt(200, 0);
        const QPointF pt1(200, 50);
        const QPointF pt2(200, 0);
        const QPointF ptMoved(260, 40);
        const QPointF ptOffset(60, 40);
        // Position and control points all move by (60, 40). In a responsive layout the path has to
        // stop inheriting first, so that action comes before the changes to the anchor and its key
        // value.
        QTest::newRow("responsive key move")
            << anchor(32, -1, 1, ptMoved, pt1 + ptOffset, pt2 + ptOffset, QJsonValue()) << true
            << QList<int>{MUCommandAction::ChangeAnimationInherits, MUCommandAction::ChangeAnchorPoint,
                          MUCommandAction::ChangeKeyValue}
            << "Move Anchor Point";
        // The anchor stays at (200, 0) and only the curve around it changes, so the key value has
        // nothing to update and a single action is enough.
        QTest::newRow("control points only")
            << anchor(32, -1, 1, pt, QPointF(230, 80), QPointF(170, -30), QJsonValue()) << false
            << QList<int>{MUCommandAction::ChangeAnchorPoint} << "Move Anchor Point";
        QTest::newRow("keep transitions")
            << anchor(32, -1, 1, ptMoved, pt1, pt2, QJsonValue(true)) << false
            << QList<int>{MUCommandAction::ChangeAnchorPoint, MUCommandAction::ChangeKeyValue} << "Move Anchor Point";
        // A key time of -1 means that the new anchor only shapes the path. With 500, as in the
        // next row, a key value is added at that time as well.
        QTest::newRow("insert without key time")
            << anchor(29, -1, 1, QPointF(100, 30), QPointF(90, 30), QPointF(110, 30), QJsonValue(-1)) << false
            << QList<int>{MUCommandAction::AddAnchorPoint} << "Insert Anchor Point";
        QTest::newRow("insert with key time")
            << anchor(29, -1, 1, QPointF(100, 30), QPointF(90, 30), QPointF(110, 30), QJsonValue(500)) << false
            << QList<int>{MUCommandAction::AddAnchorPoint, MUCommandAction::AddKeyValue} << "Insert Anchor Point";
    }
    void anchorRecordsBuildTheirActions()
    {
        QFETCH(QJsonObject, joRecord);
        QFETCH(bool, bResponsive);
        QFETCH(QList<int>, lsActions);
        QFETCH(QString, strTitle);
        Fixture f;
        f.addBreakpoints();
        // The record names the box: the rows cannot know its id.
        QJsonArray jaParams = joRecord.value("params").toArray();
        jaParams.replace(0, param(1, f.pBox->getId()));
        joRecord.insert("params", jaParams);
        // Responsive: only layout (1, 0) is edited, and its path is its own
        // afterwards; otherwise the base layout alone has an animation.
        MUMotionPathKeyframe *pKeyframe = f.addPath(bResponsive ? LayoutKey(1, 0) : kBase);
        const LayoutKey layout = bResponsive ? LayoutKey(1, 0) : kBase;
        // The comparison includes the order of the actions. Nothing has been run at this point, so
        // the same packet can be submitted below.
        QCOMPARE(f.built(f.packet({joRecord}, bResponsive, layout)), lsActions);

        // Taken after the breakpoints and the path are in place, so the comparison at the end
        // covers the packet's effect alone.
        const QByteArray baBefore = f.state();
        f.submit(f.packet({joRecord}, bResponsive, layout));
        QCOMPARE(f.steps(), 1);
        QCOMPARE(f.document.getUndoStack()->text(0), strTitle);
        const QPointF ptSent(joRecord.value("params").toArray().at(2).toObject().value("value").toDouble(),
                             joRecord.value("params").toArray().at(3).toObject().value("value").toDouble());
        // Index 1 fits both kinds of record: 32 changes the anchor already there, and 29 puts the
        // new one in that place and pushes the old one back.
        QCOMPARE(pKeyframe->getMotionPath()->getAnchorPoints().at(1)->getPosition(), ptSent);
        if (bResponsive) {
            MUAnimation *pAnimation = f.timeline()->getAnimation(f.pBox, LayoutKey(1, 0));
            QVERIFY(!pAnimation->isPropInherit(MU::PropLocation));
        }
        f.document.getUndoStack()->undo();
        QCOMPARE(f.state(), baBefore);
    }

    void removeAllOverridesResetsOtherLayouts()
    {
        Fixture f;
        f.addBreakpoints();
        // Two kinds of override in two different layouts: a Left value of its own in layout 1 and
        // an animation of its own in layout 2. An animation without any keys is enough for the
        // second.
        f.pBox->setPositionX(300, LayoutKey(1, 0));
        f.pBox->setInherit(MU::PropLeft, false, LayoutKey(1, 0));
        f.timeline()->addAnimation(new MUAnimation(f.pBox), LayoutKey(2, 0));
        f.pBox->setSelected(true);
        // Builds the command without running it, and the result is checked for null before use.
        // The changes take effect only once the command is submitted.
        MUCommand *pCommand = MUCanvasEdits::removeAllOverrides(&f.document, f.pScene);
        QVERIFY(pCommand);
        QCOMPARE(pCommand->text(), QStringLiteral("Remove All Overrides"));
        f.document.submitCommand(pCommand, false);
        // With the override gone, layout 1 shows the base value of 100 again. The base layout
        // itself must not be touched, and undo has to bring back both the 300 and the animation.
        QCOMPARE(f.pBox->getPositionX(LayoutKey(1, 0)), 100.0);
        QVERIFY(f.pBox->isInherit(MU::PropLeft, LayoutKey(1, 0)));
        QVERIFY(!f.timeline()->getAnimation(f.pBox, LayoutKey(2, 0)));
        QCOMPARE(f.pBox->getPositionX(kBase), 100.0);
        f.document.getUndoStack()->undo();
        QCOMPARE(f.pBox->getPositionX(LayoutKey(1, 0)), 300.0);
        QVERIFY(f.timeline()->getAnimation(f.pBox, LayoutKey(2, 0)));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included here, after the class definition, or its meta-object code would be missing at
// link time.
MUREL_TEST(TestCanvasPackets)
#include "tst_canvaspackets.moc"
