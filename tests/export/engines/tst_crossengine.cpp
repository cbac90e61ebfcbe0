#include "../pageset/crosscheckprojects.h"
#include "engineruns.h"
#include "loopbackhttpserver.h"
#include "waits.h"

#include "commands/muconverttosymbol.h"
#include "commands/mugroupoperations.h"
#include "model/document/mueventlistener.h"
#include "model/elements/mubackground.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontutils.h"
#include "model/resources/muotherresource.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>

namespace {

const QStringList kEngines{"chromium", "firefox", "webkit"};

// Texts in web-safe families, named after the family, and the generic
// family the pages write after it.
const QList<QPair<QString, QString>> kWebSafeTexts{{"Georgia", "serif"}, {"Arial", "sans-serif"}};

// Parts of one rich text: the part's title, the style it is set in and the
// generic family the pages write after its family. A family of two names
// that the font lists hold as one entry; a title that holds a style
// attribute's text, which stays as written.
struct TextRun {
    QString strTitle;
    QString strStyle;
    QString strGeneric;
};
const QList<TextRun> kTextRuns{{"two names", "font-family: Tahoma, Geneva", "sans-serif"},
                               {"see style=\"font-family: Georgia\"", "font-family: Georgia", "serif"}};

// What one engine drew of a text or a part of it, against the generic
// family it must end in; one line per fault.
QStringList textFaults(const QString &strEngine, const QString &strWhat, const QJsonObject &joText,
                       const QString &strGeneric)
{
    QStringList ls;
    const QString strFamily = joText["family"].toString();
    if (!strFamily.endsWith(", " + strGeneric))
        ls << QStringLiteral("%1 fonts: \"%2\" in %3").arg(strEngine, strWhat, strFamily);
    // Drawn in the engine's face of that kind.
    if (qAbs(joText["width"].toDouble() - joText["lastFamilyWidth"].toDouble()) > 0.5)
        ls << QStringLiteral("%1 fonts: \"%2\" is %3 px wide, in %4 %5 px")
                  .arg(strEngine, strWhat)
                  .arg(joText["width"].toDouble())
                  .arg(strGeneric)
                  .arg(joText["lastFamilyWidth"].toDouble());
    return ls;
}

// The widths of one text in the engines; empty when they draw it alike.
QString widthFault(const QString &strWhat, const QMap<QString, double> &mapWidths)
{
    QStringList lsWidths;
    for (auto it = mapWidths.cbegin(); it != mapWidths.cend(); ++it)
        lsWidths << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    qInfo().noquote() << "text in" << strWhat << "wide:" << lsWidths.join(", ");
    const QList<double> lsValues = mapWidths.values();
    const auto range = std::minmax_element(lsValues.begin(), lsValues.end());
    // Engines place glyphs on their own grids (WebKitGTK on whole
    // pixels): about a pixel in a hundred.
    if (lsValues.size() != kEngines.size() || *range.first <= 0 || *range.second - *range.first > *range.second / 100)
        return QStringLiteral("fonts: \"%1\" drawn at other widths: %2").arg(strWhat, lsWidths.join(", "));
    return QString();
}

// One exported page set and how the test plays it: the phases as
// crossengine.mjs reads them, and per phase the scene index and layout in
// which the model gives the page's values.
struct PagePlan {
    QString strName;
    QString strHtml;
    MUDocument *pDocument = nullptr;
    struct Phase {
        QJsonObject joPlay;
        int nScene = 0;
        LayoutKey layout;
    };
    QList<Phase> lsPhases;
};

double px(const QJsonValue &jv) { return jv.toString().chopped(2).toDouble(); }

QList<int> rgb(const QJsonValue &jv)
{
    QList<int> ls;
    auto it = QRegularExpression(QStringLiteral("(\\d+(?:\\.\\d+)?)")).globalMatch(jv.toString());
    while (it.hasNext() && ls.size() < 3)
        ls << qRound(it.next().captured(1).toDouble());
    return ls;
}

// The numbers of "name(…)" in a CSS value; empty when it is not there.
QList<double> numbersIn(const QString &strCss, const QString &strName)
{
    QList<double> ls;
    const QRegularExpressionMatch m = QRegularExpression(strName + QStringLiteral("\\(([^)]*)\\)")).match(strCss);
    if (!m.hasMatch())
        return ls;
    auto it = QRegularExpression(QStringLiteral("-?[\\d.]+(?:e[+-]?\\d+)?")).globalMatch(m.captured(1));
    while (it.hasNext())
        ls << it.next().captured(0).toDouble();
    return ls;
}

double firstNumberIn(const QString &strCss, const QString &strName, double dFallback)
{
    const QList<double> ls = numbersIn(strCss, strName);
    return ls.isEmpty() ? dFallback : ls.first();
}

// What the page drew for one element (a sample of crossengine.mjs) against
// the model's values at the same time; one line per difference.
QStringList compareElement(MUElement *pElement, const QJsonObject &jo)
{
    QStringList ls;
    auto near = [&](const char *pszWhat, double dPage, double dModel, double dTolerance) {
        if (!(qAbs(dPage - dModel) <= dTolerance))
            ls << QStringLiteral("%1 %2 instead of %3").arg(QLatin1String(pszWhat)).arg(dPage).arg(dModel);
    };
    const bool bShown = pElement->getDisplay() != 0;
    if ((jo["display"].toString() != "none") != bShown)
        ls << QStringLiteral("display %1 instead of %2").arg(jo["display"].toString()).arg(pElement->getDisplay());
    near("left", px(jo["left"]), pElement->getComputedX(), 0.5);
    near("top", px(jo["top"]), pElement->getComputedY(), 0.5);
    near("width", px(jo["width"]), pElement->getComputedW(), 0.5);
    near("height", px(jo["height"]), pElement->getComputedH(), 0.5);
    near("opacity", jo["opacity"].toString().isEmpty() ? 1.0 : jo["opacity"].toString().toDouble(),
         pElement->getOpacity(), 0.01);
    const QString strTransform = jo["transform"].toString();
    const QList<double> lsMove = numbersIn(strTransform, QStringLiteral("translate3d"));
    near("translate x", lsMove.size() >= 2 ? lsMove.at(0) : 0.0, pElement->getTranslateX(), 0.5);
    near("translate y", lsMove.size() >= 2 ? lsMove.at(1) : 0.0, pElement->getTranslateY(), 0.5);
    near("rotation", firstNumberIn(strTransform, QStringLiteral("rotateZ"), 0), pElement->getRotationZ(), 0.1);
    near("scale", firstNumberIn(strTransform, QStringLiteral("scale3d"), 1), pElement->getScaleX(), 0.001);
    MUBackground *pFill = pElement->getBackground();
    if (pFill && pFill->getFillStyle() == MUBackground::FillSolid) {
        const QColor cl = pFill->getSolidColor();
        const QList<int> lsRgb = rgb(jo["background"]);
        if (lsRgb.size() != 3 || qAbs(lsRgb[0] - cl.red()) > 1 || qAbs(lsRgb[1] - cl.green()) > 1
            || qAbs(lsRgb[2] - cl.blue()) > 1)
            ls << QStringLiteral("fill %1 instead of %2").arg(jo["background"].toString(), cl.name());
    }
    MUBorder *pBorder = pElement->getBorder();
    if (pElement->getType() != MU::ElementShape && pElement->getType() != MU::ElementFreeForm && pBorder
        && pBorder->getStyle() != MUBorder::BorderNone)
        near("border width", px(jo["borderWidth"]), pBorder->property("m_nWidth").toDouble(), 0.5);
    MUClip *pClip = pElement->getClip();
    const QList<double> lsInset = numbersIn(jo["clipPath"].toString(), QStringLiteral("inset"));
    if (pClip && pClip->getStyle() == MUClip::ClipRectangle) {
        if (lsInset.size() != 4)
            ls << QStringLiteral("clip %1 instead of a rectangle").arg(jo["clipPath"].toString());
        else {
            near("clip top", lsInset.at(0), pClip->getRectTop(), 0.5);
            near("clip right", lsInset.at(1), pClip->getRectRight(), 0.5);
            near("clip bottom", lsInset.at(2), pClip->getRectBottom(), 0.5);
            near("clip left", lsInset.at(3), pClip->getRectLeft(), 0.5);
        }
    }
    MUFilterEffect *pFilter = pElement->getFilter();
    near("blur", firstNumberIn(jo["filter"].toString(), QStringLiteral("blur"), 0), pFilter ? pFilter->getBlur() : 0, 0.5);
    // The border box as the engine laid it out, against the model's box
    // mapped into the scene: what each engine makes of the styles.
    if (bShown) {
        const QRectF rect(0, 0, pElement->getComputedTotalW(), pElement->getComputedTotalH());
        const QRectF mapped = pElement->getTransformToScene().mapRect(rect);
        const QJsonArray jaBox = jo["box"].toArray();
        if (jaBox.size() != 4)
            ls << QStringLiteral("no box");
        else {
            near("box x", jaBox[0].toDouble(), mapped.x(), 1);
            near("box y", jaBox[1].toDouble(), mapped.y(), 1);
            near("box width", jaBox[2].toDouble(), mapped.width(), 1);
            near("box height", jaBox[3].toDouble(), mapped.height(), 1);
        }
    }
    return ls;
}

// One sample of a page against the model at the sample's time, in the
// phase's scene and layout.
QStringList compareSample(const PagePlan &plan, const QJsonObject &joSample)
{
    const PagePlan::Phase &phase = plan.lsPhases.at(joSample["phase"].toInt());
    const int nTime = joSample["time"].toInt();
    QStringList ls;
    if (joSample["scene"].toInt() != phase.nScene)
        return {QStringLiteral("scene %1 instead of %2").arg(joSample["scene"].toInt()).arg(phase.nScene)};
    MUScene *pScene = plan.pDocument->getSceneManager()->getScenes().at(phase.nScene);
    pScene->setCurrentLayoutID(phase.layout);
    pScene->getTimelineManager()->getMainTimeline()->setCurrentTime(nTime);
    const QJsonObject joElements = joSample["elements"].toObject();
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : lsAll) {
        const QString strName = pElement->getName();
        if (!joElements.contains(strName)) {
            ls << QStringLiteral("\"%1\" is not on the page").arg(strName);
            continue;
        }
        for (const QString &strDifference : compareElement(pElement, joElements[strName].toObject()))
            ls << QStringLiteral("\"%1\" %2").arg(strName, strDifference);
    }
    return ls;
}

