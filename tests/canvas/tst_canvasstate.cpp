/*
 * Drives a canvas in a real editor window and checks what it tells its web page, its menus and its
 * document. Before each test a fresh project is opened and the signals of the canvas's channel
 * object are wired to a recorder. A test then calls the canvas directly or hands it a hand-built
 * update message, and compares the recorded signal names, and sometimes their arguments, with the
 * expected list. Taking the names empties the record, so tests discard the signals of their own
 * setup before the step they measure.
 */
#include "canvasfixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "model/animation/mutimelinemanager.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "core/actionmanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mumedia.h"
#include "model/elements/muautoshape.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A view-update message with its own parameter list.
struct Message {
    // The info only points at the list inside this object, so a message has to stay where it was
    // built. A copy would still point at the first object's list, and both destructors would
    // delete the same parameters. Code that needs several messages holds them by pointer.
    explicit Message(int nId, QObject *pSender = nullptr)
    {
        info.cmd = nId;
        info.params = &lsParams;
        info.sender = pSender;
    }
    ~Message() { qDeleteAll(lsParams); }
    // Takes ownership of the parameter and returns the message, so parameters are chained in the
    // order the command expects them.
    Message &operator<<(MUCmdParam *pParam)
    {
        lsParams << pParam;
        return *this;
    }
    QList<MUCmdParam *> lsParams;
    MUUpdateViewInfo info;
};

QStringList signalNames(const QList<QPair<QString, QVariantList>> &ls)
{
    QStringList lsNames;
    for (const auto &entry : ls)
        lsNames << entry.first;
    return lsNames;
}

} // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each one. Helpers
// therefore stand in the private section or, where they must be slots, among the public ones.
class TestCanvasState : public QObject
{
    Q_OBJECT
private:
    // These three are built by init() and torn down in the opposite order by cleanup(). The
    // objects below belong to the application, and their QPointers turn null when it deletes them.
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    QPointer<MUDocument> m_pDocument;
    QPointer<MUEditor> m_pEditor;
    QPointer<MUCanvas> m_pCanvas;
    // Every page-bound signal of the channel object, in order.
    QList<QPair<QString, QVariantList>> m_lsSent;

    // Asks the canvas each time instead of keeping a pointer, so after a scene switch the same
    // call gives the new scene.
    MUScene *scene() const { return m_pCanvas->getCurrentScene(); }

    // Adds straight to the scene without a command, so the undo stack stays empty. Any signal this
    // causes is still recorded, which is why tests call takeSent() after it.
    MUElement *addElement(MU::ElementType eType)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        scene()->addElement(pElement, -1, nullptr);
        return pElement;
    }

    // Walks the meta-object from methodOffset(), which leaves out inherited signals such as
    // destroyed(). Each signal gets a spy to keep its arguments and a connection to onAnySignal()
    // to keep the order across signals, since separate spies cannot tell which of two signals came
    // first.
    void recordPageSignals(QObject *pObject)
    {
        const QMetaObject *pMeta = pObject->metaObject();
        for (int i = pMeta->methodOffset(); i < pMeta->methodCount(); ++i) {
            const QMetaMethod method = pMeta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            // The leading "2" is the prefix the SIGNAL() macro puts before a signature, and
            // QSignalSpy needs it in a string. The spy has to be made before the connection below:
            // slots run in connection order, so the arguments are already in the spy when
            // onAnySignal() looks for them.
            auto *pSpy = new QSignalSpy(pObject, QByteArray("2") + method.methodSignature());
            connect(pObject, method, this, metaObject()->method(metaObject()->indexOfSlot("onAnySignal()")));
            m_lsSpies << qMakePair(QString::fromLatin1(method.name()), pSpy);
        }
    }
    // Raw owning pointers, deleted in cleanup(). Each spy normally stands empty, because
    // onAnySignal() moves its entry into the ordered record at once.
    QList<QPair<QString, QSignalSpy *>> m_lsSpies;

    // Names of the page-bound signals emitted since the last call.
    QStringList takeSent()
    {
        QList<QPair<QString, QVariantList>> ls;
        m_lsSent.swap(ls);
        return signalNames(ls);
    }

public slots:
    // Not a test: records the channel object's signals in order.
    void onAnySignal()
    {
        const int nIndex = senderSignalIndex();
        const QMetaMethod method = sender()->metaObject()->method(nIndex);
        QVariantList lsArgs;
        // The spy is found by signal name, and its entry is removed so that the next emission of
        // the same signal finds its own arguments at the front.
        for (auto &entry : m_lsSpies) {
            if (entry.first == QString::fromLatin1(method.name()) && !entry.second->isEmpty())
                lsArgs = entry.second->takeFirst();
        }
        m_lsSent << qMakePair(QString::fromLatin1(method.name()), lsArgs);
    }

