#pragma once

#include "model/elements/mutextproperty.h"

#include <QList>
#include <QString>
#include <QStringList>

class MediaResource;
class MUDocument;
class MUResource;
class MUResourceManager;

// The file side of an HTML5 export: which resource files go where under
// which names, where the output folders are, and the names and rules of
// embedded fonts. Every name built here is a single file name; every folder
// stays inside the export folder.
namespace MUExportFiles {

// One file of the resources of a page set: the resource, the file's name
// in the project's resource folder and its name in the page set's
// resource folder.
struct PageFile {
    MUResource *pResource = nullptr;
    QString strStoredName;
    QString strPageName;
};

// Whether the project folder holds files of pResource: false for a null,
// deleted or symbol resource and for a script or style sheet given by URL.
bool holdsProjectFiles(const MUResource *pResource);
// The sound or video whose files are one per stored format; null for any
// other resource, whose one file is its file name.
const MediaResource *mediaFilesOf(const MUResource *pResource);

// The files a page set holds of a manager's resources, in id order: what
// an export copies and a preview serves, under the names the page's data
// gives them (MUResource::getFileName4Export, a medium's export names).
// Deleted resources, symbols, fonts (they reach a page through style
// sheets) and scripts or style sheets given by URL have none; a sound or
// video has one per stored format. The project's and the preloader's
// files are named alike.
QList<PageFile> pageFiles(MUResourceManager *pManager);
// False when the manager holds no resource, or symbols only: the export
// then makes no folder.
bool hasFilesToCopy(MUResourceManager *pManager);

// The folder of a page set's resources relative to its entry page, the
// same in an export and in a preview: the output folder the author named
// for the document (bPreloader: for its preloader) as a plain relative
// path, empty for the entry page's own folder.
QString pageFolder(const MUDocument *pDocument, bool bPreloader);
// strName inside strFolder, '/'-separated, not encoded.
QString pagePath(const QString &strFolder, const QString &strName);
// The address by which a page names the file strName of strFolder
// (pageFolder): relative, every step percent-encoded, so that no name
// leaves the page's own site or changes the address's meaning.
QString pageAddress(const QString &strFolder, const QString &strName);

enum FolderCheck {
    FolderOk,
    // The typed name leads out of the export folder.
    FolderOutside
};
// The output folder strTyped (as the author typed it) inside strExportDir;
// *pPath gets its absolute path (the export folder itself for an empty
// name) when the check passes. Whether it lies among the project's own
// files is MUOwnFiles' to say.
FolderCheck outputFolder(const QString &strExportDir, const QString &strTyped, QString *pPath);

// "<family>[_Bold][_Italic].woff" as a single file name, lower case.
QString fontFileName(const MUExportedFontInfo &face);
// The family the converter looks for: the first of a list, unquoted.
QString fontConverterFamily(const QString &strFamily);
// "<family>[ Bold][ Italic]", case kept.
QString fontLocalName(const MUExportedFontInfo &face);
// The seven-line @font-face rule of a face whose file is at strUrl.
QString fontFaceRule(const MUExportedFontInfo &face, const QString &strUrl);

} // namespace MUExportFiles
