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

// Best match by family with the traits; fontconfig always answers with some
// font, so the answer counts only when it carries the family asked for.
QString matchByFamily(const QByteArray& baFamily, const QString& strFamily, bool bBold, bool bItalic)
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
    FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result);
    FcPatternDestroy(pPattern);
    QString strFile;
    if (pMatch) {
        if (containsName(patternStrings(pMatch, FC_FAMILY), strFamily)) {
            strFile = patternFile(pMatch);
            logTraits(pMatch);
        }
        FcPatternDestroy(pMatch);
    }
    return strFile;
}

// A font named by its full or PostScript name, such as "DejaVu Sans Bold".
QString matchByFontName(const QByteArray& baName)
{
    QString strFile;
    for (const char* pObject : {FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
        FcPattern* pPattern = FcPatternCreate();
        FcPatternAddString(pPattern, pObject, reinterpret_cast<const FcChar8*>(baName.constData()));
        FcObjectSet* pObjects = FcObjectSetBuild(FC_FILE, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* pFonts = FcFontList(nullptr, pPattern, pObjects);
        QStringList lsFiles;
        if (pFonts) {
            for (int i = 0; i < pFonts->nfont; ++i) {
                const QString strCandidate = patternFile(pFonts->fonts[i]);
                if (!strCandidate.isEmpty())
                    lsFiles.append(strCandidate);
            }
            FcFontSetDestroy(pFonts);
        }
        FcObjectSetDestroy(pObjects);
        FcPatternDestroy(pPattern);
        if (!lsFiles.isEmpty()) {
            lsFiles.sort();
            strFile = lsFiles.first();
            break;
        }
    }
    return strFile;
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
    const QString strName = strFamily.trimmed();
    if (strName.isEmpty())
        return QString();
    const QByteArray baName = strName.toUtf8();
    QString strFile = matchByFamily(baName, strName, bBold, bItalic);
    if (strFile.isEmpty())
        strFile = matchByFontName(baName);
    return strFile;
}

bool muConvertToWoffFont(const QString& family, const QString& outPath, bool bold, bool italic, const QString& base)
{
    const QString strFile = muFindInstalledFontFile(family, bold, italic);
    if (strFile.isEmpty()) {
        qWarning() << "No installed font for" << family;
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
