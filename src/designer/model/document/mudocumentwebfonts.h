#pragma once

#include <QList>
#include <QString>

class MUDocument;
class MUResource;

// What addDownloadedFonts changed, in the order it changed it.
struct MUWebFontChanges
{
    struct Added
    {
        MUResource *pResource = nullptr;
        // The name the resource was given because its own was taken; empty
        // when it kept its own.
        QString strRenamed;
    };
    QList<Added> lsAdded;
    // Marked deleted.
    QList<MUResource *> lsDeleted;
};

// The web fonts of a project: turning a finished download batch into font
// resources, and the style-sheet link that makes an exported page load the
// web fonts its texts use.
namespace MUDocumentWebFonts {

// Adds a font resource for every downloaded web font the project lacks and
// deletes the live font resources that are not among the downloaded ones.
// The changes are made at once; a command records them from what is
// returned (MUWebFontActions).
MUWebFontChanges addDownloadedFonts(MUDocument *pDocument);

// The link element for the exported page; empty when the project has no
// live font resource, its texts use no font, or no style-sheet service is
// configured.
QString getStringIncludeHeaderGoogleFont(const MUDocument *pDocument);

} // namespace MUDocumentWebFonts
