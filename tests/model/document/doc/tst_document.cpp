/*
 * Exercises a project document from creation to closing: its defaults, the JSON it saves and
 * loads, its folder and file histories, commands, playback, symbol editing and fonts. The load
 * tests share one pattern: save a fresh document to JSON, change a few keys, load the result into
 * another document and compare. Message boxes are caught by a responder created before the load,
 * so that a question or warning can be counted and answered without a user. Playback and closing
 * tests install a process-wide wait callback, which lets them act while the document is still
 * waiting. The location manager is also shared between documents, so it is destroyed after every
 * test function.
 */
#include "testregistry.h"
#include "waits.h"

#include "docfixtures.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/editsymbolevent.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/mulocationmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/resources/userfontsmanager.h"

#include <QFontDatabase>

#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtWidgets/QUndoStack>
#include <QtTest>

namespace {
// The index passed is the current number of scenes, so the new scene goes last and scenes keep the
// order of the calls. A label is added for a positive time, while 0 leaves the main timeline as
// initDefault() made it.
MUScene *addScene(MUSymbol &symbol, const QString &strName, int nLabelMs = 0)
{
    MUScene *pScene = new MUScene();
    pScene->initDefault();
    pScene->setName(strName);
    if (nLabelMs > 0)
        pScene->getTimelineManager()->getMainTimeline()->addLabel(QStringLiteral("end"), nLabelMs);
    symbol.getSceneManager()->addScene(pScene, symbol.getSceneManager()->getScenes().size());
    return pScene;
}

// Records the action ids of every message the document announces.
struct MessageLog
{
    // The slot captures this, so a log must stay where it was built for as long as the document
    // announces messages. The cast relies on each dataChanged argument being a MUUpdateViewInfo.
    explicit MessageLog(MUDocument &doc)
    {
        QObject::connect(&doc, &IDocument::dataChanged, &doc, [this](QObject *pInfo) {
            lsIds.append(static_cast<MUUpdateViewInfo *>(pInfo)->cmd);
        });
    }
    QList<int> lsIds;
};
} // namespace

// Qt Test runs each private slot as a test function. A slot ending in _data fills the table for
// the function of the same name, which then runs once for each row, and cleanup() runs after every
// one of these runs.
class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void newDocumentDefaults();
    void newDocumentJson();
    void roundTrip();
    void appNameRefused_data();
    void appNameRefused();
    void docVersion_data();
    void docVersion();
    void oldFormatResetsExportSettings();
    void outOfRangeNumbersTakeDefaults();
    void locations();
    void eachDocumentKeepsTheFoldersItsFileNamed_data();
    void eachDocumentKeepsTheFoldersItsFileNamed();
    void containerIdRegenerated();
    void viewportTagsAndExportPath();
    void submitCommand();
    void pauseAndPlay();
    void editingSymbolStack();
    void editSymbolEvent();
    void closeDuringTaskWaitIsDeferred();
    void deletedDuringTaskWait();
    void cleanupOnClose();
    void cleanupKeepsOtherDocumentsFonts();
    void fileHistoryReplacedAsEntryByEntry();
};

// Folders chosen in one test would otherwise still be in the shared manager when the next test
// starts. The next getInstance() makes a new manager.
void TestDocument::cleanup()
{
    MULocationManager::destroyInstance();
}

void TestDocument::newDocumentDefaults()
{
    MUDocument doc;
    QVERIFY(doc.isAutoplay());
    QVERIFY(!doc.isAutoKeyframeMode());
    QCOMPARE(int(doc.getLoaderType()), 0);
    QCOMPARE(doc.getFileFormat(), 3);
    // Negative sizes are codes, not pixels: viewportTagsAndExportPath() shows that -2 as width
    // gives a device-width tag and that -3 as height gives no tag.
    QCOMPARE(doc.getViewportWidth(), -2);
    QCOMPARE(doc.getViewportHeight(), -3);
    QCOMPARE(doc.getResFolderHTML5Output(), QStringLiteral("resources"));
    QCOMPARE(doc.getPreloaderResFolderHTML5Output(), QStringLiteral("preloader_resources"));
    QVERIFY(doc.getStatus().isEmpty());
    QVERIFY(doc.getEditingSymbolStack().isEmpty());
    // With an empty editing stack the document itself is the current symbol. The cast is there
    // because QCOMPARE wants both sides to have the same type.
    QCOMPARE(doc.getCurrentSymbol(), static_cast<MUSymbol *>(&doc));
    QVERIFY(doc.getUndoStack()->isClean());
    QCOMPARE(doc.getUndoStack()->parent(), &doc);
    QVERIFY(doc.getResourceManager());
    QVERIFY(doc.getFunctionManager());
    QCOMPARE(doc.getWidth(), 800);
    QCOMPARE(doc.getHeight(), 600);
    QCOMPARE(doc.getAlignment(), 4);
    QVERIFY(!doc.getCurrentCommand());
}

