/*
 * Checks the clip, shadow and filter groups: export arrays, project JSON, copies, built-in presets
 * and Qt properties. Two templates turn a group into its export array or project object, so many
 * comparisons cover the serialized state at once instead of going getter by getter. Reading
 * overwrites a group, with missing or malformed entries taking the values of a new one; tests
 * therefore set other values first and compare with a fresh group afterwards. Presets are
 * addressed by position, which makes their order part of what is checked.
 */
#include "testregistry.h"

#include "model/elements/muclip.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mushadow.h"

#include <QtTest>

namespace {
// Starts from an empty array, so the result is exactly what the group appended. The const
// reference requires serializeToExport to be a const method.
template <typename T> QJsonArray exportOf(const T &group)
{
    QJsonArray ja;
    group.serializeToExport(ja);
    return ja;
}

// Comparing two results compares the fields that serialize writes; a field it left out would go
// unnoticed here.
template <typename T> QJsonObject projectOf(const T &group)
{
    QJsonObject jo;
    group.serialize(jo);
    return jo;
}
} // namespace

class TestClipShadowFilter : public QObject
{
    Q_OBJECT
private slots:
    void clipExport_data();
    void clipExport();
    void clipParse();
    void clipRoundTripAndCopy();
    void shadowExport();
    void shadowParse();
    void shadowRoundTripAndCopy();
    void filterExport();
    void filterParse();
    void filterRoundTripAndCopy();
    void shadowPresets();
    void filterPresets_data();
    void filterPresets();
    void presetsAreCopies();
    void qtProperties_data();
    void qtProperties();
};

void TestClipShadowFilter::clipExport_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QJsonArray>("expected");
    QTest::newRow("none") << 0 << QJsonArray();
    // A style without a known shape exports nothing at all, not even its number.
    QTest::newRow("unknown style") << 9 << QJsonArray();
    // The test sets all four rectangle insets to 10, yet they do not appear: export writes just
    // the values of the chosen shape. The default radius is the ratio 0.5 in percent.
    QTest::newRow("circle default") << 2 << QJsonArray{2, QStringLiteral("50%")};
    QTest::newRow("oval default") << 3 << QJsonArray{3, QStringLiteral("25%"), QStringLiteral("50%")};
    QTest::newRow("rectangle 10 px") << 1 << QJsonArray{1, 10, 10, 10, 10};
}

void TestClipShadowFilter::clipExport()
{
    QFETCH(int, style);
    QFETCH(QJsonArray, expected);
    MUClip clip;
    clip.setStyle(static_cast<MUClip::ClipStyle>(style));
    clip.setRectTop(10);
    clip.setRectRight(10);
    clip.setRectBottom(10);
    clip.setRectLeft(10);
    QCOMPARE(exportOf(clip), expected);
}

void TestClipShadowFilter::clipParse()
{
    // Left inset in percent, the others px.
    MUClip clip;
    clip.setStyle(MUClip::ClipRectangle);
    clip.setRectTop(1);
    clip.setRectRight(2.5);
    clip.setRectBottom(3);
    clip.setRectLeft(0.1);
    clip.setUnitRectLeft(MU::UnitPercent);
    // Insets follow the order top, right, bottom, left, each with its own unit, so 0.1 in percent
    // becomes "10%" beside plain px numbers. The extra parentheses keep the preprocessor from
    // splitting the macro arguments at the commas inside the braces.
    QCOMPARE(exportOf(clip), (QJsonArray{1, 1, 2.5, 3, QStringLiteral("10%")}));

    // An empty object reads as a new group.
    MUClip read;
    // These differ from a new clip, so a parse that skipped missing keys would leave them behind
    // and fail the comparison.
    read.setStyle(MUClip::ClipOval);
    read.setOvalVertex(9);
    read.setUnitCircleRadius(MU::UnitPx);
    read.parse(QJsonObject());
    QCOMPARE(projectOf(read), projectOf(MUClip()));

    // Malformed values take the defaults.
    read.parse(QJsonDocument::fromJson(R"({"s":"2","ov":null,"uov":7,"cc":[1],"urt":2.5})").object());
    // The input mixes a numeric string, a null, a unit out of range, an array and a fractional
    // unit. The string "2" is not converted to a style.
    QCOMPARE(projectOf(read), projectOf(MUClip()));
}

