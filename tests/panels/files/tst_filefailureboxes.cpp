/*
 * Drives the editor's file operations into failure and checks the one warning each of them shows,
 * with its sentence, the path concerned and the reason. A data row carries an Act, which run()
 * passes to a helper that builds the failing situation on disk, performs the act and copies the
 * recorded box requests into m_lsRequests. The helper returns the folder that the row's relative
 * path is resolved against, or an empty string when the set-up or the outcome was not as planned,
 * and that fails the row before any text is compared. Answers to the questions an act asks have to
 * be queued before the act runs.
 */
#include "panels/resources/resourcepanelfixture.h"
#include "inspector/layoutpagefixture.h"
#include "inspector/openfileanswer.h"
#include "panels/document/docpanelfixture.h"

#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "dialogs/munewprojectdialog.h"
#include "editors/muresourceeditor.h"
#include "inspector/muimageelementpage.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/elements/muimage.h"
#include "model/io/mudocumentfiles.h"
#include "model/io/muprojectfile.h"
#include "panels/document/mudocumentpanel.h"
#include "panels/functions/mucodedialogparts.h"
#include "panels/functions/mufunctionpanel.h"
#include "widgets/muimagefillpanel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QtTest>

#include <cerrno>

namespace FileFailureRows {
// Each act of the editor on files whose failure the author is told of.
enum class Act {
    OpenMissing,
    OpenNotJson,
    OpenFolder,
    OpenOtherApplication,
    OpenBrokenSymbol,
    OpenBackup,
    OpenBoth,
    RestoreLastSaved,
    PreloaderKeptAside,
    PreloaderNotSetAside,
    PreloaderFolder,
    SaveResourceText,
    RestoreResourceText,
    UpdateFromMissingOriginal,
    UpdateFromUnreadableOriginal,
    NewProjectLocationNotAFolder,
    NewProjectLocationNotMade,
    NewProjectFolderNotMade,
    NewProjectOverwrite,
    InspectorPicture,
    InspectorFillPicture,
    ExportFunction,
    ExportCodeText,
};
} // namespace FileFailureRows
// QTest keeps column values in QVariant, so addColumn<Act> and QFETCH need the type declared as a
// metatype. The macro specializes a Qt template and must stand at global scope, outside
// FileFailureRows.
Q_DECLARE_METATYPE(FileFailureRows::Act)
using FileFailureRows::Act;

namespace {

// A project of one scene saved by the editor, as its file's JSON.
QJsonObject savedProject(const QString &strFolder)
{
    MUDocument source;
    source.setFileName(strFolder + QStringLiteral("/source.murel"));
    QByteArray baJson;
    // An empty object stands for failure; openProject() tests for it before it builds on the
    // result.
    if (!source.openTempDocument(320, 240, 1, false) || !source.saveDataToJson(baJson))
        return {};
    return QJsonDocument::fromJson(baJson).object();
}

// Callers pass paths whose folders may not exist yet and rely on writeFile() to create them.
bool writeJson(const QString &strPath, const QJsonObject &jo)
{
    return MurelTest::writeFile(strPath, QJsonDocument(jo).toJson(QJsonDocument::Compact));
}

// Fills the new-project dialog's name and location.
void fillNewProject(MUNewProjectDialog &dialog, const QString &strName, const QString &strLocation)
{
    // The object names given here have to match those of the dialog's line edits, as findChild()
    // looks the widgets up by name.
    dialog.findChild<QLineEdit *>(QStringLiteral("m_pLineEditName"))->setText(strName);
    dialog.findChild<QLineEdit *>(QStringLiteral("m_pLineEditLocation"))->setText(strLocation);
}

} // namespace

