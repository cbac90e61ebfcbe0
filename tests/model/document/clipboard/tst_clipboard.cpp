/*
 * Exercises copying elements and event handlers to the system clipboard, the checks made when they
 * are read back, and the paste offset kept for each scene. The copy tests build a document, mark a
 * selection with selectOnly, copy through MUClipBoard's single instance and then look at the
 * clipboard's bytes and at the source document and scene the instance remembers. The
 * malformed-data tests copy nothing: their rows mostly spoil a known good entry in one place and
 * hand the bytes to the static readers.
 */
#include "testregistry.h"

#include "clipfixtures.h"

#include "model/animation/muanimation.h"
#include "model/document/muclipboard.h"
#include "model/document/mueventlistener.h"

#include <QJsonObject>
#include <QMimeData>
#include <QtTest>

#include <cmath>

class TestClipBoard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void copyPutsElementsOnClipboard();
    void globalPositionAddsAncestors();
    void animationsPerLayout();
    void copyWithoutSelectionDoesNothing();
    void pasteOffsetSequence();
    void copyResetsOtherScenes();
    void offsetForgottenWithItsScene();
    void sourceClearedWhenDocumentGoes();
    void pastingElementsNeedsTheSourceOnlyForOurOwnData();
    void eventHandlersOfElementOrScene();
    void eventHandlersRefusedForSeveral();
    void malformedElementData_data();
    void malformedElementData();
    void malformedEventData_data();
    void malformedEventData();
};

// The clipboard and the instance both outlive a test function, so both are reset here. Qt Test
// runs this before each data row as well. Tests rely on it when they take an empty clipboard or an
// unset source document as proof that a call did nothing.
void TestClipBoard::init()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    MUClipBoard::destroyInstance();
}

void TestClipBoard::copyPutsElementsOnClipboard()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    MUElement *pFirst = appendElement(pScene, MU::ElementDiv, 5, 6);
    MUElement *pSecond = appendElement(pScene, MU::ElementDiv, 50, 60);
    appendElement(pScene, MU::ElementDiv, 0, 0);
    // The third element was appended without keeping its pointer and stays unselected; the count
    // of 2 below shows that it is left out.
    selectOnly(pScene, {pFirst, pSecond});

    MUClipBoard::getInstance()->copyElements(&doc);

    const QByteArray baData = clipboardBytes("murel-element");
    QVERIFY(!baData.isEmpty());
    const QJsonArray jaElements = fromBinary(baData);
    QCOMPARE(jaElements.size(), 2);
    // The copy adds keys of its own to an entry, so the loop walks the keys of the element's plain
    // serialization instead of comparing whole objects. "children" is left out there and checked
    // separately below.
    QJsonObject joExpected;
    pFirst->serialize(joExpected);
    const QJsonObject joFirst = jaElements.at(0).toObject();
    QCOMPARE(joFirst.value("id").toInt(), pFirst->getId());
    QCOMPARE(jaElements.at(1).toObject().value("id").toInt(), pSecond->getId());
    // The element's own project JSON is carried unchanged.
    for (auto it = joExpected.constBegin(); it != joExpected.constEnd(); ++it) {
        if (it.key() != QLatin1String("children"))
            QCOMPARE(joFirst.value(it.key()), it.value());
    }
    // These keys are checked apart from the element's own JSON. "anims" is present but empty,
    // since no animation was added for this element; the reader refuses an entry without it.
    QCOMPARE(joFirst.value("currentBreakpoint").toArray(), (QJsonArray{0, 0}));
    QCOMPARE(joFirst.value("anims").toArray(), QJsonArray());
    QCOMPARE(joFirst.value("children").toArray(), QJsonArray());
    QCOMPARE(MUClipBoard::getInstance()->getClipboardSourceDocument(), &doc);
    QCOMPARE(MUClipBoard::getInstance()->getClipboardSourceScene(), pScene);

    // What was written passes the paste side's checks.
    QJsonArray jaRead;
    QVERIFY(MUClipBoard::readElementData(QGuiApplication::clipboard()->mimeData(), jaRead));
    QCOMPARE(jaRead, jaElements);
}

