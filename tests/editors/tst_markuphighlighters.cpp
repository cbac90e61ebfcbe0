/*
 * Checks the CSS and HTML highlighters against exact expectations for single lines. A row gives a
 * text and a line, and checkLine() compares the coloured stretches, the recorded brace offsets and
 * the state the line passes on to the next one. Stretches are written as strings, so a failing
 * comparison shows them in readable form. The remaining tests cover the completion words, changing
 * a format, the HTML dialog and search marks laid over the colours.
 */
#include "testregistry.h"

#include "highlightruns.h"

#include "editors/mucsshighlighter.h"
#include "editors/muhtmlsyntaxhighlighter.h"
#include "editors/muresourceeditor.h"
#include "editors/mutextblockdata.h"
#include "editors/muhtmleditdialog.h"

#include <QtTest>

namespace {

// Colours the highlighters give themselves, outside a code editor.
const QString kIdent = QStringLiteral("#000020");
const QString kKeyword = QStringLiteral("#000080");
const QString kString = QStringLiteral("#800000");
const QString kDarkRed = QStringLiteral("#800000");
const QString kQuoted = QStringLiteral("#800080");
const QString kComment = QStringLiteral("#808080");
const QString kEntity = QStringLiteral("#008000");
const QString kTag = QStringLiteral("#0080ff");
const QString kHtmlComment = QStringLiteral("#800a4a i");

// Both ends are inclusive offsets in the line: run(0, 4, kKeyword) gives "0-4 #000080", which
// covers five characters.
QString run(int nFirst, int nLast, QString const& strLook)
{
    return QStringLiteral("%1-%2 %3").arg(nFirst).arg(nLast).arg(strLook);
}

QString runs(QStringList const& ls)
{
    return ls.join(QLatin1Char('|'));
}

// Lines count from 0 here. "none" means the line carries no brace record at all, while a record
// without braces gives an empty string, so the two cases stay distinct.
QString braces(QTextDocument const& document, int nLine)
{
    auto* pData = dynamic_cast<MUTextBlockData*>(document.findBlockByNumber(nLine).userData());
    if (!pData)
        return QStringLiteral("none");
    QStringList ls;
    for (int n : pData->bracketPositions)
        ls << QString::number(n);
    return ls.join(QLatin1Char(','));
}


void addColumns()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<int>("nLine");
    QTest::addColumn<QString>("strRuns");
    QTest::addColumn<QString>("strBraces");
    QTest::addColumn<int>("nState");
}

// The highlighter type is the one difference between the CSS and the HTML table, so both share
// these steps and the columns from addColumns(). Line numbers in the rows count from 0.
template <typename Highlighter>
void checkLine()
{
    QFETCH(QString, strText);
    QFETCH(int, nLine);
    QFETCH(QString, strRuns);
    QFETCH(QString, strBraces);
    QFETCH(int, nState);
    QTextDocument document;
    auto* pHighlighter = new Highlighter(&document);
    document.setPlainText(strText);
    // A new highlighter colours on its first turn of the event loop.
    pHighlighter->rehighlight();
    QCOMPARE(highlightRuns(&document, nLine), strRuns);
    QCOMPARE(braces(document, nLine), strBraces);
    // Qt gives -1 for a line whose state was never set.
    QCOMPARE(document.findBlockByNumber(nLine).userState(), nState);
}

} // namespace

class TestMarkupHighlighters : public QObject
{
    Q_OBJECT
private slots:
    void cssLines_data();
    void cssLines();
    void htmlLines_data();
    void htmlLines();
    void completionWords();
    void setFormatForRecoloursWholeDocument();
    void htmlDialogColoursAsTheEditor();
    void marksOverCss();
};

