// One drag packet from the canvas page (record 1000 with Left and Top, the
// dragged element keyed at the playhead) through the channel's invoke,
// parse, command, keyframe recording, undo stack and the view messages to
// one in-process channel client, in scenes of 10 and 1,000 elements.
// Compared, in the same run, with QJsonDocument::fromJson + toJson(Compact)
// of the packet text. A second row drags every element of the scene in one
// packet. Each figure is the median of the runs; every run is undone before
// the next. All rows are timed twice: with each packet the first change of
// a saved document (the window's title turns to modified every time), and
// after an earlier change of another element is kept, as in every drag but
// the first.
// Usage: bench_drag_packet_bench [runs]
#include "benchmain.h"
#include "benchpage.h"
#include "benchrow.h"
#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "plugin/mudesignereditor.h"
#include "ui/imessagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWebChannel>
#include <QWebChannelAbstractTransport>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The page's end of the channel inside the process: every message it gets
// is turned into compact JSON text, as the WebSocket transport does.
class LoopTransport : public QWebChannelAbstractTransport
{
public:
    void sendMessage(const QJsonObject &joMessage) override
    {
        m_nBytes += QJsonDocument(joMessage).toJson(QJsonDocument::Compact).size();
        ++m_nMessages;
        m_joLast = joMessage;
    }
    void send(const QJsonObject &joMessage) { emit messageReceived(joMessage, this); }
    QJsonObject m_joLast;
    int m_nMessages = 0;
    qint64 m_nBytes = 0;
};

QJsonObject param(int nKind, const QJsonValue &jv)
{
    return {{"type", nKind}, {"value", jv}};
}

struct Figures {
    double dPacket = 0; // ms, the packet through the channel to its last view message
    double dJson = 0;   // ms, fromJson + toJson(Compact) of the packet text
    int nMessages = 0;  // messages the client got per packet
    int nBytes = 0;     // packet text
    bool bOk = false;
};

// A scene of nElements divs, every one with Left and Top keys at 0 and
// 1000 ms, the playhead at 1000 ms; nDragged of them move by 5 px.
Figures run(int nElements, int nDragged, int nRuns, bool bUnsaved, const QString &strFolder)
{
    Figures figures;
    auto *pDoc = new MUDocument;
    pDoc->setFileName(strFolder + QStringLiteral("/Drag%1_%2_%3.murel").arg(nElements).arg(nDragged).arg(int(bUnsaved)));
    if (!pDoc->openTempDocument(1024, 768, 1, false))
        return figures;
    const LayoutKey base(0, 0);
    MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
    QVector<MUElement *> lsElements;
    for (int i = 0; i < nElements; ++i) {
        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        const double dX = i % 40 * 20.0;
        const double dY = i / 40 * 20.0;
        pElement->setPositionX(dX, base);
        pElement->setPositionY(dY, base);
        pScene->addElement(pElement, -1, nullptr);
        auto *pAnimation = new MUAnimation(pElement);
        for (auto prop : {MU::PropLeft, MU::PropTop}) {
            MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(prop, pElement, base);
            const double d = prop == MU::PropLeft ? dX : dY;
            pKeyframe->addKeyValue(new MUKeyValue(0, d - 100), QEasingCurve::Linear, true);
            pKeyframe->addKeyValue(new MUKeyValue(1000, d), QEasingCurve::Linear, true);
            pAnimation->addKeyframe(pKeyframe);
        }
        pTimeline->addAnimation(pAnimation, base);
        lsElements << pElement;
    }
    pTimeline->setCurrentTime(1000);

    std::unique_ptr<MUEditor> pEditor(new MUDesignerEditor);
    pEditor->setDocument(pDoc);
    emit pEditor->documentLoaded();
    MUCanvas *pCanvas = pEditor->getCanvas();
    if (!pCanvas || pCanvas->getCurrentScene() != pScene)
        return figures;
    MUHTMLExposingCanvas *pExposing = pCanvas->getExposingCanvas();

    QWebChannel channel;
    channel.registerObject(pExposing->objectName(), pExposing);
    LoopTransport transport;
    channel.connectTo(&transport);
    transport.send(QJsonObject{{"type", 3}, {"id", 1}});
    const QJsonObject joObject = transport.m_joLast.value("data").toObject().value(pExposing->objectName()).toObject();
    int nMethod = -1;
    for (const QJsonValue &jv : joObject.value("methods").toArray()) {
        if (jv.toArray().at(0).toString() == QLatin1String("submitCommandFromJS"))
            nMethod = jv.toArray().at(1).toInt();
    }
    int nConnected = 0;
    for (const QJsonValue &jv : joObject.value("signals").toArray()) {
        const QString strName = jv.toArray().at(0).toString();
        if (strName == QLatin1String("dataChangedToJS") || strName == QLatin1String("needUpdateScenePos")
            || strName == QLatin1String("needRepaint")) {
            transport.send(QJsonObject{{"type", 7}, {"object", pExposing->objectName()}, {"signal", jv.toArray().at(1).toInt()}});
            ++nConnected;
        }
    }
    if (nMethod < 0 || nConnected != 3)
        return figures;

    QJsonArray jaActions;
    for (int i = 0; i < nDragged; ++i) {
        MUElement *pElement = lsElements.at(i * nElements / nDragged);
        jaActions.append(QJsonObject{
            {"cmd", 1000},
            {"isUndoCmd", false},
            {"params", QJsonArray{param(1, pElement->getId()), param(1, 0), param(1, 0), param(1, 0),
                                  param(33, QJsonArray{0, 2}), param(2, pElement->getPositionX() + 5),
                                  param(2, pElement->getPositionY() + 5)}}});
    }
    const QByteArray baPacket = QJsonDocument(QJsonObject{{"actions", jaActions},
                                                          {"sceneId", pScene->getId()},
                                                          {"symbolResourceId", -1},
                                                          {"responsive", false},
                                                          {"hLayoutId", 0},
                                                          {"vLayoutId", 0}})
                                    .toJson(QJsonDocument::Compact);
    const QJsonObject joInvoke{{"type", 6},
                               {"id", 2},
                               {"object", pExposing->objectName()},
                               {"method", nMethod},
                               {"args", QJsonArray{QString::fromUtf8(baPacket), false}}};
    figures.nBytes = baPacket.size();

    if (bUnsaved) {
        // An earlier change of another element, kept: the document already
        // has unsaved changes, as it has for every drag but the first.
        MUElement *pOther = lsElements.last();
        const QByteArray baOther =
            QJsonDocument(QJsonObject{{"actions", QJsonArray{QJsonObject{
                                                   {"cmd", 1000},
                                                   {"isUndoCmd", false},
                                                   {"params", QJsonArray{param(1, pOther->getId()), param(1, 0),
                                                                         param(1, 0), param(1, 0),
                                                                         param(33, QJsonArray{0, 2}),
                                                                         param(2, pOther->getPositionX() + 1),
                                                                         param(2, pOther->getPositionY() + 1)}}}}},
                                      {"sceneId", pScene->getId()},
                                      {"symbolResourceId", -1},
                                      {"responsive", false},
                                      {"hLayoutId", 0},
                                      {"vLayoutId", 0}})
                .toJson(QJsonDocument::Compact);
        QJsonObject joOther = joInvoke;
        joOther.insert("args", QJsonArray{QString::fromUtf8(baOther), false});
        const int nSteps = pDoc->getUndoStack()->index();
        transport.send(joOther);
        if (pDoc->getUndoStack()->index() != nSteps + 1)
            return figures;
    }

    MUElement *pFirst = lsElements.first();
    const double dStartX = pFirst->getPositionX();
    QVector<double> lsPacket;
    QVector<double> lsJson;
    QUndoStack *pStack = pDoc->getUndoStack();
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        const int nSteps = pStack->index();
        const int nBefore = transport.m_nMessages;
        QElapsedTimer timer;
        timer.start();
        transport.send(joInvoke);
        lsPacket << timer.nsecsElapsed() / 1e6;
        // One step, the element moved and keyed, and the page told.
        if (pStack->index() != nSteps + 1 || pFirst->getPositionX() != dStartX + 5) {
            std::fprintf(stderr, "steps %d -> %d (index %d, %s), left %g -> %g\n", nSteps, pStack->count(), pStack->index(), qPrintable(pStack->text(0)), dStartX, pFirst->getPositionX());
            return figures;
        }
        figures.nMessages = transport.m_nMessages - nBefore;
        timer.restart();
        const QByteArray baAgain = QJsonDocument(QJsonDocument::fromJson(baPacket).object()).toJson(QJsonDocument::Compact);
        lsJson << timer.nsecsElapsed() / 1e6;
        if (baAgain.size() != baPacket.size())
            return figures;
        pStack->undo();
        if (pFirst->getPositionX() != dStartX)
            return figures;
    }
    figures.dPacket = bench::median(lsPacket);
    figures.dJson = bench::median(lsJson);
    // At least the reply and the call that tells the page.
    figures.bOk = figures.nMessages >= 2;
    pEditor.reset();
    delete pDoc;
    return figures;
}

} // namespace

