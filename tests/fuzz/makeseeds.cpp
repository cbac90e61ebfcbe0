// Writes the seed corpora of the fuzz harnesses from documents the model
// builds, so the seeds are files the program itself makes:
//   fuzz_make_seeds DIR   writes DIR/project, DIR/package, DIR/clipboard,
//                         DIR/http, DIR/canvaspacket
#include "fuzzcommon.h"

#include "canvaspacketfixture.h"
#include "clipfixtures.h"
#include "commands/canvas/mucanvasedits.h"
#include "commands/mucommand.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/services/mupromptservice.h"
#include "model/animation/mutimelineclipdata.h"
#include "model/document/muclipboard.h"
#include "model/io/mudocumentfiles.h"
#include "model/document/mueventlistener.h"
#include "model/document/muloadindicatorprops.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString g_strOut;

void put(const QString &strReader, const QString &strName, const QByteArray &baData)
{
    if (baData.isEmpty() || !MurelFuzz::writeFile(g_strOut + '/' + strReader + '/' + strName, baData))
        MurelFuzz::fail("cannot write a seed", strName.toUtf8());
}

QByteArray fileBytes(const QString &strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Actions as the events dialog copies them: a scene jump, an element
// target and an empty data object.
QJsonArray actionDataSeed()
{
    return {QJsonObject{{"actionType", 100},
                        {"actionData", QJsonObject{{"scene_id", -2}, {"trans_default", true}, {"trans_type", 0}}}},
            QJsonObject{{"actionType", 70}, {"actionData", QJsonObject{{"element_id", 1}}}},
            QJsonObject{{"actionType", 48}, {"actionData", QJsonObject()}}};
}

MUEventListener *listener(MUEventListener::EventType eEvent, MUEventListener::ActionType eAction)
{
    auto *pListener = new MUEventListener();
    pListener->setEventType(eEvent);
    pListener->setActionType(eAction);
    return pListener;
}

// Two scenes with one element of every kind the factory makes, a group with
// a child, animations with keyframes, event handlers and a loading indicator.
void fillDocument(MUDocument &doc, QList<MUElement *> &lsSelect)
{
    doc.setTitle(QStringLiteral("Seed"));
    doc.setWidth(800);
    doc.setHeight(600);
    MUScene *pFirst = appendScene(doc, QStringLiteral("First"));
    MUScene *pSecond = appendScene(doc, QStringLiteral("Second"));
    const MU::ElementType kinds[] = {MU::ElementImage, MU::ElementAudio, MU::ElementVideo, MU::ElementHTMLWidget,
                                     MU::ElementText,  MU::ElementDiv,   MU::ElementSymbol, MU::ElementShape,
                                     MU::ElementFreeForm};
    double dX = 0;
    for (MU::ElementType eType : kinds) {
        lsSelect << appendElement(pFirst, eType, dX, dX / 2);
        dX += 40;
    }
    MUElement *pGroup = appendElement(pFirst, MU::ElementGroup, 10, 300);
    MUElement *pChild = appendElement(pFirst, MU::ElementDiv, 5, 5, pGroup);
    lsSelect << pGroup;
    pChild->addEventListener(listener(MUEventListener::EventMouseClick, MUEventListener::ActionGoToUrl), -1);
    pFirst->addEventListener(listener(MUEventListener::EventKeyDown, MUEventListener::ActionJumpToScene), -1);
    appendElement(pSecond, MU::ElementText, 1, 2);

    MUTimeline *pTimeline = pFirst->getTimelineManager()->getCurrentTimeline();
    const LayoutKey base(0, 0);
    for (MUElement *pElement : {lsSelect.at(5), pChild}) {
        pTimeline->addAnimation(new MUAnimation(pElement), base);
        auto *pOpacity = new MUKeyframe(MU::PropOpacity, pElement, base);
        pOpacity->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, false);
        pOpacity->addKeyValue(new MUKeyValue(1000, 0.25), QEasingCurve::InOutQuad, false);
        pTimeline->addPropAnimation(pElement, pOpacity, base);
        auto *pLeft = new MUKeyframe(MU::PropLeft, pElement, base);
        pLeft->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, false);
        pLeft->addKeyValue(new MUKeyValue(500, 120.0), QEasingCurve::OutBounce, false);
        pTimeline->addPropAnimation(pElement, pLeft, base);
    }
    if (MULoadIndicatorProps *pProps = doc.getDefaultLoadingIndicatorProps())
        pProps->setShape(MULoadIndicatorProps::Spiral);
    selectOnly(pFirst, lsSelect);
}

