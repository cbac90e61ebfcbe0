#pragma once

#include <QString>
#include <QStringList>

// Installed fonts, found through fontconfig.

// Whether a font family counts as installed. Families outside the Nanum
// group always count as installed; a Nanum family only when the installed
// families hold exactly that name. bRefresh reloads the installed list.
bool muFontAvailable(QString family, bool refresh);
// The installed family names, cached for the process; bRefresh reloads them.
QStringList muInstalledFontFamilies(bool bRefresh = false);
// The installed font file a page can use (TrueType or OpenType, CFF
// outlines included) that best matches the family (or the font's full or
// PostScript name) with the given traits; empty when no such file has that
// name, even where a Type 1 file of the family is installed.
QString muFindInstalledFontFile(const QString& strFamily, bool bBold, bool bItalic);
// The CSS generic family ("serif", "sans-serif", "monospace", "cursive",
// "fantasy") that the family's installed font declares in its own tables:
// fixed pitch (or advances fontconfig found equal) first, then its OS/2
// class, then its PANOSE kind. Empty when the family is not installed or
// its font declares no kind. Reads the font file on every call.
QString muInstalledFontGeneric(const QString& strFamily);
// Writes the installed font of the family with those traits to strOutPath
// as WOFF 1.0, through MUSafeWrite below base (by default the file's own
// folder), into a folder that exists; true when the file was written.
bool muConvertToWoffFont(const QString& family, const QString& outPath, bool bold, bool italic,
                         const QString& base = QString());
