/*
 * Turns web-font catalogue records into JSON, query strings and the style-sheet link of an
 * exported page. parseFromJson fills a record and serializeToJson writes the same fields back. For
 * the link, getStringIncludeHeaderGoogleFont merges the faces used per family, lets
 * getStringCombinedStyleVariantToExport pick matching variants from the record and encodes names
 * and variants with encodeQueryItem. The order of m_lsVariants carries through to the lists
 * written, and m_mapFiles is keyed by the same variant names.
 */
#include "model/resources/mugooglefontinfo.h"

#include <QJsonArray>
#include <QSet>
#include <QUrl>

#include <set>

// Compares the family first, then puts non-bold before bold and upright before italic. The same
// three fields decide operator==, so a std::set of faces drops only true duplicates.
bool MUGoogleFontFace::operator<(const MUGoogleFontFace& other) const
{
    if (strFamily != other.strFamily)
        return strFamily < other.strFamily;
    if (bBold != other.bBold)
        return !bBold;
    return !bItalic && other.bItalic;
}

bool MUGoogleFontFace::operator==(const MUGoogleFontFace& other) const
{
    return strFamily == other.strFamily && bBold == other.bBold && bItalic == other.bItalic;
}

MUGoogleFontInfo::MUGoogleFontInfo() = default;

MUGoogleFontInfo::MUGoogleFontInfo(const MUGoogleFontInfo& other)
    : m_strFamily(other.m_strFamily)
    , m_strCategory(other.m_strCategory)
    , m_lsSubsets(other.m_lsSubsets)
    , m_lsVariants(other.m_lsVariants)
    , m_mapFiles(other.m_mapFiles)
{
    // The local family name belongs to one registration with the font
    // database; a copy is registered on its own.
}

MUGoogleFontInfo& MUGoogleFontInfo::operator=(const MUGoogleFontInfo& other)
{
    if (this != &other) {
        m_strFamily = other.m_strFamily;
        // The local name goes with the target's former content, so the record has to be registered
        // again after an assignment. Self-assignment skips this and keeps the name.
        m_strLocalFamilyName.clear();
        m_strCategory = other.m_strCategory;
        m_lsSubsets = other.m_lsSubsets;
        m_lsVariants = other.m_lsVariants;
        m_mapFiles = other.m_mapFiles;
    }
    return *this;
}

MUGoogleFontInfo::~MUGoogleFontInfo() = default;

MUGoogleFontInfo* MUGoogleFontInfo::clone() const
{
    return new MUGoogleFontInfo(*this);
}

// Expects a fresh record: subsets and variants are appended, so a second call on the same record
// lists them twice. A missing key leaves its field as it was, a value of the wrong type reads as
// empty, and the result is true either way.
bool MUGoogleFontInfo::parseFromJson(const QJsonObject& joFont)
{
    if (joFont.contains("family"))
        m_strFamily = joFont.value("family").toString();
    if (joFont.contains("category"))
        m_strCategory = joFont.value("category").toString();
    if (joFont.contains("subsets")) {
        const QJsonArray jaSubsets = joFont.value("subsets").toArray();
        for (const QJsonValue& jv : jaSubsets)
            m_lsSubsets.append(jv.toString());
    }
    if (joFont.contains("variants")) {
        const QJsonArray jaVariants = joFont.value("variants").toArray();
        for (const QJsonValue& jv : jaVariants)
            m_lsVariants.append(jv.toString());
    }
    if (joFont.contains("files")) {
        const QJsonObject joFiles = joFont.value("files").toObject();
        // Has to come after the variants are read, because only files of listed variants are taken
        // over.
        for (const QString& strVariant : qAsConst(m_lsVariants)) {
            if (joFiles.contains(strVariant))
                m_mapFiles[strVariant] = joFiles.value(strVariant).toString();
        }
    }
    return true;
}

