/*
 * Tests project settings actions, with ids between 61 and 102, by running them on documents and
 * preloaders and comparing saved JSON, getters, parameters and announced messages. The table in
 * changesItsKey_data ties an id to its new values and to the saved keys it may change; the
 * matching test compares the whole project, so a change to some other key fails too. Accepted runs
 * swap their values with the document's, so after a redo the parameters hold the old values and
 * after an undo the new ones. Ids 72 and 73 need a preloader and change nothing on a plain
 * document.
 */
#include "testregistry.h"
#include "refusals.h"

#include "../core/commandfixture.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"

#include <QColor>
#include <QtTest>

#include <memory>

namespace {

// A plain value of the kind its variant holds.
MUCmdParam *plainParam(const QVariant &vValue)
{
    switch (int(vValue.type())) {
    case QMetaType::Bool: return new MUCmdParam(vValue.toBool());
    case QMetaType::Int: return new MUCmdParam(vValue.toInt());
    // A colour with its alpha can exceed the range of int, so its bits are kept and the number
    // turns negative: 0x80112233 becomes -2146360781. Tests that read it back cast to uint before
    // comparing.
    case QMetaType::UInt: return new MUCmdParam(int(vValue.toUInt()));
    case QMetaType::Double: return new MUCmdParam(vValue.toDouble());
    default: return new MUCmdParam(vValue.toString());
    }
}

// A command of one action on the document, the symbol first when given.
MUCommand *commandOf(MUDocument &document, int nId, const QVariantList &lsValues, MUSymbol *pSymbol = nullptr)
{
    // The count leaves room for the symbol in front of the values. The short-list tests depend on
    // the list holding just what is appended here, so that a missing value is really absent.
    auto *pAction = new MUCommandAction(nId, &document, lsValues.size() + 1, false);
    if (pSymbol)
        pAction->m_lsParams.append(new MUCmdParam(pSymbol, false));
    for (const QVariant &vValue : lsValues)
        pAction->m_lsParams.append(plainParam(vValue));
    auto *pCommand = new MUCommand(&document, QStringLiteral("Change"), nullptr, nullptr);
    pCommand->addAction(pAction);
    return pCommand;
}

// The saved project with the given keys replaced: keys of the preloader's
// own project sit at the top level, all others in "document".
QJsonObject withKeys(QJsonObject joRoot, const QJsonObject &joKeys)
{
    QJsonObject joDocument = joRoot.value("document").toObject();
    for (auto it = joKeys.begin(); it != joKeys.end(); ++it) {
        // A key counts as top level only if the saved project already has it there, as the
        // preloader rows need for loadingIndicatorProps. A top-level key that the save leaves out
        // would go into "document" instead.
        if (joRoot.contains(it.key()))
            joRoot.insert(it.key(), it.value());
        else
            joDocument.insert(it.key(), it.value());
    }
    joRoot.insert("document", joDocument);
    return joRoot;
}

// The expected saved form of an indicator. The colour is made opaque and then read as a signed
// number: 0x80112233 becomes 0xff112233 and is compared as -15654349.
QJsonObject indicatorJson(int nDiameter, int nDensity, double dRange, int nSpeed, QRgb color, int nShape)
{
    // The project stores the colour without its alpha.
    return QJsonObject{{"diameter", nDiameter}, {"density", nDensity}, {"range", dRange}, {"speed", nSpeed},
                       {"color", qint32(color | 0xff000000u)}, {"shape", nShape}};
}

// An alpha of 0x80 tells a colour kept whole from one that was made opaque on the way.
const QRgb kTranslucent = 0x80112233u;

// One parameter as a message carries it. In the forms below type 1 goes with integers, 4 with
// flags, 5 with text and 7 with an indicator object.
QJsonObject entry(int nType, const QJsonValue &jv) { return QJsonObject{{"type", nType}, {"value", jv}}; }

QJsonArray formsOf(const MessageLog &log, int nCmd)
{
    QJsonArray ja;
    for (const LoggedMessage &message : log.messages())
        if (message.nCmd == nCmd)
            ja.append(message.joForm);
    return ja;
}

} // namespace

