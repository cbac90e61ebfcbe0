#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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

// The generic families that one document's pages name after its families,
// so that a reader without a face gets one of its kind rather than the
// browser's default: the web-safe table's, then those of the document's own
// web fonts by their catalogue category. A value: it is made from the
// document when a page is written and depends on nothing else.
class MUFontKinds
{
public:
    // Notes a web font of the document; the first note of a family holds.
    // A category without a generic family notes nothing.
    void addWebFont(const QString& strFamily, const QString& strCategory);

    // The generic family to name after a CSS font-family value: the kind of
    // its first family, where the first names may together be one web-safe
    // entry ("Tahoma, Geneva"); sans-serif for a family of no kind known
    // here, so that every engine falls back alike. Empty when the value
    // names a generic family already or names no family.
    QString genericFor(const QString& strFamilies) const;

    bool operator==(const MUFontKinds& other) const { return m_hashWebFonts == other.m_hashWebFonts; }
    bool operator!=(const MUFontKinds& other) const { return !(*this == other); }

private:
    // Lower-case family name, without quotes, to its generic family.
    QHash<QString, QString> m_hashWebFonts;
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
