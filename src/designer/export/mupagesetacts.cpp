// The ways out of the editor: browser preview, HTML5 export into a folder
// of the author's choice, and a package copy of the project.
#include "export/mupageset.h"

#include "core/hostseams.h"
#include "export/muengine.h"
#include "export/muexportfiles.h"
#include "export/muhttpserver.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/io/mufilefailure.h"
#include "model/io/mufoldertree.h"
#include "model/io/muownfiles.h"
#include "model/io/muprivatefolder.h"
#include "model/io/musafewrite.h"
#include "model/io/muwrittenfiles.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "model/services/mulongtask.h"
#include "model/util/iutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>

bool MUPageSet::exportPlayerFile(const QString &strPath)
{
    const QDir dir(MUEngine::path());
    if (!dir.exists() || !dir.exists(QStringLiteral("muplayer.js"))) {
        failExport(MUFileFailure::ofErrno(dir.filePath(QStringLiteral("muplayer.js")), ENOENT)
                       .told(tr("Player file is undefined or inaccessible.")));
        return false;
    }
    const QString strSource = dir.filePath(QStringLiteral("muplayer.js"));
    // Exporting into the runtime folder itself: removing the target would
    // remove the runtime.
    if (IUtils::resolvedPath(strSource) == IUtils::resolvedPath(strPath))
        return true;
    MUFileFailure failure;
    if (!claimExportFile(strPath, &failure)
        || !MUSafeWrite::copyFile(strSource, writeBaseFor(strPath), strPath, &failure, false)) {
        failExport(failure.told(tr("Cannot copy player file.")));
        return false;
    }
    return true;
}

namespace {

// An output folder that is, or lies in, the project's resource folder.
QString intoResourceFolderText()
{
    return MUPageSet::tr("Cannot export into the project's resource folder: the export would overwrite the "
                        "project's own files.\nChoose another export folder.");
}

// The preloader's own resource folder, relative to the project's.
const char kPreviewPreloaderFolder[] = "preloader/preloader_res";

// The files of a manager's resources that the preview serves: at the
// address the exported page gives each one (in the page set's resource
// folder strPageFolder beside the preview's entry page, under its export
// name), the stored file (in strStoredFolder of the project's resource
// folder).
void addPreviewResourceFiles(QHash<QString, QString> &mapServed, MUResourceManager *pManager,
                             const QString &strPageFolder, const QString &strStoredFolder)
{
    const QString strPreview = QStringLiteral("preview");
    for (const MUExportFiles::PageFile &file : MUExportFiles::pageFiles(pManager)) {
        if (file.strStoredName.isEmpty() || file.strPageName.isEmpty())
            continue;
        mapServed.insert(MUExportFiles::pagePath(strPreview, MUExportFiles::pagePath(strPageFolder, file.strPageName)),
                         MUExportFiles::pagePath(strStoredFolder, file.strStoredName));
    }
}

} // namespace