// Every failure of a file act is told in one box: its own sentence, and
// under the box's details the file and the system's reason, so that the
// author knows which file and why.
class TestFileFailureBoxes : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init() and cleanup() around each data row, so no file, setting or queued answer
    // is carried from one row to the next. The folder comes first because the settings file lies
    // in it.
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/failures-XXXXXX")));
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(path(QStringLiteral("murel.ini")), QSettings::IniFormat));
        m_pBoxes.reset(new MUMessageBoxResponder);
    }
    void cleanup()
    {
        m_pBoxes.reset();
        // The settings are replaced while the folder still exists, since their file is inside it.
        ExtensionSystem::PluginManager::setSettings(nullptr);
        m_pDir.reset();
    }

    // The folder's name is random, so a row cannot spell out a full path. The path column is
    // relative, and "{dir}" in a sentence or reason is replaced by the folder once the act has
    // run. Most system reasons are built with qt_error_string(), which keeps those rows
    // independent of the system's wording.
    void eachFailureSaysItsSentencePathAndReason_data()
    {
        QTest::addColumn<Act>("eAct");
        QTest::addColumn<QString>("strSentence");
        QTest::addColumn<QString>("strPath"); // relative to the test's folder
        QTest::addColumn<QString>("strReason");
        // With ".murel" the name has 246 + 6 = 252 letters and is still a legal file name; ".old"
        // brings it to 256, one above the usual limit of 255. openProject() builds the same name,
        // so the two lengths must stay equal.
        const QString strLong = QString(246, QLatin1Char('b'));
        QTest::newRow("open a missing project")
            << Act::OpenMissing << "File doesn't exist." << "Gone/Gone.murel" << qt_error_string(ENOENT);
        // The file holds "not json": the parser gives up after its first letter, hence byte 1. The
        // empty preloader file in the rows further down gives byte 0.
        QTest::newRow("open a project that is no JSON")
            << Act::OpenNotJson << "The project file format is invalid." << "Text/Text.murel"
            << "illegal value at byte 1.";
        // A folder at the project's path does exist, so this row gets past the missing-file
        // sentence and fails on reading instead.
        QTest::newRow("open a project that is a folder")
            << Act::OpenFolder << "Unable to read project data." << "Folder/Folder.murel" << qt_error_string(EISDIR);
        QTest::newRow("open another application's file")
            << Act::OpenOtherApplication << "Not a valid Murel project." << "Other/Other.murel"
            << "The file is one of \"Other\".";
        // The path is that of the symbol file, not of the project being opened. Its text {"a":1 is
        // six bytes long and ends right after the number, which gives byte 6.
        QTest::newRow("open a project whose symbol is broken")
            << Act::OpenBrokenSymbol << "Cannot open project.\nError while loading symbol resources."
            << "Sym/Sym_res/star.murelsym" << "invalid termination by number at byte 6.";
        // The ".old" name the backup's move needs is one letter too long.
        QTest::newRow("open the backup")
            << Act::OpenBackup << "Unable to open backup project." << strLong + "/" + strLong + ".murel.old"
            << qt_error_string(ENAMETOOLONG);
        QTest::newRow("open both") << Act::OpenBoth << "Unable to open backup project."
                                   << "Both/Both-backup.murel" << qt_error_string(EEXIST);
        QTest::newRow("restore the last saved project")
            << Act::RestoreLastSaved << "Cannot restore the last saved project." << "Restore/Restore.murel.old"
            << qt_error_string(ENOENT);
        // The details name the file under its new name, where the author can still find it, and
        // not the original path.
        QTest::newRow("a preloader kept aside")
            << Act::PreloaderKeptAside
            << "The custom preloader cannot be opened. It was kept as \"preloader.murel.unreadable\" and a new "
               "preloader is created."
            << "Pre/Pre_res/preloader/preloader.murel.unreadable" << "illegal value at byte 0.";
        // Two failures are joined here: why the preloader could not be read, then, after an empty
        // line, the last name tried for setting it aside and why that was refused.
        QTest::newRow("a preloader that cannot be set aside")
            << Act::PreloaderNotSetAside << "The custom preloader cannot be opened."
            << "Pre/Pre_res/preloader/preloader.murel"
            << "illegal value at byte 0.\n\n{dir}/Pre/Pre_res/preloader/preloader.murel.unreadable-999\n"
                   + qt_error_string(EEXIST);
        // The path is the preloader's folder, since a plain file takes its place and nothing below
        // it can be reached.
        QTest::newRow("the document panel's preloader")
            << Act::PreloaderFolder << "Unable to open preloader." << "Show/Show_res/preloader"
            << qt_error_string(ENOTDIR);
        QTest::newRow("save in the script editor")
            << Act::SaveResourceText << "Could not save the resource file." << "Show/Show_res/one.js"
            << qt_error_string(EISDIR);
        QTest::newRow("restore from the original file")
            << Act::RestoreResourceText << "Could not read the original file." << "src/one.js"
            << "No such file or directory";
        QTest::newRow("update from a missing original file")
            << Act::UpdateFromMissingOriginal << "Could not find the original file." << "src/one.js"
            << qt_error_string(ENOENT);
        QTest::newRow("update from an original that is a folder")
            << Act::UpdateFromUnreadableOriginal << "Could not update from the original file." << "src/one.js"
            << qt_error_string(EISDIR);
        QTest::newRow("new project in a location that is a file")
            << Act::NewProjectLocationNotAFolder << "The selected directory doesn't exist." << "notes.txt"
            << qt_error_string(ENOTDIR);
        // Here the location lies below a file, so creating it fails; in the row before, the
        // location is the file itself.
        QTest::newRow("new project in a location that cannot be made")
            << Act::NewProjectLocationNotMade << "Could not create folder to store project files."
            << "notes.txt/projects" << qt_error_string(ENOTDIR);
        // The path is the project's own folder inside the location; the location "places" exists
        // and is fine.
        QTest::newRow("new project whose folder cannot be made")
            << Act::NewProjectFolderNotMade << "Could not create folder to store project files." << "places/Demo"
            << qt_error_string(EEXIST);
        QTest::newRow("new project over one that cannot be removed")
            << Act::NewProjectOverwrite << "Unable to overwrite an existing project." << "places/Demo/Demo.murel"
            << "Is a directory";
        QTest::newRow("a picture chosen for an image")
            << Act::InspectorPicture << "Could not load the selected image." << "notes.png"
            << "Unsupported image format";
        QTest::newRow("a picture chosen for a fill")
            << Act::InspectorFillPicture << "Could not load the selected image." << "notes.png"
            << "Unsupported image format";
        // The file named, and under it the folder that is not there.
        QTest::newRow("export a function to a missing folder")
            << Act::ExportFunction << "Could not write to file [{dir}/missing/functions.js]." << "missing"
            << qt_error_string(ENOENT);
        // Both the sentence and the reason contain "{dir}", so both need the replacement made in
        // the test.
        QTest::newRow("export a script from its editor over the project file")
            << Act::ExportCodeText << "Could not write to file [{dir}/Show/Show.murel]." << "Show/Show.murel"
            << QStringLiteral("This is the open project's own file \"{dir}/Show/Show.murel\".");
    }
    void eachFailureSaysItsSentencePathAndReason()
    {
        QFETCH(Act, eAct);
        QFETCH(QString, strSentence);
        QFETCH(QString, strPath);
        QFETCH(QString, strReason);
        const QString strBase = run(eAct);
        // Stops here when a helper gave up. Without this, m_lsRequests could still hold the boxes
        // of an earlier row, because init() does not clear it.
        QVERIFY(!strBase.isEmpty());
        const QString strWhere = strBase + QLatin1Char('/') + strPath;
        // One box tells the failure (the questions before it aside).
        QList<MUMessageBoxRequest> lsTold;
        for (const MUMessageBoxRequest &request : qAsConst(m_lsRequests)) {
            if (request.m_eKind == MUMessageBoxRequest::Warning)
                lsTold << request;
        }
        // No warning would mean a silent failure, and two would mean the same failure told twice.
        QCOMPARE(lsTold.size(), 1);
        QCOMPARE(lsTold.first().m_strTitle, QStringLiteral("Murel"));
        // replace() changes the fetched local copy, so the table's data stays as it is. For a base
        // of /t/x, "[{dir}/missing/functions.js]" becomes "[/t/x/missing/functions.js]".
        QCOMPARE(lsTold.first().m_strText, strSentence.replace("{dir}", strBase));
        // The details are the full path, a line break and the reason. The missing project gives
        // "<base>/Gone/Gone.murel", then the system's text for ENOENT on the next line.
        QCOMPARE(lsTold.first().m_strDetailedText, strWhere + "\n" + strReason.replace("{dir}", strBase));
    }

