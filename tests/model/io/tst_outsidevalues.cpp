/*
 * Feeds the model integers that its enumerations do not list, by three routes: a project file, the
 * parameters of an undoable command, and one element parameter parsed from JSON. For the file, a
 * small document is built and serialised, the odd numbers are planted in the JSON tree, and the
 * result is opened from disk and serialised again to see what survived. The outcome depends on the
 * kind of value: an unknown property or element is dropped and an unknown clip unit falls back to
 * pixels, while an unknown indicator shape keeps its number and is merely named "oval". Each test
 * builds its own objects, so they can run in any order.
 */
#include "testregistry.h"
#include "filefixtures.h"

#include "../document/clipboard/clipfixtures.h"
#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/services/mupromptservice.h"
#include "model/io/mudocumentfiles.h"
#include "model/document/muloadindicatorprops.h"
#include "model/elements/muclip.h"

#include <QtTest>

#include <functional>

// Numbers that no enumeration of ours lists, stored where a file, a page
// record or a command parameter can put them: they must read as the
// documented default or be left out, never as a value the type cannot hold.
namespace {

// The saved project is searched for this number and the next one under the key "type", which
// keyframes and elements share. Neither may be a number that some other object properly stores
// there.
const int kUnknownProperty = 999;
const int kUnknownElementType = 42;
const int kUnknownUnit = 4;
const int kUnknownShape = 159;

// Applies fn to every object below jv, depth first, rebuilding the tree.
QJsonValue rewrite(const QJsonValue &jv, const std::function<void(QJsonObject &)> &fn)
{
    if (jv.isArray()) {
        QJsonArray ja;
        for (const QJsonValue &jvItem : jv.toArray())
            ja.append(rewrite(jvItem, fn));
        return ja;
    }
    if (!jv.isObject())
        return jv;
    QJsonObject jo = jv.toObject();
    for (auto it = jo.begin(); it != jo.end(); ++it)
        it.value() = rewrite(it.value(), fn);
    // Runs after the members are rebuilt, so whatever fn inserts is not visited itself. An element
    // appended to "children" therefore gets no further changes, and the recursion ends.
    fn(jo);
    return jo;
}

// Every value stored under strKey anywhere below jv.
void collect(const QJsonValue &jv, const QString &strKey, QJsonArray &jaFound)
{
    if (jv.isArray()) {
        for (const QJsonValue &jvItem : jv.toArray())
            collect(jvItem, strKey, jaFound);
    } else if (jv.isObject()) {
        const QJsonObject jo = jv.toObject();
        for (auto it = jo.begin(); it != jo.end(); ++it) {
            // A match is recorded whole and then searched too, so nested uses of the key are found
            // as well. A list stored under the key counts as one item, not as its elements.
            if (it.key() == strKey)
                jaFound.append(it.value());
            collect(it.value(), strKey, jaFound);
        }
    }
}

// Gives an empty object when saving fails. In the file test nothing can then be planted, and the
// counter checks stop it.
QJsonObject savedProject(MUDocument &doc)
{
    QByteArray ba;
    if (!doc.saveDataToJson(ba))
        return QJsonObject();
    return QJsonDocument::fromJson(ba).object();
}

// Serves only to compare the document before saving with the one opened later, so the absolute
// number does not matter.
int elementCount(MUDocument &doc)
{
    int n = 0;
    for (MUScene *pScene : doc.getSceneManager()->getScenes()) {
        QList<MUElement *> ls;
        MUElement::getAllChildren(pScene, ls);
        n += ls.size();
    }
    return n;
}

} // namespace

class TestOutsideValues : public QObject
{
    Q_OBJECT
private slots:
    void projectFileWithUnknownValues();
    void unknownShapeFromCommandParameters();
    void elementParameterOfUnknownKind_data();
    void elementParameterOfUnknownKind();
};

