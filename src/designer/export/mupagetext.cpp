/*
 * Turns given strings into new ones and keeps nothing between calls except the compiled patterns
 * of declaredNames. The functions do not call one another, so their order is the caller's to
 * choose. jsStringBody, htmlAttribute and percentEncodePath each encode their own escape character
 * as well, so a value must pass through the one it needs exactly once. fillTemplate puts values in
 * as they are given: whatever escaping a value needs has to be done before it goes into a row.
 */
#include "export/mupagetext.h"

#include <QRegularExpression>
#include <QUrl>

namespace MUPageText {

QString jsStringBody(const QString &strText)
{
    QString strOut;
    strOut.reserve(strText.size() + 8);
    // One pass over the input means an added backslash is never itself escaped: a line feed gives
    // \n, while a backslash followed by the letter n gives \\n.
    for (const QChar ch : strText) {
        switch (ch.unicode()) {
        case '\\': strOut += QLatin1String("\\\\"); break;
        case '\'': strOut += QLatin1String("\\'"); break;
        case '"': strOut += QLatin1String("\\\""); break;
        case '\n': strOut += QLatin1String("\\n"); break;
        case '\r': strOut += QLatin1String("\\r"); break;
        // Before ECMAScript 2019 these two separators ended a line inside a string literal, just
        // as a raw line feed does.
        case 0x2028: strOut += QLatin1String("\\u2028"); break;
        case 0x2029: strOut += QLatin1String("\\u2029"); break;
        default: strOut += ch; break;
        }
    }
    return strOut;
}

QString inlineScriptSafe(const QString &strScript)
{
    QString strOut;
    strOut.reserve(strScript.size() + 8);
    const int nSize = strScript.size();
    for (int i = 0; i < nSize; ++i) {
        const QChar ch = strScript.at(i);
        strOut += ch;
        if (ch != QLatin1Char('<'))
            continue;
        // The "<" is already out, so the backslash lands behind it and the rest is copied by later
        // rounds with its case kept: "</SCRIPT" gives "<\/SCRIPT". Near the end midRef returns a
        // shorter piece, which matches neither text.
        if (strScript.midRef(i + 1, 7).compare(QLatin1String("/script"), Qt::CaseInsensitive) == 0)
            strOut += QLatin1Char('\\');
        else if (strScript.midRef(i + 1, 3) == QLatin1String("!--"))
            strOut += QLatin1Char('\\');
    }
    return strOut;
}

QString htmlAttribute(const QString &strText)
{
    QString strOut;
    strOut.reserve(strText.size());
    for (const QChar ch : strText) {
        switch (ch.unicode()) {
        // Text that already holds references is escaped again: "&lt;" gives "&amp;lt;", which the
        // page shows as "&lt;".
        case '&': strOut += QLatin1String("&amp;"); break;
        case '<': strOut += QLatin1String("&lt;"); break;
        case '>': strOut += QLatin1String("&gt;"); break;
        case '"': strOut += QLatin1String("&quot;"); break;
        case '\'': strOut += QLatin1String("&#39;"); break;
        default: strOut += ch; break;
        }
    }
    return strOut;
}

QString percentEncodePath(const QString &strPath)
{
    // Empty parts are kept, so leading, trailing and doubled slashes survive: "/a b/" splits into
    // "", "a b" and "" and gives "/a%20b/". A "%" is encoded too, so "%20" gives "%2520".
    const QStringList lsParts = strPath.split(QLatin1Char('/'));
    QStringList lsEncoded;
    lsEncoded.reserve(lsParts.size());
    for (const QString &strPart : lsParts)
        lsEncoded << QString::fromLatin1(QUrl::toPercentEncoding(strPart));
    return lsEncoded.join(QLatin1Char('/'));
}

QString stripJsComments(const QString &strScript)
{
    enum State { Code, Line, Block };
    State eState = Code;
    QString strOut;
    strOut.reserve(strScript.size());
    // For an empty script this is -1 and the loop does not run. The i < nLast tests below keep the
    // look at i + 1 inside the string.
    const int nLast = strScript.size() - 1;
    for (int i = 0; i <= nLast; ++i) {
        const QChar ch = strScript.at(i);
        switch (eState) {
        case Code:
            // A "/" at the very end opens nothing and stays.
            if (ch == QLatin1Char('/') && i < nLast && strScript.at(i + 1) == QLatin1Char('/'))
                eState = Line;
            else if (ch == QLatin1Char('/') && i < nLast && strScript.at(i + 1) == QLatin1Char('*'))
                eState = Block;
            else
                strOut += ch;
            break;
        case Line:
            if (ch == QLatin1Char('\n'))
                eState = Code;
            break;
        case Block:
            // The "*" of the opening "/*" may close it too: "/*/" is a
            // whole comment.
            if (ch == QLatin1Char('*') && i < nLast && strScript.at(i + 1) == QLatin1Char('/')) {
                // Steps over the closing "/", which would otherwise be read as code and copied or
                // taken as the start of another comment.
                ++i;
                eState = Code;
            }
            break;
        }
    }
    return strOut;
}

QStringList declaredNames(const QString &strScript)
{
    // The lookbehind rejects a keyword that is the tail of a longer identifier, such as
    // "myfunction"; the optional "*" admits generators.
    static const QRegularExpression s_reSingle(
        QStringLiteral("(?<![\\w$])(?:function|class)\\s*\\*?\\s*([A-Za-z_$][\\w$]*)"));
    static const QRegularExpression s_reList(
        QStringLiteral("(?<![\\w$.])(?:var|let|const)\\s+([^;\\n]*)"));
    static const QRegularExpression s_reName(QStringLiteral("^\\s*([A-Za-z_$][\\w$]*)\\s*(?:=|$)"));
    QStringList lsNames;
    auto it = s_reSingle.globalMatch(strScript);
    while (it.hasNext())
        lsNames << it.next().captured(1);
    it = s_reList.globalMatch(strScript);
    while (it.hasNext()) {
        // Only parts that start with a name and "=" (or end) are declared
        // names; a comma inside a value gives no name.
        for (const QString &strPart : it.next().captured(1).split(QLatin1Char(','))) {
            const QRegularExpressionMatch m = s_reName.match(strPart);
            if (m.hasMatch())
                lsNames << m.captured(1);
        }
    }
    // The first occurrence stays. Function and class names come ahead of the var, let and const
    // names, wherever they stand in the script.
    lsNames.removeDuplicates();
    return lsNames;
}

QString fillTemplate(const QString &strTemplate, const QVector<Placeholder> &vecRows)
{
    struct Piece
    {
        QString strText;
        ValueKind eKind;
    };
    // The text is held as pieces that remember their kind, since a flat string could not tell a
    // later row which parts it may search.
    QVector<Piece> vecPieces{{strTemplate, ValueKind::Plain}};
    for (const Placeholder &row : vecRows) {
        // An empty name would be found at nFrom again and again without moving it on, and the
        // search below would never end.
        if (row.strName.isEmpty())
            continue;
        QVector<Piece> vecNext;
        for (const Piece &piece : qAsConst(vecPieces)) {
            const bool bSearched = piece.eKind == ValueKind::Plain
                                   || (piece.eKind == ValueKind::Text && row.eKind == ValueKind::Text);
            if (!bSearched) {
                vecNext << piece;
                continue;
            }
            int nFrom = 0;
            int nAt;
            while ((nAt = piece.strText.indexOf(row.strName, nFrom)) >= 0) {
                vecNext << Piece{piece.strText.mid(nFrom, nAt - nFrom), piece.eKind}
                        << Piece{row.strValue, row.eKind};
                // The search goes on behind the name in the old piece and never enters the value
                // just inserted, so a value containing its own name is not expanded again by this
                // row.
                nFrom = nAt + row.strName.size();
            }
            vecNext << Piece{piece.strText.mid(nFrom), piece.eKind};
        }
        // Neighbouring plain text is joined again, so that a later row also
        // finds a name that a plain value completes with the text beside it.
        vecPieces.clear();
        // With the row "X" to "{" (Plain), "XY}" becomes "", "{" and "Y}". The empty piece is
        // dropped and the others join to "{Y}", which a later row can find. An empty Text or
        // Generated piece is kept and still separates the plain text on its two sides.
        for (const Piece &piece : qAsConst(vecNext)) {
            if (piece.eKind == ValueKind::Plain && !vecPieces.isEmpty() && vecPieces.last().eKind == ValueKind::Plain)
                vecPieces.last().strText += piece.strText;
            else if (piece.eKind != ValueKind::Plain || !piece.strText.isEmpty())
                vecPieces << piece;
        }
    }
    QString strOut;
    for (const Piece &piece : qAsConst(vecPieces))
        strOut += piece.strText;
    return strOut;
}

} // namespace MUPageText
