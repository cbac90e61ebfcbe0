/*
 * Exercises how elements are read from and written to JSON, in the project form that files keep
 * and in the shorter export and canvas forms. The tests build a tree in code or as raw JSON, parse
 * or serialize it, and compare the result with fixed values or with a second pass. Fixtures come
 * first: a three-level tree, a log of warnings, and a list of mixed children. Later tests feed
 * damaged input, deep nesting and lists of a thousand children, where the result must match what a
 * plain, one-by-one pass gives.
 */
#include "testregistry.h"
#include "layoutkeys.h"
#include "treefixtures.h"

#include "model/document/mueventlistener.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muelementfactory.h"
#include "model/io/mujsonwriter.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

namespace {

// Layout keys are pairs of hLayoutId and vLayoutId. The second key has both halves non-zero and
// different, so a swap of the two or a lost vLayoutId shows up in the checks.
const QPair<int, int> kLayout1(1, 0);
const QPair<int, int> kLayout2(2, 3);

// A group holding two nested groups, each with three layouts whose values
// and inherit flags differ, and one event on the root.
MUElement *buildTree()
{
    // The numbers set below are relied on by the tests: the element kind, the names, the flags and
    // the values per layout. Changing one means changing the expected values there too. The caller
    // owns the returned root.
    MUElement *pRoot = MUElementFactory::createElement(MU::ElementGroup);
    pRoot->setId(3);
    pRoot->setName("Root group");
    // The flags set on the three groups are the opposite of what parse() falls back to (unlocked,
    // visible, expanded), so a flag lost on the way makes a difference in a round trip.
    pRoot->setLocked(true);
    pRoot->setExpandedTimeline(false);
    MUElement *pChild = MUElementFactory::createElement(MU::ElementGroup);
    pChild->setId(4);
    pChild->setName("Child");
    pChild->setVisible(false);
    pChild->setLockAspectRatio(true);
    MUElement *pGrand = MUElementFactory::createElement(MU::ElementGroup);
    pGrand->setId(5);
    pGrand->setName("Grandchild");
    pGrand->setExpandedKeyframe(false);
    pChild->addChild(pGrand, -1);
    pRoot->addChild(pChild, -1);
    // A second, bare child that stays out of the loop below. It serves as the leaf without
    // children or events in the key and export tests.
    pRoot->addChild(MUElementFactory::createElement(MU::ElementGroup), -1);
    // Counts 1, 2, 3 for root, child and grandchild, so each element has values of its own. The
    // widths in layout 1 become 101, 102 and 103, and the rotations in layout 2 become 12.5, 25
    // and 37.5.
    double dValue = 1;
    for (MUElement *p : {pRoot, pChild, pGrand}) {
        // The records for all three layouts have to exist before the setters below write into two
        // of them.
        p->prepareLayoutProperty({kBase, kLayout1, kLayout2}, false, kBase);
        p->setSizeW(100 + dValue, kLayout1);
        // A value in a layout other than the base counts in the export when its inherit flag is
        // off. That is why the setters are paired with setInherit(): layout 1 frees the width,
        // layout 2 the rotation and the opacity.
        p->setInherit(4, false, kLayout1);
        p->setRotationZ(12.5 * dValue, kLayout2);
        p->setOpacity(0.25, kLayout2);
        p->setInherit(11, false, kLayout2);
        p->setInherit(14, false, kLayout2);
        p->setClassName("c" + QString::number(dValue));
        dValue += 1;
    }
    auto *pListener = new MUEventListener();
    pListener->setEventType(MUEventListener::EventMouseClick);
    pListener->setActionType(MUEventListener::ActionGoToUrl);
    pListener->setActionData(QJsonObject{{"url", "https://example.org"}});
    pRoot->addEventListener(pListener, -1);
    return pRoot;
}

// The warnings given while it lives, in order.
class WarningLog
{
public:
    // The handler is a plain function pointer and cannot capture this, so it reaches the log
    // through the static pointer. That allows one log at a time, and the pointer is set before the
    // handler is installed because a message may arrive at once.
    WarningLog()
    {
        s_pLog = this;
        m_previous = qInstallMessageHandler(
            [](QtMsgType eType, const QMessageLogContext &, const QString &strText) {
                // Messages of other types are dropped while the log lives; they are not passed on
                // to the previous handler.
                if (eType == QtWarningMsg)
                    s_pLog->m_lsWarnings << strText;
            });
    }
    ~WarningLog()
    {
        // The old handler goes back first. With the pointer cleared before that, a warning in
        // between would be written through null.
        qInstallMessageHandler(m_previous);
        s_pLog = nullptr;
    }
    // Hands out the warnings and leaves the list empty, so each call returns just what came since
    // the last one.
    QStringList take() { return std::exchange(m_lsWarnings, QStringList()); }

private:
    static inline WarningLog *s_pLog = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lsWarnings;
};

// Children of every kind and shape a file can hold: records of each kind,
// several layouts (one key twice), a background that shows an image
// resource, an image element without its picture, the record kept in the
// element itself, nested children, and entries that are no element.
QJsonArray mixedChildren(int nImageId)
{
    // Gives 15 entries: one for each of the seven kinds in the loop and eight written by hand. The
    // caller needs 70 copies of them to pass 1000.
    QJsonArray jaChildren;
    for (MU::ElementType eType : {MU::ElementDiv, MU::ElementText, MU::ElementShape, MU::ElementFreeForm,
                                  MU::ElementImage, MU::ElementGroup, MU::ElementAudio}) {
        // The element is needed just long enough to produce its JSON; the scoped pointer deletes
        // it at the end of each turn.
        QScopedPointer<MUElement> pElement(MUElementFactory::createElement(eType));
        pElement->setId(10 + int(eType));
        pElement->setName(QStringLiteral("kind %1").arg(int(eType)));
        // Flags, border width and event data are derived from the kind's number, so neighbours in
        // the list differ and a child put in the wrong place is noticed.
        pElement->setLocked(int(eType) % 2 == 1);
        pElement->setExpandedTimeline(int(eType) % 3 == 1);
        pElement->setOpacity(0.5);
        pElement->getBorder()->setWidth(int(eType) + 1);
        auto *pListener = new MUEventListener();
        pListener->setEventType(MUEventListener::EventMouseClick);
        pListener->setActionData(QJsonObject{{"element_id", int(eType)}});
        pElement->addEventListener(pListener, -1);
        QJsonObject jo;
        pElement->serialize(jo);
        jaChildren.append(jo);
    }
    const QJsonObject joImageFill{{"fillStyle", int(MUBackground::FillImage)}, {"imageResourceId", nImageId}};
    // The id after nImageId has no resource in the caller's manager, which holds a single image.
    // The same goes for id 99 further down.
    const QJsonObject joMissingFill{{"fillStyle", int(MUBackground::FillImage)}, {"imageResourceId", nImageId + 1}};
    // The records come out of order and with repeats: one without layout ids, layout (1, 0) twice
    // with a string between them, and (2, 3) with the missing image. The first (1, 0) record
    // refers to the image and the second does not, so replacing a record also has to leave the
    // usage count right.
    jaChildren.append(QJsonObject{
        {"type", int(MU::ElementDiv)},
        {"name", "layouts"},
        {"respProps", QJsonArray{QJsonObject{{"values", QJsonObject{{"opacity", 0.1}}}},
                                 QJsonObject{{"hLayoutId", 1}, {"values", QJsonObject{{"background", joImageFill}}}},
                                 "not a record",
                                 QJsonObject{{"hLayoutId", 1}, {"values", QJsonObject{{"opacity", 0.3}}}},
                                 QJsonObject{{"hLayoutId", 2}, {"vLayoutId", 3}, {"values", QJsonObject{{"background", joMissingFill}}}}}}});
    jaChildren.append(QJsonObject{{"type", int(MU::ElementImage)}, {"resourceId", 99}, {"respProps", QJsonArray{}}});
    jaChildren.append(QJsonObject{{"name", "record in element"}, {"path", QJsonObject{{"w", 7}}}, {"opacity", 0.25}});
    jaChildren.append(QJsonObject{
        {"type", int(MU::ElementGroup)},
        {"respProps", QJsonArray{QJsonObject{{"values", QJsonObject{{"background", joImageFill}}}}}},
        {"children", QJsonArray{QJsonObject{{"type", int(MU::ElementDiv)}, {"name", "inner"}}}}});
    jaChildren.append(QJsonObject{{"type", "six"}, {"name", "no kind"}});
    jaChildren.append(QJsonObject{{"type", int(MU::ElementScene)}});
    jaChildren.append(QJsonValue::Null);
    jaChildren.append(QJsonObject{{"type", int(MU::ElementDiv)}, {"respProps", "none"}});
    return jaChildren;
}

// Follows the first child at each level and counts the steps, so siblings do not matter. The tree
// from buildTree() gives 2; a null pointer or a childless element gives 0.
int depthOf(MUElement *pElement)
{
    int nDepth = 0;
    while (pElement && !pElement->getChildren().isEmpty()) {
        pElement = pElement->getChildren().first();
        ++nDepth;
    }
    return nDepth;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to get the rows for its namesake. Each test makes its own elements, so none depends on
// what another left behind.
class TestElementJson : public QObject
{
    Q_OBJECT
private slots:
    void projectRoundTrip();
    void projectKeys();
    void parseDefaults();
    void legacyRecordInElement();
    void respPropsCases();
    void childrenKinds();
    void exportMode();
    void exportNonBaseRecords();
    void canvasMode();
    void geomExport();
    void fuzzWrongTypes_data();
    void fuzzWrongTypes();
    void fuzzRandomMutations();
    void deepNesting();
    void longChildListReadsAsEachChildAlone();
    void longChildListWritesTheCanvasTree_data();
    void longChildListWritesTheCanvasTree();
};

void TestElementJson::projectRoundTrip()
{
    // Writes, reads and writes again. Equal text alone would not reveal something missing from
    // both outputs, so values, parents and layout keys are also checked on the tree that was read.
    QScopedPointer<MUElement> pTree(buildTree());
    QJsonObject joFirst;
    pTree->serialize(joFirst);
    QScopedPointer<MUElement> pBack(MUElementFactory::createElement(MU::ElementGroup));
    QVERIFY(pBack->parse(joFirst, nullptr));
    QJsonObject joSecond;
    pBack->serialize(joSecond);
    QCOMPARE(QJsonDocument(joSecond).toJson(QJsonDocument::Compact),
             QJsonDocument(joFirst).toJson(QJsonDocument::Compact));
    QCOMPARE(pBack->getChildren().size(), 2);
    MUElement *pChild = pBack->getChildByIndex(0);
    QCOMPARE(pChild->getParent(), pBack.data());
    QCOMPARE(pChild->getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout1, kLayout2}));
    // The child is the second element of the fixture, hence 100 + 2. The grandchild is the third,
    // hence 12.5 * 3 = 37.5 below.
    QCOMPARE(pChild->getSizeW(kLayout1), 102.0);
    QVERIFY(!pChild->isInherit(4, kLayout1));
    QCOMPARE(pChild->getChildByIndex(0)->getRotationZ(kLayout2), 37.5);
    QCOMPARE(pBack->getEventListeners().size(), 1);
    QVERIFY(!pBack->isSelected());
}