void TestOutsideValues::projectFileWithUnknownValues()
{
    QTemporaryDir dir(MurelTest::tempRoot() + QStringLiteral("/ov-XXXXXX"));
    const QString strProject = dir.path() + QStringLiteral("/Odd.murel");
    MUMessageBoxResponder responder;
    int nElements = 0;
    // Only the JSON and the count outlive the block below. The first document is gone before the
    // second is opened, so nothing checked later can come from it.
    QJsonObject joProject;
    {
        MUDocument doc;
        MUScene *pScene = appendScene(doc, QStringLiteral("A"));
        MUElement *pDiv = appendElement(pScene, MU::ElementDiv, 10, 20);
        MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
        pTimeline->addAnimation(new MUAnimation(pDiv), LayoutKey(0, 0));
        // Gives the file one genuine opacity keyframe, from 1.0 at 0 to 0.5 at 1000, for the odd
        // one to be copied from. The layout key is the one used to look the animation up after
        // opening.
        auto *pKeyframe = new MUKeyframe(MU::PropOpacity, pDiv, LayoutKey(0, 0));
        pKeyframe->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, false);
        pKeyframe->addKeyValue(new MUKeyValue(1000, 0.5), QEasingCurve::Linear, false);
        pTimeline->addPropAnimation(pDiv, pKeyframe, LayoutKey(0, 0));
        nElements = elementCount(doc);
        joProject = savedProject(doc);
    }
    int nAnimations = 0, nClips = 0, nChildLists = 0, nIndicators = 0;
    joProject = rewrite(joProject, [&](QJsonObject &jo) {
        // Objects are recognised by the keys they carry, not by their place in the tree. These two
        // together mark an animation.
        if (jo.contains("keyframes") && jo.contains("inherit")) {
            ++nAnimations;
            QJsonArray jaKeyframes = jo.value("keyframes").toArray();
            QJsonObject joOdd = jaKeyframes.first().toObject();
            // The copy differs from a valid keyframe in its type alone, so nothing else can be the
            // reason for leaving it out.
            joOdd.insert("type", kUnknownProperty);
            jaKeyframes.append(joOdd);
            jo.insert("keyframes", jaKeyframes);
            // The unknown entry comes first, so the opacity entry survives only if reading goes on
            // after the bad one.
            jo.insert("inherit", QJsonArray{kUnknownProperty, int(MU::PropOpacity)});
        }
        if (jo.value("defaultLoadingIndicatorProps").isObject()) {
            ++nIndicators;
            QJsonObject joIndicator = jo.value("defaultLoadingIndicatorProps").toObject();
            joIndicator.insert("shape", kUnknownShape);
            jo.insert("defaultLoadingIndicatorProps", joIndicator);
        }
        if (jo.contains("urr")) {
            ++nClips;
            jo.insert("urr", kUnknownUnit);
        }
        if (jo.value("children").isArray()) {
            ++nChildLists;
            QJsonArray jaChildren = jo.value("children").toArray();
            // Every child list gets such an entry, at whatever depth, and the element count must
            // still come out unchanged.
            jaChildren.append(QJsonObject{{"type", kUnknownElementType}, {"id", 900}});
            jo.insert("children", jaChildren);
        }
    }).toObject();
    // Without these counts a renamed key would plant nothing, and the checks after opening could
    // pass on an untouched file. The default indicator settings occur once per document, hence the
    // exact number.
    QVERIFY(nAnimations > 0);
    QVERIFY(nClips > 0);
    QVERIFY(nChildLists > 0);
    QCOMPARE(nIndicators, 1);
    QVERIFY(MurelTest::writeFile(strProject, QJsonDocument(joProject).toJson()));

    MUDocument opened;
    opened.setFileName(strProject);
    QVERIFY(MUDocumentFiles::open(opened));
    // The child of an unknown kind is left out.
    QCOMPARE(elementCount(opened), nElements);
    MUScene *pScene = opened.getSceneManager()->getScenes().first();
    MUElement *pDiv = pScene->getChildren().first();
    // The unknown clip unit reads as pixels.
    QVERIFY(pDiv->getClip());
    QCOMPARE(pDiv->getClip()->getUnitRectRight(), MU::UnitPx);
    // Neither the keyframe nor the inherit entry of the unknown property stays.
    MUAnimation *pAnimation = pScene->getTimelineManager()->getCurrentTimeline()->getAnimation(pDiv, LayoutKey(0, 0));
    QVERIFY(pAnimation);
    // The map holds exactly the one known property: 999 is gone and opacity was not lost with it.
    QCOMPARE(pAnimation->getMapPropsInherit(), (QMap<int, bool>{{int(MU::PropOpacity), false}}));
    // The unknown shape is kept and exported as an oval.
    MULoadIndicatorProps *pProps = opened.getDefaultLoadingIndicatorProps();
    QCOMPARE(int(pProps->getShape()), kUnknownShape);
    QCOMPARE(pProps->getShapeName(), QStringLiteral("oval"));
    QJsonObject joExport;
    // The export writes the shape as a name, where the project file holds the number 159.
    pProps->serializeToExport(joExport);
    QCOMPARE(joExport.value("shape").toString(), QStringLiteral("oval"));

    // Serialising the opened document again shows that the dropped values were not carried along
    // unseen and written back.
    const QJsonObject joSaved = savedProject(opened);
    QJsonArray jaTypes;
    collect(joSaved, "type", jaTypes);
    QVERIFY(!jaTypes.contains(kUnknownProperty));
    QVERIFY(!jaTypes.contains(kUnknownElementType));
    QJsonArray jaInherit;
    collect(joSaved, "inherit", jaInherit);
    // Each item found is itself a list of properties, so the search has to look inside it.
    for (const QJsonValue &jv : jaInherit)
        QVERIFY(!jv.toArray().contains(kUnknownProperty));
}

