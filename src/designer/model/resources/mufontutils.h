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
// The installed font file that best matches the family (or the font's full
// or PostScript name) with the given traits; empty when no installed font
// has that name.
QString muFindInstalledFontFile(const QString& strFamily, bool bBold, bool bItalic);
// Writes the installed font of the family with those traits to strOutPath
// as WOFF 1.0, through MUSafeWrite below base (by default the file's own
// folder), into a folder that exists; true when the file was written.
bool muConvertToWoffFont(const QString& family, const QString& outPath, bool bold, bool italic,
                         const QString& base = QString());
