#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// What an act that writes many files into a folder the author chose (an
// export) wrote there, so that when it fails it takes back what it added
// and can say what it could not: a file is noted just before it is
// written, with what was at its name then, and a folder before it is made.
// Used by one thread at a time.
class MUWrittenFiles
{
public:
    // strBase: the folder the author chose; nothing below it is followed
    // when it is a link.
    explicit MUWrittenFiles(const QString &strBase);

    // Before the file strPath (absolute, below the base) is written.
    void noteFile(const QString &strPath);
    // Before the folder strPath (absolute) is made, with the folders above
    // it that are missing.
    void noteFolder(const QString &strPath);

    // The files noted that were there before and have been written over
    // since: their old content is gone.
    QStringList replaced() const;
    // Removes the files noted that were not there before (whatever is at
    // such a name now: a link itself, never its target), then the folders
    // made for the act that are empty. Files that were there before stay.
    void takeBack();

private:
    struct Noted
    {
        QString strPath;
        bool bExisted = false;
        dev_t nDevice = 0;
        ino_t nInode = 0;
    };
    // Removes the name strPath (absolute) from its folder, opened without
    // following a link below the base.
    bool removeName(const QString &strPath, bool bFolder) const;

    QString m_strBase;
    QList<Noted> m_lsFiles;
    // Innermost first, in the order noted.
    QStringList m_lsMadeFolders;
};
