/*
 * Builds one project in code, exports and previews it, and hands the addresses of the pages to a
 * node script that checks them. The expected geometry comes from the model: sceneBoxes() maps each
 * element into its scene and stores the box under the element's name, once for the base layout and
 * once for the narrow one. Everything travels to the script in a JSON case file, and the last line
 * the script prints brings back a count of checks and a list of failures. The order of steps
 * matters, since the base boxes belong to the first export and are taken before breakpoints and a
 * new width change the project.
 */
#include "exportfixture.h"
#include "layoutkeys.h"
#include "waits.h"

#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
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
#include "model/elements/mushadow.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The 2 is the ID that addHorizontal(375, 2) assigns in the test, so the two have to be changed
// together.
const QPair<int, int> kNarrow(2, 0); // the 375 breakpoint

// Draws sixteen squares of 8 × 8 pixels, dark where column plus row is odd and white elsewhere,
// and returns them as PNG data held in memory.
QByteArray checkerPng()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((x + y) % 2)
                painter.fillRect(x * 8, y * 8, 8, 8, QColor(40, 40, 40));
    // Painting is ended here so that the picture is complete before it is saved.
    painter.end();
    QByteArray ba;
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ba;
}

// The name is more than a label: it becomes the key of the element's box in the case file, so it
// has to be unique within the scene. The numbers are taken in whatever unit the element uses.
void place(MUElement *pElement, const QString &strName, double dX, double dY, double dW, double dH)
{
    pElement->setName(strName);
    pElement->setPositionX(dX);
    pElement->setPositionY(dY);
    pElement->setSizeW(dW);
    pElement->setSizeH(dH);
}

// Left without a layout, the call changes the base layout's border; the test passes kNarrow to
// change the border for one breakpoint only.
void setBorder(MUElement *pElement, MUBorder::BorderStyle eStyle, int nWidth, const QColor &color,
               QPair<int, int> layout = kBase)
{
    MUBorder *pBorder = pElement->getBorder(layout);
    pBorder->setStyle(eStyle);
    pBorder->setWidth(nWidth);
    pBorder->setColor(color);
}

void setSolid(MUElement *pElement, const QColor &color)
{
    pElement->getBackground()->setFillStyle(MUBackground::FillSolid);
    pElement->getBackground()->setSolidColor(color);
}

// The cast is not checked, so T has to be the class that the factory builds for eType, as in
// create<MUText>(MU::ElementText). The result is a bare pointer, which the callers then add to a
// scene or a group.
template <typename T>
T *create(MU::ElementType eType)
{
    return static_cast<T *>(MUElementFactory::createElement(eType));
}

// A symbol file of one 100 × 100 scene holding a round shape.
QByteArray symbolFile()
{
    MUSymbol symbol;
    symbol.setWidth(100);
    symbol.setHeight(100);
    auto *pScene = new MUScene;
    pScene->initDefault();
    pScene->setSizeW(100);
    pScene->setSizeH(100);
    setSolid(pScene, QColor(250, 200, 200));
    symbol.getSceneManager()->addScene(pScene, -1);
    auto *pDot = create<MUAutoShape>(MU::ElementShape);
    place(pDot, "Dot", 10, 10, 80, 80);
    pDot->setAutoShapeType(21);
    setSolid(pDot, QColor(200, 0, 80));
    pScene->addElement(pDot, -1, nullptr);
    QByteArray ba;
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    // A failed save gives an empty array, whatever the buffer has received by then.
    return symbol.saveTempData(&buffer) ? ba : QByteArray();
}

// The border box of an element mapped into its scene, as the bounding
// rectangle of its four corners.
QJsonArray sceneBox(MUElement *pElement, QPair<int, int> layout)
{
    const QRectF rect(0, 0, pElement->getComputedTotalW(layout), pElement->getComputedTotalH(layout));
    // mapRect() returns the upright rectangle around the transformed corners: a 100 × 100 box
    // turned by 45 degrees comes out about 141.4 wide and high.
    const QRectF mapped = pElement->getTransformToScene(layout).mapRect(rect);
    return {mapped.x(), mapped.y(), mapped.width(), mapped.height()};
}

