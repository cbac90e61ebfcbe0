/*
 * Compares two ways of turning elements and layout records into JSON: writeJson() straight into a
 * byte array, and serialize() into a QJsonObject that Qt then prints. Records are tried with their
 * defaults and with random input, elements alone and then with more layouts and two levels of
 * children. A QJsonObject keeps its keys sorted, so equal bytes also require the writer to emit
 * keys in that order. The last case checks that streaming an element does not change what
 * serialize() gives afterwards.
 */
#include "testregistry.h"

#include "model/io/mujsonwriter.h"
#include "model/document/muscene.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/muelementpropertyfactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

// Element objects and their layout records streamed through the writer must
// be the bytes of toJson(Compact) on what serialize() builds.
class TestElementJsonStream : public QObject
{
    Q_OBJECT
private slots:
    void recordsOfEveryKind_data();
    void recordsOfEveryKind();
    void elementTree_data();
    void elementTree();
    void serializeUnchangedAfterStreaming();
};

namespace {

// Each entry becomes one row of both table-driven tests; a kind for which nothing can be created
// is skipped there.
const MU::ElementType kTypes[] = {MU::ElementImage,  MU::ElementAudio,  MU::ElementVideo, MU::ElementHTMLWidget,
                                  MU::ElementText,   MU::ElementDiv,    MU::ElementGroup, MU::ElementSymbol,
                                  MU::ElementScene,  MU::ElementShape,  MU::ElementComponent,
                                  MU::ElementFreeForm};

QByteArray compact(const QJsonObject &joObject)
{
    return QJsonDocument(joObject).toJson(QJsonDocument::Compact);
}

// Ignores the type the leaf had in seven of the eight cases, so a record is often handed a bool or
// a string where it wrote a number.
QJsonValue randomLeaf(const QJsonValue &jvValue, QRandomGenerator &gen)
{
    switch (gen.bounded(8)) {
    case 0:
        return jvValue; // keep the default
    case 1:
        return gen.bounded(-100000, 100000);
    case 2:
        return gen.generateDouble() * 2000 - 1000;
    case 3:
        return double(gen.bounded(1, 1000)) * 1e-7;
    case 4:
        // Runs from 1e18 to just under 1e21 and so crosses the largest 64-bit integer, about
        // 9.2e18.
        return double(gen.bounded(1, 1000)) * 1e18;
    case 5:
        return gen.bounded(2) == 0;
    case 6:
        // The quotes, backslash and tab need escaping, while the last two characters take two and
        // three bytes in UTF-8.
        return QStringLiteral("x \"q\" \\ \t\u00e9\u2603 ") + QString::number(gen.bounded(100));
    default:
        return gen.bounded(0, 6);
    }
}

// Every leaf of a record's object changed at random; the record reads what
// it accepts and takes its defaults for the rest.
QJsonValue randomized(const QJsonValue &jvValue, QRandomGenerator &gen)
{
    if (jvValue.isObject()) {
        QJsonObject joOut = jvValue.toObject();
        // Only the values are replaced; the keys stay, so the record still finds the entries it
        // looks for.
        for (auto it = joOut.begin(); it != joOut.end(); ++it)
            it.value() = randomized(it.value(), gen);
        return joOut;
    }
    if (jvValue.isArray()) {
        QJsonArray jaOut;
        // Gives 0 to 3 entries, each modelled on the first default entry. An empty default has no
        // model, so its entries become numbers from 0 to 199.
        const int nCount = gen.bounded(4);
        for (int i = 0; i < nCount; ++i)
            jaOut.append(jvValue.toArray().isEmpty() ? QJsonValue(gen.bounded(0, 200))
                                                      : randomized(jvValue.toArray().first(), gen));
        return jaOut;
    }
    return randomLeaf(jvValue, gen);
}

QByteArray streamed(const MUElementProperty &property)
{
    QByteArray baOut;
    MUJsonWriter writer(baOut);
    property.writeJson(writer);
    return baOut;
}

QByteArray streamed(const MUElement &element)
{
    QByteArray baOut;
    MUJsonWriter writer(baOut);
    element.writeJson(writer);
    return baOut;
}

QByteArray built(const MUElement &element)
{
    QJsonObject joElement;
    element.serialize(joElement);
    return compact(joElement);
}

} // namespace

void TestElementJsonStream::recordsOfEveryKind_data()
{
    QTest::addColumn<int>("type");
    for (MU::ElementType eType : kTypes)
        QTest::addRow("type %d", int(eType)) << int(eType);
}