private slots:

    // The page, the message box responder and the host must exist before the document is opened.
    // The project gets two scenes, and the scene switch test relies on the second. A failed check
    // leaves init() at once, so later lines can count on the pointers before them.
    void init()
    {
        m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
        const QString strFile = makeCanvasProject(m_pHost->path("projects"), "Alpha", 2);
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        m_pEditor = editorOfDocument(m_pDocument);
        QVERIFY(m_pEditor);
        m_pCanvas = m_pEditor->getCanvas();
        QVERIFY(m_pCanvas);
        QVERIFY(scene());
        // Recording starts last, so nothing the canvas sent while the document was opening shows
        // up in a test.
        m_lsSent.clear();
        m_lsSpies.clear();
        recordPageSignals(m_pCanvas->getExposingCanvas());
    }
    void cleanup()
    {
        for (auto &entry : m_lsSpies)
            delete entry.second;
        m_lsSpies.clear();
        // The host goes before the responder and the page, so both are still there while the
        // application shuts down.
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

    // Zoom is held between 0.1 and 4. A request of 10 is stored as 4 and one of 0.05 as 0.1, while
    // 0.1 itself and 1.5 pass unchanged.
    void zoomIsClampedAndNotifiesAsAsked_data()
    {
        QTest::addColumn<double>("dAsked");
        QTest::addColumn<double>("dStored");
        QTest::newRow("above") << 10.0 << 4.0;
        QTest::newRow("below") << 0.05 << 0.1;
        QTest::newRow("floor") << 0.1 << 0.1;
        QTest::newRow("inside") << 1.5 << 1.5;
    }
    void zoomIsClampedAndNotifiesAsAsked()
    {
        QFETCH(double, dAsked);
        QFETCH(double, dStored);
        QSignalSpy spyInfo(m_pCanvas, &MUCanvas::zoomInfoChanged);
        // The second argument asks for the page's signal and the third for zoomInfoChanged. This
        // call wants only the latter, which must carry the clamped value and not the one asked
        // for.
        m_pCanvas->setZoomFactor(dAsked, false, true);
        QCOMPARE(m_pCanvas->getZoomFactor(), dStored);
        QCOMPARE(spyInfo.count(), 1);
        QCOMPARE(spyInfo.first().at(0).toDouble(), dStored);
        QCOMPARE(spyInfo.first().at(1).toBool(), false);
        QVERIFY(!takeSent().contains("zoomFactorChanged"));
        // The same value again with the flags turned round: the page is told although the stored
        // zoom does not change, and the count of zoomInfoChanged stays at 1.
        m_pCanvas->setZoomFactor(dAsked, true, false);
        QCOMPARE(takeSent(), QStringList{"zoomFactorChanged"});
        QCOMPARE(spyInfo.count(), 1);
    }

    // Sets known values through the channel, then sends NaN and infinity. One bad coordinate
    // discards the whole pair: the offset (NaN, 1) leaves (10, 20), not (10, 1).
    void pageNumbersThatAreNotFiniteAreIgnored()
    {
        MUHTMLExposingCanvas *pChannel = m_pCanvas->getExposingCanvas();
        pChannel->setZoomFactor(2.0);
        pChannel->setSceneOffset(10, 20);
        pChannel->setScrollValue(3, 4);
        const double dNaN = std::numeric_limits<double>::quiet_NaN();
        const double dInf = std::numeric_limits<double>::infinity();
        pChannel->setZoomFactor(dNaN);
        pChannel->setZoomFactor(dInf);
        pChannel->setSceneOffset(dNaN, 1);
        pChannel->setScrollValue(1, -dInf);
        QCOMPARE(m_pCanvas->getZoomFactor(), 2.0);
        QCOMPARE(m_pCanvas->getSceneOffset(), QPointF(10, 20));
        QCOMPARE(m_pCanvas->getScrollValue(), QPointF(3, 4));
        // Mapping a point to the scene and back must return it. A NaN that had slipped into zoom,
        // offset or scroll would spread through this arithmetic and never compare equal.
        const QPointF pt(123.5, -7.25);
        QCOMPARE(m_pCanvas->mapFromCurrentScene(m_pCanvas->mapToCurrentScene(pt)), pt);
    }

    // The tools are bits in one number. With 1 and 2 on, toggling 8 gives 8 and not 11, and also
    // clears the selection. Toggling 4 then gives 4 and not 12.
    void rotateViewExcludesTheOtherTools()
    {
        MUElement *pElement = addElement(MU::ElementDiv);
        // Calling redo() by hand runs the command without the undo stack, so no one else takes it
        // over and the test deletes it.
        auto *pSelect = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
        pSelect->createActionsForSelectElement(pElement, true);
        pSelect->redo();
        delete pSelect;
        QVERIFY(!scene()->getSelectedElements(true).isEmpty());
        m_pCanvas->setTransformTools(1 | 2);
        takeSent();
        m_pCanvas->toggleTransformTools(8);
        QCOMPARE(m_pCanvas->getTransformTools(), 8);
        QVERIFY(scene()->getSelectedElements(true).isEmpty());
        m_pCanvas->toggleTransformTools(4);
        QCOMPARE(m_pCanvas->getTransformTools(), 4);
        QVERIFY(takeSent().endsWith("transformToolChanged"));
        // Setting the value that already holds must send nothing, unlike the snap setting, which
        // announces itself on each call.
        m_pCanvas->setTransformTools(4);
        QVERIFY(takeSent().isEmpty());
    }

    // Two equal calls to setSnapEnabled() give two signals, while showRuler(true) adds none to
    // that list. Hiding the ruler then gives exactly one.
    void rulerAndSnapNotifyAsTheirRulesSay()
    {
        m_pCanvas->showRuler(true);
        m_pCanvas->setSnapEnabled(true);
        m_pCanvas->setSnapEnabled(true);
        QCOMPARE(takeSent(), QStringList({"snapEnabledChanged", "snapEnabledChanged"}));
        m_pCanvas->showRuler(false);
        QCOMPARE(takeSent(), QStringList{"rulerVisibilityChanged"});
    }

    // With the canvas as sender of both the move and the command's end, nothing may go out,
    // because the page already shows a change that came from this view. The next test repeats the
    // same messages with a foreign sender.
    void ownMessagesNeverReachThePage()
    {
        MUElement *pElement = addElement(MU::ElementDiv);
        takeSent();
        Message geometry(MUElementCommandAction::ChangeGeometry, m_pCanvas);
        geometry << new MUCmdParam(pElement, false) << new MUCmdParam(0) << new MUCmdParam(0);
        Message closing(MUCommandAction::CommandFinished, m_pCanvas);
        m_pCanvas->handleDocumentChanged(&geometry.info);
        m_pCanvas->handleDocumentChanged(&closing.info);
        QVERIFY(takeSent().isEmpty());
    }

    void anotherViewsMoveIsForwardedThenFinished()
    {
        MUElement *pElement = addElement(MU::ElementDiv);
        takeSent();
        QObject other;
        Message geometry(MUElementCommandAction::ChangeGeometry, &other);
        geometry << new MUCmdParam(pElement, false) << new MUCmdParam(0) << new MUCmdParam(0);
        Message closing(MUCommandAction::CommandFinished, &other);
        m_pCanvas->handleDocumentChanged(&geometry.info);
        m_pCanvas->handleDocumentChanged(&closing.info);
        // One call: the packet, then the command's end with both needs.
        QCOMPARE(takeSentCopyNames(), QStringList({"dataChangedToJS"}));
        // The expected text is built from the message's own serialize(), so only the wrapping is
        // fixed here: an array holding the move, then command 41 with two true flags. The names
        // were read through takeSentCopyNames(), which leaves the record in place, so the argument
        // can still be compared.
        QJsonObject joExpected;
        geometry.info.serialize(joExpected, m_pDocument, m_pDocument->getResourceManager());
        QCOMPARE(m_lsSent.first().second.first().toString().toUtf8(),
                 "[" + QJsonDocument(joExpected).toJson(QJsonDocument::Compact)
                     + ",{\"cmd\":41,\"isUndoCmd\":false,\"params\":[{\"type\":4,\"value\":true},"
                       "{\"type\":4,\"value\":true}]}]");
        takeSent();

        // The same move in another layout: nothing, not even at the end.
        Message elsewhere(MUElementCommandAction::ChangeGeometry, &other);
        // The second parameter is the layout the move belongs to. Layout 2 is not the one shown,
        // so the move is dropped, and the end message that follows has nothing to finish.
        elsewhere << new MUCmdParam(pElement, false) << new MUCmdParam(2) << new MUCmdParam(0);
        m_pCanvas->handleDocumentChanged(&elsewhere.info);
        m_pCanvas->handleDocumentChanged(&closing.info);
        QVERIFY(takeSent().isEmpty());
    }
    // Reads the names without clearing the record, unlike takeSent().
    QStringList takeSentCopyNames() const { return signalNames(m_lsSent); }

    // What a command tells the page leaves as one dataChangedToJS batch (a
    // JSON array, in order) at its end, the time after an edit and the end
    // notices included; another page call in between sends what came before
    // it first.
    void aCommandsPacketsLeaveAsOneBatchInOrder_data()
    {
        // Each letter of the first column is one message, handed over in that order. The second
        // column lists the signals expected, with the command ids of a batch in brackets: 1000 for
        // a move, 76 for the time and 41 for the end.
        QTest::addColumn<QString>("strMessages");
        QTest::addColumn<QStringList>("lsExpected");
        // m: a move of the first element, n: of the second, p: play, t: the
        // current time, x: a text-editing command, f: the command's end.
        QTest::newRow("two moves") << "mnf" << QStringList{"dataChangedToJS[1000,1000,41]"};
        // Play is a call of its own, so the waiting move is sent first as a batch of one. By the
        // end no batch is open, and the two end notices leave as separate signals instead of as
        // packet 41.
        QTest::newRow("move, play") << "mpf"
                                    << QStringList{"dataChangedToJS[1000]", "play", "needUpdateScenePos", "needRepaint"};
        QTest::newRow("move, time, move") << "mtnf" << QStringList{"dataChangedToJS[1000,76,1000,41]"};
        // With no edit before it, the time opens no batch and goes out as a plain setCurrentTime.
        // In the row above, the same message joins the batch the move had opened.
        QTest::newRow("time alone") << "tf" << QStringList{"setCurrentTime"};
        QTest::newRow("move, text command")
            << "mxf"
            << QStringList{"dataChangedToJS[1000]", "execTextEditorCommand", "needUpdateScenePos", "needRepaint"};
        QTest::newRow("nothing for the page") << "f" << QStringList{};
    }
    void aCommandsPacketsLeaveAsOneBatchInOrder()
    {
        QFETCH(QString, strMessages);
        QFETCH(QStringList, lsExpected);
        MUElement *pFirst = addElement(MU::ElementDiv);
        MUElement *pSecond = addElement(MU::ElementDiv);
        takeSent();
        QObject other;
        std::vector<std::unique_ptr<Message>> lsMessages;
        for (const QChar c : strMessages) {
            const char ch = c.toLatin1();
            // Any letter not tested for here becomes the command's end, so a mistyped row would
            // run as a different sequence and not fail as unknown.
            const int nId = ch == 'm' || ch == 'n' ? int(MUElementCommandAction::ChangeGeometry)
                            : ch == 'p'             ? int(MUCommandAction::Play)
                            : ch == 't'             ? int(MUCommandAction::CurrentTime)
                            : ch == 'x'             ? int(MUCommandAction::TextEditorCommand)
                                                    : int(MUCommandAction::CommandFinished);
            auto pMessage = std::make_unique<Message>(nId, &other);
            if (ch == 'm' || ch == 'n')
                *pMessage << new MUCmdParam(ch == 'm' ? pFirst : pSecond, false) << new MUCmdParam(0) << new MUCmdParam(0);
            else if (ch == 'p' || ch == 't')
                *pMessage << new MUCmdParam(250) << new MUCmdParam(250);
            else if (ch == 'x')
                *pMessage << new MUCmdParam(QStringLiteral("bold")) << new MUCmdParam(QString());
            m_pCanvas->handleDocumentChanged(&pMessage->info);
            // The messages are kept until the test ends, so their parameters outlive each call to
            // the canvas, including the one that closes the command.
            lsMessages.push_back(std::move(pMessage));
        }
        // Turns each recorded signal into the notation of the data rows. For "mnf" the single
        // argument parses to an array of three objects, whose cmd values join to
        // dataChangedToJS[1000,1000,41]. An argument that is no array gets a text that matches no
        // row.
        QStringList lsSent;
        for (const auto &entry : qAsConst(m_lsSent)) {
            if (entry.first != QLatin1String("dataChangedToJS")) {
                lsSent << entry.first;
                continue;
            }
            const QJsonDocument doc = QJsonDocument::fromJson(entry.second.value(0).toString().toUtf8());
            QStringList lsIds;
            for (const QJsonValue &jv : doc.array())
                lsIds << QString::number(jv.toObject().value("cmd").toInt());
            lsSent << (doc.isArray() ? QStringLiteral("dataChangedToJS[%1]").arg(lsIds.join(QLatin1Char(',')))
                                     : QStringLiteral("dataChangedToJS, not a batch"));
        }
        takeSent();
        QCOMPARE(lsSent, lsExpected);
    }

    // A symbol instance inside the moved group changes the outcome: the page gets the whole scene
    // anew, and neither the move packet nor the end notices follow.
    void aGroupHoldingAnInstanceResendsTheScene()
    {
        MUElement *pGroup = addElement(MU::ElementGroup);
        scene()->addElement(MUElementFactory::createElement(MU::ElementSymbol), -1, pGroup);
        takeSent();
        Message geometry(MUElementCommandAction::ChangeGeometry);
        geometry << new MUCmdParam(pGroup, false) << new MUCmdParam(0) << new MUCmdParam(0);
        Message closing(MUCommandAction::CommandFinished);
        m_pCanvas->handleDocumentChanged(&geometry.info);
        m_pCanvas->handleDocumentChanged(&closing.info);
        QCOMPARE(takeSent(), QStringList{"currentSceneChanged"});
    }

    void aSceneSwitchSendsTheOtherScene()
    {
        // A selection of the scene already shown sends nothing to the page but still drops the
        // focused item to -1. The value 5 is set beforehand so that the reset can be seen.
        m_pCanvas->setFocusedItemId(5);
        Message same(MUCommandAction::SelectScene);
        same << new MUCmdParam(scene(), false) << new MUCmdParam(true);
        m_pCanvas->handleDocumentChanged(&same.info);
        QVERIFY(takeSent().isEmpty());
        QCOMPARE(m_pCanvas->getFocusedItemId(), -1);

        MUSceneManager *pScenes = m_pDocument->getSceneManager();
        MUScene *pOther = pScenes->getScenes().at(1);
        QVERIFY(pOther != scene());
        // The message only reports a switch, so the selected flags are moved by hand before it is
        // handed over. The canvas must then take up the other scene and announce it once.
        scene()->setSelected(false);
        pOther->setSelected(true);
        m_pCanvas->setFocusedItemId(5);
        Message other(MUCommandAction::SelectScene);
        other << new MUCmdParam(pOther, false) << new MUCmdParam(true);
        m_pCanvas->handleDocumentChanged(&other.info);
        QCOMPARE(takeSent(), QStringList{"currentSceneChanged"});
        QCOMPARE(m_pCanvas->getCurrentScene(), pOther);
        QCOMPARE(m_pCanvas->getFocusedItemId(), -1);
    }

    // The same play message is handed over twice, first with a current timeline and then with
    // none. The first run proves that the message is otherwise good, so the silence of the second
    // comes from the missing timeline.
    void playWithoutATimelineSendsNothing()
    {
        MUTimelineManager *pTimelines = scene()->getTimelineManager();
        QVERIFY(pTimelines);
        Message play(MUCommandAction::Play);
        play << new MUCmdParam(0) << new MUCmdParam(250);
        m_pCanvas->handleDocumentChanged(&play.info);
        QCOMPARE(takeSent(), QStringList{"play"});
        MUTimeline *pCurrent = pTimelines->getCurrentTimeline();
        // The current timeline is put back before the final check, so a failure there does not
        // leave the scene without one.
        pTimelines->setCurrentTimeline(nullptr);
        m_pCanvas->handleDocumentChanged(&play.info);
        // Read before the timeline comes back: the timeline panel announces
        // the time of a timeline that becomes current.
        const QStringList lsSent = takeSent();
        pTimelines->setCurrentTimeline(pCurrent);
        QVERIFY2(lsSent.isEmpty(), qPrintable(lsSent.join(QLatin1Char(','))));
    }

    // The whole menu is compared as one list, with "-" for a separator and the mnemonic ampersands
    // removed. Adding, moving or renaming an entry means changing this list too.
    void elementMenuStandsInOrder()
    {
        QStringList lsTexts;
        for (QAction *pAction : m_pCanvas->getContextMenu()->actions())
            lsTexts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text().remove('&'));
        // An empty scene: every child (none) is locked and hidden.
        const QStringList lsExpected = {
            "Reload Canvas", "-", "Element", "-", "View", "-", "Arrange", "-", "Edit Points", "Edit Text", "-",
            "Convert to Symbol", "Edit Symbol", "-", "Restore Original Size", "-", "Remove All Overrides", "-",
            "Group", "-", "Cut", "Copy", "Paste", "Paste Here", "Paste with Animation", "Delete", "-",
            "Add Keyframe", "-", "Unlock All", "Show All", "Lock", "Hide", "-", "Copy All Event Actions",
            "Paste Event Actions", "Event Handlers"};
        QCOMPARE(lsTexts, lsExpected);
        QStringList lsView;
        // Index 4 counts separators: Reload Canvas is 0, Element 2 and View 4. An entry put in
        // before View moves this index.
        for (QAction *pAction : m_pCanvas->getContextMenu()->actions().at(4)->menu()->actions())
            lsView << pAction->text().remove('&');
        QCOMPARE(lsView.size(), 4);
    }

    // With nothing selected, the "all" actions show and name what they would do: once all three
    // elements are locked and hidden, the labels turn to Unlock All and Show All. With a
    // selection, the single Hide action takes their place and follows the selected element.
    void lockAndHideLabelsFollowTheScene()
    {
        QAction *pLockAll = ActionManager::getAction("Edit.Lock_All")->getAction();
        QAction *pHideAll = ActionManager::getAction("Edit.Hide ALL")->getAction();
        QAction *pHide = ActionManager::getAction("Edit.Hide")->getAction();
        QList<MUElement *> ls;
        for (int i = 0; i < 3; ++i)
            ls << addElement(MU::ElementDiv);
        m_pCanvas->updateActions();
        QCOMPARE(pLockAll->text(), QStringLiteral("Lock All"));
        QCOMPARE(pHideAll->text(), QStringLiteral("Hide All"));
        for (MUElement *p : ls) {
            p->setLocked(true);
            p->setVisible(false);
        }
        m_pCanvas->updateActions();
        QCOMPARE(pLockAll->text(), QStringLiteral("Unlock All"));
        QCOMPARE(pHideAll->text(), QStringLiteral("Show All"));
        QVERIFY(pLockAll->isVisible());
        QVERIFY(!pHide->isVisible());
        // One unlocked or shown element, the last one, decides either label.
        ls.last()->setVisible(true);
        // The labels are worked out in updateActions(), so each change of an element needs this
        // call before the texts are read. With the last element shown but still locked, only the
        // hide label turns back.
        m_pCanvas->updateActions();
        QCOMPARE(pLockAll->text(), QStringLiteral("Unlock All"));
        QCOMPARE(pHideAll->text(), QStringLiteral("Hide All"));
        ls.last()->setVisible(false);
        ls.last()->setLocked(false);
        m_pCanvas->updateActions();
        QCOMPARE(pLockAll->text(), QStringLiteral("Lock All"));
        QCOMPARE(pHideAll->text(), QStringLiteral("Show All"));
        ls.last()->setLocked(true);
        ls.first()->setLocked(false);
        auto *pSelect = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
        pSelect->createActionsForSelectElement(ls.first(), true);
        pSelect->redo();
        delete pSelect;
        m_pCanvas->updateActions();
        QVERIFY(pHide->isVisible());
        QVERIFY(!pLockAll->isVisible());
        // The first element has been hidden since the loop above, so the action offers to show it.
        // Making it visible turns the label to Hide.
        QCOMPARE(pHide->text(), QStringLiteral("Show"));
        ls.first()->setVisible(true);
        m_pCanvas->updateActions();
        QCOMPARE(pHide->text(), QStringLiteral("Hide"));
    }

    // QtTest pairs this table with its test by the name before "_data", so the two need not stand
    // together. A shape number of 0 means that none is set. Two rows share the free-form type and
    // differ only in that number: 600 allows text, 590 does not.
    void editTextFollowsTheFocusedKind_data()
    {
        QTest::addColumn<int>("nType");
        QTest::addColumn<int>("nShape");
        QTest::addColumn<bool>("bEnabled");
        QTest::newRow("text") << int(MU::ElementText) << 0 << true;
        QTest::newRow("box") << int(MU::ElementDiv) << 0 << true;
        QTest::newRow("shape") << int(MU::ElementShape) << 1 << true;
        QTest::newRow("free-form") << int(MU::ElementFreeForm) << 600 << true;
        QTest::newRow("line") << int(MU::ElementFreeForm) << 590 << false;
        QTest::newRow("image") << int(MU::ElementImage) << 0 << false;
    }
    // The clipboard actions follow a submitted selection command by
    // themselves, once the command's run has finished.
    void aSelectionCommandSetsTheClipboardActions()
    {
        MUElement *pElement = addElement(MU::ElementDiv);
        QVERIFY(pElement);
        // Selecting, clearing and selecting again shows that the actions follow in both
        // directions, without a call to updateActions(). The last round leaves the element
        // selected, so the undo below has a selection to take back.
        for (bool bSelect : {true, false, true}) {
            auto *pSelect = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
            pSelect->createActionsForSelectElement(pElement, bSelect);
            // A submitted command is handed over to the document, so it is not deleted here as the
            // ones run by hand are.
            m_pDocument->submitCommand(pSelect, false);
            QCOMPARE(pElement->isSelected(), bSelect);
            QCOMPARE(m_pCanvas->getCutAction()->isEnabled(), bSelect);
            QCOMPARE(m_pCanvas->getCopyAction()->isEnabled(), bSelect);
            QCOMPARE(m_pCanvas->getDeleteAction()->isEnabled(), bSelect);
        }
        m_pDocument->getUndoStack()->undo();
        QVERIFY(!pElement->isSelected());
        QVERIFY(!m_pCanvas->getCutAction()->isEnabled());
    }

    void editTextFollowsTheFocusedKind()
    {
        QFETCH(int, nType);
        QFETCH(int, nShape);
        QFETCH(bool, bEnabled);
        MUElement *pElement = addElement(MU::ElementType(nType));
        QVERIFY(pElement);
        // The cast holds only for the rows with a shape number, whose types are shapes. The other
        // elements must not reach it.
        if (nShape)
            static_cast<MUAutoShape *>(pElement)->setAutoShapeType(nShape);
        auto *pSelect = new MUCommand(m_pDocument, QString(), nullptr, nullptr);
        pSelect->createActionsForSelectElement(pElement, true);
        pSelect->redo();
        delete pSelect;
        m_pCanvas->setFocusedItemId(pElement->getId());
        m_pCanvas->updateActions();
        QCOMPARE(m_pCanvas->getEditTextAction()->isEnabled(), bEnabled);
        QCOMPARE(m_pCanvas->getEditTextAction()->isVisible(), bEnabled);
    }

    void aRulerClickArmsTheBreakpointMenuOnce()
    {
        // The second argument is the position of the breakpoint under the click, or -1 for none,
        // and the third is the clicked position. Both cases arm the breakpoint menu, but only the
        // first gives something to remove.
        m_pCanvas->setEditingBreakpoint(0, 800, 812);
        QCOMPARE(m_pCanvas->contextMenuForState(), m_pCanvas->getBreakpointMenu());
        QVERIFY(m_pCanvas->getRemoveBreakpointAction()->isEnabled());
        m_pCanvas->setEditingBreakpoint(0, -1, 812);
        QCOMPARE(m_pCanvas->contextMenuForState(), m_pCanvas->getBreakpointMenu());
        QVERIFY(!m_pCanvas->getRemoveBreakpointAction()->isEnabled());
        // The close is queued beforehand, because the test cannot go on while showContextMenu() is
        // running the menu. Once it has been shown, the canvas is disarmed and the ordinary menu
        // is back.
        QTimer::singleShot(0, [this] { m_pCanvas->getBreakpointMenu()->close(); });
        m_pCanvas->showContextMenu(QPoint(10, 10));
        QVERIFY(!m_pCanvas->isEditingBreakpoint());
        QCOMPARE(m_pCanvas->contextMenuForState(), m_pCanvas->getContextMenu());
    }

    // Positions 0 and 10001 are refused and leave the undo stack empty, while 10000 is the largest
    // one taken and adds a single step. The -1 says that no breakpoint stands there yet.
    void addBreakpointTakesRulerPositionsInRange()
    {
        QUndoStack *pStack = m_pDocument->getUndoStack();
        for (int nPos : {0, 10001}) {
            m_pCanvas->setEditingBreakpoint(0, -1, nPos);
            m_pCanvas->addBreakpoint();
            QCOMPARE(pStack->count(), 0);
        }
        m_pCanvas->setEditingBreakpoint(0, -1, 10000);
        m_pCanvas->addBreakpoint();
        MU_TRY_COMPARE(pStack->count(), 1);
        QCOMPARE(pStack->text(0), QStringLiteral("Add Breakpoint"));
    }

    void removeBreakpointAsksFirst()
    {
        m_pCanvas->setEditingBreakpoint(0, 800, 812);
        // The answer has to be waiting before the call, since the question is asked inside it.
        // With No, the undo stack must stay empty.
        m_pBoxes->answerNext(MUPrompt::No);
        m_pCanvas->removeBreakpoint();
        QCOMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().first().m_strTitle, QStringLiteral("Remove Breakpoint"));
        QCOMPARE(m_pBoxes->requests().first().m_strText,
                 QStringLiteral("Are you sure you want to remove the current breakpoint?"));
        QCOMPARE(m_pDocument->getUndoStack()->count(), 0);
    }

    void stageResizeFromThePageIsKeptOutsideTheHistory()
    {
        MUBreakpointManager *pManager = m_pDocument->getBreakpointManager();
        QVERIFY(pManager);
        pManager->addHorizontal(0, 1);
        pManager->addHorizontal(1000, 2);
        pManager->setResponsiveMode(true);
        // The start is the range from 1000 up, id 2. A width of 500 lies in the range from 0, so
        // the later resize must also make id 1 the current one.
        pManager->setCurrentId(qMakePair(2, 0));
        QVERIFY(!m_pDocument->isModified());
        // With 1 as the first argument the call changes nothing here: the width stays 640 and the
        // document stays unmodified. The calls with 0 below do resize the stage.
        m_pCanvas->setCurrentBreakpoint(1, 700);
        QVERIFY(!m_pDocument->isModified());
        QCOMPARE(m_pDocument->getWidth(), 640);

        m_pCanvas->setCurrentBreakpoint(0, 500);
        QCOMPARE(m_pDocument->getWidth(), 500);
        QCOMPARE(pManager->getCurrentId(true), qMakePair(1, 0));
        QCOMPARE(m_pDocument->getUndoStack()->count(), 0);
        QVERIFY(m_pDocument->isModified());
        // Sizes are kept to what a stage can be.
        m_pCanvas->setCurrentBreakpoint(0, 99999);
        QCOMPARE(m_pDocument->getWidth(), 10000);
        m_pCanvas->setCurrentBreakpoint(0, -5);
        QCOMPARE(m_pDocument->getWidth(), 20);
        QVERIFY(m_pDocument->save());
        QVERIFY(!m_pDocument->isModified());
    }

    void mediaFactsFromThePageAreTakenOnce()
    {
        auto *pResource = new MediaResource();
        pResource->setType(MUResource::ResourceVideo);
        m_pDocument->getResourceManager()->addResource(pResource);
        auto *pVideo = static_cast<MUMedia *>(addElement(MU::ElementVideo));
        pVideo->setMediaResource(pResource);
        QUndoStack *pStack = m_pDocument->getUndoStack();
        // A duration of -1 does not count as loaded, even with a usable size beside it. The next
        // call, with 5000, is the one that fills in the resource, the element's size and the
        // duration.
        m_pCanvas->updateMediaProps(pVideo->getId(), 640, 360, -1);
        QVERIFY(!pVideo->isInfoLoaded());
        m_pCanvas->updateMediaProps(pVideo->getId(), 640, 360, 5000);
        QCOMPARE(pResource->getSize(), QSize(640, 360));
        QCOMPARE(pVideo->getComputedW(), 640.0);
        QCOMPARE(pVideo->getComputedH(), 360.0);
        QCOMPARE(pVideo->getDuration(), 5000);
        QCOMPARE(pStack->count(), 0);
        // In no undo step, but kept in the project file.
        QVERIFY(m_pDocument->isModified());
        // Measured again at the next load, the same facts change nothing.
        QVERIFY(m_pDocument->save());
        m_pCanvas->updateMediaProps(pVideo->getId(), 640, 360, 5000);
        QVERIFY(!m_pDocument->isModified());
        // Once the element has a width of its own, a new measurement still updates the duration to
        // 6000 but leaves the width at 100 and not 800.
        pVideo->setSizeW(100);
        m_pCanvas->updateMediaProps(pVideo->getId(), 800, 600, 6000);
        QCOMPARE(pVideo->getDuration(), 6000);
        QCOMPARE(pVideo->getComputedW(), 100.0);
    }

    // A video file replaced on disk shows another pixel size at its next
    // load: its resource keeps the new size through a command run outside
    // the history, which marks the project, and the element keeps its own.
    void aVideosNewPixelSizeMarksTheProject()
    {
        auto *pResource = new MediaResource();
        pResource->setType(MUResource::ResourceVideo);
        pResource->setSize(QSize(640, 360));
        m_pDocument->getResourceManager()->addResource(pResource);
        auto *pVideo = static_cast<MUMedia *>(addElement(MU::ElementVideo));
        pVideo->setMediaResource(pResource);
        // The video is set up as already measured, with the same duration the page will report, so
        // that the pixel size is the only fact that differs. Saving clears the modified mark
        // before the measurement.
        pVideo->setInfoLoaded(true);
        pVideo->setDuration(5000);
        pVideo->setSizeW(100);
        QVERIFY(m_pDocument->save());
        QList<int> lsRun;
        // Notes the id of each command the document announces, to prove that the size went through
        // ChangeMediaInfo. The lambda writes to a local list, so the connection is cut before any
        // check can leave the function.
        const QMetaObject::Connection watch =
            connect(m_pDocument, &IDocument::dataChanged, this, [&lsRun](QObject *pObject) {
                lsRun << static_cast<MUUpdateViewInfo *>(pObject)->cmd;
            });

        m_pCanvas->updateMediaProps(pVideo->getId(), 800, 600, 5000);
        disconnect(watch);
        QCOMPARE(pResource->getSize(), QSize(800, 600));
        QVERIFY(m_pDocument->isModified());
        QVERIFY(lsRun.contains(int(MUElementCommandAction::ChangeMediaInfo)));
        QCOMPARE(m_pDocument->getUndoStack()->count(), 0);
        QCOMPARE(pVideo->getComputedW(), 100.0);
        QVERIFY(pVideo->isInfoLoaded());
    }

    void pasteKeyStaysWithThePageWhileTextIsEdited()
    {
        ContextAction *pPaste = ActionManager::getAction("Edit.Paste");
        QVERIFY(pPaste);
        const QKeySequence standard(QKeySequence::Paste);
        pPaste->setKeySequence(standard);
        // While text is edited the paste action has no key, so the shortcut is left to the page.
        // Ending the edit gives back the key that was set before.
        m_pCanvas->setEditingText(true, 0, 0);
        QVERIFY(pPaste->getKeySequence().isEmpty());
        m_pCanvas->setEditingText(false, 0, 0);
        QCOMPARE(pPaste->getKeySequence(), standard);
        m_pCanvas->setEditingText(true, 0, 0);
        // A key assigned during the edit wins: ending it must keep Ctrl+B and not write the
        // remembered standard key over it.
        pPaste->setKeySequence(QKeySequence("Ctrl+B"));
        m_pCanvas->setEditingText(false, 0, 0);
        QCOMPARE(pPaste->getKeySequence(), QKeySequence("Ctrl+B"));
    }

    void scenePacketCarriesTheViewAndBreakpointsWhenThereAreAny()
    {
        // The view is given values that can be recognised in the packet, 1.5 and a hidden ruler.
        // Snapping on and no fitting to the viewport are what a fresh canvas reports.
        m_pCanvas->setZoomFactor(1.5, false, false);
        m_pCanvas->showRuler(false);
        QJsonObject jo = QJsonDocument::fromJson(m_pCanvas->buildScenePacket()).object();
        QVERIFY(!jo.contains("breakpoints"));
        QVERIFY(!jo.contains("canvasLoaderData"));
        QCOMPARE(jo.value("zoomFactor").toDouble(), 1.5);
        QCOMPARE(jo.value("showRuler").toBool(), false);
        QCOMPARE(jo.value("snapEnabled").toBool(), true);
        QCOMPARE(jo.value("fitToViewport").toBool(), false);
        QCOMPARE(jo.value("scene").toObject().isEmpty(), false);
        // The breakpoints key appears only once there are some. Two horizontal ones then give two
        // entries under "h".
        m_pDocument->getBreakpointManager()->addHorizontal(0, 1);
        m_pDocument->getBreakpointManager()->addHorizontal(900, 2);
        jo = QJsonDocument::fromJson(m_pCanvas->buildScenePacket()).object();
        QCOMPARE(jo.value("breakpoints").toObject().value("h").toArray().size(), 2);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here after it, or its
// meta-object would not be compiled in.
MUREL_TEST(TestCanvasState)
#include "tst_canvasstate.moc"
