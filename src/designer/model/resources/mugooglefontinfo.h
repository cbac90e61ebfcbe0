#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One font face that exported texts use: family plus bold and italic flags.
struct MUGoogleFontFace {
    QString strFamily;
    bool bBold = false;
    bool bItalic = false;

    bool operator<(const MUGoogleFontFace& other) const;
    bool operator==(const MUGoogleFontFace& other) const;
};

// Record of one family of the web-font service: name, category, subsets,
// style variants and one font-file address per variant.
class MUGoogleFontInfo
{
public:
    MUGoogleFontInfo();
    MUGoogleFontInfo(const MUGoogleFontInfo& other);
    MUGoogleFontInfo& operator=(const MUGoogleFontInfo& other);
    ~MUGoogleFontInfo();

    MUGoogleFontInfo* clone() const;

    bool parseFromJson(const QJsonObject& joFont);
    bool serializeToJson(QJsonObject& joFont) const;

    QString getSuitableVariantForGoogleFontInfo(bool bEmptyForRegular) const;
    QString getQueryWithAllVariants() const;
    QString getStringCombinedStyleVariantToExport(bool bBold, bool bItalic) const;

    // The style-sheet link element that makes an exported page load the web
    // fonts its texts use. lsFonts are the live web-font records in resource
    // id order, lsFaces the faces the texts use. Family names and variants
    // come from remote data, so they are percent-encoded and the address is
    // HTML-escaped. Empty when no face is given or the base is no http(s)
    // address.
    static QString getStringIncludeHeaderGoogleFont(const QString& strStyleSheetBase,
                                                    const QList<const MUGoogleFontInfo*>& lsFonts,
                                                    const QList<MUGoogleFontFace>& lsFaces);
    // Percent-encodes everything but ASCII letters and digits; blank → "+".
    static QString encodeQueryItem(const QString& strText);

    QString getFamily() const { return m_strFamily; }
    void setFamily(const QString& strFamily) { m_strFamily = strFamily; }
    QString getLocalFamilyName() const { return m_strLocalFamilyName; }
    void setLocalFamilyName(const QString& strName) { m_strLocalFamilyName = strName; }
    QString getCategory() const { return m_strCategory; }
    void setCategory(const QString& strCategory) { m_strCategory = strCategory; }
    QStringList getSubsets() const { return m_lsSubsets; }
    void setSubsets(const QStringList& lsSubsets) { m_lsSubsets = lsSubsets; }
    QStringList getVariants() const { return m_lsVariants; }
    void setVariants(const QStringList& lsVariants) { m_lsVariants = lsVariants; }
    QMap<QString, QString> getFiles() const { return m_mapFiles; }
    void setFiles(const QMap<QString, QString>& mapFiles) { m_mapFiles = mapFiles; }

    QString m_strFamily;
    QString m_strLocalFamilyName;
    QString m_strCategory;
    QStringList m_lsSubsets;
    QStringList m_lsVariants;
    QMap<QString, QString> m_mapFiles;
};
