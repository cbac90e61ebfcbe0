/*
 * Exercises brace folding in MUCodeEdit, both through mouse clicks on its side bar and through
 * direct calls. ScriptEditor builds a shown editor whose highlighter records brace offsets for the
 * lines; the tests then read the result back from block visibility, from the side bar's entries
 * and from the editor's own queries, which have to agree. Lines count from 1 in the editor and the
 * side bar, while document blocks count from 0. QtTest runs a slot once for each row that the slot
 * of the same name ending in _data adds.
 */
#include "testregistry.h"
#include "editors/mucodeedit.h"
#include "editors/muscripthighlighter.h"
#include "editors/musidebarwidget.h"
#include "editors/mutextblockdata.h"

#include <QTextBlock>
#include <QtTest>

namespace {

// An editor on a script, shown, with the script highlighter recording braces.
struct ScriptEditor {
    MUCodeEdit edit;
    explicit ScriptEditor(QString const& strText, bool bFolding = true)
    {
        edit.setHighlighter(new MUScriptHighlighter(edit.document()));
        edit.setPlainText(strText);
        edit.setCodeFoldingEnabled(bFolding);
        edit.resize(400, 400);
        edit.show();
    }
    SidebarWidget* sidebar() const { return edit.findChild<SidebarWidget*>(); }
    bool hidden(int nLine) const { return !edit.document()->findBlockByNumber(nLine - 1).isVisible(); }
    // Searches the entries the side bar holds at this moment. A line without an entry, such as one
    // inside a fold, yields a default BlockInfo, so its position must not be used for a click.
    BlockInfo info(int nLine) const
    {
        for (BlockInfo const& info : sidebar()->lineNumbers)
            if (info.number == nLine)
                return info;
        return BlockInfo();
    }
    void click(int nX, int nY) { QTest::mouseClick(sidebar(), Qt::LeftButton, {}, QPoint(nX, nY)); }
    // A press in the middle of the line's fold arrow.
    void clickArrow(int nLine)
    {
        SidebarWidget* pBar = sidebar();
        // The fold column is the rightmost foldIndicatorWidth pixels of the bar, so half that
        // width back from the right edge hits its middle. Three pixels down gets past the line's
        // top pixel row, where a press does not fold it.
        click(pBar->width() - pBar->foldIndicatorWidth / 2, info(nLine).position + 3);
    }
};

// The viewport's left margin inside the frame.
int leftMargin(MUCodeEdit const& edit)
{
    // The viewport sits inside the frame and the viewport margins, so taking off the frame leaves
    // the margin alone.
    return edit.viewport()->x() - edit.frameWidth();
}

const QString kNested = QStringLiteral("function f() {\n"  // 1
                                       "\tif (a) {\n"      // 2
                                       "\t\tb();\n"        // 3
                                       "\t}\n"             // 4
                                       "}\n"               // 5
                                       "g();");            // 6

} // namespace

class TestFolding : public QObject
{
    Q_OBJECT
private slots:
    void numberColumnWidth_data();
    void numberColumnWidth();
    void foldColumnAlone();
    void foldable_data();
    void foldable();
    void clickOnArrowFoldsAndUnfolds();
    void unfoldingOuterOpensNested();
    void clicksThatDoNothing_data();
    void clicksThatDoNothing();
    void foldingOffKeepsHiddenLines();
    void unmatchedBraces();
    void stalePositionsCountForNothing_data();
    void stalePositionsCountForNothing();
};

void TestFolding::numberColumnWidth_data()
{
    // The expected places are the digits of the line count less one, plus one more: 10 lines give
    // 9 and so 2 places, 11 give 10 and so 3, 100 give 99 and still 3, 101 give 100 and so 4. The
    // rows sit on both sides of each step.
    QTest::addColumn<int>("nLines");
    QTest::addColumn<int>("nPlaces");
    QTest::newRow("10") << 10 << 2;
    QTest::newRow("11") << 11 << 3;
    QTest::newRow("100") << 100 << 3;
    QTest::newRow("101") << 101 << 4;
}

void TestFolding::numberColumnWidth()
{
    QFETCH(int, nLines);
    QFETCH(int, nPlaces);
    QStringList lsLines;
    for (int i = 0; i < nLines; ++i)
        lsLines << QString::number(i);
    // Folding is off so that the bar's width comes from the numbers alone. The joined text has no
    // final line break, which would add one more block.
    ScriptEditor editor(lsLines.join('\n'), false);
    QCOMPARE(editor.edit.blockCount(), nLines);
    const int nWidth = nPlaces * QFontMetrics(editor.edit.font()).horizontalAdvance('w');
    QCOMPARE(editor.sidebar()->width(), nWidth);
    // The margin is one pixel wider than the bar. With both columns off, further down, that pixel
    // has to go as well.
    QCOMPARE(leftMargin(editor.edit), nWidth + 1);
    QVERIFY(editor.sidebar()->isVisible());
    QCOMPARE(editor.sidebar()->lineNumbers.first().number, 1);

    editor.edit.setLineNumbersVisible(false);
    QVERIFY(!editor.sidebar()->isVisible());
    QCOMPARE(leftMargin(editor.edit), 0);
}

