/*
 * Pins what the canvas is sent for the element editing commands 1000 to 1046. Most tests set up a
 * live element, pass formOf a parameter list as a finished run would leave it, and compare the
 * array with values read from the element. After a run the parameters hold what was replaced, so a
 * form that repeated them would send stale values; the tests therefore make the two differ. Many
 * also put their values on the kWide layout alone and then show it, to prove that the shown layout
 * is read. The last test runs a real command and reads the logged messages instead.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "tst_propertyfixture.h"

#include "commands/muupdateviewinfo.h"
#include "commands/muviewinfoforms.h"
#include "model/animation/mukeyframe.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mufreeformshapeproperty.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/elements/mushadow.h"
#include "model/elements/mutext.h"
#include "model/resources/muresource.h"

#include <QColor>
#include <QtTest>

using namespace ElementEditTest;

namespace {

// A record of type 0 without a value. It fills the places of parameters that have nothing to send.
QJsonObject e0() { return {{QStringLiteral("type"), 0}}; }

// The "params" array the canvas receives for a run of nId whose parameters
// are ls as the run left them; the parameters are deleted.
QJsonArray formOf(int nId, QList<MUCmdParam *> ls, bool bUndo = false)
{
    MUUpdateViewInfo info;
    info.cmd = nId;
    info.isUndoCmd = bUndo;
    // The list is a copy made for this call, which is enough because info uses it only while
    // serializing.
    info.params = &ls;
    QJsonObject jo;
    info.serialize(jo, nullptr, nullptr);
    // The parameters are gone after this call, even though the caller may still hold a list of
    // them. Expected values that depend on them have to be worked out before formOf is called.
    qDeleteAll(ls);
    return jo.value(QStringLiteral("params")).toArray();
}

// Gives the expected array of one style group for a chosen layout. Pass only the ids listed in
// styleGroupsOfShownLayout_data, since an id without a case of its own ends up in the text branch.
QJsonArray groupArray(int nId, MUElement *pElement, LayoutKey layout)
{
    QJsonArray ja;
    switch (nId) {
    case 1001: pElement->getBorder(layout)->serializeToExport(ja, true); break;
    case 1002: pElement->getBackground(layout)->serializeToExport(ja, true); break;
    case 1031: static_cast<MUDiv *>(pElement)->getCorner(layout)->serializeToExport(ja); break;
    case 1042: pElement->getClip(layout)->serializeToExport(ja); break;
    case 1043: pElement->getShadow(layout)->serializeToExport(ja); break;
    case 1044: pElement->getFilter(layout)->serializeToExport(ja); break;
    default: {
        const LayoutKey shown = pElement->getCurrentLayoutID();
        // The text exporter takes no layout argument and works on the current one, so the wanted
        // layout is shown for the call and the earlier one put back. Without that, comparing two
        // layouts would change which one the element shows.
        pElement->setCurrentLayoutID(layout);
        static_cast<MUText *>(pElement)->serializeTextToExport(ja);
        pElement->setCurrentLayoutID(shown);
        break;
    }
    }
    return ja;
}

// Gives every style group of the wide layout values of its own.
void styleWideLayout(MUDiv *pDiv)
{
    // The style is needed as well as the width: a border of style BorderNone is sent as an empty
    // array whatever its width, which would leave the wide layout nothing of its own to show.
    pDiv->getBorder(kWide)->setStyle(MUBorder::BorderDashed);
    pDiv->getBorder(kWide)->setWidth(4);
    pDiv->getBorder(kWide)->setColor(QColor(200, 10, 10));
    pDiv->getBackground(kWide)->setSolidColor(QColor(1, 2, 3));
    pDiv->getCorner(kWide)->setTopLeft(12);
    pDiv->getClip(kWide)->setStyle(static_cast<MUClip::ClipStyle>(1));
    pDiv->getClip(kWide)->setRectTop(5);
    pDiv->getShadow(kWide)->setStyle(static_cast<MUShadow::ShadowStyle>(1));
    pDiv->getShadow(kWide)->setDistance(9);
    pDiv->getFilter(kWide)->setBlur(3);
    // Covers the text group, command 1008, which groupArray exports in its default branch.
    pDiv->setFontSize(31, kWide);
}

} // namespace

class TestElementForms : public QObject
{
    Q_OBJECT
private slots:
    void formKindOfEveryId_data();
    void formKindOfEveryId();
    void genericFormWritesEachParameter_data();
    void genericFormWritesEachParameter();
    void geometry();
    void styleGroupsOfShownLayout_data();
    void styleGroupsOfShownLayout();
    void borderWithoutStyleIsEmpty();
    void onePerParameter_data();
    void onePerParameter();
    void onePerParameterWithoutElement();
    void flags_data();
    void flags();
    void shapeAdjustments_data();
    void shapeAdjustments();
    void imageForms();
    void mediaForms();
    void htmlWidgetForms();
    void freeFormPath_data();
    void freeFormPath();
    void savedValue();
    void savedValueWithoutTarget();
    void perspective();
    void announcedAfterEachRun();
};

void TestElementForms::formKindOfEveryId_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bOwnForm");
    // These 17 ids use the generic form and the other 30 in the range have their own. The list in
    // genericFormWritesEachParameter_data repeats them and adds 1047, so a command that gains a
    // form must leave both lists.
    const QList<int> lsGeneric{1004, 1007, 1013, 1014, 1015, 1018, 1020, 1022, 1025,
                               1027, 1028, 1029, 1030, 1036, 1038, 1041, 1046};
    // 47 rows cover the whole range, and the two rows after the loop add the ids just outside it,
    // which have no form of their own.
    for (int nId = 1000; nId <= 1046; ++nId)
        QTest::newRow(qPrintable(QString::number(nId))) << nId << !lsGeneric.contains(nId);
    QTest::newRow("999") << 999 << false;
    QTest::newRow("1047") << 1047 << false;
}

void TestElementForms::formKindOfEveryId()
{
    QFETCH(int, nId);
    QFETCH(bool, bOwnForm);
    QCOMPARE(MUViewInfoForms::hasOwnForm(nId), bOwnForm);
}

void TestElementForms::genericFormWritesEachParameter_data()
{
    QTest::addColumn<int>("nId");
    for (int nId : {1004, 1007, 1013, 1014, 1015, 1018, 1020, 1022, 1025, 1027, 1028, 1029, 1030, 1036, 1038, 1041, 1046, 1047})
        QTest::newRow(qPrintable(QString::number(nId))) << nId;
}

void TestElementForms::genericFormWritesEachParameter()
{
    QFETCH(int, nId);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // Mixes an element, a string, an integer and a map, so that the generic form is tried with
    // more than plain values.
    QList<MUCmdParam *> ls{elementParam(pDiv), new MUCmdParam(QStringLiteral("v")), new MUCmdParam(3),
                           new MUCmdParam(QMap<int, bool>{{14, false}})};
    QJsonArray jaExpected;
    for (const MUCmdParam *pParam : ls) {
        // Begins with type 0, so a parameter that wrote no type would still leave a valid record.
        // This loop has to run before formOf, which deletes the parameters.
        QJsonObject jo{{QStringLiteral("type"), 0}};
        pParam->serialize(jo);
        jaExpected.append(jo);
    }
    QCOMPARE(formOf(nId, ls), jaExpected);
}

void TestElementForms::geometry()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // Set on the wide layout only, so geometry taken from the base layout would differ.
    pDiv->setPositionX(77, kWide);
    pDiv->setCurrentLayoutID(kWide);
    QJsonObject joGeometry;
    pDiv->serializeGeomToExport(joGeometry);
    QJsonArray ja = formOf(1000, {elementParam(pDiv), new MUCmdParam(1), new MUCmdParam(0)});
    QCOMPARE(ja, (QJsonArray{e(1, pDiv->getId()), e(7, joGeometry), e(1, int(MU::ElementDiv))}));
    // joGeometry comes from the same exporter as the form, so this is the one check that would
    // notice if the "r" key vanished from both.
    QVERIFY(ja.at(1).toObject().value(QStringLiteral("value")).toObject().contains(QStringLiteral("r")));
}

void TestElementForms::styleGroupsOfShownLayout_data()
{
    QTest::addColumn<int>("nId");
    for (int nId : {1001, 1002, 1008, 1031, 1042, 1043, 1044})
        QTest::newRow(qPrintable(QString::number(nId))) << nId;
}

void TestElementForms::styleGroupsOfShownLayout()
{
    QFETCH(int, nId);
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    styleWideLayout(pDiv);
    // The group as the shown layout has it, which is not the base layout's.
    const QJsonArray jaWide = groupArray(nId, pDiv, kWide);
    // Guards the test itself: if both layouts exported the same array, a form reading the wrong
    // one would still pass.
    QVERIFY(jaWide != groupArray(nId, pDiv, kBase));
    pDiv->setCurrentLayoutID(kWide);
    QJsonArray jaExpected{e(1, pDiv->getId()), e(8, jaWide)};
    // Among these groups only the background form also sends the element type.
    if (nId == 1002)
        jaExpected.append(e(1, int(MU::ElementDiv)));
    QCOMPARE(formOf(nId, {elementParam(pDiv), new MUCmdParam(1)}), jaExpected);
}

void TestElementForms::borderWithoutStyleIsEmpty()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->getBorder(kBase)->setStyle(MUBorder::BorderNone);
    pDiv->getBorder(kBase)->setWidth(5);
    // The id is still sent with the empty array, and the width of 5 is left out because the border
    // has no style.
    QCOMPARE(formOf(1001, {elementParam(pDiv), new MUCmdParam(5)}), (QJsonArray{e(1, pDiv->getId()), e(8, QJsonArray())}));
}

void TestElementForms::onePerParameter_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nCount");
    QTest::addColumn<QJsonValue>("jvValue");
    // The record type of the value, where 0 means that the row expects no value at all.
    QTest::addColumn<int>("nValueType");
    QTest::newRow("opacity") << 1003 << 5 << QJsonValue(0.4) << 2;
    QTest::newRow("class name") << 1010 << 5 << QJsonValue(QStringLiteral("hero")) << 5;
    QTest::newRow("display") << 1011 << 5 << QJsonValue(0) << 1;
    // The row has six parameters, one more than most, and the literal 2 is what OverflowScroll is
    // sent as.
    QTest::newRow("overflow") << 1012 << 6 << QJsonValue(2) << 1;
    QTest::newRow("cursor") << 1016 << 5 << QJsonValue(QStringLiteral("pointer")) << 5;
    // One parameter leaves room for one record, the element id, so the cursor itself is not sent.
    QTest::newRow("cursor, short list") << 1016 << 1 << QJsonValue() << 0;
}

void TestElementForms::onePerParameter()
{
    QFETCH(int, nId);
    QFETCH(int, nCount);
    QFETCH(QJsonValue, jvValue);
    QFETCH(int, nValueType);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // The wide layout holds the value and is shown; the parameters hold
    // what the run replaced, which the form does not repeat.
    pDiv->setOpacity(0.4, kWide);
    pDiv->setClassName(QStringLiteral("hero"), kWide);
    pDiv->setDisplay(0, kWide);
    pDiv->setOverFlowType(MU::OverflowScroll, kWide);
    pDiv->setValueCursor(QStringLiteral("pointer"), kWide);
    pDiv->setCurrentLayoutID(kWide);
    QList<MUCmdParam *> ls{elementParam(pDiv)};
    // The 9 is no value set on the element, so it would stand out if the form copied a parameter.
    while (ls.size() < nCount)
        ls << new MUCmdParam(9);
    // Builds the rule that the form has as many records as there are parameters: id, value, the
    // element type for 1012, then type 0 for the rest. Opacity with five parameters gives the id,
    // 0.4 and three empty records; overflow with six gives the id, 2, the type and three empty
    // records.
    QJsonArray jaExpected{e(1, pDiv->getId())};
    if (nValueType)
        jaExpected.append(e(nValueType, jvValue));
    if (nId == 1012)
        jaExpected.append(e(1, int(MU::ElementDiv)));
    while (jaExpected.size() < nCount)
        jaExpected.append(e0());
    while (jaExpected.size() > nCount)
        jaExpected.removeLast();
    QCOMPARE(formOf(nId, ls), jaExpected);
}

void TestElementForms::onePerParameterWithoutElement()
{
    // With no element in first place the length is still kept, but each record is empty; the 0.5
    // in the list is not sent in place of the missing live value.
    QCOMPARE(formOf(1003, {new MUCmdParam(1), new MUCmdParam(0.5), new MUCmdParam(QMap<int, bool>()), new MUCmdParam(0),
                           new MUCmdParam(0)}),
             (QJsonArray{e0(), e0(), e0(), e0(), e0()}));
}

void TestElementForms::flags_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bScene");
    QTest::newRow("locked") << 1005 << false;
    QTest::newRow("locked scene") << 1005 << true;
    QTest::newRow("visible") << 1006 << false;
    QTest::newRow("visible scene") << 1006 << true;
    QTest::newRow("aspect ratio") << 1035 << false;
}

void TestElementForms::flags()
{
    QFETCH(int, nId);
    QFETCH(bool, bScene);
    Fixture f;
    MUElement *pElement = bScene ? f.pScene : f.add(MU::ElementImage);
    pElement->setLocked(true);
    // Differs from the true in the parameter, so a form that copied the parameter would fail for
    // visibility, as it would for the aspect ratio set next.
    pElement->setVisible(false);
    pElement->setLockAspectRatio(false);
    const QJsonArray ja = formOf(nId, {elementParam(pElement), new MUCmdParam(true)});
    // The aspect ratio form uses the element's own id and adds the element type, so it is compared
    // apart from the other two.
    if (nId == 1035) {
        QCOMPARE(ja, (QJsonArray{e(1, pElement->getId()), e(4, false), e(1, int(MU::ElementImage))}));
        return;
    }
    // Locked and visible address a scene as 0 and other elements by id. The check below makes sure
    // a real id is above 0, so the two cannot be confused.
    const int nId0 = bScene ? 0 : pElement->getId();
    QVERIFY(bScene || nId0 > 0);
    // The comparison doubles as the expected value: true for locked (1005) and false for visible
    // (1006), as set above.
    QCOMPARE(ja, (QJsonArray{e(1, nId0), e(4, nId == 1005)}));
}

void TestElementForms::shapeAdjustments_data()
{
    QTest::addColumn<int>("nAsked");
    QTest::addColumn<int>("nWritten");
    QTest::newRow("all") << 2 << 2;
    // The shape has three adjustments, so asking for 5 writes 3, while asking for 2 in the row
    // before stops after the second.
    QTest::newRow("more than the shape has") << 5 << 3;
    QTest::newRow("none") << 0 << 0;
}

void TestElementForms::shapeAdjustments()
{
    QFETCH(int, nAsked);
    QFETCH(int, nWritten);
    Fixture f;
    auto *pShape = f.add<MUAutoShape>(MU::ElementShape);
    pShape->setAdjustments({0.1, 0.2, 0.3}, kBase);
    QCOMPARE(pShape->getAdjustments(), (QVector<double>{0.1, 0.2, 0.3}));
    QList<MUCmdParam *> ls{elementParam(pShape), new MUCmdParam(nAsked)};
    // The second record repeats the number asked for, not the number of values that follow. Asking
    // for 5 gives the id, 5 and then 0.1, 0.2 and 0.3.
    QJsonArray jaExpected{e(1, pShape->getId()), e(1, nAsked)};
    for (int i = 0; i < nWritten; ++i)
        jaExpected.append(e(2, (QList<double>{0.1, 0.2, 0.3}).at(i)));
    QCOMPARE(formOf(1009, ls), jaExpected);
}

void TestElementForms::imageForms()
{
    Fixture f;
    MUResource *pPicture = addResource(f.document, QStringLiteral("p.png"));
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    const int nId = pImage->getId();
    // The parameter names a picture, but the image has none yet, so -1 is sent: the resource is
    // read from the image. Once it is set there, the same parameters give its id.
    QCOMPARE(formOf(1017, {elementParam(pImage), new MUCmdParam(pPicture, false)}), (QJsonArray{e(1, nId), e(1, -1)}));
    pImage->setImageResource(pPicture);
    QCOMPARE(formOf(1017, {elementParam(pImage), new MUCmdParam(pPicture, false)}),
             (QJsonArray{e(1, nId), e(1, pPicture->getId())}));

    pImage->setBgImageX(33, kWide);
    pImage->setCurrentLayoutID(kWide);
    // The element id goes in first and getBgImgData adds the placement to the same object, giving
    // the single object the form sends.
    QJsonObject joPlacement{{QStringLiteral("elementId"), nId}};
    pImage->getBgImgData(joPlacement, kWide);
    // Shows that the expected object holds the wide layout's 33, so the comparison after it really
    // depends on the layout.
    QCOMPARE(joPlacement.value(QStringLiteral("bgImgX")).toDouble(), 33.0);
    QCOMPARE(formOf(1019, {elementParam(pImage)}), (QJsonArray{e(7, joPlacement)}));
}

void TestElementForms::mediaForms()
{
    Fixture f;
    MUResource *pClip = addResource(f.document, QStringLiteral("c.mp4"), MUResource::ResourceVideo);
    auto *pVideo = f.add<MUMedia>(MU::ElementVideo);
    const int nId = pVideo->getId();
    pVideo->setVolume(0.25);
    pVideo->setLoop(true);
    pVideo->setControls(false);
    const QString strElementId = QStringLiteral("elementId");
    // Volume is sent as a percentage, 0.25 as 25. The 1.0 in the parameter is the replaced value
    // and would have come out as 100.
    QCOMPARE(formOf(1021, {elementParam(pVideo), new MUCmdParam(1.0)}),
             (QJsonArray{e(7, QJsonObject{{strElementId, nId}, {QStringLiteral("volume"), 25}})}));
    QCOMPARE(formOf(1023, {elementParam(pVideo), new MUCmdParam(false)}),
             (QJsonArray{e(7, QJsonObject{{strElementId, nId}, {QStringLiteral("loop"), true}})}));
    QCOMPARE(formOf(1024, {elementParam(pVideo), new MUCmdParam(true)}),
             (QJsonArray{e(7, QJsonObject{{strElementId, nId}, {QStringLiteral("controls"), false}})}));
    // As with images, the resource is read from the element, so a clip named only by the parameter
    // gives -1.
    QCOMPARE(formOf(1026, {elementParam(pVideo), new MUCmdParam(pClip, false)}), (QJsonArray{e(1, nId), e(1, -1)}));
    pVideo->setMediaResource(pClip);
    QCOMPARE(formOf(1026, {elementParam(pVideo), new MUCmdParam(pClip, false)}),
             (QJsonArray{e(1, nId), e(1, pClip->getId())}));
    // An image is no media element: nothing to redraw.
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    QCOMPARE(formOf(1026, {elementParam(pImage), new MUCmdParam(pClip, false)}), QJsonArray());
}

void TestElementForms::htmlWidgetForms()
{
    Fixture f;
    auto *pWidget = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    const int nId = pWidget->getId();
    pWidget->setUrl(QStringLiteral("https://a.example/"));
    pWidget->setSrcHTML(QStringLiteral("<b>x</b>"));
    // Says true while the widget does not use a resource; the form is expected to send the
    // widget's own false.
    QList<MUCmdParam *> lsSource{elementParam(pWidget), new MUCmdParam(QStringLiteral("old")), new MUCmdParam(true)};
    // The kind of the third record follows the flag: a string with the address when the widget
    // does not use a resource, an integer with the resource id when it does.
    QCOMPARE(formOf(1032, lsSource), (QJsonArray{e(1, nId), e(4, false), e(5, QStringLiteral("https://a.example/"))}));
    pWidget->setUseResource(true);
    // The widget now uses a resource but none is set, so the id is -1; the address is not sent in
    // its place.
    QCOMPARE(formOf(1032, {elementParam(pWidget), new MUCmdParam(QStringLiteral("old")), new MUCmdParam(false)}),
             (QJsonArray{e(1, nId), e(4, true), e(1, -1)}));
    MUResource *pPage = addResource(f.document, QStringLiteral("p.html"), MUResource::ResourceHtml);
    pWidget->setHTMLResource(pPage);
    QCOMPARE(formOf(1032, {elementParam(pWidget), new MUCmdParam(QStringLiteral("old")), new MUCmdParam(false)}),
             (QJsonArray{e(1, nId), e(4, true), e(1, pPage->getId())}));
    QCOMPARE(formOf(1033, {elementParam(pWidget), new MUCmdParam(QStringLiteral("old"))}),
             (QJsonArray{e(1, nId), e(5, QStringLiteral("<b>x</b>"))}));
    // This form carries the id alone.
    QCOMPARE(formOf(1034, {elementParam(pWidget)}), (QJsonArray{e(1, nId)}));
}

void TestElementForms::freeFormPath_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("path") << 1037;
    QTest::newRow("arrows") << 1039;
}

void TestElementForms::freeFormPath()
{
    QFETCH(int, nId);
    Fixture f;
    MUElement *pShape = f.add(MU::ElementFreeForm);
    auto *pRecord = qobject_cast<MUFreeFormShapeProperty *>(pShape->getLayoutProperty(kBase));
    // The cast gives null if the layout record is of another class, and the test must stop here
    // before pRecord is used.
    QVERIFY(pRecord);
    QJsonObject joRecord;
    pRecord->serializeToExport(joRecord, true, false, pShape->pageFontKinds());
    QCOMPARE(formOf(nId, {elementParam(pShape), new MUCmdParam(0)}), (QJsonArray{e(1, pShape->getId()), e(7, joRecord)}));
    MUElement *pDiv = f.add(MU::ElementDiv);
    // A div has no free-form record, so the whole array is empty and not even the id is sent.
    QCOMPARE(formOf(nId, {elementParam(pDiv), new MUCmdParam(0)}), QJsonArray());
}

void TestElementForms::savedValue()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->getBorder(kWide)->setWidth(7);
    pDiv->setOpacity(0.3, kWide);
    pDiv->setCurrentLayoutID(kWide);
    // Tries one value from a style group, the border width, and one kept on the element itself,
    // the opacity.
    for (int nProperty : {int(MU::PropBorderWidth), int(MU::PropOpacity)}) {
        const auto eProperty = static_cast<MU::ElementProperty>(nProperty);
        // The element id is put in first and serializeSavedValueToExport adds the value to the
        // same object, with the unit that belongs to the property on that layout.
        QJsonObject joValue{{QStringLiteral("el"), pDiv->getId()}};
        MUKeyframe::serializeSavedValueToExport(joValue, eProperty, MUKeyframe::getPropUnitSign(pDiv, eProperty, kWide),
                                                nProperty == MU::PropOpacity ? QVariant(0.3) : QVariant(7));
        // The last parameter, 1, is the replaced value. The form is expected to send what the
        // layout holds now, 7 for the width and 0.3 for the opacity.
        QCOMPARE(formOf(1040, {elementParam(pDiv), new MUCmdParam(nProperty), layoutParam(kWide), new MUCmdParam(QVariant(1))}),
                 (QJsonArray{e(7, joValue)}));
    }
    QCOMPARE(pDiv->getCurrentLayoutID(), kWide);
    // A scene is addressed without an id.
    f.pScene->setPerspectiveX(0.2);
    QJsonObject joScene{{QStringLiteral("el"), 0}};
    MUKeyframe::serializeSavedValueToExport(joScene, MU::PropPerspectiveOriginX,
                                            MUKeyframe::getPropUnitSign(f.pScene, MU::PropPerspectiveOriginX, kBase),
                                            QVariant(0.2));
    QCOMPARE(formOf(1040, {elementParam(f.pScene), new MUCmdParam(int(MU::PropPerspectiveOriginX)), layoutParam(kBase),
                           new MUCmdParam(QVariant(1))}),
             (QJsonArray{e(7, joScene)}));
}

void TestElementForms::savedValueWithoutTarget()
{
    Fixture f;
    MUElement *pText = f.add(MU::ElementText);
    pText->setCurrentLayoutID(kWide);
    // A text element has no corner radius to read, so there is no value and nothing is sent.
    QCOMPARE(formOf(1040, {elementParam(pText), new MUCmdParam(int(MU::PropTopLeftRadius)), layoutParam(kBase),
                           new MUCmdParam(QVariant(1))}),
             QJsonArray());
    // The property number is given as a string here and one record still comes out; only the count
    // is checked, not its content.
    QCOMPARE(formOf(1040, {elementParam(pText), new MUCmdParam(QStringLiteral("14")), layoutParam(kBase),
                           new MUCmdParam(QVariant(1))}).size(),
             1);
    // Both calls named the base layout while the wide one was shown, so this catches a form that
    // switches layouts to read a value and does not switch back.
    QCOMPARE(pText->getCurrentLayoutID(), kWide);
}

void TestElementForms::perspective()
{
    Fixture f;
    f.pScene->setPerspectiveX(0.5, kWide);
    f.pScene->setPerspectiveY(0.5, kWide);
    f.pScene->setPerspectiveZ(1200, kWide);
    // Would be sent as 10 if the form read the base layout and not the shown one.
    f.pScene->setPerspectiveX(0.1, kBase);
    f.pScene->setCurrentLayoutID(kWide);
    QList<MUCmdParam *> ls{sceneParam(f.pScene), new MUCmdParam(QMap<int, bool>()), new MUCmdParam(1), new MUCmdParam(0),
                           new MUCmdParam(94), new MUCmdParam(0.1)};
    // The two origins are sent as percentages, 0.5 as 50, while the depth of 1200 goes out
    // unchanged. No id is sent with them.
    QCOMPARE(formOf(1045, ls), (QJsonArray{e(8, QJsonArray{50, 50, 1200})}));
    // The same scene passed as an element parameter gives nothing: this form wants a scene
    // parameter in first place.
    QCOMPARE(formOf(1045, {elementParam(f.pScene)}), QJsonArray());
}

void TestElementForms::announcedAfterEachRun()
{
    // The page is told the value the shown layout has after each run.
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setOpacity(0.9, kWide);
    pDiv->setCurrentLayoutID(kWide);
    // Has to be listening before the command runs, as the messages are collected while redo and
    // undo take place.
    MessageLog log(&f.document);
    // The list holds the element, the new opacity, a map naming the property, and the two halves
    // of the layout key as separate integers.
    MUCommand *pCommand = f.command(f.action(1003, {elementParam(pDiv), new MUCmdParam(0.5),
                                                    new MUCmdParam(QMap<int, bool>{{MU::PropOpacity, false}}),
                                                    new MUCmdParam(kWide.first), new MUCmdParam(kWide.second)}));
    pCommand->redo();
    pCommand->undo();
    QList<QJsonArray> lsForms;
    // Keeps only the forms of this command, in the order they were sent: first redo, then undo.
    for (const LoggedMessage &message : log.messages())
        if (message.nCmd == 1003)
            lsForms << message.joForm.value(QStringLiteral("params")).toArray();
    const int nId = pDiv->getId();
    // Five parameters give five records. After redo the form carries the new 0.5 and after undo
    // the earlier 0.9, in each case what the element shows at that moment.
    QCOMPARE(lsForms, (QList<QJsonArray>{QJsonArray{e(1, nId), e(2, 0.5), e0(), e0(), e0()},
                                         QJsonArray{e(1, nId), e(2, 0.9), e0(), e0(), e0()}}));
    delete pCommand;
}

MUREL_TEST(TestElementForms)
#include "tst_elementforms.moc"