void TestMarkupHighlighters::cssLines_data()
{
    addColumns();
    // The colon at 5 and the semicolon at 10 have no colour. The blank after each belongs to the
    // stretch that follows, so the value " red" runs from 6 to 9.
    QTest::newRow("first line of declarations")
        << "color: red; font-size: 12px" << 0
        << runs({run(0, 4, kKeyword), run(6, 9, kString), run(11, 20, kKeyword), run(22, 26, kString)}) << "none"
        << (2 << 16) + 2;
    // The part after the colon has its own colour up to the brace at 8. Inside the braces a colon
    // separates a property from its value instead.
    QTest::newRow("pseudo-class") << "a:hover { color: red }" << 0
                                  << runs({run(0, 0, kIdent), run(2, 7, kDarkRed), run(9, 14, kKeyword),
                                           run(16, 20, kString)})
                                  << "8,21" << (2 << 16);
    QTest::newRow("pseudo-element") << "a::before { }" << 0
                                    << runs({run(0, 0, kIdent), run(3, 9, kDarkRed), run(11, 11, kKeyword)})
                                    << "10,12" << (1 << 16);
    // Without a brace a line with a colon starts as declarations.
    QTest::newRow("two colons without a brace") << "a::b" << 0 << runs({run(0, 0, kKeyword), run(2, 3, kString)})
                                                << "none" << (2 << 16) + 2;
    // The two rows use the same text, one for each line. The first line's state has to carry both
    // the open comment and the place inside the braces, or "color" on the second line would not be
    // coloured as a property.
    QTest::newRow("comment opened") << "p { /* one\ntwo */ color: red }" << 0
                                    << runs({run(0, 1, kIdent), run(3, 3, kKeyword), run(4, 9, kComment)}) << "2"
                                    << (1 << 16) + 8;
    QTest::newRow("comment closed") << "p { /* one\ntwo */ color: red }" << 1
                                    << runs({run(0, 5, kComment), run(6, 11, kKeyword), run(13, 17, kString)}) << "18"
                                    << (2 << 16) + 0;
    // The star ends one line and the slash starts the next. They must not be joined into a comment
    // end, so the comment runs on to the real one at offsets 4 and 5 of the second line.
    QTest::newRow("star at the line's end") << "/* a *\n/ b */ p" << 0 << runs({run(0, 5, kComment)}) << "none" << 9;
    QTest::newRow("slash after the star's line") << "/* a *\n/ b */ p" << 1
                                                 << runs({run(0, 5, kComment), run(6, 7, kIdent)}) << "none" << 0;
    // The expected record holds offset 3, inside the comment, but not 16, which is inside the
    // double-quoted string.
    QTest::newRow("braces in comment and string") << "/* { */ a { b: \"}\" }" << 0
                                                  << runs({run(0, 6, kComment), run(7, 9, kIdent), run(11, 12, kKeyword),
                                                           run(14, 14, kString), run(15, 17, kQuoted),
                                                           run(18, 18, kString)})
                                                  << "3,10,19" << (2 << 16);
    // Since a single quote opens no string, the semicolon at 15 ends the value, and the text from
    // 16 on is coloured as a property again.
    QTest::newRow("single quotes are ordinary") << "a { content: 'x;y' }" << 0
                                                << runs({run(0, 1, kIdent), run(3, 10, kKeyword), run(12, 14, kString),
                                                         run(16, 18, kKeyword)})
                                                << "2,19" << (1 << 16);
    // The quote at 10 follows a backslash and does not end the string, which runs on to the quote
    // at 12.
    QTest::newRow("escaped double quote") << "a { b: \"x\\\"y\" }" << 0
                                          << runs({run(0, 1, kIdent), run(3, 4, kKeyword), run(6, 6, kString),
                                                   run(7, 12, kQuoted), run(13, 13, kString)})
                                          << "2,14" << (2 << 16);
    // Empty lines before any text keep the state -1, so the first line with text is still treated
    // as the start and ends in the same state as the first row's line.
    QTest::newRow("leading empty line") << "\n\ncolor: red" << 1 << "" << "none" << -1;
    QTest::newRow("first text after empty lines") << "\n\ncolor: red" << 2
                                                  << runs({run(0, 4, kKeyword), run(6, 9, kString)}) << "none"
                                                  << (2 << 16) + 2;
    // A slash that opens no comment stays uncoloured and splits the selector into two stretches.
    QTest::newRow("lone slash") << "a/b { }" << 0
                                << runs({run(0, 0, kIdent), run(2, 3, kIdent), run(5, 5, kKeyword)}) << "4,6"
                                << (1 << 16);
}

void TestMarkupHighlighters::cssLines()
{
    checkLine<MUCSSHighlighter>();
}

