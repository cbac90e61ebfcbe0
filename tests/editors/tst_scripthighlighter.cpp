/*
 * Checks the script highlighter by reading its results back from the text blocks of a document.
 * Each test attaches a highlighter and loads a text. colourCodes() then turns the format ranges
 * into one letter per character, so an expected row can be read against its source text. Other
 * tests look at the number each block passes on to the next line, the brace offsets stored with
 * the block, the search marks, and the word lists and colours that can be replaced.
 */
#include "testregistry.h"
#include "editors/muscripthighlighter.h"
#include "editors/mutextblockdata.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace {

// One letter per character for the colour the highlighter gave it: "." none,
// c comment, n number, s string, o operator, k keyword, b built-in, m a
// search mark; lines are joined with "\n".
QString colourCodes(QTextDocument const& document)
{
    // The keys are the highlighter's default colours. A colour missing here comes out as "?", so
    // changing a default makes the rows fail instead of passing unnoticed.
    const QHash<QString, QChar> letters = {{"#808080", 'c'}, {"#008000", 'n'}, {"#800000", 's'},
                                           {"#808000", 'o'}, {"#000080", 'k'}, {"#008080", 'b'}};
    QStringList lsLines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length includes its paragraph separator: "abc" has length 4 but needs three
        // letters.
        QString strCodes(block.length() - 1, QLatin1Char('.'));
        for (QTextLayout::FormatRange const& range : block.layout()->formats()) {
            QChar code = QLatin1Char('?');
            // The background is tested first because a mark also sets a text colour, which is not
            // in the table and would give "?".
            if (range.format.background().style() != Qt::NoBrush)
                code = QLatin1Char('m');
            else if (range.format.hasProperty(QTextFormat::ForegroundBrush))
                code = letters.value(range.format.foreground().color().name(), QLatin1Char('?'));
            for (int i = range.start; i < range.start + range.length && i < strCodes.size(); ++i)
                strCodes[i] = code;
        }
        lsLines << strCodes;
    }
    return lsLines.join(QLatin1Char('\n'));
}

// With the plain-text layout of the code editor: a document without a layout
// reports no changes to its highlighter.
void load(QTextDocument& document, QString const& strText)
{
    // The layout is installed once per document; later loads reuse it. The document takes
    // ownership of it.
    if (!qobject_cast<QPlainTextDocumentLayout*>(document.documentLayout()))
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setPlainText(strText);
}

} // namespace

class TestScriptHighlighter : public QObject
{
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void blockStatesAndBraces_data();
    void blockStatesAndBraces();
    void marks_data();
    void marks();
    void wordListsAndColours();
    void editorOnlyComponentsHaveNoColour_data();
    void editorOnlyComponentsHaveNoColour();
};

// Each row pairs a text with its expected letters, which line up one to one with the characters.
void TestScriptHighlighter::colours_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<QString>("strCodes");

    // No second slash follows, so everything from the slash to the line end stays uncoloured,
    // including "+" and ";". The open expression does not reach the next line, where "var" is a
    // keyword again.
    QTest::newRow("division opens an unclosed expression") << "x = a / b + c;\nvar y"
                                                          << "..o...........\nkkk..";
    // The six characters from slash to slash take the string colour; the flag "g" after them does
    // not, and ";" is an operator again.
    QTest::newRow("closed expression") << "r = /a{1}/g;" << "..o.ssssss.o";
    // Without a closing quote the string gets no colour, and the next line starts afresh with a
    // number.
    QTest::newRow("unterminated string") << "s = 'abc\n1" << "..o.....\nn";
    QTest::newRow("escaped quote stays inside") << "'a\\'b' + 1" << "ssssss.o.n";
    QTest::newRow("escaped backslash leaves it open") << "\"a\\\\\" + 1" << ".........";
    QTest::newRow("empty string") << "''+\"\"" << "ssoss";
    QTest::newRow("decimal point") << "3.14" << "nonn";
    QTest::newRow("hexadecimal") << "0x1F" << "n...";
    QTest::newRow("identifier with digit") << "var1 var" << ".....kkk";
    QTest::newRow("dollar") << "$" << "o";
    // A built-in is recognised after a dot too, and the dot itself is an operator.
    QTest::newRow("keywords and built-ins") << "return Math.abs(x)" << "kkkkkk.bbbbobbb...";
    QTest::newRow("case matters") << "Return math" << "...........";
    QTest::newRow("comment opener inside a string") << "'/*' x\nvar" << "ssss..\nkkk";
    QTest::newRow("block comment over lines") << "a /* b\nc {\nd */ e" << "..cccc\nccc\ncccc..";
    QTest::newRow("comment closes on its line") << "/* a */1" << "cccccccn";
    QTest::newRow("line comment") << "x // y {" << "..cccccc";
    QTest::newRow("brackets take no colour") << "{}()[];" << "......o";
    QTest::newRow("operators") << "a+=b-c*d%e" << ".oo.o.o.o.";
    QTest::newRow("non-ASCII letters") << "\u00e9t\u00e9 = 1" << "....o.n";
}

