/*
 * Checks that cancelling a symbol import in the middle of a resource copy leaves the target
 * project as it was. A helper builds two symbol packages on disk, and the test imports both into
 * an empty project while a handler on the resource manager's bytesWritten signal cancels the copy
 * at its first report. One flag links the two sides: the handler sets it, and the importer reads
 * it through its abort callback. Snapshots of the saved JSON, the resource files and the project's
 * folders are taken before the import and compared afterwards.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "commands/canvas/mucanvasinsertion.h"
#include "commands/mucommand.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/muimage.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A symbol file whose image element shows a picture of nMiB mebibytes (so
// that its copy takes several pieces) and whose scene runs a function.
bool writeSymbolWithLargePicture(const QString &strFolder, const QString &strSymbolFile, int nMiB)
{
    QDir().mkpath(strFolder + "/S");
    MUDocument source;
    source.setFileName(strFolder + "/S/S.murel");
    if (!source.openTempDocument(200, 100, 1, false))
        return false;
    QFile picture(strFolder + "/picture.png");
    // resize gives the file its length without any image data being written. The cast keeps the
    // product in 64 bits; as an int it would overflow from 2048 MiB on.
    if (!picture.open(QIODevice::WriteOnly) || !picture.resize(qint64(nMiB) * 1048576))
        return false;
    // Closed before addResource is given the file by its path.
    picture.close();
    auto *pResource = new MUResource();
    pResource->setType(MUResource::ResourceImage);
    pResource->setName(QStringLiteral("picture"));
    pResource->setFileName(QStringLiteral("picture.png"));
    if (!source.getResourceManager()->addResource(pResource, picture.fileName()))
        return false;
    auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
    pImage->setImageResource(pResource);
    MUScene *pScene = source.getSceneManager()->getCurrentScene();
    pScene->addElement(pImage, -1, nullptr);
    auto *pFunction = new MUFunction();
    pFunction->setName(QStringLiteral("spin"));
    pFunction->setUuid(QUuid::createUuid());
    source.getFunctionManager()->addFunction(pFunction, -1);
    auto *pListener = new MUEventListener();
    pListener->setEventType(MUEventListener::EventMouseClick);
    pListener->setActionType(MUEventListener::ActionRunJavaScript);
    // The listener refers to the function by id, so the id is read only after the manager has
    // taken the function in.
    pListener->setActionData(QJsonObject{{"function_id", pFunction->getId()}});
    pScene->addEventListener(pListener, -1);
    return source.saveToPackage(strSymbolFile);
}

// The saved project without the counters that only grow.
QByteArray projectWithoutIdCounters(MUDocument &document)
{
    QJsonObject jo;
    document.saveData(jo);
    jo = withoutCounters(jo).toObject();
    QJsonObject joDocument = jo.value(QStringLiteral("document")).toObject();
    QJsonObject joScripts = joDocument.value(QStringLiteral("scripts")).toObject();
    // value() returns copies, so the trimmed scripts object has to be put back into the document
    // object, and that into the root, or the removal would be lost.
    joScripts.remove(QStringLiteral("current_id"));
    joDocument.insert(QStringLiteral("scripts"), joScripts);
    jo.insert(QStringLiteral("document"), joDocument);
    return QJsonDocument(jo).toJson(QJsonDocument::Compact);
}

} // namespace

// Insert Symbol stopped while it copies what a symbol brings: that symbol
// does not come in, and nothing after it is tried.
class TestSymbolInsertAbort : public QObject
{
    Q_OBJECT
private slots:
    void symbolWhoseCopyWasStoppedDoesNotComeIn()
    {
        QTemporaryDir dir;
        const QStringList lsFiles{dir.filePath("first.murelsym"), dir.filePath("second.murelsym")};
        // 3 MiB for the file whose copy is interrupted; 1 MiB is enough for the second, which must
        // not come in at all.
        QVERIFY(writeSymbolWithLargePicture(dir.filePath("one"), lsFiles.at(0), 3));
        QVERIFY(writeSymbolWithLargePicture(dir.filePath("two"), lsFiles.at(1), 1));
        QDir().mkpath(dir.filePath("P"));
        MUDocument project;
        project.setFileName(dir.filePath("P/P.murel"));
        project.openTempDocument(640, 480, 1, false);
        MUScene *pScene = project.getSceneManager()->getCurrentScene();
        MUResourceManager *pManager = project.getResourceManager();
        const QByteArray baBefore = projectWithoutIdCounters(project);
        const QStringList lsResourceFiles = QDir(pManager->getResourceFolderPath()).entryList(QDir::Files);
        const QStringList lsFolders = QDir(project.getLocation()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        // Abort as the progress dialog gives it: at the first piece copied.
        bool bAborted = false;
        const QMetaObject::Connection connection =
            connect(pManager, &MUResourceManager::bytesWritten, pManager, [&bAborted, pManager]() {
                // Later reports may still arrive after the cancel; the flag keeps it to one call.
                if (!bAborted) {
                    bAborted = true;
                    pManager->cancelCopyingData();
                }
            });
        int nSkippedCalls = 0;
        const MUCanvasInsertion::Result result = MUCanvasInsertion::importSymbolFiles(
            &project, pScene, lsFiles, [&bAborted]() { return bAborted; }, [&nSkippedCalls](qint64) { ++nSkippedCalls; });
        // The handler holds a reference to the local bAborted, which is destroyed before the
        // project, so it must not stay connected.
        disconnect(connection);
        // Without this, an import that never reported a copied piece would not have tested the
        // abort.
        QVERIFY(bAborted);
        QVERIFY(!result.pCommand);
        QCOMPARE(result.nInserted, 0);
        // Cancelled: the window shows no failure message.
        QVERIFY(result.bCancelled);
        // Two files were passed, yet the callback must have run exactly once.
        QCOMPARE(nSkippedCalls, 1);
        QVERIFY(pScene->getChildren().isEmpty());
        QVERIFY(project.getFunctionManager()->getFunctions().isEmpty());
        QVERIFY(pManager->getResourcesByType(MUResource::ResourceImage, true).isEmpty());
        QVERIFY(pManager->getResourcesByType(MUResource::ResourceSymbol, true).isEmpty());
        QCOMPARE(projectWithoutIdCounters(project), baBefore);
        // The JSON comparison can't show files left on disk, so the folders are listed again;
        // entryList sorts by name by default, which makes the lists comparable.
        QCOMPARE(QDir(pManager->getResourceFolderPath()).entryList(QDir::Files), lsResourceFiles);
        QCOMPARE(QDir(project.getLocation()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), lsFolders);
    }
};

MUREL_TEST(TestSymbolInsertAbort)
#include "tst_symbolinsertabort.moc"