void TestClipBoard::globalPositionAddsAncestors()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    MUElement *pOuter = appendElement(pScene, MU::ElementGroup, 100, 1000);
    MUElement *pInner = appendElement(pScene, MU::ElementGroup, 20, 200, pOuter);
    MUElement *pLeaf = appendElement(pScene, MU::ElementDiv, 3, 30, pInner);
    // selectOnly marks pInner and pOuter as well, being ancestors of the leaf. The single entry
    // checked below shows that the copy takes the leaf and not the groups around it.
    selectOnly(pScene, {pLeaf});

    MUClipBoard::getInstance()->copyElements(&doc);

    const QJsonArray jaElements = fromBinary(clipboardBytes("murel-element"));
    QCOMPARE(jaElements.size(), 1);
    const QJsonObject joLeaf = jaElements.at(0).toObject();
    QCOMPARE(joLeaf.value("id").toInt(), pLeaf->getId());
    // Each level adds its own digit: 3 + 20 + 100 = 123 and 30 + 200 + 1000 = 1230. An ancestor
    // left out or counted twice would therefore show in the sum. The literal checks settle the
    // expected values before the clipboard's are compared with them.
    const double dLeft = pLeaf->getComputedLeft() + pInner->getComputedLeft() + pOuter->getComputedLeft();
    const double dTop = pLeaf->getComputedTop() + pInner->getComputedTop() + pOuter->getComputedTop();
    QCOMPARE(dLeft, 123.0);
    QCOMPARE(dTop, 1230.0);
    QCOMPARE(joLeaf.value("globalLeft").toDouble(), dLeft);
    QCOMPARE(joLeaf.value("globalTop").toDouble(), dTop);
}

void TestClipBoard::animationsPerLayout()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    MUElement *pGroup = appendElement(pScene, MU::ElementGroup, 0, 0);
    MUElement *pChild = appendElement(pScene, MU::ElementDiv, 0, 0, pGroup);
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    // The timeline has to come from the scene's defaults; without this check a null one would be
    // dereferenced on the next line.
    QVERIFY(pTimeline);
    pTimeline->addAnimation(new MUAnimation(pChild), qMakePair(0, 0));
    // Only the group is selected. The animated child must travel inside the group's "children",
    // and its animation must be listed with the child, not with the group.
    selectOnly(pScene, {pGroup});

    MUClipBoard::getInstance()->copyElements(&doc);

    const QJsonArray jaElements = fromBinary(clipboardBytes("murel-element"));
    QCOMPARE(jaElements.size(), 1);
    const QJsonObject joGroup = jaElements.at(0).toObject();
    QCOMPARE(joGroup.value("anims").toArray(), QJsonArray());
    const QJsonArray jaChildren = joGroup.value("children").toArray();
    QCOMPARE(jaChildren.size(), 1);
    const QJsonObject joChild = jaChildren.at(0).toObject();
    QCOMPARE(joChild.value("id").toInt(), pChild->getId());
    // A global position belongs to the outermost entries only; a nested child carries none.
    QVERIFY(!joChild.contains("globalLeft"));
    QCOMPARE(joChild.value("children").toArray(), QJsonArray());
    const QJsonArray jaAnims = joChild.value("anims").toArray();
    QCOMPARE(jaAnims.size(), 1);
    QJsonObject joExpected;
    // The expected entry is the animation's own JSON plus the pair it was added under, split into
    // h_id and v_id. Whole objects are compared, so an additional key would fail as well.
    pTimeline->getAnimation(pChild, qMakePair(0, 0))->serialize(joExpected);
    joExpected.insert("h_id", 0);
    joExpected.insert("v_id", 0);
    QCOMPARE(jaAnims.at(0).toObject(), joExpected);
}

void TestClipBoard::copyWithoutSelectionDoesNothing()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    appendElement(pScene, MU::ElementDiv, 0, 0);
    selectOnly(pScene, {});
    // Neither an empty selection nor a null document may write. Both calls come before the checks,
    // so one set of checks covers the two.
    MUClipBoard::getInstance()->copyElements(&doc);
    MUClipBoard::getInstance()->copyElements(nullptr);
    QVERIFY(clipboardBytes("murel-element").isEmpty());
    QVERIFY(!MUClipBoard::getInstance()->getClipboardSourceDocument());
}

