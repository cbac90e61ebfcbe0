#include "model/io/mupackage.h"

#include "model/io/muproductname.h"
#include "model/io/musafewrite.h"
#include "model/io/muzip.h"
#include "model/services/muprogresssink.h"
#include "model/services/mupromptservice.h"
#include "model/util/iutils.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <limits>

#include <zlib.h>

#include <cerrno>
#include <cstdio>

namespace {

enum CopyResult { CopyOk, CopyCancelled, CopyReadError, CopyWriteError, CopyTooLong };

// Replaces strTarget by strSource in one step (POSIX rename replaces an
// existing file atomically; a symbolic link at the target is replaced, not
// followed).
bool replaceFile(const QString& strSource, const QString& strTarget)
{
    return std::rename(QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData()) == 0;
}

// Removes the project strName of strFolder: its project file, backup and
// resource folder (a link there is removed, not followed).
bool removeProject(const QString& strFolder, const QString& strName)
{
    const QDir folder(strFolder);
    const QString strResFolder = folder.filePath(strName + QStringLiteral("_res"));
    for (const QString& strFile : {folder.filePath(strName + QStringLiteral(".murel")),
                                   folder.filePath(strName + QStringLiteral(".murelbak"))}) {
        const QFileInfo file(strFile);
        if ((file.exists() || file.isSymLink()) && !QFile::remove(strFile))
            return false;
    }
    const QFileInfo res(strResFolder);
    return !(res.exists() || res.isSymLink()) || IUtils::removeDir(strResFolder);
}

// Shows a package failure: strMessage, with the file it is about and the
// reason in its details, for the author to act on.
void showFailure(const QString& strMessage, const QString& strPath, const QString& strReason)
{
    QString strDetails;
    if (!strPath.isEmpty())
        strDetails = QDir::toNativeSeparators(strPath);
    if (!strReason.isEmpty())
        strDetails += (strDetails.isEmpty() ? QString() : QStringLiteral("\n")) + strReason;
    MUPromptService::warningWithDetails(QString::fromLatin1(kProductName), strMessage, strDetails);
}

} // namespace

// ---- Writer -------------------------------------------------------------

MUPackageWriter::MUPackageWriter(QObject* pParent)
    : QObject(pParent)
    , m_nThreshold(MUProgressSink::minimumBytesToShow())
{
}

MUPackageWriter::~MUPackageWriter()
{
    delete m_pProgress;
}

void MUPackageWriter::setPreloader(const QByteArray& baJson, const QStringList& lsFiles)
{
    m_bHasPreloader = true;
    m_baPreloader = baJson;
    m_lsPreloaderFiles = lsFiles;
}

void MUPackageWriter::fail(const QString& strMessage, const QString& strPath, const QString& strReason)
{
    delete m_pProgress;
    m_pProgress = nullptr;
    if (!strMessage.isEmpty())
        showFailure(strMessage, strPath, strReason);
}

bool MUPackageWriter::isCancelled()
{
    if (m_pProgress && m_pProgress->wasCanceled())
        m_bCancelled = true;
    return m_bCancelled;
}

bool MUPackageWriter::copyInto(QIODevice* pSource, QIODevice* pTarget)
{
    QByteArray baBuffer(copyBufferSize(), Qt::Uninitialized);
    for (;;) {
        if (isCancelled())
            return false;
        const qint64 nRead = pSource->read(baBuffer.data(), baBuffer.size());
        if (nRead < 0)
            return false;
        if (nRead == 0)
            return true;
        if (pTarget->write(baBuffer.constData(), nRead) != nRead)
            return false;
        emit bytesCopied(nRead);
        if (m_pProgress)
            m_pProgress->addCopiedBytes(nRead);
    }
}

