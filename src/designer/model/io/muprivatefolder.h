#pragma once

#include <QString>
#include <QStringList>

namespace MULongTask {
class Act;
}

// A long act's private folder: made for the act inside a folder the act
// uses and removed with all it holds once the act is done. It is a new
// folder: removing it takes away only what the act made there.
//
// The removal goes through the folder handles opened when the folder was
// made, never by its path read again (MUFolderTree): every entry is opened
// and unlinked from the folder that holds it without following a link,
// and the folder's own name is removed only while it still names that
// folder. A link put in its place, or inside it, leads nowhere.
//
// What a killed editor left (such a folder, or a temporary file of the
// safe writer) is removed the next time the folder that holds it is used
// (sweep()), in the background; it is known by a mark only the editor
// makes, never by its name alone. The mark: the entry is made under a
// name that is never swept (".murel-new-…"), made private to the user
// (mode 0700, a file 0600) and locked (an flock, which the system drops
// when the process ends, killed or not), and only then renamed to its
// marked name, ".murel-KIND-MARK" or ".murel-MARK.tmp", where MARK is a
// keyed hash (HMAC-SHA256) of its kind and its inode number under a
// secret of the user's editors (a file of random bytes in the user's
// configuration folder, readable by the user alone). A sweep removes an
// entry only when it is the user's, private, unlocked and its name is the
// mark of its own inode: no name an author types, no folder a package or
// an archive unpacks, and no copy of a marked folder carries that mark,
// and an entry another running editor holds is left alone.
//
// Files a killed act had set aside in its folder's ".aside" (what a
// package replaces while its files move into place) are set back, never
// removed, before the folder goes.
class MUPrivateFolder
{
public:
    // Makes the folder inside strParent, which the act uses (the author's
    // choice; a link there is followed). strKind is one of kinds().
    // Sweeps strParent first.
    MUPrivateFolder(const QString &strParent, const QString &strKind);
    // Removes the folder unless it went before: in the background inside a
    // long act or after long work done while it existed (a package written
    // from it or unpacked into it; see removeAfter()), else in the call.
    ~MUPrivateFolder();
    MUPrivateFolder(const MUPrivateFolder &) = delete;
    MUPrivateFolder &operator=(const MUPrivateFolder &) = delete;

    bool isValid() const { return m_nFd >= 0; }
    // Why it could not be made; empty when it was.
    QString errorString() const { return m_strError; }
    // The folder's path as it was made (for writers that take a path and
    // open it without following a link below it).
    QString path() const { return m_strPath; }

    // Gives the folder, with what the act put in it, to the author under
    // strName in the folder that holds it (never over anything there),
    // with the permissions nMode: it is no private folder any more and is
    // not removed. False, with errorString(), when the rename fails; the
    // folder stays the act's.
    bool keepAs(const QString &strName, uint nMode);

    // Removes the folder with all it holds once the act is done: after a
    // long act (one that showed its progress, and may have written
    // gigabytes) on the removals' thread, so that the window is the
    // author's again at once, else in the call (unless removals asked for
    // before still run: it goes after them). Then the folders lsThenEmpty
    // go in their order, each only while empty (folders made for the act).
    // Nothing is left to do afterwards.
    void removeAfter(const MULongTask::Act &act, const QStringList &lsThenEmpty = QStringList());

    // The kinds of private folder the editor makes: the staging folder of
    // a package opened, of a project saved to another place, of a package
    // written, of a symbol file read or written, of a folder copied.
    static QStringList kinds();
    // Whether strName has the form of a private folder's name of one of
    // kinds() (whether it carries the mark only a sweep can tell).
    static bool isPrivateName(const QString &strName);
    // Whether strName has the form of the editor's own entries (".murel-…"):
    // such a name is refused for a project, a package or an export, so
    // that nothing of the author's is ever taken for the editor's.
    static bool isReservedName(const QString &strName);
    // The message that refuses such a name.
    static QString reservedNameMessage(const QString &strName);
    // Whether strPath is a private folder the editor made (it carries the
    // mark, see above): an act may unpack a package into one of its own.
    static bool isMarkedFolder(const QString &strPath);
    // The folder inside a private folder where an act sets aside what it
    // replaces in the folder that holds it, by the same relative paths.
    static QString asideFolderName();
    // Renames that folder once the act's files are all in place, so that
    // what it holds goes with the private folder; false when it could not.
    static bool discardAside(const QString &strPrivateFolder);

    // The name under which the safe writer makes a temporary file, before
    // it is marked: never swept.
    static QByteArray newTemporaryName();
    // Marks the temporary file open as nFd, named *pbaName in the folder
    // open as nDirFd, made private and locked by the caller: it is renamed
    // to its marked name, which *pbaName gets. False (the name kept) when
    // the rename fails.
    static bool markTemporaryFile(int nDirFd, int nFd, QByteArray *pbaName);

    // Removes, off the main thread, what an editor that was killed left
    // directly inside strFolder (private folders and temporary files
    // carrying the mark, held by no process), after setting back what it
    // had set aside.
    static void sweep(const QString &strFolder);
    // The same for the folder open as nDirFd (strFolder names it in the
    // log), once in each act: while an act runs (MULongTask::Act) a folder
    // already swept in it is not listed again, so that an act writing
    // thousands of files into one folder lists it once.
    static void sweepInAct(int nDirFd, const QString &strFolder);
    // Removes lsFolders in their order, each only while empty, after every
    // removal asked for before has run.
    static void removeEmptyAfterRemovals(const QStringList &lsFolders);
    // Waits until every removal asked for has run (the process's end does).
    static void waitForRemovals();

private:
    void remove(bool bInBackground, const QStringList &lsThenEmpty);

    QString m_strPath;
    QString m_strError;
    // Long acts begun before the folder was made (see
    // MULongTask::longActsBegun()).
    quint64 m_nLongActsBefore = 0;
    int m_nParentFd = -1;
    int m_nFd = -1;
};
