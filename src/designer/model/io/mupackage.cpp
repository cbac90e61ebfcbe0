#include "model/io/mupackage.h"

#include "model/io/munofollow.h"
#include "model/io/muprivatefolder.h"
#include "model/io/muproductname.h"
#include "model/io/musafewrite.h"
#include "model/io/muzip.h"
#include "model/services/mulongtask.h"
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

#include <limits>

#include <zlib.h>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace {

enum CopyResult { CopyOk, CopyCancelled, CopyReadError, CopyWriteError, CopyTooLong };

// Replaces strTarget by strSource in one step (POSIX rename replaces an
// existing file atomically; a symbolic link at the target is replaced, not
// followed).
bool replaceFile(const QString& strSource, const QString& strTarget)
{
    return std::rename(QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData()) == 0;
}

// Bytes that a file holds on its disk: a sparse file's holes hold none.
// -1 when that cannot be told.
qint64 allocatedBytes(const QString& strPath)
{
    struct stat info {};
    if (::stat(QFile::encodeName(strPath).constData(), &info) != 0)
        return -1;
    return qint64(info.st_blocks) * 512;
}

// The most that deflate packs a file of nSize bytes into, nAllocated of
// them held on disk: the held bytes at worst as they are, the holes (runs
// of zero bytes, which deflate packs at about 1000:1) at 500:1, and some
// room for the stream's own blocks.
qint64 packedAtMost(qint64 nSize, qint64 nAllocated)
{
    const qint64 nHeld = qBound<qint64>(0, nAllocated, nSize);
    return nHeld + nHeld / 256 + (nSize - nHeld) / 500 + (qint64(1) << 20);
}

} // namespace

// ---- Writer -------------------------------------------------------------

MUPackageWriter::MUPackageWriter(QObject* pParent)
    : QObject(pParent)
    , m_nThreshold(MUProgressSink::minimumBytesToShow())
{
}

MUPackageWriter::~MUPackageWriter() = default;

void MUPackageWriter::setPreloader(const QByteArray& baJson, const QStringList& lsFiles, const QString& strBase)
{
    m_bHasPreloader = true;
    m_baPreloader = baJson;
    m_lsPreloaderFiles = lsFiles;
    m_strPreloaderBase = strBase;
}

bool MUPackageWriter::isCancelled()
{
    if (m_pWork && m_pWork->isCancelled())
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
        if (m_pWork)
            m_pWork->add(nRead);
    }
}