void TestClipBoard::pasteOffsetSequence()
{
    MUDocument doc;
    MUScene *pA = appendScene(doc, QStringLiteral("A"));
    MUScene *pB = appendScene(doc, QStringLiteral("B"));
    selectOnly(pA, {appendElement(pA, MU::ElementDiv, 100, 100)});
    MUSceneManager *pManager = doc.getSceneManager();
    MUClipBoard *pClip = MUClipBoard::getInstance();

    pClip->copyElements(&doc);
    // Copying twice in a row does not advance the offset: the first paste afterwards still gets
    // 10, not 20.
    pClip->copyElements(&doc);
    // Pastes into the copied scene never land on the original.
    QCOMPARE(pClip->getPasteOffset(pManager, pA->getId()), 10);
    // Asking for the offset also moves it on by 10 for the next paste, so the order and number of
    // these calls matter.
    QCOMPARE(pClip->getPasteOffset(pManager, pA->getId()), 20);
    QCOMPARE(pClip->getPasteOffset(pManager, pA->getId()), 30);
    pClip->copyElements(&doc);
    QCOMPARE(pClip->getPasteOffset(pManager, pA->getId()), 10);
    // The call above returned 10, so the loop covers 20 (n = 2) to 500 (n = 50). The step after
    // 500 wraps around to 0, and the one after that gives 10 again.
    for (int n = 2; n <= 50; ++n)
        QCOMPARE(pClip->getPasteOffset(pManager, pA->getId()), n * 10);
    QCOMPARE(pClip->getPasteOffset(pManager, pA->getId()), 0);
    QCOMPARE(pClip->getPasteOffset(pManager, pA->getId()), 10);

    // Another scene starts at the copied positions.
    QCOMPARE(pClip->getPasteOffset(pManager, pB->getId()), 0);
    QCOMPARE(pClip->getPasteOffset(pManager, pB->getId()), 10);
    // No manager, or a scene the manager does not hold: no offset.
    QCOMPARE(pClip->getPasteOffset(nullptr, pA->getId()), 0);
    // Asked twice on purpose: a scene the manager holds would give 10 the second time, while an
    // unknown id must not start a count.
    QCOMPARE(pClip->getPasteOffset(pManager, 999), 0);
    QCOMPARE(pClip->getPasteOffset(pManager, 999), 0);
}

void TestClipBoard::copyResetsOtherScenes()
{
    MUDocument doc;
    MUScene *pA = appendScene(doc, QStringLiteral("A"));
    MUScene *pB = appendScene(doc, QStringLiteral("B"));
    MUElement *pElement = appendElement(pA, MU::ElementDiv, 0, 0);
    MUSceneManager *pManager = doc.getSceneManager();
    MUClipBoard *pClip = MUClipBoard::getInstance();
    QCOMPARE(pClip->getPasteOffset(pManager, pB->getId()), 0);
    QCOMPARE(pClip->getPasteOffset(pManager, pB->getId()), 10);
    selectOnly(pA, {pElement});
    // Scene B would be given 20 next. Copying from A starts B over as well, and at 0 instead of
    // 10, because B is not the scene copied from.
    pClip->copyElements(&doc);
    QCOMPARE(pClip->getPasteOffset(pManager, pB->getId()), 0);
}

void TestClipBoard::offsetForgottenWithItsScene()
{
    MUSymbol symbol;
    MUScene *pScene = appendScene(symbol, QStringLiteral("A"));
    const int nId = pScene->getId();
    MUSceneManager *pManager = symbol.getSceneManager();
    MUClipBoard *pClip = MUClipBoard::getInstance();
    // Puts the scene in the state a copy from it leaves, with 10 as the next offset, without
    // needing an element or a selection.
    pClip->resetPasteOffset(pManager, nId);
    QCOMPARE(pClip->getPasteOffset(pManager, nId), 10);

    // A new scene under the same id (as after a manager was replaced at the
    // same address) does not inherit the old scene's offset.
    pManager->detachScene(pScene);
    // Detached before it is deleted, so that the manager no longer holds the scene when it goes.
    delete pScene;
    auto *pNew = new MUScene();
    pNew->initDefault();
    // The id is set before the scene is added, and the comparison below confirms that the manager
    // kept it. Otherwise the offset checks would ask about an id that is not there and get 0 for
    // the wrong reason.
    pNew->setId(nId);
    pManager->addScene(pNew, 0);
    QCOMPARE(pNew->getId(), nId);
    // The old scene's next offset would have been 20; 0 shows that the new scene starts its own
    // count.
    QCOMPARE(pClip->getPasteOffset(pManager, nId), 0);
    QCOMPARE(pClip->getPasteOffset(pManager, nId), 10);

    // Offsets of a manager that goes are dropped with its scenes.
    auto *pOther = new MUSymbol();
    MUScene *pOtherScene = appendScene(*pOther, QStringLiteral("B"));
    pClip->resetPasteOffset(pOther->getSceneManager(), pOtherScene->getId());
    QCOMPARE(pClip->getPasteOffset(pOther->getSceneManager(), pOtherScene->getId()), 10);
    delete pOther;
    // The surviving manager is untouched.
    QCOMPARE(pClip->getPasteOffset(pManager, nId), 20);
}

