/*
 * Checks the code editor's colours, start-up options, zooming and completion words, building a new
 * MUCodeEdit in each test function so that no state passes between rows. The _data functions fill
 * a table which Qt Test feeds row by row to the function of the same name; QFETCH there must use
 * the same column names and types. Some colours are held by the editor and some exist only once a
 * highlighter is attached, so the colour tests attach one before they read the full set.
 */
#include "testregistry.h"
#include "waits.h"
#include "editors/mucodeedit.h"
#include "editors/muscripthighlighter.h"
#include "editors/musidebarwidget.h"

#include <QCompleter>
#include <QScrollBar>
#include <QtTest>

namespace {

// Sends a wheel turn straight to the viewport, with nDelta as the vertical angle delta and no
// pixel delta. sendEvent returns after the event has been handled, so callers can check the result
// on the next line.
void wheel(QWidget* pViewport, int nDelta, Qt::KeyboardModifiers mods)
{
    const QPointF at(10, 10);
    QWheelEvent event(at, pViewport->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pViewport, &event);
}

} // namespace

class TestCodeEdit : public QObject
{
    Q_OBJECT
private slots:
    void defaultColours_data();
    void defaultColours();
    void freshEditorOptions();
    void zoomTo_data();
    void zoomTo();
    void controlWheelZooms_data();
    void controlWheelZooms();
    void controlShiftWheelScrolls();
    void backgroundSetsStyleSheetAndFoldColumn();
    void setHighlighterRestoresDefaultColours();
    void scriptHighlighterGivesCompletionWords();
};

void TestCodeEdit::defaultColours_data()
{
    QTest::addColumn<int>("nComponent");
    QTest::addColumn<QString>("strColour");
    // The position in this table is the numeric value of the colour component, so the entries must
    // stay in the order of the enum, and a new component needs a new entry here and a higher count
    // in the loops below.
    const char* const kDefaults[] = {"#ffffff", "#000000", "#dd7e6b", "#1155cc", "#800000", "#000000",
                                     "#000019", "#0000ff", "#000000", "#e3e4e5", "#000000", "#d9ead3",
                                     "#ffff00", "#ffd966", "#e08080", "#000000"};
    const QMetaEnum names = QMetaEnum::fromType<MUCodeEdit::ColorComponent>();
    for (int i = 0; i < 16; ++i)
        QTest::newRow(names.valueToKey(i)) << i << QString::fromLatin1(kDefaults[i]);
}

void TestCodeEdit::defaultColours()
{
    QFETCH(int, nComponent);
    QFETCH(QString, strColour);
    const auto eComponent = static_cast<MUCodeEdit::ColorComponent>(nComponent);
    QCOMPARE(MUCodeEdit::getDefaultColorMap().size(), 16);
    QCOMPARE(MUCodeEdit::getDefaultColorMap().value(nComponent).name(), strColour);

    MUCodeEdit fresh;
    // These eight components have no colour in an editor without a highlighter: getColor() then
    // returns an invalid QColor. The other eight must already give their default on a bare editor.
    const bool bEditorKeepsIt = !QList<int>{MUCodeEdit::Comment, MUCodeEdit::Number, MUCodeEdit::String,
                                            MUCodeEdit::Operator, MUCodeEdit::Identifier, MUCodeEdit::Keyword,
                                            MUCodeEdit::BuiltIn, MUCodeEdit::Marker}
                                     .contains(nComponent);
    if (bEditorKeepsIt)
        QCOMPARE(fresh.getColor(eComponent).name(), strColour);
    else
        QVERIFY(!fresh.getColor(eComponent).isValid());

    MUCodeEdit withHighlighter;
    // With a highlighter attached there is no gap left, and each of the sixteen components reports
    // its default.
    withHighlighter.setHighlighter(new MUScriptHighlighter(withHighlighter.document()));
    QCOMPARE(withHighlighter.getColor(eComponent).name(), strColour);
}

