#include "model/io/muprivatefolder.h"

#include "core/hostseams.h"
#include "model/io/mufoldertree.h"
#include "model/services/mulongtask.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a private folder or a temporary file is called while it is made,
// before it is marked: never swept, so that nothing is taken from the act
// that makes it.
const char kNewPrefix[] = ".murel-new-";
// What the safe writer's temporary files are, for the mark.
const char kTemporaryKind[] = "tmp";
const char kAside[] = ".aside";
// The aside folder of an act whose files are all in place: what it holds
// was replaced for good and goes with the private folder.
const char kReplaced[] = ".replaced";
constexpr int kSecretBytes = 32;
constexpr int kPrivateFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool onMainThread()
{
    const QCoreApplication *pApp = QCoreApplication::instance();
    return pApp && QThread::currentThread() == pApp->thread();
}

QString errnoText(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}

QByteArray randomLetters(int nCount)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray baLetters;
    for (int i = 0; i < nCount; ++i)
        baLetters.append(kLetters[QRandomGenerator::system()->bounded(int(sizeof(kLetters) - 1))]);
    return baLetters;
}

// ---- The mark --------------------------------------------------------

// Where the secret of the user's editors lies: the user's configuration
// folder, as every editor of the user finds it.
QString secretPath()
{
    QString strConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (strConfig.isEmpty() || !QDir::isAbsolutePath(strConfig))
        strConfig = QDir::homePath() + QStringLiteral("/.config");
    return strConfig + QStringLiteral("/Murel/private-mark.key");
}

// The secret at strPath when it is the user's own and no one else can
// read it; empty otherwise, errno set.
QByteArray readSecret(const QString &strPath)
{
    const int nFd = ::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (nFd < 0)
        return {};
    std::array<char, kSecretBytes> secret {};
    struct stat st {};
    const bool bOwn = ::fstat(nFd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0 && st.st_size == kSecretBytes;
    const bool bRead = bOwn && ::read(nFd, secret.data(), secret.size()) == kSecretBytes;
    ::close(nFd);
    if (!bRead) {
        errno = EPERM;
        return {};
    }
    return QByteArray(secret.data(), kSecretBytes);
}

// Writes a new secret at strPath unless one is there: written whole under
// another name first and linked into place, so that two editors starting
// at once agree on the one that got there first.
void makeSecret(const QString &strPath)
{
    const QString strFolder = QFileInfo(strPath).absolutePath();
    if (!QDir().mkpath(strFolder))
        return;
    const QByteArray baTemp = QFile::encodeName(strFolder + QLatin1Char('/') + QLatin1String(kNewPrefix)
                                                + QString::fromLatin1(randomLetters(12)));
    const int nFd = ::open(baTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nFd < 0)
        return;
    std::array<quint32, kSecretBytes / 4> secret {};
    QRandomGenerator::system()->fillRange(secret.data(), int(secret.size()));
    const bool bWritten = ::write(nFd, secret.data(), kSecretBytes) == kSecretBytes && ::fsync(nFd) == 0;
    ::close(nFd);
    if (bWritten)
        ::link(baTemp.constData(), QFile::encodeName(strPath).constData());
    ::unlink(baTemp.constData());
}

QByteArray loadSecret()
{
    const QString strPath = secretPath();
    QByteArray baSecret = readSecret(strPath);
    if (baSecret.isEmpty() && errno == ENOENT) {
        makeSecret(strPath);
        baSecret = readSecret(strPath);
    }
    if (!baSecret.isEmpty())
        return baSecret;
    // Without it, a secret of this process alone: what it marks is never
    // taken for a killed editor's once it has ended.
    qWarning().noquote() << "No secret of the user's editors at" << strPath
                         << "- what this editor leaves when it is killed stays";
    std::array<quint32, kSecretBytes / 4> secret {};
    QRandomGenerator::system()->fillRange(secret.data(), int(secret.size()));
    return QByteArray(reinterpret_cast<const char *>(secret.data()), kSecretBytes);
}

const QByteArray &secret()
{
    static std::once_flag s_once;
    static QByteArray s_baSecret;
    std::call_once(s_once, [] { s_baSecret = loadSecret(); });
    return s_baSecret;
}

// The mark of an entry of the kind baKind whose inode is nInode.
QByteArray markOf(const QByteArray &baKind, quint64 nInode)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, secret());
    code.addData(baKind + ':' + QByteArray::number(nInode));
    return code.result().toHex().left(16);
}

