/*
 * Checks symbols and the commands that edit them. The symbol half covers stage sizes across
 * breakpoint layouts, cloning, and reading and writing symbol data with resources kept outside it.
 * The command half works upwards: parameters hold typed values and may own objects, actions carry
 * parameters and change the document, and commands run actions in order and announce them through
 * the document's dataChanged signal as view info objects. Several tests collect those
 * announcements in lists, because their order is part of what is checked.
 */
#include "testregistry.h"
#include "refusals.h"
#include "waits.h"

#include "docfixtures.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"

#include <QBuffer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtWidgets/QUndoStack>
#include <QtTest>

namespace {
// Adds a scene with default content behind the existing ones, by using the current scene count as
// the insert position. The scene is handed to the symbol's scene manager, so callers use the
// returned pointer without deleting it.
MUScene *appendScene(MUSymbol &symbol, const QString &strName)
{
    MUScene *pScene = new MUScene();
    pScene->initDefault();
    pScene->setName(strName);
    symbol.getSceneManager()->addScene(pScene, symbol.getSceneManager()->getScenes().size());
    return pScene;
}
} // namespace

class TestSymbolAndCommands : public QObject
{
    Q_OBJECT
private slots:
    void bestSize_data();
    void bestSize();
    void readingShowsTheBaseSizeOnTheBaseLayout_data();
    void readingShowsTheBaseSizeOnTheBaseLayout();
    void cloneSymbol();
    void symbolFile();
    void symbolFileInvalid();
    void firstSceneSelectedAfterReading();
    void cmdParamOwnership();
    void cmdParamJson();
    void updateViewInfoJson();
    void actionSkipFirstRedoAndRename();
    void commandMessagesAndOrder();
    void timelineRefreshAnnouncesCurrentTime();
    void symbolUuidChangedInsideSymbol();
};

void TestSymbolAndCommands::bestSize_data()
{
    QTest::addColumn<int>("stageW");
    QTest::addColumn<QList<int>>("hSizes");
    QTest::addColumn<QList<int>>("vSizes");
    QTest::addColumn<int>("shownW"); // set with the last breakpoint's layout shown; 0 for none
    QTest::addColumn<QSize>("expected");
    QTest::newRow("no breakpoints") << 800 << QList<int>() << QList<int>() << 0 << QSize(800, 600);
    // The widest breakpoint, 1024, is larger than the stage, yet the result stays 800: breakpoints
    // do not stretch the base size.
    QTest::newRow("breakpoints wider than the stage") << 800 << QList<int>({0, 768, 1024}) << QList<int>() << 0
                                                      << QSize(800, 600);
    QTest::newRow("stage wider") << 1200 << QList<int>({0, 768, 1024}) << QList<int>() << 0 << QSize(1200, 600);
    QTest::newRow("vertical") << 800 << QList<int>() << QList<int>({0, 900}) << 0 << QSize(800, 600);
    // The stage is set to 300 first, then to 580 while the 480 layout is shown. The base layout
    // must still report 300.
    QTest::newRow("another layout shown") << 300 << QList<int>({0, 480}) << QList<int>() << 580 << QSize(300, 600);
}

// The base layout's stage is the size the export plays, whatever the
// breakpoints and whatever layout shows now.
void TestSymbolAndCommands::bestSize()
{
    QFETCH(int, stageW);
    QFETCH(QList<int>, hSizes);
    QFETCH(QList<int>, vSizes);
    QFETCH(int, shownW);
    QFETCH(QSize, expected);
    MUSymbol symbol;
    symbol.setWidth(stageW);
    MUBreakpointManager *pManager = symbol.getBreakpointManager();
    for (int nSize : hSizes)
        pManager->addHorizontal(nSize, 0);
    for (int nSize : vSizes)
        pManager->addVertical(nSize, 0);
    if (shownW > 0) {
        // The order matters: the layout must be current before the width is set, so that 580
        // belongs to that layout and not to the base. The last id is the one for the last size
        // added.
        symbol.setResponsiveMode(true);
        symbol.setCurrentLayoutId(pManager->getHorizontalIds().last(), 0);
        symbol.setWidth(shownW);
        QCOMPARE(symbol.getWidth(), shownW);
    }
    // The pair (0, 0) asks for the base layout, not for the one that is shown.
    QCOMPARE(symbol.getBestSize(qMakePair(0, 0)), qMakePair(expected.width(), expected.height()));
}

