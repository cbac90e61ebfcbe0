#pragma once

#include <QString>

#include <functional>

class MUDocument;

// The project-file operations of a document, built on its public interface
// and the helpers of MUProjectFile. MUDocument's host operations (open,
// save, saveBackup, cleanTempDir, saveToPackage, extractPackage) call these.
namespace MUDocumentFiles {

// Writes the project to its own file (pause, format question, project file
// written whole, symbol files, backup removed, undo stack clean).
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
bool extractPackage(const QString &strFileName, const QString &strLocation);

} // namespace MUDocumentFiles
