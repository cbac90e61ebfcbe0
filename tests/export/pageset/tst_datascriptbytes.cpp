/*
 * Holds createDocDataScript() to the exact bytes that QJsonDocument writes in compact form from
 * the object trees of serializeToExport(). Three tests set up a document, from a copied example
 * project, a generated project or one built by hand, then look for a few fragments in the streamed
 * text to be sure the document reaches them, and pass page set and document to
 * compareDataScriptWithTrees(). That helper compares the whole object in three forms, then scenes
 * and timelines alone, and last the exported data file, which it writes beside the document. The
 * remaining helpers copy the example project or build the parts of the hand-made document.
 */
#include "exportfixture.h"
#include "layoutkeys.h"
#include "../../bench/benchsupport.h"

#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muautoshape.h"
#include "model/elements/muelementpropertyfactory.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"
#include "model/io/mujsonwriter.h"

#include <QBuffer>
#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// QJsonObject keeps its keys sorted, so a streamed text can match this one only if its writer puts
// out the members of an object in that same order.
QByteArray dataBytesCompact(const QJsonObject &jo)
{
    return QJsonDocument(jo).toJson(QJsonDocument::Compact);
}

// The scenes the document object holds, as createDocDataScript picks them.
QList<MUScene *> dataBytesScenes(MUSymbol *pSymbol, bool bCurrentSceneOnly)
{
    // Without a scene manager, or without a current scene when only that one is wanted, the list
    // is empty. The caller treats an empty list as a failure.
    MUSceneManager *pScenes = pSymbol->getSceneManager();
    if (!pScenes)
        return {};
    if (!bCurrentSceneOnly)
        return pScenes->getScenes();
    MUScene *pCurrent = pScenes->getCurrentScene();
    return pCurrent ? QList<MUScene *>{pCurrent} : QList<MUScene *>();
}

// The streamed document object against the same object with its scenes
// built as trees and written by toJson(Compact); then each scene and each
// timeline alone, with and without events.
void compareDataScriptWithTrees(MUPageSet *pPageSet, MUDocument *pDocument)
{
    // The flags stand in the order in which createDocDataScript() takes them. Three of the eight
    // combinations are run, and only the second narrows the scenes to the current one.
    struct Form {
        bool bPreview;
        bool bCurrentSceneOnly;
        bool bPreloader;
    };
    for (const Form &form : {Form{false, false, false}, Form{true, true, false}, Form{true, false, true}}) {
        const QByteArray baStreamed =
            pPageSet->createDocDataScript(pDocument, form.bPreview, form.bCurrentSceneOnly, form.bPreloader).toUtf8();
        // Outside "scenes" the tree comes from the streamed text itself, so for those members the
        // comparison proves key order, number format and escaping, but not that the values are
        // right. The scenes are replaced below by trees built independently of the stream.
        QJsonObject joTree = QJsonDocument::fromJson(baStreamed).object();
        // Text that is not valid JSON parses to an empty object, so malformed output already stops
        // here.
        QVERIFY(joTree.contains("scenes"));
        QJsonArray jaScenes;
        for (MUScene *pScene : dataBytesScenes(pDocument, form.bCurrentSceneOnly)) {
            QJsonObject joScene;
            // The last argument asks for events, as bWithEvents does in the loop further down. The
            // document object carries them in all three forms.
            pScene->serializeToExport(joScene, false, true, true);
            jaScenes.append(joScene);
        }
        // Two empty arrays would compare equal and prove nothing about the scenes.
        QVERIFY(!jaScenes.isEmpty());
        joTree.insert("scenes", jaScenes);
        // A failing check leaves only this helper, not the test that called it. The tests
        // therefore call the helper as their last statement.
        QCOMPARE(baStreamed, dataBytesCompact(joTree));
    }

    // Here the list is not narrowed to the current scene. Comparing the parts alone, after the
    // whole, also covers the output without events, which the document object above does not ask
    // for.
    for (MUScene *pScene : pDocument->getSceneManager()->getScenes()) {
        for (bool bWithEvents : {true, false}) {
            QJsonObject joScene;
            pScene->serializeToExport(joScene, false, true, bWithEvents);
            QByteArray baScene;
            // The bytes are compared while the writer still exists, so the writer must not hold
            // back output until it is destroyed. The same goes for the timeline writer below.
            MUJsonWriter sceneWriter(baScene);
            pScene->writeDocumentExportJson(sceneWriter, bWithEvents);
            QCOMPARE(baScene, dataBytesCompact(joScene));
            for (MUTimeline *pTimeline : pScene->getTimelineManager()->getTimelines()) {
                QJsonObject joTimeline;
                pTimeline->serializeToExport(joTimeline, false, bWithEvents);
                QByteArray baTimeline;
                MUJsonWriter timelineWriter(baTimeline);
                pTimeline->writeExportJson(timelineWriter, bWithEvents);
                QCOMPARE(baTimeline, dataBytesCompact(joTimeline));
            }
        }
    }

    // The data file carries the same bytes.
    const QString strFile = QFileInfo(pDocument->getFileName()).path() + QStringLiteral("/bytes-out/data.js");
    // For a document at project/show.murel the target is project/bytes-out/data.js. Its folder is
    // created before the export is asked to write there.
    QVERIFY(QDir().mkpath(QFileInfo(strFile).path()));
    QVERIFY(pPageSet->exportDataFile(strFile, false, false));
    // The flags are those of the first form, matching the two false arguments of exportDataFile().
    const QByteArray baJson = pPageSet->createDocDataScript(pDocument, false, false, false).toUtf8();
    // The check fixes the wrapper around the object up to the line that follows it. What comes
    // after that in the file is not compared.
    QVERIFY(MurelTest::readFile(strFile).startsWith("(function(Murel) {\n\tvar docData = " + baJson + ";\n\t"));
}