private:
    QString path(const QString &strName) const { return m_pDir->filePath(strName); }
    // Sets up the act's failure and runs it; the folder its paths are in,
    // the boxes it showed in m_lsRequests.
    QString run(Act eAct);
    QString openProject(Act eAct);
    QString preloader(bool bFillAsideNames);
    QString preloaderFromPanel();
    QString resourceText(Act eAct);
    QString newProject(Act eAct);
    QString inspectorPicture(bool bFill);
    QString exportCode(Act eAct);

    std::unique_ptr<QTemporaryDir> m_pDir;
    // Records the boxes shown and hands out the queued answers. resourceText() reads the responder
    // of its own fixture instead.
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    // Filled by a helper just before it returns a folder, so it belongs to the current row only if
    // run() returned a non-empty string.
    QList<MUMessageBoxRequest> m_lsRequests;
};

QString TestFileFailureBoxes::run(Act eAct)
{
    // There is no default case, so a compiler that checks enum switches can point out a new Act
    // that has no helper. Such an act would reach the empty return below and fail its row.
    switch (eAct) {
    case Act::OpenMissing:
    case Act::OpenNotJson:
    case Act::OpenFolder:
    case Act::OpenOtherApplication:
    case Act::OpenBrokenSymbol:
    case Act::OpenBackup:
    case Act::OpenBoth:
    case Act::RestoreLastSaved:
        return openProject(eAct);
    case Act::PreloaderKeptAside:
        return preloader(false);
    case Act::PreloaderNotSetAside:
        return preloader(true);
    case Act::PreloaderFolder:
        return preloaderFromPanel();
    case Act::SaveResourceText:
    case Act::RestoreResourceText:
    case Act::UpdateFromMissingOriginal:
    case Act::UpdateFromUnreadableOriginal:
        return resourceText(eAct);
    case Act::NewProjectLocationNotAFolder:
    case Act::NewProjectLocationNotMade:
    case Act::NewProjectFolderNotMade:
    case Act::NewProjectOverwrite:
        return newProject(eAct);
    case Act::InspectorPicture:
        return inspectorPicture(false);
    case Act::InspectorFillPicture:
        return inspectorPicture(true);
    case Act::ExportFunction:
    case Act::ExportCodeText:
        return exportCode(eAct);
    }
    return QString();
}

