/*
 * Runs eight ways of consuming a project resource against three layouts on disk: a plain file, a
 * link in the file's place, and a link in place of a folder on the way to it. Each data row builds
 * a project and an outside folder in a fresh temporary directory, gives a document one matching
 * resource, and hands both to read(), which boils down whatever came through to a byte string.
 * That string must match the project's own content for a plain file and be empty for either link.
 * Except for fonts, the output folder and the project are then searched for the outside bytes,
 * which catches copies that read() did not look at.
 */
#include "testregistry.h"
#include "filefixtures.h"

#include "model/document/mudocument.h"
#include "model/elements/mubackground.h"
#include "model/io/mudocumentfiles.h"
#include "model/io/muzip.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mufontutils.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/resources/userfontsmanager.h"
#include "model/services/mupromptservice.h"

#include <QtTest>

namespace {

using MurelTest::isRegularAt;
using MurelTest::pngBytes;
using MurelTest::readFile;
using MurelTest::writeFile;

// Empty text is how every reader reports that nothing arrived, so a null picture must not become
// "0x0". QSize(0, 0) counts as valid, hence the separate isEmpty() test. A size of 4 by 4 gives
// "4x4".
QByteArray sizeText(const QSize &size)
{
    return size.isValid() && !size.isEmpty() ? QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height())
                                             : QByteArray();
}

// Every plain file below strFolder (links not followed) and every entry of
// the packages among them, with what it holds.
QList<QByteArray> contentsBelow(const QString &strFolder)
{
    QList<QByteArray> lsContents;
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        // The iterator does not descend into linked folders, but QDir::Files still lists a link
        // that leads to a file. Without this check the search would read the outside file through
        // the project's own link and report it as a copy.
        if (!isRegularAt(strPath))
            continue;
        lsContents << readFile(strPath);
        // The caller compares whole items, and the bytes of an archive never equal those of one
        // entry in it, so the entries are added one by one.
        if (strPath.endsWith(".murelpack")) {
            QFile package(strPath);
            MUZipReader zip(&package);
            if (zip.open()) {
                for (const QString &strEntry : zip.entryNames())
                    lsContents << zip.readEntry(strEntry);
            }
        }
    }
    return lsContents;
}

} // namespace

// A received project's resource file that is a link to a file elsewhere
// (the author's key, say), or a resource folder that is a link: no reader
// of the project's resources takes what lies there, into a picture, a
// font, a script's text, an export, a package or another project. The same
// file in the project itself is read as ever.
class TestLinkedResources : public QObject
{
    Q_OBJECT
public:
    // The test data is made from these enumerators, so a new reader gets its rows by itself. It
    // also needs a case in read(): without one the result is empty, which satisfies the link rows
    // and fails only the NoLink row.
    enum Reader { Picture, PictureSize, ScriptText, Font, Export, OtherProject, Package, SaveAs };
    Q_ENUM(Reader)
    enum Link { NoLink, FileIsLink, FolderIsLink };
    Q_ENUM(Link)

private:
    // The cases of read() that look for a copied file spell out "pic.png", so the readers that
    // copy have to stay with that default name.
    static QString fileNameOf(Reader eReader)
    {
        return eReader == ScriptText ? "code.js" : eReader == Font ? "face.ttf" : "pic.png";
    }
    // What the file holds in the project, and in the place the link leads.
    static QByteArray insideBytes(Reader eReader)
    {
        return eReader == ScriptText ? "var inside = 1;\n" : eReader == Font ? fontBytes() : pngBytes(QSize(4, 4));
    }
    // Differs from insideBytes() for pictures (3x2 against 4x4) and scripts, so the result shows
    // which file was read. Fonts are the same face in both places and can be told apart only by
    // whether one was registered.
    static QByteArray outsideBytes(Reader eReader)
    {
        return eReader == ScriptText ? "var secret = 2;\n" : eReader == Font ? fontBytes() : pngBytes(QSize(3, 2));
    }
    // Needs the face to be installed. If no bytes come back, the emptiness check at the start of
    // the test fails the row, so a missing font cannot pass for a refused one.
    static QByteArray fontBytes()
    {
        return readFile(muFindInstalledFontFile("DejaVu Sans", false, false));
    }
    // What reaches the reader from the project's file: what it shows, or
    // the bytes of the copy it made; empty for nothing.
    static QByteArray arrivedFromInside(Reader eReader)
    {
        switch (eReader) {
        case Picture:
        case PictureSize:
            return "4x4";
        case Font:
            return "1 font";
        default:
            return insideBytes(eReader);
        }
    }

