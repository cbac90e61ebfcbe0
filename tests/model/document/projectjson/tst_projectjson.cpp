/*
 * Builds projects in memory, writes them with saveDataToJson() or save(), and compares the bytes
 * with saveData() into one QJsonObject that Qt prints compactly. fill() supplies scenes, named
 * elements and animations on two layouts, with text that needs escaping and very large and very
 * small numbers. Further cases take a bare symbol and a preloader, the tree after streaming, a
 * saved file that is opened again, and each timeline by itself. Every case keeps a message box
 * responder alive, so a question asked on the way would go to it and not to a service.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/muplayback.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/services/mupromptservice.h"
#include "model/io/mujsonwriter.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mupreloader.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"

#include <QColor>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QPointF>
#include <QTemporaryDir>
#include <QtTest>

// The project file is written a scene at a time; its bytes must stay those
// of toJson(Compact) on the whole project tree.
class TestProjectJson : public QObject
{
    Q_OBJECT
private slots:
    void sameBytesAsWholeTree_data();
    void sameBytesAsWholeTree();
    void bareSymbol();
    void treeKeepsScenesAfterwards();
    void saveWritesSameBytes();
    void keyframesOfEveryKind();
};

namespace {


// The reference side of the comparisons. Documents and preloaders are passed through their base
// class, and the whole tree is held in memory at once.
QByteArray wholeTree(MUSymbol &symbol)
{
    QJsonObject joRoot;
    symbol.saveData(joRoot);
    return QJsonDocument(joRoot).toJson(QJsonDocument::Compact);
}

// Gives the property two key values, 0 at time 0 and dTo at 750, with different easing curves. The
// caller gets a raw pointer and hands it on to an animation.
MUKeyframe *keyframe(MUElement *pElement, MU::ElementProperty prop, LayoutKey layout, double dTo, const QString &strUnit)
{
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(prop, pElement, layout);
    pKeyframe->setUnitSign(strUnit);
    pKeyframe->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::InOutQuad, true);
    pKeyframe->addKeyValue(new MUKeyValue(750, dTo), QEasingCurve::OutBounce, true);
    return pKeyframe;
}

// Fills the scenes of doc with elements named from lsNames, some animated,
// on the base layout and on one breakpoint.
bool fill(MUDocument &doc, int nScenes, const QStringList &lsNames)
{
    MUBreakpointManager *pBreakpoints = doc.getBreakpointManager();
    // Added before the list of layouts is read below, because the elements get their layout
    // records from that list.
    const LayoutKey wide(pBreakpoints->addHorizontal(900, 0).first, 0);
    if (!doc.openTempDocument(640, 480, nScenes, false))
        return false;
    const QVector<LayoutKey> lsLayouts = pBreakpoints->getAllBreakpointIds(false);
    const MU::ElementType aTypes[] = {MU::ElementDiv, MU::ElementText, MU::ElementImage, MU::ElementShape};
    // Counts on across scenes and is not reset, so kinds, positions and key values keep changing:
    // three scenes with six names use 0 to 17.
    int n = 0;
    for (MUScene *pScene : doc.getSceneManager()->getScenes()) {
        MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
        for (const QString &strName : lsNames) {
            MUElement *pElement = MUElementFactory::createElement(aTypes[n % 4]);
            if (!pElement)
                return false;
            // The base record must exist before the calls below, which name kBase as the layout
            // they work on.
            if (!pElement->getLayoutProperty(kBase))
                pElement->addLayoutProperty(new MUElementProperty(), kBase);
            pElement->prepareLayoutProperty(lsLayouts, false, kBase);
            pElement->setPositionX(n * 7.25, kBase);
            // Gives tiny negative numbers: the element with n = 3 gets x = 21.75 and y = -3e-7.
            pElement->setPositionY(-n * 1e-7, kBase);
            if (pScene->addElement(pElement, -1, nullptr) < 0)
                return false;
            // Set after addElement(), which renames an element whose name is already taken in the
            // scene; this way the element carries the name from the list.
            pElement->setName(strName);
            // Every second element is animated, which with four kinds in turn means the divs and
            // the images.
            if (n % 2 == 0) {
                auto *pBase = new MUAnimation(pElement);
                // 1e21 is beyond the range of a 64-bit integer, so both sides have to print it as
                // a floating-point number.
                pBase->addKeyframe(keyframe(pElement, MU::PropLeft, kBase, 1e21 + n, "px"));
                pBase->addKeyframe(keyframe(pElement, MU::PropOpacity, kBase, 0.1 * n, "%"));
                pTimeline->addAnimation(pBase, kBase);
                auto *pWide = new MUAnimation(pElement);
                pWide->addKeyframe(keyframe(pElement, MU::PropTop, wide, -3.5, "px"));
                pTimeline->addAnimation(pWide, wide);
            }
            ++n;
        }
    }
    // Mixes escapes with characters of two, three and four UTF-8 bytes.
    doc.setTitle(QStringLiteral("T\u00eftle \"quoted\" \\ \u2603 \U0001F600 \t\n"));
    return true;
}

} // namespace

void TestProjectJson::sameBytesAsWholeTree_data()
{
    QTest::addColumn<int>("nScenes");
    QTest::addColumn<QStringList>("lsNames");
    QTest::newRow("one scene, plain names") << 1 << QStringList{"a", "b", "c"};
    // QChar(0xD800) is half of a surrogate pair and has no valid UTF-8 form, so both sides must
    // treat it alike. The last two names equal keys of the project tree, which must not confuse a
    // writer that splits the tree at those keys.
    QTest::newRow("three scenes, names that need escaping")
        << 3
        << QStringList{QStringLiteral("quote \" back \\ slash"), QStringLiteral("ctrl \x01\x1f\x7f"),
                       QStringLiteral("\u00e9\u4e2d \U0001F600"), QString(QChar(0xD800)) + "lone",
                       QStringLiteral("scenes"), QStringLiteral("document")};
    QTest::newRow("many scenes, no elements") << 12 << QStringList();
}

void TestProjectJson::sameBytesAsWholeTree()
{
    QFETCH(int, nScenes);
    QFETCH(QStringList, lsNames);
    MUMessageBoxResponder responder;
    MUDocument doc;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    doc.setFileName(dir.filePath("Bytes.murel"));
    QVERIFY(fill(doc, nScenes, lsNames));
    QCOMPARE(doc.getSceneManager()->getScenes().size(), nScenes);

    QByteArray baJson;
    QVERIFY(doc.saveDataToJson(baJson));
    // The tree is built after the streaming, so anything the streaming had left out of the
    // document would show up here as well.
    QCOMPARE(baJson, wholeTree(doc));
}

void TestProjectJson::bareSymbol()
{
    // A symbol keeps its scenes at the top of its object; a preloader adds
    // keys of its own beside "document".
    MUSymbol symbol;
    symbol.setAuthor(QStringLiteral("x"));
    QByteArray baJson;
    QVERIFY(symbol.saveDataToJson(baJson));
    QCOMPARE(baJson, wholeTree(symbol));
    // A symbol without scenes still writes the key, with an empty array.
    QVERIFY(baJson.contains("\"scenes\":[]"));

    MUMessageBoxResponder responder;
    MUPreloader preloader;
    preloader.setUseLoadingIndicator(false);
    // The array still holds the symbol's bytes, so the comparison also fails if saveDataToJson()
    // appends to its argument instead of replacing it.
    QVERIFY(preloader.saveDataToJson(baJson));
    QCOMPARE(baJson, wholeTree(preloader));
    QVERIFY(baJson.contains("\"useLoadingIndicator\":false"));
}

void TestProjectJson::treeKeepsScenesAfterwards()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    doc.setFileName(dir.filePath("After.murel"));
    QVERIFY(fill(doc, 2, {"a"}));
    QByteArray baJson;
    QVERIFY(doc.saveDataToJson(baJson));
    QJsonObject joRoot;
    QVERIFY(doc.saveData(joRoot));
    // In a document the scenes sit one level down, under "document", and both must still be there
    // after the streaming.
    QCOMPARE(joRoot.value("document").toObject().value("scenes").toArray().size(), 2);
}

void TestProjectJson::saveWritesSameBytes()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    doc.setFileName(dir.filePath("Saved.murel"));
    QVERIFY(fill(doc, 2, {"one", "two", "three"}));
    QVERIFY(doc.save());
    QFile file(doc.getFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray baFile = file.readAll();
    QCOMPARE(baFile, wholeTree(doc));

    MUDocument opened;
    opened.setFileName(doc.getFileName());
    QVERIFY(opened.open());
    int nElements = 0;
    for (MUScene *pScene : opened.getSceneManager()->getScenes())
        nElements += pScene->getChildren().size();
    // Two scenes with three names each give 6 elements, counting only the direct children of the
    // scenes.
    QCOMPARE(nElements, 6);
}

void TestProjectJson::keyframesOfEveryKind()
{
    // Key values of every stored type, the scene's own animation, a second
    // timeline with labels, a playback animation and a motion path keyframe
    // (the last two keep their own serialize()).
    MUMessageBoxResponder responder;
    MUDocument doc;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    doc.setFileName(dir.filePath("Keys.murel"));
    QVERIFY(fill(doc, 2, {"a", "b", "c", "d"}));
    MUScene *pScene = doc.getSceneManager()->getScenes().first();
    QVERIFY(pScene->getChildren().size() >= 2);
    MUElement *pFirst = pScene->getChildren().at(0);
    MUElement *pSecond = pScene->getChildren().at(1);
    MUTimelineManager *pManager = pScene->getTimelineManager();
    auto *pExtra = new MUTimeline(pScene);
    pExtra->setSceneElement(pScene);
    pManager->addTimeline(pExtra, -1);
    pExtra->addLabel(QStringLiteral("start \u00e9 \"x\""), 250);
    pExtra->addLabel(QStringLiteral("end"), 1500);

    // Row i belongs to aProps[i] below, so both lists need the same length and order. The first
    // value goes into the early key; the second serves as that key's minus value and as the value
    // of the late key.
    const QList<QPair<QVariant, QVariant>> lsValues{
        {QColor(10, 20, 30, 40), QColor(Qt::white)},
        {QPoint(-3, 7), QPoint(1 << 20, -1)},
        {QPointF(0.1, -2.5e-7), QPointF(1e21, 3.0)},
        {0.30000000000000004, -0.0},
    };
    auto *pAnimation = new MUAnimation(pFirst);
    const MU::ElementProperty aProps[] = {MU::PropBackgroundColor, MU::PropLeft, MU::PropTop, MU::PropOpacity};
    for (int i = 0; i < lsValues.size(); ++i) {
        MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(aProps[i], pFirst, kBase);
        QVERIFY(pKeyframe);
        pKeyframe->setUnitSign(i % 2 ? QStringLiteral("%") : QStringLiteral("px"));
        // The early keys fall at 0, 100, 200 and 300 and the late ones at 900 to 903, so each
        // keyframe's values stay in time order.
        auto *pFrom = new MUKeyValue(100 * i, lsValues.at(i).first);
        pFrom->setValueMinus(lsValues.at(i).second);
        pKeyframe->addKeyValue(pFrom, QEasingCurve::OutElastic, i % 2 == 0);
        pKeyframe->addKeyValue(new MUKeyValue(900 + i, lsValues.at(i).second), QEasingCurve::Linear, false);
        pAnimation->addKeyframe(pKeyframe);
    }
    pExtra->addAnimation(pAnimation, kBase);

    auto *pSceneAnimation = new MUAnimation(pScene);
    pSceneAnimation->addKeyframe(keyframe(pScene, MU::PropOpacity, kBase, 0.5, "%"));
    pExtra->addAnimation(pSceneAnimation, kBase);

    auto *pPathAnimation = new MUAnimation(pSecond);
    auto *pPath = new MUMotionPathKeyframe(pSecond, kBase);
    pPath->addKeyValue(new MUKeyValue(0, QPointF(1, 2)), QEasingCurve::InQuad, true);
    pPath->addKeyValue(new MUKeyValue(400, QPointF(30, 40)), QEasingCurve::InQuad, true);
    pPathAnimation->addKeyframe(pPath);
    pExtra->addAnimation(pPathAnimation, kBase);
    pExtra->addAnimation(new MUPlaybackAnimation(pSecond), kBase);

    // Compares each timeline by itself before the whole project, so a difference in the animation
    // part is reported close to its source.
    for (MUTimeline *pTimeline : pManager->getTimelines()) {
        QJsonObject joTimeline;
        pTimeline->serialize(joTimeline);
        QByteArray baStreamed;
        MUJsonWriter writer(baStreamed);
        pTimeline->writeJson(writer);
        QCOMPARE(baStreamed, QJsonDocument(joTimeline).toJson(QJsonDocument::Compact));
    }
    const QByteArray baExpected = wholeTree(doc);
    // Proves that the special values reached the tree: the colours, the scene's own animation, and
    // the point whose x is 1 << 20, that is 1048576.
    QVERIFY(baExpected.contains("\"rgba\""));
    QVERIFY(baExpected.contains("\"scene_animation\""));
    QVERIFY(baExpected.contains("\"x\":1048576"));
    QByteArray baJson;
    QVERIFY(doc.saveDataToJson(baJson));
    QCOMPARE(baJson, baExpected);
}

MUREL_TEST(TestProjectJson)
#include "tst_projectjson.moc"
