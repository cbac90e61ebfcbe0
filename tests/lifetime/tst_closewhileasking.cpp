#include "../canvas/canvasfixture.h"
#include "../canvas/pageinput.h"
#include "webpagejs.h"

#include "canvas/muwebengineview.h"
#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "commands/mutextcommandvalidator.h"
#include "model/elements/muelementfactory.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"
#include "panels/media/mumediainfogetter.h"
#include "panels/scenes/muscenethumbnailview.h"
#include "plugin/mudesignereditor.h"
#include "ui/imessagebox.h"
#include "ui/mutexthelperpage.h"
#include "ui/mupagerequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QUuid>
#include <QtTest>

namespace {

// The kinds of request the editor makes of its pages.
enum class Kind { BusyDrawing, Finishing, StopAllTasks, EditHtml, ScenePicture, MediaProbe, TextHelper };
// How the document goes: closed alone, or with everything at quit.
enum class Act { Close, Quit };

QByteArray canvasPageHtml()
{
    QFile file(qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/tests/canvas/canvaspage.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject param(int nKind, const QJsonValue &jv)
{
    return {{"type", nKind}, {"value", jv}};
}

// What reached the canvas, or a callback it gave, once its destruction had
// begun; empty while none did.
struct Trespass {
    QPointer<MUCanvas> pCanvas;
    bool bGoing = false;
    QStringList lsAfter;
    void watch(MUCanvas *pWatched)
    {
        pCanvas = pWatched;
        // The canvas's destructor takes its menu down first of all.
        QObject::connect(pWatched->getContextMenu(), &QObject::destroyed, [this] { bGoing = true; });
        QObject::connect(pWatched, &MUCanvas::drawingBusyChanged, [this](bool bBusy) {
            if (bGoing)
                lsAfter << QStringLiteral("drawingBusyChanged(%1)").arg(bBusy);
        });
    }
    void note(const QString &strWhat)
    {
        if (bGoing)
            lsAfter << strWhat;
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Act)

// A document closes, or the editor quits, while a request of each kind to
// one of its pages is open and never answered: the request ends, and its
// end reaches nothing that is being taken down. The pages are stand-ins
// that connect and never answer; the window, documents, canvases, docks and
// services are the editor's own.
class TestCloseWhileAsking : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<CanvasPageFolder> m_pPages;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    std::unique_ptr<PluginHost> m_pHost;

    // Writes a page of the stand-in resource folder.
    bool writePage(const QString &strPath, const QByteArray &baHtml)
    {
        const QString strFile = m_pPages->m_dir.filePath(QStringLiteral("resources/") + strPath);
        QDir().mkpath(QFileInfo(strFile).path());
        QFile file(strFile);
        return file.open(QIODevice::WriteOnly) && file.write(baHtml) == baHtml.size();
    }

    // Opens the request of that kind; its ticket, 0 when it could not.
    quint64 openRequest(Kind eKind, Act eAct, MUDocument *pDocument, MUCanvas *pCanvas, Trespass &trespass)
    {
        switch (eKind) {
        case Kind::BusyDrawing: {
            MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
            pCanvas->getCurrentScene()->addElement(pBox, -1, nullptr);
            pCanvas->setBusyDrawingPackets(1);
            const QJsonObject joRecord{{"cmd", 1000},
                                       {"params", QJsonArray{param(1, pBox->getId()), param(1, 0), param(1, 0), param(1, 0),
                                                             param(33, QJsonArray{0, 2}), param(2, 40), param(2, 50)}}};
            QSignalSpy spyData(pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::dataChangedToJS);
            pCanvas->getExposingCanvas()->submitCommandFromJS(
                QString::fromUtf8(QJsonDocument(QJsonObject{{"actions", QJsonArray{joRecord}},
                                                            {"sceneId", pCanvas->getCurrentScene()->getId()},
                                                            {"symbolResourceId", -1}})
                                      .toJson(QJsonDocument::Compact)),
                false);
            if (!pCanvas->isDrawingBusy() || spyData.isEmpty())
                return 0;
            const QJsonArray jaBatch = QJsonDocument::fromJson(spyData.last().first().toString().toUtf8()).array();
            const QJsonArray jaNeeds = jaBatch.last().toObject().value("params").toArray();
            return jaNeeds.size() == 3 ? quint64(jaNeeds.at(2).toObject().value("value").toDouble()) : 0;
        }
        case Kind::Finishing:
            return pCanvas->requestPageFinish(kHangGuardMs, [&trespass](bool bAnswered) {
                trespass.note(QStringLiteral("finished(%1)").arg(bAnswered));
            });
        case Kind::StopAllTasks: {
            // The document waits for the page's answer, and the act comes
            // while it waits; a close waits for the wait, which ends at its
            // bound.
            QSignalSpy asked(pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::finishAllTask);
            MUDocument::setStopTasksTimeout(eAct == Act::Close ? 1000 : kHangGuardMs);
            quint64 nAsked = 0;
            QTimer::singleShot(0, this, [&] {
                nAsked = asked.isEmpty() ? 0 : asked.first().first().toULongLong();
                if (MUPageRequest::isOpen(nAsked))
                    act(eAct, pDocument);
            });
            pDocument->stopAllCurrentTasks();
            return nAsked;
        }
        case Kind::EditHtml: {
            pCanvas->setEditingText(true, 0, 0);
            QSignalSpy asked(pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::requestEditHtml);
            pCanvas->requestEditHtml();
            return asked.isEmpty() ? 0 : asked.first().first().toULongLong();
        }
        case Kind::ScenePicture: {
            auto *pThumbnails = m_pHost->window()->findChild<MUSceneThumbnailView *>();
            if (!pThumbnails)
                return 0;
            // The pictures follow the canvas's first drawing.
            pCanvas->onSceneDrawn();
            if (!waitUntil([&] { return MUPageRequest::isOpen(pThumbnails->requestTicket()); }))
                return 0;
            return pThumbnails->requestTicket();
        }
        case Kind::MediaProbe: {
            auto *pMedia = new MediaResource();
            pMedia->setType(MUResource::ResourceAudio);
            pMedia->setUuid(QUuid::createUuid());
            pMedia->setFileName(QStringLiteral("sound.ogg"));
            pDocument->getResourceManager()->addResource(pMedia);
            MUMediaInfoGetter *pGetter = MUMediaInfoGetter::getInstance();
            pGetter->setProbeTimeout(kHangGuardMs);
            pGetter->addPendingResource(pDocument, pMedia, MediaResource::FormatOgg);
            QWebEnginePage *pPage = pGetter->webView() ? pGetter->webView()->page() : nullptr;
            if (!pPage || !waitUntil([&] { return MUPageRequest::loadOf(pPage) > 0; }))
                return 0;
            // The page's part: ready, so that the file is asked of it.
            pGetter->pageReady(pGetter->pageLoad());
            return pGetter->currentTicket();
        }
        case Kind::TextHelper: {
            MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
            MUElement *pText = MUElementFactory::createElement(MU::ElementText);
            pCanvas->getCurrentScene()->addElement(pText, -1, nullptr);
            auto *pCommand = new MUCommand(pDocument, QStringLiteral("Style"), nullptr, nullptr);
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeText, nullptr, 19, true);
            pAction->prepareChangeTextPrams(pText);
            pAction->m_lsParams.at(1)->setValue(QStringLiteral("<b>a</b>"));
            pCommand->addAction(pAction);
            pQueue->addPendingCommand(pCommand, 4);
            // The page's part: loaded, connected, and ready for the text.
            QWebEnginePage *pPage = MUTextHelperPage::getInstance()->webPage();
            if (!pPage)
                return 0;
            QSignalSpy loaded(pPage, &QWebEnginePage::loadFinished);
            if (!waitUntil([&] { return !loaded.isEmpty(); }))
                return 0;
            pQueue->processNextAction();
            return pQueue->currentTicket();
        }
        }
        return 0;
    }

    // Closes the document, or quits.
    void act(Act eAct, MUDocument *pDocument)
    {
        if (eAct == Act::Quit) {
            m_pHost->stop();
            return;
        }
        if (pDocument->close())
            pDocument->requestClosing(false);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QWebEnginePage::JavaScriptConsoleMessageLevel>();
        const QByteArray baCanvas = canvasPageHtml();
        QVERIFY(!baCanvas.isEmpty());
        m_pPages.reset(new CanvasPageFolder(baCanvas));
        const QByteArray baSilent("<!DOCTYPE html><html><body>silent</body></html>");
        QVERIFY(writePage("canvas/muthumbnail.html", baSilent));
        QVERIFY(writePage("helperhtml/mumediainfogetter.html", baSilent));
        QVERIFY(writePage("helperhtml/mutexteditorhelper.html", baSilent));
        m_pBoxes.reset(new MUMessageBoxResponder);
        // A document edited by the request's own command closes unsaved.
        MUHostPrompt::setResponder([](const QString &, MUHostPrompt::Buttons) { return MUHostPrompt::No; });
    }
    void cleanupTestCase()
    {
        MUHostPrompt::setResponder({});
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPages.reset();
    }
    void cleanup()
    {
        m_pHost.reset();
        MUDocument::setStopTasksTimeout(0);
        MUDesignerEditor::setFinishPageTimeout(0);
        m_pBoxes->clear();
    }

    void aRequestEndsWithoutReachingWhatGoes_data()
    {
        QTest::addColumn<Kind>("eKind");
        QTest::addColumn<Act>("eAct");
        const QList<QPair<const char *, Kind>> lsKinds = {
            {"busy drawing", Kind::BusyDrawing}, {"finishing", Kind::Finishing},
            {"stop all tasks", Kind::StopAllTasks}, {"edit HTML", Kind::EditHtml},
            {"scene picture", Kind::ScenePicture}, {"media probe", Kind::MediaProbe},
            {"text helper", Kind::TextHelper},
        };
        for (const auto &kind : lsKinds) {
            QTest::addRow("%s, close", kind.first) << kind.second << Act::Close;
            QTest::addRow("%s, quit", kind.first) << kind.second << Act::Quit;
        }
    }

    void aRequestEndsWithoutReachingWhatGoes()
    {
        QFETCH(Kind, eKind);
        QFETCH(Act, eAct);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
        m_pHost->window()->resize(1200, 800);
        m_pHost->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pHost->window(), kHangGuardMs));
        const QString strFile = makeCanvasProject(m_pHost->path("projects"), "Going", 2);
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        QPointer<MUDocument> pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pDocument);
        MUEditor *pEditor = editorOfDocument(pDocument);
        QVERIFY(pEditor);
        QPointer<MUCanvas> pCanvas = pEditor->getCanvas();
        QVERIFY(waitJs(pCanvas->page(), "window.ready === true"));
        QVERIFY(PageInput::syncChannel(pCanvas->page()));
        // Silent about its tasks only where that is the request: a close
        // would otherwise wait for the page to finish its edits.
        if (eKind == Kind::Finishing || eKind == Kind::StopAllTasks)
            QVERIFY(evalJs(pCanvas->page(), "window.answerTasks = false").isValid());