class TestSettingsActions : public QObject
{
    Q_OBJECT
private slots:
    void changesItsKey_data();
    void changesItsKey();
    void shortListDoesNothing_data();
    void shortListDoesNothing();
    void preloaderIndicatorNeedsPreloader_data();
    void preloaderIndicatorNeedsPreloader();
    void announcedForms();
    void titleBelongsToProject();
    void symbolAlignmentAndAutoFit();
    void projectAlignmentReachesPreloader();
    void preloaderFolderReachesPreloader();
    void emptyContainerIdKeepsMadeId();
    void indicatorKeepsAlpha();
    void otherKindAppliesEmptyValue();
    void prepareIndicatorParams();
};

void TestSettingsActions::changesItsKey_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bPreloader");
    QTest::addColumn<bool>("bSymbol");
    QTest::addColumn<QVariantList>("lsValues");
    QTest::addColumn<QJsonObject>("joKeys");

    // The two trailing flags default to the plain case. bSymbol puts the project itself in front
    // of the values as the symbol to change, as 61 and 102 need; bPreloader runs the row on a
    // MUPreloader, as 72 and 73 need.
    auto row = [](const char *pName, int nId, const QVariantList &lsValues, const QJsonObject &joKeys,
                  bool bSymbol = false, bool bPreloader = false) {
        QTest::newRow(pName) << nId << bPreloader << bSymbol << lsValues << joKeys;
    };
    row("61 align", 61, {7}, {{"align", 7}}, true);
    row("65 title", 65, {QString("Spring sale")}, {{"title", "Spring sale"}});
    row("66 description", 66, {QString("Ten days only")}, {{"description", "Ten days only"}});
    row("67 author", 67, {QString("Ana")}, {{"author", "Ana"}});
    row("68 autoplay", 68, {false}, {{"autoplay", false}});
    row("70 loaderType", 70, {int(MU::PreloaderDocument)}, {{"loaderType", int(MU::PreloaderDocument)}});
    row("71 defaultLoadingIndicatorProps", 71, {80, 12, 0.5, 3, uint(kTranslucent), 2},
        {{"defaultLoadingIndicatorProps", indicatorJson(80, 12, 0.5, 3, kTranslucent, 2)}});
    row("77 keywords", 77, {QString("sale, spring")}, {{"keywords", "sale, spring"}});
    row("94 embedSytemFont", 94, {true}, {{"embedSytemFont", true}});
    row("95 resFolderHtml5Output", 95, {QString("assets")}, {{"resFolderHtml5Output", "assets"}});
    row("96 viewportWMeta/viewportHMeta", 96, {640, int(MUDocument::DeviceHeight)},
        {{"viewportWMeta", 640}, {"viewportHMeta", int(MUDocument::DeviceHeight)}});
    row("97 containerID", 97, {QString("stage-box")}, {{"containerID", "stage-box"}});
    row("98 preResFolderHtml5Output", 98, {QString("pre")}, {{"preResFolderHtml5Output", "pre"}});
    row("99 htmlOutput", 99, {QString("<p>hi</p>")}, {{"htmlOutput", "<p>hi</p>"}});
    row("100 cssDoc", 100, {QString("p{color:red}")}, {{"cssDoc", "p{color:red}"}});
    row("102 autofit", 102, {true}, {{"autofit", true}}, true);
    row("72 loadingIndicatorProps", 72, {20, 5, 2.5, 4, uint(0xff00ff00u), 4},
        {{"loadingIndicatorProps", indicatorJson(20, 5, 2.5, 4, 0xff00ff00u, 4)}}, false, true);
    row("73 useLoadingIndicator", 73, {false}, {{"useLoadingIndicator", false}}, false, true);
}