// A file saved with another layout shown keeps that layout's stage beside
// the base size; opened with the base layout shown (Responsive off, or no
// layout current) the stage is the base size, and the next save says so.
void TestSymbolAndCommands::readingShowsTheBaseSizeOnTheBaseLayout_data()
{
    QTest::addColumn<bool>("bResponsive");
    QTest::addColumn<int>("nCurrentH");
    QTest::addColumn<QSize>("shown");
    // Layout 2 is recorded as current here, but with responsive mode off it must not count, so the
    // base size 300 x 250 wins over the saved 580.
    QTest::newRow("responsive off") << false << 2 << QSize(300, 250);
    QTest::newRow("no layout current") << true << 0 << QSize(300, 250);
    QTest::newRow("a layout shown") << true << 2 << QSize(580, 250);
}

void TestSymbolAndCommands::readingShowsTheBaseSizeOnTheBaseLayout()
{
    QFETCH(bool, bResponsive);
    QFETCH(int, nCurrentH);
    QFETCH(QSize, shown);
    // Each entry in "h" is an id followed by a size, so id 2 is the breakpoint at 480.
    // "hCurrentId" refers to the id, not to a position in the array.
    const QJsonObject joBreakpoints{{"responsiveMode", bResponsive},
                                    {"h", QJsonArray{QJsonArray{1, 0}, QJsonArray{2, 480}}},
                                    {"hCurrentId", nCurrentH},
                                    {"vCurrentId", 0},
                                    {"nextId", 3}};
    // "width" holds the shown layout's stage and "baseWidth" the base one. They differ, 580
    // against 300, so the test can tell which was taken; the heights are equal.
    const QJsonObject joFile{{"width", 580}, {"height", 250}, {"baseWidth", 300}, {"baseHeight", 250},
                             {"scenes", QJsonArray()}, {"layoutBreakpoints", joBreakpoints}};
    MUSymbol symbol;
    QVERIFY(symbol.loadDataWithoutResource(joFile));
    QCOMPARE(QSize(symbol.getWidth(), symbol.getHeight()), shown);
    QCOMPARE(QSize(symbol.getBaseWidth(), symbol.getBaseHeight()), QSize(300, 250));
    QJsonObject joSaved;
    QVERIFY(symbol.saveDataWithoutResource(joSaved));
    QCOMPARE(joSaved.value("width").toInt(), shown.width());
    QCOMPARE(joSaved.value("height").toInt(), shown.height());
    // The base size is written separately when it differs from the shown size. For 300 x 250
    // shown, "width" already says it and "baseWidth" is left out; for 580 x 250 it is needed.
    QCOMPARE(joSaved.contains("baseWidth"), shown != QSize(300, 250));
}

