#pragma once

#include "model/elements/mutextproperty.h"

#include <QList>
#include <QString>
#include <QStringList>

class MediaResource;
class MUResource;
class MUResourceManager;

// The file side of an HTML5 export: which resource files go where under
// which names, where the output folders are, and the names and rules of
// embedded fonts. Every name built here is a single file name; every folder
// stays inside the export folder.
namespace MUExportFiles {

// One file that a resource export copies: the resource and the name of the
// copy in the output folder.
struct Copy {
    MUResource *pResource = nullptr;
    QString strName;
};

// Whether the project folder holds files of pResource: false for a null,
// deleted or symbol resource and for a script or style sheet given by URL.
bool holdsProjectFiles(const MUResource *pResource);
// The sound or video whose files are one per stored format; null for any
// other resource, whose one file is its file name.
const MediaResource *mediaFilesOf(const MUResource *pResource);

// The files of a manager's resources in id order. Deleted resources and
// symbols are skipped, and so are fonts and scripts or style sheets given
// by URL (they are not files of the project). Media give one file per
// stored format: the project's under their export names, the preloader's
// under their stored names.
QList<Copy> resourceCopies(MUResourceManager *pManager, bool bPreloader);
// False when the manager holds no resource, or symbols only: the export
// then makes no folder.
bool hasFilesToCopy(MUResourceManager *pManager);

enum FolderCheck {
    FolderOk,
    // The typed name leads out of the export folder.
    FolderOutside,
    // The output folder is one of the resource folders or lies inside one:
    // copies would land on the files they are read from.
    FolderInResources
};
// The output folder strTyped (as the author typed it) inside strExportDir;
// *pPath gets its absolute path (the export folder itself for an empty
// name) when the check passes.
FolderCheck outputFolder(const QString &strExportDir, const QString &strTyped, const QStringList &lsResourceFolders,
                         QString *pPath);
// True when strPath is strFolder or lies inside it, symbolic links
// resolved.
bool isSameOrInside(const QString &strFolder, const QString &strPath);

// "<family>[_Bold][_Italic].woff" as a single file name, lower case.
QString fontFileName(const MUExportedFontInfo &face);
// The family the converter looks for: the first of a list, unquoted.
QString fontConverterFamily(const QString &strFamily);
// "<family>[ Bold][ Italic]", case kept.
QString fontLocalName(const MUExportedFontInfo &face);
// The seven-line @font-face rule of a face whose file is at strUrl.
QString fontFaceRule(const MUExportedFontInfo &face, const QString &strUrl);

} // namespace MUExportFiles