bool MUPackageWriter::listItems(const QString& strFileName, QList<Item>* plsItems, Failure* pFailure) const
{
    QList<Item>& lsItems = *plsItems;
    auto addData = [&lsItems](const QString& strEntry, const QByteArray& baData) {
        Item item;
        item.m_strEntry = strEntry;
        item.m_baData = baData;
        item.m_nSize = baData.size();
        item.m_strBeginError = tr("Cannot save document information.");
        item.m_strWriteError = tr("Error when saving document information.");
        lsItems << item;
    };
    // A file that cannot be read now is refused before anything is written.
    auto addFile = [&](const QString& strPath, const QString& strBase, const QString& strPrefix,
                       const QString& strReadError, const QString& strWriteError) {
        const QString strName = QFileInfo(strPath).fileName();
        if (strPath.isEmpty() || !IUtils::isSafeFileName(strName)) {
            *pFailure = {strReadError, strPath, QString()};
            return false;
        }
        Item item;
        item.m_strBase = strBase.isEmpty() ? QFileInfo(strPath).absolutePath() : strBase;
        QFile source;
        if (!MUNoFollow::openFile(&source, item.m_strBase, strPath, pFailure)) {
            *pFailure = pFailure->told(strReadError);
            return false;
        }
        item.m_strEntry = strPrefix + strName;
        item.m_strPath = strPath;
        item.m_nSize = source.size();
        item.m_strReadError = strReadError;
        item.m_strBeginError = strWriteError;
        item.m_strWriteError = strWriteError;
        lsItems << item;
        return true;
    };

    addData(MUPackageLayout::projectEntry(), m_baProject);
    if (m_bHasPreloader) {
        addData(MUPackageLayout::preloaderEntry(), m_baPreloader);
        for (const QString& strPath : qAsConst(m_lsPreloaderFiles)) {
            if (!addFile(strPath, m_strPreloaderBase, MUPackageLayout::preloaderResourcePrefix(),
                         tr("Cannot read preloader resources."), tr("Cannot write preloader resources.")))
                return false;
        }
    }
    for (const QString& strPath : qAsConst(m_lsResourceFiles)) {
        if (!addFile(strPath, m_strResourceBase, MUPackageLayout::resourcePrefix(), tr("Cannot save resource files."),
                     tr("Cannot save resource files.")))
            return false;
    }

    // What the reader judges from names and sizes: each entry is taken as
    // packing at 1:1 here, its true ratio is judged once it is written.
    QList<MUZipEntryInfo> lsEntries;
    qint64 nMostPacked = 0;
    for (const Item& item : qAsConst(lsItems)) {
        MUZipEntryInfo info;
        info.strName = item.m_strEntry;
        info.nUncompressedSize = quint64(item.m_nSize);
        info.nCompressedSize = quint64(item.m_nSize);
        lsEntries << info;
        nMostPacked = qMin(nMostPacked + item.m_nSize, std::numeric_limits<qint64>::max() / 2);
    }
    QString strRefusal = MUPackageReader().refusal(lsEntries, nMostPacked);
    // A file that is mostly holes packs far tighter than the reader
    // allows, whatever else it holds: known from its sizes alone.
    for (int i = 0; strRefusal.isEmpty() && i < lsItems.size(); ++i) {
        const Item& item = lsItems.at(i);
        const qint64 nAllocated = item.m_strPath.isEmpty() ? -1 : allocatedBytes(item.m_strPath);
        if (nAllocated >= 0 && MUPackageReader::unpacksTooFar(item.m_nSize, packedAtMost(item.m_nSize, nAllocated))) {
            qWarning() << "Package not written:" << item.m_strPath << "holds" << nAllocated << "of its" << item.m_nSize
                       << "bytes";
            strRefusal = MUPackageReader::tooLargeMessage();
        }
    }
    if (!strRefusal.isEmpty()) {
        qWarning() << "Package not written, its reader would refuse it:" << strRefusal;
        *pFailure = {tr("Cannot create package file."), strFileName, strRefusal};
        return false;
    }
    return true;
}