// Separates what a clone copies, what it resets and what it shares. Title, author, size,
// alignment, creation date, breakpoints and scenes are carried over; keywords, modifier, auto fit
// and document listeners start empty or off; the resource and function managers are the same
// objects as in the source.
void TestSymbolAndCommands::cloneSymbol()
{
    MUDocument doc;
    // These values differ from an empty or false state, so finding them empty in the clone proves
    // a reset and not merely an unset source.
    doc.setKeywords("k");
    doc.setModifiedBy("me");
    doc.setAutoFit(true);
    doc.setTitle("T");
    doc.setAuthor("A");
    doc.setWidth(640);
    doc.setAlignment(128);
    doc.getDocEvents()->addEventListener(new MUEventListener(), 0);
    doc.getBreakpointManager()->addHorizontal(500, 0);
    appendScene(doc, "One");
    appendScene(doc, "Two");

    MUSymbol *pClone = doc.clone();
    QVERIFY(pClone->getKeywords().isEmpty());
    QVERIFY(pClone->getModifiedBy().isEmpty());
    QVERIFY(!pClone->isAutoFit());
    QVERIFY(pClone->getDocEvents()->getEventListeners().isEmpty());
    QCOMPARE(pClone->getTitle(), QStringLiteral("T"));
    QCOMPARE(pClone->getAuthor(), QStringLiteral("A"));
    QCOMPARE(pClone->getWidth(), 640);
    QCOMPARE(pClone->getAlignment(), 128);
    QCOMPARE(pClone->getCreatedDate(), doc.getCreatedDate());
    QCOMPARE(pClone->getResourceManager(), doc.getResourceManager());
    QCOMPARE(pClone->getFunctionManager(), doc.getFunctionManager());
    // Scenes and breakpoints have managers of their own, so editing them in the clone leaves the
    // source alone. The breakpoints are equal in content all the same.
    QVERIFY(pClone->getSceneManager() != doc.getSceneManager());
    QVERIFY(pClone->getBreakpointManager() != doc.getBreakpointManager());
    QCOMPARE(pClone->getBreakpointManager()->getHBreakpoints(), doc.getBreakpointManager()->getHBreakpoints());
    const QList<MUScene *> lsScenes = pClone->getSceneManager()->getScenes();
    QCOMPARE(lsScenes.size(), 2);
    QVERIFY(lsScenes.at(0) != doc.getSceneManager()->getScenes().at(0));
    QCOMPARE(lsScenes.at(1)->getName(), QStringLiteral("Two"));
    // Deleted before the document's manager is used again: the clone must not take the shared
    // managers with it.
    delete pClone;
    // The shared managers survive the clone.
    QVERIFY(doc.getResourceManager()->getIdResourceMap().isEmpty());
}

void TestSymbolAndCommands::symbolFile()
{
    MUDocument doc;
    MUOtherResource *pScript = new MUOtherResource();
    pScript->setType(MUResource::ResourceType(5));
    pScript->setResourceType(MUOtherResource::JsUrl);
    pScript->setFileName("https://example.com/a.js");
    // The script belongs to the document's manager, which the symbol merely borrows. This gives
    // the saved file a resource it could wrongly include.
    doc.getResourceManager()->addResource(pScript);
    MUSymbol symbol;
    symbol.setResourceManager(doc.getResourceManager());
    symbol.setTitle("Sym");
    appendScene(symbol, "Inner");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(symbol.saveTempData(&buffer));
    // The buffer is closed so that it can be reopened for reading, which starts again at the first
    // byte.
    buffer.close();
    const QJsonObject joFile = QJsonDocument::fromJson(buffer.data()).object();
    // A symbol file leaves out resources and the details that belong to the whole document, such
    // as the application name and version.
    for (const char *pKey : {"resources", "scripts", "document", "appName", "locations", "docVersion"})
        QVERIFY2(!joFile.contains(pKey), pKey);
    QCOMPARE(joFile.value("title").toString(), QStringLiteral("Sym"));
    // The JSON is compact, on a single line.
    QVERIFY(!buffer.data().contains('\n'));

    MUSymbol loaded;
    // The manager is set before loading because the file carries no resources of its own.
    loaded.setResourceManager(doc.getResourceManager());
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(loaded.loadTempData(&buffer));
    QCOMPARE(loaded.getTitle(), QStringLiteral("Sym"));
    QCOMPARE(loaded.getSceneManager()->getScenes().size(), 1);
    // Still one entry: reading the symbol neither added the script again nor removed it.
    QCOMPARE(doc.getResourceManager()->getIdResourceMap().size(), 1);
}

void TestSymbolAndCommands::symbolFileInvalid()
{
    QBuffer buffer;
    buffer.setData("{not json");
    buffer.open(QIODevice::ReadOnly);
    MUSymbol symbol;
    // An expected message that does not arrive fails the test, so this also proves that the error
    // is reported.
    QTest::ignoreMessage(QtWarningMsg, "Error while reading symbol data. The data structure is invalid.");
    QVERIFY(!symbol.loadTempData(&buffer));

    // A device that takes nothing is a failed write.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // Two warnings are expected in the failed write. The pattern accepts the first whatever its
    // wording, and the second must match exactly.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    QTest::ignoreMessage(QtWarningMsg, "Could not save symbol data");
    QVERIFY(!symbol.saveTempData(&readOnly));
}

