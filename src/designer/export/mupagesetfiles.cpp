// The files an HTML5 export carries besides its pages: the project's and
// the preloader's resources, and the installed fonts its texts use.
#include "export/mupageset.h"

#include "export/muexportfiles.h"
#include "model/document/mudocument.h"
#include "model/io/mufilefailure.h"
#include "model/io/muownfiles.h"
#include "model/io/musafewrite.h"
#include "model/resources/mufontutils.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mulongtask.h"
#include "model/services/muprogresssink.h"
#include "model/services/mupromptservice.h"
#include "model/util/iutils.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <functional>
#include <memory>
#include <optional>

namespace {

enum class WalkResult { Done, Failed, Cancelled };

// The act of an export's copies: a progress shown only for more than
// MUProgressSink::minimumBytesToShow() bytes, whose Abort (or Escape) stops
// them. The resource managers' copies run as its steps, off the main thread
// while the progress is shown.
class CopyAct
{
public:
    CopyAct(const QString &strLabel, const QString &strCancel, qint64 nBytes, int nFiles)
    {
        const qint64 nTotal = MULongTask::units(nBytes, nFiles);
        std::unique_ptr<MUProgressSink> pShown;
        if (nBytes > MUProgressSink::minimumBytesToShow())
            pShown = MUPromptService::progress(strLabel, strCancel, nTotal);
        MUProgressSink *pSink = pShown.get();
        m_pAct.reset(new MULongTask::Act(std::move(pShown), nTotal));
        // An act that cannot show its progress here (begun inside another
        // act's turn) runs without it.
        m_pShown = m_pAct->isLong() ? pSink : nullptr;
    }
    CopyAct(const CopyAct &) = delete;
    CopyAct &operator=(const CopyAct &) = delete;

    bool cancelled() const { return (m_pAct && m_pAct->isCancelled()) || (m_pShown && m_pShown->wasCanceled()); }
    // The progress goes; nothing once closed.
    void close()
    {
        m_pShown = nullptr;
        m_pAct.reset();
    }

private:
    std::unique_ptr<MULongTask::Act> m_pAct;
    MUProgressSink *m_pShown = nullptr; // owned by the act
};

// Copies the files into strFolder, each claimed by fnClaim before it is
// written. With bStopAtFailure the first failed copy ends the walk;
// otherwise the others are still tried. *pFailure gets the first failure.
WalkResult copyFiles(MUResourceManager *pManager, const QList<MUExportFiles::PageFile> &lsCopies,
                     const QString &strBase, const QString &strFolder, const CopyAct &progress,
                     bool bStopAtFailure, const std::function<bool(const QString &, MUFileFailure *)> &fnClaim,
                     MUFileFailure *pFailure)
{
    bool bOk = true;
    for (const MUExportFiles::PageFile &copy : lsCopies) {
        if (progress.cancelled())
            return WalkResult::Cancelled;
        // A single name in the folder: the writer opens the folder without
        // following a link and replaces a link of that name.
        const QString strTarget = QDir(strFolder).filePath(copy.strPageName);
        MUFileFailure failure{QString(), strTarget, QString()};
        if (!IUtils::isSafeFileName(copy.strPageName) || !fnClaim(strTarget, &failure)
            || !pManager->saveResourceAsFile(copy.pResource, strTarget, strBase, &failure)) {
            qWarning().noquote() << "Resource not exported:" << failure.text();
            if (bOk)
                *pFailure = failure;
            bOk = false;
            if (bStopAtFailure)
                break;
        }
    }
    if (progress.cancelled())
        return WalkResult::Cancelled;
    return bOk ? WalkResult::Done : WalkResult::Failed;
}

} // namespace