bool MUPageSet::previewProject(bool bCurrentSceneOnly)
{
    MUDocument *pDocument = document();
    if (!pDocument) {
        inform(tr("Unable to preview document."));
        return false;
    }
    QPointer<MUDocument> guard(pDocument);
    if (!IDocument::finishEditingOf({pDocument, pDocument->getPreloaderDoc()}) || !guard)
        return false;

    const QString strFolderError = tr("Unable to preview project.\nThe resources folder is undefined or inaccessible.");
    // The preview is written only inside the project's own folders: a
    // project from an archive or a checkout may carry a link there, to the
    // home folder or to "/".
    auto refuseLink = [](const QString &strPath) {
        inform(tr("Unable to preview project.\nThe folder \"%1\" is a symbolic link; the preview is written only "
                  "inside the project folder.")
                   .arg(QDir::toNativeSeparators(strPath)));
        return false;
    };
    auto folderFailure = [&strFolderError](const QString &strPath, int nErrno) {
        MUFileFailure::ofErrno(strPath, nErrno).told(strFolderError).report();
        return false;
    };
    QDir dir(pDocument->getLocation());
    const QString strResources = pDocument->getResourceFolderName();
    if (!dir.exists())
        return folderFailure(dir.absolutePath(), ENOENT);
    const QString strResourceFolder = dir.absoluteFilePath(strResources);
    if (QFileInfo(strResourceFolder).isSymLink())
        return refuseLink(strResourceFolder);
    if (!dir.exists(strResources)) {
        errno = 0;
        if (!dir.mkdir(strResources))
            return folderFailure(strResourceFolder, errno ? errno : EACCES);
    }
    if (!dir.cd(strResources))
        return folderFailure(strResourceFolder, QFileInfo(strResourceFolder).isDir() ? EACCES : ENOTDIR);
    // The preloader folder holds the author's preloader project, which the
    // preview may create or open: a link there is refused, not replaced.
    const QString strPreloader = dir.absoluteFilePath(QStringLiteral("preloader"));
    if (QFileInfo(strPreloader).isSymLink())
        return refuseLink(strPreloader);
    // The preview folder holds only what the preview writes: a link there
    // gives way to a real folder (removing a link leaves its target alone).
    const QString strPreview = QStringLiteral("preview");
    if (QFileInfo(dir.absoluteFilePath(strPreview)).isSymLink()
        && !MUFolderTree::removeFile(pDocument->getWriteBase(), dir.absoluteFilePath(strPreview))) {
        inform(strFolderError);
        return false;
    }
    if ((!dir.exists(strPreview) && !dir.mkdir(strPreview)) || !dir.cd(strPreview)) {
        inform(strFolderError);
        return false;
    }

    // The pages are written below the project folder, no folder inside it
    // followed when it is a link.
    m_strWriteBase = pDocument->getWriteBase();
    const auto endWriteBase = qScopeGuard([this] { m_strWriteBase.clear(); });
    // The preview folder holds only the preview's own pages; every other
    // file of the project stays as it is.
    MUOwnFiles ownFiles(pDocument);
    ownFiles.allowFolder(dir.absolutePath());
    m_pOwnFiles = &ownFiles;
    const auto endOwnFiles = qScopeGuard([this] { m_pOwnFiles = nullptr; });
    const QString strEntry = pDocument->getHTML5EntryFileName();
    const QString strData = pDocument->getHTML5DataFileName();
    const QString strCss = pDocument->getHTML5CSSFileName();
    const QString strPlayer = QStringLiteral("muplayer.js");
    // A page file that is a link would be written through: it goes first.
    for (const QString &strName : {strPlayer, strEntry, strData, strCss}) {
        const QString strPath = dir.absoluteFilePath(strName);
        if (QFileInfo(strPath).isSymLink() && !MUFolderTree::removeFile(pDocument->getWriteBase(), strPath)) {
            inform(strFolderError);
            return false;
        }
    }
    // Listed so that the files of a project never saved can be cleaned up.
    auto record = [pDocument, &dir](const QString &strName) {
        pDocument->addFileHistory(dir.absoluteFilePath(strName), false);
    };
    if (!exportPlayerFile(dir.filePath(strPlayer)))
        return false;
    record(strPlayer);
    if (!exportHtmlFile(dir.filePath(strEntry), true))
        return false;
    record(strEntry);
    if (!exportDataFile(dir.filePath(strData), true, bCurrentSceneOnly))
        return false;
    record(strData);
    if (!exportCSSFile(dir.filePath(strCss), true))
        return false;
    record(strCss);

    // Loopback only: the preview serves the author's files to nobody else.
    MUHttpServer *pServer = MUHttpServer::getInstance();
    if (!pServer->isListening() && !pServer->start(QHostAddress::LocalHost, 8080)) {
        inform(tr("Unable to start the preview server."));
        return false;
    }
    // What the page asks for and nothing else: the listed resources (the
    // preloader's included) at the addresses the export gives them, and the
    // page's own four files, read from the resource folder as it is now; a
    // folder made just now was not there when the document was loaded.
    QHash<QString, QString> mapServed;
    addPreviewResourceFiles(mapServed, pDocument->getResourceManager(), MUExportFiles::pageFolder(pDocument, false),
                            QString());
    if (MUDocument *pPreloaderDoc = pDocument->getPreloaderDoc())
        addPreviewResourceFiles(mapServed, pPreloaderDoc->getResourceManager(),
                                MUExportFiles::pageFolder(pPreloaderDoc, true),
                                QString::fromLatin1(kPreviewPreloaderFolder));
    // A resource named like a page file does not hide the page.
    for (const QString &strName : {strPlayer, strEntry, strData, strCss})
        mapServed.insert(strPreview + QLatin1Char('/') + strName, strPreview + QLatin1Char('/') + strName);
    pServer->addAllowedDir(strResourceFolder);
    pServer->setServedFiles(strResourceFolder, mapServed);
    const QUrl url = pServer->fileUrl(strResourceFolder, strPreview + QLatin1Char('/') + strEntry);
    if (url.isEmpty()) {
        // The folder changed into a link since it was checked.
        inform(strFolderError);
        return false;
    }
    // The status bar offers the address for as long as it is served: the
    // launcher may accept it and the browser still fail to start.
    setPreviewAddress(url);
    // Any local user can read a launcher's command line: it is given a
    // private page that forwards to the address, never the address itself.
    const QString strForward = pServer->forwardingPage(url);
    if (strForward.isEmpty() || !MUDesktop::openUrl(QUrl::fromLocalFile(strForward))) {
        // The address goes in the box, where it can be copied into a browser
        // by hand.
        MUMessageBoxRequest request;
        request.m_eKind = MUMessageBoxRequest::Information;
        request.m_strTitle = QStringLiteral("Murel");
        request.m_strText =
            tr("Unable to preview %1 in default browser.").arg(bCurrentSceneOnly ? tr("current scene") : tr("project"));
        request.m_buttons = MUPrompt::Ok;
        request.m_defaultButton = MUPrompt::Ok;
        request.m_strDetailedText = url.toString(QUrl::FullyEncoded);
        MUPromptService::ask(request);
    }
    return true;
}

