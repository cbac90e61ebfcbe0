#include "scenefixture.h"

#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/document/mueventlistener.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"
#include "plugin/mudesignereditor.h"
#include "model/io/mujsonwriter.h"
#include "ui/imessagebox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// The scene packet is written as a stream; its bytes must stay those of
// toJson(Compact) on the tree serializeToExport() builds for the same scene.
class TestScenePacketBytes : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;

    static QByteArray compact(const QJsonObject &jo) { return QJsonDocument(jo).toJson(QJsonDocument::Compact); }

    static MUElement *byName(MUElement *pParent, const QString &strName)
    {
        for (MUElement *pChild : pParent->getChildren()) {
            if (pChild->getName() == strName)
                return pChild;
            if (MUElement *pFound = byName(pChild, strName))
                return pFound;
        }
        return nullptr;
    }

    static MUKeyframe *easedKeyframe(MUElement *pElement, MU::ElementProperty eProperty, LayoutKey layout)
    {
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, layout);
        pKeyframe->addKeyValue(new MUKeyValue(0, 0.25), QEasingCurve::InOutQuad, true);
        pKeyframe->addKeyValue(new MUKeyValue(400, 1.0 / 3), QEasingCurve::OutBounce, true);
        pKeyframe->addKeyValue(new MUKeyValue(900, -7.5), QEasingCurve::InOutBack, true);
        return pKeyframe;
    }

    // A click that jumps to a scene, and a double click with other data.
    static void addEvents(MUElement *pElement)
    {
        auto *pClick = new MUEventListener;
        pClick->setActionData(QJsonObject{{"scene_id", 1}, {"note", QStringLiteral("caf\u00e9")}});
        pElement->addEventListener(pClick, -1);
        auto *pOther = new MUEventListener;
        pOther->setEventType(MUEventListener::EventType(MUEventListener::EventMouseClick + 1));
        pOther->setActionData(QJsonObject{{"scene_id", 2}});
        pElement->addEventListener(pOther, -1);
    }

    // A motion path of three anchors, two of them keyed.
    static MUAnimation *motionPathAnimation(MUElement *pElement, LayoutKey layout)
    {
        auto *pAnimation = new MUAnimation(pElement);
        auto *pKeyframe = new MUMotionPathKeyframe(pElement, layout);
        MUMotionPath *pPath = pKeyframe->getMotionPath();
        const QPointF aPoints[] = {QPointF(10, 10), QPointF(120.5, 40), QPointF(200, 160)};
        const int aTimes[] = {0, -1, 800};
        for (int i = 0; i < 3; ++i)
            pPath->addAnchorPoint(i, new MUAnchorPoint(aPoints[i], aPoints[i], aPoints[i], aTimes[i]));
        pKeyframe->addKeyValue(new MUKeyValue(0, aPoints[0]), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(800, aPoints[2]), QEasingCurve::InOutCubic, true);
        pAnimation->addKeyframe(pKeyframe);
        return pAnimation;
    }

    // Everything the fixture lacks: eased and motion path keyframes, events,
    // names to escape, keyframes on the second layout.
    static void enrich(MUDocument *pDocument, MUScene *pScene)
    {
        MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
        const LayoutKey base(0, 0);
        MUElement *pText = byName(pScene, "Text");
        MUElement *pStar = byName(pScene, "Star");
        MUElement *pBox = byName(pScene, "Box");
        QVERIFY(pText && pStar && pBox);
        pText->setName(QStringLiteral("T\u00eaxt \"quoted\" \\ \u2603 \U0001F600 \t"));
        auto *pEased = new MUAnimation(pText);
        pEased->addKeyframe(easedKeyframe(pText, MU::PropOpacity, base));
        pTimeline->addAnimation(pEased, base);
        pTimeline->addAnimation(motionPathAnimation(pStar, base), base);
        addEvents(pBox);
        addEvents(pScene);
        for (const LayoutKey &layout : pDocument->getBreakpointManager()->getAllBreakpointIds(true)) {
            if (layout == base)
                continue;
            auto *pWide = new MUAnimation(pBox);
            pWide->addKeyframe(easedKeyframe(pBox, MU::PropLeft, layout));
            pTimeline->addAnimation(pWide, layout);
        }
    }

    // The streamed packet against the same packet with its scene built as a
    // tree, and each element alone in both forms.
    static void compareWithTree(MUCanvas *pCanvas)
    {
        MUScene *pScene = pCanvas->getCurrentScene();
        QVERIFY(pScene);
        const QByteArray baStreamed = pCanvas->buildScenePacket();
        QJsonObject joTree = QJsonDocument::fromJson(baStreamed).object();
        QVERIFY(joTree.contains("scene"));
        QJsonObject joScene;
        pScene->serializeToExport(joScene, true, true, true);
        joTree.insert("scene", joScene);
        QCOMPARE(baStreamed, compact(joTree));

        QByteArray baScene;
        MUJsonWriter writer(baScene);
        pScene->writeCanvasExportJson(writer, true, true);
        QCOMPARE(baScene, compact(joScene));

        for (bool bCanvas : {true, false}) {
            for (MUElement *pElement : pScene->getChildren()) {
                QJsonObject joElement;
                pElement->serializeToExport(joElement, bCanvas, true);
                QByteArray baElement;
                MUJsonWriter elementWriter(baElement);
                pElement->writeExportJson(elementWriter, bCanvas, true);
                QCOMPARE(baElement, compact(joElement));
            }
        }
    }

