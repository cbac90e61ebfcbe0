/*
 * Exports a symbol to a package with exportSymbolToPackage(), then unpacks and reopens the result
 * to compare it with the source project. init() builds and saves a fresh project in a temporary
 * folder before each test, and cleanup() takes it down again. The failure cases check that no
 * package appears and that existing folders keep their listing. Each test first sets up a
 * MUMessageBoxResponder, which records the message boxes the export raises so that their text and
 * number can be checked.
 */
#include "testregistry.h"
#include "waits.h"

#include "filefixtures.h"

#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbolexport.h"
#include "model/elements/muimage.h"
#include "model/io/mudocumentfiles.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "model/services/muprogresssink.h"
#include "core/hostseams.h"

#include <QImage>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

// A project of two scenes, each with an image, a user function called from
// the first scene, breakpoints and a stage of 1000 x 700.
class TestSymbolExport : public QObject
{
    Q_OBJECT
private:
    // Declared before m_pDoc, so that member destruction removes the document first and the folder
    // below it last, the same order cleanup() keeps.
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUDocument> m_pDoc;

    QString path(const QString &strName) const { return m_pDir->filePath(strName); }

    // Files and folders below the project's resource folder.
    QStringList resourceListing() const
    {
        QStringList ls = MurelTest::listTree(m_pDoc->getResourceFolderPath());
        QDirIterator it(m_pDoc->getResourceFolderPath(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ls << it.next() + "/";
        // Directory iteration promises no order, so two listings can only be compared once sorted.
        ls.sort();
        return ls;
    }

    // Saves a 20 x 10 picture of one colour in the temporary folder and adds it to the project's
    // resources under the same name. Returns null when saving or adding fails, which init() checks
    // before it uses the result.
    MUResource *addImage(const QString &strName, Qt::GlobalColor colour)
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(colour);
        const QString strSource = path(strName);
        if (!image.save(strSource))
            return nullptr;
        auto *pImage = new MUResource();
        pImage->setType(MUResource::ResourceImage);
        pImage->setFileName(strName);
        if (!m_pDoc->getResourceManager()->addResource(pImage, strSource))
            return nullptr;
        return pImage;
    }

    // Unpacks the package into a folder strName below the temporary one and opens strName.murel
    // inside it as a new document. Returns null when either step fails, so a caller has to check
    // before it dereferences. The names must differ between calls within one test to keep the
    // folders apart.
    std::unique_ptr<MUDocument> openPackage(const QString &strPackage, const QString &strName)
    {
        const QString strFolder = path(strName);
        if (!MUDocumentFiles::extractPackage(strPackage, strFolder))
            return nullptr;
        auto pOpened = std::make_unique<MUDocument>();
        pOpened->setFileName(strFolder + "/" + strName + ".murel");
        if (!MUDocumentFiles::open(*pOpened))
            return nullptr;
        return pOpened;
    }

private slots:
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/symexp-XXXXXX"));
        QVERIFY(m_pDir->isValid());
        QVERIFY(QDir().mkpath(path("proj")));
        m_pDoc.reset(new MUDocument);
        m_pDoc->setFileName(path("proj/Main.murel"));
        // These sizes differ from the 1000 and 700 set next, so the numbers a package gives back
        // come from the setters and not from here. The 2 yields the two scenes checked below.
        QVERIFY(m_pDoc->openTempDocument(640, 480, 2, false));
        m_pDoc->setWidth(1000);
        m_pDoc->setHeight(700);
        // Each pair is a size and whether it is enabled. init() puts a size 0 in front of each
        // list, so this gives horizontal 0, 480, 768 with ids 1 to 3 and vertical 0, 600 with ids
        // 4 and 5.
        m_pDoc->getBreakpointManager()->init({{480, true}, {768, true}}, {{600, true}});
        const QList<MUScene *> lsScenes = m_pDoc->getSceneManager()->getScenes();
        QCOMPARE(lsScenes.size(), 2);
        const Qt::GlobalColor colours[] = {Qt::red, Qt::blue};
        for (int i = 0; i < 2; ++i) {
            MUResource *pResource = addImage(QStringLiteral("pic%1.png").arg(i), colours[i]);
            QVERIFY(pResource);
            auto *pImage = new MUImage();
            pImage->initDefault();
            pImage->setImageResource(pResource);
            // The picture is the first element added to its scene, which is why
            // packageHoldsTheSymbol() looks for it at index 0.
            lsScenes.at(i)->addElement(pImage, -1, nullptr);
        }
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::FunctionType(0));
        pFunction->setName("greet");
        pFunction->setContent("return 1;");
        m_pDoc->getFunctionManager()->addFunction(pFunction, -1);
        auto *pListener = new MUEventListener;
        pListener->setActionType(MUEventListener::ActionRunJavaScript);
        // The id may only be read after addFunction(), which hands it out; read earlier, the
        // listener would not point at "greet".
        pListener->setActionData({{"function_id", pFunction->getId()}});
        lsScenes.at(0)->addEventListener(pListener, -1);
        // Saving puts the project on disk. The tests below need a real resource folder that they
        // can list, or move away and replace with a link.
        QVERIFY(m_pDoc->save());
    }
    void cleanup()
    {
        // The document goes while its folder still exists; the other way round it would be left
        // pointing at removed files.
        m_pDoc.reset();
        m_pDir.reset();
    }

    void packageHoldsTheSymbol()
    {
        MUMessageBoxResponder responder;
        // Taken before the export, so that any later difference is something the export added or
        // removed.
        const QStringList lsBefore = resourceListing();
        const QString strPackage = path("a.murelsym");
        // The second argument is the project whose resource folder the export works in, as
        // missingResourceFolderTouchesNothing() shows. Here one document plays both parts.
        QVERIFY(exportSymbolToPackage(m_pDoc.get(), m_pDoc.get(), strPackage));
        QCOMPARE(responder.requests().value(0).m_strText, QStringLiteral("Save to package successfully."));
        QCOMPARE(resourceListing(), lsBefore);

        QProcess unzip;
        // With -t unzip checks the archive without extracting it, and exit code 0 means no errors.
        // This judges the package by a tool other than the project's own reader, and needs unzip
        // on the path: if it can't start, the wait below fails.
        unzip.start("unzip", {"-tq", strPackage});
        QVERIFY(unzip.waitForFinished(kHangGuardMs));
        QCOMPARE(unzip.exitCode(), 0);

        std::unique_ptr<MUDocument> pOpened = openPackage(strPackage, "Opened");
        QVERIFY(pOpened);
        QCOMPARE(pOpened->getWidth(), 1000);
        QCOMPARE(pOpened->getHeight(), 700);
        QCOMPARE(pOpened->getSceneManager()->getScenes().size(), 2);
        QCOMPARE(pOpened->getResourceManager()->getResourcesByType(MUResource::ResourceImage, true).size(), 2);
        MUFunction *pFunction = pOpened->getFunctionManager()->findFunctionByName("greet");
        QVERIFY(pFunction);
        QCOMPARE(pFunction->getContent(), QStringLiteral("return 1;"));
        // A document may have no breakpoint manager, as the next test shows, so the pointer is
        // checked before the lists are read.
        QVERIFY(pOpened->getBreakpointManager());
        // The lists hold pairs of id and size, so the ids must survive the package as well as the
        // sizes.
        QCOMPARE(pOpened->getBreakpointManager()->getHBreakpoints(), m_pDoc->getBreakpointManager()->getHBreakpoints());
        QCOMPARE(pOpened->getBreakpointManager()->getVBreakpoints(), m_pDoc->getBreakpointManager()->getVBreakpoints());
        // Each scene still shows its own image.
        const QList<MUScene *> lsScenes = pOpened->getSceneManager()->getScenes();
        for (MUScene *pScene : lsScenes) {
            // value(0) yields null for a scene without children and the cast passes null on, so a
            // lost picture fails the check instead of crashing.
            auto *pImage = dynamic_cast<MUImage *>(pScene->getChildren().value(0));
            QVERIFY(pImage);
            QVERIFY(pImage->getImageResource());
        }
        QVERIFY(lsScenes.at(0)->getEventListeners().size() == 1);
    }

    void symbolWithoutBreakpointsHasNone()
    {
        MUMessageBoxResponder responder;
        // The manager is taken out for the export and put back before the first check. A failed
        // QVERIFY returns at once and would otherwise leave the document without it, which is why
        // the result waits in bSaved.
        MUBreakpointManager *pKept = m_pDoc->getBreakpointManager();
        m_pDoc->setBreakpointManager(nullptr);
        const bool bSaved = exportSymbolToPackage(m_pDoc.get(), m_pDoc.get(), path("b.murelsym"));
        m_pDoc->setBreakpointManager(pKept);
        QVERIFY(bSaved);
        std::unique_ptr<MUDocument> pOpened = openPackage(path("b.murelsym"), "NoBreaks");
        QVERIFY(pOpened);
        // Either form counts as none: no manager, or one without ids. The argument must be false,
        // since true lists the base entry (0, 0) even for an empty manager.
        QVERIFY(!pOpened->getBreakpointManager() || pOpened->getBreakpointManager()->getAllBreakpointIds(false).isEmpty());
    }

    void unwritableTargetFailsAndCleansUp()
    {
        MUMessageBoxResponder responder;
        const QStringList lsBefore = resourceListing();
        // A file stands where the target's folder should be.
        QVERIFY(MurelTest::writeFile(path("blocker"), "x"));
        // No file can be created below a plain file, whatever rights the user running the tests
        // has.
        QVERIFY(!exportSymbolToPackage(m_pDoc.get(), m_pDoc.get(), path("blocker/c.murelsym")));
        QCOMPARE(resourceListing(), lsBefore);
        QVERIFY(!QFileInfo::exists(path("blocker/c.murelsym")));
    }

    // A received project that ships its resource folder as a link: the
    // export's work folder is never made where the link leads.
    void linkedResourceFolderWritesNothingThere()
    {
        MUMessageBoxResponder responder;
        const QString strResources = m_pDoc->getResourceFolderPath();
        QVERIFY(QDir().mkpath(path("elsewhere")));
        // The real folder has to move away first, because the link takes over its name.
        QVERIFY(QFile::rename(strResources, path("elsewhere/res")));
        QVERIFY(QFile::link(path("elsewhere/res"), strResources));
        const QStringList lsBefore = MurelTest::listTree(path("elsewhere"));
        QVERIFY(!exportSymbolToPackage(m_pDoc.get(), m_pDoc.get(), path("e.murelsym")));
        QCOMPARE(MurelTest::listTree(path("elsewhere")), lsBefore);
        QVERIFY(!QFileInfo::exists(path("e.murelsym")));
        // A failure must give its reason and name the folder in the form the platform writes
        // paths. Without any request value(0) gives an empty one, and the check fails.
        QVERIFY(responder.requests().value(0).m_strDetailedText.contains(QStringLiteral("is a link")));
        QVERIFY(responder.requests().value(0).m_strDetailedText.contains(QDir::toNativeSeparators(strResources)));
    }

    // The work folder of a symbol whose files take long to write is removed
    // off the main thread, after the writing, as a long act's is.
    void aLargeSymbolsWorkFolderGoesOffTheMainThread()
    {
        MUMessageBoxResponder responder;
        // A sparse file, larger than work that is done at once.
        const QString strBig = path("big.png");
        {
            // The block closes the file before addResource() is given its path.
            QFile big(strBig);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // resize() sets the length without writing data. 4 << 20 adds 4194304 bytes to the
            // threshold, so the size lies clearly above it.
            QVERIFY(big.resize(MUProgressSink::minimumBytesToShow() + (qint64(4) << 20)));
        }
        auto *pResource = new MUResource();
        pResource->setType(MUResource::ResourceImage);
        pResource->setFileName(QStringLiteral("big.png"));
        QVERIFY(m_pDoc->getResourceManager()->addResource(pResource, strBig));
        auto *pImage = new MUImage();
        pImage->initDefault();
        pImage->setImageResource(pResource);
        m_pDoc->getSceneManager()->getScenes().first()->addElement(pImage, -1, nullptr);
        const QStringList lsBefore = resourceListing();

        // Atomic, because the hook may run on another thread while this one waits.
        std::atomic<bool> bOffTheMainThread{false};
        std::atomic<bool> bOnTheMainThread{false};
        MULongWorkSteps::setRemovalHook([&](const QString &strFolder) {
            // Removals of other folders must not set either flag.
            if (!QFileInfo(strFolder).fileName().startsWith(QStringLiteral(".murel-symbol-")))
                return;
            (QThread::currentThread() == qApp->thread() ? bOnTheMainThread : bOffTheMainThread) = true;
        });
        // Takes the hook out on every way out of the test, including the return of a failed check.
        // The hook refers to local variables, so it must not outlive them; declared after the
        // flags, this object is destroyed before them.
        struct Unhook {
            ~Unhook() { MULongWorkSteps::setRemovalHook({}); }
        } unhook;
        QVERIFY(exportSymbolToPackage(m_pDoc.get(), m_pDoc.get(), path("big.murelsym")));
        // The folder went, and the hook saw it go where it went.
        QTRY_COMPARE_WITH_TIMEOUT(resourceListing(), lsBefore, kHangGuardMs);
        QVERIFY(bOffTheMainThread);
        // Checked as well as the flag above, since a removal on each thread would set both.
        QVERIFY(!bOnTheMainThread);
    }

    void missingResourceFolderTouchesNothing()
    {
        MUMessageBoxResponder responder;
        // Never opened or saved, and named in a folder that doesn't exist, so it has no resource
        // folder to work in.
        MUDocument unsaved;
        unsaved.setFileName(path("nowhere/Ghost.murel"));
        QVERIFY(!exportSymbolToPackage(m_pDoc.get(), &unsaved, path("d.murelsym")));
        QVERIFY(!QFileInfo::exists(path("nowhere")));
        QVERIFY(!QFileInfo::exists(path("d.murelsym")));
        // This refusal is silent, unlike the one for a linked folder, which shows a message.
        QCOMPARE(responder.count(), 0);
        // A null first argument is refused too, even with a usable project as the second.
        QVERIFY(!exportSymbolToPackage(nullptr, m_pDoc.get(), path("d.murelsym")));
    }
};

MUREL_TEST(TestSymbolExport)
#include "tst_symbolexport.moc"