void MUPageSet::setPreviewAddress(const QUrl &url)
{
    m_urlPreview = url;
    // The server is made on first use and goes at shut-down (or when a test
    // ends); what it serves decides whether the address is still offered.
    if (!m_pServer && MUHttpServer::hasInstance()) {
        m_pServer = MUHttpServer::getInstance();
        connect(m_pServer, &MUHttpServer::servedChanged, this, &MUPageSet::servedPreviewChanged);
        connect(m_pServer, &QObject::destroyed, this, [this] {
            m_pServer = nullptr;
            emit servedPreviewChanged();
        });
    }
    emit servedPreviewChanged();
}

QUrl MUPageSet::servedPreviewAddress() const
{
    if (m_urlPreview.isEmpty() || !m_pServer || !m_pServer->isServedUrl(m_urlPreview))
        return QUrl();
    return m_urlPreview;
}

bool MUPageSet::checkOutputFoldersAreReal(const QDir &dir)
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return false;
    QStringList lsFolders;
    for (const QString &strTyped : {pDocument->getResFolderHTML5Output(), pDocument->getPreloaderResFolderHTML5Output()}) {
        // A name that leads out is refused by its own check, with its own
        // message, before anything is copied there.
        const QString strRelative = MUDocument::getPath4Export(strTyped);
        QString strBelow;
        if (!strRelative.isEmpty()
            && MUSafeWrite::relativeBelow(dir.absolutePath(), dir.absoluteFilePath(strRelative), &strBelow))
            lsFolders << strBelow;
    }
    MUFileFailure failure;
    if (!MUSafeWrite::checkFolders(dir.absolutePath(), lsFolders, &failure)) {
        failExport(failure.told(tr("Unable to export to HTML5.")));
        return false;
    }
    return true;
}

bool MUPageSet::checkedOutputFolder(const QDir &dir, const QString &strTyped, QString *pPath)
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return false;
    QString strPath;
    if (MUExportFiles::outputFolder(dir.absolutePath(), strTyped, &strPath) == MUExportFiles::FolderOutside) {
        inform(tr("The resource folder \"%1\" of the HTML5 output leads out of the export folder.").arg(strTyped));
        return false;
    }
    MUFileFailure failure;
    const bool bOwn = m_pOwnFiles ? m_pOwnFiles->covers(strPath, &failure)
                                  : MUOwnFiles(pDocument).covers(strPath, &failure);
    if (bOwn) {
        failure
            .told(intoResourceFolderText())
            .report();
        return false;
    }
    if (pPath)
        *pPath = strPath;
    return true;
}