void TestElementJson::projectKeys()
{
    QScopedPointer<MUElement> pTree(buildTree());
    // Editor state that must not reach the project file. It is set here so that the exact key list
    // below would fail if either were written.
    pTree->setSelected(true);
    pTree->setCurrentLayoutID(kLayout1);
    QJsonObject jo;
    pTree->serialize(jo);
    const QStringList lsKeys{"type", "id", "name", "expanded_keyframe", "expanded_timeline",
                             "expanded_elementpane", "isVisible", "isLocked", "isAspectRatioLocked",
                             "respProps", "events", "children"};
    QStringList lsActual = jo.keys();
    QStringList lsExpected = lsKeys;
    lsActual.sort();
    lsExpected.sort();
    QCOMPARE(lsActual, lsExpected); // neither the selection nor the current layout
    // 6 is the number written for a group, and the hand-made JSON in the tests below uses it
    // directly.
    QCOMPARE(jo.value("type").toInt(), 6);
    QCOMPARE(jo.value("expanded_timeline").toBool(), false);
    const QJsonArray jaResp = jo.value("respProps").toArray();
    QCOMPARE(jaResp.size(), 3);
    QCOMPARE(jaResp.at(0).toObject().value("hLayoutId").toInt(), 0);
    QCOMPARE(jaResp.at(2).toObject().value("hLayoutId").toInt(), 2);
    QCOMPARE(jaResp.at(2).toObject().value("vLayoutId").toInt(), 3);
    QVERIFY(jaResp.at(1).toObject().value("values").isObject());
    // Leaves still write their empty arrays.
    const QJsonObject joLeaf = jo.value("children").toArray().at(1).toObject();
    QCOMPARE(joLeaf.value("children").toArray(), QJsonArray());
    QCOMPARE(joLeaf.value("events").toArray(), QJsonArray());
}