void TestMarkupHighlighters::htmlLines_data()
{
    addColumns();
    // The state is 0 while a comment is open, 1 while a tag is open and -1 otherwise, as the rows
    // below show.
    const QString strComment = QStringLiteral("x <!-- a\nb\nc --> y");
    QTest::newRow("comment opens") << strComment << 0 << run(2, 7, kHtmlComment) << "none" << 0;
    QTest::newRow("comment goes on") << strComment << 1 << run(0, 0, kHtmlComment) << "none" << 0;
    QTest::newRow("comment closes") << strComment << 2 << run(0, 4, kHtmlComment) << "none" << -1;
    // Nothing can be coloured on an empty line, but it has to pass the open comment on or the
    // third line would lose its colour.
    QTest::newRow("empty line in a comment") << "<!--\n\nx -->" << 1 << "" << "none" << 0;
    // The dashes of the opening also serve for the end, so the comment is over at offset 4 and the
    // tag after it is coloured as a tag.
    QTest::newRow("<!--> is complete") << "<!--> <b>" << 0 << runs({run(0, 4, kHtmlComment), run(6, 8, kTag)})
                                       << "none" << -1;
    QTest::newRow("attributes open") << "<a href=\"x\"\ntitle=\"y\">z" << 0 << run(0, 10, kTag) << "none" << 1;
    QTest::newRow("attributes close") << "<a href=\"x\"\ntitle=\"y\">z" << 1 << run(0, 9, kTag) << "none" << -1;
    // Double quotes protect the ">" at 11 and the tag ends at 14. In the next row single quotes do
    // not, and the tag ends at 11.
    QTest::newRow("> in double quotes") << "<a title=\"1>2\">t" << 0 << run(0, 14, kTag) << "none" << -1;
    QTest::newRow("> in single quotes") << "<a title='1>2'>t" << 0 << run(0, 11, kTag) << "none" << -1;
    QTest::newRow("entity") << "a &amp; b" << 0 << run(2, 6, kEntity) << "none" << -1;
    // Without a semicolon the colour runs to the end of the line but not beyond, as the state is
    // -1.
    QTest::newRow("unclosed entity") << "a &amp b" << 0 << run(2, 7, kEntity) << "none" << -1;
    // The tag opened on the first line goes on until the ">" at offset 4 of the second.
    QTest::newRow("less-than opens a tag") << "1 < 2\nand >3" << 1 << run(0, 4, kTag) << "none" << -1;
    QTest::newRow("braces of a script") << "<script>\nif (x) { y(); }\n</script>" << 1 << "" << "7,14" << -1;
    // The brace at 10 is part of the tag and is not recorded; the one at 13 is in the text and is.
    QTest::newRow("braces inside a tag") << "<p style=\"{\">{</p>" << 0 << runs({run(0, 12, kTag), run(14, 17, kTag)})
                                         << "13" << -1;
}

void TestMarkupHighlighters::htmlLines()
{
    checkLine<MUHtmlSyntaxHighlighter>();
}

void TestMarkupHighlighters::completionWords()
{
    QTextDocument document;
    auto* pCss = new MUCSSHighlighter(&document);
    const QStringList lsCss = pCss->getKeywords();
    QCOMPARE(lsCss.size(), 77);
    QCOMPARE(lsCss.first(), QStringLiteral("background"));
    QCOMPARE(lsCss.last(), QStringLiteral("z-index"));
    // Entries 64 to 70 include whole declarations, which sort between the bare property and the
    // next name.
    QCOMPARE(lsCss.mid(64, 7), (QStringList{"text-decoration", "text-decoration: blink", "text-decoration: line-through",
                                            "text-decoration: none", "text-decoration: overline",
                                            "text-decoration: underline", "text-indent"}));
    QVERIFY(pCss->getKnownIds().isEmpty());

    QTextDocument htmlDocument;
    auto* pHtml = new MUHtmlSyntaxHighlighter(&htmlDocument);
    const QStringList lsHtml = pHtml->getKeywords();
    QCOMPARE(lsHtml.size(), 124);
    QCOMPARE(lsHtml.first(), QStringLiteral("a"));
    QCOMPARE(lsHtml.last(), QStringLiteral("wbr"));
    QCOMPARE(lsHtml.mid(47, 6), (QStringList{"h1", "h2", "h3", "h4", "h5", "h6"}));
    QVERIFY(pHtml->getKnownIds().isEmpty());

    // Sorted order and the absence of duplicates are checked separately: a set drops repeated
    // words, so equal sizes mean there were none.
    for (QStringList const& ls : {lsCss, lsHtml}) {
        QStringList lsSorted = ls;
        std::sort(lsSorted.begin(), lsSorted.end());
        QCOMPARE(ls, lsSorted);
        QCOMPARE(QSet<QString>(ls.begin(), ls.end()).size(), ls.size());
    }
    // The editors offer them as they are.
    QCOMPARE(MUCSSEditor().getSuggestionStrings(), lsCss);
    QCOMPARE(MUHTMLEditor().getSuggestionStrings(), lsHtml);
}

