/*
 * Checks that elements which can hold a project resource (images, HTML widgets, symbol instances),
 * and texts and divs beside them, keep their values and their resource when cloned or saved and
 * read back. Usage counts are followed through create, clone, detach, remap and delete, and must
 * come out exact. The shared tests build a Project, let makeFilled set up an element of the row's
 * kind and compare its JSON or the counts before and after. A Project has to be declared ahead of
 * the elements using it, so that they are destroyed first and release resources that still exist;
 * managerGoneFirst reverses that order on purpose.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "kindsfixtures.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/mudiv.h"
#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/musymbolelement.h"
#include "model/elements/mutext.h"

#include <QtTest>

#include <functional>

namespace {


// Project resources of each type the kinds use: image 1, page 2, symbol 3,
// image 4, audio 5.
struct Project
{
    // The ids are part of the tests: the parse rows name them as numbers and the export checks
    // expect 2 for the page and 3 for the symbol. Two images exist so that a fallback to image 4
    // can be told from one to image 1.
    Project()
    {
        pImage = addResource(manager, MUResource::ResourceImage, 1);
        pHtml = addResource(manager, MUResource::ResourceHtml, 2);
        pSymbol = addResource(manager, MUResource::ResourceSymbol, 3);
        pLastImage = addResource(manager, MUResource::ResourceImage, 4);
        pAudio = addResource(manager, MUResource::ResourceAudio, 5);
    }
    // One count per resource in the manager's id map, so a single comparison also notices a count
    // that went to the wrong resource. A new project gives five zeros.
    QList<int> counts() const
    {
        QList<int> lsCounts;
        for (MUResource *pResource : manager.getIdResourceMap())
            lsCounts.append(pResource->getUsageCount());
        return lsCounts;
    }
    MUResourceManager manager{nullptr};
    MUResource *pImage = nullptr;
    MUResource *pHtml = nullptr;
    MUResource *pSymbol = nullptr;
    MUResource *pLastImage = nullptr;
    MUResource *pAudio = nullptr;
};

// A new element of the kind showing the resource of its type, with a
// second layout and some values of its own.
MUElement *makeFilled(MU::ElementType eType, Project &project)
{
    // The caller has to take over the returned element, with a scoped pointer or by adding it to a
    // group. Its resource, if it has one, stands at a count of 1 afterwards.
    MUElement *pElement = createKind(eType);
    pElement->setName(QStringLiteral("Item"));
    pElement->setId(12);
    // The wide record starts as a copy of the base one, so the values set for kWide below are
    // exactly where the two layouts differ. A save that mixed up the layouts would therefore show.
    pElement->addLayoutProperty(pElement->getLayoutProperty(kBase)->clone(), kWide);
    pElement->setOpacity(0.5, kWide);
    // Without this the wide layout's 0.5 would still be marked as inherited from the base.
    pElement->setInherit(MU::PropOpacity, false, kWide);
    switch (eType) {
    case MU::ElementImage: {
        auto *pImage = static_cast<MUImage *>(pElement);
        pImage->setImageResource(project.pImage);
        pImage->setBgImageX(0.25, kWide);
        pImage->setBgImageUnitX(MU::UnitPercent, kWide);
        pImage->setAlt(QStringLiteral("logo"), kBase);
        break;
    }
    case MU::ElementHTMLWidget: {
        auto *pWidget = static_cast<MUHTMLWidget *>(pElement);
        // The flag decides what is saved: with it off the resource id is left out, and roundTrip
        // would read back a widget without its page.
        pWidget->setUseResource(true);
        pWidget->setHTMLResource(project.pHtml);
        pWidget->setSrcHTML(QStringLiteral("<p>hello</p>"));
        break;
    }
    case MU::ElementSymbol: {
        auto *pInstance = static_cast<MUSymbolElement *>(pElement);
        pInstance->setSymbolResource(project.pSymbol);
        pInstance->setAutoplay(true);
        break;
    }
    case MU::ElementText:
    case MU::ElementDiv: {
        // Texts and divs share this unchecked cast, so it holds only as long as the div kind is a
        // MUText too.
        auto *pText = static_cast<MUText *>(pElement);
        pText->setInnerHtml(QStringLiteral("<b>Title</b>"), kWide);
        pText->setFontFamily(QStringLiteral("Georgia, serif"));
        pText->setHighlightColor(QColor(10, 20, 30, 40));
        pText->setHAlignment(Qt::AlignRight, kWide);
        break;
    }
    default:
        break;
    }
    return pElement;
}

// Gives null for texts and divs, which the tests take as the sign that there is no count to
// follow. The order of the casts does not matter for symbol instances, since symbolLayoutSize
// checks that they are no MUImage.
MUResource *resourceOf(MUElement *pElement)
{
    if (auto *pImage = qobject_cast<MUImage *>(pElement))
        return pImage->getImageResource();
    if (auto *pWidget = qobject_cast<MUHTMLWidget *>(pElement))
        return pWidget->getHTMLResource();
    if (auto *pInstance = dynamic_cast<MUSymbolElement *>(pElement))
        return pInstance->getSymbolResource();
    return nullptr;
}

} // namespace

// The slots keep no state in the object: what a test needs it builds itself, so the counts start
// from zero and the slots may run in any order.
class TestResourceElementKinds : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test does not run a slot ending in _data as a test. This one is the common table that the
    // four one-line _data slots below hand on to their own tests.
    void kinds_data();
    void roundTrip_data() { kinds_data(); }
    void roundTrip();
    void countsAfterCreateCloneDelete_data() { kinds_data(); }
    void countsAfterCreateCloneDelete();
    void detachAttachRepeated_data() { kinds_data(); }
    void detachAttachRepeated();
    void resourceMaps_data() { kinds_data(); }
    void resourceMaps();
    void managerGoneFirst();
    void widgetDefaultsAndJson();
    void widgetParse_data();
    void widgetParse();
    void widgetWithoutAnyImageKept();
    void symbolParse_data();
    void symbolParse();
    void symbolAutoplayExport_data();
    void symbolAutoplayExport();
    void symbolLayoutSize();
    void symbolMapIgnoresFills();
};

// The kinds travel as int and are cast back in the tests. Text and div hold no resource, so
// detachAttachRepeated and resourceMaps skip those two rows.
void TestResourceElementKinds::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("image") << int(MU::ElementImage);
    QTest::newRow("html widget") << int(MU::ElementHTMLWidget);
    QTest::newRow("text") << int(MU::ElementText);
    QTest::newRow("div") << int(MU::ElementDiv);
    QTest::newRow("symbol") << int(MU::ElementSymbol);
}

// Saves a group holding the element, reads it into a second group and saves that again. Going
// through a group matters, because its parse must create the child from the saved "type" number;
// parsing into an element made by hand would not test that.
void TestResourceElementKinds::roundTrip()
{
    QFETCH(int, kind);
    Project project;
    QScopedPointer<MUElement> pGroup(createKind(MU::ElementGroup));
    MUElement *pElement = makeFilled(MU::ElementType(kind), project);
    pGroup->addChild(pElement, -1);
    const QJsonObject joSaved = projectJson(pGroup.data());
    QCOMPARE(joSaved.value("children").toArray().at(0).toObject().value("type").toInt(), kind);

    QScopedPointer<MUElement> pRead(createKind(MU::ElementGroup));
    // Reading with the same manager makes the saved id lead to the same resource object, which is
    // why the check below can compare pointers.
    QVERIFY(pRead->parse(joSaved, &project.manager));
    QCOMPARE(pRead->getChildren().size(), 1);
    MUElement *pReadElement = pRead->getChildren().first();
    QCOMPARE(pReadElement->getType(), MU::ElementType(kind));
    QCOMPARE(resourceOf(pReadElement), resourceOf(pElement));
    QCOMPARE(jsonText(projectJson(pRead.data())), jsonText(joSaved));

    // The runtime objects agree as well.
    QJsonObject joExport;
    QJsonObject joReadExport;
    // The flags stand for canvas off and events on, the one combination in which a symbol instance
    // exports its autoplay as true, so a lost autoplay shows here as well.
    pElement->serializeToExport(joExport, false, true);
    pReadElement->serializeToExport(joReadExport, false, true);
    QCOMPARE(jsonText(joReadExport), jsonText(joExport));
}

// Follows one resource's count through an element's life: 1 once filled, 2 while a clone lives, 1
// after it, still 1 after a detached clone is gone, 2 with a parsed twin, and the starting value
// after the block.
void TestResourceElementKinds::countsAfterCreateCloneDelete()
{
    QFETCH(int, kind);
    Project project;
    const QList<int> lsStart = project.counts();
    {
        QScopedPointer<MUElement> pElement(makeFilled(MU::ElementType(kind), project));
        MUResource *pResource = resourceOf(pElement.data());
        const int nOwn = pResource ? 1 : 0;
        if (pResource)
            QCOMPARE(pResource->getUsageCount(), 1);
        {
            QScopedPointer<MUElement> pCopy(pElement->clone());
            QCOMPARE(pCopy->getType(), MU::ElementType(kind));
            QCOMPARE(resourceOf(pCopy.data()), pResource);
            if (pResource)
                QCOMPARE(pResource->getUsageCount(), 1 + nOwn);
            // Equal project JSON shows that the clone took over the second layout and the kind's
            // own values, not just the resource.
            QCOMPARE(jsonText(projectJson(pCopy.data())), jsonText(projectJson(pElement.data())));
        }
        if (pResource)
            QCOMPARE(pResource->getUsageCount(), 1);

        // A copy taken out of the project (detached) gives nothing back twice.
        QScopedPointer<MUElement> pDetached(pElement->clone());
        // The clone raised the count to 2 and the detach lowers it to 1. Deleting the clone must
        // then leave it there; a second release would take away the count that pElement still
        // holds.
        pDetached->detachResources();
        pDetached.reset();
        if (pResource)
            QCOMPARE(pResource->getUsageCount(), 1);

        // Parsing into a copy moves its count, it does not add one.
        QScopedPointer<MUElement> pRead(createKind(MU::ElementType(kind)));
        QVERIFY(pRead->parse(projectJson(pElement.data()), &project.manager));
        if (pResource)
            QCOMPARE(pResource->getUsageCount(), 2);
    }
    // The block has ended, so the original and the parsed element are gone. Comparing the whole
    // project also catches a count left on a resource that this kind never used.
    QCOMPARE(project.counts(), lsStart);
}

// Detaching and attaching must each be harmless when repeated, so the element has to know whether
// it currently holds its count.
void TestResourceElementKinds::detachAttachRepeated()
{
    QFETCH(int, kind);
    Project project;
    QScopedPointer<MUElement> pElement(makeFilled(MU::ElementType(kind), project));
    MUResource *pResource = resourceOf(pElement.data());
    if (!pResource)
        QSKIP("this kind holds no resource of its own");
    // The count goes from 1 to 0 with the first call and stays at 0 with the second.
    pElement->detachResources();
    pElement->detachResources();
    QCOMPARE(pResource->getUsageCount(), 0);
    // Attaching takes no argument, so the element must have remembered its resource while
    // detached. The count goes from 0 to 1 and not on to 2.
    pElement->attachResources();
    pElement->attachResources();
    QCOMPARE(pResource->getUsageCount(), 1);
    // Detached once more before it is destroyed, the element has nothing left to give back and the
    // count must end at 0, not below.
    pElement->detachResources();
    pElement.reset();
    QCOMPARE(pResource->getUsageCount(), 0);
}

// prepareResourceMap enters the element's resource as a key mapped to itself. A caller may then
// put another resource under that key, and updateResourceMap makes the element change over to it.
void TestResourceElementKinds::resourceMaps()
{
    QFETCH(int, kind);
    Project project;
    QScopedPointer<MUElement> pElement(makeFilled(MU::ElementType(kind), project));
    MUResource *pResource = resourceOf(pElement.data());
    if (!pResource)
        QSKIP("this kind holds no resource of its own");
    QMap<MUResource *, MUResource *> mapResources;
    pElement->prepareResourceMap(mapResources);
    QCOMPARE(mapResources.value(pResource), pResource);

    // Mapped to itself: nothing changes.
    pElement->updateResourceMap(mapResources);
    QCOMPARE(resourceOf(pElement.data()), pResource);
    QCOMPARE(pResource->getUsageCount(), 1);

    // Mapped to another resource: the count moves along.
    auto *pOther = addResource(project.manager, pResource->getType(), 40);
    mapResources[pResource] = pOther;
    pElement->updateResourceMap(mapResources);
    QCOMPARE(resourceOf(pElement.data()), pOther);
    QCOMPARE(pResource->getUsageCount(), 0);
    QCOMPARE(pOther->getUsageCount(), 1);

    // A resource that is not in the map stays.
    QMap<MUResource *, MUResource *> mapUnrelated{{project.pAudio, project.pAudio}};
    // QMap::value gives null for a key it lacks, so an update that took the answer unchecked would
    // strip the element of pOther here.
    pElement->updateResourceMap(mapUnrelated);
    QCOMPARE(resourceOf(pElement.data()), pOther);
}

// The manager lives on the heap so that it can be deleted while two elements still refer to its
// image.
void TestResourceElementKinds::managerGoneFirst()
{
    // At the end of a document the resources may go before the elements.
    auto *pManager = new MUResourceManager(nullptr);
    MUResource *pImageResource = addResource(*pManager, MUResource::ResourceImage, 1);
    QScopedPointer<MUElement> pImage(createKind(MU::ElementImage));
    static_cast<MUImage *>(pImage.data())->setImageResource(pImageResource);
    QScopedPointer<MUElement> pCopy(pImage->clone());
    QCOMPARE(pImageResource->getUsageCount(), 2);
    // From here pImageResource dangles and must not be read, which is why no count is compared any
    // more.
    delete pManager;
    pCopy.reset(); // must not touch the deleted resource
    pImage.reset();
}

// Takes one widget through three states: flag off, flag on, and flag on without a resource. The
// url and the resource stay set together at first, so the checks prove that the flag alone chooses
// which of them is written.
void TestResourceElementKinds::widgetDefaultsAndJson()
{
    Project project;
    QScopedPointer<MUElement> pElement(createKind(MU::ElementHTMLWidget));
    auto *pWidget = qobject_cast<MUHTMLWidget *>(pElement.data());
    QVERIFY(pWidget);
    QCOMPARE(pWidget->getBackground()->getFillStyle(), MUBackground::FillNone);
    QCOMPARE(pWidget->getBorder()->getStyle(), MUBorder::BorderSolid);
    QVERIFY(!pWidget->isUseResource());

    pWidget->setUrl(QStringLiteral("https://example.org/"));
    pWidget->setHTMLResource(project.pHtml);
    pWidget->setSrcHTML(QStringLiteral("<p>x</p>"));
    QJsonObject joSaved = projectJson(pWidget);
    QCOMPARE(joSaved.value("url").toString(), QStringLiteral("https://example.org/"));
    QVERIFY(!joSaved.contains("resourceId"));
    QCOMPARE(joSaved.value("useresource").toBool(), false);
    QCOMPARE(joSaved.value("srcdoc").toString(), QStringLiteral("<p>x</p>"));
    QJsonObject joExport;
    pWidget->serializeToExport(joExport, false, false);
    QVERIFY(!joExport.contains("rs"));
    QCOMPARE(joExport.value("url").toString(), QStringLiteral("https://example.org/"));
    QCOMPARE(joExport.value("srcdoc").toString(), QStringLiteral("<p>x</p>"));

    pWidget->setUseResource(true);
    joSaved = projectJson(pWidget);
    QVERIFY(!joSaved.contains("url"));
    QCOMPARE(joSaved.value("resourceId").toInt(), 2);
    joExport = QJsonObject();
    pWidget->serializeToExport(joExport, true, false);
    QCOMPARE(joExport.value("rs").toInt(), 2);
    QCOMPARE(joExport.value("useresource").toBool(), true);
    QVERIFY(!joExport.contains("url"));

    // Clearing the resource releases its count but leaves the flag on. The id is then written as
    // -1; a missing key would read as 0 and fail the check.
    pWidget->setHTMLResource(nullptr);
    QCOMPARE(project.pHtml->getUsageCount(), 0);
    QCOMPARE(projectJson(pWidget).value("resourceId").toInt(), -1);
}

// The column "chosen" is the id the widget must end up with, or -1 for none. Pages and images are
// accepted as they are. Audio 5 exists but has the wrong type, and a missing id names nothing, so
// both fall back to image 4.
void TestResourceElementKinds::widgetParse_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<int>("chosen");
    QTest::newRow("page") << QJsonObject{{"useresource", true}, {"resourceId", 2}} << 2;
    QTest::newRow("image") << QJsonObject{{"useresource", true}, {"resourceId", 1}} << 1;
    QTest::newRow("audio") << QJsonObject{{"useresource", true}, {"resourceId", 5}} << 4;
    QTest::newRow("missing id") << QJsonObject{{"useresource", true}} << 4;
    // Without the flag the id 2 is ignored and the url is used.
    QTest::newRow("no flag") << QJsonObject{{"resourceId", 2}, {"url", "a.html"}} << -1;
}

void TestResourceElementKinds::widgetParse()
{
    QFETCH(QJsonObject, object);
    QFETCH(int, chosen);
    Project project;
    QScopedPointer<MUElement> pElement(createKind(MU::ElementHTMLWidget));
    auto *pWidget = static_cast<MUHTMLWidget *>(pElement.data());
    QVERIFY(pWidget->parse(object, &project.manager));
    if (chosen < 0) {
        QVERIFY(!pWidget->getHTMLResource());
        QVERIFY(!pWidget->isUseResource());
        QCOMPARE(pWidget->getUrl(), QStringLiteral("a.html"));
    } else {
        QVERIFY(pWidget->getHTMLResource());
        QCOMPARE(pWidget->getHTMLResource()->getId(), chosen);
        // A count of exactly 1 also shows that the fallback did not take its image twice.
        QCOMPARE(pWidget->getHTMLResource()->getUsageCount(), 1);
    }
    // The widget has to go before the counts are compared, since it holds one until then.
    pElement.reset();
    QCOMPARE(project.counts(), (QList<int>{0, 0, 0, 0, 0}));
}

// With an audio as the sole resource there is nothing to fall back to. The widget must still stay
// in the tree with its name and its flag, and export -1 as its resource.
void TestResourceElementKinds::widgetWithoutAnyImageKept()
{
    MUResourceManager manager(nullptr);
    addResource(manager, MUResource::ResourceAudio, 12);
    const QJsonObject joWidget{{"type", 3}, {"name", "Frame"}, {"useresource", true}, {"resourceId", 12}};
    QScopedPointer<MUElement> pGroup(createKind(MU::ElementGroup));
    // Has to come before the parse that warns. Qt Test also fails the test if the announced
    // message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no usable resource"));
    QVERIFY(pGroup->parse(QJsonObject{{"children", QJsonArray{joWidget}}}, &manager));
    QCOMPARE(pGroup->getChildren().size(), 1);
    auto *pWidget = qobject_cast<MUHTMLWidget *>(pGroup->getChildren().first());
    QVERIFY(pWidget);
    QCOMPARE(pWidget->getName(), QStringLiteral("Frame"));
    QVERIFY(!pWidget->getHTMLResource());
    QVERIFY(pWidget->isUseResource());
    QJsonObject joExport;
    pWidget->serializeToExport(joExport, false, false);
    QCOMPARE(joExport.value("rs").toInt(), -1);
}

// Three ways to miss a symbol: an id of another type, an unknown id and no id. Unlike the widget,
// an instance takes no substitute.
void TestResourceElementKinds::symbolParse_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<bool>("resolved");
    QTest::newRow("symbol") << QJsonObject{{"resourceId", 3}, {"autoplay", true}} << true;
    QTest::newRow("image") << QJsonObject{{"resourceId", 1}, {"autoplay", true}} << false;
    QTest::newRow("unknown") << QJsonObject{{"resourceId", 77}, {"autoplay", true}} << false;
    QTest::newRow("missing") << QJsonObject{{"autoplay", true}} << false;
}

void TestResourceElementKinds::symbolParse()
{
    QFETCH(QJsonObject, object);
    QFETCH(bool, resolved);
    Project project;
    QJsonObject joInstance = object;
    joInstance.insert("type", 7);
    joInstance.insert("name", "Instance");
    QScopedPointer<MUElement> pGroup(createKind(MU::ElementGroup));
    // Announced just for the rows that warn, because an expected message that does not come would
    // fail the "symbol" row.
    if (!resolved)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no symbol resource"));
    QVERIFY(pGroup->parse(QJsonObject{{"children", QJsonArray{joInstance}}}, &project.manager));
    // The instance stays in the tree whether or not its symbol is found.
    QCOMPARE(pGroup->getChildren().size(), 1);
    auto *pInstance = dynamic_cast<MUSymbolElement *>(pGroup->getChildren().first());
    QVERIFY(pInstance);
    QCOMPARE(pInstance->getName(), QStringLiteral("Instance"));
    QVERIFY(pInstance->isAutoplay());
    QCOMPARE(pInstance->getSymbolResource(), resolved ? project.pSymbol : nullptr);
    // In the "image" row the id leads to an existing resource of the wrong type, so the check on
    // the image makes sure that the rejected candidate was not counted.
    QCOMPARE(project.pSymbol->getUsageCount(), resolved ? 1 : 0);
    QCOMPARE(project.pImage->getUsageCount(), 0);
    QJsonObject joExport;
    pInstance->serializeToExport(joExport, false, true);
    QCOMPARE(joExport.value("rs").toInt(), resolved ? 3 : -1);
}

// Autoplay is exported as true only for a document with events and off the canvas; the instance
// itself has it switched on in all four rows.
void TestResourceElementKinds::symbolAutoplayExport_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<bool>("events");
    QTest::addColumn<bool>("ap");
    QTest::newRow("exported document") << false << true << true;
    QTest::newRow("export without events") << false << false << false;
    QTest::newRow("canvas") << true << true << false;
    QTest::newRow("canvas without events") << true << false << false;
}

void TestResourceElementKinds::symbolAutoplayExport()
{
    QFETCH(bool, canvas);
    QFETCH(bool, events);
    QFETCH(bool, ap);
    Project project;
    QScopedPointer<MUElement> pElement(makeFilled(MU::ElementSymbol, project));
    QJsonObject joExport;
    pElement->serializeToExport(joExport, canvas, events);
    // A missing key would also read as false, so its presence is checked apart from its value.
    QVERIFY(joExport.value("ap").isBool());
    QCOMPARE(joExport.value("ap").toBool(), ap);
    QCOMPARE(joExport.value("rs").toInt(), 3);
}

void TestResourceElementKinds::symbolLayoutSize()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementSymbol));
    auto *pInstance = dynamic_cast<MUSymbolElement *>(pElement.data());
    QVERIFY(pInstance);
    QVERIFY(!qobject_cast<MUImage *>(pElement.data()));
    pInstance->setSizeW(799.9);
    pInstance->setSizeH(600);
    // The size is cut, not rounded: 799.9 gives 799, where rounding would give 800.
    QCOMPARE(pInstance->getSymbolLayoutSize(), QSize(799, 600));
    // Outside a scene, switching layouts only stores the layout.
    pInstance->setCurrentLayoutID(kWide);
    QCOMPARE(pInstance->getCurrentLayoutID(), kWide);
}

// An image in the background fill is not the instance's own resource, so the map must hold the
// symbol and nothing else.
void TestResourceElementKinds::symbolMapIgnoresFills()
{
    Project project;
    QScopedPointer<MUElement> pElement(makeFilled(MU::ElementSymbol, project));
    MUBackground *pFill = pElement->getBackground(kBase);
    pFill->setFillStyle(MUBackground::FillImage);
    pFill->setImageResource(project.pImage);
    QMap<MUResource *, MUResource *> mapResources;
    pElement->prepareResourceMap(mapResources);
    QCOMPARE(mapResources.keys(), (QList<MUResource *>{project.pSymbol}));
    pFill->setImageResource(nullptr);
}

MUREL_TEST(TestResourceElementKinds)
#include "tst_resourceelementkinds.moc"