void TestElementJson::parseDefaults()
{
    MUElement e;
    // Start from values other than the defaults. This shows that parse() resets what the JSON
    // leaves out instead of keeping what the element had.
    e.setId(8);
    e.setLocked(true);
    e.setExpandedKeyframe(false);
    QVERIFY(e.parse(QJsonObject(), nullptr));
    QCOMPARE(e.getId(), -1);
    QVERIFY(e.getName().isEmpty());
    QVERIFY(!e.isLocked() && e.isVisible() && !e.isAspectRatioLocked());
    QVERIFY(e.isExpandedKeyframe() && e.isExpandedTimeline() && e.isExpandedElementPane());
    // No "respProps": one base record read from the element object itself.
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase}));
    QVERIFY(e.getLayoutProperty(kBase));
}

void TestElementJson::legacyRecordInElement()
{
    // The older form has no "respProps": the values stand beside "type" and "id", and they are
    // read into the base record.
    const QJsonObject jo{{"type", 6}, {"id", 2}, {"path", QJsonObject{{"l", 12}, {"w", 320}}},
                         {"opacity", 0.5}};
    MUElement e;
    QVERIFY(e.parse(jo, nullptr));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase}));
    QCOMPARE(e.getPositionX(kBase), 12.0);
    QCOMPARE(e.getSizeW(kBase), 320.0);
    QCOMPARE(e.getOpacity(kBase), 0.5);
}

