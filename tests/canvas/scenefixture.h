/*
 * Builds a sample project in code. Picture, tone, symbol and style sheet are made as bytes, stored
 * as resources of a new document, and elements that use them are laid out in its first scene.
 * makeSceneProject() runs the whole path and returns the saved file's path, or an empty string
 * when a step it checks fails. The video clip is handed in as a Media, so one recording can serve
 * several projects; recordedWebm() makes such a clip in a web page. Elements are found again by
 * name with byName().
 */
#pragma once

#include "canvasfixture.h"
#include "webpagejs.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubackground.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muborder.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/resources/mediaresource.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtEndian>
#include <QtTest>

namespace SceneFixture {

// Half a second of a 440 Hz tone, 8 kHz mono 16 bit.
inline QByteArray toneWav()
{
    // At 8000 samples a second, half a second is 4000 samples of two bytes, so baData holds 8000
    // bytes and the finished file 8044 with its 44-byte header.
    const int nRate = 8000;
    const int nSamples = nRate / 2;
    QByteArray baData(nSamples * 2, 0);
    // The product starts with a double, so dividing by nRate is not an integer division. The peak
    // of 8000 is about a quarter of what 16 bits hold, and 440 Hz over half a second gives 220
    // whole waves.
    for (int i = 0; i < nSamples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / nRate)), baData.data() + 2 * i);
    QByteArray ba;
    // WAV numbers are little-endian on every machine. Both helpers append to ba, so the calls
    // below must keep the order of the header's fields.
    auto u32 = [&ba](quint32 v) { char b[4]; qToLittleEndian(v, b); ba.append(b, 4); };
    auto u16 = [&ba](quint16 v) { char b[2]; qToLittleEndian(v, b); ba.append(b, 2); };
    ba.append("RIFF");
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, 8 for the head
    // of the data chunk, then the samples, 36 + 8000 = 8036 in all.
    u32(36 + baData.size());
    ba.append("WAVEfmt ");
    // The fmt chunk has 16 bytes: PCM, one channel, the sample rate, bytes a second (8000 * 2 =
    // 16000), bytes a sample (2) and bits a sample (16). A change of the sample format has to
    // change these together.
    u32(16);
    u16(1);
    u16(1);
    u32(nRate);
    u32(nRate * 2);
    u16(2);
    u16(16);
    ba.append("data");
    u32(baData.size());
    return ba + baData;
}

// EBML variable-size integer at pos; its length in nLength.
inline quint64 readVint(const QByteArray &ba, int nPos, int *pLength, bool bKeepMarker)
{
    // The zero bits ahead of the first set bit give the length: 0x81 has none and is one byte
    // long, 0x42 has one and is two, 0x18 has three and is four.
    const auto first = quint8(ba.at(nPos));
    int nLength = 1;
    while (nLength <= 8 && !(first & (0x80 >> (nLength - 1))))
        ++nLength;
    // The highest set bit only marks the length. A size drops it, so 0x81 reads as 1; an element
    // ID keeps it, because withDuration() compares IDs as they are written, such as 0x1549A966.
    quint64 v = bKeepMarker ? first : (first & (0xFF >> nLength));
    for (int i = 1; i < nLength; ++i)
        v = (v << 8) | quint8(ba.at(nPos + i));
    *pLength = nLength;
    return v;
}

