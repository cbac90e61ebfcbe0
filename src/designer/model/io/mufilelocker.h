#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <sys/types.h>

// The files an open project holds (its project file, the ".old" copy of a
// project opened from its backup, its resource files), keyed by canonical
// path so that other spellings of the same file match, for as long as the
// project is open.
//
// What holding a file keeps is the disk it lies on: while the project is
// open, the disk that holds its files is in use and cannot be unmounted or
// ejected without force, so that the files the editor shows stay
// reachable. One read-only descriptor per disk does that (on a folder of
// a held file); a descriptor per file did no more and ran the editor out
// of descriptors at a few thousand resource files. An open descriptor
// never kept another program from renaming, replacing or removing a file
// on the systems the editor runs on, and nothing reads through it.
class MUFileLocker : public QObject
{
    Q_OBJECT
public:
    explicit MUFileLocker(QObject* pParent = nullptr);
    ~MUFileLocker() override;

    // False when the file does not exist, is a folder, cannot be read or
    // is held already.
    bool lock(const QString& strPath);
    // False when the file was not held.
    bool unlock(const QString& strPath);
    bool unlockAll();

    bool isLocked(const QString& strPath) const;
    int lockedCount() const { return m_mapFiles.size(); }
    // The descriptors held: one per disk of the held files.
    int heldDescriptors() const { return m_mapDisks.size(); }

private:
    struct Disk
    {
        int nFd = -1;
        int nFiles = 0;
    };
    void release(dev_t nDevice);

    // Canonical path to the disk the file lies on.
    QHash<QString, dev_t> m_mapFiles;
    QHash<dev_t, Disk> m_mapDisks;
};