void TestElementJson::respPropsCases()
{
    // An empty "respProps" is not the same as a missing one. Missing means the base record is read
    // from the element itself; empty means no record at all, and even the one from initDefault()
    // is gone afterwards.
    MUElement empty;
    empty.initDefault();
    QVERIFY(empty.parse(QJsonObject{{"respProps", QJsonArray()}}, nullptr));
    QVERIFY(!empty.getLayoutProperty(kBase));

    const QJsonObject joValuesA{{"path", QJsonObject{{"w", 111}}}};
    const QJsonObject joValuesB{{"path", QJsonObject{{"w", 222}}}};
    // Layout (1, 0) comes twice and the later record wins, so its width is 222 and not 111. The
    // third record has no ids and therefore becomes the base, which is listed first although it
    // comes last here.
    const QJsonArray jaResp{QJsonObject{{"hLayoutId", 1}, {"vLayoutId", 0}, {"values", joValuesA}},
                            QJsonObject{{"hLayoutId", 1}, {"vLayoutId", 0}, {"values", joValuesB}},
                            QJsonObject{{"values", joValuesA}}};
    MUElement e;
    QVERIFY(e.parse(QJsonObject{{"respProps", jaResp}}, nullptr));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout1}));
    QCOMPARE(e.getSizeW(kLayout1), 222.0);
    QCOMPARE(e.getSizeW(kBase), 111.0);
}

void TestElementJson::childrenKinds()
{
    auto child = [](const QJsonValue &jvType, const QString &strName) {
        QJsonObject jo{{"name", strName}};
        // An undefined kind leaves the key out altogether, which is the "no type" case and differs
        // from a kind that is present but unknown.
        if (!jvType.isUndefined())
            jo.insert("type", jvType);
        return jo;
    };
    // Valid kinds stand between the ones to be dropped, so the check on names covers order as
    // well. The number 5 is no object, and 1e12 does not fit an int.
    const QJsonArray jaChildren{child(6, "first"), child(8, "scene"), child(10, "component"), child(99, "odd"),
                                child(-3, "negative"), child(QJsonValue::Undefined, "no type"),
                                child(6, "second"), QJsonValue(5), child(1e12, "huge")};
    MUElement e;
    QVERIFY(e.parse(QJsonObject{{"children", jaChildren}}, nullptr));
    QStringList lsNames;
    for (MUElement *p : e.getChildren()) {
        lsNames << p->getName();
        QCOMPARE(p->getParent(), &e);
    }
    // Scenes, components and unknown kinds are left out; a child without a
    // kind is a div (when the div kind can be made); the rest keep their order.
    QScopedPointer<MUElement> pDiv(MUElementFactory::createElement(MU::ElementDiv));
    QStringList lsExpected{"first"};
    if (pDiv) {
        lsExpected << "no type";
        QCOMPARE(e.getChildByIndex(1)->getType(), MU::ElementDiv);
    }
    lsExpected << "second";
    QCOMPARE(lsNames, lsExpected);
}

void TestElementJson::exportMode()
{
    QScopedPointer<MUElement> pTree(buildTree());
    pTree->setInherit(16, false, kBase); // the base record never keeps flags after export
    QJsonObject jo;
    // The second argument chooses the canvas form and the third asks for the event listeners. With
    // the canvas form off, each layout is written under "rp".
    pTree->serializeToExport(jo, false, true);
    QCOMPARE(jo.value("id").toInt(), 3);
    QCOMPARE(jo.value("n").toString(), QString("Root group"));
    QCOMPARE(jo.value("k").toInt(), 6);
    for (const char *pszCanvasKey : {"selected", "locked", "visible", "aspectRatioLocked", "r"})
        QVERIFY2(!jo.contains(pszCanvasKey), pszCanvasKey);
    QVERIFY(jo.value("e").isArray()); // the root has a click listener
    const QJsonArray jaRp = jo.value("rp").toArray();
    // An entry of "rp" is an array of hLayoutId, vLayoutId and an object with the values.
    QCOMPARE(jaRp.size(), 3);
    const QJsonArray jaBase = jaRp.at(0).toArray();
    QCOMPARE(jaBase.size(), 3);
    QCOMPARE(jaBase.at(0).toInt(), 0);
    QCOMPARE(jaBase.at(1).toInt(), 0);
    QVERIFY(jaBase.at(2).toObject().contains("r"));
    // The export changes the element: the flag switched off above is gone from the base record.
    // The canvas form must not do this, as canvasMode() checks.
    QVERIFY(pTree->getInherits(kBase).isEmpty());
    // Layout 1 overrides the width only: its object holds the box alone.
    const QJsonArray jaLayout1 = jaRp.at(1).toArray();
    QCOMPARE(jaLayout1.at(0).toInt(), 1);
    QCOMPARE(jaLayout1.at(2).toObject().keys(), QStringList{"r"});
    // Index 2 of "r" is the width, here 100 + 1 for the root.
    QCOMPARE(jaLayout1.at(2).toObject().value("r").toArray().at(2).toDouble(), 101.0);
    const QJsonObject joLayout2 = jaRp.at(2).toArray().at(2).toObject();
    QVERIFY(joLayout2.contains("t"));
    // Opacity is exported in percent: 0.25 becomes 25.
    QCOMPARE(joLayout2.value("o").toDouble(), 25.0);
    const QJsonArray jaElems = jo.value("elems").toArray();
    QCOMPARE(jaElems.size(), 2);
    const QJsonObject joLeaf = jaElems.at(1).toObject();
    QVERIFY(!joLeaf.contains("elems"));
    QVERIFY(!joLeaf.contains("e"));
    QVERIFY(joLeaf.contains("rp"));
    QVERIFY(jaElems.at(0).toObject().contains("elems"));

    QJsonObject joNoEvents;
    pTree->serializeToExport(joNoEvents, false, false);
    QVERIFY(!joNoEvents.contains("e"));
}

