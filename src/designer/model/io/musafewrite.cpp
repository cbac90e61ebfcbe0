#include "model/io/musafewrite.h"

#include "model/io/munofollow.h"
#include "model/io/muprivatefolder.h"
#include "model/services/mulongtask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString safeWriteTr(const char* pText)
{
    return QCoreApplication::translate("MUSafeWrite", pText);
}

std::function<void(const QString&)>& beforeWriteHook()
{
    static std::function<void(const QString&)> s_fnHook;
    return s_fnHook;
}

std::function<void(const QString&)>& temporaryMadeHook()
{
    static std::function<void(const QString&)> s_fnHook;
    return s_fnHook;
}

QString absoluteBase(const QString& strBase)
{
    return strBase.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(strBase).absoluteFilePath());
}

QString joined(const QString& strBase, const QString& strRelative)
{
    if (strRelative.isEmpty())
        return strBase;
    return strBase.endsWith(QLatin1Char('/')) ? strBase + strRelative : strBase + QLatin1Char('/') + strRelative;
}

void closeWriterFd(int nFd)
{
    const int nError = errno;
    ::close(nFd);
    errno = nError;
}

void setFailure(MUFileFailure* pFailure, const MUFileFailure& failure)
{
    if (pFailure)
        *pFailure = failure;
}

MUFileFailure cannotWrite(const QString& strPath, int nError)
{
    return MUFileFailure::ofErrno(strPath, nError);
}

// A folder below the base that is a link: nothing is written through it.
MUFileFailure linkedFolder(const QString& strFolder)
{
    return {QString(), strFolder,
            safeWriteTr("The folder is a link to another place. Files are not written through it; nothing was "
                        "written.")};
}

MUFileFailure cannotRead(const QString& strPath, const QFile& file)
{
    return {QString(), strPath, file.errorString()};
}