// Each case prepares files and queues answers, and the shared end of the function opens the
// project. RestoreLastSaved needs more than an open and returns from within its case.
QString TestFileFailureBoxes::openProject(Act eAct)
{
    const QJsonObject joProject = savedProject(path(QStringLiteral("gen")));
    if (joProject.isEmpty())
        return QString();
    QString strProject;
    // What document.open() is expected to return. A different result makes the helper give up,
    // even if the right box was shown.
    bool bOpens = false;
    switch (eAct) {
    case Act::OpenMissing:
        strProject = path(QStringLiteral("Gone/Gone.murel"));
        break;
    case Act::OpenNotJson:
        strProject = path(QStringLiteral("Text/Text.murel"));
        MurelTest::writeFile(strProject, "not json");
        break;
    case Act::OpenFolder:
        strProject = path(QStringLiteral("Folder/Folder.murel"));
        // Makes a folder that bears the project file's name.
        QDir().mkpath(strProject);
        break;
    case Act::OpenOtherApplication: {
        strProject = path(QStringLiteral("Other/Other.murel"));
        QJsonObject jo = joProject;
        // Only the application's name differs from a genuine project, so nothing else in the file
        // can be the cause of the refusal.
        jo.insert(QStringLiteral("appName"), QStringLiteral("Other"));
        writeJson(strProject, jo);
        break;
    }
    case Act::OpenBrokenSymbol: {
        strProject = path(QStringLiteral("Sym/Sym.murel"));
        QJsonObject jo = joProject;
        // toObject() and toArray() return copies. The changed array therefore has to be put back
        // into the document object, and that object into the root, before the file is written.
        QJsonObject joDocument = jo.value(QStringLiteral("document")).toObject();
        QJsonArray jaResources = joDocument.value(QStringLiteral("resources")).toArray();
        // The entry's file name must be that of the file written to Sym_res below; otherwise the
        // load would fail for a missing file and not for broken JSON.
        jaResources.append(QJsonObject{{QStringLiteral("type"), int(MUResource::ResourceSymbol)},
                                       {QStringLiteral("id"), 1},
                                       {QStringLiteral("uuid"), QUuid::createUuid().toString()},
                                       {QStringLiteral("fileName"), QStringLiteral("star.murelsym")},
                                       {QStringLiteral("name"), QStringLiteral("star")}});
        joDocument.insert(QStringLiteral("resources"), jaResources);
        jo.insert(QStringLiteral("document"), joDocument);
        writeJson(strProject, jo);
        MurelTest::writeFile(path(QStringLiteral("Sym/Sym_res/star.murelsym")), "{\"a\":1");
        break;
    }
    case Act::OpenBackup: {
        const QString strLong(246, QLatin1Char('b'));
        strProject = path(strLong + QLatin1Char('/') + strLong + QStringLiteral(".murel"));
        writeJson(strProject, joProject);
        // Project and backup both exist, which is what makes open() ask; the answer queued next
        // picks the backup.
        writeJson(MUProjectFile::backupPath(strProject), joProject);
        m_pBoxes->answerNext(MUPrompt::Ok); // Open Backup
        break;
    }
    case Act::OpenBoth:
        strProject = path(QStringLiteral("Both/Both.murel"));
        writeJson(strProject, joProject);
        writeJson(MUProjectFile::backupPath(strProject), joProject);
        // Takes the name that the backup would get when both are opened, so it cannot be placed
        // there and the reason is EEXIST.
        MurelTest::writeFile(path(QStringLiteral("Both/Both-backup.murel")), "the author's");
        m_pBoxes->answerNext(MUPrompt::Open); // Open Both
        // The last saved project opens all the same.
        bOpens = true;
        break;
    // Opening the backup moves the last saved project to its ".old" name. That file is then
    // deleted, so that declining the backup on closing finds nothing to restore and reports ENOENT
    // for the ".old" path.
    case Act::RestoreLastSaved: {
        strProject = path(QStringLiteral("Restore/Restore.murel"));
        writeJson(strProject, joProject);
        writeJson(MUProjectFile::backupPath(strProject), joProject);
        m_pBoxes->answerNext(MUPrompt::Ok); // Open Backup
        MUDocument document;
        document.setFileName(strProject);
        // The remove() also acts as a check: it succeeds only if opening the backup really left
        // the old file there.
        if (!document.open() || !QFile::remove(MUProjectFile::oldPath(strProject)))
            return QString();
        m_pBoxes->answerNext(MUPrompt::No); // not the backup: the last saved one
        // Closing has to be refused, since the project the author asked for could not be put back.
        if (MUDocumentFiles::prepareClose(document))
            return QString();
        m_lsRequests = m_pBoxes->requests();
        return m_pDir->path();
    }
    default:
        return QString();
    }
    MUDocument document;
    document.setFileName(strProject);
    if (document.open() != bOpens)
        return QString();
    // Taken after the open, so the list holds the questions as well as the warning; the test
    // filters them by kind.
    m_lsRequests = m_pBoxes->requests();
    return m_pDir->path();
}