void TestSettingsActions::changesItsKey()
{
    QFETCH(int, nId);
    QFETCH(bool, bPreloader);
    QFETCH(bool, bSymbol);
    QFETCH(QVariantList, lsValues);
    QFETCH(QJsonObject, joKeys);

    // Each end state gets its own document, as a command dropped done leaves its change behind.
    for (int nFlags : {int(DestroyDone), int(DestroyUndone)}) {
        std::unique_ptr<MUDocument> pDocument(bPreloader ? new MUPreloader() : new MUDocument());
        MessageLog log(pDocument.get());
        const QJsonObject joBefore = savedProject(*pDocument);
        MUCommand *pCommand = commandOf(*pDocument, nId, lsValues, bSymbol ? pDocument.get() : nullptr);
        QCOMPARE(checkRedoUndoRedo(*pDocument, pCommand, nFlags), QString());
        // Undone, the save must equal the one from before; done, it may differ in the listed keys
        // alone.
        const QJsonObject joExpected = nFlags == DestroyUndone ? joBefore : withKeys(joBefore, joKeys);
        QCOMPARE(savedProject(*pDocument), joExpected);
        // Each run is announced, then the closing notice.
        const int nRuns = nFlags == DestroyUndone ? 4 : 3;
        QList<int> lsExpected;
        for (int i = 0; i < nRuns; ++i)
            lsExpected << nId << 41;
        QCOMPARE(log.ids(), lsExpected);
    }
}

void TestSettingsActions::shortListDoesNothing_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bSymbol");
    // The rows come up short in three ways: these ids get no parameter at all, 102 and 61 get only
    // their symbol, and 96 gets a width without a height, which must not be applied on its own.
    for (int nId : {65, 66, 67, 68, 77, 94})
        QTest::newRow(qPrintable(QString::number(nId))) << nId << false;
    QTest::newRow("102 without flag") << 102 << true;
    QTest::newRow("61 without alignment") << 61 << true;
    QTest::newRow("96 width only") << 96 << false;
}

// An action with too few parameters refuses to run and yet keeps the document's messages complete:
// the id and the closing 41 still go out for redo, undo and redo.
void TestSettingsActions::shortListDoesNothing()
{
    QFETCH(int, nId);
    QFETCH(bool, bSymbol);
    MurelTest::ExpectRefusals refusals;
    MUDocument document;
    // Start values that are set make a stray write visible: a title replaced by an empty text, or
    // an alignment by 0, would differ from joBefore.
    document.setTitle("T");
    document.setAlignment(3);
    MessageLog log(&document);
    const QJsonObject joBefore = savedProject(document);
    QVariantList lsValues;
    if (nId == 96)
        lsValues << 320;
    MUCommand *pCommand = commandOf(document, nId, lsValues, bSymbol ? &document : nullptr);
    QCOMPARE(checkRedoUndoRedo(document, pCommand, MayChangeNothing), QString());
    QCOMPARE(savedProject(document), joBefore);
    // Still announced on every run.
    QCOMPARE(log.ids(), (QList<int>{nId, 41, nId, 41, nId, 41}));
    // One refusal for each of the three runs.
    QCOMPARE(refusals.count(), 3);
}

void TestSettingsActions::preloaderIndicatorNeedsPreloader_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<QVariantList>("lsValues");
    QTest::newRow("72") << 72 << QVariantList{20, 5, 2.5, 4, int(0xff00ff00u), 4};
    QTest::newRow("73") << 73 << QVariantList{false};
}

void TestSettingsActions::preloaderIndicatorNeedsPreloader()
{
    QFETCH(int, nId);
    QFETCH(QVariantList, lsValues);
    // A project with a preloader attached: the action is the project's, so
    // neither the project's own indicator nor the preloader's may change.
    MUDocument document;
    MUPreloader preloader;
    document.setPreloaderDoc(&preloader);
    const QJsonObject joBefore = savedProject(document);
    const QJsonObject joPreloaderBefore = savedProject(preloader);
    MUCommand *pCommand = commandOf(document, nId, lsValues);
    QCOMPARE(checkRedoUndoRedo(document, pCommand, MayChangeNothing | DestroyUndone), QString());
    QCOMPARE(savedProject(document), joBefore);
    QCOMPARE(savedProject(preloader), joPreloaderBefore);

    // Run alone, the parameters keep what they held.
    std::unique_ptr<MUCommand> pAlone(commandOf(document, nId, lsValues));
    MUCommandAction *pAction = pAlone->getActions().first();
    // Calls the action directly, because its parameters have to be read while it is alive. A
    // refused run must not store the document's value in them: the flag stays false and the
    // diameter 20.
    pAction->redo();
    if (nId == 73) {
        QCOMPARE(pAction->m_lsParams.first()->getType(), int(MUCmdParam::Bool));
        QCOMPARE(pAction->m_lsParams.first()->getAsBool(), false);
    } else {
        QCOMPARE(pAction->m_lsParams.first()->getType(), int(MUCmdParam::Int));
        QCOMPARE(pAction->m_lsParams.first()->getAsInt(), 20);
    }
}

