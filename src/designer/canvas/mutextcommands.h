#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>

// The commands the canvas page carries out on the selection of the text
// being edited (MUCanvas::execTextCommand), the forms of
// their values, and the format report the page sends back
// (onTextFormatChanged). The page matches names without regard to case and
// ignores names it does not know.
namespace MUTextCommands {

// Commands without a value.
inline constexpr char JustifyLeft[] = "justifyleft";
inline constexpr char JustifyCenter[] = "justifycenter";
inline constexpr char JustifyRight[] = "justifyright";
inline constexpr char JustifyFull[] = "justifyfull";
inline constexpr char Bold[] = "bold";
inline constexpr char Italic[] = "italic";
inline constexpr char Underline[] = "underline";
inline constexpr char StrikeThrough[] = "strikethrough";
inline constexpr char SuperScript[] = "superScript";
inline constexpr char SubScript[] = "subscript";
inline constexpr char Indent[] = "indent";
inline constexpr char Outdent[] = "outdent";
inline constexpr char BulletList[] = "insertunorderedlist";
inline constexpr char NumberedList[] = "insertorderedlist";
inline constexpr char RemoveFormat[] = "RemoveFormat";
inline constexpr char SelectAllAfterSet[] = "selectall";
inline constexpr char SelectAll[] = "selectAll";
inline constexpr char Copy[] = "copy";
inline constexpr char Cut[] = "cut";
inline constexpr char Delete[] = "delete";

// Commands with a value (the helper that writes it in brackets).
inline constexpr char ListStyleType[] = "changeliststyletype"; // a CSS list style name ("disc", "decimal")
inline constexpr char FontName[] = "fontname";                 // a family; the canvas adds its kind
inline constexpr char FontSize[] = "fontsize";                 // pxValue
inline constexpr char ForeColor[] = "forecolor";               // colorValue
inline constexpr char BackColor[] = "backcolor";               // colorValue
inline constexpr char InsertHtml[] = "insertHTML";             // characterValue
inline constexpr char InsertContent[] = "mceInsertContent";    // linkValue
inline constexpr char SetContent[] = "mceSetContent";          // the whole HTML, trimmed
inline constexpr char PasteHtml[] = "pasteHTML";               // the clipboard's HTML
inline constexpr char InsertText[] = "insertText";             // plain text, never read as HTML
inline constexpr char WordSpace[] = "wordspace";               // pxValue
inline constexpr char LetterSpace[] = "letterspace";           // pxValue
inline constexpr char TextIndent[] = "textindent";             // pxValue
inline constexpr char LineHeight[] = "lineheight";             // lineHeightValue

// "rgba(255, 0, 0, 0.501961)": alpha / 255 with six significant digits.
QString colorValue(const QColor &color);
// "14px".
QString pxValue(int nPx);
// The multiple of a line height in percent: 120 gives "1.2".
QString lineHeightValue(int nPercent);
// A single family in single quotes ('Open Sans'; double quotes dropped),
// unless it holds one already; a list with fallbacks as it is.
QString fontFamilyValue(const QString &strFamily);
// "&#8364;" for the code point 8364.
QString characterValue(int nCodePoint);
// <a href="address">text</a>, both escaped.
QString linkValue(const QString &strAddress, const QString &strText);

// A key sequence in portable text ("Ctrl+Shift+L", "Ctrl+K, Ctrl+B") in
// the page's pattern form ("meta+shift+l", "meta+k+b").
QString normalizeShortcutPattern(const QString &strSequence);

} // namespace MUTextCommands

// The page's report of the format at the selection. Missing keys read as
// zero, false or empty.
struct MUTextFormatReport {
    QColor foreground;
    QColor background;
    QString fontName; // double quotes removed
    int fontSize = 0; // px; -1 when the selection mixes sizes
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool superscript = false;
    bool subscript = false;
    int alignment = 0; // 1 left, 2 right, 4 centre, 8 justify
    int wordSpace = 0;
    int letterSpace = 0;
    double lineHeight = 0; // multiple of the font size
    int textIndent = 0;
    bool canCopy = false;
    QString selection; // the selected words as plain text; empty when none

    static MUTextFormatReport fromJson(const QJsonObject &jo);
};