// The clipped, blurred "Box" of the picture taken at the end of the clipped
// page's first phase fades out at its unclipped right edge, as a blur
// does; drawn sharp, the edge keeps the fill's colour. Empty when it
// fades, else what is wrong.
QString clippedBlurEdge(const QString &strPicture, const QJsonArray &jaSamples)
{
    const QImage image(strPicture);
    QJsonObject joLast;
    for (const QJsonValue &jv : jaSamples)
        if (jv["phase"].toInt() == 0)
            joLast = jv.toObject();
    const QJsonObject joBox = joLast["elements"].toObject()["Box"].toObject();
    const QJsonArray jaBox = joBox["box"].toArray();
    const QJsonArray jaStage = joLast["stage"].toArray();
    if (image.isNull() || jaBox.size() != 4 || jaStage.size() != 2)
        return QStringLiteral("no picture of the box");
    // Two pixels inside the right edge, halfway down the part the clip
    // leaves (20 px from the top on).
    const QPoint pt(qFloor(jaStage[0].toDouble() + jaBox[0].toDouble() + jaBox[2].toDouble()) - 2,
                    qRound(jaStage[1].toDouble() + jaBox[1].toDouble() + 10 + jaBox[3].toDouble() / 2));
    const QColor color = image.pixelColor(pt);
    // Between the fill and the page's white: a blur of 8 px takes the red
    // about 40 % of the way up there.
    const QList<int> lsFill = rgb(joBox["background"]);
    if (lsFill.size() != 3)
        return QStringLiteral("no fill");
    if (color.red() < lsFill[0] + (255 - lsFill[0]) / 5)
        return QStringLiteral("the blur's edge is sharp: %1 at %2, %3").arg(color.name()).arg(pt.x()).arg(pt.y());
    return {};
}