// Copies the project folder; false when any file could not be copied.
bool copyDataBytesProject(const QString &strFrom, const QString &strTo)
{
    // The listed names are joined to both roots, so the copy keeps the layout of the source. An
    // empty listing counts as a failure too, so that a wrong source folder cannot pass for a
    // copied project.
    const QStringList lsFiles = MurelTest::listTree(strFrom);
    for (const QString &strFile : lsFiles) {
        if (!MurelTest::writeFile(strTo + QLatin1Char('/') + strFile,
                                  MurelTest::readFile(strFrom + QLatin1Char('/') + strFile)))
            return false;
    }
    return !lsFiles.isEmpty();
}

// A symbol file of one scene holding a shape.
QByteArray dataBytesSymbolFile()
{
    // The symbol is saved into memory through the buffer, which has to be open for writing and
    // fills the byte array it points to. If saving fails the result is empty, whatever was written
    // before.
    MUSymbol symbol;
    symbol.setWidth(100);
    symbol.setHeight(100);
    auto *pScene = new MUScene;
    pScene->initDefault();
    symbol.getSceneManager()->addScene(pScene, -1);
    pScene->addElement(MUElementFactory::createElement(MU::ElementShape), -1, nullptr);
    QByteArray ba;
    QBuffer buffer(&ba);
    buffer.open(QIODevice::WriteOnly);
    return symbol.saveTempData(&buffer) ? ba : QByteArray();
}

// Event and action come as plain integers and are cast to their enums, so callers pass the enum
// constants. Times such as action_time travel in joEventData, addresses in joActionData. The
// caller hands the new listener on to an element or a list.
MUEventListener *dataBytesListener(int nEvent, int nAction, const QJsonObject &joEventData,
                                   const QJsonObject &joActionData)
{
    auto *pListener = new MUEventListener;
    pListener->setEventType(MUEventListener::EventType(nEvent));
    pListener->setActionType(MUEventListener::ActionType(nAction));
    pListener->setEventData(joEventData);
    pListener->setActionData(joActionData);
    return pListener;
}