private slots:
    void init()
    {
        m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanup()
    {
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

    void streamedPacketMatchesTheTreeOnARichScene()
    {
        const QString strFile =
            SceneFixture::makeSceneProject(m_pHost->path("projects"), "Bytes", SceneFixture::Media());
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pDocument);
        MUEditor *pEditor = editorOfDocument(pDocument);
        QVERIFY(pEditor && pEditor->getCanvas());
        MUCanvas *pCanvas = pEditor->getCanvas();
        MUScene *pScene = pCanvas->getCurrentScene();
        QVERIFY(pScene);
        enrich(pDocument, pScene);
        if (QTest::currentTestFailed())
            return;

        const QByteArray baPacket = pCanvas->buildScenePacket();
        // The fixture reaches what the packet can hold.
        for (const char *pszPart : {"\"elems\":[{", "\"anims\":[", "\"motionElems\":[", "\"resources\":[[",
                                    "\"breakpoints\":", "\xe2\x98\x83 \xf0\x9f\x98\x80 \\t"})
            QVERIFY2(baPacket.contains(pszPart), pszPart);
        compareWithTree(pCanvas);

        // The same on the second layout, where other keyframes play.
        const QVector<LayoutKey> lsLayouts = pDocument->getBreakpointManager()->getAllBreakpointIds(true);
        QVERIFY(lsLayouts.size() >= 2 && lsLayouts.last() != LayoutKey(0, 0));
        pScene->setCurrentLayoutID(lsLayouts.last());
        QVERIFY(pCanvas->buildScenePacket() != baPacket);
        compareWithTree(pCanvas);
    }

    // Each kind of keyframe value, written straight to text in the packet,
    // against the tree of the same records.
    void keyframeKindsStreamAsTheirTree_data()
    {
        QTest::addColumn<int>("nProperty");
        QTest::addColumn<QString>("strUnit");
        QTest::addColumn<QVariantList>("lsValues");
        QTest::addColumn<bool>("bTransition");
        const QVariantList lsNumbers{0.25, 1.0 / 3, -7.5};
        QTest::newRow("eased number") << int(MU::PropOpacity) << QString() << lsNumbers << true;
        QTest::newRow("instant number") << int(MU::PropOpacity) << QString() << lsNumbers << false;
        QTest::newRow("pixels") << int(MU::PropLeft) << "px" << QVariantList{10, 20.6, -3} << true;
        QTest::newRow("percent text") << int(MU::PropLeft) << "%" << lsNumbers << true;
        QTest::newRow("percent number") << int(MU::PropOpacity) << "%" << lsNumbers << true;
        QTest::newRow("background colour")
            << int(MU::PropBackgroundColor) << "color"
            << QVariantList{QColor(1, 2, 3, 4), QColor(255, 0, 128), QColor(10, 20, 30, 0)} << true;
        QTest::newRow("text colour") << int(MU::PropTextColor) << "color"
                                     << QVariantList{QColor(Qt::black), QColor(Qt::red), QColor(Qt::red)} << true;
        QTest::newRow("rotation") << int(MU::PropRotateZ) << "deg" << QVariantList{0, 90.5, -720} << true;
        QTest::newRow("scale") << int(MU::PropScaleX) << QString() << QVariantList{1.0, 2.5, 0.0} << true;
        QTest::newRow("skew") << int(MU::PropSkewY) << "deg" << QVariantList{0, 15, 15} << false;
        QTest::newRow("gradient angle") << int(MU::PropGradientAngle) << "deg" << QVariantList{0, 45.7, 360} << true;
        QTest::newRow("font size") << int(MU::PropFontSize) << "em" << QVariantList{1, 1.5, 2} << true;
    }
    void keyframeKindsStreamAsTheirTree()
    {
        QFETCH(int, nProperty);
        QFETCH(QString, strUnit);
        QFETCH(QVariantList, lsValues);
        QFETCH(bool, bTransition);
        const QString strFile = SceneFixture::makeSceneProject(m_pHost->path("projects"), "Kinds", SceneFixture::Media());
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(pEditor && pEditor->getCanvas());
        MUCanvas *pCanvas = pEditor->getCanvas();
        MUScene *pScene = pCanvas->getCurrentScene();
        QVERIFY(pScene);
        MUElement *pBox = byName(pScene, "Box");
        QVERIFY(pBox);
        const auto eProperty = MU::ElementProperty(nProperty);
        auto *pKeyframe = new MUKeyframe(eProperty, pBox, strUnit);
        const QEasingCurve::Type aEasings[] = {QEasingCurve::InOutQuad, QEasingCurve::OutBounce, QEasingCurve::Linear};
        for (int i = 0; i < lsValues.size(); ++i)
            pKeyframe->addKeyValue(new MUKeyValue(i * 350, lsValues.at(i)), aEasings[i], bTransition);
        auto *pAnimation = new MUAnimation(pBox);
        pAnimation->addKeyframe(pKeyframe);
        pScene->getTimelineManager()->getCurrentTimeline()->addAnimation(pAnimation, LayoutKey(0, 0));
        QVERIFY(pCanvas->buildScenePacket().contains("\"anims\":[{"));
        compareWithTree(pCanvas);
        DocumentManager::getInstance()->closeDocument(DocumentManager::getInstance()->findDocument(strFile));
    }

    // The packet handed ahead as a script's string literal reads back as
    // the same text, with nothing in it that ends a line.
    void aheadLiteralReadsBackAsThePacket_data()
    {
        QTest::addColumn<QString>("strText");
        QTest::newRow("empty") << QString();
        QTest::newRow("compact json") << QStringLiteral("{\"a\":[1,2.5,\"b\"],\"c\":{}}");
        QTest::newRow("escapes") << QStringLiteral("\\\"\\\\n\\u2028\" \\");
        QTest::newRow("controls") << QStringLiteral("a\nb\rc\td\x01" "e\x1f");
        QTest::newRow("separators") << QStringLiteral("x\u2028y\u2029z\u2027");
        QTest::newRow("beyond ascii") << QStringLiteral("caf\u00e9 \u2603 \U0001F600 \u00e2\u0080");
    }
    void aheadLiteralReadsBackAsThePacket()
    {
        QFETCH(QString, strText);
        const QByteArray baLiteral = MUCanvas::scriptStringLiteral(strText.toUtf8());
        for (const char c : baLiteral)
            QVERIFY(static_cast<unsigned char>(c) >= 0x20);
        QVERIFY(!baLiteral.contains("\xe2\x80\xa8") && !baLiteral.contains("\xe2\x80\xa9"));
        const QJsonDocument doc = QJsonDocument::fromJson("[" + baLiteral + "]");
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().at(0).toString(), strText);
    }

    void streamedPacketMatchesTheTreeOnAPreloader()
    {
        auto *pPreloader = new MUPreloader;
        pPreloader->setFileName(m_pHost->path("projects") + "/preloader.murel");
        QVERIFY(pPreloader->openTempDocument(320, 200, 1, false));
        QVERIFY(pPreloader->isUseLoadingIndicator());
        pPreloader->getLoadingIndicatorProps()->setDiameter(42);
        MUScene *pScene = pPreloader->getSceneManager()->getScenes().first();
        auto *pGroup = MUElementFactory::createElement(MU::ElementGroup);
        auto *pDot = MUElementFactory::createElement(MU::ElementDiv);
        SceneFixture::place(pGroup, "Group", 10, 10, 100, 100);
        SceneFixture::place(pDot, "Dot", 5, 5, 20, 20);
        pGroup->addChild(pDot, -1);
        pScene->addElement(pGroup, -1, nullptr);
        auto *pAnimation = new MUAnimation(pDot);
        pAnimation->addKeyframe(easedKeyframe(pDot, MU::PropRotateZ, LayoutKey(0, 0)));
        pScene->getTimelineManager()->getCurrentTimeline()->addAnimation(pAnimation, LayoutKey(0, 0));
        addEvents(pDot);

        std::unique_ptr<MUEditor> pEditor(new MUDesignerEditor);
        pEditor->setDocument(pPreloader);
        emit pEditor->documentLoaded();
        MUCanvas *pCanvas = pEditor->getCanvas();
        QVERIFY(pCanvas && pCanvas->getCurrentScene());
        QVERIFY(pCanvas->buildScenePacket().contains("\"canvasLoaderData\":{"));
        compareWithTree(pCanvas);
        pEditor.reset();
        delete pPreloader;
    }
};

MUREL_TEST(TestScenePacketBytes)
#include "tst_scenepacketbytes.moc"
