/*
 * Checks how the resources, functions and symbols that elements use are carried from a source
 * document into a target one. Two routes are tested: prepareToAddElements rewires finished
 * elements in place, while processResourceMap and processFunctionMap take a map keyed by source
 * objects and replace its values with their counterparts in the target. Objects are matched by
 * uuid, and whatever is newly added is appended to lists supplied by the caller. The fixtures keep
 * each document's files in its own temporary folder, because a copy concerns the file on disk as
 * well as the entry in the manager.
 */
#include "testregistry.h"

#include "clipfixtures.h"

#include "model/animation/muanimation.h"
#include "model/document/muclipboard.h"
#include "model/document/mucontentcopier.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/elements/muimage.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A document whose resource folder lies in a temporary folder.
struct FolderDocument
{
    // Sets the folder path before anything else touches the document. QTemporaryDir creates only
    // its own folder, so at this point "/res" is just a name.
    FolderDocument()
    {
        doc.getResourceManager()->setResourceFolderPath(dir.path() + QStringLiteral("/res"));
        pScene = appendScene(doc, QStringLiteral("Main"));
    }
    MUResourceManager *rm() const { return doc.getResourceManager(); }
    // Must build the same "/res" path as the constructor. It lets the tests look at the disk
    // directly, without relying on the resource manager they are checking.
    QString filePath(const QString &strName) const { return dir.path() + QStringLiteral("/res/") + strName; }

    // Declared before doc on purpose: members are destroyed in reverse order, so the folder still
    // exists while the document is torn down.
    QTemporaryDir dir;
    MUDocument doc;
    MUScene *pScene = nullptr;
};

// Writes the file first and registers the resource afterwards, so a registered image has its bytes
// on disk. The content is not real image data; it just has to differ between files so that the
// tests can tell whose bytes arrived. Returns null if the file cannot be written.
MUResource *addImageResource(FolderDocument &fd, const QString &strFile, const QByteArray &baContent)
{
    auto *pResource = new MUResource();
    pResource->setType(MUResource::ResourceImage);
    // Takes the part before the first dot: "photo.png" is named "photo".
    pResource->setName(strFile.section('.', 0, 0));
    pResource->setFileName(strFile);
    // The returned path is not used. QFile::open does not create missing folders, so the resource
    // folder has to exist before the file below is opened.
    fd.rm()->getTempPath();
    QFile file(fd.filePath(strFile));
    // write() returns the number of bytes taken, or -1 on error, so a partial write counts as a
    // failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(baContent) != baContent.size())
        return nullptr;
    // QFile buffers its writes; closing it puts the bytes on disk before anything else reads the
    // file.
    file.close();
    fd.rm()->addResource(pResource);
    return pResource;
}

// Gives the function a fresh uuid, so two functions made here never match by accident, even under
// the same name. A test that wants a match overwrites the uuid afterwards.
MUFunction *addFunction(MUDocument &doc, const QString &strName)
{
    auto *pFunction = new MUFunction();
    pFunction->setName(strName);
    pFunction->setUuid(QUuid::createUuid());
    doc.getFunctionManager()->addFunction(pFunction, -1);
    return pFunction;
}

// An image showing pResource whose click runs pFunction.
MUImage *addImage(FolderDocument &fd, MUResource *pResource, MUFunction *pFunction)
{
    auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
    pImage->setImageResource(pResource);
    auto *pListener = new MUEventListener();
    pListener->setEventType(MUEventListener::EventMouseClick);
    pListener->setActionType(MUEventListener::ActionRunJavaScript);
    // The listener refers to its function by a plain number that has a meaning only inside one
    // document. This is why a paste into another document has to rewrite it.
    pListener->setActionData(QJsonObject{{"function_id", pFunction->getId()}});
    pImage->addEventListener(pListener, -1);
    fd.pScene->addElement(pImage, -1, nullptr);
    return pImage;
}

// Expects at least one listener, since first() must not be called on an empty list. A missing or
// non-numeric id comes back as -99, so it stands out in a failed comparison.
int functionIdOf(MUElement *pElement)
{
    return pElement->getEventListeners().first()->getActionData().value("function_id").toInt(-99);
}