void TestClipBoard::sourceClearedWhenDocumentGoes()
{
    // Created on the heap so that it can be deleted halfway through, while the clipboard still
    // holds what was copied from it.
    auto *pDoc = new MUDocument();
    MUScene *pScene = appendScene(*pDoc, QStringLiteral("A"));
    selectOnly(pScene, {appendElement(pScene, MU::ElementDiv, 0, 0)});
    MUClipBoard::getInstance()->copyElements(pDoc);
    QCOMPARE(MUClipBoard::getInstance()->getClipboardSourceDocument(), pDoc);
    MUClipBoard::ElementClip clip;
    // While the document lives, the paste gets the entries together with the document and scene
    // they came from.
    QVERIFY(MUClipBoard::getInstance()->readElementPaste(QGuiApplication::clipboard()->mimeData(), clip));
    QCOMPARE(clip.jaEntries.size(), 1);
    QCOMPARE(clip.pSourceDocument, pDoc);
    QCOMPARE(clip.pSourceScene, pScene);
    delete pDoc;
    QVERIFY(!MUClipBoard::getInstance()->getClipboardSourceDocument());
    QVERIFY(!MUClipBoard::getInstance()->getClipboardSourceScene());
    // The bytes outlive the document. The refusal that follows is therefore due to the missing
    // source and not to an empty clipboard.
    QVERIFY(!clipboardBytes("murel-element").isEmpty());
    // Our own data without its document: the copied resources are gone.
    MUClipBoard::ElementClip orphan;
    QVERIFY(!MUClipBoard::getInstance()->readElementPaste(QGuiApplication::clipboard()->mimeData(), orphan));
    QVERIFY(orphan.jaEntries.isEmpty());
}

void TestClipBoard::pastingElementsNeedsTheSourceOnlyForOurOwnData()
{
    const QString strElements = QString::fromLatin1(MUClipBoard::kElementMimeType);
    QVERIFY(!MUClipBoard::hasPasteableElements(nullptr));
    QMimeData text;
    text.setText(QStringLiteral("plain"));
    QVERIFY(!MUClipBoard::hasPasteableElements(&text));

    auto *pDoc = new MUDocument();
    MUScene *pScene = appendScene(*pDoc, QStringLiteral("A"));
    selectOnly(pScene, {appendElement(pScene, MU::ElementDiv, 0, 0)});
    MUClipBoard::getInstance()->copyElements(pDoc);
    QVERIFY(MUClipBoard::hasPasteableElements(QGuiApplication::clipboard()->mimeData()));
    // Both objects carry the same element bytes as the clipboard. One names a different process
    // and the other has no process mark, so only the mark can explain why they stay pasteable
    // after the document is deleted.
    QMimeData foreign;
    foreign.setData(strElements, clipboardBytes("murel-element"));
    foreign.setData(QString::fromLatin1(MUClipBoard::kProcessMimeType), "another-process");
    QMimeData unmarked;
    unmarked.setData(strElements, clipboardBytes("murel-element"));
    delete pDoc;
    QVERIFY(!MUClipBoard::hasPasteableElements(QGuiApplication::clipboard()->mimeData()));
    // Another program's data brings all it uses: no source document needed.
    QVERIFY(MUClipBoard::hasPasteableElements(&foreign));
    QVERIFY(MUClipBoard::hasPasteableElements(&unmarked));
}

