#include "model/io/muprivatefolder.h"

#include "core/hostseams.h"
#include "model/services/mulongtask.h"
#include "model/util/iutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a private folder is called while it is made, before it is locked:
// never swept, so that a folder is never taken from the act that makes it.
const char kNewPrefix[] = ".murel-new-";

bool onMainThread()
{
    const QCoreApplication *pApp = QCoreApplication::instance();
    return pApp && QThread::currentThread() == pApp->thread();
}

// The folder named baName in the folder open as nDirFd, not through a link.
int openSubfolder(int nDirFd, const QByteArray &baName)
{
    return ::openat(nDirFd, baName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the folder open as nDirFd, "." and ".." left out; nDirFd
// stays open. Listed before anything is done with them: a folder changed
// while it is read may be read wrongly.
std::vector<QByteArray> namesIn(int nDirFd)
{
    std::vector<QByteArray> lsNames;
    const int nListFd = ::openat(nDirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nListFd < 0)
        return lsNames;
    DIR *pDir = ::fdopendir(nListFd);
    if (!pDir) {
        ::close(nListFd);
        return lsNames;
    }
    while (const dirent *pEntry = ::readdir(pDir)) {
        if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
            lsNames.emplace_back(pEntry->d_name);
    }
    ::closedir(pDir);
    return lsNames;
}

// Removes what the folder open as nDirFd holds, never following a link:
// every entry is looked at and opened from the folder that holds it, a
// folder with O_NOFOLLOW, and a link goes as the link it is.
void removeBelow(int nDirFd)
{
    for (const QByteArray &baName : namesIn(nDirFd)) {
        struct stat st {};
        if (::fstatat(nDirFd, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int nSubFd = openSubfolder(nDirFd, baName);
            if (nSubFd >= 0) {
                removeBelow(nSubFd);
                ::close(nSubFd);
            }
            if (::unlinkat(nDirFd, baName.constData(), AT_REMOVEDIR) == 0 || errno != ENOTDIR)
                continue;
            // Made a link since it was looked at: it goes as one.
        }
        ::unlinkat(nDirFd, baName.constData(), 0);
    }
}

// Removes the folder open as nFd, named baName in the folder open as
// nParentFd, with what it holds; its name goes only while it names that
// folder still. Closes both descriptors.
void removeFolder(int nParentFd, int nFd, const QByteArray &baName)
{
    removeBelow(nFd);
    struct stat own {};
    struct stat named {};
    if (::fstat(nFd, &own) == 0 && ::fstatat(nParentFd, baName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(named.st_mode) && named.st_dev == own.st_dev && named.st_ino == own.st_ino)
        ::unlinkat(nParentFd, baName.constData(), AT_REMOVEDIR);
    ::close(nFd);
    ::close(nParentFd);
}

// The removals of private folders, one after the other in the order asked
// for on a thread of their own: a folder that a removal empties is taken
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
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(fnRemove));
        if (m_bRunning)
            return;
        // The thread of the last removals has ended, or is about to.
        if (m_thread.joinable())
            m_thread.join();
        m_bRunning = true;
        m_thread = std::thread([this] { runAll(); });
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
        if (m_thread.joinable())
            m_thread.join();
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
    std::thread m_thread;
    bool m_bRunning = false;
};

Removals &removals()
{
    static Removals s_removals;
    return s_removals;
}

QString errnoText(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}

QByteArray randomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray baSuffix;
    for (int i = 0; i < 6; ++i)
        baSuffix.append(kLetters[QRandomGenerator::system()->bounded(int(sizeof(kLetters) - 1))]);
    return baSuffix;
}

// Renames without replacing what is there: a folder of the new name (made
// meanwhile by another editor) is never taken over.
bool renameNew(int nDirFd, const QByteArray &baFrom, const QByteArray &baTo)
{
    if (::renameat2(nDirFd, baFrom.constData(), nDirFd, baTo.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that flag: the name was free a moment ago.
    struct stat st {};
    if (::fstatat(nDirFd, baTo.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(nDirFd, baFrom.constData(), nDirFd, baTo.constData()) == 0;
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
    const QByteArray baKind = QFile::encodeName(QStringLiteral(".murel-%1-").arg(strKind));
    for (int nTry = 0; nTry < 16; ++nTry) {
        const QByteArray baSuffix = randomSuffix();
        const QByteArray baNew = kNewPrefix + baSuffix;
        const QByteArray baName = baKind + baSuffix;
        if (::mkdirat(m_nParentFd, baNew.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        const int nFd = openSubfolder(m_nParentFd, baNew);
        if (nFd < 0) {
            ::unlinkat(m_nParentFd, baNew.constData(), AT_REMOVEDIR);
            break;
        }
        // A file system without locks cannot be swept either: the folder
        // is then never taken for a killed editor's.
        if (::flock(nFd, LOCK_EX | LOCK_NB) != 0)
            qWarning().noquote() << "Cannot lock a private folder in" << strCleanParent << errnoText(errno);
        if (!renameNew(m_nParentFd, baNew, baName)) {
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

QStringList MUPrivateFolder::kinds()
{
    return {QStringLiteral("extract"), QStringLiteral("save"), QStringLiteral("package"), QStringLiteral("symbol")};
}

bool MUPrivateFolder::isPrivateName(const QString &strName)
{
    static const QRegularExpression s_reName(
        QStringLiteral("^\\.murel-(%1)-[A-Za-z0-9]{6}$").arg(kinds().join(QLatin1Char('|'))));
    return s_reName.match(strName).hasMatch();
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
    const QByteArray baName = QFile::encodeName(QFileInfo(strPath).fileName());
    if (!bInBackground) {
        removeFolder(nParentFd, nFd, baName);
        removeEmptyAfterRemovals(lsThenEmpty);
        return;
    }
    const MULongWorkSteps::RemovalHook fnHook = MULongWorkSteps::removalHook();
    removals().add([nParentFd, nFd, baName, strPath, lsThenEmpty, fnHook] {
        if (fnHook)
            fnHook(strPath);
        removeFolder(nParentFd, nFd, baName);
        IUtils::removeEmptyFolders(lsThenEmpty);
    });
}

void MUPrivateFolder::sweep(const QString &strFolder)
{
    if (strFolder.isEmpty())
        return;
    // Looked at in the call, which costs a listing of the folder; what was
    // left goes in the background, held meanwhile.
    const int nDirFd = ::open(QFile::encodeName(strFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nDirFd < 0)
        return;
    for (const QByteArray &baName : namesIn(nDirFd)) {
        if (!isPrivateName(QFile::decodeName(baName)))
            continue;
        const int nFd = openSubfolder(nDirFd, baName);
        if (nFd < 0)
            continue;
        // Held: an act of a running editor works there.
        if (::flock(nFd, LOCK_EX | LOCK_NB) != 0) {
            ::close(nFd);
            continue;
        }
        const int nParentFd = ::dup(nDirFd);
        if (nParentFd < 0) {
            ::close(nFd);
            continue;
        }
        qInfo().noquote() << "Removing what a stopped editor left:"
                          << strFolder + QLatin1Char('/') + QFile::decodeName(baName);
        removals().add([nParentFd, nFd, baName] { removeFolder(nParentFd, nFd, baName); });
    }
    ::close(nDirFd);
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