void TestClipShadowFilter::clipRoundTripAndCopy()
{
    MUClip clip;
    clip.setStyle(MUClip::ClipOval);
    clip.setRectTop(1.25);
    clip.setRectRight(2);
    clip.setRectBottom(3);
    clip.setRectLeft(4);
    clip.setUnitRectTop(MU::UnitPercent);
    clip.setUnitRectBottom(MU::UnitAuto);
    clip.setOvalVertex(0.3);
    clip.setOvalCoVertex(40);
    clip.setUnitOvalCoVertex(MU::UnitPx);
    clip.setCircleRadius(12);
    clip.setUnitCircleRadius(MU::UnitPx);
    const QJsonObject jo = projectOf(clip);
    // One style, seven lengths and seven units make 15 keys. The project form keeps the values of
    // shapes not in use, so switching style later loses nothing.
    QCOMPARE(jo.keys().size(), 15);
    MUClip read;
    read.parse(jo);
    QCOMPARE(projectOf(read), jo);
    // The same record exports three values, because the oval needs its vertex, 0.3 or "30%", and
    // its co-vertex, 40 px.
    QCOMPARE(exportOf(read), (QJsonArray{3, QStringLiteral("30%"), 40}));

    MUClip copy(clip);
    QCOMPARE(projectOf(copy), jo);
    copy.setRectTop(77);
    copy.setStyle(MUClip::ClipNone);
    QCOMPARE(clip.getRectTop(), 1.25);
    QCOMPARE(clip.getStyle(), MUClip::ClipOval);
}

void TestClipShadowFilter::shadowExport()
{
    MUShadow shadow;
    // The style of a new shadow is none, so a changed distance alone still exports nothing.
    shadow.setDistance(20);
    QCOMPARE(exportOf(shadow), QJsonArray());
    shadow.setDistance(5);
    shadow.setStyle(MUShadow::ShadowDrop);
    // The style number is not part of the array. The default angle 45 sits between the two other
    // lengths, followed by red, green, blue and alpha of the default half-transparent black.
    QCOMPARE(exportOf(shadow), (QJsonArray{5, 45, 5, 0, 0, 0, 128}));
}

void TestClipShadowFilter::shadowParse()
{
    MUShadow shadow;
    // Red is set first so that the default colour after parsing must come from the absent "cl"
    // key.
    shadow.setColor(Qt::red);
    shadow.parse(QJsonObject{{"st", 1}, {"br", 2}, {"ag", 3}, {"dt", 4}});
    QCOMPARE(shadow.getColor(), QColor(0, 0, 0, 128));
    QCOMPARE(shadow.getStyle(), MUShadow::ShadowDrop);
    QCOMPARE(shadow.getBlurRadius(), 2);

    // Two numbers are beyond the int range, one is a string, one is a fraction, and 2147483648 is
    // one above the signed maximum.
    shadow.parse(QJsonDocument::fromJson(R"({"st":1e10,"br":-3e9,"ag":"x","dt":1.5,"cl":2147483648})").object());
    QCOMPARE(projectOf(shadow), projectOf(MUShadow()));
    // Black with alpha 128 is 0x80000000, which as a signed number is the lowest int. Its unsigned
    // form is the very value refused just above.
    QCOMPARE(projectOf(MUShadow()).value("cl").toDouble(), -2147483648.0);
}

void TestClipShadowFilter::shadowRoundTripAndCopy()
{
    MUShadow shadow;
    shadow.setStyle(MUShadow::ShadowDrop);
    shadow.setBlurRadius(11);
    shadow.setAngle(-30);
    shadow.setDistance(7);
    shadow.setColor(QColor(255, 255, 255, 255));
    MUShadow read;
    read.parse(projectOf(shadow));
    QCOMPARE(projectOf(read), projectOf(shadow));
    QCOMPARE(read.getColor(), QColor(Qt::white));
    // Opaque white has all 32 bits set, which reads as -1 when signed.
    QCOMPARE(projectOf(shadow).value("cl").toDouble(), -1.0);

    MUShadow copy(shadow);
    copy.setAngle(1);
    copy.setColor(Qt::red);
    QCOMPARE(shadow.getAngle(), -30);
    QCOMPARE(shadow.getColor(), QColor(Qt::white));
    QCOMPARE(copy.getBlurRadius(), 11);
}