namespace {
MUEventListener *listener(MUEventListener::EventType eEvent, MUEventListener::ActionType eAction)
{
    auto *pListener = new MUEventListener();
    pListener->setEventType(eEvent);
    pListener->setActionType(eAction);
    return pListener;
}
} // namespace

void TestClipBoard::eventHandlersOfElementOrScene()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    MUElement *pElement = appendElement(pScene, MU::ElementDiv, 0, 0);
    pElement->addEventListener(listener(MUEventListener::EventMouseClick, MUEventListener::ActionGoToUrl), -1);
    pScene->addEventListener(listener(MUEventListener::EventKeyDown, MUEventListener::ActionJumpToScene), -1);
    pScene->addEventListener(listener(MUEventListener::EventScroll, MUEventListener::ActionHideElement), -1);
    MUClipBoard *pClip = MUClipBoard::getInstance();

    selectOnly(pScene, {pElement});
    QVERIFY(pClip->copyAllEventActionsOfElement(&doc));
    QJsonArray jaExpected;
    // The cast selects the listener list's serialize, which fills an array; the element's own
    // serialize fills an object.
    static_cast<MUEventListenerList *>(pElement)->serialize(jaExpected);
    QCOMPARE(fromBinary(clipboardBytes("event-action-data")), jaExpected);
    QJsonArray jaRead;
    QVERIFY(MUClipBoard::readEventActionData(QGuiApplication::clipboard()->mimeData(), jaRead));
    QCOMPARE(jaRead, jaExpected);

    // With no element selected, the handlers of the scene itself are copied.
    selectOnly(pScene, {});
    QVERIFY(pClip->copyAllEventActionsOfElement(&doc));
    QJsonArray jaScene;
    static_cast<MUEventListenerList *>(pScene)->serialize(jaScene);
    // Two handlers were added to the scene and one to the element. The count makes sure that the
    // comparison below is not between two empty arrays, nor with what the first copy left on the
    // clipboard.
    QCOMPARE(jaScene.size(), 2);
    QCOMPARE(fromBinary(clipboardBytes("event-action-data")), jaScene);
    QCOMPARE(pClip->getClipboardSourceScene(), pScene);
}

void TestClipBoard::eventHandlersRefusedForSeveral()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    MUElement *pFirst = appendElement(pScene, MU::ElementDiv, 0, 0);
    MUElement *pSecond = appendElement(pScene, MU::ElementDiv, 0, 0);
    // One element does have a handler, so the refusal below comes from two being selected and not
    // from having nothing to copy.
    pFirst->addEventListener(listener(MUEventListener::EventMouseClick, MUEventListener::ActionGoToUrl), -1);
    selectOnly(pScene, {pFirst, pSecond});
    MUClipBoard *pClip = MUClipBoard::getInstance();
    QVERIFY(!pClip->copyAllEventActionsOfElement(&doc));
    QVERIFY(!pClip->copyAllEventActionsOfElement(nullptr));
    // A refused copy leaves the clipboard and the remembered source as init set them.
    QVERIFY(clipboardBytes("event-action-data").isEmpty());
    QVERIFY(!pClip->getClipboardSourceDocument());
    QVERIFY(!pClip->getClipboardSourceScene());
}

