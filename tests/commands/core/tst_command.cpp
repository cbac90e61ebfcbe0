/*
 * Runs MUCommand objects over a small MUDocument and compares the messages collected by MessageLog
 * with what the actions did to the model. A test builds actions with newAction(id, parameters),
 * calls redo() or undo(), and expects a message per action followed by the closing message 41.
 * Further tests cover order flags, refused actions, messages added around an action, and who holds
 * the actions and their elements. The log is attached before the run it watches, and clear()
 * separates one run from the next.
 */
#include "testregistry.h"
#include "refusals.h"

#include "commandfixture.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QtTest>
#include <QUuid>

#include <memory>

class TestCommand : public QObject
{
    Q_OBJECT

private slots:
    void runAnnouncesEachActionThenClosing();
    void emptyCommandSendsOnlyClosing();
    void orderFlags();
    void skipFirstRedoOnlyAnnouncesFirstRun();
    void noticeIdsChangeNothing_data();
    void noticeIdsChangeNothing();
    void failedCountTestIsAnnounced();
    void timelineRefreshAnnouncesCurrentTime();
    void symbolEditGetsFreshIdentity();
    void selectionKeepsOwnershipOfRemovedElement();
    void actionsTakeTheCommandDocument();
    void symbolSwitchAnnouncesStackFirst();
};

void TestCommand::runAnnouncesEachActionThenClosing()
{
    MUDocument document;
    MessageLog log(&document);
    MUResource *pResource = addResource(document, QStringLiteral("a"));
    std::unique_ptr<MUElement> pDiv(MUElementFactory::createElement(MU::ElementDiv));
    QObject sender;

    MUCommand command(&document, QStringLiteral("Edit"), &sender, nullptr);
    // The false in the element and resource parameters leaves ownership where it was: the
    // unique_ptr frees the div, so the command must not.
    command.addAction(newAction(33, {new MUCmdParam(pDiv.get(), false), new MUCmdParam(true)}));
    command.addAction(newAction(48, {new MUCmdParam(pResource, false), new MUCmdParam(QStringLiteral("b"))}));
    command.addAction(nullptr);
    QCOMPARE(command.getActions().size(), 2);

    command.redo();
    QCOMPARE(log.ids(), (QList<int>{33, 48, 41}));
    for (const LoggedMessage &message : log.messages()) {
        QCOMPARE(message.pSender, &sender);
        QVERIFY(!message.bUndo);
    }
    // Redo leaves the new name in the resource and the old one, "a", in the parameter, which then
    // holds what undo() has to put back.
    QCOMPARE(pResource->getName(), QStringLiteral("b"));
    QVERIFY(pDiv->isSelected());
    // The messages carry the lists as the runs left them.
    QCOMPARE(log.messages().at(1).joForm.value("params").toArray().at(1).toObject().value("value").toString(),
             QStringLiteral("a"));
    QCOMPARE(log.messages().at(2).joForm, (QJsonObject{{"cmd", 41}, {"isUndoCmd", false}, {"params", QJsonArray()}}));

    log.clear();
    command.undo();
    // Undo runs the actions last to first, but 41 still comes at the end. The sender given to the
    // command is passed on by redo() and not by undo().
    QCOMPARE(log.ids(), (QList<int>{48, 33, 41}));
    for (const LoggedMessage &message : log.messages()) {
        QVERIFY(!message.pSender);
        QVERIFY(message.bUndo);
    }
    QCOMPARE(pResource->getName(), QStringLiteral("a"));
    QVERIFY(!pDiv->isSelected());
}

void TestCommand::emptyCommandSendsOnlyClosing()
{
    MUDocument document;
    MessageLog log(&document);
    MUCommand command(&document, QString(), nullptr, nullptr);
    command.redo();
    QCOMPARE(log.ids(), (QList<int>{41}));
    command.undo();
    QCOMPARE(log.ids(), (QList<int>{41, 41}));
    QVERIFY(log.messages().at(1).bUndo);
}