bool MUPackageWriter::writeArchive(const QString& strFileName, const QString& strPart, const QList<Item>& lsItems,
                                   Failure* pFailure)
{
    // The archive is written in the act's private folder, which goes with
    // whatever is left in it.
    QFile archive(strPart);
    MUZipWriter zip(&archive);
    if (!zip.open()) {
        *pFailure = {tr("Cannot create package file."), strFileName, archive.errorString()};
        return false;
    }

    // Every way out before the rename closes the archive; an existing
    // package at the target is left as it was.
    auto abandon = [&](const QString& strMessage, const QString& strPath = QString(),
                       const QString& strReason = QString()) {
        zip.close();
        *pFailure = {strMessage, strPath, strReason};
        return false;
    };
    // The archive's own failure, when it has one to tell.
    auto archiveReason = [&archive]() {
        return archive.error() != QFileDevice::NoError ? archive.errorString() : QString();
    };

    MUZipWriter::EntryOptions options;
    options.nMethod = Z_DEFLATED;
    options.nLevel = Z_DEFAULT_COMPRESSION;

    for (const Item& item : lsItems) {
        if (isCancelled())
            return abandon(QString());
        QFile source;
        MUFileFailure readFailure;
        if (!item.m_strPath.isEmpty() && !MUNoFollow::openFile(&source, item.m_strBase, item.m_strPath, &readFailure))
            return abandon(item.m_strReadError, item.m_strPath, readFailure.m_strReason);
        options.time = QDateTime::currentDateTime();
        // Where the entry starts: the archive's growth by it is at least
        // its packed size.
        const qint64 nStart = archive.pos();
        if (!zip.beginEntry(item.m_strEntry, options))
            return abandon(item.m_strBeginError, strFileName, archiveReason());
        bool bCopied = true;
        if (item.m_strPath.isEmpty()) {
            bCopied = zip.writeEntry(item.m_baData);
            if (m_pWork)
                m_pWork->add(item.m_baData.size());
        } else {
            bCopied = copyInto(&source, zip.entry());
        }
        const bool bClosed = zip.endEntry();
        if (isCancelled())
            return abandon(QString());
        if (source.error() != QFileDevice::NoError) {
            qWarning() << "Package entry not written completely:" << item.m_strEntry;
            return abandon(item.m_strReadError, item.m_strPath, source.errorString());
        }
        if (!bCopied || !bClosed) {
            qWarning() << "Package entry not written completely:" << item.m_strEntry;
            return abandon(item.m_strWriteError, strFileName, archiveReason());
        }
        // The reader's limit of unpacked to packed bytes, judged as soon as
        // the entry's packed size is known rather than after the whole
        // package.
        if (MUPackageReader::unpacksTooFar(item.m_nSize, archive.pos() - nStart)) {
            qWarning() << "Package not kept, its reader would refuse" << item.m_strEntry;
            return abandon(tr("Cannot create package file."), strFileName, MUPackageReader::tooLargeMessage());
        }
        if (m_pWork)
            m_pWork->addFile();
    }

    if (!zip.close()) {
        *pFailure = {tr("Cannot create package file."), strFileName, archiveReason()};
        return false;
    }
    // A package that its reader would refuse is not kept either: every
    // entry is read back through it, to its size and checksum.
    const QString strRefusal = MUPackageReader().check(strPart, m_pWork);
    if (isCancelled()) {
        *pFailure = {};
        return false;
    }
    if (!strRefusal.isEmpty()) {
        qWarning() << "Package not kept, its reader refuses it:" << strRefusal;
        *pFailure = {tr("Cannot create package file."), strFileName, strRefusal};
        return false;
    }
    if (!replaceFile(strPart, strFileName)) {
        *pFailure = {tr("Cannot create package file."), strFileName, qt_error_string(errno)};
        return false;
    }
    return true;
}