void TestDocument::newDocumentJson()
{
    MUDocument doc;
    const QJsonObject joRoot = saveDocument(doc);
    QCOMPARE(joRoot.value("appName").toString(), QStringLiteral("Murel"));
    const QJsonObject joLocations = joRoot.value("locations").toObject();
    // The ids 1000 to 1020 are 21 keys, so the size together with the loop proves that exactly
    // these are written. isString() also fails for a missing key.
    QCOMPARE(joLocations.size(), 21);
    for (int nId = 1000; nId <= 1020; ++nId)
        QVERIFY2(joLocations.value(QString::number(nId)).isString(), qPrintable(QString::number(nId)));

    const QJsonObject joDoc = joRoot.value("document").toObject();
    QCOMPARE(joDoc.value("docVersion").toInt(), 3);
    // The key is part of the file format with this very spelling, so a corrected spelling would no
    // longer match the projects already saved.
    QVERIFY(joDoc.contains("embedSytemFont"));
    // The fallback is the opposite of the expected value. A missing or mistyped key would give
    // true and fail, where a plain toBool() would give false and pass. The fallbacks for
    // autoKeyframeMode and loaderType work the same way.
    QCOMPARE(joDoc.value("embedSytemFont").toBool(true), false);
    QCOMPARE(joDoc.value("align").toInt(), 4);
    QCOMPARE(joDoc.value("autoplay").toBool(), true);
    QCOMPARE(joDoc.value("autoKeyframeMode").toBool(true), false);
    QCOMPARE(joDoc.value("resFolderHtml5Output").toString(), QStringLiteral("resources"));
    QCOMPARE(joDoc.value("preResFolderHtml5Output").toString(), QStringLiteral("preloader_resources"));
    QCOMPARE(joDoc.value("viewportWMeta").toInt(), -2);
    QCOMPARE(joDoc.value("viewportHMeta").toInt(), -3);
    QCOMPARE(joDoc.value("loaderType").toInt(-1), 0);
    QCOMPARE(joDoc.value("width").toInt(), 800);
    QCOMPARE(joDoc.value("height").toInt(), 600);
    QVERIFY(joDoc.value("resources").isArray());
    QVERIFY(joDoc.value("scripts").isObject());
    QVERIFY(joDoc.value("scenes").toArray().isEmpty());
    QVERIFY(joDoc.value("events").isArray());
    QVERIFY(joDoc.value("layoutBreakpoints").isObject());
    const QString strId = joDoc.value("containerID").toString();
    // An id has eight letters, the first from a to z or A to P: "Abcdefgh" fits, "Zzzzzzzz" does
    // not.
    QVERIFY2(QRegularExpression("^[a-zA-P][a-zA-Z]{7}$").match(strId).hasMatch(), qPrintable(strId));
    // Dates are written as ISO 8601 text.
    QVERIFY(QDateTime::fromString(joDoc.value("created").toString(), Qt::ISODate).isValid());
}

// Gives a document values that differ from the defaults, saves it, loads the result into a second
// document and saves that one too. A setting that is written but not read back, or the reverse,
// shows up as a difference between the two texts.
void TestDocument::roundTrip()
{
    QTemporaryDir tmp;
    MUDocument doc;
    // Both documents get the same resource folder, so that a difference in folders cannot cause a
    // difference in the saved data.
    doc.getResourceManager()->setResourceFolderPath(tmp.path());
    doc.setTitle("Title");
    doc.setAuthor("Author");
    doc.setKeywords("a, b");
    doc.setDescription("Desc");
    doc.setAutoFit(true);
    doc.setWidth(1024);
    doc.setHeight(700);
    doc.setAlignment(132);
    doc.setAutoplay(false);
    doc.setEmbedSystemFonts(true);
    doc.setViewportWidth(320);
    doc.setHtmlOutput("<html></html>");
    doc.setCssDoc("body{}");
    doc.setContainerID("Abcdefgh");

    addScene(doc, "One", 1000);
    addScene(doc, "Two");
    // Selects the first of the two scenes, so the selection state is also in the data that has to
    // survive the trip.
    doc.getSceneManager()->getScenes().first()->setSelected(true);

    MUOtherResource *pScript = new MUOtherResource();
    pScript->setType(MUResource::ResourceType(5));
    pScript->setResourceType(MUOtherResource::JsUrl);
    pScript->setName("lib");
    pScript->setFileName("https://example.com/lib.js");
    doc.getResourceManager()->addResource(pScript);

    MUFunction *pFunction = new MUFunction();
    pFunction->setName("greet");
    pFunction->setContent("return 1;");
    pFunction->setParams({"a", "b"});
    doc.getFunctionManager()->addFunction(pFunction, 0);

    MUEventListener *pListener = new MUEventListener();
    doc.getDocEvents()->addEventListener(pListener, 0);

    doc.getBreakpointManager()->addHorizontal(768, 0);
    doc.getBreakpointManager()->addVertical(500, 0);

    // Taken after the last edit, because this snapshot is both the input of the load and the text
    // it is measured against. The two sizes below guard against comparing documents that both lost
    // their contents.
    const QJsonObject joFirst = saveDocument(doc);
    QCOMPARE(joFirst.value("document").toObject().value("scenes").toArray().size(), 2);
    QCOMPARE(joFirst.value("document").toObject().value("resources").toArray().size(), 1);

    MUDocument copy;
    copy.getResourceManager()->setResourceFolderPath(tmp.path());
    // Has to exist before loadData(), since it catches the boxes that the load opens. A count of 0
    // then means that a file in the current format loads without a question.
    MUMessageBoxResponder responder;
    QVERIFY(copy.loadData(joFirst));
    QCOMPARE(responder.count(), 0);
    QCOMPARE(copy.getSceneManager()->getScenes().size(), 2);
    QCOMPARE(copy.getDocEvents()->getEventListeners().size(), 1);
    QCOMPARE(copy.getFunctionManager()->getFunctions().size(), 1);
    // Compared in whole seconds, so that a fraction of a second dropped by the date text does not
    // count as a difference.
    QCOMPARE(copy.getCreatedDate().toSecsSinceEpoch(), doc.getCreatedDate().toSecsSinceEpoch());
    // QJsonObject keeps its keys sorted, so equal contents give equal bytes and the comparison
    // does not depend on the order in which keys were inserted.
    QCOMPARE(compactJson(saveDocument(copy)), compactJson(joFirst));
}