void TestSettingsActions::announcedForms()
{
    MUDocument document;
    document.setTitle("Old");
    document.setViewportWidth(300);
    document.setViewportHeight(200);
    document.setAlignment(4);
    MessageLog log(&document);

    std::unique_ptr<MUCommand> pCommand(new MUCommand(&document, "Settings", nullptr, nullptr));
    // The actions are built as three commands and moved into one. detachActions takes them out
    // first, so that deleting the emptied command leaves them alive for pCommand.
    for (MUCommand *pOne : {commandOf(document, 65, {QString("New")}), commandOf(document, 96, {640, -3}),
                            commandOf(document, 61, {1}, &document)}) {
        QList<MUCommandAction *> lsActions = pOne->detachActions();
        pCommand->addActions(lsActions);
        delete pOne;
    }
    pCommand->redo();
    pCommand->undo();

    // The generic form: each parameter as the run left it, so a redo shows
    // the values it replaced and an undo the values it put back.
    QCOMPARE(formsOf(log, 65),
             (QJsonArray{QJsonObject{{"cmd", 65}, {"isUndoCmd", false}, {"params", QJsonArray{entry(5, "Old")}}},
                         QJsonObject{{"cmd", 65}, {"isUndoCmd", true}, {"params", QJsonArray{entry(5, "New")}}}}));
    // After the redo the parameters hold the replaced 300 and 200, after the undo 640 and -3
    // again, ready for the next redo. The negative height travels unchanged.
    QCOMPARE(formsOf(log, 96),
             (QJsonArray{QJsonObject{{"cmd", 96}, {"isUndoCmd", false},
                                     {"params", QJsonArray{entry(1, 300), entry(1, 200)}}},
                         QJsonObject{{"cmd", 96}, {"isUndoCmd", true},
                                     {"params", QJsonArray{entry(1, 640), entry(1, -3)}}}}));
    // The stage alignment is shown as the symbol has it now.
    QCOMPARE(formsOf(log, 61),
             (QJsonArray{QJsonObject{{"cmd", 61}, {"isUndoCmd", false}, {"params", QJsonArray{entry(1, 1)}}},
                         QJsonObject{{"cmd", 61}, {"isUndoCmd", true}, {"params", QJsonArray{entry(1, 4)}}}}));

    // The preloader's indicator messages carry the indicator as exported.
    MUPreloader preloader;
    MessageLog preloaderLog(&preloader);
    std::unique_ptr<MUCommand> pIndicator(commandOf(preloader, 72, {20, 5, 2.5, 4, int(0xff00ff00u), 4}));
    pIndicator->redo();
    // The exported form differs from the saved one: the colour is text without alpha and the shape
    // a name, where the action was given 0xff00ff00 and 4.
    const QJsonObject joExported{{"diameter", 20}, {"density", 5}, {"range", 2.5}, {"speed", 4},
                                 {"color", "#00ff00"}, {"shape", "roundRect"}};
    QCOMPARE(formsOf(preloaderLog, 72),
             (QJsonArray{QJsonObject{{"cmd", 72}, {"isUndoCmd", false}, {"params", QJsonArray{entry(7, joExported)}}}}));
    // Switching the indicator off shows only the flag; on again, the
    // indicator follows it.
    std::unique_ptr<MUCommand> pUse(commandOf(preloader, 73, {false}));
    // The indicator command above has not been undone, so its values are in force and the undo
    // message here carries the same joExported.
    pUse->redo();
    pUse->undo();
    QCOMPARE(formsOf(preloaderLog, 73),
             (QJsonArray{QJsonObject{{"cmd", 73}, {"isUndoCmd", false}, {"params", QJsonArray{entry(4, false)}}},
                         QJsonObject{{"cmd", 73}, {"isUndoCmd", true},
                                     {"params", QJsonArray{entry(4, true), entry(7, joExported)}}}}));
}