bool MUPackageWriter::write(const QString& strFileName)
{
    m_bCancelled = false;
    const QString strPart = strFileName + QStringLiteral(".part");
    QFile::remove(strPart);

    QFile archive(strPart);
    MUZipWriter zip(&archive);
    if (!zip.open()) {
        const QString strReason = archive.errorString();
        QFile::remove(strPart);
        fail(tr("Cannot create package file."), strFileName, strReason);
        return false;
    }

    // Every way out before the rename closes the archive and drops the
    // partial file; an existing package at the target is left as it was.
    auto abandon = [&](const QString& strMessage, const QString& strPath = QString(),
                       const QString& strReason = QString()) {
        zip.close();
        QFile::remove(strPart);
        fail(strMessage, strPath, strReason);
        return false;
    };
    // The archive's own failure, when it has one to tell.
    auto archiveReason = [&archive]() {
        return archive.error() != QFileDevice::NoError ? archive.errorString() : QString();
    };

    MUZipWriter::EntryOptions options;
    options.nMethod = Z_DEFLATED;
    options.nLevel = Z_DEFAULT_COMPRESSION;

    auto writeJson = [&](const QString& strEntry, const QByteArray& baJson) -> bool {
        options.time = QDateTime::currentDateTime();
        if (!zip.beginEntry(strEntry, options))
            return abandon(tr("Cannot save document information."), strFileName, archiveReason());
        const bool bWritten = zip.writeEntry(baJson);
        if (!zip.endEntry() || !bWritten)
            return abandon(tr("Error when saving document information."), strFileName, archiveReason());
        return true;
    };

    // Copies one file into the entry strEntry; the messages are for a file
    // that cannot be read and for an entry that cannot be written.
    auto writeFile = [&](const QString& strPath, const QString& strPrefix, const QString& strReadError,
                         const QString& strWriteError) -> bool {
        if (isCancelled())
            return abandon(QString());
        const QString strName = QFileInfo(strPath).fileName();
        if (strPath.isEmpty() || !IUtils::isSafeFileName(strName))
            return abandon(strReadError, strPath);
        QFile source(strPath);
        if (!source.open(QIODevice::ReadOnly))
            return abandon(strReadError, strPath, source.errorString());
        options.time = QDateTime::currentDateTime();
        if (!zip.beginEntry(strPrefix + strName, options))
            return abandon(strWriteError, strFileName, archiveReason());
        const bool bCopied = copyInto(&source, zip.entry());
        const bool bClosed = zip.endEntry();
        if (m_bCancelled)
            return abandon(QString());
        if (source.error() != QFileDevice::NoError) {
            qWarning() << "Package entry not written completely:" << strPrefix + strName;
            return abandon(strReadError, strPath, source.errorString());
        }
        if (!bCopied || !bClosed) {
            qWarning() << "Package entry not written completely:" << strPrefix + strName;
            return abandon(strWriteError, strFileName, archiveReason());
        }
        return true;
    };

    if (!writeJson(MUPackageLayout::projectEntry(), m_baProject))
        return false;

    if (m_nTotalBytes > m_nThreshold) {
        m_pProgress = MUPromptService::progress(tr("Exporting package..."), tr("Abort"), m_nTotalBytes).release();
    }

    if (m_bHasPreloader) {
        if (!writeJson(MUPackageLayout::preloaderEntry(), m_baPreloader))
            return false;
        for (const QString& strPath : qAsConst(m_lsPreloaderFiles)) {
            if (!writeFile(strPath, MUPackageLayout::preloaderResourcePrefix(), tr("Cannot read preloader resources."),
                           tr("Cannot write preloader resources.")))
                return false;
        }
    }
    for (const QString& strPath : qAsConst(m_lsResourceFiles)) {
        if (!writeFile(strPath, MUPackageLayout::resourcePrefix(), tr("Cannot save resource files."),
                       tr("Cannot save resource files.")))
            return false;
    }

    delete m_pProgress;
    m_pProgress = nullptr;
    // A package that its reader would refuse is not written either.
    QString strRefusal;
    if (!zip.close() || !(strRefusal = MUPackageReader().refusal(strPart)).isEmpty()) {
        if (!strRefusal.isEmpty())
            qWarning() << "Package not kept, its reader refuses it:" << strRefusal;
        const QString strReason = strRefusal.isEmpty() ? archiveReason() : strRefusal;
        QFile::remove(strPart);
        fail(tr("Cannot create package file."), strFileName, strReason);
        return false;
    }
    if (!replaceFile(strPart, strFileName)) {
        const QString strReason = qt_error_string(errno);
        QFile::remove(strPart);
        fail(tr("Cannot create package file."), strFileName, strReason);
        return false;
    }
    if (m_bShowSuccess)
        MUPromptService::information(QString::fromLatin1(kProductName), tr("Save to package successfully."));
    return true;
}