void TestCommand::orderFlags()
{
    MUDocument document;
    MessageLog log(&document);
    MUCommand command(&document, QString(), nullptr, nullptr);
    for (int nId : {42, 64, 82})
        command.addAction(newAction(nId, {}));
    command.redo();
    QCOMPARE(log.ids(), (QList<int>{42, 64, 82, 41}));
    log.clear();
    command.undo();
    QCOMPARE(log.ids(), (QList<int>{82, 64, 42, 41}));
    log.clear();
    // The flag is relative to the default order of its direction: undo now goes first to last, 42,
    // 64, 82, while the redo flag below turns redo into last to first. 41 stays at the end in
    // both.
    command.setReverseUndoOrder(true);
    command.undo();
    QCOMPARE(log.ids(), (QList<int>{42, 64, 82, 41}));
    log.clear();
    command.setReverseRedoOrder(true);
    command.redo();
    QCOMPARE(log.ids(), (QList<int>{82, 64, 42, 41}));
}

void TestCommand::skipFirstRedoOnlyAnnouncesFirstRun()
{
    MUDocument document;
    MessageLog log(&document);
    MUResource *pResource = addResource(document, QStringLiteral("old"));
    pResource->setName(QStringLiteral("new")); // the builder already renamed it
    MUCommand command(&document, QString(), nullptr, nullptr);
    // The last argument, true, makes the first redo() skip the action's work while still sending
    // its message.
    command.addAction(newAction(48, {new MUCmdParam(pResource, false), new MUCmdParam(QStringLiteral("new"))}, true));
    // Sets up what a real run would have left behind: "new" in the resource and "old" in the
    // parameter. undo() then has the old name to restore, and the second redo() does the work and
    // brings "new" back.
    command.getActions().first()->m_lsParams[1]->setValue(QStringLiteral("old"));

    command.redo();
    QCOMPARE(log.ids(), (QList<int>{48, 41}));
    QCOMPARE(pResource->getName(), QStringLiteral("new"));
    command.undo();
    QCOMPARE(pResource->getName(), QStringLiteral("old"));
    command.redo();
    QCOMPARE(pResource->getName(), QStringLiteral("new"));
}

void TestCommand::noticeIdsChangeNothing_data()
{
    QTest::addColumn<int>("id");
    // The rows include zero, a negative number and the large id 1000. Row 41 uses the closing id
    // as an action, so its expected log is 41 four times.
    for (int nId : {41, 42, 43, 51, 53, 54, 55, 64, 74, 75, 76, 82, 103, 0, -7, 104, 1000})
        QTest::newRow(qPrintable(QString::number(nId))) << nId;
}

void TestCommand::noticeIdsChangeNothing()
{
    QFETCH(int, id);
    MUDocument document;
    MessageLog log(&document);
    MUResource *pResource = addResource(document, QStringLiteral("r"));
    MUCommand command(&document, QString(), nullptr, nullptr);
    // The parameters are those of a rename by id 48, so an id wrongly handled as a rename would
    // show in the resource name.
    command.addAction(newAction(id, {new MUCmdParam(pResource, false), new MUCmdParam(QStringLiteral("x"))}));
    command.redo();
    command.undo();
    QCOMPARE(log.ids(), (QList<int>{id, 41, id, 41}));
    QCOMPARE(pResource->getName(), QStringLiteral("r"));
    // Announced as built.
    const QList<MUCmdParam *> &lsParams = command.getActions().first()->m_lsParams;
    QCOMPARE(lsParams.size(), 2);
    QCOMPARE(lsParams.at(1)->getAsString(), QStringLiteral("x"));
}

