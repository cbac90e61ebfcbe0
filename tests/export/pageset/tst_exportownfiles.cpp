#include "exportfixture.h"

#include <QtTest>

using MurelTest::listEntries;
using MurelTest::readFile;

namespace OwnFileRows {
enum class Writer { Package, SavedResource };
} // namespace OwnFileRows
Q_DECLARE_METATYPE(OwnFileRows::Writer)
using OwnFileRows::Writer;

namespace {

const QByteArray kSaved("the author's saved project");
const QByteArray kSender("what the sender put in the resource");

} // namespace

// An export, a package or a saved resource never lands on the files the
// open project keeps (its project file, backup, ".old" copy, symbol files,
// resource folder), whatever name a received project gives a resource:
// the act is refused before it writes anything, saying where and why.
class TestExportOwnFiles : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void anExportNeverWritesOverTheProjectsOwnFiles_data()
    {
        QTest::addColumn<QString>("strName");     // the resource's name, which gives its page name
        QTest::addColumn<QString>("strStored");   // its file in the resource folder
        QTest::addColumn<QString>("strOutput");   // the resource folder of the HTML5 output
        QTest::addColumn<QString>("strExportTo"); // the folder chosen, relative to the fixture
        QTest::addColumn<QString>("strOwn");      // the own file, relative to the project folder
        QTest::addColumn<bool>("bOwnExists");
        QTest::addColumn<QString>("strWhere"); // the place refused, relative to the fixture
        QTest::addColumn<QString>("strSentence");
        const QString strOverFiles = QStringLiteral("Cannot export over the project's own files");
        const QString strIntoFolder = QStringLiteral("Cannot export into the project's resource folder");
        // A script whose page name is the project file's, copied into the
        // export's own folder: the project's folder.
        QTest::newRow("project file") << "show.murel" << "s1.murel" << "" << "project" << "show.murel" << true
                                      << "project/show.murel" << strOverFiles;
        // A backup made by a stranger would be offered as the author's.
        QTest::newRow("backup, not there") << "show.murelbak" << "b1.murelbak" << "" << "project"
                                           << "show.murelbak" << false << "project/show.murelbak" << strOverFiles;
        QTest::newRow("backup") << "show.murelbak" << "b1.murelbak" << "" << "project" << "show.murelbak" << true
                                << "project/show.murelbak" << strOverFiles;
        QTest::newRow("old copy") << "show.murel" << "o1.old" << "" << "project" << "show.murel.old" << true
                                  << "project/show.murel.old" << strOverFiles;
        QTest::newRow("resource folder") << "show_res" << "r1" << "" << "project" << "show_res/author.png" << true
                                         << "project/show_res" << strOverFiles;
        QTest::newRow("symbol file") << "sym.murelsym" << "t1.murelsym" << "show_res" << "project"
                                     << "show_res/sym.murelsym" << true << "project/show_res" << strIntoFolder;
        // The folder chosen is a link to the project's folder.
        QTest::newRow("project file, through a link") << "show.murel" << "s1.murel" << "" << "link" << "show.murel"
                                                      << true << "link/show.murel" << strOverFiles;
    }
    void anExportNeverWritesOverTheProjectsOwnFiles()
    {
        QFETCH(QString, strName);
        QFETCH(QString, strStored);
        QFETCH(QString, strOutput);
        QFETCH(QString, strExportTo);
        QFETCH(QString, strOwn);
        QFETCH(bool, bOwnExists);
        QFETCH(QString, strWhere);
        QFETCH(QString, strSentence);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        QVERIFY(MurelTest::writeFile(fx.path("project/show.murel"), kSaved));
        const QString strOwnPath = fx.path("project/" + strOwn);
        if (bOwnExists && strOwn != "show.murel")
            QVERIFY(MurelTest::writeFile(strOwnPath, "the author's own file"));
        const QByteArray baOwn = readFile(strOwnPath);
        fx.doc()->setResFolderHTML5Output(strOutput);
        fx.addFile(MUResource::ResourceJs, strName, strStored, kSender);
        QVERIFY(QFile::link(fx.path("project"), fx.path("link")));
        const QStringList lsBefore = listEntries(fx.path("project"));

        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path(strExportTo);
        QVERIFY(!fx.pageSet()->exportToHtml());

        QCOMPARE(m_pBoxes->count(), 1);
        const MUMessageBoxRequest request = m_pBoxes->requests().first();
        QVERIFY2(request.m_strText.startsWith(strSentence), qPrintable(request.m_strText));
        // Where it would have written, and which of the project's files is
        // there.
        QVERIFY2(request.m_strDetailedText.startsWith(fx.path(strWhere) + "\n"), qPrintable(request.m_strDetailedText));
        QVERIFY2(request.m_strDetailedText.contains(fx.path("project/" + strOwn.section('/', 0, 0)) + "\""),
                 qPrintable(request.m_strDetailedText));
        QCOMPARE(QFileInfo::exists(strOwnPath), bOwnExists);
        QCOMPARE(readFile(strOwnPath), baOwn);
        QCOMPARE(readFile(fx.path("project/show.murel")), kSaved);
        // Refused before anything was written.
        QCOMPARE(listEntries(fx.path("project")), lsBefore);
    }

    void aPackageOrASavedResourceNeverReplacesTheProjectsFiles_data()
    {
        QTest::addColumn<Writer>("eWriter");
        QTest::addColumn<QString>("strTarget"); // relative to the project folder
        QTest::addColumn<QString>("strSentence");
        // Saved as package into the resource folder, over a file there.
        QTest::newRow("package over a resource file")
            << Writer::Package << "show_res/pack.murelpack" << "Cannot create package file.";
        QTest::newRow("resource saved over the project file")
            << Writer::SavedResource << "show.murel" << "Error while exporting resource file.";
        QTest::newRow("resource saved into the resource folder")
            << Writer::SavedResource << "show_res/other.js" << "Error while exporting resource file.";
    }
    void aPackageOrASavedResourceNeverReplacesTheProjectsFiles()
    {
        QFETCH(Writer, eWriter);
        QFETCH(QString, strTarget);
        QFETCH(QString, strSentence);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        QVERIFY(MurelTest::writeFile(fx.path("project/show.murel"), kSaved));
        MUResource *pScript = fx.addFile(MUResource::ResourceJs, "code.js", "code.js", kSender);
        fx.addFile(MUResource::ResourceMisc, "pack.murelpack", "pack.murelpack", "the author's package");
        fx.addFile(MUResource::ResourceJs, "other.js", "other.js", "the author's script");
        const QString strPath = fx.path("project/" + strTarget);
        const QByteArray baBefore = readFile(strPath);
        QVERIFY(!baBefore.isEmpty());

        bool bWritten = true;
        if (eWriter == Writer::Package) {
            DialogAnswers dialogs;
            dialogs.m_strSaveAnswer = strPath;
            bWritten = fx.pageSet()->saveAsPackage();
        } else {
            MUFileFailure failure;
            bWritten = fx.doc()->getResourceManager()->saveResourceAsFile(pScript, strPath, QString(), &failure);
            // The resources panel tells it thus.
            failure.told(strSentence).report();
        }
        QVERIFY(!bWritten);
        QCOMPARE(readFile(strPath), baBefore);
        QCOMPARE(readFile(fx.path("project/show.murel")), kSaved);
        QCOMPARE(m_pBoxes->count(), 1);
        const MUMessageBoxRequest request = m_pBoxes->requests().first();
        QCOMPARE(request.m_strText, strSentence);
        QVERIFY2(request.m_strDetailedText.startsWith(strPath + "\n"), qPrintable(request.m_strDetailedText));
    }

private:
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestExportOwnFiles)
#include "tst_exportownfiles.moc"