void TestFolding::foldColumnAlone()
{
    ScriptEditor editor(kNested);
    editor.edit.setLineNumbersVisible(false);
    const QFontMetrics metrics(editor.edit.font());
    // The fold column is as wide as a line is high, unless the letter w is wider still.
    const int nFold = std::max(metrics.lineSpacing(), metrics.horizontalAdvance('w'));
    QCOMPARE(editor.sidebar()->foldIndicatorWidth, nFold);
    QCOMPARE(editor.sidebar()->width(), nFold);
    QCOMPARE(leftMargin(editor.edit), nFold + 1);
}

void TestFolding::foldable_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<int>("nLine");
    QTest::addColumn<bool>("bFoldable");
    // A line is foldable when its first brace that has a partner closes at least two lines further
    // down, since with less there is no line in between to hide.
    QTest::newRow("closes on the same line") << "a { }\nb\nc" << 1 << false;
    QTest::newRow("closes on the next line") << "a {\n}\nc" << 1 << false;
    QTest::newRow("closes two lines below") << "a {\nb\n}" << 1 << true;
    // The first pair closes on its own line and settles the matter, although the second brace
    // closes two lines below.
    QTest::newRow("first partnered brace decides") << "a { } {\nb\n}" << 1 << false;
    // The closing brace pairs with the inner, second brace. The first one has no partner, so the
    // second decides.
    QTest::newRow("unpartnered brace is passed over") << "a { {\nb\n}" << 1 << true;
    QTest::newRow("no brace") << "a\nb\nc" << 1 << false;
    QTest::newRow("brace in a string") << "a '{'\nb\n}" << 1 << false;
    QTest::newRow("line past the end") << "a {\nb\n}" << 9 << false;
}

void TestFolding::foldable()
{
    QFETCH(QString, strText);
    QFETCH(int, nLine);
    QFETCH(bool, bFoldable);
    ScriptEditor editor(strText);
    QCOMPARE(editor.edit.isFoldable(nLine), bFoldable);
    if (nLine <= editor.edit.blockCount())
        QCOMPARE(editor.info(nLine).foldable, bFoldable);
    // Folding a line hides lines only when it is foldable.
    editor.edit.fold(nLine);
    QCOMPARE(editor.hidden(nLine + 1), bFoldable);
    for (int nOther = nLine + 2; nOther <= editor.edit.blockCount(); ++nOther)
        QVERIFY(!editor.hidden(nOther));
}

void TestFolding::clickOnArrowFoldsAndUnfolds()
{
    ScriptEditor editor(kNested);
    QVERIFY(editor.info(1).foldable);
    QVERIFY(!editor.info(1).folded);
    editor.clickArrow(1);
    for (int nLine : {2, 3, 4})
        QVERIFY(editor.hidden(nLine));
    QVERIFY(!editor.hidden(1));
    QVERIFY(!editor.hidden(5));
    QVERIFY(editor.edit.isFolded(1));
    QVERIFY(editor.info(1).folded);
    // Hidden lines leave the side bar; the closing line follows the folded one.
    QCOMPARE(editor.sidebar()->lineNumbers.at(1).number, 5);

    editor.clickArrow(1);
    for (int nLine : {2, 3, 4})
        QVERIFY(!editor.hidden(nLine));
    QVERIFY(!editor.info(1).folded);
}

void TestFolding::unfoldingOuterOpensNested()
{
    ScriptEditor editor(kNested);
    // The inner fold comes first, while its line is still visible; the outer one then hides it
    // too. Opening the outer fold has to clear the inner fold's state as well as show its lines.
    editor.edit.fold(2);
    QVERIFY(editor.hidden(3));
    editor.edit.fold(1);
    QVERIFY(editor.hidden(2));
    editor.edit.toggleFold(1);
    for (int nLine = 1; nLine <= 6; ++nLine)
        QVERIFY(!editor.hidden(nLine));
    QVERIFY(!editor.edit.isFolded(2));
    QVERIFY(editor.info(2).foldable);
    QVERIFY(!editor.info(2).folded);
}

void TestFolding::clicksThatDoNothing_data()
{
    QTest::addColumn<QString>("strWhere");
    QTest::newRow("number column") << "numbers";
    QTest::newRow("top pixel row") << "top";
    QTest::newRow("folding off") << "off";
    QTest::newRow("line that is not foldable") << "line3";
}

