#pragma once

#include "model/io/mufilefailure.h"

#include <QList>
#include <QString>

#include <sys/types.h>

class MUDocument;

// The files an open project keeps on disk: its project file, backup and
// ".old" copy, its symbol files and its resource folder (the preloader's
// project and files lie inside it). No export, preview or package writes
// over them or into that folder, whatever name a page, a resource or the
// author gives a file: a received project may name a resource after its
// own project file. Every writer of such an output asks here before it
// writes a file or makes a folder.
//
// A place is one of them when it is the same entry of the same folder,
// found by the folder's identity on disk (whatever link or spelling leads
// there) and by the name compared as a case-insensitive disk compares it,
// or when it lies inside the resource folder.
class MUOwnFiles
{
public:
    // Those of pDocument and its preloader; none for null.
    explicit MUOwnFiles(const MUDocument *pDocument = nullptr);

    // A resource folder of a manager without a document.
    void addFolder(const QString &strFolder);
    // A real folder inside the resource folder that holds only what one act
    // writes (the preview's): that act writes there.
    void allowFolder(const QString &strFolder);

    // Whether writing a file, or making a folder, at strPath would write
    // over one of them or into the resource folder; *pFailure then names
    // the path and why (the writer adds its sentence).
    bool covers(const QString &strPath, MUFileFailure *pFailure = nullptr) const;

private:
    struct Id
    {
        dev_t nDevice = 0;
        ino_t nInode = 0;
        bool bValid = false;
        bool operator==(const Id &other) const
        {
            return bValid && other.bValid && nDevice == other.nDevice && nInode == other.nInode;
        }
    };
    struct Entry
    {
        QString strPath; // clean, absolute
        Id parent;       // the folder that holds it
        QString strFoldedName;
        bool bFolder = false;
        Id self; // a folder's own, when it exists
    };
    struct Allowed
    {
        QString strPath;
        QString strFoldedPath;
        Id id;
    };
    static Id idOf(const QString &strPath);
    void add(const QString &strPath, bool bFolder);
    void addDocument(const MUDocument *pDocument);

    QList<Entry> m_lsEntries;
    QList<Allowed> m_lsAllowed;
};