int benchMain(QApplication &, int argc, char **argv)
{
    const int nRuns = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 101;
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    MUHost host;
    if (!dir.isValid() || !host.start({}, {}))
        return 1;

    for (bool bUnsaved : {false, true}) {
        std::printf(bUnsaved ? "in a document with unsaved changes:\n" : "each packet the first change of a saved document:\n");
        for (bool bAll : {false, true}) {
            double dSmall = 0;
            for (int nElements : {10, 1000}) {
                const int nDragged = bAll ? nElements : 1;
                const Figures f = run(nElements, nDragged, nRuns, bUnsaved, dir.path());
                if (!f.bOk) {
                    std::fprintf(stderr, "scene of %d elements, %d dragged: the packet did not apply\n", nElements,
                                 nDragged);
                    return 1;
                }
                std::printf("scene of %4d elements, %4d dragged: packet %.3f ms, fromJson + toJson(Compact) %.3f ms, "
                            "ratio %.2f (%d bytes, %d messages to the client)",
                            nElements, nDragged, f.dPacket, f.dJson, f.dPacket / f.dJson, f.nBytes, f.nMessages);
                if (nElements == 10)
                    dSmall = f.dPacket;
                else if (!bAll)
                    std::printf(", 1,000 vs 10 elements %.2f", f.dPacket / dSmall);
                std::printf("\n");
                // The table takes the saved document, the worse case: the
                // first change also marks the document modified.
                if (!bUnsaved && !bAll) {
                    bench::row(nElements == 10 ? "drag packet (editor part) / json, 10 elements"
                                               : "drag packet (editor part) / json, 1,000 elements",
                               f.dPacket / f.dJson, "<=", 4);
                    if (nElements == 1000)
                        bench::row("drag packet (editor part), 1,000 vs 10 elements", f.dPacket / dSmall, "<=", 1.2);
                }
            }
        }
    }
    std::printf("targets: one dragged element <= 4x, and 1,000 elements within 1.2x of 10\n");
    return 0;
}
