// Builds the canvas scene packet of one scene with 1,000 mixed elements in
// three layouts, 500 of them animated, and sends it through a web channel to
// an in-process client that turns each message into compact JSON text, as
// the WebSocket transport does. Compared, in the same run, with
// QJsonDocument::fromJson + toJson(Compact) of the packet text.
// Usage: bench_scene_packet_bench [elements]
#include "benchmain.h"
#include "benchrow.h"
#include "benchsupport.h"
#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "plugin/mudesignereditor.h"
#include "ui/imessagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebChannel>
#include <QWebChannelAbstractTransport>

#include <cstdio>

using bench::msSince;

namespace {

// The client end of the channel inside the process.
class LoopTransport : public QWebChannelAbstractTransport
{
public:
    // The conversion to text happens inside this call, so a timed send pays for it too. The object
    // itself is kept as well, because benchMain reads the channel's reply out of m_joLast.
    void sendMessage(const QJsonObject &joMessage) override
    {
        m_baLast = QJsonDocument(joMessage).toJson(QJsonDocument::Compact);
        // Lets the timing loop check that one send produced exactly one message.
        ++m_nMessages;
        m_joLast = joMessage;
    }
    // Plays the client's part: the channel handles the message during the emit, so a reply is
    // already in m_joLast when send() returns. The setup below depends on that.
    void send(const QJsonObject &joMessage) { emit messageReceived(joMessage, this); }
    QByteArray m_baLast;
    QJsonObject m_joLast;
    int m_nMessages = 0;
};

} // namespace