bool MUPageSet::exportResources(const QDir &dir)
{
    MUDocument *pDocument = document();
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return false;
    if (!pDocument->getPreloaderDoc())
        pDocument->initPreloaderDocument();
    MUDocument *pPreloader = pDocument->getPreloaderDoc();
    const bool bCustomPreloader = pDocument->getLoaderType() == MU::PreloaderDocument;
    // The page would wait for a preloader that was never written.
    if (bCustomPreloader && !pPreloader) {
        inform(tr("Cannot prepare the preloader document."));
        return false;
    }
    MUResourceManager *pPreloaderManager = pPreloader ? pPreloader->getResourceManager() : nullptr;

    const bool bProjectFiles = MUExportFiles::hasFilesToCopy(pManager);
    const bool bPreloaderFiles =
        bCustomPreloader && pPreloaderManager && MUExportFiles::hasFilesToCopy(pPreloaderManager);
    // The project's own files read once for every copy.
    std::optional<MUOwnFiles> ownFiles;
    if (!m_pOwnFiles) {
        ownFiles.emplace(pDocument);
        m_pOwnFiles = &*ownFiles;
    }
    const auto endOwnFiles = qScopeGuard([this, &ownFiles] {
        if (ownFiles)
            m_pOwnFiles = nullptr;
    });
    // Copies go below the export folder, no folder inside it followed.
    const QString strBase = dir.absolutePath();
    if (!checkOutputFoldersAreReal(dir))
        return false;
    QString strFolder;
    QString strPreloaderFolder;
    if (bProjectFiles && !checkedOutputFolder(dir, pDocument->getResFolderHTML5Output(), &strFolder))
        return false;
    if (bPreloaderFiles
        && !checkedOutputFolder(dir, pDocument->getPreloaderResFolderHTML5Output(), &strPreloaderFolder))
        return false;

    // The bytes of the files the copies read, as the copies count them:
    // a resource's recorded size may be stale or unknown.
    const QList<MUExportFiles::PageFile> lsCopies =
        bProjectFiles ? MUExportFiles::pageFiles(pManager) : QList<MUExportFiles::PageFile>();
    const QList<MUExportFiles::PageFile> lsPreloaderCopies =
        bPreloaderFiles ? MUExportFiles::pageFiles(pPreloaderManager) : QList<MUExportFiles::PageFile>();
    qint64 nTotal = 0;
    for (const MUExportFiles::PageFile &copy : lsCopies)
        nTotal += QFileInfo(pManager->sourceFileFor(copy.pResource, copy.strPageName)).size();
    for (const MUExportFiles::PageFile &copy : lsPreloaderCopies)
        nTotal += QFileInfo(pPreloaderManager->sourceFileFor(copy.pResource, copy.strPageName)).size();
    CopyAct progress(tr("Exporting to HTML5..."), tr("Cancel"), nTotal, lsCopies.size() + lsPreloaderCopies.size());

    const auto fnClaim = [this](const QString &strPath, MUFileFailure *pFailure) {
        return claimExportFile(strPath, pFailure);
    };
    // One folder of copies, made and filled; the export fails with the
    // folder's own sentences where either goes wrong.
    const auto copyInto = [&](MUResourceManager *pFrom, const QList<MUExportFiles::PageFile> &lsFiles,
                              const QString &strInto, bool bPreloader, const QString &strNoFolder,
                              const QString &strNoCopy) {
        MUFileFailure failure;
        if (!claimExportFolder(strInto, &failure) || !MUSafeWrite::makeFolder(strBase, strInto, &failure)) {
            progress.close();
            failExport(failure.told(strNoFolder));
            return false;
        }
        const WalkResult eResult = copyFiles(pFrom, lsFiles, strBase, strInto, progress, bPreloader, fnClaim, &failure);
        if (eResult == WalkResult::Done)
            return true;
        progress.close();
        failExport(eResult == WalkResult::Cancelled ? MUFileFailure() : failure.told(strNoCopy));
        return false;
    };
    if (bProjectFiles
        && !copyInto(pManager, lsCopies, strFolder, false, tr("Cannot create folder to export resources."),
                     tr("Error while exporting resource files.")))
        return false;
    if (bPreloaderFiles
        && !copyInto(pPreloaderManager, lsPreloaderCopies, strPreloaderFolder, true,
                     tr("Error while exporting preloader resources"),
                     tr("Error when exporting preloader's resources")))
        return false;
    return true;
}

bool MUPageSet::exportFonts(const QDir &dir)
{
    m_strSystemFonts.clear();
    m_lsFontsNotEmbedded.clear();
    MUDocument *pDocument = document();
    if (!pDocument)
        return false;
    const QString strTyped = pDocument->getResFolderHTML5Output();
    QString strFolder;
    // Shows its refusal; the faces then count as not embedded.
    const QString strBase = dir.absolutePath();
    bool bFolder = checkedOutputFolder(dir, strTyped, &strFolder);
    MUFileFailure failure;
    if (bFolder
        && (!claimExportFolder(strFolder, &failure) || !MUSafeWrite::makeFolder(strBase, strFolder, &failure))) {
        qWarning().noquote() << failure.text();
        bFolder = false;
    }
    if (!pDocument->isEmbedSystemFont())
        return true;

    // Files of earlier exports are written over by name; the folder may
    // hold the author's own files, so nothing is deleted.
    const QString strUrlFolder = MUExportFiles::pageFolder(pDocument, false);
    for (const MUExportedFontInfo &face : m_setExportedFonts) {
        const QString strName = MUExportFiles::fontFileName(face);
        QString strTarget;
        MUFileFailure refusal;
        const bool bTarget = bFolder && IUtils::safeChildPath(strFolder, strName, &strTarget)
            && claimExportFile(strTarget, &refusal);
        if (!bTarget
            || !muConvertToWoffFont(MUExportFiles::fontConverterFamily(face.m_strFamily), strTarget, face.m_bBold,
                                    face.m_bItalic, strBase)) {
            m_lsFontsNotEmbedded << MUExportFiles::fontLocalName(face);
            continue;
        }
        m_strSystemFonts += MUExportFiles::fontFaceRule(face, MUExportFiles::pageAddress(strUrlFolder, strName));
    }
    return m_lsFontsNotEmbedded.isEmpty();
}