void TestOutsideValues::unknownShapeFromCommandParameters()
{
    MUDocument document;
    MULoadIndicatorProps *pProps = document.getDefaultLoadingIndicatorProps();
    // A listed shape to start from, different from the planted one, so that undo has something
    // recognisable to restore.
    pProps->setShape(MULoadIndicatorProps::Square);
    MUCommandAction action(71, &document, 6, false);
    // The shape is the last of the six parameters, at index 5, which is read again after undo. The
    // constant before it exceeds the range of int, and the cast keeps its 32 bits as a negative
    // number.
    action.m_lsParams = {new MUCmdParam(60), new MUCmdParam(9), new MUCmdParam(1.0), new MUCmdParam(1),
                         new MUCmdParam(int(0xff2090e6u)), new MUCmdParam(kUnknownShape)};
    action.redo();
    QCOMPARE(int(pProps->getShape()), kUnknownShape);
    QCOMPARE(pProps->getShapeName(), QStringLiteral("oval"));
    action.undo();
    QCOMPARE(pProps->getShape(), MULoadIndicatorProps::Square);
    // Undo must leave the unknown number in the parameter, unchanged by its way through the enum
    // type, so that the action still describes the same change.
    QCOMPARE(action.m_lsParams.at(5)->getAsInt(), kUnknownShape);
}

// Besides two numbers that no kind has, the rows cover two listed kinds, scene and component, for
// which the factory likewise has to return null.
void TestOutsideValues::elementParameterOfUnknownKind_data()
{
    QTest::addColumn<int>("nKind");
    QTest::newRow("unknown 42") << kUnknownElementType;
    QTest::newRow("negative") << -1;
    QTest::newRow("scene") << int(MU::ElementScene);
    QTest::newRow("component") << int(MU::ElementComponent);
}

void TestOutsideValues::elementParameterOfUnknownKind()
{
    QFETCH(int, nKind);
    QVERIFY(!MUElementFactory::createElement(MU::ElementType(nKind)));
    MUCmdParam param;
    // The value is shaped like an element's record, with a path, and the kind is what varies from
    // row to row.
    param.parse(QJsonObject{{"type", int(MUCmdParam::Element)},
                            {"value", QJsonObject{{"type", nKind}, {"path", QJsonObject{{"l", 1}, {"t", 2}}}}}},
                nullptr);
    // The parameter keeps its Element type even though no element was made, so the type alone does
    // not promise a pointer: getAsElement() can be null.
    QCOMPARE(param.getType(), int(MUCmdParam::Element));
    QVERIFY(!param.getAsElement());
}

MUREL_TEST(TestOutsideValues)
#include "tst_outsidevalues.moc"