void TestScriptHighlighter::colours()
{
    QFETCH(QString, strText);
    QFETCH(QString, strCodes);
    QTextDocument document;
    // Attached while the document is still empty, so the text is coloured as load() puts it in.
    new MUScriptHighlighter(&document);
    load(document, strText);
    QCOMPARE(colourCodes(document), strCodes);
}

void TestScriptHighlighter::blockStatesAndBraces_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<QList<int>>("lsStates");
    QTest::addColumn<QStringList>("lsBraces");

    QTest::newRow("depth carried") << "f {\n{ }\n}" << QList<int>{16, 16, 0} << QStringList{"2", "0 2", "0"};
    QTest::newRow("open comment") << "/* {\n*/ {" << QList<int>{4, 16} << QStringList{"-", "3"};
    QTest::newRow("comment with depth") << "{ /*\nx" << QList<int>{4 | 16, 4 | 16} << QStringList{"0", "-"};
    // The first line ends at depth -1, which is state -16. The next line does not count on from
    // there: one "{" gives 16 and not 0, so a negative state makes the following line start from
    // zero.
    QTest::newRow("negative depth") << "}\n{" << QList<int>{-16, 16} << QStringList{"0", "0"};
    // Here the state is 4 - 16 = -12. Being negative, it is not read as an open comment either, so
    // "y {" is scanned as code and its brace at offset 2 is recorded.
    QTest::newRow("negative depth drops the comment")
        << "} /* x\ny {" << QList<int>{4 - 16, 16} << QStringList{"0", "2"};
    // Of all the braces only the one at offset 18 is code. The others sit in two strings, an
    // expression and two comments, and neither change the depth nor get recorded.
    QTest::newRow("braces in strings, comments and expressions")
        << "'{' \"}\" /{/ /*{*/ { // }" << QList<int>{16} << QStringList{"18"};
    QTest::newRow("parentheses not recorded") << "f(a[0])" << QList<int>{0} << QStringList{"-"};
}

void TestScriptHighlighter::blockStatesAndBraces()
{
    QFETCH(QString, strText);
    QFETCH(QList<int>, lsStates);
    QFETCH(QStringList, lsBraces);
    QTextDocument document;
    new MUScriptHighlighter(&document);
    load(document, strText);
    QCOMPARE(document.blockCount(), lsStates.size());
    for (int i = 0; i < lsStates.size(); ++i) {
        const QTextBlock block = document.findBlockByNumber(i);
        QCOMPARE(block.userState(), lsStates[i]);
        // Gives null for a block without data, which is what "-" demands: a line without braces
        // must carry no data object at all, not an empty one.
        auto* pData = dynamic_cast<MUTextBlockData*>(block.userData());
        if (lsBraces[i] == "-") {
            QVERIFY(!pData);
            continue;
        }
        QVERIFY(pData);
        QStringList lsOffsets;
        for (int n : pData->bracketPositions)
            lsOffsets << QString::number(n);
        QCOMPARE(lsOffsets.join(' '), lsBraces[i]);
    }
    // Negative depth or not, the line after "} /*" is not inside a comment.
    if (QTest::currentDataTag() == QByteArray("negative depth drops the comment"))
        QCOMPARE(colourCodes(document), QStringLiteral("..cccc\n..."));
}