// ---- Reader -------------------------------------------------------------

MUPackageReader::MUPackageReader(QObject* pParent)
    : QObject(pParent)
    , m_nThreshold(MUProgressSink::minimumBytesToShow())
{
}

MUPackageReader::~MUPackageReader()
{
    delete m_pProgress;
}

QString MUPackageReader::tooManyEntriesMessage()
{
    return tr("The package holds far more files than a project has and cannot be opened.");
}

QString MUPackageReader::tooLargeMessage()
{
    return tr("The package unpacks to far more data than a project holds and cannot be opened.");
}

void MUPackageReader::message(const QString& strMessage)
{
    MUPromptService::information(QString::fromLatin1(kProductName), strMessage);
}

void MUPackageReader::fail(const QString& strMessage, const QString& strPath, const QString& strReason)
{
    showFailure(strMessage, strPath, strReason);
}

bool MUPackageReader::isCancelled()
{
    if (m_pProgress && m_pProgress->wasCanceled())
        m_bCancelled = true;
    return m_bCancelled;
}

bool MUPackageReader::isSafeEntryName(const QString& strName)
{
    if (strName.isEmpty() || strName.startsWith(QLatin1Char('/')))
        return false;
    const QStringList lsParts = strName.split(QLatin1Char('/'));
    for (const QString& strPart : lsParts) {
        if (!IUtils::isSafeFileName(strPart))
            return false;
    }
    return true;
}

