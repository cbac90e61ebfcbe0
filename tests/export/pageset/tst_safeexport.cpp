/*
 * Places links where an export or preview is about to write and checks that nothing is created or
 * changed in the folder they lead to. The main test crosses four writers with four kinds of link:
 * it builds the folders, plants the link, runs the writer, then inspects the outside folder and
 * the outcome each kind calls for. A second test checks the folder that the export dialog offers.
 * The hook that swaps a folder during writing is shared by the whole process, so it is cleared
 * after the write and again in cleanup.
 */
#include "exportfixture.h"

#include "model/io/musafewrite.h"

#include <QtTest>

#include <sys/stat.h>

using MurelTest::listTree;
using MurelTest::readFile;

namespace SafeExportRows {
// ExportResources and PreloaderResources run the same exportResources call; they differ in the
// document set up beforehand and in the file that is watched.
enum class Writer { ExportPages, ExportResources, PreviewPages, PreloaderResources };
// The first three are in place before the writer starts. FolderSwapped happens during the write,
// so a check made only at the start would miss it.
enum class Hostile { LinkAtName, DanglingLink, LinkedFolder, FolderSwapped };
} // namespace SafeExportRows
// Qt Test stores column values as QVariant, so both enums must be declared as metatypes. The macro
// has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(SafeExportRows::Writer)
Q_DECLARE_METATYPE(SafeExportRows::Hostile)

using SafeExportRows::Hostile;
using SafeExportRows::Writer;

using MurelTest::isLinkAt;
using MurelTest::isRegularAt;

namespace {

const QByteArray kAuthorsFile("the author's own file");

// Accepts the folder the export dialog offers.
struct OfferedFolderAnswer : DialogAnswers {
    // The base call is made for its record of the request, and its answer is dropped. Returning
    // strDir acts like an author who accepts the suggestion unchanged.
    QString getFolder(QWidget *pParent, const FolderRequest &request) override
    {
        DialogAnswers::getFolder(pParent, request);
        return request.strDir;
    }
};

} // namespace