// Elements made from clipboard entries as a paste makes them: they refer
// to the source document's resources until they are prepared.
QList<MUElement *> elementsFromClipboard(MUDocument &src, QJsonArray *pEntries = nullptr)
{
    // The caller owns the returned elements. An unreadable clipboard gives an empty list, and an
    // entry that cannot be created or parsed is dropped, so callers compare the size first.
    QList<MUElement *> lsElements;
    QJsonArray jaEntries;
    if (!MUClipBoard::readElementData(QGuiApplication::clipboard()->mimeData(), jaEntries))
        return lsElements;
    for (const QJsonValue &jv : qAsConst(jaEntries)) {
        // The entry's own type number picks the class, which has to exist before parse() can fill
        // it. An unknown type may give null, hence the check below.
        MUElement *pElement = MUElementFactory::createElement(MU::ElementType(jv.toObject().value("type").toInt()));
        if (pElement && pElement->parse(jv.toObject(), src.getResourceManager()))
            lsElements.append(pElement);
        else
            delete pElement;
    }
    if (pEntries)
        *pEntries = jaEntries;
    return lsElements;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each one builds its own
// documents, so none depends on what an earlier one left behind.
class TestContentCopier : public QObject
{
    Q_OBJECT
private slots:
    void pasteIntoAnotherDocument();
    void pasteIntoSameDocument();
    void deletedResourceRevived();
    void functionsMatchedByUuidOnly();
    void symbolWithoutSourceSymbolArrivesEmpty();
    void sameUuidOtherSymbolContentCopied();
    void unreadableFileMapsToNull();
    void selfContainingSymbolCopiedOnce();
};

// Goes the whole way through the clipboard: copy from src, rebuild the elements, prepare them for
// dst, then do the same again to show that a repeated paste reuses what the first one brought.
void TestContentCopier::pasteIntoAnotherDocument()
{
    FolderDocument src;
    FolderDocument dst;
    MUResource *pPhoto = addImageResource(src, QStringLiteral("photo.png"), QByteArray("PNGDATA"));
    QVERIFY(pPhoto);
    // The target already holds another file of that name.
    QVERIFY(addImageResource(dst, QStringLiteral("photo.png"), QByteArray("OTHER")));
    MUFunction *pGo = addFunction(src.doc, QStringLiteral("go"));
    MUImage *pImage = addImage(src, pPhoto, pGo);
    src.pScene->getTimelineManager()->getCurrentTimeline()->addAnimation(new MUAnimation(pImage), qMakePair(0, 0));
    // copyElements is given just the document, so the selection decides what is copied.
    selectOnly(src.pScene, {pImage});
    MUClipBoard::getInstance()->copyElements(&src.doc);

    QJsonArray jaEntries;
    QList<MUElement *> lsFirst = elementsFromClipboard(src.doc, &jaEntries);
    QCOMPARE(lsFirst.size(), 1);
    // The animation travels with the element.
    QCOMPARE(jaEntries.at(0).toObject().value("anims").toArray().size(), 1);
    // The elements were parsed with the source's resource manager, so before preparation they
    // still point at the source's own resource.
    QCOMPARE(static_cast<MUImage *>(lsFirst.first())->getImageResource(), pPhoto);

    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    // Does two things at once: adds what is missing to dst, reporting it in the two lists, and
    // redirects the elements in lsFirst to the target's objects.
    dst.doc.prepareToAddElements(lsFirst, &src.doc, lsResources, lsFunctions);
    QCOMPARE(lsResources.size(), 1);
    QCOMPARE(lsFunctions.size(), 1);
    MUResource *pCopied = lsResources.first();
    // The copy keeps the uuid of its source. The second paste below depends on this to recognise
    // it.
    QCOMPARE(pCopied->getUuid(), pPhoto->getUuid());
    QCOMPARE(dst.rm()->findResourceByUuid(pPhoto->getUuid()), pCopied);
    // "photo.png" is taken in the target, so the copy gets a number before the extension:
    // "photo_1.png".
    QCOMPARE(pCopied->getFileName(), QStringLiteral("photo_1.png"));
    // Read from disk to prove that the bytes are the source's "PNGDATA" and not the "OTHER" of the
    // file whose name clashed.
    QFile copied(dst.filePath(QStringLiteral("photo_1.png")));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("PNGDATA"));
    QCOMPARE(static_cast<MUImage *>(lsFirst.first())->getImageResource(), pCopied);
    MUFunction *pCopiedFunction = lsFunctions.first();
    QCOMPARE(pCopiedFunction->getUuid(), pGo->getUuid());
    QCOMPARE(dst.doc.getFunctionManager()->findFunctionByUuid(pGo->getUuid()), pCopiedFunction);
    // The id in the listener must now be the one the target gave to its copy of the function.
    QCOMPARE(functionIdOf(lsFirst.first()), pCopiedFunction->getId());

    // A second paste finds everything by uuid and adds nothing.
    QList<MUElement *> lsSecond = elementsFromClipboard(src.doc);
    QCOMPARE(lsSecond.size(), 1);
    // Fresh lists are needed because results are appended; the first paste's entries would hide
    // whether this one added anything.
    QList<MUResource *> lsResources2;
    QList<MUFunction *> lsFunctions2;
    dst.doc.prepareToAddElements(lsSecond, &src.doc, lsResources2, lsFunctions2);
    QVERIFY(lsResources2.isEmpty());
    QVERIFY(lsFunctions2.isEmpty());
    QCOMPARE(static_cast<MUImage *>(lsSecond.first())->getImageResource(), pCopied);
    QCOMPARE(functionIdOf(lsSecond.first()), pCopiedFunction->getId());
    // Two images: the target's own photo and the one copy. A third would mean that the second
    // paste had copied again.
    QCOMPARE(dst.rm()->getResourcesByType(MUResource::ResourceImage, false).size(), 2);
    QCOMPARE(dst.doc.getFunctionManager()->getFunctions().size(), 1);
    // These elements were prepared but never put into a scene, so the test still has to delete
    // them.
    qDeleteAll(lsFirst);
    qDeleteAll(lsSecond);
}