// Puts an unreadable preloader file in the project and lets the document set it aside. With
// bFillAsideNames each name it could be moved to is taken, so the move must fail too.
QString TestFileFailureBoxes::preloader(bool bFillAsideNames)
{
    MUDocument document;
    document.setFileName(path(QStringLiteral("Pre/Pre.murel")));
    if (!document.openTempDocument(320, 240, 1, false))
        return QString();
    document.setHasCustomLoader(true);
    const QString strPreloader = path(QStringLiteral("Pre/Pre_res/preloader/preloader.murel"));
    // An empty file is not valid JSON, and parsing it fails at byte 0.
    MurelTest::writeFile(strPreloader, "");
    if (bFillAsideNames) {
        MurelTest::writeFile(strPreloader + QStringLiteral(".unreadable"), "kept");
        // Together with the plain ".unreadable" this takes 999 names, the numbered ones running
        // from -2 to -999. The bound has to match the last name the document tries, which the row
        // expects in the details.
        for (int n = 2; n < 1000; ++n)
            MurelTest::writeFile(strPreloader + QStringLiteral(".unreadable-%1").arg(n), "kept");
    }
    const bool bMade = document.initPreloaderDocument();
    // Deleted here by the caller; delete does nothing on a null pointer, so no check is needed in
    // case no preloader was made.
    delete document.getPreloaderDoc();
    // Success is wanted exactly when the names are free. With false passed in, bMade must be true;
    // with true passed in, it must be false. Equal values mean the wrong outcome.
    if (bMade == bFillAsideNames)
        return QString();
    m_lsRequests = m_pBoxes->requests();
    return m_pDir->path();
}