bool MUPageSet::checkNoOwnFileIsWritten(const QDir &dir)
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return false;
    QStringList lsTargets;
    for (const QString &strName : {QStringLiteral("muplayer.js"), pDocument->getHTML5DataFileName(),
                                   pDocument->getHTML5CSSFileName(), pDocument->getHTML5EntryFileName()})
        lsTargets << dir.filePath(strName);
    const MUOwnFiles localFiles(m_pOwnFiles ? nullptr : pDocument);
    const MUOwnFiles &ownFiles = m_pOwnFiles ? *m_pOwnFiles : localFiles;
    // Each resource under the name its page gives it, in the folder it is
    // copied to. A folder that leads out or through a link is told by its
    // own check, before anything is copied there.
    auto addCopies = [&](MUResourceManager *pManager, const QString &strTyped) {
        QString strFolder;
        if (!pManager || !MUExportFiles::hasFilesToCopy(pManager)
            || MUExportFiles::outputFolder(dir.absolutePath(), strTyped, &strFolder) != MUExportFiles::FolderOk)
            return true;
        MUFileFailure failure;
        if (ownFiles.covers(strFolder, &failure)) {
            failure
                .told(intoResourceFolderText())
                .report();
            return false;
        }
        for (const MUExportFiles::PageFile &file : MUExportFiles::pageFiles(pManager)) {
            if (IUtils::isSafeFileName(file.strPageName))
                lsTargets << QDir(strFolder).filePath(file.strPageName);
        }
        return true;
    };
    MUDocument *pPreloader = pDocument->getPreloaderDoc();
    if (!addCopies(pDocument->getResourceManager(), pDocument->getResFolderHTML5Output())
        || (pPreloader && pDocument->getLoaderType() == MU::PreloaderDocument
            && !addCopies(pPreloader->getResourceManager(), pDocument->getPreloaderResFolderHTML5Output())))
        return false;
    for (const QString &strTarget : qAsConst(lsTargets)) {
        MUFileFailure failure;
        if (ownFiles.covers(strTarget, &failure)) {
            failure
                .told(tr("Cannot export over the project's own files: a file of the export has the name of one "
                         "of them.\nChoose another export folder."))
                .report();
            return false;
        }
    }
    return true;
}