// A recorded WebM carries no duration; writes one (ms) into its segment
// information so that the file reads like any other.
inline QByteArray withDuration(const QByteArray &baWebm, double dMs)
{
    // The segment's ID is searched as raw bytes, so the header ahead of it needs no parsing.
    const int nSegment = baWebm.indexOf(QByteArray::fromHex("18538067"));
    if (nSegment < 0)
        return QByteArray();
    int nLength = 0;
    // Called for the length alone: the children begin after the four ID bytes and the size field,
    // however long that field is.
    readVint(baWebm, nSegment + 4, &nLength, false);
    int nPos = nSegment + 4 + nLength;
    // Walks the segment's children, each an ID, a size and a body, until the information element
    // turns up.
    while (nPos < baWebm.size()) {
        int nIdLength = 0;
        const quint64 nId = readVint(baWebm, nPos, &nIdLength, true);
        int nSizeLength = 0;
        const quint64 nSize = readVint(baWebm, nPos + nIdLength, &nSizeLength, false);
        const int nBody = nPos + nIdLength + nSizeLength;
        if (nId == 0x114D9B74) // seek offsets would move
            return QByteArray();
        // Only this element is rebuilt; the bytes on both sides of it are copied as they are.
        if (nId == 0x1549A966) {
            QByteArray baInfo = baWebm.mid(nBody, int(nSize));
            char d[8];
            qToBigEndian(dMs, d);
            // The duration goes to the end of the body: two bytes of ID (0x4489), the size byte
            // 0x88, which is 8 with its length marker, and a big-endian double, 11 bytes in all.
            baInfo += QByteArray::fromHex("448988") + QByteArray(d, 8);
            // The new size is written in the eight-byte form, whose first byte is 0x01, whatever
            // form the old one had. A body of 40 bytes grows to 51 and gets 01 00 00 00 00 00 00
            // 33.
            QByteArray baSize(8, 0);
            qToBigEndian<quint64>(quint64(baInfo.size()) | (quint64(1) << 56), baSize.data());
            return baWebm.left(nPos) + QByteArray::fromHex("1549A966") + baSize + baInfo + baWebm.mid(nBody + int(nSize));
        }
        nPos = nBody + int(nSize);
    }
    // Without an information element there is no place for the duration, and the result is empty,
    // which callers take as no clip.
    return QByteArray();
}

// A 64 × 48 VP8 clip of 25 frames, about a second, recorded by the browser
// engine from a painted canvas; its length is measured while it records.
// Empty when the engine cannot record.
inline QByteArray recordedWebm(double *pdMs)
{
    QWebEngineView view;
    view.resize(200, 200);
    view.show();
    // Set up before setHtml(), so that the end of the load cannot slip by unseen.
    QSignalSpy spyLoad(&view, &QWebEngineView::loadFinished);
    view.setHtml("<html><body><canvas id=c width=64 height=48></canvas></body></html>", QUrl("file:///"));
    // On this early return and the next one *pdMs keeps the value it had.
    if (!spyLoad.wait(kHangGuardMs))
        return QByteArray();
    // The script paints once before recording, which makes f 1, then every 40 ms; the 24th tick
    // makes it 25, so the clip lasts about 24 * 40 = 960 ms. The first paint() may run before
    // timer exists because it returns ahead of clearInterval(). clipMs is set before stop(), and
    // clip only when the recorder has stopped and its chunks are joined, so after a good recording
    // a clip means that both values are there.
    QWebEnginePage *pPage = view.page();
    // The frames come at the clip's own pace: a recording runs in real time.
    const QVariant vStarted = evalJs(pPage, R"JS(
        (() => {
          const type = 'video/webm;codecs=vp8';
          if (typeof MediaRecorder !== 'function' || !MediaRecorder.isTypeSupported(type)) return 0;
          const c = document.getElementById('c');
          const g = c.getContext('2d');
          let f = 0;
          const rec = new MediaRecorder(c.captureStream(25), { mimeType: type });
          const chunks = [];
          let start = 0;
          const paint = () => {
            g.fillStyle = `hsl(${(f++ * 37) % 360},80%,50%)`;
            g.fillRect(0, 0, 64, 48);
            if (f < 25) return;
            clearInterval(timer);
            window.clipMs = performance.now() - start;
            rec.stop();
          };
          rec.ondataavailable = (e) => chunks.push(e.data);
          rec.onerror = () => { clearInterval(timer); window.clip = ''; };
          rec.onstop = async () => {
            const bytes = new Uint8Array(await new Blob(chunks).arrayBuffer());
            let s = '';
            for (const b of bytes) s += String.fromCharCode(b);
            window.clip = btoa(s);
          };
          paint();
          start = performance.now();
          rec.start();
          const timer = setInterval(paint, 40);
          return 1;
        })()
    )JS");
    // The script gives 0 when the engine cannot record VP8. An error while recording sets clip to
    // an empty string, which ends the wait as well.
    if (vStarted.toInt() != 1 || !waitJs(pPage, "typeof window.clip === 'string'"))
        return QByteArray();
    *pdMs = qRound(evalJs(pPage, "window.clipMs").toDouble());
    // Base64 brings the bytes through a script result as text. An empty clip holds no segment, so
    // withDuration() returns an empty array for it.
    return withDuration(QByteArray::fromBase64(evalJs(pPage, "window.clip").toString().toLatin1()), *pdMs);
}

inline void place(MUElement *pElement, const QString &strName, double dX, double dY, double dW, double dH)
{
    pElement->setName(strName);
    pElement->setPositionX(dX);
    pElement->setPositionY(dY);
    pElement->setSizeW(dW);
    pElement->setSizeH(dH);
}