// Reaches the failure through the document panel's edit button, as the author would, and not by
// calling the document directly.
QString TestFileFailureBoxes::preloaderFromPanel()
{
    OpenDocument<> open;
    DockedPanel<MUDocumentPanel> docked{"spDocPropertiesWidget"};
    open.activate();
    // The resource folder Show_res follows from this name, so it has to be set before the button
    // is clicked for the blocking file to lie in the way.
    open.document.setFileName(path(QStringLiteral("Show/Show.murel")));
    // A file where the preloader's folder goes.
    MurelTest::writeFile(path(QStringLiteral("Show/Show_res/preloader")), "in the way");
    open.document.setLoaderType(MU::PreloaderType(1));
    // The loader type was set on the document itself, so the panel is reloaded to take it over
    // before its button is used.
    docked.pPanel->onReload();
    auto *pButton = docked.pPanel->findChild<QPushButton *>(QStringLiteral("m_pBtEditLoader"));
    if (!pButton)
        return QString();
    pButton->click();
    // A preloader document here would mean that the opening succeeded in spite of the blocking
    // file.
    if (open.document.getPreloaderDoc())
        return QString();
    m_lsRequests = m_pBoxes->requests();
    return m_pDir->path();
}

// Works in the folder of ResourcePanelFixture and with its responder, so both the requests and the
// returned path come from fx and not from the members.
QString TestFileFailureBoxes::resourceText(Act eAct)
{
    ResourcePanelFixture fx;
    MUOtherResource *pCode = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, QStringLiteral("one.js"));
    if (!pCode)
        return QString();
    const QString strSource = fx.path(QStringLiteral("src/one.js"));
    // Links the resource to its original, the path that restore and update go back to and that the
    // cases below remove or replace.
    pCode->setOriginalResource(strSource);
    switch (eAct) {
    case Act::SaveResourceText: {
        // A folder stands where the resource's file was.
        const QString strStored = fx.manager()->getAbsTempFilename(pCode, false);
        // Removing the file first frees its name; writing "inside" below that name then turns it
        // into a folder, and saving to it fails with EISDIR.
        if (!QFile::remove(strStored) || !MurelTest::writeFile(strStored + QStringLiteral("/inside"), "x"))
            return QString();
        MUJSEditor editor;
        MUResource *pResource = pCode;
        editor.editResource(pResource);
        // Changes the text so that there is an edit to save.
        editor.setPlainText(QStringLiteral("edited();"));
        if (editor.saveChanges())
            return QString();
        break;
    }
    case Act::RestoreResourceText: {
        // The original goes before the editor opens, while the stored copy of the resource remains
        // for it to show.
        QFile::remove(strSource);
        MUJSEditor editor;
        MUResource *pResource = pCode;
        editor.editResource(pResource);
        editor.onRestoreDefault();
        break;
    }
    case Act::UpdateFromMissingOriginal:
    case Act::UpdateFromUnreadableOriginal:
        // Both update cases lose the original file. The unreadable one then gets a folder at the
        // same path, so the original is found but cannot be read, which leads to another sentence
        // and EISDIR.
        QFile::remove(strSource);
        if (eAct == Act::UpdateFromUnreadableOriginal)
            QDir().mkpath(strSource);
        fx.activate();
        // The update action is run for the panel's selection, so the resource is selected before
        // it is triggered.
        fx.select({pCode});
        fx.boxes.answerNext(MUPrompt::Yes); // discard the changes
        fx.pPanel->m_pActUpdateOriginalFiles->trigger();
        break;
    default:
        return QString();
    }
    m_lsRequests = fx.boxes.requests();
    // fx is destroyed on return; the test uses this path only as text to compare with, not to
    // reach files.
    return fx.dir.path();
}

