#pragma once

#include <QString>
#include <QStringList>

namespace MULongTask {
class Act;
}

// A long act's private folder: made for the act inside a folder the act
// uses, under a name of the editor's own (".murel-KIND-XXXXXX"), and removed
// with all it holds once the act is done. It is a new folder: removing it
// takes away only what the act made there.
//
// The removal goes through the folder handles opened when the folder was
// made, never by its path read again: every entry is opened and unlinked
// from the folder that holds it without following a link, and the folder's
// own name is removed only while it still names that folder. A link put in
// its place, or inside it, leads nowhere.
//
// While it exists the folder is locked by the process that made it (an
// flock on the folder, which the system drops when the process ends, killed
// or not); it appears under its name only once locked. A folder of that
// form that no process holds was left by an editor that was killed, and is
// removed the next time the folder that holds it is used (sweep()), in the
// background; a folder another running editor holds is left alone.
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
    // written, of a symbol file read or written.
    static QStringList kinds();
    // Whether strName is a private folder's name of one of kinds().
    static bool isPrivateName(const QString &strName);
    // Removes, off the main thread, the private folders directly inside
    // strFolder that no process holds (left by an editor that was killed).
    static void sweep(const QString &strFolder);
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