inline void setSolid(MUElement *pElement, const QColor &color)
{
    pElement->getBackground()->setFillStyle(MUBackground::FillSolid);
    pElement->getBackground()->setSolidColor(color);
}

inline void setBorder(MUElement *pElement, MUBorder::BorderStyle eStyle, int nWidth, const QColor &color)
{
    MUBorder *pBorder = pElement->getBorder();
    pBorder->setStyle(eStyle);
    pBorder->setWidth(nWidth);
    pBorder->setColor(color);
}

// The cast is unchecked: T must fit the class the factory makes for eType, or using the result is
// undefined behaviour. MUElement itself serves for groups and plain boxes.
template <typename T>
T *create(MU::ElementType eType)
{
    return static_cast<T *>(MUElementFactory::createElement(eType));
}

inline QByteArray pngOf(const QColor &color)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray ba;
    // The buffer writes into ba, so the picture is encoded without a file.
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ba;
}

// A symbol file of one 100 × 100 scene holding a round shape.
inline QByteArray symbolFile()
{
    MUSymbol symbol;
    symbol.setWidth(100);
    symbol.setHeight(100);
    auto *pScene = new MUScene;
    // The defaults go in before the size, so that they cannot replace it.
    pScene->initDefault();
    pScene->setSizeW(100);
    pScene->setSizeH(100);
    symbol.getSceneManager()->addScene(pScene, -1);
    auto *pDot = create<MUAutoShape>(MU::ElementShape);
    place(pDot, "Dot", 10, 10, 80, 80);
    pDot->setAutoShapeType(21);
    setSolid(pDot, QColor(200, 0, 80));
    pScene->addElement(pDot, -1, nullptr);
    QByteArray ba;
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    return symbol.saveTempData(&buffer) ? ba : QByteArray();
}

// Makes the track of one property for the base layout, key (0, 0), from pairs of time and value,
// with linear easing.
inline MUKeyframe *keyframe(MUElement *pElement, MU::ElementProperty eProperty, QList<QPair<int, QVariant>> lsKeys)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, QPair<int, int>(0, 0));
    for (const auto &key : lsKeys) {
        auto *pKey = new MUKeyValue(key.first, key.second);
        // The key's other value is set to the same one, so that no key holds a step.
        pKey->setValueMinus(key.second);
        pKeyframe->addKeyValue(pKey, QEasingCurve::Linear, true);
    }
    return pKeyframe;
}

struct Media {
    QByteArray baVideo; // empty when the engine cannot record
    // The clip's length in ms; makeSceneProject() does not read it.
    double dVideoMs = 0;
};

// Writes ba into the document's resource folder as strStored and lists
// pResource (typed eType, named after the file) for it.
inline MUResource *addResourceFile(MUDocument &document, MUResource *pResource, MUResource::ResourceType eType,
                                   const QString &strStored, const QByteArray &ba)
{
    // The stored name is both the resource's name and its file name. It has to differ for each
    // resource of a document, since a second file of that name would overwrite the first.
    pResource->setType(eType);
    pResource->setName(strStored);
    pResource->setFileName(strStored);
    QFile file(document.getResourceFolderPath() + QLatin1Char('/') + strStored);
    if (file.open(QIODevice::WriteOnly))
        file.write(ba);
    document.getResourceManager()->addResource(pResource);
    return pResource;
}