bool MUPackageWriter::write(const QString& strFileName)
{
    m_bCancelled = false;
    Failure failure;
    const QString strName = QFileInfo(strFileName).fileName();
    if (MUPrivateFolder::isReservedName(strName)) {
        Failure{MUPrivateFolder::reservedNameMessage(strName), strFileName, QString()}.report();
        return false;
    }
    QList<Item> lsItems;
    if (!listItems(strFileName, &lsItems, &failure)) {
        failure.report();
        return false;
    }
    // Each entry written, then read back: its bytes and its share, twice.
    qint64 nTotal = 0;
    for (const Item& item : qAsConst(lsItems))
        nTotal += 2 * MULongTask::units(item.m_nSize, 1);
    bool bWritten = false;
    {
        MULongTask::Act act(tr("Exporting package..."), tr("Abort"), nTotal, m_nThreshold);
        // Written beside the package, in a folder of the act's own, and
        // moved into place once complete and read back.
        MUPrivateFolder staging(QFileInfo(strFileName).absolutePath(), QStringLiteral("package"));
        if (!staging.isValid()) {
            failure = {tr("Cannot create package file."), strFileName, staging.errorString()};
        } else {
            const QString strPart = staging.path() + QLatin1Char('/') + QFileInfo(strFileName).fileName();
            act.run([&](MULongTask::Work& work) {
                m_pWork = &work;
                bWritten = writeArchive(strFileName, strPart, lsItems, &failure);
                m_pWork = nullptr;
            });
            staging.removeAfter(act);
        }
    }
    if (!bWritten) {
        failure.report();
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

MUPackageReader::~MUPackageReader() = default;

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
    MUFileFailure{strMessage, strPath, strReason}.report();
}

bool MUPackageReader::isCancelled()
{
    if (m_pWork && m_pWork->isCancelled())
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

QString MUPackageReader::planEntries(const QList<MUZipEntryInfo>& lsEntries, qint64 nPackageSize,
                                     const QString& strName, Plan* pPlan, QString* pReason) const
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
    if (lsEntries.size() > m_nMaxEntries) {
        qWarning() << "Package refused: more than" << m_nMaxEntries << "entries";
        return tooManyEntriesMessage();
    }
    for (int nIndex = 0; nIndex < lsEntries.size(); ++nIndex) {
        const MUZipEntryInfo& info = lsEntries.at(nIndex);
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
        if (nTotal > m_nMaxUnpacked || unpacksTooFar(entry.m_nSize, nPacked)) {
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
    if (!bHasProject)
        return refuse(tr("Cannot read project data."), tr("The package holds no %1.").arg(MUPackageLayout::projectEntry()));
    if (unpacksTooFar(nTotal, nPackageSize)) {
        qWarning() << "Package refused: it unpacks to" << nTotal << "bytes from" << nPackageSize;
        return tooLargeMessage();
    }
    return QString();
}

QString MUPackageReader::readDirectory(MUZipReader* pZip, QList<MUZipEntryInfo>* plsEntries) const
{
    // The count the directory states is judged before a name is read; the
    // walk counts again, whatever the count says.
    const qint64 nEntries = pZip->entryCount();
    if (nEntries < 0)
        return tr("Cannot open package file.");
    if (nEntries > m_nMaxEntries) {
        qWarning() << "Package refused:" << nEntries << "entries";
        return tooManyEntriesMessage();
    }
    for (bool bMore = pZip->goToFirstEntry(); bMore; bMore = pZip->goToNextEntry()) {
        if (plsEntries->size() >= m_nMaxEntries) {
            qWarning() << "Package refused: more than" << m_nMaxEntries << "entries";
            return tooManyEntriesMessage();
        }
        MUZipEntryInfo info;
        if (!pZip->currentEntryInfo(&info))
            return tr("Cannot open package file.");
        plsEntries->append(info);
    }
    return pZip->hasError() ? tr("Cannot open package file.") : QString();
}

QString MUPackageReader::refusal(const QList<MUZipEntryInfo>& lsEntries, qint64 nPackageSize) const
{
    Plan plan;
    return planEntries(lsEntries, nPackageSize, QStringLiteral("murel"), &plan);
}

QString MUPackageReader::check(const QString& strFileName, MULongTask::Work* pWork) const
{
    QFile archive(strFileName);
    MUZipReader zip(&archive);
    if (!zip.open())
        return tr("Cannot open package file.");
    QList<MUZipEntryInfo> lsEntries;
    QString strRefusal = readDirectory(&zip, &lsEntries);
    if (strRefusal.isEmpty())
        strRefusal = refusal(lsEntries, archive.size());
    if (!strRefusal.isEmpty())
        return strRefusal;
    QByteArray baBuffer(MUPackageWriter::copyBufferSize(), Qt::Uninitialized);
    for (bool bMore = zip.goToFirstEntry(); bMore; bMore = zip.goToNextEntry()) {
        if (pWork && pWork->isCancelled())
            return QString();
        MUZipEntryInfo info;
        QIODevice* pEntry = zip.currentEntryInfo(&info) ? zip.openEntry() : nullptr;
        if (!pEntry)
            return tr("The entry %1 cannot be read.").arg(info.strName);
        quint64 nRead = 0;
        for (;;) {
            if (pWork && pWork->isCancelled()) {
                zip.closeEntry();
                return QString();
            }
            const qint64 nPiece = pEntry->read(baBuffer.data(), baBuffer.size());
            if (nPiece <= 0)
                break;
            nRead += quint64(nPiece);
            if (pWork)
                pWork->add(nPiece);
        }
        // The checksum is verified when the whole entry was read.
        if (!zip.closeEntry() || nRead != info.nUncompressedSize) {
            qWarning() << "Package entry damaged:" << info.strName;
            return tr("The data of the entry %1 is damaged.").arg(info.strName);
        }
        if (pWork)
            pWork->addFile();
    }
    return zip.hasError() ? tr("Cannot open package file.") : QString();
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
    // A project of the form of the editor's own files is never made,
    // unless the editor unpacks into a private folder of its own.
    if (MUPrivateFolder::isReservedName(strName) && !MUPrivateFolder::isMarkedFolder(strFolder)) {
        fail(MUPrivateFolder::reservedNameMessage(strName), strFolder);
        return false;
    }
    const QString strResFolder = strName + QStringLiteral("_res");

    // Judged from the archive's directory before a folder is made.
    QList<MUZipEntryInfo> lsEntries;
    {
        QFile archive(strFileName);
        MUZipReader zip(&archive);
        if (!zip.open()) {
            fail(tr("Cannot open package file."), strFileName,
                 archive.error() != QFileDevice::NoError ? archive.errorString() : QString());
            return false;
        }
        const QString strDirectoryRefusal = readDirectory(&zip, &lsEntries);
        if (!strDirectoryRefusal.isEmpty()) {
            fail(strDirectoryRefusal, strFileName);
            return false;
        }
    }
    // The folders the package unpacks into must be real folders: a folder
    // left there as a link would carry the files elsewhere.
    MUFileFailure linkFailure;
    if (!MUSafeWrite::checkFolders(strFolder,
                                   {strResFolder, strResFolder + QStringLiteral("/preloader"),
                                    strResFolder + QStringLiteral("/preloader/preloader_res")},
                                   &linkFailure)
        && QFileInfo::exists(strFolder)) {
        linkFailure.told(tr("Cannot create folder to extract resource files.")).report();
        return false;
    }
    // A failed or cancelled extraction takes away the folders it made; once
    // the staging folder below is made, they go with it.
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

    // Check every name and plan where each entry goes.
    Plan plan;
    QString strReason;
    const QString strRefusal = planEntries(lsEntries, fiPackage.size(), strName, &plan, &strReason);
    if (!strRefusal.isEmpty()) {
        fail(strRefusal, strFileName, strReason);
        return false;
    }
    const qint64 nAvailable = m_nAvailableOverride >= 0 ? m_nAvailableOverride
                                                        : QStorageInfo(strFolder).bytesAvailable();
    if (nAvailable >= 0 && plan.m_nTotal > nAvailable - kFreeSpaceMarginBytes) {
        fail(tr("There is not enough free disk space to extract the package."), strFolder);
        return false;
    }
    if (plan.m_bHasPreloaderFolder && !plan.m_bHasPreloader)
        message(tr("No preloader manifest."));

    // Each entry's bytes as unpacked, and its share once unpacked and once
    // in place.
    qint64 nUnits = 0;
    for (const Entry& entry : qAsConst(plan.m_mapEntries))
        nUnits += MULongTask::units(entry.m_nSize, 2);
    QList<Note> lsNotes;
    Note failure;
    bool bPlaced = false;
    {
        MULongTask::Act act(tr("Extracting package..."), tr("Abort"), nUnits, m_nThreshold);
        // Unpacked into a fresh private folder inside the target, then moved.
        MUPrivateFolder staging(strFolder, QStringLiteral("extract"));
        if (!staging.isValid() || !QDir(staging.path()).mkpath(strResFolder)) {
            failure = {tr("Cannot create folder to extract resource files."), strFolder, staging.errorString()};
        } else {
            act.run([&](MULongTask::Work& work) {
                m_pWork = &work;
                bPlaced = unpackAndPlace(strFileName, strFolder, strName, plan, staging.path(), &lsNotes, &failure);
                m_pWork = nullptr;
            });
        }
        // The staging folder holds what was unpacked, or what the new files
        // replaced; after a failure or an abort the folders made for the
        // package go after it.
        made.bKeep = true;
        staging.removeAfter(act, bPlaced ? QStringList() : made.lsFolders);
    }
    for (const Note& note : qAsConst(lsNotes))
        note.report();
    if (!bPlaced) {
        failure.report();
        return false;
    }
    return true;
}

bool MUPackageReader::unpackAndPlace(const QString& strFileName, const QString& strFolder, const QString& strName,
                                     const Plan& plan, const QString& strStaging, QList<Note>* plsNotes,
                                     Note* pFailure)
{
    // What is unpacked stays in the staging folder, which goes as a whole
    // once the act has ended.
    auto stop = [&](const QString& strMessage, const QString& strPath = QString(),
                    const QString& strReason = QString()) {
        *pFailure = {strMessage, strPath, strReason};
        return false;
    };
    QFile archive(strFileName);
    MUZipReader zip(&archive);
    if (!zip.open())
        return stop(tr("Cannot open package file."), strFileName,
                    archive.error() != QFileDevice::NoError ? archive.errorString() : QString());

    QByteArray baBuffer(MUPackageWriter::copyBufferSize(), Qt::Uninitialized);
    QStringList lsStaged;
    int nIndex = 0;
    for (bool bMore = zip.goToFirstEntry(); bMore; bMore = zip.goToNextEntry(), ++nIndex) {
        if (!plan.m_mapEntries.contains(nIndex))
            continue;
        const Entry& entry = plan.m_mapEntries[nIndex];
        const QString strReadError = entry.m_bPreloader ? tr("Cannot write preloader file.")
            : entry.m_strRelPath.contains(QLatin1Char('/')) ? tr("Cannot read project resources.")
                                                            : tr("Cannot read project data.");
        if (isCancelled())
            return stop(QString());

        // Where the entry ends up, for the author.
        const QString strFinal = strFolder + QLatin1Char('/') + entry.m_strRelPath;
        QIODevice* pSource = zip.openEntry();
        MUSafeFile target(strStaging, entry.m_strRelPath);
        if (!pSource || !target.open(QIODevice::WriteOnly)) {
            const QString strPath = pSource ? strFinal : strFileName;
            const QString strReason =
                pSource ? target.failure().m_strReason : tr("The entry %1 cannot be read.").arg(entry.m_strName);
            if (pSource)
                zip.closeEntry();
            // A skipped entry still counts as done, so that the progress
            // reaches its end.
            if (entry.m_bPreloaderResource || entry.m_bPreloader) {
                if (entry.m_bPreloader)
                    plsNotes->append({strReadError, strPath, strReason}); // the project opens without it
                if (m_pWork)
                    m_pWork->add(MULongTask::units(entry.m_nSize, 2));
                continue; // an unreadable preloader resource is skipped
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
            if (m_pWork)
                m_pWork->add(nRead);
        }
        // A checksum error shows when the entry is closed after a full read.
        const bool bIntact = zip.closeEntry();
        if (eResult == CopyCancelled) {
            target.leaveUnfinished(); // it goes with the staging folder
            return stop(QString());
        }
        if (eResult == CopyWriteError || !target.commit())
            return stop(entry.m_bPreloader ? tr("Cannot write preloader file.") : tr("Cannot write project data."),
                        strFinal, target.failure().m_strReason);
        if (eResult != CopyOk || !bIntact || nCopied != entry.m_nSize) {
            qWarning() << "Package entry damaged:" << entry.m_strName;
            return stop(tr("The package file is damaged and cannot be opened."), strFileName,
                        tr("The data of the entry %1 is damaged.").arg(entry.m_strName));
        }
        lsStaged.append(entry.m_strRelPath);
        if (m_pWork)
            m_pWork->addFile();
    }
    if (zip.hasError())
        return stop(tr("The package file is damaged and cannot be opened."), strFileName);
    zip.close();

    Note placeFailure;
    if (!place(strFolder, strName, strStaging, lsStaged, &placeFailure))
        return stop(placeFailure.m_strMessage, placeFailure.m_strPath, placeFailure.m_strReason);
    return true;
}

bool MUPackageReader::place(const QString& strFolder, const QString& strName, const QString& strStaging,
                            const QStringList& lsStaged, Note* pFailure)
{
    // What the package replaces waits here until every file is in place.
    const QString strAside = MUPrivateFolder::asideFolderName() + QLatin1Char('/');
    const QString strResFolder = strName + QStringLiteral("_res");
    QStringList lsSetAside; // paths below strFolder, in the order set aside
    QStringList lsPlaced;   // paths below strFolder, in the order placed
    QStringList lsMadeFolders;
    auto exists = [&strFolder](const QString& strRel) {
        const QString strPath = strFolder + QLatin1Char('/') + strRel;
        return QFileInfo::exists(strPath) || MUSafeWrite::isLink(strPath);
    };
    // Puts back what was there, and takes away the folders made.
    auto putBack = [&](const QString& strMessage, const QString& strPath = QString(),
                       const QString& strReason = QString()) {
        MUFileFailure moveFailure;
        for (int i = lsPlaced.size() - 1; i >= 0; --i) {
            if (!MUSafeWrite::moveFile(strFolder, lsPlaced.at(i), strStaging, lsPlaced.at(i), &moveFailure))
                qWarning().noquote() << "Cannot take back" << lsPlaced.at(i) << moveFailure.text();
        }
        IUtils::removeEmptyFolders(lsMadeFolders);
        for (int i = lsSetAside.size() - 1; i >= 0; --i) {
            if (!MUSafeWrite::moveFile(strStaging, strAside + lsSetAside.at(i), strFolder, lsSetAside.at(i),
                                       &moveFailure))
                qWarning().noquote() << "Cannot put back" << lsSetAside.at(i) << moveFailure.text();
        }
        *pFailure = {strMessage, strPath, strReason};
        return false;
    };
    auto setAside = [&](const QString& strRel) {
        if (!MUSafeWrite::moveFile(strFolder, strRel, strStaging, strAside + strRel))
            return false;
        lsSetAside << strRel;
        return true;
    };

    // A project of that name there already goes whole: its project file,
    // backup and resource folder (a link there is moved, not followed).
    if (m_bReplaceProject) {
        for (const QString& strRel : {strName + QStringLiteral(".murel"), strName + QStringLiteral(".murelbak"),
                                      strResFolder}) {
            if (exists(strRel) && !setAside(strRel))
                return putBack(tr("Unable to overwrite an existing project."), strFolder);
        }
    }
    for (const QString& strRel : {strResFolder, strResFolder + QStringLiteral("/preloader"),
                                  strResFolder + QStringLiteral("/preloader/preloader_res")}) {
        if (!exists(strRel))
            lsMadeFolders.prepend(strFolder + QLatin1Char('/') + strRel);
    }
    MUFileFailure folderFailure;
    if (!MUSafeWrite::makeFolder(strFolder, strResFolder, &folderFailure))
        return putBack(tr("Cannot create folder to extract resource files."), folderFailure.m_strPath,
                       folderFailure.m_strReason);
    // Each file moves in without following a link: a file of the same name
    // (or a link of that name) is set aside, never written through.
    for (const QString& strRel : lsStaged) {
        if (isCancelled())
            return putBack(QString());
        const QString strFinal = strFolder + QLatin1Char('/') + strRel;
        MUFileFailure moveFailure;
        if ((exists(strRel) && !setAside(strRel))
            || !MUSafeWrite::moveFile(strStaging, strRel, strFolder, strRel, &moveFailure))
            return putBack(tr("Cannot write project data."),
                           moveFailure.hasPlace() ? moveFailure.m_strPath : strFinal, moveFailure.m_strReason);
        lsPlaced << strRel;
        if (m_pWork)
            m_pWork->addFile();
    }
    // The last moment to leave everything as it was.
    if (isCancelled())
        return putBack(QString());
    // Replaced for good: what was set aside goes with the staging folder.
    // Until then a kill leaves it to be set back.
    if (!lsSetAside.isEmpty() && !MUPrivateFolder::discardAside(strStaging))
        return putBack(tr("Cannot write project data."), strStaging, qt_error_string(errno));
    m_lsExtracted.clear();
    for (const QString& strRel : qAsConst(lsPlaced))
        m_lsExtracted << strFolder + QLatin1Char('/') + strRel;
    return true;
}