// Leaves out the local family name, which holds for one registration only. A variant without a
// file address stays in "variants" but gets no entry in "files".
bool MUGoogleFontInfo::serializeToJson(QJsonObject& joFont) const
{
    joFont.insert("family", m_strFamily);
    joFont.insert("category", m_strCategory);
    joFont.insert("subsets", QJsonArray::fromStringList(m_lsSubsets));
    joFont.insert("variants", QJsonArray::fromStringList(m_lsVariants));
    QJsonObject joFiles;
    for (const QString& strVariant : m_lsVariants) {
        auto it = m_mapFiles.constFind(strVariant);
        if (it != m_mapFiles.constEnd())
            joFiles.insert(strVariant, it.value());
    }
    joFont.insert("files", joFiles);
    return true;
}

// Tries "regular", "400" and "500" in that order before falling back to the first listed variant.
// With bEmptyForRegular a regular variant gives an empty string, so that the caller adds no
// variant suffix.
QString MUGoogleFontInfo::getSuitableVariantForGoogleFontInfo(bool bEmptyForRegular) const
{
    if (m_lsVariants.contains("regular"))
        return bEmptyForRegular ? QString("") : QString("regular");
    if (m_lsVariants.contains("400"))
        return "400";
    if (m_lsVariants.contains("500"))
        return "500";
    // A record without variants has nothing to stand for it.
    return m_lsVariants.isEmpty() ? QString() : m_lsVariants.first();
}

// For "Open Sans" with regular, italic and 700italic the result is "Open+Sans:400,i,700i".
QString MUGoogleFontInfo::getQueryWithAllVariants() const
{
    QString strQuery = m_strFamily;
    strQuery.replace(' ', '+');
    if (strQuery.isEmpty())
        return strQuery;
    QStringList lsEntries;
    for (const QString& strVariant : m_lsVariants) {
        QString strEntry = strVariant;
        strEntry.replace("italic", "i");
        lsEntries.append(strVariant == "regular" ? QString("400") : strEntry);
    }
    const QString strList = lsEntries.join(',');
    // A lone 400 is what a family name without a list stands for, so the suffix is dropped.
    if (!strList.isEmpty() && strList != "400")
        strQuery += ":" + strList;
    return strQuery;
}

namespace {

// Strips the style words and compares the rest as a number: "700italic" leaves 700 and is bold,
// "500" is bold too, while "regular" leaves no number and is not.
bool isBoldVariant(const QString& strVariant)
{
    QString strWeight = strVariant;
    strWeight.remove("regular");
    strWeight.remove("italic");
    bool bOk = false;
    const int nWeight = strWeight.toInt(&bOk, 10);
    return (bOk && nWeight > 400) || strVariant.contains("700");
}

} // namespace

// Builds the comma-separated variants that cover the wanted styles. With regular, italic, 700 and
// 700italic, bold without italic gives "400,700"; bold and italic together give "400,i,700,700i".
QString MUGoogleFontInfo::getStringCombinedStyleVariantToExport(bool bBold, bool bItalic) const
{
    QString strResult;
    bool bEmitted = false;
    for (int i = 0; i < m_lsVariants.size(); ++i) {
        const QString& strVariant = m_lsVariants.at(i);
        const bool bVariantBold = isBoldVariant(strVariant);
        const bool bVariantItalic = strVariant.contains("italic");
        QString strEntry;
        // Stays false for a variant that fits no branch below, such as an upright 300, which is
        // then left out.
        bool bEmit = false;
        // Regular goes in whatever the flags say, so the plain face is loaded beside the styled
        // ones.
        if (strVariant == "regular") {
            strEntry = "400";
            bEmit = true;
        } else if (bVariantBold && !bVariantItalic) {
            strEntry = strVariant;
            bEmit = bBold;
        } else if (bVariantBold && bVariantItalic) {
            strEntry = QString(strVariant).replace("italic", "i");
            bEmit = bBold && bItalic;
        } else if (bVariantItalic) {
            strEntry = QString(strVariant).replace("italic", "i");
            bEmit = bItalic;
        }
        if (!bEmit)
            continue;
        bEmitted = true;
        strResult += strEntry;
        // The comma depends on the position in the full list, not on what follows being emitted.
        // If the later variants are skipped a comma is left over, which is cut off after the loop.
        if (i != m_lsVariants.size() - 1)
            strResult += ",";
    }
    // A family offering only 300 ends up here and exports "300", so the link still names a variant
    // that exists.
    if (!bEmitted)
        return getSuitableVariantForGoogleFontInfo(true);
    if (strResult.endsWith(','))
        strResult.chop(1);
    // An empty result tells the caller to write the family name without a variant list.
    if (strResult == "400")
        strResult.clear();
    return strResult;
}