void TestElementJson::exportNonBaseRecords()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kLayout1);
    e.addLayoutProperty(new MUElementProperty(), kLayout2);
    // Layout 1 inherits everything: no entry. Layout 2 overrides the
    // border but keeps it without style: no "l", named in "or".
    e.setInherit(45, false, kLayout2);
    QJsonObject jo;
    e.serializeToExport(jo, false, false);
    const QJsonArray jaRp = jo.value("rp").toArray();
    QCOMPARE(jaRp.size(), 2);
    QCOMPARE(jaRp.at(1).toArray().at(0).toInt(), 2);
    QCOMPARE(jaRp.at(1).toArray().at(1).toInt(), 3);
    QCOMPARE(jaRp.at(1).toArray().at(2).toObject(), (QJsonObject{{"or", QJsonArray{"l"}}}));
    // Without initDefault() the element has no record to export, and this must not fail.
    MUElement bare;
    QJsonObject joBare;
    bare.serializeToExport(joBare, false, true);
    QCOMPARE(joBare.value("rp").toArray(), QJsonArray());
}

void TestElementJson::canvasMode()
{
    QScopedPointer<MUElement> pTree(buildTree());
    pTree->setSelected(true);
    // The canvas form holds one layout, the current one, and puts its values straight into the
    // element object instead of "rp". Width 101 and class "hero" both belong to layout 1, so
    // reading the base by mistake would be noticed.
    pTree->setCurrentLayoutID(kLayout1);
    pTree->setInherit(16, false, kBase);
    pTree->setClassName("hero", kLayout1);
    QJsonObject jo;
    pTree->serializeToExport(jo, true, true);
    QCOMPARE(jo.value("selected").toBool(), true);
    QCOMPARE(jo.value("locked").toBool(), true);
    QCOMPARE(jo.value("visible").toBool(), true);
    QCOMPARE(jo.value("aspectRatioLocked").toBool(), false);
    QVERIFY(!jo.contains("rp"));
    QVERIFY(!jo.contains("e"));
    QVERIFY(!jo.contains("tb")); // canvas records leave out tab index, cursor and title
    QCOMPARE(jo.value("r").toArray().at(2).toDouble(), 101.0); // the current layout's width
    QCOMPARE(jo.value("cl").toString(), QString("hero"));
    QCOMPARE(jo.value("elems").toArray().size(), 2);
    QCOMPARE(jo.value("elems").toArray().at(0).toObject().value("visible").toBool(), false);
    QCOMPARE(pTree->getInherits(kBase).size(), 1); // canvas export changes nothing

    // With no record for the current layout the box is left out, while the element's own state is
    // still written.
    MUElement noRecord;
    QJsonObject joNoRecord;
    noRecord.serializeToExport(joNoRecord, true, false);
    QVERIFY(!joNoRecord.contains("r"));
    QVERIFY(joNoRecord.contains("selected"));
}

void TestElementJson::geomExport()
{
    QScopedPointer<MUElement> pElement(makeGroup(5, 6, 70, 80));
    QJsonObject jo;
    pElement->serializeGeomToExport(jo);
    QCOMPARE(jo.value("r").toArray(), (QJsonArray{5, 6, 70, 80, 0}));
    // The fixture has no record for this layout, so the object stays empty and the base box is not
    // used in its place.
    pElement->setCurrentLayoutID(kLayout1);
    QJsonObject joNone;
    pElement->serializeGeomToExport(joNone);
    QVERIFY(joNone.isEmpty());
}