int benchMain(QApplication &, int argc, char **argv)
{
    const int nElements = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    MUMessageBoxResponder responder;
    QTemporaryDir dir;
    MUHost host;
    if (!dir.isValid() || !host.start({}, {}))
        return 1;

    auto *pDoc = new MUDocument;
    pDoc->setFileName(dir.path() + QStringLiteral("/Packet.murel"));
    MUBreakpointManager *pBreakpoints = pDoc->getBreakpointManager();
    // Kept because the second animation of each animated element belongs to this layout.
    const LayoutKey wide(pBreakpoints->addHorizontal(768, 0).first, 0);
    pBreakpoints->addHorizontal(480, 0);
    if (!pDoc->openTempDocument(1024, 768, 1, false))
        return 1;
    const QVector<LayoutKey> lsLayouts = pBreakpoints->getAllBreakpointIds(false);
    const LayoutKey base(0, 0);
    MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
    MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
    const MU::ElementType kinds[] = {MU::ElementDiv, MU::ElementText, MU::ElementShape, MU::ElementImage,
                                     MU::ElementGroup};
    for (int i = 0; i < nElements; ++i) {
        // The kinds repeat every five elements while every second element is animated, so the
        // animated ones cover all the kinds: i = 0, 2, 4, 6, 8 gives kinds 0, 2, 4, 1, 3.
        MUElement *pElement = MUElementFactory::createElement(kinds[i % 5]);
        // The calls below work on the base layout, so an element that comes without a property for
        // it gets one first.
        if (!pElement->getLayoutProperty(base))
            pElement->addLayoutProperty(new MUElementProperty(), base);
        pElement->prepareLayoutProperty(lsLayouts, false, base);
        // A grid of 40 columns, 20 px apart both ways. The row is an integer division: element 85
        // is in column 5, row 2, at (100, 40).
        pElement->setPositionX(i % 40 * 20.0, base);
        pElement->setPositionY(i / 40 * 20.0, base);
        pScene->addElement(pElement, -1, nullptr);
        if (i % 2)
            continue;
        auto *pAnimation = new MUAnimation(pElement);
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(MU::PropLeft, pElement, base);
        pKeyframe->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::InOutQuad, true);
        pKeyframe->addKeyValue(new MUKeyValue(1000, 200.0), QEasingCurve::InOutQuad, true);
        pAnimation->addKeyframe(pKeyframe);
        pTimeline->addAnimation(pAnimation, base);
        // A second animation, on another property and in another layout, so that the packet
        // carries animations of more than the base layout.
        auto *pWide = new MUAnimation(pElement);
        MUKeyframe *pWideKey = MUKeyframe::createKeyframe(MU::PropTop, pElement, wide);
        pWideKey->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
        pWideKey->addKeyValue(new MUKeyValue(500, 50.0), QEasingCurve::Linear, true);
        pWide->addKeyframe(pWideKey);
        pTimeline->addAnimation(pWide, wide);
    }

    auto *pEditor = new MUDesignerEditor;
    pEditor->setDocument(pDoc);
    emit pEditor->documentLoaded();
    MUCanvas *pCanvas = pEditor->getCanvas();
    if (!pCanvas || !pCanvas->getCurrentScene())
        return 1;

    QWebChannel channel;
    // The object name is the key for everything that follows: it finds the object in the reply and
    // names it in the connect request. The object is registered before the client asks, so the
    // reply describes it.
    channel.registerObject(pCanvas->getExposingCanvas()->objectName(), pCanvas->getExposingCanvas());
    LoopTransport transport;
    channel.connectTo(&transport);
    transport.send(QJsonObject{{"type", 3}, {"id", 1}});
    int nSignal = -1;
    const QJsonObject joObject =
        transport.m_joLast.value("data").toObject().value(pCanvas->getExposingCanvas()->objectName()).toObject();
    // Each entry is a pair of signal name and index. The index is looked up at run time, since it
    // depends on how the class declares its members; -1 means the signal was not found.
    for (const QJsonValue &jv : joObject.value("signals").toArray()) {
        if (jv.toArray().at(0).toString() == QLatin1String("currentSceneChanged"))
            nSignal = jv.toArray().at(1).toInt();
    }
    if (nSignal < 0)
        return 1;
    // The channel passes a signal on only to clients that connected to it. Without this request
    // the sends below would bring no message and the first run would return 1.
    transport.send(QJsonObject{{"type", 7},
                               {"object", pCanvas->getExposingCanvas()->objectName()},
                               {"signal", nSignal}});

    double dBestSend = 1e300;
    double dBestJson = 1e300;
    for (int nRun = 0; nRun < 5; ++nRun) {
        const int nBefore = transport.m_nMessages;
        QElapsedTimer timer;
        timer.start();
        pCanvas->sendSceneDataToJS();
        const double dSend = msSince(timer);
        // No event loop runs between the send and this check, so the message must have arrived
        // within the call; otherwise dSend would not cover the delivery.
        if (transport.m_nMessages != nBefore + 1)
            return 1;
        // Building alone is timed for the printed line only; it does not enter the ratio.
        timer.restart();
        const QByteArray baPacket = pCanvas->buildScenePacket();
        const double dBuild = msSince(timer);
        timer.restart();
        const QByteArray baAgain = QJsonDocument(QJsonDocument::fromJson(baPacket).object()).toJson(QJsonDocument::Compact);
        const double dJson = msSince(timer);
        std::printf("run %d: packet built and sent %.1f ms (built alone %.1f ms), fromJson + toJson(Compact) %.1f ms, "
                    "ratio %.2f (%d bytes, %d bytes on the wire)\n",
                    nRun + 1, dSend, dBuild, dJson, dSend / dJson, int(baAgain.size()), int(transport.m_baLast.size()));
        // The two minima are taken separately and may come from different runs. With 30 and 20 ms,
        // then 33 and 18 ms, the final ratio is 30 / 18 = 1.67, which neither run had.
        dBestSend = qMin(dBestSend, dSend);
        dBestJson = qMin(dBestJson, dJson);
    }
    std::printf("best: sent %.1f ms, fromJson + toJson %.1f ms, ratio %.2f (target <= 1.5)\n", dBestSend, dBestJson,
                dBestSend / dBestJson);
    // The return value stays 0 even when the ratio is above the target.
    bench::row("scene packet / (fromJson + toJson)", dBestSend / dBestJson, "<=", 1.5);
    // The editor was given the document, so it is deleted first.
    delete pEditor;
    delete pDoc;
    return 0;
}
