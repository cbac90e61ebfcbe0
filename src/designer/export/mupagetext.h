#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Text helpers of the exported page set: escaping for the places project
// data lands in (JavaScript strings, inline scripts, HTML attributes,
// addresses) and the template filling of the entry page.
namespace MUPageText {

// The body of a JavaScript string literal (without its quotes) that reads
// back as strText: backslashes, both quote characters, line breaks and the
// two Unicode line separators are escaped; an apostrophe becomes \'.
QString jsStringBody(const QString &strText);

// Text safe to stand inside an inline <script> element: every "</script"
// (in any case) becomes "<\/script" and every "<!--" "<\!--", both of which
// read the same inside a JavaScript string or regular expression.
QString inlineScriptSafe(const QString &strScript);

// &, <, >, " and ' as character references: text that reads back as
// strText in element text and in a quoted attribute value alike.
QString htmlAttribute(const QString &strText);

// Each "/"-separated part percent-encoded on its own; unreserved characters
// (letters, digits, "-", ".", "_", "~") stay, so plain names are unchanged.
QString percentEncodePath(const QString &strPath);

// strScript without its // and /* */ comments. The scan knows nothing of
// strings or regular expressions: every "//" or "/*" opens a comment, a line
// comment takes its line feed with it, and a comment still open at the end
// runs to the end.
QString stripJsComments(const QString &strScript);

// The names a script declares with var, let, const, function or class,
// including further names of a var/let/const list.
QStringList declaredNames(const QString &strScript);

// What a placeholder's value is, which decides what later rows do with it.
enum class ValueKind {
    // Searched by every later row, also across its borders with the text
    // beside it.
    Plain,
    // Plain text escaped for the page (htmlAttribute): searched only by
    // later Text rows and only within itself, so that no markup of another
    // row lands inside it.
    Text,
    // Markup and scripts built by the export: no later row searches it.
    Generated,
};

// One placeholder of a template and what it is replaced with.
struct Placeholder
{
    QString strName;
    QString strValue;
    ValueKind eKind = ValueKind::Plain;
};

// Replaces every occurrence of each row's name, row after row, in the text
// the previous rows produced, as the rows' kinds allow.
QString fillTemplate(const QString &strTemplate, const QVector<Placeholder> &vecRows);

} // namespace MUPageText
