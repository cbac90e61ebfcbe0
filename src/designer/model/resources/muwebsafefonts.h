#pragma once

#include <QString>
#include <QStringList>

// The web-safe families: faces most readers have, offered in the font lists
// before the installed ones.

// The families in the order the lists show them; "Tahoma, Geneva" is one
// entry.
QStringList muWebSafeFontFamilies();

// The CSS font-family value the pages get for a family: quoted as
// IUtils::addBracketStringFontFamily quotes it, and a web-safe family
// followed by its generic family ("'Georgia', serif"), so that a reader
// without the face gets one of its kind rather than the browser's default.
// Other families, and lists the author wrote, are left as they are.
QString muPageFontFamily(const QString& strFamily);