void writeHttpSeeds()
{
    const QByteArray host = "Host: {host}:{port}\r\n";
    put("http", "get-page", "GET {site}/index.html HTTP/1.1\r\n" + host + "Accept: text/html\r\n\r\n");
    put("http", "head", "HEAD {site}/index.html HTTP/1.1\r\n" + host + "\r\n");
    put("http", "range", "GET {site}/res/data.bin HTTP/1.1\r\n" + host + "Range: bytes=100-2047\r\n\r\n");
    put("http", "suffix-range", "GET {site}/res/data.bin HTTP/1.1\r\n" + host + "Range: bytes=-500\r\n\r\n");
    put("http", "pipelined",
        "GET {site}/index.html HTTP/1.1\r\n" + host + "\r\nGET {site}/res/data.bin HTTP/1.1\r\n" + host
            + "Connection: close\r\n\r\n");
    put("http", "encoded-path", "GET {site}/res/%64ata.bin?x=1#f HTTP/1.1\r\n" + host + "\r\n");
    put("http", "dot-segments", "GET {site}/res/../index.html HTTP/1.1\r\n" + host + "\r\n");
    put("http", "post-body",
        "POST {site}/index.html HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello");
    put("http", "chunked",
        "POST /x HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    put("http", "outside", "GET {site}/../secret.txt HTTP/1.1\r\n" + host + "\r\n");
    put("http", "http10", "GET {site}/index.html HTTP/1.0\r\n\r\n");
    put("http", "other-host", "GET {site}/index.html HTTP/1.1\r\nHost: example.com\r\n\r\n");
}

} // namespace