QString MUPackageReader::planEntries(MUZipReader* pZip, qint64 nPackageSize, const QString& strName, Plan* pPlan,
                                     QString* pReason) const
{
    auto refuse = [pReason](const QString& strMessage, const QString& strReason) {
        if (pReason)
            *pReason = strReason;
        return strMessage;
    };
    const QString strResFolder = strName + QStringLiteral("_res");
    QMap<int, Entry>& mapPlan = pPlan->m_mapEntries;
    QSet<QString> setTargets;
    bool bHasProject = false;
    bool& bHasPreloader = pPlan->m_bHasPreloader;
    bool& bHasPreloaderFolder = pPlan->m_bHasPreloaderFolder;
    qint64& nTotal = pPlan->m_nTotal;
    int nIndex = 0;
    for (bool bMore = pZip->goToFirstEntry(); bMore; bMore = pZip->goToNextEntry(), ++nIndex) {
        if (nIndex >= m_nMaxEntries) {
            qWarning() << "Package refused: more than" << m_nMaxEntries << "entries";
            return tooManyEntriesMessage();
        }
        MUZipEntryInfo info;
        if (!pZip->currentEntryInfo(&info))
            return tr("Cannot open package file.");
        QString strEntry = info.strName;
        const bool bFolder = strEntry.endsWith(QLatin1Char('/'));
        if (bFolder)
            strEntry.chop(1);
        if (!isSafeEntryName(strEntry)) {
            qWarning() << "Package entry refused:" << info.strName;
            return refuse(tr("The package holds an invalid file name and cannot be opened."), info.strName);
        }
        const QString strResPrefix = MUPackageLayout::resourcePrefix();
        if (strEntry.startsWith(strResPrefix + QStringLiteral("preloader/")) || strEntry == strResPrefix + QStringLiteral("preloader"))
            bHasPreloaderFolder = true;
        if (bFolder)
            continue;

        Entry entry;
        entry.m_strName = info.strName;
        entry.m_nSize = info.nUncompressedSize > quint64(std::numeric_limits<qint64>::max())
            ? -1
            : qint64(info.nUncompressedSize);
        if (strEntry == MUPackageLayout::projectEntry()) {
            entry.m_strRelPath = strName + QStringLiteral(".murel");
            bHasProject = true;
        } else if (strEntry == MUPackageLayout::preloaderEntry()) {
            entry.m_strRelPath = strResFolder + QStringLiteral("/preloader/preloader.murel");
            entry.m_bPreloader = true;
            bHasPreloader = true;
        } else if (strEntry.startsWith(MUPackageLayout::preloaderResourcePrefix())) {
            const QString strFile = strEntry.mid(MUPackageLayout::preloaderResourcePrefix().size());
            if (strFile.contains(QLatin1Char('/')))
                continue;
            entry.m_strRelPath = strResFolder + QStringLiteral("/preloader/preloader_res/") + strFile;
            entry.m_bPreloaderResource = true;
        } else if (strEntry.startsWith(strResPrefix)) {
            const QString strFile = strEntry.mid(strResPrefix.size());
            // Only files directly in the resource folder; the editor's own
            // subfolder names are no resource files.
            if (strFile.contains(QLatin1Char('/')) || strFile == QLatin1String("preloader")
                || strFile == QLatin1String("preview"))
                continue;
            entry.m_strRelPath = strResFolder + QLatin1Char('/') + strFile;
        } else {
            continue;
        }
        if (entry.m_nSize < 0)
            return tr("Cannot open package file.");
        // An archive holds no more packed bytes than its file has, whatever
        // its directory claims.
        const qint64 nPacked = qint64(qMin<quint64>(info.nCompressedSize, quint64(nPackageSize)));
        // Capped so that the sum cannot overflow before it is refused.
        nTotal += qMin(entry.m_nSize, m_nMaxUnpacked + 1);
        if (nTotal > m_nMaxUnpacked
            || (entry.m_nSize > kAnyRatioBytes && entry.m_nSize / kMaxUnpackedPerPackedByte > nPacked)) {
            qWarning() << "Package refused: entry" << info.strName << "unpacks to" << entry.m_nSize << "bytes from"
                       << info.nCompressedSize;
            return refuse(tooLargeMessage(), tr("%1 unpacks to %2 bytes.").arg(info.strName).arg(entry.m_nSize));
        }
        // Two entries for one file (the same name twice, or names that are
        // one after decoding or in another Unicode form) leave no way to
        // tell which one the project meant.
        const QString strTarget = entry.m_strRelPath.normalized(QString::NormalizationForm_C);
        if (setTargets.contains(strTarget)) {
            qWarning() << "Package refused: two entries for" << entry.m_strRelPath;
            return refuse(strEntry == MUPackageLayout::projectEntry() ? tr("Cannot read project data.")
                                                                        : tr("Cannot read project resources."),
                          tr("Two entries of the package unpack to %1.").arg(entry.m_strRelPath));
        }
        setTargets.insert(strTarget);
        mapPlan.insert(nIndex, entry);
    }
    if (pZip->hasError())
        return tr("Cannot open package file.");
    if (!bHasProject)
        return refuse(tr("Cannot read project data."), tr("The package holds no %1.").arg(MUPackageLayout::projectEntry()));
    if (nTotal > kAnyRatioBytes && nTotal / kMaxUnpackedPerPackedByte > nPackageSize) {
        qWarning() << "Package refused: it unpacks to" << nTotal << "bytes from" << nPackageSize;
        return tooLargeMessage();
    }
    return QString();
}

QString MUPackageReader::countRefusal(MUZipReader* pZip) const
{
    const qint64 nEntries = pZip->entryCount();
    if (nEntries < 0)
        return tr("Cannot open package file.");
    if (nEntries > m_nMaxEntries) {
        qWarning() << "Package refused:" << nEntries << "entries";
        return tooManyEntriesMessage();
    }
    return QString();
}

QString MUPackageReader::refusal(const QString& strFileName) const
{
    QFile archive(strFileName);
    MUZipReader zip(&archive);
    if (!zip.open())
        return tr("Cannot open package file.");
    QString strRefusal = countRefusal(&zip);
    Plan plan;
    if (strRefusal.isEmpty())
        strRefusal = planEntries(&zip, archive.size(), QStringLiteral("murel"), &plan);
    return strRefusal;
}