// Each case spoils one step of creating a project: the location, its creation, the project folder
// or the removal of an older project. The file notes.txt and the folder places are made for all of
// them.
QString TestFileFailureBoxes::newProject(Act eAct)
{
    MurelTest::writeFile(path(QStringLiteral("notes.txt")), "notes");
    QDir().mkpath(path(QStringLiteral("places")));
    MUNewProjectDialog dialog(nullptr, QStringLiteral("New Project"), QStringLiteral("Demo"), QString());
    switch (eAct) {
    case Act::NewProjectLocationNotAFolder:
        fillNewProject(dialog, QStringLiteral("Demo"), path(QStringLiteral("notes.txt")));
        break;
    case Act::NewProjectLocationNotMade:
        fillNewProject(dialog, QStringLiteral("Demo"), path(QStringLiteral("notes.txt/projects")));
        m_pBoxes->answerNext(MUPrompt::Yes); // make the folder
        break;
    case Act::NewProjectFolderNotMade:
        // The location is valid, but a plain file already bears the name the project's folder
        // needs.
        MurelTest::writeFile(path(QStringLiteral("places/Demo")), "a file of that name");
        fillNewProject(dialog, QStringLiteral("Demo"), path(QStringLiteral("places")));
        break;
    case Act::NewProjectOverwrite:
        // What stands at the project's name cannot be removed as a file.
        MurelTest::writeFile(path(QStringLiteral("places/Demo/Demo.murel/inside")), "x");
        fillNewProject(dialog, QStringLiteral("Demo"), path(QStringLiteral("places")));
        m_pBoxes->answerNext(MUPrompt::Yes); // overwrite
        break;
    default:
        return QString();
    }
    dialog.accept();
    // A QDialog's result stays at Rejected until the base accept() is reached, so Accepted would
    // mean that the dialog closed as if the project could be created.
    if (dialog.result() == QDialog::Accepted)
        return QString();
    m_lsRequests = m_pBoxes->requests();
    return m_pDir->path();
}

// Offers a text file named as a PNG to the inspector, either through the fill pane of a box or
// through the file button of an image element.
QString TestFileFailureBoxes::inspectorPicture(bool bFill)
{
    const QString strFile = path(QStringLiteral("notes.png"));
    MurelTest::writeFile(strFile, "just text, not a picture");
    SettingsFixture settings;
    DocumentFixture doc;
    doc.document.setFileName(path(QStringLiteral("project/image.murel")));
    MUElement *pTarget = bFill ? doc.pBox : doc.add(MU::ElementImage, QStringLiteral("Picture"));
    if (bFill) {
        // The box gets the image fill under the same three layout keys that
        // prepareLayoutProperty() is given below, so whichever of them the inspector shows has an
        // image fill.
        for (const LayoutKey &key : {LayoutKey(0, 0), LayoutKey(1, 0), LayoutKey(2, 0)})
            pTarget->getBackground(key)->setFillStyle(MUBackground::FillImage);
    }
    doc.pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
    PageInspector inspector(bFill ? 6 : 7);
    doc.activate();
    doc.select({pTarget});
    if (!inspector.pInfo->getContentPage())
        return QString();
    // Brings the page up to date with the selected element before its controls are used.
    inspector.pInfo->getContentPage()->updateCurrentValue();
    if (bFill) {
        auto *pPane = inspector.find<MUImageFillPanel>("m_pImageFillPane");
        if (!pPane)
            return QString();
        // Emitting the pane's signal replaces the file choice, so no file dialog takes part in
        // this branch.
        emit pPane->imageAdded(strFile);
    } else {
        // Supplies the chosen path to the file dialog that the button opens, and so has to live
        // until click() has returned.
        OpenFileAnswer answer;
        answer.strAnswer = strFile;
        auto *pButton = inspector.find<QPushButton>("m_pFromFileToolBtn");
        if (!pButton)
            return QString();
        pButton->click();
    }
    m_lsRequests = m_pBoxes->requests();
    return m_pDir->path();
}