// Builds three key values at 0, 400 and 900. One third has no finite decimal form, so it puts the
// rounding of numbers to the test: with the unit "%" it has to appear as 33.3333%, which
// everyKindStreamsAsItsTree() looks for.
MUKeyframe *dataBytesKeyframe(MUElement *pElement, MU::ElementProperty eProperty, LayoutKey layout,
                              const QString &strUnit)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, layout);
    pKeyframe->setUnitSign(strUnit);
    pKeyframe->addKeyValue(new MUKeyValue(0, 0.25), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(400, 1.0 / 3), QEasingCurve::OutBounce, true);
    // Arrived at without a transition and left with a jump.
    auto *pJump = new MUKeyValue(900, -7.5);
    // The key at 900 thus holds two different numbers, 12 and -7.5, and the false passed with it
    // below marks that no transition leads there.
    pJump->setValueMinus(12.0);
    pKeyframe->addKeyValue(pJump, QEasingCurve::InOutBack, false);
    return pKeyframe;
}

// An element of the kind with a record for every layout, in the scene or
// under pParent; null for a kind the factory does not make.
MUElement *dataBytesPlace(MUScene *pScene, const QVector<LayoutKey> &lsLayouts, MU::ElementType eType,
                          const QString &strName, MUElement *pParent = nullptr)
{
    // Callers in this test use the result without a null check, so a kind added there must be one
    // the factory makes.
    MUElement *pElement = MUElementFactory::createElement(eType);
    if (!pElement)
        return nullptr;
    // The base record is made sure of first, because prepareLayoutProperty() is then called with
    // kBase as its reference layout.
    if (!pElement->getLayoutProperty(kBase))
        pElement->addLayoutProperty(MUElementPropertyFactory::createElementProperty(eType), kBase);
    pElement->prepareLayoutProperty(lsLayouts, true, kBase);
    pElement->setName(strName);
    // The element is not yet in the scene and so does not count itself: x is 10 in a scene without
    // children, 25.5 with one child and 41 with two. The half pixels bring fractional numbers into
    // the output.
    pElement->setPositionX(10 + pScene->getChildren().size() * 15.5);
    pElement->setPositionY(20);
    pElement->setSizeW(80);
    pElement->setSizeH(40);
    // A nested element goes to its parent only and is not added to the scene directly.
    if (pParent)
        pParent->addChild(pElement, -1);
    else
        pScene->addElement(pElement, -1, nullptr);
    return pElement;
}

} // namespace

// The document data script is streamed; its bytes must stay those of
// toJson(Compact) on the tree that serializeToExport() builds.
class TestDataScriptBytes : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;