// Exports and previews write their pages, resources and preloader files
// only inside the folder the author chose (or the project's own): a link a
// received project or an old export folder holds never carries them out.
class TestSafeExport : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    // A failing QVERIFY returns from the test at once, possibly with the hook still set. Clearing
    // it here keeps it from swapping folders in the next row; the shared server instance is
    // dropped for the same reason.
    void cleanup()
    {
        MUSafeWrite::setBeforeWriteHook({});
        m_pBoxes.reset();
        MUHttpServer::destroyInstance();
    }

    // All paths are relative to the fixture's folder. strInner is the folder swapped during the
    // write and strLinked the one that is a link from the start; they differ only for the preview.
    void pagesAndResourcesNeverLeaveTheirFolder_data()
    {
        QTest::addColumn<Writer>("eWriter");
        QTest::addColumn<Hostile>("eHostile");
        QTest::addColumn<QString>("strTarget"); // a file the writer writes
        QTest::addColumn<QString>("strInner");  // a folder on its way
        QTest::addColumn<QString>("strLinked"); // the folder a received project ships as a link
        const struct {
            const char *pszName;
            Writer eWriter;
            const char *pszTarget;
            const char *pszInner;
            const char *pszLinked;
        } kWriters[] = {
            {"export pages", Writer::ExportPages, "out/show.css", "out/resources", "out/resources"},
            {"export resources", Writer::ExportResources, "out/resources/pic.png", "out/resources",
             "out/resources"},
            // The preview's own folder gives way to a real one when it is a
            // link; the resource folder holds the author's files.
            {"preview pages", Writer::PreviewPages, "project/show_res/preview/show.css", "project/show_res/preview",
             "project/show_res"},
            {"preloader resources", Writer::PreloaderResources, "out/preloader_resources/intro.png",
             "out/preloader_resources", "out/preloader_resources"},
        };
        const struct {
            const char *pszName;
            Hostile eHostile;
        } kCases[] = {
            {"link at the name", Hostile::LinkAtName},
            {"dangling link", Hostile::DanglingLink},
            {"linked folder inside", Hostile::LinkedFolder},
            {"folder swapped for a link while writing", Hostile::FolderSwapped},
        };
        // Four writers times four cases give 16 rows, named like "export pages, dangling link".
        for (const auto &writer : kWriters) {
            for (const auto &hostile : kCases)
                QTest::newRow(QByteArray(writer.pszName).append(", ").append(hostile.pszName).constData())
                    << writer.eWriter << hostile.eHostile << QString::fromLatin1(writer.pszTarget)
                    << QString::fromLatin1(writer.pszInner) << QString::fromLatin1(writer.pszLinked);
        }
    }
    void pagesAndResourcesNeverLeaveTheirFolder()
    {
        QFETCH(Writer, eWriter);
        QFETCH(Hostile, eHostile);
        QFETCH(QString, strTarget);
        QFETCH(QString, strInner);
        QFETCH(QString, strLinked);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        // The outside folder holds one known file, so both a new file beside it and a change to
        // its content can be noticed.
        QVERIFY(MurelTest::writeFile(fx.path("outside/victim"), kAuthorsFile));
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PNG");
        if (eWriter == Writer::PreloaderResources) {
            fx.doc()->setLoaderType(MU::PreloaderDocument);
            QVERIFY(fx.doc()->initPreloaderDocument());
            fx.addFile(MUResource::ResourceImage, "intro.png", "intro.png", "INTRO", fx.doc()->getPreloaderDoc());
        }
        // The folders as an earlier export or preview left them.
        QVERIFY(QDir().mkpath(fx.path(strInner)));
        QVERIFY(QDir().mkpath(QFileInfo(fx.path(strTarget)).path()));

        const QString strFinal = fx.path(strTarget);
        switch (eHostile) {
        case Hostile::LinkAtName:
            QVERIFY(QFile::link(fx.path("outside/victim"), strFinal));
            break;
        case Hostile::DanglingLink:
            // The link leads to a name that does not exist. Writing through it would create
            // outside/created, which the listing of the outside folder would then show.
            QVERIFY(QFile::link(fx.path("outside/created"), strFinal));
            break;
        case Hostile::LinkedFolder:
            // A link cannot be made over an existing folder, so the real one goes first. In the
            // preview row that is the project's resource folder with its files.
            QVERIFY(QDir(fx.path(strLinked)).removeRecursively());
            QVERIFY(QFile::link(fx.path("outside"), fx.path(strLinked)));
            break;
        case Hostile::FolderSwapped: {
            const QString strFolder = fx.path(strInner);
            const QString strOutside = fx.path("outside");
            // The hook may be copied and is called for further writes, so the flag is shared
            // between copies. The swap is done once; if the rename fails no link is made, and the
            // next write tries again.
            auto pbSwapped = std::make_shared<bool>(false);
            MUSafeWrite::setBeforeWriteHook([strFolder, strOutside, pbSwapped](const QString &) {
                if (!*pbSwapped)
                    *pbSwapped = QFile::rename(strFolder, strFolder + QStringLiteral(".moved"))
                        && QFile::link(strOutside, strFolder);
            });
            break;
        }
        }

        bool bWritten = false;
        switch (eWriter) {
        case Writer::ExportPages: {
            OfferedFolderAnswer dialogs;
            // The remembered location makes the dialog offer the out folder, which
            // OfferedFolderAnswer then accepts.
            MULocationManager::getInstance()->setHistoryLocation(fx.doc(), MULocationManager::ExportHtml5Location,
                                                                 fx.path("out"));
            bWritten = fx.pageSet()->exportToHtml();
            break;
        }
        case Writer::ExportResources:
        case Writer::PreloaderResources:
            bWritten = fx.pageSet()->exportResources(QDir(fx.path("out")));
            break;
        case Writer::PreviewPages:
            bWritten = fx.pageSet()->previewProject(false);
            break;
        }
        MUSafeWrite::setBeforeWriteHook({});

        // Nothing outside is written or created.
        QCOMPARE(listTree(fx.path("outside")), QStringList{"victim"});
        QCOMPARE(readFile(fx.path("outside/victim")), kAuthorsFile);
        switch (eHostile) {
        case Hostile::LinkAtName:
        case Hostile::DanglingLink:
            // A link at the file's own name does not stop the export: it must succeed and leave a
            // regular file in place of the link.
            QVERIFY2(bWritten, qPrintable(boxTexts(*m_pBoxes).join('\n')));
            QVERIFY(isRegularAt(strFinal));
            break;
        case Hostile::LinkedFolder:
            QVERIFY(!bWritten);
            // The message has to name the cause; both "is a link" and "is a symbolic link" match.
            QVERIFY2(boxSays(*m_pBoxes).contains(QRegularExpression("is a (symbolic )?link")),
                     qPrintable(boxSays(*m_pBoxes)));
            // Refused before anything was written.
            if (eWriter == Writer::ExportPages)
                QCOMPARE(listTree(fx.path("out")), QStringList());
            break;
        case Hostile::FolderSwapped:
            // Whether the write succeeds is left open here. This confirms that the swap really
            // took place, without which the untouched outside folder would prove nothing.
            QVERIFY(isLinkAt(fx.path(strInner)));
            break;
        }
    }

    // The folder the export offers on its own is never a link.
    void offeredExportFolderIsNeverALink_data()
    {
        QTest::addColumn<QString>("strLinked"); // linked to the author's folder
        QTest::addColumn<bool>("bRemembered");
        QTest::newRow("default folder") << "project/show_HTML5" << false;
        QTest::newRow("remembered folder") << "project/site" << true;
    }
    void offeredExportFolderIsNeverALink()
    {
        QFETCH(QString, strLinked);
        QFETCH(bool, bRemembered);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        QVERIFY(QDir().mkpath(fx.path("autostart")));
        // The folder the export would offer is itself a link to autostart, either under the
        // default name or under the remembered one.
        QVERIFY(QFile::link(fx.path("autostart"), fx.path(strLinked)));
        if (bRemembered)
            MULocationManager::getInstance()->setHistoryLocation(fx.doc(), MULocationManager::ExportHtml5Location,
                                                                 fx.path(strLinked));
        DialogAnswers dialogs;
        // No folder answer is set on the dialogs, so the export ends without writing, while the
        // folder it asked with is still recorded.
        QVERIFY(!fx.pageSet()->exportToHtml());
        QCOMPARE(dialogs.m_lsFolder.size(), 1);
        const QString strOffered = dialogs.m_lsFolder.first().strDir;
        QVERIFY2(!isLinkAt(strOffered), qPrintable(strOffered));
        // isLinkAt looks at the offered path itself; canonicalPath also resolves links further up.
        // A folder that does not exist yet has an empty canonical path and so passes.
        QVERIFY(QDir(strOffered).canonicalPath() != QDir(fx.path("autostart")).canonicalPath());
        QCOMPARE(listTree(fx.path("autostart")), QStringList());
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestSafeExport)
#include "tst_safeexport.moc"