void TestMarkupHighlighters::setFormatForRecoloursWholeDocument()
{
    QTextDocument document;
    auto* pHtml = new MUHtmlSyntaxHighlighter(&document);
    document.setPlainText(QStringLiteral("<p>\n<!-- c -->\n<b>"));
    pHtml->rehighlight();
    QCOMPARE(highlightRuns(&document, 2), run(0, 2, kTag));
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    // No rehighlight() follows, so the new format has to reach all lines by itself. The comment on
    // the middle line must keep its look.
    pHtml->setFormatFor(MUHtmlSyntaxHighlighter::Tag, red);
    QCOMPARE(highlightRuns(&document, 0), run(0, 2, "#ff0000"));
    QCOMPARE(highlightRuns(&document, 2), run(0, 2, "#ff0000"));
    QCOMPARE(highlightRuns(&document, 1), run(0, 9, kHtmlComment));
    QCOMPARE(pHtml->getFormatFor(MUHtmlSyntaxHighlighter::Tag).foreground().color(), QColor(Qt::red));
    // The value 3 names no construct, and the answer is a format without any properties.
    QVERIFY(pHtml->getFormatFor(static_cast<MUHtmlSyntaxHighlighter::Construct>(3)).properties().isEmpty());
}

void TestMarkupHighlighters::htmlDialogColoursAsTheEditor()
{
    const QString strHtml = QStringLiteral("<p class=\"note\">Fish &amp; chips</p>");
    MUHtmlEditDialog dialog;
    dialog.setContent(strHtml);
    MUHTMLEditor editor;
    editor.setPlainText(strHtml);
    // Neither highlighter is called directly here, so the event loop gets a turn for their delayed
    // colouring to run.
    QCoreApplication::processEvents();
    const QString strRuns = highlightRuns(dialog.editor()->document(), 0);
    // The first result is checked against fixed offsets before the second is compared with it;
    // otherwise two uncoloured documents would count as equal.
    QCOMPARE(strRuns, runs({run(0, 15, kTag), run(21, 25, kEntity), run(32, 35, kTag)}));
    QCOMPARE(highlightRuns(editor.document(), 0), strRuns);
}

void TestMarkupHighlighters::marksOverCss()
{
    QTextDocument document;
    auto* pCss = new MUCSSHighlighter(&document);
    document.setPlainText(QStringLiteral("aaa { }"));
    QCoreApplication::processEvents();
    pCss->mark(QStringLiteral("aa"), Qt::CaseSensitive);
    const QTextBlock block = document.firstBlock();
    // A set of offsets is used because marks may arrive split into several ranges, cut wherever
    // the CSS colours change.
    QSet<int> setMarked;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.format.background().color() == QColor("#ffff00"))
            for (int i = range.start; i < range.start + range.length; ++i)
                setMarked << i;
    }
    // Overlapping hits at offsets 0 and 1.
    QCOMPARE(setMarked, (QSet<int>{0, 1, 2}));
    // Marking nothing takes the yellow away, and the CSS colours underneath have to be intact.
    pCss->mark(QString(), Qt::CaseSensitive);
    QCOMPARE(highlightRuns(block), runs({run(0, 3, kIdent), run(5, 5, kKeyword)}));
}

MUREL_TEST(TestMarkupHighlighters)
#include "tst_markuphighlighters.moc"
