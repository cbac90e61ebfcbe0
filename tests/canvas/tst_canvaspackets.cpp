/*
 * Feeds command packets to the canvas's channel object as JSON and checks what they change in the
 * document and what is sent back to the page. A small helper builds typed parameters, and another
 * wraps a command into a batch for the current scene. For busy drawing, a move is sent while the
 * canvas is set busy, the ticket is read from the batch that comes back, and the test then answers
 * with that ticket or with something else. Each test has its own host and project.
 */
#include "canvasfixture.h"

#include "model/elements/muelementfactory.h"
#include "ui/imessagebox.h"
#include "ui/mupagerequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QSignalSpy>
#include <QtWidgets/QUndoStack>
#include <QtTest>

namespace {

// One typed parameter of a command. In the calls below type 1 goes with whole numbers such as ids,
// 2 with positions, 4 with a bool and 33 with an array.
QJsonObject param(int nKind, const QJsonValue &jv)
{
    return {{"type", nKind}, {"value", jv}};
}

} // namespace

// Packets through the canvas's channel object, as the page sends them.
class TestCanvasPacketBridge : public QObject
{
    Q_OBJECT
private:
    // Must outlive the host, so cleanup releases it last.
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    QPointer<MUDocument> m_pDocument;
    QPointer<MUCanvas> m_pCanvas;

    // Wraps a single command into a batch. The scene id is read at the time of the call, so the
    // packet fits the scene shown then; -1 says that no symbol is being edited.
    QString packet(const QJsonObject &joRecord) const
    {
        MUScene *pScene = m_pCanvas->getCurrentScene();
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"actions", QJsonArray{joRecord}},
                                                           {"sceneId", pScene->getId()},
                                                           {"symbolResourceId", -1}})
                                     .toJson(QJsonDocument::Compact));
    }

    // Moves pBox as the page would, in a batch the canvas shows busy for:
    // the ticket the batch's end asks the page to answer with; 0 without.
    quint64 busyMove(MUElement *pBox, double dX)
    {
        MUHTMLExposingCanvas *pChannel = m_pCanvas->getExposingCanvas();
        // Connected before the command goes out, since the batch is sent back before
        // submitCommandFromJS returns.
        QSignalSpy spyData(pChannel, &MUHTMLExposingCanvas::dataChangedToJS);
        // Has to come before the command: only a batch sent while the canvas is busy carries a
        // ticket.
        m_pCanvas->setBusyDrawingPackets(1);
        pChannel->submitCommandFromJS(
            packet({{"cmd", 1000},
                    {"params", QJsonArray{param(1, pBox->getId()), param(1, 0), param(1, 0), param(1, 0),
                                          param(33, QJsonArray{0, 2}), param(2, dX), param(2, 50)}}}),
            false);
        // With no batch, or with several, it would be unclear which ticket counts, so the caller
        // gets 0 and its check fails.
        if (spyData.count() != 1)
            return 0;
        const QJsonArray jaBatch = QJsonDocument::fromJson(spyData.first().first().toString().toUtf8()).array();
        const QJsonObject joEnd = jaBatch.last().toObject();
        const QJsonArray jaNeeds = joEnd.value("params").toArray();
        // The last command of the batch must be 41, its end. Without busy drawing that has two
        // parameters, both flags; the ticket is the third and a whole number.
        if (joEnd.value("cmd").toInt() != 41 || jaNeeds.size() != 3 || jaNeeds.at(2).toObject().value("type").toInt() != 1)
            return 0;
        // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53.
        return quint64(jaNeeds.at(2).toObject().value("value").toDouble());
    }

