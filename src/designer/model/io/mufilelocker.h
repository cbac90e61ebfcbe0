#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QFile;

// Keeps files open read-only while a project is open, one handle per file
// (keyed by canonical path, so other spellings of the same file match).
class MUFileLocker : public QObject
{
    Q_OBJECT
public:
    explicit MUFileLocker(QObject* pParent = nullptr);
    ~MUFileLocker() override;

    // False when the file does not exist, cannot be read or is locked already.
    bool lock(const QString& strPath);
    // False when the file was not locked.
    bool unlock(const QString& strPath);
    bool unlockAll();

    bool isLocked(const QString& strPath) const;
    int lockedCount() const { return m_mapFiles.size(); }

private:
    QMap<QString, QFile*> m_mapFiles;
};