bool MUPackageReader::extract(const QString& strFileName, const QString& strLocation)
{
    m_bCancelled = false;
    m_lsExtracted.clear();

    const QFileInfo fiPackage(strFileName);
    if (!fiPackage.isFile()) {
        fail(tr("The package file doesn't exist."), strFileName);
        return false;
    }
    const QString strFolder = QDir::cleanPath(QDir(strLocation).absolutePath());
    const QString strName = QDir(strFolder).dirName();
    if (!IUtils::isSafeFileName(strName)) {
        fail(tr("Cannot create folder to extract resource files."), strFolder);
        return false;
    }
    const QString strResFolder = strName + QStringLiteral("_res");

    QFile archive(strFileName);
    MUZipReader zip(&archive);
    if (!zip.open()) {
        fail(tr("Cannot open package file."), strFileName,
             archive.error() != QFileDevice::NoError ? archive.errorString() : QString());
        return false;
    }
    // Judged from the archive's directory before a name is read or a
    // folder made; the walk below counts again, whatever the count says.
    const QString strCountRefusal = countRefusal(&zip);
    if (!strCountRefusal.isEmpty()) {
        fail(strCountRefusal, strFileName);
        return false;
    }
    // The folders the package unpacks into must be real folders: a folder
    // left there as a link would carry the files elsewhere.
    QString strLinkError;
    if (!MUSafeWrite::checkFolders(strFolder,
                                   {strResFolder, strResFolder + QStringLiteral("/preloader"),
                                    strResFolder + QStringLiteral("/preloader/preloader_res")},
                                   &strLinkError)
        && QFileInfo::exists(strFolder)) {
        fail(strLinkError, strFolder);
        return false;
    }
    // A failed or cancelled extraction takes away the folders it made; the
    // staging folder below goes first (it is declared after this).
    struct MadeFolders {
        QStringList lsFolders;
        bool bKeep = false;
        ~MadeFolders()
        {
            if (!bKeep)
                IUtils::removeEmptyFolders(lsFolders);
        }
    } made{IUtils::missingFolders(strFolder)};
    if (!QDir().mkpath(strFolder)) {
        fail(tr("Cannot create folder to extract resource files."), strFolder);
        return false;
    }

    // First pass: check every name and plan where each entry goes.
    Plan plan;
    QString strReason;
    const QString strRefusal = planEntries(&zip, fiPackage.size(), strName, &plan, &strReason);
    if (!strRefusal.isEmpty()) {
        fail(strRefusal, strFileName, strReason);
        return false;
    }
    const QMap<int, Entry>& mapPlan = plan.m_mapEntries;
    const qint64 nTotal = plan.m_nTotal;
    int nIndex = 0;
    const qint64 nAvailable = m_nAvailableOverride >= 0 ? m_nAvailableOverride
                                                        : QStorageInfo(strFolder).bytesAvailable();
    if (nAvailable >= 0 && nTotal > nAvailable - kFreeSpaceMarginBytes) {
        fail(tr("There is not enough free disk space to extract the package."), strFolder);
        return false;
    }
    if (plan.m_bHasPreloaderFolder && !plan.m_bHasPreloader)
        message(tr("No preloader manifest."));

    // Second pass: unpack into a fresh private folder inside the target.
    QTemporaryDir staging(strFolder + QStringLiteral("/.murel-extract-XXXXXX"));
    if (!staging.isValid() || !QDir(staging.path()).mkpath(strResFolder)) {
        fail(tr("Cannot create folder to extract resource files."), strFolder, staging.errorString());
        return false;
    }

    if (fiPackage.size() > m_nThreshold) {
        m_pProgress = MUPromptService::progress(tr("Extracting package..."), tr("Abort"), fiPackage.size()).release();
    }
    auto stop = [&](const QString& strMessage, const QString& strPath = QString(), const QString& strReason = QString()) {
        delete m_pProgress;
        m_pProgress = nullptr;
        if (!strMessage.isEmpty())
            fail(strMessage, strPath, strReason);
        return false;
    };

    QByteArray baBuffer(MUPackageWriter::copyBufferSize(), Qt::Uninitialized);
    QStringList lsStaged;
    nIndex = 0;
    for (bool bMore = zip.goToFirstEntry(); bMore; bMore = zip.goToNextEntry(), ++nIndex) {
        if (!mapPlan.contains(nIndex))
            continue;
        const Entry& entry = mapPlan[nIndex];
        const QString strReadError = entry.m_bPreloader ? tr("Cannot write preloader file.")
            : entry.m_strRelPath.contains(QLatin1Char('/')) ? tr("Cannot read project resources.")
                                                            : tr("Cannot read project data.");
        if (isCancelled())
            return stop(QString());

        // Where the entry ends up, for the author.
        const QString strFinal = strFolder + QLatin1Char('/') + entry.m_strRelPath;
        QIODevice* pSource = zip.openEntry();
        MUSafeFile target(staging.path(), entry.m_strRelPath);
        if (!pSource || !target.open(QIODevice::WriteOnly)) {
            const QString strPath = pSource ? strFinal : strFileName;
            const QString strReason =
                pSource ? target.errorText() : tr("The entry %1 cannot be read.").arg(entry.m_strName);
            if (pSource)
                zip.closeEntry();
            if (entry.m_bPreloaderResource)
                continue; // an unreadable preloader resource is skipped
            if (entry.m_bPreloader) {
                fail(strReadError, strPath, strReason);
                continue;
            }
            return stop(strReadError, strPath, strReason);
        }

        CopyResult eResult = CopyOk;
        qint64 nCopied = 0;
        for (;;) {
            if (isCancelled()) {
                eResult = CopyCancelled;
                break;
            }
            const qint64 nRead = pSource->read(baBuffer.data(), baBuffer.size());
            if (nRead < 0) {
                eResult = CopyReadError;
                break;
            }
            if (nRead == 0)
                break;
            nCopied += nRead;
            if (nCopied > entry.m_nSize) {
                eResult = CopyTooLong;
                break;
            }
            if (target.write(baBuffer.constData(), nRead) != nRead) {
                eResult = CopyWriteError;
                break;
            }
            emit bytesCopied(nRead);
            if (m_pProgress)
                m_pProgress->addCopiedBytes(nRead);
        }
        // A checksum error shows when the entry is closed after a full read.
        const bool bIntact = zip.closeEntry();
        if (eResult == CopyCancelled)
            return stop(QString());
        if (eResult == CopyWriteError || !target.commit())
            return stop(entry.m_bPreloader ? tr("Cannot write preloader file.") : tr("Cannot write project data."),
                        strFinal, target.errorText());
        if (eResult != CopyOk || !bIntact || nCopied != entry.m_nSize) {
            qWarning() << "Package entry damaged:" << entry.m_strName;
            return stop(tr("The package file is damaged and cannot be opened."), strFileName,
                        tr("The data of the entry %1 is damaged.").arg(entry.m_strName));
        }
        lsStaged.append(entry.m_strRelPath);
    }
    if (zip.hasError())
        return stop(tr("The package file is damaged and cannot be opened."), strFileName);
    zip.close();
    delete m_pProgress;
    m_pProgress = nullptr;

    if (m_bReplaceProject && !removeProject(strFolder, strName)) {
        fail(tr("Unable to overwrite an existing project."), strFolder);
        return false;
    }
    QString strFolderError;
    if (!MUSafeWrite::makeFolder(strFolder, strResFolder, &strFolderError)) {
        fail(MUSafeWrite::withLinkReason(tr("Cannot create folder to extract resource files."), strFolderError),
             strFolder + QLatin1Char('/') + strResFolder, strFolderError);
        return false;
    }
    // Move the unpacked files into place, the target's folders opened
    // without following a link: a file of the same name (or a link of that
    // name) is replaced, never written through.
    for (const QString& strRel : qAsConst(lsStaged)) {
        const QString strFinal = strFolder + QLatin1Char('/') + strRel;
        QString strError;
        if (!MUSafeWrite::moveFile(staging.path(), strRel, strFolder, strRel, &strError)) {
            fail(MUSafeWrite::withLinkReason(tr("Cannot write project data."), strError), strFinal, strError);
            return false;
        }
        m_lsExtracted.append(strFinal);
    }
    made.bKeep = true;
    return true;
}
