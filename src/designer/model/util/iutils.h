#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDevice;

// Small stand-alone helpers shared by the whole designer.
namespace IUtils {

// 8 random letters; the first from a-z and A-P only (a document container id).
QString genContainerId();
// nLength random characters of A-Z, a-z, 0-9 (names of temporary folders).
QString genRandomString(int nLength);
// A time in milliseconds split for a read-out; hours are not wrapped.
struct ClockTime {
    long nHours = 0;
    long nMinutes = 0;
    long nSeconds = 0;
    long nMillis = 0;
};
ClockTime splitClockTime(long nMs);
// Milliseconds as HH:MM:SS.mmm; hours are not wrapped (100 hours give "100:…").
QString time2String(long nMs);
// A name isTaken does not claim: strName itself when free, else strName_1,
// strName_2, ... in turn; an empty strName gives strPrefix_1, strPrefix_2, ...
// With pNumber, the numbers start at *pNumber (the caller knows those below
// taken), and *pNumber becomes the number given, 0 for strName itself.
QString uniqueName(const QString& strName, const QString& strPrefix,
                   const std::function<bool(const QString&)>& isTaken, int* pNumber = nullptr);
// Replaces each of / \ : * ? " < > | by "_".
QString convert2ValidResourceName(QString strName);
// CSS font-family value: quoted in single quotes unless it is a list (has a
// comma) or already holds a single quote; double quotes are dropped.
QString addBracketStringFontFamily(QString strFamily);

// strPath and those of its parent folders that do not exist, innermost
// first: what making strPath would make.
QStringList missingFolders(const QString& strPath);
// Removes each folder of lsFolders, in order, that is empty (a folder with
// anything in it stays, and so do the folders above it).
void removeEmptyFolders(const QStringList& lsFolders);

// Reads the rest of an open file into *pData. False when a read fails or
// fewer bytes arrive than the file held (a short read); *pData is then left
// as it was, so a caller never takes part of a file for all of it.
bool readWholeFile(QFileDevice& file, QByteArray* pData);

// ---- Path containment --------------------------------------------------
// Every path built from project data (resource file names, display names,
// export folder names, zip entry names, names typed by the author) goes
// through one of these before anything is read, written, copied or deleted.
//
// Paths are compared after resolving ".", ".." and every symbolic link that
// exists on disk (also a dangling one, by its target), component by
// component; the parts that do not exist yet are taken as written.

// A single file or folder name: not empty, not "." or "..", no "/", "\\",
// NUL, and not a drive-qualified name such as "C:x".
bool isSafeFileName(const QString& strName);
// The real location of strPath as described above; empty when it cannot be
// resolved (a loop of symbolic links).
QString resolvedPath(const QString& strPath);
// True when strPath lies strictly below strFolder (the folder itself is not
// inside itself).
bool isPathInside(const QString& strFolder, const QString& strPath);
// strFolder + "/" + strName when strName is a safe single name and the result
// stays inside strFolder; *pOut (optional) gets the path. False otherwise.
bool safeChildPath(const QString& strFolder, const QString& strName, QString* pOut = nullptr);
// Like safeChildPath for a relative path of several names ("a/b/c.png", as
// in zip entries): every part must be a safe name.
bool safeRelativePath(const QString& strFolder, const QString& strRelative, QString* pOut = nullptr);

} // namespace IUtils

// Free forms used across the code.
// CSS font weight to QFont weight: <100 → 50, 100-349 → 25, 350-549 → 50,
// 550-649 → 63, 650-749 → 75, 750+ → 87.
int toQFontWeight(int nCssWeight);