int main(int argc, char **argv)
{
    MurelFuzz::initApplication(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds OUTPUT_DIR\n");
        return 2;
    }
    g_strOut = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    MUMessageBoxResponder responder;
    QTemporaryDir work(MurelFuzz::tempRoot() + QStringLiteral("/seeds-XXXXXX"));

    {
        MUDocument empty;
        QByteArray baJson;
        if (!empty.saveDataToJson(baJson))
            MurelFuzz::fail("cannot save an empty project");
        put("project", "empty.murel", baJson);
    }

    MUDocument doc;
    const QString strProject = work.path() + QStringLiteral("/Seed/Seed.murel");
    QDir().mkpath(work.path() + QStringLiteral("/Seed"));
    doc.setFileName(strProject);
    QList<MUElement *> lsSelect;
    fillDocument(doc, lsSelect);

    QByteArray baJson;
    if (!doc.saveDataToJson(baJson))
        MurelFuzz::fail("cannot save the seed project");
    put("project", "scenes.murel", baJson);
    doc.setLoaderType(MU::PreloaderDocument);
    baJson.clear();
    doc.saveDataToJson(baJson);
    put("project", "custom-loader.murel", baJson);
    doc.setLoaderType(MU::PreloaderBuiltIn);

    const QString strPackage = work.path() + QStringLiteral("/Seed.murelpack");
    if (!MUDocumentFiles::saveToPackage(doc, strPackage))
        MurelFuzz::fail("cannot write the seed package");
    put("package", "scenes.murelpack", fileBytes(strPackage));
    MUDocument small;
    small.setFileName(work.path() + QStringLiteral("/Small/Small.murel"));
    appendElement(appendScene(small, QStringLiteral("Only")), MU::ElementDiv, 0, 0);
    const QString strSmall = work.path() + QStringLiteral("/Small.murelpack");
    if (!MUDocumentFiles::saveToPackage(small, strSmall))
        MurelFuzz::fail("cannot write the small package");
    put("package", "small.murelpack", fileBytes(strSmall));

    MUClipBoard *pClip = MUClipBoard::getInstance();
    pClip->copyElements(&doc);
    put("clipboard", "elements", clipboardBytes(MUClipBoard::kElementMimeType));
    MUScene *pScene = doc.getSceneManager()->getScenes().first();
    selectOnly(pScene, {lsSelect.last()});
    pClip->copyElements(&doc);
    put("clipboard", "group", clipboardBytes(MUClipBoard::kElementMimeType));
    selectOnly(pScene, {});
    if (!pClip->copyAllEventActionsOfElement(&doc))
        MurelFuzz::fail("cannot copy the scene's event handlers");
    put("clipboard", "event-actions", clipboardBytes(MUClipBoard::kEventActionMimeType));
    MUClipBoard::copyActionData(actionDataSeed());
    put("clipboard", "action-data", clipboardBytes(MUClipBoard::kActionDataMimeType));
    {
        QJsonArray jaScenes;
        for (MUScene *pEach : doc.getSceneManager()->getScenes()) {
            QJsonObject joScene;
            pEach->serialize(joScene);
            joScene.insert(QStringLiteral("currentBreakpoint"), QJsonArray{0, 0});
            jaScenes.append(joScene);
        }
        std::unique_ptr<QMimeData> pMime(MUClipBoard::makeSceneData(jaScenes));
        put("clipboard", "scenes", pMime->data(QString::fromLatin1(MUClipBoard::kSceneMimeType)));
    }

    {
        // A timeline copy of every kind: a label, a trigger, a lane and a
        // playback action.
        const QJsonObject joListener{{QStringLiteral("event"), 200},
                                     {QStringLiteral("action"), 1},
                                     {QStringLiteral("event_value"), QJsonObject{{QStringLiteral("action_time"), 500}}},
                                     {QStringLiteral("action_data"), QJsonObject()}};
        const QJsonObject joKeyframe{
            {QStringLiteral("elementId"), 1}, {QStringLiteral("duration"), 1000}, {QStringLiteral("type"), 0},
            {QStringLiteral("unit"), QStringLiteral("px")},
            {QStringLiteral("keyValues"),
             QJsonArray{QJsonObject{{QStringLiteral("time"), 0}, {QStringLiteral("value"), 10}},
                        QJsonObject{{QStringLiteral("time"), 1000}, {QStringLiteral("value"), 90}}}},
            {QStringLiteral("keyframeSegments"),
             QJsonArray{QJsonObject{{QStringLiteral("easing_curve"), 3}, {QStringLiteral("has_transition"), true}}}}};
        const QJsonObject joData{
            {QLatin1String(MUTimelineClipData::kLabels),
             QJsonArray{QJsonObject{{QStringLiteral("labelName"), QStringLiteral("Intro")},
                                    {QStringLiteral("labelValue"), 0}}}},
            {QLatin1String(MUTimelineClipData::kTriggers), QJsonArray{QJsonArray{joListener}}},
            {QLatin1String(MUTimelineClipData::kAnims),
             QJsonArray{QJsonObject{{QStringLiteral("element_id"), 1}, {QStringLiteral("keyframes"), QJsonArray{joKeyframe}}}}},
            {QLatin1String(MUTimelineClipData::kPlaybacks),
             QJsonArray{QJsonObject{{QStringLiteral("element_type"), 1}, {QStringLiteral("playbacks"), QJsonArray{joListener}}}}}};
        std::unique_ptr<QMimeData> pMime(MUTimelineClipData::makeMimeData(joData));
        put("clipboard", "timeline", pMime->data(QString::fromLatin1(MUTimelineClipData::kMimeType)));
    }

    writeHttpSeeds();

    // Each seed must make a step (or a run-once change) in the harness's
    // document: a seed that the checks drop would only test the drop.
    for (const auto &seed : canvasPacketSeeds()) {
        CanvasPacketDocument target;
        QObject sender;
        MUCanvasEdits::Commands commands = MUCanvasEdits(&target.document).buildFromPacket(seed.second, &sender);
        if (!commands.pCommand && !commands.pLocal)
            MurelFuzz::fail("a canvas packet seed makes no change", seed.second);
        delete commands.pCommand;
        delete commands.pLocal;
        put("canvaspacket", seed.first, seed.second);
    }
    return 0;
}
