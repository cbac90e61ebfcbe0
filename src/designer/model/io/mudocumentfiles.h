#pragma once

#include <QString>

#include <functional>

class MUDocument;
struct MUProjectPlace;

// The project-file operations of a document, built on its public interface
// and the helpers of MUProjectFile. MUDocument's host operations (open,
// save, saveBackup, cleanTempDir, saveToPackage, extractPackage) call these.
namespace MUDocumentFiles {

// Writes the project to its own file (format question, project file written
// whole, symbol files, backup removed, undo stack clean), once the act that
// saves has finished the edits in progress.
bool save(MUDocument &doc);
// Writes the backup beside the project while there are unsaved changes.
bool saveBackup(MUDocument &doc);
// Reads the project named by the document's file path, offering the backup
// left beside it first. fnOpenCopy opens the "Open Both" copy (a second
// document); it may be empty when there is none to open.
bool open(MUDocument &doc, const std::function<bool(const QString &)> &fnOpenCopy = {});
// Deletes the project file and its resource folder; refuses empty paths.
bool cleanTempDir(MUDocument &doc);
// Writes the document as a package.
bool saveToPackage(MUDocument &doc, const QString &strFileName);
// Unpacks a package into a project folder.
// With bReplaceProject, a project of the folder's name already there is
// replaced once the package was unpacked whole.
bool extractPackage(const QString &strFileName, const QString &strLocation, bool bReplaceProject = false);
// Unpacks a package into the project folder the author chose (place says
// what that choice did); the location asked for as the default is kept
// only once the package is unpacked.
bool importPackage(const QString &strFileName, const QString &strLocation, const MUProjectPlace &place);

// Before the host closes the document: for a project opened from its backup,
// asks whether to keep the backup (Yes saves; when that save fails the
// document stays open; No puts the last saved file back), then closes the
// preloader document. False keeps the document open.
bool prepareClose(MUDocument &doc);

// Saves under another path: "murelpack" writes a package, "murel" moves the
// project there (its own file is a plain save), any other suffix does
// nothing. fnIsOpenElsewhere tells whether another open document uses a
// project file.
bool saveTo(MUDocument &doc, const QString &strFile,
            const std::function<bool(const QString &)> &fnIsOpenElsewhere = {});

// Names of the exported page set: the project's complete base name with
// ".html", ".js" and ".css".
QString html5EntryFileName(const MUDocument &doc);
QString html5DataFileName(const MUDocument &doc);
QString html5CssFileName(const MUDocument &doc);

} // namespace MUDocumentFiles