void TestElementJson::fuzzWrongTypes_data()
{
    QTest::addColumn<QJsonObject>("joElement");
    // A finite double far outside the int range. Ids must then take their fallback and not a
    // truncated number.
    const double dHuge = 1e308;
    QTest::newRow("all wrong types")
        << QJsonObject{{"type", "six"}, {"id", "x"}, {"name", 12}, {"isVisible", "yes"}, {"isLocked", 1},
                       {"expanded_keyframe", QJsonArray()}, {"respProps", "none"}, {"events", 3},
                       {"children", QJsonObject()}};
    QTest::newRow("huge numbers")
        << QJsonObject{{"id", dHuge}, {"respProps", QJsonArray{QJsonObject{{"hLayoutId", dHuge},
                                                                           {"vLayoutId", -dHuge},
                                                                           {"values", QJsonObject{{"path", QJsonObject{{"w", dHuge}}}}}}}},
                       {"children", QJsonArray{QJsonObject{{"type", 6}, {"id", -dHuge}}}}};
    QTest::newRow("entries of the wrong type")
        << QJsonObject{{"respProps", QJsonArray{1, "a", QJsonArray{}, QJsonValue::Null,
                                                QJsonObject{{"values", "not an object"}}}},
                       {"events", QJsonArray{1, "x", QJsonObject{{"event", "click"}}}},
                       {"children", QJsonArray{QJsonValue::Null, QJsonArray{6}, "child"}}};
    QTest::newRow("nan and infinity as ids")
        << QJsonObject{{"id", std::numeric_limits<double>::quiet_NaN()},
                       {"respProps", QJsonArray{QJsonObject{{"hLayoutId", std::numeric_limits<double>::infinity()}}}}};
}

void TestElementJson::fuzzWrongTypes()
{
    QFETCH(QJsonObject, joElement);
    MUElement e;
    e.initDefault();
    QVERIFY(e.parse(joElement, nullptr));
    // In each row the id is a string, out of range, missing or not a number, and all four end as
    // -1. Likewise "isLocked" given as 1 is not a bool and counts as false.
    QCOMPARE(e.getId(), -1);
    QVERIFY(e.isVisible());
    QVERIFY(!e.isLocked());
    QVERIFY(e.isExpandedKeyframe());
    for (const QPair<int, int> &key : e.getAllLayoutIds()) {
        QVERIFY(key.first == 0 || key.first == 1 || key.first == -1 || key == kBase);
        QVERIFY(key.second == 0);
    }
    for (MUElement *pChild : e.getChildren())
        QCOMPARE(pChild->getId(), -1);
    // The element still writes and reads back.
    QJsonObject jo;
    // The first output is already cleaned up, so it is compared with a second pass and not with
    // the damaged input. From there on, reading and writing must change nothing.
    e.serialize(jo);
    MUElement back;
    QVERIFY(back.parse(jo, nullptr));
    QJsonObject jo2;
    back.serialize(jo2);
    QCOMPARE(jo2, jo);
}

void TestElementJson::fuzzRandomMutations()
{
    QScopedPointer<MUElement> pTree(buildTree());
    QJsonObject joGood;
    pTree->serialize(joGood);
    const QByteArray baGood = QJsonDocument(joGood).toJson(QJsonDocument::Compact);
    // The fixed seed makes each run use the same sequence, so a failing round can be repeated.
    QRandomGenerator rng(20261212);
    // Besides other types, the list has numbers that fit an int badly: -1e300, and 2147483648,
    // which is one above the largest 32-bit int.
    const QList<QJsonValue> lsReplacements{QJsonValue(), QJsonValue(true), QJsonValue(-1e300), QJsonValue("s"),
                                           QJsonValue(QJsonArray{1, 2}), QJsonValue(QJsonObject{{"a", 1}}),
                                           QJsonValue(2147483648.0), QJsonValue(-7)};
    // Replace one value anywhere in the tree by a value of another type.
    std::function<QJsonValue(const QJsonValue &, int &)> mutate = [&](const QJsonValue &jv, int &nLeft) -> QJsonValue {
        if (jv.isObject()) {
            QJsonObject jo = jv.toObject();
            for (const QString &strKey : jo.keys())
                jo.insert(strKey, mutate(jo.value(strKey), nLeft));
            return jo;
        }
        if (jv.isArray()) {
            QJsonArray ja = jv.toArray();
            for (int i = 0; i < ja.size(); ++i)
                ja.replace(i, mutate(ja.at(i), nLeft));
            return ja;
        }
        // Counts plain values down across the whole walk, as nLeft is shared by reference. With 2
        // at the start, the first two are kept and the third is replaced; the counter then goes
        // negative and nothing else is touched. If the number is beyond the count of values, the
        // round reads the tree unchanged.
        if (nLeft-- == 0)
            return lsReplacements.at(rng.bounded(lsReplacements.size()));
        return jv;
    };
    for (int nRound = 0; nRound < 300; ++nRound) {
        int nLeft = rng.bounded(400);
        const QJsonObject joBad = mutate(joGood, nLeft).toObject();
        MUElement e;
        QVERIFY(e.parse(joBad, nullptr));
        QJsonObject jo;
        e.serialize(jo);
        QVERIFY(!jo.isEmpty());
    }
    // The mutations work on copies, so the good tree must still give the same text after all
    // rounds.
    QCOMPARE(QJsonDocument(joGood).toJson(QJsonDocument::Compact), baGood);
}