namespace {
// An entry that passes all checks, for the rows to spoil. Its child has no id, global position or
// currentBreakpoint, and the "good" row still has to pass, so these are not demanded of nested
// elements.
QJsonObject goodEntry()
{
    return QJsonObject{{"type", int(MU::ElementDiv)},
                       {"id", 3},
                       {"globalLeft", 12.5},
                       {"globalTop", -4},
                       {"currentBreakpoint", QJsonArray{0, 0}},
                       {"anims", QJsonArray{QJsonObject{{"h_id", 0}, {"v_id", 0}}}},
                       {"children", QJsonArray{QJsonObject{{"type", int(MU::ElementText)},
                                                           {"anims", QJsonArray()},
                                                           {"children", QJsonArray()}}}}};
}

// A null value removes the key just as an undefined one does, so a row passing QJsonValue() tests
// a missing key, not a key holding null.
QJsonObject with(QJsonObject jo, const QString &strKey, const QJsonValue &jv)
{
    if (jv.isUndefined() || jv.isNull())
        jo.remove(strKey);
    else
        jo.insert(strKey, jv);
    return jo;
}

// Reading a child out of the array yields a copy, so the changed child has to be put back in a new
// "children" array to take effect.
QJsonObject childWith(const QString &strKey, const QJsonValue &jv)
{
    QJsonObject jo = goodEntry();
    QJsonObject joChild = jo.value("children").toArray().at(0).toObject();
    jo.insert("children", QJsonArray{with(joChild, strKey, jv)});
    return jo;
}

// Wraps an innermost group nDepth times, which gives nDepth + 1 levels: deepEntry(50) has 51. The
// keys required of an outermost entry are added last, once the nesting is done, so that only the
// outer group has them.
QJsonObject deepEntry(int nDepth)
{
    QJsonObject jo{{"type", int(MU::ElementGroup)}, {"anims", QJsonArray()}, {"children", QJsonArray()}};
    for (int i = 0; i < nDepth; ++i)
        jo = QJsonObject{{"type", int(MU::ElementGroup)}, {"anims", QJsonArray()}, {"children", QJsonArray{jo}}};
    return with(with(with(jo, "globalLeft", 0), "globalTop", 0), "currentBreakpoint", QJsonArray{0, 0});
}

// The caller owns the returned object; the tests below hold it in a QScopedPointer.
QMimeData *mimeWith(const char *pszFormat, const QByteArray &ba)
{
    auto *pData = new QMimeData();
    pData->setData(QString::fromLatin1(pszFormat), ba);
    return pData;
}
} // namespace

void TestClipBoard::malformedElementData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    const QJsonObject jo = goodEntry();
    QTest::newRow("good") << toBinary(QJsonArray{jo}) << true;
    // Must stay within MUClipBoard::kMaxDepth, so lowering that limit far enough would fail this
    // row. The entry has no id either, which shows that an id may be absent even though a bad one
    // is refused.
    QTest::newRow("deep but bounded") << toBinary(QJsonArray{deepEntry(50)}) << true;
    QTest::newRow("not binary JSON") << QByteArray("[{\"type\":5}]") << false;
    // Keeps the first 20 bytes of a real document and fills the rest with 0xff, so a check of the
    // header alone would not be enough to refuse it.
    QTest::newRow("garbage after header") << toBinary(QJsonArray{jo}).left(20) + QByteArray(40, '\xff') << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("empty array") << toBinary(QJsonArray()) << false;
    QTest::newRow("not objects") << toBinary(QJsonArray{1, 2}) << false;
    QTest::newRow("kind missing") << toBinary(QJsonArray{with(jo, "type", QJsonValue())}) << false;
    QTest::newRow("kind a scene") << toBinary(QJsonArray{with(jo, "type", int(MU::ElementScene))}) << false;
    QTest::newRow("kind out of range") << toBinary(QJsonArray{with(jo, "type", 12)}) << false;
    QTest::newRow("kind negative") << toBinary(QJsonArray{with(jo, "type", -1)}) << false;
    // A number with a fraction must not be rounded or cut to a valid kind.
    QTest::newRow("kind fraction") << toBinary(QJsonArray{with(jo, "type", 4.5)}) << false;
    QTest::newRow("kind text") << toBinary(QJsonArray{with(jo, "type", "5")}) << false;
    QTest::newRow("id negative") << toBinary(QJsonArray{with(jo, "id", -3)}) << false;
    // 1e12 is a whole number but does not fit a 32-bit int, whose largest value is 2147483647.
    QTest::newRow("id too big") << toBinary(QJsonArray{with(jo, "id", 1e12)}) << false;
    QTest::newRow("left missing") << toBinary(QJsonArray{with(jo, "globalLeft", QJsonValue())}) << false;
    QTest::newRow("top text") << toBinary(QJsonArray{with(jo, "globalTop", "1")}) << false;
    // The layout has to be exactly two numbers, neither of them negative; this row and the next
    // two break one of these conditions each.
    QTest::newRow("layout short") << toBinary(QJsonArray{with(jo, "currentBreakpoint", QJsonArray{0})}) << false;
    QTest::newRow("layout long") << toBinary(QJsonArray{with(jo, "currentBreakpoint", QJsonArray{0, 0, 0})}) << false;
    QTest::newRow("layout negative") << toBinary(QJsonArray{with(jo, "currentBreakpoint", QJsonArray{0, -1})})
                                     << false;
    QTest::newRow("anims missing") << toBinary(QJsonArray{with(jo, "anims", QJsonValue())}) << false;
    // An animation entry needs both halves of its layout pair; here v_id is missing.
    QTest::newRow("anim without layout")
        << toBinary(QJsonArray{with(jo, "anims", QJsonArray{QJsonObject{{"h_id", 0}}})}) << false;
    QTest::newRow("children not array") << toBinary(QJsonArray{with(jo, "children", QJsonObject())}) << false;
    QTest::newRow("child not object") << toBinary(QJsonArray{with(jo, "children", QJsonArray{7})}) << false;
    QTest::newRow("child kind bad") << toBinary(QJsonArray{childWith("type", 99)}) << false;
    QTest::newRow("child anims bad") << toBinary(QJsonArray{childWith("anims", QJsonArray{1})}) << false;
    // Built from the constant, so the row stays too deep when the limit is changed.
    QTest::newRow("too deep") << toBinary(QJsonArray{deepEntry(MUClipBoard::kMaxDepth + 1)}) << false;
    // One bad entry refuses the whole list, even behind a good one, where readActionData would
    // skip it and keep the rest.
    QTest::newRow("second entry bad") << toBinary(QJsonArray{jo, with(jo, "type", 8)}) << false;
}