// The first two rows show that the name is compared with its case, the number row that the value
// has to be text. The Undefined value stands for a file without the key.
void TestDocument::appNameRefused_data()
{
    QTest::addColumn<QJsonValue>("appName");
    QTest::newRow("lower case") << QJsonValue("murel");
    QTest::newRow("upper case") << QJsonValue("MUREL");
    QTest::newRow("other") << QJsonValue("Other");
    QTest::newRow("number") << QJsonValue(1);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
}

void TestDocument::appNameRefused()
{
    QFETCH(QJsonValue, appName);
    MUDocument source;
    QJsonObject joRoot = saveDocument(source);
    if (appName.isUndefined())
        joRoot.remove("appName");
    else
        joRoot.insert("appName", appName);

    MUDocument doc;
    MUMessageBoxResponder responder;
    QVERIFY(!doc.loadData(joRoot));
    // A refused file causes one warning and no second box. The request is copied out of the
    // responder so that its parts can be checked one by one.
    QCOMPARE(responder.count(), 1);
    const MUMessageBoxRequest request = responder.requests().first();
    QCOMPARE(request.m_eKind, MUMessageBoxRequest::Warning);
    QCOMPARE(request.m_strTitle, QStringLiteral("Murel"));
    QCOMPARE(request.m_strText, QStringLiteral("Not a valid Murel project."));
    // Why: the application the file names.
    QVERIFY(!request.m_strDetailedText.isEmpty());
}

// Where "asks" is false the answer is a filler that is not used, and where "loads" is false the
// format is not looked at. A version that does load is kept as read: 4 stays 4 after Ok, and a
// missing one is reported as -1.
void TestDocument::docVersion_data()
{
    QTest::addColumn<QJsonValue>("version");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("format");
    QTest::newRow("3") << QJsonValue(3) << false << 0 << true << 3;
    QTest::newRow("2") << QJsonValue(2) << false << 0 << true << 2;
    // The text "1.0" is accepted as format 1 without a question. Text is not converted in general,
    // though: the row with "3" as text asks, although the number 3 does not.
    QTest::newRow("text 1.0") << QJsonValue("1.0") << false << 0 << true << 1;
    QTest::newRow("4 cancel") << QJsonValue(4) << true << int(MUPrompt::Cancel) << false << 0;
    QTest::newRow("4 ok") << QJsonValue(4) << true << int(MUPrompt::Ok) << true << 4;
    QTest::newRow("missing ok") << QJsonValue(QJsonValue::Undefined) << true << int(MUPrompt::Ok) << true << -1;
    // 2.5 is not cut down to the known version 2 but treated as an unknown one, so the user is
    // asked.
    QTest::newRow("fraction cancel") << QJsonValue(2.5) << true << int(MUPrompt::Cancel) << false << 0;
    QTest::newRow("text 3 cancel") << QJsonValue("3") << true << int(MUPrompt::Cancel) << false << 0;
}

