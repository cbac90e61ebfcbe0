/*
 * Exercises the undoable resource actions 39, 40, 47, 49, 50 and 52 on a real MUDocument. Each
 * test registers resources with the document's manager, wraps an id and its parameters in an
 * action, runs it forwards and mostly back, and compares the model, the parameters and often the
 * saved project JSON. For 47, 49, 50 and 52 the parameters are input and undo store at once: an
 * accepted run swaps their values with the model's, so redo and undo are the same exchange.
 * Resources stay with the manager throughout, which is why a command may be dropped in either
 * state.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muimage.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"

#include <QtTest>

#include <memory>

namespace {

// Builds a command with a single action. bSkipFirstRedo is for a change the caller has made
// beforehand: the first redo then leaves the model alone and later runs work normally. The caller
// owns the result and either deletes it or hands it to checkRedoUndoRedo, after which the pointer
// must not be used.
MUCommand *commandOf(MUDocument &document, int nId, QList<MUCmdParam *> lsParams, bool bSkipFirstRedo = false)
{
    auto *pCommand = new MUCommand(&document, QStringLiteral("Resources"), nullptr, nullptr);
    pCommand->addAction(newAction(nId, lsParams, bSkipFirstRedo));
    return pCommand;
}

MediaResource *addVideo(MUDocument &document, const QStringList &lsFiles)
{
    auto *pVideo = new MediaResource();
    pVideo->setType(MUResource::ResourceVideo);
    pVideo->setName(QStringLiteral("clip"));
    // Each name lands in the slot of its own format, so setting clip.mp4 and then clip.webm leaves
    // a video with two files instead of the last one only.
    for (const QString &strFile : lsFiles)
        pVideo->setFileName(strFile);
    document.getResourceManager()->addResource(pVideo);
    return pVideo;
}

MUOtherResource *addCode(MUDocument &document, const QString &strName, MUOtherResource::OtherResourceType nKind)
{
    auto *pCode = new MUOtherResource();
    const bool bJs = nKind == MUOtherResource::JsFile || nKind == MUOtherResource::JsUrl;
    // HtmlFile becomes a page, JsFile and JsUrl a script, and whatever is left a style sheet, so
    // CssUrl ends as ResourceCss.
    pCode->setType(nKind == MUOtherResource::HtmlFile ? MUResource::ResourceHtml
                   : bJs                              ? MUResource::ResourceJs
                                                      : MUResource::ResourceCss);
    pCode->setResourceType(nKind);
    pCode->setName(strName);
    pCode->setFileName(strName);
    document.getResourceManager()->addResource(pCode);
    return pCode;
}

// The saved resource objects by display name.
QJsonObject savedResource(MUDocument &document, const QString &strName)
{
    const QJsonArray jaResources = savedProject(document).value("document").toObject().value("resources").toArray();
    for (const QJsonValue &jv : jaResources)
        if (jv.toObject().value("name").toString() == strName)
            return jv.toObject();
    return QJsonObject();
}

// Display names in saved order. Resources marked deleted are left out of the saved project, so the
// list shows both which resources are live and how they are ordered, which deleteAndRestore and
// includeOrder rely on.
QStringList savedNames(MUDocument &document)
{
    QStringList ls;
    const QJsonArray jaResources = savedProject(document).value("document").toObject().value("resources").toArray();
    for (const QJsonValue &jv : jaResources)
        ls << jv.toObject().value("name").toString();
    return ls;
}

} // namespace

class TestResourceActions : public QObject
{
    Q_OBJECT
private slots:
    void deleteAndRestore_data();
    void deleteAndRestore();
    void addedResourceStaysWithManager();
    void deletedSymbolGivesBackUses();
    void nonResourcesAreSkipped();
    void mediaFile_data();
    void mediaFile();
    void mediaFileRefusesMismatch_data();
    void mediaFileRefusesMismatch();
    void includeFlag();
    void includeOrder();
    void fileName_data();
    void fileName();
    void roundTrips_data();
    void roundTrips();
};

// Id 40 deletes and 39 restores, so one test body serves both. The flag names the state in which
// the command is destroyed: done after redo, undo, redo, or undone after one more undo.
void TestResourceActions::deleteAndRestore_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nFlags");
    QTest::newRow("40, destroyed done") << 40 << int(DestroyDone);
    QTest::newRow("40, destroyed undone") << 40 << int(DestroyUndone);
    QTest::newRow("39, destroyed done") << 39 << int(DestroyDone);
    QTest::newRow("39, destroyed undone") << 39 << int(DestroyUndone);
}

void TestResourceActions::deleteAndRestore()
{
    QFETCH(int, nId);
    QFETCH(int, nFlags);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto pDocument = std::make_unique<MUDocument>();
    MUSymbol *pSymbol = addSymbol(*pDocument, dir, "badge.sym");
    QVERIFY(pSymbol);
    MUResourceManager *pManager = pDocument->getResourceManager();
    MUResource *pSymbolResource = pManager->getResourceForSymbol(pSymbol);
    QVERIFY(pSymbolResource);
    MUResource *pImage = addResource(*pDocument, "photo.png");
    MUResource *pFont = addResource(*pDocument, "face.ttf", MUResource::ResourceFont);
    const bool bDelete = nId == 40;
    // A restore works on resources that are marked deleted.
    for (MUResource *pResource : {pSymbolResource, pImage, pFont})
        pResource->setDeleted(!bDelete);
    const QStringList lsBefore = savedNames(*pDocument);
    QCOMPARE(lsBefore, bDelete ? (QStringList{"badge.sym", "photo.png", "face.ttf"}) : QStringList());
    MessageLog log(pDocument.get());

    MUCommand *pCommand = commandOf(*pDocument, nId,
                                    {new MUCmdParam(pSymbolResource, false), new MUCmdParam(pImage, false),
                                     new MUCmdParam(pFont, false)});
    QCOMPARE(checkRedoUndoRedo(*pDocument, pCommand, nFlags), QString());
    // Dropped undone, the resources are back where they began; dropped done, they have the state
    // the id asks for. For 40 destroyed undone this gives !true, not deleted; for 39 destroyed
    // undone it gives !false, deleted again.
    const bool bDeletedNow = (nFlags == DestroyUndone) ? !bDelete : bDelete;
    for (MUResource *pResource : {pSymbolResource, pImage, pFont})
        QCOMPARE(pResource->isDeleted(), bDeletedNow);
    QCOMPARE(savedNames(*pDocument).isEmpty(), bDeletedNow);
    // Whichever state the command was dropped in, the manager still holds
    // every resource and the symbol of its symbol resource.
    QCOMPARE(pManager->findResourceById(pSymbolResource->getId()), pSymbolResource);
    QCOMPARE(pManager->findResourceById(pImage->getId()), pImage);
    QCOMPARE(pManager->findResourceById(pFont->getId()), pFont);
    QCOMPARE(pManager->getSymbolForResource(pSymbolResource), pSymbol);
    // Still alive: its scenes can be read.
    QVERIFY(pSymbol->getSceneManager());
    QCOMPARE(log.ids().mid(0, 2), (QList<int>{nId, 41}));
    // The document releases them once, at its end.
    pDocument.reset();
}

void TestResourceActions::addedResourceStaysWithManager()
{
    // A new resource is registered first; the command only records that it
    // is live, so undo hides it and the manager keeps it throughout.
    MUDocument document;
    MUResource *pImage = addResource(document, "new.png");
    MUCommand *pCommand = commandOf(document, 39, {new MUCmdParam(pImage, false)}, true);
    // This redo only uses up the skip; the undo after it is the first run that changes the model.
    pCommand->redo();
    QVERIFY(!pImage->isDeleted());
    pCommand->undo();
    QVERIFY(pImage->isDeleted());
    QCOMPARE(savedNames(document), QStringList());
    // The command goes while its change is undone and the resource hidden. The lookup by id must
    // still return the same pointer, so neither undo nor the command's end may remove or free it.
    delete pCommand;
    QCOMPARE(document.getResourceManager()->findResourceById(pImage->getId()), pImage);
    QVERIFY(pImage->isDeleted());
}

void TestResourceActions::deletedSymbolGivesBackUses()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MUDocument document;
    MUSymbol *pSymbol = addSymbol(document, dir, "badge.sym");
    QVERIFY(pSymbol);
    MUResource *pSymbolResource = document.getResourceManager()->getResourceForSymbol(pSymbol);
    MUResource *pPhoto = addResource(document, "photo.png");
    // The symbol shows the picture once.
    auto *pScene = new MUScene();
    pScene->initDefault();
    pSymbol->getSceneManager()->addScene(pScene, -1);
    auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
    pImage->setImageResource(pPhoto);
    QVERIFY(pScene->addElement(pImage, -1, nullptr) >= 0);
    QCOMPARE(pPhoto->getUsageCount(), 1);

    // The symbol resource twice in one action counts once either way.
    std::unique_ptr<MUCommand> pCommand(commandOf(document, 40, {new MUCmdParam(pSymbolResource, false),
                                                                 new MUCmdParam(pSymbolResource, false)}));
    // Giving the uses back once per entry would take the photo's count from 1 to -1 here. It has
    // to stop at 0, and undo has to return it to 1, so the second entry must find the work already
    // done.
    pCommand->redo();
    QVERIFY(pSymbolResource->isDeleted());
    QCOMPARE(pPhoto->getUsageCount(), 0);
    pCommand->undo();
    QVERIFY(!pSymbolResource->isDeleted());
    QCOMPARE(pPhoto->getUsageCount(), 1);
    pCommand->redo();
    QCOMPARE(pPhoto->getUsageCount(), 0);
    pCommand.reset();
    // Dropping the command leaves the symbol deleted, its uses given back.
    QCOMPARE(pPhoto->getUsageCount(), 0);
    QCOMPARE(document.getResourceManager()->getSymbolForResource(pSymbolResource), pSymbol);
}

// Puts an integer and an empty parameter between two resources. Both resources change, so a
// parameter that holds no resource is passed over without ending the walk through the list.
void TestResourceActions::nonResourcesAreSkipped()
{
    MUDocument document;
    MUResource *pFirst = addResource(document, "a.png");
    MUResource *pSecond = addResource(document, "b.png");
    std::unique_ptr<MUCommand> pCommand(commandOf(document, 40,
        {new MUCmdParam(pFirst, false), new MUCmdParam(7), new MUCmdParam(), new MUCmdParam(pSecond, false)}));
    pCommand->redo();
    QVERIFY(pFirst->isDeleted());
    QVERIFY(pSecond->isDeleted());
    pCommand->undo();
    QVERIFY(!pFirst->isDeleted());
    QVERIFY(!pSecond->isDeleted());
    // No resources at all: nothing to do, still announced.
    MessageLog log(&document);
    std::unique_ptr<MUCommand> pEmpty(commandOf(document, 40, {}));
    pEmpty->redo();
    QCOMPARE(log.ids(), (QList<int>{40, 41}));
    QVERIFY(!pFirst->isDeleted());
}

// The rows start from a video with clip.mp4 and clip.webm. An empty file name removes the file of
// that format, a name for a free format adds one, and a name for a taken format replaces it in
// place: other.mp4 stays ahead of clip.webm.
void TestResourceActions::mediaFile_data()
{
    QTest::addColumn<int>("nFormat");
    QTest::addColumn<QString>("strFile");
    QTest::addColumn<QStringList>("lsAfter");
    QTest::newRow("drop webm") << int(MediaResource::FormatWebm) << QString() << QStringList{"clip.mp4"};
    QTest::newRow("add ogv") << int(MediaResource::FormatOgv) << QString("clip.ogv")
                             << QStringList{"clip.mp4", "clip.webm", "clip.ogv"};
    QTest::newRow("replace mp4") << int(MediaResource::FormatMp4) << QString("other.mp4")
                                 << QStringList{"other.mp4", "clip.webm"};
}

// Id 47 takes the resource, a format, a file name and a uuid. The action runs without a command so
// that its parameters can be read between the runs, which shows the swap directly.
void TestResourceActions::mediaFile()
{
    QFETCH(int, nFormat);
    QFETCH(QString, strFile);
    QFETCH(QStringList, lsAfter);
    MUDocument document;
    MediaResource *pVideo = addVideo(document, {"clip.mp4", "clip.webm"});
    const QString strOldUuid = pVideo->getUuid().toString();
    const QString strNewUuid = QUuid::createUuid().toString();
    const QString strOldFile = pVideo->getFileName(MediaResource::MediaFormat(nFormat));

    MUCommandAction action(47, &document, 4, false);
    action.m_lsParams = {new MUCmdParam(static_cast<MUResource *>(pVideo), false), new MUCmdParam(nFormat),
                         new MUCmdParam(strFile), new MUCmdParam(strNewUuid)};
    action.redo();
    QCOMPARE(pVideo->getFileNames(), lsAfter);
    QCOMPARE(pVideo->getUuid().toString(), strNewUuid);
    // The parameters now hold what undo needs. In the webm row the file parameter went in empty
    // and comes out as clip.webm; undo writes that name back and leaves the parameter empty again
    // for the next redo.
    QCOMPARE(action.m_lsParams.at(2)->getAsString(), strOldFile);
    QCOMPARE(action.m_lsParams.at(3)->getAsString(), strOldUuid);
    action.undo();
    QCOMPARE(pVideo->getFileNames(), (QStringList{"clip.mp4", "clip.webm"}));
    QCOMPARE(pVideo->getUuid().toString(), strOldUuid);
    QCOMPARE(action.m_lsParams.at(2)->getAsString(), strFile);
    QCOMPARE(action.m_lsParams.at(3)->getAsString(), strNewUuid);
}

void TestResourceActions::mediaFileRefusesMismatch_data()
{
    QTest::addColumn<bool>("bVideo");
    QTest::addColumn<int>("nFormat");
    QTest::addColumn<QString>("strFile");
    // Filed under mp3, the name would replace that format's file instead.
    QTest::newRow("name of another format") << true << int(MediaResource::FormatMp4) << QString("song.mp3");
    QTest::newRow("name of no format") << true << int(MediaResource::FormatMp4) << QString("notes.txt");
    // An empty name is valid input, since it drops a file, so in this row and the next only the
    // format number can cause the refusal.
    QTest::newRow("format out of range") << true << 12 << QString();
    QTest::newRow("negative format") << true << -1 << QString();
    QTest::newRow("not a media resource") << false << int(MediaResource::FormatMp4) << QString("clip.mp4");
}

// A refused run has to leave both sides alone. If the parameters were swapped although the model
// was not, the following undo would work from values that were never in force.
void TestResourceActions::mediaFileRefusesMismatch()
{
    QFETCH(bool, bVideo);
    QFETCH(int, nFormat);
    QFETCH(QString, strFile);
    MUDocument document;
    MediaResource *pVideo = addVideo(document, {"clip.mp4", "song.mp3"});
    MUResource *pTarget = bVideo ? static_cast<MUResource *>(pVideo) : addResource(document, "photo.png");
    const QJsonObject joBefore = savedProject(document);
    const QString strUuid = QUuid::createUuid().toString();
    MUCommand *pCommand = commandOf(document, 47, {new MUCmdParam(pTarget, false), new MUCmdParam(nFormat),
                                                  new MUCmdParam(strFile), new MUCmdParam(strUuid)});
    MUCommandAction *pAction = pCommand->getActions().first();
    pCommand->redo();
    QCOMPARE(savedProject(document), joBefore);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsString(), strFile);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsString(), strUuid);
    QCOMPARE(checkRedoUndoRedo(document, pCommand, MayChangeNothing), QString());
    QCOMPARE(savedProject(document), joBefore);
}

// Id 49 swaps the include flag of a script. An included script counts as used once for that reason
// alone, so its usage count moves between 1 and 0 together with the flag.
void TestResourceActions::includeFlag()
{
    MUDocument document;
    MUOtherResource *pScript = addCode(document, "app.js", MUOtherResource::JsFile);
    MUOtherResource *pPage = addCode(document, "page.html", MUOtherResource::HtmlFile);
    QVERIFY(pScript->isIncludeResource());
    QCOMPARE(pScript->getUsageCount(), 1);

    MUCommandAction action(49, &document, 2, false);
    action.m_lsParams = {new MUCmdParam(static_cast<MUResource *>(pScript), false), new MUCmdParam(false)};
    action.redo();
    QVERIFY(!pScript->isIncludeResource());
    QCOMPARE(pScript->getUsageCount(), 0);
    // The default of true makes a missing key, or a resource missing from the save, fail this
    // comparison instead of passing as false.
    QCOMPARE(savedResource(document, "app.js").value("includeHeader").toBool(true), false);
    QCOMPARE(action.m_lsParams.at(1)->getAsBool(), true);
    action.undo();
    QVERIFY(pScript->isIncludeResource());
    QCOMPARE(pScript->getUsageCount(), 1);
    QCOMPARE(action.m_lsParams.at(1)->getAsBool(), false);

    // A page is never included; the flag it reports goes to the parameter.
    MUCommandAction page(49, &document, 2, false);
    page.m_lsParams = {new MUCmdParam(static_cast<MUResource *>(pPage), false), new MUCmdParam(false)};
    const QJsonObject joBefore = savedProject(document);
    page.redo();
    QCOMPARE(savedProject(document), joBefore);

    // A resource that is no script, style sheet or page has no such flag.
    MUResource *pImage = addResource(document, "photo.png");
    MUCommandAction image(49, &document, 2, false);
    image.m_lsParams = {new MUCmdParam(pImage, false), new MUCmdParam(true)};
    image.redo();
    QCOMPARE(image.m_lsParams.at(1)->getAsBool(), true);
    QCOMPARE(pImage->getUsageCount(), 0);
}

// Id 50 takes a resource and its new place, counted from 0, and keeps the old place for the way
// back. The style sheet after the scripts shows that shifting them leaves it last.
void TestResourceActions::includeOrder()
{
    MUDocument document;
    MUOtherResource *pA = addCode(document, "a.js", MUOtherResource::JsFile);
    addCode(document, "b.js", MUOtherResource::JsFile);
    MUOtherResource *pC = addCode(document, "c.js", MUOtherResource::JsFile);
    addCode(document, "s.css", MUOtherResource::CssFile);
    QCOMPARE(savedNames(document), (QStringList{"a.js", "b.js", "c.js", "s.css"}));

    MUCommand *pCommand = commandOf(document, 50, {new MUCmdParam(static_cast<MUResource *>(pC), false),
                                                  new MUCmdParam(0)});
    MUCommandAction *pAction = pCommand->getActions().first();
    // c.js goes from place 2 to 0, pushing a.js and b.js down one. The parameter then holds 2, and
    // the undo uses it to move c.js back behind b.js, leaving 0 for the next redo.
    pCommand->redo();
    QCOMPARE(savedNames(document), (QStringList{"c.js", "a.js", "b.js", "s.css"}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 2);
    pCommand->undo();
    QCOMPARE(savedNames(document), (QStringList{"a.js", "b.js", "c.js", "s.css"}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 0);
    delete pCommand;

    // A place outside the list moves nothing; the reverse run then puts the
    // resource where it already is.
    MUCommandAction outside(50, &document, 2, false);
    outside.m_lsParams = {new MUCmdParam(static_cast<MUResource *>(pA), false), new MUCmdParam(9)};
    outside.redo();
    QCOMPARE(savedNames(document), (QStringList{"a.js", "b.js", "c.js", "s.css"}));
    outside.undo();
    QCOMPARE(savedNames(document), (QStringList{"a.js", "b.js", "c.js", "s.css"}));
}

void TestResourceActions::fileName_data()
{
    QTest::addColumn<bool>("bVideo");
    QTest::newRow("address of a linked script") << false;
    QTest::newRow("sound or video refused") << true;
}

// Id 52 swaps the address of a linked script, while a video must refuse it: a video can hold
// several files, and those are changed by format through id 47.
void TestResourceActions::fileName()
{
    QFETCH(bool, bVideo);
    MUDocument document;
    MUResource *pTarget = bVideo ? static_cast<MUResource *>(addVideo(document, {"clip.mp4"}))
                                 : addCode(document, "https://cdn.example.org/lib.js", MUOtherResource::JsUrl);
    const QString strOld = pTarget->getFileName();
    // clip.webm would be a proper media name, so the refusal in the video row comes from the kind
    // of resource and not from the name.
    const QString strNew = bVideo ? QString("clip.webm") : QString("https://cdn.example.org/lib2.js");
    const QJsonObject joBefore = savedProject(document);
    MUCommand *pCommand = commandOf(document, 52, {new MUCmdParam(pTarget, false), new MUCmdParam(strNew)});
    MUCommandAction *pAction = pCommand->getActions().first();
    pCommand->redo();
    QCOMPARE(pTarget->getFileName(), bVideo ? strOld : strNew);
    // A refused run leaves the new name in the parameter, an accepted one the old. Undo after a
    // refusal must be refused too, or it would write clip.webm into the video.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), bVideo ? strNew : strOld);
    pCommand->undo();
    QCOMPARE(pTarget->getFileName(), strOld);
    QCOMPARE(savedProject(document), joBefore);
    delete pCommand;
}

void TestResourceActions::roundTrips_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nFlags");
    for (int nId : {47, 49, 50, 52}) {
        QTest::newRow(qPrintable(QString("%1 destroyed done").arg(nId))) << nId << int(DestroyDone);
        QTest::newRow(qPrintable(QString("%1 destroyed undone").arg(nId))) << nId << int(DestroyUndone);
    }
}

void TestResourceActions::roundTrips()
{
    QFETCH(int, nId);
    QFETCH(int, nFlags);
    MUDocument document;
    MediaResource *pVideo = addVideo(document, {"clip.mp4", "clip.webm"});
    addCode(document, "a.js", MUOtherResource::JsFile);
    MUOtherResource *pScript = addCode(document, "b.js", MUOtherResource::JsFile);
    MUOtherResource *pLink = addCode(document, "https://cdn.example.org/x.css", MUOtherResource::CssUrl);
    QList<MUCmdParam *> lsParams;
    // Each parameter set makes a real change, as the helper is called without MayChangeNothing:
    // the webm file is dropped, b.js is taken out of the includes or moved from second script to
    // first, or the link gets another address.
    switch (nId) {
    case 47:
        lsParams = {new MUCmdParam(static_cast<MUResource *>(pVideo), false),
                    new MUCmdParam(int(MediaResource::FormatWebm)), new MUCmdParam(QString()),
                    new MUCmdParam(QUuid::createUuid().toString())};
        break;
    case 49:
        lsParams = {new MUCmdParam(static_cast<MUResource *>(pScript), false), new MUCmdParam(false)};
        break;
    case 50:
        lsParams = {new MUCmdParam(static_cast<MUResource *>(pScript), false), new MUCmdParam(0)};
        break;
    default:
        lsParams = {new MUCmdParam(static_cast<MUResource *>(pLink), false),
                    new MUCmdParam(QString("https://cdn.example.org/y.css"))};
        break;
    }
    MUResource *pResource = lsParams.first()->getAsResource();
    MessageLog log(&document);
    // The canvas reads the message with the project's resources at hand.
    QJsonArray jaFirstForm;
    QObject::connect(&document, &IDocument::dataChanged, &log, [&](QObject *pObject) {
        auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
        if (pInfo->cmd != nId || !jaFirstForm.isEmpty())
            return;
        QJsonObject jo;
        // Serialized inside the handler, while the model is as this run left it; the undo that
        // follows would change what gets written.
        pInfo->serialize(jo, &document, document.getResourceManager());
        jaFirstForm = jo.value("params").toArray();
    });
    const QJsonObject joBefore = savedProject(document);
    QCOMPARE(checkRedoUndoRedo(document, commandOf(document, nId, lsParams), nFlags), QString());
    QCOMPARE(savedProject(document) == joBefore, nFlags == DestroyUndone);
    QCOMPARE(log.ids().mid(0, 4), (QList<int>{nId, 41, nId, 41}));
    // After an undone end the model no longer matches the first run, so its runtime array cannot
    // serve as the expected value.
    if (nFlags == DestroyUndone)
        return;
    // The model is as the first run left it: the form names the resource by
    // its runtime array as it stands and by its id.
    QJsonArray jaRuntime;
    document.getResourceManager()->serializeToExport(jaRuntime, pResource, true, true);
    // Two entries stand for the one resource: type 8 with its runtime array and type 1, the
    // integer kind, with its id.
    QCOMPARE(jaFirstForm, (QJsonArray{QJsonObject{{"type", 8}, {"value", jaRuntime}},
                                      QJsonObject{{"type", 1}, {"value", pResource->getId()}}}));
}

MUREL_TEST(TestResourceActions)
#include "tst_resourceactions.moc"