void TestElementJsonStream::recordsOfEveryKind()
{
    QFETCH(int, type);
    std::unique_ptr<MUElementProperty> pDefault(
        MUElementPropertyFactory::createElementProperty(MU::ElementType(type)));
    if (!pDefault)
        QSKIP("no layout record for this kind");
    QJsonObject joDefault;
    pDefault->serialize(joDefault);
    QCOMPARE(streamed(*pDefault), compact(joDefault));

    // The seed depends only on the kind, so kind 8 starts from 1008 in each run and a failing
    // round can be repeated.
    QRandomGenerator gen(quint32(1000 + type));
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<MUElementProperty> pProperty(
            MUElementPropertyFactory::createElementProperty(MU::ElementType(type)));
        QJsonObject joInput = randomized(joDefault, gen).toObject();
        // Replaces whatever the random pass made of this key with two numbers, one from 0 to 59
        // and one from 60 to 119, which therefore always differ.
        joInput.insert(QStringLiteral("inherit"), QJsonArray{gen.bounded(0, 60), gen.bounded(60, 120)});
        pProperty->parse(joInput, nullptr);
        QJsonObject joValues;
        pProperty->serialize(joValues);
        // Both sides are taken from the parsed record and not from the input, so values that
        // parse() turned down do not matter here.
        QCOMPARE(streamed(*pProperty), compact(joValues));
    }
}

void TestElementJsonStream::elementTree_data()
{
    QTest::addColumn<int>("type");
    for (MU::ElementType eType : kTypes)
        QTest::addRow("type %d", int(eType)) << int(eType);
}

void TestElementJsonStream::elementTree()
{
    QFETCH(int, type);
    std::unique_ptr<MUElement> pElement(MUElementFactory::createElement(MU::ElementType(type)));
    // The element factory makes no scenes, so the scene is built directly and given its defaults.
    if (!pElement && type == MU::ElementScene) {
        auto *pScene = new MUScene();
        pScene->initDefault();
        pElement.reset(pScene);
    }
    if (!pElement)
        QSKIP("no element of this kind");
    pElement->setName(QStringLiteral("outer \u00e9 \"n\""));
    QCOMPARE(streamed(*pElement), built(*pElement));

    // Records on several layouts and nested children of other kinds.
    for (const LayoutKey &layout : {LayoutKey(0, 0), LayoutKey(3, 0), LayoutKey(0, 7)}) {
        // A layout that already has a record keeps it. When addLayoutProperty() refuses the new
        // one, the record still belongs to this test and is deleted.
        if (!pElement->getLayoutProperty(layout)) {
            MUElementProperty *pProperty = MUElementPropertyFactory::createElementProperty(MU::ElementType(type));
            if (pProperty && !pElement->addLayoutProperty(pProperty, layout))
                delete pProperty;
        }
    }
    MUElement *pChild = MUElementFactory::createElement(MU::ElementDiv);
    QVERIFY(pChild);
    pChild->setName(QStringLiteral("child"));
    pChild->addLayoutProperty(MUElementPropertyFactory::createElementProperty(MU::ElementDiv), LayoutKey(0, 0));
    MUElement *pGrandChild = MUElementFactory::createElement(MU::ElementText);
    QVERIFY(pGrandChild);
    // This record sits on layout (2, 2), which is not among the layouts given to the outer
    // element.
    pGrandChild->addLayoutProperty(MUElementPropertyFactory::createElementProperty(MU::ElementText), LayoutKey(2, 2));
    if (pChild->addChild(pGrandChild, -1) < 0)
        delete pGrandChild;
    // A negative index means the child was not taken, so it is deleted here; the comparison below
    // then covers the element without it.
    if (pElement->addChild(pChild, -1) < 0)
        delete pChild;
    QCOMPARE(streamed(*pElement), built(*pElement));
}

void TestElementJsonStream::serializeUnchangedAfterStreaming()
{
    // Streaming leaves the two streamed keys out only for its own element;
    // serialize() afterwards, and of the children during it, stays whole.
    std::unique_ptr<MUElement> pGroup(MUElementFactory::createElement(MU::ElementGroup));
    QVERIFY(pGroup);
    MUElement *pChild = MUElementFactory::createElement(MU::ElementDiv);
    QVERIFY(pChild);
    QVERIFY(pGroup->addChild(pChild, -1) >= 0);
    const QByteArray baBefore = built(*pGroup);
    // Makes sure both streamed keys are really present and filled; equal bytes would prove little
    // if neither had been written.
    QVERIFY(baBefore.contains("\"respProps\""));
    QVERIFY(baBefore.contains("\"children\":[{"));
    QCOMPARE(streamed(*pGroup), baBefore);
    QCOMPARE(built(*pGroup), baBefore);
}

MUREL_TEST(TestElementJsonStream)
#include "tst_elementjsonstream.moc"