QString TestFileFailureBoxes::exportCode(Act eAct)
{
    // The project open in the window, as the author has it.
    auto *pDocument = new MUDocument;
    pDocument->setFileName(path(QStringLiteral("Show/Show.murel")));
    // The file holds the word "saved" and not a real project. It is not opened again; the word
    // serves to show later whether the file was overwritten.
    if (!pDocument->openTempDocument(320, 240, 1, false) || !MurelTest::writeFile(pDocument->getFileName(), "saved"))
        return QString();
    DocumentManager::getInstance()->addDocument(pDocument);
    // Closes the document on each return below. As a local of the function it outlives the panel
    // and the dialogs of the inner block, so the document is still open when they are destroyed.
    struct Close {
        MUDocument *pDocument;
        ~Close() { DocumentManager::getInstance()->closeDocument(pDocument); }
    } close{pDocument};
    if (eAct == Act::ExportCodeText) {
        // Writing has to be refused, because the target is the file of a project that is open.
        if (MUCodeDialogParts::writeTextFile(pDocument->getFileName(), QStringLiteral("code();")))
            return QString();
        // The refusal must come before the file is touched: opening it for writing first would
        // already have emptied it.
        if (MurelTest::readFile(pDocument->getFileName()) != "saved")
            return QString();
    } else {
        auto *pEditor = new MUDesignerEditor; // the editor manager owns it
        pEditor->setDocument(pDocument);
        EditorManager::getInstance()->addEditor(pEditor);
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::FunctionType(0));
        pFunction->setName(QStringLiteral("greet"));
        pDocument->getCurrentSymbol()->getFunctionManager()->addFunction(pFunction, -1);
        MUFunctionPanel panel(false);
        // The panel exists by now, so activating the editor and announcing the loaded document
        // lets it list the function added above.
        EditorManager::getInstance()->activateEditor(pEditor);
        emit pEditor->documentLoaded();
        PanelDialogs dialogs;
        // The folder "missing" is not created, so the save dialog's answer points to a place that
        // cannot be written.
        dialogs.strSaveAnswer = path(QStringLiteral("missing/functions.js"));
        // Selects each listed entry from a known state, so the export has functions to write
        // whatever the panel had selected itself.
        panel.m_pListViewFunction->clearSelection();
        for (int i = 0; i < panel.m_pListViewFunction->count(); ++i)
            panel.m_pListViewFunction->item(i)->setSelected(true);
        // Called by name through the meta-object. The panel lives in this thread, so the slot runs
        // at once and its box is recorded before the next line.
        QMetaObject::invokeMethod(&panel, "onExport");
        // Deactivated while the panel still exists, before it leaves scope and the document is
        // closed.
        EditorManager::getInstance()->activateEditor(nullptr);
        if (QFileInfo::exists(dialogs.strSaveAnswer))
            return QString();
    }
    m_lsRequests = m_pBoxes->requests();
    return m_pDir->path();
}

// Registers the class with the test program. The moc output is included after it because a class
// with Q_OBJECT defined in a .cpp file needs its generated code in the same file.
MUREL_TEST(TestFileFailureBoxes)
#include "tst_filefailureboxes.moc"
