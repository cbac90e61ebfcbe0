#include "model/resources/mufontutils.h"

#include "model/resources/woffencode.h"
#include "model/io/musafewrite.h"
#include "model/util/iutils.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

QMutex s_cacheMutex;
QStringList s_lsInstalledFamilies;

QStringList patternStrings(FcPattern* pPattern, const char* pObject)
{
    QStringList lsValues;
    FcChar8* pValue = nullptr;
    for (int i = 0; FcPatternGetString(pPattern, pObject, i, &pValue) == FcResultMatch; ++i)
        lsValues.append(QString::fromUtf8(reinterpret_cast<const char*>(pValue)));
    return lsValues;
}

QString patternFile(FcPattern* pPattern)
{
    FcChar8* pFile = nullptr;
    if (FcPatternGetString(pPattern, FC_FILE, 0, &pFile) != FcResultMatch)
        return QString();
    return QFile::decodeName(reinterpret_cast<const char*>(pFile));
}

void logTraits(FcPattern* pPattern)
{
    int nWeight = FC_WEIGHT_REGULAR;
    int nSlant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pPattern, FC_WEIGHT, 0, &nWeight);
    FcPatternGetInteger(pPattern, FC_SLANT, 0, &nSlant);
    qDebug("Italic: %i Bold: %i", nSlant != FC_SLANT_ROMAN ? 1 : 0, nWeight >= FC_WEIGHT_BOLD ? 1 : 0);
}