bool MUPageSet::exportToHtml()
{
    // One act from the question to the last message: what would end the
    // document meanwhile waits for its end.
    const MULongTask::Act act;
    MUDocument *pDocument = document();
    QPointer<MUDocument> guard(pDocument);
    if (!pDocument || !IDocument::finishEditingOf({pDocument, pDocument->getPreloaderDoc()}) || !guard)
        return false;

    QDir projectDir(pDocument->getLocation());
    QDir resourceDir = projectDir;
    if (!projectDir.exists() || !resourceDir.cd(pDocument->getResourceFolderName())) {
        MUFileFailure::ofErrno(pDocument->getResourceFolderPath(), ENOENT)
            .told(tr("Unable to export to HTML5.\nThe resources folder is undefined or inaccessible."))
            .report();
        return false;
    }

    MULocationManager *pLocations = MULocationManager::getInstance();
    // A folder offered without the author choosing it is never a link: a
    // received project may ship its "_HTML5" folder as one, leading to the
    // author's own folders.
    QString strStart = pLocations->getHistoryLocation(pDocument, MULocationManager::ExportHtml5Location);
    if (strStart.isEmpty() || !MUSafeWrite::isRealFolder(strStart)) {
        const QString strDefault = pDocument->getName() + QStringLiteral("_HTML5");
        strStart.clear();
        const QString strDefaultPath = QDir::cleanPath(projectDir.absoluteFilePath(strDefault));
        // Offered, not made: the dialog names it, and the export makes it
        // only when it runs, so that a cancelled dialog leaves nothing.
        if (MUSafeWrite::isRealFolder(strDefaultPath)
            || (!MUSafeWrite::isLink(strDefaultPath) && !QFileInfo::exists(strDefaultPath)))
            strStart = strDefaultPath;
        if (strStart.isEmpty())
            strStart = projectDir.absolutePath();
    }

    IFileDialogProvider::FolderRequest request;
    request.strCaption = tr("Export Project To HTML5");
    request.strDir = strStart;
    request.strAcceptLabel = tr("Export");
    request.strFileNameLabel = tr("Name");
    const QString strFolder = IFileDialogProvider::instance()->getFolder(m_pDialogParent, request);
    if (strFolder.isEmpty())
        return false;
    const QString strFolderName = QFileInfo(QDir::cleanPath(strFolder)).fileName();
    if (MUPrivateFolder::isReservedName(strFolderName)) {
        MUFileFailure{MUPrivateFolder::reservedNameMessage(strFolderName), strFolder, QString()}.report();
        return false;
    }
    // The author chose it here: the project file's memory of it is offered
    // again from now on, on this computer only.
    pLocations->setHistoryLocation(pDocument, MULocationManager::ExportHtml5Location, strFolder);

    const QDir dir(strFolder);
    // Nothing of the export lands on the project's own files: neither the
    // folder itself, inside a resource folder, nor a file named like one.
    const MUOwnFiles ownFiles(pDocument);
    m_pOwnFiles = &ownFiles;
    const auto endOwnFiles = qScopeGuard([this] { m_pOwnFiles = nullptr; });
    if (!checkedOutputFolder(dir, QString(), nullptr) || !checkNoOwnFileIsWritten(dir))
        return false;
    // A failed or aborted export takes back what it added to the folder.
    MUWrittenFiles written(dir.absolutePath());
    m_pExportWrites = &written;
    bool bWritten = false;
    const auto endWrites = qScopeGuard([this, &written, &bWritten] {
        // An export that ended without a failure of its own told (a refusal
        // told on its way) still says when it left the folder mixed.
        if (!bWritten && !written.replaced().isEmpty())
            failExport(MUFileFailure{tr("The export did not finish."), QString(), QString()});
        m_pExportWrites = nullptr;
        if (!bWritten)
            written.takeBack();
    });
    // A folder named in the dialog that is not there yet (the offered
    // default): made now, inside a real folder, as the export starts.
    if (!QFileInfo::exists(strFolder) && !MUSafeWrite::isLink(strFolder)) {
        const QFileInfo chosen(dir.absolutePath());
        MUFileFailure failure{QString(), strFolder, tr("The folder could not be made.")};
        if (!claimExportFolder(chosen.absoluteFilePath(), &failure) || !MUSafeWrite::isRealFolder(chosen.absolutePath())
            || !MUSafeWrite::makeFolder(chosen.absolutePath(), chosen.fileName(), &failure)) {
            failExport(failure.told(tr("Unable to export to HTML5.")));
            return false;
        }
    }
    // The folder the author chose may be a link; nothing inside it is
    // followed, and a linked resource folder is refused before any page is
    // written.
    m_strWriteBase = dir.absolutePath();
    const auto endWriteBase = qScopeGuard([this] { m_strWriteBase.clear(); });
    if (!checkOutputFoldersAreReal(dir))
        return false;
    // The entry page last: a page set cut short by a failure or a kill
    // holds no page that opens as if it were whole.
    const QString strEntry = dir.filePath(pDocument->getHTML5EntryFileName());
    if (!exportPlayerFile(dir.filePath(QStringLiteral("muplayer.js")))
        || !exportDataFile(dir.filePath(pDocument->getHTML5DataFileName()), false, false)
        || !exportResources(dir))
        return false;
    m_lsFontsNotEmbedded.clear();
    if (pDocument->isEmbedSystemFont())
        exportFonts(dir);
    if (!exportCSSFile(dir.filePath(pDocument->getHTML5CSSFileName()), false) || !exportHtmlFile(strEntry, false))
        return false;
    bWritten = true;
    // The export stands without them: their texts fall back to the
    // browser's fonts, which the author should know.
    if (!m_lsFontsNotEmbedded.isEmpty())
        inform(tr("These fonts could not be embedded; their texts use the fonts of the browser:\n%1")
                   .arg(m_lsFontsNotEmbedded.join(QLatin1Char('\n'))));

    MUMessageBoxRequest done;
    done.m_eKind = MUMessageBoxRequest::Custom;
    done.m_strTitle = tr("Export to HTML5");
    done.m_strText = tr("The project was exported successfully. Do you want open it?");
    done.m_buttons = MUPrompt::Open | MUPrompt::Apply | MUPrompt::Cancel;
    done.m_defaultButton = MUPrompt::Open;
    done.m_lsButtonTexts = {{MUPrompt::Apply, tr("Open Folder")}};
    const MUPrompt::Button eAnswer = MUPromptService::ask(done);
    if (eAnswer == MUPrompt::Open)
        MUDesktop::openUrl(QUrl::fromLocalFile(strEntry));
    else if (eAnswer == MUPrompt::Apply)
        MUDesktop::openUrl(QUrl::fromLocalFile(dir.absolutePath()));
    return true;
}