// With the same document as source and target, each object is its own match: nothing is added, and
// the element keeps its resource and its function id.
void TestContentCopier::pasteIntoSameDocument()
{
    FolderDocument src;
    MUResource *pPhoto = addImageResource(src, QStringLiteral("photo.png"), QByteArray("P"));
    MUFunction *pGo = addFunction(src.doc, QStringLiteral("go"));
    MUImage *pImage = addImage(src, pPhoto, pGo);
    // The clone is not added to a scene, so the scoped pointer stays its owner and frees it.
    QScopedPointer<MUElement> pCopy(pImage->clone());
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    src.doc.prepareToAddElements({pCopy.data()}, &src.doc, lsResources, lsFunctions);
    QVERIFY(lsResources.isEmpty());
    QVERIFY(lsFunctions.isEmpty());
    QCOMPARE(static_cast<MUImage *>(pCopy.data())->getImageResource(), pPhoto);
    QCOMPARE(functionIdOf(pCopy.data()), pGo->getId());
    QCOMPARE(src.rm()->getIdResourceMap().size(), 1);
}

void TestContentCopier::deletedResourceRevived()
{
    FolderDocument src;
    FolderDocument dst;
    MUResource *pPhoto = addImageResource(src, QStringLiteral("photo.png"), QByteArray("P"));
    MUResource *pKept = addImageResource(dst, QStringLiteral("kept.png"), QByteArray("K"));
    // The two resources differ in name, file and content, and share nothing but this uuid, so a
    // match can come from the uuid alone.
    pKept->setUuid(pPhoto->getUuid());
    pKept->setDeleted(true);
    // The null pair must pass through without adding a resource or a list entry.
    QMap<MUResource *, MUResource *> mapResources{{pPhoto, pPhoto}, {nullptr, nullptr}};
    QList<MUResource *> lsResources{pPhoto};
    QList<MUFunction *> lsFunctions;
    processResourceMap(mapResources, &src.doc, &dst.doc, lsResources, lsFunctions);
    // The deleted resource is brought back and used instead of a second copy. It is reported as
    // added although it was in the target before.
    QCOMPARE(mapResources.value(pPhoto), pKept);
    QVERIFY(!pKept->isDeleted());
    // The added list is appended to, never cleared.
    QCOMPARE(lsResources, (QList<MUResource *>{pPhoto, pKept}));
    QCOMPARE(dst.rm()->getIdResourceMap().size(), 1);
}

