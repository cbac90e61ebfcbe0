#pragma once

#include "model/elements/muelementproperty.h"
#include "model/resources/muwebsafefonts.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>

// One font face that exported text needs: the export embeds or links each
// distinct face once.
struct MUExportedFontInfo
{
    MUExportedFontInfo() = default;
    MUExportedFontInfo(const QString &strFamily, bool bBold, bool bItalic)
        : m_strFamily(strFamily), m_bBold(bBold), m_bItalic(bItalic)
    {
    }
    bool operator==(const MUExportedFontInfo &other) const
    {
        return m_strFamily == other.m_strFamily && m_bBold == other.m_bBold && m_bItalic == other.m_bItalic;
    }
    bool operator!=(const MUExportedFontInfo &other) const { return !(*this == other); }
    // Family first, then bold, then italic: the order the export embeds faces in.
    bool operator<(const MUExportedFontInfo &other) const
    {
        if (m_strFamily != other.m_strFamily)
            return m_strFamily < other.m_strFamily;
        if (m_bBold != other.m_bBold)
            return !m_bBold;
        return !m_bItalic && other.m_bItalic;
    }

    QString m_strFamily;
    bool m_bBold = false;
    bool m_bItalic = false;
};

// The colour of text that sets none of its own.
inline const QColor clDefaultTextColor = QColor(67, 67, 67, 255);

// One layout's record of an element that carries text: the inner HTML and
// the default formatting around it. Divs and shapes derive their records
// from it.
class MUTextProperty : public MUElementProperty
{
    Q_OBJECT

public:
    MUTextProperty();
    MUTextProperty(const MUTextProperty &other);
    ~MUTextProperty() override;

    MUElementProperty *clone() const override;
    // Writes the base keys and the "text" object.
    void serialize(QJsonObject &joValues) const override;
    void writeJsonMembers(MUJsonWriter &writer) const override;
    // Adds "txt" (the whole text array) unless a non-base layout overrides
    // none of the text values.
    QList<QString> serializeToExport(QJsonObject &joValues, bool bCanvas, bool bInheritTest,
                                     const MUFontKinds &kinds) override;
    bool parse(const QJsonObject &joValues, MUResourceManager *pResourceManager) override;
    // The record's own face, then one face per font family that the inner
    // HTML's formats name.
    void getExportedFontInfo(QList<MUExportedFontInfo> &lsFonts) const override;
    // Appends the fifteen runtime text values, then the HTML as the pages
    // show it when that differs from the project's: its families with their
    // generic families, as kinds (the document's) gives them. That HTML is
    // made once per text and kinds, not once per call.
    virtual void serializeTextToExport(QJsonArray &jaText, const MUFontKinds &kinds) const;

    // The first family of a comma-separated list by its page name
    // (muPageFamilyName).
    static QString toSingleFontFamily(const QString &strFamily);

    QString m_strInnerHtml;
    QString m_strFontFamily = QStringLiteral("Arial");
    QColor m_clForeground = clDefaultTextColor;
    QColor m_clHighlight = QColor(Qt::transparent);
    int m_nFontSize = 18;
    int m_nTextIndent = 0;
    double m_dLineHeight = 1.2;
    int m_nLetterSpace = 0;
    int m_nWordSpace = 0;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    bool m_bStrikeOut = false;
    Qt::Alignment m_alignH = Qt::AlignHCenter;
    Qt::Alignment m_alignV = Qt::AlignVCenter;

private:
    MUTextProperty &operator=(const MUTextProperty &) = delete;
    // The HTML as the pages show it for kinds; empty when it is the
    // project's HTML itself.
    QString pageHtml(const MUFontKinds &kinds) const;

    // The last page HTML and what it was made from. Texts are written on
    // several threads at once (the parts of a canvas packet): the lock keeps
    // one record's cache whole should two threads ever write it together.
    struct PageHtml {
        bool bMade = false;
        QString strHtml;
        MUFontKinds kinds;
        QString strPageHtml;
    };
    mutable QMutex m_mutexPageHtml;
    mutable PageHtml m_pageHtml;
};