void TestCodeEdit::freshEditorOptions()
{
    MUCodeEdit edit;
    QVERIFY(edit.isLineNumbersVisible());
    QVERIFY(!edit.isCodeFoldingEnabled());
    QVERIFY(edit.isBracketsMatchingEnabled());
    QVERIFY(!edit.isTextWrapEnabled());
    QCOMPARE(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(edit.property("codeFoldingEnabled").toBool(), false);
    // Zoom is relative to 16 pixels, and a new editor uses a 12-pixel font: 12 * 100 / 16 = 75.
    QCOMPARE(edit.getZoom(), 75);
    // The popup and the tab stop keep the 16-pixel font of construction.
    QCOMPARE(edit.getCompleter()->popup()->font().pixelSize(), 16);
    // The stop is four blanks wide, measured in the popup's font because the editor's own font is
    // already the smaller one.
    QCOMPARE(edit.tabStopDistance(), 4 * QFontMetricsF(edit.getCompleter()->popup()->font()).horizontalAdvance(' '));
    edit.setTextWrapEnabled(true);
    QCOMPARE(edit.lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void TestCodeEdit::zoomTo_data()
{
    QTest::addColumn<int>("nPercent");
    QTest::addColumn<int>("nPixels");
    QTest::addColumn<int>("nZoom");
    QTest::newRow("100") << 100 << 16 << 100;
    QTest::newRow("50") << 50 << 8 << 50;
    // 130 % of 16 is 20.8, which becomes 21 pixels; reading it back gives 21 * 100 / 16 = 131.25,
    // so 131 and not 130.
    QTest::newRow("130 rounds up") << 130 << 21 << 131;
    // 38 % of 16 is 6.08, so 6 pixels, and 37.5 rounds back up to 38. This also shows that
    // zoomTo() goes below the 8 pixels at which the wheel stops.
    QTest::newRow("small") << 38 << 6 << 38;
}

void TestCodeEdit::zoomTo()
{
    QFETCH(int, nPercent);
    QFETCH(int, nPixels);
    QFETCH(int, nZoom);
    MUCodeEdit edit;
    QSignalSpy spy(&edit, &MUCodeEdit::zoomChanged);
    edit.zoomTo(nPercent);
    QCOMPARE(edit.font().pixelSize(), nPixels);
    QCOMPARE(edit.getCompleter()->popup()->font().pixelSize(), nPixels);
    QCOMPARE(edit.getZoom(), nZoom);
    // zoomTo() is silent; zoomChanged reports zooming by the wheel.
    QCOMPARE(spy.count(), 0);
}

void TestCodeEdit::controlWheelZooms_data()
{
    QTest::addColumn<int>("nStart");
    QTest::addColumn<int>("nDelta");
    QTest::addColumn<int>("nPixels");
    QTest::newRow("30 is one step") << 16 << 30 << 17;
    QTest::newRow("-30 is one step down") << 16 << -30 << 15;
    // One event moves the size by at most three pixels in either direction: -200 gives 16 - 3 =
    // 13, and 120 gives 16 + 3 = 19.
    QTest::newRow("-200 is at most three") << 16 << -200 << 13;
    QTest::newRow("a notch up is three") << 16 << 120 << 19;
    QTest::newRow("80 is three") << 16 << 80 << 19;
    QTest::newRow("79 divides to three") << 16 << 79 << 19;
    QTest::newRow("top stays at 64") << 64 << 120 << 64;
    // Three steps down from 9 would be 6, so the size is held at the lower limit of 8.
    QTest::newRow("bottom stays at 8") << 9 << -120 << 8;
}

void TestCodeEdit::controlWheelZooms()
{
    QFETCH(int, nStart);
    QFETCH(int, nDelta);
    QFETCH(int, nPixels);
    MUCodeEdit edit;
    edit.setFontSize(nStart);
    // The spy starts after setFontSize(), so whatever that call emits is not counted.
    QSignalSpy spy(&edit, &MUCodeEdit::zoomChanged);
    wheel(edit.viewport(), nDelta, Qt::ControlModifier);
    QCOMPARE(edit.font().pixelSize(), nPixels);
    // The signal comes once per wheel event even when the size cannot change: the row that stays
    // at 64 still announces 400.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), qRound(nPixels * 100 / 16.0));
}

void TestCodeEdit::controlShiftWheelScrolls()
{
    MUCodeEdit edit;
    edit.resize(300, 200);
    // 300 lines in a window 200 pixels high make sure there is something to scroll.
    edit.setPlainText(QString("line\n").repeated(300));
    edit.show();
    // The scroll bar gets its range from the laid-out text, so the window has to be on screen
    // before the wheel turns.
    QVERIFY(QTest::qWaitForWindowExposed(&edit, kHangGuardMs));
    QSignalSpy spy(&edit, &MUCodeEdit::zoomChanged);
    wheel(edit.viewport(), -120, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(edit.verticalScrollBar()->value() > 0);
    // Shift turns the same gesture into plain scrolling, so the font keeps its initial 12 pixels.
    QCOMPARE(edit.font().pixelSize(), 12);
    QCOMPARE(spy.count(), 0);
}

void TestCodeEdit::backgroundSetsStyleSheetAndFoldColumn()
{
    MUCodeEdit edit;
    edit.setColor(MUCodeEdit::Background, QColor(0x40, 0x40, 0x40));
    // The sheet carries both colours even though one was set; the text colour is the default of
    // Normal.
    QCOMPARE(edit.styleSheet(), QStringLiteral("MUCodeEdit{color: #000000; background-color: #404040}"));
    auto* pSidebar = edit.findChild<SidebarWidget*>();
    QVERIFY(pSidebar);
    QCOMPARE(pSidebar->foldBackgroundColor, QColor(0x40, 0x40, 0x40));
    QCOMPARE(edit.getColor(MUCodeEdit::Background), QColor(0x40, 0x40, 0x40));
    edit.setColor(MUCodeEdit::Normal, QColor(0xEE, 0xEE, 0xEE));
    // Setting the other colour rebuilds the sheet and must keep the background set before.
    QCOMPARE(edit.styleSheet(), QStringLiteral("MUCodeEdit{color: #eeeeee; background-color: #404040}"));
}

void TestCodeEdit::setHighlighterRestoresDefaultColours()
{
    MUCodeEdit edit;
    edit.setHighlighter(new MUScriptHighlighter(edit.document()));
    // The component number goes into the blue channel, so a colour stored under the wrong
    // component would show up.
    for (int i = 0; i < 16; ++i)
        edit.setColor(static_cast<MUCodeEdit::ColorComponent>(i), QColor(1, 2, i));
    QCOMPARE(edit.getColor(MUCodeEdit::Comment), QColor(1, 2, MUCodeEdit::Comment));
    QCOMPARE(edit.getColor(MUCodeEdit::Sidebar), QColor(1, 2, MUCodeEdit::Sidebar));
    // The QPointer turns null when the old highlighter is destroyed, which setHighlighter() must
    // do before it returns. A caller must not keep a raw pointer to the old one.
    QPointer<MUSyntaxHighlighter> pOld = edit.getHighlighter();
    edit.setHighlighter(new MUScriptHighlighter(edit.document()));
    QVERIFY(pOld.isNull());
    // Custom colours do not survive the change, neither those of the highlighter nor those the
    // editor holds itself, such as Sidebar.
    const QMap<int, QColor> defaults = MUCodeEdit::getDefaultColorMap();
    for (int i = 0; i < 16; ++i)
        QCOMPARE(edit.getColor(static_cast<MUCodeEdit::ColorComponent>(i)), defaults.value(i));
}

void TestCodeEdit::scriptHighlighterGivesCompletionWords()
{
    MUCodeEdit edit;
    edit.setHighlighter(new MUScriptHighlighter(edit.document()));
    const QStringList lsWords = edit.getSuggestionStrings();
    QCOMPARE(lsWords.size(), 162);
    QCOMPARE(lsWords.first(), QStringLiteral("break"));
    // The list is made of groups placed one after another: "with" ends the first 28 words and
    // "Array" starts the next group, so the list as a whole is not sorted.
    QCOMPARE(lsWords.at(27), QStringLiteral("with"));
    QCOMPARE(lsWords.at(28), QStringLiteral("Array"));
    // Duplicates are kept.
    QCOMPARE(lsWords.count("concat"), 2);
    // Capitals, then underscores, then the rest.
    QVERIFY(lsWords.indexOf("__proto__") > lsWords.indexOf("SQRT2"));
    // This is character code order: '_' (0x5F) lies between 'Z' (0x5A) and 'a' (0x61).
    QVERIFY(lsWords.indexOf("__proto__") < lsWords.indexOf("abs"));
    // Changing the highlighter's lists leaves the completer alone.
    edit.setKeywords({"only"});
    QCOMPARE(edit.getKeywords(), QStringList{"only"});
    QCOMPARE(edit.getSuggestionStrings().size(), 162);
}

MUREL_TEST(TestCodeEdit)
#include "tst_mucodeedit.moc"
