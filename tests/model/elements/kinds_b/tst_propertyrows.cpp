/*
 * Checks the property catalogue row by row, both against live elements and against lists written
 * out by hand. For the accessor test, makeOwner() builds an element that holds the row's value in
 * two layouts, candidates() offers values that fit the row, pick() chooses one off the default,
 * and sameValue() compares what is read back. The remaining tests pin ids, keys, ranks and the
 * columns used for conversion and packets. Counts and ids appear as plain numbers, so adding or
 * renumbering a property means updating them here.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "model/document/muscene.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/muelementpropertyfactory.h"
#include "model/elements/mupropertycatalogue.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

using Kind = MUPropertyRow::ValueKind;
using Owner = MUPropertyRow::Owner;


// An element that holds the values of the owner, with a record for the
// base layout and one for a responsive layout.
std::unique_ptr<MUElement> makeOwner(Owner eOwner)
{
    // An owner missing from the switch leaves this null, which the accessor test reports through
    // its check on the element.
    MUElement *pElement = nullptr;
    switch (eOwner) {
    case Owner::Text: pElement = MUElementFactory::createElement(MU::ElementText); break;
    case Owner::Image: pElement = MUElementFactory::createElement(MU::ElementImage); break;
    // Video stands in for both media kinds, as they are one class.
    case Owner::Media: pElement = MUElementFactory::createElement(MU::ElementVideo); break;
    case Owner::Div: pElement = MUElementFactory::createElement(MU::ElementDiv); break;
    case Owner::Shape: pElement = MUElementFactory::createElement(MU::ElementShape); break;
    case Owner::FreeForm: pElement = MUElementFactory::createElement(MU::ElementFreeForm); break;
    case Owner::Scene:
        // The scene is made directly and not by the factory, so initDefault() has to be called by
        // hand.
        pElement = new MUScene();
        pElement->initDefault();
        break;
    // Rows that belong to no element or to every element get a plain group.
    case Owner::Nobody:
    case Owner::AnyElement: pElement = MUElementFactory::createElement(MU::ElementGroup); break;
    }
    // The record must match the element's type, hence the factory call with getType(). Without it
    // there would be nothing to read or write under kWide.
    if (pElement)
        pElement->addLayoutProperty(MUElementPropertyFactory::createElementProperty(pElement->getType()), kWide);
    return std::unique_ptr<MUElement>(pElement);
}

QJsonObject pathJson(double dOffset)
{
    // The offset only serves to make two paths differ. With 3 the first anchor gets (3, 2), (3,
    // 2), (8, 2) and the second (40, 3), (35, 3), (40, 3).
    MUBezierPath path;
    path.addAnchorPoint(0, new MUAnchorPoint(QPointF(dOffset, 2), QPointF(dOffset, 2), QPointF(dOffset + 5, 2)));
    path.addAnchorPoint(1, new MUAnchorPoint(QPointF(40, dOffset), QPointF(35, dOffset), QPointF(40, dOffset)));
    QJsonObject joPath;
    path.serialize(joPath);
    return joPath;
}

// Values a row's kind and range allow, in the form value() gives them.
QVariantList candidates(const MUPropertyRow &row)
{
    // A minimum above the maximum means the row has no range, and fixed values are used below.
    bool const bRange = row.nMin <= row.nMax;
    // A percent row states its range in percent but holds its value as a fraction, so the
    // candidates are divided by 100. A range of 0 to 100 gives 0.3125 and 0.6875. The sign may be
    // null and is tested before it is compared.
    double const dScale = row.pszUnitSign && QByteArray(row.pszUnitSign) == "%" ? 100.0 : 1.0;
    switch (row.eKind) {
    case Kind::Double:
        // 5/16 and 11/16 of the way through the range, clear of both ends and of the middle. Both
        // fractions are exact in binary.
        if (bRange)
            return {(row.nMin + 0.3125 * (row.nMax - row.nMin)) / dScale,
                    (row.nMin + 0.6875 * (row.nMax - row.nMin)) / dScale};
        return {0.3125, 0.6875};
    case Kind::Int:
        // Integer division at one and two thirds: 0 to 100 gives 33 and 66. A range of 0 to 1
        // gives 0 twice, so a default of 0 there would leave pick() without a value.
        if (bRange)
            return {row.nMin + (row.nMax - row.nMin) / 3, row.nMin + 2 * (row.nMax - row.nMin) / 3};
        return {3, 7};
    case Kind::Choice:
        // Three values are enough for one to remain after the default and the value of the other
        // layout are ruled out.
        return {1, 2, 3};
    case Kind::Alignment:
        return {int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignTop), int(Qt::AlignBottom)};
    case Kind::Bool:
        // With only two values, one is the default, so both layouts may have to share the other;
        // pick() has a fallback for this.
        return {true, false};
    case Kind::Color:
        // The second colour is half transparent, so an accessor that drops alpha is noticed if
        // this one is picked.
        return {QColor(12, 34, 56), QColor(200, 100, 50, 128), QColor(1, 2, 3)};
    case Kind::String:
        return {QStringLiteral("alpha-1"), QStringLiteral("beta-2")};
    case Kind::Point:
        return {QPointF(12.5, -7.25), QPointF(-3, 40)};
    case Kind::Json:
        // The kind alone does not tell which object fits: the free form path needs anchor points,
        // while other JSON rows get the shape settings form below.
        if (row.eId == MU::PropFreeFormPath)
            return {pathJson(3), pathJson(9)};
        return {QJsonObject{{"type", 5}, {"name", "Star"}, {"group", 4}, {"adjustments", QJsonArray{0.25}}},
                QJsonObject{{"type", 7}, {"name", "Arrow"}, {"group", 3}, {"adjustments", QJsonArray{0.5, 0.125}}}};
    case Kind::None:
        break;
    }
    // A row without a kind has no candidates, and value(0) on the empty list then gives an invalid
    // QVariant.
    return {};
}

// Compares in the row's own type, so that 1 and 1.0 or two JSON forms
// of one object are not told apart by their QVariant wrapping.
bool sameValue(Kind eKind, const QVariant &vA, const QVariant &vB)
{
    // Two invalid values do not count as equal either, so a refused read can never pass for a
    // match.
    if (!vA.isValid() || !vB.isValid())
        return false;
    switch (eKind) {
    // qFuzzyCompare() works relative to its operands and is of no use next to zero. Adding 1 to
    // both sides lets 0 match a tiny rounding error.
    case Kind::Double: return qFuzzyCompare(1.0 + vA.toDouble(), 1.0 + vB.toDouble());
    case Kind::Int:
    case Kind::Choice:
    case Kind::Alignment: return vA.toInt() == vB.toInt();
    case Kind::Bool: return vA.toBool() == vB.toBool();
    case Kind::Color: return vA.value<QColor>() == vB.value<QColor>();
    case Kind::String: return vA.toString() == vB.toString();
    case Kind::Point: return vA.toPointF() == vB.toPointF();
    case Kind::Json: return vA.toJsonObject() == vB.toJsonObject();
    case Kind::None: break;
    }
    return false;
}

// The first candidate that differs from the default and from the excluded
// value; the first one off the default when nothing else is left (a flag).
QVariant pick(const MUPropertyRow &row, const QVariant &vDefault, const QVariant &vExcluded = QVariant())
{
    // Stays invalid when every candidate equals the default, which the caller reports as a
    // failure.
    QVariant vFallback;
    for (const QVariant &v : candidates(row)) {
        // The default is ruled out before the excluded value, so the fallback can never be the
        // default. A choice with default 1 and excluded 2 skips 1, remembers 2 and returns 3. A
        // flag with default false and excluded true remembers true, skips false and returns true.
        if (sameValue(row.eKind, v, vDefault))
            continue;
        if (vExcluded.isValid() && sameValue(row.eKind, v, vExcluded)) {
            vFallback = v;
            continue;
        }
        return v;
    }
    return vFallback;
}

} // namespace

// Every property id's row: its accessors read back what they wrote, per
// layout, on an element that holds the value.
class TestPropertyRows : public QObject
{
    Q_OBJECT

private slots:
    void everyIdHasItsOwnRow();
    void accessorsRoundTripInTwoLayouts_data();
    void accessorsRoundTripInTwoLayouts();
    void elementsWithoutThePropertyAreRefused_data();
    void elementsWithoutThePropertyAreRefused();
    void geometryRowsAreThoseTheGeometryEditSets();
    void animatedListFollowsTheRanks();
    void idsOutsideTheTableHaveNoRow();
    void everyRowNamesItsConversionAndPacketFacts_data();
    void everyRowNamesItsConversionAndPacketFacts();
};

void TestPropertyRows::everyIdHasItsOwnRow()
{
    // The number is fixed on purpose: the same 97 returns below as the count of distinct keys and
    // as the first id without a row.
    QCOMPARE(MUPropertyCatalogue::rowCount(), 97);
    QSet<QByteArray> setKeys;
    for (int nId = 0; nId < MUPropertyCatalogue::rowCount(); ++nId) {
        const MUPropertyRow *pRow = MUPropertyCatalogue::row(nId);
        QVERIFY(pRow);
        // A row's position in the table has to equal its id, since lookups go by id.
        QCOMPARE(int(pRow->eId), nId);
        // Keys must be non-empty and, by the size of the set at the end, unique. The data tables
        // below also use them as row names.
        QVERIFY2(*pRow->pszKey, qPrintable(QString::number(nId)));
        setKeys.insert(pRow->pszKey);
        // A row with accessors has both, and a kind to carry the value.
        QCOMPARE(pRow->get != nullptr, pRow->set != nullptr);
        QCOMPARE(pRow->get != nullptr, pRow->eKind != Kind::None);
    }
    QCOMPARE(setKeys.size(), 97);
}

void TestPropertyRows::accessorsRoundTripInTwoLayouts_data()
{
    QTest::addColumn<int>("id");
    for (int nId = 0; nId < MUPropertyCatalogue::rowCount(); ++nId)
        QTest::newRow(MUPropertyCatalogue::row(nId)->pszKey) << nId;
}

void TestPropertyRows::accessorsRoundTripInTwoLayouts()
{
    QFETCH(int, id);
    const MUPropertyRow &row = *MUPropertyCatalogue::row(id);
    std::unique_ptr<MUElement> pElement = makeOwner(row.eOwner);
    QVERIFY(pElement);
    QVERIFY(pElement->getLayoutProperty(kWide));

    // A row without a kind has no accessors, so both reading and writing must be refused; nothing
    // is left to round trip.
    if (row.eKind == Kind::None) {
        QVERIFY(!row.value(pElement.get(), kBase).isValid());
        QVERIFY(!row.setValue(pElement.get(), kBase, 1.0));
        return;
    }
    QVERIFY(row.owns(pElement.get()));

    // Both defaults are read before anything is written, because the picks and the check on the
    // untouched base depend on them.
    const QVariant vBaseDefault = row.value(pElement.get(), kBase);
    const QVariant vWideDefault = row.value(pElement.get(), kWide);
    QVERIFY(vBaseDefault.isValid());
    QVERIFY(vWideDefault.isValid());
    const QVariant vWide = pick(row, vWideDefault);
    // Leaving out the wide value makes the two layouts differ wherever the kind has enough values.
    // With equal values, a setter that writes to the wrong layout could go unnoticed.
    const QVariant vBase = pick(row, vBaseDefault, vWide);
    QVERIFY2(vWide.isValid() && vBase.isValid(), "no value off the defaults");

    // The responsive layout first: the base keeps its value.
    QVERIFY(row.setValue(pElement.get(), kWide, vWide));
    QVERIFY2(sameValue(row.eKind, row.value(pElement.get(), kWide), vWide), "responsive layout");
    // A value shared by all layouts changes in the base as well, so this holds only for rows kept
    // per layout.
    if (row.bPerLayout)
        QVERIFY2(sameValue(row.eKind, row.value(pElement.get(), kBase), vBaseDefault), "base untouched");

    // Then the base: the responsive layout keeps its value.
    QVERIFY(row.setValue(pElement.get(), kBase, vBase));
    QVERIFY2(sameValue(row.eKind, row.value(pElement.get(), kBase), vBase), "base layout");
    // If wide was given 2 and the base then 3, a row kept per layout still reads 2 in wide, while
    // a shared one reads 3.
    const QVariant vExpectedWide = row.bPerLayout ? vWide : vBase;
    QVERIFY2(sameValue(row.eKind, row.value(pElement.get(), kWide), vExpectedWide), "responsive layout kept");

    // The current layout is the base one.
    QVERIFY(sameValue(row.eKind, row.value(pElement.get(), LayoutKey(-1, -1)), vBase));
}

void TestPropertyRows::elementsWithoutThePropertyAreRefused_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("kind");
    // Each row pairs a property with an element kind that does not hold it.
    QTest::newRow("font size on an image") << int(MU::PropFontSize) << int(MU::ElementImage);
    QTest::newRow("background x on a text") << int(MU::PropBackgroundX) << int(MU::ElementText);
    QTest::newRow("volume on a group") << int(MU::PropVolume) << int(MU::ElementGroup);
    QTest::newRow("corner on a text") << int(MU::PropTopLeftRadius) << int(MU::ElementText);
    QTest::newRow("shape settings on a div") << int(MU::PropShapeSettings) << int(MU::ElementDiv);
    // Shape and free form are close relatives but separate owners, so the path of one must not be
    // found on the other.
    QTest::newRow("path on a shape") << int(MU::PropFreeFormPath) << int(MU::ElementShape);
    QTest::newRow("perspective on a group") << int(MU::PropPerspectiveOriginZ) << int(MU::ElementGroup);
}

void TestPropertyRows::elementsWithoutThePropertyAreRefused()
{
    QFETCH(int, id);
    QFETCH(int, kind);
    const MUPropertyRow &row = *MUPropertyCatalogue::row(id);
    std::unique_ptr<MUElement> pElement(MUElementFactory::createElement(static_cast<MU::ElementType>(kind)));
    QVERIFY(pElement);
    QVERIFY(!row.owns(pElement.get()));
    QVERIFY(!row.value(pElement.get(), kBase).isValid());
    // The value offered is one the row would accept, so the refusal can only come from the
    // element.
    QVERIFY(!row.setValue(pElement.get(), kBase, candidates(row).value(0)));
    // A null element is refused in the same way and must not be dereferenced.
    QVERIFY(!row.value(nullptr, kBase).isValid());
    QVERIFY(!row.setValue(nullptr, kBase, candidates(row).value(0)));
}

void TestPropertyRows::geometryRowsAreThoseTheGeometryEditSets()
{
    QList<int> lsGeometry;
    for (int nId = 0; nId < MUPropertyCatalogue::rowCount(); ++nId) {
        if (MUPropertyCatalogue::row(nId)->bGeometry)
            lsGeometry.append(nId);
    }
    // The loop runs upwards, so the ids are in ascending order and the lists can be compared
    // directly. These are raw numbers: moving an entry in the property enum shifts them.
    QCOMPARE(lsGeometry, (QList<int>{0, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 40, 83, 84, 85, 86, 87, 88, 89, 90, 91,
                                     92, 93}));
    // These five hold a unit or a coordinate mode, not a measure, and they are the rows listed
    // with the Choice packet form further down.
    for (int nId : {40, 90, 91, 92, 93})
        QCOMPARE(MUPropertyCatalogue::row(nId)->eKind, Kind::Choice);
}

void TestPropertyRows::animatedListFollowsTheRanks()
{
    const QVector<MU::ElementProperty> &vecProps = MUPropertyCatalogue::animatedProps();
    QCOMPARE(vecProps.size(), 66);
    // Ranks start at 1: the entry at index 0 has rank 1 and the last, at index 65, rank 66. A gap
    // or a repeated rank breaks the match.
    for (int i = 0; i < vecProps.size(); ++i)
        QCOMPARE(MUPropertyCatalogue::row(vecProps.at(i))->nAnimatedRank, i + 1);
}

void TestPropertyRows::idsOutsideTheTableHaveNoRow()
{
    // One below the first id, one past the last, and one far outside: row() has to return null for
    // each.
    QVERIFY(!MUPropertyCatalogue::row(-1));
    QVERIFY(!MUPropertyCatalogue::row(97));
    QVERIFY(!MUPropertyCatalogue::row(static_cast<MU::ElementProperty>(1000)));
}

// The rows that differ from the common choice of each column; a row the
// table leaves out takes that choice: no % length, absent from packets, CSS
// text, no companion.
void TestPropertyRows::everyRowNamesItsConversionAndPacketFacts_data()
{
    using P = MUPropertyRow::PercentOf;
    using F = MUPropertyRow::PacketForm;
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percentOf");
    QTest::addColumn<int>("packetForm");
    QTest::addColumn<bool>("plainPercent");
    QTest::addColumn<int>("companion");
    struct Expected {
        MU::ElementProperty eId;
        P ePercentOf;
        F ePacketForm;
        bool bPlainPercent;
        MU::ElementProperty eCompanion;
    };
    // The last column names the companion, which is the row itself in most cases. Left points to
    // right and top to bottom, but not the other way round, and translate X and Y both point to
    // the location.
    const Expected kPropertyRowsOffTheCommonChoice[] = {
        {MU::PropLeft, P::ParentWidth, F::HundredfoldInPercent, false, MU::PropRight},
        {MU::PropRight, P::ParentWidth, F::Absent, false, MU::PropRight},
        {MU::PropTop, P::ParentHeight, F::HundredfoldInPercent, false, MU::PropBottom},
        {MU::PropBottom, P::ParentHeight, F::Absent, false, MU::PropBottom},
        {MU::PropWidth, P::ParentWidth, F::HundredfoldInPercentOrAuto, false, MU::PropWidth},
        {MU::PropHeight, P::ParentHeight, F::HundredfoldInPercentOrAuto, false, MU::PropHeight},
        {MU::PropScaleX, P::Nothing, F::Hundredfold, true, MU::PropScaleX},
        {MU::PropScaleY, P::Nothing, F::Hundredfold, true, MU::PropScaleY},
        {MU::PropSkewX, P::Nothing, F::Number, false, MU::PropSkewX},
        {MU::PropSkewY, P::Nothing, F::Number, false, MU::PropSkewY},
        {MU::PropRotateZ, P::Nothing, F::Number, false, MU::PropRotateZ},
        {MU::PropOriginX, P::Nothing, F::Number, false, MU::PropOriginX},
        {MU::PropOriginY, P::Nothing, F::Number, false, MU::PropOriginY},
        {MU::PropOpacity, P::Nothing, F::Absent, true, MU::PropOpacity},
        {MU::PropGradientOriginX, P::Nothing, F::Absent, true, MU::PropGradientOriginX},
        {MU::PropGradientOriginY, P::Nothing, F::Absent, true, MU::PropGradientOriginY},
        {MU::PropLineHeight, P::Nothing, F::Absent, true, MU::PropLineHeight},
        {MU::PropBackgroundX, P::ImageRoomX, F::Absent, false, MU::PropBackgroundX},
        {MU::PropBackgroundY, P::ImageRoomY, F::Absent, false, MU::PropBackgroundY},
        {MU::PropBackgroundWidth, P::ImageWidth, F::Absent, false, MU::PropBackgroundWidth},
        {MU::PropBackgroundHeight, P::ImageHeight, F::Absent, false, MU::PropBackgroundHeight},
        {MU::PropVolume, P::Nothing, F::Absent, true, MU::PropVolume},
        {MU::PropTopLeftRadius, P::OwnShorterSide, F::Absent, false, MU::PropTopLeftRadius},
        {MU::PropTopRightRadius, P::OwnShorterSide, F::Absent, false, MU::PropTopRightRadius},
        {MU::PropBottomLeftRadius, P::OwnShorterSide, F::Absent, false, MU::PropBottomLeftRadius},
        {MU::PropBottomRightRadius, P::OwnShorterSide, F::Absent, false, MU::PropBottomRightRadius},
        {MU::PropCoordinateAndUnits, P::Nothing, F::Choice, false, MU::PropCoordinateAndUnits},
        {MU::PropClipRectTop, P::OwnHeight, F::Absent, false, MU::PropClipRectTop},
        {MU::PropClipRectRight, P::OwnWidth, F::Absent, false, MU::PropClipRectRight},
        {MU::PropClipRectBottom, P::OwnHeight, F::Absent, false, MU::PropClipRectBottom},
        {MU::PropClipRectLeft, P::OwnWidth, F::Absent, false, MU::PropClipRectLeft},
        {MU::PropClipOvalVertex, P::OwnWidth, F::Absent, false, MU::PropClipOvalVertex},
        {MU::PropClipOvalCoVertex, P::OwnHeight, F::Absent, false, MU::PropClipOvalCoVertex},
        {MU::PropClipCircleRadius, P::OwnMeanSide, F::Absent, false, MU::PropClipCircleRadius},
        {MU::PropOriginZ, P::Nothing, F::Number, false, MU::PropOriginZ},
        {MU::PropTranslateX, P::Nothing, F::Number, false, MU::PropLocation},
        {MU::PropTranslateY, P::Nothing, F::Number, false, MU::PropLocation},
        {MU::PropTranslateZ, P::Nothing, F::Number, false, MU::PropTranslateZ},
        {MU::PropRotateX, P::Nothing, F::Number, false, MU::PropRotateX},
        {MU::PropRotateY, P::Nothing, F::Number, false, MU::PropRotateY},
        {MU::PropScaleZ, P::Nothing, F::Hundredfold, true, MU::PropScaleZ},
        {MU::PropUnitX, P::Nothing, F::Choice, false, MU::PropUnitX},
        {MU::PropUnitY, P::Nothing, F::Choice, false, MU::PropUnitY},
        {MU::PropUnitW, P::Nothing, F::Choice, false, MU::PropUnitW},
        {MU::PropUnitH, P::Nothing, F::Choice, false, MU::PropUnitH},
    };
    // The loop covers the whole catalogue and not just the list above, so a new property that
    // departs from the common choice fails until it is listed.
    for (int nId = 0; nId < MUPropertyCatalogue::rowCount(); ++nId) {
        // A property not in the list, such as the font size, is expected with these values and
        // itself as companion.
        Expected expected{MU::ElementProperty(nId), P::Nothing, F::Absent, false, MU::ElementProperty(nId)};
        for (const Expected &listed : kPropertyRowsOffTheCommonChoice) {
            if (listed.eId == nId)
                expected = listed;
        }
        QTest::newRow(MUPropertyCatalogue::row(nId)->pszKey)
            << nId << int(expected.ePercentOf) << int(expected.ePacketForm) << expected.bPlainPercent
            << int(expected.eCompanion);
    }
}

// Unit conversions, the canvas packets and the runtime export read these
// columns; a row added without them keeps Unset (or Left as its companion)
// and fails here.
void TestPropertyRows::everyRowNamesItsConversionAndPacketFacts()
{
    QFETCH(int, id);
    QFETCH(int, percentOf);
    QFETCH(int, packetForm);
    QFETCH(bool, plainPercent);
    QFETCH(int, companion);
    const MUPropertyRow &row = *MUPropertyCatalogue::row(id);
    // The Unset checks come first, so a forgotten column is reported as such and not as a wrong
    // number.
    QVERIFY(row.ePercentOf != MUPropertyRow::PercentOf::Unset);
    QVERIFY(row.ePacketForm != MUPropertyRow::PacketForm::Unset);
    // This check cannot be left to the comparison below, which turns everything but Number into
    // false: an unset column would pass there as CSS text.
    QVERIFY(row.ePercentExport != MUPropertyRow::PercentExport::Unset);
    QCOMPARE(int(row.ePercentOf), percentOf);
    QCOMPARE(int(row.ePacketForm), packetForm);
    QCOMPARE(row.ePercentExport == MUPropertyRow::PercentExport::Number, plainPercent);
    QCOMPARE(int(row.eCompanion), companion);
    // The packet carries exactly what the geometry edit sets; a value that
    // scales with its unit has a unit to read.
    QCOMPARE(row.ePacketForm != MUPropertyRow::PacketForm::Absent, row.bGeometry);
    if (row.ePacketForm == MUPropertyRow::PacketForm::HundredfoldInPercent
        || row.ePacketForm == MUPropertyRow::PacketForm::HundredfoldInPercentOrAuto)
        QVERIFY(row.unitOf);
    // This holds in one direction only: a row of kind Choice may well be absent from the packets.
    if (row.ePacketForm == MUPropertyRow::PacketForm::Choice)
        QCOMPARE(row.eKind, Kind::Choice);
}

MUREL_TEST(TestPropertyRows)
#include "tst_propertyrows.moc"