void TestSymbolAndCommands::firstSceneSelectedAfterReading()
{
    MUSymbol source;
    appendScene(source, "A");
    appendScene(source, "B");
    QJsonObject joData;
    QVERIFY(source.saveDataWithoutResource(joData));

    MUSymbol symbol;
    QVERIFY(symbol.loadDataWithoutResource(joData));
    QCOMPARE(symbol.getSceneManager()->getScenes().size(), 2);
    // Reading selects the first scene by itself; nothing in the test sets a current one.
    QCOMPARE(symbol.getSceneManager()->getCurrentScene(), symbol.getSceneManager()->getScenes().first());

    // A missing scene list is not an error. Loading succeeds and leaves the symbol without scenes,
    // so code that follows a load cannot count on a first scene.
    joData.remove("scenes");
    MUSymbol empty;
    QVERIFY(empty.loadDataWithoutResource(joData));
    QVERIFY(empty.getSceneManager()->getScenes().isEmpty());
}

void TestSymbolAndCommands::cmdParamOwnership()
{
    MUSymbol symbol;
    {
        // The flag asks for ownership, yet it has no effect on a symbol. Otherwise leaving the
        // block would delete an object that lives on the stack.
        MUCmdParam param(&symbol, true);
        QCOMPARE(param.getAsSymbol(), &symbol);
    } // a symbol is never deleted by a parameter
    QCOMPARE(symbol.getWidth(), 800);

    // QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<MUElement> pOwned = MUElementFactory::createElement(MU::ElementType(5));
    QPointer<MUElement> pKept = MUElementFactory::createElement(MU::ElementType(5));
    {
        MUCmdParam owning(pOwned.data(), true);
        MUCmdParam keeping(pKept.data(), false);
        // An element can also be fetched as an event listener list, and it is the same object seen
        // through its other type.
        QCOMPARE(keeping.getAsEventListenerList(), static_cast<MUEventListenerList *>(pKept.data()));
        // Clearing forgets the element and resets the type to 0 without deleting the element,
        // since this parameter does not own it.
        keeping.clearValue();
        QVERIFY(!keeping.getAsElement());
        QCOMPARE(keeping.getType(), 0);
    }
    QVERIFY(pOwned.isNull());
    QVERIFY(!pKept.isNull());
    // The non-owning parameter left the element alive, so it has to be deleted here.
    delete pKept.data();

    MUCmdParam number(5);
    // Getters do not convert between number types: an integer parameter of 5 reads as 0.0 when
    // asked for a double.
    QCOMPARE(number.getAsDouble(), 0.0);
    QCOMPARE(number.getAsInt(), 5);
    QVERIFY(!number.getAsEventListenerList());
}

