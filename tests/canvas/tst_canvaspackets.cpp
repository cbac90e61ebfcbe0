#include "canvasfixture.h"

#include "model/elements/muelementfactory.h"
#include "ui/imessagebox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtWidgets/QUndoStack>
#include <QtTest>

namespace {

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
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    QPointer<MUDocument> m_pDocument;
    QPointer<MUCanvas> m_pCanvas;

    QString packet(const QJsonObject &joRecord) const
    {
        MUScene *pScene = m_pCanvas->getCurrentScene();
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"actions", QJsonArray{joRecord}},
                                                           {"sceneId", pScene->getId()},
                                                           {"symbolResourceId", -1}})
                                     .toJson(QJsonDocument::Compact));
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
        const int nSteps = m_pDocument->getUndoStack()->count();
        pChannel->submitCommandFromJS(
            packet({{"cmd", 1000},
                    {"params", QJsonArray{param(1, pBox->getId()), param(1, 0), param(1, 0), param(1, 0),
                                          param(33, QJsonArray{0, 2}), param(2, 40), param(2, 50)}}}),
            false);
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps + 1);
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
        QCOMPARE(jaNeeds.size(), 2);
        QVERIFY(jaNeeds.at(0).toObject().value("value").toBool());
        QVERIFY(jaNeeds.at(1).toObject().value("value").toBool());
        QVERIFY(spyPos.isEmpty());
        QVERIFY(spyRepaint.isEmpty());

        spyData.clear();
        spyPos.clear();
        spyRepaint.clear();
        pChannel->submitCommandFromJS(
            packet({{"cmd", 33}, {"params", QJsonArray{param(1, pBox->getId()), param(4, true)}}}), false);
        QVERIFY(pBox->isSelected());
        QVERIFY(spyData.isEmpty());
        QVERIFY(spyPos.isEmpty());
        QVERIFY(spyRepaint.isEmpty());
    }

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