// Works on UTF-8 bytes, so one character can give several escapes: "é" becomes "%C3%A9".
QString MUGoogleFontInfo::encodeQueryItem(const QString& strText)
{
    QString strOut;
    const QByteArray baUtf8 = strText.toUtf8();
    for (const char c : baUtf8) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and
        // give wrong hex digits.
        const uchar u = static_cast<uchar>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            strOut += QChar(u);
        else if (u == ' ')
            strOut += '+';
        else
            strOut += QString("%%1").arg(u, 2, 16, QChar('0')).toUpper();
    }
    return strOut;
}

QString MUGoogleFontInfo::getStringIncludeHeaderGoogleFont(const QString& strStyleSheetBase,
                                                           const QList<const MUGoogleFontInfo*>& lsFonts,
                                                           const QList<MUGoogleFontFace>& lsFaces)
{
    if (lsFaces.isEmpty())
        return QString();
    // Without a configured service a page would ask its own server for "/css".
    const QUrl urlBase(strStyleSheetBase.trimmed(), QUrl::StrictMode);
    if (!urlBase.isValid() || urlBase.host().isEmpty()
        || !(urlBase.scheme() == "https" || urlBase.scheme() == "http"))
        return QString();

    // Collects each distinct face once and drops faces without a family. The order of the link's
    // families comes from lsFonts, not from this set.
    std::set<MUGoogleFontFace> setFaces;
    for (const MUGoogleFontFace& face : lsFaces) {
        if (!face.strFamily.isEmpty())
            setFaces.insert(face);
    }

    QString strBase = strStyleSheetBase.trimmed();
    while (strBase.endsWith('/'))
        strBase.chop(1);

    QStringList lsItems;
    for (const MUGoogleFontInfo* pInfo : lsFonts) {
        if (!pInfo || pInfo->m_strFamily.isEmpty())
            continue;
        bool bFound = false;
        bool bBold = false;
        bool bItalic = false;
        // Merges the flags over all faces of the family. One bold face and one separate italic
        // face therefore set both flags and also request the bold italic variant.
        for (const MUGoogleFontFace& face : setFaces) {
            if (face.strFamily != pInfo->m_strFamily)
                continue;
            bFound = true;
            bBold = bBold || face.bBold;
            bItalic = bItalic || face.bItalic;
        }
        if (!bFound)
            continue;
        QString strItem = encodeQueryItem(pInfo->m_strFamily);
        const QString strVariants = pInfo->getStringCombinedStyleVariantToExport(bBold, bItalic);
        if (!strVariants.isEmpty()) {
            // Encodes the variants one by one so that the commas between them stay separators;
            // encoding the joined text would turn them into "%2C".
            QStringList lsVariants = strVariants.split(',');
            for (QString& strVariant : lsVariants)
                strVariant = encodeQueryItem(strVariant);
            strItem += ":" + lsVariants.join(',');
        }
        lsItems.append(strItem);
    }

    // The items are already percent-encoded, so a "|" inside a family name cannot be mistaken for
    // the separator added here.
    const QString strHref = strBase + "/css?family=" + lsItems.join('|');
    return "<link href = \"" + strHref.toHtmlEscaped() + "\" rel = \"stylesheet\">";
}