void TestSymbolAndCommands::cmdParamJson()
{
    // The object starts with a "value" of 9 to show that writing an integer list sets the type and
    // leaves "value" untouched. Reading a list does work, as the case further down shows, so a
    // list does not survive a write and a read.
    QJsonObject joList{{"value", 9}};
    MUCmdParam(QList<int>({1, 2})).serialize(joList);
    QCOMPARE(joList, QJsonObject({{"type", 33}, {"value", 9}}));

    MUCmdParam point;
    // A missing coordinate counts as 0, so an object with just x gives (1.5, 0).
    point.parse(QJsonObject{{"type", 3}, {"value", QJsonObject{{"x", 1.5}}}}, nullptr);
    QCOMPARE(point.getAsPointF(), QPointF(1.5, 0));

    MUCmdParam list;
    // An entry that is not a number becomes 0 instead of being skipped, so later entries keep
    // their positions: 3, "a", 5 gives 3, 0, 5.
    list.parse(QJsonObject{{"type", 33}, {"value", QJsonArray{3, "a", 5}}}, nullptr);
    QCOMPARE(list.getAsIntList(), QList<int>({3, 0, 5}));

    MUCmdParam unknown;
    // A type without a value is kept as it stands, and the integer getter falls back to 0.
    unknown.parse(QJsonObject{{"type", 40}}, nullptr);
    QCOMPARE(unknown.getType(), 40);
    QCOMPARE(unknown.getAsInt(), 0);

    MUCmdParam scene;
    // The outer type says element, but the inner type 8 yields none. The parameter keeps type 11
    // with a null element, so callers must check the pointer and not just the type.
    scene.parse(QJsonObject{{"type", 11}, {"value", QJsonObject{{"type", 8}}}}, nullptr);
    QCOMPARE(scene.getType(), 11);
    QVERIFY(!scene.getAsElement());

    MUCmdParam div;
    // The geometry comes from the "path" object: "w" gives the width 100 and "t" the vertical
    // position 20.
    div.parse(QJsonObject{{"type", 11},
                          {"value", QJsonObject{{"type", 5},
                                                {"path", QJsonObject{{"l", 10}, {"t", 20}, {"w", 100}, {"h", 50}}},
                                                {"id", 7}}}},
              nullptr);
    MUElement *pElement = div.getAsElement();
    QVERIFY(pElement);
    // A parsed element is not owned by its parameter, so the caller must take it over, as the
    // delete below does.
    QVERIFY(!div.ownsObject());
    QCOMPARE(pElement->getId(), 7);
    QCOMPARE(pElement->getSizeW(), 100.0);
    QCOMPARE(pElement->getPositionY(), 20.0);
    delete pElement;

    QJsonObject joText;
    MUCmdParam(QStringLiteral("x")).serialize(joText);
    QCOMPARE(joText, QJsonObject({{"type", 5}, {"value", "x"}}));
}

void TestSymbolAndCommands::updateViewInfoJson()
{
    MUUpdateViewInfo info;
    info.cmd = 7;
    info.isUndoCmd = true;
    QJsonObject joInfo;
    info.serialize(joInfo, nullptr, nullptr);
    // The whole object is compared, so a "params" key written for a list that was not set would
    // fail here.
    QCOMPARE(joInfo, QJsonObject({{"cmd", 7}, {"isUndoCmd", true}}));

    QList<MUCmdParam *> lsNone;
    info.cmd = 41;
    // The list lives on the stack, so the view info may borrow it but must not delete it. An empty
    // list is still written, as an empty array, unlike a list that was not set.
    info.params = &lsNone;
    joInfo = QJsonObject();
    info.serialize(joInfo, nullptr, nullptr);
    QCOMPARE(joInfo.value("params").toArray().size(), 0);
    QVERIFY(joInfo.contains("params"));

    MUUpdateViewInfo parsed;
    parsed.parse(QJsonObject{{"cmd", 33},
                             {"isUndoCmd", true},
                             {"params", QJsonArray{QJsonObject{{"type", 1}, {"value", 12}},
                                                   QJsonObject{{"type", 4}, {"value", false}}}}},
                 nullptr);
    QCOMPARE(parsed.cmd, 33);
    QVERIFY(parsed.isUndoCmd);
    QCOMPARE(parsed.params->size(), 2);
    QCOMPARE(parsed.params->at(0)->getAsInt(), 12);
    QCOMPARE(parsed.params->at(1)->getType(), 4);
    // The pointers are copied before the second parse, which replaces the contents of the list.
    // The old parameters stay alive, as the value 12 read afterwards shows, so they are freed
    // here, and the list itself is freed last.
    QList<MUCmdParam *> lsFirst = *parsed.params;
    // Parsing again starts fresh: the undo flag goes back to false and the parameters are emptied
    // when their keys are absent.
    parsed.parse(QJsonObject{{"cmd", 7}}, nullptr);
    QCOMPARE(parsed.cmd, 7);
    QVERIFY(!parsed.isUndoCmd);
    QVERIFY(parsed.params->isEmpty());
    QCOMPARE(lsFirst.at(0)->getAsInt(), 12);
    qDeleteAll(lsFirst);
    delete parsed.params;
}