bool MUPageSet::saveAsPackage()
{
    const MULongTask::Act act;
    MUDocument *pDocument = document();
    QPointer<MUDocument> guard(pDocument);
    if (!pDocument || !IDocument::finishEditingOf({pDocument, pDocument->getPreloaderDoc()}) || !guard)
        return false;
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strFolder = pLocations->getHistoryLocation(MULocationManager::PackageLocation);
    // The package of a project is offered beside it, under its name.
    const QFileInfo project(pDocument->getFileName());
    const QString strStartFolder =
        !pDocument->getFileName().isEmpty() && project.absoluteDir().exists() ? project.absolutePath() : strFolder;
    const QString strStart = pDocument->getName().isEmpty()
        ? strStartFolder
        : QDir(strStartFolder).filePath(pDocument->getName() + QStringLiteral(".murelpack"));
    const QString strFilter =
        tr("%1 Package File").arg(QStringLiteral("Murel")) + QStringLiteral(" (*.%1)").arg(QStringLiteral("murelpack"));
    QString strFile = IFileDialogProvider::instance()->getSaveFileName(m_pDialogParent, tr("Save as Package"),
                                                                        strStart, strFilter);
    if (strFile.isEmpty())
        return false;
    const QString strPackage = packageFileName(strFile);
    // The dialog asked about the name as typed, not about this one.
    if (strPackage != strFile && QFileInfo::exists(strPackage)
        && MUPromptService::question(QStringLiteral("Murel"),
                                     tr("%1 already exists.\nDo you want to replace it?")
                                         .arg(QDir::toNativeSeparators(strPackage)),
                                     MUPrompt::Yes | MUPrompt::No, MUPrompt::No)
               != MUPrompt::Yes)
        return false;
    strFile = strPackage;
    // The package is a copy: the project stays where it is, unsaved
    // changes included.
    if (!pDocument->save(strFile))
        return false;
    // Only a folder that took the package is offered next time.
    const QString strChosenFolder = QFileInfo(strFile).absolutePath();
    if (strChosenFolder != strFolder) {
        pLocations->setHistoryLocation(MULocationManager::PackageLocation, strChosenFolder);
        pLocations->saveSettings();
    }
    return true;
}

QString MUPageSet::packageFileName(const QString &strChosen)
{
    // Whatever the name ends in, a package is written: a project's own
    // suffix is exchanged (saving there would move the project), any
    // other name gets the package suffix added.
    const QFileInfo chosen(strChosen);
    const QString strSuffix = chosen.suffix();
    if (strSuffix.compare(QLatin1String("murelpack"), Qt::CaseInsensitive) == 0)
        return strChosen;
    if (strSuffix.compare(QLatin1String("murel"), Qt::CaseInsensitive) == 0 && !chosen.completeBaseName().isEmpty())
        return strChosen.left(strChosen.size() - strSuffix.size()) + QStringLiteral("murelpack");
    return strChosen + QStringLiteral(".murelpack");
}