// A saved 640 × 480 project with every element kind, nested rotated,
// scaled and skewed groups, a second layout, keyframes, a web font, a
// style sheet, a video and a WAV. The elements are named after their role.
inline QString makeSceneProject(const QString &strFolder, const QString &strName, const Media &media,
                                const QString &strText = QStringLiteral("Hello <b>canvas</b>"),
                                const QString &strWidget = QStringLiteral("<p>widget</p>"))
{
    // The name is filled in twice: folder "dir" and name "a" give dir/a/a.murel, so each project
    // has a folder of its own.
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    // The document is opened before anything is added, for the scene filled below is the first one
    // it already has, not one made here.
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    MUResourceManager *pManager = document.getResourceManager();
    auto addFile = [&](MUResource *pResource, MUResource::ResourceType eType, const QString &strStored, const QByteArray &ba) {
        return addResourceFile(document, pResource, eType, strStored, ba);
    };
    MUResource *pPicture = addFile(new MUResource, MUResource::ResourceImage, "picture.png", pngOf(QColor(30, 120, 200)));
    MUResource *pSound = addFile(new MediaResource, MUResource::ResourceAudio, "tone.wav", toneWav());
    // Without a recording there is no film resource, the Film element is left out further down,
    // and byName() returns null for it.
    MUResource *pFilm = media.baVideo.isEmpty() ? nullptr
                                                : addFile(new MediaResource, MUResource::ResourceVideo, "clip.webm", media.baVideo);
    MUResource *pSymbol = addFile(new MUResource, MUResource::ResourceSymbol, "sym.murelsym", symbolFile());
    // These four bytes are just the signature of a WOFF file: the font can be listed as a
    // resource, but there are no glyphs to draw with.
    auto *pFont = static_cast<MUFontResource *>(addFile(new MUFontResource, MUResource::ResourceFont, "lato.woff", QByteArray("wOFF")));
    pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
    pFont->m_pGoogleFontInfo->setFamily("Lato");
    pFont->m_pGoogleFontInfo->setVariants({"regular", "700"});
    // Kept in a pointer of its own because addFile() returns the base class.
    auto *pCss = new MUOtherResource;
    addFile(pCss, MUResource::ResourceCss, "look.css", QByteArray(".murel-element { outline: 0 solid red; }"));
    pCss->setResourceType(MUOtherResource::CssFile);
    pCss->setIncludeResource(true);
    // Comes after the symbol's file is stored and before Instance refers to it.
    if (!pManager->loadAllSymbols())
        return QString();

    MUScene *pScene = document.getSceneManager()->getScenes().first();
    auto *pImage = create<MUImage>(MU::ElementImage);
    place(pImage, "Picture", 20, 20, 100, 80);
    pImage->setImageResource(pPicture);
    setBorder(pImage, MUBorder::BorderSolid, 2, Qt::black);
    pScene->addElement(pImage, -1, nullptr);

    auto *pText = create<MUText>(MU::ElementText);
    place(pText, "Text", 140, 20, 200, 50);
    pText->setInnerHtml(strText);
    pText->setFontSize(20);
    pText->setRotationZ(-8);
    pScene->addElement(pText, -1, nullptr);

    auto *pBox = create<MUElement>(MU::ElementDiv);
    place(pBox, "Box", 380, 20, 120, 80);
    setSolid(pBox, QColor(74, 134, 232));
    setBorder(pBox, MUBorder::BorderDashed, 3, QColor(20, 20, 120));
    pBox->setRotationZ(20);
    pScene->addElement(pBox, -1, nullptr);

    // Groups in groups, each turned, scaled or skewed.
    auto *pOuter = create<MUElement>(MU::ElementGroup);
    // Transforms pile up on the way down: Deep's turn of -30 lies within Inner's skew and scale,
    // and these within Outer's turn of 12 and scale of 1.1.
    place(pOuter, "Outer", 40, 140, 260, 200);
    pOuter->setRotationZ(12);
    pOuter->setScaleX(1.1);
    setBorder(pOuter, MUBorder::BorderSolid, 4, Qt::darkGray);
    auto *pInner = create<MUElement>(MU::ElementGroup);
    place(pInner, "Inner", 30, 30, 180, 120);
    pInner->setSkewX(12);
    pInner->setScaleY(0.8);
    auto *pDeep = create<MUElement>(MU::ElementDiv);
    // The size of 0.5 is meant in percent units, not pixels. place() leaves the units alone, so
    // they are set right after it.
    place(pDeep, "Deep", 20, 10, 0.5, 0.5);
    pDeep->setUnitW(MU::UnitPercent);
    pDeep->setUnitH(MU::UnitPercent);
    pDeep->setRotationZ(-30);
    setSolid(pDeep, QColor(0, 160, 80));
    setBorder(pDeep, MUBorder::BorderSolid, 5, QColor(0, 60, 30));
    pInner->addChild(pDeep, -1);
    auto *pStar = create<MUAutoShape>(MU::ElementShape);
    place(pStar, "Star", 100, 50, 60, 60);
    pStar->setAutoShapeType(82);
    setSolid(pStar, QColor(255, 200, 0));
    pInner->addChild(pStar, -1);
    // The groups are filled from the inside out: Inner has Deep and Star before Outer takes it,
    // and Outer enters the scene last.
    pOuter->addChild(pInner, -1);
    pScene->addElement(pOuter, -1, nullptr);

    auto *pLine = create<MUFreeFormShape>(MU::ElementFreeForm);
    place(pLine, "Line", 340, 140, 160, 60);
    setBorder(pLine, MUBorder::BorderSolid, 3, QColor(0, 120, 0));
    pLine->getBackground()->setFillStyle(MUBackground::FillNone);
    // All three arguments are the same position, so no curve handle leaves its point and the path
    // is two straight pieces, (0, 30) to (80, 0) to (160, 60), spanning the 160 × 60 frame.
    for (const QPointF &pt : {QPointF(0, 30), QPointF(80, 0), QPointF(160, 60)})
        pLine->getPath()->addAnchorPoint(-1, new MUAnchorPoint(pt, pt, pt));
    pLine->setSkewY(10);
    pScene->addElement(pLine, -1, nullptr);

    auto *pWidget = create<MUHTMLWidget>(MU::ElementHTMLWidget);
    place(pWidget, "Widget", 340, 230, 200, 80);
    pWidget->setSrcHTML(strWidget);
    pScene->addElement(pWidget, -1, nullptr);

    auto *pAudio = create<MUMedia>(MU::ElementAudio);
    place(pAudio, "Sound", 20, 380, 260, 40);
    pAudio->setMediaResource(pSound);
    pAudio->setControls(true);
    pAudio->setPreload(false);
    pScene->addElement(pAudio, -1, nullptr);

    if (pFilm) {
        auto *pVideo = create<MUMedia>(MU::ElementVideo);
        place(pVideo, "Film", 320, 340, 128, 96);
        pVideo->setMediaResource(pFilm);
        pScene->addElement(pVideo, -1, nullptr);
    }

    auto *pInstance = create<MUSymbolElement>(MU::ElementSymbol);
    place(pInstance, "Instance", 520, 120, 100, 100);
    pInstance->setSymbolResource(pSymbol);
    pInstance->setScaleX(0.8);
    pScene->addElement(pInstance, -1, nullptr);

    // Keyframes: the deep box slides and turns, the star fades.
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    if (!pTimeline)
        return QString();
    // Three tracks in two animations, with keys at 0 and 1000: Deep's left runs from 0 to 80 and
    // its turn from -30 to 60, Box's top from 20 to 60. Halfway, linear easing gives 40, 15 and
    // 40. The turn and the top start at the values set above, while Deep's left starts at 0 and
    // not at its placed 20.
    auto *pAnimation = new MUAnimation(pDeep);
    pAnimation->addKeyframe(keyframe(pDeep, MU::PropLeft, {{0, 0.0}, {1000, 80.0}}));
    pAnimation->addKeyframe(keyframe(pDeep, MU::PropRotateZ, {{0, -30.0}, {1000, 60.0}}));
    pTimeline->addAnimation(pAnimation, QPair<int, int>(0, 0));
    auto *pBoxAnimation = new MUAnimation(pBox);
    pBoxAnimation->addKeyframe(keyframe(pBox, MU::PropTop, {{0, 20.0}, {1000, 60.0}}));
    pTimeline->addAnimation(pBoxAnimation, QPair<int, int>(0, 0));
    pTimeline->setCurrentTime(0);

    // A second layout at 375 px where the outer group moves.
    MUBreakpointManager *pBreakpoints = document.getBreakpointManager();
    pBreakpoints->addHorizontal(375, 2);
    const QVector<QPair<int, int>> lsLayouts = pBreakpoints->getAllBreakpointIds(true);
    // Has to run before the setters with key (2, 0), which write into the layout prepared here.
    if (!pScene->prepareLayoutProperty(lsLayouts, true, QPair<int, int>(0, 0)))
        return QString();
    // The key pairs a horizontal and a vertical breakpoint id: 2 is the one added at 375, 0 means
    // none. In the base layout Outer keeps its 40.
    pOuter->setPositionX(10, QPair<int, int>(2, 0));
    // Marks the left edge as this layout's own value instead of an inherited one.
    pOuter->setInherit(MU::PropLeft, false, QPair<int, int>(2, 0));
    return document.save() ? strFile : QString();
}

} // namespace SceneFixture

// The scene's element of that name, at any depth.
inline MUElement *byName(MUScene *pScene, const QString &strName)
{
    // Names are not checked for being unique: the first match in the order of getAllChildren()
    // wins, and a name that is not there gives null.
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : lsAll)
        if (pElement->getName() == strName)
            return pElement;
    return nullptr;
}