void TestElementJson::deepNesting()
{
    // Built from the inside out: each turn wraps the previous object in a new group, which puts
    // the leaf 1500 levels down.
    QJsonObject jo{{"type", 6}, {"name", "leaf"}};
    for (int i = 0; i < 1500; ++i)
        jo = QJsonObject{{"type", 6}, {"children", QJsonArray{jo}}};
    MUElement e;
    QVERIFY(e.parse(jo, nullptr));
    // Too deep a tree is cut and not refused: parse() still returns true. Together with the 400
    // levels that must stay whole below, the cut may lie anywhere from 400 to 600.
    const int nDepth = depthOf(&e);
    QVERIFY(nDepth >= 100);
    QVERIFY(nDepth <= 600);
    // A tree read from the maximum nesting a file can hold stays whole.
    QJsonObject joFile{{"type", 6}};
    for (int i = 0; i < 400; ++i)
        joFile = QJsonObject{{"type", 6}, {"children", QJsonArray{joFile}}};
    MUElement fromFile;
    QVERIFY(fromFile.parse(joFile, nullptr));
    QCOMPARE(depthOf(&fromFile), 400);
}

void TestElementJson::longChildListReadsAsEachChildAlone()
{
    MUResourceManager manager(nullptr);
    auto *pImage = new MUResource();
    pImage->setType(MUResource::ResourceImage);
    pImage->setId(5);
    manager.addResource(pImage);
    const QJsonArray jaMixed = mixedChildren(pImage->getId());

    // Each child read in a list of its own.
    WarningLog log;
    QJsonArray jaExpected;
    QStringList lsExpectedWarnings;
    // Usage is measured as a difference from here. Each lone parent is destroyed at the end of its
    // turn and gives its uses back, so the next child starts from the same count.
    const int nUsageBefore = pImage->getUsageCount();
    int nUsageAlone = 0;
    for (const QJsonValue &jvChild : jaMixed) {
        MUElement alone;
        QVERIFY(alone.parse(QJsonObject{{"children", QJsonArray{jvChild}}}, &manager));
        nUsageAlone += pImage->getUsageCount() - nUsageBefore;
        for (MUElement *pChild : alone.getChildren()) {
            QJsonObject jo;
            pChild->serialize(jo);
            jaExpected.append(jo);
        }
        // Emptying the log after each child keeps the warnings in list order, which is the order
        // the long list has to reproduce.
        lsExpectedWarnings += log.take();
    }
    // Without at least one use and one warning, the comparisons below would hold by comparing
    // nothing with nothing.
    QVERIFY(nUsageAlone > 0);
    QVERIFY(!lsExpectedWarnings.isEmpty());

    // The same children, many times over, in one list long enough to be
    // read in parts.
    const int nRounds = 70;
    QJsonArray jaLong;
    for (int i = 0; i < nRounds; ++i) {
        for (const QJsonValue &jvChild : jaMixed)
            jaLong.append(jvChild);
    }
    QVERIFY(jaLong.size() >= 1000);
    QStringList lsWarnings;
    for (int i = 0; i < nRounds; ++i)
        lsWarnings += lsExpectedWarnings;
    {
        // The list lives in a block of its own so that it is destroyed before the last usage
        // check.
        MUElement list;
        QVERIFY(list.parse(QJsonObject{{"children", jaLong}}, &manager));
        // Order matters here as well as content: parts read side by side must still report as if
        // read one after another.
        QCOMPARE(log.take(), lsWarnings);
        QCOMPARE(pImage->getUsageCount() - nUsageBefore, nUsageAlone * nRounds);
        QCOMPARE(list.getChildren().size(), jaExpected.size() * nRounds);
        for (int i = 0; i < list.getChildren().size(); ++i) {
            MUElement *pChild = list.getChildren().at(i);
            QJsonObject jo;
            pChild->serialize(jo);
            // Dropped entries leave no gap, so the expected children repeat with the length of
            // jaExpected and not of the mixed list.
            QCOMPARE(jo, jaExpected.at(i % jaExpected.size()).toObject());
            // Everything read lives on this thread.
            QCOMPARE(pChild->thread(), QThread::currentThread());
            for (const QPair<int, int> &key : pChild->getAllLayoutIds()) {
                if (MUElementProperty *pProperty = pChild->getLayoutProperty(key)) {
                    QCOMPARE(pProperty->thread(), QThread::currentThread());
                    QCOMPARE(pProperty->getBackground()->thread(), QThread::currentThread());
                }
            }
        }
    }
    // Destroying the list has to release each use of the image, 70 rounds' worth.
    QCOMPARE(pImage->getUsageCount(), nUsageBefore);
}

void TestElementJson::longChildListWritesTheCanvasTree_data()
{
    QTest::addColumn<bool>("withImageFill");
    QTest::newRow("kinds written apart") << false;
    QTest::newRow("an image fill among them") << true;
}

