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
#include "model/elements/musymbolelement.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"

#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// A view-update message with its own parameter list.
struct Message {
    explicit Message(int nId, QObject *pSender = nullptr)
    {
        info.cmd = nId;
        info.params = &lsParams;
        info.sender = pSender;
    }
    ~Message() { qDeleteAll(lsParams); }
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

class TestCanvasState : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    QPointer<MUDocument> m_pDocument;
    QPointer<MUEditor> m_pEditor;
    QPointer<MUCanvas> m_pCanvas;
    // Every page-bound signal of the channel object, in order.
    QList<QPair<QString, QVariantList>> m_lsSent;

    MUScene *scene() const { return m_pCanvas->getCurrentScene(); }

    MUElement *addElement(MU::ElementType eType)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        scene()->addElement(pElement, -1, nullptr);
        return pElement;
    }

    void recordPageSignals(QObject *pObject)
    {
        const QMetaObject *pMeta = pObject->metaObject();
        for (int i = pMeta->methodOffset(); i < pMeta->methodCount(); ++i) {
            const QMetaMethod method = pMeta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            auto *pSpy = new QSignalSpy(pObject, QByteArray("2") + method.methodSignature());
            connect(pObject, method, this, metaObject()->method(metaObject()->indexOfSlot("onAnySignal()")));
            m_lsSpies << qMakePair(QString::fromLatin1(method.name()), pSpy);
        }
    }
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
        for (auto &entry : m_lsSpies) {
            if (entry.first == QString::fromLatin1(method.name()) && !entry.second->isEmpty())
                lsArgs = entry.second->takeFirst();
        }
        m_lsSent << qMakePair(QString::fromLatin1(method.name()), lsArgs);
    }

private slots:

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
        m_lsSent.clear();
        m_lsSpies.clear();
        recordPageSignals(m_pCanvas->getExposingCanvas());
    }
    void cleanup()
    {
        for (auto &entry : m_lsSpies)
            delete entry.second;
        m_lsSpies.clear();
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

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
        m_pCanvas->setZoomFactor(dAsked, false, true);
        QCOMPARE(m_pCanvas->getZoomFactor(), dStored);
        QCOMPARE(spyInfo.count(), 1);
        QCOMPARE(spyInfo.first().at(0).toDouble(), dStored);
        QCOMPARE(spyInfo.first().at(1).toBool(), false);
        QVERIFY(!takeSent().contains("zoomFactorChanged"));
        m_pCanvas->setZoomFactor(dAsked, true, false);
        QCOMPARE(takeSent(), QStringList{"zoomFactorChanged"});
        QCOMPARE(spyInfo.count(), 1);
    }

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
        const QPointF pt(123.5, -7.25);
        QCOMPARE(m_pCanvas->mapFromCurrentScene(m_pCanvas->mapToCurrentScene(pt)), pt);
    }

    void rotateViewExcludesTheOtherTools()
    {
        MUElement *pElement = addElement(MU::ElementDiv);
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
        m_pCanvas->setTransformTools(4);
        QVERIFY(takeSent().isEmpty());
    }

    void rulerAndSnapNotifyAsTheirRulesSay()
    {
        m_pCanvas->showRuler(true);
        m_pCanvas->setSnapEnabled(true);
        m_pCanvas->setSnapEnabled(true);
        QCOMPARE(takeSent(), QStringList({"snapEnabledChanged", "snapEnabledChanged"}));
        m_pCanvas->showRuler(false);
        QCOMPARE(takeSent(), QStringList{"rulerVisibilityChanged"});
    }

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
        QCOMPARE(m_lsSent.size(), 3);
        QCOMPARE(takeSentCopyNames(), QStringList({"dataChangedToJS", "needUpdateScenePos", "needRepaint"}));
        QJsonObject joExpected;
        geometry.info.serialize(joExpected, m_pDocument, m_pDocument->getResourceManager());
        QCOMPARE(m_lsSent.first().second.first().toString().toUtf8(),
                 QJsonDocument(joExpected).toJson(QJsonDocument::Compact));
        takeSent();

        // The same move in another layout: nothing, not even at the end.
        Message elsewhere(MUElementCommandAction::ChangeGeometry, &other);
        elsewhere << new MUCmdParam(pElement, false) << new MUCmdParam(2) << new MUCmdParam(0);
        m_pCanvas->handleDocumentChanged(&elsewhere.info);
        m_pCanvas->handleDocumentChanged(&closing.info);
        QVERIFY(takeSent().isEmpty());
    }
    QStringList takeSentCopyNames() const { return signalNames(m_lsSent); }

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
        m_pCanvas->setFocusedItemId(5);
        Message same(MUCommandAction::SelectScene);
        same << new MUCmdParam(scene(), false) << new MUCmdParam(true);
        m_pCanvas->handleDocumentChanged(&same.info);
        QVERIFY(takeSent().isEmpty());
        QCOMPARE(m_pCanvas->getFocusedItemId(), -1);

        MUSceneManager *pScenes = m_pDocument->getSceneManager();
        MUScene *pOther = pScenes->getScenes().at(1);
        QVERIFY(pOther != scene());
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

    void playWithoutATimelineSendsNothing()
    {
        MUTimelineManager *pTimelines = scene()->getTimelineManager();
        QVERIFY(pTimelines);
        Message play(MUCommandAction::Play);
        play << new MUCmdParam(0) << new MUCmdParam(250);
        m_pCanvas->handleDocumentChanged(&play.info);
        QCOMPARE(takeSent(), QStringList{"play"});
        MUTimeline *pCurrent = pTimelines->getCurrentTimeline();
        pTimelines->setCurrentTimeline(nullptr);
        m_pCanvas->handleDocumentChanged(&play.info);
        pTimelines->setCurrentTimeline(pCurrent);
        QVERIFY(takeSent().isEmpty());
    }
};

MUREL_TEST(TestCanvasState)
#include "tst_canvasstate.moc"
