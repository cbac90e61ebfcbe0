#include "exportfixture.h"

#include "dialogs/munewprojectdialog.h"
#include "model/io/mufoldertree.h"
#include "model/io/mupackage.h"
#include "model/util/iutils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

using MurelTest::readFile;

namespace {

// Accepts whatever folder the export dialog offers, as an author who
// presses Export at once.
struct OfferedExportFolderAcceptor : DialogAnswers {
    QString getFolder(QWidget *pParent, const FolderRequest &request) override
    {
        // The base call is made for what it records, and its answer is dropped. Without it
        // m_lsFolder would stay empty and the tests could not see what was offered.
        DialogAnswers::getFolder(pParent, request);
        return request.strDir;
    }
};

// Answers the project dialog of Save As and Import Project with a name and
// the folder that is to hold the project's own folder.
class ProjectDialogAnswerForExportLocation
{
public:
    ProjectDialogAnswerForExportLocation(const QString &strName, const QString &strLocation)
    {
        // The strings are captured by value, as the responder runs later, when the document opens
        // the dialog, and the caller's temporaries are gone by then. Returning true accepts the
        // dialog.
        MUNewProjectDialog::setResponder([strName, strLocation](MUNewProjectDialog &dialog) {
            dialog.setProjectName(strName);
            dialog.setLocation(strLocation);
            return true;
        });
    }
    // Clears the responder instead of putting back an earlier one, so two of these objects must
    // not overlap.
    ~ProjectDialogAnswerForExportLocation() { MUNewProjectDialog::setResponder({}); }
};

const QString kExportDoneText = QStringLiteral("The project was exported successfully. Do you want open it?");
// Stands in the first export's show.html. A later export into the same folder would replace it
// with a real page, so finding it intact shows that nothing was written over.
const QString kOriginalPageMarker = QStringLiteral("the original project's page");

// The project file's text without the record of where it was saved, as
// builds that do not write it leave it.
QByteArray projectJsonOfAnOlderBuild(const QString &strProject)
{
    QJsonObject joRoot = QJsonDocument::fromJson(readFile(strProject)).object();
    // Only the record of the project file's path goes. The "locations" entry stays, so the file
    // still names an export folder but no longer says which project file it belonged to.
    joRoot.remove(QStringLiteral("locationsProjectFile"));
    return QJsonDocument(joRoot).toJson(QJsonDocument::Compact);
}

bool stripSavedLocationFromProjectFile(const QString &strProject)
{
    const QByteArray baJson = projectJsonOfAnOlderBuild(strProject);
    // The closing quote in the search text matters: it keeps "locationsProjectFile" from matching.
    // A file without "locations" returns false, since stripping it would then test nothing.
    return baJson.contains("\"locations\"") && MurelTest::writeFile(strProject, baJson);
}

bool sameFolderForExportLocation(const QString &strA, const QString &strB)
{
    // Canonical paths make a folder reached through a link equal to the folder itself. The empty
    // path is refused first because QDir takes it as the current directory.
    return !strA.isEmpty() && QDir(strA).canonicalPath() == QDir(strB).canonicalPath();
}

} // namespace