QJsonObject phase(int nFrames, int nMs, QSize viewport = {}, const QString &strClick = {})
{
    QJsonObject jo{{"frames", nFrames}, {"ms", nMs}};
    if (viewport.isValid())
        jo["viewport"] = QJsonArray{viewport.width(), viewport.height()};
    if (!strClick.isEmpty())
        jo["click"] = strClick;
    return jo;
}

MUElement *addBox(MUScene *pScene, const QString &strName, const QRectF &rect, const QColor &color)
{
    MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
    pBox->setName(strName);
    pBox->setPositionX(rect.x());
    pBox->setPositionY(rect.y());
    pBox->setSizeW(rect.width());
    pBox->setSizeH(rect.height());
    pBox->getBackground()->setFillStyle(MUBackground::FillSolid);
    pBox->getBackground()->setSolidColor(color);
    pScene->addElement(pBox, -1, nullptr);
    return pBox;
}

// The page's log of a project of every kind, kept by the project's own
// script: the page includes it in its head, so it runs before the player
// opens the document. It notes every load that fails and every warning
// and error, and which frames said they loaded.
const char kKindsLogScript[] = R"((function () {
  var log = window.murelKindsLog = { js: true, failed: [], warnings: [], errors: [], frames: [] };
  window.addEventListener('error', function (e) {
    var t = e.target;
    if (t && t !== window && t.nodeType === 1) log.failed.push(t.tagName.toLowerCase() + ' ' + (t.currentSrc || t.src || t.href || ''));
    else log.errors.push(String(e.message));
  }, true);
  var warn = console.warn;
  console.warn = function () {
    log.warnings.push(Array.prototype.join.call(arguments, ' '));
    return warn.apply(console, arguments);
  };
  // Other work on the machine can keep an engine from answering for longer
  // than the page's own bounds; here they are twelve times as long, so only
  // a load that never answers reaches them (and is reported).
  var setTimer = window.setTimeout;
  window.setTimeout = function (fn, ms) {
    var args = Array.prototype.slice.call(arguments);
    if (ms >= 10000) args[1] = ms * 12;
    return setTimer.apply(window, args);
  };
  window.addEventListener('message', function (e) {
    var name = e.data && e.data.murelFrame;
    if (typeof name === 'string' && log.frames.indexOf(name) < 0) log.frames.push(name);
  });
})();
)";

// A frame's page that tells the page around it that it loaded.
QByteArray frameSaying(const QByteArray &baName)
{
    return "<!DOCTYPE html><html><body><p>" + baName + "</p><script>parent.postMessage({murelFrame: '" + baName
        + "'}, '*');</script></body></html>";
}

