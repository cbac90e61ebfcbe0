#include "resourcepanelfixture.h"
#include "progresswatch.h"
#include "commandfixtures.h"

#include "model/document/musymbolexport.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// Every file under a folder with a digest of its bytes: what a later look
// must find unchanged.
QStringList filesWithDigestsUnder(const QString &strFolder)
{
    QStringList ls;
    for (const QString &strFile : MurelTest::listTree(strFolder)) {
        const QByteArray baDigest =
            QCryptographicHash::hash(MurelTest::readFile(QDir(strFolder).filePath(strFile)), QCryptographicHash::Sha1);
        ls << strFile + QLatin1Char(' ') + QString::fromLatin1(baDigest.toHex());
    }
    return ls;
}

// The project as it would be saved, without the counters that hand out ids
// (they only grow: an id once given is never given again).
QByteArray savedProjectWithoutCounters(MUDocument *pDocument)
{
    QJsonObject jo;
    pDocument->saveData(jo);
    jo = withoutCounters(jo).toObject();
    QJsonObject joDocument = jo.value(QStringLiteral("document")).toObject();
    QJsonObject joScripts = joDocument.value(QStringLiteral("scripts")).toObject();
    joScripts.remove(QStringLiteral("current_id"));
    joDocument.insert(QStringLiteral("scripts"), joScripts);
    jo.insert(QStringLiteral("document"), joDocument);
    return QJsonDocument(jo).toJson(QJsonDocument::Compact);
}

// A file of bytes that no packer can shrink, so that a package holding it
// stays as large.
bool writeIncompressible(const QString &strPath, qint64 nBytes)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray baBlock(1048576, Qt::Uninitialized);
    for (qint64 n = nBytes; n > 0; n -= baBlock.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(baBlock.data()), baBlock.size() / 4);
        if (file.write(baBlock.constData(), qMin<qint64>(n, baBlock.size())) < 0)
            return false;
    }
    return true;
}

// A symbol file whose one image element shows a 21 MiB picture file and
// whose scene runs one user function: larger than the progress threshold.
QString writeLargeSymbolFile(ResourcePanelFixture &fx)
{
    QDir().mkpath(fx.path("BigSym"));
    MUDocument source;
    source.setFileName(fx.path("BigSym/BigSym.murel"));
    if (!source.openTempDocument(300, 200, 1, false))
        return QString();
    const QString strPicture = fx.path("bigsrc/huge.png");
    if (!writeIncompressible(strPicture, qint64(21) * 1048576))
        return QString();
    auto *pResource = new MUResource;
    pResource->setType(MUResource::ResourceImage);
    pResource->setName(QStringLiteral("huge"));
    pResource->setFileName(QStringLiteral("huge.png"));
    pResource->setDataSize(QFileInfo(strPicture).size());
    if (!source.getResourceManager()->addResource(pResource, strPicture))
        return QString();
    MUScene *pScene = source.getSceneManager()->getScenes().value(0);
    auto *pImage = new MUImage();
    pImage->initDefault();
    pImage->setImageResource(pResource);
    pScene->addElement(pImage, -1, nullptr);
    MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::FunctionType(0));
    pFunction->setName(QStringLiteral("spin"));
    source.getFunctionManager()->addFunction(pFunction, -1);
    auto *pListener = new MUEventListener;
    pListener->setActionType(MUEventListener::ActionRunJavaScript);
    pListener->setActionData({{"function_id", pFunction->getId()}});
    pScene->addEventListener(pListener, -1);
    if (!source.save())
        return QString();
    const QString strPath = fx.path("src/big.murelsym");
    QDir().mkpath(fx.path("src"));
    return exportSymbolToPackage(&source, &source, strPath) ? strPath : QString();
}

} // namespace

// An import stopped with Abort leaves the project as it was: its resources
// with their files, its elements, its functions and the folder that holds
// the project.
class TestImportAbortKeepsProject : public QObject
{
    Q_OBJECT
private slots:
    void abortedImportLeavesTheProjectAsItWas_data()
    {
        QTest::addColumn<QString>("strKind");
        QTest::newRow("two files, the first named like a resource of the project") << "files";
        QTest::newRow("a symbol file with a large picture") << "symbol";
    }
    void abortedImportLeavesTheProjectAsItWas()
    {
        QFETCH(QString, strKind);
        ResourcePanelFixture fx;
        QStringList lsImport;
        if (strKind == QLatin1String("symbol")) {
            lsImport << writeLargeSymbolFile(fx);
        } else {
            lsImport << fx.writeBytes("other/one.bin", qint64(11) * 1048576, 'n')
                     << fx.writeBytes("other/two.bin", qint64(11) * 1048576, 't');
        }
        QVERIFY(!lsImport.contains(QString()));
        fx.activate();

        // What the project holds before: a resource whose file is named like
        // the first imported file, an image shown by an element, a function.
        QVERIFY(fx.add(new MUResource, MUResource::ResourceMisc, fx.writeBytes("one.bin", 3000, 'o')));
        MUResource *pPicture = fx.addImage(QStringLiteral("pic"));
        QVERIFY(pPicture);
        auto *pImage = new MUImage();
        pImage->initDefault();
        pImage->setImageResource(pPicture);
        fx.pDocument->getSceneManager()->getScenes().value(0)->addElement(pImage, -1, nullptr);
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::FunctionType(0));
        pFunction->setName(QStringLiteral("mine"));
        fx.pDocument->getFunctionManager()->addFunction(pFunction, -1);

        const QByteArray baProject = savedProjectWithoutCounters(fx.pDocument.get());
        const QString strResources = fx.pDocument->getResourceFolderPath();
        const QStringList lsResourceFiles = filesWithDigestsUnder(strResources);
        QCOMPARE(lsResourceFiles.size(), 2);
        const QString strLocation = fx.pDocument->getLocation();
        const QStringList lsLocation = QDir(strLocation).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const int nSteps = fx.undo()->count();
        fx.boxes.clear();

        ProgressWatch watch;
        watch.bCancel = true;
        fx.pPanel->importResourcesFromFiles(lsImport);
        QVERIFY(watch.bSeen);

        QCOMPARE(fx.undo()->count(), nSteps);
        QCOMPARE(savedProjectWithoutCounters(fx.pDocument.get()), baProject);
        QCOMPARE(filesWithDigestsUnder(strResources), lsResourceFiles);
        QCOMPARE(QDir(strLocation).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), lsLocation);
        QStringList lsFunctions;
        for (MUFunction *p : fx.pDocument->getFunctionManager()->getFunctions())
            lsFunctions << p->getName();
        QCOMPARE(lsFunctions, QStringList{"mine"});
        // The file that was being copied counts as failed; the rest is not reached.
        QCOMPARE(fx.boxes.requests().value(0).m_strText,
                 QStringLiteral("Could not import 1 file(s).\nFile format may not be supported."));
    }
};

MUREL_TEST(TestImportAbortKeepsProject)
#include "tst_resourceimportabort.moc"