void TestSymbolAndCommands::actionSkipFirstRedoAndRename()
{
    MUDocument doc;
    MUOtherResource *pResource = new MUOtherResource();
    pResource->setName("first");
    doc.getResourceManager()->addResource(pResource);

    // The last argument makes the first redo a no-op, for a change that has already been made when
    // the command is pushed. That first call just clears the flag, and the next one does the work.
    MUCommandAction rename(MUCommandAction::RenameResource, &doc, 2, true);
    rename.m_lsParams.append(new MUCmdParam(static_cast<MUResource *>(pResource), false));
    rename.m_lsParams.append(new MUCmdParam(QStringLiteral("second")));
    rename.redo();
    QCOMPARE(pResource->getName(), QStringLiteral("first"));
    QVERIFY(!rename.skipFirstRedo);
    // Renaming swaps the resource's name with the one in the parameter. After this call the
    // resource is "second" and the parameter holds "first", so running the same step again
    // restores the old name.
    rename.redo();
    QCOMPARE(pResource->getName(), QStringLiteral("second"));
    QCOMPARE(rename.m_lsParams.at(1)->getAsString(), QStringLiteral("first"));
    rename.redo();
    QCOMPARE(pResource->getName(), QStringLiteral("first"));

    MUCommandAction remove(MUCommandAction::DeleteResources, &doc, 1, false);
    remove.m_lsParams.append(new MUCmdParam(static_cast<MUResource *>(pResource), false));
    remove.redo();
    // Deletion marks the resource instead of freeing it, so the pointer stays valid and undo can
    // take the mark back.
    QVERIFY(pResource->isDeleted());
    remove.undo();
    QVERIFY(!pResource->isDeleted());
}

void TestSymbolAndCommands::commandMessagesAndOrder()
{
    MUDocument doc;
    QObject sender;
    QList<QPair<int, QObject *>> lsMessages;
    QList<bool> lsUndo;
    // The signal passes a plain QObject, which is cast to the view info it carries. The fields are
    // copied out during the call, so the lists do not depend on that object afterwards.
    connect(&doc, &IDocument::dataChanged, this, [&](QObject *pObject) {
        MUUpdateViewInfo *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
        lsMessages.append(qMakePair(pInfo->cmd, pInfo->sender));
        lsUndo.append(pInfo->isUndoCmd);
    });
    MUCommand *pCommand = new MUCommand(&doc, "three", &sender, nullptr);
    pCommand->addAction(new MUCommandAction(51, nullptr, 0, false));
    // A null action is ignored, which is why three actions remain out of four calls.
    pCommand->addAction(nullptr);
    pCommand->addAction(new MUCommandAction(53, nullptr, 0, false));
    pCommand->addAction(new MUCommandAction(54, nullptr, 0, false));
    QCOMPARE(pCommand->getActions().size(), 3);
    // The actions were created without a document; adding them to the command gives them the
    // command's own.
    QCOMPARE(pCommand->getActions().first()->m_pDocument, &doc);
    doc.submitCommand(pCommand, true);
    // Each action announces itself in order, and a closing 41 follows once for the whole command.
    // The first run carries the sender, so a view can recognise its own change.
    QCOMPARE(lsMessages, (QList<QPair<int, QObject *>>{{51, &sender}, {53, &sender}, {54, &sender}, {41, &sender}}));

    lsMessages.clear();
    lsUndo.clear();
    doc.getUndoStack()->undo();
    // Undo walks the actions backwards, but 41 still comes last. The sender is now null, because
    // the change no longer comes from the view that submitted it.
    QCOMPARE(lsMessages, (QList<QPair<int, QObject *>>{{54, nullptr}, {53, nullptr}, {51, nullptr}, {41, nullptr}}));
    QCOMPARE(lsUndo, QList<bool>({true, true, true, true}));

    lsMessages.clear();
    // The command is on the undo stack and still alive, so its redo order can be changed between
    // undo and redo. The actions then start with 54, while 41 keeps its place at the end.
    pCommand->setReverseRedoOrder(true);
    doc.getUndoStack()->redo();
    QCOMPARE(lsMessages.first().first, 54);
    QCOMPARE(lsMessages.last().first, 41);
}

