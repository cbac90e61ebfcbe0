#pragma once

#include <QString>

class MUGoogleFontInfo;

// What the web-fonts dialog asks of a catalogue record: the filters of its
// list, the style names of its variants and the script it sends to the
// preview page.
namespace MUWebFontCatalogue {

// The category a record must contain for the category box's entry: 1
// "serif", 2 "sans-serif", 3 "display", 4 "handwriting", 5 "monospace";
// empty (no filter) for "All" and anything else.
QString categoryKey(int nIndex);
// The subset a record must list for a script entry ("Latin extended" gives
// "latin-ext"); empty for the entry at index 0 ("All").
QString scriptKey(int nIndex, const QString& strEntryText);
// A record the list may show: it has a family, a category and subsets.
bool isListable(const MUGoogleFontInfo* pInfo);
// Whether a listable record passes the search text (case-insensitive part
// of the family), the category key (part of the record's category, so
// "serif" also passes "sans-serif") and the script key (one subset exactly).
bool matches(const MUGoogleFontInfo* pInfo, const QString& strSearch, const QString& strCategoryKey,
             const QString& strScriptKey);
// The value the preview page takes for a variant: family, ":" and variant,
// or the family alone for an empty variant.
QString pageValue(const QString& strFamily, const QString& strVariant);

} // namespace MUWebFontCatalogue

// The style name of a variant: "700italic" is "Bold Italic", "700" is
// "Bold " (weight names end with a blank), "regular" is "Regular".
QString styleNameFromVariant(const QString& strVariant);
// The preview page call setElementStyle('name', 'value'). Both texts come
// from the catalogue, so each is escaped to stay inside its string literal.
QString generateStringScript(const QString& strName, const QString& strValue);