bool containsName(const QStringList& lsNames, const QString& strName)
{
    for (const QString& strCandidate : lsNames) {
        if (strCandidate.compare(strName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Whether a page can use the font's file: an engine reads TrueType and
// OpenType (CFF outlines included) only, never Type 1 or bitmaps.
bool isPageFormat(FcPattern* pPattern)
{
    FcChar8* pFormat = nullptr;
    if (FcPatternGetString(pPattern, FC_FONTFORMAT, 0, &pFormat) != FcResultMatch)
        return false;
    const QByteArray baFormat(reinterpret_cast<const char*>(pFormat));
    return baFormat == "TrueType" || baFormat == "CFF";
}

// Best match by family with the traits, of the files a page can use when
// bPageFormats is set; fontconfig ranks every font, so the answer counts
// only when it carries the family asked for. The family's best match may
// be a Type 1 file while an OpenType file of the same family is installed
// beside it (fonts-urw-base35 installs both): the ranking is walked down to
// the family's best usable file.
FcPattern* matchByFamily(const QByteArray& baFamily, const QString& strFamily, bool bBold, bool bItalic,
                         bool bPageFormats)
{
    FcPattern* pPattern = FcPatternCreate();
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(baFamily.constData()));
    if (bBold)
        FcPatternAddInteger(pPattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (bItalic)
        FcPatternAddInteger(pPattern, FC_SLANT, FC_SLANT_ITALIC);
    FcPatternAddBool(pPattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* pRanked = FcFontSort(nullptr, pPattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pPattern);
    FcPattern* pFound = nullptr;
    for (int i = 0; pRanked && i < pRanked->nfont && !pFound; ++i) {
        FcPattern* pFont = pRanked->fonts[i];
        if ((!bPageFormats || isPageFormat(pFont)) && !patternFile(pFont).isEmpty()
            && containsName(patternStrings(pFont, FC_FAMILY), strFamily)) {
            FcPatternReference(pFont);
            pFound = pFont;
        }
    }
    if (pRanked)
        FcFontSetDestroy(pRanked);
    return pFound;
}

// A font named by its full or PostScript name, such as "DejaVu Sans Bold".
FcPattern* matchByFontName(const QByteArray& baName, bool bPageFormats)
{
    FcPattern* pFound = nullptr;
    for (const char* pObject : {FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
        FcPattern* pPattern = FcPatternCreate();
        FcPatternAddString(pPattern, pObject, reinterpret_cast<const FcChar8*>(baName.constData()));
        FcObjectSet* pObjects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_SPACING, nullptr);
        FcFontSet* pFonts = FcFontList(nullptr, pPattern, pObjects);
        // The first file by name, so that the answer does not depend on
        // the order of fontconfig's cache.
        QString strFirst;
        for (int i = 0; pFonts && i < pFonts->nfont; ++i) {
            FcPattern* pFont = pFonts->fonts[i];
            const QString strFile = patternFile(pFont);
            if (strFile.isEmpty() || (bPageFormats && !isPageFormat(pFont))
                || (!strFirst.isEmpty() && strFile >= strFirst))
                continue;
            strFirst = strFile;
            if (pFound)
                FcPatternDestroy(pFound);
            FcPatternReference(pFont);
            pFound = pFont;
        }
        if (pFonts)
            FcFontSetDestroy(pFonts);
        FcObjectSetDestroy(pObjects);
        FcPatternDestroy(pPattern);
        if (pFound)
            break;
    }
    return pFound;
}

// The installed font of the family (or of that full or PostScript name)
// with the traits; null when none has that name. The caller destroys it.
FcPattern* findInstalledFont(const QString& strFamily, bool bBold, bool bItalic, bool bPageFormats)
{
    const QString strName = strFamily.trimmed();
    if (strName.isEmpty())
        return nullptr;
    const QByteArray baName = strName.toUtf8();
    FcPattern* pFont = matchByFamily(baName, strName, bBold, bItalic, bPageFormats);
    if (!pFont)
        pFont = matchByFontName(baName, bPageFormats);
    return pFont;
}

// The generic family by a font's own classification: the IBM class of its
// OS/2 table, else its PANOSE digits (the Latin kinds); empty when it
// declares none.
QString genericByClassification(const TT_OS2* pOs2)
{
    if (!pOs2 || pOs2->version == 0xFFFF)
        return QString();
    // IBM font classes: 1-5 and 7 are serif styles, 8 sans serif, 9
    // ornamentals, 10 scripts.
    switch (pOs2->sFamilyClass >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7: return QStringLiteral("serif");
    case 8: return QStringLiteral("sans-serif");
    case 9: return QStringLiteral("fantasy");
    case 10: return QStringLiteral("cursive");
    default: break;
    }
    // PANOSE: family 2 Latin text (its serif style 2-10 serifs, 11-15 sans
    // and flared or rounded ones), 3 hand written, 4 decorative.
    const FT_Byte* pPanose = pOs2->panose;
    switch (pPanose[0]) {
    case 2:
        if (pPanose[1] >= 2 && pPanose[1] <= 10)
            return QStringLiteral("serif");
        if (pPanose[1] >= 11 && pPanose[1] <= 15)
            return QStringLiteral("sans-serif");
        return QString();
    case 3: return QStringLiteral("cursive");
    case 4: return QStringLiteral("fantasy");
    default: return QString();
    }
}

// Whether the font sets every glyph on one advance: its post table says so
// (FreeType's fixed width), its PANOSE proportion is "monospaced" or
// fontconfig found its advances equal.
bool isMonospaced(FT_Face face, FcPattern* pFont)
{
    int nSpacing = FC_PROPORTIONAL;
    if (FcPatternGetInteger(pFont, FC_SPACING, 0, &nSpacing) == FcResultMatch && nSpacing == FC_MONO)
        return true;
    if (FT_IS_FIXED_WIDTH(face))
        return true;
    const auto* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return pOs2 && pOs2->version != 0xFFFF && pOs2->panose[0] == 2 && pOs2->panose[3] == 9;
}

} // namespace

QStringList muInstalledFontFamilies(bool bRefresh)
{
    QMutexLocker locker(&s_cacheMutex);
    if (!s_lsInstalledFamilies.isEmpty() && !bRefresh)
        return s_lsInstalledFamilies;
    QStringList lsFamilies;
    FcPattern* pPattern = FcPatternCreate();
    FcObjectSet* pObjects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* pFonts = FcFontList(nullptr, pPattern, pObjects);
    if (pFonts) {
        for (int i = 0; i < pFonts->nfont; ++i)
            lsFamilies.append(patternStrings(pFonts->fonts[i], FC_FAMILY));
        FcFontSetDestroy(pFonts);
    }
    FcObjectSetDestroy(pObjects);
    FcPatternDestroy(pPattern);
    lsFamilies.removeDuplicates();
    lsFamilies.sort(Qt::CaseInsensitive);
    s_lsInstalledFamilies = lsFamilies;
    return s_lsInstalledFamilies;
}

static bool fontAvailableSystem(const QString& strFamily, bool bRefresh)
{
    const QStringList lsFamilies = muInstalledFontFamilies(bRefresh);
    if (!strFamily.toLower().contains("nanum"))
        return true;
    return lsFamilies.contains(strFamily);
}

bool muFontAvailable(QString family, bool refresh)
{
    return fontAvailableSystem(family, refresh);
}

QString muFindInstalledFontFile(const QString& strFamily, bool bBold, bool bItalic)
{
    FcPattern* pFont = findInstalledFont(strFamily, bBold, bItalic, true);
    if (!pFont)
        return QString();
    const QString strFile = patternFile(pFont);
    logTraits(pFont);
    FcPatternDestroy(pFont);
    return strFile;
}

QString muInstalledFontGeneric(const QString& strFamily)
{
    // The face a page would embed, else the family's file of another
    // format (a Type 1 font still says whether it is fixed pitch).
    FcPattern* pFont = findInstalledFont(strFamily, false, false, true);
    if (!pFont)
        pFont = findInstalledFont(strFamily, false, false, false);
    if (!pFont)
        return QString();
    int nIndex = 0;
    FcPatternGetInteger(pFont, FC_INDEX, 0, &nIndex);
    const QByteArray baFile = QFile::encodeName(patternFile(pFont));
    QString strGeneric;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) == 0) {
        if (FT_New_Face(library, baFile.constData(), nIndex, &face) == 0) {
            strGeneric = isMonospaced(face, pFont)
                             ? QStringLiteral("monospace")
                             : genericByClassification(static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)));
            FT_Done_Face(face);
        } else {
            qWarning() << "Cannot read the font file" << patternFile(pFont);
        }
        FT_Done_FreeType(library);
    }
    FcPatternDestroy(pFont);
    return strGeneric;
}

bool muConvertToWoffFont(const QString& family, const QString& outPath, bool bold, bool italic, const QString& base)
{
    const QString strFile = muFindInstalledFontFile(family, bold, italic);
    if (strFile.isEmpty()) {
        qWarning() << "No TrueType or OpenType font of" << family << "is installed";
        return false;
    }
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot read font file" << strFile << file.errorString();
        return false;
    }
    QByteArray baSfnt;
    if (!IUtils::readWholeFile(file, &baSfnt)) {
        qWarning() << "Cannot read font file" << strFile << file.errorString();
        return false;
    }
    file.close();
    QString strError;
    const QByteArray baWoff = woffEncode(baSfnt, 1, 0, &strError);
    if (baWoff.isEmpty()) {
        qWarning() << "Cannot encode" << strFile << "as WOFF:" << strError;
        return false;
    }
    MUFileFailure failure;
    // Into a folder that is there: the export makes it beforehand.
    if (!MUSafeWrite::writeFile(base.isEmpty() ? QFileInfo(outPath).absolutePath() : base, outPath, baWoff,
                                &failure, false)) {
        qWarning().noquote() << "Cannot write" << failure.text();
        return false;
    }
    return true;
}