// Ids 65, 66, 67 and 77 carry no symbol, so they change the project even while another symbol is
// current. Title and description exist on both, and the symbol's must stay.
void TestSettingsActions::titleBelongsToProject()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MUDocument document;
    document.setTitle("Project");
    MUSymbol *pSymbol = addSymbol(document, dir, "badge.sym");
    QVERIFY(pSymbol);
    pSymbol->setTitle("Badge");
    document.setCurrentSymbol(pSymbol);
    QCOMPARE(document.getCurrentSymbol(), pSymbol);

    for (int nId : {65, 66, 67, 77}) {
        std::unique_ptr<MUCommand> pCommand(commandOf(document, nId, {QString("Edited")}));
        pCommand->redo();
    }
    QCOMPARE(document.getTitle(), QString("Edited"));
    QCOMPARE(document.getDescription(), QString("Edited"));
    QCOMPARE(document.getAuthor(), QString("Edited"));
    QCOMPARE(document.getKeywords(), QString("Edited"));
    QCOMPARE(pSymbol->getTitle(), QString("Badge"));
    QCOMPARE(pSymbol->getDescription(), QString());
}

// Ids 61 and 102 change the symbol given as their first parameter. The project's own alignment of
// 5 and its auto-fit setting must come through untouched, although a document can be that symbol
// too.
void TestSettingsActions::symbolAlignmentAndAutoFit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MUDocument document;
    MUSymbol *pSymbol = addSymbol(document, dir, "badge.sym");
    QVERIFY(pSymbol);
    pSymbol->setAlignment(2);
    document.setAlignment(5);
    MUCommandAction align(61, &document, 2, false);
    align.m_lsParams = {new MUCmdParam(pSymbol, false), new MUCmdParam(8)};
    MUCommandAction fit(102, &document, 2, false);
    fit.m_lsParams = {new MUCmdParam(pSymbol, false), new MUCmdParam(true)};

    align.redo();
    fit.redo();
    QCOMPARE(pSymbol->getAlignment(), 8);
    QVERIFY(pSymbol->isAutoFit());
    QCOMPARE(align.m_lsParams.at(1)->getAsInt(), 2);
    QCOMPARE(fit.m_lsParams.at(1)->getAsBool(), false);
    QCOMPARE(document.getAlignment(), 5);
    QVERIFY(!document.isAutoFit());

    align.undo();
    fit.undo();
    QCOMPARE(pSymbol->getAlignment(), 2);
    QVERIFY(!pSymbol->isAutoFit());
    QCOMPARE(align.m_lsParams.at(1)->getAsInt(), 8);
    QCOMPARE(fit.m_lsParams.at(1)->getAsBool(), true);

    // A first run the builder already made changes nothing, then swaps.
    MUCommandAction skipped(102, &document, 2, true);
    skipped.m_lsParams = {new MUCmdParam(pSymbol, false), new MUCmdParam(true)};
    skipped.redo();
    QVERIFY(!pSymbol->isAutoFit());
    // The flag is still off, as the skipped redo did nothing. This undo swaps anyway: it writes
    // the parameter's true and keeps false, which the next redo writes back.
    skipped.undo();
    QVERIFY(pSymbol->isAutoFit());
    skipped.redo();
    QVERIFY(!pSymbol->isAutoFit());
}

// A project passes its alignment on to the preloader attached to it. With the preloader attached
// before the first change, it follows the project to 4, to 6 and back to 4.
void TestSettingsActions::projectAlignmentReachesPreloader()
{
    MUDocument document;
    MUPreloader preloader;
    document.setPreloaderDoc(&preloader);
    document.setAlignment(4);
    QCOMPARE(preloader.getAlignment(), 4);
    const QJsonObject joPreloaderBefore = savedProject(preloader);
    MUCommand *pCommand = commandOf(document, 61, {6}, &document);
    pCommand->redo();
    QCOMPARE(document.getAlignment(), 6);
    QCOMPARE(preloader.getAlignment(), 6);
    QCOMPARE(savedProject(preloader).value("document").toObject().value("align").toInt(), 6);
    pCommand->undo();
    QCOMPARE(document.getAlignment(), 4);
    QCOMPARE(savedProject(preloader), joPreloaderBefore);
    delete pCommand;
}