// The case setting travels as an int and is turned back into Qt::CaseSensitivity in the test.
void TestScriptHighlighter::marks_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<QString>("strMark");
    QTest::addColumn<int>("nCase");
    QTest::addColumn<QString>("strCodes");

    // "aa" matches at 0 and again at 1, which together cover all three characters. A search that
    // jumped past each match would give "mm.".
    QTest::newRow("overlapping") << "aaa" << "aa" << int(Qt::CaseSensitive) << "mmm";
    QTest::newRow("case insensitive") << "Var var" << "VAR" << int(Qt::CaseInsensitive) << "mmm.mmm";
    QTest::newRow("case sensitive") << "Var var" << "var" << int(Qt::CaseSensitive) << "....mmm";
    // The mark replaces the string colour on "ab", while the quotes around it keep theirs.
    QTest::newRow("over a string") << "x 'ab'" << "ab" << int(Qt::CaseSensitive) << "..smms";
    QTest::newRow("each line") << "ab\nxab" << "ab" << int(Qt::CaseSensitive) << "mm\n.mm";
    QTest::newRow("empty removes") << "var" << "" << int(Qt::CaseSensitive) << "kkk";
}

void TestScriptHighlighter::marks()
{
    QFETCH(QString, strText);
    QFETCH(QString, strMark);
    QFETCH(int, nCase);
    QFETCH(QString, strCodes);
    QTextDocument document;
    auto* pHighlighter = new MUScriptHighlighter(&document);
    load(document, strText);
    // A first mark is set so that each row also proves that a new mark replaces the old one. In
    // the row with the empty mark, a leftover would show as "kmk" instead of "kkk".
    pHighlighter->mark("a", Qt::CaseInsensitive);
    pHighlighter->mark(strMark, Qt::CaseSensitivity(nCase));
    QCOMPARE(colourCodes(document), strCodes);
    // The mark takes the marker background and the normal text colour.
    for (QTextLayout::FormatRange const& range : document.begin().layout()->formats()) {
        // Ranges without a marker background are ordinary colours and are skipped. Only the first
        // block is looked at here.
        if (range.format.background().style() != Qt::NoBrush) {
            QCOMPARE(range.format.background().color(), QColor("#ffff00"));
            QCOMPARE(range.format.foreground().color(), QColor("#000000"));
        }
    }
}

// Setting a word list or a colour must recolour the loaded text by itself, as the test never asks
// for a new pass.
void TestScriptHighlighter::wordListsAndColours()
{
    QTextDocument document;
    auto* pHighlighter = new MUScriptHighlighter(&document);
    load(document, "foo var");
    // The sizes of the built-in lists are fixed here, so adding or removing a word means changing
    // these numbers too.
    QCOMPARE(pHighlighter->getKeywords().size(), 28);
    QCOMPARE(pHighlighter->getKnownIds().size(), 134);
    // The new list replaces the old one: "foo" becomes a keyword and "var" stops being one.
    pHighlighter->setKeywords({"foo"});
    QCOMPARE(colourCodes(document), QStringLiteral("kkk...."));
    pHighlighter->setKnownIds({"var"});
    QCOMPARE(colourCodes(document), QStringLiteral("kkk.bbb"));
    // This is also the default number colour, so colourCodes() now reports the keyword "foo" as
    // "nnn".
    pHighlighter->setColor(MUCodeEdit::Keyword, QColor("#008000"));
    QCOMPARE(colourCodes(document), QStringLiteral("nnn.bbb"));
    QCOMPARE(pHighlighter->getColor(MUCodeEdit::Keyword), QColor("#008000"));
}

void TestScriptHighlighter::editorOnlyComponentsHaveNoColour_data()
{
    QTest::addColumn<int>("nComponent");
    // The row names come from the enum's meta-object, so a failing row shows the component's name
    // and not just a number.
    for (MUCodeEdit::ColorComponent e : {MUCodeEdit::Background, MUCodeEdit::Sidebar, MUCodeEdit::LineNumber,
                                         MUCodeEdit::Cursor, MUCodeEdit::BracketMatch, MUCodeEdit::BracketError,
                                         MUCodeEdit::FoldIndicator})
        QTest::newRow(QMetaEnum::fromType<MUCodeEdit::ColorComponent>().valueToKey(e)) << int(e);
}

// For these components getColor() returns an invalid QColor, which callers can tell apart from
// black. Identifier does have a colour, although plain identifiers show up as "." in the rows
// above because no format is set on them.
void TestScriptHighlighter::editorOnlyComponentsHaveNoColour()
{
    QFETCH(int, nComponent);
    QTextDocument document;
    MUScriptHighlighter highlighter(&document);
    QVERIFY(!highlighter.getColor(MUCodeEdit::ColorComponent(nComponent)).isValid());
    QCOMPARE(highlighter.getColor(MUCodeEdit::Identifier), QColor("#000020"));
}

MUREL_TEST(TestScriptHighlighter)
#include "tst_scripthighlighter.moc"
