#pragma once

#include <QString>
#include <QStringList>

// The web-safe families: faces most readers have, offered in the font lists
// before the installed ones.

// The families in the order the lists show them; "Tahoma, Geneva" is one
// entry.
QStringList muWebSafeFontFamilies();

// The CSS font-family value the pages get for a family: quoted as
// IUtils::addBracketStringFontFamily quotes it, and a web-safe family or a
// web font followed by its generic family ("'Georgia', serif"), so that a
// reader without the face gets one of its kind rather than the browser's
// default. Other families, and lists the author wrote, are left as they are.
QString muPageFontFamily(const QString& strFamily);

// The generic family of a family the lists know (a web-safe family, or a web
// font whose category was seen); empty for any other.
QString muGenericFontFamily(const QString& strFamily);

// The generic family for a web-font catalogue category ("serif",
// "sans-serif", "monospace", "handwriting", "display"); empty for another.
QString muGenericForWebFontCategory(const QString& strCategory);

// Notes a web font's catalogue category for the pages; any thread. A
// family's category is the service's, the same in every project.
void muNoteWebFontCategory(const QString& strFamily, const QString& strCategory);

// Rich-text HTML as the pages get it: each font-family a style attribute
// names (and each face of a <font> tag) is followed by its generic family,
// as muPageFontFamily does. Everything else is left as it is, byte for byte.
QString muPageFontHtml(const QString& strHtml);