// Where the export dialog opens for a project that is not where its file
// was saved: a copied folder, a copied file or an imported package must
// not export into the original's folder.
class TestExportLocation : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row, so boxes and queued answers of one
    // row do not reach the next.
    void init() { m_pBoxes.reset(new MUMessageBoxResponder); }
    void cleanup() { m_pBoxes.reset(); }

    void aProjectElsewhereThanItsFileWasSavedOffersItsOwnFolder_data()
    {
        QTest::addColumn<QString>("strOriginalExport");
        // A small command read by the test body: the start of the text picks how the project is
        // moved, and the ending ", older file" asks for a project file without its saved path.
        // Both must match the body's string checks exactly. The other columns are paths below the
        // fixture folder.
        QTest::addColumn<QString>("strHow");
        QTest::addColumn<QString>("strOpened");
        QTest::addColumn<QString>("strOffered");
        QTest::newRow("folder copied")
            << "project/show_HTML5" << "copy folder" << "copy/show.murel" << "copy/show_HTML5";
        QTest::newRow("folder copied, export folder outside it")
            << "site" << "copy folder" << "copy/show.murel" << "copy/show_HTML5";
        // The folder is the same here and only the file name differs, so comparing folders alone
        // would not tell the two projects apart: other.murel must get other_HTML5, not show_HTML5.
        QTest::newRow("file copied beside it under another name")
            << "project/show_HTML5" << "copy file" << "project/other.murel" << "project/other_HTML5";
        QTest::newRow("package imported under the same name")
            << "project/show_HTML5" << "package" << "imported/show/show.murel" << "imported/show/show_HTML5";
        // The import is answered with the base name of strOpened, "intro", and the location
        // "imported". The project then gets its own folder, imported/intro, with intro.murel in it
        // and intro_HTML5 as the folder offered.
        QTest::newRow("package imported under another name")
            << "site" << "package" << "imported/intro/intro.murel" << "imported/intro/intro_HTML5";
        QTest::newRow("folder copied, file of an older build")
            << "project/show_HTML5" << "copy folder, older file" << "copy/show.murel" << "copy/show_HTML5";
        QTest::newRow("package of an older build, export folder outside it")
            << "site" << "package, older file" << "imported/show/show.murel" << "imported/show/show_HTML5";
    }
    void aProjectElsewhereThanItsFileWasSavedOffersItsOwnFolder()
    {
        QFETCH(QString, strOriginalExport);
        QFETCH(QString, strHow);
        QFETCH(QString, strOpened);
        QFETCH(QString, strOffered);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        fx.addFile(MUResource::ResourceImage, "pic.png", "pic.png", "PIC");
        exportAndSaveOriginal(fx, strOriginalExport);
        // A failed QVERIFY in the helper returns only from the helper, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;

        const bool bOlderFile = strHow.endsWith(QLatin1String(", older file"));
        const QString strProject = fx.path(strOpened);
        QString strOpen = strProject;
        // Matches both the plain and the older-file folder copy. The later bOlderFile branch is
        // therefore reached by the package row alone.
        if (strHow.startsWith(QLatin1String("copy folder"))) {
            QVERIFY(MUFolderTree::copy(fx.path(""), "project", fx.path(""), "copy"));
        } else if (strHow == QLatin1String("copy file")) {
            QVERIFY(QFile::copy(fx.path("project/show.murel"), strProject));
            // The resources folder goes along under the new project's name, show_res becoming
            // other_res. The check of pic.png in the export depends on it.
            QVERIFY(MUFolderTree::copy(fx.path("project"), "show_res", fx.path("project"), "other_res"));
        } else if (bOlderFile) {
            strOpen = fx.path("show.murelpack");
            // The package is put together by hand so that the stripped project text goes into it,
            // with the picture added as its resource file.
            MUPackageWriter writer;
            writer.setProjectData(projectJsonOfAnOlderBuild(fx.path("project/show.murel")));
            writer.setResourceFiles({fx.path("project/show_res/pic.png")});
            QVERIFY(writer.write(strOpen));
        } else {
            strOpen = fx.path("show.murelpack");
            QVERIFY(fx.doc()->saveToPackage(strOpen));
        }
        // Done after the copy and on the copy's file, so the project it was copied from keeps its
        // record.
        if (bOlderFile && strHow.startsWith(QLatin1String("copy folder")))
            QVERIFY(stripSavedLocationFromProjectFile(strProject));

        QVERIFY(QDir().mkpath(fx.path("imported")));
        ProjectDialogAnswerForExportLocation answer(QFileInfo(strProject).completeBaseName(), fx.path("imported"));
        MUDocument moved;
        moved.setFileName(strOpen);
        QVERIFY(moved.open());
        // For a package strOpen and strProject differ: after open() the document must stand for
        // the imported project file, not for the package.
        QCOMPARE(QFileInfo(moved.getFileName()).canonicalFilePath(), QFileInfo(strProject).canonicalFilePath());
        MUPageSet pageSet(&moved);
        OfferedExportFolderAcceptor dialogs;
        // Queued before the export because the box comes up inside exportToHtml(). It declines the
        // offer to open the exported pages.
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(pageSet.exportToHtml());

        QCOMPARE(dialogs.m_lsFolder.size(), 1);
        QVERIFY2(sameFolderForExportLocation(dialogs.m_lsFolder.first().strDir, fx.path(strOffered)),
                 qPrintable(dialogs.m_lsFolder.first().strDir));
        const QString strName = QFileInfo(strProject).completeBaseName();
        QVERIFY(QFileInfo(fx.path(strOffered + "/" + strName + ".html")).isFile());
        QCOMPARE(readFile(fx.path(strOffered + "/resources/pic.png")), QByteArray("PIC"));
        // The original's export is left as it was.
        QCOMPARE(QString::fromUtf8(readFile(fx.path(strOriginalExport + "/show.html"))), kOriginalPageMarker);
        QCOMPARE(boxTexts(*m_pBoxes).last(), kExportDoneText);
    }

    void aProjectWhereItsFileWasSavedKeepsItsRememberedFolder_data()
    {
        QTest::addColumn<QString>("strOriginalExport");
        QTest::addColumn<QString>("strOpened");
        QTest::addColumn<bool>("bOlderFile");
        QTest::addColumn<QString>("strOffered");
        QTest::newRow("folder outside the project")
            << "site" << "project/show.murel" << false << "site";
        QTest::newRow("folder inside the project, not the default")
            << "project/pages" << "project/show.murel" << false << "project/pages";
        // The path opened, alias/show.murel, differs as text from the saved project/show.murel,
        // yet both are one file. It must count as not moved.
        QTest::newRow("opened through a link to its folder")
            << "site" << "alias/show.murel" << false << "site";
        // The author exported this project there on this computer: what the
        // file says of where it was saved plays no part.
        QTest::newRow("file of an older build")
            << "site" << "project/show.murel" << true << "site";
        QTest::newRow("file of an older build, its own default folder")
            << "project/show_HTML5" << "project/show.murel" << true << "project/show_HTML5";
    }
    void aProjectWhereItsFileWasSavedKeepsItsRememberedFolder()
    {
        QFETCH(QString, strOriginalExport);
        QFETCH(QString, strOpened);
        QFETCH(bool, bOlderFile);
        QFETCH(QString, strOffered);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        exportAndSaveOriginal(fx, strOriginalExport);
        if (QTest::currentTestFailed())
            return;
        if (bOlderFile)
            QVERIFY(stripSavedLocationFromProjectFile(fx.path("project/show.murel")));
        // QFile::link() takes the target first and the link's name second, so alias points to the
        // project folder.
        if (strOpened.startsWith(QLatin1String("alias/")))
            QVERIFY(QFile::link(fx.path("project"), fx.path("alias")));
        // The default folder exists too, so only the remembered one can
        // make the dialog open elsewhere.
        QDir().mkpath(fx.path("project/show_HTML5"));

        MUDocument reopened;
        reopened.setFileName(fx.path(strOpened));
        QVERIFY(reopened.open());
        MUPageSet pageSet(&reopened);
        // No folder answer is set, so the export ends without success. The request is still
        // recorded, and the offered folder is all this test needs.
        DialogAnswers dialogs;
        QVERIFY(!pageSet.exportToHtml());
        QCOMPARE(dialogs.m_lsFolder.size(), 1);
        QCOMPARE(dialogs.m_lsFolder.first().strDir, fx.path(strOffered));
    }

    void saveAsStartsWithTheDefaultFolderOfTheNewPlace_data()
    {
        QTest::addColumn<bool>("bReopen");
        QTest::newRow("in the same session") << false;
        // The moved file is opened just as saveAs() wrote it, with no further save that could have
        // changed its locations.
        QTest::newRow("reopened before it was saved again") << true;
    }
    void saveAsStartsWithTheDefaultFolderOfTheNewPlace()
    {
        QFETCH(bool, bReopen);
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        exportAndSaveOriginal(fx, QStringLiteral("site"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QDir().mkpath(fx.path("elsewhere")));
        {
            ProjectDialogAnswerForExportLocation answer(QStringLiteral("moved"), fx.path("elsewhere"));
            QVERIFY(fx.doc()->saveAs());
        }
        const QString strMoved = fx.path("elsewhere/moved/moved.murel");
        QCOMPARE(fx.doc()->getFileName(), strMoved);

        // The document is declared before the page set that points to it, so a failed check that
        // returns early still destroys the page set first.
        std::unique_ptr<MUDocument> pReopened;
        std::unique_ptr<MUPageSet> pPageSet;
        MUPageSet *pExporting = fx.pageSet();
        if (bReopen) {
            pReopened.reset(new MUDocument);
            pReopened->setFileName(strMoved);
            QVERIFY(pReopened->open());
            pPageSet.reset(new MUPageSet(pReopened.get()));
            pExporting = pPageSet.get();
        }
        DialogAnswers dialogs;
        QVERIFY(!pExporting->exportToHtml());
        QCOMPARE(dialogs.m_lsFolder.size(), 1);
        QVERIFY2(sameFolderForExportLocation(dialogs.m_lsFolder.first().strDir, fx.path("elsewhere/moved/moved_HTML5")),
                 qPrintable(dialogs.m_lsFolder.first().strDir));
        pPageSet.reset();
        pReopened.reset();
    }

    // A received project file chooses no folder: one that names the path
    // where it is kept and the author's autostart folder is offered the
    // project's own default folder, and nothing is written where it named.
    void aFileAloneChoosesNoExportFolder()
    {
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        QVERIFY(fx.doc()->save());
        const QString strProject = fx.path("project/show.murel");
        const QString strAutostart = fx.path("home/.config/autostart");
        QVERIFY(QDir().mkpath(strAutostart));
        QJsonObject joRoot = QJsonDocument::fromJson(readFile(strProject)).object();
        joRoot.insert(QStringLiteral("locations"), QJsonObject{{QStringLiteral("1000"), strAutostart}});
        // The recorded path is the file's real one, so the project does not look moved. What is
        // left to refuse the folder is that the author never exported there.
        joRoot.insert(QStringLiteral("locationsProjectFile"), strProject);
        QVERIFY(MurelTest::writeFile(strProject, QJsonDocument(joRoot).toJson(QJsonDocument::Compact)));

        MUDocument received;
        received.setFileName(strProject);
        QVERIFY(received.open());
        MUPageSet pageSet(&received);
        OfferedExportFolderAcceptor dialogs;
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(pageSet.exportToHtml());
        QCOMPARE(dialogs.m_lsFolder.size(), 1);
        QVERIFY2(sameFolderForExportLocation(dialogs.m_lsFolder.first().strDir, fx.path("project/show_HTML5")),
                 qPrintable(dialogs.m_lsFolder.first().strDir));
        QVERIFY(QFileInfo(fx.path("project/show_HTML5/show.html")).isFile());
        // Hidden entries are listed too, as a file whose name starts with a dot would otherwise go
        // unnoticed.
        QCOMPARE(QDir(strAutostart).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The author's own history lives in the settings: the next run of the
    // editor offers the folder again, and one without that history does not.
    void theAuthorsExportFolderIsOfferedInTheNextRun()
    {
        ExportFixture fx;
        QVERIFY(fx.m_bOpen);
        MULocationManager *pLocations = MULocationManager::getInstance();
        // Takes the test's settings away from the shared manager even when a failed check returns
        // early, so later tests do not write to them.
        struct SettingsReset {
            ~SettingsReset() { MULocationManager::getInstance()->setSettings(nullptr); }
        } reset;
        QSettings settings(fx.path("settings.ini"), QSettings::IniFormat);
        // Set before the export, so that the folder chosen there is recorded in settings.ini.
        pLocations->setSettings(&settings);
        exportAndSaveOriginal(fx, QStringLiteral("site"));
        if (QTest::currentTestFailed())
            return;
        // Writes pending changes to the file before another QSettings object is opened on it.
        settings.sync();
        QDir().mkpath(fx.path("project/show_HTML5"));

        // Each pair is a settings file and the folder it must lead to. The file without history
        // comes first, while the manager still remembers "site" from the export:
        // project/show_HTML5 is offered only if reading the settings drops that memory.
        const QList<QPair<QString, QString>> lsRuns{
            {fx.path("elsewhere.ini"), fx.path("project/show_HTML5")},
            {fx.path("settings.ini"), fx.path("site")},
        };
        for (const auto &run : lsRuns) {
            QSettings next(run.first, QSettings::IniFormat);
            pLocations->setSettings(&next);
            pLocations->readFromSettings();
            MUDocument reopened;
            reopened.setFileName(fx.path("project/show.murel"));
            QVERIFY(reopened.open());
            MUPageSet pageSet(&reopened);
            DialogAnswers dialogs;
            QVERIFY(!pageSet.exportToHtml());
            QCOMPARE(dialogs.m_lsFolder.size(), 1);
            QCOMPARE(dialogs.m_lsFolder.first().strDir, run.second);
            // The manager must let go of next before it is destroyed at the end of this round.
            pLocations->setSettings(nullptr);
        }
    }

private:
    // Exports the fixture's project into strFolder (remembered from then
    // on), marks the exported page so that a later export over it shows,
    // and saves the project.
    void exportAndSaveOriginal(ExportFixture &fx, const QString &strFolder)
    {
        QVERIFY(QDir().mkpath(fx.path(strFolder)));
        DialogAnswers dialogs;
        dialogs.m_strFolderAnswer = fx.path(strFolder);
        m_pBoxes->answerNext(MUPrompt::Cancel);
        QVERIFY(fx.pageSet()->exportToHtml());
        QVERIFY(MurelTest::writeFile(fx.path(strFolder + "/show.html"), kOriginalPageMarker.toUtf8()));
        // Saved after the export, so that the project file carries the export folder in
        // "locations", which stripSavedLocationFromProjectFile() insists on.
        QVERIFY(fx.doc()->save());
        // Checks the ground the callers stand on: without this history entry, a default folder
        // offered later would prove nothing.
        QCOMPARE(MULocationManager::getInstance()->getHistoryLocation(fx.doc(), MULocationManager::ExportHtml5Location),
                 fx.path(strFolder));
        // A fresh record for the test's own boxes; the old responder goes
        // first, as it puts back the one before it.
        m_pBoxes.reset();
        m_pBoxes.reset(new MUMessageBoxResponder);
    }

    // Held by pointer because it is replaced within a test as well as between tests.
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestExportLocation)
#include "tst_exportlocation.moc"