// A small medium made by ffmpeg (a codec every engine plays); empty when it
// could not be made.
QByteArray makeMedium(const QString &strFile, const QStringList &lsArgs)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + lsArgs + QStringList{strFile});
    if (!waitUntil([&] { return ffmpeg.state() == QProcess::NotRunning; }, kHangGuardMs) || ffmpeg.exitCode() != 0)
        return {};
    return MurelTest::readFile(strFile);
}

MUOtherResource *addCodeFile(ExportFixture &fx, MUOtherResource::OtherResourceType eKind, const QString &strName,
                             const QByteArray &baText)
{
    auto *pCode = new MUOtherResource;
    pCode->setType(eKind == MUOtherResource::HtmlFile  ? MUResource::ResourceHtml
                   : eKind == MUOtherResource::CssFile ? MUResource::ResourceCss
                                                       : MUResource::ResourceJs);
    pCode->setResourceType(eKind);
    pCode->setName(strName);
    pCode->setFileName(strName);
    if (!MurelTest::writeFile(fx.resourceFolder() + "/" + strName, baText))
        return nullptr;
    fx.doc()->getResourceManager()->addResource(pCode);
    return pCode;
}

template <typename T>
T *addElement(MUScene *pScene, MU::ElementType eType, const QString &strName, const QRectF &rect)
{
    auto *pElement = static_cast<T *>(MUElementFactory::createElement(eType));
    pElement->setName(strName);
    pElement->setPositionX(rect.x());
    pElement->setPositionY(rect.y());
    pElement->setSizeW(rect.width());
    pElement->setSizeH(rect.height());
    pScene->addElement(pElement, -1, nullptr);
    return pElement;
}

// Every kind of resource the editor inserts, in a project of two scenes,
// the second reached by a trigger of the first: a picture and an SVG
// picture, an HTML file's widget, a code widget, a web widget (at
// strWebUrl), a symbol holding an HTML file's widget, an italic text in an
// embedded face, a video and a sound, and an included style sheet and
// script (the page's log). Every frame's page says when it loaded.
bool addEveryKind(ExportFixture &fx, const QString &strWebUrl)
{
    const QList<MUScene *> lsScenes = fx.doc()->getSceneManager()->getScenes();
    if (lsScenes.size() != 2)
        return false;
    MUScene *pFirst = lsScenes.first();
    MUScene *pSecond = lsScenes.last();

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QByteArray baPng;
    QBuffer buffer(&baPng);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return false;
    const QByteArray baVideo = makeMedium(fx.path("clip.webm"), {"-f", "lavfi", "-i", "testsrc=size=32x32:rate=10", "-f", "lavfi",
                                                                 "-i", "sine=frequency=440:sample_rate=8000", "-t", "1",
                                                                 "-c:v", "libvpx", "-b:v", "50k", "-c:a", "libvorbis", "-ac", "1"});
    const QByteArray baSound = makeMedium(fx.path("tune.ogg"), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000",
                                                                "-t", "1", "-c:a", "libvorbis", "-ac", "1"});
    if (baVideo.isEmpty() || baSound.isEmpty())
        return false;

    MUResource *pPicture = fx.addFile(MUResource::ResourceImage, "red dot.png", "red_dot_1.png", baPng);
    MUResource *pSvg = fx.addFile(MUResource::ResourceImage, "mark.svg", "mark.svg",
                                  "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                  "<rect width='10' height='10' fill='#28a'/></svg>");
    MUResource *pVideo = fx.addFile(MUResource::ResourceVideo, "clip", "clip_2.webm", baVideo);
    MUResource *pSound = fx.addFile(MUResource::ResourceAudio, "tune", "tune_2.ogg", baSound);
    MUOtherResource *pFile = addCodeFile(fx, MUOtherResource::HtmlFile, "widget.html", frameSaying("File"));
    MUOtherResource *pInner = addCodeFile(fx, MUOtherResource::HtmlFile, "inner.html", frameSaying("Inner"));
    if (!pFile || !pInner || !addCodeFile(fx, MUOtherResource::JsFile, "kinds log.js", kKindsLogScript)
        || !addCodeFile(fx, MUOtherResource::CssFile, "look.css", ":root { --murel-kinds-css: applied; }\n"))
        return false;

    // The first scene shows the picture (the page waits for it) and moves
    // on by its trigger; the second one, where the page stays, holds every
    // kind, so that each frame and face has the time it needs.
    addElement<MUImage>(pFirst, MU::ElementImage, "Picture", {10, 10, 40, 40})->setImageResource(pPicture);
    auto *pListener = new MUEventListener; // the next scene, at 400 ms
    pListener->setEventType(MUEventListener::EventTrigger);
    pListener->setEventData(QJsonObject{{"action_time", 400}});
    pListener->setActionType(MUEventListener::ActionJumpToScene);
    auto *pTrigger = new MUEventListenerList;
    pTrigger->addEventListener(pListener, -1);
    if (!pFirst->getTimelineManager()->getMainTimeline()->addTrigger(pTrigger))
        return false;

    // The symbol's own widget, turned into the symbol "inner" where the
    // editor converts (the current scene), its instance then moved on.
    auto *pInnerWidget = addElement<MUHTMLWidget>(pFirst, MU::ElementHTMLWidget, "InnerWidget", {10, 180, 120, 60});
    pInnerWidget->setUseResource(true);
    pInnerWidget->setHTMLResource(pInner);
    for (MUElement *pElement : pFirst->getChildren())
        pElement->setSelected(pElement == pInnerWidget);
    if (fx.doc()->getSceneManager()->getCurrentScene() != pFirst
        || !MUConvertToSymbol::convert(fx.doc(), "inner", false, nullptr))
        return false;
    MUElement *pInstance = nullptr;
    for (MUElement *pElement : pFirst->getChildren()) {
        if (pElement->getType() == MU::ElementSymbol)
            pInstance = pElement;
    }
    if (!pInstance || pFirst->detachChild(pInstance) < 0)
        return false;
    pInstance->setName(QStringLiteral("Inner"));
    pSecond->addElement(pInstance, -1, nullptr);

    addElement<MUImage>(pSecond, MU::ElementImage, "Picture again", {10, 90, 40, 40})->setImageResource(pPicture);
    addElement<MUImage>(pSecond, MU::ElementImage, "Svg", {60, 90, 40, 40})->setImageResource(pSvg);
    auto *pFileWidget = addElement<MUHTMLWidget>(pSecond, MU::ElementHTMLWidget, "FileWidget", {10, 60, 120, 60});
    pFileWidget->setUseResource(true);
    pFileWidget->setHTMLResource(pFile);
    auto *pCode = addElement<MUHTMLWidget>(pSecond, MU::ElementHTMLWidget, "CodeWidget", {140, 60, 120, 60});
    pCode->setSrcHTML(QString::fromUtf8(frameSaying("Code")));
    addElement<MUHTMLWidget>(pSecond, MU::ElementHTMLWidget, "WebWidget", {270, 60, 120, 60})->setUrl(strWebUrl);
    auto *pText = addElement<MUText>(pSecond, MU::ElementText, "Mono", {10, 130, 300, 40});
    pText->setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    pText->setItalic(true);
    pText->setFontSize(20);
    pText->setInnerHtml(QStringLiteral("Hamburgefonstiv"));
    addElement<MUMedia>(pSecond, MU::ElementVideo, "Video", {10, 10, 64, 64})->setMediaResource(pVideo);
    addElement<MUMedia>(pSecond, MU::ElementAudio, "Sound", {90, 10, 64, 64})->setMediaResource(pSound);
    fx.doc()->setEmbedSystemFonts(true);
    return true;
}