void TestSettingsActions::preloaderFolderReachesPreloader()
{
    MUDocument document;
    MUPreloader preloader;
    document.setPreloaderDoc(&preloader);
    const QString strOld = document.getPreloaderResFolderHTML5Output();
    MUCommand *pCommand = commandOf(document, 98, {QString("intro")});
    pCommand->redo();
    QCOMPARE(document.getPreloaderResFolderHTML5Output(), QString("intro"));
    QCOMPARE(savedProject(document).value("document").toObject().value("preResFolderHtml5Output").toString(),
             QString("intro"));
    // Both projects save the key, and both must follow; a run that reached only the owner would
    // leave the preloader writing its old folder.
    QCOMPARE(savedProject(preloader).value("document").toObject().value("preResFolderHtml5Output").toString(),
             QString("intro"));
    pCommand->undo();
    QCOMPARE(savedProject(document).value("document").toObject().value("preResFolderHtml5Output").toString(), strOld);
    QCOMPARE(savedProject(preloader).value("document").toObject().value("preResFolderHtml5Output").toString(), strOld);
    delete pCommand;
}

void TestSettingsActions::emptyContainerIdKeepsMadeId()
{
    MUDocument document;
    document.setContainerID(QString());
    MUCommandAction action(97, &document, 1, false);
    action.m_lsParams = {new MUCmdParam(QString("box"))};
    action.redo();
    QCOMPARE(document.getContainerID(), QString("box"));
    // The id was set empty, yet the parameter comes back filled: an id is made up for the
    // document, and the action keeps that one. Undo must restore exactly this text instead of an
    // empty id.
    const QString strMade = action.m_lsParams.at(0)->getAsString();
    QVERIFY(!strMade.isEmpty());
    action.undo();
    QCOMPARE(document.getContainerID(), strMade);
    QCOMPARE(action.m_lsParams.at(0)->getAsString(), QString("box"));
}

void TestSettingsActions::indicatorKeepsAlpha()
{
    MUDocument document;
    MULoadIndicatorProps *pProps = document.getDefaultLoadingIndicatorProps();
    pProps->setColor(QColor::fromRgba(0x40abcdefu));
    pProps->setShape(MULoadIndicatorProps::Spiral);
    pProps->setRange(1.25);
    MUCommandAction action(71, &document, 6, false);
    // The order is diameter, density, range, speed, colour, shape. The checks read the object and
    // not the saved project, because the save drops the alpha.
    action.m_lsParams = {new MUCmdParam(10), new MUCmdParam(11), new MUCmdParam(0.75), new MUCmdParam(2),
                         new MUCmdParam(int(kTranslucent)), new MUCmdParam(3)};
    action.redo();
    QCOMPARE(pProps->getColor().rgba(), kTranslucent);
    QCOMPARE(pProps->getShape(), MULoadIndicatorProps::Rect);
    QCOMPARE(pProps->getRange(), 0.75);
    QCOMPARE(uint(action.m_lsParams.at(4)->getAsInt()), 0x40abcdefu);
    QCOMPARE(action.m_lsParams.at(2)->getType(), int(MUCmdParam::Double));
    QCOMPARE(action.m_lsParams.at(2)->getAsDouble(), 1.25);
    QCOMPARE(action.m_lsParams.at(5)->getAsInt(), int(MULoadIndicatorProps::Spiral));
    action.undo();
    QCOMPARE(pProps->getColor().rgba(), 0x40abcdefu);
    // The test never sets a diameter, so 60 is what a new document starts with, recovered from the
    // parameter.
    QCOMPARE(pProps->getDiameter(), 60);
    QCOMPARE(pProps->getShape(), MULoadIndicatorProps::Spiral);
    QCOMPARE(uint(action.m_lsParams.at(4)->getAsInt()), kTranslucent);
}