private slots:
    void init()
    {
        m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
        const QString strFile = makeCanvasProject(m_pHost->path("projects"), "Packets", 1);
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        MUEditor *pEditor = editorOfDocument(m_pDocument);
        QVERIFY(pEditor);
        m_pCanvas = pEditor->getCanvas();
        QVERIFY(m_pCanvas && m_pCanvas->getCurrentScene());
    }
    void cleanup()
    {
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

    void moveIsOneStepAndReachesThePage()
    {
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        m_pCanvas->getCurrentScene()->addElement(pBox, -1, nullptr);
        MUHTMLExposingCanvas *pChannel = m_pCanvas->getExposingCanvas();
        QSignalSpy spyData(pChannel, &MUHTMLExposingCanvas::dataChangedToJS);
        QSignalSpy spyPos(pChannel, &MUHTMLExposingCanvas::needUpdateScenePos);
        QSignalSpy spyRepaint(pChannel, &MUHTMLExposingCanvas::needRepaint);
        // Counted after the box was added, so the difference is the move alone.
        const int nSteps = m_pDocument->getUndoStack()->count();
        pChannel->submitCommandFromJS(
            packet({{"cmd", 1000},
                    {"params", QJsonArray{param(1, pBox->getId()), param(1, 0), param(1, 0), param(1, 0),
                                          param(33, QJsonArray{0, 2}), param(2, 40), param(2, 50)}}}),
            false);
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps + 1);
        // Steps are numbered from 0, so the count before the move is the index of the new step.
        QCOMPARE(m_pDocument->getUndoStack()->text(nSteps), QStringLiteral("Change Geometry"));
        QCOMPARE(pBox->getPositionX(), 40.0);
        // The page hears of the command once: the move, then its end with
        // the scene's place to recompute and a repaint.
        QCOMPARE(spyData.count(), 1);
        const QJsonArray jaBatch = QJsonDocument::fromJson(spyData.first().first().toString().toUtf8()).array();
        QCOMPARE(jaBatch.size(), 2);
        QCOMPARE(jaBatch.at(0).toObject().value("cmd").toInt(), 1000);
        QCOMPARE(jaBatch.at(1).toObject().value("cmd").toInt(), 41);
        const QJsonArray jaNeeds = jaBatch.at(1).toObject().value("params").toArray();
        // Only the two flags and no ticket, because the canvas was not set busy for this move.
        QCOMPARE(jaNeeds.size(), 2);
        QVERIFY(jaNeeds.at(0).toObject().value("value").toBool());
        QVERIFY(jaNeeds.at(1).toObject().value("value").toBool());
        // The batch's end already asks for both, so the separate signals must stay silent or the
        // page would do the work twice.
        QVERIFY(spyPos.isEmpty());
        QVERIFY(spyRepaint.isEmpty());

        // Emptied so that the checks below see only what the selection causes.
        spyData.clear();
        spyPos.clear();
        spyRepaint.clear();
        // A selection that comes from the page changes the element but, unlike the move, is not
        // sent back. The 33 here is a command and has nothing to do with parameter type 33.
        pChannel->submitCommandFromJS(
            packet({{"cmd", 33}, {"params", QJsonArray{param(1, pBox->getId()), param(4, true)}}}), false);
        QVERIFY(pBox->isSelected());
        QVERIFY(spyData.isEmpty());
        QVERIFY(spyPos.isEmpty());
        QVERIFY(spyRepaint.isEmpty());
    }

    // The canvas shows busy until the page tells, with the batch's ticket,
    // that it drew the batch; another ticket, or an earlier load's, ends
    // nothing.
    void busyDrawingEndsByItsOwnBatchOnly_data()
    {
        QTest::addColumn<QString>("strEnd");
        QTest::addColumn<bool>("bBusyAfter");
        QTest::newRow("the batch's answer") << "answer" << false;
        QTest::newRow("a late answer of a batch a scene drew since") << "late" << true;
        QTest::newRow("a ticket asked of another page") << "foreign" << true;
        QTest::newRow("the page's next load") << "reload" << false;
    }
    // Each row makes the canvas busy with a move to 40 and then tries one way of ending it. In the
    // rows where it stays busy, the right ticket is sent last, to show that the wrong one did not
    // use it up.
    void busyDrawingEndsByItsOwnBatchOnly()
    {
        QFETCH(QString, strEnd);
        QFETCH(bool, bBusyAfter);
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        m_pCanvas->getCurrentScene()->addElement(pBox, -1, nullptr);
        MUHTMLExposingCanvas *pChannel = m_pCanvas->getExposingCanvas();
        // Records what the canvas announces, to be compared with what isDrawingBusy returns.
        QSignalSpy spyBusy(m_pCanvas.data(), &MUCanvas::drawingBusyChanged);
        quint64 nEarlier = 0;
        if (strEnd == "late") {
            // The first batch is ended by a drawn scene, so its ticket is never answered. It is
            // kept and sent only when the second batch is waiting. The moves go to 30 and then to
            // 40, so the second is a real change too.
            nEarlier = busyMove(pBox, 30);
            QVERIFY(nEarlier > 0);
            pChannel->sceneDrawn();
            QVERIFY(!m_pCanvas->isDrawingBusy());
        }
        const quint64 nTicket = busyMove(pBox, 40);
        QVERIFY(nTicket > 0);
        QVERIFY(m_pCanvas->isDrawingBusy());
        // Declared before the asker and therefore destroyed after it, so the page exists for as
        // long as the asker does.
        QWebEnginePage other;
        MUPageRequester foreignAsker;
        if (strEnd == "answer") {
            pChannel->packetsDrawn(nTicket);
        } else if (strEnd == "late") {
            pChannel->packetsDrawn(nEarlier);
        } else if (strEnd == "foreign") {
            // A real ticket that is still waiting for its answer, not a made-up number. It must
            // still be open afterwards: the canvas may not close a question that was put to
            // another page.
            const quint64 nForeign = foreignAsker.ask(&other, kHangGuardMs, nullptr);
            pChannel->packetsDrawn(nForeign);
            QVERIFY(MUPageRequest::isOpen(nForeign));
        } else {
            // Sent by hand in place of a real reload. A page that loads anew will not answer for
            // batches it got before, so the canvas must stop waiting.
            emit m_pCanvas->page()->loadStarted();
        }
        QCOMPARE(m_pCanvas->isDrawingBusy(), bBusyAfter);
        // In the rows that stay busy the last announcement is still the true from the start of the
        // move, so a short flicker to false and no return would show up here.
        QCOMPARE(spyBusy.last().first().toBool(), bBusyAfter);
        if (!bBusyAfter)
            return;
        // Its own answer still ends it.
        pChannel->packetsDrawn(nTicket);
        QVERIFY(!m_pCanvas->isDrawingBusy());
    }

    // The width goes straight into the document without an undo step, so the modified mark cannot
    // come from the undo stack and is checked by itself.
    void stageSizeIsNoStepButModifiesTheProject()
    {
        const int nSteps = m_pDocument->getUndoStack()->count();
        m_pCanvas->getExposingCanvas()->submitCommandFromJS(packet({{"cmd", 59}, {"params", QJsonArray{param(1, 900)}}}),
                                                            false);
        QCOMPARE(m_pDocument->getWidth(), 900);
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps);
        QVERIFY(m_pDocument->isModified());
    }
};

MUREL_TEST(TestCanvasPacketBridge)
#include "tst_canvaspackets.moc"
