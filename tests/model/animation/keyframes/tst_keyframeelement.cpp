/*
 * Checks how keyframes connect to elements: which object a property id writes to, which unit sign
 * it gets, and whether MUTimeline admits a new animation for it. An element keeps one record per
 * layout, so the tests set the base layout and a second one differently and see which of them
 * decides the answer. KindElement only reports a chosen kind, while makeKind() builds the real
 * classes where corners, image units or shapes are needed. The admission slots are driven by data
 * rows whose setup words are applied to an element before a single canAddAnimationType() call.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/muimage.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutext.h"

#include <QtTest>

namespace {

LayoutKey const kOther(1, 0);
// No element here gets a record for this layout, so it stands for a failed lookup.
LayoutKey const kMissing(7, 7);
// Asks for the element's current layout, which is the base layout for the elements in these tests.
LayoutKey const kCurrent(-1, -1);

// An element of a chosen kind with a base record and a record for kOther.
class KindElement : public MUElement
{
public:
    explicit KindElement(MU::ElementType eType)
        : m_eType(eType)
    {
        // The kind is already stored by the initialiser list, so getType() gives the chosen answer
        // if it is asked during the set-up.
        initDefault();
        if (!getLayoutProperty(kBase))
            addLayoutProperty(new MUElementProperty(), kBase);
        // Separate records let a test change one layout and see that the other keeps its values.
        addLayoutProperty(new MUElementProperty(), kOther);
    }
    // Only the reported kind changes. The object is still no MUDiv or MUImage, so what belongs to
    // those classes is absent.
    MU::ElementType getType() const override { return m_eType; }

private:
    MU::ElementType m_eType;
};

// A real element of a kind with its base record copied to kOther.
MUElement* makeKind(QString const& strKind)
{
    // Any word that is not listed falls through to a plain group.
    MUElement* pElement = nullptr;
    if (strKind == "div")
        pElement = new MUDiv();
    else if (strKind == "image")
        pElement = new MUImage();
    else if (strKind == "text")
        pElement = new MUText();
    else if (strKind == "freeform")
        pElement = new MUFreeFormShape();
    else
        pElement = new KindElement(MU::ElementGroup);
    // Needed for the real classes, which are only constructed above; a KindElement has already run
    // it once in its constructor.
    pElement->initDefault();
    // The record is cloned because the layouts must not share one: a unit set for kOther would
    // otherwise show in the base layout too. A KindElement already has this record and skips the
    // step.
    if (!pElement->getLayoutProperty(kOther))
        pElement->addLayoutProperty(pElement->getLayoutProperty(kBase)->clone(), kOther);
    // The caller owns the element; the tests hold it in a QScopedPointer.
    return pElement;
}

} // namespace

class TestKeyframeElement : public QObject
{
    Q_OBJECT

private slots:
    void targetObjects();
    void unitSigns();
    void createKeyframe();
    void canAnimate();
    void seekRealElement();
    void admission_data();
    void admission();
    void admissionMissingRecord();
    void kindTargetsAndSigns();
    void admissionKinds_data();
    void admissionKinds();
};

void TestKeyframeElement::targetObjects()
{
    KindElement element(MU::ElementGroup);
    // Properties with these ids are written on the element itself. The casts to QObject* are there
    // because QCOMPARE wants the same type on both sides.
    for (int nId : {0, 3, 6, 14, 15, 25, 30, 34, 83, 89, 94, 96})
        QCOMPARE(MUKeyframe::getAnimTargetObject(&element, MU::ElementProperty(nId), kCurrent),
                 static_cast<QObject*>(&element));
    // Asking for the current layout has to end at the base layout's border.
    QCOMPARE(MUKeyframe::getAnimTargetObject(&element, MU::PropBorderWidth, kCurrent),
             static_cast<QObject*>(element.getBorder(kBase)));
    QCOMPARE(MUKeyframe::getAnimTargetObject(&element, MU::PropBorderColor, kOther),
             static_cast<QObject*>(element.getBorder(kOther)));
    // Without this check the two comparisons above would also pass if both layouts shared one
    // border.
    QVERIFY(element.getBorder(kOther) != element.getBorder(kBase));
    QCOMPARE(MUKeyframe::getAnimTargetObject(&element, MU::PropGradientOriginY, kOther),
             static_cast<QObject*>(element.getBackground(kOther)));
    QCOMPARE(MUKeyframe::getAnimTargetObject(&element, MU::PropClipCircleRadius, kBase),
             static_cast<QObject*>(element.getClip(kBase)));
    QCOMPARE(MUKeyframe::getAnimTargetObject(&element, MU::PropShadowColor, kBase),
             static_cast<QObject*>(element.getShadow(kBase)));
    QCOMPARE(MUKeyframe::getAnimTargetObject(&element, MU::PropBlurFilter, kBase),
             static_cast<QObject*>(element.getFilter(kBase)));
    // A layout without a record has no style object, so the answer is null rather than the base
    // layout's border.
    QVERIFY(!MUKeyframe::getAnimTargetObject(&element, MU::PropBorderWidth, kMissing));
    // Corners belong to div records only.
    QVERIFY(!MUKeyframe::getAnimTargetObject(&element, MU::PropTopLeftRadius, kBase));
    // These ids have no target, even on a layout that has a record.
    for (int nId : {22, 39, 45, 62, 70, 91, 97})
        QVERIFY2(!MUKeyframe::getAnimTargetObject(&element, MU::ElementProperty(nId), kBase),
                 qPrintable(QString::number(nId)));
    QVERIFY(!MUKeyframe::getAnimTargetObject(nullptr, MU::PropLeft, kBase));
}

void TestKeyframeElement::unitSigns()
{
    KindElement element(MU::ElementGroup);
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropLeft, kCurrent), QString("px"));
    // Set on the second layout only, so the base layout still answers "px" below. The one X unit
    // serves both Left and Right.
    element.setUnitX(MU::UnitPercent, kOther);
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropRight, kOther), QString("%"));
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropLeft, kBase), QString("px"));
    // An automatic unit has no sign, so the string is empty.
    element.setUnitX(MU::UnitAuto, kOther);
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropLeft, kOther), QString());
    element.setUnitW(MU::UnitAuto, kBase);
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropWidth, kBase), QString());
    element.setUnitH(MU::UnitPercent, kBase);
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropHeight, kBase), QString("%"));
    // Clip rectangles carry their own unit per layout, independent of the element's X and Y units.
    element.getClip(kOther)->setUnitRectTop(MU::UnitPercent);
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropClipRectTop, kOther), QString("%"));
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropClipRectTop, kBase), QString("px"));
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropClipRectTop, kMissing), QString());
    // Background image units on an element that is no image.
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropBackgroundX, kBase), QString());
    // No corner group exists on this element, so there is no unit to read.
    QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::PropTopLeftRadius, kBase), QString());
    QCOMPARE(MUKeyframe::getPropUnitSign(nullptr, MU::PropTop, kBase), QString());

    struct Fixed {
        int nId;
        const char* pszSign;
    };
    // For these ids the sign follows from the id alone; the units changed above have no influence.
    // The last entry uses an id above the property range.
    for (Fixed const& fixed : {Fixed{7, "%"}, Fixed{14, "%"}, Fixed{28, "%"}, Fixed{34, "%"}, Fixed{77, "%"},
                               Fixed{95, "%"}, Fixed{9, "deg"}, Fixed{19, "deg"}, Fixed{76, "deg"}, Fixed{88, "deg"},
                               Fixed{16, "px"}, Fixed{26, "px"}, Fixed{82, "px"}, Fixed{85, "px"}, Fixed{96, "px"},
                               Fixed{17, "color"}, Fixed{23, "color"}, Fixed{74, "color"}, Fixed{6, ""},
                               Fixed{15, ""}, Fixed{22, ""}, Fixed{39, ""}, Fixed{62, ""}, Fixed{70, ""},
                               Fixed{92, ""}, Fixed{120, ""}})
        QCOMPARE(MUKeyframe::getPropUnitSign(&element, MU::ElementProperty(fixed.nId), kBase),
                 QString(fixed.pszSign));
}

void TestKeyframeElement::createKeyframe()
{
    // Declared before the keyframes that point at it, so it is destroyed after them.
    KindElement element(MU::ElementGroup);
    element.setUnitY(MU::UnitPercent, kBase);
    QScopedPointer<MUKeyframe> pTop(MUKeyframe::createKeyframe(MU::PropTop, &element, kBase));
    // Only the location property gets the motion path subclass; Top stays a plain keyframe
    // although it also moves the element.
    QVERIFY(!qobject_cast<MUMotionPathKeyframe*>(pTop.data()));
    QCOMPARE(pTop->getUnitSign(), QString("%"));
    QCOMPARE(pTop->getTargetObject(), static_cast<QObject*>(&element));
    // The name of the Qt property that playback writes on the target, which is not the same as the
    // export name or the display name.
    QCOMPARE(pTop->getPropertyName(), QByteArray("m_dPositionY"));
    QCOMPARE(pTop->getExportPropertyName(), QString("tp"));
    QCOMPARE(pTop->getName(), QString("Top"));
    // Without a parent nothing else deletes the keyframe, so the scoped pointer has to own it.
    QVERIFY(!pTop->parent());
    // The sign stays when the element's unit changes later.
    element.setUnitY(MU::UnitPx, kBase);
    // The sign is taken once, at creation. Values already stored in the old unit therefore keep
    // their meaning until they are converted.
    QCOMPARE(pTop->getUnitSign(), QString("%"));

    QScopedPointer<MUKeyframe> pLocation(MUKeyframe::createKeyframe(MU::PropLocation, &element, kBase));
    auto* pMotion = qobject_cast<MUMotionPathKeyframe*>(pLocation.data());
    QVERIFY(pMotion);
    // The path object exists from the start, before any key is added.
    QVERIFY(pMotion->getMotionPath());
    QCOMPARE(pMotion->getType(), MU::PropLocation);
    QCOMPARE(pMotion->getTargetObject(), static_cast<QObject*>(&element));
}

void TestKeyframeElement::canAnimate()
{
    // canAnimate() receives no layout and judges by element and property id alone.
    KindElement video(MU::ElementVideo);
    KindElement group(MU::ElementGroup);
    QVERIFY(!MUKeyframe::canAnimate(nullptr, MU::PropOpacity));
    QVERIFY(!MUKeyframe::canAnimate(&video, MU::PropBorderColor));
    QVERIFY(MUKeyframe::canAnimate(&video, MU::PropOpacity));
    // True although the border has its default style, for which canAddAnimationType() answers
    // false in the "border none" row. The two questions are separate, and this one ignores styles.
    QVERIFY(MUKeyframe::canAnimate(&group, MU::PropBorderColor));
    QVERIFY(!MUKeyframe::canAnimate(&group, MU::PropFontSize));
    QVERIFY(!MUKeyframe::canAnimate(&group, MU::PropTranslateX));
}

void TestKeyframeElement::seekRealElement()
{
    KindElement element(MU::ElementGroup);
    element.getBorder(kBase)->setStyle(MUBorder::BorderSolid);
    // One keyframe is made for the current layout and one for the base layout; both have to reach
    // the base record.
    QScopedPointer<MUKeyframe> pOpacity(MUKeyframe::createKeyframe(MU::PropOpacity, &element, kCurrent));
    pOpacity->addKeyValue(new MUKeyValue(0, 0.2), QEasingCurve::Linear, true);
    // The easing passed with the second key shapes the segment that arrives at it, so the whole
    // stretch from 0 to 1000 uses InOutQuad.
    pOpacity->addKeyValue(new MUKeyValue(1000, 1.0), QEasingCurve::InOutQuad, true);
    QScopedPointer<MUKeyframe> pBorder(MUKeyframe::createKeyframe(MU::PropBorderWidth, &element, kBase));
    QCOMPARE(pBorder->getTargetObject(), static_cast<QObject*>(element.getBorder(kBase)));
    pBorder->addKeyValue(new MUKeyValue(0, 2.0), QEasingCurve::Linear, true);
    pBorder->addKeyValue(new MUKeyValue(1000, 12.0), QEasingCurve::Linear, true);

    // Remembered so that the loop can show that seeking leaves the second layout alone.
    int const nOtherWidth = element.getBorder(kOther)->getWidth();
    // pause() does nothing on a stopped animation, so each one is started first. Once paused, its
    // time moves only through setCurrentTime().
    pOpacity->start();
    pOpacity->pause();
    pBorder->start();
    pBorder->pause();
    // 1000 is the full duration, where a QAbstractAnimation stops by itself, so it comes last.
    for (int nTime : {100, 400, 750, 1000}) {
        pOpacity->setCurrentTime(nTime);
        pBorder->setCurrentTime(nTime);
        // At 400 the eased progress is 2 * 0.4 * 0.4 = 0.32, which gives 0.2 + 0.8 * 0.32 = 0.456.
        double const dExpected = 0.2 + 0.8 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(nTime / 1000.0);
        QVERIFY2(qAbs(element.getOpacity() - dExpected) < 1e-6, qPrintable(QString::number(nTime)));
        QCOMPARE(element.getOpacity(kBase), element.getOpacity());
        // The width grows by 1 every 100 and is a whole number: at 750 the value 9.5 is cut to 9,
        // not rounded up.
        QCOMPARE(element.getBorder(kBase)->getWidth(), int(2.0 + nTime / 100.0));
        // The style object belongs to the layout it was resolved for.
        QCOMPARE(element.getBorder(kOther)->getWidth(), nOtherWidth);
    }
}

void TestKeyframeElement::admission_data()
{
    // The column names and types must match the QFETCH lines in admission(). Kind and property are
    // raw enum numbers, and setup is a list of words separated by spaces. In the words a final A
    // means the edited layout, B the base layout, and AB both.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("prop");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("expected");

    QTest::newRow("translate x never") << 5 << 84 << "" << false;
    // The first rows pair one property with different kinds: a scene is refused where a group is
    // admitted, and a scene's width is admitted only while its unit is not automatic.
    QTest::newRow("translate z on group") << 6 << 86 << "" << true;
    QTest::newRow("translate z on scene") << 8 << 86 << "" << false;
    QTest::newRow("scene left") << 8 << 0 << "" << false;
    QTest::newRow("scene width px") << 8 << 4 << "" << true;
    QTest::newRow("scene width auto") << 8 << 4 << "wAuto" << false;
    QTest::newRow("above catalogue") << 6 << 97 << "" << false;
    // An element is placed from one corner, and only the sides touching that corner can be
    // animated: left and top by default, right instead of left with TopRight, and bottom instead
    // of top with BottomRight.
    QTest::newRow("left top-left") << 6 << 0 << "" << true;
    QTest::newRow("right top-left") << 6 << 1 << "" << false;
    QTest::newRow("right top-right") << 6 << 1 << "coordTR" << true;
    QTest::newRow("left bottom-left") << 6 << 0 << "coordBL" << true;
    // Values of two layouts can be animated together only in the same unit, so a percent X in the
    // edited layout against px in the base one is refused.
    QTest::newRow("left units differ") << 6 << 0 << "xPercentA" << false;
    QTest::newRow("bottom bottom-right") << 6 << 3 << "coordBR" << true;
    QTest::newRow("top bottom-right") << 6 << 2 << "coordBR" << false;
    QTest::newRow("height units differ") << 6 << 5 << "hPercentA" << false;
    QTest::newRow("opacity") << 1 << 14 << "" << true;
    // Border and background properties depend on the style in the base layout: without a visible
    // border or a matching fill the property is refused. The kind still counts, as the symbol and
    // audio rows show.
    QTest::newRow("border none") << 6 << 16 << "" << false;
    QTest::newRow("border solid") << 6 << 17 << "borderB" << true;
    QTest::newRow("border solid on symbol") << 7 << 17 << "borderB" << false;
    QTest::newRow("border solid on audio") << 1 << 16 << "borderB" << false;
    QTest::newRow("background none") << 6 << 18 << "" << false;
    QTest::newRow("background solid") << 6 << 18 << "solidB" << true;
    // The gradient type picks the property: an angle for linear, an origin for radial. The radius
    // is refused even for a radial gradient.
    QTest::newRow("gradient angle linear") << 6 << 19 << "linearB" << true;
    QTest::newRow("gradient origin linear") << 6 << 20 << "linearB" << false;
    QTest::newRow("gradient origin radial") << 6 << 21 << "radialB" << true;
    QTest::newRow("scene gradient radial") << 8 << 20 << "radialB" << true;
    QTest::newRow("gradient radius") << 6 << 22 << "radialB" << false;
    QTest::newRow("text colour on group") << 6 << 23 << "" << false;
    QTest::newRow("volume on video") << 2 << 34 << "" << true;
    QTest::newRow("volume on group") << 6 << 34 << "" << false;
    QTest::newRow("playback") << 2 << 39 << "" << false;
    // A clip needs the same shape in both layouts, and the shape has to match the property, so an
    // oval does not admit the circle's radius.
    QTest::newRow("clip rect both") << 6 << 63 << "rectAB" << true;
    QTest::newRow("clip rect only B") << 6 << 64 << "rectB" << false;
    // Only the unit of the animated side is compared. Property 63 is refused when the top units
    // differ, while property 65 is not affected.
    QTest::newRow("clip rect unit differs") << 6 << 63 << "rectAB topPercentA" << false;
    QTest::newRow("clip rect other side unit") << 6 << 65 << "rectAB topPercentA" << true;
    QTest::newRow("clip oval") << 6 << 67 << "ovalAB" << true;
    QTest::newRow("clip oval asks circle") << 6 << 69 << "ovalAB" << false;
    QTest::newRow("clip circle") << 6 << 69 << "circleAB" << true;
    // As with clips, a shadow in the base layout alone is not enough.
    QTest::newRow("shadow none") << 6 << 71 << "" << false;
    QTest::newRow("shadow both") << 6 << 74 << "shadowAB" << true;
    QTest::newRow("shadow only B") << 6 << 72 << "shadowB" << false;
    QTest::newRow("filter on group") << 6 << 80 << "" << true;
    // Audio is refused a filter by default, yet the next row admits one once both layouts have a
    // shadow.
    QTest::newRow("filter on audio") << 1 << 80 << "" << false;
    QTest::newRow("filter on audio with shadow") << 1 << 75 << "shadowAB" << true;
    QTest::newRow("filter on symbol") << 7 << 82 << "" << false;
    QTest::newRow("filter on video") << 2 << 82 << "" << true;
    QTest::newRow("perspective on group") << 6 << 94 << "" << false;
    // Kind 6 is a KindElement here, which has no corner group; the real div is covered by
    // admissionKinds().
    QTest::newRow("corner on group") << 6 << 35 << "" << false;
    QTest::newRow("inherit-only id") << 6 << 50 << "" << false;
}

void TestKeyframeElement::admission()
{
    QFETCH(int, kind);
    QFETCH(int, prop);
    QFETCH(QString, setup);
    QFETCH(bool, expected);

    // A is the edited layout (kOther), B the base layout.
    KindElement element(static_cast<MU::ElementType>(kind));
    // Skipping empty parts means that a row without words applies no step and tests the default
    // element.
    QStringList const steps = setup.split(' ', Qt::SkipEmptyParts);
    for (QString const& step : steps) {
        if (step == "wAuto") {
            // Set on both layouts so that the units agree; the refusal then comes from the
            // automatic unit and not from a mismatch.
            element.setUnitW(MU::UnitAuto, kBase);
            element.setUnitW(MU::UnitAuto, kOther);
        } else if (step == "coordTR") {
            // The placement corner is changed in the base layout only, and that alone decides
            // which sides are admitted.
            element.setCoordinateType(MU::TopRight, kBase);
        } else if (step == "coordBL") {
            element.setCoordinateType(MU::BottomLeft, kBase);
        } else if (step == "coordBR") {
            element.setCoordinateType(MU::BottomRight, kBase);
        } else if (step == "xPercentA") {
            element.setUnitX(MU::UnitPercent, kOther);
        } else if (step == "hPercentA") {
            element.setUnitH(MU::UnitPercent, kOther);
        } else if (step == "borderB") {
            // The edited layout keeps its default border, so the rows expecting true show that the
            // base style suffices.
            element.getBorder(kBase)->setStyle(MUBorder::BorderDashed);
        } else if (step == "solidB") {
            element.getBackground(kBase)->setFillStyle(MUBackground::FillSolid);
        } else if (step == "linearB" || step == "radialB") {
            // Both calls are needed: the fill has to be a gradient before its type matters.
            element.getBackground(kBase)->setFillStyle(MUBackground::FillGradient);
            element.getBackground(kBase)->setGradientType(step == "linearB" ? MUBackground::GradientLinear
                                                                            : MUBackground::GradientRadial);
        } else if (step.endsWith("AB") || step.endsWith("B")) {
            // Words such as "borderB" or "solidB" also end in B, so their branches must stay ahead
            // of this one. "AB" is tested first because it ends in B as well: "rectAB" loses two
            // letters and "rectB" one, and both leave "rect".
            bool const bBoth = step.endsWith("AB");
            QString const strWhat = step.left(step.size() - (bBoth ? 2 : 1));
            QList<LayoutKey> layouts{kBase};
            if (bBoth)
                layouts.append(kOther);
            for (LayoutKey const& layout : layouts) {
                if (strWhat == "shadow")
                    element.getShadow(layout)->setStyle(MUShadow::ShadowDrop);
                else if (strWhat == "rect")
                    element.getClip(layout)->setStyle(MUClip::ClipRectangle);
                else if (strWhat == "oval")
                    element.getClip(layout)->setStyle(MUClip::ClipOval);
                else if (strWhat == "circle")
                    element.getClip(layout)->setStyle(MUClip::ClipCircle);
            }
        } else if (step == "topPercentA") {
            element.getClip(kOther)->setUnitRectTop(MU::UnitPercent);
        } else {
            // A word that matches no branch fails the row, so a misspelt setup cannot pass as a
            // default element.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    MUTimeline timeline;
    // The edited layout comes before the base layout in the argument list.
    QCOMPARE(timeline.canAddAnimationType(&element, MU::ElementProperty(prop), kOther, kBase), expected);
}

void TestKeyframeElement::admissionMissingRecord()
{
    MUTimeline timeline;
    // A null element is refused rather than read.
    QVERIFY(!timeline.canAddAnimationType(nullptr, MU::PropOpacity, kBase, kBase));
    KindElement element(MU::ElementGroup);
    // The base layout is given every style that the properties below ask for. With base on both
    // sides the next two checks succeed, so the refusals after them come from the layout without a
    // record.
    element.getShadow(kBase)->setStyle(MUShadow::ShadowDrop);
    element.getClip(kBase)->setStyle(MUClip::ClipCircle);
    element.getBorder(kBase)->setStyle(MUBorder::BorderSolid);
    QVERIFY(timeline.canAddAnimationType(&element, MU::PropShadowAngle, kBase, kBase));
    QVERIFY(timeline.canAddAnimationType(&element, MU::PropClipCircleRadius, kBase, kBase));
    // A layout without a record answers false instead of reading nothing.
    QVERIFY(!timeline.canAddAnimationType(&element, MU::PropShadowAngle, kMissing, kBase));
    // The missing record is tried in both positions, since each layout is looked up separately.
    QVERIFY(!timeline.canAddAnimationType(&element, MU::PropShadowAngle, kBase, kMissing));
    QVERIFY(!timeline.canAddAnimationType(&element, MU::PropClipCircleRadius, kMissing, kBase));
    QVERIFY(!timeline.canAddAnimationType(&element, MU::PropBorderWidth, kBase, kMissing));
    QVERIFY(!timeline.canAddAnimationType(&element, MU::PropBackgroundColor, kBase, kMissing));
    KindElement audio(MU::ElementAudio);
    QVERIFY(!timeline.canAddAnimationType(&audio, MU::PropInvertFilter, kMissing, kBase));
    // Corners need a real div, because a KindElement has none.
    QScopedPointer<MUElement> pDiv(makeKind("div"));
    QVERIFY(timeline.canAddAnimationType(pDiv.data(), MU::PropTopRightRadius, kBase, kBase));
    QVERIFY(!timeline.canAddAnimationType(pDiv.data(), MU::PropTopRightRadius, kMissing, kBase));
    QVERIFY(!timeline.canAddAnimationType(pDiv.data(), MU::PropTopRightRadius, kBase, kMissing));
}

void TestKeyframeElement::kindTargetsAndSigns()
{
    QScopedPointer<MUElement> pDivElement(makeKind("div"));
    // The cast holds because makeKind("div") creates an MUDiv.
    auto* pDiv = static_cast<MUDiv*>(pDivElement.data());
    QVERIFY(pDiv->getCorner(kBase) && pDiv->getCorner(kOther));
    // Shows that cloning the record also produced a second corner group; the comparisons below
    // could not tell the layouts apart otherwise.
    QVERIFY(pDiv->getCorner(kBase) != pDiv->getCorner(kOther));
    // Each corner id writes the corner group of the asked layout.
    for (int nId = MU::PropTopLeftRadius; nId <= MU::PropBottomRightRadius; ++nId) {
        // The loop takes the four corner ids to be consecutive. The four corners share one object
        // per layout and differ only in the property that is written.
        QCOMPARE(MUKeyframe::getAnimTargetObject(pDiv, MU::ElementProperty(nId), kOther),
                 static_cast<QObject*>(pDiv->getCorner(kOther)));
        QCOMPARE(MUKeyframe::getAnimTargetObject(pDiv, MU::ElementProperty(nId), kCurrent),
                 static_cast<QObject*>(pDiv->getCorner(kBase)));
    }
    QVERIFY(!MUKeyframe::getAnimTargetObject(pDiv, MU::PropTopLeftRadius, kMissing));
    // Corners next to each other get different units, so reading the unit of a neighbour would
    // show up below.
    pDiv->getCorner(kOther)->setUnitTopLeft(MU::UnitPercent);
    pDiv->getCorner(kOther)->setUnitTopRight(MU::UnitPx);
    pDiv->getCorner(kOther)->setUnitBottomLeft(MU::UnitAuto);
    pDiv->getCorner(kOther)->setUnitBottomRight(MU::UnitPercent);
    QCOMPARE(MUKeyframe::getPropUnitSign(pDiv, MU::PropTopLeftRadius, kOther), QString("%"));
    QCOMPARE(MUKeyframe::getPropUnitSign(pDiv, MU::PropTopRightRadius, kOther), QString("px"));
    QCOMPARE(MUKeyframe::getPropUnitSign(pDiv, MU::PropBottomLeftRadius, kOther), QString());
    QCOMPARE(MUKeyframe::getPropUnitSign(pDiv, MU::PropBottomRightRadius, kOther), QString("%"));
    QCOMPARE(MUKeyframe::getPropUnitSign(pDiv, MU::PropBottomRightRadius, kMissing), QString());
    QScopedPointer<MUKeyframe> pCornerKey(MUKeyframe::createKeyframe(MU::PropTopLeftRadius, pDiv, kOther));
    // Percent was set for the second layout only, so this sign shows that the keyframe read the
    // layout it was asked for.
    QCOMPARE(pCornerKey->getUnitSign(), QString("%"));
    // A text element has no corner group.
    QScopedPointer<MUElement> pText(makeKind("text"));
    QVERIFY(!MUKeyframe::getAnimTargetObject(pText.data(), MU::PropTopLeftRadius, kBase));
    QCOMPARE(MUKeyframe::getPropUnitSign(pText.data(), MU::PropTopLeftRadius, kBase), QString());

    QScopedPointer<MUElement> pImageElement(makeKind("image"));
    auto* pImage = static_cast<MUImage*>(pImageElement.data());
    // Again only the second layout is changed. The base layout keeps its defaults, px for X and
    // percent for the height, which the last signs below confirm.
    pImage->setBgImageUnitX(MU::UnitPercent, kOther);
    pImage->setBgImageUnitY(MU::UnitPx, kOther);
    pImage->setBgImageUnitW(MU::UnitAuto, kOther);
    pImage->setBgImageUnitH(MU::UnitPx, kOther);
    QCOMPARE(MUKeyframe::getPropUnitSign(pImage, MU::PropBackgroundX, kOther), QString("%"));
    QCOMPARE(MUKeyframe::getPropUnitSign(pImage, MU::PropBackgroundY, kOther), QString("px"));
    QCOMPARE(MUKeyframe::getPropUnitSign(pImage, MU::PropBackgroundWidth, kOther), QString());
    QCOMPARE(MUKeyframe::getPropUnitSign(pImage, MU::PropBackgroundHeight, kOther), QString("px"));
    QCOMPARE(MUKeyframe::getPropUnitSign(pImage, MU::PropBackgroundX, kBase), QString("px"));
    QCOMPARE(MUKeyframe::getPropUnitSign(pImage, MU::PropBackgroundHeight, kBase), QString("%"));
    // Unlike corners, background image properties are written on the element itself, even for a
    // layout other than the current one.
    QCOMPARE(MUKeyframe::getAnimTargetObject(pImage, MU::PropBackgroundX, kOther), static_cast<QObject*>(pImage));
}

void TestKeyframeElement::admissionKinds_data()
{
    // Here the kind is a word for makeKind() rather than an enum number, because these properties
    // depend on the real class.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("prop");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("expected");

    // Text properties are admitted on text, div and free-form elements and refused on images.
    QTest::newRow("text colour on text") << "text" << 23 << "" << true;
    QTest::newRow("text indent on div") << "div" << 29 << "" << true;
    QTest::newRow("font size on image") << "image" << 25 << "" << false;
    QTest::newRow("font size on free-form") << "freeform" << 25 << "" << true;
    // A free-form shape that is a line or an arrow in the base layout takes no text properties.
    // Being a line only in the edited layout does not matter.
    QTest::newRow("font size on line") << "freeform" << 25 << "lineB" << false;
    QTest::newRow("highlight on arrow") << "freeform" << 24 << "arrowB" << false;
    QTest::newRow("line only in A") << "freeform" << 28 << "lineA" << true;
    QTest::newRow("background x on image") << "image" << 30 << "" << true;
    // Each background property compares only its own unit, so a different X unit blocks property
    // 30 but not 31.
    QTest::newRow("background x units differ") << "image" << 30 << "bgXPercentA" << false;
    QTest::newRow("background y other unit differs") << "image" << 31 << "bgXPercentA" << true;
    // The height is in percent by default, so here px is the unit that differs.
    QTest::newRow("background height units differ") << "image" << 33 << "bgHPxA" << false;
    QTest::newRow("background x on div") << "div" << 30 << "" << false;
    QTest::newRow("corner on div") << "div" << 35 << "" << true;
    // Corners follow the same rule, and it does not matter which side differs: the first corner
    // row with a changed unit alters the edited layout, the "bottom right differs" row the base
    // one.
    QTest::newRow("corner unit differs") << "div" << 35 << "tlPercentA" << false;
    QTest::newRow("other corner unit same") << "div" << 38 << "tlPercentA" << true;
    QTest::newRow("bottom right differs") << "div" << 38 << "brPercentB" << false;
    QTest::newRow("corner on text") << "text" << 36 << "" << false;
    QTest::newRow("corner on image") << "image" << 37 << "" << false;
}

void TestKeyframeElement::admissionKinds()
{
    QFETCH(QString, kind);
    QFETCH(int, prop);
    QFETCH(QString, setup);
    QFETCH(bool, expected);

    QScopedPointer<MUElement> pElement(makeKind(kind));
    if (setup == "lineB" || setup == "arrowB" || setup == "lineA") {
        // The cast is valid only because the rows with these words name "freeform" as their kind;
        // the casts below rely on "image" and "div" in the same way.
        auto* pShape = static_cast<MUFreeFormShape*>(pElement.data());
        // Both layouts start from the same shape, so that the next call makes exactly one of them
        // a line or an arrow.
        pShape->setAutoShapeType(MUAutoShape::ShapeFreeform, kBase);
        pShape->setAutoShapeType(MUAutoShape::ShapeFreeform, kOther);
        pShape->setAutoShapeType(setup == "arrowB" ? MUAutoShape::ShapeArrow : MUAutoShape::ShapeLine,
                                 setup == "lineA" ? kOther : kBase);
        // Confirms the setup before the real question is asked. An arrow counts as a line too, so
        // only "lineA" leaves the base layout without one.
        QCOMPARE(pShape->isLine(kBase), setup != "lineA");
    } else if (setup == "bgXPercentA") {
        static_cast<MUImage*>(pElement.data())->setBgImageUnitX(MU::UnitPercent, kOther);
    } else if (setup == "bgHPxA") {
        static_cast<MUImage*>(pElement.data())->setBgImageUnitH(MU::UnitPx, kOther);
    } else if (setup == "tlPercentA") {
        static_cast<MUDiv*>(pElement.data())->getCorner(kOther)->setUnitTopLeft(MU::UnitPercent);
    } else if (setup == "brPercentB") {
        static_cast<MUDiv*>(pElement.data())->getCorner(kBase)->setUnitBottomRight(MU::UnitPercent);
    } else {
        // An unknown word ends up here and fails the row instead of silently testing the defaults.
        QVERIFY(setup.isEmpty());
    }
    MUTimeline timeline;
    QCOMPARE(timeline.canAddAnimationType(pElement.data(), MU::ElementProperty(prop), kOther, kBase), expected);
}

MUREL_TEST(TestKeyframeElement)
#include "tst_keyframeelement.moc"