// Covers both cases: "shared" has a partner of the same uuid under another name, while "taken"
// meets a function that has its name but another uuid.
void TestContentCopier::functionsMatchedByUuidOnly()
{
    FolderDocument src;
    FolderDocument dst;
    MUFunction *pShared = addFunction(src.doc, QStringLiteral("shared"));
    MUFunction *pNew = addFunction(src.doc, QStringLiteral("taken"));
    MUFunction *pTargetShared = addFunction(dst.doc, QStringLiteral("renamed"));
    pTargetShared->setUuid(pShared->getUuid());
    MUFunction *pTaken = addFunction(dst.doc, QStringLiteral("taken"));

    QMap<MUFunction *, MUFunction *> mapFunctions{{pShared, pShared}, {pNew, pNew}};
    QList<MUFunction *> lsFunctions;
    processFunctionMap(mapFunctions, &src.doc, &dst.doc, lsFunctions);
    QCOMPARE(mapFunctions.value(pShared), pTargetShared);
    // A function that is reused keeps the target's name; the source's name does not overwrite it.
    QCOMPARE(pTargetShared->getName(), QStringLiteral("renamed"));
    QCOMPARE(lsFunctions.size(), 1);
    MUFunction *pAdded = lsFunctions.first();
    QCOMPARE(mapFunctions.value(pNew), pAdded);
    QCOMPARE(pAdded->getUuid(), pNew->getUuid());
    QVERIFY(pAdded != pNew);
    // An equal name is no match, so a new function is added. It keeps "taken" as the start of its
    // name but must differ from the one already there.
    QVERIFY(pAdded->getName() != pTaken->getName());
    QVERIFY(pAdded->getName().startsWith(QStringLiteral("taken")));
    // The new function gets an id above the existing one and goes to the end of the list, so
    // functions already in the target are not renumbered or moved.
    QVERIFY(pAdded->getId() > pTaken->getId());
    QCOMPARE(dst.doc.getFunctionManager()->getFunctions().last(), pAdded);
}

void TestContentCopier::symbolWithoutSourceSymbolArrivesEmpty()
{
    FolderDocument src;
    FolderDocument dst;
    auto *pSymbolRes = new MUResource();
    pSymbolRes->setType(MUResource::ResourceSymbol);
    pSymbolRes->setName(QStringLiteral("badge"));
    // No symbol content is registered and no file is written for this name, which is why the
    // lookup below finds nothing.
    pSymbolRes->setFileName(QStringLiteral("badge.murelsym"));
    src.rm()->addResource(pSymbolRes);
    QVERIFY(!src.rm()->getSymbolForResource(pSymbolRes));

    QMap<MUResource *, MUResource *> mapResources{{pSymbolRes, pSymbolRes}};
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    processResourceMap(mapResources, &src.doc, &dst.doc, lsResources, lsFunctions);
    MUResource *pCopy = mapResources.value(pSymbolRes);
    QVERIFY(pCopy);
    QVERIFY(pCopy != pSymbolRes);
    QCOMPARE(lsResources, QList<MUResource *>{pCopy});
    QCOMPARE(pCopy->getUuid(), pSymbolRes->getUuid());
    MUSymbol *pSymbol = dst.rm()->getSymbolForResource(pCopy);
    QVERIFY(pSymbol);
    // A source without content still gives a usable target: the copy has a symbol with no scenes,
    // and a file is written for it.
    QVERIFY(pSymbol->getSceneManager()->getScenes().isEmpty());
    QVERIFY(QFile::exists(dst.filePath(pCopy->getFileName())));
}

void TestContentCopier::sameUuidOtherSymbolContentCopied()
{
    FolderDocument src;
    FolderDocument dst;
    // The source symbol uses an image; the target's symbol of the same uuid
    // (empty: it uses nothing) differs and is not reused.
    MUResource *pPhoto = addImageResource(src, QStringLiteral("photo.png"), QByteArray("P"));
    auto *pSymbolRes = new MUResource();
    pSymbolRes->setType(MUResource::ResourceSymbol);
    pSymbolRes->setName(QStringLiteral("badge"));
    pSymbolRes->setFileName(QStringLiteral("badge.murelsym"));
    auto *pSymbol = new MUSymbol();
    pSymbol->setResourceManager(src.rm());
    MUScene *pScene = appendScene(*pSymbol, QStringLiteral("S"));
    auto *pImage = static_cast<MUImage *>(MUElementFactory::createElement(MU::ElementImage));
    pImage->setImageResource(pPhoto);
    pScene->addElement(pImage, -1, nullptr);
    // Stores the content along with the resource. The symbol passed in can be deleted straight
    // afterwards, and the lookup still finds a symbol.
    QVERIFY(MUContentCopier::addSymbolResource(src.rm(), pSymbolRes, pSymbol));
    delete pSymbol;
    QVERIFY(src.rm()->getSymbolForResource(pSymbolRes));

    auto *pOldRes = new MUResource();
    pOldRes->setType(MUResource::ResourceSymbol);
    // The same uuid as the source symbol, so only the difference in content can keep this resource
    // from being reused.
    pOldRes->setUuid(pSymbolRes->getUuid());
    pOldRes->setFileName(QStringLiteral("old.murelsym"));
    MUSymbol emptySymbol;
    QVERIFY(MUContentCopier::addSymbolResource(dst.rm(), pOldRes, &emptySymbol));
    QVERIFY(dst.rm()->getSymbolForResource(pOldRes));

    QMap<MUResource *, MUResource *> mapResources{{pSymbolRes, pSymbolRes}};
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    processResourceMap(mapResources, &src.doc, &dst.doc, lsResources, lsFunctions);
    MUResource *pCopy = mapResources.value(pSymbolRes);
    QVERIFY(pCopy);
    QVERIFY(pCopy != pOldRes);
    // What the nested symbol uses comes first.
    QCOMPARE(lsResources.size(), 2);
    QCOMPARE(lsResources.at(0)->getUuid(), pPhoto->getUuid());
    QCOMPARE(lsResources.at(1), pCopy);
    MUSymbol *pArrived = dst.rm()->getSymbolForResource(pCopy);
    QVERIFY(pArrived);
    // prepareResourceMap collects the resources a symbol uses as the map's keys. The one key must
    // be the photo copied into the target; the source's photo here would mean that the nested
    // reference was not redirected.
    QMap<MUResource *, MUResource *> mapUsed;
    pArrived->prepareResourceMap(mapUsed);
    QCOMPARE(mapUsed.keys(), QList<MUResource *>{lsResources.at(0)});
}