void TestClipShadowFilter::filterExport()
{
    MUFilterEffect filter;
    // A neutral filter still exports all eight values, unlike a clip or shadow with style none.
    // Ratios are scaled by 100, so 1 becomes 100; hue and blur are written unscaled.
    const QJsonArray jaNeutral{0, 0, 100, 100, 100, 0, 0, 0};
    QCOMPARE(exportOf(filter), jaNeutral);
    filter.setInvert(0.25);
    filter.setHue(90);
    filter.setBlur(3);
    QCOMPARE(exportOf(filter), (QJsonArray{25, 90, 100, 100, 100, 0, 0, 3}));
}

void TestClipShadowFilter::filterParse()
{
    MUFilterEffect filter;
    filter.setContrast(3);
    filter.setHue(5);
    filter.parse(QJsonObject());
    QCOMPARE(projectOf(filter), projectOf(MUFilterEffect()));
    // Covers a number too large for an int, a string and a boolean; none of them is converted.
    filter.parse(QJsonDocument::fromJson(R"({"h":1e12,"b":"4","c":true})").object());
    QCOMPARE(projectOf(filter), projectOf(MUFilterEffect()));
}

void TestClipShadowFilter::filterRoundTripAndCopy()
{
    MUFilterEffect filter;
    filter.setInvert(0.1);
    filter.setHue(270);
    filter.setContrast(1.7);
    filter.setBrightness(0.3);
    filter.setSaturate(2.5);
    filter.setSepia(0.6);
    filter.setGrayscale(0.7);
    filter.setBlur(12);
    const QJsonObject jo = projectOf(filter);
    QCOMPARE(jo.keys().size(), 8);
    MUFilterEffect read;
    read.parse(jo);
    QCOMPARE(projectOf(read), jo);

    MUFilterEffect copy(filter);
    copy.setBlur(0);
    copy.setSepia(0);
    QCOMPARE(filter.getBlur(), 12);
    QCOMPARE(filter.getSepia(), 0.6);
    QCOMPARE(copy.getSaturate(), 2.5);
}

void TestClipShadowFilter::shadowPresets()
{
    const QList<MUShadow> lsPresets = MUShadow::getPresets();
    // The presets differ in angle alone. A preset with style none would export an empty array and
    // fail, so the comparison also proves that the style is set.
    const QList<int> lsAngles{225, 270, 315, 135, 90, 45, 0, 180};
    QCOMPARE(lsPresets.size(), lsAngles.size());
    for (int i = 0; i < lsPresets.size(); ++i) {
        QCOMPARE(exportOf(lsPresets[i]), (QJsonArray{5, lsAngles[i], 5, 0, 0, 0, 128}));
    }
}

void TestClipShadowFilter::filterPresets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonArray>("expected");
    QTest::newRow("Default") << 0 << QJsonArray{0, 0, 100, 100, 100, 0, 0, 0};
    QTest::newRow("Lively Color") << 1 << QJsonArray{0, 10, 100, 100, 150, 0, 0, 0};
    // 1.1 x 100 is kept as the double product, not cut to 110.
    QTest::newRow("Yellow Boost") << 2 << QJsonArray{0, 0, 90, 1.1 * 100, 150, 0, 0, 0};
    // The expected values are written as products so that they pass through the same double
    // arithmetic as the exported ones.
    QTest::newRow("Old Style") << 3 << QJsonArray{0, 0, 100, 1.05 * 100, 0.6 * 100, 0, 0, 0};
    QTest::newRow("Blur") << 4 << QJsonArray{0, 0, 100, 100, 100, 0, 0, 1};
    QTest::newRow("Hue 180") << 5 << QJsonArray{0, 180, 100, 100, 100, 0, 0, 0};
    QTest::newRow("Invert") << 6 << QJsonArray{100, 0, 100, 100, 100, 0, 0, 0};
    QTest::newRow("Sepia") << 7 << QJsonArray{0, 0, 100, 100, 100, 100, 0, 0};
    QTest::newRow("Grayscale") << 8 << QJsonArray{0, 0, 100, 100, 100, 0, 100, 0};
}

void TestClipShadowFilter::filterPresets()
{
    QFETCH(int, index);
    QFETCH(QJsonArray, expected);
    const QList<MUFilterEffect> lsPresets = MUFilterEffect::getPresets();
    // QCOMPARE leaves the function on failure, so a shorter list is reported here before at()
    // could go out of range.
    QCOMPARE(lsPresets.size(), 9);
    const QJsonArray jaOut = exportOf(lsPresets.at(index));
    QCOMPARE(jaOut, expected);
    // In doubles 1.1 * 100 is slightly above 110, so this confirms that the product was not
    // rounded on the way out.
    if (index == 2)
        QVERIFY(jaOut.at(3).toDouble() != 110.0);
}