// What one engine made of a page of every kind (a crossengine.mjs kinds
// sample); one line per fault. bFonts: the page embeds its italic face.
QStringList kindsFaults(const QString &strWhere, const QJsonObject &jo, bool bFonts)
{
    QStringList ls;
    auto fault = [&](const QString &strWhat) { ls << strWhere + ": " + strWhat; };
    const QString strJson = QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact));
    if (jo["scene"].toInt() != 1)
        fault(QStringLiteral("the second scene was not reached: %1").arg(strJson));
    const QJsonObject joLog = jo["log"].toObject();
    if (!joLog["js"].toBool())
        fault(QStringLiteral("the included script did not run"));
    if (jo["css"].toString() != "applied")
        fault(QStringLiteral("the included style sheet does not apply"));
    QStringList lsFrames;
    for (const QJsonValue &jv : joLog["frames"].toArray())
        lsFrames << jv.toString();
    lsFrames.sort();
    if (lsFrames != QStringList({"Code", "File", "Inner", "Web"}))
        fault(QStringLiteral("frames loaded: %1").arg(lsFrames.join(", ")));
    QStringList lsMedia;
    for (const QJsonValue &jv : jo["media"].toArray()) {
        lsMedia << jv["name"].toString();
        if (jv["ready"].toInt() < 3 || jv["error"].toInt() != 0)
            fault(QStringLiteral("%1 not ready: %2").arg(jv["name"].toString(), QString::fromUtf8(QJsonDocument(jv.toObject()).toJson(QJsonDocument::Compact))));
    }
    lsMedia.sort();
    if (lsMedia != QStringList({"Sound", "Video"}))
        fault(QStringLiteral("media elements: %1").arg(lsMedia.join(", ")));
    for (const char *pszList : {"failed", "warnings", "errors"}) {
        for (const QJsonValue &jv : joLog[pszList].toArray())
            fault(QStringLiteral("%1: %2").arg(QLatin1String(pszList), jv.toString()));
    }
    for (const QJsonValue &jv : jo["requests"].toArray())
        fault(QStringLiteral("request %1").arg(jv.toString()));
    bool bFace = false;
    for (const QJsonValue &jv : jo["fonts"].toArray()) {
        if (jv["status"].toString() == "error")
            fault(QStringLiteral("font face %1 %2 failed").arg(jv["family"].toString(), jv["style"].toString()));
        bFace = bFace || (jv["family"].toString() == "DejaVu Sans Mono" && jv["style"].toString() == "italic"
                          && jv["status"].toString() == "loaded");
    }
    if (bFonts && !bFace)
        fault(QStringLiteral("the embedded italic face did not load: %1").arg(strJson));
    for (const QJsonValue &jv : jo["addresses"].toArray()) {
        if (jv.toString().startsWith("../") || jv.toString().startsWith("file:"))
            fault(QStringLiteral("an address outside the page's folder: %1").arg(jv.toString()));
    }
    return ls;
}

} // namespace