        Trespass trespass;
        trespass.watch(pCanvas);
        const quint64 nTicket = openRequest(eKind, eAct, pDocument, pCanvas, trespass);
        QVERIFY(nTicket != 0);
        if (eKind != Kind::StopAllTasks) {
            QVERIFY(MUPageRequest::isOpen(nTicket));
            // A close waits a moment for the text on its way to the
            // project, then the author goes on without it.
            if (eKind == Kind::TextHelper) {
                MUDesignerEditor::setFinishPageTimeout(1);
                m_pBoxes->answerNext(MUPrompt::Yes);
            }
            act(eAct, pDocument);
        }
        if (eAct == Act::Close)
            MU_TRY_VERIFY(!pCanvas);
        QVERIFY(!pCanvas);
        // What the act put off to the event loop runs.
        QCoreApplication::processEvents();
        QCOMPARE(trespass.lsAfter, QStringList());
        // The text helper serves the whole editor: its request outlives a
        // document, and the answer that ends it is for no document.
        if (eKind == Kind::TextHelper && eAct == Act::Close) {
            QVERIFY(MUPageRequest::isOpen(nTicket));
            MUTextCommandValidator *pQueue = MUTextCommandValidator::getInstance();
            QSignalSpy handedOver(pQueue, &MUTextCommandValidator::commandSubmitted);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the document of a queued command is gone"));
            pQueue->onHtmlProcessed(nTicket, QStringLiteral("a"));
            QCOMPARE(handedOver.count(), 1);
        }
        QVERIFY(!MUPageRequest::isOpen(nTicket));
    }
};

MUREL_TEST(TestCloseWhileAsking)
#include "tst_closewhileasking.moc"