void TestSettingsActions::otherKindAppliesEmptyValue()
{
    // A value of another kind than the id reads as that kind's empty value;
    // the parameter then holds the replaced value in the id's own kind.
    MUDocument document;
    document.setTitle("Kept?");
    MUCommandAction title(65, &document, 1, false);
    // The number 12 is not turned into text: the title becomes empty, and the parameter changes
    // from an integer to a string holding the old title. That is what lets undo bring it back.
    title.m_lsParams = {new MUCmdParam(12)};
    title.redo();
    QCOMPARE(document.getTitle(), QString());
    QCOMPARE(title.m_lsParams.at(0)->getType(), int(MUCmdParam::String));
    QCOMPARE(title.m_lsParams.at(0)->getAsString(), QString("Kept?"));
    title.undo();
    QCOMPARE(document.getTitle(), QString("Kept?"));

    // Autoplay has to be on at the start, or reading "yes" as false would change nothing and the
    // test would prove nothing.
    QVERIFY(document.isAutoplay());
    MUCommandAction autoplay(68, &document, 1, false);
    autoplay.m_lsParams = {new MUCmdParam(QString("yes"))};
    autoplay.redo();
    QVERIFY(!document.isAutoplay());
    QCOMPARE(autoplay.m_lsParams.at(0)->getType(), int(MUCmdParam::Bool));
    autoplay.undo();
    QVERIFY(document.isAutoplay());
}

// The prepare methods fill an empty action with the current indicator values, so a builder only
// overwrites what it wants to change.
void TestSettingsActions::prepareIndicatorParams()
{
    MUPreloader preloader;
    // 33 and 44 tell the two indicators apart: 71 has to pick up the default one, 72 the
    // preloader's own.
    preloader.getDefaultLoadingIndicatorProps()->setDiameter(33);
    MULoadIndicatorProps *pOwn = preloader.getLoadingIndicatorProps();
    pOwn->setDiameter(44);
    pOwn->setRange(0.5);
    pOwn->setColor(QColor::fromRgba(kTranslucent));
    pOwn->setShape(MULoadIndicatorProps::Square);

    MUCommandAction defaults(71, &preloader, 6, false);
    defaults.prepareToChangeDefaultLoaderProps();
    MUCommandAction own(72, &preloader, 6, false);
    own.prepareToChangeLoaderDocCanvasLoaderProps();
    QList<int> lsKinds;
    for (const MUCmdParam *pParam : own.m_lsParams) {
        lsKinds << pParam->getType();
        QVERIFY(!pParam->ownsObject());
    }
    QCOMPARE(lsKinds, (QList<int>{1, 1, 2, 1, 1, 1}));
    QCOMPARE(defaults.m_lsParams.size(), 6);
    QCOMPARE(defaults.m_lsParams.at(0)->getAsInt(), 33);
    QCOMPARE(own.m_lsParams.at(0)->getAsInt(), 44);
    QCOMPARE(own.m_lsParams.at(2)->getAsDouble(), 0.5);
    QCOMPARE(uint(own.m_lsParams.at(4)->getAsInt()), kTranslucent);
    QCOMPARE(own.m_lsParams.at(5)->getAsInt(), int(MULoadIndicatorProps::Square));

    // The builder overwrites the values it changes; the first run applies
    // them and keeps the old ones for undo.
    own.m_lsParams.at(0)->setValue(90);
    // Only the diameter was replaced. The other five values are written back as they were read, so
    // the colour has to survive with its alpha.
    own.redo();
    QCOMPARE(pOwn->getDiameter(), 90);
    QCOMPARE(pOwn->getColor().rgba(), kTranslucent);
    QCOMPARE(preloader.getDefaultLoadingIndicatorProps()->getDiameter(), 33);
    own.undo();
    QCOMPARE(pOwn->getDiameter(), 44);

    // On a document that is no preloader the six parameters still come in
    // their kinds, and running them changes nothing.
    MUDocument document;
    MUCommandAction other(72, &document, 6, false);
    other.prepareToChangeLoaderDocCanvasLoaderProps();
    QCOMPARE(other.m_lsParams.size(), 6);
    QCOMPARE(other.m_lsParams.at(2)->getType(), int(MUCmdParam::Double));
    const QJsonObject joBefore = savedProject(document);
    // The 5 must still be in the parameter afterwards: a refused run swaps nothing in.
    other.m_lsParams.at(0)->setValue(5);
    other.redo();
    QCOMPARE(savedProject(document), joBefore);
    QCOMPARE(other.m_lsParams.at(0)->getAsInt(), 5);
}

MUREL_TEST(TestSettingsActions)
#include "tst_settingsactions.moc"