    // The kind of object matters as well as its type value: read() casts the ScriptText resource
    // to MUOtherResource without a check.
    MUResource *makeResource(Reader eReader) const
    {
        MUResource *pResource = nullptr;
        if (eReader == ScriptText) {
            auto *pScript = new MUOtherResource();
            pScript->setType(MUResource::ResourceJs);
            pScript->setResourceType(MUOtherResource::JsFile);
            pResource = pScript;
        } else if (eReader == Font) {
            pResource = new MUFontResource();
            pResource->setType(MUResource::ResourceFont);
        } else {
            pResource = new MUResource();
            pResource->setType(MUResource::ResourceImage);
        }
        pResource->setName("resource");
        pResource->setFileName(fileNameOf(eReader));
        return pResource;
    }

    QByteArray read(Reader eReader, MUDocument &document, MUResource *pResource)
    {
        MUResourceManager *pManager = document.getResourceManager();
        const QString strOut = m_pDir->filePath("out");
        switch (eReader) {
        case Picture:
            return sizeText(pManager->loadResouceAsPixmap(pResource).size());
        case PictureSize:
            return sizeText(MUBackground::getImageSize(pResource));
        case ScriptText:
            return static_cast<MUOtherResource *>(pResource)->getContent().toUtf8();
        case Font: {
            // Fonts registered with Qt belong to the whole application, so they are removed before
            // returning and do not reach into later rows. A count of zero becomes empty text, not
            // "0 font".
            const int nFonts = pManager->regApplicationFonts(nullptr);
            MUApplicationFonts::removeFonts(pManager);
            return nFonts > 0 ? QByteArray::number(nFonts) + " font" : QByteArray();
        }
        case Export:
            QDir().mkpath(strOut);
            pManager->saveResourceAsFile(pResource, strOut + "/pic.png", strOut);
            return readFile(strOut + "/pic.png");
        case OtherProject: {
            MUResourceManager other(nullptr);
            other.setResourceFolderPath(strOut + "/Other_res");
            // A clone goes to the second manager because the original already belongs to the
            // document's. The first manager is passed along as the source, and the file has to
            // turn up in the second one's folder.
            other.addResource(pResource->clone(), pManager);
            return readFile(strOut + "/Other_res/pic.png");
        }
        case Package: {
            const QString strPackage = strOut + "/Demo.murelpack";
            QDir().mkpath(strOut);
            MUDocumentFiles::saveToPackage(document, strPackage);
            QFile package(strPackage);
            MUZipReader zip(&package);
            return zip.open() ? zip.readEntry("murel_res/pic.png") : QByteArray();
        }
        case SaveAs:
            QDir().mkpath(strOut);
            document.addFileHistory("pic.png", true);
            MUDocumentFiles::saveTo(document, strOut + "/Moved.murel");
            // The resource folder takes its name from the project file: Demo.murel goes with
            // Demo_res, so Moved.murel goes with Moved_res.
            return readFile(strOut + "/Moved_res/pic.png");
        }
        return QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_pDir;

private slots:
    // Qt Test calls init() and cleanup() around each data row, so no row finds the "out" folder or
    // the links of the one before.
    void init() { m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/lr-XXXXXX")); }
    void cleanup() { m_pDir.reset(); }

    void noReaderTakesWhatALinkLeadsTo_data()
    {
        QTest::addColumn<Reader>("eReader");
        QTest::addColumn<Link>("eLink");
        const QMetaEnum readers = QMetaEnum::fromType<Reader>();
        const QMetaEnum links = QMetaEnum::fromType<Link>();
        for (int r = 0; r < readers.keyCount(); ++r) {
            for (int l = 0; l < links.keyCount(); ++l) {
                QTest::addRow("%s, %s", readers.key(r), links.key(l))
                    << Reader(readers.value(r)) << Link(links.value(l));
            }
        }
    }
    void noReaderTakesWhatALinkLeadsTo()
    {
        QFETCH(Reader, eReader);
        QFETCH(Link, eLink);
        QVERIFY(m_pDir->isValid());
        const QString strName = fileNameOf(eReader);
        QVERIFY(!outsideBytes(eReader).isEmpty());
        const QString strProject = m_pDir->filePath("project");
        const QString strOutside = m_pDir->filePath("outside");
        // A folder on the way: the preloader's folder inside the resource
        // folder, which the preloader's resources lie below; Save As copies
        // the project's own files, and there it is the resource folder.
        const bool bPreloader = eLink == FolderIsLink && eReader != SaveAs;
        const QString strDocument = bPreloader ? strProject + "/Demo_res/preloader/preloader.murel"
                                               : strProject + "/Demo.murel";
        const QString strLinkedFolder = strProject + (bPreloader ? "/Demo_res/preloader" : "/Demo_res");
        const QString strResources = bPreloader ? strLinkedFolder + "/preloader_res" : strProject + "/Demo_res";
        const QString strFile = strResources + "/" + strName;
        // The outside path mirrors what lies below the link. With Demo_res/preloader linked to
        // "outside", the project path Demo_res/preloader/preloader_res/pic.png resolves to
        // outside/preloader_res/pic.png. For Save As Demo_res itself is the link, so the file lies
        // directly in "outside".
        const QString strSecret = bPreloader ? strOutside + "/preloader_res/" + strName : strOutside + "/" + strName;
        QVERIFY(writeFile(strSecret, outsideBytes(eReader)));
        // Only the parent is created, because QFile::link() fails when something already stands at
        // the link's own place.
        QVERIFY(QDir().mkpath(QFileInfo(strLinkedFolder).path()));
        switch (eLink) {
        case NoLink:
            QVERIFY(writeFile(strFile, insideBytes(eReader)));
            break;
        case FileIsLink:
            QVERIFY(QDir().mkpath(strResources));
            QVERIFY(QFile::link(strSecret, strFile));
            break;
        case FolderIsLink:
            QVERIFY(QFile::link(strOutside, strLinkedFolder));
            break;
        }
        // The link leads where the path says.
        QCOMPARE(readFile(strFile), eLink == NoLink ? insideBytes(eReader) : outsideBytes(eReader));

        MUMessageBoxResponder responder;
        MUDocument document;
        document.setFileName(strDocument);
        // No project file is written at strDocument; its path only decides where the resources are
        // looked for. The write base is the project folder, which stays above the link even when
        // the document's own path runs through it.
        document.setWriteBase(strProject);
        document.setIsTempDocument(eReader == SaveAs);
        MUResource *pResource = makeResource(eReader);
        document.getResourceManager()->addResource(pResource);
        const QByteArray baArrived = read(eReader, document, pResource);
        QCOMPARE(baArrived, eLink == NoLink ? arrivedFromInside(eReader) : QByteArray());
        // Nowhere but in its own place, whatever the reader made.
        if (eReader != Font) {
            // Fonts are left out because both places hold the same face: in the NoLink row the
            // project itself would already contain the outside bytes.
            QVERIFY(!contentsBelow(m_pDir->filePath("out")).contains(outsideBytes(eReader)));
            QVERIFY(!contentsBelow(strProject).contains(outsideBytes(eReader)));
        }
        // Catches a reader that writes through the link and so changes the file at its far end.
        QCOMPARE(readFile(strSecret), outsideBytes(eReader));
    }
};

MUREL_TEST(TestLinkedResources)
#include "tst_linkedresources.moc"