bool isLinkAt(int nDirFd, const QByteArray& baName)
{
    struct stat st;
    return ::fstatat(nDirFd, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The names of a relative path; false when one is "." or ".." or holds NUL.
// Other characters are the file system's business: the names come from
// paths the editor built and checked already.
bool splitSteps(const QString& strRelative, QStringList* plsSteps)
{
    *plsSteps = strRelative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& strStep : qAsConst(*plsSteps)) {
        if (strStep == QLatin1String(".") || strStep == QLatin1String("..") || strStep.contains(QChar(0)))
            return false;
    }
    return true;
}

// strPath (absolute, or relative to strBase) as a path below strBase, ""
// for the base itself; false when it lies elsewhere or holds "..".
bool relativeTo(const QString& strBase, const QString& strPath, QStringList* plsSteps)
{
    QString strRelative;
    if (QDir::isAbsolutePath(strPath)) {
        if (absoluteBase(strPath) != strBase && !MUSafeWrite::relativeBelow(strBase, strPath, &strRelative))
            return false;
    } else {
        strRelative = QDir::cleanPath(strPath);
        if (strRelative == QLatin1String("."))
            strRelative.clear();
    }
    return splitSteps(strRelative, plsSteps);
}

enum StepResult { StepOpened, StepMissing, StepFailed };

// Opens the folders lsSteps below nBaseFd as MUNoFollow::openFolderBelow()
// does, with the failure of the step that failed. *pnFd gets the last
// folder's descriptor.
StepResult openSteps(int nBaseFd, const QString& strBase, const QStringList& lsSteps, bool bCreate, int* pnFd,
                     MUFileFailure* pFailure)
{
    int nFailed = -1;
    int nParentFd = -1;
    const int nFd = MUNoFollow::openFolderBelow(nBaseFd, lsSteps, bCreate, &nFailed, &nParentFd);
    if (nFd >= 0) {
        *pnFd = nFd;
        return StepOpened;
    }
    const int nError = errno;
    if (nError == ENOENT && !bCreate) {
        if (nParentFd >= 0 && nParentFd != nBaseFd)
            ::close(nParentFd);
        return StepMissing;
    }
    const QString strPath = joined(strBase, QStringList(lsSteps.mid(0, nFailed + 1)).join(QLatin1Char('/')));
    const bool bLink = nParentFd >= 0 && isLinkAt(nParentFd, QFile::encodeName(lsSteps.value(nFailed)));
    setFailure(pFailure, bLink ? linkedFolder(strPath) : cannotWrite(strPath, nError));
    if (nParentFd >= 0 && nParentFd != nBaseFd)
        ::close(nParentFd);
    errno = nError;
    return StepFailed;
}

int openBase(const QString& strBase, bool bCreate, MUFileFailure* pFailure)
{
    if (strBase.isEmpty()) {
        setFailure(pFailure, cannotWrite(strBase, ENOENT));
        return -1;
    }
    // The base was chosen by the author: a link there is followed, and a
    // missing one is made as the author named it.
    const QByteArray baBase = QFile::encodeName(strBase);
    int nFd = ::open(baBase.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0 && errno == ENOENT && bCreate && QDir().mkpath(strBase))
        nFd = ::open(baBase.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        setFailure(pFailure, cannotWrite(strBase, errno));
    return nFd;
}

// Splits a path below the base into its folder and its file name.
bool splitFilePath(const QString& strBase, const QString& strPath, QString* pstrRelative, QString* pstrFolder,
                   QString* pstrName)
{
    QString strRelative = strPath;
    if (QDir::isAbsolutePath(strPath)) {
        if (!MUSafeWrite::relativeBelow(strBase, strPath, &strRelative))
            return false;
    } else {
        strRelative = QDir::cleanPath(strPath);
    }
    QStringList lsSteps;
    if (strRelative.isEmpty() || !splitSteps(strRelative, &lsSteps) || lsSteps.isEmpty())
        return false;
    *pstrName = lsSteps.takeLast();
    *pstrFolder = lsSteps.join(QLatin1Char('/'));
    *pstrRelative = strRelative;
    return true;
}

} // namespace

namespace MUSafeWrite {

bool relativeBelow(const QString& strBase, const QString& strPath, QString* pstrRelative)
{
    const QString strCleanBase = absoluteBase(strBase);
    const QString strCleanPath = absoluteBase(strPath);
    if (strCleanBase.isEmpty() || strCleanPath.isEmpty())
        return false;
    const QString strPrefix = strCleanBase.endsWith(QLatin1Char('/')) ? strCleanBase : strCleanBase + QLatin1Char('/');
    if (!strCleanPath.startsWith(strPrefix) || strCleanPath.size() == strPrefix.size())
        return false;
    if (pstrRelative)
        *pstrRelative = strCleanPath.mid(strPrefix.size());
    return true;
}

bool isLink(const QString& strPath)
{
    struct stat st;
    return !strPath.isEmpty() && ::lstat(QFile::encodeName(strPath).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isRealFolder(const QString& strPath)
{
    struct stat st;
    return !strPath.isEmpty() && ::lstat(QFile::encodeName(strPath).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int openFolder(const QString& strBase, const QString& strRelative, bool bCreate, MUFileFailure* pFailure)
{
    const QString strCleanBase = absoluteBase(strBase);
    QStringList lsSteps;
    if (!relativeTo(strCleanBase, strRelative, &lsSteps)) {
        setFailure(pFailure, cannotWrite(strRelative, EINVAL));
        return -1;
    }
    const int nBaseFd = openBase(strCleanBase, bCreate, pFailure);
    if (nBaseFd < 0)
        return -1;
    int nFd = -1;
    const StepResult eResult = openSteps(nBaseFd, strCleanBase, lsSteps, bCreate, &nFd, pFailure);
    if (eResult != StepOpened) {
        if (eResult == StepMissing)
            setFailure(pFailure, cannotWrite(joined(strCleanBase, lsSteps.join(QLatin1Char('/'))), ENOENT));
        closeWriterFd(nBaseFd);
        return -1;
    }
    if (nFd != nBaseFd)
        ::close(nBaseFd);
    return nFd;
}

bool checkFolders(const QString& strBase, const QStringList& lsRelative, MUFileFailure* pFailure)
{
    const QString strCleanBase = absoluteBase(strBase);
    // A base not made yet holds nothing to refuse.
    if (!strCleanBase.isEmpty() && !QFileInfo::exists(strCleanBase) && !isLink(strCleanBase))
        return true;
    const int nBaseFd = openBase(strCleanBase, false, pFailure);
    if (nBaseFd < 0)
        return false;
    bool bOk = true;
    for (const QString& strRelative : lsRelative) {
        QStringList lsSteps;
        if (!relativeTo(strCleanBase, strRelative, &lsSteps)) {
            setFailure(pFailure, cannotWrite(strRelative, EINVAL));
            bOk = false;
            break;
        }
        int nFd = -1;
        const StepResult eResult = openSteps(nBaseFd, strCleanBase, lsSteps, false, &nFd, pFailure);
        if (eResult == StepFailed) {
            bOk = false;
            break;
        }
        if (eResult == StepOpened && nFd != nBaseFd)
            ::close(nFd);
    }
    ::close(nBaseFd);
    return bOk;
}

bool makeFolder(const QString& strBase, const QString& strRelative, MUFileFailure* pFailure)
{
    const int nFd = openFolder(strBase, strRelative, true, pFailure);
    if (nFd < 0)
        return false;
    ::close(nFd);
    return true;
}

bool writeFile(const QString& strBase, const QString& strPath, const QByteArray& baData, MUFileFailure* pFailure,
               bool bCreateFolders)
{
    MUSafeFile file(strBase, strPath);
    file.setCreateFolders(bCreateFolders);
    if (!file.open(QIODevice::WriteOnly)) {
        setFailure(pFailure, file.failure());
        return false;
    }
    if (file.write(baData) != baData.size() || !file.commit()) {
        setFailure(pFailure, file.failure());
        return false;
    }
    return true;
}

bool copyOpenFile(QFile& source, const QString& strSource, const QString& strBase, const QString& strPath,
                  MUFileFailure* pFailure, bool bCreateFolders, MULongTask::Work* pWork)
{
    MUSafeFile target(strBase, strPath);
    target.setCreateFolders(bCreateFolders);
    if (!target.open(QIODevice::WriteOnly)) {
        setFailure(pFailure, target.failure());
        return false;
    }
    QByteArray baBuffer(1048576, Qt::Uninitialized);
    qint64 nCopied = 0;
    for (;;) {
        if (pWork && pWork->isCancelled())
            return false;
        const qint64 nRead = source.read(baBuffer.data(), baBuffer.size());
        if (nRead < 0) {
            setFailure(pFailure, cannotRead(strSource, source));
            return false;
        }
        if (nRead == 0)
            break;
        if (target.write(baBuffer.constData(), nRead) != nRead) {
            setFailure(pFailure, target.failure());
            return false;
        }
        nCopied += nRead;
        if (pWork)
            pWork->add(nRead);
    }
    // A source that shrank while it was read is not taken for whole.
    if (nCopied != source.size()) {
        setFailure(pFailure, {QString(), strSource, safeWriteTr("The file changed while it was read.")});
        return false;
    }
    if (!target.commit()) {
        setFailure(pFailure, target.failure());
        return false;
    }
    return true;
}

bool copyFile(const QString& strSource, const QString& strBase, const QString& strPath, MUFileFailure* pFailure,
              bool bCreateFolders, MULongTask::Work* pWork)
{
    QFile source(strSource);
    if (!source.open(QIODevice::ReadOnly)) {
        setFailure(pFailure, cannotRead(strSource, source));
        return false;
    }
    return copyOpenFile(source, strSource, strBase, strPath, pFailure, bCreateFolders, pWork);
}

bool copyFileBelow(const QString& strSourceBase, const QString& strSource, const QString& strBase,
                   const QString& strPath, MUFileFailure* pFailure, bool bCreateFolders, MULongTask::Work* pWork)
{
    QFile source;
    MUFileFailure failure;
    if (!MUNoFollow::openFile(&source, strSourceBase, strSource, &failure)) {
        setFailure(pFailure, failure);
        return false;
    }
    return copyOpenFile(source, strSource, strBase, strPath, pFailure, bCreateFolders, pWork);
}

bool moveFile(const QString& strFromBase, const QString& strFrom, const QString& strToBase, const QString& strTo,
              MUFileFailure* pFailure)
{
    QString strFromRelative, strFromFolder, strFromName;
    QString strToRelative, strToFolder, strToName;
    const QString strCleanFromBase = absoluteBase(strFromBase);
    const QString strCleanToBase = absoluteBase(strToBase);
    if (!splitFilePath(strCleanFromBase, strFrom, &strFromRelative, &strFromFolder, &strFromName)
        || !splitFilePath(strCleanToBase, strTo, &strToRelative, &strToFolder, &strToName)) {
        setFailure(pFailure, cannotWrite(strTo, EINVAL));
        return false;
    }
    const int nFromFd = openFolder(strCleanFromBase, strFromFolder, false, pFailure);
    if (nFromFd < 0)
        return false;
    const int nToFd = openFolder(strCleanToBase, strToFolder, true, pFailure);
    if (nToFd < 0) {
        ::close(nFromFd);
        return false;
    }
    if (beforeWriteHook())
        beforeWriteHook()(strToRelative);
    const bool bOk = ::renameat(nFromFd, QFile::encodeName(strFromName).constData(), nToFd,
                                QFile::encodeName(strToName).constData())
        == 0;
    if (!bOk)
        setFailure(pFailure, cannotWrite(joined(strCleanToBase, strToRelative), errno));
    ::close(nFromFd);
    ::close(nToFd);
    return bOk;
}

void setBeforeWriteHook(const std::function<void(const QString&)>& fnHook)
{
    beforeWriteHook() = fnHook;
}

void setTemporaryMadeHook(const std::function<void(const QString&)>& fnHook)
{
    temporaryMadeHook() = fnHook;
}

} // namespace MUSafeWrite

// ---- MUSafeFile ----------------------------------------------------------

MUSafeFile::MUSafeFile(const QString& strBase, const QString& strPath, QObject* pParent)
    : QIODevice(pParent)
    , m_strBase(absoluteBase(strBase))
    , m_strRelative(strPath)
{
}

MUSafeFile::~MUSafeFile()
{
    discard();
}

QString MUSafeFile::fileName() const
{
    QString strRelative = m_strRelative;
    if (QDir::isAbsolutePath(m_strRelative))
        return QDir::cleanPath(m_strRelative);
    return joined(m_strBase, QDir::cleanPath(strRelative));
}

bool MUSafeFile::open(OpenMode eMode)
{
    if (isOpen() || (eMode & ReadOnly) || !(eMode & WriteOnly) || (eMode & Append)) {
        m_failure = cannotWrite(fileName(), EINVAL);
        return false;
    }
    m_failure = {};
    m_bWriteFailed = false;
    QString strRelative, strFolder, strName;
    if (!splitFilePath(m_strBase, m_strRelative, &strRelative, &strFolder, &strName)) {
        m_failure = cannotWrite(fileName(), EINVAL);
        return false;
    }
    m_nDirFd = MUSafeWrite::openFolder(m_strBase, strFolder, m_bCreateFolders, &m_failure);
    if (m_nDirFd < 0)
        return false;
    // What a killed editor left in the folder goes before this one writes
    // there.
    MUPrivateFolder::sweepInAct(m_nDirFd, joined(m_strBase, strFolder));
    if (beforeWriteHook())
        beforeWriteHook()(strRelative);
    m_baName = QFile::encodeName(strName);
    for (int nTry = 0; nTry < 16 && m_nFd < 0; ++nTry) {
        m_baTempName = MUPrivateFolder::newTemporaryName();
        m_nFd = ::openat(m_nDirFd, m_baTempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0666);
        if (m_nFd < 0 && errno != EEXIST)
            break;
    }
    if (m_nFd < 0)
        m_baTempName.clear(); // none was made
    struct stat st;
    if (m_nFd < 0 || ::fstat(m_nFd, &st) != 0) {
        m_failure = cannotWrite(fileName(), errno);
        discard();
        return false;
    }
    // The new file's permissions as the system gives them, unless it
    // replaces a file, which keeps its own, as with an edit in place.
    m_nMode = st.st_mode & 07777;
    if (::fstatat(m_nDirFd, m_baName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        m_nMode = st.st_mode & 07777;
    // Private and locked while it is written, and marked as the editor's:
    // should the editor be killed, the next use of the folder removes it.
    if (::fchmod(m_nFd, 0600) != 0) {
        m_failure = cannotWrite(fileName(), errno);
        discard();
        return false;
    }
    ::flock(m_nFd, LOCK_EX | LOCK_NB);
    MUPrivateFolder::markTemporaryFile(m_nDirFd, m_nFd, &m_baTempName);
    if (temporaryMadeHook())
        temporaryMadeHook()(strRelative);
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 MUSafeFile::readData(char*, qint64)
{
    return -1;
}

qint64 MUSafeFile::writeData(const char* pData, qint64 nSize)
{
    if (m_nFd < 0 || m_bWriteFailed)
        return -1;
    qint64 nDone = 0;
    while (nDone < nSize) {
        const ssize_t nWritten = ::write(m_nFd, pData + nDone, size_t(nSize - nDone));
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            m_failure = cannotWrite(fileName(), errno);
            m_bWriteFailed = true;
            return -1;
        }
        nDone += nWritten;
    }
    return nDone;
}

bool MUSafeFile::commit()
{
    if (m_nFd < 0 || m_bWriteFailed) {
        if (!m_failure.hasPlace())
            m_failure = cannotWrite(fileName(), EIO);
        discard();
        return false;
    }
    // On disk, with its permissions, before it takes the old file's
    // place; locked until then (a copy of the descriptor holds the lock).
    const int nLockFd = ::fsync(m_nFd) == 0 && ::fchmod(m_nFd, m_nMode) == 0 ? ::dup(m_nFd) : -1;
    if (nLockFd < 0 || ::close(m_nFd) != 0) {
        m_failure = cannotWrite(fileName(), errno);
        if (nLockFd >= 0) {
            m_nFd = -1;
            ::close(nLockFd);
        }
        discard();
        return false;
    }
    m_nFd = -1;
    const bool bRenamed = ::renameat(m_nDirFd, m_baTempName.constData(), m_nDirFd, m_baName.constData()) == 0;
    const int nError = errno;
    ::close(nLockFd);
    if (!bRenamed) {
        m_failure = cannotWrite(fileName(), nError);
        discard();
        return false;
    }
    m_baTempName.clear();
    ::close(m_nDirFd);
    m_nDirFd = -1;
    QIODevice::close();
    return true;
}

void MUSafeFile::cancelWriting()
{
    discard();
}

void MUSafeFile::leaveUnfinished()
{
    m_baTempName.clear();
    discard();
}

void MUSafeFile::discard()
{
    // Removed while it is still locked as this writer's.
    if (m_nDirFd >= 0 && !m_baTempName.isEmpty())
        ::unlinkat(m_nDirFd, m_baTempName.constData(), 0);
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
    if (m_nDirFd >= 0) {
        ::close(m_nDirFd);
        m_nDirFd = -1;
    }
    m_baTempName.clear();
    if (isOpen())
        QIODevice::close();
}