QJsonObject sceneBoxes(MUScene *pScene, QPair<int, int> layout)
{
    QJsonObject jo;
    // Inserting the same key twice would keep only the later box, which is why names must not
    // repeat.
    QList<MUElement *> lsAll;
    MUElement::getAllChildren(pScene, lsAll);
    for (MUElement *pElement : lsAll)
        jo.insert(pElement->getName(), sceneBox(pElement, layout));
    return jo;
}

} // namespace

// A project with every element kind, exported and previewed, then opened in
// headless chromium: each element's box on the page against the model's
// scene transform, the DOM and styles per kind, stage placement and the
// responsive layout. Writes a PNG of the page into the build tree.
class TestPlayerPage : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup()
    {
        m_pBoxes.reset();
        // Previewing uses a server instance shared by the whole process, which must not live on
        // into another test.
        MUHttpServer::destroyInstance();
    }

    void sampleProjectPlaysAsTheModelPlacesIt()
    {
        const QString strNode = QStandardPaths::findExecutable("node");
        const QString strPlayer = qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/player/muplayer.js";
        // The player is looked for in the build tree. A machine without it, node or chromium skips
        // the test instead of failing it.
        if (strNode.isEmpty() || QStandardPaths::findExecutable("chromium").isEmpty() || !QFile::exists(strPlayer))
            QSKIP("node, chromium or the player bundle is missing");

        ExportFixture fx(QStringLiteral("project/sample.murel"));
        QVERIFY(fx.m_bOpen);
        MUDocument *pDoc = fx.doc();
        pDoc->setWidth(800);
        pDoc->setHeight(600);
        pDoc->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        pScene->setSizeW(800);
        pScene->setSizeH(600);

        // The blank and the # in this name have to be encoded in an address: a bare # would start
        // a fragment and cut the file name short.
        MUResource *pPicture = fx.addFile(MUResource::ResourceImage, "a b#1.png", "a b#1.png", checkerPng());
        // The bytes of the sound and the film are no real media, so nothing here may depend on
        // playback; preloading is switched off for both elements below.
        MUResource *pSound = fx.addFile(MUResource::ResourceAudio, "tone.mp3", "tone.mp3", "not really audio");
        MUResource *pFilm = fx.addFile(MUResource::ResourceVideo, "film.mp4", "film.mp4", "not really video");
        MUResource *pSymbol = fx.addFile(MUResource::ResourceSymbol, "Sym", "sym.murelsym", symbolFile());
        // The symbol file has just been added as a resource and is loaded here, before pInstance
        // refers to it.
        QVERIFY(pDoc->getResourceManager()->loadAllSymbols());

        auto *pImage = create<MUImage>(MU::ElementImage);
        place(pImage, "Picture", 20, 20, 120, 120);
        pImage->setImageResource(pPicture);
        pImage->setAlt("A checker board");
        setBorder(pImage, MUBorder::BorderSolid, 2, Qt::black);
        pScene->addElement(pImage, -1, nullptr);

        auto *pTitle = create<MUText>(MU::ElementText);
        place(pTitle, "Title", 160, 20, 300, 60);
        pTitle->setInnerHtml("Hello <b>Murel</b>");
        pTitle->setFontFamily("DejaVu Sans");
        pTitle->setFontSize(24);
        pTitle->setColor(QColor(67, 67, 67));
        pScene->addElement(pTitle, -1, nullptr);

        auto *pBox = create<MUElement>(MU::ElementDiv);
        place(pBox, "Box", 480, 20, 140, 100);
        setSolid(pBox, QColor(74, 134, 232));
        setBorder(pBox, MUBorder::BorderDotted, 3, QColor(20, 20, 120));
        // Leaving the border aside, a 140 × 100 box turned by 15 degrees needs an outer rectangle
        // of about 161.1 × 132.8, so a page that lost the rotation would not match.
        pBox->setRotationZ(15);
        MUShadow *pShadow = pBox->getShadow();
        pShadow->setStyle(MUShadow::ShadowDrop);
        pShadow->setAngle(90);
        pShadow->setDistance(5);
        pShadow->setBlurRadius(4);
        pShadow->setColor(QColor(0, 0, 0, 128));
        pScene->addElement(pBox, -1, nullptr);

        auto *pGroup = create<MUElement>(MU::ElementGroup);
        place(pGroup, "Group", 20, 170, 250, 150);
        setSolid(pGroup, QColor(240, 240, 200));
        setBorder(pGroup, MUBorder::BorderDashed, 2, Qt::black);
        auto *pInner = create<MUElement>(MU::ElementDiv);
        place(pInner, "Inner", 10, 10, 0.5, 0.5);
        // With percent as the unit, Inner is sized by its group, so shrinking the group in the
        // narrow layout changes this box too.
        pInner->setUnitW(MU::UnitPercent);
        pInner->setUnitH(MU::UnitPercent);
        pInner->setScaleX(1.2);
        pInner->setSkewX(10);
        setSolid(pInner, QColor(0, 160, 80));
        // As a child of the group, Inner gets a scene box that combines the group's position with
        // its own scale and skew.
        pGroup->addChild(pInner, -1);
        pScene->addElement(pGroup, -1, nullptr);

        auto *pStar = create<MUAutoShape>(MU::ElementShape);
        place(pStar, "Star", 300, 170, 150, 150);
        pStar->setAutoShapeType(82);
        // Translation and rotation together make their order visible: turned by 30 degrees along
        // with the shape, the offset (10, 5) would become about (6.2, 9.3).
        pStar->setTranslateX(10);
        pStar->setTranslateY(5);
        pStar->setRotationZ(30);
        setSolid(pStar, QColor(255, 200, 0));
        setBorder(pStar, MUBorder::BorderSolid, 3, QColor(120, 60, 0));
        pScene->addElement(pStar, -1, nullptr);

        auto *pLine = create<MUFreeFormShape>(MU::ElementFreeForm);
        place(pLine, "Line", 480, 280, 160, 60);
        setBorder(pLine, MUBorder::BorderSolid, 3, QColor(0, 120, 0));
        pLine->getBackground()->setFillStyle(MUBackground::FillNone);
        // The three points span x from 0 to 160 and y from 0 to 60, exactly the size given to
        // place().
        for (const QPointF &pt : {QPointF(0, 30), QPointF(80, 0), QPointF(160, 60)})
            pLine->getPath()->addAnchorPoint(-1, new MUAnchorPoint(pt, pt, pt));
        pScene->addElement(pLine, -1, nullptr);

        auto *pWidget = create<MUHTMLWidget>(MU::ElementHTMLWidget);
        place(pWidget, "Widget", 20, 350, 250, 120);
        pWidget->setSrcHTML("<p style=\"font:16px sans-serif\">Inline <i>widget</i></p>");
        setBorder(pWidget, MUBorder::BorderSolid, 1, Qt::black);
        pScene->addElement(pWidget, -1, nullptr);

        auto *pAudio = create<MUMedia>(MU::ElementAudio);
        place(pAudio, "Sound", 300, 350, 300, 40);
        pAudio->setMediaResource(pSound);
        pAudio->setControls(true);
        pAudio->setLoop(true);
        pAudio->setPreload(false);
        pAudio->setVolume(0.5);
        pScene->addElement(pAudio, -1, nullptr);

        auto *pVideo = create<MUMedia>(MU::ElementVideo);
        place(pVideo, "Film", 300, 420, 160, 90);
        pVideo->setMediaResource(pFilm);
        pVideo->setPreload(false);
        pScene->addElement(pVideo, -1, nullptr);

        auto *pInstance = create<MUSymbolElement>(MU::ElementSymbol);
        // The instance is larger than the symbol's own 100 × 100 scene, so the two sizes cannot be
        // mistaken for each other.
        place(pInstance, "Instance", 20, 20, 140, 140);
        // Counted from the bottom right of the 800 × 600 scene, offsets of 20 and a size of 140
        // put the top left corner at (640, 440).
        pInstance->setCoordinateType(MU::BottomRight);
        pInstance->setSymbolResource(pSymbol);
        pScene->addElement(pInstance, -1, nullptr);

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path("out");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        // The answer has to be queued before the export runs, because the export raises its
        // message box during the call.
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());
        QVERIFY(fx.pageSet()->previewProject(false));
        QCOMPARE(fx.m_lsUrls.size(), 1);
        // Taken now, while the model is still in the state that was exported and previewed; the
        // changes below would alter these numbers.
        const QJsonObject joBase = sceneBoxes(pScene, kBase);

        // The same project with breakpoints at 375, 768 and 1024: in the 375
        // layout the group moves, shrinks and has its border reset.
        MUBreakpointManager *pBreakpoints = pDoc->getBreakpointManager();
        pBreakpoints->addHorizontal(375, 2);
        pBreakpoints->addHorizontal(768, 3);
        pBreakpoints->addHorizontal(1024, 4);
        const QVector<QPair<int, int>> lsLayouts = pBreakpoints->getAllBreakpointIds(true);
        QVERIFY(lsLayouts.contains(kNarrow));
        // The layouts are prepared before any value of the narrow one is set.
        QVERIFY(pScene->prepareLayoutProperty(lsLayouts, true, kBase));
        pScene->setSizeW(500, kNarrow);
        pScene->setInherit(MU::PropWidth, false, kNarrow);
        pGroup->setPositionX(10, kNarrow);
        pGroup->setSizeW(200, kNarrow);
        pGroup->setSizeH(100, kNarrow);
        // The list has to cover each property of the group that is changed for the narrow layout,
        // the three border properties included, so that they count as its own values and not as
        // inherited ones.
        for (int nProperty : {MU::PropLeft, MU::PropWidth, MU::PropHeight, MU::PropBorderStyle, MU::PropBorderWidth,
                              MU::PropBorderColor})
            pGroup->setInherit(nProperty, false, kNarrow);
        setBorder(pGroup, MUBorder::BorderNone, 0, Qt::black, kNarrow);
        // The scene fills a responsive stage: 500 wide in the check below.
        pDoc->setWidth(500);
        const QJsonObject joNarrow = sceneBoxes(pScene, kNarrow);
        // The second export goes into a folder of its own, because the script still needs the
        // pages of the first one.
        dialogs.m_strFolderAnswer = fx.path("responsive");
        QVERIFY(QDir().mkpath(dialogs.m_strFolderAnswer));
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());
        QVERIFY(MurelTest::readFile(fx.path("responsive/sample.js")).contains("\"or\""));

        const QString strArtifacts = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
        // The export is given as file addresses and the preview as its server address. Without an
        // artifacts folder the picture's path is empty.
        const QJsonObject joCase{
            {"exported", QUrl::fromLocalFile(fx.path("out/sample.html")).toString()},
            {"previewed", fx.previewPage(0).toString(QUrl::FullyEncoded)},
            {"responsive", QUrl::fromLocalFile(fx.path("responsive/sample.html")).toString()},
            {"exportFolder", fx.path("out")},
            {"base", joBase},
            {"narrow", joNarrow},
            {"png", strArtifacts.isEmpty() ? QString() : strArtifacts + "/player-sample.png"},
        };
        const QString strCase = fx.path("case.json");
        QVERIFY(MurelTest::writeFile(strCase, QJsonDocument(joCase).toJson()));

        const QString strScript = qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/checkplayer.mjs";
        QProcess node;
        node.start(strNode, {strScript, strCase});
        // The preview server answers on this thread: keep the loop running.
        QVERIFY(waitUntil([&] { return node.state() == QProcess::NotRunning; }, kSessionHangGuardMs));
        const QByteArray baOut = node.readAllStandardOutput();
        const QByteArray baErr = node.readAllStandardError();
        QVERIFY2(node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0, (baOut + baErr).constData());
        // Only the last line of output is read as the result. If it is not JSON, the object is
        // empty, the count below reads as 0 and the test fails.
        const QJsonObject joResult = QJsonDocument::fromJson(baOut.trimmed().split('\n').last()).object();
        const QJsonArray jaFailures = joResult.value("failures").toArray();
        QStringList lsFailures;
        for (const QJsonValue &jv : jaFailures)
            lsFailures << jv.toString();
        // An empty list of failures proves little if hardly anything was measured, so more than 50
        // checks are required as well.
        QVERIFY2(joResult.value("checks").toInt() > 50, baOut.constData());
        QVERIFY2(lsFailures.isEmpty(), qPrintable(lsFailures.join('\n')));
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestPlayerPage)
#include "tst_playerpage.moc"