void TestClipShadowFilter::presetsAreCopies()
{
    // The returned list is changed both in an element and in its length; a second call must show
    // neither change.
    QList<MUShadow> lsShadows = MUShadow::getPresets();
    lsShadows[0].setAngle(1);
    lsShadows.removeLast();
    const QList<MUShadow> lsAgain = MUShadow::getPresets();
    QCOMPARE(lsAgain.size(), 8);
    QCOMPARE(lsAgain[0].getAngle(), 225);

    QList<MUFilterEffect> lsFilters = MUFilterEffect::getPresets();
    lsFilters[1].setHue(99);
    QCOMPARE(MUFilterEffect::getPresets()[1].getHue(), 10);
}

void TestClipShadowFilter::qtProperties_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    // The test compares variant types as well as values, so a literal must have the type of its
    // property: 1.5 for a double, 9 for an int.
    QTest::newRow("clip top") << "clip" << "m_dCRectTop" << QVariant(1.5);
    QTest::newRow("clip right") << "clip" << "m_dCRectRight" << QVariant(2.5);
    QTest::newRow("clip bottom") << "clip" << "m_dCRectBottom" << QVariant(3.5);
    QTest::newRow("clip left") << "clip" << "m_dCRectLeft" << QVariant(4.5);
    QTest::newRow("clip vertex") << "clip" << "m_dCOvalVertex" << QVariant(0.125);
    QTest::newRow("clip co-vertex") << "clip" << "m_dCOvalCoVertex" << QVariant(0.375);
    QTest::newRow("clip circle") << "clip" << "m_dCCircleRadius" << QVariant(0.625);
    QTest::newRow("shadow blur") << "shadow" << "m_nShBlurRadius" << QVariant(9);
    QTest::newRow("shadow angle") << "shadow" << "m_nShAngle" << QVariant(-90);
    QTest::newRow("shadow distance") << "shadow" << "m_nShDistance" << QVariant(12);
    QTest::newRow("shadow colour") << "shadow" << "m_shColor" << QVariant(QColor(1, 2, 3, 4));
    QTest::newRow("invert") << "filter" << "m_dInvert" << QVariant(0.5);
    QTest::newRow("hue") << "filter" << "m_nHue" << QVariant(33);
    QTest::newRow("contrast") << "filter" << "m_dContrast" << QVariant(1.5);
    QTest::newRow("brightness") << "filter" << "m_dBrightness" << QVariant(2.5);
    QTest::newRow("saturate") << "filter" << "m_dSaturate" << QVariant(3.5);
    QTest::newRow("sepia") << "filter" << "m_dSepia" << QVariant(0.25);
    QTest::newRow("grayscale") << "filter" << "m_dGrayscale" << QVariant(0.75);
    QTest::newRow("blur") << "filter" << "m_nBlur" << QVariant(8);
}

void TestClipShadowFilter::qtProperties()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    MUClip clip;
    MUShadow shadow;
    MUFilterEffect filter;
    // The casts are needed because the three pointer types do not convert to one another, and the
    // conditional operator needs one common type.
    QObject *pTarget = group == "clip" ? static_cast<QObject *>(&clip)
                       : group == "shadow" ? static_cast<QObject *>(&shadow)
                                           : static_cast<QObject *>(&filter);
    const QByteArray baName = name.toLatin1();
    // indexOfProperty finds declared properties and not dynamic ones, so a misspelt name fails
    // here.
    const int nIndex = pTarget->metaObject()->indexOfProperty(baName.constData());
    QVERIFY(nIndex >= 0);
    QCOMPARE(pTarget->metaObject()->property(nIndex).userType(), value.userType());
    // The row value must differ from the default; otherwise a setter that did nothing would pass.
    QVERIFY(pTarget->property(baName.constData()) != value);
    QVERIFY(pTarget->setProperty(baName.constData(), value));
    QCOMPARE(pTarget->property(baName.constData()), value);
}

MUREL_TEST(TestClipShadowFilter)
#include "tst_clipshadowfilter.moc"
