#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// The web-safe families: faces most readers have, offered in the font lists
// before the installed ones.

// The families in the order the lists show them; "Tahoma, Geneva" is one
// entry.
QStringList muWebSafeFontFamilies();

// One family's name as pages and font look-ups know it: without the quotes
// around it and without the foundry QFontDatabase adds to a family that
// several foundries install ("URW Gothic [UKWN]" is "URW Gothic").
QString muPageFamilyName(const QString& strFamily);

// The generic family for a web-font catalogue category ("serif",
// "sans-serif", "monospace", "handwriting", "display"); empty for another.
QString muGenericForWebFontCategory(const QString& strCategory);

// The generic families of installed families, as each family's own font
// declares it (muInstalledFontGeneric): read from the font when a page
// first names the family, then kept. A fact of the fonts one document
// uses, so each document keeps its own table; nothing else fills it. Any
// thread.
class MUInstalledFontKinds
{
public:
    // The generic family of the family (a page name, any case); empty when
    // it is not installed or its font declares no kind.
    QString genericFor(const QString& strFamily) const;

private:
    mutable QMutex m_mutex;
    // Lower-case family name to its generic family, empty ones included.
    mutable QHash<QString, QString> m_hashKinds;
};

// The generic families that one document's pages name after its families,
// so that a reader without a face gets one of its kind rather than the
// browser's default: the web-safe table's, then those of the document's own
// web fonts by their catalogue category, then the kind an installed
// family's own font declares. A value: it is made from the document when a
// page is written.
class MUFontKinds
{
public:
    // Notes a web font of the document; the first note of a family holds.
    // A category without a generic family notes nothing.
    void addWebFont(const QString& strFamily, const QString& strCategory);
    // The document's table of installed families' kinds; none: every
    // installed family counts as declaring no kind.
    void setInstalledFonts(std::shared_ptr<const MUInstalledFontKinds> pInstalled)
    {
        m_pInstalled = std::move(pInstalled);
    }

    // The generic family to name after a CSS font-family value: the kind of
    // its first family, where the first names may together be one web-safe
    // entry ("Tahoma, Geneva"); sans-serif for a family of no kind known
    // here, so that every engine falls back alike. Empty when the value
    // names a generic family already or names no family.
    QString genericFor(const QString& strFamilies) const;

    bool operator==(const MUFontKinds& other) const
    {
        return m_hashWebFonts == other.m_hashWebFonts && m_pInstalled == other.m_pInstalled;
    }
    bool operator!=(const MUFontKinds& other) const { return !(*this == other); }

private:
    // Lower-case family name, without quotes, to its generic family.
    QHash<QString, QString> m_hashWebFonts;
    std::shared_ptr<const MUInstalledFontKinds> m_pInstalled;
};

// The CSS font-family value the pages get for a family: each family by its
// page name (muPageFamilyName), quoted as IUtils::addBracketStringFontFamily
// quotes it, followed by its generic family ("'Georgia', serif"); a list
// that names a generic family gets none.
QString muPageFontFamily(const QString& strFamily, const MUFontKinds& kinds);

// Rich-text HTML as the pages get it: each font-family declaration of a
// style attribute, and the face of each <font> tag, names its families by
// their page names and is followed by its generic family as
// muPageFontFamily does. Nothing else changes, byte for byte: no text, no
// other attribute, no tag. One pass over the text: tags and attributes as
// an HTML parser reads them (quoted either way or not at all; comments and
// the raw text of script, style and the like are no tags), quote
// characters written as entities taken as quotes.
QString muPageFontHtml(const QString& strHtml, const MUFontKinds& kinds);