const QRegularExpression &folderForm()
{
    static const QRegularExpression s_reName(
        QStringLiteral("^\\.murel-(%1)-([0-9a-f]{16})$").arg(MUPrivateFolder::kinds().join(QLatin1Char('|'))));
    return s_reName;
}

const QRegularExpression &temporaryForm()
{
    static const QRegularExpression s_reName(QStringLiteral("^\\.murel-([0-9a-f]{16})\\.tmp$"));
    return s_reName;
}

// Whether st, an entry named with baMark of the kind baKind, is one the
// editor made: the user's own, private (nMode), and the mark of its own
// inode.
bool carriesMark(const struct stat &st, const QByteArray &baKind, const QByteArray &baMark, mode_t nMode)
{
    return st.st_uid == ::geteuid() && (st.st_mode & 07777) == nMode && markOf(baKind, quint64(st.st_ino)) == baMark;
}

// ---- Setting back ----------------------------------------------------

// Renames without replacing what is there.
bool renameNew(int nFromFd, const QByteArray &baFrom, int nToFd, const QByteArray &baTo)
{
    if (::renameat2(nFromFd, baFrom.constData(), nToFd, baTo.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that flag: the name was free a moment ago.
    struct stat st {};
    if (::fstatat(nToFd, baTo.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(nFromFd, baFrom.constData(), nToFd, baTo.constData()) == 0;
}

// Puts what the folder open as nAsideFd holds back at the same names in
// the folder open as nTargetFd, into folders that are there again; what
// stands at a name now (what the killed act had put in its place) moves
// into the private folder open as nPrivateFd, to go with it.
void setBack(int nAsideFd, int nTargetFd, int nPrivateFd, const QString &strShown)
{
    for (const QByteArray &baName : MUFolderTree::namesIn(nAsideFd)) {
        struct stat aside {};
        struct stat there {};
        if (::fstatat(nAsideFd, baName.constData(), &aside, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString strPath = strShown + QLatin1Char('/') + QFile::decodeName(baName);
        if (::fstatat(nTargetFd, baName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(aside.st_mode) && S_ISDIR(there.st_mode)) {
                const int nFromFd = ::openat(nAsideFd, baName.constData(), kPrivateFolderFlags);
                const int nToFd = ::openat(nTargetFd, baName.constData(), kPrivateFolderFlags);
                if (nFromFd >= 0 && nToFd >= 0)
                    setBack(nFromFd, nToFd, nPrivateFd, strPath);
                if (nFromFd >= 0)
                    ::close(nFromFd);
                if (nToFd >= 0)
                    ::close(nToFd);
                continue;
            }
            bool bMoved = false;
            for (int nTry = 0; nTry < 16 && !bMoved; ++nTry)
                bMoved = renameNew(nTargetFd, baName, nPrivateFd, ".placed-" + randomLetters(6));
            if (!bMoved) {
                qWarning().noquote() << "Cannot set back" << strPath << errnoText(errno);
                continue;
            }
        }
        if (renameNew(nAsideFd, baName, nTargetFd, baName))
            qInfo().noquote() << "Set back what a stopped act had set aside:" << strPath;
        else
            qWarning().noquote() << "Cannot set back" << strPath << errnoText(errno);
    }
}

// Sets back what the private folder open as nFd set aside in the folder
// open as nParentFd (strParent, for the log).
void setBackAside(int nParentFd, int nFd, const QString &strParent)
{
    const int nAsideFd = ::openat(nFd, kAside, kPrivateFolderFlags);
    if (nAsideFd < 0)
        return;
    setBack(nAsideFd, nParentFd, nFd, strParent);
    ::close(nAsideFd);
}

// Removes the private folder open as nFd, named baName in the folder open
// as nParentFd (strParent), after setting back what it set aside. Closes
// both descriptors.
void removeFolder(int nParentFd, int nFd, const QByteArray &baName, const QString &strParent)
{
    setBackAside(nParentFd, nFd, strParent);
    MUFolderTree::removeOpenFolder(nParentFd, nFd, baName);
    ::close(nFd);
    ::close(nParentFd);
}

// Removes the temporary file open as nFd, named baName in the folder open
// as nParentFd, while that name still names it. Closes both descriptors.
void removeTemporaryFile(int nParentFd, int nFd, const QByteArray &baName)
{
    struct stat own {};
    struct stat named {};
    if (::fstat(nFd, &own) == 0 && ::fstatat(nParentFd, baName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && named.st_dev == own.st_dev && named.st_ino == own.st_ino)
        ::unlinkat(nParentFd, baName.constData(), 0);
    ::close(nFd);
    ::close(nParentFd);
}

// ---- Removals --------------------------------------------------------

// The removals of private folders, one after the other in the order asked
// for, in the background: a folder that a removal empties is taken
// away by one asked for after it. The process does not end before they
// did: a folder half removed would stay behind.
class Removals
{
public:
    ~Removals() { waitAll(); }

    void add(std::function<void()> fnRemove)
    {
        // The application's end waits too, before its objects go.
        static std::once_flag s_waitAtQuit;
        if (onMainThread())
            std::call_once(s_waitAtQuit, [] { qAddPostRoutine(&MUPrivateFolder::waitForRemovals); });
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(fnRemove));
            if (m_bRunning)
                return;
            m_bRunning = true;
        }
        MULongTask::inBackground([this] { runAll(); });
    }

    bool idle()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_bRunning;
    }

    void waitAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_bRunning; });
    }

private:
    void runAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_queue.empty()) {
            const std::function<void()> fnRemove = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            fnRemove();
            lock.lock();
        }
        m_bRunning = false;
        m_idle.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    bool m_bRunning = false;
};