void TestDocument::docVersion()
{
    QFETCH(QJsonValue, version);
    QFETCH(bool, asks);
    QFETCH(int, answer);
    QFETCH(bool, loads);
    QFETCH(int, format);

    MUDocument source;
    QJsonObject joRoot = saveDocument(source);
    QJsonObject joDoc = joRoot.value("document").toObject();
    if (version.isUndefined())
        joDoc.remove("docVersion");
    else
        joDoc.insert("docVersion", version);
    // joDoc is a copy of the nested object, so the change reaches the file's data only when the
    // copy is put back.
    joRoot.insert("document", joDoc);

    MUDocument doc;
    MUMessageBoxResponder responder;
    // The answer has to be queued before the load, because loadData() opens the question and needs
    // the reply before it returns.
    if (asks)
        responder.answerNext(MUPrompt::Button(answer));
    QCOMPARE(doc.loadData(joRoot), loads);
    QCOMPARE(responder.count(), asks ? 1 : 0);
    if (asks) {
        const MUMessageBoxRequest request = responder.requests().first();
        QCOMPARE(request.m_eKind, MUMessageBoxRequest::Question);
        QCOMPARE(request.m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(request.m_strText, QStringLiteral("The project is incompatible with current application version.\n"
                                                   "Do you want to open anyway (some information may be lost)?"));
        QCOMPARE(request.m_buttons, MUPrompt::Buttons(MUPrompt::Ok | MUPrompt::Cancel));
    }
    if (loads) {
        QCOMPARE(doc.getFileFormat(), format);
        // Whatever was read, saving writes the current format.
        QCOMPARE(saveDocument(doc).value("document").toObject().value("docVersion").toInt(), 3);
    }
}

// A file in format 1 may carry export settings, but they are replaced by those of a new document.
// roundTrip() shows the contrast: in format 3 the same settings are kept.
void TestDocument::oldFormatResetsExportSettings()
{
    MUDocument source;
    QJsonObject joRoot = saveDocument(source);
    QJsonObject joDoc = joRoot.value("document").toObject();
    joDoc.insert("docVersion", "1.0");
    joDoc.insert("resFolderHtml5Output", "mine");
    joDoc.insert("preResFolderHtml5Output", "minepre");
    // Generated ids start with a to z or A to P, so a new id can never equal this one by chance
    // and the inequality below is a dependable check.
    joDoc.insert("containerID", "Zzzzzzzz");
    joDoc.insert("htmlOutput", "<p>");
    joDoc.insert("cssDoc", "p{}");
    joDoc.insert("viewportWMeta", 320);
    joDoc.insert("viewportHMeta", 480);
    joRoot.insert("document", joDoc);

    MUDocument doc;
    MUMessageBoxResponder responder;
    QVERIFY(doc.loadData(joRoot));
    QCOMPARE(responder.count(), 0);
    QCOMPARE(doc.getFileFormat(), 1);
    QCOMPARE(doc.getResFolderHTML5Output(), QStringLiteral("resources"));
    QCOMPARE(doc.getPreloaderResFolderHTML5Output(), QStringLiteral("preloader_resources"));
    QVERIFY(doc.getContainerID() != QStringLiteral("Zzzzzzzz"));
    QCOMPARE(doc.getContainerID().size(), 8);
    QVERIFY(doc.getHtmlOutput().isEmpty());
    QVERIFY(doc.getCssDoc().isEmpty());
    QCOMPARE(doc.getViewportWidth(), -2);
    QCOMPARE(doc.getViewportHeight(), -3);
}

// Each bad value is unusable in its own way: absent, too large for an int, outside the accepted
// loader types, not whole, not a number. None of them stops the load or opens a question about the
// version.
void TestDocument::outOfRangeNumbersTakeDefaults()
{
    MUDocument source;
    QJsonObject joRoot = saveDocument(source);
    QJsonObject joDoc = joRoot.value("document").toObject();
    joDoc.remove("viewportWMeta");
    joDoc.insert("viewportHMeta", 1e12);
    joDoc.insert("loaderType", 7);
    joDoc.insert("width", 3.5);
    joDoc.insert("align", "x");
    joRoot.insert("document", joDoc);

    MUDocument doc;
    MUMessageBoxResponder responder;
    QVERIFY(doc.loadData(joRoot));
    // The fallback is 0, not the value a new document starts with: the viewport width is 0 instead
    // of -2, the width 0 instead of 800 and the alignment 0 instead of 4. The height was left
    // alone in the file and still reads 600.
    QCOMPARE(doc.getViewportWidth(), 0);
    QCOMPARE(doc.getViewportHeight(), 0);
    QCOMPARE(int(doc.getLoaderType()), 0);
    QCOMPARE(doc.getWidth(), 0);
    QCOMPARE(doc.getAlignment(), 0);
    QCOMPARE(doc.getHeight(), 600);
}

void TestDocument::locations()
{
    MULocationManager *pLocations = MULocationManager::getInstance();
    MUDocument source;
    const QJsonObject joBase = saveDocument(source);

    MUDocument doc;
    // Set before the load, so that the checks can tell a history that was kept from one that was
    // replaced.
    pLocations->setHistoryLocation(&doc, MULocationManager::ExportHtml5Location, "/before");
    MUMessageBoxResponder responder;

    // Missing or empty "locations" leaves the history alone.
    QJsonObject joRoot = joBase;
    joRoot.remove("locations");
    QVERIFY(doc.loadData(joRoot));
    QCOMPARE(pLocations->getHistoryLocation(&doc, MULocationManager::ExportHtml5Location), QStringLiteral("/before"));
    // Each case gets a document of its own, so that an earlier load cannot influence the next
    // result.
    MUDocument doc2;
    pLocations->setHistoryLocation(&doc2, MULocationManager::ExportHtml5Location, "/before");
    joRoot.insert("locations", QJsonObject());
    QVERIFY(doc2.loadData(joRoot));
    QCOMPARE(pLocations->getHistoryLocation(&doc2, MULocationManager::ExportHtml5Location), QStringLiteral("/before"));

    // Only "1003": the file's folders replace what was chosen before. What
    // the file names alone is written back, never offered.
    MUDocument doc3;
    pLocations->setHistoryLocation(&doc3, MULocationManager::ExportHtml5Location, "/before");
    joRoot.insert("locations", QJsonObject{{"1003", "/videos"}});
    QVERIFY(doc3.loadData(joRoot));
    QCOMPARE(pLocations->getHistoryLocation(&doc3, MULocationManager::ExportVideoLocation),
             pLocations->getDefaultLocation(MULocationManager::ExportVideoLocation));
    QVERIFY(pLocations->getHistoryLocation(&doc3, MULocationManager::ExportHtml5Location).isEmpty());
    // One folder read means one folder written. The table is not filled up to the 21 entries that
    // a new document saves.
    QCOMPARE(saveDocument(doc3).value("locations").toObject(), (QJsonObject{{"1003", "/videos"}}));
}

// Two projects open, each read from a file that names folders of its own:
// whatever happens between reading and saving, each writes back what it
// read (with what its author chose for it), never what the other file named,
// and reading a file fills no process-wide table.
void TestDocument::eachDocumentKeepsTheFoldersItsFileNamed_data()
{
    QTest::addColumn<QString>("strBetween");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("a folder chosen for the second") << "choose";
    QTest::newRow("a third project read") << "read a third";
    QTest::newRow("the location manager made anew") << "new manager";
}

void TestDocument::eachDocumentKeepsTheFoldersItsFileNamed()
{
    QFETCH(QString, strBetween);
    MUDocument source;
    const QJsonObject joBase = saveDocument(source);
    // Takes a copy of the base project and swaps in other folders, so the files differ in their
    // "locations" alone.
    auto fileNaming = [&joBase](const QJsonObject &joLocations) {
        QJsonObject joRoot = joBase;
        joRoot.insert(QStringLiteral("locations"), joLocations);
        return joRoot;
    };
    // Both files name a folder under 1013, and each also has an id that the other lacks. Mixing up
    // the documents would therefore show as a wrong value or as an extra key.
    const QJsonObject joFirst{{"1013", "/first/pictures"}, {"1000", "/first/site"}};
    const QJsonObject joSecond{{"1013", "/second/pictures"}, {"1017", "/second/imports"}};
    // Starts without a manager, so that hasInstance() after the two loads shows whether reading a
    // file created one.
    MULocationManager::destroyInstance();
    MUMessageBoxResponder responder;
    MUDocument first;
    MUDocument second;
    QVERIFY(first.loadData(fileNaming(joFirst)));
    QVERIFY(second.loadData(fileNaming(joSecond)));
    QVERIFY(!MULocationManager::hasInstance());

    // What the second project should write. Only the "choose" row changes it: 1013 turns from
    // "/second/pictures" into "/second/chosen", while 1017 stays as read.
    QJsonObject joSecondWritten = joSecond;
    if (strBetween == QLatin1String("choose")) {
        MULocationManager::getInstance()->setHistoryLocation(&second, MULocationManager::ImportImageLocation,
                                                             QStringLiteral("/second/chosen"));
        joSecondWritten.insert(QStringLiteral("1013"), QStringLiteral("/second/chosen"));
    } else if (strBetween == QLatin1String("read a third")) {
        // The third project names other folders for 1013 and 1000 and is destroyed at the end of
        // this block, before the first two are saved.
        MUDocument third;
        QVERIFY(third.loadData(fileNaming(QJsonObject{{"1013", "/third/pictures"}, {"1000", "/third/site"}})));
    } else if (strBetween == QLatin1String("new manager")) {
        // Makes a manager, fills in its defaults and destroys it again. The saved folders must
        // come out the same, so they cannot be stored in the manager.
        MULocationManager::getInstance()->initDefaultLocation();
        MULocationManager::destroyInstance();
    }
    QCOMPARE(saveDocument(first).value(QStringLiteral("locations")).toObject(), joFirst);
    QCOMPARE(saveDocument(second).value(QStringLiteral("locations")).toObject(), joSecondWritten);
    // What a file names alone is offered to neither project's dialogs.
    MULocationManager *pLocations = MULocationManager::getInstance();
    QCOMPARE(pLocations->getHistoryLocation(&first, MULocationManager::ImportImageLocation),
             pLocations->getDefaultLocation(MULocationManager::ImportImageLocation));
    QCOMPARE(pLocations->getHistoryLocation(&second, MULocationManager::ImportImageLocation),
             strBetween == QLatin1String("choose") ? QStringLiteral("/second/chosen")
                                                   : pLocations->getDefaultLocation(MULocationManager::ImportImageLocation));
}

void TestDocument::containerIdRegenerated()
{
    MUDocument doc;
    doc.setContainerID(QString());
    // Saving comes first on purpose: it writes the empty id as it is, while getContainerID() below
    // makes a new one and keeps it, as the repeated call shows.
    QCOMPARE(saveDocument(doc).value("document").toObject().value("containerID").toString(), QString());
    const QString strId = doc.getContainerID();
    QVERIFY(QRegularExpression("^[a-zA-P][a-zA-Z]{7}$").match(strId).hasMatch());
    QCOMPARE(doc.getContainerID(), strId);
}

void TestDocument::viewportTagsAndExportPath()
{
    MUDocument doc;
    // The tag ends with a comma and a space so that further viewport settings can follow it
    // directly. A positive size is written as a number, so 320 gives "width=320, ".
    QCOMPARE(doc.getViewportWidthTag(), QStringLiteral("width=device-width, "));
    QVERIFY(doc.getViewportHeightTag().isEmpty());
    doc.setViewportWidth(-3);
    QVERIFY(doc.getViewportWidthTag().isEmpty());
    doc.setViewportWidth(320);
    QCOMPARE(doc.getViewportWidthTag(), QStringLiteral("width=320, "));
    doc.setViewportHeight(-1);
    QCOMPARE(doc.getViewportHeightTag(), QStringLiteral("height=device-height, "));

    // Segments made of dots are dropped, and so are empty ones: "a/.../b" and "a//b/" both become
    // "a/b", and a path of dots alone becomes empty.
    QCOMPARE(MUDocument::getPath4Export("..."), QString());
    QCOMPARE(MUDocument::getPath4Export("a/.../b"), QStringLiteral("a/b"));
    QCOMPARE(MUDocument::getPath4Export("a//b/"), QStringLiteral("a/b"));
    // "." and ".." would lead out of the export folder; an absolute path
    // means the export folder itself.
    QCOMPARE(MUDocument::getPath4Export("a/../b/./c"), QStringLiteral("a/b/c"));
    QCOMPARE(MUDocument::getPath4Export("../x"), QStringLiteral("x"));
    QCOMPARE(MUDocument::getPath4Export("/a//b/"), QString());
}

void TestDocument::submitCommand()
{
    MUDocument doc;
    // Connected before the first setStatus(), so that entry 0 is "Ready" and entry 1 is the
    // clearing done by the first submit.
    QSignalSpy spyStatus(&doc, &IDocument::statusChanged);
    doc.setStatus("Ready");
    QCOMPARE(spyStatus.count(), 1);

    MUCommand *pFirst = new MUCommand(&doc, "first", nullptr, nullptr);
    MUCommand *pSecond = new MUCommand(&doc, "second", nullptr, nullptr);
    doc.submitCommand(pFirst, false);
    // With nothing queued ahead, the queue hands the command back at once.
    QCOMPARE(doc.getUndoStack()->count(), 1);
    doc.submitCommand(pSecond, false);
    QCOMPARE(doc.getUndoStack()->count(), 2);
    // The stack holds the very objects that were submitted. A QUndoStack owns the commands pushed
    // to it, so the test does not delete them.
    QCOMPARE(doc.getUndoStack()->command(0), pFirst);
    QCOMPARE(doc.getUndoStack()->command(1), pSecond);
    QCOMPARE(doc.getCurrentCommand(), pSecond);
    QVERIFY(pFirst->hasNavigationContext());
    // Submitted on a clean stack: the status is cleared before the push.
    QCOMPARE(spyStatus.at(1).at(0).toString(), QString());
    QVERIFY(doc.getStatus().isEmpty());

    // On a modified stack the status stays.
    doc.setStatus("Busy");
    const int nSignals = spyStatus.count();
    doc.submitCommand(new MUCommand(&doc, "third", nullptr, nullptr), true);
    QCOMPARE(spyStatus.count(), nSignals);
    QCOMPARE(doc.getStatus(), QStringLiteral("Busy"));

    // A null command is accepted: it resets the current command and adds nothing to the stack,
    // which stays at three.
    doc.submitCommand(nullptr, true);
    QVERIFY(!doc.getCurrentCommand());
    QCOMPARE(doc.getUndoStack()->count(), 3);
}

void TestDocument::pauseAndPlay()
{
    MUDocument doc;
    // Without a scene there is nothing to play, and both calls report that by returning false.
    QVERIFY(!doc.pause());
    QVERIFY(!doc.play());

    MUScene *pScene = addScene(doc, "One", 10000);
    pScene->setSelected(true);
    MUTimeline *pTimeline = pScene->getTimelineManager()->getCurrentTimeline();
    QVERIFY(pTimeline);

    // Without a page to ask there is nothing to wait for.
    MessageLog log(doc);
    QList<QList<quint64>> lsWaits;
    QList<int> lsWaitLimits;
    QList<bool> lsRunningInWait;
    // The callback is static and so applies to all documents. It notes the tickets, the time limit
    // and whether the timeline was already running at the moment of the wait.
    MUDocument::setPageAnswerWait([&](const QList<quint64> &lsTickets, int nTimeoutMs) {
        lsWaits << lsTickets;
        lsWaitLimits << nTimeoutMs;
        lsRunningInWait << (pTimeline->state() == QAbstractAnimation::Running);
    });
    // The callback refers to local variables, so it has to be removed before they go. The guard
    // does this even when a failed QVERIFY leaves the function early.
    const auto noWait = qScopeGuard([] { MUDocument::setPageAnswerWait({}); });
    QVERIFY(doc.play());
    QVERIFY(lsWaits.isEmpty());
    doc.pause();
    // A view that asks its page to stop tells the document the request's
    // ticket: the document waits for that answer, and plays only after it.
    log.lsIds.clear();
    quint64 nNextTicket = 70;
    // The ticket is handed over while StopAllTasks is being announced, that is, before the
    // document starts to wait. The counter gives 70 to the first request and 71 to the next.
    QObject::connect(&doc, &IDocument::dataChanged, &doc, [&](QObject *pInfo) {
        if (static_cast<MUUpdateViewInfo *>(pInfo)->cmd == MUCommandAction::StopAllTasks)
            doc.expectPageAnswer(nNextTicket++);
    });
    QVERIFY(doc.play());
    QCOMPARE(lsWaits, QList<QList<quint64>>({{70}}));
    QCOMPARE(lsWaitLimits, QList<int>({MUDocument::kDefaultStopTasksTimeoutMs}));
    // The timeline was still stopped during the wait, so playing begins only after the page has
    // answered.
    QCOMPARE(lsRunningInWait, QList<bool>({false}));
    QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
    // The order is part of the check, because views act on the messages one after the other. The
    // second play() finds the timeline running, returns false and adds neither a message nor a
    // wait.
    QCOMPARE(log.lsIds, QList<int>({82, 41, 74, 41}));
    QVERIFY(!doc.play());
    QCOMPARE(log.lsIds.size(), 4);
    QCOMPARE(lsWaits.size(), 1);

    // Let the clock move on, so that resuming shows where it stood.
    QVERIFY(waitUntil([&] { return pTimeline->getCurrentTime() > 0; }));
    log.lsIds.clear();
    QVERIFY(doc.pause());
    QCOMPARE(pTimeline->state(), QAbstractAnimation::Paused);
    QCOMPARE(log.lsIds, QList<int>({75, 41}));
    QVERIFY(!doc.pause());
    QCOMPARE(doc.getUndoStack()->count(), 0);

    // Play resumes a paused timeline where it stood.
    const int nAt = pTimeline->getCurrentTime();
    QVERIFY(nAt > 0);
    QVERIFY(doc.play());
    // Resuming asks the page again and waits for a new ticket. Playing and pausing leave the undo
    // stack empty, as they are not edits.
    QCOMPARE(lsWaits, QList<QList<quint64>>({{70}, {71}}));
    QVERIFY(pTimeline->getCurrentTime() >= nAt);
    doc.pause();
    QCOMPARE(doc.getUndoStack()->count(), 0);
}

void TestDocument::editingSymbolStack()
{
    MUDocument doc;
    MUSymbol a, b, c;
    doc.setCurrentSymbol(&a);
    QCOMPARE(doc.getEditingSymbolStack(), QList<MUSymbol *>({&a}));
    doc.setCurrentSymbol(&b);
    doc.setCurrentSymbol(&c);
    QCOMPARE(doc.getCurrentSymbol(), &c);
    // Choosing a symbol that is already on the stack cuts the stack back to it: a, b, c becomes a,
    // b. A symbol not yet on it is put on top, and the document itself empties the stack.
    doc.setCurrentSymbol(&b);
    QCOMPARE(doc.getEditingSymbolStack(), QList<MUSymbol *>({&a, &b}));
    doc.setCurrentSymbol(&doc);
    QVERIFY(doc.getEditingSymbolStack().isEmpty());
    QCOMPARE(doc.getCurrentSymbol(), static_cast<MUSymbol *>(&doc));

    // endEditingSymbol goes one level up through a local command.
    QList<MUSymbol *> lsStack{&a};
    doc.setEditingSymbolStack(lsStack);
    MessageLog log(doc);
    doc.endEditingSymbol();
    QVERIFY(doc.getEditingSymbolStack().isEmpty());
    QVERIFY(log.lsIds.contains(62));
    QVERIFY(log.lsIds.contains(43));
    QCOMPARE(log.lsIds.last(), 41);
    // The local command is not recorded for undo, although it changes the stack and announces
    // messages.
    QCOMPARE(doc.getUndoStack()->count(), 0);
}

void TestDocument::editSymbolEvent()
{
    MUDocument doc;
    EditSymbolEvent event(42);
    QCOMPARE(event.type(), EditSymbolEvent::getEventType());
    // Qt keeps the types below QEvent::User for itself, so a custom event has to lie at or above
    // it.
    QVERIFY(event.type() >= QEvent::User);
    MessageLog log(doc);
    // sendEvent() passes on what the receiver returned, so true means that the document handled
    // the event, even though nothing was announced and the editing stack stayed empty.
    QVERIFY(QCoreApplication::sendEvent(&doc, &event));
    QVERIFY(log.lsIds.isEmpty());
    QVERIFY(doc.getEditingSymbolStack().isEmpty());
}

void TestDocument::closeDuringTaskWaitIsDeferred()
{
    MUDocument doc;
    QSignalSpy spyClosing(&doc, &IDocument::closingRequested);
    // The starting values are ones the test does not expect, so the checks below fail if the
    // callback is never run.
    bool bCloseResult = true;
    int nClosingInWait = -1;
    int nWaits = 0;
    QObject::connect(&doc, &IDocument::dataChanged, &doc, [&](QObject *pInfo) {
        if (static_cast<MUUpdateViewInfo *>(pInfo)->cmd == MUCommandAction::StopAllTasks)
            doc.expectPageAnswer(7);
    });
    // Runs inside the wait for the page's answer.
    MUDocument::setPageAnswerWait([&](const QList<quint64> &, int) {
        ++nWaits;
        // Closing inside the wait is refused and announces nothing yet. The request is remembered
        // and comes out as one closingRequested once the wait has ended.
        bCloseResult = doc.close();
        nClosingInWait = spyClosing.count();
    });
    const auto noWait = qScopeGuard([] { MUDocument::setPageAnswerWait({}); });
    doc.stopAllCurrentTasks();
    QCOMPARE(nWaits, 1);
    QCOMPARE(nClosingInWait, 0);
    QVERIFY(!bCloseResult);
    QCOMPARE(spyClosing.count(), 1);
    // Outside a wait, closing a clean saved document goes through.
    QVERIFY(doc.close());
}

void TestDocument::deletedDuringTaskWait()
{
    // Created on the heap because the wait callback deletes it. The QPointer becomes null at that
    // moment, which the last check relies on.
    QPointer<MUDocument> pDoc = new MUDocument();
    QObject::connect(pDoc.data(), &IDocument::dataChanged, pDoc.data(), [&](QObject *pInfo) {
        if (static_cast<MUUpdateViewInfo *>(pInfo)->cmd == MUCommandAction::StopAllTasks)
            pDoc->expectPageAnswer(8);
    });
    bool bDeletedWhileWaiting = false;
    // Runs inside the wait for the page's answer.
    MUDocument::setPageAnswerWait([&](const QList<quint64> &lsTickets, int) {
        bDeletedWhileWaiting = lsTickets == QList<quint64>{8};
        delete pDoc.data();
    });
    const auto noWait = qScopeGuard([] { MUDocument::setPageAnswerWait({}); });
    // The document is destroyed while this call is still on the stack, so after the wait the
    // method must not touch its members any more.
    pDoc->stopAllCurrentTasks();
    QVERIFY(bDeletedWhileWaiting);
    QVERIFY(pDoc.isNull());
}

void TestDocument::cleanupOnClose()
{
    QTemporaryDir tmp;
    QTemporaryDir outside;
    const QString strProject = tmp.filePath("p.murel");
    MUDocument doc;
    doc.setFileName(strProject);
    // The folder name comes from the project file name: "p.murel" gives "p_res", placed beside the
    // project file.
    QCOMPARE(doc.getResourceFolderName(), QStringLiteral("p_res"));
    QCOMPARE(doc.getResourceFolderPath(), QDir(tmp.path()).absoluteFilePath("p_res"));
    QVERIFY(QDir(tmp.path()).mkpath("p_res"));
    doc.getResourceManager()->setResourceFolderPath(doc.getResourceFolderPath());

    // True only if the byte was written. The file is closed when the QFile goes out of scope, so
    // it is complete before the document looks at it.
    auto touch = [](const QString &strPath) {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    MUOtherResource *pLive = new MUOtherResource();
    pLive->setType(MUResource::ResourceType(8));
    pLive->setFileName("live.txt");
    doc.getResourceManager()->addResource(pLive);
    QVERIFY(touch(tmp.filePath("p_res/live.txt")));
    QVERIFY(touch(tmp.filePath("p_res/preview.html")));
    QVERIFY(touch(outside.filePath("victim.txt")));
    doc.addFileHistory("p_res/live.txt", true);
    doc.addFileHistory(tmp.filePath("p_res/preview.html"), false);
    // The relative path climbs out of the project folder with "..", which makes the entry look
    // like any other until it is resolved.
    doc.addFileHistory(QDir(tmp.path()).relativeFilePath(outside.filePath("victim.txt")), true);
    QCOMPARE(doc.getFileHistory().size(), 3);
    // The absolute path was stored relative to the project folder.
    QCOMPARE(doc.getFileHistory().at(1), QStringLiteral("p_res/preview.html"));

    // Emitting the signal directly runs the cleanup without close(). The preview is deleted
    // because no resource uses it, while live.txt is also in the history but belongs to a resource
    // and stays.
    emit doc.aboutToClose();
    QVERIFY(QFileInfo::exists(tmp.filePath("p_res/live.txt")));
    QVERIFY(!QFileInfo::exists(tmp.filePath("p_res/preview.html")));
    // A history entry that leads out of the project folder is never followed.
    QVERIFY(QFileInfo::exists(outside.filePath("victim.txt")));
    QVERIFY(doc.getUndoStack()->isClean());
}

void TestDocument::fileHistoryReplacedAsEntryByEntry()
{
    QTemporaryDir tmp;
    MUDocument doc;
    doc.setFileName(tmp.filePath("p.murel"));
    for (const char *psz : {"a", "b", "c", "d"})
        QVERIFY(doc.addFileHistory(QLatin1String(psz), false));
    // From a, b, c, d the first list removes b and d and ignores the unknown x, leaving a, c. The
    // second list then appends e and f, skipping a, which is present, and the repeated e.
    doc.replaceFileHistory({"b", "d", "x"}, {"e", "a", "f", "e"});
    QCOMPARE(doc.getFileHistory(), (QStringList{"a", "c", "e", "f"}));
    // The entries taken out and put in are known as such afterwards.
    QVERIFY(!doc.removeFileHistory("b", false));
    QVERIFY(doc.addFileHistory("b", false));
    QVERIFY(!doc.addFileHistory("e", false));
    QVERIFY(doc.removeFileHistory("c", false));
    QCOMPARE(doc.getFileHistory(), (QStringList{"a", "e", "f", "b"}));
}

void TestDocument::cleanupKeepsOtherDocumentsFonts()
{
    QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The test needs a real font file, so it is skipped, not failed, where this one cannot be
    // read.
    if (!font.open(QIODevice::ReadOnly))
        QSKIP("fonts-dejavu-core is not installed");
    const QByteArray baFont = font.readAll();
    QObject otherOwner;
    // The same font data is registered for two owners. Closing the document must drop the
    // registration made for its resource manager and leave the other one usable.
    const int nOther = MUApplicationFonts::addFont(&otherOwner, baFont);
    QVERIFY(nOther >= 0);

    MUDocument doc;
    const int nMine = MUApplicationFonts::addFont(doc.getResourceManager(), baFont);
    QVERIFY(nMine >= 0);
    emit doc.aboutToClose();
    QVERIFY(MUApplicationFonts::fontIds(doc.getResourceManager()).isEmpty());
    QVERIFY(QFontDatabase::applicationFontFamilies(nMine).isEmpty());
    QCOMPARE(MUApplicationFonts::fontIds(&otherOwner), QList<int>({nOther}));
    QVERIFY(!QFontDatabase::applicationFontFamilies(nOther).isEmpty());
    // Application fonts belong to the whole process, so the remaining one is removed before later
    // tests run.
    MUApplicationFonts::removeFonts(&otherOwner);
}

// The moc include has to follow the class, because Q_OBJECT is used in a source file and the
// generated code needs the full class definition.
MUREL_TEST(TestDocument)
#include "tst_document.moc"