void TestSymbolAndCommands::timelineRefreshAnnouncesCurrentTime()
{
    // The actions carry no operands: each is refused and only announced.
    MurelTest::ExpectRefusals refusals;
    MUDocument doc;
    MUScene *pFirst = appendScene(doc, "A");
    appendScene(doc, "B");
    pFirst->setSelected(true);
    MUTimeline *pTimeline = pFirst->getTimelineManager()->getCurrentTimeline();
    pTimeline->addLabel("end", 2000);
    pTimeline->setCurrentTime(700);

    QList<int> lsIds;
    QList<int> lsTimes;
    connect(&doc, &IDocument::dataChanged, this, [&](QObject *pObject) {
        MUUpdateViewInfo *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
        lsIds.append(pInfo->cmd);
        // The time is in the first parameter, and it is read for 76 alone because the other
        // messages here need not have parameters.
        if (pInfo->cmd == 76)
            lsTimes.append(pInfo->params->at(0)->getAsInt());
    });
    MUCommand keyValue(&doc, QString(), nullptr, nullptr);
    keyValue.addAction(new MUCommandAction(26, nullptr, 0, false));
    keyValue.redo();
    // Action 26 causes an extra 76 between its own message and the closing 41. It carries the
    // unchanged time 700, so views can refresh to the same position.
    QCOMPARE(lsIds, QList<int>({26, 76, 41}));
    QCOMPARE(lsTimes, QList<int>({700}));
    QCOMPARE(pTimeline->getCurrentTime(), 700);

    lsIds.clear();
    MUCommand select(&doc, QString(), nullptr, nullptr);
    select.addAction(new MUCommandAction(33, nullptr, 0, false));
    select.redo();
    // Action 33 brings no 76, so the time announcement depends on the kind of action and is not
    // sent for every command.
    QCOMPARE(lsIds, QList<int>({33, 41}));
    QCOMPARE(refusals.count(), 2);
}

void TestSymbolAndCommands::symbolUuidChangedInsideSymbol()
{
    MUDocument doc;
    MUOtherResource *pResource = new MUOtherResource();
    doc.getResourceManager()->addResource(pResource);
    MUSymbol inner;

    MUCommand atRoot(&doc, QString(), nullptr, nullptr);
    atRoot.addAction(new MUCommandAction(1000, nullptr, 0, false));
    // With no inner symbol being edited, there is no symbol identifier to renew and the command
    // stays as it is.
    QVERIFY(!atRoot.changeCurrentSymbolUuidIfNeeded());

    doc.setCurrentSymbol(&inner);
    MUCommand selectOnly(&doc, QString(), nullptr, nullptr);
    // Action 33 on its own does not count as an edit of the symbol, even while one is open.
    selectOnly.addAction(new MUCommandAction(33, nullptr, 0, false));
    QVERIFY(!selectOnly.changeCurrentSymbolUuidIfNeeded());

    MUCommand edit(&doc, QString(), nullptr, nullptr);
    edit.addAction(new MUCommandAction(1000, nullptr, 0, false));
    QVERIFY(edit.changeCurrentSymbolUuidIfNeeded());
    // The renewal is appended as an extra action with id 63, so it runs after the edit and becomes
    // part of the same undo step.
    QCOMPARE(edit.getActions().size(), 2);
    MUCommandAction *pLast = edit.getActions().last();
    QCOMPARE(pLast->m_nActionId, 63);
    QCOMPARE(pLast->m_lsParams.size(), 2);
    // QUuid turns text it cannot parse into a null id, so this check proves that the second
    // parameter holds a well-formed, non-null identifier.
    QVERIFY(!QUuid(pLast->m_lsParams.at(1)->getAsString()).isNull());
}

MUREL_TEST(TestSymbolAndCommands)
#include "tst_symbolcommands.moc"