void TestClipBoard::malformedElementData()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QScopedPointer<QMimeData> pData(mimeWith("murel-element", data));
    // A marker that no row contains: a refused read must leave the caller's array alone, and a
    // successful one must replace it instead of appending to it.
    const QJsonArray jaBefore{QStringLiteral("untouched")};
    QJsonArray jaOut = jaBefore;
    QCOMPARE(MUClipBoard::readElementData(pData.data(), jaOut), valid);
    if (valid)
        QCOMPARE(jaOut, fromBinary(data));
    else
        QCOMPARE(jaOut, jaBefore);
    // Another format or no data at all is never read.
    QScopedPointer<QMimeData> pOther(mimeWith("event-action-data", data));
    QVERIFY(!MUClipBoard::readElementData(pOther.data(), jaOut));
    QVERIFY(!MUClipBoard::readElementData(nullptr, jaOut));
}

void TestClipBoard::malformedEventData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    // The rows below change one key of this entry each. Both its numbers have to be known types,
    // and action_data has to be an object.
    const QJsonObject jo{{"event", 100}, {"action", 101}, {"event_value", QJsonObject()}, {"action_data", QJsonObject{{"url", "x"}}}};
    // The same handler twice is accepted; duplicates are not filtered out.
    QTest::newRow("good") << toBinary(QJsonArray{jo, jo}) << true;
    QTest::newRow("not binary JSON") << QByteArray("[]") << false;
    QTest::newRow("empty array") << toBinary(QJsonArray()) << false;
    QTest::newRow("not objects") << toBinary(QJsonArray{"a"}) << false;
    QTest::newRow("unknown event") << toBinary(QJsonArray{with(jo, "event", 99)}) << false;
    QTest::newRow("event missing") << toBinary(QJsonArray{with(jo, "event", QJsonValue())}) << false;
    QTest::newRow("unknown action") << toBinary(QJsonArray{with(jo, "action", 8)}) << false;
    QTest::newRow("action text") << toBinary(QJsonArray{with(jo, "action", "101")}) << false;
    QTest::newRow("action data array") << toBinary(QJsonArray{with(jo, "action_data", QJsonArray())}) << false;
}

void TestClipBoard::malformedEventData()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QScopedPointer<QMimeData> pData(mimeWith("event-action-data", data));
    QJsonArray jaOut;
    QCOMPARE(MUClipBoard::readEventActionData(pData.data(), jaOut), valid);
    // The array starts empty, so this also shows that a refused read hands out no entries it had
    // already accepted.
    QCOMPARE(jaOut.isEmpty(), !valid);
}

// The test class is declared in a .cpp file, so the moc output has to be included after it for the
// code behind Q_OBJECT to be built.
MUREL_TEST(TestClipBoard)
#include "tst_clipboard.moc"