// Exported page sets played in the engines that authors publish to
// (chromium, Firefox ESR, WebKitGTK) on one virtual clock: what each engine
// draws at each moment against the model's values at the page's time.
class TestCrossEngine : public QObject
{
    Q_OBJECT

private slots:
    void pagesPlayAsTheModelInEveryEngine()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        if (strNode.isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node or the player bundle is missing");
        for (const char *pszProgram : {"chromium", "firefox-esr", "WebKitWebDriver", "Xvfb"})
            QVERIFY2(!QStandardPaths::findExecutable(pszProgram).isEmpty(),
                     qPrintable(QStringLiteral("%1 is missing (scripts/install-deps.sh)").arg(pszProgram)));
        MUMessageBoxResponder boxes;
        QList<PagePlan> lsPlans;

        // Eased left, top, width, opacity, rotation, scale, fill, border
        // width and display over two seconds, and half a second after.
        ExportFixture eased(QStringLiteral("eased/show.murel"));
        QVERIFY(CrossCheckProjects::addEasedBox(eased));
        // With texts in web-safe faces this machine does not have: each
        // engine draws the face of the family's kind, the same one.
        MUScene *pEasedScene = eased.doc()->getSceneManager()->getScenes().first();
        for (int i = 0; i < kWebSafeTexts.size(); ++i) {
            auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
            pText->setName(kWebSafeTexts.at(i).first);
            pEasedScene->addElement(pText, -1, nullptr);
            pText->setPositionX(20);
            pText->setPositionY(300 + 100 * i);
            pText->setSizeW(700);
            pText->setSizeH(80);
            pText->setFontSize(40);
            pText->setFontFamily(kWebSafeTexts.at(i).first);
            pText->setInnerHtml(QStringLiteral("Hamburgefonstiv quiz"));
        }
        auto *pRuns = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        pRuns->setName(QStringLiteral("Runs"));
        pEasedScene->addElement(pRuns, -1, nullptr);
        pRuns->setPositionX(20);
        pRuns->setPositionY(300 + 100 * kWebSafeTexts.size());
        pRuns->setSizeW(700);
        pRuns->setSizeH(120);
        pRuns->setFontSize(40);
        QString strRuns;
        for (const TextRun &run : kTextRuns)
            strRuns += QStringLiteral("<span title='%1' style=\"%2\">Hamburgefonstiv quiz</span><br>")
                           .arg(run.strTitle, run.strStyle);
        pRuns->setInnerHtml(strRuns);
        QVERIFY(exportInto(eased.pageSet(), boxes, eased.path("eased/out")));
        const LayoutKey base = eased.doc()->getSceneManager()->getScenes().first()->getCurrentLayoutID();
        lsPlans << PagePlan{"eased", eased.path("eased/out/show.html"), eased.doc(), {{phase(20, 125), 0, base}}};

        // A breakpoint at 640 px: an 800 px wide window plays the clip, the
        // blur and the path of the upper layout; made 500 px wide it goes on
        // in the lower one.
        ExportFixture clipped(QStringLiteral("clipped/show.murel"));
        CrossCheckProjects::BreakpointLayouts layouts;
        QVERIFY(CrossCheckProjects::addClippedBox(clipped, 640, &layouts));
        QVERIFY(exportInto(clipped.pageSet(), boxes, clipped.path("clipped/out")));
        // A picture of each engine's page at the end of the upper layout's
        // play (blur 8 px, clip 20 px from the top and 30 px from the left),
        // into the build tree's pictures for a person to look at too.
        QJsonObject joUpper = phase(18, 125, {800, 600});
        const QString strArtifacts = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
        const QString strPicture = (!strArtifacts.isEmpty() && QDir().mkpath(strArtifacts) ? strArtifacts
                                                                                          : clipped.path("clipped"))
                                   + "/engines-clipped";
        joUpper["picture"] = strPicture;
        lsPlans << PagePlan{"clipped",
                            clipped.path("clipped/out/show.html"),
                            clipped.doc(),
                            {{joUpper, 0, layouts.upper},
                             {phase(3, 125, {500, 600}), 0, layouts.lower}}};

        // The sample project, given a symbol instance, a second scene and a
        // click on its box that goes there.
        // The fixture's own project stays empty: it gives the runtime folder.
        ExportFixture sample(QStringLiteral("unused/show.murel"));
        const QString strSample = sample.path("sample");
        for (const QString &strFile : MurelTest::listTree(qEnvironmentVariable("MUREL_SOURCE_DIR") + "/examples/FirstProject"))
            QVERIFY(MurelTest::writeFile(strSample + "/" + strFile,
                                         MurelTest::readFile(qEnvironmentVariable("MUREL_SOURCE_DIR")
                                                             + "/examples/FirstProject/" + strFile)));
        MUDocument sampleDoc;
        sampleDoc.setFileName(strSample + "/FirstProject.murel");
        QVERIFY(sampleDoc.open());
        MUPageSet samplePages(&sampleDoc);
        MUScene *pFirst = sampleDoc.getSceneManager()->getScenes().first();
        addBox(pFirst, "Badge", QRectF(420, 300, 80, 60), QColor(200, 0, 80))->setSelected(true);
        QVERIFY(MUConvertToSymbol::convert(&sampleDoc, "badge", false, nullptr));
        MUElement *pButton = addBox(pFirst, "Button", QRectF(420, 420, 120, 50), QColor(40, 160, 90));
        auto *pListener = new MUEventListener; // the next scene, on a click
        pListener->setEventType(MUEventListener::EventMouseClick);
        pListener->setActionType(MUEventListener::ActionJumpToScene);
        pButton->addEventListener(pListener, -1);
        auto *pSecond = new MUScene;
        pSecond->initDefault();
        pSecond->setSizeW(pFirst->getSizeW());
        pSecond->setSizeH(pFirst->getSizeH());
        QVERIFY(sampleDoc.getSceneManager()->addScene(pSecond, -1) >= 0);
        MUElement *pMover = addBox(pSecond, "Mover", QRectF(10, 10, 60, 60), QColor(20, 20, 160));
        MUTimeline *pMoves = pSecond->getTimelineManager()->getMainTimeline();
        auto *pAnimation = new MUAnimation(pMover);
        pMoves->addAnimation(pAnimation, pMoves->getLayoutID());
        CrossCheckProjects::addKeys(pAnimation, pMover, pMoves->getLayoutID(), MU::PropTop,
                                    {{0, 10.0}, {1000, 300.0}}, QEasingCurve::OutBack);
        QVERIFY(exportInto(&samplePages, boxes, strSample + "/out"));
        lsPlans << PagePlan{"sample",
                            strSample + "/out/FirstProject.html",
                            &sampleDoc,
                            // The first scene advances by itself at its end (1 s): the
                            // click comes before.
                            {{phase(6, 125, {1000, 700}), 0, pFirst->getCurrentLayoutID()},
                             {phase(10, 125, {}, "Button"), 1, pSecond->getCurrentLayoutID()}}};

        // Every kind of resource, exported and previewed: from disk, the
        // export over http, the preview through the editor's server. The web
        // widget's page lies on another site.
        LoopbackHttpServer webSite;
        QVERIFY(webSite.isListening());
        webSite.setRoute("/web.html", 200, "text/html", frameSaying("Web"));
        ExportFixture kinds(QStringLiteral("kinds/show.murel"), 2);
        QVERIFY(!muFindInstalledFontFile(QStringLiteral("DejaVu Sans Mono"), false, true).isEmpty());
        QVERIFY(addEveryKind(kinds, webSite.url("/web.html")));
        QVERIFY(exportInto(kinds.pageSet(), boxes, kinds.path("kinds/out")));
        QVERIFY(kinds.pageSet()->previewProject(false));
        const QJsonObject joKinds{{"scene", 1}, {"frames", 4}, {"media", 2}};
        const QString strKindsHtml = kinds.path("kinds/out/show.html");
        const QList<QPair<QString, QJsonObject>> lsKindsPages{
            {"kinds from disk", {{"html", strKindsHtml}}},
            {"kinds over http", {{"html", strKindsHtml}, {"serve", true}}},
            {"kinds previewed", {{"url", kinds.previewPage().toString(QUrl::FullyEncoded)}}},
        };

        QJsonArray jaPages;
        for (const PagePlan &plan : lsPlans) {
            QJsonArray jaPhases;
            for (const PagePlan::Phase &p : plan.lsPhases)
                jaPhases << p.joPlay;
            jaPages << QJsonObject{{"name", plan.strName}, {"html", plan.strHtml}, {"phases", jaPhases}};
        }
        for (const auto &page : lsKindsPages) {
            QJsonObject joPage = page.second;
            joPage["name"] = page.first;
            joPage["kinds"] = joKinds;
            jaPages << joPage;
        }
        const QString strCase = sample.path("engines.json");
        QVERIFY(MurelTest::writeFile(strCase, QJsonDocument(QJsonObject{{"pages", jaPages}}).toJson()));

        QElapsedTimer timer;
        timer.start();
        // The engines draw the faces this test expects; the preview server and
        // the web widget's site answer on this thread while they play.
        QString strError;
        const QJsonObject joEngines = playInEngines(strNode, strCase, sample.path("fonts"), &strError);
        QVERIFY2(!joEngines.isEmpty(), qPrintable(strError));

        QStringList lsFailures;
        QMap<QString, QList<int>> mapTimes; // per page, the first engine's times
        for (const QString &strEngine : kEngines) {
            const QJsonObject joEngine = joEngines[strEngine].toObject();
            qInfo().noquote() << strEngine << joEngine["version"].toString() << joEngine["seconds"].toDouble() << "s";
            for (const QJsonValue &jvError : joEngine["errors"].toArray())
                lsFailures << strEngine + ": " + jvError.toString();
            for (const PagePlan &plan : lsPlans) {
                const QJsonArray jaSamples = joEngine["pages"].toObject()[plan.strName].toArray();
                QList<int> lsTimes;
                for (const QJsonValue &jvSample : jaSamples) {
                    const QJsonObject joSample = jvSample.toObject();
                    lsTimes << joSample["time"].toInt();
                    const QString strWhere = QStringLiteral("%1 %2 phase %3 t=%4: ")
                                                 .arg(strEngine, plan.strName)
                                                 .arg(joSample["phase"].toInt())
                                                 .arg(joSample["time"].toInt());
                    for (const QString &strDifference : compareSample(plan, joSample))
                        lsFailures << strWhere + strDifference;
                }
                // One clock: every engine reaches the same document times.
                if (!mapTimes.contains(plan.strName))
                    mapTimes[plan.strName] = lsTimes;
                else if (lsTimes != mapTimes[plan.strName])
                    lsFailures << QStringLiteral("%1 %2: times differ from the first engine's").arg(strEngine, plan.strName);
                if (lsTimes.size() < 4 || lsTimes.last() <= 0)
                    lsFailures << QStringLiteral("%1 %2: the page did not play").arg(strEngine, plan.strName);
            }
            const QString strEdge = clippedBlurEdge(strPicture + "-" + strEngine + ".png",
                                                    joEngine["pages"].toObject()["clipped"].toArray());
            if (!strEdge.isEmpty())
                lsFailures << strEngine + " clipped: " + strEdge;
        }
        for (const QString &strEngine : kEngines) {
            const QJsonObject joPages = joEngines[strEngine]["pages"].toObject();
            QMap<QString, QStringList> mapAddresses;
            for (const auto &page : lsKindsPages) {
                const QJsonArray jaSamples = joPages[page.first].toArray();
                if (jaSamples.size() != 1) {
                    lsFailures << QStringLiteral("%1 %2: not played").arg(strEngine, page.first);
                    continue;
                }
                const QJsonObject joSample = jaSamples.first().toObject();
                // The preview embeds no face: it shows the author's own.
                lsFailures << kindsFaults(strEngine + " " + page.first, joSample, page.first != "kinds previewed");
                for (const QJsonValue &jv : joSample["addresses"].toArray())
                    mapAddresses[page.first] << jv.toString();
            }
            // One address for every file of the page, wherever it is opened.
            for (const auto &page : lsKindsPages) {
                if (mapAddresses[page.first] != mapAddresses[lsKindsPages.first().first])
                    lsFailures << QStringLiteral("%1 %2: addresses %3 where the export from disk has %4")
                                      .arg(strEngine, page.first, mapAddresses[page.first].join(", "),
                                           mapAddresses[lsKindsPages.first().first].join(", "));
            }
        }
        for (const auto &text : kWebSafeTexts) {
            QMap<QString, double> mapWidths;
            for (const QString &strEngine : kEngines) {
                const QJsonObject joText = joEngines[strEngine]["pages"]["eased"][0]["elements"][text.first]["text"].toObject();
                lsFailures << textFaults(strEngine, text.first, joText, text.second);
                mapWidths[strEngine] = joText["width"].toDouble();
            }
            const QString strFault = widthFault(text.first, mapWidths);
            if (!strFault.isEmpty())
                lsFailures << strFault;
        }
        for (const TextRun &run : kTextRuns) {
            QMap<QString, double> mapWidths;
            for (const QString &strEngine : kEngines) {
                const QJsonObject joRuns = joEngines[strEngine]["pages"]["eased"][0]["elements"]["Runs"]["text"]["runs"].toObject();
                // The title as written: no other attribute's text changes.
                if (!joRuns.contains(run.strTitle)) {
                    lsFailures << QStringLiteral("%1 fonts: no part titled \"%2\" among %3")
                                      .arg(strEngine, run.strTitle, joRuns.keys().join(" | "));
                    continue;
                }
                const QJsonObject joRun = joRuns[run.strTitle].toObject();
                lsFailures << textFaults(strEngine, run.strTitle, joRun, run.strGeneric);
                mapWidths[strEngine] = joRun["width"].toDouble();
            }
            const QString strFault = widthFault(run.strTitle, mapWidths);
            if (!strFault.isEmpty())
                lsFailures << strFault;
        }
        qInfo() << "engines played in" << timer.elapsed() / 1000.0 << "s";
        QVERIFY2(lsFailures.isEmpty(), qPrintable(lsFailures.mid(0, 40).join('\n')));
    }
};

MUREL_TEST(TestCrossEngine)
#include "tst_crossengine.moc"