void TestCommand::failedCountTestIsAnnounced()
{
    // Each malformed row is refused, not run.
    MurelTest::ExpectRefusals refusals;
    MUDocument document;
    MessageLog log(&document);
    MUResource *pResource = addResource(document, QStringLiteral("r"));
    MUCommand command(&document, QString(), nullptr, nullptr);
    // Id 48 takes two parameters, a resource and a name. This action has one and the next has
    // three, so the count is missed from both sides.
    command.addAction(newAction(48, {new MUCmdParam(pResource, false)}));
    command.addAction(newAction(48, {new MUCmdParam(pResource, false), new MUCmdParam(QStringLiteral("x")),
                                     new MUCmdParam(QStringLiteral("y"))}));
    command.redo();
    QCOMPARE(log.ids(), (QList<int>{48, 48, 41}));
    QCOMPARE(pResource->getName(), QStringLiteral("r"));
    // A refused action is still announced, so the log looks like that of a good run; the unchanged
    // name and one refusal per action tell the difference.
    QCOMPARE(refusals.count(), 2);
}

void TestCommand::timelineRefreshAnnouncesCurrentTime()
{
    // The actions carry no operands: each is refused and only announced.
    MurelTest::ExpectRefusals refusals;
    MUDocument document;
    MUScene *pScene = new MUScene();
    pScene->initDefault();
    document.getSceneManager()->addScene(pScene, 0);
    pScene->setSelected(true);
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    pTimeline->addLabel(QStringLiteral("end"), 2000);
    pTimeline->setCurrentTime(750);

    MessageLog log(&document);
    MUCommand refresh(&document, QString(), nullptr, nullptr);
    refresh.addAction(newAction(26, {})); // a timeline id, even one that did nothing
    refresh.redo();
    // Message 76 goes out after the action and before 41. It depends on the action's id, not on
    // its success, as the refused action 26 shows.
    QCOMPARE(log.ids(), (QList<int>{26, 76, 41}));
    QCOMPARE(log.messages().at(1).joForm.value("params").toArray(),
             (QJsonArray{QJsonObject{{"type", 1}, {"value", 750}}, QJsonObject{{"type", 4}, {"value", false}}}));
    QCOMPARE(pTimeline->getCurrentTime(), 750);

    log.clear();
    MUCommand plain(&document, QString(), nullptr, nullptr);
    plain.addAction(newAction(33, {}));
    plain.redo();
    QCOMPARE(log.ids(), (QList<int>{33, 41}));
    QCOMPARE(refusals.count(), 2);
}

void TestCommand::symbolEditGetsFreshIdentity()
{
    QTemporaryDir dir;
    MUDocument document;
    MUSymbol *pSymbol = addSymbol(document, dir, QStringLiteral("s.sym"));
    QVERIFY(pSymbol);
    MUResource *pResource = document.getResourceManager()->getResourceForSymbol(pSymbol);
    const QUuid uuidBefore = pResource->getUuid();

    // At the root nothing is appended.
    MUCommand atRoot(&document, QString(), nullptr, nullptr);
    atRoot.addAction(newAction(1000, {}));
    QVERIFY(!atRoot.changeCurrentSymbolUuidIfNeeded());

    document.setCurrentSymbol(pSymbol);
    MUCommand navigation(&document, QString(), nullptr, nullptr);
    // Ids 7 and 11 select a scene and switch a timeline. A command made of nothing else does not
    // edit the symbol, so no new uuid is added.
    navigation.addAction(newAction(7, {}));
    navigation.addAction(newAction(11, {}));
    QVERIFY(!navigation.changeCurrentSymbolUuidIfNeeded());
    MUCommand empty(&document, QString(), nullptr, nullptr);
    QVERIFY(!empty.changeCurrentSymbolUuidIfNeeded());

    MUCommand edit(&document, QString(), nullptr, nullptr);
    edit.addAction(newAction(1000, {}));
    QVERIFY(edit.changeCurrentSymbolUuidIfNeeded());
    QCOMPARE(edit.getActions().size(), 2);
    MUCommandAction *pIdentity = edit.getActions().last();
    QCOMPARE(pIdentity->m_nActionId, 63);
    QCOMPARE(pIdentity->m_lsParams.at(0)->getAsResource(), pResource);
    const QUuid uuidNew(pIdentity->m_lsParams.at(1)->getAsString());
    QVERIFY(!uuidNew.isNull());
    QVERIFY(pIdentity->m_lsParams.at(1)->getAsString().startsWith('{'));

    edit.redo();
    QCOMPARE(pResource->getUuid(), uuidNew);
    edit.undo();
    QCOMPARE(pResource->getUuid(), uuidBefore);
    // The uuid is made once, when the action is added. A second redo() therefore brings back
    // uuidNew and not a third value.
    edit.redo();
    QCOMPARE(pResource->getUuid(), uuidNew);
}