Removals &removals()
{
    static Removals s_removals;
    return s_removals;
}

// The folders swept in the acts that run now (see sweepInAct).
struct SweptInAct
{
    std::mutex mutex;
    unsigned long long nSerial = 0;
    std::set<std::pair<dev_t, ino_t>> setFolders;
};

SweptInAct &sweptInAct()
{
    static SweptInAct s_swept;
    return s_swept;
}

} // namespace

MUPrivateFolder::MUPrivateFolder(const QString &strParent, const QString &strKind)
    : m_nLongActsBefore(MULongTask::longActsBegun())
{
    Q_ASSERT(kinds().contains(strKind));
    const QString strCleanParent = QDir::cleanPath(QDir(strParent).absolutePath());
    sweep(strCleanParent);
    m_nParentFd = ::open(QFile::encodeName(strCleanParent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_nParentFd < 0) {
        m_strError = errnoText(errno);
        return;
    }
    const QByteArray baKind = strKind.toLatin1();
    for (int nTry = 0; nTry < 16; ++nTry) {
        const QByteArray baNew = kNewPrefix + randomLetters(6);
        if (::mkdirat(m_nParentFd, baNew.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        const int nFd = ::openat(m_nParentFd, baNew.constData(), kPrivateFolderFlags);
        if (nFd < 0) {
            ::unlinkat(m_nParentFd, baNew.constData(), AT_REMOVEDIR);
            break;
        }
        // Private and locked before it is marked. A file system without
        // locks cannot be swept either: the folder is then never taken for
        // a killed editor's.
        struct stat st {};
        if (::fchmod(nFd, 0700) != 0 || ::fstat(nFd, &st) != 0) {
            const int nError = errno;
            ::close(nFd);
            ::unlinkat(m_nParentFd, baNew.constData(), AT_REMOVEDIR);
            errno = nError;
            break;
        }
        if (::flock(nFd, LOCK_EX | LOCK_NB) != 0)
            qWarning().noquote() << "Cannot lock a private folder in" << strCleanParent << errnoText(errno);
        const QByteArray baName = ".murel-" + baKind + '-' + markOf(baKind, quint64(st.st_ino));
        if (!renameNew(m_nParentFd, baNew, m_nParentFd, baName)) {
            const int nError = errno;
            ::close(nFd);
            ::unlinkat(m_nParentFd, baNew.constData(), AT_REMOVEDIR);
            if (nError == EEXIST || nError == ENOTEMPTY)
                continue;
            errno = nError;
            break;
        }
        m_nFd = nFd;
        m_strPath = strCleanParent + QLatin1Char('/') + QFile::decodeName(baName);
        return;
    }
    m_strError = errnoText(errno);
    ::close(m_nParentFd);
    m_nParentFd = -1;
}

MUPrivateFolder::~MUPrivateFolder()
{
    // Inside a long act, as after one: what such work left may be large.
    const MULongTask::Act *pAct = MULongTask::Act::current();
    remove((pAct && pAct->isLong()) || MULongTask::longActsBegun() != m_nLongActsBefore, QStringList());
}

bool MUPrivateFolder::keepAs(const QString &strName, uint nMode)
{
    if (m_nFd < 0 || !IUtils::isSafeFileName(strName)) {
        m_strError = errnoText(EINVAL);
        return false;
    }
    const QByteArray baName = QFile::encodeName(QFileInfo(m_strPath).fileName());
    if (!renameNew(m_nParentFd, baName, m_nParentFd, QFile::encodeName(strName))) {
        m_strError = errnoText(errno);
        return false;
    }
    // The author's now: its name carries no mark, whatever its mode.
    if (::fchmod(m_nFd, mode_t(nMode & 07777)) != 0)
        qWarning().noquote() << "Cannot give" << strName << "its permissions:" << errnoText(errno);
    ::close(m_nFd);
    ::close(m_nParentFd);
    m_nFd = -1;
    m_nParentFd = -1;
    return true;
}

QStringList MUPrivateFolder::kinds()
{
    return {QStringLiteral("extract"), QStringLiteral("save"), QStringLiteral("package"), QStringLiteral("symbol"),
            QStringLiteral("copy")};
}

bool MUPrivateFolder::isPrivateName(const QString &strName)
{
    return folderForm().match(strName).hasMatch();
}

bool MUPrivateFolder::isReservedName(const QString &strName)
{
    return strName.startsWith(QLatin1String(".murel-"), Qt::CaseInsensitive);
}

QString MUPrivateFolder::reservedNameMessage(const QString &strName)
{
    return QCoreApplication::translate("MUPrivateFolder",
                                       "The name \"%1\" is kept for the editor's own temporary files.\n"
                                       "Please choose a name that does not begin with \".murel-\".")
        .arg(strName);
}

bool MUPrivateFolder::isMarkedFolder(const QString &strPath)
{
    const QRegularExpressionMatch match = folderForm().match(QFileInfo(strPath).fileName());
    if (!match.hasMatch())
        return false;
    const int nFd = ::open(QFile::encodeName(strPath).constData(), kPrivateFolderFlags);
    if (nFd < 0)
        return false;
    struct stat st {};
    const bool bMarked = ::fstat(nFd, &st) == 0
        && carriesMark(st, match.captured(1).toLatin1(), match.captured(2).toLatin1(), 0700);
    ::close(nFd);
    return bMarked;
}

QString MUPrivateFolder::asideFolderName()
{
    return QString::fromLatin1(kAside);
}

bool MUPrivateFolder::discardAside(const QString &strPrivateFolder)
{
    const QByteArray baFolder = QFile::encodeName(strPrivateFolder);
    const int nFd = ::open(baFolder.constData(), kPrivateFolderFlags);
    if (nFd < 0)
        return false;
    const bool bDone = ::renameat(nFd, kAside, nFd, kReplaced) == 0 || errno == ENOENT;
    ::close(nFd);
    return bDone;
}

QByteArray MUPrivateFolder::newTemporaryName()
{
    return kNewPrefix + randomLetters(12) + ".tmp";
}

bool MUPrivateFolder::markTemporaryFile(int nDirFd, int nFd, QByteArray *pbaName)
{
    struct stat st {};
    if (::fstat(nFd, &st) != 0)
        return false;
    const QByteArray baMarked = ".murel-" + markOf(kTemporaryKind, quint64(st.st_ino)) + ".tmp";
    if (!renameNew(nDirFd, *pbaName, nDirFd, baMarked))
        return false;
    *pbaName = baMarked;
    return true;
}

void MUPrivateFolder::removeAfter(const MULongTask::Act &act, const QStringList &lsThenEmpty)
{
    remove(act.isLong(), lsThenEmpty);
}

void MUPrivateFolder::remove(bool bInBackground, const QStringList &lsThenEmpty)
{
    if (m_nFd < 0) {
        if (!lsThenEmpty.isEmpty())
            removeEmptyAfterRemovals(lsThenEmpty);
        return;
    }
    // Removals go in the order asked for: a folder that holds another one
    // going in the background waits for it.
    if (!removals().idle())
        bInBackground = true;
    const int nParentFd = std::exchange(m_nParentFd, -1);
    const int nFd = std::exchange(m_nFd, -1);
    const QString strPath = m_strPath;
    const QString strParent = QFileInfo(strPath).absolutePath();
    const QByteArray baName = QFile::encodeName(QFileInfo(strPath).fileName());
    if (!bInBackground) {
        removeFolder(nParentFd, nFd, baName, strParent);
        removeEmptyAfterRemovals(lsThenEmpty);
        return;
    }
    const MULongWorkSteps::RemovalHook fnHook = MULongWorkSteps::removalHook();
    removals().add([nParentFd, nFd, baName, strPath, strParent, lsThenEmpty, fnHook] {
        if (fnHook)
            fnHook(strPath);
        removeFolder(nParentFd, nFd, baName, strParent);
        IUtils::removeEmptyFolders(lsThenEmpty);
    });
}

void MUPrivateFolder::sweep(const QString &strFolder)
{
    if (strFolder.isEmpty())
        return;
    // The folder the act uses, as the author named it.
    const int nDirFd = ::open(QFile::encodeName(strFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nDirFd < 0)
        return;
    sweepInAct(nDirFd, strFolder);
    ::close(nDirFd);
}

void MUPrivateFolder::sweepInAct(int nDirFd, const QString &strFolder)
{
    struct stat folder {};
    if (::fstat(nDirFd, &folder) != 0)
        return;
    {
        SweptInAct &swept = sweptInAct();
        std::lock_guard<std::mutex> lock(swept.mutex);
        const unsigned long long nSerial = MULongTask::runningSerial();
        if (swept.nSerial != nSerial) {
            swept.nSerial = nSerial;
            swept.setFolders.clear();
        }
        if (nSerial != 0 && !swept.setFolders.insert({folder.st_dev, folder.st_ino}).second)
            return;
    }
    // Looked at in the call, which costs a listing of the folder, and what
    // was set aside is set back in it; what was left goes in the
    // background, held meanwhile.
    for (const QByteArray &baName : MUFolderTree::namesIn(nDirFd)) {
        if (!baName.startsWith(".murel-"))
            continue;
        const QString strName = QFile::decodeName(baName);
        const QRegularExpressionMatch folderMatch = folderForm().match(strName);
        const QRegularExpressionMatch fileMatch = folderMatch.hasMatch() ? QRegularExpressionMatch()
                                                                         : temporaryForm().match(strName);
        if (!folderMatch.hasMatch() && !fileMatch.hasMatch())
            continue;
        const bool bFolder = folderMatch.hasMatch();
        const int nFd = ::openat(nDirFd, baName.constData(),
                                 bFolder ? kPrivateFolderFlags : O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (nFd < 0)
            continue;
        struct stat st {};
        const bool bMarked = ::fstat(nFd, &st) == 0
            && (bFolder ? carriesMark(st, folderMatch.captured(1).toLatin1(), folderMatch.captured(2).toLatin1(), 0700)
                        : S_ISREG(st.st_mode) && carriesMark(st, kTemporaryKind, fileMatch.captured(1).toLatin1(), 0600));
        // Not the editor's, or held: an act of a running editor works there.
        if (!bMarked || ::flock(nFd, LOCK_EX | LOCK_NB) != 0) {
            ::close(nFd);
            continue;
        }
        const int nParentFd = ::dup(nDirFd);
        if (nParentFd < 0) {
            ::close(nFd);
            continue;
        }
        qInfo().noquote() << "Removing what a stopped editor left:" << strFolder + QLatin1Char('/') + strName;
        if (bFolder) {
            setBackAside(nDirFd, nFd, strFolder);
            removals().add([nParentFd, nFd, baName, strFolder] { removeFolder(nParentFd, nFd, baName, strFolder); });
        } else {
            removals().add([nParentFd, nFd, baName] { removeTemporaryFile(nParentFd, nFd, baName); });
        }
    }
}

void MUPrivateFolder::removeEmptyAfterRemovals(const QStringList &lsFolders)
{
    if (lsFolders.isEmpty())
        return;
    // With nothing before them they go at once.
    if (removals().idle()) {
        IUtils::removeEmptyFolders(lsFolders);
        return;
    }
    removals().add([lsFolders] { IUtils::removeEmptyFolders(lsFolders); });
}

void MUPrivateFolder::waitForRemovals()
{
    removals().waitAll();
}