void TestElementJson::longChildListWritesTheCanvasTree()
{
    QFETCH(bool, withImageFill);
    // Makes a "respProps" array with a single base record whose values depend on i; entries of
    // joMore are added or replace those. For i = 13 the box is 13, 26, 16, 20, the opacity 0.3 and
    // the border width 1.
    auto record = [](int i, const QJsonObject &joMore) {
        QJsonObject joValues{{"path", QJsonObject{{"l", i}, {"t", 2 * i}, {"w", 10 + i % 7}, {"h", 20}}},
                             {"opacity", (i % 10) / 10.0},
                             {"border", QJsonObject{{"style", 1}, {"width", i % 4}, {"color", -65536 - i}}}};
        for (auto it = joMore.begin(); it != joMore.end(); ++it)
            joValues.insert(it.key(), it.value());
        return QJsonArray{QJsonObject{{"values", joValues}}};
    };
    // The stops are deliberately not in ascending order, so both ways of writing must treat their
    // order alike.
    const QJsonObject joGradient{{"fillStyle", int(MUBackground::FillGradient)},
                                 {"gradientStopFactors", QJsonArray{1, 0, 0.5}},
                                 {"gradientStopColors", QJsonArray{-1, -16777216, -256}}};
    const QJsonObject joPath{{"points", QJsonArray{QJsonObject{{"x", 1}, {"y", 2}, {"startpoint", true}},
                                                   QJsonObject{{"x", 30}, {"y", 4}, {"x1", 10}, {"y1", 12}}}}};
    QJsonArray jaChildren;
    // Each turn adds five children, so the loop ends after i = 199 with exactly 1000, and the ids
    // run from 0 to 999 in list order.
    for (int i = 0; jaChildren.size() < 1000; ++i) {
        const QString strName = QStringLiteral("c%1").arg(i);
        jaChildren.append(QJsonObject{{"type", int(MU::ElementDiv)}, {"id", 5 * i}, {"name", strName},
                                      {"respProps", record(i, {{"background", joGradient}})}});
        jaChildren.append(QJsonObject{{"type", int(MU::ElementText)}, {"id", 5 * i + 1}, {"name", strName},
                                      {"respProps", record(i, {{"text", QJsonObject{{"html", "<b>t</b>"}}}})}});
        jaChildren.append(QJsonObject{{"type", int(MU::ElementShape)}, {"id", 5 * i + 2}, {"isLocked", true},
                                      {"respProps", record(i, {{"adjustments", QJsonArray{0.25}}})}});
        jaChildren.append(QJsonObject{{"type", int(MU::ElementFreeForm)}, {"id", 5 * i + 3},
                                      {"respProps", record(i, {{"bzpath", joPath}})}});
        jaChildren.append(QJsonObject{
            {"type", int(MU::ElementGroup)}, {"id", 5 * i + 4}, {"respProps", record(i, {})},
            {"children", QJsonArray{QJsonObject{{"type", int(MU::ElementDiv)}, {"name", strName + "a"}},
                                    QJsonObject{{"type", int(MU::ElementText)}, {"isVisible", false}}}}});
    }
    if (withImageFill) {
        const QJsonObject joImage{{"fillStyle", int(MUBackground::FillImage)}};
        // Replaces entry 500, the div of turn 100, so the length stays the same. The new entry has
        // no kind and is read as a div. Its image fill must not change how the rest is written.
        jaChildren.replace(jaChildren.size() / 2, QJsonObject{{"respProps", record(7, {{"background", joImage}})}});
    }
    MUElement list;
    QVERIFY(list.parse(QJsonObject{{"children", jaChildren}}, nullptr));
    // A child dropped while reading would be missing from both outputs, and their comparison would
    // not notice.
    QCOMPARE(list.getChildren().size(), jaChildren.size());
    // Selection is not read from JSON, so it is set by hand to have one child that differs in it.
    list.getChildren().at(3)->setSelected(true);

    // Written as the tree the records make, which is built in order.
    QJsonObject joTree;
    list.serializeToExport(joTree, true, true);
    QByteArray baWritten;
    MUJsonWriter writer(baWritten);
    list.writeExportJson(writer, true, true);
    // The comparison is by bytes, so key order and number format count too. QJsonObject keeps its
    // keys sorted, and the direct writer has to put them out in that same order.
    QCOMPARE(baWritten, QJsonDocument(joTree).toJson(QJsonDocument::Compact));
    // This name belongs to the child inside the very last group, so finding it shows that the
    // output reaches the end of the list and goes into nested children.
    QVERIFY(baWritten.contains("\"n\":\"c199a\""));
}

// The include after this brings in the code moc generates, which is needed because the Q_OBJECT
// class is declared in a source file and not in a header.
MUREL_TEST(TestElementJson)
#include "tst_elementjson.moc"