void TestCommand::selectionKeepsOwnershipOfRemovedElement()
{
    int nDestroyed = 0;
    MUElement *pDiv = MUElementFactory::createElement(MU::ElementDiv);
    connect(pDiv, &QObject::destroyed, [&nDestroyed] { ++nDestroyed; });
    {
        MUDocument document;
        MUCommand command(&document, QString(), nullptr, nullptr);
        // The element is out of the model: its parameter owns it.
        command.addAction(newAction(33, {new MUCmdParam(pDiv, true), new MUCmdParam(true)}));
        command.redo();
        QVERIFY(command.getActions().first()->m_lsParams.at(0)->ownsObject());
        command.undo();
        // Neither run frees the element. That waits for the end of the block, where the command
        // goes and takes the parameter and its element with it, exactly once.
        QCOMPARE(nDestroyed, 0);
    }
    QCOMPARE(nDestroyed, 1);
}

void TestCommand::actionsTakeTheCommandDocument()
{
    MUDocument document;
    MUCommand command(&document, QString(), nullptr, nullptr);
    QList<MUCommandAction *> lsActions{newAction(42, {}), nullptr, newAction(64, {})};
    command.addActions(lsActions);
    QCOMPARE(command.getActions().size(), 2);
    for (MUCommandAction *pAction : command.getActions())
        QCOMPARE(pAction->m_pDocument, &document);
    // Detaching empties the command and leaves the actions with the caller, until setActions()
    // hands them back.
    QList<MUCommandAction *> lsDetached = command.detachActions();
    QVERIFY(command.getActions().isEmpty());
    QCOMPARE(lsDetached.size(), 2);
    command.setActions(lsDetached);
    QCOMPARE(command.getActions().size(), 2);
}

void TestCommand::symbolSwitchAnnouncesStackFirst()
{
    QTemporaryDir dir;
    MUDocument document;
    MUSymbol *pSymbol = addSymbol(document, dir, QStringLiteral("s.sym"));
    QVERIFY(pSymbol);
    const int nId = document.getResourceManager()->getResourceForSymbol(pSymbol)->getId();
    MessageLog log(&document);
    MUCommand command(&document, QString(), nullptr, nullptr);
    // The parameters give the symbol to enter by its resource id and the place to return to, -1
    // being the root document.
    command.addAction(newAction(62, {new MUCmdParam(nId), new MUCmdParam(-1)}));
    command.redo();
    // Changing the editing stack sends 43 with a 41 of its own ahead of the action's message, so
    // one run holds two closing messages.
    QCOMPARE(log.ids(), (QList<int>{43, 41, 62, 41}));
    QCOMPARE(document.getCurrentSymbol(), pSymbol);
    log.clear();
    command.undo();
    QCOMPARE(log.ids(), (QList<int>{43, 41, 62, 41}));
    // The document is itself a symbol, the root one. The cast gives QCOMPARE two operands of the
    // same type.
    QCOMPARE(document.getCurrentSymbol(), static_cast<MUSymbol *>(&document));
}

MUREL_TEST(TestCommand)
#include "tst_command.moc"