private slots:
    // Qt Test runs init() and cleanup() around each test function, so a responder is in place
    // while the documents are loaded and exported, and none outlives its test.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void sampleProjectStreamsAsItsTree()
    {
        ExportFixture fx;
        const QString strProject = fx.path("sample/FirstProject.murel");
        // The project is opened from a copy because the comparison writes a bytes-out folder next
        // to the document. The source path is built from MUREL_SOURCE_DIR, which has to be set in
        // the environment.
        QVERIFY(copyDataBytesProject(qEnvironmentVariable("MUREL_SOURCE_DIR") + "/examples/FirstProject",
                                     fx.path("sample")));
        MUDocument doc;
        doc.setFileName(strProject);
        QVERIFY(doc.open());
        MUPageSet pageSet(&doc);
        const QByteArray baJson = pageSet.createDocDataScript(&doc, false, false, false).toUtf8();
        // These two fragments show that the sample holds elements and animation data worth
        // comparing. Without them the comparison could succeed on a nearly empty document.
        QVERIFY(baJson.contains("\"elems\":[{"));
        QVERIFY(baJson.contains("\"ra\":[["));
        compareDataScriptWithTrees(&pageSet, &doc);
    }

    void scaleProjectStreamsAsItsTree()
    {
        ExportFixture fx;
        MUDocument doc;
        bench::ScaleProject project;
        QVERIFY(QDir().mkpath(fx.path("scale")));
        QVERIFY(bench::buildScaleProject(doc, fx.path("scale"), 3, 12, project));
        // Midway, so that the export's values at time 0 differ from the
        // shown ones.
        for (MUScene *pScene : doc.getSceneManager()->getScenes())
            pScene->getTimelineManager()->getCurrentTimeline()->setCurrentTime(1300);
        MUPageSet pageSet(&doc);
        const QByteArray baJson = pageSet.createDocDataScript(&doc, false, false, false).toUtf8();
        // Proves that the time set above reached the export, and so that the comparison really
        // runs on scenes standing midway.
        QVERIFY(baJson.contains("\"currentTime\":1300"));
        QVERIFY(baJson.contains("\"b\":{"));
        compareDataScriptWithTrees(&pageSet, &doc);
    }

    void everyKindStreamsAsItsTree()
    {
        ExportFixture fx(QStringLiteral("project/show.murel"), 2);
        QVERIFY(fx.m_bOpen);
        MUDocument *pDoc = fx.doc();
        MUResource *pPicture = fx.addFile(MUResource::ResourceImage, "pic", "pic.png", "not really png");
        MUResource *pFilm = fx.addFile(MUResource::ResourceVideo, "film", "film.mp4", "not really video");
        MUResource *pSound = fx.addFile(MUResource::ResourceAudio, "tone", "tone.mp3", "not really audio");
        // The other resources get dummy contents, but the symbol needs a real saved file, since
        // loadAllSymbols() has to load it.
        MUResource *pSymbol = fx.addFile(MUResource::ResourceSymbol, "Sym", "sym.murelsym", dataBytesSymbolFile());
        QVERIFY(pDoc->getResourceManager()->loadAllSymbols());
        auto *pFunction = new MUFunction;
        pFunction->setName(QStringLiteral("go"));
        pFunction->setContent(QStringLiteral("return 1;"));
        pDoc->getFunctionManager()->addFunction(pFunction, -1);

        MUBreakpointManager *pBreakpoints = pDoc->getBreakpointManager();
        pBreakpoints->addHorizontal(480, 0);
        const QVector<LayoutKey> lsLayouts = pBreakpoints->getAllBreakpointIds(true);
        // One breakpoint at 480 and the base layout make two ids. The next line picks the one that
        // is not kBase, so the order of the list does not matter.
        QVERIFY(lsLayouts.size() == 2);
        const LayoutKey narrow = lsLayouts.last() == kBase ? lsLayouts.first() : lsLayouts.last();

        MUScene *pScene = pDoc->getSceneManager()->getScenes().first();
        QVERIFY(pScene->prepareLayoutProperty(lsLayouts, true, kBase));
        // The casts here and below are unchecked: they rely on the factory making the class that
        // belongs to the kind asked for.
        auto *pImage = static_cast<MUImage *>(dataBytesPlace(pScene, lsLayouts, MU::ElementImage, "Picture"));
        pImage->setImageResource(pPicture);
        auto *pVideo = static_cast<MUMedia *>(dataBytesPlace(pScene, lsLayouts, MU::ElementVideo, "Film"));
        pVideo->setMediaResource(pFilm);
        pVideo->setDuration(5000);
        auto *pAudio = static_cast<MUMedia *>(dataBytesPlace(pScene, lsLayouts, MU::ElementAudio, "Sound"));
        pAudio->setMediaResource(pSound);
        static_cast<MUHTMLWidget *>(dataBytesPlace(pScene, lsLayouts, MU::ElementHTMLWidget, "Widget"))
            ->setSrcHTML("<p>Inline</p>");
        // The name mixes quotes, a backslash, a character of three UTF-8 bytes and one outside the
        // basic plane, which is two units in a QString but four bytes in the output. The last
        // fragment checked below is these two characters as UTF-8.
        auto *pText = static_cast<MUText *>(
            dataBytesPlace(pScene, lsLayouts, MU::ElementText, "T\u00eaxt \"q\" \\ \u2603 \U0001F600"));
        pText->setInnerHtml("Hello <b>there</b>");
        MUElement *pBox = dataBytesPlace(pScene, lsLayouts, MU::ElementDiv, "Box");
        MUElement *pGroup = dataBytesPlace(pScene, lsLayouts, MU::ElementGroup, "Group");
        MUElement *pInner = dataBytesPlace(pScene, lsLayouts, MU::ElementDiv, "Inner", pGroup);
        static_cast<MUSymbolElement *>(dataBytesPlace(pScene, lsLayouts, MU::ElementSymbol, "Instance"))
            ->setSymbolResource(pSymbol);
        auto *pStar = static_cast<MUAutoShape *>(dataBytesPlace(pScene, lsLayouts, MU::ElementShape, "Star"));
        pStar->setAutoShapeType(82);
        auto *pLine = static_cast<MUFreeFormShape *>(dataBytesPlace(pScene, lsLayouts, MU::ElementFreeForm, "Line"));
        for (const QPointF &pt : {QPointF(0, 30), QPointF(80, 0), QPointF(160, 60)})
            pLine->getPath()->addAnchorPoint(-1, new MUAnchorPoint(pt, pt, pt));
        dataBytesPlace(pScene, lsLayouts, MU::ElementComponent, "Component");
        // A layout of its own for the box: moved, border reset.
        pBox->setPositionX(5, narrow);
        // Switching inheritance off for the narrow layout alone makes the box differ between the
        // two layouts. Left has a value of its own there, while the border style has none set.
        pBox->setInherit(MU::PropLeft, false, narrow);
        pBox->setInherit(MU::PropBorderStyle, false, narrow);
        pBox->setRotationZ(20);

        // Events of an element, the scene, the document and the timeline.
        pBox->addEventListener(dataBytesListener(MUEventListener::EventMouseClick, MUEventListener::ActionGoToUrl, {},
                                                 {{"url", "https://example.org/?a=1&b=\u00e9"}}),
                               -1);
        pScene->addEventListener(dataBytesListener(MUEventListener::EventSceneActivate,
                                                   MUEventListener::ActionPauseTimeline, {}, {}),
                                 -1);
        pDoc->getDocEvents()->addEventListener(
            dataBytesListener(MUEventListener::EventReady, MUEventListener::ActionGoToUrl, {}, {{"url", "x.html"}}),
            -1);
        MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
        pTimeline->getEventListenerList()->addEventListener(
            dataBytesListener(MUEventListener::EventComplete, MUEventListener::ActionGoToUrl, {}, {{"url", "y"}}), -1);
        // The listener with its time of 300 is in the list before the timeline gets it, and
        // addTrigger() reports whether the list was taken.
        auto *pTrigger = new MUEventListenerList;
        pTrigger->addEventListener(dataBytesListener(MUEventListener::EventTrigger, MUEventListener::ActionGoToUrl,
                                                     {{"action_time", 300}}, {{"url", "z"}}),
                                   -1);
        QVERIFY(pTimeline->addTrigger(pTrigger));
        pTimeline->addLabel(QStringLiteral("middle \u00e9 \"m\""), 450);
        pTimeline->addLabel(QStringLiteral("end"), 900);

        // Keyframes: eased and jumping, on two layouts, on a nested element,
        // on the scene itself, along a motion path, and a media playback.
        for (MUElement *pElement : {static_cast<MUElement *>(pText), pInner, static_cast<MUElement *>(pScene)}) {
            auto *pAnimation = new MUAnimation(pElement);
            pAnimation->addKeyframe(dataBytesKeyframe(pElement, MU::PropOpacity, kBase, "%"));
            pTimeline->addAnimation(pAnimation, kBase);
        }
        // The keyframe and the entry in the timeline name the same layout, as in the other
        // animations here. This is the one made for the narrow layout.
        auto *pNarrow = new MUAnimation(pBox);
        pNarrow->addKeyframe(dataBytesKeyframe(pBox, MU::PropLeft, narrow, "px"));
        pTimeline->addAnimation(pNarrow, narrow);
        // Each form an entry's value is written in: a percentage of a length,
        // an angle, a colour, and units that need escaping.
        auto *pForms = new MUAnimation(pBox);
        pForms->addKeyframe(dataBytesKeyframe(pBox, MU::PropWidth, kBase, "%"));
        pForms->addKeyframe(dataBytesKeyframe(pBox, MU::PropGradientAngle, kBase, "deg"));
        pForms->addKeyframe(dataBytesKeyframe(pBox, MU::PropTop, kBase, QStringLiteral("\u00e9m\"\\")));
        // Built by hand because dataBytesKeyframe() writes numbers. The first colour is partly
        // transparent and must come out as [10,20,30,40], while the second is opaque.
        MUKeyframe *pColor = MUKeyframe::createKeyframe(MU::PropBorderColor, pBox, kBase);
        pColor->setUnitSign(QStringLiteral("color"));
        pColor->addKeyValue(new MUKeyValue(0, QColor(10, 20, 30, 40)), QEasingCurve::Linear, true);
        pColor->addKeyValue(new MUKeyValue(500, QColor(250, 0, 128)), QEasingCurve::InQuad, true);
        pForms->addKeyframe(pColor);
        pTimeline->addAnimation(pForms, kBase);
        auto *pPathAnimation = new MUAnimation(pStar);
        auto *pPath = new MUMotionPathKeyframe(pStar, kBase);
        const QPointF aPoints[] = {QPointF(10, 10), QPointF(120.5, 40), QPointF(200, 160)};
        const int aTimes[] = {0, -1, 800};
        // The outer anchors carry the times 0 and 800 of the two key values added below. The
        // middle one has -1 and no key value, so the path also has an anchor without a time of its
        // own.
        for (int i = 0; i < 3; ++i)
            pPath->getMotionPath()->addAnchorPoint(i, new MUAnchorPoint(aPoints[i], aPoints[i], aPoints[i], aTimes[i]));
        pPath->addKeyValue(new MUKeyValue(0, aPoints[0]), QEasingCurve::Linear, true);
        pPath->addKeyValue(new MUKeyValue(800, aPoints[2]), QEasingCurve::InOutCubic, true);
        pPathAnimation->addKeyframe(pPath);
        pTimeline->addAnimation(pPathAnimation, kBase);
        // The listener is added before updatePlayback() runs, and the animation enters the
        // timeline only after that.
        auto *pPlayback = new MUPlaybackAnimation(pVideo);
        pPlayback->addEventListener(dataBytesListener(MUEventListener::EventPlayback, MUEventListener::ActionPlayMedia,
                                                      {{"action_time", 200}}, {}));
        pPlayback->updatePlayback();
        pTimeline->addAnimation(pPlayback, kBase);

        // A second timeline, and a second scene left almost empty.
        auto *pSecond = new MUTimeline(pScene);
        pSecond->setSceneElement(pScene);
        pScene->getTimelineManager()->addTimeline(pSecond, -1);
        auto *pMoved = new MUAnimation(pImage);
        pMoved->addKeyframe(dataBytesKeyframe(pImage, MU::PropTop, kBase, "px"));
        pSecond->addAnimation(pMoved, kBase);
        // 600 lies between the keys at 400 and 900, so the document is exported while its first
        // timeline stands in the middle of its animations.
        pTimeline->setCurrentTime(600);

        const QByteArray baJson = fx.pageSet()->createDocDataScript(pDoc, false, false, false).toUtf8();
        // The fixture reaches what the document object can hold.
        for (const char *pszPart : {"\"elems\":[{", "\"ra\":[[", "\"t\":[[", "\"l\":{", "\"cp\":[[", "\"pb\"",
                                    "\"or\":[", "\"st\":[", "\"b\":{", "\"e\":[", "\"es\":", "\"currentTime\":600",
                                    "33.3333%", "[10,20,30,40]", "\\\"\\\\\"",
                                    "\xe2\x98\x83 \xf0\x9f\x98\x80"})
            QVERIFY2(baJson.contains(pszPart), pszPart);
        compareDataScriptWithTrees(fx.pageSet(), pDoc);
    }
};

// The .moc file is included below because the Q_OBJECT class is declared in a source file, not in
// a header.
MUREL_TEST(TestDataScriptBytes)
#include "tst_datascriptbytes.moc"
