/*
 * Works out the names, paths and font rules of an HTML5 export; the functions hold no state and
 * write no files themselves. pageFiles() walks a manager's resources, drops fonts and whatever
 * holdsProjectFiles() rejects, and pairs each stored name with its page name. The folder from
 * pageFolder() is meant for pagePath(), which joins it plainly, and for pageAddress(), which
 * encodes it. The font functions build the file name and the local name from the same parts.
 */
#include "export/muexportfiles.h"

#include "export/mupagetext.h"
#include "model/document/mudocument.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/util/iutils.h"

#include <QDir>
#include <QUrl>

namespace MUExportFiles {

namespace {

// The family with "Bold" and "Italic" after it as the face has them, each
// behind cSeparator: the stem of both the file name and the local name.
QString styledFamily(const MUExportedFontInfo &face, QChar cSeparator)
{
    QString strName = face.m_strFamily;
    if (face.m_bBold)
        strName += cSeparator + QStringLiteral("Bold");
    if (face.m_bItalic)
        strName += cSeparator + QStringLiteral("Italic");
    return strName;
}

} // namespace

bool holdsProjectFiles(const MUResource *pResource)
{
    if (!pResource || pResource->isDeleted())
        return false;
    switch (pResource->getType()) {
    case MUResource::ResourceSymbol:
        return false;
    case MUResource::ResourceJs:
    case MUResource::ResourceCss: {
        // A script or style sheet that is not an MUOtherResource counts as holding files, because
        // only a successful cast can show the URL kind.
        const auto *pCode = dynamic_cast<const MUOtherResource *>(pResource);
        return !(pCode && MUOtherResource::isUrlKind(pCode->getResourceType()));
    }
    default:
        return true;
    }
}

const MediaResource *mediaFilesOf(const MUResource *pResource)
{
    // pResource must not be null here; pageFiles() has already ruled that out through
    // holdsProjectFiles().
    const MUResource::ResourceType eType = pResource->getType();
    if (eType != MUResource::ResourceAudio && eType != MUResource::ResourceVideo)
        return nullptr;
    return dynamic_cast<const MediaResource *>(pResource);
}

QList<PageFile> pageFiles(MUResourceManager *pManager)
{
    QList<PageFile> lsFiles;
    if (!pManager)
        return lsFiles;
    for (MUResource *pResource : pManager->getIdResourceMap()) {
        if (!holdsProjectFiles(pResource) || pResource->getType() == MUResource::ResourceFont)
            continue;
        if (const MediaResource *pMedia = mediaFilesOf(pResource)) {
            const QStringList lsStored = pMedia->getFileNames();
            const QStringList lsNames = pMedia->getExportFileNames();
            // The two lists are matched by position, and the shorter one sets the end: three
            // stored names with two export names give two entries.
            for (int i = 0; i < lsStored.size() && i < lsNames.size(); ++i)
                lsFiles.append({pResource, lsStored.at(i), MUResource::toSingleFileName(lsNames.at(i))});
        } else {
            lsFiles.append({pResource, pResource->getFileName(), pResource->getFileName4Export()});
        }
    }
    return lsFiles;
}

bool hasFilesToCopy(MUResourceManager *pManager)
{
    if (!pManager)
        return false;
    const int nAll = pManager->getIdResourceMap().size();
    const int nSymbols = pManager->getResourcesByType(MUResource::ResourceSymbol, false).size();
    // Compares counts instead of building the file list: three resources with three symbols give
    // false, three with two give true. Fonts count here although pageFiles() leaves them out.
    return nAll != 0 && nAll != nSymbols;
}

QString pageFolder(const MUDocument *pDocument, bool bPreloader)
{
    if (!pDocument)
        return QString();
    return MUDocument::getPath4Export(bPreloader ? pDocument->getPreloaderResFolderHTML5Output()
                                                 : pDocument->getResFolderHTML5Output());
}

QString pagePath(const QString &strFolder, const QString &strName)
{
    return strFolder.isEmpty() ? strName : strFolder + QLatin1Char('/') + strName;
}

QString pageAddress(const QString &strFolder, const QString &strName)
{
    // toPercentEncoding() also encodes '/', so the name stays a single step: "a/b.png" becomes
    // "a%2Fb.png". The folder goes through percentEncodePath() instead, as its slashes must remain
    // separators.
    const QString strEncodedName = QString::fromLatin1(QUrl::toPercentEncoding(strName));
    return strFolder.isEmpty() ? strEncodedName
                               : MUPageText::percentEncodePath(strFolder) + QLatin1Char('/') + strEncodedName;
}

FolderCheck outputFolder(const QString &strExportDir, const QString &strTyped, QString *pPath)
{
    const QString strRelative = MUDocument::getPath4Export(strTyped);
    QString strPath = QDir(strExportDir).absolutePath();
    // An empty name skips the check and keeps the export folder set above. On a refusal the
    // function returns before *pPath is touched, so the caller's value stays as it was.
    if (!strRelative.isEmpty() && !IUtils::safeRelativePath(strExportDir, strRelative, &strPath))
        return FolderOutside;
    if (pPath)
        *pPath = strPath;
    return FolderOk;
}

QString fontFileName(const MUExportedFontInfo &face)
{
    // A bold italic face of "Arial" enters toSingleFileName() as "Arial_Bold_Italic.woff"; lower
    // case is applied last, to the whole name.
    return MUResource::toSingleFileName(styledFamily(face, QLatin1Char('_')) + QStringLiteral(".woff")).toLower();
}

QString fontConverterFamily(const QString &strFamily)
{
    QString strResult = strFamily;
    // Cutting at the comma comes first, then the quotes go: "\"Open Sans\", Arial" becomes "Open
    // Sans".
    const int nComma = strResult.indexOf(QLatin1Char(','));
    if (nComma >= 0)
        strResult.truncate(nComma);
    return strResult.remove(QLatin1Char('"'));
}

QString fontLocalName(const MUExportedFontInfo &face)
{
    return styledFamily(face, QLatin1Char(' '));
}

QString fontFaceRule(const MUExportedFontInfo &face, const QString &strUrl)
{
    // local() stands before url() because a browser takes the first source that works, so an
    // installed face spares the download.
    return QStringLiteral("@font-face{\n")
        + QStringLiteral("    font-family: '") + face.m_strFamily + QStringLiteral("';\n")
        + QStringLiteral("    font-style: ") + (face.m_bItalic ? QStringLiteral("italic") : QStringLiteral("normal"))
        + QStringLiteral(";\n")
        + QStringLiteral("    font-weight: ") + (face.m_bBold ? QStringLiteral("700") : QStringLiteral("400"))
        + QStringLiteral(";\n")
        + QStringLiteral("    src: local('") + fontLocalName(face) + QStringLiteral("'),\n")
        + QStringLiteral("         url('") + strUrl + QStringLiteral("');\n")
        + QStringLiteral("}\n");
}

} // namespace MUExportFiles