void TestFolding::clicksThatDoNothing()
{
    QFETCH(QString, strWhere);
    ScriptEditor editor(kNested);
    SidebarWidget* pBar = editor.sidebar();
    // Both values are taken while folding is on. The "off" case reads the width again, because the
    // bar gets narrower when the fold column goes.
    const int nArrowX = pBar->width() - pBar->foldIndicatorWidth / 2;
    const int nTop = editor.info(1).position;
    if (strWhere == "numbers") {
        // Two pixels left of the fold column, so still among the numbers.
        editor.click(pBar->width() - pBar->foldIndicatorWidth - 2, nTop + 3);
    } else if (strWhere == "top") {
        editor.click(nArrowX, editor.info(2).position);
        QVERIFY(editor.info(2).foldable);
    } else if (strWhere == "off") {
        editor.edit.setCodeFoldingEnabled(false);
        editor.click(pBar->width() - 2, nTop + 3);
    } else {
        editor.click(nArrowX, editor.info(3).position + 3);
    }
    for (int nLine = 1; nLine <= 6; ++nLine)
        QVERIFY(!editor.hidden(nLine));
    // The same press a few pixels lower does fold: the case is not vacuous.
    if (strWhere == "top") {
        editor.click(nArrowX, editor.info(2).position + 1);
        QVERIFY(editor.hidden(3));
    }
}

void TestFolding::foldingOffKeepsHiddenLines()
{
    ScriptEditor editor(kNested);
    editor.edit.fold(1);
    editor.edit.setCodeFoldingEnabled(false);
    QVERIFY(editor.hidden(2));
    QCOMPARE(editor.sidebar()->foldIndicatorWidth, 0);
    for (BlockInfo const& info : editor.sidebar()->lineNumbers) {
        QVERIFY(!info.foldable);
        QVERIFY(info.number != 2);
    }
}

void TestFolding::unmatchedBraces()
{
    ScriptEditor editor("a }\n{ b");
    QTextDocument* pDocument = editor.edit.document();
    // findOpeningMatch() takes the position just after a closing brace, here 3 for the brace at 2.
    // findClosingMatch() takes the position of the opening brace itself, here 4.
    QCOMPARE(findOpeningMatch(pDocument, 3), -1);
    QCOMPARE(findClosingMatch(pDocument, 4), -1);
    QCOMPARE(findClosingConstruct(pDocument->findBlockByNumber(1)), -1);
    // A line without brace data gives -1 too.
    ScriptEditor plain("a\nb");
    QCOMPARE(findClosingMatch(plain.edit.document(), 0), -1);
    QCOMPARE(findOpeningMatch(plain.edit.document(), 1), -1);
}

void TestFolding::stalePositionsCountForNothing_data()
{
    QTest::addColumn<QString>("strReplacement");
    QTest::newRow("brace became a letter") << "x";
    QTest::newRow("line got shorter") << "";
}

void TestFolding::stalePositionsCountForNothing()
{
    QFETCH(QString, strReplacement);
    // Line 2 loses its only brace; its record keeps offset 2.
    ScriptEditor editor("f {\ng {\nh\n}\ni\n}");
    QTextDocument* pDocument = editor.edit.document();
    QTextCursor cursor(pDocument->findBlockByNumber(1));
    cursor.setPosition(cursor.position() + 2);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    cursor.insertText(strReplacement);
    auto* pData = dynamic_cast<MUTextBlockData*>(pDocument->findBlockByNumber(1).userData());
    QVERIFY(pData);
    QCOMPARE(pData->bracketPositions, QList<int>{2});

    const int nOpen = 2;
    const int nClose = pDocument->findBlockByNumber(3).position();
    QCOMPARE(findClosingMatch(pDocument, nOpen), nClose);
    QCOMPARE(findOpeningMatch(pDocument, nClose + 1), nOpen);
    QCOMPARE(findClosingConstruct(pDocument->findBlockByNumber(1)), -1);
    QVERIFY(!editor.edit.isFoldable(2));
    QVERIFY(editor.edit.isFoldable(1));
    editor.edit.fold(1);
    QVERIFY(editor.hidden(2));
    QVERIFY(editor.hidden(3));
    QVERIFY(!editor.hidden(4));
    QVERIFY(!editor.hidden(5));

    // The closing brace of line 4 matches line 1, shown in the match colour.
    QTextCursor at(pDocument);
    at.setPosition(nClose + 1);
    editor.edit.setTextCursor(at);
    QList<int> lsMarked;
    for (QTextEdit::ExtraSelection const& sel : editor.edit.extraSelections())
        if (sel.format.background().color() == editor.edit.getColor(MUCodeEdit::BracketMatch))
            lsMarked << sel.cursor.selectionStart();
    // Sorted because the order of the extra selections is not part of what is tested.
    std::sort(lsMarked.begin(), lsMarked.end());
    QCOMPARE(lsMarked, (QList<int>{nOpen, nClose}));
}

MUREL_TEST(TestFolding)
#include "tst_folding.moc"