// One file that cannot be read must not stop the rest of the map from being copied.
void TestContentCopier::unreadableFileMapsToNull()
{
    FolderDocument src;
    FolderDocument dst;
    auto *pMissing = new MUResource();
    pMissing->setType(MUResource::ResourceImage);
    pMissing->setFileName(QStringLiteral("missing.png"));
    src.rm()->addResource(pMissing);
    MUResource *pPhoto = addImageResource(src, QStringLiteral("photo.png"), QByteArray("P"));
    // QMap orders pointer keys by address, so either entry may be handled first; the checks hold
    // for both orders.
    QMap<MUResource *, MUResource *> mapResources{{pMissing, pMissing}, {pPhoto, pPhoto}};
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    processResourceMap(mapResources, &src.doc, &dst.doc, lsResources, lsFunctions);
    // The value becomes null instead of staying on the source resource, so an element cannot end
    // up pointing into another document. The failed resource leaves no entry in the list or in the
    // target.
    QVERIFY(!mapResources.value(pMissing));
    QVERIFY(mapResources.value(pPhoto));
    QCOMPARE(lsResources.size(), 1);
    QCOMPARE(dst.rm()->getIdResourceMap().size(), 1);
}

void TestContentCopier::selfContainingSymbolCopiedOnce()
{
    // A symbol whose scene holds an instance of itself arrives once; the
    // inner instance keeps no resource instead of copying without end.
    FolderDocument src;
    FolderDocument dst;
    auto *pSymbolRes = new MUResource();
    pSymbolRes->setType(MUResource::ResourceSymbol);
    // The inner instance is bound to this resource before the resource is registered, so the id is
    // fixed beforehand. A later check makes sure that registering left it at 77.
    pSymbolRes->setId(77);
    pSymbolRes->setName(QStringLiteral("loop"));
    pSymbolRes->setFileName(QStringLiteral("loop.murelsym"));
    auto *pSymbol = new MUSymbol();
    pSymbol->setResourceManager(src.rm());
    MUScene *pScene = appendScene(*pSymbol, QStringLiteral("S"));
    auto *pInner = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
    // Closes the circle: the symbol's scene holds an element whose resource is that same symbol.
    pInner->setSymbolResource(pSymbolRes);
    pScene->addElement(pInner, -1, nullptr);
    QVERIFY(MUContentCopier::addSymbolResource(src.rm(), pSymbolRes, pSymbol));
    delete pSymbol;
    QCOMPARE(pSymbolRes->getId(), 77);
    QVERIFY(src.rm()->getSymbolForResource(pSymbolRes));

    QMap<MUResource *, MUResource *> mapResources{{pSymbolRes, pSymbolRes}};
    QList<MUResource *> lsResources;
    QList<MUFunction *> lsFunctions;
    processResourceMap(mapResources, &src.doc, &dst.doc, lsResources, lsFunctions);
    MUResource *pCopy = mapResources.value(pSymbolRes);
    QVERIFY(pCopy);
    // A copier that followed the inner instance again would append further entries; exactly one is
    // expected.
    QCOMPARE(lsResources, QList<MUResource *>{pCopy});
    QCOMPARE(dst.rm()->getResourcesByType(MUResource::ResourceSymbol, true).size(), 1);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below,
// after the full definition.
MUREL_TEST(TestContentCopier)
#include "tst_contentcopier.moc"
